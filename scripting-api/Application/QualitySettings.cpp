/*
 * Lets scripts read the quality level in force, change two of its values and read the player's
 * colour space. Each call fetches the settings object anew and copes with its absence: getters
 * give a fixed answer and setters do nothing. The registration object makes the class known to the
 * script runtime, and the rows at the end supply the methods for both the class and its
 * internal-call table.
 */
#include "scripting-api/Application/QualitySettings.h"

#include "Runtime/Device/Settings/PlayerSettings.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
// The leading :: names the engine's settings class; without it the name would mean the script
// struct of this namespace.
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

// The cast keeps the number, so the engine's constants must agree with ColorSpace: 1 has to be
// linear there as it is here.
ColorSpace QualitySettings::activeColorSpace()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return static_cast<ColorSpace>(settings != nullptr ? settings->GetDesiredColorSpace() : kUninitializedColorSpace);
}

namespace
{
// Gives the registration a script object type, which the all-static QualitySettings struct is not;
// the methods come in through AddScriptApiMethods.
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

static const ScriptApiRows<QualitySettings> s_QualitySettingsRows{
    ScriptApiRow::Method<&QualitySettings::GetQualityLevel>("GetQualityLevel"),
    ScriptApiRow::Method<&QualitySettings::pixelLightCount>("get_pixelLightCount"),
    ScriptApiRow::Method<&QualitySettings::set_pixelLightCount>("set_pixelLightCount"),
    ScriptApiRow::Method<&QualitySettings::set_shadowDistance>("set_shadowDistance"),
    ScriptApiRow::Method<&QualitySettings::activeColorSpace>("get_activeColorSpace"),
};

} // namespace VelkoEngine
