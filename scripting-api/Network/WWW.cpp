#include "scripting-api/Network/WWW.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <vector>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Media/WebRequest/WWW.h"
#include "Runtime/Media/WebRequest/WWWDownload.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Simulation/Scripting/Coroutine.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Device/Textures/ImageDecoding.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "scripting-api/Lang/RuntimeErrors.h"
#include "scripting-api/Lang/ScriptValues.h"
#include "scripting-api/Lang/TextEncoding.h"
#include "scripting-api/Math/Random.h"
#include "scripting-api/Network/WWWHeaderText.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
namespace WWWSupport
{
const char* const kUpperHex = "0123456789ABCDEF";
const char* const kLowerHex = "0123456789abcdef";
const std::string kURLForbidden = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
const std::string kQPForbidden = "&;=?\"'%+_";
// The dictionary class belongs to the core library.
const char* const kDictionaryImage = "mscorlib";

::WWW& Request(intptr_t handle)
{
    if (handle == 0)
        RaiseNullReferenceException("WWW class has already been disposed.");
    return *reinterpret_cast<::WWW*>(handle);
}

// A form keeps each value's bytes as a string of one unit per byte, so the
// collector sees them.
ScriptingStringPtr BinaryString(const std::string& bytes)
{
    std::vector<char16_t> units(bytes.begin(), bytes.end());
    for (size_t i = 0; i < bytes.size(); ++i)
        units[i] = char16_t(uint8_t(bytes[i]));
    return Trellis::NewStringUTF16(units.data(), units.size());
}

std::string BytesOfBinaryString(const Trellis::ScriptString* text)
{
    std::string bytes(size_t(Trellis::GetStringLength(text)), '\0');
    const char16_t* units = Trellis::GetStringChars(text);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(uint8_t(units[i]));
    return bytes;
}

ScriptingArrayPtr NewStrings(size_t length)
{
    return ScriptingArrayNew(Trellis::GetStringClass(), int(sizeof(ScriptingStringPtr)), intptr_t(length));
}

// The array one longer, the old entries kept.
WWWForm::Strings* Appended(ScriptingArrayPtr array, ScriptingStringPtr value)
{
    const size_t length = Trellis::ScriptArrayLength(array);
    ScriptingArrayPtr grown = NewStrings(length + 1);
    for (size_t i = 0; i < length; ++i)
        ScriptingArraySetString(grown, int(i), ScriptingArrayGetString(array, int(i)));
    ScriptingArraySetString(grown, int(length), value);
    return static_cast<WWWForm::Strings*>(grown);
}

} // namespace WWWSupport

std::string ScriptBytes(ScriptingArrayPtr array)
{
    const size_t length = Trellis::ScriptArrayLength(array);
    std::string bytes(length, '\0');
    if (length > 0)
        std::memcpy(bytes.data(), ScriptingArrayElementAddress(array, 0, 1), length);
    return bytes;
}

ScriptingArrayPtr NewScriptBytes(const std::string& bytes)
{
    ScriptingArrayPtr array = ScriptingArrayNew(Trellis::ClassOf<uint8_t>(), 1, intptr_t(bytes.size()));
    if (!bytes.empty())
        std::memcpy(ScriptingArrayElementAddress(array, 0, 1), bytes.data(), bytes.size());
    return array;
}

// ---- WWW -------------------------------------------------------------------

namespace
{
// A cached download's bytes belong to its asset bundle: reported, not given.
bool IsCachedDownload(const ::WWW& request)
{
    if (request.GetRequestKind() != ::WWW::kCachedDownload)
        return false;
    ReportMessage("WWWCached data can only be accessed using the assetBundle property!", 0, __FILE__, __LINE__, kErrorMode, 0);
    return true;
}
} // namespace

