#pragma once

// The small faders of single screen elements, one frame at a time. A text
// is at full strength at alpha 1, a texture at 0.5.

// A hint's fade: in at frame time x 0.5 x speed until full, out at the same
// rate until gone.
float HintFadeIn(float alpha, float deltaTime, float fadeSpeed, bool isText, bool& full);
float HintFadeOut(float alpha, float deltaTime, float fadeSpeed, bool& gone);

// The saved-game notice: twice the frame time a frame, in until 1, out
// until 0; its dark shadow copy shows twice the notice's alpha.
float SavedNoticeStep(float alpha, float deltaTime, bool fadingIn, bool& done);

// An on-screen button dims by the frame time down to its resting alpha.
float DimButton(float alpha, float deltaTime, float minimum);

// The y scale that keeps an element's proportions in pixels on a screen
// of `width` x `height`: a text's from its x scale, a texture's also from
// its picture's size.
float RescaledTextY(float scaleX, float width, float height);
float RescaledTextureY(float scaleX, float width, float height, float textureWidth, float textureHeight);

// The pointer hides after 3 s without motion and shows again when it moves.
struct PointerIdle
{
    bool mouseOn = true;
    float mouseCounter = 0.0f;

    // One frame; `hide` or `show` is set on the frame the cursor changes.
    void Step(float deltaTime, bool moved, bool& hide, bool& show);
};

// The opening splash's cover: clearing, it loses a fifth of the frame time
// a frame down to 0; darkening, it gains as much up to full cover (0.5).
float SplashFadeStep(float alpha, float deltaTime, bool clearing, bool& done);
