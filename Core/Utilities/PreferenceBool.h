#pragma once

// Yes/no preferences kept as the strings "yes" and "no" in the preference
// store. Any other stored text (also "YES") reads as the default.
bool GetPreferenceBool(const char* key, bool defaultValue);
void SetPreferenceBool(const char* key, bool value);
