#include "game/menu/TitleMenu.h"

#include <cerrno>
#include <filesystem>

#include "Platform/Shell/AtomicFile.h"
#include "game/world/SlotKeys.h"
#include "game/world/terrain/WorldText.h"

namespace
{
// A new game in `slot`: "saveNum", the slot's world replaced whole, then
// every key of the slot fresh (and those `moreKeys` writes), flushed. A
// world that could not be written stops it before any key of the slot is
// written, the old world back in its place.
NewGameResult StartSlotOver(SlotPreferences& preferences, const std::string& persistentFolder, int32_t slot,
                            const std::function<void()>& flush, NewWorldKind world, const std::function<void()>& moreKeys)
{
    NewGameResult result;
    preferences.SetInt(kSaveNumKey, slot);
    const std::string path = WorldFilePath(persistentFolder, slot);
    std::error_code ignored;
    result.worldFileExisted = std::filesystem::exists(path, ignored);
    // What a new game replaces is kept beside, never written over: a world
    // that grew, and the world of a slot whose keys were lost (then the
    // world is all that is left of the game, and a new game asked for by
    // mistake would lose it). The slot a multiplayer game plays in starts
    // over every time.
    const bool keep = result.worldFileExisted &&
                      (slot == kMultiplayerSlot ? preferences.SlotUnreadable(slot)
                                                : DescribeSlotCondition(preferences, slot, ReadSlotWorld(persistentFolder, slot)).holdsAnything);
    if (keep && !KeepDamagedFile(path, result.keptAs, &result.error))
    {
        // Nothing is written while the old world stands in the new one's way.
        result.errorNumber = errno;
        result.error = "the old world stays in its place (" + result.error + ")";
        return result;
    }
    result.ok = WriteWorldFile(path, NewWorldText(world), result.error);
    if (!result.ok)
    {
        result.errorNumber = errno;
        // The slot stays the game it was: its keys untouched, its world back.
        if (!result.keptAs.empty())
        {
            std::error_code failure;
            std::filesystem::rename(result.keptAs, path, failure);
            if (!failure)
                result.keptAs.clear();
        }
        return result;
    }
    // The world first: a crash before the keys are flushed leaves the old
    // game's keys beside the new world, the old world kept beside it.
    ResetSlotKeys(preferences, slot);
    if (moreKeys)
        moreKeys();
    preferences.SlotRewritten(slot);
    if (flush)
        flush();
    return result;
}
} // namespace

NewGameResult WriteNewGame(SlotPreferences& preferences, const std::string& persistentFolder, int32_t slot,
                           const std::function<void()>& flush, NewWorldKind world)
{
    return StartSlotOver(preferences, persistentFolder, slot, flush, world, {});
}

SlotWorld ReadSlotWorld(const std::string& persistentFolder, int32_t slot)
{
    std::string text;
    switch (ReadWholeFile(WorldFilePath(persistentFolder, slot), text, nullptr))
    {
    case kReadWholeFileMissing:
        return SlotWorld::kNone;
    case kReadWholeFileFailed:
        return SlotWorld::kGrown;
    case kReadWholeFileOK:
        break;
    }
    return text == NewWorldText(NewWorldKind::kNewGame) || text == NewWorldText(NewWorldKind::kSlotReset) ? SlotWorld::kFresh
                                                                                                           : SlotWorld::kGrown;
}

NewGameResult WriteFreshMultiplayerData(SlotPreferences& preferences, const std::string& persistentFolder,
                                        bool clearEnemyCount, const std::function<void()>& flush)
{
    const int32_t slot = kMultiplayerSlot;
    return StartSlotOver(preferences, persistentFolder, slot, flush, NewWorldKind::kMultiplayer,
                         [&]
                         {
                             preferences.SetInt(SlotKey("clientId", slot), 0);
                             if (clearEnemyCount)
                                 preferences.SetInt(SlotKey("enemyCount", slot), 0);
                         });
}

bool TitleMenu::HoldsGame(SlotPreferences& preferences, int32_t slot)
{
    return DescribeSlotCondition(preferences, slot, SlotWorld::kNone).game;
}

std::string TitleMenu::ConfirmQuestion(int32_t slot, const SlotCondition& condition)
{
    const std::string name = "Save " + std::to_string(slot);
    // Holding anything else, a slot holds the world of a game whose deer
    // chose to become human.
    const char* const holds = condition.unreadable ? " could not be read.\n"
                              : condition.game     ? " holds a saved game.\n"
                                                   : " holds a finished game.\n";
    return name + holds + "Start a new game over it?";
}

SlotCondition TitleMenu::Condition(int32_t slot)
{
    return DescribeSlotCondition(m_Preferences, slot, m_View.WorldOf(slot));
}

void TitleMenu::Start()
{
    TurnOffChoose();
    m_View.ShowMenu(true, true);
    m_View.ShowBackButton(false);
    Refresh();
}

