/*
 * Answers platform questions by forwarding to the device and folder helpers, and bounds two
 * display settings.
 */
#include "Runtime/Player/PlatformQueries.h"

#include "Platform/Shell/DeviceInfo.h"
#include "Runtime/Core/Files/PlatformFolders.h"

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

// Limits the value to 0 through 4 without rounding: -1 gives 0, 3 stays 3 and 8 gives 4.
int ClampSurfaceAntiAliasing(int antiAliasing)
{
    if (antiAliasing < 0)
        return 0;
    return antiAliasing > 4 ? 4 : antiAliasing;
}

// Zero and negative values mean 30; others are capped at 60, so 45 stays 45 and 120 gives 60.
int ClampDisplayLinkTargetFrameRate(int scriptTargetFrameRate)
{
    if (scriptTargetFrameRate <= 0)
        return 30;
    return scriptTargetFrameRate > 60 ? 60 : scriptTargetFrameRate;
}
