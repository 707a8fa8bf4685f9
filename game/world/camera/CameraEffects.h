#pragma once

#include <cstdint>

// The gameplay camera of the play scenes, which zones and followers find.
inline constexpr const char* kGameplayCamera = "001 - Camera/Gameplay Camera";

// The cutscene director's overlay: fading to half opacity over `fadeSpeed`
// seconds and back.
struct CutsceneOverlay
{
    bool fadeIn = false;
    bool fadeOut = true;
    // The overlay's alpha after a frame of `dt`.
    float Update(float alpha, float dt, float fadeSpeed);
};

// Which camera of `count` a shot's number (counted from 1) shows; -1 for a
// number outside them (every camera off).
int32_t ShotCamera(float number, int32_t count);

// A scrolled texture's offset after a frame: the step taken modulo one
// texture width.
float ScrolledOffset(float offset, float scrollSpeed, float smoothDt);
