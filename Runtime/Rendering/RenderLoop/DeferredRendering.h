#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Rendering/RenderLoop/RenderLoop.h"
#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"
#include "Core/Math/Vector3.h"
#include "Core/Math/Vector4.h"

class Camera;
class CameraRenderLoop;
class GfxDevice;
class BaseRenderer;
class Light;
class LightmapSettings;
class Mesh;
class RenderTexture;
struct ActiveLight;
struct ActiveLights;
struct CullResults;
struct ShadowCullData;
namespace Velko
{
class Material;
}

// Stencil bits the deferred paths stamp per pixel and the light passes test.
constexpr uint8_t kDeferredStencilObject = 0x80;
constexpr uint8_t kDeferredStencilNotBaked = 0x40;
constexpr uint8_t kDeferredStencilBeyondShadows = 0x20;
constexpr uint8_t kDeferredStencilLightVolume = 0x10;
constexpr uint8_t kDeferredStencilLayerMask = 0x0F;

// Which of the first four layers some light excludes own a stencil bit.
struct LayerStencilBits
{
    uint32_t excludedLayers = 0;
    int32_t bitOfLayer[32];
    int32_t excludedCount = 0;
};

LayerStencilBits BuildLayerStencilBits(uint32_t excludedLayers);
// The layers some light with a non-empty mask leaves out (0 with no lights).
uint32_t GetLayersExcludedByAnyLight();
// The stencil bits of the layers the light leaves out.
int ComputeLightExcludedStencilBits(const Light& light, const LayerStencilBits& table);

// The light shapes, looked up among the built-in resources on first need.
void LoadLightVolumeMeshes();
// Of kind 0 "icosahedron.fbx", 1 "icosphere.fbx", 2 "pyramid.fbx"; null when
// the built-in resources lack it.
Mesh* GetLightVolumeMesh(int kind);
// Puts a mesh made in code in the place of a built-in light shape (what
// runs without the built-in resources: benchmarks, tests).
void SetLightVolumeMesh(int kind, int32_t meshInstanceID);
// The light's cookie, the scene's spot cookie for a spot light without one.
void SetLightCookieTexture(const Light& light, Velko::Material& material);

enum DeferredPathKind
{
    kDeferredPathPrePass = 0,
    kDeferredPathShading = 1,
};

// What a light pass draws over: the camera and its target, the stage's
// saved matrices, and the light buffer the pre-pass makes on first use.
struct DeferredLightContext
{
    Camera* camera = nullptr;
    CameraRenderLoop* renderLoop = nullptr;
    GfxDevice* device = nullptr;
    Velko::Material* lightMaterial = nullptr;
    DeferredPathKind pathKind = kDeferredPathPrePass;
    RenderTexture* cameraTarget = nullptr;
    RenderTexture* lightTarget = nullptr;
    bool usingHDR = false;
    const DeviceStencilState* stencilOff = nullptr;
    Matrix4x4f savedView, savedProjection;
    Vector4f shadowFade{0, 0, 0, 1};
    LayerStencilBits layerBits;
    // The stage's copy of the camera's shadow cull data (null without
    // shadows), the bounds of the shadow receivers within the shadow range,
    // and the quality level's shadows (0 none, 1 hard only, 2 all).
    ShadowCullData* shadowCullData = nullptr;
    Vector3f receiverMin, receiverMax;
    bool leftoverReceivesShadows = false;
    int qualityShadows = 0;
};

// Draws one light into the light target (the pre-pass light buffer, made
// here when missing, or the fourth G-buffer target).
void DrawDeferredLight(DeferredLightContext& context, const ActiveLight& visibleLight);
// The light's shape with the pass applied last.
void DrawLightShape(DeferredLightContext& context, const ActiveLight& visibleLight, const Vector3f& lightPosition, const Matrix4x4f& lightMatrix,
                    bool asQuad, const ChannelAssigns& channels);
// A quad over a viewport rectangle whose texture coordinates are the
// camera-space points on its corners' rays at the distance.
void DrawScreenRectWithFrustumRays(Camera& camera, GfxDevice& device, const ChannelAssigns& channels, float x0, float x1, float y0, float y1,
                                   float viewDistance);
// The camera-space point of a viewport position at a distance along the view.
Vector3f ViewportToCameraRayPoint(const Matrix4x4f& projection, float nearClip, float farClip, float x, float y, float distance);

// The strict orders of the two deferred paths.
bool PrePassOrderLess(const std::vector<QueuedObject>& objects, uint32_t a, uint32_t b);
bool DeferredShadingOrderLess(const std::vector<QueuedObject>& objects, uint32_t a, uint32_t b);

// The opaque stage of a deferred path: objects with a subshader of the path
// draw here, the others are copied into `leftovers` for the forward loop.
// The depth texture the stage made (or whose depth it used) comes back.
void RunLightPrePassLoop(CameraRenderLoop& loop, std::vector<QueuedObject>& objects, std::vector<QueuedObject>& leftovers,
                         RenderTexture*& outDepthTexture, RenderTexture*& outDepthNormalsTexture, const ActiveLights& visibleLights,
                         bool& outMadeDepthTexture);
void RunDeferredShadingLoop(CameraRenderLoop& loop, std::vector<QueuedObject>& objects, std::vector<QueuedObject>& leftovers,
                            RenderTexture*& outDepthTexture, RenderTexture*& outDepthNormalsTexture, const ActiveLights& visibleLights,
                            bool& outMadeDepthTexture);

// A renderer without either lightmap that light probes light while the scene
// has probes, or realtime GI while its data is loaded.
bool IsLitByProbesOrRealtimeGI(const BaseRenderer& renderer, bool lightProbesLoaded, bool realtimeGILoaded);
// The lightmap keywords of an object's two lightmap indices (baked in the
// low 16 bits, realtime above) and its baked pair as "velko_Lightmap" and
// "velko_LightmapInd".
void SetupLightmapKeywordsAndTextures(const LightmapSettings* settings, uint32_t lightmapIndices);

// Forward-drawn records into the depth textures a deferred stage made: the
// depth texture (never for the leftovers) when the camera asks for depth,
// the depth-normals texture when it asks for those; the camera's own target
// comes back after each. Nothing happens without a depth texture or records.
void AddToDeferredDepthTextures(CameraRenderLoop& loop, const std::vector<QueuedObject>& records, RenderTexture* depthTexture,
                                RenderTexture* depthNormalsTexture, bool nativeDepth, bool leftovers);

// What the last deferred stage did, for tests: lights drawn, objects drawn
// into the base pass or G-buffer, and objects handed back.
struct DeferredStageCounters
{
    int lightsDrawn = 0;
    int objectsDrawn = 0;
    int leftovers = 0;
    int markingPasses = 0;
    bool madeDepthNormals = false;
    // Lights drawn with a shadow map, and record lists added to the
    // stage's depth textures after it.
    int shadowedLights = 0;
    int depthTextureAdds = 0;
    int depthNormalsAdds = 0;
};
const DeferredStageCounters& GetDeferredStageCounters();
