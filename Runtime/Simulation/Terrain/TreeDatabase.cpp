/*
 * Prepares terrain trees for drawing: it drops instances that name no prototype, and turns each
 * prototype's prefab into a runtime record with its mesh or level-of-detail group, materials and
 * size. RefreshPrototypes rebuilds all records and then tells the terrain's users. Records and
 * prototypes share their indices, so a prefab that fails keeps an empty slot. Mesh trees get
 * private material copies, held by instance id, which must be destroyed before a record is
 * overwritten or dropped.
 */
#include <algorithm>
#include <cmath>
#include <set>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Renderers/BillboardRenderer.h"
#include "Runtime/Rendering/Renderers/LODGroup.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Core/Math/Rotation.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Simulation/Terrain/TerrainData.h"

namespace
{
int32_t OwnerID(const TerrainData* owner)
{
    return owner != nullptr ? owner->GetInstanceID() : 0;
}

// Copes with an empty slot and with a copy that is already gone. The id is zeroed in each case, so
// calling it twice does no harm.
void DestroyMaterialCopy(int32_t& id)
{
    if (id != 0)
        if (Object* object = Object::IDToPointer(id))
            DestroyObjectWithChecks(object, true);
    id = 0;
}

// Gives null both for a reference that does not resolve and for an object that is not a material.
Velko::Material* RendererMaterial(const Renderer& renderer, int slot)
{
    return dynamic_cast<Velko::Material*>(InstanceIDToObject(renderer.GetMaterialInstanceID(slot)));
}

// A renderer's material slots must all resolve.
bool CheckRendererMaterials(const Renderer& renderer, const GameObject& prefab)
{
    if (renderer.GetMaterialCount() == 0)
    {
        WarningStringObject(FormatString("The tree %s couldn't be instanced because it has no material.", prefab.GetName()).c_str(),
                            prefab.GetInstanceID());
        return false;
    }
    for (int i = 0; i < renderer.GetMaterialCount(); ++i)
        if (RendererMaterial(renderer, i) == nullptr)
        {
            WarningStringObject(
                FormatString("The tree %s couldn't be instanced because one of the materials is missing.", prefab.GetName()).c_str(),
                prefab.GetInstanceID());
            return false;
        }
    return true;
}
} // namespace

// The copies are made with hide-and-don't-save flags and belong to the records, so they are
// destroyed along with them.
TerrainTreeDatabase::~TerrainTreeDatabase()
{
    DestroyPrototypeMaterials();
}

bool TerrainTreeDatabase::HasValidPrototype() const
{
    return std::any_of(m_RuntimePrototypes.begin(), m_RuntimePrototypes.end(), [](const TreeRuntimePrototype& p) { return p.IsValid(); });
}

// Clamps positions to the terrain and compacts the list in place, keeping its order. With two
// prototypes, indices 0, 5, 1 become 0, 1, and one error reports 5.
void TerrainTreeDatabase::ValidateTreeInstances()
{
    const int32_t count = int32_t(m_TreePrototypes.size());
    // A set, so a bad index shared by thousands of trees is reported once.
    std::set<int32_t> removed;
    size_t kept = 0;
    for (size_t i = 0; i < m_TreeInstances.size(); ++i)
    {
        TreeInstance tree = m_TreeInstances[i];
        tree.position.x = std::clamp(tree.position.x, 0.0f, 1.0f);
        tree.position.y = std::clamp(tree.position.y, 0.0f, 1.0f);
        tree.position.z = std::clamp(tree.position.z, 0.0f, 1.0f);
        if (tree.index < 0 || tree.index >= count)
        {
            removed.insert(tree.index);
            continue;
        }
        // kept never passes i, so the write cannot overwrite a tree that has not been read yet.
        m_TreeInstances[kept++] = tree;
    }
    m_TreeInstances.resize(kept);
    // Negative indices are reported as well: they are as broken as large ones.
    for (int32_t index : removed)
        ErrorStringObject(FormatString("Tree removed: invalid prototype %d", index).c_str(), OwnerID(m_Owner));
}

// Empties the ids but leaves the records and their array sizes in place.
void TerrainTreeDatabase::DestroyPrototypeMaterials()
{
    for (TreeRuntimePrototype& record : m_RuntimePrototypes)
    {
        for (int32_t& id : record.materials)
            DestroyMaterialCopy(id);
        for (int32_t& id : record.billboardMaterials)
            DestroyMaterialCopy(id);
    }
}

