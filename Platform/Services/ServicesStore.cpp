/*
 * Stores players, achievements, scores, cloud values and turn-based matches in one SQLite file.
 * Open connects, checks the file's schema and pages, moves a damaged file aside for a fresh one
 * and then makes the tables that are absent. The data methods then work on the shared m_Db with
 * short-lived StoreStatements, and failures leave their text in m_LastError. Look-ups that return
 * false both for "not found" and for an error clear that text first, so an empty m_LastError means
 * "not found". Sign-in and the saving and removal of a turn-based match run in a transaction that
 * takes the write lock at its start.
 */
#include "Platform/Services/ServicesStore.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>
#include <sqlite3.h>
#include <tuple>

#include "Platform/Services/ServicesKit.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"

namespace Services
{
namespace
{
// One prepared statement, finalized when it goes out of scope.
class StoreStatement
{
public:
    // A failed prepare leaves the statement null. SQLite's bind calls only return an error for a
    // null statement and finalize ignores it, so callers may chain their binds first and test
    // IsValid once before Step.
    StoreStatement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_Statement, nullptr) != SQLITE_OK)
            m_Statement = nullptr;
    }
    ~StoreStatement() { sqlite3_finalize(m_Statement); }
    // A copy would finalize the same statement a second time.
    StoreStatement(const StoreStatement&) = delete;
    StoreStatement& operator=(const StoreStatement&) = delete;

    bool IsValid() const { return m_Statement != nullptr; }
    StoreStatement& Text(int index, const std::string& text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary may be bound. The explicit
        // length keeps NUL characters inside it. Bind indexes count from 1, column indexes from 0.
        sqlite3_bind_text(m_Statement, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    StoreStatement& Int(int index, int64_t value)
    {
        sqlite3_bind_int64(m_Statement, index, value);
        return *this;
    }
    StoreStatement& Real(int index, double value)
    {
        sqlite3_bind_double(m_Statement, index, value);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return sqlite3_step(m_Statement); }
    std::string ColumnText(int column) const
    {
        const unsigned char* text = sqlite3_column_text(m_Statement, column);
        // The length is asked for after the text, because sqlite3_column_text may convert the
        // value and the byte count must be that of the converted form. SQL NULL reads as an empty
        // string.
        return text != nullptr ? std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(m_Statement, column)))
                               : std::string();
    }
    int64_t ColumnInt(int column) const { return sqlite3_column_int64(m_Statement, column); }
    double ColumnReal(int column) const { return sqlite3_column_double(m_Statement, column); }

private:
    sqlite3_stmt* m_Statement = nullptr;
};

// Open runs this on every start, hence IF NOT EXISTS throughout. CheckFile compares the SQL text
// SQLite keeps from it with that of the file, so changing a column, or even the spacing within a
// definition, makes existing files count as damaged and be moved aside. A new table or index is
// different: older files merely lack it, pass the check and get it here.
const char* const kStoreSchema =
    "CREATE TABLE IF NOT EXISTS players(id TEXT PRIMARY KEY, alias TEXT NOT NULL UNIQUE, display_name TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS achievements(player TEXT NOT NULL, id TEXT NOT NULL, percent REAL NOT NULL,"
    " PRIMARY KEY(player, id));"
    "CREATE TABLE IF NOT EXISTS achievement_info(id TEXT PRIMARY KEY, description TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS scores(leaderboard TEXT NOT NULL, player TEXT NOT NULL, score INTEGER NOT NULL,"
    " time INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS scores_by_board ON scores(leaderboard, time);"
    "CREATE TABLE IF NOT EXISTS cloud(key TEXT PRIMARY KEY, value BLOB NOT NULL);"
    "CREATE TABLE IF NOT EXISTS turn_matches(id TEXT PRIMARY KEY, status INTEGER NOT NULL, message TEXT NOT NULL,"
    " created INTEGER NOT NULL, data TEXT NOT NULL, current INTEGER NOT NULL, grp INTEGER NOT NULL, turn INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS turn_seats(match TEXT NOT NULL, seat INTEGER NOT NULL, player TEXT NOT NULL, status INTEGER NOT NULL,"
    " outcome INTEGER NOT NULL, timeout INTEGER NOT NULL, last_turn INTEGER NOT NULL, PRIMARY KEY(match, seat));";

