/*
 * Keeps the list of probes, turns their render requests into captures, and packs their data into
 * arrays of cube and planar records. Each Update lets every-frame probes ask for a render,
 * rebuilds the arrays, then runs all immediate requests and at most one later request. A capture
 * goes through rendering, first-level blur, final filter and finish, in that order, and the probe
 * holds one pooled context from the first step to the last. Finishing copies the result into the
 * probe's own texture, refreshes its slot and frees the context for another probe.
 */
#include "Runtime/Rendering/Probes/ReflectionProbeManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Drawers/ImageFilters.h"
#include "Runtime/Rendering/Probes/ReflectionProbe.h"
#include "Runtime/Rendering/Probes/ReflectionProbeCapture.h"
#include "Core/Hash/SpookyHash.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/Lighting/RenderSettings.h"
#include "Runtime/Device/Settings/PlayerSettings.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/ShaderColorSpace.h"
#include "Runtime/Device/Textures/BuiltinTextures.h"
#include "Runtime/Device/Textures/Cubemap.h"
#include "Runtime/Device/Textures/RenderTexture.h"
#include "Runtime/Device/Textures/Texture2D.h"

namespace
{
// Null until CreateReflectionProbeManager runs and again after DestroyReflectionProbeManager.
ReflectionProbeManager* s_ReflectionProbeManager = nullptr;

bool SameProbeVector3(const Vector3f& a, const Vector3f& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool SameProbeRecord(const ReflectionProbeBlendData::Probe& a, const ReflectionProbeBlendData::Probe& b)
{
    // Floats are compared exactly, so any change counts as different. The infinite extents of the
    // default record still compare equal to themselves.
    return SameProbeVector3(a.center, b.center) && SameProbeVector3(a.extents, b.extents) && a.texture == b.texture && a.hdr.x == b.hdr.x &&
           a.hdr.y == b.hdr.y && a.hdr.z == b.hdr.z && a.hdr.w == b.hdr.w && SameProbeVector3(a.position, b.position) &&
           a.boxProjection == b.boxProjection;
}

Texture* ProbeTextureFromID(int32_t id)
{
    Object* object = id != 0 ? Object::IDToPointer(id) : nullptr;
    // The type is tested before the cast, as an id can name any kind of object.
    return object != nullptr && object->IsDerivedFrom<Texture>() ? static_cast<Texture*>(object) : nullptr;
}

// A texture that cannot stand for the probe's kind is no texture.
Texture* ProbeTextureOfKind(int32_t id, int dimension)
{
    Texture* texture = ProbeTextureFromID(id);
    return texture != nullptr && texture->GetDimension() == dimension ? texture : nullptr;
}

TextureID BlackFallbackOfType(int type)
{
    return type == kReflectionProbePlanar ? GetBlackTextureID() : GetBlackCubeTextureID();
}

// Capture textures have mip chains where the device can filter them.
bool ProbeTexturesHaveMipMaps()
{
    // Without mip chains FilterMipChain returns at once and the finished probe has its sharp level
    // alone.
    return gGraphicsCaps.shaderLevel > 20;
}

int CurrentFrameCount()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

void FeedCaptureKey(const void* data, size_t size, uint64_t key[2])
{
    ComputeHash128(data, size, &key[0], &key[1]);
}
} // namespace

bool ReflectionProbeBlendData::Probe::operator==(const Probe& other) const
{
    return SameProbeRecord(*this, other);
}

bool ReflectionProbeBlendData::operator==(const ReflectionProbeBlendData& other) const
{
    return SameProbeRecord(probes[0], other.probes[0]) && SameProbeRecord(probes[1], other.probes[1]) && weight == other.weight;
}

Vector4f GetTextureDecodeValues(const Texture* texture, float intensity)
{
    if (texture == nullptr)
        return GetTextureDecodeValues(0, 0, intensity);
    // The texture's colour space matters only while shaders work in linear space; otherwise 0 is
    // passed. A null texture is decoded as format 0 in space 0.
    const int colorSpace = GetShaderActiveColorSpace() == kLinearColorSpace ? texture->GetColorSpace() : 0;
    return GetTextureDecodeValues(texture->GetLightmapFormat(), colorSpace, intensity);
}

ReflectionProbeManager::ReflectionProbeManager()
    : m_Probes(kMemRenderer), m_CaptureContexts(kMemRenderer), m_ImmediateRequests(kMemRenderer), m_CubeBounds(kMemRenderer), m_CubeCorners(kMemRenderer),
      m_CubeData(kMemRenderer), m_PlanarFrames(kMemRenderer), m_PlanarData(kMemRenderer)
{
    // Gives readers a usable default before the first Update. The manager pointer is not yet
    // assigned at this point, so nothing called from here may go through
    // GetReflectionProbeManager, which would start another construction.
    RecomputeDefaultBlendData();
}

ReflectionProbeManager::~ReflectionProbeManager()
{
    // Probes are not owned here. They are unlinked first, so that none keeps a pointer to a
    // context deleted below.
    for (ReflectionProbe* probe : m_Probes)
    {
        probe->SetManagerIndex(-1);
        probe->SetRenderContext(nullptr);
    }
    // Hidden objects made for the captures go with their owner.
    for (ReflectionProbeCaptureContext* context : m_CaptureContexts)
    {
        // Textures are looked up by id instead of through the stored pointers, since they may
        // already have been destroyed.
        for (int32_t id : {context->captureAID, context->captureBID})
            if (Object* texture = id != 0 ? Object::IDToPointer(id) : nullptr)
                DestroyObjectWithChecks(texture, true);
        VELKO_DELETE(context, kMemRenderer);
    }
    if (Object* camera = m_CaptureCamera != 0 ? Object::IDToPointer(m_CaptureCamera) : nullptr)
        if (GameObject* holder = static_cast<Camera*>(camera)->GetGameObjectPtr())
            DestroyObjectWithChecks(holder, true);
}

void ReflectionProbeManager::SetDefaultReflection(int32_t textureInstanceID, float intensity)
{
    m_DefaultReflection = textureInstanceID;
    m_DefaultReflectionIntensity = intensity;
    RebuildProbeArrays();
}

// Builds the record used where no probe applies. Infinite extents make it cover every position,
// and since both entries are the same with weight 0, blending them changes nothing. A missing or
// non-cube texture becomes the black cube.
void ReflectionProbeManager::RecomputeDefaultBlendData()
{
    Texture* texture = ProbeTextureOfKind(m_DefaultReflection, kTexDimCube);
    ReflectionProbeBlendData::Probe record;
    const float infinity = std::numeric_limits<float>::infinity();
    record.extents = Vector3f(infinity, infinity, infinity);
    record.texture = texture != nullptr ? texture->GetTextureID() : GetBlackCubeTextureID();
    record.hdr = GetTextureDecodeValues(texture, m_DefaultReflectionIntensity);
    m_DefaultBlendData.probes[0] = record;
    m_DefaultBlendData.probes[1] = record;
    m_DefaultBlendData.weight = 0.0f;
}

void ReflectionProbeManager::AddProbe(ReflectionProbe& probe)
{
    // The probe gets no slot until the next RebuildProbeArrays. It must be added once only,
    // because duplicates are not filtered and RemoveProbe takes out a single entry.
    m_Probes.push_back(&probe);
}

bool ReflectionProbeManager::HasProbe(const ReflectionProbe& probe) const
{
    return std::find(m_Probes.begin(), m_Probes.end(), &probe) != m_Probes.end();
}

// The last probe moves into the gap, so list order is not kept. The packed arrays are left as they
// are until the next rebuild, which means the other probes' indices still match them. Requests go
// from both queues, as they hold plain pointers to the probe.
void ReflectionProbeManager::RemoveProbe(ReflectionProbe& probe)
{
    probe.SetManagerIndex(-1);
    auto at = std::find(m_Probes.begin(), m_Probes.end(), &probe);
    if (at != m_Probes.end())
    {
        *at = m_Probes.back();
        m_Probes.pop_back();
    }
    auto ofProbe = [&](const ReflectionProbeRequest& request) { return request.probe == &probe; };
    m_ImmediateRequests.erase(std::remove_if(m_ImmediateRequests.begin(), m_ImmediateRequests.end(), ofProbe), m_ImmediateRequests.end());
    m_LaterRequests.erase(std::remove_if(m_LaterRequests.begin(), m_LaterRequests.end(), ofProbe), m_LaterRequests.end());
}

bool ReflectionProbeManager::HasImmediateFullRender(const ReflectionProbe& probe) const
{
    for (const ReflectionProbeRequest& request : m_ImmediateRequests)
        if (request.probe == &probe && request.kind == kProbeRequestFullRender)
            return true;
    return false;
}

// Full renders go to the immediate queue, at most one waiting per probe. The other kinds are steps
// of a capture spread over several updates: they keep their order, may repeat, and use `parameter`
// as the face mask when rendering faces. Requests for unlisted probes are dropped.
void ReflectionProbeManager::QueueRequest(int kind, ReflectionProbe& probe, int parameter)
{
    if (!HasProbe(probe))
        return;
    ReflectionProbeRequest request;
    request.probe = &probe;
    request.parameter = parameter;
    request.kind = kind;
    if (kind != kProbeRequestFullRender)
    {
        m_LaterRequests.push_back(request);
        return;
    }
    if (HasImmediateFullRender(probe))
        return;
    m_ImmediateRequests.push_back(request);
    probe.SetRefreshPending(true);
}

Camera* ReflectionProbeManager::GetCaptureCamera()
{
    // The camera is remembered by id, so if it has been destroyed the lookup gives null and a new
    // one is made. Callers must be ready for null when creation fails.
    Object* kept = m_CaptureCamera != 0 ? Object::IDToPointer(m_CaptureCamera) : nullptr;
    if (kept != nullptr)
        return static_cast<Camera*>(kept);
    GameObject* holder = CreateGameObjectWithHideFlags("Reflection Probes Camera", true, Object::kHideAndDontSave, "Camera", nullptr);
    Camera* camera = holder != nullptr ? holder->QueryComponent<Camera>() : nullptr;
    if (camera == nullptr)
        return nullptr;
    // It renders only when a capture tells it to.
    camera->SetEnabled(false);
    m_CaptureCamera = camera->GetInstanceID();
    return camera;
}

// Two probes with equal keys can use the same capture textures, so whatever shapes those textures
// has to be fed in here. The running key is passed into each step, which makes the order of the
// fields matter. They are hashed one by one, so no padding bytes get in.
void ReflectionProbeManager::ComputeCaptureKey(const ReflectionProbe& probe, uint64_t key[2])
{
    key[0] = key[1] = 0;
    const uint64_t renderTargetPool = 0;
    const int32_t type = probe.GetType();
    const int32_t resolution = probe.GetResolution();
    const uint8_t hdr = probe.GetHDR() ? 1 : 0;
    const int32_t colorSpace = GetShaderActiveColorSpace();
    // Is 1 only for a non-HDR probe in linear colour space.
    const uint8_t linearLDR = colorSpace == kLinearColorSpace && !probe.GetHDR() ? 1 : 0;
    FeedCaptureKey(&renderTargetPool, sizeof(renderTargetPool), key);
    FeedCaptureKey(&type, sizeof(type), key);
    FeedCaptureKey(&resolution, sizeof(resolution), key);
    FeedCaptureKey(&hdr, sizeof(hdr), key);
    FeedCaptureKey(&colorSpace, sizeof(colorSpace), key);
    FeedCaptureKey(&linearLDR, sizeof(linearLDR), key);
}

namespace
{
// A context whose textures went (an unload of everything) gets new ones.
void EnsureCaptureTextures(ReflectionProbeCaptureContext& context, const ReflectionProbe& probe)
{
    RenderTexture** textures[2] = {&context.captureA, &context.captureB};
    int32_t* ids[2] = {&context.captureAID, &context.captureBID};
    for (int i = 0; i < 2; ++i)
    {
        // Both the id and the pointer have to agree: a destroyed texture's id no longer leads to
        // the stored pointer. If creation fails the pointer is null and the id 0, so the next
        // acquire tries again.
        if (*ids[i] != 0 && Object::IDToPointer(*ids[i]) == *textures[i])
            continue;
        *textures[i] = probe.CreateProbeTexture(ProbeTexturesHaveMipMaps());
        *ids[i] = *textures[i] != nullptr ? (*textures[i])->GetInstanceID() : 0;
    }
}
} // namespace

// Reuses a free context with the same key or adds one. Two probes of equal settings captured at
// the same time therefore get two contexts, while captures that follow each other share one.
// Contexts stay in the pool until the manager is destroyed.
ReflectionProbeCaptureContext* ReflectionProbeManager::AcquireCaptureContext(const ReflectionProbe& probe)
{
    uint64_t key[2];
    ComputeCaptureKey(probe, key);
    for (ReflectionProbeCaptureContext* context : m_CaptureContexts)
        if (context->free && context->key[0] == key[0] && context->key[1] == key[1])
        {
            context->free = false;
            EnsureCaptureTextures(*context, probe);
            return context;
        }
    ReflectionProbeCaptureContext* context = VELKO_NEW(ReflectionProbeCaptureContext, kMemRenderer)();
    context->key[0] = key[0];
    context->key[1] = key[1];
    context->free = false;
    EnsureCaptureTextures(*context, probe);
    m_CaptureContexts.push_back(context);
    return context;
}

ReflectionProbeCaptureContext& ReflectionProbeManager::ContextOf(ReflectionProbe& probe)
{
    // Steps of one capture may run in different updates, so the probe keeps its context until
    // FinishProbe takes it away. The textures stay the ones chosen at the first step.
    if (probe.GetRenderContext() == nullptr)
        probe.SetRenderContext(AcquireCaptureContext(probe));
    return *probe.GetRenderContext();
}

// Numbers cube and planar probes separately in list order: cube, planar, cube get slots 0, 0, 1.
// The arrays are emptied first because UpdateProbeSlot appends when the index equals the current
// size, which holds for each probe in turn here.
void ReflectionProbeManager::RebuildProbeArrays()
{
    const size_t count = m_Probes.size();
    m_CubeBounds.clear();
    m_CubeCorners.clear();
    m_CubeData.clear();
    m_PlanarFrames.clear();
    m_PlanarData.clear();
    m_CubeBounds.reserve(count);
    m_CubeCorners.reserve(count);
    m_CubeData.reserve(count);
    m_PlanarFrames.reserve(count);
    m_PlanarData.reserve(count);
    RecomputeDefaultBlendData();
    int64_t cubeSlots = 0, planarSlots = 0;
    for (ReflectionProbe* probe : m_Probes)
    {
        int64_t index = 0;
        if (probe->GetType() == kReflectionProbeCube)
            index = cubeSlots++;
        else if (probe->GetType() == kReflectionProbePlanar)
            index = planarSlots++;
        UpdateProbeSlot(*probe, index);
    }
}

void ReflectionProbeManager::UpdateProbeSlot(ReflectionProbe& probe, int64_t index)
{
    // -1 marks a probe that has no slot.
    if (index == -1)
        return;
    probe.SetManagerIndex(index);
    const Transform* transform = probe.QueryComponent<Transform>();
    const int type = probe.GetType();
    if (type == kReflectionProbeCube)
    {
        // An index below the size overwrites, one equal to it appends, and a larger one is
        // ignored, so the arrays never get gaps. The three cube arrays always grow together.
        if (index < 0 || size_t(index) > m_CubeBounds.size())
            return;
        const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
        const Vector3f& size = probe.GetBoxSize();
        AABB bounds;
        bounds.m_Center = position + probe.GetBoxOffset();
        // Size is a full width and extent a half, with the sign dropped: a size of (10, -4, 6)
        // gives (5, 2, 3). Without the sign drop a negative size would swap the corners' minimum
        // and maximum. The box is not turned with the probe.
        bounds.m_Extent = Vector3f(std::fabs(size.x * 0.5f), std::fabs(size.y * 0.5f), std::fabs(size.z * 0.5f));
        const Texture* texture = ProbeTextureOfKind(probe.GetTexture(), kTexDimCube);
        ReflectionProbeData data;
        data.texture = texture != nullptr ? texture->GetTextureID() : GetBlackCubeTextureID();
        data.hdr = GetTextureDecodeValues(texture, probe.GetIntensityMultiplier());
        data.position = position;
        data.boxProjection = probe.GetBoxProjection() ? 1.0f : 0.0f;
        data.importance = probe.GetImportance();
        MinMaxAABB corners;
        corners.m_Min = bounds.GetMin();
        corners.m_Max = bounds.GetMax();
        if (size_t(index) == m_CubeBounds.size())
        {
            m_CubeBounds.push_back(bounds);
            m_CubeCorners.push_back(corners);
            m_CubeData.push_back(data);
        }
        else
        {
            m_CubeBounds[size_t(index)] = bounds;
            m_CubeCorners[size_t(index)] = corners;
            m_CubeData[size_t(index)] = data;
        }
        return;
    }
    if (type != kReflectionProbePlanar || index < 0 || size_t(index) > m_PlanarFrames.size())
        return;
    const Matrix4x4f frame = transform != nullptr ? transform->GetLocalToWorldMatrixNoScale() : Matrix4x4f();
    const Vector3f scale = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1, 1, 1);
    ReflectionProbePlanarFrame place;
    place.position = frame.GetPosition();
    place.forward = frame.GetAxisZ();
    const Texture* texture = ProbeTextureOfKind(probe.GetTexture(), kTexDim2D);
    ReflectionProbePlanarData data;
    // Dividing the axis by the scale makes a dot product with it give the position in units of the
    // probe's scale: with scale 4, a point 4 units along the axis gives 1. The 0.01 floor matches
    // the one in CapturePlanarProbe and prevents a division by zero.
    data.right = frame.GetAxisX() / std::max(scale.x, 0.01f);
    data.up = frame.GetAxisY() / std::max(scale.y, 0.01f);
    data.texture = texture != nullptr ? texture->GetTextureID() : GetBlackTextureID();
    data.hdr = GetTextureDecodeValues(texture, probe.GetIntensityMultiplier());
    if (size_t(index) == m_PlanarFrames.size())
    {
        m_PlanarFrames.push_back(place);
        m_PlanarData.push_back(data);
    }
    else
    {
        m_PlanarFrames[size_t(index)] = place;
        m_PlanarData[size_t(index)] = data;
    }
}

