#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Math/Color.h"

// The pixel at (x, y) of an RGBA8 read-back `width` pixels wide.
inline ColorRGBA32 PixelColorAt(const std::vector<uint8_t>& pixels, int width, int x, int y)
{
    const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return ColorRGBA32(p[0], p[1], p[2], p[3]);
}

// Colours within `tolerance` per channel (alpha aside), llvmpipe's rounding.
inline testing::AssertionResult Near(ColorRGBA32 a, ColorRGBA32 b, int tolerance = 3)
{
    if (std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "pixel (" << int(a.r) << ", " << int(a.g) << ", " << int(a.b) << ") wanted (" << int(b.r) << ", "
                                       << int(b.g) << ", " << int(b.b) << ")";
}
