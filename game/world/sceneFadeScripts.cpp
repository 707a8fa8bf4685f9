// Fades between scenes: an overlay that covers the screen and then loads a
// scene (on a message, or at a cutscene's end or skip), an object that fades
// out of sight, and the physics layers a scene keeps apart.
#include "game/GameScripts.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/world/SceneFades.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Physics/Physics.h"

namespace SceneFadeScripts
{
using namespace MenuScripts;
using VelkoEngine::Input;
using VelkoEngine::KeyCode;

// Raises the alpha of `self`'s overlay by `step`; whether the scene loads.
template <class Step> bool RaiseOverlay(VelkoEngine::Component* self, Step step)
{
    // The step function owns the speed and the limit: it gets the current alpha and the frame's
    // time, returns the new alpha and sets `load` through its reference. That lets both scene
    // fades share this code.
    GUITexture* overlay = OwnTexture(self);
    if (!Alive(overlay))
    {
        // Without an overlay the step never runs, so the caller is told not to load.
        PrintError("the scene fade on " + NameOf(self->get_gameObject()) + " has no GUITexture");
        return false;
    }
    bool load = false;
    SetAlpha(overlay, step(overlay->color().a, VelkoEngine::Time::deltaTime(), load));
    return load;
}

// Idle until fadeIn is set, by fadeToLoad or as a field value; from then on each Update raises the
// overlay until the step reports its limit.
struct fadeThenLoad : VelkoEngine::TrellisBehaviour
{
    bool fadeIn = false;
    Trellis::ScriptString* levelForLoad = nullptr;

    void Update()
    {
        // From alpha 0 the step adds a third of the elapsed time, so the 0.6 limit comes after
        // about 1.8 seconds.
        if (fadeIn && RaiseOverlay(this, FadeToLoadStep))
            VelkoEngine::Application::LoadLevel(levelForLoad);
    }

    // A second call during a fade replaces the level but does not restart the overlay, whose alpha
    // carries on from where it is.
    void fadeToLoad(Trellis::ScriptString* level)
    {
        fadeIn = true;
        levelForLoad = level;
    }
};

const GameScript<fadeThenLoad> s_FadeThenLoad("fadeThenLoad", [](auto& c) {
    c.Field("fadeIn", &fadeThenLoad::fadeIn);
    c.Field("levelForLoad", &fadeThenLoad::levelForLoad);
    c.template Method<&fadeThenLoad::fadeToLoad>("fadeToLoad");
});

// Two paths lead to the fade, the end of the delay in Start and a skip in Update; both just set
// canFade, and Update does the rest.
struct cutsceneEnd : VelkoEngine::TrellisBehaviour
{
    float delay = 40.0f;
    Trellis::ScriptString* loadScene = nullptr;
    bool canFade = false;

    ScriptEnumerator* Start()
    {
        co_yield VelkoEngine::WaitForSeconds::New(delay);
        canFade = true;
    }

    void Update()
    {
        if (canFade && RaiseOverlay(this, CutsceneFadeStep))
        {
            // Cleared before loading so that a later Update does not ask for the scene again by
            // itself.
            canFade = false;
            loadLevel();
        }
        // Tested after the fade, so a skip begins to darken the screen on the next frame. A press
        // while the fade runs changes nothing, as canFade is already true.
        if (Input::GetButtonDown("p1jump") || Input::GetKeyDown(KeyCode::Space) || Input::GetMouseButtonDown(0))
            canFade = true;
    }

    void loadLevel() { VelkoEngine::Application::LoadLevel(loadScene); }
};

const GameScript<cutsceneEnd> s_CutsceneEnd("cutsceneEnd", [](auto& c) {
    c.Field("delay", &cutsceneEnd::delay);
    c.Field("loadScene", &cutsceneEnd::loadScene);
    c.Field("canFade", &cutsceneEnd::canFade);
    c.template Method<&cutsceneEnd::loadLevel>("loadLevel");
});

// Start or doCustomFade opens the fade by setting canFade; Update then lowers the material's alpha
// until ObjectFadeStep reports it gone.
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
        // With waitForMessage set, the end of the delay does nothing and the fade waits for
        // doCustomFade.
        if (!waitForMessage)
            canFade = true;
    }

    void Update()
    {
        if (!canFade)
            return;
        // Static, so the type is looked up once, at the first fading frame, and shared by every
        // delayFade object.
        static Trellis::ScriptSystemType* rendererType = EngineType("Renderer");
        auto* renderer = EngineComponent<VelkoEngine::Renderer>(this, rendererType);
        if (!Alive(renderer) || !Alive(renderer->material()))
        {
            PrintError("delayFade: " + NameOf(get_gameObject()) + " has no renderer with a material to fade");
            // Stops the fade, so the error is printed once and not on each frame.
            canFade = false;
            return;
        }
        VelkoEngine::Material* material = renderer->material();
        Color color = material->color();
        bool gone = false;
        // With fadeSpeed 2 and a frame of 0.02 seconds, alpha goes from 1 to 0.99; a larger
        // fadeSpeed makes a slower fade.
        color.a = ObjectFadeStep(color.a, VelkoEngine::Time::deltaTime(), fadeSpeed, gone);
        material->set_color(color);
        if (!gone)
            return;
        if (completeDestroy)
        {
            Object::Destroy(get_gameObject());
            return;
        }
        // The object stays in the scene, unseen, and disabling the script ends its updates.
        renderer->set_enabled(false);
        set_enabled(false);
    }

    // Does not wait for the delay: a message that comes early starts the fade at the next Update.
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

struct ignoreLayerCollision : VelkoEngine::TrellisBehaviour
{
    int32_t firstLayer = 0;
    int32_t secondLayer = 6;

    void Start()
    {
        // Layers are numbered 0 to 31; one number outside that range leaves the pair's collisions
        // as they were.
        if (firstLayer < 0 || firstLayer > 31 || secondLayer < 0 || secondLayer > 31)
        {
            PrintError("ignoreLayerCollision: layers " + std::to_string(firstLayer) + " and " + std::to_string(secondLayer) +
                       " are not both between 0 and 31");
            return;
        }
        VelkoEngine::Physics::IgnoreLayerCollision(firstLayer, secondLayer);
    }
};

const GameScript<ignoreLayerCollision> s_IgnoreLayerCollision("ignoreLayerCollision", [](auto& c) {
    c.Field("firstLayer", &ignoreLayerCollision::firstLayer);
    c.Field("secondLayer", &ignoreLayerCollision::secondLayer);
});
} // namespace SceneFadeScripts
