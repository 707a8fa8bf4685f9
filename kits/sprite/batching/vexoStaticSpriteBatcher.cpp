/*
 * Merges a list of sprite, text and empty records into one render mesh with a submesh per run of
 * equal material, and builds colliders that match it. The model in VexoKit does all the geometry
 * and reaches the engine only through its host, which owns no data and works on the meshes,
 * renderer and colliders of the component's game object. The script component in VexoScripts
 * copies its stored records into the model once, in Awake, and from then on each Build runs on the
 * model's copy. Inside a build the order is fixed: upgrade, clear, sort, render mesh, then
 * physics, because each step reads what the earlier ones left.
 */
#include "kits/sprite/batching/vexoStaticSpriteBatcher.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Physics/MeshCollider.h"
#include "Runtime/Simulation/Physics2D/Collider2D.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "Runtime/Device/Shaders/Material.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "kits/sprite/vexoKitLog.h"
#include "kits/sprite/vexoSpriteGeomGen.h"
#include "scripting-api/ScriptApi.h"

namespace VexoKit
{
using Kind = vexoBatchedSprite::Type;

// The pointer goes straight into the collection instance's vector, so it holds only while that
// vector is unchanged. Callers must expect null, which stands for a record with nothing to look
// up.
const vexoSpriteDefinition* vexoBatchedSprite::GetSpriteDefinition() const
{
    if (spriteCollection == nullptr || spriteId == -1)
        return nullptr;
    vexoSpriteCollectionData* inst = spriteCollection->inst();
    // The id is stored data and may not fit the collection: with 10 definitions, ids 0 to 9 pass,
    // while 10 or -2 yields null instead of reading past the vector.
    if (inst == nullptr || spriteId < 0 || static_cast<size_t>(spriteId) >= inst->spriteDefinitions.size())
        return nullptr;
    return &inst->spriteDefinitions[static_cast<size_t>(spriteId)];
}

// Setting a flag to the value it already has costs nothing; a real change rebuilds the whole
// batch, meshes and colliders included.
void vexoStaticSpriteBatcher::SetFlag(int32_t mask, bool value)
{
    if (CheckFlag(mask) == value)
        return;
    flags = value ? (flags | mask) : (flags & ~mask);
    Build();
}

// Needs host to be set, since it is used without a test. The render mesh and the collider mesh are
// dealt with before the empty check, so a batch without records ends up with a cleared mesh rather
// than its previous content.
void vexoStaticSpriteBatcher::Build()
{
    UpgradeData();
    host->PrepareRenderMesh();
    host->DestroyColliderMesh();
    if (batchedSprites.empty())
        return;
    // Sorting must come first, as both builders stop at the first EmptyGameObject record. The
    // render mesh must precede the physics mesh, because it fills the cached bounds that box
    // colliders are made from.
    SortBatchedSprites();
    BuildRenderMesh();
    BuildPhysicsMesh();
}

// Brings records of an older layout up to date, step by step: version 1 data passes through both
// blocks below, version 2 data only through the second. Returns true when something was upgraded,
// and is cheap to call on every build.
bool vexoStaticSpriteBatcher::UpgradeData()
{
    if (version == CURRENT_VERSION)
        return false;
    // A scale of all zeros would collapse every vertex to the origin, so it is read as unset and
    // becomes one. A scale with just one or two zero components is kept.
    if (_scale.x == 0.0f && _scale.y == 0.0f && _scale.z == 0.0f)
        _scale = Vector3(1, 1, 1);
    // Must run before the matrices are computed further down, which follow parentId; after this
    // step each record is a root.
    if (version <= 1)
        for (vexoBatchedSprite& bs : batchedSprites)
            bs.parentId = -1;
    // These records carry no kind of their own and share the batcher's collection. The kind is
    // derived from spriteId (-1 becomes an empty node, any other id a plain sprite), and the
    // shared collection is handed to sprites that have none.
    if (version <= 2)
    {
        for (vexoBatchedSprite& bs : batchedSprites)
        {
            bs.type = bs.spriteId == -1 ? Kind::EmptyGameObject : Kind::Sprite;
            if (bs.type == Kind::Sprite && bs.spriteCollection == nullptr)
                bs.spriteCollection = spriteCollection;
        }
        UpdateMatrices();
        // Cleared only after the records have taken it over; from here on each record names its
        // own collection.
        spriteCollection = nullptr;
    }
    version = CURRENT_VERSION;
    return true;
}

// Recomputes relativeMatrix from position, rotation and local scale, multiplied onto the parent's
// matrix. With unit scales and no rotation, a parent at x = 1 and a child at x = 2 put the child
// at x = 3.
void vexoStaticSpriteBatcher::UpdateMatrices()
{
    const bool allRoots =
        std::all_of(batchedSprites.begin(), batchedSprites.end(), [](const vexoBatchedSprite& bs) { return bs.parentId == -1; });
    // Without parents no record depends on another, so the index sort below can be skipped.
    if (allRoots)
    {
        for (vexoBatchedSprite& bs : batchedSprites)
            bs.relativeMatrix = Matrix4x4::TRS(bs.position, bs.rotation, bs.localScale);
        return;
    }
    std::vector<size_t> order(batchedSprites.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Only indices are sorted, since moving the records would break the parentId links. Ascending
    // parentId puts the roots (-1) first; a parent is ready before its child as long as the
    // parent's own parentId is the smaller of the two.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return batchedSprites[a].parentId < batchedSprites[b].parentId; });
    for (size_t i : order)
    {
        vexoBatchedSprite& bs = batchedSprites[i];
        const Matrix4x4 local = Matrix4x4::TRS(bs.position, bs.rotation, bs.localScale);
        // A parent index outside the records reads as no parent.
        const bool hasParent = bs.parentId >= 0 && static_cast<size_t>(bs.parentId) < batchedSprites.size();
        bs.relativeMatrix = hasParent ? batchedSprites[static_cast<size_t>(bs.parentId)].relativeMatrix * local : local;
    }
}

// Resolves a text record to its text data and font instance. Both pointers may be used only when
// the result is true: on false, data can already be set while font is null.
bool vexoStaticSpriteBatcher::TextOf(const vexoBatchedSprite& bs, const vexoTextMeshData*& data, const vexoFontData*& font) const
{
    if (bs.type != Kind::TextMesh || bs.xRefId < 0 || static_cast<size_t>(bs.xRefId) >= allTextMeshData.size())
        return false;
    data = &allTextMeshData[static_cast<size_t>(bs.xRefId)];
    font = data->font != nullptr ? data->font->inst() : nullptr;
    return font != nullptr;
}

// Null means that the record has no material to draw with: an empty node, text without a usable
// font, or a sprite without a definition. Sorting and submesh splitting both rely on this answer,
// so they see the same material for a record.
VelkoEngine::Material* vexoStaticSpriteBatcher::GetMaterial(const vexoBatchedSprite& bs) const
{
    if (bs.type == Kind::EmptyGameObject)
        return nullptr;
    if (bs.type == Kind::TextMesh)
    {
        const vexoTextMeshData* data = nullptr;
        const vexoFontData* font = nullptr;
        return TextOf(bs, data, font) ? font->materialInst : nullptr;
    }
    const vexoSpriteDefinition* def = bs.GetSpriteDefinition();
    return def != nullptr ? def->materialInst : nullptr;
}

// Puts the records in drawing order: render queue 2000 first, other queues next, undrawn ones
// last. Each group keeps its previous relative order, and records are not grouped by material.
// Indices change here, so parent links are rewritten as well.
void vexoStaticSpriteBatcher::SortBatchedSprites()
{
    std::vector<size_t> opaque, other, empty;
    for (size_t i = 0; i < batchedSprites.size(); ++i)
    {
        const vexoBatchedSprite& bs = batchedSprites[i];
        if (!bs.IsDrawn())
            empty.push_back(i);
        else
        {
            // A record without a material is kept with the first group. Only the exact queue 2000
            // counts for that group; 1999 and 2001 both go to the second one.
            VelkoEngine::Material* material = GetMaterial(bs);
            (material == nullptr || host->RenderQueue(material) == 2000 ? opaque : other).push_back(i);
        }
    }
    std::vector<size_t> order = opaque;
    order.insert(order.end(), other.begin(), other.end());
    order.insert(order.end(), empty.begin(), empty.end());
    // The inverse of order, from old index to new. If order is {2, 0, 1}, newIndex becomes {1, 2,
    // 0}, so a child whose parentId was 2 now names 0.
    std::vector<int32_t> newIndex(batchedSprites.size());
    for (size_t n = 0; n < order.size(); ++n)
        newIndex[order[n]] = static_cast<int32_t>(n);
    std::vector<vexoBatchedSprite> sorted;
    sorted.reserve(order.size());
    for (size_t i : order)
    {
        vexoBatchedSprite bs = batchedSprites[i];
        // A parent index outside the list turns into -1, which keeps the lookup in newIndex within
        // bounds and makes the record a root in the sorted list.
        if (bs.parentId != -1)
            bs.parentId =
                bs.parentId >= 0 && static_cast<size_t>(bs.parentId) < newIndex.size() ? newIndex[static_cast<size_t>(bs.parentId)] : -1;
        sorted.push_back(std::move(bs));
    }
    batchedSprites = std::move(sorted);
}

// A pure scale on the diagonal. It is multiplied on the left of a record's matrix, so it scales
// the placement as well as the shape: with _scale.x = 2, a record at x = 3 lands at x = 6.
Matrix4x4 vexoStaticSpriteBatcher::BatchMatrix() const
{
    Matrix4x4 m = Matrix4x4::identity();
    m.m00 = _scale.x;
    m.m11 = _scale.y;
    m.m22 = _scale.z;
    return m;
}

// Works in two passes: the first asks the generators for vertex and index counts so that the
// arrays can be sized once, the second generates each record into local buffers, transforms it and
// copies it to its place. Both passes must choose the same generator family for a kind, or the
// counts won't fit the geometry.
void vexoStaticSpriteBatcher::BuildRenderMesh()
{
    // Features of the whole batch.
    bool hasNormals = false, hasTangents = false, hasUv2 = false;
    // One record with normals, tangents or a gradient font is enough to give the whole mesh that
    // channel, because a mesh channel has to cover every vertex.
    for (const vexoBatchedSprite& bs : batchedSprites)
    {
        if (const vexoSpriteDefinition* def = bs.GetSpriteDefinition())
        {
            hasNormals = hasNormals || !def->normals.empty();
            hasTangents = hasTangents || !def->tangents.empty();
        }
        const vexoTextMeshData* data = nullptr;
        const vexoFontData* font = nullptr;
        if (TextOf(bs, data, font) && font->textureGradients)
            hasUv2 = true;
    }
    // Counts, up to the first empty node (they are sorted last).
    auto geomDesc = [&](const vexoBatchedSprite& bs, int& nv, int& ni)
    {
        nv = ni = 0;
        if (bs.type == Kind::TextMesh)
        {
            const vexoTextMeshData* data = nullptr;
            const vexoFontData* font = nullptr;
            if (TextOf(bs, data, font))
                vexoTextGeomGen::GetTextMeshGeomDesc(nv, ni, vexoTextGeomGen::Data(*data, *font, bs.formattedText));
            return;
        }
        const vexoSpriteDefinition* def = bs.GetSpriteDefinition();
        if (def == nullptr)
            return;
        switch (bs.type)
        {
        case Kind::Sprite:
            vexoSpriteGeomGen::GetSpriteGeomDesc(nv, ni, *def);
            break;
        case Kind::TiledSprite:
            vexoSpriteGeomGen::GetTiledSpriteGeomDesc(nv, ni, *def, bs.Dimensions());
            break;
        case Kind::SlicedSprite:
            vexoSpriteGeomGen::GetSlicedSpriteGeomDesc(nv, ni, *def, bs.CheckFlag(vexoBatchedSprite::SlicedSprite_BorderOnly));
            break;
        case Kind::ClippedSprite:
            vexoSpriteGeomGen::GetClippedSpriteGeomDesc(nv, ni, *def);
            break;
        default:
            break;
        }
    };
    std::vector<int> vertexCounts, indexCounts;
    size_t total = 0;
    for (const vexoBatchedSprite& bs : batchedSprites)
    {
        // The length of vertexCounts fixes how many records the second pass visits, so this break
        // bounds that pass too.
        if (bs.type == Kind::EmptyGameObject)
            break;
        int nv = 0, ni = 0;
        geomDesc(bs, nv, ni);
        vertexCounts.push_back(nv);
        indexCounts.push_back(ni);
        total += static_cast<size_t>(nv);
    }
    vexoBatchMeshData mesh;
    mesh.vertices.resize(total);
    mesh.uvs.resize(total);
    mesh.colors.resize(total);
    // Optional channels stay empty when unused; the host recognises them by their size and leaves
    // them out of the mesh.
    if (hasNormals)
        mesh.normals.resize(total);
    if (hasTangents)
        mesh.tangents.resize(total);
    if (hasUv2)
        mesh.uv2.resize(total);
    const Matrix4x4 batch = BatchMatrix();
    const bool flatten = CheckFlag(FlattenDepth);
    int vStart = 0;
    VelkoEngine::Material* current = nullptr;
    // The index list of the material run in progress. It has no value until the first non-null
    // material shows up, which differs from a run that exists but holds no indices.
    std::optional<std::vector<int32_t>> list;
    std::vector<std::vector<int32_t>> lists;
    std::vector<VelkoEngine::Material*> materials;
    for (size_t r = 0; r < vertexCounts.size(); ++r)
    {
        vexoBatchedSprite& bs = batchedSprites[r];
        VelkoEngine::Material* material = GetMaterial(bs);
        // Only neighbours share a submesh: materials A, A, B, A give three submeshes, for A, B and
        // A. Merging the two A runs would change the drawing order set by the sort.
        if (material != current)
        {
            // A run is stored when the next one starts. A run without a material between two
            // others is not stored, so its vertices remain in the mesh but no triangle uses them.
            if (current != nullptr && list.has_value())
            {
                materials.push_back(current);
                lists.push_back(std::move(*list));
            }
            list.emplace();
            current = material;
        }
        // Local buffers of exactly this record's size, which is why the generators are given
        // offset 0 below. Only the indices are based on vStart, since they address the vertices of
        // the whole mesh.
        const size_t nv = static_cast<size_t>(vertexCounts[r]), ni = static_cast<size_t>(indexCounts[r]);
        std::vector<Vector3> pos(nv), normals(hasNormals ? nv : 0);
        std::vector<Vector2> uv(nv), uv2(hasUv2 ? nv : 0);
        std::vector<Vector4> tangents(hasTangents ? nv : 0);
        std::vector<Color32> colors(nv);
        std::vector<int32_t> indices(ni);
        Vector3 center, extents;
        // The generators run at unit scale; the record's baseScale is applied to their output in
        // the transform loop, so passing it here as well would scale twice.
        const Vector3 one(1, 1, 1);
        const vexoSpriteDefinition* def = bs.GetSpriteDefinition();
        const float oz = bs.BoxColliderOffsetZ(), ez = bs.BoxColliderExtentZ();
        switch (bs.type)
        {
        case Kind::Sprite:
            if (def != nullptr)
            {
                // A plain sprite is the only kind whose generator receives the normal and tangent
                // buffers. It leaves center and extents alone, as its box collider comes from the
                // definition instead.
                vexoSpriteGeomGen::SetSpriteGeom(pos, uv, normals, tangents, 0, *def, one);
                vexoSpriteGeomGen::SetSpriteIndices(indices, 0, vStart, *def);
            }
            break;
        case Kind::TiledSprite:
            if (def != nullptr)
            {
                // Also fills center and extents, which the sliced and clipped cases do too. These
                // become the cached bounds for the record's box collider.
                vexoSpriteGeomGen::SetTiledSpriteGeom(pos, uv, 0, center, extents, *def, one, bs.Dimensions(), bs.anchor, oz, ez);
                vexoSpriteGeomGen::SetTiledSpriteIndices(indices, 0, vStart, *def, bs.Dimensions());
            }
            break;
        case Kind::SlicedSprite:
            if (def != nullptr)
            {
                vexoSpriteGeomGen::SetSlicedSpriteGeom(pos, uv, 0, center, extents, *def, one, bs.Dimensions(),
                                                       bs.SlicedSpriteBorderBottomLeft(), bs.SlicedSpriteBorderTopRight(), bs.anchor, oz,
                                                       ez);
                vexoSpriteGeomGen::SetSlicedSpriteIndices(indices, 0, vStart, *def,
                                                          bs.CheckFlag(vexoBatchedSprite::SlicedSprite_BorderOnly));
            }
            break;
        case Kind::ClippedSprite:
            if (def != nullptr)
            {
                vexoSpriteGeomGen::SetClippedSpriteGeom(pos, uv, 0, center, extents, *def, one, bs.ClippedSpriteRegionBottomLeft(),
                                                        bs.ClippedSpriteRegionTopRight(), oz, ez);
                vexoSpriteGeomGen::SetClippedSpriteIndices(indices, 0, vStart, *def);
            }
            break;
        case Kind::TextMesh:
        {
            const vexoTextMeshData* data = nullptr;
            const vexoFontData* font = nullptr;
            if (TextOf(bs, data, font))
            {
                const vexoTextGeomGen::GeomData& geom = vexoTextGeomGen::Data(*data, *font, bs.formattedText);
                // The generator returns how much of the text it really laid out, and the index
                // step needs that number to tell used from unused space in buffers sized by the
                // earlier count.
                const int drawn = vexoTextGeomGen::SetTextMeshGeom(pos, uv, uv2, colors, 0, geom);
                // For a font that is not packed, the text colour is multiplied into the generated
                // vertex colours here; for a packed font the generator's colours stay as they are.
                if (!font->isPacked)
                {
                    const Color32 c1(data->color), c2(data->useGradient ? data->color2 : data->color);
                    for (size_t k = 0; k < nv; ++k)
                    {
                        // In each group of four vertices, the first two take the first colour and
                        // the last two the second. Without a gradient both are the same colour.
                        const Color32& t = k % 4 < 2 ? c1 : c2;
                        Color32& v = colors[k];
                        // An 8-bit multiply where 255 means one, rounded down: 200 tinted by 128
                        // gives 200 * 128 / 255 = 100.
                        v = Color32(uint8_t(v.r * t.r / 255), uint8_t(v.g * t.g / 255), uint8_t(v.b * t.b / 255), uint8_t(v.a * t.a / 255));
                        // Uses the alpha after tinting, so this has to follow the line above. With
                        // a tinted alpha of 128, a channel of 200 drops to 100.
                        if (font->premultipliedAlpha)
                            v = Color32(uint8_t(v.r * v.a / 255), uint8_t(v.g * v.a / 255), uint8_t(v.b * v.a / 255), v.a);
                    }
                }
                vexoTextGeomGen::SetTextMeshIndices(indices, 0, vStart, geom, drawn);
            }
            break;
        }
        default:
            break;
        }
        // Stored for every kind, in untransformed coordinates: the physics step applies matrix and
        // base scale itself.
        bs.cachedBoundsCenter = center;
        bs.cachedBoundsExtents = extents;
        // Text is left out because it got its colours from its own generator; this call would
        // overwrite them with the record's colour.
        if (bs.type != Kind::TextMesh && nv > 0)
            vexoSpriteGeomGen::SetSpriteColors(colors, 0, static_cast<int>(nv), bs.color,
                                               bs.spriteCollection != nullptr && bs.spriteCollection->premultipliedAlpha);
        // Read from right to left: the record's placement among its parents first, then the scale
        // of the batch.
        const Matrix4x4 matrix = batch * bs.relativeMatrix;
        for (size_t k = 0; k < nv; ++k)
        {
            const size_t at = static_cast<size_t>(vStart) + k;
            // The base scale acts in the record's own space, ahead of rotation and placement. With
            // baseScale.x = 2, a generated x of 3 enters the matrix as 6.
            Vector3 p = matrix.MultiplyPoint3x4(Vector3(pos[k].x * bs.baseScale.x, pos[k].y * bs.baseScale.y, pos[k].z * bs.baseScale.z));
            // Flattening happens after the transform, so it removes depth that came from the
            // record's position, its parents or a tilted rotation alike.
            if (flatten)
                p.z = 0.0f;
            mesh.vertices[at] = p;
            mesh.uvs[at] = uv[k];
            mesh.colors[at] = colors[k];
            if (hasUv2)
                mesh.uv2[at] = uv2[k];
            // Directions take the record's rotation and no scale or translation, which keeps their
            // length. The w of a tangent passes through unchanged.
            if (hasNormals)
                mesh.normals[at] = bs.rotation * normals[k];
            if (hasTangents)
            {
                const Vector3 t = bs.rotation * Vector3(tangents[k].x, tangents[k].y, tangents[k].z);
                mesh.tangents[at] = Vector4(t.x, t.y, t.z, tangents[k].w);
            }
        }
        // Entries before the first material draw no triangles.
        if (list.has_value())
            list->insert(list->end(), indices.begin(), indices.end());
        // Advances even for records whose triangles were dropped, as their vertices still take up
        // space in the mesh.
        vStart += static_cast<int>(nv);
    }
    // The last run has no successor to store it, so it is added here. Submeshes and materials are
    // pushed in pairs throughout, and the host depends on equal indices in both lists.
    if (list.has_value())
    {
        materials.push_back(current);
        lists.push_back(std::move(*list));
    }
    mesh.subMeshes = std::move(lists);
    mesh.materials = std::move(materials);
    host->SetRenderMesh(mesh);
}

namespace
{
// Gives the box of a record that collides as one, as centre and half size before any transform.
// Sized kinds opt in with a flag on the record and use the bounds cached by the render build; a
// plain sprite follows its definition.
bool BatchBox(const vexoBatchedSprite& bs, const vexoSpriteDefinition* def, Vector3& origin, Vector3& extents)
{
    using T = vexoBatchedSprite::Type;
    if ((bs.type == T::TiledSprite || bs.type == T::SlicedSprite || bs.type == T::ClippedSprite) &&
        bs.CheckFlag(vexoBatchedSprite::Sprite_CreateBoxCollider))
    {
        origin = bs.cachedBoundsCenter;
        extents = bs.cachedBoundsExtents;
        return true;
    }
    // For a box collider the first two collider vertices are not corners but the centre and the
    // half size, hence the check that both are there.
    if (bs.type == T::Sprite && def != nullptr && def->colliderType == vexoSpriteDefinition::ColliderType::Box &&
        def->colliderVertices.size() >= 2)
    {
        origin = def->colliderVertices[0];
        extents = def->colliderVertices[1];
        return true;
    }
    return false;
}

// Never true together with BatchBox: that one wants collider type Box for a plain sprite, this one
// Mesh. The order in which callers test the two therefore doesn't matter.
bool BatchMeshShape(const vexoBatchedSprite& bs, const vexoSpriteDefinition* def)
{
    return bs.type == vexoBatchedSprite::Type::Sprite && def != nullptr && def->colliderType == vexoSpriteDefinition::ColliderType::Mesh;
}
} // namespace

// Decides between no collider, one 3D mesh collider and a set of 2D edge colliders, and removes
// whatever the choice doesn't use. All sizes are counted up front for the two builders.
void vexoStaticSpriteBatcher::BuildPhysicsMesh()
{
    const bool hasMeshCollider = host->HasMeshCollider();
    if (hasMeshCollider)
    {
        // When the first collider on the object is some other collider, physics is left untouched,
        // including any edge colliders.
        if (!host->MeshColliderFirst())
            return;
        if (!CheckFlag(GenerateCollider))
            host->DestroyMeshCollider();
    }
    if (!CheckFlag(GenerateCollider))
    {
        host->DestroyEdgeCollidersFrom(0);
        return;
    }
    int numIndices = 0, numVertices = 0, numEdgeColliders = 0;
    // A single Physics2D definition switches the whole batch to 2D, even if that record has no
    // collider itself; the two kinds are not mixed on one object.
    bool all3D = true;
    for (const vexoBatchedSprite& bs : batchedSprites)
    {
        if (bs.type == Kind::EmptyGameObject)
            break;
        const vexoSpriteDefinition* def = bs.GetSpriteDefinition();
        Vector3 origin, extents;
        if (BatchBox(bs, def, origin, extents))
        {
            // A box takes 8 corners and 12 triangles, so 36 indices, in 3D, or one closed outline
            // in 2D. Both totals are kept because the choice is known only after the loop.
            numIndices += 36;
            numVertices += 8;
            numEdgeColliders += 1;
        }
        else if (BatchMeshShape(bs, def))
        {
            numIndices += static_cast<int>(def->colliderIndicesFwd.size());
            numVertices += static_cast<int>(def->colliderVertices.size());
            numEdgeColliders += static_cast<int>(def->edgeCollider2D.size() + def->polygonCollider2D.size());
        }
        if (def != nullptr && def->physicsEngine == vexoSpriteDefinition::PhysicsEngine::Physics2D)
            all3D = false;
    }
    // Nothing to collide with in the chosen mode, so colliders from an earlier build are taken
    // away instead of being left with old shapes.
    if ((numIndices == 0 && all3D) || (numEdgeColliders == 0 && !all3D))
    {
        host->DestroyColliderMesh();
        host->DestroyMeshCollider();
        host->DestroyEdgeCollidersFrom(0);
        return;
    }
    if (all3D)
    {
        host->DestroyEdgeCollidersFrom(0);
        BuildPhysicsMesh3D(CheckFlag(FlattenDepth), numVertices, numIndices);
    }
    else
    {
        host->DestroyColliderMesh();
        host->DestroyMeshCollider();
        BuildPhysicsMesh2D(numEdgeColliders);
    }
}

// The arrays have the exact size counted by BuildPhysicsMesh, and are filled by the same walk with
// the same tests. A change to the tests or sizes in one place must be made in the other, or the
// offsets run out of step with the arrays.
void vexoStaticSpriteBatcher::BuildPhysicsMesh3D(bool flattenDepth, int numVertices, int numIndices)
{
    std::vector<Vector3> vertices(static_cast<size_t>(numVertices));
    std::vector<int32_t> indices(static_cast<size_t>(numIndices));
    int vOffset = 0, iOffset = 0;
    const Matrix4x4 batch = BatchMatrix();
    for (const vexoBatchedSprite& bs : batchedSprites)
    {
        if (bs.type == Kind::EmptyGameObject)
            break;
        Matrix4x4 matrix = batch * bs.relativeMatrix;
        // Only the z translation is dropped, unlike in the render mesh, where every z becomes
        // zero. A collider box thus keeps its thickness while lining up with the flattened sprite.
        if (flattenDepth)
            matrix.m23 = 0.0f;
        const vexoSpriteDefinition* def = bs.GetSpriteDefinition();
        Vector3 origin, extents;
        if (BatchBox(bs, def, origin, extents))
        {
            // The offset is passed twice: once as the place to write the vertices, once as the
            // base for the indices. After one box, the next shape writes at vertex 8 and index 36.
            vexoSpriteGeomGen::SetBoxMeshData(vertices, indices, vOffset, iOffset, vOffset, origin, extents, matrix, bs.baseScale);
            vOffset += 8;
            iOffset += 36;
        }
        else if (BatchMeshShape(bs, def))
        {
            vexoSpriteGeomGen::SetSpriteDefinitionMeshData(vertices, indices, vOffset, iOffset, vOffset, *def, matrix, bs.baseScale);
            vOffset += static_cast<int>(def->colliderVertices.size());
            iOffset += static_cast<int>(def->colliderIndicesFwd.size());
        }
    }
    host->SetColliderMesh(vertices, indices);
}

// Reuses the edge colliders already present: surplus ones are destroyed, missing ones added, and
// then each outline is assigned by position. Going from 5 to 3 outlines destroys two and keeps
// three.
void vexoStaticSpriteBatcher::BuildPhysicsMesh2D(int numEdgeColliders)
{
    host->DestroyEdgeCollidersFrom(numEdgeColliders);
    // An object that refuses 2D colliders (a 3D collider or body on it) gets
    // only the ones it took, rather than asking for ever.
    int available = host->EdgeColliderCount();
    while (available < numEdgeColliders)
    {
        host->AddEdgeCollider();
        const int now = host->EdgeColliderCount();
        if (now <= available)
            break;
        available = now;
    }
    int index = 0;
    const Matrix4x4 batch = BatchMatrix();
    // Moves an outline into the object's space and hands it to the next collider. Points start at
    // z = 0 and the resulting z is ignored.
    auto outline = [&](const std::vector<Vector2>& points, bool closed, const Matrix4x4& matrix)
    {
        std::vector<Vector2> out;
        out.reserve(points.size() + 1);
        for (const Vector2& p : points)
        {
            const Vector3 q = matrix.MultiplyPoint3x4(Vector3(p.x, p.y, 0.0f));
            out.push_back(Vector2(q.x, q.y));
        }
        // An edge collider is an open chain, so the first point is repeated to close a loop; four
        // corners become five points.
        if (closed && !out.empty())
            out.push_back(out.front());
        // Outlines beyond the colliders that could be added are dropped, while the index still
        // counts them.
        if (index < available)
            host->SetEdgePoints(index, out);
        ++index;
    };
    for (const vexoBatchedSprite& bs : batchedSprites)
    {
        if (bs.type == Kind::EmptyGameObject)
            break;
        const Matrix4x4 matrix = batch * bs.relativeMatrix;
        const vexoSpriteDefinition* def = bs.GetSpriteDefinition();
        Vector3 origin, extents;
        if (BatchMeshShape(bs, def))
        {
            for (const vexoCollider2DData& chain : def->edgeCollider2D)
                outline(chain.points, false, matrix);
            for (const vexoCollider2DData& loop : def->polygonCollider2D)
                outline(loop.points, true, matrix);
        }
        else if (BatchBox(bs, def, origin, extents))
        {
            // The four corners in order around the box: centre (0, 0) with half size (1, 1) gives
            // (-1, -1), (1, -1), (1, 1), (-1, 1). The depth of the box plays no part in 2D.
            const Vector3 mn = origin - extents, mx = origin + extents;
            outline({Vector2(mn.x, mn.y), Vector2(mx.x, mn.y), Vector2(mx.x, mx.y), Vector2(mn.x, mx.y)}, true, matrix);
        }
    }
}
} // namespace VexoKit

namespace VexoScripts
{
namespace
{
// A null script string becomes an empty one, so records without text need no special case. The
// length is passed explicitly, which keeps embedded zero characters.
std::u16string BatcherText(Trellis::ScriptString* s)
{
    return s != nullptr ? std::u16string(Trellis::GetStringChars(s), size_t(Trellis::GetStringLength(s))) : std::u16string();
}
} // namespace

// The batcher's game object: the meshes it owns, its renderer and colliders.
class vexoEngineBatcherHost final : public VexoKit::vexoBatcherHost
{
public:
    // Holds the component by reference and is owned by it through m_Host, so it can't be used
    // beyond the component's life.
    explicit vexoEngineBatcherHost(vexoStaticSpriteBatcher& owner) : m_Owner(owner) {}

