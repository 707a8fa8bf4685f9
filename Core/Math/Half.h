#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

// Float to IEEE 754 half (binary16) by table, truncating without rounding.
// Each table is filled on its first use; filling is safe from any thread.
struct HalfConversionTable
{
    uint16_t base[256];
    uint8_t shift[256];
    std::atomic<bool> built{false};

    void Build();
};

inline uint16_t FloatToHalf(HalfConversionTable& table, float f)
{
    if (!table.built.load(std::memory_order_acquire))
        table.Build();
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    uint32_t exponent = (bits >> 23) & 0xFF;
    return static_cast<uint16_t>(table.base[exponent] | ((bits >> 16) & 0x8000) | ((bits & 0x007FFFFF) >> table.shift[exponent]));
}
