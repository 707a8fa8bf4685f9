// The kit's components as scenes store them: the stored fields reach the
// kit's component before its Awake, so the conversions of older data run
// from loading.
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Media/Audio/AudioClip.h"
#include "Runtime/Objects/BaseClasses/TextAsset.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/Serialization/NativeBackedScriptClasses.h"
#include "Runtime/Simulation/Scripting/Serialization/ScriptSerialization.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "Runtime/Rendering/Sprites/Sprite.h"
#include "kits/ui/EventDelegate.h"
#include "kits/ui/Localization.h"
#include "kits/ui/UI2DSprite.h"
#include "kits/ui/UIActiveAnimation.h"
#include "kits/ui/UIAnchor.h"
#include "kits/ui/UIButton.h"
#include "kits/ui/UICamera.h"
#include "kits/ui/UIDragDrop.h"
#include "kits/ui/UIDragObject.h"
#include "kits/ui/UIEventListener.h"
#include "kits/ui/UIExamples.h"
#include "kits/ui/UIFont.h"
#include "kits/ui/UIGrid.h"
#include "kits/ui/UIInput.h"
#include "kits/ui/UIKeyBinding.h"
#include "kits/ui/UILabel.h"
#include "kits/ui/UILocalize.h"
#include "kits/ui/UIPlayTween.h"
#include "kits/ui/UIPopupList.h"
#include "kits/ui/UIProgressBar.h"
#include "kits/ui/UIScrollView.h"
#include "kits/ui/UISprings.h"
#include "kits/ui/UISpriteAnimation.h"
#include "kits/ui/UIStoredComponents.h"
#include "kits/ui/UITextList.h"
#include "kits/ui/UITexture.h"
#include "kits/ui/UIToggle.h"
#include "kits/ui/UITooltip.h"
#include "kits/ui/UITweener.h"
#include "tests/Support/ScriptManagerSlot.h"
#include "tests/kits/ui/UIKitTestSupport.h"

namespace StoredComponentTestsFile
{
using namespace UIKitTestSupport;

// Builds a script-side list from literal values, the form in which stored components hold their
// list fields. T decides both the list's class and its array's element class, so it has to be the
// exact element type of the field. `{'V', -1}` with int32_t gives an array of two and a count of
// two; a nullptr among pointer values is copied in as an element like the others.
template <class T> Trellis::ScriptListOf<T>* ListOf(std::initializer_list<T> values)
{
    // The object is created from the class of ScriptListOf<T>, which is what makes the two
    // unchecked casts valid: the same T has to stand in the casts and in TypeOf.
    auto* list = static_cast<Trellis::ScriptListOf<T>*>(
        static_cast<Trellis::ScriptList*>(Trellis::NewObject(Trellis::TypeOf<Trellis::ScriptListOf<T>>::Class())));
    // The array gets at least one slot, so an empty list still has an array behind it: no values
    // give one slot and, below, a count of 0.
    list->_items = Trellis::NewArray(Trellis::TypeOf<T>::Class(), intptr_t(std::max<size_t>(values.size(), 1)));
    std::copy(values.begin(), values.end(), static_cast<Trellis::ScriptArrayOf<T>*>(list->_items)->Data());
    // The count comes from the values and not from the array's length, since the two differ for an
    // empty list.
    list->_size = int32_t(values.size());
    return list;
}

// Fixture for stored components. Nearly every test goes the same way: make an object asleep, add
// stored components to it by class name, write their fields, activate the object, and compare the
// kit's component found on it with what was stored. The fields have to be written while the object
// sleeps, because waking is when the kit's component has to have them.
struct StoredComponentTest : UIScene
{
    // Whatever MakeScriptManagerIfMissing returned, kept only so that TearDown can hand the same
    // value back to TakeAwayScriptManager.
    Object* scriptManager = nullptr;

    // The script manager is set up after the scene and before a test's body runs, so it is in
    // place by the time AddStored adds the first scripted component.
    void SetUp() override
    {
        UIScene::SetUp();
        scriptManager = MakeScriptManagerIfMissing();
    }
    // Undone in the reverse order of SetUp: the scene, with the scripted components still in it,
    // is torn down while the script manager is still there.
    void TearDown() override
    {
        UIScene::TearDown();
        TakeAwayScriptManager(scriptManager);
    }

    // An object that wakes only when the test activates it, as a loaded
    // scene's objects wake once all their fields are in place.
    GameObject& MakeAsleep(const char* name, GameObject* parent = nullptr)
    {
        // The object is switched off before it is handed out, so components added to it do not
        // wake as they are added and the test has time to fill their fields. A child made this way
        // is asleep in its own right: activating its parent does not wake it, it needs an Activate
        // of its own.
        GameObject& go = Make(name, parent);
        go.Deactivate(kNormalDeactivate);
        return go;
    }
    // Adds a scripted component the way scene data does, by class name, and returns its script
    // instance for the test to write fields on. Nothing checks that T fits className; the last
    // cast trusts the caller. T may be a base of the real class, as when "UIScrollBar" is taken as
    // UIStoredSlider or a kind as plain UIStoredComponent. Returns null when no TrellisBehaviour
    // came of it.
    template <class T> T* AddStored(GameObject& go, const char* className)
    {
        // The kit's script classes have no namespace, hence the empty string. The checks in here
        // are EXPECTs because gtest's ASSERT macros can only be used in functions that return
        // void; callers that want to stop on a failure assert on the returned pointer.
        ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage("KitScripts.dll"), "", className);
        EXPECT_NE(klass, nullptr) << className;
        std::string error;
        auto* behaviour = dynamic_cast<::TrellisBehaviour*>(AddComponent(go, ClassID::TrellisBehaviour, klass, &error));
        EXPECT_EQ(error, "");
        // GetInstance gives the script object behind the engine's component. The stored fields
        // live on that object, while enabling and destroying go through the engine's component.
        return behaviour != nullptr ? static_cast<T*>(behaviour->GetInstance()) : nullptr;
    }
    // Stored fields hold script wrappers, not engine objects, so a stored transform has to be the
    // wrapper of go's transform. On the kit's side the same link is compared with `&T(go)`, the
    // engine's own transform.
    static VelkoEngine::Transform* TransformOf(GameObject& go)
    {
        return static_cast<VelkoEngine::Transform*>(ScriptingWrapperFor(go.GetTransform()));
    }
    // Each case's kind, on an object of its own, from the fields it stores.
    template <class Cases> void MakeEachKind(const Cases& cases)
    {
        // Works with any array whose elements have `kind`, `store` and `check`; it is a template
        // because each test declares its own local Case. For each element `store` runs while the
        // object is asleep and `check` right after it wakes, with no frame in between, so what is
        // checked is the state after waking and before any update.
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.kind);
            GameObject& go = MakeAsleep(c.kind, root->gameObject());
            auto* stored = AddStored<UIStoredComponent>(go, c.kind);
            // An ASSERT here leaves MakeEachKind, so the remaining cases are skipped. One inside a
            // case's own `check` only leaves that lambda, and the loop goes on.
            ASSERT_NE(stored, nullptr);
            c.store(stored);
            go.Activate();
            // `check` gets the kit's component as the base type and casts it to the kind it
            // expects; the null check before it is what allows those casts to be used directly.
            UIBehaviour* native = stored->Native();
            ASSERT_NE(native, nullptr);
            c.check(native);
            // Each case clears its object away, so the next one, possibly of the same kind, starts
            // without it.
            UIBehaviour::DestroyHierarchy(go);
        }
    }
    // Puts a small atlas on an object and leaves it to the caller to activate that object. It has
    // one sprite, "frame", 16 by 16 with borders of 4 on all sides, and a material named "atlas";
    // tests recognise the atlas by those values on the kit's side.
    UIStoredAtlas* StoredAtlas(GameObject& go)
    {
        auto* atlas = AddStored<UIStoredAtlas>(go, "UIAtlas");
        atlas->material = static_cast<VelkoEngine::Material*>(ScriptingWrapperFor(MakeMaterial("atlas")));
        // The sprite's data is a script object of its own, listed in mSprites, the current layout.
        // The older layout goes into `sprites` instead and has a test of its own.
        auto* frame = Trellis::New<UIStoredSpriteData>();
        frame->name = Trellis::NewString("frame");
        frame->width = frame->height = 16;
        frame->borderLeft = frame->borderRight = frame->borderTop = frame->borderBottom = 4;
        atlas->mSprites = ListOf<UIStoredSpriteData*>({frame});
        return atlas;
    }
};

// Every stored field of a sprite reaches the kit's sprite before it wakes;
// the older "fill centre" flag becomes the centre's advanced type on init.
TEST_F(StoredComponentTest, ASpritesStoredFieldsReachTheKitsSpriteAndItsOldCentreFlagIsConverted)
{
    MakeRootCameraPanel();
    GameObject& go = MakeAsleep("sprite", root->gameObject());
    auto* stored = AddStored<UIStoredSprite>(go, "UISprite");
    ASSERT_NE(stored, nullptr);
    // The values are picked to be told apart from one another: four different colour channels, and
    // a width, height and depth of 40, 24 and 7, so that a field put in the wrong place shows up
    // in the checks.
    stored->mColor = Color(1, 0.5f, 0.25f, 0.8f);
    stored->mPivot = int32_t(Pivot::BottomLeft);
    stored->mWidth = 40;
    stored->mHeight = 24;
    stored->mDepth = 7;
    stored->hideIfOffScreen = true;
    // Enumerations are stored as plain integers. Here 1 has to arrive as BasedOnWidth. The height
    // is still checked as the stored 24, which is read before any frame has run.
    stored->keepAspectRatio = 1;
    stored->aspectRatio = 2.0f;
    // The atlas is added to the sprite's own object, after the sprite, and both wake in the one
    // Activate. The sprite's link therefore has to hold even though the component it names comes
    // later on the same object.
    stored->mAtlas = StoredAtlas(go);
    stored->mSpriteName = Trellis::NewString("frame");
    stored->mType = int32_t(UISprite::Type::Filled);
    stored->mFillDirection = int32_t(UISprite::FillDirection::Vertical);
    stored->mFillAmount = 0.25f;
    stored->mInvert = true;
    stored->mFlip = int32_t(UISprite::Flip::Vertically);
    // The older flag, stored as false. It has to arrive unchanged first and is converted only in
    // the first frame, which is why it is checked twice below.
    stored->mFillCenter = false;
    // An anchor is an object with fields of its own, so one is created before its target, relative
    // and absolute parts are written. Only the left side is given one here.
    stored->leftAnchor = Trellis::New<UIStoredAnchorPoint>();
    stored->leftAnchor->target = TransformOf(*root->gameObject());
    stored->leftAnchor->relative = 0.5f;
    stored->leftAnchor->absolute = 3;
    go.Activate();

    auto* sprite = UIBehaviour::Get<UISprite>(&go);
    ASSERT_NE(sprite, nullptr);
    // Both ways to the kit's component lead to the same object: asking the stored one for its
    // native, and searching the engine object by type.
    EXPECT_EQ(stored->Native(), sprite);
    EXPECT_EQ(sprite->color(), Color(1, 0.5f, 0.25f, 0.8f));
    EXPECT_EQ(sprite->pivot(), Pivot::BottomLeft);
    EXPECT_EQ(sprite->width(), 40);
    EXPECT_EQ(sprite->height(), 24);
    EXPECT_EQ(sprite->depth(), 7);
    EXPECT_TRUE(sprite->hideIfOffScreen);
    EXPECT_EQ(sprite->keepAspectRatio, UIWidget::AspectRatioSource::BasedOnWidth);
    ASSERT_NE(sprite->atlas(), nullptr);
    EXPECT_EQ(sprite->atlas()->spriteMaterial()->GetName(), std::string("atlas"));
    ASSERT_NE(sprite->atlas()->GetSprite("frame"), nullptr);
    EXPECT_EQ(sprite->atlas()->GetSprite("frame")->borderLeft, 4);
    EXPECT_EQ(sprite->spriteName(), "frame");
    EXPECT_EQ(sprite->type(), UISprite::Type::Filled);
    EXPECT_EQ(sprite->fillDirection(), UISprite::FillDirection::Vertical);
    EXPECT_FLOAT_EQ(sprite->fillAmount(), 0.25f);
    EXPECT_TRUE(sprite->invert());
    EXPECT_EQ(sprite->mFlip, UISprite::Flip::Vertically);
    // The stored target was a script wrapper; the kit's anchor holds the engine's transform behind
    // it.
    EXPECT_EQ(sprite->leftAnchor.target, &T(*root->gameObject()));
    EXPECT_FLOAT_EQ(sprite->leftAnchor.relative, 0.5f);
    EXPECT_EQ(sprite->leftAnchor.absolute, 3);
    // Older data: no centre drawn, converted when it starts.
    EXPECT_FALSE(sprite->mFillCenter);
    // The first frame starts the sprite, and the start does the conversion. The flag goes from
    // false to true while centerType becomes Invisible, so the centre stays undrawn, now by way of
    // the newer field.
    UIBehaviour::RunFrame();
    EXPECT_TRUE(sprite->mFillCenter);
    EXPECT_EQ(sprite->centerType, UISprite::AdvancedType::Invisible);
}

