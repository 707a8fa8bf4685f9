// Value controls played by the scripted mouse and keys: progress bars,
// sliders, scroll bars, toggles and saved options, scroll views, grids,
// tables, drag and drop between grids, pop-up lists, dragged and resized
// windows, tweens played by events, the example components.
#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "Runtime/Simulation/Animation/Animation.h"
#include "Runtime/Simulation/Animation/AnimationClip.h"
#include "Runtime/Simulation/Animation/Animator.h"
#include "Runtime/Simulation/Animation/AnimatorController.h"
#include "Runtime/Media/Audio/AudioSource.h"
#include "Core/Utilities/PlayerPrefs.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"
#include "Runtime/Device/Hooks/PlayerPlugIns.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "scripting-api/Application/ApplicationBindings.h"
#include "scripting-api/Application/QualitySettings.h"
#include "kits/ui/Localization.h"
#include "kits/ui/UIActiveAnimation.h"
#include "kits/ui/UIDragDrop.h"
#include "kits/ui/UIDragObject.h"
#include "kits/ui/UIGrid.h"
#include "kits/ui/BMFont.h"
#include "kits/ui/UIAtlas.h"
#include "kits/ui/UIFont.h"
#include "kits/ui/UILabel.h"
#include "kits/ui/UIPanel.h"
#include "kits/ui/UIEventListener.h"
#include "kits/ui/UIExamples.h"
#include "kits/ui/UIInput.h"
#include "kits/ui/UIKeyBinding.h"
#include "kits/ui/UIPlayTween.h"
#include "kits/ui/UITextList.h"
#include "kits/ui/UIPopupList.h"
#include "kits/ui/UIProgressBar.h"
#include "kits/ui/UIScrollView.h"
#include "kits/ui/UISprings.h"
#include "kits/ui/UISprite.h"
#include "kits/ui/UITexture.h"
#include "kits/ui/UIToggle.h"
#include "tests/Runtime/Interface/Text/TextTestSupport.h"
#include "tests/Support/HeldPositionClip.h"
#include "tests/Support/ManualAudio.h"
#include "tests/kits/ui/UICameraScene.h"
#include "tests/Platform/HttpKit/LoopbackHttpServer.h"

namespace UIControlTestsFile
{
using namespace UIKitTestSupport;

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

void ExpectRegion(const UIWidget& w, const Vector4& r)
{
    const Vector4& d = w.drawRegion();
    EXPECT_NEAR(d.x, r.x, 1e-5f);
    EXPECT_NEAR(d.y, r.y, 1e-5f);
    EXPECT_NEAR(d.z, r.z, 1e-5f);
    EXPECT_NEAR(d.w, r.w, 1e-5f);
}

struct ControlScene : UICameraScene
{
    int changes = 0;
    float lastChange = -1.0f;

