// The sprite UI in a scene: a UI camera over a 200 x 100 window, items with
// box colliders in a physics world of their own, and the mouse driven frame
// by frame through the input manager, as the shell's pointer drives it.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Media/Audio/AudioSource.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Objects/Input/InputManager.h"
#include "Runtime/Objects/Input/KeyCodes.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "Runtime/Objects/Input/TouchInput.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Physics/PhysicsManager.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "kits/sprite/components/vexoButton.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "kits/sprite/components/vexoUIAudioManager.h"
#include "kits/sprite/components/vexoUIControls.h"
#include "kits/sprite/components/vexoUISoundItem.h"
#include "kits/sprite/vexoKitLog.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Transform/Transform.h"
#include "tests/Support/FakeOnScreenKeyboard.h"
#include "tests/Support/ManualAudio.h"
#include "tests/game/ScriptWorld.h"
#include "tests/kits/sprite/components/KitStoredFieldsSupport.h"

namespace SpriteUITestsFile
{
using namespace VexoScripts;
using Events = std::vector<std::string>;

// The log sink set in SetUp is a lambda without captures, so it reaches the running test's log
// through this pointer. It points at the fixture's own vector and is null again once TearDown has
// put the previous sink back.
std::vector<std::string>* s_UILog = nullptr;

// Shared by every counter script, whichever object it sits on, and it survives from one case to
// the next. A test that loops over cases has to call ResetMessageCount between them, or the counts
// add up.
int s_UIMessages = 0;
int MessageCount()
{
    return s_UIMessages;
}
void ResetMessageCount()
{
    s_UIMessages = 0;
}

// Counts the messages it receives by the name "Count".
struct uiTestMessageCounter : VelkoEngine::TrellisBehaviour
{
    void Count() { ++s_UIMessages; }
};
// Registers the class and its method under plain names. The older button's test adds the script by
// the name "uiTestMessageCounter", and the button then finds Count through its messageName string,
// so both strings have to match what is written here.
const ScriptBehaviourRegistration<uiTestMessageCounter> s_UITestMessageCounter(kGameAssemblyName, "", "uiTestMessageCounter",
                                                                               [](auto& c) {
                                                                                   c.template Method<&uiTestMessageCounter::Count>("Count");
                                                                               });

// Each test runs against its own input manager, physics manager and window size, put into the
// engine's global slots by SetUp and taken out by TearDown. Objects made through Make are
// remembered and destroyed at the end, so a test destroys one itself only when a later step needs
// it gone.
struct SpriteUITest : testing::Test
{
    ScriptWorld world;
    ManagerContext savedContext;
    InputManager input{kMemBaseObject, kCreateObjectDefault};
    PhysicsManager* physics = nullptr;
    Rectf savedWindow;
    // Instance IDs rather than pointers, because tests may destroy an object before TearDown. The
    // ID of such an object looks up to null, where a stored pointer would dangle.
    std::vector<int32_t> objects;
    std::vector<std::string> log;
    VexoKit::VexoLogSink savedSink = nullptr;
    Camera* camera = nullptr;
    vexoUIManager* manager = nullptr;

    void SetUp() override
    {
        // Set before the sink is installed, since the sink dereferences this pointer on the first
        // line logged.
        s_UILog = &log;
        savedSink = VexoKit::SetVexoLogSink([](const std::string& m) { s_UILog->push_back(m); });
        // Copies the whole context before the first slot is replaced. TearDown assigns the copy
        // back in one go, which brings back both the input and the physics slot.
        savedContext = GetManagerContext();
        SetManagerPtrInContext(ManagerContext::kInputManager, &input);
        savedWindow = GetRenderManager().GetWindowRect();
        GetRenderManager().SetWindowRect(Rectf(0.0f, 0.0f, 200.0f, 100.0f));
        physics = static_cast<PhysicsManager*>(Object::Produce(ClassID::PhysicsManager));
        physics->Reset();
        // The manager takes its slot before it is woken and before the first collider or kit
        // script is made, so the scene's boxes and the UI's rays meet in the same world.
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, physics);
        physics->AwakeAfterLoad(kAwakeDefault);

        // Ten pixels a unit: the window spans (-10, -5) to (10, 5).
        GameObject& eye = Make("Eye", {"Camera"});
        static_cast<Transform*>(eye.GetTransform())->SetPosition(Vector3f(0, 0, -10));
        camera = eye.QueryComponent<Camera>();
        camera->SetOrthographic(true);
        // The orthographic size is half the visible height, so 100 pixels cover 10 units, ten
        // pixels each. The width follows from the window's 2:1 shape: 20 units for 200 pixels.
        // Most tests turn pixels into units with this ratio, so changing the size or the window
        // shifts their expected numbers.
        camera->SetOrthographicSize(5.0f);
        // Camera additions and removals are pending until this call. It is repeated wherever a
        // camera comes or goes: here, in TearDown and in the test with two UI cameras.
        GetRenderManager().ProcessPendingCameraChanges();
        AddKitScript<vexoUICamera>(eye);
        manager = AddKitScript<vexoUIManager>(Make("vexoUIManager", {}));
    }
    void TearDown() override
    {
        // Newest first, so a child made after its parent normally goes before it. The lookup
        // happens at each step, so objects that a test or a destroyed parent has already taken
        // away are passed over.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            if (Object* object = Object::IDToPointer(*it))
                DestroyObjectWithChecks(object, true);
        GetRenderManager().ProcessPendingCameraChanges();
        // The physics manager goes after the scene's objects, whose colliders live in its world,
        // and before the saved context replaces the slot that still points at it.
        DestroyObjectWithChecks(physics, true);
        GetRenderManager().SetWindowRect(savedWindow);
        GetManagerContext() = savedContext;
        // The old sink returns before the pointer is cleared. In the other order, a line logged in
        // between would go through a null s_UILog.
        VexoKit::SetVexoLogSink(savedSink);
        s_UILog = nullptr;
    }

    // Makes an object in the test's world, notes its ID for TearDown and adds engine components by
    // class name. Kit scripts are not among those names; they are added afterwards through
    // AddKitScript.
    GameObject& Make(const char* name, std::initializer_list<const char*> components)
    {
        GameObject& gameObject = world.Make(name);
        objects.push_back(gameObject.GetInstanceID());
        for (const char* component : components)
            AddComponentsByName(gameObject, component, nullptr);
        return gameObject;
    }

    // Crosses from the native object to its script wrapper, which the kit's helper expects. On an
    // active object the script wakes while it is being added, so tests whose script reads its
    // fields at wake-up deactivate the holder first, set the fields and then activate it.
    template <class T> T* AddKitScript(GameObject& gameObject)
    {
        return AddKitScriptOf<T>(static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&gameObject)));
    }

    // The older button on a 2 x 2 box at the centre, hit through the camera,
    // without the scale animation.
    vexoButton* OlderButton(GameObject*& holder)
    {
        // The holder is handed back through the parameter because the callers need the native
        // object too, for example to deactivate it in the middle of a press.
        holder = &Make("old button", {"BoxCollider"});
        holder->QueryComponent<BoxCollider>()->SetSize(Vector3f(2, 2, 1));
        // Inactive while the script is added, so viewCamera and targetScale are already set when
        // the button wakes on Activate.
        holder->Deactivate(kNormalDeactivate);
        auto* button = AddKitScript<vexoButton>(*holder);
        button->viewCamera = static_cast<VelkoEngine::Camera*>(ScriptingWrapperFor(camera));
        button->targetScale = 1.0f;
        holder->Activate();
        return button;
    }

    // An item with a box of w x h units centred at (x, y).
    vexoUIItem* Item(const char* name, float x, float y, float w = 2.0f, float h = 2.0f, GameObject** holder = nullptr)
    {
        // The box is one unit deep around z = 0, so its front face lies at z = -0.5, facing the
        // eye at z = -10. Tests that put something in front of an item move it to a lower z, such
        // as -1.
        GameObject& gameObject = Make(name, {"BoxCollider"});
        static_cast<Transform*>(gameObject.GetTransform())->SetPosition(Vector3f(x, y, 0));
        gameObject.QueryComponent<BoxCollider>()->SetSize(Vector3f(w, h, 1));
        if (holder != nullptr)
            *holder = &gameObject;
        // The item is added to an active object and is live at once. A script that hooks onto the
        // item is therefore added afterwards, with the holder deactivated for as long as its
        // uiItem is unset.
        return AddKitScript<vexoUIItem>(gameObject);
    }

    // A drop-down row to clone: an inactive item of 4 x 1 units with the row
    // and its highlight control.
    vexoUIDropDownItem* DropDownRow(GameObject*& holder)
    {
        // Row and highlight control share this one item, so a pointer over the row reaches both.
        // The holder is left inactive on return: it serves as a template, and the menu shows its
        // clones, not the template itself.
        vexoUIItem* rowItem = Item("row", 0, 0, 4, 1, &holder);
        holder->Deactivate(kNormalDeactivate);
        auto* row = AddKitScript<vexoUIDropDownItem>(*holder);
        row->uiItem = rowItem;
        AddKitScript<vexoUIUpDownHoverButton>(*holder)->uiItem = rowItem;
        return row;
    }

    // One frame with the mouse at (x, y) pixels; button +1 presses, -1 lets go.
    void Frame(float x, float y, int button = 0, double dt = 1.0 / 60.0)
    {
        // The order matters: position and button state are in place before the scripts run, and
        // the down and up marks are cleared afterwards. Without the clearing, the next frame would
        // see the same press a second time.
        input.SetMousePosition(Vector2f(x, y));
        // With 0 the key state is left as it was, so a press stays held over the following frames.
        // A drag is thus a frame with +1, some with 0 and one with -1.
        if (button != 0)
            input.SetKeyState(kKeyCodeMouse0, button > 0);
        world.RunFrame(dt);
        input.ClearKeysDownUp();
    }

    // A text field whose button is a 6 x 2 item at the middle, with its cursor.
    vexoUITextInput* TextField(GameObject*& cursor)
    {
        // The item, the cursor and the input script sit on three separate objects. Only the
        // input's holder is inactive during the wiring, so the script finds its button and cursor
        // when it wakes. The item covers pixels 70..130 by 40..60, and a press outside that area
        // takes the focus away.
        GameObject* fieldHolder = nullptr;
        vexoUIItem* field = Item("field", 0, 0, 6, 2, &fieldHolder);
        cursor = &Make("cursor", {});
        GameObject& holder = Make("input", {});
        holder.Deactivate(kNormalDeactivate);
        auto* text = AddKitScript<vexoUITextInput>(holder);
        text->selectionBtn = field;
        text->cursor = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(cursor));
        holder.Activate();
        return text;
    }

    // Pointer steps along the window's middle row: x, and the button change.
    using PointerSteps = std::vector<std::pair<float, int>>;
    // The row y = 50 runs through the middle of an item centred at y = 0. Whether the pointer is
    // on the item then depends on x alone.
    void Play(const PointerSteps& steps)
    {
        for (const auto& [x, change] : steps)
            Frame(x, 50, change);
    }

    // Writes the item's four pointer events into one vector, in the order they fire. Two items may
    // share the vector; the prefix then tells them apart and the order between them can be checked
    // as well. The callbacks hold a reference, so the vector has to outlive the last frame that
    // can fire them.
    static void Record(vexoUIItem* item, Events& events, const std::string& prefix = "")
    {
        item->OnDown.Add(&events, &events, [&events, prefix] { events.push_back(prefix + "down"); });
        item->OnUp.Add(&events, &events, [&events, prefix] { events.push_back(prefix + "up"); });
        item->OnClick.Add(&events, &events, [&events, prefix] { events.push_back(prefix + "click"); });
        item->OnRelease.Add(&events, &events, [&events, prefix] { events.push_back(prefix + "release"); });
    }
};

// Pixel (100, 50) is the window's centre, world (0, 0); the button's box
// spans pixels 90..110 by 40..60.
struct PointerCase
{
    const char* what;
    SpriteUITest::PointerSteps steps;
    Events events;
    // True when the steps leave the mouse button down on the item. The test then has to end that
    // press itself.
    bool pressedAtEnd;
};

// A click needs the press to begin on the item and stay on it until the button is let go. Leaving
// the item gives "up" without "click", and coming back does not start the press again: x 100, 150,
// 100 still ends in "down", "up", "release". A press that began outside gives no events, even when
// it is released inside.
TEST_F(SpriteUITest, AButtonPressedAndReleasedByThePointerInsideOutsideAndDraggedOut)
{
    const PointerCase cases[] = {
        {"press and release inside", {{100, +1}, {102, 0}, {102, -1}}, {"down", "up", "click", "release"}, false},
        {"press inside, drag out, release outside", {{100, +1}, {150, 0}, {150, -1}}, {"down", "up", "release"}, false},
        {"dragged out and back, released inside", {{100, +1}, {150, 0}, {100, 0}, {100, -1}}, {"down", "up", "release"}, false},
        {"press outside, release inside", {{150, +1}, {100, 0}, {100, -1}}, {}, false},
        {"held inside", {{100, +1}, {101, 0}}, {"down"}, true},
    };
    for (const PointerCase& c : cases)
    {
        GameObject* holder = nullptr;
        vexoUIItem* button = Item("button", 0, 0, 2, 2, &holder);
        // The look script hooks onto its uiItem when it is enabled, so the holder sleeps until
        // that field is set.
        holder->Deactivate(kNormalDeactivate);
        auto* look = AddKitScript<vexoUIUpDownButton>(*holder);
        look->uiItem = button;
        holder->Activate();
        Events events;
        Record(button, events);
        Play(c.steps);
        EXPECT_EQ(events, c.events) << c.what;
        EXPECT_EQ(button->IsPressed(), c.pressedAtEnd) << c.what;
        EXPECT_EQ(look->isDown, c.pressedAtEnd) << c.what;
        // Lets go at x = 300, beyond the 200-pixel window. The input manager outlives the case, so
        // without this the mouse button would stay held.
        if (c.pressedAtEnd)
            Frame(300, 50, -1);
        DestroyObjectWithChecks(holder, true);
        // A frame with the pointer in the corner, where nothing lies, lets the manager run once
        // with the item gone before a new one takes the same place.
        Frame(0, 0);
    }
}

