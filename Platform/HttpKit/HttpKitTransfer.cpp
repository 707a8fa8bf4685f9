/*
 * Runs one libcurl transfer on its own thread while other threads watch it through locked getters.
 * The constructor stores the settings and starts Run, which prepares the handle and blocks in
 * curl_easy_perform; during that call libcurl hands header lines to OnHeader, body chunks to
 * OnData and regular ticks to OnProgress. These callbacks end the transfer by their return value,
 * and the reason lies in m_Refused, m_Stopped or m_Abort, from which Run picks the error text.
 * Then the sink hears of the end, and last of all m_Done is set.
 */
#include "Platform/HttpKit/HttpKitTransfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <strings.h>

namespace HttpKit
{
namespace
{
// Runs before the constructor starts its thread; call_once makes transfers created at the same
// time on several threads share a single curl_global_init.
void InitializeCurlOnce()
{
    static std::once_flag s_HttpKitCurlInit;
    std::call_once(s_HttpKitCurlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Strips line ends only at the back, blanks and tabs on both sides. A bare line end becomes empty,
// which is how OnHeader recognises the end of a header block.
std::string Trim(std::string text)
{
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    size_t start = text.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : text.substr(start);
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}
} // namespace

std::string UrlWithoutCredentials(const std::string& url)
{
    size_t scheme = url.find("://");
    if (scheme == std::string::npos)
        return url;
    size_t hostStart = scheme + 3;
    // The search for '@' stops at the path, query or fragment. With "u:p@h/x@y" after the scheme,
    // the '@' before h is found and not the one in the path, so "h/x@y" remains. Taking the last
    // '@' before that point removes a password that itself contains one.
    size_t hostEnd = url.find_first_of("/?#", hostStart);
    size_t at = url.rfind('@', hostEnd == std::string::npos ? url.size() : hostEnd);
    if (at == std::string::npos || at < hostStart)
        return url;
    return url.substr(0, hostStart) + url.substr(at + 1);
}

// An unlisted status gives an empty string and not null, so OnHeader can assign the result
// straight to a std::string.
const char* StandardReasonPhrase(int status)
{
    switch (status)
    {
    case 100:
        return "Continue";
    case 101:
        return "Switching Protocols";
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 202:
        return "Accepted";
    case 203:
        return "Non-Authoritative Information";
    case 204:
        return "No Content";
    case 205:
        return "Reset Content";
    case 206:
        return "Partial Content";
    case 300:
        return "Multiple Choices";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 402:
        return "Payment Required";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 406:
        return "Not Acceptable";
    case 407:
        return "Proxy Authentication Required";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 410:
        return "Gone";
    case 411:
        return "Length Required";
    case 412:
        return "Precondition Failed";
    case 413:
        return "Content Too Large";
    case 414:
        return "URI Too Long";
    case 415:
        return "Unsupported Media Type";
    case 416:
        return "Range Not Satisfiable";
    case 417:
        return "Expectation Failed";
    case 421:
        return "Misdirected Request";
    case 422:
        return "Unprocessable Content";
    case 426:
        return "Upgrade Required";
    case 428:
        return "Precondition Required";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 451:
        return "Unavailable For Legal Reasons";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    case 505:
        return "HTTP Version Not Supported";
    case 511:
        return "Network Authentication Required";
    default:
        return "";
    }
}

double MonotonicSeconds()
{
    using namespace std::chrono;
    static const steady_clock::time_point s_HttpKitEpoch = steady_clock::now();
    return duration<double>(steady_clock::now() - s_HttpKitEpoch).count();
}

// Status 404 with the reason "Not Found" gives "404: Not Found".
std::string Transfer::StatusError(int status, const std::string& reason)
{
    char prefix[9];
    std::snprintf(prefix, sizeof prefix, "%d: ", status);
    return prefix + reason;
}

std::string Transfer::TooLargeError(uint64_t maxBytes)
{
    return "The response is too large: it passed the download limit of " + std::to_string(maxBytes) + " bytes";
}

std::string Transfer::AnnouncedTooLargeError(uint64_t announced, uint64_t maxBytes)
{
    return "The response is too large: it announces " + std::to_string(announced) + " bytes, more than the download limit of " +
           std::to_string(maxBytes) + " bytes";
}

std::string Transfer::LongerThanAnnouncedError(uint64_t announced)
{
    return "The response is longer than the " + std::to_string(announced) + " bytes it announced";
}

std::string Transfer::StalledError()
{
    return "Request timed out: no data arrived for a while";
}

std::string Transfer::TookTooLongError(long seconds)
{
    return "Request timed out: it took longer than " + std::to_string(seconds) + " seconds";
}

Transfer::Transfer(const std::string& url, const std::map<std::string, std::string>& headers, const std::vector<uint8_t>& body,
                   const Options& options)
    : m_Body(body), m_DisplayUrl(UrlWithoutCredentials(url)), m_Sink(options.sink)
{
    // A negative limit becomes 0, which OutOfTime takes as no limit.
    m_StallTimeout = double(std::max(0L, options.stallTimeoutSeconds));
    m_TotalTimeout = double(std::max(0L, options.totalTimeoutSeconds));
    m_MaxBytes = options.maxBytes;
    m_KeepData = options.keepData;
    InitializeCurlOnce();
    m_StartTime = MonotonicSeconds();
    m_LastActivity = m_StartTime;
    // Started last, since Run may read the fields set above at once. The lambda holds copies of
    // url, headers and options because the caller's may be gone while the thread still works.
    m_Thread = std::thread([this, url, headers, options] { Run(url, headers, options); });
}

// Waits for the thread, which uses this object up to its last statement; Cancel shortens the wait
// to the next callback. The object must not be destroyed from a sink callback, since those run on
// the very thread being joined.
Transfer::~Transfer()
{
    Cancel();
    if (m_Thread.joinable())
        m_Thread.join();
}

int Transfer::GetStatus() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Status;
}

std::string Transfer::GetError() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Error;
}

std::string Transfer::GetResponseHeaders() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Headers;
}

