// A sprite that fades in and out on a timer.
#include "game/GameScripts.h"
#include "game/world/weather/Sky.h"
#include "game/world/weather/SkyMaterials.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"

namespace objectFaderFile
{
using namespace WorldScripts;
using SkyScripts::MaterialAlpha;
using SkyScripts::SetMaterialAlpha;

// Update carries out the fades, while the coroutines only wait and then raise a flag. The progress
// of a fade is the material's own alpha, read back each frame, so other code that writes that
// alpha would shift the fade.
struct objectFader : VelkoEngine::TrellisBehaviour
{
    float timeOnScreen = 4.0f;
    float timeOffScreen = 4.0f;
    float startDelay = 0.0f;
    float fadeTime = 2.0f;
    bool canLoop = true;
    bool fadeIn = false;
    bool fadeOut = false;

    ScriptEnumerator* Start()
    {
        // Hidden before the wait, so the sprite does not show during `startDelay` and its first
        // fade in begins from 0.
        SetMaterialAlpha(this, 0.0f);
        co_yield VelkoEngine::WaitForSeconds::New(startDelay);
        fadeIn = true;
    }

    void Update()
    {
        if (!fadeIn && !fadeOut)
            return;
        ObjectFade fade;
        // The settings are copied for each step, so a changed `fadeTime` or `canLoop` counts from
        // the next one.
        fade.fadeTime = fadeTime;
        fade.canLoop = canLoop;
        fade.fadeIn = fadeIn;
        fade.fadeOut = fadeOut;
        float alpha = MaterialAlpha(this);
        const ObjectFade::Event event = fade.Step(alpha, VelkoEngine::Time::deltaTime());
        fadeIn = fade.fadeIn;
        fadeOut = fade.fadeOut;
        // This also switches the renderer by the new alpha, so a sprite faded to 0 is not drawn
        // while it waits.
        SetMaterialAlpha(this, alpha);
        if (event == ObjectFade::kShown)
            StartCoroutine(doFadeOut());
        else if (event == ObjectFade::kHidden)
            StartCoroutine(doFadeIn());
        else if (event == ObjectFade::kGone)
            Object::Destroy(gameObject());
    }

    ScriptEnumerator* doFadeOut()
    {
        co_yield VelkoEngine::WaitForSeconds::New(timeOnScreen);
        fadeOut = true;
    }

    ScriptEnumerator* doFadeIn()
    {
        // The wait begins when Step reports kHidden, so the fade out before it is not part of
        // `timeOffScreen`.
        co_yield VelkoEngine::WaitForSeconds::New(timeOffScreen);
        fadeIn = true;
    }
};

const GameScript<objectFader> s_ObjectFader("objectFader", [](auto& c) {
    c.Field("timeOnScreen", &objectFader::timeOnScreen);
    c.Field("timeOffScreen", &objectFader::timeOffScreen);
    c.Field("startDelay", &objectFader::startDelay);
    c.Field("fadeTime", &objectFader::fadeTime);
    c.Field("canLoop", &objectFader::canLoop);
    c.Field("fadeIn", &objectFader::fadeIn);
    c.Field("fadeOut", &objectFader::fadeOut);
    c.template Method<&objectFader::doFadeOut>("doFadeOut");
    c.template Method<&objectFader::doFadeIn>("doFadeIn");
});
} // namespace objectFaderFile
