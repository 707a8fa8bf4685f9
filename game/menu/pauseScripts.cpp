// The game scene's pause menu and its full-screen fade cover.
#include <memory>

#include "Runtime/Core/Utilities/PlayerPrefs.h"
#include "game/GameScripts.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/menu/PauseMenu.h"
#include "game/world/HostCalls.h"
#include "game/world/SlotKeys.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Network/Network.h"

namespace
{
using namespace MenuScripts;
using VelkoEngine::Input;
using VelkoEngine::KeyCode;

// Runs the game scene's pause menu, its buttons, a way back to the title and the full-screen fade.
// The pause and fade scripts each drive a model: Update passes in the frame's values, and the
// script carries out the action or endings that come back. Buttons reach the pause script through
// upward messages whose names match its registered methods. Pausing works through the global time
// scale, which goToMenu also reads to know whether the game is paused.
const Color kPauseFocused(0.5f, 0.5f, 0.5f, 0.5f);
// Half the focused red, green and blue at the same alpha, so a dimmed button gets darker but not
// more transparent.
const Color kPauseDimmed(0.25f, 0.25f, 0.25f, 0.5f);

// Asks everything under Generators to save its terrain, and does nothing in a level without that
// object. It does not sync the preferences, so its callers do that straight afterwards.
void SaveTheWorld()
{
    GameObject* generators = Find("Generators");
    if (Alive(generators))
        generators->BroadcastMessage(Text("saveTerrainData"), Boxed(true), VelkoEngine::SendMessageOptions::DontRequireReceiver);
}

// Connects the PauseMenu model to the engine. The public state fields mirror the model for the
// script system; writing to paused or controllerPos does not steer the menu, as the next Apply
// overwrites them.
struct pauseManager : VelkoEngine::TrellisBehaviour
{
    GUITexture* resume = nullptr;
    GUITexture* menu = nullptr;
    GUITexture* quit = nullptr;
    GUITexture* darken = nullptr;
    bool paused = false;
    bool canMoveDown = true;
    bool canMoveUp = true;
    int32_t controllerPos = 0;
    bool canUse = false;
    int32_t saveNum = 0;
    bool usingPause = false;
    std::unique_ptr<PauseMenu> model;

    // Creates the model on demand, so the methods called by message do not depend on Start having
    // run.
    PauseMenu& Model()
    {
        if (model == nullptr)
            model = std::make_unique<PauseMenu>();
        return *model;
    }

    void Start()
    {
        // Kept for the script's lifetime and handed to the model with each Update and LoadMenu; a
        // later change of the preference is not noticed here.
        saveNum = PlayerPrefs::GetInt(Text(kSaveNumKey));
        turnOff();
        canUse = true;
        Model().SetCanUse(true);
    }

    void Update()
    {
        PauseMenu::Input input;
        // Keys and buttons are read as presses of this frame, so holding Escape does not toggle
        // the menu again and again; the vertical axis is passed on as its current value.
        input.pauseKey = Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::P);
        input.startButton = Input::GetButtonDown("p1start");
        input.upButton = Input::GetButtonDown("key1jump");
        input.downButton = Input::GetButtonDown("key1down");
        input.vertical = Input::GetAxis("p1vertical");
        input.confirm = Input::GetButtonDown("key1skill") || Input::GetButtonDown("p1jump") || Input::GetKeyDown(KeyCode::Return);
        input.back = Input::GetButtonDown("p1power");
        const int32_t before = Model().ControllerPos();
        const PauseMenu::Action action = Model().Update(input, GetScriptPreferences(), saveNum);
        // Repainting depends on the model's focus and not on the raw input, so a key press that
        // moves nothing costs no tinting.
        if (input.startButton || Model().ControllerPos() != before)
            updateButtons();
        Apply(action);
    }

