#include "scripting-api/Math/Random.h"

#include "Core/Math/Random.h"
#include "Core/Math/Vector3.h"
#include "scripting-api/Math/MathCallSlot.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
VELKO_API(Random, int32_t, RandomRangeInt, (int32_t min, int32_t max), "RandomRangeInt")
{
    return ::RandomRangeInt(GetScriptingRandomState(), min, max);
}

VELKO_API_ROW(Random, "Range", (static_cast<float (*)(float, float)>(&Random::Range)))
float Random::Range(float min, float max)
{
    return RandomRange(GetScriptingRandomState(), min, max);
}

VELKO_API_GET(Random, float, value)
{
    return RandomValue(GetScriptingRandomState());
}

VELKO_API_STATIC_AS(Random, Vector3, insideUnitSphere, (), "get_insideUnitSphere", "get_insideUnitSphere", Vector3f (*)())
{
    return Detail::AsNative<Vector3>(RandomInsideUnitSphere(GetScriptingRandomState()));
}
} // namespace VelkoEngine
