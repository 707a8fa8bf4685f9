/*
 * Pure arithmetic for fades and proportions, plus the pointer's idle timer. The caller keeps each
 * alpha, passes it in every frame and stores the result; a flag reports when the end is reached.
 * The fades that report an end do not clamp, so the last alpha can lie slightly past the limit.
 */
#include "game/menu/GuiElementFaders.h"

#include <algorithm>

float HintFadeIn(float alpha, float deltaTime, float fadeSpeed, bool isText, bool& full)
{
    alpha += deltaTime * 0.5f * fadeSpeed;
    // At speed 1 a text takes 2 s from 0 and a texture 1 s.
    full = alpha >= (isText ? 1.0f : 0.5f);
    return alpha;
}

float HintFadeOut(float alpha, float deltaTime, float fadeSpeed, bool& gone)
{
    alpha -= deltaTime * 0.5f * fadeSpeed;
    gone = alpha <= 0.0f;
    return alpha;
}

float SavedNoticeStep(float alpha, float deltaTime, bool fadingIn, bool& done)
{
    alpha += (fadingIn ? 2.0f : -2.0f) * deltaTime;
    done = fadingIn ? alpha >= 1.0f : alpha <= 0.0f;
    return alpha;
}

float DimButton(float alpha, float deltaTime, float minimum)
{
    // An alpha already below the minimum is returned unchanged, not raised to it.
    if (alpha <= minimum)
        return alpha;
    return std::max(alpha - deltaTime, minimum);
}

float RescaledTextY(float scaleX, float width, float height)
{
    return height > 0.0f ? scaleX * width / height : scaleX;
}

float RescaledTextureY(float scaleX, float width, float height, float textureWidth, float textureHeight)
{
    if (height <= 0.0f || textureWidth <= 0.0f || textureHeight <= 0.0f)
        return scaleX;
    // Scale 0.2 on 1600 x 900 with a 256 x 128 picture gives about 0.178: 320 x 160 pixels, again
    // 2 to 1.
    return scaleX * (width / height) / (textureWidth / textureHeight);
}

void PointerIdle::Step(float deltaTime, bool moved, bool& hide, bool& show)
{
    hide = false;
    show = false;
    if (mouseOn)
    {
        mouseCounter += deltaTime;
        if (mouseCounter > 3.0f)
        {
            hide = true;
            mouseOn = false;
        }
    }
    // Handled after the timeout, so motion on the same frame cancels the hiding.
    if (moved)
    {
        show = !mouseOn;
        hide = false;
        mouseOn = true;
        mouseCounter = 0.0f;
    }
}

float SplashFadeStep(float alpha, float deltaTime, bool clearing, bool& done)
{
    alpha += (clearing ? -deltaTime : deltaTime) / 5.0f;
    done = clearing ? alpha <= 0.0f : alpha >= 0.5f;
    return alpha;
}
