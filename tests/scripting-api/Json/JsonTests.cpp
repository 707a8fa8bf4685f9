/*
 * Exercises the SimpleJson reader and writer, the JsonObject container, the script classes behind
 * them and the cache template from native code. Read parses a text and renders the resulting value
 * with Describe, while Written serializes a value to JSON, so expectations on both paths can be
 * plain string comparisons. Two small script classes and an enum, registered during static
 * initialization, give the serializer strategy members to find by reflection. Script exceptions
 * are checked through Raised, which gives the exception's class name and its message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "scripting-api/Json/JsonText.h"
#include "scripting-api/Json/SimpleJson.h"
#include "scripting-api/Json/ThreadSafeDictionary.h"
#include "scripting-api/Lang/ScriptDictionary.h"
#include "scripting-api/Lang/SystemValues.h"
#include "scripting-api/Lang/VelkoScriptLang.h"
#include "scripting-api/Social/SocialPlatforms.h"
#include "tests/scripting-api/Lang/TimeZoneScope.h"
#include "tests/scripting-api/Math/ScriptMathTestSupport.h"

namespace JsonTestsFile
{
using SimpleJson::JsonArray;
using SimpleJson::JsonObject;
using Trellis::ScriptObject;
using Trellis::ScriptString;

// Four hex digits in angle brackets take six characters and a terminator, which fits the buffer of
// eight.
std::string Hex(char16_t unit)
{
    char buffer[8];
    std::snprintf(buffer, sizeof(buffer), "<%04X>", unsigned(unit));
    return buffer;
}

// A value as one line: i5, d1.5, "text" (units past ASCII as <XXXX>),
// true, null, [a,b], {k:v}.
std::string Describe(ScriptObject* value)
{
    // Null has no class to look at, so it must be answered before m_Class is read.
    if (value == nullptr)
        return "null";
    // Classes are compared exactly and not by inheritance. A boxed type without a branch below
    // ends up as "?" and its full name, so an int32 shows as "?System.Int32" and can't be mistaken
    // for the int64 that the reader makes.
    Trellis::ScriptClass* klass = value->m_Class;
    if (klass == Trellis::GetStringClass())
    {
        auto* text = static_cast<ScriptString*>(value);
        std::string out = "\"";
        for (int32_t i = 0; i < text->m_Length; ++i)
        {
            char16_t c = text->m_Chars[i];
            // Quotes and backslashes lie in the printable range and are added without escaping, so
            // an expected text can hold a bare quote in its middle.
            out += c >= 0x20 && c < 0x7F ? std::string(1, char(c)) : Hex(c);
        }
        return out + "\"";
    }
    if (klass == Trellis::ClassOf<JsonObject>())
    {
        auto* object = static_cast<JsonObject*>(value);
        std::string out = "{";
        // Members are listed in the object's own order, and the recursion follows the nesting of
        // the value.
        for (int32_t i = 0; i < object->Count(); ++i)
            out += (i > 0 ? "," : "") + Describe(object->KeyAt(i)) + ":" + Describe(object->ValueAt(i));
        return out + "}";
    }
    if (klass == Trellis::ClassOf<JsonArray>())
    {
        auto* array = static_cast<JsonArray*>(value);
        std::string out = "[";
        for (int32_t i = 0; i < array->Count(); ++i)
            out += (i > 0 ? "," : "") + Describe(array->Item(i));
        return out + "]";
    }
    // The longest %.17g text of a double has 24 characters, so 64 bytes are plenty. Seventeen
    // digits tell neighbouring doubles apart, which is why 1.5e-1 is expected as
    // 0.14999999999999999. The bool and unknown branches return before the buffer would be read.
    char buffer[64];
    if (klass == Trellis::ClassOf<int64_t>())
        std::snprintf(buffer, sizeof(buffer), "i%" PRId64, *static_cast<int64_t*>(Trellis::Unbox(value)));
    else if (klass == Trellis::ClassOf<double>())
        std::snprintf(buffer, sizeof(buffer), "d%.17g", *static_cast<double*>(Trellis::Unbox(value)));
    else if (klass == Trellis::ClassOf<bool>())
        return *static_cast<bool*>(Trellis::Unbox(value)) ? "true" : "false";
    else
        return "?" + klass->GetFullName();
    return buffer;
}

// Passes the UTF-16 units with an explicit length, so unpaired surrogates get into a script string
// without a conversion from UTF-8.
ScriptString* U16(const std::u16string& text)
{
    return Trellis::NewStringUTF16(text.data(), text.size());
}

// The read value's description, or "FAIL".
std::string Read(ScriptString* text)
{
    // The value is described on success alone, which keeps a failed read apart from a JSON null:
    // the first gives "FAIL", the second "null".
    ScriptObject* value = nullptr;
    return SimpleJson::SimpleJson::TryDeserializeObject(text, value) ? Describe(value) : "FAIL";
}

std::string Written(ScriptObject* value)
{
    // SerializeObject reports failure with a null string. Showing it as "<null>" keeps it apart
    // from the text "null" that a null value is written as.
    ScriptString* text = SimpleJson::SimpleJson::SerializeObject(value);
    return text != nullptr ? Text(text) : "<null>";
}

// One row of the reader's table: the JSON text and either the Describe form of the result or
// "FAIL".
struct ReadCase
{
    const char* json;
    const char* expected;
};

// The reader is lenient about separators: "[1,,2]" and "[1 2]" both give two elements, and
// whatever follows the first complete value is ignored. A repeated key keeps its last value. Texts
// that end inside a value fail, as do misspelt words such as "tru".
TEST(JsonReader, ReadsTheTextsAsTheScriptsExpect)
{
    // Plain integers become int64, while a dot or an exponent makes a double, so "1" is i1 and
    // "1.0" is d1. 9223372036854775807 still reads, but one more fails and does not turn into a
    // double. In the same way 1e400 fails, while 1e-400 becomes 0. A minus may also trail its
    // number, so "5-" is -5. An unknown escape loses its backslash and letter, as in "a\xb", which
    // gives "ab".
    const ReadCase cases[] = {
        {"", "FAIL"},
        {"   ", "FAIL"},
        {"[1,,2]", "[i1,i2]"},
        {"[1 2]", "[i1,i2]"},
        {"[,,]", "[]"},
        {"{\"a\":1,}", "{\"a\":i1}"},
        {"{\"a\" : 1 \"b\":2}", "{\"a\":i1,\"b\":i2}"},
        {"{\"a\":1,\"a\":2}", "{\"a\":i2}"},
        {"{\"a\":1}{\"b\":2}", "{\"a\":i1}"},
        {"[1] trailing garbage", "[i1]"},
        {" \b\f\n\r\t true", "true"},
        {"false", "false"},
        {"null", "null"},
        {"1", "i1"},
        {"-0", "i0"},
        {"1.0", "d1"},
        {"1e2", "d100"},
        {"1E2", "d100"},
        {"1.5e-1", "d0.14999999999999999"},
        {"1.5-", "d-1.5"},
        {"5-", "i-5"},
        {"9223372036854775807", "i9223372036854775807"},
        {"-9223372036854775808", "i-9223372036854775808"},
        {"9223372036854775808", "FAIL"},
        {"123456789012345678901234567890", "FAIL"},
        {"1e400", "FAIL"},
        {"-1e400", "FAIL"},
        {"1e-400", "d0"},
        {"1e", "FAIL"},
        {"1.2.3", "FAIL"},
        {"--1", "FAIL"},
        {"-", "FAIL"},
        {"+1", "FAIL"},
        {".5", "FAIL"},
        {"\"a\\/b\"", "\"a/b\""},
        {"\"a\\xb\"", "\"ab\""},
        {"\"q\\\"\\\\\\b\\f\\n\\r\\t\"", "\"q\"\\<0008><000C><000A><000D><0009>\""},
        {"\"a\tb\nc\"", "\"a<0009>b<000A>c\""},
        {"\"\\u0041\\u00e9\"", "\"A<00E9>\""},
        {"\"\\u 41 \"", "\"A\""},
        {"\"\\u004G\"", "FAIL"},
        {"\"\\u12\"", "FAIL"},
        {"\"\\ud83d\\ude00\"", "\"<D83D><DE00>\""},
        // A high half fails unless its low half is escaped right after it;
        // a low half alone becomes the replacement character.
        {"\"\\ud83d\"", "FAIL"},
        {"\"\\ud83dA\"", "FAIL"},
        {"\"\\ud83d\\u0041\"", "FAIL"},
        {"\"\\ud83d\\ud83d\\ude00\"", "FAIL"},
        {"[\"ok\", \"\\udbff\"]", "FAIL"},
        {"\"\\ude00x\"", "\"<FFFD>x\""},
        // Truncated texts.
        {"\"abc", "FAIL"},
        {"\"abc\\", "FAIL"},
        {"[1,2", "FAIL"},
        {"{\"a\":", "FAIL"},
        {"{\"a\"", "FAIL"},
        {"{\"a\" 1}", "FAIL"},
        {"{", "FAIL"},
        {"tru", "FAIL"},
        {"nul", "FAIL"},
        {"}", "FAIL"},
        {":", "FAIL"},
        {"{\"a\":1]", "FAIL"},
    };
    // Streaming the JSON text names the failing row, as the rows have no labels of their own.
    for (const ReadCase& c : cases)
        EXPECT_EQ(Read(Str(c.json)), c.expected) << c.json;
}

// A null string is a successful read whose result is null, unlike the failing texts in the table
// above.
TEST(JsonReader, NullTextIsNullAndSucceeds)
{
    // Starts with a live object to show that the call overwrites the output even though there is
    // nothing to parse.
    ScriptObject* value = Str("stale");
    EXPECT_TRUE(SimpleJson::SimpleJson::TryDeserializeObject(nullptr, value));
    EXPECT_EQ(value, nullptr);
}

TEST(JsonReader, RawUnpairedSurrogatesInTheTextAreTakenAsTheyStand)
{
    EXPECT_EQ(Read(U16(u"\"a\xD800z\"")), "\"a<D800>z\"");
}

// Puts all openers before all closers, so a depth of 3 with square brackets gives "[[[]]]".
std::string Nested(int depth, char open, char close)
{
    return std::string(size_t(depth), open) + std::string(size_t(depth), close);
}

// Pins the limit from both sides: a text nested exactly kMaxDepth deep is read, and one level more
// fails with a single warning. The limit stops deep input before it can use up the stack.
TEST(JsonReader, NestingIsLimitedWithAClearWarning)
{
    EXPECT_NE(Read(Str(Nested(JsonText::kMaxDepth, '[', ']').c_str())), "FAIL");
    {
        ConsoleCapture console;
        EXPECT_EQ(Read(Str(Nested(JsonText::kMaxDepth + 1, '[', ']').c_str())), "FAIL");
        EXPECT_EQ(ConsoleCapture::Count("nested deeper than 256 levels"), 1) << ConsoleCapture::Text();
    }
    {
        // The braces end the previous capture before this one begins.
        ConsoleCapture console;
        std::string objects;
        // Extreme depth for both kinds of container, 100,000 objects and then 1,000,000 arrays.
        // Both have to come back as an ordinary failure instead of exhausting the stack.
        for (int i = 0; i < 100000; ++i)
            objects += "{\"k\":";
        EXPECT_EQ(Read(Str(objects.c_str())), "FAIL");
        EXPECT_EQ(Read(Str(std::string(1000000, '[').c_str())), "FAIL");
    }
}

// ---- Writer ----------------------------------------------------------------

enum class JsonTestMood : int32_t
{
    Calm = 0,
    // The value differs from the member's position, so the writer test can tell that the number
    // written is the enum's value.
    Alert = 3,
};

// The writer's sample object, with public fields, a private field and getters. It has no
// constructor method, so the test fills in the fields itself.
struct jsonTestDeer : Trellis::ScriptObject
{
    int32_t age;
    // Registered as private below; the writer must leave it out although the test gives it a
    // value.
    float hidden;
    ScriptString* name;
    // Registered as "get_title", which makes it the getter of a property named "title". What
    // scripts see is the registered name and not the C++ one.
    ScriptString* title() { return Str("stag"); }
    int32_t get_antlers() { return 8; }
};

// These registrations are namespace-scope objects, so they run during static initialization and
// the classes are known before any test asks for them.
const Trellis::ClassRegistrationOf<JsonTestMood> s_JsonTestMood("JsonTests", "", "JsonTestMood",
                                                                [](auto& c)
                                                                {
                                                                    c.EnumValue("Calm", JsonTestMood::Calm);
                                                                    c.EnumValue("Alert", JsonTestMood::Alert);
                                                                });
// The names and flags given here are what the strategy finds by reflection. The expected JSON
// lists properties before fields and keeps the order of these lines within both groups.
const Trellis::ClassRegistrationOf<jsonTestDeer> s_JsonTestDeer("JsonTests", "", "jsonTestDeer",
                                                                [](auto& c)
                                                                {
                                                                    c.Field("age", &jsonTestDeer::age);
                                                                    c.Field("hidden", &jsonTestDeer::hidden, Trellis::kFieldAttrPrivate);
                                                                    c.Field("name", &jsonTestDeer::name);
                                                                    c.template Method<&jsonTestDeer::title>("get_title");
                                                                    c.template Method<&jsonTestDeer::get_antlers>("get_antlers");
                                                                });

// The sample for the writing side, with a constructor, a public field and a setter.
struct jsonTestFawn : Trellis::ScriptObject
{
    int32_t age;
    ScriptString* title;
    // Runs as the script constructor. The 1 lets the test tell a constructed instance from one
    // that was merely allocated.
    void Construct() { age = 1; }
    // The property is called nickname but stores into title, a private field, so a value found
    // there must have come through the setter.
    void set_nickname(ScriptString* value) { title = value; }
};

const Trellis::ClassRegistrationOf<jsonTestFawn> s_JsonTestFawn("JsonTests", "", "jsonTestFawn",
                                                                [](auto& c)
                                                                {
                                                                    c.Field("age", &jsonTestFawn::age);
                                                                    c.Field("title", &jsonTestFawn::title, Trellis::kFieldAttrPrivate);
                                                                    c.template Method<&jsonTestFawn::Construct>(".ctor");
                                                                    c.template Method<&jsonTestFawn::set_nickname>("set_nickname");
                                                                });

// The strategy's writable side: instances made through their constructor,
// members written by their JSON names through setters and public fields.
TEST(JsonStrategy, MakesInstancesAndWritesTheirMembersByName)
{
    // Uses the shared strategy object, the same one that SimpleJson uses by default.
    SimpleJson::PocoJsonSerializerStrategy* strategy = SimpleJson::SimpleJson::get_PocoJsonSerializerStrategy();
    auto* fawn = static_cast<jsonTestFawn*>(strategy->ConstructInstance(Trellis::ClassOf<jsonTestFawn>()));
    ASSERT_NE(fawn, nullptr);
    EXPECT_EQ(fawn->age, 1);
    // The value is boxed as int32 to match the field's type exactly.
    EXPECT_TRUE(strategy->TrySetMember(fawn, u"age", Boxed(int32_t(3))));
    EXPECT_EQ(fawn->age, 3);
    EXPECT_TRUE(strategy->TrySetMember(fawn, u"nickname", Str("Dapple")));
    EXPECT_EQ(Text(fawn->title), "Dapple");
    // A private field has no writer; a value of another type does not fit.
    EXPECT_FALSE(strategy->TrySetMember(fawn, u"title", Str("x")));
    // There are two kinds of refusal: a name without a writer returns false, while a value of the
    // wrong type for an existing member raises InvalidCastException.
    EXPECT_EQ(Raised([&] { strategy->TrySetMember(fawn, u"age", Boxed(1.5f)); }).first, "System.InvalidCastException");

    // For an array class the extra argument is the length, so this makes an int32 array of three
    // elements.
    auto* numbers = static_cast<Trellis::ScriptArray*>(
        strategy->ConstructInstance(Trellis::GetArrayClass(Trellis::ClassOf<int32_t>()), 3));
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(Trellis::ScriptArrayLength(numbers), 3u);
    // The F digits drop trailing zeros, and the dot goes with them when the fraction is zero. That
    // is why whole seconds are written without a fraction in the date tests below.
    EXPECT_STREQ(SimpleJson::PocoJsonSerializerStrategy::Iso8601Format[0], "yyyy-MM-dd\\THH:mm:ss.FFFFFFF\\Z");
}

// Puts many boxed types into one object, so the expected text also proves that members are written
// in insertion order.
TEST(JsonWriter, WritesEachKindOfValue)
{
    JsonObject* object = JsonObject::New();
    object->Set(u"int", Boxed(int32_t(1)));
    object->Set(u"single", Boxed(1.5f));
    object->Set(u"yes", Boxed(true));
    object->Set(u"none", nullptr);
    // Has to come out in its short form "0.1", without the extra digits that 17-digit output would
    // show.
    object->Set(u"double", Boxed(0.1));
    // Large doubles use the exponent form with a capital E and an explicit plus sign.
    object->Set(u"big", Boxed(1e20));
    object->Set(u"long", Boxed(INT64_MIN));
    // The largest unsigned value would be written as -1 if it were handled as signed, so this row
    // keeps the two 64-bit paths apart.
    object->Set(u"ulong", Boxed(UINT64_MAX));
    object->Set(u"short", Boxed(int16_t(-7)));
    // An enum is written as its underlying number, here 3, and not by its name.
    object->Set(u"mood", Boxed(JsonTestMood::Alert));
    EXPECT_EQ(Written(object), "{\"int\":1,\"single\":1.5,\"yes\":true,\"none\":null,\"double\":0.1,\"big\":1E+20,"
                               "\"long\":-9223372036854775808,\"ulong\":18446744073709551615,\"short\":-7,\"mood\":3}");
}

TEST(JsonWriter, EscapesOnlyTheFiveControlCharactersQuotesAndBackslashes)
{
    // Besides the characters that need escapes, the text holds the control unit 1 and a letter
    // past ASCII, both of which must pass through raw.
    std::u16string text = u"q\"\\\b\f\n\r\t\x01\u00e9";
    ScriptString* written = SimpleJson::SimpleJson::SerializeObject(U16(text));
    ASSERT_NE(written, nullptr);
    // Compares UTF-16 units directly, so the raw control unit and the non-ASCII letter are checked
    // exactly as the writer left them.
    EXPECT_EQ(std::u16string(written->m_Chars, size_t(written->m_Length)), u"\"q\\\"\\\\\\b\\f\\n\\r\\t\x01\u00e9\"");
}

// Three unrelated container classes, JsonArray, a typed script array and the language's Array,
// must all take the JSON array form.
TEST(JsonWriter, WritesEnumerablesAsArrays)
{
    JsonArray* array = JsonArray::New();
    array->Add(Boxed(int64_t(1)));
    array->Add(Str("two"));
    array->Add(JsonArray::New());
    EXPECT_EQ(Written(array), "[1,\"two\",[]]");
    // ToString has to give the same JSON as the serializer.
    EXPECT_EQ(Text(array->ToString()), "[1,\"two\",[]]");

    auto* numbers = static_cast<Trellis::ScriptArrayOf<int32_t>*>(Trellis::NewArray(Trellis::ClassOf<int32_t>(), 3));
    // A new array starts zeroed, so setting the middle element alone gives [0,5,0].
    numbers->Data()[1] = 5;
    EXPECT_EQ(Written(numbers), "[0,5,0]");

    VelkoScript::Lang::Array* language = VelkoScript::Lang::Array::New();
    language->Add(Boxed(true));
    // A null element keeps its place and is written as null; it is not skipped.
    language->Add(nullptr);
    EXPECT_EQ(Written(language), "[true,null]");
}

TEST(JsonWriter, WritesPlainScriptObjectsPropertiesFirst)
{
    auto* deer = Trellis::New<jsonTestDeer>();
    deer->age = 4;
    deer->hidden = 2.0f;
    deer->name = Str("Bramble");
    // The getters lose their "get_" prefix and come first, followed by the public fields. The
    // private hidden field is absent although it holds 2.
    EXPECT_EQ(Written(deer), "{\"title\":\"stag\",\"antlers\":8,\"age\":4,\"name\":\"Bramble\"}");
    // The second time from the strategy's cache.
    EXPECT_EQ(Written(deer), "{\"title\":\"stag\",\"antlers\":8,\"age\":4,\"name\":\"Bramble\"}");
}

TEST(JsonWriter, WritesDatesAsUniversalIsoText)
{
    // Ticks are units of 100 nanoseconds counted from the start of year 1, so the second row,
    // 15,000,000 ticks after the first, is 1.5 seconds later. A single tick is the seventh decimal
    // place, and the rows with 0 and 9999-12-31 are the two ends of the date range.
    const struct
    {
        int64_t ticks;
        const char* text;
    } cases[] = {
        {631139040000000000LL, "\"2001-01-01T00:00:00Z\""},
        {631139040015000000LL, "\"2001-01-01T00:00:01.5Z\""},
        {621355968000000001LL, "\"1970-01-01T00:00:00.0000001Z\""},
        {0, "\"0001-01-01T00:00:00Z\""},
        {3155378975999999999LL, "\"9999-12-31T23:59:59.9999999Z\""},
        // 2024-02-29 13:45:30.25, a leap day.
        {638448111302500000LL, "\"2024-02-29T13:45:30.25Z\""},
    };
    for (const auto& c : cases)
    {
        // Marked as universal time, so the machine's time zone has no influence on the expected
        // text.
        VelkoScript::Lang::DateTime date{c.ticks, VelkoScript::Lang::DateTimeKind::Utc};
        EXPECT_EQ(Written(Boxed(date)), c.text) << c.ticks;
    }
}

// Local and unspecified dates are the machine's local time; a date with an
// offset names its universal time.
TEST(JsonWriter, WritesDatesOfEveryKindAndWithAnOffsetAsUniversalText)
{
    using namespace VelkoScript::Lang;
    // Must come before the dates are built and written. In this zone local time is five hours
    // behind universal time all year, with no daylight saving, so local midnight is written as
    // 05:00.
    TimeZoneScope zone("EST5");
    const int64_t newCentury = 631139040000000000LL;
    // 3,600 seconds of 10,000,000 ticks each.
    const int64_t hour = 36000000000LL;
    DateTimeOffset ahead{};
    // The clock time is midnight at two hours ahead of universal time, so the universal time is
    // 22:00 on the day before.
    ahead.ConstructWithOffset(DateTime{newCentury, DateTimeKind::Unspecified}, TimeSpan{2 * hour});
    DateTimeOffset local{};
    // The extra tick shows up as .0000001, which proves that the conversion to universal time
    // keeps the smallest fraction.
    local.Construct(DateTime{newCentury + 1, DateTimeKind::Local});
    const struct
    {
        const char* what;
        ScriptObject* value;
        const char* text;
    } cases[] = {
        {"a universal date", Boxed(DateTime{newCentury, DateTimeKind::Utc}), "\"2001-01-01T00:00:00Z\""},
        {"a local date", Boxed(DateTime{newCentury, DateTimeKind::Local}), "\"2001-01-01T05:00:00Z\""},
        {"an unspecified date", Boxed(DateTime{newCentury, DateTimeKind::Unspecified}), "\"2001-01-01T05:00:00Z\""},
        {"two hours ahead", Boxed(ahead), "\"2000-12-31T22:00:00Z\""},
        {"a local date with its offset", Boxed(local), "\"2001-01-01T05:00:00.0000001Z\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Written(c.value), c.text) << c.what;
}

TEST(JsonWriter, WritesGuidsAndUrisAsTheirText)
{
    using namespace VelkoScript::Lang;
    // Sixteen different bytes, F0 to FF, make the byte order of the text visible.
    auto* bytes = static_cast<Trellis::ScriptArrayOf<uint8_t>*>(Trellis::NewArray(Trellis::ClassOf<uint8_t>(), 16));
    for (uint8_t i = 0; i < 16; ++i)
        bytes->Data()[i] = uint8_t(0xF0 + i);
    Guid guid{};
    // The first three groups are stored with their low byte first, so F0 F1 F2 F3 reads f3f2f1f0
    // and F4 F5 reads f5f4. The last eight bytes keep their order.
    guid.Construct(bytes);
    JsonObject* object = JsonObject::New();
    object->Set(u"id", Boxed(guid));
    // The quotes in the address show that the text of a Uri is escaped like any other string.
    object->Set(u"home", Uri::New(Str("https://wood.example/den?x=\"1\"")));
    EXPECT_EQ(Written(object), "{\"id\":\"f3f2f1f0-f5f4-f7f6-f8f9-fafbfcfdfeff\",\"home\":\"https://wood.example/den?x=\\\"1\\\"\"}");
    ScriptObject* output = nullptr;
    // Asks the strategy directly: its output is a script string without the quotes that the writer
    // adds around it.
    EXPECT_TRUE(SimpleJson::SimpleJson::get_PocoJsonSerializerStrategy()->TrySerializeKnownTypes(Boxed(guid), output));
    EXPECT_EQ(Text(static_cast<ScriptString*>(output)), "f3f2f1f0-f5f4-f7f6-f8f9-fafbfcfdfeff");
}

// The members of a JSON object are one runtime dictionary, whose own
// enumeration order is the object's.
TEST(JsonObjectMembers, AreOneDictionaryThatWritesAsAnObjectItself)
{
    Trellis::ScriptClass* klass = Trellis::ClassOf<JsonObject>();
    // Must hold before the first field is looked at, and it pins the layout to that single field.
    ASSERT_EQ(klass->GetFields().size(), 1u);
    EXPECT_STREQ(klass->GetFields()[0]->GetName(), "_members");
    EXPECT_EQ(klass->GetFields()[0]->GetType()->GetClass()->GetFullName(), "System.Collections.Generic.Dictionary`2");

    JsonObject* object = JsonObject::New();
    // "b" goes in before "a", so an order sorted by key would fail the comparison below.
    object->Add(Str("b"), Boxed(int32_t(1)));
    object->Add(Str("a"), Boxed(1.5f));
    object->Add(Str("c"), Boxed(true));
    object->Add(Str("d"), nullptr);
    EXPECT_EQ(object->_members->Count(), 4);
    // Writing the inner dictionary gives the JSON of an object, so the writer also accepts the
    // library's dictionary when its keys are strings.
    EXPECT_EQ(Written(object->_members), "{\"b\":1,\"a\":1.5,\"c\":true,\"d\":null}");
    VelkoScript::Lang::Dictionary* numbered = VelkoScript::Lang::Dictionary::New();
    // A number as key makes the whole write fail; it is not converted to text.
    numbered->Add(Boxed(int32_t(1)), nullptr);
    EXPECT_EQ(SimpleJson::SimpleJson::SerializeObject(numbered), nullptr) << "a key that is no string cannot be written";
}

// Following such a value would recurse without end, so the writer has to give up. This covers an
// object that is its own member and an array that is its own element.
TEST(JsonWriter, AValueThatHoldsItselfIsRefusedInsteadOfRunningTheStackOut)
{
    JsonObject* object = JsonObject::New();
    object->Set(u"self", object);
    EXPECT_EQ(SimpleJson::SimpleJson::SerializeObject(object), nullptr);
    JsonArray* array = JsonArray::New();
    array->Add(array);
    EXPECT_EQ(Text(array->ToString()), "");
}

TEST(JsonWriter, ReadTextWritesBackTheSame)
{
    // The texts are already in the writer's form, without blanks and with 1E+20 spelt its way. An
    // input such as 1e20 would read as the same value but not come back as the same text.
    const char* texts[] = {
        "{\"name\":\"deer\",\"herd\":[1,2,3],\"speed\":2.5,\"wild\":true,\"den\":null,\"nested\":{\"a\":[{}]}}",
        "[\"\\\"\\\\\\n\",-9223372036854775808,1E+20,0.1]",
    };
    for (const char* text : texts)
    {
        ScriptObject* value = nullptr;
        // Stops the test on a failed read, as comparing the output of a value that was not read
        // would say nothing useful.
        ASSERT_TRUE(SimpleJson::SimpleJson::TryDeserializeObject(Str(text), value)) << text;
        EXPECT_EQ(Written(value), text);
    }
}

// ---- JsonObject ------------------------------------------------------------

TEST(JsonObjectMembers, KeepFirstInsertionOrderAndAnswerLikeADictionary)
{
    JsonObject* object = JsonObject::New();
    object->Add(Str("a"), Boxed(int32_t(1)));
    object->Add(Str("b"), Boxed(int32_t(2)));
    // set_Item appends a new key, while for a key already present it replaces the value in place.
    // So "a" keeps the first position with its new value 4.
    object->set_Item(Str("c"), Boxed(int32_t(3)));
    object->set_Item(Str("a"), Boxed(int32_t(4)));
    EXPECT_EQ(Written(object), "{\"a\":4,\"b\":2,\"c\":3}");
    EXPECT_EQ(Text(object->ToString()), "{\"a\":4,\"b\":2,\"c\":3}");

    // Unlike set_Item, Add refuses a key that is already there.
    EXPECT_EQ(Raised([&] { object->Add(Str("b"), nullptr); }).first, "System.ArgumentException");
    EXPECT_EQ(Raised([&] { object->Item(Str("zz")); }).second, "The given key was not present in the dictionary.");
    EXPECT_EQ(Raised([&] { object->Item(nullptr); }).first, "System.ArgumentNullException");

    ScriptObject* found = nullptr;
    EXPECT_TRUE(object->TryGetValue(Str("c"), found));
    // The object hands back the boxed int32 it was given. It does not widen it to the int64 that
    // the reader would make.
    EXPECT_EQ(Describe(found), "?System.Int32");
    EXPECT_FALSE(object->TryGetValue(Str("zz"), found));
    // A failed lookup also clears the output, which still held the value found before.
    EXPECT_EQ(found, nullptr);

    EXPECT_TRUE(object->Remove(Str("a")));
    EXPECT_FALSE(object->Remove(Str("a")));
    // A removed key that is added again goes to the end and does not return to its old position.
    object->Add(Str("a"), nullptr);
    EXPECT_EQ(Written(object), "{\"b\":2,\"c\":3,\"a\":null}");
    EXPECT_TRUE(object->ContainsKey(Str("c")));
    EXPECT_EQ(object->Count(), 3);
    EXPECT_FALSE(object->IsReadOnly());
    ASSERT_EQ(object->Keys()->Length(), 3u);
    EXPECT_EQ(Text(object->Keys()->Data()[2]), "a");
    // Keys and Values run in parallel, so index 2 is the null stored under "a".
    EXPECT_EQ(object->Values()->Data()[2], nullptr);

    // The pair view: a pair is held only with its very value; removing a
    // pair goes by its key.
    ScriptObject* two = object->Item(Str("b"));
    EXPECT_TRUE(object->Contains(SimpleJson::JsonMember{Str("b"), two}));
    EXPECT_FALSE(object->Contains(SimpleJson::JsonMember{Str("b"), Boxed(int32_t(2))}));
    SimpleJson::JsonMember copied[4];
    // Three members starting at index 1 exactly fill the four slots and leave slot 0 alone.
    // Starting at 2 leaves two slots for three members, so the later call raises.
    object->CopyTo(copied, 4, 1);
    EXPECT_EQ(Text(static_cast<ScriptString*>(copied[1].Key)), "b");
    EXPECT_EQ(copied[1].Value, two);
    EXPECT_EQ(Text(static_cast<ScriptString*>(copied[3].Key)), "a");
    EXPECT_EQ(Raised([&] { object->CopyTo(copied, 4, 2); }).first, "System.IndexOutOfRangeException");
    EXPECT_EQ(Raised([&] { object->CopyTo(nullptr, 0, 0); }).first, "System.ArgumentNullException");
    EXPECT_TRUE(object->RemoveMember(SimpleJson::JsonMember{Str("b"), nullptr}));
    object->AddMember(SimpleJson::JsonMember{Str("d"), nullptr});
    // Removing "b" worked although the given value was null and not the stored one, and the new
    // pair went to the end.
    EXPECT_EQ(Written(object), "{\"c\":3,\"a\":null,\"d\":null}");

    object->Clear();
    EXPECT_EQ(object->Count(), 0);
    EXPECT_EQ(Written(object), "{}");
}

// Walks through an enumerator's states: Current raises before the first MoveNext and again after
// the end, and Reset goes back to the start.
TEST(JsonObjectMembers, EnumerateAsPairsInOrderAndNoticeAChange)
{
    JsonObject* object = JsonObject::New();
    object->Add(Str("b"), Boxed(int32_t(1)));
    object->Add(Str("a"), nullptr);
    JsonObject::Enumerator* enumerator = object->GetEnumerator();
    EXPECT_EQ(Raised([&] { enumerator->Current(); }).first, "System.InvalidOperationException");
    std::string seen;
    while (enumerator->MoveNext())
    {
        const SimpleJson::JsonMember pair = enumerator->Current();
        seen +=
            Text(static_cast<ScriptString*>(pair.GetKey())) + "=" + (pair.GetValue() == nullptr ? "null" : Describe(pair.GetValue())) + ";";
    }
    EXPECT_EQ(seen, "b=?System.Int32;a=null;");
    // Asking again after the end keeps answering false instead of starting over.
    EXPECT_FALSE(enumerator->MoveNext());
    EXPECT_EQ(Raised([&] { enumerator->Current(); }).second, "Enumeration has either not started or has already finished.");
    enumerator->Reset();
    EXPECT_TRUE(enumerator->MoveNext());
    EXPECT_EQ(Text(static_cast<ScriptString*>(enumerator->Current().Key)), "b");

    // Replacing the value of an existing key leaves the count unchanged, yet it still counts as a
    // modification and makes the open enumerator fail.
    object->set_Item(Str("a"), Boxed(int32_t(2)));
    const auto changed = Raised([&] { enumerator->MoveNext(); });
    EXPECT_EQ(changed.first, "System.InvalidOperationException");
    EXPECT_EQ(changed.second, "Collection was modified; enumeration operation may not execute.");

    // The script side finds the enumerator by name.
    Trellis::ScriptClass* klass = Trellis::ClassOf<JsonObject>();
    EXPECT_NE(klass->FindOwnMethod("GetEnumerator", 0), nullptr);
    Trellis::ScriptImage* image = Trellis::FindImage("VelkoEngine");
    // A nested class is looked up by its outer and inner names joined with a slash.
    Trellis::ScriptClass* enumeratorClass = Trellis::FindClass(image, "SimpleJson", "JsonObject/Enumerator");
    ASSERT_NE(enumeratorClass, nullptr);
    EXPECT_NE(enumeratorClass->FindOwnMethod("MoveNext", 0), nullptr);
    EXPECT_NE(enumeratorClass->FindOwnMethod("get_Current", 0), nullptr);
    EXPECT_EQ(enumeratorClass->FindOwnMethod("get_Current", 0)->GetReturnType()->GetClass(), Trellis::ClassOf<SimpleJson::JsonMember>())
        << "the members come as the class library's pairs";
}

// The pair forms take the class library's key and value pair, as scripts
// hand one over; a pair whose key is no string is refused before anything
// changes.
TEST(JsonObjectMembers, PairFormsTakeTheLibrarysPairs)
{
    using VelkoScript::Lang::KeyValuePair;
    Trellis::ScriptClass* pairClass = Trellis::FindClass(Trellis::GetCoreLibraryImage(), "System.Collections.Generic", "KeyValuePair`2");
    // The native pair type and the library class found by name must be one and the same, or
    // scripts could not pass their pairs in.
    ASSERT_EQ(pairClass, Trellis::ClassOf<KeyValuePair>());
    JsonObject* object = JsonObject::New();
    // Kept in a variable so that the Contains row can offer the very object that was stored.
    ScriptObject* one = Boxed(int32_t(1));
    object->AddMember(KeyValuePair{Str("a"), one});
    // The rows run in order on one object, so the state left by a row is where the next one
    // starts. The text after a refused call must equal the one before it.
    const struct
    {
        const char* what;
        std::function<void()> run;
        const char* raisedClass;
        const char* after;
    } cases[] = {
        {"a pair with a number for its key", [&] { object->AddMember(KeyValuePair{Boxed(int32_t(2)), nullptr}); },
         "System.InvalidCastException", "{\"a\":1}"},
        {"contains with a number for its key", [&] { object->Contains(KeyValuePair{Boxed(int32_t(2)), one}); }, "System.InvalidCastException",
         "{\"a\":1}"},
        {"a pair added", [&] { object->AddMember(KeyValuePair{Str("b"), nullptr}); }, "", "{\"a\":1,\"b\":null}"},
        {"a null array", [&] { object->CopyToArray(nullptr, 0); }, "System.ArgumentNullException", "{\"a\":1,\"b\":null}"},
        {"a removed pair", [&] { EXPECT_TRUE(object->RemoveMember(KeyValuePair{Str("a"), nullptr})); }, "", "{\"b\":null}"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Raised(c.run).first, c.raisedClass);
        EXPECT_EQ(Written(object), c.after);
    }
    // Two slots for the one pair left: copying to index 1 fits, while index 2 leaves no room and
    // raises.
    auto* pairs = static_cast<Trellis::ScriptArrayOf<KeyValuePair>*>(Trellis::NewArray(pairClass, 2));
    object->CopyToArray(pairs, 1);
    EXPECT_EQ(Text(static_cast<ScriptString*>(pairs->Data()[1].Key)), "b");
    EXPECT_EQ(Raised([&] { object->CopyToArray(pairs, 2); }).first, "System.IndexOutOfRangeException");
    Trellis::ScriptClass* klass = Trellis::ClassOf<JsonObject>();
    // Counts parameters whose class is the pair itself. CopyTo takes an array of pairs, which is
    // another class and is not counted, so it is looked up separately at the end.
    int pairForms = 0;
    for (const Trellis::ScriptMethod* method : klass->GetMethods())
        for (int i = 0; i < method->GetParamCount(); ++i)
            pairForms += method->GetParamType(i)->GetClass() == pairClass ? 1 : 0;
    EXPECT_EQ(pairForms, 3) << "Add, Contains and Remove of a pair";
    EXPECT_NE(klass->FindOwnMethod("CopyTo", 2), nullptr);
}

TEST(JsonScriptClasses, AreRegisteredUnderTheirNamespace)
{
    Trellis::ScriptImage* image = Trellis::FindImage("VelkoEngine");
    ASSERT_NE(image, nullptr);
    // Scripts refer to these types by namespace and name, so the lookup uses both.
    for (const char* name : {"SimpleJson", "JsonObject", "JsonArray", "PocoJsonSerializerStrategy", "IJsonSerializerStrategy"})
        EXPECT_NE(Trellis::FindClass(image, "SimpleJson", name), nullptr) << name;
    Trellis::ScriptClass* simpleJson = Trellis::FindClass(image, "SimpleJson", "SimpleJson");
    ASSERT_NE(simpleJson, nullptr);
    // The number is the parameter count: the text and the output value here, and for
    // SerializeObject the overload that takes a second argument besides the value.
    EXPECT_NE(simpleJson->FindOwnMethod("TryDeserializeObject", 2), nullptr);
    EXPECT_NE(simpleJson->FindOwnMethod("SerializeObject", 2), nullptr);
    EXPECT_TRUE(Trellis::ClassOf<SimpleJson::PocoJsonSerializerStrategy>()->IsSubclassOf(
        Trellis::FindClass(image, "SimpleJson", "IJsonSerializerStrategy")));
    // Compares pointers, so the default strategy must be the shared instance and not an equal
    // copy.
    EXPECT_EQ(SimpleJson::SimpleJson::CurrentJsonSerializerStrategy(), SimpleJson::SimpleJson::get_PocoJsonSerializerStrategy());
}

TEST(JsonScriptClasses, TheSharedParameterAndArgumentListsAreMadeWithTheFirstStrategy)
{
    // Fetches the strategy first because the static lists are created along with it. Without this
    // call the test would depend on an earlier test having done so.
    SimpleJson::SimpleJson::get_PocoJsonSerializerStrategy();
    using SimpleJson::PocoJsonSerializerStrategy;
    ASSERT_NE(PocoJsonSerializerStrategy::EmptyTypes, nullptr);
    EXPECT_EQ(PocoJsonSerializerStrategy::EmptyTypes->Length(), 0u);
    ASSERT_NE(PocoJsonSerializerStrategy::ArrayConstructorParameterTypes, nullptr);
    ASSERT_EQ(PocoJsonSerializerStrategy::ArrayConstructorParameterTypes->Length(), 1u);
    // The single int32 type stands for the length, the one argument that constructing an array
    // takes.
    EXPECT_EQ(PocoJsonSerializerStrategy::ArrayConstructorParameterTypes->Data()[0], Trellis::GetSystemType(Trellis::ClassOf<int32_t>()));
    ASSERT_NE(SimpleJson::ReflectionUtils::EmptyObjects, nullptr);
    EXPECT_EQ(SimpleJson::ReflectionUtils::EmptyObjects->Length(), 0u);

    Trellis::ScriptImage* image = Trellis::FindImage("VelkoEngine");
    Trellis::ScriptClass* strategy = Trellis::FindClass(image, "SimpleJson", "PocoJsonSerializerStrategy");
    ASSERT_NE(strategy, nullptr);
    // Scripts reach the lists by field name, so they must be registered fields as well as C++
    // statics.
    EXPECT_NE(strategy->GetFieldFromName("EmptyTypes"), nullptr);
    EXPECT_NE(strategy->GetFieldFromName("ArrayConstructorParameterTypes"), nullptr);
    Trellis::ScriptClass* reflection = Trellis::FindClass(image, "SimpleJson", "ReflectionUtils");
    ASSERT_NE(reflection, nullptr);
    EXPECT_NE(reflection->GetFieldFromName("EmptyObjects"), nullptr);
}

// The member caches' callback types are script classes with Invoke; a
// combined callback calls its earlier members first and returns the last
// member's result.
TEST(JsonScriptClasses, CombinedCallbacksRunInOrderAndAnswerWithTheLast)
{
    using SimpleJson::ReflectionUtils;
    Trellis::ScriptImage* image = Trellis::FindImage("VelkoEngine");
    // The number beside each name is the parameter count that its Invoke must have.
    const std::pair<const char*, int> types[] = {{"ReflectionUtils/GetDelegate", 1},
                                                 {"ReflectionUtils/SetDelegate", 2},
                                                 {"ReflectionUtils/ConstructorDelegate", 1},
                                                 {"ReflectionUtils/ThreadSafeDictionaryValueFactory", 1}};
    for (const auto& [name, parameters] : types)
    {
        SCOPED_TRACE(name);
        Trellis::ScriptClass* klass = Trellis::FindClass(image, "SimpleJson", name);
        ASSERT_NE(klass, nullptr);
        EXPECT_NE(klass->FindOwnMethod("Invoke", parameters), nullptr);
    }
    // Static, so that the callbacks can append to it without capturing anything. It is cleared
    // because it outlives a run of the test.
    static std::vector<int> calls;
    calls.clear();
    // The callback receives the bound target first and the argument of Invoke second. This one
    // returns the argument, whereas the next returns its target, so the result tells which of the
    // two answered.
    auto* first = ReflectionUtils::GetDelegate::New(
        [](Trellis::ScriptObject*, Trellis::ScriptObject* source)
        {
            calls.push_back(1);
            return source;
        },
        nullptr);
    auto* second = ReflectionUtils::GetDelegate::New(
        [](Trellis::ScriptObject* target, Trellis::ScriptObject*)
        {
            calls.push_back(2);
            return target;
        },
        Trellis::NewString("target"));
    Trellis::ScriptObject* source = Trellis::NewString("source");
    // Both callbacks run in order, and the second one's target comes back as the result.
    EXPECT_EQ(ReflectionUtils::GetDelegate::Combine(first, second)->Invoke(source), second->m_Target);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    // The original still has a single callback, so this adds just one more 1 to the log.
    EXPECT_EQ(first->Invoke(source), source) << "combining left the first alone";
    auto* set = ReflectionUtils::SetDelegate::New(
        [](Trellis::ScriptObject*, Trellis::ScriptObject*, Trellis::ScriptObject*) { calls.push_back(3); }, nullptr);
    // Combining a callback with itself keeps both entries, so it runs twice and the log ends with
    // 3, 3.
    ReflectionUtils::SetDelegate::Combine(set, set)->Invoke(source, nullptr);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 1, 3, 3}));
}

// ---- The caches --------------------------------------------------------------

TEST(JsonThreadSafeDictionary, MakesAValueOnceAndKeepsTheFirstStored)
{
    // The factory gets this counter through its context pointer, so the test can see how often a
    // value is really made.
    int made = 0;
    ThreadSafeDictionary<int, std::string> cache(
        [](const int& key, void* context)
        {
            ++*static_cast<int*>(context);
            return std::to_string(key * 2);
        },
        &made);
    // Held by reference while further keys are added; the checks below rely on a stored value
    // keeping its address.
    const std::string& first = cache.Get(21);
    EXPECT_EQ(first, "42");
    EXPECT_EQ(cache.Get(21), "42");
    EXPECT_EQ(&cache.Get(21), &first);
    EXPECT_EQ(cache.Get(2), "4");
    EXPECT_EQ(first, "42"); // still valid after the map was replaced
    // Key 21 was asked for three times and key 2 once, but the factory ran once per key.
    EXPECT_EQ(made, 2);
    EXPECT_EQ(cache.GetCount(), 2u);
    std::string value;
    // TryGetValue makes and stores an absent value too: key 5 gives "10" and then appears among
    // the keys.
    EXPECT_TRUE(cache.TryGetValue(5, value));
    EXPECT_EQ(value, "10");
    std::vector<int> keys = cache.GetKeys();
    // Sorted first, so the test does not depend on the order in which the cache lists its keys.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<int>{2, 5, 21}));
    EXPECT_EQ(cache.GetValues().size(), 3u);
    // Until the first value is stored there is nothing to list, and asking for keys or a count
    // raises NullReferenceException instead of giving an empty result.
    ThreadSafeDictionary<int, std::string> empty([](const int&, void*) { return std::string(); }, nullptr);
    EXPECT_EQ(Raised([&] { empty.GetKeys(); }).first, "System.NullReferenceException");
    EXPECT_EQ(Raised([&] { empty.GetCount(); }).first, "System.NullReferenceException");
}
} // namespace JsonTestsFile
