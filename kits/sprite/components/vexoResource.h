#pragma once

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"

namespace VexoScripts
{
// An asset made loadable by GUID: stored at "vexo/vexo_" followed by it.
struct vexoResource : VelkoEngine::ScriptableObject
{
    ScriptingObjectWrapper* objectReference = nullptr;
};

// Keeps the registration's unit in every program; the system's registration
// calls it.
void RegisterResourceKitScript();
} // namespace VexoScripts
