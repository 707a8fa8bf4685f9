/*
 * Draws one billboard asset at a transform, taking its material and mesh from the batch manager.
 * While in a scene, a renderer holds a reference in the manager and sits in a per-asset list. Once
 * per camera, after the manager's refresh, the record of each asset compares the pointers it last
 * gave out with the current ones and pushes any change to its list. Drawing uses those cached
 * pointers: a single renderer is drawn as a mesh, and longer runs go through the manager as one
 * dynamic batch.
 */
#include "Runtime/Rendering/Renderers/BillboardRenderer.h"

#include <cmath>
#include <map>
#include <memory>

#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Renderers/BillboardAsset.h"
#include "Runtime/Rendering/Renderers/BillboardBatchManager.h"
#include "Runtime/Rendering/Drawers/ImmediateDrawing.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Core/Math/Rotation.h"
#include "Runtime/Device/Meshes/AABB.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Shaders/Material.h"

using Velko::Material;

namespace
{
// The renderers of one asset and what they were last given.
struct BillboardAssetRecord
{
    // Head of a circular list: when empty it points at itself, which is what IsEmpty tests.
    OwnedListNode<BillboardRenderer> renderers;
    Material* material = nullptr;
    Mesh* mesh = nullptr;
    BillboardAssetRecord() { renderers.MakeSentinel(); }
    // The list nodes hold the head's address, so a record must not be copied. Map nodes do not
    // move, which keeps that address stable.
    BillboardAssetRecord(const BillboardAssetRecord&) = delete;
    bool IsEmpty() const { return renderers.next == &renderers; }
};
std::unique_ptr<std::map<int32_t, BillboardAssetRecord>> s_BillboardRecords;

// Equal to no real material or mesh: the next camera pushes the real ones.
char s_BillboardUnsetMarker;
Material* const kUnsetBillboardMaterial = reinterpret_cast<Material*>(&s_BillboardUnsetMarker);
Mesh* const kUnsetBillboardMesh = reinterpret_cast<Mesh*>(&s_BillboardUnsetMarker);

constexpr float kBillboardRendererTwoPi = 6.2831855f;

// The renderer's own block goes second, after the camera's shared values, so its values are the
// last ones set for a name that both contain.
void ApplyBillboardSharedProperties(GfxDevice& device, const BillboardRenderer& renderer)
{
    const PropertyBlock& shared = GetBillboardBatchManager().m_SharedProperties;
    device.ApplyPropertyBlock(shared);
    const PropertyBlock* own = renderer.GetCustomPropertiesIfAny();
    if (own != nullptr && own != &shared)
        device.ApplyPropertyBlock(*own);
}

uint32_t BillboardMeshIndexCount(const Mesh* mesh)
{
    return mesh != nullptr && mesh->GetSubMeshCount() > 0 ? mesh->GetSubMesh(0).indexCount : 0;
}
} // namespace

BillboardRenderer::BillboardRenderer(MemLabelIdentifier label, ObjectCreationMode mode) : Super(kRendererBillboard, label, mode)
{
    // The node is part of the renderer and points back to it, so joining and leaving a list needs
    // no allocation or search.
    m_ListNode.owner = this;
    SetCastShadows(kShadowCastingOff);
    SetReceiveShadows(false);
    SetLightProbeUsage(0);
    m_ReflectionProbeUsage = 0;
}

BillboardRenderer::~BillboardRenderer()
{
    // Otherwise the record's list would still lead to the freed renderer.
    m_ListNode.Unlink();
}

VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(BillboardRenderer, &BillboardRenderer::InitializeClass, nullptr, &BillboardRenderer::CleanupClass)

template <class TransferFunction> void BillboardRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Billboard);
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(BillboardRenderer)

void BillboardRenderer::InitializeClass()
{
    if (s_BillboardRecords == nullptr)
        s_BillboardRecords = std::make_unique<std::map<int32_t, BillboardAssetRecord>>();
}

void BillboardRenderer::CleanupClass()
{
    s_BillboardRecords.reset();
}

// The index is ignored, as there is one material. Renderers of different assets in the same batch
// report the same id, and the id is 0 until a material has been given.
int32_t BillboardRenderer::GetMaterialInstanceID(int) const
{
    return m_BatchMaterial != nullptr ? m_BatchMaterial->GetInstanceID() : 0;
}

void BillboardRenderer::SetBillboard(PPtr<BillboardAsset> billboard)
{
    if (billboard == m_Billboard)
        return;
    const bool registered = m_Registered;
    // Has to happen before the asset changes, because Unregister releases whatever m_Billboard
    // names at that moment.
    if (registered)
        Unregister();
    m_Billboard = billboard;
    if (registered)
    {
        Register();
        m_Registered = true;
    }
    // The bounds are computed from the asset's sizes, so they are out of date now.
    BoundsChanged();
    SetPendingUpdate(true);
}

