/*
 * Checks the journal's titles, pages and selector as plain function calls, then runs the journal
 * script for a frame and compares its arrays with the same functions. Quests count from 1 to 14,
 * and 0 stands for no quest. Entries are stored oldest first but shown newest first, so the page
 * checks read the two lists in opposite directions.
 */
#include <gtest/gtest.h>

#include "game/GameScripts.h"
#include "game/menu/Journal.h"
#include "game/world/WorldScriptSupport.h"
#include "tests/game/ScriptWorld.h"

namespace JournalTestsFile
{
TEST(Journal, TitlesAreTheQuestsReachedNewestOnTop)
{
    // With no quest reached there is still one line, a placeholder that JournalQuestOfTitle maps
    // back to 0.
    EXPECT_EQ(JournalTitleLines(0), (std::vector<std::string>{"Where Am I?"}));
    EXPECT_EQ(JournalTitleLines(3), (std::vector<std::string>{"Elder of Wind", "Old Hermit", "Elder of Agility"}));
    // 20 is more than there are quests, so the list stops at all 14 instead of running past the
    // end.
    const std::vector<std::string> all = JournalTitleLines(20);
    ASSERT_EQ(all.size(), 14u);
    EXPECT_EQ(all.front(), "Hunter Friend");
    EXPECT_EQ(all.back(), "Elder of Agility");
    EXPECT_EQ(JournalQuestOfTitle("Snapping Turtle Boss"), 8);
    EXPECT_EQ(JournalQuestOfTitle("Where Am I?"), 0);
    EXPECT_EQ(JournalQuestOfTitle(""), 0);
    // Starts at 1 because line breaks only separate lines: 12 breaks make 13 lines.
    int32_t openingLines = 1;
    for (char c : JournalOpening())
        openingLines += c == '\n';
    EXPECT_EQ(openingLines, 13);
}

TEST(Journal, APageShowsEntriesNewestOnTopWithTheQuestsItem)
{
    const struct
    {
        // quest is the page opened, questNum the quest the player has reached, and stage the
        // progress within that one. For a finished quest the stage no longer counts: page 2 at "3,
        // 1" is grey and shows all 3 entries, while at "2, 2" it shows 2. Page 5 at quest 4 is not
        // reached and stays empty.
        int32_t quest, questNum, stage;
        int32_t entriesShown;
        bool grey;
        // -1 goes with an empty item name. An item can depend on the stage: quest 2 shows the
        // monocle at stage 2 and no longer at stage 3.
        int32_t icon;
        const char* item;
    } cases[] = {
        {3, 3, 1, 1, false, -1, ""},
        {2, 3, 1, 3, true, -1, ""},
        {2, 2, 2, 2, false, 0, "Old Man's Monocle"},
        {2, 2, 3, 3, false, -1, ""},
        {8, 8, 1, 1, false, 5, "Relic 3"},
        {8, 9, 1, 2, true, 5, "Relic 3"},
        {6, 6, 1, 1, false, -1, ""},
        {6, 6, 2, 2, false, 3, "Family Picture"},
        {6, 6, 3, 3, false, 4, "Relic 2"},
        {9, 9, 1, 1, false, 6, "Hemlock Bark"},
        {9, 9, 2, 2, false, 7, "Witch Hovel Key"},
        {4, 4, 1, 1, false, -1, ""},
        {4, 5, 1, 2, true, 1, "Relic 1"},
        {13, 13, 2, 2, false, 10, "Relic 6"},
        {5, 4, 1, 0, false, -1, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "quest " << c.quest << " at " << c.questNum << "," << c.stage);
        const JournalPage page = JournalPageFor(c.quest, c.questNum, c.stage);
        const std::vector<std::string>& entries = JournalEntries(c.quest);
        // Lines without an entry are empty strings, so the filled ones are counted rather than
        // taking the size of the list.
        int32_t shown = 0;
        for (const std::string& line : page.lines)
            shown += !line.empty();
        EXPECT_EQ(shown, c.entriesShown);
        // With 0 entries the index below would be -1 turned into a huge size_t.
        if (c.entriesShown > 0)
        {
            // With 2 entries shown, the top line is entries[1] and the second line entries[0].
            EXPECT_EQ(page.lines[0], entries[size_t(c.entriesShown - 1)]) << "the newest entry on top";
        }
        if (c.entriesShown > 1)
        {
            EXPECT_EQ(page.lines[size_t(c.entriesShown - 1)], entries[0]);
        }
        EXPECT_EQ(page.grey, c.grey);
        EXPECT_EQ(page.icon, c.icon);
        EXPECT_EQ(page.itemName, c.item);
    }
    // The entry lines move for every quest but the last; a stage past the
    // entries shows them all.
    EXPECT_TRUE(JournalPageFor(6, 6, 1).moveLines);
    EXPECT_EQ(JournalPageFor(6, 6, 1).line2Y, 0.425f);
    EXPECT_FALSE(JournalPageFor(14, 14, 1).moveLines);
    EXPECT_EQ(JournalPageFor(7, 7, 5).lines[0], JournalEntries(7)[0]);
    // Quest 15 does not exist; the page then leaves the item display alone.
    EXPECT_FALSE(JournalPageFor(15, 15, 1).changeItem);
}

TEST(Journal, TheSelectorStopsAtTheTopAndAtTheCurrentQuest)
{
    const struct
    {
        // The position stays between 1 and questNum. With questNum 0 the lower limit wins and it
        // remains 1.
        int32_t pos, by, questNum, after;
    } moves[] = {{1, -1, 3, 1}, {1, 1, 3, 2}, {2, 1, 3, 3}, {3, 1, 3, 3}, {3, -1, 3, 2}, {1, 1, 0, 1}, {1, 1, 1, 1}};
    for (const auto& m : moves)
        EXPECT_EQ(MoveJournalSelector(m.pos, m.by, m.questNum), m.after) << m.pos << " by " << m.by << " at " << m.questNum;
}
} // namespace JournalTestsFile


