#pragma once

// The HUD's notices of a new item and a new power, one frame at a time:
// both end by gliding to the top-left corner while they fade away; the
// power notice first fades in and waits.
struct NoticeFrame
{
    float x = 0.0f;
    float y = 0.0f;
    float alpha = 0.0f;
    bool destroy = false;
};

// The glide to (0.06, 0.9), ever faster, and the fade of a third of the
// time step: a notice of alpha a lives 3 a seconds.
struct NoticeGlide
{
    float goTime = 0.0f;

    NoticeFrame Step(NoticeFrame frame, float deltaTime);
};

// The new power notice: fades in until its alpha is 0.5, then (after the
// wait the script runs) glides and fades out; a paused game removes it.
struct PowerNotice
{
    bool fadingIn = true;
    bool moveFade = false;
    NoticeGlide glide;

    // One frame. `startWait` is set on the frame the fade-in ends.
    NoticeFrame Step(NoticeFrame frame, float deltaTime, float timeScale, bool& startWait);
};
