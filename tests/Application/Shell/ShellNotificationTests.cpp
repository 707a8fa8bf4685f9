/*
 * Follows notifications from the application's delegate methods to the two places they end up:
 * observers of the notification center, and the lists that scripts read. The fixture makes its own
 * application the current one and records what is posted, so a test can compare the posts with the
 * queued records. The lists are shared by the whole process and not kept per application, which is
 * why they are cleared before and after each test. Payloads are built as dictionaries in code or
 * read from JSON files named by an input script. The calendar numbering and the choice of the
 * rendering size are checked from plain tables without the fixture.
 */
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Application/Shell/AppNotificationCenter.h"
#include "Application/Shell/Notifications.h"
#include "Application/Shell/InputScript.h"
#include "Application/Shell/ShellApplication.h"
#include "Application/Shell/ShellRunLoop.h"
#include "tests/Support/ShellTestSupport.h"

namespace
{
// Builds a dictionary from key and value pairs. The entries are taken by value so that nested
// payloads can be moved into place, and their order matters, since the parse test compares the
// user keys by position.
PlatformValue Payload(std::vector<std::pair<std::string, PlatformValue>> entries)
{
    PlatformValue value = PlatformValue::Dictionary();
    for (auto& entry : entries)
        value.Set(entry.first, std::move(entry.second));
    return value;
}

PlatformValue LocalNotificationWithBody(const std::string& body)
{
    return Payload({{"alertBody", PlatformValue::String(body)}});
}

// Keeps a posted notification for inspection after the post. The user information is copied from
// behind its pointer, and a null pointer is kept as a null value. The object is compared by
// address alone.
struct PostedNotification
{
    std::string name;
    const void* object;
    PlatformValue userInfo;
};

// Observes the five notifications that the tests post and records them in arrival order in
// m_Posted.
class ShellNotificationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ClearNotifications();
        // The current application is a global pointer, so the previous one is kept and put back in
        // TearDown before m_Application is destroyed.
        m_SavedApplication = GetShellApplication();
        SetShellApplication(&m_Application);
        for (const char* name : {kVelkoDidReceiveLocalNotification, kVelkoDidReceiveRemoteNotification,
                                 kVelkoDidRegisterForRemoteNotificationsWithDeviceToken,
                                 kVelkoDidFailToRegisterForRemoteNotificationsWithError, kVelkoOnOpenURL})
            m_Tokens.push_back(AddAppNotificationObserver(name, [this](const AppNotification& notification) {
                m_Posted.push_back({notification.name, notification.object,
                                    notification.userInfo != nullptr ? *notification.userInfo : PlatformValue()});
            }));
    }
    void TearDown() override
    {
        // The observers capture this fixture, so each one is removed before the fixture goes away.
        for (int token : m_Tokens)
            RemoveAppNotificationObserver(token);
        SetShellApplication(m_SavedApplication);
        ClearNotifications();
    }

    ShellApplication m_Application{ShellOptions()};
    ShellApplication* m_SavedApplication = nullptr;
    std::vector<int> m_Tokens;
    std::vector<PostedNotification> m_Posted;
};
} // namespace

