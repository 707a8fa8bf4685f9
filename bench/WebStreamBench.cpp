// A container (LZMA body; 4, 16 and 64 MiB of files) downloaded over loopback and unpacked into
// memory while the main thread polls it as its frames do, from the request to
// the stream being done, against liblzma decoding the same body in one call
// in this process. The counter "worst_poll_ms" is the longest main-thread
// poll (the request's feed and the streams' update) of a download: the
// frame's share of the work. Each container is made once, at its first run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <lzma.h>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include "Runtime/Objects/AssetLoading/WebStream.h"
#include "Runtime/Objects/AssetLoading/WebStreamFile.h"
#include "Runtime/Objects/AssetLoading/Writer/WebStreamWriter.h"
#include "Runtime/Media/WebRequest/WWW.h"
#include "Runtime/Media/WebRequest/WWWDownload.h"
#include "tests/Platform/HttpKit/LoopbackHttpServer.h"

namespace
{
// Game-like data: runs, repeats and noise, so LZMA has work of both kinds.
const std::vector<uint8_t>& WebStreamBenchContainer(size_t mebibytes)
{
    static std::map<size_t, std::vector<uint8_t>> containers;
    const size_t kWebStreamBenchBytes = mebibytes << 20;
    std::vector<uint8_t>& container = containers[mebibytes];
    if (container.empty())
    {
        std::vector<WebStreamWriterFile> files(4);
        std::mt19937 random(91);
        for (size_t f = 0; f < files.size(); ++f)
        {
            files[f].name = f == 0 ? "CAB-bench" : "part" + std::to_string(f) + ".resS";
            std::vector<uint8_t>& bytes = files[f].bytes;
            bytes.resize(kWebStreamBenchBytes / files.size());
            for (size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = (i / 4096) % 3 == 0 ? uint8_t(random()) : uint8_t((i * 31) >> 7);
        }
        WebStreamWriterOptions options;
        options.preset = 1;
        container = BuildWebStreamContainer(files, options);
    }
    return container;
}

void BM_WebStreamDownload(benchmark::State& state)
{
    const size_t kWebStreamBenchBytes = size_t(state.range(0)) << 20;
    const std::vector<uint8_t>& container = WebStreamBenchContainer(size_t(state.range(0)));
    HttpKitTests::LoopbackHttpServer server;
    server.SetFile("bench.bundle", std::string(container.begin(), container.end()), 64 * 1024, 0);
    WWWDownloadLimits limits = GetWWWDownloadLimits();
    const WWWDownloadLimits saved = limits;
    limits.maxBytes = 0;
    SetWWWDownloadLimits(limits);
    double worst = 0.0;
    for (auto _ : state)
    {
        WWW* request = CreateWWW(server.Url("/files/bench.bundle"), nullptr, -1, {});
        for (;;)
        {
            const auto begin = std::chrono::steady_clock::now();
            request->FeedWebStream();
            UpdateWebStreams();
            const bool done = request->IsDone();
            worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
            if (done)
                break;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        if (request->GetWebStream() == nullptr || !request->GetError().empty())
            state.SkipWithError("the download failed");
        request->Release();
    }
    SetWWWDownloadLimits(saved);
    state.counters["worst_poll_ms"] = worst;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kWebStreamBenchBytes));
}
BENCHMARK(BM_WebStreamDownload)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The baseline: the same body decoded by liblzma at once, into one buffer.
void BM_WebStreamLZMAOneCall(benchmark::State& state)
{
    const std::vector<uint8_t>& container = WebStreamBenchContainer(size_t(state.range(0)));
    WebStreamHeader header;
    ParseWebStreamHeader(header, container.data(), container.data() + container.size());
    const uint8_t* body = container.data() + header.headerSize;
    const size_t bodySize = container.size() - header.headerSize;
    const uint64_t total = uint64_t(body[5]) | uint64_t(body[6]) << 8 | uint64_t(body[7]) << 16 | uint64_t(body[8]) << 24;
    std::vector<uint8_t> out(total);
    for (auto _ : state)
    {
        lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
        if (lzma_properties_decode(&filters[0], nullptr, body, 5) != LZMA_OK)
        {
            state.SkipWithError("the properties do not decode");
            break;
        }
        lzma_options_lzma* options = static_cast<lzma_options_lzma*>(filters[0].options);
        options->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
        options->ext_size_low = uint32_t(total);
        options->ext_size_high = 0;
        lzma_stream stream = LZMA_STREAM_INIT;
        if (lzma_raw_decoder(&stream, filters) != LZMA_OK)
        {
            free(options);
            state.SkipWithError("the decoder does not start");
            break;
        }
        stream.next_in = body + 13;
        stream.avail_in = bodySize - 13;
        stream.next_out = out.data();
        stream.avail_out = out.size();
        if (lzma_code(&stream, LZMA_FINISH) != LZMA_STREAM_END)
            state.SkipWithError("liblzma failed");
        lzma_end(&stream);
        free(options);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(total));
}
BENCHMARK(BM_WebStreamLZMAOneCall)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
} // namespace
