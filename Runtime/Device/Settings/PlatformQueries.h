#pragma once

#include <string>

#include "Core/Jobs/ProcessorCount.h"

// The engine's side of the small functions between engine and shell. The
// device answers are the shell's (Platform/Shell/DeviceInfo.h), kept there
// for the life of the process.

// The platform code of this player.
enum
{
    kPlayerRuntimePlatform = 8
};
int GetRuntimePlatform();

std::string PlatformDeviceModel();
std::string GetDeviceUniqueIdentifier();
std::string PlatformSystemName();
std::string PlatformSystemVersion();
// The user's documents and caches folders of the application.
std::string PlatformDocumentsPath();
std::string PlatformCachesPath();

// Steps the engine takes on every platform; on this one they do nothing.
// Called when the focus changes, a level loads from the main data and scripts
// reset the input axes, and when the player resumes.
void PlatformInputReset();
void PlatformResumeHook();

// The multisample count of the main rendering surface from the current
// quality level's anti-aliasing: below 0 gives 0, above 4 gives 4.
int ClampSurfaceAntiAliasing(int antiAliasing);
// The display link's target frame rate from the script's target frame rate:
// 0 or less (not set) gives 30, above 60 gives 60.
int ClampDisplayLinkTargetFrameRate(int scriptTargetFrameRate);

// The settings the shell reads, each the stored value (0, false or -1 before
// the settings are loaded).
bool GetDisableDepthAndStencilBuffers();
bool GetUseOSAutorotation();
int GetTargetResolutionSetting();
int GetAccelerometerFrequency();
int GetAppInBackgroundBehavior();
// The current quality level's anti-aliasing, or `defaultValue` without
// quality settings; clamped as ClampSurfaceAntiAliasing.
int GetSurfaceAntiAliasing(int defaultValue);
// Whether the active colour space is linear (1).
bool IsLinearColorSpace();
// The script target frame rate as the display link takes it.
int GetDisplayLinkTargetFrameRate();
