#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Shell/AtomicFile.h"
#include "game/menu/TitleMenu.h"
#include "game/world/SlotKeys.h"
#include "game/world/terrain/WorldText.h"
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
    void ShowConfirm(bool show, const std::string& text) override
    {
        confirmShown = show;
        question = text;
    }
    void SlotsOn(int32_t mode) override { slotsMode = mode; }
    void SlotsOff() override { slotsMode = -1; }
    void LookOfButtons(int32_t focus, Look look) override { Log("buttons", focus, look); }
    void LookOfModes(int32_t position, Look look) override { Log("modes", position, look); }
    void LookOfSlots(int32_t slot, Look look) override { Log("slots", slot, look); }
    void LookOfConfirm(int32_t position, Look look) override { Log("confirm", position, look); }
    void OpenOptions() override { events.push_back("options open"); }
    void CloseOptions() override { events.push_back("options closed"); }
    void LoadGame(int32_t slot) override { events.push_back("load " + std::to_string(slot)); }
    void StartNewGame(int32_t slot) override { events.push_back("new " + std::to_string(slot)); }
    SlotWorld WorldOf(int32_t slot) override
    {
        return worlds.count(slot) != 0 ? SlotWorld::kGrown : freshWorlds.count(slot) != 0 ? SlotWorld::kFresh : SlotWorld::kNone;
    }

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
    bool confirmShown = false;
    std::string question;
    int32_t slotsMode = -1;
    // Slots whose world grew, and slots with a fresh one.
    std::set<int32_t> worlds;
    std::set<int32_t> freshWorlds;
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
    // The deer in the world's first block (0) holds its game.
    const Case cases[] = {{3, 0, true}, {1, 0, true}, {0, 0, true}, {-1, 0, false}, {3, 1, false}};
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