namespace JournalTestsFile
{
using ScriptLines = Trellis::ScriptArrayOf<Trellis::ScriptString*>;

class JournalManagerTest : public KeysClearedTest
{
protected:
    // The preference keys this test depends on. A questStage1 left by another run would decide the
    // last check in place of the script.
    JournalManagerTest() : KeysClearedTest({"saveNum", "questStage1", "questNum1"}) {}
};

// The journal's start builds the titles by quest number and each quest's
// entries, and a fresh slot's stage becomes 1.
TEST_F(JournalManagerTest, StartBuildsTheTitlesAndEntriesOfEveryQuest)
{
    ScriptWorld world;
    // Set before the script starts, since the slot number picks the keys it uses: slot 1 gives
    // "questStage1".
    PlayerPrefsSetInt("saveNum", 1);
    GameObject& page = world.Make("journal");
    TrellisBehaviour* journal = world.AddScript(page, "journalManager");
    ASSERT_NE(journal, nullptr);
    // The arrays are filled when the script starts, so they can be read only after a frame.
    world.RunFrame(0.02);
    ScriptLines* titles = ScriptField<ScriptLines*>(journal, "titleArray");
    ASSERT_NE(titles, nullptr);
    ASSERT_EQ(titles->Length(), 14u);
    // Stored by quest number with quest 1 first, the reverse of the order JournalTitleLines
    // returns.
    EXPECT_EQ(WorldScripts::ToText(titles->Data()[0]), "Elder of Agility");
    EXPECT_EQ(WorldScripts::ToText(titles->Data()[13]), "Hunter Friend");
    // The script has one field per quest instead of a nested array. The names must stay in quest
    // order, as the loop finds them by quest - 1.
    const char* const lists[] = {"oneArray", "twoArray",    "threeArray",  "fourArray",  "fiveArray",     "sixArray",      "sevenArray",
                                 "eightArray", "nineArray", "tenArray",    "elevenArray", "twelveArray", "thirteenArray", "fourteenArray"};
    for (int32_t quest = 1; quest <= kJournalQuests; ++quest)
    {
        SCOPED_TRACE(lists[quest - 1]);
        ScriptLines* entries = ScriptField<ScriptLines*>(journal, lists[quest - 1]);
        ASSERT_NE(entries, nullptr);
        ASSERT_EQ(entries->Length(), JournalEntries(quest).size());
        EXPECT_EQ(WorldScripts::ToText(entries->Data()[0]), JournalEntries(quest)[0]);
    }
    // The default of 0 is returned for a missing key, so a 1 can only have been written.
    EXPECT_EQ(PlayerPrefsGetInt("questStage1", 0), 1);
}
} // namespace JournalTestsFile
