/*
 * Draws the trees of one terrain. Trees whose prototype is a plain mesh sit in a spatial
 * partition; trees with an LOD group get one renderer per mesh or billboard plus an entry in an
 * LOD group set. Render comes first for a camera: it walks the partition, lists the near mesh
 * trees and gives them wind and fade properties, and turns farther ones into billboard meshes
 * textured from an imposter atlas. CollectRenderNodes then hands out the listed mesh trees and the
 * LOD trees. Invalidate redoes the partition at once but leaves the renderers to the next Render.
 */
#include "Runtime/Simulation/Terrain/TreeRenderer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Renderers/BillboardAsset.h"
#include "Runtime/Rendering/Renderers/BillboardBatchManager.h"
#include "Runtime/Rendering/Renderers/BillboardRenderer.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Drawers/ImmediateDrawing.h"
#include "Runtime/Rendering/Renderers/LODGroup.h"
#include "Runtime/Rendering/Renderers/MeshIntermediateRenderer.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/Camera/PerlinNoise.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Core/Math/Rotation.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshBatching.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Device/Textures/RenderTexture.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Device/Settings/PlayerSettings.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Simulation/Terrain/ImposterRenderTexture.h"
#include "Runtime/Simulation/Terrain/TerrainData.h"
#include "Runtime/Simulation/Terrain/TerrainShaders.h"
#include "Runtime/Simulation/Terrain/TreeBillboardMesh.h"
#include "Runtime/Simulation/Terrain/Tree.h"
#include "Runtime/Simulation/Wind/TreeWindAsset.h"
#include "Runtime/Simulation/Wind/WindParameters.h"
#include "Runtime/Simulation/Wind/WindZone.h"

namespace
{
// Shared by the tree renderers of the process. A negative value means no override, 0 forces the
// atlas off and a positive value forces it on; AtlasSupported reads it.
int s_AtlasSupportOverride = -1;
const float kTreePi = 3.14159265358979f;

// Kept for the process: each id is looked up again after the property table
// restarts (a plain integer would then name another property).
struct TreeProperties
{
    ShaderPropertyID bendTree{"_TerrainEngineBendTree"}, instanceColor{"_TreeInstanceColor"}, instanceScale{"_TreeInstanceScale"},
        squashPlaneNormal{"_SquashPlaneNormal"}, squashAmount{"_SquashAmount"}, wind{"_Wind"}, mainTex{"_MainTex"},
        windQuality{"_WindQuality"}, instanceData{"_InstanceData"};
    // The four slots match the limit of four lights in TreeRenderer::Render, which indexes both
    // arrays with the same light number.
    ShaderPropertyID lightDirections[4] = {ShaderPropertyID("_TerrainTreeLightDirections0"), ShaderPropertyID("_TerrainTreeLightDirections1"),
                                           ShaderPropertyID("_TerrainTreeLightDirections2"), ShaderPropertyID("_TerrainTreeLightDirections3")};
    ShaderPropertyID lightColors[4] = {ShaderPropertyID("_TerrainTreeLightColors0"), ShaderPropertyID("_TerrainTreeLightColors1"),
                                       ShaderPropertyID("_TerrainTreeLightColors2"), ShaderPropertyID("_TerrainTreeLightColors3")};
};

// The table is a function-local static, so the ids are made on the first call and not while the
// program loads.
const TreeProperties& Properties()
{
    static const TreeProperties names{};
    return names;
}

// Id 0 stands for no material. The dynamic_cast also gives null when the id belongs to an object
// of another type, so callers have one null test for every case.
Velko::Material* MaterialByID(int32_t id)
{
    return id != 0 ? dynamic_cast<Velko::Material*>(Object::IDToPointer(id)) : nullptr;
}

// A material counts as windy when it has the wind quality property and its value is not zero. A
// missing material counts as not windy, which lets the renderers skip the wind lookup in BindWind.
bool MaterialHasWind(int32_t id)
{
    Velko::Material* material = MaterialByID(id);
    return material != nullptr && material->HasProperty(Properties().windQuality) && material->GetFloat(Properties().windQuality) != 0.0f;
}

// The squared horizontal distance from a point to a box (0 inside).
float HorizontalDistanceSqr(const Vector3f& p, const Vector3f& minimum, const Vector3f& maximum)
{
    // With a box from x 10 to 20, a point at x 5 gives 5, one at 15 gives 0 and one at 23 gives 3.
    // Height plays no part, so a camera high above a leaf still counts as being inside it.
    const float dx = p.x < minimum.x ? minimum.x - p.x : (p.x > maximum.x ? p.x - maximum.x : 0.0f);
    const float dz = p.z < minimum.z ? minimum.z - p.z : (p.z > maximum.z ? p.z - maximum.z : 0.0f);
    return dx * dx + dz * dz;
}

// Builds the world box of a mesh tree from the prototype bounds: width scales x and z, height
// scales y. The tree's rotation is not applied, which agrees with the translation-only matrix that
// BuildMeshTreeRenderer gives these trees.
AABB InstanceBox(const TreeInstance& tree, const TreeRuntimePrototype& P, const Vector3f& p)
{
    const Vector3f& c = P.bounds.m_Center;
    const Vector3f& e = P.bounds.m_Extent;
    return AABB(Vector3f(p.x + tree.widthScale * c.x, p.y + tree.heightScale * c.y, p.z + tree.widthScale * c.z),
                Vector3f(tree.widthScale * e.x, tree.heightScale * e.y, tree.widthScale * e.z));
}

// The axis must have unit length and the angle is in radians. An angle of 0 gives the identity (0,
// 0, 0, 1); a half turn gives the axis itself with w near 0.
Quaternionf AxisAngle(const Vector3f& axis, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
}

void DrawLODMesh(const TreeIntermediateRenderer& renderer, Mesh* mesh, int subsetIndex, const ChannelAssigns& channels)
{
    if (mesh == nullptr)
        return;
    // The instance's own properties must reach the device before the draw call, since DrawMeshRaw
    // is given the mesh and its channels but no property block.
    if (const PropertyBlock* block = renderer.GetCustomPropertiesIfAny())
        if (GfxDevice* device = GetGfxDevicePtr())
            device->ApplyPropertyBlock(*block);
    DrawMeshRaw(channels, *mesh, subsetIndex);
}
// The mesh renderers' shared run drawing over tree renderers of one kind.
template <class T> void DrawTreeMeshRun(const BatchInstanceList& list, const ChannelAssigns& channels)
{
    DrawMeshRun(list, channels,
                [](const BaseRenderer& renderer, MeshDrawItem& item)
                {
                    // The cast is unchecked: the caller must pass a list whose renderers are all
                    // of type T.
                    const T& own = static_cast<const T&>(renderer);
                    item.mesh = own.GetMesh();
                    item.properties = own.GetCustomPropertiesIfAny();
                });
}
} // namespace

// ---- Instance renderers -----------------------------------------------------

uint32_t TreeIntermediateRenderer::GetLayer() const
{
    // The layer is held as a signed number. Without the clamp, -1 would turn into 4294967295 in
    // the unsigned result.
    return uint32_t(std::max(0, m_Owner->GetLayer()));
}

// Gives the tree its baked probe when the terrain's range covers it, or else usage 1 with no
// index. With first 100, count 50 and instance 7 the index is 107; instance 50 falls outside the
// range and gets -1.
void TreeIntermediateRenderer::ApplyLightProbeRange(int first, int count)
{
    // Usage 0 is left alone, so a renderer that takes no probe lighting does not gain it when the
    // range changes. For LOD trees the source renderer's usage must therefore be set before this
    // runs.
    if (GetLightProbeUsage() == 0)
        return;
    if (first >= 0 && m_Instance < count)
    {
        SetLightProbeUsage(2);
        m_LightProbeIndex = first + m_Instance;
    }
    else
    {
        SetLightProbeUsage(1);
        m_LightProbeIndex = -1;
    }
    // The probe lighting reads the probe's index from the hint.
    SetLightProbeHint(m_LightProbeIndex);
}

LegacyTreeInstanceRenderer::LegacyTreeInstanceRenderer(TreeRenderer& owner, int instance, PPtr<Mesh> mesh, const std::vector<int32_t>& materials,
                                                       const Matrix4x4f& matrix, const AABB& localBounds, int layer)
    : TreeIntermediateRenderer(kLegacy, owner, instance), m_Mesh(mesh), m_Materials(materials)
{
    // The first material serves as the main one, with 0 when the prototype has none. The bounds
    // arrive already scaled, because the matrix holds just the position.
    Initialize(matrix, localBounds, m_Materials.empty() ? 0 : m_Materials[0], layer, 1, true);
}

Mesh* LegacyTreeInstanceRenderer::GetMesh() const
{
    return m_Mesh;
}

