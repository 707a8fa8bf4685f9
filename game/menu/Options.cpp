/*
 * Turns stored preference keys into the values the options panel works from and writes each
 * confirmed change straight back. StartOptions fills an OptionValues, which CheckboxTicked then
 * reads and ConfirmOptionRow changes together with its keys, so memory and preferences stay in
 * step. The remaining functions use no preferences: they convert a volume or a quality level, or
 * turn an analog axis into single steps.
 */
#include "game/menu/Options.h"

#include <algorithm>

#include "game/world/SlotKeys.h"

OptionValues StartOptions(SlotPreferences& preferences)
{
    const int32_t firstTime = preferences.GetInt("firstTimeLoaded");
    const char* const off[] = {"grainSet", "dofSet", "contrastSet", "bloomSet", "sunshaftSet", "vignetteSet"};
    // The loop takes a prefix of the list, so the three effects without a row must stay first. A
    // stored 1 means off.
    for (int32_t i = 0; i < (firstTime != 0 ? 3 : 6); ++i)
        preferences.SetInt(off[i], 1);
    // Read only after the writes above, so a first start already returns the effects as off.
    OptionValues values;
    values.bloomSet = preferences.GetInt("bloomSet");
    values.sunshaftSet = preferences.GetInt("sunshaftSet");
    values.vignetteSet = preferences.GetInt("vignetteSet");
    values.tutorialSet = preferences.GetInt("tutorialSet");
    values.swipeSet = preferences.GetInt("swipeSet");
    values.buttonSet = preferences.GetInt("buttonSet");
    if (firstTime != 1)
        preferences.SetFloat("volumeSet", kVolumeEnd);
    values.volumeSet = preferences.GetFloat("volumeSet");
    return values;
}

bool CheckboxTicked(int32_t row, const OptionValues& values)
{
    switch (row)
    {
    case 1:
        return values.sunshaftSet == 0;
    case 2:
        return values.bloomSet == 0;
    case 3:
        return values.vignetteSet == 0;
    case 4:
        return values.swipeSet == 0;
    case 5:
        return values.buttonSet == 1;
    case 6:
        return values.tutorialSet == 0;
    default:
        return false;
    }
}

namespace
{
// Any nonzero value counts as set and goes to 0, so a stored 2 becomes 0, not 1.
void Toggle(int32_t& value, const char* key, SlotPreferences& preferences)
{
    value = value == 0 ? 1 : 0;
    preferences.SetInt(key, value);
}

// Chooses rather than toggles: confirming the same row twice changes nothing. Since both values
// are equal afterwards, exactly one of rows 4 and 5 is ticked.
void Scheme(int32_t chosen, OptionValues& values, SlotPreferences& preferences)
{
    values.swipeSet = values.buttonSet = chosen;
    preferences.SetInt("swipeSet", chosen);
    preferences.SetInt("buttonSet", chosen);
}
} // namespace

void ConfirmOptionRow(int32_t row, OptionValues& values, SlotPreferences& preferences)
{
    switch (row)
    {
    case 1:
        Toggle(values.sunshaftSet, "sunshaftSet", preferences);
        break;
    case 2:
        Toggle(values.bloomSet, "bloomSet", preferences);
        break;
    case 3:
        Toggle(values.vignetteSet, "vignetteSet", preferences);
        break;
    case 4:
        Scheme(0, values, preferences);
        break;
    case 5:
        Scheme(1, values, preferences);
        break;
    case 6:
        Toggle(values.tutorialSet, "tutorialSet", preferences);
        break;
    default:
        break;
    }
}

float ClampVolume(float knobX)
{
    return std::clamp(knobX, -kVolumeEnd, kVolumeEnd);
}

float MasterVolume(float volumeSet)
{
    return (volumeSet + kVolumeEnd) * 2.2222223f;
}

// A nonzero shadowSet means shadows are off, whatever the level. Levels above 5 get 120, less than
// level 5.
float ShadowDistance(int32_t shadowSet, int32_t qualityLevel)
{
    if (shadowSet != 0)
        return 0.0f;
    switch (qualityLevel)
    {
    case 0:
    case 1:
        return 0.0f;
    case 2:
        return 30.0f;
    case 3:
        return 40.0f;
    case 4:
        return 70.0f;
    case 5:
        return 200.0f;
    default:
        return qualityLevel < 0 ? 0.0f : 120.0f;
    }
}

// A held push counts once: axis values 0.4, 0.6, 0, 0.2 return 1, 0, 0, 1. Swinging straight from
// positive to negative needs no stop at 0, because each side re-arms on the other's sign.
int32_t AxisLatches::Vertical(float axis)
{
    int32_t move = 0;
    if (axis > 0.0f && canMoveDown)
    {
        canMoveDown = false;
        move = 1;
    }
    else if (axis <= 0.0f)
        canMoveDown = true;
    if (axis < 0.0f && canMoveUp)
    {
        canMoveUp = false;
        move = -1;
    }
    else if (axis >= 0.0f)
        canMoveUp = true;
    return move;
}

int32_t AxisLatches::Horizontal(float axis)
{
    int32_t move = 0;
    if (axis < 0.0f && canMoveLeft)
    {
        canMoveLeft = false;
        move = -1;
    }
    else if (axis >= 0.0f)
        canMoveLeft = true;
    if (axis > 0.0f && canMoveRight)
    {
        canMoveRight = false;
        move = 1;
    }
    else if (axis <= 0.0f)
        canMoveRight = true;
    return move;
}
