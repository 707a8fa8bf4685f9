/*
 * Tests how device generation, local notifications and their user information reach scripts.
 * FakeDevice supplies a table of functions that SetDeviceServices installs; the script classes
 * call through it, and its counters show whether each handle taken with Copy is given back through
 * Release, by Destroy or by the finaliser. A second group feeds PlatformValue trees straight to
 * PlatformObjectToScript and inspects the script objects that come out. The rest runs without the
 * fake and checks the default answers, the registered entry points and the members of the script
 * classes.
 */
#include <climits>
#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "Platform/Shell/PlatformValue.h"
#include "Platform/Shell/PlatformValueJson.h"
#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingManager.h"
#include "scripting-api/Application/ApplicationBindings.h"
#include "scripting-api/Application/Device.h"
#include "scripting-api/Application/UserAuthorizationDialog.h"
#include "scripting-api/Social/SocialPlatforms.h"
#include "tests/Support/CollectorFinalizer.h"
#include "tests/scripting-api/Async/CoroutineTestSupport.h"

namespace DeviceServicesTestsFile {

using VelkoEngine::iOS::Device;
using VelkoEngine::iOS::DeviceGeneration;
using VelkoEngine::iOS::LocalNotification;
using VelkoEngine::iOS::NotificationServices;

namespace
{
// RaisedBy answers the class name, then a colon and the message, and an empty string when nothing
// is raised. The expected texts in this file follow that form.
const char* const kIndexError = "VelkoEngine.VelkoException: Index out of bounds.";
const char* const kNullObject = "System.NullReferenceException";

// A device with two received notifications; it counts the handles it hands
// out and takes back.
struct FakeNotification
{
    // Empty stands for a notification without an alert body.
    std::string alertBody;
    // Handles currently out: Copy adds one and Release takes one away, so 0 means that all of them
    // came back.
    int copies = 0;
    // A null value stands for a notification without user information.
    PlatformValue userInfo;
};

// The state is static because the service table holds plain functions that receive no device
// object. It therefore lives on between tests, and the fixture has to reset it.
struct FakeDevice
{
    typedef FakeNotification Notification;
    static inline Notification s_Notifications[2];
    // Counts releases of both notifications together and only grows until the next SetUp, so a
    // double release shows here.
    static inline int s_Released = 0;
    static inline int32_t s_Generation = 0;

    static int32_t Generation() { return s_Generation; }
    static int32_t Count() { return 2; }
    static void* Copy(int32_t index)
    {
        // The index is used as it comes, so the caller must have checked it against Count. The
        // handle is the address of the static entry: two copies of one notification are the same
        // pointer, and only the counter tells that there are two.
        ++s_Notifications[index].copies;
        return &s_Notifications[index];
    }
    static bool AlertBody(void* notification, std::string& body)
    {
        // The body is written even when the answer is false. The script side turns that false into
        // a null string.
        body = static_cast<Notification*>(notification)->alertBody;
        return !body.empty();
    }
    static const PlatformValue* UserInfo(void* notification)
    {
        const PlatformValue& info = static_cast<Notification*>(notification)->userInfo;
        // The pointer leads into the notification's own storage and passes no ownership. Null
        // tells the caller that there is no user information.
        return info.IsNull() ? nullptr : &info;
    }
    static void Release(void* notification)
    {
        --static_cast<Notification*>(notification)->copies;
        ++s_Released;
    }
    // The initialisers are matched by position, so their order must follow the fields of
    // DeviceServices. Static storage keeps the table valid for as long as it is installed.
    static constexpr DeviceServices kServices = {&Generation, &Count, &Copy, &AlertBody, &UserInfo, &Release};
};

class DeviceServicesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Each entry is replaced whole, which also sets its copies back to 0 and drops user
        // information left by an earlier test.
        FakeDevice::s_Notifications[0] = {"Wake up", 0, PlatformValue()};
        FakeDevice::s_Notifications[1] = {"Lunch is ready", 0, PlatformValue()};
        FakeDevice::s_Released = 0;
        FakeDevice::s_Generation = static_cast<int32_t>(DeviceGeneration::iPhone6);
        SetDeviceServices(&FakeDevice::kServices);
    }
    // Goes back to the default answers, which the tests without this fixture count on: generation
    // 0 and no notifications.
    void TearDown() override { SetDeviceServices(nullptr); }

