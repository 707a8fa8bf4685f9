#pragma once

#include <cstdint>

#include "Core/Serialize/SerializeTraits.h"
#include "Core/Math/Color.h"
#include "Core/Math/Rect.h"
#include "Core/Math/Vector4.h"

// Stored forms of the value types the camera, light and render-settings
// records hold: "ColorRGBA" of four floats, "Rectf", "Vector4f", and the
// layer mask "BitField".

template <> struct SerializeTraits<ColorRGBAf> : SerializeTraitsBase<ColorRGBAf>
{
    static constexpr bool MightContainPPtr() { return false; }
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> static void Transfer(ColorRGBAf& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.r, "r");
        transfer.Transfer(data.g, "g");
        transfer.Transfer(data.b, "b");
        transfer.Transfer(data.a, "a");
    }
};

template <> struct SerializeTraits<Rectf> : SerializeTraitsBase<Rectf>
{
    static constexpr bool MightContainPPtr() { return false; }
    static const char* GetTypeString() { return "Rectf"; }
    template <class TransferFunction> static void Transfer(Rectf& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.width, "width");
        transfer.Transfer(data.height, "height");
    }
};

template <> struct SerializeTraits<Vector4f> : SerializeTraitsBase<Vector4f>
{
    static constexpr bool MightContainPPtr() { return false; }
    static const char* GetTypeString() { return "Vector4f"; }
    template <class TransferFunction> static void Transfer(Vector4f& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
        transfer.Transfer(data.w, "w");
    }
};

// A 32-bit layer mask. Data of version 1 kept the old layer numbering: a set
// bit 5 there stands for the whole upper half as well.
struct BitField
{
    uint32_t m_Bits = 0xFFFFFFFFu;

    BitField() = default;
    explicit BitField(uint32_t bits) : m_Bits(bits) {}

    static const char* GetTypeString() { return "BitField"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Bits, "m_Bits", TransferMetaFlags(0x400001));
        if constexpr (TransferFunction::IsReading())
        {
            if (transfer.IsOldVersion(1) && (m_Bits & (1u << 5)) != 0)
                m_Bits |= 0xFFFF0000u;
        }
    }
};