// Swaps just the texture and its decode values in an existing slot. Null means black at intensity
// 1. The index is checked against the array, as it can be -1 or older than the last rebuild.
void ReflectionProbeManager::SetProbeSlotTexture(ReflectionProbe& probe, Texture* texture)
{
    const int64_t index = probe.GetManagerIndex();
    const int type = probe.GetType();
    const TextureID id = texture != nullptr ? texture->GetTextureID() : BlackFallbackOfType(type);
    const Vector4f hdr = texture != nullptr ? GetTextureDecodeValues(texture, probe.GetIntensityMultiplier()) : GetTextureDecodeValues(nullptr, 1.0f);
    if (type == kReflectionProbeCube && index >= 0 && size_t(index) < m_CubeData.size())
    {
        m_CubeData[size_t(index)].texture = id;
        m_CubeData[size_t(index)].hdr = hdr;
    }
    else if (type == kReflectionProbePlanar && index >= 0 && size_t(index) < m_PlanarData.size())
    {
        m_PlanarData[size_t(index)].texture = id;
        m_PlanarData[size_t(index)].hdr = hdr;
    }
}

bool ReflectionProbeManager::Update()
{
    // Access by index stays valid even if RenderProbe leads to a change in the list.
    for (size_t i = 0; i < m_Probes.size(); ++i)
    {
        ReflectionProbe& probe = *m_Probes[i];
        if (probe.GetRefreshMode() == kReflectionProbeRefreshEveryFrame && probe.GetMode() == kReflectionProbeRealtime)
            probe.RenderProbe(probe.GetTimeSlicingMode());
    }
    RebuildProbeArrays();
    QualitySettings* quality = GetQualitySettingsPtr();
    m_CachedQualityFlag = quality != nullptr && quality->GetCurrent().realtimeReflectionProbes ? 1 : 0;
    // With realtime probes switched off the queued requests are not lost: they wait until the
    // setting is on again.
    if (m_CachedQualityFlag == 0)
        return false;

    bool finalRan = false;
    // A probe removed while an earlier request renders takes its requests
    // with it: each is checked against the list before it runs.
    dynamic_array<ReflectionProbeRequest> immediate(kMemRenderer);
    // Requests made while these run land in the emptied member queue and wait for the next Update,
    // so this loop always ends and its array does not change under it.
    immediate.swap(m_ImmediateRequests);
    for (const ReflectionProbeRequest& request : immediate)
    {
        if (!HasProbe(*request.probe))
            continue;
        ExecuteRequest(request);
        finalRan |= request.kind == kProbeRequestFinal;
    }
    immediate.clear_dealloc();
    if (!m_LaterRequests.empty())
    {
        // One per Update, which spreads a sliced capture over several calls. The request is copied
        // and popped before it runs, so changes to the queue cannot affect it.
        const ReflectionProbeRequest request = m_LaterRequests.front();
        m_LaterRequests.pop_front();
        if (HasProbe(*request.probe))
        {
            ExecuteRequest(request);
            finalRan |= request.kind == kProbeRequestFinal;
        }
    }
    return finalRan;
}