// With registerPressFromChildren set, the panel goes through the same events as its child. On
// letting go, the child first runs through up, click and release, and only then does the panel.
// Without the flag the panel hears nothing of the press but still gets the final release, as the
// second list shows.
TEST_F(SpriteUITest, ChildPressesTravelToTheParentItem)
{
    for (bool registerFromChildren : {false, true})
    {
        GameObject* parentHolder = nullptr;
        vexoUIItem* parent = Item("panel", 0, 0, 8, 8, &parentHolder);
        parent->registerPressFromChildren = registerFromChildren;
        GameObject* childHolder = nullptr;
        vexoUIItem* child = Item("button", 0, 0, 2, 2, &childHolder);
        static_cast<Transform*>(childHolder->GetTransform())->SetParent(static_cast<Transform*>(parentHolder->GetTransform()));
        // In front of the panel, so that the pointer hits it first.
        static_cast<Transform*>(childHolder->GetTransform())->SetPosition(Vector3f(0, 0, -1));
        // The child's item woke while its object had no parent, so it has to look up through the
        // transforms again after SetParent.
        child->UpdateParent();
        EXPECT_EQ(child->ParentUIItem(), parent);
        Events events;
        Record(child, events, "child ");
        Record(parent, events, "panel ");
        Frame(100, 50, +1);
        Frame(100, 50, -1);
        const Events expected = registerFromChildren ? Events{"child down",    "panel down", "child up",    "child click",
                                                              "child release", "panel up",   "panel click", "panel release"}
                                                     : Events{"child down", "child up", "child click", "child release", "panel release"};
        EXPECT_EQ(events, expected) << registerFromChildren;
        // Destroying the panel takes the child object with it through the transform hierarchy; the
        // child's noted ID then looks up to null in TearDown.
        DestroyObjectWithChecks(parentHolder, true);
        Frame(0, 0);
    }
}

// Three refusals are provoked: a parent that is already the item's child, the item itself, and a
// loop found through the transforms. A refused call changes nothing and logs one line, so the log
// ends with three equal messages. A loop would keep an event climbing from parent to parent
// without end.
TEST_F(SpriteUITest, AParentThatWouldCloseALoopIsRefused)
{
    GameObject* panelHolder = nullptr;
    vexoUIItem* panel = Item("panel", 0, 0, 8, 8, &panelHolder);
    GameObject* buttonHolder = nullptr;
    vexoUIItem* button = Item("button", 0, 0, 2, 2, &buttonHolder);
    static_cast<Transform*>(buttonHolder->GetTransform())->SetParent(static_cast<Transform*>(panelHolder->GetTransform()));
    static_cast<Transform*>(buttonHolder->GetTransform())->SetPosition(Vector3f(0, 0, -1));
    // Drops whatever the setup logged, so the final comparison counts just the lines of this test.
    log.clear();

    button->ManuallySetParent(panel);
    EXPECT_TRUE(log.empty());
    panel->ManuallySetParent(button); // by hand
    EXPECT_EQ(panel->ParentUIItem(), nullptr);
    panel->ManuallySetParent(panel); // itself
    EXPECT_EQ(panel->ParentUIItem(), nullptr);
    // With the link cut, the reverse direction no longer closes a loop, so the panel may now take
    // the button as its parent.
    button->RemoveParent();
    panel->ManuallySetParent(button);
    ASSERT_EQ(panel->ParentUIItem(), button);
    // The button's transform still hangs under the panel, so UpdateParent finds the panel's item.
    // The panel's parent is the button by now, so the link is refused and the button keeps the
    // null left by RemoveParent.
    button->UpdateParent(); // through the transforms
    EXPECT_EQ(button->ParentUIItem(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>(
                       3, "vexoUIItem: the parent item must not be the item itself or one of its descendants; the parent is left unchanged.")));

    // The chain stays open, so a press and release end.
    Events events;
    Record(button, events, "button ");
    Record(panel, events, "panel ");
    Frame(100, 50, +1);
    Frame(100, 50, -1);
    // The button lies in front and is hit. Events travel from an item to its parent, and the
    // button has none, so the panel below it in the chain stays silent.
    EXPECT_EQ(events, (Events{"button down", "button up", "button click", "button release"}));
    DestroyObjectWithChecks(panelHolder, true);
    Frame(0, 0);
}

// Switching input off ends the press inside the setter, before another frame runs: "up" and
// "release" arrive, but no "click". Letting the mouse go while input is off and switching it on
// again must not bring the ended press back, so the count stays at three.
TEST_F(SpriteUITest, DisablingInputReleasesAHeldButtonWithoutAClick)
{
    vexoUIItem* button = Item("button", 0, 0);
    Events events;
    Record(button, events);
    Frame(100, 50, +1);
    manager->set_InputEnabled(false);
    EXPECT_EQ(events, (Events{"down", "up", "release"}));
    Frame(100, 50, -1);
    manager->set_InputEnabled(true);
    Frame(100, 50);
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(SpriteUITest, ToggleGroupsSelectOneMember)
{
    GameObject& groupHolder = Make("group", {});
    std::vector<vexoUIToggleButton*> toggles;
    // The group reads its members from a script array, while the native vector beside it only
    // serves the checks. Both hold the same three toggles in the same order, so an index means the
    // same in each.
    auto* buttons = static_cast<Trellis::ScriptArrayOf<vexoUIToggleButton*>*>(Trellis::NewArray(Trellis::ClassOf<vexoUIToggleButton>(), 3));
    for (int i = 0; i < 3; ++i)
    {
        GameObject* holder = nullptr;
        // i * 4 - 4 gives x = -4, 0 and 4, which are pixels 60, 100 and 140 on the middle row.
        vexoUIItem* item = Item("toggle", float(i * 4 - 4), 0, 2, 2, &holder);
        holder->Deactivate(kNormalDeactivate);
        auto* toggle = AddKitScript<vexoUIToggleButton>(*holder);
        toggle->uiItem = item;
        holder->Activate();
        toggles.push_back(toggle);
        buttons->At(size_t(i)) = toggle;
    }
    // The group wakes after its members and with selectedIndex already 1, so it switches the
    // middle toggle on by itself.
    groupHolder.Deactivate(kNormalDeactivate);
    auto* group = AddKitScript<vexoUIToggleButtonGroup>(groupHolder);
    group->toggleBtns = buttons;
    group->selectedIndex = 1;
    groupHolder.Activate();
    EXPECT_EQ(group->SelectedIndex(), 1);
    EXPECT_FALSE(toggles[0]->IsOn());
    EXPECT_TRUE(toggles[1]->IsOn());
    int changes = 0;
    // Added after the group woke, so the selection made at wake-up is not counted.
    group->OnChange.Add(&changes, &changes, [&changes](vexoUIToggleButtonGroup*) { ++changes; });
    // The selected member stays on; another one takes the selection.
    Frame(100, 50, +1);
    Frame(100, 50, -1);
    EXPECT_TRUE(toggles[1]->IsOn());
    // Clicking the selected member neither switches it off nor announces a change: a group keeps
    // one member on.
    EXPECT_EQ(changes, 0);
    // Pixel 140 is x = 4, the third toggle. Its click moves the index from 1 to 2, switches the
    // old member off and is announced once.
    Frame(140, 50, +1);
    Frame(140, 50, -1);
    EXPECT_EQ(group->SelectedIndex(), 2);
    EXPECT_FALSE(toggles[1]->IsOn());
    EXPECT_TRUE(toggles[2]->IsOn());
    EXPECT_EQ(changes, 1);
}

// Goes through a drop-down's life: waking with an index out of range, opening by the mouse,
// choosing a row, setting indices past either end, a list that shrinks, and a list replaced by the
// script. Later steps build on the state left by earlier ones, so their order matters.
TEST_F(SpriteUITest, ADropDownChoosesAnItem)
{
    GameObject* buttonHolder = nullptr;
    vexoUIItem* button = Item("menuButton", 0, 3, 4, 2, &buttonHolder);
    GameObject* rowHolder = nullptr;
    vexoUIDropDownItem* row = DropDownRow(rowHolder);
    row->height = 1.0f;
    GameObject& labelHolder = Make("label", {"MeshFilter", "MeshRenderer"});
    static_cast<Transform*>(labelHolder.GetTransform())->SetParent(static_cast<Transform*>(rowHolder->GetTransform()));
    row->label = AddKitScript<vexoTextMesh>(labelHolder);
    // The text mesh gets a data record before the menu clones the template, as each clone has its
    // string written into its own label.
    row->label->data = Trellis::New<vexoTextMeshData>();

    GameObject& menuHolder = Make("menu", {});
    static_cast<Transform*>(menuHolder.GetTransform())->SetPosition(Vector3f(0, 3, 0));
    menuHolder.Deactivate(kNormalDeactivate);
    auto* menu = AddKitScript<vexoUIDropDownMenu>(menuHolder);
    menu->dropDownButton = button;
    menu->dropDownItemTemplate = row;
    menu->height = 1.0f;
    auto* strings = static_cast<Trellis::ScriptArrayOf<Trellis::ScriptString*>*>(Trellis::NewArray(Trellis::GetStringClass(), 3));
    strings->At(0) = Trellis::NewString("meadow");
    strings->At(1) = Trellis::NewString("forest");
    strings->At(2) = Trellis::NewString("swamp");
    menu->startingItemList = strings;
    // Past the end of a three-string list. At wake-up this falls back to index 0, whereas
    // set_Index(99) further down clamps to the last string, index 2.
    menu->startingIndex = 99;
    int changes = 0;
    // Waking builds the rows from the list, so the button, template, heights and strings have to
    // be set before this line.
    menuHolder.Activate();
    menu->OnSelectedItemChange.Add(&changes, &changes, [&changes] { ++changes; });
    // An index past the list selects the first string at wake-up.
    EXPECT_EQ(menu->Index(), 0);
    ASSERT_EQ(menu->dropDownItems.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        vexoUIDropDownItem* made = menu->dropDownItems[i];
        EXPECT_FALSE(made->gameObject()->activeSelf()) << i;
        // Menu height and row height are both 1, so the rows sit at -1, -2 and -3 below the menu.
        EXPECT_NEAR(made->transform()->localPosition().y, -1.0f - float(i), 1e-5f) << i;
        EXPECT_EQ(made->Index(), int32_t(i));
        // Cloning has to point each row's label at the clone's own text mesh. If it still named
        // the template's, the rows would overwrite one another's text.
        ASSERT_NE(made->label, row->label);
    }
    EXPECT_EQ(ScriptingStringToUTF8(menu->dropDownItems[0]->LabelText()), "meadow");
    EXPECT_EQ(ScriptingStringToUTF8(menu->dropDownItems[2]->LabelText()), "swamp");
    // The menu button opens the list; the second row chooses "forest".
    Frame(100, 80, +1);
    // Pixel y = 80 is 30 above the middle, so world y = 3, the centre of the menu button.
    Frame(100, 80, -1);
    EXPECT_TRUE(menu->IsExpanded());
    EXPECT_TRUE(menu->dropDownItems[1]->gameObject()->activeSelf());
    // Fires the row's click without the mouse, so this step does not depend on where the row lies
    // on screen. The choice closes the list, sets index 1 and is announced once.
    menu->dropDownItems[1]->uiItem->SimulateClick();
    EXPECT_FALSE(menu->IsExpanded());
    EXPECT_EQ(menu->Index(), 1);
    EXPECT_EQ(ScriptingStringToUTF8(menu->SelectedItem()), "forest");
    EXPECT_EQ(changes, 1);
    menu->set_Index(99);
    EXPECT_EQ(menu->Index(), 2);
    // Indices outside the list are clamped at both ends: 99 gives 2 and -3 gives 0.
    menu->set_Index(-3);
    EXPECT_EQ(menu->Index(), 0);
    // Shrinking the list hides the rows past it and keeps them.
    ASSERT_EQ(menu->ItemList()->_size, 3);
    // Shortens the list behind the menu's back by writing its size. The menu takes notice only
    // when UpdateList runs. The three rows stay in dropDownItems, and ExpandList then shows just
    // the row that still has a string.
    menu->ItemList()->_size = 1;
    menu->UpdateList();
    EXPECT_EQ(menu->dropDownItems.size(), 3u);
    menu->ExpandList();
    EXPECT_TRUE(menu->dropDownItems[0]->gameObject()->activeSelf());
    EXPECT_FALSE(menu->dropDownItems[2]->gameObject()->activeSelf());
    // A list of the script's own, taken as it is.
    auto* list = VexoScripts::ScriptListOfValues<Trellis::ScriptString*>({Trellis::NewString("sea")});
    VexoScripts::ScriptListAdd(list, Trellis::NewString("sky"));
    menu->set_ItemList(list);
    menu->UpdateList();
    // The same list object comes back, not a copy, so the script that owns the list can go on
    // changing it and call UpdateList again.
    EXPECT_EQ(menu->ItemList(), list);
    menu->set_Index(1);
    EXPECT_EQ(ScriptingStringToUTF8(menu->SelectedItem()), "sky");
}

// With both layouts the rows hang below the menu's box one template height
// apart; at most one row is highlighted, the selected one when the list opens.
TEST_F(SpriteUITest, ADropDownPlacesItsRowsByItsLayoutsAndHighlightsOneRow)
{
    GameObject* rowHolder = nullptr;
    vexoUIDropDownItem* row = DropDownRow(rowHolder);
    auto* rowLayout = AddKitScript<vexoUILayout>(*rowHolder);
    // With a layout on the template, the distance between rows comes from the layout's lower edge:
    // 0.5 below its origin gives rows half a unit apart.
    rowLayout->bMin = VelkoEngine::Vector3(0, -0.5f, 0);

    GameObject& menuHolder = Make("menu", {});
    menuHolder.Deactivate(kNormalDeactivate);
    auto* menu = AddKitScript<vexoUIDropDownMenu>(menuHolder);
    menu->dropDownItemTemplate = row;
    auto* menuLayout = AddKitScript<vexoUILayout>(menuHolder);
    // The first row starts at the menu box's lower edge. With -2 here and 0.5 per row, the rows
    // lie at -2, -2.5 and -3.
    menuLayout->bMin = VelkoEngine::Vector3(0, -2, 0);
    menu->set_MenuLayoutItem(menuLayout);
    menu->set_TemplateLayoutItem(rowLayout);
    menuHolder.Activate();
    auto* list = VexoScripts::ScriptListOfValues<Trellis::ScriptString*>({Trellis::NewString("dawn")});
    VexoScripts::ScriptListAdd(list, Trellis::NewString("noon"));
    VexoScripts::ScriptListAdd(list, Trellis::NewString("dusk"));
    menu->set_ItemList(list);
    menu->UpdateList();
    ASSERT_EQ(menu->dropDownItems.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(menu->dropDownItems[i]->transform()->localPosition().y, -2.0f - 0.5f * float(i), 1e-5f) << i;

    // Selected before the list opens, so that ExpandList has a row to highlight. The highlight is
    // read from each row's upDownHoverBtn, which the clone has to carry over from the template.
    menu->set_Index(2);
    menu->ExpandList();
    vexoUIUpDownHoverButton* highlights[3];
    for (size_t i = 0; i < 3; ++i)
    {
        highlights[i] = menu->dropDownItems[i]->upDownHoverBtn;
        ASSERT_NE(highlights[i], nullptr) << i;
    }
    EXPECT_TRUE(highlights[2]->IsOver());
    // Hovering another row takes the highlight from the selected one.
    highlights[0]->ButtonHoverOver();
    // Calling the hover step on row 0 directly is enough to clear row 2, so the rows' highlights
    // are tied together by the menu and not by the pointer's position.
    EXPECT_TRUE(highlights[0]->IsOver());
    EXPECT_FALSE(highlights[1]->IsOver());
    EXPECT_FALSE(highlights[2]->IsOver());
}

// One area is taken through four stages: placing by value, a drag that stays where it was left, a
// movement too small to count, and a drag past the start that springs back.
TEST_F(SpriteUITest, AScrollViewFollowsADragAndStopsWhereItWasLeft)
{
    GameObject* backgroundHolder = nullptr;
    vexoUIItem* background = Item("window", 0, 0, 8, 4, &backgroundHolder);
    GameObject& content = Make("content", {});
    GameObject& areaHolder = Make("area", {});
    areaHolder.Deactivate(kNormalDeactivate);
    auto* area = AddKitScript<vexoUIScrollableArea>(areaHolder);
    area->contentContainer = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&content));
    area->backgroundUIItem = background;
    // Ten units of content in a window of four leave six hidden. Value 0 to 1 maps onto these six
    // units.
    area->contentLength = 10.0f;
    area->visibleAreaLength = 4.0f;
    areaHolder.Activate();
    int scrolls = 0;
    area->OnScroll.Add(&scrolls, &scrolls, [&scrolls](vexoUIScrollableArea*) { ++scrolls; });

    // Value 0.5 puts the content's local y at 3.
    area->set_Value(0.5f);
    // Half of the six hidden units is 3. Content moves up as the value grows, because that brings
    // the lower part into view.
    EXPECT_NEAR(static_cast<Transform*>(content.GetTransform())->GetLocalPosition().y, 3.0f, 1e-5f);
    area->set_Value(0.0f);

    // 20 pixels up is two units.
    Frame(100, 50, +1);
    Frame(100, 60);
    Frame(100, 70);
    Frame(100, 70);
    // The pointer rested at y = 70 for a frame before the button is let go. The drag has no speed
    // left by then, so the content stops instead of gliding on.
    Frame(100, 70, -1);
    Frame(100, 70);
    EXPECT_NEAR(static_cast<Transform*>(content.GetTransform())->GetLocalPosition().y, 2.0f, 1e-4f);
    // Two of the six hidden units are scrolled away, so the value is 2/6, about 0.33.
    EXPECT_NEAR(area->Value(), 2.0f / 6.0f, 1e-4f);
    EXPECT_FALSE(area->isSwipeScrollingInProgress);
    EXPECT_GT(scrolls, 0);

    // A drag of under 0.02 units never swipes.
    const float before = area->Value();
    Frame(100, 50, +1);
    // 0.1 pixel is 0.01 units, below the 0.02 needed to begin a swipe, so the value has to stay
    // what it was.
    Frame(100, 50.1f);
    Frame(100, 50.1f, -1);
    EXPECT_NEAR(area->Value(), before, 1e-6f);

    // Past the start by 2 units with a window of 4: the rubber band shows -1.75.
    area->set_Value(0.0f);
    Frame(100, 50, +1);
    // From y = 50 to 30 is 20 pixels down, two units before the start of the content. The content
    // follows only part of the way there: it shows 1.75 of the 2 units.
    Frame(100, 30);
    EXPECT_NEAR(static_cast<Transform*>(content.GetTransform())->GetLocalPosition().y, -1.75f, 1e-4f);
    Frame(100, 30, -1);
    // 120 frames of 1/60 s give the content two seconds to ease back. The pointer does not move
    // meanwhile, so the movement comes from the area itself.
    for (int i = 0; i < 120; ++i)
        Frame(100, 30);
    // Released beyond the start it eases back and stops on it.
    EXPECT_NEAR(static_cast<Transform*>(content.GetTransform())->GetLocalPosition().y, 0.0f, 1e-6f);
    EXPECT_FALSE(area->isSwipeScrollingInProgress);
}

