/*
 * Draws script random numbers from the single state returned by GetScriptingRandomState, so a draw
 * through one function shifts what the others return next.
 */
#include "scripting-api/Math/Random.h"

#include "Core/Math/Random.h"
#include "Core/Math/Vector3.h"
#include "scripting-api/Math/MathCallSlot.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
int32_t Random::RandomRangeInt(int32_t min, int32_t max)
{
    // The leading :: is needed: without it the name finds this member, which takes two arguments,
    // instead of the engine function.
    return ::RandomRangeInt(GetScriptingRandomState(), min, max);
}

float Random::Range(float min, float max)
{
    return RandomRange(GetScriptingRandomState(), min, max);
}

float Random::value()
{
    return RandomValue(GetScriptingRandomState());
}

Vector3 Random::insideUnitSphere()
{
    return Detail::AsNative<Vector3>(RandomInsideUnitSphere(GetScriptingRandomState()));
}

// The cast selects the float Range; the integer overload is an inline forwarder to RandomRangeInt,
// which has its own row.
static const ScriptApiRows<Random> s_RandomRows{
    ScriptApiRow::Method<&Random::RandomRangeInt>("RandomRangeInt"),
    ScriptApiRow::Method<static_cast<float (*)(float, float)>(&Random::Range)>("Range"),
    ScriptApiRow::Method<&Random::value>("get_value"),
    ScriptApiRow::StaticCallAs<&Random::insideUnitSphere, Vector3f (*)()>("get_insideUnitSphere"),
    ScriptApiRow::MethodOnly<&Random::insideUnitSphere>("get_insideUnitSphere"),
};

} // namespace VelkoEngine
