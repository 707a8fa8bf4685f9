/*
 * Converts colours on their way into and out of a PropertyBlock when the active colour space is 1
 * (linear). A colour reads back as it was added, up to rounding, only if the colour space is the
 * same at both times.
 */
#include "Runtime/Device/Shaders/PropertyBlockColors.h"

#include "Runtime/Device/GfxDevice/PropertyBlock.h"
#include "Runtime/Device/Shaders/ShaderColorSpace.h"

namespace
{
float BlockColorToLinearIfNeeded(float value)
{
    return GetShaderActiveColorSpace() == 1 ? GammaToLinearSpace(value) : value;
}
} // namespace

void AddPropertyBlockColor(PropertyBlock& block, int name, const ColorRGBAf& color)
{
    const float values[4] = {BlockColorToLinearIfNeeded(color.r), BlockColorToLinearIfNeeded(color.g), BlockColorToLinearIfNeeded(color.b),
                             color.a};
    // The 1 and 4 are the shape that GetPropertyBlockColor passes to FindProperty, so change them
    // together.
    block.AddProperty(name, values, 1, 4, 1);
}

void ReplacePropertyBlockPartialColor(PropertyBlock& block, int name, int cols, int component, float value)
{
    block.ReplacePartialFloat(name, cols, component, BlockColorToLinearIfNeeded(value));
}

bool GetPropertyBlockColor(const PropertyBlock& block, int name, ColorRGBAf& outColor)
{
    const float* values = block.FindProperty(name, 1, 4);
    // A missing property leaves outColor untouched.
    if (values == nullptr)
        return false;
    const bool linear = GetShaderActiveColorSpace() == 1;
    outColor.r = linear ? LinearToGammaSpace(values[0]) : values[0];
    outColor.g = linear ? LinearToGammaSpace(values[1]) : values[1];
    outColor.b = linear ? LinearToGammaSpace(values[2]) : values[2];
    outColor.a = values[3];
    return true;
}