// What is kept is the offset in units, not the value, and it is clamped to what can still be
// hidden. Length 3 in a window of 1 at value 1 is an offset of 2. A window of 2 leaves 1 hidden,
// so the offset clamps to 1 and the value stays 1. With length 2 nothing is hidden and the value
// becomes 0, without a division by zero.
TEST_F(SpriteUITest, LengthChangesKeepTheContentsOffset)
{
    GameObject& areaHolder = Make("area", {});
    auto* area = AddKitScript<vexoUIScrollableArea>(areaHolder);
    area->contentLength = 3.0f;
    area->visibleAreaLength = 1.0f;
    area->set_Value(1.0f);
    area->set_VisibleAreaLength(2.0f);
    EXPECT_EQ(area->Value(), 1.0f);
    area->set_ContentLength(2.0f);
    EXPECT_EQ(area->Value(), 0.0f);
    // No content container is set, so there is nothing to measure. The call logs a line and
    // answers nine tenths of the length, 2 x 0.9 = 1.8.
    EXPECT_EQ(area->MeasureContentLength(), 2.0f * 0.9f);
    EXPECT_EQ(log, (Events{"Unable to measure content length"}));
}

TEST_F(SpriteUITest, ScrollbarThumbsStepsAndTrackPresses)
{
    GameObject& barHolder = Make("bar", {});
    GameObject& thumb = Make("thumb", {});
    static_cast<Transform*>(thumb.GetTransform())->SetParent(static_cast<Transform*>(barHolder.GetTransform()));
    auto* bar = AddKitScript<vexoUIScrollbar>(barHolder);
    bar->thumbTransform = static_cast<VelkoEngine::Transform*>(ScriptingWrapperFor(thumb.GetTransform()));
    // The thumb can travel the bar's length less its own, 10 - 2 = 8 units. Value 0.25 is
    // therefore 2 units down.
    bar->scrollBarLength = 10.0f;
    bar->thumbLength = 2.0f;
    int scrolls = 0;
    bar->OnScroll.Add(&scrolls, &scrolls, [&scrolls](vexoUIScrollbar*) { ++scrolls; });
    bar->set_Value(0.25f);
    EXPECT_NEAR(static_cast<Transform*>(thumb.GetTransform())->GetLocalPosition().y, -2.0f, 1e-5f);
    bar->set_Value(0.25f);
    // Setting the value it already has is announced too: two calls with 0.25 make two scrolls.
    EXPECT_EQ(scrolls, 2);
    bar->TrackHoverScrollWheelChange(1.0f);
    // One wheel notch is a step of 0.1. On the vertical bar a positive notch lowers the value,
    // 0.25 to 0.15.
    EXPECT_NEAR(bar->Value(), 0.15f, 1e-5f);
    // With scrollAxes 0 the bar runs along x. The same notch now raises the value, back to 0.25,
    // and the thumb moves 2 units to the right instead of down.
    bar->scrollAxes = 0;
    bar->TrackHoverScrollWheelChange(1.0f);
    EXPECT_NEAR(bar->Value(), 0.25f, 1e-5f);
    EXPECT_NEAR(static_cast<Transform*>(thumb.GetTransform())->GetLocalPosition().x, 2.0f, 1e-5f);
    // Position 50 lies far past the bar's end, so the value is clamped to 1.
    bar->ScrollToPosition(VelkoEngine::Vector3(50, 0, 0));
    EXPECT_EQ(bar->Value(), 1.0f);
}

// A column to build and the bounds to expect. Tops and heights are listed in the order of the
// items, from the top of the column down.
struct SizerCase
{
    std::vector<std::pair<float, float>> items; // (fill percentage, proportion)
    std::vector<float> tops, heights;
};

// The box is 10 high; a margin of 1 at both ends leaves 8. In the first case two gaps of 0.5 leave
// 7 for proportions 1 + 1 + 2, so 1.75 a share: heights 1.75, 1.75 and 3.5, tops at -1, -3.25 and
// -5.5. In the second, one gap leaves 7.5. The first child takes half, 3.75, and the second half
// of what remains, 1.875, starting at -1 - 3.75 - 0.5 = -5.25.
TEST_F(SpriteUITest, AColumnSizerStacksItsChildren)
{
    const SizerCase cases[] = {
        {{{-1, 1}, {-1, 1}, {-1, 2}}, {-1.0f, -3.25f, -5.5f}, {1.75f, 1.75f, 3.5f}},
        {{{50, 1}, {50, 1}}, {-1.0f, -5.25f}, {3.75f, 1.875f}},
    };
    for (const SizerCase& c : cases)
    {
        GameObject& holder = Make("sizer", {});
        auto* sizer = AddKitScript<vexoUILayoutContainerSizer>(holder);
        sizer->margin = VelkoEngine::Vector2(0, 1);
        sizer->spacing = 0.5f;
        sizer->bMin = VelkoEngine::Vector3(0, -10, 0);
        sizer->bMax = VelkoEngine::Vector3(4, 0, 0);
        std::vector<vexoUILayout*> children;
        for (const auto& [fill, proportion] : c.items)
        {
            auto* child = AddKitScript<vexoUILayout>(Make("child", {}));
            auto* item = Trellis::New<vexoUILayoutItem>();
            // A fill of -1 means no percentage, and the child shares the free height by its
            // proportion. With a percentage set, as in the second case, the proportion does not
            // enter the result.
            item->fillPercentage = fill;
            item->sizeProportion = proportion;
            // No separate call lays the column out before the checks, so adding the last child has
            // to leave all of them placed.
            sizer->AddLayout(child, item);
            children.push_back(child);
        }
        for (size_t i = 0; i < children.size(); ++i)
        {
            EXPECT_NEAR(children[i]->GetMaxBounds().y, c.tops[i], 1e-4f) << i;
            EXPECT_NEAR(children[i]->bMax.y - children[i]->bMin.y, c.heights[i], 1e-4f) << i;
            EXPECT_NEAR(children[i]->GetMinBounds().x, 0.0f, 1e-4f) << i;
            // The side margin is 0, so the children take the sizer's full width of 4. Heights and
            // widths are read as bMax minus bMin, which does not depend on where the child sits.
            EXPECT_NEAR(children[i]->bMax.x - children[i]->bMin.x, 4.0f, 1e-4f) << i;
        }
    }
}

