#pragma once

#include <utility>

#include "Platform/Trellis/TrellisObject.h"

// The asynchronous call of a delegate (its BeginInvoke and EndInvoke). Script
// code runs on one thread, so the call runs inside BeginInvoke and the result
// is complete, synchronously, when BeginInvoke returns; what the call raised
// is kept and raised again by EndInvoke, as the pattern asks.
namespace Trellis
{
struct ScriptAsyncResult;

// System.AsyncCallback: a delegate taking the result of a finished call.
struct ScriptAsyncCallback : ScriptObject
{
    typedef void (*Method)(ScriptObject* target, ScriptAsyncResult* result);

    ScriptObject* m_Target;
    Method m_Method;
    // The methods subscribed after this one.
    ScriptAsyncCallback* m_Next;

    static ScriptAsyncCallback* New(Method method, ScriptObject* target);
    void Invoke(ScriptAsyncResult* result);
};

// The System.IAsyncResult of one asynchronous call.
struct ScriptAsyncResult : ScriptObject
{
    ScriptObject* m_AsyncDelegate;
    ScriptObject* m_AsyncState;
    // What the call raised; null when it returned.
    ScriptObject* m_Exception;
    bool m_IsCompleted;
    bool m_EndInvokeCalled;

    ScriptObject* AsyncState() const;
    ScriptObject* AsyncDelegate() const;
    bool IsCompleted() const;
    // Always true: the call ran inside BeginInvoke.
    bool CompletedSynchronously() const;
};

namespace Detail
{
typedef void (*AsyncCallBody)(void* context);
ScriptAsyncResult* BeginAsyncCall(ScriptObject* delegate, AsyncCallBody body, void* context, ScriptAsyncCallback* callback,
                                  ScriptObject* state);
} // namespace Detail

// Runs `call` now, keeping what it raises, then the callback (when given)
// with the result.
template <class Call>
ScriptAsyncResult* BeginAsyncCall(ScriptObject* delegate, Call&& call, ScriptAsyncCallback* callback, ScriptObject* state)
{
    return Detail::BeginAsyncCall(
        delegate, [](void* context) { (*static_cast<std::remove_reference_t<Call>*>(context))(); }, &call, callback, state);
}

// The end of the call `result` began on `delegate`: raises what the call
// raised. A result of no call of this delegate (null included) or a second
// end raises InvalidOperationException.
void EndAsyncCall(ScriptObject* delegate, ScriptAsyncResult* result);
} // namespace Trellis
