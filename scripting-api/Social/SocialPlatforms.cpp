/*
 * Implements the data objects of the social API, namely profiles, achievements, scores and
 * leaderboards, and the records that native code fills in. Each New allocates a script object and
 * runs a Construct overload; scripts reach the same overloads as constructors, so both ways in set
 * the same fields. Bridge records become these objects through their To methods. Row tables list
 * the methods offered to scripts, and the registration objects near the end, built during static
 * initialisation, join them with fields, interfaces and parents under the script-side namespaces.
 */
#include "scripting-api/Social/SocialPlatforms.h"

#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "scripting-api/Application/Debug.h"
#include "scripting-api/Json/JsonText.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/ScriptApi.h"

using Trellis::ScriptString;
using VelkoScript::Lang::DateTime;

namespace
{
// Null becomes an empty std::string, so the ToString methods below can print an object whose
// strings a script has set to null.
std::string SocialText(const ScriptString* text)
{
    return text != nullptr ? Trellis::StringToUTF8(text) : std::string();
}

// Passes the length along with the data, so the result does not depend on where a terminating zero
// stands.
ScriptString* NewSocialText(const std::string& text)
{
    return Trellis::NewStringLen(text.data(), text.size());
}

// Capitalised the way C# prints a bool; std::to_string would give 1 or 0.
const char* SocialBoolText(bool value)
{
    return value ? "True" : "False";
}
} // namespace

namespace VelkoEngine::SocialPlatforms
{
// Gives the member name of a state for ToString. A script enum can hold any integer, so the value
// is checked before it is used as an index.
const char* UserStateName(UserState state)
{
    // The position in this table must equal the numeric value of the enum member. A new state
    // needs an entry here, a higher bound in the test below and an EnumValue line in the
    // registration.
    static const char* const kNames[] = {"Online", "OnlineAndAway", "OnlineAndBusy", "Offline", "Playing"};
    const int32_t index = int32_t(state);
    // Index 4 gives "Playing"; 5 or -1 falls outside the table and gives "Offline" instead of
    // reading past it.
    return index >= 0 && index < 5 ? kNames[index] : "Offline";
}

// Only FriendsOnly is tested, so a number that matches no member prints as "Global".
const char* UserScopeName(UserScope scope)
{
    return scope == UserScope::FriendsOnly ? "FriendsOnly" : "Global";
}

// Today and Week are tested by name and everything else, undefined numbers included, prints as
// "AllTime".
const char* TimeScopeName(TimeScope scope)
{
    return scope == TimeScope::Today ? "Today" : scope == TimeScope::Week ? "Week" : "AllTime";
}

// Stores both numbers as given. A negative start or a zero count is kept, so code that uses a
// Range has to cope with them.
void Range::Construct(int32_t fromValue, int32_t valueCount)
{
    from = fromValue;
    count = valueCount;
}

// No later line names this table: the registration calls AddScriptApiMethods with the type alone.
// Objects of one translation unit are initialised from top to bottom, so the rows exist before the
// registration objects further down are constructed.
static const ScriptApiRows<Range> s_RangeRows{
    ScriptApiRow::Method<&Range::Construct>(".ctor"),
};

} // namespace VelkoEngine::SocialPlatforms

