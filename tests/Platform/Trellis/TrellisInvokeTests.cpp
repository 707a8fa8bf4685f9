/*
 * Calls registered script methods by name through Invoke and InvokeArray and checks the ways an
 * outcome comes back: as a boxed result, through by-reference arguments, or as an exception. The
 * fixture gives each test a fresh Base object whose m_Count of 10 enters the expected numbers, and
 * an exception slot that successive calls in a test share. The later tests cover what surrounds a
 * call: virtual lookup, running a constructor in place, boxing, and raising script exceptions as
 * C++ types.
 */
#include <gtest/gtest.h>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "tests/Platform/Trellis/TrellisTestClasses.h"

namespace TrellisInvokeTestsFile
{
using namespace Trellis;
using TrellisTests::Base;
using TrellisTests::Derived;

namespace
{
// A count of -1 leaves the number of parameters open: the same default finds Add with two and
// Twice with one. The class must be registered, because the result of FindClass is used at once.
ScriptMethod* MethodOf(const char* className, const char* name, int count = -1)
{
    return FindClass(FindImage("TrellisTests"), "Tests", className)->FindOwnMethod(name, count);
}

class TrellisInvoke : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Object = static_cast<Base*>(NewObject(ClassOf<Base>()));
        // NewObject runs no constructor, so m_Count has to be set by hand before Add or Scale can
        // give a known number.
        m_Object->m_Count = 10;
    }
    Base* m_Object = nullptr;
    ScriptObject* m_Exception = nullptr;
};
} // namespace

TEST_F(TrellisInvoke, InstanceMethodWithValueArgumentsReturnsBoxedResult)
{
    int32_t a = 2, b = 3;
    // A value argument goes in as the address of the value. Add returns 2 + 3 + m_Count, so 15
    // also proves that the instance arrived.
    void* args[] = {&a, &b};
    ScriptObject* result = Invoke(MethodOf("Base", "Add"), m_Object, args, &m_Exception);
    EXPECT_EQ(m_Exception, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->m_Class, ClassOf<int32_t>());
    EXPECT_EQ(*static_cast<int32_t*>(Unbox(result)), 15);
}

TEST_F(TrellisInvoke, ConstMethodAndStaticMethod)
{
    float factor = 0.5f;
    void* scaleArgs[] = {&factor};
    ScriptObject* scaled = Invoke(MethodOf("Base", "Scale"), m_Object, scaleArgs, &m_Exception);
    ASSERT_NE(scaled, nullptr);
    EXPECT_FLOAT_EQ(*static_cast<float*>(Unbox(scaled)), 5.0f);

    int32_t value = 21;
    void* args[] = {&value};
    // Twice is static and touches no instance, so null is a valid object here; 21 * 2 gives 42.
    ScriptObject* result = Invoke(MethodOf("Base", "Twice"), nullptr, args, &m_Exception);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(Unbox(result)), 42);
}

TEST_F(TrellisInvoke, ReferenceArgumentsArePassedAsObjects)
{
    // A reference argument is the object pointer itself, not the address of a variable that holds
    // it.
    void* args[] = {NewString("Ada")};
    ScriptObject* result = Invoke(MethodOf("Base", "Greet"), m_Object, args, &m_Exception);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(StringToUTF8(static_cast<ScriptString*>(result)), "Hello Ada");
}

TEST_F(TrellisInvoke, ByReferenceParametersWriteBack)
{
    int32_t out = 0;
    ScriptString* text = nullptr;
    // For a by-reference parameter the entry is the address of the caller's variable. For the
    // string that is a pointer to the pointer, which lets SetOut replace it.
    void* args[] = {&out, &text};
    Invoke(MethodOf("Base", "SetOut"), m_Object, args, &m_Exception);
    EXPECT_EQ(m_Exception, nullptr);
    EXPECT_EQ(out, 42);
    EXPECT_EQ(StringToUTF8(text), "out");
}

