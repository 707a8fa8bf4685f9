#pragma once

#include <cstdint>

#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

class GameObject;

// One query for components by reflection type: an engine component class
// (matched by class ID, derived classes included) or a script class
// (matched against each script component's class, bases and interfaces
// included). Main thread.
struct ComponentQuery
{
    GameObject* gameObject = nullptr;
    ScriptingSystemTypeObjectPtr type = nullptr;
    // When given, receives the matches instead of a new array.
    Trellis::ScriptList* resultList = nullptr;
    bool recursive = false;
    bool firstOnly = false;
    bool includeInactive = false;
    // 0 searches descendants, 1 ancestors.
    int32_t reverse = 0;
    // The new array's element class is the requested class, else Component.
    bool searchTypeAsArrayType = false;
};

// First only: the first match's wrapper or null. Else a new array of all
// matches, or null after filling the result list. A null type raises the
// argument error "Type cannot be null.".
ScriptingObjectPtr GetComponentsOfTypeImplementation(const ComponentQuery& query);
// GetComponent: the first component of the type on the game object,
// inactive or not.
ScriptingObjectPtr GameObjectGetComponentOfSystemType(GameObject& gameObject, ScriptingSystemTypeObjectPtr type);
