// The registration of the object classes the script API adds to the
// bridge's own (GameObject, LayerMask, TrackedReference); the bridge
// registers Object, Component, Behaviour and TrellisBehaviour itself.
#include "Runtime/Simulation/Scripting/ScriptingRuntime.h"
#include "scripting-api/Object/ObjectBindings.h"

const InternalCallTable* GetObjectInternalCallTables(int& outCount)
{
    // In order of the managed class name.
    static const InternalCallTable kTables[] = {
        GetGameObjectInternalCalls(),
        VelkoEngine::GetLayerMaskInternalCalls(),
    };
    outCount = CountOf(kTables);
    return kTables;
}

void RegisterObjectInternalCalls()
{
    VelkoEngine::LinkGameObjectScriptClass();
    VelkoEngine::LinkLayerMaskScriptClass();
    VelkoEngine::LinkTrackedReferenceScriptClass();
    int count = 0;
    const InternalCallTable* tables = GetObjectInternalCallTables(count);
    RegisterInternalCallTables(tables, count);
    VelkoEngine::InstallGenericEngineCalls();
}
