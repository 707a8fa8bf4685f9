#pragma once

#include <cstdint>

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"
#include "scripting-api/Math/Rect.h"

namespace VelkoEngine
{
struct Texture;

// The dialog asking the user to authorise the player. Nothing on this
// platform asks, so it shows nothing.
struct UserAuthorizationDialog : TrellisBehaviour
{
    static constexpr int32_t width = 385;
    static constexpr int32_t height = 155;

    Rect windowRect;
    Texture* warningIcon;

    // The dialog draws nothing here.
    void Start();
    void OnGUI();
    void DoUserAuthorizationDialog(int32_t windowID);
};
} // namespace VelkoEngine
