/*
 * Implements the script-visible date, GUID and URI values and registers their classes, fields and
 * methods with the runtime. Dates are tick counts from the start of year 1; they are shifted to
 * seconds since 1970 whenever the C library is asked for the local zone's offset, and
 * DateTimeOffset stores the universal time that results. GUIDs are built from 16 bytes and printed
 * from their fields. A URI is trimmed and checked by UriTextFault before its string is stored.
 * Invalid constructor input raises an error before any field is written.
 */
#include "scripting-api/Lang/SystemValues.h"

#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <string>

#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "scripting-api/Lang/RuntimeErrors.h"

namespace VelkoScript::Lang
{
namespace
{
using Trellis::ScriptString;

const char* const kCoreLibrary = "mscorlib";
// Subtracted from a DateTime's seconds to get the 1970-based count that the zone functions below
// expect.
constexpr int64_t kSecondsFromYearOneTo1970 = DateTime::kUnixEpochTicks / DateTime::kTicksPerSecond;

// Adds no fields; the separate C++ type is what ClassOf uses to find the script class registered
// for it below.
struct UriFormatExceptionObject : Trellis::ScriptExceptionObject
{
};

// Puts the parameter's name into the message text itself, on a second line, because the exception
// is built here from a message alone.
[[noreturn]] void RaiseOffsetArgument(const char* message)
{
    throw Trellis::ArgumentException((std::string(message) + "\nParameter name: offset").c_str());
}

// Seconds since 1970 as a broken-down time, for the C library's zone rules.
bool BrokenDown(int64_t seconds, struct tm& out, bool local)
{
    // The _r functions fill the caller's struct instead of a shared static one. They return null
    // when the year does not fit the struct, which callers see as false.
    const time_t value = time_t(seconds);
    return (local ? localtime_r(&value, &out) : gmtime_r(&value, &out)) != nullptr;
}

// Besides the usual name characters this admits '%' for escaped bytes and every code unit from
// 0x80 up, so international names pass unconverted.
bool IsHostCharacter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == u'_' ||
           c == u'~' || c == u'%' || c >= 0x80;
}

// The characters of a bracketed address: hexadecimal digits and colons, plus dots for a trailing
// dotted IPv4 part. Only the character set is checked, not the grouping.
bool IsAddressCharacter(char16_t c)
{
    return (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F') || (c >= u'0' && c <= u'9') || c == u':' || c == u'.';
}

bool IsWhiteSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}
} // namespace

// ---- dates ----------------------------------------------------------------------

