#pragma once

#include <cstdint>
#include <string>

#include "Platform/Trellis/TrellisObject.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"
#include "scripting-api/Json/SimpleJson.h"

namespace VelkoScript::Lang
{
struct TextEncoding;
}

struct InternalCallTable;

// Downloads and form posts from scripts: a WWW starts on construction, is
// polled with isDone and then yields its bytes, text, error, response headers
// and an image as a texture. A WWWForm turns its fields into a body and the
// matching content type; WWWTranscoder holds the byte encodings it needs.
namespace VelkoEngine
{
struct Texture2D;
struct WWWForm;
using VelkoScript::Lang::TextEncoding;

// Header names to values, in the order they were first set: the script
// runtime's dictionary of string to string.
struct StringDictionary : SimpleJson::JsonObject
{
    static StringDictionary* New();
    // The value's text, "" when absent.
    std::string Get(const std::string& key) const;
    void Put(const std::string& key, const std::string& value);
};

struct WWW : Trellis::ScriptObject
{
    // The native request (one reference held); 0 after disposal.
    intptr_t m_Ptr;

    void Construct(Trellis::ScriptString* url);
    // A null form raises the null-reference error.
    void Construct(Trellis::ScriptString* url, WWWForm* form);
    // Aborts a running transfer and lets the request go.
    void Dispose();

    bool isDone();
    ScriptingArrayPtr bytes();
    // Null while there is no error.
    ScriptingStringPtr error();
    ScriptingStringPtr responseHeadersString();
    // The bytes decoded by GetTextEncoder; raises before the request is done.
    ScriptingStringPtr text();
    // The header block read by ParseHTTPHeaderString; raises before the
    // request is done.
    StringDictionary* responseHeaders();
    // The charset the Content-Type header names; UTF-8 when none, or when
    // the name is one no encoding has (logged).
    TextEncoding* GetTextEncoder();
    static TextEncoding* DefaultEncoding();
    // A first line starting "HTTP" under "STATUS", then "Name: value" lines
    // under the upper-cased name; a later line replaces an earlier one.
    static StringDictionary* ParseHTTPHeaderString(Trellis::ScriptString* input);
    // Name, value, name, value ... in the dictionary's order; null gives null.
    static ScriptingArrayPtr FlattenedHeadersFrom(SimpleJson::JsonObject* headers);
    Texture2D* texture() { return GetTexture(false); }
    Texture2D* GetTexture(bool markNonReadable);

    // Headers as name, value, name, value ...; a later name replaces an
    // earlier one, an odd last name is left out. Post data null: a download.
    void InitWWW(Trellis::ScriptString* url, ScriptingArrayPtr postData, ScriptingArrayPtr headers);
    void DestroyWWW(bool cancel);
};

// The encodings of a form, on bytes.
struct WWWTranscoder
{
    static constexpr uint8_t urlEscapeChar = '%';
    static constexpr uint8_t urlSpace = '+';
    static constexpr uint8_t qpEscapeChar = '=';
    static constexpr uint8_t qpSpace = '_';
    // The encodings' tables as byte arrays, made on first use and kept.
    static ScriptingArrayPtr ucHexChars();
    static ScriptingArrayPtr lcHexChars();
    static ScriptingArrayPtr urlForbidden();
    static ScriptingArrayPtr qpForbidden();

    static ScriptingArrayPtr Byte2Hex(uint8_t b, ScriptingArrayPtr hexChars);
    // Lower-case hex digits; a space becomes '+'.
    static ScriptingArrayPtr URLEncode(ScriptingArrayPtr input);
    // Upper-case hex digits; a space becomes '_'. The text's UTF-8 bytes.
    static ScriptingStringPtr QPEncode(Trellis::ScriptString* input);
    // The same on the text's bytes in the encoding, read back as ASCII.
    static ScriptingStringPtr QPEncode(Trellis::ScriptString* input, TextEncoding* encoding);
    static ScriptingArrayPtr Encode(ScriptingArrayPtr input, uint8_t escapeChar, uint8_t space, ScriptingArrayPtr forbidden,
                                    bool uppercase);
    static bool ByteArrayContains(ScriptingArrayPtr array, uint8_t b);
    // Every byte within 0x20..0x7E.
    static bool SevenBitClean(ScriptingArrayPtr input);
    static bool SevenBitClean(Trellis::ScriptString* input);
    static bool SevenBitClean(Trellis::ScriptString* input, TextEncoding* encoding);

    // The same on engine bytes, for the form.
    static std::string Encode(const std::string& input, uint8_t escapeChar, uint8_t space, const std::string& forbidden,
                              bool uppercase);
    static std::string URLEncode(const std::string& input);
    static std::string QPEncode(const std::string& input);
};

// Fields in the order they were added, each with its encoded value; the
// body is URL-encoded unless the form holds files.
struct WWWForm : Trellis::ScriptObject
{
    using Strings = Trellis::ScriptArrayOf<Trellis::ScriptString*>;
    // Each value's encoded bytes, one string unit a byte.
    Strings* formData;
    Strings* fieldNames;
    // Null entries for plain fields.
    Strings* fileNames;
    Strings* types;
    // 40 bytes of 0-9, A-Z, a-z.
    Trellis::ScriptArrayOf<uint8_t>* boundary;
    bool containsFiles;

    void Construct();
    // A null value raises the argument-null error; the lists stay parallel.
    void AddField(Trellis::ScriptString* fieldName, Trellis::ScriptString* value);
    void AddField(Trellis::ScriptString* fieldName, int32_t i);
    // The value's bytes in the encoding, typed with its web name.
    void AddField(Trellis::ScriptString* fieldName, Trellis::ScriptString* value, TextEncoding* encoding);
    ScriptingArrayPtr data();
    // A new dictionary each call: "Content-Type" and ContentType().
    StringDictionary* headers();
    std::string ContentType() const;
};

// A script byte array's bytes (none for null), and a new one of the bytes.
std::string ScriptBytes(ScriptingArrayPtr array);
ScriptingArrayPtr NewScriptBytes(const std::string& bytes);

void LinkWWWClasses();
} // namespace VelkoEngine

// The internal calls of WWW, and their registration.
const InternalCallTable* GetWWWInternalCallTables(int& outCount);
void RegisterWWWInternalCalls();
