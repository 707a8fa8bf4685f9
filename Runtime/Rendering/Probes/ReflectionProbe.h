#pragma once

#include <cstdint>

#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Runtime/Device/Lighting/RenderTypesSerialize.h"
#include "Core/Math/Color.h"
#include "Core/Math/Vector3.h"

class RenderTexture;
class Texture;
struct ReflectionProbeCaptureContext;

enum ReflectionProbeType
{
    kReflectionProbeCube = 0,
    kReflectionProbePlanar = 1,
};

enum ReflectionProbeMode
{
    kReflectionProbeBaked = 0,
    kReflectionProbeRealtime = 1,
    kReflectionProbeCustom = 2,
};

enum ReflectionProbeRefreshMode
{
    kReflectionProbeRefreshOnAwake = 0,
    kReflectionProbeRefreshEveryFrame = 1,
    kReflectionProbeRefreshByScript = 2,
};

enum ReflectionProbeTimeSlicing
{
    kReflectionProbeAllFacesAtOnce = 0,
    kReflectionProbeIndividualFaces = 1,
    kReflectionProbeNoTimeSlicing = 2,
};

// A reflection texture for the renderers near it: one made in advance
// (baked or custom), or a render texture of its own that the probe manager
// fills by rendering the scene around the probe (realtime). A cube probe
// covers a box around its position; a planar probe captures a flat
// rectangle orthographically into a 2D texture.
class ReflectionProbe : public Behaviour
{
    VELKO_DECLARE_OBJECT_CLASS(ReflectionProbe, Behaviour)
    VELKO_DECLARE_OBJECT_SERIALIZE(ReflectionProbe)

public:
    ReflectionProbe(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ReflectionProbe() override;

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    // Marks the probe for rendering and, for a realtime probe in the
    // manager's list, queues one full render for the next processed frame.
    void ScheduleRender();
    // Queues a refresh by the time slicing mode unless one is pending; the
    // frame count of the request (of the pending one when there is one).
    int RenderProbe(int timeSlicingMode);
    // The instance ID of the texture the probe provides now (0 with an
    // unknown mode, which is reported).
    int32_t GetTexture() const;
    // A new render texture of the probe's size and kind, created on the
    // device; the realtime texture and the capture textures are made so.
    RenderTexture* CreateProbeTexture(bool mipMaps) const;

    int GetType() const { return m_Type; }
    void SetType(int type) { m_Type = type; }
    int GetMode() const { return m_Mode; }
    void SetMode(int mode) { m_Mode = mode; }
    int GetRefreshMode() const { return m_RefreshMode; }
    void SetRefreshMode(int mode) { m_RefreshMode = mode; }
    int GetTimeSlicingMode() const { return m_TimeSlicingMode; }
    void SetTimeSlicingMode(int mode) { m_TimeSlicingMode = mode; }
    int GetResolution() const { return m_Resolution; }
    void SetResolution(int resolution) { m_Resolution = resolution; }
    int GetUpdateFrequency() const { return m_UpdateFrequency; }
    int GetImportance() const { return m_Importance; }
    void SetImportance(int importance) { m_Importance = importance; }
    const Vector3f& GetBoxSize() const { return m_BoxSize; }
    void SetBoxSize(const Vector3f& size) { m_BoxSize = size; }
    const Vector3f& GetBoxOffset() const { return m_BoxOffset; }
    void SetBoxOffset(const Vector3f& offset) { m_BoxOffset = offset; }
    float GetNearClip() const { return m_NearClip; }
    void SetNearClip(float value) { m_NearClip = value; }
    float GetFarClip() const { return m_FarClip; }
    void SetFarClip(float value) { m_FarClip = value; }
    float GetShadowDistance() const { return m_ShadowDistance; }
    void SetShadowDistance(float value) { m_ShadowDistance = value; }
    uint32_t GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(uint32_t flags) { m_ClearFlags = flags; }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    void SetCullingMask(uint32_t mask) { m_CullingMask.m_Bits = mask; }
    float GetIntensityMultiplier() const { return m_IntensityMultiplier; }
    void SetIntensityMultiplier(float value) { m_IntensityMultiplier = value; }
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool hdr) { m_HDR = hdr; }
    bool GetBoxProjection() const { return m_BoxProjection; }
    void SetBoxProjection(bool value) { m_BoxProjection = value; }
    bool GetRenderDynamicObjects() const { return m_RenderDynamicObjects; }
    bool GetUseOcclusionCulling() const { return m_UseOcclusionCulling; }
    void SetUseOcclusionCulling(bool value) { m_UseOcclusionCulling = value; }
    int32_t GetBakedTextureInstanceID() const { return m_BakedTexture.GetInstanceID(); }
    void SetBakedTexture(Texture* texture);
    int32_t GetCustomBakedTextureInstanceID() const { return m_CustomBakedTexture.GetInstanceID(); }
    void SetCustomBakedTexture(Texture* texture);

