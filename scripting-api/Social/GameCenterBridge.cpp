// The game service of the social platform over the local services kit. The
// kit answers within the call, so the answers the platform gets "at once"
// arrive during the operation, and the queued ones at the end of a later
// frame, one per frame.
#include "scripting-api/Social/GameCenterBridge.h"

#include <cinttypes>
#include <ctime>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/Services/ServicesKit.h"
#include "Platform/Services/ServicesStore.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Simulation/Scripting/ScriptingInvocation.h"
#include "Runtime/Simulation/Scripting/ScriptingManager.h"
#include "Runtime/Simulation/Scripting/ScriptingThreadAttach.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/Social/GameCenterPlatform.h"

namespace VelkoEngine::GameCenterBridge
{
namespace
{
using SocialPlatforms::GameCenter::GcAchievementData;
using SocialPlatforms::GameCenter::GcAchievementDescriptionData;
using SocialPlatforms::GameCenter::GcLeaderboard;
using SocialPlatforms::GameCenter::GcScoreData;
using SocialPlatforms::GameCenter::GcUserProfileData;

// Made on first use by GetGameCenterState and dropped by ResetGameCenterBridge. Destroying it does
// not free the handle, so whoever drops it has to do that first.
struct GameCenterState
{
    // The kit's database opened: the service is there.
    bool available = false;
    // The local player's picture (a pinned handle; 0 for none).
    uint32_t localUserImage = 0;
};

// One load of a GcLeaderboard: what it asked for, and whether it still runs.
struct GcLeaderboardRecord
{
    std::string category;
    // WindowOfScope reads 0 as today, 1 as the week and every other value, such as this 2, as all
    // time.
    int32_t timeScope = 2;
    int32_t playerScope = 0;
    // The first rank wanted, counted from 1. It counts only when playerIds is empty.
    int32_t first = 1;
    int32_t count = 10;
    // When empty, the load asks for a range of ranks. Otherwise it keeps only the rows of these
    // players, at most count of them.
    std::vector<std::string> playerIds;
    // True only while StartOwnedLoad is inside the load, so script code called from there sees the
    // load as running.
    bool loading = false;
};

// An answer that waits for a later frame: a static method of the platform class and its one
// optional integer.
struct QueuedCallback
{
    // Only the pointer is kept, so the text must live until the entry is delivered. The callers
    // here pass string literals.
    const char* method;
    // The value kNoArgument means that the method is called without arguments.
    int32_t value;
};

std::unique_ptr<GameCenterState> s_GameCenterState;
// The achievements of the local player by identifier, as last loaded or
// reported; absent until the first load.
std::unique_ptr<std::map<std::string, double>> s_AchievementCache;
bool s_CompletionBanner = false;
// Photos answered so far in the running player load. ProcessUsers sets it back to 0 when it
// reaches the number of players.
int32_t s_PhotoCounter = 0;
int32_t s_ImageCounter = 0;
// Recursive because ProcessGameCenterCallbacks holds it while script code runs, and that code may
// start an operation which queues another answer on the same thread. A plain mutex would deadlock
// there.
std::recursive_mutex s_GameCenterQueueLock;
std::deque<QueuedCallback> s_GameCenterQueue;

// Opens the kit's store on the first call and remembers whether that worked. A failure is
// therefore printed once, and the service counts as unavailable until ResetGameCenterBridge drops
// the state.
GameCenterState& GetGameCenterState()
{
    if (s_GameCenterState == nullptr)
    {
        s_GameCenterState = std::make_unique<GameCenterState>();
        std::string error;
        s_GameCenterState->available = Services::GetServicesStore(error) != nullptr;
        if (!s_GameCenterState->available)
            PrintConsole("Game service: not available: %s\n", error.c_str());
    }
    return *s_GameCenterState;
}

bool LocalPlayerAuthenticated()
{
    return !Services::GetSignedInPlayer().empty();
}

// The store while the local player is signed in, else null.
Services::ServicesStore* PlayerStore()
{
    if (!LocalPlayerAuthenticated())
        return nullptr;
    std::string error;
    return Services::GetServicesStore(error);
}

int64_t BridgeNow()
{
    return int64_t(std::time(nullptr));
}

// Passes the length along, so the end of the text is not searched for by a zero byte.
Trellis::ScriptString* BridgeString(const std::string& text)
{
    return Trellis::NewStringLen(text.data(), text.size());
}

// A null array gives an empty list. A null element becomes an empty string instead of being
// dropped, so the positions stay those of the array.
std::vector<std::string> StringsOf(ScriptStrings* ids)
{
    std::vector<std::string> texts;
    for (size_t i = 0; ids != nullptr && i < ids->Length(); ++i)
        texts.push_back(ids->Data()[i] != nullptr ? Trellis::StringToUTF8(ids->Data()[i]) : std::string());
    return texts;
}

Services::ScoreWindow WindowOfScope(int32_t timeScope)
{
    return timeScope == 0 ? Services::ScoreWindow::Today : timeScope == 1 ? Services::ScoreWindow::Week : Services::ScoreWindow::AllTime;
}

// A blank 76 x 76 picture, ARGB32, no mipmaps.
Texture2D* CreateBlankPlayerImage()
{
    return Texture2D::New(76, 76, TextureFormat::ARGB32, false, false);
}

// The kit keeps no photos: every photo load ends with an error and no photo.
Texture2D* TextureFromPhotoResult()
{
    return CreateBlankPlayerImage();
}

// Frees the handle of the earlier picture before it pins the new one, so at most one picture is
// held. Null just releases the old one.
void SetLocalUserImage(Texture2D* image)
{
    GameCenterState& state = GetGameCenterState();
    if (state.localUserImage != 0)
        Trellis::FreeHandle(state.localUserImage);
    state.localUserImage = image != nullptr ? Trellis::NewPinnedHandle(image) : 0;
}

// An answer at once: the platform's static method by name, on this thread.
template <class AddArguments> void InvokeGameCenterCallback(const char* method, AddArguments addArguments)
{
    // The thread is attached for the whole call, since the class lookup, the building of the
    // arguments and the invocation all touch the script runtime.
    ScriptingThreadAttachScope attach;
    ScriptingClassPtr platform = GetCommonScriptingClasses().gameCenterPlatform;
    if (platform == nullptr)
        return;
    // When the platform class or the method is not found, the answer is dropped without a message,
    // so the names passed here must match the script class exactly.
    ScriptingInvocation invocation(platform, method);
    if (invocation.method == nullptr)
        return;
    // Arguments are added only once the method is known, in the order of its parameters.
    addArguments(invocation.Arguments());
    invocation.InvokeDefault();
}

void DeliverInt(const char* method, int32_t value)
{
    InvokeGameCenterCallback(method, [value](ScriptingArguments& arguments) { arguments.AddInt(value); });
}

// The counterpart of InvokeGameCenterCallback for an instance method of one leaderboard object.
// The owner must not be null; checked selects which of the two ways of invoking is used.
template <class AddArguments> void InvokeOwner(GcLeaderboard* owner, const char* method, bool checked, AddArguments addArguments)
{
    ScriptingThreadAttachScope attach;
    ScriptingInvocation invocation(reinterpret_cast<ScriptingObjectPtr>(owner), method);
    if (invocation.method == nullptr)
        return;
    addArguments(invocation.Arguments());
    if (checked)
        invocation.InvokeChecked();
    else
        invocation.InvokeDefault();
}

GcUserProfileData UserRecord(const Services::PlayerRow& player, bool isFriend)
{
    GcUserProfileData record = {};
    record.userName = BridgeString(player.alias);
    record.userID = BridgeString(player.id);
    record.isFriend = isFriend ? 1 : 0;
    record.image = nullptr; // the photo follows
    return record;
}

GcScoreData ScoreRecord(const std::string& category, const Services::ScoreRow& row)
{
    GcScoreData record = {};
    record.m_Category = BridgeString(category);
    // The 64-bit score travels as two 32-bit halves. A score of 4294967301 gives low 5 and high 1;
    // a score of -1 gives -1 in both. Going through unsigned types keeps the bits as they are.
    record.m_ValueLow = int32_t(uint32_t(uint64_t(row.score) & 0xffffffffu));
    record.m_ValueHigh = int32_t(uint32_t(uint64_t(row.score) >> 32));
    record.m_Date = int32_t(row.time);
    record.m_FormattedValue = BridgeString(std::to_string(row.score));
    record.m_PlayerID = BridgeString(row.playerId);
    record.m_Rank = row.rank;
    return record;
}

// Builds a script array with one record per row and logs each row. No rows give an array of length
// zero, not null.
Trellis::ScriptArrayOf<GcScoreData>* ScoreArray(const std::string& category, const std::vector<Services::ScoreRow>& rows)
{
    auto* array = static_cast<Trellis::ScriptArrayOf<GcScoreData>*>(Trellis::NewArray(Trellis::ClassOf<GcScoreData>(), intptr_t(rows.size())));
    for (size_t i = 0; i < rows.size(); ++i)
    {
        PrintConsole("Nr %d: %s - %" PRId64 " - %" PRId64 "\n", int(i), rows[i].playerId.c_str(), rows[i].score, rows[i].time);
        array->Data()[i] = ScoreRecord(category, rows[i]);
    }
    return array;
}

// The friends (isFriends) or users road's trigger.
void TriggerPlayersCallback(bool isFriends)
{
    if (isFriends)
        QueueGameCenterCallback("TriggerFriendsCallbackWrapper", 1);
    else
        QueueGameCenterCallback("TriggerUsersCallbackWrapper");
}

// Hands the players over in a fixed order: first the clear call with the count, which is the array
// size the platform is told, then a record and a photo for each index, and last the queued
// trigger. All but the trigger arrive during this call; the trigger comes on a later frame, when
// the list is complete.
void ProcessUsers(const std::vector<Services::PlayerRow>& players, bool isFriends)
{
    const int32_t count = int32_t(players.size());
    DeliverInt(isFriends ? "ClearFriends" : "ClearUsers", count);
    for (int32_t i = 0; i < count; ++i)
    {
        // Everyone but the local player is marked as a friend, in the users list as well as in the
        // friends list.
        const bool isFriend = players[size_t(i)].id != Services::GetSignedInPlayer();
        GcUserProfileData record = UserRecord(players[size_t(i)], isFriend);
        InvokeGameCenterCallback(isFriends ? "SetFriends" : "SetUser",
                                 [&record, i](ScriptingArguments& arguments)
                                 {
                                     arguments.AddStruct(&record);
                                     arguments.AddInt(i);
                                 });
        Texture2D* photo = TextureFromPhotoResult();
        InvokeGameCenterCallback(isFriends ? "SetFriendImage" : "SetUserImage",
                                 [photo, i](ScriptingArguments& arguments)
                                 {
                                     arguments.AddObject(reinterpret_cast<ScriptingObjectPtr>(photo));
                                     arguments.AddInt(i);
                                 });
        // Each photo counts as answered, and the last one queues the trigger. With three players
        // the third photo brings the counter to 3, which resets it to 0 for the next load.
        if (++s_PhotoCounter == count)
        {
            s_PhotoCounter = 0;
            TriggerPlayersCallback(isFriends);
        }
    }
    // With no players the loop does not run and no photo can queue the trigger, so it is queued
    // here.
    if (count == 0)
        TriggerPlayersCallback(isFriends);
}

// Looks the players up one by one and passes on those found. With no identifiers, or with nobody
// signed in, it goes straight to the trigger without a clear call.
void LoadPlayers(const std::vector<std::string>& ids, bool isFriends)
{
    if (ids.empty())
        return TriggerPlayersCallback(isFriends);
    Services::ServicesStore* store = PlayerStore();
    if (store == nullptr)
        return TriggerPlayersCallback(isFriends);
    std::vector<Services::PlayerRow> players;
    // Unknown identifiers are skipped, so the indices count the players found and not the
    // identifiers: of a, b and c with b unknown, c is delivered at index 1.
    for (const std::string& id : ids)
    {
        Services::PlayerRow player;
        if (store->FindPlayer(id, player))
            players.push_back(player);
    }
    ProcessUsers(players, isFriends);
}

// Needs an existing cache, which it dereferences unchecked. Its answer is queued and never given
// at once.
void ReportProgressWithCache(const std::string& identifier, double progress)
{
    std::map<std::string, double>& cache = *s_AchievementCache;
    auto found = cache.find(identifier);
    if (found != cache.end())
    {
        // Only a rise is sent on. With 50 in the cache, reports of 30 or 50 are answered with 0,
        // while 75 is stored and submitted. Once 100 is reached, every further report is answered
        // with 0.
        if (found->second >= 100.0 || progress <= found->second)
            return QueueGameCenterCallback("ProgressCallbackWrapper", 0);
        found->second = progress;
    }
    else
    {
        PrintConsole("Looking for %s, cache count is %zu\n", identifier.c_str(), cache.size());
        cache[identifier] = progress;
    }
    Services::ServicesStore* store = PlayerStore();
    bool changed = false;
    // The checks run from left to right, so the kit is not asked without a store or with an
    // identifier it would not accept.
    const bool sent = store != nullptr && Services::IsAnswerIdentifier(identifier) &&
                      store->SubmitAchievement(Services::GetSignedInPlayer(), identifier, float(progress), changed);
    QueueGameCenterCallback("ProgressCallbackWrapper", sent ? 1 : 0);
}

// On failure the error text says whether nobody was signed in or the store refused; the callers
// only print it or give up.
bool LoadAchievementRows(std::vector<Services::AchievementRow>& rows, std::string& error)
{
    Services::ServicesStore* store = PlayerStore();
    if (store == nullptr)
    {
        error = "No player is signed in";
        return false;
    }
    if (!store->Achievements(Services::GetSignedInPlayer(), rows))
    {
        error = store->GetLastError();
        return false;
    }
    return true;
}

// The load of one leaderboard, with or without an owner.
void CompleteLeaderboardLoad(const GcLeaderboardRecord& record, GcLeaderboard* owner)
{
    // Runs to its end within the call. With an owner, the results go to that object and the final
    // answer is queued; without one, the array goes to the platform at once.
    Services::ServicesStore* store = PlayerStore();
    std::vector<Services::ScoreRow> rows;
    int32_t ranked = 0;
    std::string error = store == nullptr ? "No player is signed in" : "";
    bool loaded = store != nullptr && Services::IsAnswerIdentifier(record.category);
    if (store != nullptr && !loaded)
        error = "The leaderboard identifier is empty, too long or holds a separator";
    const Services::ScoreWindow window = WindowOfScope(record.timeScope);
    if (loaded && record.playerIds.empty())
        loaded = store->Scores(record.category, window, BridgeNow(), record.first, record.count, rows, ranked);
    else if (loaded)
    {
        // The store is asked for ranges of ranks, so for chosen players the whole board is read
        // from rank 1 and filtered here.
        std::vector<Services::ScoreRow> all;
        loaded = store->Scores(record.category, window, BridgeNow(), 1, INT32_MAX, all, ranked);
        // The result follows the order of the board, not that of the identifiers: for a board a,
        // b, c and the identifiers c, a it is a, c. An identifier given twice yields its row
        // twice, within the limit of count.
        for (const Services::ScoreRow& row : all)
            for (const std::string& id : record.playerIds)
                if (row.playerId == id && rows.size() < size_t(record.count))
                    rows.push_back(row);
    }
    // Reached with an empty error only when the store itself failed; the text for a refused
    // identifier is kept.
    if (store != nullptr && !loaded && error.empty())
        error = store->GetLastError();
    // Built for a failed load too, then with length zero, because the road without an owner
    // delivers an array in every case.
    Trellis::ScriptArrayOf<GcScoreData>* array = ScoreArray(record.category, loaded ? rows : std::vector<Services::ScoreRow>());
    if (!loaded)
        PrintConsole("Failed to load scores %s\n", error.c_str());
    if (owner != nullptr)
    {
        // A failed owned load calls no setter, so the object keeps the scores it had, and only the
        // queued 0 tells of the failure.
        if (!loaded)
            return QueueGameCenterCallback("LeaderboardCallbackWrapper", 0);
        // From here on the store is known to be there, since loaded can be true only with a store.
        // The setters run first and the queued answer follows, so the object is filled before the
        // platform hears of it.
        InvokeOwner(owner, "SetScores", true, [array](ScriptingArguments& arguments) { arguments.AddArray(array); });
        Services::ScoreRow own;
        int32_t total = 0;
        // A player without a score on this board gets no SetLocalScore call.
        if (store->PlayerScore(record.category, window, BridgeNow(), Services::GetSignedInPlayer(), own, total))
        {
            GcScoreData local = ScoreRecord(record.category, own);
            InvokeOwner(owner, "SetLocalScore", false, [&local](ScriptingArguments& arguments) { arguments.AddStruct(&local); });
        }
        InvokeOwner(owner, "SetMaxRange", false, [ranked](ScriptingArguments& arguments) { arguments.AddInt(ranked); });
        // The kit's leaderboards have no titles.
        InvokeOwner(owner, "SetTitle", false, [](ScriptingArguments& arguments) { arguments.AddString(""); });
        QueueGameCenterCallback("LeaderboardCallbackWrapper", 1);
        return;
    }
    InvokeGameCenterCallback("ScoreLoaderCallbackWrapper", [array](ScriptingArguments& arguments) { arguments.AddArray(array); });
}

// The script object carries the record's address in an integer field. Null means a null object or
// one with no load so far.
GcLeaderboardRecord* RecordOf(GcLeaderboard* object)
{
    return object != nullptr ? reinterpret_cast<GcLeaderboardRecord*>(object->m_InternalLeaderboard) : nullptr;
}

void StartOwnedLoad(GcLeaderboard* object, GcLeaderboardRecord* record)
{
    // A second load through one object leaves the first record to it: the
    // script side makes a new object for every load.
    delete RecordOf(object);
    // From here the object owns the record: DisposeLeaderboard or the next load through the same
    // object deletes it.
    object->m_InternalLeaderboard = reinterpret_cast<intptr_t>(record);
    record->loading = true;
    CompleteLeaderboardLoad(*record, object);
    record->loading = false;
}

void ShowScreen(const char* what)
{
    // The kit has no screen of its own: it counts as closed at once.
    PrintConsole("Game service: the %s screen opens and closes\n", what);
}
} // namespace

// Answers at once when the outcome is already known: 0 without the service, 1 when the player is
// signed in. A sign-in that has to be tried gets its answer through the queue, on a later frame.
void Authenticate()
{
    GameCenterState& state = GetGameCenterState();
    if (!state.available)
        return DeliverInt("AuthenticateCallbackWrapper", 0);
    if (LocalPlayerAuthenticated())
        return DeliverInt("AuthenticateCallbackWrapper", 1);
    std::string error;
    Services::ServicesStore* store = Services::GetServicesStore(error);
    const std::string alias = Services::GetServicesSettings().playerAlias;
    Services::PlayerRow player;
    // A missing store, an alias the kit does not accept and a refused sign-in all end in the same
    // answer, 0.
    if (store == nullptr || !Services::IsPlayerAlias(alias) || !store->SignIn(alias, player))
        return QueueGameCenterCallback("AuthenticateCallbackWrapper", 0);
    // Setting the player is what makes LocalPlayerAuthenticated true, so it comes before the
    // picture and the queued answer.
    Services::SetSignedInPlayer(player.id);
    SetLocalUserImage(TextureFromPhotoResult());
    QueueGameCenterCallback("AuthenticateCallbackWrapper", 1);
}

bool Authenticated()
{
    return GetGameCenterState().available && LocalPlayerAuthenticated();
}

// The name is read from the store on each call. It is empty when nobody is signed in or when the
// store does not find the player.
std::string UserName()
{
    if (!Authenticated())
        return std::string();
    std::string error;
    Services::PlayerRow player;
    Services::ServicesStore* store = Services::GetServicesStore(error);
    return store != nullptr && store->FindPlayer(Services::GetSignedInPlayer(), player) ? player.alias : std::string();
}

std::string UserID()
{
    return Authenticated() ? Services::GetSignedInPlayer() : std::string();
}

bool Underage()
{
    // The kit keeps no age.
    return false;
}

// Returns the pinned picture of the signed-in player. In the other cases it makes a blank one and
// stores it in place of the old, so repeated calls while signed out return a new picture each
// time.
Texture2D* UserImage()
{
    GameCenterState& state = GetGameCenterState();
    if (LocalPlayerAuthenticated() && state.localUserImage != 0)
        return static_cast<Texture2D*>(Trellis::GetHandleTarget(state.localUserImage));
    Texture2D* blank = CreateBlankPlayerImage();
    SetLocalUserImage(blank);
    return blank;
}

// Without a signed-in player the trigger gets 0 at once. Otherwise the answer ends with the queued
// trigger, also when the list of friends cannot be read.
void LoadFriends()
{
    if (!Authenticated())
        return DeliverInt("TriggerFriendsCallbackWrapper", 0);
    std::vector<std::string> ids;
    Services::ServicesStore* store = PlayerStore();
    if (store == nullptr || !store->Friends(Services::GetSignedInPlayer(), ids))
        return TriggerPlayersCallback(true);
    LoadPlayers(ids, true);
}

void LoadUsers(ScriptStrings* ids)
{
    LoadPlayers(StringsOf(ids), false);
}

// Needs the store but no signed-in player, unlike the load of the achievements themselves.
void LoadAchievementDescriptions()
{
    std::vector<Services::AchievementRow> rows;
    std::string error;
    Services::ServicesStore* store = Services::GetServicesStore(error);
    if (store == nullptr || !store->AchievementDescriptions(rows))
    {
        PrintConsole("Failed to load achievement descriptions %s\n", store != nullptr ? store->GetLastError().c_str() : error.c_str());
        // Two queue entries, delivered on separate frames: the list is emptied first, and the
        // trigger follows.
        QueueGameCenterCallback("ClearAchievementDescriptions", 0);
        return QueueGameCenterCallback("TriggerAchievementDescriptionCallback");
    }
    const int32_t count = int32_t(rows.size());
    DeliverInt("ClearAchievementDescriptions", count);
    for (int32_t i = 0; i < count; ++i)
    {
        const Services::AchievementRow& row = rows[size_t(i)];
        GcAchievementDescriptionData record = {};
        record.m_Identifier = BridgeString(row.id);
        // The row supplies the identifier as the title too, and its one description serves for
        // both the achieved and the unachieved text.
        record.m_Title = BridgeString(row.id);
        record.m_AchievedDescription = BridgeString(row.description);
        record.m_UnachievedDescription = BridgeString(row.description);
        InvokeGameCenterCallback("SetAchievementDescription",
                                 [&record, i](ScriptingArguments& arguments)
                                 {
                                     arguments.AddStruct(&record);
                                     arguments.AddInt(i);
                                 });
        // The kit keeps no images: each image load fails, and still counts.
        if (++s_ImageCounter == count)
        {
            s_ImageCounter = 0;
            QueueGameCenterCallback("TriggerAchievementDescriptionCallback");
        }
    }
    // No rows means no image to count, so the trigger is queued here instead of in the loop.
    if (count == 0)
        QueueGameCenterCallback("TriggerAchievementDescriptionCallback");
}

void LoadAchievements()
{
    std::vector<Services::AchievementRow> rows;
    std::string error;
    const bool loaded = LoadAchievementRows(rows, error);
    if (!loaded)
    {
        PrintConsole("Failed to load achievements %s\n", error.c_str());
        rows.clear();
    }
    auto* array =
        static_cast<Trellis::ScriptArrayOf<GcAchievementData>*>(Trellis::NewArray(Trellis::ClassOf<GcAchievementData>(), intptr_t(rows.size())));
    // Only a successful load replaces the cache; a failed one leaves the earlier cache as it was.
    // The loop below writes through the cache pointer, which may still be null after a failure,
    // but the rows were cleared then and the loop does not run.
    if (loaded)
        s_AchievementCache = std::make_unique<std::map<std::string, double>>();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const bool completed = rows[i].percent >= 100.0f;
        PrintConsole("Nr %d: %s - %d - %s\n", int(i), rows[i].id.c_str(), completed ? 1 : 0, "1970-01-01 00:00:00");
        (*s_AchievementCache)[rows[i].id] = rows[i].percent;
        GcAchievementData& record = array->Data()[i];
        record.m_Identifier = BridgeString(rows[i].id);
        record.m_PercentCompleted = rows[i].percent;
        record.m_Completed = completed ? 1 : 0;
        record.m_Hidden = 0;
        // The kit keeps no report dates.
        record.m_LastReportedDate = 0;
    }
    // A failed load is delivered as an empty array, at once like a successful one.
    InvokeGameCenterCallback("AchievementCallbackWrapper", [array](ScriptingArguments& arguments) { arguments.AddArray(array); });
}

