#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class AudioClip;
class Object;
class WebStream;

// The transfer behind a request the engine downloads itself; it lives as long
// as the request and may be told to stop.
class WWWTransport
{
public:
    virtual ~WWWTransport() = default;
    virtual void Cancel() = 0;
    // How much of the request's body has gone out, 0..1.
    virtual float GetUploadProgress() const { return 0.0f; }
    // Seconds left at the rate so far, and the length the response announced (0: none).
    virtual double GetETA() const { return 0.0; }
    virtual uint64_t GetExpectedLength() const { return 0; }
};

// A web request as the audio clips read it: a counted object whose bytes
// arrive over time, with the download's progress. The engine has no
// downloader of its own yet; whoever makes a request feeds it (AppendData).
class WWW
{
public:
    // The request keeps the URL without user name and password: it is shown
    // to scripts and in errors; only the transport has the whole URL.
    explicit WWW(const std::string& url);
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
    // 0 to 1; 1 once the transfer is done, failed or not.
    float GetProgress() const { return m_Progress; }
    // Seconds left; 0 once done.
    double GetETA() const;
    // The length the response announced, else the web stream's whole size.
    uint64_t GetTotalSize() const;

    // The request as the engine's other users read it: the bytes so far
    // (hold LockPartialData while reading them), whether they are all there
    // and may be read, the seconds it has been running (0 once done), the
    // upload's progress (the transport reports none before the end), its
    // kind (2 for a cached request, whose data only its asset bundle reads)
    // and its access policy.
    void LockPartialData() { LockBuffer(); }
    void UnlockPartialData() { UnlockBuffer(); }
    const uint8_t* GetData() const { return GetBuffer(); }
    const uint8_t* GetPartialData() const { return GetBuffer(); }
    size_t GetSize() const { return GetDownloadedBytes(); }
    size_t GetPartialSize() const { return GetDownloadedBytes(); }
    bool IsDownloadComplete() const;
    double GetTimeValue() const;
    float GetUploadProgress() const { return IsTransferDone() ? 1.0f : m_Transport ? m_Transport->GetUploadProgress() : 0.0f; }
    int GetType() const { return IsCached() ? int(kCachedDownload) : m_Kind; }
    int GetSecurityPolicy() const { return m_Policy; }
    // Work a platform's stream would be asked for; the streams here run on
    // their own threads, so there is none.
    void RequestStreamWork() {}

    // The clip the request feeds, or null.
    AudioClip* GetAudioClip() const { return m_AudioClip; }
    void SetAudioClip(AudioClip* clip) { m_AudioClip = clip; }

    // The download's side: more bytes, and how far along it now is.
    void AppendData(const void* data, size_t size, float progress);

    // What the transfer reports besides its bytes. An empty error means none;
    // a failed web stream gives its own error followed by " URL: " and the URL.
    void SetError(const std::string& error);
    std::string GetError() const;
    void SetResponseHeaders(const std::string& headers);
    std::string GetResponseHeaders() const;
    // Marks the transfer finished (progress 1).
    void MarkDone();
    // Whether the transfer finished.
    bool IsTransferDone() const;
    // With a web stream, whether the stream finished (or failed); else
    // whether the transfer did.
    bool IsDone() const;

    // The container the download carries, once its first bytes show one:
    // the main thread feeds it what arrived since the last call (the frame's
    // waits and the script properties do). A cached request writes its
    // files into the download cache, checked against the CRC when it is not 0.
    void FeedWebStream();
    WebStream* GetWebStream() const { return m_WebStream; }
    void SetCacheParameters(bool cached, const uint64_t versionHash[2], uint32_t crc);
    // Whether the stream opens and registers the container's files as its
    // levels complete (a bundle the player opens).
    void SetRegisterWebStreamFiles(bool on) { m_RegisterWebStreamFiles = on; }
    bool IsCached() const;
    // The priority of the stream's decompression thread (2 at first).
    void SetThreadPriority(int priority);
    int GetThreadPriority() const { return m_ThreadPriority; }
    // The container's whole size when its header gave it, else 0.
    uint32_t GetWebStreamTotalSize() const;
    // Stops the web stream's decompression, keeping what it finished.
    void StopWebStream();
    // Stops a running transfer; nothing once it is done.
    void Cancel();
    void SetTransport(std::unique_ptr<WWWTransport> transport) { m_Transport = std::move(transport); }

    // A cached download keeps its bytes for its asset bundle; an access
    // policy other than allowed keeps them from scripts.
    enum RequestKind
    {
        kOrdinaryRequest = 1,
        kCachedDownload = 2,
    };
    enum AccessPolicy
    {
        kAccessAllowed = 1,
        kAccessRefused = 0,
    };
    int GetRequestKind() const { return m_Kind; }
    void SetRequestKind(int kind) { m_Kind = kind; }
    int GetAccessPolicy() const { return m_Policy; }
    void SetAccessPolicy(int policy) { m_Policy = policy; }

private:
    // The transport goes first: its thread may still be reporting into the fields below.
    ~WWW();

    std::atomic<int> m_References{1};
    double m_StartSeconds = 0.0;
    std::string m_Url;
    mutable std::recursive_mutex m_Lock;
    std::vector<uint8_t> m_Data;
    float m_Progress = 0.0f;
    AudioClip* m_AudioClip = nullptr;
    mutable std::string m_Error;
    std::string m_ResponseHeaders;
    bool m_Done = false;
    int m_Kind = kOrdinaryRequest;
    int m_Policy = kAccessAllowed;
    std::unique_ptr<WWWTransport> m_Transport;
    WebStream* m_WebStream = nullptr;
    bool m_WebStreamChecked = false;
    bool m_WebStreamFedFinal = false;
    int32_t m_WebStreamFedBytes = 0;
    bool m_Cached = false;
    uint64_t m_CacheVersionHash[2] = {0, 0};
    uint32_t m_CacheCRC = 0;
    int m_ThreadPriority = 2;
    bool m_RegisterWebStreamFiles = false;
};

// Makes a coroutine wait for the request: from the next frame on, once the
// request is done, `callback` runs for the behaviour and the wait ends.
// `cleanup` gets the user data when the wait ends, is cancelled, or its
// behaviour goes away. The wait holds a reference to the request.
void CallWhenDone(WWW* request, void (*callback)(Object* behaviour, void* userData), Object* behaviour, void* userData,
                  void (*cleanup)(void* userData));
