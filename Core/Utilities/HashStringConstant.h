#pragma once

#include <cstdint>

// HashString as a constant expression, so a name written in code can carry
// its hash from compilation on (HashString.h says why it must not change).
constexpr uint32_t HashStringConstant(const char* text)
{
    uint32_t h = 2166136261u;
    for (const char* p = text; *p != '\0'; ++p)
    {
        // Signed widening: a byte above 127 mixes in as 0xFFFFFFxx.
        const int32_t c = static_cast<signed char>(*p);
        h = (h ^ static_cast<uint32_t>(c)) * 16777619u;
    }
    h += h << 13;
    h ^= h >> 7;
    h += h << 3;
    h ^= h >> 17;
    h += h << 5;
    return h;
}
