// The game's end: the relic altar, the obelisk that brings an animal back
// to the deer, and the scene where the deer or the human is chosen.
#include <algorithm>

#include "game/GameScripts.h"
#include "game/world/Endgame.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Audio/Audio.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace
{
using namespace WorldScripts;
using VelkoEngine::Collider;
using VelkoEngine::Color;

// Runs the game's last steps from saved per-slot numbers, with the scripts calling each other by
// message name. The altar shows the relics already placed, adds new ones when the deer enters and
// starts the end fade once the count is full. The obelisk turns a reincarnated animal back into
// the deer. In the choice scene choiceManager takes the decision, from keys, stick or
// chooseMouse's clicks, then messages the camera to zoom and, two seconds later, the fader to
// darken the screen and load the next level. Scripts with a saveNum read it in Start, before any
// slot key is built from it.
void ShowRelic(GameObject* object, bool shown)
{
    if (auto* renderer = ComponentOf<VelkoEngine::Renderer>(object, "Renderer"); Object::op_Implicit(renderer))
        renderer->set_enabled(shown);
}

// Does nothing when the object has no renderer or the renderer has no material.
void SetBlockColor(GameObject* object, const Color& color)
{
    auto* renderer = ComponentOf<VelkoEngine::Renderer>(object, "Renderer");
    if (Object::op_Implicit(renderer) && Object::op_Implicit(renderer->material()))
        renderer->material()->set_color(color);
}

// Reads an integer saved for one slot; SlotKey joins the name and the slot into the preference
// key.
int32_t SlotIntOf(const char* name, int32_t slot)
{
    return PlayerPrefs::GetInt(Text(SlotKey(name, slot)));
}

// Two counters drive the altar: altarStage is how many relics have been placed on it, relicStage
// how many there are to place. The relics between the two are what updateRelics still has to show.
struct altarManager : VelkoEngine::TrellisBehaviour
{
    GameObjectArray* relics = nullptr;
    Trellis::ScriptArrayOf<VelkoEngine::AudioClip*>* sounds = nullptr;
    GameObject* particles = nullptr;
    int32_t altarStage = 0;
    int32_t relicStage = 0;
    int32_t saveNum = 0;

    size_t RelicCount() const { return relics != nullptr ? relics->Length() : 0; }

    // Called in Start and again at each entry of the deer, so that a relicStage saved in the
    // meantime is noticed. It overwrites both fields, and needs saveNum to be set.
    void ReadStages()
    {
        altarStage = SlotIntOf("altarStage", saveNum);
        relicStage = SlotIntOf("relicStage", saveNum);
    }

    void Start()
    {
        saveNum = CurrentSlot();
        Broadcast(particles, "stopParticle");
        ReadStages();
        for (size_t i = 0; i < RelicCount(); ++i)
            ShowRelic(relics->Data()[i], false);
        // A negative stage is raised to 0 before the cast, which would otherwise turn it into a
        // huge count, and the result is capped at the array's length: stage 3 with 8 relics shows
        // indices 0 to 2.
        for (size_t i = 0; i < std::min(RelicCount(), size_t(std::max(altarStage, 0))); ++i)
            ShowRelic(relics->Data()[i], true);
    }

    void OnTriggerEnter(Collider* other)
    {
        if (!EnteredByDeer(other))
            return;
        ReadStages();
        if (altarStage < relicStage)
            StartCoroutine(updateRelics());
        // The altar is a save point.
        Broadcast(other->get_gameObject(), "savePassiveGame");
        Broadcast(Find("Generators/MainTerrain"), "saveTerrainData", Boxed<bool>(true));
    }

    // Places the missing relics one after another. With altarStage 2 and relicStage 4 it shows
    // indices 2 and 3, and takes 1.6 s plus 0.8 s for each relic, 3.2 s in all, before the new
    // stage is saved.
    ScriptEnumerator* updateRelics()
    {
        Broadcast(particles, "startParticle");
        co_yield VelkoEngine::WaitForSeconds::New(1.6f);
        for (int32_t i = altarStage; i < relicStage; ++i)
        {
            co_yield VelkoEngine::WaitForSeconds::New(0.3f);
            // More relics than the altar holds: the rest are placed unseen.
            if (sounds != nullptr && size_t(i) < sounds->Length() && sounds->Data()[i] != nullptr)
                if (auto* source = OwnComponent<VelkoEngine::AudioSource>(this, "AudioSource"); Object::op_Implicit(source))
                    source->PlayOneShot(sounds->Data()[i]);
            co_yield VelkoEngine::WaitForSeconds::New(0.1f);
            // Tested apart from the sound, since the two arrays may differ in length; an index
            // past the end of either still takes its share of the time.
            if (size_t(i) < RelicCount())
                ShowRelic(relics->Data()[i], true);
            co_yield VelkoEngine::WaitForSeconds::New(0.4f);
        }
        Broadcast(particles, "stopParticle");
        // Saved after the last relic is shown, so if the scene is left midway the old stage stands
        // and the same relics are placed again on the next visit.
        PlayerPrefs::SetInt(Text(SlotKey("altarStage", saveNum)), relicStage);
        altarStage = relicStage;
        // Reached just after new relics were placed: a deer that returns to a full altar has equal
        // stages, starts no updateRelics and so does not set off the ending again.
        if (relicStage == kRelicCount)
            StartCoroutine(doEndGame());
    }

    ScriptEnumerator* doEndGame()
    {
        GameObject* gui = Find("GUI");
        co_yield VelkoEngine::WaitForSeconds::New(0.6f);
        Broadcast(gui, "doEndFade");
    }
};

// A one-time switch: the first entry of the deer with a non-zero type starts the return, while the
// light is faded up from Update, apart from the coroutine.
struct obeliskManager : VelkoEngine::TrellisBehaviour
{
    GameObject* particleLight = nullptr;
    GameObject* particles = nullptr;
    // The slot's reincarnationType as it was at Start; 0 means there is nothing to turn back, and
    // the obelisk then serves as a save point.
    int32_t type = 0;
    bool activated = false;
    bool fadeLight = false;
    // Seconds since the light began to rise.
    float goTime = 0.0f;
    int32_t saveNum = 0;

    void SetLight(float intensity)
    {
        if (auto* light = ComponentOf<VelkoEngine::Light>(particleLight, "Light"); Object::op_Implicit(light))
            light->set_intensity(intensity);
    }

    void Start()
    {
        saveNum = CurrentSlot();
        type = SlotIntOf("reincarnationType", saveNum);
        SetLight(0.0f);
    }

    void OnTriggerEnter(Collider* other)
    {
        if (!EnteredByDeer(other))
            return;
        // activated stays set, so walking in again during the fade cannot start a second return.
        if (type != 0 && !activated)
        {
            activated = true;
            Broadcast(other->get_gameObject(), "stopAnimalPlayer");
            StartCoroutine(doActivation());
        }
        // Sent at each entry of the deer, whether or not the obelisk was activated.
        Broadcast(other->get_gameObject(), "savePassiveGame");
    }

    // Calls ReturnToDeer for the slot before any waiting, then leaves the light and particles one
    // second before the GUI is told to fade.
    ScriptEnumerator* doActivation()
    {
        ReturnToDeer(GetScriptPreferences(), saveNum);
        fadeLight = true;
        Broadcast(particles, "startParticle");
        co_yield VelkoEngine::WaitForSeconds::New(1.0f);
        Broadcast(Find("GUI"), "deerReturnFade");
    }

    void Update()
    {
        if (!fadeLight)
            return;
        goTime += VelkoEngine::Time::deltaTime();
        // Intensity equals the elapsed seconds: 0.4 after 0.4 s, full at 1 s, when doActivation
        // sends the fade. fadeLight is not cleared, so the clamp is what holds the light at 1.
        SetLight(std::clamp(goTime, 0.0f, 1.0f));
    }
};

// Holds the choice between deer (position 1) and human (position 2). ChoiceSelection works out the
// position from the input; the public fields are copies that Show refreshes.
struct choiceManager : VelkoEngine::TrellisBehaviour
{
    GameObject* deerBlock = nullptr;
    GameObject* humanBlock = nullptr;
    GameObject* human = nullptr;
    GameObject* cam = nullptr;
    GameObject* fader = nullptr;
    // The gate for the whole choice: closed for the first 8 seconds, open until a choice is made,
    // then closed for good.
    bool canChoose = false;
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

    // Copies the selection into the fields. The blocks are recoloured just when the position has
    // changed: the chosen one white, the other black.
    void Show()
    {
        const int32_t before = controllerPos;
        controllerPos = selection.Position();
        canMoveLeft = selection.CanMoveLeft();
        canMoveRight = selection.CanMoveRight();
        if (controllerPos == before)
            return;
        const Color white(1.0f, 1.0f, 1.0f, 1.0f), black(0.0f, 0.0f, 0.0f, 1.0f);
        SetBlockColor(deerBlock, controllerPos == 1 ? white : black);
        SetBlockColor(humanBlock, controllerPos == 1 ? black : white);
    }

    // Selects without confirming. Like setupHuman, it is registered by name for messages and does
    // not look at canChoose.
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
        // The selection takes in this frame's input before the confirm buttons are read, so moving
        // and confirming in the same frame confirms the new position.
        selection.Update(Input::GetAxis(Text("p1horizontal")), Input::GetButtonDown(Text("key1left")),
                         Input::GetButtonDown(Text("key1right")));
        Show();
        if (Input::GetButtonDown(Text("p1jump")) || Input::GetButtonDown(Text("key1skill")))
        {
            // At position 0 nothing is selected yet and the confirm button does nothing.
            if (controllerPos == 1)
                StartCoroutine(choseDeer());
            else if (controllerPos == 2)
                StartCoroutine(choseHuman());
        }
    }

    ScriptEnumerator* choseDeer()
    {
        // Needed although Update tests it too: chooseMouse sends this message directly, so a click
        // before the 8 seconds are over, or after a choice, ends here.
        if (!canChoose)
            co_return;
        // Closed before the first wait, so that no second choice can start while the camera zooms.
        canChoose = false;
        ChooseDeer(GetScriptPreferences(), saveNum);
        Broadcast(human, "doCustomFade");
        Broadcast(human, "startParticle");
        Broadcast(cam, "zoomDeer");
        // Gives the camera two seconds to move in before the fader starts to darken.
        co_yield VelkoEngine::WaitForSeconds::New(2.0f);
        Broadcast(fader, "loadDeer");
    }

    ScriptEnumerator* choseHuman()
    {
        if (!canChoose)
            co_return;
        // This key carries no slot, so the achievement is reported once for all slots together. It
        // differs from the slot's choseHuman key, which chooseFader writes in loadHuman.
        if (PlayerPrefs::GetInt(Text("chooseHuman")) == 0)
        {
            if (GameObject* manager = Find("achievementManager"); Object::op_Implicit(manager))
                manager->SendMessage(Text("completedAchievement"), Text("chooseHuman"), VelkoEngine::SendMessageOptions::RequireReceiver);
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

// Creeps towards endZ until a zoom message arrives, then glides to a point in front of the chosen
// block. Both moves cover a share of the remaining distance each frame, so they slow down as they
// near the goal.
struct chooseCamera : VelkoEngine::TrellisBehaviour
{
    float startZ = -55.0f;
    float endZ = -26.0f;
    // Works as a divisor: a larger value makes the approach slower.
    float speed = 15.0f;
    GameObject* deerBlock = nullptr;
    GameObject* humanBlock = nullptr;
    float goTime = 0.0f;
    bool choseDeer = false;
    bool choseHuman = false;
    Vector3 choicePos;

    // Keeps the x and y set in the scene and replaces just z.
    void Start()
    {
        Transform* transform = get_transform();
        const Vector3 at = transform->position();
        transform->set_position(Vector3(at.x, at.y, startZ));
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        Transform* transform = get_transform();
        const Vector3 at = transform->position();
        if (!choseDeer && !choseHuman)
        {
            // Here goTime adds up, and so the share grows: with speed 15 it gains 1 / 1500 a
            // second, which after 8 s makes about 0.005 of the remaining way per frame.
            goTime += dt / (speed * 100.0f);
            const float t = std::clamp(goTime, 0.0f, 1.0f);
            transform->set_position(Vector3(at.x, at.y, at.z + (endZ - at.z) * t));
            return;
        }
        // Set anew each frame rather than added up: a frame of 0.03 s covers 0.03 / 1.5 = 2% of
        // what remains.
        goTime = dt / 1.5f;
        const float t = std::clamp(goTime, 0.0f, 1.0f);
        transform->set_position(at + (choicePos - at) * t);
    }

    void ZoomTo(GameObject* block)
    {
        goTime = 0.0f;
        // The goal lies 6 units before the block on z, so the camera stops short of it. Without a
        // block choicePos stays as it was.
        if (Object::op_Implicit(block))
            choicePos = block->get_transform()->position() - Vector3(0.0f, 0.0f, 6.0f);
    }
    void zoomDeer()
    {
        choseDeer = true;
        ZoomTo(deerBlock);
    }
    void zoomHuman()
    {
        choseHuman = true;
        ZoomTo(humanBlock);
    }
};

// Waits for loadDeer or loadHuman, then raises the overlay's alpha and loads the level that
// belongs to the choice.
struct chooseFader : VelkoEngine::TrellisBehaviour
{
    bool choseDeer = false;
    bool choseHuman = false;
    bool fade = false;
    int32_t saveNum = 0;

    void Start() { saveNum = CurrentSlot(); }

    void loadDeer()
    {
        choseDeer = true;
        fade = true;
    }
    void loadHuman()
    {
        // The human choice is saved for the slot here, as the fade begins; the deer's goes through
        // ChooseDeer earlier, in choiceManager.
        PlayerPrefs::SetInt(Text(SlotKey("choseHuman", saveNum)), 1);
        choseHuman = true;
        fade = true;
    }

    void Update()
    {
        if (!fade)
            return;
        // The GUITexture must be on this same object: both the fade and the load depend on it.
        auto* overlay = OwnComponent<VelkoEngine::GUITexture>(this, "GUITexture");
        if (!Object::op_Implicit(overlay))
            return;
        Color color = overlay->color();
        // Alpha gains 0.2 a second, so from 0 it reaches the 0.5 that triggers the load after 2.5
        // s.
        color.a += VelkoEngine::Time::deltaTime() / 5.0f;
        overlay->set_color(color);
        if (color.a < 0.5f)
            return;
        // Cleared first, so that later frames do not ask for the level again.
        fade = false;
        if (choseDeer)
            VelkoEngine::Application::LoadLevel(Text("mainLevel"));
        if (choseHuman)
            VelkoEngine::Application::LoadLevel(Text("endgrave"));
    }
};

// Makes a block clickable: the two flags, set as fields, say which choice a click on it stands
// for.
struct chooseMouse : VelkoEngine::TrellisBehaviour
{
    bool chooseDeer = false;
    bool chooseHuman = false;
    bool over = false;

    ScriptEnumerator* Start()
    {
        // The same 8 seconds as in choiceManager's Start, so the overlay clears as choosing opens;
        // change both together.
        co_yield VelkoEngine::WaitForSeconds::New(8.0f);
        if (auto* overlay = OwnComponent<VelkoEngine::GUITexture>(this, "GUITexture"); Object::op_Implicit(overlay))
        {
            Color color = overlay->color();
            color.a = 0.0f;
            overlay->set_color(color);
        }
    }

    void OnMouseEnter() { over = true; }
    void OnMouseExit() { over = false; }

    void Update()
    {
        // Acts on the release of the button, and just while the pointer is over this object.
        if (!VelkoEngine::Input::GetMouseButtonUp(0) || !over)
            return;
        // Sends to this object and then to each parent up to the root, so the receiver may sit
        // anywhere above the block.
        for (Transform* level = get_transform(); Object::op_Implicit(level); level = level->parent())
        {
            if (chooseDeer)
                Send(level->get_gameObject(), "choseDeer");
            if (chooseHuman)
                Send(level->get_gameObject(), "choseHuman");
        }
    }
};

const GameScript<altarManager> s_AltarManager("altarManager", [](auto& c) {
    c.Field("relics", &altarManager::relics);
    c.Field("sounds", &altarManager::sounds);
    c.Field("particles", &altarManager::particles);
    c.Field("altarStage", &altarManager::altarStage);
    c.Field("relicStage", &altarManager::relicStage);
    c.Field("saveNum", &altarManager::saveNum);
    c.template Method<&altarManager::updateRelics>("updateRelics");
    c.template Method<&altarManager::doEndGame>("doEndGame");
});
const GameScript<obeliskManager> s_ObeliskManager("obeliskManager", [](auto& c) {
    c.Field("particleLight", &obeliskManager::particleLight);
    c.Field("particles", &obeliskManager::particles);
    c.Field("type", &obeliskManager::type);
    c.Field("activated", &obeliskManager::activated);
    c.Field("fadeLight", &obeliskManager::fadeLight);
    c.Field("goTime", &obeliskManager::goTime);
    c.Field("saveNum", &obeliskManager::saveNum);
    c.template Method<&obeliskManager::doActivation>("doActivation");
});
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
    // These names are what Broadcast and Send look for, here from chooseMouse; renaming one means
    // changing the senders' strings as well.
    c.template Method<&choiceManager::choseDeer>("choseDeer");
    c.template Method<&choiceManager::choseHuman>("choseHuman");
    c.template Method<&choiceManager::setupDeer>("setupDeer");
    c.template Method<&choiceManager::setupHuman>("setupHuman");
});
const GameScript<chooseCamera> s_ChooseCamera("chooseCamera", [](auto& c) {
    c.Field("startZ", &chooseCamera::startZ);
    c.Field("endZ", &chooseCamera::endZ);
    c.Field("speed", &chooseCamera::speed);
    c.Field("deerBlock", &chooseCamera::deerBlock);
    c.Field("humanBlock", &chooseCamera::humanBlock);
    c.Field("goTime", &chooseCamera::goTime);
    c.Field("choseDeer", &chooseCamera::choseDeer);
    c.Field("choseHuman", &chooseCamera::choseHuman);
    c.Field("choicePos", &chooseCamera::choicePos);
    // Sent by choiceManager to its cam object.
    c.template Method<&chooseCamera::zoomDeer>("zoomDeer");
    c.template Method<&chooseCamera::zoomHuman>("zoomHuman");
});
const GameScript<chooseFader> s_ChooseFader("chooseFader", [](auto& c) {
    c.Field("choseDeer", &chooseFader::choseDeer);
    c.Field("choseHuman", &chooseFader::choseHuman);
    c.Field("fade", &chooseFader::fade);
    c.Field("saveNum", &chooseFader::saveNum);
    // Sent by choiceManager to its fader object after the two-second zoom.
    c.template Method<&chooseFader::loadDeer>("loadDeer");
    c.template Method<&chooseFader::loadHuman>("loadHuman");
});
const GameScript<chooseMouse> s_ChooseMouse("chooseMouse", [](auto& c) {
    c.Field("chooseDeer", &chooseMouse::chooseDeer);
    c.Field("chooseHuman", &chooseMouse::chooseHuman);
    c.Field("over", &chooseMouse::over);
});
} // namespace
