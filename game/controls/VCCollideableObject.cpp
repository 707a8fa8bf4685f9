// The base of the controls that hit-test their collider's rectangle on the
// screen.
#include "game/GameScripts.h"
#include "game/controls/VCCollideableObject.h"

namespace VirtualControlScripts
{
const GameScript<VCCollideableObject> s_VCCollideableObject("VCCollideableObject", [](auto& c) {
    c.template Method<&VCCollideableObject::InitCollider>("InitCollider");
    c.template Method<&VCCollideableObject::AABBContains>("AABBContains");
});
} // namespace VirtualControlScripts
