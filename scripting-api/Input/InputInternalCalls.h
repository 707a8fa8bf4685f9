#pragma once

#include "Runtime/Simulation/Scripting/ScriptingRuntime.h"

// The Input and TouchScreenKeyboard tables, in that order.
const InternalCallTable* GetInputInternalCallTables(int& outCount);
// Registers them. Call before the script runtime starts.
void RegisterInputInternalCalls();
