// The actor kit's components: the patrol path agents and critters walk.
#include "game/GameScripts.h"
#include "game/actors/PatrolPath.h"
#include "game/world/WorldScriptSupport.h"

namespace
{
using namespace WorldScripts;
using TransformArray = Trellis::ScriptArrayOf<Transform*>;

// An ordered list of waypoints, walked back and forth.
struct PatrolPath : VelkoEngine::TrellisBehaviour
{
    TransformArray* patrolNodes = nullptr;
    int32_t index = 0;
    bool restarting = false;

    Transform* CurrentNode()
    {
        return patrolNodes != nullptr && index >= 0 && index < int32_t(patrolNodes->Length()) ? patrolNodes->At(size_t(index)) : nullptr;
    }
    Transform* GetNextNode()
    {
        if (patrolNodes == nullptr || patrolNodes->Length() == 0)
            return nullptr;
        PatrolPathWalk walk{index, restarting};
        walk.GetNextNode(int32_t(patrolNodes->Length()));
        index = walk.index;
        restarting = walk.restarting;
        return CurrentNode();
    }
};

const GameScript<PatrolPath> s_PatrolPath("PatrolPath", [](auto& c) {
    c.Field("patrolNodes", &PatrolPath::patrolNodes);
    c.Field("index", &PatrolPath::index);
    c.Field("restarting", &PatrolPath::restarting);
    c.template Method<&PatrolPath::GetNextNode>("GetNextNode");
});
} // namespace
