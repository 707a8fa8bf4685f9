/*
 * Covers the services that the engine hands to the physics kit: an error stream that turns kit
 * reports into log messages, a job dispatcher backed by the job queue, and an allocator. Reports
 * are caught by a capture object and read back from a list shared through a static accessor. The
 * world test lets a crate fall first with no job queue and then with one, and expects the same
 * resting height.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Jobs/JobQueue.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Physics/PhysicsJobDispatch.h"
#include "tests/Runtime/Simulation/Physics/PhysicsTestSupport.h"

namespace PhysicsJobDispatchTestsFile
{
using ReportCapture = PhysicsReportCapture;

std::vector<PhysicsReportCapture::Report>& Reports()
{
    return PhysicsReportCapture::Reports();
}

TEST(PhysicsErrorStream, KitReportsBecomeEngineMessagesByTheirCode)
{
    struct Case
    {
        PhysicsKit::ErrorCode code;
        int mode; // 0: no message
        const char* file;
        int line;
    };
    // Performance and debug warnings give no message. Info is logged without its file and line,
    // while the other codes, even a bare 4096 cast to the type, become errors that keep both.
    const Case cases[] = {
        {PhysicsKit::ErrorCode::PerfWarning, 0, "", 0},
        {PhysicsKit::ErrorCode::DebugWarning, 0, "", 0},
        {PhysicsKit::ErrorCode::DebugInfo, kLogMode, "", 0},
        {PhysicsKit::ErrorCode::InvalidParameter, kErrorMode, "kit/Shape.cpp", 42},
        {PhysicsKit::ErrorCode::InvalidOperation, kErrorMode, "kit/Shape.cpp", 42},
        {PhysicsKit::ErrorCode::OutOfMemory, kErrorMode, "kit/Shape.cpp", 42},
        {PhysicsKit::ErrorCode::InternalError, kErrorMode, "kit/Shape.cpp", 42},
        {PhysicsKit::ErrorCode::Abort, kErrorMode, "kit/Shape.cpp", 42},
        {static_cast<PhysicsKit::ErrorCode>(4096), kErrorMode, "kit/Shape.cpp", 42},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.code));
        ReportCapture capture;
        GetPhysicsErrorStream().reportError(c.code, "the kit speaks", "kit/Shape.cpp", 42);
        if (c.mode == 0)
        {
            EXPECT_TRUE(Reports().empty());
            // There is no report to look at, and reading entry 0 of the empty list would be out of
            // range.
            continue;
        }
        ASSERT_EQ(Reports().size(), 1u);
        EXPECT_EQ(Reports()[0].message, "the kit speaks");
        EXPECT_EQ(Reports()[0].mode, c.mode);
        EXPECT_EQ(Reports()[0].file, c.file);
        EXPECT_EQ(Reports()[0].line, c.line);
    }
}

TEST(PhysicsErrorStream, ALayerErrorDuringPlayReachesTheEngineLog)
{
    ASSERT_NE(GetDynamicsScene(), nullptr);
    ReportCapture capture;
    PhysicsKit::RigidActor* actor = GetDynamicsScene()->CreateDynamicActor(PhysicsKit::Pose());
    PhysicsKit::Pose bad;
    bad.p.x = std::numeric_limits<float>::quiet_NaN();
    actor->SetGlobalPose(bad);
    // The actor is released before the assertions, because a failing ASSERT returns at once and
    // would leave it in the scene.
    GetDynamicsScene()->ReleaseActor(actor);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].mode, kErrorMode);
    EXPECT_EQ(Reports()[0].message, "SetGlobalPose: the pose is not valid.");
    EXPECT_NE(Reports()[0].file.find("PhysicsKitActor.cpp"), std::string::npos);
}

TEST(PhysicsJobDispatch, TheDispatcherCountsTheQueuesWorkersAndTheCompletionTaskHasItsName)
{
    EXPECT_EQ(GetPhysicsKitJobDispatcher().getWorkerCount(), static_cast<uint32_t>(GetJobQueueThreadCount()));
    CompletionTask task;
    EXPECT_STREQ(task.getName(), "Completion Task");
    // A fresh task that nobody has submitted or run must not count as done.
    EXPECT_FALSE(task.IsDone());
}

TEST(PhysicsJobDispatch, TheAllocatorGivesAlignedBlocksUnderThePhysicsLabel)
{
    // 24 is not a multiple of 16, so the alignment has to come from the allocator and not from the
    // size asked for.
    void* block = GetNovodexAllocator().allocate(24, "type", "file", 1);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    GetNovodexAllocator().deallocate(block);
}

class PhysicsJobDispatchWorld : public PhysicsWorldTest
{
protected:
    void SetUp() override
    {
        PhysicsWorldTest::SetUp();
        // The ground is 1 high and centred at y = -0.5, so its top is at y = 0. It is 40 wide and
        // carries crates from x = -20 to 20.
        GameObject& ground = Make("ground", Vector3f(0, -0.5f, 0), "BoxCollider");
        ground.QueryComponent<BoxCollider>()->SetSize(Vector3f(40, 1, 40));
    }
    // Drops a crate from y = 3 and returns its height after the given steps; at rest on the ground
    // the centre is at 0.5. Crates stay in the world, so calls need different x values to keep one
    // from landing on another.
    float FallAt(float x, int steps)
    {
        GameObject& crate = Make("crate", Vector3f(x, 3, 0), "BoxCollider", "Rigidbody");
        Step(steps);
        return static_cast<Transform*>(crate.GetTransform())->GetPosition().y;
    }
};

TEST_F(PhysicsJobDispatchWorld, StepsCompleteWithoutWorkersAndOnTheQueuesWorkersAlike)
{
    ASSERT_EQ(GetJobQueue(), nullptr) << "the engine runs jobs in place unless a queue is made";
    EXPECT_EQ(GetPhysicsKitJobDispatcher().getWorkerCount(), 0u);
    const float inPlace = FallAt(0, 80);
    EXPECT_NEAR(inPlace, 0.5f, 0.05f);

    CreateJobQueue();
    // Destroys the queue however the test ends, including by the skip below or a failed assertion.
    // Later tests, and the first assertion of this one, expect that no queue is left.
    struct QueueScope
    {
        ~QueueScope() { DestroyJobQueue(); }
    } queue;
    if (GetJobQueueThreadCount() == 0)
        GTEST_SKIP() << "one processor: the queue has no workers";
    EXPECT_GT(GetPhysicsKitJobDispatcher().getWorkerCount(), 0u);
    // The second crate falls 10 units away from the first, which still lies on the ground.
    EXPECT_NEAR(FallAt(10, 80), inPlace, 1e-3f);
}
} // namespace PhysicsJobDispatchTestsFile