void BillboardRenderer::AddToScene()
{
    Super::AddToScene();
    // Registers only once the base class has obtained a scene handle. The flag keeps repeated
    // calls from taking a second reference.
    if (GetSceneHandle() != -1 && !m_Registered)
    {
        Register();
        m_Registered = true;
    }
}

void BillboardRenderer::RemoveFromScene()
{
    Super::RemoveFromScene();
    // A renderer that still has its scene handle stays registered.
    if (GetSceneHandle() == -1 && m_Registered)
    {
        Unregister();
        m_Registered = false;
    }
}

// Takes the manager reference and joins the asset's record. Needs a matching Unregister with the
// same asset.
void BillboardRenderer::Register()
{
    const int32_t assetID = m_Billboard.GetInstanceID();
    GetBillboardBatchManager().AcquireBillboard(assetID);
    if (s_BillboardRecords == nullptr)
        s_BillboardRecords = std::make_unique<std::map<int32_t, BillboardAssetRecord>>();
    auto [it, created] = s_BillboardRecords->try_emplace(assetID);
    BillboardAssetRecord& record = it->second;
    // The record passes pointers on only when they change, so a newcomer to a populated list must
    // take the current ones here or it might wait indefinitely. The unset marker is turned into
    // null, as it must not be used as an object.
    if (!created && !record.IsEmpty())
    {
        m_BatchMaterial = record.material != kUnsetBillboardMaterial ? record.material : nullptr;
        m_BillboardMesh = record.mesh != kUnsetBillboardMesh ? record.mesh : nullptr;
    }
    else
    {
        // A record without renderers may hold outdated pointers. The marker makes the next
        // comparison fail, so the real ones are pushed.
        record.material = kUnsetBillboardMaterial;
        record.mesh = kUnsetBillboardMesh;
        m_BatchMaterial = nullptr;
        m_BillboardMesh = nullptr;
    }
    m_ListNode.InsertAfter(record.renderers);
}

// The record may be left empty; it is erased before the next camera's push. m_Registered is left
// to the caller.
void BillboardRenderer::Unregister()
{
    m_ListNode.Unlink();
    // The pointer form is used so that leaving a scene during shutdown does not create a new
    // manager.
    if (BillboardBatchManager* manager = GetBillboardBatchManagerPtr())
        manager->ReleaseBillboard(m_Billboard.GetInstanceID());
    m_BatchMaterial = nullptr;
    m_BillboardMesh = nullptr;
}

// Asks the manager directly instead of waiting for the next camera, which also rebuilds the batch
// material if it is dirty.
void BillboardRenderer::UpdateRenderer()
{
    Super::UpdateRenderer();
    if (m_Registered)
    {
        BillboardBatchManager& manager = GetBillboardBatchManager();
        m_BatchMaterial = manager.GetRendererMaterial(m_Billboard.GetInstanceID());
        m_BillboardMesh = manager.GetBillboardMesh(m_Billboard.GetInstanceID());
    }
    else
    {
        m_BatchMaterial = nullptr;
        m_BillboardMesh = nullptr;
    }
}

void BillboardRenderer::UpdateLocalAABB()
{
    const BillboardAsset* asset = m_Billboard.Get();
    if (asset == nullptr)
    {
        m_TransformInfo.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        return;
    }
    // The centre lies halfway up the card: bottom -1 and height 10 give y = 4 with a half height
    // of 5.
    m_TransformInfo.localAABB = AABB(Vector3f(0.0f, asset->bottom + asset->height * 0.5f, 0.0f),
                                     Vector3f(asset->width * 0.5f, asset->height * 0.5f, asset->height * 0.5f));
}

void BillboardRenderer::UpdateTransformInfo()
{
    // Read before the base call, which may reset the flag.
    const bool transformDirty = m_TransformDirty != 0;
    Super::UpdateTransformInfo();
    Transform* transform = GetTransformForRendering();
    if (!transformDirty || transform == nullptr)
        return;
    const Quaternionf rotation = transform->GetRotation();
    const Vector3f scale = transform->GetWorldScaleLossy();
    const Vector3f position = transform->GetPosition();
    // Kept apart from the matrix because a dynamic batch takes scales and angle as instance data
    // and only the position from the matrix.
    m_WidthScale = scale.x;
    m_HeightScale = scale.y;
    const float yaw = QuaternionToEuler(rotation).y;
    // Wraps the yaw into 0 to two pi. For -pi/2 the floor is -1, so two pi is added, giving about
    // 4.712.
    m_Angle = yaw - std::floor(yaw / kBillboardRendererTwoPi) * kBillboardRendererTwoPi;
    // Upright, unturned: the shader turns the card by the angle.
    m_TransformInfo.worldMatrix.SetTRS(position, Quaternionf::identity, Vector3f(scale.x, scale.y, scale.x));
    // Replaces the bounds from the base class, since the matrix has just been changed to one
    // without rotation.
    TransformAABB(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
}

// Expects the world matrix and the shared properties to be set already.
void BillboardRenderer::DrawSingle(const ChannelAssigns& channels)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || m_BillboardMesh == nullptr)
        return;
    static const ShaderPropertyID s_InstanceDataID("_InstanceData");
    PropertyBlock block;
    // Both scales are 1 because the world matrix already contains them; the real ones would scale
    // the card twice. The angle has to be passed, as the matrix has no rotation.
    const float instance[4] = {1.0f, 1.0f, m_Angle, m_Extra};
    block.AddVector(s_InstanceDataID, instance);
    device->ApplyPropertyBlock(block);
    DrawMeshRaw(channels, *m_BillboardMesh, 0);
}