    // The scripting manager's table of common classes the conversions use.
    ScriptAPIWorld m_World;

    static std::string AlertBodyOf(LocalNotification* notification) { return ScriptingStringToUTF8(notification->alertBody()); }
};

// A plain TEST, so no fake is installed and the default services answer.
TEST(DeviceServicesDefault, AnswersAsADeviceWithoutNotifications)
{
    EXPECT_EQ(Device::generation(), DeviceGeneration::Unknown);
    EXPECT_EQ(NotificationServices::localNotificationCount(), 0);
    auto* notifications = NotificationServices::localNotifications();
    // Without notifications the result is an array of length 0, never null, so scripts can loop
    // over it without a check.
    ASSERT_NE(notifications, nullptr);
    EXPECT_EQ(notifications->Length(), 0u);
    EXPECT_EQ(RaisedBy([] { NotificationServices::GetLocalNotification(0); }), kIndexError);
}

TEST_F(DeviceServicesTest, GenerationComesFromTheDevice)
{
    EXPECT_EQ(Device::generation(), DeviceGeneration::iPhone6);
    // Changed after the first read to show that the generation is asked for each time and not
    // remembered.
    FakeDevice::s_Generation = static_cast<int32_t>(DeviceGeneration::iPadUnknown);
    EXPECT_EQ(Device::generation(), DeviceGeneration::iPadUnknown);
}

TEST_F(DeviceServicesTest, LocalNotificationsHoldEveryReceivedOneInOrder)
{
    EXPECT_EQ(NotificationServices::localNotificationCount(), 2);
    auto* notifications = NotificationServices::localNotifications();
    ASSERT_EQ(notifications->Length(), 2u);
    EXPECT_EQ(AlertBodyOf(notifications->At(0)), "Wake up");
    EXPECT_EQ(AlertBodyOf(notifications->At(1)), "Lunch is ready");
    EXPECT_EQ(ScriptingObjectGetClass(notifications->At(0)), Trellis::ClassOf<LocalNotification>());
    // Each script object owns its own handle.
    EXPECT_EQ(FakeDevice::s_Notifications[0].copies, 1);
    EXPECT_EQ(FakeDevice::s_Notifications[1].copies, 1);
    // No user information: an empty hash table.
    Trellis::ScriptHashtable* info = notifications->At(1)->userInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Count(), 0);
    // The handles are returned by hand. Left to the collector, a finaliser could run during a
    // later test and change counters which that test had just reset.
    notifications->At(0)->Destroy();
    notifications->At(1)->Destroy();
    EXPECT_EQ(FakeDevice::s_Notifications[0].copies, 0);
    EXPECT_EQ(FakeDevice::s_Notifications[1].copies, 0);
}

TEST_F(DeviceServicesTest, AnIndexOutsideTheReceivedOnesRaises)
{
    // With two notifications the valid indices are 0 and 1, so -1 and 2 are the nearest wrong
    // ones. The two extremes catch a range check that overflows.
    for (int32_t index : {-1, 2, INT32_MIN, INT32_MAX})
        EXPECT_EQ(RaisedBy([index] { NotificationServices::GetLocalNotification(index); }), kIndexError) << index;
    // A raise must leave no handle out. The fake's Copy does not check its index, so the range
    // check has to come first.
    EXPECT_EQ(FakeDevice::s_Notifications[0].copies + FakeDevice::s_Notifications[1].copies, 0);
}

TEST_F(DeviceServicesTest, DestroyReleasesOnceAndTheFinaliserAfterItDoesNothing)
{
    LocalNotification* notification = NotificationServices::GetLocalNotification(1);
    ASSERT_EQ(FakeDevice::s_Notifications[1].copies, 1);
    notification->Destroy();
    EXPECT_EQ(FakeDevice::s_Notifications[1].copies, 0);
    // The cleared handle marks the object as spent, and the calls that follow must leave it that
    // way.
    EXPECT_EQ(notification->m_Ptr, nullptr);
    notification->Destroy();
    notification->Finalize();
    // Two Destroy calls and one Finalize have run by now, yet the handle was released once.
    EXPECT_EQ(FakeDevice::s_Released, 1);
    // A destroyed notification has nothing left to read.
    EXPECT_EQ(notification->alertBody(), nullptr);
    // After Destroy the answer is null. A live notification without user information gives an
    // empty table instead, so the two states can be told apart.
    EXPECT_EQ(notification->userInfo(), nullptr);

    LocalNotification* finalised = NotificationServices::GetLocalNotification(0);
    // The finaliser alone releases too: copies of entry 0 go from 1 to 0 and the total from 1 to
    // 2.
    finalised->Finalize();
    EXPECT_EQ(FakeDevice::s_Notifications[0].copies, 0);
    EXPECT_EQ(FakeDevice::s_Released, 2);
}

