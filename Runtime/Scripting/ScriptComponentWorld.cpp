/*
 * Brings up the native class system for a program that uses the script component classes, once per
 * process. Class registrations come first, then the class and message-handler set-up that works on
 * them, and finally two manager objects are produced and placed in their slots of the manager
 * context. ProduceManager has to come after the class set-up, since it creates a manager from
 * nothing but its class ID.
 */
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Scripting/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Scripting/TrellisBehaviour.h"
#include "Runtime/Scripting/TrellisManager.h"
#include "Runtime/Scripting/TrellisScript.h"

namespace
{
template <class T> void ProduceManager(int slot)
{
    SetManagerPtrInContext(slot, Object::Produce(T::GetClassIDStatic()));
}
} // namespace

void StartScriptComponentWorld()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    // Set before the work starts, so a nested call returns at once instead of registering the
    // classes a second time.
    s_Started = true;

    RegisterClassCallbacks_EditorExtension();
    RegisterClassCallbacks_NamedObject();
    RegisterClassCallbacks_GameManager();
    RegisterClassCallbacks_GlobalGameManager();
    RegisterClassCallbacks_TimeManager();
    RegisterClassCallbacks_TagManager();
    RegisterClassCallbacks_DelayedCallManager();
    RegisterClassCallbacks_GameObject();
    RegisterClassCallbacks_Component();
    RegisterClassCallbacks_Transform();
    RegisterClassCallbacks_Behaviour();
    RegisterClassCallbacks_TrellisBehaviour();
    RegisterClassCallbacks_TrellisScript();
    RegisterClassCallbacks_TextAsset();
    RegisterClassCallbacks_TrellisManager();
    RegisterClassCallbacks_RuntimeInitializeOnLoadManager();
    Object::InitializeAllClasses();
    CreateMessageHandler();
    Object::CallInitializeClassCallbacks();
    InitializeMessageHandlers();

    ProduceManager<TimeManager>(ManagerContext::kTimeManager);
    ProduceManager<DelayedCallManager>(ManagerContext::kDelayedCallManager);
    GetManagerContext().InitializeClassIDs();
}