// Returns 0 for a slot out of range and also for an id that no longer leads to a material. The LOD
// renderer's version checks the slot alone.
int32_t LegacyTreeInstanceRenderer::GetMaterialInstanceID(int slot) const
{
    return slot >= 0 && size_t(slot) < m_Materials.size() && MaterialByID(m_Materials[size_t(slot)]) != nullptr ? m_Materials[size_t(slot)] : 0;
}

bool LegacyTreeInstanceRenderer::CanBatch() const
{
    return GetMesh() != nullptr;
}

void LegacyTreeInstanceRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    DrawLODMesh(*this, GetMesh(), subsetIndex, channels);
}

void LegacyTreeInstanceRenderer::RenderMultiple(const BatchInstanceList& list, const ChannelAssigns& channels)
{
    DrawTreeMeshRun<LegacyTreeInstanceRenderer>(list, channels);
}

LODTreeInstanceRenderer::LODTreeInstanceRenderer(TreeRenderer& owner, int instance, PPtr<Mesh> mesh, const std::vector<int32_t>& materials,
                                                 const Matrix4x4f& matrix, const AABB& localBounds, int layer, int windInstance)
    : TreeIntermediateRenderer(kLOD, owner, instance), m_Mesh(mesh), m_Materials(materials), m_WindInstance(windInstance)
{
    Initialize(matrix, localBounds, m_Materials.empty() ? 0 : m_Materials[0], layer, 1, true);
    // Decided once from the first material. BindWind then passes index -1 for such a renderer, so
    // it never prepares or binds wind, even when its tree has a wind instance.
    m_NoWind = m_Materials.empty() || !MaterialHasWind(m_Materials[0]);
}

Mesh* LODTreeInstanceRenderer::GetMesh() const
{
    return m_Mesh;
}

int32_t LODTreeInstanceRenderer::GetMaterialInstanceID(int slot) const
{
    return slot >= 0 && size_t(slot) < m_Materials.size() ? m_Materials[size_t(slot)] : 0;
}

// A renderer with bound wind carries properties belonging to its own tree, so it stays out of
// shared runs. m_HasWind comes from BindWind, which means the answer holds for the last bind.
bool LODTreeInstanceRenderer::CanBatch() const
{
    return GetMesh() != nullptr && !m_HasWind;
}

void LODTreeInstanceRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    DrawLODMesh(*this, GetMesh(), subsetIndex, channels);
}

void LODTreeInstanceRenderer::RenderMultiple(const BatchInstanceList& list, const ChannelAssigns& channels)
{
    DrawTreeMeshRun<LODTreeInstanceRenderer>(list, channels);
}

// Prepares the instance's wind the first time one of its renderers is seen
// this frame and writes it into the blocks its renderers use.
static TreeWindInstance* PrepareWindInstance(TreeRenderer& owner, int index)
{
    // An index of -1 means the tree has no wind or the renderer's material ignores it. Null is
    // returned here too when the wind asset is gone, and both BindWind methods then fall back to
    // properties without wind.
    TreeWindInstance* instance = index >= 0 ? owner.GetWindInstance(index) : nullptr;
    if (instance == nullptr || instance->windAsset == nullptr)
        return nullptr;
    // The mesh and billboard renderers of one tree share this record. The first to bind does the
    // work and sets the flag, the others reuse the blocks, and CollectRenderNodes clears the flag
    // so that the wind is worked out anew next time.
    if ((instance->flags & TreeWindInstance::kPrepared) == 0)
    {
        TreeWindManager* manager = GetTreeWindManager();
        instance->wind = manager != nullptr ? manager->GetWindForRenderer(instance->state, instance->handle, instance->worldBounds, instance->windAsset)
                                            : nullptr;
        // Without wind data the phase record in the state is cleared before the state goes into
        // the parameter blocks below.
        if (instance->wind == nullptr)
            ClearWindPhaseRecord(instance->state);
        // The flags are assigned, not merged, so a handle bit from an earlier frame cannot outlive
        // the wind it stood for.
        instance->flags = TreeWindInstance::kPrepared | (instance->wind != nullptr ? TreeWindInstance::kHasHandle : 0);
        if (instance->meshBlock != nullptr)
        {
            FillWindParameterBlock(*instance->meshBlock, instance->meshBlockBuilt, false, instance->wind, instance->state);
            instance->meshBlockBuilt = true;
        }
        if (instance->billboardBlock != nullptr)
        {
            FillWindParameterBlock(*instance->billboardBlock, instance->billboardBlockBuilt, true, instance->wind, instance->state);
            instance->billboardBlockBuilt = true;
        }
    }
    return instance;
}

// Copies the tree's prepared wind block into this renderer, or an empty block when there is none.
// The empty block matters: it removes wind values left from an earlier frame and lets the renderer
// batch again.
void LODTreeInstanceRenderer::BindWind()
{
    TreeWindInstance* instance = PrepareWindInstance(*m_Owner, m_NoWind ? -1 : m_WindInstance);
    if (instance == nullptr || instance->meshBlock == nullptr)
    {
        SetProperties(PropertyBlock());
        m_HasWind = false;
        return;
    }
    SetProperties(*instance->meshBlock);
    // A block can exist without live wind. In that case the renderer still gets the block but
    // keeps its ability to batch.
    m_HasWind = (instance->flags & TreeWindInstance::kHasHandle) != 0;
}

BillboardTreeInstanceRenderer::BillboardTreeInstanceRenderer(TreeRenderer& owner, int instance, int32_t assetID, const Matrix4x4f& matrix,
                                                             const AABB& localBounds, int layer, int windInstance)
    : TreeIntermediateRenderer(kBillboard, owner, instance), m_AssetID(assetID), m_WindInstance(windInstance)
{
    // No material is given here; SetMaterialAndMesh supplies it together with the mesh, first from
    // BuildLODRenderers and later from UpdateLODs.
    Initialize(matrix, localBounds, 0, layer, 1, true);
}

// Takes the material and mesh that the batch manager holds for the asset. Whether wind applies
// must be worked out again here, because a different material may have a different wind quality.
void BillboardTreeInstanceRenderer::SetMaterialAndMesh(int32_t materialID, Mesh* mesh)
{
    m_MaterialID = materialID;
    m_Mesh = mesh;
    m_NoWind = !MaterialHasWind(materialID);
}

void BillboardTreeInstanceRenderer::BindWind()
{
    TreeWindInstance* instance = PrepareWindInstance(*m_Owner, m_NoWind ? -1 : m_WindInstance);
    BillboardBatchManager* manager = GetBillboardBatchManagerPtr();
    if (instance == nullptr || instance->billboardBlock == nullptr)
    {
        // The shared block is copied on purpose: its hash then equals the manager's, and the draw
        // methods can see that there is nothing extra to apply.
        SetProperties(manager != nullptr ? manager->m_SharedProperties : PropertyBlock());
        return;
    }
    SetProperties(*instance->billboardBlock);
    // The index of the tree's wind record travels as a float, since it is packed into the instance
    // data vector next to scale and rotation.
    m_WindID = float(m_WindInstance);
}

// Draws a single billboard without the batch manager. Scale, rotation and wind number go to the
// shader as one vector, so a tree of width 1.2, height 1.5, rotation 0.3 and wind number 4 sends
// (1.2, 1.5, 0.3, 4). The caller must have applied the shared properties and the world matrix.
void BillboardTreeInstanceRenderer::DrawOne(const ChannelAssigns& channels)
{
    if (m_Mesh == nullptr)
        return;
    const TreeInstance& tree = m_Owner->GetInstance(m_Instance);
    PropertyBlock data;
    const float values[4] = {tree.widthScale, tree.heightScale, tree.rotation, m_WindID};
    data.AddVector(Properties().instanceData, values);
    // The hash has to follow the last value added, as it is computed from the block's contents.
    data.ComputeHash();
    if (GfxDevice* device = GetGfxDevicePtr())
        device->ApplyPropertyBlock(data);
    DrawMeshRaw(channels, *m_Mesh, 0);
}

void BillboardTreeInstanceRenderer::Render(int, const ChannelAssigns& channels)
{
    GfxDevice* device = GetGfxDevicePtr();
    BillboardBatchManager* manager = GetBillboardBatchManagerPtr();
    if (device != nullptr && manager != nullptr)
    {
        // The shared properties go first and the tree's own block second, so the tree's values win
        // where both set the same property. Equal hashes mean that BindWind copied the shared
        // block, and the second call is skipped.
        device->ApplyPropertyBlock(manager->m_SharedProperties);
        if (const PropertyBlock* own = GetCustomPropertiesIfAny(); own != nullptr && own->GetHash() != manager->m_SharedProperties.GetHash())
            device->ApplyPropertyBlock(*own);
    }
    DrawOne(channels);
}

