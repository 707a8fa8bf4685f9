// Turn-based matches: the match texts and the answers' work in the match
// service, and a match passed between two players of this machine through
// the kit's database.
#include <sqlite3.h>

#include "Platform/Services/GameCenterPlugin.h"
#include "Platform/Services/ServicesStore.h"
#include "Platform/Services/TurnBasedMatchPlugin.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "kits/platform-services/GameCenter_RTM.h"
#include "kits/platform-services/GameCenter_TBM.h"
#include "scripting-api/Lang/ScriptValues.h"
#include "scripting-api/Object/GameObject.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "tests/Support/ShellTestSupport.h"
#include "tests/kits/platform-services/ServicesTestSupport.h"

namespace TurnBasedMatchTestsFile
{
using namespace ServicesTestSupport;

class TurnBasedMatch : public ServicesTest
{
protected:
    // The services are reset before the base fixture closes the store and removes the database.
    void TearDown() override
    {
        GameCenter_TBM::ResetForTests();
        // The match screen's start also uses the real-time service.
        GameCenter_RTM::ResetForTests();
        ServicesTest::TearDown();
    }
    // The answers so far, delivered to the facade and the match service.
    static std::vector<std::string> DeliverAll()
    {
        std::vector<std::string> methods;
        // The queue is emptied once, before the loop. An answer that a handler causes during
        // delivery waits for the next call.
        for (const Answer& answer : TakeAnswers())
        {
            if (answer.object == "GameCenter_TBM")
            {
                // Only the match service's methods are returned. The facade's answers are
                // delivered too but not listed, so the expected lists below name match answers
                // alone.
                methods.push_back(answer.method);
                GameCenter_TBM::instance()->HandleAnswer(answer.method, answer.payload);
            }
            else
                Deliver({answer});
        }
        return methods;
    }
    // Signed in as that player (the kit keeps each player's run apart, as
    // two processes would).
    static void SignInAs(const char* alias)
    {
        Services::GetServicesSettings().playerAlias = alias;
        // The alias is set first because the sign-in reads it from the settings. Clearing the
        // signed-in player then makes the kit sign in anew instead of keeping the earlier player.
        Services::SetSignedInPlayer("");
        _initGameCenter();
        DeliverAll();
    }
};

// A match text is split at the bars. Six fields come first: id, status, message, creation date,
// data in base64 and the current player's id. Then come five for each participant: player id, two
// numbers and two dates. The word endofline closes the text. So match2, with six fields and twice
// five, has two participants.
TEST_F(TurnBasedMatch, MatchTextsReadAsTheyAreWritten)
{
    GameCenterManager::HandleAnswer("OnUserInfoLoadedEvent", "p1|One|One");
    struct Case
    {
        const char* text;
        bool wellFormed;
        size_t participants;
        // The id expected of the current participant. An empty one means the open seat; null
        // stands in the malformed cases, where it is not compared.
        const char* current;
    };
    // Each malformed text breaks one rule: match3 ends too early, match4 has a status that is no
    // number, match5 has a month 13, match6 has data that is not base64, and match7 has a
    // participant's date without a time. One bad field refuses the whole match.
    const Case cases[] = {
        {"match1|1||2015-06-01 12:00:00||p1|p1|4|0|2015-06-08 12:00:00|2015-06-01 12:00:00|endofline", true, 1, "p1"},
        {"match2|1|hi|2015-06-01 12:00:00|aGk=||p1|4|0|1970-01-01 00:00:00|1970-01-01 00:00:00||3|0|1970-01-01 00:00:00|1970-01-01 "
         "00:00:00|endofline",
         true, 2, ""},
        {"match3|1|", false, 0, nullptr},
        {"match4|x||2015-06-01 12:00:00|||endofline", false, 0, nullptr},
        {"match5|1||2015-13-01 12:00:00|||endofline", false, 0, nullptr},
        {"match6|1||2015-06-01 12:00:00|!!||endofline", false, 0, nullptr},
        {"match7|1||2015-06-01 12:00:00|||p1|4|0|2015-06-08|2015-06-01 12:00:00|endofline", false, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        const std::shared_ptr<GK_TBM_Match> match = GameCenter_TBM::ParceMatchInfo(c.text);
        ASSERT_EQ(match != nullptr, c.wellFormed) << c.text;
        if (match == nullptr)
            continue;
        EXPECT_EQ(match->Participants.size(), c.participants) << c.text;
        ASSERT_NE(match->CurrentParticipant, nullptr) << c.text;
        EXPECT_EQ(match->CurrentParticipant->PlayerId(), c.current) << c.text;
        // The text gives no match id for a participant; the parser passes on the match's own.
        EXPECT_EQ(match->Participants[0]->MatchId(), match->Id);
    }
    // In match2 the message is the plain text "hi" and the data is aGk=, which is "hi" in base64,
    // so both fields read the same after parsing.
    const std::shared_ptr<GK_TBM_Match> second = GameCenter_TBM::ParceMatchInfo(cases[1].text);
    EXPECT_EQ(second->UTF8StringData(), "hi");
    EXPECT_EQ(second->Message, "hi");
    EXPECT_EQ(GameCenter_TBM::ParceMatchInfo(cases[0].text)->UTF8StringData(), "");
    // Every participant registered: no open seat to be current.
    EXPECT_EQ(GameCenter_TBM::ParceMatchInfo("m|1||2015-06-01 12:00:00|||p1|4|0|1970-01-01 00:00:00|1970-01-01 00:00:00|endofline")
                  ->CurrentParticipant,
              nullptr);
}

TEST_F(TurnBasedMatch, AnswersKeepTheRegistry)
{
    GameCenter_TBM* service = GameCenter_TBM::instance();
    ASSERT_NE(service, nullptr);
    // The only participant is p9, a player nobody has registered, which the outcome check further
    // down relies on.
    const std::string text = "m1|1||2015-06-01 12:00:00|||p9|4|0|2015-06-08 12:00:00|2015-06-01 12:00:00|endofline";
    service->HandleAnswer("OnMatchFoundResult", text);
    ASSERT_NE(service->GetMatchById("m1"), nullptr);

    std::vector<std::string> updates;
    GameCenter_TBM::ActionMatchDataUpdated.Add(
        [&](const GK_TBM_MatchDataUpdateResult& r)
        { updates.push_back(r.IsSucceeded() ? r.Match()->UTF8StringData() : r.Error()->Description() + " " + std::to_string(r.Error()->Code())); });
    service->HandleAnswer("OnUpdateMatchResult", "m1|aGk=");
    // No m2 is in the registry, so the service itself makes the error, with code 0; the payload
    // carries neither a code nor a text for one.
    service->HandleAnswer("OnUpdateMatchResult", "m2|aGk=");
    EXPECT_EQ(updates, (std::vector<std::string>{"hi", "Match with id: m2 not found 0"}));
    EXPECT_EQ(service->GetMatchById("m1")->UTF8StringData(), "hi");

    std::vector<std::string> quits;
    GameCenter_TBM::ActionMatchQuit.Add(
        [&](const GK_TBM_MatchQuitResult& r)
        { quits.push_back(r.MatchId() != nullptr ? *r.MatchId() : "null " + r.Error()->Description() + " " + std::to_string(r.Error()->Code())); });
    service->HandleAnswer("OnMatchQuitResult", "m1");
    // The failure payload is the error's code and its description, parted by a bar.
    service->HandleAnswer("OnMatchQuitResultFailed", "0|Match Not Found");
    EXPECT_EQ(quits, (std::vector<std::string>{"m1", "null Match Not Found 0"}));
    EXPECT_NE(service->GetMatchById("m1"), nullptr) << "a quit keeps the match";

    // A participant whose player is not registered: SetOutcome changes nothing.
    service->GetMatchById("m1")->Participants[0]->SetOutcome(GK_TurnBasedMatchOutcome::Won);
    EXPECT_EQ(service->GetMatchById("m1")->Participants[0]->MatchOutcome(), GK_TurnBasedMatchOutcome::None);

    // Stays -1 if the action is not raised and becomes -2 on a failure, so a 0 can only mean a
    // load that succeeded with no matches.
    int loaded = -1;
    GameCenter_TBM::ActionMatchesInfoLoaded.Add([&](const GK_TBM_LoadMatchesResult& r) { loaded = r.IsSucceeded() ? int(r.LoadedMatches.size()) : -2; });
    // An empty payload is a valid list of no matches, which replaces the registry: m1 is gone
    // afterwards.
    service->HandleAnswer("OnLoadMatchesResult", "");
    EXPECT_EQ(loaded, 0);
    EXPECT_TRUE(service->Matches().empty()) << "an empty list forgets the registry";
    // Matches in a list are parted by |%| and closed by endofline. The repeated id refuses the
    // list as a whole, so not even the first m1 is kept.
    service->HandleAnswer("OnLoadMatchesResult", text + "|%|" + text + "|%|endofline");
    EXPECT_TRUE(service->Matches().empty()) << "an id named twice is malformed";
    // Removing a match that the registry does not hold has to pass without harm.
    service->HandleAnswer("OnMatchRemoved", "m1");

    // A match with nothing but an id: the text must cope with a missing current participant, for
    // which it prints dashes, and with an empty list of participants.
    GK_TBM_Match empty;
    empty.Id = "e";
    const std::string dashes(40, '-');
    EXPECT_EQ(GameCenter_TBM::MatchInfoText(empty), dashes + "\nPrinting basic match info, for \nMatch ID: e\nStatus:Unknown\n"
                                                              "CurrentPlayerID: ---- \nData: \n*******Participants*******\n" +
                                                              dashes + "\n");
}

// Both players run in this one process and share the database. Calls such as FindMatch and EndTurn
// only queue answers; the service's registry and the actions follow when DeliverAll hands those
// answers over, so each step is a call and then a delivery.
TEST_F(TurnBasedMatch, AMatchPassesBetweenTwoPlayers)
{
    GameCenter_TBM* service = GameCenter_TBM::instance();
    std::vector<std::string> turns;
    GameCenter_TBM::ActionTrunReceived.Add([&](const GK_TBM_MatchTurnResult& r) { turns.push_back(r.Match()->UTF8StringData()); });
    std::vector<bool> ended;
    GameCenter_TBM::ActionMacthEnded.Add([&](const GK_TBM_MatchEndResult& r) { ended.push_back(r.IsSucceeded()); });

    // The first player opens a match and leaves the turn to the open seat.
    SignInAs("Fawn");
    service->FindMatch(2, 2, "", {});
    EXPECT_EQ(DeliverAll(), (std::vector<std::string>{"OnMatchFoundResult"}));
    ASSERT_EQ(service->Matches().size(), 1u);
    // The kit makes up the id, so it is taken from the one match found. The second player must
    // later arrive at this same id.
    const std::string id = service->MatchesList()[0]->Id;
    service->EndTurn(id, {'o', 'n', 'e'}, "");
    EXPECT_EQ(DeliverAll(), (std::vector<std::string>{"OnEndTurnResult"}));
    // The turn left with EndTurn, so the kit refuses the save and the stored data stays "one", as
    // the second player sees below.
    service->SaveCurrentTurn(id, {'x'});
    EXPECT_EQ(DeliverAll(), (std::vector<std::string>{"OnUpdateMatchResultFailed"})) << "not this player's turn any more";

    // The second player, in a run of its own, takes the seat and answers.
    SignInAs("Doe");
    // The same search as the first player's, but now a match with an open seat is waiting, so it
    // is joined and no new one is opened.
    service->FindMatch(2, 2, "", {});
    EXPECT_EQ(DeliverAll(), (std::vector<std::string>{"OnMatchFoundResult"}));
    ASSERT_NE(service->GetMatchById(id), nullptr) << "the waiting match was joined";
    EXPECT_EQ(service->GetMatchById(id)->UTF8StringData(), "one");
    // The turn was left to the open seat, so whoever takes that seat is at once the current
    // participant.
    EXPECT_EQ(service->GetMatchById(id)->CurrentParticipant->PlayerId(), "G:Doe");
    service->EndTurn(id, {'t', 'w', 'o'}, "G:Fawn");
    EXPECT_EQ(DeliverAll(), (std::vector<std::string>{"OnEndTurnResult"}));

    // Back in the first player's run: the turn arrives without a request.
    Services::SetSignedInPlayer("G:Fawn");
    // The pump finds the turn that came to the signed-in player and queues its answer, although
    // this player asked for nothing.
    Services::PumpTurnBasedMatches(true);
    EXPECT_EQ(DeliverAll(), (std::vector<std::string>{"OnTrunReceived"}));
    EXPECT_EQ(turns, (std::vector<std::string>{"two"}));
    Services::PumpTurnBasedMatches(true);
    EXPECT_TRUE(DeliverAll().empty()) << "a turn is told once";

    // The turn is back with the first player, who can now end the match. An ended match stays in
    // the registry with its new status until the answer to RemoveMatch is delivered.
    service->EndMatch(id, {'e', 'n', 'd'});
    EXPECT_EQ(DeliverAll(), (std::vector<std::string>{"OnEndMatch"}));
    EXPECT_EQ(ended, (std::vector<bool>{true}));
    EXPECT_EQ(service->GetMatchById(id)->Status, GK_TurnBasedMatchStatus::Ended);
    service->RemoveMatch(id);
    EXPECT_EQ(DeliverAll(), (std::vector<std::string>{"OnMatchRemoved"}));
    EXPECT_EQ(service->GetMatchById(id), nullptr);
    // An unknown id is answered with a failure, so the caller is not left waiting.
    service->LoadMatch("nothing");
    EXPECT_EQ(DeliverAll(), (std::vector<std::string>{"OnLoadMatchResultFailed"}));
}
// A match another program wrote into the database whose seats do not make a
// list from 0, whose turn lies past them, or whose turn counter the kit
// could not have written, is refused as damaged: finding a match passes it
// by instead of taking a seat it does not have.
TEST_F(TurnBasedMatch, AStoredMatchWhoseSeatsOrTurnDoNotHoldIsRefused)
{
    struct Case
    {
        const char* name;
        std::vector<int64_t> seats; // the first is the open one, the others Fawn's
        // Wide enough for a turn past 32 bits. Cut down to 32 bits, 4294967296 would become 0,
        // which is a real seat here, so the check has to see the full value.
        int64_t current;
        const char* damage;
        int64_t turn = 1; // the match's turn counter
    };
    // Each case breaks one rule. Seats 3, 0 and 1 are three, so they should be 0, 1 and 2. Seats 0
    // to 16 have no gap but are 17, one more than a match may have. With seats 0 and 1, a turn at
    // 2 points at nobody. A counter at INT64_MAX would overflow when the next turn raises it.
    const Case cases[] = {
        {"seats numbered from 5", {5, 6}, 5, "its seats are not numbered from 0 up"},
        {"a gap before the open seat", {3, 0, 1}, 3, "its seats are not numbered from 0 up"},
        {"a seat below 0", {-1, 0}, -1, "its seats are not numbered from 0 up"},
        {"more seats than a match has", {16, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 16, "it has more seats than a match has"},
        {"the turn past the seats", {0, 1}, 2, "its turn is at no seat"},
        {"the turn past 32 bits", {0, 1}, int64_t(1) << 32, "its turn is at no seat"},
        {"a turn counter that cannot be raised", {0, 1}, 0, "its turn counter is none the kit keeps", INT64_MAX},
        {"a turn counter below 0", {0, 1}, 0, "its turn counter is none the kit keeps", -1},
    };
    // The sign-in also opens the database and makes its tables, which the plain connection below
    // writes into.
    SignInAs("Doe");
    const std::string path = Services::GetServicesSettings().databasePath;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clears the rows of the case before, along with the match its search opened, so that
        // TBM-bad is the only match in the file.
        std::string sql = "DELETE FROM turn_matches; DELETE FROM turn_seats;"
                          "INSERT INTO turn_matches VALUES('TBM-bad', 1, '', 0, '', " + std::to_string(c.current) + ", 0, " +
                          std::to_string(c.turn) + ");";
        // The first seat listed gets an empty player id and is thereby open, which would make the
        // match look free to join.
        for (size_t i = 0; i < c.seats.size(); ++i)
            sql += "INSERT INTO turn_seats VALUES('TBM-bad', " + std::to_string(c.seats[i]) + ", '" + (i == 0 ? "" : "G:Fawn") +
                   "', 4, 0, 0, 0);";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);

        std::string error;
        Services::ServicesStore* store = Services::GetServicesStore(error);
        ASSERT_NE(store, nullptr) << error;
        Services::TurnMatchRow match;
        EXPECT_FALSE(store->LoadTurnMatch("TBM-bad", match));
        EXPECT_EQ(store->GetLastError(), "the services database '" + path + "' holds a damaged turn-based match 'TBM-bad': " + c.damage);
        // A refused match hands out no participants, so a caller cannot go on with one that was
        // half read.
        EXPECT_TRUE(match.participants.empty());

        _PAV_TBM_FindMatch(2, 2, "", "");
        std::vector<Answer> answers = TakeAnswers();
        // Only the match service's answers count here; what the kit told other objects is dropped.
        std::erase_if(answers, [](const Answer& a) { return a.object != "GameCenter_TBM"; });
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].method, "OnMatchFoundResult");
        // The eight characters include the bar that ends the id, so the whole id is compared and
        // not just its beginning.
        EXPECT_NE(answers[0].payload.substr(0, 8), "TBM-bad|") << "a new match, not the damaged one";
    }
}

