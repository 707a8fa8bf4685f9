#include "scripting-api/Application/Time.h"

#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
namespace
{
// Scripts may run before the global managers are loaded (start-up methods);
// they read zeros then rather than a missing manager.
template <class Read> auto ReadTime(Read read) -> decltype(read(*GetTimeManagerPtr()))
{
    TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
        return {};
    return read(*time);
}
} // namespace

VELKO_API_GET(Time, float, time)
{
    return ReadTime([](TimeManager& t) { return t.GetTime(); });
}

VELKO_API_GET(Time, float, timeSinceLevelLoad)
{
    return ReadTime([](TimeManager& t) { return t.GetTimeSinceLevelLoad(); });
}

VELKO_API_GET(Time, float, deltaTime)
{
    return ReadTime([](TimeManager& t) { return t.GetDeltaTime(); });
}

VELKO_API_GET(Time, float, unscaledDeltaTime)
{
    return ReadTime([](TimeManager& t) { return t.GetUnscaledDeltaTime(); });
}

VELKO_API_GET(Time, float, maximumDeltaTime)
{
    return ReadTime([](TimeManager& t) { return t.GetMaximumDeltaTime(); });
}

VELKO_API_GET(Time, float, smoothDeltaTime)
{
    return ReadTime([](TimeManager& t) { return t.GetSmoothDeltaTime(); });
}

VELKO_API_GET(Time, float, timeScale)
{
    return ReadTime([](TimeManager& t) { return t.GetTimeScale(); });
}

VELKO_API_SET(Time, float, timeScale)
{
    if (TimeManager* time = GetTimeManagerPtr())
        time->SetTimeScale(value);
}

VELKO_API_GET(Time, int32_t, frameCount)
{
    return ReadTime([](TimeManager& t) { return t.GetFrameCount(); });
}

VELKO_API_GET(Time, float, realtimeSinceStartup)
{
    return ReadTime([](TimeManager& t) { return static_cast<float>(t.GetRealtimeSinceStartup()); });
}

namespace
{
struct TimeTag : Trellis::ScriptObject
{
};
const Trellis::ClassRegistrationOf<TimeTag> s_Time(kEngineImageName, "VelkoEngine", "Time",
                                                   [](auto& c)
                                                   {
                                                       c.Sealed();
                                                       AddScriptApiMethods<Time>(c);
                                                   });
} // namespace

InternalCallTable GetTimeInternalCalls()
{
    return ScriptApiInternalCalls<Time>("VelkoEngine.Time");
}
} // namespace VelkoEngine
