#pragma once

#include <cstddef>
#include <cstdint>

// Frame clocks of flip-book animations: the main texture of a material is
// swapped on a clock counted in frames. The clocks decide which frame shows;
// the components that carry them set the texture.

// The clock of a flip-book that plays once or loops with a pause.
struct FlipBookClock
{
    float frameRate = 8.0f;
    bool loop = false;
    float counter = 0.0f;
    int32_t i = 0;

    enum Step
    {
        kPlaying,
        // A loop ended: the clock restarted; the carrier pauses between loops.
        kLooped,
        // A one-shot animation ended: the carrier disables itself.
        kFinished,
    };
    // Advances by `deltaTime`; `outFrame` is the frame to show now or -1.
    // At most one frame a step.
    Step Advance(float deltaTime, size_t frameCount, int32_t& outFrame);
};

// The clock of a cutscene animation: frames show while the counter is below
// the count; the animation ends once it reaches it.
struct CutsceneClock
{
    float frameRate = 8.0f;
    float counter = 0.0f;
    int32_t i = 0;

    // True once the animation ran through its frames (a looping one then
    // restarts itself).
    bool Advance(float deltaTime, size_t frameCount, bool loop, int32_t& outFrame);
};

// The form a slot's reincarnation type names: index k - 1 of the forms for
// type k, none (-1) for the deer (0) or a type without a form. The test
// setting forces the form of index `testNum`.
int32_t ReincarnationFormIndex(int32_t storedType, bool test, int32_t testNum, size_t formCount);
