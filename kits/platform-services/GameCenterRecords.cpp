/*
 * Turns text from the Game Center plugin into player, score, leaderboard and invite records and
 * hands load results to listeners. A player's photo arrives as Base64, becomes a texture, is
 * stored on the player and is then announced through the player's event. Scores are filed by
 * collection, time span and rank, while the current player's rank is kept apart, so finding that
 * player's score takes two lookups. Requests for photos and leaderboard sets go out through
 * GameCenterManager, which also resolves player ids.
 */
#include "kits/platform-services/GameCenterRecords.h"

#include <cmath>

#include "Platform/Services/ServicesKit.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "kits/platform-services/GameCenterManager.h"
#include "kits/platform-services/PavrelSettings.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

// RankKey builds map keys from these names, so changing one changes the keys of currentPlayerRank.
// A value outside the enumerators gives an empty string.
const char* GK_TimeSpanName(GK_TimeSpan value)
{
    switch (value)
    {
    case GK_TimeSpan::TODAY:
        return "TODAY";
    case GK_TimeSpan::WEEK:
        return "WEEK";
    case GK_TimeSpan::ALL_TIME:
        return "ALL_TIME";
    }
    return "";
}

const char* GK_CollectionTypeName(GK_CollectionType value)
{
    switch (value)
    {
    case GK_CollectionType::FRIENDS:
        return "FRIENDS";
    case GK_CollectionType::GLOBAL:
        return "GLOBAL";
    }
    return "";
}

float GK_AchievementTemplate::Progress() const
{
    return PavrelSettings::Instance().UsePPForAchievements ? GameCenterManager::GetAchievementProgress(Id) : _progress;
}

GK_Player::GK_Player(std::string pId, std::string pName, std::string pAlias)
    : _PlayerId(std::move(pId)), _DisplayName(std::move(pName)), _Alias(std::move(pAlias))
{
}

VelkoEngine::Texture2D* GK_Player::SmallPhoto() const
{
    return static_cast<VelkoEngine::Texture2D*>(_SmallPhoto.Get());
}

VelkoEngine::Texture2D* GK_Player::BigPhoto() const
{
    return static_cast<VelkoEngine::Texture2D*>(_BigPhoto.Get());
}

// A photo already held ends the call at once: no request goes out and OnPlayerPhotoLoaded is not
// raised, so a caller should look at SmallPhoto or BigPhoto before waiting for the event.
void GK_Player::LoadPhoto(GK_PhotoSize size)
{
    const VelkoEngine::Texture2D* photo = size == GK_PhotoSize::GKPhotoSizeSmall ? SmallPhoto() : BigPhoto();
    if (photo != nullptr)
        return;
    GameCenterManager::LoadGKPlayerPhoto(_PlayerId, size);
}

// Empty text is ignored without an event. Text that cannot be decoded and bytes that are no image
// both raise the event with a failed result, and the photo held before stays in place.
void GK_Player::SetPhotoData(GK_PhotoSize size, const std::string& base64String)
{
    if (base64String.empty())
        return;
    std::vector<uint8_t> bytes;
    if (!Pavrel::Base64Decode(base64String, bytes))
    {
        SetPhotoLoadFailedEventData(size, "0|The photo of player " + _PlayerId + " is no Base64 text");
        return;
    }
    // LoadImage takes a script array, so the decoded bytes are copied out of the vector first.
    auto* data = static_cast<Trellis::ScriptArrayOf<uint8_t>*>(Trellis::NewArray(Trellis::ClassOf<uint8_t>(), intptr_t(bytes.size())));
    std::copy(bytes.begin(), bytes.end(), data->Data());
    VelkoEngine::Texture2D* texture = VelkoEngine::Texture2D::New(1, 1);
    if (!texture->LoadImage(data))
    {
        SetPhotoLoadFailedEventData(size, "0|The photo of player " + _PlayerId + " is no image");
        return;
    }
    (size == GK_PhotoSize::GKPhotoSizeSmall ? _SmallPhoto : _BigPhoto).Reset(texture);
    // The texture is stored before this call, so a listener that reads SmallPhoto or BigPhoto
    // already finds the new one.
    OnPlayerPhotoLoaded.Invoke(GK_UserPhotoLoadResult(size, texture));
}

