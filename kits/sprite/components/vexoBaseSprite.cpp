/*
 * Keeps a script-visible sprite component in step with the model object, m_Body, that does the
 * actual sprite work. WakeBody copies the stored fields into the body and wakes it; from then on
 * reads are mostly answered by the body, and most changes are handed to it as a step through
 * ChangeBody. PullFields carries the results back to the script fields, and PushMesh carries the
 * body's buffers to the engine mesh, renderer and script arrays, using write counters to skip what
 * has not changed. Colliders are held by instance ID in m_Colliders and turned into script objects
 * for the fields. The registrations at the end give scripts the class, its fields and its methods
 * by name.
 */
#include "kits/sprite/components/vexoSpriteComponents.h"

#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/HierarchyQueries.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "kits/sprite/components/vexoSpriteScriptSupport.h"
#include "kits/sprite/vexoEngineBinding.h"
#include "kits/sprite/vexoPixelPerfectHelper.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Physics2D/Physics2D.h"
#include "scripting-api/ScriptApi.h"

namespace VexoScripts
{
// ---- sprites -----------------------------------------------------------------

vexoBaseSprite::vexoBaseSprite()
{
    // Both lists start empty rather than null, so a component that was never loaded from a scene
    // still has lists to show.
    polygonCollider2D = ScriptListOfValues<VelkoEngine::PolygonCollider2D*>({});
    edgeCollider2D = ScriptListOfValues<VelkoEngine::EdgeCollider2D*>({});
}

// Gives the model's record, which is for native callers; scripts get theirs from
// CurrentSpriteRecord.
VexoKit::vexoSpriteDefinition* vexoBaseSprite::CurrentSprite()
{
    return m_Body->CurrentSprite();
}

VexoKit::vexoSpriteDefinition* vexoBaseSprite::GetCurrentSpriteDef()
{
    return m_Body->GetCurrentSpriteDef();
}

// Must run before the other methods are of use: until then the body knows neither the stored
// sprite nor its colliders. The order is fields, colliders, change handler, the body's own
// wake-up, and then the results back out to the fields and the mesh.
void vexoBaseSprite::WakeBody()
{
    VexoKit::vexoBaseSprite& body = *m_Body;
    // A component without a collection hands the body null instead of reading through the missing
    // pointer.
    body.collection = collection != nullptr ? collection->Data() : nullptr;
    // Cleared so that the instance is resolved afresh from the collection just set, not kept from
    // an earlier wake-up.
    body.collectionInst = nullptr;
    body._color = _color;
    body._scale = _scale;
    body._spriteId = _spriteId;
    body.renderLayer = renderLayer;
    m_Colliders.owner = this;
    m_Colliders.Wake();
    // Has to follow the colliders' Wake, because the stored ones overwrite what that found.
    TakeStoredColliders();
    // The body keeps a pointer to a member of this component, so the component must stay where it
    // is for as long as the body uses it.
    body.colliders = &m_Colliders;
    // Script handlers see the fields and the mesh as the change left them.
    body.RemoveSpriteChanged(&vexoBaseSprite::OnBodyChanged, this);
    // With the removal just before it, a second wake-up still leaves one registration, and a
    // change reaches script handlers once.
    body.AddSpriteChanged(&vexoBaseSprite::OnBodyChanged, this);
    // Works on the values copied above, so any new field the body needs at wake-up has to be
    // copied before this call.
    body.Awake();
    // The wake-up may clamp the id and resolves the instance.
    PullFields();
    // Comes after the body has built its buffers; before the wake-up there would be nothing
    // current to upload.
    PushMesh();
}

// Relays the body's change to script handlers. The component arrives as the untyped user pointer
// that WakeBody registered.
void vexoBaseSprite::OnBodyChanged(void* user, VexoKit::vexoBaseSprite&)
{
    auto* self = static_cast<vexoBaseSprite*>(user);
    // With no script handler nobody reads the fields in the middle of a change, so the copying is
    // skipped on this path.
    if (self->SpriteChanged == nullptr)
        return;
    self->PullFields();
    self->PushMesh();
    self->SpriteChanged->Invoke(self);
}

// Runs the link it is called on and then those after it, so it has to be called on the head of the
// chain to reach every handler.
void vexoSpriteChangedCallback::Invoke(vexoBaseSprite* sprite)
{
    // The chain is never changed in place: a handler that adds or removes
    // changes what the next change calls.
    for (vexoSpriteChangedCallback* c = this; c != nullptr; c = c->m_Next)
        c->m_Method(c->m_Target, sprite);
}

// Combine's result must be stored back, since the new head is what the next change calls.
void vexoBaseSprite::add_SpriteChanged(vexoSpriteChangedCallback* value)
{
    SpriteChanged = vexoSpriteChangedCallback::Combine(SpriteChanged, value);
}

// The field may end up null here, which OnBodyChanged takes as having no handlers.
void vexoBaseSprite::remove_SpriteChanged(vexoSpriteChangedCallback* value)
{
    SpriteChanged = vexoSpriteChangedCallback::Remove(SpriteChanged, value);
}

// Looks the renderer up on first use and keeps it. A failed lookup is not remembered, so a
// renderer added later is found by the next call.
VelkoEngine::Renderer* vexoBaseSprite::CachedRenderer()
{
    if (_cachedRenderer == nullptr)
        _cachedRenderer = VelkoEngine::GetComponent<VelkoEngine::Renderer>(this);
    return _cachedRenderer;
}

int32_t vexoBaseSprite::GetNumVertices()
{
    return m_Body->GetNumVertices();
}

int32_t vexoBaseSprite::GetNumIndices()
{
    return m_Body->GetNumIndices();
}

// Copies the body's state to the script fields, the opposite direction to WakeBody. It overwrites
// whatever the fields held, so a value a script wrote directly must have reached the body before
// this runs.
void vexoBaseSprite::PullFields()
{
    // The component of the instance the model resolved, looked up when
    // that changes (a sprite change is the animators' hot path).
    if (m_Body->collectionInst.get() != m_SeenInst)
    {
        // The raw pointer serves only for comparison with the next pull; while it stays the same,
        // collectionInst is not looked up again.
        m_SeenInst = m_Body->collectionInst.get();
        // Read through the collection field, so callers that switch collections set that field
        // before they pull.
        collectionInst = collection != nullptr && m_SeenInst != nullptr ? collection->inst() : nullptr;
    }
    _color = m_Body->_color;
    _scale = m_Body->_scale;
    _spriteId = m_Body->_spriteId;
    renderLayer = m_Body->renderLayer;
    // Both pointers are set only for a sprite that has dimensions of its own to store; for others
    // this step is skipped.
    if (m_Rect != nullptr && m_StoredDimensions != nullptr)
        *m_StoredDimensions = m_Rect->_dimensions;
    // A sprite change can replace colliders too, so their fields are refreshed with the rest.
    StoreColliders();
}

namespace
{
// Absent objects become 0, which KitWrapper turns back into null, so an empty slot survives the
// trip both ways.
int32_t KitInstanceID(Trellis::ScriptObject* wrapper)
{
    return wrapper != nullptr ? ScriptingObjectGetInstanceID(wrapper) : 0;
}

// The script object of a live engine object, or null.
template <class T> T* KitWrapper(int32_t id)
{
    ::Object* object = id != 0 ? ::Object::IDToPointer(id) : nullptr;
    // An ID whose object no longer exists gives null. The cast is unchecked, so the caller must
    // ask for the type the ID was taken from.
    return object != nullptr ? static_cast<T*>(ScriptingWrapperFor(object)) : nullptr;
}

// The list's entries as instance IDs (0 for absent ones).
template <class T> std::vector<int32_t> ListIDs(Trellis::ScriptListOf<T*>* list)
{
    // Reads up to the smaller of the list's size and its array's length. Absent entries are kept
    // as 0, so positions match the list's.
    std::vector<int32_t> ids;
    if (list != nullptr && list->_items != nullptr)
        for (int32_t i = 0; i < list->_size && size_t(i) < list->_items->m_Length; ++i)
            ids.push_back(KitInstanceID(static_cast<Trellis::ScriptArrayOf<T*>*>(list->_items)->Data()[i]));
    return ids;
}

// Rewrites the list with the objects of the IDs when it holds others.
template <class T> void StoreList(Trellis::ScriptListOf<T*>*& list, const std::vector<int32_t>& ids)
{
    // Scripts may have set the field to null; it gets a list again before anything is compared.
    if (list == nullptr)
        list = ScriptListOfValues<T*>({});
    // Same IDs in the same order mean there is nothing to do, so an ordinary pull neither
    // allocates nor disturbs a script that is walking the list.
    if (ListIDs(list) == ids)
        return;
    // An array that is long enough is reused; a new one is made only when the IDs do not fit.
    if (list->_items == nullptr || list->_items->m_Length < ids.size())
        list->_items = Trellis::NewArray(Trellis::ClassOf<T>(), intptr_t(std::max<size_t>(ids.size(), 1)));
    auto* items = static_cast<Trellis::ScriptArrayOf<T*>*>(list->_items);
    // Goes over the whole array, not just the used part. With 4 slots and 2 IDs, slots 0 and 1 get
    // objects and slots 2 and 3 become null, so the list holds no reference to colliders it
    // dropped.
    for (size_t i = 0; i < items->Length(); ++i)
        items->Data()[i] = i < ids.size() ? KitWrapper<T>(ids[i]) : nullptr;
    list->_size = int32_t(ids.size());
    // The version goes up as with any list change, so code that compares it while enumerating can
    // tell the contents were replaced.
    ++list->_version;
}
} // namespace

// Fields holding nothing give ID 0 and leave the found collider in place, so each kind of collider
// is decided separately.
void vexoBaseSprite::TakeStoredColliders()
{
    // What a loaded scene stored wins over the components found on waking.
    if (int32_t id = KitInstanceID(boxCollider2D))
        m_Colliders.m_Box2D = id;
    if (int32_t id = KitInstanceID(boxCollider))
        m_Colliders.m_Box3D = id;
    if (int32_t id = KitInstanceID(meshCollider))
        m_Colliders.m_Mesh3D = id;
    if (int32_t id = KitInstanceID(meshColliderMesh))
        m_Colliders.m_ColliderMesh = id;
    if (std::vector<int32_t> ids = ListIDs(polygonCollider2D); !ids.empty())
        m_Colliders.m_Outlines[VexoKit::vexoColliderHost::kPolygons] = std::move(ids);
    if (std::vector<int32_t> ids = ListIDs(edgeCollider2D); !ids.empty())
        m_Colliders.m_Outlines[VexoKit::vexoColliderHost::kEdges] = std::move(ids);
    // The positions are copied into the body, so later writes to the script array do not reach it.
    // A null array leaves the body's own positions alone.
    if (meshColliderPositions != nullptr)
        m_Body->meshColliderPositions.assign(meshColliderPositions->Data(),
                                             meshColliderPositions->Data() + meshColliderPositions->Length());
    // Writes the merged result back, so the fields also show colliders that were found on waking
    // and not stored.
    StoreColliders();
}

// Shows the host's IDs as script objects. A collider that has been destroyed in the meantime
// appears as null.
void vexoBaseSprite::StoreColliders()
{
    boxCollider2D = KitWrapper<VelkoEngine::BoxCollider2D>(m_Colliders.m_Box2D);
    boxCollider = KitWrapper<VelkoEngine::BoxCollider>(m_Colliders.m_Box3D);
    meshCollider = KitWrapper<VelkoEngine::MeshCollider>(m_Colliders.m_Mesh3D);
    meshColliderMesh = KitWrapper<VelkoEngine::Mesh>(m_Colliders.m_ColliderMesh);
    StoreList(polygonCollider2D, m_Colliders.m_Outlines[VexoKit::vexoColliderHost::kPolygons]);
    StoreList(edgeCollider2D, m_Colliders.m_Outlines[VexoKit::vexoColliderHost::kEdges]);
    // No positions are shown as a null array, equal ones keep the present array, and different
    // ones get a new array. An array a script took earlier therefore keeps its values.
    const std::vector<VelkoEngine::Vector3>& positions = m_Body->meshColliderPositions;
    if (positions.empty())
        meshColliderPositions = nullptr;
    else if (meshColliderPositions == nullptr || meshColliderPositions->Length() != positions.size() ||
             !std::equal(positions.begin(), positions.end(), meshColliderPositions->Data()))
    {
        meshColliderPositions = static_cast<Trellis::ScriptArrayOf<VelkoEngine::Vector3>*>(
            Trellis::NewArray(Trellis::ClassOf<VelkoEngine::Vector3>(), intptr_t(positions.size())));
        std::copy(positions.begin(), positions.end(), meshColliderPositions->Data());
    }
}

// The mesh a kit component owns is named so, and never saved.
constexpr const char* kKitMeshName = "vexoMesh";

// The meshes the kit made, by instance ID, with the filter each was made for.
std::unordered_map<int32_t, int32_t>& KitMeshOwners()
{
    // Created on the first call, so it is ready no matter which component asks first. All kit
    // components share it.
    static std::unordered_map<int32_t, int32_t> s_KitMeshOwners;
    return s_KitMeshOwners;
}

// The name alone proves nothing, since a clone's filter carries the same mesh. If mesh 40 was made
// for filter 7, a cloned filter 9 holding mesh 40 finds owner 7 and is told it does not own it.
bool OwnsKitMesh(const MeshFilter& filter, const Mesh* mesh)
{
    if (mesh == nullptr || mesh->GetName() != std::string(kKitMeshName))
        return false;
    const auto found = KitMeshOwners().find(mesh->GetInstanceID());
    return found != KitMeshOwners().end() && found->second == filter.GetInstanceID();
}

// Uploads the buffers to the component's own mesh and sets up its renderer. `seen` holds the four
// write counts of the last upload and belongs to the caller, so each component needs its own.
void PushKitMesh(Trellis::ScriptObject* component, const VexoKit::vexoMeshBuffers& buffers, int (&seen)[4])
{
    ::TrellisBehaviour* self = NativeOf<::TrellisBehaviour>(component);
    GameObject* gameObject = self != nullptr ? self->GetGameObjectPtr() : nullptr;
    // Leaves `seen` untouched, so the upload still happens on the next push that finds a game
    // object.
    if (gameObject == nullptr)
        return;
    MeshFilter* filter = gameObject->QueryComponent<MeshFilter>();
    // Without a filter only the mesh part is skipped; the renderer below still gets its material
    // and order.
    if (filter != nullptr)
    {
        Mesh* mesh = filter->GetSharedMesh();
        // A mesh of its own, made on first need; a clone's filter comes with
        // its source's mesh and gets one of its own.
        if (!OwnsKitMesh(*filter, mesh))
        {
            // The mesh that was on the filter is replaced, not destroyed: it may belong to another
            // filter or to the scene.
            mesh = static_cast<Mesh*>(::Object::Produce(ClassID::Mesh));
            mesh->SetName(kKitMeshName);
            mesh->SetHideFlags(::Object::kDontSave);
            filter->SetSharedMesh(PPtr<Mesh>(mesh));
            // Recorded under the filter's ID, which OwnsKitMesh and ReleaseKitMesh rely on later.
            KitMeshOwners()[mesh->GetInstanceID()] = filter->GetInstanceID();
            // A new mesh is empty even when the counts are unchanged, for example on a clone that
            // copied them. The -1 makes the comparison below fail and forces a full upload.
            seen[0] = -1;
        }
        const int writes[4] = {buffers.vertexWrites, buffers.colorWrites, buffers.triangleWrites, buffers.materialWrites};
        // The material count plays no part here, since it does not alter the mesh and the
        // renderer's material is set on each push anyway.
        if (writes[0] != seen[0] || writes[1] != seen[1] || writes[2] != seen[2])
        {
            VexoKit::ApplyToEngineMesh(buffers, *mesh);
            filter->SetSharedMesh(PPtr<Mesh>(mesh));
        }
        // Remembered only after the upload, so the counts describe what the mesh really contains.
        std::copy(writes, writes + 4, seen);
    }
    if (MeshRenderer* renderer = gameObject->QueryComponent<MeshRenderer>())
    {
        // While the buffers have no live material the renderer keeps the one it has, rather than
        // being cleared.
        if (Velko::Material* material = NativeOf<Velko::Material>(buffers.material))
        {
            // The kit mesh is drawn with one material, so extra slots are dropped before slot 0 is
            // filled.
            if (renderer->GetMaterialCount() != 1)
                renderer->SetMaterialCount(1);
            renderer->SetMaterialInstanceID(material->GetInstanceID(), 0);
        }
        // Compared first, so a push that leaves the order alone does not touch the renderer.
        if (renderer->GetSortingOrder() != buffers.sortingOrder)
            renderer->SetSortingOrder(static_cast<int16_t>(buffers.sortingOrder));
    }
}

namespace
{
// The mesh filter of the component's game object when its mesh is the one
// the component made, or null.
MeshFilter* KitMeshFilter(Trellis::ScriptObject* component)
{
    ::TrellisBehaviour* self = NativeOf<::TrellisBehaviour>(component);
    GameObject* gameObject = self != nullptr ? self->GetGameObjectPtr() : nullptr;
    MeshFilter* filter = gameObject != nullptr ? gameObject->QueryComponent<MeshFilter>() : nullptr;
    // A mesh that something else put on the filter gives null, which keeps callers from publishing
    // or destroying it.
    return filter != nullptr && OwnsKitMesh(*filter, filter->GetSharedMesh()) ? filter : nullptr;
}
} // namespace

// Destroys the mesh the component made and does nothing when the filter holds any other.
void ReleaseKitMesh(Trellis::ScriptObject* component)
{
    if (MeshFilter* filter = KitMeshFilter(component))
    {
        Mesh* mesh = filter->GetSharedMesh();
        // Done while the mesh is still alive, because its ID is the key.
        KitMeshOwners().erase(mesh->GetInstanceID());
        // The filter lets go before the mesh is destroyed, so it is not left pointing at a dead
        // object.
        filter->SetSharedMesh(PPtr<Mesh>());
        DestroyObjectWithChecks(mesh, true);
    }
}

void vexoBaseSprite::PushMesh()
{
    PushKitMesh(this, m_Body->mesh, m_SeenWrites);
    // The script field is filled only when it shows no live mesh, so it must wait until the push
    // has made one. A live mesh already there is kept.
    if (m_MeshField != nullptr && NativeOf<::Mesh>(*m_MeshField) == nullptr)
        if (MeshFilter* filter = KitMeshFilter(this))
            *m_MeshField = static_cast<VelkoEngine::Mesh*>(ScriptingWrapperFor(filter->GetSharedMesh()));
    PushBufferFields();
}

namespace
{
// The field shows the values, in the array it holds while the length stays
// (a sprite switch between quads allocates nothing).
template <class T> void ShowBuffer(Trellis::ScriptArrayOf<T>** field, const std::vector<T>& values)
{
    // A null pointer means this kind of sprite has no such script field.
    if (field == nullptr)
        return;
    // A change from 4 vertices to 6 allocates a new array; from 4 to 4 the values are overwritten
    // in place, so a script holding the array sees them change.
    if (*field == nullptr || (*field)->Length() != values.size())
        *field = static_cast<Trellis::ScriptArrayOf<T>*>(Trellis::NewArray(Trellis::TypeOf<T>::Class(), intptr_t(values.size())));
    std::copy(values.begin(), values.end(), (*field)->Data());
}
} // namespace

// Copies changed buffers to the script arrays. It keeps its own counts apart from those of the
// mesh upload, since a replaced engine mesh needs a full upload but leaves these arrays valid.
void vexoBaseSprite::PushBufferFields()
{
    const VexoKit::vexoMeshBuffers& buffers = m_Body->mesh;
    // One count covers all four vertex arrays, so they are refreshed together; colors and indices
    // have their own.
    if (buffers.vertexWrites != m_BufferWrites[0])
    {
        ShowBuffer(m_BufferFields.uvs, buffers.meshUvs);
        ShowBuffer(m_BufferFields.vertices, buffers.meshVertices);
        ShowBuffer(m_BufferFields.normals, buffers.meshNormals);
        ShowBuffer(m_BufferFields.tangents, buffers.meshTangents);
    }
    if (buffers.colorWrites != m_BufferWrites[1])
        ShowBuffer(m_BufferFields.colors, buffers.meshColors);
    if (buffers.triangleWrites != m_BufferWrites[2])
        ShowBuffer(m_BufferFields.indices, buffers.meshIndices);
    m_BufferWrites[0] = buffers.vertexWrites;
    m_BufferWrites[1] = buffers.colorWrites;
    m_BufferWrites[2] = buffers.triangleWrites;
    // This single check stands for four pointers: whoever sets boundsCenter must also set
    // boundsExtents, modelCenter and modelExtents.
    if (m_BufferFields.boundsCenter != nullptr)
    {
        *m_BufferFields.boundsCenter = *m_BufferFields.modelCenter;
        *m_BufferFields.boundsExtents = *m_BufferFields.modelExtents;
    }
}

// Gives up what the component made: its mesh first, then its colliders.
void vexoBaseSprite::Release()
{
    ReleaseKitMesh(this);
    // Cleared in any case, so the field does not go on showing a mesh that was just destroyed.
    if (m_MeshField != nullptr)
        *m_MeshField = nullptr;
    m_Colliders.Release();
}

// This and the similar methods below hand the work to the body through ChangeBody instead of
// calling it directly. A method that does call the body directly, such as Build, has to refresh
// what it changes itself.
void vexoBaseSprite::UpdateMaterial()
{
    ChangeBody([](VexoKit::vexoBaseSprite& body) { body.UpdateMaterial(); });
}

void vexoBaseSprite::UpdateColors()
{
    ChangeBody([](VexoKit::vexoBaseSprite& body) { body.UpdateColors(); });
}

void vexoBaseSprite::UpdateVertices()
{
    ChangeBody([](VexoKit::vexoBaseSprite& body) { body.UpdateVertices(); });
}

void vexoBaseSprite::UpdateGeometry()
{
    ChangeBody([](VexoKit::vexoBaseSprite& body) { body.UpdateGeometry(); });
}

int32_t vexoBaseSprite::GetCurrentVertexCount()
{
    return m_Body->GetCurrentVertexCount();
}

bool vexoBaseSprite::NeedBoxCollider()
{
    return m_Body->NeedBoxCollider();
}

void vexoBaseSprite::UpdateCollider()
{
    ChangeBody([](VexoKit::vexoBaseSprite& body) { body.UpdateCollider(); });
}

void vexoBaseSprite::CreateCollider()
{
    ChangeBody([](VexoKit::vexoBaseSprite& body) { body.CreateCollider(); });
}

// Resolves the collection instance and then pulls, which is what brings collectionInst up to date.
// No mesh is pushed.
void vexoBaseSprite::InitInstance()
{
    m_Body->InitInstance();
    PullFields();
}

namespace
{
// The entries of a script array a step writes: null raises the
// null-reference error, fewer than `needed` the index error (an empty
// array is taken as it is where a step skips empty ones).
template <class T> std::span<T> WrittenEntries(Trellis::ScriptArrayOf<T>* array, size_t needed, bool emptySkipped = false)
{
    // Checked before the length and regardless of `needed`, so null fails even where no entry
    // would be written.
    if (array == nullptr)
        throw Trellis::NullReferenceException();
    // With 4 needed, a length of 4 or more passes and 2 raises the index error. A length of 0
    // passes only when emptySkipped is set.
    if (array->Length() < needed && !(emptySkipped && array->Length() == 0))
        throw Trellis::IndexOutOfRangeException();
    // Spans the whole array, which can be longer than what was asked for.
    return std::span<T>(array->Data(), array->Length());
}
} // namespace

// Fills the caller's arrays from the current sprite. All three are checked before the first write,
// so a bad array raises its error with none of them half filled.
void vexoBaseSprite::SetPositions(Trellis::ScriptArrayOf<VelkoEngine::Vector3>* positions,
                                  Trellis::ScriptArrayOf<VelkoEngine::Vector3>* normals,
                                  Trellis::ScriptArrayOf<VelkoEngine::Vector4>* tangents)
{
    const VexoKit::vexoSpriteDefinition* def = m_Body->CurrentSprite();
    // Pulled before the early return and before anything can throw, so the fields are current
    // however the call ends.
    PullFields();
    // Without a sprite there is nothing to write, and the arrays are not even checked for null.
    if (def == nullptr)
        return;
    const size_t n = def->positions.size();
    const std::span<VelkoEngine::Vector3> p = WrittenEntries(positions, n);
    // Only as many entries as the sprite has normals are required. With 4 positions and no normals
    // the need is 0, so an array of any length will do; with 4 normals it takes either an empty
    // array or at least 4 entries.
    const std::span<VelkoEngine::Vector3> nn = WrittenEntries(normals, std::min(n, def->normals.size()), true);
    const std::span<VelkoEngine::Vector4> t = WrittenEntries(tangents, std::min(n, def->tangents.size()), true);
    m_Body->SetPositions(p, nn, t);
}

void vexoBaseSprite::SetColors(Trellis::ScriptArrayOf<VelkoEngine::Color32>* colors)
{
    const int count = m_Body->ColorCount();
    PullFields();
    // Unlike normals and tangents, an empty array is not skipped here: it raises the index error
    // as soon as there is one color to write.
    m_Body->SetColors(WrittenEntries(colors, static_cast<size_t>(count)), count);
}

VelkoEngine::Color vexoBaseSprite::color()
{
    return m_Body->color();
}

void vexoBaseSprite::set_color(const VelkoEngine::Color& value)
{
    ChangeBody([&](VexoKit::vexoBaseSprite& body) { body.set_color(value); });
}

VelkoEngine::Vector3 vexoBaseSprite::scale()
{
    return m_Body->scale();
}

void vexoBaseSprite::set_scale(const VelkoEngine::Vector3& value)
{
    ChangeBody([&](VexoKit::vexoBaseSprite& body) { body.set_scale(value); });
}

int32_t vexoBaseSprite::spriteId()
{
    return m_Body->spriteId();
}

void vexoBaseSprite::CreateSimpleBoxCollider()
{
    m_Body->CreateSimpleBoxCollider();
}

// Finds the size to scale by: from the kit camera for the object's layer if it has an engine
// camera, else from the main camera. `kitCamera` tells which was used, and false is returned when
// there is neither.
bool PixelPerfectSizeFor(::GameObject& gameObject, float& size, bool& kitCamera)
{
    const Transform* own = gameObject.QueryComponent<Transform>();
    const float z = own != nullptr ? own->GetPosition().z : 0.0f;
    VexoKit::vexoCamera* camera = VexoKit::vexoCamera::CameraForLayer(static_cast<int>(gameObject.GetLayer()));
    // Only a view backed by an engine camera has a transform to measure from; any other kind falls
    // through to the main camera.
    auto* view = camera != nullptr ? dynamic_cast<VexoKit::vexoEngineCamera*>(camera->VelkoCamera()) : nullptr;
    if (::Camera* engine = view != nullptr ? view->EngineCamera() : nullptr)
    {
        const Transform* at = engine->QueryComponent<Transform>();
        // The distance is measured along z alone, object minus camera: an object at z 5 seen from
        // a camera at z -10 gives 15.
        size = camera->GetSizeAtDistance(z - (at != nullptr ? at->GetPosition().z : 0.0f));
        kitCamera = true;
        return true;
    }
    kitCamera = false;
    auto* main = dynamic_cast<Camera*>(FindMainCamera());
    if (main == nullptr)
    {
        // A size is set even on failure, so the caller never reads an unset one.
        size = 1.0f;
        return false;
    }
    const Transform* at = main->QueryComponent<Transform>();
    // An orthographic camera shows things equally large at any depth, so its size is used as it
    // is; a perspective one needs the field of view and the z distance.
    size = main->GetOrthographic() ? main->GetOrthographicSize()
                                   : VexoKit::vexoPixelPerfectHelper::CalculateScaleForPerspectiveCamera(
                                         main->GetFieldOfView(), z - (at != nullptr ? at->GetPosition().z : 0.0f));
    return true;
}

void vexoBaseSprite::MakePixelPerfect()
{
    ::TrellisBehaviour* self = NativeOf<::TrellisBehaviour>(this);
    GameObject* gameObject = self != nullptr ? self->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr)
        return;
    float size = 1.0f;
    bool kit = false;
    using Camera = VexoKit::vexoBaseSprite::PixelPerfectCamera;
    // PixelPerfectSizeFor is called in the condition, so `kit` and `size` are filled in before
    // they are read. No camera at all gives None; otherwise `kit` picks between Kit and Main.
    const Camera camera = !PixelPerfectSizeFor(*gameObject, size, kit) ? Camera::None : kit ? Camera::Kit : Camera::Main;
    ChangeBody([&](VexoKit::vexoBaseSprite& body) { body.MakePixelPerfect(camera, size); });
}

