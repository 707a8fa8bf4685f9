#pragma once

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "kits/platform-services/Pavrel.h"

enum class IOSDialogResult : int32_t
{
    YES = 0,
    NO = 1,
    RATED = 2,
    REMIND = 3,
    DECLINED = 4,
};

// A system alert on a game object of its own, until the answer names the
// pressed button; then the object is destroyed.
struct BaseIOSPopup : VelkoEngine::TrellisBehaviour
{
    Trellis::ScriptString* title = nullptr;
    Trellis::ScriptString* message = nullptr;
};
