#pragma once

#include <cstdint>
#include <optional>
#include <string>

class SlotPreferences;

// A slot's world file: none, one a new game or a reset writes, or one that
// holds more (or cannot be read).
enum class SlotWorld
{
    kNone,
    kFresh,
    kGrown,
};

// What a save slot holds, from its keys and its world file.
struct SlotCondition
{
    // The keys hold a game Continue can load: the deer entered a block
    // (the first one is block 0) and did not choose to become human.
    bool game = false;
    // The save could not be read whole: the damaged preferences lost keys of
    // the slot (of a slot that had any: a key survived or its world is
    // there; every game has one), the slot has no block key beside a world
    // that grew, or its keys are older than their world.
    bool unreadable = false;
    // The last of those: the keys are a fresh slot's (no block entered, as
    // a new game writes them) beside a world that grew, so none of them
    // tells where the deer was.
    bool olderThanWorld = false;
    // An unreadable slot whose keys hold no game beside a world that grew:
    // Continue reads its game from the world.
    bool worldOnly = false;
    // Anything a new game would replace: a game, an unreadable save or a
    // world that grew.
    bool holdsAnything = false;
};

SlotCondition DescribeSlotCondition(SlotPreferences& preferences, int32_t slot, SlotWorld world);

// What a save slot's panel on the title menu shows. A text left empty in
// `std::optional` keeps what the panel showed before (a value out of its
// table changes nothing).
struct SlotSummary
{
    bool empty = true;
    std::string name;
    std::optional<std::string> growth;
    std::optional<int32_t> lifeStage;
    std::string progress;
    std::string days;
    std::optional<std::string> mode;
    // The save of the slot could not be read whole: the panel says so.
    bool unreadable = false;
};

inline constexpr const char* kUnreadableSlotText = "Could not be read";

// The summary of slot `slot` (1 to 3) on the panel named `panelName`.
SlotSummary DescribeSaveSlot(SlotPreferences& preferences, int32_t slot, const std::string& panelName, const SlotCondition& condition);
