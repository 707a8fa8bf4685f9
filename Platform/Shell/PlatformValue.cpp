#include "Platform/Shell/PlatformValue.h"

#include <cstdlib>
#include <utility>

PlatformValue PlatformValue::String(std::string utf8)
{
    PlatformValue value;
    value.kind = kString;
    value.text = std::move(utf8);
    return value;
}

PlatformValue PlatformValue::Data(std::vector<uint8_t> data)
{
    PlatformValue value;
    value.kind = kData;
    value.bytes = std::move(data);
    return value;
}

PlatformValue PlatformValue::Date(double secondsSinceReferenceDate)
{
    PlatformValue value;
    value.kind = kDate;
    value.seconds = secondsSinceReferenceDate;
    return value;
}

PlatformValue PlatformValue::Number(const std::string& encoding, int64_t integer, double real)
{
    PlatformValue value;
    value.kind = kNumber;
    value.encoding = encoding;
    value.integer = integer;
    value.real = real;
    return value;
}

PlatformValue PlatformValue::Dictionary()
{
    PlatformValue value;
    value.kind = kDictionary;
    return value;
}

PlatformValue PlatformValue::Array()
{
    PlatformValue value;
    value.kind = kArray;
    return value;
}

PlatformValue& PlatformValue::Set(const std::string& key, PlatformValue value)
{
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].kind == kString && keys[i].text == key)
        {
            values[i] = std::move(value);
            return values[i];
        }
    keys.push_back(String(key));
    values.push_back(std::move(value));
    return values.back();
}

PlatformValue& PlatformValue::Append(PlatformValue value)
{
    values.push_back(std::move(value));
    return values.back();
}

const PlatformValue* PlatformValue::Find(const std::string& key) const
{
    if (kind != kDictionary)
        return nullptr;
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].kind == kString && keys[i].text == key)
            return &values[i];
    return nullptr;
}

bool PlatformValue::BoolValue() const
{
    return IntegerValue() != 0 || (kind == kNumber && real != 0.0);
}

int64_t PlatformValue::IntegerValue() const
{
    if (kind == kNumber)
        return encoding == "f" || encoding == "d" ? int64_t(real) : integer;
    if (kind == kString)
        return std::strtoll(text.c_str(), nullptr, 10);
    return 0;
}
