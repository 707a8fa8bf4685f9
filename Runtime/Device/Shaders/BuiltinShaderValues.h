#pragma once

// What the built-in time values read: the time manager's current time, delta
// time and smoothed delta time, and the active colour space (1 linear,
// 0 gamma, -1 before the player settings exist). They come from the time
// manager and the player settings unless a source is installed (tests
// install one; null goes back to the engine's values).
struct ShaderTimeValues
{
    double time = 0.0;
    float deltaTime = 0.0f;
    float smoothDeltaTime = 0.0f;
    int activeColorSpace = -1;
};
typedef ShaderTimeValues (*ShaderTimeSource)();
void SetShaderTimeSource(ShaderTimeSource source);

// Writes "_Time", "_SinTime", "_CosTime", "_PiTime", "velko_DeltaTime" and the
// colour-space constants into the current device's built-in vectors; a
// negative time selects the current time.
void SetBuiltinTimeAndColorSpaceValues(float time);
