/*
 * Turns a URL, headers and optional body into a running request whose bytes come from an HttpKit
 * transfer. CreateWWW makes the request, then gives it a transport that starts the transfer and
 * passes what it reports back into that request. The download limits are shared by all callers
 * behind one lock, and each transport copies them once as it is built.
 */
#include "Runtime/Media/WebRequest/WWWDownload.h"

#include <memory>
#include <mutex>
#include <vector>

#include "Platform/HttpKit/HttpKitTransfer.h"
#include "Runtime/Device/Settings/BuildSettings.h"
#include "Runtime/Media/WebRequest/WWW.h"

namespace
{
// Held for whole-struct copies, so a reader can't get one bound from the old set and another from
// the new.
std::mutex s_WWWDownloadLimitsLock;
WWWDownloadLimits s_WWWDownloadLimits = {HttpKit::Transfer::Options().maxBytes, HttpKit::Transfer::Options().totalTimeoutSeconds,
                                         HttpKit::Transfer::Options().stallTimeoutSeconds};

// The request owns this object and this object refers back to the request, so the callbacks hold a
// plain reference and take no count.
class HttpTransport : public WWWTransport
{
public:
    HttpTransport(WWW& request, const std::string& url, const WWWHeaderMap& headers, std::vector<uint8_t> body)
    {
        HttpKit::Transfer::Options options;
        const WWWDownloadLimits limits = GetWWWDownloadLimits();
        options.maxBytes = limits.maxBytes;
        options.totalTimeoutSeconds = limits.totalTimeoutSeconds;
        options.stallTimeoutSeconds = limits.stallTimeoutSeconds;
        // The request keeps the bytes; the transfer only passes them on.
        options.keepData = false;
        // The request outlives its transport, so reporting into it is safe.
        options.sink.onData = [&request](const uint8_t* data, size_t size, float progress) { request.AppendData(data, size, progress); };
        options.sink.onResponse = [&request](const std::string& text) { request.SetResponseHeaders(text); };
        // The error goes in before the done mark, so code that sees the transfer finished already
        // finds its error.
        options.sink.onDone = [&request](const std::string& error)
        {
            request.SetError(error);
            request.MarkDone();
        };
        // The transfer takes its options here, so the limits and callbacks must be filled in
        // above.
        m_Transfer = std::make_unique<HttpKit::Transfer>(url, headers, body, options);
    }
    void Cancel() override { m_Transfer->Cancel(); }
    float GetUploadProgress() const override { return m_Transfer->GetUploadProgress(); }
    double GetETA() const override { return m_Transfer->GetETA(); }
    uint64_t GetExpectedLength() const override { return m_Transfer->GetExpectedLength(); }

private:
    std::unique_ptr<HttpKit::Transfer> m_Transfer;
};
} // namespace

WWWDownloadLimits GetWWWDownloadLimits()
{
    std::lock_guard<std::mutex> lock(s_WWWDownloadLimitsLock);
    return s_WWWDownloadLimits;
}

void SetWWWDownloadLimits(const WWWDownloadLimits& limits)
{
    std::lock_guard<std::mutex> lock(s_WWWDownloadLimitsLock);
    s_WWWDownloadLimits = limits;
}

WWW* CreateWWW(const std::string& url, const uint8_t* postData, int32_t postLength, const WWWHeaderMap& headers)
{
    WWWHeaderMap sent = headers;
    if (url.size() > 3 && url.compare(0, 4, "http") == 0)
    {
        const BuildSettings* settings = GetBuildSettingsPtr();
        sent["X-Velko-Version"] = settings != nullptr && !settings->GetVersion().empty() ? settings->GetVersion() : kWWWFallbackVersion;
    }
    std::vector<uint8_t> body;
    // A null pointer or a length of 0 or less leaves the body empty.
    if (postData != nullptr && postLength > 0)
        body.assign(postData, postData + postLength);
    WWW* request = new WWW(url);
    // The transport needs the request to report into, so it can only be attached once the request
    // exists.
    request->SetTransport(std::make_unique<HttpTransport>(*request, url, sent, std::move(body)));
    return request;
}
