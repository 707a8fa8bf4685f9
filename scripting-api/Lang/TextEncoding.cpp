/*
 * Converts script strings to byte arrays and back for three charsets. A charset is reached through
 * UTF8, ASCII or a lookup by name, all of which end in Instance, where one object per kind is made
 * on first use and shared afterwards. GetBytes and GetString check for null and hand over to
 * Encode and Decode; there UTF-8 goes to the runtime's converters, while the two single-byte
 * charsets are mapped unit by unit. The tables at the end expose the class to scripts as
 * System.Text.Encoding.
 */
#include "scripting-api/Lang/TextEncoding.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "scripting-api/Lang/RuntimeErrors.h"
#include "scripting-api/Network/WWW.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoScript::Lang
{
namespace TextEncodingDetail
{
// One object per encoding, kept for the program's length.
Trellis::ScriptObject* s_Encodings[3] = {};
const char* const kEncodingImage = "mscorlib";

// Makes the object for a kind the first time it is asked for, so callers can compare encodings by
// pointer. The kind doubles as the index into s_Encodings, which has three slots, so a new kind
// needs a larger array too.
TextEncoding* Instance(TextEncoding::Kind kind)
{
    if (s_Encodings[kind] == nullptr)
    {
        TextEncoding* made = Trellis::New<TextEncoding>();
        made->m_Kind = kind;
        s_Encodings[kind] = made;
    }
    return static_cast<TextEncoding*>(s_Encodings[kind]);
}
} // namespace TextEncodingDetail
using namespace TextEncodingDetail;

TextEncoding* TextEncoding::UTF8()
{
    return Instance(kUTF8);
}

TextEncoding* TextEncoding::ASCII()
{
    return Instance(kASCII);
}

// Several spellings lead to one shared object: "UTF8" and "utf-8" both give the kUTF8 instance.
// The three names WebNameText returns are among those accepted, so a web name can be looked up
// again.
TextEncoding* TextEncoding::Find(const std::string& name)
{
    std::string lower(name);
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF, and bytes above 0x7F are negative where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (lower == "utf-8" || lower == "utf8")
        return Instance(kUTF8);
    if (lower == "us-ascii" || lower == "ascii")
        return Instance(kASCII);
    if (lower == "iso-8859-1" || lower == "latin1" || lower == "iso8859-1")
        return Instance(kLatin1);
    return nullptr;
}

TextEncoding* TextEncoding::GetEncoding(Trellis::ScriptString* name)
{
    if (name == nullptr)
        VelkoEngine::RaiseArgumentNull("name");
    const std::string text = Trellis::StringToUTF8(name);
    TextEncoding* found = Find(text);
    if (found == nullptr)
        VelkoEngine::RaiseArgument(("'" + text + "' is not a supported encoding name.").c_str());
    return found;
}

const char* TextEncoding::WebNameText() const
{
    return m_Kind == kASCII ? "us-ascii" : m_Kind == kLatin1 ? "iso-8859-1" : "utf-8";
}

std::string TextEncoding::Encode(const Trellis::ScriptString* text) const
{
    if (m_Kind == kUTF8)
        return Trellis::StringToUTF8(text);
    const size_t length = size_t(Trellis::GetStringLength(text));
    const char16_t* units = Trellis::GetStringChars(text);
    const char16_t top = m_Kind == kASCII ? 0x7F : 0xFF;
    // Bytes start as '?' and are overwritten where the unit fits. U+00E9 stays '?' in ASCII, whose
    // top is 0x7F, but becomes 0xE9 in Latin-1. One UTF-16 unit gives one byte, so a surrogate
    // pair gives two question marks.
    std::string bytes(length, '?');
    for (size_t i = 0; i < length; ++i)
        if (units[i] <= top)
            bytes[i] = char(uint8_t(units[i]));
    return bytes;
}

Trellis::ScriptString* TextEncoding::Decode(const std::string& bytes) const
{
    if (m_Kind == kUTF8)
        return ScriptingStringNewLen(bytes.data(), bytes.size());
    std::vector<char16_t> units(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        // Going through uint8_t keeps bytes above 0x7F positive; a signed char 0xE9 would widen to
        // 0xFFE9 instead of U+00E9.
        const uint8_t b = uint8_t(bytes[i]);
        units[i] = m_Kind == kASCII && b > 0x7F ? u'?' : char16_t(b);
    }
    return Trellis::NewStringUTF16(units.data(), units.size());
}

ScriptingArrayPtr TextEncoding::GetBytes(Trellis::ScriptString* text)
{
    if (text == nullptr)
        VelkoEngine::RaiseArgumentNull("s");
    return VelkoEngine::NewScriptBytes(Encode(text));
}

Trellis::ScriptString* TextEncoding::GetString(ScriptingArrayPtr bytes)
{
    if (bytes == nullptr)
        VelkoEngine::RaiseArgumentNull("bytes");
    return Decode(VelkoEngine::ScriptBytes(bytes));
}

Trellis::ScriptString* TextEncoding::WebName()
{
    return Trellis::NewString(WebNameText());
}

namespace TextEncodingDetail
{
const Trellis::ClassRegistrationOf<TextEncoding> s_TextEncoding(kEncodingImage, "System.Text", "Encoding",
                                                                [](auto& c)
                                                                {
                                                                    c.Field("m_Kind", &TextEncoding::m_Kind,
                                                                            Trellis::kFieldAttrPrivate);
                                                                    // The slot numbers here and below must follow the
                                                                    // values of Kind, since Instance fills the slots by
                                                                    // kind.
                                                                    c.StaticField("s_UTF8", &s_Encodings[0],
                                                                                  Trellis::kFieldAttrPrivate);
                                                                    c.StaticField("s_ASCII", &s_Encodings[1],
                                                                                  Trellis::kFieldAttrPrivate);
                                                                    c.StaticField("s_Latin1", &s_Encodings[2],
                                                                                  Trellis::kFieldAttrPrivate);
                                                                    AddScriptApiMethods<TextEncoding>(c);
                                                                });
} // namespace TextEncodingDetail

static const ScriptApiRows<TextEncoding> s_TextEncodingRows{
    ScriptApiRow::Method<&TextEncoding::UTF8>("get_UTF8"),
    ScriptApiRow::Method<&TextEncoding::ASCII>("get_ASCII"),
    ScriptApiRow::Method<&TextEncoding::GetEncoding>("GetEncoding"),
    ScriptApiRow::Method<&TextEncoding::GetBytes>("GetBytes"),
    ScriptApiRow::Method<&TextEncoding::GetString>("GetString"),
    ScriptApiRow::Method<&TextEncoding::WebName>("get_WebName"),
    ScriptApiRow::Method<&TextEncoding::HeaderName>("get_HeaderName"),
};

} // namespace VelkoScript::Lang
