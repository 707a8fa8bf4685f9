/*
 * Moves an alpha by one frame's time and judges the limit on the new value, leaving alpha
 * unclamped.
 */
#include "game/world/scenes/SceneFades.h"

float FadeToLoadStep(float alpha, float deltaTime, bool& load)
{
    alpha += deltaTime / 3.0f;
    load = alpha >= 0.6f;
    return alpha;
}

float CutsceneFadeStep(float alpha, float deltaTime, bool& load)
{
    alpha += deltaTime / 4.0f;
    load = alpha > 0.75f;
    return alpha;
}

float ObjectFadeStep(float alpha, float deltaTime, float fadeSpeed, bool& gone)
{
    // Keeps zero out of the division and a negative speed from raising alpha.
    if (fadeSpeed <= 0.0f)
        alpha = 0.0f;
    else
        alpha -= deltaTime / fadeSpeed;
    gone = alpha <= 0.0f;
    return alpha;
}
