// The immediate-mode GUI core on its own: the clip stack and the event
// queue, in the script API tests' world (the GUI module starts there).
#include <gtest/gtest.h>

#include "Runtime/Interface/imgui/GUIState.h"
#include "Runtime/Interface/imgui/InputEvent.h"
#include "tests/scripting-api/Object/ObjectTestWorld.h"

namespace GUICoreTestsFile
{

// The object tests' fixture counts the console's lines.
class GUIClipTest : public ObjectBindingTest
{
};

TEST_F(GUIClipTest, TheClipStackMapsTheMouseIntoNestedClips)
{
    GUIClipState clip;
    InputEvent event;
    event.SetType(kEventMouseMove);
    event.mousePosition = Vector2f(15, 25);
    clip.BeginScriptGUI(event);
    EXPECT_EQ(event.mousePosition.x, 15.0f);
    clip.Push(event, Rectf(10, 20, 100, 50), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(event.mousePosition.x, 5.0f);
    EXPECT_EQ(event.mousePosition.y, 5.0f);
    EXPECT_TRUE(clip.IsMouseInsideClip());
    EXPECT_EQ(clip.GetVisibleRect(), Rectf(0, 0, 100, 50));
    clip.Push(event, Rectf(-5, 0, 30, 10), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(clip.GetTop()->physicalRect, Rectf(10, 20, 25, 10));
    EXPECT_EQ(clip.GetTop()->scrollOffset.x, -5.0f);
    clip.Pop(event);
    clip.Push(event, Rectf(500, 0, 30, 10), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(clip.GetTop()->physicalRect.width, 0.0f);
    clip.Pop(event);
    clip.Pop(event);
    EXPECT_EQ(CountConsole("Invalid GUIClip stack popping"), 0);
    clip.Pop(event);
    EXPECT_EQ(CountConsole("Invalid GUIClip stack popping"), 1);
    clip.EndScriptGUI(event);
    EXPECT_EQ(event.mousePosition.x, 15.0f);

    SetGUIClipTextureMatrix(Rectf(-10000, -10000, 40000, 40000));
    const Matrix4x4f& m = GetGUIClipTextureMatrix();
    EXPECT_NEAR(m.Get(0, 0) * -10000.0f + m.Get(0, 3), 0.0625f, 1e-6f);
    EXPECT_NEAR(m.Get(0, 0) * 30000.0f + m.Get(0, 3), 0.9375f, 1e-6f);
}

// The event queue is one of the start-up table's objects: it is there before
// the GUI manager and stays, emptied, when the manager goes.
TEST(GUIEventQueue, IsMadeAtStartUpAndOutlivesTheGUIManager)
{
    GUIEventManager* queue = GetGUIEventManagerPtr();
    ASSERT_NE(queue, nullptr);
    queue->Clear();
    QueueGUIKeyEvent(true, 'a', 'a', 0);
    EXPECT_EQ(queue->GetCount(), 1);
    CleanupGUIManager();
    EXPECT_EQ(GetGUIManagerPtr(), nullptr);
    EXPECT_EQ(GetGUIEventManagerPtr(), queue);
    EXPECT_EQ(queue->GetCount(), 0);
    QueueGUIKeyEvent(true, 'b', 'b', 0);
    EXPECT_EQ(queue->GetCount(), 1);
    InitGUIManager();
    EXPECT_EQ(GetGUIEventManagerPtr(), queue);
    queue->Clear();
}
} // namespace GUICoreTestsFile
