#pragma once

#include <cstdint>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisObject.h"

struct InternalCallTable;

namespace VelkoEngine
{
// The script object of "VelkoEngine.PlayerPrefsException".
struct PlayerPrefsExceptionObject : Trellis::ScriptExceptionObject
{
    // The constructor (error): the error is the message.
    void Construct(Trellis::ScriptString* error);
};

// What raising a PlayerPrefsException throws in C++.
class PlayerPrefsException : public Trellis::ScriptException
{
public:
    explicit PlayerPrefsException(Trellis::ScriptObject* exceptionObject) : Trellis::ScriptException(exceptionObject) {}
};

// Typed values under text keys in the platform's user preferences. A value
// is read back only by the getter of its own kind; every other read gives the
// default. In keys every "@" stands for "_". A null key is the empty key.
struct PlayerPrefs
{
    // Whether the store took the value.
    static bool TrySetInt(Trellis::ScriptString* key, int32_t value);
    static bool TrySetFloat(Trellis::ScriptString* key, float value);
    static bool TrySetSetString(Trellis::ScriptString* key, Trellis::ScriptString* value);

    // Raise PlayerPrefsException "Could not store preference value" when the
    // store refuses the value.
    static void SetInt(Trellis::ScriptString* key, int32_t value);
    static void SetFloat(Trellis::ScriptString* key, float value);
    static void SetString(Trellis::ScriptString* key, Trellis::ScriptString* value);

    static int32_t GetInt(Trellis::ScriptString* key, int32_t defaultValue);
    static int32_t GetInt(Trellis::ScriptString* key) { return GetInt(key, 0); }
    static float GetFloat(Trellis::ScriptString* key, float defaultValue);
    static float GetFloat(Trellis::ScriptString* key) { return GetFloat(key, 0.0f); }
    // Never null.
    static Trellis::ScriptString* GetString(Trellis::ScriptString* key, Trellis::ScriptString* defaultValue);
    static Trellis::ScriptString* GetString(Trellis::ScriptString* key);

    static bool HasKey(Trellis::ScriptString* key);
    // Nothing happens for a missing key.
    static void DeleteKey(Trellis::ScriptString* key);
};

// The class's internal calls.
InternalCallTable GetPlayerPrefsInternalCalls();
} // namespace VelkoEngine
