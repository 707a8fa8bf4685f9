#pragma once

#include <span>
#include <string>
#include <vector>

#include "Core/Misc/EngineModule.h"

// The one start-up of the engine, for the player, the content builder, the
// benchmarks and the test worlds. The modules come in dependency order; the
// steps run across all of them, one step at a time:
//   1. every module's internal calls (before any script runtime starts),
//   2. every module's early start,
//   3. every module's classes, then the class registry's initialisation, the
//      message tables, the classes' post-initialisation and the managers'
//      class IDs,
//   4. every module's start, then its frame steps.
// Logs once which optional modules are absent. Refuses, with the message of
// CheckModuleOrder and without starting anything, a list in which a module
// comes before one it needs. Once per process until StopEngine: a second
// call does nothing and answers false.
bool StartEngine(std::span<const EngineModule* const> modules);
// Empty when every module's needs come before it in the list; otherwise the
// first fault, naming both modules.
std::string CheckModuleOrder(std::span<const EngineModule* const> modules);
// Destroys every object still alive (DestroyEveryObject), then runs each
// started module's clean-up, last module first.
void StopEngine();
bool IsEngineStarted();
// Whether the module is in the running engine's list.
bool IsEngineModuleRunning(const EngineModule& module);
// The modules of the running engine; empty when it does not run.
std::span<const EngineModule* const> GetEngineModules();

// The optional modules the engine has a place for (player-loop hooks or a
// module interface) that the list does not hold, in the order named.
std::vector<std::string> FindAbsentOptionalModules(std::span<const EngineModule* const> modules);

// The names of every registered class, sorted.
std::vector<std::string> GetRegisteredClassNames();
