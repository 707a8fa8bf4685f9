// A downloaded container of files on hostile bytes: the header, the
// directory, and the body through the in-memory file streams (LZMA or
// stored) in pieces, as the decompression thread hands them on.
//
// Input: the container, as a download brings it.
#include <vector>

#include "Runtime/Objects/AssetLoading/FileStream.h"
#include "Runtime/Objects/AssetLoading/WebStreamFile.h"
#include "Runtime/Objects/AssetLoading/Writer/WebStreamWriter.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

FuzzSeeds VelkoFuzzSeeds()
{
    const std::vector<WebStreamWriterFile> files = {{"CAB-seed", std::vector<uint8_t>(3000, 7)}, {"res/a.bin", {1, 2, 3, 4}}, {"empty", {}}};
    FuzzSeeds seeds;
    for (bool compressed : {true, false})
    {
        for (uint32_t version : {1u, 2u, 3u})
        {
            WebStreamWriterOptions options;
            options.compressed = compressed;
            options.streamVersion = version;
            options.preset = 0;
            seeds.push_back(BuildWebStreamContainer(files, options));
        }
    }
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WebStreamHeader header;
    if (ParseWebStreamHeader(header, data, data + size) != kWebStreamHeaderComplete)
        return 0;
    const uint8_t* body = data + header.headerSize;
    const size_t bodySize = size - header.headerSize;
    std::vector<WebStreamDirectoryEntry> entries;
    ReadWebStreamDirectory(body, bodySize, entries);

    std::unique_ptr<FileStream> stream;
    if (header.compressed)
        stream = std::make_unique<CompressedFileStreamMemory>();
    else
        stream = std::make_unique<UncompressedFileStream>(header.completeFileSize > header.headerSize ? header.completeFileSize - header.headerSize : 0);
    stream->SetExpectedCRC(size > 4 ? uint32_t(data[size - 1]) : 0u);
    for (size_t at = 0; at < bodySize; at += 1000)
        stream->Process(body + at, std::min<size_t>(1000, bodySize - at));
    if (stream->GetProcessedLength() == stream->GetExpectedLength())
        stream->Finish();
    (void)stream->CopyEntries();
    return 0;
}
