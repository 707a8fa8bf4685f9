// The title scene's menu: the menu object's state machine over its GUI
// elements and the three save-slot panels.
#include <algorithm>
#include <memory>

#include "Core/Utilities/PlayerPrefs.h"
#include "game/GameScripts.h"
#include "game/menu/MenuElements.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/menu/TitleMenu.h"
#include "game/world/saves/SaveNotice.h"
#include "game/world/SlotKeys.h"
#include "game/world/saves/SlotRecovery.h"
#include "game/world/terrain/WorldText.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"

namespace menuManagerFile {
using namespace MenuElements;
using VelkoEngine::KeyCode;

// Joins the title menu's model to the scene: menuManager gathers input each frame and hands it to
// a TitleMenu, which answers through TitleMenuScriptView with requests to show, tint, load or
// start something. The view keeps only a reference to its menuManager and works on that object's
// fields and methods. Start mends unreadable slots before it starts the model, so the model opens
// on the recovered keys. Once LoadScene sets leaving, Update passes no more input on. The options
// panel, the slot panels and the fader are reached by message name, so those names must match on
// both sides.
const Color kMenuFocused(0.0f, 0.25f, 1.0f, 0.5f);
// The focused blue at half its alpha: 0.25 against 0.5.
const Color kMenuPressed(0.0f, 0.25f, 1.0f, 0.25f);

struct menuManager;

// The menu's view: one per menu, held by it.
struct TitleMenuScriptView final : TitleMenuView
{
    explicit TitleMenuScriptView(menuManager& owner) : owner(owner) {}
    void ShowMenu(bool show, bool keepTitle) override;
    void ShowBackButton(bool show) override;
    void ShowModeChoice(bool show) override;
    void ShowConfirm(bool show, const std::string& question) override;
    void SlotsOn(int32_t mode) override;
    void SlotsOff() override;
    void LookOfButtons(int32_t focus, Look look) override;
    void LookOfModes(int32_t position, Look look) override;
    void LookOfSlots(int32_t slot, Look look) override;
    void LookOfConfirm(int32_t position, Look look) override;
    void OpenOptions() override;
    void CloseOptions() override;
    void LoadGame(int32_t slot) override;
    void StartNewGame(int32_t slot) override;
    SlotWorld WorldOf(int32_t slot) override;
    // A plain back reference: the view is a member of the menuManager it points to, so neither
    // outlives the other.
    menuManager& owner;
};

struct menuManager : VelkoEngine::TrellisBehaviour
{
    // Scenes for continuing and for a new game. When the text is empty, LevelName puts "mainLevel"
    // or "nightScene" in its place.
    Trellis::ScriptString* loadLevelName = nullptr;
    Trellis::ScriptString* startLevelName = nullptr;
    GameObject* continueButton = nullptr;
    GameObject* newGameButton = nullptr;
    GameObject* multiplayerButton = nullptr;
    GameObject* optionsButton = nullptr;
    GameObject* quitButton = nullptr;
    // Gets fadeToLoad with the scene's name. Without a live fader, LoadScene loads the level
    // directly.
    GameObject* fader = nullptr;
    // Target of the turnOnOptions and backToMenu broadcasts, both names that optionsManager
    // registers.
    GameObject* options = nullptr;
    GUITexture* title = nullptr;
    GameObject* saveSlot1 = nullptr;
    GameObject* saveSlot2 = nullptr;
    GameObject* saveSlot3 = nullptr;
    // LookOfSlots puts blue on the focused panel and white on the other two.
    VelkoEngine::Texture* saveWhite = nullptr;
    VelkoEngine::Texture* saveBlue = nullptr;
    GUITexture* normalButton = nullptr;
    GUITexture* hardButton = nullptr;
    GUITexture* backButton = nullptr;
    // The question before a new game over a slot that holds anything, and
    // its answers (position 1 and 2).
    GUIText* confirmText = nullptr;
    GUITexture* keepButton = nullptr;
    GUITexture* startOverButton = nullptr;
    // Set by the scene, never read.
    VelkoEngine::Texture* blankGfx = nullptr;
    int32_t playerBlock = 0;
    float startTimer = 0.0f;
    bool usingSaveSlots = false;