void ReflectionProbeManager::ExecuteRequest(const ReflectionProbeRequest& request)
{
    ReflectionProbe& probe = *request.probe;
    switch (request.kind)
    {
    case kProbeRequestRenderFaces:
        RenderFaces(probe, request.parameter);
        break;
    case kProbeRequestFilterFirstLevel:
        FilterFirstLevel(probe);
        break;
    case kProbeRequestFinal:
        FinalFilterAndFinish(probe);
        break;
    case kProbeRequestFullRender:
    {
        RenderSettings* settings = GetRenderSettingsPtr();
        const int bounces = std::clamp(settings != nullptr ? settings->GetReflectionBounces() : 1, 1, 5);
        // Every round ends with the probe's slot updated, so the next one can see the reflection
        // from the round before. Bounces are held to 1 to 5, and without render settings there is
        // one. The probe is looked up again each time in case rendering removed it.
        for (int bounce = 0; bounce < bounces && HasProbe(probe); ++bounce)
        {
            RenderFaces(probe, 63);
            FilterFirstLevel(probe);
            FinalFilterAndFinish(probe);
        }
        break;
    }
    default:
        break;
    }
}

void ReflectionProbeManager::RenderFaces(ReflectionProbe& probe, int faceMask)
{
    RenderSettings* settings = GetRenderSettingsPtr();
    // With one bounce no probe sees another's reflection.
    const bool oneBounce = settings == nullptr || settings->GetReflectionBounces() == 1;
    // All slots go black during the capture, and the rebuild at the end puts the real textures
    // back. With more bounces the slots are left alone, so earlier results show up in the capture.
    if (oneBounce)
        for (ReflectionProbe* other : m_Probes)
            SetProbeSlotTexture(*other, nullptr);
    ReflectionProbeCaptureContext& context = ContextOf(probe);
    if (context.captureA != nullptr)
    {
        if (probe.GetType() == kReflectionProbePlanar)
            CapturePlanarProbe(probe, *context.captureA);
        else
            CaptureCubeFaces(probe, *context.captureA, faceMask, probe.GetUseOcclusionCulling());
    }
    if (oneBounce)
        RebuildProbeArrays();
}

