#pragma once

#include <cstdint>

#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"

// What the end's scripts share.
namespace EndgameScripts
{
// The value of the slot's key `name`.
inline int32_t SlotIntOf(const char* name, int32_t slot)
{
    return WorldScripts::PlayerPrefs::GetInt(WorldScripts::Text(SlotKey(name, slot)));
}
} // namespace EndgameScripts
