#pragma once

#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

// What the scripting backend needs from the scripting manager (global manager
// slot 5) and the object registry. Those live in other areas and start later;
// until one is installed the backend behaves as if the manager knew no classes
// or methods (classes are then found in the runtime's images directly).
enum CommonScriptingMethod
{
    // StackTraceUtility methods the manager looks up at start.
    kCommonMethodExtractStringFromExceptionInternal,
    kCommonMethodPostprocessStacktrace,
    kCommonMethodSetProjectFolder,
    // Application.CallLogCallback, which hands each report to the scripts'
    // log handlers.
    kCommonMethodApplicationCallLogCallback,
    kCommonScriptingMethodCount
};

class ScriptingEngineServices
{
public:
    virtual ~ScriptingEngineServices() = default;
    // The managed class bound to a native class ID, or null.
    virtual ScriptingClassPtr GetScriptingClassForClassID(int classID) = 0;
    // The base class ID of a native class, 0 at the root.
    virtual int GetBaseClassID(int classID) = 0;
    // The first assembly image the manager knows, or null.
    virtual ScriptingImagePtr GetFirstAssemblyImage() = 0;
    virtual ScriptingClassPtr FindScriptingClass(const char* assemblyName, const char* nameSpace, const char* className) = 0;
    virtual ScriptingMethodPtr GetCommonMethod(CommonScriptingMethod which) = 0;
};

// Not owned; null removes it.
void SetScriptingEngineServices(ScriptingEngineServices* services);
ScriptingEngineServices* GetScriptingEngineServices();
