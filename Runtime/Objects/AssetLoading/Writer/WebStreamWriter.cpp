/*
 * Lays out a set of named files as one data stream, compresses it when asked, and puts a
 * big-endian header in front. BuildWebStreamContainer runs the whole path: it builds the data
 * stream, passes it through the LZMA encoder or keeps it as it is, then writes the header and
 * appends the body. The functions share no state, and an empty vector is how an encoder failure
 * travels up to the caller.
 */
#include "Runtime/Objects/AssetLoading/Writer/WebStreamWriter.h"

#include <lzma.h>

#include "Core/Utilities/Checksum.h"

namespace
{
void PutU32BigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value >> 24));
    out.push_back(uint8_t(value >> 16));
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

void PutText(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}
} // namespace

std::vector<uint8_t> BuildWebStreamDataStream(const std::vector<WebStreamWriterFile>& files)
{
    // Offsets count from the start of the data stream, so the directory's size must be known
    // first: 4 bytes for the count, then name, terminator and two 4-byte numbers per file. A
    // single file named "a" gives 4 + 1 + 1 + 8 = 14, so its bytes begin at 14.
    size_t directorySize = 4;
    for (const WebStreamWriterFile& file : files)
        directorySize += file.name.size() + 1 + 8;
    std::vector<uint8_t> out;
    PutU32BigEndian(out, uint32_t(files.size()));
    uint32_t offset = uint32_t(directorySize);
    for (const WebStreamWriterFile& file : files)
    {
        PutText(out, file.name);
        PutU32BigEndian(out, offset);
        PutU32BigEndian(out, uint32_t(file.bytes.size()));
        offset += uint32_t(file.bytes.size());
    }
    for (const WebStreamWriterFile& file : files)
        out.insert(out.end(), file.bytes.begin(), file.bytes.end());
    return out;
}

std::vector<uint8_t> EncodeWebStreamLZMA(const std::vector<uint8_t>& data, uint32_t preset, uint32_t dictionarySize)
{
    lzma_options_lzma options;
    // The preset call returns true on failure, for example for an unsupported preset.
    if (lzma_lzma_preset(&options, preset))
        return {};
    if (dictionarySize != 0)
        options.dict_size = dictionarySize;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&stream, filters) != LZMA_OK)
        return {};
    // The raw encoder emits no header of its own, so these 13 bytes are made by hand: properties,
    // dictionary size and uncompressed size, the last two little-endian. With lc 3, lp 0 and pb 2
    // the first byte is (2 * 5 + 0) * 9 + 3 = 93.
    std::vector<uint8_t> out(13);
    out[0] = uint8_t((options.pb * 5 + options.lp) * 9 + options.lc);
    for (int i = 0; i < 4; ++i)
        out[1 + i] = uint8_t(options.dict_size >> (8 * i));
    const uint64_t size = data.size();
    for (int i = 0; i < 8; ++i)
        out[5 + i] = uint8_t(size >> (8 * i));
    std::vector<uint8_t> buffer(1 << 16);
    stream.next_in = data.data();
    stream.avail_in = data.size();
    lzma_ret result = LZMA_OK;
    while (result == LZMA_OK)
    {
        stream.next_out = buffer.data();
        stream.avail_out = buffer.size();
        // All input is supplied up front, so every call can ask to finish; the loop drains 64 KB
        // at a time until the encoder reports the end or an error.
        result = lzma_code(&stream, LZMA_FINISH);
        out.insert(out.end(), buffer.data(), buffer.data() + (buffer.size() - stream.avail_out));
    }
    lzma_end(&stream);
    if (result != LZMA_STREAM_END)
        return {};
    return out;
}

std::vector<uint8_t> BuildWebStreamContainer(const std::vector<WebStreamWriterFile>& files, const WebStreamWriterOptions& options)
{
    const std::vector<uint8_t> dataStream = BuildWebStreamDataStream(files);
    std::vector<uint8_t> body = options.compressed ? EncodeWebStreamLZMA(dataStream, options.preset, options.dictionarySize) : dataStream;
    // A data stream holds at least its 4-byte count, so an empty body can only mean that encoding
    // failed.
    if (body.empty())
        return {};
    std::vector<uint32_t> levelEnds = options.levelEnds;
    // Level ends are positions in the uncompressed stream, even when the body is compressed.
    if (levelEnds.empty())
        levelEnds.push_back(uint32_t(dataStream.size()));

    std::vector<uint8_t> header;
    PutText(header, options.compressed ? "VelkoWeb" : "VelkoRaw");
    PutU32BigEndian(header, options.streamVersion);
    PutText(header, "velko 1");
    PutText(header, "content builder");
    PutU32BigEndian(header, 0);
    // The header's size is known only once the level table is written, so a zero holds its place
    // and is overwritten below.
    const size_t headerSizeAt = header.size();
    PutU32BigEndian(header, 0);
    PutU32BigEndian(header, options.readyLevelCount);
    PutU32BigEndian(header, uint32_t(levelEnds.size()));
    for (uint32_t end : levelEnds)
    {
        PutU32BigEndian(header, 0);
        PutU32BigEndian(header, end);
    }
    const size_t completeSizeAt = header.size();
    if (options.streamVersion >= 2)
        PutU32BigEndian(header, 0);
    if (options.streamVersion >= 3)
        PutU32BigEndian(header, 0);
    const uint32_t headerSize = uint32_t(header.size());
    const uint32_t completeSize = uint32_t(header.size() + body.size());
    for (int i = 0; i < 4; ++i)
        header[headerSizeAt + size_t(i)] = uint8_t(headerSize >> (24 - 8 * i));
    if (options.streamVersion >= 2)
    {
        for (int i = 0; i < 4; ++i)
            header[completeSizeAt + size_t(i)] = uint8_t(completeSize >> (24 - 8 * i));
    }
    header.insert(header.end(), body.begin(), body.end());
    return header;
}

uint32_t WebStreamFilesCRC(const std::vector<WebStreamWriterFile>& files)
{
    // Covers file contents only: names, directory and header do not enter the checksum, but the
    // order of the files does.
    uint32_t crc = CRCBegin();
    for (const WebStreamWriterFile& file : files)
        crc = CRCFeed(crc, file.bytes.data(), file.bytes.size());
    return CRCDone(crc);
}