void WWW::InitWWW(Trellis::ScriptString* url, ScriptingArrayPtr postData, ScriptingArrayPtr headers)
{
    WWWHeaderMap map;
    const size_t count = Trellis::ScriptArrayLength(headers) / 2 * 2;
    for (size_t i = 0; i < count; i += 2)
        map[Trellis::StringToUTF8(ScriptingArrayGetString(headers, int(i)))] =
            Trellis::StringToUTF8(ScriptingArrayGetString(headers, int(i + 1)));
    const std::string body = postData != nullptr ? ScriptBytes(postData) : std::string();
    ::WWW* request = CreateWWW(Trellis::StringToUTF8(url), postData != nullptr ? reinterpret_cast<const uint8_t*>(body.data()) : nullptr,
                               postData != nullptr ? int32_t(body.size()) : -1, map);
    if (m_Ptr != 0)
        DestroyWWW(true);
    m_Ptr = reinterpret_cast<intptr_t>(request);
}

void WWW::DestroyWWW(bool cancel)
{
    ::WWW* request = reinterpret_cast<::WWW*>(m_Ptr);
    // Emptied first, so nothing reaches a request on its way out.
    m_Ptr = 0;
    if (request == nullptr)
        return;
    if (cancel)
        request->Cancel();
    request->Release();
}

bool WWW::isDone()
{
    ::WWW& request = WWWSupport::Request(m_Ptr);
    request.FeedWebStream();
    return request.IsDone();
}

ScriptingStringPtr WWW::error()
{
    const std::string text = WWWSupport::Request(m_Ptr).GetError();
    return text.empty() ? nullptr : ScriptingStringNew(text.c_str());
}

ScriptingStringPtr WWW::responseHeadersString()
{
    return ScriptingStringNew(WWWSupport::Request(m_Ptr).GetResponseHeaders().c_str());
}

ScriptingArrayPtr WWW::bytes()
{
    ::WWW& request = WWWSupport::Request(m_Ptr);
    if (IsCachedDownload(request))
        return nullptr;
    if (request.GetAccessPolicy() != ::WWW::kAccessAllowed)
        RaiseSecurityException("%s", "No valid crossdomain policy available to allow access");
    if (request.GetError().empty() && !request.IsDone())
        return NewScriptBytes(std::string());
    request.LockBuffer();
    const std::string data(reinterpret_cast<const char*>(request.GetBuffer()), request.GetDownloadedBytes());
    request.UnlockBuffer();
    return NewScriptBytes(data);
}

Texture2D* WWW::GetTexture(bool markNonReadable)
{
    ::WWW& request = WWWSupport::Request(m_Ptr);
    if (IsCachedDownload(request))
        return nullptr;
    ::Texture2D* texture = static_cast<::Texture2D*>(::Object::Produce(ClassID::Texture2D));
    texture->Reset();
    texture->AwakeAfterLoad(kAwakeCreatedFromCode);
    if (!request.IsDone())
        LoadImageIntoTexture(*texture, nullptr, 0, markNonReadable);
    else
    {
        request.LockBuffer();
        const std::string data(reinterpret_cast<const char*>(request.GetBuffer()), request.GetDownloadedBytes());
        request.UnlockBuffer();
        LoadImageIntoTexture(*texture, reinterpret_cast<const uint8_t*>(data.data()), data.size(), markNonReadable);
        // The picture is shown all the same; only reading it back is barred.
        if (request.GetAccessPolicy() != ::WWW::kAccessAllowed)
        {
            texture->SetReadAllowed(false);
            ::Texture2D::SetReadAllowedEverywhere(false);
        }
    }
    return static_cast<Texture2D*>(ScriptingWrapperFor(texture));
}

ScriptingStringPtr WWW::text()
{
    ::WWW& request = WWWSupport::Request(m_Ptr);
    if (!request.IsDone())
        RaiseVelkoException("WWW is not ready downloading yet");
    // Through bytes, so text withholds what bytes withholds: a cached
    // download's data and a download the cross-domain policy refuses.
    ScriptingArrayPtr data = bytes();
    if (data == nullptr)
        RaiseNullReferenceException("%s", "");
    return GetTextEncoder()->Decode(ScriptBytes(data));
}

StringDictionary* WWW::responseHeaders()
{
    ::WWW& request = WWWSupport::Request(m_Ptr);
    if (!request.IsDone())
        RaiseVelkoException("WWW is not finished downloading yet");
    return ParseHTTPHeaderString(ScriptingStringNew(request.GetResponseHeaders().c_str()));
}

