/*
 * Free-function form of the quality-settings calls, each fetching the settings anew so that a call
 * made before they exist reads a fixed value or does nothing.
 */
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "scripting-api/Application/ApplicationBindings.h"

int32_t ScriptQualitySettingsGetQualityLevel()
{
    const QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrentIndex() : 0;
}

int32_t ScriptQualitySettingsGetPixelLightCount()
{
    const QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrent().pixelLightCount : 0;
}

void ScriptQualitySettingsSetPixelLightCount(int32_t count)
{
    if (QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetPixelLightCount(count);
}

void ScriptQualitySettingsSetShadowDistance(float distance)
{
    if (QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetShadowDistance(distance);
}

// The colour space travels as a plain integer; without player settings the answer is
// kUninitializedColorSpace rather than 0, which the script enum calls Gamma.
int32_t ScriptQualitySettingsGetActiveColorSpace()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->GetDesiredColorSpace() : kUninitializedColorSpace;
}
