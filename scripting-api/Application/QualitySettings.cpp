#include "scripting-api/Application/QualitySettings.h"

#include "scripting-api/Math/MathCallSlot.h"

namespace VelkoEngine
{
namespace
{
using Detail::MathCallSlot;

typedef int32_t (*IntGetter)();
typedef void (*IntSetter)(int32_t);
typedef void (*FloatSetter)(float);

constinit MathCallSlot<IntGetter> s_GetQualityLevel("VelkoEngine.QualitySettings::GetQualityLevel()");
constinit MathCallSlot<IntGetter> s_GetPixelLightCount("VelkoEngine.QualitySettings::get_pixelLightCount()");
constinit MathCallSlot<IntSetter> s_SetPixelLightCount("VelkoEngine.QualitySettings::set_pixelLightCount(System.Int32)");
constinit MathCallSlot<FloatSetter> s_SetShadowDistance("VelkoEngine.QualitySettings::set_shadowDistance(System.Single)");
constinit MathCallSlot<IntGetter> s_GetActiveColorSpace("VelkoEngine.QualitySettings::get_activeColorSpace()");
} // namespace

int32_t QualitySettings::GetQualityLevel()
{
    return s_GetQualityLevel.Get()();
}

int32_t QualitySettings::pixelLightCount()
{
    return s_GetPixelLightCount.Get()();
}

void QualitySettings::set_pixelLightCount(int32_t value)
{
    s_SetPixelLightCount.Get()(value);
}

void QualitySettings::set_shadowDistance(float value)
{
    s_SetShadowDistance.Get()(value);
}

ColorSpace QualitySettings::activeColorSpace()
{
    return static_cast<ColorSpace>(s_GetActiveColorSpace.Get()());
}
} // namespace VelkoEngine
