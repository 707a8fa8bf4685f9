/*
 * Exercises calls into script components by name, as engine messages and as timed invokes. A test
 * attaches the script class receiver to a game object, triggers calls and compares the script log,
 * which shows what ran, with the console, which shows what was reported. Timed calls and the later
 * part of a coroutine appear after RunFrame, so those tests step the frames themselves. The log
 * keeps growing during a test, so it is cleared between stages.
 */
#include <gtest/gtest.h>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingInvocation.h"
#include "tests/Runtime/Simulation/Scripting/ScriptComponentTestSupport.h"

namespace
{
typedef std::vector<std::string> Lines;

// The C++ type T selects the script class of the box, so it also selects the conversion under
// test: Boxed<float> and Boxed<double> reach TakeInt from different source types.
template <class T> ScriptingObjectPtr Boxed(T value)
{
    return ScriptingValueBox(Trellis::ClassOf<T>(), &value);
}

class ScriptCallTest : public ScriptComponentTest
{
protected:
    // What sending a message by name does per game object: every script
    // component with an instance method of that name gets the call.
    bool Send(GameObject& gameObject, const char* name, ScriptingObjectPtr argument = nullptr)
    {
        // An inactive object is turned away before its components are looked at, so the result is
        // false even if a script has the method.
        if (!gameObject.IsActiveInHierarchy())
            return false;
        bool received = false;
        // The count is read again on each pass, because a called script may add or remove
        // components.
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            // Components of other kinds give null here and are passed over like scripts without
            // the method.
            TrellisBehaviour* behaviour = dynamic_cast<TrellisBehaviour*>(gameObject.GetComponentPtrAtIndex(i));
            ScriptingMethodPtr method = behaviour != nullptr ? behaviour->FindMethod(name) : nullptr;
            if (method == nullptr)
                continue;
            behaviour->InvokeMethodOrCoroutine(method, argument);
            // Means that a method was found, not that it succeeded: a refused argument or an
            // exception in the script still gives true.
            received = true;
        }
        return received;
    }
};

TEST_F(ScriptCallTest, ArgumentsAreConvertedToTheParameter)
{
    GameObject& gameObject = MakeGameObject("hero");
    AddScript(gameObject, "receiver", "r");
    struct Case
    {
        const char* method;
        ScriptingObjectPtr argument;
        const char* expected;
    };
    // Conversion to an integer cuts towards zero: 2.7 gives 2 and -2.7 gives -2, where rounding
    // down would give -3. Each expected line starts with the name r given to the component.
    const Case cases[] = {
        {"TakeFloat", Boxed<int32_t>(3), "r.TakeFloat 3.000000"},
        {"TakeInt", Boxed<float>(2.7f), "r.TakeInt 2"},
        {"TakeInt", Boxed<float>(-2.7f), "r.TakeInt -2"},
        {"TakeInt", Boxed<double>(7.9), "r.TakeInt 7"},
        {"TakeInt", Boxed<int32_t>(5), "r.TakeInt 5"},
        {"TakeDouble", Boxed<float>(1.5f), "r.TakeDouble 1.500000"},
        {"TakeDouble", Boxed<int32_t>(-4), "r.TakeDouble -4.000000"},
        {"TakeFloat", Boxed<double>(0.25), "r.TakeFloat 0.250000"},
        {"TakeString", ScriptingStringNew("hello"), "r.TakeString hello"},
        // A method without parameters runs and drops the argument.
        {"Ping", Boxed<int32_t>(1), "r.Ping"},
    };
    for (const Case& test : cases)
    {
        ScriptLog().clear();
        EXPECT_TRUE(Send(gameObject, test.method, test.argument)) << test.method;
        EXPECT_EQ(ScriptLog(), Lines{test.expected}) << test.method;
    }
    // Checked after all cases, so neither a conversion nor the dropped argument of Ping may leave
    // a report.
    EXPECT_EQ(Console(), "");
}

TEST_F(ScriptCallTest, UnmatchedArgumentsGoThroughTheReflectionFallback)
{
    GameObject& gameObject = MakeGameObject("hero");
    AddScript(gameObject, "receiver", "r");
    // An integer for a 64-bit parameter is no engine conversion; the script
    // side's InvokeMember widens it.
    EXPECT_TRUE(Send(gameObject, "TakeLong", Boxed<int32_t>(6)));
    EXPECT_EQ(ScriptLog(), Lines{"r.TakeLong 6"}) << Console();

    // A boolean for an integer: the reflection refuses, and that is reported.
    ScriptLog().clear();
    // Still true, since the method was found; the empty log is what shows that it did not run.
    EXPECT_TRUE(Send(gameObject, "TakeInt", Boxed<bool>(true)));
    EXPECT_TRUE(ScriptLog().empty());
    EXPECT_EQ(CountConsole("Object of type 'System.Boolean' cannot be converted to type 'System.Int32'."), 1) << Console();
}

