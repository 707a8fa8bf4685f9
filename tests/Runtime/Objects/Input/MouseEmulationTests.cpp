/*
 * Checks the mouse state and mouse events made from touches. Each simulated frame runs finger
 * events, then Frame, which calls UpdateTouches and hands back the events the sink collected, then
 * the checks, then EndFrame. Key codes 323 to 325 stand for mouse buttons 0 to 2 in the input
 * manager.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "Runtime/Objects/Input/MouseEmulation.h"
#include "Runtime/Objects/Input/TouchInput.h"
#include "tests/Runtime/Objects/Input/InputTestSupport.h"

namespace MouseEmulationTestsFile
{
using namespace InputTests;

namespace
{
std::vector<EmulatedMouseEvent> s_Events;

void Collect(const EmulatedMouseEvent& event)
{
    s_Events.push_back(event);
}

class MouseEmulationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        s_Events.clear();
        // InputWorld's destructor removes this sink again.
        SetMouseEventSink(&Collect);
    }

    std::vector<EmulatedMouseEvent> Frame()
    {
        UpdateTouches();
        std::vector<EmulatedMouseEvent> events;
        events.swap(s_Events);
        return events;
    }

    void EndFrame() { m_World.Input().ClearKeysDownUp(); }

    InputWorld m_World;
    // Declared after m_World, whose view the initializer reads.
    Fingers m_Fingers{m_World.GameView()};
};

TEST_F(MouseEmulationTest, OneFingerPressesDragsAndReleasesMouseZero)
{
    InputManager& input = m_World.Input();
    m_Fingers.Begin(100, 100, 1.0);
    std::vector<EmulatedMouseEvent> events = Frame();
    EXPECT_TRUE(input.GetKeyDown(323));
    // Finger at (100, 100) points: x = 2 * 100, y = 960 - 2 * 100, counted from the bottom. The
    // event below has y from the top, hence 200.
    EXPECT_EQ(input.GetMousePosition(), Vector2f(200, 760));
    // The first position counts as a move from the origin.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, kMouseMoveEvent);
    EXPECT_EQ(events[1].type, kMouseDownEvent);
    EXPECT_EQ(events[1].button, 0);
    EXPECT_EQ(events[1].position, Vector2f(200, 200));
    EXPECT_EQ(events[1].clickCount, 1);
    EndFrame();

    m_Fingers.Move(0, 110, 100, 1.1);
    events = Frame();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, kMouseDragEvent);
    EXPECT_EQ(events[0].delta, Vector2f(20, 0));
    EndFrame();

    // A frame without movement posts nothing and keeps the position.
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(input.GetMousePosition(), Vector2f(220, 760));
    EndFrame();

    m_Fingers.End(0, 1.3);
    events = Frame();
    EXPECT_TRUE(input.GetKeyUp(323));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, kMouseUpEvent);
    EXPECT_EQ(events[1].type, kMouseUpEvent);
    // The second release carries no finger position: its x is the largest float.
    EXPECT_EQ(events[1].position.x, std::numeric_limits<float>::max());
}

TEST_F(MouseEmulationTest, TwoFingersHoldTwoButtonsAndThreeHoldTheThirdSilently)
{
    InputManager& input = m_World.Input();
    m_Fingers.Begin(100, 100, 1.0);
    m_Fingers.Begin(200, 300, 1.0);
    m_Fingers.Begin(0, 0, 1.0);
    // Tap only sets the count on the touch object; the Move to the same spot is what sends it to
    // the touch layer.
    m_Fingers.Tap(1, 2);
    m_Fingers.Move(1, 200, 300, 1.0);
    std::vector<EmulatedMouseEvent> events = Frame();
    EXPECT_TRUE(input.GetKey(323) && input.GetKey(324) && input.GetKey(325));
    for (const EmulatedMouseEvent& event : events)
        EXPECT_NE(event.button, 2);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].clickCount, 2);
    EndFrame();

    m_Fingers.End(2, 1.1);
    m_Fingers.Move(0, 110, 100, 1.1);
    m_Fingers.Move(1, 210, 300, 1.1);
    events = Frame();
    EndFrame();
    // A frame with no new events lets the lifted third finger drop out.
    events = Frame();
    // The position is the mean of the two fingers: (110, 100) and (210, 300) give (160, 200)
    // points, so (320, 960 - 400) pixels.
    EXPECT_EQ(input.GetMousePosition(), Vector2f(320, 560));
    EXPECT_FALSE(input.GetKey(325));
    m_Fingers.Move(0, 120, 100, 1.2);
    events = Frame();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, kMouseDragEvent);
    EXPECT_EQ(events[0].button, 1);
}
} // namespace
} // namespace MouseEmulationTestsFile