// The title's back button shows exactly while the menu buttons are hidden:
// on the slot row, the mode choice and the options panel, however it was
// opened (opened by the keys, the button then does nothing).
TEST_F(TitleMenuTest, TheBackButtonShowsExactlyWhileTheMenuButtonsAreHidden)
{
    EXPECT_FALSE(view.backShown);
    menu.UseContinueMode();
    EXPECT_TRUE(view.backShown);
    menu.ChoseSlot(2); // empty: the mode choice
    EXPECT_TRUE(view.backShown);
    menu.PressedBackButton();
    EXPECT_FALSE(view.backShown);
    EXPECT_TRUE(view.menuShown);
    menu.UsingOptions(); // by the pointer
    EXPECT_FALSE(view.menuShown);
    EXPECT_TRUE(view.backShown);
    menu.PressedBackButton();
    EXPECT_EQ(view.events.back(), "options closed");
    menu.TurnOnMenu(); // the panel, closed, brings the menu back
    EXPECT_FALSE(view.backShown);
    Press(&TitleMenu::Input::downButton);
    Press(&TitleMenu::Input::downButton);
    Confirm(); // by the keys
    EXPECT_EQ(view.events.back(), "options open");
    EXPECT_FALSE(view.menuShown);
    EXPECT_TRUE(view.backShown);
    menu.TurnOnMenu();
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
    // Its block lost, its days left.
    preferences.unreadable.insert(1);
    preferences.ints["days1"] = 3;
    menu.QuickStart();
    EXPECT_TRUE(view.events.empty());
    EXPECT_TRUE(menu.ContinueMode());
    EXPECT_EQ(view.slotsMode, 0);
    EXPECT_EQ(view.LastLook(), "slots 1 focused");
    // Confirming there: nothing left to continue, so a new game, asked
    // first, then the mode choice.
    Confirm();
    EXPECT_TRUE(menu.Confirming());
    EXPECT_EQ(view.question, "Save 1 could not be read.\nStart a new game over it?");
    Press(&TitleMenu::Input::downButton);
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
// player's choice, and starting over there asks first.
// A deer in the world's first block (0) holds its game: the quick start
// continues it.
TEST_F(TitleMenuTest, QuickStartNeverWritesOverAWorldUnseen)
{
    view.worlds.insert(1);
    preferences.ints["playerBlock1"] = 0;
    menu.QuickStart();
    EXPECT_EQ(view.events, std::vector<std::string>{"load 1"});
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
    // Continue there reads the game from its world.
    Confirm();
    EXPECT_EQ(view.events, std::vector<std::string>{"load 1"});
}

// What a slot holds, as the tables below make it.
struct SlotSetup
{
    std::optional<int32_t> block;
    int32_t choseHuman;
    // The damaged preferences lost keys of the slot; its world grew.
    bool lost, world;

    void Apply(MemoryPreferences& preferences, RecordingMenuView& view, int32_t slot) const
    {
        if (block)
            preferences.ints[SlotKey("playerBlock", slot)] = *block;
        preferences.ints[SlotKey("choseHuman", slot)] = choseHuman;
        if (lost)
            preferences.unreadable.insert(slot);
        if (world)
            view.worlds.insert(slot);
    }
};

// What the quick start does with the focused slot, by what the slot holds.
TEST(TitleMenuQuickStartTest, EachKindOfSlot)
{
    enum class Outcome
    {
        kNew,
        kLoad,
        kSlotRow,
    };
    const struct
    {
        const char* name;
        SlotSetup slot;
        Outcome outcome;
    } cases[] = {
        {"fresh install", {std::nullopt, 0, false, false}, Outcome::kNew},
        {"fresh slot", {-1, 0, false, false}, Outcome::kNew},
        {"game", {6, 0, false, true}, Outcome::kLoad},
        {"game in the first block", {0, 0, false, true}, Outcome::kLoad},
        {"game whose keys the damage cost", {6, 0, true, true}, Outcome::kSlotRow},
        {"keys lost, no world", {std::nullopt, 0, true, false}, Outcome::kSlotRow},
        {"keys older than the world", {-1, 0, false, true}, Outcome::kSlotRow},
        {"a finished game's world", {6, 1, false, true}, Outcome::kSlotRow},
        {"a finished game, its world reset", {6, 1, false, false}, Outcome::kNew},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        MemoryPreferences preferences;
        RecordingMenuView view;
        TitleMenu menu(preferences, view);
        menu.Start();
        c.slot.Apply(preferences, view, 1);
        menu.QuickStart();
        switch (c.outcome)
        {
        case Outcome::kNew:
            EXPECT_EQ(view.events, std::vector<std::string>{"new 1"});
            break;
        case Outcome::kLoad:
            EXPECT_EQ(view.events, std::vector<std::string>{"load 1"});
            break;
        case Outcome::kSlotRow:
            EXPECT_TRUE(view.events.empty());
            EXPECT_TRUE(menu.ContinueMode());
            EXPECT_EQ(view.LastLook(), "slots 1 focused");
            break;
        }
    }
}

// A new game over a slot that holds anything asks first, by keys, the
// back key, the on-screen back button and the pointer: keeping goes back to
// the slot row it came from, starting over opens the mode choice.
TEST(TitleMenuConfirmTest, ANewGameOverASlotThatHoldsAnythingAsksFirst)
{
    const struct
    {
        const char* name;
        SlotSetup slot;
        // Whether Continue on it asks too (there is nothing to continue).
        bool continueAsks;
        const char* question;
    } cases[] = {
        {"game", {6, 0, false, true}, false, "Save 2 holds a saved game.\nStart a new game over it?"},
        {"game in the first block", {0, 0, false, false}, false, "Save 2 holds a saved game.\nStart a new game over it?"},
        {"keys lost, no world", {std::nullopt, 0, true, false}, true, "Save 2 could not be read.\nStart a new game over it?"},
        {"keys older than the world", {-1, 0, false, true}, false, "Save 2 could not be read.\nStart a new game over it?"},
        {"a finished game's world", {6, 1, false, true}, true, "Save 2 holds a finished game.\nStart a new game over it?"},
    };
    enum class Answer
    {
        kKeepByKeys,
        kBackKey,
        kBackButton,
        kKeepByPointer,
        kStartOverByKeys,
        kStartOverByPointer,
    };
    for (const auto& c : cases)
    {
        for (const bool fromContinue : {false, true})
        {
            if (fromContinue && !c.continueAsks)
                continue;
            for (const Answer answer : {Answer::kKeepByKeys, Answer::kBackKey, Answer::kBackButton, Answer::kKeepByPointer,
                                        Answer::kStartOverByKeys, Answer::kStartOverByPointer})
            {
                SCOPED_TRACE(testing::Message() << c.name << (fromContinue ? ", from Continue" : ", from New Game") << ", answer "
                                                << int(answer));
                MemoryPreferences preferences;
                RecordingMenuView view;
                TitleMenu menu(preferences, view);
                menu.Start();
                c.slot.Apply(preferences, view, 2);
                auto update = [&](bool TitleMenu::Input::*button)
                {
                    TitleMenu::Input input;
                    input.*button = true;
                    menu.Update(input);
                };
                auto confirm = [&]
                {
                    update(&TitleMenu::Input::confirmDown);
                    update(&TitleMenu::Input::confirmUp);
                };
                if (fromContinue)
                    menu.UseContinueMode();
                else
                    menu.UseNewGameMode();
                update(&TitleMenu::Input::rightButton);
                confirm();
                ASSERT_TRUE(menu.Confirming());
                EXPECT_TRUE(view.confirmShown);
                EXPECT_EQ(view.question, c.question);
                EXPECT_FALSE(menu.ChoosingMode());
                EXPECT_FALSE(menu.SlotRowOpen());
                EXPECT_EQ(view.slotsMode, -1);
                // The answer that keeps the slot has the focus.
                EXPECT_EQ(view.LastLook(), "confirm 1 focused");
                switch (answer)
                {
                case Answer::kKeepByKeys:
                    update(&TitleMenu::Input::downButton);
                    update(&TitleMenu::Input::upButton);
                    confirm();
                    break;
                case Answer::kBackKey:
                    update(&TitleMenu::Input::back);
                    break;
                case Answer::kBackButton:
                    menu.PressedBackButton();
                    break;
                case Answer::kKeepByPointer:
                    menu.GameModeSelected("normal"); // not an answer
                    EXPECT_TRUE(menu.Confirming());
                    menu.GameModeSelected("keepSave");
                    break;
                case Answer::kStartOverByKeys:
                    update(&TitleMenu::Input::downButton);
                    EXPECT_EQ(view.LastLook(), "confirm 2 focused");
                    update(&TitleMenu::Input::confirmDown);
                    EXPECT_EQ(view.LastLook(), "confirm 2 pressed");
                    update(&TitleMenu::Input::confirmUp);
                    break;
                case Answer::kStartOverByPointer:
                    menu.GameModeSelected("startOver");
                    break;
                }
                EXPECT_FALSE(menu.Confirming());
                EXPECT_FALSE(view.confirmShown);
                EXPECT_TRUE(view.events.empty());
                if (answer == Answer::kStartOverByKeys || answer == Answer::kStartOverByPointer)
                {
                    ASSERT_TRUE(menu.ChoosingMode());
                    EXPECT_EQ(menu.ChosenSlot(), 2);
                    confirm(); // Normal
                    EXPECT_EQ(view.events, std::vector<std::string>{"new 2"});
                    continue;
                }
                // Back on the row it came from, on the same slot.
                EXPECT_EQ(menu.ContinueMode(), fromContinue);
                EXPECT_EQ(menu.NewGameMode(), !fromContinue);
                EXPECT_EQ(view.slotsMode, fromContinue ? 0 : 1);
                EXPECT_EQ(menu.SaveSlotPos(), 2);
                EXPECT_EQ(view.LastLook(), "slots 2 focused");
            }
        }
    }
    // A slot that holds nothing goes straight to the mode choice.
    MemoryPreferences preferences;
    RecordingMenuView view;
    TitleMenu menu(preferences, view);
    menu.Start();
    menu.UseNewGameMode();
    menu.ChoseSlot(3);
    EXPECT_FALSE(menu.Confirming());
    EXPECT_TRUE(menu.ChoosingMode());
}

TEST(NewGameWriteTest, OnlyAWorldThatHoldsMoreThanAFreshOneCounts)
{
    ScratchFolder scratch;
    const std::string folder = scratch.Path().string();
    EXPECT_EQ(ReadSlotWorld(folder, 1), SlotWorld::kNone);
    const struct
    {
        std::string text;
        SlotWorld world;
    } cases[] = {
        {NewWorldText(NewWorldKind::kNewGame), SlotWorld::kFresh},
        {NewWorldText(NewWorldKind::kSlotReset), SlotWorld::kFresh},
        {NewWorldText(NewWorldKind::kNewGame) + "<3><type>orchard-common-large02(Clone)</type><x>111</x><y>0</y><z>0</z></3>\n",
         SlotWorld::kGrown},
        {"", SlotWorld::kGrown},
    };
    for (const auto& c : cases)
    {
        std::ofstream(scratch.Path() / "SaveData1.xml", std::ios::trunc) << c.text;
        EXPECT_EQ(ReadSlotWorld(folder, 1), c.world) << c.text;
    }
    std::filesystem::remove(scratch.Path() / "SaveData1.xml");
    std::filesystem::create_directories(scratch.Path() / "SaveData1.xml");
    EXPECT_EQ(ReadSlotWorld(folder, 1), SlotWorld::kGrown);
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

// A new game keeps the world of a slot that held anything beside the new
// one, whatever its keys say; a fresh world under fresh keys is replaced.
TEST(NewGameWriteTest, TheWorldOfASlotThatHeldAnythingIsKept)
{
    ScratchFolder scratch;
    const std::string grown = NewWorldText(NewWorldKind::kNewGame) + "<3><type>orchard-common-large02(Clone)</type><x>111</x><y>0</y><z>0</z></3>\n";
    const std::string fresh = NewWorldText(NewWorldKind::kNewGame);
    const struct
    {
        const char* name;
        std::optional<int32_t> block;
        int32_t choseHuman;
        std::string world;
        bool kept;
    } cases[] = {
        {"a game", 4, 0, grown, true},
        {"a game in the first block", 0, 0, fresh, true},
        {"keys older than their world", -1, 0, grown, true},
        {"no keys beside a world", std::nullopt, 0, grown, true},
        {"a finished game", 4, 1, grown, true},
        {"a fresh slot", -1, 0, fresh, false},
        {"a finished game whose world was reset", 4, 1, NewWorldText(NewWorldKind::kSlotReset), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(scratch.Path());
        std::filesystem::create_directories(scratch.Path());
        std::ofstream(scratch.Path() / "SaveData2.xml") << c.world;
        MemoryPreferences preferences;
        if (c.block)
            preferences.ints["playerBlock2"] = *c.block;
        preferences.ints["choseHuman2"] = c.choseHuman;
        const NewGameResult result = WriteNewGame(preferences, scratch.Path().string(), 2, {});
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(std::filesystem::exists(scratch.Path() / "SaveData2.xml.damaged"), c.kept);
        EXPECT_EQ(result.keptAs.empty(), !c.kept);
        if (c.kept)
        {
            EXPECT_EQ(result.keptAs, (scratch.Path() / "SaveData2.xml.damaged").string());
            EXPECT_EQ(ReadText(scratch.Path() / "SaveData2.xml.damaged"), c.world);
        }
        EXPECT_EQ(ReadText(scratch.Path() / "SaveData2.xml"), fresh);
    }
}

// An old world that cannot be kept beside is not written over: the new
// game fails and says why.
TEST(NewGameWriteTest, AWorldThatCannotBeKeptIsNotWrittenOver)
{
    ScratchFolder scratch;
    const std::string grown = NewWorldText(NewWorldKind::kNewGame) + "<3><type>orchard-common-large02(Clone)</type><x>111</x><y>0</y><z>0</z></3>\n";
    std::ofstream(scratch.Path() / "SaveData1.xml") << grown;
    // Every name it could be kept under is taken.
    std::ofstream(scratch.Path() / "SaveData1.xml.damaged") << "kept before";
    for (int n = 2; n <= 100; ++n)
        std::ofstream(scratch.Path() / ("SaveData1.xml.damaged-" + std::to_string(n))) << "kept before";
    MemoryPreferences preferences;
    preferences.ints["playerBlock1"] = 6;
    const NewGameResult result = WriteNewGame(preferences, scratch.Path().string(), 1, {});
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("the old world stays in its place"), std::string::npos) << result.error;
    EXPECT_NE(result.errorNumber, 0);
    EXPECT_EQ(ReadText(scratch.Path() / "SaveData1.xml"), grown);
    EXPECT_EQ(ReadText(scratch.Path() / "SaveData1.xml.damaged"), "kept before");
    // The game's keys stay as they were.
    EXPECT_EQ(preferences.ints["playerBlock1"], 6);
    EXPECT_FALSE(preferences.HasKey("health1"));
    EXPECT_FALSE(preferences.HasKey("firstTimeLoaded"));
}

TEST(NewGameWriteTest, TheWorldReplacedWholeThenTheKeys)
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
    // The old world was kept beside and the new one written before the keys
    // were flushed.
    EXPECT_EQ(worldAtFlush, NewWorldText(NewWorldKind::kNewGame));
    EXPECT_NE(ReadText(scratch.Path() / "SaveData2.xml.damaged").find("old-block"), std::string::npos);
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

// A world that cannot be written stops the new game before any key of the
// slot is written: the slot stays the game it was, its old world back in
// its place when it had been kept beside.
TEST(NewGameWriteTest, AWorldThatCannotBeWrittenTouchesNoKeyOfTheSlot)
{
    const std::string grown = NewWorldText(NewWorldKind::kNewGame) + "<3><type>orchard-common-large02(Clone)</type><x>111</x><y>0</y><z>0</z></3>\n";
    for (const bool oldWorld : {false, true})
    {
        SCOPED_TRACE(oldWorld ? "the temporary file's name is taken" : "the folder is a file");
        ScratchFolder scratch;
        std::string folder = scratch.Path().string();
        if (oldWorld)
        {
            std::ofstream(scratch.Path() / "SaveData1.xml") << grown;
            std::filesystem::create_directories(GetAtomicWriteTempPath((scratch.Path() / "SaveData1.xml").string()));
        }
        else
        {
            // No world can be written under it.
            folder = (scratch.Path() / "blocked").string();
            std::ofstream(folder) << "x";
        }
        MemoryPreferences preferences;
        preferences.ints["playerBlock1"] = 6;
        preferences.ints["slot3Id1"] = 7;
        const NewGameResult result = WriteNewGame(preferences, folder, 1, {});
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.empty());
        EXPECT_NE(result.errorNumber, 0);
        EXPECT_EQ(result.worldFileExisted, oldWorld);
        EXPECT_TRUE(result.keptAs.empty());
        EXPECT_EQ(preferences.ints["playerBlock1"], 6);
        EXPECT_EQ(preferences.ints["slot3Id1"], 7);
        EXPECT_FALSE(preferences.HasKey("health1"));
        EXPECT_FALSE(preferences.HasKey("firstTimeLoaded"));
        if (oldWorld)
        {
            EXPECT_EQ(ReadText(scratch.Path() / "SaveData1.xml"), grown);
            EXPECT_FALSE(std::filesystem::exists(scratch.Path() / "SaveData1.xml.damaged"));
            EXPECT_TRUE(TitleMenu::HoldsGame(preferences, 1));
        }
        else
        {
            // The multiplayer slot's reset the same way, its extra keys too.
            preferences.ints["clientId0"] = 1;
            preferences.ints["enemyCount0"] = 5;
            EXPECT_FALSE(WriteFreshMultiplayerData(preferences, folder, true, {}).ok);
            EXPECT_EQ(preferences.ints["clientId0"], 1);
            EXPECT_EQ(preferences.ints["enemyCount0"], 5);
            EXPECT_FALSE(preferences.HasKey("playerBlock0"));
        }
    }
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
        // The world was replaced before the keys were flushed.
        EXPECT_EQ(worldAtFlush, NewWorldText(NewWorldKind::kMultiplayer));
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
