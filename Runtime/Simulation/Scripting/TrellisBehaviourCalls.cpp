// Calls of script methods by name, engine messages, and delayed calls by
// name (Invoke) of script behaviours.
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "Platform/Trellis/TrellisClass.h"
#include "Runtime/Objects/BaseClasses/DelayedCallManager.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingInvocation.h"
#include "Runtime/Simulation/Scripting/ScriptingManager.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "Runtime/Simulation/Scripting/TrellisScriptCache.h"

namespace
{
// This is a range test, so it relies on Trellis numbering its primitive type codes in one run from
// boolean to the double type.
bool IsPrimitiveCode(int code)
{
    return code >= Trellis::kTypeBoolean && code <= Trellis::kTypeR8;
}

// Adds the argument in the form of the one parameter; false when no rule of
// the engine fits and the runtime's reflection has to decide.
bool AddAdaptedArgument(ScriptingInvocation& invocation, ScriptingTypePtr parameterType, ScriptingObjectPtr argument)
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    ScriptingArguments& arguments = invocation.Arguments();
    const int parameterCode = ScriptingTypeGetTypeCode(parameterType);
    ScriptingClassPtr argumentClass = ScriptingObjectGetClass(argument);
    const int argumentCode = ScriptingTypeGetTypeCode(argumentClass->GetType());

    // A primitive parameter takes an argument of exactly its own type as it is. Otherwise only
    // int32, float and double convert into one another. A boxed int 3 for a float parameter
    // becomes 3.0 in number, then 3.0f in a new box whose contents are passed. Each path that
    // returns false does so before adding anything to the arguments.
    if (IsPrimitiveCode(parameterCode))
    {
        if (argumentCode == parameterCode)
        {
            arguments.AddStruct(ScriptingObjectUnbox(argument));
            return true;
        }
        const void* value = ScriptingObjectUnbox(argument);
        // A double holds every int32 and every float exactly, so going through it loses nothing;
        // precision can only be lost in the narrowing below.
        double number = 0.0;
        if (argumentCode == Trellis::kTypeR4)
            number = *static_cast<const float*>(value);
        else if (argumentCode == Trellis::kTypeR8)
            number = *static_cast<const double*>(value);
        else if (argumentCode == Trellis::kTypeI4)
            number = *static_cast<const int32_t*>(value);
        else
            return false;

        // The converted value goes into a new box because AddStruct is given a pointer and the
        // call happens later, in the caller. The locals number, single and integer are out of
        // scope by then.
        ScriptingObjectPtr converted = nullptr;
        if (parameterCode == Trellis::kTypeR8 && argumentCode != Trellis::kTypeR8)
            converted = ScriptingValueBox(common.floatDouble, &number);
        else if (parameterCode == Trellis::kTypeR4 && argumentCode != Trellis::kTypeR4)
        {
            const float single = float(number);
            converted = ScriptingValueBox(common.floatSingle, &single);
        }
        else if (parameterCode == Trellis::kTypeI4 && argumentCode != Trellis::kTypeI4)
        {
            // The cast drops the fraction and rounds toward zero: 2.9 gives 2 and -2.9 gives -2.
            const int32_t integer = int32_t(number);
            converted = ScriptingValueBox(common.int_32, &integer);
        }
        // Reached with null when the parameter is a primitive outside the three convertible ones,
        // such as a boolean parameter given an int.
        if (converted == nullptr)
            return false;
        arguments.AddStruct(ScriptingObjectUnbox(converted));
        return true;
    }
    switch (parameterCode)
    {
    case Trellis::kTypeString:
        if (argumentCode != Trellis::kTypeString)
            return false;
        arguments.AddObject(argument);
        return true;
    case Trellis::kTypeObject:
        arguments.AddObject(argument);
        return true;
    case Trellis::kTypeValueType:
        // A struct has to be of exactly the parameter's class, since its raw contents are passed
        // and a different layout would be misread.
        if (argumentClass != ScriptingClassFromType(parameterType))
            return false;
        arguments.AddStruct(ScriptingObjectUnbox(argument));
        return true;
    case Trellis::kTypeClass:
        // The argument may be of a derived class; an unrelated one is left to the reflection
        // fallback.
        if (!ScriptingClassIsSubclassOf(argumentClass, ScriptingClassFromType(parameterType)))
            return false;
        arguments.AddObject(argument);
        return true;
    default:
        return false;
    }
}

