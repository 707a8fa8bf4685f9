/*
 * Carries out the sprite kit's collider requests on the engine object that owns the sprite.
 * Components are remembered by instance ID and looked up again on each use, so one destroyed
 * elsewhere reads as absent instead of leaving a dangling pointer. The Take methods adopt
 * components already on the object, the Add methods create them, and the Set methods do nothing
 * when the remembered one is gone. An ID of 0 means none. The collision mesh is the one object
 * made here that is not a component, and Release destroys it.
 */
#include "kits/sprite/components/vexoEngineColliders.h"

#include <string>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Physics/MeshCollider.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"
#include "Runtime/Simulation/Physics2D/Collider2D.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "kits/sprite/vexoKitLog.h"

namespace VexoScripts
{
namespace
{
template <class T> T* ColliderByID(int32_t id)
{
    // The cast also gives null when the ID names an object of another type, so callers have a
    // single test to make.
    return id != 0 ? dynamic_cast<T*>(::Object::IDToPointer(id)) : nullptr;
}

// The new component's ID; 0, and the refusal reported, when it cannot be added.
int32_t AddColliderComponent(GameObject* gameObject, int32_t classID)
{
    if (gameObject == nullptr)
        return 0;
    std::string error;
    Component* added = AddComponent(*gameObject, classID, nullptr, &error);
    if (added == nullptr)
        VexoKit::VexoLogError("Unable to add a collider to sprite '" + std::string(gameObject->GetName()) + "': " + error);
    return added != nullptr ? added->GetInstanceID() : 0;
}

// Finds a component already on the object; 0 when there is none or the object itself is missing.
template <class T> int32_t OwnColliderComponent(GameObject* gameObject)
{
    T* own = gameObject != nullptr ? gameObject->QueryComponent<T>() : nullptr;
    return own != nullptr ? own->GetInstanceID() : 0;
}

Collider2D* OutlineCollider(const std::vector<int32_t>& list, int index)
{
    // An index outside the list gives null, just as a destroyed collider does.
    return index >= 0 && index < static_cast<int>(list.size()) ? ColliderByID<Collider2D>(list[static_cast<size_t>(index)]) : nullptr;
}

Vector3f EngineVector(const VexoKit::Vector3& v)
{
    return Vector3f(v.x, v.y, v.z);
}
} // namespace

// Goes from the script object to its native behaviour and on to the game object. Each step may
// fail, so callers have to expect null.
GameObject* vexoEngineColliders::Object() const
{
    ::TrellisBehaviour* self =
        owner != nullptr ? dynamic_cast<::TrellisBehaviour*>(static_cast<::Object*>(ScriptingObjectGetCachedPtr(owner))) : nullptr;
    return self != nullptr ? self->GetGameObjectPtr() : nullptr;
}

void vexoEngineColliders::Wake()
{
    GameObject* gameObject = Object();
    if (gameObject == nullptr)
        return;
    // Cleared first, so waking twice does not list the same collider twice.
    for (std::vector<int32_t>& list : m_Outlines)
        list.clear();
    // Collected in component order, which fixes the index by which each outline is addressed
    // later. The boxes are not looked up here; the Take methods do that.
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Component& component = gameObject->GetComponentAtIndex(i);
        if (dynamic_cast<PolygonCollider2D*>(&component) != nullptr)
            m_Outlines[kPolygons].push_back(component.GetInstanceID());
        else if (dynamic_cast<EdgeCollider2D*>(&component) != nullptr)
            m_Outlines[kEdges].push_back(component.GetInstanceID());
    }
}

void vexoEngineColliders::Release()
{
    // The mesh belongs to no game object, so it would not go away with the sprite. Clearing the ID
    // makes a second call harmless.
    if (Mesh* mesh = ColliderByID<Mesh>(m_ColliderMesh))
        DestroyObjectWithChecks(mesh, true);
    m_ColliderMesh = 0;
}

bool vexoEngineColliders::Box2DPresent()
{
    return ColliderByID<BoxCollider2D>(m_Box2D) != nullptr;
}

void vexoEngineColliders::TakeOrAddBox2D()
{
    // An existing box is preferred, so repeated calls do not pile up colliders. If adding fails
    // too, the ID stays 0 and the later setters do nothing.
    m_Box2D = OwnColliderComponent<BoxCollider2D>(Object());
    if (m_Box2D == 0)
        m_Box2D = AddColliderComponent(Object(), ClassID::BoxCollider2D);
}

bool vexoEngineColliders::Box2DEnabled()
{
    BoxCollider2D* box = ColliderByID<BoxCollider2D>(m_Box2D);
    return box != nullptr && box->GetEnabled();
}

