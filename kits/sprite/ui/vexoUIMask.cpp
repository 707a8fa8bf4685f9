/*
 * Builds a flat rectangular mesh and an optional thin box collider from an anchor, a size and a
 * depth. The VexoKit class does the arithmetic on plain values. The script component of the same
 * name copies its fields into such a model, then writes the result to the engine's mesh filter and
 * box collider. Build runs on Awake and after each reshape, so a change to the fields shows only
 * once Build has run again. The mesh hangs on the object's filter, and OnDestroy destroys it
 * there.
 */
#include "kits/sprite/ui/vexoUIMask.h"

#include <cmath>
#include <string>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Device/Meshes/AABB.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "kits/sprite/components/vexoUIInput.h"
#include "kits/sprite/vexoKitLog.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/Math/Mathf.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"
#include "scripting-api/ScriptApi.h"
#include "scripting-api/Transform/Transform.h"

namespace VexoKit
{
// Corner order is lower left, lower right, upper left, upper right; FillMesh lays out its vertices
// in the same order, so the two must change together.
const std::array<Vector2, 4> vexoUIMask::uv = {Vector2(0, 0), Vector2(1, 0), Vector2(0, 1), Vector2(1, 1)};
// Both triangles share the diagonal from corner 0 to corner 3 and wind the same way, clockwise
// with x to the right and y up. Reversing one would turn it to face away from the other.
const std::array<int32_t, 6> vexoUIMask::indices = {0, 3, 1, 2, 3, 0};

namespace
{
// The anchor's fraction of the rectangle; (0, 0) for a value outside the nine.
Vector2 MaskAnchorFraction(Anchor anchor)
{
    // Columns and rows count from 0 to 2, so halving them gives 0, 0.5 or 1.
    const int column = AnchorColumn(anchor), row = AnchorRow(anchor);
    if (column < 0 || row < 0)
        return Vector2(0, 0);
    return Vector2(0.5f * float(column), 0.5f * float(row));
}
} // namespace

// The negated fraction puts the anchor point at the object's origin: a 4 x 2 rectangle anchored at
// its middle centre starts at (-2, -1).
Vector2 vexoUIMask::Origin() const
{
    const Vector2 f = MaskAnchorFraction(anchor);
    return Vector2(-f.x * size.x, -f.y * size.y);
}

vexoUIMask::Geometry vexoUIMask::FillMesh() const
{
    Geometry g;
    const Vector2 o = Origin();
    const float w = size.x, h = size.y;
    g.vertices = {Vector3(o.x, o.y, -depth), Vector3(o.x + w, o.y, -depth), Vector3(o.x, o.y + h, -depth),
                  Vector3(o.x + w, o.y + h, -depth)};
    g.bounds.SetMinMax(Vector3(o.x, o.y, 0), Vector3(o.x + w, o.y + h, 0));
    // The collider sits at the vertices' depth although the bounds stay at z 0, and is only 0.0002
    // thick, so it covers the rectangle without reaching towards the object.
    g.colliderCenter = Vector3(g.bounds.center().x, g.bounds.center().y, -depth);
    g.colliderSize = Vector3(g.bounds.size().x, g.bounds.size().y, 0.0002f);
    return g;
}

// Scales the anchor's offset with the size and returns how far the object must move so that the
// dragged edges land where asked. With size 2 x 2, middle centre, dMin 0 and dMax (2, 0, 0), the
// size becomes 4 x 2, the lower left corner goes from x -1 to -2, and the offset is (1, 0, 0): the
// left edge stays at -1.
Vector3 vexoUIMask::ReshapeBounds(const Vector3& dMin, const Vector3& dMax)
{
    const Vector3 s(size.x, size.y, 0);
    const Vector2 f = MaskAnchorFraction(anchor);
    const Vector3 oldMin(-f.x * s.x, -f.y * s.y, 0);
    const Vector3 n = s + dMax - dMin;
    // An axis of zero size has no ratio to scale by, so its new corner is taken as 0 instead of
    // dividing by zero.
    const Vector3 newMin(VelkoEngine::Mathf::Approximately(s.x, 0.0f) ? 0.0f : oldMin.x * n.x / s.x,
                         VelkoEngine::Mathf::Approximately(s.y, 0.0f) ? 0.0f : oldMin.y * n.y / s.y, 0.0f);
    Vector3 offset = oldMin + dMin - newMin;
    offset.z = 0.0f;
    size = Vector2(n.x, n.y);
    return offset;
}
} // namespace VexoKit

