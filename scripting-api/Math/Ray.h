#pragma once

#include "Runtime/Simulation/Scripting/ScriptingTypes.h"
#include "scripting-api/Math/Vector.h"

namespace VelkoEngine
{
// A half-line from an origin along a direction, as the engine makes them
// (camera rays, physics queries). The direction is kept as given.
struct Ray
{
    Vector3 m_Origin;
    Vector3 m_Direction;

    constexpr Ray() = default;
    constexpr Ray(const Vector3& origin, const Vector3& direction) : m_Origin(origin), m_Direction(direction) {}

    Vector3 origin() const { return m_Origin; }
    Vector3 direction() const { return m_Direction; }
    Vector3 GetPoint(float distance) const { return m_Origin + m_Direction * distance; }

    // "Origin: (x, y, z), Dir: (x, y, z)"
    ScriptingStringPtr ToString() const;
};
} // namespace VelkoEngine
