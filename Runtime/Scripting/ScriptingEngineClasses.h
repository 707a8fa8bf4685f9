#pragma once

#include "Platform/Trellis/TrellisException.h"
#include "Runtime/Scripting/ScriptingTypes.h"

// Script classes the bridge itself relies on, in the engine image
// "VelkoEngine": the wrapper base "VelkoEngine.Object" (ScriptingObjectWrapper)
// and the engine's exception "VelkoEngine.VelkoException".

// The layout of VelkoEngine.VelkoException. The runtime's exception has no
// result code, so the engine's exception carries its own; the parameterless
// constructor sets the default message and that code.
struct VelkoExceptionObject : Trellis::ScriptExceptionObject
{
    VelkoExceptionObject();
    ScriptingStringPtr velkoStackTrace;
    int32_t _HResult;
};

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