// A slider and a scroll bar stored by an older version keep their value,
// orientation and foreground in fields that their upgrade folds into the
// current ones when they start; the foreground is found on its object
// whichever of the two woke first.
TEST_F(StoredComponentTest, OlderSlidersAndScrollBarsAreUpgradedFromTheirStoredFieldsWhenTheyStart)
{
    MakeRootCameraPanel();
    // In the old fields a direction of 0 is horizontal and 1 vertical, but the two kinds read
    // `inverted` differently when vertical: a slider that is inverted fills from top to bottom,
    // and so does a scroll bar that is not. The rows hold both readings, so sharing one conversion
    // between the kinds would fail here.
    struct Case
    {
        const char* kind;
        int32_t direction;
        bool inverted;
        UIProgressBar::FillDirection fill;
    } cases[] = {
        {"UISlider", 1, true, UIProgressBar::FillDirection::TopToBottom},
        {"UISlider", 0, true, UIProgressBar::FillDirection::RightToLeft},
        {"UIScrollBar", 1, false, UIProgressBar::FillDirection::TopToBottom},
        {"UIScrollBar", 1, true, UIProgressBar::FillDirection::BottomToTop},
        {"UIScrollBar", 0, false, UIProgressBar::FillDirection::LeftToRight},
    };
    for (const Case& c : cases)
    {
        // The kind alone does not identify a row, since both kinds occur more than once, so the
        // trace also carries the two old fields.
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.direction << " " << c.inverted);
        const bool scrollBar = std::string(c.kind) == "UIScrollBar";
        GameObject& barObject = MakeAsleep(c.kind, root->gameObject());
        // A child of the bar, but asleep on its own account: waking the bar leaves it asleep until
        // its own Activate further down.
        GameObject& fgObject = MakeAsleep("foreground", &barObject);
        auto* fg = AddStored<UIStoredSprite>(fgObject, "UISprite");
        fg->mAtlas = StoredAtlas(fgObject);
        fg->mSpriteName = Trellis::NewString("frame");
        // Both kinds are added as UIStoredSlider, which holds the fields they share, such as
        // mInverted. The cast down to UIStoredScrollBar below is valid only when the class name
        // was "UIScrollBar".
        auto* bar = AddStored<UIStoredSlider>(barObject, c.kind);
        ASSERT_NE(bar, nullptr);
        bar->mInverted = c.inverted;
        if (scrollBar)
        {
            // The old scroll bar keeps its value in mScroll, its handle's size in mSize and its
            // foreground as a link to the widget component itself.
            auto* sb = static_cast<UIStoredScrollBar*>(bar);
            sb->mDir = c.direction;
            sb->mScroll = 0.4f;
            sb->mSize = 0.3f;
            sb->mFG = fg;
        }
        else
        {
            // The old slider has other field names and names its foreground by transform, not by
            // widget. Both forms have to lead to the same kit sprite in the check below.
            bar->direction = c.direction;
            bar->rawValue = 0.3f;
            bar->foreground = TransformOf(fgObject);
        }
        // The bar wakes first; its foreground's object is still asleep.
        barObject.Activate();
        fgObject.Activate();
        // The upgrade belongs to the start, so a frame has to run before the new fields can be
        // checked. By now both objects are awake, and the foreground can be found on its object.
        UIBehaviour::RunFrame();

        // Asking for a UISlider also finds a scroll bar, since that is a kind of slider; the
        // checks for the scroll bar alone cast down from it.
        auto* native = UIBehaviour::Get<UISlider>(&barObject);
        ASSERT_NE(native, nullptr);
        EXPECT_EQ(native->foregroundWidget(), UIBehaviour::Get<UISprite>(&fgObject));
        EXPECT_EQ(native->fillDirection(), c.fill);
        // 0.4 was stored in a scroll bar's mScroll and 0.3 in a slider's rawValue; both are read
        // back through the same value().
        EXPECT_FLOAT_EQ(native->value(), scrollBar ? 0.4f : 0.3f);
        if (scrollBar)
        {
            EXPECT_FLOAT_EQ(static_cast<UIScrollBar*>(native)->barSize(), 0.3f);
            // The old direction field ends as Upgraded instead of 0 or 1, which marks a bar whose
            // old fields have been folded in.
            EXPECT_EQ(static_cast<UIScrollBar*>(native)->mDir, UIScrollBar::Direction::Upgraded);
        }
        else
            EXPECT_EQ(native->direction, UISlider::Direction::Upgraded);
        // The foreground is a child of the bar, so destroying the bar's hierarchy clears both
        // before the next row.
        UIBehaviour::DestroyHierarchy(barObject);
    }
}

// A scroll view stored by an older version moves along the axes of its old
// factors and resets to the pivot of its old reset position when it wakes.
TEST_F(StoredComponentTest, AnOlderScrollViewIsUpgradedFromItsStoredFieldsWhenItWakes)
{
    MakeRootCameraPanel();
    // The old factors decide the movement: (0, 1) is vertical, (1, 1) unrestricted, and factors
    // that are not plain on or off, such as (0.5, 1), become custom. The old reset position
    // becomes a pivot, counted from the top left: (0, 0) is TopLeft, (0.5, 0.5) Center and (1, 1)
    // BottomRight.
    struct Case
    {
        Vector3 scale;
        Vector2 resetAt;
        UIScrollView::Movement movement;
        Pivot pivot;
    } cases[] = {
        {Vector3(0, 1, 0), Vector2(0, 0), UIScrollView::Movement::Vertical, Pivot::TopLeft},
        {Vector3(1, 1, 0), Vector2(0.5f, 0.5f), UIScrollView::Movement::Unrestricted, Pivot::Center},
        {Vector3(0.5f, 1, 0), Vector2(1, 1), UIScrollView::Movement::Custom, Pivot::BottomRight},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.scale.x << " " << c.scale.y);
        GameObject& go = MakeAsleep("view", root->gameObject());
        // The view's panel is stored on the same object with settings of its own, soft clipping
        // and a 200 by 100 region. Those settings are what tells this panel from a fresh one at
        // the end of the loop.
        auto* panelStored = AddStored<UIStoredPanel>(go, "UIPanel");
        panelStored->mClipping = int32_t(UIDrawCall::Clipping::SoftClip);
        panelStored->mClipRange = Vector4(0, 0, 200, 100);
        auto* stored = AddStored<UIStoredScrollView>(go, "UIScrollView");
        stored->scale = c.scale;
        stored->relativePositionOnReset = c.resetAt;
        // No frame runs in this test: unlike the bars, the view converts its old fields as it
        // wakes, and the checks follow at once.
        go.Activate();
        auto* view = UIBehaviour::Get<UIScrollView>(&go);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->movement, c.movement);
        EXPECT_EQ(view->contentPivot, c.pivot);
        // The old factors are set to zero once they have been turned into a movement, so there is
        // nothing left to convert a second time.
        EXPECT_EQ(view->scale, Vector3(0, 0, 0));
        if (c.movement == UIScrollView::Movement::Custom)
        {
            // Only a custom movement keeps the factors themselves: (0.5, 1, 0) becomes the
            // two-part (0.5, 1), and the third part is dropped.
            EXPECT_EQ(view->customMovement, Vector2(0.5f, 1));
        }
        // The stored panel, not one the view added for itself.
        int panels = 0;
        // Get returns a single panel and could not reveal a second one, so every behaviour on the
        // object is looked at and the panels among them are counted.
        for (UIBehaviour* b : UIBehaviour::On(&go))
            panels += dynamic_cast<UIPanel*>(b) != nullptr ? 1 : 0;
        EXPECT_EQ(panels, 1);
        EXPECT_EQ(UIBehaviour::Get<UIPanel>(&go)->clipping(), UIDrawCall::Clipping::SoftClip);
        EXPECT_EQ(UIBehaviour::Get<UIPanel>(&go)->baseClipRegion(), Vector4(0, 0, 200, 100));
        UIBehaviour::DestroyHierarchy(go);
    }
}

// The kit's component follows its stored one: disabled and enabled with
// it, and gone with it; one the kit destroyed first is not touched again.
TEST_F(StoredComponentTest, TheKitsComponentIsEnabledDisabledAndDestroyedWithItsStoredOne)
{
    MakeRootCameraPanel();
    GameObject& go = MakeAsleep("label", root->gameObject());
    auto* stored = AddStored<UIStoredLabel>(go, "UILabel");
    // The colour codes are part of the stored text and have to come through untouched: text()
    // gives back the string with its markup.
    stored->mText = Trellis::NewString("[ff0000]hay[-]");
    stored->mFontSize = 11;
    stored->mOverflow = int32_t(UILabel::Overflow::ClampContent);
    // The older single-line flag. It becomes a line limit of 1, but only in the first frame, so
    // maxLineCount is checked after RunFrame while the other fields are checked before it.
    stored->mMultiline = false;
    go.Activate();
    auto* label = UIBehaviour::Get<UILabel>(&go);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "[ff0000]hay[-]");
    EXPECT_EQ(label->fontSize(), 11);
    EXPECT_EQ(label->overflowMethod(), UILabel::Overflow::ClampContent);
    UIBehaviour::RunFrame();
    EXPECT_EQ(label->maxLineCount(), 1) << "the older single-line flag, converted on start";

    // Enabling and destroying are done on the engine's component, so this goes back from the
    // script instance to the engine object behind it, the opposite way from AddStored.
    auto* behaviour = static_cast<::TrellisBehaviour*>(static_cast<::Object*>(ScriptingObjectGetCachedPtr(stored)));
    behaviour->SetEnabled(false);
    EXPECT_FALSE(label->enabled());
    behaviour->SetEnabled(true);
    EXPECT_TRUE(label->enabled());
    // The kit's label has to be gone as soon as this returns; no frame runs between the
    // destruction and the check. Neither `behaviour` nor `label` may be used after this line.
    DestroyObjectWithChecks(behaviour, true);
    EXPECT_EQ(UIBehaviour::Get<UILabel>(&go), nullptr);

    // Destroyed by the kit first: the stored one finds it gone.
    auto* again = AddStored<UIStoredLabel>(go, "UILabel");
    ASSERT_NE(again->Native(), nullptr);
    UIBehaviour::Destroy(again->Native());
    // Native() has to report null here and not the address of the destroyed component.
    EXPECT_EQ(again->Native(), nullptr);
    // Nothing is checked after this. The point is that destroying a stored component whose kit
    // component is already gone runs through without touching it.
    DestroyObjectWithChecks(static_cast<::Object*>(ScriptingObjectGetCachedPtr(again)), true);
}