void vexoEngineColliders::SetBox2DEnabled(bool enabled)
{
    if (BoxCollider2D* box = ColliderByID<BoxCollider2D>(m_Box2D))
        box->SetEnabled(enabled);
}

void vexoEngineColliders::SetBox2D(const VexoKit::Vector2& offset, const VexoKit::Vector2& size)
{
    if (BoxCollider2D* box = ColliderByID<BoxCollider2D>(m_Box2D))
    {
        box->SetOffset(Vector2f(offset.x, offset.y));
        box->SetSize(Vector2f(size.x, size.y));
    }
}

void vexoEngineColliders::DestroyBox2D()
{
    // Asks the object rather than the stored ID, so a box that was never taken is removed as well.
    if (BoxCollider2D* own = Object() != nullptr ? Object()->QueryComponent<BoxCollider2D>() : nullptr)
        DestroyObjectWithChecks(own, true);
    m_Box2D = 0;
}

int vexoEngineColliders::OutlineCount(OutlineKind kind)
{
    return static_cast<int>(m_Outlines[kind].size());
}

bool vexoEngineColliders::OutlinePresent(OutlineKind kind, int index)
{
    return OutlineCollider(m_Outlines[kind], index) != nullptr;
}

// Replaces the entry at index when there is one and otherwise appends. With two entries, index 1
// overwrites the second, while index 5 becomes the third.
void vexoEngineColliders::AddOutline(OutlineKind kind, int index)
{
    int32_t added = kind == kPolygons ? AddColliderComponent(Object(), ClassID::PolygonCollider2D)
                                      : AddColliderComponent(Object(), ClassID::EdgeCollider2D);
    std::vector<int32_t>& list = m_Outlines[kind];
    if (index >= 0 && index < static_cast<int>(list.size()))
        list[static_cast<size_t>(index)] = added;
    else
        list.push_back(added);
}

bool vexoEngineColliders::OutlineEnabled(OutlineKind kind, int index)
{
    Collider2D* collider = OutlineCollider(m_Outlines[kind], index);
    return collider != nullptr && collider->GetEnabled();
}

void vexoEngineColliders::SetOutlineEnabled(OutlineKind kind, int index, bool enabled)
{
    if (Collider2D* collider = OutlineCollider(m_Outlines[kind], index))
        collider->SetEnabled(enabled);
}

void vexoEngineColliders::SetOutlinePoints(OutlineKind kind, int index, const std::vector<VexoKit::Vector2>& points)
{
    // The points are passed on without copying, by viewing one vector type as the other. The check
    // stops the build if their sizes differ, but it cannot notice a changed order of x and y.
    static_assert(sizeof(VexoKit::Vector2) == sizeof(Vector2f));
    Collider2D* collider = OutlineCollider(m_Outlines[kind], index);
    const auto* data = reinterpret_cast<const Vector2f*>(points.data());
    // Decided by the collider's real type, not by kind; a missing collider fails both casts and
    // nothing is set.
    if (auto* polygon = dynamic_cast<PolygonCollider2D*>(collider))
        polygon->SetPoints(data, static_cast<int>(points.size()));
    else if (auto* edge = dynamic_cast<EdgeCollider2D*>(collider))
        edge->SetPoints(data, static_cast<int>(points.size()));
}

bool vexoEngineColliders::Box3DPresent()
{
    return ColliderByID<BoxCollider>(m_Box3D) != nullptr;
}

bool vexoEngineColliders::Mesh3DPresent()
{
    return ColliderByID<MeshCollider>(m_Mesh3D) != nullptr;
}

// Counts a collider of whatever 3D type, including ones this class does not manage.
bool vexoEngineColliders::HasAnyCollider3D()
{
    GameObject* gameObject = Object();
    return gameObject != nullptr && gameObject->QueryComponent<Collider>() != nullptr;
}

// Overwrites both IDs, with 0 where the object has no such collider. TakeObjectBoxes differs in
// that it keeps a box that is still present.
void vexoEngineColliders::TakeObjectColliders3D()
{
    m_Box3D = OwnColliderComponent<BoxCollider>(Object());
    m_Mesh3D = OwnColliderComponent<MeshCollider>(Object());
}

void vexoEngineColliders::TakeOrAddBox3D()
{
    m_Box3D = OwnColliderComponent<BoxCollider>(Object());
    if (m_Box3D == 0)
        AddBox3D();
}

// Adds without looking for an existing box, so a caller that wants to reuse one goes through
// TakeOrAddBox3D.
void vexoEngineColliders::AddBox3D()
{
    m_Box3D = AddColliderComponent(Object(), ClassID::BoxCollider);
}

