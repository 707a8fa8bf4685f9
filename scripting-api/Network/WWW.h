#pragma once

#include <cstdint>
#include <string>

#include "Platform/Trellis/TrellisObject.h"
#include "Runtime/Scripting/ScriptingTypes.h"

struct InternalCallTable;

// Downloads and form posts from scripts: a WWW starts on construction, is
// polled with isDone and then yields its bytes, text, error, response headers
// and an image as a texture. A WWWForm turns its fields into a body and the
// matching content type; WWWTranscoder holds the byte encodings it needs.
namespace VelkoEngine
{
struct Texture2D;
struct WWWForm;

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
    // The bytes decoded by the response's charset (UTF-8 unless it names
    // ISO-8859-1 or US-ASCII); raises before the request is done.
    ScriptingStringPtr text();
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
    static ScriptingArrayPtr Byte2Hex(uint8_t b, ScriptingArrayPtr hexChars);
    // Lower-case hex digits; a space becomes '+'.
    static ScriptingArrayPtr URLEncode(ScriptingArrayPtr input);
    // Upper-case hex digits; a space becomes '_'. The text's UTF-8 bytes.
    static ScriptingStringPtr QPEncode(Trellis::ScriptString* input);
    static ScriptingArrayPtr Encode(ScriptingArrayPtr input, uint8_t escapeChar, uint8_t space, ScriptingArrayPtr forbidden,
                                    bool uppercase);
    static bool ByteArrayContains(ScriptingArrayPtr array, uint8_t b);
    // Every byte within 0x20..0x7E.
    static bool SevenBitClean(ScriptingArrayPtr input);
    static bool SevenBitClean(Trellis::ScriptString* input);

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
    ScriptingArrayPtr data();
    // "Content-Type" and its value, as the flat name-value list a request takes.
    ScriptingArrayPtr FlattenedHeaders();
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