    // Declared before model and so destroyed after it: the model is handed this view when it is
    // made and must not outlive it.
    TitleMenuScriptView view{*this};
    std::unique_ptr<TitleMenu> model;
    // Set by LoadScene and not cleared again, so a second choice cannot be made while the fade
    // runs.
    bool leaving = false;

    // Makes the model on first use, so the controller coroutine, a message from another script or
    // Start may each be the first to need it. Use this rather than the model field, which is null
    // until then.
    TitleMenu& Model()
    {
        if (model == nullptr)
            model = std::make_unique<TitleMenu>(GetScriptPreferences(), view);
        return *model;
    }

    std::string LevelName(Trellis::ScriptString* name, const char* fallback)
    {
        const std::string text = ToText(name);
        return text.empty() ? fallback : text;
    }

    // Slots count from 1. Whatever is neither 1 nor 2 yields the third panel, so a caller must
    // keep to 1 to 3 itself.
    GameObject* Panel(int32_t slot) { return slot == 1 ? saveSlot1 : slot == 2 ? saveSlot2 : saveSlot3; }

    void Start()
    {
        StartCoroutine(CheckForControllers());
        VelkoEngine::Application::set_targetFrameRate(60);
        VelkoEngine::Time::set_timeScale(1.0f);
        // The three usable buttons are placed here, 0.125 apart: Continue at 0.375, New Game at
        // 0.25, Options at 0.125. Positions given to them in the scene are overwritten.
        if (Alive(newGameButton))
            newGameButton->transform()->set_position(Vector3(0.5f, 0.25f, 0.0f));
        if (Alive(continueButton))
            continueButton->transform()->set_position(Vector3(0.5f, 0.375f, 0.0f));
        if (Alive(optionsButton))
            optionsButton->transform()->set_position(Vector3(0.5f, 0.125f, 0.0f));
        // Multiplayer and Quit are switched off but stay in the button lists below; LookOfButtons
        // has no focus number for either.
        if (Alive(multiplayerButton))
            multiplayerButton->SetActive(false);
        if (Alive(quitButton))
            quitButton->SetActive(false);
        // What the damaged preferences cost a slot is mended while the damage
        // is known: the file written next holds the slot whole again. A slot
        // left as it was read would show a played game as Empty, and the
        // next new game would replace it unasked.
        for (int32_t slot = 1; slot <= 3; ++slot)
            if (GetScriptPreferences().SlotUnreadable(slot))
                RecoverSlot(slot);
        // The question and its two answers are hidden before the model starts and may ask for
        // elements of its own.
        ShowConfirm(false, std::string());
        Model().Start();
        Print("menuManager: the title menu is open");
    }

    // Whether a game controller is connected, looked at every 2 s.
    ScriptEnumerator* CheckForControllers()
    {
        for (;;)
        {
            auto* names = Input::GetJoystickNames();
            // Only the number of entries counts, not what the names say; no array at all means no
            // controller.
            Model().SetConnected(names != nullptr && names->Length() > 0);
            co_yield VelkoEngine::WaitForSeconds::New(2.0f);
        }
    }