TEST_F(ScriptCallTest, WrongParameterCountsAreReportedAndNothingRuns)
{
    GameObject& gameObject = MakeGameObject("hero");
    AddScript(gameObject, "receiver", "r");
    // With the default null argument the call counts as having no parameters. TakeInt needs one,
    // and TakeTwo needs two but gets one, so both are refused before the script body runs.
    EXPECT_TRUE(Send(gameObject, "TakeInt"));
    EXPECT_TRUE(Send(gameObject, "TakeTwo", Boxed<int32_t>(1)));
    EXPECT_TRUE(ScriptLog().empty());
    EXPECT_EQ(CountConsole("Failed to call function TakeInt of class receiver\n"
                           "Calling function TakeInt with no parameters but the function requires 1."),
              1)
        << Console();
    EXPECT_EQ(CountConsole("Failed to call function TakeTwo of class receiver\n"
                           "Calling function TakeTwo with 1 parameter but the function requires 2."),
              1)
        << Console();
}

TEST_F(ScriptCallTest, MissingReceiverIsSilentAndExceptionsDoNotStopTheWalk)
{
    GameObject& gameObject = MakeGameObject("hero");
    AddScript(gameObject, "receiver", "first");
    AddScript(gameObject, "receiver", "second");
    EXPECT_FALSE(Send(gameObject, "NoSuchMethod", Boxed<int32_t>(1)));
    EXPECT_EQ(Console(), "");

    EXPECT_TRUE(Send(gameObject, "Fail"));
    // Both components throw, and two reports prove that the walk went on to the second one after
    // the first had failed.
    EXPECT_EQ(CountConsole("receiver failed"), 2) << Console();

    // Created inactive, so Ping is not delivered although receiver has that method.
    GameObject& sleeping = MakeGameObject("sleeping", false);
    AddScript(sleeping, "receiver", "s");
    EXPECT_FALSE(Send(sleeping, "Ping"));
    EXPECT_TRUE(ScriptLog().empty());
}

TEST_F(ScriptCallTest, HandlerReturningAnEnumeratorRunsAsCoroutine)
{
    GameObject& gameObject = MakeGameObject("hero");
    TrellisBehaviour* behaviour = AddScript(gameObject, "receiver", "r");
    EXPECT_TRUE(Send(gameObject, "Routine"));
    // The routine runs up to its first yield inside the call itself; the rest waits for a frame.
    EXPECT_EQ(ScriptLog(), Lines{"r.Routine a"});
    EXPECT_TRUE(behaviour->HasCoroutines());
    RunFrame();
    EXPECT_EQ(ScriptLog(), (Lines{"r.Routine a", "r.Routine b"}));
    // A finished coroutine is removed from the component, so HasCoroutines turns false without a
    // stop call.
    EXPECT_FALSE(behaviour->HasCoroutines());

    // Another result type is just dropped.
    ScriptLog().clear();
    EXPECT_TRUE(Send(gameObject, "Answer"));
    EXPECT_FALSE(behaviour->HasCoroutines());
}

TEST_F(ScriptCallTest, EngineMessagesRespectTheEnabledOption)
{
    GameObject& gameObject = MakeGameObject("hero");
    TrellisBehaviour* behaviour = AddScript(gameObject, "receiver", "r");
    behaviour->SetEnabled(false);

    MessageData pause;
    pause.SetBool(true);
    // While the component is disabled, the pause message arrives and the render message sent next
    // does not. The option thus belongs to the message, not to the component.
    gameObject.SendMessageAny(kOnApplicationPause, pause);
    gameObject.SendMessage(kOnWillRenderObject);
    EXPECT_EQ(ScriptLog(), Lines{"r.OnApplicationPause true"});

    ScriptLog().clear();
    behaviour->SetEnabled(true);
    gameObject.SendMessage(kOnWillRenderObject);
    EXPECT_EQ(ScriptLog(), Lines{"r.OnWillRenderObject"});
    EXPECT_EQ(behaviour->GetSupportedMessages() & 16u, 16u);
}

