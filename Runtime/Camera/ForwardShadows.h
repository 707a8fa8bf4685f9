#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Meshes/AABB.h"

class GfxDevice;
class Light;
class RenderTexture;
struct CullResults;

// The shadow of the main shadowed directional light of an opaque forward
// list: the receivers' bounds, then one shadow map drawn from the light with
// the visible opaque objects' shadow-caster passes.
struct ForwardShadowEntry
{
    const Light* light = nullptr;
    RenderTexture* shadowMap = nullptr;
    Matrix4x4f worldToShadow;
    MinMaxAABB receiverBounds;
};

// The quality level asks for shadows at a positive distance and the device
// renders depth textures.
bool AreForwardShadowsEnabled();

// Draws the entry's shadow map into a pooled depth texture that covers the
// receivers and the visible objects; false (no map) when none can be taken.
// Leaves the map as the active target: the caller puts the camera's back.
bool RenderForwardShadowMap(const CullResults& results, ForwardShadowEntry& entry);

// The light's shadow values for the receiving passes: the world-to-shadow
// matrix, "_ShadowMapTexture" and the light's shadow strength.
void SetForwardShadowParameters(GfxDevice& device, const ForwardShadowEntry& entry, float shadowDistance);
// The shadow keywords: the screen-space form on, or all off.
void SetForwardShadowKeywords(bool on);

// Returns the map to the pool.
void ReleaseForwardShadowMap(ForwardShadowEntry& entry);
