/*
 * Starts script coroutines in a small engine world and checks where in a frame each kind of wait
 * resumes, which references a wait holds, and what bad calls raise. The routines of the test
 * script record an event at each step, and each event carries the frame phase it ran in. A test
 * starts a routine, advances time with RunFrame or completes an operation by hand, then drains the
 * shared event list with TakeEvents and compares it whole. That makes a step that ran too early,
 * too late or twice show up as a difference. The last tests leave coroutines aside and check a
 * constructor and methods called by name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingManager.h"
#include "Runtime/Media/WebRequest/WWW.h"
#include "scripting-api/Network/WWW.h"
#include "tests/scripting-api/Async/CoroutineTestSupport.h"

namespace CoroutineAPITestsFile {

namespace
{
typedef std::vector<std::string> Events;

// A game script that waits in every way a coroutine can.
struct asyncYielder : VelkoEngine::TrellisBehaviour
{
    // Each event is recorded after a yield returns, so its phase tag tells where that wait
    // resumed. "begin" comes before the first yield and so runs inside the call that starts the
    // routine.
    ScriptEnumerator* Sequence(VelkoEngine::AsyncOperation* operation)
    {
        RecordScriptEvent("begin");
        co_yield nullptr;
        RecordScriptEvent("null");
        co_yield VelkoEngine::WaitForSeconds::New(0.5f);
        RecordScriptEvent("seconds");
        co_yield VelkoEngine::WaitForFixedUpdate::New();
        RecordScriptEvent("fixed");
        co_yield VelkoEngine::WaitForEndOfFrame::New();
        RecordScriptEvent("end of frame");
        co_yield operation;
        RecordScriptEvent("operation");
        // The nested routine is started while this yield's operand is evaluated, so "inner 1" is
        // recorded before the outer routine begins to wait.
        co_yield StartCoroutine_Auto(Nested());
        RecordScriptEvent("nested");
    }
    // Takes two steps, one in the start call and one in the next frame, which makes it the
    // shortest routine here that is still alive when its start call returns.
    ScriptEnumerator* Nested()
    {
        RecordScriptEvent("inner 1");
        co_yield nullptr;
        RecordScriptEvent("inner 2");
    }
    ScriptEnumerator* WaitsFor(VelkoEngine::AsyncOperation* operation)
    {
        RecordScriptEvent("waits");
        co_yield operation;
        RecordScriptEvent("resumed");
    }
    ScriptEnumerator* WaitsForDownload(VelkoEngine::WWW* request)
    {
        RecordScriptEvent("waits");
        co_yield request;
        RecordScriptEvent("resumed");
    }
    ScriptEnumerator* Finishes()
    {
        RecordScriptEvent("finishes");
        // The co_return is what makes this function a coroutine at all, as it has no co_yield.
        co_return;
    }

    void Greet() { RecordScriptEvent("greet"); }
    void GreetWith(Trellis::ScriptObject* value)
    {
        // The cast is not checked, so the caller has to pass a script string.
        RecordScriptEvent("greet " + ScriptingStringToUTF8(static_cast<Trellis::ScriptString*>(value)));
    }
    static void Announce() { RecordScriptEvent("announce"); }
    static void AnnounceWith(Trellis::ScriptObject*) { RecordScriptEvent("announce with"); }
};

// AddScript finds the class by this image, empty namespace and name, so all three must match what
// it looks up.
const Trellis::ClassRegistrationOf<asyncYielder> s_AsyncYielder("GameScripts", "", "asyncYielder",
                                                                [](auto& c)
                                                                {
                                                                    c.template Parent<VelkoEngine::TrellisBehaviour>();
                                                                    c.template Method<&asyncYielder::Sequence>("Sequence");
                                                                    // Greet and Announce are each registered twice under
                                                                    // one name, with no parameter and with one. The
                                                                    // by-name tests rely on the argument count to choose
                                                                    // between them.
                                                                    c.template Method<&asyncYielder::Greet>("Greet");
                                                                    c.template Method<&asyncYielder::GreetWith>("Greet");
                                                                    c.template Method<&asyncYielder::Announce>("Announce");
                                                                    c.template Method<&asyncYielder::AnnounceWith>("Announce");
                                                                });

class ScriptCoroutineAPITest : public ScriptAPIWorldTest
{
protected:
    // Returns the script instance, not the native component that AddScript gives. The component
    // sits on a game object that the world deletes in TearDown, so the reference is good for the
    // current test alone.
    asyncYielder& MakeScript()
    {
        TrellisBehaviour* behaviour = AddScript(MakeGameObject("hero"), "asyncYielder");
        EXPECT_NE(behaviour, nullptr);
        return *static_cast<asyncYielder*>(behaviour->GetInstance());
    }

    // Copies the shared list before clearing it, because ScriptEvents returns a reference. Each
    // call thus yields just what happened since the one before.
    Events TakeEvents()
    {
        Events events = ScriptEvents();
        ScriptEvents().clear();
        return events;
    }
};

TEST_F(ScriptCoroutineAPITest, EveryKindOfYieldResumesAtItsPointInTheFrame)
{
    asyncYielder& script = MakeScript();
    // The test owns the first reference, and ScriptOperationFor adds one for the script object, so
    // the count is 2 before any coroutine waits.
    TestOperation* operation = new TestOperation();
    VelkoEngine::AsyncOperation* scriptOperation = ScriptOperationFor(operation);

    VelkoEngine::Coroutine* coroutine = script.StartCoroutine_Auto(script.Sequence(scriptOperation));
    ASSERT_NE(coroutine, nullptr);
    EXPECT_NE(coroutine->m_Ptr, nullptr);
    // The first entry holds what ran inside the start call, before any frame. Five frames, the
    // completion and one last frame add seven more, which gives the eight lists of `expected`.
    std::vector<Events> steps = {TakeEvents()};
    for (int frame = 0; frame < 5; ++frame)
    {
        // With 0.25 s a frame, the half-second wait begins in the update of frame 1 and is over in
        // frame 3, leaving frame 2 empty. The fixed step of frame 3 has passed by then, so the
        // fixed wait ends in frame 4.
        RunFrame(0.25);
        steps.push_back(TakeEvents());
    }
    // Parked on the operation: the coroutine holds a reference of its own.
    EXPECT_TRUE(operation->HasCoroutineCallback());
    // The three references are the test's, the script object's and the waiting coroutine's.
    EXPECT_EQ(operation->GetRefCount(), 3);
    // Resumes the coroutine within this call, with no frame running, hence the "outside" tag on
    // "operation" and "inner 1".
    operation->Complete();
    steps.push_back(TakeEvents());
    RunFrame(0.25);
    steps.push_back(TakeEvents());

    const std::vector<Events> expected = {
        {"begin@outside"},                        // the first step runs inside the start call
        {"null@update"},                          // next frame, after Update
        {},                                       // 0.25 s of the half second
        {"seconds@update"},                       // the half second is over
        {"fixed@fixed", "end of frame@end"},      // the next fixed step, then the end of that frame
        {},                                       // the operation is not done
        {"operation@outside", "inner 1@outside"}, // resumed by the completion itself
        {"inner 2@update", "nested@update"},      // the nested one ends and its waiter goes on in the same pass
    };
    EXPECT_EQ(steps, expected);
    // The script's coroutine object outlives the routine, and its pointer is cleared once the
    // routine has ended.
    EXPECT_EQ(coroutine->m_Ptr, nullptr);
    EXPECT_EQ(operation->GetRefCount(), 2);
    EXPECT_EQ(TakeReports(), std::vector<std::string>());

    // The counter is static and keeps counting across tests, so the check compares against its
    // value just before the release.
    const int deleted = TestOperation::s_Deleted;
    // Gives up the script object's reference. The Release after it drops the last one, which
    // deletes the operation.
    scriptOperation->InternalDestroy();
    operation->Release();
    EXPECT_EQ(TestOperation::s_Deleted, deleted + 1);
}

TEST_F(ScriptCoroutineAPITest, AnOperationDoneAlreadyResumesTheNextFrame)
{
    asyncYielder& script = MakeScript();
    TestOperation* operation = new TestOperation();
    // Sets the flag directly instead of calling Complete, so the operation is done before anything
    // waits on it. A callback registered now would have no completion left to call it, which is
    // why the wait falls back to the next frame.
    operation->m_Done = true;
    VelkoEngine::AsyncOperation* scriptOperation = ScriptOperationFor(operation);
    script.StartCoroutine_Auto(script.WaitsFor(scriptOperation));
    EXPECT_FALSE(operation->HasCoroutineCallback());
    RunFrame();
    EXPECT_EQ(TakeEvents(), (Events{"waits@outside", "resumed@update"}));
    scriptOperation->InternalDestroy();
    operation->Release();
}

TEST_F(ScriptCoroutineAPITest, ASecondCoroutineOnOneOperationIsToldAndResumesTheNextFrame)
{
    asyncYielder& script = MakeScript();
    TestOperation* operation = new TestOperation();
    VelkoEngine::AsyncOperation* scriptOperation = ScriptOperationFor(operation);
    script.StartCoroutine_Auto(script.WaitsFor(scriptOperation));
    // The operation has room for one waiting coroutine, and the first call took it. This one is
    // reported during its start call and then waits a single frame instead.
    script.StartCoroutine_Auto(script.WaitsFor(scriptOperation));
    const std::vector<std::string> reports = TakeReports();
    // An assertion that ends the test, since the next check reads element 0.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "This asynchronous operation is already being yielded from another coroutine. An asynchronous operation can only "
                          "be yielded once.");
    RunFrame();
    // The one "resumed" here belongs to the second coroutine, which goes on although the operation
    // is not done. The first is still waiting and follows when Complete is called.
    EXPECT_EQ(TakeEvents(), (Events{"waits@outside", "waits@outside", "resumed@update"}));
    operation->Complete();
    EXPECT_EQ(TakeEvents(), (Events{"resumed@outside"}));
    scriptOperation->InternalDestroy();
    operation->Release();
}

TEST_F(ScriptCoroutineAPITest, StoppingAWaitingCoroutineLetsGoOfTheOperation)
{
    asyncYielder& script = MakeScript();
    TestOperation* operation = new TestOperation();
    VelkoEngine::AsyncOperation* scriptOperation = ScriptOperationFor(operation);
    script.StartCoroutine_Auto(script.WaitsFor(scriptOperation));
    ASSERT_TRUE(operation->HasCoroutineCallback());
    ASSERT_EQ(operation->GetRefCount(), 3);

    // Stopping has to remove the callback as well as the reference, taking the count from 3 back
    // to 2. A callback left behind would be called by the Complete below.
    script.StopAllCoroutines();
    EXPECT_FALSE(operation->HasCoroutineCallback());
    EXPECT_EQ(operation->GetRefCount(), 2);
    operation->Complete();
    // Runs a frame after the completion so that a late resume through the update pass would be
    // caught too.
    RunFrame();
    EXPECT_EQ(TakeEvents(), (Events{"waits@outside"}));
    EXPECT_EQ(TakeReports(), std::vector<std::string>());
    scriptOperation->InternalDestroy();
    operation->Release();
}

// A yielded download holds its coroutine until it is done, with a reference
// of its own; a stopped coroutine's wait ends without resuming it.
TEST_F(ScriptCoroutineAPITest, ADownloadHoldsItsCoroutineUntilItIsDone)
{
    asyncYielder& script = MakeScript();
    // Builds the script object by hand and stores the native request in its m_Ptr as an integer.
    // ::WWW is the native class and VelkoEngine::WWW the script one; `native` below undoes the
    // conversion.
    auto download = [] {
        VelkoEngine::WWW* request = Trellis::New<VelkoEngine::WWW>();
        request->m_Ptr = reinterpret_cast<intptr_t>(new ::WWW("http://127.0.0.1/"));
        return request;
    };
    auto native = [](VelkoEngine::WWW* request) { return reinterpret_cast<::WWW*>(request->m_Ptr); };
    VelkoEngine::WWW* first = download();
    script.StartCoroutine_Auto(script.WaitsForDownload(first));
    // Two frames go by so that a wait treated as a plain one-frame yield would be seen resuming.
    RunFrame();
    RunFrame();
    EXPECT_EQ(TakeEvents(), (Events{"waits@outside"}));
    // One reference was there from creation and the wait holds the other.
    EXPECT_EQ(native(first)->GetReferenceCount(), 2);
    // Marking the request done does not resume the coroutine by itself. That happens in the next
    // frame's update, unlike an AsyncOperation, whose completion resumes its waiter directly.
    native(first)->MarkDone();
    RunFrame();
    EXPECT_EQ(TakeEvents(), (Events{"resumed@update"}));
    EXPECT_EQ(native(first)->GetReferenceCount(), 1);

    VelkoEngine::WWW* second = download();
    script.StartCoroutine_Auto(script.WaitsForDownload(second));
    script.StopAllCoroutines();
    // The request finishes after the stop. The frames that follow give the wait its chance to end,
    // and by then the count must be back at 1 with no "resumed" recorded.
    native(second)->MarkDone();
    RunFrame();
    RunFrame();
    EXPECT_EQ(TakeEvents(), (Events{"waits@outside"}));
    EXPECT_EQ(native(second)->GetReferenceCount(), 1);
    EXPECT_EQ(TakeReports(), std::vector<std::string>());
    first->Dispose();
    second->Dispose();
}

TEST_F(ScriptCoroutineAPITest, StartCoroutineAndStartCoroutineAutoAreOneCall)
{
    asyncYielder& script = MakeScript();
    VelkoEngine::Coroutine* a = script.StartCoroutine(script.Nested());
    VelkoEngine::Coroutine* b = script.StartCoroutine_Auto(script.Nested());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // A routine that ends in its first step runs whole inside the call.
    EXPECT_EQ(script.StartCoroutine(script.Finishes()), nullptr);
    EXPECT_EQ(script.StartCoroutine_Auto(script.Finishes()), nullptr);
    RunFrame();
    // Both "inner 1" events come from the start calls, and the frame adds just the second steps of
    // the two nested routines.
    EXPECT_EQ(TakeEvents(),
              (Events{"inner 1@outside", "inner 1@outside", "finishes@outside", "finishes@outside", "inner 2@update", "inner 2@update"}));
}

TEST_F(ScriptCoroutineAPITest, StartRefusesANullRoutineAndAnUnboundScript)
{
    asyncYielder& script = MakeScript();
    // Created without a component, so there is no native behaviour behind it to run a coroutine.
    asyncYielder* unbound = Trellis::New<asyncYielder>();
    // RaisedBy runs while the table is being filled, so all the calls are over before the loop
    // compares them. The third case breaks both rules at once and shows that the null routine is
    // checked before the missing behaviour.
    const struct
    {
        const char* what;
        std::string raised;
        const char* expected;
    } cases[] = {
        {"null routine", RaisedBy([&] { script.StartCoroutine_Auto(nullptr); }), "System.NullReferenceException: (null)"},
        {"null routine, StartCoroutine", RaisedBy([&] { script.StartCoroutine(nullptr); }), "System.NullReferenceException: (null)"},
        {"null routine, unbound", RaisedBy([&] { unbound->StartCoroutine_Auto(nullptr); }), "System.NullReferenceException: (null)"},
        {"unbound", RaisedBy([&] { unbound->StartCoroutine_Auto(unbound->Finishes()); }),
         "System.ArgumentException: Coroutines can only be started from a TrellisBehaviour"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.raised, c.expected) << c.what;
    // Calling Finishes() just creates the routine. Its body does not run until it is started, so
    // the refused start leaves no "finishes" event.
    EXPECT_EQ(TakeEvents(), Events());
}

TEST_F(ScriptCoroutineAPITest, ReleasingTheCoroutineObjectTwiceIsSafeAndTheCoroutineRunsOn)
{
    asyncYielder& script = MakeScript();
    VelkoEngine::Coroutine* coroutine = script.StartCoroutine_Auto(script.Nested());
    ASSERT_NE(coroutine, nullptr);
    // Lets go of the script's hold on the coroutine without stopping it; "inner 2" must still come
    // in the next frame.
    coroutine->ReleaseCoroutine();
    EXPECT_EQ(coroutine->m_Ptr, nullptr);
    // The second release finds m_Ptr already null and must leave the running coroutine alone.
    coroutine->Finalize();
    RunFrame();
    EXPECT_EQ(TakeEvents(), (Events{"inner 1@outside", "inner 2@update"}));
    // The cached pointer leads from the script object back to its native behaviour, which must
    // have dropped the routine once its last step ran.
    EXPECT_FALSE(static_cast<TrellisBehaviour*>(ScriptingObjectGetCachedPtr(&script))->HasCoroutines());
}

TEST_F(ScriptCoroutineAPITest, WaitForSecondsConstructorKeepsTheSeconds)
{
    ScriptingClassPtr klass = Trellis::ClassOf<VelkoEngine::WaitForSeconds>();
    // Looks the constructor up by name and parameter count, the path used for calls through the
    // runtime rather than through New.
    ScriptingMethodPtr constructor = klass->FindOwnMethod(".ctor", 1);
    ASSERT_NE(constructor, nullptr);
    ScriptingObjectPtr wait = Trellis::NewObject(klass);
    float seconds = 0.5f;
    // A float argument is passed by its address, so `seconds` has to stay alive until Invoke
    // returns.
    void* arguments[] = {&seconds};
    ScriptingObjectPtr exception = nullptr;
    Trellis::Invoke(constructor, wait, arguments, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(static_cast<VelkoEngine::WaitForSeconds*>(wait)->m_Seconds, 0.5f);
}

TEST_F(ScriptCoroutineAPITest, SetupCoroutineCallsByNameWithNoneOrOneArgument)
{
    asyncYielder& script = MakeScript();
    // Static methods have no instance to take the class from, so InvokeStatic is given the class's
    // type object.
    Trellis::ScriptSystemType* type = Trellis::GetSystemType(Trellis::ClassOf<asyncYielder>());
    // A null argument selects the overload without parameters, while the next call's string
    // selects the one that takes a value.
    VelkoEngine::SetupCoroutine::InvokeMember(&script, ScriptingStringNew("Greet"), nullptr);
    VelkoEngine::SetupCoroutine::InvokeMember(&script, ScriptingStringNew("Greet"), ScriptingStringNew("you"));
    VelkoEngine::SetupCoroutine::InvokeStatic(type, ScriptingStringNew("Announce"), nullptr);
    VelkoEngine::SetupCoroutine::InvokeStatic(type, ScriptingStringNew("Announce"), ScriptingStringNew("x"));
    EXPECT_EQ(TakeEvents(), (Events{"greet@outside", "greet you@outside", "announce@outside", "announce with@outside"}));

    // A missing target or type is refused before any method is looked up, and this exception
    // carries no message.
    EXPECT_EQ(RaisedBy([&] { VelkoEngine::SetupCoroutine::InvokeMember(nullptr, ScriptingStringNew("Greet"), nullptr); }),
              "System.NullReferenceException");
    EXPECT_EQ(RaisedBy([&] { VelkoEngine::SetupCoroutine::InvokeStatic(nullptr, ScriptingStringNew("Announce"), nullptr); }),
              "System.NullReferenceException");
    EXPECT_EQ(RaisedBy([&] { VelkoEngine::SetupCoroutine::InvokeMember(&script, ScriptingStringNew("Missing"), nullptr); }),
              "System.ArgumentException: Method not found.");
    // An instance method is no static one.
    EXPECT_EQ(RaisedBy([&] { VelkoEngine::SetupCoroutine::InvokeStatic(type, ScriptingStringNew("Greet"), nullptr); }),
              "System.ArgumentException: Method not found.");

    // Repeated calls answer from what the first ones found: each name, count
    // and kind of method keeps its own answer, and a name of the same length
    // is another name.
    for (int round = 0; round < 2; ++round)
    {
        // The one-argument call comes first here, the reverse of the order above, so an answer
        // remembered by name alone would pick the wrong overload.
        VelkoEngine::SetupCoroutine::InvokeMember(&script, ScriptingStringNew("Greet"), ScriptingStringNew("you"));
        VelkoEngine::SetupCoroutine::InvokeMember(&script, ScriptingStringNew("Greet"), nullptr);
        EXPECT_EQ(RaisedBy([&] { VelkoEngine::SetupCoroutine::InvokeMember(&script, ScriptingStringNew("Greeu"), nullptr); }),
                  "System.ArgumentException: Method not found.");
        EXPECT_EQ(RaisedBy([&] { VelkoEngine::SetupCoroutine::InvokeStatic(type, ScriptingStringNew("Greet"), nullptr); }),
                  "System.ArgumentException: Method not found.");
    }
    // Two rounds of two successful calls give four events; the failed lookups record nothing.
    EXPECT_EQ(TakeEvents(), (Events{"greet you@outside", "greet@outside", "greet you@outside", "greet@outside"}));
}
} // namespace

} // namespace CoroutineAPITestsFile
