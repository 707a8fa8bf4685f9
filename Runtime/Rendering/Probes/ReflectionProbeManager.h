#pragma once

#include <cstdint>
#include <deque>

#include "Runtime/Rendering/Probes/ReflectionProbeTypes.h"
#include "Core/Containers/dynamic_array.h"
#include "Runtime/Device/Meshes/AABB.h"

class Camera;
class ReflectionProbe;
class RenderTexture;
class Texture;

enum ReflectionProbeRequestKind
{
    kProbeRequestRenderFaces = 0,
    kProbeRequestFilterFirstLevel = 1,
    kProbeRequestFinal = 2,
    kProbeRequestFullRender = 3,
};

// One step of a realtime probe's refresh; the parameter is a face mask (bit
// f for cube face f, 63 for all six).
struct ReflectionProbeRequest
{
    ReflectionProbe* probe = nullptr;
    int32_t parameter = 63;
    int32_t kind = kProbeRequestRenderFaces;
};
static_assert(sizeof(ReflectionProbeRequest) == 16, "a request is 16 bytes");

// Two capture textures a refresh renders and filters in, shared by the
// probes of one size and format: the key says which.
struct alignas(16) ReflectionProbeCaptureContext
{
    uint64_t key[2] = {0, 0};
    bool free = false;
    RenderTexture* captureA = nullptr;
    RenderTexture* captureB = nullptr;
    // Their instance IDs: at shutdown the textures may have gone before the pool.
    int32_t captureAID = 0, captureBID = 0;
};

// Everything the running system knows of reflection probes: the active
// probes, the default reflection, the refresh requests of realtime probes
// and the frame each runs on, the pool of capture textures, the hidden
// capture camera, and the per-type arrays the renderers' probe selection
// reads. One for the whole run.
class ReflectionProbeManager
{
public:
    ReflectionProbeManager();
    ~ReflectionProbeManager();
    ReflectionProbeManager(const ReflectionProbeManager&) = delete;
    ReflectionProbeManager& operator=(const ReflectionProbeManager&) = delete;

    // The render settings' default reflection (instance ID, 0 for none).
    void SetDefaultReflection(int32_t textureInstanceID, float intensity);
    int32_t GetDefaultReflectionInstanceID() const { return m_DefaultReflection; }
    float GetDefaultReflectionIntensity() const { return m_DefaultReflectionIntensity; }
    ReflectionProbeBlendData GetDefaultBlendData() const { return m_DefaultBlendData; }
    const ReflectionProbeBlendData& GetDefaultBlendDataRef() const { return m_DefaultBlendData; }

    void AddProbe(ReflectionProbe& probe);
    void RemoveProbe(ReflectionProbe& probe);
    bool HasProbe(const ReflectionProbe& probe) const;
    const dynamic_array<ReflectionProbe*>& GetProbes() const { return m_Probes; }

    void QueueRequest(int kind, ReflectionProbe& probe, int parameter);
    bool HasImmediateFullRender(const ReflectionProbe& probe) const;
    const dynamic_array<ReflectionProbeRequest>& GetImmediateRequests() const { return m_ImmediateRequests; }
    const std::deque<ReflectionProbeRequest>& GetLaterRequests() const { return m_LaterRequests; }

    // The hidden, disabled camera captures render with (made on first use).
    Camera* GetCaptureCamera();
    // A free context of the probe's key, else a new one; marked in use.
    ReflectionProbeCaptureContext* AcquireCaptureContext(const ReflectionProbe& probe);
    const dynamic_array<ReflectionProbeCaptureContext*>& GetCaptureContexts() const { return m_CaptureContexts; }
    static void ComputeCaptureKey(const ReflectionProbe& probe, uint64_t key[2]);

    void RebuildProbeArrays();
    void UpdateProbeSlot(ReflectionProbe& probe, int64_t index);
    void SetProbeSlotTexture(ReflectionProbe& probe, Texture* texture);
    const dynamic_array<AABB>& GetCubeBounds() const { return m_CubeBounds; }
    // The same boxes as minimum and maximum corners, for the overlap tests.
    const dynamic_array<MinMaxAABB>& GetCubeCorners() const { return m_CubeCorners; }
    const dynamic_array<ReflectionProbeData>& GetCubeData() const { return m_CubeData; }
    const dynamic_array<ReflectionProbePlanarFrame>& GetPlanarFrames() const { return m_PlanarFrames; }
    const dynamic_array<ReflectionProbePlanarData>& GetPlanarData() const { return m_PlanarData; }
    int GetCachedQualityFlag() const { return m_CachedQualityFlag; }

    // The per-frame step, between the texture cameras and the screen
    // cameras: true when a final request ran.
    bool Update();

private:
    void ExecuteRequest(const ReflectionProbeRequest& request);
    void RenderFaces(ReflectionProbe& probe, int faceMask);
    void FilterFirstLevel(ReflectionProbe& probe);
    void FinalFilterAndFinish(ReflectionProbe& probe);
    void FinishProbe(ReflectionProbe& probe);
    ReflectionProbeCaptureContext& ContextOf(ReflectionProbe& probe);
    void RecomputeDefaultBlendData();

    int32_t m_DefaultReflection = 0;
    float m_DefaultReflectionIntensity = 1.0f;
    int32_t m_CaptureCamera = 0;
    dynamic_array<ReflectionProbe*> m_Probes;
    int m_CachedQualityFlag = -1;
    dynamic_array<ReflectionProbeCaptureContext*> m_CaptureContexts;
    dynamic_array<ReflectionProbeRequest> m_ImmediateRequests;
    std::deque<ReflectionProbeRequest> m_LaterRequests;
    dynamic_array<AABB> m_CubeBounds;
    dynamic_array<MinMaxAABB> m_CubeCorners;
    dynamic_array<ReflectionProbeData> m_CubeData;
    dynamic_array<ReflectionProbePlanarFrame> m_PlanarFrames;
    dynamic_array<ReflectionProbePlanarData> m_PlanarData;
    ReflectionProbeBlendData m_DefaultBlendData;
};

ReflectionProbeManager& GetReflectionProbeManager();
// Null before the camera module starts and after it ends.
ReflectionProbeManager* GetReflectionProbeManagerPtr();
void CreateReflectionProbeManager();
void DestroyReflectionProbeManager();

// The decode values of a texture at an intensity (a missing texture decodes
// as usage 0, colour space 0).
Vector4f GetTextureDecodeValues(const Texture* texture, float intensity);
