/*
 * Runs the scene of the peer-to-peer game, from signing in to the end of a match. Awake subscribes
 * to the authentication, player-state and match-start events, and their handlers switch the scene
 * between two states. cleanUpScene sets the waiting state, with the connect button on and no
 * spheres; CheckMatchState sets the playing state once the match expects nobody else. Spheres made
 * during play are recorded in an array so that the next clean-up can destroy them.
 */
#include "kits/platform-services/demos/PTPGameController.h"

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/platform-services/GameCenterManager.h"
#include "kits/platform-services/PavrelPopUpManager.h"
#include "kits/platform-services/demos/ClickManager.h"
#include "kits/platform-services/demos/ConnectionButton.h"
#include "kits/platform-services/demos/DisconnectButton.h"
#include "kits/platform-services/demos/PeerToPeerGame.h"
#include "scripting-api/Generics/GenericMethods.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/Transform/Transform.h"

namespace PeerToPeerGame
{
void PTPGameController::Awake()
{
    // The identifier is stored before the handlers are made, because each lambda copies it at that
    // moment. A controller that wakes later overwrites the static value, but the earlier lambdas
    // keep their own number.
    instance = PreviewInstanceId(this);
    GameCenterManager::OnAuthFinished.Add(
        [self = instance](const PAV_Result& result)
        {
            // The controller is looked up by identifier on each call, as the event can outlive it.
            // A failed sign-in also ends here and leaves the buttons as they were.
            PTPGameController* controller = PreviewScreenOf<PTPGameController>(self);
            if (controller == nullptr || !result.IsSucceeded())
                return;
            const std::shared_ptr<GK_Player>& player = GameCenterManager::Player();
            PavrelPopUpManager::showMessage("Player Authed ", "ID: " + (player != nullptr ? player->Id() : std::string()) +
                                                                  "\nName: " + (player != nullptr ? player->DisplayName() : std::string()));
            controller->cleanUpScene();
        });
    GameCenterManager::Init();
    VelkoEngine::GameObject* self = gameObject();
    // cleanUpScene and CheckMatchState use b and d without a null check, so both components have
    // to be in place before either method runs. They start disabled until an event decides the
    // state.
    b = static_cast<ConnectionButton*>(self->AddComponent(Trellis::GetSystemType(Trellis::ClassOf<ConnectionButton>())));
    b->set_enabled(false);
    d = static_cast<DisconnectButton*>(self->AddComponent(Trellis::GetSystemType(Trellis::ClassOf<DisconnectButton>())));
    d->set_enabled(false);
    // The click manager is looked up, not added, so it may be missing; this is why m is tested
    // before each use.
    m = VelkoEngine::GetComponent<ClickManager>(self);
    if (m != nullptr)
        m->set_enabled(false);
    GameCenter_RTM::ActionPlayerStateChanged.Add(
        [self = instance](const std::shared_ptr<GK_Player>&, GK_PlayerConnectionState state, const std::shared_ptr<GK_RTM_Match>& match)
        {
            PTPGameController* controller = PreviewScreenOf<PTPGameController>(self);
            if (controller == nullptr)
                return;
            // The player argument is ignored: one disconnected player ends the game. Other states
            // only lead to a new look at the match's expected count.
            if (state == GK_PlayerConnectionState::Disconnected)
            {
                PavrelPopUpManager::showMessage("Disconnect", "Game finished");
                GameCenter_RTM::instance()->Disconnect();
                controller->cleanUpScene();
            }
            else
                controller->CheckMatchState(match);
        });
    GameCenter_RTM::ActionMatchStarted.Add(
        [self = instance](const GK_RTM_MatchStartedResult& result)
        {
            PTPGameController* controller = PreviewScreenOf<PTPGameController>(self);
            if (controller == nullptr)
                return;
            if (result.IsSucceeded())
                controller->CheckMatchState(result.Match());
            else
                PavrelPopUpManager::showMessage("Match Start Error", result.Error() != nullptr ? result.Error()->Description() : "");
        });
}

// Returns to the waiting state. The array is kept and only the count goes back to zero, so its
// room is used again by the next game. With a count of zero the loop never touches spheres, which
// is still null before the first sphere.
void PTPGameController::cleanUpScene()
{
    b->set_enabled(true);
    if (m != nullptr)
        m->set_enabled(false);
    d->set_enabled(false);
    for (int32_t i = 0; i < sphereCount; ++i)
        VelkoEngine::Object::Destroy(spheres->Data()[i]);
    sphereCount = 0;
}

// Both the player-state and the match-start handlers come here. The open pop-up is dismissed even
// for a null match; a message for the new state then takes its place. With one player still
// expected only "Match Created" is shown and the controls stay unchanged.
void PTPGameController::CheckMatchState(const std::shared_ptr<GK_RTM_Match>& match)
{
    PavrelPopUpManager::dismissCurrentAlert();
    if (match == nullptr)
        return;
    if (match->ExpectedPlayerCount() == 0)
    {
        PavrelPopUpManager::showMessage("Match Started",
                                        "let's play now\n   Macth.ExpectedPlayerCount): " + std::to_string(match->ExpectedPlayerCount()));
        if (m != nullptr)
            m->set_enabled(true);
        b->set_enabled(false);
        d->set_enabled(true);
        Pavrel::AlwaysLog("Sending HelloPackage ");
        // Receivers only log this package's id, since HandleReceivedPackage acts on id 1 alone.
        NetworkManager::send(HelloPackage());
    }
    else
        PavrelPopUpManager::showMessage("Match Created", "Macth.ExpectedPlayerCount): " + std::to_string(match->ExpectedPlayerCount()));
}

void PTPGameController::CreateSphere(const VelkoEngine::Vector3& position, const VelkoEngine::Color& color)
{
    // Without a prefab nothing is made and the count stays as it is.
    if (pref == nullptr)
        return;
    auto* sphere =
        static_cast<VelkoEngine::GameObject*>(VelkoEngine::Object::Instantiate(pref, position, VelkoEngine::Quaternion::identity()));
    sphere->transform()->set_position(position);
    if (VelkoEngine::Renderer* renderer = VelkoEngine::GetComponent<VelkoEngine::Renderer>(sphere))
    {
        renderer->set_enabled(true);
        // The colour is set on a new material made for this sphere, so green and red spheres can
        // share one prefab.
        VelkoEngine::Material* material = VelkoEngine::Material::New(renderer->material());
        renderer->set_material(material);
        material->set_color(color);
    }
    // A script array has a fixed length, so a full one is replaced by a larger copy. The lengths
    // run 8, 24, 56: the ninth sphere finds 8 slots taken and asks for 8 * 2 + 8.
    if (spheres == nullptr || sphereCount == int32_t(spheres->Length()))
    {
        auto* grown = static_cast<Trellis::ScriptArrayOf<VelkoEngine::GameObject*>*>(
            Trellis::NewArray(Trellis::ClassOf<VelkoEngine::GameObject>(), intptr_t(sphereCount * 2 + 8)));
        for (int32_t i = 0; i < sphereCount; ++i)
            grown->Data()[i] = spheres->Data()[i];
        spheres = grown;
    }
    spheres->Data()[sphereCount++] = sphere;
}

// Only pref is registered as a field; the other members are filled at run time by Awake and
// CreateSphere.
const ScriptBehaviourRegistration<PTPGameController> s_PTPGameControllerScript("KitScripts.dll", "", "PTPGameController",
                                                                               [](auto& c) { c.Field("pref", &PTPGameController::pref); });
} // namespace PeerToPeerGame
