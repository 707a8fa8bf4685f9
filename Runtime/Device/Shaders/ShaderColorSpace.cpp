/*
 * Converts colour values between gamma and linear, by the sRGB curve below 1 and a plain power
 * from 1 up, and reports the active colour space.
 */
#include "Runtime/Device/Shaders/ShaderColorSpace.h"

#include <cmath>

#include "Runtime/Device/Settings/PlayerSettings.h"

namespace
{
ShaderColorSpaceSource s_Source = nullptr;
}

int32_t GetShaderActiveColorSpace()
{
    return s_Source != nullptr ? s_Source() : GetActiveColorSpace();
}

void SetShaderColorSpaceSource(ShaderColorSpaceSource source)
{
    s_Source = source;
}

float GammaToLinearSpace(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    return std::pow(c, 2.2f);
}

float LinearToGammaSpace(float c)
{
    // Negative input becomes 0 here, while GammaToLinearSpace keeps its sign on the straight
    // segment.
    if (c <= 0.0f)
        return 0.0f;
    if (c <= 0.0031308f)
        return c * 12.92f;
    if (c < 1.0f)
        return 1.055f * std::pow(c, 0.41666f) - 0.055f;
    return std::pow(c, 0.45454547f);
}
