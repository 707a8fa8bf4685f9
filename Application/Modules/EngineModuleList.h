#pragma once

#include <span>

#include "Core/Misc/EngineModule.h"

// The engine's modules in dependency order (each after the modules it
// needs): the player starts them, the content builder starts the same ones
// so that it writes what the player reads, and the benchmarks add their own
// after them. A test world starts the part of them its binary links, in the
// same order.
std::span<const EngineModule* const> GetEngineModuleList();
