#pragma once

#include <string>

#include "Runtime/Simulation/Scripting/ScriptingBackend.h"

// A new script string of the engine text, by length: engine texts may hold
// NUL characters.
inline ScriptingStringPtr NewScriptText(const std::string& text)
{
    return ScriptingStringNewLen(text.data(), text.size());
}
