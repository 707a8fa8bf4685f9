#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Drawers/GUILayer.h"
#include "Runtime/Rendering/Drawers/GUITexture.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Objects/Input/InputManager.h"
#include "Runtime/Objects/Input/KeyCodes.h"
#include "Runtime/Simulation/Physics/PhysicsManager.h"
#include "Runtime/Simulation/Physics2D/Collider2D.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Device/Textures/RenderTexture.h"
#include "scripting-api/MouseEvents/SendMouseEvents.h"
#include "scripting-api/Object/GameObject.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/RenderingInternalCalls.h"
#include "tests/scripting-api/Object/ObjectTestWorld.h"
#include "tests/scripting-api/Physics2D/Physics2DTestSettings.h"

namespace MouseEventTestsFile
{

namespace ObjTests
{
// The list is shared by all probes, so its order also shows which object was told first.
std::vector<std::string>& MouseLog()
{
    static std::vector<std::string> s_MouseLog;
    return s_MouseLog;
}

// Logs "<object> <message>" for every mouse message it gets.
struct mouseProbe : VelkoEngine::TrellisBehaviour
{
    // Takes the name from the object the script sits on, giving entries such as "Button Enter"
    // that tell several targets apart.
    void Log(const char* message) { MouseLog().push_back(ScriptingStringToUTF8(gameObject()->name()) + " " + message); }
    void OnMouseEnter() { Log("Enter"); }
    void OnMouseOver() { Log("Over"); }
    void OnMouseExit() { Log("Exit"); }
    void OnMouseDown() { Log("Down"); }
    void OnMouseDrag() { Log("Drag"); }
    void OnMouseUp() { Log("Up"); }
    void OnMouseUpAsButton() { Log("UpAsButton"); }
};

// The strings are the names handlers are called by; the HitInfo test below sends "OnMouseDown" as
// text and expects this class to log Down.
const Trellis::ClassRegistrationOf<mouseProbe> s_MouseProbe("ObjectBindingTests", "ObjTests", "mouseProbe",
                                                            [](auto& c)
                                                            {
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

// Other cameras get false, no answer at all; the test's camera gets true with whatever Frame set,
// null included.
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
    // The base world must exist before MakeNode is used, and the context is copied before the
    // input manager replaces its slot.
    void SetUp() override
    {
        ObjectBindingTest::SetUp();
        m_SavedContext = GetManagerContext();
        SetManagerPtrInContext(ManagerContext::kInputManager, &m_Input);
        GameObject& holder = MakeNode("Eye");
        AddComponentsByName(holder, "Camera", nullptr);
        m_Camera = holder.QueryComponent<Camera>();
        GetRenderManager().ProcessPendingCameraChanges();
        // Read only now, since the camera's instance ID exists once the component has been added.
        s_MouseGUICamera = m_Camera->GetInstanceID();
        s_MouseGUIHit = nullptr;
        VelkoEngine::SetGUILayerHitTest(&MouseTestGUIHitTest);
        SendMouseEvents::Reset();
        ObjTests::MouseLog().clear();
        m_Input.SetMousePosition(Vector2f(10.0f, 10.0f));
    }
    // Reset drops the remembered hover and press targets before the base class ends the world they
    // belong to. The last call then applies the camera changes which that teardown caused.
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
        s_MouseGUIHit = over;
        if (button != 0)
            m_Input.SetKeyState(kKeyCodeMouse0, button > 0);
        ObjTests::MouseLog().clear();
        SendMouseEvents::DoSendMouseEvents(0, 1);
        // Without this the next frame would see the button as newly pressed again and send Down
        // where the tests expect Drag.
        m_Input.ClearKeysDownUp();
        return ObjTests::MouseLog();
    }

    ManagerContext m_SavedContext;
    // Belongs to the fixture while the context merely points at it, so the saved context has to be
    // restored before the fixture goes.
    InputManager m_Input{kMemBaseObject, kCreateObjectDefault};
    Camera* m_Camera = nullptr;
};

typedef std::vector<std::string> Messages;
} // namespace

TEST_F(MouseEventTest, HoverPressAndReleaseOverTheSameElement)
{
    GameObject& button = MakeTarget("Button");
    // The first frame over an object gives Enter and Over; later frames give Over alone.
    EXPECT_EQ(Frame(&button), (Messages{"Button Enter", "Button Over"}));
    EXPECT_EQ(Frame(&button), (Messages{"Button Over"}));
    EXPECT_EQ(Frame(&button, +1), (Messages{"Button Down", "Button Over"}));
    EXPECT_EQ(Frame(&button), (Messages{"Button Drag", "Button Over"}));
    // UpAsButton needs the press and the release over the same object, which holds here.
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
    // The press stays with Button, so it gets Drag even as the hover passes to Other.
    EXPECT_EQ(Frame(&other), (Messages{"Button Drag", "Button Exit", "Other Enter", "Other Over"}));
    EXPECT_EQ(Frame(nullptr), (Messages{"Button Drag", "Other Exit"}));
    EXPECT_EQ(Frame(nullptr, -1), (Messages{"Button Up"}));
}

TEST_F(MouseEventTest, APressOverNothingReachesNobodyAndADestroyedTargetGetsNoExit)
{
    GameObject& button = MakeTarget("Button");
    // The press found no object, so the release has nobody to send Up to either.
    EXPECT_EQ(Frame(nullptr, +1), Messages{});
    EXPECT_EQ(Frame(nullptr, -1), Messages{});
    Frame(&button);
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
    SendMouseEvents::DoSendMouseEvents(1, 1);
    EXPECT_EQ(ObjTests::MouseLog(), (Messages{"Button Exit"}));
}

namespace
{
// The real pieces under the pointer: the camera's GUI layer with a GUI
// texture over the middle of a 200 x 100 window, and a box collider filling
// the view in front of the camera, in a physics world of its own.
class MouseEventWorldTest : public MouseEventTest
{
protected:
    void SetUp() override
    {
        MouseEventTest::SetUp();
        m_SavedWindow = GetRenderManager().GetWindowRect();
        GetRenderManager().SetWindowRect(Rectf(0.0f, 0.0f, 200.0f, 100.0f));
        InstallGUILayerMouseHitTest();
        m_Physics = static_cast<PhysicsManager*>(Object::Produce(ClassID::PhysicsManager));
        m_Physics->Reset();
        // The new manager goes into its slot before it is awakened and before the crate's collider
        // is added, so that collider lands in this world.
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, m_Physics);
        m_Physics->AwakeAfterLoad(kAwakeDefault);

