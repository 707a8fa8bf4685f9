// The world's achievement counters, the train ride's achievement and the
// game service's test panel.
#include "game/GameScripts.h"
#include "game/world/AchievementCounters.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/gui/GUI.h"

namespace
{
using namespace WorldScripts;

// Holds only the slot number; the counts themselves are reached through the preferences. A check
// that reports true starts the completion coroutine.
struct achievementManager : VelkoEngine::TrellisBehaviour
{
    int32_t saveNum = 0;

    // Built anew on each call, so it follows the present saveNum. Until Start has run, that is not
    // yet the slot read from PlayerPrefs.
    AchievementCounters Counters() { return AchievementCounters(GetScriptPreferences(), saveNum); }

    void Start()
    {
        saveNum = CurrentSlot();
        StartCoroutine(checkCompletedAllAchievements());
    }

    void checkBossesAchieve()
    {
        if (Counters().CheckBosses())
            StartCoroutine(checkCompletedAllAchievements());
    }
    void checkDaysAchieve()
    {
        if (Counters().CheckDays())
            StartCoroutine(checkCompletedAllAchievements());
    }
    void resetDaysCounter() { Counters().ResetDays(); }
    void checkReincarnationAchieve(int32_t type)
    {
        if (Counters().CheckReincarnation(type))
            StartCoroutine(checkCompletedAllAchievements());
    }
    ScriptEnumerator* checkCompletedAllAchievements() { co_yield VelkoEngine::WaitForSeconds::New(4.0f); }
};

// A one-time award. The stored value 1 marks it as earned, and the component then stays disabled
// in later sessions.
struct trainAchievement : VelkoEngine::TrellisBehaviour
{
    int32_t achieved = 0;

    void Start()
    {
        achieved = PlayerPrefs::GetInt(Text("trainRider"));
        if (achieved == 1)
            set_enabled(false);
    }

    void OnTriggerEnter(VelkoEngine::Collider* other)
    {
        // The enabled flag doubles as the "not yet earned" mark. Testing it here stops a second
        // award even if a trigger message arrives while the component is disabled.
        if (!get_enabled() || !Object::op_Implicit(other) || !TagIsDeer(ObjectTag(other)))
            return;
        // Only the two heights are passed on, so the sideways distance between deer and trigger
        // plays no part.
        if (!TrainRideEarned(other->get_transform()->position().y, get_transform()->position().y))
            return;
        // Without a manager in the scene the message is skipped, yet the ride is still recorded
        // below. A receiver is required here, unlike in Send.
        if (GameObject* manager = Find("achievementManager"); Object::op_Implicit(manager))
            manager->SendMessage(Text("completedAchievement"), Text("trainRider"), VelkoEngine::SendMessageOptions::RequireReceiver);
        // The key carries no slot number, so the award is shared by the save slots.
        PlayerPrefs::SetInt(Text("trainRider"), 1);
        set_enabled(false);
    }
};

// The game service's test panel: a score and an achievement sent to the
// bridge on its own object. It sends placeholders, so it refuses to run
// outside a test scene.
struct JSCall : VelkoEngine::TrellisBehaviour
{
    // The bridge has to sit on this same object. Requiring a receiver makes its absence show up,
    // where Send would stay silent.
    void Require(const char* message, Trellis::ScriptObject* argument = nullptr)
    {
        get_gameObject()->SendMessage(Text(message), argument, VelkoEngine::SendMessageOptions::RequireReceiver);
    }

    void Start()
    {
        const std::string scene = ToText(VelkoEngine::Application::loadedLevelName());
        if (!TestPanelAllowed(scene))
        {
            PrintError("JSCall: the game service's test panel runs only in a test scene, not in '" + scene + "'");
            // This also silences both buttons, since their handlers test the enabled flag.
            set_enabled(false);
            return;
        }
        // Messages find their method by name, so this text must match the receiver's method letter
        // for letter.
        Require("InitGameCneter");
    }

    void OnGUI()
    {
        using VelkoEngine::GUI;
        using VelkoEngine::Rect;
        // The first button covers y 10 to 50 and the second starts at 60, which leaves a gap of 10
        // between them.
        if (GUI::Button(Rect(10.0f, 10.0f, 150.0f, 40.0f), Text("Submit Score")))
            SubmitScorePressed();
        if (GUI::Button(Rect(10.0f, 60.0f, 150.0f, 40.0f), Text("Submit Achievement")))
            SubmitAchievementPressed();
    }

    // The panel's two buttons.
    void SubmitScorePressed()
    {
        // The handler is registered as a script method and can be called without OnGUI, so it
        // tests the flag itself.
        if (get_enabled())
            Require("SubmitScore", Boxed<int32_t>(100));
    }
    void SubmitAchievementPressed()
    {
        if (get_enabled())
            Require("SubmitAchievement", Text(TestPanelAchievement()));
    }
};

// The strings are the names under which scripts reach these members. They are separate from the
// C++ names, so renaming a member must leave them unchanged.
const GameScript<achievementManager> s_AchievementManager("achievementManager", [](auto& c) {
    c.Field("saveNum", &achievementManager::saveNum);
    c.template Method<&achievementManager::checkBossesAchieve>("checkBossesAchieve");
    c.template Method<&achievementManager::checkDaysAchieve>("checkDaysAchieve");
    c.template Method<&achievementManager::resetDaysCounter>("resetDaysCounter");
    c.template Method<&achievementManager::checkReincarnationAchieve>("checkReincarnationAchieve");
    c.template Method<&achievementManager::checkCompletedAllAchievements>("checkCompletedAllAchievements");
});
const GameScript<trainAchievement> s_TrainAchievement("trainAchievement", [](auto& c) { c.Field("achieved", &trainAchievement::achieved); });
const GameScript<JSCall> s_JSCall("JSCall", [](auto& c) {
    c.template Method<&JSCall::SubmitScorePressed>("SubmitScorePressed");
    c.template Method<&JSCall::SubmitAchievementPressed>("SubmitAchievementPressed");
});
} // namespace
