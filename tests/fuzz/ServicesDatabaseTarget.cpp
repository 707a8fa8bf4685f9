// The local services kit's database, a file in the persistent folder that any
// program may have written. The first byte of an input says how the file is
// made: 0, the rest is the file's bytes; 1, the rest is SQL another program
// runs on the kit's own file; 2, the same SQL on an empty file. The kit then
// signs in and reads and changes everything it keeps: the player, friends,
// achievements, leaderboards, cloud keys and turn-based matches. Every
// answer record must end where the kit ends it. The seeds are files the kit
// writes and the hostile files of the kit's tests.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <strings.h>
#include <unistd.h>
#include <vector>

#include <sqlite3.h>

#include "Platform/Services/CloudPlugin.h"
#include "Platform/Services/GameCenterPlugin.h"
#include "Platform/Services/ServicesKit.h"
#include "Platform/Services/ServicesStore.h"
#include "Platform/Services/TurnBasedMatchPlugin.h"
#include "Core/Misc/PluginMessageQueue.h"
#include "tests/fuzz/FuzzSupport.h"

namespace
{
std::string s_Folder;
std::string s_Path;

enum Mode : uint8_t
{
    kFileBytes = 0,
    kSqlOnKitFile = 1,
    kSqlAlone = 2,
};

void ClearFolder()
{
    std::error_code error;
    std::filesystem::remove_all(s_Folder, error);
    std::filesystem::create_directories(s_Folder, error);
}

// The other program: it may write anything into the file, within bounds of
// time and size, and nowhere else.
int BoundSteps(void* steps)
{
    return ++*static_cast<int*>(steps) > 2000;
}

int KeepToTheFile(void*, int action, const char* name, const char*, const char*, const char*)
{
    if (action == SQLITE_ATTACH || action == SQLITE_DETACH)
        return SQLITE_DENY;
    if (action != SQLITE_PRAGMA)
        return SQLITE_OK;
    for (const char* allowed : {"writable_schema", "user_version", "application_id", "schema_version", "journal_mode", "page_size",
                                "auto_vacuum", "encoding"})
        if (name != nullptr && strcasecmp(name, allowed) == 0)
            return SQLITE_OK;
    return SQLITE_DENY;
}

void RunOtherProgram(const std::string& sql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(s_Path.c_str(), &db) == SQLITE_OK)
    {
        int steps = 0;
        sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
        sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 100000);
        sqlite3_exec(db, "PRAGMA max_page_count = 256;", nullptr, nullptr, nullptr);
        sqlite3_progress_handler(db, 1000, &BoundSteps, &steps);
        sqlite3_set_authorizer(db, &KeepToTheFile, nullptr);
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
}

void MakeKitFile()
{
    Services::ServicesStore store;
    std::string error;
    store.Open(s_Path, error);
}

// Answer records have the kit's count of fields: a stored text that held a
// record's separator would add one.
void CheckAnswers()
{
    std::vector<PluginMessage> messages;
    TakePluginMessages(messages);
    for (const PluginMessage& message : messages)
    {
        const std::string method = message.m_MethodName.c_str();
        const std::string payload = message.m_Argument.c_str();
        const long separators = long(std::count(payload.begin(), payload.end(), '|'));
        if (method == "OnUserInfoLoadedEvent" && separators != 2)
            std::abort();
        // A match: six fields, five a seat, then the end.
        if ((method == "OnMatchFoundResult" || method == "OnLoadMatchResult" || method == "OnEndTurnResult") &&
            (separators < 6 || (separators - 6) % 5 != 0 || !payload.ends_with("|endofline")))
            std::abort();
    }
}

