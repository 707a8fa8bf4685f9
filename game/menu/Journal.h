#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The quest journal: the titles of the quests reached, newest on top, and
// the selected quest's diary entries, newest on top, with the item the
// quest gave. Fourteen quests; their texts are the journal's own.
inline constexpr int32_t kJournalQuests = 14;
inline constexpr const char* kJournalOpeningTitle = "Where Am I?";

const std::string& JournalTitle(int32_t quest);
const std::vector<std::string>& JournalEntries(int32_t quest);
const std::string& JournalOpening();

// The title lines from the top for "questNum" n: the opening title alone
// before the first quest, else the quests reached (at most 14), newest
// first.
std::vector<std::string> JournalTitleLines(int32_t questNum);

// The quest a title line names, 1 to 14, or 0 for any other text.
int32_t JournalQuestOfTitle(const std::string& title);

struct JournalPage
{
    std::array<std::string, 3> lines;
    bool grey = false;       // the top line of a completed quest
    bool changeItem = false; // the item shown changes
    int32_t icon = -1;       // index into the item pictures; -1 none
    std::string itemName;
    bool moveLines = false; // lines 2 and 3 move to these heights
    float line2Y = 0.0f, line3Y = 0.0f;
};

// What the journal shows for quest `quest` on a slot at quest n, stage s,
// from the quest's `entries` (its own when not given). A stage past the
// entries shows what there is.
JournalPage JournalPageFor(int32_t quest, int32_t questNum, int32_t questStage, const std::vector<std::string>& entries);
JournalPage JournalPageFor(int32_t quest, int32_t questNum, int32_t questStage);

// The selector moves one line, never past the top nor past line n.
int32_t MoveJournalSelector(int32_t selectorPos, int32_t by, int32_t questNum);
