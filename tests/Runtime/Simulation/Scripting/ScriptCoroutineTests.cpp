/*
 * Drives the coroutines of a script component through simulated frames and checks the script log,
 * the console and HasCoroutines after each stage. A test makes a game object, adds the
 * "coroutines" script labelled "c", then advances with RunFrame or by running single delayed-call
 * passes. Where the coroutine that the script's own Start begins would mix into the log, the test
 * first runs one frame, stops all coroutines and clears the log. The last two tests leave the
 * component aside and step C++ coroutines defined here, to check how their frames are destroyed
 * and how Reset behaves.
 */
#include <atomic>
#include <cstring>

#include <gtest/gtest.h>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisObject.h"
#include "Runtime/Objects/BaseClasses/DelayedCallManager.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingInvocation.h"
#include "tests/Runtime/Simulation/Scripting/ScriptComponentTestSupport.h"

namespace
{
typedef std::vector<std::string> Lines;

// A coroutine's local with a destructor, and a text long enough to own heap
// memory.
std::atomic<int> s_FrameLocalsDestroyed{0};
// Lives inside a suspended coroutine's frame. Its destructor counts, so a higher count proves that
// the collector destroyed the frame's locals and did not merely release the memory.
struct FrameLocal
{
    std::string text = std::string(64, 'x');
    ~FrameLocal() { s_FrameLocalsDestroyed.fetch_add(1); }
};

// After one MoveNext this is suspended at the first yield with the local still alive. As nobody
// steps it further, the destructor can run only when the frame itself is destroyed.
ScriptEnumerator* HoldsALocal()
{
    FrameLocal local;
    co_yield nullptr;
    co_yield nullptr;
}

// MoveNext returns true at each of the two yields and false on the third call, which lets the
// Reset test tell a rewound coroutine from one that kept its place.
ScriptEnumerator* TwoSteps()
{
    co_yield nullptr;
    co_yield nullptr;
}

constexpr int kAbandoned = 32;

// Started and left after their first step, in a frame of their own so that no
// pointer to them is left in the caller's.
__attribute__((noinline)) void AbandonCoroutines()
{
    // The enumerator exists only as a temporary here: one step creates the local, then the last
    // deliberate reference is gone.
    for (int i = 0; i < kAbandoned; ++i)
        HoldsALocal()->MoveNext();
}

// Overwrites dead stack, so that stale copies of pointers do not keep the
// enumerators alive in a conservative scan.
__attribute__((noinline)) void ClearStack()
{
    // The buffer takes up 32768 bytes of stack below the caller's frame, the area where the calls
    // under AbandonCoroutines kept their enumerator pointers.
    volatile char buffer[32768];
    std::memset(const_cast<char*>(buffer), 0, sizeof(buffer));
}

class ScriptCoroutineTest : public ScriptComponentTest
{
protected:
    // Calls the script's enumerator method and starts the result as the
    // script API's StartCoroutine does.
    ScriptingObjectPtr Start(TrellisBehaviour& behaviour, const char* method, ScriptingObjectPtr argument = nullptr)
    {
        // The argument is added only when there is one, so that enumerator methods without
        // parameters are called with an empty argument list.
        ScriptingInvocation invocation(behaviour.GetInstance(), method);
        if (argument != nullptr)
            invocation.Arguments().AddObject(argument);
        ScriptingObjectPtr enumerator = invocation.InvokeDefault();
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_NE(enumerator, nullptr) << method;
        // The first step runs inside this call, so its log lines are there before any frame runs.
        // The result is null when the enumerator already ends in that step.
        return behaviour.StartCoroutineManaged(enumerator);
    }
};

TEST_F(ScriptCoroutineTest, StartYieldsNullAWaitAndANestedCoroutine)
{
    GameObject& gameObject = MakeGameObject("hero");
    TrellisBehaviour* behaviour = AddScript(gameObject, "coroutines", "c");
    std::vector<Lines> frames;
    for (int frame = 0; frame < 8; ++frame)
    {
        // Cleared before each frame, so that every entry of frames holds just the lines of that
        // one frame and an idle frame shows up as an empty list.
        ScriptLog().clear();
        RunFrame(0.25);
        frames.push_back(ScriptLog());
    }
    // The wait begins in the second frame and each frame adds 0.25 s, so the 1 s is over four
    // frames later, in the sixth: 4 * 0.25 = 1. A quarter is exact in binary, so no rounding moves
    // the resume to a neighbouring frame.
    const std::vector<Lines> expected = {
        {"c.a"}, // Start, at the first delayed-call pass
        {"c.b"}, // after the next frame's Update; then waits 1 s
        {},
        {},
        {},
        {"c.c", "c.i1"}, // the wait is over; the nested coroutine's first step runs at once
        {"c.i2", "c.d"}, // the nested one ends and its waiter resumes in the same pass
        {},
    };
    EXPECT_EQ(frames, expected);
    EXPECT_FALSE(behaviour->HasCoroutines());
    EXPECT_EQ(Console(), "");
}

TEST_F(ScriptCoroutineTest, StoppedMidwayNeverResumes)
{
    GameObject& gameObject = MakeGameObject("hero");
    TrellisBehaviour* behaviour = AddScript(gameObject, "coroutines", "c");
    RunFrame();
    RunFrame();
    EXPECT_EQ(ScriptLog(), (Lines{"c.a", "c.b"}));
    EXPECT_TRUE(behaviour->HasCoroutines());

    behaviour->StopAllCoroutines();
    EXPECT_FALSE(behaviour->HasCoroutines());
    // Eight frames of 0.5 s make 4 s, well past the 1 s wait the coroutine was stopped in. A
    // delayed call left behind by StopAllCoroutines would log "c.c" here.
    for (int frame = 0; frame < 8; ++frame)
        RunFrame(0.5);
    EXPECT_EQ(ScriptLog(), (Lines{"c.a", "c.b"}));
}

TEST_F(ScriptCoroutineTest, StoppingTheNestedOneLeavesTheWaiterUnresumed)
{
    GameObject& gameObject = MakeGameObject("hero");
    TrellisBehaviour* behaviour = AddScript(gameObject, "coroutines", "c");
    // Six frames bring the script to "c.i1": the nested coroutine is suspended after its first
    // step and the outer one waits for it. One more frame would log "c.i2" and "c.d" if either
    // were still scheduled.
    for (int frame = 0; frame < 6; ++frame)
        RunFrame(0.25);
    EXPECT_EQ(ScriptLog().back(), "c.i1");
    behaviour->StopAllCoroutines();
    EXPECT_FALSE(behaviour->HasCoroutines());
    RunFrame();
    EXPECT_EQ(ScriptLog().back(), "c.i1");
}

TEST_F(ScriptCoroutineTest, EnumeratorEndingInItsFirstStepGivesNull)
{
    GameObject& gameObject = MakeGameObject("hero");
    TrellisBehaviour* behaviour = AddScript(gameObject, "coroutines", "c");
    RunFrame();
    ScriptLog().clear();
    // Null although the step ran: nothing is left to resume, so there is no coroutine to hand out.
    // The log line shows that the body was executed within the call.
    EXPECT_EQ(Start(*behaviour, "Immediate"), nullptr);
    EXPECT_EQ(ScriptLog(), Lines{"c.immediate"});
}

TEST_F(ScriptCoroutineTest, ExceptionInAStepEndsTheCoroutine)
{
    GameObject& gameObject = MakeGameObject("hero");
    TrellisBehaviour* behaviour = AddScript(gameObject, "coroutines", "c");
    // Past Start, with its coroutine stopped.
    RunFrame();
    behaviour->StopAllCoroutines();
    ScriptLog().clear();
    // Not null, so the first step ended at a yield and the failure comes from a resumed step. The
    // second frame shows that the failed coroutine is not stepped again, as the message is in the
    // console just once.
    EXPECT_NE(Start(*behaviour, "Throws"), nullptr);
    RunFrame();
    RunFrame();
    EXPECT_EQ(ScriptLog(), Lines{"c.throws 1"});
    EXPECT_EQ(CountConsole("step failed"), 1) << Console();
    EXPECT_FALSE(behaviour->HasCoroutines());
}

TEST_F(ScriptCoroutineTest, WaitForEndOfFrameResumesAtTheEndOfTheSameFrame)
{
    GameObject& gameObject = MakeGameObject("hero");
    TrellisBehaviour* behaviour = AddScript(gameObject, "coroutines", "c");
    RunFrame();
    behaviour->StopAllCoroutines();
    ScriptLog().clear();
    // Started from within the frame, as an Update would.
    EXPECT_NE(Start(*behaviour, "EndOfFrame"), nullptr);
    // The passes are run one by one instead of through RunFrame, so that the log can be checked
    // between them. Neither the dynamic nor the fixed pass may resume the wait; only the
    // end-of-frame pass does.
    DelayedCallManager& calls = GetDelayedCallManager();
    calls.Update(DelayedCallManager::kRunDynamicFrameRate);
    calls.Update(DelayedCallManager::kRunFixedFrameRate);
    EXPECT_EQ(ScriptLog(), Lines{"c.frame"});
    calls.Update(DelayedCallManager::kEndOfFrame);
    EXPECT_EQ(ScriptLog(), (Lines{"c.frame", "c.end of frame"}));
    EXPECT_FALSE(behaviour->HasCoroutines());
}

TEST_F(ScriptCoroutineTest, ExceptionInANestedCoroutineEndsItAndItsWaiterNeverResumes)
{
    GameObject& gameObject = MakeGameObject("hero");
    TrellisBehaviour* behaviour = AddScript(gameObject, "coroutines", "c");
    RunFrame();
    behaviour->StopAllCoroutines();
    ScriptLog().clear();
    EXPECT_NE(Start(*behaviour, "WaitsForThrowing"), nullptr);
    EXPECT_EQ(ScriptLog(), (Lines{"c.outer", "c.inner"}));
    // The outer coroutine could go on only when the inner one finishes normally. It must not stay
    // registered either: HasCoroutines is false afterwards, so the waiter is released along with
    // the coroutine that failed.
    for (int frame = 0; frame < 3; ++frame)
        RunFrame();
    EXPECT_EQ(ScriptLog(), (Lines{"c.outer", "c.inner"}));
    EXPECT_EQ(CountConsole("inner failed"), 1) << Console();
    EXPECT_FALSE(behaviour->HasCoroutines());
}

TEST_F(ScriptCoroutineTest, OnlyOneCoroutineMayWaitForAnother)
{
    GameObject& gameObject = MakeGameObject("hero");
    TrellisBehaviour* behaviour = AddScript(gameObject, "coroutines", "c");
    // Past Start, with its coroutine stopped.
    RunFrame();
    behaviour->StopAllCoroutines();
    ScriptLog().clear();

    // Ticks is still suspended after "c.tick 0", so it can be waited for. The first Waits takes
    // the single waiter place; the second runs up to its yield, which is why "c.waits" is logged
    // twice, and is then reported in the console.
    ScriptingObjectPtr ticks = Start(*behaviour, "Ticks");
    ASSERT_NE(ticks, nullptr);
    EXPECT_NE(Start(*behaviour, "Waits", ticks), nullptr);
    Start(*behaviour, "Waits", ticks);
    EXPECT_EQ(CountConsole("Another coroutine is already waiting for this coroutine!\n"
                           "Currently only one coroutine can wait for another coroutine!"),
              1)
        << Console();
    RunFrame();
    EXPECT_EQ(ScriptLog(), (Lines{"c.tick 0", "c.waits", "c.waits", "c.tick 1"}));
}

TEST_F(ScriptCoroutineTest, YieldingAFinishedCoroutineContinuesAtOnce)
{
    GameObject& gameObject = MakeGameObject("hero");
    TrellisBehaviour* behaviour = AddScript(gameObject, "coroutines", "c");
    // Past Start, with its coroutine stopped.
    RunFrame();
    behaviour->StopAllCoroutines();
    ScriptLog().clear();

    // The frame makes Throws fail, yet the test still holds its coroutine object. A coroutine
    // ended by an exception counts as finished, so Waits does not suspend on it: it reaches
    // "c.waited" in its first step and the start returns null.
    ScriptingObjectPtr throws = Start(*behaviour, "Throws");
    RunFrame();
    ScriptLog().clear();
    EXPECT_EQ(Start(*behaviour, "Waits", throws), nullptr);
    EXPECT_EQ(ScriptLog(), (Lines{"c.waits", "c.waited"}));
}

TEST_F(ScriptCoroutineTest, DisabledBehavioursKeepTheirCoroutinesDeactivationStopsThem)
{
    GameObject& gameObject = MakeGameObject("hero");
    TrellisBehaviour* behaviour = AddScript(gameObject, "coroutines", "c");
    // Past Start, with its coroutine stopped.
    RunFrame();
    behaviour->StopAllCoroutines();
    ScriptLog().clear();
    Start(*behaviour, "Ticks");
    // Disabling the component does not stop the next tick. Deactivating the game object clears the
    // coroutines at once, and the log stays at its two lines in the frame after that.
    behaviour->SetEnabled(false);
    RunFrame();
    EXPECT_EQ(ScriptLog(), (Lines{"c.tick 0", "c.tick 1"}));

    gameObject.Deactivate(kNormalDeactivate);
    EXPECT_FALSE(behaviour->HasCoroutines());
    RunFrame();
    EXPECT_EQ(ScriptLog().size(), 2u);
}

TEST_F(ScriptCoroutineTest, StartOnAnInactiveGameObjectIsRefused)
{
    GameObject& gameObject = MakeGameObject("sleeping", false);
    TrellisBehaviour* behaviour = AddScript(gameObject, "coroutines", "c");
    // Calling the enumerator method only creates the enumerator; its body waits for the first
    // MoveNext. The empty log thus shows that the start was refused before any step was taken.
    ScriptingInvocation invocation(behaviour->GetInstance(), "Ticks");
    EXPECT_EQ(behaviour->StartCoroutineManaged(invocation.InvokeDefault()), nullptr);
    EXPECT_EQ(CountConsole("Coroutine couldn't be started because the the game object 'sleeping' is inactive!"), 1) << Console();
    EXPECT_TRUE(ScriptLog().empty());
}

TEST_F(ScriptCoroutineTest, NonEnumeratorsDoNotStart)
{
    GameObject& gameObject = MakeGameObject("hero");
    TrellisBehaviour* behaviour = AddScript(gameObject, "coroutines", "c");
    // A string is a valid script object but no enumerator. The method passed along supplies the
    // name 'Inner' for the message.
    EXPECT_EQ(behaviour->CreateCoroutine(ScriptingStringNew("text"), behaviour->FindMethod("Inner")), nullptr);
    EXPECT_EQ(CountConsole("Coroutine 'Inner' couldn't be started!"), 1) << Console();
}

TEST_F(ScriptCoroutineTest, CoroutinesSurviveCollections)
{
    GameObject& gameObject = MakeGameObject("hero");
    TrellisBehaviour* behaviour = AddScript(gameObject, "coroutines", "c");
    for (int frame = 0; frame < 8; ++frame)
    {
        // Collecting before every frame catches each suspended state in turn: the timed wait, the
        // nested coroutine and its waiter. An enumerator that the collector could not reach would
        // cut the log short of the six lines expected below.
        ScriptingGCCollect();
        RunFrame(0.25);
    }
    EXPECT_EQ(ScriptLog(), (Lines{"c.a", "c.b", "c.c", "c.i1", "c.i2", "c.d"}));
    EXPECT_FALSE(behaviour->HasCoroutines());
}
TEST_F(ScriptCoroutineTest, AnAbandonedCoroutineDestroysItsLocalsWhenCollected)
{
    // The counter is static and outlives a test run, so it starts from zero in case the test is
    // repeated in one process.
    s_FrameLocalsDestroyed = 0;
    AbandonCoroutines();
    // The scan is conservative: a stale word may keep a few alive.
    for (int attempt = 0; attempt < 64 && s_FrameLocalsDestroyed.load() < kAbandoned; ++attempt)
    {
        ClearStack();
        ScriptingGCCollect();
    }
    // More than half, 17 of 32, is enough: stale words may hold some enumerators, but hardly that
    // many if abandoned frames are destroyed at all.
    EXPECT_GT(s_FrameLocalsDestroyed.load(), kAbandoned / 2);
}

// A script that rewinds a coroutine through IEnumerator.Reset gets the
// not-supported error; the coroutine goes on from where it was.
TEST_F(ScriptCoroutineTest, ResettingACoroutineRaisesNotSupportedAndLeavesItWhereItWas)
{
    ScriptEnumerator* routine = TwoSteps();
    ASSERT_TRUE(routine->MoveNext());
    ScriptingClassPtr enumeratorInterface = FindScriptingClass("mscorlib.dll", "System.Collections", "IEnumerator");
    ASSERT_NE(enumeratorInterface, nullptr);
    // Looked up through the interface and then resolved for this object, the path a script takes
    // when it calls Reset on an IEnumerator.
    ScriptingInvocation reset(ScriptingObjectGetVirtualMethod(routine, ScriptingClassFindMethod(enumeratorInterface, "Reset", 0)));
    reset.object = routine;
    // The exception is wanted in the out parameter for the checks below, not as a console report.
    reset.logException = false;
    ScriptingExceptionPtr exception = nullptr;
    reset.Invoke(&exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(exception->m_Class->GetFullName(), "System.NotSupportedException");
    EXPECT_EQ(Trellis::GetExceptionMessage(exception), "Specified method is not supported.");
    // One yield was used up before the Reset, so one true and then false are left. A rewound
    // coroutine would return true twice.
    EXPECT_TRUE(routine->MoveNext());
    EXPECT_FALSE(routine->MoveNext());
}
} // namespace
