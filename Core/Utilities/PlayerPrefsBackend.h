#pragma once

#include <cstdint>
#include <string>

// The store under the preference functions of PlayerPrefs.h. The runtime
// starts with a store in memory; the platform layer installs its user-defaults
// store at start-up and removes it again before the runtime cleans up.

// One stored value together with the type code the store reports for it.
struct PlayerPrefsValue
{
    enum Kind
    {
        kNumber,
        kText,
    };

    Kind kind = kNumber;
    // Numbers only: "q" for an integer, "f" for a float set in this run, "d"
    // for a float read back from storage. Empty for text.
    std::string typeCode;
    int64_t integer = 0;
    double real = 0.0;
    std::string text;

    static PlayerPrefsValue Integer(int64_t value);
    static PlayerPrefsValue Float(float value);
    static PlayerPrefsValue Double(double value);
    static PlayerPrefsValue Text(std::string value);
};

bool operator==(const PlayerPrefsValue& a, const PlayerPrefsValue& b);

// Keys reach a store already mapped ("@" replaced by "_").
class PlayerPrefsBackend
{
public:
    virtual ~PlayerPrefsBackend() = default;

    // Copies the value under the key into `value`; false when there is none.
    virtual bool GetValue(const std::string& key, PlayerPrefsValue& value) = 0;
    virtual bool SetValue(const std::string& key, const PlayerPrefsValue& value) = 0;
    // Removing a missing key does nothing.
    virtual void RemoveValue(const std::string& key) = 0;
    // Writes the values to storage now; false when that failed.
    virtual bool Synchronize() = 0;
};

// Makes `backend` the store of the preferences; null goes back to the store in
// memory. The caller keeps ownership and must remove its store before
// destroying it. False (and nothing changed) outside the runtime's lifetime.
bool SetPlayerPrefsBackend(PlayerPrefsBackend* backend);
// The installed store; null while the store in memory is used.
PlayerPrefsBackend* GetPlayerPrefsBackend();
