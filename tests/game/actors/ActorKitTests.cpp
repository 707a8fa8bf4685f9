// The actor kit's state machines (their calls in order, by table) and the
// patrol path's walk.
#include <cmath>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/actors/AgentStates.h"
#include "game/actors/HealthModel.h"
#include "game/actors/LevelRun.h"
#include "game/actors/PatrolPathWalk.h"
#include "game/actors/PlatformPlayer.h"
#include "game/actors/StateKit.h"

namespace ActorKitTestsFile
{
using namespace Tarnwell::StateKit;

// The actor the states act on: what happened, in order, and what the states
// are told to do next.
struct Actor
{
    std::vector<std::string> calls;
    std::string reasonTo;
    std::string updateTo;
};

template <class Self> struct Recorded : SKState<Actor>
{
    using SKState<Actor>::SKState;
    void onInitialized() override { Log("init"); }
    void begin() override { Log("begin"); }
    void end() override { Log("end"); }
    void reason() override;
    void update(float) override;
    void Log(const char* what) { _context->calls.push_back(Self::kName + std::string(" ") + what); }
    SKStateMachine<Actor>* Machine() { return _machine; }
    int32_t Hash() const { return _kinemoStateHash; }
};

struct Walk : Recorded<Walk>
{
    static constexpr const char* kName = "walk";
};
struct Idle : Recorded<Idle>
{
    static constexpr const char* kName = "idle";
};
struct Chase : Recorded<Chase>
{
    static constexpr const char* kName = "chase";
};

template <class Self> void Go(SKStateMachine<Actor>* machine, const std::string& to)
{
    if (to == "walk")
        machine->changeState<Walk>();
    else if (to == "idle")
        machine->changeState<Idle>();
    else if (to == "chase")
        machine->changeState<Chase>();
}

template <class Self> void Recorded<Self>::reason()
{
    Log("reason");
    const std::string to = _context->reasonTo;
    _context->reasonTo.clear();
    Go<Self>(_machine, to);
}

template <class Self> void Recorded<Self>::update(float)
{
    Log("update");
    const std::string to = _context->updateTo;
    _context->updateTo.clear();
    Go<Self>(_machine, to);
}

TEST(StateKit, TheMachineRunsItsStatesInTheirOrder)
{
    Actor actor;
    SKStateMachine<Actor> machine(&actor, std::make_unique<Walk>());
    int changes = 0;
    const int subscription = machine.onStateChanged.Add([&] { ++changes; });
    machine.addState(std::make_unique<Idle>());
    machine.addState(std::make_unique<Chase>());
    // The initial state is initialized and begun at once, without an event;
    // states added later are only initialized.
    EXPECT_EQ(actor.calls, (std::vector<std::string>{"walk init", "walk begin", "idle init", "chase init"}));

    const struct
    {
        const char* reasonTo;
        const char* updateTo;
        std::vector<std::string> calls;
        const char* current;
        int changes;
    } frames[] = {
        {"", "", {"walk reason", "walk update"}, "walk", 0},
        // A reason that changes the state: the new state's update runs in the same call.
        {"chase", "", {"walk reason", "walk end", "chase begin", "chase update"}, "chase", 1},
        // A change to the current class does nothing.
        {"chase", "", {"chase reason", "chase update"}, "chase", 1},
        {"", "idle", {"chase reason", "chase update", "chase end", "idle begin"}, "idle", 2},
        {"walk", "chase", {"idle reason", "idle end", "walk begin", "walk update", "walk end", "chase begin"}, "chase", 4},
    };
    for (const auto& frame : frames)
    {
        actor.calls.clear();
        actor.reasonTo = frame.reasonTo;
        actor.updateTo = frame.updateTo;
        machine.update(0.1f);
        EXPECT_EQ(actor.calls, frame.calls) << frame.reasonTo << "/" << frame.updateTo;
        EXPECT_EQ(dynamic_cast<Recorded<Walk>*>(machine.currentState()) != nullptr ? "walk"
                  : dynamic_cast<Recorded<Idle>*>(machine.currentState()) != nullptr ? "idle"
                                                                                       : "chase",
                  std::string(frame.current));
        EXPECT_EQ(changes, frame.changes);
    }
    machine.onStateChanged.Remove(subscription);
    machine.changeState<Walk>();
    EXPECT_EQ(changes, 4) << "a removed subscriber hears nothing";
}

TEST(StateKit, AReplacedStateIsTheOneBegunNextAndAMissingOneIsReported)
{
    Actor actor;
    SKStateMachine<Actor> machine(&actor, std::make_unique<Walk>());
    machine.addState(std::make_unique<Idle>());
    auto newer = std::make_unique<Idle>();
    Idle* newerIdle = newer.get();
    machine.addState(std::move(newer));
    EXPECT_EQ(machine.changeState<Idle>(), newerIdle);
    // Walk was never replaced; Chase was never added: the old state has
    // ended and stays current, nothing begins.
    actor.calls.clear();
    EXPECT_THROW(machine.changeState<Chase>(), std::out_of_range);
    EXPECT_EQ(actor.calls, std::vector<std::string>{"idle end"});
    EXPECT_EQ(machine.currentState(), newerIdle);
    EXPECT_EQ(Recorded<Walk>(int32_t(42)).Hash(), 42);
    EXPECT_EQ(Walk().Hash(), 0);
}

// An animator whose base layer is in the state the test names.
struct FakeAnimator
{
    int32_t stateHash = 0;
    VelkoEngine::AnimatorStateInfo GetCurrentAnimatorStateInfo(int32_t)
    {
        VelkoEngine::AnimatorStateInfo info;
        info.m_Path = stateHash;
        return info;
    }
};

struct Free;
struct Bound : SKKinemoState<Actor, FakeAnimator>
{
    using SKKinemoState<Actor, FakeAnimator>::SKKinemoState;
    void reason() override;
    void update(float, const VelkoEngine::AnimatorStateInfo& info) override
    {
        _context->calls.push_back("bound update " + std::to_string(info.nameHash()));
    }
};
struct Free : SKKinemoState<Actor, FakeAnimator>
{
    void update(float, const VelkoEngine::AnimatorStateInfo&) override { _context->calls.push_back("free update"); }
};

void Bound::reason()
{
    _context->calls.push_back("bound reason");
    if (_context->reasonTo == "free")
        _machine->changeState<Free>();
}

TEST(StateKit, TheAnimatorBoundMachineWaitsForItsAnimatorState)
{
    Actor actor;
    FakeAnimator animator;
    SKKinemoStateMachine<Actor, FakeAnimator> machine(&animator, &actor, std::make_unique<Bound>(int32_t(77)));
    machine.addState(std::make_unique<Free>());
    machine.update(0.1f);
    EXPECT_TRUE(actor.calls.empty()) << "the animator is not in the state's animator state yet";
    animator.stateHash = 77;
    machine.update(0.1f);
    EXPECT_EQ(actor.calls, (std::vector<std::string>{"bound reason", "bound update 77"}));
    // A reason that changes the state ends the call; a state with hash 0
    // runs whatever the animator shows.
    actor.calls.clear();
    actor.reasonTo = "free";
    machine.update(0.1f);
    EXPECT_EQ(actor.calls, std::vector<std::string>{"bound reason"});
    animator.stateHash = 5;
    machine.update(0.1f);
    EXPECT_EQ(actor.calls, (std::vector<std::string>{"bound reason", "free update"}));
}

TEST(PatrolPathWalk, WaypointsAreWalkedBackAndForth)
{
    const struct
    {
        int32_t count;
        std::vector<int32_t> walked;
    } paths[] = {
        {3, {1, 2, 1, 0, 1, 2, 1, 0, 1}},
        {2, {1, 0, 1, 0, 1}},
        {1, {0, 0, 0}},
        {4, {1, 2, 3, 2, 1, 0, 1, 2, 3}},
    };
    for (const auto& path : paths)
    {
        PatrolPathWalk walk;
        std::vector<int32_t> walked;
        for (size_t i = 0; i < path.walked.size(); ++i)
            walked.push_back(walk.GetNextNode(path.count));
        EXPECT_EQ(walked, path.walked) << path.count << " waypoints";
    }
}
// An agent on a line: waypoints at x positions, a player who may stand
// somewhere, the agent's own move toward its target as the component makes
// it, and what the states asked for.
struct LineAgent
{
    using Node = int;
    std::vector<float> waypoints{0.0f, 10.0f, 20.0f};
    PatrolPathWalk walk;
    float x = 0.0f;
    std::optional<float> playerX;
    float speed = 0.0f;
    Node target = 0;
    double now = 0.0;
    bool attacking = false;
    std::deque<int> randoms;
    std::vector<int> targets;
    std::vector<std::string> clips;
    int attacks = 0;
    int facing = 1;