// Made apart, so that no pointer to them stays in the test's frame.
__attribute__((noinline)) void DropNotifications(CollectorWatch& watch)
{
    // All of them are copies of notification 0, so a single counter accounts for the whole batch.
    // The pointer goes straight into the watch and is kept nowhere else.
    for (size_t i = 0; i < watch.Size(); ++i)
        watch.Watch(i, NotificationServices::GetLocalNotification(0));
}

TEST_F(DeviceServicesTest, ANotificationDroppedWithoutDestroyGivesItsCopyBackWhenCollected)
{
    // Many, not one: the scan is conservative, and a stale word may keep any
    // single one alive.
    constexpr int kDropped = 16;
    // Up to two survivors are accepted, so 14 releases out of 16 are enough to pass.
    constexpr int kStaleAllowance = 2;
    CollectorWatch watch(kDropped);
    DropNotifications(watch);
    // Checked before any forced collection: the 16 handles must still be out, or the releases
    // counted below would prove nothing.
    ASSERT_EQ(FakeDevice::s_Notifications[0].copies, kDropped);

    CollectUntil([] { return FakeDevice::s_Released >= kDropped - kStaleAllowance; });
    EXPECT_GE(FakeDevice::s_Released, kDropped - kStaleAllowance);
    // Copies and releases must add up to 16 however many objects survive; with 15 released,
    // exactly 1 is still out.
    EXPECT_EQ(FakeDevice::s_Notifications[0].copies, kDropped - FakeDevice::s_Released);
    // What a stale word kept goes now, or a later test's device would see it.
    for (size_t i = 0; i < watch.Size(); ++i)
    {
        // Get answers null for an object that is gone, so only the survivors are destroyed by
        // hand.
        if (void* kept = watch.Get(i))
            static_cast<LocalNotification*>(kept)->Destroy();
    }
    EXPECT_EQ(FakeDevice::s_Notifications[0].copies, 0);
    // Exactly 16 also proves that no handle was released twice, once by the finaliser and once by
    // Destroy.
    EXPECT_EQ(FakeDevice::s_Released, kDropped);
}

TEST_F(DeviceServicesTest, AlertBodyAndUserInformationReachScripts)
{
    FakeDevice::s_Notifications[0].alertBody.clear();
    FakeDevice::s_Notifications[0].userInfo = PlatformValue::Dictionary();
    // The entry is edited before the handle is taken, but the order is free: the handle is the
    // entry's address, so later edits are seen as well. The "bad" key further down relies on that.
    FakeDevice::s_Notifications[0].userInfo.Set("slot", PlatformValue::Int32(2));
    FakeDevice::s_Notifications[0].userInfo.Set("herd", PlatformValue::String("north"));
    LocalNotification* notification = NotificationServices::GetLocalNotification(0);
    EXPECT_EQ(notification->alertBody(), nullptr) << "no alert body: null";
    Trellis::ScriptHashtable* info = notification->userInfo();
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->Count(), 2);
    // Numbers sit in the table as boxed objects and must be unboxed, while text is the string
    // object itself.
    EXPECT_EQ(*static_cast<int32_t*>(ScriptingObjectUnbox(info->Item(ScriptingStringNew("slot")))), 2);
    EXPECT_EQ(ScriptingStringToUTF8(static_cast<ScriptingStringPtr>(info->Item(ScriptingStringNew("herd")))), "north");
    // Each read is a new table; the entry is unchanged.
    EXPECT_NE(notification->userInfo(), info);
    // A null value makes the whole conversion raise. Number kinds without a script form are
    // quietly left out instead, as the collection test below shows.
    FakeDevice::s_Notifications[0].userInfo.Set("bad", PlatformValue());
    EXPECT_EQ(RaisedBy([&] { notification->userInfo(); }), "VelkoEngine.VelkoException: Invalid key/value type.");
    notification->Destroy();
}