// Reshape takes changes to the lower and upper corner, not new corners. A child snapped to the
// right edge has to follow that edge in world space, also when the layout's own origin moves
// underneath it.
TEST_F(SpriteUITest, LayoutsGrowAndMoveTheirSnappedChildren)
{
    GameObject& holder = Make("layout", {});
    auto* layout = AddKitScript<vexoUILayout>(holder);
    GameObject& right = Make("right", {});
    static_cast<Transform*>(right.GetTransform())->SetParent(static_cast<Transform*>(holder.GetTransform()));
    auto* item = Trellis::New<vexoUILayoutItem>();
    item->gameObj = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&right));
    item->snapRight = true;
    layout->SetItems({item});
    layout->Reshape(VelkoEngine::Vector3(0, -1, 0), VelkoEngine::Vector3(2, 0, 0), true);
    // The changes of -1 in y and +2 in x are added to starting bounds of -1 and 1, giving -2 and
    // 3. The origin stays where it is, and the snapped child moves 2 along with the right edge.
    EXPECT_NEAR(layout->bMin.y, -2.0f, 1e-5f);
    EXPECT_NEAR(layout->bMax.x, 3.0f, 1e-5f);
    EXPECT_NEAR(static_cast<Transform*>(holder.GetTransform())->GetPosition().x, 0.0f, 1e-5f);
    EXPECT_NEAR(static_cast<Transform*>(right.GetTransform())->GetPosition().x, 2.0f, 1e-5f);
    // Grown to the left: the origin follows the left edge.
    layout->Reshape(VelkoEngine::Vector3(-1, 0, 0), VelkoEngine::Vector3(0, 0, 0), true);
    EXPECT_NEAR(static_cast<Transform*>(holder.GetTransform())->GetPosition().x, -1.0f, 1e-5f);
    // The lower bound stays 0 relative to the layout because the origin itself moved to -1.
    EXPECT_NEAR(layout->bMin.x, 0.0f, 1e-5f);
    // The right edge did not move, so the child stays at world x = 2. Its parent went one unit
    // left, so its local position has to grow by one to make up for it.
    EXPECT_NEAR(static_cast<Transform*>(right.GetTransform())->GetPosition().x, 2.0f, 1e-5f);
}

// Values are clamped to 0..1 and the bar's x scale follows them. The end is reached twice here: by
// 1.5, clamped to 1, and by 1.0 after the value had gone down to 0 and 0.5. Hence two completions.
TEST_F(SpriteUITest, ProgressBarsClampAndAnnounceEachArrivalAtTheEnd)
{
    GameObject& fill = Make("fill", {});
    GameObject& holder = Make("progress", {});
    holder.Deactivate(kNormalDeactivate);
    auto* bar = AddKitScript<vexoUIProgressBar>(holder);
    bar->scalableBar = static_cast<VelkoEngine::Transform*>(ScriptingWrapperFor(fill.GetTransform()));
    holder.Activate();
    int completions = 0;
    bar->OnProgressComplete.Add(&completions, &completions, [&completions] { ++completions; });
    bar->set_Value(1.5f);
    EXPECT_EQ(bar->Value(), 1.0f);
    bar->set_Value(-0.2f);
    EXPECT_EQ(bar->Value(), 0.0f);
    bar->set_Value(0.5f);
    EXPECT_NEAR(static_cast<Transform*>(fill.GetTransform())->GetLocalScale().x, 0.5f, 1e-6f);
    bar->set_Value(1.0f);
    EXPECT_EQ(completions, 2);
}

// Focused on a device, the field opens the on-screen keyboard and takes its
// text a frame at a time without firing its change callbacks; a keyboard
// that is done ends the focus.
TEST_F(SpriteUITest, TheOnScreenKeyboardFeedsTheFieldUntilItIsDone)
{
    // Stands in for the device's keyboard as long as this object lives, so it comes first and
    // lasts for the whole test. The static members of FakeOnScreenKeyboard play the user's side.
    const FakeOnScreenKeyboardScope keyboard;
    GameObject* cursorObject = nullptr;
    vexoUITextInput* text = TextField(cursorObject);
    int changes = 0;
    text->OnTextChange.Add(&changes, &changes, [&changes](vexoUITextInput*) { ++changes; });
    // The counter is already attached here and is still 0 at the end, so setting the text from
    // code fires no change either.
    text->set_Text(Trellis::NewString("do"));
    Frame(100, 50, +1);
    Frame(100, 50, -1);
    ASSERT_TRUE(text->IsFocus());
    EXPECT_TRUE(FakeOnScreenKeyboard::shown);
    EXPECT_EQ(FakeOnScreenKeyboard::text, "do") << "it opens on the field's text";
    FakeOnScreenKeyboard::text = "doe";
    // The pointer is off the field and above the window, without a press. The new text can come
    // only from the keyboard, and moving the mouse away does not end the focus.
    Frame(150, 150);
    EXPECT_EQ(ScriptingStringToUTF8(text->Text()), "doe");
    FakeOnScreenKeyboard::text = "does";
    Frame(150, 150);
    EXPECT_EQ(ScriptingStringToUTF8(text->Text()), "does");
    EXPECT_TRUE(text->IsFocus());
    FakeOnScreenKeyboard::text = "doest";
    // Text and done arrive in the same frame. The field has to take the text before it gives up
    // the focus, or the last letter would be lost.
    FakeOnScreenKeyboard::done = true;
    Frame(150, 150);
    EXPECT_EQ(ScriptingStringToUTF8(text->Text()), "doest") << "its last text is taken";
    EXPECT_FALSE(text->IsFocus());
    EXPECT_EQ(changes, 0) << "keyboard text fires no change";
}

// Typed characters are handed in through the input manager for one frame at a time. The field
// reads them only while it has the focus, which a click on it gives and a press elsewhere takes
// away.
TEST_F(SpriteUITest, ATextFieldTakesTypedTextWhileFocused)
{
    GameObject* cursorObject = nullptr;
    vexoUITextInput* text = TextField(cursorObject);
    GameObject& cursor = *cursorObject;
    text->maxCharacterLength = 5;
    int changes = 0;
    text->OnTextChange.Add(&changes, &changes, [&changes](vexoUITextInput*) { ++changes; });
    Frame(150, 50);
    // Typing before the field has focus goes nowhere.
    input.AppendInputString("ab");
    Frame(150, 50);
    // The "ab" of the unfocused frame is dropped and not kept for later: the steps below start
    // from an empty text.
    EXPECT_EQ(ScriptingStringToUTF8(text->Text()), "");
    Frame(100, 50, +1);
    Frame(100, 50, -1);
    EXPECT_TRUE(text->IsFocus());
    EXPECT_TRUE(cursor.IsSelfActive());
    // The text carries over from step to step, and a frame's typing counts as one change however
    // many letters it holds. "abc" with a backspace leaves "ab"; a backspace on empty text changes
    // nothing; return, newline, tab and escape add nothing; "deer stag" is cut at five characters
    // to "deer " with its space.
    const struct
    {
        const char* typed;
        const char* text;
        int changes;
    } steps[] = {
        {"abc\b", "ab", 1}, {"\b\b", "", 2}, {"\b", "", 2}, {"\r\n\t\x1b", "", 2}, {"deer stag", "deer ", 3},
    };
    for (const auto& step : steps)
    {
        input.AppendInputString(step.typed);
        Frame(100, 50);
        EXPECT_EQ(ScriptingStringToUTF8(text->Text()), step.text) << step.typed;
        EXPECT_EQ(changes, step.changes) << step.typed;
    }
    // A press elsewhere takes the focus away.
    Frame(150, 50, +1);
    Frame(150, 50, -1);
    EXPECT_FALSE(text->IsFocus());
    EXPECT_FALSE(cursor.IsSelfActive());
}
} // namespace SpriteUITestsFile
namespace SpriteUITestsFile
{
// A clone of an object whose kit mesh is made (as the drop-down's rows are of
// their template) draws into a mesh of its own; destroying it leaves the
// source's mesh.
TEST_F(SpriteUITest, AClonedKitObjectDrawsIntoAMeshOfItsOwn)
{
    GameObject& holder = Make("label", {"MeshFilter", "MeshRenderer"});
    auto* label = AddKitScript<vexoTextMesh>(holder);
    label->set_text(Trellis::NewString("VEX"));
    // Commit builds the mesh from the text, so the source owns one before it is cloned. That is
    // the case in which a clone could end up sharing it.
    label->Commit();
    Mesh* sourceMesh = holder.QueryComponent<MeshFilter>()->GetSharedMesh();
    ASSERT_NE(sourceMesh, nullptr);
    // The ID is kept so that, once the clone is destroyed, the test can ask whether this mesh
    // still exists without touching a possibly dead pointer.
    const int32_t sourceMeshID = sourceMesh->GetInstanceID();
    auto* clone = static_cast<VelkoEngine::GameObject*>(
        VelkoEngine::Object::Instantiate(static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&holder)), VelkoEngine::Vector3::zero(),
                                         VelkoEngine::Quaternion::identity()));
    ::GameObject* cloned = KitNative<::GameObject>(clone);
    ASSERT_NE(cloned, nullptr);
    KitScriptOn<vexoTextMesh>(clone)->set_text(Trellis::NewString("OXO"));
    // Commits a different text on the clone. Were the mesh shared, this would redraw the source's
    // label as well.
    KitScriptOn<vexoTextMesh>(clone)->Commit();
    Mesh* clonedMesh = cloned->QueryComponent<MeshFilter>()->GetSharedMesh();
    ASSERT_NE(clonedMesh, nullptr);
    EXPECT_NE(clonedMesh->GetInstanceID(), sourceMeshID);
    DestroyObjectWithChecks(cloned, true);
    EXPECT_NE(Object::IDToPointer(sourceMeshID), nullptr);
    // The source's filter still names the same mesh, so neither the clone's commit nor its
    // destruction has swapped it.
    EXPECT_EQ(static_cast<Mesh*>(holder.QueryComponent<MeshFilter>()->GetSharedMesh()), sourceMesh);
}
} // namespace SpriteUITestsFile
namespace SpriteUITestsFile
{
// Steps for the older button with the events and the number of "Count" messages they should give.
// The messages also tell whether the press was completed, which decides whether the button still
// looks pressed right after the steps.
struct OlderButtonCase
{
    const char* what;
    SpriteUITest::PointerSteps steps;
    Events events;
    int messages;
};

// The older button polls the mouse itself and hits its own collider.
TEST_F(SpriteUITest, TheOlderButtonFollowsThePointerOnAndOffAndSendsItsMessageOnACompletedPress)
{
    // Unlike the item, this button presses again when the held pointer comes back: off and on
    // gives "down", "up", "down", "up". "pressed" and the message come only if the pointer is on
    // the button when it is let go, and then once.
    const OlderButtonCase cases[] = {
        {"press and release", {{100, +1}, {100, 0}, {100, -1}}, {"down", "up", "pressed"}, 1},
        {"off and back on", {{100, +1}, {150, 0}, {100, 0}, {100, -1}}, {"down", "up", "down", "up", "pressed"}, 1},
        {"released off the button", {{100, +1}, {150, 0}, {150, -1}}, {"down", "up"}, 0},
    };
    for (const OlderButtonCase& c : cases)
    {
        GameObject& target = Make("target", {});
        world.AddScript(target, "uiTestMessageCounter");
        GameObject& holder = Make("old button", {"BoxCollider"});
        holder.QueryComponent<BoxCollider>()->SetSize(Vector3f(2, 2, 1));
        holder.Deactivate(kNormalDeactivate);
        auto* button = AddKitScript<vexoButton>(holder);
        button->viewCamera = static_cast<VelkoEngine::Camera*>(ScriptingWrapperFor(camera));
        button->targetScale = 1.0f;
        // The message goes to another object than the button's own, where the counter script
        // receives it by name.
        button->targetObject = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&target));
        button->messageName = Trellis::NewString("Count");
        holder.Activate();
        Events events;
        button->ButtonDownEvent.Add(&events, &events, [&events](vexoButton*) { events.push_back("down"); });
        button->ButtonUpEvent.Add(&events, &events, [&events](vexoButton*) { events.push_back("up"); });
        button->ButtonPressedEvent.Add(&events, &events, [&events](vexoButton*) { events.push_back("pressed"); });
        Frame(0, 0);
        Play(c.steps);
        EXPECT_EQ(events, c.events) << c.what;
        EXPECT_EQ(MessageCount(), c.messages) << c.what;
        // The pressed look stays 0.3 s of real time, then the press is over.
        EXPECT_EQ(button->buttonDown, c.messages > 0) << c.what;
        // Twenty frames of 1/60 s are about 0.33 s, just past the 0.3 s the pressed look lasts.
        for (int i = 0; i < 20; ++i)
            Frame(0, 0);
        EXPECT_FALSE(button->buttonDown) << c.what;
        DestroyObjectWithChecks(&holder, true);
        DestroyObjectWithChecks(&target, true);
        // The count is static and would run on: without the reset the second case would see 2
        // instead of 1.
        ResetMessageCount();
    }
}