        AddComponentsByName(m_Camera->GetGameObject(), "GUILayer", nullptr);
        m_Button = &MakeTarget("Button");
        Transform& place = *static_cast<Transform*>(m_Button->GetTransform());
        // Half of 200 x 100 puts the anchor at pixel (100, 50). With scale 0 the size comes from
        // the inset alone: 64 x 64 starting 32 before the anchor, so x runs from 68 to 132 and y
        // from 18 to 82. The tests' point (10, 10) is therefore off the texture.
        place.SetLocalPosition(Vector3f(0.5f, 0.5f, 0.0f));
        place.SetLocalScale(Vector3f(0.0f, 0.0f, 0.0f));
        AddComponentsByName(*m_Button, "GUITexture", nullptr);
        m_Button->QueryComponent<GUITexture>()->SetPixelInset(Rectf(-32, -32, 64, 64));
        // The tests draw no frames, so the layer is run once by hand after the texture is in
        // place.
        m_Camera->GetGameObject().QueryComponent<GUILayer>()->RenderElements();

        m_Crate = &MakeTarget("Crate");
        Transform& crate = *static_cast<Transform*>(m_Crate->GetTransform());
        // Centred at depth 10 and scaled to 1 along z, the unit box has its near face at 9.5.
        crate.SetPosition(Vector3f(0.0f, 0.0f, 10.0f));
        crate.SetLocalScale(Vector3f(100.0f, 100.0f, 1.0f));
        AddComponentsByName(*m_Crate, "BoxCollider", nullptr);
    }
    void TearDown() override
    {
        // Looked up by instance ID, so an object that is already gone yields null and is skipped
        // instead of being destroyed twice.
        for (int32_t id : m_Extra)
            if (Object* object = Object::IDToPointer(id))
                DestroyObjectWithChecks(object, true);
        // The scene goes first because the crate's collider lives in the physics world. This also
        // restores the context, so the slot no longer points at m_Physics when it is destroyed.
        MouseEventTest::TearDown();
        DestroyObjectWithChecks(m_Physics, true);
        GetRenderManager().SetWindowRect(m_SavedWindow);
    }

    // One frame at the pointer, with the first button changed as asked.
    std::vector<std::string> At(float x, float y, int button = 0, int skipRTCameras = 1)
    {
        // Unlike Frame it names no target: the GUI layer and the physics rays find what lies at
        // the position.
        m_Input.SetMousePosition(Vector2f(x, y));
        if (button != 0)
            m_Input.SetKeyState(kKeyCodeMouse0, button > 0);
        ObjTests::MouseLog().clear();
        SendMouseEvents::DoSendMouseEvents(0, skipRTCameras);
        m_Input.ClearKeysDownUp();
        return ObjTests::MouseLog();
    }

