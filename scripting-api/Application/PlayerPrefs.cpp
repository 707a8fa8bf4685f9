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

void StoredOrRaise(bool stored)
{
    if (!stored)
        Trellis::Raise(Trellis::MakeException(Trellis::ClassOf<PlayerPrefsExceptionObject>(), "Could not store preference value"));
}

} // namespace

VELKO_API(PlayerPrefsExceptionObject, void, Construct, (ScriptString * error), ".ctor")
{
    _message = error;
}

VELKO_API_STATIC_AS(PlayerPrefs, bool, TrySetInt, (ScriptString * key, int32_t value), "TrySetInt", "TrySetInt",
                    bool (*)(ICallString, int32_t))
{
    return PlayerPrefsSetInt(ScriptingStringToUTF8(key), value);
}

VELKO_API_STATIC_AS(PlayerPrefs, bool, TrySetFloat, (ScriptString * key, float value), "TrySetFloat", "TrySetFloat",
                    bool (*)(ICallString, float))
{
    return PlayerPrefsSetFloat(ScriptingStringToUTF8(key), value);
}

VELKO_API_STATIC_AS(PlayerPrefs, bool, TrySetSetString, (ScriptString * key, ScriptString* value), "TrySetSetString", "TrySetSetString",
                    bool (*)(ICallString, ICallString))
{
    return PlayerPrefsSetString(ScriptingStringToUTF8(key), ScriptingStringToUTF8(value));
}

VELKO_API_METHOD_ROW(PlayerPrefs, "SetInt", &PlayerPrefs::SetInt)
void PlayerPrefs::SetInt(ScriptString* key, int32_t value)
{
    StoredOrRaise(TrySetInt(key, value));
}

VELKO_API_METHOD_ROW(PlayerPrefs, "SetFloat", &PlayerPrefs::SetFloat)
void PlayerPrefs::SetFloat(ScriptString* key, float value)
{
    StoredOrRaise(TrySetFloat(key, value));
}

VELKO_API_METHOD_ROW(PlayerPrefs, "SetString", &PlayerPrefs::SetString)
void PlayerPrefs::SetString(ScriptString* key, ScriptString* value)
{
    StoredOrRaise(TrySetSetString(key, value));
}

VELKO_API_STATIC_OVERLOAD_AS(PlayerPrefs, int32_t, GetInt, (ScriptString*, int32_t), (ScriptString * key, int32_t defaultValue), "GetInt",
                             "GetInt", int32_t (*)(ICallString, int32_t))
{
    return PlayerPrefsGetInt(ScriptingStringToUTF8(key), defaultValue);
}
VELKO_API_METHOD_ROW(PlayerPrefs, "GetInt", (static_cast<int32_t (*)(ScriptString*)>(&PlayerPrefs::GetInt)))

VELKO_API_STATIC_OVERLOAD_AS(PlayerPrefs, float, GetFloat, (ScriptString*, float), (ScriptString * key, float defaultValue), "GetFloat",
                             "GetFloat", float (*)(ICallString, float))
{
    return PlayerPrefsGetFloat(ScriptingStringToUTF8(key), defaultValue);
}
VELKO_API_METHOD_ROW(PlayerPrefs, "GetFloat", (static_cast<float (*)(ScriptString*)>(&PlayerPrefs::GetFloat)))

VELKO_API_STATIC_OVERLOAD_AS(PlayerPrefs, ScriptString*, GetString, (ScriptString*, ScriptString*),
                             (ScriptString * key, ScriptString* defaultValue), "GetString", "GetString",
                             ScriptingStringPtr (*)(ICallString, ICallString))
{
    return NewScriptText(PlayerPrefsGetString(ScriptingStringToUTF8(key), ScriptingStringToUTF8(defaultValue)));
}

VELKO_API_METHOD_ROW(PlayerPrefs, "GetString", (static_cast<ScriptString* (*)(ScriptString*)>(&PlayerPrefs::GetString)))
ScriptString* PlayerPrefs::GetString(ScriptString* key)
{
    return GetString(key, Trellis::NewString(""));
}

VELKO_API_STATIC_AS(PlayerPrefs, bool, HasKey, (ScriptString * key), "HasKey", "HasKey", bool (*)(ICallString))
{
    return PlayerPrefsHasKey(ScriptingStringToUTF8(key));
}

VELKO_API_STATIC_AS(PlayerPrefs, void, DeleteKey, (ScriptString * key), "DeleteKey", "DeleteKey", void (*)(ICallString))
{
    PlayerPrefsDeleteKey(ScriptingStringToUTF8(key));
}

InternalCallTable GetPlayerPrefsInternalCalls()
{
    return ScriptApiInternalCalls<PlayerPrefs>("VelkoEngine.PlayerPrefs");
}
} // namespace VelkoEngine
