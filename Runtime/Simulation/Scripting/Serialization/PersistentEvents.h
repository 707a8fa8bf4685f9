#pragma once

#include <cstdint>

#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

// Persistent events: serializable script objects that an event field of a
// script holds. Here they are data only: created, serialized and kept
// consistent after loading; nothing adds listeners or invokes them.
// Namespace "VelkoEngine.Events" of the engine image.
namespace VelkoEvents
{
using Trellis::ScriptArrayOf;
using Trellis::ScriptListOf;
using Trellis::ScriptObject;
using Trellis::ScriptString;

enum class VelkoEventCallState : int32_t
{
    Off = 0,
    EditorAndRuntime = 1,
    RuntimeOnly = 2,
};

struct ArgumentCache : ScriptObject
{
    ScriptString* m_ObjectArgumentAssemblyTypeName;

    // Drops the version, culture and public-key parts of the type name.
    void TidyAssemblyTypeName();
    void OnBeforeSerialize() { TidyAssemblyTypeName(); }
    void OnAfterDeserialize() { TidyAssemblyTypeName(); }
};

struct PersistentCall : ScriptObject
{
    PersistentCall();
    ArgumentCache* m_Arguments;
    VelkoEventCallState m_CallState;
};

struct PersistentCallGroup : ScriptObject
{
    PersistentCallGroup();
    ScriptListOf<PersistentCall*>* m_Calls;
};

struct BaseInvokableCall : ScriptObject
{
};

struct InvokableCallList : ScriptObject
{
    InvokableCallList();
    ScriptListOf<BaseInvokableCall*>* m_PersistentCalls;
    ScriptListOf<BaseInvokableCall*>* m_RuntimeCalls;
    ScriptListOf<BaseInvokableCall*>* m_ExecutingCalls;

    void ClearPersistent();
};

struct VelkoEventBase : ScriptObject
{
    VelkoEventBase();
    InvokableCallList* m_Calls;
    PersistentCallGroup* m_PersistentCalls;
    ScriptString* m_TypeName;
    bool m_CallsDirty;

    void OnBeforeSerialize() {}
    void OnAfterDeserialize();
    void DirtyPersistentCalls();
    ScriptString* ToString();
};

// The event without arguments and those of one to four type arguments; the
// latter are open generic classes that an event class derives from.
template <int kArgumentCount> struct VelkoEventOf : VelkoEventBase
{
    VelkoEventOf();
    ScriptArrayOf<ScriptObject*>* m_InvokeArray;
};
typedef VelkoEventOf<0> VelkoEvent;

// Links the registrations of these classes; call before the runtime starts.
void LinkPersistentEventClasses();
} // namespace VelkoEvents
