/*
 * Stands in for the platform side of the input code: a log capture, an input world and scripted
 * fingers. InputWorld must be built before fingers send events, since it installs the manager,
 * game view, screen size and touch pool they rely on. Fingers then passes touch objects to
 * ProcessTouches, and FrameTouches reads back what the test's own UpdateTouches call made of them.
 * The log capture works through two buffers at file level, so one ReportLog at a time can be in
 * use.
 */
#include "tests/Runtime/Objects/Input/InputTestSupport.h"

#include <algorithm>
#include <cstdarg>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Core/Allocator/MemoryLabels.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Objects/Input/MouseEmulation.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"

namespace InputTests
{
namespace
{
std::vector<std::string> s_Reports;
std::string s_Console;

void RecordReport(const char* message, std::string&, std::string&, int, std::string&, int&, int, int32_t)
{
    s_Reports.push_back(message);
}

int SwallowConsole(int, const char* format, va_list args)
{
    s_Console += VFormatString(format, args);
    return 0;
}

class InputClassEnvironment : public testing::Environment
{
public:
    // Registration comes first, as InitializeAllClasses works on the classes registered by then.
    void SetUp() override
    {
        RegisterClassCallbacks_GameManager();
        RegisterClassCallbacks_GlobalGameManager();
        RegisterClassCallbacks_InputManager();
        Object::InitializeAllClasses();
    }
};

// GoogleTest owns and deletes the environment; adding it from a static initializer gets it in
// place before the tests run.
testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new InputClassEnvironment);
} // namespace

ReportLog::ReportLog()
{
    s_Reports.clear();
    s_Console.clear();
    SetReportPreprocessHook(&RecordReport);
    SetConsoleHook(&SwallowConsole);
}

ReportLog::~ReportLog()
{
    SetReportPreprocessHook(nullptr);
    SetConsoleHook(nullptr);
}

std::vector<std::string> ReportLog::Take()
{
    std::vector<std::string> reports;
    // Swapping empties the buffer, so a second Take returns just what was reported since the
    // first.
    reports.swap(s_Reports);
    return reports;
}

std::string ReportLog::TakeConsole()
{
    std::string console;
    console.swap(s_Console);
    return console;
}

InputWorld::InputWorld() : m_SavedContext(GetManagerContext())
{
    m_Input = std::make_unique<InputManager>(kMemBaseObject, kCreateObjectDefault);
    SetManagerPtrInContext(ManagerContext::kInputManager, m_Input.get());
    m_GameView = std::make_shared<TouchView>(TouchView{0.0f, 0.0f, 320.0f, 480.0f});
    SetTouchGameView(m_GameView);
    GetScreenManager() = ScreenManagerIPhone();
    // Two pixels per point: 640 / 320 and 960 / 480.
    GetScreenManager().UpdateSurface(640, 960, kPortrait);
    ResetEmulatedMouseState();
    InitTouches();
}

InputWorld::~InputWorld()
{
    CleanupInput();
    SetTouchGameView(nullptr);
    SetMouseEventSink(nullptr);
    // The members are destroyed after this body, so the context stops pointing at m_Input before
    // the manager is freed.
    GetManagerContext() = m_SavedContext;
}

int Fingers::Begin(float x, float y, double time, std::shared_ptr<const TouchView> view)
{
    TouchHandle touch = std::make_shared<PlatformTouch>();
    touch->view = view != nullptr ? std::move(view) : m_View;
    touch->location = touch->previousLocation = Vector2f(x, y);
    touch->phase = kTouchBegan;
    touch->timestamp = time;
    m_Touches.push_back(touch);
    // m_Touches never shrinks, so indices stay valid after a lift; m_Down holds just the fingers
    // still on the glass.
    m_Down.push_back(touch);
    Send(int(m_Touches.size()) - 1);
    return int(m_Touches.size()) - 1;
}

void Fingers::Move(int finger, float x, float y, double time)
{
    PlatformTouch& touch = *m_Touches[finger];
    touch.previousLocation = touch.location;
    touch.location = Vector2f(x, y);
    touch.phase = kTouchMoved;
    touch.timestamp = time;
    Send(finger);
}

void Fingers::End(int finger, double time, int phase)
{
    PlatformTouch& touch = *m_Touches[finger];
    // No new location comes with a lift, so the end adds no movement of its own.
    touch.previousLocation = touch.location;
    touch.phase = phase;
    touch.timestamp = time;
    Send(finger);
    std::erase(m_Down, m_Touches[finger]);
}

void Fingers::Send(int finger)
{
    const TouchHandle changed[] = {m_Touches[finger]};
    // The ending touch still belongs to its own event.
    std::vector<TouchHandle> all = m_Down;
    ProcessTouches(changed, all);
}

std::vector<Touch> FrameTouches()
{
    std::vector<Touch> touches(GetFrameTouchCount());
    for (int i = 0; i < int(touches.size()); ++i)
        EXPECT_TRUE(GetFrameTouch(i, touches[i]));
    Touch extra;
    EXPECT_FALSE(GetFrameTouch(int(touches.size()), extra));
    return touches;
}
} // namespace InputTests