// With the scripting manager, whose table of classes the conversions use.
class PlatformObjectToScriptTest : public testing::Test
{
protected:
    ScriptAPIWorld m_World;
};

// Platform values as scripts see them, kind by kind.
TEST_F(PlatformObjectToScriptTest, EachKindBecomesItsScriptObject)
{
    const CommonScriptingClasses& classes = GetCommonScriptingClasses();
    auto unboxed = [](ScriptingObjectPtr object) { return ScriptingObjectUnbox(object); };
    // The two bytes c3 a9 are one accented letter in UTF-8. The text must come back byte for byte.
    ScriptingObjectPtr text = PlatformObjectToScript(PlatformValue::String("caf\xc3\xa9"));
    EXPECT_EQ(ScriptingStringToUTF8(static_cast<ScriptingStringPtr>(text)), "caf\xc3\xa9");
    const struct
    {
        PlatformValue value;
        ScriptingClassPtr klass;
        // A double holds every number in this table exactly: 1 << 40 is far below 2^53, and 2.5
        // and 0.125 are binary fractions. That is why the comparison below can be exact.
        double expected;
    } numbers[] = {
        {PlatformValue::Bool(true), classes.boolean, 1},
        {PlatformValue::Int32(-7), classes.int_32, -7},
        {PlatformValue::Int64(1LL << 40), classes.int64, double(1LL << 40)},
        {PlatformValue::Float(2.5f), classes.floatSingle, 2.5},
        {PlatformValue::Double(0.125), classes.floatDouble, 0.125},
    };
    for (const auto& c : numbers)
    {
        ScriptingObjectPtr boxed = PlatformObjectToScript(c.value);
        ASSERT_NE(boxed, nullptr) << c.value.encoding;
        EXPECT_EQ(ScriptingObjectGetClass(boxed), c.klass) << c.value.encoding;
        double got = 0;
        // The encoding decides how the boxed bytes are read, since reading them as another type
        // would give a wrong number. A new row with another code falls to the double case unless
        // it gets a case here.
        switch (c.value.encoding[0])
        {
        case 'c': got = *static_cast<bool*>(unboxed(boxed)); break;
        case 'i': got = *static_cast<int32_t*>(unboxed(boxed)); break;
        case 'q': got = double(*static_cast<int64_t*>(unboxed(boxed))); break;
        case 'f': got = *static_cast<float*>(unboxed(boxed)); break;
        default: got = *static_cast<double*>(unboxed(boxed)); break;
        }
        EXPECT_EQ(got, c.expected) << c.value.encoding;
    }
    // Other widths and codes of more than one character have no script form.
    for (const char* code : {"I", "s", "Q", "ii", ""})
        EXPECT_EQ(PlatformObjectToScript(PlatformValue::Number(code, 1, 1.0)), nullptr) << code;

    // Dates in ticks: the reference instant is 631139040000000000.
    const struct
    {
        // A tick is 100 nanoseconds, so a second has 10,000,000 of them: 1.5 seconds add
        // 15,000,000 and a day of 86400 seconds adds 864,000,000,000. The negative row is half a
        // tick before the reference and must give the reference itself, not the tick before it.
        double seconds;
        int64_t ticks;
    } dates[] = {{0.0, 631139040000000000LL}, {1.5, 631139040015000000LL}, {-0.00000005, 631139040000000000LL}, {86400.0, 631139904000000000LL}};
    for (const auto& c : dates)
    {
        ScriptingObjectPtr date = PlatformObjectToScript(PlatformValue::Date(c.seconds));
        ASSERT_EQ(ScriptingObjectGetClass(date), classes.dateTime);
        EXPECT_EQ(static_cast<VelkoScript::Lang::DateTime*>(unboxed(date))->Ticks(), c.ticks) << c.seconds;
    }

    // Raw data becomes a list with one boxed byte per element. The 255 shows that the bytes are
    // unsigned.
    auto* bytes = static_cast<Trellis::ScriptArrayList*>(PlatformObjectToScript(PlatformValue::Data({7, 255})));
    ASSERT_EQ(ScriptingObjectGetClass(bytes), classes.arrayList);
    ASSERT_EQ(bytes->Count(), 2);
    EXPECT_EQ(ScriptingObjectGetClass(bytes->Item(1)), classes.byte);
    EXPECT_EQ(*static_cast<uint8_t*>(unboxed(bytes->Item(1))), 255);
}

