// The matchmaking client: the forms it posts, the answers it reads and the
// callback it calls, against a loopback HTTP server.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Trellis/TrellisRuntime.h"
#include "scripting-api/Application/SystemInfo.h"
#include "scripting-api/Json/SimpleJson.h"
#include "scripting-api/Lang/ScriptCollections.h"
#include "scripting-api/Network/NetworkMatch.h"
#include "scripting-api/Network/WWW.h"
#include "tests/Platform/HttpKit/LoopbackHttpServer.h"
#include "tests/scripting-api/Object/ObjectTestWorld.h"

namespace NetworkMatchTestsFile
{
using namespace VelkoEngine::Networking;
using namespace VelkoEngine::Networking::Match;
using VelkoEngine::ScriptBytes;
using VelkoEngine::WWW;

// The program's application id is process-wide: each test puts it back.
class NetworkMatchTest : public ObjectBindingTest
{
protected:
    void TearDown() override
    {
        Utility::SetAppID(m_SavedAppID);
        ObjectBindingTest::TearDown();
    }
    // Read when the fixture object is built, before the test body can call SetAppID. gtest builds
    // a new fixture for each test, so the saved value is the one that test started with.
    Types::AppID m_SavedAppID = Utility::GetAppID();
};

std::string Utf8(Trellis::ScriptString* text)
{
    return Trellis::StringToUTF8(text);
}

std::string SourceIdText()
{
    return Types::IdText(uint64_t(Utility::GetSourceID()), UINT64_MAX);
}

// Polls every 2 ms for at most five seconds, so a transfer that hangs fails the test instead of
// blocking the run. The steady clock keeps the limit unaffected by changes to the system time.
bool WaitDone(WWW& request)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!request.isDone() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return request.isDone();
}

// What the callbacks received, in order ("null" for none).
std::vector<std::string>& Received()
{
    static std::vector<std::string> received;
    return received;
}

// Builds a delegate from a lambda without captures, which is why results go to the shared Received
// list. Making a recorder empties that list, so make it just before the call under test and read
// the list before making another.
template <class T> ResponseDelegate<T>* Recorder()
{
    Received().clear();
    return ResponseDelegate<T>::New([](Trellis::ScriptObject*, T* response)
                                    { Received().push_back(response != nullptr ? Utf8(response->ToString()) : "null"); },
                                    nullptr);
}

VelkoEngine::WWWForm* ListForm()
{
    ListMatchRequest* list = Trellis::New<ListMatchRequest>();
    list->nameFilter = Trellis::NewString("");
    return NetworkMatch::FormOf(list);
}

// The response handed to the callback of the last Answered call (a global,
// where the collector sees it).
Trellis::ScriptObject* s_AnsweredResponse = nullptr;

// Runs one whole exchange: sets the server's answer, posts a form, waits, then has
// FinishMatchResponse parse the body and call the delegates. Returns the response the callback was
// given, or null when it was given null or was not called. A null callback is allowed, since the
// private recorder is always combined in.
template <class T> T* Answered(HttpKitTests::LoopbackHttpServer& server, const std::string& json, ResponseDelegate<T>* callback)
{
    // Must come before the post, or the server could answer with the text of the previous call.
    server.SetJsonAnswer(json);
    WWW* client = NetworkMatch::Post(server.Url("/json/reply/Test"), ListForm());
    EXPECT_TRUE(WaitDone(*client));
    // Cleared first so that a response left by an earlier call cannot pass for this one.
    s_AnsweredResponse = nullptr;
    auto* keep = ResponseDelegate<T>::New([](Trellis::ScriptObject*, T* response) { s_AnsweredResponse = response; }, nullptr);
    // The caller's callback is first in the combined delegate, so it has run by the time the
    // response is stored.
    NetworkMatch::FinishMatchResponse<T>(client, ResponseDelegate<T>::Combine(callback, keep));
    T* answered = static_cast<T*>(s_AnsweredResponse);
    s_AnsweredResponse = nullptr;
    return answered;
}

