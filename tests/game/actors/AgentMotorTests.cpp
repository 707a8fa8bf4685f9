// The actor kit's navigation motor on a baked navigation mesh, in one
// process: the agent's walk, stop and turn; a motor walking a patrol of
// points by path finding around a wall; direct moves that stop short of the
// target, and a motor that stops itself when it comes to rest.
#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Trellis/TrellisInternalCalls.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Core/Math/Rotation.h"
#include "Runtime/Simulation/Navigation/NavMeshAgent.h"
#include "Runtime/Simulation/Navigation/NavMeshBaker.h"
#include "Runtime/Simulation/Navigation/NavMeshData.h"
#include "Runtime/Simulation/Navigation/NavMeshManager.h"
#include "game/actors/AgentMotor.h"
#include "tests/game/ConsoleLines.h"
#include "tests/game/ScriptWorld.h"

namespace AgentMotorTestsFile
{
constexpr double kStep = 0.05;

// The clock's first two frames after a reset are start-up steps; the tests'
// frames are all kStep long after these.
void WarmUp(ScriptWorld& world)
{
    world.RunFrame(kStep);
    world.RunFrame(kStep);
}

// A 40 m floor at y 0 around the origin, baked and loaded for the test's
// length; with `wall`, a wall across x -1 from z -4 to 4.
struct FloorMesh
{
    explicit FloorMesh(bool wall = false)
    {
        NavBakeInput input;
        input.params.tileSize = 8.0f;
        input.params.walkableHeight = 2.0f;
        input.params.walkableRadius = 0.3f;
        input.params.walkableClimb = 0.4f;
        input.params.cellSize = 0.1f;
        NavBakeBox floor;
        floor.center = Vector3f(0, -0.5f, 0);
        floor.halfExtents = Vector3f(20, 0.5f, 20);
        input.boxes.push_back(floor);
        if (wall)
        {
            NavBakeBox across;
            across.center = Vector3f(-1, 1, 0);
            across.halfExtents = Vector3f(0.2f, 1, 4);
            input.boxes.push_back(across);
        }
        data = static_cast<NavMeshData*>(Object::Produce(NavMeshData::GetClassIDStatic()));
        data->m_NavMeshParams.tileSize = input.params.tileSize;
        data->m_NavMeshParams.walkableHeight = input.params.walkableHeight;
        data->m_NavMeshParams.walkableRadius = input.params.walkableRadius;
        data->m_NavMeshParams.walkableClimb = input.params.walkableClimb;
        data->m_NavMeshParams.cellSize = input.params.cellSize;
        for (std::vector<uint8_t>& blob : BakeNavMeshTiles(input))
            data->m_NavMeshTiles.push_back({std::move(blob)});
        loaded = GetNavMeshManager()->LoadData(*data) > 0;
    }
    ~FloorMesh() { DestroyObjectWithChecks(data, true); }
    FloorMesh(const FloorMesh&) = delete;
    FloorMesh& operator=(const FloorMesh&) = delete;
    NavMeshData* data = nullptr;
    bool loaded = false;
};

NavMeshAgent& AddAgent(GameObject& object, float speed, float stoppingDistance = 0.0f)
{
    AddComponentsByName(object, "NavMeshAgent", nullptr);
    NavMeshAgent& agent = *object.QueryComponent<NavMeshAgent>();
    agent.SetSpeed(speed);
    agent.SetStoppingDistance(stoppingDistance);
    return agent;
}

Transform& TransformOf(GameObject& object)
{
    return *object.QueryComponent<Transform>();
}

GameObject& Point(ScriptWorld& world, const char* name, Vector3f at)
{
    GameObject& point = world.Make(name);
    TransformOf(point).SetPosition(at);
    return point;
}

VelkoEngine::Transform* Wrapped(GameObject& object)
{
    return static_cast<VelkoEngine::Transform*>(ScriptingWrapperFor(&TransformOf(object)));
}

AgentMotor& MotorOf(TrellisBehaviour* script)
{
    return *static_cast<AgentMotor*>(script->GetInstance());
}

// On the mesh the agent walks its way at its speed, reached after a start at
// its acceleration, and ends at its stopping distance from the destination
// (beyond its braking reach of two radii), at rest. Off any mesh it is told so and walks nowhere.
TEST(AgentMotorScene, TheAgentWalksOnTheMeshAndStopsAtItsStoppingDistance)
{
    const struct
    {
        float speed, stoppingDistance;
        double seconds;
        float travelled; // along (0.6, 0, 0.8), to within 0.15
        float endSpeed;
    } cases[] = {
        {2.0f, 0.0f, 1.0, 1.75f, 2.0f}, // under way: a quarter second to reach its speed
        {2.0f, 0.0f, 4.0, 5.0f, 0.0f},  // arrived, on the point
        {2.0f, 2.0f, 4.0, 3.25f, 0.0f}, // two units short, and the quarter unit it takes to slow down
        {0.0f, 0.0f, 1.0, 0.0f, 0.0f},  // no speed, no walk
    };
    for (const auto& c : cases)
    {
        ScriptWorld world;
        WarmUp(world);
        FloorMesh mesh;
        ASSERT_TRUE(mesh.loaded);
        GameObject& walker = world.Make("Walker");
        NavMeshAgent& agent = AddAgent(walker, c.speed, c.stoppingDistance);
        ASSERT_TRUE(agent.IsInCrowd());
        EXPECT_TRUE(agent.SetDestination(Vector3f(3.0f, 0.0f, 4.0f)));
        world.RunFor(c.seconds, kStep);
        const Vector3f at = TransformOf(walker).GetPosition();
        EXPECT_NEAR(at.x, 0.6f * c.travelled, 0.15f) << c.speed << " " << c.stoppingDistance << " " << c.seconds;
        EXPECT_NEAR(at.z, 0.8f * c.travelled, 0.15f) << c.speed << " " << c.stoppingDistance << " " << c.seconds;
        EXPECT_NEAR(at.y, 0.0f, 1e-3f);
        EXPECT_NEAR(Magnitude(agent.GetVelocity()), c.endSpeed, 0.1f) << c.speed << " " << c.stoppingDistance << " " << c.seconds;
    }
    ScriptWorld world;
    WarmUp(world);
    ConsoleLines warning("Failed to create agent because there is no valid NavMesh");
    GameObject& walker = world.Make("Walker");
    NavMeshAgent& agent = AddAgent(walker, 2.0f);
    EXPECT_EQ(warning.Seen(), 1);
    EXPECT_FALSE(agent.IsInCrowd());
}

// An agent that is switched off is not placed: each call reports the error
// and changes nothing; switched on again it walks. With updateRotation the
// agent turns to its way at its angular speed (120 degrees a second), without
// it its rotation stays.
TEST(AgentMotorScene, AnAgentOffItsMeshRefusesAndItsTurnFollowsUpdateRotation)
{
    ScriptWorld world;
    WarmUp(world);
    FloorMesh mesh;
    GameObject& walker = world.Make("Walker");
    NavMeshAgent& agent = AddAgent(walker, 2.0f);
    agent.SetEnabled(false);
    {
        ConsoleLines destination("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.");
        EXPECT_FALSE(agent.SetDestination(Vector3f(5.0f, 0.0f, 0.0f)));
        EXPECT_FALSE(agent.SetDestination(Vector3f(5.0f, 0.0f, 0.0f)));
        EXPECT_EQ(destination.Seen(), 2);
    }
    {
        ConsoleLines move("\"Move\" can only be called on an active agent that has been placed on a NavMesh.");
        agent.Move(Vector3f(1.0f, 0.0f, 0.0f));
        EXPECT_EQ(move.Seen(), 1);
    }
    world.RunFor(0.5, kStep);
    EXPECT_EQ(TransformOf(walker).GetPosition(), Vector3f());

    const struct
    {
        bool updateRotation;
        double seconds;
        float leastYaw, mostYaw; // degrees
    } turns[] = {
        {true, 0.25, 15.0f, 30.0f}, // at most 120 degrees a second, less while it speeds up
        {true, 1.0, 70.0f, 90.0f},  // slower for the last degrees: |turn| x (speed + 1) a second
        {false, 1.0, 0.0f, 0.0f},
    };
    for (const auto& t : turns)
    {
        TransformOf(walker).SetPosition(Vector3f());
        TransformOf(walker).SetRotation(Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
        agent.SetEnabled(true);
        agent.SetUpdateRotation(t.updateRotation);
        ASSERT_TRUE(agent.SetDestination(Vector3f(10.0f, 0.0f, 0.0f)));
        world.RunFor(t.seconds, kStep);
        const float yaw = Rad2Deg(QuaternionToEuler(TransformOf(walker).GetRotation()).y);
        EXPECT_GE(yaw, t.leastYaw - 0.01f) << t.seconds;
        EXPECT_LE(yaw, t.mostYaw + 0.01f) << t.seconds;
        EXPECT_GT(TransformOf(walker).GetPosition().x, 1.5f * float(t.seconds) - 0.2f);
        EXPECT_LE(TransformOf(walker).GetPosition().x, 2.0f * float(t.seconds) + 1e-3f);
        agent.SetEnabled(false);
    }
}

// Scripts reach the agent by its three calls; a destroyed agent leaves the
// placed ones, and its script object raises the null-reference error and
// reports nothing else.
TEST(AgentMotorScene, TheAgentsScriptCallsAnswerAsTheAgentAndADestroyedOneRaises)
{
    for (const char* signature : {"VelkoEngine.NavMeshAgent::INTERNAL_CALL_SetDestination(VelkoEngine.NavMeshAgent,VelkoEngine.Vector3&)",
                                  "VelkoEngine.NavMeshAgent::INTERNAL_CALL_Move(VelkoEngine.NavMeshAgent,VelkoEngine.Vector3&)",
                                  "VelkoEngine.NavMeshAgent::set_updateRotation(System.Boolean)"})
        EXPECT_NE(Trellis::LookupInternalCall(signature), nullptr) << signature;
    ScriptWorld world;
    WarmUp(world);
    FloorMesh mesh;
    GameObject& walker = world.Make("Walker");
    NavMeshAgent& agent = AddAgent(walker, 2.0f);
    auto* script = static_cast<VelkoEngine::NavMeshAgent*>(ScriptingWrapperFor(&agent));
    script->set_updateRotation(false);
    EXPECT_FALSE(agent.GetUpdateRotation());
    EXPECT_FALSE(script->updateRotation());
    EXPECT_TRUE(script->SetDestination(VelkoEngine::Vector3(1.0f, 0.0f, 0.0f)));
    script->Move(VelkoEngine::Vector3(0.0f, 0.0f, 2.0f));
    EXPECT_EQ(TransformOf(walker).GetPosition(), Vector3f(0.0f, 0.0f, 2.0f));
    agent.SetEnabled(false);
    {
        ConsoleLines error("can only be called on an active agent");
        EXPECT_FALSE(script->SetDestination(VelkoEngine::Vector3(1.0f, 0.0f, 0.0f)));
        EXPECT_EQ(error.Seen(), 1);
    }
    agent.SetEnabled(true);
    ASSERT_EQ(GetNavMeshManager()->GetAgents(), std::vector<NavMeshAgent*>{&agent});
    DestroyObjectWithChecks(&agent, true);
    EXPECT_TRUE(GetNavMeshManager()->GetAgents().empty());
    world.RunFrame(kStep);
    ConsoleLines error("can only be called on an active agent");
    std::string raised;
    try
    {
        script->SetDestination(VelkoEngine::Vector3(1.0f, 0.0f, 0.0f));
    }
    catch (const std::exception& exception)
    {
        raised = exception.what();
    }
    EXPECT_EQ(raised.rfind("System.NullReferenceException", 0), 0u) << raised;
    EXPECT_EQ(error.Seen(), 0);
}

// An owner walks the motor over three points by path finding, taking the
// next point when the motor is closer than half a unit: the points come in
// order (the ways to B and back go round a wall), the motor faces each way by
// mirroring and reads its speed along x, and the agent does not turn the
// object.
TEST(AgentMotorScene, AMotorWalksItsPatrolPointsInOrderByPathFinding)
{
    ScriptWorld world;
    WarmUp(world);
    FloorMesh mesh(true);
    std::vector<GameObject*> points = {&Point(world, "A", {6.0f, 0.0f, 0.0f}), &Point(world, "B", {-3.0f, 0.0f, 0.0f}),
                                       &Point(world, "C", {2.0f, 0.0f, 1.0f})};
    GameObject& wolf = world.Make("Wolf");
    AddAgent(wolf, 3.0f);
    AgentMotor& motor = MotorOf(world.AddScript(wolf, "AgentMotor"));
    world.RunFrame(kStep);
    ASSERT_NE(motor.navAgent, nullptr);
    EXPECT_FALSE(wolf.QueryComponent<NavMeshAgent>()->GetUpdateRotation());

    std::vector<int> reached;
    std::vector<float> facing, velocities;
    bool crossedTheWall = false;
    size_t next = 0;
    motor.SetTarget(Wrapped(*points[next]));
    for (int frame = 0; frame < 400 && next < points.size(); ++frame)
    {
        motor.MoveTowardTargetWithPath(3.0f, true);
        world.RunFrame(kStep);
        if (frame % 10 == 5 && motor.Moving)
            velocities.push_back(motor.Velocity);
        const Vector3f p = TransformOf(wolf).GetPosition();
        crossedTheWall |= std::fabs(p.x + 1.0f) < 0.2f && std::fabs(p.z) < 4.0f;
        if (motor.IsCloserThan(0.5f))
        {
            reached.push_back(int(next));
            facing.push_back(TransformOf(wolf).GetLocalScale().x);
            if (++next < points.size())
                motor.SetTarget(Wrapped(*points[next]));
        }
    }
    EXPECT_EQ(reached, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(facing, (std::vector<float>{1.0f, -1.0f, 1.0f}));
    EXPECT_FALSE(crossedTheWall);
    ASSERT_FALSE(velocities.empty());
    float fastest = 0.0f;
    for (float v : velocities)
    {
        EXPECT_LE(std::fabs(v), 3.0f + 1e-3f);
        fastest = std::max(fastest, std::fabs(v));
    }
    EXPECT_GT(fastest, 2.5f); // the first way, straight along x
    const Vector3f at = TransformOf(wolf).GetPosition();
    EXPECT_LT(std::hypot(at.x - 2.0f, at.z - 1.0f), 0.5f);
    EXPECT_EQ(TransformOf(wolf).GetRotation(), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
}

// Direct moves stop at the stopping distance (measured every tenth of a
// second); a move that leaves the motor where it was stops it until Resume,
// and a frame in which no time passes keeps the last speed.
TEST(AgentMotorScene, DirectMovesStopShortAndAMotorAtRestStopsItselfUntilResumed)
{
    ScriptWorld world;
    WarmUp(world);
    FloorMesh mesh;
    GameObject& far = Point(world, "Far", {5.0f, 0.0f, 0.0f});
    GameObject& back = Point(world, "Back", {-5.0f, 0.0f, 0.0f});
    GameObject& wolf = world.Make("Wolf");
    AddAgent(wolf, 3.0f);
    AgentMotor& motor = MotorOf(world.AddScript(wolf, "AgentMotor"));
    motor.StoppingDistance = 1.0f;
    world.RunFrame(kStep);
    motor.SetTarget(Wrapped(far));
    EXPECT_FLOAT_EQ(motor.TargetDistance, 25.0f);

    auto Drive = [&](float speed, double seconds)
    {
        for (double t = 0.0; t < seconds - 1e-6; t += kStep)
        {
            motor.MoveTowardTarget(speed, true);
            world.RunFrame(kStep);
        }
    };
    Drive(2.0f, 0.5);
    EXPECT_NEAR(motor.Velocity, 2.0f, 1e-3f);
    EXPECT_TRUE(motor.Moving);
    Drive(2.0f, 3.0);
    const float stoppedAt = TransformOf(wolf).GetPosition().x;
    EXPECT_GE(stoppedAt, 4.0f);
    EXPECT_LE(stoppedAt, 4.0f + 0.2f + 0.1f);
    EXPECT_FALSE(motor.Moving);
    EXPECT_FALSE(motor.stopped);
    EXPECT_TRUE(motor.IsCloserThan(1.0f));

    // Turned back; a move of speed 0 leaves it at rest, and it stops itself.
    motor.SetTarget(Wrapped(back));
    Drive(0.0f, 2 * kStep);
    EXPECT_TRUE(motor.stopped);
    EXPECT_FALSE(motor.Moving);
    EXPECT_EQ(TransformOf(wolf).GetLocalScale(), Vector3f(-1.0f, 1.0f, 1.0f));
    Drive(2.0f, 0.5);
    EXPECT_FLOAT_EQ(TransformOf(wolf).GetPosition().x, stoppedAt);

    motor.Resume();
    Drive(2.0f, 0.5);
    EXPECT_NEAR(TransformOf(wolf).GetPosition().x, stoppedAt - 1.0f, 1e-3f);
    EXPECT_NEAR(motor.Velocity, -2.0f, 1e-3f);
    GetTimeManager().SetTimeScale(0.0f);
    world.RunFrame(kStep);
    GetTimeManager().SetTimeScale(1.0f);
    EXPECT_NEAR(motor.Velocity, -2.0f, 1e-3f);
    EXPECT_FALSE(motor.stopped);

    motor.Stop();
    Drive(2.0f, 0.5);
    EXPECT_NEAR(TransformOf(wolf).GetPosition().x, stoppedAt - 1.0f, 1e-3f);
}
} // namespace AgentMotorTestsFile
