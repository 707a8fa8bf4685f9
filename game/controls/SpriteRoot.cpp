// Stand-ins for the sprite classes of a second sprite kit the game does not
// contain: their marker member tells the kit check that the kit is missing.
#include "game/GameScripts.h"
#include "game/controls/SpriteRoot.h"

namespace VirtualControlScripts
{
const GameScript<SpriteRoot> s_SpriteRoot("SpriteRoot", [](auto& c) {
    c.Field(VCPluginSettings::kFakeMemberName, &SpriteRoot::fakeMember);
    c.template Method<&SpriteRoot::Hide>("Hide");
});
} // namespace VirtualControlScripts
