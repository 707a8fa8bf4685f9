#pragma once

// The write-once heads live with the bridge, whose own script classes use
// them too; the script API's areas include them from here.
#include "Runtime/Simulation/Scripting/ScriptApi.h"