bool Transfer::ResponseReceived() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_ResponseReceived;
}

uint64_t Transfer::GetReceivedBytes() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Received;
}

uint64_t Transfer::GetExpectedLength() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_ExpectedLength;
}

// The done check comes first, so a failed or cancelled transfer also reads 1.
float Transfer::GetProgress() const
{
    if (IsDone())
        return 1.0f;
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (m_ExpectedLength == 0)
        return 0.0f;
    return std::min(1.0f, float(double(m_Received) / double(m_ExpectedLength)));
}

float Transfer::GetUploadProgress() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_ResponseReceived ? 1.0f : m_UploadProgress;
}

double EstimateDownloadTimeLeft(int64_t received, int64_t total, double startTime, double now)
{
    const double elapsed = std::max(now - startTime, 0.1);
    const double rate = double(received) / elapsed;
    const double left = total > received ? double(total - received) : 0.0;
    if (left == 0.0)
        return 0.0;
    return rate > 0.0 ? left / rate : std::numeric_limits<double>::infinity();
}

double EstimateDownloadTimeLeft(int32_t received, int32_t total, double startTime)
{
    return EstimateDownloadTimeLeft(int64_t(received), int64_t(total), startTime, MonotonicSeconds());
}

double Transfer::GetETA() const
{
    if (IsDone())
        return 0.0;
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_ETA;
}

// Gets one header line per call; any return but size * count ends the transfer. Lines gather in
// the pending fields and are published together at the blank line, so a reader never sees half of
// a header block.
size_t Transfer::OnHeader(char* data, size_t size, size_t count, void* self)
{
    Transfer& transfer = *static_cast<Transfer*>(self);
    std::string line(data, size * count);
    std::lock_guard<std::recursive_mutex> lock(transfer.m_Lock);
    transfer.m_LastActivity = MonotonicSeconds();
    // The first line of each response (after a redirect or a challenge
    // another follows) is its status line, and only that one: a later line
    // that starts the same way is a header, and so is a trailer after the body.
    // The library takes the protocol's name in any case.
    const bool statusLine = transfer.m_AtResponseStart && strncasecmp(line.c_str(), "HTTP/", 5) == 0;
    transfer.m_AtResponseStart = false;
    if (statusLine)
    {
        // "HTTP/1.1 404 Not Found" has its spaces at 8 and 12, giving status 404 and the reason
        // "Not Found". A line without a space leaves status 0, which OnData refuses.
        int status = 0;
        size_t space = line.find(' ');
        if (space != std::string::npos)
            status = std::atoi(line.c_str() + space + 1);
        size_t reason = space == std::string::npos ? std::string::npos : line.find(' ', space + 1);
        transfer.m_Reason = reason == std::string::npos ? std::string() : Trim(line.substr(reason + 1));
        // An HTTP/2 status line carries no reason phrase.
        if (transfer.m_Reason.empty())
            transfer.m_Reason = StandardReasonPhrase(status);
        transfer.m_Status = status;
        // Headers of an earlier response, such as a redirect, are dropped here and not at the
        // blank line, so trailers join the headers already gathered.
        transfer.m_PendingHeaders.clear();
        return size * count;
    }
    std::string trimmed = Trim(line);
    if (trimmed.empty())
    {
        // The text always starts with the status line, also for trailers
        // that follow the body.
        char text[64];
        std::snprintf(text, sizeof text, "Status: HTTP/1.1 %d ", transfer.m_Status);
        transfer.m_AtResponseStart = true;
        transfer.m_Headers = text + transfer.m_Reason + "\n" + transfer.m_PendingHeaders;
        // The length takes effect only now and is then zeroed, so that of a redirect's body is not
        // carried over to a following response that announces none.
        transfer.m_ExpectedLength = transfer.m_PendingLength;
        transfer.m_PendingLength = 0;
        // The sink runs with the lock held. The mutex is recursive, so it may use the getters from
        // here, while other threads' getters wait until it returns.
        if (transfer.m_Sink.onResponse)
            transfer.m_Sink.onResponse(transfer.m_Headers);
        // A body announced past the limit is refused before its first byte.
        const bool success = transfer.m_Status >= 200 && transfer.m_Status <= 299;
        if (success && transfer.m_MaxBytes != 0 && transfer.m_ExpectedLength > transfer.m_MaxBytes)
        {
            transfer.m_Stopped = AnnouncedTooLargeError(transfer.m_ExpectedLength, transfer.m_MaxBytes);
            return 0;
        }
        return size * count;
    }
    size_t colon = trimmed.find(':');
    // The name is 14 letters long. strncasecmp compares just `colon` letters and would alone
    // accept a shorter beginning such as "content", hence the second test.
    if (colon != std::string::npos && strncasecmp(trimmed.c_str(), "content-length", colon) == 0 && colon == 14)
        transfer.m_PendingLength = std::strtoull(trimmed.c_str() + colon + 1, nullptr, 10);
    if (colon != std::string::npos)
        transfer.m_PendingHeaders += trimmed.substr(0, colon) + ": " + Trim(trimmed.substr(colon + 1)) + "\n";
    return size * count;
}

