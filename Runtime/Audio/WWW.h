#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class AudioClip;

// A web request as the audio clips read it: a counted object whose bytes
// arrive over time, with the download's progress. The engine has no
// downloader of its own yet; whoever makes a request feeds it (AppendData).
class WWW
{
public:
    explicit WWW(std::string url);
    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

    // Made with one reference; the last Release deletes the request.
    void Retain();
    void Release();
    int GetReferenceCount() const { return m_References.load(std::memory_order_acquire); }

    const std::string& GetUrl() const { return m_Url; }
    // Hold the lock while reading the bytes, their count or the progress.
    void LockBuffer() { m_Lock.lock(); }
    void UnlockBuffer() { m_Lock.unlock(); }
    size_t GetDownloadedBytes() const { return m_Data.size(); }
    const uint8_t* GetBuffer() const { return m_Data.data(); }
    // 0 to 1; 1 once every byte arrived.
    float GetProgress() const { return m_Progress; }

    // The clip the request feeds, or null.
    AudioClip* GetAudioClip() const { return m_AudioClip; }
    void SetAudioClip(AudioClip* clip) { m_AudioClip = clip; }

    // The download's side: more bytes, and how far along it now is.
    void AppendData(const void* data, size_t size, float progress);

private:
    ~WWW() = default;

    std::atomic<int> m_References{1};
    std::string m_Url;
    std::recursive_mutex m_Lock;
    std::vector<uint8_t> m_Data;
    float m_Progress = 0.0f;
    AudioClip* m_AudioClip = nullptr;
};
