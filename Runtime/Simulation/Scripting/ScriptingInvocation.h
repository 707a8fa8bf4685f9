#pragma once

#include <cstdint>

#include "Runtime/Simulation/Scripting/ScriptingArguments.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

// One call of a script method, built on the caller's stack, filled, invoked
// and dropped. A script exception never leaves an invoke: it is stored,
// logged unless logging is off, and the result is null.
class ScriptingInvocationNoArgs
{
public:
    ScriptingInvocationNoArgs() = default;
    explicit ScriptingInvocationNoArgs(ScriptingMethodPtr method) : method(method) {}
    virtual ~ScriptingInvocationNoArgs() = default;

    // The result (boxed for values, null for void) or null after an exception,
    // which also goes to `exception`.
    virtual ScriptingObjectPtr Invoke(ScriptingExceptionPtr* exception);
    virtual bool Check() { return true; }
    ScriptingObjectPtr InvokeNoException();

    ScriptingMethodPtr method = nullptr;
    ScriptingObjectPtr object = nullptr;
    // Engine object named in the log when the call fails; 0 for none.
    int32_t logContext = 0;
    bool logException = true;
    ScriptingExceptionPtr exception = nullptr;

protected:
    ScriptingObjectPtr InvokeWith(ScriptingArguments& arguments, ScriptingExceptionPtr* outException);
};

class Object;

class ScriptingInvocation : public ScriptingInvocationNoArgs
{
public:
    ScriptingInvocation() = default;
    explicit ScriptingInvocation(ScriptingMethodPtr method) : ScriptingInvocationNoArgs(method) {}
    // The method by name on the object's class or its parents; the object is the target.
    ScriptingInvocation(ScriptingObjectPtr target, const char* methodName);
    // The method by name on the class or its parents; no target.
    ScriptingInvocation(ScriptingClassPtr klass, const char* methodName);
    // A static method found by assembly, namespace, class and method names.
    ScriptingInvocation(const char* assemblyName, const char* nameSpace, const char* className, const char* methodName);

    ScriptingObjectPtr Invoke(ScriptingExceptionPtr* exception) override;
    // The argument count equals the method's parameter count.
    bool Check() override;
    ScriptingObjectPtr InvokeDefault();
    // No exception and a boxed true.
    bool InvokeReturnsTrue();
    // Drops trailing arguments the method does not take.
    void AdjustArgumentCount();
    // Makes no call (and reports nothing) when the check fails.
    ScriptingObjectPtr InvokeChecked();

    ScriptingArguments& Arguments() { return m_Arguments; }

private:
    ScriptingArguments m_Arguments;
};

// Calls the method without target with the engine object's script wrapper as
// its one argument (camera and display events).
ScriptingObjectPtr InvokeWithNativeObjectArgument(ScriptingMethodPtr method, Object* object);
