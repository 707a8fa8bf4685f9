/*
 * Turns the press, release, click and hover events of UI items into toggles, state buttons, hover
 * looks, scale tweens, drop-down menus and dragged objects, and also drives progress bars.
 * Controls built on one item hook its events in OnEnable and unhook them in OnDisable. A handler
 * changes the state, shows the matching looks and, in many controls, fires an event of its own.
 * Toggle groups and drop-down menus sit one level higher and listen to their buttons or rows.
 * State is set before an event fires, since listeners may call back into the same control.
 */
#include "kits/sprite/components/vexoUIControls.h"

#include <algorithm>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "kits/sprite/vexoKitLog.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/Math/Mathf.h"
#include "scripting-api/ScriptApi.h"
#include "scripting-api/Transform/Transform.h"

namespace VexoScripts
{
using VelkoEngine::Vector2;
using VelkoEngine::Vector3;
using VexoKit::Hook;
using VexoKit::Unhook;

namespace
{
// The null-checking call lets a control leave a look unassigned.
void SetLook(VelkoEngine::GameObject* look, bool active)
{
    vexoUIBaseItemControl::ChangeGameObjectActiveStateWithNullCheck(look, active);
}

// Copies the array but keeps the positions: a missing or destroyed entry becomes null, so an index
// into the result is also an index into the array. A, destroyed, C gives A, null, C, with C still
// at 2. A null array gives an empty vector.
template <class T> std::vector<T*> LiveEntries(Trellis::ScriptArrayOf<T*>* array)
{
    std::vector<T*> entries;
    if (array != nullptr)
        for (uintptr_t i = 0; i < array->m_Length; ++i)
            entries.push_back(KitAlive(array->At(i)) ? array->At(i) : nullptr);
    return entries;
}
} // namespace

// ---- toggle button ----

void vexoUIToggleButton::OnEnable()
{
    // Without an item there is nothing to hook, and the control hears no presses until it is
    // enabled again with one.
    if (!HasItem())
        return;
    Hook<&vexoUIToggleButton::ButtonDown>(uiItem->OnDown, this);
    Hook<&vexoUIToggleButton::ButtonClick>(uiItem->OnClick, this);
}

void vexoUIToggleButton::OnDisable()
{
    // The item may have been destroyed before this control; its events must not be reached through
    // the pointer then.
    if (!HasItem())
        return;
    Unhook<&vexoUIToggleButton::ButtonDown>(uiItem->OnDown, this);
    Unhook<&vexoUIToggleButton::ButtonClick>(uiItem->OnClick, this);
}

// ButtonDown and ButtonClick are both hooked, and activateOnPress picks the one that acts. The
// flag is read when the event comes, so changing it needs no new hooks.
void vexoUIToggleButton::ButtonDown()
{
    if (activateOnPress)
        ButtonToggle();
}

void vexoUIToggleButton::ButtonClick()
{
    if (!activateOnPress)
        ButtonToggle();
}

// The path taken by a press or click. Unlike set_IsOn, it also sends the message by method name
// and refuses to switch off a selected group member. The group itself can still switch a member
// off, because it goes through set_IsOn.
void vexoUIToggleButton::ButtonToggle()
{
    // A selected group member stays on.
    if (isOn && isInToggleGroup)
        return;
    isOn = !isOn;
    // The looks and isOn are up to date before OnToggle fires, because a listening group reads
    // IsOn to decide what to do.
    SetState();
    OnToggle.Fire(this);
    DoSendMessage(SendMessageOnToggleMethodName, this);
}

void vexoUIToggleButton::set_IsOn(bool value)
{
    // Setting the value it already has fires nothing, so a group can clear all its members and
    // only those that were on report a change.
    if (value == isOn)
        return;
    isOn = value;
    SetState();
    OnToggle.Fire(this);
}

void vexoUIToggleButton::SetState()
{
    SetLook(offStateGO, !isOn);
    SetLook(onStateGO, isOn);
}

// ---- toggle group ----

std::vector<vexoUIToggleButton*> vexoUIToggleButtonGroup::Members()
{
    return LiveEntries(toggleBtns);
}

// Members are switched off before they are hooked, so this clearing does not reach ButtonToggle.
// SelectByIndex comes last, because the member it switches on must already be hooked for the group
// to learn of it.
void vexoUIToggleButtonGroup::Setup()
{
    for (vexoUIToggleButton* member : Members())
        if (member != nullptr)
        {
            member->set_IsInToggleGroup(true);
            member->set_IsOn(false);
            Hook<&vexoUIToggleButtonGroup::ButtonToggle>(member->OnToggle, this);
        }
    SelectByIndex();
}

// Selects by way of the member: set_IsOn(true) fires OnToggle, which calls ButtonToggle, and that
// records the choice. An index outside the array, such as -1 or 3 with three members, becomes -1
// and clears the group. A null entry at a valid index switches nothing on and leaves the index as
// it is.
void vexoUIToggleButtonGroup::SelectByIndex()
{
    const std::vector<vexoUIToggleButton*> members = Members();
    if (selectedIndex >= 0 && size_t(selectedIndex) < members.size())
    {
        if (members[size_t(selectedIndex)] != nullptr)
            members[size_t(selectedIndex)]->set_IsOn(true);
    }
    else
    {
        selectedIndex = -1;
        ButtonToggle(nullptr);
    }
}

// Runs when a hooked member toggles, and is called directly with null to clear the selection. With
// members A, B and C and B selected, pressing C calls this with C, switches B off, sets
// selectedIndex to 2 and fires OnChange once.
void vexoUIToggleButtonGroup::ButtonToggle(vexoUIToggleButton* button)
{
    // Switching off the other members below fires their OnToggle and enters this method again with
    // a button that is off. This return keeps those nested calls from touching the selection.
    if (button != nullptr && !button->IsOn())
        return;
    const std::vector<vexoUIToggleButton*> members = Members();
    for (vexoUIToggleButton* member : members)
        if (member != nullptr && member != button)
            member->set_IsOn(false);
    // Stands after the loop, so the other members are switched off even when the selection is
    // unchanged; only the notification is left out.
    if (button == selectedToggleButton)
        return;
    selectedToggleButton = button;
    const auto found = std::find(members.begin(), members.end(), button);
    // Null, or a button that is not in the array, is stored as -1.
    selectedIndex = button != nullptr && found != members.end() ? int32_t(found - members.begin()) : -1;
    OnChange.Fire(this);
    SendUIMessage(sendMessageTarget, SendMessageOnChangeMethodName, this);
}

// The value is stored first because SelectByIndex reads it and corrects it: setting 7 with three
// members ends at -1 with nothing selected.
void vexoUIToggleButtonGroup::set_SelectedIndex(int32_t value)
{
    if (value == selectedIndex)
        return;
    selectedIndex = value;
    SelectByIndex();
}

// The present members must be released before toggleBtns is replaced, since Members reads that
// array. selectedIndex is kept, so Setup selects the same position among the new buttons: with
// index 1, the second one comes on.
void vexoUIToggleButtonGroup::AddNewToggleButtons(Trellis::ScriptArrayOf<vexoUIToggleButton*>* buttons)
{
    for (vexoUIToggleButton* member : Members())
        if (member != nullptr)
        {
            member->set_IsInToggleGroup(false);
            Unhook<&vexoUIToggleButtonGroup::ButtonToggle>(member->OnToggle, this);
            // Follows the unhook, so this group does not hear the change, though other listeners
            // of OnToggle do.
            member->set_IsOn(false);
        }
    toggleBtns = buttons;
    Setup();
}

// ---- multi-state button ----

int32_t vexoUIMultiStateToggleButton::StateCount() const
{
    // A null array counts as zero states, so the loops and bounds built on this count need no null
    // check of their own.
    return states != nullptr ? int32_t(states->m_Length) : 0;
}

void vexoUIMultiStateToggleButton::OnEnable()
{
    if (!HasItem())
        return;
    Hook<&vexoUIMultiStateToggleButton::ButtonDown>(uiItem->OnDown, this);
    Hook<&vexoUIMultiStateToggleButton::ButtonClick>(uiItem->OnClick, this);
}

void vexoUIMultiStateToggleButton::OnDisable()
{
    // Hooks and unhooks come in matching pairs; a handler added to OnEnable needs its counterpart
    // here.
    if (!HasItem())
        return;
    Unhook<&vexoUIMultiStateToggleButton::ButtonDown>(uiItem->OnDown, this);
    Unhook<&vexoUIMultiStateToggleButton::ButtonClick>(uiItem->OnClick, this);
}

void vexoUIMultiStateToggleButton::ButtonDown()
{
    if (activateOnPress)
        Advance();
}

void vexoUIMultiStateToggleButton::ButtonClick()
{
    if (!activateOnPress)
        Advance();
}

// Steps on and wraps around: with three states the index runs 0, 1, 2, 0. From 3, where no state
// shows, the next step also leads to 0.
void vexoUIMultiStateToggleButton::Advance()
{
    set_Index(index + 1 < StateCount() ? index + 1 : 0);
}

// With three states, -2 becomes 0 and 9 becomes 3; with no states the value becomes 0. The
// comparison comes after the clamp, so a value that is clamped back to the present index fires
// nothing.
void vexoUIMultiStateToggleButton::set_Index(int32_t value)
{
    // The count itself is allowed: then no state shows.
    value = std::clamp(value, 0, StateCount());
    if (value == index)
        return;
    index = value;
    SetState();
    OnStateToggle.Fire(this);
    DoSendMessage(SendMessageOnStateToggleMethodName, this);
}

// Shows the state at index and hides the others. Missing or destroyed entries are skipped but
// still take up their position. activeInHierarchy is checked first, so SetActive is called only
// where the object's activity differs from the wanted one.
void vexoUIMultiStateToggleButton::SetState()
{
    for (int32_t i = 0; i < StateCount(); ++i)
    {
        VelkoEngine::GameObject* state = states->At(uintptr_t(i));
        if (!KitAlive(state))
            continue;
        if (i == index && !state->activeInHierarchy())
            state->SetActive(true);
        else if (i != index && state->activeInHierarchy())
            state->SetActive(false);
    }
}

// ---- up/down buttons ----

void vexoUIUpDownButton::OnEnable()
{
    if (!HasItem())
        return;
    Hook<&vexoUIUpDownButton::ButtonDown>(uiItem->OnDown, this);
    // useOnReleaseInsteadOfOnUp chooses the event here and again in OnDisable. It must hold the
    // same value both times, or the unhook addresses the event that was not hooked.
    Hook<&vexoUIUpDownButton::ButtonUp>(useOnReleaseInsteadOfOnUp ? uiItem->OnRelease : uiItem->OnUp, this);
}

void vexoUIUpDownButton::OnDisable()
{
    if (!HasItem())
        return;
    Unhook<&vexoUIUpDownButton::ButtonDown>(uiItem->OnDown, this);
    Unhook<&vexoUIUpDownButton::ButtonUp>(useOnReleaseInsteadOfOnUp ? uiItem->OnRelease : uiItem->OnUp, this);
}

void vexoUIUpDownButton::ButtonDown()
{
    isDown = true;
    SetState();
}

void vexoUIUpDownButton::ButtonUp()
{
    isDown = false;
    SetState();
}

// The two looks exclude each other, and both are set on each change, so it does not matter which
// was showing before.
void vexoUIUpDownButton::SetState()
{
    SetLook(upStateGO, !isDown);
    SetLook(downStateGO, isDown);
}

void vexoUIUpDownHoverButton::OnEnable()
{
    if (!HasItem())
        return;
    Hook<&vexoUIUpDownHoverButton::ButtonDown>(uiItem->OnDown, this);
    Hook<&vexoUIUpDownHoverButton::ButtonUp>(useOnReleaseInsteadOfOnUp ? uiItem->OnRelease : uiItem->OnUp, this);
    Hook<&vexoUIUpDownHoverButton::ButtonHoverOver>(uiItem->OnHoverOver, this);
    Hook<&vexoUIUpDownHoverButton::ButtonHoverOut>(uiItem->OnHoverOut, this);
}

void vexoUIUpDownHoverButton::OnDisable()
{
    if (!HasItem())
        return;
    Unhook<&vexoUIUpDownHoverButton::ButtonDown>(uiItem->OnDown, this);
    Unhook<&vexoUIUpDownHoverButton::ButtonUp>(useOnReleaseInsteadOfOnUp ? uiItem->OnRelease : uiItem->OnUp, this);
    Unhook<&vexoUIUpDownHoverButton::ButtonHoverOver>(uiItem->OnHoverOver, this);
    Unhook<&vexoUIUpDownHoverButton::ButtonHoverOut>(uiItem->OnHoverOut, this);
}

// The four handlers keep isDown and isHover apart but fire OnToggleOver only when the pair changes
// between neither set and at least one set. For hover, press, release and leave in that order, the
// event comes at the hover and at the leave, not at the press or release.
void vexoUIUpDownHoverButton::ButtonDown()
{
    if (isDown)
        return;
    isDown = true;
    SetState();
    if (!isHover)
        OnToggleOver.Fire(this);
}

void vexoUIUpDownHoverButton::ButtonUp()
{
    if (!isDown)
        return;
    isDown = false;
    SetState();
    // Released with the pointer still on the item, the button remains over, so there is nothing to
    // report.
    if (!isHover)
        OnToggleOver.Fire(this);
}

void vexoUIUpDownHoverButton::ButtonHoverOver()
{
    if (isHover)
        return;
    isHover = true;
    SetState();
    // A button that is already down has reported itself as over; hovering then changes the look
    // alone.
    if (!isDown)
        OnToggleOver.Fire(this);
}

void vexoUIUpDownHoverButton::ButtonHoverOut()
{
    if (!isHover)
        return;
    isHover = false;
    SetState();
    // Leaving while the button is held keeps it over. The event then comes later, from ButtonUp.
    if (!isDown)
        OnToggleOver.Fire(this);
}

// Sets the state from code, as the drop-down menu does to mark a row. True sets isHover and leaves
// isDown alone, while false clears both. Unlike the four handlers, this also sends the message by
// method name.
void vexoUIUpDownHoverButton::set_IsOver(bool value)
{
    if (value == isDown && !isHover)
        return;
    if (value)
        isHover = true;
    else
        isDown = isHover = false;
    SetState();
    OnToggleOver.Fire(this);
    DoSendMessage(SendMessageOnToggleOverMethodName, this);
}

// The up look shows when neither flag is set. One object may serve as both the down and the hover
// look; two calls on it would let the second undo the first, for example hiding it while pressed
// but not hovered. That case therefore makes one call with both flags joined.
void vexoUIUpDownHoverButton::SetState()
{
    SetLook(upStateGO, !isDown && !isHover);
    if (downStateGO != hoverOverStateGO)
    {
        SetLook(downStateGO, isDown);
        SetLook(hoverOverStateGO, isHover);
    }
    else
        SetLook(downStateGO, isDown || isHover);
}

// ---- hover item ----

void vexoUIHoverItem::OnEnable()
{
    if (!HasItem())
        return;
    Hook<&vexoUIHoverItem::HoverOver>(uiItem->OnHoverOver, this);
    Hook<&vexoUIHoverItem::HoverOut>(uiItem->OnHoverOut, this);
}

void vexoUIHoverItem::OnDisable()
{
    if (!HasItem())
        return;
    Unhook<&vexoUIHoverItem::HoverOver>(uiItem->OnHoverOver, this);
    Unhook<&vexoUIHoverItem::HoverOut>(uiItem->OnHoverOut, this);
}

// Repeated reports of the same hover state end at the comparison, so the event and the message
// come once per change.
void vexoUIHoverItem::set_IsOver(bool value)
{
    if (value == isOver)
        return;
    isOver = value;
    SetState();
    OnToggleHover.Fire(this);
    DoSendMessage(SendMessageOnToggleHoverMethodName, this);
}

void vexoUIHoverItem::SetState()
{
    SetLook(overStateGO, isOver);
    SetLook(outStateGO, !isOver);
}

// ---- tween item ----

void vexoUITweenItem::Awake()
{
    // OnEnable and ButtonDown write onUpScale to the transform, so the object's own scale has to
    // be read before either of them runs.
    onUpScale = transform()->localScale();
}

void vexoUITweenItem::OnEnable()
{
    if (HasItem())
    {
        Hook<&vexoUITweenItem::ButtonDown>(uiItem->OnDown, this);
        // Without canButtonBeHeldDown the item's up event is not listened to. OnDisable tests the
        // same two flags, so they must not change while the component is enabled.
        if (canButtonBeHeldDown)
            Hook<&vexoUITweenItem::ButtonUp>(useOnReleaseInsteadOfOnUp ? uiItem->OnRelease : uiItem->OnUp, this);
    }
    // A tween cut short by disabling is dropped, not resumed: the object starts again at its
    // resting scale.
    internalTweenInProgress = false;
    tweenTimeElapsed = 0.0f;
    transform()->set_localScale(onUpScale);
}

void vexoUITweenItem::OnDisable()
{
    if (!HasItem())
        return;
    Unhook<&vexoUITweenItem::ButtonDown>(uiItem->OnDown, this);
    if (canButtonBeHeldDown)
        Unhook<&vexoUITweenItem::ButtonUp>(useOnReleaseInsteadOfOnUp ? uiItem->OnRelease : uiItem->OnUp, this);
}

void vexoUITweenItem::ButtonDown()
{
    // A duration of zero or less jumps straight to the end scale. No tween is started, so Update
    // does not divide by such a duration.
    if (tweenDuration <= 0.0f)
    {
        transform()->set_localScale(onDownScale);
        return;
    }
    // A press begins at the resting scale, even if an earlier tween left the object somewhere in
    // between.
    transform()->set_localScale(onUpScale);
    tweenTargetScale = onDownScale;
    tweenStartingScale = transform()->localScale();
    StartTween();
}

void vexoUITweenItem::ButtonUp()
{
    if (tweenDuration <= 0.0f)
    {
        transform()->set_localScale(onUpScale);
        return;
    }
    tweenTargetScale = onUpScale;
    // The way back begins at the scale reached so far, but a running clock goes on. With a
    // duration of 0.2 and a release at 0.1, an Update of 0.02 brings the time to 0.12 and the
    // scale to 0.6 of the way towards onUpScale.
    tweenStartingScale = transform()->localScale();
    StartTween();
}

void vexoUITweenItem::StartTween()
{
    // A running tween takes the new ends without restarting its clock.
    if (internalTweenInProgress)
        return;
    internalTweenInProgress = true;
    tweenTimeElapsed = 0.0f;
    transform()->set_localScale(Vector3::Lerp(tweenStartingScale, tweenTargetScale, 0.0f));
}

void vexoUITweenItem::Update()
{
    if (!internalTweenInProgress)
        return;
    tweenTimeElapsed += vexoUITime::deltaTime();
    if (tweenTimeElapsed < tweenDuration)
    {
        transform()->set_localScale(
            Vector3::Lerp(tweenStartingScale, tweenTargetScale, VelkoEngine::Mathf::Clamp01(tweenTimeElapsed / tweenDuration)));
        return;
    }
    // The last frame may overshoot the duration, so the target itself is written. With a duration
    // of 0.1 and frames of 0.04, the time runs 0.04, 0.08, 0.12, and the third frame ends here.
    transform()->set_localScale(tweenTargetScale);
    // Must be cleared before ButtonUp is called, because StartTween returns early while it is set.
    internalTweenInProgress = false;
    if (!canButtonBeHeldDown)
        ButtonUp();
}

// ---- drop-down menu ----

Trellis::ScriptString* vexoUIDropDownItem::LabelText()
{
    return KitAlive(label) ? label->text() : nullptr;
}

// The new text is set and then committed, the same pair of calls the menu makes for its own text
// mesh. With a missing or destroyed label this does nothing, and LabelText gives null.
void vexoUIDropDownItem::set_LabelText(Trellis::ScriptString* text)
{
    if (!KitAlive(label))
        return;
    label->set_text(text);
    label->Commit();
}

void vexoUIDropDownItem::OnEnable()
{
    if (HasItem())
        Hook<&vexoUIDropDownItem::ItemSelected>(uiItem->OnClick, this);
}

void vexoUIDropDownItem::OnDisable()
{
    if (HasItem())
        Unhook<&vexoUIDropDownItem::ItemSelected>(uiItem->OnClick, this);
}

// Passes the row itself along with the click, so the menu can serve all its rows with one handler.
void vexoUIDropDownItem::ItemSelected()
{
    OnItemSelected.Fire(this);
}

vexoUIDropDownMenu::vexoUIDropDownMenu()
{
    itemList = ScriptListOfValues<Trellis::ScriptString*>({});
}

// Appends startingItemList to whatever itemList already holds, so items given before Awake stay in
// front. The index is stored directly and not through set_Index, because UpdateList ends in
// SetSelectedItem, which corrects an index out of range and notifies once.
void vexoUIDropDownMenu::Awake()
{
    if (itemList == nullptr)
        itemList = ScriptListOfValues<Trellis::ScriptString*>({});
    if (startingItemList != nullptr)
        for (uintptr_t i = 0; i < startingItemList->m_Length; ++i)
            ScriptListAdd(itemList, startingItemList->At(i));
    index = startingIndex;
    // The template is only a source for copies and is not shown as a row itself.
    if (KitAlive(dropDownItemTemplate))
        dropDownItemTemplate->gameObject()->SetActive(false);
    UpdateList();
}

void vexoUIDropDownMenu::OnEnable()
{
    if (KitAlive(dropDownButton))
        Hook<&vexoUIDropDownMenu::ExpandButtonPressed>(dropDownButton->OnDown, this);
}

void vexoUIDropDownMenu::OnDisable()
{
    if (KitAlive(dropDownButton))
        Unhook<&vexoUIDropDownMenu::ExpandButtonPressed>(dropDownButton->OnDown, this);
}

// The rows' events hold hooks to this menu, which have to go before the menu does. Rows or hover
// buttons that are already destroyed are passed over.
void vexoUIDropDownMenu::OnDestroy()
{
    for (vexoUIDropDownItem* row : dropDownItems)
    {
        if (!KitAlive(row))
            continue;
        Unhook<&vexoUIDropDownMenu::ItemSelected>(row->OnItemSelected, this);
        if (KitAlive(row->upDownHoverBtn))
            Unhook<&vexoUIDropDownMenu::DropDownItemHoverBtnToggle>(row->upDownHoverBtn->OnToggleOver, this);
    }
}

void vexoUIDropDownMenu::ExpandButtonPressed()
{
    if (isExpanded)
        CollapseList();
    else
        ExpandList();
}

// Copies the template, puts the copy under the menu and hooks its events. The result is null when
// the template is gone or the copy has no vexoUIDropDownItem, which tells UpdateList to stop
// adding rows.
vexoUIDropDownItem* vexoUIDropDownMenu::CreateAnotherDropDownItem()
{
    if (!KitAlive(dropDownItemTemplate))
        return nullptr;
    VelkoEngine::GameObject* source = dropDownItemTemplate->gameObject();
    auto* clone = static_cast<VelkoEngine::GameObject*>(
        VelkoEngine::Object::Instantiate(source, Vector3::zero(), VelkoEngine::Quaternion::identity()));
    if (!KitAlive(clone))
        return nullptr;
    clone->set_name(Trellis::NewString("DropDownItem"));
    VelkoEngine::Transform* place = clone->transform();
    VelkoEngine::Transform* templatePlace = source->transform();
    place->set_parent(transform());
    // Local position, rotation and scale are relative to the parent, so they are written after
    // set_parent.
    place->set_localPosition(templatePlace->localPosition());
    place->set_localRotation(templatePlace->localRotation());
    place->set_localScale(templatePlace->localScale());
    vexoUIDropDownItem* row = KitScriptOn<vexoUIDropDownItem>(clone);
    if (row == nullptr)
        return nullptr;
    Hook<&vexoUIDropDownMenu::ItemSelected>(row->OnItemSelected, this);
    // Looked up on the copy itself, so that each row has its own hover button. A row without one
    // can still be selected but takes no highlight.
    row->upDownHoverBtn = KitScriptOn<vexoUIUpDownHoverButton>(clone);
    if (row->upDownHoverBtn != nullptr)
        Hook<&vexoUIDropDownMenu::DropDownItemHoverBtnToggle>(row->upDownHoverBtn->OnToggleOver, this);
    return row;
}

// Fits the rows to itemList: hides the surplus, adds what is missing, then places, labels and
// numbers them. Rows are kept for reuse. Going from 5 items to 3 hides rows 3 and 4, and going on
// to 4 needs no new copy.
void vexoUIDropDownMenu::UpdateList()
{
    const size_t count = size_t(ItemCount());
    for (size_t i = count; i < dropDownItems.size(); ++i)
        if (KitAlive(dropDownItems[i]))
            dropDownItems[i]->gameObject()->SetActive(false);
    while (dropDownItems.size() < count)
    {
        vexoUIDropDownItem* row = CreateAnotherDropDownItem();
        // When no row can be made, the size would not grow and the loop would not end without this
        // break. The menu then works with the rows it has.
        if (row == nullptr)
            break;
        dropDownItems.push_back(row);
    }
    const bool layouts = KitAlive(menuLayoutItem) && KitAlive(templateLayoutItem);
    for (size_t i = 0; i < count && i < dropDownItems.size(); ++i)
    {
        vexoUIDropDownItem* row = dropDownItems[i];
        VelkoEngine::Transform* place = row->transform();
        Vector3 position = place->localPosition();
        // Rows stack downwards. With layout items, a menu bMin.y of -0.5 and a template reaching
        // from 0 to 0.25 put row 2 at -0.5 - 2 * 0.25 = -1. Without them, a menu height of 0.5 and
        // a row height of 0.25 give the same -1.
        position.y = layouts ? menuLayoutItem->bMin.y - float(i) * (templateLayoutItem->bMax.y - templateLayoutItem->bMin.y)
                             : -height - float(i) * row->height;
        place->set_localPosition(position);
        if (KitAlive(row->label))
            row->set_LabelText(ScriptListAt(itemList, int32_t(i)));
        // ItemSelected passes this number to set_Index, so it must match the row's position in
        // itemList.
        row->set_Index(int32_t(i));
    }
    // Needed even when the index is unchanged, because the item at that index may now be a
    // different one.
    SetSelectedItem();
}

void vexoUIDropDownMenu::ExpandList()
{
    isExpanded = true;
    // Limited by both counts: there may be fewer rows than items when a copy failed, and more rows
    // than items after the list has shrunk.
    const size_t shown = std::min(size_t(ItemCount()), dropDownItems.size());
    for (size_t i = 0; i < shown; ++i)
        if (KitAlive(dropDownItems[i]))
            dropDownItems[i]->gameObject()->SetActive(true);
    // Marks the row of the current item. set_IsOver fires OnToggleOver, through which
    // DropDownItemHoverBtnToggle takes the mark off the other rows.
    if (index >= 0 && size_t(index) < shown && KitAlive(dropDownItems[size_t(index)]))
        if (vexoUIUpDownHoverButton* highlight = dropDownItems[size_t(index)]->upDownHoverBtn; KitAlive(highlight))
            highlight->set_IsOver(true);
}

// Hides the rows but keeps them and their hooks for the next ExpandList.
void vexoUIDropDownMenu::CollapseList()
{
    isExpanded = false;
    for (vexoUIDropDownItem* row : dropDownItems)
        if (KitAlive(row))
            row->gameObject()->SetActive(false);
}

// The list is closed before the index changes, so listeners to the selection event find the menu
// already collapsed.
void vexoUIDropDownMenu::ItemSelected(vexoUIDropDownItem* row)
{
    if (isExpanded)
        CollapseList();
    set_Index(row->Index());
}

// Keeps the highlight on one row at a time. Clearing the others fires their OnToggleOver and
// enters this method again, but those nested calls end at the first check because their button is
// no longer over.
void vexoUIDropDownMenu::DropDownItemHoverBtnToggle(vexoUIUpDownHoverButton* button)
{
    if (!button->IsOver())
        return;
    for (vexoUIDropDownItem* row : dropDownItems)
        if (KitAlive(row) && KitAlive(row->upDownHoverBtn) && row->upDownHoverBtn != button)
            row->upDownHoverBtn->set_IsOver(false);
}

// Values out of range move to the nearest end: with three items, 7 becomes 2 and -1 becomes 0. The
// empty list is handled apart because clamp needs an upper bound that is not below the lower one.
// Setting the same index again still fires the change event.
void vexoUIDropDownMenu::set_Index(int32_t value)
{
    index = ItemCount() == 0 ? 0 : std::clamp(value, 0, ItemCount() - 1);
    SetSelectedItem();
}

Trellis::ScriptString* vexoUIDropDownMenu::SelectedItem()
{
    // The range check also covers an empty list, where index is 0 but there is no entry to read.
    return index >= 0 && index < ItemCount() ? ScriptListAt(itemList, index) : Trellis::NewString("");
}

void vexoUIDropDownMenu::SetSelectedItem()
{
    // Goes back to the first item, not to the nearest as set_Index does: index 4 in a list cut to
    // three items becomes 0.
    if (index < 0 || index >= ItemCount())
        index = 0;
    if (KitAlive(selectedTextMesh))
    {
        selectedTextMesh->set_text(SelectedItem());
        selectedTextMesh->Commit();
    }
    // Fired after the index is corrected and the text is shown, so a listener that asks for
    // SelectedItem gets the item on display.
    OnSelectedItemChange.Fire();
    SendUIMessage(SendMessageTarget(), SendMessageOnSelectedItemChangeMethodName, this);
}

// The menu keeps no target of its own but uses the one stored on dropDownButton. Without a live
// button the getter gives null and the setter does nothing.
VelkoEngine::GameObject* vexoUIDropDownMenu::SendMessageTarget()
{
    return KitAlive(dropDownButton) ? dropDownButton->sendMessageTarget : nullptr;
}

void vexoUIDropDownMenu::set_SendMessageTarget(VelkoEngine::GameObject* target)
{
    if (KitAlive(dropDownButton) && dropDownButton->sendMessageTarget != target)
        dropDownButton->sendMessageTarget = target;
}

// ---- drag item ----

void vexoUIDragItem::OnEnable()
{
    if (!HasItem())
        return;
    Hook<&vexoUIDragItem::ButtonDown>(uiItem->OnDown, this);
    Hook<&vexoUIDragItem::ButtonRelease>(uiItem->OnRelease, this);
}

void vexoUIDragItem::OnDisable()
{
    // No early return here, unlike in the other controls: a drag in progress has to be ended below
    // even when the item is gone.
    if (HasItem())
    {
        Unhook<&vexoUIDragItem::ButtonDown>(uiItem->OnDown, this);
        Unhook<&vexoUIDragItem::ButtonRelease>(uiItem->OnRelease, this);
    }
    // Otherwise the manager's OnInputUpdate would go on moving the object after this component is
    // disabled.
    if (isBtnActive)
    {
        if (vexoUIManager* manager = vexoUIManager::Instance_NoCreate())
            Unhook<&vexoUIDragItem::UpdateBtnPosition>(manager->OnInputUpdate, this);
        isBtnActive = false;
    }
}

// The object follows the input only during a drag: the update hook is added at the press and
// removed at the release or on disabling. isBtnActive keeps a second press without a release from
// adding another hook.
void vexoUIDragItem::ButtonDown()
{
    if (!isBtnActive)
        if (vexoUIManager* manager = vexoUIManager::Instance())
            Hook<&vexoUIDragItem::UpdateBtnPosition>(manager->OnInputUpdate, this);
    isBtnActive = true;
    // CalculateNewPos adds offset, so the old one must be zero while the new one is measured. With
    // the object at x 5 and the pointer at 3, offset becomes 2, and the object does not jump at
    // the press. Moving the pointer to 4 then puts it at 6.
    offset = Vector3::zero();
    offset = transform()->position() - CalculateNewPos();
}

Vector3 vexoUIDragItem::CalculateNewPos()
{
    // In the dragged object's own plane, which may lie apart from its item's.
    return UIClickWorldPositionAt(gameObject(), uiItem, transform()->position().z) + offset;
}

void vexoUIDragItem::UpdateBtnPosition()
{
    transform()->set_position(CalculateNewPos());
}

// Without an active drag there is no update hook to remove, so the manager is not asked for.
void vexoUIDragItem::ButtonRelease()
{
    if (isBtnActive)
        if (vexoUIManager* manager = vexoUIManager::Instance_NoCreate())
            Unhook<&vexoUIDragItem::UpdateBtnPosition>(manager->OnInputUpdate, this);
    isBtnActive = false;
}

// ---- progress bar ----

void vexoUIProgressBar::Start()
{
    // The full size has to be measured first, because set_Value resizes the sliced sprite. Passing
    // percent through set_Value then clamps the stored value and shows it.
    InitializeSlicedSpriteDimensions();
    set_Value(percent);
}

// Runs once, since a later run would take an already shortened bar for the full one. set_Value
// calls it too, because a value may be set before Start.
void vexoUIProgressBar::InitializeSlicedSpriteDimensions()
{
    if (initializedSlicedSpriteDimensions)
        return;
    initializedSlicedSpriteDimensions = true;
    if (!KitAlive(slicedSpriteBar))
        return;
    fullSlicedSpriteDimensions = slicedSpriteBar->dimensions();
    // The width at zero percent, derived from the borders: a bounds x of 2, two borders of 0.1 and
    // a texel x of 0.05 give 2 * 0.2 / 0.05 = 8. It stays 0 without a sprite definition, with
    // fewer than two bounds entries, or when the texel size would mean dividing by zero.
    float emptyWidth = 0.0f;
    if (const VexoKit::vexoSpriteDefinition* definition = slicedSpriteBar->m_Model.CurrentSprite())
        if (definition->boundsData.size() > 1 && definition->texelSize.x != 0.0f)
            emptyWidth =
                definition->boundsData[1].x * (slicedSpriteBar->borderLeft + slicedSpriteBar->borderRight) / definition->texelSize.x;
    emptySlicedSpriteDimensions = Vector2(emptyWidth, fullSlicedSpriteDimensions.y);
}

// Drives the first live bar in the order clipped, scalable, sliced and leaves the others alone.
// Outside play mode the clamped percent is stored, but no bar moves and no event fires.
void vexoUIProgressBar::set_Value(float value)
{
    percent = VelkoEngine::Mathf::Clamp01(value);
    if (!VelkoEngine::Application::isPlaying())
        return;
    if (KitAlive(clippedSpriteBar))
    {
        const VelkoEngine::Rect clip = clippedSpriteBar->ClipRect();
        // The last two arguments are sizes, not edges. Subtracting the start puts the far edge at
        // percent across and at 1 upwards: with m_XMin at 0.25 and percent at 0.75, the width is
        // 0.5.
        clippedSpriteBar->set_ClipRect(VelkoEngine::Rect(clip.m_XMin, clip.m_YMin, percent - clip.m_XMin, 1.0f - clip.m_YMin));
    }
    else if (KitAlive(scalableBar))
    {
        // Only x follows the value, so a full bar has an x scale of 1 whatever it was before; y
        // and z are kept.
        const Vector3 scale = scalableBar->localScale();
        scalableBar->set_localScale(Vector3(percent, scale.y, scale.z));
    }
    else if (KitAlive(slicedSpriteBar))
    {
        InitializeSlicedSpriteDimensions();
        // With an empty width of 8 and a full width of 108, a percent of 0.5 gives 58. Starting
        // from the empty width and not from 0 leaves room for the borders.
        currentDimensions = Vector2(VelkoEngine::Mathf::Lerp(emptySlicedSpriteDimensions.x, fullSlicedSpriteDimensions.x, percent),
                                    fullSlicedSpriteDimensions.y);
        slicedSpriteBar->set_dimensions(currentDimensions);
    }
    // Makes completion fire once per filling. The values 0.9, 1 and 1.2 fire at 1 alone, since 1.2
    // is clamped to 1 with the flag already set. A drop to 0.5 clears the flag, and the next 1
    // fires again.
    if (isProgressComplete)
    {
        if (percent < 1.0f)
            isProgressComplete = false;
    }
    else if (percent == 1.0f)
    {
        // Set before the event, so a listener that sets the value to 1 again does not cause a
        // second one.
        isProgressComplete = true;
        OnProgressComplete.Fire();
        SendUIMessage(sendMessageTarget, SendMessageOnProgressCompleteMethodName, this);
    }
}

// ---- registrations ----


// ---- script rows ------------------------------------------------------------------

// The press controls that may answer on release instead of on up.
#define VEXO_UI_RELEASE_ROWS(Class)                                                                                                       \
    VELKO_API_ROW(Class, "get_UseOnReleaseInsteadOfOnUp", &Class::UseOnReleaseInsteadOfOnUp)                                           \
    VELKO_API_ROW(Class, "InternalSetUseOnReleaseInsteadOfOnUp", &Class::InternalSetUseOnReleaseInsteadOfOnUp)

// The rows bind script names to members, class by class. Each class with rows here also calls
// AddScriptApiMethods in its registration below.
VEXO_KIT_PROPERTY_ROWS(vexoUIToggleButton, IsOn)
VEXO_KIT_PROPERTY_ROWS(vexoUIToggleButton, IsInToggleGroup)
VEXO_KIT_EVENT_ROWS(vexoUIToggleButton, OnToggle)
VELKO_API_ROW(vexoUIToggleButtonGroup, "get_ToggleBtns", &vexoUIToggleButtonGroup::ToggleBtns)
VEXO_KIT_PROPERTY_ROWS(vexoUIToggleButtonGroup, SelectedIndex)
VEXO_KIT_PROPERTY_ROWS(vexoUIToggleButtonGroup, SelectedToggleButton)
VEXO_KIT_EVENT_ROWS(vexoUIToggleButtonGroup, OnChange)
VEXO_KIT_PROPERTY_ROWS(vexoUIMultiStateToggleButton, Index)
VEXO_KIT_EVENT_ROWS(vexoUIMultiStateToggleButton, OnStateToggle)
VEXO_UI_RELEASE_ROWS(vexoUIUpDownButton)
VEXO_UI_RELEASE_ROWS(vexoUIUpDownHoverButton)
VEXO_KIT_PROPERTY_ROWS(vexoUIUpDownHoverButton, IsOver)
VEXO_KIT_EVENT_ROWS(vexoUIUpDownHoverButton, OnToggleOver)
VEXO_KIT_PROPERTY_ROWS(vexoUIHoverItem, IsOver)
VEXO_KIT_EVENT_ROWS(vexoUIHoverItem, OnToggleHover)
VEXO_UI_RELEASE_ROWS(vexoUITweenItem)
VEXO_KIT_PROPERTY_ROWS(vexoUIDropDownItem, Index)
VEXO_KIT_PROPERTY_ROWS(vexoUIDropDownItem, LabelText)
VEXO_KIT_EVENT_ROWS(vexoUIDropDownItem, OnItemSelected)
VEXO_KIT_PROPERTY_ROWS(vexoUIDropDownMenu, Index)
VELKO_API_ROW(vexoUIDropDownMenu, "get_SelectedItem", &vexoUIDropDownMenu::SelectedItem)
VEXO_KIT_PROPERTY_ROWS(vexoUIDropDownMenu, SendMessageTarget)
VEXO_KIT_PROPERTY_ROWS(vexoUIDropDownMenu, MenuLayoutItem)
VEXO_KIT_PROPERTY_ROWS(vexoUIDropDownMenu, TemplateLayoutItem)
VEXO_KIT_EVENT_ROWS(vexoUIDropDownMenu, OnSelectedItemChange)
VELKO_API_ROW(vexoUIDropDownMenu, "UpdateList", &vexoUIDropDownMenu::UpdateList)
VEXO_KIT_PROPERTY_ROWS(vexoUIDropDownMenu, ItemList)
VELKO_API_ROW(vexoUIDropDownMenu, "SetSelectedItem", &vexoUIDropDownMenu::SetSelectedItem)
VELKO_API_ROW(vexoUIToggleButtonGroup, "AddNewToggleButtons", &vexoUIToggleButtonGroup::AddNewToggleButtons)
VEXO_KIT_EVENT_ROWS(vexoUIProgressBar, OnProgressComplete)
VEXO_KIT_PROPERTY_ROWS(vexoUIProgressBar, Value)
VELKO_API_ROW(vexoUIDragItem, "ButtonDown", &vexoUIDragItem::ButtonDown)
VELKO_API_ROW(vexoUIDragItem, "ButtonRelease", &vexoUIDragItem::ButtonRelease)

namespace
{
// One entry for each kind of control that an event passes to its listeners. The menu's
// OnSelectedItemChange and the bar's OnProgressComplete fire without an argument and have no entry
// here.
VEXO_KIT_EVENT_CLASS(s_VexoToggleEventScript, "vexoKitEvent(vexoUIToggleButton)", vexoUIToggleButton*)
VEXO_KIT_EVENT_CLASS(s_VexoToggleGroupEventScript, "vexoKitEvent(vexoUIToggleButtonGroup)", vexoUIToggleButtonGroup*)
VEXO_KIT_EVENT_CLASS(s_VexoMultiStateEventScript, "vexoKitEvent(vexoUIMultiStateToggleButton)", vexoUIMultiStateToggleButton*)
VEXO_KIT_EVENT_CLASS(s_VexoUpDownHoverEventScript, "vexoKitEvent(vexoUIUpDownHoverButton)", vexoUIUpDownHoverButton*)
VEXO_KIT_EVENT_CLASS(s_VexoHoverEventScript, "vexoKitEvent(vexoUIHoverItem)", vexoUIHoverItem*)
VEXO_KIT_EVENT_CLASS(s_VexoDropDownItemEventScript, "vexoKitEvent(vexoUIDropDownItem)", vexoUIDropDownItem*)

const ScriptBehaviourRegistration<vexoUIToggleButton, vexoUIBaseItemControl>
    s_VexoUIToggleButtonScript(kVexoAssemblyName, "", "vexoUIToggleButton",
                               [](auto& c)
                               {
                                   c.Field("offStateGO", &vexoUIToggleButton::offStateGO);
                                   c.Field("onStateGO", &vexoUIToggleButton::onStateGO);
                                   c.Field("activateOnPress", &vexoUIToggleButton::activateOnPress);
                                   // Registered as the plain member, so a value written through
                                   // this field does not pass through set_IsOn: no look changes
                                   // and no OnToggle fires.
                                   c.Field("isOn", &vexoUIToggleButton::isOn);
                                   c.Field("SendMessageOnToggleMethodName", &vexoUIToggleButton::SendMessageOnToggleMethodName);
                                   AddScriptApiMethods<vexoUIToggleButton>(c);
                               });
const VelkoEngine::ClassAttributes<vexoUIToggleButton> s_VexoUIToggleButtonScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/UI/vexoUIToggleButton")};
// Names vexoUIToggleButton as its base and adds just the one field of its own.
const ScriptBehaviourRegistration<vexoUIToggleControl, vexoUIToggleButton>
    s_VexoUIToggleControlScript(kVexoAssemblyName, "", "vexoUIToggleControl",
                                [](auto& c) { c.Field("descriptionTextMesh", &vexoUIToggleControl::descriptionTextMesh); });
const VelkoEngine::ClassAttributes<vexoUIToggleControl> s_VexoUIToggleControlScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/UI/vexoUIToggleControl")};
const ScriptBehaviourRegistration<vexoUIToggleButtonGroup>
    s_VexoUIToggleButtonGroupScript(kVexoAssemblyName, "", "vexoUIToggleButtonGroup",
                                    [](auto& c)
                                    {
                                        c.Field("toggleBtns", &vexoUIToggleButtonGroup::toggleBtns);
                                        c.Field("sendMessageTarget", &vexoUIToggleButtonGroup::sendMessageTarget);
                                        // Written without selecting anything; the position takes
                                        // effect when Setup calls SelectByIndex.
                                        c.Field("selectedIndex", &vexoUIToggleButtonGroup::selectedIndex);
                                        c.Field("SendMessageOnChangeMethodName", &vexoUIToggleButtonGroup::SendMessageOnChangeMethodName);
                                        AddScriptApiMethods<vexoUIToggleButtonGroup>(c);
                                    });
const VelkoEngine::ClassAttributes<vexoUIToggleButtonGroup> s_VexoUIToggleButtonGroupScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/UI/vexoUIToggleButtonGroup")};
const ScriptBehaviourRegistration<vexoUIMultiStateToggleButton, vexoUIBaseItemControl>
    s_VexoUIMultiStateToggleButtonScript(kVexoAssemblyName, "", "vexoUIMultiStateToggleButton",
                                         [](auto& c)
                                         {
                                             // The current index is not among these fields;
                                             // scripts reach it through the Index rows above.
                                             c.Field("states", &vexoUIMultiStateToggleButton::states);
                                             c.Field("activateOnPress", &vexoUIMultiStateToggleButton::activateOnPress);
                                             c.Field("SendMessageOnStateToggleMethodName",
                                                     &vexoUIMultiStateToggleButton::SendMessageOnStateToggleMethodName);
                                             AddScriptApiMethods<vexoUIMultiStateToggleButton>(c);
                                         });
const VelkoEngine::ClassAttributes<vexoUIMultiStateToggleButton> s_VexoUIMultiStateToggleButtonScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/UI/vexoUIMultiStateToggleButton")};
const ScriptBehaviourRegistration<vexoUIUpDownButton, vexoUIBaseItemControl>
    s_VexoUIUpDownButtonScript(kVexoAssemblyName, "", "vexoUIUpDownButton",
                               [](auto& c)
                               {
                                   c.Field("upStateGO", &vexoUIUpDownButton::upStateGO);
                                   c.Field("downStateGO", &vexoUIUpDownButton::downStateGO);
                                   c.Field("useOnReleaseInsteadOfOnUp", &vexoUIUpDownButton::useOnReleaseInsteadOfOnUp);
                                   AddScriptApiMethods<vexoUIUpDownButton>(c);
                               });
const VelkoEngine::ClassAttributes<vexoUIUpDownButton> s_VexoUIUpDownButtonScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/UI/vexoUIUpDownButton")};
const ScriptBehaviourRegistration<vexoUIUpDownHoverButton, vexoUIBaseItemControl>
    s_VexoUIUpDownHoverButtonScript(kVexoAssemblyName, "", "vexoUIUpDownHoverButton",
                                    [](auto& c)
                                    {
                                        c.Field("upStateGO", &vexoUIUpDownHoverButton::upStateGO);
                                        c.Field("downStateGO", &vexoUIUpDownHoverButton::downStateGO);
                                        c.Field("hoverOverStateGO", &vexoUIUpDownHoverButton::hoverOverStateGO);
                                        c.Field("useOnReleaseInsteadOfOnUp", &vexoUIUpDownHoverButton::useOnReleaseInsteadOfOnUp);
                                        c.Field("SendMessageOnToggleOverMethodName",
                                                &vexoUIUpDownHoverButton::SendMessageOnToggleOverMethodName);
                                        AddScriptApiMethods<vexoUIUpDownHoverButton>(c);
                                    });
const VelkoEngine::ClassAttributes<vexoUIUpDownHoverButton> s_VexoUIUpDownHoverButtonScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/UI/vexoUIUpDownHoverButton")};
const ScriptBehaviourRegistration<vexoUIHoverItem, vexoUIBaseItemControl>
    s_VexoUIHoverItemScript(kVexoAssemblyName, "", "vexoUIHoverItem",
                            [](auto& c)
                            {
                                c.Field("outStateGO", &vexoUIHoverItem::outStateGO);
                                c.Field("overStateGO", &vexoUIHoverItem::overStateGO);
                                c.Field("SendMessageOnToggleHoverMethodName", &vexoUIHoverItem::SendMessageOnToggleHoverMethodName);
                                AddScriptApiMethods<vexoUIHoverItem>(c);
                            });
const VelkoEngine::ClassAttributes<vexoUIHoverItem> s_VexoUIHoverItemScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/UI/vexoUIHoverItem")};
const ScriptBehaviourRegistration<vexoUITweenItem, vexoUIBaseItemControl>
    s_VexoUITweenItemScript(kVexoAssemblyName, "", "vexoUITweenItem",
                            [](auto& c)
                            {
                                // onUpScale is left out of the fields because Awake takes it from
                                // the transform.
                                c.Field("onDownScale", &vexoUITweenItem::onDownScale);
                                c.Field("tweenDuration", &vexoUITweenItem::tweenDuration);
                                c.Field("canButtonBeHeldDown", &vexoUITweenItem::canButtonBeHeldDown);
                                c.Field("useOnReleaseInsteadOfOnUp", &vexoUITweenItem::useOnReleaseInsteadOfOnUp);
                                AddScriptApiMethods<vexoUITweenItem>(c);
                            });
const VelkoEngine::ClassAttributes<vexoUITweenItem> s_VexoUITweenItemScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/UI/vexoUITweenItem")};
const ScriptBehaviourRegistration<vexoUIDropDownItem, vexoUIBaseItemControl>
    s_VexoUIDropDownItemScript(kVexoAssemblyName, "", "vexoUIDropDownItem",
                               [](auto& c)
                               {
                                   c.Field("label", &vexoUIDropDownItem::label);
                                   c.Field("height", &vexoUIDropDownItem::height);
                                   c.Field("upDownHoverBtn", &vexoUIDropDownItem::upDownHoverBtn);
                                   AddScriptApiMethods<vexoUIDropDownItem>(c);
                               });
const VelkoEngine::ClassAttributes<vexoUIDropDownItem> s_VexoUIDropDownItemScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/UI/vexoUIDropDownItem")};
const ScriptBehaviourRegistration<vexoUIDropDownMenu>
    s_VexoUIDropDownMenuScript(kVexoAssemblyName, "", "vexoUIDropDownMenu",
                               [](auto& c)
                               {
                                   c.Field("dropDownButton", &vexoUIDropDownMenu::dropDownButton);
                                   c.Field("selectedTextMesh", &vexoUIDropDownMenu::selectedTextMesh);
                                   c.Field("height", &vexoUIDropDownMenu::height);
                                   c.Field("dropDownItemTemplate", &vexoUIDropDownMenu::dropDownItemTemplate);
                                   // Awake copies these entries into itemList, which is not a
                                   // field itself but has its own property rows. Later changes to
                                   // this array do not reach the menu.
                                   c.Field("startingItemList", &vexoUIDropDownMenu::startingItemList);
                                   c.Field("startingIndex", &vexoUIDropDownMenu::startingIndex);
                                   c.Field("SendMessageOnSelectedItemChangeMethodName",
                                           &vexoUIDropDownMenu::SendMessageOnSelectedItemChangeMethodName);
                                   c.Field("menuLayoutItem", &vexoUIDropDownMenu::menuLayoutItem);
                                   c.Field("templateLayoutItem", &vexoUIDropDownMenu::templateLayoutItem);
                                   AddScriptApiMethods<vexoUIDropDownMenu>(c);
                               });
const VelkoEngine::ClassAttributes<vexoUIDropDownMenu> s_VexoUIDropDownMenuScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/UI/vexoUIDropDownMenu")};
const ScriptBehaviourRegistration<vexoUIDragItem, vexoUIBaseItemControl>
    s_VexoUIDragItemScript(kVexoAssemblyName, "", "vexoUIDragItem", [](auto& c) { c.Field("uiManager", &vexoUIDragItem::uiManager);  AddScriptApiMethods<vexoUIDragItem>(c); });
const VelkoEngine::ClassAttributes<vexoUIDragItem> s_VexoUIDragItemScriptAttributes{VelkoEngine::ComponentMenu("Vexo/UI/vexoUIDragItem")};
const ScriptBehaviourRegistration<vexoUIProgressBar>
    s_VexoUIProgressBarScript(kVexoAssemblyName, "", "vexoUIProgressBar",
                              [](auto& c)
                              {
                                  c.Field("scalableBar", &vexoUIProgressBar::scalableBar);
                                  c.Field("clippedSpriteBar", &vexoUIProgressBar::clippedSpriteBar);
                                  c.Field("slicedSpriteBar", &vexoUIProgressBar::slicedSpriteBar);
                                  // May be stored outside 0 to 1; Start passes it through
                                  // set_Value, which clamps it.
                                  c.Field("percent", &vexoUIProgressBar::percent);
                                  c.Field("sendMessageTarget", &vexoUIProgressBar::sendMessageTarget);
                                  c.Field("SendMessageOnProgressCompleteMethodName",
                                          &vexoUIProgressBar::SendMessageOnProgressCompleteMethodName);
                                  AddScriptApiMethods<vexoUIProgressBar>(c);
                              });
const VelkoEngine::ClassAttributes<vexoUIProgressBar> s_VexoUIProgressBarScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/UI/vexoUIProgressBar")};
} // namespace
// Empty because the static objects above do the registering when they are constructed. A call to
// it still refers to this source file, which makes a linker include it when it comes from a static
// library.
void RegisterUIControlKitScripts() {}
} // namespace VexoScripts
