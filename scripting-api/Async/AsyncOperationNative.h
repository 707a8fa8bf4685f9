#pragma once

#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

// The engine's side of the script operations: kept out of AsyncOperation.h,
// which C++ scripts include, so a script sees one AsyncOperation, the
// script's.
class AsyncOperation;

// A new script object of `klass` (AsyncOperation or a class derived from it)
// that takes over the caller's reference on the operation. Null for a null
// operation or class.
ScriptingObjectPtr CreateScriptAsyncOperation(::AsyncOperation* operation, ScriptingClassPtr klass);