TextEncoding* WWW::GetTextEncoder()
{
    const std::string name = WWWCharsetOf(responseHeaders()->Get("CONTENT-TYPE"));
    if (name.empty())
        return TextEncoding::UTF8();
    if (TextEncoding* encoding = TextEncoding::Find(name))
        return encoding;
    LogString(("Unsupported encoding: '" + name + "'").c_str());
    return TextEncoding::UTF8();
}

TextEncoding* WWW::DefaultEncoding()
{
    return TextEncoding::ASCII();
}

StringDictionary* WWW::ParseHTTPHeaderString(Trellis::ScriptString* input)
{
    if (input == nullptr)
        RaiseArgument("input was null to ParseHTTPHeaderString");
    StringDictionary* headers = StringDictionary::New();
    for (const auto& [name, value] : ParseWWWHeaderText(Trellis::StringToUTF8(input)))
        headers->Put(name, value);
    return headers;
}

ScriptingArrayPtr WWW::FlattenedHeadersFrom(SimpleJson::JsonObject* headers)
{
    if (headers == nullptr)
        return nullptr;
    const int32_t count = headers->Count();
    ScriptingArrayPtr flat = WWWSupport::NewStrings(size_t(count) * 2);
    for (int32_t i = 0; i < count; ++i)
    {
        ScriptingArraySetString(flat, i * 2, headers->KeyAt(i));
        Trellis::ScriptObject* value = headers->ValueAt(i);
        ScriptingArraySetString(flat, i * 2 + 1,
                                value == nullptr ? nullptr : ScriptingStringNew(VelkoEngine::ObjectToText(value).c_str()));
    }
    return flat;
}

// ---- StringDictionary ------------------------------------------------------

StringDictionary* StringDictionary::New()
{
    return Trellis::New<StringDictionary>();
}

std::string StringDictionary::Get(const std::string& key) const
{
    Trellis::ScriptString* text = ScriptingStringNew(key.c_str());
    Trellis::ScriptObject* value =
        Find(std::u16string(Trellis::GetStringChars(text), size_t(Trellis::GetStringLength(text))));
    return value == nullptr ? std::string() : VelkoEngine::ObjectToText(value);
}

void StringDictionary::Put(const std::string& key, const std::string& value)
{
    set_Item(ScriptingStringNew(key.c_str()), ScriptingStringNew(value.c_str()));
}

void WWW::Dispose()
{
    DestroyWWW(true);
}

namespace
{
// A request the script dropped without Dispose lets go of its native side
// when collected; a running transfer goes on for whoever else holds it.
void FinalizeWWW(Trellis::ScriptObject* object)
{
    static_cast<WWW*>(object)->DestroyWWW(false);
}
} // namespace

void WWW::Construct(Trellis::ScriptString* url)
{
    m_Ptr = 0;
    Trellis::DestroyWhenCollected(this, &FinalizeWWW);
    InitWWW(url, nullptr, nullptr);
}

void WWW::Construct(Trellis::ScriptString* url, WWWForm* form)
{
    m_Ptr = 0;
    Trellis::DestroyWhenCollected(this, &FinalizeWWW);
    if (form == nullptr)
        RaiseNullExceptionForObject(nullptr);
    InitWWW(url, form->data(), FlattenedHeadersFrom(form->headers()));
}

// ---- WWWTranscoder ---------------------------------------------------------

std::string WWWTranscoder::Encode(const std::string& input, uint8_t escapeChar, uint8_t space, const std::string& forbidden,
                                  bool uppercase)
{
    const char* hex = uppercase ? WWWSupport::kUpperHex : WWWSupport::kLowerHex;
    std::string output;
    output.reserve(input.size() * 2);
    for (char c : input)
    {
        const uint8_t b = uint8_t(c);
        if (b == 0x20)
            output += char(space);
        else if (b < 0x20 || b > 0x7E || forbidden.find(char(b)) != std::string::npos)
        {
            output += char(escapeChar);
            output += hex[b >> 4];
            output += hex[b & 15];
        }
        else
            output += char(b);
    }
    return output;
}

