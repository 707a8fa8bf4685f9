// The script library's JSON on hostile text, as scripts use it: the text is
// read into script values (objects keep their members in the runtime's
// dictionary), each string read is offered to the URI constructor, and the
// values are written back beside a GUID, a date and a date with an offset
// made from the input's bytes. What the writer makes must read back and
// write again to the very same text; a refused URI, GUID or date must be
// refused with one of its own errors.
//
// Input: a first byte 'V' takes the next 27 bytes as the values (16 GUID
// bytes, int64 ticks, int16 offset minutes, uint8 kind), the rest as the
// text; otherwise the whole input is the text, one unit a byte, or after a
// first byte 0xFF UTF-16 units, low byte first.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "scripting-api/Json/SimpleJson.h"
#include "scripting-api/Lang/ScriptDictionary.h"
#include "scripting-api/Lang/SystemValues.h"
#include "tests/fuzz/FuzzSupport.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define JSON_VALUES_LEAK_CHECKED 1
#endif
#endif

namespace
{
using Trellis::ScriptObject;
using Trellis::ScriptString;
using namespace VelkoScript::Lang;

constexpr size_t kValueBytes = 27;
constexpr int kMaxUris = 64;

// The exception must be of the class named; anything else escaping is a fault.
template <class Call> bool RefusedWith(const char* className, Call call)
{
    try
    {
        call();
        return false;
    }
    catch (const Trellis::ScriptException& e)
    {
        if (e.GetException()->m_Class->GetFullName() != className)
            std::abort();
        return true;
    }
}

bool IsUriSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Each string of the value, depth first, offered as a URI; the accepted ones
// are appended to `uris`.
void OfferStrings(ScriptObject* value, SimpleJson::JsonArray* uris, int& offered)
{
    if (value == nullptr || offered >= kMaxUris)
        return;
    if (value->m_Class == Trellis::GetStringClass())
    {
        ++offered;
        auto* text = static_cast<ScriptString*>(value);
        Uri* uri = nullptr;
        if (RefusedWith("System.UriFormatException", [&] { uri = Uri::New(text); }))
            return;
        // Accepted: its text is the input's without the white space around it.
        std::u16string given(text->m_Chars, size_t(text->m_Length));
        while (!given.empty() && IsUriSpace(given.back()))
            given.pop_back();
        size_t first = 0;
        while (first < given.size() && IsUriSpace(given[first]))
            ++first;
        ScriptString* kept = uri->ToString();
        if (std::u16string(kept->m_Chars, size_t(kept->m_Length)) != given.substr(first))
            std::abort();
        uris->Add(uri);
        return;
    }
    if (value->m_Class == Trellis::ClassOf<SimpleJson::JsonObject>())
    {
        auto* object = static_cast<SimpleJson::JsonObject*>(value);
        for (int32_t i = 0; i < object->Count(); ++i)
        {
            OfferStrings(object->KeyAt(i), uris, offered);
            OfferStrings(object->ValueAt(i), uris, offered);
        }
        return;
    }
    if (value->m_Class == Trellis::ClassOf<SimpleJson::JsonArray>())
    {
        auto* array = static_cast<SimpleJson::JsonArray*>(value);
        for (int32_t i = 0; i < array->Count(); ++i)
            OfferStrings(array->Item(i), uris, offered);
    }
}

ScriptObject* Boxed(Trellis::ScriptClass* klass, const void* value)
{
    return Trellis::Box(klass, value);
}

std::vector<uint8_t> Seed(const uint8_t (&values)[kValueBytes], const std::string& text)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(1 + kValueBytes + text.size());
    bytes.push_back(uint8_t('V'));
    bytes.insert(bytes.end(), values, values + kValueBytes);
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Local dates convert the same on every machine.
    setenv("TZ", "EST5", 1);
    StartFuzzRuntime();
    Trellis::Initialize("Fuzz Domain");
    SimpleJson::LinkJsonClasses();
    LinkSystemValueClasses();
    // The writer's shared strategy lives for the run, its caches in native
    // memory that only the strategy, on the collector's heap, points to: the
    // leak checker, which does not scan that heap, is shown the strategy.
    SimpleJson::PocoJsonSerializerStrategy* strategy = SimpleJson::SimpleJson::get_PocoJsonSerializerStrategy();
#ifdef JSON_VALUES_LEAK_CHECKED
    __lsan_register_root_region(strategy, sizeof(*strategy));
#else
    (void)strategy;
#endif
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

FuzzSeeds VelkoFuzzSeeds()
{
    // 2001-01-01 00:00 local, +120 minutes; the GUID bytes 0 to 15.
    const uint8_t plain[kValueBytes] = {0,  1,  2,    3,    4,    5,    6,    7,    8,    9,    10,  11, 12, 13,
                                        14, 15, 0x00, 0x00, 0x7C, 0x13, 0x4F, 0x59, 0xC2, 0x08, 120, 0,  0};
    // Ticks past the range and an offset past 14 hours: both refused.
    const uint8_t refused[kValueBytes] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x7F, 2};
    return {Seed(plain, "{\"home\":\"https://wood.example:8080/den?x=1\",\"mail\":\"mailto:doe@wood.example\",\"herd\":[1,2.5,true,null]}"),
            Seed(refused, "[\"http://\",\"http://[::1]:80/\",\"http://a:99999/\",\"meadow\",\" file:///tmp/x \",\"\"]"),
            FuzzBytesOf("{\"a\":{\"b\":[\"urn:deer:1\",{\"c\":\"http://wood example/\"}]},\"a\":2,}"),
            FuzzBytesOf("[\"\\u0068ttp://x\\ud83d\\ude00.example/\",-1e400,9223372036854775807]")};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* values = nullptr;
    if (size > kValueBytes && data[0] == 'V')
    {
        values = data + 1;
        data += 1 + kValueBytes;
        size -= 1 + kValueBytes;
    }
    const std::u16string text = FuzzTextOf(data, size);

