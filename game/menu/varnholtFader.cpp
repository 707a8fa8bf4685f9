// The opening splash: it clears, holds and darkens into the next scene.
#include "game/GameScripts.h"
#include "game/menu/GuiElementFaders.h"
#include "game/menu/MenuScriptSupport.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"

namespace varnholtFaderFile {
using namespace MenuScripts;
using VelkoEngine::KeyCode;

// The flags tell Update which phase is on, and the cover's alpha holds the progress between
// frames. loadLevel decides whether the last phase comes at all: when it is empty, neither the
// timer nor a press starts the darkening.
struct varnholtFader : VelkoEngine::TrellisBehaviour
{
    float delayTime = 2.0f;
    Trellis::ScriptString* loadLevel = Text("mainLevel");
    bool fadeIn = true;
    bool fadeOut = false;

    void Start()
    {
        // Both the fade and the timed wait run on scaled time, so a scale of 0 left by a paused
        // scene would hold the splash for ever.
        VelkoEngine::Time::set_timeScale(1.0f);
        SetAlpha(OwnTexture(this), 0.5f);
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        GUITexture* cover = OwnTexture(this);
        const float alpha = Alive(cover) ? cover->color().a : 0.0f;
        bool done = false;
        if (fadeIn)
        {
            SetAlpha(cover, SplashFadeStep(alpha, dt, true, done));
            if (done)
            {
                // Left up, this flag would start another hold on the next frame.
                fadeIn = false;
                StartCoroutine(doFadeOut());
            }
            return;
        }
        // A press starts the darkening before delayTime is up; the timer runs on and finds nothing
        // left to change while the cover darkens.
        if (HasNextScene() && (Input::GetButtonDown("p1jump") || Input::GetMouseButtonDown(0) || Input::GetKeyDown(KeyCode::Space)))
            fadeOut = true;
        if (fadeOut)
        {
            SetAlpha(cover, SplashFadeStep(alpha, dt, false, done));
            if (done)
            {
                fadeOut = false;
                VelkoEngine::Application::LoadLevel(loadLevel);
            }
        }
    }

    ScriptEnumerator* doFadeOut()
    {
        co_yield VelkoEngine::WaitForSeconds::New(delayTime);
        if (HasNextScene())
            fadeOut = true;
    }

private:
    bool HasNextScene() const { return !ToText(loadLevel).empty(); }
};

const GameScript<varnholtFader> s_VarnholtFader("varnholtFader", [](auto& c) {
    c.Field("delayTime", &varnholtFader::delayTime);
    c.Field("loadLevel", &varnholtFader::loadLevel);
    c.Field("fadeIn", &varnholtFader::fadeIn);
    c.Field("fadeOut", &varnholtFader::fadeOut);
    c.template Method<&varnholtFader::doFadeOut>("doFadeOut");
});
} // namespace varnholtFaderFile
