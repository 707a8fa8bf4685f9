/*
 * Ties the kit's queue of changed text meshes to the engine's frame through one hidden component
 * whose late update flushes that queue. Queueing a mesh calls a hook, installed during static
 * initialization, that finds or makes the component when none is known. The shared pointer `inst`
 * is set by that lookup or by Awake and cleared by OnDestroy. The queue itself belongs to the
 * kit's own manager, so a flush can run without the component.
 */
#include "kits/sprite/text/vexoUpdateManager.h"

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "kits/sprite/components/vexoTextComponents.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/ScriptApi.h"

namespace VexoScripts
{
vexoUpdateManager* vexoUpdateManager::inst = nullptr;

vexoUpdateManager* vexoUpdateManager::Instance()
{
    if (inst != nullptr)
        return inst;
    // One in the loaded scenes that has not woken yet.
    inst = VelkoEngine::As<vexoUpdateManager>(
        VelkoEngine::Object::FindObjectOfType(Trellis::GetSystemType(Trellis::ClassOf<vexoUpdateManager>())));
    // The search result is already stored in `inst`, so a manager found in a scene is reused and
    // no second one is made.
    if (inst != nullptr)
        return inst;
    ::GameObject* go = CreateGameObjectWithHideFlags("@vexoUpdateManager", true, ::Object::kHideInHierarchy | ::Object::kHideInInspector,
                                                     "Transform", nullptr);
    if (go == nullptr)
        return nullptr;
    std::string error;
    auto* added =
        dynamic_cast<::TrellisBehaviour*>(AddComponent(*go, ClassID::TrellisBehaviour, Trellis::ClassOf<vexoUpdateManager>(), &error));
    // A native component without a script instance counts as failure too. `inst` is still null
    // here, so the next queueing tries again.
    if (added == nullptr || added->GetInstance() == nullptr)
    {
        // No script runtime to run it: text meshes still commit in their
        // own late update.
        DestroyObjectWithChecks(go, true);
        return nullptr;
    }
    inst = static_cast<vexoUpdateManager*>(added->GetInstance());
    MarkScriptObjectDontDestroyOnLoad(go);
    return inst;
}

void vexoUpdateManager::QueueCommit(vexoTextMesh* textMesh)
{
    if (textMesh != nullptr)
        VexoKit::vexoUpdateManager::QueueCommit(&textMesh->m_Model);
}

void vexoUpdateManager::FlushQueues()
{
    // Called for its side effect of making the manager; the flush below runs even when it returns
    // null.
    Instance();
    VexoKit::vexoUpdateManager::FlushQueues();
}

void vexoUpdateManager::Awake()
{
    // The first to wake is kept. A duplicate leaves `inst` alone, though its own late update still
    // flushes the shared queue.
    if (inst == nullptr)
        inst = this;
}

void vexoUpdateManager::OnEnable()
{
    VexoKit::vexoUpdateManager::FlushQueues();
}

void vexoUpdateManager::LateUpdate()
{
    VexoKit::vexoUpdateManager::FlushQueues();
}

void vexoUpdateManager::OnDestroy()
{
    // Without this test, destroying a duplicate would drop the pointer to the live manager.
    if (inst == this)
        inst = nullptr;
}

namespace
{
// The first text mesh queued makes the manager that flushes it.
const bool s_UpdateManagerHooked = []
{
    // The lambda captures nothing, so it converts to the plain function pointer that `onQueue`
    // holds.
    VexoKit::vexoUpdateManager::onQueue = []
    {
        if (vexoUpdateManager::inst == nullptr)
            vexoUpdateManager::Instance();
    };
    return true;
}();
} // namespace

namespace
{
const ScriptBehaviourRegistration<vexoUpdateManager> s_VexoUpdateManagerScript(kVexoAssemblyName, "", "vexoUpdateManager",
                                                                               [](auto& c)
                                                                               {
                                                                                   c.StaticField("inst", &vexoUpdateManager::inst);
                                                                                   AddScriptApiMethods<vexoUpdateManager>(c);
                                                                               });
const VelkoEngine::ClassAttributes<vexoUpdateManager> s_VexoUpdateManagerScriptAttributes{VelkoEngine::ComponentMenu("")};
} // namespace
void RegisterUpdateManagerKitScript() {}

static const ScriptApiRows<vexoUpdateManager> s_VexoUpdateManagerRows{
    ScriptApiRow::Method<&vexoUpdateManager::QueueCommit>("QueueCommit"),
    ScriptApiRow::Method<&vexoUpdateManager::FlushQueues>("FlushQueues"),
};

} // namespace VexoScripts
