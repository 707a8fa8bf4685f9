#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

namespace Services
{
struct PlayerRow
{
    std::string id;
    std::string alias;
    std::string displayName;
};

struct AchievementRow
{
    std::string id;
    std::string description;
    float percent = 0.0f;
};

struct ScoreRow
{
    std::string playerId;
    int64_t score = 0;
    int32_t rank = 0;
    // When the best score was reported (seconds since 1970).
    int64_t time = 0;
};

struct TurnParticipantRow
{
    // Empty for an open seat.
    std::string player;
    int32_t status = 0;
    int32_t outcome = 0;
    // Seconds since 1970; 0 for none.
    int64_t timeout = 0;
    int64_t lastTurn = 0;
};

// A turn-based match has at most this many seats, and its data is Base64
// text of at most this many bytes.
constexpr int32_t kMaxTurnMatchSeats = 16;
constexpr size_t kMaxTurnDataText = 64 * 1024;
bool IsTurnMatchData(const std::string& data);

// One turn-based match: its seats in order, whose turn it is (an index, -1
// for none) and a turn counter that rises with every change.
struct TurnMatchRow
{
    std::string id;
    int32_t status = 0;
    std::string message;
    int64_t created = 0;
    // Base64.
    std::string data;
    int32_t current = -1;
    int32_t group = 0;
    int64_t turn = 0;
    std::vector<TurnParticipantRow> participants;
};

// Score windows of a leaderboard: the day, the week, or every report.
enum class ScoreWindow
{
    Today = 0,
    Week = 1,
    AllTime = 2,
};

// The kit's database: one SQLite file holding the players of this machine,
// their friends, achievements and score reports, and the cloud keys. Every
// change is one transaction, written through before it returns, so a process
// killed in the middle of a write leaves the file as it was before or after
// the change. Main thread only. Calls on a closed store fail and change
// nothing.
//
// The file is outside data: no code stored in it (triggers, views, the
// functions of a foreign schema) ever runs, every row is checked before use
// and a row that does not hold (an identifier that would split an answer
// record, a match whose seats are not numbered from 0) is left out or
// refused with an error naming the file.
class ServicesStore
{
public:
    ServicesStore() = default;
    ~ServicesStore();
    ServicesStore(const ServicesStore&) = delete;
    ServicesStore& operator=(const ServicesStore&) = delete;

    // Opens (or creates) the database at `path` and its tables. A file that
    // is no database, is damaged or holds anything but the kit's own tables
    // and indexes is kept beside as "<path>.damaged" (its journals as
    // "<path>.damaged-wal" and so on), an error says so, and a fresh one is
    // started. On failure the store stays closed and `error` names the file
    // and the cause.
    bool Open(const std::string& path, std::string& error);
    void Close();
    bool IsOpen() const { return m_Db != nullptr; }
    const std::string& GetLastError() const { return m_LastError; }

    // The player of that alias, made on first use with the identifier "G:"
    // and the alias.
    bool SignIn(const std::string& alias, PlayerRow& player);
    bool FindPlayer(const std::string& id, PlayerRow& player);
    // Every player but `playerId` counts as a friend on this machine: the
    // players who signed in here.
    bool Friends(const std::string& playerId, std::vector<std::string>& ids);

    // Keeps the higher of the stored and the given percent (0-100); `changed`
    // says whether it rose.
    bool SubmitAchievement(const std::string& playerId, const std::string& id, float percent, bool& changed);
    bool DescribeAchievement(const std::string& id, const std::string& description);
    // Every described achievement, oldest description first (the rows'
    // percent is 0).
    bool AchievementDescriptions(std::vector<AchievementRow>& rows);
    bool Achievements(const std::string& playerId, std::vector<AchievementRow>& rows);
    bool ResetAchievements(const std::string& playerId);

    // One report, kept with the time it was made at (seconds since 1970).
    bool ReportScore(const std::string& playerId, const std::string& leaderboard, int64_t score, int64_t time);
    // The best score of each player in the window ending at `now`, ranked from
    // 1 (higher first, then earlier); `from` is the first rank (1-based) and
    // `count` how many; `ranked` is the number of players in the table. The
    // friends' table is the same one: every player here is a friend.
    bool Scores(const std::string& leaderboard, ScoreWindow window, int64_t now, int32_t from, int32_t count, std::vector<ScoreRow>& rows,
                int32_t& ranked);
    // The player's own row in that table; false with an empty error when
    // the player has no score there.
    bool PlayerScore(const std::string& leaderboard, ScoreWindow window, int64_t now, const std::string& playerId, ScoreRow& row,
                     int32_t& ranked);

    // The match and its seats, replaced in one transaction.
    bool SaveTurnMatch(const TurnMatchRow& match);
    // False with an empty error when there is no such match; false with an
    // error when the stored match is damaged: more seats than a match has,
    // seats not numbered 0..n-1, the turn past them, a turn counter that
    // cannot be raised or is below 0, an identifier that is none, or data
    // that is no match data.
    bool LoadTurnMatch(const std::string& id, TurnMatchRow& match);
    // The matches the player has a seat in, oldest first.
    bool TurnMatchesOf(const std::string& playerId, std::vector<std::string>& ids);
    // Matches of that group still open whose turn is at an open seat, oldest first.
    bool TurnMatchesWaiting(int32_t group, std::vector<std::string>& ids);
    bool RemoveTurnMatch(const std::string& id);

    bool SetCloudValue(const std::string& key, const std::string& value);
    // False with an empty error when the key is absent.
    bool GetCloudValue(const std::string& key, std::string& value);
    bool RemoveCloudValue(const std::string& key);
    // A number that changes when another connection (another process) has
    // changed the database since the last call; 0 when closed.
    int64_t GetDataVersion();

private:
    enum class FileState
    {
        Sound,
        Damaged,
        Failed,
    };
    bool Connect(const std::string& path, std::string& error);
    FileState CheckFile(std::string& reason);
    bool MoveDamagedFile(const std::string& reason, std::string& error);
    bool Run(const char* sql);
    bool Fail(const char* what);
    bool RankedScores(const std::string& leaderboard, ScoreWindow window, int64_t now, std::vector<ScoreRow>& rows);

    sqlite3* m_Db = nullptr;
    std::string m_Path;
    std::string m_LastError;
};
} // namespace Services