void TitleMenu::Update(const Input& input)
{
    if (input.confirmDown)
    {
        if (choosingMode)
            SelectedChoose();
        if (usingMenu)
            SelectedButton();
        if (SlotRowOpen())
            SelectedSave();
        if (confirming)
            SelectedConfirm();
    }
    if (input.confirmUp)
    {
        // One release acts on the state it found: a slot chosen here opens
        // the mode choice, which waits for the next release.
        const bool choosing = choosingMode;
        const bool slotRow = SlotRowOpen();
        const bool menu = usingMenu;
        if (confirming)
            AnswerConfirm(confirmPos == 2);
        else if (choosing)
        {
            UpdateChoose();
            NewGame(chosenSlot, choosePos == 1 ? 1 : 0);
        }
        else if (slotRow)
            ChoseSlot(saveSlotPos);
        else if (menu)
        {
            UpdateSelected();
            if (controllerPos == 0)
                UseContinueMode();
            else if (controllerPos == 1)
                UseNewGameMode();
            else if (controllerPos == 2)
            {
                m_View.OpenOptions();
                TurnOffMenu(false);
            }
        }
    }

    // The analog axes move once each time they pass 0, then wait to come back.
    bool up = input.upButton;
    bool down = input.downButton;
    bool left = input.leftButton;
    bool right = input.rightButton;
    if (input.vertical < 0.0f && canMoveUp)
    {
        up = true;
        canMoveUp = false;
    }
    else if (input.vertical >= 0.0f)
        canMoveUp = true;
    if (input.vertical > 0.0f && canMoveDown)
    {
        down = true;
        canMoveDown = false;
    }
    else if (input.vertical <= 0.0f)
        canMoveDown = true;
    if (input.horizontal < 0.0f && canMoveLeft)
    {
        left = true;
        canMoveLeft = false;
    }
    else if (input.horizontal >= 0.0f)
        canMoveLeft = true;
    if (input.horizontal > 0.0f && canMoveRight)
    {
        right = true;
        canMoveRight = false;
    }
    else if (input.horizontal <= 0.0f)
        canMoveRight = true;

    if (up)
    {
        if (confirming)
        {
            confirmPos = 1;
            UpdateConfirm();
        }
        if (choosingMode)
        {
            if (choosePos >= 2)
                --choosePos;
            UpdateChoose();
        }
        if (usingMenu)
        {
            if (controllerPos > posLimit)
                --controllerPos;
            UpdateSelected();
        }
    }
    if (down)
    {
        if (confirming)
        {
            confirmPos = 2;
            UpdateConfirm();
        }
        if (choosingMode)
        {
            if (choosePos <= 1)
                ++choosePos;
            UpdateChoose();
        }
        if (usingMenu)
        {
            if (controllerPos <= 1)
                ++controllerPos;
            UpdateSelected();
        }
    }
    if (input.back)
    {
        if (confirming)
            AnswerConfirm(false);
        else if (SlotRowOpen())
            BackToMenu();
        else if (choosingMode)
        {
            TurnOffChoose();
            BackToMenu();
        }
    }
    if (SlotRowOpen() && (left || right))
    {
        if (left && saveSlotPos >= 2)
            --saveSlotPos;
        if (right && saveSlotPos <= 2)
            ++saveSlotPos;
        UpdateSavePos();
    }
}

// The focus is drawn whatever drives the menu: keys as well as a
// controller move it, and a player who cannot see it cannot tell what a
// key will choose.
void TitleMenu::Refresh()
{
    if (confirming)
        UpdateConfirm();
    if (choosingMode)
        UpdateChoose();
    if (usingMenu)
        UpdateSelected();
    if (SlotRowOpen())
        UpdateSavePos();
}

void TitleMenu::UpdateSelected()
{
    m_View.LookOfButtons(controllerPos, TitleMenuView::Look::kFocused);
}

void TitleMenu::SelectedButton()
{
    m_View.LookOfButtons(controllerPos, TitleMenuView::Look::kPressed);
}

void TitleMenu::SelectedChoose()
{
    m_View.LookOfModes(choosePos, TitleMenuView::Look::kPressed);
}

void TitleMenu::SelectedSave()
{
    m_View.LookOfSlots(saveSlotPos, TitleMenuView::Look::kPressed);
}

void TitleMenu::UpdateChoose()
{
    m_View.LookOfModes(choosePos, TitleMenuView::Look::kFocused);
}

void TitleMenu::UpdateSavePos()
{
    m_View.LookOfSlots(saveSlotPos, TitleMenuView::Look::kFocused);
}

void TitleMenu::UpdateConfirm()
{
    m_View.LookOfConfirm(confirmPos, TitleMenuView::Look::kFocused);
}

void TitleMenu::SelectedConfirm()
{
    m_View.LookOfConfirm(confirmPos, TitleMenuView::Look::kPressed);
}

void TitleMenu::UseContinueMode()
{
    TurnOffMenu(true);
    continueMode = true;
    newGameMode = false;
    m_View.SlotsOn(0);
    Refresh();
}

