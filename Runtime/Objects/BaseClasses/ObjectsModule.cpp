/*
 * Gathers the object model's class registrations into one function and publishes it in a constant
 * module record. Building the record registers nothing: it holds the function's address, and the
 * registrations run when something calls through it.
 */
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"

#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Objects/BaseClasses/DelayedCallManager.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/BaseClasses/RectTransform.h"
#include "Runtime/Objects/BaseClasses/TagManager.h"
#include "Runtime/Objects/BaseClasses/TextAsset.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"

namespace
{
// A class left out of this list is not registered through this module. The calls run in the
// written order, which puts Transform ahead of RectTransform, the class that derives from it.
void RegisterObjectClasses()
{
    RegisterClassCallbacks_GameManager();
    RegisterClassCallbacks_GlobalGameManager();
    RegisterClassCallbacks_LevelGameManager();
    RegisterClassCallbacks_NamedObject();
    RegisterClassCallbacks_TextAsset();
    RegisterClassCallbacks_EditorExtension();
    RegisterClassCallbacks_TagManager();
    RegisterClassCallbacks_TimeManager();
    RegisterClassCallbacks_DelayedCallManager();
    RegisterClassCallbacks_Component();
    RegisterClassCallbacks_Transform();
    RegisterClassCallbacks_RectTransform();
    RegisterClassCallbacks_GameObject();
    RegisterClassCallbacks_Behaviour();
}
} // namespace

const EngineModule kObjectsModule = {
    .name = "Objects",
    .registerClasses = &RegisterObjectClasses,
};
