// The play scene's HUD: the deer's bars and experience ring, the karma bars
// with their status word, and the day notice.
#include <memory>

#include "game/GameScripts.h"
#include "game/menu/HudBars.h"
#include "game/menu/Karma.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/world/SlotKeys.h"
#include "scripting-api/Application/Time.h"

namespace
{
using namespace MenuScripts;

// A bar's local x scale and position; y and z stay.
void SetBarShape(GUITexture* bar, float width, float positionX)
{
    if (!Alive(bar))
        return;
    Transform* transform = bar->get_transform();
    Vector3 scale = transform->localScale();
    scale.x = width;
    transform->set_localScale(scale);
    Vector3 position = transform->localPosition();
    position.x = positionX;
    transform->set_localPosition(position);
}

struct deerGuiManager : VelkoEngine::TrellisBehaviour
{
    GUITexture* healthBar = nullptr;
    GUITexture* hungerBar = nullptr;
    GUITexture* energyBar = nullptr;
    GUITexture* hungerBg = nullptr;
    TextureArray* invTextures = nullptr;
    int32_t expAmount = 0;
    int32_t saveNum = 0;
    GameObject* target = nullptr;
    std::unique_ptr<HudBars> bars;

    HudBars& Bars()
    {
        if (bars == nullptr)
            bars = std::make_unique<HudBars>();
        return *bars;
    }

    void Start() { saveNum = PlayerPrefs::GetInt(Text(kSaveNumKey)); }
    void Update()
    {
        HudBars& model = Bars();
        model.SetTarget(Alive(target));
        model.Step(VelkoEngine::Time::deltaTime());
        GUITexture* const elements[] = {healthBar, hungerBar, energyBar};
        for (int bar = 0; bar < HudBars::kBarCount; ++bar)
            if (model.Width(HudBars::Bar(bar)) >= 0.0f)
                SetBarShape(elements[bar], model.Width(HudBars::Bar(bar)), HudBars::PositionFor(model.Width(HudBars::Bar(bar))));
        const float flash = model.HungerFlash();
        Tint(hungerBg, Color(0.5f, flash, flash, 0.5f));
    }

    void updateHealth(int32_t value) { Bars().UpdateHealth(value); }
    void updateHunger(float value) { Bars().UpdateHunger(value); }
    void updateEnergy(float value) { Bars().UpdateEnergy(value); }
    void guiTarget(GameObject* deer) { target = deer; }
    void loseTarget() { target = nullptr; }

    void updateExp(int32_t value)
    {
        const int32_t deerType = PlayerPrefs::GetInt(Text(SlotKey("deerType", saveNum)));
        if (deerType > 3)
            return;
        expAmount = value;
        const int32_t frame = ExperienceFrame(value, deerType);
        GUITexture* ring = OwnTexture(this);
        if (frame >= 0 && Alive(ring))
            ring->set_texture(TextureAt(invTextures, frame));
        if (frame == 9)
            StartCoroutine(resetExp());
    }

    // The full ring shows for a second, then the stage starts over.
    ScriptEnumerator* resetExp()
    {
        expAmount = 0;
        co_yield VelkoEngine::WaitForSeconds::New(1.0f);
        updateExp(expAmount);
    }
};

const GameScript<deerGuiManager> s_DeerGuiManager("deerGuiManager", [](auto& c) {
    c.Field("healthBar", &deerGuiManager::healthBar);
    c.Field("hungerBar", &deerGuiManager::hungerBar);
    c.Field("energyBar", &deerGuiManager::energyBar);
    c.Field("hungerBg", &deerGuiManager::hungerBg);
    c.Field("invTextures", &deerGuiManager::invTextures);
    c.template Method<&deerGuiManager::updateHealth>("updateHealth");
    c.template Method<&deerGuiManager::updateHunger>("updateHunger");
    c.template Method<&deerGuiManager::updateEnergy>("updateEnergy");
    c.template Method<&deerGuiManager::updateExp>("updateExp");
    c.template Method<&deerGuiManager::resetExp>("resetExp");
    c.template Method<&deerGuiManager::guiTarget>("guiTarget");
    c.template Method<&deerGuiManager::loseTarget>("loseTarget");
});

struct karmaManager : VelkoEngine::TrellisBehaviour
{
    GUITexture* darkBar = nullptr;
    GUITexture* lightBar = nullptr;
    GUIText* alignmentStatus = nullptr;
    float darkKarma = 0.0f;
    float lightKarma = 0.0f;
    int32_t saveNum = 0;
    std::unique_ptr<KarmaState> state;

