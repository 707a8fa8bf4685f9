/*
 * Runs one script method call and turns a script exception into a stored, optionally logged value
 * with a null result. The constructors look the method up by name and leave it null when nothing
 * is found, which Check then reports. Every invoke ends in InvokeWith, with or without the
 * collected arguments.
 */
#include "Runtime/Simulation/Scripting/ScriptingInvocation.h"

#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"

// Writes through outException unconditionally, so it must not be null. The member `exception` is
// overwritten on each call, so a success clears an earlier failure.
ScriptingObjectPtr ScriptingInvocationNoArgs::InvokeWith(ScriptingArguments& arguments, ScriptingExceptionPtr* outException)
{
    *outException = nullptr;
    ScriptingObjectPtr result = ScriptingRuntimeInvokeArgs(method, object, arguments, outException);
    exception = *outException;
    if (exception != nullptr)
    {
        if (logException)
            ScriptingLogException(exception, logContext);
        return nullptr;
    }
    return result;
}

ScriptingObjectPtr ScriptingInvocationNoArgs::Invoke(ScriptingExceptionPtr* outException)
{
    ScriptingArguments none;
    return InvokeWith(none, outException);
}

ScriptingObjectPtr ScriptingInvocationNoArgs::InvokeNoException()
{
    ScriptingExceptionPtr local = nullptr;
    // Invoke is virtual, so on a ScriptingInvocation this still passes the collected arguments.
    return Invoke(&local);
}

ScriptingInvocation::ScriptingInvocation(ScriptingObjectPtr target, const char* methodName)
{
    object = target;
    if (target != nullptr)
        method = ScriptingClassFindMethod(ScriptingObjectGetClass(target), methodName, -1);
}

ScriptingInvocation::ScriptingInvocation(ScriptingClassPtr klass, const char* methodName)
{
    if (klass != nullptr)
        method = ScriptingClassFindMethod(klass, methodName, -1);
}

// No target is stored, so `object` stays null as a static method needs.
ScriptingInvocation::ScriptingInvocation(const char* assemblyName, const char* nameSpace, const char* className, const char* methodName)
{
    if (ScriptingClassPtr klass = FindScriptingClass(assemblyName, nameSpace, className))
        method = ScriptingClassFindMethod(klass, methodName, -1);
}

ScriptingObjectPtr ScriptingInvocation::Invoke(ScriptingExceptionPtr* outException)
{
    return InvokeWith(m_Arguments, outException);
}

bool ScriptingInvocation::Check()
{
    return method != nullptr && m_Arguments.GetCount() == ScriptingMethodGetParamCount(method);
}

ScriptingObjectPtr ScriptingInvocation::InvokeDefault()
{
    ScriptingExceptionPtr local = nullptr;
    return Invoke(&local);
}

bool ScriptingInvocation::InvokeReturnsTrue()
{
    ScriptingExceptionPtr local = nullptr;
    ScriptingObjectPtr result = Invoke(&local);
    // The class is compared before unboxing, because reading another boxed type as bool would be
    // meaningless.
    return local == nullptr && result != nullptr && result->m_Class == Trellis::ClassOf<bool>() &&
           *static_cast<bool*>(ScriptingObjectUnbox(result));
}

// Only shrinks: three arguments for a one-parameter method become one, while too few stay as they
// are and fail Check.
void ScriptingInvocation::AdjustArgumentCount()
{
    if (method != nullptr && ScriptingMethodGetParamCount(method) < m_Arguments.GetCount())
        m_Arguments.SetCount(ScriptingMethodGetParamCount(method));
}

ScriptingObjectPtr ScriptingInvocation::InvokeChecked()
{
    // Also stops a null method. `exception` keeps its earlier value then, since InvokeWith is not
    // reached.
    if (!Check())
        return nullptr;
    return InvokeDefault();
}
