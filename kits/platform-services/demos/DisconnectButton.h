/*
 * Declares the button that disconnects from the match, with the rectangle that Start fills and
 * OnGUI uses.
 */
#pragma once

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "scripting-api/Math/Rect.h"

namespace PeerToPeerGame
{
struct DisconnectButton : VelkoEngine::TrellisBehaviour
{
    float w = 0.0f, h = 0.0f;
    VelkoEngine::Rect r;

    void Start();
    void OnGUI();
};
} // namespace PeerToPeerGame
