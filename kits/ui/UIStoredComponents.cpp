/*
 * Turns saved scene data into live kit components. The registration objects at the end describe
 * each stored kind's fields to the script runtime and enter a maker for each kind that can be
 * made. UIStoredComponent::Native() walks a game object's components in order and runs their
 * makers, and each maker copies fields through the matching UIStoredForm::Put. References between
 * components go through Link, which parks those whose target is still being made in a shared list
 * until Native() fills them. Atlases and fonts are built on first request by their own accessors.
 */
#include "kits/ui/UIStoredComponents.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "Runtime/Simulation/Animation/Animation.h"
#include "Runtime/Simulation/Animation/Animator.h"
#include "Runtime/Media/Audio/AudioClip.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/TextAsset.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Core/Math/AnimationCurve.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/Serialization/NativeBackedScriptClasses.h"
#include "Runtime/Simulation/Scripting/Serialization/ScriptSerialization.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Rendering/Sprites/Sprite.h"
#include "Runtime/Device/Textures/Texture.h"
#include "Runtime/Interface/Text/Font.h"
#include "kits/ui/Localization.h"
#include "kits/ui/UI2DSprite.h"
#include "kits/ui/UIActiveAnimation.h"
#include "kits/ui/UIAnchor.h"
#include "kits/ui/UIAtlas.h"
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
#include "kits/ui/UIPanel.h"
#include "kits/ui/UIPlayTween.h"
#include "kits/ui/UIPopupList.h"
#include "kits/ui/UIProgressBar.h"
#include "kits/ui/UIRoot.h"
#include "kits/ui/UIScrollView.h"
#include "kits/ui/UISprings.h"
#include "kits/ui/UISprite.h"
#include "kits/ui/UISpriteAnimation.h"
#include "kits/ui/UITextList.h"
#include "kits/ui/UITexture.h"
#include "kits/ui/UIToggle.h"
#include "kits/ui/UITooltip.h"
#include "kits/ui/UITweener.h"

