// A transfer against a loopback server that answers with hostile bytes:
// whatever the answer, the transfer ends within its time limit, keeps no
// more than its size limit, reports success only for a status of 200-299,
// and its progress stays between 0 and 1.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/HttpKit/HttpKitTransfer.h"
#include "tests/fuzz/FuzzHttpServer.h"

namespace
{
const uint64_t kHttpTransferFuzzMaxBytes = 4096;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzHttpTarget(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const FuzzHttpAnswer answer = ReadFuzzHttpAnswer(data, size);
    FuzzHttpServer& server = FuzzHttpServer::Get();
    HttpKit::Transfer::Options options;
    options.connectTimeoutSeconds = 2;
    options.stallTimeoutSeconds = 2;
    options.totalTimeoutSeconds = 3;
    options.maxBytes = kHttpTransferFuzzMaxBytes;
    const std::string form = "name=fawn&age=1";
    HttpKit::Transfer transfer(server.Url("/answer"), {{"X-Test", "1"}},
                               answer.post ? std::vector<uint8_t>(form.begin(), form.end()) : std::vector<uint8_t>(), options);
    if (!server.Serve(answer, [&] { return transfer.IsDone(); }, 20.0))
        std::abort(); // the transfer outlived its time limit
    const std::string error = transfer.GetError();
    const int status = transfer.GetStatus();
    if (error.empty() && (status < 200 || status > 299))
        std::abort(); // a failed status reported as success
    transfer.Lock();
    const size_t kept = transfer.GetSize();
    // An error may drop what arrived; a success keeps every byte.
    const uint64_t received = transfer.GetReceivedBytes();
    const bool bytesAgree = (error.empty() ? kept == received : kept <= received) && (kept == 0) == (transfer.GetData() == nullptr);
    transfer.Unlock();
    if (kept > kHttpTransferFuzzMaxBytes || !bytesAgree)
        std::abort(); // bytes past the limit were kept
    const float progress = transfer.GetProgress();
    const float upload = transfer.GetUploadProgress();
    if (!(progress >= 0.0f && progress <= 1.0f) || !(upload >= 0.0f && upload <= 1.0f) || !std::isfinite(transfer.GetETA()))
        std::abort();
    const std::string headers = transfer.GetResponseHeaders();
    if (!headers.empty() && headers.rfind("Status: HTTP/1.1 ", 0) != 0)
        std::abort(); // the header text does not start with its status line
    return 0;
}