    bool HasPath() { return !waypoints.empty(); }
    Node PathCurrentNode() { return walk.index; }
    Node PathNextNode() { return walk.GetNextNode(int32_t(waypoints.size())); }
    void SetTarget(Node node)
    {
        if (targets.empty() || targets.back() != node)
            targets.push_back(node);
        target = node;
    }
    float DistanceToNode(Node node) { return (waypoints[size_t(node)] - x) * (waypoints[size_t(node)] - x); }
    std::optional<float> DistanceToPlayer()
    {
        return playerX ? std::optional<float>((*playerX - x) * (*playerX - x)) : std::nullopt;
    }
    void FaceTarget(Node node) { facing = waypoints[size_t(node)] - x > 0.0f ? 1 : -1; }
    void FacePlayer() { facing = *playerX - x > 0.0f ? 1 : -1; }
    void SetSpeed(float s) { speed = s; }
    float WalkSpeed() { return 4.0f; }
    float RunSpeed() { return 7.0f; }
    float ChaseDistance() { return 40.0f; }
    float AttackDistance() { return 10.0f; }
    float AttackRatio() { return 2.0f; }
    bool Attacking() { return attacking; }
    void PlayClip(const char* clip)
    {
        if (clips.empty() || clips.back() != clip)
            clips.push_back(clip);
    }
    double Now() { return now; }
    int RandomRange(int, int)
    {
        if (randoms.empty())
            return 99;
        const int r = randoms.front();
        randoms.pop_front();
        return r;
    }
    void Attack() { ++attacks; }

