/*
 * Platform data takes one path through these types: the bridge fills a Gc record, the record's To
 * method returns a script object from Impl, and that object can then be handled through its
 * interface base. Script objects come from a static New whose parameters match one of the type's
 * Construct overloads, while the Gc records are plain structs without a New. The field order of
 * those records is a contract with the bridge, and two of them have their size checked at compile
 * time. Script objects refer to one another by raw pointer, and no type here declares a destructor
 * that would release one.
 */
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Trellis/TrellisObject.h"
#include "scripting-api/Lang/SystemValues.h"

// The social API's plain objects (local user, profiles, achievements and
// their descriptions, scores, leaderboards), the interfaces scripts see them
// through, and the records in which the game service's bridge hands platform
// data over, with their conversions.
namespace VelkoEngine
{
// A forward declaration is enough because the types below hold and pass only pointers to it; code
// that looks inside an image must include the full definition itself.
struct Texture2D;
}


namespace VelkoEngine::SocialPlatforms
{
// With each number written out, reordering the names leaves the values unchanged. Any int32_t fits
// the type, so a value outside 0 to 4 can be stored without having a name.
enum class UserState : int32_t
{
    Online = 0,
    OnlineAndAway = 1,
    OnlineAndBusy = 2,
    Offline = 3,
    Playing = 4,
};
enum class UserScope : int32_t
{
    Global = 0,
    FriendsOnly = 1,
};
enum class TimeScope : int32_t
{
    Today = 0,
    Week = 1,
    AllTime = 2,
};

// Holds a start and a count, not an end: from 11 with count 10 reaches 20. Both are signed, so the
// type itself does not rule out a negative count.
struct Range
{
    int32_t from;
    int32_t count;
    void Construct(int32_t fromValue, int32_t valueCount);
};

// The interfaces, as the classes below implement them.
struct ISocialPlatform : Trellis::ScriptObject
{
};
struct IUserProfile : Trellis::ScriptObject
{
};
// LocalUser below reaches IUserProfile through UserProfile and not through this type, so a
// LocalUser* converts implicitly to IUserProfile* but not to ILocalUser*.
struct ILocalUser : IUserProfile
{
};
struct IAchievement : Trellis::ScriptObject
{
};
struct IAchievementDescription : Trellis::ScriptObject
{
};
struct IScore : Trellis::ScriptObject
{
};
struct ILeaderboard : Trellis::ScriptObject
{
};

const char* UserStateName(UserState state);
const char* UserScopeName(UserScope scope);
const char* TimeScopeName(TimeScope scope);
} // namespace VelkoEngine::SocialPlatforms

namespace VelkoEngine::SocialPlatforms::Impl
{
using VelkoScript::Lang::DateTime;

// Name, id and image have setters; the friend flag and the state do not, so after Construct they
// change only by writing the field.
struct UserProfile : IUserProfile
{
    Trellis::ScriptString* m_UserName;
    Trellis::ScriptString* m_ID;
    bool m_IsFriend;
    UserState m_State;
    Texture2D* m_Image;

    static UserProfile* New();
    static UserProfile* New(Trellis::ScriptString* name, Trellis::ScriptString* id, bool friendFlag, UserState state, Texture2D* image);
    // "Uninitialized", "0", not a friend, offline, a new 32 x 32 picture.
    void Construct();
    void Construct(Trellis::ScriptString* name, Trellis::ScriptString* id, bool friendFlag, UserState state, Texture2D* image);
    Trellis::ScriptString* ToString();
    Trellis::ScriptString* userName();
    Trellis::ScriptString* id();
    bool isFriend();
    UserState state();
    void SetUserName(Trellis::ScriptString* name);
    void SetUserID(Trellis::ScriptString* id);
    void SetImage(Texture2D* image);
};

// The New and Construct declared here hide the overloads of UserProfile, as C++ name lookup stops
// at the nearest class. Reaching the five-argument form on a LocalUser takes the qualified name,
// UserProfile::Construct.
struct LocalUser : UserProfile
{
    Trellis::ScriptArrayOf<IUserProfile*>* m_Friends;
    bool m_Authenticated;
    bool m_Underage;

