#pragma once

// The fades of the scene flow, one frame at a time: the overlay that covers
// the screen before a scene loads, and an object that fades out of sight.
// Each returns the new alpha and says whether the fade has ended.

// Towards loading after "fadeToLoad": a third of the time step a frame;
// loads once the overlay's alpha is 0.6 or more.
float FadeToLoadStep(float alpha, float deltaTime, bool& load);

// A cutscene's end: a quarter of the time step a frame; loads once the
// alpha is above 0.75.
float CutsceneFadeStep(float alpha, float deltaTime, bool& load);

// An object fading out over `fadeSpeed` seconds from alpha 1; gone at 0 or
// less. A speed of 0 or less ends the fade at once.
float ObjectFadeStep(float alpha, float deltaTime, float fadeSpeed, bool& gone);