TEST_F(PlatformObjectToScriptTest, CollectionsKeepOrderAndLeaveOutWhatConvertsToNull)
{
    PlatformValue list = PlatformValue::Array();
    list.Append(PlatformValue::Int32(1));
    // This kind has no script form, so the element disappears and the later ones move up: "three"
    // goes from index 2 to index 1, and the list ends with 2 elements.
    list.Append(PlatformValue::Number("s", 2, 2.0));
    list.Append(PlatformValue::String("three"));
    PlatformValue dictionary = PlatformValue::Dictionary();
    dictionary.Set("short", PlatformValue::Number("S", 4, 4.0));
    dictionary.Set("list", list);
    // An empty dictionary converts to an empty table, not to null, so its key stays.
    dictionary.Set("nested", PlatformValue::Dictionary());
    auto* table = static_cast<Trellis::ScriptHashtable*>(PlatformObjectToScript(dictionary));
    ASSERT_EQ(ScriptingObjectGetClass(table), GetCommonScriptingClasses().hashtable);
    ASSERT_EQ(table->Count(), 2) << "an unsigned short converts to null and its key is left out";
    EXPECT_FALSE(table->ContainsKey(ScriptingStringNew("short")));
    // "short" was set first but is gone, so "list" now comes first; the remaining keys keep the
    // order in which they were set.
    EXPECT_EQ(ScriptingStringToUTF8(static_cast<ScriptingStringPtr>(table->KeyAt(0))), "list");
    auto* converted = static_cast<Trellis::ScriptArrayList*>(table->Item(ScriptingStringNew("list")));
    ASSERT_EQ(converted->Count(), 2);
    EXPECT_EQ(ScriptingStringToUTF8(static_cast<ScriptingStringPtr>(converted->Item(1))), "three");
    EXPECT_EQ(static_cast<Trellis::ScriptHashtable*>(table->Item(ScriptingStringNew("nested")))->Count(), 0);
}