    // A later camera (higher depth) that sees none of the crate's layer.
    Camera& BlindCamera(int clearFlags)
    {
        GameObject& holder = MakeNode("Blind");
        AddComponentsByName(holder, "Camera", nullptr);
        Camera& camera = *holder.QueryComponent<Camera>();
        // Cameras are taken in depth order, so this one comes after the main camera and can erase
        // hits that camera found.
        camera.SetDepth(5.0f);
        // Only bit 5 is set, so this camera sees layer 5 and adds no collider hit of its own.
        camera.SetCullingMask(1u << 5);
        camera.SetClearFlags(clearFlags);
        GetRenderManager().ProcessPendingCameraChanges();
        return camera;
    }

    Rectf m_SavedWindow;
    PhysicsManager* m_Physics = nullptr;
    GameObject* m_Button = nullptr;
    GameObject* m_Crate = nullptr;
    // IDs of objects a test makes with Produce rather than through MakeNode; TearDown destroys
    // them.
    std::vector<int32_t> m_Extra;
};
} // namespace

TEST_F(MouseEventWorldTest, AGUITextureComesBeforeTheColliderBehindIt)
{
    // GUI and collider hits fill separate slots, so the texture does not hide the crate. One
    // slot's messages are all sent before the next slot's.
    EXPECT_EQ(At(100, 50), (Messages{"Button Enter", "Button Over", "Crate Enter", "Crate Over"}));
    EXPECT_EQ(At(100, 50), (Messages{"Button Over", "Crate Over"}));
    EXPECT_EQ(At(100, 50, +1), (Messages{"Button Down", "Button Over", "Crate Down", "Crate Over"}));
    // Off the GUI texture, still over the crate: both pressed objects drag.
    EXPECT_EQ(At(10, 10), (Messages{"Button Drag", "Button Exit", "Crate Drag", "Crate Over"}));
    // Button was pressed but the pointer has left it, so it gets Up alone; Crate is still under
    // the pointer and gets UpAsButton as well.
    EXPECT_EQ(At(10, 10, -1), (Messages{"Button Up", "Crate UpAsButton", "Crate Up", "Crate Over"}));
    // Outside the window: nothing is under the pointer.
    EXPECT_EQ(At(-10, 10), (Messages{"Crate Exit"}));
}

TEST_F(MouseEventWorldTest, ACameraThatClearsErasesEarlierHitsAndOneThatKeepsDepthDoesNot)
{
    // Makes Crate the hovered object before the second camera exists, so the following frames show
    // only what that camera changes.
    At(10, 10);
    Camera& blind = BlindCamera(kClearDepth);
    EXPECT_EQ(At(10, 10), (Messages{"Crate Over"}));
    blind.SetClearFlags(kClearNothing);
    EXPECT_EQ(At(10, 10), (Messages{"Crate Over"}));
    // Clearing to a colour or a skybox covers what earlier cameras drew, so their hits go too,
    // unlike with the two flags above.
    blind.SetClearFlags(kClearSolidColor);
    EXPECT_EQ(At(10, 10), (Messages{"Crate Exit"}));
    blind.SetClearFlags(kClearSkybox);
    // Crate's exit was sent in the previous frame. Had the skybox camera kept the hit, Crate would
    // enter again here.
    EXPECT_EQ(At(10, 10), Messages{});
}

TEST_F(MouseEventWorldTest, ARenderTextureCameraIsIgnored)
{
    At(10, 10);
    // Created with a colour clear on purpose: if this camera counted, it would erase the crate's
    // hit.
    Camera& offscreen = BlindCamera(kClearSolidColor);
    RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(ClassID::RenderTexture));
    texture->Reset();
    texture->SetWidth(256);
    texture->SetHeight(256);
    // Recorded at once, so TearDown destroys the texture even if a later check fails.
    m_Extra.push_back(texture->GetInstanceID());
    offscreen.SetTargetTextureInstanceID(texture->GetInstanceID());
    GetRenderManager().ProcessPendingCameraChanges();
    // At skips cameras that draw into a texture by default, so the hover on Crate goes on
    // undisturbed.
    EXPECT_EQ(At(10, 10), (Messages{"Crate Over"}));
    // Counted when asked not to skip them: its clearing erases the crate.
    EXPECT_EQ(At(10, 10, 0, 0), (Messages{"Crate Exit"}));
}

