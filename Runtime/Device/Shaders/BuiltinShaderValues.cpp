/*
 * Computes the time and colour-space vectors from one snapshot of source values and writes them
 * straight into the current device's built-in vectors. The snapshot comes from the installed
 * source, or else from ReadEngineValues, and a caller's non-negative time replaces only its clock,
 * not its deltas. Without a device nothing is written.
 */
#include "Runtime/Device/Shaders/BuiltinShaderValues.h"

#include <cmath>

#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/Shaders/ShaderColorSpace.h"

namespace
{
ShaderTimeSource s_TimeSource = nullptr;

// Keeps a delta within 0.005 to 0.2, so the reciprocals taken later stay between 5 and 200. A zero
// delta, as before the managers load, becomes 0.005 instead of causing a division by zero.
float ClampDelta(float value)
{
    return value < 0.005f ? 0.005f : (value > 0.2f ? 0.2f : value);
}

// Without a test's source: the time manager's clock (zero before the
// managers load) and the active colour space.
ShaderTimeValues ReadEngineValues()
{
    ShaderTimeValues values;
    if (const TimeManager* time = GetTimeManagerPtr())
    {
        values.time = time->GetCurTime();
        values.deltaTime = time->GetDeltaTime();
        values.smoothDeltaTime = time->GetSmoothDeltaTime();
    }
    values.activeColorSpace = GetShaderActiveColorSpace();
    return values;
}
} // namespace

void SetShaderTimeSource(ShaderTimeSource source)
{
    s_TimeSource = source;
}

void SetBuiltinTimeAndColorSpaceValues(float time)
{
    if (!IsGfxDevice())
        return;
    const ShaderTimeValues source = s_TimeSource != nullptr ? s_TimeSource() : ReadEngineValues();
    const float t = time >= 0.0f ? time : static_cast<float>(source.time);
    const float dt = ClampDelta(source.deltaTime);
    const float sdt = ClampDelta(source.smoothDeltaTime);
    const float pi = 3.1415927f;
    GfxDevice& device = GetGfxDevice();
    device.GetBuiltinVector(kShaderVecTime) = Vector4f(t * 0.05f, t, 2.0f * t, 3.0f * t);
    device.GetBuiltinVector(kShaderVecSinTime) = Vector4f(std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t));
    device.GetBuiltinVector(kShaderVecCosTime) = Vector4f(std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t));
    // Each multiple wraps at pi on its own: t = 2 gives about 2, 0.858, 2.858 and 1.717.
    device.GetBuiltinVector(kShaderVecPiTime) =
        Vector4f(std::fmod(t, pi), std::fmod(2.0f * t, pi), std::fmod(3.0f * t, pi), std::fmod(4.0f * t, pi));
    device.GetBuiltinVector(kShaderVecDeltaTime) = Vector4f(dt, 1.0f / dt, sdt, 1.0f / sdt);

    // Only 1 counts as linear, so -1 takes the gamma values for grey, double, luminance and
    // specular.
    const bool linear = source.activeColorSpace == 1;
    const float grey = linear ? 0.21404114f : 0.5f;
    device.GetBuiltinVector(kShaderVecColorSpaceGrey) = Vector4f(grey, grey, grey, 0.5f);
    const float twice = linear ? 4.5947938f : 2.0f;
    device.GetBuiltinVector(kShaderVecColorSpaceDouble) = Vector4f(twice, twice, twice, 2.0f);
    device.GetBuiltinVector(kShaderVecColorSpaceLuminance) =
        linear ? Vector4f(0.03968192f, 0.45802179f, 0.00609654f, 1.0f) : Vector4f(0.22f, 0.707f, 0.071f, 0.0f);
    // The light constants take the gamma form only for an explicit gamma space.
    device.GetBuiltinVector(kShaderVecLightGammaCorrectionConsts) = source.activeColorSpace == 0
                                                                        ? Vector4f(0.57937318f, 0.02177416f, 97.005867f, 0.60024792f)
                                                                        : Vector4f(0.78539819f, 0.15915494f, 8.0f, 0.79788452f);
    // The fourth component is what specular leaves of one: about 0.96 in linear and 0.779 in
    // gamma.
    const float specular = linear ? 0.04000205f : 0.22092226f;
    device.GetBuiltinVector(kShaderVecColorSpaceDielectricSpec) = Vector4f(specular, specular, specular, 1.0f - specular);
}
