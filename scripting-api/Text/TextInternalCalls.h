#pragma once

#include "Runtime/Simulation/Scripting/ScriptingRuntime.h"

// The Font, GUIText and TextGenerator tables, in that order, and their
// registration at start-up.
const InternalCallTable* GetTextInternalCallTables(int& outCount);
void RegisterTextInternalCalls();
