/*
 * Runs a terrain component: it stores the settings, owns the splat materials while the terrain is
 * registered with its manager, and keeps one set of heightmap, detail and tree renderers per
 * camera. Sets are made on demand for the current camera, stamped with the frame they were last
 * asked for, and dropped when stale or when the terrain data is replaced. Data changes arrive as
 * flags in OnTerrainChanged and mostly wait until FlushDirty applies them to the sets. The
 * lightmap setters copy new values into the existing sets.
 */
#include "Runtime/Simulation/Terrain/Terrain.h"

#include <algorithm>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Device/Lighting/RenderTypesSerialize.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Simulation/Terrain/DetailRenderer.h"
#include "Runtime/Simulation/Terrain/SplatMaterials.h"
#include "Runtime/Simulation/Terrain/TerrainData.h"
#include "Runtime/Simulation/Terrain/TerrainManager.h"
#include "Runtime/Simulation/Terrain/TerrainPatchRenderer.h"
#include "Runtime/Simulation/Terrain/TreeRenderer.h"

namespace
{
// Each row holds the first pass, add pass and base map shader names, in the order SplatMaterials
// expects. SplatMaterials keeps a pointer to the row, so the table needs static lifetime.
const char* const kTerrainShaderRows[3][3] = {
    {"Nature/Terrain/Standard", "Hidden/TerrainEngine/Splatmap/Standard-AddPass", "Diffuse"},
    {"Nature/Terrain/Diffuse", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass", "Diffuse"},
    {"Nature/Terrain/Specular", "Hidden/TerrainEngine/Splatmap/Specular-AddPass", "Hidden/TerrainEngine/Splatmap/Specular-Base"},
};

// A reference read goes through its setter (the checked read only when it
// found the field); the other transfers see the field itself.
template <class TransferFunction, class T, class Setter>
void TransferTerrainReference(TransferFunction& transfer, PPtr<T>& field, const char* name, Setter set)
{
    if constexpr (!TransferFunction::IsReading())
    {
        transfer.Transfer(field, name);
        return;
    }
    else
    {
        // Reading into a copy leaves the field at its old value, which the setters need: they
        // compare against it, and SetTerrainData unregisters from it. Reading straight into the
        // field would make them return early.
        PPtr<T> value = field;
        transfer.Transfer(value, name);
        if constexpr (TransferFunction::IsSafeBinaryRead())
        {
            if (!transfer.DidReadLastProperty())
                return;
        }
        set(value);
    }
}

int32_t TerrainFrameCount()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}
} // namespace

Terrain::Terrain(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode), m_Renderers(MemLabelIdentifier(61)) {}

Terrain::~Terrain() = default;

VELKO_IMPLEMENT_CLASS(Terrain)

