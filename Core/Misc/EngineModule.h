#pragma once

#include <span>

// How an area library joins the engine: it describes itself once, as a
// module, and the engine start-up (Runtime/Objects/BaseClasses/EngineStartup.h) runs
// the modules it is given, in dependency order. Every field but the name may
// be null.
struct EngineModule
{
    const char* name = nullptr;
    // The modules whose start-up this one relies on; each must come before
    // it in a program's module list, and the start-up refuses a list where
    // one does not.
    std::span<const EngineModule* const> needs = {};
    // Adds the area's classes to the class registry (their RegisterClassCallbacks).
    void (*registerClasses)() = nullptr;
    // Hands the area's internal calls and script classes to the script
    // runtime's tables; all modules' run before any module starts.
    void (*registerInternalCalls)() = nullptr;
    // Before the classes are initialised: what the class start-up needs
    // running (the script runtime, the persistent manager).
    void (*startEarly)() = nullptr;
    // After the classes and the message tables are initialised.
    void (*start)() = nullptr;
    // Fills the hooks of lower layers the area serves and adds its entries
    // to the global callback lists (the frame loop calls its frame steps
    // directly).
    void (*installFrameSteps)() = nullptr;
    // Run in reverse order at the engine's clean-up.
    void (*cleanup)() = nullptr;
};