void CivilFromDays(int64_t days, int64_t& year, int& month, int& day)
{
    // Shift to days since 1970-01-01, then the usual era arithmetic.
    const int64_t z = days - 719162 + 719468;
    // A 400-year era always has 146097 days. Taking 146096 off a negative z first makes the
    // truncating division round down. Traced for 1970-01-01, day 719162: z is 719468, era 4 and
    // the day of era 135080.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days passed so far, so that dividing by 365 gives the year of the era:
    // (135080 - 92 + 3 - 0) / 365 = 369.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    // These years begin on 1 March, which puts the leap day last, where it cannot shift any other
    // month. In the trace doy is 306, which is 1 January.
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month lengths from March on repeat in runs of five months with 153 days, and this formula
    // follows them without a table. 306 gives mp 10, then day 1 and month 1.
    const int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February still belong to the March-based year before, hence the added one: 369 +
    // 1600 + 1 = 1970.
    year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

// The result is in seconds, positive east of Greenwich, with daylight saving included when it is
// in force at that moment. A time the C library cannot break down counts as offset 0.
int64_t LocalOffsetAtUniversalTime(int64_t universalSeconds)
{
    struct tm local = {};
    return BrokenDown(universalSeconds, local, true) ? int64_t(local.tm_gmtoff) : 0;
}

int64_t LocalOffsetAtLocalTime(int64_t localSeconds)
{
    // The clock time read as local time gives the universal time it names.
    struct tm fields = {};
    // Splitting the count with the UTC rules leaves the clock reading unshifted, so mktime can
    // then interpret the same fields in the local zone.
    if (!BrokenDown(localSeconds, fields, false))
        return 0;
    // Lets mktime decide whether daylight saving applies. The 0 left by gmtime_r would claim
    // standard time and put summer dates off by the daylight shift.
    fields.tm_isdst = -1;
    const time_t universal = mktime(&fields);
    // mktime reports failure as -1; the fallback looks up the offset as if the clock reading were
    // universal time.
    if (universal == time_t(-1))
        return LocalOffsetAtUniversalTime(localSeconds);
    // In a zone two hours ahead, a clock reading of 7200 names universal second 0, so the offset
    // is 7200.
    return localSeconds - int64_t(universal);
}

void DateTime::Construct(int64_t value)
{
    ConstructWithKind(value, DateTimeKind::Unspecified);
}

// Both checks come before the assignments, so a raised error leaves the value as it was. Zero and
// kMaxTicks themselves are accepted.
void DateTime::ConstructWithKind(int64_t value, DateTimeKind dateKind)
{
    if (value < 0 || value > kMaxTicks)
        VelkoEngine::RaiseArgumentOutOfRange("ticks", "Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.");
    if (dateKind != DateTimeKind::Unspecified && dateKind != DateTimeKind::Utc && dateKind != DateTimeKind::Local)
        throw Trellis::ArgumentException("Invalid DateTimeKind value.\nParameter name: kind");
    ticks = value;
    kind = dateKind;
}

DateTime DateTime::Now()
{
    const time_t now = time(nullptr);
    // The system clock is read in whole seconds, so the current time carries no fraction. The
    // offset is looked up from the universal time, which is unambiguous even in the hour repeated
    // when daylight saving ends.
    DateTime local = FromUnixSeconds(int64_t(now) + LocalOffsetAtUniversalTime(int64_t(now)));
    local.kind = DateTimeKind::Local;
    return local;
}

// An Unspecified time is treated as local; only Utc is returned unchanged.
DateTime DateTime::ToUniversalTime() const
{
    if (kind == DateTimeKind::Utc)
        return *this;
    const int64_t offset = LocalOffsetAtLocalTime(ticks / kTicksPerSecond - kSecondsFromYearOneTo1970);
    // The offset was found from whole seconds, but it is subtracted from the full tick count, so
    // the fraction of a second survives.
    int64_t universal = ticks - offset * kTicksPerSecond;
    // Near either end of the range the shift can leave it, and the braces below bypass the
    // constructor's check, so the result is clamped here instead of raising.
    universal = universal < 0 ? 0 : universal > kMaxTicks ? kMaxTicks : universal;
    return {universal, DateTimeKind::Utc};
}

// Prints month/day/year and a 24-hour clock, dropping any fraction of a second; 0 ticks gives
// "01/01/0001 00:00:00". The kind does not affect the text.
std::string DateTime::Text() const
{
    const int64_t seconds = ticks / kTicksPerSecond;
    int64_t year = 0;
    int month = 0, day = 0;
    CivilFromDays(seconds / 86400, year, month, day);
    const int64_t inDay = seconds % 86400;
    char text[48];
    std::snprintf(text, sizeof(text), "%02d/%02d/%04" PRId64 " %02d:%02d:%02d", month, day, year, int(inDay / 3600), int(inDay / 60 % 60),
                  int(inDay % 60));
    return text;
}

void DateTimeOffset::Construct(DateTime dateTime)
{
    // Utc keeps the zero offset; Local and Unspecified both take the local zone's. For Local the
    // method called below derives the offset again in the same way, so its match test succeeds.
    TimeSpan offset{0};
    if (dateTime.kind != DateTimeKind::Utc)
        offset._ticks =
            LocalOffsetAtLocalTime(dateTime.ticks / DateTime::kTicksPerSecond - kSecondsFromYearOneTo1970) * DateTime::kTicksPerSecond;
    ConstructWithOffset(dateTime, offset);
}

// Utc demands a zero offset and Local the zone's own, while an Unspecified time accepts any offset
// that passes the checks on whole minutes and range.
void DateTimeOffset::ConstructWithOffset(DateTime dateTime, TimeSpan offset)
{
    if (dateTime.kind == DateTimeKind::Local)
    {
        const int64_t local = LocalOffsetAtLocalTime(dateTime.ticks / DateTime::kTicksPerSecond - kSecondsFromYearOneTo1970);
        if (local * DateTime::kTicksPerSecond != offset._ticks)
            RaiseOffsetArgument("The UTC Offset of the local dateTime parameter does not match the offset argument.");
    }
    else if (dateTime.kind == DateTimeKind::Utc && offset._ticks != 0)
        RaiseOffsetArgument("The UTC Offset for Utc DateTime instances must be 0.");
    // Must precede the division, which would silently drop a remainder of seconds.
    if (offset._ticks % TimeSpan::kTicksPerMinute != 0)
        RaiseOffsetArgument("Offset must be specified in whole minutes.");
    const int64_t minutes = offset._ticks / TimeSpan::kTicksPerMinute;
    // The bounds are inclusive, -840 to 840 minutes, so the later narrowing to 16 bits loses
    // nothing.
    if (minutes < -14 * 60 || minutes > 14 * 60)
        VelkoEngine::RaiseArgumentOutOfRange("offset", "Offset must be within plus or minus 14 hours.");
    // A clock at 12:00 with offset +120 minutes is stored as 10:00 and 120. Either end of the date
    // range can be crossed by the subtraction, so the result is checked again.
    const int64_t universal = dateTime.ticks - offset._ticks;
    if (universal < 0 || universal > DateTime::kMaxTicks)
        VelkoEngine::RaiseArgumentOutOfRange("offset",
                                             "The UTC time represented when the offset is applied must be between year 0 and 10,000.");
    m_dateTime = {universal, DateTimeKind::Unspecified};
    m_offsetMinutes = int16_t(minutes);
}

// ---- GUID -----------------------------------------------------------------------

void Guid::Construct(Trellis::ScriptArrayOf<uint8_t>* b)
{
    if (b == nullptr)
        VelkoEngine::RaiseArgumentNull("b");
    if (b->Length() != 16)
        throw Trellis::ArgumentException("Byte array for GUID must be exactly 16 bytes long.");
    const uint8_t* bytes = b->Data();
    // The first three fields are read low byte first whatever the host's byte order; the remaining
    // eight bytes are kept in sequence. Widening to unsigned before the shift by 24 avoids
    // overflowing a signed int.
    _a = int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
    _b = int16_t(uint16_t(bytes[4] | bytes[5] << 8));
    _c = int16_t(uint16_t(bytes[6] | bytes[7] << 8));
    _d = bytes[8];
    _e = bytes[9];
    _f = bytes[10];
    _g = bytes[11];
    _h = bytes[12];
    _i = bytes[13];
    _j = bytes[14];
    _k = bytes[15];
}

std::string Guid::Text() const
{
    char text[40];
    // The unsigned casts stop a negative field from being sign-extended to extra digits. Bytes 00,
    // 01 up to 0f print as "03020100-0504-0706-0809-0a0b0c0d0e0f", the first three groups reversed
    // by the read order in Construct.
    std::snprintf(text, sizeof(text), "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", unsigned(uint32_t(_a)), unsigned(uint16_t(_b)),
                  unsigned(uint16_t(_c)), _d, _e, _f, _g, _h, _i, _j, _k);
    return text;
}

ScriptString* Guid::ToString() const
{
    return Trellis::NewString(Text().c_str());
}

// ---- URI ------------------------------------------------------------------------

const char* UriTextFault(const std::u16string& text)
{
    // The result is the message for the first fault found, or null when the text is accepted.
    if (text.empty())
        return "Invalid URI: The URI is empty.";
    // The scheme: a letter, then letters, digits, '+', '-' or '.', up to ':'.
    size_t colon = 0;
    while (colon < text.size() && text[colon] != u':')
    {
        const char16_t c = text[colon];
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (!letter && (colon == 0 || !((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.')))
            return "Invalid URI: The format of the URI could not be determined.";
        ++colon;
    }
    // Rejects text that starts with ':' and text with no ':' at all, so relative references do not
    // pass.
    if (colon == 0 || colon == text.size())
        return "Invalid URI: The format of the URI could not be determined.";
    // Without "//" there is no authority to examine, so something like "mailto:a" is accepted on
    // its scheme alone. The colon was found inside the text, so the start position is valid even
    // when nothing follows it.
    if (text.compare(colon + 1, 2, u"//") != 0)
        return nullptr;
    // The authority: [user@]host[:port], up to the path, query or fragment.
    const size_t start = colon + 3;
    size_t end = start;
    while (end < text.size() && text[end] != u'/' && text[end] != u'?' && text[end] != u'#' && text[end] != u'\\')
        ++end;
    size_t host = start;
    // The last '@' decides where the host starts. Skipping the user part first also keeps the
    // colon in "user:word@host" from being taken for the port separator.
    for (size_t i = start; i < end; ++i)
        if (text[i] == u'@')
            host = i + 1;
    size_t hostEnd = end;
    // A bracketed address contains colons of its own, so it is scanned to ']' before a port is
    // looked for. Empty brackets fail, and only ':' or the end of the authority may follow.
    if (host < end && text[host] == u'[')
    {
        hostEnd = host + 1;
        while (hostEnd < end && IsAddressCharacter(text[hostEnd]))
            ++hostEnd;
        if (hostEnd >= end || text[hostEnd] != u']' || hostEnd == host + 1)
            return "Invalid URI: The hostname could not be parsed.";
        ++hostEnd;
        if (hostEnd < end && text[hostEnd] != u':')
            return "Invalid URI: The hostname could not be parsed.";
    }
    else
    {
        // Without brackets the first colon ends the host; a second one then fails as a non-digit
        // in the port.
        for (size_t i = host; i < end; ++i)
            if (text[i] == u':')
            {
                hostEnd = i;
                break;
            }
        for (size_t i = host; i < hostEnd; ++i)
            if (!IsHostCharacter(text[i]))
                return "Invalid URI: The hostname could not be parsed.";
    }
    const bool fileScheme =
        colon == 4 && (text[0] | 0x20) == u'f' && (text[1] | 0x20) == u'i' && (text[2] | 0x20) == u'l' && (text[3] | 0x20) == u'e';
    if (hostEnd == host && !fileScheme)
        return "Invalid URI: The hostname could not be parsed.";
    if (hostEnd < end)
    {
        // After ':' the port: digits, at most 65535 (none leaves the default).
        uint32_t port = 0;
        for (size_t i = hostEnd + 1; i < end; ++i)
        {
            if (text[i] < u'0' || text[i] > u'9')
                return "Invalid URI: Invalid port specified.";
            port = port * 10 + uint32_t(text[i] - u'0');
            // Tested after each digit, so a long run of digits is refused before the 32-bit value
            // could wrap.
            if (port > 65535)
                return "Invalid URI: Invalid port specified.";
        }
    }
    return nullptr;
}

// White space at both ends is ignored, and text made only of it is reported as an empty URI.
void Uri::Construct(ScriptString* uriString)
{
    if (uriString == nullptr)
        VelkoEngine::RaiseArgumentNull("uriString");
    size_t first = 0, last = size_t(uriString->m_Length);
    while (first < last && IsWhiteSpace(uriString->m_Chars[first]))
        ++first;
    while (last > first && IsWhiteSpace(uriString->m_Chars[last - 1]))
        --last;
    const std::u16string text(uriString->m_Chars + first, last - first);
    if (const char* fault = UriTextFault(text))
        Trellis::Raise(Trellis::MakeException(Trellis::ClassOf<UriFormatExceptionObject>(), fault));
    // Untrimmed input keeps the caller's string object; a new string is made only when characters
    // were cut off.
    m_String = first == 0 && last == size_t(uriString->m_Length) ? uriString : Trellis::NewStringUTF16(text.data(), text.size());
}

// Construct raises on bad text, so a caller receives only a URI whose text was accepted.
Uri* Uri::New(ScriptString* uriString)
{
    Uri* uri = Trellis::New<Uri>();
    uri->Construct(uriString);
    return uri;
}

// ---- registration -----------------------------------------------------------------

namespace
{
// These objects register their classes while static initialization runs. The quoted names are the
// ones scripts and reflection see, so they have to stay as they are even if a C++ member is
// renamed.
const Trellis::ClassRegistrationOf<DateTimeKind> s_DateTimeKind(kCoreLibrary, "System", "DateTimeKind",
                                                                [](auto& c)
                                                                {
                                                                    c.EnumValue("Unspecified", DateTimeKind::Unspecified);
                                                                    c.EnumValue("Utc", DateTimeKind::Utc);
                                                                    c.EnumValue("Local", DateTimeKind::Local);
                                                                });
const Trellis::ClassRegistrationOf<TimeSpan> s_TimeSpan(kCoreLibrary, "System", "TimeSpan",
                                                        [](auto& c)
                                                        {
                                                            c.Field("_ticks", &TimeSpan::_ticks, Trellis::kFieldAttrPrivate);
                                                            c.template Method<&TimeSpan::Construct>(".ctor");
                                                            c.template Method<&TimeSpan::Ticks>("get_Ticks");
                                                        });
const Trellis::ClassRegistrationOf<DateTime> s_DateTime(kCoreLibrary, "System", "DateTime",
                                                        [](auto& c)
                                                        {
                                                            c.Field("ticks", &DateTime::ticks, Trellis::kFieldAttrPrivate);
                                                            c.Field("kind", &DateTime::kind, Trellis::kFieldAttrPrivate);
                                                            // Both constructors share the name ".ctor"; their
                                                            // parameter lists tell them apart.
                                                            c.template Method<&DateTime::Construct>(".ctor");
                                                            c.template Method<&DateTime::ConstructWithKind>(".ctor");
                                                            c.template Method<&DateTime::Ticks>("get_Ticks");
                                                            c.template Method<&DateTime::Kind>("get_Kind");
                                                            c.template Method<&DateTime::Now>("get_Now");
                                                            c.template Method<&DateTime::ToUniversalTime>("ToUniversalTime");
                                                        });
const Trellis::ClassRegistrationOf<DateTimeOffset>
    s_DateTimeOffset(kCoreLibrary, "System", "DateTimeOffset",
                     [](auto& c)
                     {
                         c.Field("m_dateTime", &DateTimeOffset::m_dateTime, Trellis::kFieldAttrPrivate);
                         c.Field("m_offsetMinutes", &DateTimeOffset::m_offsetMinutes, Trellis::kFieldAttrPrivate);
                         c.template Method<&DateTimeOffset::Construct>(".ctor");
                         c.template Method<&DateTimeOffset::ConstructWithOffset>(".ctor");
                         c.template Method<&DateTimeOffset::UtcDateTime>("get_UtcDateTime");
                         c.template Method<&DateTimeOffset::Offset>("get_Offset");
                     });
const Trellis::ClassRegistrationOf<Guid> s_Guid(kCoreLibrary, "System", "Guid",
                                                [](auto& c)
                                                {
                                                    c.Field("_a", &Guid::_a, Trellis::kFieldAttrPrivate);
                                                    c.Field("_b", &Guid::_b, Trellis::kFieldAttrPrivate);
                                                    c.Field("_c", &Guid::_c, Trellis::kFieldAttrPrivate);
                                                    c.Field("_d", &Guid::_d, Trellis::kFieldAttrPrivate);
                                                    c.Field("_e", &Guid::_e, Trellis::kFieldAttrPrivate);
                                                    c.Field("_f", &Guid::_f, Trellis::kFieldAttrPrivate);
                                                    c.Field("_g", &Guid::_g, Trellis::kFieldAttrPrivate);
                                                    c.Field("_h", &Guid::_h, Trellis::kFieldAttrPrivate);
                                                    c.Field("_i", &Guid::_i, Trellis::kFieldAttrPrivate);
                                                    c.Field("_j", &Guid::_j, Trellis::kFieldAttrPrivate);
                                                    c.Field("_k", &Guid::_k, Trellis::kFieldAttrPrivate);
                                                    c.template Method<&Guid::Construct>(".ctor");
                                                    c.template Method<&Guid::ToString>("ToString");
                                                });
const Trellis::ClassRegistrationOf<UriFormatExceptionObject> s_UriFormat(kCoreLibrary, "System", "UriFormatException",
                                                                         [](auto& c)
                                                                         {
                                                                             // The parent lets script code that catches
                                                                             // FormatException catch this error as well. It is
                                                                             // looked up by name, so that class has to be
                                                                             // findable when this runs.
                                                                             c.SetParent(Trellis::FindClass(Trellis::GetCoreLibraryImage(),
                                                                                                            "System", "FormatException"));
                                                                             c.Serializable();
                                                                         });
const Trellis::ClassRegistrationOf<Uri> s_Uri(kCoreLibrary, "System", "Uri",
                                              [](auto& c)
                                              {
                                                  c.Serializable();
                                                  c.Field("m_String", &Uri::m_String, Trellis::kFieldAttrPrivate);
                                                  c.template Method<&Uri::Construct>(".ctor");
                                                  c.template Method<&Uri::ToString>("ToString");
                                              });
} // namespace

// The empty body is enough: a reference to this symbol makes the linker take this object from a
// static library, and with it the registrations above, which have internal linkage and cannot be
// named from elsewhere.
void LinkSystemValueClasses() {}
} // namespace VelkoScript::Lang
