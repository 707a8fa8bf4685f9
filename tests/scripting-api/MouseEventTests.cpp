/*
 * Runs the mouse event pass one frame at a time and compares the messages a probe script received,
 * in order, with an expected list. Frame sets the object under the pointer and the button state,
 * the pass asks the hit test for that object, and the probe's handlers append to a log that Frame
 * returns. The pass remembers hovered and pressed objects between frames, so the order of frames
 * within a test matters. The log, the hit test's answers and that memory outlive a test, so SetUp
 * resets them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/BaseClasses/AddRemoveComponent.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyCodes.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "scripting-api/MouseEvents/SendMouseEvents.h"
#include "scripting-api/Rendering/GUIElementBindings.h"
#include "tests/scripting-api/ObjectTestWorld.h"

namespace MouseEventTestsFile {

namespace ObjTests
{
// A function-local static is built on first use, so handlers and tests reach the same list
// whatever the order of static initialisation.
std::vector<std::string>& MouseLog()
{
    static std::vector<std::string> s_MouseLog;
    return s_MouseLog;
}

// Logs "<object> <message>" for every mouse message it gets.
struct mouseProbe : VelkoEngine::TrellisBehaviour
{
    void Log(const char* message) { MouseLog().push_back(ScriptingStringToUTF8(get_gameObject()->get_name()) + " " + message); }
    void OnMouseEnter() { Log("Enter"); }
    void OnMouseOver() { Log("Over"); }
    void OnMouseExit() { Log("Exit"); }
    void OnMouseDown() { Log("Down"); }
    void OnMouseDrag() { Log("Drag"); }
    void OnMouseUp() { Log("Up"); }
    void OnMouseUpAsButton() { Log("UpAsButton"); }
};

// Registers the class and its handlers under text names during static initialisation. AddScript
// asks for the same class name, so the two strings must stay in step.
const Trellis::ClassRegistrationOf<mouseProbe> s_MouseProbe("ObjectBindingTests", "ObjTests", "mouseProbe",
                                                            [](auto& c)
                                                            {
                                                                // c has a deduced type, so the template keyword is
                                                                // needed for the compiler to read the angle brackets
                                                                // as template arguments.
                                                                c.template Parent<VelkoEngine::TrellisBehaviour>();
                                                                c.template Method<&mouseProbe::OnMouseEnter>("OnMouseEnter");
                                                                c.template Method<&mouseProbe::OnMouseOver>("OnMouseOver");
                                                                c.template Method<&mouseProbe::OnMouseExit>("OnMouseExit");
                                                                c.template Method<&mouseProbe::OnMouseDown>("OnMouseDown");
                                                                c.template Method<&mouseProbe::OnMouseDrag>("OnMouseDrag");
                                                                c.template Method<&mouseProbe::OnMouseUp>("OnMouseUp");
                                                                c.template Method<&mouseProbe::OnMouseUpAsButton>("OnMouseUpAsButton");
                                                            });
} // namespace ObjTests

namespace
{
using VelkoEngine::SendMouseEvents;

// What the stand-in GUI layer answers: the element's object under the
// pointer, on the test's camera only.
GameObject* s_MouseGUIHit = nullptr;
int32_t s_MouseGUICamera = 0;

// Returns false for a camera other than the test's own. For that camera it returns true even when
// the hit is null, meaning it answered and nothing is there.
bool MouseTestGUIHitTest(Camera& camera, const Vector3f&, GameObject*& hit)
{
    if (camera.GetInstanceID() != s_MouseGUICamera)
        return false;
    hit = s_MouseGUIHit;
    return true;
}

// One camera over the window, an input manager in its slot and the GUI
// layer stand-in; each Frame runs the pass and ends the input frame.
class MouseEventTest : public ObjectBindingTest
{
protected:
    void SetUp() override
    {
        ObjectBindingTest::SetUp();
        // Saved before the input manager slot is overwritten, so TearDown can put the whole
        // context back.
        m_SavedContext = GetManagerContext();
        SetManagerPtrInContext(ManagerContext::kInputManager, &m_Input);
        GameObject& holder = MakeNode("Eye");
        AddComponentsByName(holder, "Camera", nullptr);
        m_Camera = holder.QueryComponent<Camera>();
        // Applies the camera just added before any frame runs.
        GetRenderManager().ProcessPendingCameraChanges();
        s_MouseGUICamera = m_Camera->GetInstanceID();
        s_MouseGUIHit = nullptr;
        VelkoEngine::SetGUILayerHitTest(&MouseTestGUIHitTest);
        SendMouseEvents::Reset();
        ObjTests::MouseLog().clear();
        m_Input.SetMousePosition(Vector2f(10.0f, 10.0f));
    }
    // Puts back the usual hit test and clears the remembered objects before the base class tears
    // down. Restoring the context also takes the pointer to m_Input out of its slot; the member
    // dies with the fixture.
    void TearDown() override
    {
        InstallGUILayerMouseHitTest();
        SendMouseEvents::Reset();
        GetManagerContext() = m_SavedContext;
        ObjectBindingTest::TearDown();
        GetRenderManager().ProcessPendingCameraChanges();
    }

    GameObject& MakeTarget(const char* name)
    {
        GameObject& target = MakeNode(name);
        AddScript(target, "mouseProbe");
        return target;
    }

    // One frame with the pointer over `over` (null: nothing) and the first
    // button changed as asked; the messages it sent.
    std::vector<std::string> Frame(GameObject* over, int button = 0)
    {
        // button is +1 for a press, -1 for a release and 0 for no change, so a pressed button
        // stays held over later frames until a -1.
        s_MouseGUIHit = over;
        if (button != 0)
            m_Input.SetKeyState(kKeyCodeMouse0, button > 0);
        ObjTests::MouseLog().clear();
        SendMouseEvents::DoSendMouseEvents(0, 1);
        // Ends the press and release edges but not the held state, which is why the frame after a
        // press gives Drag rather than a second Down.
        m_Input.ClearKeysDownUp();
        return ObjTests::MouseLog();
    }

    ManagerContext m_SavedContext;
    InputManager m_Input{kMemBaseObject, kCreateObjectDefault};
    Camera* m_Camera = nullptr;
};

// Expected lists with several entries stand in parentheses, since the preprocessor would otherwise
// split the macro argument at commas inside braces.
typedef std::vector<std::string> Messages;
} // namespace

TEST_F(MouseEventTest, HoverPressAndReleaseOverTheSameElement)
{
    GameObject& button = MakeTarget("Button");
    EXPECT_EQ(Frame(&button), (Messages{"Button Enter", "Button Over"}));
    EXPECT_EQ(Frame(&button), (Messages{"Button Over"}));
    EXPECT_EQ(Frame(&button, +1), (Messages{"Button Down", "Button Over"}));
    EXPECT_EQ(Frame(&button), (Messages{"Button Drag", "Button Over"}));
    // Released over the element that was pressed, so UpAsButton comes first, then Up; Over still
    // follows because the pointer has not left.
    EXPECT_EQ(Frame(&button, -1), (Messages{"Button UpAsButton", "Button Up", "Button Over"}));
    EXPECT_EQ(Frame(nullptr), (Messages{"Button Exit"}));
    EXPECT_EQ(Frame(nullptr), Messages{});
}

TEST_F(MouseEventTest, DragOffAndReleaseElsewhere)
{
    GameObject& button = MakeTarget("Button");
    GameObject& other = MakeTarget("Other");
    Frame(&button);
    EXPECT_EQ(Frame(&button, +1), (Messages{"Button Down", "Button Over"}));
    // Drag follows the pressed object while hover moves on: the old object exits before the new
    // one enters.
    EXPECT_EQ(Frame(&other), (Messages{"Button Drag", "Button Exit", "Other Enter", "Other Over"}));
    EXPECT_EQ(Frame(nullptr), (Messages{"Button Drag", "Other Exit"}));
    // Up goes to the pressed object even with nothing under the pointer, but without UpAsButton.
    EXPECT_EQ(Frame(nullptr, -1), (Messages{"Button Up"}));
}

TEST_F(MouseEventTest, APressOverNothingReachesNobodyAndADestroyedTargetGetsNoExit)
{
    GameObject& button = MakeTarget("Button");
    EXPECT_EQ(Frame(nullptr, +1), Messages{});
    EXPECT_EQ(Frame(nullptr, -1), Messages{});
    Frame(&button);
    // Button is still the remembered hover target when it is destroyed; the next frame must notice
    // that and send nothing.
    DestroyNow(button);
    EXPECT_EQ(Frame(nullptr), Messages{});
}

TEST_F(MouseEventTest, CamerasThatDoNotSeeThePointerChangeNothing)
{
    GameObject& button = MakeTarget("Button");
    // Outside the camera's pixel rectangle.
    m_Input.SetMousePosition(Vector2f(-5.0f, 10.0f));
    EXPECT_EQ(Frame(&button), Messages{});
    // The immediate-mode GUI took the mouse: every slot is empty.
    m_Input.SetMousePosition(Vector2f(10.0f, 10.0f));
    Frame(&button);
    s_MouseGUIHit = &button;
    ObjTests::MouseLog().clear();
    // Called directly because Frame passes 0 as the first argument. The hit test would still name
    // Button, yet the 1 makes the pass treat it as left.
    SendMouseEvents::DoSendMouseEvents(1, 1);
    EXPECT_EQ(ObjTests::MouseLog(), (Messages{"Button Exit"}));
}

} // namespace MouseEventTestsFile