void ReportProgress(const std::string& identifier, double progress)
{
    if (s_AchievementCache != nullptr)
        ReportProgressWithCache(identifier, progress);
    std::vector<Services::AchievementRow> rows;
    std::string error;
    if (!LoadAchievementRows(rows, error))
        return;
    if (s_AchievementCache == nullptr)
    {
        // The first report fills the cache from the kit, so the comparison with the stored
        // progress has a starting point even if the script never loaded its achievements.
        s_AchievementCache = std::make_unique<std::map<std::string, double>>();
        for (const Services::AchievementRow& row : rows)
            (*s_AchievementCache)[row.id] = row.percent;
    }
    ReportProgressWithCache(identifier, progress);
}

// The answer is queued as 1 or 0; no store, a refused identifier and a failed report all give 0.
void ReportScore(int64_t score, const std::string& category)
{
    Services::ServicesStore* store = PlayerStore();
    const bool sent = store != nullptr && Services::IsAnswerIdentifier(category) &&
                      store->ReportScore(Services::GetSignedInPlayer(), category, score, BridgeNow());
    QueueGameCenterCallback("ScoreCallbackWrapper", sent ? 1 : 0);
}

void LoadScores(const std::string& category)
{
    // Asks for one row, the first rank of all time. The record can live on the stack because the
    // load ends within the call and no object keeps it.
    GcLeaderboardRecord record;
    record.category = category;
    record.timeScope = 2;
    record.first = 1;
    record.count = 1;
    CompleteLeaderboardLoad(record, nullptr);
}

