// A delayed colour switch: the element shows its start colour, then after
// a delay its end colour.
#include "game/GameScripts.h"
#include "game/menu/MenuElements.h"
#include "game/menu/MenuScriptSupport.h"

namespace fadeColorSwitchFile {
using namespace MenuElements;

struct fadeColorSwitch : VelkoEngine::TrellisBehaviour
{
    Color startColor;
    Color endColor;
    float delay = 2.0f;

    ScriptEnumerator* Start()
    {
        Paint(startColor);
        co_yield VelkoEngine::WaitForSeconds::New(delay);
        Paint(endColor);
    }

private:
    void Paint(const Color& color)
    {
        if (GUIText* text = OwnText(this); Alive(text))
            text->set_color(color);
        else if (HasElement(this, false, "fadeColorSwitch"))
            Tint(OwnTexture(this), color);
    }
};

const GameScript<fadeColorSwitch> s_FadeColorSwitch("fadeColorSwitch", [](auto& c) {
    c.Field("startColor", &fadeColorSwitch::startColor);
    c.Field("endColor", &fadeColorSwitch::endColor);
    c.Field("delay", &fadeColorSwitch::delay);
});
} // namespace fadeColorSwitchFile
