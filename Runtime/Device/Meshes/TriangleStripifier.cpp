/*
 * Turns a triangle list into one triangle strip. StripBuilder::Init links triangles across shared
 * edges through TriangleAdjacency, and Compute then grows strips from the least connected
 * triangles and joins them with degenerate triangles. IndexRadixSorter orders both the edges and
 * the seeds, and ChunkedWordArray collects the output. Compute needs a successful Init, and its
 * result points into the builder, so it holds only until the next Init or Compute.
 */
#include "Runtime/Device/Meshes/TriangleStripifier.h"

#include <algorithm>
#include <cstring>

#include "Core/Allocator/MemoryManager.h"

namespace
{
// Sorted as a flat array of words, three per edge: the field order and the absence of padding
// matter to TriangleAdjacency::Build.
struct SortEdge
{
    uint32_t smaller, larger, triangle;
};

// The undirected edge index of (a, b) in the triangle, or -1.
int FindStripEdge(const AdjacencyEntry& entry, uint32_t a, uint32_t b)
{
    // Edge numbers are 0 for v0-v1, 1 for v0-v2 and 2 for v1-v2. The same numbers index
    // AdjacencyEntry::link.
    const uint32_t* v = entry.vertex;
    auto is = [&](uint32_t p, uint32_t q) { return (p == a && q == b) || (p == b && q == a); };
    if (is(v[0], v[1]))
        return 0;
    if (is(v[0], v[2]))
        return 1;
    if (is(v[1], v[2]))
        return 2;
    return -1;
}

// Whether the triangle runs the directed edge from a to b.
bool HasDirectedStripEdge(const AdjacencyEntry& entry, uint32_t a, uint32_t b)
{
    // The directed edges run v0 to v1, v1 to v2, v2 to v0: triangle (5, 7, 9) has 7 to 9 but not 9
    // to 7. Two neighbours of equal winding run their shared edge in opposite directions.
    const uint32_t* v = entry.vertex;
    return (v[0] == a && v[1] == b) || (v[2] == a && v[0] == b) || (v[1] == a && v[2] == b);
}

// Gives 0xFFFFFFFF when the edge is not in the triangle or no vertex differs from both ends.
uint32_t ThirdStripVertex(const AdjacencyEntry& entry, uint32_t a, uint32_t b)
{
    if (FindStripEdge(entry, a, b) < 0)
        return 0xFFFFFFFFu;
    for (uint32_t v : entry.vertex)
        if (v != a && v != b)
            return v;
    return 0xFFFFFFFFu;
}
} // namespace

// Appends without moving earlier words: a full block stays where it is and a new one of twice the
// size is linked behind it. Capacity and length count bytes, so the first block takes 1024 words
// and the second 2048.
void ChunkedWordArray::Push(uint32_t word)
{
    if (m_Current == nullptr || m_Current->capacity - m_Current->length < sizeof(uint32_t))
    {
        const uint32_t capacity = m_Current == nullptr ? 4096u : m_Current->capacity * 2u;
        Block* block = static_cast<Block*>(VELKO_MALLOC(kMemGeometry, sizeof(Block) + capacity));
        block->next = nullptr;
        block->capacity = capacity;
        block->length = 0;
        // The words sit directly behind the header in the same allocation, so freeing the block
        // frees both.
        block->words = reinterpret_cast<uint32_t*>(block + 1);
        if (m_Current != nullptr)
            m_Current->next = block;
        else
            m_First = block;
        m_Current = block;
    }
    m_Current->words[m_Current->length / sizeof(uint32_t)] = word;
    m_Current->length += sizeof(uint32_t);
    ++m_Count;
}

// Needs at least one word pushed. The current block is never empty, because Push creates a block
// only to write into it at once.
uint32_t ChunkedWordArray::Back() const
{
    return m_Current->words[m_Current->length / sizeof(uint32_t) - 1];
}

