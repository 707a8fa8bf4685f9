#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/menu/SlotSummary.h"
#include "game/world/terrain/WorldText.h"

class SlotPreferences;

// What the title menu shows, as the menu's state machine asks for it. The
// script component draws it with GUI elements; tests record it.
class TitleMenuView
{
public:
    enum class Look
    {
        kNormal,
        kFocused,
        kPressed,
    };

    virtual ~TitleMenuView() = default;
    // The five menu buttons and the title (hidden unless `keepTitle`).
    virtual void ShowMenu(bool show, bool keepTitle) = 0;
    // The on-screen back button: shown exactly while the menu buttons are
    // hidden (slot row, mode choice, options panel).
    virtual void ShowBackButton(bool show) = 0;
    virtual void ShowModeChoice(bool show) = 0;
    // The question asked before a new game replaces what a slot holds, and
    // its two answers.
    virtual void ShowConfirm(bool show, const std::string& question) = 0;
    // mode 0: the row opened for Continue, 1: for New Game.
    virtual void SlotsOn(int32_t mode) = 0;
    virtual void SlotsOff() = 0;
    // Focus 0 Continue, 1 New Game, 2 Options.
    virtual void LookOfButtons(int32_t focus, Look look) = 0;
    // Position 1 Normal, 2 Hardcore.
    virtual void LookOfModes(int32_t position, Look look) = 0;
    // Slot 1 to 3; pressed marks the slot panel pressed.
    virtual void LookOfSlots(int32_t slot, Look look) = 0;
    // Position 1 keeps the slot, 2 starts over.
    virtual void LookOfConfirm(int32_t position, Look look) = 0;
    virtual void OpenOptions() = 0;
    virtual void CloseOptions() = 0;
    // Continues the slot, first mending what damage cost it (the view reads
    // its world).
    virtual void LoadGame(int32_t slot) = 0;
    // The slot's keys are fresh and its world written: play.
    virtual void StartNewGame(int32_t slot) = 0;
    // The slot's world file: one that holds more than a fresh world is
    // never written over unasked.
    virtual SlotWorld WorldOf(int32_t) { return SlotWorld::kNone; }
};

// The result of a new game's writes.
struct NewGameResult
{
    bool ok = false;
    bool worldFileExisted = false;
    // Where the world it replaced is kept, empty when none was.
    std::string keptAs;
    std::string error;
    // The cause of a failed write (an errno value), 0 when it worked.
    int errorNumber = 0;
};

// Resets slot `slot` for a new game: "saveNum", then the slot's world file
// replaced whole, then every key of the slot (and "firstTimeLoaded"),
// flushed to storage through `flush`. A world that cannot be written stops
// it before any key of the slot is written: the slot stays the game it was,
// and the result says why. The world of a slot that held anything (a game, a
// world that grew, keys that could not be read) is the rest of that save:
// it is kept beside as "<file>.damaged" before the new one is written; when
// it cannot be moved, nothing more is written. "gameMode" is written by the
// caller before.
NewGameResult WriteNewGame(SlotPreferences& preferences, const std::string& persistentFolder, int32_t slot,
                           const std::function<void()>& flush, NewWorldKind world = NewWorldKind::kNewGame);

// The slot's world file: missing, one a new game or a reset writes, or one
// that holds more (an unreadable file counts as that).
SlotWorld ReadSlotWorld(const std::string& persistentFolder, int32_t slot);

// Slot 0, the one a multiplayer game plays in, made fresh the same way with
// the multiplayer world (a save block, then an uncommon one), its "clientId"
// cleared and, for the lobby's own reset, its enemy counter "enemyCount0".
NewGameResult WriteFreshMultiplayerData(SlotPreferences& preferences, const std::string& persistentFolder,
                                        bool clearEnemyCount, const std::function<void()>& flush);

// The title scene's menu, its slot row and the game-mode choice, driven by
// keys, a controller and the pointer.
class TitleMenu
{
public:
    TitleMenu(SlotPreferences& preferences, TitleMenuView& view) : m_Preferences(preferences), m_View(view) {}

    // The scene's start: the mode choice and back button hidden.
    void Start();

    // One frame's input, already read.
    struct Input
    {
        bool confirmDown = false;
        bool confirmUp = false;
        bool upButton = false;
        bool downButton = false;
        bool leftButton = false;
        bool rightButton = false;
        bool back = false;
        float vertical = 0.0f;
        float horizontal = 0.0f;
    };
    void Update(const Input& input);

    void SetConnected(bool isConnected) { connected = isConnected; }

    // Message handlers.
    void UseContinueMode();
    void UseNewGameMode();
    void BackToMenu();
    void TurnOnMenu();
    void TurnOffMenu(bool keepTitle);
    void TurnOnChoose();
    void TurnOffChoose();
    void UsingOptions();
    void QuitOptions();
    void PressedBackButton();
    void ChoseSlot(int32_t slot);
    void GameModeSelected(const std::string& name);
    // The focus drawn (update) or drawn pressed (selected) on each list.
    void UpdateSelected();
    void SelectedButton();
    void UpdateChoose();
    void SelectedChoose();
    void UpdateSavePos();
    void SelectedSave();
    void UpdateConfirm();
    void SelectedConfirm();

    // The quick start: continues the focused slot when it holds a game, or
    // starts a new normal game in it when it holds nothing. A slot that
    // could not be read, or holds what a new game would replace and no game
    // to continue, is shown first on the slot row.
    void QuickStart();

    bool UsingMenu() const { return usingMenu; }
    bool SlotRowOpen() const { return continueMode || newGameMode; }
    bool ContinueMode() const { return continueMode; }
    bool NewGameMode() const { return newGameMode; }
    bool ChoosingMode() const { return choosingMode; }
    bool Confirming() const { return confirming; }
    int32_t ConfirmPos() const { return confirmPos; }
    bool InOptions() const { return inOptions; }
    int32_t ControllerPos() const { return controllerPos; }
    int32_t SaveSlotPos() const { return saveSlotPos; }
    int32_t ChoosePos() const { return choosePos; }
    int32_t ChosenSlot() const { return chosenSlot; }

    // Whether slot `slot` holds a game that Continue can load.
    static bool HoldsGame(SlotPreferences& preferences, int32_t slot);
    // The question asked before a new game replaces what slot `slot` holds.
    static std::string ConfirmQuestion(int32_t slot, const SlotCondition& condition);

private:
    void Refresh();
    SlotCondition Condition(int32_t slot);
    // A new game in the slot: asked first when the slot holds anything.
    void ChooseNewGameIn(int32_t slot);
    void OpenConfirm(int32_t slot, const SlotCondition& condition);
    // The answer: start over opens the mode choice, keep goes back to the
    // slot row it came from.
    void AnswerConfirm(bool startOver);
    void OpenModeChoice(int32_t slot);
    void NewGame(int32_t slot, int32_t gameMode);

    SlotPreferences& m_Preferences;
    TitleMenuView& m_View;
    // The menu component's state, by its names.
    int32_t controllerPos = 0;
    bool canMoveUp = true;
    bool canMoveDown = true;
    bool canMoveLeft = true;
    bool canMoveRight = true;
    int32_t posLimit = 0;
    bool usingMenu = true;
    int32_t saveSlotPos = 1;
    bool continueMode = false;
    bool newGameMode = false;
    int32_t chosenSlot = 0;
    bool choosingMode = false;
    int32_t choosePos = 1;
    // The question before a new game over a slot that holds anything.
    bool confirming = false;
    int32_t confirmPos = 1;
    bool confirmFromContinue = false;
    bool inOptions = false;
    bool connected = false;
};
