#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "kits/platform-services/GameCenter_RTM.h"

namespace PeerToPeerGame
{
struct ClickManager : VelkoEngine::TrellisBehaviour
{
    // Packages are taken from the start, while the presses are still off.
    void Awake() { GameCenter_RTM::ActionDataReceived.Add(&HandleActionDataReceived); }
    static void HandleActionDataReceived(const std::shared_ptr<GK_Player>&, const std::vector<uint8_t>& data);

    void Update();
};
} // namespace PeerToPeerGame
