// A light ray that fades in with its sound, waits, and fades out.
#include "game/GameScripts.h"
#include "game/world/weather/Sky.h"
#include "game/world/weather/SkyMaterials.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Audio/Audio.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace lightrayfaderFile
{
using namespace WorldScripts;
using SkyScripts::SkyMaterial;

// LightRayFade works out each step, while this script keeps the state between frames. `fadeIn`
// starts true, so the ray begins to appear without being told to; `waitForFade` later raises
// `fadeOut`, and the object is destroyed when Step reports kGone.
struct lightrayfader : VelkoEngine::TrellisBehaviour
{
    Ref<VelkoEngine::AudioClip> lifeSound = nullptr;
    Ref<VelkoEngine::Light> rayLight = nullptr;
    bool fadeIn = true;
    bool fadeOut = false;
    float alphaCounter = 0.0f;

    void Show(float alpha)
    {
        // The light follows alpha in proportion, so 0.5 gives an intensity of 2. Light and
        // material are handled apart, and either may be missing.
        if (rayLight)
            rayLight->set_intensity(4.0f * alpha);
        if (VelkoEngine::Material* material = SkyMaterial(this))
        {
            const LightRayTint tint = LightRayTintAt(alpha);
            material->SetColor(Text("_TintColor"), VelkoEngine::Color(tint.r, tint.g, tint.b, tint.a));
        }
    }

    void Start()
    {
        if (lifeSound)
        {
            static Trellis::ScriptSystemType* type = EngineType("AudioSource");
            Ref source = EngineComponent<VelkoEngine::AudioSource>(this, type);
            if (source)
                source->PlayOneShot(lifeSound);
        }
        if (rayLight)
            rayLight->set_intensity(0.0f);
        Show(0.0f);
    }

    void Update()
    {
        // With both flags false nothing is stepped or redrawn, so the ray keeps its last look
        // until a flag is raised.
        if (!fadeIn && !fadeOut)
            return;
        LightRayFade fade;
        fade.fadeIn = fadeIn;
        fade.fadeOut = fadeOut;
        fade.alphaCounter = alphaCounter;
        const LightRayFade::Event event = fade.Step(VelkoEngine::Time::deltaTime());
        // The stepped state must go back into the fields, because `fade` is rebuilt from them on
        // the next frame.
        fadeIn = fade.fadeIn;
        fadeOut = fade.fadeOut;
        alphaCounter = fade.alphaCounter;
        // Shown before the event is handled, so the step that ends a fade is drawn too.
        Show(alphaCounter);
        if (event == LightRayFade::kWait)
            StartCoroutine(waitForFade());
        else if (event == LightRayFade::kGone)
            Object::Destroy(gameObject());
    }

    ScriptEnumerator* waitForFade()
    {
        co_yield VelkoEngine::WaitForSeconds::New(LightRayFade::kWaitSeconds);
        // Only raises the flag; Update does the fading from the next step on.
        fadeOut = true;
    }
};

const GameScript<lightrayfader> s_LightRayFader("lightrayfader", [](auto& c) {
    c.Field("lifeSound", &lightrayfader::lifeSound);
    c.Field("rayLight", &lightrayfader::rayLight);
    c.Field("fadeIn", &lightrayfader::fadeIn);
    c.Field("fadeOut", &lightrayfader::fadeOut);
    c.Field("alphaCounter", &lightrayfader::alphaCounter);
    c.template Method<&lightrayfader::waitForFade>("waitForFade");
});
} // namespace lightrayfaderFile