TEST_F(NetworkMatchTest, FormsCarryTheirFieldsInOrderAndTheInvalidAppIdWithoutASetting)
{
    Utility::SetAppID(Types::AppID::Invalid);
    const std::string head = "sourceId=" + SourceIdText() + "&appId=Invalid";

    ListMatchRequest* list = Trellis::New<ListMatchRequest>();
    list->pageNum = 2;
    list->pageSize = 10;
    list->nameFilter = Trellis::NewString("");
    // The order comes from FormOf and not from the assignments: pageNum is set first above, yet
    // pageSize is written first.
    EXPECT_EQ(ScriptBytes(NetworkMatch::FormOf(list)->data()), head + "&accessTokenString=0&domain=0&pageSize=10&pageNum=2&nameFilter=");

    CreateMatchRequest* create = Trellis::New<CreateMatchRequest>();
    create->name = Trellis::NewString("deer herd");
    create->size = 4;
    create->advertise = true;
    create->password = Trellis::NewString("");
    EXPECT_EQ(ScriptBytes(NetworkMatch::FormOf(create)->data()),
              head + "&accessTokenString=0&domain=0&name=deer+herd&size=4&advertise=True&password=");

    // Destroy and drop send the token of the network: 64 zero bytes when none is stored.
    const std::string zeroToken = std::string(84, 'A') + "AA%3d%3d";
    DropConnectionRequest* drop = Trellis::New<DropConnectionRequest>();
    drop->networkId = NetworkID(42);
    drop->nodeId = NodeID(7);
    EXPECT_EQ(ScriptBytes(NetworkMatch::FormOf(drop)->data()),
              head + "&accessTokenString=" + zeroToken + "&domain=0&networkId=42&nodeId=7");
    // 64 bytes in base64 fill 88 characters: 21 groups of three bytes give 84, and the one byte
    // left gives two letters and two equals signs. In the form above the same text ends in %3d%3d,
    // because the equals sign is escaped there.
    EXPECT_EQ(Utf8(Utility::GetAccessTokenForNetwork(NetworkID(42))->GetByteString()), std::string(86, 'A') + "==");

    Utility::SetAppID(Types::AppID(123));
    JoinMatchRequest* join = Trellis::New<JoinMatchRequest>();
    // The invalid network id is sent as the word Invalid, as the app id was above, whereas the app
    // id 123 now goes out in decimal.
    join->networkId = NetworkID::Invalid;
    join->password = Trellis::NewString("pw");
    EXPECT_EQ(ScriptBytes(NetworkMatch::FormOf(join)->data()),
              "sourceId=" + SourceIdText() + "&appId=123&accessTokenString=0&domain=0&networkId=Invalid&password=pw");

    // A null name is refused while the form is built.
    create->name = nullptr;
    // Searching backwards from position 0 can only match at the start, so this checks the
    // message's prefix and ignores what follows. The same request built a form above, so the null
    // name is the sole cause.
    EXPECT_EQ(Raised([&] { NetworkMatch::FormOf(create); }).second.rfind("Value cannot be null.", 0), 0u);
}

TEST_F(NetworkMatchTest, TheSourceIdIsStableAndTheTargetReplacesTheBasePath)
{
    EXPECT_EQ(Utility::GetSourceID(), Utility::GetSourceID());
    NetworkMatch* match = Trellis::New<NetworkMatch>();
    EXPECT_EQ(Utf8(match->baseUri()), kMatchmakingDefaultBaseUri);
    EXPECT_EQ(match->TargetOf("/json/reply/ListMatchRequest"), std::string(kMatchmakingDefaultBaseUri) + "/json/reply/ListMatchRequest");
    match->set_baseUri(Trellis::NewString("https://mm.example.invalid:8443/old/path?q=1"));
    // The scheme, host and port survive; /old/path and its query are dropped.
    EXPECT_EQ(match->TargetOf("/json/reply/CreateMatchRequest"), "https://mm.example.invalid:8443/json/reply/CreateMatchRequest");
}

