// A flip-book that swaps the main texture of the object's own material,
// once or in a loop with a pause.
#include "game/GameScripts.h"
#include "game/world/animated/FlipBook.h"
#include "game/world/animated/FlipBookFrames.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Random.h"

namespace animateObjectFile
{
using namespace WorldScripts;
using FlipBookFrames::FrameTextures;
using FlipBookFrames::ShowFlipBookFrame;
using FlipBookFrames::FlipBookFrameCount;

// The fields hold the lasting state of the animation. Each update lends them to a FlipBookClock,
// takes the result back and acts on the step it reports.
struct animateObject : VelkoEngine::TrellisBehaviour
{
    float frameRate = 8.0f;
    bool loop = false;
    float delayLoop = 0.0f;
    FrameTextures* textures = nullptr;
    float counter = 0.0f;
    int32_t i = 0;
    // False only during the pause between loops, when Update leaves the clock alone.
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
        FlipBookClock clock{frameRate, loop, counter, i};
        int32_t frame = -1;
        const FlipBookClock::Step step = clock.Advance(VelkoEngine::Time::deltaTime(), FlipBookFrameCount(textures), frame);
        // The clock is a local copy, so without writing both values back the animation would never
        // move on.
        counter = clock.counter;
        i = clock.i;
        // Shown before the step is handled, so a frame that falls due on the ending step still
        // appears.
        ShowFlipBookFrame(this, textures, frame);
        if (step == FlipBookClock::kFinished)
        {
            // The counter stays at its end value, so enabling the component again does not replay
            // the animation.
            set_enabled(false);
        }
        else if (step == FlipBookClock::kLooped && delayLoop > 0.0f)
        {
            // Closed before the coroutine starts, or the clock would run on through the pause. At
            // 8 frames a second, five frames counted from 0 end after half a second (counter 4),
            // and the last texture then stays for delayLoop seconds.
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
} // namespace animateObjectFile