namespace VelkoEngine::SocialPlatforms::Impl
{
namespace
{
// Makes a new square texture, size pixels on each side, on every call; no picture is shared
// between profiles.
Texture2D* NewSocialPicture(int32_t size)
{
    return Texture2D::New(size, size, TextureFormat::ARGB32, true, false);
}
} // namespace

UserProfile* UserProfile::New()
{
    UserProfile* made = Trellis::New<UserProfile>();
    made->Construct();
    return made;
}

// Unlike the form without arguments, this one makes no placeholder picture: a null image stays
// null in the profile.
UserProfile* UserProfile::New(ScriptString* name, ScriptString* id, bool friendFlag, UserState state, Texture2D* image)
{
    UserProfile* made = Trellis::New<UserProfile>();
    made->Construct(name, id, friendFlag, state, image);
    return made;
}

// Fills in recognisable placeholders, so a profile that was never loaded prints as "0 -
// Uninitialized - False - Offline".
void UserProfile::Construct()
{
    m_UserName = Trellis::NewString("Uninitialized");
    m_ID = Trellis::NewString("0");
    m_IsFriend = false;
    m_State = UserState::Offline;
    // Each default profile pays for its own texture: 32 x 32 pixels at 4 bytes each is 4096 bytes
    // for the top level. Code that makes many profiles with a known picture does better with the
    // five-argument form.
    m_Image = NewSocialPicture(32);
}

// Keeps the references it is given and copies neither the strings nor the texture. Null is
// accepted for any of them.
void UserProfile::Construct(ScriptString* name, ScriptString* id, bool friendFlag, UserState state, Texture2D* image)
{
    m_UserName = name;
    m_ID = id;
    m_IsFriend = friendFlag;
    m_State = state;
    m_Image = image;
}

// Joins ID, name, friend flag and state, in that order, with the ID first although the constructor
// takes the name first. The picture is left out.
ScriptString* UserProfile::ToString()
{
    return NewSocialText(SocialText(m_ID) + " - " + SocialText(m_UserName) + " - " + SocialBoolText(m_IsFriend) + " - " +
                         UserStateName(m_State));
}

ScriptString* UserProfile::userName()
{
    return m_UserName;
}
ScriptString* UserProfile::id()
{
    return m_ID;
}
bool UserProfile::isFriend()
{
    return m_IsFriend;
}
UserState UserProfile::state()
{
    return m_State;
}
// The three setters change the object in place, so everyone who holds this profile sees the new
// name, ID or picture. Friend flag and state have no setter here; they keep what Construct stored.
void UserProfile::SetUserName(ScriptString* name)
{
    m_UserName = name;
}
void UserProfile::SetUserID(ScriptString* id)
{
    m_ID = id;
}
void UserProfile::SetImage(Texture2D* image)
{
    m_Image = image;
}

LocalUser* LocalUser::New()
{
    LocalUser* made = Trellis::New<LocalUser>();
    made->Construct();
    return made;
}

// Starts as a signed-out user without friends. Running it again on a live object drops the friends
// and the sign-in state along with the name, ID and picture.
void LocalUser::Construct()
{
    // The base part is filled by an explicit call, since Construct is an ordinary method and C++
    // does not chain it by itself. Without this line the name, ID, state and picture would not get
    // their placeholder values.
    UserProfile::Construct();
    // An empty array instead of null, so a script can read its length before any friends are
    // loaded. Its element class is the concrete UserProfile, seen through the interface type; the
    // cast changes only the static type.
    m_Friends = static_cast<Trellis::ScriptArrayOf<IUserProfile*>*>(Trellis::NewArray(Trellis::ClassOf<UserProfile>(), 0));
    m_Authenticated = false;
    m_Underage = false;
}
bool LocalUser::authenticated()
{
    return m_Authenticated;
}
// Keeps the caller's array itself, so later changes to its elements show in the local user. Null
// is stored as it comes.
void LocalUser::SetFriends(Trellis::ScriptArrayOf<IUserProfile*>* friends)
{
    m_Friends = friends;
}
// Changes the flag alone: name, ID and friends stay as they were, so a change of user has to set
// those separately.
void LocalUser::SetAuthenticated(bool value)
{
    m_Authenticated = value;
}
void LocalUser::SetUnderage(bool value)
{
    m_Underage = value;
}

Achievement* Achievement::New()
{
    Achievement* made = Trellis::New<Achievement>();
    made->Construct();
    return made;
}

// Takes every field at once; GcAchievementData::ToAchievement uses this form, as completed, hidden
// and the date have no setters of their own.
Achievement* Achievement::New(ScriptString* identifier, double percent, bool completed, bool hidden, DateTime lastReportedDate)
{
    Achievement* made = Trellis::New<Achievement>();
    made->Construct(identifier, percent, completed, hidden, lastReportedDate);
    return made;
}

// The base of the three overloads, to which the two shorter ones lead. ID and percentage go
// through their setters, so a rule added to a setter would hold for construction too.
void Achievement::Construct(ScriptString* identifier, double percent, bool completed, bool hidden, DateTime lastReportedDate)
{
    set_id(identifier);
    set_percentCompleted(percent);
    m_Completed = completed;
    m_Hidden = hidden;
    m_LastReportedDate = lastReportedDate;
}

// The form for progress that has not been reported yet: not completed, not hidden, and MinValue in
// place of a report date. A percentage of 100 does not set the completed flag.
void Achievement::Construct(ScriptString* identifier, double percent)
{
    Construct(identifier, percent, false, false, DateTime::MinValue());
}

// Chains through the two-argument form, so a default achievement has the ID "unknown", 0 percent,
// both flags false and MinValue as its date.
void Achievement::Construct()
{
    Construct(Trellis::NewString("unknown"), 0.0);
}

// RoundTripText stands where std::to_string would print six fixed decimals, 0.1 as 0.100000 for
// instance.
ScriptString* Achievement::ToString()
{
    return NewSocialText(SocialText(m_Id) + " - " + JsonText::RoundTripText(m_PercentCompleted) + " - " + SocialBoolText(m_Completed) + " - " +
                         SocialBoolText(m_Hidden) + " - " + m_LastReportedDate.Text());
}
ScriptString* Achievement::id()
{
    return m_Id;
}
void Achievement::set_id(ScriptString* value)
{
    m_Id = value;
}
double Achievement::percentCompleted()
{
    return m_PercentCompleted;
}
// Neither clamps the value nor touches m_Completed, so 150 or -1 is stored unchanged.
void Achievement::set_percentCompleted(double value)
{
    m_PercentCompleted = value;
}
bool Achievement::completed()
{
    return m_Completed;
}
bool Achievement::hidden()
{
    return m_Hidden;
}
DateTime Achievement::lastReportedDate()
{
    return m_LastReportedDate;
}

// The sole way to make a description; there is no default form, so each argument has to be
// supplied, even if as null.
AchievementDescription* AchievementDescription::New(ScriptString* identifier, ScriptString* title, Texture2D* image,
                                                    ScriptString* achievedDescription, ScriptString* unachievedDescription, bool hidden,
                                                    int32_t points)
{
    AchievementDescription* made = Trellis::New<AchievementDescription>();
    made->Construct(identifier, title, image, achievedDescription, unachievedDescription, hidden, points);
    return made;
}

// The two texts follow each other, achieved first. Both are ScriptString pointers, so swapping
// them compiles without complaint and shows the wrong text.
void AchievementDescription::Construct(ScriptString* identifier, ScriptString* title, Texture2D* image, ScriptString* achievedDescription,
                                       ScriptString* unachievedDescription, bool hidden, int32_t points)
{
    set_id(identifier);
    m_Title = title;
    m_Image = image;
    m_AchievedDescription = achievedDescription;
    m_UnachievedDescription = unachievedDescription;
    m_Hidden = hidden;
    m_Points = points;
}
// Lets the picture arrive after the texts: a description can be made with a null image and
// completed later through this call.
void AchievementDescription::SetImage(Texture2D* image)
{
    m_Image = image;
}
// Points come before the hidden flag, the reverse of the constructor's order: 50 points on a
// hidden achievement ends the text with "50 - True".
ScriptString* AchievementDescription::ToString()
{
    return NewSocialText(SocialText(m_Id) + " - " + SocialText(m_Title) + " - " + SocialText(m_AchievedDescription) + " - " +
                         SocialText(m_UnachievedDescription) + " - " + std::to_string(m_Points) + " - " + SocialBoolText(m_Hidden));
}
ScriptString* AchievementDescription::id()
{
    return m_Id;
}
void AchievementDescription::set_id(ScriptString* value)
{
    m_Id = value;
}
ScriptString* AchievementDescription::title()
{
    return m_Title;
}
ScriptString* AchievementDescription::achievedDescription()
{
    return m_AchievedDescription;
}
ScriptString* AchievementDescription::unachievedDescription()
{
    return m_UnachievedDescription;
}
bool AchievementDescription::hidden()
{
    return m_Hidden;
}
int32_t AchievementDescription::points()
{
    return m_Points;
}

Score* Score::New(ScriptString* board, int64_t scoreValue)
{
    Score* made = Trellis::New<Score>();
    made->Construct(board, scoreValue);
    return made;
}

Score* Score::New(ScriptString* board, int64_t scoreValue, ScriptString* userID, DateTime date, ScriptString* formattedValue, int32_t rank)
{
    Score* made = Trellis::New<Score>();
    made->Construct(board, scoreValue, userID, date, formattedValue, rank);
    return made;
}

// Board and value pass through their setters; the other four fields are written directly because
// they have no setter here. The strings are kept by reference.
void Score::Construct(ScriptString* board, int64_t scoreValue, ScriptString* userID, DateTime date, ScriptString* formattedValue,
                      int32_t rank)
{
    set_leaderboardID(board);
    set_value(scoreValue);
    m_UserID = userID;
    m_Date = date;
    m_FormattedValue = formattedValue;
    m_Rank = rank;
}

void Score::Construct(ScriptString* board, int64_t scoreValue)
{
    // User ID "0" and rank -1 mark what is not known yet. The date is read from the clock at this
    // moment, so two scores made in a row need not carry equal dates.
    Construct(board, scoreValue, Trellis::NewString("0"), DateTime::Now(), Trellis::NewString(""), -1);
}

// Rank and value are printed as plain integers, so a score from the short form begins with "Rank:
// '-1'". m_FormattedValue does not appear in the text.
ScriptString* Score::ToString()
{
    return NewSocialText("Rank: '" + std::to_string(m_Rank) + "' Value: '" + std::to_string(m_Value) + "' Category: '" +
                         SocialText(m_LeaderboardID) + "' PlayerID: '" + SocialText(m_UserID) + "' Date: '" + m_Date.Text());
}
ScriptString* Score::leaderboardID()
{
    return m_LeaderboardID;
}
void Score::set_leaderboardID(ScriptString* board)
{
    m_LeaderboardID = board;
}
int64_t Score::value()
{
    return m_Value;
}
// Replaces the number only. m_FormattedValue, m_Date and m_Rank keep what they had, so a formatted
// text may no longer match the value after this call.
void Score::set_value(int64_t scoreValue)
{
    m_Value = scoreValue;
}

Leaderboard* Leaderboard::New()
{
    Leaderboard* made = Trellis::New<Leaderboard>();
    made->Construct();
    return made;
}

// Gives every field a usable starting value, with "Invalid" as ID and title until a script or a
// load sets them. No object or array field is left null, which ToString relies on.
void Leaderboard::Construct()
{
    m_Id = Trellis::NewString("Invalid");
    // The first ten places: from is 1, as ranks count from one, and count is 10. The second number
    // is a length, not the last place.
    m_Range = Range{1, 10};
    m_UserScope = UserScope::Global;
    m_TimeScope = TimeScope::AllTime;
    m_Loading = false;
    m_LocalUserScore = Score::New(Trellis::NewString("Invalid"), 0);
    m_MaxRange = 0;
    // Elements are of the concrete Score class, while the field is typed by interface. SetScores
    // later replaces the whole array, so the length of zero is no limit on a load.
    m_Scores = static_cast<Trellis::ScriptArrayOf<IScore*>*>(Trellis::NewArray(Trellis::ClassOf<Score>(), 0));
    m_Title = Trellis::NewString("Invalid");
    // An empty array rather than null, so no user filter is expressed as length 0.
    m_UserIDs = static_cast<Trellis::ScriptArrayOf<ScriptString*>*>(Trellis::NewArray(Trellis::GetStringClass(), 0));
}

// Prints how many scores and filtered users there are, not the entries. A fresh board shows
// "Range: [1,10] MaxRange: '0' Scores: '0'".
ScriptString* Leaderboard::ToString()
{
    // Both arrays are checked before any text is built, because their lengths are read below and a
    // script can pass null to SetScores. Null strings raise nothing here, as SocialText turns them
    // into empty text.
    if (m_Scores == nullptr || m_UserIDs == nullptr)
        RaiseNullReferenceException("%s", "");
    return NewSocialText("ID: '" + SocialText(m_Id) + "' Title: '" + SocialText(m_Title) + "' Loading: '" + SocialBoolText(m_Loading) +
                         "' Range: [" + std::to_string(m_Range.from) + "," + std::to_string(m_Range.count) + "] MaxRange: '" +
                         std::to_string(m_MaxRange) + "' Scores: '" + std::to_string(m_Scores->Length()) + "' UserScope: '" +
                         UserScopeName(m_UserScope) + "' TimeScope: '" + TimeScopeName(m_TimeScope) + "' UserFilter: '" +
                         std::to_string(m_UserIDs->Length()));
}
ScriptString* Leaderboard::id()
{
    return m_Id;
}
UserScope Leaderboard::userScope()
{
    return m_UserScope;
}
// Returned by value: changing from or count on the result leaves the board as it was. To move the
// window, pass a changed Range to set_range.
Range Leaderboard::range()
{
    return m_Range;
}
TimeScope Leaderboard::timeScope()
{
    return m_TimeScope;
}
void Leaderboard::set_id(ScriptString* value)
{
    m_Id = value;
}
void Leaderboard::set_userScope(UserScope value)
{
    m_UserScope = value;
}
// Affects the stored request alone; scores already held in m_Scores are neither trimmed nor loaded
// again.
void Leaderboard::set_range(Range value)
{
    m_Range = value;
}
void Leaderboard::set_timeScope(TimeScope value)
{
    m_TimeScope = value;
}
// Takes any IScore, so the local score may be of another class than the Score that Construct puts
// here.
void Leaderboard::SetLocalUserScore(IScore* score)
{
    m_LocalUserScore = score;
}
void Leaderboard::SetMaxRange(uint32_t maxRange)
{
    m_MaxRange = maxRange;
}
// Swaps in the given array without copying or checking it. Null is accepted at this point and
// raises later, when ToString needs the length.
void Leaderboard::SetScores(Trellis::ScriptArrayOf<IScore*>* scores)
{
    m_Scores = scores;
}
void Leaderboard::SetTitle(ScriptString* title)
{
    m_Title = title;
}
// Returns the board's own array, not a copy, so writing to an element changes the filter of this
// board.
Trellis::ScriptArrayOf<ScriptString*>* Leaderboard::GetUserFilter()
{
    return m_UserIDs;
}

// Two rows share the name ".ctor" and differ in their parameters. The casts pick the overload,
// since the address of an overloaded method is ambiguous by itself.
static const ScriptApiRows<UserProfile> s_UserProfileRows{
    ScriptApiRow::Method<static_cast<void (UserProfile::*)()>(&UserProfile::Construct)>(".ctor"),
    ScriptApiRow::Method<static_cast<void (UserProfile::*)(ScriptString*, ScriptString*, bool, UserState, Texture2D*)>(
        &UserProfile::Construct)>(".ctor"),
    ScriptApiRow::Method<&UserProfile::ToString>("ToString"),
    ScriptApiRow::Method<&UserProfile::userName>("get_userName"),
    ScriptApiRow::Method<&UserProfile::id>("get_id"),
    ScriptApiRow::Method<&UserProfile::isFriend>("get_isFriend"),
    ScriptApiRow::Method<&UserProfile::state>("get_state"),
    ScriptApiRow::Method<&UserProfile::SetUserName>("SetUserName"),
    ScriptApiRow::Method<&UserProfile::SetUserID>("SetUserID"),
    ScriptApiRow::Method<&UserProfile::SetImage>("SetImage"),
};

// Holds just what LocalUser adds; the inherited members have their rows in the UserProfile table,
// and the registration names that class as parent. Construct needs no cast, as LocalUser declares
// a single one.
static const ScriptApiRows<LocalUser> s_LocalUserRows{
    ScriptApiRow::Method<&LocalUser::Construct>(".ctor"),         ScriptApiRow::Method<&LocalUser::authenticated>("get_authenticated"),
    ScriptApiRow::Method<&LocalUser::SetFriends>("SetFriends"),   ScriptApiRow::Method<&LocalUser::SetAuthenticated>("SetAuthenticated"),
    ScriptApiRow::Method<&LocalUser::SetUnderage>("SetUnderage"),
};

// Three constructor rows, one for each Construct overload. completed, hidden and lastReportedDate
// have a getter row alone, so scripts cannot change them through a property after construction.
static const ScriptApiRows<Achievement> s_AchievementRows{
    ScriptApiRow::Method<static_cast<void (Achievement::*)(ScriptString*, double, bool, bool, DateTime)>(&Achievement::Construct)>(".ctor"),
    ScriptApiRow::Method<static_cast<void (Achievement::*)(ScriptString*, double)>(&Achievement::Construct)>(".ctor"),
    ScriptApiRow::Method<static_cast<void (Achievement::*)()>(&Achievement::Construct)>(".ctor"),
    ScriptApiRow::Method<&Achievement::ToString>("ToString"),
    ScriptApiRow::Method<&Achievement::id>("get_id"),
    ScriptApiRow::Method<&Achievement::set_id>("set_id"),
    ScriptApiRow::Method<&Achievement::percentCompleted>("get_percentCompleted"),
    ScriptApiRow::Method<&Achievement::set_percentCompleted>("set_percentCompleted"),
    ScriptApiRow::Method<&Achievement::completed>("get_completed"),
    ScriptApiRow::Method<&Achievement::hidden>("get_hidden"),
    ScriptApiRow::Method<&Achievement::lastReportedDate>("get_lastReportedDate"),
};

// Construct has one form here, so its address needs no cast. SetImage is the one row besides
// set_id that changes an existing description.
static const ScriptApiRows<AchievementDescription> s_AchievementDescriptionRows{
    ScriptApiRow::Method<&AchievementDescription::Construct>(".ctor"),
    ScriptApiRow::Method<&AchievementDescription::SetImage>("SetImage"),
    ScriptApiRow::Method<&AchievementDescription::ToString>("ToString"),
    ScriptApiRow::Method<&AchievementDescription::id>("get_id"),
    ScriptApiRow::Method<&AchievementDescription::set_id>("set_id"),
    ScriptApiRow::Method<&AchievementDescription::title>("get_title"),
    ScriptApiRow::Method<&AchievementDescription::achievedDescription>("get_achievedDescription"),
    ScriptApiRow::Method<&AchievementDescription::unachievedDescription>("get_unachievedDescription"),
    ScriptApiRow::Method<&AchievementDescription::hidden>("get_hidden"),
    ScriptApiRow::Method<&AchievementDescription::points>("get_points"),
};

// The date, user ID, formatted value and rank have no getter rows in this table; ToString is the
// row that shows the first two and the rank to a script.
static const ScriptApiRows<Score> s_ScoreRows{
    ScriptApiRow::Method<static_cast<void (Score::*)(ScriptString*, int64_t, ScriptString*, DateTime, ScriptString*, int32_t)>(
        &Score::Construct)>(".ctor"),
    ScriptApiRow::Method<static_cast<void (Score::*)(ScriptString*, int64_t)>(&Score::Construct)>(".ctor"),
    ScriptApiRow::Method<&Score::ToString>("ToString"),
    ScriptApiRow::Method<&Score::leaderboardID>("get_leaderboardID"),
    ScriptApiRow::Method<&Score::set_leaderboardID>("set_leaderboardID"),
    ScriptApiRow::Method<&Score::value>("get_value"),
    ScriptApiRow::Method<&Score::set_value>("set_value"),
};

// Setter rows carry two styles of name: set_ for the properties a script uses to describe its
// request, and Set for the parts filled with results.
static const ScriptApiRows<Leaderboard> s_LeaderboardRows{
    ScriptApiRow::Method<&Leaderboard::Construct>(".ctor"),
    ScriptApiRow::Method<&Leaderboard::ToString>("ToString"),
    ScriptApiRow::Method<&Leaderboard::id>("get_id"),
    ScriptApiRow::Method<&Leaderboard::userScope>("get_userScope"),
    ScriptApiRow::Method<&Leaderboard::range>("get_range"),
    ScriptApiRow::Method<&Leaderboard::timeScope>("get_timeScope"),
    ScriptApiRow::Method<&Leaderboard::set_id>("set_id"),
    ScriptApiRow::Method<&Leaderboard::set_userScope>("set_userScope"),
    ScriptApiRow::Method<&Leaderboard::set_range>("set_range"),
    ScriptApiRow::Method<&Leaderboard::set_timeScope>("set_timeScope"),
    ScriptApiRow::Method<&Leaderboard::SetLocalUserScore>("SetLocalUserScore"),
    ScriptApiRow::Method<&Leaderboard::SetMaxRange>("SetMaxRange"),
    ScriptApiRow::Method<&Leaderboard::SetScores>("SetScores"),
    ScriptApiRow::Method<&Leaderboard::SetTitle>("SetTitle"),
    ScriptApiRow::Method<&Leaderboard::GetUserFilter>("GetUserFilter"),
};

} // namespace VelkoEngine::SocialPlatforms::Impl

