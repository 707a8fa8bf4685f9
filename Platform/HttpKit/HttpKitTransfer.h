#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace HttpKit
{
// One HTTP(S) transfer over libcurl on a thread of its own: a GET, or a POST
// when the body is not empty. The bytes of a successful response gather in
// memory; a status outside 200-299 ends the transfer with the error
// "<status>: <reason>" and keeps no bytes. Credentials in the URL are sent
// only after the server asks, only to the URL's own host, and a https URL is
// never followed onto plain http. A body larger than the limit, or than the
// length its response announced, and a transfer longer than its time limit
// end with an error saying so.
// The URL with any user name and password taken out, for showing and logging.
std::string UrlWithoutCredentials(const std::string& url);
// The standard reason phrase of an HTTP status ("Not Found"), empty when none.
const char* StandardReasonPhrase(int status);

class Transfer
{
public:
    // Told, on the transfer's own thread, of what arrives: bytes with the
    // progress so far, the response's header text, and the end with its error
    // (empty on success). Each may be empty.
    struct Sink
    {
        std::function<void(const uint8_t* data, size_t size, float progress)> onData;
        std::function<void(const std::string& headers)> onResponse;
        std::function<void(const std::string& error)> onDone;
    };

    // What a transfer takes when its owner gives no other bound.
    static constexpr uint64_t kDefaultMaxBytes = uint64_t(128) << 20;
    static constexpr long kDefaultTotalTimeoutSeconds = 600;

    struct Options
    {
        // Seconds to connect, seconds a transfer may go without a byte, and
        // seconds it may take from start to end (0: no bound).
        long connectTimeoutSeconds = 60;
        long stallTimeoutSeconds = 60;
        long totalTimeoutSeconds = kDefaultTotalTimeoutSeconds;
        // The most bytes a response body may have (0: no bound).
        uint64_t maxBytes = kDefaultMaxBytes;
        // Off when the sink keeps the bytes: they are then not kept twice,
        // and GetData has none.
        bool keepData = true;
        Sink sink;
    };

    Transfer(const std::string& url, const std::map<std::string, std::string>& headers, const std::vector<uint8_t>& body,
             const Options& options);
    Transfer(const std::string& url, const std::map<std::string, std::string>& headers, const std::vector<uint8_t>& body)
        : Transfer(url, headers, body, Options())
    {
    }
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // Stops the transfer at its next chunk or progress tick; done follows.
    void Cancel() { m_Abort.store(true); }
    bool IsDone() const { return m_Done.load(std::memory_order_acquire); }
    bool WasCancelled() const { return m_Abort.load(); }
    // The URL without user name and password.
    const std::string& GetUrl() const { return m_DisplayUrl; }

    // Hold the lock while reading the bytes.
    void Lock() const { m_Lock.lock(); }
    void Unlock() const { m_Lock.unlock(); }
    const uint8_t* GetData() const { return m_Data.empty() ? nullptr : m_Data.data(); }
    size_t GetSize() const { return m_Data.size(); }
    // Body bytes received, kept or not.
    uint64_t GetReceivedBytes() const;

    int GetStatus() const;
    std::string GetError() const;
    std::string GetResponseHeaders() const;
    bool ResponseReceived() const;
    uint64_t GetExpectedLength() const;
    // 1 when done, 0 while the length is unknown, else received / expected.
    float GetProgress() const;
    // 1 once the response arrived, else the fraction of the body written.
    float GetUploadProgress() const;
    // Seconds left at the rate so far; 0 when done.
    double GetETA() const;

    // "<status>: " formatted into a nine-byte buffer, then the reason.
    static std::string StatusError(int status, const std::string& reason);
    // The errors of a transfer that passed a bound.
    static std::string TooLargeError(uint64_t maxBytes);
    static std::string AnnouncedTooLargeError(uint64_t announced, uint64_t maxBytes);
    static std::string LongerThanAnnouncedError(uint64_t announced);
    static std::string StalledError();
    static std::string TookTooLongError(long seconds);

private:
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnData(char* data, size_t size, size_t count, void* self);
    static int OnProgress(void* self, int64_t downloadTotal, int64_t downloadNow, int64_t uploadTotal, int64_t uploadNow);
    void Run(const std::string& url, const std::map<std::string, std::string>& headers, const Options& options);
    // Called with the lock held: whether the transfer passed its time limits.
    bool OutOfTime();

    std::vector<uint8_t> m_Body;
    std::string m_DisplayUrl;
    mutable std::recursive_mutex m_Lock;
    std::vector<uint8_t> m_Data;
    std::string m_Error;
    std::string m_Headers;
    std::string m_PendingHeaders;
    std::string m_Reason;
    int m_Status = 200;
    bool m_ResponseReceived = false;
    bool m_AtResponseStart = true;
    bool m_Refused = false;
    uint64_t m_ExpectedLength = 0;
    float m_UploadProgress = 0.0f;
    double m_StartTime = 0.0;
    double m_ETA = 0.0;
    double m_LastActivity = 0.0;
    double m_StallTimeout = 0.0;
    double m_TotalTimeout = 0.0;
    uint64_t m_MaxBytes = 0;
    bool m_KeepData = true;
    uint64_t m_Received = 0;
    uint64_t m_PendingLength = 0;
    // Why the transfer was stopped from inside, when it was.
    std::string m_Stopped;
    std::atomic<bool> m_Abort{false};
    std::atomic<bool> m_Done{false};
    Sink m_Sink;
    std::thread m_Thread;
};

// Seconds of a monotonic clock.
double MonotonicSeconds();

// Seconds left of a download at its rate so far: elapsed since the start
// (at least 0.1 s), bytes left over bytes a second. Nothing received yet
// with bytes still to come gives infinity; more received than the total, 0.
double EstimateDownloadTimeLeft(int32_t received, int32_t total, double startTime);
double EstimateDownloadTimeLeft(int64_t received, int64_t total, double startTime, double now);
} // namespace HttpKit
