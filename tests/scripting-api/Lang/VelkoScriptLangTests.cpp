/*
 * Checks the script language's growable array, its character and length helpers and its number
 * parsers by calling the C++ classes directly, then reaches some of the same classes by name
 * through the runtime. Small helpers build runtime arrays, boxed integers and joined text, so many
 * checks compare one string instead of single elements. Failing calls run inside Raised, whose
 * result holds the exception's full class name first and its message second; the class name is
 * empty when nothing was raised.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "scripting-api/Lang/VelkoScriptLang.h"
#include "tests/scripting-api/Math/ScriptMathTestSupport.h"

namespace VelkoScriptLangTestsFile {

namespace
{
using VelkoScript::Lang::Array;
using VelkoScript::Lang::Extensions;
using VelkoScript::Lang::VelkoBuiltins;
typedef Trellis::ScriptArrayOf<Trellis::ScriptObject*> ObjectArray;

// The runtime array gets its fixed length from the list, and a nullptr item stays in place as a
// null element.
ObjectArray* Objects(std::initializer_list<Trellis::ScriptObject*> items)
{
    auto* array = static_cast<ObjectArray*>(Trellis::NewArray(Trellis::GetSystemObjectClass(), static_cast<intptr_t>(items.size())));
    size_t i = 0;
    for (Trellis::ScriptObject* item : items)
        array->Data()[i++] = item;
    return array;
}

Trellis::ScriptObject* Int(int32_t value)
{
    return Boxed(value);
}

std::string Joined(const Array* array)
{
    return Text(array->ToString());
}

TEST(VelkoScriptArray, SettingPastTheEndGrowsWithNullsAndNeverShrinks)
{
    Array* array = Array::New();
    // Writing index 5 of an empty array makes the length 6 and leaves slots 0 to 4 null.
    array->set_Item(5, Int(9));
    ASSERT_EQ(array->length(), 6);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(array->Item(i), nullptr) << i;
    // The conditional keeps a null unboxed pointer from being dereferenced: the comparison then
    // sees 0 and fails instead of crashing the run.
    EXPECT_EQ(Trellis::Unbox(array->Item(5)) != nullptr ? *static_cast<int32_t*>(Trellis::Unbox(array->Item(5))) : 0, 9);

    array->set_Item(6, Int(10)); // just past the end: appended
    array->set_Item(2, Int(3));
    // Asking for less than the present length of 7 must not cut elements off.
    array->EnsureCapacity(3);
    EXPECT_EQ(array->length(), 7);
    // Null elements join as empty text, so indexes 0, 1, 3 and 4 show up only through their
    // commas.
    EXPECT_EQ(Joined(array), ",,3,,,9,10");
}

TEST(VelkoScriptArray, IndexErrors)
{
    Array* array = Array::New();
    array->push(Int(1));
    // Holding index INT32_MAX would need a length one above what int32_t can store, so the write
    // must raise and leave the length at 1.
    auto overflow = Raised([&] { array->set_Item(INT32_MAX, Int(2)); });
    EXPECT_EQ(overflow.first, "System.OverflowException");
    EXPECT_EQ(overflow.second, "Arithmetic operation resulted in an overflow.");
    EXPECT_EQ(array->length(), 1);

    struct Case
    {
        int32_t index;
        bool set;
    };
    // With one element, reading index 1 is an error although writing there would append. Negative
    // indexes fail for both.
    for (Case c : {Case{-1, false}, Case{1, false}, Case{-1, true}, Case{INT32_MIN, true}})
    {
        auto raised = Raised(
            [&]
            {
                if (c.set)
                    array->set_Item(c.index, Int(0));
                else
                    array->Item(c.index);
            });
        EXPECT_EQ(raised.first, "System.ArgumentOutOfRangeException") << c.index << " " << c.set;
    }
    EXPECT_EQ(array->length(), 1);
}

TEST(VelkoScriptArray, AddingAndJoining)
{
    Array* array = Array::New();
    EXPECT_EQ(array->push(Int(1)), 1);
    array->Add(Int(2));
    // One leading item plus a list of two, added to the two already there, gives the returned
    // length of 5. The null in the list counts as an element and leaves the trailing comma in the
    // joined text.
    EXPECT_EQ(array->Add(Int(3), Objects({Str("four"), nullptr})), 5);
    EXPECT_EQ(Joined(array), "1,2,3,four,");
    EXPECT_EQ(Text(array->Join(Str(" - "))), "1 - 2 - 3 - four - ");
    EXPECT_EQ(Text(array->join(Str(""))), "123four");

    // Adding an array to itself takes the elements it had before.
    array->AddRange(array);
    EXPECT_EQ(array->length(), 10);

    // The two entry points name different parameters in their messages, items here and collection
    // below, so the full text is compared.
    EXPECT_EQ(Raised([&] { array->AddImpl(Int(1), nullptr); }).second, "Value cannot be null.\nParameter name: items");
    auto nullRange = Raised([&] { array->AddRange(nullptr); });
    EXPECT_EQ(nullRange.first, "System.ArgumentNullException");
    EXPECT_EQ(nullRange.second, "Value cannot be null.\nParameter name: collection");
}

TEST(VelkoScriptArray, ConstructorsTreatStringsAndEnumerablesDifferently)
{
    Trellis::ScriptString* abc = Str("abc");
    // As a collection, a string is a single element, and the very same object is stored.
    Array* fromCollection = Array::NewFromCollection(abc);
    ASSERT_EQ(fromCollection->length(), 1);
    EXPECT_EQ(fromCollection->Item(0), abc);

    // A lone string item is spread into its characters instead, each boxed as a char16_t and not
    // as a one-letter string. A second item turns the spreading off, as the "abc,4" case shows.
    Array* fromItems = Array::NewFromItems(Objects({abc}));
    ASSERT_EQ(fromItems->length(), 3);
    EXPECT_EQ(Joined(fromItems), "a,b,c");
    EXPECT_EQ(fromItems->Item(0)->m_Class, Trellis::ClassOf<char16_t>());

    EXPECT_EQ(Joined(Array::NewFromItems(Objects({abc, Int(4)}))), "abc,4");
    // A lone array item is spread in the same way, so the result holds 1 and 2 and not a nested
    // array.
    EXPECT_EQ(Joined(Array::NewFromItems(Objects({Objects({Int(1), Int(2)})}))), "1,2");
    EXPECT_EQ(Joined(Array::NewFromCollection(Objects({Int(1), nullptr, Int(3)}))), "1,,3");
    EXPECT_EQ(Joined(Array::NewFromCollection(fromItems)), "a,b,c");
    // A typed array has raw floats and no objects in its storage, so this covers element reading
    // that the object arrays above do not.
    auto* numbers = static_cast<Trellis::ScriptArrayOf<float>*>(Trellis::NewArray(Trellis::ClassOf<float>(), 2));
    numbers->Data()[0] = 0.5f;
    numbers->Data()[1] = 2.0f;
    EXPECT_EQ(Joined(Array::NewFromCollection(numbers)), "0.5,2");
    EXPECT_EQ(Array::New()->length(), 0);
    EXPECT_EQ(Raised([] { Array::NewFromItems(nullptr); }).first, "System.NullReferenceException");
}

TEST(VelkoScriptArray, TypedCopies)
{
    Array* array = Array::New();
    array->push(Int(1));
    array->push(Int(2));
    Trellis::ScriptObject* intType = Trellis::GetSystemType(Trellis::ClassOf<int32_t>());
    // ToBuiltin takes the element type, while Coerce below takes the type of the whole array.
    auto* ints = static_cast<Trellis::ScriptArrayOf<int32_t>*>(array->ToBuiltin(intType));
    ASSERT_EQ(ints->Length(), 2u);
    EXPECT_EQ(ints->Data()[1], 2);

    Trellis::ScriptObject* coerced = array->Coerce(Trellis::GetSystemType(Trellis::GetArrayClass(Trellis::ClassOf<int32_t>())));
    EXPECT_EQ(coerced->m_Class, Trellis::GetArrayClass(Trellis::ClassOf<int32_t>()));
    // The array already is a System.Object, so coercing to that type hands back the same instance
    // without a copy.
    EXPECT_EQ(array->Coerce(Trellis::GetSystemType(Trellis::GetSystemObjectClass())), array);

    array->push(Str("three"));
    // One element that is not an int fails the whole copy. The object array after it accepts the
    // same mixed contents.
    EXPECT_EQ(Raised([&] { array->ToBuiltin(intType); }).first, "System.InvalidCastException");
    auto* objects = static_cast<ObjectArray*>(array->ToBuiltin(Trellis::GetSystemType(Trellis::GetSystemObjectClass())));
    EXPECT_EQ(objects->Length(), 3u);
    // The array still begins with boxed integers, so a copy to strings is refused.
    array->push(nullptr);
    EXPECT_EQ(Raised([&] { array->ToBuiltin(Trellis::GetSystemType(Trellis::GetStringClass())); }).first, "System.InvalidCastException");
}

TEST(VelkoScriptExtensions, CharacterInequalityAndArrayLength)
{
    // A character equals a string only when the string is exactly that one character: "ab" starts
    // with it and still differs, and so does the empty string.
    EXPECT_FALSE(Extensions::op_Inequality(u'a', Str("a")));
    EXPECT_TRUE(Extensions::op_Inequality(u'a', Str("ab")));
    EXPECT_TRUE(Extensions::op_Inequality(u'a', Str("b")));
    EXPECT_TRUE(Extensions::op_Inequality(u'a', Str("")));
    EXPECT_EQ(Raised([] { Extensions::op_Inequality(u'a', nullptr); }).first, "System.NullReferenceException");
    EXPECT_EQ(Extensions::length(Objects({nullptr, nullptr})), 2);
    EXPECT_EQ(Raised([] { Extensions::length(nullptr); }).first, "System.NullReferenceException");
}

TEST(VelkoScriptBuiltins, ParseNumbers)
{
    struct IntCase
    {
        const char* text;
        int32_t value;
        const char* error;
    };
    // An empty error means the parse must succeed; otherwise only the exception class is compared.
    // Well-formed numbers outside the range raise an overflow, as 2147483648 does by one, while
    // malformed text raises a format error. Surrounding blanks and tabs are accepted.
    const IntCase ints[] = {
        {"42", 42, ""},
        {"  -17\t", -17, ""},
        {"+3", 3, ""},
        {"2147483647", INT32_MAX, ""},
        {"-2147483648", INT32_MIN, ""},
        {"2147483648", 0, "System.OverflowException"},
        {"99999999999999999999", 0, "System.OverflowException"},
        {"1.5", 0, "System.FormatException"},
        {"", 0, "System.FormatException"},
        {"-", 0, "System.FormatException"},
        {"12a", 0, "System.FormatException"},
    };
    for (const IntCase& c : ints)
    {
        int32_t parsed = 0;
        auto raised = Raised([&] { parsed = VelkoBuiltins::parseInt(Str(c.text)); });
        EXPECT_EQ(raised.first, c.error) << c.text;
        if (*c.error == '\0')
        {
            EXPECT_EQ(parsed, c.value) << c.text;
        }
    }

    struct FloatCase
    {
        const char* text;
        float value;
        const char* error;
    };
    // Commas are accepted as group separators. 1e39 lies above the largest float, about 3.4e38,
    // and must overflow instead of turning into infinity, yet the word Infinity itself parses.
    const FloatCase floats[] = {
        {"1.5", 1.5f, ""},
        {" -0.25 ", -0.25f, ""},
        {"1e3", 1000.0f, ""},
        {"1,000.5", 1000.5f, ""},
        {".5", 0.5f, ""},
        {"7.", 7.0f, ""},
        {"Infinity", INFINITY, ""},
        {"1e39", 0, "System.OverflowException"},
        {"abc", 0, "System.FormatException"},
        {"1e", 0, "System.FormatException"},
        {"", 0, "System.FormatException"},
        {"1.2.3", 0, "System.FormatException"},
    };
    for (const FloatCase& c : floats)
    {
        float parsed = 0;
        auto raised = Raised([&] { parsed = VelkoBuiltins::parseFloat(Str(c.text)); });
        EXPECT_EQ(raised.first, c.error) << c.text;
        if (*c.error == '\0')
        {
            EXPECT_EQ(parsed, c.value) << c.text;
        }
    }
    // NaN is unequal to itself, so it cannot be a row in the table above, which compares with
    // EXPECT_EQ.
    EXPECT_TRUE(std::isnan(VelkoBuiltins::parseFloat(Str("NaN"))));
    EXPECT_EQ(Raised([] { VelkoBuiltins::parseInt(nullptr); }).first, "System.ArgumentNullException");
}

TEST(VelkoScriptLang, ClassesAreFoundByName)
{
    Trellis::ScriptImage* image = Trellis::FindImage("VelkoScript.Lang.dll");
    ASSERT_NE(image, nullptr);
    Trellis::ScriptClass* arrayClass = Trellis::FindClass(image, "VelkoScript.Lang", "Array");
    ASSERT_NE(arrayClass, nullptr);
    // The runtime's constructor makes a usable array.
    Trellis::ScriptObject* made = Trellis::NewObject(arrayClass);
    Trellis::ScriptObject* thrown = nullptr;
    ASSERT_TRUE(Trellis::RunDefaultConstructor(made, &thrown));
    void* args[] = {Str("x")};
    // Methods are looked up by name and parameter count. The int32_t result of push comes back
    // boxed and has to be unboxed before it can be compared.
    Trellis::ScriptObject* count = Trellis::Invoke(arrayClass->FindOwnMethod("push", 1), made, args, &thrown);
    EXPECT_EQ(*static_cast<int32_t*>(Trellis::Unbox(count)), 1);
    EXPECT_NE(Trellis::FindClass(image, "VelkoScript.Lang", "VelkoBuiltins")->FindOwnMethod("parseFloat", 1), nullptr);
    EXPECT_NE(Trellis::FindClass(image, "VelkoScript.Lang", "Extensions")->FindOwnMethod("op_Inequality", 2), nullptr);
}
} // namespace

} // namespace VelkoScriptLangTestsFile
