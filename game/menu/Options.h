#pragma once

#include <cstdint>

class SlotPreferences;

// The options of the title's panel: global keys, written at once. Three
// image effects, the control scheme (swipe or on-screen buttons, always
// written together), the tutorials and the volume slider.
inline constexpr int32_t kOptionRows = 8;
inline constexpr int32_t kVolumeRow = 7;
inline constexpr int32_t kBackRow = 8;
inline constexpr float kVolumeEnd = 0.225f;
inline constexpr float kVolumeStep = 0.045f;

struct OptionValues
{
    int32_t sunshaftSet = 0;
    int32_t bloomSet = 0;
    int32_t vignetteSet = 0;
    int32_t swipeSet = 0;
    int32_t buttonSet = 0;
    int32_t tutorialSet = 0;
    float volumeSet = 0.0f;
};

// The title's start: before any game the six effects are off and the volume
// full; after one, only the three effects without a row are switched off.
// Returns the values the panel then reads.
OptionValues StartOptions(SlotPreferences& preferences);

// The row's check box is ticked: rows 1, 2, 3, 4 and 6 at value 0, row 5
// at value 1.
bool CheckboxTicked(int32_t row, const OptionValues& values);

// Confirms `row` (1 to 8): toggles or chooses and writes its keys; rows 7
// and 8 change nothing.
void ConfirmOptionRow(int32_t row, OptionValues& values, SlotPreferences& preferences);

// The knob's place kept on the track.
float ClampVolume(float knobX);

// The master volume of a slider place: the track maps to 0..1, an absent
// key to 0.5.
float MasterVolume(float volumeSet);

// The shadow distance by quality level while shadows are on.
float ShadowDistance(int32_t shadowSet, int32_t qualityLevel);

// An analog axis acts once per push: it re-arms at rest.
struct AxisLatches
{
    bool canMoveDown = true, canMoveUp = true, canMoveLeft = true, canMoveRight = true;

    // -1, 0 or +1 on the vertical axis (down is +1, the axis' negative).
    int32_t Vertical(float axis);
    int32_t Horizontal(float axis);
};