namespace VexoScripts
{
namespace
{
GameObject* MaskObjectOf(Trellis::ScriptObject* component)
{
    auto* self = KitNative<::TrellisBehaviour>(component);
    return self != nullptr ? self->GetGameObjectPtr() : nullptr;
}
} // namespace

// The result is a copy: changes made to it reach the component only if the caller writes them
// back, as ReshapeBounds does with the size. The anchor is cast without a range check; a value
// outside the nine ends up with its lower left corner on the origin.
VexoKit::vexoUIMask vexoUIMask::Model() const
{
    VexoKit::vexoUIMask m;
    m.anchor = static_cast<VexoKit::Anchor>(anchor);
    m.size = size;
    m.depth = depth;
    m.createBoxCollider = createBoxCollider;
    return m;
}

VelkoEngine::MeshFilter* vexoUIMask::ThisMeshFilter()
{
    if (!KitAlive(_thisMeshFilter))
        _thisMeshFilter = static_cast<VelkoEngine::MeshFilter*>(EngineComponentOn(gameObject(), ClassID::MeshFilter));
    return _thisMeshFilter;
}

VelkoEngine::BoxCollider* vexoUIMask::ThisBoxCollider()
{
    if (!KitAlive(_thisBoxCollider))
        _thisBoxCollider = static_cast<VelkoEngine::BoxCollider*>(EngineComponentOn(gameObject(), ClassID::BoxCollider));
    return _thisBoxCollider;
}

// A wrapper with no engine mesh behind it is returned untouched.
VelkoEngine::Mesh* vexoUIMask::FillMesh(VelkoEngine::Mesh* mesh)
{
    Mesh* native = KitNative<Mesh>(mesh);
    if (native == nullptr)
        return mesh;
    const VexoKit::vexoUIMask::Geometry g = Model().FillMesh();
    // The old contents go first, so that no earlier triangles or channels survive next to the four
    // new vertices.
    native->Clear(true);
    native->SetVertices(reinterpret_cast<const Vector3f*>(g.vertices.data()), 4);
    native->SetUV(0, reinterpret_cast<const Vector2f*>(VexoKit::vexoUIMask::uv.data()), 4);
    native->SetTriangles(reinterpret_cast<const uint32_t*>(VexoKit::vexoUIMask::indices.data()), 6, 0);
    // The engine's box takes a centre and half sizes, hence extents and not size.
    const VelkoEngine::Vector3 c = g.bounds.center(), e = g.bounds.extents();
    native->SetBounds(AABB(Vector3f(c.x, c.y, c.z), Vector3f(e.x, e.y, e.z)));
    return mesh;
}

// Needs a mesh filter on the object and does nothing without one. It can be called repeatedly: the
// filter's mesh is refilled in place and an existing box is resized, so rebuilding adds no further
// objects.
void vexoUIMask::Build()
{
    GameObject* go = MaskObjectOf(this);
    MeshFilter* filter = KitNative<MeshFilter>(ThisMeshFilter());
    if (go == nullptr || filter == nullptr)
        return;
    Mesh* mesh = filter->GetSharedMesh();
    if (mesh == nullptr)
    {
        mesh = static_cast<Mesh*>(::Object::Produce(ClassID::Mesh));
        // The mesh can be recomputed from the fields at any time, so it is kept out of saved data.
        mesh->SetHideFlags(::Object::kDontSave);
        FillMesh(static_cast<VelkoEngine::Mesh*>(ScriptingWrapperFor(mesh)));
        filter->SetSharedMesh(PPtr<Mesh>(mesh));
    }
    else
        FillMesh(static_cast<VelkoEngine::Mesh*>(ScriptingWrapperFor(mesh)));
    const VexoKit::vexoUIMask::Geometry g = Model().FillMesh();
    BoxCollider* box = KitNative<BoxCollider>(ThisBoxCollider());
    if (createBoxCollider)
    {
        std::string error;
        if (box == nullptr)
        {
            // The new box is cached straight away, so the next ThisBoxCollider call finds it
            // without a lookup. On failure the mesh has already been written and stays.
            box = dynamic_cast<BoxCollider*>(AddComponent(*go, ClassID::BoxCollider, nullptr, &error));
            _thisBoxCollider = box != nullptr ? static_cast<VelkoEngine::BoxCollider*>(ScriptingWrapperFor(box)) : nullptr;
        }
        if (box == nullptr)
        {
            VexoKit::VexoLogError("vexoUIMask '" + std::string(go->GetName()) + "': unable to add a box collider: " + error);
            return;
        }
        box->SetCenter(Vector3f(g.colliderCenter.x, g.colliderCenter.y, g.colliderCenter.z));
        box->SetSize(Vector3f(g.colliderSize.x, g.colliderSize.y, g.colliderSize.z));
    }
    else if (box != nullptr)
    {
        // Clearing createBoxCollider and rebuilding removes a box left from an earlier build; the
        // cached wrapper is dropped with it.
        DestroyObjectWithChecks(box, true);
        _thisBoxCollider = nullptr;
    }
}

void vexoUIMask::ReshapeBounds(const VelkoEngine::Vector3& dMin, const VelkoEngine::Vector3& dMax)
{
    // The model works out the new size and the offset together, while the component still holds
    // the old size.
    VexoKit::vexoUIMask m = Model();
    const VelkoEngine::Vector3 offset = m.ReshapeBounds(dMin, dMax);
    GameObject* go = MaskObjectOf(this);
    // The offset is in local space, so TransformPoint turns it into the world position that
    // SetPosition takes, with the object's rotation and scale applied.
    if (Transform* t = go != nullptr ? go->QueryComponent<Transform>() : nullptr)
        t->SetPosition(t->TransformPoint(Vector3f(offset.x, offset.y, offset.z)));
    size = m.size;
    Build();
}

void vexoUIMask::Awake()
{
    Build();
}

// Takes whichever mesh the filter holds at this moment, so a mesh shared with another filter would
// be lost there too.
void vexoUIMask::OnDestroy()
{
    MeshFilter* filter = KitNative<MeshFilter>(ThisMeshFilter());
    if (Mesh* mesh = filter != nullptr ? filter->GetSharedMesh() : nullptr)
        DestroyObjectWithChecks(mesh, false);
}

void vexoUIMask::OnDrawGizmosSelected()
{
    MeshFilter* filter = KitNative<MeshFilter>(ThisMeshFilter());
    Mesh* mesh = filter != nullptr ? filter->GetSharedMesh() : nullptr;
    if (mesh == nullptr)
        return;
    VelkoEngine::Gizmos::set_matrix(transform()->localToWorldMatrix());
    const AABB b = mesh->GetBounds();
    // The box runs from the object's plane to just past the rectangle: depth 1 gives z -1.001, a
    // centre at -0.5005 and a thickness of 1.001. The small excess keeps its front face off the
    // mesh.
    const float z = -1.001f * depth;
    const VelkoEngine::Vector3 center(b.m_Center.x, b.m_Center.y, z / 2.0f);
    // DrawCube takes full sizes, so the half extents are doubled; fabs keeps the thickness
    // positive for either sign of depth.
    const VelkoEngine::Vector3 extent(2.0f * b.m_Extent.x, 2.0f * b.m_Extent.y, std::fabs(z));
    VelkoEngine::Gizmos::set_color(VelkoEngine::Color(56 / 255.0f, 146 / 255.0f, 227 / 255.0f, 96 / 255.0f));
    VelkoEngine::Gizmos::DrawCube(center, extent);
    VelkoEngine::Gizmos::set_color(VelkoEngine::Color(22 / 255.0f, 145 / 255.0f, 1.0f, 1.0f));
    VelkoEngine::Gizmos::DrawWireCube(center, extent);
}

namespace
{
const ScriptBehaviourRegistration<vexoUIMask> s_VexoUIMaskScript(kVexoAssemblyName, "", "vexoUIMask",
                                                                 [](auto& c)
                                                                 {
                                                                     c.Field("anchor", &vexoUIMask::anchor);
                                                                     c.Field("size", &vexoUIMask::size);
                                                                     c.Field("depth", &vexoUIMask::depth);
                                                                     c.Field("createBoxCollider", &vexoUIMask::createBoxCollider);
                                                                     c.template Method<&vexoUIMask::OnDrawGizmosSelected>(
                                                                         "OnDrawGizmosSelected");
                                                                     c.template Attribute<VelkoEngine::ExecuteInEditMode>();
                                                                     AddScriptApiMethods<vexoUIMask>(c);
                                                                 });
// Build gives up without a mesh filter, which is why the component requires one.
const VelkoEngine::ClassAttributes<vexoUIMask> s_VexoUIMaskScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/UI/Core/vexoUIMask"), VelkoEngine::RunsInEditMode(),
    VelkoEngine::RequiresComponents<VelkoEngine::MeshRenderer, VelkoEngine::MeshFilter>()};
} // namespace

// Empty on purpose: the call only makes the linker keep this unit, whose static objects do the
// registering.
void RegisterUIMaskKitScript() {}

static const ScriptApiRows<vexoUIMask> s_VexoUIMaskRows{
    ScriptApiRow::Method<&vexoUIMask::ThisMeshFilter>("get_ThisMeshFilter"),
    ScriptApiRow::Method<&vexoUIMask::ThisBoxCollider>("get_ThisBoxCollider"),
    ScriptApiRow::Method<&vexoUIMask::FillMesh>("FillMesh"),
    ScriptApiRow::Method<&vexoUIMask::Build>("Build"),
    ScriptApiRow::Method<&vexoUIMask::ReshapeBounds>("ReshapeBounds"),
};

} // namespace VexoScripts
