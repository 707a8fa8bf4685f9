#pragma once

#include "Platform/Trellis/TrellisException.h"
#include "Runtime/Scripting/ScriptingTypes.h"

// Script classes the bridge itself relies on, in the engine image
// "VelkoEngine": the wrapper base "VelkoEngine.Object" (ScriptingObjectWrapper)
// and the engine's exception "VelkoEngine.VelkoException".

// What raising a VelkoEngine.VelkoException throws in C++.
class VelkoException : public Trellis::ScriptException
{
public:
    explicit VelkoException(ScriptingObjectPtr exceptionObject) : Trellis::ScriptException(exceptionObject) {}
};

extern const char* const kEngineImageName;

// Links the registrations of these classes into the program; called before
// the runtime starts.
void LinkScriptingEngineClasses();
ScriptingClassPtr GetScriptingObjectWrapperClass();