// Takes a body chunk or refuses it whole. The checks come before the chunk is counted, so
// m_Received and m_Data cover accepted bytes only.
size_t Transfer::OnData(char* data, size_t size, size_t count, void* self)
{
    Transfer& transfer = *static_cast<Transfer*>(self);
    size_t bytes = size * count;
    if (transfer.m_Abort.load())
        return 0;
    std::lock_guard<std::recursive_mutex> lock(transfer.m_Lock);
    if (transfer.m_Status < 200 || transfer.m_Status > 299)
    {
        // The error page (or a body under a status line that did not read)
        // is not kept: refuse it at its first byte.
        transfer.m_Refused = true;
        return 0;
    }
    transfer.m_ResponseReceived = true;
    // Bytes past a bound are never kept: the transfer ends at that chunk.
    if (transfer.m_MaxBytes != 0 && bytes > transfer.m_MaxBytes - transfer.m_Received)
    {
        // The test subtracts where a sum could overflow, and m_Received cannot exceed the limit
        // because each chunk is tested. With a limit of 100 and 90 received, a chunk of 10 passes
        // and one of 11 stops here.
        transfer.m_Stopped = TooLargeError(transfer.m_MaxBytes);
        return 0;
    }
    // The expected length can be replaced during the body, so it could fall below what was
    // received; min then makes the difference 0 where it would wrap round to a huge number.
    if (transfer.m_ExpectedLength != 0 && bytes > transfer.m_ExpectedLength - std::min(transfer.m_Received, transfer.m_ExpectedLength))
    {
        transfer.m_Stopped = LongerThanAnnouncedError(transfer.m_ExpectedLength);
        return 0;
    }
    // Tested before m_LastActivity moves, so a chunk that comes after too long a silence still
    // ends the transfer as stalled.
    if (transfer.OutOfTime())
        return 0;
    transfer.m_Received += bytes;
    if (transfer.m_KeepData)
    {
        // An announced length is only a hint: the buffer grows as bytes come.
        if (transfer.m_Data.empty())
            transfer.m_Data.reserve(transfer.m_ExpectedLength != 0 ? size_t(std::min<uint64_t>(transfer.m_ExpectedLength, 1u << 20))
                                                                   : 1024);
        transfer.m_Data.insert(transfer.m_Data.end(), data, data + bytes);
    }
    transfer.m_LastActivity = MonotonicSeconds();
    transfer.m_ETA = EstimateDownloadTimeLeft(int64_t(transfer.m_Received), int64_t(transfer.m_ExpectedLength), transfer.m_StartTime,
                                              MonotonicSeconds());
    if (transfer.m_Sink.onData)
    {
        float progress =
            transfer.m_ExpectedLength == 0 ? 0.0f : std::min(1.0f, float(double(transfer.m_Received) / double(transfer.m_ExpectedLength)));
        // `data` is libcurl's own buffer, good only during this call; a sink that needs the bytes
        // later has to copy them.
        transfer.m_Sink.onData(reinterpret_cast<const uint8_t*>(data), bytes, progress);
    }
    return bytes;
}

