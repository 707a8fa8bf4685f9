// An on-screen button the tutorial flashes: dim until touched, flashed
// eight times when the tutorial points at it.
#include "game/GameScripts.h"
#include "game/menu/GuiElementFaders.h"
#include "game/menu/MenuElements.h"
#include "game/menu/MenuScriptSupport.h"
#include "scripting-api/Application/Time.h"

namespace buttonFaderFile {
using namespace MenuElements;

// Flashing is shared between the coroutines and Update: a flash sets the alpha to 0.75, and Update
// passes the current alpha through DimButton on every frame with minimum as its limit argument.
struct buttonFader : VelkoEngine::TrellisBehaviour
{
    float minimum = 0.075f;
    float maximum = 0.25f;
    bool skillButton = false;
    // Worn by the button during doTextureFlash only; doFlash leaves the picture alone.
    VelkoEngine::Texture* tutTexture = nullptr;

    void Start()
    {
        // Swipe controls have no skill button.
        if (skillButton && PlayerPrefs::GetInt(Text("buttonSet")) == 0)
            gameObject()->SetActive(false);
    }

    void Update()
    {
        // Has to return before the next lines, which read the element's colour without a check.
        if (!HasElement(this, false, "buttonFader"))
            return;
        GUITexture* button = OwnTexture(this);
        SetAlpha(button, DimButton(button->color().a, VelkoEngine::Time::deltaTime(), minimum));
    }

    // After a second's wait the alpha is raised at about 1.0, 1.5 and so on up to 4.5 seconds, and
    // the coroutine ends near 5.0.
    ScriptEnumerator* doFlash()
    {
        co_yield VelkoEngine::WaitForSeconds::New(1.0f);
        for (int flash = 0; flash < 8; ++flash)
        {
            SetAlpha(OwnTexture(this), 0.75f);
            co_yield VelkoEngine::WaitForSeconds::New(0.5f);
        }
    }

    ScriptEnumerator* doTextureFlash()
    {
        // Set before the first wait, so the picture is up for a second before the flashing begins
        // and stays about five seconds in all.
        SetPicture(tutTexture);
        co_yield VelkoEngine::WaitForSeconds::New(1.0f);
        for (int flash = 0; flash < 8; ++flash)
        {
            SetAlpha(OwnTexture(this), 0.75f);
            co_yield VelkoEngine::WaitForSeconds::New(0.5f);
        }
        // Clears the picture rather than restoring an earlier one, so a button with a picture of
        // its own would lose it here.
        SetPicture(nullptr);
    }

private:
    // Looks the element up afresh and checks it, as it may have gone during the coroutine's waits.
    void SetPicture(VelkoEngine::Texture* picture)
    {
        GUITexture* button = OwnTexture(this);
        if (Alive(button))
            button->set_texture(picture);
    }
};

const GameScript<buttonFader> s_ButtonFader("buttonFader", [](auto& c) {
    c.Field("minimum", &buttonFader::minimum);
    c.Field("maximum", &buttonFader::maximum);
    c.Field("skillButton", &buttonFader::skillButton);
    c.Field("tutTexture", &buttonFader::tutTexture);
    // Both method names are also the flash messages that TutorialHintFor returns for hints 2 and
    // 6, so they must change together.
    c.template Method<&buttonFader::doFlash>("doFlash");
    c.template Method<&buttonFader::doTextureFlash>("doTextureFlash");
});
} // namespace buttonFaderFile
