/*
 * Plays mouse, keys, touches, pauses and direct notifications through a UI camera and checks which
 * objects hear which events, and in what order. The fixture's Frame sets the pointer and keys and
 * runs one frame. EventLog parts on the buttons then append lines to the shared events list, which
 * a test clears just before the step it measures. Script components append to the same list
 * through a file-level pointer, which a test points at events before any message and sets back to
 * null before it takes the script manager away. SetUp leaves touch off, so the touch tests switch
 * it on themselves.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Physics/PhysicsManager.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Objects/BaseClasses/HierarchyQueries.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/TagManager.h"
#include "kits/ui/UIAnchor.h"
#include "kits/ui/UIButton.h"
#include "kits/ui/UICamera.h"
#include "kits/ui/UIEventListener.h"
#include "kits/ui/UIKeyBinding.h"
#include "kits/ui/UILabel.h"
#include "kits/ui/UITooltip.h"
#include "kits/ui/UITweener.h"
#include "kits/ui/WexelTools.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Simulation/Physics2D/Collider2D.h"
#include "Runtime/Simulation/Physics2D/Physics2DManager.h"
#include "Runtime/Simulation/Physics2D/Physics2DSettings.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/NativeObjectFor.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "tests/Support/ScriptManagerSlot.h"
#include "scripting-api/Object/GameObject.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "tests/kits/ui/UICameraScene.h"
#include "tests/kits/ui/UIKitTestSupport.h"

namespace UICameraTestsFile
{
using namespace UIKitTestSupport;

// The list the script class below writes to. Log follows the pointer without a check, so it must
// be set before any of the script's methods can be called.
std::vector<std::string>* s_ScriptEvents = nullptr;

// A game script answering UI events by method name.
struct uiCameraTestScript : VelkoEngine::TrellisBehaviour
{
    // Gives script lines the same shape as EventLog's, the object's name first, and the callers
    // add the word "script". An object with both parts thus yields "ok OnClick" and "ok script
    // OnClick", which tells the two deliveries apart.
    void Log(const std::string& line) { s_ScriptEvents->push_back(Trellis::StringToUTF8(gameObject()->name()) + " " + line); }
    void OnPress(bool down) { Log(down ? "script OnPress true" : "script OnPress false"); }
    void OnClick() { Log("script OnClick"); }
    void OnKey(VelkoEngine::KeyCode key) { Log("script OnKey " + std::to_string(int(key))); }
    void OnSubmit() { Log("script OnSubmit"); }
    // A null sender is written as "none", so a message that arrives without its argument still
    // leaves a line to compare.
    void OnOpen(VelkoEngine::GameObject* from) { Log("script OnOpen " + (from != nullptr ? Trellis::StringToUTF8(from->name()) : std::string("none"))); }
};
// Makes the class findable by the image and class names the tests pass to FindImage and FindClass,
// so the strings must match there. Messages arrive by these method names: a method added to the
// struct needs an entry here as well.
const ScriptBehaviourRegistration<uiCameraTestScript> s_UICameraTestScript("KitScripts.dll", "", "uiCameraTestScript", [](auto& c) {
    c.template Method<&uiCameraTestScript::OnPress>("OnPress");
    c.template Method<&uiCameraTestScript::OnClick>("OnClick");
    c.template Method<&uiCameraTestScript::OnKey>("OnKey");
    c.template Method<&uiCameraTestScript::OnSubmit>("OnSubmit");
    c.template Method<&uiCameraTestScript::OnOpen>("OnOpen");
});

TEST_F(UICameraScene, ScriptComponentsAndTheGenericHandlerHearEventsByName)
{
    // The returned object goes back to TakeAwayScriptManager at the end of the test, so the two
    // calls stay paired.
    Object* scriptManager = MakeScriptManagerIfMissing();
    s_ScriptEvents = &events;
    GameObject& ok = Button("ok", 0, 0, 1);
    GameObject& generic = Make("generic");
    // The button carries both an EventLog and the script, the generic handler only the script.
    // Each line in the list therefore names the one path it came by.
    for (GameObject* go : {&ok, &generic})
    {
        std::string error;
        AddComponent(*go, ClassID::TrellisBehaviour, Trellis::FindClass(Trellis::FindImage("KitScripts.dll"), "", "uiCameraTestScript"), &error);
        EXPECT_EQ(error, "");
    }
    UICamera::genericEventHandler = &generic;
    // One notification is delivered in three steps: the target's kit receivers, the target's
    // script components, then the generic handler.
    UICamera::Notify(&ok, "OnPress", true);
    UICamera::Notify(&ok, "OnClick");
    UICamera::Notify(&ok, "OnKey", 27);
    // No script method has this name, so neither script component writes a line. The button's
    // EventLog takes any name and writes "ok OnNothing".
    UICamera::Notify(&ok, "OnNothing");
    EXPECT_EQ(events, std::vector<std::string>({"ok OnPress true", "ok script OnPress true", "generic script OnPress true", "ok OnClick",
                                                "ok script OnClick", "generic script OnClick", "ok OnKey 27", "ok script OnKey 27",
                                                "generic script OnKey 27", "ok OnNothing"}));
    // An inactive target hears nothing, and neither does the generic handler.
    events.clear();
    ok.Deactivate(kNormalDeactivate);
    UICamera::Notify(&ok, "OnClick");
    EXPECT_TRUE(events.empty());
    s_ScriptEvents = nullptr;
    TakeAwayScriptManager(scriptManager);
}

TEST_F(UICameraScene, StartSortsTransparencyOrthographicallyAndTakesTheEnginesEvents)
{
    struct Case
    {
        // The event type to set, and the transparency sort mode expected once the camera component
        // has started.
        UICamera::EventType type;
        int sortAfter;
    };
    for (const Case& c : {Case{UICamera::EventType::UI, 2}, Case{UICamera::EventType::Velko2D, 2}, Case{UICamera::EventType::World, 1}})
    {
        GameObject& go = Make("eye");
        auto* cam = static_cast<Camera*>(AddComponent(go, ClassID::Camera, nullptr, nullptr));
        ASSERT_NE(cam, nullptr);
        // Starts from 1 so that both outcomes can be told apart: 2 shows that the component wrote
        // the mode, 1 in the World case that it kept what it found.
        cam->SetTransparencySortMode(1);
        UICamera* ui = UIBehaviour::Add<UICamera>(go);
        // Set before the first frame, because the component picks the sort mode from its event
        // type when it starts in that frame.
        ui->eventType = c.type;
        UIBehaviour::RunFrame(1.0f / 60.0f);
        EXPECT_EQ(cam->GetTransparencySortMode(), c.sortAfter) << int(c.type);
        // The engine camera's event mask ends at zero for all three types, including World, whose
        // sort mode is kept.
        EXPECT_EQ(cam->GetEventMask(), 0u);
        EXPECT_EQ(ui->cachedCamera(), cam);
        EXPECT_TRUE(ui->stickyPress());
        // Removes this case's camera so the next one does not share the scene with it.
        UIBehaviour::DestroyHierarchy(go);
    }
}

// A panel takes the UI camera that draws its layer ahead of a main camera
// that draws it too: that camera makes it a UI panel.
TEST_F(UICameraScene, APanelTakesTheUICameraOfItsLayerBeforeTheMainCamera)
{
    GameObject& eye = Make("Main Camera");
    auto* main = static_cast<Camera*>(AddComponent(eye, ClassID::Camera, nullptr, nullptr));
    ASSERT_NE(main, nullptr);
    main->SetOrthographic(false);
    // Draws every layer, so it competes with the UI camera for layer 5 and is the one left for
    // layer 6.
    main->SetCullingMask(~0u);
    // FindMainCamera goes by this tag; the assertion below makes sure the rest of the test really
    // has a main camera to compare with.
    eye.SetTag(TagManager::kMainCameraTag);
    ASSERT_EQ(FindMainCamera(), main);
    // The fixture's camera was made for layer 5. Moving the root to layer 6 takes the panel out of
    // its reach, and the panel settles on its camera again in the next frame.
    root->gameObject()->SetLayer(6);
    UIBehaviour::RunFrame(1.0f / 60.0f);
    EXPECT_FALSE(panel->usedForUI()) << "no UI camera draws layer 6: the main camera does";
    root->gameObject()->SetLayer(5);
    UIBehaviour::RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(panel->usedForUI()) << "the UI camera's, though the main camera draws layer 5 too";
    // Every kit part asking for the layer's camera gets the same answer.
    EXPECT_EQ(WexelTools::FindCameraForLayer(5), camera);
    EXPECT_EQ(WexelTools::FindCameraForLayer(6), main);
    GameObject& corner = Make("corner", root->gameObject());
    // No camera is assigned here: the placer has to find one from its layer, and must agree with
    // FindCameraForLayer.
    UIScreenPlacer* placer = UIBehaviour::Add<UIScreenPlacer>(corner);
    UIBehaviour::RunFrame(1.0f / 60.0f);
    EXPECT_EQ(placer->uiCamera, camera);
}

TEST_F(UICameraScene, ScreenResizeAndCustomInputChainTheirSubscribers)
{
    std::vector<std::string> calls;
    UICamera::onScreenResize += [&] { calls.push_back("anchor"); };
    // Adding a subscriber returns a number, which the -= further down takes to remove just this
    // one.
    const int second = UICamera::onScreenResize += [&] { calls.push_back("stretch"); };
    UICamera::onCustomInput += [&] { calls.push_back("custom"); };
    Frame(5, 5);
    // The screen still has the size SetUp gave it, so no resize is reported; the custom input hook
    // runs without one.
    EXPECT_EQ(calls, std::vector<std::string>({"custom"}));
    calls.clear();
    // Changing the reported size is enough to fire the resize event in the next frame. Its
    // subscribers run in the order they were added, and before the custom input.
    SetScreenSizeOverride(256, 128);
    Frame(5, 5);
    EXPECT_EQ(calls, std::vector<std::string>({"anchor", "stretch", "custom"}));
    calls.clear();
    UICamera::onScreenResize -= second;
    // Going back to 128 is a change of size too, so the event fires again, now with only the first
    // resize subscriber left.
    SetScreenSizeOverride(128, 128);
    Frame(5, 5);
    EXPECT_EQ(calls, std::vector<std::string>({"anchor", "custom"}));
}

// Anchors and stretchers listen to the camera's resize report: a screen of
// another size moves an anchor that ran once and stretches a widget again.
TEST_F(UICameraScene, AnchorsAndStretchersFollowTheResizeTheCameraReports)
{
    GameObject& corner = Make("corner");
    UIAnchor* anchor = UIBehaviour::Add<UIAnchor>(corner);
    anchor->uiCamera = camera;
    anchor->side = UIAnchor::Side::TopRight;
    QuadWidget* bar = AddQuad(*root->gameObject(), "bar", 0, MakeMaterial("bar"), 10, 10);
    UIStretch* stretch = UIBehaviour::Add<UIStretch>(*bar->gameObject());
    stretch->uiCamera = camera;
    stretch->style = UIStretch::Style::Horizontal;
    Frame(5, 5);
    // Turns a screen point into a world point at the depth of the world origin. Taking that depth
    // from the camera itself keeps the expected value right wherever the camera stands.
    const auto screenCorner = [&](float x, float y) {
        return camera->ScreenToWorldPoint(Vector3f(x, y, camera->WorldToScreenPoint(Vector3f(0, 0, 0)).z));
    };
    EXPECT_NEAR(Position(T(corner)).x, screenCorner(128, 128).x, 1e-3f);
    EXPECT_EQ(bar->width(), 128);
    // The anchor has switched itself off after its first run. The move checked after the resize
    // can therefore only come from the camera's report, not from a routine update.
    EXPECT_FALSE(anchor->enabled());

    // The window and the reported screen size change together, as in SetUp, so the camera's
    // conversions and the resize report speak of the same 256 pixels.
    GetRenderManager().SetWindowRect(Rectf(0, 0, 256, 128));
    SetScreenSizeOverride(256, 128);
    Frame(5, 5);
    EXPECT_NEAR(Position(T(corner)).x, screenCorner(256, 128).x, 1e-3f);
    EXPECT_NEAR(Position(T(corner)).y, screenCorner(256, 128).y, 1e-3f);
    // At one unit a pixel the horizontal stretch follows the screen's width: 128 before, 256 now.
    EXPECT_EQ(bar->width(), 256);
}

TEST_F(UICameraScene, A2DCameraHitsTheColliderOverThePointInThePlaneZ0)
{
    // The 2D settings are made, reset and put into the context before the first 2D collider is
    // added. They are taken out again at the end of the test.
    auto* settings = static_cast<Physics2DSettings*>(Object::Produce(ClassID::Physics2DSettings));
    settings->Reset();
    SetManagerPtrInContext(ManagerContext::kPhysics2DSettings, settings);
    settings->AwakeAfterLoad(kAwakeDefault);
    uiCamera->eventType = UICamera::EventType::Velko2D;
    // Half a unit square at the origin, in the middle of the camera's two units.
    GameObject& sprite = Make("sprite");
    // The layer the fixture's camera was made for; the end of the test moves the sprite off it to
    // show that the layer decides.
    sprite.SetLayer(5);
    std::string error;
    auto* box = static_cast<BoxCollider2D*>(AddComponent(sprite, ClassID::BoxCollider2D, nullptr, &error));
    ASSERT_NE(box, nullptr) << error;
    box->SetSize(Vector2f(0.5f, 0.5f));
    UIBehaviour::Add<EventLog>(sprite)->out = &events;
    struct Case
    {
        float x, y;
        bool hits;
    };
    // The camera shows two units over 128 pixels, so a square of half a unit covers 32 pixels,
    // from 48 to 80 on both axes. Thus (70, 58) hits, while (64, 100) is inside on x but past 80
    // on y.
    for (const Case& c : {Case{64, 64, true}, Case{70, 58, true}, Case{5, 5, false}, Case{64, 100, false}})
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        // Cleared for each case, so a hovered object found afterwards was written by this very
        // call.
        UICamera::hoveredObject = nullptr;
        UICamera::Hit hit;
        // The two distances differ on purpose. A hit ends with 3, copied from the last hit; a miss
        // ends with 0, which is neither, so the record was reset.
        hit.distance = 7.0f;
        UICamera::lastHit.distance = 3.0f;
        EXPECT_EQ(UICamera::Raycast(Vector3(c.x, c.y, 0), hit), c.hits);
        EXPECT_EQ(UICamera::hoveredObject, c.hits ? &sprite : nullptr);
        // A hit keeps the last hit's other fields and takes the viewport position.
        EXPECT_FLOAT_EQ(hit.distance, c.hits ? 3.0f : 0.0f);
        // The point is in viewport units, not world units: for x = 64 it is 64 / 128 = 0.5.
        EXPECT_FLOAT_EQ(hit.point.x, c.hits ? c.x / 128.0f : 0.0f);
        EXPECT_FLOAT_EQ(hit.point.y, c.hits ? c.y / 128.0f : 0.0f);
    }
    // The mouse over it hovers it.
    events.clear();
    Frame(64, 64);
    EXPECT_EQ(events, std::vector<std::string>({"sprite OnHover true"}));
    // Off the camera's layers it takes nothing.
    sprite.SetLayer(6);
    UICamera::Hit hit;
    EXPECT_FALSE(UICamera::Raycast(Vector3(64, 64, 0), hit));
    // The sprite and its collider go first, then the settings leave the context and only then are
    // destroyed, so the context never points at a dead object. The 2D world is rebuilt empty last.
    UIBehaviour::DestroyHierarchy(sprite);
    SetManagerPtrInContext(ManagerContext::kPhysics2DSettings, nullptr);
    DestroyObjectWithChecks(settings, true);
    RecreateEmptyWorld2D();
}

TEST_F(UICameraScene, ListenerFieldsChainAndForwardersReachScripts)
{
    GameObject& go = Button("ok", 0, 0, 1);
    // The listener sits beside the button's EventLog and gets the same notifications, but it calls
    // only the fields that have been given a handler.
    UIEventListener* listener = UIEventListener::Get(go);
    std::vector<std::string> seen;
    listener->onClick += [&](GameObject*) { seen.push_back("first"); };
    const int second = listener->onClick += [&](GameObject*) { seen.push_back("second"); };
    listener->onKey += [&](GameObject*, int key) { seen.push_back("key " + std::to_string(key)); };
    UICamera::Notify(&go, "OnClick");
    UICamera::Notify(&go, "OnKey", 9);
    EXPECT_EQ(seen, std::vector<std::string>({"first", "second", "key 9"}));
    seen.clear();
    // Removes one handler by its number; the other one added to the same field stays.
    listener->onClick -= second;
    UICamera::Notify(&go, "OnClick");
    EXPECT_EQ(seen, std::vector<std::string>({"first"}));
    seen.clear();
    // Assigning null drops every handler of the field at once, unlike -=, which takes one.
    listener->onClick = nullptr;
    UICamera::Notify(&go, "OnClick");
    EXPECT_TRUE(seen.empty());

    // A forwarder's target hears the message in its script components too.
    Object* scriptManager = MakeScriptManagerIfMissing();
    s_ScriptEvents = &events;
    GameObject& target = Make("target");
    std::string error;
    AddComponent(target, ClassID::TrellisBehaviour, Trellis::FindClass(Trellis::FindImage("KitScripts.dll"), "", "uiCameraTestScript"), &error);
    EXPECT_EQ(error, "");
    UIForwardEvents* forward = UIBehaviour::Add<UIForwardEvents>(go);
    forward->target = &target;
    // Forwarding is chosen event by event: without this flag the target would not hear the click
    // even though it is set.
    forward->onClick = true;
    // The notifications above also went to the button's EventLog, so their lines have to go before
    // the exact comparison.
    events.clear();
    UICamera::Notify(&go, "OnClick");
    EXPECT_EQ(events, std::vector<std::string>({"ok OnClick", "target script OnClick"}));
    s_ScriptEvents = nullptr;
    TakeAwayScriptManager(scriptManager);
}

TEST_F(UICameraScene, AScriptsSendMessageReachesTheKitsReceiversOnce)
{
    // Taken before the next line changes a hook the whole kit shares, so that it sees the hook as
    // it was.
    HookSnapshot hooks;
    // Connects script messages to the kit. Through this hook a message sent by name from a script
    // reaches the camera's receiving function, and from there the object's kit receivers.
    g_KitComponentMessages.Fill(&UICamera::ReceiveScriptMessage);
    Object* scriptManager = MakeScriptManagerIfMissing();
    s_ScriptEvents = &events;
    GameObject& field = Button("field", 0, 0, 1);
    GameObject& target = Make("target");
    std::string error;
    AddComponent(target, ClassID::TrellisBehaviour, Trellis::FindClass(Trellis::FindImage("KitScripts.dll"), "", "uiCameraTestScript"), &error);
    EXPECT_EQ(error, "");
    std::vector<std::string> seen;
    UIEventListener* listener = UIEventListener::Get(field);
    listener->onSubmit += [&](GameObject* go) { seen.push_back("submit " + std::string(go->GetName())); };
    listener->onSelect += [&](GameObject*, bool state) { seen.push_back(state ? "select true" : "select false"); };
    // Accepts a null dropped object and writes "none", which the calls with other kinds of
    // argument below depend on.
    listener->onDrop += [&](GameObject*, GameObject* dropped) { seen.push_back("drop " + std::string(dropped != nullptr ? dropped->GetName() : "none")); };
    UIForwardEvents* forward = UIBehaviour::Add<UIForwardEvents>(field);
    forward->target = &target;
    forward->onSubmit = true;

    // What a game script does: the engine's send-message, by name.
    auto* wrapper = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&field));
    events.clear();
    wrapper->SendMessage(Trellis::NewString("OnSubmit"), VelkoEngine::SendMessageOptions::DontRequireReceiver);
    // A script message carries its argument as an object, so the bool is boxed first. The listener
    // gets it back as a plain bool and writes "select true".
    const bool yes = true;
    wrapper->SendMessage(Trellis::NewString("OnSelect"), Trellis::Box(Trellis::TypeOf<bool>::Class(), &yes));
    // The game object's script wrapper is turned back into the game object itself, so the listener
    // can read its name.
    wrapper->SendMessage(Trellis::NewString("OnDrop"), ScriptingWrapperFor(&target), VelkoEngine::SendMessageOptions::DontRequireReceiver);
    EXPECT_EQ(seen, std::vector<std::string>({"submit field", "select true", "drop target"}));
    // Only OnSubmit was set to be forwarded, so the target's script hears that one alone. The
    // OnDrop line has no suffix because EventLog writes out bools and ints but not objects.
    EXPECT_EQ(events, std::vector<std::string>({"field OnSubmit", "target script OnSubmit", "field OnSelect true", "field OnDrop"}));
    // An argument that is no game object (another engine object, a script
    // component, a text) reaches the kit's receivers as none of theirs.
    seen.clear();
    // The component at index 1 is the script component added to the target above. All three
    // arguments are real objects, and none may be mistaken for the game object they belong to or
    // name.
    for (Trellis::ScriptObject* other : {TransformWrapperOf(target), ScriptingWrapperFor(target.GetComponentPtrAtIndex(1)),
                                         static_cast<Trellis::ScriptObject*>(Trellis::NewString("target"))})
        wrapper->SendMessage(Trellis::NewString("OnDrop"), other, VelkoEngine::SendMessageOptions::DontRequireReceiver);
    EXPECT_EQ(seen, std::vector<std::string>({"drop none", "drop none", "drop none"}));

    // The camera's own messages reach the kit's receivers once, not again
    // through the script components' delivery.
    seen.clear();
    events.clear();
    // The camera delivers to kit receivers and then to script components. With the hook in place
    // the second step could reach the kit receivers again, so "submit field" must appear exactly
    // once.
    UICamera::Notify(&field, "OnSubmit");
    EXPECT_EQ(seen, std::vector<std::string>({"submit field"}));
    EXPECT_EQ(events, std::vector<std::string>({"field OnSubmit", "target script OnSubmit"}));

    // An inactive object hears no script message.
    seen.clear();
    // The wrapper stays usable after this; it is the object's inactive state that stops the
    // message.
    field.Deactivate(kNormalDeactivate);
    wrapper->SendMessage(Trellis::NewString("OnSubmit"), VelkoEngine::SendMessageOptions::DontRequireReceiver);
    EXPECT_TRUE(seen.empty());
    s_ScriptEvents = nullptr;
    TakeAwayScriptManager(scriptManager);
}

TEST_F(UICameraScene, TheCurrentRayGoesThroughTheCurrentPointer)
{
    // The ray needs both a current camera and a current touch. With either one missing it is all
    // zeros, which the checks up to the next camera assignment step through.
    UICamera::currentCamera = nullptr;
    EXPECT_EQ(UICamera::currentRay().origin(), Vector3(0, 0, 0));
    EXPECT_EQ(UICamera::currentRay().direction(), Vector3(0, 0, 0));
    UICamera::MouseOrTouch touch;
    touch.pos = Vector2(64, 64);
    // Points shared state at a local variable, so it must be cleared before this test returns.
    UICamera::currentTouch = &touch;
    EXPECT_EQ(UICamera::currentRay().direction(), Vector3(0, 0, 0));
    UICamera::currentCamera = camera;
    const VelkoEngine::Ray ray = UICamera::currentRay();
    // Compared exactly, not nearly: the camera is asked for the same pixel, so the numbers must be
    // the same.
    const CameraRay expected = camera->ScreenPointToRay(Vector2f(64, 64));
    EXPECT_EQ(ray.origin(), Vector3(expected.origin.x, expected.origin.y, expected.origin.z));
    EXPECT_EQ(ray.direction(), Vector3(expected.direction.x, expected.direction.y, expected.direction.z));
    UICamera::currentTouch = nullptr;
    UICamera::currentCamera = nullptr;
}

TEST_F(UICameraScene, AMouseClickPressesSelectsAndClicks)
{
    Button("ok", 0, 0, 1);
    // The button covers pixels 14 to 114 across and 39 to 89 up, so (5, 5) is off it. Starting
    // outside makes the later hover a real change that sends an event.
    Frame(5, 5);
    Frame(5, 5);
    events.clear();
    // Over the button (screen centre) the hover comes, then a click.
    Frame(64, 64);
    // These tests press 323 as the mouse button. Frame adds it to the held keys before the frame
    // runs and takes it out after the frame of the release.
    Frame(64, 64, {323});
    Frame(64, 64, {}, {323});
    // The release sends more than the click: the press ends, the hover is told again, the object
    // is selected, and only then is it clicked. OnClick handlers can rely on the selection being
    // made.
    EXPECT_EQ(events, std::vector<std::string>({"ok OnHover true", "ok OnPress true", "ok OnPress false", "ok OnHover true",
                                                "ok OnSelect true", "ok OnClick"}));
    EXPECT_EQ(UICamera::selectedObject(), &*UICamera::hoveredObject);
    // A second click soon after is a double click.
    events.clear();
    // Each Frame is a sixtieth of a second, so this release comes two frames, about 0.03 seconds,
    // after the first.
    Frame(64, 64, {323});
    Frame(64, 64, {}, {323});
    EXPECT_EQ(events.back(), "ok OnDoubleClick");
    // Leaving: the hover goes.
    events.clear();
    Frame(5, 5);
    EXPECT_EQ(events, std::vector<std::string>({"ok OnHover false"}));
}

TEST_F(UICameraScene, TheHigherWidgetTakesThePressAndDragsPastTheThreshold)
{
    Button("below", 0, 0, 1);
    // Moved 20 units right, it covers pixels 34 to 134, while the lower one covers 14 to 114. The
    // pointer at 74 is over both, so only depth decides, 5 against 1.
    Button("above", 20, 0, 5);
    Frame(74, 64);
    events.clear();
    Frame(74, 64, {323});
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0], "above OnPress true");
    events.clear();
    // Four pixels is no drag; five is.
    Frame(78, 64);
    EXPECT_TRUE(events.empty());
    // This frame moves a single pixel. The drag starts because the distance adds up from the
    // press: 79 - 74 = 5.
    Frame(79, 64);
    // The drag's start, the object it is over and the first movement all arrive in the same frame.
    EXPECT_EQ(events, std::vector<std::string>({"above OnDragStart", "above OnDragOver", "above OnDrag"}));
    events.clear();
    Frame(79, 64, {}, {323});
    // On release the object under the drag is left before the drag ends. Only these first two
    // lines are fixed here.
    EXPECT_EQ(events[0], "above OnDragOut");
    EXPECT_EQ(events[1], "above OnDragEnd");
}

TEST_F(UICameraScene, ATouchThatBeginsAndEndsInOneFrame)
{
    GameObject& ok = Button("ok", 0, 0, 1);
    uiCamera->useTouch = true;
    UITouchSample tap;
    tap.fingerId = 3;
    tap.position = Vector2(64, 64);
    // The first sample already says Ended, with no Began before it. The camera still has to send
    // the press before the release and the click.
    tap.phase = UITouchSample::Phase::Ended;
    input.touches = {tap};
    // The mouse stays on too, so it is parked in the corner, off the button, to keep its own hover
    // out of the list.
    Frame(0, 0);
    // The scripted input hands out the same touches every frame until they are cleared, so a
    // leftover tap would be played again.
    input.touches.clear();
    EXPECT_EQ(events, std::vector<std::string>({"ok OnPress true", "ok OnPress false", "ok OnSelect true", "ok OnClick"}));
    EXPECT_EQ(UICamera::selectedObject(), &ok);
    // Pressing empty space clears the selection at the end of the frame.
    events.clear();
    tap.position = Vector2(5, 5);
    input.touches = {tap};
    Frame(0, 0);
    input.touches.clear();
    EXPECT_EQ(events, std::vector<std::string>({"ok OnSelect false"}));
    EXPECT_EQ(UICamera::selectedObject(), nullptr);
}

TEST_F(UICameraScene, KeysGoToTheSelection)
{
    GameObject& ok = Button("ok", 0, 0, 1);
    UICamera::set_selectedObject(&ok);
    // Runs a frame before the list is cleared, so that whatever the selection itself sends is not
    // counted with the keys.
    Frame(10, 10);
    events.clear();
    Frame(10, 10, {273});
    Frame(10, 10, {}, {273});
    Frame(10, 10, {9});
    Frame(10, 10, {}, {9});
    // Each key is heard once, in the frame it goes down; the two release frames add nothing.
    EXPECT_EQ(events, std::vector<std::string>({"ok OnKey 273", "ok OnKey 9"}));
    // Escape tells the selection and then clears it.
    events.clear();
    Frame(10, 10, {27});
    EXPECT_EQ(events, std::vector<std::string>({"ok OnKey 27", "ok OnSelect false"}));
    EXPECT_EQ(UICamera::selectedObject(), nullptr);
}
TEST_F(UICameraScene, HiddenRejectingOrClippedWidgetsLetThePointerThrough)
{
    GameObject& below = Button("below", 0, 0, 1);
    GameObject& above = Button("above", 0, 0, 5);
    // The panel needs a frame to take in the new widgets before a ray can tell what is drawn.
    UIBehaviour::RunFrame();
    UICamera::Hit hit;
    ASSERT_TRUE(UICamera::Raycast(Vector3(64, 64, 0), hit));
    EXPECT_EQ(hit.gameObject, &above);
    // A hit test that says no.
    UIBehaviour::Get<UIWidget>(&above)->hitCheck = [](const Vector3&) { return false; };
    ASSERT_TRUE(UICamera::Raycast(Vector3(64, 64, 0), hit));
    EXPECT_EQ(hit.gameObject, &below);
    // Restored so that the next step tests transparency alone.
    UIBehaviour::Get<UIWidget>(&above)->hitCheck = nullptr;
    // Not drawn (transparent): the one behind takes it.
    UIBehaviour::Get<UIWidget>(&above)->set_alpha(0);
    // The new alpha counts for the ray only once a frame has brought the panel's drawing up to
    // date.
    UIBehaviour::RunFrame();
    ASSERT_TRUE(UICamera::Raycast(Vector3(64, 64, 0), hit));
    EXPECT_EQ(hit.gameObject, &below);
    // Outside the camera's view nothing is tested.
    EXPECT_FALSE(UICamera::Raycast(Vector3(-5, 64, 0), hit));
    // The hit still held the lower button from the call before, so a null shows that a miss clears
    // it.
    EXPECT_EQ(hit.gameObject, nullptr);
    // A clipping panel that does not show the point.
    GameObject& clipObject = Make("clip", root->gameObject());
    UIPanel* clip = UIBehaviour::Add<UIPanel>(clipObject);
    clip->set_clipping(UIDrawCall::Clipping::SoftClip);
    // The region is centred 40 units left of the middle and 20 wide, so it shows pixels 14 to 34.
    // The quad inside is 100 wide and its collider reaches past that: pixel 84 is on the collider
    // but clipped, pixel 24 is shown.
    clip->set_baseClipRegion(Vector4(-40, 0, 20, 20));
    QuadWidget* inside = AddQuad(clipObject, "inside", 9, MakeMaterial("inside"), 100, 50);
    WexelTools::AddWidgetCollider(inside->gameObject());
    UIBehaviour::RunFrame();
    ASSERT_TRUE(UICamera::Raycast(Vector3(64 + 20, 64, 0), hit));
    EXPECT_EQ(hit.gameObject, &below);
    ASSERT_TRUE(UICamera::Raycast(Vector3(64 - 40, 64, 0), hit));
    EXPECT_EQ(hit.gameObject, inside->gameObject());
}

TEST_F(UICameraScene, PausingMidDragReleasesWithoutAClick)
{
    Button("ok", 0, 0, 1);
    Frame(64, 64);
    Frame(64, 64, {323});
    // Sixteen pixels from the press, well past the drag threshold, so the pause comes in the
    // middle of a drag.
    Frame(80, 64);
    Frame(80, 64);
    events.clear();
    uiCamera->OnApplicationPause();
    // The pause closes everything that was open, in the order of a normal release: drag, then
    // press, then hover and selection. No OnClick follows.
    EXPECT_EQ(events, std::vector<std::string>({"ok OnDragOut", "ok OnDragEnd", "ok OnPress false", "ok OnHover true", "ok OnSelect true"}));
    EXPECT_EQ(UICamera::touchCount(), 0);
}
// Counts the changes it is told of.
struct CountedQuad : QuadWidget
{
    int changes = 0;
    void MarkAsChanged() override
    {
        // Counts the call and still passes it on, so the widget redraws like any other quad.
        ++changes;
        QuadWidget::MarkAsChanged();
    }
};
TEST_F(UICameraScene, TheEnginesPauseNotificationReachesTheKit)
{
    // As the player passes it on: a press in progress ends, and widgets
    // on active objects change on resume.
    Button("ok", 0, 0, 1);
    Frame(64, 64);
    Frame(64, 64, {323});
    events.clear();
    CountedQuad* shown = UIBehaviour::Add<CountedQuad>(Make("shown", root->gameObject()));
    CountedQuad* hidden = UIBehaviour::Add<CountedQuad>(Make("hidden", root->gameObject()));
    UIBehaviour::SetActive(*hidden->gameObject(), false);
    // Adding the widgets and switching one off may already have marked them, so counting starts
    // afresh here.
    shown->changes = hidden->changes = 0;
    UIBehaviour::ApplicationPause(true);
    // The pointer did not move after the press, so unlike a pause in mid-drag there are no drag
    // lines.
    EXPECT_EQ(events, std::vector<std::string>({"ok OnPress false", "ok OnHover true", "ok OnSelect true"}));
    EXPECT_EQ(UICamera::touchCount(), 0);
    // Going into the pause leaves the widgets alone; they are marked on the way back, and only
    // those on active objects.
    EXPECT_EQ(shown->changes, 0);
    UIBehaviour::ApplicationPause(false);
    EXPECT_EQ(shown->changes, 1);
    EXPECT_EQ(hidden->changes, 0);
}
TEST_F(UICameraScene, AButtonClickedByMouseAndByTouch)
{
    GameObject& go = Button("ok", 0, 0, 1);
    UIButton* button = UIBehaviour::Add<UIButton>(go);
    // A tenth of a second is six frames of a sixtieth, so the loops of ten frames below outlast
    // the fade.
    button->duration = 0.1f;
    int clicks = 0;
    EventDelegate::Add(&button->onClick, [&] {
        // The current button is set only while its click handlers run; it is null again after the
        // release.
        EXPECT_EQ(UIButton::current, button);
        ++clicks;
    });
    // The mouse: pressed and released over it, the button ends hovered.
    Frame(64, 64);
    Frame(64, 64, {323});
    EXPECT_EQ(button->state(), UIButtonColor::State::Pressed);
    Frame(64, 64, {}, {323});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(UIButton::current, nullptr);
    // The mouse is still over the button, so it falls back to Hover and not to Normal. The tap
    // further down ends in Normal instead.
    EXPECT_EQ(button->state(), UIButtonColor::State::Hover);
    for (int i = 0; i < 10; ++i)
        Frame(64, 64);
    EXPECT_EQ(UIBehaviour::Get<UIWidget>(&go)->color(), button->hover);
    Frame(5, 5);
    EXPECT_EQ(button->state(), UIButtonColor::State::Normal);

    // A touch: tapped, the button ends normal.
    uiCamera->useTouch = true;
    UITouchSample tap;
    tap.position = Vector2(64, 64);
    tap.phase = UITouchSample::Phase::Began;
    input.touches = {tap};
    Frame(0, 0);
    tap.phase = UITouchSample::Phase::Ended;
    // The scripted list holds a copy of the tap, so the changed phase has to be assigned again
    // before the next frame sees it.
    input.touches = {tap};
    Frame(0, 0);
    input.touches.clear();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(button->state(), UIButtonColor::State::Normal);

    // Switched off: the collider goes (no more hits) and it fades to grey.
    button->set_isEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->state(), UIButtonColor::State::Disabled);
    for (int i = 0; i < 10; ++i)
        Frame(0, 0);
    EXPECT_EQ(UIBehaviour::Get<UIWidget>(&go)->color(), button->disabledColor);
    UICamera::Hit hit;
    EXPECT_FALSE(UICamera::Raycast(Vector3(64, 64, 0), hit));
}
// A click entry naming a method the button lacks is reported and ends that
// receiver only: the release finishes and the next click still arrives.
TEST_F(UICameraScene, AMisnamedClickEntryIsReportedAndLaterClicksArrive)
{
    GameObject& go = Button("ok", 0, 0, 1);
    UIButton* button = UIBehaviour::Add<UIButton>(go);
    // Built from a target and a method name, not from a function, so the name is looked up when
    // the click runs and a wrong one shows up only then.
    EventDelegate::Add(&button->onClick, EventDelegate(button, "OnNothing"));
    // The report's mode: its text comes from the script runtime.
    std::vector<int> reported;
    {
        // Collects reports for these three frames only; the block ends the recording before the
        // results are checked.
        const ReportsInto recording(reported);
        Frame(64, 64);
        Frame(64, 64, {323});
        Frame(64, 64, {}, {323});
    }
    // Exactly one report: the hover and the press cause none, and the click does not repeat it.
    EXPECT_EQ(reported, std::vector<int>({kScriptExceptionMode}));
    EXPECT_EQ(UIButton::current, nullptr);
    // The release ran to its end after the failed receiver. A pressed object left behind here
    // would upset the next click.
    EXPECT_EQ(UICamera::GetMouse(0)->pressed, nullptr);
    button->onClick.clear();
    int clicks = 0;
    EventDelegate::Add(&button->onClick, [&] { ++clicks; });
    events.clear();
    Frame(64, 64, {323});
    Frame(64, 64, {}, {323});
    EXPECT_EQ(clicks, 1);
    // This click follows the first closely enough to count as a double click as well, so the list
    // is searched for the line and not compared whole.
    EXPECT_NE(std::find(events.begin(), events.end(), "ok OnClick"), events.end());
}

// Without a widget the button tints a renderer's material or a light; with
// neither it has nothing to tint and tries again at its next use.
TEST_F(UICameraScene, AButtonTintsARendererOrALightWithoutAWidget)
{
    GameObject& lamp = Make("lamp", root->gameObject());
    AddComponentByName(lamp, "Light", nullptr);
    Light* light = lamp.QueryComponent<Light>();
    ASSERT_NE(light, nullptr);
    light->SetColor(ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f));
    auto* lampColors = UIBehaviour::Add<UIButtonColor>(lamp);
    // The default colour comes from the light as it was when the component was added, so the light
    // has to be coloured first.
    EXPECT_EQ(lampColors->defaultColor(), Color(0.2f, 0.4f, 0.6f, 1.0f));
    // With true the colour is applied at once: no frame runs before the light is read.
    lampColors->SetState(UIButtonColor::State::Pressed, true);
    EXPECT_NEAR(light->GetColor().r, lampColors->pressed.r, 1e-6f);

    GameObject& box = Make("box", root->gameObject());
    ASSERT_NE(AddComponent(box, ClassID::MeshRenderer, nullptr, nullptr), nullptr);
    Renderer& renderer = *box.QueryComponent<Renderer>();
    Material* material = MakeMaterial("box");
    // The renderer needs a material slot before one can be assigned to slot 0.
    renderer.SetMaterialCount(1);
    renderer.SetMaterialInstanceID(material->GetInstanceID(), 0);
    // With no script classes bound, the renderer's material cannot be
    // reached: nothing is tinted.
    if (GetManagerFromContext(ManagerContext::kTrellisManager) == nullptr)
    {
        // The tween is still created, but with nothing it can read or tint its value is black, not
        // the red it was given.
        TweenColor* blind = TweenColor::Begin(box, 0.0f, Color(1, 0, 0, 1));
        ASSERT_NE(blind, nullptr);
        EXPECT_EQ(blind->value(), Color::black());
        // Removed so that it does not stay on the box and get in the way of the button colours
        // added below.
        UIBehaviour::Destroy(blind);
    }
    Object* scripts = MakeScriptManagerIfMissing();
    auto* wrapper = static_cast<VelkoEngine::Renderer*>(ScriptingWrapperFor(&renderer));
    ASSERT_NE(wrapper, nullptr);
    // Coloured before the button component is added, because that component takes its default
    // colour from the material.
    wrapper->sharedMaterial()->set_color(Color(0.1f, 0.3f, 0.5f, 1.0f));
    auto* boxColors = UIBehaviour::Add<UIButtonColor>(box);
    EXPECT_EQ(boxColors->defaultColor(), Color(0.1f, 0.3f, 0.5f, 1.0f));
    boxColors->SetState(UIButtonColor::State::Hover, true);
    EXPECT_EQ(wrapper->material()->color(), boxColors->hover);
    TakeAwayScriptManager(scripts);

    GameObject& bare = Make("bare", root->gameObject());
    auto* bareColors = UIBehaviour::Add<UIButtonColor>(bare);
    bareColors->SetState(UIButtonColor::State::Hover, true);
    // Setting the state finds nothing to tint, so no target is stored and no tween is left on the
    // object.
    EXPECT_EQ(bareColors->tweenTarget, nullptr);
    EXPECT_EQ(UIBehaviour::Get<TweenColor>(&bare), nullptr);
}

TEST_F(UICameraScene, ScaleAndOffsetButtonsFollowHoverAndPress)
{
    GameObject& go = Button("ok", 0, 0, 1);
    GameObject& art = Make("art", root->gameObject());
    // Starts at 2, not 1, to show that the button's factors multiply the original scale: 2 x 1.1 =
    // 2.2 under the pointer, 2 x 1.05 = 2.1 when pressed.
    SetLocalScale(T(art), Vector3(2, 2, 2));
    UIButtonScale* scale = UIBehaviour::Add<UIButtonScale>(go);
    scale->tweenTarget = &T(art);
    // No target is given, so the offset moves the button's own object, while the scale works on
    // the separate art object.
    UIButtonOffset* offset = UIBehaviour::Add<UIButtonOffset>(go);
    GameObject& shown = Make("shown", root->gameObject());
    UIBehaviour::SetActive(shown, false);
    UIButtonActivate* activate = UIBehaviour::Add<UIButtonActivate>(go);
    activate->target = &shown;
    // The first frame carries the key changes; twenty more, a third of a second, let the tweens
    // finish so that only end values are compared.
    auto settle = [&](float x, std::set<int> down = {}, std::set<int> up = {}) {
        Frame(x, 64, down, up);
        for (int i = 0; i < 20; ++i)
            Frame(x, 64);
    };
    settle(64);
    EXPECT_NEAR(LocalScale(T(art)).x, 2.2f, 1e-4f);
    settle(64, {323});
    EXPECT_NEAR(LocalScale(T(art)).x, 2.1f, 1e-4f);
    EXPECT_NEAR(LocalPosition(T(go)).x, 2.0f, 1e-4f);
    EXPECT_NEAR(LocalPosition(T(go)).y, -2.0f, 1e-4f);
    // The release returns the scale to the hover value, not the original one, because the pointer
    // is still over the button. The click that comes with it switches on the hidden object.
    settle(64, {}, {323});
    EXPECT_NEAR(LocalScale(T(art)).x, 2.2f, 1e-4f);
    EXPECT_NEAR(LocalPosition(T(go)).x, 0.0f, 1e-4f);
    EXPECT_TRUE(shown.IsSelfActive());
    settle(5);
    EXPECT_NEAR(LocalScale(T(art)).x, 2.0f, 1e-4f);
    (void)offset;
}
TEST_F(UICameraScene, ListenersTriggersAndForwarders)
{
    GameObject& go = Button("ok", 0, 0, 1);
    GameObject& other = Button("other", 0, 100, 1);
    UIEventListener* listener = UIEventListener::Get(go);
    // Asking again returns the listener already there, so callers can share it without adding a
    // second one.
    EXPECT_EQ(UIEventListener::Get(go), listener);
    // No handler is set yet, so this checks that a notification passes through an empty listener.
    UICamera::Notify(&go, "OnClick");
    std::vector<std::string> seen;
    listener->onHover = [&](GameObject* g, bool over) { seen.push_back(std::string(g->GetName()) + (over ? " over" : " out")); };
    listener->onDrop = [&](GameObject*, GameObject* dropped) { seen.push_back(std::string("drop ") + dropped->GetName()); };
    UICamera::Notify(&go, "OnHover", true);
    UICamera::Notify(&go, "OnDrop", &other);
    EXPECT_EQ(seen, std::vector<std::string>({"ok over", "drop other"}));

    UIEventTrigger* trigger = UIBehaviour::Add<UIEventTrigger>(go);
    int clicks = 0;
    // The true after the handler makes it a one-time entry. It is removed after its first call, so
    // two clicks count as one.
    EventDelegate::Add(&trigger->onClick, [&] {
        EXPECT_EQ(UIEventTrigger::current, trigger);
        ++clicks;
    }, true);
    UICamera::Notify(&go, "OnClick");
    UICamera::Notify(&go, "OnClick");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(UIEventTrigger::current, nullptr);

    UIForwardEvents* forward = UIBehaviour::Add<UIForwardEvents>(go);
    forward->onPress = true;
    events.clear();
    // The press is switched on for forwarding but there is no target yet, so nothing reaches the
    // other button.
    UICamera::Notify(&go, "OnPress", true);
    EXPECT_EQ(std::count(events.begin(), events.end(), "other OnPress true"), 0);
    forward->target = &other;
    UICamera::Notify(&go, "OnPress", true);
    UICamera::Notify(&go, "OnClick");
    EXPECT_EQ(std::count(events.begin(), events.end(), "other OnPress true"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "other OnClick"), 0);
}
TEST_F(UICameraScene, KeyBindingsAndKeyNavigation)
{
    GameObject& ok = Button("ok", 0, 0, 1);
    UIKeyBinding* binding = UIBehaviour::Add<UIKeyBinding>(ok);
    binding->keyCode = 'e';
    Frame(5, 5);
    events.clear();
    Frame(5, 5, {'e'});
    // A frame with the key merely held. It adds no event, so the press is sent once and not on
    // every frame.
    Frame(5, 5);
    Frame(5, 5, {}, {'e'});
    // The key plays a mouse click on its object: pressed when it goes down, released and clicked
    // when it comes up.
    EXPECT_EQ(events, std::vector<std::string>({"ok OnPress true", "ok OnPress false", "ok OnClick"}));
    // An unmet modifier: nothing.
    events.clear();
    binding->modifier = UIKeyBinding::Modifier::Control;
    Frame(5, 5, {'e'});
    Frame(5, 5, {}, {'e'});
    EXPECT_TRUE(events.empty());

    // Tab with shift: the first link that counts, left then up.
    GameObject& left = Button("left", -100, 0, 1);
    GameObject& up = Button("up", 0, 100, 1);
    UIButtonKeys* keys = UIBehaviour::Add<UIButtonKeys>(ok);
    UIButtonKeys* leftKeys = UIBehaviour::Add<UIButtonKeys>(left);
    keys->selectOnLeft = leftKeys;
    keys->selectOnUp = UIBehaviour::Add<UIButtonKeys>(up);
    // Left is tried before up, but a link whose component is disabled does not count, so the
    // selection passes over it to the upper button.
    leftKeys->set_enabled(false);
    UICamera::set_selectedObject(&ok);
    Frame(5, 5);
    // Put straight into the held keys, not pressed through Frame, so it stays down over both
    // frames of the tab key.
    input.held.insert(304);
    Frame(5, 5, {9});
    Frame(5, 5, {}, {9});
    EXPECT_EQ(UICamera::selectedObject(), &up);
}
TEST_F(UICameraScene, MessageAndImageButtons)
{
    GameObject& ok = Button("ok", 0, 0, 1);
    GameObject& door = Button("door", 0, 100, 1);
    UIButtonMessage* message = UIBehaviour::Add<UIButtonMessage>(ok);
    message->target = &door;
    message->functionName = "OnOpen";
    // The message goes out on a click unless told otherwise, so the hover sends nothing and the
    // count below is one.
    UICamera::Notify(&ok, "OnHover", true);
    UICamera::Notify(&ok, "OnClick");
    EXPECT_EQ(std::count(events.begin(), events.end(), "door OnOpen"), 1);
    message->functionName.clear();
    // With no function name the click sends nothing, and the count stays where it was.
    UICamera::Notify(&ok, "OnClick");
    EXPECT_EQ(std::count(events.begin(), events.end(), "door OnOpen"), 1);
    {
        // With children: every active object at and below the target hears
        // it, the game's script components too, with the button as argument.
        Object* scriptManager = MakeScriptManagerIfMissing();
        s_ScriptEvents = &events;
        GameObject& knob = Make("knob", &door);
        std::string error;
        AddComponent(knob, ClassID::TrellisBehaviour, Trellis::FindClass(Trellis::FindImage("KitScripts.dll"), "", "uiCameraTestScript"), &error);
        EXPECT_EQ(error, "");
        GameObject& hidden = Make("hidden", &door);
        UIBehaviour::Add<EventLog>(hidden)->out = &events;
        // Inactive, so it stays silent although it has an EventLog and lies below the target.
        hidden.Deactivate(kNormalDeactivate);
        message->functionName = "OnOpen";
        message->includeChildren = true;
        events.clear();
        UICamera::Notify(&ok, "OnClick");
        // The parent hears the message before its child. The door's line shows no argument because
        // EventLog leaves objects out; the knob's script writes the sender, "ok".
        EXPECT_EQ(events, std::vector<std::string>({"ok OnClick", "door OnOpen", "knob script OnOpen ok"}));
        // A message named like its trigger reaches its own object once and
        // does not come back round.
        message->target = nullptr;
        // Without a target the message goes to the button's own object, so here the button would
        // be triggered by its own message if nothing stopped it.
        message->includeChildren = false;
        message->functionName = "OnClick";
        events.clear();
        UICamera::Notify(&ok, "OnClick");
        // The first line is the notification, the second the message the button sent to itself.
        // Had that set it off again, the list would go on.
        EXPECT_EQ(events, std::vector<std::string>({"ok OnClick", "ok OnClick"}));
        message->functionName.clear();
        s_ScriptEvents = nullptr;
        TakeAwayScriptManager(scriptManager);
    }

    UIAtlas atlas("buttons");
    atlas.set_spriteMaterial(MakeMaterial("buttons"));
    atlas.set_spriteList(SquareSprites({"up", "over", "down", "off"}, 10));
    GameObject& image = Make("image", root->gameObject());
    UISprite* sprite = UIBehaviour::Add<UISprite>(image);
    sprite->set_atlas(&atlas);
    sprite->set_spriteName("up");
    WexelTools::AddWidgetCollider(&image);
    UIImageButton* button = UIBehaviour::Add<UIImageButton>(image);
    button->normalSprite = "up";
    button->hoverSprite = "over";
    button->pressedSprite = "down";
    button->disabledSprite = "off";
    button->target = sprite;
    UICamera::Notify(&image, "OnHover", true);
    EXPECT_EQ(sprite->spriteName(), "over");
    UICamera::Notify(&image, "OnPress", true);
    EXPECT_EQ(sprite->spriteName(), "down");
    // Disabling replaces the sprite at once, even though the button was last told it is pressed.
    button->set_isEnabled(false);
    EXPECT_EQ(sprite->spriteName(), "off");
    // The settings check fills only the names left empty with the sprite shown.
    button->hoverSprite.clear();
    button->pressedSprite.clear();
    button->OnValidate();
    // The disabled sprite "off" is showing at this point, so it fills the two cleared names, while
    // the normal name was never empty and stays "up".
    EXPECT_EQ(button->normalSprite, "up");
    EXPECT_EQ(button->hoverSprite, "off");
    EXPECT_EQ(button->pressedSprite, "off");
    EXPECT_EQ(button->disabledSprite, "off");
}
TEST_F(UICameraScene, TheTooltipFadesInBesideThePointerAndOut)
{
    // No tooltip in the scene: nothing happens.
    UITooltip::ShowText("nobody");
    EXPECT_FALSE(UITooltip::isVisible());
    // A tooltip on a layer no camera draws places itself in screen units.
    GameObject& tipObject = Make("tooltip", root->gameObject());
    tipObject.SetLayer(8);
    UITooltip* tip = UIBehaviour::Add<UITooltip>(tipObject);
    QuadWidget* window = AddQuad(tipObject, "window", 0, MakeMaterial("window"), 40, 20);
    GameObject& textObject = Make("text", &tipObject);
    tip->text = UIBehaviour::Add<UILabel>(textObject);
    Frame(120, 10);
    // The tooltip hides itself until it is given a text, although the window was created visible.
    EXPECT_FLOAT_EQ(window->alpha(), 0.0f);
    UITooltip::ShowText("A deer's path");
    EXPECT_TRUE(UITooltip::isVisible());
    EXPECT_EQ(tip->text->text(), "A deer's path");
    // Sixty frames make one second, enough for the fade to finish.
    for (int i = 0; i < 60; ++i)
        Frame(120, 10);
    EXPECT_FLOAT_EQ(window->alpha(), 1.0f);
    // Positions count from the middle of the 128 pixel window, at one unit a pixel: 120 - 64 = 56
    // across and 10 - 64 = -54 up.
    EXPECT_EQ(LocalPosition(T(tipObject)), Vector3(56, -54, 0));
    EXPECT_FLOAT_EQ(LocalScale(T(tipObject)).x, 1.0f);
    UITooltip::ShowText("");
    EXPECT_FALSE(UITooltip::isVisible());
    // The tooltip stops counting as visible at once, but its window still fades out over the
    // following frames.
    for (int i = 0; i < 60; ++i)
        Frame(120, 10);
    // Colours compare nearly equal below a hundred-thousandth: the last tiny
    // step is not written.
    EXPECT_NEAR(window->alpha(), 0.0f, 1e-5f);
}
} // namespace UICameraTestsFile
