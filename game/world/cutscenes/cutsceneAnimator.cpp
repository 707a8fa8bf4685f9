// A one-shot cutscene flip-book that holds the looping flip-books on its
// object and below it while it plays.
#include "game/GameScripts.h"
#include "game/world/animated/FlipBook.h"
#include "game/world/animated/FlipBookFrames.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"

namespace cutsceneAnimatorFile
{
using namespace WorldScripts;
using FlipBookFrames::FrameTextures;
using FlipBookFrames::ShowFlipBookFrame;
using FlipBookFrames::FlipBookFrameCount;

// Plays a frame list once after a delay, or over and over when loop is set. A one-shot instance
// broadcasts turnOffLoop when its delay is over and turnOnLoop when its frames have run out, and
// looping instances that receive these clear and set canLoop. The one-shot is not affected by its
// own broadcasts, since both handlers test loop first.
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
            Broadcast(gameObject(), "turnOffLoop");
            canAnimate = true;
        }
        Print(ToText(animationName) + " started");
    }

    void Update()
    {
        // A one-shot waits for canAnimate, which Start sets after the delay; a looping instance
        // runs from the first frame unless canLoop is cleared.
        if (!canAnimate && !(loop && canLoop))
            return;
        // The clock lives for one call. counter and i carry its state from frame to frame, so both
        // have to be copied back after Advance or the animation would not progress.
        CutsceneClock clock{frameRate, counter, i};
        int32_t frame = -1;
        const bool ended = clock.Advance(VelkoEngine::Time::deltaTime(), FlipBookFrameCount(frames), loop, frame);
        counter = clock.counter;
        i = clock.i;
        ShowFlipBookFrame(this, frames, frame);
        if (ended && !loop)
        {
            Broadcast(gameObject(), "turnOnLoop");
            // Disabling stops further Update calls, so the finished one-shot does not send
            // turnOnLoop a second time.
            set_enabled(false);
        }
    }

    void turnOffLoop()
    {
        // counter and i are left alone here, so a held loop goes on from the frame where it
        // stopped.
        if (loop)
            canLoop = false;
    }
    void turnOnLoop()
    {
        if (loop)
            canLoop = true;
    }
};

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
    c.template Method<&cutsceneAnimator::turnOffLoop>("turnOffLoop");
    c.template Method<&cutsceneAnimator::turnOnLoop>("turnOnLoop");
});
} // namespace cutsceneAnimatorFile
