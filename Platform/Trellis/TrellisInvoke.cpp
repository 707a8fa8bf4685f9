/*
 * Calls script methods from native code, turning loosely typed arguments into the pointer array a
 * method's invoker expects. Raw pointers go straight to the invoker, while arrays of objects are
 * first checked, unboxed or converted one parameter at a time. The public invoke functions run
 * inside one wrapper that either lets C++ exceptions escape or turns them into script exception
 * objects, depending on whether the caller gave a place for them. Running a default constructor
 * builds on the same path, and virtual lookup is a separate step that callers make before
 * invoking, since nothing here dispatches on the object's class by itself.
 */
#include <cstdio>
#include <cstring>
#include <cxxabi.h>
#include <exception>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisInternal.h"
#include "Platform/Trellis/TrellisRuntime.h"

namespace Trellis
{
namespace
{
// The last step of each invoke path. It throws for a null method, a missing `self` on an instance
// method or a method without an invoker, so it relies on InvokeCatching around it to report these.
// `args` is passed on unchecked.
ScriptObject* InvokeUnchecked(const ScriptMethod* method, void* self, void** args)
{
    if (method == nullptr)
        throw NullReferenceException("Method is null.");
    if (method->IsInstance() && self == nullptr)
        throw NullReferenceException();
    MethodInvoker invoker = method->GetInvoker();
    if (invoker == nullptr)
    {
        std::string message = "Cannot invoke the abstract method " + method->GetFullName() + ".";
        throw ScriptException(MakeException(GetExceptionClass(), message.c_str()));
    }
    return invoker(method, self, args);
}

// Relies on the order of the type codes: kTypeChar to kTypeR8 must stay one unbroken run holding
// the number types that ConvertNumberInto switches over.
bool IsNumeric(TypeCode code)
{
    return code >= kTypeChar && code <= kTypeR8;
}

// Converts a boxed number to another number type, as the runtime's argument
// conversion does, writing the value to `out`.
void ConvertNumberInto(ScriptObject* boxed, ScriptClass* target, void* out)
{
    const void* source = Unbox(boxed);
    double asDouble = 0;
    int64_t asInteger = 0;
    bool isFloat = false;
    switch (boxed->m_Class->GetType()->GetTypeCode())
    {
    case kTypeChar:
        asInteger = *static_cast<const char16_t*>(source);
        break;
    case kTypeI1:
        asInteger = *static_cast<const int8_t*>(source);
        break;
    case kTypeU1:
        asInteger = *static_cast<const uint8_t*>(source);
        break;
    case kTypeI2:
        asInteger = *static_cast<const int16_t*>(source);
        break;
    case kTypeU2:
        asInteger = *static_cast<const uint16_t*>(source);
        break;
    case kTypeI4:
        asInteger = *static_cast<const int32_t*>(source);
        break;
    case kTypeU4:
        asInteger = *static_cast<const uint32_t*>(source);
        break;
    case kTypeI8:
        asInteger = *static_cast<const int64_t*>(source);
        break;
    case kTypeU8:
        asInteger = static_cast<int64_t>(*static_cast<const uint64_t*>(source));
        break;
    case kTypeR4:
        asDouble = *static_cast<const float*>(source);
        isFloat = true;
        break;
    case kTypeR8:
        asDouble = *static_cast<const double*>(source);
        isFloat = true;
        break;
    default:
        break;
    }
    // Fills in the other form as well, so the target switch can pick either. A boxed double 3.7
    // gives asInteger 3, so an int32 target gets 3 while a float target still gets 3.7. Narrowing
    // integers keeps the low bits: 300 into a uint8 becomes 44.
    if (!isFloat)
        asDouble = static_cast<double>(asInteger);
    else
        asInteger = static_cast<int64_t>(asDouble);
    switch (target->GetType()->GetTypeCode())
    {
    case kTypeChar:
        *static_cast<char16_t*>(out) = static_cast<char16_t>(asInteger);
        break;
    case kTypeI1:
        *static_cast<int8_t*>(out) = static_cast<int8_t>(asInteger);
        break;
    case kTypeU1:
        *static_cast<uint8_t*>(out) = static_cast<uint8_t>(asInteger);
        break;
    case kTypeI2:
        *static_cast<int16_t*>(out) = static_cast<int16_t>(asInteger);
        break;
    case kTypeU2:
        *static_cast<uint16_t*>(out) = static_cast<uint16_t>(asInteger);
        break;
    case kTypeI4:
        *static_cast<int32_t*>(out) = static_cast<int32_t>(asInteger);
        break;
    case kTypeU4:
        *static_cast<uint32_t*>(out) = static_cast<uint32_t>(asInteger);
        break;
    case kTypeI8:
        *static_cast<int64_t*>(out) = asInteger;
        break;
    case kTypeU8:
        *static_cast<uint64_t*>(out) = static_cast<uint64_t>(asInteger);
        break;
    case kTypeR4:
        *static_cast<float*>(out) = static_cast<float>(asDouble);
        break;
    case kTypeR8:
        *static_cast<double*>(out) = asDouble;
        break;
    default:
        break;
    }
}

ScriptObject* ConvertNumber(ScriptObject* boxed, ScriptClass* target)
{
    ScriptObject* result = NewObject(target);
    ConvertNumberInto(boxed, target, Unbox(result));
    return result;
}

[[noreturn]] void RaiseCannotConvert(const ScriptObject* value, const ScriptType* type)
{
    std::string message =
        "Object of type '" + value->m_Class->GetType()->GetName() + "' cannot be converted to type '" + type->GetName() + "'.";
    throw ArgumentException(message.c_str());
}

// `elements` holds the call's `count` objects; the caller has checked the
// count against the method.
ScriptObject* InvokeObjectsUnchecked(const ScriptMethod* method, void* self, ScriptObject** elements, int count)
{
    // On the stack (or in traced memory) so that the collector sees the
    // boxes made here. By-value numbers of another type are converted into
    // `converted` rather than into new boxes.
    const int kStackArgs = 16;
    void* stackArgs[kStackArgs];
    // Eight bytes per argument hold the widest number type, and each slot is aligned for it.
    uint64_t stackConverted[kStackArgs];
    void** args = count <= kStackArgs ? stackArgs : static_cast<void**>(AllocateTraced(sizeof(void*) * count));
    uint64_t* converted = count <= kStackArgs ? stackConverted : static_cast<uint64_t*>(AllocateTraced(sizeof(uint64_t) * count));
    // Frees the heap buffers on every way out, including a conversion error or an exception from
    // the invoked method. Because the return value is computed before destructors run, the buffers
    // outlive the call. With 16 arguments or fewer, `args` equals `stackArgs` and nothing is
    // freed.
    struct TracedFree
    {
        void** args;
        uint64_t* converted;
        void** stackArgs;
        ~TracedFree()
        {
            if (args != stackArgs)
            {
                FreeTraced(args);
                FreeTraced(converted);
            }
        }
    } freeArgs{args, converted, stackArgs};

    for (int i = 0; i < count; ++i)
    {
        const ScriptType* type = method->GetParamType(i);
        ScriptClass* paramClass = type->GetClass();
        ScriptObject* element = elements[i];
        if (type->IsByRef())
        {
            // Changes land in the caller's array: the box for values, the
            // element slot for references.
            if (paramClass->IsValueType())
            {
                // The callee writes straight into the box, so the box must be of exactly the
                // parameter's class. Passing a boxed float 2.5 for an int32 by reference puts a
                // new int32 box holding 2 in elements[i]; the caller has to read the result from
                // that slot, as its original box stays unchanged.
                if (element == nullptr || element->m_Class != paramClass)
                {
                    element = element == nullptr ? NewObject(paramClass) : ConvertNumber(element, paramClass);
                    elements[i] = element;
                }
                args[i] = Unbox(element);
            }
            else
            {
                args[i] = &elements[i];
            }
        }
        else if (paramClass->IsValueType())
        {
            // A null stands for a newly allocated value of the parameter's class. Unlike the
            // by-reference case, this box isn't stored back into `elements`.
            if (element == nullptr)
                args[i] = Unbox(NewObject(paramClass));
            else if (element->m_Class == paramClass)
                args[i] = Unbox(element);
            else if (IsNumeric(element->m_Class->GetType()->GetTypeCode()) && IsNumeric(type->GetTypeCode()))
            {
                // A boxed int32 7 for a double parameter is written as 7.0 into converted[i], and
                // the invoker gets that slot's address. The caller's box isn't touched.
                ConvertNumberInto(element, paramClass, &converted[i]);
                args[i] = &converted[i];
            }
            else
                RaiseCannotConvert(element, type);
        }
        else
        {
            // Null fits every reference parameter, and a parameter of type object takes whatever
            // it is given. Reference arguments are passed as the object pointer itself, not as the
            // address of a slot.
            if (element != nullptr && !element->m_Class->IsSubclassOf(paramClass) && type->GetTypeCode() != kTypeObject)
                RaiseCannotConvert(element, type);
            args[i] = element;
        }
    }
    return InvokeUnchecked(method, self, args);
}

ScriptObject* InvokeArrayUnchecked(const ScriptMethod* method, void* self, ScriptArray* argArray)
{
    if (method == nullptr)
        throw NullReferenceException("Method is null.");
    const int count = method->GetParamCount();
    // A null array counts as length 0, so it is accepted for a method without parameters. The
    // element check below skips a count of 0 and so never reads the class of a null array.
    if (static_cast<int>(ScriptArrayLength(argArray)) != count)
        throw ArgumentException("Parameter count mismatch.");
    // The data is about to be read as object pointers; an int32 array, for instance, would have
    // its numbers taken for addresses.
    if (count != 0 && !argArray->m_Class->GetElementClass()->GetType()->IsReference())
        throw ArgumentException("The arguments must be an array of objects.");
    return InvokeObjectsUnchecked(method, self, static_cast<ScriptObject**>(ScriptArrayData(argArray)), count);
}

// With a null `exception`, whatever `call` throws reaches the caller as a C++ exception. Otherwise
// *exception is cleared first and set on failure, and the result is null. A null result alone
// doesn't mean failure, since a method may return null; callers must test *exception.
template <class Call> ScriptObject* InvokeCatching(const ScriptMethod* method, ScriptObject** exception, Call call)
{
    if (exception == nullptr)
        return call();
    *exception = nullptr;
    try
    {
        return call();
    }
    catch (const ScriptException& caught)
    {
        *exception = caught.GetException();
    }
    catch (abi::__forced_unwind&)
    {
        // Thread cancellation and pthread_exit unwind the stack with this exception. It must be
        // rethrown, and its handler must stay ahead of the catch-all, because the C++ runtime
        // aborts the process when a forced unwind is swallowed.
        throw;
    }
    catch (const std::exception& caught)
    {
        *exception = MakeException(GetExceptionClass(), caught.what());
    }
    catch (...)
    {
        *exception = MakeException(GetExceptionClass(), "Unknown native exception.");
    }
    // Reached only after a catch, so *exception has been assigned. `method` may still be null
    // here, because the null check itself throws inside `call`.
    RecordThrowingMethod(*exception, method);
    if (GetDebugLevel() > 0)
    {
        std::string text = method != nullptr ? method->GetFullName() : std::string("<null method>");
        std::fprintf(stderr, "Trellis: %s threw %s: %s\n", text.c_str(), (*exception)->m_Class->GetFullName().c_str(),
                     GetExceptionMessage(*exception).c_str());
    }
    return nullptr;
}
} // namespace

ScriptObject* Invoke(const ScriptMethod* method, void* self, void** args, ScriptObject** exception)
{
    return InvokeCatching(method, exception, [&] { return InvokeUnchecked(method, self, args); });
}

ScriptObject* InvokeArray(const ScriptMethod* method, void* self, ScriptArray* args, ScriptObject** exception)
{
    return InvokeCatching(method, exception, [&] { return InvokeArrayUnchecked(method, self, args); });
}

ScriptObject* InvokeObjects(const ScriptMethod* method, void* self, ScriptObject** args, int count, ScriptObject** exception)
{
    return InvokeCatching(method, exception,
                          [&]
                          {
                              // These checks sit inside the lambda so that their exceptions are
                              // reported like those of the method. The null check can't be left to
                              // InvokeUnchecked, as the parameters are read before that runs.
                              if (method == nullptr)
                                  throw NullReferenceException("Method is null.");
                              if (count != method->GetParamCount())
                                  throw ArgumentException("Parameter count mismatch.");
                              return InvokeObjectsUnchecked(method, self, args, count);
                          });
}

// Returns true when there was nothing to run, be it a null object or a class with no parameterless
// constructor, as well as when the constructor finished. False means that it threw and *exception
// holds the object. With a null `exception`, the throw passes through to the caller instead.
bool RunDefaultConstructor(ScriptObject* object, ScriptObject** exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    if (object == nullptr)
        return true;
    ScriptMethod* constructor = object->m_Class->FindOwnMethod(".ctor", 0);
    if (constructor == nullptr)
        return true;
    ScriptObject* caught = nullptr;
    Invoke(constructor, object, nullptr, exception != nullptr ? &caught : nullptr);
    if (exception != nullptr)
        *exception = caught;
    return caught == nullptr;
}

// Finds the implementation to run for `object` by walking from its own class up through the
// parents, so the most derived match wins. Methods match by name, static or not, parameter count
// and identical parameter type pointers; the return type isn't compared. The declaring class of
// `method` plays no part.
ScriptMethod* GetVirtualMethod(const ScriptObject* object, const ScriptMethod* method)
{
    if (object == nullptr || method == nullptr)
        return nullptr;
    for (const ScriptClass* klass = object->m_Class; klass != nullptr; klass = klass->GetParent())
    {
        for (ScriptMethod* candidate : klass->GetMethods())
        {
            if (candidate->IsAbstract() || candidate->IsStatic() != method->IsStatic() ||
                std::strcmp(candidate->GetName(), method->GetName()) != 0 || candidate->GetParamCount() != method->GetParamCount())
                continue;
            bool same = true;
            for (int i = 0; i < method->GetParamCount() && same; ++i)
                same = candidate->GetParamType(i) == method->GetParamType(i);
            if (same)
                return candidate;
        }
    }
    // No class in the chain had a match: a concrete method stands for itself, an abstract one
    // gives null.
    return method->IsAbstract() ? nullptr : const_cast<ScriptMethod*>(method);
}
} // namespace Trellis
