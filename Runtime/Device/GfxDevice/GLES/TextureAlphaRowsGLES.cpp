/*
 * Reduces the alpha of a texture's base level to short per-row lists, from which the columns a row
 * needs at a given cutoff are found without the texels. Build scans each row from both sides into
 * one record array, with m_Rows holding where each list starts. SpansAtLeast walks those lists and
 * keeps its last answer, which Build discards.
 */
#include "Runtime/Device/GfxDevice/GLES/TextureAlphaRowsGLES.h"

#include "Runtime/Objects/Images/TextureFormat.h"

bool TextureAlphaRowsGLES::Build(const uint8_t* texels, int64_t dataSize, int width, int height, int format)
{
    m_Rows.clear();
    m_Records.clear();
    m_SpansAlpha = -1;
    const int alphaByte = format == kTexFormatRGBA32 || format == kTexFormatBGRA32 ? 3 : format == kTexFormatARGB32 ? 0 : -1;
    if (texels == nullptr || alphaByte < 0 || width <= 0 || height <= 0 || width > 0xFFFF || dataSize < int64_t(width) * height * 4)
        return false;
    bool trims = false;
    m_Rows.reserve(size_t(height) * 2 + 1);
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* row = texels + int64_t(y) * width * 4 + alphaByte;
        for (int side = 0; side < 2; ++side)
        {
            m_Rows.push_back(uint32_t(m_Records.size()));
            int best = 0;
            for (int i = 0; i < width && best < 255; ++i)
            {
                const int x = side == 0 ? i : width - 1 - i;
                // Alphas 0, 10, 5, 200 leave (1, 10) and (3, 200) from the left and (3, 200) alone
                // from the right, so a cutoff of 50 gives the span [3, 4).
                if (row[x * 4] > best)
                {
                    best = row[x * 4];
                    m_Records.push_back(Record{uint16_t(x), uint8_t(best)});
                }
            }
            // Kept unless the row's edge texel on this side is opaque.
            const uint32_t first = m_Rows.back();
            trims = trims || first == m_Records.size() || m_Records[first].alpha != 255 ||
                    m_Records[first].x != (side == 0 ? 0 : width - 1);
        }
    }
    // Closing entry, so the last list has an end like the others.
    m_Rows.push_back(uint32_t(m_Records.size()));
    m_Width = width;
    m_Height = height;
    if (!trims)
    {
        m_Rows.clear();
        m_Records.clear();
    }
    return trims;
}

const std::vector<TextureAlphaRowsGLES::Span>& TextureAlphaRowsGLES::SpansAtLeast(int alpha)
{
    if (alpha == m_SpansAlpha)
        return m_Spans;
    m_SpansAlpha = alpha;
    // Rows never built stand whole: nothing is left out of them.
    const bool built = m_Rows.size() == size_t(m_Height) * 2 + 1;
    m_Spans.assign(size_t(m_Height), built ? Span() : Span{0, m_Width});
    for (size_t y = 0; built && y < size_t(m_Height); ++y)
    {
        Span& span = m_Spans[y];
        for (uint32_t r = m_Rows[2 * y]; r < m_Rows[2 * y + 1]; ++r)
            if (m_Records[r].alpha >= alpha)
            {
                span.begin = m_Records[r].x;
                break;
            }
        for (uint32_t r = m_Rows[2 * y + 1]; r < m_Rows[2 * y + 2]; ++r)
            if (m_Records[r].alpha >= alpha)
            {
                span.end = m_Records[r].x + 1;
                break;
            }
        // No texel reached the alpha, so neither side set its bound.
        if (span.end <= span.begin)
            span = Span();
    }
    return m_Spans;
}
