/*
 * Pairs stored settings with callback lists: a control's handlers change its state fields, and
 * other components hear of it through a vexoCallbackList, as when a toggle's OnToggle passes the
 * button that the group's ButtonToggle accepts. Controls over one item build on
 * vexoUIBaseItemControl, while those that join several parts build on TrellisBehaviour and hold
 * pointers to them. Several Start methods do no more than apply the state held in the fields, so
 * starting values must be in place by then. Pointer members start out null, and code that runs
 * before they are assigned has to allow for that.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Trellis/TrellisGCAllocator.h"
#include "kits/sprite/components/vexoClippedSprite.h"
#include "kits/sprite/components/vexoKitEvents.h"
#include "kits/sprite/components/vexoSlicedSprite.h"
#include "kits/sprite/components/vexoSpriteComponents.h"
#include "kits/sprite/components/vexoTextComponents.h"
#include "kits/sprite/components/vexoUIBaseItemControl.h"
#include "kits/sprite/components/vexoUIComponents.h"
#include "kits/sprite/components/vexoUIManager.h"
#include "scripting-api/Input/TouchScreenKeyboard.h"

// The sprite UI's controls over its items: toggles, buttons, hover looks,
// the press animation, the drop-down menu, the drag item, the progress bar,
// the text field, the older self-contained button, and the layouts, the
// scrollbar and the scrollable area.
namespace VexoScripts
{
using GameObjectArray = Trellis::ScriptArrayOf<VelkoEngine::GameObject*>;

// The state is the one flag `isOn`, with an object held for each look. OnToggle passes the button
// itself, so a single handler can serve many buttons and read IsOn() from its argument.
struct vexoUIToggleButton : vexoUIBaseItemControl
{
    VelkoEngine::GameObject* offStateGO = nullptr;
    VelkoEngine::GameObject* onStateGO = nullptr;
    bool activateOnPress = false;
    // Starts true: a button that nothing has configured answers IsOn() with true from the outset.
    bool isOn = true;
    Trellis::ScriptString* SendMessageOnToggleMethodName = nullptr;

    bool IsOn() const { return isOn; }
    void set_IsOn(bool value);
    bool IsInToggleGroup() const { return isInToggleGroup; }
    // Records membership and nothing else. The group's own array is not touched, so setting this
    // does not add the button to a group.
    void set_IsInToggleGroup(bool value) { isInToggleGroup = value; }
    void OnEnable();
    void OnDisable();
    // SetState takes no argument and works from the fields, so `isOn` needs its starting value
    // before this runs.
    void Start() { SetState(); }
    void ButtonDown();
    void ButtonClick();
    void ButtonToggle();
    void SetState();

    bool isInToggleGroup = false;
    VexoKit::vexoCallbackList<vexoUIToggleButton*> OnToggle;
    VEXO_KIT_EVENT(OnToggle, vexoUIToggleButton*)
};

// Adds a text mesh to the toggle and no behaviour: its methods, flags and event all come from
// vexoUIToggleButton.
struct vexoUIToggleControl : vexoUIToggleButton
{
    vexoTextMesh* descriptionTextMesh = nullptr;
};

// Ties several toggles into one choice. The selection is held twice, as `selectedIndex` and as
// `selectedToggleButton`, so a change to one has to be matched in the other. ButtonToggle takes
// the pointer that a toggle's OnToggle passes, which lets it serve as that event's handler.
struct vexoUIToggleButtonGroup : VelkoEngine::TrellisBehaviour
{
    Trellis::ScriptArrayOf<vexoUIToggleButton*>* toggleBtns = nullptr;
    VelkoEngine::GameObject* sendMessageTarget = nullptr;
    // Has meaning only against the current `toggleBtns`: after the buttons are replaced or
    // reordered, the same number refers to a different one.
    int32_t selectedIndex = 0;
    Trellis::ScriptString* SendMessageOnChangeMethodName = nullptr;

    // Hands out the array itself, or null while none is assigned. A caller that writes to its
    // elements changes the group's own list.
    Trellis::ScriptArrayOf<vexoUIToggleButton*>* ToggleBtns() const { return toggleBtns; }
    int32_t SelectedIndex() const { return selectedIndex; }
    void set_SelectedIndex(int32_t value);
    vexoUIToggleButton* SelectedToggleButton() const { return selectedToggleButton; }
    // Goes through ButtonToggle instead of writing the field, so a selection made by code gets the
    // same treatment as a direct call to that handler.
    void set_SelectedToggleButton(vexoUIToggleButton* button) { ButtonToggle(button); }
    void AddNewToggleButtons(Trellis::ScriptArrayOf<vexoUIToggleButton*>* buttons);
    // Setup does the whole of Awake's work and is public, so other code can run it again later.
    void Awake() { Setup(); }
    void Setup();
    void SelectByIndex();
    void ButtonToggle(vexoUIToggleButton* button);
    // Returned by value: a loop over the result stays valid even if a handler swaps `toggleBtns`
    // in the meantime.
    std::vector<vexoUIToggleButton*> Members();

    // Starts null although `selectedIndex` starts at 0, so before a selection is made the index
    // can name a button while this names none.
    vexoUIToggleButton* selectedToggleButton = nullptr;
    VexoKit::vexoCallbackList<vexoUIToggleButtonGroup*> OnChange;
    VEXO_KIT_EVENT(OnChange, vexoUIToggleButtonGroup*)
};

// Extends the toggle from two looks to as many as `states` holds, with `index` saying which is
// current. For three states the valid values are 0, 1 and 2.
struct vexoUIMultiStateToggleButton : vexoUIBaseItemControl
{
    GameObjectArray* states = nullptr;
    bool activateOnPress = false;
    Trellis::ScriptString* SendMessageOnStateToggleMethodName = nullptr;

    int32_t Index() const { return index; }
    void set_Index(int32_t value);
    void OnEnable();
    void OnDisable();
    void Start() { SetState(); }
    void ButtonDown();
    void ButtonClick();
    void Advance();
    void SetState();
    int32_t StateCount() const;

    // Reads 0 even while `states` is null or empty, so a 0 here does not prove that a first state
    // exists.
    int32_t index = 0;
    VexoKit::vexoCallbackList<vexoUIMultiStateToggleButton*> OnStateToggle;
    VEXO_KIT_EVENT(OnStateToggle, vexoUIMultiStateToggleButton*)
};

// Two looks chosen by `isDown`. It declares no event of its own, so the press is visible to other
// code through the flag and the objects shown.
struct vexoUIUpDownButton : vexoUIBaseItemControl
{
    VelkoEngine::GameObject* upStateGO = nullptr;
    VelkoEngine::GameObject* downStateGO = nullptr;
    bool useOnReleaseInsteadOfOnUp = false;

    bool UseOnReleaseInsteadOfOnUp() const { return useOnReleaseInsteadOfOnUp; }
    // Writes the flag and nothing more; no handler is attached or detached by this call.
    void InternalSetUseOnReleaseInsteadOfOnUp(bool value) { useOnReleaseInsteadOfOnUp = value; }
    void OnEnable();
    void OnDisable();
    void Start() { SetState(); }
    void ButtonDown();
    void ButtonUp();
    void SetState();

    bool isDown = false;
};

// Press and hover are tracked as two separate flags, because either can begin or end while the
// other lasts. IsOver() joins them into the one answer that other code reads.
struct vexoUIUpDownHoverButton : vexoUIBaseItemControl
{
    VelkoEngine::GameObject* upStateGO = nullptr;
    VelkoEngine::GameObject* downStateGO = nullptr;
    VelkoEngine::GameObject* hoverOverStateGO = nullptr;
    bool useOnReleaseInsteadOfOnUp = false;
    Trellis::ScriptString* SendMessageOnToggleOverMethodName = nullptr;

    bool UseOnReleaseInsteadOfOnUp() const { return useOnReleaseInsteadOfOnUp; }
    void InternalSetUseOnReleaseInsteadOfOnUp(bool value) { useOnReleaseInsteadOfOnUp = value; }
    // Worked out from both flags on each call, not stored. A press that goes on after the pointer
    // has left has `isDown` true and `isHover` false and still counts as over; the answer turns
    // false once both are clear.
    bool IsOver() const { return isDown || isHover; }
    void set_IsOver(bool value);
    void OnEnable();
    void OnDisable();
    void Start() { SetState(); }
    void ButtonDown();
    void ButtonUp();
    void ButtonHoverOver();
    void ButtonHoverOut();
    void SetState();

    bool isDown = false;
    bool isHover = false;
    // Passes the button, which is what the drop-down menu's DropDownItemHoverBtnToggle takes as
    // its parameter.
    VexoKit::vexoCallbackList<vexoUIUpDownHoverButton*> OnToggleOver;
    VEXO_KIT_EVENT(OnToggleOver, vexoUIUpDownHoverButton*)
};

// Keeps a single stored flag, unlike the up/down hover button, which derives its answer from press
// and hover. It declares no press handlers.
struct vexoUIHoverItem : vexoUIBaseItemControl
{
    VelkoEngine::GameObject* outStateGO = nullptr;
    VelkoEngine::GameObject* overStateGO = nullptr;
    Trellis::ScriptString* SendMessageOnToggleHoverMethodName = nullptr;

    bool IsOver() const { return isOver; }
    void set_IsOver(bool value);
    void OnEnable();
    void OnDisable();
    void Start() { SetState(); }
    // Entering, leaving and setting by code all pass through set_IsOver, so a change to how the
    // state switches belongs there and not in the two hover handlers.
    void HoverOver() { set_IsOver(true); }
    void HoverOut() { set_IsOver(false); }
    void SetState();

    bool isOver = false;
    VexoKit::vexoCallbackList<vexoUIHoverItem*> OnToggleHover;
    VEXO_KIT_EVENT(OnToggleHover, vexoUIHoverItem*)
};

// The press animation; its scale tween runs frame by frame in Update, on the
// UI's clock.
struct vexoUITweenItem : vexoUIBaseItemControl
{
    // At the defaults this is a tenth smaller than `onUpScale` on each axis, 0.9 against 1.
    VelkoEngine::Vector3 onDownScale = VelkoEngine::Vector3(0.9f, 0.9f, 0.9f);
    float tweenDuration = 0.1f;
    bool canButtonBeHeldDown = true;
    bool useOnReleaseInsteadOfOnUp = false;

    bool UseOnReleaseInsteadOfOnUp() const { return useOnReleaseInsteadOfOnUp; }
    void InternalSetUseOnReleaseInsteadOfOnUp(bool value) { useOnReleaseInsteadOfOnUp = value; }
    void Awake();
    void OnEnable();
    void OnDisable();
    void Update();
    void ButtonDown();
    void ButtonUp();
    void StartTween();

    VelkoEngine::Vector3 onUpScale = VelkoEngine::Vector3(1, 1, 1);
    // This flag and the three fields after it carry the tween's progress from one Update to the
    // next, so they have to be set together when a tween begins.
    bool internalTweenInProgress = false;
    VelkoEngine::Vector3 tweenTargetScale = VelkoEngine::Vector3(1, 1, 1);
    // Kept apart from `onUpScale` and `onDownScale` so that a tween can begin partway between
    // them, as when a release comes before the press has finished shrinking.
    VelkoEngine::Vector3 tweenStartingScale = VelkoEngine::Vector3(1, 1, 1);
    float tweenTimeElapsed = 0.0f;
};

// Declared ahead because the drop-down menu holds layout pointers before the full type appears; a
// pointer needs no more than the name.
struct vexoUILayout;

// A row knows its place by `index` and passes itself in OnItemSelected, so the menu can serve all
// its rows with one handler, ItemSelected, and tell from the argument which was picked.
struct vexoUIDropDownItem : vexoUIBaseItemControl
{
    vexoTextMesh* label = nullptr;
    float height = 0.0f;
    vexoUIUpDownHoverButton* upDownHoverBtn = nullptr;

    int32_t Index() const { return index; }
    // Changes the number alone. The label and the row's position stay as they were, so code that
    // renumbers rows has to label and place them too.
    void set_Index(int32_t value) { index = value; }
    Trellis::ScriptString* LabelText();
    void set_LabelText(Trellis::ScriptString* text);
    void OnEnable();
    void OnDisable();
    void ItemSelected();

    int32_t index = 0;
    VexoKit::vexoCallbackList<vexoUIDropDownItem*> OnItemSelected;
    VEXO_KIT_EVENT(OnItemSelected, vexoUIDropDownItem*)
};

// Keeps two records side by side: `itemList` holds the strings and `dropDownItems` the row
// objects. After an edit they can differ in length, say five strings against three rows, and
// ItemCount() counts the strings.
struct vexoUIDropDownMenu : VelkoEngine::TrellisBehaviour
{
    vexoUIItem* dropDownButton = nullptr;
    vexoTextMesh* selectedTextMesh = nullptr;
    float height = 0.0f;
    vexoUIDropDownItem* dropDownItemTemplate = nullptr;
    // A separate array from `itemList`: filling it does not by itself change what ItemCount()
    // returns.
    Trellis::ScriptArrayOf<Trellis::ScriptString*>* startingItemList = nullptr;
    int32_t startingIndex = 0;
    Trellis::ScriptString* SendMessageOnSelectedItemChangeMethodName = nullptr;
    vexoUILayout* menuLayoutItem = nullptr;
    vexoUILayout* templateLayoutItem = nullptr;
    vexoUILayout* MenuLayoutItem() const { return menuLayoutItem; }
    void set_MenuLayoutItem(vexoUILayout* value) { menuLayoutItem = value; }
    vexoUILayout* TemplateLayoutItem() const { return templateLayoutItem; }
    void set_TemplateLayoutItem(vexoUILayout* value) { templateLayoutItem = value; }

    // The strings the menu lists; after a change, `UpdateList`.
    Trellis::ScriptListOf<Trellis::ScriptString*>* ItemList() const { return itemList; }
    // Stores the caller's list, not a copy, so both share it afterwards and a later edit by the
    // caller is seen here.
    void set_ItemList(Trellis::ScriptListOf<Trellis::ScriptString*>* value) { itemList = value; }
    // A null list counts as empty, so callers can ask before any list has been assigned.
    int32_t ItemCount() const { return itemList != nullptr ? itemList->_size : 0; }
    vexoUIDropDownMenu();
    int32_t Index() const { return index; }
    void set_Index(int32_t value);
    Trellis::ScriptString* SelectedItem();
    VelkoEngine::GameObject* SendMessageTarget();
    void set_SendMessageTarget(VelkoEngine::GameObject* target);
    bool IsExpanded() const { return isExpanded; }
    void UpdateList();
    void SetSelectedItem();
    void Awake();
    void OnEnable();
    void OnDisable();
    void OnDestroy();
    void ExpandButtonPressed();
    void ExpandList();
    void CollapseList();
    void ItemSelected(vexoUIDropDownItem* row);
    void DropDownItemHoverBtnToggle(vexoUIUpDownHoverButton* button);
    vexoUIDropDownItem* CreateAnotherDropDownItem();

    Trellis::ScriptListOf<Trellis::ScriptString*>* itemList = nullptr;
    int32_t index = 0;
    Trellis::gc_vector<vexoUIDropDownItem*> dropDownItems;
    bool isExpanded = false;
    // Sends no arguments, unlike the toggle's event: a listener has to keep the menu at hand and
    // ask it for Index() or SelectedItem().
    VexoKit::vexoCallbackList<> OnSelectedItemChange;
    VEXO_KIT_EVENT(OnSelectedItemChange)
};

// Moves this component's own transform from the touch on its item, so the object dragged and the
// item pressed may be different ones.
struct vexoUIDragItem : vexoUIBaseItemControl
{
    vexoUIManager* uiManager = nullptr;

    void OnEnable();
    void OnDisable();
    void ButtonDown();
    void ButtonRelease();
    void UpdateBtnPosition();
    VelkoEngine::Vector3 CalculateNewPos();

    // World-space gap from the touch to the object, taken at the press so the object does not jump
    // to the touch. With the object at x = 5 and the touch at x = 3 it is 2, and a touch that
    // moves to 4 puts the object at 6.
    VelkoEngine::Vector3 offset;
    // Guards the attaching and detaching of the per-input update, so that each happens once per
    // drag.
    bool isBtnActive = false;
};

// Has a pointer for each of three ways to show the fill: a transform, a clipped sprite and a
// sliced sprite. Whichever is used, `percent` is the one value behind it.
struct vexoUIProgressBar : VelkoEngine::TrellisBehaviour
{
    VelkoEngine::Transform* scalableBar = nullptr;
    vexoClippedSprite* clippedSpriteBar = nullptr;
    vexoSlicedSprite* slicedSpriteBar = nullptr;
    float percent = 0.0f;
    VelkoEngine::GameObject* sendMessageTarget = nullptr;
    Trellis::ScriptString* SendMessageOnProgressCompleteMethodName = nullptr;

    float Value() const { return percent; }
    void set_Value(float value);
    void Start();
    void InitializeSlicedSpriteDimensions();

    // Tells whether the sliced sprite's empty and full sizes have been worked out; until then
    // those vectors give nothing to measure a fill against.
    bool initializedSlicedSpriteDimensions = false;
    VelkoEngine::Vector2 emptySlicedSpriteDimensions;
    VelkoEngine::Vector2 fullSlicedSpriteDimensions;
    VelkoEngine::Vector2 currentDimensions;
    // Kept beside `percent` so that reaching the end can be told apart from staying there when the
    // value is set again.
    bool isProgressComplete = false;
    VexoKit::vexoCallbackList<> OnProgressComplete;
    VEXO_KIT_EVENT(OnProgressComplete)
};

// ---- layouts ----

struct vexoUILayoutItem : Trellis::ScriptObject
{
    // An entry can refer to a sprite, a mask or a nested layout, each through its own pointer. The
    // entry is a plain script object and not a component, so it reaches the scene through
    // `gameObj`.
    vexoBaseSprite* sprite = nullptr;
    vexoUIMask* UIMask = nullptr;
    vexoUILayout* layout = nullptr;
    VelkoEngine::GameObject* gameObj = nullptr;
    // The flags are independent: left and right, or top and bottom, may both be set at once.
    bool snapLeft = false, snapRight = false, snapTop = false, snapBottom = false;
    bool fixedSize = false;
    // Starts negative, which no real share can be, so an entry that was never given one can be
    // told from an entry given 0.
    float fillPercentage = -1.0f;
    float sizeProportion = 1.0f;
    bool inLayoutList = false;
    int32_t childDepth = 0;
    VelkoEngine::Vector3 oldPos;

    static vexoUILayoutItem* FixedSizeLayoutItem();
};

// A box in local space whose origin stays at its top-left corner. The
// container and sizer variants are kinds of one component: the stored
// `layoutKind` picks the reshape (0 a layout, 1 a sizer).
struct vexoUILayout : VelkoEngine::TrellisBehaviour
{
    // Together with `bMax` this starts as a unit box to the right of and below the origin: x runs
    // from 0 to 1, y from -1 to 0. A box 3 wide and 2 high with its corner still at the origin has
    // `bMin` (0, -2, 0) and `bMax` (3, 0, 0).
    VelkoEngine::Vector3 bMin = VelkoEngine::Vector3(0, -1, 0);
    VelkoEngine::Vector3 bMax = VelkoEngine::Vector3(1, 0, 0);
    Trellis::ScriptArrayOf<vexoUILayoutItem*>* layoutItems = nullptr;
    bool autoResizeCollider = false;

    // Takes changes to the two corners, where SetBounds takes the corners themselves. On the
    // default box a `dMax` of (0.5, 0, 0) asks for the right edge to go from 1 to 1.5.
    void Reshape(const VelkoEngine::Vector3& dMin, const VelkoEngine::Vector3& dMax, bool updateChildren);
    void SetBounds(const VelkoEngine::Vector3& pMin, const VelkoEngine::Vector3& pMax);
    VelkoEngine::Vector3 GetMinBounds();
    VelkoEngine::Vector3 GetMaxBounds();
    // Zero for both corners asks for no change of size, while the true flag still has the children
    // brought up to date.
    void Refresh() { Reshape(VelkoEngine::Vector3::zero(), VelkoEngine::Vector3::zero(), true); }
    int32_t ItemCount() const;
    void Reset();

    void ReshapeLayout(const VelkoEngine::Vector3& dMin, const VelkoEngine::Vector3& dMax, bool updateChildren);
    // The vector is a copy, so adding to it or removing from it leaves `layoutItems` alone;
    // SetItems takes a list back. The entries pointed to are shared, and edits to them show at
    // once.
    std::vector<vexoUILayoutItem*> Items() const;
    void SetItems(const std::vector<vexoUILayoutItem*>& items);

    // 0: a plain layout; 1: a sizer (a container).
    int32_t m_Kind = 0;
    // Carries two vectors, as the LayoutReshaped handlers of the scrollbar, the scrollable area
    // and the text field expect, so those can be attached to a layout directly.
    VexoKit::vexoCallbackList<VelkoEngine::Vector3, VelkoEngine::Vector3> OnReshape;
    VEXO_KIT_EVENT(OnReshape, VelkoEngine::Vector3, VelkoEngine::Vector3)
};

// Sets no kind of its own: a bare container keeps `m_Kind` at 0, and it is the sizer's constructor
// that moves it to 1.
struct vexoUILayoutContainer : vexoUILayout
{
    VelkoEngine::Vector2 GetInnerSize() const { return innerSize; }
    // A child comes in two parts, the layout itself and the entry that describes how it is to be
    // fitted. Removal needs the layout alone.
    void AddLayout(vexoUILayout* layout, vexoUILayoutItem* item);
    void AddLayoutAtIndex(vexoUILayout* layout, vexoUILayoutItem* item, int32_t index);
    void RemoveLayout(vexoUILayout* layout);
    void ReshapeContainer(const VelkoEngine::Vector3& dMin, const VelkoEngine::Vector3& dMax);

    VelkoEngine::Vector2 innerSize;
    // Without arguments, which matches the scrollable area's ContentLayoutChangeCallback, so that
    // method can be attached as it stands.
    VexoKit::vexoCallbackList<> OnChangeContent;
    VEXO_KIT_EVENT(OnChangeContent)
};

// Lines its children up along one axis, chosen by `horizontal`, with `margin` and `spacing` as the
// gaps.
struct vexoUILayoutContainerSizer : vexoUILayoutContainer
{
    bool horizontal = false;
    bool expand = true;
    VelkoEngine::Vector2 margin;
    float spacing = 0.0f;

    // The base has already put 0 in the field, and this body runs after it, so a sizer ends up
    // with 1. Without this line its reshape would be picked as that of a plain layout.
    vexoUILayoutContainerSizer() { m_Kind = 1; }
    void DoChildLayout();
};

// ---- scrolling ----

struct vexoUIScrollbar : VelkoEngine::TrellisBehaviour
{
    // Longer than the repeat time that follows, 0.55 against 0.45, which leaves a little more room
    // to let go before a hold starts to repeat.
    static constexpr float INITIAL_TIME_TO_REPEAT_UP_DOWN_SCROLL_BUTTON_SCROLLING_ON_HOLD = 0.55f;
    static constexpr float TIME_TO_REPEAT_UP_DOWN_SCROLL_BUTTON_SCROLLING_ON_HOLD = 0.45f;

    vexoUIItem* barUIItem = nullptr;
    float scrollBarLength = 0.0f;
    vexoUIItem* thumbBtn = nullptr;
    VelkoEngine::Transform* thumbTransform = nullptr;
    float thumbLength = 0.0f;
    vexoUIItem* upButton = nullptr;
    vexoUIItem* downButton = nullptr;
    float buttonUpDownScrollDistance = 1.0f;
    bool allowScrollWheel = true;
    int32_t scrollAxes = 1; // XAxis 0, YAxis 1
    vexoUIProgressBar* highlightProgressBar = nullptr;
    vexoUILayout* barLayoutItem = nullptr;
    Trellis::ScriptString* SendMessageOnScrollMethodName = nullptr;

    float Value() const { return percent; }
    void set_Value(float value);
    void SetScrollPercentWithoutEvent(float newScrollPercent);
    // Both fixed scrolls share ScrollDirection and differ only in sign: -1 for up, 1 for down.
    void ScrollUpFixed() { ScrollDirection(-1); }
    void ScrollDownFixed() { ScrollDirection(1); }
    void ScrollDirection(int32_t dir);
    VelkoEngine::GameObject* SendMessageTarget();
    void set_SendMessageTarget(VelkoEngine::GameObject* target);
    vexoUILayout* BarLayoutItem() const { return barLayoutItem; }
    void set_BarLayoutItem(vexoUILayout* layout);

    void Awake();
    // The thumb is placed from the fields, so `percent` needs its starting value before this runs.
    void Start() { SetScrollThumbPosition(); }
    void OnEnable();
    void OnDisable();
    void ScrollTrackButtonDown();
    void ScrollTrackButtonHoverOver();
    void ScrollTrackButtonHoverOut();
    void ScrollThumbButtonDown();
    void ScrollThumbButtonRelease();
    void ScrollUpButtonDown();
    void ScrollUpButtonUp();
    void ScrollDownButtonDown();
    void ScrollDownButtonUp();
    void TrackHoverScrollWheelChange(float mouseWheelChange);
    void MoveScrollThumbButton();
    void CheckRepeatScrollUpDownButton();
    void LayoutReshaped(VelkoEngine::Vector3 dMin, VelkoEngine::Vector3 dMax);
    void SetScrollThumbPosition();
    void ScrollToPosition(const VelkoEngine::Vector3& worldPos);
    // Where the item's touch lies in the world, at the item's depth.
    VelkoEngine::Vector3 CalculateClickWorldPos(vexoUIItem* btn) { return UIClickWorldPosition(gameObject(), btn); }
    void StartUpDownHold(int32_t state);
    void EndUpDownHold();
    // Turns the distance setting into a step of the scroll value: the default 1 gives 0.1 and 2.5
    // gives 0.25. A distance of 0 gives no step, and a negative one reverses it.
    float CalcScrollPercentOffsetButtonScrollDistance() const { return 0.1f * buttonUpDownScrollDistance; }

    vexoUIHoverItem* hoverUpButton = nullptr;
    vexoUIHoverItem* hoverDownButton = nullptr;
    bool isScrollThumbButtonDown = false;
    bool isTrackHoverOver = false;
    float percent = 0.0f;
    VelkoEngine::Vector3 moveThumbBtnOffset;
    int32_t scrollUpDownButtonState = 0;
    float timeOfUpDownButtonPressStart = 0.0f;
    float repeatUpDownButtonHoldCounter = 0.0f;
    VexoKit::vexoCallbackList<vexoUIScrollbar*> OnScroll;
    VEXO_KIT_EVENT(OnScroll, vexoUIScrollbar*)
};

struct vexoUIScrollableArea : VelkoEngine::TrellisBehaviour
{
    static constexpr float SWIPE_SCROLLING_FIRST_SCROLL_THRESHOLD = 0.02f;
    // The eight corner signs of a box, x varying fastest.
    static const VelkoEngine::Vector3 boxExtents[8];
    // Where the item's touch lies in the world, at the item's depth.
    VelkoEngine::Vector3 CalculateClickWorldPos(vexoUIItem* btn) { return UIClickWorldPosition(gameObject(), btn); }
    // Nothing: the children keep their presses.
    void UnpressAllUIItemChildren() {}
    // The same size as the scrollbar's step at its default distance, 0.1 * 1.
    static constexpr float WITHOUT_SCROLLBAR_FIXED_SCROLL_WHEEL_PERCENT = 0.1f;

    // Equal to the visible length at first, so by default the content just fits and nothing is
    // left over to scroll.
    float contentLength = 1.0f;
    float visibleAreaLength = 1.0f;
    VelkoEngine::GameObject* contentContainer = nullptr;
    vexoUIScrollbar* scrollBar = nullptr;
    vexoUIItem* backgroundUIItem = nullptr;
    int32_t scrollAxes = 1; // XAxis 0, YAxis 1
    bool allowSwipeScrolling = true;
    bool allowScrollWheel = true;
    vexoUILayout* backgroundLayoutItem = nullptr;
    vexoUILayoutContainer* contentLayoutContainer = nullptr;
    Trellis::ScriptString* SendMessageOnScrollMethodName = nullptr;

    float ContentLength() const { return contentLength; }
    // Leaves the field to ContentLengthChanged, which gets old and new values of both lengths, so
    // the two setters share one path. Setting 3 on a default area passes (1, 3, 1, 1): the content
    // grows from 1 to 3 and the visible part stays at 1.
    void set_ContentLength(float value) { ContentLengthChanged(contentLength, value, visibleAreaLength, visibleAreaLength); }
    float VisibleAreaLength() const { return visibleAreaLength; }
    // The mirror of set_ContentLength: here the content pair repeats itself and the visible pair
    // differs. Setting 0.5 on a default area passes (1, 1, 1, 0.5).
    void set_VisibleAreaLength(float value) { ContentLengthChanged(contentLength, contentLength, visibleAreaLength, value); }
    vexoUILayout* BackgroundLayoutItem() const { return backgroundLayoutItem; }
    void set_BackgroundLayoutItem(vexoUILayout* layout);
    vexoUILayoutContainer* ContentLayoutContainer() const { return contentLayoutContainer; }
    void set_ContentLayoutContainer(vexoUILayoutContainer* container);
    VelkoEngine::GameObject* SendMessageTarget();
    void set_SendMessageTarget(VelkoEngine::GameObject* target);
    float Value() const;
    void set_Value(float value);
    void SetScrollPercentWithoutEvent(float newScrollPercent);
    float MeasureContentLength();

    void OnEnable();
    void OnDisable();
    void Start() { UpdateScrollbarActiveState(); }
    // Takes what the scrollbar's OnScroll sends, so it can be the handler through which a move of
    // the bar reaches the area.
    void ScrollBarMove(vexoUIScrollbar* bar);
    void BackgroundButtonDown();
    void BackgroundButtonRelease();
    void BackgroundButtonHoverOver();
    void BackgroundButtonHoverOut();
    void BackgroundHoverOverScrollWheelChange(float mouseWheelChange);
    void BackgroundOverUpdate();
    void LayoutReshaped(VelkoEngine::Vector3 dMin, VelkoEngine::Vector3 dMax);
    void ContentLayoutChangeCallback();
    // The lengths come by value, so the previous ones stay readable after the fields have been
    // overwritten.
    void ContentLengthChanged(float prevContentLength, float newContentLength, float prevVisibleAreaLength, float newVisibleAreaLength);
    void SetContentPosition();
    void UpdateScrollbarActiveState();
    void UpdateSwipeScrollDestintationPosition();
    void TargetOnScrollCallback();
    VelkoEngine::Vector3 ContentContainerOffset();
    void set_ContentContainerOffset(const VelkoEngine::Vector3& offset);
    void UnregisterInputUpdate();

    bool isBackgroundButtonDown = false;
    bool isBackgroundButtonOver = false;
    // The swipe is tracked in local positions, so moving the whole area in the world does not
    // shift its start against its destination.
    VelkoEngine::Vector3 swipeScrollingPressDownStartLocalPos;
    VelkoEngine::Vector3 swipeScrollingContentStartLocalPos;
    VelkoEngine::Vector3 swipeScrollingContentDestLocalPos;
    bool isSwipeScrollingInProgress = false;
    VelkoEngine::Vector3 swipePrevScrollingContentPressLocalPos;
    float swipeCurrVelocity = 0.0f;
    float snapBackVelocity = 0.0f;
    // The area's own value beside the scrollbar's, which gives it a position to keep even while
    // `scrollBar` is null. With a bar present the two have to agree.
    float percent = 0.0f;
    VexoKit::vexoCallbackList<vexoUIScrollableArea*> OnScroll;
    VEXO_KIT_EVENT(OnScroll, vexoUIScrollableArea*)
};

// ---- text input ----

struct vexoUITextInput : VelkoEngine::TrellisBehaviour
{
    vexoUIItem* selectionBtn = nullptr;
    vexoTextMesh* inputLabel = nullptr;
    vexoTextMesh* emptyDisplayLabel = nullptr;
    VelkoEngine::GameObject* unSelectedStateGO = nullptr;
    VelkoEngine::GameObject* selectedStateGO = nullptr;
    VelkoEngine::GameObject* cursor = nullptr;
    float fieldLength = 1.0f;
    int32_t maxCharacterLength = 30;
    Trellis::ScriptString* emptyDisplayText = nullptr;
    bool isPasswordField = false;
    // Held as a string, so it can be null, empty or longer than one character, and code that masks
    // with it has to allow for each.
    Trellis::ScriptString* passwordChar = nullptr;
    vexoUILayout* layoutItem = nullptr;
    Trellis::ScriptString* SendMessageOnTextChangeMethodName = nullptr;

    Trellis::ScriptString* Text();
    void set_Text(Trellis::ScriptString* value);
    bool IsFocus() const { return isSelected; }
    // The form without an argument always gives the focus; to drop it, pass false to the other.
    void SetFocus() { SetFocus(true); }
    void SetFocus(bool focus);
    vexoUILayout* LayoutItem() const { return layoutItem; }
    void set_LayoutItem(vexoUILayout* layout);
    VelkoEngine::GameObject* SendMessageTarget();
    void set_SendMessageTarget(VelkoEngine::GameObject* target);

    void Awake();
    void OnEnable();
    void Start();
    void OnDisable();
    void InputSelected();
    // While the on-screen keyboard is open its text is the field's, a frame
    // at a time; when it closes or is done, the field loses the focus.
    ScriptEnumerator* TouchScreenKeyboardLoop();
    void TakeKeyboardText();
    void InputDeselected();
    void AnyPress();
    void ListenForKeyboardTextUpdate();
    void LayoutReshaped(VelkoEngine::Vector3 dMin, VelkoEngine::Vector3 dMax);
    // Works on its own copy of the string, so shortening or masking it for display leaves the
    // field's real `text` as it was.
    void FormatTextForDisplay(std::u16string shown);
    void SetState();
    void SetCursorPosition();
    void ShowDisplayText();
    void HideDisplayText();
    void SetTextUnits(const std::u16string& value);

    // Held in UTF-16 units, so its size is not always the number of characters seen: most emoji
    // take two units. A cut between those two would leave a broken character.
    std::u16string text;
    bool isSelected = false;
    bool wasStartedCalled = false;
    // Remembers whether the any-press handler is attached, so that it can be attached once and
    // removed once.
    bool wasOnAnyPressEventAttached = false;
    // Null until a keyboard is opened, so it has to be tested before its text is read.
    VelkoEngine::TouchScreenKeyboard* keyboard = nullptr;
    // The keyboard's text as last taken: it is taken only when it changed,
    // so what the frame's input string typed meanwhile is kept.
    std::u16string lastKeyboardText;
    bool listenForKeyboardText = false;
    bool isDisplayTextShown = false;
    VexoKit::vexoCallbackList<vexoUITextInput*> OnTextChange;
    VEXO_KIT_EVENT(OnTextChange, vexoUITextInput*)
};
} // namespace VexoScripts