// Draws a run in groups. Properties are applied once, from the first renderer, so the run must
// consist of billboards that agree on material and properties. A group of one is drawn directly,
// while larger groups are gathered by the batch manager into common geometry.
void BillboardTreeInstanceRenderer::RenderMultiple(const BatchInstanceList& list, const ChannelAssigns& channels)
{
    if (list.count == 0)
        return;
    GfxDevice* device = GetGfxDevicePtr();
    BillboardBatchManager* manager = GetBillboardBatchManagerPtr();
    const BillboardTreeInstanceRenderer& first = static_cast<const BillboardTreeInstanceRenderer&>(*list.instances[0].renderer);
    if (device != nullptr && manager != nullptr)
    {
        device->ApplyPropertyBlock(manager->m_SharedProperties);
        if (const PropertyBlock* own = first.GetCustomPropertiesIfAny(); own != nullptr && own->GetHash() != manager->m_SharedProperties.GetHash())
            device->ApplyPropertyBlock(*own);
    }
    int start = 0;
    while (start < list.count)
    {
        // A group closes with the entry that takes it past the limits.
        int end = start;
        // With billboards of 16 vertices and 30 indices, 2000 entries make exactly 32000 vertices
        // and the group stays open; entry 2001 closes it with 32016 vertices and 60030 indices.
        uint32_t vertices = 0, indices = 0;
        while (end < list.count)
        {
            const auto& renderer = static_cast<const BillboardTreeInstanceRenderer&>(*list.instances[end].renderer);
            if (Mesh* mesh = renderer.GetMesh())
            {
                vertices += mesh->GetVertexCount();
                indices += mesh->GetTotalIndexCount();
            }
            ++end;
            // The test follows the increment, so a group holds at least one entry and the outer
            // loop moves forward. With dynamic batching off, each group holds exactly one.
            if (!list.dynamicBatching || vertices > 32000 || indices >= 65536)
                break;
        }
        if (end - start == 1 || manager == nullptr)
        {
            for (int i = start; i < end; ++i)
            {
                const BatchInstance& entry = list.instances[i];
                // A direct draw needs the world matrix of its own entry. The batched path below
                // passes the position to AddInstance instead.
                if (device != nullptr)
                    device->SetWorldMatrixAndType(entry.transform, int(entry.transformType));
                static_cast<BillboardTreeInstanceRenderer&>(*entry.renderer).DrawOne(channels);
            }
        }
        else if (manager->BeginBatch(MaterialByID(first.m_MaterialID), channels))
        {
            for (int i = start; i < end; ++i)
            {
                const BatchInstance& entry = list.instances[i];
                const auto& renderer = static_cast<const BillboardTreeInstanceRenderer&>(*entry.renderer);
                const TreeInstance& tree = renderer.m_Owner->GetInstance(renderer.m_Instance);
                // The fourth column of the entry's matrix is its position. Scale and rotation come
                // from the tree itself, because the billboard's matrix is a pure translation.
                manager->AddInstance(renderer.m_AssetID, Vector3f(entry.transform.Get(0, 3), entry.transform.Get(1, 3), entry.transform.Get(2, 3)),
                                     tree.widthScale, tree.heightScale, tree.rotation, renderer.m_WindID);
            }
            manager->EndBatch();
        }
        start = end;
    }
}

// ---- Tree renderer ----------------------------------------------------------

void* TreeRenderer::Pool::Allocate(size_t size)
{
    // Rounds up to a multiple of 16 so that the next object also starts on a 16-byte offset: 100
    // becomes 112, and 112 stays 112.
    size = (size + 15) & ~size_t(15);
    if (size > 8192)
        throw std::bad_alloc();
    // Starts a new block when the rest of the current one is too small; that rest stays unused.
    // Blocks are never resized or moved, so pointers handed out earlier stay valid until Clear.
    if (used + size > 8192)
    {
        blocks.push_back(std::make_unique<uint8_t[]>(8192));
        used = 0;
    }
    void* memory = blocks.back().get() + used;
    used += size;
    return memory;
}

void TreeRenderer::Pool::Clear()
{
    // The renderers were made by placement new, so nothing else calls their destructors. They must
    // run before the blocks are freed, since they work on memory inside them.
    for (TreeIntermediateRenderer* renderer : renderers)
        renderer->~TreeIntermediateRenderer();
    renderers.clear();
    blocks.clear();
    // A full count with no blocks makes the next Allocate create the first block instead of
    // reading from an empty list.
    used = 8192;
}

// Builds a renderer in the pool and records it for Clear. It is recorded after its constructor has
// finished, so a constructor that throws leaves no half-built object for Clear to destroy. The
// pool owns the result; callers must not delete it.
template <class T, class... A> T* TreeRenderer::NewRenderer(A&&... args)
{
    static_assert(alignof(T) <= 16, "pool blocks are 16-byte aligned");
    T* renderer = new (m_Pool.Allocate(sizeof(T))) T(std::forward<A>(args)...);
    m_Pool.renderers.push_back(renderer);
    return renderer;
}

// Takes effect at the next Render, which compares AtlasSupported with the value the atlas was made
// for and makes a new atlas when they differ.
void TreeRenderer::SetAtlasSupportOverride(int value)
{
    s_AtlasSupportOverride = value;
}

bool TreeRenderer::AtlasSupported() const
{
    if (s_AtlasSupportOverride >= 0)
        return s_AtlasSupportOverride != 0;
    return GetGfxDevicePtr() != nullptr;
}

TreeRenderer::TreeRenderer(PPtr<TerrainData> data, const Vector3f& position) : m_Data(data)
{
    m_ColorSpace = GetActiveColorSpace();
    TerrainData* terrain = data;
    // Without terrain data or a valid prototype the constructor stops before m_Database is set.
    // Invalidate, Render and BuildInstanceRenderers test that pointer and do nothing in such an
    // object.
    if (terrain == nullptr || !terrain->m_TreeDatabase.HasValidPrototype())
        return;
    m_Database = &terrain->m_TreeDatabase;
    // Size and position must be in place before BuildPartition, because GetWorldPosition uses them
    // for each tree.
    m_TerrainSize = terrain->m_Heightmap.GetSize();
    m_Position = position;
    m_AtlasMadeSupported = AtlasSupported();
    m_Atlas = std::make_unique<ImposterRenderTexture>(*m_Database);
    Shader* shader = FindTerrainShader("Hidden/TerrainEngine/BillboardTree");
    if (shader == nullptr)
    {
        ErrorString("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader in Graphics settings.");
        shader = Shader::Find("Diffuse");
    }
    m_BillboardMaterial.Reset(Velko::Material::CreateMaterial(shader, Object::kHideAndDontSave));
    // The material samples the atlas texture directly, so this binding has to be repeated wherever
    // the atlas or its texture is replaced, as Render does in two places.
    if (Velko::Material* material = m_BillboardMaterial.Get(); material != nullptr && material->HasProperty(Properties().mainTex))
        material->SetTexture(Properties().mainTex, m_Atlas->GetTexture());
    BuildPartition();
    BuildInstanceRenderers();
}

TreeRenderer::~TreeRenderer()
{
    Release();
}

// The index is not checked; it must be a valid position in the database's instance list.
const TreeInstance& TreeRenderer::GetInstance(int index) const
{
    return m_Database->m_TreeInstances[size_t(index)];
}

// Tree positions are fractions of the terrain size. On a terrain 1000 wide that starts at x 200, a
// tree at 0.5 stands at x 700.
Vector3f TreeRenderer::GetWorldPosition(const TreeInstance& tree) const
{
    return Vector3f(tree.position.x * m_TerrainSize.x + m_Position.x, tree.position.y * m_TerrainSize.y + m_Position.y,
                    tree.position.z * m_TerrainSize.z + m_Position.z);
}

// The pointer leads into a vector that grows while trees are built, so renderers keep the index
// and ask again each time they bind.
TreeWindInstance* TreeRenderer::GetWindInstance(int index)
{
    return index >= 0 && size_t(index) < m_WindInstances.size() ? &m_WindInstances[size_t(index)] : nullptr;
}

// Finds the renderer of a plain mesh tree, or null for any other instance. The kind is tested
// before the slot is used, because slots of LOD trees count into m_LODs and would pick an
// unrelated entry in m_MeshTrees.
LegacyTreeInstanceRenderer* TreeRenderer::GetMeshTreeRenderer(int instance) const
{
    if (instance < 0 || size_t(instance) >= m_RendererSlots.size() || m_Database == nullptr)
        return nullptr;
    const TreeInstance& tree = GetInstance(instance);
    const auto& records = m_Database->GetRuntimePrototypes();
    if (tree.index < 0 || size_t(tree.index) >= records.size() || records[size_t(tree.index)].kind != TreeRuntimePrototype::kMeshTree)
        return nullptr;
    const int32_t slot = m_RendererSlots[size_t(instance)];
    return slot >= 0 && size_t(slot) < m_MeshTrees.nodes.size() ? static_cast<LegacyTreeInstanceRenderer*>(m_MeshTrees.nodes[size_t(slot)].renderer)
                                                              : nullptr;
}

