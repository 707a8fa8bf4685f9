/*
 * Drives the UI kit's widgets, depth tools and component rules against real scene objects and
 * checks the sizes, positions, depths and log lines that come out. The widget tests build a root,
 * a camera and a panel first, hang quads under the root, change them through setters or the kit's
 * tools and read the result back. Anchors, layers and geometry are brought up to date by
 * UIBehaviour::RunFrame, so a change to one of those is checked only after a frame has run. The
 * later tests need no prepared scene: they look at what classes declare and at what adding a
 * component brings along.
 */
#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "kits/ui/UICamera.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIExamples.h"
#include "kits/ui/UIInput.h"
#include "kits/ui/UIKeyBinding.h"
#include "kits/ui/UIPlayTween.h"
#include "kits/ui/UIScrollView.h"
#include "kits/ui/UITexture.h"
#include "kits/ui/UIToggle.h"
#include "kits/ui/WexelDebug.h"
#include "kits/ui/WexelMath.h"
#include "kits/ui/WexelTools.h"
#include "scripting-api/Attributes/Attributes.h"
#include "tests/kits/ui/UIKitTestSupport.h"

namespace WidgetTestsFile
{
using namespace UIKitTestSupport;

// Adds nothing of its own: root, panel, log, objects and the helpers come from UIScene and its
// support namespace. It gives the tests here a suite name of their own.
struct WidgetTest : UIScene
{
};

TEST_F(WidgetTest, SizesAspectsAndTheMinimum)
{
    MakeRootCameraPanel();
    QuadWidget* w = AddQuad(*root->gameObject(), "w", 0, MakeMaterial("M"));
    // A width of 1 is raised to the smallest allowed side, 2.
    w->set_width(1);
    EXPECT_EQ(w->width(), 2);
    // Setting both sides while no aspect lock is on stores their ratio, 50 / 25 = 2. The lock
    // below works with this stored value, so this call has to come before it.
    w->SetDimensions(50, 25);
    EXPECT_FLOAT_EQ(w->aspectRatio, 2.0f);
    w->keepAspectRatio = UIWidget::AspectRatioSource::BasedOnHeight;
    // With the height leading, the requested width of 10 is dropped and 30 * 2 = 60 takes its
    // place.
    w->SetDimensions(10, 30);
    EXPECT_EQ(w->width(), 60);
    EXPECT_EQ(w->height(), 30);
    w->set_width(100);
    EXPECT_EQ(w->width(), 60) << "the width follows the height";
    // The leading side can still be set, and it takes the other along: 40 * 2 = 80.
    w->set_height(40);
    EXPECT_EQ(w->height(), 40);
    EXPECT_EQ(w->width(), 80);
}

TEST_F(WidgetTest, AdjustingACentredWidgetKeepsItsSidesEven)
{
    MakeRootCameraPanel();
    QuadWidget* w = AddQuad(*root->gameObject(), "w", 0, MakeMaterial("M"), 100, 40);
    // The right edge is asked to move by 3. A centred widget keeps an even width, so 103 becomes
    // 102, and the centre moves by half of the 2 gained while the left edge stays at -50.
    WexelMath::AdjustWidget(*w, 0, 0, 3, 0);
    EXPECT_EQ(w->width(), 102);
    EXPECT_FLOAT_EQ(LocalPosition(T(*w)).x, 1.0f);
    // Shrinking below the minimum keeps the side that did not move in place.
    QuadWidget* left = AddQuad(*root->gameObject(), "left", 1, MakeMaterial("N"), 100, 40);
    // With the pivot on the left, the local position is that of the left edge, so an unchanged x
    // below means that this edge did not move.
    left->set_pivot(Pivot::Left);
    const float before = LocalPosition(T(*left)).x;
    // 100 - 150 would be negative, so the width stops at the minimum of 10 passed as the last but
    // one argument.
    WexelMath::AdjustWidget(*left, 0, 0, -150, 0, 10, 10);
    EXPECT_EQ(left->width(), 10);
    EXPECT_FLOAT_EQ(LocalPosition(T(*left)).x, before);
    // Dragging the centre handle to 111 x 50 gives 110 and keeps the centre.
    QuadWidget* c = AddQuad(*root->gameObject(), "c", 2, MakeMaterial("O"), 100, 50);
    // The growth of 11 is shared by both sides as 5 each in whole units, 10 in total, so the
    // centre has no reason to move.
    WexelMath::ResizeWidget(*c, Pivot::Center, 111, 50, 2, 2);
    EXPECT_EQ(c->width(), 110);
    EXPECT_FLOAT_EQ(LocalPosition(T(*c)).x, 0.0f);
}

TEST_F(WidgetTest, AnchoredCentredWidgetGrowsByEvenSteps)
{
    MakeRootCameraPanel();
    Material* m = MakeMaterial("M");
    QuadWidget* container = AddQuad(*root->gameObject(), "container", 0, m, 300, 100);
    GameObject& go = Make("w", container->gameObject());
    QuadWidget* w = UIBehaviour::Add<QuadWidget>(go);
    w->mat = m;
    // The container is 300 wide around its centre, so its sides are at -150 and 150. The offsets
    // put the widget's edges at -100 and 100, which is the width of 200 expected after the first
    // frame.
    w->leftAnchor.Set(&T(*container), 0.0f, 50.0f);
    w->rightAnchor.Set(&T(*container), 1.0f, -50.0f);
    UIBehaviour::RunFrame();
    ASSERT_EQ(w->width(), 200);
    // A step of 3 is cut to the even 2. The frame run afterwards updates the anchors again, so the
    // check also shows that the new width outlives that update.
    w->set_width(203);
    UIBehaviour::RunFrame();
    EXPECT_EQ(w->width(), 202);
    // From 202 the same request is a step of 1, whose even part is 0.
    w->set_width(203);
    UIBehaviour::RunFrame();
    EXPECT_EQ(w->width(), 202) << "an odd step of one changes nothing";
}

// One anchored edge moves that edge alone: the opposite, unanchored edge
// keeps its place, so the widget stretches instead of sliding.
TEST_F(WidgetTest, OneAnchoredEdgeStretchesTheWidgetAndTheOtherEdgeStays)
{
    MakeRootCameraPanel();
    Material* m = MakeMaterial("M");
    QuadWidget* container = AddQuad(*root->gameObject(), "container", 0, m, 300, 100);
    GameObject& plain = Make("plain", root->gameObject());
    // One anchored edge and what it must lead to. The size and position are those along the
    // anchored axis; the other axis has to stay at 100.
    struct Case
    {
        const char* name;
        bool bottom;   // else the left edge
        bool onPlain;  // a plain transform, else the container's sides
        // Offset from the target in pixels, added to the side or point the anchor names.
        int absolute;
        int size;
        float position;
    };
    // A centred 100 x 100 widget at 0: edges at -50 and 50.
    for (const Case& c : {Case{"left on a plain transform", false, true, -30, 80, 10.0f},
                          Case{"left on the container's left side", false, false, 0, 200, -50.0f},
                          Case{"bottom on the container's bottom side", true, false, 10, 90, 5.0f}})
    {
        SCOPED_TRACE(c.name);
        GameObject& go = Make("w", root->gameObject());
        QuadWidget* w = UIBehaviour::Add<QuadWidget>(go);
        w->mat = m;
        // Traced by edges: a left edge at -30 with the right at 50 gives width 80 and centre 10.
        // The container's left side at -150 gives 200 and -50. Its bottom at -50 plus 10 is -40,
        // which with the top at 50 gives height 90 and centre 5.
        Transform* target = c.onPlain ? &T(plain) : &T(*container);
        (c.bottom ? w->bottomAnchor : w->leftAnchor).Set(target, 0.0f, float(c.absolute));
        // Two frames run before the check, so an edge that crept a little further with every
        // anchor update would show.
        UIBehaviour::RunFrame();
        UIBehaviour::RunFrame();
        EXPECT_EQ(c.bottom ? w->height() : w->width(), c.size);
        EXPECT_EQ(c.bottom ? w->width() : w->height(), 100);
        const Vector3 pos = LocalPosition(T(*w));
        EXPECT_FLOAT_EQ(c.bottom ? pos.y : pos.x, c.position);
        // The next case makes another "w" under the same root, so this widget goes first.
        UIBehaviour::Destroy(w);
    }
}

TEST_F(WidgetTest, PanelOrderByDepthThenMaterial)
{
    MakeRootCameraPanel();
    Material* m = MakeMaterial("M");
    Material* n = MakeMaterial("N");
    QuadWidget* a = AddQuad(*root->gameObject(), "a", 0, m);
    QuadWidget* b = AddQuad(*root->gameObject(), "b", 0, m);
    QuadWidget* c = AddQuad(*root->gameObject(), "c", 0, n);
    QuadWidget* none = AddQuad(*root->gameObject(), "none", 0, nullptr);
    QuadWidget* deep = AddQuad(*root->gameObject(), "deep", 1, nullptr);
    EXPECT_EQ(UIWidget::PanelCompareFunc(a, b), 0);
    // Two materials at the same depth are ordered by instance ID. The IDs are handed out at
    // creation and are not fixed by the test, so the expected sign is worked out from them instead
    // of being written down.
    const int mn = m->GetInstanceID() < n->GetInstanceID() ? -1 : 1;
    EXPECT_EQ(UIWidget::PanelCompareFunc(a, c), mn);
    EXPECT_EQ(UIWidget::PanelCompareFunc(c, a), -mn);
    // At equal depth a widget without a material sorts after one that has it, whichever side it is
    // passed on.
    EXPECT_EQ(UIWidget::PanelCompareFunc(a, none), -1);
    EXPECT_EQ(UIWidget::PanelCompareFunc(none, a), 1);
    EXPECT_EQ(UIWidget::PanelCompareFunc(deep, a), 1);
}

TEST_F(WidgetTest, AWidgetOnAnotherLayerThanItsPanelMovesOnceWithAWarning)
{
    MakeRootCameraPanel(8);
    GameObject& go = Make("w", root->gameObject());
    // Set by hand so that the object surely differs from the panel's layer 8 when the widget is
    // added.
    go.SetLayer(0);
    QuadWidget* w = UIBehaviour::Add<QuadWidget>(go);
    w->mat = MakeMaterial("M");
    UIBehaviour::RunFrame();
    EXPECT_EQ(go.GetLayer(), 8u);
    ASSERT_EQ(log.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this compares the
    // beginning of the message and leaves the rest of its text open.
    EXPECT_EQ(log[0].rfind("You can't place widgets on a layer different than the UIPanel", 0), 0u);
}

// A kind without its own material, texture or shader setter refuses each
// with the script runtime's not-implemented error; what it draws with stays.
TEST_F(WidgetTest, SettersAKindDoesNotHaveRaiseNotImplemented)
{
    MakeRootCameraPanel();
    Material* material = MakeMaterial("M");
    QuadWidget* w = AddQuad(*root->gameObject(), "w", 0, material);
    // Each setter call is wrapped in a function so that one loop can run them and catch what they
    // raise. They capture the widget pointer by reference and must not outlive this test.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { w->set_material(nullptr); }, "QuadWidget has no material setter"},
        {[&] { w->set_mainTexture(nullptr); }, "QuadWidget has no mainTexture setter"},
        {[&] { w->set_shader(nullptr); }, "QuadWidget has no shader setter"},
    };
    for (const auto& [set, message] : cases)
    {
        try
        {
            set();
            // Reached only if the setter returned normally. The failure is not fatal, so the
            // remaining setters are still tried.
            ADD_FAILURE() << message << ": nothing raised";
        }
        catch (const Trellis::ScriptException& raised)
        {
            // The text of the C++ exception carries the script class name in front, while the
            // script exception's own message is the bare sentence.
            EXPECT_EQ(std::string(raised.what()), std::string("System.NotImplementedException: ") + message);
            EXPECT_EQ(Trellis::GetExceptionMessage(raised.GetException()), message);
        }
    }
    EXPECT_EQ(w->material(), material);
    EXPECT_TRUE(log.empty());
}

TEST_F(WidgetTest, AlmostTransparentWidgetsLoseTheirGeometry)
{
    MakeRootCameraPanel();
    QuadWidget* w = AddQuad(*root->gameObject(), "w", 0, MakeMaterial("M"));
    UIBehaviour::RunFrame();
    ASSERT_TRUE(w->hasVertices());
    // The alpha is small but not zero, so this checks the limit for "almost transparent" and not
    // just a fully invisible widget.
    w->set_alpha(0.0005f);
    UIBehaviour::RunFrame();
    EXPECT_FALSE(w->hasVertices());
    // The quad was the panel's one drawn widget, so without its geometry no draw call is left.
    EXPECT_EQ(panel->drawCalls.size, 0);
}

TEST_F(WidgetTest, AnOldScaleBecomesTheSize)
{
    MakeRootCameraPanel();
    GameObject& go = Make("old", root->gameObject());
    // The scale has to be on the transform before the widget is added: its first frame turns 200 x
    // 50 into the size and puts the scale back to 1.
    T(go).SetLocalScale(Vector3f(200, 50, 1));
    QuadWidget* w = UIBehaviour::Add<QuadWidget>(go);
    UIBehaviour::RunFrame();
    EXPECT_EQ(w->width(), 200);
    EXPECT_EQ(w->height(), 50);
    EXPECT_EQ(LocalScale(T(go)), Vector3(1, 1, 1));
}

TEST_F(WidgetTest, PivotChangeKeepsTheBottomLeftCorner)
{
    MakeRootCameraPanel();
    QuadWidget* w = AddQuad(*root->gameObject(), "w", 0, MakeMaterial("M"), 100, 50);
    // Corner 0 is the bottom left one.
    const Vector3 before = w->worldCorners()[0];
    w->set_pivot(Pivot::TopRight);
    const Vector3 after = w->worldCorners()[0];
    EXPECT_NEAR(after.x, before.x, 1e-5f);
    EXPECT_NEAR(after.y, before.y, 1e-5f);
    // Around the centre pivot the corner is at (-50, -25). With the pivot at the top right the
    // transform must sit a full size away from it: -50 + 100 = 50 and -25 + 50 = 25.
    EXPECT_EQ(LocalPosition(T(*w)), Vector3(50, 25, 0));
}

TEST_F(WidgetTest, DepthsAndNormalisation)
{
    MakeRootCameraPanel();
    // With no widget below the object the next depth is 0, not one above some default.
    EXPECT_EQ(WexelTools::CalculateNextDepth(root->gameObject()), 0);
    QuadWidget* a = AddQuad(*root->gameObject(), "a", 5, MakeMaterial("M"));
    AddQuad(*root->gameObject(), "b", 9, MakeMaterial("N"));
    EXPECT_EQ(WexelTools::CalculateNextDepth(root->gameObject()), 10);
    EXPECT_EQ(WexelTools::GetHierarchy(a->gameObject()), "UI Root\\a");
    // A widget that takes touches of its own (a collider) can be left out.
    QuadWidget* button = AddQuad(*root->gameObject(), "button", 20, MakeMaterial("B"));
    AddComponentByName(*button->gameObject(), "BoxCollider", nullptr);
    // With colliders counted, the button's 20 is the highest and gives 21. With them left out it
    // is the 9 of "b" again, giving 10.
    EXPECT_EQ(WexelTools::CalculateNextDepth(root->gameObject(), false), 21);
    EXPECT_EQ(WexelTools::CalculateNextDepth(root->gameObject(), true), 10);
    EXPECT_EQ(WexelTools::CalculateNextDepth(button->gameObject(), true), 21) << "the object's own widget counts";
}

TEST(AnchorPoint, SetRoundsAndNearestPrefersTheLastOnTies)
{
    AnchorPoint a;
    // Halves round towards the larger number, not away from zero: 2.5 becomes 3 and -2.5 becomes
    // -2.
    a.Set(0.5f, 2.5f);
    EXPECT_EQ(a.absolute, 3);
    a.Set(0.5f, -2.5f);
    EXPECT_EQ(a.absolute, -2);
    // The first two offsets tie at 0, so neither is strictly the nearest and the last one is taken
    // with relative 1, although 5 is the furthest.
    a.SetToNearest(0, 0, 5);
    EXPECT_EQ(a.relative, 1.0f);
    EXPECT_EQ(a.absolute, 5);
    // Distances are compared by magnitude: 1 is less than 3 and 2, so the middle wins and keeps
    // its sign.
    a.SetToNearest(3, -1, 2);
    EXPECT_EQ(a.relative, 0.5f);
    EXPECT_EQ(a.absolute, -1);
}

TEST(WexelTools, PlainFileNamesOnly)
{
    EXPECT_TRUE(WexelTools::IsPlainFileName("options.bytes"));
    // Both kinds of slash are refused on every platform, and so is a double dot anywhere, which is
    // why "x..y" fails too.
    for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "/etc/passwd", "x..y"})
        EXPECT_FALSE(WexelTools::IsPlainFileName(bad)) << bad;
    // The colour text has six digits, so the alpha is not part of it.
    EXPECT_EQ(WexelTools::EncodeColor(Color(1, 0, 0, 1)), "FF0000");
    // Premultiplying scales red, green and blue by the alpha, 1 * 0.5, and leaves the alpha
    // itself.
    EXPECT_EQ(WexelTools::ApplyPMA(Color(1, 1, 1, 0.5f)), Color(0.5f, 0.5f, 0.5f, 0.5f));
}
} // namespace WidgetTestsFile