    ScriptObject* read = nullptr;
    if (!SimpleJson::SimpleJson::TryDeserializeObject(Trellis::NewStringUTF16(text.data(), text.size()), read))
        return 0;
    SimpleJson::JsonObject* all = SimpleJson::JsonObject::New();
    all->Set(u"value", read);
    SimpleJson::JsonArray* uris = SimpleJson::JsonArray::New();
    int offered = 0;
    OfferStrings(read, uris, offered);
    all->Set(u"uris", uris);
    if (values != nullptr)
    {
        auto* bytes = static_cast<Trellis::ScriptArrayOf<uint8_t>*>(Trellis::NewArray(Trellis::ClassOf<uint8_t>(), 16));
        std::memcpy(bytes->Data(), values, 16);
        Guid guid{};
        guid.Construct(bytes);
        all->Set(u"guid", Boxed(Trellis::ClassOf<Guid>(), &guid));
        int64_t ticks = 0;
        int16_t minutes = 0;
        std::memcpy(&ticks, values + 16, sizeof ticks);
        std::memcpy(&minutes, values + 24, sizeof minutes);
        DateTime date{};
        if (!RefusedWith("System.ArgumentOutOfRangeException", [&] { date.ConstructWithKind(ticks, DateTimeKind(values[26] % 3)); }))
        {
            all->Set(u"date", Boxed(Trellis::ClassOf<DateTime>(), &date));
            DateTimeOffset offset{};
            const TimeSpan span{int64_t(minutes) * TimeSpan::kTicksPerMinute};
            bool refused = false;
            try
            {
                offset.ConstructWithOffset(date, span);
            }
            catch (const Trellis::ScriptException& e)
            {
                const std::string name = e.GetException()->m_Class->GetFullName();
                if (name != "System.ArgumentException" && name != "System.ArgumentOutOfRangeException")
                    std::abort();
                refused = true;
            }
            if (!refused)
                all->Set(u"offset", Boxed(Trellis::ClassOf<DateTimeOffset>(), &offset));
        }
    }

    // Deeper than the writer writes: refused as a whole, which is no fault.
    ScriptString* once = SimpleJson::SimpleJson::SerializeObject(all);
    if (once == nullptr)
        return 0;
    ScriptObject* back = nullptr;
    if (!SimpleJson::SimpleJson::TryDeserializeObject(once, back))
        std::abort(); // the writer made text its reader refuses
    ScriptString* twice = SimpleJson::SimpleJson::SerializeObject(back);
    if (twice == nullptr || twice->m_Length != once->m_Length ||
        std::memcmp(twice->m_Chars, once->m_Chars, size_t(once->m_Length) * sizeof(char16_t)) != 0)
        std::abort(); // what was written reads back otherwise
    return 0;
}
