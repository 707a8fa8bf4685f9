#include "Runtime/Media/WebRequest/WWW.h"

#include <algorithm>
#include <chrono>

#include "Platform/HttpKit/HttpKitTransfer.h"
#include "Runtime/Objects/AssetLoading/WebStream.h"
#include "Runtime/Objects/AssetLoading/WebStreamFile.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/DelayedCallManager.h"
#include "Runtime/Media/WebRequest/WWWDownload.h"

namespace
{
double WWWClockSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace

WWW::WWW(const std::string& url) : m_StartSeconds(WWWClockSeconds()), m_Url(HttpKit::UrlWithoutCredentials(url)) {}

bool WWW::IsDownloadComplete() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Done && m_Error.empty();
}

double WWW::GetETA() const
{
    return IsTransferDone() || !m_Transport ? 0.0 : m_Transport->GetETA();
}

uint64_t WWW::GetTotalSize() const
{
    const uint64_t expected = m_Transport ? m_Transport->GetExpectedLength() : 0;
    return expected != 0 ? expected : GetWebStreamTotalSize();
}

void WWW::StopWebStream()
{
    if (m_WebStream != nullptr)
        m_WebStream->Stop();
}

double WWW::GetTimeValue() const
{
    return IsTransferDone() ? 0.0 : WWWClockSeconds() - m_StartSeconds;
}

WWW::~WWW()
{
    m_Transport.reset();
    if (m_WebStream != nullptr)
        m_WebStream->Release();
}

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
    if (m_Error.empty() && m_WebStream != nullptr && m_WebStream->IsFailed())
        m_Error = m_WebStream->GetError() + " URL: " + m_Url;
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
    m_Progress = 1.0f;
}

bool WWW::IsTransferDone() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Done;
}

bool WWW::IsDone() const
{
    if (m_WebStream != nullptr)
        return m_WebStream->IsFinished() || m_WebStream->IsFailed();
    return IsTransferDone();
}

void WWW::SetCacheParameters(bool cached, const uint64_t versionHash[2], uint32_t crc)
{
    m_Cached = cached;
    m_CacheVersionHash[0] = versionHash != nullptr ? versionHash[0] : 0;
    m_CacheVersionHash[1] = versionHash != nullptr ? versionHash[1] : 0;
    m_CacheCRC = crc;
}

bool WWW::IsCached() const
{
    if (m_WebStream != nullptr)
        return !m_WebStream->GetCacheUrl().empty();
    return m_Cached;
}

void WWW::SetThreadPriority(int priority)
{
    m_ThreadPriority = priority;
    if (m_WebStream != nullptr)
        m_WebStream->SetThreadPriority(priority);
}

uint32_t WWW::GetWebStreamTotalSize() const
{
    return m_WebStream != nullptr ? m_WebStream->GetHeader().completeFileSize : 0;
}

void WWW::FeedWebStream()
{
    // Read before the bytes: what the transfer had when it finished is all
    // there is, so the last feed is final exactly once.
    const bool done = IsTransferDone();
    if (m_WebStreamFedFinal)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (!m_WebStreamChecked)
    {
        WebStreamHeader header;
        const int result = ParseWebStreamHeader(header, m_Data.data(), m_Data.data() + m_Data.size());
        if (result == kWebStreamHeaderInvalid || (result == kWebStreamHeaderNeedsMoreData && done))
        {
            m_WebStreamChecked = true;
            return;
        }
        if (result == kWebStreamHeaderNeedsMoreData)
            return;
        const uint64_t none[2] = {0, 0};
        m_WebStream = m_Cached ? WebStream::Create(m_Url, m_CacheVersionHash, m_CacheCRC) : WebStream::Create("", none, m_CacheCRC);
        // The container says how big it is: room for all of it now, while
        // little has arrived, so the transfer's appends never move the
        // bytes again under the lock the frame waits on. A size past the
        // downloads' bound reserves nothing.
        const uint64_t bound = GetWWWDownloadLimits().maxBytes != 0 ? GetWWWDownloadLimits().maxBytes : uint64_t(1) << 30;
        if (header.completeFileSize > m_Data.size() && header.completeFileSize <= bound)
            m_Data.reserve(header.completeFileSize);
        m_WebStream->SetThreadPriority(m_ThreadPriority);
        m_WebStream->SetRegisterFiles(m_RegisterWebStreamFiles);
        m_WebStreamChecked = true;
    }
    if (m_WebStream == nullptr)
        return;
    // What the stream cannot take yet (its chunks wait for its thread) is
    // offered again next time: the main thread never waits for it.
    const int32_t size = int32_t(std::min<size_t>(m_Data.size(), size_t(INT32_MAX)));
    const size_t offered = size_t(size - m_WebStreamFedBytes);
    const size_t taken = m_WebStream->FeedWithoutWaiting(m_Data.data() + m_WebStreamFedBytes, offered, done);
    m_WebStreamFedBytes += int32_t(taken);
    m_WebStreamFedFinal = done && taken == offered;
}

void WWW::Cancel()
{
    if (!IsTransferDone() && m_Transport)
        m_Transport->Cancel();
}

namespace
{
struct WWWWait
{
    WWW* request;
    void (*callback)(Object* behaviour, void* userData);
    void* userData;
    void (*cleanup)(void* userData);
};

bool IsThisWait(void* callUserData, void* matchData)
{
    return callUserData == matchData;
}

// Every frame: nothing until the request is done; then the callback, and the wait ends.
void CheckWWWWait(Object* behaviour, void* userData)
{
    WWWWait* wait = static_cast<WWWWait*>(userData);
    wait->request->FeedWebStream();
    if (!wait->request->IsDone())
        return;
    // The callback may destroy the behaviour.
    const int32_t instanceID = behaviour->GetInstanceID();
    wait->callback(behaviour, wait->userData);
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->CancelCallDelayed(instanceID, &CheckWWWWait, &IsThisWait, wait);
}

void EndWWWWait(void* userData)
{
    WWWWait* wait = static_cast<WWWWait*>(userData);
    wait->request->Release();
    if (wait->cleanup != nullptr)
        wait->cleanup(wait->userData);
    delete wait;
}
} // namespace

void CallWhenDone(WWW* request, void (*callback)(Object* behaviour, void* userData), Object* behaviour, void* userData,
                  void (*cleanup)(void* userData))
{
    DelayedCallManager* calls = GetDelayedCallManagerPtr();
    if (calls == nullptr || request == nullptr || behaviour == nullptr)
    {
        if (cleanup != nullptr)
            cleanup(userData);
        return;
    }
    request->Retain();
    calls->CallDelayed(&CheckWWWWait, behaviour->GetInstanceID(), new WWWWait{request, callback, userData, cleanup}, &EndWWWWait,
                       DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kWaitForNextFrame, 0.0f, -1.0f);
}
