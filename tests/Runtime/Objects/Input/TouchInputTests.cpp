/*
 * Checks how platform touch events become the per-frame touch records that scripts read. Fingers
 * sends events through ProcessTouches into a fixed pool; UpdateTouches closes the frame, and
 * FrameTouches or GetFrameTouch then read its snapshot. Several events of one finger fold into one
 * record, so the table test drives whole frames and compares snapshots. Each test builds its own
 * InputWorld first, because the touch pool and screen are global state.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "Runtime/Objects/Input/TouchInput.h"
#include "tests/Runtime/Objects/Input/InputTestSupport.h"

namespace TouchInputTestsFile
{
using namespace InputTests;

namespace
{
// One finger as the frame's snapshot shows it.
struct Seen
{
    int fingerId;
    int phase;
    Vector2f position;
    Vector2f delta;
    float timeDelta;
};

struct FoldingCase
{
    const char* name;
    // Each entry runs the platform events of one frame; UpdateTouches follows.
    std::vector<std::function<void(Fingers&)>> frames;
    // The snapshot after each frame.
    std::vector<std::vector<Seen>> expected;
};

// Points of the 320 x 480 view; pixels of the 640 x 960 screen, y up.
Vector2f Px(float x, float y)
{
    // For (160, 120): x = 320, y = 960 - 240 = 720. The factor 2 is 640 / 320, so this holds only
    // for InputWorld's screen and view.
    return Vector2f(2.0f * x, 960.0f - 2.0f * y);
}

TEST(TouchFolding, EventsOfAFrameFoldIntoOneRecordPerFinger)
{
    // In the first case the touch begins and ends before UpdateTouches runs. The snapshot shows
    // Began and holds the end back for the next frame, so a script polling once a frame sees both
    // phases; both carry 1.05 - 1.0 = 0.05 seconds.
    const FoldingCase cases[] = {
        {"began and ended in one frame: Began now, Ended next frame, then gone",
         {[](Fingers& f) { f.End(f.Begin(160, 120, 1.0), 1.05); }, [](Fingers&) {}, [](Fingers&) {}},
         {{{0, kTouchBegan, Px(160, 120), {0, 0}, 0.05f}}, {{0, kTouchEnded, Px(160, 120), {0, 0}, 0.05f}}, {}}},
        {"moves of one frame are summed, in pixels and seconds",
         {[](Fingers& f) { f.Begin(100, 100, 1.0); },
          [](Fingers& f)
          {
              f.Move(0, 110, 100, 1.01);
              // From (100, 100) to (130, 90) is 30 points right and 10 up, so (60, 20) pixels,
              // over 1.03 - 1.0 seconds.
              f.Move(0, 130, 90, 1.03);
          }},
         {{{0, kTouchBegan, Px(100, 100), {0, 0}, 0.0f}}, {{0, kTouchMoved, Px(130, 90), {60, 20}, 0.03f}}}},
        {"a finger held still is Stationary with no movement and its last time delta",
         {[](Fingers& f) { f.Begin(10, 10, 1.0); }, [](Fingers& f) { f.Move(0, 20, 10, 1.25); }, [](Fingers&) {}},
         {{{0, kTouchBegan, Px(10, 10), {0, 0}, 0.0f}},
          {{0, kTouchMoved, Px(20, 10), {20, 0}, 0.25f}},
          {{0, kTouchStationary, Px(20, 10), {0, 0}, 0.25f}}}},
        {"finger ids stay fixed when a lower one lifts; a new finger takes the lowest free id",
         {[](Fingers& f)
          {
              f.Begin(10, 10, 1.0);
              f.Begin(50, 50, 1.0);
          },
          [](Fingers& f) { f.End(0, 1.1); },
          [](Fingers& f)
          {
              // Finger 0 was shown as Ended in the frame before, so its id is free again and goes
              // to the new finger, while finger 1 keeps its own. Finger 1's time runs from its
              // last event at 1.0, hence 0.2.
              f.Move(1, 60, 50, 1.2);
              f.Begin(90, 90, 1.2);
          }},
         {{{0, kTouchBegan, Px(10, 10), {0, 0}, 0.0f}, {1, kTouchBegan, Px(50, 50), {0, 0}, 0.0f}},
          {{0, kTouchEnded, Px(10, 10), {0, 0}, 0.1f}, {1, kTouchStationary, Px(50, 50), {0, 0}, 0.0f}},
          {{0, kTouchBegan, Px(90, 90), {0, 0}, 0.0f}, {1, kTouchMoved, Px(60, 50), {20, 0}, 0.2f}}}},
        {"a move after the end in the same frame does not revive the finger",
         {[](Fingers& f) { f.Begin(10, 10, 1.0); },
          [](Fingers& f)
          {
              f.Move(0, 30, 10, 1.1);
              // The end carries no movement, so the frame keeps the move's 20 points as 40 pixels,
              // shows the cancelled phase and spans 1.2 - 1.0 seconds.
              f.End(0, 1.2, kTouchCanceled);
          }},
         {{{0, kTouchBegan, Px(10, 10), {0, 0}, 0.0f}}, {{0, kTouchCanceled, Px(30, 10), {40, 0}, 0.2f}}}},
    };
    for (const FoldingCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        InputWorld world;
        Fingers fingers(world.GameView());
        ASSERT_EQ(c.frames.size(), c.expected.size());
        for (size_t frame = 0; frame < c.frames.size(); ++frame)
        {
            SCOPED_TRACE("frame " + std::to_string(frame));
            c.frames[frame](fingers);
            // Runs for frames without events too; that is how a moved finger turns Stationary and
            // an ended one leaves.
            UpdateTouches();
            const std::vector<Touch> seen = FrameTouches();
            ASSERT_EQ(seen.size(), c.expected[frame].size());
            for (size_t i = 0; i < seen.size(); ++i)
            {
                const Seen& want = c.expected[frame][i];
                EXPECT_EQ(seen[i].m_FingerId, want.fingerId);
                EXPECT_EQ(seen[i].m_Phase, want.phase);
                EXPECT_EQ(seen[i].m_Position, want.position);
                EXPECT_FLOAT_EQ(seen[i].m_PositionDelta.x, want.delta.x);
                EXPECT_FLOAT_EQ(seen[i].m_PositionDelta.y, want.delta.y);
                EXPECT_NEAR(seen[i].m_TimeDelta, want.timeDelta, 1e-5f);
            }
        }
    }
}

TEST(TouchFolding, PositionIsInScreenPixelsFromTheBottomAndRawPositionInViewPoints)
{
    InputWorld world;
    Fingers fingers(world.GameView());
    fingers.Begin(160, 120, 1.0);
    UpdateTouches();
    Touch touch;
    ASSERT_TRUE(GetFrameTouch(0, touch));
    EXPECT_EQ(touch.m_RawPosition, Vector2f(160, 120));
    EXPECT_EQ(touch.m_Position, Vector2f(320, 720));
    // The view's top left corner is at the top of the screen, 960, and its bottom left at 0.
    EXPECT_EQ(ViewPointToScreenPixels(*world.GameView(), Vector2f(0, 0)), Vector2f(0, 960));
    EXPECT_EQ(ViewPointToScreenPixels(*world.GameView(), Vector2f(0, 480)), Vector2f(0, 0));
}

TEST(TouchFolding, ViewPoliciesDropOrRemeasureTouches)
{
    InputWorld world;
    Fingers fingers(world.GameView());
    auto accessory = std::make_shared<TouchView>(TouchView{0, 400, 320, 40});
    auto banner = std::make_shared<TouchView>(TouchView{0, 430, 320, 50});
    SetViewTouchPolicy(accessory, kViewTouchIgnore);
    // The banner starts at y 430. Under this policy the raw point stays in game view points, (20,
    // 440).
    SetViewTouchPolicy(banner, kViewTouchGameViewCoordinates);
    fingers.Begin(20, 410, 1.0, accessory);
    fingers.Begin(20, 440, 1.0, banner);
    UpdateTouches();
    std::vector<Touch> seen = FrameTouches();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].m_RawPosition, Vector2f(20, 440));
    // Without a policy the banner measures in its own frame.
    ClearViewTouchPolicy(banner.get());
    fingers.Move(1, 20, 450, 1.1);
    UpdateTouches();
    seen = FrameTouches();
    ASSERT_EQ(seen.size(), 1u);
    // 450 - 430 = 20: measured from the banner's own top.
    EXPECT_EQ(seen[0].m_RawPosition, Vector2f(20, 20));
    ClearViewTouchPolicy(accessory.get());
}

TEST(TouchFolding, The129thTouchIsDroppedAndAMissingTouchGoesStale)
{
    InputWorld world;
    Fingers fingers(world.GameView());
    ReportLog log;
    // One finger more than the pool's 128 records; the last one is dropped with a report.
    for (int i = 0; i < kMaxTouchCount + 1; ++i)
        fingers.Begin(float(i), 10, 1.0);
    EXPECT_EQ(log.Take(), std::vector<std::string>{"Out of free touches!"});
    UpdateTouches();
    EXPECT_EQ(GetFrameTouchCount(), kMaxTouchCount);

    // The platform's next event no longer lists finger 5.
    const TouchHandle one[] = {fingers.Handle(0)};
    std::vector<TouchHandle> all;
    for (int i = 0; i < kMaxTouchCount; ++i)
    {
        if (i != 5)
            all.push_back(fingers.Handle(i));
    }
    // Fingers::Move would send its own list, which still holds finger 5, so the phase is set by
    // hand and the shortened list passed directly.
    fingers.Handle(0)->phase = kTouchMoved;
    ProcessTouches(one, all);
    EXPECT_EQ(log.Take(), std::vector<std::string>{"Stale touch detected!"});
    // Fingers took the records in order, so finger 5 is in record 5; it is cancelled, as no end
    // event came for it.
    EXPECT_EQ(GetPoolTouchRecord(5).touch.m_Phase, kTouchCanceled);
}

TEST(TouchFolding, ResetLeavesEveryRecordCancelledWithItsIndexAsFingerId)
{
    InputWorld world;
    Fingers fingers(world.GameView());
    fingers.Begin(1, 1, 1.0);
    UpdateTouches();
    ResetTouchPool();
    for (int i = 0; i < kMaxTouchCount; ++i)
    {
        EXPECT_EQ(GetPoolTouchRecord(i).touch.m_FingerId, i);
        EXPECT_EQ(GetPoolTouchRecord(i).touch.m_Phase, kTouchCanceled);
        EXPECT_EQ(GetPoolTouchRecord(i).platformTouch, nullptr);
    }
    EXPECT_EQ(GetFrameTouchCount(), 0);
    EXPECT_EQ(GetActiveTouchCount(), 0);
}
} // namespace
} // namespace TouchInputTestsFile