TEST_F(NetworkMatchTest, RequestsAndResponsesPrintAsTheirTextForms)
{
    DropConnectionRequest* drop = Trellis::New<DropConnectionRequest>();
    drop->networkId = NetworkID(0x1F);
    drop->nodeId = NodeID(0xAB);
    // Network ids print as 16 hex digits and node ids as four, so 0x1F and 0xAB are padded with
    // zeros. The source and app ids print as all ones because nothing set them on this request
    // object.
    EXPECT_EQ(Utf8(drop->ToString()), "[[VelkoEngine.Networking.Match.DropConnectionRequest]-SourceID:0xFFFFFFFFFFFFFFFF,AppID:"
                                      "0xFFFFFFFFFFFFFFFF,domain:0]-networkId:0x000000000000001F,nodeId:0x00AB");
    JoinMatchRequest* join = Trellis::New<JoinMatchRequest>();
    EXPECT_EQ(Utf8(join->ToString()).substr(Utf8(join->ToString()).find("]-networkId")), "]-networkId:0x0000000000000000,HasPassword:YES");
    ListMatchRequest* list = Trellis::New<ListMatchRequest>();
    EXPECT_NE(Utf8(list->ToString())
                  .find("]-pageSize:0,pageNum:0,nameFilter:,matchAttributeFilterLessThan.Count:0, "
                        "matchAttributeFilterGreaterThan.Count:0"),
              std::string::npos);
    MatchDirectConnectInfo* info = Trellis::New<MatchDirectConnectInfo>();
    info->nodeId = NodeID(3);
    EXPECT_EQ(Utf8(info->ToString()), "[VelkoEngine.Networking.Match.MatchDirectConnectInfo]-nodeId:3,publicAddress:,privateAddress:");
}

TEST_F(NetworkMatchTest, AnswersAreReadIntoTheirResponses)
{
    HttpKitTests::LoopbackHttpServer server;

    ListMatchResponse* list = Answered<ListMatchResponse>(
        server,
        "{\"success\":true,\"extendedInfo\":\"\",\"matches\":[{\"networkId\":18446744073709551615,\"name\":\"glade\",\"averageEloScore\":9,"
        "\"maxSize\":4,\"currentSize\":\"2\",\"isPrivate\":false,\"hostNodeId\":5,\"directConnectInfos\":[{\"nodeId\":1.0,"
        "\"publicAddress\":\"1.2.3.4\",\"privateAddress\":null}]}]}",
        Recorder<ListMatchResponse>());
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->matches, nullptr);
    ASSERT_EQ(list->matches->_size, 1);
    auto* match = static_cast<MatchDesc*>(VelkoScript::Lang::ListAt(list->matches, 0));
    // 18446744073709551615 is the largest unsigned 64-bit value, so reading it through a signed or
    // floating type would lose it. The string "2" is accepted as the number 2. The averageEloScore
    // of 9 in the answer does not reach the object, which keeps 0.
    EXPECT_EQ(Utf8(match->ToString()), "[VelkoEngine.Networking.Match.MatchDesc]-networkId:0xFFFFFFFFFFFFFFFF,name:glade,averageEloScore:0,"
                                       "maxSize:4,currentSize:2,isPrivate:False,matchAttributes.Count:0,directConnectInfos.Count:1");
    EXPECT_EQ(match->hostNodeId, NodeID(0));
    ASSERT_EQ(Received().size(), 1u);
    EXPECT_EQ(Received()[0], Utf8(list->ToString()));
    EXPECT_EQ(CountConsole("JSON Response: "), 1);

    // An empty list, then an answer without extendedInfo: success read, the list not.
    ListMatchResponse* empty = Answered<ListMatchResponse>(server, "{\"success\":true,\"extendedInfo\":\"\",\"matches\":[]}", nullptr);
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(empty->matches, nullptr);
    EXPECT_EQ(empty->matches->_size, 0);
    ListMatchResponse* partial = Answered<ListMatchResponse>(server, "{\"success\":true,\"matches\":[]}", nullptr);
    // A missing key does not turn the response into null: the callback gets what was read up to
    // that point. A caller that checks success alone can therefore meet a null list.
    ASSERT_NE(partial, nullptr);
    EXPECT_TRUE(partial->success);
    EXPECT_EQ(partial->matches, nullptr);
    EXPECT_EQ(CountConsole("extendedInfo not found in JSON dictionary"), 1);

    // The server's refusal: success false and its text, nothing else.
    CreateMatchResponse* refused =
        Answered<CreateMatchResponse>(server, "{\"success\":false,\"extendedInfo\":\"full\",\"port\":7777}", nullptr);
    ASSERT_NE(refused, nullptr);
    EXPECT_FALSE(refused->success);
    EXPECT_EQ(Utf8(refused->extendedInfo), "full");
    // The port was in the answer, but reading stops at the refusal, so the field keeps its zero.
    EXPECT_EQ(refused->port, 0);
    EXPECT_EQ(CountConsole("FAILURE Returned from server: full"), 1);

    CreateMatchResponse* created = Answered<CreateMatchResponse>(
        server,
        "{\"success\":true,\"extendedInfo\":\"ok\",\"address\":\"10.0.0.1\",\"port\":7777,\"networkId\":5,\"accessTokenString\":\"t\","
        "\"nodeId\":65535,\"usingRelay\":\"True\"}",
        nullptr);
    ASSERT_NE(created, nullptr);
    // 65535 is the largest 16-bit node id and prints as 0xFFFF. The relay flag arrives as the
    // string True and is still read as a boolean.
    EXPECT_EQ(Utf8(created->ToString()),
              "[[VelkoEngine.Networking.Match.CreateMatchResponse]-success:True-extendedInfo:ok]-address:10.0.0.1,port:7777,networkId:"
              "0x0000000000000005,nodeId:0xFFFF,usingRelay:True");
}

