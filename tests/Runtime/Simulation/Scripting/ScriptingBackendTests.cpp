/*
 * Checks the scripting backend functions against the Trellis runtime: wrappers, raised exceptions,
 * arrays, strings, class and method lookup, field checks and the text taken from exceptions. Test
 * classes come from one registered image through TestClass, and Raised turns a thrown script
 * exception into two strings that tables can compare. Where the backend needs answers from the
 * engine, a test fills a FakeEngineServices and installs it for its own scope; calls made before
 * that show the behaviour without a scripting manager. ConsoleCapture is used where a failure is
 * logged instead of thrown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "tests/Runtime/Simulation/Scripting/ScriptingTestClasses.h"
#include "tests/Runtime/Simulation/Scripting/ScriptingTestSupport.h"

using namespace Trellis;

namespace
{
// Gives null for an unknown name, so a misspelt class shows up as a null class in the test that
// uses it.
ScriptingClassPtr TestClass(const char* name)
{
    return FindScriptingClass("ScriptingTests.dll", "Tests", name);
}

// The class name and message of the exception a call raises.
template <class Call> std::pair<std::string, std::string> Raised(Call call)
{
    try
    {
        call();
    }
    catch (const ScriptException& e)
    {
        // The full name includes the namespace, as in "System.ArgumentException", so equal short
        // names in different namespaces stay distinct.
        return {e.GetException()->m_Class->GetFullName(), GetExceptionMessage(e.GetException())};
    }
    // Reached only when the call returned normally. An empty class name therefore means nothing
    // was raised, whereas an empty message alone doesn't.
    return {"", ""};
}
} // namespace

TEST(ScriptingWrapper, InstanceIDAndCachedPointerFollowTheHeader)
{
    ScriptingClassPtr objectClass = FindScriptingClass("VelkoEngine.dll", "VelkoEngine", "Object");
    ASSERT_NE(objectClass, nullptr);
    EXPECT_EQ(objectClass, GetScriptingObjectWrapperClass());
    // The fields begin after a 16 byte object header. The ID sits at 16, and the pointer, aligned
    // to 8 bytes, starts at 24. Native code reads both through ScriptingObjectWrapper, so the two
    // layouts have to agree.
    EXPECT_EQ(ScriptingFieldGetOffset(ScriptingClassGetFieldFromName(objectClass, "m_InstanceID")), 16);
    EXPECT_EQ(ScriptingFieldGetOffset(ScriptingClassGetFieldFromName(objectClass, "m_CachedPtr")), 24);
    EXPECT_EQ(ScriptingTypeGetTypeCode(ScriptingFieldGetType(ScriptingClassGetFieldFromName(objectClass, "m_CachedPtr"))), kTypeI);

    ScriptingObjectPtr wrapper = ScriptingObjectNew(TestClass("Component"));
    // Only its address matters: the cached pointer is stored and compared, not followed.
    int native = 0;
    ScriptingObjectSetCachedPtr(wrapper, &native);
    ScriptingObjectSetInstanceID(wrapper, -1234);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(wrapper), &native);
    EXPECT_EQ(ScriptingObjectGetInstanceID(wrapper), -1234);
    // The same value read through the struct shows that the accessor and the native layout use one
    // location.
    EXPECT_EQ(static_cast<ScriptingObjectWrapper*>(wrapper)->m_InstanceID, -1234);
    ScriptingObjectSetCachedPtr(wrapper, nullptr);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(wrapper), nullptr);

    // A null script object is accepted by both getters and reads as no pointer and ID 0.
    EXPECT_EQ(ScriptingObjectGetCachedPtr(GetScriptingNull()), nullptr);
    EXPECT_EQ(ScriptingObjectGetInstanceID(GetScriptingNull()), 0);
}

TEST(ScriptingWrapper, WrapperForClassIDUsesTheNearestBaseWithAClass)
{
    // Must stay ahead of the installation below, as it tests the state without engine services.
    EXPECT_EQ(CreateScriptingWrapperForClassID(114), nullptr) << "no scripting manager yet";

    FakeEngineServices services;
    ScopedEngineServices installed(services);
    services.classForClassID[2] = TestClass("Component");
    // Each entry maps a class ID to its base. 114 has no script class, nor has 8, so the search
    // climbs from 114 to 8 to 2 and takes Component there.
    services.baseClassID = {{8, 2}, {114, 8}, {2, 0}, {40, 0}};

    ScriptingObjectPtr wrapper = CreateScriptingWrapperForClassID(114);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(wrapper), TestClass("Component"));
    // The wrapper is new and bound to no object yet, hence ID 0.
    EXPECT_EQ(ScriptingObjectGetInstanceID(wrapper), 0);
    // 40 leads straight to 0, where the chain ends without a class, so no wrapper is made.
    EXPECT_EQ(CreateScriptingWrapperForClassID(40), nullptr);
    EXPECT_EQ(CreateScriptingWrapperForClassID(0), nullptr);
}

TEST(ScriptingExceptions, RaisingFunctionsThrowTheirClasses)
{
    // The calls run while the table is being built, so all exceptions have been raised and caught
    // before the first comparison. The texts with arguments also prove that the format string is
    // applied.
    struct Case
    {
        std::pair<std::string, std::string> raised;
        const char* className;
        const char* message;
    } cases[] = {
        {Raised([] { RaiseNullReferenceException("null %d", 1); }), "System.NullReferenceException", "null 1"},
        {Raised([] { RaiseIndexOutOfRangeException("index %s", "5"); }), "System.IndexOutOfRangeException", "index 5"},
        {Raised([] { RaiseArgumentException("argument"); }), "System.ArgumentException", "argument"},
        {Raised([] { RaiseSecurityException("denied"); }), "System.Security.SecurityException", "denied"},
        {Raised([] { RaiseManagedException("System", "InvalidCastException", "cast %s", "x"); }), "System.InvalidCastException", "cast x"},
        {Raised([] { RaiseVelkoException("engine %i", 7); }), "VelkoEngine.VelkoException", "engine 7"},
        {Raised([] { RaiseNullExceptionForObject(nullptr); }), "System.NullReferenceException", ""},
        {Raised([] { ThrowIfNullArgument(static_cast<ScriptingObjectPtr>(nullptr)); }), "System.NullReferenceException", "(null)"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.raised.first, c.className);
        EXPECT_EQ(c.raised.second, c.message);
    }
    // Besides the script class, the C++ type of the exception counts: native code can catch these
    // two by their own types.
    EXPECT_THROW(RaiseVelkoException("typed"), VelkoException);
    EXPECT_THROW(RaiseNullReferenceException("typed"), NullReferenceException);
    ScriptingObjectPtr object = ScriptingStringNew("x");
    // A non-null argument comes back unchanged, so the check can wrap an argument inside an
    // expression.
    EXPECT_EQ(ThrowIfNullArgument(object), object);
    EXPECT_EQ(ThrowIfNullArgumentSecond(object), object);
}

TEST(ScriptingExceptions, LongMessagesAreCutTo5119Characters)
{
    // Longer than the limit, and passed through "%s" so that the formatted result is cut and not
    // the format string.
    std::string longText(6000, 'm');
    auto raised = Raised([&] { RaiseArgumentException("%s", longText.c_str()); });
    EXPECT_EQ(raised.second.size(), 5119u);
    // The boundary itself: 5119 characters pass whole. The temporary string lives until the
    // raising call ends, so its pointer stays valid.
    auto exact = Raised([&] { RaiseArgumentException("%s", longText.substr(0, 5119).c_str()); });
    EXPECT_EQ(exact.second.size(), 5119u);
}

TEST(ScriptingArrays, SizeElementsAndNull)
{
    // A null array counts as empty, so a loop over its size does nothing.
    EXPECT_EQ(ScriptingArraySize(nullptr), 0);
    // The 8 is the element size in bytes, one reference; the 3 is the length.
    ScriptingArrayPtr strings = ScriptingArrayNew(GetStringClass(), 8, 3);
    EXPECT_EQ(ScriptingArraySize(strings), 3);
    ScriptingArraySetString(strings, 1, ScriptingStringNew("one"));
    EXPECT_EQ(ScriptingStringToUTF8(ScriptingArrayGetString(strings, 1)), "one");
    EXPECT_EQ(*ScriptingArrayStringElementPtr(strings, 1), ScriptingArrayGetString(strings, 1));
    // Elements start 32 bytes into the array object, so index 2 with 8 byte elements lies at 32 +
    // 2 * 8 = 48.
    EXPECT_EQ(static_cast<char*>(ScriptingArrayElementAddress(strings, 2, 8)) - reinterpret_cast<char*>(strings), 32 + 16);

    ScriptingArrayPtr objects = ScriptingArrayNew(GetSystemObjectClass(), 8, 2);
    ScriptingObjectPtr object = ScriptingObjectNew(TestClass("Parent"));
    ScriptingArraySetElement(objects, 0, object);
    EXPECT_EQ(ScriptingArrayGetObject(objects, 0), object);
    // Elements that were not set read as null.
    EXPECT_EQ(ScriptingArrayGetObject(objects, 1), nullptr);

    // Value elements are stored inline, so the size passed is that of a float, 4, and the typed
    // accessor must use the same type.
    ScriptingArrayPtr numbers = ScriptingArrayNew(ClassOf<float>(), 4, 2);
    ScriptingArrayElement<float>(numbers, 1) = 2.5f;
    EXPECT_EQ(ScriptingArrayElement<float>(numbers, 1), 2.5f);
}

TEST(ScriptingArrays, StringArrayFromVectorMakesOneNewStringPerElement)
{
    // Covers an empty vector, empty strings among others, an embedded zero and two byte UTF-8
    // characters. The explicit length 3 is needed, as the string constructor would otherwise stop
    // at the zero.
    const std::vector<std::vector<std::string>> cases = {{}, {""}, {"one", "", "three"}, {std::string("a\0b", 3), "\xC3\xA9t\xC3\xA9"}};
    for (const std::vector<std::string>& strings : cases)
    {
        ScriptingArrayPtr array = ScriptingStringArrayFromVector(strings);
        // An empty vector gives an array of length 0, not null.
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(GetObjectClass(array), GetArrayClass(GetStringClass()));
        ASSERT_EQ(ScriptingArraySize(array), int(strings.size()));
        for (size_t i = 0; i < strings.size(); ++i)
        {
            // An empty string becomes a string object too; null elements don't occur.
            ASSERT_NE(ScriptingArrayGetString(array, int(i)), nullptr);
            EXPECT_EQ(ScriptingStringToUTF8(ScriptingArrayGetString(array, int(i))), strings[i]) << i;
        }
    }
}

TEST(ScriptingStrings, ConversionsAndNull)
{
    EXPECT_EQ(ScriptingStringToUTF8(nullptr), "");
    // The text mixes one, two and four byte UTF-8 characters, and the round trip must return the
    // same bytes.
    EXPECT_EQ(ScriptingStringToUTF8(ScriptingStringNew("Gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80")), "Gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80");
    // The length wins over the terminator: 2 takes "ab" from the longer text.
    EXPECT_EQ(ScriptingStringToUTF8(ScriptingStringNewLen("abcdef", 2)), "ab");
    ICallString none{nullptr};
    ICallString some{ScriptingStringNew("arg")};
    EXPECT_TRUE(ScriptingStringArgIsNull(none));
    EXPECT_FALSE(ScriptingStringArgIsNull(some));
    // Null converts to an empty string, so code that must tell null from empty has to ask
    // ScriptingStringArgIsNull first.
    EXPECT_EQ(ScriptingStringArgToUTF8(none), "");
    EXPECT_EQ(ScriptingStringArgToUTF8(some), "arg");
}

TEST(ScriptingClasses, QueriesForwardToTheRuntime)
{
    ScriptingClassPtr child = TestClass("Child");
    ASSERT_NE(child, nullptr);
    EXPECT_STREQ(ScriptingClassGetName(child), "Child");
    EXPECT_STREQ(ScriptingClassGetNamespace(child), "Tests");
    EXPECT_EQ(ScriptingClassGetParent(child), TestClass("Parent"));
    EXPECT_TRUE(ScriptingClassIsSubclassOf(child, TestClass("Parent")));
    // A class counts as a subclass of itself; callers that want strict inheritance have to exclude
    // equality themselves.
    EXPECT_TRUE(ScriptingClassIsSubclassOf(child, child));
    EXPECT_FALSE(ScriptingClassIsSubclassOf(TestClass("Parent"), child));
    EXPECT_EQ(ScriptingClassGetSystemType(nullptr), nullptr);
    EXPECT_EQ(ScriptingClassFromSystemType(nullptr), nullptr);
    EXPECT_EQ(ScriptingClassFromSystemType(ScriptingClassGetSystemType(child)), child);
    // FindImage is given the name without extension, while FindScriptingClass was given
    // "ScriptingTests.dll"; both lead to one image.
    EXPECT_EQ(ScriptingClassGetImage(child), FindImage("ScriptingTests"));
    EXPECT_EQ(ScriptingGetCoreLibraryImage(), GetCoreLibraryImage());
    // A missing class and a missing image give the same null, without an exception.
    EXPECT_EQ(FindScriptingClass("ScriptingTests.dll", "Tests", "Missing"), nullptr);
    EXPECT_EQ(FindScriptingClass("Missing.dll", "Tests", "Child"), nullptr);

    std::vector<ScriptingMethodPtr> methods;
    ScriptingClassGetMethods(child, methods);
    ASSERT_GE(methods.size(), 2u);
    // The first entry is the Run with two parameters that the search by name below also finds
    // first.
    EXPECT_STREQ(ScriptingMethodGetName(methods[0]), "Run");
    EXPECT_EQ(ScriptingMethodGetParamCount(methods[0]), 2);
}

TEST(ScriptingClasses, MethodSearchByNameCountAndFlags)
{
    ScriptingClassPtr parent = TestClass("Parent");
    ScriptingClassPtr child = TestClass("Child");
    // Child's own Run takes two parameters; Parent has versions with one and with none. Asking for
    // one parameter therefore reaches Parent, and forbidding the parent search turns the same
    // question into null. The static and no-parameter flags likewise pass over Child's version and
    // end at Parent's empty one.
    struct Case
    {
        const char* name;
        int count;
        int flags;
        ScriptingClassPtr expectedClass;
        int expectedParams;
    } cases[] = {
        // -1 takes the first of that name, the class before its parents.
        {"Run", -1, 0, child, 2},
        {"Run", 1, 0, parent, 1},
        {"Run", 0, 0, parent, 0},
        {"Run", -1, kScriptingMethodStaticOnly, parent, 0},
        {"Run", -1, kScriptingMethodNoParameters, parent, 0},
        {"Run", 1, kScriptingMethodDontSearchParents, nullptr, 0},
        {"Run", 3, 0, nullptr, 0},
        {"Only", -1, 0, parent, 0},
        {"Only", -1, kScriptingMethodDontSearchParents, nullptr, 0},
        {"Missing", -1, 0, nullptr, 0},
        // An open generic method never matches; the parent's is open too.
        {"Generic", -1, 0, child, 0},
    };
    // Asked twice: the second round is answered from remembered lookups,
    // which must tell the counts and flags of one name apart.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.count) + " " + std::to_string(c.flags) + " round " +
                         std::to_string(round));
            ScriptingMethodPtr method = ScriptingClassFindMethodWithFlags(child, c.name, c.count, c.flags);
            if (c.expectedClass == nullptr)
            {
                EXPECT_EQ(method, nullptr);
                // Skips the checks below, which would dereference the null method.
                continue;
            }
            ASSERT_NE(method, nullptr);
            EXPECT_EQ(method->GetClass(), c.expectedClass);
            EXPECT_EQ(ScriptingMethodGetParamCount(method), c.expectedParams);
        }
    // The plain search equals the search with flags 0: parents included, static and instance
    // methods alike.
    EXPECT_EQ(ScriptingClassFindMethod(child, "Run", -1), ScriptingClassFindMethodWithFlags(child, "Run", -1, 0));
    EXPECT_EQ(ScriptingClassFindMethod(parent, "Generic", -1), nullptr);
    EXPECT_TRUE(ScriptingMethodIsInstance(ScriptingClassFindMethodWithFlags(child, "Run", -1, kScriptingMethodInstanceOnly)));
}

TEST(ScriptingFieldChecks, PublicListsAndEnumMessages)
{
    EXPECT_TRUE(IsPublicField(kFieldAttrPublic));
    // Further attribute bits such as static don't disturb the answer; only the access part
    // decides.
    EXPECT_TRUE(IsPublicField(kFieldAttrPublic | kFieldAttrStatic));
    EXPECT_FALSE(IsPublicField(kFieldAttrPrivate));
    EXPECT_FALSE(IsPublicField(kFieldAttrFamily));

    ScriptingClassPtr floatList = GetListClass(ClassOf<float>());
    EXPECT_TRUE(IsGenericList(floatList));
    // Both a list of a concrete type and the open list definition count as generic lists.
    EXPECT_TRUE(IsGenericList(GetOpenListClass()));
    EXPECT_FALSE(IsGenericList(TestClass("Parent")));
    EXPECT_FALSE(IsGenericList(nullptr));
    ScriptingFieldPtr items = GetListItemsField(floatList);
    // The storage field of a list is an array of its element type, here an array of float.
    ASSERT_NE(items, nullptr);
    EXPECT_STREQ(ScriptingFieldGetName(items), "_items");
    EXPECT_EQ(ScriptingClassFromType(ScriptingFieldGetType(items)), GetArrayClass(ClassOf<float>()));
    // A class that is no list gives null, so the result needs a check before use.
    EXPECT_EQ(GetListItemsField(TestClass("Parent")), nullptr);

    ScriptingFieldPtr mode = ScriptingClassGetFieldFromName(TestClass("Settings"), "m_Mode");
    // The message gives the enum's underlying type with its namespace but the declaring class by
    // its short name.
    EXPECT_EQ(FormatUnsupportedEnumTypeMessage(mode), "Unsupported enum type 'System.Int64' used for field 'm_Mode' in class 'Settings'");
}

TEST(ScriptingObjects, DefaultConstructorFailureIsLoggedAndTheCallerGoesOn)
{
    FakeEngineServices services;
    ScopedEngineServices installed(services);
    ScriptingClassPtr utility = FindScriptingClass("VelkoEngine.dll", "VelkoEngine", "StackTraceUtility");
    // Logging an exception needs its text, which comes from this script method, found by name with
    // three parameters.
    services.commonMethods[kCommonMethodExtractStringFromExceptionInternal] =
        ScriptingClassFindMethod(utility, "ExtractStringFromExceptionInternal", 3);

    ConsoleCapture console;
    // Null is ignored, and a constructor that succeeds logs nothing; both are checked before the
    // failing case, while the console is still empty.
    RunDefaultConstructorLogException(nullptr);
    EXPECT_EQ(ConsoleCapture::Text(), "");
    RunDefaultConstructorLogException(ScriptingObjectNew(TestClass("Parent")));
    EXPECT_EQ(ConsoleCapture::Text(), "");
    // Simply reaching the next line is part of the test: the constructor's exception is caught
    // inside and doesn't get to the caller.
    RunDefaultConstructorLogException(ScriptingObjectNew(TestClass("FailingConstructor")));
    EXPECT_NE(ConsoleCapture::Text().find("ArgumentException: constructor failed"), std::string::npos) << ConsoleCapture::Text();
    EXPECT_NE(ConsoleCapture::Text().find("Script.Thrower()"), std::string::npos);
}

TEST(ScriptingObjects, ExceptionStringsComeFromTheScriptSideUtility)
{
    ScriptingExceptionPtr exception = MakeException(GetCoreLibraryImage(), "System", "ArgumentException", "bad");
    // Filled before any services are installed, so it has to stay empty and the call must not
    // fail.
    ScriptingExceptionReport empty;
    ExtractExceptionStrings(exception, empty);
    EXPECT_EQ(empty.message, "") << "without a scripting manager the texts stay empty";

    FakeEngineServices services;
    ScopedEngineServices installed(services);
    ScriptingClassPtr utility = FindScriptingClass("VelkoEngine.dll", "VelkoEngine", "StackTraceUtility");
    services.commonMethods[kCommonMethodExtractStringFromExceptionInternal] =
        ScriptingClassFindMethod(utility, "ExtractStringFromExceptionInternal", 3);
    // A second script method, with two parameters, turns the raw stack trace into the processed
    // one; the "processed " prefix below shows that it ran.
    services.commonMethods[kCommonMethodPostprocessStacktrace] = ScriptingClassFindMethod(utility, "PostprocessStacktrace", 2);

    ScriptingExceptionReport report;
    ExtractExceptionStrings(exception, report);
    EXPECT_EQ(report.message, "ArgumentException: bad");
    EXPECT_EQ(report.stackTrace, "Script.Thrower()");
    EXPECT_EQ(report.processedStackTrace, "processed Script.Thrower()");
    // File and line aren't determined on this platform: a fixed text and -1 take their place, so
    // they can't be used to locate the error.
    EXPECT_EQ(report.file, "currently not available on trellis");
    EXPECT_EQ(report.line, -1);

    ConsoleCapture console;
    ScriptingExceptionReport failed;
    // For this exception the script side utility throws an InvalidCastException itself. The second
    // exception is not passed on: the message stays empty and the console names the class of the
    // second one.
    ExtractExceptionStrings(MakeException(GetCoreLibraryImage(), "System", "ArgumentException", "unreadable"), failed);
    EXPECT_EQ(failed.message, "");
    EXPECT_NE(ConsoleCapture::Text().find("Couldn't extract exception string from exception (another exception of class "
                                          "'InvalidCastException' was thrown while processing the stack trace)"),
              std::string::npos)
        << ConsoleCapture::Text();
}
