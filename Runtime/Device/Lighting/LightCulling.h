#pragma once

#include <cstdint>
#include <vector>

#include "Core/Jobs/JobQueue.h"
#include "Runtime/Device/Lighting/CullingGeometry.h"
#include "Core/Math/Matrix4x4.h"
#include "Core/Math/Vector3.h"

class Light;
class LightManager;

// One light that can affect what a camera sees, with what the render loops
// need of it.
struct ActiveLight
{
    Light* light = nullptr;
    bool mayCastShadows = false;
    bool onScreen = false;
    // 2 area; for a baked light 1 when its lightmapping mode is 1, else 2; 0 otherwise.
    int32_t lightmappingState = 0;
    uint32_t cullingMask = 0;
    bool intersectsNear = false;
    bool intersectsFar = false;
    AABB bounds;
    // Normalized viewport rectangle (x, y, width, height).
    float screenRect[4] = {0, 0, 0, 0};
    bool hasCookie = false;
    int32_t renderMode = 0;
    int32_t type = 0;
    int32_t index = 0;
    Vector3f position;
    float range = 0.0f;
    float importance = 0.0f;
    bool offScreen = false;
    float fade = 1.0f;
};

// The camera's lights: directional lights first (the main one first when
// there is one), then on-screen spot, on-screen point, off-screen spot and
// off-screen point lights.
struct ActiveLights
{
    std::vector<ActiveLight> lights;
    bool hasMainLight = false;
    uint32_t directionalCount = 0;
    uint32_t onScreenSpotCount = 0;
    uint32_t onScreenPointCount = 0;
    uint32_t offScreenSpotCount = 0;
    uint32_t offScreenPointCount = 0;
    bool anyDirectionalShadows = false;

    void Clear() { *this = ActiveLights(); }
    uint32_t GetSpotPointStart() const { return directionalCount; }
};

// What light culling reads of the camera.
struct LightCullingCamera
{
    CullingPlane planes[kPlaneCount];
    Matrix4x4f worldToClip;
    Vector3f position;
    // The direction the camera looks in.
    Vector3f forward;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float shadowDistance = 0.0f;
    uint32_t cullingMask = 0xFFFFFFFFu;
    // With occlusion data: keeps the spot and point lights of `indices`
    // whose spheres (x, y, z, radius each, by index) reach what the camera
    // can see; returns the new count.
    int32_t (*occlusionFilter)(const void* userData, const float* spheres, int32_t* indices, int32_t count) = nullptr;
    const void* occlusionUserData = nullptr;
    // The shadow culling sphere of the camera's shadow cull data, when it has
    // one, and its caster bounds test (false rejects).
    bool hasShadowCullSphere = false;
    Vector3f shadowCullSphereCenter;
    float shadowCullSphereRadius = 0.0f;
    bool (*shadowCasterBoundsTest)(const void* userData, const AABB& bounds) = nullptr;
    const void* shadowCasterUserData = nullptr;
};

// A light takes part unless it is an area light, baked and not mode 1,
// outside the camera's layers, dimmer than 0.001, or of an invalid shape.
bool IsLightCullable(const Light& light, uint32_t cullingMask);
// Importance x16 with shadows; render mode 2 never wins; ties keep the earlier.
int FindBrightestLight(Light* const* lights, int count);
Light* FindBrightestDirectionalLight(const LightManager& manager, bool cullableOnly);

// The distance a sphere centre lies outside the planes: 0 inside all of them,
// else the smallest amount by which it is outside a plane it is outside.
float SphereDistanceOutsidePlanes(const Vector3f& center, const CullingPlane* planes, int count);

// The normalized screen rectangle of a spot or point light's volume; false
// when nothing of it lies in front of the camera.
bool ComputeLightScreenRect(const LightCullingCamera& camera, const Light& light, float rect[4]);

// A visible spot or point light's normalized screen rectangle; `made` is false
// when nothing of its volume lies in front of the camera.
struct LightScreenRect
{
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    bool made = false;
};

// What the culling job leaves once its fence completes: the visible and the
// fading sphere indices (with their fades) and a rect per sphere.
struct LightCullingJobOutput
{
    std::vector<int32_t> visible;
    std::vector<int32_t> fading;
    std::vector<float> fades;
    std::vector<LightScreenRect> rects;
};

// Tests the spheres against the camera's planes on the job queue, in ranges
// of at least 16: visible (radius beyond the outside distance, rect
// computed, then occlusion culled per range), fading (within twice the
// radius) or dropped. Nothing is scheduled without spheres. The inputs must
// stay unchanged until the fence is synced.
void ScheduleLightCullingJob(JobFence& fence, const LightCullingCamera& camera, const Vector3f* centers, const float* radii, int count,
                             Light* const* lights, LightCullingJobOutput& out, const JobFence& dependency);

// Fills `out` with the camera's lights from the manager's list.
void CullLights(const LightCullingCamera& camera, const LightManager& manager, ActiveLights& out);
