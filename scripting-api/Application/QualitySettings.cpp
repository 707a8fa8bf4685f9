#include "scripting-api/Application/QualitySettings.h"

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace VelkoEngine
{
int32_t QualitySettings::GetQualityLevel()
{
    const ::QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrentIndex() : 0;
}

int32_t QualitySettings::pixelLightCount()
{
    const ::QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrent().pixelLightCount : 0;
}

void QualitySettings::set_pixelLightCount(int32_t value)
{
    if (::QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetPixelLightCount(value);
}

void QualitySettings::set_shadowDistance(float value)
{
    if (::QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetShadowDistance(value);
}

ColorSpace QualitySettings::activeColorSpace()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return static_cast<ColorSpace>(settings != nullptr ? settings->GetDesiredColorSpace() : kUninitializedColorSpace);
}

namespace
{
// The script class's methods are its internal calls.
const InternalCallEntry kQualitySettingsCalls[] = {
    InternalCall<&QualitySettings::GetQualityLevel>("GetQualityLevel"),
    InternalCall<&QualitySettings::pixelLightCount>("get_pixelLightCount"),
    InternalCall<&QualitySettings::set_pixelLightCount>("set_pixelLightCount"),
    InternalCall<&QualitySettings::set_shadowDistance>("set_shadowDistance"),
    InternalCall<&QualitySettings::activeColorSpace>("get_activeColorSpace"),
};

struct QualitySettingsTag : Trellis::ScriptObject
{
};
const Trellis::ClassRegistrationOf<QualitySettingsTag> s_QualitySettings(kEngineImageName, "VelkoEngine", "QualitySettings",
                                                                         [](auto& c)
                                                                         {
                                                                             c.Sealed();
                                                                             AddInternalCallMethods(c, GetQualitySettingsInternalCalls());
                                                                         });
} // namespace

InternalCallTable GetQualitySettingsInternalCalls()
{
    return MakeInternalCallTable("VelkoEngine.QualitySettings", kQualitySettingsCalls);
}
} // namespace VelkoEngine