TEST_F(TrellisInvoke, ThrownScriptExceptionsLandInTheOutSlot)
{
    struct Case
    {
        ScriptString* argument;
        const char* exceptionClass;
        const char* message;
    } cases[] = {
        {NewString("bad value"), "ArgumentException", "bad value"},
        {nullptr, "NullReferenceException", "no message"},
    };
    for (const Case& c : cases)
    {
        // In the second case the string is null, not the instance: Base::Fail runs, finds the null
        // and throws with its own text.
        void* args[] = {c.argument};
        ScriptObject* result = Invoke(MethodOf("Base", "Fail"), m_Object, args, &m_Exception);
        EXPECT_EQ(result, nullptr);
        ASSERT_NE(m_Exception, nullptr);
        EXPECT_STREQ(m_Exception->m_Class->GetName(), c.exceptionClass);
        EXPECT_EQ(GetExceptionMessage(m_Exception), c.message);
    }
    // A successful call clears the slot.
    int32_t a = 1, b = 1;
    void* args[] = {&a, &b};
    Invoke(MethodOf("Base", "Add"), m_Object, args, &m_Exception);
    EXPECT_EQ(m_Exception, nullptr);
}

TEST_F(TrellisInvoke, WithoutOutSlotTheExceptionPropagatesAsItsCppType)
{
    void* args[] = {NewString("thrown")};
    try
    {
        Invoke(MethodOf("Base", "Fail"), m_Object, args, nullptr);
        FAIL() << "no exception";
    }
    catch (const ArgumentException& e)
    {
        // what() puts the full class name and a colon before the text, while the script object
        // holds the bare message.
        EXPECT_STREQ(e.what(), "System.ArgumentException: thrown");
        EXPECT_EQ(GetExceptionMessage(e.GetException()), "thrown");
    }
}

TEST_F(TrellisInvoke, InstanceMethodOnNullRaisesNullReference)
{
    int32_t a = 1, b = 2;
    void* args[] = {&a, &b};
    // Add reads m_Count, so it cannot run without an object; the null instance has to be reported
    // through the slot instead.
    EXPECT_EQ(Invoke(MethodOf("Base", "Add"), nullptr, args, &m_Exception), nullptr);
    ASSERT_NE(m_Exception, nullptr);
    EXPECT_STREQ(m_Exception->m_Class->GetName(), "NullReferenceException");
}

TEST_F(TrellisInvoke, AbstractMethodIsNotInvokedButResolvedThroughTheInstance)
{
    ScriptMethod* interfaceMethod = MethodOf("IGreeter", "Greet");
    ASSERT_NE(interfaceMethod, nullptr);
    EXPECT_TRUE(interfaceMethod->IsAbstract());
    void* args[] = {NewString("x")};
    // IGreeter registers Greet with a null function, so there is nothing to call even though
    // m_Object implements the interface. Invoke does not search for the implementation; a caller
    // gets it from GetVirtualMethod first.
    EXPECT_EQ(Invoke(interfaceMethod, m_Object, args, &m_Exception), nullptr);
    EXPECT_NE(m_Exception, nullptr);

    EXPECT_EQ(GetVirtualMethod(m_Object, interfaceMethod), MethodOf("Base", "Greet"));
    Derived* derived = New<Derived>();
    ScriptMethod* derivedGreet = GetVirtualMethod(derived, interfaceMethod);
    EXPECT_EQ(derivedGreet, MethodOf("Derived", "Greet"));
    // Derived registers no Add of its own, so the lookup ends at the method of its parent.
    EXPECT_EQ(GetVirtualMethod(derived, MethodOf("Base", "Add")), MethodOf("Base", "Add"));
}

TEST_F(TrellisInvoke, ArgumentArrayIsUnboxedAndConverted)
{
    ScriptArrayOf<ScriptObject*>* args = static_cast<ScriptArrayOf<ScriptObject*>*>(NewArray(GetSystemObjectClass(), 1));
    int32_t two = 2;
    args->At(0) = Box(ClassOf<int32_t>(), &two);
    // Scale takes a float but the array holds a boxed int: 2 becomes 2.0f, and 2.0 * 10 gives 20.
    ScriptObject* scaled = InvokeArray(MethodOf("Base", "Scale"), m_Object, args, &m_Exception);
    EXPECT_EQ(m_Exception, nullptr);
    ASSERT_NE(scaled, nullptr);
    EXPECT_FLOAT_EQ(*static_cast<float*>(Unbox(scaled)), 20.0f);

    args->At(0) = NewString("not a number");
    EXPECT_EQ(InvokeArray(MethodOf("Base", "Scale"), m_Object, args, &m_Exception), nullptr);
    ASSERT_NE(m_Exception, nullptr);
    EXPECT_STREQ(m_Exception->m_Class->GetName(), "ArgumentException");

    ScriptArray* empty = NewArray(GetSystemObjectClass(), 0);
    EXPECT_EQ(InvokeArray(MethodOf("Base", "Scale"), m_Object, empty, &m_Exception), nullptr);
    // The slot was already filled by the call before, so a non-null value alone proves little
    // here; the message ties it to the empty array.
    ASSERT_NE(m_Exception, nullptr);
    EXPECT_EQ(GetExceptionMessage(m_Exception), "Parameter count mismatch.");
}