// Drops the billboard meshes of a whole subtree and resets their state, so that Walk builds them
// again when it next needs them. Render calls it when the colour space changes.
void TreeRenderer::FreeLeafMeshes(TreeBSPNode* node)
{
    if (node == nullptr)
        return;
    node->billboardMesh.Destroy();
    node->useState = 0;
    node->builtBucket = -1;
    FreeLeafMeshes(node->left.get());
    FreeLeafMeshes(node->right.get());
}

void TreeRenderer::Invalidate()
{
    if (m_Database == nullptr)
        return;
    BuildPartition();
    // The list holds instance numbers, which may mean other trees after a change of the database.
    // Clearing it keeps CollectRenderNodes from using them before the next Render.
    m_MeshList.clear();
    // The renderers stay alive until Render sees this flag, then calls Release and builds them
    // again.
    m_Rebuild = true;
}

void TreeRenderer::BuildPartition()
{
    m_Root.reset();
    // These are raw pointers to nodes of the old tree, which the reset above has just destroyed.
    // They must go before Render looks at them again.
    m_VisibleLeaves.clear();
    std::vector<int32_t> meshTrees;
    const auto& records = m_Database->GetRuntimePrototypes();
    const auto& trees = m_Database->m_TreeInstances;
    // Instances with an index outside the prototype list are left out here, so SplitNode and Walk
    // can index the records without a check. LOD trees are left out too and go through the LOD
    // group set.
    for (size_t i = 0; i < trees.size(); ++i)
        if (trees[i].index >= 0 && size_t(trees[i].index) < records.size() && records[size_t(trees[i].index)].kind == TreeRuntimePrototype::kMeshTree)
            meshTrees.push_back(int32_t(i));
    if (meshTrees.empty())
        return;
    m_Root = std::make_unique<TreeBSPNode>();
    m_Root->instances = std::move(meshTrees);
    SplitNode(*m_Root);
}

// Divides the trees until a leaf holds at most kMaxTreesPerLeaf, or until they cannot be
// separated. Inner nodes give their list away to the children, but keep the box around their trees
// for the distance test in Walk.
void TreeRenderer::SplitNode(TreeBSPNode& node)
{
    const auto& records = m_Database->GetRuntimePrototypes();
    const auto& trees = m_Database->m_TreeInstances;
    // Two ranges are kept: box covers the full extent of the trees and serves culling, while
    // positions covers just their standing points and chooses the split. Large crowns therefore do
    // not shift the dividing plane.
    MinMaxAABB box, positions;
    for (int32_t i : node.instances)
    {
        const TreeInstance& tree = trees[size_t(i)];
        const Vector3f p = GetWorldPosition(tree);
        const AABB instance = InstanceBox(tree, records[size_t(tree.index)], p);
        box.Encapsulate(instance.GetMin());
        box.Encapsulate(instance.GetMax());
        positions.Encapsulate(p);
    }
    if (node.instances.empty())
        box = MinMaxAABB(m_Position, m_Position);
    node.minimum = box.m_Min;
    node.maximum = box.m_Max;
    if (node.instances.size() <= size_t(kMaxTreesPerLeaf))
        return;
    const Vector3f centre = (positions.m_Min + positions.m_Max) * 0.5f;
    const float hx = (positions.m_Max.x - positions.m_Min.x) * 0.5f, hz = (positions.m_Max.z - positions.m_Min.z) * 0.5f;
    // Trees standing on the same spot cannot be divided by a vertical plane, so the node stays a
    // leaf however many it holds. Otherwise the recursion would make no progress.
    if (hx <= 1e-6f && hz <= 1e-6f)
        return;
    // The plane cuts the longer horizontal side in the middle. With positions from x 0 to 100 and
    // z 0 to 40, the normal is x and the distance -50: a tree at x 70 gives 20 and goes left, one
    // at x 50 gives 0 and goes right. Equal sides split along z.
    node.normal = hx > hz ? Vector3f(1.0f, 0.0f, 0.0f) : Vector3f(0.0f, 0.0f, 1.0f);
    node.distance = -(node.normal.x * centre.x + node.normal.y * centre.y + node.normal.z * centre.z);
    auto left = std::make_unique<TreeBSPNode>(), right = std::make_unique<TreeBSPNode>();
    for (int32_t i : node.instances)
    {
        const Vector3f p = GetWorldPosition(trees[size_t(i)]);
        (node.normal.x * p.x + node.normal.y * p.y + node.normal.z * p.z + node.distance > 0.0f ? left : right)->instances.push_back(i);
    }
    // Rounding can put all trees on one side. The node then keeps its full list and remains a
    // leaf, which is why the list is cleared after this test.
    if (left->instances.empty() || right->instances.empty())
        return;
    node.instances.clear();
    node.instances.shrink_to_fit();
    node.left = std::move(left);
    node.right = std::move(right);
    SplitNode(*node.left);
    SplitNode(*node.right);
}

// Creates the renderers for all instances. The order matters: LOD prototypes and billboard batches
// must exist before BuildLODRenderers, which looks up both. Used by the constructor and, after
// Release, by a Render with the rebuild flag set.
void TreeRenderer::BuildInstanceRenderers()
{
    if (m_Database == nullptr || !m_Database->HasValidPrototype())
        return;
    BuildLODPrototypes();
    const auto& records = m_Database->GetRuntimePrototypes();
    if (BillboardBatchManager* manager = GetBillboardBatchManagerPtr())
        for (const TreeRuntimePrototype& P : records)
        {
            const BillboardRenderer* billboard = P.kind == TreeRuntimePrototype::kLODGroupTree ? P.billboardRenderer.Get() : nullptr;
            const int32_t asset = billboard != nullptr ? billboard->GetBillboard().GetInstanceID() : 0;
            if (asset == 0 || billboard->GetBillboard().Get() == nullptr)
                continue;
            // Several prototypes may share one billboard asset. It is acquired once and gets one
            // batch, which matches the single ReleaseBillboard per batch in Release.
            if (std::any_of(m_BillboardBatches.begin(), m_BillboardBatches.end(), [&](const BillboardBatch& b) { return b.assetID == asset; }))
                continue;
            manager->AcquireBillboard(asset);
            BillboardBatch batch;
            batch.assetID = asset;
            Velko::Material* material = manager->GetTreeMaterial(asset);
            Mesh* mesh = manager->GetBillboardMesh(asset);
            batch.materialID = material != nullptr ? material->GetInstanceID() : 0;
            batch.meshID = mesh != nullptr ? mesh->GetInstanceID() : 0;
            m_BillboardBatches.push_back(batch);
        }
    const size_t count = m_Database->m_TreeInstances.size();
    // The group of instance i has index i + 1, so one entry more than the number of trees is
    // needed and index 0 belongs to no tree.
    m_LODGroups.Resize(int(count) + 1);
    // -1 marks an instance without a renderer, such as one whose prototype index is invalid or
    // whose mesh is missing. GetMeshTreeRenderer turns it into null.
    m_RendererSlots.assign(count, -1);
    for (size_t i = 0; i < count; ++i)
    {
        const TreeInstance& tree = m_Database->m_TreeInstances[i];
        if (tree.index < 0 || size_t(tree.index) >= records.size())
            continue;
        const TreeRuntimePrototype& P = records[size_t(tree.index)];
        if (P.kind == TreeRuntimePrototype::kLODGroupTree && P.lodGroup.Get() != nullptr)
            BuildLODRenderers(int(i));
        else if (P.kind == TreeRuntimePrototype::kMeshTree && P.mesh.Get() != nullptr)
            BuildMeshTreeRenderer(int(i));
    }
}

