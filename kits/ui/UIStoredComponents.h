/*
 * Declares the script types that hold the UI kit's scene data, and the few entry points that turn
 * that data into working kit objects. Component kinds build on UIStoredComponent and reach their
 * kit counterpart through Native(), while atlases and fonts derive straight from the engine's
 * behaviour class and build theirs through Atlas() and Font(). Plain records such as glyphs,
 * anchors and event entries are script objects that components point to. Stored components refer
 * to one another by stored type, so code following such a reference converts it with NativeOf or
 * the atlas and font accessors. Field names are part of the stored format, so renaming one cuts it
 * off from existing scenes.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "scripting-api/Animation/Animation.h"
#include "scripting-api/Audio/Audio.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Math/Rect.h"
#include "scripting-api/Object/GameObject.h"
#include "scripting-api/Math/Vector.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/Resources/Resources.h"
#include "scripting-api/Text/Text.h"
#include "scripting-api/Transform/Transform.h"

class GameObject;

// The kit's components as scenes store them: one script component per
// kind, holding the fields that kind keeps in scene data under their stored
// names. When it wakes, it makes the kit's component on its object with
// those fields in place before that component's Awake, as a loaded scene's
// component has them, so the kit's conversions of older data run from
// loading. The kit's component stays the working one; this one follows its
// enabling and takes it along when it goes.
namespace UI
{
// Names alone are enough here, because the kit's classes appear only as pointers, as unique_ptr
// contents and as template arguments. Code that casts to them or destroys them needs their full
// definitions.
class UIAtlas;
class UIBehaviour;
class UIFont;
class UIButtonOffset;
class UIButtonRotation;
class UIButtonScale;
class TweenAlpha;
class TweenColor;
class TweenFOV;
class TweenHeight;
class TweenOrthoSize;
class TweenPosition;
class TweenRotation;
class TweenScale;
class TweenTransform;
class TweenVolume;
class TweenWidth;
// Declared ahead of its definition near the end of the namespace, since the list type and the
// components before it hold only pointers to it.
struct UIStoredEventDelegate;

// An event list as scenes store it.
using UIStoredEventList = Trellis::ScriptListOf<UIStoredEventDelegate*>;

// Links the stored kinds into a program (the kit's scripts call it).
void RegisterUIStoredComponents();

// Base of the component kinds. The callbacks below are not redeclared by any kind in this header,
// so a change to them reaches all of those kinds at once.
struct UIStoredComponent : VelkoEngine::TrellisBehaviour
{
    void Awake();
    void OnEnable();
    void OnDisable();
    void OnDestroy();

    // The kit's component made from these fields, or null for a kind that
    // makes none. A reference that reaches it before its own Awake makes it
    // then, with the stored components ahead of it on its object first.
    UIBehaviour* Native();
    // Goes through Native(), so asking for the type can itself make the component. The checked
    // cast gives null both when there is no kit component and when it is of another kind, and
    // callers cannot tell the two apart from the result.
    template <class T> T* NativeAs() { return dynamic_cast<T*>(Native()); }

    // A plain pointer, so destroying this struct does not by itself delete the kit's component.
    // Read it through Native(), since it is null until the component has been made.
    UIBehaviour* m_Native = nullptr;
    int32_t m_NativeID = 0;
    // Kept apart from the pointer because null is also a valid outcome: a kind that makes none
    // would otherwise look the same as one not asked yet.
    bool m_Made = false;
};

// The kit's component a stored one made, or null (none stored, or gone).
template <class T> T* NativeOf(UIStoredComponent* stored)
{
    // The null test comes first so that an unset reference field can be passed straight in.
    // Atlases and fonts cannot be passed, as they do not derive from UIStoredComponent; use
    // Atlas() and Font() for those.
    return stored != nullptr ? stored->NativeAs<T>() : nullptr;
}

// One edge's anchor as rectangles store it.
struct UIStoredAnchorPoint : Trellis::ScriptObject
{
    // An anchor record can exist without a target, so a non-null leftAnchor on a rectangle does
    // not mean that this edge follows anything.
    VelkoEngine::Transform* target = nullptr;
    float relative = 0.0f;
    int32_t absolute = 0;
};

// Scene data always holds all four anchors, so they start as the kit's:
// right and top at relative 1.
struct UIStoredRect : UIStoredComponent
{
    // The four pointers below start null and a new anchor point has relative 0, so this
    // constructor has to create the records and give right and top their 1. It runs for widgets
    // and panels too, which derive from this type.
    UIStoredRect();
    UIStoredAnchorPoint* leftAnchor = nullptr;
    UIStoredAnchorPoint* rightAnchor = nullptr;
    UIStoredAnchorPoint* bottomAnchor = nullptr;
    UIStoredAnchorPoint* topAnchor = nullptr;
};

struct UIStoredWidget : UIStoredRect
{
    // Opaque white, with every channel at 1, so multiplying by it leaves a colour unchanged.
    VelkoEngine::Color mColor = VelkoEngine::Color(1, 1, 1, 1);
    // Held as a bare integer, like the other mode fields in this header. Nothing here limits it to
    // a valid range, so a reader must cope with whatever value a scene holds.
    int32_t mPivot = 4;
    int32_t mWidth = 100;
    int32_t mHeight = 100;
    int32_t mDepth = 0;
    bool autoResizeBoxCollider = false;
    bool hideIfOffScreen = false;
    int32_t keepAspectRatio = 0;
    float aspectRatio = 1.0f;
};

// One sprite of an atlas, as atlases store their list.
struct UIStoredSpriteData : Trellis::ScriptObject
{
    // The initialiser runs for each new record, so a sprite has a non-null name even before stored
    // data replaces it.
    Trellis::ScriptString* name = Trellis::NewString("Sprite");
    // Whole numbers here, while the older list keeps its rectangles and paddings as floats;
    // converting from that list therefore has to choose how fractions are rounded.
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t borderLeft = 0, borderRight = 0, borderTop = 0, borderBottom = 0;
    int32_t paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
};

// A rectangle as older atlases stored their sprites'.
struct UIStoredRectangle : Trellis::ScriptObject
{
    // Starts as a 1 by 1 rectangle at the origin, not as an empty one.
    float x = 0, y = 0, width = 1, height = 1;
};

// A sprite of an atlas's older list.
struct UIStoredLegacySprite : Trellis::ScriptObject
{
    Trellis::ScriptString* name = Trellis::NewString("Velko Bug");
    // Both rectangles are separate objects and start null, so a reader must test them before
    // taking sizes or borders from them.
    UIStoredRectangle* outer = nullptr;
    UIStoredRectangle* inner = nullptr;
    bool rotated = false;
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
};

// An atlas: its material and sprites; the kit's atlas is made from them on
// first use and lives as long as this component.
struct UIStoredAtlas : VelkoEngine::TrellisBehaviour
{
    VelkoEngine::Material* material = nullptr;
    Trellis::ScriptListOf<UIStoredSpriteData*>* mSprites = nullptr;
    float mPixelSize = 1.0f;
    // Has the same type as this component, so stored data can form a chain of replacements, even
    // one that leads back here. Code that follows it must not assume that the chain ends.
    UIStoredAtlas* mReplacement = nullptr;
    int32_t mCoordinates = 0;
    // Separate from mSprites and of another record type. Either list may be null, and a scene can
    // hold both.
    Trellis::ScriptListOf<UIStoredLegacySprite*>* sprites = nullptr;

    // The result belongs to m_Atlas. Callers may use it but must not delete it, nor keep it past
    // this component's life.
    UIAtlas* Atlas();
    void OnDestroy();

    // Deleting through unique_ptr needs the full UIAtlas type, so any source that constructs or
    // destroys this component must include its definition, not just the forward declaration above.
    std::unique_ptr<UIAtlas> m_Atlas;
    bool m_Making = false;
    // With creation on first use, a null m_Atlas could mean either not made yet or already
    // released; this flag keeps the two states apart.
    bool m_Destroyed = false;
};

// One glyph of a bitmap font's table.
struct UIStoredGlyph : Trellis::ScriptObject
{
    int32_t index = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t offsetX = 0, offsetY = 0;
    int32_t advance = 0;
    int32_t channel = 0;
    // Null until a list is stored, so a glyph without kerning may have no list at all rather than
    // an empty one.
    Trellis::ScriptListOf<int32_t>* kerning = nullptr;
};

// A bitmap font's glyph table and metrics.
struct UIStoredBMFont : Trellis::ScriptObject
{
    int32_t mSize = 16;
    int32_t mBase = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    Trellis::ScriptString* mSpriteName = nullptr;
    // The glyphs are kept as a list of records, each carrying its own index, so a position in the
    // list is not the glyph's index.
    Trellis::ScriptListOf<UIStoredGlyph*>* mSaved = nullptr;
};

// A font's symbol: the characters it replaces and the sprite drawn instead.
struct UIStoredSymbol : Trellis::ScriptObject
{
    Trellis::ScriptString* sequence = nullptr;
    Trellis::ScriptString* spriteName = nullptr;
};

// A font: bitmap glyphs (on its material or an atlas's sprite) or an
// engine font; the kit's font is made on first use, as the atlas is.
struct UIStoredFont : VelkoEngine::TrellisBehaviour
{
    VelkoEngine::Material* mMat = nullptr;
    // Covers the full 0 to 1 texture range, so an untouched font uses its whole texture.
    VelkoEngine::Rect mUVRect = VelkoEngine::Rect(0, 0, 1, 1);
    UIStoredBMFont* mFont = nullptr;
    // A stored atlas, not the kit's: its kit object comes from calling Atlas() on this reference
    // after a null test.
    UIStoredAtlas* mAtlas = nullptr;
    // As with atlases, the type permits a chain or a loop of replacements.
    UIStoredFont* mReplacement = nullptr;
    Trellis::ScriptListOf<UIStoredSymbol*>* mSymbols = nullptr;
    VelkoEngine::Font* mDynamicFont = nullptr;
    int32_t mDynamicFontSize = 16;
    int32_t mDynamicFontStyle = 0;

    // Inside this struct the bare name Font means this method, which is why the engine's type is
    // written in full as VelkoEngine::Font. The returned object is owned by m_Font and must not be
    // deleted by callers.
    UIFont* Font();
    void OnDestroy();

    // Has the same needs as the atlas's pointer: the full UIFont type must be known wherever this
    // component is constructed or destroyed.
    std::unique_ptr<UIFont> m_Font;
    bool m_Making = false;
    bool m_Destroyed = false;
};

// Adds to the widget's fields, so a sprite can be stored wherever a UIStoredWidget reference is
// expected, for example as a progress bar's mFG.
struct UIStoredSprite : UIStoredWidget
{
    UIStoredAtlas* mAtlas = nullptr;
    Trellis::ScriptString* mSpriteName = nullptr;
    int32_t mType = 0;
    int32_t mFillDirection = 4;
    float mFillAmount = 1.0f;
    bool mInvert = false;
    int32_t mFlip = 0;
    bool mFillCenter = true;
    // The centre and the four sides each have their own mode, all starting at 1, so changing one
    // does not affect the others.
    int32_t centerType = 1, leftType = 1, rightType = 1, bottomType = 1, topType = 1;
};

struct UIStoredLabel : UIStoredWidget
{
    int32_t keepCrispWhenShrunk = 1;
    // Two font sources sit side by side, an engine font here and a stored kit font in mFont. Both
    // start null, so a label may have neither.
    VelkoEngine::Font* mTrueTypeFont = nullptr;
    UIStoredFont* mFont = nullptr;
    Trellis::ScriptString* mText = nullptr;
    int32_t mFontSize = 16;
    int32_t mFontStyle = 0;
    int32_t mAlignment = 0;
    bool mEncoding = true;
    int32_t mMaxLineCount = 0;
    int32_t mEffectStyle = 0;
    // Opaque black, unlike the widget's own mColor, which starts white.
    VelkoEngine::Color mEffectColor = VelkoEngine::Color(0, 0, 0, 1);
    int32_t mSymbols = 1;
    VelkoEngine::Vector2 mEffectDistance = VelkoEngine::Vector2(1, 1);
    int32_t mOverflow = 0;
    VelkoEngine::Material* mMaterial = nullptr;
    bool mApplyGradient = false;
    VelkoEngine::Color mGradientTop = VelkoEngine::Color(1, 1, 1, 1);
    // Light grey against the white top. The pair has values even while mApplyGradient is false, so
    // test the flag and not the colours.
    VelkoEngine::Color mGradientBottom = VelkoEngine::Color(0.7f, 0.7f, 0.7f, 1);
    int32_t mSpacingX = 0;
    int32_t mSpacingY = 0;
    bool mShrinkToFit = false;
    int32_t mMaxLineWidth = 0;
    int32_t mMaxLineHeight = 0;
    // A float field distinct from the integer mMaxLineWidth above. Scenes store them under
    // different names, so neither can stand in for the other.
    float mLineWidth = 0.0f;
    bool mMultiline = true;
};

// A rectangle but not a widget: it has anchors, yet no colour, pivot or size fields, and it cannot
// be assigned to a UIStoredWidget reference.
struct UIStoredPanel : UIStoredRect
{
    bool showInPanelTool = true;
    bool generateNormals = false;
    bool widgetsAreStatic = false;
    bool cullWhileDragging = false;
    bool alwaysOnScreen = false;
    bool anchorOffset = false;
    int32_t renderQueue = 0;
    int32_t startingRenderQueue = 3000;
    float mAlpha = 1.0f;
    int32_t mClipping = 0;
    VelkoEngine::Vector4 mClipRange = VelkoEngine::Vector4(0, 0, 300, 200);
    VelkoEngine::Vector2 mClipSoftness = VelkoEngine::Vector2(4, 4);
    // Unrelated to UIStoredWidget's field of the same name. Code holding only a UIStoredRect has
    // to find the actual kind before it can read a depth.
    int32_t mDepth = 0;
    int32_t mSortingOrder = 0;
    VelkoEngine::Vector2 mClipOffset = VelkoEngine::Vector2(0, 0);
};

struct UIStoredRoot : UIStoredComponent
{
    int32_t scalingStyle = 0;
    int32_t manualHeight = 720;
    // The starting limits of 320 and 1536 enclose the starting manualHeight of 720. Nothing here
    // keeps the minimum below the maximum once scene values are loaded.
    int32_t minimumHeight = 320;
    int32_t maximumHeight = 1536;
    bool adjustByDPI = false;
    bool shrinkPortraitUI = false;
};

// Sliders and scroll bars derive from this, so a reference of this type, such as those in scroll
// views and text lists, may lead to any of the three.
struct UIStoredProgressBar : UIStoredComponent
{
    VelkoEngine::Transform* thumb = nullptr;
    UIStoredWidget* mBG = nullptr;
    UIStoredWidget* mFG = nullptr;
    float mValue = 1.0f;
    int32_t mFill = 0;
    int32_t numberOfSteps = 0;
    // A null pointer, not an empty list, until one is stored. The other event list fields in this
    // header start the same way.
    UIStoredEventList* onChange = nullptr;
};

struct UIStoredSlider : UIStoredProgressBar
{
    VelkoEngine::Transform* foreground = nullptr;
    // Exists alongside the inherited mValue. Both start at 1, but they are separate stored values
    // and writing one does not update the other.
    float rawValue = 1.0f;
    int32_t direction = 2;
    bool mInverted = false;
};

struct UIStoredScrollBar : UIStoredSlider
{
    float mSize = 1.0f;
    float mScroll = 0.0f;
    // The third orientation field on a scroll bar, after the inherited mFill and direction. They
    // start at 2, 0 and 2 respectively, so they cannot be treated as copies of one value.
    int32_t mDir = 2;
};

struct UIStoredScrollView : UIStoredComponent
{
    int32_t movement = 0;
    int32_t dragEffect = 2;
    bool restrictWithinPanel = true;
    bool disableDragIfFits = false;
    bool smoothDragStart = true;
    bool iOSDragEmulation = true;
    float scrollWheelFactor = 0.25f;
    float momentumAmount = 35.0f;
    UIStoredProgressBar* horizontalScrollBar = nullptr;
    UIStoredProgressBar* verticalScrollBar = nullptr;
    int32_t showScrollBars = 1;
    // Starts with x only, as does the three-part scale below. The two are stored separately and
    // can disagree.
    VelkoEngine::Vector2 customMovement = VelkoEngine::Vector2(1, 0);
    int32_t contentPivot = 0;
    VelkoEngine::Vector3 scale = VelkoEngine::Vector3(1, 0, 0);
    VelkoEngine::Vector2 relativePositionOnReset = VelkoEngine::Vector2(0, 0);
};

struct UIStoredCamera : UIStoredComponent
{
    int32_t eventType = 1;
    // In two's complement -1 has all 32 bits set, so the mask starts with every layer bit on.
    // Clearing bit 5, for instance, gives -33.
    int32_t eventReceiverMask = -1;
    bool debug = false;
    bool useMouse = true;
    bool useTouch = true;
    bool allowMultiTouch = true;
    bool useKeyboard = true;
    bool useController = true;
    bool stickyTooltip = true;
    float tooltipDelay = 1.0f;
    float mouseDragThreshold = 4.0f;
    float mouseClickThreshold = 10.0f;
    // Touch has its own thresholds, starting at 40 for both drag and click where the mouse has 4
    // and 10, so tuning one kind of input leaves the other alone.
    float touchDragThreshold = 40.0f;
    float touchClickThreshold = 40.0f;
    float rangeDistance = -1.0f;
    Trellis::ScriptString* scrollAxisName = Trellis::NewString("Mouse ScrollWheel");
    Trellis::ScriptString* verticalAxisName = Trellis::NewString("Vertical");
    Trellis::ScriptString* horizontalAxisName = Trellis::NewString("Horizontal");
    int32_t submitKey0 = 13;
    int32_t submitKey1 = 330;
    int32_t cancelKey0 = 27;
    int32_t cancelKey1 = 331;
};

struct UIStoredButtonColor : UIStoredComponent
{
    VelkoEngine::GameObject* tweenTarget = nullptr;
    // The channels are written as bytes over 255, which gives about 0.88, 0.78 and 0.59. The .0f
    // matters: in whole numbers 225 / 255 would be 0 and the colour would turn black.
    VelkoEngine::Color hover = VelkoEngine::Color(225.0f / 255.0f, 200.0f / 255.0f, 150.0f / 255.0f, 1);
    VelkoEngine::Color pressed = VelkoEngine::Color(183.0f / 255.0f, 163.0f / 255.0f, 123.0f / 255.0f, 1);
    VelkoEngine::Color disabledColor = VelkoEngine::Color(0.5f, 0.5f, 0.5f, 1);
    float duration = 0.2f;
};

struct UIStoredButton : UIStoredButtonColor
{
    bool dragHighlight = false;
    // The sprite names start null, meaning no name is stored for that state. No name for the
    // normal state is kept here, unlike in UIStoredImageButton.
    Trellis::ScriptString* hoverSprite = nullptr;
    Trellis::ScriptString* pressedSprite = nullptr;
    Trellis::ScriptString* disabledSprite = nullptr;
    bool pixelSnap = false;
    UIStoredEventList* onClick = nullptr;
};

struct UIStoredLocalize : UIStoredComponent
{
    Trellis::ScriptString* key = nullptr;
};

struct UIStoredGrid : UIStoredComponent
{
    int32_t arrangement = 0;
    int32_t sorting = 0;
    int32_t maxPerLine = 0;
    float cellWidth = 200.0f;
    float cellHeight = 200.0f;
    bool animateSmoothly = false;
    bool hideInactive = true;
    bool keepWithinPanel = false;
    bool sorted = false;
};

struct UIStoredTable : UIStoredComponent
{
    int32_t columns = 0;
    int32_t direction = 0;
    int32_t sorting = 0;
    bool hideInactive = true;
    bool keepWithinPanel = false;
    VelkoEngine::Vector2 padding = VelkoEngine::Vector2(0, 0);
    bool sorted = false;
};

struct UIStoredDragObject : UIStoredComponent
{
    VelkoEngine::Transform* target = nullptr;
    VelkoEngine::Vector3 scrollMomentum = VelkoEngine::Vector3(0, 0, 0);
    bool restrictWithinPanel = false;
    // Typed as the rectangle base, so it accepts a widget or a panel; code needing size fields
    // must check which it has.
    UIStoredRect* contentRect = nullptr;
    int32_t dragEffect = 2;
    float momentumAmount = 35.0f;
    // Starts with x and y on and z off, where a scroll view's scale starts with x alone.
    VelkoEngine::Vector3 scale = VelkoEngine::Vector3(1, 1, 0);
    float scrollWheelFactor = 0.0f;
};

struct UIStoredDragScrollView : UIStoredComponent
{
    // Two references of the same type under different stored names, both null at first. Keep both,
    // since a scene may hold its link in either one.
    UIStoredScrollView* scrollView = nullptr;
    UIStoredScrollView* draggablePanel = nullptr;
};

struct UIStoredToggle : UIStoredComponent
{
    int32_t group = 0;
    // Any widget fits here, while checkSprite below takes only sprites. A value can be moved from
    // checkSprite to this field, but not always the other way.
    UIStoredWidget* activeSprite = nullptr;
    VelkoEngine::Animation* activeAnimation = nullptr;
    bool startsActive = false;
    bool instantTween = false;
    bool optionCanBeNone = false;
    UIStoredEventList* onChange = nullptr;
    UIStoredSprite* checkSprite = nullptr;
    VelkoEngine::Animation* checkAnimation = nullptr;
    VelkoEngine::GameObject* eventReceiver = nullptr;
    // Has a name from the start while eventReceiver is null, so a non-null name does not show that
    // a message was set up. Test the receiver.
    Trellis::ScriptString* functionName = Trellis::NewString("OnActivate");
    bool startsChecked = false;
};

struct UIStoredToggledObjects : UIStoredComponent
{
    Trellis::ScriptListOf<VelkoEngine::GameObject*>* activate = nullptr;
    Trellis::ScriptListOf<VelkoEngine::GameObject*>* deactivate = nullptr;
    VelkoEngine::GameObject* target = nullptr;
    bool inverse = false;
};

struct UIStoredTweener : UIStoredComponent
{
    // Needed because animationCurve is initialised to null below. A tween type's own constructor
    // runs after this one, so the curve is already in place by then.
    UIStoredTweener();
    int32_t method = 0;
    int32_t style = 0;
    // The engine's script curve (its keys live in the engine's curve); starts
    // as the kit's two-key curve, since scene data always holds one.
    Trellis::ScriptObject* animationCurve = nullptr;
    bool ignoreTimeScale = true;
    float delay = 0.0f;
    float duration = 1.0f;
    bool steeperCurves = false;
    int32_t tweenGroup = 0;
    UIStoredEventList* onFinished = nullptr;
    VelkoEngine::GameObject* eventReceiver = nullptr;
    Trellis::ScriptString* callWhenFinished = nullptr;
};

// A tween of the kit's kind Native over values of V; each kind stores only
// the further fields it declares (`worldSpace`, `updateTable`,
// `parentWhenFinished`), and starts from its kind's `from` and `to`.
template <class Native, class V> struct UIStoredTween : UIStoredTweener
{
    // Sets the starting from and to, which have no initialisers of their own; as floats, integers
    // or pointers they would otherwise hold indeterminate values. A new tween kind therefore needs
    // its own specialisation, like those listed below.
    UIStoredTween();
    // The Native argument is what separates kinds with equal value types: alpha and volume both
    // tween floats, yet are two distinct types that can be registered and cast separately.
    V from;
    V to;
    bool worldSpace = false;
    bool updateTable = false;
    bool parentWhenFinished = false;
};
using UIStoredTweenAlpha = UIStoredTween<TweenAlpha, float>;
using UIStoredTweenColor = UIStoredTween<TweenColor, VelkoEngine::Color>;
using UIStoredTweenFOV = UIStoredTween<TweenFOV, float>;
using UIStoredTweenHeight = UIStoredTween<TweenHeight, int32_t>;
using UIStoredTweenOrthoSize = UIStoredTween<TweenOrthoSize, float>;
using UIStoredTweenPosition = UIStoredTween<TweenPosition, VelkoEngine::Vector3>;
using UIStoredTweenRotation = UIStoredTween<TweenRotation, VelkoEngine::Vector3>;
using UIStoredTweenScale = UIStoredTween<TweenScale, VelkoEngine::Vector3>;
using UIStoredTweenTransform = UIStoredTween<TweenTransform, VelkoEngine::Transform*>;
using UIStoredTweenVolume = UIStoredTween<TweenVolume, float>;
using UIStoredTweenWidth = UIStoredTween<TweenWidth, int32_t>;
// These tell each including source that the constructors are specialised. The declarations must
// come before any use that would instantiate them, or the program is ill-formed.
template <> UIStoredTweenAlpha::UIStoredTween();
template <> UIStoredTweenColor::UIStoredTween();
template <> UIStoredTweenFOV::UIStoredTween();
template <> UIStoredTweenHeight::UIStoredTween();
template <> UIStoredTweenOrthoSize::UIStoredTween();
template <> UIStoredTweenPosition::UIStoredTween();
template <> UIStoredTweenRotation::UIStoredTween();
template <> UIStoredTweenScale::UIStoredTween();
template <> UIStoredTweenTransform::UIStoredTween();
template <> UIStoredTweenVolume::UIStoredTween();
template <> UIStoredTweenWidth::UIStoredTween();

struct UIStoredTexture : UIStoredWidget
{
    // The unit rectangle, so an untouched texture widget covers the whole 0 to 1 range.
    VelkoEngine::Rect mRect = VelkoEngine::Rect(0, 0, 1, 1);
    VelkoEngine::Texture* mTexture = nullptr;
    VelkoEngine::Material* mMat = nullptr;
    VelkoEngine::Shader* mShader = nullptr;
};

struct UIStoredPopupList : UIStoredComponent
{
    UIStoredAtlas* atlas = nullptr;
    UIStoredFont* bitmapFont = nullptr;
    VelkoEngine::Font* trueTypeFont = nullptr;
    int32_t fontSize = 16;
    int32_t fontStyle = 0;
    Trellis::ScriptString* backgroundSprite = nullptr;
    Trellis::ScriptString* highlightSprite = nullptr;
    int32_t position = 0;
    Trellis::ScriptListOf<Trellis::ScriptString*>* items = nullptr;
    VelkoEngine::Vector2 padding = VelkoEngine::Vector2(4, 4);
    VelkoEngine::Color textColor = VelkoEngine::Color(1, 1, 1, 1);
    VelkoEngine::Color backgroundColor = VelkoEngine::Color(1, 1, 1, 1);
    // The same three byte values as the button colour kind's starting hover.
    VelkoEngine::Color highlightColor = VelkoEngine::Color(225.0f / 255.0f, 200.0f / 255.0f, 150.0f / 255.0f, 1);
    bool isAnimated = true;
    bool isLocalized = false;
    UIStoredEventList* onChange = nullptr;
    Trellis::ScriptString* mSelectedItem = nullptr;
    VelkoEngine::GameObject* eventReceiver = nullptr;
    Trellis::ScriptString* functionName = Trellis::NewString("OnSelectionChange");
    float textScale = 0.0f;
    // A second stored font reference beside bitmapFont, under its own stored name. Either may be
    // set, so readers must consider both.
    UIStoredFont* font = nullptr;
    UIStoredLabel* textLabel = nullptr;
};

// Holds what anchors and stretches have in common. The two reference types differ: container is a
// plain object, while widgetContainer must be a widget.
struct UIStoredScreenPlacer : UIStoredComponent
{
    VelkoEngine::Camera* uiCamera = nullptr;
    VelkoEngine::GameObject* container = nullptr;
    bool runOnlyOnce = true;
    UIStoredWidget* widgetContainer = nullptr;
};

struct UIStoredAnchor : UIStoredScreenPlacer
{
    int32_t side = 8;
    VelkoEngine::Vector2 relativeOffset = VelkoEngine::Vector2(0, 0);
    VelkoEngine::Vector2 pixelOffset = VelkoEngine::Vector2(0, 0);
};

struct UIStoredStretch : UIStoredScreenPlacer
{
    int32_t style = 0;
    VelkoEngine::Vector2 relativeSize = VelkoEngine::Vector2(1, 1);
    VelkoEngine::Vector2 initialSize = VelkoEngine::Vector2(1, 1);
    VelkoEngine::Vector2 borderPadding = VelkoEngine::Vector2(0, 0);
};

struct UIStoredTextList : UIStoredComponent
{
    UIStoredLabel* textLabel = nullptr;
    UIStoredProgressBar* scrollBar = nullptr;
    int32_t style = 0;
    int32_t paragraphHistory = 50;
};

struct UIStoredSpriteAnimation : UIStoredComponent
{
    int32_t mFPS = 30;
    Trellis::ScriptString* mPrefix = nullptr;
    bool mLoop = true;
};

// A button's move, turn or scale on hover and press; each kind starts from
// its own amounts.
template <class Native> struct UIStoredButtonEffect : UIStoredComponent
{
    // Gives hover and pressed their amounts, which is why those two fields carry no initialisers.
    // The Native argument keeps the three effects distinct types although their fields are
    // identical.
    UIStoredButtonEffect();
    VelkoEngine::Transform* tweenTarget = nullptr;
    VelkoEngine::Vector3 hover;
    VelkoEngine::Vector3 pressed;
    float duration = 0.2f;
};
// Must be visible before anything creates these types, for the same reason as the tween
// constructors above.
template <> UIStoredButtonEffect<UIButtonOffset>::UIStoredButtonEffect();
template <> UIStoredButtonEffect<UIButtonRotation>::UIStoredButtonEffect();
template <> UIStoredButtonEffect<UIButtonScale>::UIStoredButtonEffect();

struct UIStoredDragResize : UIStoredComponent
{
    UIStoredWidget* target = nullptr;
    int32_t pivot = 8;
    int32_t minWidth = 100;
    int32_t minHeight = 100;
    // Far above the starting minimum of 100, so in practice an untouched component has no upper
    // limit.
    int32_t maxWidth = 100000;
    int32_t maxHeight = 100000;
};

struct UIStoredDragDropContainer : UIStoredComponent
{
    VelkoEngine::Transform* reparentTarget = nullptr;
};

struct UIStoredCenterOnChild : UIStoredComponent
{
    float springStrength = 8.0f;
    float nextPageThreshold = 0.0f;
};

struct UIStoredSavedOption : UIStoredComponent
{
    Trellis::ScriptString* keyName = nullptr;
};

struct UIStoredViewport : UIStoredComponent
{
    VelkoEngine::Camera* sourceCamera = nullptr;
    VelkoEngine::Transform* topLeft = nullptr;
    VelkoEngine::Transform* bottomRight = nullptr;
    float fullSize = 1.0f;
};

// One entry of an event list: the component called and its method's name,
// bound by name when it first runs.
struct UIStoredEventDelegate : Trellis::ScriptObject
{
    // Typed as the general behaviour class, so the target may be a game script or a stored
    // component. For the latter, the working object is the one its Native() returns.
    VelkoEngine::TrellisBehaviour* mTarget = nullptr;
    Trellis::ScriptString* mMethodName = nullptr;
    bool oneShot = false;
};

struct UIStoredInput : UIStoredComponent
{
    UIStoredLabel* label = nullptr;
    int32_t inputType = 0;
    int32_t keyboardType = 0;
    int32_t validation = 0;
    int32_t characterLimit = 0;
    Trellis::ScriptString* savedAs = nullptr;
    VelkoEngine::GameObject* selectOnTab = nullptr;
    VelkoEngine::Color activeTextColor = VelkoEngine::Color(1, 1, 1, 1);
    VelkoEngine::Color caretColor = VelkoEngine::Color(1, 1, 1, 0.8f);
    // Works out at about 1, 0.87 and 0.55 with half alpha, so what lies behind a selection shows
    // through.
    VelkoEngine::Color selectionColor = VelkoEngine::Color(1, 223.0f / 255.0f, 141.0f / 255.0f, 0.5f);
    UIStoredEventList* onSubmit = nullptr;
    UIStoredEventList* onChange = nullptr;
    Trellis::ScriptString* mValue = nullptr;
};

struct UIStoredPlayAnimation : UIStoredComponent
{
    VelkoEngine::Animation* target = nullptr;
    // A separate reference from target, for the engine's other animation type. Both start null,
    // and nothing here prevents both being set.
    VelkoEngine::Animator* animator = nullptr;
    Trellis::ScriptString* clipName = nullptr;
    int32_t trigger = 0;
    int32_t playDirection = 1;
    bool resetOnPlay = false;
    bool clearSelection = false;
    int32_t ifDisabledOnPlay = 0;
    int32_t disableWhenFinished = 0;
    UIStoredEventList* onFinished = nullptr;
    VelkoEngine::GameObject* eventReceiver = nullptr;
    Trellis::ScriptString* callWhenFinished = nullptr;
};

struct UIStoredPlayTween : UIStoredComponent
{
    VelkoEngine::GameObject* tweenTarget = nullptr;
    // Starts at 0, as UIStoredTweener's tweenGroup does, so a player and a tween left untouched
    // carry the same group number.
    int32_t tweenGroup = 0;
    int32_t trigger = 0;
    int32_t playDirection = 1;
    bool resetOnPlay = false;
    bool resetIfDisabled = false;
    int32_t ifDisabledOnPlay = 0;
    int32_t disableWhenFinished = 0;
    bool includeChildren = false;
    UIStoredEventList* onFinished = nullptr;
    VelkoEngine::GameObject* eventReceiver = nullptr;
    Trellis::ScriptString* callWhenFinished = nullptr;
};

// Each event has its own list and any of them may be null, so each needs its own test before its
// entries are run.
struct UIStoredEventTrigger : UIStoredComponent
{
    UIStoredEventList* onHoverOver = nullptr;
    UIStoredEventList* onHoverOut = nullptr;
    UIStoredEventList* onPress = nullptr;
    UIStoredEventList* onRelease = nullptr;
    UIStoredEventList* onSelect = nullptr;
    UIStoredEventList* onDeselect = nullptr;
    UIStoredEventList* onClick = nullptr;
    UIStoredEventList* onDoubleClick = nullptr;
};

struct UIStoredForwardEvents : UIStoredComponent
{
    VelkoEngine::GameObject* target = nullptr;
    // With all the flags false and no target, an untouched component selects nothing to forward.
    bool onHover = false;
    bool onPress = false;
    bool onClick = false;
    bool onDoubleClick = false;
    bool onSelect = false;
    bool onDrag = false;
    bool onDrop = false;
    bool onSubmit = false;
    bool onScroll = false;
};

struct UIStoredToggledComponents : UIStoredComponent
{
    // Holds behaviours, where UIStoredToggledObjects holds whole objects; the two components share
    // field names but their lists are not interchangeable.
    Trellis::ScriptListOf<VelkoEngine::TrellisBehaviour*>* activate = nullptr;
    Trellis::ScriptListOf<VelkoEngine::TrellisBehaviour*>* deactivate = nullptr;
    VelkoEngine::TrellisBehaviour* target = nullptr;
    bool inverse = false;
};

struct UIStored2DSprite : UIStoredWidget
{
    VelkoEngine::Sprite* mSprite = nullptr;
    VelkoEngine::Material* mMat = nullptr;
    VelkoEngine::Shader* mShader = nullptr;
    VelkoEngine::Sprite* nextSprite = nullptr;
};

struct UIStoredSpringPosition : UIStoredComponent
{
    VelkoEngine::Vector3 target = VelkoEngine::Vector3(0, 0, 0);
    float strength = 10.0f;
    bool worldSpace = false;
    bool ignoreTimeScale = false;
    bool updateScrollView = false;
    VelkoEngine::GameObject* eventReceiver = nullptr;
    Trellis::ScriptString* callWhenFinished = nullptr;
};

// Shares target and strength with UIStoredSpringPosition but is not derived from it, so code for
// one does not accept the other.
struct UIStoredSpringPanel : UIStoredComponent
{
    VelkoEngine::Vector3 target = VelkoEngine::Vector3(0, 0, 0);
    float strength = 10.0f;
};

struct UIStoredDragDropItem : UIStoredComponent
{
    int32_t restriction = 0;
    bool cloneOnDrag = false;
};

struct UIStoredDraggableCamera : UIStoredComponent
{
    VelkoEngine::Transform* rootForBounds = nullptr;
    VelkoEngine::Vector2 scale = VelkoEngine::Vector2(1, 1);
    float scrollWheelFactor = 0.0f;
    int32_t dragEffect = 2;
    bool smoothDragStart = true;
    float momentumAmount = 35.0f;
};

struct UIStoredDragCamera : UIStoredComponent
{
    UIStoredDraggableCamera* draggableCamera = nullptr;
};

struct UIStoredKeyBinding : UIStoredComponent
{
    int32_t keyCode = 0;
    int32_t modifier = 0;
    int32_t action = 0;
};

struct UIStoredButtonKeys : UIStoredComponent
{
    bool startsSelected = false;
    // Links point one way and may form a ring: a down link from A to B does not imply an up link
    // from B to A. Code walking them needs its own stopping rule.
    UIStoredButtonKeys* selectOnClick = nullptr;
    UIStoredButtonKeys* selectOnUp = nullptr;
    UIStoredButtonKeys* selectOnDown = nullptr;
    UIStoredButtonKeys* selectOnLeft = nullptr;
    UIStoredButtonKeys* selectOnRight = nullptr;
};

struct UIStoredTooltip : UIStoredComponent
{
    VelkoEngine::Camera* uiCamera = nullptr;
    UIStoredLabel* text = nullptr;
    UIStoredSprite* background = nullptr;
    float appearSpeed = 10.0f;
    bool scalingTransitions = true;
};

// The kit's example behaviours, those that store fields.
struct UIStoredChatInput : UIStoredComponent
{
    UIStoredTextList* textList = nullptr;
    bool fillWithDummyData = false;
};

struct UIStoredDownloadTexture : UIStoredComponent
{
    Trellis::ScriptString* url = nullptr;
};

// Derives from the kit's item kind, so it also keeps restriction and cloneOnDrag, and a cast to
// UIStoredDragDropItem succeeds on it.
struct UIStoredExampleDragDropItem : UIStoredDragDropItem
{
    VelkoEngine::GameObject* prefab = nullptr;
};

struct UIStoredExampleDragDropSurface : UIStoredComponent
{
    bool rotatePlacedObject = false;
};

struct UIStoredLagPosition : UIStoredComponent
{
    int32_t updateOrder = 0;
    // One rate per axis, while UIStoredLagRotation has a single rate for the whole rotation.
    VelkoEngine::Vector3 speed = VelkoEngine::Vector3(10, 10, 10);
    bool ignoreTimeScale = false;
};

struct UIStoredLagRotation : UIStoredComponent
{
    int32_t updateOrder = 0;
    float speed = 10.0f;
    bool ignoreTimeScale = false;
};

struct UIStoredLoadLevelOnClick : UIStoredComponent
{
    Trellis::ScriptString* levelName = nullptr;
};

struct UIStoredLookAtTarget : UIStoredComponent
{
    int32_t level = 0;
    VelkoEngine::Transform* target = nullptr;
    float speed = 8.0f;
};

struct UIStoredPanWithMouse : UIStoredComponent
{
    VelkoEngine::Vector2 degrees = VelkoEngine::Vector2(5, 3);
    float range = 1.0f;
};

struct UIStoredSpin : UIStoredComponent
{
    // Counted in turns, 0.1 about y is 36 degrees a second, or one full turn in ten seconds.
    VelkoEngine::Vector3 rotationsPerSecond = VelkoEngine::Vector3(0, 0.1f, 0);
    bool ignoreTimeScale = false;
};

struct UIStoredSpinWithMouse : UIStoredComponent
{
    VelkoEngine::Transform* target = nullptr;
    float speed = 1.0f;
};

struct UIStoredTypewriterEffect : UIStoredComponent
{
    int32_t charsPerSecond = 40;
};

struct UIStoredSliderColors : UIStoredComponent
{
    UIStoredSprite* sprite = nullptr;
    // Needed because colors is initialised to null just below; the constructor is what supplies
    // the starting three.
    UIStoredSliderColors();
    // Starts as the kit's red, yellow and green (scene data always holds a list).
    Trellis::ScriptArrayOf<VelkoEngine::Color>* colors = nullptr;
};

struct UIStoredWindowAutoYaw : UIStoredComponent
{
    int32_t updateOrder = 0;
    VelkoEngine::Camera* uiCamera = nullptr;
    float yawAmount = 20.0f;
};

struct UIStoredWindowDragTilt : UIStoredComponent
{
    int32_t updateOrder = 0;
    float degrees = 30.0f;
};

struct UIStored2DSpriteAnimation : UIStoredComponent
{
    int32_t framerate = 20;
    bool ignoreTimeScale = true;
    // A fixed array rather than a list, null until frames are stored, so test it before taking its
    // length.
    Trellis::ScriptArrayOf<VelkoEngine::Sprite*>* frames = nullptr;
};

struct UIStoredPlaySound : UIStoredComponent
{
    VelkoEngine::AudioClip* audioClip = nullptr;
    int32_t trigger = 0;
    float volume = 1.0f;
    float pitch = 1.0f;
};

struct UIStoredAnimatedAlpha : UIStoredComponent
{
    float alpha = 1.0f;
};

struct UIStoredAnimatedColor : UIStoredComponent
{
    VelkoEngine::Color color = VelkoEngine::Color(1, 1, 1, 1);
};

// Independent of UIStoredButton despite the similar sprite fields: it names its sprite directly,
// stores a normal state, and starts with pixelSnap on where the button starts with it off.
struct UIStoredImageButton : UIStoredComponent
{
    UIStoredSprite* target = nullptr;
    Trellis::ScriptString* normalSprite = nullptr;
    Trellis::ScriptString* hoverSprite = nullptr;
    Trellis::ScriptString* pressedSprite = nullptr;
    Trellis::ScriptString* disabledSprite = nullptr;
    bool pixelSnap = true;
};

struct UIStoredButtonMessage : UIStoredComponent
{
    VelkoEngine::GameObject* target = nullptr;
    // Starts null, unlike the toggle's and popup list's functionName, so here both the target and
    // the name need testing.
    Trellis::ScriptString* functionName = nullptr;
    int32_t trigger = 0;
    bool includeChildren = false;
};

struct UIStoredButtonActivate : UIStoredComponent
{
    VelkoEngine::GameObject* target = nullptr;
    bool state = true;
};

struct UIStoredLocalization : UIStoredComponent
{
    Trellis::ScriptString* startingLanguage = Trellis::NewString("English");
    // Null until stored, while startingLanguage already has a value, so a language name can be
    // present with no language files to match it.
    Trellis::ScriptArrayOf<VelkoEngine::TextAsset*>* languages = nullptr;
};
} // namespace UI
