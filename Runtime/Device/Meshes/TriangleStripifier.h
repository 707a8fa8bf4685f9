#pragma once

#include <cstdint>
#include <vector>

// Turns an indexed triangle list into one triangle strip: a table of
// neighbouring triangles, strips grown greedily from the least connected
// triangles (the longest of three tries per seed), each strip's winding
// parity fixed, and all strips joined into one with repeated vertices.

struct StripBuildInput
{
    uint32_t triangleCount = 0;
    const uint32_t* indices32 = nullptr;
    // Used instead of indices32 when set.
    const uint16_t* indices16 = nullptr;
};

struct StripBuildResult
{
    uint32_t stripCount = 0;
    const uint32_t* stripLengths = nullptr;
    // Null when the strip is empty.
    const uint32_t* stripVertices = nullptr;
};

// A growable store of 32-bit words in chained blocks, each twice the size of
// the one before (the first 4096 bytes): pushing never copies what is there.
class ChunkedWordArray
{
public:
    ChunkedWordArray() = default;
    ChunkedWordArray(const ChunkedWordArray&) = delete;
    ChunkedWordArray& operator=(const ChunkedWordArray&) = delete;
    ~ChunkedWordArray() { Clear(); }

    void Push(uint32_t word);
    void Clear();
    size_t GetCount() const { return m_Count; }
    // The last word pushed (the store must not be empty).
    uint32_t Back() const;
    // Copies every block in order into `destination`, or, with null, into a
    // buffer of the store's own (replacing an earlier one) that it returns;
    // null when the store is empty.
    const uint32_t* Flatten(uint32_t* destination = nullptr);

private:
    struct Block
    {
        Block* next;
        uint32_t capacity; // bytes
        uint32_t length;   // bytes
        uint32_t* words;
    };
    Block* m_First = nullptr;
    Block* m_Current = nullptr;
    std::vector<uint32_t> m_Flattened;
    size_t m_Count = 0;
};

// Radix sort of 32-bit keys by rank: the ranks of the previous sort are the
// starting order of the next, so consecutive sorts act as one sort on
// several keys (the last sorted key most significant).
class IndexRadixSorter
{
public:
    // `stride` is the distance between keys in words.
    IndexRadixSorter& Sort(const uint32_t* values, uint32_t count, bool isSigned, uint32_t stride = 1);
    // The value indices in ascending order of value.
    const uint32_t* GetRanks() const { return m_Ranks.data(); }

private:
    uint32_t m_Histograms[4][256];
    uint32_t m_Offsets[256];
    uint32_t m_Capacity = 0;
    std::vector<uint32_t> m_Ranks;
    std::vector<uint32_t> m_Ranks2;
};

// One triangle of the neighbour table: link[e] is the neighbour across edge
// e (bits 0-29) and that edge's index in the neighbour (bits 30-31), or
// TriangleAdjacency::kNoLink. Edge 0 joins vertex 0 and 1, edge 1 vertex 0
// and 2, edge 2 vertex 1 and 2.
struct AdjacencyEntry
{
    uint32_t vertex[3];
    uint32_t link[3];
};

// The neighbours of every triangle.
class TriangleAdjacency
{
public:
    enum : uint32_t
    {
        kNoLink = 0xFFFFFFFFu
    };

    // False when an edge is shared by more than two triangles.
    bool Build(const uint16_t* indices16, const uint32_t* indices32, uint32_t triangleCount);
    uint32_t GetTriangleCount() const { return uint32_t(m_Entries.size()); }
    const AdjacencyEntry& GetEntry(uint32_t triangle) const { return m_Entries[triangle]; }

private:
    std::vector<AdjacencyEntry> m_Entries;
};

class StripBuilder
{
public:
    // Builds the neighbour table; false (and no table) when that fails.
    bool Init(const StripBuildInput& input);
    // One joined strip; false when there is no table. The result's arrays
    // belong to the builder and stay valid until it computes again.
    bool Compute(StripBuildResult& result);

private:
    struct Attempt
    {
        std::vector<uint32_t> strip;
        std::vector<uint32_t> triangles;
        std::vector<uint8_t> done;
        uint32_t length = 0;
        uint32_t forward = 0;
    };
    uint32_t Track(uint32_t triangle, uint32_t oldest, uint32_t middle, uint32_t* strip, uint32_t* triangles, bool parity,
                   std::vector<uint8_t>& done) const;
    // Builds the best strip from a seed, marks its triangles done and stores
    // it; returns the triangles it covers.
    uint32_t BuildBestStrip(uint32_t seed);

    bool m_HasTable = false;
    TriangleAdjacency m_Adjacency;
    std::vector<uint8_t> m_Done;
    Attempt m_Attempts[3];
    ChunkedWordArray m_StripLengths;
    ChunkedWordArray m_StripVertices;
    uint32_t m_JoinedLength = 0;
    ChunkedWordArray m_Joined;
};