void ShowAchievementsUI()
{
    ShowScreen("achievements");
}

void ShowLeaderboardUI()
{
    ShowScreen("leaderboard");
}

void ShowSpecificLeaderboardUI(const std::string& category, int32_t timeScope)
{
    PrintConsole("Game service: leaderboard %s (time scope %d)\n", category.c_str(), int(timeScope));
    ShowScreen("leaderboard");
}

void ResetAllAchievements()
{
    Services::ServicesStore* store = PlayerStore();
    const bool reset = store != nullptr && store->ResetAchievements(Services::GetSignedInPlayer());
    QueueGameCenterCallback("TriggerResetAchievementCallback", reset ? 1 : 0);
}

void ShowDefaultAchievementBanner(bool flag)
{
    s_CompletionBanner = flag;
}

bool GetDefaultAchievementBanner()
{
    return s_CompletionBanner;
}

// The record is allocated here and handed to the object, which must not be null.
void LoadLeaderboardScores(GcLeaderboard* object, const std::string& category, int32_t first, int32_t count, int32_t playerScope,
                           int32_t timeScope)
{
    auto* record = new GcLeaderboardRecord;
    record->category = category;
    record->timeScope = timeScope;
    record->playerScope = playerScope;
    record->first = first;
    record->count = count;
    StartOwnedLoad(object, record);
}

