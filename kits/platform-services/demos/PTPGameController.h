/*
 * Declares the controller that ties the game's buttons, click handling and spheres to the state of
 * the match. Other code reaches the current one through Instance and asks for a sphere by colour;
 * both colours share the private CreateSphere.
 */
#pragma once

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "kits/platform-services/GameCenter_RTM.h"
#include "kits/platform-services/demos/BaseIOSFeaturePreview.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Math/Vector.h"

namespace PeerToPeerGame
{
struct ConnectionButton;
struct DisconnectButton;
struct ClickManager;

struct PTPGameController : VelkoEngine::TrellisBehaviour
{
    VelkoEngine::GameObject* pref = nullptr;
    ConnectionButton* b = nullptr;
    DisconnectButton* d = nullptr;
    ClickManager* m = nullptr;
    // Every sphere made, in order; the collector sees the script array.
    Trellis::ScriptArrayOf<VelkoEngine::GameObject*>* spheres = nullptr;
    // Counts the slots in use, not the array's length; entries at or past it are stale or empty
    // and must not be read.
    int32_t sphereCount = 0;

    // The controller that woke last, by identifier.
    static inline int32_t instance = 0;
    // Looks the identifier up on each call, so callers must test for null and should not keep the
    // pointer.
    static PTPGameController* Instance() { return PreviewScreenOf<PTPGameController>(instance); }

    void Awake();
    void cleanUpScene();
    void CheckMatchState(const std::shared_ptr<GK_RTM_Match>& match);
    void createGreenSphere(const VelkoEngine::Vector3& position) { CreateSphere(position, VelkoEngine::Color(0.0f, 1.0f, 0.0f, 1.0f)); }
    void createRedSphere(const VelkoEngine::Vector3& position) { CreateSphere(position, VelkoEngine::Color(1.0f, 0.0f, 0.0f, 1.0f)); }

private:
    void CreateSphere(const VelkoEngine::Vector3& position, const VelkoEngine::Color& color);
};
} // namespace PeerToPeerGame
