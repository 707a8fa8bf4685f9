// The choice scene's fader: fades out and loads what the choice leads to.
#include "game/GameScripts.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace chooseFaderFile
{
using namespace WorldScripts;
using VelkoEngine::Color;

// Ends the choice scene. loadDeer or loadHuman marks the choice and sets fade, and from then on
// Update raises the alpha of the GUITexture on its own object until it reaches 0.5 and the chosen
// level loads. Start has to read the slot before loadHuman runs, because that method builds its
// key from saveNum.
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
        // Only the human choice is written to the slot; the deer choice lives in choseDeer until
        // the level loads.
        PlayerPrefs::SetInt(Text(SlotKey("choseHuman", saveNum)), 1);
        choseHuman = true;
        fade = true;
    }

    void Update()
    {
        if (!fade)
            return;
        Ref overlay = OwnComponent<VelkoEngine::GUITexture>(this, "GUITexture");
        if (!overlay)
            return;
        Color color = overlay->color();
        // The alpha rises by 0.2 a second, so an overlay that starts at 0 reaches the 0.5 tested
        // below after about 2.5 seconds.
        color.a += VelkoEngine::Time::deltaTime() / 5.0f;
        overlay->set_color(color);
        if (color.a < 0.5f)
            return;
        // Cleared before the load is asked for, so an Update that still runs afterwards does not
        // ask again.
        fade = false;
        if (choseDeer)
            VelkoEngine::Application::LoadLevel(Text("mainLevel"));
        if (choseHuman)
            VelkoEngine::Application::LoadLevel(Text("endgrave"));
    }
};

const GameScript<chooseFader> s_ChooseFader("chooseFader", [](auto& c) {
    c.Field("choseDeer", &chooseFader::choseDeer);
    c.Field("choseHuman", &chooseFader::choseHuman);
    c.Field("fade", &chooseFader::fade);
    c.Field("saveNum", &chooseFader::saveNum);
    c.template Method<&chooseFader::loadDeer>("loadDeer");
    c.template Method<&chooseFader::loadHuman>("loadHuman");
});
} // namespace chooseFaderFile