// The method's name as a script string, made once per method and kept
// (strings never change), for the reflection fallback below.
ScriptingStringPtr MethodNameString(ScriptingMethodPtr method)
{
    // The lock covers both the lookup and the insertion, because another thread's insertion could
    // rehash the map while it is being searched.
    static std::mutex s_Lock;
    static std::unordered_map<ScriptingMethodPtr, ScriptingGCHandle> s_Names;
    std::lock_guard<std::mutex> lock(s_Lock);
    auto found = s_Names.find(method);
    // The string and its handle are made only on a miss. The handle stays in the map, so the
    // string remains reachable for later calls with the same method.
    if (found == s_Names.end())
        found = s_Names.emplace(method, ScriptingGCHandleNewPinned(ScriptingStringNew(ScriptingMethodGetName(method)))).first;
    return static_cast<ScriptingStringPtr>(ScriptingGCHandleGetTarget(found->second));
}

// Releases the copy made in InvokeDelayed, so the memory label has to stay the same in both
// places.
void FreeNameCopy(void* name)
{
    VELKO_FREE(kMemScriptManager, name);
}

// Compares the text and not the pointers: each delayed call owns its own copy of the name, so the
// address given to CancelInvoke would not equal a stored one.
bool NameMatches(void* callName, void* wanted)
{
    return std::strcmp(static_cast<const char*>(callName), static_cast<const char*>(wanted)) == 0;
}

} // namespace

ScriptingObjectPtr InvokeWithNativeObjectArgument(ScriptingMethodPtr method, Object* object)
{
    ScriptingInvocation invocation(method);
    invocation.Arguments().AddObject(ScriptingWrapperFor(object));
    return invocation.InvokeDefault();
}

// Takes one of three routes: a direct call when the argument fits, a call through the script-side
// helper when the engine has no rule for it, or an error in the log when the counts differ. Null
// is returned for a failure as well as for a method that gives nothing back, so callers look at
// the exception first.
ScriptingObjectPtr TrellisBehaviour::InvokeMethodWithArgument(ScriptingMethodPtr method, ScriptingObjectPtr argument,
                                                              ScriptingExceptionPtr* exception)
{
    *exception = nullptr;
    const int parameterCount = ScriptingMethodGetParamCount(method);
    ScriptingInvocation invocation(method);
    invocation.object = GetInstance();
    // The exception is handed to the caller, which decides on reporting; InvokeMethodOrCoroutine
    // logs it with the instance ID.
    invocation.logException = false;

    // An argument given to a method without parameters is dropped silently and the call still goes
    // ahead.
    if (parameterCount == 0)
        return invocation.Invoke(exception);
    if (argument != nullptr && parameterCount == 1)
    {
        if (AddAdaptedArgument(invocation, ScriptingMethodGetParamType(method, 0), argument) && invocation.Arguments().GetCount() == 1)
            return invocation.Invoke(exception);
        // The fallback is a separate invocation with its own three arguments: the instance, the
        // method's name and the original argument. The first invocation is abandoned.
        ScriptingInvocation fallback(GetCommonScriptingClasses().setupCoroutineInvokeMember);
        // Without the helper the call ends here with null, no exception and no log entry.
        if (fallback.method == nullptr)
            return nullptr;
        fallback.logException = false;
        fallback.Arguments().AddObject(GetInstance());
        fallback.Arguments().AddObject(MethodNameString(method));
        fallback.Arguments().AddObject(argument);
        return fallback.Invoke(exception);
    }

    // What arrives here is a method with two or more parameters, or one with a single parameter
    // and a null argument. Null counts as no argument, so the latter is reported as "no parameters
    // but the function requires 1".
    std::string message =
        FormatString("Failed to call function %s of class %s\n", ScriptingMethodGetName(method), GetScriptClassName().c_str());
    if (argument != nullptr)
        message += FormatString("Calling function %s with 1 parameter but the function requires %d.", ScriptingMethodGetName(method),
                                parameterCount);
    else
        message += FormatString("Calling function %s with no parameters but the function requires %d.", ScriptingMethodGetName(method),
                                parameterCount);
    ErrorStringObject(message.c_str(), GetInstanceID());
    return nullptr;
}