// Hovering follows the pointer from frame to frame as long as no button is down. A press ends it
// although the pointer has not moved off the item.
TEST_F(SpriteUITest, HoverLooksFollowTheMouseWhileNoButtonIsHeld)
{
    GameObject* holder = nullptr;
    vexoUIItem* item = Item("hover", 0, 0, 2, 2, &holder);
    // An item reports hovering only when this is set, so the look would otherwise never change.
    item->isHoverEnabled = true;
    holder->Deactivate(kNormalDeactivate);
    auto* look = AddKitScript<vexoUIHoverItem>(*holder);
    look->uiItem = item;
    holder->Activate();
    Frame(100, 50);
    EXPECT_TRUE(look->IsOver());
    Frame(150, 50);
    EXPECT_FALSE(look->IsOver());
    Frame(100, 50);
    EXPECT_TRUE(look->IsOver());
    // A held button ends the hover.
    Frame(100, 50, +1);
    EXPECT_FALSE(look->IsOver());
    // Scripts reach both hover steps and the pressed slots by name.
    const Trellis::ScriptImage* image = Trellis::FindImage(VexoScripts::kVexoAssemblyName);
    // Looks the methods up by name and parameter count on the class itself, as script code does. A
    // method that exists only in C++ and is not registered would be missing here.
    for (const auto& [className, method, parameters] :
         {std::tuple{"vexoUIItem", "HoverOver", 1}, std::tuple{"vexoUIItem", "HoverOut", 1}, std::tuple{"vexoUIManager", "get_PressedUIItems", 0}})
        EXPECT_NE(Trellis::FindClass(image, "", className)->FindOwnMethod(method, parameters), nullptr) << className << "." << method;
}

// In this mode the manager keeps a slot per touch, and the mouse takes part as a touch with a
// finger ID of its own. The events have to be the same as in single-touch mode, including the
// missing click when the pointer is dragged off.
TEST_F(SpriteUITest, MultiTouchModePressesAndReleasesThroughTheMouse)
{
    manager->set_UseMultiTouch(true);
    vexoUIItem* button = Item("button", 0, 0);
    Events events;
    Record(button, events);
    Frame(100, 50, +1);
    // The five slots scripts read: the mouse's press in one of them.
    Trellis::ScriptArrayOf<vexoUIItem*>* slots = manager->PressedUIItems();
    ASSERT_EQ(slots->Length(), 5u);
    // Which slot holds the press is left open; what counts is that the button is in exactly one of
    // the five.
    EXPECT_EQ(std::count(slots->Data(), slots->Data() + slots->Length(), button), 1);
    Frame(100, 50, -1);
    // The check kept the released item, the mouse's touch that ended it and
    // the item under that touch.
    EXPECT_EQ(manager->prevPressedItem, button);
    EXPECT_EQ(manager->currPressedItem, button);
    EXPECT_EQ(manager->currTouch.phase(), VelkoEngine::TouchPhase::Ended);
    EXPECT_EQ(manager->currTouch.fingerId(), vexoUITouch::MOUSE_POINTER_FINGER_ID);
    Frame(100, 50, +1);
    Frame(150, 50);
    // Let go at x = 150, outside the button's 90..110, so the second press ends with "up" and
    // "release" only.
    Frame(150, 50, -1);
    EXPECT_EQ(events, (Events{"down", "up", "click", "release", "down", "up", "release"}));
}

namespace
{
// Calls a method as scripts do, found by name and argument count. Values are passed by their
// address and object references as the pointer itself. A missing method or a thrown exception
// fails the test. The result is a boxed value or an object, and null if the method returns
// nothing.
Trellis::ScriptObject* CallScript(Trellis::ScriptClass* klass, const char* method, void* self, std::vector<void*> args)
{
    const Trellis::ScriptMethod* found = klass->FindOwnMethod(method, int(args.size()));
    EXPECT_NE(found, nullptr) << method << " of " << args.size();
    // The expectation above has already recorded the failure; returning keeps Invoke from being
    // called without a method.
    if (found == nullptr)
        return nullptr;
    Trellis::ScriptObject* exception = nullptr;
    Trellis::ScriptObject* result = Trellis::Invoke(found, self, args.data(), &exception);
    EXPECT_EQ(exception, nullptr) << method;
    return result;
}

// Touches are compared through their text, which takes in all five values at once.
std::string TouchText(const vexoUITouch& touch)
{
    return ScriptingStringToUTF8(touch.ToString());
}
} // namespace

// Scripts make touch records with either constructor and read them through
// the getters, the constant and the text.
TEST_F(SpriteUITest, ScriptsMakeTouchRecordsAndReadThemBack)
{
    using VelkoEngine::TouchPhase;
    using VelkoEngine::Vector2;
    Trellis::ScriptClass* touchClass = Trellis::FindClass(Trellis::FindImage(kVexoAssemblyName), "", "vexoUITouch");
    ASSERT_NE(touchClass, nullptr);
    EXPECT_TRUE(touchClass->IsValueType());
    const Trellis::ScriptField* constant = touchClass->GetFieldFromName("MOUSE_POINTER_FINGER_ID");
    ASSERT_NE(constant, nullptr);
    // Scripts see the mouse's finger ID as a static field, so its value is read at the field's
    // static address and not from an instance.
    EXPECT_EQ(*static_cast<const int32_t*>(constant->GetStaticAddress()), 9999);
    for (const char* field : {"phase", "fingerId", "position", "deltaPosition", "deltaTime"})
    {
        const Trellis::ScriptField* found = touchClass->GetFieldFromName(field);
        ASSERT_NE(found, nullptr) << field;
        EXPECT_TRUE(found->GetFlags() & Trellis::kFieldAttrPrivate) << field;
    }

    // Movement and time are filled with values other than zero. The constructor from an engine
    // touch leaves them out, and the last case shows it by expecting zeros.
    VelkoEngine::Touch engineTouch;
    engineTouch.m_Phase = TouchPhase::Ended;
    engineTouch.m_FingerId = 7;
    engineTouch.m_Position = Vector2(5.0f, 6.4f);
    engineTouch.m_PositionDelta = Vector2(1.0f, 1.0f);
    engineTouch.m_TimeDelta = 0.5f;
    struct Case
    {
        const char* what;
        bool fromEngine;
        TouchPhase phase;
        int32_t fingerId;
        Vector2 position, delta;
        float time;
        const char* text;
    };
    // The text joins phase, finger, position, movement and time with commas. Vectors show one
    // decimal, while the time is written as short as it goes, "0.02" or "0". A phase outside the
    // enum has no name and appears as its number, 7.
    const Case cases[] = {
        {"all five values", false, TouchPhase::Moved, 3, Vector2(12.5f, 40.0f), Vector2(-1.0f, 2.0f), 0.02f, "Moved,3,(12.5, 40.0),(-1.0, 2.0),0.02"},
        {"the mouse at rest", false, TouchPhase::Began, 9999, Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f), 0.0f, "Began,9999,(0.0, 0.0),(0.0, 0.0),0"},
        {"a phase past the enum", false, TouchPhase(7), -1, Vector2(1.0f, 2.0f), Vector2(0.0f, 0.0f), 0.25f, "7,-1,(1.0, 2.0),(0.0, 0.0),0.25"},
        {"an engine touch: no deltas", true, TouchPhase::Ended, 7, Vector2(5.0f, 6.4f), Vector2(0.0f, 0.0f), 0.0f, "Ended,7,(5.0, 6.4),(0.0, 0.0),0"},
    };
    for (const Case& c : cases)
    {
        Trellis::ScriptObject* boxed = Trellis::NewObject(touchClass);
        if (c.fromEngine)
            CallScript(touchClass, ".ctor", boxed, {&engineTouch});
        else
        {
            // The case is const and Invoke takes plain void pointers, so the arguments are copied
            // into locals whose addresses can be handed over. They have to live until the call
            // returns.
            TouchPhase phase = c.phase;
            int32_t finger = c.fingerId;
            Vector2 position = c.position, delta = c.delta;
            float time = c.time;
            CallScript(touchClass, ".ctor", boxed, {&phase, &finger, &position, &delta, &time});
        }
        // Each getter returns a boxed value. Unbox gives its address, which the checks cast to the
        // getter's own type; a wrong type there would misread the bytes.
        auto read = [&](const char* getter) { return Trellis::Unbox(CallScript(touchClass, getter, boxed, {})); };
        EXPECT_EQ(*static_cast<TouchPhase*>(read("get_phase")), c.phase) << c.what;
        EXPECT_EQ(*static_cast<int32_t*>(read("get_fingerId")), c.fingerId) << c.what;
        EXPECT_EQ(*static_cast<Vector2*>(read("get_position")), c.position) << c.what;
        EXPECT_EQ(*static_cast<Vector2*>(read("get_deltaPosition")), c.delta) << c.what;
        EXPECT_EQ(*static_cast<float*>(read("get_deltaTime")), c.time) << c.what;
        EXPECT_EQ(ScriptingStringToUTF8(reinterpret_cast<Trellis::ScriptString*>(CallScript(touchClass, "ToString", boxed, {}))), c.text)
            << c.what;
        // Reads the same boxed record directly as the native struct. Both texts agree only if
        // script and native code share one layout.
        EXPECT_EQ(TouchText(*static_cast<vexoUITouch*>(Trellis::Unbox(boxed))), c.text) << c.what;
    }
}