namespace VelkoEngine::SocialPlatforms::GameCenter
{
// The friend flag counts as true for exactly 1, so 2 gives false, unlike the achievement records
// below, where any value but 0 is true. The record has no state field, so each profile made here
// starts as Offline.
UserProfile* GcUserProfileData::ToUserProfile()
{
    return UserProfile::New(userName, userID, isFriend == 1, UserState::Offline, image);
}

// Converts the record and puts the profile into slot number. The array must already have its final
// length, because nothing here grows it.
void GcUserProfileData::AddToArray(Trellis::ScriptArrayOf<UserProfile*>*& array, int32_t number)
{
    // A missing array raises, while a bad index is merely logged. The array therefore has to exist
    // before the first record arrives.
    if (array == nullptr)
        RaiseNullReferenceException("%s", "");
    // The store goes through the raw data pointer, so this test is what keeps it inside the array.
    // With length 3, numbers 0 to 2 are stored; 3 and -1 log a message and leave the array as it
    // was. The sign is tested before the cast, which would turn -1 into a huge unsigned number.
    if (number >= 0 && size_t(number) < array->Length())
        array->Data()[number] = ToUserProfile();
    else
        Debug::Log(Trellis::NewString("Index number out of bounds when setting user data"));
}

// The hidden flag arrives as a number, and any value but 0 counts as true. A null picture passes
// through and can be set later with SetImage.
AchievementDescription* GcAchievementDescriptionData::ToAchievementDescription()
{
    return AchievementDescription::New(m_Identifier, m_Title, m_Image, m_AchievedDescription, m_UnachievedDescription, m_Hidden != 0,
                                       m_Points);
}

// Dates arrive as seconds since the start of 1970, so 86400 means one day after that. Completed
// comes from the record's own flag and is not worked out from the percentage.
Achievement* GcAchievementData::ToAchievement()
{
    return Achievement::New(m_Identifier, m_PercentCompleted, m_Completed != 0, m_Hidden != 0, DateTime::FromUnixSeconds(m_LastReportedDate));
}

// Renames on the way: the record's category becomes the leaderboard ID and its player ID the user
// ID of the score.
Score* GcScoreData::ToScore()
{
    // The 64-bit value travels as two fields and is joined here with the high half as the first
    // argument. Swapping the halves would still compile but would give wrong scores.
    return Score::New(m_Category, JoinScoreHalves(m_ValueHigh, m_ValueLow), m_PlayerID, DateTime::FromUnixSeconds(m_Date), m_FormattedValue,
                      m_Rank);
}

// These records offer their conversions to scripts as well. AddToArray takes the array pointer by
// reference, and the row has to keep that form to match the method.
static const ScriptApiRows<GcUserProfileData> s_GcUserProfileDataRows{
    ScriptApiRow::Method<&GcUserProfileData::ToUserProfile>("ToUserProfile"),
    ScriptApiRow::Method<&GcUserProfileData::AddToArray>("AddToArray"),
};

static const ScriptApiRows<GcAchievementDescriptionData> s_GcAchievementDescriptionDataRows{
    ScriptApiRow::Method<&GcAchievementDescriptionData::ToAchievementDescription>("ToAchievementDescription"),
};

static const ScriptApiRows<GcAchievementData> s_GcAchievementDataRows{
    ScriptApiRow::Method<&GcAchievementData::ToAchievement>("ToAchievement"),
};

static const ScriptApiRows<GcScoreData> s_GcScoreDataRows{
    ScriptApiRow::Method<&GcScoreData::ToScore>("ToScore"),
};

} // namespace VelkoEngine::SocialPlatforms::GameCenter