namespace WidgetTestsFile
{
TEST_F(WidgetTest, DepthsNormaliseAndMoveForwardAndBack)
{
    MakeRootCameraPanel();
    Material* m = MakeMaterial("M");
    QuadWidget* a = AddQuad(*root->gameObject(), "a", 5, m);
    QuadWidget* b = AddQuad(*root->gameObject(), "b", 5, m);
    QuadWidget* c = AddQuad(*root->gameObject(), "c", 9, m);
    // Depths are renumbered from 0 without gaps and equal ones stay equal: 5, 5, 9 become 0, 0, 1.
    WexelTools::NormalizeWidgetDepths();
    EXPECT_EQ(a->depth(), 0);
    EXPECT_EQ(b->depth(), 0);
    EXPECT_EQ(c->depth(), 1);
    // The object goes behind the others and the depths close up again, so "c" gets 0 and "a" moves
    // to 1. Bringing it forward below is the exact reverse.
    WexelTools::PushBack(c->gameObject());
    EXPECT_EQ(c->depth(), 0);
    EXPECT_EQ(a->depth(), 1);
    WexelTools::BringForward(c->gameObject());
    EXPECT_EQ(c->depth(), 1);
    EXPECT_EQ(a->depth(), 0);
    // The answer tells what was adjusted: 0 for a null object, 1 here, where the panel's depth
    // takes the 3.
    EXPECT_EQ(WexelTools::AdjustDepth(nullptr, 3), 0);
    EXPECT_EQ(WexelTools::AdjustDepth(root->gameObject(), 3), 1);
    EXPECT_EQ(panel->depth(), 3);
}

TEST_F(WidgetTest, AddedWidgetsComeOneDepthAbove)
{
    MakeRootCameraPanel();
    AddQuad(*root->gameObject(), "a", 4, MakeMaterial("M"));
    // One above the highest depth below the parent, 4 + 1.
    QuadWidget* added = WexelTools::AddWidget<QuadWidget>(root->gameObject());
    EXPECT_EQ(added->depth(), 5);
    EXPECT_EQ(added->width(), 100);
    EXPECT_EQ(added->layer(), root->layer());
    SetLocalPosition(T(*added), Vector3(1.4f, 2.6f, 0));
    // Goes down the hierarchy and rounds local positions to whole units: 1.4 to 1 and 2.6 to 3.
    WexelTools::MakePixelPerfect(&T(*root));
    EXPECT_EQ(LocalPosition(T(*added)), Vector3(1, 3, 0));
}
} // namespace WidgetTestsFile

