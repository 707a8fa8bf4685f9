// A plant that grows out of the ground where it is placed (the class is in
// its header, for `growingPlant`).
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "game/world/pickups/growingToadstool.h"

namespace growingToadstoolFile
{
using namespace WorldScripts;

const GameScript<growingToadstool> s_GrowingToadstool("growingToadstool", [](auto& c) {
    c.Field("minSize", &growingToadstool::minSize);
    c.Field("maxSize", &growingToadstool::maxSize);
    c.Field("growthPoint", &growingToadstool::growthPoint);
    c.Field("growthSpeed", &growingToadstool::growthSpeed);
    c.Field("goTime", &growingToadstool::goTime);
});
} // namespace growingToadstoolFile