// The item's and the manager's runtime fields are private script fields, not
// stored, between the stored ones in the classes' order; a press shows in them.
TEST_F(SpriteUITest, TheUIItemAndManagerShowTheirRuntimeFieldsToScripts)
{
    const Trellis::ScriptImage* image = Trellis::FindImage(kVexoAssemblyName);
    struct Case
    {
        const char* className;
        std::vector<std::string> stored, runtime;
    };
    // The names stand in the order in which the class declares them, and the comparison is by
    // order. Adding, moving or renaming a field of either class has to be followed here.
    const Case cases[] = {
        {"vexoUIItem",
         {"sendMessageTarget", "SendMessageOnDownMethodName", "SendMessageOnUpMethodName", "SendMessageOnClickMethodName",
          "SendMessageOnReleaseMethodName", "isChildOfAnotherUIItem", "registerPressFromChildren", "isHoverEnabled", "editorExtraBounds",
          "editorIgnoreBounds"},
         {"isPressed", "isHoverOver", "touch", "parentUIItem"}},
        {"vexoUIManager",
         {"uiCamera", "raycastLayerMask", "areHoverEventsTracked", "useMultiTouch"},
         {"inputEnabled", "pressedUIItem", "overUIItem", "firstPressedUIItemTouch", "checkForHovers", "pressedUIItems", "touchCounter",
          "mouseDownFirstPos", "primaryTouch", "secondaryTouch", "resultTouch", "hitUIItem", "hit", "ray", "currTouch", "currPressedItem",
          "prevPressedItem"}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> stored, runtime;
        // One pass splits the fields into stored and runtime ones, keeping their order within each
        // list. On the way it checks that a field is private exactly when it is not stored.
        for (const Trellis::ScriptField* field : Trellis::FindClass(image, "", c.className)->GetFields())
        {
            const bool unstored = field->GetFlags() & Trellis::kFieldAttrNotSerialized;
            EXPECT_EQ(unstored, bool(field->GetFlags() & Trellis::kFieldAttrPrivate)) << field->GetName();
            (unstored ? runtime : stored).push_back(field->GetName());
        }
        EXPECT_EQ(stored, c.stored) << c.className;
        EXPECT_EQ(runtime, c.runtime) << c.className;
    }

    vexoUIItem* button = Item("button", 0, 0);
    Frame(100, 50, +1);
    // Reads a field through its script description: the offset counts from the start of the
    // object, so it is added to the object's address. The caller has to cast the result to the
    // field's real type.
    auto fieldOf = [](Trellis::ScriptObject* object, const char* name)
    {
        const Trellis::ScriptField* field = Trellis::GetObjectClass(object)->GetFieldFromName(name);
        return reinterpret_cast<char*>(object) + field->GetOffset();
    };
    EXPECT_EQ(*reinterpret_cast<vexoUIItem**>(fieldOf(manager, "pressedUIItem")), button);
    EXPECT_TRUE(*reinterpret_cast<bool*>(fieldOf(button, "isPressed")));
    // The item keeps the touch that pressed it, and the mouse's press carries the mouse's finger
    // ID.
    EXPECT_EQ(reinterpret_cast<vexoUITouch*>(fieldOf(button, "touch"))->fingerId(), vexoUITouch::MOUSE_POINTER_FINGER_ID);
    Frame(100, 50, -1);
    EXPECT_FALSE(*reinterpret_cast<bool*>(fieldOf(button, "isPressed")));
}

// Scripts hand touches to items: both press forms, the touch update and the
// stored touch.
TEST_F(SpriteUITest, ScriptsPressItemsAndUpdateTheirTouches)
{
    using VelkoEngine::TouchPhase;
    using VelkoEngine::Vector2;
    Trellis::ScriptClass* itemClass = Trellis::FindClass(Trellis::FindImage(kVexoAssemblyName), "", "vexoUIItem");
    ASSERT_NE(itemClass, nullptr);
    // The two items are not linked, neither by transforms nor by a parent item. "child" and
    // "parent" only name the parts they play in the two-argument press.
    vexoUIItem* child = Item("child", 0, 0);
    vexoUIItem* parent = Item("parent", 5, 0);
    Events events;
    Record(child, events, "child ");
    Record(parent, events, "parent ");
    const vexoUITouch first(TouchPhase::Began, 1, Vector2(100.0f, 50.0f), Vector2(0.0f, 0.0f), 0.0f);
    const vexoUITouch moved(TouchPhase::Moved, 1, Vector2(104.0f, 50.0f), Vector2(-4.0f, 0.0f), 0.02f);
    const vexoUITouch second(TouchPhase::Began, 2, Vector2(150.0f, 50.0f), Vector2(0.0f, 0.0f), 0.0f);
    // One call on an item, the answer expected from it and the touch and events it should leave
    // behind. The steps build on each other: the items stay pressed or free from one to the next.
    struct Step
    {
        const char* what;
        vexoUIItem* item;
        const char* method;
        const vexoUITouch* touch;
        vexoUIItem* sendingChild; // used by the two-argument press
        int arguments;
        int answer; // -1: no answer
        const vexoUITouch* stored;
        Events events;
    };
    // The second press finds the child already held, so it is refused and the first touch stays
    // stored. The parent does not register its children's presses, so the fourth step is answered
    // with true and stores the touch but fires nothing and leaves the parent free. That is why the
    // fifth, with no child, can still press it and fires "down".
    const Step steps[] = {
        {"a press from the manager", child, "Press", &first, nullptr, 1, 1, &first, {"child down"}},
        {"a second press is refused", child, "Press", &second, nullptr, 1, 0, &first, {}},
        {"the touch moves", child, "UpdateTouch", &moved, nullptr, 1, -1, &moved, {}},
        {"a press from a child the parent does not register", parent, "Press", &second, child, 2, 1, &second, {}},
        {"a press from no child", parent, "Press", &second, nullptr, 2, 1, &second, {"parent down"}},
    };
    for (const Step& step : steps)
    {
        events.clear();
        std::vector<void*> args{const_cast<vexoUITouch*>(step.touch)};
        if (step.arguments == 2)
            args.push_back(step.sendingChild);
        Trellis::ScriptObject* answer = CallScript(itemClass, step.method, step.item, args);
        // A step with answer -1 calls a method that returns nothing, so there is no boxed value to
        // open.
        if (step.answer >= 0)
        {
            ASSERT_NE(answer, nullptr) << step.what;
            EXPECT_EQ(*static_cast<bool*>(Trellis::Unbox(answer)), step.answer == 1) << step.what;
        }
        auto* stored = static_cast<vexoUITouch*>(Trellis::Unbox(CallScript(itemClass, "get_Touch", step.item, {})));
        EXPECT_EQ(TouchText(*stored), TouchText(*step.stored)) << step.what;
        EXPECT_EQ(events, step.events) << step.what;
    }
}

TEST_F(SpriteUITest, ATweenItemThatCannotBeHeldShrinksAndGrowsBackOnTheUIClockWhileTimeIsStopped)
{
    GameObject* holder = nullptr;
    vexoUIItem* item = Item("tweened", 0, 0, 2, 2, &holder);
    holder->Deactivate(kNormalDeactivate);
    auto* tween = AddKitScript<vexoUITweenItem>(*holder);
    tween->uiItem = item;
    // The press may not be held, so the tween goes down and back up by itself while the mouse
    // button stays down in this test.
    tween->canButtonBeHeldDown = false;
    tween->onDownScale = VelkoEngine::Vector3(0.5f, 0.5f, 0.5f);
    holder->Activate();
    // Game time stands still from here on, while Frame goes on passing 0.02 s a frame. The scale
    // can only move if the tween runs on a clock that ignores the time scale.
    GetTimeManager().SetTimeScale(0.0f);
    Transform& place = *static_cast<Transform*>(holder->GetTransform());
    Frame(100, 50, +1, 0.02);
    float smallest = 1.0f;
    // The press frame and fifteen more make about 0.3 s, enough for both halves. The small size is
    // only passed through, so the lowest value is collected along the way, and the last frame has
    // to be back at 1.
    for (int i = 0; i < 15; ++i)
    {
        Frame(100, 50, 0, 0.02);
        smallest = std::min(smallest, place.GetLocalScale().x);
    }
    EXPECT_NEAR(smallest, 0.5f, 1e-5f);
    EXPECT_NEAR(place.GetLocalScale().x, 1.0f, 1e-5f);
    // Put back by the test itself: the time scale is not among the things the fixture's TearDown
    // restores.
    GetTimeManager().SetTimeScale(1.0f);
}

TEST_F(SpriteUITest, APasswordFieldShowsAMaskCharacterPerCharacter)
{
    GameObject* fieldHolder = nullptr;
    vexoUIItem* field = Item("field", 0, 0, 6, 2, &fieldHolder);
    GameObject& labelHolder = Make("label", {"MeshFilter", "MeshRenderer"});
    auto* label = AddKitScript<vexoTextMesh>(labelHolder);
    GameObject& holder = Make("input", {});
    holder.Deactivate(kNormalDeactivate);
    auto* text = AddKitScript<vexoUITextInput>(holder);
    text->selectionBtn = field;
    text->inputLabel = label;
    text->isPasswordField = true;
    // Wide enough for the whole text, so the label is not shortened to its end and shows all six
    // mask characters.
    text->fieldLength = 100.0f;
    holder.Activate();
    // The first pass uses the given character, the second an empty string, for which the field
    // falls back to "*". "stag42" has six characters, so the label reads "######" and then
    // "******", while Text keeps the real content.
    for (const char* mask : {"#", ""})
    {
        text->passwordChar = Trellis::NewString(mask);
        // Both passes set the same text. Emptying the field in between makes it a real change, so
        // the label is written again with the new mask.
        text->set_Text(Trellis::NewString(""));
        text->set_Text(Trellis::NewString("stag42"));
        EXPECT_EQ(ScriptingStringToUTF8(label->text()), std::string(6, *mask != '\0' ? *mask : '*')) << mask;
        EXPECT_EQ(ScriptingStringToUTF8(text->Text()), "stag42");
    }
}
} // namespace SpriteUITestsFile
namespace SpriteUITestsFile
{
// A dragged object keeps its offset to the pointer and its own depth.
TEST_F(SpriteUITest, ADragItemFollowsThePointerWithoutAJump)
{
    GameObject* holder = nullptr;
    vexoUIItem* item = Item("dragged", 1, 0, 4, 2, &holder);
    // Item places its object at z = 0, so the depth of 2 is set afterwards. The drag has to leave
    // it untouched.
    static_cast<Transform*>(holder->GetTransform())->SetPosition(Vector3f(1, 0, 2));
    holder->Deactivate(kNormalDeactivate);
    auto* drag = AddKitScript<vexoUIDragItem>(*holder);
    drag->uiItem = item;
    holder->Activate();
    Transform& place = *static_cast<Transform*>(holder->GetTransform());
    Frame(100, 50, +1);
    // The press at world x = 0 is one unit left of the object's centre at 1. This offset is kept,
    // so the press alone does not move the object.
    EXPECT_NEAR(place.GetPosition().x, 1.0f, 1e-4f);
    // 30 pixels right and 10 up: three units and one.
    Frame(130, 60);
    // The pointer is now at x = 3, and with the offset of 1 the object goes to 4.
    EXPECT_NEAR(place.GetPosition().x, 4.0f, 1e-4f);
    EXPECT_NEAR(place.GetPosition().y, 1.0f, 1e-4f);
    EXPECT_NEAR(place.GetPosition().z, 2.0f, 1e-4f);
    Frame(130, 60, -1);
    Frame(160, 60);
    EXPECT_NEAR(place.GetPosition().x, 4.0f, 1e-4f) << "released";
}

// Through a perspective camera the pointer is taken at the dragged object's
// depth, not at that of the item it is held by.
TEST_F(SpriteUITest, ADragItemFollowsThePointerInItsOwnPlane)
{
    camera->SetOrthographic(false);
    camera->SetFieldOfView(60.0f);
    GameObject* itemHolder = nullptr;
    vexoUIItem* item = Item("handle", 0, 0, 4, 4, &itemHolder);
    // The handle lies 20 units from the eye and the dragged object 10. In perspective, a pixel at
    // the handle's depth is worth twice as much, so the two planes give clearly different results.
    static_cast<Transform*>(itemHolder->GetTransform())->SetPosition(Vector3f(0, 0, 10));
    GameObject& holder = Make("dragged", {});
    holder.Deactivate(kNormalDeactivate);
    auto* drag = AddKitScript<vexoUIDragItem>(holder);
    drag->uiItem = item;
    holder.Activate();
    Transform& place = *static_cast<Transform*>(holder.GetTransform());
    Frame(100, 50, +1);
    Frame(130, 50);
    // Ten units in front of the eye a pixel spans 2 x 10 x tan(30 degrees) / 100.
    const float unitsPerPixel = 2.0f * 10.0f * std::tan(30.0f * 3.14159265f / 180.0f) / 100.0f;
    // A pixel is worth about 0.115 units here, so 30 pixels make about 3.46. Measured at the
    // handle's depth it would be twice that, 6.93.
    EXPECT_NEAR(place.GetPosition().x, 30.0f * unitsPerPixel, 1e-3f);
    EXPECT_NEAR(place.GetPosition().z, 0.0f, 1e-5f);
    Frame(130, 50, -1);
}

// A held down button steps at once, after 0.55 s and every 0.45 s after that.
TEST_F(SpriteUITest, AHeldScrollbarButtonRepeatsItsStep)
{
    GameObject* downHolder = nullptr;
    vexoUIItem* down = Item("down", 0, 0, 2, 2, &downHolder);
    GameObject& holder = Make("bar", {});
    holder.Deactivate(kNormalDeactivate);
    auto* bar = AddKitScript<vexoUIScrollbar>(holder);
    bar->downButton = down;
    holder.Activate();
    Frame(100, 50, +1, 0.1);
    EXPECT_NEAR(bar->Value(), 0.1f, 1e-5f);
    // Frame k comes 0.1 k s after the press.
    const float expected[] = {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.3f};
    // The first repeat is due at 0.55 s and shows in the first frame after it, k = 6 at 0.6 s. The
    // next wait of 0.45 s counts from that frame and ends at 1.05 s, so it shows at k = 11 and not
    // yet at k = 10.
    for (int k = 1; k <= 11; ++k)
    {
        Frame(100, 50, 0, 0.1);
        EXPECT_NEAR(bar->Value(), expected[k - 1], 1e-5f) << k;
    }
    Frame(100, 50, -1, 0.1);
    // Ten frames are a full second, more than two repeat intervals, so a repeat still running
    // after the release would show in the value.
    for (int i = 0; i < 10; ++i)
        Frame(100, 50, 0, 0.1);
    EXPECT_NEAR(bar->Value(), 0.3f, 1e-5f) << "released";
}
} // namespace SpriteUITestsFile
namespace SpriteUITestsFile
{
// The mask component: its mesh and thin box when it wakes, the box taken
// away when it builds without one, and resized by a layout that snaps it.
TEST_F(SpriteUITest, AMaskBuildsItsRectangleAndBoxAndALayoutResizesIt)
{
    GameObject& holder = Make("mask", {"MeshFilter", "MeshRenderer"});
    // Asleep while the size is set, since the mask builds its mesh and box for that size on
    // waking. The object was made without a collider, so the box found below was added by the
    // mask.
    holder.Deactivate(kNormalDeactivate);
    auto* mask = AddKitScript<vexoUIMask>(holder);
    mask->size = VelkoEngine::Vector2(2, 1);
    holder.Activate();
    Mesh* mesh = holder.QueryComponent<MeshFilter>()->GetSharedMesh();
    ASSERT_NE(mesh, nullptr);
    BoxCollider* box = holder.QueryComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetCenter(), Vector3f(0, 0, -1));
    EXPECT_EQ(box->GetSize(), Vector3f(2, 1, 0.0002f));