VexoKit::Vector3 vexoEngineColliders::Box3DCenter()
{
    BoxCollider* box = ColliderByID<BoxCollider>(m_Box3D);
    // A missing box reads as zero, which cannot be told from a real centre at the origin;
    // Box3DPresent makes the difference.
    const Vector3f c = box != nullptr ? box->GetCenter() : Vector3f(0, 0, 0);
    return VexoKit::Vector3(c.x, c.y, c.z);
}

VexoKit::Vector3 vexoEngineColliders::Box3DSize()
{
    BoxCollider* box = ColliderByID<BoxCollider>(m_Box3D);
    const Vector3f s = box != nullptr ? box->GetSize() : Vector3f(0, 0, 0);
    return VexoKit::Vector3(s.x, s.y, s.z);
}

void vexoEngineColliders::SetBox3D(const VexoKit::Vector3& center, const VexoKit::Vector3& size)
{
    if (BoxCollider* box = ColliderByID<BoxCollider>(m_Box3D))
    {
        box->SetCenter(EngineVector(center));
        box->SetSize(EngineVector(size));
    }
}

void vexoEngineColliders::DestroyBox3D()
{
    // As with the 2D box, the one found on the object is destroyed, whether or not its ID was
    // stored.
    if (BoxCollider* own = Object() != nullptr ? Object()->QueryComponent<BoxCollider>() : nullptr)
        DestroyObjectWithChecks(own, true);
    m_Box3D = 0;
}

void vexoEngineColliders::AddMesh3D()
{
    m_Mesh3D = AddColliderComponent(Object(), ClassID::MeshCollider);
}

// Refills one mesh kept for this sprite and hands it to the collider. It needs a mesh collider
// that was added or taken before, and returns without creating a mesh otherwise.
void vexoEngineColliders::SetMesh3D(const std::vector<VexoKit::Vector3>& vertices, const std::vector<int32_t>& triangles, bool convex, bool)
{
    MeshCollider* collider = ColliderByID<MeshCollider>(m_Mesh3D);
    if (collider == nullptr)
        return;
    Mesh* mesh = ColliderByID<Mesh>(m_ColliderMesh);
    // Made on first use, and again if the earlier mesh has been destroyed meanwhile.
    if (mesh == nullptr)
    {
        mesh = static_cast<Mesh*>(::Object::Produce(ClassID::Mesh));
        mesh->SetName("vexoColliderMesh");
        // Generated data: the flag keeps the mesh from being saved with the scene.
        mesh->SetHideFlags(::Object::kDontSave);
        m_ColliderMesh = mesh->GetInstanceID();
    }
    // The old triangles have to go before the vertices change, since a shorter vertex list would
    // leave them pointing past its end.
    mesh->Clear(false);
    static_assert(sizeof(VexoKit::Vector3) == sizeof(Vector3f));
    mesh->SetVertices(reinterpret_cast<const Vector3f*>(vertices.data()), static_cast<uint32_t>(vertices.size()));
    // The stored form checks every index against its vertices.
    mesh->SetTriangles(reinterpret_cast<const uint32_t*>(triangles.data()), static_cast<uint32_t>(triangles.size()), 0);
    // Needs the new vertices in place, and must come before the collider takes the mesh.
    mesh->RecalculateBounds();
    // The engine's collision meshes need no sphere smoothing: the flag is not kept.
    collider->SetSharedMesh(PPtr<Mesh>(mesh));
    collider->SetConvex(convex);
}

void vexoEngineColliders::ZeroRigidbodyCentreOfMass()
{
    GameObject* gameObject = Object();
    // Only a body on this same object is changed; without one nothing happens.
    if (Rigidbody* body = gameObject != nullptr ? gameObject->QueryComponent<Rigidbody>() : nullptr)
        body->SetCenterOfMass(Vector3f(0, 0, 0));
}

void vexoEngineColliders::TakeObjectBoxes()
{
    // Fills only the gaps: a remembered box that still exists stays, even if the object has
    // another.
    if (!Box3DPresent())
        m_Box3D = OwnColliderComponent<BoxCollider>(Object());
    if (!Box2DPresent())
        m_Box2D = OwnColliderComponent<BoxCollider2D>(Object());
}

bool vexoEngineColliders::ApplicationPlaying()
{
    return IsWorldPlaying();
}

std::string vexoEngineColliders::ObjectName()
{
    // An empty string when the object is gone.
    GameObject* gameObject = Object();
    return gameObject != nullptr ? gameObject->GetName() : std::string();
}
} // namespace VexoScripts
