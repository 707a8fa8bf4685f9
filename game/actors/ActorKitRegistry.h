#pragma once

// What the actor kit's registry offers components outside its file.
#include "game/actors/HealthModel.h"

namespace VelkoEngine
{
struct Behaviour;
}

// The registered player's health: its component (to tell whether it still
// lives) and its hit points; both null without a registered player with one.
struct RegisteredHealth
{
    Ref<VelkoEngine::Behaviour> component = nullptr;
    HealthModel* model = nullptr;
};
RegisteredHealth RegisteredPlayerHealth();