void TerrainTreeDatabase::RefreshPrototypes()
{
    // This must come before the clear, because the ids are the records' only hold on the copies.
    DestroyPrototypeMaterials();
    m_RuntimePrototypes.clear();
    // One record for each prototype, usable or not, so that a tree's index fits both arrays.
    m_RuntimePrototypes.resize(m_TreePrototypes.size());
    for (size_t i = 0; i < m_TreePrototypes.size(); ++i)
    {
        TreeRuntimePrototype& record = m_RuntimePrototypes[i];
        if (!SetupPrototype(record, m_TreePrototypes[i].prefab, m_TreePrototypes[i].bendFactor))
        {
            // Resetting the record would lose any ids in it, so the copies go first. The default
            // record then holds the slot.
            for (int32_t& id : record.materials)
                DestroyMaterialCopy(id);
            for (int32_t& id : record.billboardMaterials)
                DestroyMaterialCopy(id);
            record = TreeRuntimePrototype();
        }
    }
    // Sent once, after the last record is ready, and also when some prototypes failed.
    if (m_Owner != nullptr)
        m_Owner->NotifyUsers(kTerrainFlushEverythingImmediately);
}

// Fills one slot of the record's arrays, which must already be large enough. Returns false when
// the slot gets no working billboard material; the colour, the cutoff value and the plain copy are
// set by then, so the tree can still be kept.
bool TerrainTreeDatabase::SetupMaterials(TreeRuntimePrototype& record, size_t index, Velko::Material& material)
{
    static const ShaderPropertyID kColor("_Color");
    static const ShaderPropertyID kCutoff("_Cutoff");
    static const ShaderPropertyID kHalfOverCutoff("_HalfOverCutoff");
    static const ShaderPropertyID kBendTree("_TerrainEngineBendTree");
    if (material.HasProperty(kColor))
    {
        const Vector4f c = material.GetColor(kColor);
        record.colors[index] = ColorRGBAf(c.x, c.y, c.z, c.w);
    }
    else
        record.colors[index] = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    // Multiplying alpha by this moves the cutoff to 0.5: a cutoff of 0.25 gives 2, and an alpha of
    // 0.25 becomes 0.5. A material without a cutoff gets 1.
    record.halfOverCutoffs[index] = material.HasProperty(kCutoff) ? 0.5f / material.GetFloat(kCutoff) : 1.0f;

    DestroyMaterialCopy(record.materials[index]);
    // Working on a copy keeps later changes away from the prefab's own material. If the copy
    // fails, the id stays 0.
    if (Velko::Material* copy = Velko::Material::CreateMaterialCopy(material, Object::kHideAndDontSave))
        record.materials[index] = copy->GetInstanceID();
    DestroyMaterialCopy(record.billboardMaterials[index]);
    Velko::Material* billboard = Velko::Material::CreateMaterialCopy(material, Object::kHideAndDontSave);
    if (billboard != nullptr)
        record.billboardMaterials[index] = billboard->GetInstanceID();

    const Shader* shader = material.GetShader();
    // The tree's shader names its own billboard shader as a dependency. One that declares none
    // ends here with false, and its billboard copy keeps the original shader.
    Shader* billboardShader = shader != nullptr ? shader->GetDependencyShader("BillboardShader") : nullptr;
    if (billboardShader == nullptr || billboard == nullptr)
        return false;
    billboard->SetShader(billboardShader);
    const ColorRGBAf& c = record.colors[index];
    billboard->SetColor(kColor, Vector4f(c.r, c.g, c.b, c.a));
    billboard->SetFloat(kHalfOverCutoff, record.halfOverCutoffs[index]);
    billboard->SetMatrix(kBendTree, Matrix4x4f());
    return true;
}