namespace SocialPlatformsFile
{
namespace
{
using namespace VelkoEngine::SocialPlatforms;
// Shortens the registration type for the objects below. Each is a namespace-scope constant, so its
// constructor runs at start-up without an explicit call.
template <class T> using SocialReg = Trellis::ClassRegistrationOf<T>;
// Script-side names, written with dots; they have to match what scripts import, independently of
// the C++ namespaces.
const char* const kSocialNamespace = "VelkoEngine.SocialPlatforms";
const char* const kSocialImplNamespace = "VelkoEngine.SocialPlatforms.Impl";
const char* const kSocialGameCenterNamespace = "VelkoEngine.SocialPlatforms.GameCenter";

// Scripts see these member names, and UserStateName prints the same ones. Keep both in step, or a
// state would print under a name that scripts do not know.
const SocialReg<UserState> s_UserState(kEngineImageName, kSocialNamespace, "UserState",
                                       [](auto& c)
                                       {
                                           c.EnumValue("Online", UserState::Online);
                                           c.EnumValue("OnlineAndAway", UserState::OnlineAndAway);
                                           c.EnumValue("OnlineAndBusy", UserState::OnlineAndBusy);
                                           c.EnumValue("Offline", UserState::Offline);
                                           c.EnumValue("Playing", UserState::Playing);
                                       });
// The names match the two that UserScopeName returns; values are taken from the C++ enum, so both
// sides share one numbering.
const SocialReg<UserScope> s_UserScope(kEngineImageName, kSocialNamespace, "UserScope",
                                       [](auto& c)
                                       {
                                           c.EnumValue("Global", UserScope::Global);
                                           c.EnumValue("FriendsOnly", UserScope::FriendsOnly);
                                       });
const SocialReg<TimeScope> s_TimeScope(kEngineImageName, kSocialNamespace, "TimeScope",
                                       [](auto& c)
                                       {
                                           c.EnumValue("Today", TimeScope::Today);
                                           c.EnumValue("Week", TimeScope::Week);
                                           c.EnumValue("AllTime", TimeScope::AllTime);
                                       });
// The type is used by value in Leaderboard, and both of its fields are registered without the
// private attribute, so scripts may read and write them directly.
const SocialReg<Range> s_Range(kEngineImageName, kSocialNamespace, "Range",
                               [](auto& c)
                               {
                                   AddScriptApiMethods<Range>(c);
                                   c.Field("from", &Range::from);
                                   c.Field("count", &Range::count);
                               });

// The interfaces are registered as bare types without method rows. They stand above the classes
// that list them under Implements.
const SocialReg<ISocialPlatform> s_ISocialPlatform(kEngineImageName, kSocialNamespace, "ISocialPlatform", [](auto& c) { c.Interface(); });
const SocialReg<IUserProfile> s_IUserProfile(kEngineImageName, kSocialNamespace, "IUserProfile", [](auto& c) { c.Interface(); });
const SocialReg<ILocalUser> s_ILocalUser(kEngineImageName, kSocialNamespace, "ILocalUser",
                                         [](auto& c)
                                         {
                                             c.Interface();
                                             // Makes a local user usable wherever a profile is
                                             // expected, in line with the C++ side, where
                                             // LocalUser builds on UserProfile.
                                             c.template Implements<IUserProfile>();
                                         });
const SocialReg<IAchievement> s_IAchievement(kEngineImageName, kSocialNamespace, "IAchievement", [](auto& c) { c.Interface(); });
const SocialReg<IAchievementDescription> s_IAchievementDescription(kEngineImageName, kSocialNamespace, "IAchievementDescription",
                                                                   [](auto& c) { c.Interface(); });
const SocialReg<IScore> s_IScore(kEngineImageName, kSocialNamespace, "IScore", [](auto& c) { c.Interface(); });
const SocialReg<ILeaderboard> s_ILeaderboard(kEngineImageName, kSocialNamespace, "ILeaderboard", [](auto& c) { c.Interface(); });

// Fields are registered by name and member pointer, so a renamed C++ member still appears to
// scripts under the string given here.
const SocialReg<Impl::UserProfile> s_UserProfile(kEngineImageName, kSocialImplNamespace, "UserProfile",
                                                 [](auto& c)
                                                 {
                                                     c.template Implements<IUserProfile>();
                                                     c.Field("m_UserName", &Impl::UserProfile::m_UserName, Trellis::kFieldAttrPrivate);
                                                     c.Field("m_ID", &Impl::UserProfile::m_ID, Trellis::kFieldAttrPrivate);
                                                     c.Field("m_IsFriend", &Impl::UserProfile::m_IsFriend, Trellis::kFieldAttrPrivate);
                                                     c.Field("m_State", &Impl::UserProfile::m_State, Trellis::kFieldAttrPrivate);
                                                     c.Field("m_Image", &Impl::UserProfile::m_Image, Trellis::kFieldAttrPrivate);
                                                     AddScriptApiMethods<Impl::UserProfile>(c);
                                                 });
const SocialReg<Impl::LocalUser> s_LocalUser(kEngineImageName, kSocialImplNamespace, "LocalUser",
                                             [](auto& c)
                                             {
                                                 // The parent link is what brings in the name, ID,
                                                 // state and picture, so this list adds just the
                                                 // three fields of its own.
                                                 c.template Parent<Impl::UserProfile>();
                                                 c.template Implements<ILocalUser>();
                                                 c.Field("m_Friends", &Impl::LocalUser::m_Friends, Trellis::kFieldAttrPrivate);
                                                 c.Field("m_Authenticated", &Impl::LocalUser::m_Authenticated, Trellis::kFieldAttrPrivate);
                                                 c.Field("m_Underage", &Impl::LocalUser::m_Underage, Trellis::kFieldAttrPrivate);
                                                 AddScriptApiMethods<Impl::LocalUser>(c);
                                             });
const SocialReg<Impl::Achievement> s_Achievement(kEngineImageName, kSocialImplNamespace, "Achievement",
                                                 [](auto& c)
                                                 {
                                                     c.template Implements<IAchievement>();
                                                     c.Field("m_Completed", &Impl::Achievement::m_Completed, Trellis::kFieldAttrPrivate);
                                                     c.Field("m_Hidden", &Impl::Achievement::m_Hidden, Trellis::kFieldAttrPrivate);
                                                     c.Field("m_LastReportedDate", &Impl::Achievement::m_LastReportedDate,
                                                             Trellis::kFieldAttrPrivate);
                                                     // The form C# uses for the hidden field behind an
                                                     // auto-property. A lookup by field name has to use
                                                     // this string, since the C++ name m_Id is not
                                                     // registered.
                                                     c.Field("<id>k__BackingField", &Impl::Achievement::m_Id, Trellis::kFieldAttrPrivate);
                                                     c.Field("<percentCompleted>k__BackingField", &Impl::Achievement::m_PercentCompleted,
                                                             Trellis::kFieldAttrPrivate);
                                                     AddScriptApiMethods<Impl::Achievement>(c);
                                                 });
// Like Achievement, the ID is stored under the auto-property name, while the remaining fields keep
// their m_ names. Each private field has to be listed: one left out would be unknown to a lookup
// through the class.
const SocialReg<Impl::AchievementDescription> s_AchievementDescription(
    kEngineImageName, kSocialImplNamespace, "AchievementDescription",
    [](auto& c)
    {
        using D = Impl::AchievementDescription;
        c.template Implements<IAchievementDescription>();
        c.Field("m_Title", &D::m_Title, Trellis::kFieldAttrPrivate);
        c.Field("m_Image", &D::m_Image, Trellis::kFieldAttrPrivate);
        c.Field("m_AchievedDescription", &D::m_AchievedDescription, Trellis::kFieldAttrPrivate);
        c.Field("m_UnachievedDescription", &D::m_UnachievedDescription, Trellis::kFieldAttrPrivate);
        c.Field("m_Hidden", &D::m_Hidden, Trellis::kFieldAttrPrivate);
        c.Field("m_Points", &D::m_Points, Trellis::kFieldAttrPrivate);
        c.Field("<id>k__BackingField", &D::m_Id, Trellis::kFieldAttrPrivate);
        AddScriptApiMethods<D>(c);
    });
// The two settable properties, board ID and value, use auto-property names; the four fields that
// only Construct fills keep theirs.
const SocialReg<Impl::Score> s_Score(kEngineImageName, kSocialImplNamespace, "Score",
                                     [](auto& c)
                                     {
                                         c.template Implements<IScore>();
                                         c.Field("m_Date", &Impl::Score::m_Date, Trellis::kFieldAttrPrivate);
                                         c.Field("m_FormattedValue", &Impl::Score::m_FormattedValue, Trellis::kFieldAttrPrivate);
                                         c.Field("m_UserID", &Impl::Score::m_UserID, Trellis::kFieldAttrPrivate);
                                         c.Field("m_Rank", &Impl::Score::m_Rank, Trellis::kFieldAttrPrivate);
                                         c.Field("<leaderboardID>k__BackingField", &Impl::Score::m_LeaderboardID, Trellis::kFieldAttrPrivate);
                                         c.Field("<value>k__BackingField", &Impl::Score::m_Value, Trellis::kFieldAttrPrivate);
                                         AddScriptApiMethods<Impl::Score>(c);
                                     });
// The four request settings, which are ID, user scope, range and time scope, appear as
// auto-property fields. What a load fills in, such as scores and title, keeps its m_ name.
const SocialReg<Impl::Leaderboard> s_Leaderboard(kEngineImageName, kSocialImplNamespace, "Leaderboard",
                                                 [](auto& c)
                                                 {
                                                     using L = Impl::Leaderboard;
                                                     c.template Implements<ILeaderboard>();
                                                     c.Field("m_Loading", &L::m_Loading, Trellis::kFieldAttrPrivate);
                                                     c.Field("m_LocalUserScore", &L::m_LocalUserScore, Trellis::kFieldAttrPrivate);
                                                     c.Field("m_MaxRange", &L::m_MaxRange, Trellis::kFieldAttrPrivate);
                                                     c.Field("m_Scores", &L::m_Scores, Trellis::kFieldAttrPrivate);
                                                     c.Field("m_Title", &L::m_Title, Trellis::kFieldAttrPrivate);
                                                     c.Field("m_UserIDs", &L::m_UserIDs, Trellis::kFieldAttrPrivate);
                                                     c.Field("<id>k__BackingField", &L::m_Id, Trellis::kFieldAttrPrivate);
                                                     c.Field("<userScope>k__BackingField", &L::m_UserScope, Trellis::kFieldAttrPrivate);
                                                     c.Field("<range>k__BackingField", &L::m_Range, Trellis::kFieldAttrPrivate);
                                                     c.Field("<timeScope>k__BackingField", &L::m_TimeScope, Trellis::kFieldAttrPrivate);
                                                     AddScriptApiMethods<L>(c);
                                                 });

// The bridge records register their fields without the private attribute, as native code fills
// them from outside. The names are part of the agreement and need to stay as they are.
const SocialReg<GameCenter::GcUserProfileData> s_GcUserProfileData(kEngineImageName, kSocialGameCenterNamespace, "GcUserProfileData",
                                                                   [](auto& c)
                                                                   {
                                                                       using R = GameCenter::GcUserProfileData;
                                                                       c.Field("userName", &R::userName);
                                                                       c.Field("userID", &R::userID);
                                                                       c.Field("isFriend", &R::isFriend);
                                                                       c.Field("image", &R::image);
                                                                       AddScriptApiMethods<R>(c);
                                                                   });
const SocialReg<GameCenter::GcAchievementDescriptionData> s_GcAchievementDescriptionData(
    kEngineImageName, kSocialGameCenterNamespace, "GcAchievementDescriptionData",
    [](auto& c)
    {
        using R = GameCenter::GcAchievementDescriptionData;
        c.Field("m_Identifier", &R::m_Identifier);
        c.Field("m_Title", &R::m_Title);
        c.Field("m_Image", &R::m_Image);
        c.Field("m_AchievedDescription", &R::m_AchievedDescription);
        c.Field("m_UnachievedDescription", &R::m_UnachievedDescription);
        c.Field("m_Hidden", &R::m_Hidden);
        c.Field("m_Points", &R::m_Points);
        AddScriptApiMethods<R>(c);
    });
// Completed and hidden are registered with the type they have in the record; they turn into bool
// only in ToAchievement.
const SocialReg<GameCenter::GcAchievementData> s_GcAchievementData(kEngineImageName, kSocialGameCenterNamespace, "GcAchievementData",
                                                                   [](auto& c)
                                                                   {
                                                                       using R = GameCenter::GcAchievementData;
                                                                       c.Field("m_Identifier", &R::m_Identifier);
                                                                       c.Field("m_PercentCompleted", &R::m_PercentCompleted);
                                                                       c.Field("m_Completed", &R::m_Completed);
                                                                       c.Field("m_Hidden", &R::m_Hidden);
                                                                       c.Field("m_LastReportedDate", &R::m_LastReportedDate);
                                                                       AddScriptApiMethods<R>(c);
                                                                   });
const SocialReg<GameCenter::GcScoreData> s_GcScoreData(kEngineImageName, kSocialGameCenterNamespace, "GcScoreData",
                                                       [](auto& c)
                                                       {
                                                           using R = GameCenter::GcScoreData;
                                                           c.Field("m_Category", &R::m_Category);
                                                           // The low and high half are separate fields, and
                                                           // ToScore is the place that joins them. Code that
                                                           // reads a record directly has to combine both, as
                                                           // the low half alone is wrong for large or negative
                                                           // scores.
                                                           c.Field("m_ValueLow", &R::m_ValueLow);
                                                           c.Field("m_ValueHigh", &R::m_ValueHigh);
                                                           c.Field("m_Date", &R::m_Date);
                                                           c.Field("m_FormattedValue", &R::m_FormattedValue);
                                                           c.Field("m_PlayerID", &R::m_PlayerID);
                                                           c.Field("m_Rank", &R::m_Rank);
                                                           AddScriptApiMethods<R>(c);
                                                       });
} // namespace
} // namespace SocialPlatformsFile

// Empty on purpose: a call from another translation unit makes the linker take this object file
// out of a static library, and the registration objects above come with it. Without such a
// reference the linker could drop the file and the classes would not be registered.
void LinkSocialPlatformClasses() {}