// Frees the blocks but leaves the buffer of an earlier Flatten alone.
void ChunkedWordArray::Clear()
{
    for (Block* block = m_First; block != nullptr;)
    {
        Block* next = block->next;
        VELKO_FREE(kMemGeometry, block);
        block = next;
    }
    m_First = m_Current = nullptr;
    m_Count = 0;
}

// Copies the blocks into one run and leaves them in place, so pushing can go on. A caller's buffer
// must hold m_Count words; without one the array's own buffer is used, which the next such call
// overwrites. An empty array gives null.
const uint32_t* ChunkedWordArray::Flatten(uint32_t* destination)
{
    if (m_Count == 0)
        return nullptr;
    if (destination == nullptr)
    {
        m_Flattened.resize(m_Count);
        destination = m_Flattened.data();
    }
    uint32_t* out = destination;
    for (const Block* block = m_First; block != nullptr; block = block->next)
    {
        std::memcpy(out, block->words, block->length);
        out += block->length / sizeof(uint32_t);
    }
    return destination;
}

// Sorts ranks, not values, one byte per pass from the lowest. Each pass is stable and starts from
// the ranks left by the previous call, so chained calls sort by several keys, the last one being
// the strongest. Chained calls need the same count. `stride` is in words.
IndexRadixSorter& IndexRadixSorter::Sort(const uint32_t* values, uint32_t count, bool isSigned, uint32_t stride)
{
    if (count == 0)
        return *this;
    // Only growth resets the ranks to 0, 1, 2 and so on; otherwise the order of the last call is
    // kept, which chaining relies on.
    if (count > m_Capacity)
    {
        m_Ranks.resize(count);
        m_Ranks2.resize(count);
        for (uint32_t i = 0; i < count; ++i)
            m_Ranks[i] = i;
        m_Capacity = count;
    }
    // The counts do not depend on the order of the values, so one sweep serves all four passes.
    std::memset(m_Histograms, 0, sizeof(m_Histograms));
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t v = values[size_t(i) * stride];
        for (int b = 0; b < 4; ++b)
            ++m_Histograms[b][(v >> (8 * b)) & 0xFF];
    }
    // Already in order (taken in the current rank order): nothing to do.
    bool sorted = true;
    for (uint32_t i = 1; i < count && sorted; ++i)
    {
        const uint32_t a = values[size_t(m_Ranks[i - 1]) * stride], b = values[size_t(m_Ranks[i]) * stride];
        sorted = isSigned ? int32_t(a) <= int32_t(b) : a <= b;
    }
    if (sorted)
        return *this;
    // Negative values have a top byte of 128 or more, so this counts them.
    uint32_t negatives = 0;
    if (isSigned)
        for (int k = 128; k < 256; ++k)
            negatives += m_Histograms[3][k];
    for (int b = 0; b < 4; ++b)
    {
        const uint32_t* histogram = m_Histograms[b];
        int first = 0;
        while (histogram[first] == 0)
            ++first;
        // All values share this byte, so the pass would change nothing. Values below 256 therefore
        // need a single pass.
        if (histogram[first] == count)
            continue;
        if (b == 3 && isSigned)
        {
            // In the signed top byte, buckets 128 to 255 come first and 0 to 127 start behind
            // them. For -1, 2, -3 there are 2 negatives, so the 2 lands at position 2.
            m_Offsets[0] = negatives;
            for (int k = 1; k < 128; ++k)
                m_Offsets[k] = m_Offsets[k - 1] + histogram[k - 1];
            m_Offsets[128] = 0;
            for (int k = 129; k < 256; ++k)
                m_Offsets[k] = m_Offsets[k - 1] + histogram[k - 1];
        }
        else
        {
            m_Offsets[0] = 0;
            for (int k = 1; k < 256; ++k)
                m_Offsets[k] = m_Offsets[k - 1] + histogram[k - 1];
        }
        // Walking in current rank order keeps equal bytes in the order of the passes before.
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint32_t rank = m_Ranks[i];
            m_Ranks2[m_Offsets[(values[size_t(rank) * stride] >> (8 * b)) & 0xFF]++] = rank;
        }
        // The swap leaves the newest order in m_Ranks, however many passes were skipped.
        m_Ranks.swap(m_Ranks2);
    }
    return *this;
}

