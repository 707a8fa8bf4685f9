/*
 * Talks to a matchmaking service over HTTP on behalf of scripts: it creates, joins, lists and
 * destroys matches and drops connections. A request object becomes a form, the form is posted, and
 * a coroutine waits for the answer, turns its JSON into a response object and hands that to the
 * caller's delegate chain. The source and app ids sent in the forms come from static state in
 * Utility, which all NetworkMatch components share, so the app id has to be set before a request
 * is made. Response types parse themselves from a JSON dictionary, base part first, and report bad
 * input by raising. The tables and registrations towards the end make the same types and methods
 * known to the script runtime.
 */
#include "scripting-api/Network/NetworkMatch.h"

#include <cctype>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "scripting-api/Application/Debug.h"
#include "scripting-api/Application/PlayerPrefs.h"
#include "scripting-api/Application/SystemInfo.h"
#include "scripting-api/Json/JsonText.h"
#include "scripting-api/Json/SimpleJson.h"
#include "scripting-api/Lang/RuntimeErrors.h"
#include "scripting-api/Lang/ScriptCollections.h"
#include "scripting-api/Network/WWW.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine::Networking
{
namespace
{
using Trellis::ScriptObject;
using Trellis::ScriptString;

// The cast is unchecked, so a caller holding a general object has to compare its class with the
// string class first, as WholeNumberOf and BoolOf do.
std::string MatchText(const ScriptObject* text)
{
    return Trellis::StringToUTF8(static_cast<const ScriptString*>(text));
}

// Passes the byte count along, so a zero byte inside the text does not end it early.
ScriptString* NewMatchText(const std::string& text)
{
    return Trellis::NewStringLen(text.data(), text.size());
}

// Standard Base64 with padding: three bytes make 24 bits, cut into four 6-bit digits. The two
// bytes 0x4D 0x61 give "TWE=", and the 64 bytes of an access token give 21 full groups and one
// single byte, so 88 characters ending in "==".
std::string Base64(const uint8_t* bytes, size_t count)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < count; i += 3)
    {
        // Bytes that are missing from the last group stay zero bits in the group; the tests on i
        // below turn their digits into '='.
        uint32_t group = uint32_t(bytes[i]) << 16;
        if (i + 1 < count)
            group |= uint32_t(bytes[i + 1]) << 8;
        if (i + 2 < count)
            group |= bytes[i + 2];
        text.push_back(kDigits[(group >> 18) & 63]);
        text.push_back(kDigits[(group >> 12) & 63]);
        text.push_back(i + 1 < count ? kDigits[(group >> 6) & 63] : '=');
        text.push_back(i + 2 < count ? kDigits[group & 63] : '=');
    }
    return text;
}

// The stored tokens by network; nothing in the API stores one yet.
ScriptObject* s_dictTokens = nullptr;
} // namespace

// Its decimal digits are appended to the device identifier before hashing, so another value gives
// the same device another source id.
int32_t Utility::s_randomSourceComponent = 0;
// Shared by all NetworkMatch components and read anew for each request form; the last SetAppID
// wins.
Types::AppID Utility::s_programAppID = Types::AppID::Invalid;

// Hashes the device identifier followed by the digits of s_randomSourceComponent. The id is
// computed afresh on each call, and the request forms and the log filter both depend on getting
// the same value each time.
Types::SourceID Utility::GetSourceID()
{
    std::u16string text = Trellis::UTF8ToUTF16("", 0);
    ScriptString* device = SystemInfo::deviceUniqueIdentifier();
    // Without an identifier only the digits are left to hash.
    if (device != nullptr)
        text.assign(device->m_Chars, size_t(device->m_Length));
    for (char c : std::to_string(s_randomSourceComponent))
        text.push_back(char16_t(c));
    // FNV-1a over the UTF-16 units: stable for a device.
    uint32_t hash = 2166136261u;
    for (char16_t unit : text)
    {
        // The low byte goes in before the high byte by arithmetic, not by reading memory, so the
        // byte order of the machine does not change the id.
        hash = (hash ^ (unit & 0xFFu)) * 16777619u;
        hash = (hash ^ (unit >> 8)) * 16777619u;
    }
    // The 32-bit hash is taken as signed and then widened, so its top bit fills the upper half:
    // 0x80000000 becomes 0xFFFFFFFF80000000 and is sent as 18446744071562067968. Dropping one of
    // the casts would change the ids of about half the devices.
    return Types::SourceID(uint64_t(int64_t(int32_t(hash))));
}

void Utility::SetAppID(Types::AppID newAppID)
{
    s_programAppID = newAppID;
}

Types::AppID Utility::GetAppID()
{
    return s_programAppID;
}

// Looks the network up by its decimal text in a dictionary made on first use. When there is no
// entry the caller gets a new token instead of null, which TokenText needs because it calls
// straight into the result. That new token is not put into the dictionary.
Types::NetworkAccessToken* Utility::GetAccessTokenForNetwork(Types::NetworkID netId)
{
    if (s_dictTokens == nullptr)
        s_dictTokens = SimpleJson::JsonObject::New();
    std::string key = std::to_string(uint64_t(netId));
    // Find is called without its found flag, so an entry holding null counts the same as no entry.
    ScriptObject* stored = static_cast<SimpleJson::JsonObject*>(s_dictTokens)->Find(Trellis::UTF8ToUTF16(key.data(), key.size()));
    return stored != nullptr ? static_cast<Types::NetworkAccessToken*>(stored) : Types::NetworkAccessToken::New();
}
} // namespace VelkoEngine::Networking

namespace VelkoEngine::Networking::Types
{
// The caller says which value means "no id", since the kinds differ: node ids pass 0, the others
// UINT64_MAX. So 0 gives "Invalid" for a node but "0" for a network.
std::string IdText(uint64_t value, uint64_t invalid)
{
    return value == invalid ? std::string("Invalid") : std::to_string(value);
}

// Upper-case hex filled with zeros to at least the given number of digits: 255 with 4 digits gives
// "00FF". A longer value is not cut. The buffer holds the 16 digits a 64-bit value can need, but a
// width above 23 would be truncated.
std::string IdHex(uint64_t value, int digits)
{
    char buffer[24];
    std::snprintf(buffer, sizeof(buffer), "%0*" PRIX64, digits, value);
    return buffer;
}

// The length of 64 fixes the length of the text from GetByteString, which encodes the whole array
// whatever has been filled in.
NetworkAccessToken::NetworkAccessToken()
    : array(static_cast<Trellis::ScriptArrayOf<uint8_t>*>(Trellis::NewArray(Trellis::ClassOf<uint8_t>(), 64)))
{
}

NetworkAccessToken* NetworkAccessToken::New()
{
    return Trellis::New<NetworkAccessToken>();
}

// This text is what the destroy and drop requests send as their access token.
ScriptString* NetworkAccessToken::GetByteString()
{
    return NewMatchText(Base64(array->Data(), array->Length()));
}

// Ties the C++ method to the name scripts call it by; the class registration near the end adds the
// methods of the same type. The other row tables work the same way.
static const ScriptApiRows<NetworkAccessToken> s_NetworkAccessTokenRows{
    ScriptApiRow::Method<&NetworkAccessToken::GetByteString>("GetByteString"),
};

} // namespace VelkoEngine::Networking::Types

