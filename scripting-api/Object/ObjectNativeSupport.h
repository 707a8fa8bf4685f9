#pragma once

#include <cstdint>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Simulation/Scripting/NativeObjectFor.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"

class GameObject;

// Shared steps of the native entry points of the object bindings.

// A new game object named by the name ("New Game Object" for null) with a
// Transform.
GameObject* CreateGameObject(const char* name);
// Adds a component of the reflection type; the new component's wrapper, or
// null after a reported warning or failure.
ScriptingObjectPtr AddComponentWithType(GameObject& gameObject, ScriptingSystemTypeObjectPtr type);
