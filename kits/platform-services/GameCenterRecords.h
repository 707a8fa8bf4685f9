/*
 * Declares the records that the Game Center code passes around: achievements, players, scores,
 * leaderboards, leaderboard sets and invites, with the result objects that events carry. Records
 * are mostly held by shared pointer, so a change made through one holder is seen by the others.
 * Each result derives from PAV_Result, which holds the outcome, and adds its own payload; a failed
 * result may leave that payload null or empty. Players and leaderboard sets own the events that
 * report their loads, so a listener subscribes on the object before asking it to load.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kits/platform-services/Pavrel.h"

namespace VelkoEngine
{
// Only pointers to the texture appear here, so a forward declaration is enough.
struct Texture2D;
}

enum class GK_TimeSpan : int32_t
{
    TODAY = 0,
    WEEK = 1,
    ALL_TIME = 2,
};

enum class GK_CollectionType : int32_t
{
    FRIENDS = 0,
    GLOBAL = 1,
};

// The player code tests only for the small size, so every other value selects the big photo.
enum class GK_PhotoSize : int32_t
{
    GKPhotoSizeSmall = 0,
    GKPhotoSizeNormal = 1,
};

enum class GK_MatchType : int32_t
{
    TurnBased = 0,
    RealTime = 1,
};

enum class GK_InviteRecipientResponse : int32_t
{
    Accepted = 0,
    Declined = 1,
    Failed = 2,
    Incompatible = 3,
    UnableToConnect = 4,
    NoAnswer = 5,
};

const char* GK_TimeSpanName(GK_TimeSpan value);
const char* GK_CollectionTypeName(GK_CollectionType value);

class GK_AchievementTemplate
{
public:
    std::string Id;
    std::string Description;
    // Read by Progress only while UsePPForAchievements is off.
    float _progress = 0.0f;

    // The stored progress of the device when the settings keep it there.
    float Progress() const;
    // Sets the field alone. While UsePPForAchievements is on, Progress asks GameCenterManager by
    // Id and does not show this value.
    void SetProgress(float value) { _progress = value; }
};

class GK_UserPhotoLoadResult;

class GK_Player
{
public:
    GK_Player(std::string pId, std::string pName, std::string pAlias);

    const std::string& Id() const { return _PlayerId; }
    const std::string& DisplayName() const { return _DisplayName; }
    const std::string& Alias() const { return _Alias; }
    VelkoEngine::Texture2D* SmallPhoto() const;
    VelkoEngine::Texture2D* BigPhoto() const;

    void LoadPhoto(GK_PhotoSize size);
    void SetPhotoData(GK_PhotoSize size, const std::string& base64String);
    void SetPhotoLoadFailedEventData(GK_PhotoSize size, const std::string& errorData);

    // Raised for success and failure alike. Both sizes share this event, so a listener has to
    // check Size on the result to know which photo it concerns.
    PAV_Event<const GK_UserPhotoLoadResult&> OnPlayerPhotoLoaded;

private:
    std::string _PlayerId;
    std::string _DisplayName;
    std::string _Alias;
    // Both photos are filled by SetPhotoData, and a non-null one makes LoadPhoto skip its request
    // for that size.
    PAV_Pinned _SmallPhoto;
    PAV_Pinned _BigPhoto;
};

// One leaderboard entry, with no setters: a changed score comes in as a new object that
// UpdateScore files over the old one.
class GK_Score
{
public:
    // The last two arguments are both strings, leaderboard id first and player id second, so the
    // compiler does not notice a swap.
    GK_Score(std::string vScore, int32_t vRank, GK_TimeSpan vTimeSpan, GK_CollectionType sCollection, std::string lid, std::string pid);

    int32_t rank() const { return _rank; }
    int32_t GetRank() const { return _rank; }
    const std::string& score() const { return _score; }
    const std::string& playerId() const { return _playerId; }
    const std::string& leaderboardId() const { return _leaderboardId; }
    GK_CollectionType collection() const { return _collection; }
    GK_TimeSpan timeSpan() const { return _timeSpan; }

    // The score text as a 64-bit integer (0 when it is no decimal number).
    int64_t GetLongScore() const;
    // Hundredths back to the value: in single precision, then widened.
    double GetDoubleScore() const;

private:
    int32_t _rank;
    // Kept as text and parsed again on each call of GetLongScore or GetDoubleScore.
    std::string _score;
    std::string _playerId;
    std::string _leaderboardId;
    GK_CollectionType _collection;
    GK_TimeSpan _timeSpan;
};

// The scores of one collection, one map per time span, each keyed by rank. A rank therefore holds
// at most one score in a map, and iteration runs from the lowest rank number up.
struct GK_ScoreCollection
{
    std::map<int32_t, std::shared_ptr<GK_Score>> AllTimeScores;
    std::map<int32_t, std::shared_ptr<GK_Score>> WeekScores;
    std::map<int32_t, std::shared_ptr<GK_Score>> TodayScores;
};

struct GK_LeaderBoardInfo
{
    std::string Title;
    std::string Description;
    std::string Identifier;
    int32_t MaxRange = 0;
};

class GK_Leaderboard
{
public:
    explicit GK_Leaderboard(std::string leaderboardId);

    GK_ScoreCollection SocsialCollection;
    GK_ScoreCollection GlobalCollection;
    // Keyed by span and collection names, as in "TODAY_FRIENDS". The map is public, so code that
    // writes to it directly must build the key the same way.
    std::map<std::string, int32_t> currentPlayerRank;

    const std::shared_ptr<GK_LeaderBoardInfo>& Info() const { return _info; }
    const std::string& id() const { return _info->Identifier; }

    std::shared_ptr<GK_Score> GetScore(int32_t rank, GK_TimeSpan scope, GK_CollectionType collection) const;
    void UpdateScore(const std::shared_ptr<GK_Score>& s);
    // Stores the rank only. The score itself comes through UpdateScore, and the two calls may come
    // in either order.
    void UpdateCurrentPlayerRank(int32_t rank, GK_TimeSpan timeSpan, GK_CollectionType collection);
    std::shared_ptr<GK_Score> GetCurrentPlayerScore(GK_TimeSpan timeSpan, GK_CollectionType collection) const;
    void UpdateMaxRange(int32_t MR) { _info->MaxRange = MR; }

private:
    std::map<int32_t, std::shared_ptr<GK_Score>>& Table(GK_TimeSpan timeSpan, GK_CollectionType collection);
    const std::map<int32_t, std::shared_ptr<GK_Score>>& Table(GK_TimeSpan timeSpan, GK_CollectionType collection) const;

    // Created in the constructor, which is why id and UpdateMaxRange use it without a null check.
    // Info hands out this same object, and a copied leaderboard shares it too.
    std::shared_ptr<GK_LeaderBoardInfo> _info;
};

class PAV_LoadSetLeaderboardsInfoResult;

class GK_LeaderboardSet
{
public:
    std::string Title;
    std::string Identifier;
    std::string GroupIdentifier;

    const std::vector<std::shared_ptr<GK_LeaderBoardInfo>>& BoardsInfo() const { return _BoardsInfo; }
    void LoadLeaderBoardsInfo();
    // Appends in call order and does not look for a board that is already listed.
    void AddBoardInfo(std::shared_ptr<GK_LeaderBoardInfo> info) { _BoardsInfo.push_back(std::move(info)); }
    void SendFailLoadEvent();
    void SendSuccessLoadEvent();

    PAV_Event<const PAV_LoadSetLeaderboardsInfoResult&> OnLoaderboardsInfoLoaded;

private:
    std::vector<std::shared_ptr<GK_LeaderBoardInfo>> _BoardsInfo;
};

class GK_Invite
{
public:
    explicit GK_Invite(std::string_view inviteData);

    const std::string& Id() const { return _Id; }
    // Null when the invite text has no second field.
    const std::shared_ptr<GK_Player>& Sender() const { return _Sender; }
    int32_t PlayerGroup() const { return _PlayerGroup; }
    int32_t PlayerAttributes() const { return _PlayerAttributes; }

private:
    std::string _Id;
    std::shared_ptr<GK_Player> _Sender;
    int32_t _PlayerGroup = 0;
    int32_t _PlayerAttributes = 0;
};

class GK_AchievementProgressResult : public PAV_Result
{
public:
    explicit GK_AchievementProgressResult(std::shared_ptr<GK_AchievementTemplate> tpl) : PAV_Result(true), _tpl(std::move(tpl)) {}
    const std::shared_ptr<GK_AchievementTemplate>& info() const { return _tpl; }
    // Returns the same object as info.
    const std::shared_ptr<GK_AchievementTemplate>& Achievement() const { return _tpl; }

private:
    std::shared_ptr<GK_AchievementTemplate> _tpl;
};

// The constructor used sets the outcome: no argument means failure without error data, a string
// means failure described by that text, and a score means success. The loaded score is null in
// both failed cases.
class GK_PlayerScoreLoadedResult : public PAV_Result
{
public:
    GK_PlayerScoreLoadedResult() : PAV_Result(false) {}
    explicit GK_PlayerScoreLoadedResult(std::string_view errorData) : PAV_Result(errorData) {}
    explicit GK_PlayerScoreLoadedResult(std::shared_ptr<GK_Score> score) : PAV_Result(true), _score(std::move(score)) {}
    const std::shared_ptr<GK_Score>& loadedScore() const { return _score; }

private:
    std::shared_ptr<GK_Score> _score;
};

class GK_UserInfoLoadResult : public PAV_Result
{
public:
    // A failed load keeps the id, so a listener can tell which player it was for, while
    // playerTemplate stays null.
    explicit GK_UserInfoLoadResult(std::string id) : PAV_Result(false), _playerId(std::move(id)) {}
    // The player must not be null, since its id is read here.
    explicit GK_UserInfoLoadResult(std::shared_ptr<GK_Player> tpl) : PAV_Result(true), _playerId(tpl->Id()), _tpl(std::move(tpl)) {}
    const std::string& playerId() const { return _playerId; }
    const std::shared_ptr<GK_Player>& playerTemplate() const { return _tpl; }

private:
    // Must stay declared before _tpl. Members are initialized in declaration order, and the
    // constructor reads the id from its argument before moving that argument into _tpl.
    std::string _playerId;
    std::shared_ptr<GK_Player> _tpl;
};

class GK_UserPhotoLoadResult : public PAV_Result
{
public:
    GK_UserPhotoLoadResult(GK_PhotoSize size, VelkoEngine::Texture2D* photo);
    GK_UserPhotoLoadResult(GK_PhotoSize size, std::string_view errorData) : PAV_Result(errorData), _Size(size) {}
    VelkoEngine::Texture2D* Photo() const;
    GK_PhotoSize Size() const { return _Size; }

private:
    // Null in a failed result, which Photo turns into a null texture. Copies of a result share
    // this one holder.
    std::shared_ptr<PAV_Pinned> _Photo;
    GK_PhotoSize _Size;
};

class GK_PlayerSignatureResult : public PAV_Result
{
public:
    explicit GK_PlayerSignatureResult(std::shared_ptr<PAV_Error> er) : PAV_Result(std::move(er)) {}
    // A part that does not parse (a byte above 255, a timestamp that is no
    // number) makes the result failed with an error saying which.
    GK_PlayerSignatureResult(std::string_view publicKeyUrl, std::string_view signature, std::string_view salt, std::string_view timestamp);

    const std::string& PublicKeyUrl() const { return _PublicKeyUrl; }
    const std::vector<uint8_t>& Signature() const { return _Signature; }
    const std::vector<uint8_t>& Salt() const { return _Salt; }
    int64_t Timestamp() const { return _Timestamp; }

private:
    std::string _PublicKeyUrl;
    std::vector<uint8_t> _Signature;
    std::vector<uint8_t> _Salt;
    int64_t _Timestamp = 0;
};

class PAV_LoadSetLeaderboardsInfoResult : public PAV_Result
{
public:
    PAV_LoadSetLeaderboardsInfoResult(GK_LeaderboardSet* lbset, bool IsResultSucceeded)
        : PAV_Result(IsResultSucceeded), _LeaderBoardsSet(lbset)
    {
    }
    GK_LeaderboardSet* LeaderBoardsSet() const { return _LeaderBoardsSet; }

private:
    // Not owned: it points at the set that raised the event, so a listener that keeps the result
    // must not use it after that set is gone.
    GK_LeaderboardSet* _LeaderBoardsSet;
};

namespace Pavrel
{
// Standard Base64; white space inside is skipped. False for any other
// character, or for a text whose length does not fit the alphabet.
bool Base64Decode(std::string_view text, std::vector<uint8_t>& bytes);
std::string Base64Encode(const uint8_t* data, size_t size);
} // namespace Pavrel
