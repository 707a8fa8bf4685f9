/*
 * Holds the text handling that the platform wrappers share, with their logging, their error record
 * and the pinned handle. Answers come in as text fields joined by a separator; Split cuts them,
 * ParseArray also stops at the end mark, and the number parsers turn single fields into values.
 * The parsers report failure by their return value and leave the target untouched, which PAV_Error
 * relies on for its default code.
 */
#include "kits/platform-services/Pavrel.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Platform/Services/ServicesKit.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "kits/platform-services/PavrelSettings.h"
#include "scripting-api/Application/Debug.h"

namespace Pavrel
{
std::string SerializeArray(const std::vector<std::string>* array)
{
    std::string text;
    if (array == nullptr)
        return text;
    for (size_t i = 0; i < array->size(); ++i)
    {
        // Written before every element but the first, so {"a", "", "b"} gives "a||b" and Split
        // returns the empty middle field again.
        if (i != 0)
            text += DATA_SPLITTER;
        text += (*array)[i];
    }
    return text;
}

std::vector<std::string> Split(std::string_view text, std::string_view separator)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;)
    {
        // An empty separator would be found at `start` each time without moving it on, and the
        // loop would not end; it counts as not found instead.
        const size_t at = separator.empty() ? std::string_view::npos : text.find(separator, start);
        if (at == std::string_view::npos)
        {
            // What follows the last separator is a field even when empty: "a|" gives "a" and "".
            fields.emplace_back(text.substr(start));
            return fields;
        }
        fields.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

std::vector<std::string> ParseArray(std::string_view arrayData)
{
    std::vector<std::string> fields = Split(arrayData, DATA_SPLITTER);
    // Only a whole field equal to the mark ends the list: "a|b|endofline|c" gives "a" and "b". The
    // empty text still gives one empty field.
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i] == DATA_EOF)
        {
            fields.resize(i);
            break;
        }
    return fields;
}

namespace
{
std::string_view TrimNumberText(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    // std::from_chars accepts a minus but no plus, so the plus is dropped here to let "+5" read as
    // 5.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    return text;
}

template <class T> bool ParseIntegerText(std::string_view text, T& value)
{
    text = TrimNumberText(text);
    // Parsed into a local, so `value` keeps its old content on failure. The test of `end` refuses
    // "12a", and the error code refuses 256 for a uint8_t.
    T parsed{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return false;
    value = parsed;
    return true;
}
} // namespace

bool ParseInt32(std::string_view text, int32_t& value)
{
    return ParseIntegerText(text, value);
}

bool ParseInt64(std::string_view text, int64_t& value)
{
    return ParseIntegerText(text, value);
}

bool ParseUInt8(std::string_view text, uint8_t& value)
{
    return ParseIntegerText(text, value);
}

bool ParseFloat(std::string_view text, float& value)
{
    text = TrimNumberText(text);
    if (text.empty() || text.size() > 64)
        return false;
    // strtof needs a terminated text, which a string_view does not promise.
    const std::string copy(text);
    char* end = nullptr;
    // strtof sets errno but does not clear it, so an ERANGE left by an earlier call would refuse a
    // good number.
    errno = 0;
    const float parsed = std::strtof(copy.c_str(), &end);
    // The finite test refuses "inf" and "nan", which strtof accepts as numbers.
    if (end != copy.c_str() + copy.size() || errno == ERANGE || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

std::string FloatToText(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", double(value));
    return text;
}

std::string AnswerText(Trellis::ScriptString* payload)
{
    return payload != nullptr ? Trellis::StringToUTF8(payload) : std::string();
}

void PluginLog(const std::string& message)
{
    // Read at each call, so a change of the setting counts from the next message.
    if (!PavrelSettings::Instance().DisablePluginLogs)
        AlwaysLog(message);
}

void AlwaysLog(const std::string& message)
{
    VelkoEngine::Debug::Log(Trellis::NewString(message.c_str()));
}
} // namespace Pavrel

PAV_Error::PAV_Error(std::string_view errorData)
{
    // Split gives at least one field, so fields[0] exists even for the empty text, which leaves
    // code 0 and no description. Fields after the second are dropped.
    const std::vector<std::string> fields = Pavrel::Split(errorData, Pavrel::DATA_SPLITTER);
    Pavrel::ParseInt32(fields[0], _Code);
    if (fields.size() > 1)
        _Description = Services::UnescapeAnswerField(fields[1]);
}

PAV_Pinned::PAV_Pinned(Trellis::ScriptObject* object)
{
    Reset(object);
}

PAV_Pinned::~PAV_Pinned()
{
    Reset(nullptr);
}

void PAV_Pinned::Reset(Trellis::ScriptObject* object)
{
    // The old handle is freed first, so an object owns one handle at most; 0 stands for none.
    // Passing null just releases, as the destructor does.
    if (m_Handle != 0)
        Trellis::FreeHandle(m_Handle);
    m_Handle = object != nullptr ? Trellis::NewPinnedHandle(object) : 0;
}

Trellis::ScriptObject* PAV_Pinned::Get() const
{
    return m_Handle != 0 ? Trellis::GetHandleTarget(m_Handle) : nullptr;
}
