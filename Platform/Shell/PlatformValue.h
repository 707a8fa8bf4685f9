#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The platform's property-list objects: what notification payloads, their
// user information, registration tokens and URL annotations are made of.
// A value owns its children; copying a value copies the whole tree.
struct PlatformValue
{
    enum Kind
    {
        kNull = 0,
        kDictionary,
        kArray,
        kString,
        kData,
        kDate,
        kNumber,
    };

    Kind kind = kNull;
    // kString: the UTF-8 text.
    std::string text;
    // kData: the bytes.
    std::vector<uint8_t> bytes;
    // kDate: seconds since the platform's reference date, 2001-01-01 00:00:00 UTC.
    double seconds = 0.0;
    // kNumber: the type-encoding text of the stored value ("c" a boolean or
    // char, "i" int32, "q" int64, "f" float, "d" double; "I", "s", ... other
    // widths), and the value in both forms.
    std::string encoding;
    int64_t integer = 0;
    double real = 0.0;
    // kDictionary: keys[i] maps to values[i], in insertion order; kArray:
    // the elements in values.
    std::vector<PlatformValue> keys;
    std::vector<PlatformValue> values;

    static PlatformValue String(std::string utf8);
    static PlatformValue Data(std::vector<uint8_t> data);
    static PlatformValue Date(double secondsSinceReferenceDate);
    static PlatformValue Number(const std::string& encoding, int64_t integer, double real);
    static PlatformValue Bool(bool value) { return Number("c", value ? 1 : 0, value ? 1.0 : 0.0); }
    static PlatformValue Int32(int32_t value) { return Number("i", value, double(value)); }
    static PlatformValue Int64(int64_t value) { return Number("q", value, double(value)); }
    static PlatformValue Float(float value) { return Number("f", IntegerPart(value), double(value)); }
    static PlatformValue Double(double value) { return Number("d", IntegerPart(value), value); }
    // The integer form of a real: 0 when it lies outside 64 bits (or is no number).
    static int64_t IntegerPart(double value) { return value > -9.2e18 && value < 9.2e18 ? int64_t(value) : 0; }
    static PlatformValue Dictionary();
    static PlatformValue Array();

    bool IsNull() const { return kind == kNull; }
    // kDictionary: sets the key (replacing its value when present); kArray: appends.
    PlatformValue& Set(const std::string& key, PlatformValue value);
    PlatformValue& Append(PlatformValue value);
    // kDictionary: the value under the string key, or null.
    const PlatformValue* Find(const std::string& key) const;
    size_t Count() const { return values.size(); }

    // Numbers: the value as a boolean and as an integer; a string converts
    // as its leading number would.
    bool BoolValue() const;
    int64_t IntegerValue() const;
};
