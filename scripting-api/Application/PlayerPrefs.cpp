#include "scripting-api/Application/PlayerPrefs.h"

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "scripting-api/Application/ApplicationBindings.h"

namespace VelkoEngine
{
namespace
{
using Trellis::ScriptString;

void StoredOrRaise(bool stored)
{
    if (!stored)
        Trellis::Raise(Trellis::MakeException(Trellis::ClassOf<PlayerPrefsExceptionObject>(), "Could not store preference value"));
}
} // namespace

void PlayerPrefsExceptionObject::Construct(ScriptString* error)
{
    _message = error;
}

bool PlayerPrefs::TrySetInt(ScriptString* key, int32_t value)
{
    return ScriptPlayerPrefsTrySetInt(ICallString{key}, value);
}

bool PlayerPrefs::TrySetFloat(ScriptString* key, float value)
{
    return ScriptPlayerPrefsTrySetFloat(ICallString{key}, value);
}

bool PlayerPrefs::TrySetSetString(ScriptString* key, ScriptString* value)
{
    return ScriptPlayerPrefsTrySetSetString(ICallString{key}, ICallString{value});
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
    return ScriptPlayerPrefsGetInt(ICallString{key}, defaultValue);
}

float PlayerPrefs::GetFloat(ScriptString* key, float defaultValue)
{
    return ScriptPlayerPrefsGetFloat(ICallString{key}, defaultValue);
}

ScriptString* PlayerPrefs::GetString(ScriptString* key, ScriptString* defaultValue)
{
    return ScriptPlayerPrefsGetString(ICallString{key}, ICallString{defaultValue});
}

ScriptString* PlayerPrefs::GetString(ScriptString* key)
{
    return GetString(key, Trellis::NewString(""));
}

bool PlayerPrefs::HasKey(ScriptString* key)
{
    return ScriptPlayerPrefsHasKey(ICallString{key});
}

void PlayerPrefs::DeleteKey(ScriptString* key)
{
    ScriptPlayerPrefsDeleteKey(ICallString{key});
}
} // namespace VelkoEngine
