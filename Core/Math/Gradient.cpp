/*
 * Turns a gradient's colour and alpha keys into the packed table that gets sampled. BuildPacked
 * merges the times of both key lists into one sorted list without duplicates, then evaluates
 * colour and alpha at each time through BlendGradientChannel. It ends with one reciprocal per
 * segment, which spares the sampler a division. The keys stay unchanged there; the constructor and
 * the repair step write them.
 */
#include "Core/Math/Gradient.h"

#include <algorithm>
#include <cstdint>

Gradient::Gradient()
{
    for (int i = 0; i < kMaxKeys; ++i)
    {
        m_Keys[i] = ColorRGBA32(0, 0, 0, 0);
        m_ColorTimes[i] = 0;
        m_AlphaTimes[i] = 0;
    }
    m_Keys[0] = m_Keys[1] = ColorRGBA32(255, 255, 255, 255);
    m_ColorTimes[1] = 65535;
    m_AlphaTimes[1] = 65535;
    m_NumColorKeys = 2;
    m_NumAlphaKeys = 2;
}

// Runs at the end of a reading Transfer. Colour and alpha share slots, so each branch copies just
// its own bytes: repairing the colours leaves alpha key 1 as stored.
void Gradient::RepairKeyCounts()
{
    if (m_NumColorKeys < 2)
    {
        m_NumColorKeys = 2;
        m_Keys[1].r = m_Keys[0].r;
        m_Keys[1].g = m_Keys[0].g;
        m_Keys[1].b = m_Keys[0].b;
        m_ColorTimes[0] = 0;
        m_ColorTimes[1] = 65535;
    }
    if (m_NumAlphaKeys < 2)
    {
        m_NumAlphaKeys = 2;
        m_Keys[1].a = m_Keys[0].a;
        m_AlphaTimes[0] = 0;
        m_AlphaTimes[1] = 65535;
    }
}

int BlendGradientChannel(int a, int b, uint32_t t0, uint32_t t1, uint32_t T)
{
    // Signed 64-bit, since T may lie before t0 and 65535 * 65536 does not fit in a signed 32-bit
    // integer.
    int64_t span = int64_t(t1) - int64_t(t0);
    if (span == 0)
        span = 1;
    int64_t f = ((int64_t(T) - int64_t(t0)) * 65536 / span) >> 8;
    // Only keys out of time order can push f outside 0..256.
    f = std::clamp<int64_t>(f, 0, 256);
    // With a = 0, b = 255, times 0 and 65535 and T = 32768, f is 128 and the result 255 * 128 >> 8
    // = 127; f = 256 gives exactly b.
    return a + int(((b - a) * f) >> 8);
}

namespace
{
// The table's time quantisation: through a float in [0, 1] and back.
uint32_t QuantizeTime(uint32_t time)
{
    float x = float(time) / 65535.0f;
    x = x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
    return uint32_t(x * 65535.0f + 0.5f);
}

uint32_t ClampTime(uint32_t t, uint32_t lo, uint32_t hi)
{
    return t < lo ? lo : (t > hi ? hi : t);
}
} // namespace

void Gradient::BuildPacked(PackedGradient& out) const
{
    // Capping both counts at 8 keeps the merged list within the table's 16 entries.
    const int colorCount = std::min<int>(m_NumColorKeys, kMaxKeys);
    const int alphaCount = std::min<int>(m_NumAlphaKeys, kMaxKeys);

    // Merge both key lists' times.
    uint32_t* times = out.times;
    int count = 0;
    for (int i = 0; i < colorCount; ++i)
        times[count++] = m_ColorTimes[i];
    for (int i = 0; i < alphaCount; ++i)
        times[count++] = m_AlphaTimes[i];

    // Drop duplicates: each is replaced by the last entry, which is then
    // compared in its place.
    for (int k = 0; k < count; ++k)
    {
        // Filling gaps from the end breaks the order, so sorting has to come afterwards. Times 0,
        // 65535, 0, 65535 shrink to 0, 65535.
        for (int j = k + 1; j < count;)
        {
            if (times[j] == times[k])
                times[j] = times[--count];
            else
                ++j;
        }
    }

    // Gnome sort.
    for (int i = 1; i < count;)
    {
        if (times[i - 1] <= times[i])
            ++i;
        else
        {
            std::swap(times[i - 1], times[i]);
            if (i > 1)
                --i;
        }
    }

    for (int n = 0; n < count; ++n)
    {
        const uint32_t T = QuantizeTime(times[n]);
        times[n] = T;

        int r = 255, g = 255, b = 255, a = 255;
        if (colorCount >= 2)
        {
            // Times before the first key or after the last take that end key's colour.
            const uint32_t tc = ClampTime(T, m_ColorTimes[0], m_ColorTimes[colorCount - 1]);
            for (int i = 0; i + 1 < colorCount; ++i)
            {
                if (m_ColorTimes[i + 1] >= tc)
                {
                    const ColorRGBA32& left = m_Keys[i];
                    const ColorRGBA32& right = m_Keys[i + 1];
                    const uint32_t t0 = m_ColorTimes[i], t1 = m_ColorTimes[i + 1];
                    r = BlendGradientChannel(left.r, right.r, t0, t1, tc);
                    g = BlendGradientChannel(left.g, right.g, t0, t1, tc);
                    b = BlendGradientChannel(left.b, right.b, t0, t1, tc);
                    // Kept only with fewer than two alpha keys; otherwise the alpha block below
                    // replaces it.
                    a = BlendGradientChannel(left.a, right.a, t0, t1, tc);
                    break;
                }
            }
        }
        if (alphaCount >= 2)
        {
            const uint32_t ta = ClampTime(T, m_AlphaTimes[0], m_AlphaTimes[alphaCount - 1]);
            for (int i = 0; i + 1 < alphaCount; ++i)
            {
                if (m_AlphaTimes[i + 1] >= ta)
                {
                    a = BlendGradientChannel(m_Keys[i].a, m_Keys[i + 1].a, m_AlphaTimes[i], m_AlphaTimes[i + 1], ta);
                    break;
                }
            }
        }
        out.colors[n] = uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
    }

    for (int i = 1; i < count; ++i)
    {
        // The + 1 lets a segment's end reach f = 256: for span 65535 the reciprocal is 257, and
        // 257 * 65535 >> 16 = 256, where 256 would give 255.
        uint32_t span = times[i] - times[i - 1];
        out.recips[i] = 16777216u / (span == 0 ? 1u : span) + 1u;
    }
    out.count = uint32_t(count);
}
