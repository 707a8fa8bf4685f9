#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kits/ui/BetterList.h"

class TextAsset;

namespace UI
{
// Walks a byte buffer line by line (UTF-8), as key-value lines or CSV records.
class ByteReader
{
public:
    explicit ByteReader(std::vector<uint8_t> bytes) : mBuffer(std::move(bytes)) {}
    // The text asset's bytes.
    explicit ByteReader(const TextAsset& asset);
    bool canRead() const { return !mBuffer.empty() && mOffset < static_cast<int>(mBuffer.size()); }
    // The next line, or false at the end.
    bool ReadLine(std::string& line) { return ReadLine(line, true); }
    bool ReadLine(std::string& line, bool skipEmptyLines);
    std::map<std::string, std::string> ReadDictionary();
    // The next CSV record's fields (a list shared by every call), or null.
    BetterList<std::string>* ReadCSV();

private:
    std::vector<uint8_t> mBuffer;
    int mOffset = 0;
};
} // namespace UI
