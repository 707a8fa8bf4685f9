// Scenery and cutscene timers: a renderer shown or hidden after a delay, and
// flip-books that swap the main texture of the object's own material, once,
// in a loop with a pause, or as a one-shot cutscene piece that holds the
// looping flip-books on its object and below it while it plays.
#include "game/GameScripts.h"
#include "game/world/FlipBook.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Random.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace
{
using namespace WorldScripts;
using FrameTextures = Trellis::ScriptArrayOf<VelkoEngine::Texture*>;

// The static type is looked up on the first call and then shared by all the scripts in this file
// that need a renderer.
VelkoEngine::Renderer* FlipBookRenderer(VelkoEngine::Component* self)
{
    static Trellis::ScriptSystemType* type = EngineType("Renderer");
    return EngineComponent<VelkoEngine::Renderer>(self, type);
}

// Shows frame `index` on the object's own material; silent without one.
void ShowFlipBookFrame(VelkoEngine::Component* self, FrameTextures* frames, int32_t index)
{
    // The negative test must come before the cast: -1 turned into size_t would be a huge number.
    // Callers rely on -1 being ignored, since it is their value for "no new frame".
    if (frames == nullptr || index < 0 || size_t(index) >= frames->Length())
        return;
    VelkoEngine::Renderer* renderer = FlipBookRenderer(self);
    if (!Object::op_Implicit(renderer))
        return;
    if (VelkoEngine::Material* material = renderer->material(); Object::op_Implicit(material))
        material->set_mainTexture(frames->Data()[index]);
}

// Turns a missing texture array into a count of 0, so callers can pass the result to their clocks
// without a null check.
size_t FlipBookFrameCount(FrameTextures* frames)
{
    return frames != nullptr ? frames->Length() : 0;
}

// The two flags run in sequence and each waits the full delay. With both set and a delay of 1, the
// renderer is hidden at the start, shown after 1 second and hidden again after 2. With only
// deactivate set, it is left as it was until it is hidden after 1 second.
struct delayActivate : VelkoEngine::TrellisBehaviour
{
    bool activate = true;
    bool deactivate = false;
    float delay = 1.0f;

    // Switches only the renderer, so the object's other components and this coroutine keep running
    // while it is hidden.
    void Show(bool shown)
    {
        if (VelkoEngine::Renderer* renderer = FlipBookRenderer(this); Object::op_Implicit(renderer))
            renderer->set_enabled(shown);
    }

    ScriptEnumerator* Start()
    {
        if (activate)
        {
            Show(false);
            co_yield VelkoEngine::WaitForSeconds::New(delay);
            Show(true);
        }
        if (deactivate)
        {
            co_yield VelkoEngine::WaitForSeconds::New(delay);
            Show(false);
        }
    }
};

struct animateObject : VelkoEngine::TrellisBehaviour
{
    float frameRate = 8.0f;
    bool loop = false;
    float delayLoop = 0.0f;
    FrameTextures* textures = nullptr;
    float counter = 0.0f;
    int32_t i = 0;
    // False only during the pause between loops; the counter and frame index keep their values
    // meanwhile.
    bool canAnimate = true;

    void Start()
    {
        // Looping copies start out of step with each other.
        if (loop && FlipBookFrameCount(textures) >= 2)
            i = VelkoEngine::Random::Range(0, int32_t(FlipBookFrameCount(textures)) - 1);
    }

    void Update()
    {
        if (!canAnimate)
            return;
        // The clock lives for one Update: it is loaded from the fields, advanced, and its counter
        // and index are written back. Without the write-back, each frame would start again from
        // the same position.
        FlipBookClock clock{frameRate, loop, counter, i};
        int32_t frame = -1;
        const FlipBookClock::Step step = clock.Advance(VelkoEngine::Time::deltaTime(), FlipBookFrameCount(textures), frame);
        counter = clock.counter;
        i = clock.i;
        ShowFlipBookFrame(this, textures, frame);
        // A finished book disables its own script and leaves the last texture set on the material.
        // A looped book with no delayLoop needs nothing here and carries on in the next Update.
        if (step == FlipBookClock::kFinished)
        {
            set_enabled(false);
        }
        else if (step == FlipBookClock::kLooped && delayLoop > 0.0f)
        {
            // Cleared before the coroutine starts, so the next Update already stops at its guard
            // and cannot start a second pause.
            canAnimate = false;
            StartCoroutine(resetLoop());
        }
    }

    ScriptEnumerator* resetLoop()
    {
        co_yield VelkoEngine::WaitForSeconds::New(delayLoop);
        canAnimate = true;
    }
};

// One script plays two roles, chosen by loop. A one-shot piece runs on canAnimate, which Start
// sets after the delay; a looping piece runs on canLoop, which the one-shot pieces switch by
// broadcast.
struct cutsceneAnimator : VelkoEngine::TrellisBehaviour
{
    Trellis::ScriptString* animationName = nullptr;
    float delay = 0.0f;
    FrameTextures* frames = nullptr;
    float frameRate = 8.0f;
    bool loop = false;
    bool canLoop = true;
    bool canAnimate = false;
    float counter = 0.0f;
    int32_t i = 0;

    ScriptEnumerator* Start()
    {
        if (!loop)
        {
            co_yield VelkoEngine::WaitForSeconds::New(delay);
            // The broadcast also reaches this script, but its own turnOffLoop does nothing because
            // loop is false. The loops are held before canAnimate lets this piece draw, so both do
            // not set textures at once.
            Broadcast(get_gameObject(), "turnOffLoop");
            canAnimate = true;
        }
        Print(ToText(animationName) + " started");
    }

    void Update()
    {
        // A held loop has canAnimate and canLoop both false and returns here with counter and i
        // untouched, so it later resumes where it stopped. Setting canAnimate on a looping piece
        // would make it ignore the hold.
        if (!canAnimate && !(loop && canLoop))
            return;
        CutsceneClock clock{frameRate, counter, i};
        int32_t frame = -1;
        const bool ended = clock.Advance(VelkoEngine::Time::deltaTime(), FlipBookFrameCount(frames), loop, frame);
        counter = clock.counter;
        i = clock.i;
        ShowFlipBookFrame(this, frames, frame);
        // The loops are released as soon as the one-shot ends, and disabling the script keeps
        // Update from ending it again and repeating the broadcast.
        if (ended && !loop)
        {
            Broadcast(get_gameObject(), "turnOnLoop");
            set_enabled(false);
        }
    }

    // canLoop is a plain flag, not a count: one turnOnLoop resumes the loop however many
    // turnOffLoop calls came before it.
    void turnOffLoop()
    {
        if (loop)
            canLoop = false;
    }
    void turnOnLoop()
    {
        if (loop)
            canLoop = true;
    }
};

const GameScript<delayActivate> s_DelayActivate("delayActivate", [](auto& c) {
    c.Field("activate", &delayActivate::activate);
    c.Field("deactivate", &delayActivate::deactivate);
    c.Field("delay", &delayActivate::delay);
});

const GameScript<animateObject> s_AnimateObject("animateObject", [](auto& c) {
    c.Field("frameRate", &animateObject::frameRate);
    c.Field("loop", &animateObject::loop);
    c.Field("delayLoop", &animateObject::delayLoop);
    c.Field("textures", &animateObject::textures);
    c.Field("counter", &animateObject::counter);
    c.Field("i", &animateObject::i);
    c.Field("canAnimate", &animateObject::canAnimate);
    c.template Method<&animateObject::resetLoop>("resetLoop");
});

const GameScript<cutsceneAnimator> s_CutsceneAnimator("cutsceneAnimator", [](auto& c) {
    c.Field("animationName", &cutsceneAnimator::animationName);
    c.Field("delay", &cutsceneAnimator::delay);
    c.Field("frames", &cutsceneAnimator::frames);
    c.Field("frameRate", &cutsceneAnimator::frameRate);
    c.Field("loop", &cutsceneAnimator::loop);
    c.Field("canLoop", &cutsceneAnimator::canLoop);
    c.Field("canAnimate", &cutsceneAnimator::canAnimate);
    c.Field("counter", &cutsceneAnimator::counter);
    c.Field("i", &cutsceneAnimator::i);
    // These two names must match the strings that Start and Update broadcast.
    c.template Method<&cutsceneAnimator::turnOffLoop>("turnOffLoop");
    c.template Method<&cutsceneAnimator::turnOnLoop>("turnOnLoop");
});
} // namespace
