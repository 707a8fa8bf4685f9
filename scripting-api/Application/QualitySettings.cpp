#include "scripting-api/Application/QualitySettings.h"

#include "Runtime/Device/Settings/PlayerSettings.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
VELKO_API(QualitySettings, int32_t, GetQualityLevel, (), "GetQualityLevel")
{
    const ::QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrentIndex() : 0;
}

VELKO_API_GET(QualitySettings, int32_t, pixelLightCount)
{
    const ::QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrent().pixelLightCount : 0;
}

VELKO_API_SET(QualitySettings, int32_t, pixelLightCount)
{
    if (::QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetPixelLightCount(value);
}

VELKO_API_SET(QualitySettings, float, shadowDistance)
{
    if (::QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetShadowDistance(value);
}

VELKO_API_GET(QualitySettings, ColorSpace, activeColorSpace)
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return static_cast<ColorSpace>(settings != nullptr ? settings->GetDesiredColorSpace() : kUninitializedColorSpace);
}

namespace
{
struct QualitySettingsTag : Trellis::ScriptObject
{
};
const Trellis::ClassRegistrationOf<QualitySettingsTag> s_QualitySettings(kEngineImageName, "VelkoEngine", "QualitySettings",
                                                                         [](auto& c)
                                                                         {
                                                                             c.Sealed();
                                                                             AddScriptApiMethods<QualitySettings>(c);
                                                                         });
} // namespace

InternalCallTable GetQualitySettingsInternalCalls()
{
    return ScriptApiInternalCalls<QualitySettings>("VelkoEngine.QualitySettings");
}
} // namespace VelkoEngine