namespace
{
// A table's bytes, pinned for the process once made.
ScriptingArrayPtr KeptBytes(uint32_t& handle, const std::string& bytes)
{
    if (handle == 0)
        handle = Trellis::NewPinnedHandle(NewScriptBytes(bytes));
    return static_cast<ScriptingArrayPtr>(Trellis::GetHandleTarget(handle));
}
uint32_t s_UpperHexHandle = 0, s_LowerHexHandle = 0, s_URLForbiddenHandle = 0, s_QPForbiddenHandle = 0;
} // namespace

ScriptingArrayPtr WWWTranscoder::ucHexChars()
{
    return KeptBytes(s_UpperHexHandle, WWWSupport::kUpperHex);
}

ScriptingArrayPtr WWWTranscoder::lcHexChars()
{
    return KeptBytes(s_LowerHexHandle, WWWSupport::kLowerHex);
}

ScriptingArrayPtr WWWTranscoder::urlForbidden()
{
    return KeptBytes(s_URLForbiddenHandle, WWWSupport::kURLForbidden);
}

ScriptingArrayPtr WWWTranscoder::qpForbidden()
{
    return KeptBytes(s_QPForbiddenHandle, WWWSupport::kQPForbidden);
}

std::string WWWTranscoder::URLEncode(const std::string& input)
{
    return Encode(input, urlEscapeChar, urlSpace, WWWSupport::kURLForbidden, false);
}

std::string WWWTranscoder::QPEncode(const std::string& input)
{
    return Encode(input, qpEscapeChar, qpSpace, WWWSupport::kQPForbidden, true);
}

ScriptingArrayPtr WWWTranscoder::Byte2Hex(uint8_t b, ScriptingArrayPtr hexChars)
{
    const std::string hex = ScriptBytes(hexChars);
    if (hex.size() < 16)
        RaiseArgumentException("hexChars must hold 16 digits");
    return NewScriptBytes(std::string{hex[b >> 4], hex[b & 15]});
}

ScriptingArrayPtr WWWTranscoder::URLEncode(ScriptingArrayPtr input)
{
    return NewScriptBytes(URLEncode(ScriptBytes(input)));
}

ScriptingStringPtr WWWTranscoder::QPEncode(Trellis::ScriptString* input)
{
    const std::string encoded = QPEncode(Trellis::StringToUTF8(input));
    return ScriptingStringNewLen(encoded.data(), encoded.size());
}

ScriptingStringPtr WWWTranscoder::QPEncode(Trellis::ScriptString* input, TextEncoding* encoding)
{
    if (encoding == nullptr)
        RaiseNullExceptionForObject(nullptr);
    return TextEncoding::ASCII()->Decode(QPEncode(encoding->Encode(input)));
}

ScriptingArrayPtr WWWTranscoder::Encode(ScriptingArrayPtr input, uint8_t escapeChar, uint8_t space, ScriptingArrayPtr forbidden,
                                        bool uppercase)
{
    return NewScriptBytes(Encode(ScriptBytes(input), escapeChar, space, ScriptBytes(forbidden), uppercase));
}

bool WWWTranscoder::ByteArrayContains(ScriptingArrayPtr array, uint8_t b)
{
    return ScriptBytes(array).find(char(b)) != std::string::npos;
}

bool WWWTranscoder::SevenBitClean(ScriptingArrayPtr input)
{
    const std::string bytes = ScriptBytes(input);
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uint8_t(c) >= 0x20 && uint8_t(c) <= 0x7E; });
}

bool WWWTranscoder::SevenBitClean(Trellis::ScriptString* input)
{
    return SevenBitClean(input, TextEncoding::UTF8());
}

bool WWWTranscoder::SevenBitClean(Trellis::ScriptString* input, TextEncoding* encoding)
{
    if (encoding == nullptr)
        RaiseNullExceptionForObject(nullptr);
    const std::string bytes = encoding->Encode(input);
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uint8_t(c) >= 0x20 && uint8_t(c) <= 0x7E; });
}

// ---- WWWForm ---------------------------------------------------------------