    // A bar of 100 x 20 at the screen's centre (screen x 14 to 114): a track
    // with a collider, a fill, and a 10 x 10 knob with one.
    template <class Bar> Bar* MakeBar(const char* name, bool knob)
    {
        GameObject& holder = Make(name, root->gameObject());
        QuadWidget* track = AddQuad(holder, "track", 1, MakeMaterial("track"), 100, 20);
        WexelTools::AddWidgetCollider(track->gameObject());
        QuadWidget* fill = AddQuad(holder, "fill", 2, MakeMaterial("fill"), 100, 20);
        Bar* bar = UIBehaviour::Add<Bar>(holder);
        bar->set_backgroundWidget(track);
        bar->set_foregroundWidget(fill);
        if (knob)
        {
            QuadWidget* k = AddQuad(holder, "knob", 3, MakeMaterial("knob"), 10, 10);
            WexelTools::AddWidgetCollider(k->gameObject());
            bar->thumb = k->transform();
        }
        EventDelegate::Add(&bar->onChange, [this] {
            ++changes;
            lastChange = UIProgressBar::current->value();
        });
        return bar;
    }
};

TEST_F(ControlScene, ASliderDraggedByTheMouse)
{
    auto* slider = MakeBar<UISlider>("slider", true);
    int finished = 0;
    slider->onDragFinished = [&] { ++finished; };
    Frame(5, 5);
    // Its start announces the value and draws it.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(lastChange, 1.0f);
    ExpectRegion(*slider->foregroundWidget(), Vector4(0, 0, 1, 1));

    // A press on the track at a quarter.
    Frame(39, 64);
    Frame(39, 64, {323});
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
    ExpectRegion(*slider->foregroundWidget(), Vector4(0, 0, 0.25f, 1));
    EXPECT_EQ(LocalPosition(*slider->thumb), Vector3(-25, 0, 0));
    // Dragged to three quarters, then let go.
    Frame(60, 64);
    Frame(89, 64);
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
    EXPECT_NEAR(lastChange, 0.75f, 1e-4f);
    EXPECT_EQ(finished, 0);
    Frame(89, 64, {}, {323});
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(LocalPosition(*slider->thumb), Vector3(25, 0, 0));

    // Grabbing the knob off its centre keeps the offset while dragging.
    Frame(91, 64);
    Frame(91, 64, {323});
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
    Frame(71, 64);
    Frame(61, 64);
    EXPECT_NEAR(slider->value(), 0.45f, 1e-4f);
    Frame(61, 64, {}, {323});
    EXPECT_EQ(finished, 2);

    // Arrow keys: an eighth a press; up does nothing on a horizontal slider.
    slider->OnKey(275);
    EXPECT_NEAR(slider->value(), 0.575f, 1e-4f);
    slider->OnKey(273);
    EXPECT_NEAR(slider->value(), 0.575f, 1e-4f);
    slider->numberOfSteps = 11;
    slider->OnKey(276);
    EXPECT_NEAR(slider->rawValue(), 0.475f, 1e-4f);
    EXPECT_NEAR(slider->value(), 0.5f, 1e-4f);
}

TEST_F(ControlScene, SteppedValuesAndFillDirections)
{
    auto* bar = MakeBar<UIProgressBar>("bar", false);
    Frame(5, 5);
    changes = 0;
    bar->numberOfSteps = 5;
    bar->set_value(0.375f);
    EXPECT_EQ(bar->value(), 0.5f);
    EXPECT_EQ(changes, 1);
    // The same step: stored, but nothing drawn or announced.
    bar->set_value(0.4f);
    EXPECT_EQ(bar->rawValue(), 0.4f);
    EXPECT_EQ(changes, 1);
    bar->numberOfSteps = -3;
    bar->OnValidate();
    EXPECT_EQ(bar->numberOfSteps, 0);
    bar->numberOfSteps = 25;
    bar->OnValidate();
    EXPECT_EQ(bar->numberOfSteps, 20);

    bar->numberOfSteps = 0;
    bar->set_fillDirection(UIProgressBar::FillDirection::RightToLeft);
    bar->set_value(0.25f);
    ExpectRegion(*bar->foregroundWidget(), Vector4(0.75f, 0, 1, 1));
    bar->set_fillDirection(UIProgressBar::FillDirection::TopToBottom);
    ExpectRegion(*bar->foregroundWidget(), Vector4(0, 0.75f, 1, 1));
    // Disabled: drawn, not announced.
    bar->set_enabled(false);
    const int before = changes;
    bar->set_value(0.5f);
    EXPECT_EQ(changes, before);
    ExpectRegion(*bar->foregroundWidget(), Vector4(0, 0.5f, 1, 1));

    // A filled sprite is filled instead of cut.
    GameObject& holder = Make("filled", root->gameObject());
    UISprite* sprite = UIBehaviour::Add<UISprite>(holder);
    sprite->set_type(UISprite::Type::Filled);
    auto* filled = UIBehaviour::Add<UIProgressBar>(holder);
    filled->set_foregroundWidget(sprite);
    filled->set_fillDirection(UIProgressBar::FillDirection::RightToLeft);
    filled->set_value(0.25f);
    EXPECT_EQ(sprite->fillAmount(), 0.25f);
    EXPECT_TRUE(sprite->invert());
    EXPECT_EQ(sprite->fillDirection(), UISprite::FillDirection::Horizontal);

    // Without a foreground the bar warns and turns itself off.
    GameObject& bare = Make("bare", root->gameObject());
    auto* empty = UIBehaviour::Add<UIProgressBar>(bare);
    log.clear();
    Frame(5, 5);
    EXPECT_FALSE(empty->enabled());
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Progress bar needs a foreground widget to work with");
}

TEST_F(ControlScene, AScrollBarWindowSlidesAlongItsTrack)
{
    auto* bar = MakeBar<UIScrollBar>("scroll", false);
    Frame(5, 5);
    changes = 0;
    bar->set_barSize(0.2f);
    EXPECT_EQ(changes, 1);
    bar->set_value(0.0f);
    ExpectRegion(*bar->foregroundWidget(), Vector4(0, 0, 0.2f, 1));
    bar->set_value(1.0f);
    ExpectRegion(*bar->foregroundWidget(), Vector4(0.8f, 0, 1, 1));
    // The window's middle follows the pointer along the track less the
    // window: from screen x 24 (0) to 104 (1).
    Frame(44, 64);
    Frame(44, 64, {323});
    EXPECT_NEAR(bar->value(), 0.25f, 1e-4f);
    Frame(64, 64);
    Frame(84, 64);
    EXPECT_NEAR(bar->value(), 0.75f, 1e-4f);
    Frame(84, 64, {}, {323});
    // A window as long as the track takes no pointer input.
    bar->set_barSize(1.0f);
    Frame(20, 64);
    Frame(20, 64, {323});
    EXPECT_NEAR(bar->value(), 0.75f, 1e-4f);
    Frame(20, 64, {}, {323});

    // Stored data of older versions.
    GameObject& old = Make("old", root->gameObject());
    auto* legacy = UIBehaviour::Add<UIScrollBar>(old);
    legacy->mDir = UIScrollBar::Direction::Vertical;
    legacy->mScroll = 0.3f;
    legacy->Start();
    EXPECT_EQ(legacy->fillDirection(), UIProgressBar::FillDirection::TopToBottom);
    EXPECT_EQ(legacy->rawValue(), 0.3f);
    GameObject& oldSlider = Make("oldSlider", root->gameObject());
    auto* legacySlider = UIBehaviour::Add<UISlider>(oldSlider);
    legacySlider->direction = UISlider::Direction::Vertical;
    legacySlider->Start();
    EXPECT_EQ(legacySlider->fillDirection(), UIProgressBar::FillDirection::BottomToTop);
}
// A control destroyed alone takes its handlers off the listeners it shares
// with the objects that stay, so a later press on the track, the knob or the
// window calls nothing of it; a listener gone first is not touched.
TEST_F(ControlScene, ADestroyedControlLeavesNoHandlerOnTheObjectsThatStay)
{
    const struct
    {
        const char* name;
        bool scrollBar;
        bool knobGoesFirst;
    } cases[] = {{"slider", false, false}, {"slider whose knob went first", false, true}, {"scroll bar", true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        UISlider* control = nullptr;
        if (c.scrollBar)
        {
            auto* bar = MakeBar<UIScrollBar>(c.name, false);
            WexelTools::AddWidgetCollider(bar->foregroundWidget()->gameObject());
            bar->set_barSize(0.2f);
            control = bar;
        }
        else
            control = MakeBar<UISlider>(c.name, true);
        Frame(5, 5);
        GameObject* track = control->backgroundWidget()->gameObject();
        GameObject* knob = c.scrollBar ? control->foregroundWidget()->gameObject() : UIBehaviour::ObjectOf(control->thumb);
        UIEventListener* trackListener = UIBehaviour::Get<UIEventListener>(track);
        ASSERT_NE(trackListener, nullptr);
        ASSERT_TRUE(trackListener->onPress);
        ASSERT_NE(UIBehaviour::Get<UIEventListener>(knob), nullptr);
        if (c.knobGoesFirst)
            UIBehaviour::DestroyHierarchy(*knob);

        UIBehaviour::Destroy(control);
        EXPECT_FALSE(trackListener->onPress);
        EXPECT_FALSE(trackListener->onDrag);
        if (!c.knobGoesFirst)
        {
            UIEventListener* knobListener = UIBehaviour::Get<UIEventListener>(knob);
            EXPECT_FALSE(knobListener->onPress);
            EXPECT_FALSE(knobListener->onDrag);
        }
        // Pressed and dragged on the track, then on the knob or window.
        changes = 0;
        Frame(39, 64);
        Frame(39, 64, {323});
        Frame(60, 64);
        Frame(60, 64, {}, {323});
        Frame(64, 64);
        Frame(64, 64, {323});
        Frame(70, 64);
        Frame(70, 64, {}, {323});
        EXPECT_EQ(changes, 0);
    }
}

// Writes down the messages its object hears.
class MessageLog : public UIBehaviour, public UIEventReceiver
{
public:
    std::vector<std::string> heard;
    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override
    {
        heard.push_back(name + (std::holds_alternative<bool>(arg) && std::get<bool>(arg) ? " true" : " false"));
    }
};

struct ToggleScene : ControlScene
{
    std::vector<std::string> changed;
    UIToggle* MakeToggle(GameObject& parent, const char* name, int group)
    {
        GameObject& go = Make(name, &parent);
        QuadWidget* check = AddQuad(go, "check", 1, MakeMaterial(name), 10, 10);
        auto* toggle = UIBehaviour::Add<UIToggle>(go);
        toggle->group = group;
        toggle->activeSprite = check;
        toggle->instantTween = true;
        EventDelegate::Add(&toggle->onChange, [this, name] { changed.push_back(std::string(name) + (UIToggle::current->value() ? " on" : " off")); });
        return toggle;
    }
    void TearDown() override
    {
        for (const char* key : {"Wexel State: Music", "level", "Sound"})
            PlayerPrefsDeleteKey(key);
        WexelTools::ForgetSoundVolume();
        ControlScene::TearDown();
    }
};

TEST_F(ToggleScene, RadioGroupsAndCheckBoxes)
{
    GameObject& panelObject = *root->gameObject();
    UIToggle* a = MakeToggle(panelObject, "a", 3);
    UIToggle* b = MakeToggle(panelObject, "b", 3);
    UIToggle* c = MakeToggle(panelObject, "c", 3);
    UIToggle* box = MakeToggle(panelObject, "box", 0);
    a->startsActive = true;
    // Before its start a value is only recorded.
    box->set_value(true);
    EXPECT_TRUE(box->startsActive);
    EXPECT_EQ(box->activeSprite->alpha(), 1.0f);
    EXPECT_TRUE(changed.empty());
    Frame(5, 5);
    // Every start announces its state.
    EXPECT_EQ(changed, (std::vector<std::string>{"a on", "b off", "c off", "box on"}));
    EXPECT_EQ(UIToggle::GetActiveToggle(3), a);

    // The others go off, each announcing it, before the new one comes on.
    changed.clear();
    c->OnClick();
    EXPECT_EQ(changed, (std::vector<std::string>{"a off", "c on"}));
    EXPECT_EQ(a->activeSprite->alpha(), 0.0f);
    // Clicking the one that is on leaves it on.
    changed.clear();
    c->OnClick();
    EXPECT_TRUE(c->value());
    EXPECT_TRUE(changed.empty());
    c->optionCanBeNone = true;
    c->OnClick();
    EXPECT_FALSE(c->value());
    EXPECT_EQ(UIToggle::GetActiveToggle(3), nullptr);

    box->OnClick();
    box->OnClick();
    EXPECT_TRUE(box->value());
    box->set_enabled(false);
    box->OnClick();
    EXPECT_TRUE(box->value());

    // A click through the camera.
    changed.clear();
    WexelTools::AddWidgetCollider(b->gameObject());
    b->activeSprite->SetDimensions(100, 100);
    WexelTools::UpdateWidgetCollider(b->gameObject());
    Frame(64, 64);
    Frame(64, 64, {323});
    Frame(64, 64, {}, {323});
    EXPECT_TRUE(b->value());

    // Without delegates the older message goes to the receiver.
    GameObject& legacyObject = Make("legacy", &panelObject);
    auto* legacy = UIBehaviour::Add<UIToggle>(legacyObject);
    auto* heard = UIBehaviour::Add<MessageLog>(legacyObject);
    legacy->eventReceiver = &legacyObject;
    Frame(5, 5);
    EXPECT_EQ(heard->heard, (std::vector<std::string>{"OnActivate false"}));
}

TEST_F(ToggleScene, SavedOptionsAndTheSoundVolume)
{
    GameObject& music = Make("Music", root->gameObject());
    auto* toggle = UIBehaviour::Add<UIToggle>(music);
    auto* saved = UIBehaviour::Add<UISavedOption>(music);
    EXPECT_EQ(saved->key(), "Wexel State: Music");
    Frame(5, 5);
    // Nothing stored: on.
    EXPECT_TRUE(toggle->value());
    toggle->OnClick();
    EXPECT_EQ(PlayerPrefsGetInt("Wexel State: Music", 7), 0);

    // Child toggles restored by name, and stored by the one on.
    PlayerPrefsSetString("level", "Hard");
    GameObject& levels = Make("levels", root->gameObject());
    levels.Deactivate(kNormalDeactivate);
    UIToggle* easy = MakeToggle(levels, "Easy", 1);
    UIToggle* hard = MakeToggle(levels, "Hard", 1);
    auto* choice = UIBehaviour::Add<UISavedOption>(levels);
    choice->keyName = "level";
    UIBehaviour::SetActive(levels, true);
    Frame(5, 5);
    EXPECT_FALSE(easy->value());
    EXPECT_TRUE(hard->value());
    easy->OnClick();
    UIBehaviour::SetActive(levels, false);
    EXPECT_EQ(PlayerPrefsGetString("level"), "Easy");

    // A fresh installation's volume is 1; the slider writes it back.
    WexelTools::ForgetSoundVolume();
    PlayerPrefsDeleteKey("Sound");
    GameObject& volumeObject = Make("volume", root->gameObject());
    auto* slider = UIBehaviour::Add<UISlider>(volumeObject);
    slider->set_foregroundWidget(AddQuad(volumeObject, "fill", 1, MakeMaterial("fill"), 100, 20));
    slider->set_value(0.5f);
    UIBehaviour::Add<UISoundVolume>(volumeObject);
    EXPECT_EQ(slider->value(), 1.0f);
    Frame(5, 5);
    slider->set_value(0.25f);
    EXPECT_EQ(WexelTools::soundVolume(), 0.25f);
    EXPECT_EQ(PlayerPrefsGetFloat("Sound"), 0.25f);
}
TEST_F(ControlScene, AScrollViewFlickedAndSpringSettled)
{
    // A window of 100 x 40 at the screen's centre over five tiles of 40 x 40
    // from x -50 to 150, each passing its drags to the view.
    GameObject& viewObject = Make("view", root->gameObject());
    UIPanel* clip = UIBehaviour::Add<UIPanel>(viewObject);
    clip->set_clipping(UIDrawCall::Clipping::AlphaClip);
    clip->set_baseClipRegion(Vector4(0, 0, 100, 40));
    auto* view = UIBehaviour::Add<UIScrollView>(viewObject);
    auto* bar = MakeBar<UIScrollBar>("bar", false);
    SetLocalPosition(T(*bar), Vector3(0, -50, 0));
    view->horizontalScrollBar = bar;
    int finished = 0;
    view->onDragFinished = [&] { ++finished; };
    for (int i = 0; i < 5; ++i)
    {
        QuadWidget* tile = AddQuad(viewObject, "tile", 10 + i, MakeMaterial("tile"), 40, 40);
        SetLocalPosition(T(*tile), Vector3(-30.0f + 40.0f * float(i), 0, 0));
        WexelTools::AddWidgetCollider(tile->gameObject());
        UIBehaviour::Add<UIDragScrollView>(*tile->gameObject());
    }
    Frame(5, 5);
    view->ResetPosition();
    EXPECT_TRUE(view->shouldMoveHorizontally());
    EXPECT_FALSE(view->shouldMoveVertically());
    EXPECT_NEAR(bar->barSize(), 0.5f, 1e-4f);
    EXPECT_NEAR(bar->value(), 0.0f, 1e-4f);

    // A flick to the left, 35 pixels a frame, released while moving: the
    // travel before the drag began (5 pixels) is left out.
    Frame(112, 64);
    Frame(112, 64, {323});
    Frame(108, 64);
    Frame(107, 64);
    for (float x = 72; x >= 2; x -= 35)
        Frame(x, 64);
    const float draggedTo = LocalPosition(T(*view)).x;
    EXPECT_LT(draggedTo, -100.0f);
    EXPECT_GE(draggedTo, -105.0f);
    EXPECT_EQ(LocalPosition(T(*view)).y, 0.0f);
    Frame(2, 64, {}, {323});
    EXPECT_EQ(finished, 1);
    // Past the end: a spring carries it back, content and clip in step.
    SpringPanel* spring = UIBehaviour::Get<SpringPanel>(&viewObject);
    ASSERT_NE(spring, nullptr);
    EXPECT_TRUE(spring->enabled());
    EXPECT_EQ(spring->target, Vector3(-100, 0, 0));
    for (int i = 0; i < 180; ++i)
        Frame(2, 64);
    EXPECT_FALSE(spring->enabled());
    EXPECT_EQ(LocalPosition(T(*view)), Vector3(-100, 0, 0));
    EXPECT_EQ(clip->clipOffset(), Vector2(100, 0));
    EXPECT_NEAR(bar->value(), 1.0f, 1e-3f);
    EXPECT_FALSE(view->RestrictWithinBounds(true));
    // A wider clip keeps the bar's value: the content's end stays at its
    // right edge. Narrowed again, it goes back.
    clip->set_baseClipRegion(Vector4(0, 0, 140, 40));
    EXPECT_NEAR(LocalPosition(T(*view)).x, -80.0f, 1e-3f);
    EXPECT_NEAR(bar->value(), 1.0f, 1e-3f);
    clip->set_baseClipRegion(Vector4(0, 0, 100, 40));
    EXPECT_NEAR(LocalPosition(T(*view)).x, -100.0f, 1e-3f);

    // The wheel turns into momentum; a turn the other way first drops what
    // was gathered.
    view->Scroll(1.0f);
    view->Scroll(-4.0f);
    for (int i = 0; i < 120; ++i)
        Frame(2, 64);
    EXPECT_GT(LocalPosition(T(*view)).x, -100.0f);
    EXPECT_LE(LocalPosition(T(*view)).x, 0.0f);
    EXPECT_GE(finished, 2);

    // Older data: per-axis factors and a reset position.
    GameObject& oldObject = Make("old", root->gameObject());
    auto* old = UIBehaviour::Add<UIScrollView>(oldObject);
    old->scale = Vector3(0.5f, 0, 0);
    old->relativePositionOnReset = Vector2(1, 0);
    old->Awake();
    EXPECT_EQ(old->movement, UIScrollView::Movement::Custom);
    EXPECT_EQ(old->customMovement, Vector2(0.5f, 0));
    EXPECT_EQ(old->contentPivot, Pivot::TopRight);
}
TEST_F(ControlScene, GridsAndTablesLayOutTheirChildren)
{
    GameObject& gridObject = Make("grid", root->gameObject());
    gridObject.Deactivate(kNormalDeactivate);
    auto* grid = UIBehaviour::Add<UIGrid>(gridObject);
    grid->maxPerLine = 3;
    std::vector<GameObject*> cells;
    for (int i = 0; i < 8; ++i)
        cells.push_back(&Make(("cell" + std::to_string(i)).c_str(), &gridObject));
    cells[7]->Deactivate(kNormalDeactivate);
    int laidOut = 0;
    grid->onReposition = [&] { ++laidOut; };
    UIBehaviour::SetActive(gridObject, true);
    Frame(5, 5);
    EXPECT_EQ(laidOut, 1);
    EXPECT_FALSE(grid->enabled());
    const Vector3 rows[] = {Vector3(0, 0, 0), Vector3(200, 0, 0), Vector3(400, 0, 0), Vector3(0, -200, 0),
                            Vector3(200, -200, 0), Vector3(400, -200, 0), Vector3(0, -400, 0)};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(LocalPosition(T(*cells[size_t(i)])), rows[i]) << i;
    grid->arrangement = UIGrid::Arrangement::Vertical;
    grid->set_repositionNow(false);
    EXPECT_FALSE(grid->enabled());
    grid->set_repositionNow(true);
    Frame(5, 5);
    EXPECT_EQ(laidOut, 2);
    EXPECT_EQ(LocalPosition(T(*cells[1])), Vector3(0, -200, 0));
    EXPECT_EQ(LocalPosition(T(*cells[3])), Vector3(200, 0, 0));
    // An inactive child takes a cell once inactive children count.
    grid->hideInactive = false;
    grid->arrangement = UIGrid::Arrangement::Horizontal;
    grid->sorting = UIGrid::Sorting::Alphabetic;
    grid->Reposition();
    EXPECT_EQ(LocalPosition(T(*cells[7])), Vector3(200, -400, 0));

    // A table in one row: each cell as wide as its widgets and the padding.
    GameObject& tableObject = Make("table", root->gameObject());
    tableObject.Deactivate(kNormalDeactivate);
    auto* table = UIBehaviour::Add<UITable>(tableObject);
    table->padding = Vector2(2, 3);
    GameObject& wide = Make("a", &tableObject);
    AddQuad(wide, "wide", 1, MakeMaterial("wide"), 40, 10);
    GameObject& narrow = Make("b", &tableObject);
    AddQuad(narrow, "narrow", 1, MakeMaterial("narrow"), 10, 20);
    UIBehaviour::SetActive(tableObject, true);
    Frame(5, 5);
    // Both centred in the row of the taller one (20), below the padding.
    EXPECT_EQ(LocalPosition(T(wide)), Vector3(22, -13, 0));
    EXPECT_EQ(LocalPosition(T(narrow)), Vector3(44 + 7, -13, 0));
}

TEST_F(ControlScene, DragAndDropBetweenTwoGrids)
{
    // Two boxes, each a container with a background and a grid of 20-unit
    // cells in one column; items of 16 x 16 are carried under the root.
    GameObject& carry = Make("carry", root->gameObject());
    UIBehaviour::Add<UIDragDropRoot>(carry);
    auto box = [&](const char* name, float x) -> UIGrid* {
        GameObject& b = Make(name, root->gameObject());
        SetLocalPosition(T(b), Vector3(x, 0, 0));
        QuadWidget* bg = AddQuad(b, "background", 1, MakeMaterial(name), 50, 100);
        WexelTools::AddWidgetCollider(bg->gameObject());
        GameObject& g = Make("grid", &b);
        SetLocalPosition(T(g), Vector3(0, 40, 0));
        auto* grid = UIBehaviour::Add<UIGrid>(g);
        grid->cellWidth = grid->cellHeight = 20;
        grid->maxPerLine = 1;
        UIBehaviour::Add<UIDragDropContainer>(b)->reparentTarget = &T(g);
        return grid;
    };
    UIGrid* left = box("left", -30);
    UIGrid* right = box("right", 30);
    auto item = [&](UIGrid* grid, const char* name) -> GameObject& {
        QuadWidget* q = AddQuad(*grid->gameObject(), name, 5, MakeMaterial(name), 16, 16);
        WexelTools::AddWidgetCollider(q->gameObject());
        UIBehaviour::Add<UIDragDropItem>(*q->gameObject());
        return *q->gameObject();
    };
    GameObject& a = item(left, "a");
    GameObject& b = item(left, "b");
    GameObject& c = item(right, "c");
    UIBehaviour::Get<UIDragDropItem>(&c)->restriction = UIDragDropItem::Restriction::Vertical;
    Frame(5, 5);
    EXPECT_EQ(LocalPosition(T(b)), Vector3(0, -20, 0));

    // Item a (screen 34, 104) picked up, carried under the root, dropped on
    // the right box's background.
    Frame(34, 104);
    Frame(34, 104, {323});
    Frame(41, 100);
    EXPECT_EQ(T(a).GetParent(), &T(carry));
    Frame(70, 70);
    Frame(94, 40);
    Frame(94, 40, {}, {323});
    EXPECT_EQ(T(a).GetParent(), &T(*right->gameObject()));
    Frame(5, 5);
    // Both grids laid out again: b closed the gap, a joined under c.
    EXPECT_EQ(LocalPosition(T(b)), Vector3(0, 0, 0));
    EXPECT_EQ(LocalPosition(T(c)), Vector3(0, 0, 0));
    EXPECT_EQ(LocalPosition(T(a)), Vector3(0, -20, 0));
    EXPECT_TRUE(a.QueryComponent<Collider>()->GetEnabled());

    // Dropped on nothing: back where it came from.
    Frame(94, 84);
    Frame(94, 84, {323});
    Frame(101, 84);
    Frame(124, 10);
    Frame(124, 10, {}, {323});
    Frame(5, 5);
    EXPECT_EQ(T(a).GetParent(), &T(*right->gameObject()));
    EXPECT_EQ(LocalPosition(T(a)), Vector3(0, -20, 0));

    // A vertical-only item is not picked up by a sideways drag.
    Frame(94, 104);
    Frame(94, 104, {323});
    Frame(104, 102);
    Frame(110, 102, {}, {323});
    EXPECT_EQ(T(c).GetParent(), &T(*right->gameObject()));
    EXPECT_FALSE(UIBehaviour::Get<UIDragDropItem>(&c)->isCarried());
}
// An item that gives a copy: the copy (its widget, collider, colours and
// the item) is carried under the root while the item stays in its grid, let
// go; the copy goes when dropped, and the item gives another next time.
TEST_F(ControlScene, AnItemThatGivesACopyToCarry)
{
    GameObject& carry = Make("carry", root->gameObject());
    UIBehaviour::Add<UIDragDropRoot>(carry);
    GameObject& g = Make("grid", root->gameObject());
    UIBehaviour::Add<UIGrid>(g);
    QuadWidget* seed = AddQuad(g, "seed", 5, MakeMaterial("seed"), 16, 16);
    WexelTools::AddWidgetCollider(seed->gameObject());
    auto* item = UIBehaviour::Add<UIDragDropItem>(*seed->gameObject());
    item->cloneOnDrag = true;
    auto* colors = UIBehaviour::Add<UIButtonColor>(*seed->gameObject());
    Frame(5, 5);
    for (int round = 0; round < 2; ++round)
    {
        Frame(64, 64);
        Frame(64, 64, {323});
        EXPECT_EQ(colors->state(), UIButtonColor::State::Pressed);
        Frame(71, 64);
        ASSERT_EQ(T(carry).GetChildrenCount(), 1) << round;
        GameObject* copy = UIBehaviour::ObjectOf(&T(carry).GetChild(0));
        ASSERT_NE(copy, nullptr);
        auto* carried = UIBehaviour::Get<UIDragDropItem>(copy);
        ASSERT_NE(carried, nullptr);
        EXPECT_TRUE(carried->isCarried());
        QuadWidget* shown = UIBehaviour::Get<QuadWidget>(copy);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->width(), 16);
        EXPECT_EQ(shown->mat, seed->mat);
        ASSERT_NE(UIBehaviour::Get<UIButtonColor>(copy), nullptr);
        EXPECT_EQ(UIBehaviour::Get<UIButtonColor>(copy)->defaultColor(), colors->defaultColor());
        // The item stays and is let go.
        EXPECT_FALSE(item->isCarried());
        EXPECT_EQ(T(*seed->gameObject()).GetParent(), &T(g));
        Frame(90, 80);
        EXPECT_GT(LocalPosition(T(*copy)).x, LocalPosition(T(*seed->gameObject())).x + 10.0f);
        Frame(90, 80, {}, {323});
        Frame(5, 5);
        EXPECT_EQ(T(carry).GetChildrenCount(), 0) << round;
        EXPECT_EQ(LocalPosition(T(*seed->gameObject())), Vector3(0, 0, 0));
        EXPECT_EQ(colors->state(), UIButtonColor::State::Normal);
    }
}
struct PopupScene : ControlScene
{
    UIAtlas atlas{"popup"};
    UIFont font{"Letters"};
    std::vector<std::string> chosen;