    // The run-time state the manager drives.
    bool IsRefreshPending() const { return m_RefreshPending; }
    void SetRefreshPending(bool pending) { m_RefreshPending = pending; }
    int GetLastFinishedFrame() const { return m_LastFinishedFrame; }
    int GetLastRequestedFrame() const { return m_LastRequestedFrame; }
    int64_t GetManagerIndex() const { return m_ManagerIndex; }
    void SetManagerIndex(int64_t index) { m_ManagerIndex = index; }
    bool GetNeedsRender() const { return m_NeedsRender; }
    RenderTexture* GetRealtimeTexture() const { return m_RealtimeTexture; }
    bool IsRealtimeTextureValid() const { return m_RealtimeTextureValid; }
    ReflectionProbeCaptureContext* GetRenderContext() const { return m_RenderContext; }
    void SetRenderContext(ReflectionProbeCaptureContext* context) { m_RenderContext = context; }
    // The end of a refresh: the realtime texture (made when missing) holds
    // the capture.
    void MarkFinished(RenderTexture* realtimeTexture, int frame);

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    void DestroyRealtimeTexture();

    int32_t m_Type = kReflectionProbeCube;
    int32_t m_Mode = kReflectionProbeBaked;
    int32_t m_RefreshMode = kReflectionProbeRefreshOnAwake;
    int32_t m_TimeSlicingMode = kReflectionProbeAllFacesAtOnce;
    int32_t m_Resolution = 128;
    int32_t m_UpdateFrequency = 0;
    int32_t m_Importance = 1;
    Vector3f m_BoxSize = Vector3f(10, 10, 10);
    Vector3f m_BoxOffset = Vector3f(0, 0, 0);
    float m_NearClip = 0.3f;
    float m_FarClip = 1000.0f;
    float m_ShadowDistance = 100.0f;
    uint32_t m_ClearFlags = 1;
    ColorRGBAf m_BackGroundColor{49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 0.0f};
    BitField m_CullingMask{0xFFFFFFFFu};
    float m_IntensityMultiplier = 1.0f;
    bool m_HDR = true;
    bool m_BoxProjection = false;
    bool m_RenderDynamicObjects = false;
    bool m_UseOcclusionCulling = true;
    PPtr<Texture> m_CustomBakedTexture;
    PPtr<Texture> m_BakedTexture;

    bool m_RefreshPending = false;
    int32_t m_LastFinishedFrame = -9999;
    int32_t m_LastRequestedFrame = -1;
    int64_t m_ManagerIndex = -1;
    bool m_NeedsRender = true;
    RenderTexture* m_RealtimeTexture = nullptr;
    // Checked before the texture is destroyed: at shutdown it may go first.
    int32_t m_RealtimeTextureID = 0;
    ReflectionProbeCaptureContext* m_RenderContext = nullptr;
    bool m_RealtimeTextureValid = false;
};

VELKO_DECLARE_CLASS_CALLBACKS(ReflectionProbe)
