// The virtual controls' collider hit test: a screen point is inside when it
// lies between the screen points of the collider's bounds corners, as the
// camera that sees the collider's layer projects them; and the controls drawn
// with the UI kit on it: the stick, the buttons and the pad.
// The controls' header first: its script names are taken before the engine's
// classes of the same names are declared.
#include "game/controls/VCAnalogJoystickBase.h"
#include "game/controls/VCButtonBase.h"
#include "game/controls/VCTouchController.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "game/controls/VirtualControlRegistry.h"
#include "kits/ui/UIRoot.h"
#include "kits/ui/UISprite.h"
#include "scripting-api/Math/Vector.h"
#include "scripting-api/Rendering/Camera.h"
#include "tests/game/PhysicsForTest.h"
#include "tests/game/ScriptWorld.h"

namespace CollideableObjectTestsFile
{
bool Contains(TrellisBehaviour* control, float x, float y)
{
    Trellis::ScriptObject* instance = control->GetInstance();
    const Trellis::ScriptMethod* method = Trellis::GetObjectClass(instance)->FindOwnMethod("AABBContains", 2);
    EXPECT_NE(method, nullptr);
    void* args[] = {&x, &y};
    Trellis::ScriptObject* exception = nullptr;
    Trellis::ScriptObject* result = Trellis::Invoke(method, instance, args, &exception);
    EXPECT_EQ(exception, nullptr);
    return result != nullptr && *static_cast<bool*>(Trellis::Unbox(result));
}

void InitCollider(TrellisBehaviour* control, GameObject& object)
{
    Trellis::ScriptObject* instance = control->GetInstance();
    const Trellis::ScriptMethod* method = Trellis::GetObjectClass(instance)->FindOwnMethod("InitCollider", 1);
    ASSERT_NE(method, nullptr);
    void* args[] = {ScriptingWrapperFor(&object)};
    Trellis::ScriptObject* exception = nullptr;
    Trellis::Invoke(method, instance, args, &exception);
    EXPECT_EQ(exception, nullptr);
}

std::vector<Object*> FindObjectsOfClass(int32_t classID)
{
    std::vector<Object*> found;
    Object::FindAllObjectsOfType(classID, &found, false);
    return found;
}

// Cameras other tests left running would see the colliders first: they are
// switched off for the test's length.
struct OtherCamerasOff
{
    Trellis::ScriptArrayOf<VelkoEngine::Camera*>* cameras = nullptr;
    int32_t count = 0;
    uint32_t handle = 0;
    OtherCamerasOff()
    {
        count = VelkoEngine::Camera::allCamerasCount();
        cameras =
            static_cast<Trellis::ScriptArrayOf<VelkoEngine::Camera*>*>(Trellis::NewArray(Trellis::ClassOf<VelkoEngine::Camera>(), count));
        VelkoEngine::Camera::GetAllCameras(cameras);
        handle = Trellis::NewPinnedHandle(cameras);
        for (int32_t i = 0; i < count; ++i)
            cameras->Data()[i]->set_enabled(false);
    }
    ~OtherCamerasOff()
    {
        for (int32_t i = 0; i < count; ++i)
            if (VelkoEngine::Object::op_Implicit(cameras->Data()[i]))
                cameras->Data()[i]->set_enabled(true);
        Trellis::FreeHandle(handle);
    }
};

TEST(CollideableObject, APointIsInsideBetweenTheProjectedCornersOfItsCollider)
{
    GroundWorld ground;
    ScriptWorld& world = ground.world;
    const OtherCamerasOff othersOff;
    GameObject& eye = world.Make("Eye");
    AddComponentsByName(eye, "Camera", nullptr);
    ASSERT_NE(eye.QueryComponent<Camera>(), nullptr);
    static_cast<Transform*>(eye.GetTransform())->SetPosition(Vector3f(0.0f, 5.0f, -10.0f));
    GameObject& button = world.Make("Button");
    static_cast<Transform*>(button.GetTransform())->SetPosition(Vector3f(0.0f, 5.0f, 0.0f));
    AddComponentsByName(button, "BoxCollider", nullptr);
    button.QueryComponent<BoxCollider>()->SetSize(Vector3f(2.0f, 2.0f, 0.0f));
    TrellisBehaviour* control = world.AddScript(world.Make("Control"), "VCCollideableObject");
    ASSERT_NE(control, nullptr);
    ground.Run(0.05);

    EXPECT_FALSE(Contains(control, 0.0f, 0.0f)) << "no collider yet";
    InitCollider(control, button);
    auto* camera = static_cast<VelkoEngine::Camera*>(ScriptingWrapperFor(eye.QueryComponent<Camera>()));
    const VelkoEngine::Vector3 low = camera->WorldToScreenPoint(VelkoEngine::Vector3(-1.0f, 4.0f, 0.0f));
    const VelkoEngine::Vector3 high = camera->WorldToScreenPoint(VelkoEngine::Vector3(1.0f, 6.0f, 0.0f));
    ASSERT_LT(low.x, high.x);
    ASSERT_LT(low.y, high.y);
    const float midX = (low.x + high.x) * 0.5f, midY = (low.y + high.y) * 0.5f;
    EXPECT_TRUE(Contains(control, midX, midY));
    EXPECT_TRUE(Contains(control, low.x, low.y)) << "the edges count as inside";
    EXPECT_TRUE(Contains(control, high.x, high.y));
    EXPECT_FALSE(Contains(control, low.x - 1.0f, midY));
    EXPECT_FALSE(Contains(control, midX, high.y + 1.0f));

    // A collider no camera sees is hit nowhere.
    eye.QueryComponent<Camera>()->SetCullingMask(0);
    InitCollider(control, button);
    EXPECT_FALSE(Contains(control, midX, midY));
}

VelkoEngine::GameObject* Wrapped(GameObject& object)
{
    return static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&object));
}