void WWWForm::Construct()
{
    formData = static_cast<Strings*>(WWWSupport::NewStrings(0));
    fieldNames = static_cast<Strings*>(WWWSupport::NewStrings(0));
    fileNames = static_cast<Strings*>(WWWSupport::NewStrings(0));
    types = static_cast<Strings*>(WWWSupport::NewStrings(0));
    containsFiles = false;
    std::string chosen(40, '0');
    for (char& c : chosen)
    {
        int32_t r = Random::RandomRangeInt(48, 110);
        if (r >= 58)
            r += 7;
        if (r > 90)
            r += 6;
        c = char(r);
    }
    boundary = static_cast<Trellis::ScriptArrayOf<uint8_t>*>(NewScriptBytes(chosen));
}

void WWWForm::AddField(Trellis::ScriptString* fieldName, Trellis::ScriptString* value)
{
    AddField(fieldName, value, TextEncoding::UTF8());
}

void WWWForm::AddField(Trellis::ScriptString* fieldName, Trellis::ScriptString* value, TextEncoding* encoding)
{
    if (encoding == nullptr)
        RaiseNullExceptionForObject(nullptr);
    if (value == nullptr)
        RaiseArgumentException("Value cannot be null.\nParameter name: s");
    formData = WWWSupport::Appended(formData, WWWSupport::BinaryString(encoding->Encode(value)));
    fieldNames = WWWSupport::Appended(fieldNames, fieldName);
    fileNames = WWWSupport::Appended(fileNames, nullptr);
    types =
        WWWSupport::Appended(types, ScriptingStringNew(("text/plain; charset=\"" + std::string(encoding->WebNameText()) + "\"").c_str()));
}

StringDictionary* WWWForm::headers()
{
    StringDictionary* made = StringDictionary::New();
    made->Put("Content-Type", ContentType());
    return made;
}

void WWWForm::AddField(Trellis::ScriptString* fieldName, int32_t i)
{
    AddField(fieldName, ScriptingStringNew(std::to_string(i).c_str()));
}

std::string WWWForm::ContentType() const
{
    if (!containsFiles)
        return "application/x-www-form-urlencoded";
    return "multipart/form-data; boundary=\"" + ScriptBytes(boundary) + "\"";
}

ScriptingArrayPtr WWWForm::data()
{
    std::string body;
    const size_t count = Trellis::ScriptArrayLength(fieldNames);
    const std::string mark = ScriptBytes(boundary);
    for (size_t i = 0; i < count; ++i)
    {
        const std::string name = Trellis::StringToUTF8(ScriptingArrayGetString(fieldNames, int(i)));
        const std::string value = WWWSupport::BytesOfBinaryString(ScriptingArrayGetString(formData, int(i)));
        if (!containsFiles)
        {
            if (i > 0)
                body += '&';
            body += WWWTranscoder::URLEncode(name) + "=" + WWWTranscoder::URLEncode(value);
            continue;
        }
        auto announce = [](const std::string& text)
        {
            const bool plain = std::all_of(text.begin(), text.end(), [](char c) { return uint8_t(c) >= 0x20 && uint8_t(c) <= 0x7E; }) &&
                               text.find("=?") == std::string::npos;
            return plain ? text : "=?utf-8?Q?" + WWWTranscoder::QPEncode(text) + "?=";
        };
        body += "\r\n--" + mark + "\r\nContent-Type: " + Trellis::StringToUTF8(ScriptingArrayGetString(types, int(i))) +
                "\r\nContent-disposition: form-data; name=\"" + announce(name) + "\"";
        if (ScriptingStringPtr fileName = ScriptingArrayGetString(fileNames, int(i)))
            body += "; filename=\"" + announce(Trellis::StringToUTF8(fileName)) + "\"";
        body += "\r\n\r\n" + value;
    }
    if (containsFiles)
        body += "\r\n--" + mark + "--\r\n";
    return NewScriptBytes(body);
}

// ---- Registration ----------------------------------------------------------

