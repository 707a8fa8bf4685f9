/*
 * Keeps a place on a route of waypoints as an index and a direction flag, and steps both through a
 * short-lived PatrolPathWalk whose results are copied back.
 */
#pragma once

// The actor kit's patrol path: its waypoints, walked back and forth.
#include "game/actors/ActorKitSupport.h"
#include "game/actors/PatrolPathWalk.h"

namespace ActorKitScripts
{
using namespace ActorKitSupport;
using TransformArray = Trellis::ScriptArrayOf<Transform*>;

struct PatrolPath : VelkoEngine::TrellisBehaviour
{
    TransformArray* patrolNodes = nullptr;
    int32_t index = 0;
    bool restarting = false;

    int32_t Count() const { return patrolNodes != nullptr ? int32_t(patrolNodes->Length()) : 0; }
    Transform* CurrentNode()
    {
        // An index outside the array gives null: index 5 on three waypoints has no current node.
        return index >= 0 && index < Count() ? patrolNodes->At(size_t(index)) : nullptr;
    }
    Transform* GetNextNode()
    {
        if (Count() == 0)
            return nullptr;
        PatrolPathWalk walk{index, restarting};
        walk.GetNextNode(Count());
        index = walk.index;
        restarting = walk.restarting;
        return CurrentNode();
    }
};
} // namespace ActorKitScripts