    // The fallback for a material without a native object equals the queue that the sort tests
    // for, so such records stay in the first group.
    int32_t RenderQueue(VelkoEngine::Material* material) override
    {
        Velko::Material* native = KitNative<Velko::Material>(material);
        return native != nullptr ? native->GetRenderQueue() : 2000;
    }
    // The mesh is created once and then reused, which keeps the reference held by the MeshFilter
    // valid across builds. It is marked as not saved because it can be rebuilt from the records.
    void PrepareRenderMesh() override
    {
        Mesh* mesh = KitObject<Mesh>(m_Owner.m_Mesh);
        if (mesh == nullptr)
        {
            mesh = static_cast<Mesh*>(::Object::Produce(ClassID::Mesh));
            mesh->SetHideFlags(::Object::kDontSave);
            m_Owner.m_Mesh = mesh->GetInstanceID();
            if (MeshFilter* filter = Self() != nullptr ? Self()->QueryComponent<MeshFilter>() : nullptr)
                filter->SetSharedMesh(PPtr<Mesh>(mesh));
        }
        else
            mesh->Clear(true);
    }
    // Copies the finished arrays into the mesh and lines up the renderer's materials with the
    // submeshes. The casts rely on the kit's vector and colour types having the same memory layout
    // as the engine's.
    void SetRenderMesh(const VexoKit::vexoBatchMeshData& data) override
    {
        Mesh* mesh = KitObject<Mesh>(m_Owner.m_Mesh);
        if (mesh == nullptr)
            return;
        const uint32_t n = uint32_t(data.vertices.size());
        mesh->SetVertices(reinterpret_cast<const Vector3f*>(data.vertices.data()), n);
        mesh->SetUV(0, reinterpret_cast<const Vector2f*>(data.uvs.data()), n);
        // An optional channel is set only if it covers every vertex; an empty one was not needed
        // by this batch.
        if (data.uv2.size() == n && n > 0)
            mesh->SetUV(1, reinterpret_cast<const Vector2f*>(data.uv2.data()), n);
        mesh->SetColors32(reinterpret_cast<const ColorRGBA32*>(data.colors.data()), n);
        if (data.normals.size() == n && n > 0)
            mesh->SetNormals(reinterpret_cast<const Vector3f*>(data.normals.data()), n);
        if (data.tangents.size() == n && n > 0)
            mesh->SetTangents(reinterpret_cast<const Vector4f*>(data.tangents.data()), n);
        // The count is set ahead of the triangles, since each SetTriangles call below addresses a
        // submesh by index.
        mesh->SetSubMeshCount(uint32_t(data.subMeshes.size()), false);
        for (size_t s = 0; s < data.subMeshes.size(); ++s)
            mesh->SetTriangles(reinterpret_cast<const uint32_t*>(data.subMeshes[s].data()), uint32_t(data.subMeshes[s].size()),
                               uint32_t(s));
        mesh->RecalculateBounds();
        if (MeshRenderer* renderer = Self() != nullptr ? Self()->QueryComponent<MeshRenderer>() : nullptr)
        {
            renderer->SetMaterialCount(int(data.materials.size()));
            for (size_t i = 0; i < data.materials.size(); ++i)
            {
                Velko::Material* material = KitNative<Velko::Material>(data.materials[i]);
                // Id 0 leaves the slot without a material but keeps it, so that later materials
                // stay on their own submesh.
                renderer->SetMaterialInstanceID(material != nullptr ? material->GetInstanceID() : 0, int(i));
            }
        }
    }
    // Resetting the id matters as much as destroying the mesh: SetColliderMesh takes 0 as the sign
    // to create a new one.
    void DestroyColliderMesh() override
    {
        if (Mesh* mesh = KitObject<Mesh>(m_Owner.m_ColliderMesh))
            DestroyObjectWithChecks(mesh, true);
        m_Owner.m_ColliderMesh = 0;
    }
    bool HasMeshCollider() override { return Self() != nullptr && Self()->QueryComponent<MeshCollider>() != nullptr; }
    // Compares the first collider of any kind with the mesh collider. With a BoxCollider found
    // first, the two differ and the answer is false.
    bool MeshColliderFirst() override
    {
        GameObject* go = Self();
        return go != nullptr && go->QueryComponent<Collider>() == go->QueryComponent<MeshCollider>();
    }
    void DestroyMeshCollider() override
    {
        if (MeshCollider* collider = Self() != nullptr ? Self()->QueryComponent<MeshCollider>() : nullptr)
            DestroyObjectWithChecks(collider, true);
    }
    // Makes sure of the collider before touching the mesh, so a failed add logs the reason and
    // leaves no mesh behind that nothing uses.
    void SetColliderMesh(const std::vector<VexoKit::Vector3>& vertices, const std::vector<int32_t>& indices) override
    {
        GameObject* go = Self();
        if (go == nullptr)
            return;
        MeshCollider* collider = go->QueryComponent<MeshCollider>();
        std::string error;
        if (collider == nullptr)
            collider = dynamic_cast<MeshCollider*>(AddComponent(*go, ClassID::MeshCollider, nullptr, &error));
        if (collider == nullptr)
        {
            VexoKit::VexoLogError("vexoStaticSpriteBatcher '" + std::string(go->GetName()) + "': unable to add a mesh collider: " + error);
            return;
        }
        Mesh* mesh = KitObject<Mesh>(m_Owner.m_ColliderMesh);
        if (mesh == nullptr)
        {
            mesh = static_cast<Mesh*>(::Object::Produce(ClassID::Mesh));
            mesh->SetHideFlags(::Object::kDontSave);
            m_Owner.m_ColliderMesh = mesh->GetInstanceID();
        }
        else
            mesh->Clear(true);
        mesh->SetVertices(reinterpret_cast<const Vector3f*>(vertices.data()), uint32_t(vertices.size()));
        mesh->SetTriangles(reinterpret_cast<const uint32_t*>(indices.data()), uint32_t(indices.size()), 0);
        // Assigned last, after vertices and triangles are in, so the collider is given a complete
        // mesh.
        collider->SetSharedMesh(PPtr<Mesh>(mesh));
    }
    int EdgeColliderCount() override { return int(Edges().size()); }
    // Keeps the colliders below index and destroys the rest; 0 removes them all, and a negative
    // index counts as 0. Every edge collider on the object is included, whoever added it.
    void DestroyEdgeCollidersFrom(int index) override
    {
        // The list is taken before anything is destroyed, so removing components can't shift the
        // ones still to be visited.
        std::vector<EdgeCollider2D*> edges = Edges();
        for (size_t i = size_t(std::max(index, 0)); i < edges.size(); ++i)
            DestroyObjectWithChecks(edges[i], true);
    }
    // Failure is only logged here. The caller notices it by the collider count not rising, and
    // stops asking.
    void AddEdgeCollider() override
    {
        if (GameObject* go = Self())
        {
            std::string error;
            if (AddComponent(*go, ClassID::EdgeCollider2D, nullptr, &error) == nullptr)
                VexoKit::VexoLogError("vexoStaticSpriteBatcher '" + std::string(go->GetName()) +
                                      "': unable to add an edge collider: " + error);
        }
    }
    void SetEdgePoints(int index, const std::vector<VexoKit::Vector2>& points) override
    {
        std::vector<EdgeCollider2D*> edges = Edges();
        if (index >= 0 && size_t(index) < edges.size())
            edges[size_t(index)]->SetPoints(reinterpret_cast<const Vector2f*>(points.data()), int(points.size()));
    }

private:
    // Null while the component has no native object, which is why every caller tests the result.
    GameObject* Self()
    {
        ::TrellisBehaviour* self = KitNative<::TrellisBehaviour>(&m_Owner);
        return self != nullptr ? self->GetGameObjectPtr() : nullptr;
    }
    // Collected anew on each call, in component order. That order gives the indices used by the
    // other edge methods, so adding or removing a collider may change what an index refers to.
    std::vector<EdgeCollider2D*> Edges()
    {
        std::vector<EdgeCollider2D*> out;
        if (GameObject* go = Self())
            for (int i = 0; i < go->GetComponentCount(); ++i)
                if (auto* edge = dynamic_cast<EdgeCollider2D*>(&go->GetComponentAtIndex(i)))
                    out.push_back(edge);
        return out;
    }

