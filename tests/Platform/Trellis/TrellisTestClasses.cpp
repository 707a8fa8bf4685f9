/*
 * Implements the script classes that the tests call and describes them to the runtime. Each static
 * registration object names its image, namespace and class, and most add a function that lists
 * fields, methods, parent and attributes. The runtime knows only what is listed there: a member
 * left out exists in C++ but cannot be found by name. Methods report failure by throwing the C++
 * exception types, which the invoking side turns into script exceptions.
 */
#include "tests/Platform/Trellis/TrellisTestClasses.h"

#include <string>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"

namespace TrellisTests
{
using namespace Trellis;

// Lookups use the name without the extension, "TrellisTests". The pointer is a constant, so it is
// ready before the registration objects below are constructed.
const char* const kImage = "TrellisTests.dll";

Base* Derived::s_Root = nullptr;

// A null name is accepted: StringToUTF8 gives empty text for it, and the result is "Hello " with
// nothing after it.
ScriptString* Base::Greet(ScriptString* who)
{
    return NewString(("Hello " + StringToUTF8(who)).c_str());
}

// This hides Base::Greet in C++ and does not override it, as neither is virtual. The override
// exists through the registration under the same name, so a call through a Base pointer in C++
// still says "Hello".
ScriptString* Derived::Greet(ScriptString* who)
{
    return NewString(("Welcome " + StringToUTF8(who)).c_str());
}

void Base::Fail(ScriptString* message)
{
    // The null test comes first so that the two inputs end in different exception classes; the
    // tests tell them apart by class and by text.
    if (message == nullptr)
        throw NullReferenceException("no message");
    throw ArgumentException(StringToUTF8(message).c_str());
}

void Base::ReadOutOfRange(int32_t index)
{
    ScriptArrayOf<int32_t>* values = static_cast<ScriptArrayOf<int32_t>*>(NewArray(ClassOf<int32_t>(), 2));
    // The array has two elements, so only 0 and 1 pass. With 5 the check in At throws before the 1
    // is stored, and a negative index becomes a huge size_t and throws as well.
    values->At(static_cast<size_t>(index)) = 1;
}

void Base::SetOut(int32_t& out, ScriptString*& text)
{
    // Both references are written without being read, so the caller's variables may hold anything
    // beforehand.
    out = 42;
    text = NewString("out");
}

ThrowingConstructor::ThrowingConstructor()
{
    throw InvalidCastException("constructor failed");
}

namespace
{
const ClassRegistrationOf<Vector> s_Vector(kImage, "Tests", "Vector",
                                           [](auto& c)
                                           {
                                               c.Field("x", &Vector::x);
                                               c.Field("y", &Vector::y);
                                               c.Field("z", &Vector::z);
                                           });

// A value type with a reference inside: target is an object pointer embedded in the struct, and
// Derived in turn embeds the whole struct.
const ClassRegistrationOf<Holder> s_Holder(kImage, "Tests", "Holder",
                                           [](auto& c)
                                           {
                                               c.Field("id", &Holder::id);
                                               c.Field("target", &Holder::target);
                                           });

const ClassRegistrationOf<Color> s_Color(kImage, "Tests", "Color",
                                         [](auto& c)
                                         {
                                             c.EnumValue("Red", Color::Red);
                                             c.EnumValue("Green", Color::Green);
                                         });

// The C++ struct derives from ScriptObject alone, so its script parent, System.Attribute, has to
// be set by lookup.
const ClassRegistrationOf<SerializeMe> s_SerializeMe(kImage, "Tests", "SerializeMe",
                                                     [](auto& c) { c.SetParent(FindClass(GetCoreLibraryImage(), "System", "Attribute")); });

const ClassRegistrationOf<IGreeter> s_Greeter(kImage, "Tests", "IGreeter",
                                              [](auto& c)
                                              {
                                                  c.Interface();
                                                  // There is no C++ member function to point at, so
                                                  // the signature is spelled out by hand: one string
                                                  // parameter and a string result. The null function
                                                  // leaves the method without a body, and the tests
                                                  // expect it to count as abstract.
                                                  c.AddMethod("Greet", {GetStringClass()->GetType()}, GetStringClass()->GetType(), false,
                                                              nullptr);
                                              });

const ClassRegistrationOf<Base> s_Base(kImage, "Tests", "Base",
                                       [](auto& c)
                                       {
                                           c.Serializable();
                                           c.template Implements<IGreeter>();
                                           c.Field("m_Count", &Base::m_Count);
                                           // The field is private to scripts although it is public
                                           // in C++, and it carries the attribute that marks it.
                                           c.Field("m_Name", &Base::m_Name, kFieldAttrPrivate).template Attribute<SerializeMe>();
                                           // The template keyword is needed because c is a generic
                                           // parameter. Method takes the function as a template
                                           // argument, so static, const and by-reference
                                           // signatures are registered in the same way.
                                           c.template Method<&Base::Add>("Add");
                                           c.template Method<&Base::Greet>("Greet");
                                           c.template Method<&Base::Twice>("Twice");
                                           c.template Method<&Base::Fail>("Fail");
                                           c.template Method<&Base::ReadOutOfRange>("ReadOutOfRange");
                                           c.template Method<&Base::SetOut>("SetOut");
                                           c.template Method<&Base::Scale>("Scale");
                                       });

const ClassRegistrationOf<Derived> s_Derived(kImage, "Tests", "Derived",
                                             [](auto& c)
                                             {
                                                 // The parent link supplies everything registered for
                                                 // Base, including the IGreeter interface, so only
                                                 // what Derived adds or replaces is listed.
                                                 c.template Parent<Base>();
                                                 c.template Attribute<SerializeMe>();
                                                 c.Field("m_Position", &Derived::m_Position);
                                                 c.Field("m_Values", &Derived::m_Values);
                                                 c.Field("m_Color", &Derived::m_Color);
                                                 c.Field("m_Other", &Derived::m_Other);
                                                 c.Field("m_Holder", &Derived::m_Holder);
                                                 c.Field("m_Children", &Derived::m_Children);
                                                 c.Field("m_Weights", &Derived::m_Weights);
                                                 c.Field("m_Constructed", &Derived::m_Constructed);
                                                 // A static field is given by the address of the
                                                 // variable, not by a member pointer, as it belongs
                                                 // to no instance.
                                                 c.StaticField("s_Root", &Derived::s_Root);
                                                 c.template Method<&Derived::Greet>("Greet");
                                             });

// Only this flag makes the class abstract; the C++ struct itself could be created.
const ClassRegistrationOf<Abstract> s_Abstract(kImage, "Tests", "Abstract", [](auto& c) { c.Abstract(); });

const ClassRegistrationOf<ThrowingConstructor> s_ThrowingConstructor(kImage, "Tests", "ThrowingConstructor");
} // namespace

ScriptClass* GetVectorClass()
{
    return ClassOf<Vector>();
}
} // namespace TrellisTests