void TreeRenderer::BuildMeshTreeRenderer(int instance)
{
    const TreeInstance& tree = GetInstance(instance);
    const TreeRuntimePrototype& P = m_Database->GetRuntimePrototypes()[size_t(tree.index)];
    // The slot is the position the node is about to take, so it must be read before the push
    // below. Nodes, bounds and hidden flags are added together and share that position.
    m_RendererSlots[size_t(instance)] = int32_t(m_MeshTrees.nodes.size());
    const Vector3f p = GetWorldPosition(tree);
    Matrix4x4f matrix;
    // The matrix moves but does not scale. Scale reaches the shader through the property block of
    // SetMeshTreeProperties, so the bounds have to be scaled by hand here to match what is drawn.
    matrix.SetTranslate(p);
    const Vector3f scale(tree.widthScale, tree.heightScale, tree.widthScale);
    const AABB local(Vector3f(P.bounds.m_Center.x * scale.x, P.bounds.m_Center.y * scale.y, P.bounds.m_Center.z * scale.z),
                     Vector3f(P.bounds.m_Extent.x * scale.x, P.bounds.m_Extent.y * scale.y, P.bounds.m_Extent.z * scale.z));
    LegacyTreeInstanceRenderer* renderer = NewRenderer<LegacyTreeInstanceRenderer>(*this, instance, P.mesh, P.materials, matrix, local, 0);
    renderer->ApplyLightProbeRange(m_LightProbeFirst, m_LightProbeCount);
    RendererNode node;
    node.renderer = renderer;
    node.layer = renderer->GetLayer();
    m_MeshTrees.nodes.push_back(node);
    m_MeshTrees.bounds.push_back(renderer->GetWorldAABB());
    m_MeshTrees.hidden.push_back(tree.widthScale == 0.0f || tree.heightScale == 0.0f);
}

// Gathers once per prototype what its instances would otherwise look up again: the mesh renderers
// with local matrix and LOD mask, the wind asset and the world scale of the group.
void TreeRenderer::BuildLODPrototypes()
{
    const auto& records = m_Database->GetRuntimePrototypes();
    m_LODPrototypes.assign(records.size(), TreeLODPrototype());
    for (size_t k = 0; k < records.size(); ++k)
    {
        const TreeRuntimePrototype& P = records[k];
        LODGroup* group = P.kind == TreeRuntimePrototype::kLODGroupTree ? P.lodGroup.Get() : nullptr;
        if (group == nullptr)
            continue;
        TreeLODPrototype& L = m_LODPrototypes[k];
        for (int j = 0; j < group->GetLODCount(); ++j)
            for (const LODRenderer& entry : group->GetLOD(j).renderers)
            {
                const Renderer* renderer = entry.renderer;
                if (renderer == nullptr || renderer->GetClassID() != ClassID::MeshRenderer)
                    continue;
                const int32_t id = renderer->GetInstanceID();
                // The entries stay sorted by id, so a renderer listed in several levels is found
                // again instead of being added twice.
                auto at = std::lower_bound(L.renderers.begin(), L.renderers.end(), id,
                                           [](const TreeLODPrototype::RendererEntry& e, int32_t value) { return e.rendererID < value; });
                if (at == L.renderers.end() || at->rendererID != id)
                {
                    TreeLODPrototype::RendererEntry added;
                    added.rendererID = id;
                    if (const Transform* transform = renderer->QueryComponent<Transform>())
                        added.localMatrix.SetTRS(transform->GetLocalPosition(), transform->GetLocalRotation(), transform->GetLocalScale());
                    at = L.renderers.insert(at, added);
                }
                // Each level sets its own bit: a renderer used in levels 0 and 1 ends with mask 3.
                at->lodMask |= 1u << j;
            }
        // Takes the wind asset from the first Tree component that names one. The inner loop stops
        // at the first component found in a level, and the outer one goes on while that component
        // had no asset.
        for (int j = 0; j < group->GetLODCount() && L.windAssetID.GetInstanceID() == 0; ++j)
            for (const LODRenderer& entry : group->GetLOD(j).renderers)
            {
                const Renderer* renderer = entry.renderer;
                const Tree* tree = renderer != nullptr ? renderer->QueryComponent<Tree>() : nullptr;
                if (tree == nullptr)
                    continue;
                L.windAssetID = tree->GetTreeWindAsset();
                break;
            }
        // The reference is kept beside the pointer it leads to now. RefreshWindAssets compares the
        // two later to notice that the asset has been replaced or has gone.
        L.windAsset = L.windAssetID;
        L.built = 1;
        if (const Transform* transform = group->QueryComponent<Transform>())
            L.scale = transform->GetWorldScaleLossy();
    }
}

// Builds everything one LOD tree needs: an optional wind record, the LOD group entry, a renderer
// for each usable mesh in the mesh levels and perhaps a billboard. The prototype must have a live
// LOD group, which BuildInstanceRenderers checks before the call.
void TreeRenderer::BuildLODRenderers(int instance)
{
    const TreeInstance& tree = GetInstance(instance);
    const TreeRuntimePrototype& P = m_Database->GetRuntimePrototypes()[size_t(tree.index)];
    const TreeLODPrototype& L = m_LODPrototypes[size_t(tree.index)];
    LODGroup* group = P.lodGroup;
    m_RendererSlots[size_t(instance)] = int32_t(m_LODs.nodes.size());
    const Vector3f p = GetWorldPosition(tree);
    const Matrix4x4f T = TreeInstanceMatrix(tree, p, true);
    const BillboardRenderer* billboard = P.billboardRenderer;
    const bool hasBillboard = billboard != nullptr;
    const bool billboardDrawn = hasBillboard && billboard->GetBillboard().Get() != nullptr;
    const int lodCount = group->GetLODCount();
    // When a billboard is assigned, the last level belongs to it. A group of four levels then has
    // mesh levels 0 to 2, and the billboard gets the mask for level 3, which is 8.
    const int meshLODs = P.billboardRenderer.GetInstanceID() != 0 ? lodCount - 1 : lodCount;
    int windIndex = -1;
    // The tree's renderers share this one record through windIndex, and -1 tells them there is
    // none. Blocks are made just for the kinds of renderer the tree will have, so
    // PrepareWindInstance fills no unused ones.
    if (L.windAssetID.GetInstanceID() != 0)
    {
        TreeWindInstance wind;
        wind.prototype = uint16_t(tree.index);
        TransformAABB(P.bounds, T, wind.worldBounds);
        wind.windAsset = L.windAsset;
        if (meshLODs > 0)
        {
            wind.meshBlock = std::make_unique<PropertyBlock>();
            BuildWindParameterBlock(*wind.meshBlock, false);
            wind.meshBlockBuilt = true;
        }
        if (billboardDrawn)
        {
            wind.billboardBlock = std::make_unique<PropertyBlock>();
            BuildWindParameterBlock(*wind.billboardBlock, true);
            wind.billboardBlockBuilt = true;
        }
        windIndex = int(m_WindInstances.size());
        m_WindInstances.push_back(std::move(wind));
    }
    LODGroupDesc desc;
    desc.worldReferencePoint = p;
    // The group's size grows with the larger of the horizontal and vertical scales. For size 10,
    // width 1.2, height 1.5 and a prototype scale of 1, the result is 15.
    desc.worldSize = group->GetSize() * std::max(tree.widthScale * std::max(L.scale.x, L.scale.z), tree.heightScale * L.scale.y);
    desc.lastIsBillboard = hasBillboard;
    desc.fadeMode = group->GetFadeMode();
    desc.animateCrossFading = group->GetAnimateCrossFading();
    for (int j = 0; j < lodCount; ++j)
    {
        LODLevelDesc level;
        level.screenRelativeHeight = group->GetLOD(j).screenRelativeHeight;
        level.fadeTransitionWidth = group->GetLOD(j).fadeTransitionWidth;
        desc.levels.push_back(level);
    }
    const int groupIndex = instance + 1;
    m_LODGroups.UpdateLODGroup(groupIndex, desc);
    const bool hidden = tree.widthScale == 0.0f || tree.heightScale == 0.0f;
    // Adds a renderer to the three parallel lists. The probe range is applied here, so the caller
    // must have set the light probe usage before; a usage of 0 would otherwise be overwritten
    // unseen.
    auto append = [&](TreeIntermediateRenderer* renderer, uint32_t mask) {
        renderer->ApplyLightProbeRange(m_LightProbeFirst, m_LightProbeCount);
        RendererNode node;
        node.renderer = renderer;
        node.layer = renderer->GetLayer();
        node.lodManagerIndex = uint16_t(m_LODGroups.GetManagerIndex());
        node.lodGroupIndex = uint16_t(groupIndex);
        node.lodMask = mask;
        m_LODs.nodes.push_back(node);
        m_LODs.bounds.push_back(renderer->GetWorldAABB());
        m_LODs.hidden.push_back(hidden);
    };
    for (int e = 0; e < meshLODs; ++e)
        for (const LODRenderer& entry : group->GetLOD(e).renderers)
        {
            const MeshRenderer* renderer = dynamic_cast<const MeshRenderer*>(entry.renderer.Get());
            const MeshFilter* filter = renderer != nullptr ? renderer->QueryComponent<MeshFilter>() : nullptr;
            Mesh* mesh = filter != nullptr ? filter->GetSharedMesh().Get() : nullptr;
            // Entries without a mesh produce no renderer. The class id is compared as well,
            // because the cast also accepts classes derived from MeshRenderer.
            if (mesh == nullptr || renderer->GetClassID() != ClassID::MeshRenderer)
                continue;
            const int32_t id = renderer->GetInstanceID();
            auto found = std::find_if(L.renderers.begin(), L.renderers.end(), [&](const TreeLODPrototype::RendererEntry& r) { return r.rendererID == id; });
            // The instance matrix comes first and the part's local matrix is multiplied onto it,
            // so a part keeps its offset inside the tree.
            Matrix4x4f matrix = T;
            if (found != L.renderers.end())
                matrix *= found->localMatrix;
            std::vector<int32_t> materials;
            for (int m = 0; m < renderer->GetMaterialCount(); ++m)
                materials.push_back(renderer->GetMaterialInstanceID(m));
            LODTreeInstanceRenderer* created =
                NewRenderer<LODTreeInstanceRenderer>(*this, instance, PPtr<Mesh>(mesh), materials, matrix, mesh->GetBounds(), 0, windIndex);
            created->SetCastShadows(renderer->GetCastShadows());
            created->SetReceiveShadows(renderer->GetReceiveShadows());
            created->SetLightProbeUsage(renderer->GetLightProbeUsage());
            append(created, found != L.renderers.end() ? found->lodMask : 1u << e);
        }
    if (billboardDrawn)
    {
        const int32_t asset = billboard->GetBillboard().GetInstanceID();
        auto batch = std::find_if(m_BillboardBatches.begin(), m_BillboardBatches.end(), [&](const BillboardBatch& b) { return b.assetID == asset; });
        if (batch != m_BillboardBatches.end())
        {
            Matrix4x4f matrix;
            matrix.SetTranslate(p);
            const Vector3f s(tree.widthScale, tree.heightScale, tree.widthScale);
            const AABB local(Vector3f(P.bounds.m_Center.x * s.x, P.bounds.m_Center.y * s.y, P.bounds.m_Center.z * s.z),
                             Vector3f(P.bounds.m_Extent.x * s.x, P.bounds.m_Extent.y * s.y, P.bounds.m_Extent.z * s.z));
            BillboardTreeInstanceRenderer* created = NewRenderer<BillboardTreeInstanceRenderer>(*this, instance, asset, matrix, local, 0, windIndex);
            created->SetLightProbeUsage(billboard->GetLightProbeUsage() == 1 ? 1 : 0);
            created->SetMaterialAndMesh(batch->materialID, dynamic_cast<Mesh*>(Object::IDToPointer(batch->meshID)));
            // Records the position of the node that append is about to add, so UpdateLODs can find
            // it when the asset's material or mesh changes. The two lines must stay in this order.
            batch->users.push_back(int(m_LODs.nodes.size()));
            append(created, 1u << (lodCount - 1));
        }
    }
}

