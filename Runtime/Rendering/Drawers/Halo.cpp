/*
 * Draws halos as camera-facing fans, batched into one dynamic triangle strip per call. A Halo
 * component holds a handle to a record in the HaloManager, and WriteRecord copies its colour,
 * size, layer and position there, so rendering reads records and not components. The manager
 * queues itself with the RenderManager, and RenderQueueReached leads to RenderHalos, which culls,
 * fades and writes the vertices. Component and manager may wake in either order, so both call
 * JoinManager; a handle of 0 means not joined.
 */
#include "Runtime/Rendering/Drawers/Halo.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Culling/CullResults.h"
#include "Runtime/Rendering/Drawers/GUIGeometry.h"
#include "Runtime/Rendering/Drawers/ImageFilters.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/GfxDevice/DynamicVBO.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/ParsedShader.h"
#include "Runtime/Device/Shaders/PassApply.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderColorSpace.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"

using Velko::Material;

namespace
{
constexpr int kHaloQueue = 3000;

struct HaloVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};
// The chunk is drawn with the GUI vertex format, so this layout has to match it: 12 bytes of
// position, 4 of colour and 8 of texture coordinates. The assertion catches a change in size but
// not a change in field order.
static_assert(sizeof(HaloVertex) == 24, "the GUI vertex");

// The cast relies on this handler being registered for the Halo class. A halo without a handle has
// no record to refresh and writes one when it joins.
void HandleHaloTransformChanged(Component* receiver, int, MessageData&)
{
    Halo* halo = static_cast<Halo*>(receiver);
    if (halo->GetHaloHandle() != 0)
        halo->WriteRecord();
}