    void SetUp() override
    {
        ControlScene::SetUp();
        atlas.set_spriteMaterial(MakeMaterial("atlas"));
        UISpriteData background;
        background.name = "bg";
        background.SetRect(0, 0, 8, 8);
        UISpriteData highlight = background;
        highlight.name = "hl";
        atlas.set_spriteList({background, highlight});
        // Glyphs of 8 x 12 advancing 10, at 16 units a line.
        BMFont& bm = *font.bmFont();
        bm.set_charSize(16);
        bm.set_texWidth(256);
        bm.set_texHeight(256);
        for (int ch = 'A'; ch <= 'z'; ++ch)
        {
            BMGlyph& g = *bm.GetGlyph(ch, true);
            g.width = 8;
            g.height = 12;
            g.advance = 10;
        }
        font.set_material(MakeMaterial("font"));
    }

    UIPopupList* MakePopup()
    {
        // The control: a 60 x 20 button at the top of the screen.
        QuadWidget* face = AddQuad(*root->gameObject(), "popup", 1, MakeMaterial("face"), 60, 20);
        SetLocalPosition(T(*face), Vector3(0, 40, 0));
        WexelTools::AddWidgetCollider(face->gameObject());
        auto* popup = UIBehaviour::Add<UIPopupList>(*face->gameObject());
        popup->atlas = &atlas;
        popup->bitmapFont = &font;
        popup->backgroundSprite = "bg";
        popup->highlightSprite = "hl";
        popup->items = {"Meadow", "Brook", "Orchard"};
        EventDelegate::Add(&popup->onChange, [this] { chosen.push_back(UIPopupList::current->value()); });
        return popup;
    }
};

// A prefab's copy carries the kit's components of its objects: a sprite
// and, on its child, a label, with their settings.
TEST_F(PopupScene, APrefabsCopyCarriesTheKitsComponents)
{
    GameObject& prefab = Make("card", root->gameObject());
    UISprite* face = UIBehaviour::Add<UISprite>(prefab);
    face->set_atlas(&atlas);
    face->set_spriteName("hl");
    face->set_type(UISprite::Type::Sliced);
    face->set_width(40);
    face->set_depth(3);
    GameObject& caption = Make("caption", &prefab);
    UILabel* title = UIBehaviour::Add<UILabel>(caption);
    title->set_bitmapFont(&font);
    title->set_text("Fern");
    Frame(5, 5);
    GameObject* copy = WexelTools::AddChild(root->gameObject(), &prefab);
    ASSERT_NE(copy, nullptr);
    UISprite* copiedFace = UIBehaviour::Get<UISprite>(copy);
    ASSERT_NE(copiedFace, nullptr);
    EXPECT_EQ(copiedFace->atlas(), &atlas);
    EXPECT_EQ(copiedFace->spriteName(), "hl");
    EXPECT_EQ(copiedFace->type(), UISprite::Type::Sliced);
    EXPECT_EQ(copiedFace->width(), 40);
    EXPECT_EQ(copiedFace->depth(), 3);
    ASSERT_EQ(T(*copy).GetChildrenCount(), 1);
    UILabel* copiedTitle = UIBehaviour::Get<UILabel>(&T(*copy).GetChild(0));
    ASSERT_NE(copiedTitle, nullptr);
    EXPECT_EQ(copiedTitle->text(), "Fern");
    EXPECT_EQ(copiedTitle->bitmapFont(), &font);
    WexelTools::Destroy(copy);
}
// Hears the older change message with the chosen item.
class SelectionLog : public UIBehaviour, public UIEventReceiver
{
public:
    std::vector<std::string> heard;
    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override
    {
        heard.push_back(name + " " + (std::holds_alternative<std::string>(arg) ? std::get<std::string>(arg) : std::string("?")));
    }
};

TEST_F(PopupScene, WithoutDelegatesTheOlderReceiverHearsTheChosenItem)
{
    UIPopupList* popup = MakePopup();
    popup->onChange.clear();
    GameObject& receiver = Make("receiver");
    SelectionLog* log = UIBehaviour::Add<SelectionLog>(receiver);
    popup->eventReceiver = &receiver;
    std::vector<std::string> legacy;
    // Older code's callback, still heard, though marked for replacement.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    popup->onSelectionChange() += [&](const std::string& item) { legacy.push_back("first " + item); };
    popup->onSelectionChange() += [&](const std::string& item) { legacy.push_back("second " + item); };
#pragma GCC diagnostic pop
    popup->set_value("Brook");
    EXPECT_EQ(log->heard, std::vector<std::string>({"OnSelectionChange Brook"}));
    EXPECT_EQ(legacy, std::vector<std::string>({"first Brook", "second Brook"}));
    // With a delegate the older message is not sent.
    EventDelegate::Add(&popup->onChange, [this] { chosen.push_back(UIPopupList::current->value()); });
    popup->set_value("Orchard");
    EXPECT_EQ(log->heard.size(), 1u);
    EXPECT_EQ(chosen.back(), "Orchard");

    // Either kind of font: setting one clears the other and the older one.
    popup->font = &font;
    EXPECT_EQ(std::get<UIFont*>(popup->ambigiousFont()), &font);
    popup->set_ambigiousFont(&font);
    EXPECT_EQ(popup->bitmapFont, &font);
    EXPECT_EQ(popup->font, nullptr);
    popup->bitmapFont = nullptr;
    EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(popup->ambigiousFont()));
}

