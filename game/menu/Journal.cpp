/*
 * Turns a slot's quest number and stage into what the journal shows: the title list, and for one
 * quest a page of entries, item and line heights. The quest table is the base; a quest's number is
 * its row plus one, and the switches and special cases use those numbers, so reordering rows
 * breaks them. JournalPageFor compares the chosen quest with the one reached to pick finished,
 * current or unreached content. The tables do not change once built, so results depend only on the
 * arguments.
 */
#include "game/menu/Journal.h"

#include <algorithm>

namespace
{
struct QuestItem
{
    int32_t icon;
    const char* name;
};
constexpr QuestItem kNone{-1, ""};

struct JournalQuest
{
    const char* title;
    // Oldest first; JournalPageFor turns the order round for display.
    std::vector<std::string> entries;
    float line2Y, line3Y;
};

const std::vector<JournalQuest>& Quests()
{
    // Built on the first call and kept for the whole run, so the references JournalEntries hands
    // out stay valid. Range checks use kJournalQuests, not the table's size, so the two must
    // agree.
    static const std::vector<JournalQuest> quests = {
        {"Elder of Agility",
         {"What happened? Why am I a deer?\nI remember falling asleep by the fire,\nand now I wake on four legs in an orchard.",
          "An old deer with grey antlers found me.\nHe taught me to leap twice in the air\nand told me of ten statues hidden\nin the wild, each holding a power."},
         0.15f, -0.125f},
        {"Old Hermit",
         {"An old man in the cliffs has lost his monocle.\nHe can hardly see his own hand.",
          "I found the monocle glinting in the grass.",
          "The hermit thanked me with a toadstool\nand sent me to an elder in the cliffs."},
         0.25f, 0.125f},
        {"Elder of Wind",
         {"The elder of the cliffs asked me to make\na jump no deer could make.",
          "I made it somehow. He taught me to dash\nlike the wind."},
         0.25f, 0.125f},
        {"Sad Woman",
         {"A widow in the desert wept by her door.\nHer children are sick; she needs witch hazel.",
          "I brought her the witch hazel.\nShe gave me her late husband's relic."},
         0.2f, 0.125f},
        {"Priest",
         {"A priest in the swamp wants followers\nfor his empty church.",
          "The church has its congregation now.\nHe gave me a cross against dark creatures."},
         0.2f, 0.125f},
        {"Steamboat Ghost",
         {"The widow gave me a picture of her family\nfor her husband's ghost on the old steamboat.", " ", " "}, 0.425f, 0.425f},
        {"Elder of Thunder",
         {"An elder told me of a huge snapping turtle\ndeep in the caves, and taught me to pound\nthe ground with my hooves."},
         0.2f, 0.125f},
        {"Snapping Turtle Boss",
         {"The snapping turtle is beaten.",
          "The elder gave me hemlock bark and spoke\nof a dark witch who lives in the caves."},
         0.15f, 0.125f},
        {"Which Witch",
         {"The dark witch would not stop attacking me.",
          "She tired at last and gave me the key\nto her sister's hut."},
         0.1f, 0.125f},
        {"Witch Sister",
         {"The good witch has trouble with skunks\naround her hovel.", "The skunks are gone. She gave me a relic."}, 0.15f, 0.125f},
        {"Submariner",
         {"A diver's contraption is stuck\nat the bottom of the lake.", "It rose again. The diver gave me a relic."}, 0.2f, 0.125f},
        {"Elder of Strength",
         {"Deer are trapped high in the snowy mountains.",
          "They are safe now. The elder taught me\nthe Piercing Antler."},
         -0.05f, 0.125f},
        {"Eagle", {"The eagle has fallen, and with it\nI gained the last relic.", " "}, 0.425f, 0.125f},
        {"Hunter Friend", {" ", " "}, 0.0f, 0.0f},
    };
    return quests;
}

// Returned by reference for a quest number out of range, so they must outlive the calls.
const std::string kEmpty;
const std::vector<std::string> kNoEntries;

// The item a finished quest leaves on its page. Quests 2 and 9 show items only while current, so
// they fall to the default here.
QuestItem CompletedItem(int32_t quest)
{
    switch (quest)
    {
    case 4:
        return {1, "Relic 1"};
    case 5:
        return {2, "Priest's Cross"};
    case 6:
        return {4, "Relic 2"};
    case 8:
        return {5, "Relic 3"};
    case 10:
        return {8, "Relic 4"};
    case 11:
        return {9, "Relic 5"};
    case 13:
        return {10, "Relic 6"};
    default:
        return kNone;
    }
}

QuestItem CurrentItem(int32_t quest, int32_t stage)
{
    switch (quest)
    {
    case 2:
        return stage == 2 ? QuestItem{0, "Old Man's Monocle"} : kNone;
    case 6:
        return stage == 2 ? QuestItem{3, "Family Picture"} : stage >= 3 ? QuestItem{4, "Relic 2"} : kNone;
    case 8:
        return {5, "Relic 3"};
    case 9:
        return stage == 1 ? QuestItem{6, "Hemlock Bark"} : QuestItem{7, "Witch Hovel Key"};
    case 4:
    case 5:
    case 10:
    case 11:
    case 13:
        // The reward appears from stage 2 and is the one the finished quest keeps: quest 4 has
        // none at stage 1 and Relic 1 at stage 2.
        return stage >= 2 ? CompletedItem(quest) : kNone;
    default:
        return kNone;
    }
}
} // namespace

