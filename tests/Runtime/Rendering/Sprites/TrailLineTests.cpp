/*
 * Checks the point history, bounds, stored form and update scheduling of the trail and line
 * renderers. A shared fixture creates each renderer on its own game object and destroys these
 * objects after the test. Trail time is passed to UpdateHistory by hand, so points age without a
 * running clock. Renderers waiting for an update sit on a pending list that
 * ProcessPendingRendererUpdates walks.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DelayedCallManager.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Containers/dynamic_array.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Rendering/Sprites/LineRenderer.h"
#include "Runtime/Rendering/Sprites/TrailRenderer.h"

namespace
{
// Keeps the game objects a test creates. Each entry must still be alive at TearDown, so a test
// whose object destroys itself has to remove it from the list.
class TrailLineTest : public testing::Test
{
protected:
    void TearDown() override
    {
        for (GameObject* gameObject : m_GameObjects)
            DestroyGameObjectHierarchy(*gameObject);
        ProcessPendingRendererUpdates();
    }
    template <class T> T& Make(const char* component)
    {
        // The component name must name the class T, since the query result is dereferenced without
        // a check. The null ends the variable argument list.
        GameObject* gameObject = CreateGameObjectWithComponents("holder", "Transform", component, nullptr);
        m_GameObjects.push_back(gameObject);
        return *gameObject->QueryComponent<T>();
    }
    static void MoveTo(Component& component, const Vector3f& p)
    {
        static_cast<Transform*>(component.GetGameObject().GetTransform())->SetPosition(p);
    }
    std::vector<GameObject*> m_GameObjects;
};
} // namespace

TEST_F(TrailLineTest, TrailRecordsMovesFartherThanTheMinimumAndForgetsOldPoints)
{
    TrailRenderer& trail = Make<TrailRenderer>("TrailRenderer");
    trail.SetTime(1.0f);
    trail.SetMinVertexDistance(0.5f);
    // Times and positions are chosen so that two points are recorded, at 0.0 and at 0.3. The move
    // to 0.4 stays under the minimum distance of 0.5 and adds none.
    trail.UpdateHistory(0.0f);
    EXPECT_EQ(trail.GetPointCount(), 1) << "a new trail is armed to record once";
    trail.UpdateHistory(0.1f);
    EXPECT_EQ(trail.GetPointCount(), 1) << "it did not move";

    MoveTo(trail, Vector3f(0.4f, 0, 0));
    trail.UpdateHistory(0.2f);
    EXPECT_EQ(trail.GetPointCount(), 1) << "closer than the minimum distance";
    MoveTo(trail, Vector3f(1, 0, 0));
    trail.UpdateHistory(0.3f);
    ASSERT_EQ(trail.GetPointCount(), 2);
    EXPECT_EQ(trail.GetPositions().front(), Vector3f(1, 0, 0)) << "newest first";

    trail.UpdateHistory(1.0f);
    EXPECT_EQ(trail.GetPointCount(), 2) << "exactly at the lifetime a point stays";
    // The first point is now 1.05 old and drops out, while the second, 0.75 old, stays. At 1.31
    // the second is 1.01 old and goes too.
    trail.UpdateHistory(1.05f);
    EXPECT_EQ(trail.GetPointCount(), 1);
    trail.UpdateHistory(1.31f);
    EXPECT_EQ(trail.GetPointCount(), 0);
}

TEST_F(TrailLineTest, LineBoundsIgnoreTheWidthAndFollowTheSpace)
{
    LineRenderer& line = Make<LineRenderer>("LineRenderer");
    EXPECT_EQ(line.GetPositions().size(), 2u) << "reset gives two points";
    EXPECT_EQ(line.GetParameters().startColor.GetUInt32(), 0xFFFFFFFFu);
    // A width of 4 would enlarge the box if it counted. The expected extent (2, 1, 0) is just half
    // the span of the points, -1 to 3 in x and 0 to 2 in y.
    line.SetWidths(4.0f, 4.0f);
    line.SetPositions({Vector3f(-1, 0, 0), Vector3f(3, 2, 0)});
    MoveTo(line, Vector3f(10, 0, 0));
    line.UpdateTransformInfo();
    EXPECT_EQ(line.GetWorldAABB().m_Center, Vector3f(1, 1, 0)) << "world-space points ignore the transform";
    EXPECT_EQ(line.GetWorldAABB().m_Extent, Vector3f(2, 1, 0));

    line.SetUseWorldSpace(false);
    line.BoundsChanged();
    line.UpdateTransformInfo();
    // In local space the transform applies, so the centre x moves from 1 to 1 + 10 = 11.
    EXPECT_EQ(line.GetWorldAABB().m_Center, Vector3f(11, 1, 0));
}

// The stored form ends with one byte for the space, unpadded: a line that
// draws in world space writes 1 last, one in local space 0, and the two
// forms are one size.
TEST_F(TrailLineTest, TheStoredLineEndsWithItsSpaceByte)
{
    LineRenderer& line = Make<LineRenderer>("LineRenderer");
    line.SetPositions({Vector3f(-1, 0, 0), Vector3f(3, 2, 0), Vector3f(4, 4, 0)});
    // The line is captured by reference, so each call stores the state it has at that moment.
    auto written = [&line] {
        dynamic_array<uint8_t> bytes;
        EXPECT_TRUE(WriteObjectToBuffer(line, bytes, 0));
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    };
    line.SetUseWorldSpace(true);
    const std::vector<uint8_t> world = written();
    line.SetUseWorldSpace(false);
    const std::vector<uint8_t> local = written();
    // This must stop the test on failure, because back() on an empty vector is undefined.
    ASSERT_FALSE(world.empty());
    ASSERT_EQ(world.size(), local.size());
    EXPECT_EQ(world.back(), 1);
    EXPECT_EQ(local.back(), 0);
}

TEST_F(TrailLineTest, TrailStaysOnThePendingListAndOtherRenderersRunOnce)
{
    TrailRenderer& trail = Make<TrailRenderer>("TrailRenderer");
    LineRenderer& line = Make<LineRenderer>("LineRenderer");
    ProcessPendingRendererUpdates();
    // The walk ends although the trail queues itself again while it runs.
    EXPECT_TRUE(trail.IsPendingUpdate());
    EXPECT_FALSE(line.IsPendingUpdate());
    ProcessPendingRendererUpdates();
    EXPECT_TRUE(trail.IsPendingUpdate());
    // The trail queues itself again on each walk, so it takes an explicit call to get it off the
    // list.
    trail.SetPendingUpdate(false);
    EXPECT_FALSE(trail.IsPendingUpdate());
}

TEST_F(TrailLineTest, AutodestructTrailDestroysItsGameObjectOnceItsPointsAreGone)
{
    ManagerContext& context = GetManagerContext();
    Object* savedTime = context.GetManager(ManagerContext::kTimeManager);
    Object* savedCalls = context.GetManager(ManagerContext::kDelayedCallManager);
    auto* time = static_cast<TimeManager*>(Object::Produce(ClassID::TimeManager));
    auto* calls = static_cast<DelayedCallManager*>(Object::Produce(ClassID::DelayedCallManager));
    // The test puts its own time and call managers into the global context, so it controls when
    // the delayed destruction runs. The earlier ones are saved above and put back at the end.
    context.SetManager(ManagerContext::kTimeManager, time);
    context.SetManager(ManagerContext::kDelayedCallManager, calls);
    time->SetCurFrameTime(5.0);
    time->SetCurFixedTime(5.0);

    TrailRenderer& trail = Make<TrailRenderer>("TrailRenderer");
    GameObject* holder = &trail.GetGameObject();
    // The ID is taken while the object lives; once it is destroyed the pointer can no longer be
    // followed, but the ID can still be looked up.
    const int32_t holderID = holder->GetInstanceID();
    trail.SetAutodestruct(true);
    trail.SetTime(1.0f);
    trail.UpdateHistory(0.0f);
    MoveTo(trail, Vector3f(1, 0, 0));
    trail.UpdateHistory(0.1f);
    ASSERT_EQ(trail.GetPointCount(), 2);
    trail.UpdateHistory(2.0f); // both points expire
    // The trail does not destroy its object inside UpdateHistory. It queues one call, which runs
    // at the manager's update below.
    EXPECT_EQ(calls->GetPendingCallCount(), 1u);
    calls->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ(Object::IDToPointer(holderID), nullptr);
    // TearDown would otherwise destroy the same game object a second time. The pointer is only
    // compared here, not followed.
    m_GameObjects.erase(std::find(m_GameObjects.begin(), m_GameObjects.end(), holder));

    // The saved managers go back before the test's own are destroyed, so the context does not
    // point at a dead manager.
    context.SetManager(ManagerContext::kTimeManager, savedTime);
    context.SetManager(ManagerContext::kDelayedCallManager, savedCalls);
    ObjectDestroyAndUnregister(calls);
    ObjectDestroyAndUnregister(time);
}
