// The push wrapper over the kit's push client: one start, the answers'
// JSON turned into handler calls, tags kept in the kit's database across a
// restart, and notifications a loopback push server holds arriving once.
#include <chrono>
#include <thread>

#include "Platform/Services/PushPlugin.h"
#include "Platform/Trellis/TrellisException.h"
#include "kits/platform-services/OneSignal.h"
#include "kits/platform-services/PushJson.h"
#include "tests/Platform/HttpKit/LoopbackHttpServer.h"
#include "tests/kits/platform-services/ServicesTestSupport.h"

namespace PushWrapperTestsFile
{
using namespace ServicesTestSupport;
using HttpKitTests::LoopbackHttpServer;

class PushWrapper : public ServicesTest
{
protected:
    void TearDown() override
    {
        OneSignal::ResetForTests();
        ServicesTest::TearDown();
    }
    // The answers to the receiver, handled as the message delivery would.
    static std::vector<std::string> DeliverPush()
    {
        std::vector<std::string> methods;
        OneSignal receiver;
        for (const Answer& answer : TakeAnswers())
            if (answer.object == OneSignal::gameObjectName)
            {
                methods.push_back(answer.method + " " + answer.payload);
                receiver.HandleAnswer(answer.method, answer.payload);
            }
        return methods;
    }
};

TEST_F(PushWrapper, NotificationTextsBecomeHandlerCalls)
{
    std::vector<std::string> calls;
    OneSignal::Init("app-1", "", [&](const std::string* message, const PlatformValue& data, bool isActive)
                    { calls.push_back((message != nullptr ? *message : "null") + " " + PushJson::Serialize(data) + " " + (isActive ? "true" : "false")); });
    OneSignalPlatform* binding = OneSignal::oneSignalPlatform.get();
    OneSignal::Init("app-2", "", nullptr);
    EXPECT_EQ(OneSignal::oneSignalPlatform.get(), binding) << "a second start changes nothing";
    OneSignal receiver;
    struct Case
    {
        const char* json;
        const char* call;
    };
    const Case cases[] = {
        {"{\"alertMessage\":\"Sale\",\"isActive\":false,\"discount\":5}", "Sale {\"discount\":5} false"},
        {"{\"alertMessage\":null,\"isActive\":true}", "null {} true"},
    };
    for (const Case& c : cases)
        receiver.HandleAnswer("onPushNotificationReceived", c.json);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], cases[0].call);
    EXPECT_EQ(calls[1], cases[1].call);
    for (const char* broken : {"[1]", "{\"isActive\":true}", "{\"alertMessage\":\"a\"}", "{\"alertMessage\":3,\"isActive\":true}",
                               "{\"alertMessage\":\"a\",\"isActive\":\"yes\"}", "{\"alertMessage\""})
    {
        EXPECT_THROW(receiver.HandleAnswer("onPushNotificationReceived", broken), Trellis::ScriptException) << broken;
    }
    EXPECT_EQ(calls.size(), 2u) << "a broken text calls nothing";
}

TEST_F(PushWrapper, TagsAndIdentityAreKeptAcrossARestart)
{
    const std::string name = "VelkoTestKey1";
    EXPECT_THROW(OneSignal::SendTag(&name, &name), Trellis::NullReferenceException) << "no client before the start";
    OneSignal::Init("app-1");
    OneSignal::SendTag(&name, &name);
    OneSignal::SendTags({{"VelkoTestKey2", "value2"}, {"VelkoTestKey3", "value3"}});
    OneSignal::DeleteTags({"VelkoTestKey1"});
    std::vector<std::string> seen;
    OneSignal::GetTags([&](const PlatformValue* tags) { seen.push_back(tags != nullptr ? PushJson::Serialize(*tags) : "null"); });
    std::string user;
    OneSignal::GetIdsAvailable([&](const std::string* id, const std::string* token)
                               { user = (id != nullptr ? *id : "null") + "/" + (token != nullptr ? *token : "null"); });
    DeliverPush();
    EXPECT_EQ(seen, (std::vector<std::string>{"{\"VelkoTestKey2\":\"value2\",\"VelkoTestKey3\":\"value3\"}"}));
    ASSERT_EQ(user.rfind("local-", 0), 0u) << user;
    EXPECT_EQ(user.back(), '/') << "no push token on this machine";

    // A restart: the same identity and tags come back from the database.
    const std::string before = user;
    OneSignal::ResetForTests();
    Services::CloseServicesStore();
    OneSignal::Init("app-1");
    OneSignal::GetTags([&](const PlatformValue* tags) { seen.push_back(tags != nullptr ? PushJson::Serialize(*tags) : "null"); });
    OneSignal::GetIdsAvailable([&](const std::string* id, const std::string*) { user = (id != nullptr ? *id : "null") + "/"; });
    DeliverPush();
    EXPECT_EQ(seen.back(), seen.front());
    EXPECT_EQ(user, before);
    // Tags asked for without a handler are dropped.
    OneSignal::tagsReceivedDelegate = nullptr;
    OneSignal::GetTags();
    DeliverPush();
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(PushWrapper, TheServersNotificationsArriveOnce)
{
    LoopbackHttpServer server;
    server.SetJsonAnswer("[{\"id\":\"n1\",\"alert\":\"Dawn\",\"data\":{\"herd\":\"north\",\"isActive\":0}},{\"alert\":\"no id\"},7]");
    Services::GetServicesSettings().pushServer = server.Url("/json/reply");
    Services::SetPushPollSeconds(0.0);
    std::vector<std::string> calls;
    OneSignal::Init("app-1", "", [&](const std::string* message, const PlatformValue& data, bool isActive)
                    { calls.push_back((message != nullptr ? *message : "null") + " " + PushJson::Serialize(data) + " " + (isActive ? "true" : "false")); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (calls.empty() && std::chrono::steady_clock::now() < deadline)
    {
        Services::PumpPush();
        DeliverPush();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(calls, (std::vector<std::string>{"Dawn {\"herd\":\"north\"} true"}));
    // Asked again, the server answers the same list: nothing new arrives.
    for (int i = 0; i < 20; ++i)
    {
        Services::PumpPush();
        DeliverPush();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(calls.size(), 1u);
    bool posted = false;
    for (const LoopbackHttpServer::Request& request : server.Requests())
        posted = posted || (request.method == "POST" && request.path == "/json/reply/players" &&
                            request.body.find("\"app_id\":\"app-1\"") != std::string::npos);
    EXPECT_TRUE(posted) << "the start registers the player with the server";
    Services::ClosePush();
}
} // namespace PushWrapperTestsFile
