/*
 * Checks the metadata that the runtime serves for the registered test classes, from lookup by
 * image, namespace and name down to flags, sizes, fields, attributes, methods and type names. Most
 * tests get a class through TestClass and compare what it reports with what the C++ compiler knows
 * of the matching type, by way of ClassOf, sizeof and OffsetIn. Classes are compared by pointer,
 * so the tests also require that different ways to reach a class end at one ScriptClass object. No
 * test sets up state for a later one.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "tests/Platform/Trellis/TrellisTestClasses.h"

namespace TrellisClassTestsFile
{
using namespace Trellis;

namespace
{
// Byte offset of a member in a real object (offsetof does not apply to
// classes with bases that have members).
template <class T, class M, class B> size_t OffsetIn(M B::*member)
{
    // B is deduced apart from T: for a member inherited from Base the pointer has type M Base::*,
    // yet it is applied to a whole Derived, so the offset counts from the start of the derived
    // object.
    static T object{};
    return static_cast<size_t>(reinterpret_cast<char*>(&(object.*member)) - reinterpret_cast<char*>(&object));
}

ScriptClass* TestClass(const char* name)
{
    // An unregistered name gives null, as the lookup of "Missing" below shows, and many callers
    // use the result at once, so pass registered names only.
    return FindClass(FindImage("TrellisTests"), "Tests", name);
}
} // namespace

TEST(TrellisClass, FindsClassesByImageNamespaceAndName)
{
    // The image is found with or without the ".dll" ending, and its own name leaves the ending
    // out.
    ScriptImage* image = FindImage("TrellisTests.dll");
    ASSERT_NE(image, nullptr);
    EXPECT_STREQ(image->GetName(), "TrellisTests");
    EXPECT_EQ(FindImage("TrellisTests"), image);

    ScriptClass* derived = FindClass(image, "Tests", "Derived");
    ASSERT_NE(derived, nullptr);
    EXPECT_STREQ(derived->GetName(), "Derived");
    EXPECT_STREQ(derived->GetNamespace(), "Tests");
    EXPECT_EQ(derived->GetImage(), image);
    EXPECT_EQ(derived->GetParent(), TestClass("Base"));
    EXPECT_EQ(TestClass("Base")->GetParent(), GetSystemObjectClass());
    EXPECT_EQ(derived, ClassOf<TrellisTests::Derived>());
    // The size includes the object header, since the C++ struct derives its layout from the same
    // start.
    EXPECT_EQ(derived->GetInstanceSize(), static_cast<int32_t>(sizeof(TrellisTests::Derived)));

    // Each of these three lookups has just one wrong part: the name, then the namespace, then the
    // image. A match on the other two is not enough.
    EXPECT_EQ(FindClass(image, "Tests", "Missing"), nullptr);
    EXPECT_EQ(FindClass(image, "Other", "Derived"), nullptr);
    EXPECT_EQ(FindClass(GetCoreLibraryImage(), "Tests", "Derived"), nullptr);
    EXPECT_EQ(FindImage("Missing.dll"), nullptr);
}

TEST(TrellisClass, KindsFlagsAndSizes)
{
    ScriptClass* base = TestClass("Base");
    EXPECT_NE(base->GetFlags() & kTypeAttrSerializable, 0u);
    // The line above passes for any nonzero mask; this one fixes the bit's value.
    EXPECT_EQ(base->GetFlags() & kTypeAttrSerializable, 0x2000u);
    // The flag is not inherited: Base has it and its child Derived does not.
    EXPECT_EQ(TestClass("Derived")->GetFlags() & kTypeAttrSerializable, 0u);
    EXPECT_FALSE(base->IsAbstract());
    EXPECT_TRUE(TestClass("Abstract")->IsAbstract());
    EXPECT_TRUE(TestClass("IGreeter")->IsInterface());
    EXPECT_TRUE(TestClass("IGreeter")->IsAbstract());

    ScriptClass* vector = TestClass("Vector");
    EXPECT_TRUE(vector->IsValueType());
    EXPECT_FALSE(vector->IsEnum());
    EXPECT_EQ(vector->GetParent(), GetValueTypeClass());
    // A boxed Vector is the 16-byte header plus 12 bytes of value, 28 in all; GetValueSize leaves
    // the header out.
    EXPECT_EQ(vector->GetInstanceSize(), 16 + 12);
    EXPECT_EQ(vector->GetValueSize(), 12);
    EXPECT_EQ(vector->GetType()->GetTypeCode(), kTypeValueType);

    ScriptClass* color = TestClass("Color");
    EXPECT_TRUE(color->IsEnum());
    EXPECT_TRUE(color->IsValueType());
    EXPECT_EQ(color->GetParent(), GetEnumClass());
    // For an enum the element class is the integer type that stores it, which is why Red is read
    // as an int32_t below.
    EXPECT_EQ(color->GetElementClass(), ClassOf<int32_t>());
    ScriptField* red = color->GetFieldFromName("Red");
    ASSERT_NE(red, nullptr);
    EXPECT_TRUE(red->IsStatic());
    EXPECT_EQ(*static_cast<int32_t*>(red->GetStaticAddress()), 1);

    ScriptClass* list = GetOpenListClass();
    EXPECT_TRUE(list->IsGeneric());
    EXPECT_STREQ(list->GetName(), "List`1");
    // A list with its element type filled in no longer counts as generic, but it still leads back
    // to the open definition.
    EXPECT_FALSE(GetListClass(ClassOf<float>())->IsGeneric());
    EXPECT_EQ(GetListClass(ClassOf<float>())->GetGenericDefinition(), list);
    // A variable of a reference class holds a pointer, so its value size is 8 whatever the size of
    // the object.
    EXPECT_EQ(base->GetValueSize(), 8);
}

TEST(TrellisClass, SubclassTestCountsParentsAndInterfaces)
{
    ScriptClass* derived = TestClass("Derived");
    // The rows cover the class itself, a parent, the root, an interface, the reverse direction, an
    // unrelated class and null. Color needs more than one step up, because its direct parent is
    // the enum class.
    struct Case
    {
        ScriptClass* klass;
        ScriptClass* base;
        bool expected;
    } cases[] = {
        {derived, derived, true},
        {derived, TestClass("Base"), true},
        {derived, GetSystemObjectClass(), true},
        {derived, TestClass("IGreeter"), true},
        {TestClass("Base"), derived, false},
        {derived, GetStringClass(), false},
        {derived, nullptr, false},
        {GetArrayClass(ClassOf<int32_t>()), GetArrayBaseClass(), true},
        {TestClass("Color"), GetValueTypeClass(), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.klass->IsSubclassOf(c.base), c.expected) << c.klass->GetFullName();
}

TEST(TrellisClass, FieldsCarryTypeCodeClassOffsetAndFlags)
{
    ScriptClass* derived = TestClass("Derived");
    struct Case
    {
        const char* name;
        TypeCode code;
        ScriptClass* klass;
        // Measured on the C++ type, so a registered offset that drifts from the real layout fails
        // here.
        size_t offset;
    } cases[] = {
        {"m_Count", kTypeI4, ClassOf<int32_t>(), OffsetIn<TrellisTests::Derived>(&TrellisTests::Derived::m_Count)},
        {"m_Name", kTypeString, GetStringClass(), OffsetIn<TrellisTests::Derived>(&TrellisTests::Derived::m_Name)},
        {"m_Position", kTypeValueType, TestClass("Vector"), OffsetIn<TrellisTests::Derived>(&TrellisTests::Derived::m_Position)},
        {"m_Values", kTypeSZArray, GetArrayClass(ClassOf<int32_t>()), OffsetIn<TrellisTests::Derived>(&TrellisTests::Derived::m_Values)},
        {"m_Color", kTypeValueType, TestClass("Color"), OffsetIn<TrellisTests::Derived>(&TrellisTests::Derived::m_Color)},
        {"m_Other", kTypeClass, TestClass("Base"), OffsetIn<TrellisTests::Derived>(&TrellisTests::Derived::m_Other)},
    };
    for (const Case& c : cases)
    {
        // All rows share the checks below, so the trace tells which field failed.
        SCOPED_TRACE(c.name);
        ScriptField* field = derived->GetFieldFromName(c.name);
        ASSERT_NE(field, nullptr);
        EXPECT_STREQ(field->GetName(), c.name);
        EXPECT_EQ(field->GetType()->GetTypeCode(), c.code);
        EXPECT_EQ(field->GetType()->GetClass(), c.klass);
        EXPECT_EQ(field->GetOffset(), static_cast<int32_t>(c.offset));
    }
    // The header comes first: the first field sits right after it.
    EXPECT_EQ(derived->GetFieldFromName("m_Count")->GetOffset(), 16);
    // The lookup on Derived climbs to its parent, and the field still names the class that
    // declares it.
    EXPECT_EQ(derived->GetFieldFromName("m_Count")->GetParent(), TestClass("Base"));
    // Access is a number held in several bits, not one flag per level, so it is masked and then
    // compared for equality.
    EXPECT_EQ(derived->GetFieldFromName("m_Count")->GetFlags() & kFieldAttrAccessMask, kFieldAttrPublic);
    // OffsetIn takes this member's address above, so C++ lets the test reach it; the private
    // access is a property of the metadata alone.
    EXPECT_EQ(derived->GetFieldFromName("m_Name")->GetFlags() & kFieldAttrAccessMask, kFieldAttrPrivate);
    EXPECT_EQ(GetArrayClass(ClassOf<int32_t>())->GetElementClass(), ClassOf<int32_t>());

    // Value-type fields count from the boxed start.
    EXPECT_EQ(TestClass("Vector")->GetFieldFromName("x")->GetOffset(), 16);
    // Two fields of 4 bytes come before z: 16 + 2 * 4 = 24.
    EXPECT_EQ(TestClass("Vector")->GetFieldFromName("z")->GetOffset(), 24);

    // Own fields in declaration order; statics included.
    const std::vector<ScriptField*>& fields = derived->GetFields();
    // Stops the test before fields[0] and back() could touch an empty vector.
    ASSERT_GE(fields.size(), 2u);
    // m_Count lies earlier in memory but belongs to Base, so it is not in this list.
    EXPECT_STREQ(fields[0]->GetName(), "m_Position");
    EXPECT_STREQ(fields.back()->GetName(), "s_Root");
    EXPECT_TRUE(fields.back()->IsStatic());
    EXPECT_EQ(fields.back()->GetFlags() & kFieldAttrStatic, kFieldAttrStatic);

    // The list's backing array is its second declared field.
    ScriptClass* floatList = GetListClass(ClassOf<float>());
    ASSERT_GE(floatList->GetFields().size(), 2u);
    EXPECT_STREQ(floatList->GetFields()[1]->GetName(), "_items");
    EXPECT_EQ(floatList->GetFields()[1]->GetType()->GetClass(), GetArrayClass(ClassOf<float>()));
    // A filled-in generic class has a type code of its own, unlike the plain class reference
    // m_Other.
    EXPECT_EQ(derived->GetFieldFromName("m_Weights")->GetType()->GetTypeCode(), kTypeGenericInst);
}

TEST(TrellisClass, AttributesOnClassesAndFields)
{
    ScriptClass* attribute = TestClass("SerializeMe");
    EXPECT_TRUE(TestClass("Derived")->HasAttribute(attribute));
    // Base carries the attribute on its field m_Name only; a field's attribute does not count for
    // its class, nor for the field beside it.
    EXPECT_FALSE(TestClass("Base")->HasAttribute(attribute));
    EXPECT_TRUE(TestClass("Base")->GetFieldFromName("m_Name")->HasAttribute(attribute));
    EXPECT_FALSE(TestClass("Base")->GetFieldFromName("m_Count")->HasAttribute(attribute));
}

TEST(TrellisClass, MethodsByNameWithParameterTypes)
{
    ScriptClass* base = TestClass("Base");
    ScriptMethod* add = base->FindOwnMethod("Add", 2);
    ASSERT_NE(add, nullptr);
    EXPECT_STREQ(add->GetName(), "Add");
    EXPECT_EQ(add->GetClass(), base);
    EXPECT_EQ(add->GetParamCount(), 2);
    EXPECT_EQ(add->GetParamType(0)->GetTypeCode(), kTypeI4);
    EXPECT_EQ(add->GetReturnType()->GetClass(), ClassOf<int32_t>());
    EXPECT_TRUE(add->IsInstance());
    EXPECT_EQ(add->GetFullName(), "Tests.Base::Add(System.Int32,System.Int32)");
    // The parameter count must match exactly, while -1 accepts any count.
    EXPECT_EQ(base->FindOwnMethod("Add", 1), nullptr);
    EXPECT_EQ(base->FindOwnMethod("Add", -1), add);

    ScriptMethod* twice = base->FindOwnMethod("Twice", -1);
    ASSERT_NE(twice, nullptr);
    EXPECT_TRUE(twice->IsStatic());

    ScriptMethod* setOut = base->FindOwnMethod("SetOut", 2);
    ASSERT_NE(setOut, nullptr);
    // A by-reference parameter reports kTypeByRef itself; the type it refers to comes from
    // GetElementTypeCode, and its name ends in "&".
    EXPECT_EQ(setOut->GetParamType(0)->GetTypeCode(), kTypeByRef);
    EXPECT_EQ(setOut->GetParamType(0)->GetElementTypeCode(), kTypeI4);
    EXPECT_EQ(setOut->GetParamType(1)->GetName(), "System.String&");
    EXPECT_EQ(setOut->GetReturnType()->GetTypeCode(), kTypeVoid);

    // A parameterless constructor for every concrete reference class.
    EXPECT_NE(base->FindOwnMethod(".ctor", 0), nullptr);
    EXPECT_EQ(TestClass("Abstract")->FindOwnMethod(".ctor", 0), nullptr);
}

TEST(TrellisClass, SystemTypeObjectRoundTrip)
{
    ScriptClass* base = TestClass("Base");
    ScriptSystemType* type = GetSystemType(base);
    ASSERT_NE(type, nullptr);
    // Asking twice must give the same object, so type objects can be compared by pointer.
    EXPECT_EQ(GetSystemType(base), type);
    EXPECT_EQ(GetClassFromSystemType(type), base);
    EXPECT_TRUE(IsInstanceOf(type, FindClass(GetCoreLibraryImage(), "System", "Type")));
    EXPECT_EQ(GetSystemType(nullptr), nullptr);
    EXPECT_EQ(GetClassFromSystemType(nullptr), nullptr);
    // The parameter accepts other script objects too, so the kind is checked at run time and a
    // string gives null.
    EXPECT_EQ(GetClassFromSystemType(NewString("not a type")), nullptr);
}

TEST(TrellisClass, TypeNames)
{
    EXPECT_EQ(ClassOf<int32_t>()->GetType()->GetName(), "System.Int32");
    EXPECT_EQ(GetArrayClass(GetStringClass())->GetType()->GetName(), "System.String[]");
    // The number after the backquote counts the type parameters; the arguments follow in square
    // brackets.
    EXPECT_EQ(GetListClass(ClassOf<float>())->GetType()->GetName(), "System.Collections.Generic.List`1[System.Single]");
    EXPECT_EQ(TestClass("Vector")->GetByRefType()->GetName(), "Tests.Vector&");
}
} // namespace TrellisClassTestsFile
