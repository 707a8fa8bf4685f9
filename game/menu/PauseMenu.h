#pragma once

#include <cstdint>

class SlotPreferences;

// In Normal mode ("gameMode" 1) the slot's save point moves to the deer:
// "saveX", "saveY" and "saveBlock" take "playerX", "playerY" and
// "playerBlock"; a Hardcore slot keeps its save point.
void MoveSavePointToDeer(SlotPreferences& preferences, int32_t slot);

// The pause of a game scene: frozen time and a two-button menu (Resume,
// Menu), allowed only while the inventory screen is closed.
class PauseMenu
{
public:
    enum class Action
    {
        kNone,
        kPaused,  // time stopped, the world saved, the menu shown
        kResumed, // time runs, the menu hidden
        kToTitle, // the save point moved (Normal mode), the title loads
    };

    struct Input
    {
        bool pauseKey = false;
        bool startButton = false;
        bool upButton = false;
        bool downButton = false;
        float vertical = 0.0f;
        bool confirm = false;
        bool back = false;
    };

    // One frame's input; what happened to the pause. Menu chosen by the
    // keys moves the save point of `slot` as LoadMenu does.
    Action Update(const Input& input, SlotPreferences& preferences, int32_t slot);
    Action DoPause();
    Action Resume();
    // Copies the deer's place to the slot's save point in Normal mode.
    Action LoadMenu(SlotPreferences& preferences, int32_t slot);

    void SetCanUse(bool canUse) { m_CanUse = canUse; }
    bool Paused() const { return m_Paused; }
    bool UsingPause() const { return m_UsingPause; }
    bool CanMoveDown() const { return m_CanMoveDown; }
    bool CanMoveUp() const { return m_CanMoveUp; }
    int32_t ControllerPos() const { return m_ControllerPos; }

private:
    bool m_Paused = false;
    bool m_UsingPause = false;
    bool m_CanUse = true;
    bool m_CanMoveDown = true;
    bool m_CanMoveUp = true;
    int32_t m_ControllerPos = 0;
};

// The full-screen cover of a game scene: it clears after the scene starts
// and darkens toward the scene that follows when a fade message comes.
class SceneFade
{
public:
    enum class Ending
    {
        kNone,
        kDeathScene,
        kPunish,
        kDeleteGame, // reset the slot, then the title
        kEndGame,    // the prophecy save
        kDeerReturn,
        kNetworkGameOver,
    };

    void StartClearing() { m_FadingOut = true; }
    void DoFade() { m_FadingIn = true; }
    void DoPunishFade() { m_FadingIn = m_IsPunished = true; }
    void DoDeleteFade() { m_FadingIn = m_IsGameOver = true; }
    void DoEndFade() { m_FadingIn = m_IsEndGame = true; }
    void DeerReturnFade() { m_FadingIn = m_DeerReturn = true; }
    void NetworkFade() { m_FadingIn = m_IsNetwork = true; }

    // Moves `alpha` (0.5 is full cover) by one frame; the endings due when
    // the cover completes, in the order they run, kNone after the last.
    struct Result
    {
        float alpha = 0.0f;
        Ending endings[4] = {Ending::kNone, Ending::kNone, Ending::kNone, Ending::kNone};
    };
    Result Step(float alpha, float deltaTime, bool networkGame, bool server);

    bool Finished() const { return m_IsFinished; }

private:
    bool m_FadingOut = false;
    bool m_FadingIn = false;
    bool m_IsGameOver = false;
    bool m_IsPunished = false;
    bool m_IsFinished = false;
    bool m_IsEndGame = false;
    bool m_IsNetwork = false;
    bool m_DeerReturn = false;
};
