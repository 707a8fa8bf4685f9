/*
 * Redraws the visible renderers that meet a projection volume with one material, as a step of a
 * camera's queue-ordered drawing. AddToManager registers the object at a queue, and the manager's
 * callback then hands the cull results to Render. Render gets four matrices from ComputeMatrices,
 * tests each item's bounds against the planes of the culling one, and multiplies the other three
 * by each renderer's world matrix for the shader. CheckConsistency keeps apart the clip distances
 * whose difference ComputeMatrices divides by.
 */
#include "Runtime/Rendering/Drawers/Projector.h"

#include <cmath>
#include <strings.h>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Renderers/BaseRenderer.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Culling/CullResults.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Serialize/TypeTreeConversion.h"
#include "Runtime/Device/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GpuProgram.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/PassApply.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"

using Velko::Material;

namespace
{
constexpr int kProjectorDefaultQueue = 2501;

// Looks the slot's material up by instance ID. ID 0, an ID without an object and an object of
// another class all give null; the cast is reached after the type check.
Material* ProjectorSlotMaterial(const BaseRenderer& renderer, int slot)
{
    const int32_t id = renderer.GetMaterialInstanceID(slot);
    Object* object = id != 0 ? InstanceIDToObject(id) : nullptr;
    return object != nullptr && object->IsDerivedFrom<Material>() ? static_cast<Material*>(object) : nullptr;
}

// A slot whose shader asks not to be projected onto.
bool IgnoresProjectors(const BaseRenderer& renderer, int slot)
{
    const Material* material = ProjectorSlotMaterial(renderer, slot);
    // A slot without a material has no tag to refuse with, so it is still projected onto.
    if (material == nullptr)
        return false;
    // Both spellings of the tag name are asked for, and the value is compared without regard to
    // case, so "True" and "true" both opt out.
    for (const char* name : {"IGNOREPROJECTOR", "IgnoreProjector"})
        if (strcasecmp(material->GetTag(name, false, "").c_str(), "true") == 0)
            return true;
    return false;
}

// Stores the value in the device's built-in matrix of that name. For a name that is not a built-in
// matrix the value is dropped.
void SetProjectorMatrix(GfxDevice& device, const char* name, const Matrix4x4f& value)
{
    int index = -1;
    if (IsBuiltinMatrixName(name, &index))
        device.GetBuiltinMatrix(index) = value;
}

// Moves values too close to zero out to 1e-8 and keeps their sign, so that they can be divided by:
// 0 becomes 1e-8, -1e-9 becomes -1e-8, and 0.5 stays as it is.
float KeepAwayFromZero(float value)
{
    if (std::fabs(value) < 1e-8f)
        return value >= 0.0f ? 1e-8f : -1e-8f;
    return value;
}
} // namespace

Projector::Projector(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

Projector::~Projector() = default;

VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(Projector, &Projector::InitializeClass, nullptr, nullptr)

template <class TransferFunction> void Projector::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the order of the fields in the data, so moving one changes the
    // layout.
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_NearClipPlane, "m_NearClipPlane", TransferMetaFlags(0x800));
    transfer.Transfer(m_FarClipPlane, "m_FarClipPlane", TransferMetaFlags(0x800));
    transfer.Transfer(m_FieldOfView, "m_FieldOfView", TransferMetaFlags(0x800));
    TRANSFER(m_AspectRatio);
    TRANSFER(m_Orthographic);
    // The bool before this takes less than a float's room; the padding brings the next float back
    // to its boundary.
    transfer.Align();
    TRANSFER(m_OrthographicSize);
    transfer.Transfer(m_Material, "m_Material", TransferMetaFlags(0x800));
    TRANSFER(m_IgnoreLayers);
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(Projector)

void Projector::InitializeClass()
{
    // Older data spelled the two orthographic fields otherwise.
    RegisterAllowNameConversion("Projector", "m_IsOrthoGraphic", "m_Orthographic");
    RegisterAllowNameConversion("Projector", "m_OrthoGraphicSize", "m_OrthographicSize");
}

// Puts back the values the fields are declared with. The material reference is not touched here.
void Projector::Reset()
{
    Super::Reset();
    m_NearClipPlane = 0.1f;
    m_FarClipPlane = 100.0f;
    m_FieldOfView = 60.0f;
    m_AspectRatio = 1.0f;
    m_Orthographic = false;
    m_OrthographicSize = 10.0f;
    m_IgnoreLayers.m_Bits = 0;
}

