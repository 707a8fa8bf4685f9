/*
 * Runs an editable text field that stores its text as UTF-16 units, shows as much of the end as
 * fits the label and places a cursor by it. Typing arrives from the frame's input string and,
 * where a keyboard shell exists, from an on-screen keyboard polled by a coroutine. Both routes end
 * in SetTextUnits, which clips, redraws and moves the cursor. A click on selectionBtn gives focus;
 * a press elsewhere or the keyboard closing takes it away. The flags isSelected,
 * listenForKeyboardText and isDisplayTextShown stop work from being done twice.
 */
#include <string>

#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/Input/OnScreenKeyboard.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/sprite/components/vexoUIControls.h"
#include "kits/sprite/text/vexoFontData.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/ScriptApi.h"
#include "scripting-api/Transform/Transform.h"

namespace VexoScripts
{
using VelkoEngine::Vector3;
using VexoKit::Hook;
using VexoKit::Unhook;

namespace
{
// A null script string reads as empty, so callers need no null test. The units are copied into the
// result.
std::u16string UnitsOf(Trellis::ScriptString* text)
{
    return text != nullptr ? std::u16string(text->m_Chars, size_t(text->m_Length)) : std::u16string();
}

Trellis::ScriptString* StringOf(const std::u16string& units)
{
    return Trellis::NewStringUTF16(units.data(), units.size());
}

// Half the width of what a label draws, in world units.
float LabelExtentX(vexoTextMesh* label)
{
    // Without a renderer the extent is 0: FormatTextForDisplay then trims nothing from a field of
    // positive length, and the cursor is offset by its gap alone.
    auto* renderer = static_cast<VelkoEngine::Renderer*>(EngineComponentOn(label->gameObject(), ClassID::Renderer));
    return renderer != nullptr ? renderer->bounds().extents().x : 0.0f;
}
} // namespace

Trellis::ScriptString* vexoUITextInput::Text()
{
    return StringOf(text);
}

// Setting the text this way raises no OnTextChange; that event comes from
// ListenForKeyboardTextUpdate.
void vexoUITextInput::set_Text(Trellis::ScriptString* value)
{
    SetTextUnits(UnitsOf(value));
}

void vexoUITextInput::SetTextUnits(const std::u16string& value)
{
    // An equal value ends here without a redraw, which is why LayoutReshaped goes through an empty
    // text to force one.
    if (value == text)
        return;
    text = value;
    // A negative limit means no limit, and 0 keeps the field empty. With a limit of 3, "abcd" is
    // stored as "abc". The count is in UTF-16 units, so a surrogate pair uses two.
    if (maxCharacterLength >= 0 && text.size() > size_t(maxCharacterLength))
        text.resize(size_t(maxCharacterLength));
    FormatTextForDisplay(text);
    // Comes after the label is redrawn, because the cursor position is measured from the label's
    // drawn width.
    if (isSelected)
        SetCursorPosition();
}

// Takes its argument by value: masking and trimming change this copy, while the stored text stays
// whole.
void vexoUITextInput::FormatTextForDisplay(std::u16string shown)
{
    if (isPasswordField)
    {
        // Each unit is replaced by one mask unit, so the length is kept. Just the first unit of
        // passwordChar counts; a null or empty one gives '*'.
        const std::u16string mask = UnitsOf(passwordChar);
        shown.assign(shown.size(), mask.empty() ? u'*' : mask[0]);
    }
    if (KitAlive(inputLabel))
    {
        // The field shows the end of the text.
        for (;;)
        {
            // The label is written and committed before it is measured, since LabelExtentX reads
            // the renderer and not the string. With a fieldLength of 1.0, an extent of 0.6 means a
            // width of 1.2, so the first unit is dropped and the rest tried again; an extent of
            // 0.5 fits.
            inputLabel->set_text(StringOf(shown));
            inputLabel->Commit();
            if (shown.empty() || !(fieldLength < 2.0f * LabelExtentX(inputLabel)))
                break;
            shown.erase(0, 1);
        }
    }
    // An empty field that is listening for keys still hides the hint, so the hint does not come
    // back when the user deletes the last character.
    if (!shown.empty() || listenForKeyboardText)
        HideDisplayText();
    else
        ShowDisplayText();
}

void vexoUITextInput::ShowDisplayText()
{
    // The flag must match which of the two labels is active; it lets this method and
    // HideDisplayText be called on every redraw without touching the objects again.
    if (isDisplayTextShown)
        return;
    isDisplayTextShown = true;
    if (KitAlive(emptyDisplayLabel))
    {
        // A null hint is written as an empty string instead of being passed on to the label.
        emptyDisplayLabel->set_text(emptyDisplayText != nullptr ? emptyDisplayText : Trellis::NewString(""));
        emptyDisplayLabel->Commit();
        emptyDisplayLabel->gameObject()->SetActive(true);
    }
    if (KitAlive(inputLabel))
        inputLabel->gameObject()->SetActive(false);
}

void vexoUITextInput::HideDisplayText()
{
    if (!isDisplayTextShown)
        return;
    isDisplayTextShown = false;
    if (KitAlive(emptyDisplayLabel))
        emptyDisplayLabel->gameObject()->SetActive(false);
    if (KitAlive(inputLabel))
        inputLabel->gameObject()->SetActive(true);
}

// Derives all three objects from isSelected, so callers change that flag first.
void vexoUITextInput::SetState()
{
    vexoUIBaseItemControl::ChangeGameObjectActiveStateWithNullCheck(unSelectedStateGO, !isSelected);
    vexoUIBaseItemControl::ChangeGameObjectActiveStateWithNullCheck(selectedStateGO, isSelected);
    vexoUIBaseItemControl::ChangeGameObjectActiveStateWithNullCheck(cursor, isSelected);
}

void vexoUITextInput::SetCursorPosition()
{
    if (!KitAlive(inputLabel) || !KitAlive(cursor))
        return;
    const int32_t anchor = inputLabel->data != nullptr ? inputLabel->data->anchor : int32_t(VelkoEngine::TextAnchor::LowerLeft);
    // The factor turns the half width into the distance from the label's origin to the end of the
    // text. With an extent of 0.5, a left anchor gives 2 * (0.002 + 0.5) = 1.004, a right anchor
    // -2 * (0.012 + 0.5) = -1.024, and a centred one 0.502.
    float factor = 1.0f, gap = 0.002f;
    switch (VelkoEngine::TextAnchor(anchor))
    {
    case VelkoEngine::TextAnchor::LowerLeft:
    case VelkoEngine::TextAnchor::MiddleLeft:
    case VelkoEngine::TextAnchor::UpperLeft:
        factor = 2.0f;
        break;
    case VelkoEngine::TextAnchor::LowerRight:
    case VelkoEngine::TextAnchor::MiddleRight:
    case VelkoEngine::TextAnchor::UpperRight:
        factor = -2.0f;
        gap = 0.012f;
        break;
    default:
        break;
    }
    // A trailing space gets its width from the font, added to the measured extent. Half the
    // advance goes into the gap because a left anchor doubles it: an advance of 0.1 at scale 1
    // moves the cursor by 0.1.
    if (!text.empty() && text.back() == u' ')
    {
        const vexoFontData* font = inputLabel->data != nullptr ? inputLabel->data->font : nullptr;
        VexoKit::vexoFontData* data = KitAlive(const_cast<vexoFontData*>(font)) ? const_cast<vexoFontData*>(font)->Data() : nullptr;
        int32_t used = 0;
        // A glyph can be found only if inputLabel->data was non-null, so the scale below needs no
        // test of its own.
        if (const VexoKit::vexoFontChar* space = data != nullptr ? data->Lookup(32, used) : nullptr)
            gap += space->advance * 0.5f * inputLabel->data->scale.x;
    }
    VelkoEngine::Transform* place = cursor->transform();
    Vector3 position = place->localPosition();
    position.x = inputLabel->transform()->localPosition().x + factor * (gap + LabelExtentX(inputLabel));
    place->set_localPosition(position);
}

// Acts only on a change of focus, so asking for the present state has no effect.
void vexoUITextInput::SetFocus(bool focus)
{
    if (focus && !isSelected)
        InputSelected();
    else if (!focus && isSelected)
        InputDeselected();
}

void vexoUITextInput::InputSelected()
{
    if (text.empty())
        HideDisplayText();
    isSelected = true;
    // The flag records that the hook is in place, so another click on selectionBtn while focused
    // does not add a second one.
    if (!listenForKeyboardText)
        if (vexoUIManager* manager = vexoUIManager::Instance())
        {
            Hook<&vexoUITextInput::ListenForKeyboardTextUpdate>(manager->OnInputUpdate, this);
            listenForKeyboardText = true;
        }
    SetState();
    SetCursorPosition();
    // Without a keyboard of the shell's (tests, tools) typing comes only
    // from the frame's input string.
    if (GetOnScreenKeyboardShell() != nullptr && keyboard == nullptr)
    {
        VelkoEngine::TouchScreenKeyboard::set_hideInput(true);
        keyboard = VelkoEngine::TouchScreenKeyboard::Open(StringOf(text), VelkoEngine::TouchScreenKeyboardType::Default, false, false,
                                                          false, false, Trellis::NewString(""));
        // Starts equal to what the keyboard was opened with, so the first poll does not count as
        // typing.
        lastKeyboardText = text;
        StartCoroutine(TouchScreenKeyboardLoop());
    }
}

// Compares with the keyboard's last text, not with the field's. With a limit of 3, "abcd" leaves
// "abc" in the field but "abcd" here, so the next poll sees no change. Text that reached the field
// by another route is likewise kept until the keyboard's own text changes.
void vexoUITextInput::TakeKeyboardText()
{
    const std::u16string typed = UnitsOf(keyboard->text());
    if (typed == lastKeyboardText)
        return;
    lastKeyboardText = typed;
    SetTextUnits(typed);
}

// Polls once per resume until the keyboard is done, inactive or cleared by InputDeselected.
ScriptEnumerator* vexoUITextInput::TouchScreenKeyboardLoop()
{
    while (keyboard != nullptr && !keyboard->done() && keyboard->active())
    {
        TakeKeyboardText();
        co_yield nullptr;
    }
    // Picks up what was typed between the last poll and the closing, before losing focus destroys
    // the keyboard.
    if (keyboard != nullptr)
        TakeKeyboardText();
    if (isSelected)
        InputDeselected();
}

void vexoUITextInput::InputDeselected()
{
    if (text.empty())
        ShowDisplayText();
    isSelected = false;
    // Instance_NoCreate may give null here; the flag is cleared below in either case.
    if (listenForKeyboardText)
        if (vexoUIManager* manager = vexoUIManager::Instance_NoCreate())
            Unhook<&vexoUITextInput::ListenForKeyboardTextUpdate>(manager->OnInputUpdate, this);
    listenForKeyboardText = false;
    SetState();
    if (keyboard != nullptr)
    {
        if (!keyboard->done())
            keyboard->set_active(false);
        // Nothing reads it again: its native keyboard goes now, not at a
        // collection that may never come before exit.
        keyboard->Destroy();
    }
    // Also ends TouchScreenKeyboardLoop, which tests this pointer first each time it resumes.
    keyboard = nullptr;
}

// A press on selectionBtn keeps the focus; a press on another item, or on none, ends it.
void vexoUITextInput::AnyPress()
{
    if (!isSelected)
        return;
    vexoUIManager* manager = vexoUIManager::Instance_NoCreate();
    if (manager == nullptr || manager->PressedUIItem() != selectionBtn)
        InputDeselected();
}

void vexoUITextInput::ListenForKeyboardTextUpdate()
{
    // Edits are gathered in a copy and applied once, so several units in one frame cause one
    // redraw. With "ab" in the field, the input 8, 'c' gives "ac".
    std::u16string built = text;
    bool used = false;
    for (char16_t unit : UnitsOf(VelkoEngine::Input::inputString()))
    {
        // Unit 8 is backspace. On an empty text it does not count as used, so no event follows.
        if (unit == 8)
        {
            if (!built.empty())
            {
                built.pop_back();
                used = true;
            }
        }
        else if (unit == 13 || unit == 10 || unit == 9 || unit == 27)
            continue;
        else
        {
            built.push_back(unit);
            used = true;
        }
    }
    if (!used)
        return;
    SetTextUnits(built);
    // Fired after the text is stored, so handlers that read the field get the new value.
    OnTextChange.Fire(this);
    SendUIMessage(SendMessageTarget(), SendMessageOnTextChangeMethodName, this);
}

void vexoUITextInput::LayoutReshaped(Vector3 dMin, Vector3 dMax)
{
    // The field widens by the difference of the two edges: a dMin.x of -0.1 and a dMax.x of 0.2
    // add 0.3. The text is then cleared and set again so that it is trimmed to the new length.
    fieldLength += dMax.x - dMin.x;
    const std::u16string old = text;
    SetTextUnits(std::u16string());
    SetTextUnits(old);
}

void vexoUITextInput::set_LayoutItem(vexoUILayout* layout)
{
    if (layout == layoutItem)
        return;
    // Leaves the old layout before the pointer is replaced; afterwards it could no longer be
    // reached to unhook.
    if (KitAlive(layoutItem))
        Unhook<&vexoUITextInput::LayoutReshaped>(layoutItem->OnReshape, this);
    layoutItem = layout;
    if (KitAlive(layoutItem))
        Hook<&vexoUITextInput::LayoutReshaped>(layoutItem->OnReshape, this);
}

// The field has no target of its own and uses the one on selectionBtn. Without a live button this
// reads as null, and the setter below drops its value.
VelkoEngine::GameObject* vexoUITextInput::SendMessageTarget()
{
    return KitAlive(selectionBtn) ? selectionBtn->sendMessageTarget : nullptr;
}

void vexoUITextInput::set_SendMessageTarget(VelkoEngine::GameObject* target)
{
    if (KitAlive(selectionBtn) && selectionBtn->sendMessageTarget != target)
        selectionBtn->sendMessageTarget = target;
}

void vexoUITextInput::Awake()
{
    SetState();
    ShowDisplayText();
}

void vexoUITextInput::OnEnable()
{
    // The first AnyPress hook is left to Start. On later enables this branch adds it again, after
    // OnDisable has cleared the attached flag.
    if (wasStartedCalled && !wasOnAnyPressEventAttached)
        if (vexoUIManager* manager = vexoUIManager::Instance_NoCreate())
        {
            Hook<&vexoUITextInput::AnyPress>(manager->OnAnyPress, this);
            wasOnAnyPressEventAttached = true;
        }
    if (KitAlive(layoutItem))
        Hook<&vexoUITextInput::LayoutReshaped>(layoutItem->OnReshape, this);
    if (KitAlive(selectionBtn))
        Hook<&vexoUITextInput::InputSelected>(selectionBtn->OnClick, this);
}

void vexoUITextInput::Start()
{
    wasStartedCalled = true;
    if (vexoUIManager* manager = vexoUIManager::Instance_NoCreate())
        Hook<&vexoUITextInput::AnyPress>(manager->OnAnyPress, this);
    wasOnAnyPressEventAttached = true;
}

// Mirrors the hooks of OnEnable, Start and InputSelected. Clearing listenForKeyboardText lets the
// next InputSelected hook the input update again.
void vexoUITextInput::OnDisable()
{
    if (vexoUIManager* manager = vexoUIManager::Instance_NoCreate())
    {
        Unhook<&vexoUITextInput::AnyPress>(manager->OnAnyPress, this);
        if (listenForKeyboardText)
            Unhook<&vexoUITextInput::ListenForKeyboardTextUpdate>(manager->OnInputUpdate, this);
    }
    wasOnAnyPressEventAttached = false;
    if (KitAlive(selectionBtn))
        Unhook<&vexoUITextInput::InputSelected>(selectionBtn->OnClick, this);
    listenForKeyboardText = false;
    if (KitAlive(layoutItem))
        Unhook<&vexoUITextInput::LayoutReshaped>(layoutItem->OnReshape, this);
}

namespace
{
VEXO_KIT_EVENT_CLASS(s_VexoTextInputEventScript, "vexoKitEvent(vexoUITextInput)", vexoUITextInput*)

const ScriptBehaviourRegistration<vexoUITextInput>
    s_VexoUITextInputScript(kVexoAssemblyName, "", "vexoUITextInput",
                            [](auto& c)
                            {
                                // Lists the fields set from outside. Running state such as the
                                // text, the selection and the keyboard is left out.
                                c.Field("selectionBtn", &vexoUITextInput::selectionBtn);
                                c.Field("inputLabel", &vexoUITextInput::inputLabel);
                                c.Field("emptyDisplayLabel", &vexoUITextInput::emptyDisplayLabel);
                                c.Field("unSelectedStateGO", &vexoUITextInput::unSelectedStateGO);
                                c.Field("selectedStateGO", &vexoUITextInput::selectedStateGO);
                                c.Field("cursor", &vexoUITextInput::cursor);
                                c.Field("fieldLength", &vexoUITextInput::fieldLength);
                                c.Field("maxCharacterLength", &vexoUITextInput::maxCharacterLength);
                                c.Field("emptyDisplayText", &vexoUITextInput::emptyDisplayText);
                                c.Field("isPasswordField", &vexoUITextInput::isPasswordField);
                                c.Field("passwordChar", &vexoUITextInput::passwordChar);
                                c.Field("layoutItem", &vexoUITextInput::layoutItem);
                                c.Field("SendMessageOnTextChangeMethodName", &vexoUITextInput::SendMessageOnTextChangeMethodName);
                                AddScriptApiMethods<vexoUITextInput>(c);
                            });
const VelkoEngine::ClassAttributes<vexoUITextInput> s_VexoUITextInputScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/UI/vexoUITextInput")};
} // namespace
// Empty body: the static objects in this file do the registering when they are constructed.
void RegisterUITextInputKitScripts() {}

// SetFocus has two overloads, so each row needs a cast to say which one it means; a bare member
// pointer would be ambiguous.
static const ScriptApiRows<vexoUITextInput> s_VexoUITextInputRows{
    ScriptApiRow::Method<&vexoUITextInput::Text>("get_Text"),
    ScriptApiRow::Method<&vexoUITextInput::set_Text>("set_Text"),
    ScriptApiRow::Method<&vexoUITextInput::IsFocus>("get_IsFocus"),
    ScriptApiRow::Method<&vexoUITextInput::LayoutItem>("get_LayoutItem"),
    ScriptApiRow::Method<&vexoUITextInput::set_LayoutItem>("set_LayoutItem"),
    ScriptApiRow::Method<static_cast<void (vexoUITextInput::*)()>(&vexoUITextInput::SetFocus)>("SetFocus"),
    ScriptApiRow::Method<static_cast<void (vexoUITextInput::*)(bool)>(&vexoUITextInput::SetFocus)>("SetFocus"),
    ScriptApiRow::Method<&vexoUITextInput::SendMessageTarget>("get_SendMessageTarget"),
    ScriptApiRow::Method<&vexoUITextInput::set_SendMessageTarget>("set_SendMessageTarget"),
    ScriptApiRow::Method<&vexoUITextInput::add_OnTextChange>("add_OnTextChange"),
    ScriptApiRow::Method<&vexoUITextInput::remove_OnTextChange>("remove_OnTextChange"),
};

} // namespace VexoScripts
