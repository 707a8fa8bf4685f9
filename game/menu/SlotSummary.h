#pragma once

#include <cstdint>
#include <optional>
#include <string>

class SlotPreferences;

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
SlotSummary DescribeSaveSlot(SlotPreferences& preferences, int32_t slot, const std::string& panelName);
