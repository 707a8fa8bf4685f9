// The kit's database as outside data: a file that holds anything but the
// kit's own tables, or is none, is kept aside and a fresh one started; code
// stored in the file never runs.
#include <sqlite3.h>

#include "Platform/Services/GameCenterPlugin.h"
#include "Platform/Services/ServicesStore.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"
#include "tests/Support/FileBytes.h"
#include "tests/kits/platform-services/ServicesTestSupport.h"

namespace ServicesStoreTestsFile
{
using namespace ServicesTestSupport;

// Runs SQL on the file through a plain connection, as another program would.
void RunOnFile(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    const std::string text = message != nullptr ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(result, SQLITE_OK) << text;
}

// The kit's own file, closed.
void MakeKitFile(const std::string& path)
{
    Services::ServicesStore store;
    std::string error;
    ASSERT_TRUE(store.Open(path, error)) << error;
    Services::PlayerRow player;
    ASSERT_TRUE(store.SignIn("Earlier", player));
}

std::vector<std::string> Methods(const std::vector<Answer>& answers)
{
    std::vector<std::string> methods;
    for (const Answer& answer : answers)
        methods.push_back(answer.method);
    return methods;
}

using ServicesStore = ServicesTest;

TEST_F(ServicesStore, AFileOfAnotherSchemaOrNoneIsKeptAsideAndAFreshOneStarted)
{
    const std::string path = Services::GetServicesSettings().databasePath;
    struct Case
    {
        const char* name;
        // Added to the kit's own file, or with `fromScratch` a file alone.
        const char* sql;
        bool fromScratch;
        // How the reason begins.
        const char* reason;
        // A page in the middle overwritten.
        bool clobbered = false;
    };
    const Case cases[] = {
        {"a trigger on the first write", "CREATE TRIGGER planted BEFORE INSERT ON players BEGIN SELECT RAISE(ABORT, 'planted'); END;", false,
         "its trigger 'planted' is not the kit's"},
        {"a view", "CREATE VIEW seen AS SELECT id FROM players;", false, "its view 'seen' is not the kit's"},
        {"a table of its own", "CREATE TABLE extra(x);", false, "its table 'extra' is not the kit's"},
        {"an index of its own", "CREATE INDEX by_name ON players(display_name);", false, "its index 'by_name' is not the kit's"},
        {"a kit table of another make",
         "CREATE TABLE players(id TEXT PRIMARY KEY, alias TEXT NOT NULL UNIQUE, display_name TEXT NOT NULL DEFAULT (zeroblob(1000000000)));",
         true, "its table 'players' is not the kit's"},
        {"no database", nullptr, true, "file is not a database"},
        {"a page that does not hold together",
         "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000) INSERT INTO scores SELECT 'b', 'G:p' || x, x, x FROM c;",
         false, "*** in database main ***", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
        if (!c.fromScratch)
            MakeKitFile(path);
        if (c.sql != nullptr)
            RunOnFile(path, c.sql);
        else
        {
            std::ofstream out(path, std::ios::binary);
            out << std::string(4096, 'x');
        }
        if (c.clobbered)
        {
            std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
            file.seekp(std::streamoff(std::filesystem::file_size(path) / 2 / 4096 * 4096));
            file << std::string(4096, '\xff');
        }
        const std::string before = ReadWholeFile(path);
        ASSERT_FALSE(before.empty());
        {
            GfxReportCapture reports;
            _initGameCenter();
            EXPECT_EQ(Methods(TakeAnswers()), (std::vector<std::string>{"onAuthenticateLocalPlayer", "onAchievementsLoaded", "OnUserInfoLoadedEvent"}));
            ASSERT_EQ(reports.Reports().size(), 1u);
            const std::string& report = reports.Reports()[0];
            EXPECT_TRUE(report.starts_with("The services database '" + path + "' is damaged (" + c.reason)) << report;
            EXPECT_TRUE(report.ends_with("): it is kept as '" + path + ".damaged' and a fresh one is started")) << report;
        }
        EXPECT_EQ(ReadWholeFile(path + ".damaged"), before);
        // The fresh file is the kit's own: a new process opens it in silence.
        ResetRun();
        GfxReportCapture reports;
        _initGameCenter();
        EXPECT_EQ(TakeAnswers().at(0).method, "onAuthenticateLocalPlayer");
        EXPECT_TRUE(reports.Reports().empty());
        ResetRun();
    }
}

TEST_F(ServicesStore, AFileWithPartOfTheKitsTablesOrEmptyIsKept)
{
    const std::string path = Services::GetServicesSettings().databasePath;
    // The tables of an earlier kit, before the turn-based matches had theirs.
    RunOnFile(path, "CREATE TABLE players(id TEXT PRIMARY KEY, alias TEXT NOT NULL UNIQUE, display_name TEXT NOT NULL);"
                    "CREATE TABLE cloud(key TEXT PRIMARY KEY, value BLOB NOT NULL);"
                    "INSERT INTO players VALUES('G:Tester', 'Tester', 'Kept name');");
    GfxReportCapture reports;
    _initGameCenter();
    EXPECT_EQ(TakeAnswers().at(0).payload, "G:Tester,Kept name,Tester");
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
    ResetRun();
    std::filesystem::remove(path);
    std::ofstream(path).close();
    _initGameCenter();
    EXPECT_EQ(TakeAnswers().at(0).payload, "G:Tester,Tester,Tester");
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
    EXPECT_TRUE(reports.Reports().empty());
}

// Another program may add code to the file while the kit has it open: that
// code does not run either.
TEST_F(ServicesStore, ATriggerAddedWhileOpenNeverRuns)
{
    const std::string path = Services::GetServicesSettings().databasePath;
    Services::ServicesStore store;
    std::string error;
    ASSERT_TRUE(store.Open(path, error)) << error;
    RunOnFile(path, "CREATE TRIGGER planted BEFORE INSERT ON players BEGIN SELECT RAISE(ABORT, 'planted'); END;"
                    "CREATE TRIGGER copied AFTER INSERT ON scores BEGIN INSERT INTO cloud VALUES('copied', NEW.score); END;");
    Services::PlayerRow player;
    EXPECT_TRUE(store.SignIn("Tester", player)) << store.GetLastError();
    EXPECT_TRUE(store.ReportScore(player.id, "bestDistance", 5, 1));
    std::string value;
    EXPECT_FALSE(store.GetCloudValue("copied", value));
    EXPECT_EQ(store.GetLastError(), "");
}

// Rows another program wrote whose identifiers would split an answer
// record, or whose numbers lie outside what the kit writes, are not handed on.
TEST_F(ServicesStore, RowsThatTheKitWouldNotWriteAreLeftOut)
{
    const std::string path = Services::GetServicesSettings().databasePath;
    MakeKitFile(path);
    RunOnFile(path, "INSERT INTO players VALUES('G:Tester', 'Tester', 'Tester');"
                    "INSERT INTO players VALUES('G:a,b', 'Split', 'Split');"
                    "INSERT INTO achievements VALUES('G:Tester', 'x|y', 50);"
                    "INSERT INTO achievements VALUES('G:Tester', 'over', 1e300);"
                    "INSERT INTO achievements VALUES('G:Tester', 'under', -4);"
                    "INSERT INTO scores VALUES('bestDistance', 'G:one|two', 9, 1);"
                    "INSERT INTO scores VALUES('bestDistance', 'G:Tester', 3, 1);"
                    "INSERT INTO players VALUES('G:c|d', 'Broken', 'Broken');");
    Services::ServicesStore store;
    std::string error;
    ASSERT_TRUE(store.Open(path, error)) << error;
    std::vector<std::string> friends;
    ASSERT_TRUE(store.Friends("G:Tester", friends));
    EXPECT_EQ(friends, (std::vector<std::string>{"G:Earlier"}));
    std::vector<Services::AchievementRow> rows;
    ASSERT_TRUE(store.Achievements("G:Tester", rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, "over");
    EXPECT_EQ(rows[0].percent, 100.0f);
    EXPECT_EQ(rows[1].id, "under");
    EXPECT_EQ(rows[1].percent, 0.0f);
    std::vector<Services::ScoreRow> scores;
    int32_t ranked = 0;
    ASSERT_TRUE(store.Scores("bestDistance", Services::ScoreWindow::AllTime, 10, 1, 10, scores, ranked));
    EXPECT_EQ(ranked, 1);
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_EQ(scores[0].playerId, "G:Tester");
    Services::PlayerRow player;
    EXPECT_FALSE(store.SignIn("Broken", player));
    EXPECT_EQ(store.GetLastError(), "the services database '" + path + "' holds a damaged player row for 'Broken'");
}
// A stored text that holds a NUL (which no script can store) keeps its
// answer records whole: the answers go on as C strings, where it would cut
// them short.
TEST_F(ServicesStore, ATextHoldingANulKeepsItsAnswerRecordsWhole)
{
    const std::string path = Services::GetServicesSettings().databasePath;
    RunOnFile(path, "CREATE TABLE players(id TEXT PRIMARY KEY, alias TEXT NOT NULL UNIQUE, display_name TEXT NOT NULL);"
                    "INSERT INTO players VALUES('G:Tester', 'Tester', 'Kept' || char(0) || 'name');");
    _initGameCenter();
    const std::vector<Answer> answers = TakeAnswers();
    ASSERT_EQ(Methods(answers), (std::vector<std::string>{"onAuthenticateLocalPlayer", "onAchievementsLoaded", "OnUserInfoLoadedEvent"}));
    EXPECT_EQ(answers[0].payload, "G:Tester,Kept%00name,Tester");
    EXPECT_EQ(answers[2].payload, "G:Tester|Tester|Kept%00name");
}

} // namespace ServicesStoreTestsFile
