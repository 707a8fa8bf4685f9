#pragma once

#include <cstdint>

#include "Core/Serialize/TransferFlags.h"

// Colour of four floats.
struct ColorRGBAf
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr ColorRGBAf() = default;
    constexpr ColorRGBAf(float inR, float inG, float inB, float inA = 1.0f) : r(inR), g(inG), b(inB), a(inA) {}

    float* GetPtr() { return &r; }
    const float* GetPtr() const { return &r; }
    float& operator[](int i) { return (&r)[i]; }
    const float& operator[](int i) const { return (&r)[i]; }

    bool operator==(const ColorRGBAf& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const ColorRGBAf& c) const { return !(*this == c); }
};

// Colour of four bytes. As one 32-bit value red is the low byte.
struct ColorRGBA32
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr ColorRGBA32() = default;
    constexpr ColorRGBA32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA) : r(inR), g(inG), b(inB), a(inA) {}
    explicit constexpr ColorRGBA32(uint32_t rgba)
        : r(static_cast<uint8_t>(rgba)), g(static_cast<uint8_t>(rgba >> 8)), b(static_cast<uint8_t>(rgba >> 16)),
          a(static_cast<uint8_t>(rgba >> 24))
    {
    }

    constexpr uint32_t GetUInt32() const
    {
        return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(a) << 24;
    }

    // Each component clamped to [0, 1] (NaN to 0), scaled to 255 and rounded.
    static constexpr ColorRGBA32 FromColorRGBAf(const ColorRGBAf& c)
    {
        return ColorRGBA32(UnitToByte(c.r), UnitToByte(c.g), UnitToByte(c.b), UnitToByte(c.a));
    }
    static constexpr uint8_t UnitToByte(float v)
    {
        if (!(v > 0.0f))
            return 0;
        if (v >= 1.0f)
            return 255;
        return static_cast<uint8_t>(v * 255.0f + 0.5f);
    }

    uint8_t& operator[](int i) { return (&r)[i]; }
    const uint8_t& operator[](int i) const { return (&r)[i]; }

    // Stored as one 32-bit value, so byte-swapped reads swap it whole.
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.AddMetaFlag(kCompoundValueMetaFlag);
        if constexpr (TransferFunction::IsGeneratingTypeTree())
        {
            // Only the field's address is recorded: the bytes need not be
            // aligned as a 32-bit value, so none is bound there.
            transfer.template TransferBasicAt<uint32_t>(this, "rgba");
        }
        else
        {
            uint32_t rgba = GetUInt32();
            transfer.Transfer(rgba, "rgba");
            if constexpr (TransferFunction::IsReading())
                *this = ColorRGBA32(rgba);
        }
    }

    bool operator==(const ColorRGBA32& c) const { return GetUInt32() == c.GetUInt32(); }
    bool operator!=(const ColorRGBA32& c) const { return !(*this == c); }
};
static_assert(sizeof(ColorRGBA32) == 4, "ColorRGBA32 is stored as one 32-bit value");