    void Update()
    {
        // Stands before the leaving test, so this key still quits during the fade to another
        // scene.
        if (Input::GetKey(KeyCode::Menu))
            VelkoEngine::Application::Quit();
        if (leaving)
            return;

        // Space starts or continues the focused slot from the first page: one
        // key from the title to play, for a keyboard player and for the
        // scripted runs. It never starts a played slot over (QuickStart).
        if (Model().UsingMenu() && Input::GetKeyDown(KeyCode::Space))
        {
            // Returning here keeps the rest of this frame's input from the model, so one frame
            // cannot both quick-start a slot and confirm something else.
            Model().QuickStart();
            return;
        }

        TitleMenu::Input input;
        // Press and release of the same three confirm inputs are passed separately, which lets the
        // model tell a button held down from one let go. The directions below are single-frame
        // presses, while the two axes are passed as they stand in every frame.
        input.confirmDown = Input::GetButtonDown("p1jump") || Input::GetButtonDown("key1skill") || Input::GetKeyDown(KeyCode::Return);
        input.confirmUp = Input::GetButtonUp("p1jump") || Input::GetButtonUp("key1skill") || Input::GetKeyUp(KeyCode::Return);
        input.upButton = Input::GetButtonDown("key1jump");
        input.downButton = Input::GetButtonDown("key1down");
        input.leftButton = Input::GetButtonDown("key1left");
        input.rightButton = Input::GetButtonDown("key1right");
        input.back = Input::GetKeyDown(KeyCode::Escape) || Input::GetButtonDown("p1power");
        input.vertical = Input::GetAxis("p1vertical");
        input.horizontal = Input::GetAxis("p1horizontal");
        Model().Update(input);
    }

    // The methods from here to selectedSave only forward to the model, so that messages and other
    // scripts can drive it by name. Two pairs share a call: gotLoadGameButton with
    // useContinueMode, and gotNewGameButton with useNewGameMode.
    void gotLoadGameButton() { Model().UseContinueMode(); }
    void gotNewGameButton() { Model().UseNewGameMode(); }
    void usingOptions() { Model().UsingOptions(); }
    void quitOptions() { Model().QuitOptions(); }
    void pressedBackButton() { Model().PressedBackButton(); }
    void turnOnMenu() { Model().TurnOnMenu(); }
    void backToMenu() { Model().BackToMenu(); }
    void choseSlot(int32_t slot) { Model().ChoseSlot(slot); }
    void gameModeSelected(Trellis::ScriptString* name) { Model().GameModeSelected(ToText(name)); }
    void useContinueMode() { Model().UseContinueMode(); }
    void useNewGameMode() { Model().UseNewGameMode(); }
    void turnOffMenu(bool keepTitle) { Model().TurnOffMenu(keepTitle); }
    void turnOnChoose() { Model().TurnOnChoose(); }
    void turnOffChoose() { Model().TurnOffChoose(); }
    void updateSelected() { Model().UpdateSelected(); }
    void selectedButton() { Model().SelectedButton(); }
    void updateChoose() { Model().UpdateChoose(); }
    void selectedChoose() { Model().SelectedChoose(); }
    void updateSavePos() { Model().UpdateSavePos(); }
    void selectedSave() { Model().SelectedSave(); }

    void LoadScene(const std::string& scene)
    {
        // Set before either way out, so Update is already deaf to input when the fade begins.
        leaving = true;
        if (Alive(fader))
            Send(fader, "fadeToLoad", Text(scene));
        else
            VelkoEngine::Application::LoadLevel(Text(scene));
    }

    std::string Folder() { return ToText(VelkoEngine::Application::persistentDataPath()); }

    // A slot that could not be read whole plays on from what survived of its
    // keys and its world.
    void RecoverSlot(int32_t slot)
    {
        SlotPreferences& preferences = GetScriptPreferences();
        const std::string folder = Folder();
        // The condition is worked out afresh from the keys and the world, and a whole slot returns
        // just below untouched. That is why loadGame can call this for whichever slot was chosen.
        const SlotCondition condition = DescribeSlotCondition(preferences, slot, ReadSlotWorld(folder, slot));
        if (!condition.unreadable)
            return;
        std::string world, error;
        // A world that cannot be read is reported but does not end the recovery: the keys are
        // still worked on, with whatever the read left in world.
        if (!ReadWorldFile(WorldFilePath(folder, slot), world, error))
            PrintError("The world file of slot " + std::to_string(slot) + " could not be read: " + error);
        const std::string done = RecoverSlotKeys(preferences, world, slot, condition.olderThanWorld);
        if (!done.empty())
            Print("menuManager: slot " + std::to_string(slot) + " could not be read whole; recovered " + done);
    }