TEST(RemoteNotificationParse, PayloadsBecomeRecords)
{
    struct Case
    {
        const char* what;
        PlatformValue payload;
        std::string body;
        // The default is 1, even when there is no alert. The one case that expects 0 has
        // "show-view" set to false.
        int32_t hasAction;
        int32_t badge;
        std::string sound;
        // The keys expected outside "aps", in payload order. An empty list means that the user
        // information is null, not an empty dictionary.
        std::vector<std::string> userKeys;
    };
    const Case cases[] = {
        {"alert as a string", Payload({{"aps", Payload({{"alert", PlatformValue::String("Fawn born")}})}}), "Fawn born", 1, 0, "", {}},
        {"alert as a dictionary hiding the view",
         Payload({{"aps", Payload({{"alert", Payload({{"body", PlatformValue::String("Snow")}, {"show-view", PlatformValue::Bool(false)}})}})}}),
         "Snow",
         0,
         0,
         "",
         {}},
        {"badge and sound", Payload({{"aps", Payload({{"badge", PlatformValue::Int32(7)}, {"sound", PlatformValue::String("bell.caf")}})}}),
         "", 1, 7, "bell.caf", {}},
        {"alert of another kind is ignored", Payload({{"aps", Payload({{"alert", PlatformValue::Int32(3)}})}}), "", 1, 0, "", {}},
        {"no aps: everything is user information",
         Payload({{"slot", PlatformValue::Int32(2)}, {"quest", PlatformValue::String("elder")}}),
         "",
         1,
         0,
         "",
         {"slot", "quest"}},
        {"aps beside user keys", Payload({{"aps", Payload({})}, {"id", PlatformValue::Int64(9)}}), "", 1, 0, "", {"id"}},
    };
    for (const Case& c : cases)
    {
        const RemoteNotificationRecord record = ParseRemoteNotification(c.payload);
        EXPECT_EQ(record.alertBody, c.body) << c.what;
        EXPECT_EQ(record.hasAction, c.hasAction) << c.what;
        EXPECT_EQ(record.applicationIconBadgeNumber, c.badge) << c.what;
        EXPECT_EQ(record.soundName, c.sound) << c.what;
        EXPECT_EQ(record.userInfo.IsNull(), c.userKeys.empty()) << c.what;
        // Asserted and not just expected, because the loop below indexes the record's keys up to
        // the expected count.
        ASSERT_EQ(record.userInfo.keys.size(), c.userKeys.size()) << c.what;
        for (size_t i = 0; i < c.userKeys.size(); ++i)
            EXPECT_EQ(record.userInfo.keys[i].text, c.userKeys[i]) << c.what;
    }
}

TEST_F(ShellNotificationTest, EachNotificationIsPostedThenQueuedForTheScripts)
{
    m_Application.DidReceiveLocalNotification(LocalNotificationWithBody("Dawn"));
    m_Application.DidReceiveRemoteNotification(Payload({{"aps", Payload({{"alert", PlatformValue::String("Hunt")}})}}));
    m_Application.DidRegisterForRemoteNotificationsWithDeviceToken(PlatformValue::Data({1, 2, 3}));
    m_Application.DidFailToRegisterForRemoteNotificationsWithError("no network");

    // Must hold before the entries are read by index. The four calls above post one notification
    // each, in call order.
    ASSERT_EQ(m_Posted.size(), 4u);
    const char* expected[] = {kVelkoDidReceiveLocalNotification, kVelkoDidReceiveRemoteNotification,
                              kVelkoDidRegisterForRemoteNotificationsWithDeviceToken, kVelkoDidFailToRegisterForRemoteNotificationsWithError};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(m_Posted[i].name, expected[i]);
        EXPECT_EQ(m_Posted[i].object, &m_Application);
    }
    // The observers receive the payload as it came, whereas the lists below hold parsed records.
    EXPECT_EQ(m_Posted[0].userInfo.Find("alertBody")->text, "Dawn");
    EXPECT_EQ(m_Posted[2].userInfo.bytes, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(m_Posted[3].userInfo.text, "no network");

    ASSERT_EQ(GetLocalNotificationCount(), 1);
    ASSERT_EQ(GetRemoteNotifications().size(), 1u);
    EXPECT_EQ(GetRemoteNotifications()[0].alertBody, "Hunt");
    EXPECT_EQ(GetDeviceToken().bytes, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(GetRemoteNotificationError(), "no network");

    // A later token replaces the first; an error without a description.
    m_Application.DidRegisterForRemoteNotificationsWithDeviceToken(PlatformValue::Data({4}));
    // Without a description the two receivers see different things: the stored error becomes
    // "unknown error", while the posted user information stays null.
    m_Application.DidFailToRegisterForRemoteNotificationsWithError(nullptr);
    EXPECT_EQ(GetDeviceToken().bytes, (std::vector<uint8_t>{4}));
    EXPECT_EQ(GetRemoteNotificationError(), "unknown error");
    EXPECT_TRUE(m_Posted.back().userInfo.IsNull());
}

TEST_F(ShellNotificationTest, AnInputScriptLineDeliversTheNotificationInItsFile)
{
    TemporaryFolder folder;
    // Each stream is a temporary, so it is flushed and closed at the end of its statement, before
    // the script is parsed and the file read.
    std::ofstream(folder.File("push.json")) << "{\"aps\": {\"alert\": {\"body\": \"Wolves\", \"show-view\": false}, \"badge\": 4}, \"slot\": 2}";
    std::ofstream(folder.File("local.json")) << "{\"alertBody\": \"Dawn\", \"userInfo\": {\"day\": 3}}";
    // A hundred nested arrays, well past the limit of 64 levels named in the expected report.
    std::ofstream(folder.File("deep.json")) << std::string(100, '[') + std::string(100, ']');
    std::vector<InputScriptEvent> events;
    std::string error;
    // Parsing succeeds although none.json does not exist, so a script line just names its file.
    // The file is opened on delivery, and that is where a problem with it is reported.
    ASSERT_TRUE(ParseInputScript("3 notification remote " + folder.File("push.json") + "\n4 notification local " + folder.File("local.json") +
                                     "\n5 notification remote " + folder.File("deep.json") + "\n6 notification remote " +
                                     folder.File("none.json") + "\n",
                                 "n.input", events, error))
        << error;
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, InputScriptEvent::kNotification);
    // For a notification event, down tells the kinds apart: false for remote, true for local.
    EXPECT_FALSE(events[0].down);
    EXPECT_TRUE(events[1].down);
    // Created before the delivery, so it collects the reports made while the events are handled.
    ReportRecorder recorder;
    for (const InputScriptEvent& event : events)
        DeliverScriptedNotification(event, m_Application);
    ASSERT_EQ(GetRemoteNotifications().size(), 1u);
    EXPECT_EQ(GetRemoteNotifications()[0].alertBody, "Wolves");
    EXPECT_EQ(GetRemoteNotifications()[0].hasAction, 0);
    EXPECT_EQ(GetRemoteNotifications()[0].applicationIconBadgeNumber, 4);
    EXPECT_EQ(GetRemoteNotifications()[0].userInfo.Find("slot")->integer, 2);
    ASSERT_EQ(GetLocalNotificationCount(), 1);
    // A file nested too deep and a missing one are reported; nothing arrives.
    ASSERT_EQ(recorder.GetMessages().size(), 2u);
    EXPECT_NE(recorder.GetMessages()[0].find("nesting deeper than 64 levels"), std::string::npos) << recorder.GetMessages()[0];
    EXPECT_NE(recorder.GetMessages()[1].find("none.json' cannot be read"), std::string::npos) << recorder.GetMessages()[1];
    // The kind must be "remote" or "local"; another word fails the parse before a file is looked
    // for.
    EXPECT_FALSE(ParseInputScript("3 notification push x.json\n", "n.input", events, error));
}