// Works in two parts: the body reshapes the sprite, then the game object moves to the point the
// body reports.
void vexoBaseSprite::ReshapeBounds(const VelkoEngine::Vector3& dMin, const VelkoEngine::Vector3& dMax)
{
    VelkoEngine::Vector3 moveTo;
    bool reshaped = false;
    // The results leave the step through captured references, since they are needed after it.
    ChangeBody([&](VexoKit::vexoBaseSprite& body) { reshaped = body.ReshapeBounds(dMin, dMax, moveTo); });
    ::TrellisBehaviour* self = NativeOf<::TrellisBehaviour>(this);
    GameObject* gameObject = self != nullptr ? self->GetGameObjectPtr() : nullptr;
    // moveTo is used only when the body says it reshaped. It is a point in the object's local
    // space, so TransformPoint turns it into the world position that SetPosition takes.
    if (Transform* transform = reshaped && gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr)
        transform->SetPosition(transform->TransformPoint(Vector3f(moveTo.x, moveTo.y, moveTo.z)));
}

void vexoBaseSprite::set_spriteId(int32_t value)
{
    ChangeBody([&](VexoKit::vexoBaseSprite& body) { body.set_spriteId(value); });
}

bool vexoBaseSprite::FlipX()
{
    return m_Body->FlipX();
}