TEST_F(NetworkMatchTest, UnreadableAnswersAndTransportErrorsReachTheCallbackAsNull)
{
    HttpKitTests::LoopbackHttpServer server;
    // The device's own id in an answer is not written to the log.
    EXPECT_EQ(Answered<BasicResponse>(server, "[\"" + SourceIdText() + "\"]", Recorder<BasicResponse>()), nullptr);
    // Answered returns null both when the callback got null and when it was not called; the single
    // recorded entry tells the two apart.
    EXPECT_EQ(Received(), std::vector<std::string>{"null"});
    EXPECT_EQ(CountConsole("Could not parse: [\"(device id)\"]"), 1);
    EXPECT_EQ(CountConsole(SourceIdText()), 0);

    WWW* missing = NetworkMatch::Post(server.Url("/nothing"), ListForm());
    ASSERT_TRUE(WaitDone(*missing));
    NetworkMatch::FinishMatchResponse<BasicResponse>(missing, Recorder<BasicResponse>());
    EXPECT_EQ(Received(), std::vector<std::string>{"null"});
    // These counts are taken before the same request is finished again below, which would log the
    // error a second time.
    EXPECT_EQ(CountConsole("Request error: 404: Not Found"), 1);
    EXPECT_EQ(CountConsole("Raw response: "), 1);

    // A null callback raises after the logs (an error status leaves no body).
    EXPECT_EQ(Raised([&] { NetworkMatch::FinishMatchResponse<BasicResponse>(missing, nullptr); }).first, "System.NullReferenceException");

    // A number that does not fit its field is not caught.
    server.SetJsonAnswer("{\"success\":true,\"extendedInfo\":\"\",\"address\":\"a\",\"port\":1,\"networkId\":1,"
                         "\"accessTokenString\":\"\",\"nodeId\":65536,\"usingRelay\":false}");
    // The answer's nodeId of 65536 is one more than 16 bits can hold.
    WWW* client = NetworkMatch::Post(server.Url("/json/reply/Test"), ListForm());
    ASSERT_TRUE(WaitDone(*client));
    EXPECT_EQ(Raised([&] { NetworkMatch::FinishMatchResponse<JoinMatchResponse>(client, Recorder<JoinMatchResponse>()); }).first,
              "System.OverflowException");
    // The recorder made inside the lambda emptied the list, so an empty list now means the
    // exception left before the callback was called.
    EXPECT_TRUE(Received().empty());
}

