#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/Input/InputManager.h"
#include "Runtime/Objects/Input/TouchInput.h"

namespace InputTests
{
// Collects the messages reported while it lives and keeps them off the console.
class ReportLog
{
public:
    ReportLog();
    ~ReportLog();
    ReportLog(const ReportLog&) = delete;
    ReportLog& operator=(const ReportLog&) = delete;
    std::vector<std::string> Take();
    std::string TakeConsole();
};

// An input manager in slot 1 for the test's life, the touch pool at graphics
// start, and a 640 x 960 pixel screen behind a 320 x 480 point game view.
class InputWorld
{
public:
    InputWorld();
    ~InputWorld();

    InputManager& Input() { return *m_Input; }
    const std::shared_ptr<TouchView>& GameView() const { return m_GameView; }

private:
    ManagerContext m_SavedContext;
    std::unique_ptr<InputManager> m_Input;
    std::shared_ptr<TouchView> m_GameView;
};

// Fingers on the glass: each event updates the finger's touch object and
// hands it to the touch layer with every finger still down.
class Fingers
{
public:
    explicit Fingers(std::shared_ptr<const TouchView> view) : m_View(std::move(view)) {}

    // Returns the finger's index among those created.
    int Begin(float x, float y, double time, std::shared_ptr<const TouchView> view = nullptr);
    void Move(int finger, float x, float y, double time);
    void End(int finger, double time, int phase = kTouchEnded);
    void Tap(int finger, int tapCount) { m_Touches[finger]->tapCount = tapCount; }
    const TouchHandle& Handle(int finger) const { return m_Touches[finger]; }

private:
    void Send(int finger);
    std::shared_ptr<const TouchView> m_View;
    std::vector<TouchHandle> m_Touches;
    std::vector<TouchHandle> m_Down;
};

// The frame's snapshot through the script-facing reads.
std::vector<Touch> FrameTouches();
} // namespace InputTests