void vexoBaseSprite::set_FlipX(bool value)
{
    ChangeBody([&](VexoKit::vexoBaseSprite& body) { body.SetFlipX(value); });
}

bool vexoBaseSprite::FlipY()
{
    return m_Body->FlipY();
}

void vexoBaseSprite::set_FlipY(bool value)
{
    ChangeBody([&](VexoKit::vexoBaseSprite& body) { body.SetFlipY(value); });
}

int32_t vexoBaseSprite::SortingOrder()
{
    return m_Body->SortingOrder();
}

void vexoBaseSprite::set_SortingOrder(int32_t value)
{
    ChangeBody([&](VexoKit::vexoBaseSprite& body) { body.SetSortingOrder(value); });
}

void vexoBaseSprite::SetSprite(int32_t newSpriteId)
{
    set_spriteId(newSpriteId);
}

// Returns whether the body found a sprite of that name in the present collection, which stays as
// it is either way.
bool vexoBaseSprite::SetSprite(Trellis::ScriptString* name)
{
    bool found = false;
    ChangeBody([&](VexoKit::vexoBaseSprite& body) { found = body.SetSprite(Utf8(name)); });
    return found;
}

void vexoBaseSprite::SetSprite(vexoSpriteCollectionData* newCollection, int32_t newSpriteId)
{
    // Set before the step, because a pull during the change, such as the one made for script
    // handlers, reads the instance through this field.
    collection = newCollection;
    ChangeBody([&](VexoKit::vexoBaseSprite& body)
               { body.SetSprite(newCollection != nullptr ? newCollection->Data() : nullptr, newSpriteId); });
}

