#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "game/menu/TitleMenu.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldText.h"
#include "tests/Support/ChildProcess.h"
#include "tests/game/world/WorldTestSupport.h"

namespace
{
// Records what the menu asks to be shown, one line per call.
class RecordingMenuView final : public TitleMenuView
{
public:
    void ShowMenu(bool show, bool keepTitle) override
    {
        menuShown = show;
        titleShown = show || keepTitle;
    }
    void ShowBackButton(bool show) override { backShown = show; }
    void ShowModeChoice(bool show) override { modesShown = show; }
    void SlotsOn(int32_t mode) override { slotsMode = mode; }
    void SlotsOff() override { slotsMode = -1; }
    void LookOfButtons(int32_t focus, Look look) override { Log("buttons", focus, look); }
    void LookOfModes(int32_t position, Look look) override { Log("modes", position, look); }
    void LookOfSlots(int32_t slot, Look look) override { Log("slots", slot, look); }
    void OpenOptions() override { events.push_back("options open"); }
    void CloseOptions() override { events.push_back("options closed"); }
    void LoadGame(int32_t slot) override { events.push_back("load " + std::to_string(slot)); }
    void StartNewGame(int32_t slot) override { events.push_back("new " + std::to_string(slot)); }
    bool HoldsWorld(int32_t slot) override { return worlds.count(slot) != 0; }

    void Log(const char* what, int32_t at, Look look)
    {
        const char* looks[] = {"normal", "focused", "pressed"};
        looks_.push_back(std::string(what) + " " + std::to_string(at) + " " + looks[int(look)]);
    }
    std::string LastLook() const { return looks_.empty() ? std::string() : looks_.back(); }

    bool menuShown = false;
    bool titleShown = false;
    bool backShown = true;
    bool modesShown = true;
    int32_t slotsMode = -1;
    std::set<int32_t> worlds;
    std::vector<std::string> events;
    std::vector<std::string> looks_;
};

struct TitleMenuTest : testing::Test
{
    MemoryPreferences preferences;
    RecordingMenuView view;
    TitleMenu menu{preferences, view};

    void SetUp() override { menu.Start(); }

