#pragma once

#include "Platform/Trellis/TrellisException.h"

// Errors of the runtime's class library that the language runtime and the
// engine API raise and the core runtime does not define itself: they join
// the core library ("mscorlib", namespace "System") under their usual names.
namespace VelkoEngine
{
class ArgumentNullException : public Trellis::ArgumentException
{
public:
    explicit ArgumentNullException(Trellis::ScriptObject* exceptionObject) : Trellis::ArgumentException(exceptionObject) {}
};

class ArgumentOutOfRangeException : public Trellis::ArgumentException
{
public:
    explicit ArgumentOutOfRangeException(Trellis::ScriptObject* exceptionObject) : Trellis::ArgumentException(exceptionObject) {}
};

class FormatException : public Trellis::ScriptException
{
public:
    explicit FormatException(Trellis::ScriptObject* exceptionObject) : Trellis::ScriptException(exceptionObject) {}
};

// "Value cannot be null.\nParameter name: <name>"
[[noreturn]] void RaiseArgumentNull(const char* parameterName);
// "<message>\nParameter name: <name>"
[[noreturn]] void RaiseArgumentOutOfRange(const char* parameterName, const char* message);
// The out-of-range error of a list index.
[[noreturn]] void RaiseIndexArgumentOutOfRange();
// "Input string was not in a correct format." unless a message is given.
[[noreturn]] void RaiseFormat(const char* message = nullptr);
// "Arithmetic operation resulted in an overflow." unless a message is given.
[[noreturn]] void RaiseOverflow(const char* message = nullptr);
[[noreturn]] void RaiseArgument(const char* message);

void LinkRuntimeErrorClasses();
} // namespace VelkoEngine