    static LocalUser* New();
    void Construct();
    bool authenticated();
    void SetFriends(Trellis::ScriptArrayOf<IUserProfile*>* friends);
    void SetAuthenticated(bool value);
    void SetUnderage(bool value);
};

struct Achievement : IAchievement
{
    // Stored apart from m_PercentCompleted and without a setter, so code that needs the two to
    // agree has to pass matching values to the five-argument Construct.
    bool m_Completed;
    bool m_Hidden;
    DateTime m_LastReportedDate;
    Trellis::ScriptString* m_Id;
    double m_PercentCompleted;

    static Achievement* New();
    static Achievement* New(Trellis::ScriptString* id, double percentCompleted, bool completed, bool hidden, DateTime lastReportedDate);
    void Construct(Trellis::ScriptString* id, double percentCompleted, bool completed, bool hidden, DateTime lastReportedDate);
    // Not completed, not hidden, reported at the smallest date.
    void Construct(Trellis::ScriptString* id, double percentCompleted);
    // "unknown" at 0.
    void Construct();
    Trellis::ScriptString* ToString();
    Trellis::ScriptString* id();
    void set_id(Trellis::ScriptString* value);
    double percentCompleted();
    void set_percentCompleted(double value);
    bool completed();
    bool hidden();
    DateTime lastReportedDate();
};

struct AchievementDescription : IAchievementDescription
{
    Trellis::ScriptString* m_Title;
    Texture2D* m_Image;
    Trellis::ScriptString* m_AchievedDescription;
    Trellis::ScriptString* m_UnachievedDescription;
    bool m_Hidden;
    int32_t m_Points;
    Trellis::ScriptString* m_Id;

    static AchievementDescription* New(Trellis::ScriptString* id, Trellis::ScriptString* title, Texture2D* image,
                                       Trellis::ScriptString* achievedDescription, Trellis::ScriptString* unachievedDescription, bool hidden,
                                       int32_t points);
    // Four of the parameters are strings, so swapping id with title, or the achieved text with the
    // unachieved one, still compiles. The order also differs from that of the fields, where m_Id
    // comes last.
    void Construct(Trellis::ScriptString* id, Trellis::ScriptString* title, Texture2D* image, Trellis::ScriptString* achievedDescription,
                   Trellis::ScriptString* unachievedDescription, bool hidden, int32_t points);
    void SetImage(Texture2D* image);
    Trellis::ScriptString* ToString();
    Trellis::ScriptString* id();
    void set_id(Trellis::ScriptString* value);
    Trellis::ScriptString* title();
    Trellis::ScriptString* achievedDescription();
    Trellis::ScriptString* unachievedDescription();
    bool hidden();
    int32_t points();
};

struct Score : IScore
{
    DateTime m_Date;
    Trellis::ScriptString* m_FormattedValue;
    Trellis::ScriptString* m_UserID;
    int32_t m_Rank;
    Trellis::ScriptString* m_LeaderboardID;
    // A full 64-bit value, which GcScoreData carries as two 32-bit halves.
    int64_t m_Value;

    static Score* New(Trellis::ScriptString* leaderboardID, int64_t value);
    static Score* New(Trellis::ScriptString* leaderboardID, int64_t value, Trellis::ScriptString* userID, DateTime date,
                      Trellis::ScriptString* formattedValue, int32_t rank);
    void Construct(Trellis::ScriptString* leaderboardID, int64_t value, Trellis::ScriptString* userID, DateTime date,
                   Trellis::ScriptString* formattedValue, int32_t rank);
    // User "0", now, no formatted value, rank -1.
    void Construct(Trellis::ScriptString* leaderboardID, int64_t value);
    Trellis::ScriptString* ToString();
    Trellis::ScriptString* leaderboardID();
    void set_leaderboardID(Trellis::ScriptString* value);
    int64_t value();
    void set_value(int64_t value);
};

struct Leaderboard : ILeaderboard
{
    bool m_Loading;
    IScore* m_LocalUserScore;
    // Unsigned, while m_Range.count is signed. In a direct comparison C++ converts the count
    // first, so -1 would act as 4294967295; test for a negative count beforehand.
    uint32_t m_MaxRange;
    Trellis::ScriptArrayOf<IScore*>* m_Scores;
    Trellis::ScriptString* m_Title;
    Trellis::ScriptArrayOf<Trellis::ScriptString*>* m_UserIDs;
    Trellis::ScriptString* m_Id;
    UserScope m_UserScope;
    Range m_Range;
    TimeScope m_TimeScope;

