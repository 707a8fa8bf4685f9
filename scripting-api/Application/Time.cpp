#include "scripting-api/Application/Time.h"

#include "scripting-api/Math/MathCallSlot.h"

namespace VelkoEngine
{
namespace
{
typedef float (*FloatGetter)();
typedef void (*FloatSetter)(float);
typedef int32_t (*IntGetter)();

using Detail::MathCallSlot;

constinit MathCallSlot<FloatGetter> s_Time("VelkoEngine.Time::get_time()");
constinit MathCallSlot<FloatGetter> s_TimeSinceLevelLoad("VelkoEngine.Time::get_timeSinceLevelLoad()");
constinit MathCallSlot<FloatGetter> s_DeltaTime("VelkoEngine.Time::get_deltaTime()");
constinit MathCallSlot<FloatGetter> s_UnscaledDeltaTime("VelkoEngine.Time::get_unscaledDeltaTime()");
constinit MathCallSlot<FloatGetter> s_MaximumDeltaTime("VelkoEngine.Time::get_maximumDeltaTime()");
constinit MathCallSlot<FloatGetter> s_SmoothDeltaTime("VelkoEngine.Time::get_smoothDeltaTime()");
constinit MathCallSlot<FloatGetter> s_GetTimeScale("VelkoEngine.Time::get_timeScale()");
constinit MathCallSlot<FloatSetter> s_SetTimeScale("VelkoEngine.Time::set_timeScale(System.Single)");
constinit MathCallSlot<IntGetter> s_FrameCount("VelkoEngine.Time::get_frameCount()");
constinit MathCallSlot<FloatGetter> s_RealtimeSinceStartup("VelkoEngine.Time::get_realtimeSinceStartup()");
} // namespace

float Time::time()
{
    return s_Time.Get()();
}

float Time::timeSinceLevelLoad()
{
    return s_TimeSinceLevelLoad.Get()();
}

float Time::deltaTime()
{
    return s_DeltaTime.Get()();
}

float Time::unscaledDeltaTime()
{
    return s_UnscaledDeltaTime.Get()();
}

float Time::maximumDeltaTime()
{
    return s_MaximumDeltaTime.Get()();
}

float Time::smoothDeltaTime()
{
    return s_SmoothDeltaTime.Get()();
}

float Time::timeScale()
{
    return s_GetTimeScale.Get()();
}

void Time::set_timeScale(float value)
{
    s_SetTimeScale.Get()(value);
}

int32_t Time::frameCount()
{
    return s_FrameCount.Get()();
}

float Time::realtimeSinceStartup()
{
    return s_RealtimeSinceStartup.Get()();
}
} // namespace VelkoEngine