    void loadGame(int32_t slot)
    {
        // Repeats the check made in Start, since the slot's state is judged again at the moment it
        // is about to be played.
        RecoverSlot(slot);
        // Stored before the scene is asked for, so the number is in place before code of the next
        // level can run.
        PlayerPrefs::SetInt(Text(kSaveNumKey), slot);
        Print("menuManager: continuing slot " + std::to_string(slot));
        LoadScene(LevelName(loadLevelName, "mainLevel"));
    }

    void newGame(int32_t slot)
    {
        // The preferences, the world folder and a callback that syncs the preferences go in
        // together; the result says whether the scene may be loaded. On failure the method returns
        // before LoadScene, so leaving stays false and the menu goes on answering.
        const NewGameResult result = WriteNewGame(GetScriptPreferences(), Folder(), slot, [] { PlayerPrefsSync(); });
        Print(result.worldFileExisted ? "file found" : "file not found");
        // Reported on success and failure alike, so it has to come before the early return.
        GetSaveNotice().Saved(SaveNotice::kWorld, result.errorNumber);
        if (!result.ok)
        {
            PrintError("The new game's world could not be written: " + result.error);
            return;
        }
        // A non-empty keptAs names what the slot's former world was kept as; the log is where that
        // name is told.
        if (!result.keptAs.empty())
            Print("menuManager: the world slot " + std::to_string(slot) + " held is kept as " + result.keptAs);
        Print("menuManager: a new game in slot " + std::to_string(slot));
        LoadScene(LevelName(startLevelName, "nightScene"));
    }

    // Every button normal, then the one at `focus` in `look`.
    void LookOfButtons(int32_t focus, TitleMenuView::Look look)
    {
        GameObject* const buttons[] = {continueButton, newGameButton, multiplayerButton, optionsButton, quitButton};
        for (GameObject* button : buttons)
            Tint(TextureOf(button), kMenuNormal);
        // Focus numbers skip the two switched-off buttons: 0 is Continue, 1 New Game, 2 Options.
        // With focus 2, optionsButton is tinted although it stands fourth in the list above; -1 or
        // 3 leaves every button normal.
        GameObject* const focused[] = {continueButton, newGameButton, optionsButton};
        if (focus >= 0 && focus < 3)
            Tint(TextureOf(focused[focus]), look == TitleMenuView::Look::kPressed ? kMenuPressed : kMenuFocused);
    }

    // Two buttons, one above the other: both normal, then the one at
    // `position` (1 or 2) in `look`; pressed tints only that one.
    static void LookOfPair(GUITexture* first, GUITexture* second, int32_t position, TitleMenuView::Look look)
    {
        // Any position but 1 or 2 chooses neither button. LookOfModes and LookOfConfirm share this
        // numbering.
        GUITexture* chosen = position == 1 ? first : position == 2 ? second : nullptr;
        if (look == TitleMenuView::Look::kPressed)
        {
            Tint(chosen, kMenuPressed);
            return;
        }
        // Both are reset before the chosen one is tinted; the other way round the reset would wipe
        // out the focus.
        Tint(first, kMenuNormal);
        Tint(second, kMenuNormal);
        Tint(chosen, kMenuFocused);
    }

    void LookOfModes(int32_t position, TitleMenuView::Look look) { LookOfPair(normalButton, hardButton, position, look); }

