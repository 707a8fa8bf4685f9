#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Component.h"

// Deletes a test's game object and its components at once. Every component is
// deactivated first, as a destroyed game object's are, while its siblings
// still exist: a body's release walks its colliders.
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
        if (Component* component = dynamic_cast<Component*>(Object::IDToPointer(id)))
            component->Deactivate(kWillDestroyGameObjectDeactivate);
    }
    for (int32_t id : components)
        DeleteObjectUnderLock(Object::IDToPointer(id));
    DeleteObjectUnderLock(&gameObject);
}