// An atlas stored by an older version, its sprites in the old layout,
// converts them once on first use.
TEST_F(StoredComponentTest, AnOlderAtlasConvertsItsStoredSpriteListOnFirstUse)
{
    // This object has no parent and the test sets up no panel: looking a sprite up in an atlas
    // needs nothing drawn.
    GameObject& go = MakeAsleep("atlas");
    auto* stored = AddStored<UIStoredAtlas>(go, "UIAtlas");
    stored->material = static_cast<VelkoEngine::Material*>(ScriptingWrapperFor(MakeMaterial("old")));
    // The old layout describes a sprite by two rectangles, the whole and the part inside its
    // borders, and gives the padding as a fraction. The new layout has a position, a size, and
    // borders and padding in whole pixels.
    auto* old = Trellis::New<UIStoredLegacySprite>();
    old->name = Trellis::NewString("old");
    old->outer = Trellis::New<UIStoredRectangle>();
    old->inner = Trellis::New<UIStoredRectangle>();
    old->outer->x = 10;
    old->outer->y = 20;
    old->outer->width = 30;
    old->outer->height = 40;
    // With the outer rectangle at (10, 20) sized 30 by 40 and the inner at (15, 25) sized 20 by
    // 30, the left border is 15 - 10 = 5 and the bottom one (20 + 40) - (25 + 30) = 5.
    old->inner->x = 15;
    old->inner->y = 25;
    old->inner->width = 20;
    old->inner->height = 30;
    // A fraction of the outer width: 0.1 of 30 gives the 3 pixels checked below.
    old->paddingLeft = 0.1f;
    // The old list goes into `sprites`, and mSprites, the current one, is left alone; that is what
    // marks the atlas as older data.
    stored->sprites = ListOf<UIStoredLegacySprite*>({old});
    go.Activate();
    // This lookup is the first use of the atlas and so what sets the conversion off. The sprite is
    // found by its old name in the new layout.
    UISpriteData* sd = stored->Atlas()->GetSprite("old");
    ASSERT_NE(sd, nullptr);
    EXPECT_EQ(sd->x, 10);
    EXPECT_EQ(sd->height, 40);
    EXPECT_EQ(sd->borderLeft, 5);
    EXPECT_EQ(sd->borderBottom, 5);
    EXPECT_EQ(sd->paddingLeft, 3);
    // The old list is emptied by the conversion, so later lookups have nothing left to convert and
    // cannot add the same sprites twice.
    EXPECT_TRUE(stored->Atlas()->sprites.empty());
}
// A label's bitmap font, its glyph table stored with it and drawn from an
// atlas's sprite; the key a localized label stores; a camera's event
// settings; a button's colours.
TEST_F(StoredComponentTest, FontsLocalizedLabelsCamerasAndButtonsTakeTheirStoredFields)
{
    MakeRootCameraPanel();
    // The atlas and the font share an object that wakes before the label that uses them. The order
    // is kept simple here; links to objects that are still asleep are covered by other tests.
    GameObject& assetsObject = MakeAsleep("assets");
    auto* atlas = StoredAtlas(assetsObject);
    auto* font = AddStored<UIStoredFont>(assetsObject, "UIFont");
    font->mAtlas = atlas;
    // The glyph table is an object inside the stored font, with its own size, base line, sprite
    // name and glyph list, so it is created before those are written.
    font->mFont = Trellis::New<UIStoredBMFont>();
    font->mFont->mSize = 6;
    font->mFont->mBase = 5;
    font->mFont->mSpriteName = Trellis::NewString("frame");
    auto* glyph = Trellis::New<UIStoredGlyph>();
    glyph->index = 'A';
    glyph->x = 4;
    glyph->width = 4;
    glyph->height = 6;
    glyph->advance = 5;
    // Kerning is a flat list of pairs, a character followed by an amount: 'V', -1 means that 'A'
    // next to a 'V' is moved by -1, which is what GetKerning('V') returns below.
    glyph->kerning = ListOf<int32_t>({'V', -1});
    // Glyphs are stored as a plain list, each with its character in `index`; the kit's font then
    // finds them by character with GetGlyph.
    font->mFont->mSaved = ListOf<UIStoredGlyph*>({glyph});
    font->mDynamicFontSize = 20;
    assetsObject.Activate();

    GameObject& go = MakeAsleep("label", root->gameObject());
    // Three stored components share this object, and each has to make its own kit component and
    // take its own fields from the one Activate.
    auto* label = AddStored<UIStoredLabel>(go, "UILabel");
    // The stored label links to the stored font component, while the kit's label has to end up
    // with the kit's font, the one font->Font() returns.
    label->mFont = font;
    label->mText = Trellis::NewString("A");
    auto* localize = AddStored<UIStoredLocalize>(go, "UILocalize");
    localize->key = Trellis::NewString("Title");
    auto* button = AddStored<UIStoredButton>(go, "UIButton");
    button->hover = Color(0, 1, 0, 1);
    button->duration = 0.5f;
    button->pressedSprite = Trellis::NewString("down");
    go.Activate();

    UIFont* kitFont = font->Font();
    ASSERT_NE(kitFont, nullptr);
    EXPECT_EQ(UIBehaviour::Get<UILabel>(&go)->bitmapFont(), kitFont);
    // The chain has to close: the font's atlas is the very one that the stored atlas hands out,
    // not a second copy made for the font.
    EXPECT_EQ(kitFont->atlas(), atlas->Atlas());
    EXPECT_EQ(kitFont->bmFont()->charSize(), 6);
    EXPECT_EQ(kitFont->bmFont()->baseOffset(), 5);
    EXPECT_EQ(kitFont->bmFont()->spriteName(), "frame");
    BMGlyph* a = kitFont->bmFont()->GetGlyph('A', false);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, 4);
    EXPECT_EQ(a->advance, 5);
    EXPECT_EQ(a->GetKerning('V'), -1);
    EXPECT_EQ(UIBehaviour::Get<UILocalize>(&go)->key, "Title");
    auto* kitButton = UIBehaviour::Get<UIButton>(&go);
    ASSERT_NE(kitButton, nullptr);
    EXPECT_EQ(kitButton->hover, Color(0, 1, 0, 1));
    EXPECT_FLOAT_EQ(kitButton->duration, 0.5f);
    EXPECT_EQ(kitButton->pressedSprite, "down");
    EXPECT_EQ(kitButton->hoverSprite, "") << "none stored";

    GameObject& camObject = MakeAsleep("event camera");
    // The engine's camera is put on the object before the stored event camera, so it is there when
    // the event camera wakes.
    AddComponentByName(camObject, "Camera", nullptr);
    auto* storedCamera = AddStored<UIStoredCamera>(camObject, "UICamera");
    storedCamera->eventReceiverMask = 32;
    storedCamera->useKeyboard = false;
    storedCamera->touchDragThreshold = 12.0f;
    storedCamera->verticalAxisName = Trellis::NewString("Climb");
    // Zero is a value like any other here: the check below expects 0, so a stored 0 must not be
    // taken for a field that was left out. An axis name that was not stored, on the other hand,
    // keeps the kit's own.
    storedCamera->cancelKey1 = 0;
    camObject.Activate();
    auto* events = UIBehaviour::Get<UICamera>(&camObject);
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->eventReceiverMask, 32);
    EXPECT_FALSE(events->useKeyboard);
    EXPECT_FLOAT_EQ(events->touchDragThreshold, 12.0f);
    EXPECT_EQ(events->verticalAxisName, "Climb");
    EXPECT_EQ(events->scrollAxisName, "Mouse ScrollWheel") << "none stored";
    EXPECT_EQ(events->cancelKey1, 0);
}
// A destroyed atlas or font reads as none to whatever drew with it: the
// sprite, the font on the atlas, the label; the frames after draw on, and
// a label that wakes later on the destroyed font finds none.
TEST_F(StoredComponentTest, ADestroyedFontOrAtlasReadsAsNoneToItsUsers)
{
    MakeRootCameraPanel();
    // The atlas, the font, the label and the sprite each have an object of their own, so that the
    // atlas and the font can be destroyed one at a time while their users live on.
    GameObject& atlasObject = MakeAsleep("atlas");
    auto* atlas = StoredAtlas(atlasObject);
    atlasObject.Activate();
    GameObject& fontObject = MakeAsleep("font");
    auto* font = AddStored<UIStoredFont>(fontObject, "UIFont");
    font->mAtlas = atlas;
    font->mFont = Trellis::New<UIStoredBMFont>();
    font->mFont->mSpriteName = Trellis::NewString("frame");
    fontObject.Activate();

    GameObject& go = MakeAsleep("users", root->gameObject());
    auto* label = AddStored<UIStoredLabel>(go, "UILabel");
    label->mFont = font;
    label->mText = Trellis::NewString("A");
    GameObject& spriteObject = MakeAsleep("sprite", root->gameObject());
    auto* sprite = AddStored<UIStoredSprite>(spriteObject, "UISprite");
    sprite->mAtlas = atlas;
    sprite->mSpriteName = Trellis::NewString("frame");
    go.Activate();
    spriteObject.Activate();
    // A frame is run with everything in place, so the users have really drawn with the font and
    // the atlas before these are taken away.
    UIBehaviour::RunFrame();
    UILabel* kitLabel = UIBehaviour::Get<UILabel>(&go);
    UISprite* kitSprite = UIBehaviour::Get<UISprite>(&spriteObject);
    // Taken now because Font() gives null once the font is destroyed. The pointer stays usable
    // after the atlas goes, but only until the font's own object is destroyed.
    UIFont* kitFont = font->Font();
    ASSERT_NE(kitLabel, nullptr);
    ASSERT_NE(kitSprite, nullptr);
    ASSERT_NE(kitFont, nullptr);
    ASSERT_EQ(kitLabel->bitmapFont(), kitFont);
    ASSERT_NE(kitSprite->atlas(), nullptr);
    // The font and the sprite share one atlas, so the single destruction below has to be noticed
    // by both.
    ASSERT_EQ(kitFont->atlas(), kitSprite->atlas());

    // Only the atlas goes here; the font is still alive, which is why it can be asked for its
    // atlas afterwards.
    DestroyObjectWithChecks(&atlasObject, true);
    EXPECT_EQ(kitSprite->atlas(), nullptr);
    EXPECT_EQ(kitSprite->spriteName(), "frame") << "the name stays for another atlas";
    EXPECT_EQ(kitFont->atlas(), nullptr);
    // The font takes its sprite from its atlas by name, so without the atlas it has no sprite
    // either.
    EXPECT_EQ(kitFont->sprite(), nullptr);
    // There is no check on this frame: it has to run through with users whose atlas is gone. The
    // same goes for the frame after the font is destroyed.
    UIBehaviour::RunFrame();

    // From here on kitFont points at nothing and is not used again; the checks ask the label
    // instead. The label's material came by way of its font, so it reads as null too.
    DestroyObjectWithChecks(&fontObject, true);
    EXPECT_EQ(kitLabel->bitmapFont(), nullptr);
    EXPECT_EQ(kitLabel->material(), nullptr);
    UIBehaviour::RunFrame();
    EXPECT_EQ(font->Font(), nullptr) << "not made again once destroyed";
    EXPECT_EQ(atlas->Atlas(), nullptr);

    // The late label's stored link names a font that was destroyed before the label woke. The
    // label itself still has to be made, only without a font.
    GameObject& late = MakeAsleep("late", root->gameObject());
    auto* lateLabel = AddStored<UIStoredLabel>(late, "UILabel");
    lateLabel->mFont = font;
    late.Activate();
    ASSERT_NE(UIBehaviour::Get<UILabel>(&late), nullptr);
    EXPECT_EQ(UIBehaviour::Get<UILabel>(&late)->bitmapFont(), nullptr);
}

