// The payload texts every wrapper shares, the result records and the score
// conversions.
#include <cmath>

#include <functional>

#include "kits/platform-services/GameCenterRecords.h"
#include "kits/platform-services/GameCenter_TBM.h"
#include "kits/platform-services/IOSNotificationController.h"
#include "kits/platform-services/PAV_MediaController.h"
#include "kits/platform-services/Pavrel.h"
#include "scripting-api/Application/PlayerPrefs.h"
#include "tests/kits/platform-services/ServicesTestSupport.h"

namespace PavrelTestsFile
{
using namespace ServicesTestSupport;

TEST(Pavrel, ParseArrayStopsAtTheEndMarker)
{
    const struct
    {
        const char* text;
        std::vector<std::string> fields;
    } cases[] = {
        {"a|b|endofline", {"a", "b"}},
        {"a|b", {"a", "b"}},
        {"endofline", {}},
        {"x|endofline|y", {"x"}},
        {"", {""}},
        {"a||b|", {"a", "", "b", ""}},
        {"endoflinex|endofline", {"endoflinex"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Pavrel::ParseArray(c.text), c.fields) << c.text;
}

TEST(Pavrel, SerializeArrayJoinsWithoutATerminator)
{
    const std::vector<std::string> three = {"a", "b", "c"}, none, one = {""};
    EXPECT_EQ(Pavrel::SerializeArray(three), "a|b|c");
    EXPECT_EQ(Pavrel::SerializeArray(none), "");
    EXPECT_EQ(Pavrel::SerializeArray(nullptr), "");
    EXPECT_EQ(Pavrel::SerializeArray(one), "");
}

TEST(Pavrel, ErrorPayloadsGiveCodeAndDescription)
{
    const struct
    {
        const char* payload;
        int32_t code;
        const char* description;
    } cases[] = {
        {"5|Not signed in", 5, "Not signed in"},
        {"0| spaced", 0, " spaced"},
        {"7|first|second", 7, "first"},
        {"-3|negative", -3, "negative"},
        {"", 0, ""},
        {"no code|text", 0, "text"},
        {"12", 12, ""},
    };
    for (const auto& c : cases)
    {
        const PAV_Error error{std::string_view(c.payload)};
        EXPECT_EQ(error.Code(), c.code) << c.payload;
        EXPECT_EQ(error.Description(), c.description) << c.payload;
    }
}

// The kit escapes the separators, "%" and NUL in the display texts of its
// answers; every answer that carries one gives the script the text itself.
TEST_F(ServicesTest, AnswerTextsReachScriptsAsTheKitHadThem)
{
    using Read = std::function<std::string(const std::string& escaped)>;
    const auto notification = [](bool data)
    {
        return [data](const std::string& escaped)
        {
            std::string text;
            const int key = IOSNotificationController::OnLocalNotificationReceived.Add([&](const PAV_LocalNotification& n)
                                                                                       { text = data ? n.Data() : n.Message(); });
            IOSNotificationController::instance()->HandleAnswer("OnLocalNotificationReceived_Event", escaped + "|3|" + escaped + "|0");
            IOSNotificationController::OnLocalNotificationReceived.Remove(key);
            return text;
        };
    };
    const struct
    {
        const char* answer;
        Read read;
    } answers[] = {
        {"notification message", notification(false)},
        {"notification data", notification(true)},
        {"media item title",
         [](const std::string& escaped)
         {
             bool wellFormed = false;
             const MP_MediaItemList items =
                 PAV_MediaController::ParseMediaItemsList(Pavrel::Split("7|" + escaped + "|||||", "|"), 0, wellFormed);
             return wellFormed && items.size() == 1 ? items[0]->Title() : "(malformed)";
         }},
        {"signed-in player's names",
         [](const std::string& escaped)
         {
             GameCenterManager::HandleAnswer("onAuthenticateLocalPlayer", "G:T," + escaped + "," + escaped);
             const std::shared_ptr<GK_Player> player = GameCenterManager::Player();
             return player != nullptr && player->DisplayName() == player->Alias() ? player->DisplayName() : "(differ)";
         }},
        {"player information's names",
         [](const std::string& escaped)
         {
             GameCenterManager::HandleAnswer("OnUserInfoLoadedEvent", "G:U|" + escaped + "|" + escaped);
             const std::shared_ptr<GK_Player> player = GameCenterManager::GetPlayerById("G:U");
             return player != nullptr && player->DisplayName() == player->Alias() ? player->DisplayName() : "(differ)";
         }},
        {"achievement description",
         [](const std::string& escaped)
         {
             GameCenterManager::Achievements().clear();
             GameCenterManager::HandleAnswer("onAchievementsLoaded", "a1," + escaped + ",50.000000");
             return GameCenterManager::Achievements().size() == 1 ? GameCenterManager::Achievements()[0]->Description : "(none)";
         }},
        {"error description", [](const std::string& escaped) { return PAV_Error(std::string_view("4|" + escaped)).Description(); }},
        {"turn-based match message",
         [](const std::string& escaped)
         {
             const std::shared_ptr<GK_TBM_Match> match =
                 GameCenter_TBM::ParceMatchInfo("m|1|" + escaped + "|2015-06-01 12:00:00|||endofline");
             return match != nullptr ? match->Message : "(malformed)";
         }},
    };
    const std::string texts[] = {"Hi, 50% off", "Dawn|breaks", "100%2C", "%7", std::string("Kept\0name", 9), ""};
    for (const auto& answer : answers)
        for (const std::string& text : texts)
            EXPECT_EQ(answer.read(Services::EscapeAnswerField(text)), text) << answer.answer << ": " << text;
    IOSNotificationController::ResetForTests();
    VelkoEngine::PlayerPrefs::DeleteKey(Trellis::NewString(IOSNotificationController::PP_ID_KEY));
}

TEST(Pavrel, ResultsTellSuccessFromFailure)
{
    const PAV_Result succeeded(true);
    EXPECT_TRUE(succeeded.IsSucceeded());
    EXPECT_EQ(succeeded.Error(), nullptr);
    PAV_Result parsed(std::string_view("4|Gone"));
    EXPECT_TRUE(parsed.IsFailed());
    ASSERT_NE(parsed.Error(), nullptr);
    EXPECT_EQ(parsed.Error()->Code(), 4);
    PAV_Result changed(true);
    changed.SetError(std::make_shared<PAV_Error>(2, "late"));
    EXPECT_TRUE(changed.IsFailed());
    EXPECT_EQ(changed.Error()->Description(), "late");
}

TEST(Pavrel, ScoresConvertFromTheirText)
{
    const struct
    {
        const char* text;
        int64_t longScore;
        double doubleScore;
    } cases[] = {
        {"12345", 12345, 123.44999694824219},
        {"0", 0, 0.0},
        {"-250", -250, -2.5},
        {"9223372036854775807", INT64_MAX, double(float(INT64_MAX) / 100.0f)},
        {"-9223372036854775808", INT64_MIN, double(float(INT64_MIN) / 100.0f)},
        {"9223372036854775808", 0, 0.0},
        {"12x", 0, 0.0},
        {"", 0, 0.0},
    };
    for (const auto& c : cases)
    {
        const GK_Score score(c.text, 1, GK_TimeSpan::ALL_TIME, GK_CollectionType::GLOBAL, "board", "P:1");
        EXPECT_EQ(score.GetLongScore(), c.longScore) << c.text;
        EXPECT_EQ(score.GetDoubleScore(), c.doubleScore) << c.text;
    }
}

TEST(Pavrel, Base64RoundTripsAndRefusesOtherText)
{
    const std::string bytes = "deer\xff\x01";
    const std::string text = Pavrel::Base64Encode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(text, "ZGVlcv8B");
    std::vector<uint8_t> back;
    ASSERT_TRUE(Pavrel::Base64Decode("ZGVl\ncv8B", back));
    EXPECT_EQ(std::string(back.begin(), back.end()), bytes);
    for (const char* bad : {"ZGV*", "Z", "ZA=A", "ZA==="})
        EXPECT_FALSE(Pavrel::Base64Decode(bad, back)) << bad;
}

TEST(Pavrel, SignatureBytesParseWithWhiteSpace)
{
    const GK_PlayerSignatureResult plain("https://key", "1,2,255", "9,8", "1700000000000");
    const GK_PlayerSignatureResult spaced("https://key", " 1, 2 ,255", " 9,8", " 1700000000000");
    EXPECT_TRUE(plain.IsSucceeded());
    EXPECT_EQ(plain.Signature(), spaced.Signature());
    EXPECT_EQ(plain.Salt(), spaced.Salt());
    EXPECT_EQ(spaced.Timestamp(), 1700000000000);
    const GK_PlayerSignatureResult bad("https://key", "1,256", "", "0");
    EXPECT_TRUE(bad.IsFailed());
}

TEST(Pavrel, LeaderboardTablesAreChosenByCollectionAndTimeSpan)
{
    GK_Leaderboard board("bestDistance");
    auto week = std::make_shared<GK_Score>("90", 3, GK_TimeSpan::WEEK, GK_CollectionType::GLOBAL, "bestDistance", "P:1");
    board.UpdateScore(week);
    EXPECT_EQ(board.GlobalCollection.WeekScores.at(3), week);
    EXPECT_EQ(board.GetScore(3, GK_TimeSpan::WEEK, GK_CollectionType::FRIENDS), nullptr);
    auto replaced = std::make_shared<GK_Score>("95", 3, GK_TimeSpan::WEEK, GK_CollectionType::GLOBAL, "bestDistance", "P:2");
    board.UpdateScore(replaced);
    EXPECT_EQ(board.GetScore(3, GK_TimeSpan::WEEK, GK_CollectionType::GLOBAL), replaced);
    board.UpdateCurrentPlayerRank(7, GK_TimeSpan::ALL_TIME, GK_CollectionType::GLOBAL);
    EXPECT_EQ(board.currentPlayerRank.count("ALL_TIME_GLOBAL"), 1u);
    EXPECT_EQ(board.GetCurrentPlayerScore(GK_TimeSpan::ALL_TIME, GK_CollectionType::GLOBAL), nullptr);
    auto seventh = std::make_shared<GK_Score>("10", 7, GK_TimeSpan::ALL_TIME, GK_CollectionType::GLOBAL, "bestDistance", "P:1");
    board.UpdateScore(seventh);
    EXPECT_EQ(board.GetCurrentPlayerScore(GK_TimeSpan::ALL_TIME, GK_CollectionType::GLOBAL), seventh);
}
} // namespace PavrelTestsFile
