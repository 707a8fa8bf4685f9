// A stand-in for a sprite class of the second sprite kit (see SpriteRoot.h).
#include "game/GameScripts.h"
#include "game/controls/SpriteRoot.h"

namespace VirtualControlScripts
{
struct SimpleSprite : SpriteRoot
{
};

const GameScript<SimpleSprite, SpriteRoot> s_SimpleSprite("SimpleSprite");
} // namespace VirtualControlScripts