// The older fields of the controls stored by an earlier version reach
// their conversions: a toggle's "starts checked", a toggled object's single
// target, a drag's wheel factor, a drag-scroll's old reference, a grid's
// old sorting flag.
TEST_F(StoredComponentTest, OlderTogglesDragsAndGridsAreConvertedFromTheirStoredFields)
{
    MakeRootCameraPanel();
    GameObject& shown = MakeAsleep("shown", root->gameObject());
    GameObject& go = MakeAsleep("controls", root->gameObject());
    auto* toggle = AddStored<UIStoredToggle>(go, "UIToggle");
    // The old name for the toggle's starting state. Afterwards startsActive is true and
    // startsChecked is false again, so the old field is used up by the conversion.
    toggle->startsChecked = true;
    toggle->functionName = Trellis::NewString("OnTick");
    auto* toggled = AddStored<UIStoredToggledObjects>(go, "UIToggledObjects");
    // The old form has one target and a flag, the new one has two lists. With `inverse` set the
    // target goes into the list to deactivate and the other stays empty; without it the target
    // would join the activate list, as the toggled components' test shows.
    toggled->target = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&shown));
    toggled->inverse = true;
    auto* drag = AddStored<UIStoredDragObject>(go, "UIDragObject");
    drag->target = TransformOf(shown);
    drag->scale = Vector3(1, 0, 0);
    // The old wheel factor is multiplied into the drag's scale to give the new momentum: (1, 0, 0)
    // times 3 is (3, 0, 0). The factor itself is then set to 0, so it cannot be applied twice.
    drag->scrollWheelFactor = 3.0f;
    GameObject& viewObject = MakeAsleep("view", root->gameObject());
    auto* view = AddStored<UIStoredScrollView>(viewObject, "UIScrollView");
    auto* dragScroll = AddStored<UIStoredDragScrollView>(go, "UIDragScrollView");
    // The old reference to the view. It moves to scrollView and is then cleared. The view is on
    // another object, which wakes after this one, so the link has to reach a component that is
    // still asleep.
    dragScroll->draggablePanel = view;
    auto* grid = AddStored<UIStoredGrid>(go, "UIGrid");
    // The old sorting flag is the exception among these fields: it is still true on the kit's grid
    // after the first frame.
    grid->sorted = true;
    grid->cellWidth = 32.0f;
    go.Activate();
    viewObject.Activate();
    // Some conversions happen when a component wakes and others when it starts; after one frame
    // both have been done.
    UIBehaviour::RunFrame();

    auto* kitToggle = UIBehaviour::Get<UIToggle>(&go);
    ASSERT_NE(kitToggle, nullptr);
    EXPECT_FALSE(kitToggle->startsChecked);
    EXPECT_TRUE(kitToggle->startsActive);
    EXPECT_EQ(kitToggle->functionName, "OnTick");
    auto* kitToggled = UIBehaviour::Get<UIToggledObjects>(&go);
    ASSERT_NE(kitToggled, nullptr);
    EXPECT_EQ(kitToggled->deactivate, std::vector<GameObject*>{&shown});
    EXPECT_TRUE(kitToggled->activate.empty());
    auto* kitDrag = UIBehaviour::Get<UIDragObject>(&go);
    ASSERT_NE(kitDrag, nullptr);
    EXPECT_EQ(kitDrag->target, &T(shown));
    EXPECT_EQ(kitDrag->scrollMomentum, Vector3(3, 0, 0));
    EXPECT_EQ(kitDrag->scrollWheelFactor, 0.0f);
    auto* kitDragScroll = UIBehaviour::Get<UIDragScrollView>(&go);
    ASSERT_NE(kitDragScroll, nullptr);
    EXPECT_EQ(kitDragScroll->scrollView, UIBehaviour::Get<UIScrollView>(&viewObject));
    EXPECT_EQ(kitDragScroll->draggablePanel, nullptr);
    auto* kitGrid = UIBehaviour::Get<UIGrid>(&go);
    ASSERT_NE(kitGrid, nullptr);
    EXPECT_TRUE(kitGrid->sorted);
    EXPECT_FLOAT_EQ(kitGrid->cellWidth, 32.0f);
}
// A tween's stored settings and range reach the kit's tween, and its kind
// starts from its own range where none is stored: a position tween runs to
// its stored end, a scale tween keeps its range of one.
TEST_F(StoredComponentTest, TweensTakeTheirStoredSettingsAndRange)
{
    MakeRootCameraPanel();
    GameObject& go = MakeAsleep("moving", root->gameObject());
    auto* position = AddStored<UIStoredTweenPosition>(go, "TweenPosition");
    ASSERT_NE(position, nullptr);
    // The range runs from (0, 0, 0) to (30, 10, 0) in half a second; the end of the test plays it
    // through.
    position->from = Vector3(0, 0, 0);
    position->to = Vector3(30, 10, 0);
    position->duration = 0.5f;
    position->tweenGroup = 2;
    position->ignoreTimeScale = true;
    position->callWhenFinished = Trellis::NewString("Arrived");
    // A curve of three keys, where the default has two.
    position->animationCurve = Trellis::NewObject(GetNativeBackedScriptClass(kNativeAnimationCurve));
    ::AnimationCurve& curve = GetScriptWrapperNative<::AnimationCurve>(position->animationCurve);
    // Three keys, each with its time as its value, make a straight line, so the tween's end is
    // still reached at time 1. The count of 3 is what shows that this curve arrived and not the
    // default one.
    for (float t : {0.0f, 0.5f, 1.0f})
        curve.AddKey(::AnimationCurve::Keyframe(t, t));
    // No range is written for the scale tween, so what the kit's tween shows is its kind's own
    // start and end, (1, 1, 1) for both, and not zeros.
    auto* scale = AddStored<UIStoredTweenScale>(go, "TweenScale");
    scale->updateTable = true;
    scale->style = int32_t(UITweener::Style::Loop);
    go.Activate();

    auto* kitPosition = UIBehaviour::Get<TweenPosition>(&go);
    auto* kitScale = UIBehaviour::Get<TweenScale>(&go);
    ASSERT_NE(kitPosition, nullptr);
    ASSERT_NE(kitScale, nullptr);
    EXPECT_EQ(kitPosition->to, Vector3(30, 10, 0));
    EXPECT_FLOAT_EQ(kitPosition->duration, 0.5f);
    EXPECT_EQ(kitPosition->tweenGroup, 2);
    EXPECT_EQ(kitPosition->callWhenFinished, "Arrived");
    ASSERT_NE(kitPosition->animationCurve, nullptr);
    EXPECT_EQ(kitPosition->animationCurve->GetKeyCount(), 3);
    EXPECT_EQ(kitScale->from, Vector3(1, 1, 1));
    EXPECT_EQ(kitScale->to, Vector3(1, 1, 1));
    EXPECT_TRUE(kitScale->updateTable);
    EXPECT_EQ(kitScale->style, UITweener::Style::Loop);
    // Forty frames of 0.05 seconds are 2 seconds, four times the tween's half second, so the
    // position has to be at its stored end and stay there. The looping scale tween runs on beside
    // it without affecting the position.
    for (int i = 0; i < 40; ++i)
        UIBehaviour::RunFrame(0.05f);
    EXPECT_EQ(LocalPosition(T(go)), Vector3(30, 10, 0));
}
// A pop-up list stored by an older version: its old font reference becomes
// its bitmap font and its old text scale a font size when it is enabled,
// and its old label the one that shows the selection when it starts; its
// items and selection come with it. A texture widget takes its rectangle
// and material.
TEST_F(StoredComponentTest, AnOlderPopupListIsConvertedFromItsStoredFieldsAndATextureTakesItsOwn)
{
    MakeRootCameraPanel();
    GameObject& assetsObject = MakeAsleep("assets");
    auto* font = AddStored<UIStoredFont>(assetsObject, "UIFont");
    font->mFont = Trellis::New<UIStoredBMFont>();
    // The font's own size of 10 is what the old text scale multiplies: 10 times 1.5 gives the font
    // size of 15 checked below.
    font->mFont->mSize = 10;
    assetsObject.Activate();
    GameObject& shown = MakeAsleep("shown", root->gameObject());
    auto* shownLabel = AddStored<UIStoredLabel>(shown, "UILabel");
    GameObject& go = MakeAsleep("list", root->gameObject());
    auto* list = AddStored<UIStoredPopupList>(go, "UIPopupList");
    // The three older fields, each replaced by something newer: `font` by bitmapFont, textScale by
    // fontSize and textLabel by an entry in the change list. All three have to be empty on the
    // kit's list afterwards.
    list->font = font;
    list->textScale = 1.5f;
    list->textLabel = shownLabel;
    // The items are script strings in a script list and arrive as plain strings in the same order;
    // the selection is stored by its text and not by its position.
    list->items = ListOf<Trellis::ScriptString*>({Trellis::NewString("Oats"), Trellis::NewString("Hay")});
    list->mSelectedItem = Trellis::NewString("Hay");
    GameObject& pictureObject = MakeAsleep("picture", root->gameObject());
    auto* picture = AddStored<UIStoredTexture>(pictureObject, "UITexture");
    // The rectangle uses parts of the texture from 0 to 1: this one starts a quarter in from the
    // left and covers half the width and the full height.
    picture->mRect = Rect(0.25f, 0, 0.5f, 1);
    picture->mMat = static_cast<VelkoEngine::Material*>(ScriptingWrapperFor(MakeMaterial("picture")));
    picture->mWidth = 64;
    // The label is awake before the list that names it. The frame that follows starts the list,
    // which is when the old label is taken over.
    shown.Activate();
    go.Activate();
    pictureObject.Activate();
    UIBehaviour::RunFrame();

    auto* kitList = UIBehaviour::Get<UIPopupList>(&go);
    ASSERT_NE(kitList, nullptr);
    EXPECT_EQ(kitList->bitmapFont, font->Font());
    EXPECT_EQ(kitList->font, nullptr);
    EXPECT_EQ(kitList->fontSize, 15);
    EXPECT_EQ(kitList->textScale, 0.0f);
    EXPECT_EQ(kitList->textLabel, nullptr);
    // The old label has turned into a single entry in the list of change delegates, so the
    // selection now reaches the label by the same way as other listeners.
    ASSERT_EQ(kitList->onChange.size(), 1u);
    EXPECT_EQ(kitList->items, (std::vector<std::string>{"Oats", "Hay"}));
    EXPECT_EQ(kitList->value(), "Hay");
    auto* kitPicture = UIBehaviour::Get<UITexture>(&pictureObject);
    ASSERT_NE(kitPicture, nullptr);
    EXPECT_EQ(kitPicture->uvRect(), Rect(0.25f, 0, 0.5f, 1));
    EXPECT_EQ(kitPicture->material()->GetName(), std::string("picture"));
    EXPECT_EQ(kitPicture->width(), 64);
}
// An anchor stored by an older version names its container by the widget
// on it, and takes the widget's object as its container when it starts;
// a stretch, a text list and a sprite animation take their own fields.
TEST_F(StoredComponentTest, AnOlderAnchorFindsItsContainerFromItsStoredWidgetAndPlacersListsAndAnimationsTakeTheirFields)
{
    MakeRootCameraPanel();
    GameObject& boxObject = MakeAsleep("box", root->gameObject());
    auto* box = AddStored<UIStoredWidget>(boxObject, "UIWidget");
    box->mWidth = 200;
    GameObject& go = MakeAsleep("placed", root->gameObject());
    auto* anchor = AddStored<UIStoredAnchor>(go, "UIAnchor");
    // The old link names a widget component, while the newer `container` names an object. After
    // the start the container is the widget's object and the old link is null.
    anchor->widgetContainer = box;
    anchor->side = int32_t(UIAnchor::Side::TopRight);
    anchor->pixelOffset = Vector2(-4, -4);
    auto* stretch = AddStored<UIStoredStretch>(go, "UIStretch");
    stretch->style = int32_t(UIStretch::Style::Horizontal);
    stretch->borderPadding = Vector2(8, 0);
    // The label is on the same object as the text list that names it, so the check can look for it
    // with Get on that object.
    auto* label = AddStored<UIStoredLabel>(go, "UILabel");
    auto* lines = AddStored<UIStoredTextList>(go, "UITextList");
    lines->textLabel = label;
    lines->style = int32_t(UITextList::Style::Chat);
    lines->paragraphHistory = 5;
    auto* animation = AddStored<UIStoredSpriteAnimation>(go, "UISpriteAnimation");
    // The animation's rate is written as mFPS and read back through framesPerSecond(). The loop
    // flag is stored as false to show that a false, too, is carried over.
    animation->mFPS = 12;
    animation->mPrefix = Trellis::NewString("run");
    animation->mLoop = false;
    boxObject.Activate();
    go.Activate();
    // The anchor looks for its container when it starts, so a frame has to run before the
    // container is checked; the other components' fields are simply still as stored afterwards.
    UIBehaviour::RunFrame();

    auto* kitAnchor = UIBehaviour::Get<UIAnchor>(&go);
    ASSERT_NE(kitAnchor, nullptr);
    EXPECT_EQ(kitAnchor->container, &boxObject);
    EXPECT_EQ(kitAnchor->widgetContainer, nullptr);
    EXPECT_EQ(kitAnchor->side, UIAnchor::Side::TopRight);
    EXPECT_EQ(kitAnchor->pixelOffset, Vector2(-4, -4));
    auto* kitStretch = UIBehaviour::Get<UIStretch>(&go);
    ASSERT_NE(kitStretch, nullptr);
    EXPECT_EQ(kitStretch->style, UIStretch::Style::Horizontal);
    EXPECT_EQ(kitStretch->borderPadding, Vector2(8, 0));
    auto* kitLines = UIBehaviour::Get<UITextList>(&go);
    ASSERT_NE(kitLines, nullptr);
    EXPECT_EQ(kitLines->textLabel, UIBehaviour::Get<UILabel>(&go));
    EXPECT_EQ(kitLines->style, UITextList::Style::Chat);
    EXPECT_EQ(kitLines->paragraphHistory, 5);
    auto* kitAnimation = UIBehaviour::Get<UISpriteAnimation>(&go);
    ASSERT_NE(kitAnimation, nullptr);
    EXPECT_EQ(kitAnimation->framesPerSecond(), 12);
    EXPECT_EQ(kitAnimation->mPrefix, "run");
    EXPECT_FALSE(kitAnimation->mLoop);
}
// A button's scale effect starts from its kind's amounts where none are
// stored; a resize handle, a drop container, a centring, a saved option
// and a viewport take their stored fields.
TEST_F(StoredComponentTest, ButtonEffectsHandlesAndViewportsTakeTheirStoredFields)
{
    MakeRootCameraPanel();
    GameObject& boxObject = MakeAsleep("box", root->gameObject());
    auto* box = AddStored<UIStoredWidget>(boxObject, "UIWidget");
    GameObject& go = MakeAsleep("controls", root->gameObject());
    // The stored type is one template shared by the button effects, with the kit's kind as its
    // parameter. Hover and pressed amounts are not written here, so they have to come from the
    // kind: 1.1 and 1.05 for a scale effect.
    auto* scale = AddStored<UIStoredButtonEffect<UIButtonScale>>(go, "UIButtonScale");
    scale->duration = 0.1f;
    auto* resize = AddStored<UIStoredDragResize>(go, "UIDragResize");
    resize->target = box;
    resize->pivot = int32_t(Pivot::TopLeft);
    // Only the upper limit is stored. The lower one is checked further down as 100, the kit's own,
    // so writing one limit leaves the other at its default.
    resize->maxWidth = 400;
    auto* container = AddStored<UIStoredDragDropContainer>(go, "UIDragDropContainer");
    container->reparentTarget = TransformOf(boxObject);
    auto* centring = AddStored<UIStoredCenterOnChild>(go, "UICenterOnChild");
    centring->nextPageThreshold = 30.0f;
    auto* option = AddStored<UIStoredSavedOption>(go, "UISavedOption");
    option->keyName = Trellis::NewString("Difficulty");
    boxObject.Activate();
    // No frame follows: these fields are checked as soon as the object is awake, before the
    // components have started.
    go.Activate();

    auto* kitScale = UIBehaviour::Get<UIButtonScale>(&go);
    ASSERT_NE(kitScale, nullptr);
    EXPECT_EQ(kitScale->hover, Vector3(1.1f, 1.1f, 1.1f));
    EXPECT_EQ(kitScale->pressed, Vector3(1.05f, 1.05f, 1.05f));
    EXPECT_FLOAT_EQ(kitScale->duration, 0.1f);
    auto* kitResize = UIBehaviour::Get<UIDragResize>(&go);
    ASSERT_NE(kitResize, nullptr);
    EXPECT_EQ(kitResize->target, UIBehaviour::Get<UIWidget>(&boxObject));
    EXPECT_EQ(kitResize->pivot, Pivot::TopLeft);
    EXPECT_EQ(kitResize->maxWidth, 400);
    EXPECT_EQ(kitResize->minWidth, 100);
    EXPECT_EQ(UIBehaviour::Get<UIDragDropContainer>(&go)->reparentTarget, &T(boxObject));
    EXPECT_FLOAT_EQ(UIBehaviour::Get<UICenterOnChild>(&go)->nextPageThreshold, 30.0f);
    EXPECT_EQ(UIBehaviour::Get<UISavedOption>(&go)->keyName, "Difficulty");

    GameObject& camObject = MakeAsleep("viewport camera");
    // As with the event camera, the engine's camera is on the object before the viewport that
    // belongs with it wakes.
    AddComponentByName(camObject, "Camera", nullptr);
    auto* viewport = AddStored<UIStoredViewport>(camObject, "UIViewport");
    // The link goes to an object outside the camera's own, one that is already awake by now.
    viewport->topLeft = TransformOf(boxObject);
    viewport->fullSize = 2.0f;
    camObject.Activate();
    auto* kitViewport = UIBehaviour::Get<UIViewport>(&camObject);
    ASSERT_NE(kitViewport, nullptr);
    EXPECT_EQ(kitViewport->topLeft, &T(boxObject));
    EXPECT_FLOAT_EQ(kitViewport->fullSize, 2.0f);
}

// Makes one stored entry of an event list. The target is the stored component, not the kit's, and
// may be of any stored kind, the list's own owner included, or null when the reference is to be
// filled in later.
UIStoredEventDelegate* StoredEntry(VelkoEngine::TrellisBehaviour* target, const char* method, bool oneShot = false)
{
    auto* entry = Trellis::New<UIStoredEventDelegate>();
    entry->mTarget = target;
    entry->mMethodName = Trellis::NewString(method);
    entry->oneShot = oneShot;
    return entry;
}

// A stored kind's event list and the kit's list it fills.
struct EventListRow
{
    // The stored class name, given to AddStored and used as the object's name and the trace text.
    const char* kind;
    // Returns a reference to the field and not its value, so the test can assign a list to it. The
    // component has to be of the row's kind, because it is cast down without a check.
    std::function<UIStoredEventList*&(UIStoredComponent&)> stored;
    // Finds the matching list on the kit's component of an object, or null when that component is
    // not there.
    std::function<EventDelegate::List*(GameObject&)> kit;
};
// Makes a row from two member pointers, so the table below needs only names. S and N are deduced
// as the classes that declare the members: a row for "UISlider" can name the progress bar's list,
// because a slider inherits it and Get also finds derived kinds.
template <class S, class N> EventListRow EventList(const char* kind, UIStoredEventList* S::*stored, EventDelegate::List N::*kit)
{
    // The member pointers are captured by value, since the returned functions are called long
    // after this one has ended.
    return {kind, [stored](UIStoredComponent& s) -> UIStoredEventList*& { return static_cast<S&>(s).*stored; },
            [kit](GameObject& go) -> EventDelegate::List*
            {
                // A missing component gives null and not an address computed from a null pointer,
                // so the test can report it with an ordinary assertion.
                N* native = UIBehaviour::Get<N>(&go);
                return native != nullptr ? &(native->*kit) : nullptr;
            }};
}