// A language change announces the choice again, only for a localized list.
TEST_F(PopupScene, ALanguageChangeAnnouncesALocalizedChoiceAgain)
{
    UIPopupList* popup = MakePopup();
    popup->set_value("Brook");
    chosen.clear();
    popup->OnUIEvent("OnLocalize", UIEventArgument());
    EXPECT_TRUE(chosen.empty());
    popup->isLocalized = true;
    popup->OnUIEvent("OnLocalize", UIEventArgument());
    EXPECT_EQ(chosen, std::vector<std::string>({"Brook"}));
    EXPECT_EQ(UIPopupList::current, nullptr);
}

// The settings check keeps one font of the two; a bitmap font made over a
// dynamic font gives its font, style and size.
TEST_F(PopupScene, TheSettingsCheckKeepsOneFont)
{
    FontObjects fonts;
    Font* dynamic = fonts.Make();
    UIFont wrapped{"Wrapped"};
    wrapped.set_dynamicFont(dynamic);
    wrapped.set_dynamicFontStyle(FontStyle::Bold);
    wrapped.set_defaultSize(22);
    struct Case
    {
        const char* what;
        bool legacyDynamic; // the older font field held a dynamic font
        DynamicFont* ttf;
        UIFont* bitmap;
        DynamicFont* keptTtf;
        UIFont* keptBitmap;
        int size;
    };
    const Case cases[] = {
        {"dynamic only", false, dynamic, nullptr, dynamic, nullptr, 16},
        {"both", false, dynamic, &font, dynamic, nullptr, 16},
        {"both, the older field was dynamic", true, dynamic, &font, nullptr, &font, 16},
        {"bitmap only", false, nullptr, &font, nullptr, &font, 16},
        {"bitmap over a dynamic font", false, nullptr, &wrapped, dynamic, nullptr, 22},
        {"none", false, nullptr, nullptr, nullptr, nullptr, 16},
    };
    for (const Case& c : cases)
    {
        UIPopupList* popup = MakePopup();
        if (c.legacyDynamic)
        {
            // Enabling converts the older field and remembers the kind.
            popup->font = &wrapped;
            popup->OnEnable();
        }
        popup->trueTypeFont = c.ttf;
        popup->bitmapFont = c.bitmap;
        popup->OnValidate();
        EXPECT_EQ(popup->trueTypeFont, c.keptTtf) << c.what;
        EXPECT_EQ(popup->bitmapFont, c.keptBitmap) << c.what;
        EXPECT_EQ(popup->fontSize, c.size) << c.what;
        if (c.bitmap == &wrapped)
        {
            EXPECT_EQ(popup->fontStyle, FontStyle::Bold);
        }
    }
}

// Placed on its own, a list opens above a control in the lower half of the
// view of the UI camera that draws it; with no such camera, below.
TEST_F(PopupScene, AnAutoListOpensAboveInTheLowerHalf)
{
    UIPopupList* popup = MakePopup();
    popup->isAnimated = false;
    SetLocalPosition(T(*popup->gameObject()), Vector3(0, -40, 0));
    Frame(5, 5);
    popup->OnClick();
    ASSERT_TRUE(popup->isOpen());
    // Three 16-unit lines with padding 4: the list's top 64 units above the
    // control's top edge (-30), so its bottom meets it.
    EXPECT_EQ(LocalPosition(T(*popup->dropDown())), Vector3(-30, 34, 0));
    popup->OnSelect(false);
    uiCamera->set_enabled(false);
    popup->OnClick();
    ASSERT_TRUE(popup->isOpen());
    EXPECT_EQ(LocalPosition(T(*popup->dropDown())), Vector3(-30, -50, 0));
    popup->OnSelect(false);
    uiCamera->set_enabled(true);
}

