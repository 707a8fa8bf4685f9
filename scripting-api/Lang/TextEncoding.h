#pragma once

#include <cstdint>
#include <string>

#include "Platform/Trellis/TrellisObject.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

// Text to bytes and back for the web requests: UTF-8, US-ASCII and
// ISO-8859-1, the charsets a response or a form field names in practice.
// A character an encoding has no byte for becomes '?'; a UTF-8 sequence that
// does not decode becomes U+FFFD.
namespace VelkoScript::Lang
{
struct TextEncoding : Trellis::ScriptObject
{
    enum Kind : int32_t
    {
        kUTF8 = 0,
        kASCII = 1,
        kLatin1 = 2,
    };
    int32_t m_Kind;

    static TextEncoding* UTF8();
    static TextEncoding* ASCII();
    // A name no encoding has raises the argument error.
    static TextEncoding* GetEncoding(Trellis::ScriptString* name);
    // Null for a name no encoding has; names compare without case.
    static TextEncoding* Find(const std::string& name);

    ScriptingArrayPtr GetBytes(Trellis::ScriptString* text);
    Trellis::ScriptString* GetString(ScriptingArrayPtr bytes);
    // "utf-8", "us-ascii", "iso-8859-1".
    Trellis::ScriptString* WebName();
    Trellis::ScriptString* HeaderName() { return WebName(); }

    std::string Encode(const Trellis::ScriptString* text) const;
    Trellis::ScriptString* Decode(const std::string& bytes) const;
    const char* WebNameText() const;
};
} // namespace VelkoScript::Lang