TEST_F(ShellNotificationTest, ScriptCopiesAreIndependentOfTheList)
{
    m_Application.DidReceiveLocalNotification(LocalNotificationWithBody("first"));
    m_Application.DidReceiveLocalNotification(Payload({}));
    // The list holds two notifications, at indexes 0 and 1, so -1 and 2 lie just outside it and
    // yield null.
    EXPECT_EQ(CopyLocalNotification(-1), nullptr);
    EXPECT_EQ(CopyLocalNotification(2), nullptr);

    void* first = CopyLocalNotification(0);
    void* again = CopyLocalNotification(0);
    ASSERT_NE(first, nullptr);
    // Each call makes a new copy even for the same index, so each copy needs its own release.
    EXPECT_NE(first, again);
    std::string body;
    EXPECT_TRUE(GetLocalNotificationAlertBody(first, body));
    EXPECT_EQ(body, "first");
    ReleaseLocalNotificationCopy(first);
    ReleaseLocalNotificationCopy(again);
    // Releasing the copies leaves the list as it was.
    EXPECT_EQ(GetLocalNotificationCount(), 2);

    void* withoutBody = CopyLocalNotification(1);
    // This notification came from an empty payload; a missing body is reported by the return
    // value.
    EXPECT_FALSE(GetLocalNotificationAlertBody(withoutBody, body));
    ReleaseLocalNotificationCopy(withoutBody);
}

TEST_F(ShellNotificationTest, LaunchNotificationsAreQueuedWithoutBeingPosted)
{
    ShellLaunchOptions options;
    options.localNotification = LocalNotificationWithBody("launch");
    options.remoteNotification = Payload({{"aps", Payload({{"badge", PlatformValue::Int32(1)}})}});
    // Only the queueing of the launch is looked at here: a stand-in player.
    ShellPlayer player = GetDefaultShellPlayer();
    player.initNoGraphics = [](const std::string&) {};
    ShellApplication application(ShellOptions(), player);
    // Launches a second application, not the fixture's. Its notifications still show up in the
    // counts below because the lists are process-wide, and a post would have reached the fixture's
    // observers.
    application.DidFinishLaunching("/app", 320.0f, 480.0f, &options);
    EXPECT_TRUE(m_Posted.empty());
    EXPECT_EQ(GetLocalNotificationCount(), 1);
    ASSERT_EQ(GetRemoteNotifications().size(), 1u);
    EXPECT_EQ(GetRemoteNotifications()[0].applicationIconBadgeNumber, 1);
}

