/*
 * Maps booleans onto text preferences, so a missing key or one that holds a number also reads as
 * the default.
 */
#include "Core/Utilities/PreferenceBool.h"

#include "Core/Utilities/PlayerPrefs.h"

bool GetPreferenceBool(const char* key, bool defaultValue)
{
    std::string value = PlayerPrefsGetString(key, std::string());
    if (value == "yes")
        return true;
    if (value == "no")
        return false;
    return defaultValue;
}

void SetPreferenceBool(const char* key, bool value)
{
    PlayerPrefsSetString(key, value ? "yes" : "no");
}
