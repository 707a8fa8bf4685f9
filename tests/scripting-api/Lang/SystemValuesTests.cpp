#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Platform/Trellis/TrellisClass.h"
#include "scripting-api/Lang/SystemValues.h"
#include "tests/scripting-api/Lang/TimeZoneScope.h"
#include "tests/scripting-api/Math/ScriptMathTestSupport.h"

namespace
{
using namespace VelkoScript::Lang;

// 2001-01-01 00:00:00.
constexpr int64_t kNewCentury = 631139040000000000LL;
constexpr int64_t kHour = 36000000000LL;

Trellis::ScriptArrayOf<uint8_t>* Bytes(size_t count)
{
    auto* bytes = static_cast<Trellis::ScriptArrayOf<uint8_t>*>(Trellis::NewArray(Trellis::ClassOf<uint8_t>(), intptr_t(count)));
    for (size_t i = 0; i < count; ++i)
        bytes->Data()[i] = uint8_t(i);
    return bytes;
}
} // namespace

TEST(SystemValues, DatesOfEachKindBecomeUniversalTime)
{
    const struct
    {
        const char* zone;
        int64_t ticks;
        DateTimeKind kind;
        int64_t universal;
    } cases[] = {
        {"EST5", kNewCentury, DateTimeKind::Utc, kNewCentury},
        {"EST5", kNewCentury, DateTimeKind::Local, kNewCentury + 5 * kHour},
        {"EST5", kNewCentury, DateTimeKind::Unspecified, kNewCentury + 5 * kHour},
        {"JST-9", kNewCentury, DateTimeKind::Local, kNewCentury - 9 * kHour},
        {"UTC0", kNewCentury, DateTimeKind::Local, kNewCentury},
        // Clamped to the range.
        {"JST-9", 0, DateTimeKind::Local, 0},
        {"EST5", DateTime::kMaxTicks, DateTimeKind::Local, DateTime::kMaxTicks},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.ticks) + " kind " + std::to_string(int(c.kind)));
        TimeZoneScope zone(c.zone);
        DateTime date{};
        date.ConstructWithKind(c.ticks, c.kind);
        const DateTime universal = date.ToUniversalTime();
        EXPECT_EQ(universal.ticks, c.universal);
        EXPECT_EQ(universal.kind, DateTimeKind::Utc);
    }
    {
        TimeZoneScope zone("EST5");
        EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);
    }
    DateTime date{};
    EXPECT_EQ(Raised([&] { date.Construct(-1); }).first, "System.ArgumentOutOfRangeException");
    EXPECT_EQ(Raised([&] { date.Construct(DateTime::kMaxTicks + 1); }).second,
              "Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.\nParameter name: ticks");
    EXPECT_EQ(Raised([&] { date.ConstructWithKind(0, DateTimeKind(3)); }).second, "Invalid DateTimeKind value.\nParameter name: kind");
}

