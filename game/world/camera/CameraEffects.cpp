/*
 * Plain frame arithmetic for the camera scripts, in which only the overlay's two fade flags last
 * between calls.
 */
#include "game/world/camera/CameraEffects.h"

#include <cmath>

float CutsceneOverlay::Update(float alpha, float dt, float fadeSpeed)
{
    // With fadeSpeed 2 and dt 0.1 the rate is 0.025, so 0 to 0.5 takes 20 frames.
    const float rate = dt * 0.5f / fadeSpeed;
    if (fadeIn)
    {
        alpha += rate;
        if (alpha > 0.5f)
        {
            alpha = 0.5f;
            fadeIn = false;
        }
    }
    if (fadeOut)
    {
        alpha -= rate;
        if (alpha <= 0.0f)
        {
            alpha = 0.0f;
            fadeOut = false;
        }
    }
    return alpha;
}

int32_t ShotCamera(float number, int32_t count)
{
    // A fractional number such as 2.5 equals no index and gives -1.
    for (int32_t k = 0; k < count; ++k)
        if (float(k) == number - 1.0f)
            return k;
    return -1;
}

float ScrolledOffset(float offset, float scrollSpeed, float smoothDt)
{
    return offset + std::fmod(scrollSpeed * smoothDt, 1.0f);
}