TEST_F(NetworkMatchTest, APostSendsTheFormWithItsContentTypeAndAcceptsJson)
{
    HttpKitTests::LoopbackHttpServer server;
    // The answer's content does not matter here, since the response is not parsed; the checks read
    // what the server received.
    server.SetJsonAnswer("{}");
    DestroyMatchRequest* destroy = Trellis::New<DestroyMatchRequest>();
    destroy->networkId = NetworkID(9);
    WWW* client = NetworkMatch::Post(server.Url("/json/reply/DestroyMatchRequest"), NetworkMatch::FormOf(destroy));
    ASSERT_TRUE(WaitDone(*client));
    std::vector<HttpKitTests::LoopbackHttpServer::Request> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].headers["accept"], "application/json");
    EXPECT_EQ(requests[0].headers["content-type"], "application/x-www-form-urlencoded");
    EXPECT_NE(requests[0].body.find("&networkId=9"), std::string::npos);
}
} // namespace NetworkMatchTestsFile

namespace NetworkMatchTestsFile
{
// Needs no fixture: it looks up classes and methods in the script image and creates no script
// objects.
TEST(NetworkMatchClasses, AreRegisteredWithTheirMembers)
{
    Trellis::ScriptImage* image = Trellis::FindImage("VelkoEngine");
    ASSERT_NE(image, nullptr);
    struct Member
    {
        const char* nameSpace;
        const char* className;
        const char* method;
        // Tells overloads apart: CreateMatch is listed with five parameters and again with two.
        int params;
    };
    // A nested class is named with a slash after its owner, and a generic one with its parameter
    // count and argument, as in the ResponseDelegate row.
    const Member members[] = {
        {"VelkoEngine.Networking", "Utility", "GetSourceID", 0},
        {"VelkoEngine.Networking", "Utility", "GetAccessTokenForNetwork", 1},
        {"VelkoEngine.Networking.Types", "NetworkAccessToken", "GetByteString", 0},
        {"VelkoEngine.Networking.Match", "Request", "get_domain", 0},
        {"VelkoEngine.Networking.Match", "ListMatchRequest", "ToString", 0},
        {"VelkoEngine.Networking.Match", "ResponseBase", "ParseJSONUInt16", 3},
        {"VelkoEngine.Networking.Match", "JoinMatchResponse", "Parse", 1},
        {"VelkoEngine.Networking.Match", "MatchDesc", "ToString", 0},
        {"VelkoEngine.Networking.Match", "NetworkMatch", "CreateMatch", 5},
        {"VelkoEngine.Networking.Match", "NetworkMatch", "CreateMatch", 2},
        {"VelkoEngine.Networking.Match", "NetworkMatch", "DropConnection", 3},
        {"VelkoEngine.Networking.Match", "NetworkMatch", "set_baseUri", 1},
        {"VelkoEngine.Networking.Match", "NetworkMatch/ResponseDelegate`1[ListMatchResponse]", "Invoke", 1},
    };
    for (const Member& member : members)
    {
        Trellis::ScriptClass* klass = Trellis::FindClass(image, member.nameSpace, member.className);
        // Stops at the first class not found, since klass is used next; a missing method is
        // reported and the loop goes on.
        ASSERT_NE(klass, nullptr) << member.className;
        EXPECT_NE(klass->FindOwnMethod(member.method, member.params), nullptr) << member.className << "." << member.method;
    }
    EXPECT_TRUE(Trellis::FindClass(image, "VelkoEngine.Networking.Match", "CreateMatchResponse")
                    ->IsSubclassOf(Trellis::FindClass(image, "VelkoEngine.Networking.Match", "IResponse")));
}
} // namespace NetworkMatchTestsFile
