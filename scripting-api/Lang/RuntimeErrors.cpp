/*
 * Raises the class library's argument, range, format and overflow errors from native code. Static
 * objects register three script exception classes, each with a parent class and a C++ exception
 * type, and the raising functions make an instance with its message and raise it. Overflow and
 * plain argument errors throw the core runtime's own C++ types directly. No raising function
 * returns to its caller.
 */
#include "scripting-api/Lang/RuntimeErrors.h"

#include <string>

#include "Platform/Trellis/TrellisRegistration.h"

namespace VelkoEngine
{
namespace
{
const char* const kCoreLibrary = "mscorlib";

struct ArgumentNullExceptionObject : Trellis::ScriptExceptionObject
{
};
struct ArgumentOutOfRangeExceptionObject : Trellis::ScriptExceptionObject
{
};
struct FormatExceptionObject : Trellis::ScriptExceptionObject
{
};

// Finds a parent class by name, so ArgumentException and SystemException must already be in the
// core library when a registration callback runs.
Trellis::ScriptClass* CoreClass(const char* name)
{
    return Trellis::FindClass(Trellis::GetCoreLibraryImage(), "System", name);
}

const Trellis::ClassRegistrationOf<ArgumentNullExceptionObject> s_ArgumentNull(kCoreLibrary, "System", "ArgumentNullException",
                                                                               [](auto& c)
                                                                               {
                                                                                   // The parent matches the C++ side, where
                                                                                   // ArgumentNullException derives from
                                                                                   // Trellis::ArgumentException; keep the two
                                                                                   // hierarchies in step, so that a handler for the
                                                                                   // base error takes this one too.
                                                                                   c.SetParent(CoreClass("ArgumentException"));
                                                                                   c.Serializable();
                                                                                   c.template Throws<ArgumentNullException>();
                                                                               });
const Trellis::ClassRegistrationOf<ArgumentOutOfRangeExceptionObject>
    s_ArgumentOutOfRange(kCoreLibrary, "System", "ArgumentOutOfRangeException",
                         [](auto& c)
                         {
                             c.SetParent(CoreClass("ArgumentException"));
                             c.Serializable();
                             c.template Throws<ArgumentOutOfRangeException>();
                         });
const Trellis::ClassRegistrationOf<FormatExceptionObject> s_Format(kCoreLibrary, "System", "FormatException",
                                                                   [](auto& c)
                                                                   {
                                                                       c.SetParent(CoreClass("SystemException"));
                                                                       c.Serializable();
                                                                       c.template Throws<FormatException>();
                                                                   });
} // namespace

void RaiseArgumentNull(const char* parameterName)
{
    // The name is appended as a C string, so it must not be null.
    std::string message = std::string("Value cannot be null.\nParameter name: ") + parameterName;
    Trellis::Raise(Trellis::MakeException(Trellis::ClassOf<ArgumentNullExceptionObject>(), message.c_str()));
}

void RaiseArgumentOutOfRange(const char* parameterName, const char* message)
{
    // The text puts the message first although the name is the first argument: ("count", "Too
    // large.") gives "Too large.\nParameter name: count".
    std::string text = std::string(message) + "\nParameter name: " + parameterName;
    Trellis::Raise(Trellis::MakeException(Trellis::ClassOf<ArgumentOutOfRangeExceptionObject>(), text.c_str()));
}

void RaiseIndexArgumentOutOfRange()
{
    Trellis::Raise(Trellis::MakeException(Trellis::ClassOf<ArgumentOutOfRangeExceptionObject>(),
                                          "Index was out of range. Must be non-negative and less than the size of the "
                                          "collection.\nParameter name: index"));
}

void RaiseFormat(const char* message)
{
    // Only a null message selects the default; an empty string is kept as it is.
    Trellis::Raise(Trellis::MakeException(Trellis::ClassOf<FormatExceptionObject>(),
                                          message != nullptr ? message : "Input string was not in a correct format."));
}

void RaiseOverflow(const char* message)
{
    throw Trellis::OverflowException(message != nullptr ? message : "Arithmetic operation resulted in an overflow.");
}

void RaiseArgument(const char* message)
{
    throw Trellis::ArgumentException(message);
}

// Empty on purpose: a call from elsewhere makes the linker keep this object file when it sits in a
// static library, and with it the static registrations above.
void LinkRuntimeErrorClasses() {}
} // namespace VelkoEngine