// Every stored event list reaches its kind's list before the kind wakes:
// an entry names the kit's component its target made and keeps its method
// name and one-shot flag; a null entry stays null; a target of no stored
// kind (an atlas) leaves an entry with no target.
TEST_F(StoredComponentTest, EveryKindsStoredEventListsReachTheKitsListsWithTheirTargetsMethodsAndFlags)
{
    MakeRootCameraPanel();
    const EventListRow rows[] = {
        EventList("UIButton", &UIStoredButton::onClick, &UIButton::onClick),
        EventList("UIToggle", &UIStoredToggle::onChange, &UIToggle::onChange),
        EventList("UIProgressBar", &UIStoredProgressBar::onChange, &UIProgressBar::onChange),
        EventList("UISlider", &UIStoredProgressBar::onChange, &UIProgressBar::onChange),
        EventList("UIScrollBar", &UIStoredProgressBar::onChange, &UIProgressBar::onChange),
        EventList("UIPopupList", &UIStoredPopupList::onChange, &UIPopupList::onChange),
        EventList("TweenPosition", &UIStoredTweener::onFinished, &UITweener::onFinished),
        EventList("TweenAlpha", &UIStoredTweener::onFinished, &UITweener::onFinished),
        EventList("UIInput", &UIStoredInput::onSubmit, &UIInput::onSubmit),
        EventList("UIInput", &UIStoredInput::onChange, &UIInput::onChange),
        EventList("UIPlayTween", &UIStoredPlayTween::onFinished, &UIPlayTween::onFinished),
        EventList("UIPlayAnimation", &UIStoredPlayAnimation::onFinished, &UIPlayAnimation::onFinished),
        EventList("UIEventTrigger", &UIStoredEventTrigger::onHoverOver, &UIEventTrigger::onHoverOver),
        EventList("UIEventTrigger", &UIStoredEventTrigger::onHoverOut, &UIEventTrigger::onHoverOut),
        EventList("UIEventTrigger", &UIStoredEventTrigger::onPress, &UIEventTrigger::onPress),
        EventList("UIEventTrigger", &UIStoredEventTrigger::onRelease, &UIEventTrigger::onRelease),
        EventList("UIEventTrigger", &UIStoredEventTrigger::onSelect, &UIEventTrigger::onSelect),
        EventList("UIEventTrigger", &UIStoredEventTrigger::onDeselect, &UIEventTrigger::onDeselect),
        EventList("UIEventTrigger", &UIStoredEventTrigger::onClick, &UIEventTrigger::onClick),
        EventList("UIEventTrigger", &UIStoredEventTrigger::onDoubleClick, &UIEventTrigger::onDoubleClick),
    };
    // Each row is played through on fresh objects with the same three entries, so the only
    // differences between rounds are the kind and the list.
    for (const EventListRow& row : rows)
    {
        SCOPED_TRACE(row.kind);
        GameObject& shown = MakeAsleep("shown", root->gameObject());
        auto* label = AddStored<UIStoredLabel>(shown, "UILabel");
        GameObject& go = MakeAsleep(row.kind, root->gameObject());
        // The atlas is on the owner's object and serves as a target that is a stored component but
        // has no kit behaviour an entry could name.
        auto* atlas = AddStored<UIStoredAtlas>(go, "UIAtlas");
        auto* stored = AddStored<UIStoredComponent>(go, row.kind);
        ASSERT_NE(stored, nullptr);
        // The three entries cover three cases by position: a label with the one-shot flag, an
        // empty entry, and the atlas with the flag left at false.
        row.stored(*stored) = ListOf<UIStoredEventDelegate*>(
            {StoredEntry(label, "SetCurrentPercent", true), nullptr, StoredEntry(atlas, "SetCurrentProgress")});
        // The list's owner wakes first; its target's object is still asleep.
        go.Activate();

        EventDelegate::List* list = row.kit(go);
        ASSERT_NE(list, nullptr);
        // The null entry keeps its place, so the list has 3 entries and not 2, and the positions
        // checked below are those of the stored list.
        ASSERT_EQ(list->size(), 3u);
        ASSERT_NE((*list)[0], nullptr);
        EXPECT_EQ((*list)[0]->target(), UIBehaviour::Get<UILabel>(&shown));
        // Needed beside the line before it: had the label not been made, both sides there would be
        // null and would compare equal. The label's object is still asleep, so it is the entry
        // that made the kit's label.
        EXPECT_NE((*list)[0]->target(), nullptr);
        EXPECT_EQ((*list)[0]->methodName(), "SetCurrentPercent");
        EXPECT_TRUE((*list)[0]->oneShot);
        EXPECT_EQ((*list)[1], nullptr);
        ASSERT_NE((*list)[2], nullptr);
        // The entry survives without a target and keeps its method name, but having nothing to
        // call it is not valid.
        EXPECT_EQ((*list)[2]->target(), nullptr);
        EXPECT_EQ((*list)[2]->methodName(), "SetCurrentProgress");
        EXPECT_FALSE((*list)[2]->oneShot);
        EXPECT_FALSE((*list)[2]->isValid());
        UIBehaviour::DestroyHierarchy(go);
        // Both objects are made again for the next row, so both are cleared away here.
        UIBehaviour::DestroyHierarchy(shown);
    }
}

// A bar's stored change list runs when the bar starts and as its value
// changes: its labels show the value, and the one-shot entry is gone after
// its first run. An entry that names the component whose list it is calls
// that component.
TEST_F(StoredComponentTest, AStoredChangeListRunsItsNamedMethodsAndDropsItsOneShotEntry)
{
    MakeRootCameraPanel();
    // Two labels on two objects, one for the entry that stays and one for the one-shot entry, so
    // that it can be seen afterwards which of them was called again.
    GameObject& shown = MakeAsleep("shown", root->gameObject());
    auto* percent = AddStored<UIStoredLabel>(shown, "UILabel");
    GameObject& once = MakeAsleep("once", root->gameObject());
    auto* progress = AddStored<UIStoredLabel>(once, "UILabel");
    GameObject& go = MakeAsleep("bar", root->gameObject());
    auto* foreground = AddStored<UIStoredWidget>(go, "UIWidget");
    auto* bar = AddStored<UIStoredProgressBar>(go, "UIProgressBar");
    // The bar's foreground is a widget on its own object. No value is stored, and the labels below
    // show what the bar starts with: 100% and 1.00.
    bar->mFG = foreground;
    bar->onChange = ListOf<UIStoredEventDelegate*>({StoredEntry(percent, "SetCurrentPercent"), StoredEntry(progress, "SetCurrentProgress", true)});
    auto* play = AddStored<UIStoredPlayTween>(go, "UIPlayTween");
    // The entry names the component whose list holds it. Filling the list therefore asks for the
    // kit's component while that very component is being filled, and has to get the same one and
    // not a second.
    play->onFinished = ListOf<UIStoredEventDelegate*>({StoredEntry(play, "OnFinished")});
    go.Activate();
    shown.Activate();
    once.Activate();
    // The first frame starts the bar, which runs the whole change list once: both labels get their
    // text, and the one-shot entry is removed, leaving one of the two.
    UIBehaviour::RunFrame();

    auto* kitBar = UIBehaviour::Get<UIProgressBar>(&go);
    ASSERT_NE(kitBar, nullptr);
    EXPECT_EQ(UIBehaviour::Get<UILabel>(&shown)->text(), "100%");
    EXPECT_EQ(UIBehaviour::Get<UILabel>(&once)->text(), "1.00");
    EXPECT_EQ(kitBar->onChange.size(), 1u);
    // The second run: the label that stayed in the list goes from 100% to 25%, while the other
    // keeps its 1.00 because its entry is gone.
    kitBar->set_value(0.25f);
    EXPECT_EQ(UIBehaviour::Get<UILabel>(&shown)->text(), "25%");
    EXPECT_EQ(UIBehaviour::Get<UILabel>(&once)->text(), "1.00");

    auto* kitPlay = UIBehaviour::Get<UIPlayTween>(&go);
    ASSERT_NE(kitPlay, nullptr);
    ASSERT_EQ(kitPlay->onFinished.size(), 1u);
    EXPECT_EQ(kitPlay->onFinished[0]->target(), kitPlay);
    EXPECT_TRUE(kitPlay->onFinished[0]->isValid());
}

// A text field, tween and animation triggers, an event forwarder and
// toggled components take their stored fields. Older data: a field's
// stored value has its written line breaks made real when it starts; a
// trigger's old receiver is dropped once it has finished delegates, and
// kept without; the toggled components' single old target joins their
// lists when they wake.
TEST_F(StoredComponentTest, InputsTriggersForwardersAndToggledComponentsTakeTheirStoredFieldsAndUpgradeOlderOnes)
{
    MakeRootCameraPanel();
    GameObject& other = MakeAsleep("other", root->gameObject());
    auto* otherLabel = AddStored<UIStoredLabel>(other, "UILabel");
    // One wrapper is shared by the links of several components below; each has to arrive at the
    // same engine object, `other`.
    auto* otherWrapper = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&other));
    GameObject& go = MakeAsleep("controls", root->gameObject());
    auto* label = AddStored<UIStoredLabel>(go, "UILabel");
    auto* input = AddStored<UIStoredInput>(go, "UIInput");
    input->label = label;
    input->inputType = int32_t(UIInput::InputType::Password);
    // The keyboard type is stored as a number and compared as one, by turning the kit's
    // enumeration back into an int.
    input->keyboardType = 7;
    input->characterLimit = 8;
    input->savedAs = Trellis::NewString("Name");
    input->selectOnTab = otherWrapper;
    input->activeTextColor = Color(0, 1, 0, 1);
    // In the source this is an escaped backslash, so the stored text has four characters: a, a
    // backslash, n, b. When the field starts, the middle two become one real line break, which
    // leaves the three characters checked below.
    input->mValue = Trellis::NewString("a\\nb");
    auto* tween = AddStored<UIStoredPlayTween>(go, "UIPlayTween");
    tween->tweenTarget = otherWrapper;
    tween->tweenGroup = 3;
    tween->trigger = int32_t(AnimationOrTween::Trigger::OnHover);
    tween->playDirection = int32_t(AnimationOrTween::Direction::Reverse);
    tween->includeChildren = true;
    tween->disableWhenFinished = int32_t(AnimationOrTween::DisableCondition::DisableAfterForward);
    tween->eventReceiver = otherWrapper;
    tween->callWhenFinished = Trellis::NewString("Done");
    // This finished list is what makes the trigger drop its old receiver: eventReceiver and
    // callWhenFinished, both written just above, are expected to be empty after the start.
    tween->onFinished = ListOf<UIStoredEventDelegate*>({StoredEntry(otherLabel, "SetCurrentPercent")});
    auto* animation = AddStored<UIStoredPlayAnimation>(go, "UIPlayAnimation");
    animation->clipName = Trellis::NewString("open");
    animation->clearSelection = true;
    animation->ifDisabledOnPlay = int32_t(AnimationOrTween::EnableCondition::EnableThenPlay);
    // The same two old fields, but with no finished list beside them. Here they have to be kept,
    // as they are still the only way the end of the animation is reported.
    animation->eventReceiver = otherWrapper;
    animation->callWhenFinished = Trellis::NewString("Opened");
    auto* forward = AddStored<UIStoredForwardEvents>(go, "UIForwardEvents");
    forward->target = otherWrapper;
    forward->onClick = true;
    forward->onScroll = true;
    // The toggled components follow a toggle on the same object, so one is added with no fields
    // written; the end of the test switches it.
    AddStored<UIStoredToggle>(go, "UIToggle");
    auto* toggled = AddStored<UIStoredToggledComponents>(go, "UIToggledComponents");
    // An old single target without the inverse flag, so it goes into the list to activate and
    // leaves the other list empty.
    toggled->target = otherLabel;
    other.Activate();
    go.Activate();
    UIBehaviour::RunFrame();

    auto* kitInput = UIBehaviour::Get<UIInput>(&go);
    ASSERT_NE(kitInput, nullptr);
    EXPECT_EQ(kitInput->label, UIBehaviour::Get<UILabel>(&go));
    EXPECT_EQ(kitInput->inputType, UIInput::InputType::Password);
    EXPECT_EQ(int(kitInput->keyboardType), 7);
    EXPECT_EQ(kitInput->characterLimit, 8);
    EXPECT_EQ(kitInput->savedAs, "Name");
    EXPECT_EQ(kitInput->selectOnTab, &other);
    EXPECT_EQ(kitInput->activeTextColor, Color(0, 1, 0, 1));
    // The input's colours come in both kinds: the active text colour was stored and arrives, the
    // caret's was not and keeps the kit's own value.
    EXPECT_EQ(kitInput->caretColor, Color(1, 1, 1, 0.8f)) << "none stored";
    EXPECT_EQ(kitInput->value(), "a\nb");
    auto* kitTween = UIBehaviour::Get<UIPlayTween>(&go);
    ASSERT_NE(kitTween, nullptr);
    EXPECT_EQ(kitTween->tweenTarget, &other);
    EXPECT_EQ(kitTween->tweenGroup, 3);
    EXPECT_EQ(kitTween->trigger, AnimationOrTween::Trigger::OnHover);
    EXPECT_EQ(kitTween->playDirection, AnimationOrTween::Direction::Reverse);
    EXPECT_TRUE(kitTween->includeChildren);
    EXPECT_EQ(kitTween->disableWhenFinished, AnimationOrTween::DisableCondition::DisableAfterForward);
    EXPECT_EQ(kitTween->eventReceiver, nullptr);
    EXPECT_EQ(kitTween->callWhenFinished, "");
    auto* kitAnimation = UIBehaviour::Get<UIPlayAnimation>(&go);
    ASSERT_NE(kitAnimation, nullptr);
    EXPECT_EQ(kitAnimation->clipName, "open");
    EXPECT_TRUE(kitAnimation->clearSelection);
    EXPECT_EQ(kitAnimation->ifDisabledOnPlay, AnimationOrTween::EnableCondition::EnableThenPlay);
    EXPECT_EQ(kitAnimation->playDirection, AnimationOrTween::Direction::Forward) << "none stored";
    EXPECT_EQ(kitAnimation->eventReceiver, &other);
    EXPECT_EQ(kitAnimation->callWhenFinished, "Opened");
    auto* kitForward = UIBehaviour::Get<UIForwardEvents>(&go);
    ASSERT_NE(kitForward, nullptr);
    EXPECT_EQ(kitForward->target, &other);
    EXPECT_TRUE(kitForward->onClick);
    EXPECT_TRUE(kitForward->onScroll);
    // Two of the forwarder's flags were stored as true; one that was not stays false, so the flags
    // are carried one by one.
    EXPECT_FALSE(kitForward->onHover);
    auto* kitToggled = UIBehaviour::Get<UIToggledComponents>(&go);
    ASSERT_NE(kitToggled, nullptr);
    auto* kitOtherLabel = UIBehaviour::Get<UILabel>(&other);
    EXPECT_EQ(kitToggled->activate, std::vector<UIBehaviour*>{kitOtherLabel});
    EXPECT_TRUE(kitToggled->deactivate.empty());
    // The toggle switches the component its old target named.
    auto* kitToggle = UIBehaviour::Get<UIToggle>(&go);
    ASSERT_NE(kitToggle, nullptr);
    // The converted list is put to use: the label is in the activate list, so its enabled state
    // follows the toggle, off with false and on again with true.
    kitToggle->set_value(false);
    EXPECT_FALSE(kitOtherLabel->enabled());
    kitToggle->set_value(true);
    EXPECT_TRUE(kitOtherLabel->enabled());
}

