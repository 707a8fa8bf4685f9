/*
 * Gives scripts typed preference values by turning script strings into UTF-8 and calling the
 * engine's PlayerPrefs functions, which do the storing. The TrySet members report a refusal as
 * false; the plain setters call them and turn that false into a script exception. The one-argument
 * string getter works through the two-argument one. Row tables at the end bind the C++ members to
 * their script names, and GetPlayerPrefsInternalCalls builds the call table for the PlayerPrefs
 * class.
 */
#include "scripting-api/Application/PlayerPrefs.h"

#include <string>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Core/Utilities/PlayerPrefs.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"
#include "scripting-api/Application/BindingText.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
namespace
{
using Trellis::ScriptString;

// Shared end of the raising setters: true passes without effect, and false builds the exception
// object and raises it, so the exception class is looked up only on a refusal.
void StoredOrRaise(bool stored)
{
    if (!stored)
        Trellis::Raise(Trellis::MakeException(Trellis::ClassOf<PlayerPrefsExceptionObject>(), "Could not store preference value"));
}

} // namespace

// The text becomes the message as it is given; a null error leaves a null message.
void PlayerPrefsExceptionObject::Construct(ScriptString* error)
{
    _message = error;
}

bool PlayerPrefs::TrySetInt(ScriptString* key, int32_t value)
{
    return PlayerPrefsSetInt(ScriptingStringToUTF8(key), value);
}

bool PlayerPrefs::TrySetFloat(ScriptString* key, float value)
{
    return PlayerPrefsSetFloat(ScriptingStringToUTF8(key), value);
}

// Rows below register this spelling, so a rename here has to keep the script-side name.
bool PlayerPrefs::TrySetSetString(ScriptString* key, ScriptString* value)
{
    return PlayerPrefsSetString(ScriptingStringToUTF8(key), ScriptingStringToUTF8(value));
}

void PlayerPrefs::SetInt(ScriptString* key, int32_t value)
{
    StoredOrRaise(TrySetInt(key, value));
}

void PlayerPrefs::SetFloat(ScriptString* key, float value)
{
    StoredOrRaise(TrySetFloat(key, value));
}

void PlayerPrefs::SetString(ScriptString* key, ScriptString* value)
{
    StoredOrRaise(TrySetSetString(key, value));
}

int32_t PlayerPrefs::GetInt(ScriptString* key, int32_t defaultValue)
{
    return PlayerPrefsGetInt(ScriptingStringToUTF8(key), defaultValue);
}

float PlayerPrefs::GetFloat(ScriptString* key, float defaultValue)
{
    return PlayerPrefsGetFloat(ScriptingStringToUTF8(key), defaultValue);
}

// The default also makes the trip through UTF-8, so on a missing key the caller gets text built by
// NewScriptText and not the defaultValue object itself.
ScriptString* PlayerPrefs::GetString(ScriptString* key, ScriptString* defaultValue)
{
    return NewScriptText(PlayerPrefsGetString(ScriptingStringToUTF8(key), ScriptingStringToUTF8(defaultValue)));
}

ScriptString* PlayerPrefs::GetString(ScriptString* key)
{
    return GetString(key, Trellis::NewString(""));
}

bool PlayerPrefs::HasKey(ScriptString* key)
{
    return PlayerPrefsHasKey(ScriptingStringToUTF8(key));
}

void PlayerPrefs::DeleteKey(ScriptString* key)
{
    PlayerPrefsDeleteKey(ScriptingStringToUTF8(key));
}

InternalCallTable GetPlayerPrefsInternalCalls()
{
    return ScriptApiInternalCalls<PlayerPrefs>("VelkoEngine.PlayerPrefs");
}

static const ScriptApiRows<PlayerPrefsExceptionObject> s_PlayerPrefsExceptionObjectRows{
    ScriptApiRow::Method<&PlayerPrefsExceptionObject::Construct>(".ctor"),
};

// Eight members appear twice under one name, once with an ICallString signature for the internal
// call and once as a method on ScriptString. The raising setters and the getters without a default
// have a method row only, as they work through members that have both. The casts pick one
// overload, since the bare address of GetInt, GetFloat or GetString is ambiguous.
static const ScriptApiRows<PlayerPrefs> s_PlayerPrefsRows{
    ScriptApiRow::StaticCallAs<&PlayerPrefs::TrySetInt, bool (*)(ICallString, int32_t)>("TrySetInt"),
    ScriptApiRow::MethodOnly<&PlayerPrefs::TrySetInt>("TrySetInt"),
    ScriptApiRow::StaticCallAs<&PlayerPrefs::TrySetFloat, bool (*)(ICallString, float)>("TrySetFloat"),
    ScriptApiRow::MethodOnly<&PlayerPrefs::TrySetFloat>("TrySetFloat"),
    ScriptApiRow::StaticCallAs<&PlayerPrefs::TrySetSetString, bool (*)(ICallString, ICallString)>("TrySetSetString"),
    ScriptApiRow::MethodOnly<&PlayerPrefs::TrySetSetString>("TrySetSetString"),
    ScriptApiRow::MethodOnly<&PlayerPrefs::SetInt>("SetInt"),
    ScriptApiRow::MethodOnly<&PlayerPrefs::SetFloat>("SetFloat"),
    ScriptApiRow::MethodOnly<&PlayerPrefs::SetString>("SetString"),
    ScriptApiRow::StaticCallAs<static_cast<int32_t (*)(ScriptString*, int32_t)>(&PlayerPrefs::GetInt), int32_t (*)(ICallString, int32_t)>(
        "GetInt"),
    ScriptApiRow::MethodOnly<static_cast<int32_t (*)(ScriptString*, int32_t)>(&PlayerPrefs::GetInt)>("GetInt"),
    ScriptApiRow::MethodOnly<static_cast<int32_t (*)(ScriptString*)>(&PlayerPrefs::GetInt)>("GetInt"),
    ScriptApiRow::StaticCallAs<static_cast<float (*)(ScriptString*, float)>(&PlayerPrefs::GetFloat), float (*)(ICallString, float)>(
        "GetFloat"),
    ScriptApiRow::MethodOnly<static_cast<float (*)(ScriptString*, float)>(&PlayerPrefs::GetFloat)>("GetFloat"),
    ScriptApiRow::MethodOnly<static_cast<float (*)(ScriptString*)>(&PlayerPrefs::GetFloat)>("GetFloat"),
    ScriptApiRow::StaticCallAs<static_cast<ScriptString* (*)(ScriptString*, ScriptString*)>(&PlayerPrefs::GetString),
                               ScriptingStringPtr (*)(ICallString, ICallString)>("GetString"),
    ScriptApiRow::MethodOnly<static_cast<ScriptString* (*)(ScriptString*, ScriptString*)>(&PlayerPrefs::GetString)>("GetString"),
    ScriptApiRow::MethodOnly<static_cast<ScriptString* (*)(ScriptString*)>(&PlayerPrefs::GetString)>("GetString"),
    ScriptApiRow::StaticCallAs<&PlayerPrefs::HasKey, bool (*)(ICallString)>("HasKey"),
    ScriptApiRow::MethodOnly<&PlayerPrefs::HasKey>("HasKey"),
    ScriptApiRow::StaticCallAs<&PlayerPrefs::DeleteKey, void (*)(ICallString)>("DeleteKey"),
    ScriptApiRow::MethodOnly<&PlayerPrefs::DeleteKey>("DeleteKey"),
};

} // namespace VelkoEngine
