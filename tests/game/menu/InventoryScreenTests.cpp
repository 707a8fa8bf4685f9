/*
 * Drives the inventory selector over a model, a carry and views that record what they are told,
 * and checks where key presses leave it and what a confirm does to the stacks. A confirm on a
 * stack or an earned power starts a carry, direction keys then move a separate target, and the
 * next confirm puts the load down. The other tests check the stick's latch, the page texts and
 * limits, and the pickup counters behind the achievements. The fixture works in save slot 2, so
 * its stack and counter keys end in 2.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/menu/InventoryCarry.h"
#include "game/menu/InventoryScreen.h"
#include "tests/game/menu/InventoryTestViews.h"
#include "tests/game/world/WorldTestSupport.h"

namespace InventoryScreenTestsFile
{
using R = InventoryRegion;

// Writes each callback into one list, as a fixed word or the logged line itself. A test that
// compares the whole list therefore checks the calls, their order and that nothing else was
// reported.
class Screen final : public InventorySelector::Listener
{
public:
    void LoadTitleMenu() override { events.push_back("title"); }
    void OpenJournal() override { events.push_back("journal"); }
    void Log(const std::string& line) override { events.push_back(line); }
    std::vector<std::string> events;
};

// Members are built in the order written and the later ones are handed the earlier ones.
// Preferences and views have to stay above the model, the model above the carry, and the carry
// above the selector.
struct InventoryScreenTest : testing::Test
{
    MemoryPreferences preferences;
    QuietSlots slots;
    Pointer pointer;
    Screen screen;
    InventoryModel inventory{preferences, &slots};
    // Tells the carry which power slots are earned. With 1 and 6 earned, tests can carry entries
    // 101 and 106, while slot 2 serves as an unearned one.
    InventoryCarry carry{inventory, slots, pointer, [](int32_t id) { return id == 1 || id == 6; }};
    InventorySelector selector{inventory, carry, screen};

    void SetUp() override
    {
        // Set before Load() so that the model works in save slot 2, the number at the end of keys
        // such as assign1Id2.
        preferences.ints["saveNum"] = 2;
        inventory.Load();
    }
};

// One key press: where the selector starts, the power limit in force, the key, and where it must
// end. Positions count from 1 within their region.
struct Move
{
    R from;
    int32_t position;
    int32_t limit;
    char key; // u d l r
    R to;
    int32_t expected;
};

TEST_F(InventoryScreenTest, SelectorMovesBetweenRegions)
{
    // Grid rows hold five slots, so up from item 12 gives 7, while up from the top row leaves the
    // grid: item 3 leads to bar slot 3 and item 5 to power 6. The limit changes the way through
    // the powers: up from power 3 gives 4 at limit 8 but 5 at limit 10. Where start and end are
    // the same, as for right from item 15, the key must do nothing.
    const Move moves[] = {
        {R::kItem, 5, 2, 'u', R::kPower, 6},   {R::kItem, 3, 2, 'u', R::kAssign, 3}, {R::kItem, 1, 2, 'u', R::kPower, 1},
        {R::kItem, 12, 2, 'u', R::kItem, 7},   {R::kAssign, 5, 2, 'd', R::kItem, 4}, {R::kAssign, 3, 2, 'd', R::kItem, 3},
        {R::kAssign, 1, 2, 'd', R::kPower, 1}, {R::kItem, 6, 2, 'l', R::kSkill, 2},  {R::kItem, 11, 2, 'l', R::kSkill, 3},
        {R::kItem, 4, 2, 'l', R::kItem, 3},    {R::kSkill, 4, 2, 'r', R::kItem, 11}, {R::kSkill, 2, 2, 'r', R::kItem, 6},
        {R::kPower, 2, 4, 'd', R::kJournal, 1}, {R::kPower, 7, 4, 'd', R::kMenu, 1}, {R::kJournal, 1, 2, 'd', R::kSkill, 1},
        {R::kPower, 3, 8, 'u', R::kPower, 4},  {R::kPower, 8, 8, 'u', R::kPower, 9}, {R::kPower, 3, 10, 'u', R::kPower, 5},
        {R::kPower, 8, 10, 'u', R::kPower, 10}, {R::kPower, 5, 10, 'u', R::kPower, 5}, {R::kPower, 1, 2, 'u', R::kAssign, 1},
        {R::kAssign, 1, 2, 'l', R::kJournal, 1}, {R::kAssign, 1, 4, 'l', R::kPower, 2}, {R::kAssign, 1, 4, 'u', R::kAssign, 1},
        {R::kAssign, 1, 6, 'u', R::kPower, 3}, {R::kAssign, 6, 6, 'u', R::kPower, 8}, {R::kJournal, 1, 2, 'r', R::kPower, 1},
        {R::kJournal, 1, 4, 'u', R::kPower, 2}, {R::kMenu, 1, 4, 'u', R::kPower, 7}, {R::kMenu, 1, 2, 'l', R::kPower, 6},
        {R::kPower, 6, 2, 'l', R::kPower, 1},  {R::kPower, 1, 2, 'r', R::kPower, 6}, {R::kPower, 2, 4, 'r', R::kAssign, 1},
        {R::kPower, 3, 6, 'r', R::kAssign, 1}, {R::kPower, 5, 10, 'r', R::kPower, 3}, {R::kPower, 3, 6, 'd', R::kAssign, 1},
        {R::kPower, 8, 6, 'd', R::kAssign, 6}, {R::kPower, 10, 10, 'd', R::kPower, 9}, {R::kPower, 9, 10, 'd', R::kPower, 7},
        {R::kAssign, 6, 4, 'r', R::kPower, 7}, {R::kAssign, 6, 2, 'r', R::kMenu, 2}, {R::kAssign, 2, 2, 'r', R::kAssign, 3},
        {R::kItem, 15, 2, 'r', R::kItem, 15},  {R::kItem, 14, 2, 'd', R::kItem, 14}, {R::kSkill, 1, 2, 'u', R::kJournal, 1},
        {R::kSkill, 2, 2, 'u', R::kSkill, 1},  {R::kSkill, 4, 2, 'd', R::kSkill, 4}, {R::kPower, 6, 4, 'r', R::kMenu, 6},
    };
    for (const Move& move : moves)
    {
        // The rows share one selector, so region, position and limit are set again for each; no
        // row depends on where the last one ended.
        selector.MoveTo(move.from, move.position);
        selector.SetPowerLimit(move.limit);
        switch (move.key)
        {
        case 'u': selector.SelectorUp(); break;
        case 'd': selector.SelectorDown(); break;
        case 'l': selector.SelectorLeft(); break;
        // 'r' has no case of its own: a letter other than u, d or l also moves right.
        default: selector.SelectorRight(); break;
        }
        EXPECT_EQ(selector.Region(), move.to) << int(move.from) << "/" << move.position << " " << move.key << " limit " << move.limit;
        EXPECT_EQ(selector.SelectId(), move.expected) << int(move.from) << "/" << move.position << " " << move.key;
    }
}

TEST_F(InventoryScreenTest, LeftOntoPowerSevenGoesToTheBarWithItsLogLine)
{
    // At limit 6, left from power 7 crosses to the far end of the bar, slot 6. The log line is
    // compared word for word.
    selector.SetPowerLimit(6);
    selector.MoveTo(R::kPower, 7);
    selector.SelectorLeft();
    EXPECT_EQ(selector.Region(), R::kAssign);
    EXPECT_EQ(selector.SelectId(), 6);
    EXPECT_EQ(screen.events, std::vector<std::string>{"going to assign should have happened"});
}

// The targets of a carried stack are one run of numbers: 1 to 15 are the grid and 16 to 21 are bar
// slots 1 to 6. So up from grid 3 gives 18, which is bar slot 3, and down from 21 gives grid 5, as
// the sixth bar slot has no grid column of its own.
TEST_F(InventoryScreenTest, CarriedStackTargetsWalkTheGridAndTheBar)
{
    struct Step
    {
        int32_t from;
        char key;
        int32_t to;
    };
    const Step steps[] = {
        {15, 'r', 16}, {16, 'l', 15}, {21, 'd', 5}, {3, 'u', 18}, {18, 'd', 3}, {12, 'u', 7}, {12, 'd', 12},
        {1, 'l', 1},   {21, 'r', 21}, {17, 'u', 17}, {20, 'r', 21}, {7, 'd', 12},
    };
    for (const Step& step : steps)
    {
        // Place the target by walking from a fresh stack pick-up.
        InventorySelector walker{inventory, carry, screen};
        // Right steps from 15 on to 16, so the walk reaches the bar as well. It stays put at 21,
        // so a start above 21 in the table would make this loop endless.
        while (walker.SelectItemId() < step.from)
            walker.ItemRight();
        switch (step.key)
        {
        case 'u': walker.ItemUp(); break;
        case 'd': walker.ItemDown(); break;
        case 'l': walker.ItemLeft(); break;
        default: walker.ItemRight(); break;
        }
        EXPECT_EQ(walker.SelectItemId(), step.to) << step.from << " " << step.key;
        // The bar's targets begin at 16, so the step's end number alone tells which side the
        // target is on.
        EXPECT_EQ(walker.ItemInItem(), step.to <= 15);
    }
}

TEST_F(InventoryScreenTest, ConfirmCarriesAStackToTheBarAndSwaps)
{
    inventory.slotId[1] = 2; // 4 Clover in grid 2
    inventory.slotAmount[1] = 4;
    inventory.assignId[0] = 7; // 2 Pinecones on bar 1
    inventory.assignAmount[0] = 2;
    selector.MoveTo(R::kItem, 2);
    // The first confirm picks the stack up; the one after the two moves puts it down.
    selector.CheckSelectorId(false);
    ASSERT_TRUE(selector.AssigningItem());
    EXPECT_TRUE(carry.IsSelecting());
    // While carried, the confirm target walks: up from grid 2 is bar 2, left is bar 1.
    selector.Direction(0, 1);
    selector.Direction(-1, 0);
    // From grid 2, up gives 17 and left gives 16, which is bar slot 1.
    EXPECT_EQ(selector.SelectItemId(), 16);
    selector.CheckSelectorId(false);
    EXPECT_FALSE(carry.IsSelecting());
    // After the drop the selector itself stands where the stack was put, no longer on grid 2 where
    // the carry began.
    EXPECT_EQ(selector.Region(), R::kAssign);
    EXPECT_EQ(selector.SelectId(), 1);
    EXPECT_EQ(inventory.assignId[0], 2);
    EXPECT_EQ(inventory.assignAmount[0], 4);
    EXPECT_EQ(inventory.slotId[1], 7);
    EXPECT_EQ(inventory.slotAmount[1], 2);
    // The three 2s differ: the key's last digit is the save slot, the value here is the id of
    // Clover, and the value on the next line is the number of Pinecones.
    EXPECT_EQ(preferences.ints["assign1Id2"], 2);
    EXPECT_EQ(preferences.ints["slot2Amount2"], 2);
}

TEST_F(InventoryScreenTest, ConfirmOnEmptyOrUnearnedPlacesCarriesNothing)
{
    // Confirming an empty grid slot still moves the carry target to it, which is why 9 is expected
    // below although nothing is carried.
    selector.MoveTo(R::kItem, 9);
    selector.CheckSelectorId(false);
    EXPECT_FALSE(carry.IsSelecting());
    EXPECT_FALSE(selector.AssigningItem());
    EXPECT_EQ(selector.SelectItemId(), 9);
    selector.MoveTo(R::kPower, 2);
    selector.CheckSelectorId(false); // the question mark
    EXPECT_FALSE(carry.IsSelecting());
    EXPECT_FALSE(selector.AssigningPower());
}

TEST_F(InventoryScreenTest, PowerFromTheAntlersPushesABarStackBack)
{
    inventory.assignId[2] = 5; // 3 Honeycombs on bar 3
    inventory.assignAmount[2] = 3;
    selector.MoveTo(R::kPower, 1);
    selector.CheckSelectorId(true);
    ASSERT_TRUE(selector.AssigningPower());
    EXPECT_EQ(pointer.picture, 101);
    // Left and right move the bar target only, within 1 to 6.
    selector.Direction(-1, 0);
    // Eight steps right are more than the bar is long, so the target ends at 6 wherever it
    // started. The three steps left that follow bring it to bar slot 3.
    for (int i = 0; i < 8; ++i)
        selector.Direction(1, 0);
    EXPECT_EQ(selector.SelectPowerId(), 6);
    for (int i = 0; i < 3; ++i)
        selector.Direction(-1, 0);
    selector.Direction(0, 1); // up does nothing while a power is placed
    EXPECT_EQ(selector.Region(), R::kPower);
    selector.CheckSelectorId(true);
    EXPECT_FALSE(selector.AssigningPower());
    EXPECT_EQ(selector.Region(), R::kAssign);
    EXPECT_EQ(selector.SelectId(), 3);
    EXPECT_EQ(inventory.assignId[2], 101);
    // The grid holds no Honeycombs to join, so the displaced stack of 3 opens the first empty
    // slot.
    EXPECT_EQ(inventory.slotId[0], 5);
    EXPECT_EQ(inventory.slotAmount[0], 3);
}

TEST_F(InventoryScreenTest, PowerPutBackOnItsOwnBarSlotKeepsItsPicture)
{
    // Entry 106 is power 6, which the fixture counts as earned.
    inventory.assignId[3] = 106;
    selector.MoveTo(R::kAssign, 4);
    selector.CheckSelectorId(true);
    ASSERT_TRUE(selector.AssigningPower());
    selector.CheckSelectorId(true);
    EXPECT_EQ(inventory.assignId[3], 106);
    // Calling back() on an empty vector is undefined, so the test has to stop here if no picture
    // was written. The last write decides what the slot shows: it must be the power and not the
    // blank of the pick-up.
    ASSERT_FALSE(slots.barPictures.empty());
    EXPECT_EQ(slots.barPictures.back(), std::make_pair(4, 106));
}

TEST_F(InventoryScreenTest, JournalAndMenuButtons)
{
    selector.MoveTo(R::kJournal, 1);
    selector.CheckSelectorId(false);
    // Opening the journal clears the flag. The second confirm sets it without opening anything, so
    // "journal" stands only once in the events.
    EXPECT_FALSE(selector.CanJournal());
    selector.CheckSelectorId(false); // while cleared it only sets it again
    EXPECT_TRUE(selector.CanJournal());
    selector.MoveTo(R::kMenu, 1);
    selector.CheckSelectorId(false);
    EXPECT_EQ(screen.events, (std::vector<std::string>{"journal", "title"}));
}

// A lean gives one move and then latches. The latch lets go only on a frame where the stick rests
// and noneUp is set as well, so a pad still held up keeps it closed. The releasing frame itself
// moves nothing; the next lean does.
TEST(InventoryStickTest, AStickMovesOnceUntilItRests)
{
    InventoryStick stick;
    InventoryStick::Frame held;
    held.vertical = -1.0f;
    held.noneUp = false;
    EXPECT_TRUE(stick.Update(held).up);
    EXPECT_FALSE(stick.Update(held).up);
    InventoryStick::Frame padStillHeld;
    padStillHeld.noneUp = false; // the stick rests, a pad still leans up
    EXPECT_FALSE(stick.Update(padStillHeld).up);
    EXPECT_FALSE(stick.Update(InventoryStick::Frame{}).up);
    EXPECT_TRUE(stick.Update(held).up);
    // Buttons are not latched: the same frame sent twice gives two moves.
    InventoryStick::Frame button;
    button.rightButton = true;
    EXPECT_TRUE(stick.Update(button).right);
    EXPECT_TRUE(stick.Update(button).right);
}

TEST(InventoryPagesTest, AgeStagesPowersAndSkills)
{
    // Two more powers per stage up to stage 4, then the limit stays at 10.
    const int32_t limits[] = {2, 4, 6, 8, 10, 10, 10, 10};
    for (int32_t stage = 0; stage < 8; ++stage)
        EXPECT_EQ(InventoryPages::PowerLimitFor(stage), limits[stage]);
    EXPECT_EQ(InventoryPages::BackgroundFor(7), 4);
    // Dark rank 2, light rank 0: Fireball and Ice only.
    for (int32_t slot = 1; slot <= 10; ++slot)
        EXPECT_EQ(InventoryPages::PowerEarned(slot, 2, 0), slot <= 2) << slot;
    // Slots 6 to 10 go by the light rank, counted from 6: slot 8 is the third of them, so rank 3
    // is just enough.
    EXPECT_TRUE(InventoryPages::PowerEarned(8, 0, 3));
    // A fawn sees slots 1 and 6, an adult all ten.
    for (int32_t slot = 1; slot <= 10; ++slot)
    {
        EXPECT_EQ(InventoryPages::PowerShown(slot, 2), slot == 1 || slot == 6) << slot;
        EXPECT_TRUE(InventoryPages::PowerShown(slot, 10));
    }
    EXPECT_EQ(InventoryPages::SkillName(2, 1), "Dash");
    // Skill 2 has its name for the value 1 but not for 2, so a higher value does not do as well.
    EXPECT_EQ(InventoryPages::SkillName(2, 2), "???");
    EXPECT_EQ(InventoryPages::SkillName(4, 0), "???");
}

// An empty text means the id is known but has nothing to show, such as a power not yet earned;
// nullopt means there is no such id. Items are 1 to 19, powers start at 101 and skills at 1001.
TEST(InventoryPagesTest, InfoTexts)
{
    InventoryPages::Knowledge knowledge;
    EXPECT_EQ(InventoryPages::InfoText(0, knowledge), std::string());
    EXPECT_EQ(InventoryPages::InfoText(42, knowledge), std::nullopt);
    EXPECT_EQ(InventoryPages::InfoText(101, knowledge), std::string());
    EXPECT_EQ(InventoryPages::InfoText(1001, knowledge), std::string());
    knowledge.darkPowerRank = 1;
    knowledge.skills[0] = 2;
    // rfind with position 0 looks at the start of the text only, so a result of 0 means it begins
    // with this name line.
    EXPECT_EQ(InventoryPages::InfoText(101, knowledge)->rfind("- Fireball -\n", 0), 0u);
    EXPECT_EQ(InventoryPages::InfoText(1001, knowledge)->rfind("- Double Jump -\n", 0), 0u);
    EXPECT_EQ(InventoryPages::InfoText(102, knowledge), std::string());
    // Light rank 4 reaches powers 106 to 109, so 110 stays empty and 109 has its text.
    knowledge.lightPowerRank = 4;
    EXPECT_EQ(InventoryPages::InfoText(110, knowledge), std::string());
    EXPECT_FALSE(InventoryPages::InfoText(109, knowledge)->empty());
    // Every item has a name line and one to four lines after it.
    for (int32_t id = 1; id <= 19; ++id)
    {
        const std::string text = *InventoryPages::InfoText(id, knowledge);
        ASSERT_EQ(text.rfind("- ", 0), 0u) << id;
        const auto lines = std::count(text.begin(), text.end(), '\n');
        EXPECT_GE(lines, 1) << id;
        EXPECT_LE(lines, 4) << id;
    }
    // Cuts off the name line, so that two items with different names can be compared by
    // description alone.
    const auto body = [&](int32_t id)
    {
        const std::string text = *InventoryPages::InfoText(id, knowledge);
        const size_t nameEnd = text.find('\n');
        return nameEnd == std::string::npos ? text : text.substr(nameEnd);
    };
    EXPECT_EQ(body(1), body(8)) << "the Beehive reads as the Bees";
    EXPECT_EQ(InventoryPages::DaysLine(12), "Days Survived: 12");
    EXPECT_EQ(InventoryPages::SavedLine(3), "Deer Saved: 3");
    EXPECT_EQ(InventoryPages::DistanceLine(20.04f), "Traveled: 20.0 Meters");
}

// Each description has the short lines its table gives after the name
// line, everything earned.
TEST(InventoryPagesTest, EachDescriptionHasTheLinesOfItsTable)
{
    InventoryPages::Knowledge knowledge;
    // Rank 5 on both sides earns all ten powers, and a 1 for each skill unlocks its text; an entry
    // left locked would give an empty text and count no lines.
    knowledge.darkPowerRank = 5;
    knowledge.lightPowerRank = 5;
    for (int32_t& skill : knowledge.skills)
        skill = 1;
    // Pairs of id and number of line breaks. The name line ends with the first break, so the count
    // equals the lines after it. Changing how a description is broken into lines means changing
    // its number here.
    const std::pair<int32_t, int> kLines[] = {
        {1, 3},    {2, 3},    {3, 3},    {4, 3},    {5, 3},    {6, 2},    {7, 3},    {8, 3},    {9, 3},    {10, 3},   {11, 3},
        {12, 3},   {13, 3},   {14, 2},   {15, 1},   {16, 2},   {17, 2},   {18, 2},   {19, 2},   {101, 4},  {102, 2},  {103, 3},
        {104, 2},  {105, 3},  {106, 3},  {107, 3},  {108, 3},  {109, 2},  {110, 3},  {1001, 2}, {1002, 4}, {1003, 3}, {1004, 2},
    };
    for (const auto& [id, lines] : kLines)
    {
        const std::optional<std::string> text = InventoryPages::InfoText(id, knowledge);
        ASSERT_TRUE(text.has_value()) << id;
        EXPECT_EQ(std::count(text->begin(), text->end(), '\n'), lines) << id << ": " << *text;
    }
}

TEST_F(InventoryScreenTest, PickupCountersReportTheirAchievementsOnce)
{
    // Ids 12 and 13 feed the same counter, so 13 pickups of each make 26. The achievement is
    // reported once, and its own key has no save slot number, unlike the counter's.
    for (int i = 0; i < 26; ++i)
        inventory.CheckForExisting(i % 2 == 0 ? 12 : 13);
    EXPECT_EQ(preferences.ints["eggCount2"], 26);
    EXPECT_EQ(slots.achievements, std::vector<std::string>{"eggCollector"});
    EXPECT_EQ(preferences.ints["eggCollector"], 1);
    for (int i = 0; i < 10; ++i)
        inventory.CheckForExisting(9);
    EXPECT_EQ(slots.achievements.back(), "stinkyFeet");
    // A full grid loses the item but still counts it.
    for (int32_t i = 0; i < kInventoryGridSlots; ++i)
        inventory.slotId[i] = 4, inventory.slotAmount[i] = 99;
    // The bar is empty here, yet the item is lost: a pickup does not open an empty bar slot.
    EXPECT_FALSE(inventory.CheckForExisting(19));
    EXPECT_EQ(preferences.ints["turnipCount2"], 1);
}

// Each achievement check, called by name, completes its achievement once
// whatever the counters hold.
TEST_F(InventoryScreenTest, AnAchievementCheckByNameCompletesItOnce)
{
    // farmerJoe is asked for twice and must be reported once. The counters are still at zero, so
    // the check by name does not look at them.
    for (const char* achievement : {"farmerJoe", "farmerJoe", "eggCollector", "stinkyFeet"})
        inventory.CheckAchievement(achievement);
    EXPECT_EQ(slots.achievements, (std::vector<std::string>{"farmerJoe", "eggCollector", "stinkyFeet"}));
    EXPECT_EQ(preferences.ints["farmerJoe"], 1);
    EXPECT_EQ(preferences.ints["turnipCount2"], 0);
}
} // namespace InventoryScreenTestsFile
