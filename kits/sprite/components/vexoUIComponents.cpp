#include "kits/sprite/components/vexoUIComponents.h"

#include <string>

#include "Runtime/BaseClasses/AddRemoveComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Meshes/AABB.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/TrellisBehaviour.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "kits/sprite/components/vexoUIInput.h"
#include "kits/sprite/vexoKitLog.h"
#include "scripting-api/ScriptApi.h"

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

VexoKit::vexoUIMask vexoUIMask::Model() const
{
    VexoKit::vexoUIMask m;
    m.anchor = static_cast<VexoKit::Anchor>(anchor);
    m.size = size;
    m.depth = depth;
    m.createBoxCollider = createBoxCollider;
    return m;
}

VELKO_API(vexoUIMask, void, Build, (), "Build")
{
    GameObject* go = MaskObjectOf(this);
    MeshFilter* filter = go != nullptr ? go->QueryComponent<MeshFilter>() : nullptr;
    if (filter == nullptr)
        return;
    const VexoKit::vexoUIMask::Geometry g = Model().FillMesh();
    Mesh* mesh = filter->GetSharedMesh();
    if (mesh == nullptr)
    {
        mesh = static_cast<Mesh*>(::Object::Produce(ClassID::Mesh));
        mesh->SetHideFlags(::Object::kDontSave);
        filter->SetSharedMesh(PPtr<Mesh>(mesh));
    }
    mesh->Clear(true);
    mesh->SetVertices(reinterpret_cast<const Vector3f*>(g.vertices.data()), 4);
    mesh->SetUV(0, reinterpret_cast<const Vector2f*>(VexoKit::vexoUIMask::uv.data()), 4);
    mesh->SetTriangles(reinterpret_cast<const uint32_t*>(VexoKit::vexoUIMask::indices.data()), 6, 0);
    const VelkoEngine::Vector3 c = g.bounds.center(), e = g.bounds.extents();
    mesh->SetBounds(AABB(Vector3f(c.x, c.y, c.z), Vector3f(e.x, e.y, e.z)));
    BoxCollider* box = go->QueryComponent<BoxCollider>();
    if (createBoxCollider)
    {
        std::string error;
        if (box == nullptr)
            box = dynamic_cast<BoxCollider*>(AddComponent(*go, ClassID::BoxCollider, nullptr, &error));
        if (box == nullptr)
        {
            VexoKit::VexoLogError("vexoUIMask '" + std::string(go->GetName()) + "': unable to add a box collider: " + error);
            return;
        }
        box->SetCenter(Vector3f(g.colliderCenter.x, g.colliderCenter.y, g.colliderCenter.z));
        box->SetSize(Vector3f(g.colliderSize.x, g.colliderSize.y, g.colliderSize.z));
    }
    else if (box != nullptr)
        DestroyObjectWithChecks(box, true);
}

VELKO_API(vexoUIMask, void, ReshapeBounds, (const VelkoEngine::Vector3& dMin, const VelkoEngine::Vector3& dMax), "ReshapeBounds")
{
    VexoKit::vexoUIMask m = Model();
    const VelkoEngine::Vector3 offset = m.ReshapeBounds(dMin, dMax);
    GameObject* go = MaskObjectOf(this);
    if (Transform* t = go != nullptr ? go->QueryComponent<Transform>() : nullptr)
        t->SetPosition(t->TransformPoint(Vector3f(offset.x, offset.y, offset.z)));
    size = m.size;
    Build();
}

void vexoUIMask::Awake()
{
    Build();
}

void vexoUIMask::OnDestroy()
{
    GameObject* go = MaskObjectOf(this);
    MeshFilter* filter = go != nullptr ? go->QueryComponent<MeshFilter>() : nullptr;
    if (Mesh* mesh = filter != nullptr ? filter->GetSharedMesh() : nullptr)
        DestroyObjectWithChecks(mesh, false);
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
                                                                     AddScriptApiMethods<vexoUIMask>(c);
                                                                 });
} // namespace
void RegisterUIKitScripts()
{
    RegisterUIInputKitScripts();
    RegisterUIControlKitScripts();
    RegisterUIScrollingKitScripts();
    RegisterUITextInputKitScripts();
    RegisterButtonKitScripts();
}
} // namespace VexoScripts
