// The actor kit's patrol path: its waypoints, walked back and forth.
#include "game/actors/PatrolPath.h"

#include "game/GameScripts.h"

namespace ActorKitScripts
{
const GameScript<PatrolPath> s_PatrolPath("PatrolPath", [](auto& c) {
    c.Field("patrolNodes", &PatrolPath::patrolNodes);
    c.Field("index", &PatrolPath::index);
    c.Field("restarting", &PatrolPath::restarting);
    c.template Method<&PatrolPath::GetNextNode>("GetNextNode");
});
} // namespace ActorKitScripts