void GK_Player::SetPhotoLoadFailedEventData(GK_PhotoSize size, const std::string& errorData)
{
    OnPlayerPhotoLoaded.Invoke(GK_UserPhotoLoadResult(size, errorData));
}

GK_Score::GK_Score(std::string vScore, int32_t vRank, GK_TimeSpan vTimeSpan, GK_CollectionType sCollection, std::string lid,
                   std::string pid)
    : _rank(vRank), _score(std::move(vScore)), _playerId(std::move(pid)), _leaderboardId(std::move(lid)), _collection(sCollection),
      _timeSpan(vTimeSpan)
{
}

int64_t GK_Score::GetLongScore() const
{
    int64_t value = 0;
    Pavrel::ParseInt64(_score, value);
    return value;
}

// The score text counts hundredths: "12345" gives 123.45f, which widens to about 123.449997. A
// float holds whole numbers exactly only up to 16777216, so larger scores are rounded before the
// division.
double GK_Score::GetDoubleScore() const
{
    return double(float(GetLongScore()) / 100.0f);
}

GK_Leaderboard::GK_Leaderboard(std::string leaderboardId) : _info(std::make_shared<GK_LeaderBoardInfo>())
{
    _info->Identifier = std::move(leaderboardId);
}

// FRIENDS picks SocsialCollection and any other collection GlobalCollection; a span other than
// TODAY or WEEK falls through to AllTimeScores. FRIENDS with WEEK thus gives
// SocsialCollection.WeekScores.
std::map<int32_t, std::shared_ptr<GK_Score>>& GK_Leaderboard::Table(GK_TimeSpan timeSpan, GK_CollectionType collection)
{
    GK_ScoreCollection& scores = collection == GK_CollectionType::FRIENDS ? SocsialCollection : GlobalCollection;
    if (timeSpan == GK_TimeSpan::TODAY)
        return scores.TodayScores;
    if (timeSpan == GK_TimeSpan::WEEK)
        return scores.WeekScores;
    return scores.AllTimeScores;
}

const std::map<int32_t, std::shared_ptr<GK_Score>>& GK_Leaderboard::Table(GK_TimeSpan timeSpan, GK_CollectionType collection) const
{
    // The cast lets both overloads share one selection. The other overload only picks a member and
    // changes nothing, and the result is const again here.
    return const_cast<GK_Leaderboard*>(this)->Table(timeSpan, collection);
}

std::shared_ptr<GK_Score> GK_Leaderboard::GetScore(int32_t rank, GK_TimeSpan scope, GK_CollectionType collection) const
{
    const auto& table = Table(scope, collection);
    const auto found = table.find(rank);
    return found != table.end() ? found->second : nullptr;
}

// The score's own span, collection and rank decide its place, and a score already at that rank is
// replaced. The pointer must not be null.
void GK_Leaderboard::UpdateScore(const std::shared_ptr<GK_Score>& s)
{
    Table(s->timeSpan(), s->collection())[s->rank()] = s;
}

namespace
{
// WEEK and GLOBAL give "WEEK_GLOBAL". Writing and reading the rank both go through here, so the
// keys agree.
std::string RankKey(GK_TimeSpan timeSpan, GK_CollectionType collection)
{
    return std::string(GK_TimeSpanName(timeSpan)) + "_" + GK_CollectionTypeName(collection);
}
} // namespace

void GK_Leaderboard::UpdateCurrentPlayerRank(int32_t rank, GK_TimeSpan timeSpan, GK_CollectionType collection)
{
    currentPlayerRank[RankKey(timeSpan, collection)] = rank;
}

