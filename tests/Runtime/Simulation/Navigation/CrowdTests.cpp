/*
 * Each simulation test bakes a small mesh of boxes, binds a crowd to it with Init and then
 * InitNavMesh, adds agents and gives them targets. It then steps the crowd with Update in frames
 * of a sixtieth of a second and reads the outcome back through GetAgent. Some checks run after
 * each frame, for what must hold all the way, and others only at the end, for where the agents
 * arrive. Two tests compare results to the bit, one between two crowds and one against the
 * neighbour rule written out plainly. The job split is checked by arithmetic alone, with no crowd
 * stepped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Core/Jobs/JobQueue.h"
#include "Runtime/Simulation/Navigation/Crowd.h"
#include "Runtime/Simulation/Navigation/NavGeometry.h"
#include "Runtime/Simulation/Navigation/NavMeshBaker.h"
#include "tests/Runtime/Simulation/Navigation/NavTestMeshes.h"

namespace CrowdTestsFile
{
using namespace NavTestMeshes;

TEST(Crowd, AgentsCrossAWallToTheirGoalsWithoutWalkingThroughItOrEachOther)
{
    // The boxes are centre and half extents: a floor over 0-16 in x and z with its top at y = 0,
    // and a wall over x 7.75-8.25 and z 2-14. That leaves a passage of two metres at each end of
    // the wall.
    Mesh mesh = BakedMesh({Box({8, -0.5f, 8}, {8, 0.5f, 8}), Box({8, 1, 8}, {0.25f, 1, 6})});
    Crowd crowd;
    ASSERT_TRUE(crowd.Init(4));
    ASSERT_TRUE(crowd.InitNavMesh(mesh.get(), nullptr, 4096, 5.0f));
    CrowdAgentParams params;
    params.radius = 0.4f;
    std::vector<int> handles;
    std::vector<Vector3f> goals;
    for (int i = 0; i < 12; ++i)
    {
        const bool left = i % 2 == 0;
        // Starts run up in z while goals run down, so the paths cross: agent 0 goes from (2, 3) to
        // (14, 14), agent 11 from (14, 14) to (2, 3).
        const Vector3f start(left ? 2.0f : 14.0f, 0, 3.0f + float(i));
        const int handle = crowd.AddAgent(start, params);
        ASSERT_GE(handle, 0);
        handles.push_back(handle);
        goals.emplace_back(left ? 14.0f : 2.0f, 0, 14.0f - float(i));
        ASSERT_TRUE(crowd.RequestMoveTarget(handle, goals.back()));
    }
    EXPECT_FALSE(crowd.RequestMoveTarget(handles[0], Vector3f(40, 0, 40))); // no polygon near
    // The goal is asked again so that the walk below does not depend on what a refused request
    // leaves of the earlier one.
    ASSERT_TRUE(crowd.RequestMoveTarget(handles[0], goals[0]));
    for (int frame = 0; frame < 60 * 30; ++frame)
    {
        crowd.Update(1.0f / 60.0f);
        for (int handle : handles)
        {
            const Vector3f& p = crowd.GetAgent(handle)->npos;
            // This tests the agent's centre against the wall itself, not the wall widened by the
            // radius. The bounds are strict, so a centre exactly on a face passes.
            ASSERT_FALSE(p.x > 7.75f && p.x < 8.25f && p.z > 2.0f && p.z < 14.0f) << "inside the wall at frame " << frame;
        }
    }
    for (size_t i = 0; i < handles.size(); ++i)
    {
        const CrowdAgent& agent = *crowd.GetAgent(handles[i]);
        EXPECT_LT(std::sqrt(NavDistSqr2D(agent.npos, goals[i])), 0.5f) << i;
        // Each pair is compared once. Two agents of radius 0.4 touch at 0.8 between centres, so
        // the bound of 0.4 allows some overlap in the crush but not one agent standing in another.
        for (size_t j = 0; j < i; ++j)
            EXPECT_GT(std::sqrt(NavDistSqr2D(agent.npos, crowd.GetAgent(handles[j])->npos)), 0.4f) << i << " " << j;
    }
    // RemoveAgent writes -1 into the handle it is given, so it gets a copy, and handles[0] keeps
    // the old value for the lookup after it.
    int handle = handles[0];
    crowd.RemoveAgent(handle);
    EXPECT_EQ(handle, -1);
    EXPECT_EQ(crowd.GetAgent(handles[0]), nullptr);
}

// Two floors with a gap between them and an off-mesh link across it.
Mesh GapWithALink()
{
    // The floors cover x 0-6 and x 10-16, both z 0-8, so four metres without any floor lie between
    // them. The link's ends are half a metre inside the facing edges, where there is floor to
    // attach to.
    Mesh mesh = BakedMesh({Box({3, -0.5f, 4}, {3, 0.5f, 4}), Box({13, -0.5f, 4}, {3, 0.5f, 4})});
    NavOffMeshLinkParams link;
    link.start = Vector3f(5.5f, 0, 4);
    link.end = Vector3f(10.5f, 0, 4);
    link.flags = 1;
    link.radius = 0.5f;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so cannot
    // stand in a function that returns a mesh.
    EXPECT_NE(mesh->addOffMeshLink(link), 0u);
    return mesh;
}

TEST(Crowd, AnAgentCrossesAGapOverAnOffMeshLink)
{
    Mesh mesh = GapWithALink();
    Crowd crowd;
    ASSERT_TRUE(crowd.Init(4));
    ASSERT_TRUE(crowd.InitNavMesh(mesh.get(), nullptr, 4096, 5.0f));
    const int handle = crowd.AddAgent(Vector3f(1, 0, 4), CrowdAgentParams());
    ASSERT_TRUE(crowd.RequestMoveTarget(handle, Vector3f(15, 0, 4)));
    bool traversed = false;
    for (int frame = 0; frame < 60 * 10; ++frame)
    {
        crowd.Update(1.0f / 60.0f);
        // The state is gathered over all frames because the crossing is over by the end, when the
        // agent is expected to be back in kCrowdMoving.
        traversed = traversed || crowd.GetAgent(handle)->state == kCrowdTraversing;
    }
    EXPECT_TRUE(traversed);
    EXPECT_LT(std::sqrt(NavDistSqr2D(crowd.GetAgent(handle)->npos, Vector3f(15, 0, 4))), 0.3f);
    EXPECT_EQ(crowd.GetAgent(handle)->state, kCrowdMoving);
}

// The second agent at a link waits for the first to leave it; asked to stay
// where it stands, its corners run out, and then it no longer waits.
TEST(Crowd, AWaitingAgentWhoseCornersRunOutWalksOn)
{
    Mesh mesh = GapWithALink();
    Crowd crowd;
    ASSERT_TRUE(crowd.Init(4));
    ASSERT_TRUE(crowd.InitNavMesh(mesh.get(), nullptr, 4096, 5.0f));
    crowd.SetJobWorkers(0);
    // The first holds the link: it does not cross on its own.
    CrowdAgentParams holds;
    // Only this one bit is cleared and the other default flags stay. The complement is computed as
    // an int, hence the cast back to a byte.
    holds.flags &= uint8_t(~kCrowdAutoTraverseLinks);
    // The first starts 3.5 m from the link's near end and the second 4.5 m, so the first takes the
    // link before the second arrives.
    const int first = crowd.AddAgent(Vector3f(5.5f, 0, 0.5f), holds);
    const int second = crowd.AddAgent(Vector3f(1, 0, 4), CrowdAgentParams());
    const int other = crowd.AddAgent(Vector3f(1, 0, 7.5f), CrowdAgentParams());
    ASSERT_TRUE(crowd.RequestMoveTarget(first, Vector3f(15, 0, 4)));
    ASSERT_TRUE(crowd.RequestMoveTarget(second, Vector3f(15, 0, 4)));
    // The loop ends as soon as the second waits. If it never does in five seconds, the assertions
    // on the states below stop the test.
    for (int frame = 0; frame < 60 * 5 && crowd.GetAgent(second)->state != kCrowdWaitingForLink; ++frame)
        crowd.Update(1.0f / 60.0f);
    // Until it stands still.
    for (int frame = 0; frame < 120; ++frame)
        crowd.Update(1.0f / 60.0f);
    ASSERT_EQ(crowd.GetAgent(first)->state, kCrowdTraversing);
    ASSERT_EQ(crowd.GetAgent(second)->state, kCrowdWaitingForLink);
    // Another agent's search goes first, so the second keeps its corners
    // (and waits) for a frame before its own search empties them.
    crowd.SetPathfindingIterationsPerFrame(1);
    ASSERT_TRUE(crowd.RequestMoveTarget(other, Vector3f(1, 0, 0.5f)));
    ASSERT_TRUE(crowd.RequestMoveTarget(second, crowd.GetAgent(second)->npos));
    for (int frame = 0; frame < 30; ++frame)
        crowd.Update(1.0f / 60.0f);
    EXPECT_EQ(crowd.GetAgent(second)->cornerCount, 0);
    EXPECT_EQ(crowd.GetAgent(second)->state, kCrowdMoving);
    // The first still being on the link shows that the second stopped waiting because its corners
    // ran out, and not because the link came free.
    EXPECT_EQ(crowd.GetAgent(first)->state, kCrowdTraversing);
}
} // namespace CrowdTestsFile

namespace CrowdTestsFile
{
TEST(Crowd, AgentsWalkAroundAStandingBoxObstacle)
{
    // Only the floor is baked. The mesh knows nothing of the box added below, so the straight path
    // along z = 4 leads right through it and only steering around the obstacle keeps the agent
    // out.
    Mesh mesh = BakedMesh({Box({8, -0.5f, 4}, {8, 0.5f, 4})});
    Crowd crowd;
    ASSERT_TRUE(crowd.Init(4));
    ASSERT_TRUE(crowd.InitNavMesh(mesh.get(), nullptr, 4096, 5.0f));
    int obstacle = crowd.AddObstacle();
    ASSERT_GE(obstacle, 0);
    crowd.SetObstacleMotion(obstacle, Vector3f(8, 0.5f, 4), Vector3f());
    crowd.SetObstacleBox(obstacle, Vector3f(1, 0.5f, 1), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1));
    CrowdAgentParams params;
    params.radius = 0.4f;
    const int handle = crowd.AddAgent(Vector3f(2, 0, 4), params);
    ASSERT_TRUE(crowd.RequestMoveTarget(handle, Vector3f(14, 0, 4)));
    for (int frame = 0; frame < 60 * 10; ++frame)
    {
        crowd.Update(1.0f / 60.0f);
        const Vector3f& p = crowd.GetAgent(handle)->npos;
        // The half extents are 1 in x and z, so this is the box's footprint, x 7-9 and z 3-5,
        // tested against the agent's centre.
        ASSERT_FALSE(std::fabs(p.x - 8) < 1.0f && std::fabs(p.z - 4) < 1.0f) << "inside the box at frame " << frame;
    }
    EXPECT_LT(std::sqrt(NavDistSqr2D(crowd.GetAgent(handle)->npos, Vector3f(14, 0, 4))), 0.5f);
    crowd.RemoveObstacle(obstacle);
    EXPECT_EQ(obstacle, -1);
}
} // namespace CrowdTestsFile

namespace CrowdTestsFile
{
// The path queue plans one request at a time within a small budget: every
// one of thirty destinations asked in one frame is still planned, none is
// dropped because the queue was busy when its turn came.
TEST(Crowd, EveryMoveRequestIsPlannedThoughTheQueueTakesOneAtATime)
{
    Mesh mesh = BakedMesh({Box({8, -0.5f, 8}, {8, 0.5f, 8}), Box({8, 1, 8}, {0.25f, 1, 6})});
    Crowd crowd;
    ASSERT_TRUE(crowd.Init(4));
    ASSERT_TRUE(crowd.InitNavMesh(mesh.get(), nullptr, 4096, 5.0f));
    crowd.SetPathfindingIterationsPerFrame(7);
    CrowdAgentParams params;
    params.radius = 0.2f;
    std::vector<int> handles;
    for (int i = 0; i < 30; ++i)
    {
        // Five rows of six: x runs from 1 to 3.5 and z from 1 to 11. Each row shares one
        // destination, so the thirty requests have five goals between them.
        const int handle = crowd.AddAgent(Vector3f(1.0f + 0.5f * float(i % 6), 0, 1.0f + 2.5f * float(i / 6)), params);
        ASSERT_GE(handle, 0);
        ASSERT_TRUE(crowd.RequestMoveTarget(handle, Vector3f(14.5f, 0, 1.0f + 2.5f * float(i / 6))));
        handles.push_back(handle);
    }
    for (int frame = 0; frame < 60 * 4; ++frame)
        crowd.Update(1.0f / 60.0f);
    for (size_t i = 0; i < handles.size(); ++i)
    {
        const CrowdAgent& agent = *crowd.GetAgent(handles[i]);
        EXPECT_EQ(agent.targetState, 0) << i;
        ASSERT_NE(agent.targetRef, 0u) << i;
        // The corridor ending on the target's own polygon shows that a path to it was delivered
        // and taken up, not merely that the request was accepted.
        EXPECT_EQ(agent.corridor.GetLastPoly(), agent.targetRef) << i;
        // The furthest column starts at x = 3.5, so passing it means that each agent, whichever
        // column it began in, has moved toward its goal.
        EXPECT_GT(agent.npos.x, 3.5f) << i; // under way
    }
}
TEST(Crowd, EachPhaseSplitsTheActiveAgentsIntoJobRanges)
{
    struct Case
    {
        int agents, workers;
        std::vector<int> sizes;
    };
    // The cases together fix the rule: one job per 50 agents, at least one, at most 4 x (workers +
    // 1) and never over 16. For 1000 agents and 2 workers, 1000 / 50 = 20 is cut to 12.
    const Case cases[] = {
        {49, 8, {49}},                                               // fewer than 50: one job
        {1000, 0, {1000}},                                           // no workers: a plain loop
        {200, 3, {50, 50, 50, 50}},                                  // 200 / 50
        {130, 3, {65, 65}},                                          // two jobs of at least 50
        {101, 15, {50, 51}},                                         // the remainder goes to the later ranges
        {1000, 2, {83, 83, 83, 83, 83, 83, 83, 83, 83, 83, 84, 84}}, // 4 x (2 + 1)
        {5000, 15, std::vector<int>(16, 312)},                       // at most 16
    };
    for (const Case& c : cases)
    {
        const int jobs = Crowd::JobCount(c.agents, c.workers);
        ASSERT_EQ(jobs, int(c.sizes.size())) << c.agents << " agents, " << c.workers << " workers";
        int next = 0;
        for (int k = 0; k < jobs; ++k)
        {
            int begin = 0, end = 0;
            Crowd::JobRange(c.agents, jobs, k, begin, end);
            EXPECT_EQ(begin, next) << "ranges follow each other, job " << k;
            // The sizes hold to within one, since the division need not come out even: 5000 / 16
            // is 312.5, so some ranges must take 313. The exact total is left to the check after
            // the loop.
            EXPECT_NEAR(end - begin, c.sizes[size_t(k)], 1) << c.agents << " agents, job " << k;
            next = end;
        }
        EXPECT_EQ(next, c.agents) << "every agent in one range";
    }
}

// The phases read the other agents as the earlier steps left them, so the
// jobs' split changes nothing: a crowd stepped on jobs walks exactly as one
// stepped in plain loops.
TEST(Crowd, AgentsWalkTheSameOnJobsAsInPlainLoops)
{
    // The engine's queue for the test's length, so the phases run on workers.
    struct QueueScope
    {
        // Member initializers run before the constructor's body, so this records whether a queue
        // existed before CreateJobQueue is called. A queue that was already there is then left
        // alone at the end.
        bool own = GetJobQueue() == nullptr;
        QueueScope() { CreateJobQueue(); }
        // This also runs when a failed ASSERT leaves the test early. The scope is declared before
        // the mesh and the crowds, so they are destroyed first, while the queue still exists.
        ~QueueScope()
        {
            if (own)
                DestroyJobQueue();
        }
    } queue;
    Mesh mesh = BakedMesh({Box({8, -0.5f, 8}, {8, 0.5f, 8}), Box({8, 1, 8}, {0.25f, 1, 6})});
    Crowd crowds[2];
    crowds[0].SetJobWorkers(0);
    // With 120 agents this makes two jobs of 60, the fewest agents that split at all being 100.
    crowds[1].SetJobWorkers(3);
    CrowdAgentParams params;
    params.radius = 0.3f;
    std::vector<int> handles[2];
    for (int c = 0; c < 2; ++c)
    {
        ASSERT_TRUE(crowds[c].Init(4));
        ASSERT_TRUE(crowds[c].InitNavMesh(mesh.get(), nullptr, 4096, 5.0f));
        for (int i = 0; i < 120; ++i)
        {
            const bool left = i % 2 == 0;
            // Rows are 0.6 apart, exactly two radii, so agents start rim to rim and affect each
            // other from the first frames. A dependence on the order of the agents would then
            // show.
            const Vector3f start(left ? 1.0f + 0.6f * float(i % 8) : 10.5f + 0.6f * float(i % 8), 0, 0.8f + 0.6f * float(i / 8));
            const int handle = crowds[c].AddAgent(start, params);
            ASSERT_GE(handle, 0);
            ASSERT_TRUE(crowds[c].RequestMoveTarget(handle, Vector3f(left ? 14.0f : 2.0f, 0, 15.0f - 0.1f * float(i))));
            handles[c].push_back(handle);
        }
    }
    for (int frame = 0; frame < 90; ++frame)
        for (Crowd& crowd : crowds)
            crowd.Update(1.0f / 60.0f);
    for (size_t i = 0; i < handles[0].size(); ++i)
    {
        const CrowdAgent& plain = *crowds[0].GetAgent(handles[0][i]);
        const CrowdAgent& jobs = *crowds[1].GetAgent(handles[1][i]);
        // Bits are compared rather than values within a tolerance, because a small difference from
        // the split would grow over later frames.
        EXPECT_EQ(std::memcmp(&plain.npos, &jobs.npos, sizeof(Vector3f)), 0) << i;
        EXPECT_EQ(std::memcmp(&plain.vel, &jobs.vel, sizeof(Vector3f)), 0) << i;
        EXPECT_EQ(plain.neighbourCount, jobs.neighbourCount) << i;
    }
    // Two crowds that both stood still would match as well, so this counts the agents that moved
    // more than half a metre (0.25 squared) from their start. The start formula must stay the same
    // as the one used when adding them.
    int underWay = 0;
    for (size_t i = 0; i < handles[0].size(); ++i)
    {
        const bool left = i % 2 == 0;
        const Vector3f start(left ? 1.0f + 0.6f * float(i % 8) : 10.5f + 0.6f * float(i % 8), 0, 0.8f + 0.6f * float(i / 8));
        underWay += NavDistSqr2D(crowds[0].GetAgent(handles[0][i])->npos, start) > 0.25f ? 1 : 0;
    }
    EXPECT_GT(underWay, 60) << "most are under way";
}
} // namespace CrowdTestsFile

namespace CrowdTestsFile
{
// Every agent's neighbours are the 8 soonest by time to contact among the
// others it does not outrank, overlapping it in height and not behind it,
// with the times to the bit as the rule gives them (the agents tested four
// at a time give what one at a time gives). All stand within one search, so
// the grid's cap of 64 does not come in.
TEST(Crowd, NeighboursAreTheSoonestOthersByTheRule)
{
    Mesh mesh = BakedMesh({Box({8, -0.5f, 8}, {8, 0.5f, 8})});
    Crowd crowd;
    ASSERT_TRUE(crowd.Init(4));
    ASSERT_TRUE(crowd.InitNavMesh(mesh.get(), nullptr, 4096, 5.0f));
    // The budget is made large so that it does not spread the 45 searches over many frames: the
    // agents need desired velocities by the second update.
    crowd.SetPathfindingIterationsPerFrame(1 << 20);
    std::vector<int> handles;
    for (int i = 0; i < 45; ++i)
    {
        CrowdAgentParams params;
        params.radius = 0.2f + 0.01f * float(i % 7);
        params.height = i % 9 == 4 ? 0.3f : 2.0f;
        params.priority = uint8_t(39 + 10 * (i % 3));
        // The small terms in i bend the 0.83 by 0.91 lattice. On a regular one many distances
        // would be equal, and the order of neighbours would hang on ties.
        const Vector3f at(5.0f + 0.83f * float(i % 7) + 0.011f * float(i), 0, 5.0f + 0.91f * float(i / 7) + 0.007f * float(i * i % 13));
        const int handle = crowd.AddAgent(at, params);
        // The expected lists below name agents by their index, which matches the crowd's items
        // only while handles count up from 0.
        ASSERT_EQ(handle, i);
        ASSERT_TRUE(crowd.RequestMoveTarget(handle, Vector3f(i % 2 == 0 ? 14.0f : 1.0f, 0, 2.0f + 0.25f * float(i))));
        handles.push_back(handle);
    }
    crowd.Update(1.0f / 60.0f);
    // The copies hold the state the second update starts from. That update moves the agents, so
    // the rule cannot be worked out from the crowd afterwards.
    std::vector<CrowdAgent> before;
    for (int handle : handles)
        before.push_back(*crowd.GetAgent(handle));
    crowd.Update(1.0f / 60.0f);
    int full = 0;
    for (size_t a = 0; a < before.size(); ++a)
    {
        const CrowdAgent& me = before[a];
        struct Found
        {
            uint16_t item;
            float time;
        };
        std::vector<Found> expected;
        const float dvelLength = std::sqrt(me.dvel.x * me.dvel.x + me.dvel.z * me.dvel.z);
        for (size_t b = 0; b < before.size(); ++b)
        {
            const CrowdAgent& other = before[b];
            // Equal priorities count. Of the 45 agents, 15 each have 39, 49 and 59, so before the
            // other tests one of 39 considers 44 others, one of 49 considers 29 and one of 59 only
            // 14.
            if (b == a || other.params.priority < me.params.priority)
                continue;
            if (other.npos.y + other.params.height < me.npos.y || other.npos.y > me.npos.y + me.params.height)
                continue;
            const float dx = other.npos.x - me.npos.x, dz = other.npos.z - me.npos.z;
            // The offset is projected on the desired direction, and the other is dropped when it
            // lies further back than both radii together. An agent with almost no desired velocity
            // has no behind, and skipping the test also avoids dividing by nearly zero.
            if (dvelLength > 0.01f && (dx * me.dvel.x + dz * me.dvel.z) / dvelLength < -(me.params.radius + other.params.radius))
                continue;
            const float speed = std::sqrt(other.vel.x * other.vel.x + other.vel.z * other.vel.z);
            // The gap between the rims is closed at this agent's top speed plus the other's
            // present speed. At 3 m, radii 0.2 and 0.3, top speed 3 and the other at 1, that is
            // 2.5 / 4 = 0.625 s. Overlapping agents get a negative time and sort first. Keep the
            // order of operations: subtracting the radii's sum instead could round differently and
            // fail the comparison of bits.
            const float time = (std::sqrt(dx * dx + dz * dz) - other.params.radius - me.params.radius) / (me.params.maxSpeed + speed);
            if (time <= 2.0f)
                expected.push_back({uint16_t(b), time});
        }
        std::stable_sort(expected.begin(), expected.end(), [](const Found& x, const Found& y) { return x.time < y.time; });
        // The min keeps this to shortening: a list with fewer than the maximum is left as it is,
        // not filled up with empty entries.
        expected.resize(std::min<size_t>(expected.size(), CrowdAgent::kMaxNeighbours));
        const CrowdAgent& got = *crowd.GetAgent(handles[a]);
        ASSERT_EQ(got.neighbourCount, int(expected.size())) << "agent " << a;
        full += got.neighbourCount == CrowdAgent::kMaxNeighbours ? 1 : 0;
        for (size_t n = 0; n < expected.size(); ++n)
        {
            EXPECT_EQ(got.neighbours[n].item, expected[n].item) << "agent " << a << ", neighbour " << n;
            EXPECT_EQ(std::memcmp(&got.neighbours[n].time, &expected[n].time, sizeof(float)), 0) << "agent " << a << ", neighbour " << n;
        }
    }
    EXPECT_GT(full, 10) << "most have more others near than they keep";
}
} // namespace CrowdTestsFile
