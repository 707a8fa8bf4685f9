// Streaming a 64 MB file that is already in the page cache: the block-cached
// reader over the serialized-file back-end (7,168-byte blocks), value by
// value and in large chunks, against fread into a buffer and against memcpy
// of the same bytes already in memory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Core/Files/AsyncReadManager.h"
#include "Core/Files/FileUtilities.h"
#include "Core/Serialize/CachedReader.h"
#include "Core/Serialize/FileCacherRead.h"

namespace
{
const size_t kFileSize = 64u << 20;
const size_t kChunk = 64u << 10;

// The file is written once per run and read once so it sits in the page cache.
const std::string& BenchFile()
{
    static const std::string path = []
    {
        std::string p = "/tmp/velko_cached_reader_bench_" + std::to_string(getpid()) + ".bin";
        std::vector<uint8_t> bytes(kFileSize);
        for (size_t i = 0; i < kFileSize; ++i)
            bytes[i] = uint8_t(i * 131 + 7);
        WriteBytesToFile(bytes.data(), bytes.size(), p.c_str());
        std::vector<uint8_t> warm(kFileSize);
        ReadFromFile(p.c_str(), warm.data(), 0, kFileSize);
        std::atexit([] { DeleteFileOrDirectory(BenchFile().c_str()); });
        return p;
    }();
    return path;
}

// Argument 1: the blocks are read on the asynchronous reader thread, as the
// serialized-file layer does; 0: read on the calling thread.
struct ReadManagerScope
{
    explicit ReadManagerScope(bool create) : created(create)
    {
        if (created)
            CreateAsyncReadManager();
    }
    ~ReadManagerScope()
    {
        if (created)
            DestroyAsyncReadManager();
    }
    bool created;
};

void BM_CachedReader_FileValues(benchmark::State& state)
{
    const std::string& path = BenchFile();
    ReadManagerScope manager(state.range(0) != 0);
    for (auto _ : state)
    {
        FileCacherRead cacher(path.c_str(), FileCacherRead::kSerializedFileCacheSize);
        CachedReader reader;
        reader.InitRead(cacher, 0, kFileSize);
        uint32_t sum = 0;
        for (size_t i = 0; i < kFileSize / 4; ++i)
        {
            uint32_t value;
            reader.Read(value);
            sum += value;
        }
        reader.End();
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}
BENCHMARK(BM_CachedReader_FileValues)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_CachedReader_FileChunks(benchmark::State& state)
{
    const std::string& path = BenchFile();
    ReadManagerScope manager(state.range(0) != 0);
    std::vector<uint8_t> buffer(kChunk);
    for (auto _ : state)
    {
        FileCacherRead cacher(path.c_str(), FileCacherRead::kSerializedFileCacheSize);
        CachedReader reader;
        reader.InitRead(cacher, 0, kFileSize);
        for (size_t done = 0; done < kFileSize; done += kChunk)
            reader.Read(buffer.data(), kChunk);
        reader.End();
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}
BENCHMARK(BM_CachedReader_FileChunks)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Fread_FileChunks(benchmark::State& state)
{
    const std::string& path = BenchFile();
    std::vector<uint8_t> buffer(kChunk);
    for (auto _ : state)
    {
        FILE* file = std::fopen(path.c_str(), "rb");
        size_t total = 0;
        while (size_t got = std::fread(buffer.data(), 1, kChunk, file))
            total += got;
        std::fclose(file);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}
BENCHMARK(BM_Fread_FileChunks)->UseRealTime()->Unit(benchmark::kMillisecond);

// fread value by value, the plain way to stream small values from a file.
void BM_Fread_FileValues(benchmark::State& state)
{
    const std::string& path = BenchFile();
    for (auto _ : state)
    {
        FILE* file = std::fopen(path.c_str(), "rb");
        uint32_t sum = 0;
        uint32_t value;
        while (std::fread(&value, 4, 1, file) == 1)
            sum += value;
        std::fclose(file);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}
BENCHMARK(BM_Fread_FileValues)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Memcpy_SameBytes(benchmark::State& state)
{
    std::vector<uint8_t> source(kFileSize, 1);
    std::vector<uint8_t> buffer(kChunk);
    for (auto _ : state)
    {
        for (size_t done = 0; done < kFileSize; done += kChunk)
        {
            std::memcpy(buffer.data(), source.data() + done, kChunk);
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}
BENCHMARK(BM_Memcpy_SameBytes)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace
