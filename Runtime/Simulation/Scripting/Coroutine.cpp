/*
 * Runs script coroutines: steps an enumerator, turns the value it yields into a wait, and steps it
 * again when the wait ends. CreateCoroutine starts a record, Run performs a step, HandleYield
 * picks the wait, and a Continue function leads back to Run. Reference counts decide a record's
 * life: a pending wait holds one, which CoroutineCleanup, the awaited coroutine or Stop gives
 * back. Release frees the record with the last one, so code must not touch a record after Release
 * unless another reference is known to remain.
 */
#include "Runtime/Simulation/Scripting/Coroutine.h"

#include "Runtime/Objects/BaseClasses/DelayedCallManager.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Misc/Hook.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingInvocation.h"
#include "Runtime/Simulation/Scripting/ScriptingManager.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"

namespace
{
void LogPlain(const std::string& message, int32_t context)
{
    ReportMessage(message.c_str(), 0, __FILE__, __LINE__, kLogMode, context);
}

// A class missing from the common set is null and matches nothing, so such a yield falls through
// to the next-frame wait.
bool IsA(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return base != nullptr && ScriptingClassIsSubclassOf(klass, base);
}

// While a table is unset, HandleYield treats the matching yields like any other value and resumes
// next frame.
Hook<const CoroutineOperationCalls*> s_OperationCalls("CoroutineOperationCalls");
Hook<const CoroutineDownloadCalls*> s_DownloadCalls("CoroutineDownloadCalls");

// The script AsyncOperation's layout: the object header, then the native
// operation (null for one a script built itself).
struct ScriptAsyncOperationLayout : Trellis::ScriptObject
{
    void* m_Ptr;
};
} // namespace

void SetCoroutineOperationCalls(const CoroutineOperationCalls* calls)
{
    s_OperationCalls.Fill(calls);
}

void SetCoroutineDownloadCalls(const CoroutineDownloadCalls* calls)
{
    s_DownloadCalls.Fill(calls);
}

// ---- The record's list ---------------------------------------------------------

void CoroutineRecord::LinkInto(CoroutineRecord** list)
{
    // Leaves its present list first, so a record is in one list at most. With A and B linked, the
    // walk ends with slot at B's m_Next and previous at B.
    Unlink();
    // Appended at the end, so a walk meets records in start order.
    CoroutineRecord** slot = list;
    CoroutineRecord* previous = nullptr;
    while (*slot != nullptr)
    {
        previous = *slot;
        slot = &(*slot)->m_Next;
    }
    *slot = this;
    m_Previous = previous;
    m_Next = nullptr;
    m_List = list;
}

void CoroutineRecord::Unlink()
{
    // m_List doubles as the linked flag, so a second call does nothing; Stop and a later Release
    // both come through here.
    if (m_List == nullptr)
        return;
    if (m_Previous != nullptr)
        m_Previous->m_Next = m_Next;
    else
        *m_List = m_Next;
    if (m_Next != nullptr)
        m_Next->m_Previous = m_Previous;
    m_Previous = m_Next = nullptr;
    m_List = nullptr;
}

// ---- Steps ---------------------------------------------------------------------

void CoroutineRecord::Run()
{
    // The step holds a reference of its own, because the script may stop this coroutine and the
    // wait's reference may go while MoveNext runs.
    ++m_RefCount;
    ScriptingInvocation moveNext(m_MoveNext);
    moveNext.object = m_Enumerator;
    moveNext.logContext = m_Behaviour != nullptr ? m_Behaviour->GetInstanceID() : 0;
    const bool more = moveNext.InvokeReturnsTrue();
    const bool threw = moveNext.exception != nullptr;

    // Read before Release, which may free the record. With the caller's reference still there the
    // count is at least 2; a 1 means only the step's own was left, so the record is gone after
    // Release and no member may be read.
    const int32_t noted = m_RefCount;
    Release();
    if (noted == 1 || threw)
        return;

    if (!more)
    {
        // The links are cut before the waiter runs, so it can begin a new wait, and this record's
        // own Release cannot drop its reference again. The Release below gives back the reference
        // HandleYield took for the wait. After an exception this is not reached, and the waiter is
        // released without another step.
        if (CoroutineRecord* waiter = m_Waiter)
        {
            waiter->m_WaitingFor = nullptr;
            m_Waiter = nullptr;
            if (waiter->m_Behaviour != nullptr)
                waiter->Run();
            waiter->Release();
        }
        return;
    }
    // Stop cleared the behaviour during the step, so no new wait is set up and the record can end.
    if (m_Behaviour == nullptr)
        return;

    ScriptingInvocation current(m_Current);
    current.object = m_Enumerator;
    current.logContext = m_Behaviour->GetInstanceID();
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr value = current.Invoke(&exception);
    if (exception != nullptr)
        return;
    HandleYield(value);
}

void CoroutineRecord::ScheduleContinue(int mode, float delay)
{
    DelayedCallManager* calls = GetDelayedCallManagerPtr();
    if (calls == nullptr || m_Behaviour == nullptr)
        return;
    // Taken for the delayed call and given back by CoroutineCleanup. When the manager or the
    // behaviour is missing no reference is taken, so nothing keeps the coroutine going.
    ++m_RefCount;
    calls->CallDelayed(&ContinueCoroutine, m_Behaviour->GetInstanceID(), this, &CoroutineCleanup, mode, delay, 0.0f);
}

// Needs a behaviour, which Run checks beforehand. A branch that sets up a wait adds one reference;
// where none is added, the record ends once the caller of Run releases its own.
void CoroutineRecord::HandleYield(ScriptingObjectPtr value)
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    const int kNextFrame = DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kWaitForNextFrame;
    ScriptingClassPtr klass = ScriptingObjectGetClass(value);

    if (value != nullptr && IsA(klass, common.waitForSeconds))
    {
        ScheduleContinue(kNextFrame, static_cast<VelkoEngine::WaitForSeconds*>(value)->m_Seconds);
    }
    else if (value != nullptr && IsA(klass, common.waitForFixedUpdate))
    {
        ScheduleContinue(DelayedCallManager::kRunFixedFrameRate, 0.0f);
    }
    else if (value != nullptr && IsA(klass, common.waitForEndOfFrame))
    {
        ScheduleContinue(DelayedCallManager::kEndOfFrame, -1.0f);
    }
    else if (value != nullptr && IsA(klass, common.coroutine))
    {
        CoroutineRecord* other = static_cast<CoroutineRecord*>(static_cast<VelkoEngine::Coroutine*>(value)->m_Ptr);
        if (other == nullptr || other->m_Finished)
        {
            // The awaited coroutine is over and will wake nobody, so this one takes its next step
            // at once, within the same call and without waiting for a frame.
            ContinueCoroutine(m_Behaviour, this);
        }
        else if (other->m_Waiter != nullptr)
        {
            // No reference is taken here, so this coroutine is not resumed by the one it yielded.
            LogPlain(
                "Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can wait for another coroutine!",
                m_Behaviour->GetInstanceID());
        }
        else
        {
            ++m_RefCount;
            other->m_Waiter = this;
            m_WaitingFor = other;
        }
    }
    else if (value != nullptr && IsA(klass, common.asyncOperation) && s_OperationCalls.Get() != nullptr &&
             static_cast<ScriptAsyncOperationLayout*>(value)->m_Ptr != nullptr)
    {
        const CoroutineOperationCalls& calls = *s_OperationCalls.Get();
        void* operation = static_cast<ScriptAsyncOperationLayout*>(value)->m_Ptr;
        if (calls.isDone(operation))
        {
            ScheduleContinue(kNextFrame, 0.0f);
        }
        else if (calls.hasCoroutineCallback(operation))
        {
            // The operation's callback already belongs to another coroutine; replacing it would
            // cut that one off, so this one reports the clash and continues next frame.
            ErrorStringObject("This asynchronous operation is already being yielded from another coroutine. An asynchronous operation can "
                              "only be yielded once.",
                              m_Behaviour->GetInstanceID());
            ScheduleContinue(kNextFrame, 0.0f);
        }
        else
        {
            WaitForOperation(operation);
        }
    }
    else if (const CoroutineDownloadCalls* downloads = s_DownloadCalls.Get();
             value != nullptr && downloads != nullptr && IsA(klass, common.www) && downloads->request(value) != nullptr)
    {
        void* request = downloads->request(value);
        if (downloads->isDone(request))
        {
            ScheduleContinue(kNextFrame, 0.0f);
        }
        else
        {
            ++m_RefCount;
            downloads->callWhenDone(request, &ContinueCoroutineAfterDownload, m_Behaviour, this, &CoroutineCleanup);
        }
    }
    else
    {
        // Null, and everything without a wait of its own, resume next frame.
        ScheduleContinue(kNextFrame, 0.0f);
    }
}

void CoroutineRecord::WaitForOperation(void* operation)
{
    const CoroutineOperationCalls& calls = *s_OperationCalls.Get();
    // An earlier operation is let go before the new one is stored. The record then retains the
    // operation until ForgetOperation, and the operation's callback holds a reference to the
    // record until CoroutineCleanup or Stop gives it back.
    ForgetOperation(true);
    ++m_RefCount;
    calls.retain(operation);
    m_Operation = operation;
    calls.setCoroutineCallback(operation, &ContinueCoroutineAfterOperation, m_Behaviour, this, &CoroutineCleanup);
}

void CoroutineRecord::ForgetOperation(bool detach)
{
    void* operation = m_Operation;
    if (operation == nullptr)
        return;
    // Cleared first, so a nested or repeated call finds nothing to do and the operation is
    // released once.
    m_Operation = nullptr;
    const CoroutineOperationCalls* calls = s_OperationCalls.Get();
    if (calls == nullptr)
        return;
    if (detach)
        calls->setCoroutineCallback(operation, nullptr, nullptr, nullptr, nullptr);
    calls->release(operation);
}

void CoroutineRecord::Release()
{
    if (--m_RefCount > 0)
        return;
    m_Finished = true;
    if (CoroutineRecord* waiter = m_Waiter)
    {
        // A waiter still linked here was not woken by Run, so it loses its wait's reference
        // without being resumed.
        m_Waiter = nullptr;
        waiter->m_WaitingFor = nullptr;
        waiter->Release();
    }
    if (CoroutineRecord* waited = m_WaitingFor)
    {
        waited->m_Waiter = nullptr;
        m_WaitingFor = nullptr;
    }
    Unlink();
    // Still parked on an operation: it must not call back into a freed record.
    ForgetOperation(true);
    if (m_EnumeratorHandle != 0)
    {
        ScriptingGCHandleFree(m_EnumeratorHandle);
        m_EnumeratorHandle = 0;
    }
    m_Enumerator = nullptr;
    // The script's Coroutine object outlives the record as "finished".
    if (m_ScriptObjectHandle != 0)
    {
        if (ScriptingObjectPtr object = ScriptingGCHandleGetTarget(m_ScriptObjectHandle))
            static_cast<VelkoEngine::Coroutine*>(object)->m_Ptr = nullptr;
        ScriptingGCHandleFree(m_ScriptObjectHandle);
        m_ScriptObjectHandle = 0;
    }
    DeleteWithLabel(this, kMemScriptManager);
}

void CoroutineRecord::Stop()
{
    // Clearing the behaviour makes late callbacks skip the script. Delayed calls are not dealt
    // with here, as StopAllCoroutines cancels them beforehand. Release comes last in both branches
    // because it may free this record.
    Unlink();
    m_Behaviour = nullptr;
    if (CoroutineRecord* waited = m_WaitingFor)
    {
        waited->m_Waiter = nullptr;
        m_WaitingFor = nullptr;
        Release();
    }
    else if (m_Operation != nullptr)
    {
        // Detached before the wait's reference goes, so the operation can
        // neither resume the record nor drop that reference a second time.
        ForgetOperation(true);
        Release();
    }
}

// Stopping a coroutine leaves its download's wait in place; when the download
// is done the wait finds the coroutine let go and ends without a word.
void ContinueCoroutineAfterDownload(Object* target, void* userData)
{
    CoroutineRecord* record = static_cast<CoroutineRecord*>(userData);
    if (target != nullptr && target == record->m_Behaviour)
        record->Run();
}

void ContinueCoroutine(Object* target, void* userData)
{
    CoroutineRecord* record = static_cast<CoroutineRecord*>(userData);
    // Stop sets m_Behaviour to null, so a callback that arrives afterwards reports the failure and
    // does not step a stopped coroutine.
    if (target != nullptr && target == record->m_Behaviour)
        record->Run();
    else
        ErrorString("Coroutine continue failure");
}

void ContinueCoroutineAfterOperation(Object* target, void* userData)
{
    CoroutineRecord* record = static_cast<CoroutineRecord*>(userData);
    // The operation's own clean-up drops the wait's reference afterwards.
    record->ForgetOperation(false);
    ContinueCoroutine(target, record);
}

