/*
 * Describes the object classes to the engine as a module: a name and one function that registers
 * the class callbacks of the managers, named objects, components and game objects.
 */
#include "Runtime/BaseClasses/ObjectsModule.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/TextAsset.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform.h"

namespace
{
// A class missing from this list is not registered by this module, so a new class needs its line
// here.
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

// The members not named here keep their defaults, so this module declares no needs and has no
// start or cleanup step.
const EngineModule kObjectsModule = {
    .name = "Objects",
    .registerClasses = &RegisterObjectClasses,
};