// Everything the kit does with its database, as the scripts would call it.
void UseTheKit()
{
    _initGameCenter();
    _PAV_RetrieveFriends();
    _submitAchievement(50.0f, "elder", false);
    _reportScore("12", "bestDistance");
    for (int32_t window = 0; window < 3; ++window)
    {
        _loadLeaderboardScore("bestDistance", window, 0, 1, 10);
        _getLeaderboardScore("bestDistance", window, 0);
    }
    _PAV_loadGKPlayerData("G:Tester");
    _initCloud();
    _requestDataForKey("key");
    _setString("key", "value");
    CheckAnswers();

    _PAV_TBM_LoadMatchesInfo();
    _PAV_TBM_FindMatch(2, 2, "", "");
    CheckAnswers();
    std::string error;
    Services::ServicesStore* store = Services::GetServicesStore(error);
    std::vector<std::string> ids;
    if (store != nullptr)
        store->TurnMatchesOf(Services::GetSignedInPlayer(), ids);
    for (const std::string& id : ids)
    {
        _PAV_TBM_LoadMatch(id.c_str());
        _PAV_TBM_SaveCurrentTurn(id.c_str(), "AAAA");
        _PAV_TBM_EndTurn(id.c_str(), "AAAA", "");
        _PAV_TBM_UpdateParticipantOutcome(id.c_str(), 2, "G:Tester");
        _PAV_TBM_QuitOutOfTurn(id.c_str(), 1);
        _PAV_TBM_EndMatch(id.c_str(), "");
        _PAV_TBM_Rematch(id.c_str());
        _PAV_TBM_RemoveMatch(id.c_str());
        CheckAnswers();
    }
    Services::PumpTurnBasedMatches(true);
    Services::PumpCloudChanges();
    CheckAnswers();
}