// libcurl calls this about once a second even when nothing arrives, so time limits and Cancel are
// noticed between chunks too. A result other than 0 ends the transfer.
int Transfer::OnProgress(void* self, int64_t downloadTotal, int64_t, int64_t uploadTotal, int64_t uploadNow)
{
    Transfer& transfer = *static_cast<Transfer*>(self);
    if (transfer.m_Abort.load())
        return 1;
    std::lock_guard<std::recursive_mutex> lock(transfer.m_Lock);
    if (transfer.OutOfTime())
        return 1;
    if (downloadTotal > 0)
        transfer.m_ExpectedLength = uint64_t(downloadTotal);
    if (uploadTotal > 0)
        transfer.m_UploadProgress = float(uint32_t(uploadNow)) / float(uint32_t(uploadTotal));
    return 0;
}

// Also true when m_Stopped already holds another reason, so a stopped transfer stays stopped. The
// comparison is strict: with a limit of 60, a silence of exactly 60 seconds is still allowed. When
// both limits have passed, the stall is reported.
bool Transfer::OutOfTime()
{
    const double now = MonotonicSeconds();
    if (m_StallTimeout > 0 && now - m_LastActivity > m_StallTimeout)
        m_Stopped = StalledError();
    else if (m_TotalTimeout > 0 && now - m_StartTime > m_TotalTimeout)
        m_Stopped = TookTooLongError(long(m_TotalTimeout));
    return !m_Stopped.empty();
}

// What libcurl is given by pointer here (errorText, headerList, m_Body and this object) must last
// until curl_easy_perform returns.
void Transfer::Run(const std::string& url, const std::map<std::string, std::string>& headers, const Options& options)
{
    CURL* curl = curl_easy_init();
    char errorText[CURL_ERROR_SIZE] = {};
    curl_slist* headerList = nullptr;
    CURLcode result = CURLE_FAILED_INIT;
    if (curl != nullptr)
    {
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
        // A secure request never continues over plain http; credentials stay with the URL's host.
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, StartsWith(url, "https:") ? "https" : "http,https");
        curl_easy_setopt(curl, CURLOPT_UNRESTRICTED_AUTH, 0L);
        // Credentials go out only in answer to a challenge, and only once.
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, long(CURLAUTH_ANY));
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Transfer::OnData);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
        // Progress calls are off by default; without this line OnProgress would never run.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        for (const auto& [name, value] : headers)
        {
            // A header that would split into two is not sent.
            if (name.find_first_of("\r\n:") != std::string::npos || value.find_first_of("\r\n") != std::string::npos)
                continue;
            headerList = curl_slist_append(headerList, (name + ": " + value).c_str());
        }
        if (!m_Body.empty() && int32_t(m_Body.size()) > 0)
        {
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            // libcurl keeps this pointer without copying the bytes, so they must come from the
            // member and not from a shorter-lived vector.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, m_Body.data());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_Body.size()));
        }
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);
        // Cancel may have been called before the thread got this far; then no connection is
        // opened.
        if (!m_Abort.load())
            result = curl_easy_perform(curl);
        else
            result = CURLE_ABORTED_BY_CALLBACK;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        // The code is also 0 when a transfer failed before any status arrived, so a status of 200
        // means success only together with an empty error.
        long code = 0;
        if (curl != nullptr)
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        // Not HTTP (a file): status 200 and no header text.
        m_Status = code == 0 ? 200 : int(code);
        // The order matters: a callback that ends the transfer makes libcurl return an error of
        // its own, so the reasons noted here are looked at before libcurl's text. The CURLE_OK
        // case catches an error response without a body, which OnData never refused.
        if (m_Refused || (result == CURLE_OK && (m_Status < 200 || m_Status > 299)))
        {
            m_Error = StatusError(m_Status, m_Reason);
            m_Data.clear();
        }
        else if (!m_Stopped.empty())
            m_Error = m_Stopped;
        else if (m_Abort.load())
            m_Error = "Request was cancelled";
        else if (result != CURLE_OK)
            m_Error = errorText[0] != 0 ? errorText : curl_easy_strerror(result);
        // Covers a response without a body, for which OnData did not set the flag.
        if (result == CURLE_OK)
            m_ResponseReceived = true;
    }
    curl_slist_free_all(headerList);
    if (curl != nullptr)
        curl_easy_cleanup(curl);
    // Called with the lock released, so a slow sink does not block the getters, and before m_Done,
    // so whoever sees IsDone knows that onDone has returned.
    if (m_Sink.onDone)
        m_Sink.onDone(GetError());
    // The release store pairs with the acquire load in IsDone: a thread that reads true also sees
    // the final status, error and data.
    m_Done.store(true, std::memory_order_release);
}
} // namespace HttpKit