// The match screen's start loads the local player's photo; each photo that
// loads is logged by its own text, then the player's big photo ("Null"
// while there is none); a failed load logs nothing.
TEST_F(TurnBasedMatch, TheMatchScreenLogsTheLoadedPhotoAndThePlayersBigPhoto)
{
    GameCenterManager::Init();
    // The delivered sign-in answers are what give the facade its local player, which is needed on
    // the next line.
    DeliverAll();
    const std::shared_ptr<GK_Player> player = GameCenterManager::Player();
    ASSERT_NE(player, nullptr);
    // The start goes on to the photo only with a friend to invite.
    GameCenterManager::FriendsList().push_back("G:Fawn");
    VelkoEngine::GameObject* holder = VelkoEngine::GameObject::New(Trellis::NewString("TBM screen"));
    std::string error;
    AddComponent(*static_cast<::GameObject*>(ScriptingObjectGetCachedPtr(holder)), ClassID::TrellisBehaviour,
                 Trellis::FindClass(Trellis::FindImage("KitScripts.dll"), "", "TBM_Multiplayer_Example"), &error);
    ASSERT_EQ(error, "");
    // Kept in a variable because the answers are first searched for the photo request and then
    // delivered.
    const std::vector<Answer> started = TakeAnswers();
    bool asked = false;
    for (const Answer& answer : started)
        asked = asked || (answer.method == "OnUserPhotoLoadedEvent" && answer.payload == "G:Tester|1|");
    EXPECT_TRUE(asked) << "the start asks for the player's normal photo";
    // Delivered before any recorder exists, so whatever the screen logs for this answer, which
    // holds no picture, is not counted below.
    Deliver(started);

    // A real picture of 4 by 4 pixels, encoded as PNG and then as base64, so the photo answers
    // below can be decoded into a texture. The texture itself is no longer needed once the text is
    // made.
    VelkoEngine::Texture2D* picture = VelkoEngine::Texture2D::New(4, 4);
    Trellis::ScriptArrayOf<uint8_t>* png = picture->EncodeToPNG();
    const std::string photo = Services::Base64Encode(png->Data(), size_t(png->Length()));
    VelkoEngine::Object::DestroyImmediate(picture);
    // The small photo first, while the player has no big one.
    struct Case
    {
        const char* method;
        std::string payload;
        bool logs, small;
    };
    // The payload is the player's id, the size (0 for small, 1 for normal) and the picture. The
    // order matters: after the normal photo has loaded the player has a big one, and the small
    // photo's second line would no longer be "Null".
    const Case cases[] = {
        {"OnUserPhotoLoadedEvent", "G:Tester|0|" + photo, true, true},
        {"OnUserPhotoLoadedEvent", "G:Tester|1|" + photo, true, false},
        {"OnUserPhotoLoadFailedEvent", "G:Tester|%|1|%|0|No photo", false, false},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> lines;
        {
            // The recorder lives only around this one answer, so each case sees its own lines;
            // they are copied out before it goes.
            ReportRecorder recorder;
            GameCenterManager::HandleAnswer(c.method, c.payload);
            lines = recorder.GetMessages();
        }
        if (!c.logs)
        {
            EXPECT_TRUE(lines.empty()) << c.payload;
            continue;
        }
        VelkoEngine::Texture2D* loaded = c.small ? player->SmallPhoto() : player->BigPhoto();
        ASSERT_NE(loaded, nullptr) << c.payload;
        EXPECT_NE(ObjectToText(loaded).find("Texture2D"), std::string::npos) << ObjectToText(loaded);
        // The small photo logs its own text and then "Null". The normal photo is itself the big
        // one, so the same text is logged twice.
        EXPECT_EQ(lines, (std::vector<std::string>{ObjectToText(loaded), c.small ? "Null" : ObjectToText(loaded)})) << c.payload;
    }
    // The screen goes before the fixture resets the services that its start has used.
    VelkoEngine::Object::DestroyImmediate(holder);
}
} // namespace TurnBasedMatchTestsFile
