#pragma once

// What every fuzz target shares. Each target defines the libFuzzer entry
// (LLVMFuzzerTestOneInput) and VelkoFuzzSeeds; the fuzz build links it with
// libFuzzer, the other builds with ReplayMain.cpp, which feeds it the kept
// inputs under tests/fuzz/ as a test.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Starts the runtime once and swallows reports and console text: a hostile
// input is refused with an error, and printing each one would slow the run
// down to a crawl. VELKO_FUZZ_VERBOSE=1 in the environment lets them through.
void StartFuzzRuntime();

// Number of reports raised since the runtime started.
size_t FuzzReportCount();

typedef std::vector<std::vector<uint8_t>> FuzzSeeds;

// Inputs made by the project's own writers: the start of the target's corpus.
FuzzSeeds VelkoFuzzSeeds();

// With "-write_seeds=<folder>" among the arguments (after the target's
// start-up), writes the seeds there as seed-00, seed-01, ... and exits.
void WriteSeedsIfAsked(int argc, char** argv);

// The whole file; empty when it cannot be read.
std::vector<uint8_t> ReadFuzzFile(const std::string& path);
// The files under <content folder>/<folder> with the extension (".shader"),
// in name order.
std::vector<std::string> ContentFilesOf(const std::string& folder, const std::string& extension);

inline std::vector<uint8_t> FuzzBytesOf(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The text of an input: after a leading 0xFF its bytes in pairs (little-end
// UTF-16, an odd last byte dropped), else each byte one character.
inline std::u16string FuzzTextOf(const uint8_t* data, size_t size)
{
    std::u16string text;
    if (size > 0 && data[0] == 0xFF)
        for (size_t i = 1; i + 1 < size; i += 2)
            text.push_back(char16_t(data[i] | (data[i + 1] << 8)));
    else
        text.assign(data, data + size);
    return text;
}

// An input read field by field, as the program-like targets take theirs:
// past its end every field reads as zero.
class FuzzInputReader
{
public:
    FuzzInputReader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool More() const { return m_At < m_Size; }
    size_t Remaining() const { return m_Size - m_At; }
    template <class T> T Get()
    {
        T value{};
        if (Remaining() >= sizeof(T))
        {
            std::memcpy(&value, m_Data + m_At, sizeof(T));
            m_At += sizeof(T);
        }
        else
            m_At = m_Size;
        return value;
    }
    // Up to `count` bytes (fewer at the end); `count` becomes how many.
    const uint8_t* Bytes(size_t& count)
    {
        count = std::min(count, Remaining());
        const uint8_t* at = m_Data + m_At;
        m_At += count;
        return at;
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

// Fields written as FuzzInputReader reads them: the seeds of those targets.
struct FuzzInputWriter
{
    std::vector<uint8_t> bytes;
    template <class T> void Put(T value)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof(T));
    }
};

class TypeTree;
template <class T> class dynamic_array;
// The input of the targets that safe-read an object: uint32 tree size (top
// bit: the data is big-endian), the tree in the flat stored form of
// `treeFormat`, then the object's bytes. False when it does not split so.
bool ReadFuzzStoredObject(const uint8_t* data, size_t size, int treeFormat, TypeTree& tree, dynamic_array<uint8_t>& objectBytes,
                          bool& bigEndian);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