TEST_F(ShellNotificationTest, OpeningAURLPostsOnlyTheKeysThatHaveValues)
{
    EXPECT_TRUE(m_Application.OpenURL(PlatformValue::String("velko://slot/2"), PlatformValue(), PlatformValue::Int32(5)));
    ASSERT_EQ(m_Posted.size(), 1u);
    EXPECT_EQ(m_Posted[0].name, kVelkoOnOpenURL);
    const PlatformValue& info = m_Posted[0].userInfo;
    EXPECT_EQ(info.Find("url")->text, "velko://slot/2");
    // The source application was passed as a null value, so its key is left out instead of being
    // stored with a null.
    EXPECT_EQ(info.Find("sourceApplication"), nullptr);
    EXPECT_EQ(info.Find("annotation")->IntegerValue(), 5);
}

TEST_F(ShellNotificationTest, TheDelegateAnswersTheShellsQuestions)
{
    EXPECT_EQ(ShellApplication::SupportedInterfaceOrientationsForWindow(), 30u);
    // Both lookups lead to m_Application because SetUp made it the current application.
    EXPECT_EQ(GetAppVelkoView(), &m_Application.GetGameView());
    EXPECT_EQ(GetAppRootViewController(), &m_Application.GetViewControllers());
    // Any kind but video asks as audio does.
    EXPECT_EQ(QueryCapturePermission(7), QueryCapturePermission(2));
    for (int kind : {1, 2})
        EXPECT_NE(QueryCapturePermission(kind), 0);
    // Uses the URL notification's name because the fixture already observes it. The sender
    // recorded is the root view controller, where the delegate's own posts carry the application.
    PostRootViewControllerNotification(kVelkoOnOpenURL);
    ASSERT_EQ(m_Posted.size(), 1u);
    EXPECT_EQ(m_Posted[0].object, GetAppRootViewController());
}

TEST(NotificationTables, CalendarsAreNumberedBothWays)
{
    // Fills the calendar tables, so it comes before the lookups.
    InitNotificationTables();
    const std::vector<std::string>& calendars = GetNotificationCalendarIdentifiers();
    ASSERT_EQ(calendars.size(), 11u);
    // A calendar's number is its index in the list, so looking up each identifier has to return
    // its own position. An unknown identifier gives -1.
    for (size_t i = 0; i < calendars.size(); ++i)
        EXPECT_EQ(GetNotificationCalendarNumber(calendars[i]), int(i));
    EXPECT_EQ(GetNotificationCalendarNumber("lunar"), -1);
}


TEST(TargetResolution, TheSettingScalesOrFixesTheRenderingSize)
{
    struct Case
    {
        int setting;
        int width, height;
        bool iPhone4;
        int outWidth, outHeight;
    };
    // Settings 3 and 4 scale the given size, and the factor depends on the iPhone4 flag: for 640
    // by 960, setting 3 gives 0.6 or 0.75, and setting 4 gives 0.8 or leaves the size alone.
    // Settings 5 to 7 return a fixed size, tall even for a wide input. 0 and 9 pass the size
    // through. In the last row, 101 and 99 times 0.75 are 75.75 and 74.25, which become 75 and 74.
    const Case cases[] = {
        {3, 640, 960, true, 384, 576},  {3, 640, 960, false, 480, 720}, {4, 640, 960, true, 512, 768},
        {4, 1280, 720, false, 1280, 720}, {5, 1280, 720, false, 320, 480}, {6, 1280, 720, false, 640, 960},
        {7, 1280, 720, false, 768, 1024}, {0, 1280, 720, false, 1280, 720}, {9, 333, 777, false, 333, 777},
        // Truncated toward zero.
        {3, 101, 99, false, 75, 74},
    };
    for (const Case& c : cases)
    {
        // Starts at -1, which no case expects, so an output that is not written fails the
        // comparison.
        int width = -1, height = -1;
        TargetResolutionFor(c.setting, c.width, c.height, c.iPhone4, width, height);
        EXPECT_EQ(width, c.outWidth) << c.setting << " " << c.width;
        EXPECT_EQ(height, c.outHeight) << c.setting << " " << c.width;
    }
}
