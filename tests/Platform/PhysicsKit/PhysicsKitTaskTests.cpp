/*
 * Scene steps are run as tasks through different dispatchers, and the tests check when the step
 * and its completion task run and what happens to bad input. HeldDispatcher queues tasks until a
 * test runs them by hand, while ThreadDispatcher gives each task its own thread. A Completion is
 * held by two references, the caller's and the step's, and runs once both are dropped. The last
 * tests install an ErrorLog through FoundationScope and check that invalid values are refused,
 * reported and leave the state unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"

namespace PhysicsKitTaskTestsFile
{
using namespace PhysicsKit;

Pose At(float x, float y, float z)
{
    Pose pose;
    pose.p = Vector3f(x, y, z);
    return pose;
}

// Keeps submitted tasks until the test runs them, as a queue with no
// workers does until the waiting thread helps.
struct HeldDispatcher : CpuDispatcher
{
    // Holds bare pointers: a submitted task must stay alive until RunOne has released it.
    std::deque<BaseTask*> tasks;
    std::vector<std::string> submitted;
    void submitTask(BaseTask& task) override
    {
        submitted.push_back(task.getName());
        tasks.push_back(&task);
    }
    uint32_t getWorkerCount() const override { return 0; }
    bool RunOne()
    {
        if (tasks.empty())
            return false;
        BaseTask* task = tasks.front();
        // The task leaves the queue before it runs, because its release may submit another one:
        // letting go of the step puts the completion task at the back.
        tasks.pop_front();
        task->run();
        task->release();
        return true;
    }
};

// Runs every task on a thread of its own.
struct ThreadDispatcher : CpuDispatcher
{
    std::mutex mutex;
    std::vector<std::thread> threads;
    ~ThreadDispatcher() override
    {
        // A std::thread destroyed while still joinable ends the program, so all of them are joined
        // first.
        for (std::thread& thread : threads)
            thread.join();
    }
    void submitTask(BaseTask& task) override
    {
        // Submissions can come from different threads: the step's own thread submits the
        // completion task if it drops the last reference.
        std::lock_guard<std::mutex> lock(mutex);
        // The task is captured by reference, so its owner must keep it until release() is done.
        threads.emplace_back([&task] {
            task.run();
            task.release();
        });
    }
    uint32_t getWorkerCount() const override { return 1; }
};

struct Completion : LightCpuTask
{
    std::atomic<int> runs{0};
    // Separate from runs because the task is still in use after run(): release() comes later, and
    // the owner has to wait for that.
    std::atomic<bool> finished{false};
    void run() override { runs.fetch_add(1, std::memory_order_release); }
    // The last touch of the task: after it the owner may drop it.
    void release() override
    {
        LightCpuTask::release();
        finished.store(true, std::memory_order_release);
    }
    const char* getName() const override { return "Completion Task"; }
};

struct ErrorLog : ErrorCallback
{
    struct Entry
    {
        ErrorCode code;
        std::string message;
        std::string file;
        int line;
    };
    std::vector<Entry> entries;
    void reportError(ErrorCode code, const char* message, const char* file, int line) override
    {
        // The texts are copied into strings, so entries do not depend on the caller's buffers. A
        // null file becomes an empty string, since std::string can't be built from null.
        entries.push_back({code, message, file != nullptr ? file : "", line});
    }
};

// Ties the foundation to a scope. Declared after the log and before the scene, it is released
// after the scene is destroyed and while the log still exists.
struct FoundationScope
{
    explicit FoundationScope(ErrorCallback* errors) { CreateFoundation(nullptr, errors); }
    ~FoundationScope() { ReleaseFoundation(); }
};

TEST(PhysicsKitTasks, TheStepRunsAsATaskAndItsCompletionTaskRunsOnceAfterItAndAfterTheCallerLetsGo)
{
    HeldDispatcher dispatcher;
    SceneDesc desc;
    desc.cpuDispatcher = &dispatcher;
    Scene scene(desc);
    RigidActor* box = scene.CreateDynamicActor(At(0, 10, 0));
    box->CreateShape(Geometry::Box(Vector3f(0.5f, 0.5f, 0.5f)), nullptr);

    Completion completion;
    completion.setContinuation(*scene.GetTaskManager(), nullptr);
    scene.Simulate(0.02f, &completion);
    ASSERT_EQ(dispatcher.submitted, std::vector<std::string>({"Scene Step"}));
    EXPECT_FALSE(scene.CheckResults());
    EXPECT_EQ(box->GetGlobalPose().p.y, 10.0f); // nothing moved before the task ran
    EXPECT_EQ(completion.getReference(), 2);     // the caller's and the step's

    // Drops the count from 2 to 1; the step still holds its reference, so nothing is submitted
    // yet.
    completion.removeReference();
    EXPECT_EQ(completion.runs.load(), 0);
    EXPECT_TRUE(dispatcher.RunOne());
    EXPECT_TRUE(scene.CheckResults());
    // The step let go of its reference: the completion task was submitted.
    ASSERT_EQ(dispatcher.submitted, std::vector<std::string>({"Scene Step", "Completion Task"}));
    EXPECT_TRUE(dispatcher.RunOne());
    EXPECT_FALSE(dispatcher.RunOne());
    EXPECT_EQ(completion.runs.load(), 1);
    scene.FetchResults();
    EXPECT_LT(box->GetGlobalPose().p.y, 10.0f);
}

TEST(PhysicsKitTasks, WithoutADispatcherTheStepRunsInsideSimulate)
{
    Scene scene{SceneDesc()};
    RigidActor* box = scene.CreateDynamicActor(At(0, 10, 0));
    box->CreateShape(Geometry::Sphere(0.5f), nullptr);
    Completion completion;
    completion.setContinuation(*scene.GetTaskManager(), nullptr);
    scene.Simulate(0.02f, &completion);
    EXPECT_TRUE(scene.CheckResults());
    // The step has already finished and let go, so this is the last reference. Without a
    // dispatcher the completion runs right here, inside the call.
    completion.removeReference();
    EXPECT_EQ(completion.runs.load(), 1);
    scene.FetchResults();
    EXPECT_LT(box->GetGlobalPose().p.y, 10.0f);
}

TEST(PhysicsKitTasks, StepsOnAnotherThreadDeliverTheSameFallAsStepsInline)
{
    auto fall = [](CpuDispatcher* dispatcher) {
        SceneDesc desc;
        desc.cpuDispatcher = dispatcher;
        Scene scene(desc);
        scene.CreateStaticActor(At(0, 0, 0))->CreateShape(Geometry::Box(Vector3f(10, 0.5f, 10)), nullptr);
        RigidActor* box = scene.CreateDynamicActor(At(0, 3, 0));
        box->CreateShape(Geometry::Box(Vector3f(0.5f, 0.5f, 0.5f)), nullptr);
        for (int i = 0; i < 60; ++i)
        {
            Completion completion;
            completion.setContinuation(*scene.GetTaskManager(), nullptr);
            scene.Simulate(0.02f, &completion);
            completion.removeReference();
            // The completion lives on this stack frame, so the loop may not go on until the other
            // thread's last touch. The acquire load pairs with the release store of finished.
            while (!completion.finished.load(std::memory_order_acquire))
                std::this_thread::yield();
            scene.FetchResults();
        }
        return box->GetGlobalPose().p.y;
    };
    // Lives outside the lambda, so it outlasts the scene that submits to it, and its threads are
    // joined at the end of the test.
    ThreadDispatcher threads;
    const float threaded = fall(&threads);
    EXPECT_FLOAT_EQ(threaded, fall(nullptr));
    // The ground's top is at 0.5, and the half height of 0.5 puts the resting centre at 1.0.
    EXPECT_NEAR(threaded, 1.0f, 0.05f); // resting on the ground
}

TEST(PhysicsKitTasks, ValuesThatAreNotFiniteAreRefusedAndReportedWithTheLayersFileAndLine)
{
    ErrorLog log;
    FoundationScope foundation(&log);
    Scene scene{SceneDesc()};
    RigidActor* box = scene.CreateDynamicActor(At(1, 2, 3));
    box->CreateShape(Geometry::Box(Vector3f(0.5f, 0.5f, 0.5f)), nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();

    box->SetGlobalPose(At(nan, 0, 0));
    box->SetLinearVelocity(Vector3f(0, std::numeric_limits<float>::infinity(), 0));
    box->AddForce(Vector3f(nan, 0, 0), ForceMode::Impulse);
    ASSERT_EQ(log.entries.size(), 3u);
    for (const ErrorLog::Entry& entry : log.entries)
    {
        EXPECT_EQ(entry.code, ErrorCode::InvalidParameter);
        EXPECT_NE(entry.file.find("PhysicsKitActor.cpp"), std::string::npos);
        EXPECT_GT(entry.line, 0);
    }
    EXPECT_EQ(log.entries[0].message, "SetGlobalPose: the pose is not valid.");
    // The refused calls changed nothing: the box keeps the x it was created with and its zero
    // velocity.
    EXPECT_EQ(box->GetGlobalPose().p.x, 1.0f);
    EXPECT_EQ(box->GetLinearVelocity().y, 0.0f);

    log.entries.clear();
    // A negative step is refused as a whole. Gravity is on, so the unchanged height of 2 shows
    // that no time passed; FetchResults is still called to complete the pair.
    scene.Simulate(-1.0f);
    scene.FetchResults();
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].message, "Scene::Simulate: the time step -1 is not valid.");
    EXPECT_EQ(box->GetGlobalPose().p.y, 2.0f);
}

TEST(PhysicsKitTasks, CookingReportsTrianglesPastTheVerticesAndRefusesPointsThatAreNotFinite)
{
    ErrorLog log;
    FoundationScope foundation(&log);
    const Vector3f vertices[] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    // The middle triangle names vertex 9 of 4 and is dropped; the other two are kept. One report
    // covers the whole call and carries the number of dropped triangles.
    const uint32_t indices[] = {0, 1, 2, 1, 3, 9, 2, 1, 3};
    std::unique_ptr<TriangleMesh> mesh = Cooking::CookTriangleMesh(vertices, 4, indices, 9);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetTriangleCount(), 2u);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].code, ErrorCode::InvalidParameter);
    EXPECT_EQ(log.entries[0].message, "Cooking::CookTriangleMesh: 1 triangles name vertices past the 4 given and were left out.");

    log.entries.clear();
    const Vector3f bad[] = {{0, 0, 0}, {1, 0, 0}, {0, std::numeric_limits<float>::quiet_NaN(), 1}, {0, 1, 0}};
    // The triangle (0, 1, 2) uses the point with the NaN. Here the whole mesh is refused, whereas
    // a bad index costs only its own triangle.
    EXPECT_EQ(Cooking::CookTriangleMesh(bad, 4, indices, 3), nullptr);
    EXPECT_EQ(Cooking::CookConvexMesh(bad, 4), nullptr);
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[1].message, "Cooking::CookConvexMesh: point 2 is not valid.");
}
} // namespace PhysicsKitTaskTestsFile