bool vexoBaseSprite::SetSprite(vexoSpriteCollectionData* newCollection, Trellis::ScriptString* name)
{
    bool found = false;
    ChangeBody([&](VexoKit::vexoBaseSprite& body)
               { found = body.SetSprite(newCollection != nullptr ? newCollection->Data() : nullptr, Utf8(name)); });
    // Stored only on success, so an unknown name leaves the component with the collection it had.
    if (found)
        collection = newCollection;
    return found;
}

void vexoBaseSprite::set_Collection(vexoSpriteCollectionData* value)
{
    // Has to come before PullFields, which looks up collectionInst through it. The mesh is not
    // pushed here.
    collection = value;
    m_Body->SetCollection(value != nullptr ? value->Data() : nullptr);
    PullFields();
}

vexoSpriteDefinition* vexoBaseSprite::CurrentSpriteRecord()
{
    // The body's answer is checked first, so the ID is used as an index only when it names a
    // sprite. Null comes back when there is no sprite or no collection.
    return m_Body->CurrentSprite() != nullptr && collection != nullptr ? InstDefinition(*collection, m_Body->_spriteId) : nullptr;
}

// Depends on its arguments alone: the renderLayer parameter hides the field of the same name.
VelkoEngine::Bounds vexoBaseSprite::AdjustedMeshBounds(const VelkoEngine::Bounds& bounds, int32_t renderLayer)
{
    return VexoKit::vexoBaseSprite::AdjustedMeshBounds(bounds, renderLayer);
}

