/*
 * Plain functions through which internal calls reach the engine's preference store: each converts
 * its ICallString arguments to UTF-8, forwards them and hands back any result.
 */
#include "Runtime/Core/Utilities/PlayerPrefs.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "scripting-api/Application/ApplicationBindings.h"
#include "scripting-api/Application/BindingText.h"

// A value the store refuses comes back as false; nothing is raised at this level.
bool ScriptPlayerPrefsTrySetInt(ICallString key, int32_t value)
{
    return PlayerPrefsSetInt(ScriptingStringArgToUTF8(key), value);
}

bool ScriptPlayerPrefsTrySetFloat(ICallString key, float value)
{
    return PlayerPrefsSetFloat(ScriptingStringArgToUTF8(key), value);
}

bool ScriptPlayerPrefsTrySetSetString(ICallString key, ICallString value)
{
    return PlayerPrefsSetString(ScriptingStringArgToUTF8(key), ScriptingStringArgToUTF8(value));
}

int32_t ScriptPlayerPrefsGetInt(ICallString key, int32_t defaultValue)
{
    return PlayerPrefsGetInt(ScriptingStringArgToUTF8(key), defaultValue);
}

float ScriptPlayerPrefsGetFloat(ICallString key, float defaultValue)
{
    return PlayerPrefsGetFloat(ScriptingStringArgToUTF8(key), defaultValue);
}

// The answer is text built by NewScriptText even when it is the default, because the default was
// converted to UTF-8 on the way in.
ScriptingStringPtr ScriptPlayerPrefsGetString(ICallString key, ICallString defaultValue)
{
    return NewScriptText(PlayerPrefsGetString(ScriptingStringArgToUTF8(key), ScriptingStringArgToUTF8(defaultValue)));
}

bool ScriptPlayerPrefsHasKey(ICallString key)
{
    return PlayerPrefsHasKey(ScriptingStringArgToUTF8(key));
}

void ScriptPlayerPrefsDeleteKey(ICallString key)
{
    PlayerPrefsDeleteKey(ScriptingStringArgToUTF8(key));
}
