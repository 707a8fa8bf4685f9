/*
 * Decides, frame by frame, when a game scene pauses, resumes or leaves for the title, and when its
 * cover has darkened enough for an ending. Both classes only keep flags and report back: the
 * caller carries out the returned Action or endings, and passes the cover's alpha in again on the
 * next step.
 */
#include "game/menu/PauseMenu.h"

#include "game/world/SlotKeys.h"

PauseMenu::Action PauseMenu::Update(const Input& input, SlotPreferences& preferences, int32_t slot)
{
    if (!m_CanUse)
        return Action::kNone;
    Action action = Action::kNone;
    if (input.pauseKey)
        action = DoPause();
    if (input.startButton)
        action = DoPause();
    if (!m_Paused)
        return action;
    if (input.upButton && m_ControllerPos > 0)
        --m_ControllerPos;
    if (input.downButton && m_ControllerPos < 1)
        ++m_ControllerPos;
    // The stick moves the focus once per push and shares its 0 to 1 limits with the buttons above.
    // The latch is used up even when the focus is already at the end.
    if (input.vertical > 0.0f && m_CanMoveDown)
    {
        m_CanMoveDown = false;
        if (m_ControllerPos < 1)
            ++m_ControllerPos;
    }
    else if (input.vertical <= 0.0f)
        m_CanMoveDown = true;
    if (input.vertical < 0.0f && m_CanMoveUp)
    {
        m_CanMoveUp = false;
        if (m_ControllerPos > 0)
            --m_ControllerPos;
    }
    else if (input.vertical >= 0.0f)
        m_CanMoveUp = true;
    if (input.confirm)
    {
        if (m_ControllerPos == 0)
            return Resume();
        return LoadMenu(preferences, slot);
    }
    if (input.back)
        return Resume();
    return action;
}

// Works as a switch: a second call while paused resumes.
PauseMenu::Action PauseMenu::DoPause()
{
    if (m_Paused)
        return Resume();
    if (m_UsingPause || !m_CanUse)
        return Action::kNone;
    m_Paused = true;
    m_UsingPause = true;
    return Action::kPaused;
}

PauseMenu::Action PauseMenu::Resume()
{
    m_Paused = false;
    m_UsingPause = false;
    return Action::kResumed;
}

// The place and its block are copied together, since a position from one block with the number of
// another would not describe where the deer is.
void MoveSavePointToDeer(SlotPreferences& preferences, int32_t slot)
{
    if (preferences.GetInt(SlotKey("gameMode", slot)) != 1)
        return;
    preferences.SetFloat(SlotKey("saveX", slot), preferences.GetFloat(SlotKey("playerX", slot)));
    preferences.SetFloat(SlotKey("saveY", slot), preferences.GetFloat(SlotKey("playerY", slot)));
    preferences.SetInt(SlotKey("saveBlock", slot), preferences.GetInt(SlotKey("playerBlock", slot)));
}

PauseMenu::Action PauseMenu::LoadMenu(SlotPreferences& preferences, int32_t slot)
{
    MoveSavePointToDeer(preferences, slot);
    return Action::kToTitle;
}

// From alpha 0 the cover completes in 4.5 seconds (0.5 * 9); clearing from 0.5 takes 2.5 (0.5 *
// 5). Endings come out only on the step that reaches 0.5, because m_FadingIn is dropped there.
SceneFade::Result SceneFade::Step(float alpha, float deltaTime, bool networkGame, bool server)
{
    Result result;
    result.alpha = alpha;
    if (m_IsFinished)
        return result;
    if (m_FadingOut)
    {
        result.alpha -= deltaTime / 5.0f;
        if (result.alpha <= 0.0f)
            m_FadingOut = false;
    }
    if (!m_FadingIn)
        return result;
    result.alpha += deltaTime / 9.0f;
    if (result.alpha < 0.5f)
        return result;
    m_FadingIn = false;
    int count = 0;
    if (!networkGame)
    {
        if (!m_IsGameOver && !m_IsPunished && !m_IsEndGame && !m_DeerReturn)
            result.endings[count++] = Ending::kDeathScene;
        if (m_IsPunished)
            result.endings[count++] = Ending::kPunish;
        if (m_IsGameOver)
        {
            // From here on Step returns alpha unchanged, so the cover stays as it is.
            m_IsFinished = true;
            result.endings[count++] = Ending::kDeleteGame;
        }
        // Clearing the flags here, before the two checks below, keeps a deer return or network
        // ending from following the end of the game. Without it at most four endings add up
        // (punish, delete, deer return, network), which just fills the array.
        if (m_IsEndGame)
        {
            m_DeerReturn = m_IsGameOver = m_IsPunished = m_IsNetwork = false;
            result.endings[count++] = Ending::kEndGame;
        }
        if (m_DeerReturn)
            result.endings[count++] = Ending::kDeerReturn;
    }
    if (m_IsNetwork && server)
        result.endings[count++] = Ending::kNetworkGameOver;
    return result;
}