    // The one place where a model action touches the engine. The pause and resume cases are a
    // pair: time scale 0 and 1, elements on and off, inventory locked and unlocked, so a change to
    // one needs its counterpart in the other.
    void Apply(PauseMenu::Action action)
    {
        paused = Model().Paused();
        usingPause = Model().UsingPause();
        canMoveDown = Model().CanMoveDown();
        canMoveUp = Model().CanMoveUp();
        controllerPos = Model().ControllerPos();
        switch (action)
        {
        case PauseMenu::Action::kPaused:
            VelkoEngine::Time::set_timeScale(0.0f);
            SaveTheWorld();
            PlayerPrefsSync();
            turnOn();
            Broadcast(ParentObject(), "lockInventory");
            break;
        case PauseMenu::Action::kResumed:
            VelkoEngine::Time::set_timeScale(1.0f);
            turnOff();
            Broadcast(ParentObject(), "unlockInventory");
            break;
        case PauseMenu::Action::kToTitle:
            // The preferences are synced before the level change that takes this scene away.
            PlayerPrefsSync();
            VelkoEngine::Application::LoadLevel(Text("mainMenu"));
            break;
        case PauseMenu::Action::kNone:
            break;
        }
    }

    // Gives the root for the inventory broadcasts: the parent, or the script's own object when it
    // has none.
    GameObject* ParentObject()
    {
        Transform* parent = get_transform()->parent();
        return parent != nullptr ? parent->get_gameObject() : get_gameObject();
    }

    void turnOn()
    {
        ShowWithLabel(resume, true);
        ShowWithLabel(menu, true);
        Show(darken, true);
    }

    void turnOff()
    {
        ShowWithLabel(resume, false);
        ShowWithLabel(menu, false);
        ShowWithLabel(quit, false);
        Show(darken, false);
    }

    // Paints from the model's focus and not from controllerPos, because Update calls this before
    // Apply has refreshed that copy.
    void updateButtons()
    {
        const int32_t focus = Model().ControllerPos();
        Tint(resume, focus == 0 ? kPauseFocused : kPauseDimmed);
        Tint(menu, focus == 1 ? kPauseFocused : kPauseDimmed);
        Tint(quit, kPauseDimmed);
    }

    void doPause() { Apply(Model().DoPause()); }
    void resumeGame() { Apply(Model().Resume()); }
    void loadMenu() { Apply(Model().LoadMenu(GetScriptPreferences(), saveNum)); }
    void quitGame()
    {
        // Runs the model's way to the title but ignores its action, so no level loads; the sync
        // then stores the preferences before the program ends.
        Model().LoadMenu(GetScriptPreferences(), saveNum);
        PlayerPrefsSync();
        VelkoEngine::Application::Quit();
        Print("quit happened");
    }
    void pauseOn()
    {
        canUse = true;
        Model().SetCanUse(true);
    }
    void pauseOff()
    {
        canUse = false;
        Model().SetCanUse(false);
    }
};

const GameScript<pauseManager> s_PauseManager("pauseManager", [](auto& c) {
    c.Field("resume", &pauseManager::resume);
    c.Field("menu", &pauseManager::menu);
    c.Field("quit", &pauseManager::quit);
    c.Field("darken", &pauseManager::darken);
    c.Field("paused", &pauseManager::paused);
    c.Field("canMoveDown", &pauseManager::canMoveDown);
    c.Field("canMoveUp", &pauseManager::canMoveUp);
    c.Field("controllerPos", &pauseManager::controllerPos);
    c.Field("canUse", &pauseManager::canUse);
    c.Field("saveNum", &pauseManager::saveNum);
    c.Field("usingPause", &pauseManager::usingPause);
    c.template Method<&pauseManager::doPause>("doPause");
    c.template Method<&pauseManager::turnOn>("turnOn");
    c.template Method<&pauseManager::turnOff>("turnOff");
    c.template Method<&pauseManager::updateButtons>("updateButtons");
    c.template Method<&pauseManager::resumeGame>("resumeGame");
    c.template Method<&pauseManager::loadMenu>("loadMenu");
    c.template Method<&pauseManager::quitGame>("quitGame");
    c.template Method<&pauseManager::pauseOn>("pauseOn");
    c.template Method<&pauseManager::pauseOff>("pauseOff");
});

