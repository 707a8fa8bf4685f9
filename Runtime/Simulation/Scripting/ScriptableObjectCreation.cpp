/*
 * Creates scriptable objects in three ways: from a script type, from a class name, and around an
 * instance that script code made with new. Each path makes a native TrellisBehaviour first, ties
 * it to a class or script, and then passes it to ResetAndAwake. The first two return the script
 * instance, or null when the class or script cannot be used or the object did not survive its own
 * callbacks.
 */
#include <string>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Simulation/Scripting/ScriptApi.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/ScriptingRuntime.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "Runtime/Simulation/Scripting/TrellisScriptCache.h"

namespace
{
TrellisBehaviour* NewNativePart()
{
    return static_cast<TrellisBehaviour*>(Object::Produce(ClassID::TrellisBehaviour));
}

// Awake and OnEnable may destroy the object: its instance is read again
// through its instance ID.
ScriptingObjectPtr ResetAndAwake(TrellisBehaviour& behaviour)
{
    // Taken before the callbacks run, because behaviour may refer to a destroyed object
    // afterwards.
    const int32_t instanceID = behaviour.GetInstanceID();
    ResetAndAwakeNewObject(behaviour);
    // dynamic_cast keeps a null pointer null, so an ID that no longer leads to a TrellisBehaviour
    // gives a null instance.
    TrellisBehaviour* alive = dynamic_cast<TrellisBehaviour*>(Object::IDToPointer(instanceID));
    return alive != nullptr ? alive->GetInstance() : nullptr;
}
} // namespace

ScriptingObjectPtr CreateScriptableObjectFromType(ScriptingSystemTypeObjectPtr type)
{
    ScriptingClassPtr klass = ScriptingClassFromSystemType(type);
    if (klass == nullptr)
        return nullptr;
    TrellisBehaviour* behaviour = NewNativePart();
    behaviour->RebuildScriptInstance(klass);
    return ResetAndAwake(*behaviour);
}

ScriptingObjectPtr CreateScriptableObjectByName(const char* className)
{
    TrellisScript* script = TrellisScriptManager::FindRuntimeScriptByName(className);
    if (script == nullptr)
    {
        ErrorString(FormatString("Instance of %s couldn't be created because there is no script with that name.", className).c_str());
        return nullptr;
    }
    // The kind first: a script whose class is not loaded has none of its own.
    if (script->GetScriptTypeCode() != kScriptKindScriptableObject)
    {
        ErrorString(
            FormatString("Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.", className)
                .c_str());
        return nullptr;
    }
    // Reached only for a scriptable object script, so a null class here means that the class is
    // not loaded, and the message can speak of compiling.
    if (script->GetClass() == nullptr)
    {
        ErrorString(FormatString("Instance of %s couldn't be created. All script needs to successfully compile first!", className).c_str());
        return nullptr;
    }
    TrellisBehaviour* behaviour = NewNativePart();
    behaviour->SetScript(PPtr<TrellisScript>(script));
    return ResetAndAwake(*behaviour);
}

void CreateScriptableObjectForInstance(ScriptingObjectPtr instance)
{
    // A nonzero ID marks an instance already tied to an engine object, so it gets neither a
    // warning nor a second native part.
    if (instance == nullptr || ScriptingObjectGetInstanceID(instance) != 0)
        return;
    ScriptingClassPtr klass = ScriptingObjectGetClass(instance);
    const char* nameSpace = ScriptingClassGetNamespace(klass);
    const char* name = ScriptingClassGetName(klass);
    const bool hasNamespace = nameSpace != nullptr && nameSpace[0] != '\0';
    // With namespace Game and class Settings the text starts with Game.Settings; without a
    // namespace the prefix and the dot are both left out.
    WarningString(FormatString("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead of new %s.",
                               hasNamespace ? nameSpace : "", hasNamespace ? "." : "", name, name)
                      .c_str());
    TrellisBehaviour* behaviour = NewNativePart();
    behaviour->RebuildScriptInstance(klass, instance);
    ResetAndAwake(*behaviour);
}

// ---- Internal calls ------------------------------------------------------------

// Generated from the script class's members (ScriptBehaviourClasses.cpp).
InternalCallTable GetScriptableObjectInternalCalls()
{
    return ScriptApiInternalCalls<VelkoEngine::ScriptableObject>("VelkoEngine.ScriptableObject");
}