    GameObject& layoutHolder = Make("layout", {});
    auto* layout = AddKitScript<vexoUILayout>(layoutHolder);
    static_cast<Transform*>(holder.GetTransform())->SetParent(static_cast<Transform*>(layoutHolder.GetTransform()));
    auto* item = Trellis::New<vexoUILayoutItem>();
    item->gameObj = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&holder));
    item->UIMask = mask;
    item->snapLeft = item->snapRight = true;
    layout->SetItems({item});
    // Both sides are snapped and only the right edge moves, by 1, so the mask is stretched from 2
    // to 3 instead of being shifted. The box follows the same width.
    layout->Reshape(VelkoEngine::Vector3(0, 0, 0), VelkoEngine::Vector3(1, 0, 0), true);
    EXPECT_NEAR(mask->size.x, 3.0f, 1e-5f);
    EXPECT_NEAR(box->GetSize().x, 3.0f, 1e-5f);

    EXPECT_EQ(static_cast<Trellis::ScriptObject*>(mask->ThisMeshFilter()), ScriptingWrapperFor(holder.QueryComponent<MeshFilter>()));
    EXPECT_EQ(static_cast<Trellis::ScriptObject*>(mask->ThisBoxCollider()), ScriptingWrapperFor(box));
    auto* other = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    // This mesh was not made through Make, so it is noted here for TearDown to destroy.
    objects.push_back(other->GetInstanceID());
    auto* otherWrapper = static_cast<VelkoEngine::Mesh*>(ScriptingWrapperFor(other));
    EXPECT_EQ(mask->FillMesh(otherWrapper), otherWrapper);
    // FillMesh writes the rectangle into the mesh it is given and hands the same one back: four
    // corners, and half of the width of 3 as the extent.
    EXPECT_EQ(other->GetVertexCount(), 4u);
    EXPECT_NEAR(other->GetBounds().m_Extent.x, 1.5f, 1e-5f);
    mask->OnDrawGizmosSelected();

    mask->createBoxCollider = false;
    mask->Build();
    // The box is still there right after Build; its removal takes effect during the next frame.
    Frame(0, 0);
    EXPECT_EQ(holder.QueryComponent<BoxCollider>(), nullptr);
    EXPECT_EQ(mask->ThisBoxCollider(), nullptr) << "a destroyed box is looked up again";
}
} // namespace SpriteUITestsFile
namespace SpriteUITestsFile
{
// The higher-depth UI camera is tried first; a collider without an item that
// it hits ends the search, so nothing is pressed.
TEST_F(SpriteUITest, TheDeeperDrawnUICameraHitsFirstAndABareColliderHidesTheItemsBehindIt)
{
    // Two cameras with the same view look at one button. First both can hit it, then a cover that
    // only the front camera sees lies before it, and last the front camera is gone.
    vexoUIItem* button = Item("button", 0, 0);
    Events events;
    Record(button, events);
    GameObject& front = Make("front camera", {"Camera"});
    static_cast<Transform*>(front.GetTransform())->SetPosition(Vector3f(0, 0, -10));
    Camera& frontCamera = *front.QueryComponent<Camera>();
    frontCamera.SetOrthographic(true);
    frontCamera.SetOrthographicSize(5.0f);
    frontCamera.SetDepth(3.0f);
    GetRenderManager().ProcessPendingCameraChanges();
    AddKitScript<vexoUICamera>(front);
    Frame(100, 50, +1);
    Frame(100, 50, -1);
    // The button lies under both cameras' rays but is pressed once: the first hit settles the
    // search.
    EXPECT_EQ(events, (Events{"down", "up", "click", "release"}));
    events.clear();
    // A bare box in front of the button, on a layer only the deeper-drawn
    // camera's rays see: the other camera would hit the button.
    GameObject& cover = Make("cover", {"BoxCollider"});
    cover.SetLayer(8);
    static_cast<Transform*>(cover.GetTransform())->SetPosition(Vector3f(0, 0, -1));
    // The cover spans z = -1.1 to -0.9 and so lies before the button's front face at -0.5.
    cover.QueryComponent<BoxCollider>()->SetSize(Vector3f(4, 4, 0.2f));
    // Bit 8 is cleared in the first camera's mask and all others stay set, so its rays pass
    // through layer 8 and would find the button. If no press comes, the search has to have ended
    // at the front camera's hit on the cover.
    KitScriptOn<vexoUICamera>(static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&camera->GetGameObject())))
        ->AssignRaycastLayerMask(~(1 << 8));
    Frame(100, 50, +1);
    Frame(100, 50, -1);
    EXPECT_EQ(events, Events{});
    // The deeper-drawn camera gone, the other one's ray reaches the button.
    DestroyObjectWithChecks(&front, true);
    // The removed camera has to be processed before the next frame, so that the hit test runs with
    // the remaining one alone. The cover is still in place, but this camera's mask leaves it out.
    GetRenderManager().ProcessPendingCameraChanges();
    Frame(100, 50, +1);
    Frame(100, 50, -1);
    EXPECT_EQ(events, (Events{"down", "up", "click", "release"}));
}

// The older button does not start a press when a collider lies in front of it.
TEST_F(SpriteUITest, TheOlderButtonIsBlockedByAColliderInFrontOfIt)
{
    GameObject* holder = nullptr;
    vexoButton* button = OlderButton(holder);
    GameObject& cover = Make("cover", {"BoxCollider"});
    // The cover sits around z = -2, the button's front face at -0.5, so the ray from the eye meets
    // the cover first. The button shoots that ray itself, so this does not go through the UI
    // manager.
    static_cast<Transform*>(cover.GetTransform())->SetPosition(Vector3f(0, 0, -2));
    cover.QueryComponent<BoxCollider>()->SetSize(Vector3f(4, 4, 0.2f));
    int downs = 0;
    button->ButtonDownEvent.Add(&downs, &downs, [&downs](vexoButton*) { ++downs; });
    Frame(0, 0);
    Frame(100, 50, +1);
    Frame(100, 50, -1);
    EXPECT_EQ(downs, 0);
    EXPECT_FALSE(button->buttonDown);
}

// Script callbacks join the button's events in the order added, beside
// native ones, and leave them again by target and method.
TEST_F(SpriteUITest, TheOlderButtonsEventsTakeScriptCallbacksInOrder)
{
    // Script delegates are made from functions without captures, so they reach the test's vector
    // through this static pointer. It is cleared at the end because the vector is a local.
    static Events* s_Events = nullptr;
    Events events;
    s_Events = &events;
    GameObject* holder = nullptr;
    vexoButton* button = OlderButton(holder);
    const auto down = [](Trellis::ScriptObject*, vexoButton*) { s_Events->push_back("script down"); };
    const auto pressed = [](Trellis::ScriptObject*, vexoButton*) { s_Events->push_back("script pressed"); };
    button->add_ButtonDownEvent(vexoButtonHandlerDelegate::New(down, button));
    button->ButtonDownEvent.Add(&events, &events, [&events](vexoButton*) { events.push_back("down"); });
    button->add_ButtonPressedEvent(vexoButtonHandlerDelegate::New(pressed, button));
    button->add_ButtonAutoFireEvent(vexoButtonHandlerDelegate::New(pressed, button));
    // A newly made delegate removes the earlier one, since equality goes by target and method and
    // not by object. With its last handler gone, the event's field is null again.
    button->remove_ButtonAutoFireEvent(vexoButtonHandlerDelegate::New(pressed, button));
    EXPECT_EQ(button->m_ButtonAutoFireEventHandlers, nullptr);
    Frame(0, 0);
    Frame(100, 50, +1);
    Frame(100, 50, -1);
    EXPECT_EQ(events, (Events{"script down", "down", "script pressed"}));
    button->remove_ButtonDownEvent(vexoButtonHandlerDelegate::New(down, button));
    // The first press keeps its pressed look for 0.3 s. These frames wait about 0.33 s, so the
    // second press meets a button at rest.
    for (int i = 0; i < 20; ++i)
        Frame(0, 0);
    events.clear();
    Frame(100, 50, +1);
    Frame(100, 50, -1);
    EXPECT_EQ(events, (Events{"down", "script pressed"}));
    s_Events = nullptr;
}

// Three states: each click shows the next; index 3 shows none, and the next
// click goes back to the first.
TEST_F(SpriteUITest, AMultiStateButtonCyclesItsLooks)
{
    GameObject* holder = nullptr;
    vexoUIItem* item = Item("states", 0, 0, 2, 2, &holder);
    // The looks are handed to the button as a script array, and the native vector in the same
    // order is used to read which of them are active.
    auto* looks = static_cast<GameObjectArray*>(Trellis::NewArray(Trellis::ClassOf<VelkoEngine::GameObject>(), 3));
    std::vector<GameObject*> states;
    for (size_t i = 0; i < 3; ++i)
    {
        GameObject& state = Make("state", {});
        states.push_back(&state);
        looks->At(i) = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&state));
    }
    holder->Deactivate(kNormalDeactivate);
    auto* button = AddKitScript<vexoUIMultiStateToggleButton>(*holder);
    button->uiItem = item;
    button->states = looks;
    holder->Activate();
    Frame(0, 0);
    // Writes one digit a look, in index order: "010" means only the second is shown.
    auto shown = [&]
    {
        std::string s;
        for (GameObject* state : states)
            s += state->IsSelfActive() ? "1" : "0";
        return s;
    };
    EXPECT_EQ(shown(), "100");
    item->SimulateClick();
    EXPECT_EQ(shown(), "010");
    // One past the last look is a legal index that hides them all. The next click wraps round to 0
    // and does not count further.
    button->set_Index(3);
    EXPECT_EQ(shown(), "000");
    item->SimulateClick();
    EXPECT_EQ(shown(), "100");
    EXPECT_EQ(button->Index(), 0);

    // Script callbacks on the item's and the button's events, and the
    // properties and events as scripts find them.
    static std::vector<std::string>* s_Heard = nullptr;
    std::vector<std::string> heard;
    s_Heard = &heard;
    const auto clicked = [](Trellis::ScriptObject*) { s_Heard->push_back("click"); };
    const auto toggled = [](Trellis::ScriptObject*, vexoUIMultiStateToggleButton* b) { s_Heard->push_back("state " + std::to_string(b->Index())); };
    // The button hooked onto the item's click when it was enabled, before this callback was added.
    // The first click therefore gives "state 1" before "click". After the removal, the second
    // click gives only "state 2".
    item->add_OnClick(vexoKitEvent<>::New(clicked, item));
    button->add_OnStateToggle(vexoKitEvent<vexoUIMultiStateToggleButton*>::New(toggled, button));
    item->SimulateClick();
    item->remove_OnClick(vexoKitEvent<>::New(clicked, item));
    item->SimulateClick();
    EXPECT_EQ(heard, (std::vector<std::string>{"state 1", "click", "state 2"})) << "the button listened first";
    EXPECT_EQ(item->m_OnClickHandlers, nullptr);
    s_Heard = nullptr;
    // A parameter count of -1 accepts any, which lets getters, setters and event methods share one
    // loop.
    for (const char* method : {"get_Index", "set_Index", "add_OnStateToggle", "remove_OnStateToggle"})
        EXPECT_NE(Trellis::ClassOf<vexoUIMultiStateToggleButton>()->FindOwnMethod(method, -1), nullptr) << method;
    EXPECT_NE(Trellis::ClassOf<vexoUIItem>()->FindOwnMethod("add_OnClick", 1), nullptr);
    EXPECT_NE(Trellis::ClassOf<vexoUIManager>()->FindOwnMethod("get_InputEnabled", 0), nullptr);
    EXPECT_NE(Trellis::ClassOf<vexoUIScrollbar>()->FindOwnMethod("add_OnScroll", 1), nullptr);
    EXPECT_NE(Trellis::ClassOf<vexoUIScrollableArea>()->FindOwnMethod("set_ContentLength", 1), nullptr);
    EXPECT_NE(Trellis::ClassOf<vexoUILayout>()->FindOwnMethod("remove_OnReshape", 1), nullptr);
}
} // namespace SpriteUITestsFile
namespace SpriteUITestsFile
{
// Fingers through the engine's touch layer, over a game view as large as the
// window, so that a point is a pixel (origin top left).
struct SpriteUITouchTest : SpriteUITest
{
    // The screen manager is copied out and put back by value, since the tests replace its contents
    // and not a pointer to it.
    ScreenManagerIPhone savedScreen;
    std::shared_ptr<TouchView> view = std::make_shared<TouchView>(TouchView{0.0f, 0.0f, 200.0f, 100.0f});
    // The fingers now on the glass, passed along with each event. The other vector keeps every
    // finger of the test, ended ones too, so the index Begin returns stays valid.
    std::vector<TouchHandle> down;
    std::vector<TouchHandle> fingers;

