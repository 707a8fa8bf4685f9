#pragma once

#include "Platform/Trellis/TrellisObject.h"
#include "scripting-api/Object/GameObject.h"

namespace ActorKitScripts
{
// One block the generator may lay: its prefab and its width along x.
struct LevelBlock : Trellis::ScriptObject
{
    VelkoEngine::GameObject* Prefab = nullptr;
    int32_t Length = 0;
};
} // namespace ActorKitScripts
