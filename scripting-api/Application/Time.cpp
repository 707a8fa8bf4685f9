#include "scripting-api/Application/Time.h"

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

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

void Time::set_timeScale(float value)
{
    if (TimeManager* time = GetTimeManagerPtr())
        time->SetTimeScale(value);
}

int32_t Time::frameCount()
{
    return ReadTime([](TimeManager& t) { return t.GetFrameCount(); });
}

float Time::realtimeSinceStartup()
{
    return ReadTime([](TimeManager& t) { return static_cast<float>(t.GetRealtimeSinceStartup()); });
}

namespace
{
// The script class's methods are its internal calls.
const InternalCallEntry kTimeCalls[] = {
    InternalCall<&Time::time>("get_time"),
    InternalCall<&Time::timeSinceLevelLoad>("get_timeSinceLevelLoad"),
    InternalCall<&Time::deltaTime>("get_deltaTime"),
    InternalCall<&Time::unscaledDeltaTime>("get_unscaledDeltaTime"),
    InternalCall<&Time::maximumDeltaTime>("get_maximumDeltaTime"),
    InternalCall<&Time::smoothDeltaTime>("get_smoothDeltaTime"),
    InternalCall<&Time::timeScale>("get_timeScale"),
    InternalCall<&Time::set_timeScale>("set_timeScale"),
    InternalCall<&Time::frameCount>("get_frameCount"),
    InternalCall<&Time::realtimeSinceStartup>("get_realtimeSinceStartup"),
};

struct TimeTag : Trellis::ScriptObject
{
};
const Trellis::ClassRegistrationOf<TimeTag> s_Time(kEngineImageName, "VelkoEngine", "Time",
                                                   [](auto& c)
                                                   {
                                                       c.Sealed();
                                                       AddInternalCallMethods(c, GetTimeInternalCalls());
                                                   });
} // namespace

InternalCallTable GetTimeInternalCalls()
{
    return MakeInternalCallTable("VelkoEngine.Time", kTimeCalls);
}
} // namespace VelkoEngine
