// The script library's JSON reader on hostile text, with its writer: a text
// that reads must write, read back and write again to the very same text.
//
// Input: the text, one unit a byte; a first byte 0xFF takes the rest as
// UTF-16 units, low byte first (for surrogates and units past Latin-1).
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "scripting-api/Json/JsonText.h"
#include "tests/fuzz/FuzzSupport.h"

namespace
{
// One value of the parsed tree. The kind tells which of the other fields counts; the rest keep
// their defaults, and a node nobody touched is null.
struct JsonFuzzNode
{
    enum Kind
    {
        kNull,
        kBoolean,
        kInteger,
        kFloat,
        kString,
        kArray,
        kObject,
    } kind = kNull;
    bool boolean = false;
    int64_t integer = 0;
    double number = 0.0;
    std::u16string text;
    std::vector<std::u16string> keys;
    std::vector<JsonFuzzNode> values;
    // Maps a key to its position in both keys and values, which always grow together.
    std::unordered_map<std::u16string, size_t> index;
    std::vector<JsonFuzzNode> elements;
};

// Supplies the value type and the calls with which JsonText::Reader builds its tree. Values are
// handed over by rvalue reference and moved into their parent, so a finished subtree is not
// copied.
struct JsonFuzzBuilder
{
    using Value = JsonFuzzNode;
    Value Object()
    {
        Value value;
        value.kind = Value::kObject;
        return value;
    }
    // A repeated key keeps its first position but takes the last value: members a = 1, b = 2, a =
    // 3 are stored as a = 3, b = 2. The written text therefore never repeats a key.
    void Member(Value& object, std::u16string&& key, Value&& value)
    {
        auto found = object.index.find(key);
        if (found != object.index.end())
        {
            object.values[found->second] = std::move(value);
            return;
        }
        // The size is taken before the push, so it is the new member's own position. The index
        // copies the key, which has to happen before the next line moves it away.
        object.index.emplace(key, object.keys.size());
        object.keys.push_back(std::move(key));
        object.values.push_back(std::move(value));
    }
    Value Array()
    {
        Value value;
        value.kind = Value::kArray;
        return value;
    }
    void Element(Value& array, Value&& value) { array.elements.push_back(std::move(value)); }
    Value String(std::u16string&& text)
    {
        Value value;
        value.kind = Value::kString;
        value.text = std::move(text);
        return value;
    }
    // Integers stay apart from floats because a double is exact only up to 2^53, while
    // -9223372036854775808 must come back digit for digit.
    Value Integer(int64_t integer)
    {
        Value value;
        value.kind = Value::kInteger;
        value.integer = integer;
        return value;
    }
    Value Float(double number)
    {
        Value value;
        value.kind = Value::kFloat;
        value.number = number;
        return value;
    }
    Value Boolean(bool boolean)
    {
        Value value;
        value.kind = Value::kBoolean;
        value.boolean = boolean;
        return value;
    }
    Value Null() { return Value(); }
};

// Appends the node to the text without clearing it, calling itself once for each level of nesting,
// so stack use grows with the depth of the tree.
void WriteJsonFuzzNode(const JsonFuzzNode& node, std::u16string& out)
{
    switch (node.kind)
    {
    case JsonFuzzNode::kNull:
        out += u"null";
        break;
    case JsonFuzzNode::kBoolean:
        out += node.boolean ? u"true" : u"false";
        break;
    case JsonFuzzNode::kInteger:
        JsonText::AppendASCII(out, std::to_string(node.integer));
        break;
    case JsonFuzzNode::kFloat:
        // This text must read back to a value that is written the same way again, or the
        // comparison of the two passes fails.
        JsonText::AppendASCII(out, JsonText::RoundTripText(node.number));
        break;
    case JsonFuzzNode::kString:
        JsonText::AppendQuoted(out, node.text.data(), node.text.size());
        break;
    case JsonFuzzNode::kArray:
        out.push_back('[');
        for (size_t i = 0; i < node.elements.size(); ++i)
        {
            // The comma goes before every element but the first, so an empty array gives just the
            // brackets and no comma trails.
            if (i > 0)
                out.push_back(',');
            WriteJsonFuzzNode(node.elements[i], out);
        }
        out.push_back(']');
        break;
    case JsonFuzzNode::kObject:
        out.push_back('{');
        // Walks the keys in order of first appearance, not the hash map, whose order is
        // unspecified and could differ between the two passes.
        for (size_t i = 0; i < node.keys.size(); ++i)
        {
            if (i > 0)
                out.push_back(',');
            JsonText::AppendQuoted(out, node.keys[i].data(), node.keys[i].size());
            out.push_back(':');
            WriteJsonFuzzNode(node.values[i], out);
        }
        out.push_back('}');
        break;
    }
}

// Returns false and leaves the output untouched when the reader refuses the text. Otherwise the
// output is cleared first, because the writer only appends.
bool ReadAndWrite(const std::u16string& text, std::u16string& written)
{
    JsonFuzzBuilder builder;
    JsonText::Reader<JsonFuzzBuilder> reader(text.data(), text.size(), builder);
    JsonFuzzNode root;
    if (!reader.Read(root))
        return false;
    written.clear();
    WriteJsonFuzzNode(root, written);
    return true;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

FuzzSeeds VelkoFuzzSeeds()
{
    // Besides plain JSON the seeds hold escapes with a surrogate pair, the lowest int64, a stray
    // minus, missing, doubled and trailing commas, a repeated key, a second root and deep nesting.
    // None starts with 0xFF, so all are read one unit a byte.
    return {FuzzBytesOf("{\"name\":\"deer\",\"herd\":[1,2,3],\"speed\":2.5e1,\"wild\":true,\"den\":null,\"nested\":{\"a\":[{}]}}"),
            FuzzBytesOf("[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u0041\\ud83d\\ude00\",-9223372036854775808,1E+20,0.1,5-,[1 2,,3]]"),
            FuzzBytesOf("{\"a\":1,\"a\":2,}{\"b\":3}"), FuzzBytesOf("[[[[[[[[[[[[[[[[\"deep\"]]]]]]]]]]]]]]]]")};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::u16string text = FuzzTextOf(data, size);
    std::u16string once;
    // Refusing the input is a valid answer, so the run ends here without a fault.
    if (!ReadAndWrite(text, once))
        return 0;
    std::u16string twice;
    // The second text is compared with the first, not with the input, which may differ in spacing,
    // escapes or repeated keys: a = 1, a = 2 is written as a = 2 and must then stay that way.
    if (!ReadAndWrite(once, twice) || twice != once)
        std::abort(); // the writer made text its own reader refuses or reads otherwise
    return 0;
}
