/*
 * Opens a bundle at startup, from a web address or a file, by turning either source into a
 * WebStream and opening the bundle from that. Each source function returns a stream its caller
 * must release, or null with the reason in error. OpenStartupBundle blocks until this is finished
 * and prints the outcome.
 */
#include "PlayerLoop/PlayerBundle.h"

#include <chrono>
#include <thread>
#include <vector>

#include "Runtime/Objects/AssetLoading/AssetBundle.h"
#include "Runtime/Objects/AssetLoading/WebStream.h"
#include "Runtime/Media/WebRequest/WWW.h"
#include "Runtime/Media/WebRequest/WWWDownload.h"
#include "Core/Files/FileUtilities.h"
#include "Core/Logging/LogAssert.h"

namespace
{
constexpr double kStartupBundleSeconds = 300.0;

// Searching backwards from position 0 compares only the start of the text. The match is
// case-sensitive, and whatever fails it is treated as a file path.
bool IsWebAddress(const std::string& source)
{
    return source.rfind("http://", 0) == 0 || source.rfind("https://", 0) == 0;
}

// The stream of a container file read whole, in memory.
WebStream* StreamFromFile(const std::string& path, std::string& error)
{
    // A length of zero is reported as a read failure, so an empty file does not reach the stream.
    const uint64_t length = GetFileLength(path.c_str());
    std::string bytes;
    if (length == 0 || !ReadStringFromFile(&bytes, path.c_str()))
    {
        error = "cannot read the file";
        return nullptr;
    }
    const uint64_t none[2] = {0, 0};
    WebStream* stream = WebStream::Create("", none, 0);
    stream->SetRegisterFiles(true);
    stream->Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), true);
    stream->WaitForDecompression();
    return stream;
}

// Polls the download as the frame would until its stream is done.
WebStream* StreamFromDownload(const std::string& url, std::string& error)
{
    WWW* request = CreateWWW(url, nullptr, -1, {});
    const uint64_t none[2] = {0, 0};
    request->SetCacheParameters(true, none, 0);
    request->SetRegisterWebStreamFiles(true);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kStartupBundleSeconds);
    // No frame runs while this waits, so the loop itself feeds the stream and updates it. The
    // steady clock keeps the deadline unaffected by changes to the system time.
    while (std::chrono::steady_clock::now() < deadline)
    {
        request->FeedWebStream();
        UpdateWebStreams();
        if (request->IsDone())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    WebStream* stream = request->GetWebStream();
    if (stream != nullptr)
    {
        stream->WaitForDecompression();
        // Takes a reference for the caller before the request is released below; OpenStartupBundle
        // gives it back.
        stream->Retain();
    }
    else
        error = request->IsDone() ? (request->GetError().empty() ? "the download is not a container of files" : request->GetError())
                                  : "the download did not finish in time";
    request->Release();
    return stream;
}
} // namespace

bool OpenStartupBundle(const std::string& source)
{
    std::string error;
    WebStream* stream = IsWebAddress(source) ? StreamFromDownload(source, error) : StreamFromFile(source, error);
    AssetBundle* bundle = stream != nullptr ? OpenAssetBundleFromWebStream(*stream, error) : nullptr;
    if (stream != nullptr)
        stream->Release();
    // Covers both failures, no stream and no bundle in it, since either step leaves its reason in
    // error.
    if (bundle == nullptr)
    {
        PrintConsole("-bundle %s: %s\n", source.c_str(), error.c_str());
        return false;
    }
    PrintConsole("-bundle %s: opened the bundle '%s'\n", source.c_str(), bundle->GetName());
    return true;
}

bool IsLoadedBundleScene(const std::string& scene)
{
    const AssetBundleManager* manager = GetLoadedSceneBundleRegistry();
    return manager != nullptr && manager->FindSceneBundle(scene) != nullptr;
}