    static Leaderboard* New();
    void Construct();
    Trellis::ScriptString* ToString();
    Trellis::ScriptString* id();
    UserScope userScope();
    // Returns a copy, so editing the result leaves the leaderboard as it was; pass the edited
    // Range to set_range.
    Range range();
    TimeScope timeScope();
    void set_id(Trellis::ScriptString* value);
    void set_userScope(UserScope value);
    void set_range(Range value);
    void set_timeScope(TimeScope value);
    void SetLocalUserScore(IScore* score);
    void SetMaxRange(uint32_t maxRange);
    void SetScores(Trellis::ScriptArrayOf<IScore*>* scores);
    void SetTitle(Trellis::ScriptString* title);
    Trellis::ScriptArrayOf<Trellis::ScriptString*>* GetUserFilter();
};
} // namespace VelkoEngine::SocialPlatforms::Impl

namespace VelkoEngine::SocialPlatforms::GameCenter
{
using Impl::Achievement;
using Impl::AchievementDescription;
using Impl::Score;
using Impl::UserProfile;

// The records the bridge fills; their layouts are the bridge's too.
struct GcUserProfileData
{
    Trellis::ScriptString* userName;
    Trellis::ScriptString* userID;
    // An int32_t between pointers: with 8-byte pointers it sits at offset 16, and four padding
    // bytes follow so that image starts at 24.
    int32_t isFriend;
    Texture2D* image;

    UserProfile* ToUserProfile();
    // Entry `number` of the array becomes the profile; a number outside it
    // logs "Index number out of bounds when setting user data".
    void AddToArray(Trellis::ScriptArrayOf<UserProfile*>*& array, int32_t number);
};

// With 8-byte pointers the five of them take 40 bytes and the two integers fill 40 to 48, leaving
// no padding.
struct GcAchievementDescriptionData
{
    Trellis::ScriptString* m_Identifier;
    Trellis::ScriptString* m_Title;
    Texture2D* m_Image;
    Trellis::ScriptString* m_AchievedDescription;
    Trellis::ScriptString* m_UnachievedDescription;
    int32_t m_Hidden;
    int32_t m_Points;

    AchievementDescription* ToAchievementDescription();
};

struct GcAchievementData
{
    Trellis::ScriptString* m_Identifier;
    double m_PercentCompleted;
    int32_t m_Completed;
    int32_t m_Hidden;
    int32_t m_LastReportedDate;

    Achievement* ToAchievement();
};
// With 8-byte pointers this adds up as 8 + 8 + 4 + 4 + 4, then 4 bytes of tail padding. Only the
// total is checked: swapping m_Completed and m_Hidden would still pass, yet misread the bridge's
// data.
static_assert(sizeof(GcAchievementData) == 32, "the bridge's achievement record is 32 bytes");

struct GcScoreData
{
    Trellis::ScriptString* m_Category;
    int32_t m_ValueLow;
    int32_t m_ValueHigh;
    int32_t m_Date;
    Trellis::ScriptString* m_FormattedValue;
    Trellis::ScriptString* m_PlayerID;
    int32_t m_Rank;

    Score* ToScore();
};
// The three integers after m_Category end at 20, padding moves m_FormattedValue to 24, m_Rank sits
// at 40, and tail padding brings the size to 48. A build with 4-byte pointers fails here.
static_assert(sizeof(GcScoreData) == 48, "the bridge's score record is 48 bytes");

// The 64-bit score of the two halves, the low one taken as unsigned.
inline int64_t JoinScoreHalves(int32_t high, int32_t low)
{
    // Casting low to uint32_t first stops its sign from spreading into the upper half: high 1 and
    // low -1 give 8589934591, where plain widening would give -1. Shifting the high half as
    // unsigned keeps a negative one well defined, so high -1 and low 0 give -4294967296.
    return int64_t((uint64_t(uint32_t(high)) << 32) | uint64_t(uint32_t(low)));
}
} // namespace VelkoEngine::SocialPlatforms::GameCenter

void LinkSocialPlatformClasses();