    void LookOfSlots(int32_t slot, TitleMenuView::Look look)
    {
        for (int32_t n = 1; n <= 3; ++n)
        {
            GUITexture* panel = TextureOf(Panel(n));
            // A press changes the tint of one panel and leaves the pictures alone, so the pressed
            // slot keeps its blue. A focus change returns all three tints to normal and sets the
            // pictures: slot 2 gives white, blue, white.
            Tint(panel, n == slot && look == TitleMenuView::Look::kPressed ? kSlotPressed : kMenuNormal);
            if (look == TitleMenuView::Look::kFocused && Alive(panel))
                panel->set_texture(n == slot ? saveBlue : saveWhite);
        }
    }

    void ShowConfirm(bool show, const std::string& question)
    {
        if (show)
        {
            SetText(confirmText, question);
            std::string line = question;
            // Line breaks that suit the screen become spaces, which keeps the logged question on
            // one line.
            std::replace(line.begin(), line.end(), '\n', ' ');
            Print("menuManager: asked: " + line);
        }
        Show(confirmText, show);
        ShowWithLabel(keepButton, show);
        ShowWithLabel(startOverButton, show);
    }

    void LookOfConfirm(int32_t position, TitleMenuView::Look look) { LookOfPair(keepButton, startOverButton, position, look); }

    void ShowMenu(bool show, bool keepTitle)
    {
        GameObject* const buttons[] = {continueButton, newGameButton, multiplayerButton, optionsButton, quitButton};
        for (GameObject* button : buttons)
            ShowWithLabel(TextureOf(button), show);
        // The title can outlast the buttons: with show false and keepTitle true they vanish and it
        // stays.
        Show(title, show || keepTitle);
    }