template <class TransferFunction> void Terrain::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    TransferTerrainReference(transfer, m_TerrainData, "m_TerrainData", [this](PPtr<TerrainData> data) { SetTerrainData(data); });
    transfer.Transfer(m_TreeDistance, "m_TreeDistance");
    transfer.Transfer(m_TreeBillboardDistance, "m_TreeBillboardDistance");
    transfer.Transfer(m_TreeCrossFadeLength, "m_TreeCrossFadeLength");
    transfer.Transfer(m_TreeMaximumFullLODCount, "m_TreeMaximumFullLODCount");
    transfer.Transfer(m_DetailObjectDistance, "m_DetailObjectDistance");
    transfer.Transfer(m_DetailObjectDensity, "m_DetailObjectDensity");
    transfer.Transfer(m_HeightmapPixelError, "m_HeightmapPixelError");
    transfer.Transfer(m_SplatMapDistance, "m_SplatMapDistance");
    transfer.Transfer(m_HeightmapMaximumLOD, "m_HeightmapMaximumLOD");
    transfer.Transfer(m_CastShadows, "m_CastShadows");
    transfer.Transfer(m_DrawHeightmap, "m_DrawHeightmap");
    transfer.Transfer(m_DrawTreesAndFoliage, "m_DrawTreesAndFoliage");
    // Pads after the flags so that the next field starts aligned. Reads and writes share this list
    // of calls, so moving one changes the layout for both.
    transfer.Align();
    transfer.Transfer(m_ReflectionProbeUsage, "m_ReflectionProbeUsage");
    transfer.Transfer(m_MaterialType, "m_MaterialType");
    transfer.Transfer(m_LegacySpecular, "m_LegacySpecular");
    transfer.Transfer(m_LegacyShininess, "m_LegacyShininess");
    TransferTerrainReference(transfer, m_MaterialTemplate, "m_MaterialTemplate",
                             [this](PPtr<Velko::Material> material) { SetMaterialTemplate(material); });
    const TransferMetaFlags lightmapFlags = TransferMetaFlags(0x800001);
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", lightmapFlags);
    transfer.Transfer(m_LightmapIndexDynamic, "m_LightmapIndexDynamic", lightmapFlags);
    transfer.Transfer(m_LightmapTilingOffset, "m_LightmapTilingOffset", lightmapFlags);
    transfer.Transfer(m_LightmapTilingOffsetDynamic, "m_LightmapTilingOffsetDynamic", lightmapFlags);
    transfer.Transfer(m_BakeLightProbesForTrees, "m_BakeLightProbesForTrees");
    transfer.Align();
    transfer.Transfer(m_DynamicUVST, "m_DynamicUVST", lightmapFlags);
    transfer.Transfer(m_ChunkDynamicUVST, "m_ChunkDynamicUVST", lightmapFlags);
    // Data of version 2 or older takes its material type from the template: 3 if one is
    // referenced, otherwise 1. This has to follow the template's own transfer, since it tests that
    // reference.
    if constexpr (TransferFunction::IsSafeBinaryRead())
        if (transfer.IsVersionSmallerOrEqual(2))
            m_MaterialType = m_MaterialTemplate.GetInstanceID() != 0 ? 3 : 1;
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(Terrain)

void Terrain::Reset()
{
    Super::Reset();
    m_HeightmapPixelError = 5.0f;
    m_HeightmapMaximumLOD = 0;
    m_SplatMapDistance = 1000.0f;
    m_TreeDistance = 5000.0f;
    m_TreeBillboardDistance = 50.0f;
    m_TreeCrossFadeLength = 5.0f;
    m_TreeMaximumFullLODCount = 50;
    m_DetailObjectDistance = 80.0f;
    m_DetailObjectDensity = 1.0f;
    m_CastShadows = m_DrawHeightmap = m_DrawTreesAndFoliage = m_DetailWindow = true;
    m_ReflectionProbeUsage = 1;
    m_MaterialType = 0;
    m_LegacySpecular = ColorRGBA32(127, 127, 127, 255);
    m_LegacyShininess = 0.078125f;
    // Scale sits in x and y and offset in z and w, so these values leave the coordinates
    // unchanged. The 0xFFFF below stands for no lightmap.
    m_LightmapTilingOffset = m_LightmapTilingOffsetDynamic = m_DynamicUVST = m_ChunkDynamicUVST = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    m_LightmapIndex = m_LightmapIndexDynamic = 0xFFFF;
    m_BakeLightProbesForTrees = true;
    m_RenderFlags = 7;
    DestroyQuadMesh();
}

void Terrain::CleanupBeforeDestroy()
{
    DestroyQuadMesh();
    Super::CleanupBeforeDestroy();
}

void Terrain::DestroyQuadMesh()
{
    m_QuadMesh.Destroy();
}

// Types 0 and 2 have their own rows; other values, including the template type 3, take row 1. When
// a template is set, the names serve only as fallbacks for the shaders it does not lead to.
const char* const* Terrain::GetShaderRow(int32_t materialType)
{
    return kTerrainShaderRows[materialType == 0 ? 0 : materialType == 2 ? 2 : 1];
}

