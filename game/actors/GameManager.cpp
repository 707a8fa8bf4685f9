// The actor kit's registry of the player and the camera.
#include "game/actors/GameManager.h"

#include "game/GameScripts.h"
#include "game/actors/ActorKitRegistry.h"
#include "game/actors/Health.h"
#include "game/actors/PlayerController.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Rendering/Camera.h"

namespace ActorKitScripts
{
// Awake looks up the main camera's script and the tagged player's controller and stores each in a
// static slot. Other code reads them back through Camera and Player, and RegisteredPlayerHealth
// goes on from the player to its Health, so these are useful only after Awake has run.
const GameScript<GameManager> s_GameManager("GameManager");

PlayerController* GameManager::Player()
{
    return ScriptInstanceSlot<PlayerController>::Get();
}

void GameManager::Awake()
{
    VelkoEngine::Application::set_targetFrameRate(60);
    VelkoEngine::Camera* main = VelkoEngine::Camera::main();
    // Without a main camera the slot is set to null, which also replaces an earlier scene's entry.
    ScriptInstanceSlot<VelkoEngine::Behaviour, GameManager>::Set(
        Ref(main) ? GameScriptOf<VelkoEngine::Behaviour>(main->gameObject(), "Smart2DCamera") : nullptr);
    GameObject* player = GameObject::FindGameObjectWithTag(Text("Player"));
    ScriptInstanceSlot<PlayerController>::Set(GameScriptOf<PlayerController>(player, "PlayerController"));
}
} // namespace ActorKitScripts

RegisteredHealth RegisteredPlayerHealth()
{
    ActorKitScripts::PlayerController* player = ActorKitScripts::GameManager::Player();
    ActorKitScripts::Health* health = player != nullptr ? WorldScripts::GameScriptOf<ActorKitScripts::Health>(player->gameObject(), "Health") : nullptr;
    // The same Health fills both members, once as component and once as model. No player or no
    // Health gives an empty result, which callers can test for.
    return health != nullptr ? RegisteredHealth{health, health} : RegisteredHealth{};
}
