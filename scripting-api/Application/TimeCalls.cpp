/*
 * Free-function form of the time calls: each goes to the engine's time manager, and a missing
 * manager gives zero or, for the setter, no effect.
 */
#include "Runtime/BaseClasses/TimeManager.h"
#include "scripting-api/Application/ApplicationBindings.h"

namespace
{
// Scripts may run before the global managers are loaded (start-up methods);
// they read zeros then rather than a missing manager.
template <class Read> auto ReadTime(Read read) -> decltype(read(*GetTimeManagerPtr()))
{
    TimeManager* time = GetTimeManagerPtr();
    // The result is value-initialised: 0 for the frame count, 0.0f for the rest.
    if (time == nullptr)
        return {};
    return read(*time);
}
} // namespace

float ScriptTimeGetTime()
{
    return ReadTime([](TimeManager& t) { return t.GetTime(); });
}

float ScriptTimeGetTimeSinceLevelLoad()
{
    return ReadTime([](TimeManager& t) { return t.GetTimeSinceLevelLoad(); });
}

float ScriptTimeGetDeltaTime()
{
    return ReadTime([](TimeManager& t) { return t.GetDeltaTime(); });
}

float ScriptTimeGetUnscaledDeltaTime()
{
    return ReadTime([](TimeManager& t) { return t.GetUnscaledDeltaTime(); });
}

float ScriptTimeGetMaximumDeltaTime()
{
    return ReadTime([](TimeManager& t) { return t.GetMaximumDeltaTime(); });
}

float ScriptTimeGetSmoothDeltaTime()
{
    return ReadTime([](TimeManager& t) { return t.GetSmoothDeltaTime(); });
}

float ScriptTimeGetTimeScale()
{
    return ReadTime([](TimeManager& t) { return t.GetTimeScale(); });
}

// Tests the manager itself because ReadTime has to return a value. The number is passed on as
// given; nothing about it is checked here.
void ScriptTimeSetTimeScale(float value)
{
    if (TimeManager* time = GetTimeManagerPtr())
        time->SetTimeScale(value);
}

int32_t ScriptTimeGetFrameCount()
{
    return ReadTime([](TimeManager& t) { return t.GetFrameCount(); });
}

// The cast inside the lambda makes float the deduced type, so the zero answer is a float too.
float ScriptTimeGetRealtimeSinceStartup()
{
    return ReadTime([](TimeManager& t) { return static_cast<float>(t.GetRealtimeSinceStartup()); });
}
