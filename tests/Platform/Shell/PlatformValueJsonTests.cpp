/*
 * Parses JSON text into platform values and checks the kind, number encoding and contents that
 * come out. A table covers accepted and refused texts one by one; the checks after it reuse one
 * value for nested members, very large numbers and the depth limit.
 */
#include <string>

#include <gtest/gtest.h>

#include "Platform/Shell/PlatformValueJson.h"

namespace PlatformValueJsonTestsFile
{
TEST(PlatformValueJson, JsonTextBecomesPlatformValues)
{
    const struct
    {
        const char* json;
        bool ok;
        PlatformValue::Kind kind;
        // Set for numbers only: q for a whole number, d for a real and c for a boolean, which is a
        // number here too.
        const char* encoding;
    } cases[] = {
        {"{\"a\": 1}", true, PlatformValue::kDictionary, ""},
        {"[1, 2]", true, PlatformValue::kArray, ""},
        {"\"caf\\u00e9\"", true, PlatformValue::kString, ""},
        {"42", true, PlatformValue::kNumber, "q"},
        {"-2.5e3", true, PlatformValue::kNumber, "d"},
        {"true", true, PlatformValue::kNumber, "c"},
        {"null", true, PlatformValue::kNull, ""},
        {"{\"a\": 1,}", false, PlatformValue::kNull, ""},
        {"[1] x", false, PlatformValue::kNull, ""},
        {"\"bad \\q\"", false, PlatformValue::kNull, ""},
        {"\"open", false, PlatformValue::kNull, ""},
        {"1e999", false, PlatformValue::kNull, ""},
        {"", false, PlatformValue::kNull, ""},
    };
    for (const auto& c : cases)
    {
        PlatformValue value;
        std::string error;
        EXPECT_EQ(ParsePlatformValueJson(c.json, value, error), c.ok) << c.json << " " << error;
        // After a refusal only the return value counts; the row's kind and encoding are not
        // compared.
        if (!c.ok)
            continue;
        EXPECT_EQ(value.kind, c.kind) << c.json;
        EXPECT_EQ(value.encoding, c.encoding) << c.json;
    }
    PlatformValue value;
    std::string error;
    ASSERT_TRUE(ParsePlatformValueJson("{\"s\": \"caf\\u00e9 \\ud83e\\udd8c\", \"n\": null, \"b\": [false]}", value, error));
    // The surrogate pair d83e dd8c joins into the single code point 1F98C, four bytes in UTF-8;
    // two separately encoded halves would fail.
    EXPECT_EQ(value.Find("s")->text, "caf\xc3\xa9 \xf0\x9f\xa6\x8c");
    EXPECT_EQ(value.Find("n"), nullptr) << "a null member is left out";
    EXPECT_EQ(value.Find("b")->values[0].integer, 0);
    // A real beyond 64 bits keeps no integer form (the cast would be undefined).
    ASSERT_TRUE(ParsePlatformValueJson("6.6e78", value, error));
    EXPECT_EQ(value.integer, 0);
    EXPECT_EQ(value.real, 6.6e78);
    // Sixty-four levels read; the sixty-fifth is refused.
    EXPECT_TRUE(ParsePlatformValueJson(std::string(64, '[') + std::string(64, ']'), value, error));
    EXPECT_FALSE(ParsePlatformValueJson(std::string(65, '[') + std::string(65, ']'), value, error));
}
} // namespace PlatformValueJsonTestsFile