CoroutineRecord* TrellisBehaviour::InvokeMethodOrCoroutine(ScriptingMethodPtr method, ScriptingObjectPtr argument)
{
    const int32_t instanceID = GetInstanceID();
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = InvokeMethodWithArgument(method, argument, &exception);
    // The exception is tested before the result, so nothing a failed call left behind can start a
    // coroutine.
    if (exception != nullptr)
    {
        ScriptingLogException(exception, instanceID);
        return nullptr;
    }
    if (result == nullptr)
        return nullptr;
    return StartCoroutineIfEnumerator(method, result);
}

// The declared return type decides, not the object returned. A method declared to return a plain
// object starts no coroutine even if it hands back an enumerator. Null therefore means "no
// coroutine" and is no sign of an error.
CoroutineRecord* TrellisBehaviour::StartCoroutineIfEnumerator(ScriptingMethodPtr method, ScriptingObjectPtr result)
{
    ScriptingClassPtr enumerator = GetCommonScriptingClasses().iEnumerator;
    ScriptingTypePtr returnType = ScriptingMethodGetReturnType(method);
    if (enumerator == nullptr || returnType == nullptr || ScriptingClassFromType(returnType) != enumerator)
        return nullptr;
    return CreateCoroutine(result, method);
}

// True means that a method was found and called; it says nothing about whether the script code
// threw.
bool TrellisBehaviour::CallMethodByName(const char* name)
{
    ScriptingClassPtr klass = GetClass();
    if (klass == nullptr)
        return false;
    // Only a method without parameters is accepted, so a delayed call to a name that exists only
    // with parameters does nothing.
    ScriptingMethodPtr method = ScriptingClassFindMethodWithFlags(klass, name, -1, kScriptingMethodNoParameters);
    if (method == nullptr)
        return false;
    CallMethodInactive(method);
    return true;
}

// ---- Engine messages -----------------------------------------------------------

void TrellisBehaviourHandleMessage(Component* receiver, int messageID, MessageData& data)
{
    TrellisBehaviour& behaviour = *static_cast<TrellisBehaviour*>(receiver);
    ScriptingObjectPtr instance = behaviour.GetInstance();
    // Message methods sit in consecutive slots from kMessageMethodsStart in message ID order, so
    // the sum is the slot.
    ScriptingMethodPtr method = behaviour.GetMethod(kMessageMethodsStart + messageID);
    if (instance == nullptr || method == nullptr)
        return;
    TrellisScriptCache* cache = behaviour.GetMethodCache();
    if (cache->IsStateMachineBehaviour() && !cache->IsSharedBetweenAnimators() && behaviour.IsPersistent())
        return;
    // A disabled behaviour still receives messages that lack this option.
    if (!behaviour.GetEnabled() && GetMessageHandler().GetMessage(messageID).HasOption(MessageIdentifier::kEnabledScriptsOnly))
        return;

    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.logContext = behaviour.GetInstanceID();
    ScriptingArguments& arguments = invocation.Arguments();
    switch (data.type)
    {
    case kMessageParameterNone:
        break;
    case kMessageParameterInt:
        arguments.AddInt(data.GetInt());
        break;
    case kMessageParameterBool:
        arguments.AddBoolean(data.GetBool());
        break;
    case kMessageParameterFloat:
        arguments.AddFloat(data.GetFloat());
        break;
    case kMessageParameterScriptObject:
    {
        ScriptingObjectPtr object = data.scriptObject;
        // A null object skips the type check and is passed on. The check comes before the call so
        // that a mismatch is logged by name and the method never runs with an object of the wrong
        // class.
        if (object != nullptr && ScriptingMethodGetParamCount(method) > 0)
        {
            ScriptingClassPtr expected = ScriptingClassFromType(ScriptingMethodGetParamType(method, 0));
            ScriptingClassPtr actual = ScriptingObjectGetClass(object);
            if (expected != nullptr && !ScriptingClassIsSubclassOf(actual, expected))
            {
                ErrorStringObject(FormatString("%s couldn't be called because the expected parameter %s doesn't match %s.",
                                               ScriptingMethodGetName(method), ScriptingClassGetName(expected),
                                               ScriptingClassGetName(actual))
                                      .c_str(),
                                  behaviour.GetInstanceID());
                return;
            }
        }
        arguments.AddObject(object);
        break;
    }
    case kMessageParameterCollision:
    case kMessageParameterCollision2D:
        // The physics modules make these objects; without them none exists.
        arguments.AddObject(nullptr);
        break;
    default:
        // Each type not listed above is taken to carry an Object pointer. A new message type with
        // other data needs its own case, or its data would be read as a pointer.
        arguments.AddObject(ScriptingWrapperFor(data.GetPointer<Object>()));
        break;
    }
    // Most cases above add their argument without looking at what the method declares, so the
    // count is settled here, after the switch and before the call.
    invocation.AdjustArgumentCount();

    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = invocation.Invoke(&exception);
    // The script may have destroyed its own behaviour during the call. The check goes through the
    // script instance, because the behaviour reference may no longer be valid at this point.
    if (exception == nullptr && result != nullptr && ScriptingObjectGetCachedPtr(instance) != nullptr)
        behaviour.StartCoroutineIfEnumerator(method, result);
}

