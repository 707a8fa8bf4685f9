// The game-side script classes the script component tests run: each is a
// plain struct and one registration, as a game script is written.
#include <string>

#include "Platform/Trellis/TrellisException.h"
#include "Core/Misc/PluginMessageQueue.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "tests/Runtime/Simulation/Scripting/ScriptComponentTestSupport.h"

using Trellis::ClassRegistrationOf;
using VelkoEngine::WaitForSeconds;

// Gives out the pending label once and clears it, so it must be called a single time per instance.
const char* TakeNextScriptLabel();

namespace
{

// Accepts a built string, so that callers can append values. The stored entry is the script's
// label, a dot and the text: label "a" with "Awake" gives "a.Awake".
void Log(Trellis::ScriptObject* self, const std::string& what)
{
    LogScript(self, what.c_str());
}
} // namespace

namespace ScriptTests
{
// Root of the labelled scripts. The label is taken in the constructor, so it is already there when
// the first message wants to log. An instance created with no label pending gets "?", which keeps
// its entries readable.
struct TestScriptBase : TestScript
{
    TestScriptBase()
    {
        const char* next = TakeNextScriptLabel();
        label = ScriptingStringNew(next != nullptr ? next : "?");
    }
};

// Logs each message and does nothing else, so the log shows the order in which the engine side
// calls them; the order of the methods here has no influence on it.
struct everyMessage : TestScriptBase
{
    void Awake() { Log(this, "Awake"); }
    void OnEnable() { Log(this, "OnEnable"); }
    void Start() { Log(this, "Start"); }
    void Update() { Log(this, "Update"); }
    void FixedUpdate() { Log(this, "FixedUpdate"); }
    void LateUpdate() { Log(this, "LateUpdate"); }
    void OnDisable() { Log(this, "OnDisable"); }
    void OnDestroy() { Log(this, "OnDestroy"); }
};

// Has no Update beside its LateUpdate, so an instance can leave nothing but LateUpdate entries in
// the log.
struct lateOnly : TestScriptBase
{
    void LateUpdate() { Log(this, "LateUpdate"); }
};

struct startOnly : TestScriptBase
{
    void Start() { Log(this, "Start"); }
};

// Turns itself off in the middle of its own Awake. OnEnable and Start only log, so their entries
// tell whether they are still called afterwards.
struct disablesInAwake : TestScriptBase
{
    void Awake()
    {
        // Logged before the switch, so that this entry precedes whatever SetEnabled sets off.
        Log(this, "Awake");
        SetEnabled(false);
    }
    void OnEnable() { Log(this, "OnEnable"); }
    void Start() { Log(this, "Start"); }
};

// Fails in Awake after logging, which separates "was called and threw" from "was never called". An
// OnEnable entry would show that the script went on after the failure.
struct throwsInAwake : TestScriptBase
{
    void Awake()
    {
        Log(this, "Awake");
        throw Trellis::NullReferenceException("awake failed");
    }
    void OnEnable() { Log(this, "OnEnable"); }
};

// Throws on every call, not just the first, so the number of entries equals the number of times
// Update was entered.
struct throwsInUpdate : TestScriptBase
{
    void Update()
    {
        Log(this, "Update");
        throw Trellis::IndexOutOfRangeException("update failed");
    }
};

// The plain counterpart of throwsInUpdate: one entry per Update, and no failure or change of
// state.
struct updater : TestScriptBase
{
    void Update() { Log(this, "Update"); }
};

// Uses message names with signatures that differ from the parameterless void form in everyMessage.
// Keep the odd parameters and the return type: they are the whole point of this class.
struct badCallbacks : TestScriptBase
{
    void Update(int32_t) { Log(this, "Update"); }
    // The co_return makes this a coroutine, so calling it hands back an enumerator. How much of
    // the body runs during the call is decided by the coroutine's promise type, not here.
    ScriptEnumerator* OnDestroy()
    {
        Log(this, "OnDestroy");
        co_return;
    }
    // Has an empty body, so a call leaves no trace in the log.
    void OnApplicationQuit(int32_t, int32_t) {}
};

// Target for calls made by name, with one method per kind of argument. Each entry repeats the
// value received, so a wrong conversion on the way is visible as wrong text.
struct receiver : TestScriptBase
{
    void Ping() { Log(this, "Ping"); }
    // std::to_string prints six decimals here, so 1.5 is logged as "TakeFloat 1.500000"; expected
    // texts need the zeros.
    void TakeFloat(float value) { Log(this, "TakeFloat " + std::to_string(value)); }
    void TakeInt(int32_t value) { Log(this, "TakeInt " + std::to_string(value)); }
    void TakeDouble(double value) { Log(this, "TakeDouble " + std::to_string(value)); }
    // Takes 64 bits, so 5000000000, which does not fit an int32_t, can arrive and be logged whole.
    void TakeLong(int64_t value) { Log(this, "TakeLong " + std::to_string(value)); }
    void TakeString(Trellis::ScriptString* text) { Log(this, "TakeString " + ScriptingStringToUTF8(text)); }
    // Answers a plug-in message with another one to the same method.
    void Relay(Trellis::ScriptString* text)
    {
        // Logged before the send, so the text received stands in the log ahead of anything the new
        // message causes.
        Log(this, "Relay " + ScriptingStringToUTF8(text));
        // There is no stop condition: if this script sits on the object named "holder", every
        // delivery sends another message. A first "hello" is logged as "Relay hello", and those
        // after it as "Relay again", one entry per delivery.
        PluginSendMessage("holder", "Relay", "again");
    }
    void TakeTwo(int32_t, int32_t) { Log(this, "TakeTwo"); }
    // Two steps split by one yield: "Routine a" without "Routine b" means that it was started but
    // not resumed.
    ScriptEnumerator* Routine()
    {
        Log(this, "Routine a");
        co_yield nullptr;
        Log(this, "Routine b");
    }
    // Writes no entry; the returned 42 is the only sign of the call.
    int32_t Answer() { return 42; }
    void OnApplicationPause(bool paused) { Log(this, std::string("OnApplicationPause ") + (paused ? "true" : "false")); }
    void OnWillRenderObject() { Log(this, "OnWillRenderObject"); }
    // Throws without logging, so the exception and its message are the only evidence that it ran.
    void Fail() { throw Trellis::ArgumentException("receiver failed"); }
    // Being static it has no instance and therefore no label, so the entry is the bare word
    // "Tick", pushed straight to the log.
    static void Tick() { ScriptLog().push_back("Tick"); }
    // Reports whether the wrapper passed in has a native object behind it: a cached pointer that
    // is not null gives "Observe bound", a null one "Observe unbound". Static, so this entry has
    // no label either.
    static void Observe(VelkoEngine::Component* component)
    {
        ScriptLog().push_back(std::string("Observe ") + (ScriptingObjectGetCachedPtr(component) != nullptr ? "bound" : "unbound"));
    }
    // The argument stays unread, so the entry proves only that the call came through, not what was
    // passed.
    void OnControllerColliderHit(VelkoEngine::Coroutine*) { Log(this, "OnControllerColliderHit"); }
};

// Coroutines that log around each yield. The last entry of a routine shows at which yield it is
// standing, so the texts must stay distinct.
struct coroutines : TestScriptBase
{
    // Three different waits in a row: null, a WaitForSeconds of 1.0 and a nested coroutine. The
    // entries a to d mark this routine and i1 and i2 the nested one, so the log shows what each
    // wait held back.
    ScriptEnumerator* Start()
    {
        Log(this, "a");
        co_yield nullptr;
        Log(this, "b");
        co_yield WaitForSeconds::New(1.0f);
        Log(this, "c");
        // The yielded value is what StartCoroutine returns, not the enumerator from Inner, so the
        // nested routine is started in its own right and then waited for.
        co_yield StartCoroutine(Inner());
        Log(this, "d");
    }
    ScriptEnumerator* Inner()
    {
        Log(this, "i1");
        co_yield nullptr;
        Log(this, "i2");
    }
    // Ends without ever yielding. The co_return is needed: without it this would be an ordinary
    // function that lacks a return value.
    ScriptEnumerator* Immediate()
    {
        Log(this, "immediate");
        co_return;
    }
    // The failure lies behind a yield, so the first step succeeds and the exception comes out of a
    // later resume rather than out of the start.
    ScriptEnumerator* Throws()
    {
        Log(this, "throws 1");
        co_yield nullptr;
        throw Trellis::InvalidCastException("step failed");
    }
    // The caller chooses the coroutine to wait for, so several instances can be made to wait on
    // the same one.
    ScriptEnumerator* Waits(VelkoEngine::Coroutine* other)
    {
        Log(this, "waits");
        co_yield other;
        Log(this, "waited");
    }
    ScriptEnumerator* EndOfFrame()
    {
        Log(this, "frame");
        co_yield VelkoEngine::WaitForEndOfFrame::New();
        Log(this, "end of frame");
    }
    // "outer resumed" is logged only if the wait ends although the nested routine threw.
    ScriptEnumerator* WaitsForThrowing()
    {
        Log(this, "outer");
        co_yield StartCoroutine(InnerThrows());
        Log(this, "outer resumed");
    }
    // Yields once before throwing, so its first step completes normally and the failure belongs to
    // a later one.
    ScriptEnumerator* InnerThrows()
    {
        Log(this, "inner");
        co_yield nullptr;
        throw Trellis::InvalidCastException("inner failed");
    }
    // Never finishes by itself, so it has to be stopped from outside. The counter lives in the
    // coroutine frame and survives each yield, giving "tick 0", "tick 1" and so on; a restarted
    // routine counts from 0 again.
    ScriptEnumerator* Ticks()
    {
        for (int i = 0;; ++i)
        {
            Log(this, "tick " + std::to_string(i));
            co_yield nullptr;
        }
    }
};

// Lives without a game object; logs under its class name.
struct machine : VelkoEngine::StateMachineBehaviour
{
    // Pushes to the log directly because LogScript casts its argument to TestScript, and this
    // class does not derive from it.
    void Awake() { ScriptLog().push_back("machine.Awake"); }
    void OnEnable() { ScriptLog().push_back("machine.OnEnable"); }
    void OnDisable() { ScriptLog().push_back("machine.OnDisable"); }
    void OnDestroy() { ScriptLog().push_back("machine.OnDestroy"); }
};

// An ordinary empty struct in C++; it becomes an interface only through its registration. No
// script here inherits from it in C++, so a static_cast between it and otherScript would not
// compile.
struct IDamageable : Trellis::ScriptObject
{
};

// Empty, because the queries look only at its type and label. With derivedScript it forms a parent
// and child pair; otherScript stands beside that pair.
struct baseScript : TestScriptBase
{
};

struct derivedScript : baseScript
{
};

// Shares just TestScriptBase with baseScript, so a query for baseScript must pass it over, while a
// query for IDamageable must find it.
struct otherScript : TestScriptBase
{
};

// Registration is a side effect of constructing these objects, so nothing needs to refer to them
// by name. The objects of one file are constructed in order of definition, which puts each parent
// class ahead of its children.
const ClassRegistrationOf<TestScript> s_TestScript(kGameAssembly, "", "TestScript",
                                                   [](auto& c)
                                                   {
                                                       c.template Parent<VelkoEngine::TrellisBehaviour>();
                                                       // Makes the label known to the scripting side as a
                                                       // field; it holds a script string, not a native one.
                                                       c.Field("label", &TestScript::label);
                                                       c.Abstract();
                                                   });
const ClassRegistrationOf<TestScriptBase> s_TestScriptBase(kGameAssembly, "", "TestScriptBase",
                                                           [](auto& c)
                                                           {
                                                               // Repeats the C++ base class. The two are written
                                                               // separately, so a change of base has to be made in
                                                               // both places.
                                                               c.template Parent<TestScript>();
                                                               c.Abstract();
                                                           });

// Each method is given twice, as a member pointer and as the name it is called by. The compiler
// checks the pointer but not the text, so a typo in the text still builds.
const ClassRegistrationOf<everyMessage> s_EveryMessage(kGameAssembly, "", "everyMessage",
                                                       [](auto& c)
                                                       {
                                                           c.template Parent<TestScriptBase>();
                                                           c.template Method<&everyMessage::Awake>("Awake");
                                                           c.template Method<&everyMessage::OnEnable>("OnEnable");
                                                           c.template Method<&everyMessage::Start>("Start");
                                                           c.template Method<&everyMessage::Update>("Update");
                                                           c.template Method<&everyMessage::FixedUpdate>("FixedUpdate");
                                                           c.template Method<&everyMessage::LateUpdate>("LateUpdate");
                                                           c.template Method<&everyMessage::OnDisable>("OnDisable");
                                                           c.template Method<&everyMessage::OnDestroy>("OnDestroy");
                                                       });
const ClassRegistrationOf<lateOnly> s_LateOnly(kGameAssembly, "", "lateOnly",
                                               [](auto& c)
                                               {
                                                   c.template Parent<TestScriptBase>();
                                                   c.template Method<&lateOnly::LateUpdate>("LateUpdate");
                                               });
const ClassRegistrationOf<startOnly> s_StartOnly(kGameAssembly, "", "startOnly",
                                                 [](auto& c)
                                                 {
                                                     c.template Parent<TestScriptBase>();
                                                     c.template Method<&startOnly::Start>("Start");
                                                 });
// OnEnable and Start are registered although Awake disables the script; unregistered, their
// silence in the log would prove nothing.
const ClassRegistrationOf<disablesInAwake> s_DisablesInAwake(kGameAssembly, "", "disablesInAwake",
                                                             [](auto& c)
                                                             {
                                                                 c.template Parent<TestScriptBase>();
                                                                 c.template Method<&disablesInAwake::Awake>("Awake");
                                                                 c.template Method<&disablesInAwake::OnEnable>("OnEnable");
                                                                 c.template Method<&disablesInAwake::Start>("Start");
                                                             });
const ClassRegistrationOf<throwsInAwake> s_ThrowsInAwake(kGameAssembly, "", "throwsInAwake",
                                                         [](auto& c)
                                                         {
                                                             c.template Parent<TestScriptBase>();
                                                             c.template Method<&throwsInAwake::Awake>("Awake");
                                                             c.template Method<&throwsInAwake::OnEnable>("OnEnable");
                                                         });
const ClassRegistrationOf<throwsInUpdate> s_ThrowsInUpdate(kGameAssembly, "", "throwsInUpdate",
                                                           [](auto& c)
                                                           {
                                                               c.template Parent<TestScriptBase>();
                                                               c.template Method<&throwsInUpdate::Update>("Update");
                                                           });
const ClassRegistrationOf<updater> s_Updater(kGameAssembly, "", "updater",
                                             [](auto& c)
                                             {
                                                 c.template Parent<TestScriptBase>();
                                                 c.template Method<&updater::Update>("Update");
                                             });
// The names are those of ordinary messages, while the pointer types carry the unusual parameters
// and return type along.
const ClassRegistrationOf<badCallbacks> s_BadCallbacks(kGameAssembly, "", "badCallbacks",
                                                       [](auto& c)
                                                       {
                                                           c.template Parent<TestScriptBase>();
                                                           c.template Method<&badCallbacks::Update>("Update");
                                                           c.template Method<&badCallbacks::OnDestroy>("OnDestroy");
                                                           c.template Method<&badCallbacks::OnApplicationQuit>("OnApplicationQuit");
                                                       });
const ClassRegistrationOf<receiver> s_Receiver(kGameAssembly, "", "receiver",
                                               [](auto& c)
                                               {
                                                   c.template Parent<TestScriptBase>();
                                                   c.template Method<&receiver::Ping>("Ping");
                                                   c.template Method<&receiver::TakeFloat>("TakeFloat");
                                                   c.template Method<&receiver::TakeInt>("TakeInt");
                                                   c.template Method<&receiver::TakeDouble>("TakeDouble");
                                                   c.template Method<&receiver::TakeLong>("TakeLong");
                                                   c.template Method<&receiver::TakeString>("TakeString");
                                                   c.template Method<&receiver::Relay>("Relay");
                                                   c.template Method<&receiver::TakeTwo>("TakeTwo");
                                                   c.template Method<&receiver::Routine>("Routine");
                                                   c.template Method<&receiver::Answer>("Answer");
                                                   c.template Method<&receiver::OnApplicationPause>("OnApplicationPause");
                                                   c.template Method<&receiver::OnWillRenderObject>("OnWillRenderObject");
                                                   c.template Method<&receiver::Fail>("Fail");
                                                   // Tick and Observe are static, so these are plain
                                                   // function pointers rather than member pointers; the
                                                   // template can tell the two kinds apart by type.
                                                   c.template Method<&receiver::Tick>("Tick");
                                                   c.template Method<&receiver::Observe>("Observe");
                                                   c.template Method<&receiver::OnControllerColliderHit>("OnControllerColliderHit");
                                               });
// The nested routines are registered as well, though Start and WaitsForThrowing call them directly
// in C++, so they can also be found by name.
const ClassRegistrationOf<coroutines> s_Coroutines(kGameAssembly, "", "coroutines",
                                                   [](auto& c)
                                                   {
                                                       c.template Parent<TestScriptBase>();
                                                       c.template Method<&coroutines::Start>("Start");
                                                       c.template Method<&coroutines::Inner>("Inner");
                                                       c.template Method<&coroutines::Immediate>("Immediate");
                                                       c.template Method<&coroutines::Throws>("Throws");
                                                       c.template Method<&coroutines::Waits>("Waits");
                                                       c.template Method<&coroutines::Ticks>("Ticks");
                                                       c.template Method<&coroutines::EndOfFrame>("EndOfFrame");
                                                       c.template Method<&coroutines::WaitsForThrowing>("WaitsForThrowing");
                                                       c.template Method<&coroutines::InnerThrows>("InnerThrows");
                                                   });
const ClassRegistrationOf<baseScript> s_BaseScript(kGameAssembly, "", "baseScript", [](auto& c) { c.template Parent<TestScriptBase>(); });
// Names baseScript as parent, not TestScriptBase. This link is why a query for baseScript also
// returns "child.derived", while one for derivedScript leaves "root.base" out.
const ClassRegistrationOf<derivedScript> s_DerivedScript(kGameAssembly, "", "derivedScript",
                                                         [](auto& c) { c.template Parent<baseScript>(); });
// Its parent chain does not pass through TestScript, so code that reads a label must not be handed
// an instance.
const ClassRegistrationOf<machine> s_Machine(kGameAssembly, "", "machine",
                                             [](auto& c)
                                             {
                                                 c.template Parent<VelkoEngine::StateMachineBehaviour>();
                                                 c.template Method<&machine::Awake>("Awake");
                                                 c.template Method<&machine::OnEnable>("OnEnable");
                                                 c.template Method<&machine::OnDisable>("OnDisable");
                                                 c.template Method<&machine::OnDestroy>("OnDestroy");
                                             });
// Interface() is what sets this apart from the classes around it, and it stands before
// otherScript, which refers to it.
const ClassRegistrationOf<IDamageable> s_IDamageable(kGameAssembly, "", "IDamageable", [](auto& c) { c.Interface(); });
const ClassRegistrationOf<otherScript> s_OtherScript(kGameAssembly, "", "otherScript",
                                                     [](auto& c)
                                                     {
                                                         c.template Parent<TestScriptBase>();
                                                         // The only link between otherScript and IDamageable;
                                                         // without it the interface query would lose its
                                                         // single match, "root.other".
                                                         c.template Implements<IDamageable>();
                                                     });
} // namespace ScriptTests

// Looks the class up by the text given at registration, such as "derivedScript", so test code
// needs no access to the C++ types.
ScriptingClassPtr FindTestScriptClass(const char* name)
{
    return FindScriptingClass(kGameAssembly, "", name);
}