void ReflectionProbeManager::FilterFirstLevel(ReflectionProbe& probe)
{
    // Blurs A's sharp level into B's level 1 and copies it back to A's level 1. The final filter
    // reads both.
    FilterMipChain(ContextOf(probe), 63, 1, 1, false);
}

void ReflectionProbeManager::FinalFilterAndFinish(ReflectionProbe& probe)
{
    // Continues at level 2 and has no upper limit. The filter's result is not looked at, so the
    // probe is finished in either case.
    FilterMipChain(ContextOf(probe), 63, 2, std::numeric_limits<unsigned>::max(), true);
    FinishProbe(probe);
}

void ReflectionProbeManager::FinishProbe(ReflectionProbe& probe)
{
    ReflectionProbeCaptureContext& context = ContextOf(probe);
    RenderTexture* texture = probe.GetRealtimeTexture();
    if (texture == nullptr)
        texture = probe.CreateProbeTexture(ProbeTexturesHaveMipMaps());
    if (texture != nullptr && context.captureA != nullptr)
    {
        // The same cube is given twice with factor 1, which makes the blend a plain copy of each
        // face and level.
        if (probe.GetType() == kReflectionProbePlanar)
            Blit(context.captureA, texture);
        else
            BlendCubeMaps(context.captureA, context.captureA, texture, 1.0f);
    }
    probe.MarkFinished(texture, CurrentFrameCount());
    // Must follow MarkFinished, since the slot is filled from the texture the probe reports.
    UpdateProbeSlot(probe, probe.GetManagerIndex());
    // Freed last, once the pixels are in the probe's own texture, because the next acquire may
    // hand these capture textures to another probe.
    context.free = true;
    probe.SetRenderContext(nullptr);
}

ReflectionProbeManager& GetReflectionProbeManager()
{
    if (s_ReflectionProbeManager == nullptr)
        CreateReflectionProbeManager();
    return *s_ReflectionProbeManager;
}

// Unlike GetReflectionProbeManager this does not create one, so callers have to handle null.
ReflectionProbeManager* GetReflectionProbeManagerPtr()
{
    return s_ReflectionProbeManager;
}

void CreateReflectionProbeManager()
{
    // Calling this again while a manager exists changes nothing.
    if (s_ReflectionProbeManager == nullptr)
        s_ReflectionProbeManager = VELKO_NEW(ReflectionProbeManager, kMemRenderer)();
}

void DestroyReflectionProbeManager()
{
    if (s_ReflectionProbeManager == nullptr)
        return;
    VELKO_DELETE(s_ReflectionProbeManager, kMemRenderer);
    s_ReflectionProbeManager = nullptr;
}
