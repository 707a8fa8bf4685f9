#include "scripting-api/Math/Random.h"

#include "Runtime/Math/Random.h"
#include "Runtime/Math/Vector3.h"
#include "scripting-api/Math/MathCallSlot.h"

namespace VelkoEngine
{
int32_t Random::RandomRangeInt(int32_t min, int32_t max)
{
    return ScriptRandomRangeInt(min, max);
}

float Random::Range(float min, float max)
{
    return ScriptRandomRange(min, max);
}

float Random::value()
{
    return ScriptRandomValue();
}

Vector3 Random::insideUnitSphere()
{
    return Detail::AsNative<Vector3>(ScriptRandomInsideUnitSphere());
}
} // namespace VelkoEngine