namespace UI
{
namespace
{
// The registrations below all pass this assembly name and an empty namespace, so one kind is told
// from another by its class name alone. Those class names therefore have to stay unique within
// this file.
constexpr const char* kUIStoredAssemblyName = "KitScripts.dll";

// Goes from a script wrapper to the engine object behind it and checks that object's type. A null
// wrapper, a wrapper with no engine object behind it and an object of another type all come out as
// null, so the Put methods can assign the result without a test of their own.
template <class T> T* StoredEngineObject(Trellis::ScriptObject* wrapper)
{
    // The cached pointer is untyped, so it is first read as the common base ::Object, and only
    // then does dynamic_cast move to T. Casting straight from the untyped pointer to T would skip
    // the type check and could give a wrong address for a class with several bases.
    return wrapper != nullptr ? dynamic_cast<T*>(static_cast<::Object*>(ScriptingObjectGetCachedPtr(wrapper))) : nullptr;
}

// Used where a missing string should read as empty. PutStoredText is the other choice: it leaves
// the kit's default alone when nothing is stored. Swapping one for the other changes what an unset
// field ends up as.
std::string StoredText(const Trellis::ScriptString* s)
{
    return s != nullptr ? Trellis::StringToUTF8(s) : std::string();
}

// A stored string over the kit's default; none stored keeps the default.
void PutStoredText(std::string& to, const Trellis::ScriptString* s)
{
    // Only a null pointer counts as nothing stored. A string that was saved empty is still a
    // string, so it replaces the default with empty text.
    if (s != nullptr)
        to = Trellis::StringToUTF8(s);
}

// Copies a script list of plain values into a vector of its own, so later changes to the script
// list do not reach the kit. A null list or a list with no backing array gives an empty vector.
template <class T> std::vector<T> StoredValues(Trellis::ScriptListOf<T>* list)
{
    std::vector<T> out;
    // The backing array can hold more slots than the list has entries, so the copy stops at _size
    // and not at the array's length. With _size 3 over an array of 4, the range runs from Data()
    // to Data() + 3 and the fourth slot is left out.
    if (list != nullptr && list->_items != nullptr)
        out.assign(static_cast<Trellis::ScriptArrayOf<T>*>(list->_items)->Data(),
                   static_cast<Trellis::ScriptArrayOf<T>*>(list->_items)->Data() + list->_size);
    return out;
}

// The version for lists of references. The vector holds the pointers, not copies of what they
// point at, and null entries are kept in their places. Each caller decides about nulls: atlas
// sprites and glyphs are skipped, while event entries stay as null.
template <class T> std::vector<T*> StoredItems(Trellis::ScriptListOf<T*>* list)
{
    std::vector<T*> out;
    if (list == nullptr || list->_items == nullptr)
        return out;
    T* const* items = static_cast<Trellis::ScriptArrayOf<T*>*>(list->_items)->Data();
    // Entries are taken one at a time up to _size, in list order. Order matters to callers that
    // rebuild lists from it, such as popup items and event lists.
    for (int32_t i = 0; i < list->_size; ++i)
        out.push_back(items[i]);
    return out;
}

// Converts a saved integer to the kit's enum type. The enum type is deduced from the destination,
// so the same helper serves every kind.
template <class E> void PutStoredEnum(E& to, int32_t value)
{
    // The number is taken as it is, without a range check, so the kit's enumerators must keep the
    // numbers used in saved data. For example, a stored 3 in UISprite's mType arrives as
    // Type::Filled, and a stored 1 in mFlip as Flip::Horizontally.
    to = static_cast<E>(value);
}

// Makes a stored kind's kit component on the object, its fields in place.
using MakeFunction = UIBehaviour* (*)(UIStoredComponent& stored, GameObject& gameObject, bool enabled);
// Maps a script class to the function that makes its kit component. Entries are added by
// UIStoredRegistration::Describe and read through StoredMakerOf. The map is a static inside the
// function so that it is constructed on first use, even if that first use comes while other static
// objects are still being set up.
std::unordered_map<const Trellis::ScriptClass*, MakeFunction>& StoredMakers()
{
    static std::unordered_map<const Trellis::ScriptClass*, MakeFunction> makers;
    return makers;
}

// Answers whether a script component is one of the stored kinds and, if so, how to make it.
// Callers also rely on a non-null answer as proof that the instance may be cast to
// UIStoredComponent.
MakeFunction StoredMakerOf(const ::TrellisBehaviour& behaviour)
{
    std::unordered_map<const Trellis::ScriptClass*, MakeFunction>& makers = StoredMakers();
    // The lookup is by the exact class and does not climb to parent classes. A slider is found
    // under its own class, not under the progress bar's, which is why each concrete kind has its
    // own registration even when it adds little to its parent.
    auto found = makers.find(behaviour.GetClass());
    return found != makers.end() ? found->second : nullptr;
}

// A kind that stores no fields: scene data only places it.
template <class Native> struct UIStoredPlain : UIStoredComponent
{
};

// A link to a stored component whose own fields are still being put (links
// both ways or in a ring, or through the order of an object's components)
// finds no kit component yet: the field is filled once that one is made.
struct PendingLink
{
    // The stored component that the link is waiting for. It is compared by address in
    // FillPendingLinks and is not followed from here.
    const UIStoredComponent* to;
    // The address of a T* member inside a kit component that is already being filled. It is
    // written to later, so that component has to stay where it is until the target has been made.
    void* field;
    // Knows the real type behind the untyped field pointer. Link sets both together, so the T of
    // the function is the T of the field.
    void (*fill)(void* field, UIBehaviour* native);
};

// The stored components whose Put is running now, used as a stack. Native() pushes before it calls
// a maker and pops afterwards. When making one component leads to making another, the inner one
// sits on top and is gone again before the outer one finishes.
std::vector<const UIStoredComponent*>& StoredBeingMade()
{
    static std::vector<const UIStoredComponent*> making;
    return making;
}

// Links that could not be filled when their Put ran. One list is shared by all game objects,
// because a ring of references can pass through several of them.
std::vector<PendingLink>& PendingLinks()
{
    static std::vector<PendingLink> pending;
    return pending;
}

// Writes the finished component into a parked field. The field pointer must have started as a T**,
// since it lost its type on the way here. A component that is not a T, or a null one, leaves null
// in the field.
template <class T> void FillLink(void* field, UIBehaviour* native)
{
    *static_cast<T**>(field) = dynamic_cast<T*>(native);
}

// Called by Native() right after a component is made. It fills each parked link that names this
// component and leaves the others for their own targets. Several fields may wait for the same
// component, so the whole list is searched instead of stopping at the first match.
void FillPendingLinks(const UIStoredComponent& made, UIBehaviour* native)
{
    std::vector<PendingLink>& pending = PendingLinks();
    for (auto it = pending.begin(); it != pending.end();)
        if (it->to == &made)
        {
            // The fill has to come before the erase, because erasing ends the life of the entry
            // that the iterator refers to.
            it->fill(it->field, native);
            // erase returns the position after the removed entry, so the loop moves on only in the
            // other branch. Advancing here as well would skip an entry, and with two neighbouring
            // links to the same component the second would stay unfilled.
            it = pending.erase(it);
        }
        else
            ++it;
}
} // namespace

// The one path from stored fields to the kit's components: each kind puts
// its own fields after its base's, as the kind's stored order lists them.
struct UIStoredForm
{
    // A link to another stored component's kit component.
    template <class T> static void Link(T*& field, UIStoredComponent* to)
    {
        // The field is written in every case, so a null reference or a target of another type
        // clears whatever default it had. Null at this point can also mean that the target is not
        // finished yet, which the next step tells apart.
        field = NativeOf<T>(to);
        // Only a target that is on the being-made list is worth waiting for. Take two button-key
        // components A and B that name each other: while A is being put, B's link back to A reads
        // null, A is on the list, and so the address of B's field is parked. When A's maker
        // returns, FillPendingLinks writes A into it. Any other null is final and nothing is
        // parked.
        const std::vector<const UIStoredComponent*>& making = StoredBeingMade();
        if (field == nullptr && to != nullptr && std::find(making.begin(), making.end(), to) != making.end())
            PendingLinks().push_back({to, &field, &FillLink<T>});
    }
    // Fills one anchor of a rect. Unlike the component overloads it takes a pointer, because the
    // anchor is a separate script object and may be absent.
    static void Put(const UIStoredAnchorPoint* stored, AnchorPoint& anchor)
    {
        // With no stored anchor the kit's anchor stays as its constructor left it.
        if (stored == nullptr)
            return;
        // The target is an engine Transform and not a kit component, so it needs no Link and
        // cannot be in the middle of being made. If the transform is gone the target reads null,
        // while the relative and absolute parts are still copied.
        anchor.target = StoredEngineObject<Transform>(stored->target);
        anchor.relative = stored->relative;
        anchor.absolute = stored->absolute;
    }
    // The shared base step for widgets and panels. It handles the four anchors only, and each is
    // copied independently, so one missing anchor does not affect the others.
    static void Put(const UIStoredRect& s, UIRect& r)
    {
        Put(s.leftAnchor, r.leftAnchor);
        Put(s.rightAnchor, r.rightAnchor);
        Put(s.bottomAnchor, r.bottomAnchor);
        Put(s.topAnchor, r.topAnchor);
    }
    // The shared step for everything drawn as a widget: sprites, labels, textures and 2D sprites
    // call it before adding their own fields. A field added here therefore reaches all of them.
    static void Put(const UIStoredWidget& s, UIWidget& w)
    {
        // The cast picks the overload for the rect part. Passing s without it would choose this
        // same method again and recurse without end. The other Put methods for derived kinds cast
        // for the same reason.
        Put(static_cast<const UIStoredRect&>(s), w);
        // Members are written directly and not through setters, so loading does not set off
        // whatever a setter does in answer to a change. UIStoredForm being a friend of the kit's
        // classes is what makes this possible, as UISprite's header shows.
        w.mColor = s.mColor;
        PutStoredEnum(w.mPivot, s.mPivot);
        w.mWidth = s.mWidth;
        w.mHeight = s.mHeight;
        w.mDepth = s.mDepth;
        w.autoResizeBoxCollider = s.autoResizeBoxCollider;
        w.hideIfOffScreen = s.hideIfOffScreen;
        PutStoredEnum(w.keepAspectRatio, s.keepAspectRatio);
        w.aspectRatio = s.aspectRatio;
    }
    // Fills a sprite: first the widget part, then the atlas, the name and the drawing options.
    // Only the atlas and the name are recorded here. The cached sprite data inside UISprite is
    // left for the widget to look up later.
    static void Put(const UIStoredSprite& s, UISprite& w)
    {
        Put(static_cast<const UIStoredWidget&>(s), w);
        // Atlas() builds the kit's atlas on first request, so the sprite does not depend on the
        // atlas having been woken first. The pointer is borrowed: the stored atlas keeps
        // ownership. It can be null when the atlas was destroyed or is itself still being built.
        w.mAtlas = s.mAtlas != nullptr ? s.mAtlas->Atlas() : nullptr;
        // No stored name gives an empty name, not an older value. The name is not checked against
        // the atlas at this point.
        w.mSpriteName = StoredText(s.mSpriteName);
        PutStoredEnum(w.mType, s.mType);
        PutStoredEnum(w.mFillDirection, s.mFillDirection);
        w.mFillAmount = s.mFillAmount;
        w.mInvert = s.mInvert;
        PutStoredEnum(w.mFlip, s.mFlip);
        // The old single switch for the centre and the per-part types below are both carried over
        // as stored. Nothing here reconciles them, so they may disagree after loading.
        // UISprite::fillCenter() answers from centerType.
        w.mFillCenter = s.mFillCenter;
        PutStoredEnum(w.centerType, s.centerType);
        PutStoredEnum(w.leftType, s.leftType);
        PutStoredEnum(w.rightType, s.rightType);
        PutStoredEnum(w.bottomType, s.bottomType);
        PutStoredEnum(w.topType, s.topType);
    }
    // Fills a label. A label can name two kinds of font, an engine font and a kit font, and both
    // references are copied without choosing between them here.
    static void Put(const UIStoredLabel& s, UILabel& l)
    {
        Put(static_cast<const UIStoredWidget&>(s), l);
        PutStoredEnum(l.keepCrispWhenShrunk, s.keepCrispWhenShrunk);
        // The engine's own font object, found through its wrapper. It is null when none is set or
        // when the object is not a dynamic font.
        l.mTrueTypeFont = StoredEngineObject<DynamicFont>(s.mTrueTypeFont);
        // The kit's font, built on first request in the same way as an atlas. The label borrows
        // it, and UIStoredFont keeps ownership.
        l.mFont = s.mFont != nullptr ? s.mFont->Font() : nullptr;
        // The text goes straight into the member, so no layout runs while the spacing, overflow
        // and size fields below still hold their defaults.
        l.mText = StoredText(s.mText);
        l.mFontSize = s.mFontSize;
        PutStoredEnum(l.mFontStyle, s.mFontStyle);
        PutStoredEnum(l.mAlignment, s.mAlignment);
        l.mEncoding = s.mEncoding;
        l.mMaxLineCount = s.mMaxLineCount;
        PutStoredEnum(l.mEffectStyle, s.mEffectStyle);
        l.mEffectColor = s.mEffectColor;
        PutStoredEnum(l.mSymbols, s.mSymbols);
        l.mEffectDistance = s.mEffectDistance;
        PutStoredEnum(l.mOverflow, s.mOverflow);
        l.mMaterial = StoredEngineObject<Material>(s.mMaterial);
        l.mApplyGradient = s.mApplyGradient;
        l.mGradientTop = s.mGradientTop;
        l.mGradientBottom = s.mGradientBottom;
        l.mSpacingX = s.mSpacingX;
        l.mSpacingY = s.mSpacingY;
        // This field and the four after it are copied next to mOverflow and mMaxLineCount without
        // being translated into them. Any mapping between the two sets is not the business of this
        // copy.
        l.mShrinkToFit = s.mShrinkToFit;
        l.mMaxLineWidth = s.mMaxLineWidth;
        l.mMaxLineHeight = s.mMaxLineHeight;
        l.mLineWidth = s.mLineWidth;
        l.mMultiline = s.mMultiline;
    }
    // Fills a panel. A panel is a rect but not a widget, so it starts from the rect overload and
    // takes none of the widget fields. Its mDepth is its own member, separate from the mDepth of a
    // widget.
    static void Put(const UIStoredPanel& s, UIPanel& p)
    {
        Put(static_cast<const UIStoredRect&>(s), p);
        p.showInPanelTool = s.showInPanelTool;
        p.generateNormals = s.generateNormals;
        p.widgetsAreStatic = s.widgetsAreStatic;
        p.cullWhileDragging = s.cullWhileDragging;
        p.alwaysOnScreen = s.alwaysOnScreen;
        p.anchorOffset = s.anchorOffset;
        PutStoredEnum(p.renderQueue, s.renderQueue);
        p.startingRenderQueue = s.startingRenderQueue;
        // The alpha, clipping and depth members are set behind their setters, all before the
        // component is woken, so the panel is first seen with its complete saved state and not
        // with a mix of saved values and defaults.
        p.mAlpha = s.mAlpha;
        PutStoredEnum(p.mClipping, s.mClipping);
        p.mClipRange = s.mClipRange;
        p.mClipSoftness = s.mClipSoftness;
        p.mDepth = s.mDepth;
        p.mSortingOrder = s.mSortingOrder;
        p.mClipOffset = s.mClipOffset;
    }
    // Fills the root. There is no base step here because the stored root is registered directly
    // under the engine's script component and not under UIRect.
    static void Put(const UIStoredRoot& s, UIRoot& r)
    {
        PutStoredEnum(r.scalingStyle, s.scalingStyle);
        r.manualHeight = s.manualHeight;
        // The minimum and maximum heights are copied as saved. They are not compared with each
        // other or with manualHeight here.
        r.minimumHeight = s.minimumHeight;
        r.maximumHeight = s.maximumHeight;
        r.adjustByDPI = s.adjustByDPI;
        r.shrinkPortraitUI = s.shrinkPortraitUI;
    }
    // Fills a progress bar, and is also the base step for sliders and, through them, scroll bars.
    // It mixes the three kinds of reference: an engine transform, links to other stored widgets
    // and an event list.
    static void Put(const UIStoredProgressBar& s, UIProgressBar& b)
    {
        b.thumb = StoredEngineObject<Transform>(s.thumb);
        // The background and foreground are stored components, so they may not have been made yet,
        // or may be in the middle of it. Link covers both cases. A plain lookup would lose a
        // widget that refers back to this bar.
        Link(b.mBG, s.mBG);
        Link(b.mFG, s.mFG);
        b.mValue = s.mValue;
        PutStoredEnum(b.mFill, s.mFill);
        b.numberOfSteps = s.numberOfSteps;
        // The bar is passed twice, as stored and as kit component, so that an event entry whose
        // target is the bar itself can be recognised and pointed at b. At this moment the stored
        // bar has no finished kit component to look up.
        Put(s.onChange, b.onChange, s, b);
    }
    // Adds the slider's own fields to the progress bar's. These are copied beside mValue and
    // mFill, not merged with them.
    static void Put(const UIStoredSlider& s, UISlider& b)
    {
        Put(static_cast<const UIStoredProgressBar&>(s), b);
        b.foreground = StoredEngineObject<Transform>(s.foreground);
        // The one field here whose name differs on the two sides: the stored rawValue goes to
        // oldRawValue, and mValue, already set by the base step, is not touched.
        b.oldRawValue = s.rawValue;
        PutStoredEnum(b.direction, s.direction);
        b.mInverted = s.mInverted;
    }
    // The end of a three-step chain. Put for a scroll bar calls the slider's, which calls the
    // progress bar's, so the fields arrive in the order thumb to onChange, then foreground to
    // mInverted, then mSize to mDir.
    static void Put(const UIStoredScrollBar& s, UIScrollBar& b)
    {
        Put(static_cast<const UIStoredSlider&>(s), b);
        b.mSize = s.mSize;
        b.mScroll = s.mScroll;
        PutStoredEnum(b.mDir, s.mDir);
    }
    // Fills a scroll view. It copies options and references only. No bounds are computed and
    // nothing is moved while loading.
    static void Put(const UIStoredScrollView& s, UIScrollView& v)
    {
        PutStoredEnum(v.movement, s.movement);
        PutStoredEnum(v.dragEffect, s.dragEffect);
        v.restrictWithinPanel = s.restrictWithinPanel;
        v.disableDragIfFits = s.disableDragIfFits;
        v.smoothDragStart = s.smoothDragStart;
        v.iOSDragEmulation = s.iOSDragEmulation;
        v.scrollWheelFactor = s.scrollWheelFactor;
        v.momentumAmount = s.momentumAmount;
        // A scroll bar may sit on another object that has not been woken, or may be part of a ring
        // of references that leads back here, so both bars go through Link. If one is still being
        // made, the field reads null until that bar's maker returns.
        Link(v.horizontalScrollBar, s.horizontalScrollBar);
        Link(v.verticalScrollBar, s.verticalScrollBar);
        PutStoredEnum(v.showScrollBars, s.showScrollBars);
        v.customMovement = s.customMovement;
        PutStoredEnum(v.contentPivot, s.contentPivot);
        // scale and relativePositionOnReset are carried over as stored alongside movement,
        // customMovement and contentPivot. This copy does not derive one from the other.
        v.scale = s.scale;
        v.relativePositionOnReset = s.relativePositionOnReset;
    }
    // Fills the event camera. There is no shared base step, as the kind stands directly on the
    // engine's script component.
    static void Put(const UIStoredCamera& s, UICamera& c)
    {
        PutStoredEnum(c.eventType, s.eventType);
        c.eventReceiverMask = s.eventReceiverMask;
        c.debug = s.debug;
        c.useMouse = s.useMouse;
        c.useTouch = s.useTouch;
        c.allowMultiTouch = s.allowMultiTouch;
        c.useKeyboard = s.useKeyboard;
        c.useController = s.useController;
        c.stickyTooltip = s.stickyTooltip;
        c.tooltipDelay = s.tooltipDelay;
        c.mouseDragThreshold = s.mouseDragThreshold;
        c.mouseClickThreshold = s.mouseClickThreshold;
        c.touchDragThreshold = s.touchDragThreshold;
        c.touchClickThreshold = s.touchClickThreshold;
        c.rangeDistance = s.rangeDistance;
        // The three axis names keep the kit's defaults when nothing is stored, where StoredText
        // would have blanked them. A name that was deliberately saved as empty still arrives as
        // empty.
        PutStoredText(c.scrollAxisName, s.scrollAxisName);
        PutStoredText(c.verticalAxisName, s.verticalAxisName);
        PutStoredText(c.horizontalAxisName, s.horizontalAxisName);
        // The four key fields are assigned directly, without PutStoredEnum, because the stored and
        // the kit types already convert to each other.
        c.submitKey0 = s.submitKey0;
        c.submitKey1 = s.submitKey1;
        c.cancelKey0 = s.cancelKey0;
        c.cancelKey1 = s.cancelKey1;
    }
    // Fills the colour-changing button, and serves as the base step for UIButton.
    static void Put(const UIStoredButtonColor& s, UIButtonColor& b)
    {
        // The target is a game object of the engine, not a kit component, so it is resolved
        // through its wrapper. None set gives null, and no substitute such as the button's own
        // object is chosen here.
        b.tweenTarget = StoredEngineObject<GameObject>(s.tweenTarget);
        b.hover = s.hover;
        b.pressed = s.pressed;
        b.disabledColor = s.disabledColor;
        b.duration = s.duration;
    }
    // Fills a full button: the colour part first, then the sprite names and the click list.
    static void Put(const UIStoredButton& s, UIButton& b)
    {
        Put(static_cast<const UIStoredButtonColor&>(s), b);
        b.dragHighlight = s.dragHighlight;
        // Each of the three state sprites keeps its default name if nothing is stored for it. The
        // names are text only and are not looked up in an atlas at this point.
        PutStoredText(b.hoverSprite, s.hoverSprite);
        PutStoredText(b.pressedSprite, s.pressedSprite);
        PutStoredText(b.disabledSprite, s.disabledSprite);
        b.pixelSnap = s.pixelSnap;
        // Takes the button along as both s and b, so a click entry that targets this same button
        // binds to the component being filled and not to null.
        Put(s.onClick, b.onClick, s, b);
    }
    static void Put(const UIStoredLocalize& s, UILocalize& l) { PutStoredText(l.key, s.key); }
    // Fills a kit font from its stored form. Bitmap data, atlas, symbols and a dynamic font may
    // all be present at once, and all of them are copied. It is called from UIStoredFont::Font()
    // while that font is marked as being made.
    static void Put(UIStoredFont& s, UIFont& f)
    {
        f.mMat = StoredEngineObject<Velko::Material>(s.mMat);
        f.mUVRect = s.mUVRect;
        // The bitmap table is a separate script object. Without one, the kit font keeps the empty
        // table it was constructed with, and the remaining fields are still filled.
        if (const UIStoredBMFont* table = s.mFont)
        {
            f.mFont.set_charSize(table->mSize);
            f.mFont.set_baseOffset(table->mBase);
            f.mFont.set_texWidth(table->mWidth);
            f.mFont.set_texHeight(table->mHeight);
            f.mFont.set_spriteName(StoredText(table->mSpriteName));
            // Glyphs are rebuilt one by one in stored order. The list is appended to and not
            // cleared first, which relies on the font being freshly constructed, as it is in
            // Font().
            for (const UIStoredGlyph* g : StoredItems(table->mSaved))
            {
                // A null glyph is dropped, so the kit's list can be shorter than the stored one.
                // Positions in the list therefore need not match, and the glyph's own index field
                // is what identifies it.
                if (g == nullptr)
                    continue;
                // The reference to the new glyph is good only until the next one is added, because
                // growing the vector may move its contents. It must not be kept beyond this pass
                // of the loop.
                BMGlyph& glyph = f.mFont.glyphs().emplace_back();
                glyph.index = g->index;
                glyph.x = g->x;
                glyph.y = g->y;
                glyph.width = g->width;
                glyph.height = g->height;
                glyph.offsetX = g->offsetX;
                glyph.offsetY = g->offsetY;
                glyph.advance = g->advance;
                glyph.channel = g->channel;
                // Copies the kerning numbers into the glyph's own vector. No stored list gives an
                // empty one, which reads the same as a glyph with no kerning.
                glyph.kerning = StoredValues(g->kerning);
            }
        }
        // The font borrows the atlas from the stored atlas, which builds it on this first request
        // if needed. A font with no atlas gets null and relies on its material instead, if one is
        // set.
        f.mAtlas = s.mAtlas != nullptr ? s.mAtlas->Atlas() : nullptr;
        for (const UIStoredSymbol* symbol : StoredItems(s.mSymbols))
            if (symbol != nullptr)
            {
                // Only the typed sequence and the name of its sprite are stored. The other members
                // of the symbol keep the values their constructor gives them.
                BMSymbol& added = f.mSymbols.emplace_back();
                added.sequence = StoredText(symbol->sequence);
                added.spriteName = StoredText(symbol->spriteName);
            }
        // A dynamic font can stand beside the bitmap table above. The copy does not choose between
        // them and does not clear one when the other is present.
        f.mDynamicFont = StoredEngineObject<DynamicFont>(s.mDynamicFont);
        f.mDynamicFontSize = s.mDynamicFontSize;
        PutStoredEnum(f.mDynamicFontStyle, s.mDynamicFontStyle);
        // A font that names itself is left without a replacement. For two fonts A and B that name
        // each other, building A asks for B, building B asks for A, and A answers null because it
        // is still being made. B is finished without a replacement, and A then gets B. The loop
        // ends there instead of recursing forever.
        if (s.mReplacement != nullptr && s.mReplacement != &s)
            f.set_replacement(s.mReplacement->Font());
    }
    // Copies the grid's layout options. Children are neither sorted nor placed here, since the
    // object's hierarchy may still be loading when this runs.
    static void Put(const UIStoredGrid& s, UIGrid& g)
    {
        PutStoredEnum(g.arrangement, s.arrangement);
        PutStoredEnum(g.sorting, s.sorting);
        g.maxPerLine = s.maxPerLine;
        g.cellWidth = s.cellWidth;
        g.cellHeight = s.cellHeight;
        g.animateSmoothly = s.animateSmoothly;
        g.hideInactive = s.hideInactive;
        g.keepWithinPanel = s.keepWithinPanel;
        // The sorted flag is carried over next to the newer-looking sorting value without being
        // folded into it, so both reach the component exactly as saved.
        g.sorted = s.sorted;
    }
    // Like the grid, but with a column count and padding in place of the cell size. The two kinds
    // share no base step, so an option added to both has to be copied in both methods.
    static void Put(const UIStoredTable& s, UITable& t)
    {
        t.columns = s.columns;
        PutStoredEnum(t.direction, s.direction);
        PutStoredEnum(t.sorting, s.sorting);
        t.hideInactive = s.hideInactive;
        t.keepWithinPanel = s.keepWithinPanel;
        t.padding = s.padding;
        t.sorted = s.sorted;
    }
    // Fills a component that moves a target when it is dragged. The target is an engine transform,
    // while contentRect is a kit widget, and the two are resolved in different ways.
    static void Put(const UIStoredDragObject& s, UIDragObject& d)
    {
        d.target = StoredEngineObject<Transform>(s.target);
        d.scrollMomentum = s.scrollMomentum;
        d.restrictWithinPanel = s.restrictWithinPanel;
        // A widget is a stored component, so it may be unfinished at this moment. It may even sit
        // on the same object, further down the component order, which is one of the cases that
        // Link is there for.
        Link(d.contentRect, s.contentRect);
        PutStoredEnum(d.dragEffect, s.dragEffect);
        d.momentumAmount = s.momentumAmount;
        d.scale = s.scale;
        d.scrollWheelFactor = s.scrollWheelFactor;
    }
    // Both references are kept as stored. draggablePanel is copied even when scrollView is set,
    // and neither is used to fill in the other here.
    static void Put(const UIStoredDragScrollView& s, UIDragScrollView& d)
    {
        Link(d.scrollView, s.scrollView);
        Link(d.draggablePanel, s.draggablePanel);
    }
    // Fills a toggle. Two sets of fields for the same purposes are stored, the active ones and the
    // check ones, and both are copied unchanged.
    static void Put(const UIStoredToggle& s, UIToggle& t)
    {
        t.group = s.group;
        // Sprite and animation are resolved differently: the sprite is a kit widget and goes
        // through Link, while the animation is an engine component and is read from its wrapper.
        Link(t.activeSprite, s.activeSprite);
        t.activeAnimation = StoredEngineObject<::Animation>(s.activeAnimation);
        t.startsActive = s.startsActive;
        t.instantTween = s.instantTween;
        t.optionCanBeNone = s.optionCanBeNone;
        // Listeners are bound with the toggle itself known to the event list, so a toggle that
        // calls one of its own methods gets a valid target although it is not finished yet.
        Put(s.onChange, t.onChange, s, t);
        Link(t.checkSprite, s.checkSprite);
        t.checkAnimation = StoredEngineObject<::Animation>(s.checkAnimation);
        t.eventReceiver = StoredEngineObject<GameObject>(s.eventReceiver);
        // The receiver and the method name form a second way of reporting a change, next to
        // onChange. When no name is stored the kit's default name stays, so a receiver on its own
        // is enough to make up the pair.
        PutStoredText(t.functionName, s.functionName);
        t.startsChecked = s.startsChecked;
    }
    // Fills the two lists of game objects that are switched on and off.
    static void Put(const UIStoredToggledObjects& s, UIToggledObjects& t)
    {
        // The length and order of the stored list are kept. An object that is missing gives a null
        // entry and is not skipped, so whoever walks these lists has to expect nulls.
        for (VelkoEngine::GameObject* go : StoredItems(s.activate))
            t.activate.push_back(StoredEngineObject<GameObject>(go));
        for (VelkoEngine::GameObject* go : StoredItems(s.deactivate))
            t.deactivate.push_back(StoredEngineObject<GameObject>(go));
        // The single target and its inverse flag are copied in addition to the lists, not added to
        // them.
        t.target = StoredEngineObject<GameObject>(s.target);
        t.inverse = s.inverse;
    }
    // The shared step for all tween kinds. UITweener has no maker of its own, so this runs only as
    // the first part of the template below.
    static void Put(const UIStoredTweener& s, UITweener& t)
    {
        PutStoredEnum(t.method, s.method);
        PutStoredEnum(t.style, s.style);
        // The tween gets its own copy of the curve, so editing the script's curve afterwards does
        // not change a tween that is already made. With no stored curve the kit's default curve
        // remains.
        if (s.animationCurve != nullptr)
            t.animationCurve = std::make_shared<::AnimationCurve>(GetScriptWrapperNative<::AnimationCurve>(s.animationCurve));
        t.ignoreTimeScale = s.ignoreTimeScale;
        t.delay = s.delay;
        t.duration = s.duration;
        t.steeperCurves = s.steeperCurves;
        t.tweenGroup = s.tweenGroup;
        // Finish listeners often point at another tween on the same or another object. An entry
        // that points at this tween is matched against s and becomes t.
        Put(s.onFinished, t.onFinished, s, t);
        t.eventReceiver = StoredEngineObject<GameObject>(s.eventReceiver);
        // Keeps the kit's default when nothing is stored. The later Put methods for play tween and
        // play animation use StoredText for their field of this name, so there a missing name
        // becomes empty.
        PutStoredText(t.callWhenFinished, s.callWhenFinished);
    }
    // One body for all tween kinds. Native is the kit's tween and V the type of its end values,
    // and the compile-time branches leave out whatever a given kind does not have.
    template <class Native, class V> static void Put(const UIStoredTween<Native, V>& s, Native& t)
    {
        Put(static_cast<const UIStoredTweener&>(s), t);
        // The transform tween stores references to script wrappers, which have to be turned into
        // engine transforms. The other kinds store plain numbers, vectors or colours, which can be
        // assigned. The choice is made at compile time because neither branch would compile for
        // the other's types.
        if constexpr (std::is_same_v<V, VelkoEngine::Transform*>)
        {
            t.from = StoredEngineObject<Transform>(s.from);
            t.to = StoredEngineObject<Transform>(s.to);
        }
        else
        {
            t.from = s.from;
            t.to = s.to;
        }
        // Asks the kit's type whether it has the member, so a further field is copied only where
        // it exists. A new tween with a worldSpace member is picked up here without another
        // overload, but the registration below must also describe the field, or its stored value
        // stays at its default.
        if constexpr (requires { t.worldSpace; })
            t.worldSpace = s.worldSpace;
        if constexpr (requires { t.updateTable; })
            t.updateTable = s.updateTable;
        if constexpr (requires { t.parentWhenFinished; })
            t.parentWhenFinished = s.parentWhenFinished;
    }
    // Fills a widget that shows a texture of its own instead of an atlas sprite. Texture, material
    // and shader are separate engine references and any of them may be null. Nothing is created
    // here to make up for a missing one.
    static void Put(const UIStoredTexture& s, UITexture& t)
    {
        Put(static_cast<const UIStoredWidget&>(s), t);
        t.mRect = s.mRect;
        t.mTexture = StoredEngineObject<Texture>(s.mTexture);
        t.mMat = StoredEngineObject<Material>(s.mMat);
        t.mShader = StoredEngineObject<Shader>(s.mShader);
    }
    // Fills a popup list. It draws on many sources: an atlas, two kinds of font, item texts,
    // listeners and a label.
    static void Put(const UIStoredPopupList& s, UIPopupList& p)
    {
        // The atlas and the bitmap font are built on request and borrowed. Their stored components
        // stay the owners, so the popup must not delete them.
        p.atlas = s.atlas != nullptr ? s.atlas->Atlas() : nullptr;
        p.bitmapFont = s.bitmapFont != nullptr ? s.bitmapFont->Font() : nullptr;
        p.trueTypeFont = StoredEngineObject<DynamicFont>(s.trueTypeFont);
        p.fontSize = s.fontSize;
        PutStoredEnum(p.fontStyle, s.fontStyle);
        // The two sprite names are blank when nothing is stored, in contrast to functionName
        // further down, which keeps its default.
        p.backgroundSprite = StoredText(s.backgroundSprite);
        p.highlightSprite = StoredText(s.highlightSprite);
        PutStoredEnum(p.position, s.position);
        // A null item turns into an empty string and is not dropped, so item positions are the
        // same as in the stored list.
        for (Trellis::ScriptString* item : StoredItems(s.items))
            p.items.push_back(StoredText(item));
        p.padding = s.padding;
        p.textColor = s.textColor;
        p.backgroundColor = s.backgroundColor;
        p.highlightColor = s.highlightColor;
        p.isAnimated = s.isAnimated;
        p.isLocalized = s.isLocalized;
        Put(s.onChange, p.onChange, s, p);
        // The selected text goes into the member directly, after the listeners are in place but
        // without telling them. Going through a setter could report a change that no user made.
        p.mSelectedItem = StoredText(s.mSelectedItem);
        p.eventReceiver = StoredEngineObject<GameObject>(s.eventReceiver);
        PutStoredText(p.functionName, s.functionName);
        p.textScale = s.textScale;
        // Another font field, copied separately from bitmapFont. It is not merged into it here,
        // and textScale is likewise carried over as stored beside fontSize.
        p.font = s.font != nullptr ? s.font->Font() : nullptr;
        Link(p.textLabel, s.textLabel);
    }
    // The common part of anchors and stretches: which camera, which container and whether to run
    // once. It has no script class of its own. The two kinds list its fields themselves when they
    // are registered.
    static void Put(const UIStoredScreenPlacer& s, UIScreenPlacer& p)
    {
        p.uiCamera = StoredEngineObject<Camera>(s.uiCamera);
        p.container = StoredEngineObject<GameObject>(s.container);
        p.runOnlyOnce = s.runOnlyOnce;
        // container is any game object, while widgetContainer has to be a kit widget and is
        // therefore linked. Both may be set, and no preference is applied here.
        Link(p.widgetContainer, s.widgetContainer);
    }
    // Adds the side and the two offsets to the common placer part. Placement itself happens later,
    // not while fields are being copied.
    static void Put(const UIStoredAnchor& s, UIAnchor& a)
    {
        Put(static_cast<const UIStoredScreenPlacer&>(s), a);
        PutStoredEnum(a.side, s.side);
        a.relativeOffset = s.relativeOffset;
        a.pixelOffset = s.pixelOffset;
    }
    // Adds the stretch style and its sizes to the common placer part.
    static void Put(const UIStoredStretch& s, UIStretch& a)
    {
        Put(static_cast<const UIStoredScreenPlacer&>(s), a);
        PutStoredEnum(a.style, s.style);
        a.relativeSize = s.relativeSize;
        a.initialSize = s.initialSize;
        a.borderPadding = s.borderPadding;
    }
    // Fills a scrolling text list. The label and the scroll bar are both kit components and can be
    // made in any order, so they are linked.
    static void Put(const UIStoredTextList& s, UITextList& t)
    {
        Link(t.textLabel, s.textLabel);
        Link(t.scrollBar, s.scrollBar);
        PutStoredEnum(t.style, s.style);
        t.paragraphHistory = s.paragraphHistory;
    }
    // Fills a flip-book. Only the rate, the prefix and the loop flag are stored. The frame index
    // and the list of names always start fresh.
    static void Put(const UIStoredSpriteAnimation& s, UISpriteAnimation& a)
    {
        a.mFPS = s.mFPS;
        // Written straight to the member and not through set_namePrefix, which would rebuild the
        // list of names at once. At this point the sprite on the same object may not be made yet,
        // and Start() builds the list later anyway.
        a.mPrefix = StoredText(s.mPrefix);
        a.mLoop = s.mLoop;
    }
    // One body for the offset, rotation and scale effects, which differ only in Native and in
    // their starting amounts. It is a template over the stored type, so it does not compete with
    // the overloads for other kinds.
    template <class Native> static void Put(const UIStoredButtonEffect<Native>& s, Native& b)
    {
        b.tweenTarget = StoredEngineObject<Transform>(s.tweenTarget);
        b.hover = s.hover;
        b.pressed = s.pressed;
        b.duration = s.duration;
    }
    // Fills a resize handle. The widget to be resized is linked, as it may be the handle's own
    // parent and still be in the making. The minimum and maximum sizes are not checked against
    // each other here.
    static void Put(const UIStoredDragResize& s, UIDragResize& d)
    {
        Link(d.target, s.target);
        PutStoredEnum(d.pivot, s.pivot);
        d.minWidth = s.minWidth;
        d.minHeight = s.minHeight;
        d.maxWidth = s.maxWidth;
        d.maxHeight = s.maxHeight;
    }
    // A null parent target is kept as null. No fallback to the container's own transform is chosen
    // at this point.
    static void Put(const UIStoredDragDropContainer& s, UIDragDropContainer& c)
    {
        c.reparentTarget = StoredEngineObject<Transform>(s.reparentTarget);
    }
    static void Put(const UIStoredCenterOnChild& s, UICenterOnChild& c)
    {
        c.springStrength = s.springStrength;
        c.nextPageThreshold = s.nextPageThreshold;
    }
    // A missing key name becomes empty here and does not fall back to a default.
    static void Put(const UIStoredSavedOption& s, UISavedOption& o) { o.keyName = StoredText(s.keyName); }
    // Fills a viewport from a camera and two corner transforms. All three are engine objects, so
    // each is null if missing, and the viewport has to cope with a partly filled set.
    static void Put(const UIStoredViewport& s, UIViewport& v)
    {
        v.sourceCamera = StoredEngineObject<Camera>(s.sourceCamera);
        v.topLeft = StoredEngineObject<Transform>(s.topLeft);
        v.bottomRight = StoredEngineObject<Transform>(s.bottomRight);
        v.fullSize = s.fullSize;
    }
    // Fills an atlas from its stored sprites. Two lists are read, mSprites and the differently
    // shaped sprites, and each goes to its own list in the kit's atlas. It runs inside
    // UIStoredAtlas::Atlas() on an atlas that nobody else can see yet.
    static void Put(UIStoredAtlas& s, UIAtlas& a)
    {
        a.material = StoredEngineObject<Velko::Material>(s.material);
        for (UIStoredSpriteData* d : StoredItems(s.mSprites))
        {
            // Null entries are dropped, so an index into the kit's list need not match an index
            // into the stored one. Sprites are looked up by name, which is not affected.
            if (d == nullptr)
                continue;
            // Built on the stack and copied into the list, so the atlas holds plain values and no
            // pointer back into the script objects.
            UISpriteData sd;
            sd.name = StoredText(d->name);
            sd.SetRect(d->x, d->y, d->width, d->height);
            sd.borderLeft = d->borderLeft;
            sd.borderRight = d->borderRight;
            sd.borderTop = d->borderTop;
            sd.borderBottom = d->borderBottom;
            sd.paddingLeft = d->paddingLeft;
            sd.paddingRight = d->paddingRight;
            sd.paddingTop = d->paddingTop;
            sd.paddingBottom = d->paddingBottom;
            // Adding may move the entries already in the list. That does no harm while the atlas
            // is being built, because Atlas() does not hand it out before this method has
            // returned. Sprites that cache a pointer to an entry do so only later.
            a.mSprites.push_back(sd);
        }
        a.mPixelSize = s.mPixelSize;
        PutStoredEnum(a.mCoordinates, s.mCoordinates);
        for (UIStoredLegacySprite* old : StoredItems(s.sprites))
        {
            if (old == nullptr)
                continue;
            UIAtlas::Sprite sprite;
            // A missing name keeps the name that a new Sprite starts with. The first list above
            // uses StoredText instead, so there a missing name is empty.
            sprite.name = old->name != nullptr ? StoredText(old->name) : sprite.name;
            // Each rectangle is a script object of its own and may be null. The fallback is the
            // rectangle the new sprite already has, so a missing one leaves the default in place
            // and not a zero-sized area by accident.
            auto rect = [](const UIStoredRectangle* r, Rect fallback)
            { return r != nullptr ? Rect(r->x, r->y, r->width, r->height) : fallback; };
            sprite.outer = rect(old->outer, sprite.outer);
            sprite.inner = rect(old->inner, sprite.inner);
            sprite.rotated = old->rotated;
            sprite.paddingLeft = old->paddingLeft;
            sprite.paddingRight = old->paddingRight;
            sprite.paddingTop = old->paddingTop;
            sprite.paddingBottom = old->paddingBottom;
            a.sprites.push_back(sprite);
        }
        // Through the setter, so a two-way loop is broken as the kit breaks it.
        if (s.mReplacement != nullptr && s.mReplacement != &s)
            a.set_replacement(s.mReplacement->Atlas());
    }
    // A stored component reference as the kit's component it made: null for
    // none, for a script of no stored kind, or for one gone. The component
    // whose fields are being put is not made yet: it is the one filled.
    static UIBehaviour* KitComponent(VelkoEngine::TrellisBehaviour* stored, const UIStoredComponent& self, UIBehaviour& native)
    {
        ::TrellisBehaviour* behaviour = StoredEngineObject<::TrellisBehaviour>(stored);
        // The maker lookup doubles as a type check. A script component of a kind not registered
        // through UIStoredRegistration has no maker and cannot be cast below. The stored atlas and
        // font are in that group too, since they are registered the plain way.
        if (behaviour == nullptr || StoredMakerOf(*behaviour) == nullptr)
            return nullptr;
        // The cast is unchecked at run time and relies on the test above: makers are entered only
        // for kinds that MakeStored can cast from UIStoredComponent.
        auto* component = static_cast<UIStoredComponent*>(behaviour->GetInstance());
        // For a component that listens to itself, self has no finished kit component, and a lookup
        // would give null. Comparing the addresses first returns the component now being filled.
        // For any other target the usual lookup applies.
        return component == &self ? &native : NativeOf<UIBehaviour>(component);
    }
    // An event list's entries, each bound by its method's name when it first
    // runs (a name the target's kind never registered fails then).
    static void Put(UIStoredEventList* stored, EventDelegate::List& list, const UIStoredComponent& self, UIBehaviour& native)
    {
        // Entries are appended in stored order. The list is not cleared first, which is right for
        // a component that has just been constructed with no listeners.
        for (const UIStoredEventDelegate* entry : StoredItems(stored))
        {
            if (entry == nullptr)
            {
                // An empty slot stays as a null entry, so the number and the positions of entries
                // match the stored list.
                list.push_back(nullptr);
                continue;
            }
            // The target may be null, for example when its component is gone or is not a stored
            // kind. The entry is still made and keeps its method name, so the list does not
            // shrink.
            auto made = std::make_shared<EventDelegate>(KitComponent(entry->mTarget, self, native), StoredText(entry->mMethodName));
            made->oneShot = entry->oneShot;
            // Moving the pointer saves a change of the shared count. made is empty afterwards and
            // must not be used again in this pass.
            list.push_back(std::move(made));
        }
    }
    // Fills a text input. The label that shows the text is linked, while the object to select on
    // Tab is an engine game object and needs no waiting.
    static void Put(const UIStoredInput& s, UIInput& i)
    {
        Link(i.label, s.label);
        PutStoredEnum(i.inputType, s.inputType);
        PutStoredEnum(i.keyboardType, s.keyboardType);
        PutStoredEnum(i.validation, s.validation);
        i.characterLimit = s.characterLimit;
        i.savedAs = StoredText(s.savedAs);
        i.selectOnTab = StoredEngineObject<GameObject>(s.selectOnTab);
        i.activeTextColor = s.activeTextColor;
        i.caretColor = s.caretColor;
        i.selectionColor = s.selectionColor;
        // Both lists are filled before mValue, and mValue is written as a plain member, so
        // restoring the saved text does not reach the onChange listeners.
        Put(s.onSubmit, i.onSubmit, s, i);
        Put(s.onChange, i.onChange, s, i);
        i.mValue = StoredText(s.mValue);
    }
    // Fills a component that plays an animation on an event. It can drive either an Animation or
    // an Animator. Both references are resolved, and which one to use is not decided here.
    static void Put(const UIStoredPlayAnimation& s, UIPlayAnimation& p)
    {
        p.target = StoredEngineObject<::Animation>(s.target);
        p.animator = StoredEngineObject<::Animator>(s.animator);
        // A missing clip name becomes empty and not null, so later code can compare it without a
        // null test.
        p.clipName = StoredText(s.clipName);
        PutStoredEnum(p.trigger, s.trigger);
        PutStoredEnum(p.playDirection, s.playDirection);
        p.resetOnPlay = s.resetOnPlay;
        p.clearSelection = s.clearSelection;
        PutStoredEnum(p.ifDisabledOnPlay, s.ifDisabledOnPlay);
        PutStoredEnum(p.disableWhenFinished, s.disableWhenFinished);
        Put(s.onFinished, p.onFinished, s, p);
        p.eventReceiver = StoredEngineObject<GameObject>(s.eventReceiver);
        p.callWhenFinished = StoredText(s.callWhenFinished);
    }
    // The tween counterpart of the method above. It has a group number and an includeChildren flag
    // in place of a clip name, and its target is a whole game object and not one animation
    // component.
    static void Put(const UIStoredPlayTween& s, UIPlayTween& p)
    {
        p.tweenTarget = StoredEngineObject<GameObject>(s.tweenTarget);
        p.tweenGroup = s.tweenGroup;
        PutStoredEnum(p.trigger, s.trigger);
        PutStoredEnum(p.playDirection, s.playDirection);
        p.resetOnPlay = s.resetOnPlay;
        p.resetIfDisabled = s.resetIfDisabled;
        PutStoredEnum(p.ifDisabledOnPlay, s.ifDisabledOnPlay);
        PutStoredEnum(p.disableWhenFinished, s.disableWhenFinished);
        p.includeChildren = s.includeChildren;
        // As with the other event lists, the component passes itself along so that an entry aimed
        // at it is not lost while it is still being filled.
        Put(s.onFinished, p.onFinished, s, p);
        p.eventReceiver = StoredEngineObject<GameObject>(s.eventReceiver);
        p.callWhenFinished = StoredText(s.callWhenFinished);
    }
    // Eight event lists and nothing else. Each is rebuilt separately, so a null list leaves just
    // that one event without listeners.
    static void Put(const UIStoredEventTrigger& s, UIEventTrigger& t)
    {
        Put(s.onHoverOver, t.onHoverOver, s, t);
        Put(s.onHoverOut, t.onHoverOut, s, t);
        Put(s.onPress, t.onPress, s, t);
        Put(s.onRelease, t.onRelease, s, t);
        Put(s.onSelect, t.onSelect, s, t);
        Put(s.onDeselect, t.onDeselect, s, t);
        Put(s.onClick, t.onClick, s, t);
        Put(s.onDoubleClick, t.onDoubleClick, s, t);
    }
    // Fills a component that passes events on to one target. The flags choose which events are
    // passed on, and with a null target they are still copied as saved.
    static void Put(const UIStoredForwardEvents& s, UIForwardEvents& f)
    {
        f.target = StoredEngineObject<GameObject>(s.target);
        f.onHover = s.onHover;
        f.onPress = s.onPress;
        f.onClick = s.onClick;
        f.onDoubleClick = s.onDoubleClick;
        f.onSelect = s.onSelect;
        f.onDrag = s.onDrag;
        f.onDrop = s.onDrop;
        f.onSubmit = s.onSubmit;
        f.onScroll = s.onScroll;
    }
    // Like UIToggledObjects, but for single components. The references are script components, so
    // they go through KitComponent, which also recognises this component itself.
    static void Put(const UIStoredToggledComponents& s, UIToggledComponents& t)
    {
        // A reference to a script that is no stored kind gives a null entry. The entry is kept, so
        // the lists here can contain nulls just like the lists of game objects.
        for (VelkoEngine::TrellisBehaviour* b : StoredItems(s.activate))
            t.activate.push_back(KitComponent(b, s, t));
        for (VelkoEngine::TrellisBehaviour* b : StoredItems(s.deactivate))
            t.deactivate.push_back(KitComponent(b, s, t));
        t.target = KitComponent(s.target, s, t);
        t.inverse = s.inverse;
    }


