/*
 * Drives the script-side Input class against a real input manager and touch pool, and checks that
 * what goes in on the native side comes out in script terms. A global environment registers the
 * input classes and internal calls once. The fixture then gives each test its own manager and view
 * through global state, which it puts back afterwards. Native calls set up keys, touches, text or
 * a controller, and the tests read them back through Input, including the exceptions it raises.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/GameControllers.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/ScreenManagerIPhone.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Input/InputBindings.h"
#include "tests/ScriptingAPI/InternalCallTableChecks.h"
#include "tests/ScriptingAPI/ScriptMathTestSupport.h"

using VelkoEngine::Input;

namespace
{
class InputBindingEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // The class may already be registered by other code in the process, so it is registered
        // only when no type information is found for it.
        if (Object::ClassIDToRTTI(InputManager::GetClassIDStatic()) == nullptr)
            InputManager::RegisterThisClass();
        // Runs after the registration above so that InputManager is among the classes it
        // initializes.
        Object::InitializeAllClasses();
        RegisterInputInternalCalls();
    }
};

// The initializer does the work by registering the environment before main runs the tests; the
// variable is never read. GoogleTest takes ownership of the object, so nothing here deletes it.
[[maybe_unused]] testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new InputBindingEnvironment);

const ExpectedInternalCall kSignatures[] = {
    {"VelkoEngine.Input::GetKeyInt(VelkoEngine.KeyCode)", InternalCallFunctionAddress(&ScriptInputGetKeyInt)},
    {"VelkoEngine.Input::GetKeyString(System.String)", InternalCallFunctionAddress(&ScriptInputGetKeyString)},
    {"VelkoEngine.Input::GetKeyDownInt(VelkoEngine.KeyCode)", InternalCallFunctionAddress(&ScriptInputGetKeyDownInt)},
    {"VelkoEngine.Input::GetKeyDownString(System.String)", InternalCallFunctionAddress(&ScriptInputGetKeyDownString)},
    {"VelkoEngine.Input::GetKeyUpInt(VelkoEngine.KeyCode)", InternalCallFunctionAddress(&ScriptInputGetKeyUpInt)},
    {"VelkoEngine.Input::GetKeyUpString(System.String)", InternalCallFunctionAddress(&ScriptInputGetKeyUpString)},
    {"VelkoEngine.Input::GetAxis(System.String)", InternalCallFunctionAddress(&ScriptInputGetAxis)},
    {"VelkoEngine.Input::GetButton(System.String)", InternalCallFunctionAddress(&ScriptInputGetButton)},
    {"VelkoEngine.Input::GetButtonDown(System.String)", InternalCallFunctionAddress(&ScriptInputGetButtonDown)},
    {"VelkoEngine.Input::GetButtonUp(System.String)", InternalCallFunctionAddress(&ScriptInputGetButtonUp)},
    {"VelkoEngine.Input::GetMouseButton(System.Int32)", InternalCallFunctionAddress(&ScriptInputGetMouseButton)},
    {"VelkoEngine.Input::GetMouseButtonDown(System.Int32)", InternalCallFunctionAddress(&ScriptInputGetMouseButtonDown)},
    {"VelkoEngine.Input::GetMouseButtonUp(System.Int32)", InternalCallFunctionAddress(&ScriptInputGetMouseButtonUp)},
    {"VelkoEngine.Input::get_mousePosition()", InternalCallFunctionAddress(&ScriptInputGetMousePosition)},
    {"VelkoEngine.Input::get_inputString()", InternalCallFunctionAddress(&ScriptInputGetInputString)},
    {"VelkoEngine.Input::GetJoystickNames()", InternalCallFunctionAddress(&ScriptInputGetJoystickNames)},
    {"VelkoEngine.Input::ResetInputAxes()", InternalCallFunctionAddress(&ScriptInputResetInputAxes)},
    {"VelkoEngine.Input::get_touchCount()", InternalCallFunctionAddress(&ScriptInputGetTouchCount)},
    {"VelkoEngine.Input::GetTouch(System.Int32)", InternalCallFunctionAddress(&ScriptInputGetTouch)},
    {"VelkoEngine.Input::get_multiTouchEnabled()", InternalCallFunctionAddress(&ScriptInputGetMultiTouchEnabled)},
    {"VelkoEngine.Input::set_multiTouchEnabled(System.Boolean)", InternalCallFunctionAddress(&ScriptInputSetMultiTouchEnabled)},
    {"VelkoEngine.Input::set_imeCompositionMode(VelkoEngine.IMECompositionMode)",
     InternalCallFunctionAddress(&ScriptInputSetIMECompositionMode)},
    {"VelkoEngine.Input::get_compositionString()", InternalCallFunctionAddress(&ScriptInputGetCompositionString)},
    {"VelkoEngine.Input::INTERNAL_set_compositionCursorPos(VelkoEngine.Vector2&)",
     InternalCallFunctionAddress(&ScriptInputSetCompositionCursorPos)},
};

TEST(InputInternalCalls, EverySignatureResolvesOncePerCall)
{
    ExpectEverySignatureResolves(kSignatures);
    int count = 0;
    const InternalCallRegistration* list = GetInputInternalCallRegistrations(count);
    // Passing a class name switches the shared check from class order to requiring this very name
    // on each entry.
    ExpectOneRegistrationPerCall(list, count, std::size(kSignatures), "VelkoEngine.Input");
}

// An input manager in slot 1 and a fresh touch pool on a 640 x 960 screen.
class InputBindingTest : public testing::Test
{
protected:
    // The manager goes into the context, and the view and screen size are set, before the touch
    // pool is created. The view is 320 x 480 and the surface 640 x 960, so one view unit is two
    // pixels.
    void SetUp() override
    {
        m_SavedContext = GetManagerContext();
        SetManagerPtrInContext(ManagerContext::kInputManager, &m_Input);
        m_View = std::make_shared<TouchView>(TouchView{0, 0, 320, 480});
        SetTouchGameView(m_View);
        GetScreenManager().UpdateSurface(640, 960, kPortrait);
        InitTouches();
    }
    void TearDown() override
    {
        CleanupInput();
        SetTouchGameView(nullptr);
        // Writes the saved copy back through the returned reference. Without it the context would
        // keep pointing at m_Input, which is destroyed with the fixture.
        GetManagerContext() = m_SavedContext;
    }

    ManagerContext m_SavedContext;
    InputManager m_Input{kMemBaseObject, kCreateObjectDefault};
    std::shared_ptr<TouchView> m_View;
};

TEST_F(InputBindingTest, KeysByCodeAndNameWithTheirErrors)
{
    // Code 32 and the name "space" are the same key. No input step runs before the checks, so the
    // key counts as held and also as just pressed.
    m_Input.SetKeyState(32, true);
    EXPECT_TRUE(Input::GetKey(32));
    EXPECT_TRUE(Input::GetKey(Str("space")));
    EXPECT_TRUE(Input::GetKeyDown(Str("space")));
    EXPECT_FALSE(Input::GetKeyUp(32));
    // Code 0 is accepted and reads as not held, while 570 and -1 below raise an exception.
    EXPECT_FALSE(Input::GetKey(0));
    for (int32_t code : {570, -1})
        EXPECT_EQ(Raised([=] { Input::GetKey(code); }), std::make_pair(std::string("System.ArgumentException"), std::string("Invalid KeyCode enum.")));
    EXPECT_EQ(Raised([] { Input::GetKeyUp(Str("hyper")); }),
              std::make_pair(std::string("System.ArgumentException"), std::string("Input Key named: hyper is unknown")));
    EXPECT_EQ(Raised([] { Input::GetMouseButton(7); }),
              std::make_pair(std::string("System.ArgumentException"), std::string("Invalid mouse button index.")));
    EXPECT_EQ(Raised([] { Input::GetMouseButtonDown(-1); }).second, "Invalid mouse button index.");
    // No axis is set up here: Jump comes with the default manager and answers to the space key
    // pressed above. Unknown button and axis names give false and 0 instead of raising, unlike
    // unknown key names.
    EXPECT_TRUE(Input::GetButton(Str("Jump")));
    EXPECT_FALSE(Input::GetButton(Str("Nothing")));
    EXPECT_EQ(Input::GetAxis(Str("Nothing")), 0.0f);

    // The platform reset leaves everything as it was.
    m_Input.ProcessInput(0.1f);
    // Despite its name this holds the Jump axis, read after an input step and compared again after
    // the reset.
    const float horizontal = Input::GetAxis(Str("Jump"));
    Input::ResetInputAxes();
    EXPECT_TRUE(Input::GetKey(32));
    EXPECT_EQ(Input::GetAxis(Str("Jump")), horizontal);
}

TEST_F(InputBindingTest, TouchesAndTheEmulatedMouseReachScripts)
{
    TouchHandle finger = std::make_shared<PlatformTouch>();
    finger->view = m_View;
    finger->location = finger->previousLocation = Vector2f(160, 120);
    const TouchHandle touches[] = {finger};
    // The one array serves as both arguments. Scripts are asked for the touch only after
    // UpdateTouches has run.
    ProcessTouches(touches, touches);
    UpdateTouches();

    ASSERT_EQ(Input::touchCount(), 1);
    const VelkoEngine::Touch touch = Input::GetTouch(0);
    EXPECT_EQ(touch.fingerId(), 0);
    EXPECT_EQ(touch.phase(), VelkoEngine::TouchPhase::Began);
    // Positions are scaled to pixels and y is flipped to count from the bottom: x is 160 * 2 = 320
    // and y is (480 - 120) * 2 = 720.
    EXPECT_EQ(touch.position().x, 320.0f);
    EXPECT_EQ(touch.position().y, 720.0f);
    // With one touch only index 0 is valid, so both the count itself and -1 raise.
    EXPECT_EQ(Raised([] { Input::GetTouch(1); }).second, "Index out of bounds.");
    EXPECT_EQ(Raised([] { Input::GetTouch(-1); }).second, "Index out of bounds.");
    // The same finger also acts as the mouse, holding button 0 at the touch's x.
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition().x, 320.0f);
    EXPECT_EQ(Input::mousePosition().z, 0.0f);
}

TEST_F(InputBindingTest, TextCompositionAndControllers)
{
    // Three UTF-8 bytes for two characters, so a conversion that went byte by byte would not give
    // the same text back.
    m_Input.AppendInputString("h\xC3\xA9");
    EXPECT_EQ(Text(Input::inputString()), "h\xC3\xA9");
    m_Input.SetCompositionString("ab");
    EXPECT_EQ(Text(Input::compositionString()), "ab");
    Input::set_imeCompositionMode(VelkoEngine::IMECompositionMode::Off);
    EXPECT_EQ(m_Input.GetIMECompositionMode(), 2);
    Input::set_compositionCursorPos(VelkoEngine::Vector2(3, 4));
    EXPECT_EQ(m_Input.GetCompositionCursorPos(), Vector2f(3, 4));
    Input::set_multiTouchEnabled(false);
    EXPECT_FALSE(Input::multiTouchEnabled());
    // Turned on again so that the off state does not carry into later tests.
    Input::set_multiTouchEnabled(true);

    EXPECT_EQ(ScriptingArraySize(Input::GetJoystickNames()), 0);
    // Static, because the source is handed over by pointer. The lambdas capture nothing, so they
    // can stand in as plain function pointers.
    static const GameControllerSource s_OnePad = {[] { return 1; },
                                                  [](int, GameControllerState& out)
                                                  {
                                                      out = GameControllerState();
                                                      out.extended = true;
                                                      out.attachedToDevice = true;
                                                      out.vendorName = "Pad Co";
                                                      return true;
                                                  }};
    SetGameControllerSource(&s_OnePad);
    ScriptingArrayPtr names = Input::GetJoystickNames();
    // Removed before the ASSERT below, which would leave the test on failure with the source still
    // set.
    SetGameControllerSource(nullptr);
    ASSERT_EQ(ScriptingArraySize(names), 1);
    // The name is put together from the state: extended and attachedToDevice give
    // "[extended,wired]", and pad index 0 is shown as joystick 1.
    EXPECT_EQ(Text(ScriptingArrayGetString(names, 0)), "[extended,wired] joystick 1 by Pad Co");
}
} // namespace
