#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/TrellisBehaviour.h"

// Deletes a test's game object and its components at once. Script components
// say goodbye first, as a destroyed game object's do.
inline void DeleteWithComponents(GameObject& gameObject)
{
    std::vector<int32_t> components;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (Component* component = gameObject.GetComponentPtrAtIndex(i))
            components.push_back(component->GetInstanceID());
    }
    for (int32_t id : components)
    {
        if (TrellisBehaviour* behaviour = dynamic_cast<TrellisBehaviour*>(Object::IDToPointer(id)))
            behaviour->Deactivate(kWillDestroyGameObjectDeactivate);
    }
    for (int32_t id : components)
        DeleteObjectUnderLock(Object::IDToPointer(id));
    DeleteObjectUnderLock(&gameObject);
}
