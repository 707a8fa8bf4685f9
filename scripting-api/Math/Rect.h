#pragma once

#include <cstdint>

#include "Runtime/Simulation/Scripting/ScriptingTypes.h"
#include "scripting-api/Math/Vector.h"

namespace VelkoEngine
{
// A screen or texture rectangle: smallest x and y, then width and height,
// laid out as the engine's rectangle. Width and height may be negative.
struct Rect
{
    float m_XMin = 0.0f;
    float m_YMin = 0.0f;
    float m_Width = 0.0f;
    float m_Height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float left, float top, float width, float height) : m_XMin(left), m_YMin(top), m_Width(width), m_Height(height) {}

    void Set(float left, float top, float width, float height)
    {
        m_XMin = left;
        m_YMin = top;
        m_Width = width;
        m_Height = height;
    }

    float x() const { return m_XMin; }
    void set_x(float value) { m_XMin = value; }
    float y() const { return m_YMin; }
    void set_y(float value) { m_YMin = value; }
    float width() const { return m_Width; }
    void set_width(float value) { m_Width = value; }
    float height() const { return m_Height; }
    void set_height(float value) { m_Height = value; }

    float xMin() const { return m_XMin; }
    float yMin() const { return m_YMin; }
    float xMax() const { return m_XMin + m_Width; }
    float yMax() const { return m_YMin + m_Height; }
    // Keeps the right (top) edge where it was.
    void set_xMin(float value)
    {
        float oldXMax = xMax();
        m_XMin = value;
        m_Width = oldXMax - m_XMin;
    }
    void set_yMin(float value)
    {
        float oldYMax = yMax();
        m_YMin = value;
        m_Height = oldYMax - m_YMin;
    }
    void set_xMax(float value) { m_Width = value - m_XMin; }
    void set_yMax(float value) { m_Height = value - m_YMin; }

    Vector2 center() const { return Vector2(x() + m_Width * 0.5f, y() + m_Height * 0.5f); }
    // Moves the rectangle without resizing it.
    void set_center(const Vector2& value)
    {
        m_XMin = value.x - m_Width * 0.5f;
        m_YMin = value.y - m_Height * 0.5f;
    }

    // Lower edges inside, upper edges outside, z ignored; a negative width
    // or height contains nothing.
    bool Contains(const Vector3& point) const { return point.x >= xMin() && point.x < xMax() && point.y >= yMin() && point.y < yMax(); }

    // Exact per field (NaN equals NaN); false unless a boxed Rect.
    bool Equals(ScriptingObjectPtr other) const;
    int32_t GetHashCode() const;
    // "(x:1.00, y:2.00, width:3.00, height:4.00)"
    ScriptingStringPtr ToString() const;
};

// Exact float comparison of the four fields, unlike the vectors.
inline bool operator==(const Rect& lhs, const Rect& rhs)
{
    return lhs.m_XMin == rhs.m_XMin && lhs.m_YMin == rhs.m_YMin && lhs.m_Width == rhs.m_Width && lhs.m_Height == rhs.m_Height;
}
inline bool operator!=(const Rect& lhs, const Rect& rhs)
{
    return !(lhs == rhs);
}
} // namespace VelkoEngine
