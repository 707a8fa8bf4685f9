/*
 * Turns three script messages into calls on the GameCenterManager facade and reports what comes
 * back. InitGameCneter registers two achievements, subscribes the static handlers and then starts
 * the facade; the two submit methods pass on a score or a progress percentage. The handlers use no
 * instance state: they read the result or the facade, then write to the log or open a pop-up.
 */
#include "kits/platform-services/JSHelper.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "kits/platform-services/GameCenterManager.h"
#include "kits/platform-services/PavrelPopUpManager.h"
#include "scripting-api/Application/Debug.h"
#include "scripting-api/Lang/RuntimeErrors.h"
#include "scripting-api/Object/GameObject.h"

namespace
{
void HelperLog(const std::string& text)
{
    // The length goes along with the pointer, so the text is not cut at a zero byte.
    VelkoEngine::Debug::Log(Trellis::NewStringLen(text.data(), text.size()));
}

// The class library's single-precision parse of an invariant number; a text
// that is none raises the format error.
float ParseHelperSingle(const std::string& text)
{
    const char* start = text.c_str();
    while (*start == ' ' || *start == '\t')
        ++start;
    char* end = nullptr;
    // strtof reports a range error through errno and does not clear it on success, so an older
    // value has to go first.
    errno = 0;
    const float value = std::strtof(start, &end);
    while (end != nullptr && (*end == ' ' || *end == '\t'))
        ++end;
    // No number at all (an empty text included), leftover characters or a value outside float's
    // range end in the format error: " 12.5 " gives 12.5, while "12.5x" stops at the x and raises.
    if (end == start || end == nullptr || *end != '\0' || errno == ERANGE)
        VelkoEngine::RaiseFormat();
    return value;
}

// Splits at each "|" and keeps empty fields. It starts with one field, so the result is never
// empty and fields[0] always exists: "50|a" gives "50" and "a", an empty text gives one empty
// field.
std::vector<std::string> SplitHelperText(const std::string& text)
{
    std::vector<std::string> fields(1);
    for (char c : text)
        if (c == '|')
            fields.emplace_back();
        else
            fields.back().push_back(c);
    return fields;
}
} // namespace

void JSHelper::InitGameCneter()
{
    // Achievements and handlers are in place before Init, so whatever Init sets off already finds
    // them.
    GameCenterManager::RegisterAchievement(TEST_ACHIEVEMENT_1_ID);
    GameCenterManager::RegisterAchievement(TEST_ACHIEVEMENT_2_ID);
    GameCenterManager::OnAchievementsLoaded.Add(&HandleOnAchievementsLoaded);
    GameCenterManager::OnAchievementsProgress.Add(&HandleOnAchievementsProgress);
    GameCenterManager::OnAchievementsReset.Add(&HandleOnAchievementsReset);
    GameCenterManager::OnPlayerScoreLoaded.Add(&HandleOnPlayerScoreLoaded);
    GameCenterManager::OnAuthFinished.Add(&HandleOnAuthFinished);
    VelkoEngine::Object::DontDestroyOnLoad(gameObject());
    GameCenterManager::Init();
    HelperLog("InitGameCenter");
}

void JSHelper::SubmitScore(int32_t score)
{
    HelperLog("SubmitScore");
    GameCenterManager::ReportScore(int64_t(score), leaderboardId);
}

void JSHelper::SubmitAchievement(Trellis::ScriptString* data)
{
    // A null message counts as an empty text and so fails in the number parse. "50|a" submits 50
    // for "a"; a third field would be ignored.
    const std::vector<std::string> fields = SplitHelperText(data != nullptr ? Trellis::StringToUTF8(data) : std::string());
    const float percent = ParseHelperSingle(fields[0]);
    if (fields.size() < 2)
        RaiseIndexOutOfRangeException("Index was outside the bounds of the array.");
    const std::string& id = fields[1];
    HelperLog("SubmitAchievement: " + id + "  " + Pavrel::FloatToText(percent));
    GameCenterManager::SubmitAchievement(percent, id);
}

void JSHelper::HandleOnAchievementsLoaded(const PAV_Result&)
{
    HelperLog("Achievements loaded from iOS Game Center");
    for (const std::shared_ptr<GK_AchievementTemplate>& tpl : GameCenterManager::Achievements())
        HelperLog(tpl->Id + ":  " + Pavrel::FloatToText(tpl->Progress()));
}

void JSHelper::HandleOnAchievementsProgress(const GK_AchievementProgressResult& result)
{
    HelperLog("OnAchievementProgress");
    if (const std::shared_ptr<GK_AchievementTemplate>& tpl = result.Achievement())
        HelperLog(tpl->Id + ":  " + Pavrel::FloatToText(tpl->Progress()));
}

void JSHelper::HandleOnAchievementsReset(const PAV_Result&)
{
    HelperLog("All Achievements were reset");
}

void JSHelper::HandleOnPlayerScoreLoaded(const GK_PlayerScoreLoadedResult& result)
{
    // A failed load, or one without a score, opens no pop-up and leaves no log line.
    if (!result.IsSucceeded() || result.loadedScore() == nullptr)
        return;
    const GK_Score& score = *result.loadedScore();
    PavrelPopUpManager::showMessage("Leaderboard " + score.leaderboardId(), "Score: " + score.score() + "\nRank:" + std::to_string(score.rank()));
}

void JSHelper::HandleOnAuthFinished(const PAV_Result& result)
{
    // The result tells only whether the sign-in succeeded; the player comes from the facade and
    // may still be null.
    const std::shared_ptr<GK_Player>& player = GameCenterManager::Player();
    if (!result.IsSucceeded() || player == nullptr)
        return;
    PavrelPopUpManager::showMessage("Player Authenticated", "ID: " + player->Id() + "\nName: " + player->DisplayName());
}

namespace
{
const ScriptBehaviourRegistration<JSHelper> s_JSHelperScript("KitScripts.dll", "", "JSHelper",
                                                             [](auto& c)
                                                             {
                                                                 // The message name is a literal apart from the
                                                                 // method's own name, so both spellings have to stay
                                                                 // as the senders use them.
                                                                 c.template Method<&JSHelper::InitGameCneter>("InitGameCneter");
                                                                 c.template Method<&JSHelper::SubmitScore>("SubmitScore");
                                                                 c.template Method<&JSHelper::SubmitAchievement>("SubmitAchievement");
                                                             });
} // namespace
