// A hint that fades in after its delay, stays on screen for a while and
// fades out.
#include "game/GameScripts.h"
#include "game/menu/GuiElementFaders.h"
#include "game/menu/MenuElements.h"
#include "game/menu/MenuScriptSupport.h"
#include "scripting-api/Application/Time.h"

namespace guiFaderFile {
using namespace MenuElements;

void SetAlphaOf(VelkoEngine::Component* self, bool isText, float alpha)
{
    if (isText)
        SetAlpha(OwnText(self), alpha);
    else
        SetAlpha(OwnTexture(self), alpha);
}

struct guiFader : VelkoEngine::TrellisBehaviour
{
    bool isText = false;
    float timeOnScreen = 4.0f;
    float fadeSpeed = 1.0f;
    float startDelay = 0.0f;
    bool canFadeOut = true;
    bool fadeIn = false;
    bool fadeOut = false;

    ScriptEnumerator* Start()
    {
        if (!HasElement(this, isText, "guiFader"))
            co_return;
        SetAlphaOf(this, isText, 0.0f);
        co_yield VelkoEngine::WaitForSeconds::New(startDelay);
        fadeIn = true;
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        if ((fadeIn || fadeOut) && !HasElement(this, isText, "guiFader"))
            return;
        if (fadeIn)
        {
            bool full = false;
            SetAlphaOf(this, isText, HintFadeIn(AlphaOf(this, isText), dt, fadeSpeed, isText, full));
            if (full)
            {
                fadeIn = false;
                StartCoroutine(doFadeOut());
            }
        }
        if (fadeOut)
        {
            bool gone = false;
            SetAlphaOf(this, isText, HintFadeOut(AlphaOf(this, isText), dt, fadeSpeed, gone));
            if (gone)
            {
                fadeOut = false;
                Object::Destroy(gameObject());
            }
        }
    }

    ScriptEnumerator* doFadeOut()
    {
        if (!canFadeOut)
        {
            set_enabled(false);
            co_return;
        }
        co_yield VelkoEngine::WaitForSeconds::New(timeOnScreen);
        fadeOut = true;
    }
};

const GameScript<guiFader> s_GuiFader("guiFader", [](auto& c) {
    c.Field("isText", &guiFader::isText);
    c.Field("timeOnScreen", &guiFader::timeOnScreen);
    c.Field("fadeSpeed", &guiFader::fadeSpeed);
    c.Field("startDelay", &guiFader::startDelay);
    c.Field("canFadeOut", &guiFader::canFadeOut);
    c.template Method<&guiFader::doFadeOut>("doFadeOut");
});
} // namespace guiFaderFile
