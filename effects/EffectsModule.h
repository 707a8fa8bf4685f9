#pragma once

#include "Runtime/Core/Misc/EngineModule.h"

// The image effects and water in a program: once the script runtime runs,
// each component that needs another on its game object declares it, so
// adding the one adds the other.
extern const EngineModule kEffectsModule;

namespace Effects
{
// The requirements, declared once a process (a second start adds nothing).
void DeclareEffectRequirements();
} // namespace Effects