TEST_F(ScriptCallTest, ScriptObjectMessageOfAnUnrelatedClassIsRefused)
{
    GameObject& gameObject = MakeGameObject("hero");
    AddScript(gameObject, "receiver", "r");
    MessageData data;
    // The handler in receiver takes a Coroutine, so a WaitForSeconds object does not fit. The call
    // is dropped with a report naming both classes, and the handler is not entered.
    data.SetScriptObject(VelkoEngine::WaitForSeconds::New(1.0f));
    gameObject.SendMessageAny(kOnControllerColliderHit, data);
    EXPECT_TRUE(ScriptLog().empty());
    EXPECT_EQ(
        CountConsole("OnControllerColliderHit couldn't be called because the expected parameter Coroutine doesn't match WaitForSeconds."),
        1)
        << Console();
}

TEST_F(ScriptCallTest, InvokeRunsOnceAndRepeatingRunsUntilCancelled)
{
    GameObject& gameObject = MakeGameObject("hero");
    TrellisBehaviour* behaviour = AddScript(gameObject, "receiver", "r");

    // A repeat rate of 0 means a single call, so the second frame adds nothing.
    behaviour->InvokeDelayed("Ping", 0.0f, 0.0f);
    RunFrame();
    RunFrame();
    EXPECT_EQ(ScriptLog(), Lines{"r.Ping"});

    ScriptLog().clear();
    behaviour->InvokeDelayed("Ping", 0.0f, 0.5f);
    behaviour->InvokeDelayed("Tick", 0.0f, 0.5f);
    // Four steps of 0.25 add up to 1.0, which covers the due times 0, 0.5 and 1.0: three calls for
    // each name. Calls due together run in the order they were scheduled.
    for (int frame = 0; frame < 4; ++frame)
        RunFrame(0.25);
    EXPECT_EQ(ScriptLog(), (Lines{"r.Ping", "Tick", "r.Ping", "Tick", "r.Ping", "Tick"}));

    // Cancelling by name leaves the other name's calls alone.
    ScriptLog().clear();
    behaviour->CancelInvoke("Ping");
    // Two more steps reach 1.5, the next due time, so Tick runs once more.
    for (int frame = 0; frame < 2; ++frame)
        RunFrame(0.25);
    EXPECT_EQ(ScriptLog(), Lines{"Tick"});

    ScriptLog().clear();
    behaviour->CancelInvokeAll();
    // A step of 1.0 would pass further due times of Tick, so the empty log shows that nothing is
    // left scheduled.
    RunFrame(1.0);
    EXPECT_TRUE(ScriptLog().empty());
}

TEST_F(ScriptCallTest, InvokeIgnoresTheEnabledStateAndUnknownNames)
{
    GameObject& gameObject = MakeGameObject("hero");
    TrellisBehaviour* behaviour = AddScript(gameObject, "receiver", "r");
    behaviour->SetEnabled(false);
    behaviour->InvokeDelayed("Ping", 0.0f, 0.0f);
    // An unknown name neither raises nor reports anything, and the valid call beside it still
    // runs.
    behaviour->InvokeDelayed("NoSuchMethod", 0.0f, 0.0f);
    RunFrame();
    EXPECT_EQ(ScriptLog(), Lines{"r.Ping"});
    EXPECT_EQ(Console(), "");
}

TEST_F(ScriptCallTest, RepeatRateTooSmallRaisesAndSchedulesNothing)
{
    GameObject& gameObject = MakeGameObject("hero");
    TrellisBehaviour* behaviour = AddScript(gameObject, "receiver", "r");
    try
    {
        // The rate equals the limit exactly, and the limit itself is already too small. A rate of
        // 0 is a different case and means no repeat.
        behaviour->InvokeDelayed("Ping", 0.0f, 0.00001f);
        ADD_FAILURE() << "no exception";
    }
    catch (const Trellis::ScriptException& exception)
    {
        EXPECT_EQ(Trellis::GetExceptionMessage(exception.GetException()), "Invoke repeat rate has to be larger than 0.00001F)");
    }
    // The frame would run a call that had been queued before the exception was raised.
    RunFrame();
    EXPECT_TRUE(ScriptLog().empty());
}

TEST_F(ScriptCallTest, ScriptSideInvokeReachesTheComponent)
{
    GameObject& gameObject = MakeGameObject("hero");
    TrellisBehaviour* behaviour = AddScript(gameObject, "receiver", "r");
    // Goes through the script class's own Invoke with a name and a delay, and ends in the same
    // timed call as InvokeDelayed: it runs in the next frame.
    ScriptingInvocation invoke(behaviour->GetInstance(), "Invoke");
    invoke.Arguments().AddString("Ping");
    invoke.Arguments().AddFloat(0.0f);
    invoke.InvokeDefault();
    RunFrame();
    EXPECT_EQ(ScriptLog(), Lines{"r.Ping"}) << Console();
}
} // namespace