    // Fills a widget that shows an engine sprite. nextSprite is a second sprite reference and is
    // copied separately from the current one. No switch from one to the other takes place during
    // loading.
    static void Put(const UIStored2DSprite& s, UI2DSprite& w)
    {
        Put(static_cast<const UIStoredWidget&>(s), w);
        w.mSprite = StoredEngineObject<::Sprite>(s.mSprite);
        w.mMat = StoredEngineObject<Material>(s.mMat);
        w.mShader = StoredEngineObject<Shader>(s.mShader);
        w.nextSprite = StoredEngineObject<::Sprite>(s.nextSprite);
    }
    // Fills a spring that moves an object to a position. The target is a position and not a
    // transform, so it is a plain copy.
    static void Put(const UIStoredSpringPosition& s, SpringPosition& p)
    {
        p.target = s.target;
        p.strength = s.strength;
        p.worldSpace = s.worldSpace;
        p.ignoreTimeScale = s.ignoreTimeScale;
        p.updateScrollView = s.updateScrollView;
        p.eventReceiver = StoredEngineObject<GameObject>(s.eventReceiver);
        p.callWhenFinished = StoredText(s.callWhenFinished);
    }
    // The panel version stores only where to go and how strongly. It has no receiver to notify,
    // unlike SpringPosition.
    static void Put(const UIStoredSpringPanel& s, SpringPanel& p)
    {
        p.target = s.target;
        p.strength = s.strength;
    }
    // Fills a draggable item. ExampleDragDropItem uses this as its base step, so new fields here
    // are picked up there too.
    static void Put(const UIStoredDragDropItem& s, UIDragDropItem& d)
    {
        PutStoredEnum(d.restriction, s.restriction);
        d.cloneOnDrag = s.cloneOnDrag;
    }
    // Fills a camera that can be dragged. rootForBounds is an engine transform and stays null if
    // none is set. No bounds are computed here.
    static void Put(const UIStoredDraggableCamera& s, UIDraggableCamera& c)
    {
        c.rootForBounds = StoredEngineObject<Transform>(s.rootForBounds);
        c.scale = s.scale;
        c.scrollWheelFactor = s.scrollWheelFactor;
        PutStoredEnum(c.dragEffect, s.dragEffect);
        c.smoothDragStart = s.smoothDragStart;
        c.momentumAmount = s.momentumAmount;
    }
    // The single field points at another kit component, which may live on an object that is loaded
    // later, so it is linked and not merely looked up.
    static void Put(const UIStoredDragCamera& s, UIDragCamera& c) { Link(c.draggableCamera, s.draggableCamera); }
    static void Put(const UIStoredKeyBinding& s, UIKeyBinding& k)
    {
        k.keyCode = s.keyCode;
        PutStoredEnum(k.modifier, s.modifier);
        PutStoredEnum(k.action, s.action);
    }
    // Fills keyboard navigation between buttons. Neighbouring buttons normally name each other,
    // one as the button below and the other as the button above. This is the plainest case of
    // links running both ways, and it works only because Link can wait.
    static void Put(const UIStoredButtonKeys& s, UIButtonKeys& k)
    {
        k.startsSelected = s.startsSelected;
        Link(k.selectOnClick, s.selectOnClick);
        Link(k.selectOnUp, s.selectOnUp);
        Link(k.selectOnDown, s.selectOnDown);
        Link(k.selectOnLeft, s.selectOnLeft);
        Link(k.selectOnRight, s.selectOnRight);
    }
    // Fills the tooltip. The text label and the background are usually kit widgets below it, so
    // they are linked. The camera is an engine component and is read directly.
    static void Put(const UIStoredTooltip& s, UITooltip& t)
    {
        t.uiCamera = StoredEngineObject<Camera>(s.uiCamera);
        Link(t.text, s.text);
        Link(t.background, s.background);
        t.appearSpeed = s.appearSpeed;
        t.scalingTransitions = s.scalingTransitions;
    }
    // The text list is a kit component and may itself be waiting for its label. Link needs only
    // the list component, not everything that the list refers to.
    static void Put(const UIStoredChatInput& s, ChatInput& c)
    {
        Link(c.textList, s.textList);
        c.fillWithDummyData = s.fillWithDummyData;
    }
    static void Put(const UIStoredDownloadTexture& s, DownloadTexture& d) { d.url = StoredText(s.url); }
    // Adds the prefab to the general drag item. The prefab is an engine game object and is only
    // referenced here, not instantiated.
    static void Put(const UIStoredExampleDragDropItem& s, ExampleDragDropItem& d)
    {
        Put(static_cast<const UIStoredDragDropItem&>(s), d);
        d.prefab = StoredEngineObject<GameObject>(s.prefab);
    }
    static void Put(const UIStoredExampleDragDropSurface& s, ExampleDragDropSurface& d) { d.rotatePlacedObject = s.rotatePlacedObject; }
    // Position and rotation lag have the same three fields but separate stored types, so each has
    // an overload of its own. A change to one does not carry over to the other.
    static void Put(const UIStoredLagPosition& s, LagPosition& l)
    {
        l.updateOrder = s.updateOrder;
        l.speed = s.speed;
        l.ignoreTimeScale = s.ignoreTimeScale;
    }
    static void Put(const UIStoredLagRotation& s, LagRotation& l)
    {
        l.updateOrder = s.updateOrder;
        l.speed = s.speed;
        l.ignoreTimeScale = s.ignoreTimeScale;
    }
    static void Put(const UIStoredLoadLevelOnClick& s, LoadLevelOnClick& l) { l.levelName = StoredText(s.levelName); }
    // A null target is passed on as it is. The component is still made, so it has to allow for
    // having nothing to look at.
    static void Put(const UIStoredLookAtTarget& s, LookAtTarget& l)
    {
        l.level = s.level;
        l.target = StoredEngineObject<Transform>(s.target);
        l.speed = s.speed;
    }
    static void Put(const UIStoredPanWithMouse& s, PanWithMouse& p)
    {
        p.degrees = s.degrees;
        p.range = s.range;
    }
    static void Put(const UIStoredSpin& s, Spin& p)
    {
        p.rotationsPerSecond = s.rotationsPerSecond;
        p.ignoreTimeScale = s.ignoreTimeScale;
    }
    // The target may be null, and none is chosen in its place here.
    static void Put(const UIStoredSpinWithMouse& s, SpinWithMouse& p)
    {
        p.target = StoredEngineObject<Transform>(s.target);
        p.speed = s.speed;
    }
    static void Put(const UIStoredTypewriterEffect& s, TypewriterEffect& t) { t.charsPerSecond = s.charsPerSecond; }
    // Fills the colours that a slider's sprite runs through. The sprite is linked, as it is a kit
    // widget.
    static void Put(const UIStoredSliderColors& s, UISliderColors& c)
    {
        Link(c.sprite, s.sprite);
        // Without a stored array the kit's own colours stay. A stored array replaces them all, and
        // one of length 0 leaves no colours. This differs from the missing array, so the two cases
        // should not be merged.
        if (s.colors != nullptr)
            c.colors.assign(s.colors->Data(), s.colors->Data() + s.colors->Length());
    }
    // Both this and the tilt effect below carry an updateOrder number, which is copied and not
    // acted on here. The camera may be null.
    static void Put(const UIStoredWindowAutoYaw& s, WindowAutoYaw& w)
    {
        w.updateOrder = s.updateOrder;
        w.uiCamera = StoredEngineObject<Camera>(s.uiCamera);
        w.yawAmount = s.yawAmount;
    }
    static void Put(const UIStoredWindowDragTilt& s, WindowDragTilt& w)
    {
        w.updateOrder = s.updateOrder;
        w.degrees = s.degrees;
    }