// One script serves all the buttons, and the flags set on each object decide which request it
// sends to the pause menu above it.
struct pauseButtons : VelkoEngine::TrellisBehaviour
{
    bool isResume = false;
    bool isMenu = false;
    bool isQuit = false;
    bool over = false;

    void OnMouseEnter() { over = true; }
    void OnMouseExit() { over = false; }

    void Update()
    {
        if (over && Input::GetMouseButtonDown(0))
            Tint(OwnTexture(this), kPauseDimmed);
        // A release ends the press whether or not the pointer is still on the button; over then
        // decides if it counts as a click.
        if (!Input::GetMouseButtonUp(0))
            return;
        Tint(OwnTexture(this), kPauseFocused);
        if (!over)
            return;
        // The flags are tested in the order resume, menu, quit. With none set the message stays
        // null and the button only changes colour.
        const char* message = isResume ? "resumeGame" : isMenu ? "loadMenu" : isQuit ? "quitGame" : nullptr;
        if (message != nullptr)
            SendMessageUpwards(Text(message), nullptr, VelkoEngine::SendMessageOptions::DontRequireReceiver);
    }
};

const GameScript<pauseButtons> s_PauseButtons("pauseButtons", [](auto& c) {
    c.Field("isResume", &pauseButtons::isResume);
    c.Field("isMenu", &pauseButtons::isMenu);
    c.Field("isQuit", &pauseButtons::isQuit);
    c.Field("over", &pauseButtons::over);
});

// A click target that saves and leaves for the title, working only while the game is paused.
struct goToMenu : VelkoEngine::TrellisBehaviour
{
    bool over = false;

    void OnMouseEnter() { over = true; }
    void OnMouseExit() { over = false; }
    void OnMouseUp()
    {
        // An exact comparison is enough, because pausing sets the scale to exactly 0 and resuming
        // sets it to 1. Releasing the button off the element also ends here.
        if (!over || VelkoEngine::Time::timeScale() != 0.0f)
            return;
        SaveTheWorld();
        PlayerPrefsSync();
        VelkoEngine::Application::LoadLevel(Text("mainMenu"));
    }
};

const GameScript<goToMenu> s_GoToMenu("goToMenu", [](auto& c) { c.Field("over", &goToMenu::over); });

// Moves the cover's alpha by the SceneFade model and acts on the endings it reports. The fade
// methods merely set the model going; the change on screen and the level load come from later
// Update calls.
struct sceneFader : VelkoEngine::TrellisBehaviour
{
    bool isFinished = false;
    int32_t saveNum = 0;
    std::unique_ptr<SceneFade> model;

    SceneFade& Model()
    {
        if (model == nullptr)
            model = std::make_unique<SceneFade>();
        return *model;
    }

    void Start()
    {
        saveNum = PlayerPrefs::GetInt(Text(kSaveNumKey));
        // The cover is shown at once, so the level is not seen before the coroutine lets the
        // clearing begin.
        Show(OwnTexture(this), true);
        StartCoroutine(fadeInDelay());
    }

    // The scene shows covered for a second before it clears.
    ScriptEnumerator* fadeInDelay()
    {
        co_yield VelkoEngine::WaitForSeconds::New(1.0f);
        Model().StartClearing();
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        GUITexture* cover = OwnTexture(this);
        // A finished model is not stepped again until a new fade makes it unfinished, so its
        // endings are not carried out on every following frame.
        if (Model().Finished() || !Alive(cover))
            return;
        const bool server = VelkoEngine::Network::isServer();
        // The cover's own alpha is the input of each step, so other code that changes it also
        // shifts the fade. The two flags say whether a session runs and whether this peer hosts
        // it: both true on the host, true and false on a client, both false outside a session.
        const SceneFade::Result result = Model().Step(cover->color().a, dt, server || VelkoEngine::Network::isClient(), server);
        SetAlpha(cover, result.alpha);
        isFinished = Model().Finished();
        // One step may report several endings; they are carried out in the order given.
        for (SceneFade::Ending ending : result.endings)
            End(ending);
    }