void Projector::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_Orthographic)
    {
        // An orthographic volume may start behind its origin or run backwards, so just the gap is
        // enforced, on the side far already lies: near 5 with far 5.004 gives far 5.01, near 5
        // with far 4.995 gives 4.99.
        if (std::fabs(m_FarClipPlane - m_NearClipPlane) < 0.01f)
            m_FarClipPlane = m_FarClipPlane - m_NearClipPlane >= 0.0f ? m_NearClipPlane + 0.01f : m_NearClipPlane - 0.01f;
    }
    else
    {
        // A perspective volume needs a near plane in front of its origin. Near is settled first
        // because the limit for far is built on it: 0 and 0 become 0.01 and 0.02.
        if (m_NearClipPlane < 0.01f)
            m_NearClipPlane = 0.01f;
        if (m_FarClipPlane < m_NearClipPlane + 0.01f)
            m_FarClipPlane = m_NearClipPlane + 0.01f;
    }
    m_FieldOfView = KeepAwayFromZero(m_FieldOfView);
    m_AspectRatio = KeepAwayFromZero(m_AspectRatio);
    m_OrthographicSize = KeepAwayFromZero(m_OrthographicSize);
}

Material* Projector::GetMaterial() const
{
    return m_Material.Get();
}

void Projector::SetMaterial(Material* material)
{
    // No material is stored as ID 0.
    m_Material.SetInstanceID(material != nullptr ? material->GetInstanceID() : 0);
}

int Projector::GetRegisteredQueue() const
{
    const Material* material = m_Material.Get();
    if (material != nullptr && material->GetRenderQueue() != 2000)
        return material->GetRenderQueue();
    return kProjectorDefaultQueue;
}

// An earlier registration is taken out first, so a repeated call moves the object to its present
// queue instead of listing it twice. The queue is read here, at registration.
void Projector::AddToManager()
{
    RenderManager& manager = GetRenderManager();
    manager.RemoveQueuedRenderObject(this);
    manager.AddQueuedRenderObject(this, GetRegisteredQueue());
}

void Projector::RemoveFromManager()
{
    // There may be no manager left at this point, and then there is nothing to leave.
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveQueuedRenderObject(this);
}

// The orthographic size is half the height, and the aspect ratio widens it: size 10 with aspect 2
// spans -20 to 20 across and -10 to 10 up.
Matrix4x4f Projector::GetProjectionMatrix() const
{
    Matrix4x4f projection;
    if (m_Orthographic)
        projection.SetOrtho(-m_AspectRatio * m_OrthographicSize, m_AspectRatio * m_OrthographicSize, -m_OrthographicSize,
                            m_OrthographicSize, m_NearClipPlane, m_FarClipPlane);
    else
        projection.SetPerspective(m_FieldOfView, m_AspectRatio, m_NearClipPlane, m_FarClipPlane);
    return projection;
}

// Builds the matrices from world space; Render adds each object's own. The two temporaries take
// turns so that no product is written into one of its operands.
void Projector::ComputeMatrices(Matrices& out) const
{
    const Matrix4x4f projection = GetProjectionMatrix();
    const Transform* transform = QueryComponent<Transform>();
    const Matrix4x4f worldToLocal = transform != nullptr ? transform->GetWorldToLocalMatrixNoScale() : Matrix4x4f();
    Matrix4x4f flip, half, offset, temp, temp2;
    // The volume extends along local +z while the projection looks along -z, hence the flip. The
    // distance and clip matrices below use the unflipped z.
    flip.SetScale(Vector3f(1, 1, -1));
    // Halving x and y and then adding 0.5 maps the clip range -1..1 to texture range 0..1. The
    // offset is applied before the divide by w, so it adds 0.5 w, which the divide turns into 0.5:
    // the left edge gives -0.5 + 0.5 = 0, the right edge 1.
    half.SetScale(Vector3f(0.5f, 0.5f, 1.0f));
    offset.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
    // translate (0.5, 0.5, 0) · P · F · scale (0.5, 0.5, 1) · W
    MultiplyMatrices4x4(half, worldToLocal, temp);
    MultiplyMatrices4x4(flip, temp, temp2);
    MultiplyMatrices4x4(projection, temp2, temp);
    MultiplyMatrices4x4(offset, temp, out.projector);

    // The first row picks z.
    Matrix4x4f pickZ;
    pickZ.Get(0, 0) = 0.0f;
    pickZ.Get(0, 2) = 1.0f;
    Matrix4x4f scale;
    // The distance in x is z / far: with far at 100, a point 25 ahead gives 0.25.
    const float invFar = 1.0f / m_FarClipPlane;
    scale.SetScale(Vector3f(invFar, invFar, invFar));
    MultiplyMatrices4x4(scale, worldToLocal, temp);
    MultiplyMatrices4x4(pickZ, temp, out.distance);

    // The clip value in x is (z - near) / (far - near), so the shift has to come before the scale:
    // near 10, far 110 and z 60 give 50 / 100 = 0.5.
    const float invRange = 1.0f / (m_FarClipPlane - m_NearClipPlane);
    Matrix4x4f rangeScale, nearShift;
    rangeScale.SetScale(Vector3f(invRange, invRange, invRange));
    nearShift.SetTranslate(Vector3f(-m_NearClipPlane, -m_NearClipPlane, -m_NearClipPlane));
    MultiplyMatrices4x4(nearShift, worldToLocal, temp);
    MultiplyMatrices4x4(rangeScale, temp, temp2);
    MultiplyMatrices4x4(pickZ, temp2, out.clip);

    // The culling matrix leaves out the halving and the offset, since the planes are extracted
    // from the full clip range.
    MultiplyMatrices4x4(flip, worldToLocal, temp);
    MultiplyMatrices4x4(projection, temp, out.culling);
}