    static void Put(const UIStored2DSpriteAnimation& s, UI2DSpriteAnimation& a)
    {
        a.framerate = s.framerate;
        a.ignoreTimeScale = s.ignoreTimeScale;
        // The list is emptied first, so the frames come from the stored array alone and none of
        // the constructor's remain, even when no array is stored.
        a.frames.clear();
        // Each slot gives one frame. A sprite that is missing becomes a null frame and is not
        // skipped, which keeps the timing of the sequence: at a fixed frame rate, dropping one of
        // ten frames would shorten the loop by a tenth.
        if (s.frames != nullptr)
            for (int32_t i = 0; i < int32_t(s.frames->Length()); ++i)
                a.frames.push_back(StoredEngineObject<::Sprite>(s.frames->Data()[i]));
    }
    // Copies nothing, on purpose. MakeStored calls Put for every kind, so a kind without fields
    // needs an overload as well or it would not compile.
    template <class Native> static void Put(const UIStoredPlain<Native>&, Native&) {}
    // The clip is an engine asset and may be null. Volume and pitch are copied without being
    // limited to a range.
    static void Put(const UIStoredPlaySound& s, UIPlaySound& p)
    {
        p.audioClip = StoredEngineObject<AudioClip>(s.audioClip);
        PutStoredEnum(p.trigger, s.trigger);
        p.volume = s.volume;
        p.pitch = s.pitch;
    }
    static void Put(const UIStoredAnimatedAlpha& s, AnimatedAlpha& a) { a.alpha = s.alpha; }
    static void Put(const UIStoredAnimatedColor& s, AnimatedColor& a) { a.color = s.color; }
    // Fills an image button. The target sprite is linked, and the four state names are plain text
    // that is empty when missing. UIButton above keeps its defaults in that case instead.
    static void Put(const UIStoredImageButton& s, UIImageButton& b)
    {
        Link(b.target, s.target);
        b.normalSprite = StoredText(s.normalSprite);
        b.hoverSprite = StoredText(s.hoverSprite);
        b.pressedSprite = StoredText(s.pressedSprite);
        b.disabledSprite = StoredText(s.disabledSprite);
        b.pixelSnap = s.pixelSnap;
    }
    // Fills a component that sends a named message on an event. Here a missing function name
    // becomes empty, and a missing target stays null.
    static void Put(const UIStoredButtonMessage& s, UIButtonMessage& m)
    {
        m.target = StoredEngineObject<GameObject>(s.target);
        m.functionName = StoredText(s.functionName);
        PutStoredEnum(m.trigger, s.trigger);
        m.includeChildren = s.includeChildren;
    }
    // The state to set is stored next to the object it applies to. Nothing is switched while
    // loading.
    static void Put(const UIStoredButtonActivate& s, UIButtonActivate& b)
    {
        b.target = StoredEngineObject<GameObject>(s.target);
        b.state = s.state;
    }
    // Fills the localisation source: the language to start in and one entry for each language
    // file.
    static void Put(const UIStoredLocalization& s, Localization& l)
    {
        PutStoredText(l.startingLanguage, s.startingLanguage);
        // Languages the kit may have had by default are dropped, so only the files referenced by
        // the scene count.
        l.languages.clear();
        // The null test is part of the loop condition, so a missing array simply gives no passes.
        // A file that is missing is left out altogether and not kept as an empty language, so the
        // list can be shorter than the array.
        for (int32_t i = 0; s.languages != nullptr && i < int32_t(s.languages->Length()); ++i)
            if (const auto* file = StoredEngineObject<::TextAsset>(s.languages->Data()[i]))
                l.languages.emplace_back(file->GetName(), std::vector<uint8_t>(file->GetScript().begin(), file->GetScript().end()));
    }
};

namespace
{
// The maker that is entered for each stored kind. The template ties the stored type to its kit
// type, while its signature stays the same for all kinds, so that pointers to it fit in one map.
template <class Stored, class Native> UIBehaviour* MakeStored(UIStoredComponent& stored, GameObject& gameObject, bool enabled)
{
    // The fields are put by a callback that AddLoaded receives, which lets them be in place before
    // the new component wakes. The lambda refers to stored by reference and is therefore good only
    // for the length of this call. The cast to Stored is right because the maker was found by that
    // kind's own class.
    return UIBehaviour::AddLoaded<Native>(gameObject, enabled, [&](Native& native) { UIStoredForm::Put(static_cast<Stored&>(stored), native); });
}

// A stored kind's script class: its fields as the description lists them;
// the kinds whose parent is the engine's script component also take the
// lifecycle every stored kind shares.
template <class Stored, class Native, class Parent = VelkoEngine::TrellisBehaviour>
class UIStoredRegistration : public ScriptBehaviourRegistration<Stored, Parent>
{
    // A short name for the base, needed because its members depend on template parameters and must
    // be named through it.
    typedef ScriptBehaviourRegistration<Stored, Parent> Base;

public:
    // Takes the class name as saved data knows it, which for some kinds differs from the C++ name:
    // UIStoredSprite is registered as UISprite. The describe function lists the fields and is
    // handed on to the base.
    UIStoredRegistration(const char* name, typename Base::DescribeFunction describe) : Base(kUIStoredAssemblyName, "", name, describe) {}

protected:
    void Describe(Trellis::ScriptClass* klass) override
    {
        // The base comes first so that the class has its fields described before the shared
        // methods are added.
        Base::Describe(klass);
        // Only the top of each chain adds the lifecycle methods. UISprite has UIWidget as its
        // parent, and UIWidget has UIRect, so the four methods are entered once, on UIRect, and
        // are inherited from there. Adding them at each level would enter the same methods again
        // for derived kinds.
        if constexpr (std::is_same_v<Parent, VelkoEngine::TrellisBehaviour>)
        {
            Trellis::ClassBuilder<Stored> c(klass);
            c.template Method<&UIStoredComponent::Awake>("Awake");
            c.template Method<&UIStoredComponent::OnEnable>("OnEnable");
            c.template Method<&UIStoredComponent::OnDisable>("OnDisable");
            c.template Method<&UIStoredComponent::OnDestroy>("OnDestroy");
        }
        // Abstract kinds pass void as Native and get no maker, so StoredMakerOf gives null for
        // them. Of the kinds here these are UIRect and UITweener. Storing by class also means that
        // describing a class again overwrites its entry and does not add a second one.
        if constexpr (!std::is_void_v<Native>)
            StoredMakers()[klass] = &MakeStored<Stored, Native>;
    }
};
} // namespace

// Returns the kit component that belongs to this stored one and makes it on first request. It may
// be reached from this component's own wake, or earlier through a link from another component. The
// result can be null: before the object is known, while the component is still being made, and
// after the kit component is gone.
UIBehaviour* UIStoredComponent::Native()
{
    // m_Made says that making was started, not that it succeeded. A component asked for again in
    // the middle of its own making therefore passes this block and returns null below, which is
    // what Link takes as its cue to wait.
    if (!m_Made)
    {
        ::TrellisBehaviour* self = StoredEngineObject<::TrellisBehaviour>(this);
        // The kit component has to live on the same game object as the stored one, so that object
        // must be reachable first.
        GameObject* gameObject = self != nullptr ? self->GetGameObjectPtr() : nullptr;
        // Returns without setting m_Made, so a later call can try again once the component has an
        // object.
        if (gameObject == nullptr)
            return nullptr;
        // Components that stand before this one on the object are made first, so the kit's order
        // follows the stored order whichever is asked for first. On an object with A, B and C, a
        // first request for B makes A, then B, then stops. C is left for its own request.
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            auto* behaviour = dynamic_cast<::TrellisBehaviour*>(gameObject->GetComponentPtrAtIndex(i));
            // Engine components and scripts of other kinds have no maker and are passed over, so
            // the walk can go over everything on the object.
            MakeFunction make = behaviour != nullptr ? StoredMakerOf(*behaviour) : nullptr;
            auto* stored = make != nullptr ? static_cast<UIStoredComponent*>(behaviour->GetInstance()) : nullptr;
            // Skips those already made, and also those now being made further up the call chain.
            // Without this test a component that was reached through a link would be made twice.
            if (stored == nullptr || stored->m_Made)
                continue;
            // Reached before its own wake: its references to objects read
            // after it in the same load are filled first, as its wake would.
            ResolveDeferredScriptReferences(behaviour->GetInstanceID());
            // Marked first: fields that reach back to it find none yet.
            stored->m_Made = true;
            // From here until the pop, links to this component are parked and not given up as
            // null.
            StoredBeingMade().push_back(stored);
            // Calls the kind's maker, which may reach other stored components through their links
            // and so enter this method again for them. The enabled flag is passed along so that a
            // component saved as disabled starts out disabled.
            stored->m_Native = make(*stored, *gameObject, behaviour->GetEnabled());
            // Nested makings have already removed their own entries, so the last entry is this
            // component's.
            StoredBeingMade().pop_back();
            // Has to come after the result is stored and the entry removed. Filling earlier would
            // have nothing to write, and links made from now on find the component directly.
            FillPendingLinks(*stored, stored->m_Native);
            // Remembers the identity as well as the address, because a destroyed component's
            // memory can be used again for a new one. Zero stands for no component.
            stored->m_NativeID = stored->m_Native != nullptr ? stored->m_Native->GetInstanceID() : 0;
            // Later components are made on their own request, which keeps one request from making
            // more than it needs.
            if (stored == this)
                break;
        }
    }
    // Covers a making that gave nothing, one still in progress and a component already known to be
    // gone.
    if (m_Native == nullptr)
        return nullptr;
    // The kit's component may have gone first (destroyed by code, or with
    // its object): its place is not read again.
    for (UIBehaviour* b : UIBehaviour::All())
        if (b == m_Native && b->GetInstanceID() == m_NativeID)
            return m_Native;
    // Forgetting the pointer makes the next call return early, without searching the list of live
    // components again. Since m_Made stays set, a component that has gone is not made a second
    // time.
    m_Native = nullptr;
    return nullptr;
}

