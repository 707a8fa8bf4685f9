/*
 * Fills the per-exponent base and shift tables with which FloatToHalf converts a float without
 * branching on its range.
 */
#include "Core/Math/Half.h"

#include <mutex>

void HalfConversionTable::Build()
{
    static std::mutex buildMutex;
    std::lock_guard<std::mutex> lock(buildMutex);
    // Another thread may have filled the tables while this one waited for the lock.
    if (built.load(std::memory_order_relaxed))
        return;

    for (int biased = 0; biased < 256; ++biased)
    {
        int e = biased - 127;
        if (e < -24)
        {
            // Too small even for a denormal half.
            base[biased] = 0;
            shift[biased] = 24;
        }
        else if (e < -14)
        {
            // Denormal half.
            base[biased] = static_cast<uint16_t>(1024 >> (-e - 14));
            // For e = -15 the base is 512 and the shift 14: the implicit leading 1 moves into the
            // mantissa.
            shift[biased] = static_cast<uint8_t>(-e - 1);
        }
        else if (e <= 15)
        {
            base[biased] = static_cast<uint16_t>((e + 15) << 10);
            shift[biased] = 13;
        }
        else
        {
            // Infinity; NaN (e = 128) keeps its mantissa bits.
            base[biased] = 31744;
            shift[biased] = e < 128 ? 24 : 13;
        }
    }
    // Set last: the release pairs with FloatToHalf's acquire, so a reader that sees true also sees
    // filled tables.
    built.store(true, std::memory_order_release);
}