    void SetUp() override
    {
        SpriteUITest::SetUp();
        savedScreen = GetScreenManager();
        GetScreenManager() = ScreenManagerIPhone();
        // The surface has the size of the window and of the view, so no scaling comes between a
        // touch and the UI.
        GetScreenManager().UpdateSurface(200, 100, kPortrait);
        SetTouchGameView(view);
        InitTouches();
    }
    void TearDown() override
    {
        // Undone in reverse: the touches go first, then the view they refer to, then the screen,
        // and the base fixture's scene last.
        CleanupInput();
        SetTouchGameView(nullptr);
        GetScreenManager() = savedScreen;
        SpriteUITest::TearDown();
    }
    // A finger at pixel (x, y), y from the bottom as the screen counts.
    int Begin(float x, float y)
    {
        TouchHandle touch = std::make_shared<PlatformTouch>();
        touch->view = view;
        // The view counts y from the top, so y = 60 from the bottom becomes 40. Both locations
        // start out equal, so a new touch carries no movement.
        touch->location = touch->previousLocation = Vector2f(x, 100.0f - y);
        touch->phase = kTouchBegan;
        fingers.push_back(touch);
        // Joins the down list before it is sent, since the list passed with a beginning touch has
        // to contain it.
        down.push_back(touch);
        Send(touch);
        return int(fingers.size()) - 1;
    }
    void Move(int finger, float x, float y)
    {
        // The old location is kept before it is overwritten; the distance between the two is the
        // movement reported.
        fingers[size_t(finger)]->previousLocation = fingers[size_t(finger)]->location;
        fingers[size_t(finger)]->location = Vector2f(x, 100.0f - y);
        fingers[size_t(finger)]->phase = kTouchMoved;
        Send(fingers[size_t(finger)]);
    }
    void End(int finger, int phase = kTouchEnded)
    {
        fingers[size_t(finger)]->phase = phase;
        // Sent while the finger is still in the down list, and taken out only afterwards.
        Send(fingers[size_t(finger)]);
        std::erase(down, fingers[size_t(finger)]);
    }
    void Send(const TouchHandle& touch)
    {
        const TouchHandle changed[] = {touch};
        // Hands over the one touch that changed together with all fingers that are down.
        ProcessTouches(changed, down);
    }
    void TouchFrame()
    {
        // Turns the collected events into this frame's touches before the scripts run, as Frame
        // does with the mouse.
        UpdateTouches();
        world.RunFrame(1.0 / 60.0);
        input.ClearKeysDownUp();
    }
};

// In single-touch mode there is one press at a time, and it goes to the newest finger. On another
// item, the first item is let go without a click. On the same item, the press carries on under the
// new finger, and lifting the old one has no effect.
TEST_F(SpriteUITouchTest, ASecondFingerEndsAHeldPressUnlessItTouchesTheSameItem)
{
    vexoUIItem* left = Item("left", -4, 0);
    vexoUIItem* right = Item("right", 4, 0);
    Events events;
    Record(left, events, "left ");
    Record(right, events, "right ");
    const int first = Begin(60, 50);
    TouchFrame();
    EXPECT_EQ(events, (Events{"left down"}));
    // A second finger on the other item: the held one leaves without a click.
    const int second = Begin(140, 50);
    TouchFrame();
    EXPECT_EQ(events, (Events{"left down", "left up", "left release", "right down"}));
    End(second);
    TouchFrame();
    End(first);
    TouchFrame();
    // The first finger lost its press to the second, so lifting it later adds nothing for the left
    // item.
    EXPECT_EQ(events, (Events{"left down", "left up", "left release", "right down", "right up", "right click", "right release"}));
    // A second finger on the same item keeps it pressed, following the new finger.
    events.clear();
    const int third = Begin(60, 50);
    TouchFrame();
    // (62, 52) lies on the left item too, which covers pixels 50..70 by 40..60.
    const int fourth = Begin(62, 52);
    TouchFrame();
    End(third);
    TouchFrame();
    EXPECT_TRUE(left->IsPressed());
    Move(fourth, 64, 50);
    TouchFrame();
    End(fourth);
    TouchFrame();
    EXPECT_EQ(events, (Events{"left down", "left up", "left click", "left release"}));
}
} // namespace SpriteUITestsFile
namespace SpriteUITestsFile
{
// Glyphs 0.4 wide, 0.5 apart: n letters are 0.5 n - 0.1 wide.
TEST_F(SpriteUITest, ATextWiderThanItsFieldShowsItsEndAndALayoutWidensTheField)
{
    VexoKit::vexoFontData font;
    font.version = 2;
    font.lineHeight = 1.0f;
    font.texelSize = VexoKit::Vector2(0.01f, 0.01f);
    font.chars.resize(128);
    // All 128 characters get the same shape, so a text's width depends only on its length.
    for (VexoKit::vexoFontChar& g : font.chars)
    {
        g.p0 = VexoKit::Vector3(0, 1, 0);
        g.p1 = VexoKit::Vector3(0.4f, 0, 0);
        g.advance = 0.5f;
    }
    GameObject& fontHolder = Make("font", {});
    fontHolder.Deactivate(kNormalDeactivate);
    auto* fontData = AddKitScript<vexoFontData>(fontHolder);
    KitStoredFieldsSupport::StoreFontFields(*fontData, font);
    fontHolder.Activate();

    GameObject& labelHolder = Make("label", {"MeshFilter", "MeshRenderer"});
    labelHolder.Deactivate(kNormalDeactivate);
    auto* label = AddKitScript<vexoTextMesh>(labelHolder);
    label->Record().version = 1;
    label->Record().font = fontData;
    labelHolder.Activate();

    GameObject* fieldHolder = nullptr;
    vexoUIItem* field = Item("field", 0, 0, 6, 2, &fieldHolder);
    GameObject& layoutHolder = Make("layout", {});
    auto* layout = AddKitScript<vexoUILayout>(layoutHolder);
    GameObject& holder = Make("input", {});
    holder.Deactivate(kNormalDeactivate);
    auto* text = AddKitScript<vexoUITextInput>(holder);
    text->selectionBtn = field;
    text->inputLabel = label;
    // Four letters are 1.9 wide and fit into 2.0; five would be 2.4. So the label shows the last
    // four, while Text still returns the whole string.
    text->fieldLength = 2.0f;
    text->layoutItem = layout;
    holder.Activate();
    text->set_Text(Trellis::NewString("abcdefgh"));
    EXPECT_EQ(ScriptingStringToUTF8(label->text()), "efgh");
    EXPECT_EQ(ScriptingStringToUTF8(text->Text()), "abcdefgh");
    // The layout grows by 2, so the field becomes 4.0 wide. Eight letters are 3.9 wide and fit
    // now, and the label is refreshed without a new set_Text.
    layout->Reshape(VelkoEngine::Vector3(0, 0, 0), VelkoEngine::Vector3(2, 0, 0), true);
    EXPECT_FLOAT_EQ(text->fieldLength, 4.0f);
    EXPECT_EQ(ScriptingStringToUTF8(label->text()), "abcdefgh");
}
} // namespace SpriteUITestsFile
namespace SpriteUITestsFile
{
// Cancelling takes two frames. In the first, the item is still pressed and merely stores the touch
// with its Canceled phase. In the second there is no touch any more, and the press ends with "up"
// and "release" but no "click".
TEST_F(SpriteUITouchTest, ACanceledTouchMovesThePressWhichEndsWithoutAClickOnceTheFingerIsGone)
{
    vexoUIItem* item = Item("held", 0, 0);
    Events events;
    Record(item, events);
    const int finger = Begin(100, 50);
    TouchFrame();
    End(finger, kTouchCanceled);
    TouchFrame();
    EXPECT_EQ(events, (Events{"down"}));
    EXPECT_TRUE(item->IsPressed());
    EXPECT_EQ(item->Touch().phase(), VelkoEngine::TouchPhase::Canceled);
    TouchFrame();
    EXPECT_EQ(events, (Events{"down", "up", "release"}));
    EXPECT_FALSE(item->IsPressed());
}

// Five slots mean five touches at a time; the sixth finger presses nothing although it lies on an
// item. Pressing and releasing both run through the touches in order, so each item finishes up,
// click and release before the next one begins.
TEST_F(SpriteUITouchTest, OnlyTheFirstFiveOfSixTouchesAreHitInMultiTouchMode)
{
    manager->set_UseMultiTouch(true);
    static const char* const kNames[] = {"0", "1", "2", "3", "4", "5"};
    Events events;
    std::vector<vexoUIItem*> items;
    std::vector<int> touches;
    // Six items 3 units apart, each under one finger.
    for (int i = 0; i < 6; ++i)
    {
        // x = -7.5 + 3i is pixel 25 + 30i, the place of finger i below. The items are 2 wide and 3
        // apart, so no finger touches two.
        items.push_back(Item(kNames[i], -7.5f + 3.0f * float(i), 0));
        Record(items.back(), events, std::string(kNames[i]) + " ");
    }
    for (int i = 0; i < 6; ++i)
        touches.push_back(Begin(25.0f + 30.0f * float(i), 50));
    // All six fingers come down before this one frame, so the limit is met within a single pass.
    TouchFrame();
    EXPECT_EQ(events, (Events{"0 down", "1 down", "2 down", "3 down", "4 down"}));
    EXPECT_FALSE(items[5]->IsPressed());
    events.clear();
    for (int touch : touches)
        End(touch);
    TouchFrame();
    Events expected;
    for (int i = 0; i < 5; ++i)
        for (const char* event : {"up", "click", "release"})
            expected.push_back(std::string(kNames[i]) + " " + event);
    EXPECT_EQ(events, expected);
}

// The older button by fingers: a second finger during a press, and a press
// whose callback deactivates the button.
TEST_F(SpriteUITouchTest, TheOlderButtonIgnoresASecondFingerAndSkipsItsWaitWhenItsPressDeactivatesIt)
{
    // This setting is global and not part of what the fixture restores, so the test remembers it
    // and puts it back on its last line.
    const bool multiTouch = GetMultipleTouchEnabled();
    SetMultipleTouchEnabled(true);
    GameObject* holder = nullptr;
    vexoButton* button = OlderButton(holder);
    Events events;
    button->ButtonDownEvent.Add(&events, &events, [&events](vexoButton*) { events.push_back("down"); });
    button->ButtonUpEvent.Add(&events, &events, [&events](vexoButton*) { events.push_back("up"); });
    button->ButtonPressedEvent.Add(&events, &events, [&events](vexoButton*) { events.push_back("pressed"); });
    TouchFrame();

    const int first = Begin(100, 50);
    TouchFrame();
    const int second = Begin(102, 52);
    TouchFrame();
    End(second);
    TouchFrame();
    EXPECT_EQ(events, (Events{"down"}));
    // The second finger has come and gone on the button without a further event, and the press
    // still belongs to the first.
    EXPECT_TRUE(button->buttonDown);
    End(first);
    TouchFrame();
    EXPECT_EQ(events, (Events{"down", "up", "pressed"}));
    // The press is complete, but the button counts as down until its 0.3 s are over, which the
    // twenty frames below wait for.
    EXPECT_TRUE(button->buttonDown);
    for (int i = 0; i < 20; ++i)
        TouchFrame();
    EXPECT_FALSE(button->buttonDown);

    // The pressed callback deactivates the button: the press ends in its own
    // frame, without the wait (a deactivated object's waits never end).
    int deactivations = 0;
    // Added beside the recording callback, which stays in place. It runs inside the button's own
    // press handling, so the button has to cope with being inactive when the callback returns.
    button->ButtonPressedEvent.Add(&deactivations, &deactivations,
                                   [&deactivations, holder](vexoButton*)
                                   {
                                       ++deactivations;
                                       holder->Deactivate(kNormalDeactivate);
                                   });
    const int third = Begin(100, 50);
    TouchFrame();
    End(third);
    TouchFrame();
    EXPECT_EQ(deactivations, 1);
    EXPECT_FALSE(holder->IsSelfActive());
    EXPECT_FALSE(button->buttonDown);
    SetMultipleTouchEnabled(multiTouch);
}

// A manual-pump audio manager in its slot and tone clips for the test.
struct SpriteUISoundTest : SpriteUITest
{
    std::unique_ptr<ManualAudio> audio;

    void SetUp() override
    {
        SpriteUITest::SetUp();
        // Made after the base SetUp has copied the manager context, so that copy holds what was
        // there before this manager.
        audio = std::make_unique<ManualAudio>("velko_kit_sprite_sounds");
    }
    void TearDown() override
    {
        // The sources go with the scene's objects before their manager.
        SpriteUITest::TearDown();
        audio.reset();
    }
    // Makes a tone clip under the given file name and frequency and returns its script wrapper,
    // the type that the sound item's fields take.
    VelkoEngine::AudioClip* Tone(const char* fileName, float frequency)
    {
        return static_cast<VelkoEngine::AudioClip*>(ScriptingWrapperFor(audio->Tone(fileName, frequency)));
    }
};

TEST_F(SpriteUISoundTest, ASoundItemPlaysTheClipsItHookedAtEnableThroughTheOneAudioManager)
{
    GameObject* holder = nullptr;
    vexoUIItem* item = Item("noisy", 0, 0, 2, 2, &holder);
    holder->Deactivate(kNormalDeactivate);
    auto* sound = AddKitScript<vexoUISoundItem>(*holder);
    sound->uiItem = item;
    // Clips are hooked up when the script is enabled, so the two go in while the holder is
    // inactive.
    sound->downButtonSound = Tone("down.wav", 440.0f);
    sound->clickButtonSound = Tone("click.wav", 880.0f);
    holder->Activate();

    // The audio manager is made on first need, with a silent source of its own.
    vexoUIAudioManager* speaker = vexoUIAudioManager::Instance();
    ASSERT_NE(speaker, nullptr);
    auto* speakerObject = KitNative<GameObject>(speaker->gameObject());
    ASSERT_NE(speakerObject, nullptr);
    // The audio manager creates its own object and not through Make, so its ID is noted here for
    // TearDown.
    objects.push_back(speakerObject->GetInstanceID());
    EXPECT_EQ(std::string(speakerObject->GetName()), "vexoUIAudioManager");
    AudioSource* source = speakerObject->QueryComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->GetPlayOnAwake());
    EXPECT_EQ(vexoUIAudioManager::Instance(), speaker);

    // Down and click have clips; up and release none.
    Play({{100, +1}, {100, -1}});
    // The count of one-shots only ever grows in this test, so each check adds to the last: 2 for
    // down and click.
    EXPECT_EQ(source->GetOneShotCount(), 2);
    // A clip set while enabled is hooked at the next enable.
    sound->upButtonSound = Tone("up.wav", 660.0f);
    Play({{100, +1}, {100, -1}});
    // Still two sounds a click: the up clip set just before is not heard until the script is
    // enabled again.
    EXPECT_EQ(source->GetOneShotCount(), 4);
    sound->set_enabled(false);
    Play({{100, +1}, {100, -1}});
    // Disabled, the script has let go of the item's events, and a full click adds no sound.
    EXPECT_EQ(source->GetOneShotCount(), 4);
    sound->set_enabled(true);
    Play({{100, +1}, {100, -1}});
    // Enabling again hooks all three clips, so one click now adds three: 4 + 3 = 7.
    EXPECT_EQ(source->GetOneShotCount(), 7);

    // A second audio manager removes itself.
    GameObject& other = Make("other speaker", {});
    vexoUIAudioManager* second = AddKitScript<vexoUIAudioManager>(other);
    // The second manager is gone after this frame, and Instance still answers with the first.
    Frame(0, 0);
    EXPECT_FALSE(KitAlive(second));
    EXPECT_EQ(vexoUIAudioManager::Instance(), speaker);
}
} // namespace SpriteUITestsFile