// Makes the kit component if no link has done so yet. The result is not needed here, as Native()
// keeps it.
void UIStoredComponent::Awake()
{
    Native();
}

// Passes the engine's enable on to the kit component. If this is the first call to arrive, the
// component is made on the spot and then enabled. If it has gone, nothing happens.
void UIStoredComponent::OnEnable()
{
    if (UIBehaviour* native = Native())
        native->set_enabled(true);
}

// The counterpart of OnEnable. It goes through Native() too, so a kit component that was destroyed
// on its own is not touched.
void UIStoredComponent::OnDisable()
{
    if (UIBehaviour* native = Native())
        native->set_enabled(false);
}

void UIStoredComponent::OnDestroy()
{
    // If no kit component was ever asked for there is nothing to destroy, and going on would make
    // one only to remove it again.
    if (!m_Made)
        return;
    // Asks through Native() and not for the raw member, because the kit component may have been
    // destroyed before this one. The pointer it returns is one found among the live components.
    UIBehaviour* native = Native();
    // Cleared before the destroy call, so code that runs during the destruction and asks for this
    // component again gets null and not one that is going away.
    m_Native = nullptr;
    UIBehaviour::Destroy(native);
}

// Builds the kit's atlas on first request and returns the same one afterwards. The stored atlas
// keeps ownership, and callers get a plain pointer that they must not delete.
UIAtlas* UIStoredAtlas::Atlas()
{
    // Three conditions guard the building: not built yet, not in the middle of it, and not
    // destroyed. In the last two cases the method falls through and returns null.
    if (m_Atlas == nullptr && !m_Making && !m_Destroyed)
    {
        // Set before any field is copied, because a replacement that leads back here asks for this
        // same atlas. Without the mark two atlases that name each other would build one another
        // without end.
        m_Making = true;
        ::Object* self = StoredEngineObject<::Object>(this);
        // The kit's atlas takes the name of the engine object, with a fixed name if there is none
        // behind the wrapper.
        auto atlas = std::make_unique<UIAtlas>(self != nullptr ? self->GetName() : "Atlas");
        UIStoredForm::Put(*this, *atlas);
        // The atlas is published only after all its fields are in place, so no caller sees it half
        // filled.
        m_Atlas = std::move(atlas);
        m_Making = false;
    }
    return m_Atlas.get();
}

// The kit's atlas goes with it (its users then read none) and is not made
// again for a reference that reaches this one later.
void UIStoredAtlas::OnDestroy()
{
    // Set together with the release below. Without this mark the next request would find no atlas
    // and build it again from a component that is on its way out.
    m_Destroyed = true;
    m_Atlas.reset();
}

// Works like UIStoredAtlas::Atlas(): it builds once, owns the result, and returns null while the
// building is under way or after the font is destroyed. Labels, popup lists and replacement fonts
// all get their kit font from here.
UIFont* UIStoredFont::Font()
{
    if (m_Font == nullptr && !m_Making && !m_Destroyed)
    {
        // Guards against a chain of replacements that leads back to this font, as traced in the
        // font's Put.
        m_Making = true;
        ::Object* self = StoredEngineObject<::Object>(this);
        auto font = std::make_unique<UIFont>(self != nullptr ? self->GetName() : "Font");
        UIStoredForm::Put(*this, *font);
        // Until this line m_Font is null, so a request that arrives during Put gets null and not a
        // partly filled font.
        m_Font = std::move(font);
        m_Making = false;
    }
    return m_Font.get();
}

// As the atlas: the font's labels read none once it is gone.
void UIStoredFont::OnDestroy()
{
    m_Destroyed = true;
    m_Font.reset();
}

// Each tween kind starts from its kind's own values.
namespace
{
// Makes a script anchor with the given relative value. The other members keep what their own
// constructor gives them.
UIStoredAnchorPoint* NewStoredAnchor(float relative)
{
    UIStoredAnchorPoint* anchor = Trellis::New<UIStoredAnchorPoint>();
    anchor->relative = relative;
    return anchor;
}
} // namespace

// Anchors exist from the start, so the fields are not null on a component that is created without
// stored data. Left and bottom begin at 0, right and top at 1, which spans the full target in both
// directions once targets are set.
UIStoredRect::UIStoredRect()
    : leftAnchor(NewStoredAnchor(0.0f)), rightAnchor(NewStoredAnchor(1.0f)), bottomAnchor(NewStoredAnchor(0.0f)),
      topAnchor(NewStoredAnchor(1.0f))
{
}

// Creates the script-side curve object first and then overwrites its content below, so a new tween
// has a curve before any data is read into it.
UIStoredTweener::UIStoredTweener() : animationCurve(VelkoEngine::AnimationCurve::New(nullptr))
{
    // The default curve is copied into the wrapper's own curve. Changing the curve of one tween
    // later leaves the shared default and the other tweens as they are.
    GetScriptWrapperNative<::AnimationCurve>(animationCurve) = *UITweener::DefaultCurve();
}

// Starts from the kit's default colours, so a component added without stored data shows the same
// colours as one made directly by code.
UIStoredSliderColors::UIStoredSliderColors()
{
    const std::vector<Color> kit = UISliderColors::DefaultColors();
    // The array is made with the element class given explicitly and then cast to its typed form,
    // as NewArray does not return the typed array. Its length equals the number of default
    // colours, which is what keeps the loop below within bounds.
    colors = static_cast<Trellis::ScriptArrayOf<VelkoEngine::Color>*>(
        Trellis::NewArray(Trellis::TypeOf<VelkoEngine::Color>::Class(), intptr_t(kit.size())));
    // The colours are converted part by part, because the kit's Color and the script-side Color
    // are separate types.
    for (size_t i = 0; i < kit.size(); ++i)
        colors->Data()[i] = VelkoEngine::Color(kit[i].r, kit[i].g, kit[i].b, kit[i].a);
}

// These constructors are explicit specialisations of the one in the tween template, and such a
// specialisation must be declared before any use that would instantiate the general one. In each
// of them from equals to, so a new tween changes nothing until one end is set.
template <> UIStoredTweenAlpha::UIStoredTween() : from(1.0f), to(1.0f) {}
template <> UIStoredTweenColor::UIStoredTween() : from(1, 1, 1, 1), to(1, 1, 1, 1) {}
// The field of view starts at 45 at both ends. Zero, the usual start for a number, would not give
// a usable view.
template <> UIStoredTweenFOV::UIStoredTween() : from(45.0f), to(45.0f) {}
// Height and width use whole numbers and start at 100, where alpha, volume and the orthographic
// size start at 1.
template <> UIStoredTweenHeight::UIStoredTween() : from(100), to(100) {}
template <> UIStoredTweenOrthoSize::UIStoredTween() : from(1.0f), to(1.0f) {}
template <> UIStoredTweenPosition::UIStoredTween() : from(0, 0, 0), to(0, 0, 0) {}
template <> UIStoredTweenRotation::UIStoredTween() : from(0, 0, 0), to(0, 0, 0) {}
// Scale starts at 1 on each axis, unlike position and rotation, which start at 0. A scale of 0
// would make the object vanish.
template <> UIStoredTweenScale::UIStoredTween() : from(1, 1, 1), to(1, 1, 1) {}
// The ends are references here and start as null, which the template's Put then hands on as null
// transforms.
template <> UIStoredTweenTransform::UIStoredTween() : from(nullptr), to(nullptr) {}
template <> UIStoredTweenVolume::UIStoredTween() : from(1.0f), to(1.0f) {}
template <> UIStoredTweenWidth::UIStoredTween() : from(100), to(100) {}

// Each button effect starts from its kind's own amounts.
template <> UIStoredButtonEffect<UIButtonOffset>::UIStoredButtonEffect() : hover(0, 0, 0), pressed(2, -2, 0) {}
// Rotation begins with no turn in either state, so this effect shows nothing until amounts are
// set.
template <> UIStoredButtonEffect<UIButtonRotation>::UIStoredButtonEffect() : hover(0, 0, 0), pressed(0, 0, 0) {}
// Scale amounts start at 1.1 under the pointer and 1.05 when pressed, the same on all axes, so a
// press looks slightly smaller than a hover.
template <> UIStoredButtonEffect<UIButtonScale>::UIStoredButtonEffect() : hover(1.1f, 1.1f, 1.1f), pressed(1.05f, 1.05f, 1.05f) {}

// Has no work of its own. A call to it gives the linker a reason to keep this object file when it
// comes from a static library, and with it the registration objects below, which nothing else
// refers to by name.
void RegisterUIStoredComponents() {}

