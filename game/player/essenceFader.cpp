// The screen's darkening during a revival, and quickly at doors and caves.
#include "game/GameScripts.h"
#include "game/player/PowerEffectScriptSupport.h"

namespace PowerEffectScripts
{
// Darkens or clears the screen by moving the alpha of its own picture a step each frame. The four
// named methods only choose a speed and a direction through Fade; Update does the work. At the
// start neither direction is set.
struct essenceFader : VelkoEngine::TrellisBehaviour
{
    bool fadingIn = false;
    bool fadingOut = false;
    float fadeSpeed = 3.0f;

    void Start() {}

    void Update()
    {
        GUITexture* overlay = MenuScripts::OwnTexture(this);
        if (!Exists(overlay))
            return;
        // The step begins from the alpha the picture has now, so turning round halfway, say at
        // 0.4, goes on from there without a jump.
        MenuScripts::SetAlpha(overlay, PowerEffects::FaderStep(overlay->color().a, fadingIn, fadingOut, fadeSpeed, Time::deltaTime()));
    }

    void Fade(float speed, bool in)
    {
        // This replaces the registered fadeSpeed, so a value set from outside lasts only until the
        // first fade is asked for.
        fadeSpeed = speed;
        fadingIn = in;
        // The directions are always set as opposites, so a new fade cancels the one before it.
        fadingOut = !in;
    }

    void fadeIn() { Fade(3.0f, true); }
    void fadeOut() { Fade(3.0f, false); }
    void fastFadeIn() { Fade(0.75f, true); }
    void fastFadeOut() { Fade(0.75f, false); }
};

const GameScript<essenceFader> s_EssenceFader("essenceFader",
                                              [](auto& c)
                                              {
                                                  c.Field("fadeSpeed", &essenceFader::fadeSpeed);
                                                  c.template Method<&essenceFader::fadeIn>("fadeIn");
                                                  c.template Method<&essenceFader::fadeOut>("fadeOut");
                                                  c.template Method<&essenceFader::fastFadeIn>("fastFadeIn");
                                                  c.template Method<&essenceFader::fastFadeOut>("fastFadeOut");
                                              });
} // namespace PowerEffectScripts
