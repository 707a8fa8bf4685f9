// The thunder's flashes, and their sound, at random times while it storms.
#include "game/GameScripts.h"
#include "game/world/weather/WeatherScriptSupport.h"
#include "game/world/terrain/WorldGenerator.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Audio/Audio.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace thunderManagerFile
{
using namespace WorldScripts;
using WeatherScripts::AudioOf;

// Counts down to a strike while thunder is on, then flickers a light and plays a sound. Two pieces
// share lightFloat: the coroutine doThunder raises it in bursts, and Update lowers it frame by
// frame and writes it to the light. startParticle and stopParticle only switch the countdown, so a
// strike already begun plays to its end after a stop.
struct thunderManager : VelkoEngine::TrellisBehaviour
{
    Ref<GameObject> thunderLight = nullptr;
    VelkoEngine::AudioClip* thunderSound = nullptr;
    float lightFloat = 0.0f;
    float thunderTime = 0.0f;
    bool usingThunder = false;

    void Start() { thunderTime = GetScriptRandom().RangeFloat(6.0f, 17.0f); }

    void startParticle() { usingThunder = true; }
    void stopParticle() { usingThunder = false; }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        if (usingThunder)
        {
            // The countdown stands still while thunder is off and goes on from the same value when
            // it comes back.
            thunderTime -= dt;
            if (thunderTime <= 0.0f)
            {
                // The next wait is drawn as the strike starts; otherwise the countdown would stay
                // at or below zero and start a coroutine every frame.
                thunderTime = GetScriptRandom().RangeFloat(6.0f, 17.0f);
                StartCoroutine(doThunder());
            }
        }
        // Fading by 2.5 a second takes the last 0.6 flash to dark in about 0.24 seconds. This runs
        // with thunder off too, so a stop does not leave the light burning.
        if (lightFloat > 0.0f)
            lightFloat -= 2.5f * dt;
        static Trellis::ScriptSystemType* lightType = EngineType("Light");
        if (thunderLight && lightType != nullptr)
            if (Ref light = static_cast<VelkoEngine::Light*>(thunderLight->GetComponent(lightType)))
                light->set_intensity(lightFloat);
    }

    // A flicker of 8 to 29 steps, then the flash and its thunder.
    ScriptEnumerator* doThunder()
    {
        int32_t i = 0;
        // The limit is drawn anew for each pass, which keeps the count within its range but makes
        // short flickers likelier than a single even draw would.
        while (i < GetScriptRandom().RangeInt(8, 30))
        {
            lightFloat = GetScriptRandom().RangeFloat(0.3f, 0.6f);
            co_yield VelkoEngine::WaitForSeconds::New(0.025f);
            ++i;
        }
        lightFloat = 0.6f;
        if (Ref<AudioSource> sound = AudioOf(gameObject()); sound && thunderSound != nullptr)
            sound->PlayOneShot(thunderSound);
    }
};

const GameScript<thunderManager> s_ThunderManager("thunderManager", [](auto& c) {
    c.Field("thunderLight", &thunderManager::thunderLight);
    c.Field("thunderSound", &thunderManager::thunderSound);
    c.Field("lightFloat", &thunderManager::lightFloat);
    c.Field("thunderTime", &thunderManager::thunderTime);
    c.Field("usingThunder", &thunderManager::usingThunder);
    c.template Method<&thunderManager::startParticle>("startParticle");
    c.template Method<&thunderManager::stopParticle>("stopParticle");
    c.template Method<&thunderManager::doThunder>("doThunder");
});
} // namespace thunderManagerFile
