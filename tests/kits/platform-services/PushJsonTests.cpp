// The push wrapper's JSON as texts: what the forgiving reader makes of
// them, what the writer writes, and the bounds on outside text.
#include "kits/platform-services/PushJson.h"
#include "tests/kits/platform-services/ServicesTestSupport.h"

namespace PushJsonTestsFile
{
// A value's shape in a short form: null n, true/false, integers i<v>,
// doubles d<v>, strings '<utf8>', lists [..] and dictionaries {k=v ..}.
std::string Shape(const PlatformValue& value)
{
    switch (value.kind)
    {
    case PlatformValue::kNull:
        return "n";
    case PlatformValue::kString:
        return "'" + value.text + "'";
    case PlatformValue::kNumber:
        if (value.encoding == "c")
            return value.integer != 0 ? "true" : "false";
        if (value.encoding == "d")
        {
            char text[32];
            std::snprintf(text, sizeof text, "d%g", value.real);
            return text;
        }
        return "i" + std::to_string(value.integer);
    case PlatformValue::kArray:
    {
        std::string shape = "[";
        for (size_t i = 0; i < value.values.size(); ++i)
            shape += (i != 0 ? " " : "") + Shape(value.values[i]);
        return shape + "]";
    }
    case PlatformValue::kDictionary:
    {
        std::string shape = "{";
        for (size_t i = 0; i < value.values.size(); ++i)
            shape += (i != 0 ? " " : "") + value.keys[i].text + "=" + Shape(value.values[i]);
        return shape + "}";
    }
    default:
        return "?";
    }
}

TEST(PushJson, ReadsTextsForgivingly)
{
    const struct
    {
        const char* text;
        const char* shape;
    } cases[] = {
        {"", "n"},
        {"  \n\t", "n"},
        {"[1]x", "[i1]"},
        {"[1 2]", "[i1 i2]"},
        {"[1,,2]", "[i1 i2]"},
        {"{,}", "{}"},
        {"{\"a\":1,\"a\":2}", "{a=i2}"},
        {"[1.0, 2]", "[d1 i2]"},
        {"[1, nil]", "n"},
        {"[\"a\\qb\"]", "['ab']"},
        {"\"open", "'open'"},
        {"[1e5, 12ab, 1.2.3, -7, 99999999999999999999]", "[i0 i0 d0 i-7 i0]"},
        {"{\"k\" 1}", "n"},
        {"[{\"a\":1]", "n"},
        {"[true,false,null]", "[true false n]"},
        {"[1 : 2]", "[i1 n i2]"},
        {"\"\\u00e9\\ud83e\\udd8c\\/\"", "'\xc3\xa9\xf0\x9f\xa6\x8c/'"},
        {"{\"tags\":{\"biome\":\"snow\"},\"n\":[]}", "{tags={biome='snow'} n=[]}"},
    };
    for (const auto& c : cases)
    {
        const std::string text = c.text;
        PlatformValue value;
        std::string error;
        ASSERT_TRUE(PushJson::Deserialize(&text, value, error)) << c.text << ": " << error;
        EXPECT_EQ(Shape(value), c.shape) << c.text;
    }
    PlatformValue value = PlatformValue::String("x");
    std::string error;
    EXPECT_TRUE(PushJson::Deserialize(nullptr, value, error));
    EXPECT_TRUE(value.IsNull());
}

TEST(PushJson, RefusesBrokenEscapesDeepNestingAndLongTexts)
{
    const std::string deep = std::string(PushJson::kMaxPushJsonDepth + 1, '[') + std::string(PushJson::kMaxPushJsonDepth + 1, ']');
    const std::string deepest = std::string(PushJson::kMaxPushJsonDepth, '[') + std::string(PushJson::kMaxPushJsonDepth, ']');
    const std::string longText = "\"" + std::string(PushJson::kMaxPushJsonBytes, 'a') + "\"";
    const struct
    {
        std::string text;
        const char* error;
    } cases[] = {
        {"\"\\u12", "a \\u escape is cut off by the end of the JSON"},
        {"[\"\\uzz00\"]", "a \\u escape of the JSON is not hexadecimal"},
        {deep, "the JSON nests deeper than 64 levels"},
        {longText, "the JSON is 1048578 bytes long, more than the 1048576 taken"},
    };
    for (const auto& c : cases)
    {
        PlatformValue value = PlatformValue::String("x");
        std::string error;
        EXPECT_FALSE(PushJson::Deserialize(&c.text, value, error)) << c.text.substr(0, 20);
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(value.IsNull());
    }
    PlatformValue value;
    std::string error;
    EXPECT_TRUE(PushJson::Deserialize(&deepest, value, error)) << error;
}

TEST(PushJson, WritesCompactTextWithEscapes)
{
    PlatformValue tags = PlatformValue::Dictionary();
    tags.Set("biome", PlatformValue::String("swamp"));
    tags.Set("day", PlatformValue::Int32(12));
    tags.Set("ok", PlatformValue::Bool(true));
    tags.Set("half", PlatformValue::Float(0.1f));
    tags.Set("none", PlatformValue());
    const struct
    {
        PlatformValue value;
        const char* text;
    } cases[] = {
        {PlatformValue::String("\t\xc3\xa9/"), "\"\\t\\u00e9/\""},
        {PlatformValue::String("\xf0\x9f\xa6\x8c \"q\" \\"), "\"\\ud83e\\udd8c \\\"q\\\" \\\\\""},
        {PlatformValue::Array(), "[]"},
        {PlatformValue::Dictionary(), "{}"},
        {PlatformValue(), "null"},
        {PlatformValue::Double(-2.5), "-2.5"},
        {PlatformValue::Int64(INT64_MIN), "-9223372036854775808"},
        {tags, "{\"biome\":\"swamp\",\"day\":12,\"ok\":true,\"half\":0.1,\"none\":null}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PushJson::Serialize(c.value), c.text);
}
} // namespace PushJsonTestsFile
