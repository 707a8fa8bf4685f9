/*
 * Advances a HUD notice one frame at a time: PowerNotice fades it in and, while moveFade is set,
 * hands it to NoticeGlide, which moves and fades it until it is marked for destruction.
 */
#include "game/menu/Notices.h"

#include <algorithm>

NoticeFrame NoticeGlide::Step(NoticeFrame frame, float deltaTime)
{
    goTime += deltaTime * 0.25f;
    const float t = std::clamp(goTime, 0.0f, 1.0f);
    frame.x += (0.06f - frame.x) * t;
    frame.y += (0.9f - frame.y) * t;
    // At a third per second, an alpha of 0.5 lasts 1.5 seconds.
    frame.alpha -= deltaTime / 3.0f;
    frame.destroy = frame.alpha <= 0.0f;
    return frame;
}

NoticeFrame PowerNotice::Step(NoticeFrame frame, float deltaTime, float timeScale, bool& startWait)
{
    startWait = false;
    if (fadingIn)
    {
        frame.alpha += deltaTime / 3.0f;
        if (frame.alpha >= 0.5f)
        {
            fadingIn = false;
            // Set only on the frame the fade-in ends, so the caller can start its wait once.
            startWait = true;
        }
    }
    if (moveFade)
        frame = glide.Step(frame, deltaTime);
    if (timeScale == 0.0f)
        frame.destroy = true;
    return frame;
}
