#include "scripting-api/Math/Ray.h"

#include "scripting-api/Math/MathText.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
VELKO_API(Ray, ScriptingStringPtr, ToString, () const, "ToString")
{
    const float origin[] = {m_Origin.x, m_Origin.y, m_Origin.z};
    const float direction[] = {m_Direction.x, m_Direction.y, m_Direction.z};
    return Detail::ToScriptString("Origin: " + Detail::VectorText(origin, 3) + ", Dir: " + Detail::VectorText(direction, 3));
}
} // namespace VelkoEngine