// The windows slide with `now` and do not follow the calendar: at 1000000 seconds, Today starts at
// 913600. The default case sets no lower limit.
int64_t WindowStart(ScoreWindow window, int64_t now)
{
    switch (window)
    {
    case ScoreWindow::Today:
        return now - 24 * 3600;
    case ScoreWindow::Week:
        return now - 7 * 24 * 3600;
    default:
        return INT64_MIN;
    }
}

// One entry of a database's schema: its type, name, table and SQL text as
// SQLite keeps it.
typedef std::tuple<std::string, std::string, std::string, std::string> SchemaEntry;

// The entries the kit's own schema makes, as SQLite writes them down.
const std::set<SchemaEntry>& KitSchema()
{
    // The expected entries come from running the schema in a database in memory, once per process,
    // so they have the form SQLite itself gives them. They include the indexes SQLite makes for
    // the primary keys and UNIQUE columns, whose SQL is NULL and reads as empty text on both sides
    // of the comparison.
    static const std::set<SchemaEntry> s_Entries = [] {
        std::set<SchemaEntry> entries;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
            sqlite3_exec(db, kStoreSchema, nullptr, nullptr, nullptr) == SQLITE_OK)
        {
            StoreStatement list(db, "SELECT type, name, tbl_name, sql FROM sqlite_master;");
            while (list.IsValid() && list.Step() == SQLITE_ROW)
                entries.emplace(list.ColumnText(0), list.ColumnText(1), list.ColumnText(2), list.ColumnText(3));
        }
        sqlite3_close_v2(db);
        return entries;
    }();
    return s_Entries;
}

// The codes SQLite gives for a file that is no database of its own or one
// whose pages do not hold together.
bool IsDamageCode(int code)
{
    // The low byte of an extended code is its primary code: SQLITE_CORRUPT_INDEX, 779, becomes 11,
    // SQLITE_CORRUPT.
    code &= 0xFF;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_FORMAT;
}
} // namespace

// The limit is on the Base64 text, not on the decoded bytes, and is tested first so that an
// overlong text is not decoded. The bytes are thrown away; only their validity counts. An empty
// text passes.
bool IsTurnMatchData(const std::string& data)
{
    std::vector<uint8_t> bytes;
    return data.size() <= kMaxTurnDataText && Base64Decode(data, bytes);
}

ServicesStore::~ServicesStore()
{
    Close();
}

