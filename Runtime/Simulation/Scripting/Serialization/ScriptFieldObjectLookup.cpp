// Kept apart from the scripting headers: the object model names its wrapper
// type differently, so only a plain pointer crosses between the two.
#include "Runtime/Objects/BaseClasses/BaseObject.h"

void* FindCachedScriptWrapperForInstanceID(int32_t instanceID, bool threaded)
{
    if (instanceID == 0)
        return nullptr;
    Object* object = InstanceIDToObjectThreadSafe(instanceID, threaded);
    return object != nullptr ? static_cast<void*>(object->GetCachedScriptingObject()) : nullptr;
}