uint8_t HaloLinearByte(uint8_t value)
{
    const float linear = GammaToLinearSpace(float(value) / 255.0f);
    // Adding 0.5 before truncation rounds to nearest: a linear value of 0.5 gives 128.
    return uint8_t(std::clamp(linear, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The 21 vertices of one halo: a centre pulled towards the camera and the
// eight ring points, as a strip joined to the next by its doubled centres.
HaloVertex* WriteHaloVertices(HaloVertex* out, const Vector3f& v, float s, ColorRGBA32 color)
{
    // Camera space looks down negative z, so adding to z brings the centre closer. RenderHalos has
    // already dropped halos with z above -s, which leaves the centre at -0.667 s or farther.
    const HaloVertex centre{Vector3f(v.x, v.y, v.z + 0.333f * s), color, 0.5f, 0.5f};
    // The ninth point repeats the first to close the ring.
    const HaloVertex ring[9] = {
        {Vector3f(v.x - s, v.y, v.z), color, 0.0f, 0.5f}, {Vector3f(v.x - s, v.y - s, v.z), color, 0.0f, 0.0f},
        {Vector3f(v.x, v.y - s, v.z), color, 0.5f, 0.0f}, {Vector3f(v.x + s, v.y - s, v.z), color, 1.0f, 0.0f},
        {Vector3f(v.x + s, v.y, v.z), color, 1.0f, 0.5f}, {Vector3f(v.x + s, v.y + s, v.z), color, 1.0f, 1.0f},
        {Vector3f(v.x, v.y + s, v.z), color, 0.5f, 1.0f}, {Vector3f(v.x - s, v.y + s, v.z), color, 0.0f, 1.0f},
        {Vector3f(v.x - s, v.y, v.z), color, 0.0f, 0.5f},
    };
    *out++ = centre;
    // Alternating centre and ring point gives one real triangle for each pair of neighbouring ring
    // points, eight in all, with zero-area ones between. The count is 1 + 9 * 2 + 2 = 21, which
    // must stay equal to kVerticesPerHalo.
    for (const HaloVertex& point : ring)
    {
        *out++ = centre;
        *out++ = point;
    }
    *out++ = centre;
    *out++ = centre;
    return out;
}
} // namespace

// Fades all four channels, alpha included, as a halo comes nearer than twice its size, reaching
// zero at a distance of one size. At z = -1.5 s, x is 128 and f is 129, so a channel of 200
// becomes 200 * 129 >> 8 = 100. Callers must drop z above -s first, since f can go negative there.
// With s = 0 and z not positive, the early return avoids the division.
ColorRGBA32 HaloFadedColor(ColorRGBA32 color, float z, float s)
{
    if (z <= -2.0f * s)
        return color;
    const float x = -255.0f * (z / s + 1.0f) + 0.5f;
    // Rounds down for negative x too, where a plain cast would round towards zero.
    const int k = x < 0.0f ? int(x - 0.99999994f) : int(x);
    const int f = k + 1;
    for (int i = 0; i < 4; ++i)
        color[i] = uint8_t((int(color[i]) * f) >> 8);
    return color;
}

Material* GetHaloMaterial()
{
    static int32_t s_HaloMaterialID = 0;
    return KeptHiddenMaterial(s_HaloMaterialID, "Hidden/Internal-Halo");
}

// Gives null when the context holds no manager or an object of another type; the callers test for
// it.
HaloManager* GetHaloManagerPtr()
{
    return dynamic_cast<HaloManager*>(GetManagerFromContext(ManagerContext::kHaloManager));
}

// --- HaloManager ---

HaloManager::HaloManager(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

HaloManager::~HaloManager() = default;

VELKO_IMPLEMENT_CLASS(HaloManager)

template <class TransferFunction> void HaloManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(HaloManager)

void HaloManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (RenderManager* manager = GetRenderManagerPtr())
    {
        // Removing first keeps a repeated awake from queueing the manager twice.
        manager->RemoveQueuedRenderObject(this);
        manager->AddQueuedRenderObject(this, kHaloQueue);
    }
    // Halos that woke before their scene's manager was in place join it now.
    if (GetHaloManagerPtr() != this)
        return;
    // JoinManager ignores halos that already have a handle, so going over all of them adds no
    // duplicates.
    std::vector<Object*> halos;
    Object::FindObjectsOfTypeCount(ClassID::Halo, &halos, true);
    for (Object* object : halos)
        if (static_cast<Halo*>(object)->IsAddedToManager())
            static_cast<Halo*>(object)->JoinManager();
}

void HaloManager::CleanupBeforeDestroy()
{
    // The render queue refers to this object, so the entry must go before the object does.
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveQueuedRenderObject(this);
    Super::CleanupBeforeDestroy();
}

// Records are appended and erased in place, so handles stay in ascending order and the last one
// plus 1 is unused. With 1, 2 and 3 live, removing 2 makes the next handle 4, while removing 3
// makes it 3 again. Zero is not issued at the start, as Halo reads it as not joined.
int32_t HaloManager::AddHalo()
{
    HaloRecord record;
    record.handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    m_Halos.push_back(record);
    return record.handle;
}

// An unknown handle changes nothing.
void HaloManager::UpdateHalo(int32_t handle, ColorRGBA32 color, uint32_t layerMask, const Vector3f& position, float size)
{
    for (HaloRecord& record : m_Halos)
        if (record.handle == handle)
        {
            record.color = color;
            record.layerMask = layerMask;
            record.position = position;
            record.size = size;
            return;
        }
}

void HaloManager::RemoveHalo(int32_t handle)
{
    auto it = std::find_if(m_Halos.begin(), m_Halos.end(), [handle](const HaloRecord& r) { return r.handle == handle; });
    if (it != m_Halos.end())
        m_Halos.erase(it);
}

void HaloManager::RenderQueueReached(const CullResults& results, int)
{
    RenderHalos(results, GetGlobalShaderState());
}

void HaloManager::RenderHalos(const CullResults& results, GlobalShaderState& keywords)
{
    // Cleared before the early returns, so a call that draws nothing reports zero vertices.
    m_LastVertexCount = 0;
    if (m_Halos.empty() || results.replacementShaderID != 0)
        return;
    Material* material = GetHaloMaterial();
    GfxDevice* device = GetGfxDevicePtr();
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (material == nullptr || device == nullptr || camera == nullptr)
        return;
    Shader* shader = material->GetShaderOrError();
    if (shader == nullptr)
        return;
    const int subShader = shader->GetActiveSubShaderIndex();
    // The limit applies to records before culling, so records past kMaxHalos are not considered
    // even when earlier ones are skipped.
    const int count = std::min(int(m_Halos.size()), kMaxHalos);
    DynamicVBO& vbo = device->GetDynamicVBO();
    void* vertices = nullptr;
    // Reserves room for the case where no halo is culled; the count really written is given on
    // release.
    if (!vbo.GetChunk(sizeof(HaloVertex), uint32_t(kVerticesPerHalo * count), 0, kPrimitiveTriangleStrip, &vertices, nullptr))
        return;
    const uint32_t mask = camera->GetCullingMask();
    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    const bool linear = GetShaderActiveColorSpace() == 1;
    HaloVertex* out = static_cast<HaloVertex*>(vertices);
    int written = 0;
    for (int i = 0; i < count; ++i)
    {
        const HaloRecord& record = m_Halos[size_t(i)];
        const Vector3f v = worldToCamera.MultiplyPoint3(record.position);
        const float s = record.size;
        // Skips halos nearer than their own size, where the fade has already reached zero, so none
        // vanishes abruptly. The layer bit must also be in the camera's culling mask.
        if (v.z > -s || (record.layerMask & mask) == 0)
            continue;
        ColorRGBA32 color = HaloFadedColor(record.color, v.z, s);
        // Converted after fading; alpha is left as it is.
        if (linear)
            color = ColorRGBA32(HaloLinearByte(color.r), HaloLinearByte(color.g), HaloLinearByte(color.b), color.a);
        out = WriteHaloVertices(out, v, s, color);
        ++written;
    }
    // The chunk is released even when every halo was culled, and the draw below is then skipped.
    // With 3 of 5 halos written, 63 of the 105 reserved vertices are kept.
    vbo.ReleaseChunk(uint32_t(written * kVerticesPerHalo), 0);
    m_LastVertexCount = written * kVerticesPerHalo;
    // The vertices are already in camera space, so the device must not apply the view and world
    // transforms again. These are copies, as the originals are put back after the draw; a return
    // added in between would leave later drawing with the wrong matrices.
    const Matrix4x4f savedView = device->GetViewMatrix();
    const Matrix4x4f savedWorld = device->GetWorldMatrix();
    device->SetViewMatrix(Matrix4x4f());
    device->SetWorldMatrix(Matrix4x4f());
    const Tintwork::ChannelBindings* bindings = material->SetPassWithShader(0, shader, keywords, subShader);
    if (bindings != nullptr && written > 0)
    {
        ChannelAssigns channels;
        ChannelAssignsFromBindings(*bindings, channels);
        vbo.DrawChunk(channels, GetGUIVertexFormat().Get());
    }
    device->SetViewMatrix(savedView);
    device->SetWorldMatrix(savedWorld);
}

// --- Halo ---

Halo::Halo(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

Halo::~Halo() = default;

VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(Halo, &Halo::InitializeClass, nullptr, nullptr)

template <class TransferFunction> void Halo::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Color, "m_Color", TransferMetaFlags(0x800));
    transfer.Transfer(m_Size, "m_Size", TransferMetaFlags(0x800));
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(Halo)

void Halo::InitializeClass()
{
    // The record holds a copy of the position, so without this message a moved halo would still
    // draw at its old place.
    RegisterMessageHandler(ClassID::Halo, kOnTransformChanged, &HandleHaloTransformChanged, kMessageParameterInt);
}

void Halo::Reset()
{
    Super::Reset();
    m_Color = ColorRGBA32(128, 128, 128, 255);
    m_Size = 5.0f;
}

void Halo::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Loaded values reach an existing record here; a halo without a handle sends them on joining.
    if (!(int(mode) & 1) && m_HaloHandle != 0)
        WriteRecord();
    // The result is dropped: the call requests the material at load instead of at the first draw.
    GetHaloMaterial();
}

void Halo::SetColor(ColorRGBA32 color)
{
    m_Color = color;
    if (m_HaloHandle != 0)
        WriteRecord();
}

void Halo::SetSize(float size)
{
    m_Size = size;
    if (m_HaloHandle != 0)
        WriteRecord();
}

void Halo::WriteRecord()
{
    HaloManager* manager = GetHaloManagerPtr();
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (manager == nullptr || transform == nullptr)
        return;
    // The layer becomes a single bit to test against the culling mask, so layer 8 gives 256.
    // Masking with 31 keeps the shift within the 32-bit width.
    manager->UpdateHalo(m_HaloHandle, m_Color, 1u << (gameObject->GetLayer() & 31), transform->GetPosition(), m_Size);
}

void Halo::AddToManager()
{
    JoinManager();
}

// May be called repeatedly. Without a manager the handle stays 0, and the manager's own awake
// calls this again later.
void Halo::JoinManager()
{
    HaloManager* manager = GetHaloManagerPtr();
    if (manager == nullptr || m_HaloHandle != 0)
        return;
    // The handle must be stored before WriteRecord, which finds the new record by it.
    m_HaloHandle = manager->AddHalo();
    WriteRecord();
}

void Halo::RemoveFromManager()
{
    if (HaloManager* manager = GetHaloManagerPtr())
        manager->RemoveHalo(m_HaloHandle);
    // With the handle at 0, setters and transform messages stop writing, and the halo can join
    // again.
    m_HaloHandle = 0;
}

// --- HaloLayer ---

HaloLayer::HaloLayer(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

HaloLayer::~HaloLayer() = default;

// This component serializes nothing beyond its base class.
VELKO_IMPLEMENT_CLASS(HaloLayer)

template <class TransferFunction> void HaloLayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(HaloLayer)
