// The game scene's pause menu: frozen time and its buttons, moved through
// by the keys, a controller or the pointer.
#include <memory>

#include "Core/Utilities/PlayerPrefs.h"
#include "game/GameScripts.h"
#include "game/menu/MenuElements.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/menu/PauseMenu.h"
#include "game/world/SlotKeys.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"

namespace pauseManagerFile {
using namespace MenuElements;
using VelkoEngine::KeyCode;

// Feeds the frame's input to a PauseMenu model and carries out the action it returns on the time
// scale, the saves, the textures and the level. The model holds the working state; paused,
// usingPause, canMoveDown, canMoveUp and controllerPos are copies that Apply refreshes. Update,
// doPause, resumeGame and loadMenu all end in Apply, so the keys and the clicked buttons share one
// path. Start hides the menu, reads the slot number and opens the model for use.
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

    // Built on the first call, so a message such as doPause or pauseOff that comes before Start
    // still finds a model.
    PauseMenu& Model()
    {
        if (model == nullptr)
            model = std::make_unique<PauseMenu>();
        return *model;
    }

    void Start()
    {
        saveNum = PlayerPrefs::GetInt(Text(kSaveNumKey));
        // This comes before canUse is set: a missing element raises its error here, and the menu
        // then stays closed to use.
        turnOff();
        canUse = true;
        Model().SetCanUse(true);
    }

    void Update()
    {
        PauseMenu::Input input;
        input.pauseKey = Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::P);
        input.startButton = Input::GetButtonDown("p1start");
        input.upButton = Input::GetButtonDown("key1jump");
        input.downButton = Input::GetButtonDown("key1down");
        input.vertical = Input::GetAxis("p1vertical");
        input.confirm = Input::GetButtonDown("key1skill") || Input::GetButtonDown("p1jump") || Input::GetKeyDown(KeyCode::Return);
        input.back = Input::GetButtonDown("p1power");
        // Taken before the model updates, because the comparison below needs the old focus to see
        // a move.
        const int32_t before = Model().ControllerPos();
        const PauseMenu::Action action = Model().Update(input, GetScriptPreferences(), saveNum);
        // The tints are redone when the focus moves, say from 0 to 1, and on a start press even if
        // it stays put.
        if (input.startButton || Model().ControllerPos() != before)
            updateButtons();
        Apply(action);
    }

    void Apply(PauseMenu::Action action)
    {
        // The copies are refreshed before the action runs, so the objects it messages already find
        // the new state here. canUse is not among them; it changes together with the model in
        // Start, pauseOn and pauseOff.
        paused = Model().Paused();
        usingPause = Model().UsingPause();
        canMoveDown = Model().CanMoveDown();
        canMoveUp = Model().CanMoveUp();
        controllerPos = Model().ControllerPos();
        switch (action)
        {
        case PauseMenu::Action::kPaused:
            // The game stands still before the save begins, and the sync follows the save so that
            // preferences written on the way are included.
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
            PlayerPrefsSync();
            VelkoEngine::Application::LoadLevel(Text("mainMenu"));
            break;
        case PauseMenu::Action::kNone:
            break;
        }
    }

    // The inventory messages start one level up so that they reach siblings too; an object without
    // a parent broadcasts from itself.
    GameObject* ParentObject()
    {
        Transform* parent = transform()->parent();
        return parent != nullptr ? parent->gameObject() : gameObject();
    }

    // A missing button or darkening stops these with a null-reference error.
    void turnOn()
    {
        ShowWithLabel(Needed(resume), true);
        ShowWithLabel(Needed(menu), true);
        Show(Needed(darken), true);
    }

    void turnOff()
    {
        ShowWithLabel(Needed(resume), false);
        ShowWithLabel(Needed(menu), false);
        ShowWithLabel(Needed(quit), false);
        Show(Needed(darken), false);
    }

    void updateButtons()
    {
        // A focus of 1 dims resume and lights menu; any value other than 0 or 1 leaves all three
        // dimmed.
        const int32_t focus = Model().ControllerPos();
        Tint(Needed(resume), focus == 0 ? kPauseFocused : kPauseDimmed);
        Tint(Needed(menu), focus == 1 ? kPauseFocused : kPauseDimmed);
        Tint(Needed(quit), kPauseDimmed);
    }

    void doPause() { Apply(Model().DoPause()); }
    void resumeGame() { Apply(Model().Resume()); }
    void loadMenu() { Apply(Model().LoadMenu(GetScriptPreferences(), saveNum)); }
    void quitGame()
    {
        // The returned action is dropped rather than given to Apply, so the title level is not
        // loaded on the way out. The sync has to come before Quit.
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
    // Both the field and the model must change, since Apply does not copy one to the other.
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
} // namespace pauseManagerFile
