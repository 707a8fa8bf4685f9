#pragma once

// Stand-ins for the sprite classes of a second sprite kit the game does not
// contain: their marker member tells the kit check that the kit is missing.
#include "game/controls/VirtualControlScriptSupport.h"
#include "game/controls/VirtualControlRegistry.h"

namespace VirtualControlScripts
{
struct SpriteRoot : VelkoEngine::TrellisBehaviour
{
    bool fakeMember = false;
    void Hide() {}
};
} // namespace VirtualControlScripts