namespace
{
template <class T> using Reg = Trellis::ClassRegistrationOf<T>;
using Trellis::kFieldAttrPrivate;

struct WWWTranscoderTag : Trellis::ScriptObject
{
};

const Reg<WWW> s_WWW(kEngineImageName, "VelkoEngine", "WWW",
                     [](auto& c)
                     {
                         c.Field("m_Ptr", &WWW::m_Ptr, kFieldAttrPrivate);
                         AddScriptApiMethods<WWW>(c);
                     });

const Reg<WWWForm> s_WWWForm(kEngineImageName, "VelkoEngine", "WWWForm",
                             [](auto& c)
                             {
                                 c.Sealed();
                                 c.Field("formData", &WWWForm::formData, kFieldAttrPrivate);
                                 c.Field("fieldNames", &WWWForm::fieldNames, kFieldAttrPrivate);
                                 c.Field("fileNames", &WWWForm::fileNames, kFieldAttrPrivate);
                                 c.Field("types", &WWWForm::types, kFieldAttrPrivate);
                                 c.Field("boundary", &WWWForm::boundary, kFieldAttrPrivate);
                                 c.Field("containsFiles", &WWWForm::containsFiles, kFieldAttrPrivate);
                                 AddScriptApiMethods<WWWForm>(c);
                             });

const Reg<StringDictionary> s_StringDictionary(WWWSupport::kDictionaryImage, "System.Collections.Generic",
                                               "Dictionary`2[System.String,System.String]",
                                               [](auto& c) { c.template Parent<SimpleJson::JsonObject>(); });

const Reg<WWWTranscoderTag> s_WWWTranscoder(kEngineImageName, "VelkoEngine", "WWWTranscoder",
                                            [](auto& c)
                                            {
                                                c.Sealed();
                                                AddScriptApiMethods<WWWTranscoder>(c);
                                            });
} // namespace

void LinkWWWClasses() {}

static const ScriptApiRows<WWW> s_WWWRows{
    ScriptApiRow::CallAs<&WWW::InitWWW, void (*)(ScriptingObjectPtr, ICallString, ScriptingArrayPtr, ScriptingArrayPtr)>("InitWWW"),
    ScriptApiRow::CallAs<&WWW::DestroyWWW, void (*)(ScriptingObjectPtr, bool)>("DestroyWWW"),
    ScriptApiRow::CallAs<&WWW::isDone, bool (*)(ScriptingObjectPtr)>("get_isDone"),
    ScriptApiRow::Method<&WWW::isDone>("get_isDone"),
    ScriptApiRow::CallAs<&WWW::error, ScriptingStringPtr (*)(ScriptingObjectPtr)>("get_error"),
    ScriptApiRow::Method<&WWW::error>("get_error"),
    ScriptApiRow::CallAs<&WWW::responseHeadersString, ScriptingStringPtr (*)(ScriptingObjectPtr)>("get_responseHeadersString"),
    ScriptApiRow::Method<&WWW::responseHeadersString>("get_responseHeadersString"),
    ScriptApiRow::CallAs<&WWW::bytes, ScriptingArrayPtr (*)(ScriptingObjectPtr)>("get_bytes"),
    ScriptApiRow::Method<&WWW::bytes>("get_bytes"),
    ScriptApiRow::CallAs<&WWW::GetTexture, ScriptingObjectPtr (*)(ScriptingObjectPtr, bool)>("GetTexture"),
    ScriptApiRow::MethodOnly<&WWW::GetTexture>("GetTexture"),
    ScriptApiRow::MethodOnly<&WWW::texture>("get_texture"),
    ScriptApiRow::MethodOnly<&WWW::text>("get_text"),
    ScriptApiRow::MethodOnly<&WWW::responseHeaders>("get_responseHeaders"),
    ScriptApiRow::MethodOnly<&WWW::GetTextEncoder>("GetTextEncoder"),
    ScriptApiRow::MethodOnly<&WWW::DefaultEncoding>("get_DefaultEncoding"),
    ScriptApiRow::MethodOnly<&WWW::ParseHTTPHeaderString>("ParseHTTPHeaderString"),
    ScriptApiRow::MethodOnly<&WWW::FlattenedHeadersFrom>("FlattenedHeadersFrom"),
    ScriptApiRow::MethodOnly<&WWW::Dispose>("Dispose"),
    ScriptApiRow::Method<static_cast<void (WWW::*)(Trellis::ScriptString*)>(&WWW::Construct)>(".ctor"),
    ScriptApiRow::Method<static_cast<void (WWW::*)(Trellis::ScriptString*, WWWForm*)>(&WWW::Construct)>(".ctor"),
};