// Fails, with an empty table, when more than two triangles share an edge. 16-bit indices take
// precedence when both pointers are given.
bool TriangleAdjacency::Build(const uint16_t* indices16, const uint32_t* indices32, uint32_t triangleCount)
{
    m_Entries.assign(triangleCount, AdjacencyEntry());
    std::vector<SortEdge> edges;
    edges.reserve(size_t(triangleCount) * 3);
    for (uint32_t t = 0; t < triangleCount; ++t)
    {
        AdjacencyEntry& entry = m_Entries[t];
        for (int k = 0; k < 3; ++k)
        {
            entry.vertex[k] = indices16 != nullptr ? indices16[t * 3 + k] : indices32[t * 3 + k];
            entry.link[k] = kNoLink;
        }
        const uint32_t x = entry.vertex[0], y = entry.vertex[1], z = entry.vertex[2];
        // The smaller vertex goes first, so both triangles at an edge produce the same key
        // whatever their winding.
        edges.push_back({std::min(x, y), std::max(x, y), t});
        edges.push_back({std::min(x, z), std::max(x, z), t});
        edges.push_back({std::min(y, z), std::max(y, z), t});
    }
    // By larger vertex, then smaller vertex, then triangle: three sorts in a
    // row, each keeping the order of the one before.
    const uint32_t edgeCount = uint32_t(edges.size());
    const uint32_t stride = sizeof(SortEdge) / sizeof(uint32_t);
    const uint32_t* words = reinterpret_cast<const uint32_t*>(edges.data());
    IndexRadixSorter sorter;
    // Edges were added in triangle order, so the first sort finds them in order and returns at
    // once.
    const uint32_t* order = sorter.Sort(words + 2, edgeCount, true, stride)
                                .Sort(words + 0, edgeCount, true, stride)
                                .Sort(words + 1, edgeCount, true, stride)
                                .GetRanks();
    auto edge = [&](size_t i) -> const SortEdge& { return edges[order[i]]; };
    // Equal edges are now adjacent: a run of one is an open border and keeps kNoLink, a run of two
    // is a pair of neighbours.
    for (size_t i = 0; i < edgeCount;)
    {
        size_t end = i + 1;
        while (end < edgeCount && edge(end).smaller == edge(i).smaller && edge(end).larger == edge(i).larger)
            ++end;
        if (end - i > 2)
        {
            m_Entries.clear();
            return false;
        }
        if (end - i == 2)
        {
            const uint32_t first = edge(i).triangle, second = edge(i + 1).triangle;
            const int e0 = FindStripEdge(m_Entries[first], edge(i).smaller, edge(i).larger);
            const int e1 = FindStripEdge(m_Entries[second], edge(i).smaller, edge(i).larger);
            if (e0 < 0 || e1 < 0)
            {
                m_Entries.clear();
                return false;
            }
            // A link holds the neighbour's number in the low 30 bits and its edge number in the
            // top two. Triangles (0, 1, 2) and (2, 1, 3) share 1-2: link[2] of the first is 1,
            // link[0] of the second is 0 | 2 << 30. Triangle numbers must fit in 30 bits.
            m_Entries[first].link[e0] = second | uint32_t(e1) << 30;
            m_Entries[second].link[e1] = first | uint32_t(e0) << 30;
        }
        i = end;
    }
    return true;
}