namespace
{
// The same world with 2D physics settings of its own, so 2D colliders have
// a world to live in.
class MouseEvent2DTest : public MouseEventWorldTest
{
protected:
    void SetUp() override
    {
        MouseEventWorldTest::SetUp();
        // Built after the 3D world, which holds no 2D colliders, and before a test adds its own.
        m_Settings.emplace();
    }
    void TearDown() override
    {
        // The scene is torn down while the 2D settings still exist, because its 2D colliders
        // depend on them; the settings go last.
        MouseEventWorldTest::TearDown();
        m_Settings.reset();
    }

    // Optional, so that SetUp and TearDown fix its lifetime rather than the fixture's constructor
    // and destructor.
    std::optional<ScopedPhysics2DSettings> m_Settings;
};
} // namespace

// A 2D collider between the camera and the 3D crate is picked by the 2D ray
// into its own slot; moved away from the ray, it gets its exit.
TEST_F(MouseEvent2DTest, A2DColliderUnderThePointerIsPickedByThe2DRay)
{
    GameObject& flat = MakeTarget("Flat");
    Transform& place = *static_cast<Transform*>(flat.GetTransform());
    // Depth 5 is nearer than the crate's near face at 9.5, so the ray meets Flat first.
    place.SetPosition(Vector3f(0.0f, 0.0f, 5.0f));
    AddComponentsByName(flat, "BoxCollider2D", nullptr);
    flat.QueryComponent<BoxCollider2D>()->SetSize(Vector2f(100.0f, 100.0f));

    // Crate is told before Flat although Flat is nearer: the order follows the slots, not the
    // distance, and neither hit hides the other.
    EXPECT_EQ(At(10, 10), (Messages{"Crate Enter", "Crate Over", "Flat Enter", "Flat Over"}));
    EXPECT_EQ(At(10, 10, +1), (Messages{"Crate Down", "Crate Over", "Flat Down", "Flat Over"}));
    EXPECT_EQ(At(10, 10, -1), (Messages{"Crate UpAsButton", "Crate Up", "Crate Over", "Flat UpAsButton", "Flat Up", "Flat Over"}));
    // The collider is 100 wide, so around x = 1000 it spans 950 to 1050, out of the ray's way.
    place.SetPosition(Vector3f(1000.0f, 0.0f, 5.0f));
    EXPECT_EQ(At(10, 10), (Messages{"Crate Over", "Flat Exit"}));
    // Behind the camera the ray does not reach it.
    place.SetPosition(Vector3f(0.0f, 0.0f, -5.0f));
    EXPECT_EQ(At(10, 10), (Messages{"Crate Over"}));
}

TEST_F(MouseEventTest, HitInfoComparesAndTestsTruthAsEngineObjects)
{
    using HitInfo = VelkoEngine::SendMouseEvents::HitInfo;
    GameObject& button = MakeTarget("Button");
    // HitInfo holds script objects, so the native object and camera are wrapped first.
    auto* target = Wrap<VelkoEngine::GameObject>(button);
    auto* camera = Wrap<VelkoEngine::Camera>(*m_Camera);
    const HitInfo hit{target, camera};
    // True needs both a target and a camera; the next two checks leave out one, then both.
    EXPECT_TRUE(HitInfo::op_Implicit(hit));
    EXPECT_FALSE(HitInfo::op_Implicit(HitInfo{target, nullptr}));
    EXPECT_FALSE(HitInfo::op_Implicit(HitInfo()));
    EXPECT_TRUE(HitInfo::Compare(hit, HitInfo{target, camera}));
    // While Button is alive it differs from null, even with the same camera; after DestroyNow the
    // same comparison turns true.
    EXPECT_FALSE(HitInfo::Compare(hit, HitInfo{nullptr, camera}));

    HitInfo copy = hit;
    copy.SendMessage(Trellis::NewString("OnMouseDown"));
    // A name without a handler is ignored: no exception, and the log holds only the Down from the
    // call before.
    copy.SendMessage(Trellis::NewString("NoSuchHandler"));
    EXPECT_EQ(ObjTests::MouseLog(), (Messages{"Button Down"}));
    // With no target at all, SendMessage raises a script exception with an empty message instead
    // of doing nothing.
    EXPECT_EQ(Raised([] { HitInfo().SendMessage(Trellis::NewString("OnMouseDown")); }),
              std::make_pair(std::string("System.NullReferenceException"), std::string("")));

    // A destroyed target counts as null: false, and equal to an empty hit's target.
    DestroyNow(button);
    // hit still holds the same target and camera as before; only the destruction of the object
    // behind the target changes the answer.
    EXPECT_FALSE(HitInfo::op_Implicit(hit));
    EXPECT_TRUE(HitInfo::Compare(hit, HitInfo{nullptr, camera}));
}

} // namespace MouseEventTestsFile