void Terrain::SetTerrainData(PPtr<TerrainData> data)
{
    if (data == m_TerrainData)
        return;
    // Users are registered only while the terrain is added to its manager; otherwise the reference
    // is just stored and AddToManager registers it later. The old data must be unregistered before
    // m_TerrainData is overwritten.
    if (IsAddedToManager())
    {
        if (TerrainData* old = m_TerrainData)
            old->UnregisterUser(GetGameObjectPtr());
        if (TerrainData* fresh = data)
            fresh->RegisterUser(GetGameObjectPtr());
        if (m_SplatMaterials != nullptr)
            m_SplatMaterials->SetTerrainData(data);
    }
    m_TerrainData = data;
    // The sets were constructed with the old data, so they are thrown away and rebuilt when a
    // camera next asks for them.
    FlushRendererSets();
}

void Terrain::SetMaterialTemplate(PPtr<Velko::Material> material)
{
    if (material == m_MaterialTemplate)
        return;
    m_MaterialTemplate = material;
    // A template counts only for material type 3. Other types pass null, so SplatMaterials sees
    // nothing new and returns early as long as its shader row is also the same.
    if (m_SplatMaterials != nullptr)
        m_SplatMaterials->SetMaterialTemplate(m_MaterialType == 3 ? material : PPtr<Velko::Material>(), GetShaderRow(m_MaterialType));
}

void Terrain::AddToManager()
{
    if (TerrainManager* manager = GetTerrainManagerPtr())
        manager->AddTerrain(this);
    // The materials exist only from here until RemoveFromManager, which is why other methods check
    // m_SplatMaterials for null.
    m_SplatMaterials = std::make_unique<SplatMaterials>(m_TerrainData, m_MaterialType == 3 ? m_MaterialTemplate : PPtr<Velko::Material>(),
                                                        GetShaderRow(m_MaterialType), m_LegacySpecular, m_LegacyShininess);
    if (TerrainData* data = m_TerrainData)
        data->RegisterUser(GetGameObjectPtr());
    m_CachedPosition = GetPosition();
}

void Terrain::RemoveFromManager()
{
    if (TerrainManager* manager = GetTerrainManagerPtr())
        manager->RemoveTerrain(this);
    if (TerrainData* data = m_TerrainData)
        data->UnregisterUser(GetGameObjectPtr());
    m_SplatMaterials.reset();
    FlushRendererSets();
}

void Terrain::DestroyRendererSet(TerrainRendererSet& set)
{
    delete set.heightmap;
    set.heightmap = nullptr;
    delete set.details;
    set.details = nullptr;
    delete set.trees;
    set.trees = nullptr;
}

void Terrain::FlushRendererSets()
{
    for (TerrainRendererSet& set : m_Renderers)
        DestroyRendererSet(set);
    m_Renderers.clear();
}

TerrainRendererSet* Terrain::FindRendererSet(const Camera* camera)
{
    for (TerrainRendererSet& set : m_Renderers)
        if (set.camera == camera && camera != nullptr)
            return &set;
    return nullptr;
}

// Returns null when the camera's culling mask leaves out the terrain's layer: layer 8 needs bit
// 256 in the mask. The result points into m_Renderers, so it must not be kept across calls that
// add, collect or flush sets.
TerrainRendererSet* Terrain::GetRenderersForCurrentCamera()
{
    Camera* camera = GetRenderManager().GetCurrentCamera();
    GameObject* gameObject = GetGameObjectPtr();
    if (camera == nullptr || gameObject == nullptr || (camera->GetCullingMask() & (1u << gameObject->GetLayer())) == 0)
        return nullptr;
    if (TerrainRendererSet* set = FindRendererSet(camera))
    {
        set->frame = TerrainFrameCount();
        return set;
    }
    TerrainData* data = m_TerrainData;
    if (data == nullptr)
        return nullptr;
    TerrainRendererSet set;
    set.camera = camera;
    const Vector3f position = GetPosition();
    set.heightmap = new TerrainPatchRenderer(gameObject->GetInstanceID(), m_TerrainData, position);
    set.heightmap->SetLightmapIndex(m_LightmapIndex, m_LightmapIndexDynamic);
    set.heightmap->SetLightmapST(GetLightmapST(0), GetLightmapST(1));
    set.details = new DetailRenderer(m_TerrainData, position);
    set.trees = new TreeRenderer(m_TerrainData, position);
    set.details->SetLightmapIndex(m_LightmapIndex, m_LightmapIndexDynamic);
    set.details->SetLightmapST(GetLightmapST(0), GetLightmapST(1));
    set.frame = TerrainFrameCount();
    m_Renderers.push_back(set);
    return &m_Renderers.back();
}

