#pragma once

// The row lists live with the bridge, whose own script classes use them
// too; the script API's areas include them from here.
#include "Runtime/Simulation/Scripting/ScriptApi.h"
