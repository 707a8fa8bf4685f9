#pragma once

#include "Runtime/Simulation/Scripting/ScriptingRuntime.h"

// Start-up of the script math types.

// Links the script classes of the math value types (engine image,
// namespaces "VelkoEngine" and "VelkoEngine.Rendering") into the program, so
// that the runtime builds them when it starts.
void LinkMathScriptClasses();

// The internal calls of Bounds, Matrix4x4, Quaternion, Random and Vector3:
// one table per script class, ordered by managed class name.
const InternalCallTable* GetMathInternalCallTables(int& outCount);
// Registers every table above and links the script classes.
void RegisterMathInternalCalls();
