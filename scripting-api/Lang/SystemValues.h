#pragma once

#include <cstdint>
#include <string>

#include "Platform/Trellis/TrellisObject.h"

// Values of the runtime's class library ("mscorlib", namespace "System")
// that scripts and the engine API pass around: dates with their kind, spans
// of time, dates with an offset from universal time, GUIDs and URIs.
namespace VelkoScript::Lang
{
// System.DateTimeKind: what a date's clock time is read as.
enum class DateTimeKind : int32_t
{
    Unspecified = 0,
    Utc = 1,
    Local = 2,
};

// System.TimeSpan: a signed count of 100-nanosecond ticks.
struct TimeSpan
{
    int64_t _ticks;

    static constexpr int64_t kTicksPerMinute = 600000000;
    void Construct(int64_t ticks) { _ticks = ticks; }
    int64_t Ticks() const { return _ticks; }
};

// System.DateTime: 100-nanosecond ticks since 0001-01-01 00:00:00, and
// whether they are universal, local or unspecified time.
struct DateTime
{
    int64_t ticks;
    DateTimeKind kind;

    static constexpr int64_t kTicksPerSecond = 10000000;
    static constexpr int64_t kUnixEpochTicks = 621355968000000000;
    static constexpr int64_t kMaxTicks = 3155378975999999999;
    static DateTime MinValue() { return {0, DateTimeKind::Unspecified}; }
    static DateTime FromUnixSeconds(int64_t seconds) { return {kUnixEpochTicks + seconds * kTicksPerSecond, DateTimeKind::Unspecified}; }
    // The constructors from ticks (unspecified) and from ticks and a kind;
    // ticks past the range raise the out-of-range error naming "ticks", a
    // kind that is none of the three the argument error naming "kind".
    void Construct(int64_t value);
    void ConstructWithKind(int64_t value, DateTimeKind dateKind);
    int64_t Ticks() const { return ticks; }
    DateTimeKind Kind() const { return kind; }
    // The machine's local time, of the local kind.
    static DateTime Now();
    // Universal time: local and unspecified dates are taken as the machine's
    // local time, clamped to the range.
    DateTime ToUniversalTime() const;
    // The runtime's default text, "MM/dd/yyyy HH:mm:ss".
    std::string Text() const;
};

// The machine's offset from universal time, in seconds, at a local or a
// universal clock time given as seconds since 1970-01-01.
int64_t LocalOffsetAtLocalTime(int64_t localSeconds);
int64_t LocalOffsetAtUniversalTime(int64_t universalSeconds);

// The civil date of a day counted from 0001-01-01 (proleptic Gregorian).
void CivilFromDays(int64_t days, int64_t& year, int& month, int& day);

// System.DateTimeOffset: a universal date and the offset in whole minutes
// its clock time was given with.
struct DateTimeOffset
{
    DateTime m_dateTime;
    int16_t m_offsetMinutes;

    // From a date: a universal one has offset 0, another the machine's
    // local offset at that time.
    void Construct(DateTime dateTime);
    // From a clock time and its offset. The offset must be whole minutes
    // (the argument error "Offset must be specified in whole minutes.")
    // within 14 hours ("Offset must be within plus or minus 14 hours.", out
    // of range), match a universal date ("The UTC Offset for Utc DateTime
    // instances must be 0.") or a local one ("The UTC Offset of the local
    // dateTime parameter does not match the offset argument."), and leave
    // the universal time in range ("The UTC time represented when the offset
    // is applied must be between year 0 and 10,000.", out of range); every
    // one names the argument "offset".
    void ConstructWithOffset(DateTime dateTime, TimeSpan offset);
    DateTime UtcDateTime() const { return {m_dateTime.ticks, DateTimeKind::Utc}; }
    TimeSpan Offset() const { return {int64_t(m_offsetMinutes) * TimeSpan::kTicksPerMinute}; }
};

// System.Guid: a 128-bit identifier in the usual field layout.
struct Guid
{
    int32_t _a;
    int16_t _b;
    int16_t _c;
    uint8_t _d, _e, _f, _g, _h, _i, _j, _k;

    // From its 16 bytes, the first three fields low byte first. A null array
    // raises the null-argument error naming "b", another length than 16 the
    // argument error "Byte array for GUID must be exactly 16 bytes long.".
    void Construct(Trellis::ScriptArrayOf<uint8_t>* b);
    // The 32 hexadecimal digits in lower case, hyphenated 8-4-4-4-12.
    Trellis::ScriptString* ToString() const;
    std::string Text() const;
};

// System.Uri: an absolute URI, its text kept as given (without the white
// space around it).
struct Uri : Trellis::ScriptObject
{
    Trellis::ScriptString* m_String;

    // A null text raises the null-argument error naming "uriString"; text
    // that is not an absolute URI the System.UriFormatException: "Invalid
    // URI: The URI is empty.", "Invalid URI: The format of the URI could not
    // be determined." (no scheme), "Invalid URI: The hostname could not be
    // parsed." (an authority without a host, or with characters no host
    // has), "Invalid URI: Invalid port specified." (not digits, or past
    // 65535).
    void Construct(Trellis::ScriptString* uriString);
    Trellis::ScriptString* ToString() const { return m_String; }
    static Uri* New(Trellis::ScriptString* uriString);
};

// The reason a text is no absolute URI, or null when it is one.
const char* UriTextFault(const std::u16string& text);

void LinkSystemValueClasses();
} // namespace VelkoScript::Lang