void BillboardRenderer::Render(int, const ChannelAssigns& channels)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || m_BatchMaterial == nullptr || m_BillboardMesh == nullptr)
        return;
    ApplyBillboardSharedProperties(*device, *this);
    DrawSingle(channels);
}

// A run of one skips the manager and draws its mesh with its own matrix. A longer run uses the
// first renderer's batch material, and AddInstance drops renderers whose asset is in another
// batch.
void BillboardRenderer::RenderRun(const BatchInstance* instances, int count, const ChannelAssigns& channels)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || count <= 0)
        return;
    BillboardRenderer& first = *static_cast<BillboardRenderer*>(instances[0].renderer);
    if (count == 1)
    {
        device->SetWorldMatrixAndType(instances[0].transform, int(instances[0].transformType));
        first.DrawSingle(channels);
        return;
    }
    BillboardBatchManager& manager = GetBillboardBatchManager();
    // Fails for a null material or one that belongs to no current batch, and the run is then not
    // drawn.
    if (!manager.BeginBatch(first.m_BatchMaterial, channels))
        return;
    for (int i = 0; i < count; ++i)
    {
        const BillboardRenderer& renderer = *static_cast<const BillboardRenderer*>(instances[i].renderer);
        const Matrix4x4f& matrix = instances[i].transform;
        // The fourth column of the matrix is the translation.
        manager.AddInstance(renderer.m_Billboard.GetInstanceID(), Vector3f(matrix.Get(0, 3), matrix.Get(1, 3), matrix.Get(2, 3)),
                            renderer.m_WidthScale, renderer.m_HeightScale, renderer.m_Angle, renderer.m_Extra);
    }
    manager.EndBatch();
}

void BillboardRenderer::RenderMultiple(const BatchInstanceList& list, const ChannelAssigns& channels)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || list.count <= 0)
        return;
    // Applied once for the whole list, so the first renderer's own properties hold for all the
    // runs.
    ApplyBillboardSharedProperties(*device, *static_cast<const BillboardRenderer*>(list.instances[0].renderer));
    for (int first = 0; first < list.count;)
    {
        // The callback reports each instance's mesh size, or 0 without a mesh, so runs can be
        // limited by size. The returned end has to lie beyond the start, or the loop would not
        // advance.
        const int end = FindBillboardRunEnd(list.count, first, list.dynamicBatching,
                                            [&list](int i, uint32_t& vertices, uint32_t& indices)
                                            {
                                                const Mesh* mesh =
                                                    static_cast<const BillboardRenderer*>(list.instances[i].renderer)->m_BillboardMesh;
                                                vertices = mesh != nullptr ? mesh->GetVertexCount() : 0;
                                                indices = BillboardMeshIndexCount(mesh);
                                            });
        RenderRun(list.instances + first, end - first, channels);
        first = end;
    }
}

void BillboardRenderer::PurgeEmptyRecords()
{
    if (s_BillboardRecords == nullptr)
        return;
    for (auto it = s_BillboardRecords->begin(); it != s_BillboardRecords->end();)
        it = it->second.IsEmpty() ? s_BillboardRecords->erase(it) : std::next(it);
}

size_t BillboardRenderer::GetRecordCount()
{
    return s_BillboardRecords != nullptr ? s_BillboardRecords->size() : 0;
}

// Has to run after the manager's refresh, because it reads the resulting meshes and materials.
// Records without renderers are dropped first, so nothing is fetched for them.
void BillboardRenderer::OnCameraPreRender()
{
    PurgeEmptyRecords();
    if (s_BillboardRecords == nullptr)
        return;
    BillboardBatchManager& manager = GetBillboardBatchManager();
    for (auto& [assetID, record] : *s_BillboardRecords)
    {
        // Rebuilds the batch material here if the refresh marked it dirty. Null results are pushed
        // as well, which clears pointers to objects that were destroyed.
        Material* material = manager.GetRendererMaterial(assetID);
        Mesh* mesh = manager.GetBillboardMesh(assetID);
        if (material == record.material && mesh == record.mesh)
            continue;
        record.material = material;
        record.mesh = mesh;
        // The list is circular and ends on returning to the head, which has no renderer of its
        // own.
        for (OwnedListNode<BillboardRenderer>* node = record.renderers.next; node != &record.renderers; node = node->next)
        {
            node->owner->m_BatchMaterial = material;
            node->owner->m_BillboardMesh = mesh;
        }
    }
}
