// Boot and scene flow: the boot scene opens the title, the deer comes back
// from an animal form, the play scene puts in the slot's form, the input
// mode follows the last control used, and scenery is kept per platform.
#include "game/GameScripts.h"
#include "game/world/FlipBook.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Input/Input.h"

namespace
{
using namespace WorldScripts;

// Runs once in Start and keeps no state.
struct gameLoader : VelkoEngine::TrellisBehaviour
{
    void Start()
    {
        // An application-wide setting, so it holds for the scenes loaded after this one too.
        VelkoEngine::Application::set_targetFrameRate(60);
        VelkoEngine::Application::LoadLevel(Text("mainMenu"));
    }
};

const GameScript<gameLoader> s_GameLoader("gameLoader");

// Turns the slot's form back into the deer by way of the preferences alone; no object is swapped
// here.
struct returnDeerLoader : VelkoEngine::TrellisBehaviour
{
    int32_t saveNum = 0;

    void Start()
    {
        saveNum = CurrentSlot();
        // Must be written before the level loads: reincarnationSystem reads this key in its Start,
        // and with 0 it leaves the deer in place.
        PlayerPrefs::SetInt(Text(SlotKey("reincarnationType", saveNum)), 0);
        VelkoEngine::Application::LoadLevel(Text("mainLevel"));
    }
};

const GameScript<returnDeerLoader> s_ReturnDeerLoader("returnDeerLoader", [](auto& c) { c.Field("saveNum", &returnDeerLoader::saveNum); });

// The form of reincarnation type k is playerTypes[k - 1]; 0 is the deer.
// The test setting forces playerTypes[testNum], the deer's place taken even
// by the first form.
struct reincarnationSystem : VelkoEngine::TrellisBehaviour
{
    GameObject* player = nullptr;
    GameObjectArray* playerTypes = nullptr;
    bool test = false;
    int32_t testNum = 0;
    int32_t saveNum = 0;

    // Settles the form first and touches the scene last: each early return comes before the deer
    // is destroyed, so a type without a form still leaves a player to control.
    void Start()
    {
        saveNum = CurrentSlot();
        const std::string typeKey = SlotKey("reincarnationType", saveNum);
        // Read before the test setting overwrites the key, so the form lookup below gets the
        // slot's own value beside testNum.
        const int32_t stored = PlayerPrefs::GetInt(Text(typeKey));
        // This goes into the slot's preferences, so the forced type remains stored after the test
        // setting is turned off.
        if (test)
            PlayerPrefs::SetInt(Text(typeKey), testNum);
        const int32_t type = test ? testNum : stored;
        // The plain deer needs no swap. Under test a 0 goes on, because there it means the first
        // entry of playerTypes.
        if (!test && type == 0)
            return;
        // A missing array counts as no forms, which lets the lookup refuse it instead of reading
        // through null.
        const size_t forms = playerTypes != nullptr ? playerTypes->Length() : 0;
        // Stored type 3 gives index 2, while testNum 3 under test gives index 3. A negative result
        // means there is no such form.
        const int32_t form = ReincarnationFormIndex(stored, test, testNum, forms);
        if (form < 0)
        {
            PrintError("Reincarnation type " + std::to_string(type) + " has no form among the " + std::to_string(forms) +
                       " configured; the deer stays.");
            return;
        }
        // The form takes over at the slot's last saved place, not where the deer object stands in
        // the scene.
        const float x = PlayerPrefs::GetFloat(Text(SlotKey("playerX", saveNum)));
        const float y = PlayerPrefs::GetFloat(Text(SlotKey("playerY", saveNum)));
        // The player field may be empty; the form is then created without anything to remove.
        if (Object::op_Implicit(player))
            Object::Destroy(player);
        // Placed a quarter unit above the saved height.
        InstantiateAt(playerTypes->Data()[form], Vector3(x, y + 0.25f, 0.5f));
    }
};

const GameScript<reincarnationSystem> s_ReincarnationSystem("reincarnationSystem",
                                                            [](auto& c)
                                                            {
                                                                c.Field("player", &reincarnationSystem::player);
                                                                c.Field("playerTypes", &reincarnationSystem::playerTypes);
                                                                c.Field("test", &reincarnationSystem::test);
                                                                c.Field("testNum", &reincarnationSystem::testNum);
                                                                c.Field("saveNum", &reincarnationSystem::saveNum);
                                                            });

// Keeps the mode in a field as well as in the preferences, so Update compares against the field
// and writes the preference just when the mode changes.
struct checkController : VelkoEngine::TrellisBehaviour
{
    int32_t usingController = 0;

    void Start() { usingController = PlayerPrefs::GetInt(Text("usingController")); }

    void Update()
    {
        // Reacts to the release of a key, not to the press.
        if ((VelkoEngine::Input::GetButtonUp("key1left") || VelkoEngine::Input::GetButtonUp("key1right")) && usingController == 1)
            Use(0);
        const float stick = VelkoEngine::Input::GetAxis("p1horizontal");
        // The band from -0.25 to 0.25 is ignored, so a stick resting slightly off centre does not
        // switch the mode. It is tested after the keys, so when both are used in one frame the
        // stick wins.
        if ((stick > 0.25f || stick < -0.25f) && usingController == 0)
            Use(1);
    }

    void Use(int32_t mode)
    {
        PlayerPrefs::SetInt(Text("usingController"), mode);
        usingController = mode;
    }
};

const GameScript<checkController> s_CheckController("checkController",
                                                    [](auto& c) { c.Field("usingController", &checkController::usingController); });

// Decides once, in Start, whether its object remains active.
struct platformActivate : VelkoEngine::TrellisBehaviour
{
    bool forIos = false;
    bool forStandalone = false;
    bool forAndroid = false;
    bool keep = false;

    void Start()
    {
        // forIos overrides keep and records the outcome in it; otherwise keep as configured
        // decides, and an object with neither is switched off whole.
        if (forIos)
            keep = true;
        else if (!keep)
            get_gameObject()->SetActive(false);
    }
};

const GameScript<platformActivate> s_PlatformActivate("platformActivate",
                                                      [](auto& c)
                                                      {
                                                          c.Field("forIos", &platformActivate::forIos);
                                                          c.Field("forStandalone", &platformActivate::forStandalone);
                                                          c.Field("forAndroid", &platformActivate::forAndroid);
                                                          c.Field("keep", &platformActivate::keep);
                                                      });

// The script has to sit on an active object other than its target, since an inactive target could
// not run the wait itself.
struct delaySetActive : VelkoEngine::TrellisBehaviour
{
    GameObject* objectToActivate = nullptr;
    float delay = 1.0f;

    ScriptEnumerator* Start()
    {
        co_yield VelkoEngine::WaitForSeconds::New(delay);
        // Checked after the wait, because the target may have been destroyed in the meantime.
        if (Object::op_Implicit(objectToActivate))
            objectToActivate->SetActive(true);
        // One activation is all it does, so it switches itself off even when the target is gone.
        set_enabled(false);
    }
};

const GameScript<delaySetActive> s_DelaySetActive("delaySetActive",
                                                  [](auto& c)
                                                  {
                                                      c.Field("objectToActivate", &delaySetActive::objectToActivate);
                                                      c.Field("delay", &delaySetActive::delay);
                                                  });
} // namespace