void Projector::RenderQueueReached(const CullResults& results, int queue)
{
    (void)queue;
    Render(results);
}

void Projector::Render(const CullResults& results)
{
    Material* material = m_Material.Get();
    // A camera pass that draws with a replacement shader gets no projections.
    if (material == nullptr || results.replacementShaderID != 0)
        return;
    RenderManager* manager = GetRenderManagerPtr();
    const Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    const GameObject* gameObject = GetGameObjectPtr();
    // The projector's own layer must be in the camera's culling mask. The mask with 31 keeps the
    // shift within the 32 bits.
    if (camera == nullptr || gameObject == nullptr || (camera->GetCullingMask() & (1u << (gameObject->GetLayer() & 31))) == 0)
        return;
    GfxDevice* device = GetGfxDevicePtr();
    Shader* shader = material->GetShaderOrError();
    // The first subshader is indexed below, so an empty list has to end the draw here.
    if (device == nullptr || shader == nullptr || shader->GetRuntimeShader() == nullptr || shader->GetRuntimeShader()->m_SubShaders.empty())
        return;
    const Matrix4x4f savedView = device->GetViewMatrix();
    const Matrix4x4f savedWorld = device->GetWorldMatrix();
    Matrices matrices;
    ComputeMatrices(matrices);
    CullingPlane planes[kPlaneCount];
    ExtractProjectionPlanes(matrices.culling, planes);
    const int passCount = int(shader->GetRuntimeShader()->m_SubShaders[0]->m_Passes.size());
    for (const VisibleItem& item : results.visibleNodes)
    {
        if (item.renderer == nullptr || !IntersectAABBPlanes(item.worldAABB, planes, kPlaneCount))
            continue;
        BaseRenderer& renderer = *item.renderer;
        // A set bit excludes that layer, the reverse of the camera's mask above.
        if ((m_IgnoreLayers.m_Bits & (1u << (renderer.GetLayer() & 31))) != 0)
            continue;
        // A renderer that moved since the cull draws where it is now.
        const TransformInfo& info = renderer.GetTransformInfo();
        // The shader works from object-space vertices, so the three products depend on the
        // renderer and are set anew for each one before its passes.
        Matrix4x4f value;
        MultiplyMatrices4x4(matrices.projector, info.worldMatrix, value);
        SetProjectorMatrix(*device, "_Projector", value);
        MultiplyMatrices4x4(matrices.distance, info.worldMatrix, value);
        SetProjectorMatrix(*device, "_ProjectorDistance", value);
        MultiplyMatrices4x4(matrices.clip, info.worldMatrix, value);
        SetProjectorMatrix(*device, "_ProjectorClip", value);
        device->SetWorldMatrixAndType(info.worldMatrix, int(info.transformType));
        for (int pass = 0; pass < passCount; ++pass)
        {
            // A pass that yields no bindings is skipped and the remaining ones still draw.
            const Tintwork::ChannelBindings* bindings = material->SetPassWithShader(pass, shader, GetGlobalShaderState());
            if (bindings == nullptr)
                continue;
            ChannelAssigns channels;
            ChannelAssignsFromBindings(*bindings, channels);
            // The opt-out is tested slot by slot, so one part of a mesh can refuse the projection
            // while the others take it.
            for (int slot = 0; slot < renderer.GetMaterialCount(); ++slot)
                if (!IgnoresProjectors(renderer, slot))
                    renderer.Render(renderer.GetSubsetIndex(slot), channels);
        }
    }
    // Whatever the queue draws next finds the matrices as they were before the loop.
    device->SetViewMatrix(savedView);
    device->SetWorldMatrix(savedWorld);
}
