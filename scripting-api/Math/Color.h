#pragma once

#include <cstdint>

#include "Runtime/Simulation/Scripting/ScriptingTypes.h"
#include "scripting-api/Math/MathCommon.h"
#include "scripting-api/Math/Vector.h"

namespace VelkoEngine
{
struct Color32;

// A colour of four floats, nominally 0 to 1 and never clamped; laid out as
// Vector4 and as the engine's float colour.
struct Color
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float inR, float inG, float inB, float inA) : r(inR), g(inG), b(inB), a(inA) {}
    constexpr Color(float inR, float inG, float inB) : r(inR), g(inG), b(inB), a(1.0f) {}
    // Implicit, as in scripts: r, g, b, a from x, y, z, w.
    constexpr Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    constexpr operator Vector4() const { return Vector4(r, g, b, a); }

    static Color white() { return Color(1.0f, 1.0f, 1.0f, 1.0f); }
    static Color red() { return Color(1.0f, 0.0f, 0.0f, 1.0f); }
    static Color green() { return Color(0.0f, 1.0f, 0.0f, 1.0f); }
    static Color blue() { return Color(0.0f, 0.0f, 1.0f, 1.0f); }
    static Color black() { return Color(0.0f, 0.0f, 0.0f, 1.0f); }
    // 235/255 and 4/255 in single precision.
    static Color yellow() { return Color(1.0f, 0.921568632f, 0.0156862754f, 1.0f); }
    static Color cyan() { return Color(0.0f, 1.0f, 1.0f, 1.0f); }
    static Color magenta() { return Color(1.0f, 0.0f, 1.0f, 1.0f); }
    static Color grey() { return Color(0.5f, 0.5f, 0.5f, 1.0f); }
    static Color clear() { return Color(0.0f, 0.0f, 0.0f, 0.0f); }

    // t clamped to [0, 1] first (NaN passes).
    static Color Lerp(const Color& a, const Color& b, float t)
    {
        t = Detail::Clamp01(t);
        return Color((b.r - a.r) * t + a.r, (b.g - a.g) * t + a.g, (b.b - a.b) * t + a.b, (b.a - a.a) * t + a.a);
    }

    // Exact per channel (NaN equals NaN); false unless a boxed Color.
    bool Equals(ScriptingObjectPtr other) const;
    // The Vector4 hash of (r, g, b, a).
    int32_t GetHashCode() const;
    // "RGBA(r, g, b, a)" with three decimals.
    ScriptingStringPtr ToString() const;
};

inline Color operator-(const Color& a, const Color& b)
{
    return Color(a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a);
}
inline Color operator*(const Color& a, const Color& b)
{
    return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}
// Scales all four channels, alpha too.
inline Color operator*(const Color& a, float d)
{
    return Color(a.r * d, a.g * d, a.b * d, a.a * d);
}
inline Color operator*(float d, const Color& a)
{
    return Color(a.r * d, a.g * d, a.b * d, a.a * d);
}
// The vector tolerance on (r, g, b, a).
inline bool operator==(const Color& lhs, const Color& rhs)
{
    return Vector4(lhs) == Vector4(rhs);
}
inline bool operator!=(const Color& lhs, const Color& rhs)
{
    return !(lhs == rhs);
}

// A colour of four bytes.
struct Color32
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA) : r(inR), g(inG), b(inB), a(inA) {}
    // Implicit, as in scripts: per channel 0 below 0, 255 above 1, else
    // c * 255 truncated (0.999 gives 254); NaN gives 0.
    Color32(const Color& c) : r(FromFloat(c.r)), g(FromFloat(c.g)), b(FromFloat(c.b)), a(FromFloat(c.a)) {}
    // Each byte / 255.
    operator Color() const { return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }

    // "RGBA(r, g, b, a)" with the bytes in decimal.
    ScriptingStringPtr ToString() const;

private:
    static uint8_t FromFloat(float c)
    {
        if (c < 0.0f)
            return 0;
        if (c > 1.0f)
            return 255;
        if (c != c)
            return 0;
        return static_cast<uint8_t>(c * 255.0f);
    }
};
} // namespace VelkoEngine
