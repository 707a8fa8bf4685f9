#pragma once

#include <cstdint>

struct InternalCallTable;

namespace VelkoEngine
{
enum class ColorSpace : int32_t
{
    Uninitialized = -1,
    Gamma = 0,
    Linear = 1,
};

// The graphics quality level in force, straight from the quality settings:
// 0 (and setters that do nothing) without them.
struct QualitySettings
{
    static int32_t GetQualityLevel();
    static int32_t pixelLightCount();
    static void set_pixelLightCount(int32_t value);
    // A negative distance is stored as 0.
    static void set_shadowDistance(float value);
    // Uninitialized before the player settings are loaded.
    static ColorSpace activeColorSpace();
};

// The class's internal calls, which are also its script methods.
InternalCallTable GetQualitySettingsInternalCalls();
} // namespace VelkoEngine
