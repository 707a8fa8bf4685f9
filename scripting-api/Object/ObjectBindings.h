#pragma once

#include "Runtime/Simulation/Scripting/ScriptingRuntime.h"

// Start-up of the script classes Object, Component, Behaviour,
// TrellisBehaviour, GameObject, LayerMask and TrackedReference.

// The internal calls of GameObject and LayerMask: one table per script
// class, ordered by managed class name (the bridge registers Object,
// Component, Behaviour and TrellisBehaviour).
const InternalCallTable* GetObjectInternalCallTables(int& outCount);
InternalCallTable GetGameObjectInternalCalls();
namespace VelkoEngine
{
InternalCallTable GetLayerMaskInternalCalls();
}
// Links the script classes, registers every table above and gives
// the generic getters their engine calls.
void RegisterObjectInternalCalls();

namespace VelkoEngine
{
// Each links one unit's script classes into the program.
void LinkGameObjectScriptClass();
void LinkLayerMaskScriptClass();
void LinkTrackedReferenceScriptClass();
// Installs the engine calls of the generic getters (GenericMethods.h).
void InstallGenericEngineCalls();
} // namespace VelkoEngine