int32_t vexoBaseSprite::GetSpriteIdByName(Trellis::ScriptString* name)
{
    return m_Body->GetSpriteIdByName(Utf8(name));
}

VelkoEngine::Bounds vexoBaseSprite::GetBounds()
{
    return m_Body->GetBounds();
}

VelkoEngine::Bounds vexoBaseSprite::GetUntrimmedBounds()
{
    return m_Body->GetUntrimmedBounds();
}

// Rebuilds the body's buffers and uploads them, without pulling the fields.
void vexoBaseSprite::Build()
{
    m_Body->Build();
    PushMesh();
}

void vexoBaseSprite::ForceBuild()
{
    ChangeBody([](VexoKit::vexoBaseSprite& body) { body.ForceBuild(); });
}

// Compares with the stored collection itself, not with its instance. Null matches a sprite that
// has no collection.
bool vexoBaseSprite::UsesSpriteCollection(vexoSpriteCollectionData* value)
{
    return value == collection;
}

namespace
{
const Trellis::ClassRegistrationOf<vexoSpriteChangedCallback>
    s_VexoSpriteChangedScript(kVexoAssemblyName, "", "vexoBaseSprite/SpriteChangedCallback",
                              [](auto& c)
                              {
                                  c.Sealed();
                                  c.Field("m_Target", &vexoSpriteChangedCallback::m_Target, Trellis::kFieldAttrPrivate);
                                  c.Field("m_Next", &vexoSpriteChangedCallback::m_Next, Trellis::kFieldAttrPrivate);
                                  AddScriptApiMethods<vexoSpriteChangedCallback>(c);
                              });

// Registered without methods of its own; vexoBaseSprite names it below as an interface it
// implements.
const Trellis::ClassRegistrationOf<vexoRuntime::ISpriteCollectionForceBuild>
    s_VexoForceBuildInterface(kVexoAssemblyName, "vexoRuntime", "ISpriteCollectionForceBuild", [](auto& c) { c.Interface(); });

const Trellis::ClassRegistrationOf<VexoKit::Anchor> s_VexoAnchorScript(kVexoAssemblyName, "", "vexoBaseSprite/Anchor",
                                                                       [](auto& c)
                                                                       {
                                                                           using A = VexoKit::Anchor;
                                                                           // Each name takes its value from the C++ enum, so
                                                                           // the script values cannot drift from the ones the
                                                                           // body uses.
                                                                           c.EnumValue("LowerLeft", A::LowerLeft);
                                                                           c.EnumValue("LowerCenter", A::LowerCenter);
                                                                           c.EnumValue("LowerRight", A::LowerRight);
                                                                           c.EnumValue("MiddleLeft", A::MiddleLeft);
                                                                           c.EnumValue("MiddleCenter", A::MiddleCenter);
                                                                           c.EnumValue("MiddleRight", A::MiddleRight);
                                                                           c.EnumValue("UpperLeft", A::UpperLeft);
                                                                           c.EnumValue("UpperCenter", A::UpperCenter);
                                                                           c.EnumValue("UpperRight", A::UpperRight);
                                                                       });

const KitScript<vexoBaseSprite> s_VexoBaseSpriteScript(kVexoAssemblyName, "", "vexoBaseSprite",
                                                       [](auto& c)
                                                       {
                                                           // Scripts cannot create this class by itself; only
                                                           // classes derived from it can be instantiated.
                                                           c.Abstract();
                                                           c.template Implements<vexoRuntime::ISpriteCollectionForceBuild>();
                                                           c.Field("collection", &vexoBaseSprite::collection);
                                                           // Kept out of saved scenes because it can be
                                                           // rebuilt: PullFields looks it up again once the
                                                           // body has resolved its instance.
                                                           c.Field("collectionInst", &vexoBaseSprite::collectionInst,
                                                                   Trellis::kFieldAttrPrivate | Trellis::kFieldAttrNotSerialized);
                                                           c.Field("_color", &vexoBaseSprite::_color);
                                                           c.Field("_scale", &vexoBaseSprite::_scale);
                                                           c.Field("_spriteId", &vexoBaseSprite::_spriteId);
                                                           // The collider fields from here on are saved, and
                                                           // TakeStoredColliders relies on that when a loaded
                                                           // component wakes.
                                                           c.Field("boxCollider2D", &vexoBaseSprite::boxCollider2D);
                                                           c.Field("polygonCollider2D", &vexoBaseSprite::polygonCollider2D);
                                                           c.Field("edgeCollider2D", &vexoBaseSprite::edgeCollider2D);
                                                           c.Field("boxCollider", &vexoBaseSprite::boxCollider);
                                                           c.Field("meshCollider", &vexoBaseSprite::meshCollider);
                                                           c.Field("meshColliderPositions", &vexoBaseSprite::meshColliderPositions);
                                                           c.Field("meshColliderMesh", &vexoBaseSprite::meshColliderMesh);
                                                           // Not saved, since CachedRenderer finds it again on
                                                           // first use.
                                                           c.Field("_cachedRenderer", &vexoBaseSprite::_cachedRenderer,
                                                                   Trellis::kFieldAttrPrivate | Trellis::kFieldAttrNotSerialized);
                                                           c.Field("renderLayer", &vexoBaseSprite::renderLayer);
                                                           // Handlers are not saved either and have to be added
                                                           // again after a load.
                                                           c.Field("SpriteChanged", &vexoBaseSprite::SpriteChanged,
                                                                   Trellis::kFieldAttrPrivate | Trellis::kFieldAttrNotSerialized);
                                                           AddScriptApiMethods<vexoBaseSprite>(c);
                                                       });
const VelkoEngine::ClassAttributes<vexoBaseSprite> s_VexoBaseSpriteScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/Backend/vexoBaseSprite")};
} // namespace

