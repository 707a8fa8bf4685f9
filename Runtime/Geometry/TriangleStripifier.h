#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

// Covers a triangle list with strips that keep every triangle's winding.
// A small greedy stand-in with the interface the shaders area provides:
// it looks for a single strip from every start and otherwise covers the
// list with several strips. Triangles with two equal indices are skipped.
class TriangleStripifier
{
public:
    struct Result
    {
        uint32_t stripCount = 0;
        const uint32_t* stripLengths = nullptr;
        const uint32_t* indices = nullptr; // the strips one after the other
    };

    // options is reserved; callers pass 0. False when there is nothing to strip.
    bool Init(const uint32_t* indices, uint32_t triangleCount, int options);
    // The result's arrays belong to the stripifier and live until it is destroyed.
    bool Stripify(Result& result);

private:
    struct Edge
    {
        uint32_t from, to, triangle;
        bool operator<(const Edge& other) const { return from != other.from ? from < other.from : to < other.to; }
    };

    // Grows a strip from one corner of a triangle, appending to m_Indices;
    // returns the number of triangles it covered.
    uint32_t GrowStrip(uint32_t triangle, int corner, uint32_t stamp);
    bool TakeNeighbour(uint32_t from, uint32_t to, uint32_t stamp, uint32_t& third);

    dynamic_array<uint32_t> m_Triangles;
    dynamic_array<Edge> m_Edges;    // every directed edge, sorted
    dynamic_array<uint32_t> m_Used; // stamp of the strip that holds a triangle
    dynamic_array<uint32_t> m_Lengths;
    dynamic_array<uint32_t> m_Indices;
};