// A lookup only: it neither creates a set nor renews its frame stamp, so calling it does not keep
// a set from being collected.
TerrainPatchRenderer* Terrain::GetHeightmapRendererForCurrentCamera()
{
    Camera* camera = GetRenderManager().GetCurrentCamera();
    GameObject* gameObject = GetGameObjectPtr();
    if (camera == nullptr || gameObject == nullptr || (camera->GetCullingMask() & (1u << gameObject->GetLayer())) == 0)
        return nullptr;
    TerrainRendererSet* set = FindRendererSet(camera);
    return set != nullptr ? set->heightmap : nullptr;
}

// Compacts the array in place. A set last requested on frame 100 survives through frame 200 and is
// destroyed at frame 201. Survivors are copied down over the gaps, so the final resize drops only
// entries already destroyed or moved.
void Terrain::GarbageCollectRenderers()
{
    const int32_t now = TerrainFrameCount();
    size_t kept = 0;
    for (size_t i = 0; i < m_Renderers.size(); ++i)
    {
        TerrainRendererSet& set = m_Renderers[i];
        if (set.camera == nullptr || now - set.frame > 100)
            DestroyRendererSet(set);
        else
            m_Renderers[kept++] = set;
    }
    m_Renderers.resize(kept);
}

// Dirty details are released and full flushes done at once; other changes are gathered for
// FlushDirty. A full flush returns without recording its flags, because no set is left to apply
// them to.
void Terrain::OnTerrainChanged(int32_t flags)
{
    if (flags & kTerrainRemoveDirtyDetailsImmediately)
        for (TerrainRendererSet& set : m_Renderers)
            if (set.details != nullptr)
                set.details->ReleaseDirtyPatches();
    if (flags & kTerrainFlushEverythingImmediately)
    {
        FlushRendererSets();
        return;
    }
    m_PendingChanges |= flags;
}

void Terrain::FlushDirty()
{
    if (m_TerrainData.Get() == nullptr)
        FlushRendererSets();
    for (TerrainRendererSet& set : m_Renderers)
    {
        if (set.heightmap == nullptr)
            continue;
        if (m_PendingChanges & kTerrainDelayedHeightmapUpdate)
            set.heightmap->RefreshErrors();
        // Trees are invalidated by height changes as well as instance changes, while details and
        // patches reload only for height changes.
        if ((m_PendingChanges & (kTerrainHeightmap | kTerrainTreeInstances)) && set.trees != nullptr)
            set.trees->Invalidate();
        if (m_PendingChanges & kTerrainHeightmap)
        {
            if (set.details != nullptr)
                set.details->ReloadAllDetails();
            set.heightmap->Reload();
        }
    }
    // Runs even when no flags are pending, so edits to the template material are noticed here
    // through its CRC.
    if (m_SplatMaterials != nullptr)
        m_SplatMaterials->UpdateMaterials();
    m_PendingChanges = 0;
}

// For the dynamic lightmap, m_DynamicUVST applies first and the tiling offset second. Along x, a
// tiling of 0.5 with offset 0.25 and a dynamic scale of 0.5 with offset 0.5 give scale 0.25 and
// offset 0.25 + 0.5 * 0.5 = 0.5. Index 0 is returned as stored.
Vector4f Terrain::GetLightmapST(int index) const
{
    if (index == 0)
        return m_LightmapTilingOffset;
    const Vector4f& st = m_LightmapTilingOffsetDynamic;
    const Vector4f& u = m_DynamicUVST;
    return Vector4f(st.x * u.x, st.y * u.y, st.z + st.x * u.z, st.w + st.y * u.w);
}

