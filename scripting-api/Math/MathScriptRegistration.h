#pragma once

#include "Runtime/Scripting/ScriptingRuntime.h"

// Start-up of the script math types.

// Links the script classes of the math value types (engine image,
// namespaces "VelkoEngine" and "VelkoEngine.Rendering") into the program, so
// that the runtime builds them when it starts.
void LinkMathScriptClasses();

// The internal calls of Bounds, Matrix4x4, Quaternion, Random and Vector3:
// one registration function per call, each handing its name (without the
// parameter list) and native function to ScriptingAddInternalCall. Ordered
// by managed class name, then in each class's own order; these entries belong
// in the list that RegisterAllInternalCalls walks.
const InternalCallRegistration* GetMathInternalCallRegistrations(int& outCount);
// Runs every registration function above and links the script classes.
void RegisterMathInternalCalls();