// Returns false when the prefab cannot be used, after logging the reason. A mesh on the prefab's
// root takes precedence: if it has a mesh filter with a mesh and a renderer, its level-of-detail
// group is ignored.
bool TerrainTreeDatabase::SetupPrototype(TreeRuntimePrototype& record, GameObject* prefab, float bendFactor)
{
    // Set first so that each early return leaves the record marked unusable.
    record.kind = TreeRuntimePrototype::kUnusable;
    if (prefab == nullptr)
    {
        ErrorStringObject("A tree couldn't be loaded because the prefab is missing.", OwnerID(m_Owner));
        return false;
    }
    // Only prefabs stored as assets are accepted, not objects that live in a scene.
    if (!prefab->IsPersistent())
    {
        ErrorStringObject(FormatString("Tree '%s' couldn't be selected because it is not an asset.", prefab->GetName()).c_str(),
                          OwnerID(m_Owner));
        return false;
    }
    record.prefab = prefab;
    const MeshFilter* filter = prefab->QueryComponent<MeshFilter>();
    const Renderer* renderer = prefab->QueryComponent<Renderer>();
    LODGroup* group = prefab->QueryComponent<LODGroup>();
    Mesh* mesh = filter != nullptr ? filter->GetSharedMesh().Get() : nullptr;
    if (mesh != nullptr && renderer != nullptr)
    {
        if (!CheckRendererMaterials(*renderer, *prefab))
            return false;
        record.kind = TreeRuntimePrototype::kMeshTree;
        record.mesh = mesh;
        const size_t count = size_t(renderer->GetMaterialCount());
        // The four arrays run parallel, one element for each material slot. Ids start at 0, which
        // DestroyMaterialCopy takes as nothing to destroy.
        record.halfOverCutoffs.assign(count, 1.0f);
        record.materials.assign(count, 0);
        record.colors.assign(count, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
        record.billboardMaterials.assign(count, 0);
        // A slot without a billboard shader only causes a warning; the tree is still set up and
        // counted as usable.
        for (size_t i = 0; i < count; ++i)
            if (!SetupMaterials(record, i, *RendererMaterial(*renderer, int(i))))
                WarningStringObject(FormatString("The tree %s must use the Nature/Soft Occlusion shader. Otherwise billboarding/lighting "
                                                 "will not work correctly.",
                                                 prefab->GetName())
                                        .c_str(),
                                    prefab->GetInstanceID());
        // These are the mesh's own bounds, with no scale or offset of the prefab's transform
        // applied.
        record.bounds = mesh->GetBounds();
    }
    else if (group == nullptr)
    {
        WarningStringObject(
            FormatString("The tree %s couldn't be instanced because the prefab contains no valid mesh renderer.", prefab->GetName()).c_str(),
            prefab->GetInstanceID());
        return false;
    }
    else
    {
        BillboardRenderer* billboard = nullptr;
        const int lodCount = group->GetLODCount();
        // One unsuitable renderer in any level rejects the whole prefab, while empty entries are
        // skipped.
        for (int j = 0; j < lodCount; ++j)
            for (const LODRenderer& entry : group->GetLOD(j).renderers)
            {
                Renderer* lodRenderer = entry.renderer;
                if (lodRenderer == nullptr)
                    continue;
                if (lodRenderer->GetClassID() == ClassID::MeshRenderer)
                {
                    if (!CheckRendererMaterials(*lodRenderer, *prefab))
                        return false;
                }
                else if (lodRenderer->GetClassID() == ClassID::BillboardRenderer)
                {
                    // With three levels a billboard may stand only at j 2.
                    if (j != lodCount - 1)
                    {
                        WarningStringObject(
                            FormatString("The tree %s couldn't be instanced because billboard can only appear as the last LOD.", prefab->GetName())
                                .c_str(),
                            prefab->GetInstanceID());
                        return false;
                    }
                    billboard = static_cast<BillboardRenderer*>(lodRenderer);
                }
                else
                {
                    WarningStringObject(FormatString("The tree %s couldn't be instanced because one of its LODs contains renderer of type "
                                                     "other than MeshRenderer and BillboardRenderer.",
                                                     prefab->GetName())
                                            .c_str(),
                                        prefab->GetInstanceID());
                    return false;
                }
            }
        // Reached only when the scan has passed. Unlike mesh trees, these get no material copies,
        // so the material arrays stay empty. The billboard may be null.
        record.kind = TreeRuntimePrototype::kLODGroupTree;
        record.lodGroup = group;
        record.billboardRenderer = billboard;
        record.bounds = group->GetLocalBounds().ToAABB();
    }
    const Vector3f c = record.bounds.m_Center, e = record.bounds.m_Extent;
    // With a centre of (0, 4, 0) and extents (2, 5, 2), the height is 10 and the visible height,
    // from the root to the top, is 9. The remaining 1 lies below the root.
    record.treeHeight = 2.0f * e.y;
    record.treeVisibleHeight = c.y + e.y;
    // Measured from the root rather than from the box centre, since trees turn about the root. In
    // the same example the farthest side is 2 away and the width is 3.8; moving the centre to x 1
    // makes it 3 and 5.7.
    record.treeWidth = 1.9f * std::max({std::fabs(c.x - e.x), std::fabs(c.x + e.x), std::fabs(c.z - e.z), std::fabs(c.z + e.z)});
    record.treeAspect = record.treeWidth / record.treeHeight;
    record.bendFactor = bendFactor;
    return true;
}

// The position comes from the caller, as the one stored in the tree is a fraction of the terrain.
// The width scale applies to both x and z, and without rotate the tree's own turn about y is left
// out.
Matrix4x4f TreeInstanceMatrix(const TreeInstance& tree, const Vector3f& p, bool rotate)
{
    const Quaternionf rotation = rotate ? EulerToQuaternion(Vector3f(0.0f, tree.rotation, 0.0f)) : Quaternionf::identity;
    Matrix4x4f matrix;
    matrix.SetTRS(p, rotation, Vector3f(tree.widthScale, tree.heightScale, tree.widthScale));
    return matrix;
}