// A camera, the scene's touch tracker, whose records the test fills, and
// boxes the camera sees, each with a UI kit sprite.
struct ControlsScene
{
    GroundWorld ground;
    ScriptWorld& world = ground.world;
    // Only inside a script world has a camera made outside it a script side.
    OtherCamerasOff othersOff;
    GameObject& eye = world.Make("Eye");
    TrellisBehaviour* trackerComponent = nullptr;
    std::vector<GameObject*> sprited;
    int32_t finger = 1;

    ControlsScene()
    {
        AddComponentsByName(eye, "Camera", nullptr);
        static_cast<Transform*>(eye.GetTransform())->SetPosition(Vector3f(0.0f, 5.0f, -10.0f));
        trackerComponent = world.AddScript(world.Make("Tracker"), "VCTouchController");
        // Its own update would read the platform's touches in place of the test's.
        trackerComponent->SetEnabled(false);
    }
    ~ControlsScene()
    {
        for (GameObject* object : sprited)
            UI::UIBehaviour::DestroyHierarchy(*object);
        UI::UIBehaviour::ResetFrames();
    }
    VirtualControlScripts::VCTouchPool& Pool()
    {
        return static_cast<VirtualControlScripts::VCTouchController*>(trackerComponent->GetInstance())->Pool();
    }
    GameObject& Box(const char* name, const Vector3f& at, bool collider)
    {
        GameObject& box = world.Make(name);
        static_cast<Transform*>(box.GetTransform())->SetPosition(at);
        if (collider)
        {
            AddComponentsByName(box, "BoxCollider", nullptr);
            box.QueryComponent<BoxCollider>()->SetSize(Vector3f(2.0f, 2.0f, 0.0f));
        }
        UI::UIBehaviour::Add<UI::UISprite>(box);
        sprited.push_back(&box);
        return box;
    }
    static UI::UISprite& SpriteOf(GameObject& object) { return *UI::UIBehaviour::Get<UI::UISprite>(&object); }
    VelkoEngine::Vector2 ScreenOf(const Vector3f& at)
    {
        auto* camera = static_cast<VelkoEngine::Camera*>(ScriptingWrapperFor(eye.QueryComponent<Camera>()));
        const VelkoEngine::Vector3 p = camera->WorldToScreenPoint(VelkoEngine::Vector3(at.x, at.y, at.z));
        return {p.x, p.y};
    }
    // One frame with the finger in a phase at a screen point.
    void Touch(int32_t phase, VelkoEngine::Vector2 at)
    {
        Pool().Update({VirtualControls::VCPlatformTouch{finger, phase, at, {0.0f, 0.0f}}}, nullptr);
        world.RunFrame(1.0 / 60.0);
    }
    void NoTouch()
    {
        Pool().Update({}, nullptr);
        world.RunFrame(1.0 / 60.0);
    }
};

