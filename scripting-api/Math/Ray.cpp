/*
 * Builds the script text of a ray from its two vectors and registers that method.
 */
#include "scripting-api/Math/Ray.h"

#include "scripting-api/Math/MathText.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
ScriptingStringPtr Ray::ToString() const
{
    const float origin[] = {m_Origin.x, m_Origin.y, m_Origin.z};
    const float direction[] = {m_Direction.x, m_Direction.y, m_Direction.z};
    // The direction is printed with its stored length, so (0, 0, 2) reads "Dir: (0.0, 0.0, 2.0)".
    return Detail::ToScriptString("Origin: " + Detail::VectorText(origin, 3) + ", Dir: " + Detail::VectorText(direction, 3));
}

static const ScriptApiRows<Ray> s_RayRows{
    ScriptApiRow::Method<&Ray::ToString>("ToString"),
};

} // namespace VelkoEngine
