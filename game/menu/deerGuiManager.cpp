// The play scene's HUD: the deer's health, hunger and energy bars and its
// experience ring.
#include <memory>

#include "game/GameScripts.h"
#include "game/menu/HudBars.h"
#include "game/menu/MenuElements.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/world/SlotKeys.h"
#include "scripting-api/Application/Time.h"

namespace deerGuiManagerFile {
using namespace MenuElements;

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
        // A missing bar stops the frame there: the later bars and the
        // hunger pulse wait for the next.
        GUITexture* const elements[] = {healthBar, hungerBar, energyBar};
        for (int bar = 0; bar < HudBars::kBarCount; ++bar)
            if (model.Width(HudBars::Bar(bar)) >= 0.0f)
                SetBarShape(Needed(elements[bar]), model.Width(HudBars::Bar(bar)), HudBars::PositionFor(model.Width(HudBars::Bar(bar))));
        const float flash = model.HungerFlash();
        Tint(Needed(hungerBg), Color(0.5f, flash, flash, 0.5f));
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
        if (frame >= 0)
        {
            // The ring needs its element and a picture for every frame.
            if (invTextures == nullptr)
                throw Trellis::NullReferenceException();
            if (frame >= int32_t(invTextures->Length()))
                Trellis::RaiseIndexOutOfRange();
            Needed(OwnTexture(this))->set_texture(invTextures->Data()[frame]);
        }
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
} // namespace deerGuiManagerFile
