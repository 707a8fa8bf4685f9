/*
 * Holds a reflection probe's settings and its side of a refresh that the probe manager carries
 * out. ScheduleRender and RenderProbe queue requests with the manager; when the capture is done,
 * MarkFinished hands over the realtime texture and clears the pending state, and from then on
 * GetTexture returns it. Baked and custom probes just return the texture stored for them. Leaving
 * the manager drops the realtime texture and the capture context.
 */
#include "Runtime/Rendering/Probes/ReflectionProbe.h"

#include <algorithm>
#include <cstdio>
#include <type_traits>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Rendering/Probes/ReflectionProbeManager.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/Settings/PlayerSettings.h"
#include "Runtime/Device/Shaders/ShaderColorSpace.h"
#include "Runtime/Device/Textures/BuiltinTextures.h"
#include "Runtime/Device/Textures/Cubemap.h"
#include "Runtime/Device/Textures/RenderTexture.h"

ReflectionProbe::ReflectionProbe(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

// Destroys no texture itself; the realtime texture goes in RemoveFromManager.
ReflectionProbe::~ReflectionProbe() = default;

VELKO_IMPLEMENT_CLASS(ReflectionProbe)

template <class TransferFunction> void ReflectionProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    TRANSFER(m_Type);
    TRANSFER(m_Mode);
    TRANSFER(m_RefreshMode);
    TRANSFER(m_TimeSlicingMode);
    TRANSFER(m_Resolution);
    TRANSFER(m_UpdateFrequency);
    TRANSFER(m_Importance);
    TRANSFER(m_BoxSize);
    TRANSFER(m_BoxOffset);
    TRANSFER(m_NearClip);
    TRANSFER(m_FarClip);
    TRANSFER(m_ShadowDistance);
    TRANSFER(m_ClearFlags);
    TRANSFER(m_BackGroundColor);
    TRANSFER(m_CullingMask);
    TRANSFER(m_IntensityMultiplier);
    TRANSFER(m_HDR);
    TRANSFER(m_BoxProjection);
    TRANSFER(m_RenderDynamicObjects);
    TRANSFER(m_UseOcclusionCulling);
    // The four flags before this are single bytes; aligning puts the texture references on their
    // boundary.
    transfer.Align();
    TRANSFER(m_CustomBakedTexture);
    TRANSFER(m_BakedTexture);
    // Older data kept the intensity in linear space.
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
        if (transfer.IsVersionSmallerOrEqual(1))
            m_IntensityMultiplier = LinearToGammaSpace(m_IntensityMultiplier);
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(ReflectionProbe)

void ReflectionProbe::Reset()
{
    // Restores the same values as the member initialisers in the class. The baked, custom and
    // realtime textures are left as they are.
    Super::Reset();
    m_Type = kReflectionProbeCube;
    m_Mode = kReflectionProbeBaked;
    m_RefreshMode = kReflectionProbeRefreshOnAwake;
    m_TimeSlicingMode = kReflectionProbeAllFacesAtOnce;
    m_Resolution = 128;
    m_UpdateFrequency = 0;
    m_Importance = 1;
    m_BoxSize = Vector3f(10, 10, 10);
    m_BoxOffset = Vector3f(0, 0, 0);
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_ShadowDistance = 100.0f;
    m_ClearFlags = 1;
    m_BackGroundColor = ColorRGBAf(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 0.0f);
    m_CullingMask.m_Bits = 0xFFFFFFFFu;
    m_IntensityMultiplier = 1.0f;
    m_HDR = true;
    m_BoxProjection = false;
    m_RenderDynamicObjects = false;
    m_UseOcclusionCulling = true;
    m_LastRequestedFrame = -1;
}

void ReflectionProbe::CheckConsistency()
{
    Super::CheckConsistency();
    // Stored values that are not numbers take the lower bound too.
    if (m_Resolution < 2)
        m_Resolution = 2;
    if (m_UpdateFrequency < 0)
        m_UpdateFrequency = 0;
    // Written as a negated >= because every comparison with a NaN is false: a plain < would let it
    // through, while this form replaces it.
    if (!(m_NearClip >= 0.01f))
        m_NearClip = 0.01f;
    if (!(m_ShadowDistance >= 0.0f))
        m_ShadowDistance = 0.0f;
    // Comes after the near clip check because it builds on the corrected value. A near clip of 0
    // and a far clip of 0 end as 0.01 and 0.01001.
    if (!(m_FarClip >= m_NearClip + 0.00001f))
        m_FarClip = m_NearClip + 0.00001f;
    if (!(m_IntensityMultiplier >= 0.0f))
        m_IntensityMultiplier = 0.0f;
}

void ReflectionProbe::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Probes refreshed by script wait for an explicit call; the others are marked here, and
    // ScheduleRender itself sorts out those that are not realtime.
    if (m_RefreshMode != kReflectionProbeRefreshByScript)
        ScheduleRender();
    if (m_Mode == kReflectionProbeRealtime && m_HDR)
    {
        GfxDevice* device = GetGfxDevicePtr();
        const int format = device != nullptr ? device->GetDefaultHDRRTFormat() : kRenderTextureFormatDefaultHDR;
        // The range is tested first because the format is used as an array index.
        const bool supported = format >= 0 && format < kRenderTextureFormatCount && gGraphicsCaps.supportsRenderTextureFormat[format];
        if (!supported)
        {
            WarningStringObject("HDR Render Texture not supported, disabling HDR on reflection probe.", GetInstanceID());
            // CreateProbeTexture reads this flag, so later textures get the ordinary colour
            // format.
            m_HDR = false;
        }
    }
}