    void End(SceneFade::Ending ending)
    {
        switch (ending)
        {
        case SceneFade::Ending::kDeathScene:
            VelkoEngine::Application::LoadLevel(Text("deathScene"));
            break;
        case SceneFade::Ending::kPunish:
            VelkoEngine::Application::LoadLevel(Text("punish"));
            break;
        case SceneFade::Ending::kDeleteGame:
            // Shares the method that is also registered as a message, so both ways delete the game
            // before the title loads.
            loadMenu();
            break;
        case SceneFade::Ending::kEndGame:
            // This ending loads no level here; it hands over to the terrain object by message.
            Broadcast(Find("Generators/MainTerrain"), "doProphecySave");
            break;
        case SceneFade::Ending::kDeerReturn:
            VelkoEngine::Application::LoadLevel(Text("returnDeer"));
            break;
        case SceneFade::Ending::kNetworkGameOver:
            // The host takes every peer there, a late one too; a client
            // waits for the host's word.
            CallOnView(get_gameObject(), "loadGameOver", VelkoEngine::RPCMode::AllBuffered);
            break;
        case SceneFade::Ending::kNone:
            break;
        }
    }

    void doFade() { Model().DoFade(); }
    void doPunishFade() { Model().DoPunishFade(); }
    void doDeleteFade() { Model().DoDeleteFade(); }
    void doEndFade() { Model().DoEndFade(); }
    void deerReturnFade() { Model().DeerReturnFade(); }
    void networkFade(VelkoEngine::NetworkMessageInfo info)
    {
        // A call that does not pass the host check is dropped, so the fade starts on the host's
        // word.
        if (CalledByHost(info, "networkFade"))
            Model().NetworkFade();
    }
    void loadGameOver(VelkoEngine::NetworkMessageInfo info)
    {
        if (!CalledByHost(info, "loadGameOver"))
            return;
        // The host's score goes to the game-over screen's view, which this
        // level lacks: what the host sends next waits until the screen is
        // loaded (the session takes it up again there).
        if (VelkoEngine::Network::isClient())
            MultiplayerSession::SetMessageQueueRunning(false);
        VelkoEngine::Application::LoadLevel(Text("mp-gameover"));
    }
    void loadMenu()
    {
        // The message goes out before LoadLevel, while the terrain object of this level can still
        // receive it.
        Broadcast(Find("Generators/MainTerrain"), "deleteGame");
        VelkoEngine::Application::LoadLevel(Text("mainMenu"));
    }
};

// The two methods with the RPC attribute are the ones called across the network; loadGameOver must
// keep the name that End passes to CallOnView.
const GameScript<sceneFader> s_SceneFader("sceneFader", [](auto& c) {
    c.template Method<&sceneFader::doFade>("doFade");
    c.template Method<&sceneFader::doPunishFade>("doPunishFade");
    c.template Method<&sceneFader::doDeleteFade>("doDeleteFade");
    c.template Method<&sceneFader::doEndFade>("doEndFade");
    c.template Method<&sceneFader::deerReturnFade>("deerReturnFade");
    c.template Method<&sceneFader::networkFade>("networkFade").template Attribute<VelkoEngine::RPC>();
    c.template Method<&sceneFader::loadGameOver>("loadGameOver").template Attribute<VelkoEngine::RPC>();
    c.template Method<&sceneFader::loadMenu>("loadMenu");
    c.template Method<&sceneFader::fadeInDelay>("fadeInDelay");
});
} // namespace
