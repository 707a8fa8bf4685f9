/*
 * Runs a delegate's asynchronous call to its end inside the begin step and registers the script
 * classes that carry it. Detail::BeginAsyncCall fills a new result with the delegate, the state
 * and whatever the body raised, marks it complete, then passes it along the callback chain.
 * EndAsyncCall takes that same result back, checks that it belongs to the delegate and was not
 * ended before, and raises the kept exception. The result object is the only link between the two
 * steps.
 */
#include "Platform/Trellis/TrellisAsyncCall.h"

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"

namespace Trellis
{
namespace
{
const char* const kCoreLibraryName = "mscorlib";

struct IAsyncResultTag : ScriptObject
{
};

const ClassRegistrationOf<IAsyncResultTag> s_IAsyncResult(kCoreLibraryName, "System", "IAsyncResult", [](auto& c) { c.Interface(); });

const ClassRegistrationOf<ScriptAsyncResult> s_AsyncResult(kCoreLibraryName, "System.Runtime.Remoting.Messaging", "AsyncResult",
                                                           [](auto& c)
                                                           {
                                                               // Registry::BuildPending creates the classes of a
                                                               // batch before it describes any, so within a batch
                                                               // this reference does not depend on which
                                                               // registration was enlisted first.
                                                               c.template Implements<IAsyncResultTag>();
                                                               c.Field("m_AsyncDelegate", &ScriptAsyncResult::m_AsyncDelegate, kFieldAttrPrivate);
                                                               c.Field("m_AsyncState", &ScriptAsyncResult::m_AsyncState, kFieldAttrPrivate);
                                                               c.Field("m_Exception", &ScriptAsyncResult::m_Exception, kFieldAttrPrivate);
                                                               c.Field("m_IsCompleted", &ScriptAsyncResult::m_IsCompleted, kFieldAttrPrivate);
                                                               c.Field("m_EndInvokeCalled", &ScriptAsyncResult::m_EndInvokeCalled,
                                                                       kFieldAttrPrivate);
                                                               c.template Method<&ScriptAsyncResult::AsyncState>("get_AsyncState");
                                                               c.template Method<&ScriptAsyncResult::AsyncDelegate>("get_AsyncDelegate");
                                                               c.template Method<&ScriptAsyncResult::IsCompleted>("get_IsCompleted");
                                                               c.template Method<&ScriptAsyncResult::CompletedSynchronously>(
                                                                   "get_CompletedSynchronously");
                                                           });

const ClassRegistrationOf<ScriptAsyncCallback> s_AsyncCallback(kCoreLibraryName, "System", "AsyncCallback",
                                                               [](auto& c)
                                                               {
                                                                   c.Sealed();
                                                                   // Only the two object references are described as
                                                                   // fields; m_Method is a native function pointer and
                                                                   // is left out.
                                                                   c.Field("m_Target", &ScriptAsyncCallback::m_Target, kFieldAttrPrivate);
                                                                   c.Field("m_Next", &ScriptAsyncCallback::m_Next, kFieldAttrPrivate);
                                                                   c.template Method<&ScriptAsyncCallback::Invoke>("Invoke");
                                                               });
} // namespace

// Gives a chain of one: m_Next starts null, which is what ends the loop in Invoke.
ScriptAsyncCallback* ScriptAsyncCallback::New(Method method, ScriptObject* target)
{
    ScriptAsyncCallback* made = Trellis::New<ScriptAsyncCallback>();
    made->m_Target = target;
    made->m_Method = method;
    made->m_Next = nullptr;
    return made;
}

void ScriptAsyncCallback::Invoke(ScriptAsyncResult* result)
{
    // m_Next is read after the method returns, and an exception from one method leaves the loop,
    // so the callbacks behind it do not run.
    for (ScriptAsyncCallback* c = this; c != nullptr; c = c->m_Next)
        c->m_Method(c->m_Target, result);
}

ScriptObject* ScriptAsyncResult::AsyncState() const
{
    return m_AsyncState;
}

ScriptObject* ScriptAsyncResult::AsyncDelegate() const
{
    return m_AsyncDelegate;
}

bool ScriptAsyncResult::IsCompleted() const
{
    return m_IsCompleted;
}

bool ScriptAsyncResult::CompletedSynchronously() const
{
    return true;
}

ScriptAsyncResult* Detail::BeginAsyncCall(ScriptObject* delegate, AsyncCallBody body, void* context, ScriptAsyncCallback* callback,
                                          ScriptObject* state)
{
    ScriptAsyncResult* result = Trellis::New<ScriptAsyncResult>();
    result->m_AsyncDelegate = delegate;
    result->m_AsyncState = state;
    try
    {
        // The body finishes before this function returns, so context may point at an object on the
        // caller's stack, as the template in the header does. Only a ScriptException is kept; any
        // other C++ exception passes through and the caller gets no result.
        body(context);
    }
    catch (const ScriptException& raised)
    {
        result->m_Exception = raised.GetException();
    }
    // Set before the callback runs, so a callback sees a finished result and may itself call
    // EndAsyncCall. The callback stands outside the try: what it raises reaches the caller of the
    // begin step and is not stored in m_Exception.
    result->m_IsCompleted = true;
    if (callback != nullptr)
        callback->Invoke(result);
    return result;
}

void EndAsyncCall(ScriptObject* delegate, ScriptAsyncResult* result)
{
    // Null is tested first, so the comparison has an object to read. Delegates are compared by
    // identity, not by target and method.
    if (result == nullptr || result->m_AsyncDelegate != delegate)
        throw InvalidOperationException("The IAsyncResult object provided does not match this delegate.");
    if (result->m_EndInvokeCalled)
        throw InvalidOperationException("EndInvoke can only be called once for each asynchronous operation.");
    // Marked before raising, so a failed call is used up too: the first end raises the kept
    // exception, a second one InvalidOperationException.
    result->m_EndInvokeCalled = true;
    if (result->m_Exception != nullptr)
        Raise(result->m_Exception);
}
} // namespace Trellis