using VirtualControls::kVCBegan;
using VirtualControls::kVCEnded;
using VirtualControls::kVCMoved;

// A camera an earlier test's world left behind (the UI kit made it for a
// sprite with no panel) is listed with a live script side in the next
// world: the scene switches it off for its length and back on after.
TEST(VirtualControlsOnTheUIKit, ACameraAnEarlierWorldLeftIsSwitchedOffForTheSceneAndBackOnAfter)
{
    {
        ScriptWorld earlier;
        GameObject& heart = earlier.Make("Heart");
        UI::UIBehaviour::Add<UI::UISprite>(heart);
        earlier.RunFrame(0.1);
        UI::UIBehaviour::RunFrame(0.1f);
        UI::UIBehaviour::DestroyHierarchy(heart);
        UI::UIBehaviour::ResetFrames();
    }
    ASSERT_EQ(UI::UIRoot::list().size, 1);
    GameObject* root = UI::UIRoot::list().buffer[0]->gameObject();
    std::vector<Camera*> left;
    for (Object* object : FindObjectsOfClass(ClassID::Camera))
        left.push_back(static_cast<Camera*>(object));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->GetGameObject().GetName(), std::string("Camera"));
    {
        ControlsScene scene;
        EXPECT_FALSE(left[0]->GetEnabled());
        EXPECT_TRUE(scene.eye.QueryComponent<Camera>()->GetEnabled());
    }
    EXPECT_TRUE(left[0]->GetEnabled());
    ScriptWorld cleanup;
    UI::UIBehaviour::DestroyHierarchy(*root);
    UI::UIBehaviour::ResetFrames();
    EXPECT_EQ(UI::UIRoot::list().size, 0);
    EXPECT_TRUE(FindObjectsOfClass(ClassID::Camera).empty());
}