void ReflectionProbe::SetBakedTexture(Texture* texture)
{
    m_BakedTexture.SetInstanceID(texture != nullptr ? texture->GetInstanceID() : 0);
}

void ReflectionProbe::SetCustomBakedTexture(Texture* texture)
{
    m_CustomBakedTexture.SetInstanceID(texture != nullptr ? texture->GetInstanceID() : 0);
}

void ReflectionProbe::AddToManager()
{
    GetReflectionProbeManager().AddProbe(*this);
}

void ReflectionProbe::RemoveFromManager()
{
    // The manager may already be gone, in which case only the probe's own state is cleaned up.
    ReflectionProbeManager* manager = GetReflectionProbeManagerPtr();
    if (manager != nullptr)
        manager->RemoveProbe(*this);
    DestroyRealtimeTexture();
    // Makes GetTexture fall back to the black cube if the probe is enabled again before a new
    // capture finishes.
    m_RealtimeTextureValid = false;
    if (m_RenderContext != nullptr)
        m_RenderContext->free = true;
    m_RenderContext = nullptr;
}

void ReflectionProbe::DestroyRealtimeTexture()
{
    // Looks the object up by its ID and never follows the stored pointer, which may outlive the
    // texture. Both are cleared together, so a second call does nothing.
    if (Object* texture = m_RealtimeTextureID != 0 ? Object::IDToPointer(m_RealtimeTextureID) : nullptr)
        DestroyObjectWithChecks(texture, true);
    m_RealtimeTexture = nullptr;
    m_RealtimeTextureID = 0;
}

void ReflectionProbe::ScheduleRender()
{
    // Set before the checks, so the mark remains even when the probe is not realtime or not in the
    // manager's list and nothing is queued.
    m_NeedsRender = true;
    ReflectionProbeManager* manager = GetReflectionProbeManagerPtr();
    if (m_Mode != kReflectionProbeRealtime || manager == nullptr || !manager->HasProbe(*this))
        return;
    // Keeps repeated calls from queuing the same full render twice.
    if (manager->HasImmediateFullRender(*this))
        return;
    // 63 has bits 0 to 5 set, one for each of the six faces.
    manager->QueueRequest(kProbeRequestFullRender, *this, 63);
}

int ReflectionProbe::RenderProbe(int timeSlicingMode)
{
    // A pending refresh is not queued again; the caller gets the frame number of the request
    // already under way.
    if (m_RefreshPending)
        return m_LastRequestedFrame;
    m_RefreshPending = false;
    m_RenderContext = nullptr;
    ReflectionProbeManager* manager = GetReflectionProbeManagerPtr();
    const bool listed = manager != nullptr && manager->HasProbe(*this);
    // This path does not set the pending flag; duplicates are held back by the check in
    // ScheduleRender.
    if (timeSlicingMode == kReflectionProbeNoTimeSlicing)
        ScheduleRender();
    else if (listed)
    {
        if (timeSlicingMode == kReflectionProbeIndividualFaces)
            for (int face = 0; face < 6; ++face)
                manager->QueueRequest(kProbeRequestRenderFaces, *this, 1 << face);
        else
            manager->QueueRequest(kProbeRequestRenderFaces, *this, 63);
        // Queued after the faces, since filtering and finishing work on the captured result.
        manager->QueueRequest(kProbeRequestFilterFirstLevel, *this, 63);
        manager->QueueRequest(kProbeRequestFinal, *this, 63);
        // Set only when requests were really queued. For a probe outside the list no MarkFinished
        // would follow, and the flag would block every later call.
        m_RefreshPending = true;
    }
    TimeManager* time = GetTimeManagerPtr();
    // Recorded even if nothing was queued; without a time manager the frame is 0.
    m_LastRequestedFrame = time != nullptr ? time->GetFrameCount() : 0;
    return m_LastRequestedFrame;
}

