// "Day N" fading in when a day begins; counts the slot's days.
#include "game/GameScripts.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/world/SlotKeys.h"
#include "scripting-api/Application/Time.h"

namespace dayGUIFaderFile {
using namespace MenuScripts;

// One notice runs through both flags: addDay raises fadeIn, Update brings the text up over three
// seconds, waitForFadeOut holds it for two, and fadeOut takes it down over three more, about eight
// seconds in all.
struct dayGUIFader : VelkoEngine::TrellisBehaviour
{
    GUIText* blackText = nullptr;
    bool fadeIn = false;
    bool fadeOut = false;
    int32_t dayAmount = 0;
    int32_t saveNum = 0;

    // The notice's two texts; a missing one stops the step with a
    // null-reference error.
    void SetBoth(float alpha)
    {
        SetAlpha(Needed(OwnText(this)), alpha);
        // The second text stays at a third of the first's strength: at alpha 0.9 it gets 0.3.
        SetAlpha(Needed(blackText), alpha / 3.0f);
    }

    void Start()
    {
        // The slot number must be read first, as it is part of the key the day count is stored
        // under.
        saveNum = PlayerPrefs::GetInt(Text(kSaveNumKey));
        dayAmount = PlayerPrefs::GetInt(Text(SlotKey("days", saveNum)));
        SetBoth(0.0f);
    }

    void addDay()
    {
        ++dayAmount;
        // Stored before the texts are touched, so a missing text stops the notice but not the
        // count.
        PlayerPrefs::SetInt(Text(SlotKey("days", saveNum)), dayAmount);
        const std::string text = "Day " + std::to_string(dayAmount);
        SetText(Needed(OwnText(this)), text);
        SetText(Needed(blackText), text);
        fadeIn = true;
        Send(Find("achievementManager"), "checkDaysAchieve");
        StartCoroutine(checkDayAchieve());
    }

    ScriptEnumerator* waitForFadeOut()
    {
        co_yield VelkoEngine::WaitForSeconds::New(2.0f);
        fadeOut = true;
    }

    // Fifty days survived in a hardcore game.
    ScriptEnumerator* checkDayAchieve()
    {
        co_yield VelkoEngine::WaitForSeconds::New(2.0f);
        // Ends at once if the award was already given or the slot's gameMode is not 0, the value
        // that stands for hardcore here.
        if (PlayerPrefs::GetInt(Text("survivalist")) != 0 || PlayerPrefs::GetInt(Text(SlotKey("gameMode", saveNum))) != 0)
            co_return;
        // Day 49 ends here and day 50 goes on. A later day passes too, as long as the award's key
        // is still unset.
        if (dayAmount < 50)
            co_return;
        GameObject* manager = Find("achievementManager");
        if (Alive(manager))
            manager->SendMessage(Text("completedAchievement"), Text("survivalist"), VelkoEngine::SendMessageOptions::RequireReceiver);
        PlayerPrefs::SetInt(Text("survivalist"), 1);
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        if (fadeIn)
        {
            // The text's own alpha is the fade's progress, with no separate counter. At 0.5, a
            // frame of 0.3 s gives 0.6.
            const float alpha = Needed(OwnText(this))->color().a + dt / 3.0f;
            SetBoth(alpha);
            if (alpha >= 1.0f)
            {
                // Cleared in the same frame that starts the wait; otherwise every later frame
                // would start another one.
                fadeIn = false;
                StartCoroutine(waitForFadeOut());
            }
        }
        if (fadeOut)
        {
            const float alpha = Needed(OwnText(this))->color().a - dt / 3.0f;
            SetBoth(alpha);
            if (alpha <= 0.0f)
                fadeOut = false;
        }
    }
};

const GameScript<dayGUIFader> s_DayGUIFader("dayGUIFader", [](auto& c) {
    c.Field("blackText", &dayGUIFader::blackText);
    c.Field("fadeIn", &dayGUIFader::fadeIn);
    c.Field("fadeOut", &dayGUIFader::fadeOut);
    c.Field("dayAmount", &dayGUIFader::dayAmount);
    c.Field("saveNum", &dayGUIFader::saveNum);
    c.template Method<&dayGUIFader::addDay>("addDay");
    c.template Method<&dayGUIFader::waitForFadeOut>("waitForFadeOut");
    c.template Method<&dayGUIFader::checkDayAchieve>("checkDayAchieve");
});
} // namespace dayGUIFaderFile
