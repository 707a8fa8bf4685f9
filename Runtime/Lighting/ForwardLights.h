#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"

class GfxDevice;

// One entry of a renderer's ranked light list: the index into the camera's
// active lights and the light's importance at the renderer.
struct RankedLight
{
    uint32_t lightIndex;
    float importance;
};

enum LightContextFlags
{
    kLightContextLightmapped = 1 << 0,
    kLightContextDualLightmaps = 1 << 1,
    kLightContextVertexLit = 1 << 2,
    kLightContextNoAddPass = 1 << 3,
};

struct LightContext
{
    uint8_t flags = 0;
    int32_t pixelLightLimit = 0;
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

// The header of one renderer's light block; the pixel-light then the
// vertex-light record pointers follow it in the buffer.
struct ForwardLightBlock
{
    SphericalHarmonicsL2 sh;
    const ActiveLight* mainLight = nullptr;
    int32_t pixelLightCount = 0;
    int32_t vertexLightCount = 0;
    float lastAddLightFade = 1.0f;
    float lastVertexLightFade = 1.0f;

    const ActiveLight* const* GetLights() const { return reinterpret_cast<const ActiveLight* const*>(this + 1); }
    const ActiveLight* GetPixelLight(int i) const { return GetLights()[i]; }
    const ActiveLight* GetVertexLight(int i) const { return GetLights()[pixelLightCount + i]; }
};

// Appends one block to `buffer` and returns its offset there.
size_t AssignForwardLights(std::vector<uint8_t>& buffer, const RankedLight* ranked, int count, const ActiveLights& lights,
                           const ForwardLightTarget& target, const LightContext& context);
inline const ForwardLightBlock& GetForwardLightBlock(const std::vector<uint8_t>& buffer, size_t offset)
{
    return *reinterpret_cast<const ForwardLightBlock*>(buffer.data() + offset);
}

// Adds one light to a 27-float SH set with a weight.
void AddLightToSH(const ForwardLightTarget& target, const ActiveLight& light, SphericalHarmonicsL2& sh, float weight);

// Loads the block's vertex lights and main light into the device's built-in
// values; sets or clears the vertex-light keyword through `keywordBit`.
void SetupForwardBaseLights(GfxDevice& device, const ForwardLightBlock& block, bool& vertexLightKeyword);

// The per-object importance of a light for a renderer whose bounds centre is
// at `center`: x16 for a shadowed directional light, attenuation for spot and
// point lights, then the render-mode bias (+1000 important, -1000 not).
float ComputeLightImportance(const ActiveLight& light, const Vector3f& center);