// Empty on purpose: a call from another source file makes the linker keep this one, and with it
// the static objects that register the classes.
void RegisterBaseSpriteKitScript() {}

// Pairs a script method name with the native method that runs it. The name is what scripts bind
// to, so it can differ from the C++ name but must match the script side.
static const ScriptApiRows<vexoSpriteChangedCallback> s_VexoSpriteChangedCallbackRows{
    ScriptApiRow::Method<&vexoSpriteChangedCallback::Invoke>("Invoke"),
};

// Getters and setters use the get_ and set_ names of script properties. SetSprite is overloaded,
// so a cast picks each form by its signature. CurrentSpriteRecord appears twice because scripts
// can ask for it both as a property and as a method.
static const ScriptApiRows<vexoBaseSprite> s_VexoBaseSpriteRows{
    ScriptApiRow::Method<&vexoBaseSprite::add_SpriteChanged>("add_SpriteChanged"),
    ScriptApiRow::Method<&vexoBaseSprite::remove_SpriteChanged>("remove_SpriteChanged"),
    ScriptApiRow::Method<&vexoBaseSprite::CachedRenderer>("get_CachedRenderer"),
    ScriptApiRow::Method<&vexoBaseSprite::GetNumVertices>("GetNumVertices"),
    ScriptApiRow::Method<&vexoBaseSprite::GetNumIndices>("GetNumIndices"),
    ScriptApiRow::Method<&vexoBaseSprite::UpdateMaterial>("UpdateMaterial"),
    ScriptApiRow::Method<&vexoBaseSprite::UpdateColors>("UpdateColors"),
    ScriptApiRow::Method<&vexoBaseSprite::UpdateVertices>("UpdateVertices"),
    ScriptApiRow::Method<&vexoBaseSprite::UpdateGeometry>("UpdateGeometry"),
    ScriptApiRow::Method<&vexoBaseSprite::GetCurrentVertexCount>("GetCurrentVertexCount"),
    ScriptApiRow::Method<&vexoBaseSprite::NeedBoxCollider>("NeedBoxCollider"),
    ScriptApiRow::Method<&vexoBaseSprite::UpdateCollider>("UpdateCollider"),
    ScriptApiRow::Method<&vexoBaseSprite::CreateCollider>("CreateCollider"),
    ScriptApiRow::Method<&vexoBaseSprite::InitInstance>("InitInstance"),
    ScriptApiRow::Method<&vexoBaseSprite::SetPositions>("SetPositions"),
    ScriptApiRow::Method<&vexoBaseSprite::SetColors>("SetColors"),
    ScriptApiRow::Method<&vexoBaseSprite::color>("get_color"),
    ScriptApiRow::Method<&vexoBaseSprite::set_color>("set_color"),
    ScriptApiRow::Method<&vexoBaseSprite::scale>("get_scale"),
    ScriptApiRow::Method<&vexoBaseSprite::set_scale>("set_scale"),
    ScriptApiRow::Method<&vexoBaseSprite::spriteId>("get_spriteId"),
    ScriptApiRow::Method<&vexoBaseSprite::CreateSimpleBoxCollider>("CreateSimpleBoxCollider"),
    ScriptApiRow::Method<&vexoBaseSprite::MakePixelPerfect>("MakePixelPerfect"),
    ScriptApiRow::Method<&vexoBaseSprite::ReshapeBounds>("ReshapeBounds"),
    ScriptApiRow::Method<&vexoBaseSprite::set_spriteId>("set_spriteId"),
    ScriptApiRow::Method<&vexoBaseSprite::FlipX>("get_FlipX"),
    ScriptApiRow::Method<&vexoBaseSprite::set_FlipX>("set_FlipX"),
    ScriptApiRow::Method<&vexoBaseSprite::FlipY>("get_FlipY"),
    ScriptApiRow::Method<&vexoBaseSprite::set_FlipY>("set_FlipY"),
    ScriptApiRow::Method<&vexoBaseSprite::SortingOrder>("get_SortingOrder"),
    ScriptApiRow::Method<&vexoBaseSprite::set_SortingOrder>("set_SortingOrder"),
    ScriptApiRow::Method<static_cast<void (vexoBaseSprite::*)(int32_t)>(&vexoBaseSprite::SetSprite)>("SetSprite"),
    ScriptApiRow::Method<static_cast<bool (vexoBaseSprite::*)(Trellis::ScriptString*)>(&vexoBaseSprite::SetSprite)>("SetSprite"),
    ScriptApiRow::Method<static_cast<void (vexoBaseSprite::*)(vexoSpriteCollectionData*, int32_t)>(&vexoBaseSprite::SetSprite)>(
        "SetSprite"),
    ScriptApiRow::Method<static_cast<bool (vexoBaseSprite::*)(vexoSpriteCollectionData*, Trellis::ScriptString*)>(
        &vexoBaseSprite::SetSprite)>("SetSprite"),
    ScriptApiRow::Method<&vexoBaseSprite::Collection>("get_Collection"),
    ScriptApiRow::Method<&vexoBaseSprite::set_Collection>("set_Collection"),
    ScriptApiRow::Method<&vexoBaseSprite::CurrentSpriteRecord>("get_CurrentSprite"),
    ScriptApiRow::Method<&vexoBaseSprite::CurrentSpriteRecord>("GetCurrentSpriteDef"),
    ScriptApiRow::Method<&vexoBaseSprite::AdjustedMeshBounds>("AdjustedMeshBounds"),
    ScriptApiRow::Method<&vexoBaseSprite::GetSpriteIdByName>("GetSpriteIdByName"),
    ScriptApiRow::Method<&vexoBaseSprite::GetBounds>("GetBounds"),
    ScriptApiRow::Method<&vexoBaseSprite::GetUntrimmedBounds>("GetUntrimmedBounds"),
    ScriptApiRow::Method<&vexoBaseSprite::Build>("Build"),
    ScriptApiRow::Method<&vexoBaseSprite::ForceBuild>("ForceBuild"),
    ScriptApiRow::Method<&vexoBaseSprite::UsesSpriteCollection>("UsesSpriteCollection"),
};

} // namespace VexoScripts
