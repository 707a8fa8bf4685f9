// The actor kit's state machines (their calls in order, by table) and the
// patrol path's walk.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/actors/PatrolPath.h"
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
} // namespace ActorKitTestsFile
