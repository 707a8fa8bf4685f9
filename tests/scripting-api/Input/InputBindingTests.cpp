/*
 * Drives the script-facing Input and TouchScreenKeyboard bindings from native code and checks the
 * internal-call signatures through which scripts reach them. A global environment registers the
 * calls before the tests run, and a fixture then puts its own InputManager into the shared manager
 * context and restores the old context afterwards. The tests put state in on the native side, as
 * key states, platform touches, a controller source or a keyboard shell, and read it back through
 * the script API. The keyboard test does without the fixture and shares two file-level recorders
 * with the callbacks of its fake shell.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/Input/GameControllers.h"
#include "Runtime/Objects/Input/InputManager.h"
#include "Runtime/Objects/Input/OnScreenKeyboard.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "Runtime/Objects/Input/TouchInput.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Input/InputInternalCalls.h"
#include "scripting-api/Input/TouchScreenKeyboard.h"
#include "tests/scripting-api/InternalCallTableChecks.h"
#include "tests/scripting-api/Math/ScriptMathTestSupport.h"

namespace InputBindingTestsFile
{

using VelkoEngine::Input;

namespace
{
// GoogleTest calls SetUp of a global environment once before the first test, so the signature
// lookups and the bindings find their calls registered whichever test is run alone.
class InputBindingEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // The lookup by class ID keeps InputManager from being registered a second time when
        // something else in the same test program has already done it.
        if (Object::ClassIDToRTTI(InputManager::GetClassIDStatic()) == nullptr)
            InputManager::RegisterThisClass();
        // Runs after the registration so that a class added just above takes part in the
        // initialization; the fixture builds an InputManager later on.
        Object::InitializeAllClasses();
        RegisterInputInternalCalls();
    }
};

// GoogleTest takes ownership of the environment and deletes it. The pointer is there so that its
// initializer adds the environment during static initialization, before main starts the tests.
[[maybe_unused]] testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new InputBindingEnvironment);

// Each row pairs the full signature, parameter types included, with the method name of its table
// entry. The class part before "::" picks the table, so
// "VelkoEngine.TouchScreenKeyboard::Destroy()" is looked for as "Destroy" in the keyboard's table
// and nowhere else. A new internal call needs a row here too, as the number of rows is compared
// with the tables.
const ExpectedGeneratedCall kSignatures[] = {
    {"VelkoEngine.Input::GetKeyInt(VelkoEngine.KeyCode)", "GetKeyInt"},
    {"VelkoEngine.Input::GetKeyString(System.String)", "GetKeyString"},
    {"VelkoEngine.Input::GetKeyDownInt(VelkoEngine.KeyCode)", "GetKeyDownInt"},
    {"VelkoEngine.Input::GetKeyDownString(System.String)", "GetKeyDownString"},
    {"VelkoEngine.Input::GetKeyUpInt(VelkoEngine.KeyCode)", "GetKeyUpInt"},
    {"VelkoEngine.Input::GetKeyUpString(System.String)", "GetKeyUpString"},
    {"VelkoEngine.Input::GetAxis(System.String)", "GetAxis"},
    {"VelkoEngine.Input::GetButton(System.String)", "GetButton"},
    {"VelkoEngine.Input::GetButtonDown(System.String)", "GetButtonDown"},
    {"VelkoEngine.Input::GetButtonUp(System.String)", "GetButtonUp"},
    {"VelkoEngine.Input::GetMouseButton(System.Int32)", "GetMouseButton"},
    {"VelkoEngine.Input::GetMouseButtonDown(System.Int32)", "GetMouseButtonDown"},
    {"VelkoEngine.Input::GetMouseButtonUp(System.Int32)", "GetMouseButtonUp"},
    {"VelkoEngine.Input::get_mousePosition()", "get_mousePosition"},
    {"VelkoEngine.Input::get_inputString()", "get_inputString"},
    {"VelkoEngine.Input::GetJoystickNames()", "GetJoystickNames"},
    {"VelkoEngine.Input::ResetInputAxes()", "ResetInputAxes"},
    {"VelkoEngine.Input::get_touchCount()", "get_touchCount"},
    {"VelkoEngine.Input::GetTouch(System.Int32)", "GetTouch"},
    {"VelkoEngine.Input::get_multiTouchEnabled()", "get_multiTouchEnabled"},
    {"VelkoEngine.Input::set_multiTouchEnabled(System.Boolean)", "set_multiTouchEnabled"},
    {"VelkoEngine.Input::set_imeCompositionMode(VelkoEngine.IMECompositionMode)", "set_imeCompositionMode"},
    {"VelkoEngine.Input::get_compositionString()", "get_compositionString"},
    {"VelkoEngine.Input::INTERNAL_set_compositionCursorPos(VelkoEngine.Vector2&)", "INTERNAL_set_compositionCursorPos"},
    {"VelkoEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper("
     "VelkoEngine.TouchScreenKeyboard_InternalConstructorHelperArguments&,System.String,System.String)", "TouchScreenKeyboard_InternalConstructorHelper"},
    {"VelkoEngine.TouchScreenKeyboard::Destroy()", "Destroy"},
    {"VelkoEngine.TouchScreenKeyboard::get_text()", "get_text"},
    {"VelkoEngine.TouchScreenKeyboard::set_text(System.String)", "set_text"},
    {"VelkoEngine.TouchScreenKeyboard::set_hideInput(System.Boolean)", "set_hideInput"},
    {"VelkoEngine.TouchScreenKeyboard::get_active()", "get_active"},
    {"VelkoEngine.TouchScreenKeyboard::set_active(System.Boolean)", "set_active"},
    {"VelkoEngine.TouchScreenKeyboard::get_done()", "get_done"},
    {"VelkoEngine.TouchScreenKeyboard::get_wasCanceled()", "get_wasCanceled"},
};

// Checks both directions: a listed signature must resolve to the function held by its table row,
// and the tables must hold exactly as many rows as the list. A call added to one side alone
// therefore fails.
TEST(InputInternalCalls, EverySignatureResolvesOncePerCall)
{
    int count = 0;
    const InternalCallTable* tables = GetInputInternalCallTables(count);
    ExpectEverySignatureResolvesToItsRow(tables, count, kSignatures);
    // With no class name passed, the helper also wants the tables in ascending class order, and it
    // rejects two rows that share one function.
    ExpectOneRowPerCall(tables, count, std::size(kSignatures));
}

// An input manager in slot 1 and a fresh touch pool on a 640 x 960 screen.
class InputBindingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The context must be copied before the next line replaces the input manager, because
        // TearDown puts this copy back whole.
        m_SavedContext = GetManagerContext();
        SetManagerPtrInContext(ManagerContext::kInputManager, &m_Input);
        m_View = std::make_shared<TouchView>(TouchView{0, 0, 320, 480});
        SetTouchGameView(m_View);
        // The surface measures twice the 320 x 480 view in both directions, so a view coordinate
        // is doubled to get pixels. The touch positions expected below depend on this.
        GetScreenManager().UpdateSurface(640, 960, kPortrait);
        InitTouches();
    }
    // Touch state is cleaned up while the view is still set, then the view is dropped. Restoring
    // the context last removes the pointer to m_Input, which would dangle once the fixture is
    // destroyed.
    void TearDown() override
    {
        CleanupInput();
        SetTouchGameView(nullptr);
        GetManagerContext() = m_SavedContext;
    }

    ManagerContext m_SavedContext;
    // As a member it is constructed before SetUp and destroyed after TearDown, so it outlives the
    // time during which the shared context points at it.
    InputManager m_Input{kMemBaseObject, kCreateObjectDefault};
    std::shared_ptr<TouchView> m_View;
};

// Two ways of answering bad input are pinned down here: invalid key codes, key names and mouse
// button indices raise ArgumentException, while unknown button and axis names quietly give false
// and 0.
TEST_F(InputBindingTest, KeysByCodeAndNameWithTheirErrors)
{
    // 32 is the code of the space bar, so the code and name overloads below must report the same
    // key.
    m_Input.SetKeyState(32, true);
    EXPECT_TRUE(Input::GetKey(32));
    EXPECT_TRUE(Input::GetKey(Str("space")));
    // No input step has run since the key was set, so it counts as held and as newly pressed at
    // the same time.
    EXPECT_TRUE(Input::GetKeyDown(Str("space")));
    EXPECT_FALSE(Input::GetKeyUp(32));
    // Code 0 is KeyCode::None, which is accepted and answers false instead of raising.
    EXPECT_FALSE(Input::GetKey(0));
    // One code lies above the enum's values and one below them; both must raise.
    for (int32_t code : {570, -1})
        EXPECT_EQ(Raised([=] { Input::GetKey(code); }),
                  std::make_pair(std::string("System.ArgumentException"), std::string("Invalid KeyCode enum.")));
    EXPECT_EQ(Raised([] { Input::GetKeyUp(Str("hyper")); }),
              std::make_pair(std::string("System.ArgumentException"), std::string("Input Key named: hyper is unknown")));
    // The key codes name Mouse0 to Mouse6, so 7 is the first index that is too high.
    EXPECT_EQ(Raised([] { Input::GetMouseButton(7); }),
              std::make_pair(std::string("System.ArgumentException"), std::string("Invalid mouse button index.")));
    EXPECT_EQ(Raised([] { Input::GetMouseButtonDown(-1); }).second, "Invalid mouse button index.");
    // Space is the one key that was set, so this passes because the Jump button follows it in a
    // default-made InputManager.
    EXPECT_TRUE(Input::GetButton(Str("Jump")));
    EXPECT_FALSE(Input::GetButton(Str("Nothing")));
    EXPECT_EQ(Input::GetAxis(Str("Nothing")), 0.0f);

    // The platform reset leaves everything as it was.
    m_Input.ProcessInput(0.1f);
    // Samples the Jump axis after one input step of 0.1, as the value that the reset has to leave
    // unchanged.
    const float horizontal = Input::GetAxis(Str("Jump"));
    Input::ResetInputAxes();
    EXPECT_TRUE(Input::GetKey(32));
    EXPECT_EQ(Input::GetAxis(Str("Jump")), horizontal);
}

// Follows one finger from the platform to scripts, first as a touch and then as the mouse that is
// emulated from it.
TEST_F(InputBindingTest, TouchesAndTheEmulatedMouseReachScripts)
{
    TouchHandle finger = std::make_shared<PlatformTouch>();
    finger->view = m_View;
    // Equal current and previous locations describe a finger that has landed and not moved, in
    // line with the Began phase expected below.
    finger->location = finger->previousLocation = Vector2f(160, 120);
    const TouchHandle touches[] = {finger};
    ProcessTouches(touches, touches);
    UpdateTouches();

    // An assertion that stops the test, because GetTouch(0) raises a script exception when there
    // is no touch.
    ASSERT_EQ(Input::touchCount(), 1);
    const VelkoEngine::Touch touch = Input::GetTouch(0);
    EXPECT_EQ(touch.fingerId(), 0);
    EXPECT_EQ(touch.phase(), VelkoEngine::TouchPhase::Began);
    // The position is scaled by two and its y axis flipped: x is 160 * 2 = 320, and y is (480 -
    // 120) * 2 = 720.
    EXPECT_EQ(touch.position().x, 320.0f);
    EXPECT_EQ(touch.position().y, 720.0f);
    // With a single touch 0 is the one valid index, so 1 is just past the end and -1 just before
    // the start.
    EXPECT_EQ(Raised([] { Input::GetTouch(1); }).second, "Index out of bounds.");
    EXPECT_EQ(Raised([] { Input::GetTouch(-1); }).second, "Index out of bounds.");
    // No mouse input was fed in, so the pressed button and the position both come from the finger.
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition().x, 320.0f);
    EXPECT_EQ(Input::mousePosition().z, 0.0f);
}

// Compares the array with GetTouch index by index, so both ways of reading touches must agree on
// order as well as content.
TEST_F(InputBindingTest, TouchesCopiesEveryTouchIntoANewArray)
{
    // Without touches the result is an array of length 0 and not null, so scripts can loop over it
    // without a null test.
    Trellis::ScriptArrayOf<VelkoEngine::Touch>* none = Input::touches();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->Length(), 0u);

    TouchHandle first = std::make_shared<PlatformTouch>();
    TouchHandle second = std::make_shared<PlatformTouch>();
    first->view = second->view = m_View;
    first->location = first->previousLocation = Vector2f(10, 20);
    // The second finger lies elsewhere, so swapped or repeated elements would show up in the
    // positions.
    second->location = second->previousLocation = Vector2f(100, 200);
    const TouchHandle touches[] = {first, second};
    ProcessTouches(touches, touches);
    UpdateTouches();

    Trellis::ScriptArrayOf<VelkoEngine::Touch>* array = Input::touches();
    ASSERT_EQ(array->Length(), 2u);
    for (int i = 0; i < 2; ++i)
    {
        const VelkoEngine::Touch expected = Input::GetTouch(i);
        EXPECT_EQ(array->Data()[i].fingerId(), expected.fingerId());
        EXPECT_EQ(array->Data()[i].position().x, expected.position().x);
        EXPECT_EQ(array->Data()[i].position().y, expected.position().y);
        EXPECT_EQ(array->Data()[i].phase(), expected.phase());
    }
    // Each call is a new array.
    EXPECT_NE(Input::touches(), array);
}

// Counts names and not values: RightCommand and RightApple share the value 309 and still count as
// two of the 321.
TEST_F(InputBindingTest, KeyCodesNameEveryKeyWithItsValue)
{
    using VelkoEngine::KeyCode;
    EXPECT_EQ(VelkoEngine::kKeyCodeNameCount, 321);
    // A sample that favours the ends of runs, where a shifted value would show. Joysticks take 20
    // codes each from 350 on, so Joystick8Button19 is 350 + 7 * 20 + 19 = 509.
    const std::pair<const char*, int32_t> kCodes[] = {
        {"None", 0},
        {"Backspace", 8},
        {"Return", 13},
        {"Space", 32},
        {"Exclaim", 33},
        {"Ampersand", 38},
        {"Alpha0", 48},
        {"Alpha9", 57},
        {"At", 64},
        {"LeftBracket", 91},
        {"BackQuote", 96},
        {"A", 97},
        {"Z", 122},
        {"Delete", 127},
        {"Keypad0", 256},
        {"KeypadEquals", 272},
        {"UpArrow", 273},
        {"PageDown", 281},
        {"F1", 282},
        {"F15", 296},
        {"Numlock", 300},
        {"RightCommand", 309},
        {"RightApple", 309},
        {"LeftApple", 310},
        {"AltGr", 313},
        {"Menu", 319},
        {"Mouse0", 323},
        {"Mouse6", 329},
        {"JoystickButton0", 330},
        {"JoystickButton19", 349},
        {"Joystick1Button0", 350},
        {"Joystick1Button6", 356},
        {"Joystick2Button0", 370},
        {"Joystick8Button19", 509},
    };
    Trellis::ScriptClass* keyCode = Trellis::ClassOf<KeyCode>();
    ASSERT_NE(keyCode, nullptr);
    size_t names = 0;
    // An enum's names are static fields, so testing the flag leaves any instance field out of the
    // count.
    for (const Trellis::ScriptField* field : keyCode->GetFields())
        names += (field->GetFlags() & Trellis::kFieldAttrStatic) != 0 ? 1 : 0;
    EXPECT_EQ(names, 321u);
    for (const auto& [name, value] : kCodes)
    {
        Trellis::ScriptField* field = keyCode->GetFieldFromName(name);
        ASSERT_NE(field, nullptr) << name;
        EXPECT_EQ(*static_cast<const int32_t*>(field->GetStaticAddress()), value) << name;
    }
    // A name outside the enum gives null, not some neighbouring key.
    EXPECT_EQ(keyCode->GetFieldFromName("Percent"), nullptr);
    // Two whole joysticks of 20 buttons come before the third, so its button 7 is 397.
    EXPECT_EQ(int32_t(KeyCode::Joystick3Button7), 350 + 40 + 7);

    // The overloads that take the enum must see the same key states as those that take a plain
    // number.
    m_Input.SetKeyState(int(KeyCode::Space), true);
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::None));
}

TEST_F(InputBindingTest, TextCompositionAndControllers)
{
    // C3 A9 is one character in UTF-8, so the comparison would fail if the binding widened the
    // text byte by byte.
    m_Input.AppendInputString("h\xC3\xA9");
    EXPECT_EQ(Text(Input::inputString()), "h\xC3\xA9");
    m_Input.SetCompositionString("ab");
    EXPECT_EQ(Text(Input::compositionString()), "ab");
    Input::set_imeCompositionMode(VelkoEngine::IMECompositionMode::Off);
    // The mode reaches the manager as its plain number, and Off is 2.
    EXPECT_EQ(m_Input.GetIMECompositionMode(), 2);
    Input::set_compositionCursorPos(VelkoEngine::Vector2(3, 4));
    EXPECT_EQ(m_Input.GetCompositionCursorPos(), Vector2f(3, 4));
    Input::set_multiTouchEnabled(false);
    EXPECT_FALSE(Input::multiTouchEnabled());
    // Leaves multi-touch switched on for whatever test comes next.
    Input::set_multiTouchEnabled(true);

    EXPECT_EQ(ScriptingArraySize(Input::GetJoystickNames()), 0);
    // Static because the source is installed by its address. It reports one pad and describes it
    // whenever it is asked.
    static const GameControllerSource s_OnePad = {[] { return 1; },
                                                  [](int, GameControllerState& out)
                                                  {
                                                      // Starts from a default state, so the fields not set
                                                      // below hold known values whatever the caller passed
                                                      // in.
                                                      out = GameControllerState();
                                                      out.extended = true;
                                                      out.attachedToDevice = true;
                                                      out.vendorName = "Pad Co";
                                                      return true;
                                                  }};
    SetGameControllerSource(&s_OnePad);
    ScriptingArrayPtr names = Input::GetJoystickNames();
    // The source is removed before the assertion, which would otherwise leave it installed for
    // later tests if it stopped this one.
    SetGameControllerSource(nullptr);
    ASSERT_EQ(ScriptingArraySize(names), 1);
    // The state flags become the words in brackets, with attachedToDevice shown as "wired", and
    // numbering starts at one for the first pad.
    EXPECT_EQ(Text(ScriptingArrayGetString(names, 0)), "[extended,wired] joystick 1 by Pad Co");
}
// Logs the shell calls in order. It lives at file level because the shell's lambdas capture
// nothing.
std::vector<std::string> s_KeyboardCalls;
// Stands in for the native text field: opening and setting write it, and reading returns it.
std::string s_KeyboardText;

// The callbacks are matched to the shell's members by position, so their order matters. The three
// fixed answers feed active, done and wasCanceled; neighbours differ, so mixing up two adjacent
// ones fails the test. Reading and setting text are not logged.
const OnScreenKeyboardShell kRecordingKeyboard = {
    [](int type, bool autocorrection, bool multiline, bool secure, bool alert, const char* text, const char* placeholder)
    {
        s_KeyboardText = text;
        s_KeyboardCalls.push_back("open " + std::to_string(type) + (autocorrection ? " autocorrect" : "") +
                                  (multiline ? " multiline" : "") + (secure ? " secure" : "") + (alert ? " alert" : "") + " '" + text +
                                  "' '" + placeholder + "'");
    },
    [] { s_KeyboardCalls.push_back("show"); },
    [] { s_KeyboardCalls.push_back("hide"); },
    [](const std::string& text) { s_KeyboardText = text; },
    [] { return s_KeyboardText; },
    [] { return true; },
    [] { return false; },
    [] { return true; },
    [](bool hide) { s_KeyboardCalls.push_back(hide ? "hide input" : "show input"); },
};

TEST(TouchScreenKeyboardBinding, ScriptKeyboardsReachTheShellUntilDestroyed)
{
    using VelkoEngine::TouchScreenKeyboard;
    SetOnScreenKeyboardShell(&kRecordingKeyboard);
    // The log outlives a test, so entries from an earlier run in the same process have to go
    // first.
    s_KeyboardCalls.clear();
    // The four flags are autocorrection, multiline, secure and alert in that order, which is why
    // the log shows just "multiline" and "alert". NumberPad arrives at the shell as 4.
    TouchScreenKeyboard* keyboard =
        TouchScreenKeyboard::Open(Str("abc"), VelkoEngine::TouchScreenKeyboardType::NumberPad, false, true, false, true, Str("name"));
    EXPECT_EQ(Text(keyboard->text()), "abc");
    keyboard->set_text(Str("xyz"));
    EXPECT_EQ(s_KeyboardText, "xyz");
    EXPECT_TRUE(keyboard->active());
    EXPECT_FALSE(keyboard->done());
    EXPECT_TRUE(keyboard->wasCanceled());
    // Deactivating is logged as "hide" and activating as "show", which gives the middle of the
    // expected log.
    keyboard->set_active(false);
    keyboard->set_active(true);
    TouchScreenKeyboard::set_hideInput(true);
    keyboard->Destroy();
    // Destroying twice is allowed, and neither call adds an entry to the log.
    keyboard->Destroy();
    // Without its native keyboard the object answers empty and false.
    EXPECT_EQ(Text(keyboard->text()), "");
    EXPECT_FALSE(keyboard->active());
    EXPECT_FALSE(keyboard->wasCanceled());
    // Has to be ignored after Destroy; a further "hide" at the end of the log would give it away.
    keyboard->set_active(false);
    SetOnScreenKeyboardShell(nullptr);
    EXPECT_EQ(s_KeyboardCalls, (std::vector<std::string>{"open 4 multiline alert 'abc' 'name'", "hide", "show", "hide input"}));
}
} // namespace

} // namespace InputBindingTestsFile