void CoroutineCleanup(void* userData)
{
    static_cast<CoroutineRecord*>(userData)->Release();
}

ScriptingObjectPtr CreateScriptCoroutineObject(CoroutineRecord* record)
{
    ScriptingClassPtr coroutineClass = GetCommonScriptingClasses().coroutine;
    if (record == nullptr || coroutineClass == nullptr)
        return nullptr;
    VelkoEngine::Coroutine* object = static_cast<VelkoEngine::Coroutine*>(ScriptingObjectNew(coroutineClass));
    object->m_Ptr = record;
    // No clean-up when collected: the record pins this object while it lives
    // and clears m_Ptr when it ends, so a collectable one holds no record.
    record->m_HeldByScript = true;
    if (record->m_ScriptObjectHandle == 0)
        record->m_ScriptObjectHandle = ScriptingGCHandleNewPinned(object);
    return object;
}

void CoroutineReleaseFromScript(CoroutineRecord* record)
{
    if (record == nullptr || !record->m_HeldByScript)
        return;
    record->m_HeldByScript = false;
    if (record->m_ScriptObjectHandle != 0)
    {
        ScriptingGCHandleFree(record->m_ScriptObjectHandle);
        record->m_ScriptObjectHandle = 0;
    }
}

// ---- The behaviour's side ------------------------------------------------------

CoroutineRecord* TrellisBehaviour::CreateCoroutine(ScriptingObjectPtr enumerator, ScriptingMethodPtr producingMethod)
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    ScriptingMethodPtr moveNext = nullptr;
    ScriptingMethodPtr current = nullptr;
    if (enumerator != nullptr && common.iEnumeratorMoveNext != nullptr && common.iEnumeratorGetCurrent != nullptr)
    {
        moveNext = ScriptingObjectGetVirtualMethod(enumerator, common.iEnumeratorMoveNext);
        current = ScriptingObjectGetVirtualMethod(enumerator, common.iEnumeratorGetCurrent);
    }
    if (moveNext == nullptr || current == nullptr)
    {
        if (producingMethod != nullptr)
            LogPlain(FormatString("Coroutine '%s' couldn't be started!", ScriptingMethodGetName(producingMethod)), GetInstanceID());
        else
            LogPlain("Coroutine couldn't be started!", GetInstanceID());
        return nullptr;
    }

    CoroutineRecord* record = VELKO_NEW(CoroutineRecord, kMemScriptManager)();
    record->m_RefCount = 1;
    record->m_Enumerator = enumerator;
    record->m_EnumeratorHandle = ScriptingGCHandleNewPinned(enumerator);
    record->m_ProducingMethod = producingMethod;
    record->m_MoveNext = moveNext;
    record->m_Current = current;
    record->m_Behaviour = this;
    // Linked before the first step, so a StopAllCoroutines called from within that step finds the
    // record.
    record->LinkInto(&m_Coroutines);

    record->Run();
    // Run leaves the creator's reference plus that of a pending wait. A coroutine that yields is
    // noted as 2 and lives on at 1; one that finishes at once is noted as 1, is freed by Release,
    // and the caller gets null.
    const int32_t noted = record->m_RefCount;
    record->Release();
    return noted >= 2 ? record : nullptr;
}

ScriptingObjectPtr TrellisBehaviour::StartCoroutineManaged(ScriptingObjectPtr enumerator)
{
    if (!IsActive())
    {
        ErrorStringObject(FormatString("Coroutine couldn't be started because the the game object '%s' is inactive!", GetName()).c_str(),
                          GetInstanceID());
        return nullptr;
    }
    // A coroutine that ends within its first step gives a null record and so a null object; a
    // script gets an object only for one that is still waiting.
    return CreateScriptCoroutineObject(CreateCoroutine(enumerator, nullptr));
}

void TrellisBehaviour::StopAllCoroutines()
{
    if (m_Coroutines == nullptr)
        return;
    // Cancelled by behaviour and function, so the delayed waits go as a group before the records
    // are stopped one at a time.
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->CancelCallDelayed(GetInstanceID(), &ContinueCoroutine, nullptr, nullptr);
    // Stop unlinks the head and may free it, and a waiter with it, so the loop reads the list
    // afresh on each pass.
    while (m_Coroutines != nullptr)
        m_Coroutines->Stop();
}