// A stored component that another's field reaches before it wakes first
// takes its references to objects a load reads after it, as its wake would:
// an event entry naming a later component still reaches that component.
TEST_F(StoredComponentTest, AComponentReachedBeforeItWakesFillsItsReferencesToObjectsReadAfterIt)
{
    MakeRootCameraPanel();
    GameObject& go = MakeAsleep("button", root->gameObject());
    // The button is created before the label it refers to, the order in which a load meets a
    // reference to something it has not read yet.
    auto* button = AddStored<UIStoredButton>(go, "UIButton");
    GameObject& shown = MakeAsleep("shown", root->gameObject());
    auto* label = AddStored<UIStoredLabel>(shown, "UILabel");
    // The entry's target is null for now; the deferred reference below is the only thing that says
    // where it should point.
    UIStoredEventDelegate* entry = StoredEntry(nullptr, "SetCurrentPercent");
    button->onClick = ListOf<UIStoredEventDelegate*>({entry});
    // Goes from a script instance to the engine object behind it, whose instance ID is what
    // deferred references are recorded by.
    auto behaviourOf = [](Trellis::ScriptObject* stored) { return static_cast<::Object*>(ScriptingObjectGetCachedPtr(stored)); };
    {
        // As a load keeps the reference to a component it has not read yet.
        DeferredScriptReferenceScope reading(behaviourOf(button)->GetInstanceID());
        // Records that the entry's target slot is to be filled with the label. The slot is passed
        // by address, so the entry has to stay in place until it is filled. The scope is opened
        // under the button's ID, which ties the waiting reference to the button, and it ends
        // before the button is reached.
        DeferScriptReference(entry, reinterpret_cast<ScriptingObjectPtr*>(&entry->mTarget), behaviourOf(label)->GetInstanceID());
    }

    // Asks for the kit's button while its object is still asleep, as another component's field
    // would. The waiting target has to be filled first, or the entry would reach the kit's list
    // with no target.
    auto* kitButton = NativeOf<UIButton>(button);
    ASSERT_NE(kitButton, nullptr);
    ASSERT_EQ(kitButton->onClick.size(), 1u);
    // Checked by itself because the comparison after it would also pass if the label had not been
    // made and both sides were null.
    EXPECT_NE(kitButton->onClick[0]->target(), nullptr);
    EXPECT_EQ(kitButton->onClick[0]->target(), UIBehaviour::Get<UILabel>(&shown));
    // Both objects wake only now, after the checks; waking must cope with a button and a label
    // that already have their kit components.
    go.Activate();
    shown.Activate();
}

// An engine-sprite widget takes its sprite, material and shader with the
// widget's fields before it wakes, and its stored next sprite replaces the
// sprite at its first update.
TEST_F(StoredComponentTest, AnEngineSpriteWidgetTakesItsStoredSpriteAndSwitchesToItsStoredNextOne)
{
    MakeRootCameraPanel();
    auto* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
    // Entered in the fixture's assets right after it is made and before the assertion that may end
    // the test.
    assets.push_back(texture);
    ASSERT_TRUE(texture->CreateStorage(64, 32, kTexFormatRGBA32, 0, 1));
    // Makes a sprite from a part of the texture, with a centred pivot and 16 pixels to the unit.
    // `rect` has to lie inside the 64 by 32 texture: the two used here take its left half and,
    // from x = 32, an area of 31 by 20.
    auto makeSprite = [&](const Rectf& rect)
    {
        auto* sprite = static_cast<::Sprite*>(Object::Produce(ClassID::Sprite));
        assets.push_back(sprite);
        sprite->InitializeAsQuad(texture, rect, Vector2f(0.5f, 0.5f), 16);
        return sprite;
    };
    ::Sprite* first = makeSprite(Rectf(0, 0, 32, 32));
    ::Sprite* next = makeSprite(Rectf(32, 0, 31, 20));
    GameObject& go = MakeAsleep("engine sprite", root->gameObject());
    auto* stored = AddStored<UIStored2DSprite>(go, "UI2DSprite");
    ASSERT_NE(stored, nullptr);
    // Twice the size of the second sprite, 31 by 20, so one source pixel of that sprite covers two
    // units of the widget. The last check relies on this.
    stored->mWidth = 62;
    stored->mHeight = 40;
    // With this pivot the drawn area starts at (0, 0), so the last check can give plain numbers
    // for its corner.
    stored->mPivot = int32_t(Pivot::BottomLeft);
    stored->mSprite = static_cast<VelkoEngine::Sprite*>(ScriptingWrapperFor(first));
    stored->nextSprite = static_cast<VelkoEngine::Sprite*>(ScriptingWrapperFor(next));
    stored->mShader = static_cast<VelkoEngine::Shader*>(ScriptingWrapperFor(shader));
    go.Activate();

    auto* widget = UIBehaviour::Get<UI2DSprite>(&go);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(stored->Native(), widget);
    EXPECT_EQ(widget->width(), 62);
    EXPECT_EQ(widget->pivot(), Pivot::BottomLeft);
    // Before the first frame the widget still shows the stored sprite, and the next one is only
    // waiting.
    EXPECT_EQ(widget->sprite2D(), first);
    EXPECT_EQ(widget->nextSprite, next);
    EXPECT_EQ(widget->shader(), shader);
    EXPECT_EQ(widget->material(), nullptr) << "none stored";
    // The first update moves the next sprite into place and clears nextSprite, so the switch
    // happens once.
    UIBehaviour::RunFrame();
    EXPECT_EQ(widget->sprite2D(), next);
    EXPECT_EQ(widget->nextSprite, nullptr);
    // The sprite is 31 pixels wide on a widget of 62, so each pixel is 2 units; losing one for the
    // odd width leaves 62 - 2 = 60. The height of 20 is even and keeps its full 40.
    EXPECT_EQ(widget->drawingDimensions(), Vector4(0, 0, 60, 40)) << "the odd next sprite loses one source pixel";
}

// Hears a spring's older arrival message.
class ArrivalLog : public UIBehaviour, public UIEventReceiver
{
public:
    // The names of the messages in the order they came, so a test can check the count as well as
    // the name.
    std::vector<std::string> heard;
    // Takes down every message that arrives, whatever its name, and ignores the argument; an
    // unexpected one would show up in the comparison.
    void OnUIEvent(const std::string& name, const UIEventArgument&) override { heard.push_back(name); }
};

// A spring's stored target and its older arrival message; a panel spring,
// key bindings and their links, a tooltip's label and background, a drag
// and drop item, and a draggable camera that has its bounds' root before
// it wakes (it switches itself off without one), reached by the drag
// camera on a widget that stores it.
TEST_F(StoredComponentTest, SpringsKeysTooltipsAndDragsTakeTheirStoredFields)
{
    MakeRootCameraPanel();
    // Made awake, unlike the others: it holds a kit behaviour added directly, with no stored
    // fields to wait for, and has to be ready when the spring arrives.
    GameObject& receiver = Make("receiver");
    ArrivalLog* arrivals = UIBehaviour::Add<ArrivalLog>(receiver);
    GameObject& moving = MakeAsleep("moving", root->gameObject());
    auto* spring = AddStored<UIStoredSpringPosition>(moving, "SpringPosition");
    ASSERT_NE(spring, nullptr);
    spring->target = Vector3(10, 5, 0);
    spring->strength = 12.0f;
    spring->ignoreTimeScale = true;
    // The older way to report an arrival: an object to send to and the name of the message.
    // ArrivalLog on that object hears it.
    spring->eventReceiver = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&receiver));
    spring->callWhenFinished = Trellis::NewString("OnArrived");
    GameObject& list = MakeAsleep("list", root->gameObject());
    // A panel is added to the same object ahead of the spring that moves it; its own fields are
    // left as they are.
    AddStored<UIStoredPanel>(list, "UIPanel");
    auto* panelSpring = AddStored<UIStoredSpringPanel>(list, "SpringPanel");
    panelSpring->target = Vector3(-40, 0, 0);
    panelSpring->strength = 6.0f;

    GameObject& keys = MakeAsleep("keys", root->gameObject());
    auto* binding = AddStored<UIStoredKeyBinding>(keys, "UIKeyBinding");
    binding->keyCode = 13;
    binding->modifier = int32_t(UIKeyBinding::Modifier::Control);
    binding->action = int32_t(UIKeyBinding::Action::Select);
    auto* left = AddStored<UIStoredButtonKeys>(keys, "UIButtonKeys");
    GameObject& otherKeys = MakeAsleep("other keys", root->gameObject());
    auto* right = AddStored<UIStoredButtonKeys>(otherKeys, "UIButtonKeys");
    GameObject& lastKeys = MakeAsleep("last keys", root->gameObject());
    auto* last = AddStored<UIStoredButtonKeys>(lastKeys, "UIButtonKeys");
    // Both ways between two, and a ring of three to the right.
    left->selectOnRight = right;
    right->selectOnLeft = left;
    right->selectOnClick = left;
    right->selectOnRight = last;
    // Closes the ring: keys to other keys, to last keys, and back to keys. Following these links
    // from any of the three leads back to it, so filling them has to end at a component that is
    // already being made.
    last->selectOnRight = left;
    // The shortest ring, a component that names itself.
    last->selectOnUp = last;

    GameObject& tip = MakeAsleep("tooltip", root->gameObject());
    // The tooltip's text is on a child object and its background on the tooltip's own, so one link
    // leads to another object and the other stays on the same one.
    GameObject& tipText = MakeAsleep("text", &tip);
    auto* tipLabel = AddStored<UIStoredLabel>(tipText, "UILabel");
    auto* tipBackground = AddStored<UIStoredSprite>(tip, "UISprite");
    auto* tooltip = AddStored<UIStoredTooltip>(tip, "UITooltip");
    tooltip->text = tipLabel;
    tooltip->background = tipBackground;
    tooltip->appearSpeed = 4.0f;
    tooltip->scalingTransitions = false;

    GameObject& item = MakeAsleep("item", root->gameObject());
    auto* dragItem = AddStored<UIStoredDragDropItem>(item, "UIDragDropItem");
    dragItem->restriction = int32_t(UIDragDropItem::Restriction::PressAndHold);
    dragItem->cloneOnDrag = true;

    GameObject& camObject = MakeAsleep("dragged camera");
    AddComponentByName(camObject, "Camera", nullptr);
    auto* draggable = AddStored<UIStoredDraggableCamera>(camObject, "UIDraggableCamera");
    // This has to be in place at the moment the camera wakes. Setting it afterwards would be too
    // late, as the component would already have switched itself off; the check on enabled() below
    // depends on it.
    draggable->rootForBounds = TransformOf(*root->gameObject());
    draggable->scale = Vector2(1, 0);
    draggable->dragEffect = int32_t(UIDragObject::DragEffect::Momentum);
    // Stored as false, so that the check below shows a false being carried over as well.
    draggable->smoothDragStart = false;
    draggable->momentumAmount = 20.0f;
    GameObject& handle = MakeAsleep("handle", root->gameObject());
    auto* dragCamera = AddStored<UIStoredDragCamera>(handle, "UIDragCamera");
    dragCamera->draggableCamera = draggable;

    // The drag camera wakes before the camera it names.
    for (GameObject* go : {&moving, &list, &keys, &otherKeys, &lastKeys, &tipText, &tip, &item, &handle, &camObject})
        go->Activate();

    auto* kitList = UIBehaviour::Get<SpringPanel>(&list);
    ASSERT_NE(kitList, nullptr);
    EXPECT_EQ(kitList->target, Vector3(-40, 0, 0));
    EXPECT_FLOAT_EQ(kitList->strength, 6.0f);
    auto* kitBinding = UIBehaviour::Get<UIKeyBinding>(&keys);
    ASSERT_NE(kitBinding, nullptr);
    EXPECT_EQ(kitBinding->keyCode, 13);
    EXPECT_EQ(kitBinding->modifier, UIKeyBinding::Modifier::Control);
    EXPECT_EQ(kitBinding->action, UIKeyBinding::Action::Select);
    auto* kitLeft = UIBehaviour::Get<UIButtonKeys>(&keys);
    auto* kitRight = UIBehaviour::Get<UIButtonKeys>(&otherKeys);
    ASSERT_NE(kitLeft, nullptr);
    ASSERT_NE(kitRight, nullptr);
    EXPECT_EQ(kitLeft->selectOnRight, kitRight);
    EXPECT_EQ(kitRight->selectOnLeft, kitLeft);
    EXPECT_EQ(kitRight->selectOnClick, kitLeft);
    // A link that was not stored stays empty, although other links of the same component were
    // filled.
    EXPECT_EQ(kitLeft->selectOnUp, nullptr);
    auto* kitLast = UIBehaviour::Get<UIButtonKeys>(&lastKeys);
    ASSERT_NE(kitLast, nullptr);
    EXPECT_EQ(kitRight->selectOnRight, kitLast);
    EXPECT_EQ(kitLast->selectOnRight, kitLeft);
    EXPECT_EQ(kitLast->selectOnUp, kitLast);
    EXPECT_FALSE(kitLeft->startsSelected);
    auto* kitTooltip = UIBehaviour::Get<UITooltip>(&tip);
    ASSERT_NE(kitTooltip, nullptr);
    EXPECT_EQ(kitTooltip->text, UIBehaviour::Get<UILabel>(&tipText));
    EXPECT_EQ(kitTooltip->background, UIBehaviour::Get<UISprite>(&tip));
    EXPECT_FLOAT_EQ(kitTooltip->appearSpeed, 4.0f);
    EXPECT_FALSE(kitTooltip->scalingTransitions);
    auto* kitItem = UIBehaviour::Get<UIDragDropItem>(&item);
    ASSERT_NE(kitItem, nullptr);
    EXPECT_EQ(kitItem->restriction, UIDragDropItem::Restriction::PressAndHold);
    EXPECT_TRUE(kitItem->cloneOnDrag);
    // Reached in two ways, from its own object here and through the drag camera's link below; both
    // have to give the same component.
    auto* kitDraggable = UIBehaviour::Get<UIDraggableCamera>(&camObject);
    ASSERT_NE(kitDraggable, nullptr);
    EXPECT_TRUE(kitDraggable->enabled()) << "its root for bounds was in place when it woke";
    EXPECT_EQ(kitDraggable->rootForBounds, &T(*root->gameObject()));
    EXPECT_EQ(kitDraggable->scale, Vector2(1, 0));
    EXPECT_EQ(kitDraggable->dragEffect, UIDragObject::DragEffect::Momentum);
    EXPECT_FALSE(kitDraggable->smoothDragStart);
    EXPECT_FLOAT_EQ(kitDraggable->momentumAmount, 20.0f);
    EXPECT_FLOAT_EQ(kitDraggable->scrollWheelFactor, 0.0f);
    auto* kitDragCamera = UIBehaviour::Get<UIDragCamera>(&handle);
    ASSERT_NE(kitDragCamera, nullptr);
    EXPECT_EQ(kitDragCamera->draggableCamera, kitDraggable);

    auto* kitSpring = UIBehaviour::Get<SpringPosition>(&moving);
    ASSERT_NE(kitSpring, nullptr);
    EXPECT_FLOAT_EQ(kitSpring->strength, 12.0f);
    EXPECT_TRUE(kitSpring->ignoreTimeScale);
    EXPECT_FALSE(kitSpring->worldSpace);
    // The spring switches itself off on arrival, which ends the loop. The limit of 300 frames at a
    // sixtieth of a second, 5 seconds in all, keeps a spring that does not arrive from running for
    // ever and lets the next check report it.
    for (int i = 0; i < 300 && kitSpring->enabled(); ++i)
        UIBehaviour::RunFrame(1.0f / 60.0f);
    EXPECT_FALSE(kitSpring->enabled());
    EXPECT_EQ(T(moving).GetLocalPosition(), Vector3f(10, 5, 0));
    // Exactly one message: the whole list is compared, so a second arrival would fail as well as a
    // missing one.
    EXPECT_EQ(arrivals->heard, std::vector<std::string>{"OnArrived"});
}

