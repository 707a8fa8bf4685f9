#pragma once

#include <cstdint>
#include <vector>

// Where each row of a texture's base level holds texels at or above an
// alpha, for any alpha: per row, the texels from the left (and from the
// right) whose alpha is above that of every texel before them. The first
// such texel at or above an alpha, from either side, bounds that row's span.
class TextureAlphaRowsGLES
{
public:
    struct Span
    {
        int begin = 0, end = 0; // texels [begin, end); empty where begin == end
    };
    // From the base level of 8-bit texels with alpha (RGBA32, ARGB32,
    // BGRA32); false for other formats, too little data, or where every row
    // begins and ends opaque, which no alpha leaves a row short of.
    bool Build(const uint8_t* texels, int64_t dataSize, int width, int height, int format);
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    // Per row, from its first to its last texel whose alpha is at least
    // `alpha` (1 to 255). Kept until another alpha is asked.
    const std::vector<Span>& SpansAtLeast(int alpha);

private:
    struct Record
    {
        uint16_t x;
        uint8_t alpha;
    };
    int m_Width = 0, m_Height = 0;
    // Row y's records from the left are [m_Rows[2y], m_Rows[2y+1]), from
    // the right [m_Rows[2y+1], m_Rows[2y+2]).
    std::vector<uint32_t> m_Rows;
    std::vector<Record> m_Records;
    int m_SpansAlpha = -1;
    std::vector<Span> m_Spans;
};