// Frees what BuildInstanceRenderers made, in an order that matters: the node lists point at
// renderers in the pool and go first, and the pool goes last. The partition, atlas and billboard
// material are kept, so Render can rebuild the renderers straight after. A second call finds empty
// lists and does nothing more.
void TreeRenderer::Release()
{
    m_MeshTrees.Clear();
    m_LODs.Clear();
    m_LODGroups.Clear();
    if (BillboardBatchManager* manager = GetBillboardBatchManagerPtr())
        for (const BillboardBatch& batch : m_BillboardBatches)
            manager->ReleaseBillboard(batch.assetID);
    m_BillboardBatches.clear();
    // Handles belong to the wind manager and must be given back while the records that hold them
    // still exist.
    if (TreeWindManager* manager = GetTreeWindManager())
        for (TreeWindInstance& wind : m_WindInstances)
            if (wind.handle != nullptr)
                manager->ReleaseLocalWind(wind.handle);
    m_WindInstances.clear();
    m_LODPrototypes.clear();
    m_RendererSlots.clear();
    m_Pool.Clear();
}

void TreeRenderer::SetLightProbeRange(int first, int count)
{
    if (first == m_LightProbeFirst && count == m_LightProbeCount)
        return;
    // The range is stored as well as applied, because renderers built later read it from these
    // fields.
    m_LightProbeFirst = first;
    m_LightProbeCount = count;
    for (RendererNode& node : m_MeshTrees.nodes)
        static_cast<TreeIntermediateRenderer*>(node.renderer)->ApplyLightProbeRange(first, count);
    for (RendererNode& node : m_LODs.nodes)
        static_cast<TreeIntermediateRenderer*>(node.renderer)->ApplyLightProbeRange(first, count);
}

// Passes a changed wind asset on to the wind records of its prototype. A record whose asset has
// become null makes PrepareWindInstance return null, so its renderers go on without wind.
void TreeRenderer::RefreshWindAssets()
{
    for (size_t k = 0; k < m_LODPrototypes.size(); ++k)
    {
        TreeLODPrototype& L = m_LODPrototypes[k];
        TreeWindAsset* asset = L.windAssetID;
        if (asset == L.windAsset)
            continue;
        L.windAsset = asset;
        for (TreeWindInstance& wind : m_WindInstances)
            if (wind.prototype == k)
                wind.windAsset = asset;
    }
}

// Brings the terrain's own LOD set and billboards in line with the scene. It must run before
// Render stores the new layer, since it compares the two to decide whether the nodes need
// updating.
void TreeRenderer::UpdateLODs(int layer)
{
    const LODGroupSet& scene = GetLODGroupManager();
    m_LODGroups.m_LODBias = scene.m_LODBias;
    m_LODGroups.m_MaximumLODLevel = scene.m_MaximumLODLevel;
    m_LODGroups.m_CrossFadeDuration = scene.m_CrossFadeDuration;
    if (layer != m_Layer)
        for (RendererNode& node : m_LODs.nodes)
            node.layer = uint32_t(layer);
    BillboardBatchManager* manager = GetBillboardBatchManagerPtr();
    if (manager == nullptr)
        return;
    // The batch manager may hand out another material or mesh for an asset. Comparing ids keeps
    // the usual frame cheap, and just the users of a changed batch are visited.
    for (BillboardBatch& batch : m_BillboardBatches)
    {
        Velko::Material* material = manager->GetTreeMaterial(batch.assetID);
        Mesh* mesh = manager->GetBillboardMesh(batch.assetID);
        const int32_t materialID = material != nullptr ? material->GetInstanceID() : 0;
        const int32_t meshID = mesh != nullptr ? mesh->GetInstanceID() : 0;
        if (materialID == batch.materialID && meshID == batch.meshID)
            continue;
        batch.materialID = materialID;
        batch.meshID = meshID;
        for (int user : batch.users)
        {
            m_LODs.hidden[size_t(user)] = materialID == 0 || meshID == 0;
            static_cast<BillboardTreeInstanceRenderer*>(m_LODs.nodes[size_t(user)].renderer)->SetMaterialAndMesh(materialID, mesh);
        }
    }
}

