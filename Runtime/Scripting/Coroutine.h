#pragma once

#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"

class Object;
class TrellisBehaviour;

// One running coroutine of a behaviour: the enumerator it steps and who
// holds it. Holders are the starter (during the start call), a step in
// progress, and each pending continuation (a delayed call or a waiting
// relation); the record ends when the last one lets go. A script Coroutine
// object is no holder: it refers to the record while the record runs, and
// its pointer is cleared when the record ends (a Coroutine object without
// record stands for a finished coroutine). Main thread only.
struct CoroutineRecord
{
    // Runs one step: MoveNext, then the yielded value decides the next one.
    void Run();
    void Release();
    // Detaches from the behaviour and drops the references of its waits.
    void Stop();
    bool IsInList() const { return m_List != nullptr; }

    // The owning behaviour's list.
    CoroutineRecord* m_Previous = nullptr;
    CoroutineRecord* m_Next = nullptr;
    CoroutineRecord** m_List = nullptr;

    ScriptingObjectPtr m_Enumerator = nullptr;
    ScriptingGCHandle m_EnumeratorHandle = 0;
    ScriptingMethodPtr m_ProducingMethod = nullptr;
    ScriptingMethodPtr m_MoveNext = nullptr;
    ScriptingMethodPtr m_Current = nullptr;
    TrellisBehaviour* m_Behaviour = nullptr;
    int32_t m_RefCount = 0;
    bool m_HeldByScript = false;
    // Keeps the script Coroutine object while the record runs.
    ScriptingGCHandle m_ScriptObjectHandle = 0;
    bool m_Finished = false;
    CoroutineRecord* m_Waiter = nullptr;
    CoroutineRecord* m_WaitingFor = nullptr;

    void LinkInto(CoroutineRecord** list);
    void Unlink();

private:
    void HandleYield(ScriptingObjectPtr value);
    void ScheduleContinue(int mode, float delay);
};

// The delayed-call function of every coroutine continuation.
void ContinueCoroutine(Object* target, void* record);
// The cleanup of every continuation: drops its reference.
void CoroutineCleanup(void* record);
// A new script Coroutine object for the record (null for null).
ScriptingObjectPtr CreateScriptCoroutineObject(CoroutineRecord* record);
// The script Coroutine object lets go of its record.
void CoroutineReleaseFromScript(CoroutineRecord* record);