// The stick takes a finger that lands on its knob's collider, follows it up
// to 50 pixels, shows its sprites only while held and lets go when the
// finger lifts.
TEST(VirtualControlsOnTheUIKit, TheStickFollowsAFingerFromItsColliderAndShowsWhileHeld)
{
    ControlsScene scene;
    GameObject& base = scene.Box("Stick", Vector3f(-3.0f, 5.0f, 0.0f), false);
    GameObject& knob = scene.Box("Knob", Vector3f(-3.0f, 5.0f, 0.0f), true);
    TrellisBehaviour* stick = scene.world.AddScript(base, "VCAnalogJoystickWexel");
    ASSERT_NE(stick, nullptr);
    ScriptField<VelkoEngine::GameObject*>(stick, "movingPart") = Wrapped(knob);
    ScriptField<Trellis::ScriptString*>(stick, "vcName") = Trellis::NewString("wexelStick");
    ScriptField<bool>(stick, "visibleWhenNotActive") = false;
    scene.NoTouch();
    ASSERT_NE(VirtualControlRegistry::Joystick("wexelStick"), nullptr);
    EXPECT_FALSE(ControlsScene::SpriteOf(base).enabled()) << "hidden while no finger holds it";
    EXPECT_FALSE(ControlsScene::SpriteOf(knob).enabled());

    const VelkoEngine::Vector2 centre = scene.ScreenOf(Vector3f(-3.0f, 5.0f, 0.0f));
    // A finger that lands beside the knob is not taken.
    scene.Touch(kVCBegan, {centre.x + 400.0f, centre.y});
    EXPECT_EQ(VirtualControlRegistry::JoystickAxisX("wexelStick"), 0.0f);
    EXPECT_FALSE(ControlsScene::SpriteOf(base).enabled());
    scene.Touch(kVCEnded, {centre.x + 400.0f, centre.y});
    scene.NoTouch();

    scene.Touch(kVCBegan, centre);
    EXPECT_TRUE(ControlsScene::SpriteOf(base).enabled());
    EXPECT_TRUE(ControlsScene::SpriteOf(knob).enabled());
    Transform& knobTransform = *static_cast<Transform*>(knob.GetTransform());
    const Vector3f rest = knobTransform.GetLocalPosition();
    scene.Touch(kVCMoved, {centre.x + 100.0f, centre.y});
    EXPECT_FLOAT_EQ(VirtualControlRegistry::JoystickAxisX("wexelStick"), 1.0f);
    EXPECT_FLOAT_EQ(VirtualControlRegistry::JoystickAxisY("wexelStick"), 0.0f);
    EXPECT_FLOAT_EQ(knobTransform.GetLocalPosition().x, rest.x + 50.0f) << "the knob moves in the kit's units, up to 50";
    scene.Touch(kVCMoved, {centre.x, centre.y - 25.0f});
    EXPECT_FLOAT_EQ(VirtualControlRegistry::JoystickAxisY("wexelStick"), -0.5f);

    scene.Touch(kVCEnded, {centre.x, centre.y - 25.0f});
    EXPECT_EQ(VirtualControlRegistry::JoystickAxisY("wexelStick"), 0.0f);
    EXPECT_FLOAT_EQ(knobTransform.GetLocalPosition().y, rest.y) << "back at rest";
    EXPECT_FALSE(ControlsScene::SpriteOf(base).enabled());
    EXPECT_FALSE(ControlsScene::SpriteOf(knob).enabled());

    // Two taps within 0.2 seconds run the double-tap handlers once, with the stick.
    static int s_DoubleTaps = 0;
    static Trellis::ScriptObject* s_TappedStick = nullptr;
    s_DoubleTaps = 0;
    auto* script = static_cast<VirtualControlScripts::VCAnalogJoystickBase*>(stick->GetInstance());
    script->add_OnDoubleTap(VirtualControlScripts::VCJoystickDelegate::New(
        [](Trellis::ScriptObject*, VirtualControlScripts::VCAnalogJoystickBase* tapped)
        {
            ++s_DoubleTaps;
            s_TappedStick = tapped;
        },
        nullptr));
    for (int tap = 0; tap < 2; ++tap)
    {
        scene.Touch(kVCBegan, centre);
        scene.Touch(kVCEnded, centre);
        scene.NoTouch();
    }
    EXPECT_EQ(s_DoubleTaps, 1);
    EXPECT_EQ(s_TappedStick, script);
}

// A stick without a knob, or whose touch area has no collider, is refused
// and its object destroyed.
TEST(VirtualControlsOnTheUIKit, AStickWithoutKnobOrColliderIsDestroyed)
{
    for (const bool knobHasCollider : {false, true})
    {
        ControlsScene scene;
        GameObject& base = scene.Box("Stick", Vector3f(-3.0f, 5.0f, 0.0f), false);
        GameObject& knob = scene.Box("Knob", Vector3f(-3.0f, 5.0f, 0.0f), false);
        TrellisBehaviour* stick = scene.world.AddScript(base, "VCAnalogJoystickWexel");
        ASSERT_NE(stick, nullptr);
        if (knobHasCollider)
            ScriptField<VelkoEngine::GameObject*>(stick, "movingPart") = Wrapped(knob);
        const int32_t id = base.GetInstanceID();
        scene.NoTouch();
        scene.NoTouch();
        EXPECT_EQ(Object::IDToPointer(id), nullptr) << (knobHasCollider ? "no collider" : "no knob");
        std::erase(scene.sprited, &base);
    }
}