    void Confirm()
    {
        TitleMenu::Input down;
        down.confirmDown = true;
        menu.Update(down);
        TitleMenu::Input up;
        up.confirmUp = true;
        menu.Update(up);
    }
    void Press(bool TitleMenu::Input::*button)
    {
        TitleMenu::Input input;
        input.*button = true;
        menu.Update(input);
    }
};

TEST_F(TitleMenuTest, ContinueOnAFreshInstallStartsANewGameInTheChosenSlot)
{
    EXPECT_TRUE(view.menuShown);
    EXPECT_FALSE(view.modesShown);
    Confirm(); // Continue
    EXPECT_TRUE(menu.ContinueMode());
    EXPECT_EQ(view.slotsMode, 0);
    EXPECT_FALSE(view.menuShown);
    EXPECT_TRUE(view.titleShown);
    Press(&TitleMenu::Input::rightButton);
    EXPECT_EQ(menu.SaveSlotPos(), 2);
    Confirm(); // slot 2 is empty: the mode choice opens for it
    EXPECT_TRUE(menu.ChoosingMode());
    EXPECT_FALSE(menu.SlotRowOpen());
    EXPECT_EQ(view.slotsMode, -1);
    EXPECT_TRUE(view.modesShown);
    EXPECT_EQ(menu.ChosenSlot(), 2);
    EXPECT_TRUE(view.events.empty());
    Press(&TitleMenu::Input::downButton);
    Confirm(); // Hardcore
    ASSERT_EQ(view.events, std::vector<std::string>{"new 2"});
    EXPECT_EQ(preferences.ints["gameMode2"], 0);
}

TEST_F(TitleMenuTest, ContinueLoadsOnlyASlotHoldingAGame)
{
    struct Case
    {
        int32_t block, choseHuman;
        bool loads;
    };
    const Case cases[] = {{3, 0, true}, {1, 0, true}, {0, 0, false}, {-1, 0, false}, {3, 1, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "block " << c.block << " human " << c.choseHuman);
        MemoryPreferences store;
        RecordingMenuView shown;
        TitleMenu title(store, shown);
        title.Start();
        store.ints["playerBlock3"] = c.block;
        store.ints["choseHuman3"] = c.choseHuman;
        title.UseContinueMode();
        title.ChoseSlot(3);
        EXPECT_EQ(shown.events, c.loads ? std::vector<std::string>{"load 3"} : std::vector<std::string>{});
        EXPECT_EQ(title.ChoosingMode(), !c.loads);
    }
}

TEST_F(TitleMenuTest, FocusStaysInsideEachList)
{
    for (int i = 0; i < 4; ++i)
        Press(&TitleMenu::Input::downButton);
    EXPECT_EQ(menu.ControllerPos(), 2);
    EXPECT_EQ(view.LastLook(), "buttons 2 focused");
    for (int i = 0; i < 4; ++i)
        Press(&TitleMenu::Input::upButton);
    EXPECT_EQ(menu.ControllerPos(), 0);

    Press(&TitleMenu::Input::downButton);
    Confirm(); // New Game
    EXPECT_TRUE(menu.NewGameMode());
    for (int i = 0; i < 4; ++i)
        Press(&TitleMenu::Input::rightButton);
    EXPECT_EQ(menu.SaveSlotPos(), 3);
    EXPECT_EQ(view.LastLook(), "slots 3 focused");
    for (int i = 0; i < 4; ++i)
        Press(&TitleMenu::Input::leftButton);
    EXPECT_EQ(menu.SaveSlotPos(), 1);

    Confirm();
    ASSERT_TRUE(menu.ChoosingMode());
    for (int i = 0; i < 3; ++i)
        Press(&TitleMenu::Input::downButton);
    EXPECT_EQ(menu.ChoosePos(), 2);
    for (int i = 0; i < 3; ++i)
        Press(&TitleMenu::Input::upButton);
    EXPECT_EQ(menu.ChoosePos(), 1);
    // Moves in the mode choice leave the hidden menu's focus alone.
    EXPECT_EQ(menu.ControllerPos(), 1);
}

TEST_F(TitleMenuTest, AHeldAxisMovesOnceUntilItComesBack)
{
    TitleMenu::Input held;
    held.vertical = 1.0f;
    for (int i = 0; i < 3; ++i)
        menu.Update(held);
    EXPECT_EQ(menu.ControllerPos(), 1);
    menu.Update(TitleMenu::Input());
    menu.Update(held);
    EXPECT_EQ(menu.ControllerPos(), 2);
    held.vertical = -0.5f;
    menu.Update(held);
    menu.Update(held);
    EXPECT_EQ(menu.ControllerPos(), 1);

    menu.UseNewGameMode();
    TitleMenu::Input right;
    right.horizontal = 0.8f;
    menu.Update(right);
    menu.Update(right);
    EXPECT_EQ(menu.SaveSlotPos(), 2);
}

TEST_F(TitleMenuTest, BackFromTheModeChoiceReturnsToTheMenu)
{
    menu.UseNewGameMode();
    menu.ChoseSlot(1);
    ASSERT_TRUE(menu.ChoosingMode());
    Press(&TitleMenu::Input::back);
    EXPECT_FALSE(menu.ChoosingMode());
    EXPECT_FALSE(menu.SlotRowOpen());
    EXPECT_TRUE(menu.UsingMenu());
    EXPECT_TRUE(view.menuShown);
    EXPECT_FALSE(view.modesShown);

    menu.UseContinueMode();
    menu.PressedBackButton();
    EXPECT_TRUE(menu.UsingMenu());
    EXPECT_FALSE(menu.ContinueMode());
}

TEST_F(TitleMenuTest, OptionsOpenedByKeysIgnoreTheOnScreenBackButton)
{
    Press(&TitleMenu::Input::downButton);
    Press(&TitleMenu::Input::downButton);
    Confirm();
    EXPECT_EQ(view.events, std::vector<std::string>{"options open"});
    EXPECT_FALSE(view.titleShown);
    EXPECT_FALSE(menu.InOptions());
    menu.PressedBackButton();
    EXPECT_EQ(view.events.size(), 1u);

    menu.TurnOnMenu();
    menu.UsingOptions();
    EXPECT_TRUE(menu.InOptions());
    menu.PressedBackButton();
    EXPECT_FALSE(menu.InOptions());
    EXPECT_EQ(view.events.back(), "options closed");
}

// The options panel has a back row of its own: the title's back button
// shows only under the title, on the slot row and the mode choice.
TEST_F(TitleMenuTest, TheBackButtonShowsOnlyOnTheSlotRowAndTheModeChoice)
{
    EXPECT_FALSE(view.backShown);
    menu.UseContinueMode();
    EXPECT_TRUE(view.backShown);
    menu.ChoseSlot(2); // empty: the mode choice
    EXPECT_TRUE(view.backShown);
    menu.PressedBackButton();
    EXPECT_FALSE(view.backShown);
    menu.UsingOptions(); // by the pointer
    EXPECT_FALSE(view.backShown);
    menu.QuitOptions();
    menu.TurnOnMenu();
    Press(&TitleMenu::Input::downButton);
    Press(&TitleMenu::Input::downButton);
    Confirm(); // by the keys
    EXPECT_EQ(view.events.back(), "options open");
    EXPECT_FALSE(view.backShown);
}

TEST_F(TitleMenuTest, GameModesByPointer)
{
    menu.UseNewGameMode();
    menu.ChoseSlot(3);
    menu.GameModeSelected("unknown");
    EXPECT_TRUE(view.events.empty());
    menu.GameModeSelected("normal");
    EXPECT_EQ(view.events, std::vector<std::string>{"new 3"});
    EXPECT_EQ(preferences.ints["gameMode3"], 1);
    // A slot chosen while the row is closed only refreshes.
    MemoryPreferences store;
    RecordingMenuView shown;
    TitleMenu closed(store, shown);
    closed.Start();
    closed.ChoseSlot(2);
    EXPECT_FALSE(closed.ChoosingMode());
    EXPECT_TRUE(shown.events.empty());
}

// Keys move the focus as a controller does, so each page shows it as it
// opens, with or without a controller.
TEST_F(TitleMenuTest, EveryPageShowsItsFocusAsItOpens)
{
    for (const bool connected : {false, true})
    {
        SCOPED_TRACE(connected ? "controller" : "keys");
        MemoryPreferences store;
        RecordingMenuView shown;
        TitleMenu title(store, shown);
        title.SetConnected(connected);
        title.Start();
        EXPECT_EQ(shown.LastLook(), "buttons 0 focused");
        title.UseContinueMode();
        EXPECT_EQ(shown.LastLook(), "slots 1 focused");
        TitleMenu::Input down;
        down.confirmDown = true;
        title.Update(down);
        EXPECT_EQ(shown.LastLook(), "slots 1 pressed");
        title.ChoseSlot(1); // empty: the mode choice
        EXPECT_EQ(shown.LastLook(), "modes 1 focused");
        title.PressedBackButton();
        EXPECT_EQ(shown.LastLook(), "buttons 0 focused");
        title.UseNewGameMode();
        EXPECT_EQ(shown.LastLook(), "slots 1 focused");
    }
}

TEST_F(TitleMenuTest, QuickStartContinuesOrStartsTheFocusedSlot)
{
    menu.QuickStart();
    EXPECT_EQ(view.events, std::vector<std::string>{"new 1"});
    EXPECT_EQ(preferences.ints["gameMode1"], 1);
    preferences.ints["playerBlock1"] = 4;
    menu.QuickStart();
    EXPECT_EQ(view.events.back(), "load 1");
}

// A slot the damaged preferences lost is never started over unseen: the
// quick start opens the slot row on it (its panel says it could not be
// read) and the player's choice there goes on as usual.
TEST_F(TitleMenuTest, QuickStartOnAnUnreadableSlotShowsItFirst)
{
    preferences.unreadable.insert(1);
    menu.QuickStart();
    EXPECT_TRUE(view.events.empty());
    EXPECT_TRUE(menu.ContinueMode());
    EXPECT_EQ(view.slotsMode, 0);
    EXPECT_EQ(view.LastLook(), "slots 1 focused");
    // Confirming there: nothing left to continue, so the mode choice.
    Confirm();
    EXPECT_TRUE(menu.ChoosingMode());
    Confirm();
    EXPECT_EQ(view.events, std::vector<std::string>{"new 1"});

    // What survived of a slot still continues once it has been seen.
    preferences.unreadable.insert(2);
    preferences.ints["playerBlock2"] = 8;
    TitleMenu second{preferences, view};
    second.Start();
    second.UseContinueMode();
    second.ChoseSlot(2);
    EXPECT_EQ(view.events.back(), "load 2");
}

// Keys that say no block was ever entered, or have none, beside a world that
// grew (keys given back from a backup written before that game began, or
// lost to damage): the quick start shows the slot and waits for the
// player's choice.
// A deer back at its save point on block 0 holds no game to continue, and
// starts anew as before.
TEST_F(TitleMenuTest, QuickStartNeverWritesOverAWorldUnseen)
{
    view.worlds.insert(1);
    preferences.ints["playerBlock1"] = 0;
    menu.QuickStart();
    EXPECT_EQ(view.events, std::vector<std::string>{"new 1"});
    view.events.clear();

    // No block at all (the key lost), then no block ever entered.
    preferences.ints.erase("playerBlock1");
    menu.QuickStart();
    EXPECT_TRUE(view.events.empty());
    EXPECT_TRUE(menu.ContinueMode());
    menu.BackToMenu();

    preferences.ints["playerBlock1"] = -1;
    menu.QuickStart();
    EXPECT_TRUE(view.events.empty());
    EXPECT_TRUE(menu.ContinueMode());
    EXPECT_EQ(view.LastLook(), "slots 1 focused");
    Confirm();
    EXPECT_TRUE(menu.ChoosingMode());
    Confirm();
    EXPECT_EQ(view.events, std::vector<std::string>{"new 1"});
}

TEST(NewGameWriteTest, OnlyAWorldThatHoldsMoreThanAFreshOneCounts)
{
    ScratchFolder scratch;
    const std::string folder = scratch.Path().string();
    EXPECT_FALSE(SlotWorldHoldsMore(folder, 1));
    const struct
    {
        std::string text;
        bool holdsMore;
    } cases[] = {
        {NewWorldText(NewWorldKind::kNewGame), false},
        {NewWorldText(NewWorldKind::kSlotReset), false},
        {NewWorldText(NewWorldKind::kNewGame) + "<3><type>orchard-common-large02(Clone)</type><x>111</x><y>0</y><z>0</z></3>\n", true},
        {"", true},
    };
    for (const auto& c : cases)
    {
        std::ofstream(scratch.Path() / "SaveData1.xml", std::ios::trunc) << c.text;
        EXPECT_EQ(SlotWorldHoldsMore(folder, 1), c.holdsMore) << c.text;
    }
    std::filesystem::remove(scratch.Path() / "SaveData1.xml");
    std::filesystem::create_directories(scratch.Path() / "SaveData1.xml");
    EXPECT_TRUE(SlotWorldHoldsMore(folder, 1));
}

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(NewGameWriteTest, ANewGameMakesAnUnreadableSlotReadable)
{
    ScratchFolder scratch;
    MemoryPreferences preferences;
    preferences.unreadable = {1, 3};
    std::ofstream(scratch.Path() / "SaveData3.xml") << "what was left of slot 3";
    ASSERT_TRUE(WriteNewGame(preferences, scratch.Path().string(), 3, {}).ok);
    EXPECT_EQ(preferences.unreadable, std::set<int32_t>{1});
    // The old world stays beside the new one.
    EXPECT_EQ(ReadText(scratch.Path() / "SaveData3.xml.damaged"), "what was left of slot 3");
    EXPECT_EQ(ReadText(scratch.Path() / "SaveData3.xml"), NewWorldText(NewWorldKind::kNewGame));
}

TEST(NewGameWriteTest, KeysFirstThenTheWorldReplacedWhole)
{
    ScratchFolder scratch;
    const std::filesystem::path world = scratch.Path() / "SaveData2.xml";
    std::ofstream(world) << "<0><type>old-block(Clone)</type><x>0</x><y>0</y><z>0</z></0>\n<lastEndPosition>1</lastEndPosition>\n";
    MemoryPreferences preferences;
    preferences.ints["playerBlock2"] = 9;
    preferences.ints["slot3Id2"] = 7;
    preferences.floats["lightKarma2"] = 40.0f;
    preferences.ints["playerBlock1"] = 5;
    preferences.ints["gameMode2"] = 0;
    preferences.floats["musicVolume"] = 0.3f;

    std::string worldAtFlush;
    const NewGameResult result = WriteNewGame(preferences, scratch.Path().string(), 2, [&] { worldAtFlush = ReadText(world); });
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(result.worldFileExisted);
    // The keys were flushed while the old world was still whole.
    EXPECT_NE(worldAtFlush.find("old-block"), std::string::npos);
    EXPECT_EQ(ReadText(world), "<0><type>orchard-save-large01(Clone)</type><x>0</x><y>0</y><z>0</z></0>\n"
                               "<1><type>orchard-lesscommon-large01(Clone)</type><x>37</x><y>0</y><z>0</z></1>\n"
                               "<2><type>orchard-common-large02(Clone)</type><x>74</x><y>0</y><z>0</z></2>\n");
    EXPECT_EQ(preferences.ints["saveNum"], 2);
    EXPECT_EQ(preferences.ints["playerBlock2"], -1);
    EXPECT_EQ(preferences.ints["health2"], 10);
    EXPECT_EQ(preferences.floats["hunger2"], 10.0f);
    EXPECT_EQ(preferences.ints["slot3Id2"], 0);
    EXPECT_EQ(preferences.floats["lightKarma2"], 0.0f);
    EXPECT_EQ(preferences.ints["firstTimeLoaded"], 1);
    // The mode, the other slots and the options stay.
    EXPECT_EQ(preferences.ints["gameMode2"], 0);
    EXPECT_EQ(preferences.ints["playerBlock1"], 5);
    EXPECT_EQ(preferences.floats["musicVolume"], 0.3f);
    EXPECT_FALSE(std::filesystem::exists(scratch.Path() / "SaveData1.xml"));
}

TEST(NewGameWriteTest, AWorldThatCannotBeWrittenLeavesAnEmptySlot)
{
    ScratchFolder scratch;
    // The folder is a file: no world can be written under it.
    const std::filesystem::path blocked = scratch.Path() / "blocked";
    std::ofstream(blocked) << "x";
    MemoryPreferences preferences;
    preferences.ints["playerBlock1"] = 6;
    const NewGameResult result = WriteNewGame(preferences, blocked.string(), 1, {});
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
    EXPECT_FALSE(result.worldFileExisted);
    // The slot reads as empty, so Continue never loads the missing world.
    EXPECT_FALSE(TitleMenu::HoldsGame(preferences, 1));
}

TEST(FreshMultiplayerDataTest, EveryKeyOfSlotZeroIsWrittenThenTheWorldReplacedByThreeBlocks)
{
    ScratchFolder scratch;
    const std::filesystem::path world = scratch.Path() / "SaveData0.xml";
    struct Key
    {
        std::string name;
        float before;
        float after;
    };
    // Ints and floats of slot 0 as a previous multiplayer game left them; the
    // last rows are keys the game keeps beyond the lobby's own list.
    const Key ints[] = {{"saveNum", 2, 0},          {"playerBlock0", 12, -1}, {"health0", 3, 10},       {"deerType0", 4, 0},
                        {"questNum0", 5, 0},        {"lastKill0", 7, 0},      {"slot1Id0", 9, 0},       {"slot15Amount0", 4, 0},
                        {"assign1Id0", 3, 0},       {"assign6Amount0", 2, 0}, {"days0", 30, 0},         {"antlerPower0", 1, 0},
                        {"firstBaby0", 1, 0},       {"clientId0", 1, 0},      {"rescueDeer0", 1, 0},    {"lifeEssence0", 3, 0},
                        {"babyDeerCount0", 2, 0},   {"choseHuman0", 1, 0},    {"matchesPickup0", 1, 0}, {"eggCount0", 6, 0},
                        {"playerBlock1", 6, 6},     {"health2", 4, 4},        {"slot1Id1", 8, 8}};
    const Key floats[] = {{"hunger0", 2.5f, 10},  {"energy0", 1, 10},    {"darkKarma0", 40, 0}, {"playerX0", 120, 0},
                          {"startTime0", 0.6f, 0}, {"moonGoTime0", 3, 0}, {"lightKarma1", 9, 9}};
    for (const bool lobby : {false, true})
    {
        {
            std::ofstream old(world);
            for (int block = 0; block < 40; ++block)
                old << "<" << block << "><type>meadow-common01(Clone)</type><x>" << block * 37 << "</x><y>0</y><z>0</z></"
                    << block << ">\n";
        }
        MemoryPreferences preferences;
        for (const Key& key : ints)
            preferences.ints[key.name] = int32_t(key.before);
        for (const Key& key : floats)
            preferences.floats[key.name] = key.before;
        preferences.strings["lastWeatherUsed0"] = "rain";
        preferences.strings["sunDay0"] = "noon";
        preferences.strings["currentBiome2"] = "desert";
        preferences.ints["enemyCount0"] = 5;

        std::string worldAtFlush;
        const NewGameResult result =
            WriteFreshMultiplayerData(preferences, scratch.Path().string(), lobby, [&] { worldAtFlush = ReadText(world); });
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_TRUE(result.worldFileExisted);
        // The keys were flushed before the world was replaced.
        EXPECT_NE(worldAtFlush.find("</39>"), std::string::npos);
        EXPECT_EQ(ReadText(world), "<0><type>orchard-save-large01(Clone)</type><x>0</x><y>0</y><z>0</z></0>\n"
                                   "<1><type>orchard-uncommon-large01(Clone)</type><x>37</x><y>0</y><z>0</z></1>\n"
                                   "<2><type>orchard-common-large02(Clone)</type><x>74</x><y>0</y><z>0</z></2>\n");
        for (const Key& key : ints)
            EXPECT_EQ(preferences.ints[key.name], int32_t(key.after)) << key.name;
        for (const Key& key : floats)
            EXPECT_EQ(preferences.floats[key.name], key.after) << key.name;
        EXPECT_EQ(preferences.strings["lastWeatherUsed0"], "");
        EXPECT_EQ(preferences.strings["sunDay0"], "");
        EXPECT_EQ(preferences.strings["currentBiome2"], "desert");
        // Only the lobby's own reset clears the enemy counter.
        EXPECT_EQ(preferences.ints["enemyCount0"], lobby ? 0 : 5);
    }
}
} // namespace

// The menu object's handlers that draw a list's focus, called by name as
// well as by the menu's own input: each draws the focused entry of its list.
TEST_F(TitleMenuTest, EachListDrawsItsFocusOnRequest)
{
    Press(&TitleMenu::Input::downButton);
    menu.UseNewGameMode();
    Press(&TitleMenu::Input::rightButton);
    Press(&TitleMenu::Input::rightButton);
    menu.ChoseSlot(3);
    Press(&TitleMenu::Input::downButton);
    const struct
    {
        void (TitleMenu::*handler)();
        const char* look;
    } cases[] = {
        {&TitleMenu::UpdateSelected, "buttons 1 focused"}, {&TitleMenu::SelectedButton, "buttons 1 pressed"},
        {&TitleMenu::UpdateChoose, "modes 2 focused"},     {&TitleMenu::SelectedChoose, "modes 2 pressed"},
        {&TitleMenu::UpdateSavePos, "slots 3 focused"},    {&TitleMenu::SelectedSave, "slots 3 pressed"},
    };
    for (const auto& c : cases)
    {
        (menu.*c.handler)();
        EXPECT_EQ(view.LastLook(), c.look);
    }
    EXPECT_EQ(menu.ChosenSlot(), 3);
}
