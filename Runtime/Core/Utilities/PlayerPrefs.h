#pragma once

#include <string>

// The preference store: typed values under text keys. Every operation first
// replaces each "@" in the key by "_". A value is read back only through the
// getter of its own kind: an integer key gives the default to
// PlayerPrefsGetFloat, a float key to PlayerPrefsGetInt, and a number to
// PlayerPrefsGetString.
// Values are kept in memory until the platform's user-defaults store exists.
// The store lives from runtime initialisation to runtime clean-up; outside
// that span the setters answer false and the getters the default.
bool PlayerPrefsSetInt(const std::string& key, int value);
bool PlayerPrefsSetFloat(const std::string& key, float value);
bool PlayerPrefsSetString(const std::string& key, const std::string& value);

int PlayerPrefsGetInt(const std::string& key, int defaultValue = 0);
float PlayerPrefsGetFloat(const std::string& key, float defaultValue = 0.0f);
std::string PlayerPrefsGetString(const std::string& key, const std::string& defaultValue = std::string());

bool PlayerPrefsHasKey(const std::string& key);
void PlayerPrefsDeleteKey(const std::string& key);