// Drops the previous table first, so Compute refuses to run after a failed Init. Zero triangles
// are accepted even without indices.
bool StripBuilder::Init(const StripBuildInput& input)
{
    m_HasTable = false;
    m_StripLengths.Clear();
    m_StripVertices.Clear();
    m_Joined.Clear();
    m_JoinedLength = 0;
    if (input.triangleCount != 0 && input.indices16 == nullptr && input.indices32 == nullptr)
        return false;
    m_HasTable = m_Adjacency.Build(input.indices16, input.indices32, input.triangleCount);
    return m_HasTable;
}

// Walks from `triangle` across the edge of the last two vertices until it meets a border, a used
// triangle or one of the wrong winding. Returns the vertices written, two more than the triangles.
// It marks only the caller's `done`, which also ends the loop on closed rings.
uint32_t StripBuilder::Track(uint32_t triangle, uint32_t oldest, uint32_t middle, uint32_t* strip, uint32_t* triangles, bool parity,
                             std::vector<uint8_t>& done) const
{
    strip[0] = oldest;
    strip[1] = middle;
    uint32_t count = 2;
    uint32_t written = 0;
    for (;;)
    {
        parity = !parity;
        const AdjacencyEntry& entry = m_Adjacency.GetEntry(triangle);
        const uint32_t third = ThirdStripVertex(entry, oldest, middle);
        strip[count++] = third;
        triangles[written++] = triangle;
        done[triangle] = 1;
        const int edge = FindStripEdge(entry, middle, third);
        if (edge < 0 || entry.link[edge] == TriangleAdjacency::kNoLink)
            break;
        const uint32_t next = entry.link[edge] & 0x3FFFFFFFu;
        // Winding alternates along a strip, so the direction wanted of the shared edge flips at
        // each step.
        const bool winds = parity ? HasDirectedStripEdge(m_Adjacency.GetEntry(next), third, middle)
                                  : HasDirectedStripEdge(m_Adjacency.GetEntry(next), middle, third);
        if (done[next] || !winds)
            break;
        oldest = middle;
        middle = third;
        triangle = next;
    }
    return count;
}

uint32_t StripBuilder::BuildBestStrip(uint32_t seed)
{
    const uint32_t triangleCount = m_Adjacency.GetTriangleCount();
    const uint32_t* v = m_Adjacency.GetEntry(seed).vertex;
    // The seed's three directed edges, each tried as the start of a strip.
    const uint32_t starts[3][2] = {{v[0], v[1]}, {v[2], v[0]}, {v[1], v[2]}};
    int best = 0;
    for (int i = 0; i < 3; ++i)
    {
        Attempt& a = m_Attempts[i];
        a.strip.assign(size_t(triangleCount) + 5, 0xFFFFFFFFu);
        a.triangles.assign(size_t(triangleCount) + 2, 0xFFFFFFFFu);
        // Every attempt works on its own copy of the marks, so a rejected one uses up no
        // triangles.
        a.done = m_Done;
        const uint32_t forward = Track(seed, starts[i][0], starts[i][1], a.strip.data(), a.triangles.data(), false, a.done);
        // Reversing puts the seed at the end, so the second walk can leave through the start edge.
        // It rewrites the seed's three vertices in place and continues behind them.
        std::reverse(a.strip.begin(), a.strip.begin() + forward);
        std::reverse(a.triangles.begin(), a.triangles.begin() + (forward - 2));
        const uint32_t backward = Track(seed, a.strip[forward - 3], a.strip[forward - 2], a.strip.data() + (forward - 3),
                                        a.triangles.data() + (forward - 3), true, a.done);
        a.forward = forward;
        // The seed's three vertices are in both counts: 5 forward and 4 backward make 6 vertices,
        // that is 4 triangles.
        a.length = forward + backward - 3;
        if (a.length > m_Attempts[best].length || i == 0)
            best = i;
    }
    Attempt& chosen = m_Attempts[best];
    for (uint32_t k = 0; k + 2 < chosen.length; ++k)
        m_Done[chosen.triangles[k]] = 1;
    std::vector<uint32_t> strip(chosen.strip.begin(), chosen.strip.begin() + chosen.length);
    // With an odd forward count the reversal has flipped the winding. Swapping the middle vertices
    // mends 3 or 4 vertices. Longer strips are turned end to end, which flips an odd length but
    // not an even one, hence the extra vertex: forward 5 and length 6 become 7 vertices.
    if (chosen.forward & 1)
    {
        if (chosen.length == 3 || chosen.length == 4)
            std::swap(strip[1], strip[2]);
        else
        {
            std::reverse(strip.begin(), strip.end());
            // Keep the first triangle's winding: start with the first vertex twice.
            if ((chosen.length - chosen.forward) & 1)
                strip.insert(strip.begin(), strip.front());
        }
    }
    for (uint32_t v : strip)
        m_StripVertices.Push(v);
    m_StripLengths.Push(uint32_t(strip.size()));
    // The triangles covered; a doubled first vertex adds none.
    return chosen.length - 2;
}

