#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Device/Lighting/LightCulling.h"
#include "Core/Math/SphericalHarmonicsL2.h"

class GfxDevice;

// One entry of a renderer's ranked light list: the index into the camera's
// active lights and the light's importance at the renderer.
struct RankedLight
{
    uint32_t lightIndex;
    float importance;
};

enum LightSelectionFlags
{
    kLightSelectionLightmapped = 1 << 0,
    kLightSelectionDualLightmaps = 1 << 1,
    kLightSelectionVertexLit = 1 << 2,
    kLightSelectionNoAddPass = 1 << 3,
};

// What the light choice of one forward list reads besides the object: the
// object's flags (set again for each), the quality level's per-pixel light
// count and the scene's ambient harmonics.
struct LightSelectionSettings
{
    uint8_t flags = 0;
    int32_t pixelLightCount = 0;
    SphericalHarmonicsL2 ambientSH;
    // The device's fixed-function light limit (vertex-lit shaders).
    int32_t maxVertexLights = 8;
};

// What the light choice reads of a renderer.
struct ForwardLightTarget
{
    uint32_t layer = 0;
    bool usesLightProbes = false;
    bool removeOffscreenLights = false;
    Vector3f boundsCenter;
    Vector3f localExtents;
};

// The header of one object's light block; the per-pixel additive then the
// vertex-light record pointers follow it in the buffer.
struct ObjectLightBlock
{
    SphericalHarmonicsL2 sh;
    const ActiveLight* mainLight = nullptr;
    int32_t addLightCount = 0;
    int32_t vertexLightCount = 0;
    float lastAddLightFade = 1.0f;
    float lastVertexLightFade = 1.0f;

    const ActiveLight* const* GetLights() const { return reinterpret_cast<const ActiveLight* const*>(this + 1); }
    const ActiveLight* GetAddLight(int i) const { return GetLights()[i]; }
    const ActiveLight* GetVertexLight(int i) const { return GetLights()[addLightCount + i]; }
};

// Appends one block to `buffer` and returns its offset there.
size_t AssignForwardLights(std::vector<uint8_t>& buffer, const RankedLight* ranked, int count, const ActiveLights& lights,
                           const ForwardLightTarget& target, const LightSelectionSettings& settings);
inline const ObjectLightBlock& GetObjectLightBlock(const std::vector<uint8_t>& buffer, size_t offset)
{
    return *reinterpret_cast<const ObjectLightBlock*>(buffer.data() + offset);
}

// Adds one light to a 27-float SH set with a weight.
void AddLightToSH(const ForwardLightTarget& target, const ActiveLight& light, SphericalHarmonicsL2& sh, float weight);

// Loads the block's vertex lights and main light into the device's built-in
// values and the main light's keyword (none without one); reports through
// `vertexLightKeyword` whether the vertex-light keyword belongs on.
void SetupForwardBaseLights(GfxDevice& device, const ObjectLightBlock& block, bool& vertexLightKeyword);

// The first lights, as many as the device has, as its fixed-function lights,
// each at its record's fade; the device's lights from there on are off.
void SetupVertexLitLights(GfxDevice& device, const ActiveLight* const* lights, int count);

// The per-object importance of a light for a renderer whose bounds centre is
// at `center`: x16 for a shadowed directional light, attenuation for spot and
// point lights, then the render-mode bias (+1000 important, -1000 not).
float ComputeLightImportance(const ActiveLight& light, const Vector3f& center);