bool ServicesStore::Connect(const std::string& path, std::string& error)
{
    // NOMUTEX leaves out SQLite's own lock on the connection, so no two threads may use the store
    // at once. A failed open can still leave a handle: its message is read first, then Close
    // releases it.
    if (sqlite3_open_v2(path.c_str(), &m_Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
    {
        error = FormatString("The services database '%s' does not open: %s", path.c_str(),
                             m_Db != nullptr ? sqlite3_errmsg(m_Db) : "out of memory");
        Close();
        return false;
    }
    // The kit has no triggers, views or functions of its own: none that a
    // file brings may run, nor may a statement write the schema's records
    // or pages by hand.
    int set = 0;
    // SQLite writes the value now in force to `set`. Testing it as well as the return code makes
    // the open fail when a setting did not take hold.
    if (sqlite3_db_config(m_Db, SQLITE_DBCONFIG_DEFENSIVE, 1, &set) != SQLITE_OK || set != 1 ||
        sqlite3_db_config(m_Db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &set) != SQLITE_OK || set != 0 ||
        sqlite3_db_config(m_Db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &set) != SQLITE_OK || set != 0 ||
        sqlite3_db_config(m_Db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, &set) != SQLITE_OK || set != 0)
    {
        error = FormatString("The services database '%s' does not open: SQLite cannot keep its stored code from running", path.c_str());
        Close();
        return false;
    }
    // With a limit of 0, no statement can attach a second database file to this connection.
    sqlite3_limit(m_Db, SQLITE_LIMIT_ATTACHED, 0);
    // While another process holds the lock, a statement retries for up to two seconds before it
    // fails as busy.
    sqlite3_busy_timeout(m_Db, 2000);
    return true;
}

// Damaged lets Open replace the file, so it is returned just for foreign schema entries, damage
// codes and a failed page check. Other errors, such as a lock held too long, give Failed, which
// leaves the file in place. An empty new file has no entries and passes; entries that are absent
// are no fault here, since Open adds them.
ServicesStore::FileState ServicesStore::CheckFile(std::string& reason)
{
    // Preparing reads the schema: a file that is none fails here.
    StoreStatement schema(m_Db, "SELECT type, name, tbl_name, sql FROM sqlite_master;");
    int step = schema.IsValid() ? schema.Step() : sqlite3_errcode(m_Db);
    for (; step == SQLITE_ROW; step = schema.Step())
    {
        const SchemaEntry entry(schema.ColumnText(0), schema.ColumnText(1), schema.ColumnText(2), schema.ColumnText(3));
        if (KitSchema().count(entry) == 0)
        {
            reason = FormatString("its %s '%s' is not the kit's", std::get<0>(entry).c_str(), std::get<1>(entry).c_str());
            return FileState::Damaged;
        }
    }
    if (step != SQLITE_DONE)
    {
        reason = sqlite3_errmsg(m_Db);
        return IsDamageCode(sqlite3_extended_errcode(m_Db)) ? FileState::Damaged : FileState::Failed;
    }
    // The argument 1 stops the check at the first problem. The answer is one row, either "ok" or
    // the text of that problem, which becomes the reason.
    StoreStatement check(m_Db, "PRAGMA quick_check(1);");
    step = check.IsValid() ? check.Step() : sqlite3_errcode(m_Db);
    if (step == SQLITE_ROW && check.ColumnText(0) == "ok")
        return FileState::Sound;
    if (step == SQLITE_ROW)
    {
        reason = check.ColumnText(0);
        return FileState::Damaged;
    }
    reason = sqlite3_errmsg(m_Db);
    return IsDamageCode(sqlite3_extended_errcode(m_Db)) ? FileState::Damaged : FileState::Failed;
}

bool ServicesStore::MoveDamagedFile(const std::string& reason, std::string& error)
{
    // The connection must be gone before the files move: an open file may refuse the rename, or
    // the connection would go on with the moved one. m_Path outlives Close, and the names below
    // are built from it.
    Close();
    // The journals go with the file: left beside a fresh one, they would be
    // read into it.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
    {
        std::error_code failure;
        const std::string from = m_Path + suffix;
        if (!std::filesystem::exists(from, failure))
            continue;
        // The suffix goes after ".damaged", so "x-wal" becomes "x.damaged-wal", the name SQLite
        // looks for when "x.damaged" is opened.
        std::filesystem::rename(from, m_Path + ".damaged" + suffix, failure);
        if (failure)
        {
            error = FormatString("The services database '%s' is damaged (%s) and cannot be kept aside: %s", m_Path.c_str(), reason.c_str(),
                                 failure.message().c_str());
            return false;
        }
    }
    ErrorString(FormatString("The services database '%s' is damaged (%s): it is kept as '%s.damaged' and a fresh one is started",
                             m_Path.c_str(), reason.c_str(), m_Path.c_str())
                    .c_str());
    return true;
}

// Any database already open is closed first. The tables are made last, so nothing is added to a
// file that did not pass the check. On each failure after the connection is made, m_Db ends up
// null and the other methods report a closed database.
bool ServicesStore::Open(const std::string& path, std::string& error)
{
    Close();
    m_Path = path;
    if (!Connect(path, error))
        return false;
    std::string reason;
    FileState state = CheckFile(reason);
    if (state == FileState::Damaged)
    {
        // Only one replacement is tried. Connect makes an empty file at the same path, and if that
        // does not pass either, Open gives up below and does not loop.
        if (!MoveDamagedFile(reason, error) || !Connect(path, error))
            return false;
        state = CheckFile(reason);
    }
    if (state != FileState::Sound)
    {
        error = FormatString("The services database '%s' is unusable: %s", path.c_str(), reason.c_str());
        Close();
        return false;
    }
    // The journal makes each change all or nothing; FULL syncs it to the disk
    // before a change counts as made.
    if (!Run("PRAGMA journal_mode=WAL;") || !Run("PRAGMA synchronous=FULL;") || !Run(kStoreSchema))
    {
        error = FormatString("The services database '%s' is unusable: %s", path.c_str(), m_LastError.c_str());
        Close();
        return false;
    }
    return true;
}

// May be called at any time, also twice. The null m_Db is what the other methods test for; m_Path
// and m_LastError are kept.
void ServicesStore::Close()
{
    if (m_Db != nullptr)
        sqlite3_close_v2(m_Db);
    m_Db = nullptr;
}

bool ServicesStore::Run(const char* sql)
{
    if (m_Db == nullptr)
        return Fail("the database is closed");
    char* message = nullptr;
    // sqlite3_exec runs all statements in the text, so the whole schema goes through one call, and
    // it stops at the first that fails. The message belongs to SQLite: it is copied before
    // sqlite3_free, which accepts null.
    if (sqlite3_exec(m_Db, sql, nullptr, nullptr, &message) != SQLITE_OK)
    {
        m_LastError = message != nullptr ? message : sqlite3_errmsg(m_Db);
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Returns false in every case, so callers can write `return done || Fail(...)`. The message is
// that of the connection's latest call, so Fail has to come before a ROLLBACK, which would replace
// it.
bool ServicesStore::Fail(const char* what)
{
    m_LastError = FormatString("%s: %s", what, m_Db != nullptr ? sqlite3_errmsg(m_Db) : "the database is closed");
    return false;
}

// Finds the player by alias or adds it. The write lock is taken before the look-up, so two
// processes that sign in with the same new name cannot both find it absent and both insert it.
// "Ann" gets the identifier "G:Ann" and "Ann" as its display name.
bool ServicesStore::SignIn(const std::string& alias, PlayerRow& player)
{
    if (m_Db == nullptr)
        return Fail("sign-in");
    if (!Run("BEGIN IMMEDIATE;"))
        return false;
    StoreStatement find(m_Db, "SELECT id, display_name FROM players WHERE alias = ?1;");
    find.Text(1, alias);
    int step = find.IsValid() ? find.Step() : SQLITE_ERROR;
    if (step == SQLITE_ROW)
    {
        // Nothing was written on this path; COMMIT just ends the transaction and frees the lock.
        // `player` is filled even when its identifier is then refused.
        player = {find.ColumnText(0), alias, find.ColumnText(1)};
        Run("COMMIT;");
        if (IsAnswerIdentifier(player.id))
            return true;
        m_LastError = FormatString("the services database '%s' holds a damaged player row for '%s'", m_Path.c_str(), alias.c_str());
        return false;
    }
    if (step != SQLITE_DONE)
    {
        Fail("sign-in");
        Run("ROLLBACK;");
        return false;
    }
    // The identifier follows from the name, so the processes of one machine
    // agree on it whatever database each keeps.
    player = {"G:" + alias, alias, alias};
    StoreStatement add(m_Db, "INSERT INTO players(id, alias, display_name) VALUES(?1, ?2, ?3);");
    add.Text(1, player.id).Text(2, player.alias).Text(3, player.displayName);
    if (!add.IsValid() || add.Step() != SQLITE_DONE)
    {
        Fail("sign-in");
        Run("ROLLBACK;");
        return false;
    }
    return Run("COMMIT;");
}

// On false, `player` is untouched, and m_LastError tells an unknown player (empty) from a failed
// look-up.
bool ServicesStore::FindPlayer(const std::string& id, PlayerRow& player)
{
    m_LastError.clear();
    if (m_Db == nullptr)
        return Fail("player look-up");
    StoreStatement find(m_Db, "SELECT alias, display_name FROM players WHERE id = ?1;");
    find.Text(1, id);
    const int step = find.IsValid() ? find.Step() : SQLITE_ERROR;
    if (step == SQLITE_ROW)
    {
        player = {id, find.ColumnText(0), find.ColumnText(1)};
        return true;
    }
    return step == SQLITE_DONE ? false : Fail("player look-up");
}

// Every other player in this database counts as a friend, in the order they were added.
// Identifiers that would break an answer record are left out. After a failure midway, `ids` still
// holds the rows read so far.
bool ServicesStore::Friends(const std::string& playerId, std::vector<std::string>& ids)
{
    ids.clear();
    if (m_Db == nullptr)
        return Fail("friends");
    StoreStatement list(m_Db, "SELECT id FROM players WHERE id <> ?1 ORDER BY rowid;");
    list.Text(1, playerId);
    int step = list.IsValid() ? list.Step() : SQLITE_ERROR;
    for (; step == SQLITE_ROW; step = list.Step())
        if (IsAnswerIdentifier(list.ColumnText(0)))
            ids.push_back(list.ColumnText(0));
    return step == SQLITE_DONE || Fail("friends");
}

// Progress only rises: 40 after 60 leaves 60 and `changed` false, because the WHERE of the upsert
// skips the update and sqlite3_changes counts no row. A first submission inserts its row and so
// counts as a change, even at 0 percent.
bool ServicesStore::SubmitAchievement(const std::string& playerId, const std::string& id, float percent, bool& changed)
{
    changed = false;
    if (m_Db == nullptr)
        return Fail("achievement");
    percent = std::clamp(percent, 0.0f, 100.0f);
    StoreStatement raise(m_Db, "INSERT INTO achievements(player, id, percent) VALUES(?1, ?2, ?3)"
                               " ON CONFLICT(player, id) DO UPDATE SET percent = excluded.percent WHERE excluded.percent > percent;");
    raise.Text(1, playerId).Text(2, id).Real(3, percent);
    if (!raise.IsValid() || raise.Step() != SQLITE_DONE)
        return Fail("achievement");
    changed = sqlite3_changes(m_Db) > 0;
    return true;
}

// REPLACE removes the old row and adds a new one, so an achievement described again moves to the
// end of the order AchievementDescriptions lists.
bool ServicesStore::DescribeAchievement(const std::string& id, const std::string& description)
{
    if (m_Db == nullptr)
        return Fail("achievement description");
    StoreStatement put(m_Db, "INSERT OR REPLACE INTO achievement_info(id, description) VALUES(?1, ?2);");
    put.Text(1, id).Text(2, description);
    return (put.IsValid() && put.Step() == SQLITE_DONE) || Fail("achievement description");
}

bool ServicesStore::AchievementDescriptions(std::vector<AchievementRow>& rows)
{
    rows.clear();
    if (m_Db == nullptr)
        return Fail("achievement descriptions");
    StoreStatement list(m_Db, "SELECT id, description FROM achievement_info ORDER BY rowid;");
    int step = list.IsValid() ? list.Step() : SQLITE_ERROR;
    // A description belongs to no player, so the percent in these rows is a plain 0.
    for (; step == SQLITE_ROW; step = list.Step())
        if (IsAnswerIdentifier(list.ColumnText(0)))
            rows.push_back({list.ColumnText(0), list.ColumnText(1), 0.0f});
    return step == SQLITE_DONE || Fail("achievement descriptions");
}

bool ServicesStore::Achievements(const std::string& playerId, std::vector<AchievementRow>& rows)
{
    rows.clear();
    if (m_Db == nullptr)
        return Fail("achievements");
    // The LEFT JOIN keeps achievements that have no description; COALESCE gives them an empty one.
    // An inner join would drop the player's progress on them.
    StoreStatement list(m_Db, "SELECT a.id, COALESCE(i.description, ''), a.percent FROM achievements a"
                              " LEFT JOIN achievement_info i ON i.id = a.id WHERE a.player = ?1 ORDER BY a.rowid;");
    list.Text(1, playerId);
    int step = list.IsValid() ? list.Step() : SQLITE_ERROR;
    for (; step == SQLITE_ROW; step = list.Step())
    {
        // Percents are kept within 0-100 as they are written.
        const double percent = list.ColumnReal(2);
        // SubmitAchievement clamps what it writes, but the file can also be changed by other
        // programs, so the range is enforced again on reading.
        if (IsAnswerIdentifier(list.ColumnText(0)))
            rows.push_back({list.ColumnText(0), list.ColumnText(1), std::isnan(percent) ? 0.0f : float(std::clamp(percent, 0.0, 100.0))});
    }
    return step == SQLITE_DONE || Fail("achievements");
}

// Only the player's progress goes; the descriptions are shared and stay. Having nothing to delete
// is a success.
bool ServicesStore::ResetAchievements(const std::string& playerId)
{
    if (m_Db == nullptr)
        return Fail("achievement reset");
    StoreStatement clear(m_Db, "DELETE FROM achievements WHERE player = ?1;");
    clear.Text(1, playerId);
    return (clear.IsValid() && clear.Step() == SQLITE_DONE) || Fail("achievement reset");
}

// Each report adds a row and none is overwritten, because RankedScores needs the best score within
// a time window, and an all-time best may lie outside it.
bool ServicesStore::ReportScore(const std::string& playerId, const std::string& leaderboard, int64_t score, int64_t time)
{
    if (m_Db == nullptr)
        return Fail("score");
    StoreStatement add(m_Db, "INSERT INTO scores(leaderboard, player, score, time) VALUES(?1, ?2, ?3, ?4);");
    add.Text(1, leaderboard).Text(2, playerId).Int(3, score).Int(4, time);
    return (add.IsValid() && add.Step() == SQLITE_DONE) || Fail("score");
}

// Gives one row per player, the best score within the window, with ranks from 1. Scores with a
// time after `now` do not count. No rank is shared: of two equal scores the earlier is ahead, so A
// with 500 at time 20, B with 500 at 10 and C with 700 at 30 rank as C, B, A.
bool ServicesStore::RankedScores(const std::string& leaderboard, ScoreWindow window, int64_t now, std::vector<ScoreRow>& rows)
{
    rows.clear();
    m_LastError.clear();
    if (m_Db == nullptr)
        return Fail("scores");
    // SQLite takes the bare time column from the row that holds the maximum.
    StoreStatement best(m_Db, "SELECT player, MAX(score), time FROM scores WHERE leaderboard = ?1 AND time >= ?2 AND time <= ?3"
                              " GROUP BY player;");
    best.Text(1, leaderboard).Int(2, WindowStart(window, now)).Int(3, now);
    struct Best
    {
        ScoreRow row;
        int64_t time;
    };
    std::vector<Best> found;
    int step = best.IsValid() ? best.Step() : SQLITE_ERROR;
    for (; step == SQLITE_ROW; step = best.Step())
        if (IsAnswerIdentifier(best.ColumnText(0)))
            found.push_back({{best.ColumnText(0), best.ColumnInt(1), 0}, best.ColumnInt(2)});
    if (step != SQLITE_DONE)
        return Fail("scores");
    std::stable_sort(found.begin(), found.end(),
                     [](const Best& a, const Best& b) { return a.row.score != b.row.score ? a.row.score > b.row.score : a.time < b.time; });
    for (size_t i = 0; i < found.size(); ++i)
    {
        found[i].row.rank = int32_t(i + 1);
        found[i].row.time = found[i].time;
        rows.push_back(found[i].row);
    }
    return true;
}

// `from` is a rank counted from 1, and anything lower is taken as 1; a negative `count` is taken
// as 0. From 3 with count 2 gives ranks 3 and 4. `ranked` is the size of the whole ranking, not of
// the part returned, and a start past its end gives no rows but still succeeds.
bool ServicesStore::Scores(const std::string& leaderboard, ScoreWindow window, int64_t now, int32_t from, int32_t count,
                           std::vector<ScoreRow>& rows, int32_t& ranked)
{
    std::vector<ScoreRow> all;
    ranked = 0;
    rows.clear();
    if (!RankedScores(leaderboard, window, now, all))
        return false;
    ranked = int32_t(all.size());
    const int64_t first = std::max<int64_t>(from, 1) - 1;
    // `first` is 64 bits wide, so adding a large count to a large start cannot overflow.
    for (int64_t i = first; i < int64_t(all.size()) && i < first + std::max(count, 0); ++i)
        rows.push_back(all[size_t(i)]);
    return true;
}

// The whole ranking is built because a player's rank depends on the others' scores. False with an
// empty m_LastError means the player has no score in the window; `ranked` is set even then.
bool ServicesStore::PlayerScore(const std::string& leaderboard, ScoreWindow window, int64_t now, const std::string& playerId, ScoreRow& row,
                                int32_t& ranked)
{
    std::vector<ScoreRow> all;
    ranked = 0;
    if (!RankedScores(leaderboard, window, now, all))
        return false;
    ranked = int32_t(all.size());
    for (const ScoreRow& candidate : all)
        if (candidate.playerId == playerId)
        {
            row = candidate;
            return true;
        }
    return false;
}

// Replaces the match and all its seats in one transaction, so other connections see either the old
// match or the new one. A seat's number is its index in `participants`. REPLACE gives the match
// row a new rowid, which puts the match just saved last in the lists ordered by rowid.
bool ServicesStore::SaveTurnMatch(const TurnMatchRow& match)
{
    if (m_Db == nullptr)
        return Fail("turn-based match");
    if (!Run("BEGIN IMMEDIATE;"))
        return false;
    StoreStatement put(m_Db, "INSERT OR REPLACE INTO turn_matches(id, status, message, created, data, current, grp, turn)"
                             " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8);");
    put.Text(1, match.id).Int(2, match.status).Text(3, match.message).Int(4, match.created).Text(5, match.data).Int(6, match.current);
    put.Int(7, match.group).Int(8, match.turn);
    // All old seats go first: otherwise the inserts would collide with them on (match, seat), and
    // a match saved with fewer seats would keep its surplus ones.
    StoreStatement clear(m_Db, "DELETE FROM turn_seats WHERE match = ?1;");
    clear.Text(1, match.id);
    bool written = put.IsValid() && put.Step() == SQLITE_DONE && clear.IsValid() && clear.Step() == SQLITE_DONE;
    for (size_t seat = 0; written && seat < match.participants.size(); ++seat)
    {
        const TurnParticipantRow& p = match.participants[seat];
        StoreStatement add(m_Db, "INSERT INTO turn_seats(match, seat, player, status, outcome, timeout, last_turn)"
                                 " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7);");
        add.Text(1, match.id).Int(2, int64_t(seat)).Text(3, p.player).Int(4, p.status).Int(5, p.outcome).Int(6, p.timeout).Int(7, p.lastTurn);
        written = add.IsValid() && add.Step() == SQLITE_DONE;
    }
    if (!written)
    {
        // The error text is taken before ROLLBACK, which removes the partly written match.
        Fail("turn-based match");
        Run("ROLLBACK;");
        return false;
    }
    return Run("COMMIT;");
}

// Checks each stored value that later code relies on and refuses the whole match if one is wrong.
// False with an empty m_LastError means there is no such match.
bool ServicesStore::LoadTurnMatch(const std::string& id, TurnMatchRow& match)
{
    m_LastError.clear();
    if (m_Db == nullptr)
        return Fail("turn-based match");
    StoreStatement find(m_Db, "SELECT status, message, created, data, current, grp, turn FROM turn_matches WHERE id = ?1;");
    find.Text(1, id);
    const int step = find.IsValid() ? find.Step() : SQLITE_ERROR;
    if (step == SQLITE_DONE)
        return false;
    if (step != SQLITE_ROW)
        return Fail("turn-based match");
    match = TurnMatchRow();
    match.id = id;
    match.status = int32_t(find.ColumnInt(0));
    match.message = find.ColumnText(1);
    match.created = find.ColumnInt(2);
    match.data = find.ColumnText(3);
    // Stays at 64 bits until its range is checked below: cut to 32 bits first, a stored 4294967296
    // would become 0 and pass as a seat.
    const int64_t current = find.ColumnInt(4);
    match.group = int32_t(find.ColumnInt(5));
    match.turn = find.ColumnInt(6);
    StoreStatement seats(m_Db, "SELECT seat, player, status, outcome, timeout, last_turn FROM turn_seats WHERE match = ?1 ORDER BY seat;");
    seats.Text(1, id);
    const char* damage = nullptr;
    int seatStep = seats.IsValid() ? seats.Step() : SQLITE_ERROR;
    for (; seatStep == SQLITE_ROW && damage == nullptr; seatStep = seats.Step())
    {
        // An empty player is allowed and marks a seat nobody has taken. Rows come in seat order,
        // so each number must equal the count read so far: after seat 0, a seat 2 is compared with
        // 1 and refused.
        const std::string player = seats.ColumnText(1);
        if (match.participants.size() == size_t(kMaxTurnMatchSeats))
            damage = "it has more seats than a match has";
        else if (seats.ColumnInt(0) != int64_t(match.participants.size()))
            damage = "its seats are not numbered from 0 up";
        else if (!player.empty() && !IsAnswerIdentifier(player))
            damage = "a seat's player is no identifier";
        else
            match.participants.push_back({player, int32_t(seats.ColumnInt(2)), int32_t(seats.ColumnInt(3)), seats.ColumnInt(4), seats.ColumnInt(5)});
    }
    // Found damage also ends the loop before SQLITE_DONE, so it is excluded here and reported
    // below with its own text.
    if (seatStep != SQLITE_DONE && damage == nullptr)
        return Fail("turn-based match");
    // -1 stands for no current seat and is the only value that passes when the match has no seats.
    if (damage == nullptr && (current < -1 || current >= int64_t(match.participants.size())))
        damage = "its turn is at no seat";
    // Each save raises the counter by one from 0: one below 0 or at the
    // largest value, where it can be raised no more, is none the kit wrote.
    if (damage == nullptr && (match.turn < 0 || match.turn == std::numeric_limits<int64_t>::max()))
        damage = "its turn counter is none the kit keeps";
    if (damage == nullptr && (!IsAnswerIdentifier(id) || !IsTurnMatchData(match.data)))
        damage = "its identifier or data is none of a match";
    if (damage != nullptr)
    {
        m_LastError = FormatString("the services database '%s' holds a damaged turn-based match '%s': %s", m_Path.c_str(), id.c_str(), damage);
        // Clears the fields already read, so a caller that ignores the result does not go on with
        // half a match.
        match = TurnMatchRow();
        return false;
    }
    match.current = int32_t(current);
    return true;
}

bool ServicesStore::TurnMatchesOf(const std::string& playerId, std::vector<std::string>& ids)
{
    ids.clear();
    if (m_Db == nullptr)
        return Fail("turn-based matches");
    // EXISTS lists a match once even if the player holds several of its seats; a join would repeat
    // it.
    StoreStatement list(m_Db, "SELECT m.id FROM turn_matches m WHERE EXISTS(SELECT 1 FROM turn_seats s WHERE s.match = m.id AND s.player = ?1)"
                              " ORDER BY m.rowid;");
    list.Text(1, playerId);
    int step = list.IsValid() ? list.Step() : SQLITE_ERROR;
    for (; step == SQLITE_ROW; step = list.Step())
        if (IsAnswerIdentifier(list.ColumnText(0)))
            ids.push_back(list.ColumnText(0));
    return step == SQLITE_DONE || Fail("turn-based matches");
}

bool ServicesStore::TurnMatchesWaiting(int32_t group, std::vector<std::string>& ids)
{
    ids.clear();
    if (m_Db == nullptr)
        return Fail("turn-based matches");
    // The join picks the seat whose turn it is, and the match is listed only if that seat is still
    // empty. With `current` at -1 no seat joins, so such a match is left out.
    StoreStatement list(m_Db, "SELECT m.id FROM turn_matches m JOIN turn_seats s ON s.match = m.id AND s.seat = m.current"
                              " WHERE m.status = 1 AND m.grp = ?1 AND s.player = '' ORDER BY m.rowid;");
    list.Int(1, group);
    int step = list.IsValid() ? list.Step() : SQLITE_ERROR;
    for (; step == SQLITE_ROW; step = list.Step())
        if (IsAnswerIdentifier(list.ColumnText(0)))
            ids.push_back(list.ColumnText(0));
    return step == SQLITE_DONE || Fail("turn-based matches");
}

// The schema has no foreign keys, so the seats must be deleted here too, in the same transaction,
// or they would be left without a match. An unknown identifier is a success.
bool ServicesStore::RemoveTurnMatch(const std::string& id)
{
    if (m_Db == nullptr)
        return Fail("turn-based match removal");
    if (!Run("BEGIN IMMEDIATE;"))
        return false;
    StoreStatement seats(m_Db, "DELETE FROM turn_seats WHERE match = ?1;");
    seats.Text(1, id);
    StoreStatement match(m_Db, "DELETE FROM turn_matches WHERE id = ?1;");
    match.Text(1, id);
    if (!seats.IsValid() || seats.Step() != SQLITE_DONE || !match.IsValid() || match.Step() != SQLITE_DONE)
    {
        Fail("turn-based match removal");
        Run("ROLLBACK;");
        return false;
    }
    return Run("COMMIT;");
}

bool ServicesStore::SetCloudValue(const std::string& key, const std::string& value)
{
    if (m_Db == nullptr)
        return Fail("cloud key");
    StoreStatement put(m_Db, "INSERT OR REPLACE INTO cloud(key, value) VALUES(?1, ?2);");
    put.Text(1, key).Text(2, value);
    return (put.IsValid() && put.Step() == SQLITE_DONE) || Fail("cloud key");
}

// The value comes back with its stored length. For an absent key `value` keeps what it held, and
// the empty m_LastError tells this from a failure.
bool ServicesStore::GetCloudValue(const std::string& key, std::string& value)
{
    m_LastError.clear();
    if (m_Db == nullptr)
        return Fail("cloud key");
    StoreStatement get(m_Db, "SELECT value FROM cloud WHERE key = ?1;");
    get.Text(1, key);
    const int step = get.IsValid() ? get.Step() : SQLITE_ERROR;
    if (step == SQLITE_ROW)
    {
        value = get.ColumnText(0);
        return true;
    }
    return step == SQLITE_DONE ? false : Fail("cloud key");
}

// Removing a key that is not there succeeds.
bool ServicesStore::RemoveCloudValue(const std::string& key)
{
    if (m_Db == nullptr)
        return Fail("cloud key");
    StoreStatement remove(m_Db, "DELETE FROM cloud WHERE key = ?1;");
    remove.Text(1, key);
    return (remove.IsValid() && remove.Step() == SQLITE_DONE) || Fail("cloud key");
}
} // namespace Services

namespace Services
{
// The number changes when another connection commits to the database, not through this store's own
// writes. It has meaning only when compared with an earlier value from the same connection, so one
// kept from before a reopen says nothing. A closed database or a failed query gives 0.
int64_t ServicesStore::GetDataVersion()
{
    if (m_Db == nullptr)
        return 0;
    StoreStatement version(m_Db, "PRAGMA data_version;");
    return version.IsValid() && version.Step() == SQLITE_ROW ? version.ColumnInt(0) : 0;
}
} // namespace Services
