#pragma once

#include <cstdint>

struct InternalCallTable;

namespace VelkoEngine
{
// The engine's clocks as scripts read them, straight from the time manager.
// During FixedUpdate the values are those of the fixed step; otherwise those
// of the frame. Every value reads 0 before the global managers are loaded,
// and the scale setter does nothing then.
struct Time
{
    static float time();
    // Time since the last level load finished.
    static float timeSinceLevelLoad();
    static float deltaTime();
    // Real time between the starts of the last two frames.
    static float unscaledDeltaTime();
    static float maximumDeltaTime();
    static float smoothDeltaTime();
    static float timeScale();
    // Accepted from 0 to 100; any other value is reported and ignored.
    static void set_timeScale(float value);
    static int32_t frameCount();
    static float realtimeSinceStartup();
};

// The class's internal calls, which are also its script methods.
InternalCallTable GetTimeInternalCalls();
} // namespace VelkoEngine
