#pragma once

// What the script GUI classes share about their engine records; included
// only by the script API's own sources.
#include <string>

#include "Runtime/Simulation/Scripting/ScriptingRuntime.h"
#include "Runtime/Interface/imgui/GUIStyle.h"
#include "scripting-api/gui/GUI.h"

namespace VelkoEngine
{
// The content as the GUI core reads it: the strings are viewed in place. A
// null content is reported and reads as empty.
::GUIContent NativeContent(GUIContent* content);
// A live style's record; a null style raises the null-reference error.
::GUIStyle* NativeStylePtr(GUIStyle* style);
// An engine object's wrapper whose object still lives.
inline bool IsAliveObject(const Trellis::ScriptObject* object)
{
    return object != nullptr && static_cast<const ScriptingObjectWrapper*>(object)->m_CachedPtr != nullptr;
}
// The internal calls of the GUI classes by their script-side names, in
// order of the class name, and their registration at start-up.
const InternalCallTable* GetGUIInternalCallTables(int& outCount);
void RegisterGUIInternalCalls();
// Hands the GUI core the script side's bracket, master event and window
// callback (false takes them back).
void InstallGUIScriptCallbacks(bool install);
// The name of an event type ("MouseDown" ... "ContextClick"), else its number.
std::string EventTypeName(int type);
// The built-in skin: the stored resource, else the one built in code.
GUISkin* DefaultGUISkin();
// The next use builds or loads the built-in skin again (its textures belong
// to the device they were made on; tests that make a device call it).
void ForgetDefaultGUISkin();
} // namespace VelkoEngine
