/*
 * Steps the frame clocks by elapsed time and reports which frame is due, or -1. With four frames,
 * the flip-book clock ends at counter 3 and the cutscene clock at 4.
 */
#include "game/world/animated/FlipBook.h"

FlipBookClock::Step FlipBookClock::Advance(float deltaTime, size_t frameCount, int32_t& outFrame)
{
    outFrame = -1;
    counter += deltaTime * frameRate;
    if (counter > float(i) && size_t(i) < frameCount)
    {
        outFrame = i;
        ++i;
    }
    // With no frames the limit is -1, so a counter starting at 0 ends on its first step.
    if (counter < float(frameCount) - 1.0f)
        return kPlaying;
    if (!loop)
        return kFinished;
    counter = 0.0f;
    i = 0;
    return kLooped;
}

bool CutsceneClock::Advance(float deltaTime, size_t frameCount, bool loop, int32_t& outFrame)
{
    outFrame = -1;
    counter += deltaTime * frameRate;
    if (counter > float(i) && counter < float(frameCount))
    {
        outFrame = i;
        ++i;
    }
    if (counter < float(frameCount))
        return false;
    if (loop)
    {
        counter = 0.0f;
        i = 0;
    }
    return true;
}

int32_t ReincarnationFormIndex(int32_t storedType, bool test, int32_t testNum, size_t formCount)
{
    // The test setting names the form's own index.
    const int32_t form = test ? testNum : storedType - 1;
    // Stored type 3 gives form 2; 0 gives -1 and is refused here.
    if (form < 0 || size_t(form) >= formCount)
        return -1;
    return form;
}