TEST(SystemValues, DatesWithAnOffsetHoldUniversalTimeAndRefuseBadOffsets)
{
    TimeZoneScope zone("EST5");
    const struct
    {
        const char* what;
        int64_t ticks;
        DateTimeKind kind;
        int64_t offset;
        int64_t universal;
        int16_t minutes;
        const char* raisedClass;
        const char* message;
    } cases[] = {
        {"two hours ahead", kNewCentury, DateTimeKind::Unspecified, 2 * kHour, kNewCentury - 2 * kHour, 120, "", ""},
        {"an hour and a half behind", kNewCentury, DateTimeKind::Unspecified, -kHour * 3 / 2, kNewCentury + kHour * 3 / 2, -90, "", ""},
        {"a local date with the local offset", kNewCentury, DateTimeKind::Local, -5 * kHour, kNewCentury + 5 * kHour, -300, "", ""},
        {"fourteen hours", kNewCentury, DateTimeKind::Unspecified, 14 * kHour, kNewCentury - 14 * kHour, 840, "", ""},
        {"part of a minute", kNewCentury, DateTimeKind::Unspecified, 300000000, 0, 0, "System.ArgumentException",
         "Offset must be specified in whole minutes.\nParameter name: offset"},
        {"past fourteen hours", kNewCentury, DateTimeKind::Unspecified, 15 * kHour, 0, 0, "System.ArgumentOutOfRangeException",
         "Offset must be within plus or minus 14 hours.\nParameter name: offset"},
        {"a universal date with an offset", kNewCentury, DateTimeKind::Utc, kHour, 0, 0, "System.ArgumentException",
         "The UTC Offset for Utc DateTime instances must be 0.\nParameter name: offset"},
        {"a local date with another offset", kNewCentury, DateTimeKind::Local, kHour, 0, 0, "System.ArgumentException",
         "The UTC Offset of the local dateTime parameter does not match the offset argument.\nParameter name: offset"},
        {"before year one in universal time", 0, DateTimeKind::Unspecified, kHour, 0, 0, "System.ArgumentOutOfRangeException",
         "The UTC time represented when the offset is applied must be between year 0 and 10,000.\nParameter name: offset"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        DateTimeOffset value{};
        const auto raised = Raised([&] { value.ConstructWithOffset(DateTime{c.ticks, c.kind}, TimeSpan{c.offset}); });
        EXPECT_EQ(raised.first, c.raisedClass);
        EXPECT_EQ(raised.second, c.message);
        if (raised.first.empty())
        {
            EXPECT_EQ(value.UtcDateTime().ticks, c.universal);
            EXPECT_EQ(value.m_offsetMinutes, c.minutes);
            EXPECT_EQ(value.Offset().Ticks(), c.offset);
        }
    }
    // From a date alone: its own zone's offset.
    DateTimeOffset local{};
    local.Construct(DateTime{kNewCentury, DateTimeKind::Local});
    EXPECT_EQ(local.m_offsetMinutes, -300);
    DateTimeOffset universal{};
    universal.Construct(DateTime{kNewCentury, DateTimeKind::Utc});
    EXPECT_EQ(universal.m_offsetMinutes, 0);
    EXPECT_EQ(universal.UtcDateTime().ticks, kNewCentury);
}

TEST(SystemValues, GuidsComeFromSixteenBytesAndPrintHyphenated)
{
    Guid guid{};
    guid.Construct(Bytes(16));
    EXPECT_EQ(Text(guid.ToString()), "03020100-0504-0706-0809-0a0b0c0d0e0f");
    const struct
    {
        Trellis::ScriptArrayOf<uint8_t>* bytes;
        const char* raisedClass;
        const char* message;
    } cases[] = {
        {nullptr, "System.ArgumentNullException", "Value cannot be null.\nParameter name: b"},
        {Bytes(15), "System.ArgumentException", "Byte array for GUID must be exactly 16 bytes long."},
        {Bytes(17), "System.ArgumentException", "Byte array for GUID must be exactly 16 bytes long."},
    };
    for (const auto& c : cases)
    {
        const auto raised = Raised([&] { guid.Construct(c.bytes); });
        EXPECT_EQ(raised.first, c.raisedClass);
        EXPECT_EQ(raised.second, c.message);
    }
    EXPECT_EQ(Text(guid.ToString()), "03020100-0504-0706-0809-0a0b0c0d0e0f") << "a refused array changes nothing";
}

TEST(SystemValues, UrisAreAbsoluteAndKeepTheirText)
{
    const struct
    {
        const char* text;
        const char* kept;
        const char* message;
    } cases[] = {
        {"http://deer.example/herd?size=3#top", "http://deer.example/herd?size=3#top", ""},
        {"  https://user@wood.example:8080/ \n", "https://user@wood.example:8080/", ""},
        {"http://wood.example:/", "http://wood.example:/", ""},
        {"http://[::1]:80/den", "http://[::1]:80/den", ""},
        {"mailto:doe@wood.example", "mailto:doe@wood.example", ""},
        {"file:///tmp/herd.json", "file:///tmp/herd.json", ""},
        {"", "", "Invalid URI: The URI is empty."},
        {" \t ", "", "Invalid URI: The URI is empty."},
        {"meadow", "", "Invalid URI: The format of the URI could not be determined."},
        {"1http://wood.example", "", "Invalid URI: The format of the URI could not be determined."},
        {":wood", "", "Invalid URI: The format of the URI could not be determined."},
        {"http://", "", "Invalid URI: The hostname could not be parsed."},
        {"http://wood example/", "", "Invalid URI: The hostname could not be parsed."},
        {"http://[zz]/", "", "Invalid URI: The hostname could not be parsed."},
        {"http://[::1", "", "Invalid URI: The hostname could not be parsed."},
        {"http://wood.example:99999/", "", "Invalid URI: Invalid port specified."},
        {"http://wood.example:8x/", "", "Invalid URI: Invalid port specified."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        Uri* uri = nullptr;
        const auto raised = Raised([&] { uri = Uri::New(Str(c.text)); });
        EXPECT_EQ(raised.second, c.message);
        if (*c.message == '\0')
        {
            ASSERT_NE(uri, nullptr);
            EXPECT_EQ(Text(uri->ToString()), c.kept);
        }
        else
        {
            EXPECT_EQ(raised.first, "System.UriFormatException");
        }
    }
    EXPECT_EQ(Raised([] { Uri::New(nullptr); }).second, "Value cannot be null.\nParameter name: uriString");
    Trellis::ScriptClass* format = Trellis::FindClass(Trellis::GetCoreLibraryImage(), "System", "FormatException");
    EXPECT_TRUE(Trellis::FindClass(Trellis::GetCoreLibraryImage(), "System", "UriFormatException")->IsSubclassOf(format));
}

TEST(SystemValues, TheClassesAreTheCoreLibrarysUnderTheirNames)
{
    const struct
    {
        const char* name;
        Trellis::ScriptClass* klass;
        int members;
    } cases[] = {
        {"DateTime", Trellis::ClassOf<DateTime>(), 2}, {"DateTimeKind", Trellis::ClassOf<DateTimeKind>(), 0},
        {"TimeSpan", Trellis::ClassOf<TimeSpan>(), 1}, {"DateTimeOffset", Trellis::ClassOf<DateTimeOffset>(), 2},
        {"Guid", Trellis::ClassOf<Guid>(), 11},        {"Uri", Trellis::ClassOf<Uri>(), 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Trellis::FindClass(Trellis::GetCoreLibraryImage(), "System", c.name), c.klass);
        if (c.members > 0)
        {
            int instanceFields = 0;
            for (const Trellis::ScriptField* field : c.klass->GetFields())
                instanceFields += field->IsStatic() ? 0 : 1;
            EXPECT_EQ(instanceFields, c.members);
            EXPECT_NE(c.klass->FindOwnMethod(".ctor", -1), nullptr);
        }
    }
}
