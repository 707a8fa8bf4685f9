#pragma once

#include <cstdint>

#include "Core/Misc/Hook.h"
#include "Core/Math/Color.h"
#include "Core/Math/Vector3.h"

// The halo and flare records lights own in the camera area's halo and flare
// managers; the camera module fills these.
struct LightOverlayHooks
{
    // A new halo record's handle, 0 when none could be made.
    Hook<int32_t()> addHalo{"LightOverlayHooks.addHalo"};
    Hook<void(int32_t handle, ColorRGBA32 color, uint32_t layerMask, const Vector3f& position, float size)> updateHalo{
        "LightOverlayHooks.updateHalo"};
    Hook<void(int32_t handle)> removeHalo{"LightOverlayHooks.removeHalo"};
    Hook<int32_t()> addFlare{"LightOverlayHooks.addFlare"};
    Hook<void(int32_t handle, int32_t flareID, const Vector3f& position, bool directional, const ColorRGBAf& color, uint32_t ignoreLayers,
              float brightness, float fadeSpeed)>
        updateFlare{"LightOverlayHooks.updateFlare"};
    Hook<void(int32_t handle)> removeFlare{"LightOverlayHooks.removeFlare"};
};

LightOverlayHooks& GetLightOverlayHooks();
