/*
 * Exposes the time manager's clocks to scripts as a static Time class. The getters go through one
 * helper that fetches the manager and answers zero when there is none; the scale setter makes the
 * same check itself. A registration object names the class to the runtime, and the rows at the end
 * supply its methods, which also fill the internal-call table.
 */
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
    // The empty braces give the zero of whatever type the reader returns: 0.0f for the clocks, 0
    // for frameCount. The decltype in the signature only names that type and reads no manager.
    if (time == nullptr)
        return {};
    return read(*time);
}
} // namespace

float Time::time()
{
    return ReadTime([](TimeManager& t) { return t.GetTime(); });
}

float Time::timeSinceLevelLoad()
{
    return ReadTime([](TimeManager& t) { return t.GetTimeSinceLevelLoad(); });
}

float Time::deltaTime()
{
    return ReadTime([](TimeManager& t) { return t.GetDeltaTime(); });
}

float Time::unscaledDeltaTime()
{
    return ReadTime([](TimeManager& t) { return t.GetUnscaledDeltaTime(); });
}

float Time::maximumDeltaTime()
{
    return ReadTime([](TimeManager& t) { return t.GetMaximumDeltaTime(); });
}

float Time::smoothDeltaTime()
{
    return ReadTime([](TimeManager& t) { return t.GetSmoothDeltaTime(); });
}

float Time::timeScale()
{
    return ReadTime([](TimeManager& t) { return t.GetTimeScale(); });
}

// Cannot use ReadTime: the lambda would return void, and return {} does not compile there.
void Time::set_timeScale(float value)
{
    if (TimeManager* time = GetTimeManagerPtr())
        time->SetTimeScale(value);
}

int32_t Time::frameCount()
{
    return ReadTime([](TimeManager& t) { return t.GetFrameCount(); });
}

// The narrowing cast costs precision as the run grows: past 131072 seconds, about 36 hours,
// neighbouring floats are 1/64 second apart.
float Time::realtimeSinceStartup()
{
    return ReadTime([](TimeManager& t) { return static_cast<float>(t.GetRealtimeSinceStartup()); });
}

namespace
{
struct TimeTag : Trellis::ScriptObject
{
};
// Time itself is no script object, so the tag takes its place here while the methods are taken
// from Time's rows.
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

static const ScriptApiRows<Time> s_TimeRows{
    ScriptApiRow::Method<&Time::time>("get_time"),
    ScriptApiRow::Method<&Time::timeSinceLevelLoad>("get_timeSinceLevelLoad"),
    ScriptApiRow::Method<&Time::deltaTime>("get_deltaTime"),
    ScriptApiRow::Method<&Time::unscaledDeltaTime>("get_unscaledDeltaTime"),
    ScriptApiRow::Method<&Time::maximumDeltaTime>("get_maximumDeltaTime"),
    ScriptApiRow::Method<&Time::smoothDeltaTime>("get_smoothDeltaTime"),
    ScriptApiRow::Method<&Time::timeScale>("get_timeScale"),
    ScriptApiRow::Method<&Time::set_timeScale>("set_timeScale"),
    ScriptApiRow::Method<&Time::frameCount>("get_frameCount"),
    ScriptApiRow::Method<&Time::realtimeSinceStartup>("get_realtimeSinceStartup"),
};

} // namespace VelkoEngine
