#pragma once

#include <cstdint>
#include <string>

class SlotPreferences;

// Mends the keys of a slot whose save could not be read whole, so that it
// plays on from what survived:
// - the deer's place is two sets of keys, its last place ("playerBlock",
//   "playerX", "playerY") and its save point ("saveBlock", "saveX",
//   "saveY"); one that the damage cost (a key absent or older than the
//   rest) is taken whole from the other; with both gone, from the world
//   `worldText`: the block the deer stood on when that key survived, else
//   the farthest whole block less the three the world lays ahead of the
//   deer, at that block's start; with no whole block there either, a fresh
//   slot's place (the slot then holds no game);
// - a lost "gameMode" becomes Normal;
// - every other slot key that holds nothing takes a new game's value.
// `olderThanWorld`: the keys are a fresh slot's beside a world that grew,
// so none of them tells where the deer was. Returns what it did, for the
// log; empty when nothing changed.
std::string RecoverSlotKeys(SlotPreferences& preferences, const std::string& worldText, int32_t slot, bool olderThanWorld);