int32_t ReflectionProbe::GetTexture() const
{
    switch (m_Mode)
    {
    case kReflectionProbeBaked:
        return m_BakedTexture.GetInstanceID();
    case kReflectionProbeCustom:
        return m_CustomBakedTexture.GetInstanceID();
    case kReflectionProbeRealtime:
        // Both tests are needed: the pointer can be null after MarkFinished was given no texture,
        // and the flag stays false until a first capture is finished. Until then the probe shows
        // black.
        if (m_RealtimeTexture != nullptr && m_RealtimeTextureValid)
            return m_RealtimeTexture->GetInstanceID();
        {
            Cubemap* black = GetBlackCubeTexture();
            return black != nullptr ? black->GetInstanceID() : 0;
        }
    default:
    {
        char message[64];
        snprintf(message, sizeof(message), "Unknown probe mode: %d", m_Mode);
        ErrorStringObject(message, GetInstanceID());
        return 0;
    }
    }
}

RenderTexture* ReflectionProbe::CreateProbeTexture(bool mipMaps) const
{
    // Returns null if the object can't be made; otherwise the caller has to pass the texture on or
    // destroy it.
    RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(ClassID::RenderTexture));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->SetHideFlags(Object::kHideAndDontSave);
    texture->SetName(GetName());
    // A stored resolution beyond what the device renders is refused for the
    // texture, not for the probe.
    const int largest = std::max(2, m_Type == kReflectionProbeCube ? std::min(gGraphicsCaps.maxCubeMapSize, gGraphicsCaps.maxRenderTextureSize)
                                                                  : gGraphicsCaps.maxRenderTextureSize);
    int size = m_Resolution;
    // A cube is bound by the smaller of two limits: with 2048 for cube maps and 8192 for render
    // textures, a resolution of 4096 becomes 2048, while a planar probe keeps 4096. m_Resolution
    // itself is not changed.
    if (size > largest)
    {
        char message[256];
        snprintf(message, sizeof(message), "Reflection probe '%s': resolution %d is above the largest texture the device renders (%d); using %d",
                 GetName(), m_Resolution, largest, largest);
        ErrorStringObject(message, GetInstanceID());
        size = largest;
    }
    texture->SetWidth(size);
    texture->SetHeight(size);
    GfxDevice* device = GetGfxDevicePtr();
    const int hdrFormat = device != nullptr ? device->GetDefaultHDRRTFormat() : kRenderTextureFormatDefaultHDR;
    const int ldrFormat = device != nullptr ? device->GetDefaultRTFormat() : 0;
    texture->SetColorFormat(m_HDR ? hdrFormat : ldrFormat);
    texture->SetDepthFormat(0);
    texture->SetDimension(m_Type == kReflectionProbeCube ? kTexDimCube : kTexDim2D);
    // The sRGB conversion is used only for ordinary colour formats in linear rendering; HDR
    // textures hold linear values already.
    texture->SetSRGBReadWrite(GetShaderActiveColorSpace() == kLinearColorSpace && !m_HDR);
    texture->SetMipMap(mipMaps);
    // Mip levels may exist but are not filled automatically, so the code that renders the texture
    // has to write them.
    texture->SetGenerateMips(false);
    // Size, formats, dimension and mip settings have to be in place before this call, which
    // creates the texture on the device from them.
    texture->Create();
    texture->AwakeAfterLoad(kAwakeCreatedFromCode);
    return texture;
}

void ReflectionProbe::MarkFinished(RenderTexture* realtimeTexture, int frame)
{
    // The probe takes over the texture. When the same one is refreshed again, the test keeps the
    // fresh capture from being destroyed.
    if (realtimeTexture != m_RealtimeTexture)
    {
        // Runs before the assignments, because it clears the pointer and the ID that they set.
        DestroyRealtimeTexture();
        m_RealtimeTexture = realtimeTexture;
        m_RealtimeTextureID = realtimeTexture != nullptr ? realtimeTexture->GetInstanceID() : 0;
    }
    m_RealtimeTextureValid = true;
    m_RefreshPending = false;
    m_LastFinishedFrame = frame;
    m_NeedsRender = false;
}
