#pragma once

#include "Runtime/Scripting/ScriptingRuntime.h"

// Every table of the rendering script classes, in case-insensitive order of
// the class names.
const InternalCallTable* GetRenderingInternalCallTables(int& outCount);
void RegisterRenderingInternalCalls();
// Links the rendering script classes into the program.
void LinkRenderingScriptClasses();