// The UI kit's button: a finger landing on the up sprite's collider presses
// it and swaps the sprites; sliding off releases it.
TEST(VirtualControlsOnTheUIKit, TheKitButtonSwapsItsSpritesAsItIsPressedAndReleased)
{
    ControlsScene scene;
    GameObject& up = scene.Box("Up", Vector3f(3.0f, 5.0f, 0.0f), true);
    GameObject& pressed = scene.Box("Pressed", Vector3f(3.0f, 5.0f, 0.0f), false);
    TrellisBehaviour* button = scene.world.AddScript(scene.world.Make("Button"), "VCButtonWexel");
    ASSERT_NE(button, nullptr);
    ScriptField<VelkoEngine::GameObject*>(button, "upStateObject") = Wrapped(up);
    ScriptField<VelkoEngine::GameObject*>(button, "pressedStateObject") = Wrapped(pressed);
    ScriptField<Trellis::ScriptString*>(button, "vcName") = Trellis::NewString("wexelButton");
    scene.NoTouch();
    EXPECT_FALSE(VirtualControlRegistry::ButtonPressed("wexelButton"));
    EXPECT_TRUE(ControlsScene::SpriteOf(up).enabled()) << "released graphics at the first update";
    EXPECT_FALSE(ControlsScene::SpriteOf(pressed).enabled());

    const VelkoEngine::Vector2 centre = scene.ScreenOf(Vector3f(3.0f, 5.0f, 0.0f));
    scene.Touch(kVCBegan, centre);
    EXPECT_TRUE(VirtualControlRegistry::ButtonPressed("wexelButton"));
    EXPECT_FALSE(ControlsScene::SpriteOf(up).enabled());
    EXPECT_TRUE(ControlsScene::SpriteOf(pressed).enabled());
    scene.Touch(kVCMoved, {centre.x + 400.0f, centre.y});
    EXPECT_FALSE(VirtualControlRegistry::ButtonPressed("wexelButton")) << "slid off";
    EXPECT_TRUE(ControlsScene::SpriteOf(up).enabled());
    EXPECT_FALSE(ControlsScene::SpriteOf(pressed).enabled());
    scene.Touch(kVCMoved, centre);
    EXPECT_FALSE(VirtualControlRegistry::ButtonPressed("wexelButton")) << "only a touch that begins on it presses";

    // The press, hold and release handlers, each with the button.
    static std::vector<std::string> s_Heard;
    s_Heard.clear();
    auto* script = static_cast<VirtualControlScripts::VCButtonBase*>(button->GetInstance());
    using VirtualControlScripts::VCButtonDelegate;
    script->add_OnPress(
        VCButtonDelegate::New([](Trellis::ScriptObject*, VirtualControlScripts::VCButtonBase*) { s_Heard.push_back("press"); }, nullptr));
    script->add_OnHold(
        VCButtonDelegate::New([](Trellis::ScriptObject*, VirtualControlScripts::VCButtonBase*) { s_Heard.push_back("hold"); }, nullptr));
    script->add_OnRelease(
        VCButtonDelegate::New([](Trellis::ScriptObject*, VirtualControlScripts::VCButtonBase*) { s_Heard.push_back("release"); }, nullptr));
    scene.Touch(kVCEnded, centre);
    scene.NoTouch();
    scene.Touch(kVCBegan, centre);
    scene.Touch(kVCMoved, centre);
    scene.Touch(kVCEnded, centre);
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"press", "hold", "release"}));
}

