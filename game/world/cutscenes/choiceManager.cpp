// The scene where the deer or the human is chosen: after a wait, the
// player picks one of the two blocks.
#include "game/GameScripts.h"
#include "game/world/cutscenes/Endgame.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace choiceManagerFile
{
using namespace WorldScripts;
using VelkoEngine::Color;

// Does nothing when the object has no renderer or the renderer has no material.
void SetBlockColor(GameObject* object, const Color& color)
{
    Ref renderer = ComponentOf<VelkoEngine::Renderer>(object, "Renderer");
    if (renderer && renderer->material())
        renderer->material()->set_color(color);
}

// Update feeds input to the selection, Show copies the result into the fields and colours the
// blocks, and a confirm button starts the coroutine for the chosen side. Each coroutine alerts the
// human and the camera, waits two seconds, then tells the fader what to load.
struct choiceManager : VelkoEngine::TrellisBehaviour
{
    GameObject* deerBlock = nullptr;
    GameObject* humanBlock = nullptr;
    GameObject* human = nullptr;
    GameObject* cam = nullptr;
    GameObject* fader = nullptr;
    // Gate for all player input: closed for the first eight seconds and closed again for good once
    // a choice is confirmed.
    bool canChoose = false;
    // These two latches and controllerPos are copies of the selection's state, refreshed by Show.
    // Writing to them does not change the selection.
    bool canMoveLeft = true;
    bool canMoveRight = true;
    int32_t controllerPos = 0;
    int32_t saveNum = 0;
    ChoiceSelection selection;

    ScriptEnumerator* Start()
    {
        saveNum = CurrentSlot();
        co_yield VelkoEngine::WaitForSeconds::New(8.0f);
        canChoose = true;
    }

    void Show()
    {
        const int32_t before = controllerPos;
        controllerPos = selection.Position();
        canMoveLeft = selection.CanMoveLeft();
        canMoveRight = selection.CanMoveRight();
        // Colours are set only when the position changes, so the blocks keep their original look
        // until the first selection.
        if (controllerPos == before)
            return;
        const Color white(1.0f, 1.0f, 1.0f, 1.0f), black(0.0f, 0.0f, 0.0f, 1.0f);
        // The chosen block turns white and the other black. Position never goes back to 0 after a
        // selection, so anything other than 1 here means the human.
        SetBlockColor(deerBlock, controllerPos == 1 ? white : black);
        SetBlockColor(humanBlock, controllerPos == 1 ? black : white);
    }

    // Selects without looking at canChoose, so a call by name works during the opening wait too;
    // setupHuman does the same.
    void setupDeer()
    {
        selection.SelectDeer();
        Show();
    }
    void setupHuman()
    {
        selection.SelectHuman();
        Show();
    }

    void Update()
    {
        if (!canChoose)
            return;
        using VelkoEngine::Input;
        selection.Update(Input::GetAxis(Text("p1horizontal")), Input::GetButtonDown(Text("key1left")),
                         Input::GetButtonDown(Text("key1right")));
        // Runs before the confirm test, so a selection and a confirm in the same frame act on the
        // new position.
        Show();
        if (Input::GetButtonDown(Text("p1jump")) || Input::GetButtonDown(Text("key1skill")))
        {
            // At position 0 nothing has been selected yet, and confirming does nothing.
            if (controllerPos == 1)
                StartCoroutine(choseDeer());
            else if (controllerPos == 2)
                StartCoroutine(choseHuman());
        }
    }

    ScriptEnumerator* choseDeer()
    {
        // Checked again because the coroutine can also be started by name; the first choice closes
        // the gate and a second one ends here.
        if (!canChoose)
            co_return;
        canChoose = false;
        // Written before the two-second wait, so the ending is in the preferences by the time the
        // fader is told to load.
        ChooseDeer(GetScriptPreferences(), saveNum);
        Broadcast(human, "doCustomFade");
        Broadcast(human, "startParticle");
        Broadcast(cam, "zoomDeer");
        co_yield VelkoEngine::WaitForSeconds::New(2.0f);
        Broadcast(fader, "loadDeer");
    }

    // Unlike choseDeer, it writes nothing to the slot.
    ScriptEnumerator* choseHuman()
    {
        if (!canChoose)
            co_return;
        // The key carries no slot number, so the achievement is sent on the first such choice
        // across all slots.
        if (PlayerPrefs::GetInt(Text("chooseHuman")) == 0)
        {
            if (Ref<GameObject> manager = Find("achievementManager"))
                manager->SendMessage(Text("completedAchievement"), Text("chooseHuman"), VelkoEngine::SendMessageOptions::RequireReceiver);
            // Set even when no achievementManager was found, so a later choice does not try again.
            PlayerPrefs::SetInt(Text("chooseHuman"), 1);
        }
        canChoose = false;
        Broadcast(human, "doCustomFade");
        Broadcast(human, "startParticle");
        Broadcast(cam, "zoomHuman");
        co_yield VelkoEngine::WaitForSeconds::New(2.0f);
        Broadcast(fader, "loadHuman");
    }
};

const GameScript<choiceManager> s_ChoiceManager("choiceManager", [](auto& c) {
    c.Field("deerBlock", &choiceManager::deerBlock);
    c.Field("humanBlock", &choiceManager::humanBlock);
    c.Field("human", &choiceManager::human);
    c.Field("cam", &choiceManager::cam);
    c.Field("fader", &choiceManager::fader);
    c.Field("canChoose", &choiceManager::canChoose);
    c.Field("canMoveLeft", &choiceManager::canMoveLeft);
    c.Field("canMoveRight", &choiceManager::canMoveRight);
    c.Field("controllerPos", &choiceManager::controllerPos);
    c.Field("saveNum", &choiceManager::saveNum);
    c.template Method<&choiceManager::choseDeer>("choseDeer");
    c.template Method<&choiceManager::choseHuman>("choseHuman");
    c.template Method<&choiceManager::setupDeer>("setupDeer");
    c.template Method<&choiceManager::setupHuman>("setupHuman");
});
} // namespace choiceManagerFile