const std::string& JournalTitle(int32_t quest)
{
    // The table holds plain character pointers, so strings are made once here to have something
    // lasting to return by reference.
    static std::vector<std::string> titles = [] {
        std::vector<std::string> out;
        for (const JournalQuest& q : Quests())
            out.emplace_back(q.title);
        return out;
    }();
    return quest >= 1 && quest <= kJournalQuests ? titles[size_t(quest - 1)] : kEmpty;
}

const std::vector<std::string>& JournalEntries(int32_t quest)
{
    return quest >= 1 && quest <= kJournalQuests ? Quests()[size_t(quest - 1)].entries : kNoEntries;
}

const std::string& JournalOpening()
{
    static const std::string opening = "The strangest dream. A storm, a light\n"
                                       "in the trees, a voice calling a name\n"
                                       "I did not know was mine.\n"
                                       "Then the cold grass under me,\n"
                                       "the smell of apples and rain.\n"
                                       "I tried to stand and could not;\n"
                                       "my legs were thin and my feet were hooves.\n"
                                       "In the brook I saw a fawn looking back.\n"
                                       "Where am I? What am I?\n"
                                       "The orchard goes on and on,\n"
                                       "and somewhere beyond it\n"
                                       "someone may know the answer.\n"
                                       "I have to find them.";
    return opening;
}

std::vector<std::string> JournalTitleLines(int32_t questNum)
{
    if (questNum <= 0)
        return {kJournalOpeningTitle};
    const int32_t count = std::min(questNum, kJournalQuests);
    std::vector<std::string> lines(static_cast<size_t>(count));
    // Fills from the bottom: with three quests reached, quest 1 goes to index 2 and quest 3 to
    // index 0.
    for (int32_t i = 0; i < count; ++i)
        lines[size_t(count - 1 - i)] = JournalTitle(i + 1);
    return lines;
}

// Needs the exact text, since the title is the key back to its quest. The opening title is not in
// the table and gives 0.
int32_t JournalQuestOfTitle(const std::string& title)
{
    for (int32_t quest = 1; quest <= kJournalQuests; ++quest)
        if (JournalTitle(quest) == title)
            return quest;
    return 0;
}

JournalPage JournalPageFor(int32_t quest, int32_t questNum, int32_t questStage)
{
    return JournalPageFor(quest, questNum, questStage, JournalEntries(quest));
}

JournalPage JournalPageFor(int32_t quest, int32_t questNum, int32_t questStage, const std::vector<std::string>& entries)
{
    JournalPage page;
    // The untouched page has changeItem and moveLines false, so it asks for no change of item or
    // heights.
    if (quest < 1 || quest > kJournalQuests)
        return page;
    const JournalQuest& q = Quests()[size_t(quest - 1)];
    page.moveLines = quest != kJournalQuests;
    page.line2Y = q.line2Y;
    page.line3Y = q.line3Y;
    QuestItem item = kNone;
    // These quests have no item at any stage, so even when still ahead they clear the picture.
    // Other unreached quests, apart from 8, leave changeItem false.
    if (quest == 1 || quest == 3 || quest == 7 || quest == 12 || quest == 14)
        page.changeItem = true;
    if (quest == 8)
    {
        page.changeItem = true;
        item = {5, "Relic 3"};
    }
    const auto fill = [&](int32_t shown) {
        shown = std::clamp(shown, 0, int32_t(entries.size()));
        for (int32_t j = 0; j < shown; ++j)
            if (shown - 1 - j < 3)
                page.lines[size_t(shown - 1 - j)] = entries[size_t(j)];
    };
    // Comes after the defaults above so that a reached quest overrides them; a finished one
    // ignores the stage.
    if (quest < questNum)
    {
        page.changeItem = true;
        item = CompletedItem(quest);
        page.grey = true;
        fill(int32_t(entries.size()));
    }
    else if (quest == questNum)
    {
        page.changeItem = true;
        item = CurrentItem(quest, questStage);
        fill(questStage);
    }
    page.icon = item.icon;
    page.itemName = item.name;
    return page;
}

// Only the sign of `by` counts, so 5 moves one line just as 1 does, and at either end the position
// comes back unchanged.
int32_t MoveJournalSelector(int32_t selectorPos, int32_t by, int32_t questNum)
{
    if (by < 0 && selectorPos > 1)
        return selectorPos - 1;
    if (by > 0 && selectorPos < questNum)
        return selectorPos + 1;
    return selectorPos;
}
