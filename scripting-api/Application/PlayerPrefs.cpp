#include "scripting-api/Application/PlayerPrefs.h"

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "scripting-api/Math/MathCallSlot.h"

namespace VelkoEngine
{
namespace
{
using Detail::MathCallSlot;
using Trellis::ScriptString;

typedef bool (*SetIntCall)(ICallString, int32_t);
typedef bool (*SetFloatCall)(ICallString, float);
typedef bool (*SetStringCall)(ICallString, ICallString);
typedef int32_t (*GetIntCall)(ICallString, int32_t);
typedef float (*GetFloatCall)(ICallString, float);
typedef ScriptString* (*GetStringCall)(ICallString, ICallString);
typedef bool (*HasKeyCall)(ICallString);
typedef void (*DeleteKeyCall)(ICallString);

MathCallSlot<SetIntCall> s_TrySetInt("VelkoEngine.PlayerPrefs::TrySetInt(System.String,System.Int32)");
MathCallSlot<SetFloatCall> s_TrySetFloat("VelkoEngine.PlayerPrefs::TrySetFloat(System.String,System.Single)");
MathCallSlot<SetStringCall> s_TrySetSetString("VelkoEngine.PlayerPrefs::TrySetSetString(System.String,System.String)");
MathCallSlot<GetIntCall> s_GetInt("VelkoEngine.PlayerPrefs::GetInt(System.String,System.Int32)");
MathCallSlot<GetFloatCall> s_GetFloat("VelkoEngine.PlayerPrefs::GetFloat(System.String,System.Single)");
MathCallSlot<GetStringCall> s_GetString("VelkoEngine.PlayerPrefs::GetString(System.String,System.String)");
MathCallSlot<HasKeyCall> s_HasKey("VelkoEngine.PlayerPrefs::HasKey(System.String)");
MathCallSlot<DeleteKeyCall> s_DeleteKey("VelkoEngine.PlayerPrefs::DeleteKey(System.String)");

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
    return s_TrySetInt.Get()(ICallString{key}, value);
}

bool PlayerPrefs::TrySetFloat(ScriptString* key, float value)
{
    return s_TrySetFloat.Get()(ICallString{key}, value);
}

bool PlayerPrefs::TrySetSetString(ScriptString* key, ScriptString* value)
{
    return s_TrySetSetString.Get()(ICallString{key}, ICallString{value});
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
    return s_GetInt.Get()(ICallString{key}, defaultValue);
}

float PlayerPrefs::GetFloat(ScriptString* key, float defaultValue)
{
    return s_GetFloat.Get()(ICallString{key}, defaultValue);
}

ScriptString* PlayerPrefs::GetString(ScriptString* key, ScriptString* defaultValue)
{
    return s_GetString.Get()(ICallString{key}, ICallString{defaultValue});
}

ScriptString* PlayerPrefs::GetString(ScriptString* key)
{
    return GetString(key, Trellis::NewString(""));
}

bool PlayerPrefs::HasKey(ScriptString* key)
{
    return s_HasKey.Get()(ICallString{key});
}

void PlayerPrefs::DeleteKey(ScriptString* key)
{
    s_DeleteKey.Get()(ICallString{key});
}
} // namespace VelkoEngine
