/*
 * Passes device facts on from the shell and reads single values from the player and quality
 * settings at the time of each call, with a fallback while those settings are not loaded. Values
 * meant for the display go through two clamps, so the surface gets 0 to 4 samples and the display
 * link 1 to 60 frames per second.
 */
#include "Runtime/Device/Settings/PlatformQueries.h"

#include "Platform/Shell/DeviceInfo.h"
#include "Core/Files/PlatformFolders.h"
#include "Runtime/Device/Hooks/PlayerPlugIns.h"
#include "Runtime/Device/Settings/PlayerSettings.h"
#include "Runtime/Device/Settings/QualitySettings.h"

int GetRuntimePlatform()
{
    return kPlayerRuntimePlatform;
}

std::string PlatformDeviceModel()
{
    return GetDeviceModel();
}

std::string GetDeviceUniqueIdentifier()
{
    return QueryDeviceUniqueIdentifier();
}

std::string PlatformSystemName()
{
    return GetSystemName();
}

std::string PlatformSystemVersion()
{
    return GetSystemVersion();
}

std::string PlatformDocumentsPath()
{
    return GetDocumentsPath();
}

std::string PlatformCachesPath()
{
    return GetCachesPath();
}

void PlatformInputReset() {}

void PlatformResumeHook() {}

int ClampSurfaceAntiAliasing(int antiAliasing)
{
    if (antiAliasing < 0)
        return 0;
    // Values in between pass unchanged, with no rounding to a power of two: 3 stays 3, while 8
    // becomes 4.
    return antiAliasing > 4 ? 4 : antiAliasing;
}

int ClampDisplayLinkTargetFrameRate(int scriptTargetFrameRate)
{
    if (scriptTargetFrameRate <= 0)
        return 30;
    return scriptTargetFrameRate > 60 ? 60 : scriptTargetFrameRate;
}

namespace
{
// The type of `none` alone sets the return type, so a getter's fallback also decides what the
// value read is converted to. The pointer is looked up on each call, so answers change once the
// settings are loaded.
template <class Value, class Read> Value FromPlayerSettings(Value none, Read read)
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? read(*settings) : none;
}
} // namespace

bool GetDisableDepthAndStencilBuffers()
{
    return FromPlayerSettings(false, [](const PlayerSettings& s) { return s.GetDisableDepthAndStencilBuffers(); });
}

bool GetUseOSAutorotation()
{
    return FromPlayerSettings(false, [](const PlayerSettings& s) { return s.GetUseOSAutorotation(); });
}

int GetTargetResolutionSetting()
{
    return FromPlayerSettings(0, [](const PlayerSettings& s) { return s.GetTargetResolution(); });
}

int GetAccelerometerFrequency()
{
    return FromPlayerSettings(0, [](const PlayerSettings& s) { return s.GetAccelerometerFrequency(); });
}

int GetAppInBackgroundBehavior()
{
    return FromPlayerSettings(0, [](const PlayerSettings& s) { return s.GetIOSAppInBackgroundBehavior(); });
}

int GetSurfaceAntiAliasing(int defaultValue)
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    // The caller's default is clamped too: 8 without quality settings gives 4.
    return ClampSurfaceAntiAliasing(quality != nullptr ? quality->GetCurrent().antiAliasing : defaultValue);
}

bool IsLinearColorSpace()
{
    return FromPlayerSettings(false, [](const PlayerSettings& s) { return s.GetActiveColorSpaceSetting() == 1; });
}

int GetDisplayLinkTargetFrameRate()
{
    return ClampDisplayLinkTargetFrameRate(GetTargetFrameRate());
}
