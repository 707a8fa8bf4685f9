/*
 * Tests for calling script methods from native code: building argument lists, matching their count
 * to a method, following a thrown exception to the caller and the console, and reading back boxed
 * results. The invocation tests find a method by name, add arguments in parameter order, invoke,
 * and unbox what comes back. The expected values rest on the methods of the shared test assembly,
 * so the two have to change together.
 */
#include <gtest/gtest.h>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingInvocation.h"
#include "tests/Runtime/Simulation/Scripting/ScriptingTestClasses.h"
#include "tests/Runtime/Simulation/Scripting/ScriptingTestSupport.h"

using ScriptingTests::Parent;

namespace
{
ScriptingClassPtr ParentClass()
{
    return FindScriptingClass("ScriptingTests.dll", "Tests", "Parent");
}
} // namespace

TEST(ScriptingArgumentsTest, ValueArgumentsPointAtTheirSlots)
{
    ScriptingArguments arguments;
    arguments.AddBoolean(true);
    arguments.AddInt(-5);
    arguments.AddFloat(1.5f);
    arguments.AddString("text");
    arguments.AddIntPtr(77);
    // Stops the test here if the count is wrong, because the lines below index entries 0 to 4
    // directly.
    ASSERT_EQ(arguments.GetCount(), 5);
    EXPECT_EQ(arguments.GetTypeAt(0), 0);
    EXPECT_EQ(arguments.GetTypeAt(1), 1);
    EXPECT_EQ(arguments.GetTypeAt(2), 2);
    EXPECT_EQ(arguments.GetTypeAt(3), 3);
    // Type tags are not running positions: the pointer-sized argument is the fifth one added, at
    // index 4, but carries tag 8.
    EXPECT_EQ(arguments.GetTypeAt(4), 8);
    EXPECT_EQ(*static_cast<int32_t*>(arguments.GetArgumentPointers()[0]), 1);
    EXPECT_EQ(*static_cast<int32_t*>(arguments.GetArgumentPointers()[1]), -5);
    EXPECT_EQ(*static_cast<float*>(arguments.GetArgumentPointers()[2]), 1.5f);
    // A string entry is the string reference itself, so it is cast and not dereferenced as the
    // value entries are.
    EXPECT_EQ(ScriptingStringToUTF8(static_cast<ScriptingStringPtr>(arguments.GetArgumentPointers()[3])), "text");
    EXPECT_EQ(*static_cast<intptr_t*>(arguments.GetArgumentPointers()[4]), 77);
    // The three 32-bit values sit in consecutive slots 0, 1, 2.
    EXPECT_EQ(static_cast<int32_t*>(arguments.GetArgumentPointers()[1]) - static_cast<int32_t*>(arguments.GetArgumentPointers()[0]), 1);
    EXPECT_EQ(static_cast<int32_t*>(arguments.GetArgumentPointers()[2]) - static_cast<int32_t*>(arguments.GetArgumentPointers()[0]), 2);
}

TEST(ScriptingInvocationTest, InvokesAndChecksTheArgumentCount)
{
    ScriptingObjectPtr target = ScriptingObjectNew(ParentClass());
    ScriptingInvocation invocation(target, "Count");
    ASSERT_NE(invocation.method, nullptr);
    invocation.Arguments().AddInt(4);
    invocation.Arguments().AddInt(9);
    // Two arguments do not fit the method found, so the checked call returns null.
    // AdjustArgumentCount then makes the list fit, and the same invocation can be used again.
    EXPECT_FALSE(invocation.Check());
    EXPECT_EQ(invocation.InvokeChecked(), nullptr);
    invocation.AdjustArgumentCount();
    EXPECT_TRUE(invocation.Check());
    ScriptingObjectPtr result = invocation.InvokeChecked();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(ScriptingObjectUnbox(result)), 5);

    // One parameter, no argument: no call, no message.
    Parent::s_Calls = 0;
    ConsoleCapture console;
    ScriptingInvocation noArgument(target, "Run");
    // Replaces the method found by name with the overload taking one parameter, so that the empty
    // argument list is certain to mismatch.
    noArgument.method = ScriptingClassFindMethod(ParentClass(), "Run", 1);
    EXPECT_EQ(noArgument.InvokeChecked(), nullptr);
    EXPECT_EQ(Parent::s_Calls, 0);
    EXPECT_EQ(ConsoleCapture::Text(), "");
}

TEST(ScriptingInvocationTest, ExceptionsAreStoredAndLoggedUnlessLoggingIsOff)
{
    ScriptingObjectPtr target = ScriptingObjectNew(ParentClass());
    for (bool log : {true, false})
    {
        ConsoleCapture console;
        ScriptingInvocation invocation(target, "Fail");
        invocation.logException = log;
        invocation.logContext = 1234;
        ScriptingExceptionPtr exception = nullptr;
        EXPECT_EQ(invocation.Invoke(&exception), nullptr);
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(invocation.exception, exception);
        EXPECT_EQ(Trellis::GetExceptionMessage(exception), "failed on purpose");
        // With logging on the text must not be empty, with logging off it must be. The exception
        // reaches the caller in both passes.
        EXPECT_EQ(ConsoleCapture::Text().empty(), !log);
    }
}

TEST(ScriptingInvocationTest, InvokeReturnsTrueOnlyForABoxedTrue)
{
    ScriptingObjectPtr target = ScriptingObjectNew(ParentClass());
    struct Case
    {
        const char* method;
        int32_t argument;
        bool expected;
    } cases[] = {{"IsPositive", 3, true}, {"IsPositive", -3, false}, {"IsPositive", 0, false}, {"Nothing", 0, false}};
    ConsoleCapture console;
    for (const Case& c : cases)
    {
        ScriptingInvocation invocation(target, c.method);
        invocation.logException = false;
        // "Nothing" is called without arguments; the 0 in its row only fills the column.
        if (std::string(c.method) == "IsPositive")
            invocation.Arguments().AddInt(c.argument);
        EXPECT_EQ(invocation.InvokeReturnsTrue(), c.expected) << c.method << " " << c.argument;
    }
}

TEST(ScriptingInvocationTest, ByNamesAndConvertedArguments)
{
    // An unknown class leaves the method null instead of failing in the constructor.
    ScriptingInvocation missing("ScriptingTests.dll", "Tests", "Nope", "Run");
    EXPECT_EQ(missing.method, nullptr);
    ScriptingInvocation byNames("ScriptingTests.dll", "Tests", "Parent", "Run");
    ASSERT_NE(byNames.method, nullptr);

    ScriptingMethodPtr sum = ScriptingClassFindMethod(ParentClass(), "Sum", 2);
    ScriptingArguments arguments;
    arguments.AddInt(2);
    arguments.AddInt(3);
    ScriptingExceptionPtr exception = nullptr;
    // The arguments go in as the ints 2 and 3, and the result is unboxed as the float 5.0.
    ScriptingObjectPtr result = ScriptingRuntimeInvokeConvertArgs(sum, ScriptingObjectNew(ParentClass()), arguments, &exception, true);
    EXPECT_EQ(exception, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_FLOAT_EQ(*static_cast<float*>(ScriptingObjectUnbox(result)), 5.0f);
}