// The button with behaviours: without state objects its own object is the
// up state and the touch area; it is pressed and released by a finger on
// its collider; without a collider it is destroyed.
TEST(VirtualControlsOnTheUIKit, AButtonWithBehavioursPressesOnItsOwnColliderAndNeedsOne)
{
    ControlsScene scene;
    GameObject& own = scene.Box("Plain", Vector3f(3.0f, 5.0f, 0.0f), true);
    TrellisBehaviour* button = scene.world.AddScript(own, "VCButtonWithBehaviours");
    ASSERT_NE(button, nullptr);
    ScriptField<Trellis::ScriptString*>(button, "vcName") = Trellis::NewString("plainButton");
    scene.NoTouch();
    EXPECT_EQ(ScriptField<VelkoEngine::GameObject*>(button, "upStateObject"), Wrapped(own));
    EXPECT_EQ(ScriptField<VelkoEngine::GameObject*>(button, "colliderObject"), Wrapped(own));
    const VelkoEngine::Vector2 centre = scene.ScreenOf(Vector3f(3.0f, 5.0f, 0.0f));
    scene.Touch(kVCBegan, centre);
    EXPECT_TRUE(VirtualControlRegistry::ButtonPressed("plainButton"));
    scene.Touch(kVCEnded, centre);
    EXPECT_FALSE(VirtualControlRegistry::ButtonPressed("plainButton"));

    GameObject& bare = scene.world.Make("Bare");
    ASSERT_NE(scene.world.AddScript(bare, "VCButtonWithBehaviours"), nullptr);
    const int32_t id = bare.GetInstanceID();
    scene.NoTouch();
    scene.NoTouch();
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
}

// The pad with the kit's buttons mirrors them; driven by the kit's stick it
// presses the stick's directions and force-presses their buttons.
TEST(VirtualControlsOnTheUIKit, ThePadMirrorsItsButtonsOrFollowsItsStick)
{
    for (const bool joystickMode : {false, true})
    {
        ControlsScene scene;
        GameObject& upArrow = scene.Box("UpArrow", Vector3f(3.0f, 7.0f, 0.0f), true);
        GameObject& rightArrow = scene.Box("RightArrow", Vector3f(5.0f, 5.0f, 0.0f), true);
        GameObject& upButtonObject = scene.world.Make("UpButton");
        GameObject& rightButtonObject = scene.world.Make("RightButton");
        TrellisBehaviour* upButton = scene.world.AddScript(upButtonObject, "VCButtonWexel");
        TrellisBehaviour* rightButton = scene.world.AddScript(rightButtonObject, "VCButtonWexel");
        ScriptField<VelkoEngine::GameObject*>(upButton, "upStateObject") = Wrapped(upArrow);
        ScriptField<VelkoEngine::GameObject*>(rightButton, "upStateObject") = Wrapped(rightArrow);
        GameObject& padObject = scene.world.Make("Pad");
        TrellisBehaviour* pad = scene.world.AddScript(padObject, "VCDPadWithButtons");
        ASSERT_NE(pad, nullptr);
        ScriptField<VelkoEngine::GameObject*>(pad, "upVCButtonObject") = Wrapped(upButtonObject);
        ScriptField<VelkoEngine::GameObject*>(pad, "rightVCButtonObject") = Wrapped(rightButtonObject);
        const VelkoEngine::Vector2 knobAt = scene.ScreenOf(Vector3f(-3.0f, 5.0f, 0.0f));
        if (joystickMode)
        {
            GameObject& base = scene.Box("Stick", Vector3f(-3.0f, 5.0f, 0.0f), false);
            GameObject& knob = scene.Box("Knob", Vector3f(-3.0f, 5.0f, 0.0f), true);
            TrellisBehaviour* stick = scene.world.AddScript(base, "VCAnalogJoystickWexel");
            ScriptField<VelkoEngine::GameObject*>(stick, "movingPart") = Wrapped(knob);
            ScriptField<bool>(stick, "measureDeltaRelativeToCenter") = true;
            ScriptField<Trellis::ScriptObject*>(pad, "joystick") = stick->GetInstance();
        }
        ScriptField<Trellis::ScriptString*>(pad, "vcName") = Trellis::NewString("wexelPad");
        scene.NoTouch();
        Trellis::ScriptObject* padScript = pad->GetInstance();
        const auto direction = [&](const char* name)
        {
            const Trellis::ScriptMethod* method = Trellis::GetObjectClass(padScript)->GetParent()->FindOwnMethod(name, 0);
            EXPECT_NE(method, nullptr) << name;
            Trellis::ScriptObject* exception = nullptr;
            Trellis::ScriptObject* result = Trellis::Invoke(method, padScript, nullptr, &exception);
            return result != nullptr && *static_cast<bool*>(Trellis::Unbox(result));
        };
        if (joystickMode)
        {
            scene.Touch(kVCBegan, knobAt);
            // Two frames more there: the pad may update before the stick, and
            // the buttons before the pad.
            for (int frame = 0; frame < 3; ++frame)
                scene.Touch(kVCMoved, {knobAt.x + 30.0f, knobAt.y + 30.0f});
        }
        else
        {
            scene.Touch(kVCBegan, scene.ScreenOf(Vector3f(3.0f, 7.0f, 0.0f)));
        }
        EXPECT_TRUE(direction("get_Up")) << joystickMode;
        EXPECT_EQ(direction("get_Right"), joystickMode);
        EXPECT_FALSE(direction("get_Left"));
        EXPECT_FALSE(direction("get_Down"));
        EXPECT_EQ(direction("get_JoystickMode"), joystickMode);
        EXPECT_EQ(ScriptField<bool>(upButton, "skipCollisionDetection"), joystickMode) << "set for the stick's buttons";
        if (joystickMode)
        {
            // A pad driven by a stick shows the directions on its buttons.
            EXPECT_FALSE(ControlsScene::SpriteOf(upArrow).enabled());
            EXPECT_FALSE(ControlsScene::SpriteOf(rightArrow).enabled());
        }
    }
}

