/*
 * Collects a request's bytes, progress, error and headers under one lock, and lets a behaviour
 * wait for the request to finish. The feeding side calls AppendData and ends with MarkDone;
 * CallWhenDone registers a per-frame check that polls IsDone, runs the callback once and then
 * cancels itself. A wait holds its own reference on the request until its cleanup runs.
 */
#include "Runtime/Audio/WWW.h"

#include <algorithm>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"

WWW::WWW(std::string url) : m_Url(std::move(url)) {}

void WWW::Retain()
{
    m_References.fetch_add(1, std::memory_order_relaxed);
}

void WWW::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // The acquire-release order makes other threads' earlier writes visible before the delete.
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
    // After an error the progress stays where the download stopped.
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
    if (!wait->request->IsDone())
        return;
    // The callback may destroy the behaviour.
    const int32_t instanceID = behaviour->GetInstanceID();
    wait->callback(behaviour, wait->userData);
    // Uses the id read before the callback, since the behaviour may be gone by now. The match
    // compares pointers only, so other waits on the same behaviour stay and the wait itself is not
    // read.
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
        // The callback never runs in this case, but the user data is still cleaned up, so the
        // caller gives it up either way.
        if (cleanup != nullptr)
            cleanup(userData);
        return;
    }
    // Balanced by the Release in EndWWWWait.
    request->Retain();
    calls->CallDelayed(&CheckWWWWait, behaviour->GetInstanceID(), new WWWWait{request, callback, userData, cleanup}, &EndWWWWait,
                       DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kWaitForNextFrame, 0.0f, -1.0f);
}
