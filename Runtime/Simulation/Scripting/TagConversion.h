#pragma once

#include <cstdint>

#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

// The tag number of a tag name passed in from a script. A null name raises
// the null-reference exception; a name that is not a defined tag raises the
// engine's script exception (scripts never see the undefined-tag number).
uint32_t TagStringToTag(ScriptingStringPtr name);
