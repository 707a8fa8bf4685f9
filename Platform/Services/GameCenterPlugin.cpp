// The game service on this machine: the signed-in player, achievements,
// scores and friends live in the kit's database, and every call answers
// through the plug-in message queue as the platform-services scripts expect.
#include "Platform/Services/GameCenterPlugin.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "Platform/Services/ServicesKit.h"
#include "Platform/Services/ServicesStore.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Misc/PluginMessageQueue.h"

using namespace Services;

namespace
{
constexpr const char* kGameCenterObject = "GameCenterManager";
// Players whose information this process has already answered with.
std::set<std::string> s_GameCenterReportedPlayers;

void Answer(const char* method, const std::string& payload)
{
    PluginSendMessage(kGameCenterObject, method, payload.c_str());
}

std::string Text(const char* text)
{
    return text != nullptr ? text : "";
}

// Gives code, "|", description, as in "3|No player is signed in". Only the description is escaped,
// so the separator stays readable. Here 1 is a store failure, 2 an unusable player name, 3 no
// sign-in, 4 a bad argument, 5 no score and 6 an unknown player; the friends call uses 0 for no
// sign-in.
std::string ErrorPayload(int code, const std::string& description)
{
    return std::to_string(code) + "|" + EscapeAnswerField(description);
}

// Six decimals, so 50 becomes "50.000000". Even the largest float needs under 50 characters and
// fits the buffer.
std::string Real(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

int64_t Now()
{
    return int64_t(std::time(nullptr));
}

// 0 is today and 1 the week; any other number, negative ones included, means all time.
ScoreWindow WindowOf(int32_t timeSpan)
{
    return timeSpan == 0 ? ScoreWindow::Today : timeSpan == 1 ? ScoreWindow::Week : ScoreWindow::AllTime;
}

// The store, and the signed-in player; null when either is missing.
ServicesStore* SignedInStore()
{
    // The reason for a missing store is dropped here. Callers that report a null result answer "No
    // player is signed in" for both cases.
    std::string error;
    ServicesStore* store = GetServicesStore(error);
    return store != nullptr && !GetSignedInPlayer().empty() ? store : nullptr;
}

// The alias comes before the display name here, while the sign-in answer puts the display name
// first.
std::string PlayerInfo(const PlayerRow& player)
{
    return player.id + "|" + EscapeAnswerField(player.alias) + "|" + EscapeAnswerField(player.displayName);
}

// With `always` false, a player is reported once until the next sign-in. An id the store does not
// know is skipped silently and not remembered, so a later call looks it up again.
void ReportPlayer(ServicesStore& store, const std::string& id, bool always)
{
    PlayerRow player;
    if ((!always && s_GameCenterReportedPlayers.count(id) != 0) || !store.FindPlayer(id, player))
        return;
    s_GameCenterReportedPlayers.insert(id);
    PluginSendMessage(kGameCenterObject, "OnUserInfoLoadedEvent", PlayerInfo(player).c_str());
}

// Accepts a whole decimal number in the 64-bit range. "12a" fails because parsing stops at the
// "a", and 9223372036854775808 fails because strtoll reports it out of range.
bool ParseScoreText(const std::string& text, int64_t& score)
{
    // The longest plain value, -9223372036854775808, has exactly 20 characters.
    if (text.empty() || text.size() > 20)
        return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an older error would
    // make a good score fail.
    errno = 0;
    score = std::strtoll(text.c_str(), &end, 10);
    return *end == '\0' && errno == 0;
}
} // namespace

extern "C"
{
    // Signs in the player the settings name, then sends the sign-in, the achievements and the
    // player's information in that order. A failure before the sign-in is complete sends one
    // answer and stops.
    void _initGameCenter()
    {
        std::string error;
        ServicesStore* store = GetServicesStore(error);
        const std::string alias = GetServicesSettings().playerAlias;
        PlayerRow player;
        if (store == nullptr)
            return Answer("onAuthenticationFailed", ErrorPayload(1, error));
        // The length is counted in bytes, so a name in a non-Latin script reaches the limit with
        // fewer than 64 characters.
        if (alias.empty() || alias.size() > 64)
            return Answer("onAuthenticationFailed", ErrorPayload(2, "The player's name is empty or longer than 64 bytes"));
        if (!store->SignIn(alias, player))
            return Answer("onAuthenticationFailed", ErrorPayload(1, store->GetLastError()));
        // From here on SignedInStore returns the store, which is what the calls that need a player
        // depend on.
        SetSignedInPlayer(player.id);
        // The receiver gets each player's information afresh after a sign-in, even if it was sent
        // earlier in this process.
        s_GameCenterReportedPlayers.clear();
        Answer("onAuthenticateLocalPlayer",
               player.id + "," + EscapeAnswerField(player.displayName) + "," + EscapeAnswerField(player.alias));
        std::vector<AchievementRow> rows;
        if (!store->Achievements(player.id, rows))
            Answer("onAchievementsLoadedFailed", ErrorPayload(1, store->GetLastError()));
        else
        {
            std::string list;
            // Three fields a row in one flat list, with a comma ahead of every row but the first:
            // "a1,First,50.000000,a2,Second,100.000000". No rows give an empty list, which still
            // counts as loaded.
            for (const AchievementRow& row : rows)
                list += (list.empty() ? "" : ",") + row.id + "," + EscapeAnswerField(row.description) + "," + Real(row.percent);
            Answer("onAchievementsLoaded", list);
        }
        // Sent even when the achievements could not be loaded; that failure does not undo the
        // sign-in.
        ReportPlayer(*store, player.id, true);
    }

    // Sends an answer only when the stored progress changed. A missing sign-in, an unusable
    // identifier or an unchanged value ends the call silently, and a store failure is only logged.
    void _submitAchievement(float percent, const char* achievementId, bool isCompleteNotification)
    {
        ServicesStore* store = SignedInStore();
        const std::string id = Text(achievementId);
        bool changed = false;
        if (store == nullptr || !IsAnswerIdentifier(id))
            return;
        // The store gets the percentage as it came in; the clamping below affects the answer
        // alone.
        if (!store->SubmitAchievement(GetSignedInPlayer(), id, percent, changed))
        {
            WarningString(("Services: the achievement '" + id + "' was not stored: " + store->GetLastError()).c_str());
            return;
        }
        if (!changed)
            return;
        // The banner of a completed achievement is a log line here.
        PrintConsole("Services: achievement \"%s\" at %d percent%s\n", id.c_str(), int(percent),
                     isCompleteNotification && percent >= 100.0f ? ", completed" : "");
        // Clamped to 0 through 100, so 120 is answered as "100.000000" and -5 as "0.000000".
        Answer("onAchievementProgressChanged", id + "," + Real(percent < 0.0f ? 0.0f : percent > 100.0f ? 100.0f : percent));
    }

    // Sends exactly one answer: no sign-in, a store failure or the empty success message.
    void _resetAchievements()
    {
        ServicesStore* store = SignedInStore();
        if (store == nullptr)
            return Answer("onAchievementsResetFailed", ErrorPayload(3, "No player is signed in"));
        if (!store->ResetAchievements(GetSignedInPlayer()))
            return Answer("onAchievementsResetFailed", ErrorPayload(1, store->GetLastError()));
        Answer("onAchievementsReset", "");
    }

    void _showAchievements()
    {
        // The kit has no screen of its own: the list goes to the log, and the
        // screen counts as closed at once.
        if (ServicesStore* store = SignedInStore())
        {
            std::vector<AchievementRow> rows;
            // The result is not checked, since the closing message follows whether or not there
            // was anything to list. It is sent without a signed-in player too.
            store->Achievements(GetSignedInPlayer(), rows);
            for (const AchievementRow& row : rows)
                PrintConsole("Services: achievement %s at %.0f percent\n", row.id.c_str(), double(row.percent));
        }
        Answer("OnGameCenterViewDismissedEvent", "");
    }

    // Logs ranks 1 to 10 of the board. Without a signed-in player it returns with no closing
    // message, unlike _showAchievements.
    void _showLeaderboard(const char* leaderboardId, int32_t timeSpan)
    {
        ServicesStore* store = SignedInStore();
        if (store == nullptr)
            return;
        std::vector<ScoreRow> rows;
        int32_t ranked = 0;
        store->Scores(Text(leaderboardId), WindowOf(timeSpan), Now(), 1, 10, rows, ranked);
        for (const ScoreRow& row : rows)
            PrintConsole("Services: %s #%d %s %" PRId64 "\n", Text(leaderboardId).c_str(), row.rank, row.playerId.c_str(), row.score);
        Answer("OnGameCenterViewDismissedEvent", "");
    }

    void _showLeaderboards()
    {
        Answer("OnGameCenterViewDismissedEvent", "");
    }

    // Checks the sign-in, then the board, then the score text, then stores; the first failure is
    // the one answered. Each call gives one answer.
    void _reportScore(const char* score, const char* leaderboardId)
    {
        const std::string board = Text(leaderboardId);
        int64_t value = 0;
        ServicesStore* store = SignedInStore();
        if (store == nullptr)
            return Answer("onScoreSubmittedFailed", ErrorPayload(3, "No player is signed in"));
        if (!IsAnswerIdentifier(board))
            return Answer("onScoreSubmittedFailed", ErrorPayload(4, "The leaderboard identifier is empty, too long or holds a separator"));
        if (!ParseScoreText(Text(score), value))
            return Answer("onScoreSubmittedFailed", ErrorPayload(4, "The score '" + Text(score) + "' is no 64-bit decimal number"));
        if (!store->ReportScore(GetSignedInPlayer(), board, value, Now()))
            return Answer("onScoreSubmittedFailed", ErrorPayload(1, store->GetLastError()));
        // The parsed number is sent back and not the text received, so "007" is answered as 7.
        Answer("onScoreSubmittedEvent", board + "," + std::to_string(value));
    }

    // Can send two answers: the number of ranked players goes out first, then the score or the
    // failure. The first is sent even if the player has no score on the board.
    void _getLeaderboardScore(const char* leaderboardId, int32_t timeSpan, int32_t collection)
    {
        const std::string board = Text(leaderboardId);
        ServicesStore* store = SignedInStore();
        if (store == nullptr)
            return Answer("onLeaderboardScoreFailed", ErrorPayload(3, "No player is signed in"));
        if (!IsAnswerIdentifier(board))
            return Answer("onLeaderboardScoreFailed",
                          ErrorPayload(4, "The leaderboard identifier is empty, too long or holds a separator"));
        ScoreRow row;
        int32_t ranked = 0;
        const bool found = store->PlayerScore(board, WindowOf(timeSpan), Now(), GetSignedInPlayer(), row, ranked);
        // A false result has two meanings, told apart by the store's error text: with text the
        // read failed, without it the player simply has no score.
        if (!found && !store->GetLastError().empty())
            return Answer("onLeaderboardScoreFailed", ErrorPayload(1, store->GetLastError()));
        Answer("OnLeaderboardMaxRangeUpdate", board + "|" + std::to_string(ranked));
        if (!found)
            return Answer("onLeaderboardScoreFailed", ErrorPayload(5, "The player has no score on " + board));
        // The time span and collection are echoed as received so the receiver can match its
        // request. The collection does not affect the lookup, and a time span of 7 reads all time
        // but is still answered as 7.
        Answer("onLeaderboardScore", board + "," + std::to_string(row.score) + "," + std::to_string(row.rank) + "," +
                                         std::to_string(timeSpan) + "," + std::to_string(collection));
    }

    // The rank range is passed to the store unchanged. A request that succeeds sends the ranked
    // count, then any players not yet reported, then the list.
    void _loadLeaderboardScore(const char* leaderboardId, int32_t timeSpan, int32_t collection, int32_t from, int32_t to)
    {
        const std::string board = Text(leaderboardId);
        ServicesStore* store = SignedInStore();
        if (store == nullptr)
            return Answer("onLeaderboardScoreListLoadFailed", ErrorPayload(3, "No player is signed in"));
        if (!IsAnswerIdentifier(board))
            return Answer("onLeaderboardScoreListLoadFailed",
                          ErrorPayload(4, "The leaderboard identifier is empty, too long or holds a separator"));
        std::vector<ScoreRow> rows;
        int32_t ranked = 0;
        if (!store->Scores(board, WindowOf(timeSpan), Now(), from, to, rows, ranked))
            return Answer("onLeaderboardScoreListLoadFailed", ErrorPayload(1, store->GetLastError()));
        Answer("OnLeaderboardMaxRangeUpdate", board + "|" + std::to_string(ranked));
        // Three leading fields, then player, score and rank for each row, each field followed by a
        // comma. One row gives "board,2,0,p1,500,1,", so unlike the achievement list this one ends
        // in a comma, also when it has no rows.
        std::string list = board + "," + std::to_string(timeSpan) + "," + std::to_string(collection) + ",";
        for (const ScoreRow& row : rows)
        {
            // Sent ahead of the list, so the names of its players are posted before the ids that
            // refer to them.
            ReportPlayer(*store, row.playerId, false);
            list += row.playerId + "," + std::to_string(row.score) + "," + std::to_string(row.rank) + ",";
        }
        Answer("onLeaderboardScoreListLoaded", list);
    }

    // Answers the friends' ids joined by "|", as in "p1|p2", after the information of those not
    // yet reported. A player without friends gets an empty list, not a failure.
    void _PAV_RetrieveFriends()
    {
        ServicesStore* store = SignedInStore();
        if (store == nullptr)
            return Answer("OnFriendListLoadFailEvent", ErrorPayload(0, "User has to be authenticated to perform friends load operation"));
        std::vector<std::string> ids;
        if (!store->Friends(GetSignedInPlayer(), ids))
            return Answer("OnFriendListLoadFailEvent", ErrorPayload(1, store->GetLastError()));
        std::string list;
        for (const std::string& id : ids)
        {
            ReportPlayer(*store, id, false);
            list += (list.empty() ? "" : "|") + id;
        }
        Answer("OnFriendListLoadedEvent", list);
    }

    // Needs the store but no signed-in player. It answers even for a player already reported,
    // because the caller asked for this one; a failure carries just the id.
    void _PAV_loadGKPlayerData(const char* playerId)
    {
        std::string error;
        ServicesStore* store = GetServicesStore(error);
        PlayerRow player;
        if (store == nullptr || !store->FindPlayer(Text(playerId), player))
            return Answer("OnUserInfoLoadFailedEvent", Text(playerId));
        // Marked as reported, so a later score or friend list does not send the same information
        // again.
        s_GameCenterReportedPlayers.insert(player.id);
        Answer("OnUserInfoLoadedEvent", PlayerInfo(player));
    }

    // The two answers are built differently. A failure separates its fields with "|%|" and ends
    // with the usual code and description, while success uses a plain "|" and leaves the last
    // field, the photo, empty. A missing store is answered as an unknown player.
    void _PAV_loadGKPlayerPhoto(const char* playerId, int32_t size)
    {
        std::string error;
        ServicesStore* store = GetServicesStore(error);
        PlayerRow player;
        if (store == nullptr || !store->FindPlayer(Text(playerId), player))
            return Answer("OnUserPhotoLoadFailedEvent",
                          Text(playerId) + "|%|" + std::to_string(size) + "|%|" + ErrorPayload(6, "No such player: " + Text(playerId)));
        // The players of this machine have no photos.
        Answer("OnUserPhotoLoadedEvent", player.id + "|" + std::to_string(size) + "|");
    }

    // A fixed answer in the same form of code, "|" and description; it depends on neither the
    // store nor a sign-in.
    void _PAV_getSignature()
    {
        Answer("VerificationSignatureRetrieveFailed", "0| The identity signature is not available on this machine");
    }

    void _PAV_loadLeaderboardSetInfo()
    {
        // The local service keeps no leaderboard sets.
        Answer("PAV_OnLBSetsLoaded", "");
    }

    // Since no sets are kept, every request fails, and the set's id is the whole payload.
    void _PAV_loadLeaderboardsForSet(const char* setId)
    {
        Answer("PAV_OnLBSetsBoardsLoadFailed", Text(setId));
    }

    // Challenges are only logged. Nothing is stored, no answer is sent and no sign-in is needed.
    void _PAV_issueLeaderboardChallenge(const char* leaderboardId, const char* message, const char* playerIds)
    {
        PrintConsole("Services: challenge on %s to %s: %s\n", Text(leaderboardId).c_str(), Text(playerIds).c_str(), Text(message).c_str());
    }

    void _PAV_issueLeaderboardChallengeWithFriendsPicker(const char* leaderboardId, const char* message)
    {
        // There is no picker to choose from, so the list of players is passed on empty and the log
        // line names nobody.
        _PAV_issueLeaderboardChallenge(leaderboardId, message, "");
    }

    void _PAV_issueAchievementChallenge(const char* achievementId, const char* message, const char* playerIds)
    {
        PrintConsole("Services: challenge on %s to %s: %s\n", Text(achievementId).c_str(), Text(playerIds).c_str(), Text(message).c_str());
    }

    void _PAV_issueAchievementChallengeWithFriendsPicker(const char* achievementId, const char* message)
    {
        // As with leaderboards, the empty player list stands for the choice that no picker could
        // make.
        _PAV_issueAchievementChallenge(achievementId, message, "");
    }
}