namespace VelkoEngine::Networking::Match
{
// The preference key the NetworkMatch constructor reads the app id from; an id saved under another
// key is not found.
const char* const kMultiplayerNetworkingIdKey = "CloudNetworkingId";
// A name that never resolves: the service itself is left to the project.
const char* const kMatchmakingDefaultBaseUri = "https://matchmaking.velko.invalid";

namespace
{
// Appears only in the message logged when no usable app id is stored.
const char* const kMatchmakingSettingsPage = "https://matchmaking.velko.invalid/projects";

// The source id exactly as it is sent. WithoutDeviceIds searches for this same text, so the form
// and the log filter must keep using one function.
std::string SourceText()
{
    return Types::IdText(uint64_t(Utility::GetSourceID()), UINT64_MAX);
}

// Stands in the text forms of requests in place of the password, so ToString does not carry the
// password itself.
std::string Password(const ScriptString* password)
{
    return password != nullptr && password->m_Length == 0 ? "NO" : "YES";
}

// The capitalised words are also sent as the "advertise" form field, so changing them changes the
// request and not just the log text.
const char* BoolText(bool value)
{
    return value ? "True" : "False";
}

// Counts either kind of collection a request or response field may hold. Null counts as 0, and
// whatever is not a JsonObject is taken for a list without a check, so no third kind may be stored
// in these fields.
int32_t CountOf(const ScriptObject* collection)
{
    if (collection == nullptr)
        return 0;
    if (Trellis::IsInstanceOf(collection, Trellis::ClassOf<SimpleJson::JsonObject>()))
        return static_cast<SimpleJson::JsonObject*>(const_cast<ScriptObject*>(collection))->Count();
    return static_cast<const Trellis::ScriptList*>(collection)->_size;
}

ScriptString* Formatted(const std::string& text)
{
    return NewMatchText(text);
}

std::string Hex64(NetworkID id)
{
    return Types::IdHex(uint64_t(id), 16);
}

// Four digits cover a 16-bit node id, as in 10 giving "000A"; network ids use the 16 digits of
// Hex64.
std::string Hex16(NodeID id)
{
    return Types::IdHex(uint64_t(id), 4);
}

// ---- The general conversion of a boxed value ----------------------------------

[[noreturn]] void RaiseTooLarge(const char* typeName)
{
    // The type name comes with its article, as in "an Int32", because it is placed right after
    // "for".
    RaiseOverflow((std::string("Value was either too large or too small for ") + typeName + ".").c_str());
}

// The value as a whole number: integers as they are, floats rounded to the
// nearest (halves to even), booleans 1 or 0, text holding a whole number.
__int128 WholeNumberOf(ScriptObject* value, const char* typeName)
{
    // A JSON null therefore reads as 0 for numbers and as false for booleans, while a missing key
    // has already raised in Member.
    if (value == nullptr)
        return 0;
    const void* data = Trellis::Unbox(value);
    Trellis::ScriptClass* klass = value->m_Class;
    if (klass == Trellis::GetStringClass())
    {
        std::string text = MatchText(value);
        // Blanks at both ends are dropped. Text made only of blanks becomes empty and then fails
        // the digit test.
        size_t begin = text.find_first_not_of(" \t\n\r\v\f");
        size_t end = text.find_last_not_of(" \t\n\r\v\f");
        text = begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
        bool negative = !text.empty() && text[0] == '-';
        size_t digits = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
        // Rejects text with no digits, such as "" or "-", and text with anything but digits after
        // the sign. "-5" passes, while "1.5", "1e3" and "- 5" raise a format error.
        if (digits == text.size() || text.find_first_not_of("0123456789", digits) != std::string::npos)
            RaiseFormat();
        __int128 whole = 0;
        for (size_t i = digits; i < text.size(); ++i)
        {
            whole = whole * 10 + (text[i] - '0');
            // Stops long input before the 128-bit value can overflow: the step before was at most
            // 2^64, so ten times that plus a digit still fits. 2^64 itself gets past this line and
            // is refused by the range check in ConvertBoxed.
            if (whole > (__int128(1) << 64))
                RaiseTooLarge(typeName);
        }
        return negative ? -whole : whole;
    }
    // Enum values are sent to the default case on purpose of this mapping, so a boxed enum raises
    // a cast error even though its underlying type is an integer.
    switch (klass->IsEnum() ? Trellis::kTypeEnd : klass->GetType()->GetTypeCode())
    {
    case Trellis::kTypeBoolean:
        return *static_cast<const bool*>(data) ? 1 : 0;
    case Trellis::kTypeChar:
        return *static_cast<const char16_t*>(data);
    case Trellis::kTypeI1:
        return *static_cast<const int8_t*>(data);
    case Trellis::kTypeU1:
        return *static_cast<const uint8_t*>(data);
    case Trellis::kTypeI2:
        return *static_cast<const int16_t*>(data);
    case Trellis::kTypeU2:
        return *static_cast<const uint16_t*>(data);
    case Trellis::kTypeI4:
        return *static_cast<const int32_t*>(data);
    case Trellis::kTypeU4:
        return *static_cast<const uint32_t*>(data);
    case Trellis::kTypeI8:
        return *static_cast<const int64_t*>(data);
    case Trellis::kTypeU8:
        // Needs the 128-bit result: no 64-bit type holds both the smallest int64 and the largest
        // uint64.
        return *static_cast<const uint64_t*>(data);
    case Trellis::kTypeR4:
    case Trellis::kTypeR8:
    {
        // A boxed float has to be read at its own width; reading it as a double would run past the
        // value.
        double number =
            klass->GetType()->GetTypeCode() == Trellis::kTypeR4 ? *static_cast<const float*>(data) : *static_cast<const double*>(data);
        // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
        double rounded = std::nearbyint(number);
        // Written as a negated comparison so that NaN, which compares false with everything, is
        // refused along with infinity. The limit lies a little above 2^64, about 1.845e19, so it
        // only protects the cast below; the exact range of the target type is tested in
        // ConvertBoxed.
        if (!(std::fabs(rounded) < 1.9e19))
            RaiseTooLarge(typeName);
        return __int128(rounded);
    }
    default:
        // Lists, dictionaries and other objects end here. This is a cast error and not a format
        // error, a difference that matters to the catch in FinishMatchResponse.
        throw Trellis::InvalidCastException("Specified cast is not valid.");
    }
}

// Compares in 128 bits before narrowing, so nothing wraps: for uint16_t, 65535 passes and 70000
// raises, and for uint64_t a -1 raises instead of becoming a huge id. Rounding comes first, so
// 65535.4 is accepted as 65535 but 65535.5 becomes 65536 and is refused.
template <class T> T ConvertBoxed(ScriptObject* value, const char* typeName)
{
    __int128 whole = WholeNumberOf(value, typeName);
    if (whole < __int128(std::numeric_limits<T>::min()) || whole > __int128(std::numeric_limits<T>::max()))
        RaiseTooLarge(typeName);
    return T(whole);
}

bool BoolOf(ScriptObject* value)
{
    if (value != nullptr && value->m_Class == Trellis::GetStringClass())
    {
        std::string text = MatchText(value);
        size_t begin = text.find_first_not_of(" \t\n\r\v\f");
        size_t end = text.find_last_not_of(" \t\n\r\v\f");
        text = begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
        // The cast to unsigned char is required: tolower is undefined for the negative values that
        // bytes of non-ASCII UTF-8 can have as plain char.
        for (char& c : text)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (text == "true")
            return true;
        if (text == "false")
            return false;
        RaiseFormat("String was not recognized as a valid Boolean.");
    }
    return WholeNumberOf(value, "Boolean") != 0;
}

// Tells a missing key from a key whose value is null: the first raises a format error that names
// the key, the second returns null and leaves the meaning to the caller.
ScriptObject* Member(ScriptString* name, SimpleJson::JsonObject* dict)
{
    // Stays false when the dictionary or the name is null, so these cases raise like a missing
    // key.
    bool found = false;
    ScriptObject* value =
        dict != nullptr && name != nullptr ? dict->Find(std::u16string(name->m_Chars, size_t(name->m_Length)), &found) : nullptr;
    if (!found)
        RaiseFormat((MatchText(name) + " not found in JSON dictionary").c_str());
    return value;
}

// Gives null both for a null object and for an object of another type. Response::Parse takes that
// as nothing to read, while the types with required fields pass the object on to
// RaiseNotADictionary.
SimpleJson::JsonObject* DictionaryOf(ScriptObject* obj)
{
    return obj != nullptr && Trellis::IsInstanceOf(obj, Trellis::ClassOf<SimpleJson::JsonObject>())
               ? static_cast<SimpleJson::JsonObject*>(obj)
               : nullptr;
}

// A null object raises a null reference error and other objects a format error, so only the second
// kind is caught in FinishMatchResponse. The message quotes the object when it is text and
// otherwise names its class.
[[noreturn]] void RaiseNotADictionary(ScriptObject* obj)
{
    if (obj == nullptr)
        throw Trellis::NullReferenceException();
    ScriptString* text = obj->m_Class == Trellis::GetStringClass() ? static_cast<ScriptString*>(obj) : nullptr;
    RaiseFormat(("While parsing JSON response, found obj is not of type IDictionary<string,object>:" +
                 (text != nullptr ? MatchText(text) : obj->m_Class->GetFullName()))
                    .c_str());
}

ScriptString* Key(const char* name)
{
    return Trellis::NewString(name);
}

// Hands the script string on as it is, null included; the overload below is for text built in C++.
void AddFormField(WWWForm* form, const char* name, ScriptString* value)
{
    form->AddField(Trellis::NewString(name), value);
}

void AddFormField(WWWForm* form, const char* name, const std::string& value)
{
    AddFormField(form, name, NewMatchText(value));
}

// The four fields every request starts with.
WWWForm* NewRequestForm(const std::string& token)
{
    WWWForm* form = Trellis::New<WWWForm>();
    form->Construct();
    // Both ids come from Utility and not from the request object, whose own sourceId() and appId()
    // return Invalid. They are read at this moment, so setting the app id later does not alter a
    // form already built.
    AddFormField(form, "sourceId", SourceText());
    AddFormField(form, "appId", Types::IdText(uint64_t(Utility::GetAppID()), UINT64_MAX));
    AddFormField(form, "accessTokenString", token);
    AddFormField(form, "domain", std::string("0"));
    return form;
}

// Used by the requests that act on a network already joined or created; the create, join and list
// requests send "0" as their token.
std::string TokenText(NetworkID netId)
{
    return MatchText(Utility::GetAccessTokenForNetwork(netId)->GetByteString());
}

// A response text for the log, without this device's identifiers in it.
std::string WithoutDeviceIds(ScriptString* text)
{
    std::string logged = MatchText(text);
    // Covers the raw device identifier and the source id derived from it, since either could be
    // echoed back by the service.
    for (const std::string& id : {MatchText(SystemInfo::deviceUniqueIdentifier()), SourceText()})
    {
        // An empty search text matches at every position, so the loop below would insert its
        // replacement without end.
        if (id.empty())
            continue;
        // The next search starts one character further on, so the position moves forward after
        // each replacement.
        for (size_t at = logged.find(id); at != std::string::npos; at = logged.find(id, at + 1))
            logged.replace(at, id.size(), "(device id)");
    }
    return logged;
}

// Raises on a null request before any of its fields are read. FormOf calls it first and uses it
// only for the check.
template <class Request> Request* Checked(Request* request)
{
    if (request == nullptr)
        throw Trellis::NullReferenceException();
    return request;
}
} // namespace

// ---- Requests ---------------------------------------------------------------------

Types::SourceID Request::sourceId()
{
    // A fixed value that shows up in ToString; the id that is really sent comes from SourceText.
    return Types::SourceID::Invalid;
}

Types::AppID Request::appId()
{
    return Types::AppID::Invalid;
}

int32_t Request::domain()
{
    return 0;
}

// Uses the runtime class, so a derived request prints its own full name. Derived versions put this
// whole text in another pair of brackets, which gives lines starting with "[[".
ScriptString* Request::ToString()
{
    return Formatted("[" + m_Class->GetFullName() + "]-SourceID:0x" + Types::IdHex(uint64_t(sourceId()), 16) + ",AppID:0x" +
                     Types::IdHex(uint64_t(appId()), 16) + ",domain:" + std::to_string(domain()));
}

ScriptString* CreateMatchRequest::ToString()
{
    return Formatted("[" + MatchText(Request::ToString()) + "]-name:" + MatchText(name) + ",size:" + std::to_string(size) +
                     ",advertise:" + BoolText(advertise) + ",HasPassword:" + Password(password) +
                     ",matchAttributes.Count:" + std::to_string(CountOf(matchAttributes)));
}

ScriptString* JoinMatchRequest::ToString()
{
    return Formatted("[" + MatchText(Request::ToString()) + "]-networkId:0x" + Hex64(networkId) + ",HasPassword:" + Password(password));
}

ScriptString* DestroyMatchRequest::ToString()
{
    return Formatted("[" + MatchText(Request::ToString()) + "]-networkId:0x" + Hex64(networkId));
}

ScriptString* DropConnectionRequest::ToString()
{
    return Formatted("[" + MatchText(Request::ToString()) + "]-networkId:0x" + Hex64(networkId) + ",nodeId:0x" + Hex16(nodeId));
}

ScriptString* ListMatchRequest::ToString()
{
    return Formatted("[" + MatchText(Request::ToString()) + "]-pageSize:" + std::to_string(pageSize) +
                     ",pageNum:" + std::to_string(pageNum) + ",nameFilter:" + MatchText(nameFilter) +
                     ",matchAttributeFilterLessThan.Count:" + std::to_string(CountOf(matchAttributeFilterLessThan)) +
                     ", matchAttributeFilterGreaterThan.Count:" + std::to_string(CountOf(matchAttributeFilterGreaterThan)));
}

// ---- Responses ----------------------------------------------------------------------

ScriptString* ResponseBase::ParseJSONString(ScriptString* name, ScriptObject*, SimpleJson::JsonObject* dict)
{
    // The key has to be there, but a value that is not text gives null instead of raising: an
    // address sent as the number 5 reads as null.
    ScriptObject* value = Member(name, dict);
    return value != nullptr && value->m_Class == Trellis::GetStringClass() ? static_cast<ScriptString*>(value) : nullptr;
}

// The parsed object itself is unused, as in the other readers here; the value comes from the
// dictionary. Text is accepted too, so a port of 7777 may arrive as a number or as "7777".
int32_t ResponseBase::ParseJSONInt32(ScriptString* name, ScriptObject*, SimpleJson::JsonObject* dict)
{
    return ConvertBoxed<int32_t>(Member(name, dict), "an Int32");
}

uint16_t ResponseBase::ParseJSONUInt16(ScriptString* name, ScriptObject*, SimpleJson::JsonObject* dict)
{
    return ConvertBoxed<uint16_t>(Member(name, dict), "a UInt16");
}

// Integers and digit text keep all 64 bits. A value that was parsed to a double has already lost
// its low digits above 2^53, so an id of that size must not reach this point as a floating value.
uint64_t ResponseBase::ParseJSONUInt64(ScriptString* name, ScriptObject*, SimpleJson::JsonObject* dict)
{
    return ConvertBoxed<uint64_t>(Member(name, dict), "a UInt64");
}

bool ResponseBase::ParseJSONBool(ScriptString* name, ScriptObject*, SimpleJson::JsonObject* dict)
{
    return BoolOf(Member(name, dict));
}

// Builds a typed list by letting a new T parse each element. A missing key, a null and a value
// that is not a list all raise the same format error, while an empty list is fine. One bad element
// raises out of the loop, so the caller's field is not assigned a half-filled list.
template <class T> Trellis::ScriptList* ResponseBase::ParseJSONList(ScriptString* name, ScriptObject*, SimpleJson::JsonObject* dict)
{
    ScriptObject* value = Member(name, dict);
    // Parsed JSON arrays are looked for as lists of plain objects; the result is a separate list
    // whose element class is T.
    Trellis::ScriptClass* listClass = Trellis::GetListClass(Trellis::GetSystemObjectClass());
    if (value == nullptr || !Trellis::IsInstanceOf(value, listClass))
        RaiseFormat((MatchText(name) + " not found in JSON dictionary").c_str());
    auto* list = static_cast<Trellis::ScriptList*>(Trellis::NewObject(Trellis::GetListClass(Trellis::ClassOf<T>())));
    auto* elements = static_cast<Trellis::ScriptList*>(value);
    for (int32_t i = 0; i < elements->_size; ++i)
    {
        ScriptObject* element = VelkoScript::Lang::ListAt(elements, i);
        // A null element passes this test and goes on to Parse, where the item types used here
        // raise a null reference error for it. Numbers, text and nested lists are refused here.
        if (element != nullptr && !Trellis::IsInstanceOf(element, Trellis::ClassOf<SimpleJson::JsonObject>()))
            throw Trellis::InvalidCastException("Specified cast is not valid.");
        T* item = Trellis::New<T>();
        item->Parse(element);
        VelkoScript::Lang::ListAppend(list, item);
    }
    return list;
}

// Reads the two fields every answer shares and raises when the service reports failure. An object
// that is not a dictionary is left alone here, so derived types have to make that check
// themselves.
void Response::Parse(ScriptObject* obj)
{
    SimpleJson::JsonObject* dict = DictionaryOf(obj);
    if (dict == nullptr)
        return;
    success = ParseJSONBool(Key("success"), obj, dict);
    // Read before the failure test because the message quotes it. Both fields are then already set
    // on the object when the error is raised, and the callback can still read them.
    extendedInfo = ParseJSONString(Key("extendedInfo"), obj, dict);
    if (!success)
        RaiseFormat(("FAILURE Returned from server: " + MatchText(extendedInfo)).c_str());
}

ScriptString* Response::ToString()
{
    return Formatted("[" + m_Class->GetFullName() + "]-success:" + BoolText(success) + "-extendedInfo:" + MatchText(extendedInfo));
}

// The base part goes first: a failure answer raises there with the service's own message, before
// the connection fields, which such an answer may lack, are asked for.
void MatchConnectionResponse::Parse(ScriptObject* obj)
{
    Response::Parse(obj);
    SimpleJson::JsonObject* dict = DictionaryOf(obj);
    if (dict == nullptr)
        RaiseNotADictionary(obj);
    // The fields are filled one by one, so an error at a later key leaves the earlier ones set on
    // the object.
    address = ParseJSONString(Key("address"), obj, dict);
    port = ParseJSONInt32(Key("port"), obj, dict);
    networkId = NetworkID(ParseJSONUInt64(Key("networkId"), obj, dict));
    accessTokenString = ParseJSONString(Key("accessTokenString"), obj, dict);
    nodeId = NodeID(ParseJSONUInt16(Key("nodeId"), obj, dict));
    usingRelay = ParseJSONBool(Key("usingRelay"), obj, dict);
}

// The access token is left out of the text, because FinishMatchResponse writes it to the log.
ScriptString* MatchConnectionResponse::ToString()
{
    return Formatted("[" + MatchText(Response::ToString()) + "]-address:" + MatchText(address) + ",port:" + std::to_string(port) +
                     ",networkId:0x" + Hex64(networkId) + ",nodeId:0x" + Hex16(nodeId) + ",usingRelay:" + BoolText(usingRelay));
}

// Adds nothing to the base, but gives the row table a Parse of this type to bind;
// JoinMatchResponse does the same.
void CreateMatchResponse::Parse(ScriptObject* obj)
{
    MatchConnectionResponse::Parse(obj);
}

ScriptString* CreateMatchResponse::ToString()
{
    return MatchConnectionResponse::ToString();
}

void JoinMatchResponse::Parse(ScriptObject* obj)
{
    MatchConnectionResponse::Parse(obj);
}

ScriptString* JoinMatchResponse::ToString()
{
    return MatchConnectionResponse::ToString();
}

// An entry in a match's list and not an answer of its own, so it has no success field to read and
// goes straight to the dictionary check.
void MatchDirectConnectInfo::Parse(ScriptObject* obj)
{
    SimpleJson::JsonObject* dict = DictionaryOf(obj);
    if (dict == nullptr)
        RaiseNotADictionary(obj);
    nodeId = NodeID(ParseJSONUInt16(Key("nodeId"), obj, dict));
    publicAddress = ParseJSONString(Key("publicAddress"), obj, dict);
    privateAddress = ParseJSONString(Key("privateAddress"), obj, dict);
}

ScriptString* MatchDirectConnectInfo::ToString()
{
    // The node id is in decimal here, with 0 shown as "Invalid", while the other texts show node
    // ids as four hex digits.
    return Formatted("[" + m_Class->GetFullName() + "]-nodeId:" + Types::IdText(uint64_t(nodeId), 0) +
                     ",publicAddress:" + MatchText(publicAddress) + ",privateAddress:" + MatchText(privateAddress));
}

// Every key read here must be present or the whole match list fails. averageEloScore,
// matchAttributes and hostNodeId are not read from the JSON and keep the values the object started
// with.
void MatchDesc::Parse(ScriptObject* obj)
{
    SimpleJson::JsonObject* dict = DictionaryOf(obj);
    if (dict == nullptr)
        RaiseNotADictionary(obj);
    networkId = NetworkID(ParseJSONUInt64(Key("networkId"), obj, dict));
    name = ParseJSONString(Key("name"), obj, dict);
    maxSize = ParseJSONInt32(Key("maxSize"), obj, dict);
    currentSize = ParseJSONInt32(Key("currentSize"), obj, dict);
    isPrivate = ParseJSONBool(Key("isPrivate"), obj, dict);
    // A second level of the same list reading: each match in the outer list parses its own list of
    // connection entries. An empty list is accepted, a missing one raises.
    directConnectInfos = ParseJSONList<MatchDirectConnectInfo>(Key("directConnectInfos"), obj, dict);
}

ScriptString* MatchDesc::ToString()
{
    return Formatted("[" + m_Class->GetFullName() + "]-networkId:0x" + Hex64(networkId) + ",name:" + MatchText(name) +
                     ",averageEloScore:" + std::to_string(averageEloScore) + ",maxSize:" + std::to_string(maxSize) +
                     ",currentSize:" + std::to_string(currentSize) + ",isPrivate:" + BoolText(isPrivate) + ",matchAttributes.Count:" +
                     std::to_string(CountOf(matchAttributes)) + ",directConnectInfos.Count:" + std::to_string(CountOf(directConnectInfos)));
}

// When no match is found the answer still has to carry an empty "matches" list; a missing or null
// one is a format error.
void ListMatchResponse::Parse(ScriptObject* obj)
{
    Response::Parse(obj);
    SimpleJson::JsonObject* dict = DictionaryOf(obj);
    if (dict == nullptr)
        RaiseNotADictionary(obj);
    matches = ParseJSONList<MatchDesc>(Key("matches"), obj, dict);
}

ScriptString* ListMatchResponse::ToString()
{
    return Formatted("[" + MatchText(Response::ToString()) + "]-matches.Count:" + std::to_string(CountOf(matches)));
}

// ---- The callback ---------------------------------------------------------------------

template <class T> ResponseDelegate<T>* ResponseDelegate<T>::New(Method method, ScriptObject* target)
{
    // One link of a callback chain, a function and the object to call it with. The next link is
    // not set here; walks over the chain stop at a null one.
    auto* callback = static_cast<ResponseDelegate*>(Trellis::NewObject(Trellis::ClassOf<ResponseDelegate>()));
    callback->m_Method = method;
    callback->m_Target = target;
    return callback;
}

// Copies the links of the first chain and hangs the second on the end, so the first chain is not
// changed for others who hold it. Joining A1, A2 with B1 gives new copies of A1 and A2 followed by
// B1 itself, which both chains now share.
template <class T> ResponseDelegate<T>* ResponseDelegate<T>::Combine(ResponseDelegate* a, ResponseDelegate* b)
{
    // With one side null the other is returned as it is, without a copy.
    if (a == nullptr)
        return b;
    if (b == nullptr)
        return a;
    ResponseDelegate* head = New(a->m_Method, a->m_Target);
    ResponseDelegate* tail = head;
    for (ResponseDelegate* c = a->m_Next; c != nullptr; c = c->m_Next)
        tail = tail->m_Next = New(c->m_Method, c->m_Target);
    // Has to come after the copying: linking onto the original last link would add the second
    // chain for every holder of the first.
    tail->m_Next = b;
    return head;
}

// Calls the links in the order they were combined, each with the same response object, which may
// be null. An exception from one link keeps the later ones from running.
template <class T> void ResponseDelegate<T>::Invoke(T* response)
{
    for (ResponseDelegate* c = this; c != nullptr; c = c->m_Next)
        c->m_Method(c->m_Target, response);
}

// The member bodies are in this source file, so other files can link only against the types
// instantiated here. A new response type needs a line here, another beside the FinishMatchResponse
// instantiations, and a class registration.
template struct ResponseDelegate<CreateMatchResponse>;
template struct ResponseDelegate<JoinMatchResponse>;
template struct ResponseDelegate<BasicResponse>;
template struct ResponseDelegate<ListMatchResponse>;

// ---- The component -----------------------------------------------------------------------

NetworkMatch::NetworkMatch() : m_BaseUri(Trellis::NewString(kMatchmakingDefaultBaseUri))
{
    // The app id is kept as decimal text in the preferences, and creating a component loads it.
    ScriptString* stored = PlayerPrefs::GetString(Trellis::NewString(kMultiplayerNetworkingIdKey));
    uint64_t appId = 0;
    // No stored text and text that is not an unsigned number both end in the error log below. The
    // component is still usable, with whatever app id Utility held before.
    if (stored != nullptr && JsonText::ParseUnsigned(stored->m_Chars, size_t(stored->m_Length), appId))
    {
        // This writes the shared id, so adding another component later replaces an id a script has
        // set by hand with the stored one.
        SetProgramAppID(Types::AppID(appId));
        return;
    }
    Debug::LogError(NewMatchText(std::string("Failed to read the ID for the match maker, please set the Cloud Project ID string in the "
                                             "Player Settings see (") +
                                 kMatchmakingSettingsPage + ")."));
}

ScriptString* NetworkMatch::baseUri()
{
    return m_BaseUri;
}

void NetworkMatch::set_baseUri(ScriptString* value)
{
    m_BaseUri = value;
}

void NetworkMatch::SetProgramAppID(Types::AppID programAppID)
{
    Utility::SetAppID(programAppID);
}

// Keeps scheme, host and port of the base address and drops the path, query and fragment, then
// adds the given path. The path must begin with a slash, since none is put in between.
std::string NetworkMatch::TargetOf(const char* path) const
{
    std::string base = MatchText(m_BaseUri);
    size_t scheme = base.find("://");
    // The search starts after "://", as the slashes of the scheme would otherwise count as the end
    // of the host. Without a scheme it starts at the first character.
    size_t hostEnd = base.find_first_of("/?#", scheme == std::string::npos ? 0 : scheme + 3);
    if (hostEnd != std::string::npos)
        base.resize(hostEnd);
    return base + path;
}

// The FormOf overloads turn each kind of request into its form fields; SendMatchRequest picks one
// by the request's type. The field names are part of what the service reads and have to stay as
// they are.
WWWForm* NetworkMatch::FormOf(CreateMatchRequest* req)
{
    Checked(req);
    WWWForm* form = NewRequestForm("0");
    AddFormField(form, "name", req->name);
    AddFormField(form, "size", std::to_string(req->size));
    AddFormField(form, "advertise", std::string(BoolText(req->advertise)));
    AddFormField(form, "password", req->password);
    return form;
}

WWWForm* NetworkMatch::FormOf(JoinMatchRequest* req)
{
    Checked(req);
    WWWForm* form = NewRequestForm("0");
    AddFormField(form, "networkId", Types::IdText(uint64_t(req->networkId), UINT64_MAX));
    AddFormField(form, "password", req->password);
    return form;
}

// Needs the token held for this very network, so the request is checked for null before its
// network id is used to look the token up.
WWWForm* NetworkMatch::FormOf(DestroyMatchRequest* req)
{
    Checked(req);
    WWWForm* form = NewRequestForm(TokenText(req->networkId));
    AddFormField(form, "networkId", Types::IdText(uint64_t(req->networkId), UINT64_MAX));
    return form;
}

WWWForm* NetworkMatch::FormOf(DropConnectionRequest* req)
{
    Checked(req);
    WWWForm* form = NewRequestForm(TokenText(req->networkId));
    AddFormField(form, "networkId", Types::IdText(uint64_t(req->networkId), UINT64_MAX));
    // Node ids use 0 as the invalid value, so node 0 is sent as "Invalid", unlike the network id
    // above, where UINT64_MAX is.
    AddFormField(form, "nodeId", Types::IdText(uint64_t(req->nodeId), 0));
    return form;
}

WWWForm* NetworkMatch::FormOf(ListMatchRequest* req)
{
    Checked(req);
    WWWForm* form = NewRequestForm("0");
    AddFormField(form, "pageSize", std::to_string(req->pageSize));
    AddFormField(form, "pageNum", std::to_string(req->pageNum));
    AddFormField(form, "nameFilter", req->nameFilter);
    return form;
}

WWW* NetworkMatch::Post(const std::string& target, WWWForm* form)
{
    StringDictionary* headers = form->headers();
    // Has to be added before the headers are flattened for the request below, or it would not be
    // sent.
    headers->Put("Accept", "application/json");
    WWW* client = Trellis::New<WWW>();
    client->InitWWW(NewMatchText(target), form->data(), WWW::FlattenedHeadersFrom(headers));
    return client;
}

// Expects a request that is done. The callback is called for failures too: it gets null after a
// transport error or when the answer is no JSON dictionary, and otherwise a response whose success
// field has to be looked at.
template <class T> void NetworkMatch::FinishMatchResponse(WWW* client, ResponseDelegate<T>* callback)
{
    T* response = nullptr;
    ScriptString* error = static_cast<ScriptString*>(client->error());
    ScriptString* text = static_cast<ScriptString*>(client->text());
    // Null and empty error text both mean that the transport worked.
    if (error == nullptr || error->m_Length == 0)
    {
        ScriptObject* json = nullptr;
        // Valid JSON that is not a dictionary, such as a list or a number, counts as unparseable,
        // so Parse is not given it here.
        if (SimpleJson::TryDeserializeWithWideIds(text, json) && DictionaryOf(json) != nullptr)
        {
            // Assigned before Parse runs, so a format error still leaves an object for the
            // callback. After a reported failure it holds success as false and the extendedInfo
            // text; after a missing key, success may be true while later fields are unset.
            response = Trellis::New<T>();
            try
            {
                response->Parse(json);
            }
            catch (const FormatException& e)
            {
                // Only format errors are absorbed. Others, such as the cast error for a wrong list
                // element, leave this function before the callback is reached.
                Debug::Log(NewMatchText(Trellis::GetExceptionMessage(e.GetException())));
            }
        }
        if (response == nullptr)
            Debug::LogError(NewMatchText("Could not parse: " + WithoutDeviceIds(text)));
        else
            Debug::Log(NewMatchText("JSON Response: " + MatchText(response->ToString())));
    }
    else
    {
        Debug::LogError(NewMatchText("Request error: " + MatchText(error)));
        Debug::LogError(NewMatchText("Raw response: " + WithoutDeviceIds(text)));
    }
    // Tested after the logging, so the outcome of a request is logged even when no callback was
    // given.
    if (callback == nullptr)
        throw Trellis::NullReferenceException();
    callback->Invoke(response);
}

// Yields once for every check that finds the request unfinished, then finishes it in the same step
// that sees it done. The callbacks therefore run inside the coroutine.
template <class T> ScriptEnumerator* NetworkMatch::ProcessMatchResponse(WWW* client, ResponseDelegate<T>* callback)
{
    // Resumes on the first frame the request is done.
    while (!client->isDone())
        co_yield nullptr;
    FinishMatchResponse<T>(client, callback);
}

template void NetworkMatch::FinishMatchResponse<CreateMatchResponse>(WWW*, ResponseDelegate<CreateMatchResponse>*);
template void NetworkMatch::FinishMatchResponse<JoinMatchResponse>(WWW*, ResponseDelegate<JoinMatchResponse>*);
template void NetworkMatch::FinishMatchResponse<BasicResponse>(WWW*, ResponseDelegate<BasicResponse>*);
template void NetworkMatch::FinishMatchResponse<ListMatchResponse>(WWW*, ResponseDelegate<ListMatchResponse>*);

namespace
{
// The common path of all five operations. The request type selects the form, and the callback type
// decides which response class the answer is parsed into.
template <class T, class Req>
Coroutine* SendMatchRequest(NetworkMatch* match, const char* operation, const char* path, Req* req, ResponseDelegate<T>* callback)
{
    std::string target = match->TargetOf(path);
    Debug::Log(NewMatchText(std::string("MatchMakingClient ") + operation + " :" + target));
    // The target is logged before this, so a null request leaves a log line but raises here,
    // before anything is posted.
    WWWForm* form = NetworkMatch::FormOf(req);
    WWW* client = NetworkMatch::Post(target, form);
    return match->StartCoroutine_Auto(match->ProcessMatchResponse<T>(client, callback));
}
} // namespace

Coroutine* NetworkMatch::CreateMatch(CreateMatchRequest* req, ResponseDelegate<CreateMatchResponse>* callback)
{
    return SendMatchRequest(this, "Create", "/json/reply/CreateMatchRequest", req, callback);
}

// Fills a request object and passes it to the overload above, so both ways of calling send the
// same form. The other pairs of overloads follow this pattern.
Coroutine* NetworkMatch::CreateMatch(ScriptString* matchName, uint32_t matchSize, bool matchAdvertise, ScriptString* matchPassword,
                                     ResponseDelegate<CreateMatchResponse>* callback)
{
    CreateMatchRequest* req = Trellis::New<CreateMatchRequest>();
    req->name = matchName;
    req->size = matchSize;
    req->advertise = matchAdvertise;
    req->password = matchPassword;
    return CreateMatch(req, callback);
}

Coroutine* NetworkMatch::JoinMatch(JoinMatchRequest* req, ResponseDelegate<JoinMatchResponse>* callback)
{
    return SendMatchRequest(this, "Join", "/json/reply/JoinMatchRequest", req, callback);
}

Coroutine* NetworkMatch::JoinMatch(NetworkID netId, ScriptString* matchPassword, ResponseDelegate<JoinMatchResponse>* callback)
{
    JoinMatchRequest* req = Trellis::New<JoinMatchRequest>();
    req->networkId = netId;
    req->password = matchPassword;
    return JoinMatch(req, callback);
}

// Parsed as a BasicResponse, because the answer is expected to carry only the success flag and
// extendedInfo.
Coroutine* NetworkMatch::DestroyMatch(DestroyMatchRequest* req, ResponseDelegate<BasicResponse>* callback)
{
    return SendMatchRequest(this, "Destroy", "/json/reply/DestroyMatchRequest", req, callback);
}

Coroutine* NetworkMatch::DestroyMatch(NetworkID netId, ResponseDelegate<BasicResponse>* callback)
{
    DestroyMatchRequest* req = Trellis::New<DestroyMatchRequest>();
    req->networkId = netId;
    return DestroyMatch(req, callback);
}

Coroutine* NetworkMatch::DropConnection(DropConnectionRequest* req, ResponseDelegate<BasicResponse>* callback)
{
    return SendMatchRequest(this, "DropConnection", "/json/reply/DropConnectionRequest", req, callback);
}

Coroutine* NetworkMatch::DropConnection(NetworkID netId, NodeID dropNodeId, ResponseDelegate<BasicResponse>* callback)
{
    DropConnectionRequest* req = Trellis::New<DropConnectionRequest>();
    req->networkId = netId;
    req->nodeId = dropNodeId;
    return DropConnection(req, callback);
}

Coroutine* NetworkMatch::ListMatches(ListMatchRequest* req, ResponseDelegate<ListMatchResponse>* callback)
{
    return SendMatchRequest(this, "ListMatches", "/json/reply/ListMatchRequest", req, callback);
}

// The page number comes before the page size here: calling with 0 and 20 asks for page 0 with 20
// matches on it.
Coroutine* NetworkMatch::ListMatches(int32_t startPageNumber, int32_t resultPageSize, ScriptString* matchNameFilter,
                                     ResponseDelegate<ListMatchResponse>* callback)
{
    ListMatchRequest* req = Trellis::New<ListMatchRequest>();
    req->pageNum = startPageNumber;
    req->pageSize = resultPageSize;
    req->nameFilter = matchNameFilter;
    return ListMatches(req, callback);
}

static const ScriptApiRows<Request> s_RequestRows{
    ScriptApiRow::Method<&Request::sourceId>("get_sourceId"),
    ScriptApiRow::Method<&Request::appId>("get_appId"),
    ScriptApiRow::Method<&Request::domain>("get_domain"),
    ScriptApiRow::Method<&Request::ToString>("ToString"),
};

static const ScriptApiRows<CreateMatchRequest> s_CreateMatchRequestRows{
    ScriptApiRow::Method<&CreateMatchRequest::ToString>("ToString"),
};

static const ScriptApiRows<JoinMatchRequest> s_JoinMatchRequestRows{
    ScriptApiRow::Method<&JoinMatchRequest::ToString>("ToString"),
};

static const ScriptApiRows<DestroyMatchRequest> s_DestroyMatchRequestRows{
    ScriptApiRow::Method<&DestroyMatchRequest::ToString>("ToString"),
};

static const ScriptApiRows<DropConnectionRequest> s_DropConnectionRequestRows{
    ScriptApiRow::Method<&DropConnectionRequest::ToString>("ToString"),
};

static const ScriptApiRows<ListMatchRequest> s_ListMatchRequestRows{
    ScriptApiRow::Method<&ListMatchRequest::ToString>("ToString"),
};

// ParseJSONList is a template and has no row, so scripts are not given it by this table.
static const ScriptApiRows<ResponseBase> s_ResponseBaseRows{
    ScriptApiRow::MethodOnly<&ResponseBase::ParseJSONString>("ParseJSONString"),
    ScriptApiRow::MethodOnly<&ResponseBase::ParseJSONInt32>("ParseJSONInt32"),
    ScriptApiRow::MethodOnly<&ResponseBase::ParseJSONUInt16>("ParseJSONUInt16"),
    ScriptApiRow::MethodOnly<&ResponseBase::ParseJSONUInt64>("ParseJSONUInt64"),
    ScriptApiRow::MethodOnly<&ResponseBase::ParseJSONBool>("ParseJSONBool"),
};

static const ScriptApiRows<Response> s_ResponseRows{
    ScriptApiRow::Method<&Response::Parse>("Parse"),
    ScriptApiRow::Method<&Response::ToString>("ToString"),
};

static const ScriptApiRows<CreateMatchResponse> s_CreateMatchResponseRows{
    ScriptApiRow::Method<&CreateMatchResponse::Parse>("Parse"),
    ScriptApiRow::Method<&CreateMatchResponse::ToString>("ToString"),
};

static const ScriptApiRows<JoinMatchResponse> s_JoinMatchResponseRows{
    ScriptApiRow::Method<&JoinMatchResponse::Parse>("Parse"),
    ScriptApiRow::Method<&JoinMatchResponse::ToString>("ToString"),
};

static const ScriptApiRows<MatchDirectConnectInfo> s_MatchDirectConnectInfoRows{
    ScriptApiRow::Method<&MatchDirectConnectInfo::Parse>("Parse"),
    ScriptApiRow::Method<&MatchDirectConnectInfo::ToString>("ToString"),
};

static const ScriptApiRows<MatchDesc> s_MatchDescRows{
    ScriptApiRow::Method<&MatchDesc::Parse>("Parse"),
    ScriptApiRow::Method<&MatchDesc::ToString>("ToString"),
};

static const ScriptApiRows<ListMatchResponse> s_ListMatchResponseRows{
    ScriptApiRow::Method<&ListMatchResponse::Parse>("Parse"),
    ScriptApiRow::Method<&ListMatchResponse::ToString>("ToString"),
};

// Overloads share one script name. Each static_cast states the full signature, because the address
// of an overloaded method is ambiguous without it.
static const ScriptApiRows<NetworkMatch> s_NetworkMatchRows{
    ScriptApiRow::Method<&NetworkMatch::baseUri>("get_baseUri"),
    ScriptApiRow::Method<&NetworkMatch::set_baseUri>("set_baseUri"),
    ScriptApiRow::MethodOnly<&NetworkMatch::SetProgramAppID>("SetProgramAppID"),
    ScriptApiRow::Method<static_cast<Coroutine* (NetworkMatch::*)(CreateMatchRequest*, ResponseDelegate<CreateMatchResponse>*)>(
        &NetworkMatch::CreateMatch)>("CreateMatch"),
    ScriptApiRow::Method<static_cast<Coroutine* (NetworkMatch::*)(ScriptString*, uint32_t, bool, ScriptString*,
                                                                  ResponseDelegate<CreateMatchResponse>*)>(&NetworkMatch::CreateMatch)>(
        "CreateMatch"),
    ScriptApiRow::Method<static_cast<Coroutine* (NetworkMatch::*)(JoinMatchRequest*, ResponseDelegate<JoinMatchResponse>*)>(
        &NetworkMatch::JoinMatch)>("JoinMatch"),
    ScriptApiRow::Method<static_cast<Coroutine* (NetworkMatch::*)(NetworkID, ScriptString*, ResponseDelegate<JoinMatchResponse>*)>(
        &NetworkMatch::JoinMatch)>("JoinMatch"),
    ScriptApiRow::Method<static_cast<Coroutine* (NetworkMatch::*)(DestroyMatchRequest*, ResponseDelegate<BasicResponse>*)>(
        &NetworkMatch::DestroyMatch)>("DestroyMatch"),
    ScriptApiRow::Method<static_cast<Coroutine* (NetworkMatch::*)(NetworkID, ResponseDelegate<BasicResponse>*)>(
        &NetworkMatch::DestroyMatch)>("DestroyMatch"),
    ScriptApiRow::Method<static_cast<Coroutine* (NetworkMatch::*)(DropConnectionRequest*, ResponseDelegate<BasicResponse>*)>(
        &NetworkMatch::DropConnection)>("DropConnection"),
    ScriptApiRow::Method<static_cast<Coroutine* (NetworkMatch::*)(NetworkID, NodeID, ResponseDelegate<BasicResponse>*)>(
        &NetworkMatch::DropConnection)>("DropConnection"),
    ScriptApiRow::Method<static_cast<Coroutine* (NetworkMatch::*)(ListMatchRequest*, ResponseDelegate<ListMatchResponse>*)>(
        &NetworkMatch::ListMatches)>("ListMatches"),
    ScriptApiRow::Method<static_cast<Coroutine* (NetworkMatch::*)(int32_t, int32_t, ScriptString*, ResponseDelegate<ListMatchResponse>*)>(
        &NetworkMatch::ListMatches)>("ListMatches"),
};

} // namespace VelkoEngine::Networking::Match

