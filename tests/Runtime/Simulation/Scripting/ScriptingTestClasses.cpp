/*
 * Gives the scripting tests script classes to find, create and call, with results that tell which
 * method ran. Parent and Child count their calls in the shared s_Calls, other methods return known
 * values or throw, and FailingConstructor throws while it is being made. A replacement for
 * StackTraceUtility answers with fixed text that log tests can compare. Static registration
 * objects describe the classes, so this happens during static initialization rather than in a
 * test.
 */
#include "tests/Runtime/Simulation/Scripting/ScriptingTestClasses.h"

#include <string>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"

using namespace Trellis;

namespace ScriptingTests
{
// Shared by Parent::Run, Parent::RunStatic and Child::Run. Nothing here sets it back to zero, so a
// test has to reset it or compare the difference.
int Parent::s_Calls = 0;

namespace
{
ScriptString* ExtractStackTrace()
{
    return NewString("Script.Frame()");
}

// Joins the class name and the message with a colon and a space. The message "unreadable" makes
// the extraction itself throw, and it does so before either output is assigned, so both keep the
// caller's values.
void ExtractStringFromExceptionInternal(ScriptObject* exception, ScriptString*& message, ScriptString*& stackTrace)
{
    if (GetExceptionMessage(exception) == "unreadable")
        throw InvalidCastException("cannot read it");
    message = NewString((exception->m_Class->GetName() + std::string(": ") + GetExceptionMessage(exception)).c_str());
    stackTrace = NewString("Script.Thrower()");
}

// The prefix shows that a trace went through this step: "Script.Frame()" becomes "processed
// Script.Frame()". The flag has no effect.
ScriptString* PostprocessStacktrace(ScriptString* trace, bool)
{
    return NewString(("processed " + StringToUTF8(trace)).c_str());
}

struct StackTraceUtility : ScriptObject
{
};

// The three methods are free functions above, registered under a class that has no members of its
// own.
const ClassRegistrationOf<StackTraceUtility> s_StackTraceUtility("VelkoEngine.dll", "VelkoEngine", "StackTraceUtility",
                                                                 [](auto& c)
                                                                 {
                                                                     c.template Method<&ExtractStackTrace>("ExtractStackTrace");
                                                                     c.template Method<&ExtractStringFromExceptionInternal>(
                                                                         "ExtractStringFromExceptionInternal");
                                                                     c.template Method<&PostprocessStacktrace>("PostprocessStacktrace");
                                                                 });

const char* const kImage = "ScriptingTests";

const ClassRegistrationOf<Parent> s_Parent(kImage, "Tests", "Parent",
                                           [](auto& c)
                                           {
                                               // Two methods share the script name "Run", one
                                               // taking an integer on an instance and one static
                                               // without parameters. The C++ names differ, so each
                                               // address can be taken without a cast.
                                               c.template Method<&Parent::Run>("Run");
                                               c.template Method<&Parent::RunStatic>("Run");
                                               c.template Method<&Parent::Fail>("Fail");
                                               c.template Method<&Parent::IsPositive>("IsPositive");
                                               c.template Method<&Parent::Nothing>("Nothing");
                                               c.template Method<&Parent::Count>("Count");
                                               c.template Method<&Parent::Sum>("Sum");
                                               // Marked as an open generic here, while Child
                                               // registers a method of the same name without the
                                               // mark.
                                               c.template Method<&Parent::Generic>("Generic").OpenGeneric();
                                               c.template Method<&Parent::Only>("Only");
                                           });

const ClassRegistrationOf<Child> s_Child(kImage, "Tests", "Child",
                                         [](auto& c)
                                         {
                                             // The first Parent is the registration call, the
                                             // second the test class that becomes the base.
                                             c.template Parent<Parent>();
                                             // Takes two parameters, so a search for "Run" by name
                                             // alone could mean this one or either of the base's
                                             // two.
                                             c.template Method<&Child::Run>("Run");
                                             c.template Method<&Child::Generic>("Generic");
                                         });

const ClassRegistrationOf<Component> s_Component(kImage, "Tests", "Component",
                                                 [](auto& c)
                                                 {
                                                     c.template Parent<ScriptingObjectWrapper>();
                                                     c.Field("m_Enabled", &Component::m_Enabled);
                                                 });

const ClassRegistrationOf<Mode> s_Mode(kImage, "Tests", "Mode");

const ClassRegistrationOf<Settings> s_Settings(kImage, "Tests", "Settings",
                                               [](auto& c)
                                               {
                                                   c.Field("m_Mode", &Settings::m_Mode);
                                                   c.Field("m_Weights", &Settings::m_Weights);
                                               });

// No method is listed; the constructor is what the tests need.
const ClassRegistrationOf<FailingConstructor> s_FailingConstructor(kImage, "Tests", "FailingConstructor");
} // namespace

void Parent::Run(int32_t value)
{
    s_Calls += value;
}

void Parent::RunStatic()
{
    ++s_Calls;
}

void Parent::Fail()
{
    throw ArgumentException("failed on purpose");
}

// Covers both results and a failure: 5 gives true, -5 gives false and 0 throws.
bool Parent::IsPositive(int32_t value)
{
    if (value == 0)
        throw ArgumentException("zero");
    return value > 0;
}

ScriptObject* Parent::Nothing()
{
    return nullptr;
}

int32_t Parent::Count(int32_t value)
{
    return value + 1;
}

float Parent::Sum(float a, int32_t b)
{
    return a + static_cast<float>(b);
}

// Adds the product, so the sum tells the overloads apart: Run(3, 4) adds 12 where Parent::Run(3)
// adds 3 and RunStatic adds 1.
void Child::Run(int32_t a, int32_t b)
{
    s_Calls += a * b;
}

FailingConstructor::FailingConstructor()
{
    throw ArgumentException("constructor failed");
}
} // namespace ScriptingTests
