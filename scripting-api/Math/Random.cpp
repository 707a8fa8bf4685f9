#include "scripting-api/Math/Random.h"

#include "Runtime/Math/Vector3.h"
#include "scripting-api/Math/MathCallSlot.h"

namespace VelkoEngine
{
namespace
{
typedef int32_t (*RangeIntCall)(int32_t, int32_t);
typedef float (*RangeCall)(float, float);
typedef float (*ValueCall)();
typedef Vector3f (*SphereCall)();

Detail::MathCallSlot<RangeIntCall> s_RangeInt("VelkoEngine.Random::RandomRangeInt(System.Int32,System.Int32)");
Detail::MathCallSlot<RangeCall> s_Range("VelkoEngine.Random::Range(System.Single,System.Single)");
Detail::MathCallSlot<ValueCall> s_Value("VelkoEngine.Random::get_value()");
Detail::MathCallSlot<SphereCall> s_InsideUnitSphere("VelkoEngine.Random::get_insideUnitSphere()");
} // namespace

int32_t Random::RandomRangeInt(int32_t min, int32_t max)
{
    return s_RangeInt.Get()(min, max);
}

float Random::Range(float min, float max)
{
    return s_Range.Get()(min, max);
}

float Random::value()
{
    return s_Value.Get()();
}

Vector3 Random::insideUnitSphere()
{
    return Detail::AsNative<Vector3>(s_InsideUnitSphere.Get()());
}
} // namespace VelkoEngine