// ---- Registration ----------------------------------------------------------------------------

namespace VelkoEngine::Networking
{
namespace NetworkMatchFile
{
namespace
{
using namespace Match;
using namespace Types;
template <class T> using MatchReg = Trellis::ClassRegistrationOf<T>;
const char* const kTypesNamespace = "VelkoEngine.Networking.Types";
const char* const kMatchNamespace = "VelkoEngine.Networking.Match";

// An empty class that carries the registration of Utility, with the methods and static fields
// coming from the C++ class. IResponseTag does the same for an interface without members.
struct UtilityTag : ScriptObject
{
};
struct IResponseTag : ScriptObject
{
};

// Names the one special value of an id enum; other ids are plain numbers cast to the enum type.
template <class E> void InvalidMember(Trellis::ClassBuilder<E>& c)
{
    c.EnumValue("Invalid", E::Invalid);
}

const MatchReg<AppID> s_AppID(kEngineImageName, kTypesNamespace, "AppID", [](auto& c) { InvalidMember(c); });
const MatchReg<SourceID> s_SourceID(kEngineImageName, kTypesNamespace, "SourceID", [](auto& c) { InvalidMember(c); });
const MatchReg<NetworkID> s_NetworkID(kEngineImageName, kTypesNamespace, "NetworkID", [](auto& c) { InvalidMember(c); });
const MatchReg<NodeID> s_NodeID(kEngineImageName, kTypesNamespace, "NodeID", [](auto& c) { InvalidMember(c); });
const MatchReg<NetworkAccessToken> s_NetworkAccessToken(kEngineImageName, kTypesNamespace, "NetworkAccessToken",
                                                        [](auto& c)
                                                        {
                                                            AddScriptApiMethods<NetworkAccessToken>(c);
                                                            c.Field("array", &NetworkAccessToken::array);
                                                        });
const MatchReg<UtilityTag> s_Utility(kEngineImageName, "VelkoEngine.Networking", "Utility",
                                     [](auto& c)
                                     {
                                         AddScriptApiMethods<Utility>(c);
                                         c.Sealed();
                                         // The static fields are registered by address, so the
                                         // runtime and the C++ code work on the same variables.
                                         c.StaticField("s_randomSourceComponent", &Utility::s_randomSourceComponent,
                                                       Trellis::kFieldAttrPrivate);
                                         c.StaticField("s_programAppID", &Utility::s_programAppID, Trellis::kFieldAttrPrivate);
                                         c.StaticField("s_dictTokens", &s_dictTokens, Trellis::kFieldAttrPrivate);
                                     });

const MatchReg<Request> s_Request(kEngineImageName, kMatchNamespace, "Request",
                                  [](auto& c)
                                  {
                                      AddScriptApiMethods<Request>(c);
                                      c.Field("version", &Request::version);
                                  });
const MatchReg<CreateMatchRequest> s_CreateMatchRequest(kEngineImageName, kMatchNamespace, "CreateMatchRequest",
                                                        [](auto& c)
                                                        {
                                                            AddScriptApiMethods<CreateMatchRequest>(c);
                                                            // The template keyword is needed because the
                                                            // builder's type depends on the lambda's auto
                                                            // parameter; without it the angle bracket would
                                                            // parse as less-than.
                                                            c.template Parent<Request>();
                                                            c.Field("name", &CreateMatchRequest::name);
                                                            c.Field("size", &CreateMatchRequest::size);
                                                            c.Field("advertise", &CreateMatchRequest::advertise);
                                                            c.Field("password", &CreateMatchRequest::password);
                                                            c.Field("matchAttributes", &CreateMatchRequest::matchAttributes,
                                                                    Trellis::kFieldAttrPrivate);
                                                        });
const MatchReg<JoinMatchRequest> s_JoinMatchRequest(kEngineImageName, kMatchNamespace, "JoinMatchRequest",
                                                    [](auto& c)
                                                    {
                                                        AddScriptApiMethods<JoinMatchRequest>(c);
                                                        c.template Parent<Request>();
                                                        c.Field("networkId", &JoinMatchRequest::networkId);
                                                        c.Field("password", &JoinMatchRequest::password);
                                                    });
const MatchReg<DestroyMatchRequest> s_DestroyMatchRequest(kEngineImageName, kMatchNamespace, "DestroyMatchRequest",
                                                          [](auto& c)
                                                          {
                                                              AddScriptApiMethods<DestroyMatchRequest>(c);
                                                              c.template Parent<Request>();
                                                              c.Field("networkId", &DestroyMatchRequest::networkId);
                                                          });
const MatchReg<DropConnectionRequest> s_DropConnectionRequest(kEngineImageName, kMatchNamespace, "DropConnectionRequest",
                                                              [](auto& c)
                                                              {
                                                                  AddScriptApiMethods<DropConnectionRequest>(c);
                                                                  c.template Parent<Request>();
                                                                  c.Field("networkId", &DropConnectionRequest::networkId);
                                                                  c.Field("nodeId", &DropConnectionRequest::nodeId);
                                                              });
const MatchReg<ListMatchRequest> s_ListMatchRequest(
    kEngineImageName, kMatchNamespace, "ListMatchRequest",
    [](auto& c)
    {
        AddScriptApiMethods<ListMatchRequest>(c);
        c.template Parent<Request>();
        c.Field("pageSize", &ListMatchRequest::pageSize);
        c.Field("pageNum", &ListMatchRequest::pageNum);
        c.Field("nameFilter", &ListMatchRequest::nameFilter);
        c.Field("matchAttributeFilterLessThan", &ListMatchRequest::matchAttributeFilterLessThan, Trellis::kFieldAttrPrivate);
        c.Field("matchAttributeFilterGreaterThan", &ListMatchRequest::matchAttributeFilterGreaterThan, Trellis::kFieldAttrPrivate);
    });

const MatchReg<IResponseTag> s_IResponse(kEngineImageName, kMatchNamespace, "IResponse", [](auto& c) { c.Interface(); });
const MatchReg<ResponseBase> s_ResponseBase(kEngineImageName, kMatchNamespace, "ResponseBase",
                                            [](auto& c)
                                            {
                                                AddScriptApiMethods<ResponseBase>(c);
                                                c.Abstract();
                                            });
const MatchReg<Response> s_Response(kEngineImageName, kMatchNamespace, "Response",
                                    [](auto& c)
                                    {
                                        AddScriptApiMethods<Response>(c);
                                        c.template Parent<ResponseBase>();
                                        c.template Implements<IResponseTag>();
                                        c.Field("success", &Response::success);
                                        c.Field("extendedInfo", &Response::extendedInfo);
                                    });
// Adds no members to Response; it is the answer type of the destroy and drop operations and the
// parent of the richer answers.
const MatchReg<BasicResponse> s_BasicResponse(kEngineImageName, kMatchNamespace, "BasicResponse",
                                              [](auto& c) { c.template Parent<Response>(); });

// Gives the create and join answers the same fields, each declared on the class itself. Their
// registered parent is BasicResponse, so the C++ class MatchConnectionResponse does not appear
// between them.
template <class R> void ConnectionResponseMembers(Trellis::ClassBuilder<R>& c)
{
    c.template Parent<BasicResponse>();
    AddScriptApiMethods<R>(c);
    c.Field("address", &R::address);
    c.Field("port", &R::port);
    c.Field("networkId", &R::networkId);
    c.Field("accessTokenString", &R::accessTokenString);
    c.Field("nodeId", &R::nodeId);
    c.Field("usingRelay", &R::usingRelay);
}

const MatchReg<CreateMatchResponse> s_CreateMatchResponse(kEngineImageName, kMatchNamespace, "CreateMatchResponse",
                                                          [](auto& c) { ConnectionResponseMembers(c); });
const MatchReg<JoinMatchResponse> s_JoinMatchResponse(kEngineImageName, kMatchNamespace, "JoinMatchResponse",
                                                      [](auto& c) { ConnectionResponseMembers(c); });
const MatchReg<MatchDirectConnectInfo> s_MatchDirectConnectInfo(kEngineImageName, kMatchNamespace, "MatchDirectConnectInfo",
                                                                [](auto& c)
                                                                {
                                                                    AddScriptApiMethods<MatchDirectConnectInfo>(c);
                                                                    c.template Parent<ResponseBase>();
                                                                    c.Field("nodeId", &MatchDirectConnectInfo::nodeId);
                                                                    c.Field("publicAddress", &MatchDirectConnectInfo::publicAddress);
                                                                    c.Field("privateAddress", &MatchDirectConnectInfo::privateAddress);
                                                                });
const MatchReg<MatchDesc> s_MatchDesc(kEngineImageName, kMatchNamespace, "MatchDesc",
                                      [](auto& c)
                                      {
                                          AddScriptApiMethods<MatchDesc>(c);
                                          c.template Parent<ResponseBase>();
                                          c.Field("networkId", &MatchDesc::networkId);
                                          c.Field("name", &MatchDesc::name);
                                          c.Field("averageEloScore", &MatchDesc::averageEloScore);
                                          c.Field("maxSize", &MatchDesc::maxSize);
                                          c.Field("currentSize", &MatchDesc::currentSize);
                                          c.Field("isPrivate", &MatchDesc::isPrivate);
                                          c.Field("matchAttributes", &MatchDesc::matchAttributes);
                                          c.Field("hostNodeId", &MatchDesc::hostNodeId);
                                          c.Field("directConnectInfos", &MatchDesc::directConnectInfos);
                                      });
const MatchReg<ListMatchResponse> s_ListMatchResponse(kEngineImageName, kMatchNamespace, "ListMatchResponse",
                                                      [](auto& c)
                                                      {
                                                          AddScriptApiMethods<ListMatchResponse>(c);
                                                          c.template Parent<BasicResponse>();
                                                          c.Field("matches", &ListMatchResponse::matches);
                                                      });

// The function pointer m_Method is not registered, so a delegate's target and next link are known
// to the runtime but not the function it calls.
template <class T> void ResponseDelegateMembers(Trellis::ClassBuilder<ResponseDelegate<T>>& c)
{
    c.Sealed();
    c.Field("m_Target", &ResponseDelegate<T>::m_Target, Trellis::kFieldAttrPrivate);
    c.Field("m_Next", &ResponseDelegate<T>::m_Next, Trellis::kFieldAttrPrivate);
    c.template Method<&ResponseDelegate<T>::Invoke>("Invoke");
}

// Each response type needs its own closed generic class, since ResponseDelegate::New asks the
// runtime for the class of exactly that type.
const MatchReg<ResponseDelegate<CreateMatchResponse>> s_CreateMatchDelegate(kEngineImageName, kMatchNamespace,
                                                                            "NetworkMatch/ResponseDelegate`1[CreateMatchResponse]",
                                                                            [](auto& c) { ResponseDelegateMembers(c); });
const MatchReg<ResponseDelegate<JoinMatchResponse>> s_JoinMatchDelegate(kEngineImageName, kMatchNamespace,
                                                                        "NetworkMatch/ResponseDelegate`1[JoinMatchResponse]",
                                                                        [](auto& c) { ResponseDelegateMembers(c); });
const MatchReg<ResponseDelegate<BasicResponse>> s_BasicDelegate(kEngineImageName, kMatchNamespace,
                                                                "NetworkMatch/ResponseDelegate`1[BasicResponse]",
                                                                [](auto& c) { ResponseDelegateMembers(c); });
const MatchReg<ResponseDelegate<ListMatchResponse>> s_ListMatchDelegate(kEngineImageName, kMatchNamespace,
                                                                        "NetworkMatch/ResponseDelegate`1[ListMatchResponse]",
                                                                        [](auto& c) { ResponseDelegateMembers(c); });

// The base address is the only field registered on the component; the app id stays with Utility.
const MatchReg<NetworkMatch> s_NetworkMatch(kEngineImageName, kMatchNamespace, "NetworkMatch",
                                            [](auto& c)
                                            {
                                                AddScriptApiMethods<NetworkMatch>(c);
                                                c.template Parent<TrellisBehaviour>();
                                                c.Field("m_BaseUri", &NetworkMatch::m_BaseUri, Trellis::kFieldAttrPrivate);
                                            });
} // namespace
} // namespace NetworkMatchFile

static const ScriptApiRows<Utility> s_UtilityRows{
    ScriptApiRow::MethodOnly<&Utility::GetSourceID>("GetSourceID"),
    ScriptApiRow::MethodOnly<&Utility::SetAppID>("SetAppID"),
    ScriptApiRow::MethodOnly<&Utility::GetAppID>("GetAppID"),
    ScriptApiRow::MethodOnly<&Utility::GetAccessTokenForNetwork>("GetAccessTokenForNetwork"),
};

} // namespace VelkoEngine::Networking

// Empty on purpose: a call to it makes the linker keep this object file when it sits in a static
// library, and with it the static registration objects above, which nothing else refers to by
// name.
void VelkoEngine::Networking::Match::LinkNetworkMatchClasses() {}