TEST_F(PlatformObjectToScriptTest, BadKeysValuesAndDepthRaise)
{
    PlatformValue numberKey = PlatformValue::Dictionary();
    // The key and value lists are filled directly to get a key that is not text. They run in
    // parallel, so each key pushed needs its value pushed too.
    numberKey.keys.push_back(PlatformValue::Int32(1));
    numberKey.values.push_back(PlatformValue::String("one"));
    PlatformValue nullInArray = PlatformValue::Array();
    nullInArray.Append(PlatformValue());
    PlatformValue deepest = PlatformValue::String("leaf");
    // The leaf is level 1 and each pass wraps one more array around it. With the limit of 64 named
    // in the message below, 63 passes give a tree of exactly 64 levels, and tooDeep adds the 65th.
    for (int i = 1; i < kMaxPlatformValueDepth; ++i)
    {
        PlatformValue outer = PlatformValue::Array();
        outer.Append(deepest);
        deepest = outer;
    }
    PlatformValue tooDeep = PlatformValue::Array();
    tooDeep.Append(deepest);
    const char* const kInvalid = "VelkoEngine.VelkoException: Invalid key/value type.";
    const struct
    {
        const char* what;
        PlatformValue value;
        // An empty text means that the conversion must finish without raising.
        const char* raised;
    } cases[] = {
        {"a number key", numberKey, kInvalid},
        {"a null element", nullInArray, kInvalid},
        {"a null value", PlatformValue(), kInvalid},
        {"as deep as the reader reads", deepest, ""},
        {"deeper", tooDeep, "VelkoEngine.VelkoException: The notification's user information nests deeper than 64 levels."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RaisedBy([&] { PlatformObjectToScript(c.value); }), c.raised) << c.what;
}

TEST_F(PlatformObjectToScriptTest, HashtableKeysAreUniqueAndNotNull)
{
    auto* table = static_cast<Trellis::ScriptHashtable*>(ScriptingObjectNew(GetCommonScriptingClasses().hashtable));
    // Making the object and running its constructor are separate steps, and the constructor comes
    // before the first Add.
    RunDefaultConstructorLogException(table);
    table->Add(ScriptingStringNew("a"), ScriptingStringNew("1"));
    // The second Add under "a" raises instead of replacing the value. Together with the refused
    // null key this leaves the count at 1, as checked below.
    EXPECT_EQ(RaisedBy([&] { table->Add(ScriptingStringNew("a"), nullptr); }), "System.ArgumentException: Item has already been added.");
    EXPECT_EQ(RaisedBy([&] { table->Add(nullptr, nullptr); }), "System.ArgumentException: Key cannot be null.");
    // Reading a missing key gives null and does not raise.
    EXPECT_EQ(table->Item(ScriptingStringNew("b")), nullptr);
    EXPECT_EQ(table->Count(), 1);
    auto* list = static_cast<Trellis::ScriptArrayList*>(ScriptingObjectNew(GetCommonScriptingClasses().arrayList));
    RunDefaultConstructorLogException(list);
    // Null elements are allowed in a list, unlike null keys in a table, and Add answers the index
    // of the new element.
    for (int32_t i = 0; i < 25; ++i)
        EXPECT_EQ(list->Add(nullptr), i);
    // The list holds indices 0 to 24, so 25 is the first one outside.
    EXPECT_EQ(RaisedBy([&] { list->Item(25); }), "System.IndexOutOfRangeException: Index was outside the bounds of the array.");
}

// Through the registered table, as the script side reaches each entry point.
TEST(DeviceServicesEntryPoints, EveryEntryPointWithNullObjects)
{
    // Entry points are found by their full signature, parameter types included. The constness is
    // cast away because reinterpret_cast to a function pointer may not drop it.
    auto call = [](const char* signature) { return const_cast<void*>(Trellis::LookupInternalCall(signature)); };
    typedef ScriptingObjectPtr (*ObjectGetter)(ScriptingObjectPtr);
    const struct
    {
        const char* entry;
        std::function<void()> run;
        const char* raised;
    } cases[] = {
        {"Device::get_generation",
         [&] { EXPECT_EQ(reinterpret_cast<int32_t (*)()>(call("VelkoEngine.iOS.Device::get_generation()"))(), 0); }, ""},
        {"LocalNotification::get_alertBody",
         [&] {
             // An instance method takes its object as the first argument. The null passed there
             // has to raise a script exception before the object is read.
             reinterpret_cast<ScriptingStringPtr (*)(ScriptingObjectPtr)>(call("VelkoEngine.iOS.LocalNotification::get_alertBody()"))(
                 nullptr);
         },
         kNullObject},
        {"LocalNotification::get_userInfo",
         [&] { reinterpret_cast<ObjectGetter>(call("VelkoEngine.iOS.LocalNotification::get_userInfo()"))(nullptr); }, kNullObject},
        {"LocalNotification::Destroy",
         [&] { reinterpret_cast<void (*)(ScriptingObjectPtr)>(call("VelkoEngine.iOS.LocalNotification::Destroy()"))(nullptr); },
         kNullObject},
        {"NotificationServices::get_localNotificationCount",
         [&]
         { EXPECT_EQ(reinterpret_cast<int32_t (*)()>(call("VelkoEngine.iOS.NotificationServices::get_localNotificationCount()"))(), 0); },
         ""},
        {"NotificationServices::GetLocalNotification",
         [&] {
             // Even index 0 is out of range here, because the default device has no notifications.
             reinterpret_cast<ScriptingObjectPtr (*)(int32_t)>(
                 call("VelkoEngine.iOS.NotificationServices::GetLocalNotification(System.Int32)"))(0);
         },
         kIndexError},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RaisedBy(c.run), c.raised) << c.entry;
}

TEST(DeviceServicesScriptClasses, ReferenceDateIsTheFirstOf2001InTicks)
{
    // From the first day of year 1 to the first of 2001 there are 730,485 days of 864,000,000,000
    // ticks, which gives 631,139,040,000,000,000.
    EXPECT_EQ(LocalNotification::m_NSReferenceDateTicks, 631139040000000000LL);
    ScriptingClassPtr klass = FindScriptingClass("VelkoEngine", "VelkoEngine.iOS", "LocalNotification");
    ASSERT_NE(klass, nullptr);
    ScriptingFieldPtr field = ScriptingClassGetFieldFromName(klass, "m_NSReferenceDateTicks");
    ASSERT_NE(field, nullptr);
    // The same number is read through the field's static address, so the script class and the C++
    // constant cannot drift apart unnoticed.
    EXPECT_EQ(*static_cast<int64_t*>(field->GetStaticAddress()), 631139040000000000LL);
}

TEST(DeviceServicesScriptClasses, ClassesCarryTheirMembers)
{
    struct Case
    {
        const char* nameSpace;
        const char* name;
        // Pairs of method name and argument count. Both must match, so a method that gains a
        // parameter fails here.
        std::vector<std::pair<const char*, int>> methods;
    } cases[] = {
        {"VelkoEngine.iOS", "Device", {{"get_generation", 0}}},
        {"VelkoEngine.iOS", "LocalNotification", {{"get_alertBody", 0}, {"get_userInfo", 0}, {"Destroy", 0}, {"Finalize", 0}}},
        {"VelkoEngine.iOS",
         "NotificationServices",
         {{"get_localNotificationCount", 0}, {"GetLocalNotification", 1}, {"get_localNotifications", 0}}},
        {"VelkoEngine", "UserAuthorizationDialog", {{"Start", 0}, {"OnGUI", 0}, {"DoUserAuthorizationDialog", 1}}},
    };
    for (const Case& c : cases)
    {
        ScriptingClassPtr klass = FindScriptingClass("VelkoEngine", c.nameSpace, c.name);
        ASSERT_NE(klass, nullptr) << c.name;
        for (const auto& [method, arguments] : c.methods)
            EXPECT_NE(ScriptingClassFindMethod(klass, method, arguments), nullptr) << c.name << "::" << method;
    }
    ScriptingClassPtr generation = FindScriptingClass("VelkoEngine", "VelkoEngine.iOS", "DeviceGeneration");
    ASSERT_NE(generation, nullptr);
    // The enum's values are looked up as fields of its class; the names in the loop are a sample,
    // not the whole list.
    EXPECT_TRUE(ScriptingClassIsEnum(generation));
    for (const char* value : {"Unknown", "iPadAir1", "iPad5Gen", "iPodTouchUnknown"})
        EXPECT_NE(ScriptingClassGetFieldFromName(generation, value), nullptr) << value;
}

TEST(DeviceServicesScriptClasses, UserAuthorizationDialogIsAScriptComponentThatDoesNothing)
{
    ScriptingClassPtr klass = FindScriptingClass("VelkoEngine", "VelkoEngine", "UserAuthorizationDialog");
    ASSERT_NE(klass, nullptr);
    // Being a subclass of TrellisBehaviour is what makes the class a script component. The test
    // reads only class data and never creates a dialog.
    EXPECT_TRUE(ScriptingClassIsSubclassOf(klass, FindScriptingClass("VelkoEngine", "VelkoEngine", "TrellisBehaviour")));
    ScriptingFieldPtr windowRect = ScriptingClassGetFieldFromName(klass, "windowRect");
    ScriptingFieldPtr warningIcon = ScriptingClassGetFieldFromName(klass, "warningIcon");
    ASSERT_NE(windowRect, nullptr);
    ASSERT_NE(warningIcon, nullptr);
    EXPECT_EQ(ScriptingClassFromType(ScriptingFieldGetType(windowRect)), FindScriptingClass("VelkoEngine", "VelkoEngine", "Rect"));
    EXPECT_EQ(ScriptingClassFromType(ScriptingFieldGetType(warningIcon)), FindScriptingClass("VelkoEngine", "VelkoEngine", "Texture"));
    const struct
    {
        const char* name;
        int32_t value;
    } constants[] = {{"width", 385}, {"height", 155}};
    for (const auto& constant : constants)
    {
        ScriptingFieldPtr field = ScriptingClassGetFieldFromName(klass, constant.name);
        ASSERT_NE(field, nullptr) << constant.name;
        // The literal flag marks a compile-time constant, so a plain static field holding the
        // right number would still fail.
        EXPECT_NE(ScriptingFieldGetFlags(field) & Trellis::kFieldAttrLiteral, 0u) << constant.name;
        EXPECT_EQ(*static_cast<const int32_t*>(field->GetStaticAddress()), constant.value) << constant.name;
    }
}
} // namespace

} // namespace DeviceServicesTestsFile