static const ScriptApiRows<WWWTranscoder> s_WWWTranscoderRows{
    ScriptApiRow::MethodOnly<&WWWTranscoder::Byte2Hex>("Byte2Hex"),
    ScriptApiRow::MethodOnly<static_cast<ScriptingArrayPtr (*)(ScriptingArrayPtr)>(&WWWTranscoder::URLEncode)>("URLEncode"),
    ScriptApiRow::MethodOnly<static_cast<ScriptingStringPtr (*)(Trellis::ScriptString*)>(&WWWTranscoder::QPEncode)>("QPEncode"),
    ScriptApiRow::MethodOnly<static_cast<ScriptingStringPtr (*)(Trellis::ScriptString*, TextEncoding*)>(&WWWTranscoder::QPEncode)>(
        "QPEncode"),
    ScriptApiRow::MethodOnly<static_cast<ScriptingArrayPtr (*)(ScriptingArrayPtr, uint8_t, uint8_t, ScriptingArrayPtr, bool)>(
        &WWWTranscoder::Encode)>("Encode"),
    ScriptApiRow::MethodOnly<&WWWTranscoder::ByteArrayContains>("ByteArrayContains"),
    ScriptApiRow::MethodOnly<static_cast<bool (*)(ScriptingArrayPtr)>(&WWWTranscoder::SevenBitClean)>("SevenBitClean"),
    ScriptApiRow::MethodOnly<static_cast<bool (*)(Trellis::ScriptString*)>(&WWWTranscoder::SevenBitClean)>("SevenBitClean"),
    ScriptApiRow::MethodOnly<static_cast<bool (*)(Trellis::ScriptString*, TextEncoding*)>(&WWWTranscoder::SevenBitClean)>("SevenBitClean"),
};

static const ScriptApiRows<WWWForm> s_WWWFormRows{
    ScriptApiRow::Method<&WWWForm::Construct>(".ctor"),
    ScriptApiRow::Method<static_cast<void (WWWForm::*)(Trellis::ScriptString*, Trellis::ScriptString*)>(&WWWForm::AddField)>("AddField"),
    ScriptApiRow::Method<static_cast<void (WWWForm::*)(Trellis::ScriptString*, Trellis::ScriptString*, TextEncoding*)>(&WWWForm::AddField)>(
        "AddField"),
    ScriptApiRow::MethodOnly<&WWWForm::headers>("get_headers"),
    ScriptApiRow::Method<static_cast<void (WWWForm::*)(Trellis::ScriptString*, int32_t)>(&WWWForm::AddField)>("AddField"),
    ScriptApiRow::MethodOnly<&WWWForm::data>("get_data"),
};

} // namespace VelkoEngine

const InternalCallTable* GetWWWInternalCallTables(int& outCount)
{
    static const InternalCallTable tables[] = {
        ScriptApiInternalCalls<VelkoEngine::WWW>("VelkoEngine.WWW"),
    };
    outCount = static_cast<int>(std::size(tables));
    return tables;
}

namespace
{
void* DownloadRequestOf(ScriptingObjectPtr download)
{
    return reinterpret_cast<void*>(static_cast<VelkoEngine::WWW*>(download)->m_Ptr);
}

bool DownloadIsDone(void* request)
{
    static_cast<::WWW*>(request)->FeedWebStream();
    return static_cast<::WWW*>(request)->IsDone();
}

void WaitForDownload(void* request, void (*callback)(Object*, void*), Object* behaviour, void* userData, void (*cleanup)(void*))
{
    CallWhenDone(static_cast<::WWW*>(request), callback, behaviour, userData, cleanup);
}

const CoroutineDownloadCalls kDownloadCalls = {&DownloadRequestOf, &DownloadIsDone, &WaitForDownload};
} // namespace

void RegisterWWWInternalCalls()
{
    RegisterInternalCallTables(&GetWWWInternalCallTables);
    // A coroutine that yields a request waits until it is done.
    SetCoroutineDownloadCalls(&kDownloadCalls);
}