// Existing sets were handed their lightmap values on creation, so a change has to be passed on to
// them. Tree renderers are given none.
void Terrain::PushLightmapToRenderers()
{
    for (TerrainRendererSet& set : m_Renderers)
        if (set.heightmap != nullptr)
        {
            set.heightmap->SetLightmapIndex(m_LightmapIndex, m_LightmapIndexDynamic);
            set.heightmap->SetLightmapST(GetLightmapST(0), GetLightmapST(1));
            if (set.details != nullptr)
            {
                set.details->SetLightmapIndex(m_LightmapIndex, m_LightmapIndexDynamic);
                set.details->SetLightmapST(GetLightmapST(0), GetLightmapST(1));
            }
        }
}

void Terrain::SetLightmapTilingOffset(int index, const Vector4f& st)
{
    Vector4f& stored = index == 0 ? m_LightmapTilingOffset : m_LightmapTilingOffsetDynamic;
    if (stored == st)
        return;
    stored = st;
    PushLightmapToRenderers();
}

void Terrain::SetLightmapIndex(int32_t value, int index)
{
    // Here -1 maps to 0xFFFF. A value out of range, such as 70000, logs an error and is then
    // stored as 0xFFFF too, replacing the earlier index.
    uint16_t stored = 0xFFFF;
    if (value == -1)
        stored = 0xFFFF;
    else if (value >= 0 && value < 65536)
        stored = uint16_t(value);
    else
        ErrorStringObject(FormatString("Lightmap index must be less than %d", 65535).c_str(), GetInstanceID());
    uint16_t& slot = index == 0 ? m_LightmapIndex : m_LightmapIndexDynamic;
    if (slot == stored)
        return;
    slot = stored;
    PushLightmapToRenderers();
}

// Shifts index 0 only. A stored 0xFFFF is turned back into -1 before adding, and the sum goes
// through SetLightmapIndex for its range check and the push to the renderers.
void Terrain::ShiftLightmapIndex(int32_t offset)
{
    const int32_t current = m_LightmapIndex == 0xFFFF ? -1 : int32_t(m_LightmapIndex);
    SetLightmapIndex(offset + current, 0);
}

Velko::Material* Terrain::GetBaseMapMaterial() const
{
    return m_SplatMaterials != nullptr ? m_SplatMaterials->GetBaseMapMaterial() : nullptr;
}

// Made on first use and kept until DestroyQuadMesh. It is a unit square in the xz plane, split
// along the edge between corners 1 and 2, with both triangles wound the same way.
Mesh* Terrain::GetQuadMesh()
{
    if (Mesh* existing = m_QuadMesh.Get())
        return existing;
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    mesh->SetHideFlags(Object::kHideAndDontSave);
    const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    const Vector2f uvs[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    mesh->SetVertices(positions, 4);
    mesh->SetUV(0, uvs, 4);
    const uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
    mesh->SetTriangles(indices, 6, 0);
    m_QuadMesh.Reset(mesh);
    return mesh;
}

Vector3f Terrain::GetPosition() const
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

// Local bounds are moved by the position only; rotation and scale are not applied. Without data
// the box has zero size and sits at the terrain's position.
AABB Terrain::GetWorldBounds() const
{
    TerrainData* data = m_TerrainData;
    AABB bounds = data != nullptr ? data->m_Heightmap.GetBounds() : AABB();
    if (data == nullptr)
        bounds.m_Extent = Vector3f(0.0f, 0.0f, 0.0f);
    bounds.m_Center = bounds.m_Center + GetPosition();
    return bounds;
}

// The stored order differs from the parameter order: left, right, bottom, top. Only this terrain
// is updated, so each neighbour needs its own call.
void Terrain::SetNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom)
{
    m_Neighbors[0] = left;
    m_Neighbors[1] = right;
    m_Neighbors[2] = bottom;
    m_Neighbors[3] = top;
}