    KarmaState& State()
    {
        if (state == nullptr)
        {
            state = std::make_unique<KarmaState>(GetScriptPreferences(), [](const char* name) {
                GameObject* manager = Find("achievementManager");
                if (Alive(manager))
                    manager->SendMessage(Text("completedAchievement"), Text(name), VelkoEngine::SendMessageOptions::RequireReceiver);
            });
            state->Load();
        }
        return *state;
    }

    void Start()
    {
        State();
        updateStatus();
    }

    void addLightKarma(float amount)
    {
        State().AddLight(amount);
        updateStatus();
    }

    void addDarkKarma(float amount)
    {
        State().AddDark(amount);
        updateStatus();
    }

    void checkLightAchieve() { State().CheckLightAchieve(); }
    void checkDarkAchieve() { State().CheckDarkAchieve(); }

    void updateStatus()
    {
        KarmaState& karma = State();
        darkKarma = karma.GetDark();
        lightKarma = karma.GetLight();
        saveNum = karma.GetSaveNum();
        if (const char* word = KarmaStatusWord(karma.GetBalance()))
            SetText(alignmentStatus, word);
        const KarmaBars shape = ComputeKarmaBars(darkKarma, lightKarma);
        SetBarShape(darkBar, shape.darkScaleX, shape.darkPositionX);
        SetBarShape(lightBar, shape.lightScaleX, shape.lightPositionX);
    }
};

const GameScript<karmaManager> s_KarmaManager("karmaManager", [](auto& c) {
    c.Field("darkBar", &karmaManager::darkBar);
    c.Field("lightBar", &karmaManager::lightBar);
    c.Field("alignmentStatus", &karmaManager::alignmentStatus);
    c.template Method<&karmaManager::addLightKarma>("addLightKarma");
    c.template Method<&karmaManager::addDarkKarma>("addDarkKarma");
    c.template Method<&karmaManager::updateStatus>("updateStatus");
    c.template Method<&karmaManager::checkLightAchieve>("checkLightAchieve");
    c.template Method<&karmaManager::checkDarkAchieve>("checkDarkAchieve");
});

// "Day N" fading in when a day begins; counts the slot's days.
struct dayGUIFader : VelkoEngine::TrellisBehaviour
{
    GUIText* blackText = nullptr;
    bool fadeIn = false;
    bool fadeOut = false;
    int32_t dayAmount = 0;
    int32_t saveNum = 0;

    void SetBoth(float alpha)
    {
        SetAlpha(OwnText(this), alpha);
        SetAlpha(blackText, alpha / 3.0f);
    }

    void Start()
    {
        saveNum = PlayerPrefs::GetInt(Text(kSaveNumKey));
        dayAmount = PlayerPrefs::GetInt(Text(SlotKey("days", saveNum)));
        SetAlpha(OwnText(this), 0.0f);
        SetAlpha(blackText, 0.0f);
    }

    void addDay()
    {
        ++dayAmount;
        PlayerPrefs::SetInt(Text(SlotKey("days", saveNum)), dayAmount);
        const std::string text = "Day " + std::to_string(dayAmount);
        SetText(OwnText(this), text);
        SetText(blackText, text);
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
        if (PlayerPrefs::GetInt(Text("survivalist")) != 0 || PlayerPrefs::GetInt(Text(SlotKey("gameMode", saveNum))) != 0)
            co_return;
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
        GUIText* own = OwnText(this);
        if (fadeIn && Alive(own))
        {
            const float alpha = own->color().a + dt / 3.0f;
            SetBoth(alpha);
            if (alpha >= 1.0f)
            {
                fadeIn = false;
                StartCoroutine(waitForFadeOut());
            }
        }
        if (fadeOut && Alive(own))
        {
            const float alpha = own->color().a - dt / 3.0f;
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
} // namespace
