#include "Runtime/Audio/WWW.h"

#include <algorithm>

WWW::WWW(std::string url) : m_Url(std::move(url)) {}

void WWW::Retain()
{
    m_References.fetch_add(1, std::memory_order_relaxed);
}

void WWW::Release()
{
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void WWW::AppendData(const void* data, size_t size, float progress)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    m_Data.insert(m_Data.end(), bytes, bytes + size);
    m_Progress = std::clamp(progress, 0.0f, 1.0f);
}

void WWW::SetError(const std::string& error)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Error = error;
}

std::string WWW::GetError() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Error;
}

void WWW::SetResponseHeaders(const std::string& headers)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_ResponseHeaders = headers;
}

std::string WWW::GetResponseHeaders() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_ResponseHeaders;
}

void WWW::MarkDone()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Done = true;
    if (m_Error.empty())
        m_Progress = 1.0f;
}

bool WWW::IsDone() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Done;
}

void WWW::Cancel()
{
    if (!IsDone() && m_Transport)
        m_Transport->Cancel();
}