void TitleMenu::UseNewGameMode()
{
    TurnOffMenu(true);
    continueMode = false;
    newGameMode = true;
    m_View.SlotsOn(1);
    Refresh();
}

void TitleMenu::BackToMenu()
{
    TurnOnMenu();
    continueMode = false;
    newGameMode = false;
    m_View.SlotsOff();
    Refresh();
}

void TitleMenu::TurnOnMenu()
{
    usingMenu = true;
    m_View.ShowMenu(true, true);
    m_View.ShowBackButton(false);
    Refresh();
}

void TitleMenu::TurnOffMenu(bool keepTitle)
{
    usingMenu = false;
    m_View.ShowMenu(false, keepTitle);
    // The back button shows exactly while the menu buttons are hidden, over
    // the options panel too (it closes the panel the pointer opened).
    m_View.ShowBackButton(true);
    Refresh();
}

void TitleMenu::TurnOnChoose()
{
    choosingMode = true;
    m_View.ShowModeChoice(true);
    Refresh();
}

void TitleMenu::TurnOffChoose()
{
    choosingMode = false;
    m_View.ShowModeChoice(false);
}

void TitleMenu::UsingOptions()
{
    TurnOffMenu(false);
    inOptions = true;
}

void TitleMenu::QuitOptions()
{
    m_View.CloseOptions();
    inOptions = false;
}

void TitleMenu::PressedBackButton()
{
    if (confirming)
        AnswerConfirm(false);
    else if (SlotRowOpen())
        BackToMenu();
    else if (choosingMode)
    {
        TurnOffChoose();
        BackToMenu();
    }
    else if (inOptions)
        QuitOptions();
}

void TitleMenu::OpenModeChoice(int32_t slot)
{
    chosenSlot = slot;
    choosingMode = true;
    continueMode = false;
    newGameMode = false;
    m_View.SlotsOff();
    TurnOnChoose();
}

void TitleMenu::OpenConfirm(int32_t slot, const SlotCondition& condition)
{
    chosenSlot = slot;
    confirmFromContinue = continueMode;
    continueMode = false;
    newGameMode = false;
    m_View.SlotsOff();
    confirming = true;
    // The answer that keeps the slot comes first.
    confirmPos = 1;
    m_View.ShowConfirm(true, ConfirmQuestion(slot, condition));
    Refresh();
}

void TitleMenu::AnswerConfirm(bool startOver)
{
    confirming = false;
    m_View.ShowConfirm(false, std::string());
    if (startOver)
    {
        OpenModeChoice(chosenSlot);
        return;
    }
    saveSlotPos = chosenSlot;
    if (confirmFromContinue)
        UseContinueMode();
    else
        UseNewGameMode();
}

// A played game is never started over unseen: a slot that holds anything
// (a game, a finished game's world, a save that could not be read) asks
// first. Without the question, Continue on a slot that cannot be continued
// went straight to a new game over it, and New Game's warning does not say
// what the slot holds.
void TitleMenu::ChooseNewGameIn(int32_t slot)
{
    const SlotCondition condition = Condition(slot);
    if (condition.holdsAnything)
        OpenConfirm(slot, condition);
    else
        OpenModeChoice(slot);
}

void TitleMenu::ChoseSlot(int32_t slot)
{
    if (continueMode)
    {
        // What survived of an unreadable game continues; one whose keys
        // hold none is read from its world.
        const SlotCondition condition = Condition(slot);
        if (condition.game || condition.worldOnly)
            m_View.LoadGame(slot);
        else
            ChooseNewGameIn(slot);
    }
    else if (newGameMode)
        ChooseNewGameIn(slot);
    Refresh();
}

void TitleMenu::GameModeSelected(const std::string& name)
{
    // The question's two answers are pointer buttons of the same kind.
    if (confirming)
    {
        if (name == "keepSave" || name == "startOver")
            AnswerConfirm(name == "startOver");
        return;
    }
    if (name == "normal")
    {
        choosePos = 1;
        UpdateChoose();
        NewGame(chosenSlot, 1);
    }
    else if (name == "hardcore")
    {
        choosePos = 2;
        UpdateChoose();
        NewGame(chosenSlot, 0);
    }
}

void TitleMenu::QuickStart()
{
    // A played game is never started over unseen: a slot that could not be
    // read, or holds what a new game would replace and no game to continue
    // (a finished game's world), opens the slot row on it, its panel saying
    // what it holds, and the player chooses.
    const SlotCondition condition = Condition(saveSlotPos);
    if (condition.game && !condition.unreadable)
        m_View.LoadGame(saveSlotPos);
    else if (!condition.holdsAnything)
        NewGame(saveSlotPos, 1);
    else
    {
        UseContinueMode();
        UpdateSavePos();
    }
}

void TitleMenu::NewGame(int32_t slot, int32_t gameMode)
{
    // A slot outside 1..3 would write keys no panel reads.
    if (slot < 1 || slot > 3)
        return;
    m_Preferences.SetInt(SlotKey("gameMode", slot), gameMode);
    m_View.StartNewGame(slot);
}