// Can be repeated after one Init, since it starts its strips and marks afresh. With no triangles
// it still succeeds, reporting one strip of length 0 and null vertices.
bool StripBuilder::Compute(StripBuildResult& result)
{
    result = StripBuildResult();
    if (!m_HasTable)
        return false;
    m_StripLengths.Clear();
    m_StripVertices.Clear();
    const uint32_t triangleCount = m_Adjacency.GetTriangleCount();
    m_Done.assign(triangleCount, 0);
    // Seeds: the fewest neighbours first, equal counts in triangle order.
    std::vector<uint32_t> degrees(triangleCount);
    for (uint32_t t = 0; t < triangleCount; ++t)
        for (uint32_t link : m_Adjacency.GetEntry(t).link)
            degrees[t] += link != TriangleAdjacency::kNoLink ? 1 : 0;
    IndexRadixSorter sorter;
    const uint32_t* seeds = sorter.Sort(degrees.data(), triangleCount, true).GetRanks();
    uint32_t covered = 0;
    // A seed may already lie in an earlier strip and is then skipped; the loop ends early once
    // every triangle is covered.
    for (size_t cursor = 0; cursor < triangleCount && covered < triangleCount; ++cursor)
        if (!m_Done[seeds[cursor]])
            covered += BuildBestStrip(seeds[cursor]);
    // The swap releases the memory, which clear() would keep.
    std::vector<uint8_t>().swap(m_Done);

    // Join: the previous strip's last vertex and this one's first, plus one
    // more when the running length went odd, so every strip keeps its winding.
    const uint32_t* lengths = m_StripLengths.Flatten();
    const uint32_t* vertices = m_StripVertices.Flatten();
    m_Joined.Clear();
    size_t at = 0;
    for (size_t s = 0; s < m_StripLengths.GetCount(); ++s)
    {
        const uint32_t* strip = vertices + at;
        uint32_t length = lengths[s];
        at += length;
        if (s != 0)
        {
            m_Joined.Push(m_Joined.Back());
            m_Joined.Push(strip[0]);
            // A strip has to start at an even position to keep its winding. After 4 vertices the
            // two joining ones make 6, which fits; after 5 they make 7, so one more is needed. A
            // strip that starts with a doubled vertex drops one copy instead, with the same
            // effect.
            if (m_Joined.GetCount() & 1)
            {
                if (length > 1 && strip[1] == strip[0])
                {
                    ++strip;
                    --length;
                }
                else
                    m_Joined.Push(strip[0]);
            }
        }
        for (uint32_t k = 0; k < length; ++k)
            m_Joined.Push(strip[k]);
    }
    // Kept in a member because the result points to it.
    m_JoinedLength = uint32_t(m_Joined.GetCount());
    result.stripCount = 1;
    result.stripLengths = &m_JoinedLength;
    result.stripVertices = m_Joined.Flatten();
    return true;
}
