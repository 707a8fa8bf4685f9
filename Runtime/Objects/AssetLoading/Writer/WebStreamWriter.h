#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes the downloadable container of named files: the header with its
// level table, then the body, stored or as one LZMA stream (liblzma's LZMA1
// encoder behind the 13-byte header with the uncompressed size).
struct WebStreamWriterFile
{
    std::string name;
    std::vector<uint8_t> bytes;
};

struct WebStreamWriterOptions
{
    bool compressed = true;
    uint32_t streamVersion = 3;
    // The data-stream positions where each level ends; empty: one level
    // that ends with the last file.
    std::vector<uint32_t> levelEnds;
    uint32_t readyLevelCount = 1;
    // The LZMA preset (0-9).
    uint32_t preset = 6;
    uint32_t dictionarySize = 0; // 0: the preset's
};

// The data stream: the directory, then each file's bytes in order.
std::vector<uint8_t> BuildWebStreamDataStream(const std::vector<WebStreamWriterFile>& files);
// The whole container; an empty vector when the encoder failed.
std::vector<uint8_t> BuildWebStreamContainer(const std::vector<WebStreamWriterFile>& files, const WebStreamWriterOptions& options);
// The LZMA block of a body: 13-byte header and the coded data.
std::vector<uint8_t> EncodeWebStreamLZMA(const std::vector<uint8_t>& data, uint32_t preset, uint32_t dictionarySize);
// The CRC a requester gives for the container's files (their bytes in order).
uint32_t WebStreamFilesCRC(const std::vector<WebStreamWriterFile>& files);