// Tests only that an instance and a method exist. The handler can still skip the message for a
// disabled or persistent behaviour.
bool TrellisBehaviourCanHandleMessage(Component* receiver, int messageID, MessageData&)
{
    TrellisBehaviour& behaviour = *static_cast<TrellisBehaviour*>(receiver);
    return behaviour.GetInstance() != nullptr && behaviour.GetMethod(kMessageMethodsStart + messageID) != nullptr;
}

// ---- Invoke ------------------------------------------------------------------------

void TrellisBehaviourInvokeCallback(Object* object, void* methodName)
{
    // The cast holds because InvokeDelayed registers this callback with the instance ID of a
    // TrellisBehaviour.
    TrellisBehaviour* behaviour = static_cast<TrellisBehaviour*>(object);
    if (behaviour->GetInstance() != nullptr)
        behaviour->CallMethodByName(static_cast<const char*>(methodName));
}

void TrellisBehaviour::InvokeDelayed(const char* methodName, float delay, float repeatRate)
{
    // The negated comparison also catches NaN. Rates of -1 and 0.00001 are refused, while exactly
    // 0 is let through.
    if (!(repeatRate > 0.00001f) && repeatRate != 0.0f)
        RaiseVelkoException("Invoke repeat rate has to be larger than 0.00001F)");
    DelayedCallManager* calls = GetDelayedCallManagerPtr();
    if (calls == nullptr || methodName == nullptr)
        return;
    // The caller's string may be gone when the call comes due, so the name is copied with its
    // terminating zero: "Fire" takes 5 bytes.
    const size_t length = std::strlen(methodName);
    char* copy = static_cast<char*>(VELKO_MALLOC(kMemScriptManager, length + 1));
    std::memcpy(copy, methodName, length + 1);
    // The behaviour is registered by instance ID and not by pointer. FreeNameCopy goes along with
    // the copy, since nothing here keeps a pointer to release it later.
    calls->CallDelayed(&TrellisBehaviourInvokeCallback, GetInstanceID(), copy, &FreeNameCopy,
                       DelayedCallManager::kRunFixedFrameRate | DelayedCallManager::kRunDynamicFrameRate, delay, repeatRate);
}

void TrellisBehaviour::CancelInvoke(const char* methodName)
{
    // The callback, the instance ID and the name together pick the calls. The const_cast is only
    // needed for the parameter's type; NameMatches just reads the text.
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->CancelCallDelayed(GetInstanceID(), &TrellisBehaviourInvokeCallback, &NameMatches, const_cast<char*>(methodName));
}

void TrellisBehaviour::CancelInvokeAll()
{
    // No name test is passed, so the name does not narrow the choice. The callback still does,
    // which keeps this to calls made through InvokeDelayed.
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->CancelCallDelayed(GetInstanceID(), &TrellisBehaviourInvokeCallback, nullptr, nullptr);
}