void LoadLeaderboardScoresWithUsers(GcLeaderboard* object, const std::string& category, int32_t timeScope, ScriptStrings* ids)
{
    auto* record = new GcLeaderboardRecord;
    record->category = category;
    record->timeScope = timeScope;
    record->playerScope = 0;
    record->first = 1;
    record->count = 10;
    // A null or empty array leaves playerIds empty, and the load then returns the first ten ranks
    // instead of chosen players.
    record->playerIds = StringsOf(ids);
    StartOwnedLoad(object, record);
}

// Since loads end within the call that starts them, this is true only when asked by script code
// that runs during the load.
bool LeaderboardLoading(GcLeaderboard* object)
{
    const GcLeaderboardRecord* record = RecordOf(object);
    return record != nullptr && record->loading;
}

void DisposeLeaderboard(GcLeaderboard* object)
{
    if (object == nullptr)
        return;
    delete RecordOf(object);
    // Zeroing the field makes RecordOf return null, so a second call deletes nothing.
    object->m_InternalLeaderboard = 0;
}

void QueueGameCenterCallback(const char* methodName, int32_t value)
{
    std::lock_guard<std::recursive_mutex> lock(s_GameCenterQueueLock);
    s_GameCenterQueue.push_back({methodName, value});
}

// Delivers at most one entry per call, the oldest first, so answers keep the order in which they
// were queued.
void ProcessGameCenterCallbacks()
{
    std::lock_guard<std::recursive_mutex> lock(s_GameCenterQueueLock);
    if (s_GameCenterQueue.empty())
        return;
    const QueuedCallback entry = s_GameCenterQueue.front();
    if (entry.method != nullptr)
    {
        if (entry.value == kNoArgument)
            InvokeGameCenterCallback(entry.method, [](ScriptingArguments&) {});
        else
            DeliverInt(entry.method, entry.value);
    }
    // Removed only after delivery, so a count taken inside the callback still includes this entry.
    // Answers queued by the callback go to the back and wait for later calls.
    s_GameCenterQueue.pop_front();
}

size_t GetQueuedGameCenterCallbackCount()
{
    std::lock_guard<std::recursive_mutex> lock(s_GameCenterQueueLock);
    return s_GameCenterQueue.size();
}

// Brings the bridge back to its starting values, so the next use opens the store and fills the
// cache afresh. The signed-in player is kept by the kit and is not changed here.
void ResetGameCenterBridge()
{
    // The handle has to be freed while the state still holds its number; after the reset it would
    // be lost.
    if (s_GameCenterState != nullptr && s_GameCenterState->localUserImage != 0)
        Trellis::FreeHandle(s_GameCenterState->localUserImage);
    s_GameCenterState.reset();
    s_AchievementCache.reset();
    s_CompletionBanner = false;
    s_PhotoCounter = 0;
    s_ImageCounter = 0;
    std::lock_guard<std::recursive_mutex> lock(s_GameCenterQueueLock);
    s_GameCenterQueue.clear();
}
} // namespace VelkoEngine::GameCenterBridge