// The kit's example behaviours that store fields, each taking them before
// it wakes; a slider's colours keep the kit's three where none are stored.
TEST_F(StoredComponentTest, TheExampleBehavioursTakeTheirStoredFields)
{
    MakeRootCameraPanel();
    GameObject& other = MakeAsleep("other", root->gameObject());
    auto* otherList = AddStored<UIStoredTextList>(other, "UITextList");
    auto* otherSprite = AddStored<UIStoredSprite>(other, "UISprite");
    // The object that the cases link to is awake before the first case and outlives them all; each
    // case's own object is made and destroyed in turn.
    other.Activate();
    VelkoEngine::Transform* otherTransform = TransformOf(other);
    auto* otherObject = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&other));
    auto* otherCamera = static_cast<VelkoEngine::Camera*>(ScriptingWrapperFor(camera));
    // An array field is a script array of a fixed length, created with its element class and
    // filled through Data(). Its two colours differ in number from the kit's default three.
    auto* colors =
        static_cast<Trellis::ScriptArrayOf<VelkoEngine::Color>*>(Trellis::NewArray(Trellis::TypeOf<VelkoEngine::Color>::Class(), 2));
    colors->Data()[0] = Color(0, 0, 1, 1);
    colors->Data()[1] = Color(1, 1, 1, 1);

    // `store` writes the stored fields and `check` reads the kit's component. The functions
    // capture the test's locals by reference, which holds because MakeEachKind calls them before
    // the test returns.
    struct Case
    {
        const char* kind;
        std::function<void(UIStoredComponent*)> store;
        std::function<void(UIBehaviour*)> check;
    } cases[] = {
        {"ChatInput",
         [&](UIStoredComponent* s)
         {
             // The link names a text list on another object, so the kit's input has to end up with
             // the list found there.
             static_cast<UIStoredChatInput*>(s)->textList = otherList;
             static_cast<UIStoredChatInput*>(s)->fillWithDummyData = true;
         },
         [&](UIBehaviour* b)
         {
             EXPECT_EQ(static_cast<ChatInput*>(b)->textList, UIBehaviour::Get<UITextList>(&other));
             EXPECT_TRUE(static_cast<ChatInput*>(b)->fillWithDummyData);
         }},
        {"DownloadTexture",
         [&](UIStoredComponent* s) { static_cast<UIStoredDownloadTexture*>(s)->url = Trellis::NewString("http://pictures.invalid/a.png"); },
         [&](UIBehaviour* b) { EXPECT_EQ(static_cast<DownloadTexture*>(b)->url, "http://pictures.invalid/a.png"); }},
        {"ExampleDragDropItem",
         [&](UIStoredComponent* s)
         {
             auto* item = static_cast<UIStoredExampleDragDropItem*>(s);
             item->restriction = int32_t(UIDragDropItem::Restriction::Vertical);
             item->cloneOnDrag = true;
             item->prefab = otherObject;
         },
         [&](UIBehaviour* b)
         {
             // A checked cast, unlike the others: the fields it shares with UIDragDropItem would
             // also be right on a plain item, so the type itself is tested before `prefab` is
             // read.
             auto* item = dynamic_cast<ExampleDragDropItem*>(b);
             ASSERT_NE(item, nullptr);
             EXPECT_EQ(item->restriction, UIDragDropItem::Restriction::Vertical);
             EXPECT_TRUE(item->cloneOnDrag);
             EXPECT_EQ(item->prefab, &other);
         }},
        {"ExampleDragDropSurface",
         [&](UIStoredComponent* s) { static_cast<UIStoredExampleDragDropSurface*>(s)->rotatePlacedObject = true; },
         [&](UIBehaviour* b) { EXPECT_TRUE(static_cast<ExampleDragDropSurface*>(b)->rotatePlacedObject); }},
        {"LagPosition",
         [&](UIStoredComponent* s)
         {
             // The field is a number, a vector and a flag in turn, to show that each sort of value
             // is carried over for this kind.
             static_cast<UIStoredLagPosition*>(s)->updateOrder = 3;
             static_cast<UIStoredLagPosition*>(s)->speed = Vector3(1, 2, 3);
             static_cast<UIStoredLagPosition*>(s)->ignoreTimeScale = true;
         },
         [&](UIBehaviour* b)
         {
             EXPECT_EQ(static_cast<LagPosition*>(b)->updateOrder, 3);
             EXPECT_EQ(static_cast<LagPosition*>(b)->speed, Vector3(1, 2, 3));
             EXPECT_TRUE(static_cast<LagPosition*>(b)->ignoreTimeScale);
         }},
        {"LagRotation",
         [&](UIStoredComponent* s)
         {
             static_cast<UIStoredLagRotation*>(s)->speed = 4.0f;
             static_cast<UIStoredLagRotation*>(s)->ignoreTimeScale = true;
         },
         [&](UIBehaviour* b)
         {
             EXPECT_FLOAT_EQ(static_cast<LagRotation*>(b)->speed, 4.0f);
             EXPECT_TRUE(static_cast<LagRotation*>(b)->ignoreTimeScale);
         }},
        {"LoadLevelOnClick",
         [&](UIStoredComponent* s) { static_cast<UIStoredLoadLevelOnClick*>(s)->levelName = Trellis::NewString("Stable"); },
         [&](UIBehaviour* b) { EXPECT_EQ(static_cast<LoadLevelOnClick*>(b)->levelName, "Stable"); }},
        {"LookAtTarget",
         [&](UIStoredComponent* s)
         {
             static_cast<UIStoredLookAtTarget*>(s)->level = 2;
             static_cast<UIStoredLookAtTarget*>(s)->target = otherTransform;
             static_cast<UIStoredLookAtTarget*>(s)->speed = 3.0f;
         },
         [&](UIBehaviour* b)
         {
             EXPECT_EQ(static_cast<LookAtTarget*>(b)->level, 2);
             EXPECT_EQ(static_cast<LookAtTarget*>(b)->target, &T(other));
             EXPECT_FLOAT_EQ(static_cast<LookAtTarget*>(b)->speed, 3.0f);
         }},
        {"PanWithMouse",
         [&](UIStoredComponent* s)
         {
             static_cast<UIStoredPanWithMouse*>(s)->degrees = Vector2(7, 1);
             static_cast<UIStoredPanWithMouse*>(s)->range = 0.5f;
         },
         [&](UIBehaviour* b)
         {
             EXPECT_EQ(static_cast<PanWithMouse*>(b)->degrees, Vector2(7, 1));
             EXPECT_FLOAT_EQ(static_cast<PanWithMouse*>(b)->range, 0.5f);
         }},
        {"Spin",
         [&](UIStoredComponent* s)
         {
             static_cast<UIStoredSpin*>(s)->rotationsPerSecond = Vector3(1, 0, 0);
             static_cast<UIStoredSpin*>(s)->ignoreTimeScale = true;
         },
         [&](UIBehaviour* b)
         {
             EXPECT_EQ(static_cast<Spin*>(b)->rotationsPerSecond, Vector3(1, 0, 0));
             EXPECT_TRUE(static_cast<Spin*>(b)->ignoreTimeScale);
         }},
        {"SpinWithMouse",
         [&](UIStoredComponent* s)
         {
             static_cast<UIStoredSpinWithMouse*>(s)->target = otherTransform;
             // The speed is stored beside a link to another object's transform; the check compares
             // the link with the engine's transform, not with the wrapper.
             static_cast<UIStoredSpinWithMouse*>(s)->speed = 2.0f;
         },
         [&](UIBehaviour* b)
         {
             EXPECT_EQ(static_cast<SpinWithMouse*>(b)->target, &T(other));
             EXPECT_FLOAT_EQ(static_cast<SpinWithMouse*>(b)->speed, 2.0f);
         }},
        {"TypewriterEffect", [&](UIStoredComponent* s) { static_cast<UIStoredTypewriterEffect*>(s)->charsPerSecond = 5; },
         [&](UIBehaviour* b) { EXPECT_EQ(static_cast<TypewriterEffect*>(b)->charsPerSecond, 5); }},
        {"UISliderColors",
         [&](UIStoredComponent* s)
         {
             static_cast<UIStoredSliderColors*>(s)->sprite = otherSprite;
             static_cast<UIStoredSliderColors*>(s)->colors = colors;
         },
         [&](UIBehaviour* b)
         {
             EXPECT_EQ(static_cast<UISliderColors*>(b)->sprite, UIBehaviour::Get<UISprite>(&other));
             // A stored array replaces the kit's colours as a whole: two were stored and two are
             // expected, with none of the default three left behind them.
             EXPECT_EQ(static_cast<UISliderColors*>(b)->colors, (std::vector<Color>{Color(0, 0, 1, 1), Color(1, 1, 1, 1)}));
         }},
        {"UISliderColors", [&](UIStoredComponent*) {},
         [&](UIBehaviour* b) {
             // The same kind again with nothing written. The kit's red, yellow and green have to
             // stay, so an array that was not stored must not empty the list.
             EXPECT_EQ(static_cast<UISliderColors*>(b)->colors, (std::vector<Color>{Color::red(), Color::yellow(), Color::green()}));
         }},
        {"WindowAutoYaw",
         [&](UIStoredComponent* s)
         {
             // The link is the wrapper of the fixture's camera, and the kit's component is
             // expected to hold that engine camera itself.
             static_cast<UIStoredWindowAutoYaw*>(s)->uiCamera = otherCamera;
             static_cast<UIStoredWindowAutoYaw*>(s)->yawAmount = 45.0f;
         },
         [&](UIBehaviour* b)
         {
             EXPECT_EQ(static_cast<WindowAutoYaw*>(b)->uiCamera, camera);
             EXPECT_FLOAT_EQ(static_cast<WindowAutoYaw*>(b)->yawAmount, 45.0f);
         }},
        {"WindowDragTilt",
         [&](UIStoredComponent* s)
         {
             static_cast<UIStoredWindowDragTilt*>(s)->updateOrder = 1;
             static_cast<UIStoredWindowDragTilt*>(s)->degrees = 12.0f;
         },
         [&](UIBehaviour* b)
         {
             EXPECT_EQ(static_cast<WindowDragTilt*>(b)->updateOrder, 1);
             EXPECT_FLOAT_EQ(static_cast<WindowDragTilt*>(b)->degrees, 12.0f);
         }},
    };
    // Runs all the cases above, one after another, each on an object of its own.
    MakeEachKind(cases);
}

// An engine-sprite animation takes its frames, rate and time source before
// it wakes and drives the widget beside it; one that stores none keeps the
// kit's rate and unscaled time.
TEST_F(StoredComponentTest, AnEngineSpriteAnimationTakesItsStoredFramesAndRate)
{
    MakeRootCameraPanel();
    auto* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
    assets.push_back(texture);
    ASSERT_TRUE(texture->CreateStorage(64, 32, kTexFormatRGBA32, 0, 1));
    auto* frames = static_cast<Trellis::ScriptArrayOf<VelkoEngine::Sprite*>*>(
        Trellis::NewArray(Trellis::TypeOf<VelkoEngine::Sprite*>::Class(), 3));
    // The engine's sprites in the same order as their wrappers in `frames`, so the kit's list can
    // be compared with it directly.
    std::vector<::Sprite*> sprites;
    for (int i = 0; i < 3; ++i)
    {
        auto* sprite = static_cast<::Sprite*>(Object::Produce(ClassID::Sprite));
        assets.push_back(sprite);
        // The frames lie side by side in the texture, 8 by 8 each, starting at x = 0, 8 and 16.
        sprite->InitializeAsQuad(texture, Rectf(8.0f * float(i), 0, 8, 8), Vector2f(0.5f, 0.5f), 16);
        sprites.push_back(sprite);
        frames->Data()[i] = static_cast<VelkoEngine::Sprite*>(ScriptingWrapperFor(sprite));
    }
    GameObject& go = MakeAsleep("flip", root->gameObject());
    // The widget that the animation drives, on the same object and with no sprite stored. What it
    // shows later can therefore only have come from the animation.
    AddStored<UIStored2DSprite>(go, "UI2DSprite");
    auto* stored = AddStored<UIStored2DSpriteAnimation>(go, "UI2DSpriteAnimation");
    ASSERT_NE(stored, nullptr);
    // The sign gives the direction and the size the rate: ten frames a second, played backwards.
    stored->framerate = -10;
    stored->frames = frames;
    // A second object with the animation alone, no widget and no fields, to see what the kit's
    // component has when nothing is stored.
    GameObject& plain = MakeAsleep("plain", root->gameObject());
    auto* plainStored = AddStored<UIStored2DSpriteAnimation>(plain, "UI2DSpriteAnimation");
    go.Activate();
    plain.Activate();

    auto* anim = UIBehaviour::Get<UI2DSpriteAnimation>(&go);
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(stored->Native(), anim);
    EXPECT_EQ(anim->framerate, -10);
    EXPECT_TRUE(anim->ignoreTimeScale);
    EXPECT_EQ(anim->frames, sprites);
    // At ten frames a second a step takes 0.1 seconds, so 0.11 and 0.01 together hold one step and
    // not two. Going backwards from index 0 wraps round to the last of the three frames, index 2.
    UIBehaviour::RunFrame(0.11f);
    UIBehaviour::RunFrame(0.01f);
    EXPECT_EQ(anim->index(), 2) << "backwards from the first";
    EXPECT_EQ(UIBehaviour::Get<UI2DSprite>(&go)->sprite2D(), sprites[2]);

    // Found through the stored component this time, and cast by the kind it was added as.
    auto* plainAnim = static_cast<UI2DSpriteAnimation*>(plainStored->Native());
    ASSERT_NE(plainAnim, nullptr);
    EXPECT_EQ(plainAnim->framerate, 20);
    EXPECT_TRUE(plainAnim->ignoreTimeScale);
    EXPECT_TRUE(plainAnim->frames.empty());
}