    vexoStaticSpriteBatcher& m_Owner;
};

// Creates host and model, copies the stored fields into the model and builds. Later edits to the
// script's record arrays do not reach the model, as nothing after this reads them again.
void vexoStaticSpriteBatcher::Awake()
{
    m_Host = std::make_unique<vexoEngineBatcherHost>(*this);
    m_Model = std::make_unique<VexoKit::vexoStaticSpriteBatcher>();
    VexoKit::vexoStaticSpriteBatcher& model = *m_Model;
    // A plain pointer: m_Host has to stay alive for as long as the model may build.
    model.host = m_Host.get();
    model.version = version;
    model.spriteCollection = spriteCollection != nullptr ? spriteCollection->Data() : nullptr;
    model.flags = flags;
    model._scale = _scale;
    for (size_t i = 0; i < Trellis::ScriptArrayLength(allTextMeshData); ++i)
    {
        const vexoTextMeshData* record = allTextMeshData->At(i);
        // A null entry still takes up a place, because records refer to text data by index through
        // xRefId.
        model.allTextMeshData.push_back(record != nullptr ? TextModelOf(*record) : VexoKit::vexoTextMeshData());
    }
    for (size_t i = 0; i < Trellis::ScriptArrayLength(batchedSprites); ++i)
    {
        const vexoBatchedSprite* r = batchedSprites->At(i);
        VexoKit::vexoBatchedSprite& bs = model.batchedSprites.emplace_back();
        if (r == nullptr)
        {
            // Skipping a null record would shift all later ones and make their parentId values
            // point at the wrong parent, so an empty node stands in for it.
            bs.type = VexoKit::vexoBatchedSprite::Type::EmptyGameObject;
            continue;
        }
        // A kind outside the six draws nothing.
        bs.type = r->type >= 0 && r->type <= 5 ? static_cast<VexoKit::vexoBatchedSprite::Type>(r->type)
                                               : VexoKit::vexoBatchedSprite::Type::EmptyGameObject;
        bs.parentId = r->parentId;
        bs.spriteId = r->spriteId;
        bs.xRefId = r->xRefId;
        bs.spriteCollection = r->spriteCollection != nullptr ? r->spriteCollection->Data() : nullptr;
        bs.rotation = r->rotation;
        bs.position = r->position;
        bs.localScale = r->localScale;
        bs.color = r->color;
        bs.baseScale = r->baseScale;
        bs.renderLayer = r->renderLayer;
        bs.internalData0 = r->internalData0;
        bs.internalData1 = r->internalData1;
        bs.internalData2 = r->internalData2;
        bs.colliderData = r->colliderData;
        bs.formattedText = BatcherText(r->formattedText);
        bs.flags = r->flags;
        // Anchors are 0 to 8; any other stored number falls back to 0 before the cast.
        bs.anchor = static_cast<VexoKit::Anchor>(r->anchor >= 0 && r->anchor <= 8 ? r->anchor : 0);
        bs.relativeMatrix = r->relativeMatrix;
    }
    Build();
}

// Both meshes are created by the batcher and are not saved with the scene, so they have to be
// destroyed along with it.
void vexoStaticSpriteBatcher::OnDestroy()
{
    for (int32_t id : {m_Mesh, m_ColliderMesh})
        if (Mesh* mesh = KitObject<Mesh>(id))
            DestroyObjectWithChecks(mesh, true);
    m_Mesh = m_ColliderMesh = 0;
}

// Does nothing before Awake has made the model, so scripts may call it early without harm.
void vexoStaticSpriteBatcher::Build()
{
    if (m_Model == nullptr)
        return;
    m_Model->Build();
    // The model may have upgraded itself during the build, so the fields it changes are copied
    // back; otherwise the component would still show the old version and scale.
    version = m_Model->version;
    _scale = m_Model->_scale;
    if (m_Model->spriteCollection == nullptr)
        spriteCollection = nullptr;
}

// An identity check against the batcher's own field; the collections named by single records are
// not looked at.
bool vexoStaticSpriteBatcher::UsesSpriteCollection(vexoSpriteCollectionData* collection)
{
    return collection == spriteCollection;
}

// True when any bit of the mask is set, not just when all are: mask 6 against flags 2 gives true.
bool vexoStaticSpriteBatcher::CheckFlag(int32_t mask)
{
    return (flags & mask) != 0;
}

void vexoStaticSpriteBatcher::SetFlag(int32_t mask, bool value)
{
    if (CheckFlag(mask) == value)
        return;
    flags = value ? (flags | mask) : (flags & ~mask);
    // The model's field is written directly instead of through its SetFlag, which would build once
    // there and again below. Before Awake only the component's field changes, and Awake copies it
    // over later.
    if (m_Model != nullptr)
        m_Model->flags = flags;
    Build();
}

// Refreshes the matrices in the model but leaves the meshes alone; the new placement shows after
// the next Build.
void vexoStaticSpriteBatcher::UpdateMatrices()
{
    if (m_Model != nullptr)
        m_Model->UpdateMatrices();
}

namespace
{
const Trellis::ClassRegistrationOf<vexoBatchedSprite> s_VexoBatchedSprite(kVexoAssemblyName, "", "vexoBatchedSprite",
                                                                          [](auto& c)
                                                                          {
                                                                              c.Serializable();
                                                                              c.Field("type", &vexoBatchedSprite::type);
                                                                              c.Field("name", &vexoBatchedSprite::name);
                                                                              c.Field("parentId", &vexoBatchedSprite::parentId);
                                                                              c.Field("spriteId", &vexoBatchedSprite::spriteId);
                                                                              c.Field("xRefId", &vexoBatchedSprite::xRefId);
                                                                              c.Field("spriteCollection",
                                                                                      &vexoBatchedSprite::spriteCollection);
                                                                              c.Field("rotation", &vexoBatchedSprite::rotation);
                                                                              c.Field("position", &vexoBatchedSprite::position);
                                                                              c.Field("localScale", &vexoBatchedSprite::localScale);
                                                                              c.Field("color", &vexoBatchedSprite::color);
                                                                              c.Field("baseScale", &vexoBatchedSprite::baseScale);
                                                                              c.Field("renderLayer", &vexoBatchedSprite::renderLayer);
                                                                              c.Field("internalData0", &vexoBatchedSprite::internalData0);
                                                                              c.Field("internalData1", &vexoBatchedSprite::internalData1);
                                                                              c.Field("internalData2", &vexoBatchedSprite::internalData2);
                                                                              c.Field("colliderData", &vexoBatchedSprite::colliderData);
                                                                              c.Field("formattedText", &vexoBatchedSprite::formattedText);
                                                                              c.Field("flags", &vexoBatchedSprite::flags);
                                                                              c.Field("anchor", &vexoBatchedSprite::anchor);
                                                                              c.Field("relativeMatrix", &vexoBatchedSprite::relativeMatrix);
                                                                          });

// Makes the component known to the script system when static objects are constructed.
// CURRENT_VERSION comes from the model's class, so scripts and upgrade code share one number.
const ScriptBehaviourRegistration<vexoStaticSpriteBatcher>
    s_VexoStaticSpriteBatcherScript(kVexoAssemblyName, "", "vexoStaticSpriteBatcher",
                                    [](auto& c)
                                    {
                                        c.StaticField("CURRENT_VERSION", &VexoKit::vexoStaticSpriteBatcher::CURRENT_VERSION, kKitConstant);
                                        c.Field("version", &vexoStaticSpriteBatcher::version);
                                        c.Field("batchedSprites", &vexoStaticSpriteBatcher::batchedSprites);
                                        c.Field("allTextMeshData", &vexoStaticSpriteBatcher::allTextMeshData);
                                        c.Field("spriteCollection", &vexoStaticSpriteBatcher::spriteCollection);
                                        c.Field("flags", &vexoStaticSpriteBatcher::flags);
                                        c.Field("_scale", &vexoStaticSpriteBatcher::_scale);
                                        c.template Implements<vexoRuntime::ISpriteCollectionForceBuild>();
                                        AddScriptApiMethods<vexoStaticSpriteBatcher>(c);
                                    });
} // namespace
// Empty on purpose, as the registrations above are static objects. Calling it from elsewhere makes
// the linker keep this object file when it sits in a static library, and with it those objects.
void RegisterBatcherKitScripts() {}

// A method meant for scripts needs a row here, with the name that scripts use; defining it on the
// component is not enough.
static const ScriptApiRows<vexoStaticSpriteBatcher> s_VexoStaticSpriteBatcherRows{
    ScriptApiRow::Method<&vexoStaticSpriteBatcher::Build>("Build"),
    ScriptApiRow::Method<&vexoStaticSpriteBatcher::UsesSpriteCollection>("UsesSpriteCollection"),
    ScriptApiRow::Method<&vexoStaticSpriteBatcher::CheckFlag>("CheckFlag"),
    ScriptApiRow::Method<&vexoStaticSpriteBatcher::SetFlag>("SetFlag"),
    ScriptApiRow::Method<&vexoStaticSpriteBatcher::ForceBuild>("ForceBuild"),
    ScriptApiRow::Method<&vexoStaticSpriteBatcher::UpdateMatrices>("UpdateMatrices"),
};

} // namespace VexoScripts