std::vector<uint8_t> Seed(Mode mode, const std::string& body)
{
    std::vector<uint8_t> seed(body.size() + 1);
    seed[0] = mode;
    std::copy(body.begin(), body.end(), seed.begin() + 1);
    return seed;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    // The kit syncs every change to the disk: in memory, where there is a
    // memory file system, a sync costs nothing and the runs are many times
    // faster.
    std::error_code error;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", error) ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    s_Folder = (base / ("velko-fuzz-services-" + std::to_string(getpid()))).string();
    s_Path = s_Folder + "/services.sqlite";
    ClearFolder();
    std::atexit([] {
        std::error_code error;
        std::filesystem::remove_all(s_Folder, error);
    });
    Services::GetServicesSettings().databasePath = s_Path;
    Services::GetServicesSettings().playerAlias = "Tester";
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

FuzzSeeds VelkoFuzzSeeds()
{
    FuzzSeeds seeds;
    // Files the kit writes: a player with an achievement, scores of two
    // players, a cloud key, and a match of two waiting at its open seat.
    ClearFolder();
    Services::GetServicesSettings().playerAlias = "Other";
    _initGameCenter();
    _reportScore("500", "bestDistance");
    _PAV_TBM_FindMatch(2, 2, "hello", "");
    std::vector<std::string> ids;
    std::string error;
    if (Services::ServicesStore* store = Services::GetServicesStore(error))
        store->TurnMatchesOf(Services::GetSignedInPlayer(), ids);
    if (!ids.empty())
        _PAV_TBM_EndTurn(ids[0].c_str(), "b25l", "");
    Services::CloseServicesStore();
    Services::ResetTurnBasedMatchRun();
    Services::GetServicesSettings().playerAlias = "Tester";
    _initGameCenter();
    _submitAchievement(40.0f, "elder", false);
    _reportScore("300", "bestDistance");
    _setString("key", "value");
    Services::CloseServicesStore();
    Services::ResetTurnBasedMatchRun();
    std::vector<PluginMessage> messages;
    TakePluginMessages(messages);
    const std::vector<uint8_t> file = ReadFuzzFile(s_Path);
    seeds.push_back(Seed(kFileBytes, std::string(file.begin(), file.end())));
    seeds.push_back(Seed(kFileBytes, std::string(4096, 'x')));
    seeds.push_back(Seed(kFileBytes, ""));

    // What the kit's tests write into it as another program would.
    const char* const kOnKitFile[] = {
        "CREATE TRIGGER planted BEFORE INSERT ON players BEGIN SELECT RAISE(ABORT, 'planted'); END;",
        "CREATE TRIGGER spin BEFORE INSERT ON players BEGIN SELECT count(*) FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
        "FROM c) SELECT x FROM c); END;",
        "CREATE VIEW seen AS SELECT id FROM players;",
        "CREATE TABLE extra(x);",
        "CREATE INDEX by_name ON players(display_name);",
        "INSERT INTO players VALUES('G:Tester', 'Tester', 'Tester'); INSERT INTO players VALUES('G:a,b', 'Split', 'Split');"
        "INSERT INTO achievements VALUES('G:Tester', 'x|y', 50); INSERT INTO achievements VALUES('G:Tester', 'over', 1e300);"
        "INSERT INTO scores VALUES('bestDistance', 'G:one|two', 9, 1); INSERT INTO players VALUES('G:c|d', 'Broken', 'Broken');",
        "INSERT INTO turn_matches VALUES('TBM-bad', 1, '', 0, '', 5, 0, 1);"
        "INSERT INTO turn_seats VALUES('TBM-bad', 5, '', 4, 0, 0, 0); INSERT INTO turn_seats VALUES('TBM-bad', 6, 'G:Fawn', 4, 0, 0, 0);",
        "INSERT INTO turn_matches VALUES('TBM-bad', 1, '', 0, '', -1, 0, 1);"
        "INSERT INTO turn_seats VALUES('TBM-bad', -1, '', 4, 0, 0, 0); INSERT INTO turn_seats VALUES('TBM-bad', 0, 'G:Tester', 4, 0, 0, 0);",
        "INSERT INTO turn_matches VALUES('TBM-mine', 1, 'm|n', 0, 'AAAA', 1, 0, 1);"
        "INSERT INTO turn_seats VALUES('TBM-mine', 0, 'G:Tester', 4, 0, 0, 0); INSERT INTO turn_seats VALUES('TBM-mine', 1, 'G:Other', 4, 0, "
        "9223372036854775807, -1);",
        "INSERT INTO turn_matches VALUES('TBM-past', 1, '', 0, '', 4294967296, 0, 1);"
        "INSERT INTO turn_seats VALUES('TBM-past', 0, '', 4, 0, 0, 0); INSERT INTO turn_seats VALUES('TBM-past', 1, 'G:Tester', 4, 0, 0, 0);",
        "UPDATE players SET id = 'G:x|y';",
        "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = 'CREATE TABLE cloud(key, value)' WHERE name = 'cloud';",
    };
    for (const char* sql : kOnKitFile)
        seeds.push_back(Seed(kSqlOnKitFile, sql));
    seeds.push_back(Seed(kSqlAlone, "CREATE TABLE players(id TEXT PRIMARY KEY, alias TEXT NOT NULL UNIQUE, display_name TEXT NOT NULL "
                                    "DEFAULT (zeroblob(1000000000)));"));
    seeds.push_back(Seed(kSqlAlone, "CREATE TABLE players(id TEXT PRIMARY KEY, alias TEXT NOT NULL UNIQUE, display_name TEXT NOT NULL);"
                                    "INSERT INTO players VALUES('G:Tester', 'Tester', 'Kept name');"));
    ClearFolder();
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    ClearFolder();
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3)
    {
    case kFileBytes:
    {
        std::ofstream out(s_Path, std::ios::binary);
        out.write(body.data(), std::streamsize(body.size()));
        break;
    }
    case kSqlOnKitFile:
        MakeKitFile();
        RunOtherProgram(body);
        break;
    default:
        RunOtherProgram(body);
        break;
    }
    UseTheKit();
    Services::CloseServicesStore();
    Services::ResetTurnBasedMatchRun();
    std::vector<PluginMessage> messages;
    TakePluginMessages(messages);
    return 0;
}
