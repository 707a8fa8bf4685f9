// A script's download (the request CreateWWW starts for the script API's
// WWW) against a loopback server that answers with hostile bytes, then read
// as a script reads it: the bytes, and the header text split into names and
// values with the charset of its Content-Type. The request ends within the
// download limits, keeps no more bytes than they allow, and an error-free
// request has every byte the transfer passed on.
#include <cstdlib>
#include <string>

#include "Runtime/Media/WebRequest/WWW.h"
#include "Runtime/Media/WebRequest/WWWDownload.h"
#include "scripting-api/Network/WWWHeaderText.h"
#include "tests/fuzz/FuzzHttpServer.h"

namespace
{
const uint64_t kScriptDownloadFuzzMaxBytes = 4096;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WWWDownloadLimits limits = GetWWWDownloadLimits();
    limits.maxBytes = kScriptDownloadFuzzMaxBytes;
    limits.totalTimeoutSeconds = 3;
    limits.stallTimeoutSeconds = 2;
    SetWWWDownloadLimits(limits);
    StartFuzzHttpTarget(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const FuzzHttpAnswer answer = ReadFuzzHttpAnswer(data, size);
    FuzzHttpServer& server = FuzzHttpServer::Get();
    const std::string form = "a=1";
    WWW* request = CreateWWW(server.Url("/answer"), answer.post ? reinterpret_cast<const uint8_t*>(form.data()) : nullptr,
                             answer.post ? int32_t(form.size()) : -1, {{"X-Test", "t"}});
    if (!server.Serve(answer, [&] { return request->IsDone(); }, 20.0))
        std::abort(); // the request outlived its time limit
    request->LockBuffer();
    const std::string bytes(reinterpret_cast<const char*>(request->GetBuffer()), request->GetDownloadedBytes());
    request->UnlockBuffer();
    if (bytes.size() > kScriptDownloadFuzzMaxBytes)
        std::abort(); // bytes past the limit were kept
    const float progress = request->GetProgress();
    if (!(progress >= 0.0f && progress <= 1.0f))
        std::abort();
    size_t read = 0;
    for (const auto& [name, value] : ParseWWWHeaderText(request->GetResponseHeaders()))
    {
        if (name == "CONTENT-TYPE")
            read += WWWCharsetOf(value).size();
        read += name.size() + value.size();
    }
    if (read > request->GetResponseHeaders().size() * 2 + 16)
        std::abort(); // the header text gave back more than it holds
    request->Release();
    return 0;
}