TEST_F(TrellisInvoke, DefaultConstructorRunsInPlaceAndKeepsTheHeader)
{
    ScriptObject* object = NewObject(ClassOf<Derived>());
    // Zero shows that allocation skipped the member initialiser; the 7 appears only after
    // RunDefaultConstructor.
    EXPECT_EQ(static_cast<Derived*>(object)->m_Constructed, 0);
    // What the engine stores before the constructor runs (a wrapper's
    // binding) stays: only members with an initialiser are set.
    static_cast<Derived*>(object)->m_Count = 41;
    ScriptObject* exception = nullptr;
    EXPECT_TRUE(RunDefaultConstructor(object, &exception));
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(object->m_Class, ClassOf<Derived>());
    EXPECT_EQ(static_cast<Derived*>(object)->m_Constructed, 7);
    EXPECT_EQ(static_cast<Derived*>(object)->m_Count, 41);

    ScriptObject* throwing = NewObject(ClassOf<TrellisTests::ThrowingConstructor>());
    // A throwing constructor gives false plus the exception, and the object keeps its class
    // pointer although construction did not finish.
    EXPECT_FALSE(RunDefaultConstructor(throwing, &exception));
    ASSERT_NE(exception, nullptr);
    EXPECT_STREQ(exception->m_Class->GetName(), "InvalidCastException");
    EXPECT_EQ(throwing->m_Class, ClassOf<TrellisTests::ThrowingConstructor>());
}

TEST_F(TrellisInvoke, BoxAndUnbox)
{
    TrellisTests::Vector v{1, 2, 3};
    ScriptObject* boxed = Box(ClassOf<TrellisTests::Vector>(), &v);
    EXPECT_EQ(boxed->m_Class, ClassOf<TrellisTests::Vector>());
    // The value starts 16 bytes into the box, after the object header. Checking z, the last field,
    // shows that the copy reaches the end of the struct.
    EXPECT_EQ(static_cast<char*>(Unbox(boxed)) - reinterpret_cast<char*>(boxed), 16);
    EXPECT_EQ(static_cast<TrellisTests::Vector*>(Unbox(boxed))->z, 3.0f);
    // Boxing a reference gives the reference.
    ScriptObject* s = NewString("x");
    EXPECT_EQ(Box(GetStringClass(), &s), s);
}

TEST(TrellisException, RaiseThrowsTheCppTypeOfTheNearestClass)
{
    ScriptObject* security = MakeException(GetCoreLibraryImage(), "System.Security", "SecurityException", "denied");
    EXPECT_STREQ(security->m_Class->GetName(), "SecurityException");
    EXPECT_THROW(Raise(security), ScriptException);
    EXPECT_THROW(Raise(MakeException(GetCoreLibraryImage(), "System", "IndexOutOfRangeException", "")), IndexOutOfRangeException);
    // A class that does not exist gives System.Exception with the message.
    ScriptObject* fallback = MakeException(GetCoreLibraryImage(), "System", "NoSuchException", "kept");
    EXPECT_EQ(fallback->m_Class, GetExceptionClass());
    EXPECT_EQ(GetExceptionMessage(fallback), "kept");

    NullReferenceException original("copied");
    NullReferenceException copy(original);
    // C++ may copy an exception on its way to a handler, so a copy must refer to the same script
    // object rather than make a new one.
    EXPECT_EQ(copy.GetException(), original.GetException());
    EXPECT_STREQ(copy.what(), "System.NullReferenceException: copied");
}
} // namespace TrellisInvokeTestsFile
