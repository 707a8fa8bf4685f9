/*
 * Keeps a sprite's mesh arrays, bounds, material and colliders in step with its collection entry,
 * scale, color and size. A setter stores the new value and then calls a method such as
 * UpdateVertices, UpdateGeometry, UpdateColors or Build, which the plain, sliced, clipped and
 * tiled kinds supply in their own way. Those methods fetch the current entry through Definition,
 * write the shared mesh buffers and step write counters that record which arrays changed. A
 * collection has to be linked before a build can produce anything, which is why Awake links first
 * and builds second. The end of the file exposes the plain sprite to scripts.
 */
#include "kits/sprite/vexoSprite.h"

#include <algorithm>

#include "kits/sprite/components/vexoSpriteComponents.h"
#include "kits/sprite/components/vexoSpriteScriptSupport.h"
#include "kits/sprite/vexoKitLog.h"
#include "kits/sprite/vexoSpriteGeomGen.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/Math/Mathf.h"
#include "scripting-api/ScriptApi.h"

namespace VexoKit
{
void vexoMeshBuffers::Clear()
{
    // Clears the arrays and bounds but not the write counters, material or sorting order, so the
    // counts keep rising across rebuilds.
    meshVertices.clear();
    meshNormals.clear();
    meshTangents.clear();
    meshUvs.clear();
    meshColors.clear();
    meshIndices.clear();
    bounds = Bounds();
}

void vexoMeshBuffers::RecalculateBounds()
{
    if (meshVertices.empty())
    {
        bounds = Bounds();
        return;
    }
    // Starts from a real vertex; starting from zero would pull the origin into the box. Vertices
    // at x 2 and 3 must give 2 to 3, not 0 to 3.
    Vector3 lo = meshVertices[0], hi = meshVertices[0];
    for (const Vector3& v : meshVertices)
    {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds.SetMinMax(lo, hi);
}

// ---- base ----------------------------------------------------------------

void vexoBaseSprite::InitInstance()
{
    // Links on first need and keeps an existing link. Code that swaps the collection therefore has
    // to set collectionInst itself, as SetSprite and ForceBuild do.
    if (collectionInst == nullptr && collection != nullptr)
        collectionInst = collection->inst();
}

int vexoBaseSprite::ClampedId(int id)
{
    int count = collectionInst != nullptr ? static_cast<int>(collectionInst->spriteDefinitions.size()) : 0;
    // std::clamp needs its upper limit not below the lower one, so an empty collection is answered
    // first. With 5 definitions, 9 becomes 4 and -1 becomes 0.
    if (count == 0)
        return 0;
    return std::clamp(id, 0, count - 1);
}

const vexoSpriteDefinition* vexoBaseSprite::Definition()
{
    // The common gate to the sprite's data: null when there is no collection or the ID is outside
    // it, and callers then leave their work undone. The result points into the collection's own
    // list, so fetch it anew after the ID or collection changes and do not keep it.
    InitInstance();
    if (collectionInst == nullptr || _spriteId < 0 || _spriteId >= static_cast<int>(collectionInst->spriteDefinitions.size()))
        return nullptr;
    return &collectionInst->spriteDefinitions[static_cast<size_t>(_spriteId)];
}

vexoSpriteDefinition* vexoBaseSprite::CurrentSprite()
{
    // This is the collection's shared entry, not a copy: a change made through it affects other
    // sprites that use the same entry.
    return const_cast<vexoSpriteDefinition*>(Definition());
}

int vexoBaseSprite::GetNumVertices()
{
    const vexoSpriteDefinition* def = Definition();
    return def != nullptr ? static_cast<int>(def->positions.size()) : 0;
}

int vexoBaseSprite::GetNumIndices()
{
    const vexoSpriteDefinition* def = Definition();
    return def != nullptr ? static_cast<int>(def->indices.size()) : 0;
}

void vexoBaseSprite::CallSpriteChanged()
{
    // Handlers run in list order. A handler must not add or remove handlers here, since that would
    // alter the list being walked.
    for (const Handler& h : m_SpriteChanged)
        h.function(h.user, *this);
}

void vexoBaseSprite::RemoveSpriteChanged(SpriteChangedHandler handler, void* user)
{
    // Searches from the back and removes a single match, so a handler registered twice stays
    // registered once.
    for (auto it = m_SpriteChanged.rbegin(); it != m_SpriteChanged.rend(); ++it)
        if (it->function == handler && it->user == user)
        {
            // base() of a reverse iterator points one element further on, so stepping the iterator
            // once first makes it name the match itself.
            m_SpriteChanged.erase(std::next(it).base());
            return;
        }
}

void vexoBaseSprite::set_spriteId(int value)
{
    // An unchanged ID costs nothing; SetSprite relies on this test and works around it when the
    // collection changes.
    if (value == _spriteId)
        return;
    InitInstance();
    // A collection without definitions keeps the sprite as it is.
    if (collectionInst == nullptr || collectionInst->spriteDefinitions.empty())
        return;
    value = ClampedId(value);
    const auto& defs = collectionInst->spriteDefinitions;
    // The old ID can be -1 after a change of collection, and indexing with it would read outside
    // the list; such a case takes the full update.
    bool oldValid = _spriteId >= 0 && _spriteId < static_cast<int>(defs.size());
    const vexoSpriteDefinition& next = defs[static_cast<size_t>(value)];
    // With the same vertex count and geometry kind the arrays keep their size and only the
    // vertices are rewritten: one four-vertex sprite to another is cheap, four to six vertices is
    // not. This must be judged before _spriteId changes, because it compares the old entry with
    // the new.
    bool cheap = oldValid && GetCurrentVertexCount() == static_cast<int>(next.positions.size()) &&
                 defs[static_cast<size_t>(_spriteId)].complexGeometry == next.complexGeometry;
    // The update methods read the entry through _spriteId, so it is stored before they run.
    _spriteId = value;
    if (cheap)
        UpdateVertices();
    else
        UpdateGeometry();
    UpdateMaterial();
    UpdateCollider();
    // Listeners come last so that they see the finished mesh, material and collider.
    CallSpriteChanged();
}

bool vexoBaseSprite::SetSprite(const std::string& spriteName)
{
    // The -1 fallback separates a missing name from sprite 0. On failure the current sprite stays
    // as it is; having no collection is reported the same way.
    int id = collection != nullptr ? collection->GetSpriteIdByName(spriteName, -1) : -1;
    if (id == -1)
    {
        VexoLogError("SetSprite - Sprite not found in collection: " + spriteName);
        return false;
    }
    set_spriteId(id);
    return true;
}

void vexoBaseSprite::SetSprite(vexoSpriteCollectionData* newCollection, int newSpriteId)
{
    if (newCollection != collection)
    {
        collection = newCollection;
        collectionInst = newCollection != nullptr ? newCollection->inst() : nullptr;
        // The same number means another sprite in another collection. Without this reset, moving
        // from ID 3 to ID 3 would stop at the equality test in set_spriteId and leave the old
        // picture.
        _spriteId = -1;
        set_spriteId(newSpriteId);
        // Needed when set_spriteId returned early, as with a null or empty collection: the entry
        // is then null and the old material is dropped.
        UpdateMaterial();
    }
    else
        set_spriteId(newSpriteId);
}

bool vexoBaseSprite::SetSprite(vexoSpriteCollectionData* newCollection, const std::string& spriteName)
{
    int id = newCollection != nullptr ? newCollection->GetSpriteIdByName(spriteName, -1) : -1;
    if (id == -1)
    {
        VexoLogError("SetSprite - Sprite not found in collection: " + spriteName);
        return false;
    }
    // The name was resolved in the new collection first, so an unknown name leaves both the
    // collection and the sprite unchanged.
    SetSprite(newCollection, id);
    return true;
}

int vexoBaseSprite::GetSpriteIdByName(const std::string& name)
{
    InitInstance();
    // Falls back to 0, not -1, so a result of 0 does not prove that the name exists.
    return collectionInst != nullptr ? collectionInst->GetSpriteIdByName(name, 0) : 0;
}

void vexoBaseSprite::set_color(const Color& value)
{
    if (value.r == _color.r && value.g == _color.g && value.b == _color.b && value.a == _color.a)
        return;
    _color = value;
    // SetColors reads the premultiplied alpha setting straight from collectionInst without going
    // through Definition, so the link has to be made here.
    InitInstance();
    UpdateColors();
}

void vexoBaseSprite::set_scale(const Vector3& value)
{
    if (value == _scale)
        return;
    _scale = value;
    InitInstance();
    // The scale is baked into the vertices and the collider, so both are rewritten.
    UpdateVertices();
    UpdateCollider();
    CallSpriteChanged();
}

void vexoBaseSprite::SetSortingOrder(int value)
{
    if (mesh.sortingOrder == value)
        return;
    renderLayer = value;
    mesh.sortingOrder = value;
}

Bounds vexoBaseSprite::GetBounds()
{
    const vexoSpriteDefinition* def = Definition();
    if (def == nullptr)
        return Bounds();
    // The center takes the signed scale and the size the absolute one, so a mirrored sprite keeps
    // a positive size: center x 1 and width 2 at scale -2 become center -2 and width 4.
    Vector3 absScale(std::fabs(_scale.x), std::fabs(_scale.y), std::fabs(_scale.z));
    return Bounds(Vector3::Scale(def->BoundsCenter(), _scale), Vector3::Scale(def->BoundsSize(), absScale));
}

Bounds vexoBaseSprite::GetUntrimmedBounds()
{
    const vexoSpriteDefinition* def = Definition();
    if (def == nullptr)
        return Bounds();
    Vector3 absScale(std::fabs(_scale.x), std::fabs(_scale.y), std::fabs(_scale.z));
    return Bounds(Vector3::Scale(def->UntrimmedCenter(), _scale), Vector3::Scale(def->UntrimmedSize(), absScale));
}

Bounds vexoBaseSprite::AdjustedMeshBounds(Bounds bounds, int layer)
{
    Vector3 c = bounds.center();
    // Replaces the center's z by the layer's offset and leaves the size alone: layer 3 gives
    // -0.03.
    c.z = static_cast<float>(-layer * 0.01);
    bounds.set_center(c);
    return bounds;
}

void vexoBaseSprite::SetColors(std::span<Color32> colors, int count)
{
    bool premul = collectionInst != nullptr && collectionInst->premultipliedAlpha;
    // Limiting the count to the span keeps a too large count from writing past the array.
    vexoSpriteGeomGen::SetSpriteColors(colors, 0, std::min(count, static_cast<int>(colors.size())), _color, premul);
}

void vexoBaseSprite::FinishMeshWrite(int writes)
{
    // Bounds come from the vertices, so those must be written before this is called. The layer
    // offset goes on afterwards, because recalculating would wipe it out.
    mesh.RecalculateBounds();
    mesh.bounds = AdjustedMeshBounds(mesh.bounds, renderLayer);
    // writes is a set of flags; a flag steps its counter by one however many elements changed.
    mesh.vertexWrites += (writes & kVertexWrite) != 0 ? 1 : 0;
    mesh.colorWrites += (writes & kColorWrite) != 0 ? 1 : 0;
    mesh.triangleWrites += (writes & kTriangleWrite) != 0 ? 1 : 0;
    UpdateCollider();
    if ((writes & kMaterialUpdate) != 0)
        UpdateMaterial();
}

void vexoBaseSprite::RewriteColorsOrBuild()
{
    // No colors means the mesh was not built yet. The build writes the colors itself, so nothing
    // is left to do after it.
    if (mesh.meshColors.empty())
    {
        Build();
        return;
    }
    SetColors(mesh.meshColors, static_cast<int>(mesh.meshColors.size()));
    ++mesh.colorWrites;
}

void vexoBaseSprite::UpdateMaterial()
{
    const vexoSpriteDefinition* def = Definition();
    VelkoEngine::Material* m = def != nullptr ? def->materialInst : nullptr;
    // Assigns on a real change only, so materialWrites counts changes and not calls. Without an
    // entry the material becomes null.
    if (mesh.material != m)
    {
        mesh.material = m;
        ++mesh.materialWrites;
    }
}

void vexoBaseSprite::ForceBuild()
{
    if (collection == nullptr)
        return;
    // Replaces the link even if one exists, unlike InitInstance, so a rebuilt collection is picked
    // up.
    collectionInst = collection->inst();
    // An ID that no longer fits the collection is moved to the first sprite before building.
    if (_spriteId < 0 || _spriteId >= static_cast<int>(collectionInst->spriteDefinitions.size()))
        set_spriteId(0);
    Build();
    CallSpriteChanged();
}

void vexoBaseSprite::Awake()
{
    // Links only; the derived kinds call this first and then build, since building needs the link.
    if (collection != nullptr)
        collectionInst = collection->inst();
    mesh.sortingOrder = renderLayer;
}

void vexoBaseSprite::UpdateCollider()
{
    // A sprite without a collider holder skips the collider work here, as it does in the methods
    // below.
    if (colliders != nullptr)
        if (const vexoSpriteDefinition* def = Definition())
            vexoSpriteColliders::Update(*colliders, *def, _scale);
}

void vexoBaseSprite::CreateCollider()
{
    if (colliders != nullptr)
        if (const vexoSpriteDefinition* def = Definition())
            vexoSpriteColliders::Create(*colliders, *def, _scale, NeedBoxCollider(), meshColliderPositions);
}

void vexoBaseSprite::CreateSimpleBoxCollider()
{
    if (colliders != nullptr)
        if (const vexoSpriteDefinition* def = Definition())
            vexoSpriteColliders::CreateSimpleBox(*colliders, *def);
}

void vexoBaseSprite::ColliderDepth(float& offsetZ, float& extentZ)
{
    // The defaults describe a box one unit deep around z 0. If a 3D box is present its own depth
    // is kept, so resizing the sprite does not flatten it: a depth of 2 gives an extent of 1.
    offsetZ = 0.0f;
    extentZ = 0.5f;
    if (colliders != nullptr && colliders->Box3DPresent())
    {
        offsetZ = colliders->Box3DCenter().z;
        extentZ = colliders->Box3DSize().z * 0.5f;
    }
}

void vexoBaseSprite::UpdateRectCollider(bool createBoxCollider, const Vector3& boundsCenter, const Vector3& boundsExtents)
{
    if (createBoxCollider && colliders != nullptr)
        if (const vexoSpriteDefinition* def = Definition())
            vexoSpriteColliders::UpdateRectBox(*colliders, *def, boundsCenter, boundsExtents);
}

bool vexoBaseSprite::ReshapeBounds(const Vector3&, const Vector3&, Vector3&)
{
    // The base kind cannot be reshaped and says so; kinds that can override this.
    return false;
}

bool vexoBaseSprite::ReshapeByScale(const Vector3& dMin, const Vector3& dMax, Vector3& moveTo)
{
    const vexoSpriteDefinition* def = Definition();
    if (def == nullptr)
        return false;
    const Vector3 c = def->UntrimmedCenter(), z = def->UntrimmedSize();
    // The new scale is a quotient by this size, so a flat entry cannot be reshaped.
    if (z.x == 0.0f || z.y == 0.0f)
        return false;
    // m is the present lower corner of the untrimmed box relative to the object, and size is the
    // box after its two corners moved by dMin and dMax.
    const Vector3 m = Vector3::Scale(c - z * 0.5f, _scale);
    const Vector3 size = Vector3::Scale(z, _scale) + dMax - dMin;
    const float kx = size.x / z.x, ky = size.y / z.y;
    // q is where the lower corner would land under the new scale with the object left in place. A
    // scale near zero would divide by zero, so that axis uses 0.
    const Vector3 q(VelkoEngine::Mathf::Approximately(_scale.x, 0.0f) ? 0.0f : m.x * kx / _scale.x,
                    VelkoEngine::Mathf::Approximately(_scale.y, 0.0f) ? 0.0f : m.y * ky / _scale.y, 0.0f);
    // The shift that puts the lower corner where it was asked to be. A centered box 2 wide at
    // scale 1 with its right edge moved by 2 gets scale 2; its corner goes from -1 to -2, so
    // moveTo is 1 and the box spans -1 to 3.
    moveTo = m + dMin - q;
    moveTo.z = 0.0f;
    // Comes last because the lines above still need the old scale.
    set_scale(Vector3(kx, ky, _scale.z));
    return true;
}

void vexoBaseSprite::MakePixelPerfect(PixelPerfectCamera camera, float size)
{
    float s = 1.0f;
    if (camera == PixelPerfectCamera::Kit && collection != nullptr)
    {
        if (collection->version <= 1)
            VexoLogError("Need to rebuild sprite collection.");
        // The kit camera's size is also multiplied by the collection's half target height; the
        // main camera case below leaves that factor out. An old collection version is reported but
        // still scaled.
        s = size * collection->invOrthoSize * collection->halfTargetHeight;
    }
    else if (camera == PixelPerfectCamera::Main && collection != nullptr)
        s = size * collection->invOrthoSize;
    else
        VexoLogError("Main camera not found.");
    // Keeps mirrored axes mirrored and treats zero as positive: with s = 0.5, a scale of (-3, 2,
    // 1) becomes (-0.5, 0.5, 0.5).
    auto sign = [](float v) { return v >= 0.0f ? 1.0f : -1.0f; };
    set_scale(Vector3(s * sign(_scale.x), s * sign(_scale.y), s * sign(_scale.z)));
}

// ---- plain ---------------------------------------------------------------

bool vexoBaseSprite::BuildFromCollection()
{
    if (collection == nullptr)
        return false;
    // Sets the ID directly instead of through set_spriteId, as the build that follows writes
    // everything and listeners are not called.
    if (_spriteId < 0 || _spriteId >= collection->Count())
        _spriteId = 0;
    Build();
    return true;
}

void vexoBaseSprite::TakeObjectBoxes()
{
    if (colliders != nullptr)
        colliders->TakeObjectBoxes();
}

void vexoSprite::Awake()
{
    vexoBaseSprite::Awake();
    BuildFromCollection();
}

// The sliced kind sizes the object's own boxes from its first build on; the
// tiled kind looks them up only after it (so that build sizes only boxes
// the sprite already held).
void vexoSlicedSprite::Awake()
{
    vexoBaseSprite::Awake();
    TakeObjectBoxes();
    BuildFromCollection();
}

void vexoClippedSprite::Awake()
{
    // The base links the collection before the first build, which would otherwise depend on the
    // lazy link in Definition.
    vexoBaseSprite::Awake();
    BuildFromCollection();
}

void vexoTiledSprite::Awake()
{
    vexoBaseSprite::Awake();
    // The result tells whether there was a collection to build from; without one the boxes are not
    // looked up.
    if (BuildFromCollection())
        TakeObjectBoxes();
}

void vexoBaseSprite::SetPositions(std::span<Vector3> positions, std::span<Vector3> normals, std::span<Vector4> tangents)
{
    const vexoSpriteDefinition* def = Definition();
    if (def == nullptr)
        return;
    const size_t n = def->positions.size();
    // The copies stop at the shorter of source and target, so the caller must size the arrays
    // first; extra elements keep their old values. The scale applies to positions, while normals
    // and tangents are copied as stored.
    for (size_t i = 0; i < std::min(n, positions.size()); ++i)
        positions[i] = Vector3::Scale(def->positions[i], _scale);
    std::copy_n(def->normals.begin(), std::min({n, def->normals.size(), normals.size()}), normals.begin());
    std::copy_n(def->tangents.begin(), std::min({n, def->tangents.size(), tangents.size()}), tangents.begin());
}

void vexoSprite::SetPositions()
{
    vexoBaseSprite::SetPositions(mesh.meshVertices, mesh.meshNormals, mesh.meshTangents);
}

void vexoSprite::Build()
{
    const vexoSpriteDefinition* def = Definition();
    if (def == nullptr)
        return;
    mesh.Clear();
    mesh.meshVertices.resize(def->positions.size());
    mesh.meshColors.resize(def->positions.size());
    // Sized by their own lists, so an entry without normals or tangents leaves these arrays empty.
    mesh.meshNormals.resize(def->normals.size());
    mesh.meshTangents.resize(def->tangents.size());
    SetPositions();
    SetColors(mesh.meshColors, static_cast<int>(mesh.meshColors.size()));
    mesh.meshUvs = def->uvs;
    mesh.meshIndices = def->indices;
    // Bounds come from the entry and not from the vertices, unlike in FinishMeshWrite, which the
    // sliced, clipped and tiled builds use.
    mesh.bounds = AdjustedMeshBounds(GetBounds(), renderLayer);
    ++mesh.vertexWrites;
    ++mesh.colorWrites;
    ++mesh.triangleWrites;
    UpdateMaterial();
    // The first build creates the collider; later changes go through UpdateCollider.
    CreateCollider();
}

void vexoSprite::UpdateGeometry()
{
    const vexoSpriteDefinition* def = Definition();
    if (def == nullptr)
        return;
    // Like Build, but the arrays are not cleared first, and material and collider are left to
    // set_spriteId, which updates both right afterwards.
    if (mesh.meshVertices.size() != def->positions.size())
    {
        mesh.meshVertices.resize(def->positions.size());
        mesh.meshColors.resize(def->positions.size());
    }
    mesh.meshNormals.resize(def->normals.size());
    mesh.meshTangents.resize(def->tangents.size());
    SetPositions();
    SetColors(mesh.meshColors, static_cast<int>(mesh.meshColors.size()));
    mesh.meshUvs = def->uvs;
    mesh.bounds = AdjustedMeshBounds(GetBounds(), renderLayer);
    mesh.meshIndices = def->indices;
    ++mesh.vertexWrites;
    ++mesh.colorWrites;
    ++mesh.triangleWrites;
}

void vexoSprite::UpdateVertices()
{
    const vexoSpriteDefinition* def = Definition();
    // A mesh that was not built yet stays empty here, whereas the sliced and clipped kinds build
    // at this point.
    if (def == nullptr || mesh.meshVertices.empty())
        return;
    // Two entries with equal vertex counts may still differ in having normals or tangents, so the
    // sizes are matched before SetPositions fills them.
    if (def->normals.size() != mesh.meshNormals.size())
        mesh.meshNormals.resize(def->normals.size());
    if (def->tangents.size() != mesh.meshTangents.size())
        mesh.meshTangents.resize(def->tangents.size());
    SetPositions();
    // Texture coordinates are rewritten too, since this is also the cheap path to another sprite.
    // Triangles are left as they are.
    std::copy_n(def->uvs.begin(), std::min(def->uvs.size(), mesh.meshUvs.size()), mesh.meshUvs.begin());
    mesh.bounds = AdjustedMeshBounds(GetBounds(), renderLayer);
    ++mesh.vertexWrites;
}

void vexoSprite::UpdateColors()
{
    if (mesh.meshColors.empty())
        return;
    SetColors(mesh.meshColors, static_cast<int>(mesh.meshColors.size()));
    ++mesh.colorWrites;
}

// ---- sliced --------------------------------------------------------------

void vexoSlicedSprite::SetBorderOnly(bool value)
{
    if (value == _borderOnly)
        return;
    _borderOnly = value;
    // Only the triangle list depends on this setting. Before the first build there is nothing to
    // redo, as Build calls SetIndices.
    if (!mesh.meshVertices.empty())
        SetIndices();
}

void vexoSlicedSprite::SetBorder(float left, float bottom, float right, float top)
{
    if (left == borderLeft && bottom == borderBottom && right == borderRight && top == borderTop)
        return;
    borderLeft = left;
    borderBottom = bottom;
    borderRight = right;
    borderTop = top;
    // Moving a border shifts positions and texture coordinates but leaves the triangles alone.
    UpdateVertices();
}

void vexoSlicedSprite::SetIndices()
{
    const vexoSpriteDefinition* def = Definition();
    // Nine quads of six indices make 54; without the middle quad eight remain, 48. The zeros are
    // triangles without area, which is what stays if there is no entry.
    mesh.meshIndices.assign(_borderOnly ? 48 : 54, 0);
    if (def != nullptr)
        vexoSpriteGeomGen::SetSlicedSpriteIndices(mesh.meshIndices, 0, 0, *def, _borderOnly);
    ++mesh.triangleWrites;
}

void vexoSlicedSprite::SetGeometry()
{
    const vexoSpriteDefinition* def = Definition();
    if (def == nullptr)
        return;
    float offsetZ = 0, extentZ = 0;
    // Read before the geometry is written, so that the depth of an existing box carries over into
    // the new bounds.
    ColliderDepth(offsetZ, extentZ);
    vexoSpriteGeomGen::SetSlicedSpriteGeom(mesh.meshVertices, mesh.meshUvs, 0, boundsCenter, boundsExtents, *def, _scale, _dimensions,
                                           Vector2(borderLeft, borderBottom), Vector2(borderRight, borderTop), _anchor, offsetZ, extentZ);
    // In the four by four grid of vertices, 0 and 15 are opposite corners. Normals are worked out
    // from the positions, so they follow the geometry call.
    if (!mesh.meshNormals.empty() || !mesh.meshTangents.empty())
        vexoSpriteGeomGen::SetSpriteVertexNormals(mesh.meshVertices, mesh.meshVertices[0], mesh.meshVertices[15], def->normals, def->tangents,
                                                  mesh.meshNormals, mesh.meshTangents);
    // Slicing works on plain four-vertex entries. For others the vertices collapse to one point,
    // so nothing is drawn while the arrays keep their size.
    if (def->positions.size() != 4 || def->complexGeometry)
        std::fill(mesh.meshVertices.begin(), mesh.meshVertices.end(), Vector3());
}

void vexoSlicedSprite::PermanentUpgradeLegacyMode()
{
    const vexoSpriteDefinition* def = Definition();
    if (def == nullptr)
        return;
    // The anchor is read off the entry's center relative to the object. For a 2 by 2 box centered
    // at (1, 1) the object sits at the lower-left corner, which matches (w / 2, h / 2), LowerLeft.
    Vector3 c = def->UntrimmedCenter(), z = def->UntrimmedSize();
    float x = c.x, y = c.y, w = z.x, h = z.y;
    struct Match
    {
        float ax, ay;
        Anchor anchor;
    };
    const Match matches[] = {
        {0, -h / 2, Anchor::UpperCenter},     {0, 0, Anchor::MiddleCenter},     {0, h / 2, Anchor::LowerCenter},
        {-w / 2, -h / 2, Anchor::UpperRight}, {-w / 2, 0, Anchor::MiddleRight}, {-w / 2, h / 2, Anchor::LowerRight},
        {w / 2, -h / 2, Anchor::UpperLeft},   {w / 2, 0, Anchor::MiddleLeft},   {w / 2, h / 2, Anchor::LowerLeft},
    };
    bool found = false;
    for (const Match& m : matches)
        if (NearEnough(x, m.ax, w) && NearEnough(y, m.ay, h))
        {
            _anchor = m.anchor;
            found = true;
            break;
        }
    if (!found)
    {
        VexoLogError("vexoSlicedSprite (" + objectName +
                     ") error - Unable to determine anchor upgrading from legacy mode. Please fix this manually.");
        // An unmatched center is reported and replaced by the middle anchor, so the upgrade still
        // completes.
        _anchor = Anchor::MiddleCenter;
    }
    // Moves the scale into a size in pixels, so it has to be read before it is reset to 1. A width
    // of 2 with texels of 0.0625 at scale 1.5 gives 32 * 1.5 = 48 pixels, which at scale 1 is
    // again 3 wide.
    _dimensions = Vector2(w / def->texelSize.x * _scale.x, h / def->texelSize.y * _scale.y);
    _scale = Vector3(1, 1, 1);
    // Ends the mode, so the conversion runs once. With no entry the method returned above, and a
    // later build tries again.
    legacyMode = false;
}

void vexoSlicedSprite::Build()
{
    // Must precede the geometry, which uses the anchor, size and scale that the upgrade rewrites.
    if (legacyMode)
        PermanentUpgradeLegacyMode();
    const vexoSpriteDefinition* def = Definition();
    if (def == nullptr)
        return;
    mesh.Clear();
    mesh.meshUvs.resize(16);
    mesh.meshVertices.resize(16);
    mesh.meshColors.resize(16);
    mesh.meshNormals.resize(def->normals.empty() ? 0 : 16);
    mesh.meshTangents.resize(def->tangents.empty() ? 0 : 16);
    SetIndices();
    SetGeometry();
    SetColors(mesh.meshColors, ColorCount());
    // The triangle flag is left out because SetIndices has already counted that write.
    FinishMeshWrite(kVertexWrite | kColorWrite | kMaterialUpdate);
}

void vexoSlicedSprite::UpdateVertices()
{
    if (mesh.meshVertices.empty())
    {
        Build();
        return;
    }
    SetGeometry();
    // Also refreshes the bounds and collider, which depend on the new vertices.
    FinishMeshWrite(kVertexWrite);
}

// ---- clipped -------------------------------------------------------------

void vexoClippedSprite::set_clipBottomLeft(const Vector2& value)
{
    ChangeThenRebuild(_clipBottomLeft, value, &vexoClippedSprite::Build);
}

void vexoClippedSprite::set_clipTopRight(const Vector2& value)
{
    ChangeThenRebuild(_clipTopRight, value, &vexoClippedSprite::Build);
}

Rect vexoClippedSprite::ClipRect()
{
    // Derived from the two corners at each call: (0.25, 0) and (1, 0.5) give x 0.25, y 0, width
    // 0.75, height 0.5. SetClipRect does the reverse.
    _clipRect = Rect(_clipBottomLeft.x, _clipBottomLeft.y, _clipTopRight.x - _clipBottomLeft.x, _clipTopRight.y - _clipBottomLeft.y);
    return _clipRect;
}

void vexoClippedSprite::SetClipRect(const Rect& r)
{
    set_clipBottomLeft(Vector2(r.x(), r.y()));
    set_clipTopRight(Vector2(r.x() + r.width(), r.y() + r.height()));
}

void vexoClippedSprite::SetGeometry()
{
    const vexoSpriteDefinition* def = Definition();
    if (def == nullptr)
        return;
    float offsetZ = 0, extentZ = 0;
    ColliderDepth(offsetZ, extentZ);
    vexoSpriteGeomGen::SetClippedSpriteGeom(mesh.meshVertices, mesh.meshUvs, 0, boundsCenter, boundsExtents, *def, _scale, _clipBottomLeft,
                                            _clipTopRight, offsetZ, extentZ);
    // With four vertices, 0 and 3 are the opposite corners that span the normals.
    if (!mesh.meshNormals.empty() || !mesh.meshTangents.empty())
        vexoSpriteGeomGen::SetSpriteVertexNormals(mesh.meshVertices, mesh.meshVertices[0], mesh.meshVertices[3], def->normals, def->tangents,
                                                  mesh.meshNormals, mesh.meshTangents);
    // As with the sliced kind, entries that are not plain quads collapse to a point and show
    // nothing.
    if (def->positions.size() != 4 || def->complexGeometry)
        std::fill(mesh.meshVertices.begin(), mesh.meshVertices.end(), Vector3());
}

void vexoClippedSprite::Build()
{
    const vexoSpriteDefinition* def = Definition();
    if (def == nullptr)
        return;
    mesh.Clear();
    // One quad whatever the clipping: four vertices and six indices, sized before the geometry is
    // written into them.
    mesh.meshVertices.resize(4);
    mesh.meshUvs.resize(4);
    mesh.meshColors.resize(4);
    mesh.meshNormals.resize(def->normals.empty() ? 0 : 4);
    mesh.meshTangents.resize(def->tangents.empty() ? 0 : 4);
    SetGeometry();
    SetColors(mesh.meshColors, ColorCount());
    mesh.meshIndices.assign(6, 0);
    vexoSpriteGeomGen::SetClippedSpriteIndices(mesh.meshIndices, 0, 0, *def);
    FinishMeshWrite(kAllMeshWrites);
}

void vexoClippedSprite::UpdateVertices()
{
    if (mesh.meshVertices.empty())
    {
        Build();
        return;
    }
    SetGeometry();
    // Updates the bounds but not the collider; set_scale and set_spriteId call UpdateCollider
    // themselves after this.
    mesh.RecalculateBounds();
    mesh.bounds = AdjustedMeshBounds(mesh.bounds, renderLayer);
    ++mesh.vertexWrites;
}

void vexoClippedSprite::UpdateColors()
{
    if (mesh.meshColors.empty())
    {
        Build();
        return;
    }
    SetColors(mesh.meshColors, ColorCount());
    ++mesh.colorWrites;
}

// ---- tiled ---------------------------------------------------------------

void vexoRectSprite::set_dimensions(const Vector2& value)
{
    ChangeThenRebuild(_dimensions, value, &vexoRectSprite::UpdateVertices);
}

void vexoRectSprite::SetCreateBoxCollider(bool value)
{
    if (value == _createBoxCollider)
        return;
    _createBoxCollider = value;
    UpdateCollider();
}

void vexoClippedSprite::SetCreateBoxCollider(bool value)
{
    if (value == _createBoxCollider)
        return;
    _createBoxCollider = value;
    UpdateCollider();
}

bool vexoRectSprite::ReshapeBounds(const Vector3& dMin, const Vector3& dMax, Vector3& moveTo)
{
    const vexoSpriteDefinition* def = Definition();
    if (def == nullptr)
        return false;
    // Units per pixel at the present scale. Reshaping this kind changes its size in pixels and
    // leaves the scale alone, so a zero here would leave nothing to divide by.
    const float ux = def->texelSize.x * _scale.x, uy = def->texelSize.y * _scale.y;
    if (ux == 0.0f || uy == 0.0f)
        return false;
    const Vector3 size(_dimensions.x * ux, _dimensions.y * uy, 0.0f);
    // Anchor columns and rows 0, 1 and 2 become 0, 0.5 and 1 of the size; a negative result counts
    // as 0.
    const float fx = 0.5f * static_cast<float>(std::max(AnchorColumn(_anchor), 0));
    const float fy = 0.5f * static_cast<float>(std::max(AnchorRow(_anchor), 0));
    const Vector3 m(-fx * size.x, -fy * size.y, 0.0f);
    const Vector3 grown = size + dMax - dMin;
    const Vector2 d(grown.x / ux, grown.y / uy);
    const Vector3 q(VelkoEngine::Mathf::Approximately(_dimensions.x, 0.0f) ? 0.0f : m.x * d.x / _dimensions.x,
                    VelkoEngine::Mathf::Approximately(_dimensions.y, 0.0f) ? 0.0f : m.y * d.y / _dimensions.y, 0.0f);
    // The same correction as in ReshapeByScale. A middle-anchored sprite of 32 pixels at 0.0625 is
    // 2 wide; moving its right edge by 2 makes it 64 pixels, its corner goes from -1 to -2, and
    // moveTo is 1.
    moveTo = m + dMin - q;
    moveTo.z = 0.0f;
    // Stored last, since q is computed from the old dimensions.
    set_dimensions(d);
    return true;
}

void vexoRectSprite::set_anchor(Anchor value)
{
    ChangeThenRebuild(_anchor, value, &vexoRectSprite::UpdateVertices);
}

int vexoTiledSprite::ColorCount()
{
    // The vertex count depends on how many tiles the dimensions need, so it is computed afresh;
    // without an entry it is 0.
    const vexoSpriteDefinition* def = Definition();
    int nv = 0, ni = 0;
    if (def != nullptr)
        vexoSpriteGeomGen::GetTiledSpriteGeomDesc(nv, ni, *def, _dimensions);
    return nv;
}

void vexoTiledSprite::Build()
{
    const vexoSpriteDefinition* def = Definition();
    if (def == nullptr)
        return;
    int nv = 0, ni = 0;
    vexoSpriteGeomGen::GetTiledSpriteGeomDesc(nv, ni, *def, _dimensions);
    // The arrays are kept while the tile count fits them.
    if (static_cast<int>(mesh.meshUvs.size()) != nv)
    {
        mesh.meshUvs.assign(static_cast<size_t>(nv), Vector2());
        mesh.meshVertices.assign(static_cast<size_t>(nv), Vector3());
        mesh.meshColors.assign(static_cast<size_t>(nv), Color32());
    }
    if (static_cast<int>(mesh.meshIndices.size()) != ni)
        mesh.meshIndices.assign(static_cast<size_t>(ni), 0);
    // Resized even when the other arrays are kept, as a new entry with the same tile count may
    // gain or lose normals or tangents.
    mesh.meshNormals.resize(def->normals.empty() ? 0 : static_cast<size_t>(nv));
    mesh.meshTangents.resize(def->tangents.empty() ? 0 : static_cast<size_t>(nv));
    float offsetZ = 0, extentZ = 0;
    ColliderDepth(offsetZ, extentZ);
    vexoSpriteGeomGen::SetTiledSpriteGeom(mesh.meshVertices, mesh.meshUvs, 0, boundsCenter, boundsExtents, *def, _scale, _dimensions, _anchor,
                                          offsetZ, extentZ);
    vexoSpriteGeomGen::SetTiledSpriteIndices(mesh.meshIndices, 0, 0, *def, _dimensions);
    if (!def->positions.empty() && (!mesh.meshNormals.empty() || !mesh.meshTangents.empty()))
    {
        Vector2 t = def->texelSize;
        // Falls back to the first position when the entry has fewer than four, which keeps the
        // index inside the list.
        Vector3 p0 = def->positions[0], p3 = def->positions[def->positions.size() > 3 ? 3 : 0];
        Vector3 lo(p0.x * _dimensions.x * t.x * _scale.x, p0.y * _dimensions.y * t.y * _scale.y, 0);
        Vector3 hi(p3.x * _dimensions.x * t.x * _scale.x, p3.y * _dimensions.y * t.y * _scale.y, 0);
        vexoSpriteGeomGen::SetSpriteVertexNormals(mesh.meshVertices, lo, hi, def->normals, def->tangents, mesh.meshNormals, mesh.meshTangents);
    }
    SetColors(mesh.meshColors, nv);
    FinishMeshWrite(kAllMeshWrites);
}

} // namespace VexoKit

namespace VexoScripts
{
void vexoSprite::Awake()
{
    WakeBody();
}

vexoSprite* vexoSprite::AddComponent(VelkoEngine::GameObject* gameObject, vexoSpriteCollectionData* collection, int32_t spriteId)
{
    ::GameObject* native = NativeGameObject(gameObject);
    // Without a native object there is nothing to attach to, and the caller gets null.
    return native != nullptr ? AddSpriteComponent<vexoSprite>(*native, collection, spriteId) : nullptr;
}

vexoSprite* vexoSprite::AddComponent(VelkoEngine::GameObject* gameObject, vexoSpriteCollectionData* collection, Trellis::ScriptString* name)
{
    ::GameObject* native = NativeGameObject(gameObject);
    return native != nullptr ? AddSpriteComponent<vexoSprite>(*native, collection, Utf8(name)) : nullptr;
}

VelkoEngine::GameObject* vexoSprite::CreateFromTexture(VelkoEngine::Texture* texture, vexoSpriteCollectionSize* size,
                                                       const VelkoEngine::Rect& region, const VelkoEngine::Vector2& anchor)
{
    return vexoBaseSprite::CreateFromTexture<vexoSprite>(texture, size, region, anchor);
}

namespace
{
const KitScript<vexoSprite, vexoBaseSprite> s_VexoSpriteScript(kVexoAssemblyName, "", "vexoSprite",
                                                               [](auto& c)
                                                               {
                                                                   c.Field("mesh", &vexoSprite::mesh, kRuntimeField);
                                                                   c.Field("meshVertices", &vexoSprite::meshVertices, kRuntimeField);
                                                                   c.Field("meshNormals", &vexoSprite::meshNormals, kRuntimeField);
                                                                   c.Field("meshTangents", &vexoSprite::meshTangents, kRuntimeField);
                                                                   c.Field("meshColors", &vexoSprite::meshColors, kRuntimeField);
                                                               });

const VelkoEngine::ClassAttributes<vexoSprite> s_VexoSpriteScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/Sprite/vexoSprite"), VelkoEngine::RunsInEditMode(),
    VelkoEngine::RequiresComponents<VelkoEngine::MeshFilter, VelkoEngine::MeshRenderer>()};
} // namespace

// The body is empty because the static objects around it do the registering; calling it makes the
// linker keep this unit.
void RegisterSpriteKitScript() {}

// AddComponent has two overloads under one script name, so the casts pick the one meant in each
// row.
static const ScriptApiRows<vexoSprite> s_VexoSpriteRows{
    ScriptApiRow::MethodOnly<static_cast<vexoSprite* (*)(VelkoEngine::GameObject*, vexoSpriteCollectionData*, int32_t)>(
        &vexoSprite::AddComponent)>("AddComponent"),
    ScriptApiRow::MethodOnly<static_cast<vexoSprite* (*)(VelkoEngine::GameObject*, vexoSpriteCollectionData*, Trellis::ScriptString*)>(
        &vexoSprite::AddComponent)>("AddComponent"),
    ScriptApiRow::MethodOnly<&vexoSprite::CreateFromTexture>("CreateFromTexture"),
};

} // namespace VexoScripts