// The kit's components that store no fields are placed by scene data all
// the same (with the components they require), and start there.
TEST_F(StoredComponentTest, TheKindsWithoutStoredFieldsArePlacedFromSceneData)
{
    MakeRootCameraPanel();
    // There are no fields to compare, so each case only has a function that tells whether a
    // component is really of its kind.
    struct Case
    {
        const char* kind;
        std::function<bool(UIBehaviour*)> is;
    } cases[] = {
        {"PlayIdleAnimations", [](UIBehaviour* b) { return dynamic_cast<PlayIdleAnimations*>(b) != nullptr; }},
        {"SetColorOnSelection", [](UIBehaviour* b) { return dynamic_cast<SetColorOnSelection*>(b) != nullptr; }},
        {"ShaderQuality", [](UIBehaviour* b) { return dynamic_cast<ShaderQuality*>(b) != nullptr; }},
        {"OpenURLOnClick", [](UIBehaviour* b) { return dynamic_cast<OpenURLOnClick*>(b) != nullptr; }},
        {"Tutorial5", [](UIBehaviour* b) { return dynamic_cast<Tutorial5*>(b) != nullptr; }},
        {"LanguageSelection", [](UIBehaviour* b) { return dynamic_cast<LanguageSelection*>(b) != nullptr; }},
        {"UICenterOnClick", [](UIBehaviour* b) { return dynamic_cast<UICenterOnClick*>(b) != nullptr; }},
        {"UIDragDropRoot", [](UIBehaviour* b) { return dynamic_cast<UIDragDropRoot*>(b) != nullptr; }},
        {"UIOrthoCamera", [](UIBehaviour* b) { return dynamic_cast<UIOrthoCamera*>(b) != nullptr; }},
        {"UISoundVolume", [](UIBehaviour* b) { return dynamic_cast<UISoundVolume*>(b) != nullptr; }},
        {"UIEventListener", [](UIBehaviour* b) { return dynamic_cast<UIEventListener*>(b) != nullptr; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        GameObject& go = MakeAsleep(c.kind, root->gameObject());
        // Added as the common base, since these kinds have no fields for the test to write.
        auto* stored = AddStored<UIStoredComponent>(go, c.kind);
        ASSERT_NE(stored, nullptr);
        go.Activate();
        UIBehaviour* native = stored->Native();
        // A dynamic_cast of null gives null, so this fails for a missing component as well as for
        // one of the wrong kind; no separate null check is needed.
        EXPECT_TRUE(c.is(native));
        // Having a kit component is not enough: it has to be among the behaviours of this very
        // object, beside any that the kind required.
        const std::vector<UIBehaviour*> on = UIBehaviour::On(&go);
        EXPECT_NE(std::find(on.begin(), on.end(), native), on.end());
        // Lets the component start and update once with nothing stored, before it is cleared away.
        UIBehaviour::RunFrame();
        UIBehaviour::DestroyHierarchy(go);
    }
}

// A link to a stored component whose own fields are still being put is
// kept: here a chat input's text list names a label on the input's object,
// behind the input, so making the list's label makes the input first.
TEST_F(StoredComponentTest, ALinkToAComponentStillBeingMadeIsFilledOnceItIsMade)
{
    MakeRootCameraPanel();
    // The input is added ahead of the label on the same object, and that order matters: reaching
    // the label makes the input first.
    GameObject& input = MakeAsleep("input", root->gameObject());
    auto* chat = AddStored<UIStoredChatInput>(input, "ChatInput");
    auto* label = AddStored<UIStoredLabel>(input, "UILabel");
    GameObject& list = MakeAsleep("list", root->gameObject());
    auto* textList = AddStored<UIStoredTextList>(list, "UITextList");
    // These two links form the circle: the list needs the label on the input's object, and the
    // input there needs the list. Waking the list asks for the label, which makes the input, whose
    // link then leads back to the list that is not finished yet.
    textList->textLabel = label;
    chat->textList = textList;
    chat->fillWithDummyData = true;
    // The list wakes first.
    list.Activate();
    input.Activate();

    auto* kitList = UIBehaviour::Get<UITextList>(&list);
    auto* kitChat = UIBehaviour::Get<ChatInput>(&input);
    ASSERT_NE(kitList, nullptr);
    ASSERT_NE(kitChat, nullptr);
    EXPECT_EQ(kitList->textLabel, UIBehaviour::Get<UILabel>(&input));
    // The link that closed the circle. It could not be filled while the list was being made, so it
    // shows that it was kept and filled afterwards.
    EXPECT_EQ(kitChat->textList, kitList);
    UIBehaviour::RunFrame();
    // The input writes its dummy lines through its link to the list, so 30 paragraphs show that
    // the link was not only filled but in place by the time the input started.
    EXPECT_EQ(kitList->paragraphs().size, 30) << "the input filled its list when it started";
}

// Sounds, animated values and the older buttons take their stored fields
// before they wake.
TEST_F(StoredComponentTest, SoundsAnimatedValuesAndOlderButtonsTakeTheirStoredFields)
{
    MakeRootCameraPanel();
    GameObject& other = MakeAsleep("other", root->gameObject());
    auto* otherSprite = AddStored<UIStoredSprite>(other, "UISprite");
    // Awake before the cases run, so that the links to it and to its sprite lead to components
    // that already exist.
    other.Activate();
    auto* otherObject = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&other));
    auto* clip = static_cast<AudioClip*>(Object::Produce(ClassID::AudioClip));
    // An empty clip is enough, as only the link to it is compared and nothing is played.
    assets.push_back(clip);

    // The same three parts as in the example behaviours' test, which is what MakeEachKind asks of
    // a case.
    struct Case
    {
        const char* kind;
        std::function<void(UIStoredComponent*)> store;
        std::function<void(UIBehaviour*)> check;
    } cases[] = {
        {"UIPlaySound",
         [&](UIStoredComponent* s)
         {
             auto* p = static_cast<UIStoredPlaySound*>(s);
             p->audioClip = static_cast<VelkoEngine::AudioClip*>(ScriptingWrapperFor(clip));
             p->trigger = int32_t(UIPlaySound::Trigger::OnRelease);
             p->volume = 0.5f;
             p->pitch = 1.5f;
         },
         [&](UIBehaviour* b)
         {
             auto* p = static_cast<UIPlaySound*>(b);
             EXPECT_EQ(p->audioClip, clip);
             EXPECT_EQ(p->trigger, UIPlaySound::Trigger::OnRelease);
             EXPECT_FLOAT_EQ(p->volume, 0.5f);
             EXPECT_FLOAT_EQ(p->pitch, 1.5f);
         }},
        {"AnimatedAlpha", [&](UIStoredComponent* s) { static_cast<UIStoredAnimatedAlpha*>(s)->alpha = 0.25f; },
         [&](UIBehaviour* b) { EXPECT_FLOAT_EQ(static_cast<AnimatedAlpha*>(b)->alpha, 0.25f); }},
        {"AnimatedColor", [&](UIStoredComponent* s) { static_cast<UIStoredAnimatedColor*>(s)->color = Color(1, 0, 0, 1); },
         [&](UIBehaviour* b) { EXPECT_EQ(static_cast<AnimatedColor*>(b)->color, Color(1, 0, 0, 1)); }},
        {"UIImageButton",
         [&](UIStoredComponent* s)
         {
             auto* i = static_cast<UIStoredImageButton*>(s);
             // The link names the stored sprite on another object; the check looks for the kit's
             // sprite that it made there.
             i->target = otherSprite;
             i->normalSprite = Trellis::NewString("up");
             i->hoverSprite = Trellis::NewString("over");
             i->pressedSprite = Trellis::NewString("down");
             i->disabledSprite = Trellis::NewString("off");
             // Stored as false to show that a false is carried over too.
             i->pixelSnap = false;
         },
         [&](UIBehaviour* b)
         {
             auto* i = static_cast<UIImageButton*>(b);
             EXPECT_EQ(i->target, UIBehaviour::Get<UISprite>(&other));
             EXPECT_EQ(i->normalSprite, "up");
             EXPECT_EQ(i->hoverSprite, "over");
             EXPECT_EQ(i->pressedSprite, "down");
             EXPECT_EQ(i->disabledSprite, "off");
             EXPECT_FALSE(i->pixelSnap);
         }},
        {"UIButtonMessage",
         [&](UIStoredComponent* s)
         {
             auto* m = static_cast<UIStoredButtonMessage*>(s);
             // Here the target is a whole object and not a component, so it arrives as the
             // engine's object and needs no kit component on it.
             m->target = otherObject;
             m->functionName = Trellis::NewString("OnOpen");
             m->trigger = int32_t(UIButtonMessage::Trigger::OnDoubleClick);
             m->includeChildren = true;
         },
         [&](UIBehaviour* b)
         {
             auto* m = static_cast<UIButtonMessage*>(b);
             EXPECT_EQ(m->target, &other);
             EXPECT_EQ(m->functionName, "OnOpen");
             EXPECT_EQ(m->trigger, UIButtonMessage::Trigger::OnDoubleClick);
             EXPECT_TRUE(m->includeChildren);
         }},
        {"UIButtonActivate",
         [&](UIStoredComponent* s)
         {
             static_cast<UIStoredButtonActivate*>(s)->target = otherObject;
             // Stored as false, which makes the button switch its target off instead of on.
             static_cast<UIStoredButtonActivate*>(s)->state = false;
         },
         [&](UIBehaviour* b)
         {
             EXPECT_EQ(static_cast<UIButtonActivate*>(b)->target, &other);
             EXPECT_FALSE(static_cast<UIButtonActivate*>(b)->state);
         }},
    };
    // Runs the cases above, each on a new object and checked before any frame.
    MakeEachKind(cases);
}

// The localization's shared state, kept from the engine's preferences and
// assets while a test runs and cleared after it.
struct LocalizationSandbox
{
    // The services that were in use before, as SetServices returned them; the destructor puts them
    // back.
    Localization::Services saved;
    // Stands in for the engine's preferences. It starts empty for each sandbox, so no language
    // chosen earlier can decide which one the test starts in.
    std::map<std::string, std::string> prefs;
    // Clears the shared state first and then swaps the services in. The functions hold `this`, so
    // the sandbox has to stay where it was created, as a local that is neither copied nor moved,
    // for as long as they are in use.
    LocalizationSandbox()
    {
        Localization::Reset();
        Localization::Services s;
        // Every asset load reports failure, so the only texts the localization can get are those
        // the test stores on it.
        s.loadTextAsset = [](const std::string&, std::vector<uint8_t>&) { return false; };
        // Gives the caller's default for a key that was not set. The count check comes first
        // because prefs[key] by itself would add an empty entry, and hasPreference would then
        // report it.
        s.getPreference = [this](const std::string& key, const std::string& defaultValue)
        { return prefs.count(key) != 0 ? prefs[key] : defaultValue; };
        s.setPreference = [this](const std::string& key, const std::string& value) { prefs[key] = value; };
        s.deletePreference = [this](const std::string& key) { prefs.erase(key); };
        s.hasPreference = [this](const std::string& key) { return prefs.count(key) != 0; };
        saved = Localization::SetServices(s);
    }
    ~LocalizationSandbox()
    {
        // The state is cleared while the sandbox's services are still in use; only then are the
        // old ones put back. After that nothing refers to `prefs`, which is destroyed next.
        Localization::Reset();
        Localization::SetServices(saved);
    }
};

// The localization takes its starting language and its one-language files
// before it wakes, so it starts in that language from its own file.
TEST_F(StoredComponentTest, ALocalizationStartsInItsStoredLanguageFromItsStoredFiles)
{
    // Created before anything else in the test, so that it covers the waking of the localization
    // and is the last of the locals to go.
    LocalizationSandbox sandbox;
    auto* file = static_cast<::TextAsset*>(Object::Produce(ClassID::TextAsset));
    assets.push_back(file);
    // The file's name is the name of its language: it has to match startingLanguage below for the
    // localization to start from it, and it is the first half of the kit's entry.
    file->SetName("Deutsch");
    // One line to a key, with the translation after the equals sign. The spaces around the sign
    // are not part of either, as the lookup below shows.
    file->SetScript("Hello = Hallo\n");
    auto* files = static_cast<Trellis::ScriptArrayOf<VelkoEngine::TextAsset*>*>(
        Trellis::NewArray(Trellis::TypeOf<VelkoEngine::TextAsset*>::Class(), 2));
    files->Data()[0] = static_cast<VelkoEngine::TextAsset*>(ScriptingWrapperFor(file));
    // An empty slot, as an array in a scene can have. It is skipped, so two slots give one
    // language and not an entry with nothing in it.
    files->Data()[1] = nullptr;
    GameObject& go = MakeAsleep("localization");
    auto* stored = AddStored<UIStoredLocalization>(go, "Localization");
    ASSERT_NE(stored, nullptr);
    // Both fields are needed together when the localization wakes: the language says which text to
    // use, and the files are the only source of it.
    stored->startingLanguage = Trellis::NewString("Deutsch");
    stored->languages = files;
    go.Activate();

    auto* kit = UIBehaviour::Get<Localization>(&go);
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(kit->startingLanguage, "Deutsch");
    ASSERT_EQ(kit->languages.size(), 1u) << "an empty entry is passed over";
    EXPECT_EQ(kit->languages[0].first, "Deutsch");
    // The shared state is checked as well as the component's fields, since it is what the rest of
    // the kit asks for texts.
    EXPECT_EQ(Localization::language(), "Deutsch");
    EXPECT_EQ(Localization::Get("Hello"), "Hallo");
    // Destroyed here and not left to TearDown, because the sandbox ends with the test's body: the
    // localization has to be gone while the sandbox's services are still in place.
    UIBehaviour::DestroyHierarchy(go);
}
} // namespace StoredComponentTestsFile
