#pragma once

#include <cstdint>

#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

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
    // The asynchronous operation this one waits for; holds a reference on it.
    void* m_Operation = nullptr;

    void LinkInto(CoroutineRecord** list);
    void Unlink();

private:
    void HandleYield(ScriptingObjectPtr value);
    void ScheduleContinue(int mode, float delay);
    void WaitForOperation(void* operation);
    // Lets go of the remembered operation: detaches from it when asked, then
    // drops the reference on it.
    void ForgetOperation(bool detach);

    friend void ContinueCoroutineAfterOperation(Object* target, void* record);
};

// The delayed-call function of every coroutine continuation.
void ContinueCoroutine(Object* target, void* record);
// The cleanup of every continuation: drops its reference.
void CoroutineCleanup(void* record);
// A new script Coroutine object for the record (null for null).
ScriptingObjectPtr CreateScriptCoroutineObject(CoroutineRecord* record);
// The script Coroutine object lets go of its record.
void CoroutineReleaseFromScript(CoroutineRecord* record);

// The loading area's asynchronous operations as a coroutine waits on them
// (done query, the one coroutine callback, the counted reference). The
// scripting API installs them; this library does not link the loader, and
// without them a yielded operation resumes the next frame like any object.
struct CoroutineOperationCalls
{
    bool (*isDone)(void* operation);
    bool (*hasCoroutineCallback)(void* operation);
    // Null callback and cleanup detach the waiter.
    void (*setCoroutineCallback)(void* operation, void (*callback)(Object* behaviour, void* userData), Object* behaviour, void* userData,
                                 void (*cleanup)(void* userData));
    void (*retain)(void* operation);
    void (*release)(void* operation);
};
// Fills the hook "CoroutineOperationCalls"; not owned, null empties it.
void SetCoroutineOperationCalls(const CoroutineOperationCalls* calls);
// The callback a waiting coroutine sets on its operation: forgets the
// operation, then continues as ContinueCoroutine.
void ContinueCoroutineAfterOperation(Object* target, void* record);
// The callback of a coroutine's wait on a download: continues it unless it was stopped.
void ContinueCoroutineAfterDownload(Object* target, void* record);

// Downloads as a coroutine waits on them: the script request's native
// request (null once disposed), whether it is done, and a wait that runs the
// callback for the behaviour once it is. The scripting API installs them;
// without them a yielded download resumes the next frame like any object.
struct CoroutineDownloadCalls
{
    void* (*request)(ScriptingObjectPtr download);
    bool (*isDone)(void* request);
    void (*callWhenDone)(void* request, void (*callback)(Object* behaviour, void* userData), Object* behaviour, void* userData,
                         void (*cleanup)(void* userData));
};
// Fills the hook "CoroutineDownloadCalls"; not owned, null empties it.
void SetCoroutineDownloadCalls(const CoroutineDownloadCalls* calls);
