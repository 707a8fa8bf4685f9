/*
 * Supplies the four-float vector and the three-vector transform that the animation constants are
 * built from, both with defaults and a Transfer that visits fields in declaration order.
 */
#pragma once

// The evaluation core's blob math types; the offset pointers and blob
// transfers they sit in are the core's.
#include "Runtime/Simulation/Animation/kinemo/Allocator.h"
#include "Core/Serialize/Blob.h"

namespace kinemo
{
struct alignas(16) float4
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
    float4() = default;
    constexpr float4(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
    // Counts on from x, so the declaration order sets the meaning: 2 gives z. The index must stay
    // within 0 to 3.
    float& operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }

    static const char* GetTypeString() { return "float4"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(x);
        TRANSFER(y);
        TRANSFER(z);
        TRANSFER(w);
    }
};

// Takes its 16-byte alignment from float4.
struct xform
{
    float4 t{0.0f, 0.0f, 0.0f, 0.0f};
    float4 q{0.0f, 0.0f, 0.0f, 1.0f};
    float4 s{1.0f, 1.0f, 1.0f, 1.0f};

    static const char* GetTypeString() { return "xform"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(t);
        TRANSFER(q);
        TRANSFER(s);
    }
};

} // namespace kinemo