// Prepares one frame for one camera. The steps depend on each other: the distances steer Walk,
// Walk fills the lists, the atlas must be up to date before billboards are created, and the fade
// settings must stand before the mesh trees get their properties.
void TreeRenderer::Render(Camera* camera, const std::vector<Light*>& lights, int layer, float treeDistance, float billboardDistance,
                          float crossFadeLength)
{
    if (m_Database == nullptr || camera == nullptr)
        return;
    if (m_Rebuild)
    {
        Release();
        BuildInstanceRenderers();
        m_Rebuild = false;
    }
    else
        RefreshWindAssets();
    UpdateLODs(layer);
    m_Layer = layer;
    ExtractProjectionPlanes(camera->GetWorldToClipMatrix(), m_Planes);
    // No mesh trees means no partition. Trees with LOD groups are not affected, as UpdateLODs has
    // already run and CollectRenderNodes adds them without the partition.
    if (m_Root == nullptr)
    {
        m_MeshList.clear();
        return;
    }
    const bool supported = AtlasSupported();
    // A change of support makes the old atlas unfit, so it is replaced and the new texture is
    // bound to the billboard material.
    if (supported != m_AtlasMadeSupported)
    {
        m_AtlasMadeSupported = supported;
        m_Atlas = std::make_unique<ImposterRenderTexture>(*m_Database);
        if (Velko::Material* material = m_BillboardMaterial.Get())
            material->SetTexture(Properties().mainTex, m_Atlas->GetTexture());
    }
    float D = treeDistance;
    float M0, f;
    if (supported)
    {
        // Meshes reach to M0 + f and fade over the last f. With a tree distance of 2000, a
        // billboard distance of 50 and a fade of 5, the mesh limit is 55 and fading begins at 50.
        // The clamp keeps the limit from passing the tree distance.
        M0 = std::min(D, billboardDistance);
        f = std::clamp(crossFadeLength, 0.0f, std::max(0.0f, D - M0));
    }
    else
    {
        // Without an atlas nothing can stand in for a far tree. Mesh limit and tree distance
        // become equal, so Walk never finds a tree that lies between them, and trees simply end at
        // the billboard distance.
        M0 = billboardDistance;
        f = 0.0f;
        D = billboardDistance;
    }
    m_MeshLimit = M0 + f;
    m_FadeLength = f;
    const Transform* eye = camera->QueryComponent<Transform>();
    m_CameraPosition = eye != nullptr ? eye->GetPosition() : Vector3f();
    m_CameraForward = eye != nullptr ? eye->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)) : Vector3f(0.0f, 0.0f, 1.0f);
    const int colorSpace = GetActiveColorSpace();
    // The colour space is an input when billboard meshes are filled, so existing ones hold values
    // for the old space and must be built again.
    if (colorSpace != m_ColorSpace)
    {
        m_ColorSpace = colorSpace;
        FreeLeafMeshes(m_Root.get());
        m_FarBillboardMesh.Destroy();
    }
    // Marks last frame's leaves as in doubt. Walk sets the ones it still needs back to 1, and the
    // loop after it destroys the meshes of those left at -1, so memory follows what is in view.
    for (TreeBSPNode* leaf : m_VisibleLeaves)
        if (leaf->useState == 1)
            leaf->useState = -1;
    std::vector<TreeBSPNode*> lastLeaves;
    lastLeaves.swap(m_VisibleLeaves);
    m_MeshList.clear();
    m_FarList.clear();
    Walk(m_Root.get(), m_MeshLimit * m_MeshLimit, D * D);
    for (TreeBSPNode* leaf : lastLeaves)
        if (leaf->useState == -1)
        {
            leaf->billboardMesh.Destroy();
            leaf->useState = 0;
        }
    const auto& trees = m_Database->m_TreeInstances;
    // Orders the single far trees from far to near. The distances were written by Walk in this
    // same call; for instances outside its lists the field may hold an older value.
    std::stable_sort(m_FarList.begin(), m_FarList.end(),
                     [&](int32_t a, int32_t b) { return trees[size_t(a)].temporaryDistance > trees[size_t(b)].temporaryDistance; });

    // Tree lights: the first four, the rest of the slots dark.
    Tintwork::PropertySheet& globals = GetGlobalProperties();
    const size_t lightCount = std::min<size_t>(4, lights.size());
    for (size_t j = 0; j < lightCount; ++j)
    {
        const Light* light = lights[j];
        const Transform* transform = light->QueryComponent<Transform>();
        const Quaternionf q = transform != nullptr ? transform->GetRotation() : Quaternionf::identity;
        // This is the negated z axis of the light's rotation, so it points back against the
        // light's forward direction. An unrotated light gives (0, 0, -1).
        const Vector4f direction(-(2.0f * (q.x * q.z + q.w * q.y)), -(2.0f * (q.y * q.z - q.w * q.x)), -(1.0f - 2.0f * (q.x * q.x + q.y * q.y)), 0.0f);
        globals.SetVector(Properties().lightDirections[j], direction);
        const ColorRGBAf& c = light->GetFinalColor();
        globals.SetVector(Properties().lightColors[j], Vector4f(c.r, c.g, c.b, c.a));
    }
    // Just the colours are cleared, so the direction of an unused slot keeps its earlier value.
    // Without this step a light that has gone would still tint the trees.
    for (size_t j = lightCount; j < 4; ++j)
        globals.SetVector(Properties().lightColors[j], Vector4f(0.0f, 0.0f, 0.0f, 0.0f));

    m_SquashFactor = 1.0f;
    if (supported && m_Atlas != nullptr)
    {
        // A true result means the imposters were renewed, and the texture is then bound to the
        // material again.
        if (m_Atlas->UpdateImposters(*camera))
            if (Velko::Material* material = m_BillboardMaterial.Get())
                material->SetTexture(Properties().mainTex, m_Atlas->GetTexture());
        float a = 0.0f, b = 1.0f;
        m_Atlas->GetBillboardParams(a, b);
        // The factor goes into the squash plane of the mesh trees. It stays at 1 when there is no
        // atlas to ask.
        m_SquashFactor = b;
        const Matrix4x4f& view = m_Atlas->GetCameraToWorld();
        TreeBillboardCamera atlasCamera;
        atlasCamera.right = Vector3f(view.Get(0, 0), view.Get(1, 0), view.Get(2, 0));
        atlasCamera.up = Vector3f(view.Get(0, 1), view.Get(1, 1), view.Get(2, 1));
        atlasCamera.front = Vector3f(view.Get(0, 2), view.Get(1, 2), view.Get(2, 2));
        float pitch = m_Atlas->GetPitch() * 180.0f / kTreePi;
        if (!std::isfinite(pitch))
            pitch = 0.0f;
        // Brings steep angles into the signed range: 350 degrees becomes -10. A value that is not
        // finite was replaced by 0 before, as it would spoil the billboard properties.
        if (pitch > 90.0f)
            pitch -= 360.0f;
        atlasCamera.pitch = pitch;
        SetTreeBillboardCameraProperties(m_BillboardProperties, atlasCamera, m_CameraPosition, D * D);
    }
    const int32_t billboardMaterial = m_BillboardMaterial.Get() != nullptr ? m_BillboardMaterial.Get()->GetInstanceID() : 0;
    auto drawBillboards = [&](Mesh* mesh) {
        // The billboard meshes are filled with the terrain's size and position, so no further
        // transform is needed. Create may return null, and then there is nothing to set.
        Matrix4x4f identity;
        if (MeshIntermediateRenderer* renderer = MeshIntermediateRenderer::Create(identity, mesh, billboardMaterial, layer, 1, true, 0, camera))
            renderer->SetProperties(m_BillboardProperties);
    };
    for (TreeBSPNode* leaf : m_VisibleLeaves)
        if (Mesh* mesh = leaf->billboardMesh.Get())
            drawBillboards(mesh);
    if (supported && !m_FarList.empty())
    {
        // One mesh is kept for the far trees and refilled each frame, unlike the leaf meshes,
        // which stay as they are while their leaf remains in use.
        if (m_FarBillboardMesh.Get() == nullptr)
        {
            Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
            mesh->SetHideFlags(Object::kHideAndDontSave);
            mesh->MarkDynamic();
            m_FarBillboardMesh.Reset(mesh);
        }
        TreeBillboardSource source{m_Database, m_TerrainSize, m_Position, &m_Atlas->GetAreas(), m_ColorSpace == kLinearColorSpace};
        FillTreeBillboardMesh(*m_FarBillboardMesh.Get(), m_FarList, source, true);
        drawBillboards(m_FarBillboardMesh.Get());
    }

    const float meshLimitSqr = m_MeshLimit * m_MeshLimit;
    // Drops trees without a renderer, which SetMeshTreeProperties and CollectRenderNodes rely on:
    // both use the slot without a test. The negated comparison would also drop a distance that is
    // not a number.
    m_MeshList.erase(std::remove_if(m_MeshList.begin(), m_MeshList.end(),
                                    [&](int32_t i) { return GetMeshTreeRenderer(i) == nullptr || !(trees[size_t(i)].temporaryDistance < meshLimitSqr); }),
                     m_MeshList.end());
    for (int32_t i : m_MeshList)
        SetMeshTreeProperties(i);
}

