#pragma once

// The actor kit's registry of the player and the camera.
#include "game/ScriptInstanceSlot.h"
#include "game/actors/ActorKitSupport.h"

namespace ActorKitScripts
{
using namespace ActorKitSupport;

struct PlayerController;

struct GameManager : VelkoEngine::TrellisBehaviour
{
    static PlayerController* Player();
    static VelkoEngine::Behaviour* Camera() { return ScriptInstanceSlot<VelkoEngine::Behaviour, GameManager>::Get(); }

    void Awake();
};
} // namespace ActorKitScripts