namespace
{
// From here on, objects register themselves as they are constructed. Within one source file that
// happens from top to bottom, and parents stand above the kinds derived from them, so that order
// should be kept when a kind is added.
const Trellis::ClassRegistrationOf<UIStoredAnchorPoint> s_AnchorPoint(kUIStoredAssemblyName, "", "AnchorPoint",
                                                                       [](auto& c)
                                                                       {
                                                                           // Marks a class whose objects are saved as part of
                                                                           // the component that holds them, in contrast to
                                                                           // components, which are registered through
                                                                           // ScriptBehaviourRegistration.
                                                                           c.Serializable();
                                                                           c.Field("target", &UIStoredAnchorPoint::target);
                                                                           c.Field("relative", &UIStoredAnchorPoint::relative);
                                                                           c.Field("absolute", &UIStoredAnchorPoint::absolute);
                                                                       });

// The base of widgets and panels. It passes void as its kit type because no plain rect is ever
// made, but it is still the class that carries the shared lifecycle methods for everything below
// it.
const UIStoredRegistration<UIStoredRect, void> s_Rect("UIRect",
                                                      [](auto& c)
                                                      {
                                                          // Fits the missing maker: scenes hold concrete kinds
                                                          // only.
                                                          c.Abstract();
                                                          // The quoted names and their order make up the
                                                          // stored form. The C++ member can be renamed freely,
                                                          // while changing a string or its place changes how
                                                          // saved data is read.
                                                          c.Field("leftAnchor", &UIStoredRect::leftAnchor);
                                                          c.Field("rightAnchor", &UIStoredRect::rightAnchor);
                                                          c.Field("bottomAnchor", &UIStoredRect::bottomAnchor);
                                                          c.Field("topAnchor", &UIStoredRect::topAnchor);
                                                      });

// Lists the widget's own fields without the anchors, which the parent class already describes.
// Each entry has a matching line in the widget's Put. A field described here but not copied there
// would be loaded and then have no effect.
template <class W> void WidgetFields(Trellis::ClassBuilder<W>& c)
{
    c.Field("mColor", &W::mColor);
    c.Field("mPivot", &W::mPivot);
    c.Field("mWidth", &W::mWidth);
    c.Field("mHeight", &W::mHeight);
    c.Field("mDepth", &W::mDepth);
    c.Field("autoResizeBoxCollider", &W::autoResizeBoxCollider);
    c.Field("hideIfOffScreen", &W::hideIfOffScreen);
    c.Field("keepAspectRatio", &W::keepAspectRatio);
    c.Field("aspectRatio", &W::aspectRatio);
}

// The third argument names the script parent. It must agree with the C++ base, because the
// parent's fields and methods are inherited and not described again.
const UIStoredRegistration<UIStoredWidget, UIWidget, UIStoredRect> s_Widget("UIWidget", [](auto& c) { WidgetFields(c); });

// The element type of an atlas's mSprites list. The name is the one the kit's own struct has too,
// but this is the stored class, and Put converts from one to the other.
const Trellis::ClassRegistrationOf<UIStoredSpriteData> s_SpriteData(kUIStoredAssemblyName, "", "UISpriteData",
                                                                     [](auto& c)
                                                                     {
                                                                         typedef UIStoredSpriteData D;
                                                                         c.Serializable();
                                                                         c.Field("name", &D::name);
                                                                         c.Field("x", &D::x);
                                                                         c.Field("y", &D::y);
                                                                         c.Field("width", &D::width);
                                                                         c.Field("height", &D::height);
                                                                         c.Field("borderLeft", &D::borderLeft);
                                                                         c.Field("borderRight", &D::borderRight);
                                                                         c.Field("borderTop", &D::borderTop);
                                                                         c.Field("borderBottom", &D::borderBottom);
                                                                         c.Field("paddingLeft", &D::paddingLeft);
                                                                         c.Field("paddingRight", &D::paddingRight);
                                                                         c.Field("paddingTop", &D::paddingTop);
                                                                         c.Field("paddingBottom", &D::paddingBottom);
                                                                     });
// Registered under a name unlike its C++ one. It is the rectangle used by the second sprite list
// only, while the entries of mSprites keep x, y, width and height as fields of their own.
const Trellis::ClassRegistrationOf<UIStoredRectangle> s_Rectangle(kUIStoredAssemblyName, "", "UIAtlasRect",
                                                                   [](auto& c)
                                                                   {
                                                                       c.Serializable();
                                                                       c.Field("x", &UIStoredRectangle::x);
                                                                       c.Field("y", &UIStoredRectangle::y);
                                                                       c.Field("width", &UIStoredRectangle::width);
                                                                       c.Field("height", &UIStoredRectangle::height);
                                                                   });
// The entry of the atlas's second list. Its outer and inner areas are nested objects that can be
// null, which is why Put has a fallback for them.
const Trellis::ClassRegistrationOf<UIStoredLegacySprite> s_LegacySprite(kUIStoredAssemblyName, "", "UIAtlasSprite",
                                                                         [](auto& c)
                                                                         {
                                                                             typedef UIStoredLegacySprite S;
                                                                             c.Serializable();
                                                                             c.Field("name", &S::name);
                                                                             c.Field("outer", &S::outer);
                                                                             c.Field("inner", &S::inner);
                                                                             c.Field("rotated", &S::rotated);
                                                                             c.Field("paddingLeft", &S::paddingLeft);
                                                                             c.Field("paddingRight", &S::paddingRight);
                                                                             c.Field("paddingTop", &S::paddingTop);
                                                                             c.Field("paddingBottom", &S::paddingBottom);
                                                                         });
// Uses the engine's registration directly, not UIStoredRegistration, so an atlas gets no maker and
// no shared lifecycle methods. It does not become a component on a game object: it is reached
// through Atlas() by those who refer to it.
const ScriptBehaviourRegistration<UIStoredAtlas> s_Atlas(kUIStoredAssemblyName, "", "UIAtlas",
                                                         [](auto& c)
                                                         {
                                                             c.Field("material", &UIStoredAtlas::material);
                                                             c.Field("mSprites", &UIStoredAtlas::mSprites);
                                                             c.Field("mPixelSize", &UIStoredAtlas::mPixelSize);
                                                             c.Field("mReplacement", &UIStoredAtlas::mReplacement);
                                                             c.Field("mCoordinates", &UIStoredAtlas::mCoordinates);
                                                             c.Field("sprites", &UIStoredAtlas::sprites);
                                                         });

// Adds the sprite's fields under UIWidget. At load time Put takes the same path, widget part first
// and then these.
const UIStoredRegistration<UIStoredSprite, UISprite, UIStoredWidget> s_Sprite("UISprite",
                                                                             [](auto& c)
                                                                             {
                                                                                 typedef UIStoredSprite S;
                                                                                 c.Field("mAtlas", &S::mAtlas);
                                                                                 c.Field("mSpriteName", &S::mSpriteName);
                                                                                 c.Field("mType", &S::mType);
                                                                                 c.Field("mFillDirection", &S::mFillDirection);
                                                                                 c.Field("mFillAmount", &S::mFillAmount);
                                                                                 c.Field("mInvert", &S::mInvert);
                                                                                 c.Field("mFlip", &S::mFlip);
                                                                                 // Described separately from centerType, so data
                                                                                 // saved with either one can be read.
                                                                                 c.Field("mFillCenter", &S::mFillCenter);
                                                                                 c.Field("centerType", &S::centerType);
                                                                                 c.Field("leftType", &S::leftType);
                                                                                 c.Field("rightType", &S::rightType);
                                                                                 c.Field("bottomType", &S::bottomType);
                                                                                 c.Field("topType", &S::topType);
                                                                             });

// The longest of the widget kinds. The fields from mShrinkToFit to mMultiline are still described,
// so that data holding them loads in step with the rest.
const UIStoredRegistration<UIStoredLabel, UILabel, UIStoredWidget> s_Label("UILabel",
                                                                           [](auto& c)
                                                                           {
                                                                               typedef UIStoredLabel L;
                                                                               c.Field("keepCrispWhenShrunk", &L::keepCrispWhenShrunk);
                                                                               c.Field("mTrueTypeFont", &L::mTrueTypeFont);
                                                                               c.Field("mFont", &L::mFont);
                                                                               c.Field("mText", &L::mText);
                                                                               c.Field("mFontSize", &L::mFontSize);
                                                                               c.Field("mFontStyle", &L::mFontStyle);
                                                                               c.Field("mAlignment", &L::mAlignment);
                                                                               c.Field("mEncoding", &L::mEncoding);
                                                                               c.Field("mMaxLineCount", &L::mMaxLineCount);
                                                                               c.Field("mEffectStyle", &L::mEffectStyle);
                                                                               c.Field("mEffectColor", &L::mEffectColor);
                                                                               c.Field("mSymbols", &L::mSymbols);
                                                                               c.Field("mEffectDistance", &L::mEffectDistance);
                                                                               c.Field("mOverflow", &L::mOverflow);
                                                                               c.Field("mMaterial", &L::mMaterial);
                                                                               c.Field("mApplyGradient", &L::mApplyGradient);
                                                                               c.Field("mGradientTop", &L::mGradientTop);
                                                                               c.Field("mGradientBottom", &L::mGradientBottom);
                                                                               c.Field("mSpacingX", &L::mSpacingX);
                                                                               c.Field("mSpacingY", &L::mSpacingY);
                                                                               c.Field("mShrinkToFit", &L::mShrinkToFit);
                                                                               c.Field("mMaxLineWidth", &L::mMaxLineWidth);
                                                                               c.Field("mMaxLineHeight", &L::mMaxLineHeight);
                                                                               c.Field("mLineWidth", &L::mLineWidth);
                                                                               c.Field("mMultiline", &L::mMultiline);
                                                                           });

// Stands under UIRect and not under UIWidget, matching the Put for panels. Describing it under
// UIWidget would add fields that the stored class does not have.
const UIStoredRegistration<UIStoredPanel, UIPanel, UIStoredRect> s_Panel("UIPanel",
                                                                         [](auto& c)
                                                                         {
                                                                             typedef UIStoredPanel P;
                                                                             c.Field("showInPanelTool", &P::showInPanelTool);
                                                                             c.Field("generateNormals", &P::generateNormals);
                                                                             c.Field("widgetsAreStatic", &P::widgetsAreStatic);
                                                                             c.Field("cullWhileDragging", &P::cullWhileDragging);
                                                                             c.Field("alwaysOnScreen", &P::alwaysOnScreen);
                                                                             c.Field("anchorOffset", &P::anchorOffset);
                                                                             c.Field("renderQueue", &P::renderQueue);
                                                                             c.Field("startingRenderQueue", &P::startingRenderQueue);
                                                                             c.Field("mAlpha", &P::mAlpha);
                                                                             c.Field("mClipping", &P::mClipping);
                                                                             c.Field("mClipRange", &P::mClipRange);
                                                                             c.Field("mClipSoftness", &P::mClipSoftness);
                                                                             c.Field("mDepth", &P::mDepth);
                                                                             c.Field("mSortingOrder", &P::mSortingOrder);
                                                                             c.Field("mClipOffset", &P::mClipOffset);
                                                                         });

// With no parent named, the kind sits directly on the engine's script component and so registers
// the lifecycle methods itself.
const UIStoredRegistration<UIStoredRoot, UIRoot> s_Root("UIRoot",
                                                        [](auto& c)
                                                        {
                                                            c.Field("scalingStyle", &UIStoredRoot::scalingStyle);
                                                            c.Field("manualHeight", &UIStoredRoot::manualHeight);
                                                            c.Field("minimumHeight", &UIStoredRoot::minimumHeight);
                                                            c.Field("maximumHeight", &UIStoredRoot::maximumHeight);
                                                            c.Field("adjustByDPI", &UIStoredRoot::adjustByDPI);
                                                            c.Field("shrinkPortraitUI", &UIStoredRoot::shrinkPortraitUI);
                                                        });

// Parent of the slider below. It has a kit type of its own as well, so unlike UIRect it can also
// be placed in a scene as it is.
const UIStoredRegistration<UIStoredProgressBar, UIProgressBar> s_ProgressBar("UIProgressBar",
                                                                             [](auto& c)
                                                                             {
                                                                                 typedef UIStoredProgressBar B;
                                                                                 c.Field("thumb", &B::thumb);
                                                                                 c.Field("mBG", &B::mBG);
                                                                                 c.Field("mFG", &B::mFG);
                                                                                 c.Field("mValue", &B::mValue);
                                                                                 c.Field("mFill", &B::mFill);
                                                                                 c.Field("numberOfSteps", &B::numberOfSteps);
                                                                                 c.Field("onChange", &B::onChange);
                                                                             });
// Describes only what a slider adds. rawValue is the stored name for what the kit keeps as
// oldRawValue.
const UIStoredRegistration<UIStoredSlider, UISlider, UIStoredProgressBar> s_Slider("UISlider",
                                                                                  [](auto& c)
                                                                                  {
                                                                                      c.Field("foreground", &UIStoredSlider::foreground);
                                                                                      c.Field("rawValue", &UIStoredSlider::rawValue);
                                                                                      c.Field("direction", &UIStoredSlider::direction);
                                                                                      c.Field("mInverted", &UIStoredSlider::mInverted);
                                                                                  });
// Third level of the chain from progress bar to scroll bar. A field added to the progress bar
// therefore shows up in all three classes.
const UIStoredRegistration<UIStoredScrollBar, UIScrollBar, UIStoredSlider> s_ScrollBar("UIScrollBar",
                                                                                      [](auto& c)
                                                                                      {
                                                                                          c.Field("mSize", &UIStoredScrollBar::mSize);
                                                                                          c.Field("mScroll", &UIStoredScrollBar::mScroll);
                                                                                          c.Field("mDir", &UIStoredScrollBar::mDir);
                                                                                      });

// The two scroll bar fields refer to stored components, not to game objects, and so become links
// when the view is filled.
const UIStoredRegistration<UIStoredScrollView, UIScrollView> s_ScrollView("UIScrollView",
                                                                          [](auto& c)
                                                                          {
                                                                              typedef UIStoredScrollView V;
                                                                              c.Field("movement", &V::movement);
                                                                              c.Field("dragEffect", &V::dragEffect);
                                                                              c.Field("restrictWithinPanel", &V::restrictWithinPanel);
                                                                              c.Field("disableDragIfFits", &V::disableDragIfFits);
                                                                              c.Field("smoothDragStart", &V::smoothDragStart);
                                                                              c.Field("iOSDragEmulation", &V::iOSDragEmulation);
                                                                              c.Field("scrollWheelFactor", &V::scrollWheelFactor);
                                                                              c.Field("momentumAmount", &V::momentumAmount);
                                                                              c.Field("horizontalScrollBar", &V::horizontalScrollBar);
                                                                              c.Field("verticalScrollBar", &V::verticalScrollBar);
                                                                              c.Field("showScrollBars", &V::showScrollBars);
                                                                              c.Field("customMovement", &V::customMovement);
                                                                              c.Field("contentPivot", &V::contentPivot);
                                                                              c.Field("scale", &V::scale);
                                                                              c.Field("relativePositionOnReset", &V::relativePositionOnReset);
                                                                          });
// The element type of the font table's mSaved list. Its kerning field is a list of numbers, which
// StoredValues copies.
const Trellis::ClassRegistrationOf<UIStoredGlyph> s_Glyph(kUIStoredAssemblyName, "", "BMGlyph",
                                                          [](auto& c)
                                                          {
                                                              typedef UIStoredGlyph G;
                                                              c.Serializable();
                                                              c.Field("index", &G::index);
                                                              c.Field("x", &G::x);
                                                              c.Field("y", &G::y);
                                                              c.Field("width", &G::width);
                                                              c.Field("height", &G::height);
                                                              c.Field("offsetX", &G::offsetX);
                                                              c.Field("offsetY", &G::offsetY);
                                                              c.Field("advance", &G::advance);
                                                              c.Field("channel", &G::channel);
                                                              c.Field("kerning", &G::kerning);
                                                          });
// The bitmap table inside a font. It is a plain stored object and can be missing, in which case
// the font's Put leaves the kit's table empty.
const Trellis::ClassRegistrationOf<UIStoredBMFont> s_BMFont(kUIStoredAssemblyName, "", "BMFont",
                                                            [](auto& c)
                                                            {
                                                                typedef UIStoredBMFont B;
                                                                c.Serializable();
                                                                c.Field("mSize", &B::mSize);
                                                                c.Field("mBase", &B::mBase);
                                                                c.Field("mWidth", &B::mWidth);
                                                                c.Field("mHeight", &B::mHeight);
                                                                c.Field("mSpriteName", &B::mSpriteName);
                                                                c.Field("mSaved", &B::mSaved);
                                                            });
// One text sequence and the sprite that stands for it. Nothing else of a symbol is saved.
const Trellis::ClassRegistrationOf<UIStoredSymbol> s_Symbol(kUIStoredAssemblyName, "", "BMSymbol",
                                                            [](auto& c)
                                                            {
                                                                c.Serializable();
                                                                c.Field("sequence", &UIStoredSymbol::sequence);
                                                                c.Field("spriteName", &UIStoredSymbol::spriteName);
                                                            });
// Registered like the atlas, without a maker. Labels and popups reach a font through Font(), and
// an event entry that named a font would find no kit component.
const ScriptBehaviourRegistration<UIStoredFont> s_Font(kUIStoredAssemblyName, "", "UIFont",
                                                       [](auto& c)
                                                       {
                                                           typedef UIStoredFont F;
                                                           c.Field("mMat", &F::mMat);
                                                           c.Field("mUVRect", &F::mUVRect);
                                                           c.Field("mFont", &F::mFont);
                                                           c.Field("mAtlas", &F::mAtlas);
                                                           c.Field("mReplacement", &F::mReplacement);
                                                           c.Field("mSymbols", &F::mSymbols);
                                                           c.Field("mDynamicFont", &F::mDynamicFont);
                                                           c.Field("mDynamicFontSize", &F::mDynamicFontSize);
                                                           c.Field("mDynamicFontStyle", &F::mDynamicFontStyle);
                                                       });

// The options of the event camera. The axis names are the fields for which a missing value falls
// back to the kit's default, so they need no default here.
const UIStoredRegistration<UIStoredCamera, UICamera> s_Camera("UICamera",
                                                              [](auto& c)
                                                              {
                                                                  typedef UIStoredCamera K;
                                                                  c.Field("eventType", &K::eventType);
                                                                  c.Field("eventReceiverMask", &K::eventReceiverMask);
                                                                  c.Field("debug", &K::debug);
                                                                  c.Field("useMouse", &K::useMouse);
                                                                  c.Field("useTouch", &K::useTouch);
                                                                  c.Field("allowMultiTouch", &K::allowMultiTouch);
                                                                  c.Field("useKeyboard", &K::useKeyboard);
                                                                  c.Field("useController", &K::useController);
                                                                  c.Field("stickyTooltip", &K::stickyTooltip);
                                                                  c.Field("tooltipDelay", &K::tooltipDelay);
                                                                  c.Field("mouseDragThreshold", &K::mouseDragThreshold);
                                                                  c.Field("mouseClickThreshold", &K::mouseClickThreshold);
                                                                  c.Field("touchDragThreshold", &K::touchDragThreshold);
                                                                  c.Field("touchClickThreshold", &K::touchClickThreshold);
                                                                  c.Field("rangeDistance", &K::rangeDistance);
                                                                  c.Field("scrollAxisName", &K::scrollAxisName);
                                                                  c.Field("verticalAxisName", &K::verticalAxisName);
                                                                  c.Field("horizontalAxisName", &K::horizontalAxisName);
                                                                  c.Field("submitKey0", &K::submitKey0);
                                                                  c.Field("submitKey1", &K::submitKey1);
                                                                  c.Field("cancelKey0", &K::cancelKey0);
                                                                  c.Field("cancelKey1", &K::cancelKey1);
                                                              });

// Can be placed by itself and is also the parent of UIButton, so its fields are described once for
// both.
const UIStoredRegistration<UIStoredButtonColor, UIButtonColor> s_ButtonColor("UIButtonColor",
                                                                             [](auto& c)
                                                                             {
                                                                                 typedef UIStoredButtonColor B;
                                                                                 c.Field("tweenTarget", &B::tweenTarget);
                                                                                 c.Field("hover", &B::hover);
                                                                                 c.Field("pressed", &B::pressed);
                                                                                 c.Field("disabledColor", &B::disabledColor);
                                                                                 c.Field("duration", &B::duration);
                                                                             });
// Adds the sprite names and the click list to the colour button's fields.
const UIStoredRegistration<UIStoredButton, UIButton, UIStoredButtonColor> s_Button("UIButton",
                                                                                  [](auto& c)
                                                                                  {
                                                                                      typedef UIStoredButton B;
                                                                                      c.Field("dragHighlight", &B::dragHighlight);
                                                                                      c.Field("hoverSprite", &B::hoverSprite);
                                                                                      c.Field("pressedSprite", &B::pressedSprite);
                                                                                      c.Field("disabledSprite", &B::disabledSprite);
                                                                                      c.Field("pixelSnap", &B::pixelSnap);
                                                                                      c.Field("onClick", &B::onClick);
                                                                                  });

// The smallest described kind: a single key. With none stored, the component keeps the key it was
// constructed with.
const UIStoredRegistration<UIStoredLocalize, UILocalize> s_Localize("UILocalize",
                                                                    [](auto& c) { c.Field("key", &UIStoredLocalize::key); });
// Unlike widgets, layout kinds have no rect or anchors, so the parent is left at its default.
const UIStoredRegistration<UIStoredGrid, UIGrid> s_Grid("UIGrid",
                                                        [](auto& c)
                                                        {
                                                            typedef UIStoredGrid G;
                                                            c.Field("arrangement", &G::arrangement);
                                                            c.Field("sorting", &G::sorting);
                                                            c.Field("maxPerLine", &G::maxPerLine);
                                                            c.Field("cellWidth", &G::cellWidth);
                                                            c.Field("cellHeight", &G::cellHeight);
                                                            c.Field("animateSmoothly", &G::animateSmoothly);
                                                            c.Field("hideInactive", &G::hideInactive);
                                                            c.Field("keepWithinPanel", &G::keepWithinPanel);
                                                            c.Field("sorted", &G::sorted);
                                                        });
const UIStoredRegistration<UIStoredTable, UITable> s_Table("UITable",
                                                           [](auto& c)
                                                           {
                                                               typedef UIStoredTable T;
                                                               c.Field("columns", &T::columns);
                                                               c.Field("direction", &T::direction);
                                                               c.Field("sorting", &T::sorting);
                                                               c.Field("hideInactive", &T::hideInactive);
                                                               c.Field("keepWithinPanel", &T::keepWithinPanel);
                                                               c.Field("padding", &T::padding);
                                                               c.Field("sorted", &T::sorted);
                                                           });
// target and contentRect look alike in the stored form, as both are references, but one is an
// engine transform and the other a stored widget.
const UIStoredRegistration<UIStoredDragObject, UIDragObject> s_DragObject("UIDragObject",
                                                                          [](auto& c)
                                                                          {
                                                                              typedef UIStoredDragObject D;
                                                                              c.Field("target", &D::target);
                                                                              c.Field("scrollMomentum", &D::scrollMomentum);
                                                                              c.Field("restrictWithinPanel", &D::restrictWithinPanel);
                                                                              c.Field("contentRect", &D::contentRect);
                                                                              c.Field("dragEffect", &D::dragEffect);
                                                                              c.Field("momentumAmount", &D::momentumAmount);
                                                                              c.Field("scale", &D::scale);
                                                                              c.Field("scrollWheelFactor", &D::scrollWheelFactor);
                                                                          });
// Two references that overlap in purpose are both described, so a scene that fills either one
// loads without loss.
const UIStoredRegistration<UIStoredDragScrollView, UIDragScrollView> s_DragScrollView(
    "UIDragScrollView",
    [](auto& c)
    {
        c.Field("scrollView", &UIStoredDragScrollView::scrollView);
        c.Field("draggablePanel", &UIStoredDragScrollView::draggablePanel);
    });
// Describes the active and the check fields together. Put copies each to the member of the same
// name, so dropping a set here would leave those members at their defaults.
const UIStoredRegistration<UIStoredToggle, UIToggle> s_Toggle("UIToggle",
                                                              [](auto& c)
                                                              {
                                                                  typedef UIStoredToggle T;
                                                                  c.Field("group", &T::group);
                                                                  c.Field("activeSprite", &T::activeSprite);
                                                                  c.Field("activeAnimation", &T::activeAnimation);
                                                                  c.Field("startsActive", &T::startsActive);
                                                                  c.Field("instantTween", &T::instantTween);
                                                                  c.Field("optionCanBeNone", &T::optionCanBeNone);
                                                                  c.Field("onChange", &T::onChange);
                                                                  c.Field("checkSprite", &T::checkSprite);
                                                                  c.Field("checkAnimation", &T::checkAnimation);
                                                                  c.Field("eventReceiver", &T::eventReceiver);
                                                                  c.Field("functionName", &T::functionName);
                                                                  c.Field("startsChecked", &T::startsChecked);
                                                              });
// The lists hold script-side game objects. They are turned into engine objects one by one during
// Put.
const UIStoredRegistration<UIStoredToggledObjects, UIToggledObjects> s_ToggledObjects("UIToggledObjects",
                                                                                      [](auto& c)
                                                                                      {
                                                                                          typedef UIStoredToggledObjects T;
                                                                                          c.Field("activate", &T::activate);
                                                                                          c.Field("deactivate", &T::deactivate);
                                                                                          c.Field("target", &T::target);
                                                                                          c.Field("inverse", &T::inverse);
                                                                                      });
// The abstract base of the tweens, with void as its kit type. It carries the lifecycle methods and
// the shared fields, and the concrete kinds below each bring their maker.
const UIStoredRegistration<UIStoredTweener, void> s_Tweener("UITweener",
                                                            [](auto& c)
                                                            {
                                                                typedef UIStoredTweener T;
                                                                c.Abstract();
                                                                c.Field("method", &T::method);
                                                                c.Field("style", &T::style);
                                                                // This field is added by hand, with its type, offset
                                                                // and access flag spelled out. Its type is the
                                                                // script class that wraps an engine curve, which is
                                                                // fetched by its identifier and not worked out from
                                                                // the member's C++ type as Field does for the
                                                                // others.
                                                                c.AddField("animationCurve",
                                                                           GetNativeBackedScriptClass(kNativeAnimationCurve)->GetType(),
                                                                           Trellis::Detail::MemberOffset<T>(&T::animationCurve),
                                                                           Trellis::kFieldAttrPublic);
                                                                c.Field("ignoreTimeScale", &T::ignoreTimeScale);
                                                                c.Field("delay", &T::delay);
                                                                c.Field("duration", &T::duration);
                                                                c.Field("steeperCurves", &T::steeperCurves);
                                                                c.Field("tweenGroup", &T::tweenGroup);
                                                                c.Field("onFinished", &T::onFinished);
                                                                c.Field("eventReceiver", &T::eventReceiver);
                                                                c.Field("callWhenFinished", &T::callWhenFinished);
                                                            });

// A tween kind: `from` and `to`, then the further field it declares.
template <class S> void TweenFields(Trellis::ClassBuilder<S>& c, const char* further)
{
    c.Field("from", &S::from);
    c.Field("to", &S::to);
    // Comparing with a std::string compares the characters. Two const char pointers would compare
    // by address, which need not be equal for equal text. The branches are ordinary ones, so all
    // are compiled for each kind, and every stored tween type must declare all three members even
    // though at most one is described.
    if (further == std::string("worldSpace"))
        c.Field("worldSpace", &S::worldSpace);
    else if (further == std::string("updateTable"))
        c.Field("updateTable", &S::updateTable);
    else if (further == std::string("parentWhenFinished"))
        c.Field("parentWhenFinished", &S::parentWhenFinished);
}
// Fixes the parent for all tween kinds, so none of them can be registered outside the UITweener
// chain by mistake.
template <class S, class Native> using UIStoredTweenRegistration = UIStoredRegistration<S, Native, UIStoredTweener>;
// An empty second argument matches none of the names, so only from and to are described. The
// lambda is generic and so receives the builder for its own stored type.
const UIStoredTweenRegistration<UIStoredTweenAlpha, TweenAlpha> s_TweenAlpha("TweenAlpha", [](auto& c) { TweenFields(c, ""); });
const UIStoredTweenRegistration<UIStoredTweenColor, TweenColor> s_TweenColor("TweenColor", [](auto& c) { TweenFields(c, ""); });
const UIStoredTweenRegistration<UIStoredTweenFOV, TweenFOV> s_TweenFOV("TweenFOV", [](auto& c) { TweenFields(c, ""); });
// Height, width and scale pass updateTable, since a change of size can move the other cells of a
// table.
const UIStoredTweenRegistration<UIStoredTweenHeight, TweenHeight> s_TweenHeight("TweenHeight",
                                                                                [](auto& c) { TweenFields(c, "updateTable"); });
const UIStoredTweenRegistration<UIStoredTweenOrthoSize, TweenOrthoSize> s_TweenOrthoSize("TweenOrthoSize",
                                                                                         [](auto& c) { TweenFields(c, ""); });
// Position alone has the worldSpace choice. The string must be spelled exactly like the member,
// because an unknown name is ignored without an error.
const UIStoredTweenRegistration<UIStoredTweenPosition, TweenPosition> s_TweenPosition("TweenPosition",
                                                                                      [](auto& c) { TweenFields(c, "worldSpace"); });
const UIStoredTweenRegistration<UIStoredTweenRotation, TweenRotation> s_TweenRotation("TweenRotation",
                                                                                      [](auto& c) { TweenFields(c, ""); });
const UIStoredTweenRegistration<UIStoredTweenScale, TweenScale> s_TweenScale("TweenScale", [](auto& c) { TweenFields(c, "updateTable"); });
// Its from and to are references to transforms, so Put resolves them through their wrappers
// instead of copying values.
const UIStoredTweenRegistration<UIStoredTweenTransform, TweenTransform> s_TweenTransform(
    "TweenTransform", [](auto& c) { TweenFields(c, "parentWhenFinished"); });
const UIStoredTweenRegistration<UIStoredTweenVolume, TweenVolume> s_TweenVolume("TweenVolume", [](auto& c) { TweenFields(c, ""); });
const UIStoredTweenRegistration<UIStoredTweenWidth, TweenWidth> s_TweenWidth("TweenWidth", [](auto& c) { TweenFields(c, "updateTable"); });
// Back to the widget chain: the texture widget inherits anchors and widget fields and adds four of
// its own.
const UIStoredRegistration<UIStoredTexture, UITexture, UIStoredWidget> s_Texture("UITexture",
                                                                                [](auto& c)
                                                                                {
                                                                                    c.Field("mRect", &UIStoredTexture::mRect);
                                                                                    c.Field("mTexture", &UIStoredTexture::mTexture);
                                                                                    c.Field("mMat", &UIStoredTexture::mMat);
                                                                                    c.Field("mShader", &UIStoredTexture::mShader);
                                                                                });
// atlas and both font fields refer to kinds that have no maker and are built through their
// accessors, whereas textLabel is an ordinary stored component and is linked.
const UIStoredRegistration<UIStoredPopupList, UIPopupList> s_PopupList("UIPopupList",
                                                                       [](auto& c)
                                                                       {
                                                                           typedef UIStoredPopupList P;
                                                                           c.Field("atlas", &P::atlas);
                                                                           c.Field("bitmapFont", &P::bitmapFont);
                                                                           c.Field("trueTypeFont", &P::trueTypeFont);
                                                                           c.Field("fontSize", &P::fontSize);
                                                                           c.Field("fontStyle", &P::fontStyle);
                                                                           c.Field("backgroundSprite", &P::backgroundSprite);
                                                                           c.Field("highlightSprite", &P::highlightSprite);
                                                                           c.Field("position", &P::position);
                                                                           c.Field("items", &P::items);
                                                                           c.Field("padding", &P::padding);
                                                                           c.Field("textColor", &P::textColor);
                                                                           c.Field("backgroundColor", &P::backgroundColor);
                                                                           c.Field("highlightColor", &P::highlightColor);
                                                                           c.Field("isAnimated", &P::isAnimated);
                                                                           c.Field("isLocalized", &P::isLocalized);
                                                                           c.Field("onChange", &P::onChange);
                                                                           c.Field("mSelectedItem", &P::mSelectedItem);
                                                                           c.Field("eventReceiver", &P::eventReceiver);
                                                                           c.Field("functionName", &P::functionName);
                                                                           c.Field("textScale", &P::textScale);
                                                                           c.Field("font", &P::font);
                                                                           c.Field("textLabel", &P::textLabel);
                                                                       });
// The fields common to anchor and stretch. They share a C++ base, but no script class is
// registered for it, so each of the two has to describe these fields as its own. Keeping them in
// one function keeps the two in step.
template <class S> void ScreenPlacerFields(Trellis::ClassBuilder<S>& c)
{
    c.Field("uiCamera", &S::uiCamera);
    c.Field("container", &S::container);
    c.Field("runOnlyOnce", &S::runOnlyOnce);
    c.Field("widgetContainer", &S::widgetContainer);
}
const UIStoredRegistration<UIStoredAnchor, UIAnchor> s_Anchor("UIAnchor",
                                                              [](auto& c)
                                                              {
                                                                  // The common fields come first, which matches the
                                                                  // order in which Put fills the base part and then
                                                                  // the kind's own part.
                                                                  ScreenPlacerFields(c);
                                                                  c.Field("side", &UIStoredAnchor::side);
                                                                  c.Field("relativeOffset", &UIStoredAnchor::relativeOffset);
                                                                  c.Field("pixelOffset", &UIStoredAnchor::pixelOffset);
                                                              });
const UIStoredRegistration<UIStoredStretch, UIStretch> s_Stretch("UIStretch",
                                                                 [](auto& c)
                                                                 {
                                                                     ScreenPlacerFields(c);
                                                                     c.Field("style", &UIStoredStretch::style);
                                                                     c.Field("relativeSize", &UIStoredStretch::relativeSize);
                                                                     c.Field("initialSize", &UIStoredStretch::initialSize);
                                                                     c.Field("borderPadding", &UIStoredStretch::borderPadding);
                                                                 });
const UIStoredRegistration<UIStoredTextList, UITextList> s_TextList("UITextList",
                                                                    [](auto& c)
                                                                    {
                                                                        c.Field("textLabel", &UIStoredTextList::textLabel);
                                                                        c.Field("scrollBar", &UIStoredTextList::scrollBar);
                                                                        c.Field("style", &UIStoredTextList::style);
                                                                        c.Field("paragraphHistory", &UIStoredTextList::paragraphHistory);
                                                                    });
// Describes the three public fields under the heading of stored fields in UISpriteAnimation. The
// sprite, the index and the elapsed time are private working state and are not saved.
const UIStoredRegistration<UIStoredSpriteAnimation, UISpriteAnimation> s_SpriteAnimation(
    "UISpriteAnimation",
    [](auto& c)
    {
        c.Field("mFPS", &UIStoredSpriteAnimation::mFPS);
        c.Field("mPrefix", &UIStoredSpriteAnimation::mPrefix);
        c.Field("mLoop", &UIStoredSpriteAnimation::mLoop);
    });
// One list for the three effects. hover and pressed have the same names in all of them but mean an
// offset, a rotation or a scale depending on the kind.
template <class S> void ButtonEffectFields(Trellis::ClassBuilder<S>& c)
{
    c.Field("tweenTarget", &S::tweenTarget);
    c.Field("hover", &S::hover);
    c.Field("pressed", &S::pressed);
    c.Field("duration", &S::duration);
}
// The stored type is a template over the kit's type, so each effect is a class of its own with its
// own constructor defaults and its own maker.
const UIStoredRegistration<UIStoredButtonEffect<UIButtonOffset>, UIButtonOffset> s_ButtonOffset("UIButtonOffset",
                                                                                               [](auto& c) { ButtonEffectFields(c); });
const UIStoredRegistration<UIStoredButtonEffect<UIButtonRotation>, UIButtonRotation> s_ButtonRotation("UIButtonRotation",
                                                                                                     [](auto& c) { ButtonEffectFields(c); });
const UIStoredRegistration<UIStoredButtonEffect<UIButtonScale>, UIButtonScale> s_ButtonScale("UIButtonScale",
                                                                                            [](auto& c) { ButtonEffectFields(c); });
// Limits are stored as four separate numbers, and a new component's defaults come from the stored
// class's constructor.
const UIStoredRegistration<UIStoredDragResize, UIDragResize> s_DragResize("UIDragResize",
                                                                          [](auto& c)
                                                                          {
                                                                              typedef UIStoredDragResize D;
                                                                              c.Field("target", &D::target);
                                                                              c.Field("pivot", &D::pivot);
                                                                              c.Field("minWidth", &D::minWidth);
                                                                              c.Field("minHeight", &D::minHeight);
                                                                              c.Field("maxWidth", &D::maxWidth);
                                                                              c.Field("maxHeight", &D::maxHeight);
                                                                          });
const UIStoredRegistration<UIStoredDragDropContainer, UIDragDropContainer> s_DragDropContainer(
    "UIDragDropContainer", [](auto& c) { c.Field("reparentTarget", &UIStoredDragDropContainer::reparentTarget); });
const UIStoredRegistration<UIStoredCenterOnChild, UICenterOnChild> s_CenterOnChild("UICenterOnChild",
                                                                                  [](auto& c)
                                                                                  {
                                                                                      c.Field("springStrength", &UIStoredCenterOnChild::springStrength);
                                                                                      c.Field("nextPageThreshold",
                                                                                              &UIStoredCenterOnChild::nextPageThreshold);
                                                                                  });
const UIStoredRegistration<UIStoredSavedOption, UISavedOption> s_SavedOption("UISavedOption",
                                                                             [](auto& c) { c.Field("keyName", &UIStoredSavedOption::keyName); });
const UIStoredRegistration<UIStoredViewport, UIViewport> s_Viewport("UIViewport",
                                                                    [](auto& c)
                                                                    {
                                                                        c.Field("sourceCamera", &UIStoredViewport::sourceCamera);
                                                                        c.Field("topLeft", &UIStoredViewport::topLeft);
                                                                        c.Field("bottomRight", &UIStoredViewport::bottomRight);
                                                                        c.Field("fullSize", &UIStoredViewport::fullSize);
                                                                    });
// One listener: the component to call, the name of the method and whether to call it only once.
// The target is a script component of any kind, and KitComponent decides during Put whether it
// stands for a kit component.
const Trellis::ClassRegistrationOf<UIStoredEventDelegate> s_EventDelegate(kUIStoredAssemblyName, "", "EventDelegate",
                                                                          [](auto& c)
                                                                          {
                                                                              c.Serializable();
                                                                              c.Field("mTarget", &UIStoredEventDelegate::mTarget);
                                                                              c.Field("mMethodName", &UIStoredEventDelegate::mMethodName);
                                                                              c.Field("oneShot", &UIStoredEventDelegate::oneShot);
                                                                          });
// The saved text mValue is described last and is also filled last, after the listeners.
const UIStoredRegistration<UIStoredInput, UIInput> s_Input("UIInput",
                                                           [](auto& c)
                                                           {
                                                               typedef UIStoredInput I;
                                                               c.Field("label", &I::label);
                                                               c.Field("inputType", &I::inputType);
                                                               c.Field("keyboardType", &I::keyboardType);
                                                               c.Field("validation", &I::validation);
                                                               c.Field("characterLimit", &I::characterLimit);
                                                               c.Field("savedAs", &I::savedAs);
                                                               c.Field("selectOnTab", &I::selectOnTab);
                                                               c.Field("activeTextColor", &I::activeTextColor);
                                                               c.Field("caretColor", &I::caretColor);
                                                               c.Field("selectionColor", &I::selectionColor);
                                                               c.Field("onSubmit", &I::onSubmit);
                                                               c.Field("onChange", &I::onChange);
                                                               c.Field("mValue", &I::mValue);
                                                           });
// The pair eventReceiver and callWhenFinished is described next to onFinished, so both ways of
// being told about the end survive loading.
const UIStoredRegistration<UIStoredPlayAnimation, UIPlayAnimation> s_PlayAnimation("UIPlayAnimation",
                                                                                   [](auto& c)
                                                                                   {
                                                                                       typedef UIStoredPlayAnimation P;
                                                                                       c.Field("target", &P::target);
                                                                                       c.Field("animator", &P::animator);
                                                                                       c.Field("clipName", &P::clipName);
                                                                                       c.Field("trigger", &P::trigger);
                                                                                       c.Field("playDirection", &P::playDirection);
                                                                                       c.Field("resetOnPlay", &P::resetOnPlay);
                                                                                       c.Field("clearSelection", &P::clearSelection);
                                                                                       c.Field("ifDisabledOnPlay", &P::ifDisabledOnPlay);
                                                                                       c.Field("disableWhenFinished",
                                                                                               &P::disableWhenFinished);
                                                                                       c.Field("onFinished", &P::onFinished);
                                                                                       c.Field("eventReceiver", &P::eventReceiver);
                                                                                       c.Field("callWhenFinished", &P::callWhenFinished);
                                                                                   });
const UIStoredRegistration<UIStoredPlayTween, UIPlayTween> s_PlayTween("UIPlayTween",
                                                                       [](auto& c)
                                                                       {
                                                                           typedef UIStoredPlayTween P;
                                                                           c.Field("tweenTarget", &P::tweenTarget);
                                                                           c.Field("tweenGroup", &P::tweenGroup);
                                                                           c.Field("trigger", &P::trigger);
                                                                           c.Field("playDirection", &P::playDirection);
                                                                           c.Field("resetOnPlay", &P::resetOnPlay);
                                                                           c.Field("resetIfDisabled", &P::resetIfDisabled);
                                                                           c.Field("ifDisabledOnPlay", &P::ifDisabledOnPlay);
                                                                           c.Field("disableWhenFinished", &P::disableWhenFinished);
                                                                           c.Field("includeChildren", &P::includeChildren);
                                                                           c.Field("onFinished", &P::onFinished);
                                                                           c.Field("eventReceiver", &P::eventReceiver);
                                                                           c.Field("callWhenFinished", &P::callWhenFinished);
                                                                       });
// All eight fields are event lists of the same stored type. Each name decides which event its
// listeners belong to, so a mix-up of two lines here would silently swap their callbacks.
const UIStoredRegistration<UIStoredEventTrigger, UIEventTrigger> s_EventTrigger("UIEventTrigger",
                                                                                [](auto& c)
                                                                                {
                                                                                    typedef UIStoredEventTrigger T;
                                                                                    c.Field("onHoverOver", &T::onHoverOver);
                                                                                    c.Field("onHoverOut", &T::onHoverOut);
                                                                                    c.Field("onPress", &T::onPress);
                                                                                    c.Field("onRelease", &T::onRelease);
                                                                                    c.Field("onSelect", &T::onSelect);
                                                                                    c.Field("onDeselect", &T::onDeselect);
                                                                                    c.Field("onClick", &T::onClick);
                                                                                    c.Field("onDoubleClick", &T::onDoubleClick);
                                                                                });
const UIStoredRegistration<UIStoredForwardEvents, UIForwardEvents> s_ForwardEvents("UIForwardEvents",
                                                                                   [](auto& c)
                                                                                   {
                                                                                       typedef UIStoredForwardEvents F;
                                                                                       c.Field("target", &F::target);
                                                                                       c.Field("onHover", &F::onHover);
                                                                                       c.Field("onPress", &F::onPress);
                                                                                       c.Field("onClick", &F::onClick);
                                                                                       c.Field("onDoubleClick", &F::onDoubleClick);
                                                                                       c.Field("onSelect", &F::onSelect);
                                                                                       c.Field("onDrag", &F::onDrag);
                                                                                       c.Field("onDrop", &F::onDrop);
                                                                                       c.Field("onSubmit", &F::onSubmit);
                                                                                       c.Field("onScroll", &F::onScroll);
                                                                                   });
// The references are script components, in contrast to UIToggledObjects, whose lists hold whole
// game objects.
const UIStoredRegistration<UIStoredToggledComponents, UIToggledComponents> s_ToggledComponents("UIToggledComponents",
                                                                                               [](auto& c)
                                                                                               {
                                                                                                   typedef UIStoredToggledComponents T;
                                                                                                   c.Field("activate", &T::activate);
                                                                                                   c.Field("deactivate", &T::deactivate);
                                                                                                   c.Field("target", &T::target);
                                                                                                   c.Field("inverse", &T::inverse);
                                                                                               });


// The last of the widget kinds. It has no atlas and refers to engine sprites directly.
const UIStoredRegistration<UIStored2DSprite, UI2DSprite, UIStoredWidget> s_2DSprite("UI2DSprite",
                                                                                    [](auto& c)
                                                                                    {
                                                                                        c.Field("mSprite", &UIStored2DSprite::mSprite);
                                                                                        c.Field("mMat", &UIStored2DSprite::mMat);
                                                                                        c.Field("mShader", &UIStored2DSprite::mShader);
                                                                                        c.Field("nextSprite",
                                                                                                &UIStored2DSprite::nextSprite);
                                                                                    });
const UIStoredRegistration<UIStoredSpringPosition, SpringPosition> s_SpringPosition("SpringPosition",
                                                                                    [](auto& c)
                                                                                    {
                                                                                        typedef UIStoredSpringPosition S;
                                                                                        c.Field("target", &S::target);
                                                                                        c.Field("strength", &S::strength);
                                                                                        c.Field("worldSpace", &S::worldSpace);
                                                                                        c.Field("ignoreTimeScale", &S::ignoreTimeScale);
                                                                                        c.Field("updateScrollView", &S::updateScrollView);
                                                                                        c.Field("eventReceiver", &S::eventReceiver);
                                                                                        c.Field("callWhenFinished", &S::callWhenFinished);
                                                                                    });
const UIStoredRegistration<UIStoredSpringPanel, SpringPanel> s_SpringPanel("SpringPanel",
                                                                           [](auto& c)
                                                                           {
                                                                               c.Field("target", &UIStoredSpringPanel::target);
                                                                               c.Field("strength", &UIStoredSpringPanel::strength);
                                                                           });
// Can be used as it is and is the parent of ExampleDragDropItem below.
const UIStoredRegistration<UIStoredDragDropItem, UIDragDropItem>
    s_DragDropItem("UIDragDropItem",
                   [](auto& c)
                   {
                       c.Field("restriction", &UIStoredDragDropItem::restriction);
                       c.Field("cloneOnDrag", &UIStoredDragDropItem::cloneOnDrag);
                   });
const UIStoredRegistration<UIStoredDraggableCamera, UIDraggableCamera>
    s_DraggableCamera("UIDraggableCamera",
                      [](auto& c)
                      {
                          typedef UIStoredDraggableCamera D;
                          c.Field("rootForBounds", &D::rootForBounds);
                          c.Field("scale", &D::scale);
                          c.Field("scrollWheelFactor", &D::scrollWheelFactor);
                          c.Field("dragEffect", &D::dragEffect);
                          c.Field("smoothDragStart", &D::smoothDragStart);
                          c.Field("momentumAmount", &D::momentumAmount);
                      });
const UIStoredRegistration<UIStoredDragCamera, UIDragCamera>
    s_DragCamera("UIDragCamera", [](auto& c) { c.Field("draggableCamera", &UIStoredDragCamera::draggableCamera); });
const UIStoredRegistration<UIStoredKeyBinding, UIKeyBinding> s_KeyBinding("UIKeyBinding",
                                                                          [](auto& c)
                                                                          {
                                                                              c.Field("keyCode", &UIStoredKeyBinding::keyCode);
                                                                              c.Field("modifier", &UIStoredKeyBinding::modifier);
                                                                              c.Field("action", &UIStoredKeyBinding::action);
                                                                          });
// The five selection fields refer to other components of this same kind, which is how rings of
// links come about.
const UIStoredRegistration<UIStoredButtonKeys, UIButtonKeys> s_ButtonKeys("UIButtonKeys",
                                                                          [](auto& c)
                                                                          {
                                                                              typedef UIStoredButtonKeys K;
                                                                              c.Field("startsSelected", &K::startsSelected);
                                                                              c.Field("selectOnClick", &K::selectOnClick);
                                                                              c.Field("selectOnUp", &K::selectOnUp);
                                                                              c.Field("selectOnDown", &K::selectOnDown);
                                                                              c.Field("selectOnLeft", &K::selectOnLeft);
                                                                              c.Field("selectOnRight", &K::selectOnRight);
                                                                          });
const UIStoredRegistration<UIStoredTooltip, UITooltip> s_Tooltip("UITooltip",
                                                                 [](auto& c)
                                                                 {
                                                                     c.Field("uiCamera", &UIStoredTooltip::uiCamera);
                                                                     c.Field("text", &UIStoredTooltip::text);
                                                                     c.Field("background", &UIStoredTooltip::background);
                                                                     c.Field("appearSpeed", &UIStoredTooltip::appearSpeed);
                                                                     c.Field("scalingTransitions", &UIStoredTooltip::scalingTransitions);
                                                                 });
const UIStoredRegistration<UIStoredChatInput, ChatInput> s_ChatInput("ChatInput",
                                                                     [](auto& c)
                                                                     {
                                                                         c.Field("textList", &UIStoredChatInput::textList);
                                                                         c.Field("fillWithDummyData",
                                                                                 &UIStoredChatInput::fillWithDummyData);
                                                                     });
const UIStoredRegistration<UIStoredDownloadTexture, DownloadTexture> s_DownloadTexture("DownloadTexture", [](auto& c)
                                                                                       { c.Field("url", &UIStoredDownloadTexture::url); });
// Names UIStoredDragDropItem as its parent, so restriction and cloneOnDrag are inherited, and the
// lifecycle methods come from there as well.
const UIStoredRegistration<UIStoredExampleDragDropItem, ExampleDragDropItem, UIStoredDragDropItem>
    s_ExampleDragDropItem("ExampleDragDropItem", [](auto& c) { c.Field("prefab", &UIStoredExampleDragDropItem::prefab); });
const UIStoredRegistration<UIStoredExampleDragDropSurface, ExampleDragDropSurface>
    s_ExampleDragDropSurface("ExampleDragDropSurface",
                             [](auto& c) { c.Field("rotatePlacedObject", &UIStoredExampleDragDropSurface::rotatePlacedObject); });
const UIStoredRegistration<UIStoredLagPosition, LagPosition> s_LagPosition("LagPosition",
                                                                           [](auto& c)
                                                                           {
                                                                               c.Field("updateOrder", &UIStoredLagPosition::updateOrder);
                                                                               c.Field("speed", &UIStoredLagPosition::speed);
                                                                               c.Field("ignoreTimeScale",
                                                                                       &UIStoredLagPosition::ignoreTimeScale);
                                                                           });
const UIStoredRegistration<UIStoredLagRotation, LagRotation> s_LagRotation("LagRotation",
                                                                           [](auto& c)
                                                                           {
                                                                               c.Field("updateOrder", &UIStoredLagRotation::updateOrder);
                                                                               c.Field("speed", &UIStoredLagRotation::speed);
                                                                               c.Field("ignoreTimeScale",
                                                                                       &UIStoredLagRotation::ignoreTimeScale);
                                                                           });
const UIStoredRegistration<UIStoredLoadLevelOnClick, LoadLevelOnClick>
    s_LoadLevelOnClick("LoadLevelOnClick", [](auto& c) { c.Field("levelName", &UIStoredLoadLevelOnClick::levelName); });
const UIStoredRegistration<UIStoredLookAtTarget, LookAtTarget> s_LookAtTarget("LookAtTarget",
                                                                              [](auto& c)
                                                                              {
                                                                                  c.Field("level", &UIStoredLookAtTarget::level);
                                                                                  c.Field("target", &UIStoredLookAtTarget::target);
                                                                                  c.Field("speed", &UIStoredLookAtTarget::speed);
                                                                              });
const UIStoredRegistration<UIStoredPanWithMouse, PanWithMouse> s_PanWithMouse("PanWithMouse",
                                                                              [](auto& c)
                                                                              {
                                                                                  c.Field("degrees", &UIStoredPanWithMouse::degrees);
                                                                                  c.Field("range", &UIStoredPanWithMouse::range);
                                                                              });
const UIStoredRegistration<UIStoredSpin, Spin> s_Spin("Spin",
                                                      [](auto& c)
                                                      {
                                                          c.Field("rotationsPerSecond", &UIStoredSpin::rotationsPerSecond);
                                                          c.Field("ignoreTimeScale", &UIStoredSpin::ignoreTimeScale);
                                                      });
const UIStoredRegistration<UIStoredSpinWithMouse, SpinWithMouse> s_SpinWithMouse("SpinWithMouse",
                                                                                 [](auto& c)
                                                                                 {
                                                                                     c.Field("target", &UIStoredSpinWithMouse::target);
                                                                                     c.Field("speed", &UIStoredSpinWithMouse::speed);
                                                                                 });
const UIStoredRegistration<UIStoredTypewriterEffect, TypewriterEffect>
    s_TypewriterEffect("TypewriterEffect", [](auto& c) { c.Field("charsPerSecond", &UIStoredTypewriterEffect::charsPerSecond); });
// colors is an array and not a list, so it has a fixed length and no spare slots. Its default
// content comes from the stored constructor above.
const UIStoredRegistration<UIStoredSliderColors, UISliderColors> s_SliderColors("UISliderColors",
                                                                                [](auto& c)
                                                                                {
                                                                                    c.Field("sprite", &UIStoredSliderColors::sprite);
                                                                                    c.Field("colors", &UIStoredSliderColors::colors);
                                                                                });
const UIStoredRegistration<UIStoredWindowAutoYaw, WindowAutoYaw>
    s_WindowAutoYaw("WindowAutoYaw",
                    [](auto& c)
                    {
                        c.Field("updateOrder", &UIStoredWindowAutoYaw::updateOrder);
                        c.Field("uiCamera", &UIStoredWindowAutoYaw::uiCamera);
                        c.Field("yawAmount", &UIStoredWindowAutoYaw::yawAmount);
                    });
const UIStoredRegistration<UIStoredWindowDragTilt, WindowDragTilt>
    s_WindowDragTilt("WindowDragTilt",
                     [](auto& c)
                     {
                         c.Field("updateOrder", &UIStoredWindowDragTilt::updateOrder);
                         c.Field("degrees", &UIStoredWindowDragTilt::degrees);
                     });

// frames is an array of engine sprites. With none stored the animation ends up with no frames,
// since Put empties the list first.
const UIStoredRegistration<UIStored2DSpriteAnimation, UI2DSpriteAnimation>
    s_2DSpriteAnimation("UI2DSpriteAnimation",
                        [](auto& c)
                        {
                            c.Field("framerate", &UIStored2DSpriteAnimation::framerate);
                            c.Field("ignoreTimeScale", &UIStored2DSpriteAnimation::ignoreTimeScale);
                            c.Field("frames", &UIStored2DSpriteAnimation::frames);
                        });
// For kinds without fields. UIStoredPlain is a template, so each Native gives a separate stored
// class, and with it a separate entry in the maker map.
template <class Native> using UIStoredPlainRegistration = UIStoredRegistration<UIStoredPlain<Native>, Native>;
// The description is empty, but registering still matters: it adds the lifecycle methods and the
// maker. Without it, a component of this kind in a scene would be passed over by Native() and
// never made.
const UIStoredPlainRegistration<PlayIdleAnimations> s_PlayIdleAnimations("PlayIdleAnimations", [](auto&) {});
const UIStoredPlainRegistration<SetColorOnSelection> s_SetColorOnSelection("SetColorOnSelection", [](auto&) {});
const UIStoredPlainRegistration<ShaderQuality> s_ShaderQuality("ShaderQuality", [](auto&) {});
const UIStoredPlainRegistration<OpenURLOnClick> s_OpenURLOnClick("OpenURLOnClick", [](auto&) {});
const UIStoredPlainRegistration<Tutorial5> s_Tutorial5("Tutorial5", [](auto&) {});
const UIStoredPlainRegistration<LanguageSelection> s_LanguageSelection("LanguageSelection", [](auto&) {});
const UIStoredPlainRegistration<UICenterOnClick> s_CenterOnClick("UICenterOnClick", [](auto&) {});
const UIStoredPlainRegistration<UIDragDropRoot> s_DragDropRoot("UIDragDropRoot", [](auto&) {});
const UIStoredPlainRegistration<UIOrthoCamera> s_OrthoCamera("UIOrthoCamera", [](auto&) {});
const UIStoredPlainRegistration<UISoundVolume> s_SoundVolume("UISoundVolume", [](auto&) {});
// Its callbacks are code's to assign; scene data only places it.
const UIStoredPlainRegistration<UIEventListener> s_EventListener("UIEventListener", [](auto&) {});
// The clip is a reference to an engine asset, and the trigger is saved as a number that Put casts
// to the kit's enum.
const UIStoredRegistration<UIStoredPlaySound, UIPlaySound> s_PlaySound("UIPlaySound",
                                                                     [](auto& c)
                                                                     {
                                                                         c.Field("audioClip", &UIStoredPlaySound::audioClip);
                                                                         c.Field("trigger", &UIStoredPlaySound::trigger);
                                                                         c.Field("volume", &UIStoredPlaySound::volume);
                                                                         c.Field("pitch", &UIStoredPlaySound::pitch);
                                                                     });
// A single animated number. It is stored as a plain field and copied once when the component is
// made.
const UIStoredRegistration<UIStoredAnimatedAlpha, AnimatedAlpha>
    s_AnimatedAlpha("AnimatedAlpha", [](auto& c) { c.Field("alpha", &UIStoredAnimatedAlpha::alpha); });
const UIStoredRegistration<UIStoredAnimatedColor, AnimatedColor>
    s_AnimatedColor("AnimatedColor", [](auto& c) { c.Field("color", &UIStoredAnimatedColor::color); });
// Describes a button that swaps sprites. It is separate from UIButton and shares no parent with
// it, even though several field names are the same.
const UIStoredRegistration<UIStoredImageButton, UIImageButton> s_ImageButton("UIImageButton",
                                                                             [](auto& c)
                                                                             {
                                                                                 typedef UIStoredImageButton B;
                                                                                 c.Field("target", &B::target);
                                                                                 c.Field("normalSprite", &B::normalSprite);
                                                                                 c.Field("hoverSprite", &B::hoverSprite);
                                                                                 c.Field("pressedSprite", &B::pressedSprite);
                                                                                 c.Field("disabledSprite", &B::disabledSprite);
                                                                                 c.Field("pixelSnap", &B::pixelSnap);
                                                                             });
// The method is saved by name only. Whether the target has such a method is not checked when the
// data is loaded.
const UIStoredRegistration<UIStoredButtonMessage, UIButtonMessage> s_ButtonMessage("UIButtonMessage",
                                                                                   [](auto& c)
                                                                                   {
                                                                                       typedef UIStoredButtonMessage M;
                                                                                       c.Field("target", &M::target);
                                                                                       c.Field("functionName", &M::functionName);
                                                                                       c.Field("trigger", &M::trigger);
                                                                                       c.Field("includeChildren", &M::includeChildren);
                                                                                   });
const UIStoredRegistration<UIStoredButtonActivate, UIButtonActivate> s_ButtonActivate("UIButtonActivate",
                                                                                      [](auto& c)
                                                                                      {
                                                                                          c.Field("target", &UIStoredButtonActivate::target);
                                                                                          c.Field("state", &UIStoredButtonActivate::state);
                                                                                      });
// languages is an array of text assets. Put turns each into a name and its bytes, so the kit does
// not hold on to the assets afterwards.
const UIStoredRegistration<UIStoredLocalization, Localization> s_Localization("Localization",
                                                                             [](auto& c)
                                                                             {
                                                                                 c.Field("startingLanguage",
                                                                                         &UIStoredLocalization::startingLanguage);
                                                                                 c.Field("languages", &UIStoredLocalization::languages);
                                                                             });
} // namespace
} // namespace UI