// One tracker in a scene, with records of its own: a second one's object is
// destroyed; when the tracker's object goes (a scene change), none is the
// tracker until the next one starts, with records that hold no touch; a
// control that still holds a record of the old tracker reads it safely.
TEST(TouchTracker, EachSceneHasOneTrackerWithRecordsOfItsOwn)
{
    using VirtualControlScripts::VCTouchController;
    ScriptWorld world;
    GameObject& first = world.Make("First");
    auto* tracker = static_cast<VCTouchController*>(world.AddScript(first, "VCTouchController")->GetInstance());
    GameObject& second = world.Make("Second");
    ASSERT_NE(world.AddScript(second, "VCTouchController"), nullptr);
    const int32_t secondID = second.GetInstanceID();
    world.RunFrame(0.02);
    EXPECT_EQ(Object::IDToPointer(secondID), nullptr);
    EXPECT_EQ(VCTouchController::Instance(), tracker);

    tracker->Pool().Update({VirtualControls::VCPlatformTouch{3, VirtualControls::kVCBegan, {10.0f, 10.0f}, {0.0f, 0.0f}}}, nullptr);
    ASSERT_NE(tracker->GetTouch(3), nullptr);
    VirtualControls::VCButtonSettings settings;
    settings.anyTouchActivatesControl = true;
    struct Plain final : VirtualControls::VCButtonView
    {
        bool Colliding(const VirtualControls::VCTouchWrapper&) override { return true; }
        void ShowPressedState(bool) override {}
    } plain;
    VirtualControls::VCButtonLogic held(settings, plain);
    held.Init();
    held.Update(0.02f, tracker->Pool());
    ASSERT_TRUE(held.Pressed());

    DestroyObjectWithChecks(&first, false);
    world.RunFrame(0.02);
    EXPECT_EQ(VCTouchController::Instance(), nullptr);
    EXPECT_EQ(held.TouchWrapper()->fingerId, 3) << "the held record outlives its tracker";

    auto* next = static_cast<VCTouchController*>(world.AddScript(world.Make("Next"), "VCTouchController")->GetInstance());
    EXPECT_EQ(VCTouchController::Instance(), next);
    EXPECT_EQ(next->GetTouch(3), nullptr) << "the new tracker's records are its own";
    EXPECT_EQ(next->GetTouch(-1), &next->touches()[0]);
}
} // namespace CollideableObjectTestsFile