// Visits the partition from far to near and sorts its trees by horizontal distance. A leaf wholly
// past the mesh limit is drawn as one billboard mesh; a leaf that reaches inside the limit is
// handled tree by tree. Nodes past the tree distance are skipped with everything below them.
void TreeRenderer::Walk(TreeBSPNode* node, float meshLimitSqr, float treeDistanceSqr)
{
    const float distance = HorizontalDistanceSqr(m_CameraPosition, node->minimum, node->maximum);
    if (distance > treeDistanceSqr)
        return;
    if (!node->IsLeaf())
    {
        // SplitNode put positive positions on the left, so a positive value means the camera is on
        // the left and the right child is farther. Going there first gives m_VisibleLeaves its
        // far-to-near order, which Render keeps when creating the billboards.
        const float side = node->normal.x * m_CameraPosition.x + node->normal.y * m_CameraPosition.y + node->normal.z * m_CameraPosition.z + node->distance;
        TreeBSPNode* farSide = side > 0.0f ? node->right.get() : node->left.get();
        TreeBSPNode* nearSide = side > 0.0f ? node->left.get() : node->right.get();
        Walk(farSide, meshLimitSqr, treeDistanceSqr);
        Walk(nearSide, meshLimitSqr, treeDistanceSqr);
        return;
    }
    if (distance > meshLimitSqr)
    {
        const AABB box((node->minimum + node->maximum) * 0.5f, (node->maximum - node->minimum) * 0.5f);
        if (!IntersectAABBPlanes(box, m_Planes, kPlaneCount) || !m_AtlasMadeSupported)
            return;
        node->currentBucket = TreeBillboardViewBucket(node->minimum, node->maximum, m_CameraPosition.x, m_CameraPosition.z);
        // The mesh is made on first use and again after it was dropped. Setting the built bucket
        // to -1 forces the sort below, since a new mesh has not been ordered for any view
        // direction yet.
        if (node->useState == 0 || node->billboardMesh.Get() == nullptr)
        {
            Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
            mesh->SetName("tree billboard");
            mesh->SetHideFlags(Object::kHideAndDontSave);
            TreeBillboardSource source{m_Database, m_TerrainSize, m_Position, &m_Atlas->GetAreas(), m_ColorSpace == kLinearColorSpace};
            FillTreeBillboardMesh(*mesh, node->instances, source, false);
            node->billboardMesh.Reset(mesh);
            node->builtBucket = -1;
        }
        node->useState = 1;
        m_VisibleLeaves.push_back(node);
        // The index order depends on the bucket the camera sees the leaf from, so the sort is
        // repeated just when the bucket changes and not in each frame.
        if (node->currentBucket != node->builtBucket)
        {
            node->builtBucket = node->currentBucket;
            SortTreeBillboardIndices(*node->billboardMesh.Get(), node->instances, m_Database->m_TreeInstances.data(), node->builtBucket);
        }
        return;
    }
    auto& trees = m_Database->m_TreeInstances;
    const auto& records = m_Database->GetRuntimePrototypes();
    for (int32_t i : node->instances)
    {
        TreeInstance& tree = trees[size_t(i)];
        const Vector3f p = GetWorldPosition(tree);
        const float dx = p.x - m_CameraPosition.x, dz = p.z - m_CameraPosition.z;
        // Written into the shared instance itself, for the sort in Render and the fade in
        // SetMeshTreeProperties. It is a squared distance and is compared with squared limits.
        tree.temporaryDistance = dx * dx + dz * dz;
        // Written as a negation so that a distance that is not a number also skips the tree.
        if (!(tree.temporaryDistance < treeDistanceSqr))
            continue;
        if (tree.temporaryDistance >= meshLimitSqr)
        {
            // Far trees are tested against the view one by one. Near trees are listed without this
            // test, so the list can hold some that are out of view.
            if (IntersectAABBPlanes(InstanceBox(tree, records[size_t(tree.index)], p), m_Planes, kPlaneCount))
                m_FarList.push_back(i);
        }
        else
            m_MeshList.push_back(i);
    }
}

// Fills the property block of one near tree: wind bend, colour, scale and the squash that flattens
// it into its billboard. It must run after Walk and after the atlas update, since it reads the
// distance, the fade length and the squash factor. The instance must have a renderer, which the
// filter in Render ensures.
void TreeRenderer::SetMeshTreeProperties(int instance)
{
    LegacyTreeInstanceRenderer* renderer = GetMeshTreeRenderer(instance);
    const TreeInstance& tree = GetInstance(instance);
    const TreeRuntimePrototype& P = m_Database->GetRuntimePrototypes()[size_t(tree.index)];
    const Vector3f p = GetWorldPosition(tree);
    const float w = tree.widthScale, h = tree.heightScale;
    float s = 1.0f;
    if (std::fabs(m_FadeLength) > 1e-6f)
    {
        // The fade is 1 for a full mesh and 0 at the mesh limit, with soft ends. With limit 55 and
        // fade length 5, a tree 52.5 away has t 0.5 and s 0.75 - 0.25 = 0.5; at 50 or nearer s is
        // 1. The length test above prevents a division by zero.
        const float t = std::clamp((m_MeshLimit - std::sqrt(tree.temporaryDistance)) / m_FadeLength, 0.0f, 1.0f);
        s = 3.0f * t * t - 2.0f * t * t * t;
    }
    const AABB box(p, Vector3f(w * P.bounds.m_Extent.x, h * P.bounds.m_Extent.y, w * P.bounds.m_Extent.z));
    const TimeManager* timeManager = GetTimeManagerPtr();
    const float time = timeManager != nullptr ? timeManager->GetTimeSinceLevelLoad() : 0.0f;
    const Vector4f wind = ComputeTotalWind(box, time);
    const float m = std::sqrt(wind.x * wind.x + wind.z * wind.z);
    // Noise depends on the tree's position and the time, so neighbours sway differently and a
    // tree's sway does not jump from frame to frame.
    const float noiseX = PerlinNoise2D(p.x * 0.22f - time * 4.7f, p.x * 9.005f);
    const float noiseZ = PerlinNoise2D(p.z * 0.22f - time * 4.3f, p.z * 9.005f);
    // Bending shrinks along with the fade, so a tree stands upright by the time its billboard
    // takes over and the change does not show as a jerk.
    const float k = s * P.bendFactor;
    const float g = k * (kTreePi / 180.0f) * wind.w;
    const Quaternionf E = EulerToQuaternion(Vector3f(g * (noiseX + 0.69f) / 1.483f * 0.7f, 0.0f, g * (noiseZ + 0.69f) / 1.483f * 0.5f));
    // The axis lies level and at right angles to the wind, so the tree leans downwind: wind along
    // x gives the axis (0, 0, -1). With k 1 and strength 2 the lean is 14 degrees, turned into
    // radians. In still air the axis would need a division by zero, so the identity is used.
    const Quaternionf B = m > 1e-5f ? AxisAngle(Vector3f(wind.z / m, 0.0f, -wind.x / m), k * 7.0f * (kTreePi / 180.0f) * m) : Quaternionf::identity;
    Matrix4x4f bend;
    QuaternionToMatrix4x4(B * E, bend);
    const TreeProperties& names = Properties();
    PropertyBlock block;
    block.AddMatrix(names.bendTree, bend.GetPtr());
    float colour[4];
    const uint8_t c[4] = {tree.color.r, tree.color.g, tree.color.b, tree.color.a};
    const uint8_t l[4] = {tree.lightmapColor.r, tree.lightmapColor.g, tree.lightmapColor.b, tree.lightmapColor.a};
    for (int i = 0; i < 4; ++i)
        colour[i] = float((int(c[i]) * (int(l[i]) + 1)) / 256) / 255.0f;
    block.AddVector(names.instanceColor, colour);
    const float scale[4] = {w, h, w, 1.0f};
    block.AddVector(names.instanceScale, scale);
    const float squashPlane[4] = {m_CameraForward.x, m_CameraForward.y, m_CameraForward.z, P.treeWidth * w * 0.5f * m_SquashFactor};
    block.AddVector(names.squashPlaneNormal, squashPlane);
    // Goes from 1 for a full mesh to 0.04 at the mesh limit, so the tree never becomes completely
    // flat. At s 0.5 the value is 0.52.
    block.AddFloat(names.squashAmount, s + (1.0f - s) * 0.04f);
    const float windValue[4] = {wind.x, wind.y, wind.z, wind.w};
    block.AddVector(names.wind, windValue);
    block.ComputeHash();
    renderer->SetProperties(block);
    // A tree that has begun to flatten neither casts nor receives shadows; both return once it is
    // back at full shape.
    renderer->SetCastShadows(s >= 1.0f ? 1 : 0);
    renderer->SetReceiveShadows(s >= 1.0f);
    // CollectRenderNodes copies this node, so the layer has to be written into it here, before
    // that call.
    m_MeshTrees.nodes[size_t(m_RendererSlots[size_t(instance)])].layer = uint32_t(m_Layer);
}

// Adds this frame's nodes and their bounds to the caller's lists, which stay parallel; entries
// already there are kept. Mesh trees come from the list Render made, while LOD trees are added
// whatever their distance, with the group index and level mask that tie them to their LOD group.
void TreeRenderer::CollectRenderNodes(std::vector<RendererNode>& nodes, std::vector<AABB>& bounds)
{
    nodes.reserve(nodes.size() + m_MeshList.size() + m_LODs.nodes.size());
    bounds.reserve(bounds.size() + m_MeshList.size() + m_LODs.nodes.size());
    for (int32_t i : m_MeshList)
    {
        const size_t slot = size_t(m_RendererSlots[size_t(i)]);
        if (m_MeshTrees.hidden[slot])
            continue;
        nodes.push_back(m_MeshTrees.nodes[slot]);
        bounds.push_back(m_MeshTrees.bounds[slot]);
    }
    for (size_t n = 0; n < m_LODs.nodes.size(); ++n)
    {
        if (m_LODs.hidden[n])
            continue;
        nodes.push_back(m_LODs.nodes[n]);
        bounds.push_back(m_LODs.bounds[n]);
    }
    // Ends the frame for the wind. Without this the records would stay marked as prepared, and the
    // trees would keep the wind of the first frame.
    for (TreeWindInstance& wind : m_WindInstances)
        wind.flags &= ~TreeWindInstance::kPrepared;
}
