/*
 * Drives the DelayedCallManager by hand: a test sets the clock and frame count, schedules calls,
 * starts passes with Update and compares the log. Every scheduled call carries a Probe as its user
 * data; the call and cleanup functions write the probe's name to one shared log, which thus shows
 * both what ran and in which order. Records refer to objects by instance ID and to probes by raw
 * pointer, so the fixture keeps the probes alive until after the manager is gone. The tests cover
 * ordering, time bases, changes made during a pass, repeats, destroyed objects, the manager's own
 * cleanup and odd delays.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/DelayedCallManager.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "tests/Runtime/Objects/BaseClasses/ManagerTestSupport.h"

namespace
{
typedef DelayedCallManager DCM;

// The user data of a test call: a name in the shared log and an optional
// action run by the call function.
struct Probe
{
    std::string name;
    // Points to the fixture's log; the probe does not own it.
    std::vector<std::string>* log;
    std::function<void(Object*)> action;
};

void ProbeCall(Object* object, void* userData)
{
    Probe& probe = *static_cast<Probe*>(userData);
    EXPECT_NE(object, nullptr);
    // Logged before the action runs, so anything the action causes appears after this line. The
    // cleanup tests depend on that order.
    probe.log->push_back("call " + probe.name);
    // Calling an empty std::function would throw.
    if (probe.action)
        probe.action(object);
}

// Behaves like ProbeCall but has another address. Cancelling compares function pointers, so this
// tells calls apart that are otherwise alike.
void OtherProbeCall(Object* object, void* userData)
{
    ProbeCall(object, userData);
}

// Gets only the user data, because it also runs when the object of the call no longer exists.
void ProbeCleanup(void* userData)
{
    Probe& probe = *static_cast<Probe*>(userData);
    probe.log->push_back("cleanup " + probe.name);
}

// Used when cancelling: the first argument is the user data of a pending record, the second the
// name passed in by the test. True selects the record for removal.
bool MatchProbeName(void* callUserData, void* matchData)
{
    return static_cast<Probe*>(callUserData)->name == *static_cast<std::string*>(matchData);
}

// A time manager and a delayed-call manager in their slots, and objects to
// call for.
class DelayedCallTest : public ManagerTableTest
{
protected:
    void SetUp() override
    {
        ManagerTableTest::SetUp();
        m_Time = static_cast<TimeManager*>(Object::Produce(ClassID::TimeManager));
        m_Calls = static_cast<DCM*>(Object::Produce(ClassID::DelayedCallManager));
        ASSERT_NE(m_Time, nullptr);
        ASSERT_NE(m_Calls, nullptr);
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
        SetManagerPtrInContext(ManagerContext::kDelayedCallManager, m_Calls);
        // Kept so that TearDown can tell whether a test has already destroyed the manager, without
        // touching the old pointer.
        m_CallsID = m_Calls->GetInstanceID();
        m_Object = MakeObject();
    }

    void TearDown() override
    {
        // The manager's cleanup releases what is left.
        if (Object::IDToPointer(m_CallsID) == m_Calls)
            ObjectDestroyAndUnregister(m_Calls);
        // The objects go after the manager, whose cleanup may still call functions for them. IDs
        // are stored instead of pointers because several tests destroy objects themselves, which
        // would leave a pointer dangling.
        for (int32_t id : m_Objects)
            ObjectDestroyAndUnregister(Object::IDToPointer(id));
        ManagerTableTest::TearDown();
    }

    Object* MakeObject()
    {
        Object* object = Object::Produce(ClassID::EditorExtension);
        m_Objects.push_back(object->GetInstanceID());
        return object;
    }

    // Each probe has its own heap block, so its address stays the same when the vector grows. The
    // manager holds that address as user data, and the probe lives as long as the fixture.
    Probe* NewProbe(const std::string& name, std::function<void(Object*)> action = nullptr)
    {
        m_Probes.push_back(std::make_unique<Probe>(Probe{name, &m_Log, std::move(action)}));
        return m_Probes.back().get();
    }

    void Schedule(const std::string& name, int mode, float delay, float repeatRate = 0.0f, Object* object = nullptr,
                  std::function<void(Object*)> action = nullptr)
    {
        // All calls made here use ProbeCall and ProbeCleanup. Without an explicit object they
        // belong to m_Object, so one cancel for that object and ProbeCall removes them together.
        Probe* probe = NewProbe(name, std::move(action));
        m_Calls->CallDelayed(&ProbeCall, (object ? object : m_Object)->GetInstanceID(), probe, &ProbeCleanup, mode, delay, repeatRate);
    }

    // The frame clock outside any fixed step.
    void SetTime(double time)
    {
        // Both clocks get the same value, so in tests that use this helper the choice of time base
        // makes no difference.
        m_Time->SetCurFrameTime(time);
        m_Time->SetCurFixedTime(time);
        m_Time->SetInsideFixedStep(false);
    }

    void NextFrame(double time)
    {
        // Calls that wait for the next frame compare frame counts. SetTime alone moves the clock
        // within the same frame and does not release them.
        m_Time->SetFrameCount(m_Time->GetFrameCount() + 1);
        SetTime(time);
    }

    std::vector<std::string> TakeLog()
    {
        // Swapping empties the log, so each check sees only what happened since the previous one.
        std::vector<std::string> log;
        log.swap(m_Log);
        return log;
    }

    TimeManager* m_Time = nullptr;
    DCM* m_Calls = nullptr;
    int32_t m_CallsID = 0;
    Object* m_Object = nullptr;
    std::vector<int32_t> m_Objects;
    std::vector<std::unique_ptr<Probe>> m_Probes;
    std::vector<std::string> m_Log;
};

typedef std::vector<std::string> Log;

// ---------------------------------------------------------------------------
// Order and time

TEST_F(DelayedCallTest, DueCallsRunInTimeOrderEqualTimesInSchedulingOrder)
{
    SetTime(1.0);
    // Due at about 1.3, 1.1, 1.2, 1.2 and 6.0. The pass at 1.25 therefore takes b, c1 and c2, the
    // one at 1.31 takes a, and "late" stays pending.
    Schedule("a", DCM::kRunDynamicFrameRate, 0.3f);
    Schedule("b", DCM::kRunDynamicFrameRate, 0.1f);
    Schedule("c1", DCM::kRunDynamicFrameRate, 0.2f);
    Schedule("c2", DCM::kRunDynamicFrameRate, 0.2f);
    Schedule("late", DCM::kRunDynamicFrameRate, 5.0f);

    SetTime(1.25);
    m_Calls->Update(DCM::kRunDynamicFrameRate);
    EXPECT_EQ(TakeLog(), (Log{"call b", "cleanup b", "call c1", "cleanup c1", "call c2", "cleanup c2"}));
    SetTime(1.31);
    m_Calls->Update(DCM::kRunDynamicFrameRate);
    EXPECT_EQ(TakeLog(), (Log{"call a", "cleanup a"}));
    EXPECT_EQ(m_Calls->GetPendingCallCount(), 1u);
}

// A call runs in a pass when the two share a mode bit. The mode that combines fixed and dynamic
// runs in both of those passes, while the clear-all mode matches none of the passes tried.
TEST_F(DelayedCallTest, EachModeRunsOnlyInPassesItAccepts)
{
    const int kModes[] = {DCM::kRunFixedFrameRate,     DCM::kRunDynamicFrameRate, DCM::kRunStartupFrame,
                          DCM::kAfterLoadingCompleted, DCM::kEndOfFrame,          DCM::kRunFixedFrameRate | DCM::kRunDynamicFrameRate,
                          DCM::kRunOnClearAll};
    const int kPasses[] = {1, 2, 4, 16, 32};
    SetTime(1.0);
    for (int mode : kModes)
    {
        for (int pass : kPasses)
        {
            // With no delay the call is due at once, so the mode alone decides.
            Schedule("x", mode, 0.0f);
            m_Calls->Update(pass);
            const bool ran = !TakeLog().empty();
            EXPECT_EQ(ran, (mode & pass) != 0) << "mode " << mode << " pass " << pass;
            // A call that was not accepted would still be pending and could run in a later round.
            // It is removed, and the cleanup line this may log is thrown away.
            m_Calls->CancelCallDelayed(m_Object->GetInstanceID(), &ProbeCall, nullptr, nullptr);
            TakeLog();
        }
    }
}

// One clock setting at scheduling time, with the due time expected for a delay of one second.
struct TimeBaseCase
{
    int mode;
    double fixedTime;
    double frameTime;
    bool insideFixedStep;
    double due;
};

TEST_F(DelayedCallTest, TheModeChoosesTheTimeBase)
{
    const TimeBaseCase kCases[] = {
        // Fixed passes count from the fixed time, after-update passes from
        // the frame time, both from the smaller one.
        {DCM::kRunFixedFrameRate, 5.0, 10.0, false, 6.0},
        {DCM::kRunDynamicFrameRate, 5.0, 10.0, false, 11.0},
        {DCM::kRunFixedFrameRate | DCM::kRunDynamicFrameRate, 12.0, 10.0, false, 11.0},
        {DCM::kRunFixedFrameRate | DCM::kRunDynamicFrameRate, 5.0, 10.0, false, 6.0},
        // Other modes use the active clock.
        {DCM::kEndOfFrame, 5.0, 10.0, false, 11.0},
        {DCM::kEndOfFrame, 5.0, 10.0, true, 6.0},
        {DCM::kRunStartupFrame | DCM::kWaitForNextFrame, 5.0, 10.0, true, 6.0},
    };
    for (const TimeBaseCase& c : kCases)
    {
        // Set one by one, because SetTime would make both clocks equal and hide which of them was
        // used.
        m_Time->SetCurFixedTime(c.fixedTime);
        m_Time->SetCurFrameTime(c.frameTime);
        m_Time->SetInsideFixedStep(c.insideFixedStep);
        Schedule("x", c.mode, 1.0f);
        // Both clocks now read the same and the fixed step is left, so only the due time stored
        // when scheduling matters. For the case with fixed time 12 and frame time 10, the smaller
        // plus one gives 11: nothing runs at 10.99, and the call runs at 11. The new frame also
        // satisfies the case that waits for one.
        NextFrame(c.due - 0.01);
        m_Calls->Update(c.mode);
        EXPECT_TRUE(TakeLog().empty()) << "mode " << c.mode << " due " << c.due;
        SetTime(c.due);
        m_Calls->Update(c.mode);
        EXPECT_EQ(TakeLog(), (Log{"call x", "cleanup x"})) << "mode " << c.mode << " due " << c.due;
    }
}

TEST_F(DelayedCallTest, SchedulingReturnsTheRecord)
{
    NextFrame(2.0);
    Probe* probe = NewProbe("r");
    const int mode = DCM::kRunDynamicFrameRate | DCM::kWaitForNextFrame;
    const DCM::Callback* record = m_Calls->CallDelayed(&ProbeCall, m_Object->GetInstanceID(), probe, &ProbeCleanup, mode, 0.5f, 0.25f);
    ASSERT_NE(record, nullptr);
    // Time 2.0 plus the delay of 0.5. Both are exact in binary, so no rounding gets in the way.
    EXPECT_DOUBLE_EQ(record->time, 2.5);
    EXPECT_EQ(record->frame, m_Time->GetFrameCount() + 1);
    EXPECT_TRUE(record->repeat);
    EXPECT_FLOAT_EQ(record->repeatRate, 0.25f);
    EXPECT_EQ(record->instanceID, m_Object->GetInstanceID());
    EXPECT_EQ(record->mode, mode);
    EXPECT_EQ(record->userData, probe);
    EXPECT_EQ(record->function, &ProbeCall);
    EXPECT_EQ(record->cleanup, &ProbeCleanup);

    const DCM::Callback* once = m_Calls->CallDelayed(&ProbeCall, m_Object->GetInstanceID(), probe, nullptr, DCM::kEndOfFrame, 0.0f, 0.0f);
    EXPECT_FALSE(once->repeat);
    // Without the wait flag no frame is stored, which is marked by -1. A repeat rate of zero makes
    // the call a single one.
    EXPECT_EQ(once->frame, -1);
    m_Calls->CancelCallDelayed(m_Object->GetInstanceID(), &ProbeCall, nullptr, nullptr);
}

TEST_F(DelayedCallTest, WithoutATimeManagerEveryClockReadsZero)
{
    // With the slot empty, scheduling and passes both work from time 0: a delay of 0 is due, one
    // of 0.5 is not.
    SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
    Schedule("now", DCM::kRunDynamicFrameRate, 0.0f);
    Schedule("later", DCM::kRunDynamicFrameRate, 0.5f);
    m_Calls->Update(DCM::kRunDynamicFrameRate);
    EXPECT_EQ(TakeLog(), (Log{"call now", "cleanup now"}));
}

TEST_F(DelayedCallTest, WaitForNextFrameFirstRunsInTheNextFrame)
{
    NextFrame(1.0);
    Schedule("next", DCM::kRunDynamicFrameRate | DCM::kWaitForNextFrame, 0.0f);
    m_Calls->Update(DCM::kRunDynamicFrameRate);
    // A second pass in the same frame still does not run it, which shows that the wait is for a
    // new frame and not merely for another pass.
    m_Calls->Update(DCM::kRunDynamicFrameRate);
    EXPECT_TRUE(TakeLog().empty());
    NextFrame(1.02);
    m_Calls->Update(DCM::kRunDynamicFrameRate);
    EXPECT_EQ(TakeLog(), (Log{"call next", "cleanup next"}));
}

// ---------------------------------------------------------------------------
// Scheduling and cancelling during a pass

TEST_F(DelayedCallTest, ACallScheduledDuringAPassWaitsForTheNextPass)
{
    // "inner" is due at 1.0 like the others and, as the latest scheduled, is placed behind
    // "after". Its position alone would let the running pass reach it, so it must be held back for
    // being new.
    SetTime(1.0);
    Schedule("outer", DCM::kRunDynamicFrameRate, 0.0f, 0.0f, nullptr,
             [this](Object*) { Schedule("inner", DCM::kRunDynamicFrameRate, 0.0f); });
    Schedule("after", DCM::kRunDynamicFrameRate, 0.0f);
    m_Calls->Update(DCM::kRunDynamicFrameRate);
    EXPECT_EQ(TakeLog(), (Log{"call outer", "cleanup outer", "call after", "cleanup after"}));
    // Another pass mode does not take it either.
    m_Calls->Update(DCM::kEndOfFrame);
    EXPECT_TRUE(TakeLog().empty());
    m_Calls->Update(DCM::kRunDynamicFrameRate);
    EXPECT_EQ(TakeLog(), (Log{"call inner", "cleanup inner"}));
}

TEST_F(DelayedCallTest, CancellingADueCallFromAnotherCallPreventsIt)
{
    SetTime(1.0);
    Object* other = MakeObject();
    // "victim" is the record the pass looks at next when "killer" runs.
    Schedule("killer", DCM::kRunDynamicFrameRate, 0.1f, 0.0f, nullptr,
             [this, other](Object*) { m_Calls->CancelCallDelayed(other->GetInstanceID(), &ProbeCall, nullptr, nullptr); });
    Schedule("victim", DCM::kRunDynamicFrameRate, 0.2f, 0.0f, other);
    Schedule("last", DCM::kRunDynamicFrameRate, 0.3f);
    SetTime(2.0);
    m_Calls->Update(DCM::kRunDynamicFrameRate);
    // Cancelling runs the victim's cleanup at once, inside the killer's call. The killer's own
    // cleanup follows after its function has returned, and the pass then goes on with "last".
    EXPECT_EQ(TakeLog(), (Log{"call killer", "cleanup victim", "cleanup killer", "call last", "cleanup last"}));
    EXPECT_EQ(m_Calls->GetPendingCallCount(), 0u);
}

TEST_F(DelayedCallTest, CancelRemovesOnlyMatchingRecordsOfTheObject)
{
    SetTime(0.0);
    Object* other = MakeObject();
    // Five records that differ from the wanted one in name, object or function, so each condition
    // of the cancel is tested on its own. Two match, one of them a repeat.
    Schedule("keep", DCM::kRunDynamicFrameRate, 1.0f);
    Schedule("drop", DCM::kRunDynamicFrameRate, 1.0f);
    Schedule("drop", DCM::kRunDynamicFrameRate, 2.0f, 0.5f);
    Schedule("drop", DCM::kRunDynamicFrameRate, 1.0f, 0.0f, other);
    Probe* otherFunction = NewProbe("other function");
    m_Calls->CallDelayed(&OtherProbeCall, m_Object->GetInstanceID(), otherFunction, &ProbeCleanup, DCM::kRunDynamicFrameRate, 1.0f, 0.0f);

    std::string name = "drop";
    m_Calls->CancelCallDelayed(m_Object->GetInstanceID(), &ProbeCall, &MatchProbeName, &name);
    EXPECT_EQ(TakeLog(), (Log{"cleanup drop", "cleanup drop"}));
    // Left are "keep", the "drop" of the other object, and the record with the other function.
    EXPECT_EQ(m_Calls->GetPendingCallCount(), 3u);
    EXPECT_TRUE(m_Calls->IsCallDelayed(m_Object->GetInstanceID(), &ProbeCall));

    // Without a match function every record of the object and function goes.
    m_Calls->CancelCallDelayed(m_Object->GetInstanceID(), &ProbeCall, nullptr, nullptr);
    EXPECT_EQ(TakeLog(), (Log{"cleanup keep"}));
    EXPECT_FALSE(m_Calls->IsCallDelayed(m_Object->GetInstanceID(), &ProbeCall));
    EXPECT_TRUE(m_Calls->IsCallDelayed(m_Object->GetInstanceID(), &OtherProbeCall));
    EXPECT_TRUE(m_Calls->IsCallDelayed(other->GetInstanceID(), &ProbeCall));

    SetTime(5.0);
    m_Calls->Update(DCM::kRunDynamicFrameRate);
    // Both were due at 1.0 and so run in the order they were scheduled.
    EXPECT_EQ(TakeLog(), (Log{"call drop", "cleanup drop", "call other function", "cleanup other function"}));
}

TEST_F(DelayedCallTest, CancelTwoRemovesEitherFunction)
{
    SetTime(0.0);
    Schedule("a", DCM::kRunDynamicFrameRate, 1.0f);
    m_Calls->CallDelayed(&OtherProbeCall, m_Object->GetInstanceID(), NewProbe("b"), &ProbeCleanup, DCM::kRunDynamicFrameRate, 1.0f, 0.0f);
    // Has no cleanup function: the record is removed without a line in the log, so three records
    // go but only two lines appear.
    m_Calls->CallDelayed(&OtherProbeCall, m_Object->GetInstanceID(), NewProbe("c"), nullptr, DCM::kRunDynamicFrameRate, 1.0f, 0.0f);
    m_Calls->CancelCallDelayed2(m_Object->GetInstanceID(), &ProbeCall, &OtherProbeCall);
    EXPECT_EQ(TakeLog(), (Log{"cleanup a", "cleanup b"}));
    EXPECT_EQ(m_Calls->GetPendingCallCount(), 0u);
}

// ---------------------------------------------------------------------------
// Repeats

TEST_F(DelayedCallTest, ALaggingRepeatRunsOncePerPassUntilItCatchesUp)
{
    SetTime(0.0);
    // The next time is the last due time plus the rate, not the current time plus the rate. The
    // due times 0.1, 0.2 and 0.3 are worked off in three passes, after which 0.4 lies ahead of the
    // clock at 0.36.
    Schedule("tick", DCM::kRunDynamicFrameRate, 0.1f, 0.1f);
    // A 0.35-second frame: after Update and after LateUpdate.
    NextFrame(0.35);
    m_Calls->Update(DCM::kRunDynamicFrameRate);
    EXPECT_EQ(TakeLog(), (Log{"call tick"}));
    m_Calls->Update(DCM::kRunDynamicFrameRate);
    EXPECT_EQ(TakeLog(), (Log{"call tick"}));
    NextFrame(0.36);
    m_Calls->Update(DCM::kRunDynamicFrameRate);
    EXPECT_EQ(TakeLog(), (Log{"call tick"}));
    // Caught up: due at 0.4.
    m_Calls->Update(DCM::kRunDynamicFrameRate);
    EXPECT_TRUE(TakeLog().empty());
    NextFrame(0.41);
    m_Calls->Update(DCM::kRunDynamicFrameRate);
    EXPECT_EQ(TakeLog(), (Log{"call tick"}));
    EXPECT_EQ(m_Calls->GetPendingCallCount(), 1u);
}

// The log has no cleanup for "fast": it is still pending, and a repeat keeps its user data until
// it is cancelled or dropped.
TEST_F(DelayedCallTest, ARepeatLandingAfterTheCursorRunsAgainInTheSamePass)
{
    SetTime(0.0);
    Schedule("fast", DCM::kRunDynamicFrameRate, 0.1f, 0.1f);
    Schedule("slow", DCM::kRunDynamicFrameRate, 0.15f);
    SetTime(0.3);
    m_Calls->Update(DCM::kRunDynamicFrameRate);
    // fast at 0.1 -> 0.2, which is after slow (0.15): reached again; then
    // 0.2 -> 0.3, inserted before the cursor (the end): waits.
    EXPECT_EQ(TakeLog(), (Log{"call fast", "call slow", "cleanup slow", "call fast"}));
}

TEST_F(DelayedCallTest, ANegativeRepeatRunsOncePerEligiblePassUntilCancelled)
{
    SetTime(1.0);
    // A rate below zero counts as a repeat, unlike zero, but does not step through time. Of the
    // six passes below, 4 and 32 do not match the mode, which leaves four calls.
    Schedule("always", DCM::kRunDynamicFrameRate | DCM::kRunFixedFrameRate, 0.0f, -1.0f);
    for (int pass : {2, 1, 4, 2, 32, 1})
        m_Calls->Update(pass);
    EXPECT_EQ(TakeLog(), (Log{"call always", "call always", "call always", "call always"}));
    m_Calls->CancelCallDelayed(m_Object->GetInstanceID(), &ProbeCall, nullptr, nullptr);
    // The cleanup runs once when the record is removed, not after each call.
    EXPECT_EQ(TakeLog(), (Log{"cleanup always"}));
    m_Calls->Update(2);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(DelayedCallTest, ARepeatWaitingForTheNextFrameRunsOncePerFrame)
{
    NextFrame(1.0);
    Schedule("frame", DCM::kRunDynamicFrameRate | DCM::kWaitForNextFrame, 0.0f, -1.0f);
    // Two passes in each of three frames give three calls: every run makes the call wait for a new
    // frame again, so the second pass finds nothing.
    for (int frame = 0; frame < 3; ++frame)
    {
        NextFrame(1.0 + 0.02 * (frame + 1));
        m_Calls->Update(DCM::kRunDynamicFrameRate);
        m_Calls->Update(DCM::kRunDynamicFrameRate);
    }
    EXPECT_EQ(TakeLog(), (Log{"call frame", "call frame", "call frame"}));
}

// ---------------------------------------------------------------------------
// Objects that go away

TEST_F(DelayedCallTest, CallsOfADestroyedObjectAreDroppedWithTheirCleanup)
{
    SetTime(0.0);
    Object* doomed = MakeObject();
    Schedule("single", DCM::kRunDynamicFrameRate, 0.5f, 0.0f, doomed);
    Schedule("repeat", DCM::kRunDynamicFrameRate, 0.5f, 0.25f, doomed);
    Schedule("alive", DCM::kRunDynamicFrameRate, 0.5f);
    // Destroyed before its calls are due. Both records are dropped with one cleanup each and no
    // call, and the repeat is not scheduled again, so nothing is pending at the end.
    ObjectDestroyAndUnregister(doomed);

    SetTime(1.0);
    m_Calls->Update(DCM::kRunDynamicFrameRate);
    EXPECT_EQ(TakeLog(), (Log{"cleanup single", "cleanup repeat", "call alive", "cleanup alive"}));
    EXPECT_EQ(m_Calls->GetPendingCallCount(), 0u);
}

TEST_F(DelayedCallTest, ACallThatDestroysTheObjectOfALaterCall)
{
    SetTime(0.0);
    Object* target = MakeObject();
    // The target is alive when the pass begins and gone when its record is reached. The object
    // must therefore be looked up just before each call and not once at the start.
    Schedule("destroyer", DCM::kRunDynamicFrameRate, 0.1f, 0.0f, nullptr, [target](Object*) { ObjectDestroyAndUnregister(target); });
    Schedule("target", DCM::kRunDynamicFrameRate, 0.2f, 0.0f, target);
    SetTime(1.0);
    m_Calls->Update(DCM::kRunDynamicFrameRate);
    EXPECT_EQ(TakeLog(), (Log{"call destroyer", "cleanup destroyer", "cleanup target"}));
}

// ---------------------------------------------------------------------------
// The manager's cleanup

TEST_F(DelayedCallTest, CleanupRunsClearAllCallsForLiveObjectsAndEveryCleanup)
{
    // The clock stays at 0, so apart from "late" nothing is due. The cleanup ignores due times but
    // still goes through the records in their order.
    SetTime(0.0);
    Object* gone = MakeObject();
    Schedule("plain", DCM::kRunDynamicFrameRate, 2.0f);
    Schedule("clear", DCM::kRunDynamicFrameRate | DCM::kRunOnClearAll, 1.0f, 0.0f, nullptr,
             [this](Object*)
             {
                 // Scheduled while clearing: dropped with its cleanup only.
                 Schedule("late", DCM::kRunOnClearAll, 0.0f);
             });
    // Its mode asks for a call during the cleanup, but its object is gone, so only the cleanup
    // function runs.
    Schedule("clear gone", DCM::kRunOnClearAll, 3.0f, 0.0f, gone);
    // A repeat is called once here and then removed; it is not put back.
    Schedule("repeat clear", DCM::kRunOnClearAll, 4.0f, 1.0f);
    // Neither its mode nor a cleanup function gives it anything to do, so it leaves no line in the
    // log.
    m_Calls->CallDelayed(&ProbeCall, m_Object->GetInstanceID(), NewProbe("no cleanup"), nullptr, DCM::kRunDynamicFrameRate, 5.0f, 0.0f);
    ObjectDestroyAndUnregister(gone);

    ObjectDestroyAndUnregister(m_Calls);
    // Destroying the manager also empties its slot, so later lookups do not find a dead pointer.
    EXPECT_EQ(GetManagerFromContext(ManagerContext::kDelayedCallManager), nullptr);
    EXPECT_EQ(TakeLog(), (Log{"call clear", "cleanup clear", "cleanup late", "cleanup plain", "cleanup clear gone", "call repeat clear",
                              "cleanup repeat clear"}));
}

TEST_F(DelayedCallTest, ADelayedDestructionRunsInTheNextFixedOrAfterUpdatePass)
{
    // A scheduled destruction: modes 1, 2 and 64, no user data.
    SetTime(1.0);
    Object* target = MakeObject();
    const int32_t id = target->GetInstanceID();
    // Captures nothing, which lets it convert to the plain function pointer that CallDelayed
    // takes. The object comes in as the argument.
    auto destroy = [](Object* object, void*) { ObjectDestroyAndUnregister(object); };
    // Due at 1.0 + 2.0 = 3.0. The pass at 2.9 is too early, and the startup pass at 3.0 has no bit
    // in common with 67; the fixed pass does.
    m_Calls->CallDelayed(destroy, id, nullptr, nullptr, 67, 2.0f, 0.0f);
    SetTime(2.9);
    m_Calls->Update(DCM::kRunDynamicFrameRate);
    EXPECT_NE(Object::IDToPointer(id), nullptr);
    SetTime(3.0);
    m_Calls->Update(DCM::kRunStartupFrame);
    EXPECT_NE(Object::IDToPointer(id), nullptr);
    m_Calls->Update(DCM::kRunFixedFrameRate);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);

    // Pending at the manager's cleanup: it runs then.
    Object* second = MakeObject();
    const int32_t secondID = second->GetInstanceID();
    // Due ten seconds from now, at 13.0, so only the bit for the manager's cleanup can make it run
    // here.
    m_Calls->CallDelayed(destroy, secondID, nullptr, nullptr, 67, 10.0f, 0.0f);
    ObjectDestroyAndUnregister(m_Calls);
    EXPECT_EQ(Object::IDToPointer(secondID), nullptr);
}

// ---------------------------------------------------------------------------
// Unusual input

TEST_F(DelayedCallTest, ADelayThatIsNotANumberNeverRunsAndKeepsTheOrder)
{
    SetTime(1.0);
    // Comparisons with a value that is not a number are false, so an ordinary sorted insert could
    // lose its order around it. It is scheduled first to make the later inserts deal with it.
    Schedule("nan", DCM::kRunDynamicFrameRate, std::numeric_limits<float>::quiet_NaN());
    Schedule("b", DCM::kRunDynamicFrameRate, 0.2f);
    Schedule("a", DCM::kRunDynamicFrameRate, 0.1f);
    Schedule("never", DCM::kRunDynamicFrameRate, std::numeric_limits<float>::infinity());
    // Very large but finite, so an infinite due time is still not reached.
    SetTime(1e30);
    m_Calls->Update(DCM::kRunDynamicFrameRate);
    EXPECT_EQ(TakeLog(), (Log{"call a", "cleanup a", "call b", "cleanup b"}));
    m_Calls->CancelCallDelayed(m_Object->GetInstanceID(), &ProbeCall, nullptr, nullptr);
    // The removal order shows where the records stood: the one that is not a number is kept last,
    // even behind infinity.
    EXPECT_EQ(TakeLog(), (Log{"cleanup never", "cleanup nan"}));
}

TEST_F(DelayedCallTest, APassStartedFromACallFunctionDoesNothing)
{
    SetTime(1.0);
    Schedule("outer", DCM::kRunDynamicFrameRate, 0.0f, 0.0f, nullptr, [this](Object*) { m_Calls->Update(DCM::kRunDynamicFrameRate); });
    Schedule("second", DCM::kRunDynamicFrameRate, 0.0f);
    m_Calls->Update(DCM::kRunDynamicFrameRate);
    // Had the inner pass run, "call second" would come before "cleanup outer". The outer pass
    // carries on undisturbed and reaches "second" itself.
    EXPECT_EQ(TakeLog(), (Log{"call outer", "cleanup outer", "call second", "cleanup second"}));
}

TEST_F(DelayedCallTest, GetDelayedCallManagerReadsSlotEight)
{
    // The pointer and reference forms both lead to the manager SetUp put into the slot.
    EXPECT_EQ(GetDelayedCallManagerPtr(), m_Calls);
    EXPECT_EQ(&GetDelayedCallManager(), m_Calls);
    EXPECT_EQ(GetTimeManagerPtr(), m_Time);
    EXPECT_STREQ(m_Calls->GetName(), "DelayedCallManager");
}
} // namespace