TEST_F(PopupScene, APopupListChoosingAnItemByKeys)
{
    UIPopupList* popup = MakePopup();
    // The older label setting shows each choice through the label's handler.
    GameObject& shownObject = Make("shown", root->gameObject());
    UILabel* shown = UIBehaviour::Add<UILabel>(shownObject);
    shown->set_bitmapFont(&font);
    popup->textLabel = shown;
    Frame(5, 5);
    // Nothing stored: the first item is chosen and announced at the start.
    EXPECT_EQ(chosen, (std::vector<std::string>{"Meadow"}));
    EXPECT_EQ(shown->text(), "Meadow");
    EXPECT_EQ(popup->textLabel, nullptr);

    // A click opens it below the control (it is in the upper half), the
    // first label highlighted.
    Frame(64, 104);
    Frame(64, 104, {323});
    Frame(64, 104, {}, {323});
    ASSERT_TRUE(popup->isOpen());
    ASSERT_EQ(popup->labels().size(), 3u);
    EXPECT_EQ(popup->highlightedLabel(), popup->labels()[0]);
    EXPECT_EQ(LocalPosition(T(*popup->dropDown())), Vector3(-30, 30, 0));
    // The labels slide into place, 20 units apart below the padding.
    EXPECT_EQ(LocalPosition(*popup->labels()[1]->transform()).y, 0.0f);
    for (int i = 0; i < 12; ++i)
        Frame(5, 5);
    EXPECT_EQ(LocalPosition(*popup->labels()[0]->transform()).y, -4.0f);
    EXPECT_EQ(LocalPosition(*popup->labels()[1]->transform()).y, -24.0f);
    EXPECT_EQ(LocalPosition(*popup->labels()[2]->transform()).y, -44.0f);
    EXPECT_EQ(UICamera::selectedObject(), popup->gameObject());

    // Down, down, down (no further than the last), up.
    for (int key : {274, 274, 274, 273})
    {
        Frame(5, 5, {key});
        Frame(5, 5, {}, {key});
    }
    EXPECT_EQ(chosen, (std::vector<std::string>{"Meadow", "Brook", "Orchard", "Brook"}));
    EXPECT_EQ(popup->value(), "Brook");
    EXPECT_EQ(shown->text(), "Brook");
    EXPECT_EQ(popup->highlightedLabel(), popup->labels()[1]);

    // Escape closes it; the list fades and goes after 0.15 s.
    GameObject* list = popup->dropDown();
    const int listID = list->GetInstanceID();
    Frame(5, 5, {27});
    Frame(5, 5, {}, {27});
    EXPECT_FALSE(popup->isOpen());
    EXPECT_NE(Object::IDToPointer(listID), nullptr);
    for (int i = 0; i < 12; ++i)
        Frame(5, 5);
    EXPECT_EQ(Object::IDToPointer(listID), nullptr);
    EXPECT_EQ(chosen.size(), 4u);

    // A saved option keeps the choice and brings it back.
    PlayerPrefsSetString("Wexel State: popup", "Orchard");
    UIBehaviour::Add<UISavedOption>(*popup->gameObject());
    EXPECT_EQ(popup->value(), "Orchard");
    popup->set_value("Meadow");
    EXPECT_EQ(PlayerPrefsGetString("Wexel State: popup"), "Meadow");
    PlayerPrefsDeleteKey("Wexel State: popup");
}
// The image at the address given, or at the kit's setting when none is
// given, shown pixel-perfect on the object's texture widget and gone with
// the component; no address asks for nothing.
TEST_F(ControlScene, ADownloadedImageShowsOnItsTexture)
{
    Texture2D* source = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
    assets.push_back(source);
    ASSERT_TRUE(source->CreateStorage(6, 4, kTexFormatRGBA32, 0, 1));
    std::vector<uint8_t> png;
    ASSERT_TRUE(source->EncodeToPNG(png));
    HttpKitTests::LoopbackHttpServer server;
    server.SetJsonAnswer(std::string(png.begin(), png.end()));
    const auto downloaded = [&](DownloadTexture* d) {
        for (int i = 0; i < 2000 && d->downloaded() == nullptr; ++i)
        {
            Frame(5, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return d->downloaded();
    };

    GameObject& none = Make("none", root->gameObject());
    UIBehaviour::Add<DownloadTexture>(none);
    Frame(5, 5);
    EXPECT_NE(UIBehaviour::Get<UITexture>(&none), nullptr);
    EXPECT_TRUE(server.Requests().empty());

    GameObject& given = Make("given", root->gameObject());
    auto* fromUrl = UIBehaviour::Add<DownloadTexture>(given);
    fromUrl->url = server.Url("/json/reply/heart.png");
    Texture* texture = downloaded(fromUrl);
    ASSERT_NE(texture, nullptr);
    UITexture* widget = UIBehaviour::Get<UITexture>(&given);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->mainTexture(), texture);
    EXPECT_EQ(widget->width(), 6);
    EXPECT_EQ(widget->height(), 4);
    const int textureID = texture->GetInstanceID();
    UIBehaviour::Destroy(fromUrl);
    EXPECT_EQ(Object::IDToPointer(textureID), nullptr);

    DownloadTexture::SetDefaultAddress(server.Url("/json/reply/default.png"));
    GameObject& fallback = Make("fallback", root->gameObject());
    Texture* fromSetting = downloaded(UIBehaviour::Add<DownloadTexture>(fallback));
    DownloadTexture::SetDefaultAddress("");
    EXPECT_NE(fromSetting, nullptr);
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[1].path, "/json/reply/default.png");
}
TEST_F(ControlScene, AWindowDraggedAndResized)
{
    QuadWidget* window = AddQuad(*root->gameObject(), "window", 1, MakeMaterial("window"), 40, 40);
    WexelTools::AddWidgetCollider(window->gameObject());
    auto* drag = UIBehaviour::Add<UIDragObject>(*window->gameObject());
    drag->target = window->transform();
    drag->dragEffect = UIDragObject::DragEffect::None;
    QuadWidget* handle = AddQuad(*root->gameObject(), "handle", 5, MakeMaterial("handle"), 10, 10);
    SetLocalPosition(T(*handle), Vector3(30, -30, 0));
    WexelTools::AddWidgetCollider(handle->gameObject());
    auto* resize = UIBehaviour::Add<UIDragResize>(*handle->gameObject());
    resize->target = window;
    resize->minWidth = resize->minHeight = 30;
    Frame(5, 5);

    // The first drag step only takes hold; the next ones move the window.
    Frame(64, 64);
    Frame(64, 64, {323});
    Frame(70, 64);
    EXPECT_NEAR(LocalPosition(T(*window)).x, 0.0f, 1e-3f);
    Frame(80, 58);
    Frame(80, 58, {}, {323});
    ExpectNear(LocalPosition(T(*window)), Vector3(10, -6, 0), 1e-3f);
    for (int i = 0; i < 10; ++i)
        Frame(5, 5);
    ExpectNear(LocalPosition(T(*window)), Vector3(10, -6, 0), 1e-3f);

    // The handle at the lower right grows the window right and down, from
    // where the drag began (6 pixels along).
    Frame(94, 34);
    Frame(94, 34, {323});
    Frame(100, 34);
    Frame(114, 24);
    EXPECT_EQ(window->width(), 54);
    EXPECT_EQ(window->height(), 50);
    // Never below the smallest size, whatever the travel.
    Frame(30, 100);
    EXPECT_EQ(window->width(), 30);
    EXPECT_EQ(window->height(), 30);
    Frame(30, 100, {}, {323});
}
TEST_F(ControlScene, AClickPlaysAGroupOfTweensAndReportsOnce)
{
    QuadWidget* button = AddQuad(*root->gameObject(), "button", 1, MakeMaterial("button"), 40, 40);
    WexelTools::AddWidgetCollider(button->gameObject());
    QuadWidget* panelArt = AddQuad(*root->gameObject(), "art", 2, MakeMaterial("art"), 20, 20);
    GameObject& art = *panelArt->gameObject();
    TweenAlpha* fade = TweenAlpha::Begin(art, 0.2f, 0.5f);
    TweenScale* grow = TweenScale::Begin(art, 0.4f, Vector3(2, 2, 1));
    TweenPosition* slide = TweenPosition::Begin(art, 0.6f, Vector3(0, 30, 0));
    TweenScale* other = UIBehaviour::Add<TweenScale>(art);
    other->tweenGroup = 1;
    for (UITweener* t : std::initializer_list<UITweener*>{fade, grow, slide, other})
    {
        t->ResetToBeginning();
        t->set_enabled(false);
    }
    auto* play = UIBehaviour::Add<UIPlayTween>(*button->gameObject());
    play->tweenTarget = &art;
    int finished = 0;
    EventDelegate::Add(&play->onFinished, [&] { ++finished; });
    Frame(5, 5);
    Frame(64, 64);
    Frame(64, 64, {323});
    Frame(64, 64, {}, {323});
    EXPECT_TRUE(slide->enabled());
    EXPECT_FALSE(other->enabled());
    for (int i = 0; i < 50 && finished == 0; ++i)
    {
        EXPECT_EQ(finished, 0);
        Frame(5, 5);
    }
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(slide->enabled());
    ExpectNear(LocalPosition(T(art)), Vector3(0, 30, 0), 1e-3f);
    for (int i = 0; i < 10; ++i)
        Frame(5, 5);
    EXPECT_EQ(finished, 1);

    // Played backwards with the deactivation after a reverse end.
    play->disableWhenFinished = AnimationOrTween::DisableCondition::DisableAfterReverse;
    play->Play(false);
    for (int i = 0; i < 60; ++i)
        Frame(5, 5);
    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(art.IsSelfActive());

    // Colours and alphas driven as plain fields.
    QuadWidget* tinted = AddQuad(*root->gameObject(), "tinted", 3, MakeMaterial("tinted"), 10, 10);
    auto* color = UIBehaviour::Add<AnimatedColor>(*tinted->gameObject());
    color->color = Color(1, 0, 0, 1);
    Frame(5, 5);
    EXPECT_EQ(tinted->color(), Color(1, 0, 0, 1));
    auto* alpha = UIBehaviour::Add<AnimatedAlpha>(*tinted->gameObject());
    alpha->alpha = 0.25f;
    Frame(5, 5);
    EXPECT_EQ(tinted->alpha(), 0.25f);
}
// A control destroyed alone takes the handlers it gave the components that
// stay (a list's labels, a scroll bar, an input, a scroll view) off them, so
// a later press or change there calls nothing of it.
TEST_F(PopupScene, AControlDestroyedAloneLeavesNoHandlerOnWhatItListenedTo)
{
    struct Case
    {
        const char* name;
        // Makes the control; gives how many handlers the other side holds
        // and how to press or change it.
        std::function<UIBehaviour*(std::function<size_t()>&, std::function<void()>&)> make;
    };
    const Case cases[] = {
        {"popup list, open",
         [this](std::function<size_t()>& held, std::function<void()>& poke) {
             UIPopupList* popup = MakePopup();
             popup->isAnimated = false;
             Frame(5, 5);
             popup->OnClick();
             EXPECT_TRUE(popup->isOpen());
             UIEventListener* item = UIBehaviour::Get<UIEventListener>(popup->labels().at(1)->gameObject());
             held = [item] { return size_t(bool(item->onHover)) + size_t(bool(item->onPress)); };
             poke = [item] {
                 item->OnUIEvent("OnHover", UIEventArgument(true));
                 item->OnUIEvent("OnPress", UIEventArgument(true));
                 item->OnUIEvent("OnPress", UIEventArgument(false));
             };
             return popup;
         }},
        {"text list over a scroll bar",
         [this](std::function<size_t()>& held, std::function<void()>& poke) {
             auto* bar = MakeBar<UIScrollBar>("list bar", false);
             GameObject& listObject = Make("list", root->gameObject());
             UILabel* label = UIBehaviour::Add<UILabel>(listObject);
             label->set_bitmapFont(&font);
             auto* list = UIBehaviour::Add<UITextList>(listObject);
             list->scrollBar = bar;
             Frame(5, 5);
             held = [bar] { return bar->onChange.size() - 1; };
             poke = [bar] { bar->set_value(bar->value() < 0.5f ? 0.9f : 0.1f); };
             return list;
         }},
        {"key binding on an input",
         [this](std::function<size_t()>& held, std::function<void()>& poke) {
             GameObject& field = Make("field", root->gameObject());
             auto* input = UIBehaviour::Add<UIInput>(field);
             auto* binding = UIBehaviour::Add<UIKeyBinding>(field);
             Frame(5, 5);
             held = [input] { return input->onSubmit.size(); };
             poke = [input] { EventDelegate::Execute(&input->onSubmit); };
             return binding;
         }},
        {"centring in a scroll view",
         [this](std::function<size_t()>& held, std::function<void()>& poke) {
             GameObject& viewObject = Make("view", root->gameObject());
             UIBehaviour::Add<UIPanel>(viewObject);
             auto* view = UIBehaviour::Add<UIScrollView>(viewObject);
             GameObject& gridObject = Make("grid", &viewObject);
             auto* center = UIBehaviour::Add<UICenterOnChild>(gridObject);
             Frame(5, 5);
             held = [view] { return size_t(bool(view->onDragFinished)); };
             poke = [view] {
                 if (view->onDragFinished)
                     view->onDragFinished();
             };
             return center;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::function<size_t()> held;
        std::function<void()> poke;
        UIBehaviour* control = c.make(held, poke);
        ASSERT_NE(control, nullptr);
        EXPECT_GT(held(), 0u) << "the control listens";
        UIBehaviour::Destroy(control);
        EXPECT_EQ(held(), 0u) << "no handler left";
        poke();
        Frame(5, 5);
    }
}
TEST_F(PopupScene, ExampleComponents)
{
    // Chat lines into a text list; markup alone adds nothing.
    GameObject& listObject = Make("log", root->gameObject());
    auto* list = UIBehaviour::Add<UITextList>(listObject);
    GameObject& chatObject = Make("chat", root->gameObject());
    auto* chat = UIBehaviour::Add<ChatInput>(chatObject);
    chat->textList = list;
    chat->fillWithDummyData = true;
    Frame(5, 5);
    ASSERT_EQ(list->paragraphs().size, 30);
    EXPECT_EQ(list->paragraphs().buffer[7]->text, "[AAAAAA]This is an example paragraph for the text list, testing line 7[-]");
    UIInput* input = UIBehaviour::Get<UIInput>(&chatObject);
    ASSERT_NE(input, nullptr);
    input->set_value("[ff0000][-]");
    chat->OnSubmit();
    EXPECT_EQ(list->paragraphs().size, 30);
    EXPECT_EQ(input->value(), "[ff0000][-]");
    input->set_value("Hello [00ff00]doe[-]");
    chat->OnSubmit();
    EXPECT_EQ(list->paragraphs().size, 31);
    EXPECT_EQ(list->paragraphs().buffer[30]->text, "Hello doe");
    EXPECT_EQ(input->value(), "");

    // A typewriter at 0 characters a second types one a second.
    GameObject& typed = Make("typed", root->gameObject());
    UILabel* label = UIBehaviour::Add<UILabel>(typed);
    label->set_bitmapFont(&font);
    label->set_text("Fawn");
    auto* writer = UIBehaviour::Add<TypewriterEffect>(typed);
    writer->charsPerSecond = 0;
    Frame(5, 5);
    EXPECT_EQ(label->text(), "F");
    Frame(5, 5);
    EXPECT_EQ(label->text(), "F");
    for (int i = 0; i < 60; ++i)
        Frame(5, 5);
    EXPECT_EQ(label->text(), "Fa");

    // Colours along a bar: three colours at 0.75 lie halfway from yellow to green.
    auto* bar = MakeBar<UIProgressBar>("bar", false);
    GameObject& art = Make("art", root->gameObject());
    UISprite* sprite = UIBehaviour::Add<UISprite>(art);
    auto* colors = UIBehaviour::Add<UISliderColors>(*bar->gameObject());
    colors->sprite = sprite;
    bar->set_value(0.75f);
    Frame(5, 5);
    const Color half = Color::Lerp(Color::yellow(), Color::green(), 0.5f);
    EXPECT_NEAR(sprite->color().r, half.r, 1e-5f);
    EXPECT_NEAR(sprite->color().g, half.g, 1e-5f);
    bar->set_value(1.0f);
    Frame(5, 5);
    EXPECT_EQ(sprite->color(), Color::green());

    // A colour chosen by name; an unknown one changes nothing.
    auto* tint = UIBehaviour::Add<SetColorOnSelection>(art);
    UIPopupList* popup = MakePopup();
    EventDelegate::Add(&popup->onChange, EventDelegate(tint, "SetSpriteBySelection"));
    popup->items = {"Red", "Purple"};
    popup->set_value("Red");
    EXPECT_EQ(sprite->color(), Color::red());
    popup->set_value("Purple");
    EXPECT_EQ(sprite->color(), Color::red());

    // Motion: a range below 0.1 is raised; lagging without a parent stays;
    // a spin turns.
    auto* pan = UIBehaviour::Add<PanWithMouse>(art);
    pan->range = 0.0f;
    Frame(5, 5);
    EXPECT_EQ(pan->range, 0.1f);
    GameObject& loose = Make("loose", nullptr);
    SetLocalPosition(T(loose), Vector3(3, 4, 5));
    UIBehaviour::Add<LagPosition>(loose);
    auto* spin = UIBehaviour::Add<Spin>(loose);
    spin->rotationsPerSecond = Vector3(0, 0, 0.25f);
    spin->ApplyDelta(1.0f);
    EXPECT_NEAR(std::fabs(LocalRotation(T(loose)).z), std::sqrt(0.5f), 1e-3f);
    spin->set_enabled(false);
    Frame(5, 5);
    EXPECT_EQ(LocalPosition(T(loose)), Vector3(3, 4, 5));
}
// A spin with a rigid body turns the body in the engine's fixed steps,
// through its move-rotation, and not in the frame's update; one without
// turns its transform each frame.
TEST_F(ControlScene, ASpinWithARigidBodyTurnsItInTheFixedStep)
{
    GameObject& light = Make("light", nullptr);
    auto* plain = UIBehaviour::Add<Spin>(light);
    plain->rotationsPerSecond = Vector3(0, 0, 0.25f);
    GameObject& heavy = Make("heavy", nullptr);
    std::string error;
    auto* body = static_cast<::Rigidbody*>(AddComponentByName(heavy, "Rigidbody", &error));
    ASSERT_NE(body, nullptr) << error;
    auto* spin = UIBehaviour::Add<Spin>(heavy);
    spin->rotationsPerSecond = Vector3(0, 0, 0.25f);
    const auto turned = [&](float seconds) { return Quaternion::Euler(Vector3(0, 0, 90.0f * seconds)); };
    const auto dot = [](const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; };
    const auto expectRotation = [&](const Quaternion& got, const Quaternion& want) {
        EXPECT_NEAR(std::fabs(dot(got, want)), 1.0f, 1e-5f) << got.z << " " << want.z;
    };
    Frame(5, 5);
    const Quaternion lightAfterFrame = Rotation(T(light));
    EXPECT_GT(std::fabs(lightAfterFrame.z), 1e-4f) << "no body: the frame turns it";
    const Quaternionf still = body->GetRotation();
    expectRotation(Quaternion(still.x, still.y, still.z, still.w), Quaternion::identity());

    const float delta = UIFrameTime(false);
    ASSERT_GT(delta, 0.0f);
    UIBehaviour::RunFixedStep();
    const Quaternionf moved = body->GetRotation();
    expectRotation(Quaternion(moved.x, moved.y, moved.z, moved.w), turned(delta));
    expectRotation(Rotation(T(light)), lightAfterFrame);

    // A body destroyed since: the frame turns the transform again.
    DestroyObjectWithChecks(body, true);
    const Quaternion before = Rotation(T(heavy));
    Frame(5, 5);
    EXPECT_LT(std::fabs(dot(Rotation(T(heavy)), before)), 1.0f - 1e-7f);
}

TEST_F(ControlScene, AScrollViewCentresOnTheNearestOrTheClickedChild)
{
    // A window of 40 x 40 over a row of five 40-unit tiles laid out by a grid.
    GameObject& viewObject = Make("view", root->gameObject());
    UIPanel* clip = UIBehaviour::Add<UIPanel>(viewObject);
    clip->set_clipping(UIDrawCall::Clipping::AlphaClip);
    clip->set_baseClipRegion(Vector4(0, 0, 40, 40));
    auto* view = UIBehaviour::Add<UIScrollView>(viewObject);
    GameObject& gridObject = Make("grid", &viewObject);
    gridObject.Deactivate(kNormalDeactivate);
    auto* grid = UIBehaviour::Add<UIGrid>(gridObject);
    grid->cellWidth = grid->cellHeight = 40;
    std::vector<QuadWidget*> tiles;
    for (int i = 0; i < 5; ++i)
    {
        QuadWidget* tile = AddQuad(gridObject, ("tile" + std::to_string(i)).c_str(), 10, MakeMaterial("tile"), 40, 40);
        WexelTools::AddWidgetCollider(tile->gameObject());
        UIBehaviour::Add<UIDragScrollView>(*tile->gameObject());
        UIBehaviour::Add<UICenterOnClick>(*tile->gameObject());
        tiles.push_back(tile);
    }
    auto* center = UIBehaviour::Add<UICenterOnChild>(gridObject);
    UIBehaviour::SetActive(gridObject, true);
    Frame(5, 5);
    EXPECT_EQ(center->centeredObject(), tiles[0]->gameObject());

    // Released between tiles 2 and 3 but nearer 2: it springs to centre 2.
    view->MoveRelative(Vector3(-70, 0, 0));
    center->Recenter();
    EXPECT_EQ(center->centeredObject(), tiles[2]->gameObject());
    for (int i = 0; i < 120; ++i)
        Frame(5, 5);
    EXPECT_EQ(LocalPosition(T(viewObject)), Vector3(-80, 0, 0));

    // A click centres the clicked tile through the centring component.
    Frame(84, 64);
    Frame(84, 64, {323});
    Frame(84, 64, {}, {323});
    EXPECT_EQ(center->centeredObject(), tiles[3]->gameObject());
    for (int i = 0; i < 120; ++i)
        Frame(5, 5);
    EXPECT_EQ(LocalPosition(T(viewObject)), Vector3(-120, 0, 0));

    // Without a scroll view above, it warns and turns off.
    GameObject& lone = Make("lone", root->gameObject());
    log.clear();
    auto* orphan = UIBehaviour::Add<UICenterOnChild>(lone);
    EXPECT_FALSE(orphan->enabled());
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "UICenterOnChild requires UIScrollView on a parent object in order to work");
}
// A legacy clip of the animation moving the child "bone" along x from 0 to
// 1 in a second.
AnimationClip* AddSlideClip(Animation& anim, const char* name, std::vector<Object*>& assets)
{
    auto* clip = static_cast<AnimationClip*>(Object::Produce(AnimationClip::GetClassIDStatic(), 0, kMemBaseObject));
    assets.push_back(clip);
    clip->SetName(name);
    clip->m_Legacy = true;
    Vector3Curve curve;
    curve.path = "bone";
    KeyframeTpl<Vector3f> a(0.0f, Vector3f(0, 0, 0));
    KeyframeTpl<Vector3f> b(1.0f, Vector3f(1, 0, 0));
    a.outSlope = b.inSlope = Vector3f(1, 0, 0);
    const KeyframeTpl<Vector3f> keys[] = {a, b};
    curve.curve.Assign(keys, keys + 2);
    clip->m_PositionCurves.push_back(curve);
    clip->AwakeAfterLoad(kAwakeCreatedFromCode);
    anim.GetClips().push_back(clip);
    return clip;
}

TEST_F(ControlScene, AClickPlaysAnAnimationOnRealTimeAndTogglesBack)
{
    // A legacy clip moving the child "bone" along x from 0 to 1 in a second.
    GameObject& holder = Make("holder", root->gameObject());
    AddComponentByName(holder, "Animation", nullptr);
    GameObject& bone = Make("bone", &holder);
    Animation* anim = holder.QueryComponent<Animation>();
    anim->SetClip(AddSlideClip(*anim, "slide", assets));
    anim->BuildAnimationStates();

    QuadWidget* button = AddQuad(*root->gameObject(), "button", 1, MakeMaterial("button"), 40, 40);
    WexelTools::AddWidgetCollider(button->gameObject());
    auto* play = UIBehaviour::Add<UIPlayAnimation>(*button->gameObject());
    play->target = anim;
    int finished = 0;
    EventDelegate::Add(&play->onFinished, [&] { ++finished; });
    Frame(5, 5);
    Frame(64, 64);
    Frame(64, 64, {323});
    Frame(64, 64, {}, {323});
    ActiveAnimation* active = UIBehaviour::Get<ActiveAnimation>(&holder);
    ASSERT_NE(active, nullptr);
    EXPECT_TRUE(active->isPlaying());
    // Sampled by hand on the kit's real time: it reaches the end in a second.
    for (int i = 0; i < 30; ++i)
        Frame(5, 5);
    EXPECT_GT(LocalPosition(T(bone)).x, 0.3f);
    EXPECT_LT(LocalPosition(T(bone)).x, 0.7f);
    for (int i = 0; i < 40; ++i)
        Frame(5, 5);
    EXPECT_NEAR(LocalPosition(T(bone)).x, 1.0f, 1e-4f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(active->enabled());

    // Toggle plays it back, and deactivates after the reverse end when asked.
    ActiveAnimation::Play(anim, "", AnimationOrTween::Direction::Toggle, AnimationOrTween::EnableCondition::DoNothing,
                          AnimationOrTween::DisableCondition::DisableAfterReverse);
    for (int i = 0; i < 70; ++i)
        Frame(5, 5);
    EXPECT_NEAR(LocalPosition(T(bone)).x, 0.0f, 1e-4f);
    EXPECT_FALSE(holder.IsSelfActive());
    EXPECT_EQ(ActiveAnimation::Play(anim, AnimationOrTween::Direction::Forward), nullptr);
}
TEST_F(ControlScene, SoundsOnEventsAndAVolumeTween)
{
    ManualAudio audio("velko_kit_ui_control_sounds");
    AudioClip* clip = audio.Tone("tick.wav", 880.0f);
    QuadWidget* button = AddQuad(*root->gameObject(), "button", 1, MakeMaterial("button"), 40, 40);
    WexelTools::AddWidgetCollider(button->gameObject());
    auto* click = UIBehaviour::Add<UIPlaySound>(*button->gameObject());
    click->audioClip = clip;
    auto* over = UIBehaviour::Add<UIPlaySound>(*button->gameObject());
    over->audioClip = clip;
    over->trigger = UIPlaySound::Trigger::OnMouseOver;
    Frame(5, 5);
    // Entering plays once, staying over does not, a click plays.
    Frame(64, 64);
    Frame(66, 64);
    AudioSource* source = camera->GetGameObject().QueryComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetOneShotCount(), 1);
    Frame(66, 64, {323});
    Frame(66, 64, {}, {323});
    EXPECT_EQ(source->GetOneShotCount(), 2);

    // A volume tween switches the source off at 0 and on again above 0.01.
    TweenVolume* fade = TweenVolume::Begin(camera->GetGameObject(), 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(fade->from, source->GetVolume());
    fade->Sample(1.0f, true);
    EXPECT_EQ(source->GetVolume(), 0.0f);
    EXPECT_FALSE(source->GetEnabled());
    fade->Sample(0.5f, false);
    EXPECT_TRUE(source->GetEnabled());
    // The tween brings a source; once that is gone: an error, and the tween
    // turns itself off.
    log.clear();
    TweenVolume* lost = TweenVolume::Begin(*button->gameObject(), 1.0f, 0.5f);
    AudioSource* brought = button->gameObject()->QueryComponent<AudioSource>();
    ASSERT_NE(brought, nullptr);
    EXPECT_TRUE(log.empty());
    DestroyObjectWithChecks(brought, true);
    lost->Sample(0.5f, false);
    EXPECT_FALSE(lost->enabled());
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "TweenVolume needs an AudioSource to work with");
    for (GameObject* go : {&camera->GetGameObject()})
        if (AudioSource* s = go->QueryComponent<AudioSource>())
            DestroyObjectWithChecks(s, true);
}
std::string* s_OpenedURL = nullptr;
std::vector<std::string>* s_AskedLevels = nullptr;

TEST_F(PopupScene, ExamplesThatPlaceOpenAndSwitch)
{
    // An item dropped on an example surface leaves its prefab's instance at
    // the pointer and goes.
    GameObject& prefab = Make("flower", nullptr);
    Make("petal", &prefab);
    QuadWidget* field = AddQuad(*root->gameObject(), "field", 1, MakeMaterial("field"), 60, 60);
    SetLocalPosition(T(*field), Vector3(30, 0, 0));
    WexelTools::AddWidgetCollider(field->gameObject());
    UIBehaviour::Add<ExampleDragDropSurface>(*field->gameObject());
    QuadWidget* seed = AddQuad(*root->gameObject(), "seed", 5, MakeMaterial("seed"), 16, 16);
    SetLocalPosition(T(*seed), Vector3(-40, 0, 0));
    WexelTools::AddWidgetCollider(seed->gameObject());
    auto* item = UIBehaviour::Add<ExampleDragDropItem>(*seed->gameObject());
    item->prefab = &prefab;
    const int seedID = seed->gameObject()->GetInstanceID();
    Frame(5, 5);
    Frame(24, 64);
    Frame(24, 64, {323});
    Frame(31, 64);
    Frame(80, 70);
    Frame(100, 70);
    Frame(100, 70, {}, {323});
    Frame(5, 5);
    ASSERT_EQ(T(*field).GetChildrenCount(), 1);
    Transform& placed = T(*field).GetChild(0);
    EXPECT_EQ(placed.GetChildrenCount(), 1);
    const Vector3 at = LocalPosition(placed);
    EXPECT_NEAR(at.x, 6.0f, 1.0f);
    EXPECT_NEAR(at.y, 6.0f, 1.0f);
    EXPECT_EQ(Object::IDToPointer(seedID), nullptr);

    // A click on a label's link opens it.
    std::string opened;
    s_OpenedURL = &opened;
    g_OpenURLHandler.Fill([](const std::string& url) { *s_OpenedURL = url; });
    GameObject& linkObject = Make("link", root->gameObject());
    SetLocalPosition(T(linkObject), Vector3(0, 40, 0));
    UILabel* link = UIBehaviour::Add<UILabel>(linkObject);
    link->set_bitmapFont(&font);
    link->set_overflowMethod(UILabel::Overflow::ResizeFreely);
    link->set_text("[url=meadow]Graze[/url]");
    link->processedText();
    WexelTools::AddWidgetCollider(&linkObject);
    UIBehaviour::Add<OpenURLOnClick>(linkObject);
    Frame(64, 104);
    Frame(64, 104, {323});
    Frame(64, 104, {}, {323});
    EXPECT_EQ(opened, "meadow");
    g_OpenURLHandler.Fill(nullptr);
    s_OpenedURL = nullptr;

    // A click loads the level it names; one without a name asks for none.
    std::vector<std::string> askedLevels;
    s_AskedLevels = &askedLevels;
    PlayerStartupServices& services = GetPlayerStartupServices();
    const auto savedFind = services.FindBundleScene.Get();
    services.FindBundleScene.Fill([](const std::string& name, std::string&) {
        s_AskedLevels->push_back(name);
        return false;
    });
    for (const auto& [x, level] : {std::pair{-40.0f, ""}, std::pair{40.0f, "grove"}})
    {
        QuadWidget* door = AddQuad(*root->gameObject(), "door", 5, MakeMaterial("door"), 16, 16);
        SetLocalPosition(T(*door), Vector3(x, -40, 0));
        WexelTools::AddWidgetCollider(door->gameObject());
        UIBehaviour::Add<LoadLevelOnClick>(*door->gameObject())->levelName = level;
    }
    for (float x : {24.0f, 104.0f})
    {
        Frame(x, 24);
        Frame(x, 24, {323});
        Frame(x, 24, {}, {323});
    }
    services.FindBundleScene.Fill(savedFind);
    s_AskedLevels = nullptr;
    EXPECT_EQ(askedLevels, (std::vector<std::string>{"grove"}));

    // Shaders' level of detail follows the quality level.
    const int savedLOD = Shader::GetGlobalMaximumLOD();
    GameObject& quality = Make("quality", root->gameObject());
    UIBehaviour::Add<ShaderQuality>(quality);
    Frame(5, 5);
    EXPECT_EQ(Shader::GetGlobalMaximumLOD(), (VelkoEngine::QualitySettings::GetQualityLevel() + 1) * 100);
    Shader::SetGlobalMaximumLOD(savedLOD);
}
TEST_F(ControlScene, IdleBreaksNeedAnAnimationAndBreakClips)
{
    // Only an "idle" clip: it plays, and the component goes.
    GameObject& deer = Make("deer", root->gameObject());
    AddComponentByName(deer, "Animation", nullptr);
    Make("bone", &deer);
    Animation* anim = deer.QueryComponent<Animation>();
    AddSlideClip(*anim, "idle", assets);
    anim->BuildAnimationStates();
    UIBehaviour::Add<PlayIdleAnimations>(deer);
    Frame(5, 5);
    EXPECT_EQ(UIBehaviour::Get<PlayIdleAnimations>(&deer), nullptr);
    EXPECT_TRUE(anim->IsPlaying("idle"));

    // No animation at all: a warning with the object's path.
    GameObject& statue = Make("statue", root->gameObject());
    log.clear();
    UIBehaviour::Add<PlayIdleAnimations>(statue);
    Frame(5, 5);
    EXPECT_EQ(UIBehaviour::Get<PlayIdleAnimations>(&statue), nullptr);
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("statue has no Animation component"), std::string::npos);
}
TEST_F(ControlScene, AClickPlaysAnAnimatorStateByHand)
{
    // An animator whose one state "hop" holds "bone" for a second.
    GameObject& holder = Make("holder", root->gameObject());
    AddComponentByName(holder, "Animator", nullptr);
    GameObject& bone = Make("bone", &holder);
    Animator* animator = holder.QueryComponent<Animator>();
    auto* clip = static_cast<AnimationClip*>(Object::Produce(AnimationClip::GetClassIDStatic(), 0, kMemBaseObject));
    assets.push_back(clip);
    clip->SetName("hop");
    BakeHeldPositionClip(*clip, "bone", 2.0f);
    kinemo::ControllerDescription description;
    kinemo::StateDescription state;
    state.nameID = kinemo::ComputeCRC32("hop");
    kinemo::BlendNodeDescription leaf;
    leaf.clipID = 0;
    state.tree = {leaf};
    description.states = {state};
    auto* controller = static_cast<AnimatorController*>(Object::Produce(AnimatorController::GetClassIDStatic(), 0, kMemBaseObject));
    assets.push_back(controller);
    controller->Build(description, {clip});
    animator->SetRuntimeAnimatorController(controller);

    QuadWidget* button = AddQuad(holder, "button", 1, MakeMaterial("button"), 40, 40);
    WexelTools::AddWidgetCollider(button->gameObject());
    auto* play = UIBehaviour::Add<UIPlayAnimation>(*button->gameObject());
    play->clipName = "hop";
    play->animator = animator;
    int finished = 0;
    EventDelegate::Add(&play->onFinished, [&] { ++finished; });
    Frame(5, 5);
    EXPECT_FALSE(animator->GetEnabled());
    Frame(64, 64);
    Frame(64, 64, {323});
    Frame(64, 64, {}, {323});
    ActiveAnimation* active = UIBehaviour::Get<ActiveAnimation>(&holder);
    ASSERT_NE(active, nullptr);
    for (int i = 0; i < 30; ++i)
        Frame(5, 5);
    EXPECT_TRUE(active->isPlaying());
    EXPECT_EQ(finished, 0);
    for (int i = 0; i < 40; ++i)
        Frame(5, 5);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(active->enabled());
    EXPECT_NEAR(LocalPosition(T(bone)).x, 2.0f, 1e-4f);
}
TEST_F(ControlScene, ACameraDraggedAndMovingExamples)
{
    // Without its bounds the draggable camera reports itself and turns off.
    GameObject& lost = Make("lost", root->gameObject());
    log.clear();
    auto* lostCamera = UIBehaviour::Add<UIDraggableCamera>(lost);
    EXPECT_FALSE(lostCamera->enabled());
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("lost needs the 'Root For Bounds' parameter to be set"), std::string::npos);

    // The first drag step after a press is swallowed; the next pans against it.
    GameObject& map = Make("map", root->gameObject());
    AddQuad(map, "land", 1, MakeMaterial("land"), 400, 400);
    GameObject& eye = Make("eye", root->gameObject());
    auto* dragCamera = UIBehaviour::Add<UIDraggableCamera>(eye);
    dragCamera->rootForBounds = &T(map);
    dragCamera->dragEffect = UIDragObject::DragEffect::None;
    Frame(5, 5);
    dragCamera->Press(true);
    dragCamera->Drag(Vector2(10, 0));
    EXPECT_EQ(LocalPosition(T(eye)).x, 0.0f);
    dragCamera->Drag(Vector2(10, 4));
    EXPECT_LT(LocalPosition(T(eye)).x, 0.0f);
    EXPECT_LT(LocalPosition(T(eye)).y, 0.0f);
    dragCamera->Press(false);

    // A lagging turn follows its parent; a looker turns to its target; a
    // dragged spinner turns about y.
    GameObject& parent = Make("parent", root->gameObject());
    GameObject& follower = Make("follower", &parent);
    auto* lag = UIBehaviour::Add<LagRotation>(follower);
    lag->ignoreTimeScale = true;
    SetLocalRotation(T(parent), Quaternion::Euler(0, 0, 90));
    for (int i = 0; i < 60; ++i)
        Frame(5, 5);
    EXPECT_NEAR(std::fabs(Rotation(T(follower)).z), std::sqrt(0.5f), 1e-2f);
    GameObject& looker = Make("looker", root->gameObject());
    GameObject& sight = Make("sight", root->gameObject());
    SetPosition(T(sight), Position(T(looker)) + Vector3(1, 0, 0));
    UIBehaviour::Add<LookAtTarget>(looker)->target = &T(sight);
    UIBehaviour::Add<SpinWithMouse>(sight)->OnUIEvent("OnDrag", Vector2(20, 0));
    EXPECT_NEAR(LocalRotation(T(sight)).eulerAngles().y, 350.0f, 1e-2f);

    // A window tilts as it moves sideways and springs back.
    GameObject& window = Make("window", root->gameObject());
    UIBehaviour::Add<WindowDragTilt>(window);
    Frame(5, 5);
    SetPosition(T(window), Position(T(window)) + Vector3(0.5f, 0, 0));
    Frame(5, 5);
    const float tilted = LocalRotation(T(window)).eulerAngles().z;
    EXPECT_GT(std::min(tilted, 360.0f - tilted), 0.1f);
    for (int i = 0; i < 120; ++i)
        Frame(5, 5);
    const float settled = LocalRotation(T(window)).eulerAngles().z;
    EXPECT_LT(std::min(settled, 360.0f - settled), 0.01f);

    // A bar's value sets how fast the tweens below run.
    auto* speed = MakeBar<UIProgressBar>("speed", false);
    GameObject& runner = Make("runner", speed->gameObject());
    TweenScale* pulse = TweenScale::Begin(runner, 1.0f, Vector3(2, 2, 2));
    auto* tutorial = UIBehaviour::Add<Tutorial5>(*speed->gameObject());
    EventDelegate::Add(&speed->onChange, EventDelegate(tutorial, "SetDurationToCurrentProgress"));
    speed->set_value(0.0f);
    EXPECT_FLOAT_EQ(pulse->duration, 2.0f);
    speed->set_value(1.0f);
    EXPECT_FLOAT_EQ(pulse->duration, 0.5f);
}
TEST_F(ControlScene, WidgetsPassDragsToTheCameraAndWindowsYaw)
{
    GameObject& map = Make("map", root->gameObject());
    QuadWidget* land = AddQuad(map, "land", 1, MakeMaterial("land"), 60, 60);
    WexelTools::AddWidgetCollider(land->gameObject());
    GameObject& eye = Make("eye", root->gameObject());
    auto* dragCamera = UIBehaviour::Add<UIDraggableCamera>(eye);
    dragCamera->rootForBounds = &T(map);
    dragCamera->dragEffect = UIDragObject::DragEffect::None;
    UIBehaviour::Add<UIDragCamera>(*land->gameObject())->draggableCamera = dragCamera;
    Frame(5, 5);
    Frame(64, 64);
    Frame(64, 64, {323});
    Frame(70, 64);
    Frame(80, 64);
    Frame(80, 64, {}, {323});
    EXPECT_LT(LocalPosition(T(eye)).x, 0.0f);

    // A window yaws with its place across the view: none at the middle.
    GameObject& window = Make("window", root->gameObject());
    auto* yaw = UIBehaviour::Add<WindowAutoYaw>(window);
    yaw->uiCamera = camera;
    Frame(5, 5);
    EXPECT_NEAR(LocalRotation(T(window)).eulerAngles().y, 0.0f, 1e-3f);
    SetLocalPosition(T(window), Vector3(32, 0, 0));
    Frame(5, 5);
    EXPECT_NEAR(LocalRotation(T(window)).eulerAngles().y, 10.0f, 0.5f);
    yaw->set_enabled(false);
    EXPECT_NEAR(LocalRotation(T(window)).w, 1.0f, 1e-6f);
}
TEST_F(PopupScene, ALanguageListOffersTheKnownLanguagesAndChooses)
{
    std::map<std::string, std::string> prefs;
    Localization::Reset();
    Localization::Services services;
    services.getPreference = [&prefs](const std::string& key, const std::string& def) { return prefs.count(key) ? prefs[key] : def; };
    services.setPreference = [&prefs](const std::string& key, const std::string& value) { prefs[key] = value; };
    services.deletePreference = [&prefs](const std::string& key) { prefs.erase(key); };
    const Localization::Services saved = Localization::SetServices(services);
    const std::string table = "Key,English,Deutsch\nHello,Hello,Hallo\n";
    ASSERT_TRUE(Localization::LoadCSV(std::vector<uint8_t>(table.begin(), table.end())));
    Localization::set_language("English");

    UIPopupList* popup = MakePopup();
    UIBehaviour::Add<LanguageSelection>(*popup->gameObject());
    Frame(5, 5);
    EXPECT_EQ(popup->items, (std::vector<std::string>{"English", "Deutsch"}));
    EXPECT_EQ(popup->value(), "English");
    popup->set_value("Deutsch");
    EXPECT_EQ(Localization::language(), "Deutsch");
    EXPECT_EQ(Localization::Get("Hello"), "Hallo");

    Localization::Reset();
    Localization::SetServices(saved);
}
} // namespace UIControlTestsFile