    // One frame: the machine, then the move toward the target.
    void Frame(Tarnwell::StateKit::SKStateMachine<LineAgent>& machine, float dt)
    {
        now += dt;
        machine.update(dt);
        const float to = waypoints[size_t(target)] - x;
        if (to != 0.0f)
            x += std::copysign(std::min(std::fabs(to), speed * dt), to);
    }
};

TEST(AgentStates, APatrollingAgentWalksItsPathBackAndForth)
{
    LineAgent agent;
    auto machine = AgentStates::MakeAgentMachine(agent);
    for (int frame = 0; frame < 600; ++frame)
        agent.Frame(*machine, 0.05f);
    // 30 s at 4 units a second: 120 units, on legs a little short of 10 (a
    // waypoint counts as reached within 1.41 units).
    EXPECT_EQ(agent.targets, (std::vector<int>{0, 1, 2, 1, 0, 1, 2, 1, 0, 1, 2, 1, 0, 1, 2}));
    EXPECT_EQ(agent.clips, std::vector<std::string>{"Walk"});
    EXPECT_EQ(agent.speed, 4.0f);
    EXPECT_EQ(agent.facing, 1) << "walking toward waypoint 1 again";
}

TEST(AgentStates, TheStatesFollowTheTransitionTable)
{
    LineAgent agent;
    auto machine = AgentStates::MakeAgentMachine(agent);
    const auto state = [&]() -> std::string {
        auto* current = machine->currentState();
        if (dynamic_cast<AgentStates::BasePatrollingState<LineAgent>*>(current))
            return "patrol";
        if (dynamic_cast<AgentStates::BaseIdleState<LineAgent>*>(current))
            return "idle";
        if (dynamic_cast<AgentStates::BaseChaseState<LineAgent>*>(current))
            return "chase";
        return "attack";
    };
    // A waypoint reached with a draw below 26: idle for 3 seconds, standing.
    agent.randoms = {0};
    agent.Frame(*machine, 0.05f);
    EXPECT_EQ(state(), "idle");
    EXPECT_EQ(agent.speed, 0.0f);
    for (int frame = 0; frame < 59; ++frame)
        agent.Frame(*machine, 0.05f);
    EXPECT_EQ(state(), "idle") << "3 s have not passed";
    agent.Frame(*machine, 0.05f);
    agent.Frame(*machine, 0.05f);
    EXPECT_EQ(state(), "patrol");

    // The player comes within 6.3 units: chase at run speed.
    agent.playerX = agent.x + 6.0f;
    agent.Frame(*machine, 0.05f);
    EXPECT_EQ(state(), "chase");
    EXPECT_EQ(agent.speed, 7.0f);
    // Within 3.16 units: the attack starts at once, the next after 2 s.
    agent.playerX = agent.x + 3.0f;
    agent.Frame(*machine, 0.05f);
    EXPECT_EQ(state(), "attack");
    EXPECT_EQ(agent.attacks, 1) << "the attack state's update runs in the frame it begins";
    agent.attacking = true;
    for (int frame = 0; frame < 38; ++frame)
    {
        agent.playerX = agent.x + 3.0f;
        agent.Frame(*machine, 0.05f);
    }
    EXPECT_EQ(agent.attacks, 1) << "1.9 s later";
    for (int frame = 0; frame < 3; ++frame)
    {
        agent.playerX = agent.x + 3.0f;
        agent.Frame(*machine, 0.05f);
    }
    EXPECT_EQ(agent.attacks, 2);
    // Out of reach but still attacking: the attack state waits for the end.
    agent.playerX = agent.x + 5.0f;
    agent.Frame(*machine, 0.05f);
    EXPECT_EQ(state(), "attack");
    agent.attacking = false;
    agent.Frame(*machine, 0.05f);
    EXPECT_EQ(state(), "chase");
    // Beyond 14.14 units the chase gives up.
    agent.playerX = agent.x + 15.0f;
    agent.Frame(*machine, 0.05f);
    EXPECT_EQ(state(), "patrol");
    EXPECT_EQ(agent.clips, (std::vector<std::string>{"Walk", "Idle", "Walk", "Run", "Walk"}));

    // Idle with the player in range and the timer run out in the same frame
    // ends patrolling.
    agent.playerX.reset();
    agent.randoms = {0};
    for (int frame = 0; frame < 200 && state() != "idle"; ++frame)
        agent.Frame(*machine, 0.05f);
    ASSERT_EQ(state(), "idle");
    agent.now += 3.5;
    agent.playerX = agent.x + 1.0f;
    agent.Frame(*machine, 0.05f);
    EXPECT_EQ(state(), "patrol");
}
TEST(HealthModel, HitsHealingAndTheChangeEvent)
{
    HealthModel health;
    health.hp = 3;
    health.armor = 2;
    health.Begin();
    std::vector<int32_t> heard;
    const int subscription = health.Subscribe([&](int32_t hp) { heard.push_back(hp); });
    // Armour comes back on every hit: a hit of 1 against armour 2 heals.
    EXPECT_FALSE(health.Hit(1));
    EXPECT_EQ(health.Hp(), 4);
    // Healing past the start's hit points raises the event with the sum,
    // then with the cap.
    health.Add(5);
    EXPECT_EQ(health.Hp(), 3);
    health.Subtract(0);
    EXPECT_EQ(heard, (std::vector<int32_t>{4, 9, 3, 3})) << "also an unchanged value is announced";
    health.Unsubscribe(subscription);
    EXPECT_TRUE(health.Hit(10));
    EXPECT_TRUE(health.Hit(10)) << "a second lethal hit in the frame kills again";
    EXPECT_EQ(heard.size(), 4u);
}

TEST(LevelRun, BlocksAreLaidEdgeToEdgeUntilTheLevelIsLong)
{
    const auto first = [](int32_t) { return 0; };
    const std::vector<LevelRun::Placed> run = LevelRun::Lay(500, {37}, first);
    ASSERT_EQ(run.size(), 14u) << "518 units: the last block runs past 500";
    EXPECT_EQ(run[13].x, 481);
    int32_t turn = 0;
    const std::vector<LevelRun::Placed> mixed = LevelRun::Lay(30, {10, 4}, [&](int32_t count) { return turn++ % count; });
    ASSERT_EQ(mixed.size(), 5u);
    EXPECT_EQ(mixed[1].x, 10);
    EXPECT_EQ(mixed[2].x, 14);
    EXPECT_EQ(mixed[4].x, 28);
    EXPECT_TRUE(LevelRun::Lay(500, {}, first).empty());
    EXPECT_TRUE(LevelRun::Lay(500, {10, 0}, first).empty()) << "a block of no length would never end the run";
    // A run laid before goes on from its length, and only while it is short.
    const std::vector<LevelRun::Placed> rest = LevelRun::Lay(500, {37}, first, 444);
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(rest[0].x, 444);
    EXPECT_EQ(rest[1].x, 481);
    EXPECT_TRUE(LevelRun::Lay(500, {37}, first, 518).empty());
    EXPECT_TRUE(LevelRun::Lay(500, {37}, first, 500).empty());
}
// The platform player's frame rules, frame by frame.
struct PlatformRun
{
    PlatformPlayerSettings settings;
    PlatformPlayerModel model;
    double now = 0.0;
    bool groundBelow = true;
    int probes = 0;
    // One frame as the component runs it: a dash that may start starts
    // first, and ends in the first frame `dashDuration` after it began.
    PlatformPlayerModel::Step Frame(bool grounded, PlatformPlayerInput input, float vx = 0.0f)
    {
        now += 0.05;
        dashStarted = model.MayDash(input, now);
        if (dashStarted)
        {
            model.BeginDash(settings, now);
            dashEnds = now + settings.dashDuration;
        }
        const PlatformPlayerModel::Step step = model.Frame(settings, input, grounded, vx, 0.0f, true, 0.05f, [this] {
            ++probes;
            return groundBelow;
        });
        if (model.dash && now >= dashEnds - 1e-9)
            model.EndDash(settings);
        return step;
    }
    bool dashStarted = false;
    double dashEnds = 0.0;
};

TEST(PlatformPlayer, NoJumpBeforeTheGroundAndFallingFromTheSixthFrameInTheAir)
{
    PlatformRun run;
    EXPECT_FALSE(run.Frame(false, {true, false, false, false}).jumped) << "the first frames count as jumping";
    EXPECT_EQ(run.Frame(true, {}).clip, std::string("Idle"));
    const PlatformPlayerModel::Step jump = run.Frame(true, {true, false, false, false});
    EXPECT_TRUE(jump.jumped);
    EXPECT_FLOAT_EQ(jump.velocityY, 3.0f - 15.0f * 0.05f);
    EXPECT_EQ(jump.clip, std::string("Idle")) << "still grounded in the take-off frame";
    EXPECT_FALSE(run.Frame(false, {true, false, false, false}).jumped) << "no second jump in the air";

    // Walking off a ledge: the ground probe starts at the 6th airborne frame.
    PlatformRun ledge;
    ledge.Frame(true, {false, false, true, false});
    ledge.groundBelow = false;
    for (int frame = 1; frame <= 5; ++frame)
        EXPECT_EQ(ledge.Frame(false, {false, false, true, false}).clip, nullptr) << frame;
    EXPECT_EQ(ledge.probes, 0);
    EXPECT_EQ(ledge.Frame(false, {false, false, true, false}).clip, std::string("Falling"));
    EXPECT_EQ(ledge.probes, 1);
    // Ground within 2 units below: not a fall.
    PlatformRun step;
    step.Frame(true, {});
    for (int frame = 1; frame <= 8; ++frame)
        EXPECT_EQ(step.Frame(false, {}).clip, nullptr);
    EXPECT_FALSE(step.model.falling);
}

TEST(PlatformPlayer, TheDashNeedsADirectionLastsItsTimeAndCoolsDown)
{
    PlatformRun run;
    run.Frame(true, {});
    run.Frame(true, {false, false, false, true});
    EXPECT_FALSE(run.dashStarted) << "standing still";
    run.Frame(true, {false, false, true, false});
    const PlatformPlayerModel::Step dash = run.Frame(true, {false, false, true, true}, 8.0f);
    ASSERT_TRUE(run.dashStarted);
    EXPECT_EQ(dash.clip, nullptr) << "the dash plays its own clip";
    EXPECT_GT(dash.velocityX, 8.0f);
    EXPECT_FLOAT_EQ(run.settings.runSpeed, 8.0f * 2.8f);
    // During the dash: no jump, no turn, the direction kept.
    const PlatformPlayerModel::Step during = run.Frame(true, {true, true, false, false}, 8.0f);
    EXPECT_FALSE(during.jumped);
    EXPECT_FALSE(during.flip);
    EXPECT_GT(during.velocityX, 8.0f);
    for (int frame = 0; frame < 6; ++frame)
        run.Frame(true, {false, false, true, false});
    EXPECT_FALSE(run.model.dash) << "0.3 s later";
    EXPECT_FLOAT_EQ(run.settings.runSpeed, 8.0f);
    // The next dash waits 2 s from the start of the last.
    for (int frame = 0; frame < 20 && !run.dashStarted; ++frame)
        run.Frame(true, {false, false, true, true});
    EXPECT_FALSE(run.model.dash) << "1.35 s after the first dash began";
    bool again = false;
    for (int frame = 0; frame < 20 && !again; ++frame)
    {
        run.Frame(true, {false, false, true, true});
        again = run.dashStarted;
    }
    EXPECT_TRUE(again);
    EXPECT_GE(run.now, 2.0);
}
} // namespace ActorKitTestsFile
