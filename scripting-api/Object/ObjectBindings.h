#pragma once

#include "Runtime/Scripting/ScriptingRuntime.h"

// Start-up of the script classes Object, Component, Behaviour,
// TrellisBehaviour, GameObject, LayerMask and TrackedReference.

// The internal calls of Behaviour, Component, GameObject, LayerMask, Object
// and TrellisBehaviour: one registration function per call, each handing its
// name (without the parameter list) and native function to
// ScriptingAddInternalCall. Ordered by managed class name, then in each
// class's own order; these entries belong in the list that
// RegisterAllInternalCalls walks.
const InternalCallRegistration* GetObjectInternalCallRegistrations(int& outCount);
// Links the script classes, runs every registration function above and gives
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