namespace WidgetTestsFile
{
TEST_F(WidgetTest, AWholeUIIsMadeWhereThereIsNone)
{
    GameObject& loose = Make("loose");
    UIPanel* made = WexelTools::CreateUI(static_cast<Transform*>(loose.GetTransform()), false, 5);
    ASSERT_NE(made, nullptr);
    GameObject* rootObject = made->gameObject();
    // The kit made this object, not the fixture's Make, so its ID is put on the fixture's list by
    // hand.
    objects.push_back(rootObject->GetInstanceID());
    EXPECT_STREQ(rootObject->GetName(), "UI Root");
    EXPECT_EQ(rootObject->GetLayer(), 5u);
    ASSERT_NE(UIBehaviour::Get<UIRoot>(rootObject), nullptr);
    EXPECT_EQ(UIBehaviour::Get<UIRoot>(rootObject)->scalingStyle, UIRoot::Scaling::PixelPerfect);

    // The camera child sees only the UI's layer and takes the UI's input.
    const Transform& rootT = *static_cast<Transform*>(rootObject->GetTransform());
    GameObject* camObject = nullptr;
    // The camera is looked up by the child's name because the order of the root's children is not
    // something to rely on.
    for (int i = 0; i < rootT.GetChildrenCount(); ++i)
        if (std::string(rootT.GetChild(i).GetGameObject().GetName()) == "Camera")
            camObject = &rootT.GetChild(i).GetGameObject();
    ASSERT_NE(camObject, nullptr);
    Camera* cam = camObject->QueryComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    EXPECT_NE(UIBehaviour::Get<UICamera>(camObject), nullptr);
    EXPECT_TRUE(cam->GetOrthographic());
    // The mask has the single bit of layer 5, that is 32.
    EXPECT_EQ(cam->GetCullingMask(), 1u << 5);
    EXPECT_EQ(cam->GetClearFlags(), 2) << "nothing cleared the screen before";

    // The loose object went under the new panel, on its layer.
    EXPECT_EQ(static_cast<Transform*>(loose.GetTransform())->GetParent(), made->transform());
    EXPECT_EQ(loose.GetLayer(), 5u);
}
// What the kit's classes declare of themselves: the menu path, whether they
// run while scenes are edited, and the components they require, in order.
TEST_F(WidgetTest, ClassesDeclareTheirMenuEditModeAndRequiredComponents)
{
    typedef std::vector<std::string> Names;
    const struct
    {
        // A reference is enough here, since type_info objects live as long as the program.
        const std::type_info& type;
        // Null for a class that declares no menu path.
        const char* menu;
        bool editMode;
        // Compared as a whole list, so the order counts as well as the names.
        Names required;
    } cases[] = {
        {typeid(UIPanel), "Wexel/UI/UIPanel", true, {}},
        {typeid(UICamera), "Wexel/UI/Wexel Event System (UICamera)", true, {"Camera"}},
        {typeid(UIScrollView), "Wexel/Interaction/Scroll View", true, {"UIPanel"}},
        {typeid(UIInput), "Wexel/UI/Input Field", false, {}},
        {typeid(UIAtlas), "Wexel/UI/Atlas", false, {}},
        {typeid(UIKeyBinding), "Game/UI/Key Binding", false, {}},
        {typeid(AnimatedColor), nullptr, true, {"UIWidget"}},
        {typeid(DownloadTexture), nullptr, false, {"UITexture"}},
        {typeid(LanguageSelection), "Wexel/Interaction/Language Selection", false, {"UIPopupList"}},
        {typeid(Spin), "Wexel/Examples/Spin", false, {}},
        // A class inherits nothing: the bar declares its own.
        {typeid(UIScrollBar), "Wexel/Interaction/Wexel Scroll Bar", true, {}},
        {typeid(QuadWidget), nullptr, false, {}},
    };
    for (const auto& c : cases)
    {
        const char* menu = ComponentMenuOf(c.type);
        // Null is turned into "(none)" on both sides first, because a std::string must not be
        // built from a null pointer.
        EXPECT_EQ(menu != nullptr ? std::string(menu) : std::string("(none)"), c.menu != nullptr ? std::string(c.menu) : "(none)")
            << c.type.name();
        EXPECT_EQ(RunsInEditModeOf(c.type), c.editMode) << c.type.name();
        Names required;
        for (const char* name : RequiredComponentsOf(c.type))
            required.push_back(name);
        EXPECT_EQ(required, c.required) << c.type.name();
    }
    // The debug overlay is a script class: its menu is a script attribute.
    std::vector<Trellis::ScriptObject*> menus =
        VelkoEngine::GetOwnAttributes(Trellis::ClassOf<WexelDebug>(), Trellis::ClassOf<VelkoEngine::AddComponentMenu>());
    // Stops the test here if the list is empty, before its first element is read.
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(Trellis::StringToUTF8(static_cast<VelkoEngine::AddComponentMenu*>(menus[0])->m_AddComponentMenu), "Wexel/Internal/Debug");
}

TEST_F(WidgetTest, AddingAComponentAddsWhatItRequiresFirstAndOnlyOnce)
{
    // A kit component: the panel comes first, so the view finds it awake.
    GameObject& view = Make("view");
    UIScrollView* scroll = UIBehaviour::Add<UIScrollView>(view);
    // The list holds components in the order they were added, and the two indices below need both
    // to be there.
    ASSERT_EQ(UIBehaviour::On(&view).size(), 2u);
    EXPECT_NE(dynamic_cast<UIPanel*>(UIBehaviour::On(&view)[0]), nullptr);
    EXPECT_EQ(UIBehaviour::On(&view)[1], scroll);

    // One already there is used.
    GameObject& paneled = Make("paneled");
    UIPanel* own = UIBehaviour::Add<UIPanel>(paneled);
    // The required panel is found on the object, so the count stays at two and the panel is the
    // one added by hand.
    UIBehaviour::Add<UIScrollView>(paneled);
    EXPECT_EQ(UIBehaviour::Get<UIPanel>(&paneled), own);
    EXPECT_EQ(UIBehaviour::On(&paneled).size(), 2u);

    // Through a chain: the sound volume brings its slider.
    GameObject& volume = Make("volume");
    UIBehaviour::Add<UISoundVolume>(volume);
    EXPECT_NE(UIBehaviour::Get<UISlider>(&volume), nullptr);

    // An engine class by its name.
    GameObject& events = Make("events");
    // Checked first so that the camera found below can only have come with the UICamera.
    EXPECT_EQ(events.QueryComponent<Camera>(), nullptr);
    UIBehaviour::Add<UICamera>(events);
    EXPECT_NE(events.QueryComponent<Camera>(), nullptr);

    // An abstract one cannot be added for the designer: the engine's reason
    // is reported and the kit's component comes anyway.
    GameObject& keys = Make("keys");
    log.clear();
    EXPECT_NE(UIBehaviour::Add<UIButtonKeys>(keys), nullptr);
    // Looks for derived classes as well, so this also rules out that some concrete collider was
    // added in place of the abstract one.
    EXPECT_EQ(keys.QueryComponentDerived(ClassID::Collider), nullptr);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("Collider"), std::string::npos) << log[0];
}
} // namespace WidgetTestsFile
