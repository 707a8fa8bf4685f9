#include <gtest/gtest.h>

#include <string>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineServices.h"
#include "scripting-api/Diagnostics/StackTraceUtility.h"
#include "scripting-api/Math/Vector.h"
#include "tests/scripting-api/Math/ScriptMathTestSupport.h"

namespace StackTraceUtilityTestsFile {

namespace
{
using namespace VelkoEngine;

// Classes whose methods stand in for frames of a script stack. The engine's
// own Debug class is used as it is: a stand-in of the same name in another
// image would shadow it for every later lookup by name in this program.
struct PlayerStandIn : Trellis::ScriptObject
{
    void Jump(float, Trellis::ScriptString*, Vector3&) {}
    void Update() {}
};
// A class of its own: one C++ type registers one script class.
struct CrabStandIn : Trellis::ScriptObject
{
};

const char* const kImage = "TraceTests";
const Trellis::ClassRegistrationOf<PlayerStandIn> s_Player(kImage, "", "playerControls",
                                                           [](auto& c)
                                                           {
                                                               c.template Method<&PlayerStandIn::Jump>("Jump");
                                                               c.template Method<&PlayerStandIn::Update>("Update");
                                                           });
const Trellis::ClassRegistrationOf<CrabStandIn> s_Enemy(kImage, "Game.Enemies", "crab", nullptr);

const Trellis::ScriptMethod* MethodOf(Trellis::ScriptClass* klass, const char* name)
{
    return klass->FindOwnMethod(name, -1);
}

// Keeps the project folder of one test and restores "" after it.
class ProjectFolder
{
public:
    explicit ProjectFolder(const char* folder) { StackTraceUtility::SetProjectFolder(Trellis::NewString(folder)); }
    ~ProjectFolder() { StackTraceUtility::SetProjectFolder(Trellis::NewString("")); }
};

int s_LastSkip = -1;
void TwoFrameStack(int skipFrames, bool, ScriptStackTrace& out)
{
    s_LastSkip = skipFrames;
    out.push_back({MethodOf(Trellis::ClassOf<PlayerStandIn>(), "Update"), "/game/Assets/player.cs", 7});
}

class ScopedStackProvider
{
public:
    explicit ScopedStackProvider(ScriptStackProvider provider) { SetScriptStackProvider(provider); }
    ~ScopedStackProvider() { SetScriptStackProvider(nullptr); }
};

TEST(StackTraceUtility, FormatsFramesAsClassMethodParametersAndLocation)
{
    ProjectFolder folder("/game/");
    Trellis::ScriptClass* player = Trellis::ClassOf<PlayerStandIn>();
    ScriptStackTrace trace = {
        {MethodOf(Trellis::FindClass(Trellis::FindImage("VelkoEngine"), "VelkoEngine", "Debug"), "Log"), "/game/Engine/Debug.cs", 10},
        {nullptr, "/game/unknown.cs", 1},
        {MethodOf(player, "Jump"), "/game/Assets/player.cs", 42},
        {MethodOf(player, "Update"), "", 0},
        {MethodOf(player, "Update"), "/elsewhere/player.cs", 3},
    };
    EXPECT_EQ(StackTraceUtility::ExtractFormattedStackTrace(trace),
              "VelkoEngine.Debug:Log(Object)\n"
              "playerControls:Jump(Single, String, Vector3&) (at Assets/player.cs:42)\n"
              "playerControls:Update()\n"
              "playerControls:Update() (at /elsewhere/player.cs:3)\n");
    EXPECT_EQ(StackTraceUtility::ExtractFormattedStackTrace({{MethodOf(Trellis::ClassOf<PlayerStandIn>(), "Update"), "a.cs", 1}}),
              "playerControls:Update() (at a.cs:1)\n");
}

TEST(StackTraceUtility, ExtractStackTraceSkipsItsOwnFrameAndIsEmptyWithoutFrames)
{
    EXPECT_EQ(Text(StackTraceUtility::ExtractStackTrace()), "");
    ScopedStackProvider provider(&TwoFrameStack);
    EXPECT_EQ(Text(StackTraceUtility::ExtractStackTrace()), "playerControls:Update() (at /game/Assets/player.cs:7)\n");
    EXPECT_EQ(s_LastSkip, 1);
}

TEST(StackTraceUtility, RecognisesEngineAndRuntimeFrames)
{
    struct Case
    {
        const char* name;
        bool system;
    };
    const Case cases[] = {
        {"VelkoEngine.Debug:Log(Object)", true}, {"VelkoEditor.Window:Show()", true},
        {"System.String:Concat()", true},        {"VelkoScript.Lang.Array:Add()", true},
        {"Trellis.Lang.Runtime:Invoke()", true}, {"playerControls:Update()", false},
        {"VelkoEngineX:Run()", false},           {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StackTraceUtility::IsSystemStacktraceType(Trellis::NewString(c.name)), c.system) << c.name;

    EXPECT_EQ(Raised([] { StackTraceUtility::IsSystemStacktraceType(static_cast<Trellis::ScriptObject*>(nullptr)); }).first,
              "System.NullReferenceException");
    int32_t number = 3;
    EXPECT_EQ(Raised([&] { StackTraceUtility::IsSystemStacktraceType(Boxed(number)); }).first, "System.InvalidCastException");
}

TEST(StackTraceUtility, PostprocessCleansNativeTraceLines)
{
    struct Case
    {
        const char* input;
        bool strip;
        const char* expected;
    };
    const Case cases[] = {
        {"at Game.Player.Jump () [0x00012] in /home/dev/Assets/Player.cs:12", false,
         "Game.Player.Jump () (at /home/dev/Assets/Player.cs:12)\n"},
        {"  in (unmanaged) foo\n(wrapper managed-to-native) X:Y ()\nplayerControls:Update()  in <filename unknown>:0\n\n", false,
         "playerControls:Update()\n"},
        {"at <0x00000> <unknown method>\n(wrapper delegate-invoke) D:Invoke()\nA:B()", false, "A:B()\n"},
        // Runs of engine frames keep only the last, without its location.
        {"VelkoEngine.Debug:Log(Object) (at Debug.cs:1)\nVelkoEngine.Behaviour:Call() (at Behaviour.cs:2)\nplayerControls:Update() (at "
         "p.cs:3)\n",
         true, "VelkoEngine.Behaviour:Call()\nplayerControls:Update() (at p.cs:3)\n"},
        {"VelkoEngine.Debug:Log(Object) (at Debug.cs:1)\nVelkoEngine.Behaviour:Call() (at Behaviour.cs:2)\nplayerControls:Update() (at "
         "p.cs:3)\n",
         false,
         "VelkoEngine.Debug:Log(Object) (at Debug.cs:1)\nVelkoEngine.Behaviour:Call() (at Behaviour.cs:2)\nplayerControls:Update() (at "
         "p.cs:3)\n"},
        {"[0x1234]\nA:B()\nVelkoEditor.EditorGUIUtility:RenderGameViewCameras()\nC:D()", true, "A:B()\n"},
        {"[0x1234]\nA:B()\nVelkoEditor.EditorGUIUtility:RenderGameViewCameras()\nC:D()", false,
         "\nA:B()\nVelkoEditor.EditorGUIUtility:RenderGameViewCameras()\nC:D()\n"},
        {"", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(StackTraceUtility::PostprocessStacktrace(Trellis::NewString(c.input), c.strip)), c.expected) << c.input;
    EXPECT_EQ(Text(StackTraceUtility::PostprocessStacktrace(nullptr, true)), "");
}

TEST(StackTraceUtility, PostprocessRemovesTheProjectFolderBeforeTurningBackslashes)
{
    ProjectFolder folder("C:\\proj\\");
    EXPECT_EQ(StackTraceUtility::PostprocessStacktrace(std::string("at A.B ()  in C:\\proj\\Assets\\a.cs:3"), false),
              "A.B () (at Assets/a.cs:3)\n");
}

Trellis::ScriptExceptionObject* WithTrace(Trellis::ScriptObject* exception, const char* trace)
{
    auto* object = static_cast<Trellis::ScriptExceptionObject*>(exception);
    object->_stackTraceString = Trellis::NewString(trace);
    return object;
}

TEST(StackTraceUtility, ExceptionStringsListTheInnermostFirst)
{
    Trellis::ScriptObject* inner =
        WithTrace(Trellis::MakeException(Trellis::FindClass(Trellis::GetCoreLibraryImage(), "System", "ArgumentException"), "bad value"),
                  "at Inner()");
    Trellis::ScriptObject* outer = WithTrace(NewVelkoException("outer failed", inner), "at Outer()");
    Trellis::ScriptString* message = Str("");
    Trellis::ScriptString* trace = Str("");
    StackTraceUtility::ExtractStringFromExceptionInternal(outer, message, trace);
    EXPECT_EQ(Text(message), "ArgumentException: bad value");
    EXPECT_EQ(Text(trace), "at Inner()\nRethrow as VelkoException: outer failed\nat Outer()\n");
    EXPECT_EQ(Text(StackTraceUtility::ExtractStringFromException(outer)),
              "ArgumentException: bad value\nat Inner()\nRethrow as VelkoException: outer failed\nat Outer()\n");

    // The caller's stack follows the exception's own trace.
    ScopedStackProvider provider(&TwoFrameStack);
    StackTraceUtility::ExtractStringFromExceptionInternal(inner, message, trace);
    EXPECT_EQ(Text(trace), "at Inner()\nplayerControls:Update() (at /game/Assets/player.cs:7)\n");
}

TEST(StackTraceUtility, ExceptionWithBlankMessageIsNamedByItsClass)
{
    Trellis::ScriptObject* blank = NewVelkoException(" \t ");
    Trellis::ScriptObject* none = Trellis::NewObject(Trellis::GetExceptionClass());
    EXPECT_EQ(Text(StackTraceUtility::ExtractStringFromException(blank)), "VelkoException\n\n");
    EXPECT_EQ(Text(StackTraceUtility::ExtractStringFromException(none)), "Exception\n\n");
}

TEST(StackTraceUtility, ExceptionStringsRefuseNullAndOtherObjects)
{
    Trellis::ScriptString* message = nullptr;
    Trellis::ScriptString* trace = nullptr;
    auto null = Raised([&] { StackTraceUtility::ExtractStringFromExceptionInternal(nullptr, message, trace); });
    EXPECT_EQ(null.first, "System.ArgumentException");
    EXPECT_EQ(null.second, "ExtractStringFromExceptionInternal called with null exception");
    auto other = Raised([&] { StackTraceUtility::ExtractStringFromExceptionInternal(Str("text"), message, trace); });
    EXPECT_EQ(other.first, "System.ArgumentException");
    EXPECT_EQ(other.second, "ExtractStringFromExceptionInternal called with an exceptoin that was not of type System.Exception");
}

TEST(StackTraceUtility, EngineCallsTheMembersByName)
{
    Trellis::ScriptClass* utility = Trellis::FindClass(Trellis::FindImage(kEngineImageName), "VelkoEngine", "StackTraceUtility");
    ASSERT_NE(utility, nullptr);
    Trellis::ScriptObject* exception = NewVelkoException("boom");
    Trellis::ScriptString* message = nullptr;
    Trellis::ScriptString* trace = nullptr;
    void* args[] = {exception, &message, &trace};
    Trellis::ScriptObject* thrown = nullptr;
    Trellis::Invoke(utility->FindOwnMethod("ExtractStringFromExceptionInternal", 3), nullptr, args, &thrown);
    EXPECT_EQ(thrown, nullptr);
    EXPECT_EQ(Text(message), "VelkoException: boom");

    bool strip = true;
    void* postArgs[] = {Str("at A:B () [0x0] in f.cs:1"), &strip};
    Trellis::ScriptObject* result = Trellis::Invoke(utility->FindOwnMethod("PostprocessStacktrace", 2), nullptr, postArgs, &thrown);
    EXPECT_EQ(Text(static_cast<Trellis::ScriptString*>(result)), "A:B () (at f.cs:1)\n");
    EXPECT_NE(utility->FindOwnMethod("SetProjectFolder", 1), nullptr);
    EXPECT_NE(utility->FindOwnMethod("ExtractStackTrace", 0), nullptr);
}

TEST(VelkoException, ConstructorsSetMessageInnerExceptionAndResultCode)
{
    auto* plain = static_cast<VelkoExceptionObject*>(NewVelkoException());
    EXPECT_EQ(Trellis::GetExceptionMessage(plain), "A Velko Runtime error occurred!");
    EXPECT_EQ(static_cast<uint32_t>(plain->_HResult), 0x80004003u);

    Trellis::ScriptObject* inner = NewVelkoException("inner");
    auto* withInner = static_cast<VelkoExceptionObject*>(NewVelkoException("outer", inner));
    EXPECT_EQ(Trellis::GetExceptionMessage(withInner), "outer");
    EXPECT_EQ(withInner->_innerException, inner);
    EXPECT_EQ(withInner->_HResult, kVelkoExceptionResult);

    // The runtime's parameterless constructor is the same one.
    Trellis::ScriptClass* klass = Trellis::FindClass(Trellis::FindImage(kEngineImageName), "VelkoEngine", "VelkoException");
    Trellis::ScriptObject* made = Trellis::NewObject(klass);
    Trellis::ScriptObject* thrown = nullptr;
    ASSERT_TRUE(Trellis::RunDefaultConstructor(made, &thrown));
    EXPECT_EQ(Trellis::GetExceptionMessage(made), "A Velko Runtime error occurred!");
    EXPECT_EQ(static_cast<VelkoExceptionObject*>(made)->_HResult, kVelkoExceptionResult);
    EXPECT_EQ(Raised([&] { Trellis::Raise(made); }).first, "VelkoEngine.VelkoException");
}

TEST(VelkoString, FormatsCompositeItems)
{
    auto args = [](std::initializer_list<Trellis::ScriptObject*> items)
    {
        auto* array =
            static_cast<Trellis::ScriptArrayOf<Trellis::ScriptObject*>*>(Trellis::NewArray(Trellis::GetSystemObjectClass(), items.size()));
        size_t i = 0;
        for (Trellis::ScriptObject* item : items)
            array->Data()[i++] = item;
        return array;
    };
    int32_t id = 7;
    float speed = 2.5f;
    bool flag = true;
    EXPECT_EQ(Text(VelkoString::Format(Str("Unable to find sprite named {0} in sprite collection {1}"), args({Str("hero"), Str("chars")}))),
              "Unable to find sprite named hero in sprite collection chars");
    EXPECT_EQ(
        Text(VelkoString::Format(Str("{0:D3}|{1:F2}|{2}|{{x}}|{0,4}|{0,-3}|{3}"), args({Boxed(id), Boxed(speed), Boxed(flag), nullptr}))),
        "007|2.50|True|{x}|   7|7  |");
    EXPECT_EQ(Raised([&] { VelkoString::Format(Str("{1}"), args({Str("a")})); }).first, "System.FormatException");
    EXPECT_EQ(Raised([&] { VelkoString::Format(Str("{0"), args({Str("a")})); }).first, "System.FormatException");
    EXPECT_EQ(Raised([&] { VelkoString::Format(Str("}"), args({})); }).first, "System.FormatException");
    EXPECT_EQ(Raised([&] { VelkoString::Format(nullptr, args({})); }).first, "System.ArgumentNullException");
}
} // namespace

namespace
{
// The scripting manager's table of StackTraceUtility members, as it looks
// them up at start.
class TraceServices : public ScriptingEngineServices
{
public:
    TraceServices()
    {
        Trellis::ScriptClass* utility = Trellis::FindClass(Trellis::FindImage(kEngineImageName), "VelkoEngine", "StackTraceUtility");
        m_Methods[kCommonMethodExtractStringFromExceptionInternal] = utility->FindOwnMethod("ExtractStringFromExceptionInternal", 3);
        m_Methods[kCommonMethodPostprocessStacktrace] = utility->FindOwnMethod("PostprocessStacktrace", 2);
        m_Methods[kCommonMethodSetProjectFolder] = utility->FindOwnMethod("SetProjectFolder", 1);
    }
    ScriptingClassPtr GetScriptingClassForClassID(int) override { return nullptr; }
    int GetBaseClassID(int) override { return 0; }
    ScriptingImagePtr GetFirstAssemblyImage() override { return nullptr; }
    ScriptingClassPtr FindScriptingClass(const char*, const char*, const char*) override { return nullptr; }
    ScriptingMethodPtr GetCommonMethod(CommonScriptingMethod which) override { return m_Methods[which]; }

private:
    ScriptingMethodPtr m_Methods[kCommonScriptingMethodCount] = {};
};

TEST(StackTraceUtility, EngineExceptionReportUsesTheseTexts)
{
    TraceServices services;
    SetScriptingEngineServices(&services);
    Trellis::ScriptObject* exception = WithTrace(
        NewVelkoException("boom"), "at VelkoEngine.Behaviour.Call () [0x00001] in Behaviour.cs:2\nat Game.Player.Jump () [0x00012] in "
                                   "Player.cs:12");
    ScriptingExceptionReport report;
    ExtractExceptionStrings(exception, report);
    SetScriptingEngineServices(nullptr);
    StackTraceUtility::SetProjectFolder(Trellis::NewString(""));

    EXPECT_EQ(report.message, "VelkoException: boom");
    EXPECT_EQ(report.stackTrace, "at VelkoEngine.Behaviour.Call () [0x00001] in Behaviour.cs:2\nat Game.Player.Jump () [0x00012] in "
                                 "Player.cs:12\n");
    // Stripped, but native lines still start with "at " when the engine
    // frames are recognised, so they keep their locations.
    EXPECT_EQ(report.processedStackTrace, "VelkoEngine.Behaviour.Call () (at Behaviour.cs:2)\nGame.Player.Jump () (at Player.cs:12)\n");
}
} // namespace

} // namespace StackTraceUtilityTestsFile
