// An object that fades out of sight after its delay (or on a message) and
// is then removed or hidden.
#include "game/GameScripts.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/world/scenes/SceneFades.h"
#include "scripting-api/Application/Time.h"

namespace delayFadeFile
{
using namespace MenuScripts;

// Runs in two stages: a wait that ends with canFade set, then a fade in Update whose progress is
// kept in the material's own alpha and not in a field.
struct delayFade : VelkoEngine::TrellisBehaviour
{
    float delay = 2.0f;
    float fadeSpeed = 2.0f;
    bool completeDestroy = true;
    bool waitForMessage = false;
    bool canFade = false;

    ScriptEnumerator* Start()
    {
        co_yield VelkoEngine::WaitForSeconds::New(delay);
        // An object meant to fade on a message lets the delay pass without effect.
        if (!waitForMessage)
            canFade = true;
    }

    void Update()
    {
        if (!canFade)
            return;
        static Trellis::ScriptSystemType* rendererType = EngineType("Renderer");
        auto* renderer = EngineComponent<VelkoEngine::Renderer>(this, rendererType);
        // The material is tested as well, since its colour is read and written below.
        if (!Alive(renderer) || !Alive(renderer->material()))
        {
            PrintError("delayFade: " + NameOf(gameObject()) + " has no renderer with a material to fade");
            // Without this the error would repeat at every frame.
            canFade = false;
            return;
        }
        VelkoEngine::Material* material = renderer->material();
        Color color = material->color();
        bool gone = false;
        // Starting from alpha 1 with fadeSpeed 2, the object is gone after two seconds; a material
        // that starts at 0.5 needs one.
        color.a = ObjectFadeStep(color.a, VelkoEngine::Time::deltaTime(), fadeSpeed, gone);
        material->set_color(color);
        if (!gone)
            return;
        // Destroying removes the whole object; otherwise the renderer and this script are switched
        // off and its other components go on.
        if (completeDestroy)
        {
            Object::Destroy(gameObject());
            return;
        }
        renderer->set_enabled(false);
        set_enabled(false);
    }

    // Works before the delay has ended, too.
    void doCustomFade() { canFade = true; }
};

const GameScript<delayFade> s_DelayFade("delayFade", [](auto& c) {
    c.Field("delay", &delayFade::delay);
    c.Field("fadeSpeed", &delayFade::fadeSpeed);
    c.Field("completeDestroy", &delayFade::completeDestroy);
    c.Field("waitForMessage", &delayFade::waitForMessage);
    c.Field("canFade", &delayFade::canFade);
    c.template Method<&delayFade::doCustomFade>("doCustomFade");
});
} // namespace delayFadeFile
