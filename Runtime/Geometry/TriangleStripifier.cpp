/*
 * Turns a triangle list into strips by walking across shared edges. Init must come first: it
 * stores the usable triangles and a sorted table of their directed edges, in which Stripify then
 * finds each next triangle by binary search. Growing a strip marks triangles with a stamp, and the
 * choice of stamp decides which triangles count as taken.
 */
#include "Runtime/Geometry/TriangleStripifier.h"

#include <algorithm>

bool TriangleStripifier::Init(const uint32_t* indices, uint32_t triangleCount, int /*options*/)
{
    m_Triangles.clear();
    m_Edges.clear();
    m_Lengths.clear();
    m_Indices.clear();
    if (indices == nullptr)
        return false;
    for (uint32_t t = 0; t < triangleCount; ++t)
    {
        const uint32_t* v = indices + size_t(t) * 3;
        if (v[0] == v[1] || v[0] == v[2] || v[1] == v[2])
            continue;
        m_Triangles.insert(m_Triangles.end(), v, v + 3);
    }
    const uint32_t count = uint32_t(m_Triangles.size() / 3);
    if (count == 0)
        return false;
    m_Edges.reserve(size_t(count) * 3);
    for (uint32_t t = 0; t < count; ++t)
        for (int corner = 0; corner < 3; ++corner)
            m_Edges.push_back(Edge{m_Triangles[t * 3 + corner], m_Triangles[t * 3 + (corner + 1) % 3], t});
    // Sorting makes the equal_range lookup possible; being stable, it keeps triangles that share a
    // directed edge in input order, so results are repeatable.
    std::stable_sort(m_Edges.begin(), m_Edges.end());
    m_Used.assign(count, 0);
    return true;
}

// A triangle is free for the strip being grown while its stamp differs.
bool TriangleStripifier::TakeNeighbour(uint32_t from, uint32_t to, uint32_t stamp, uint32_t& third)
{
    // The triangle number in the key is a filler, as the comparison looks only at from and to.
    const Edge key{from, to, 0};
    auto range = std::equal_range(m_Edges.begin(), m_Edges.end(), key);
    for (auto it = range.first; it != range.second; ++it)
    {
        if (m_Used[it->triangle] == stamp)
            continue;
        const uint32_t* v = &m_Triangles[it->triangle * 3];
        third = v[0] != from && v[0] != to ? v[0] : (v[1] != from && v[1] != to ? v[1] : v[2]);
        m_Used[it->triangle] = stamp;
        return true;
    }
    return false;
}

uint32_t TriangleStripifier::GrowStrip(uint32_t triangle, int corner, uint32_t stamp)
{
    const uint32_t* v = &m_Triangles[triangle * 3];
    m_Used[triangle] = stamp;
    // Parity is counted from this strip's own start, since m_Indices may already hold earlier
    // strips.
    const size_t start = m_Indices.size();
    for (int i = 0; i < 3; ++i)
        m_Indices.push_back(v[(corner + i) % 3]);
    uint32_t covered = 1;
    for (;;)
    {
        // The next triangle sits at strip position n - 2; odd positions are
        // read with their first two indices swapped.
        const size_t n = m_Indices.size();
        // For triangles (0,1,2) and (2,1,3) the strip 0 1 2 has n = 3, so the next position is odd
        // and the edge 2 to 1 is looked up. It belongs to the second triangle, whose third vertex
        // extends the strip to 0 1 2 3.
        const bool odd = ((n - 2 - start) & 1) != 0;
        const uint32_t p = m_Indices[n - 2];
        const uint32_t q = m_Indices[n - 1];
        uint32_t third;
        if (!(odd ? TakeNeighbour(q, p, stamp, third) : TakeNeighbour(p, q, stamp, third)))
            break;
        m_Indices.push_back(third);
        ++covered;
    }
    return covered;
}

bool TriangleStripifier::Stripify(Result& result)
{
    const uint32_t count = uint32_t(m_Used.size());
    if (count == 0)
        return false;
    m_Lengths.clear();
    m_Indices.clear();
    m_Used.assign(count, 0);

    // One strip that covers everything, from any start.
    uint32_t stamp = 0;
    for (uint32_t t = 0; t < count; ++t)
    {
        for (int corner = 0; corner < 3; ++corner)
        {
            m_Indices.clear();
            // A fresh stamp frees every triangle for the next try without clearing m_Used. In the
            // worst case all three corners of each triangle are tried.
            if (GrowStrip(t, corner, ++stamp) == count)
            {
                m_Lengths.push_back(uint32_t(m_Indices.size()));
                result = Result{1, m_Lengths.data(), m_Indices.data()};
                return true;
            }
        }
    }

    // Otherwise greedy strips until every triangle is covered.
    m_Indices.clear();
    // The tries left their stamps behind, which the loop below would read as covered. From here
    // all strips share stamp 1, so none takes a triangle that an earlier one holds.
    m_Used.assign(count, 0);
    for (uint32_t t = 0; t < count; ++t)
    {
        if (m_Used[t] != 0)
            continue;
        const size_t before = m_Indices.size();
        GrowStrip(t, 0, 1);
        m_Lengths.push_back(uint32_t(m_Indices.size() - before));
    }
    // Points into member arrays, which another Init or Stripify call refills.
    result = Result{uint32_t(m_Lengths.size()), m_Lengths.data(), m_Indices.data()};
    return true;
}
