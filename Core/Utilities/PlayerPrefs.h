#pragma once

#include <string>

// The preference store: typed values under text keys. Every operation first
// replaces each "@" in the key by "_". A value is read back only through the
// getter of its own kind: an integer key gives the default to
// PlayerPrefsGetFloat, a float key to PlayerPrefsGetInt, and a number to
// PlayerPrefsGetString.
// Values live in the store installed with SetPlayerPrefsBackend
// (PlayerPrefsBackend.h), the platform's user defaults in the player, else in
// memory. The store lives from runtime initialisation to runtime clean-up;
// outside that span the setters answer false and the getters the default.
bool PlayerPrefsSetInt(const std::string& key, int value);
bool PlayerPrefsSetFloat(const std::string& key, float value);
bool PlayerPrefsSetString(const std::string& key, const std::string& value);

int PlayerPrefsGetInt(const std::string& key, int defaultValue = 0);
float PlayerPrefsGetFloat(const std::string& key, float defaultValue = 0.0f);
std::string PlayerPrefsGetString(const std::string& key, const std::string& defaultValue = std::string());

bool PlayerPrefsHasKey(const std::string& key);
void PlayerPrefsDeleteKey(const std::string& key);

// Writes the values to storage now. The setters never write by themselves:
// the player calls this whenever it pauses or resumes and at clean-up.
void PlayerPrefsSync();

// The key as the store sees it: every "@" replaced by "_".
std::string PlayerPrefsMakeKey(const std::string& key);