    // All three panels get the same message; the argument stays null for messages such as
    // turnOffSlot that carry none.
    void SendToPanels(const char* message, Trellis::ScriptObject* argument = nullptr)
    {
        Send(saveSlot1, message, argument);
        Send(saveSlot2, message, argument);
        Send(saveSlot3, message, argument);
    }
};

void TitleMenuScriptView::ShowMenu(bool show, bool keepTitle)
{
    owner.ShowMenu(show, keepTitle);
}

void TitleMenuScriptView::ShowBackButton(bool show)
{
    ShowWithLabel(owner.backButton, show);
}

void TitleMenuScriptView::ShowModeChoice(bool show)
{
    ShowWithLabel(owner.normalButton, show);
    ShowWithLabel(owner.hardButton, show);
}

void TitleMenuScriptView::ShowConfirm(bool show, const std::string& question)
{
    owner.ShowConfirm(show, question);
}

void TitleMenuScriptView::LookOfConfirm(int32_t position, Look look)
{
    owner.LookOfConfirm(position, look);
}

void TitleMenuScriptView::SlotsOn(int32_t mode)
{
    Print(std::string("menuManager: the save slots are shown for ") + (mode == 0 ? "Continue" : "New Game"));
    // The mode travels boxed because a message argument is a script object. The log above takes 0
    // as Continue and every other value as New Game.
    owner.SendToPanels("turnOnSlot", Boxed(mode));
}

void TitleMenuScriptView::SlotsOff()
{
    owner.SendToPanels("turnOffSlot");
}

void TitleMenuScriptView::LookOfButtons(int32_t focus, Look look)
{
    owner.LookOfButtons(focus, look);
}

void TitleMenuScriptView::LookOfModes(int32_t position, Look look)
{
    owner.LookOfModes(position, look);
}

void TitleMenuScriptView::LookOfSlots(int32_t slot, Look look)
{
    owner.LookOfSlots(slot, look);
}

void TitleMenuScriptView::OpenOptions()
{
    Broadcast(owner.options, "turnOnOptions");
}

void TitleMenuScriptView::CloseOptions()
{
    // In optionsManager this name starts a short coroutine that closes the panel and then
    // broadcasts turnOnMenu to its own menu object.
    Broadcast(owner.options, "backToMenu");
}

void TitleMenuScriptView::LoadGame(int32_t slot)
{
    owner.loadGame(slot);
}

void TitleMenuScriptView::StartNewGame(int32_t slot)
{
    owner.newGame(slot);
}

SlotWorld TitleMenuScriptView::WorldOf(int32_t slot)
{
    // Asked anew at each call; neither the view nor the menu keeps the result.
    return ReadSlotWorld(owner.Folder(), slot);
}

// The strings are the names by which the scene's values and other scripts' messages find these
// members. Renaming a C++ member is harmless while its string stays; changing "turnOnMenu", for
// one, would cut off the broadcast optionsManager sends. The view, model and leaving are not
// listed, being internal to the object.
const GameScript<menuManager> s_MenuManager("menuManager", [](auto& c) {
    c.Field("loadLevelName", &menuManager::loadLevelName);
    c.Field("startLevelName", &menuManager::startLevelName);
    c.Field("continueButton", &menuManager::continueButton);
    c.Field("newGameButton", &menuManager::newGameButton);
    c.Field("multiplayerButton", &menuManager::multiplayerButton);
    c.Field("optionsButton", &menuManager::optionsButton);
    c.Field("quitButton", &menuManager::quitButton);
    c.Field("fader", &menuManager::fader);
    c.Field("options", &menuManager::options);
    c.Field("title", &menuManager::title);
    c.Field("saveSlot1", &menuManager::saveSlot1);
    c.Field("saveSlot2", &menuManager::saveSlot2);
    c.Field("saveSlot3", &menuManager::saveSlot3);
    c.Field("saveWhite", &menuManager::saveWhite);
    c.Field("saveBlue", &menuManager::saveBlue);
    c.Field("normalButton", &menuManager::normalButton);
    c.Field("hardButton", &menuManager::hardButton);
    c.Field("backButton", &menuManager::backButton);
    c.Field("confirmText", &menuManager::confirmText);
    c.Field("keepButton", &menuManager::keepButton);
    c.Field("startOverButton", &menuManager::startOverButton);
    c.Field("blankGfx", &menuManager::blankGfx);
    c.Field("playerBlock", &menuManager::playerBlock);
    c.Field("startTimer", &menuManager::startTimer);
    c.Field("usingSaveSlots", &menuManager::usingSaveSlots);
    c.template Method<&menuManager::gotLoadGameButton>("gotLoadGameButton");
    c.template Method<&menuManager::gotNewGameButton>("gotNewGameButton");
    c.template Method<&menuManager::usingOptions>("usingOptions");
    c.template Method<&menuManager::quitOptions>("quitOptions");
    c.template Method<&menuManager::pressedBackButton>("pressedBackButton");
    c.template Method<&menuManager::turnOnMenu>("turnOnMenu");
    c.template Method<&menuManager::backToMenu>("backToMenu");
    c.template Method<&menuManager::choseSlot>("choseSlot");
    c.template Method<&menuManager::gameModeSelected>("gameModeSelected");
    c.template Method<&menuManager::loadGame>("loadGame");
    c.template Method<&menuManager::newGame>("newGame");
    c.template Method<&menuManager::useContinueMode>("useContinueMode");
    c.template Method<&menuManager::useNewGameMode>("useNewGameMode");
    c.template Method<&menuManager::turnOffMenu>("turnOffMenu");
    c.template Method<&menuManager::turnOnChoose>("turnOnChoose");
    c.template Method<&menuManager::turnOffChoose>("turnOffChoose");
    c.template Method<&menuManager::updateSelected>("updateSelected");
    c.template Method<&menuManager::selectedButton>("selectedButton");
    c.template Method<&menuManager::updateChoose>("updateChoose");
    c.template Method<&menuManager::selectedChoose>("selectedChoose");
    c.template Method<&menuManager::updateSavePos>("updateSavePos");
    c.template Method<&menuManager::selectedSave>("selectedSave");
    c.template Method<&menuManager::CheckForControllers>("CheckForControllers");
});
} // namespace menuManagerFile