// With rank 7 stored under "WEEK_GLOBAL", this returns entry 7 of GlobalCollection.WeekScores. The
// result is null when no rank is stored, or when no score has been filed at that rank yet.
std::shared_ptr<GK_Score> GK_Leaderboard::GetCurrentPlayerScore(GK_TimeSpan timeSpan, GK_CollectionType collection) const
{
    const auto found = currentPlayerRank.find(RankKey(timeSpan, collection));
    return found != currentPlayerRank.end() ? GetScore(found->second, timeSpan, collection) : nullptr;
}

void GK_LeaderboardSet::LoadLeaderBoardsInfo()
{
    GameCenterManager::LoadLeaderboardsForSet(Identifier);
}

void GK_LeaderboardSet::SendFailLoadEvent()
{
    OnLoaderboardsInfoLoaded.Invoke(PAV_LoadSetLeaderboardsInfoResult(this, false));
}

void GK_LeaderboardSet::SendSuccessLoadEvent()
{
    OnLoaderboardsInfoLoaded.Invoke(PAV_LoadSetLeaderboardsInfoResult(this, true));
}

// The fields come in a fixed order: invite id, sender id, player group, attributes. Later ones may
// be absent, which leaves the sender null and the numbers 0.
GK_Invite::GK_Invite(std::string_view inviteData)
{
    const std::vector<std::string> fields = Pavrel::Split(inviteData, Pavrel::DATA_SPLITTER);
    _Id = fields[0];
    if (fields.size() > 1)
        _Sender = GameCenterManager::GetPlayerById(fields[1]);
    if (fields.size() > 2)
        Pavrel::ParseInt32(fields[2], _PlayerGroup);
    if (fields.size() > 3)
        Pavrel::ParseInt32(fields[3], _PlayerAttributes);
}

GK_UserPhotoLoadResult::GK_UserPhotoLoadResult(GK_PhotoSize size, VelkoEngine::Texture2D* photo)
    : PAV_Result(true), _Photo(std::make_shared<PAV_Pinned>(photo)), _Size(size)
{
}

VelkoEngine::Texture2D* GK_UserPhotoLoadResult::Photo() const
{
    return _Photo != nullptr ? static_cast<VelkoEngine::Texture2D*>(_Photo->Get()) : nullptr;
}

namespace
{
// Blank text is a valid empty list. "1,255" gives two bytes, while "1,256" returns false with the
// 1 already in the output, so the list counts only when the result is true.
bool ParseByteList(std::string_view text, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return true;
    for (const std::string& piece : Pavrel::Split(text, ","))
    {
        uint8_t value = 0;
        if (!Pavrel::ParseUInt8(piece, value))
            return false;
        bytes.push_back(value);
    }
    return true;
}
} // namespace

GK_PlayerSignatureResult::GK_PlayerSignatureResult(std::string_view publicKeyUrl, std::string_view signature, std::string_view salt,
                                                   std::string_view timestamp)
    : PAV_Result(true), _PublicKeyUrl(publicKeyUrl)
{
    // The result starts as succeeded and the chain stops at the first part that fails. After a bad
    // signature the salt stays empty and the timestamp 0, because neither is parsed.
    if (!ParseByteList(signature, _Signature))
        SetError(std::make_shared<PAV_Error>(0, "The identity signature is no list of bytes"));
    else if (!ParseByteList(salt, _Salt))
        SetError(std::make_shared<PAV_Error>(0, "The identity salt is no list of bytes"));
    else if (!Pavrel::ParseInt64(timestamp, _Timestamp))
        SetError(std::make_shared<PAV_Error>(0, "The identity timestamp is no number"));
}

namespace Pavrel
{
bool Base64Decode(std::string_view text, std::vector<uint8_t>& bytes)
{
    return Services::Base64Decode(text, bytes);
}

std::string Base64Encode(const uint8_t* data, size_t size)
{
    return Services::Base64Encode(data, size);
}
} // namespace Pavrel
