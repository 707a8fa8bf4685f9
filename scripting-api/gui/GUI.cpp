/*
 * Runs the script GUI's controls in immediate mode: the same call serves layout, input and repaint
 * events and answers with the new value. A control takes an ID, turns mouse events into presses
 * through the shared hot control, and draws when the event is a repaint. The GUILayout methods
 * first obtain a rectangle from GUILayoutUtility and then call their GUI counterparts. Shared
 * state lives in the engine's GUIState, the current skin and a map of text editors keyed by
 * control ID. Calls that begin a group, scroll view or layout group must be closed by their
 * matching end call, innermost first.
 */
#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisGCAllocator.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Rendering/Drawers/GUITexture.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "Runtime/Interface/imgui/GUIState.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/Lang/DelegateChain.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"
#include "scripting-api/Rendering/RenderingBindingSupport.h"
#include "scripting-api/gui/GUIContentNative.h"
#include "scripting-api/gui/GUILayout.h"
#include "scripting-api/gui/GUILayoutEntries.h"
#include "scripting-api/gui/TextEditor.h"

namespace VelkoEngine
{
using RenderingBindings::LiveObjectOf;
using Trellis::ScriptString;

namespace
{
// Multiplies by 33 and adds each byte, starting at 5381. "Box" (66, 111, 120) goes 177639,
// 5862198, 193452654. The result only serves as a hint for control IDs, so what matters is that
// the same text gives the same number on every run.
int32_t StringHash(const char* text)
{
    // Unsigned, because long texts overflow 32 bits and must wrap in a defined way. The byte is
    // widened through uint8_t below so that the result does not depend on whether char is signed.
    uint32_t h = 5381;
    for (const char* c = text; *c != 0; ++c)
        h = h * 33u + uint8_t(*c);
    return int32_t(h);
}

Rectf ToRectf(const Rect& r)
{
    return Rectf(r.x(), r.y(), r.width(), r.height());
}

// Left and top edges are inside, right and bottom edges are not. A rectangle at x 10 with width 20
// accepts 10 but not 30, so two controls that touch never both claim a press on their shared edge.
// A zero width or height contains nothing.
bool Contains(const Rect& r, const Vector2& p)
{
    return r.x() <= p.x && p.x < r.xMax() && r.y() <= p.y && p.y < r.yMax();
}

GUIState& State()
{
    return GetGUIState();
}

InputEvent& CurrentEvent()
{
    return GetGUIState().GetCurrentEvent();
}

// For the overloads that pick a style from the skin. It throws when no skin has been set, so those
// overloads need set_skin to have run first; code that can do without a skin reads s_Skin itself
// and checks for null.
GUISkin* Skin()
{
    if (GUI::s_Skin == nullptr)
        throw Trellis::NullReferenceException();
    return GUI::s_Skin;
}

// The focused text field's editor by control ID.
using EditorMap = std::map<int32_t, TextEditor*, std::less<int32_t>, Trellis::gc_allocator<std::pair<const int32_t, TextEditor*>>>;
// Both this holder and the map's nodes come from the traced allocators, so that the script objects
// they point to stay visible to the collector. Moving either to plain heap memory would hide the
// editors from it.
struct GUITextEditors
{
    static void* operator new(size_t bytes) { return Trellis::AllocateTraced(bytes); }
    static void operator delete(void* memory) { Trellis::FreeTraced(memory); }
    EditorMap editors;
    // Open scroll views: the clip was pushed with these.
    Trellis::gc_vector<Rect> scrollViews;
    Rect dragWindowRect;
};

// One holder for the whole program, made at the first call and kept from then on.
GUITextEditors& Editors()
{
    static GUITextEditors* s_Editors = new GUITextEditors();
    return *s_Editors;
}

enum class Press
{
    // Also the answer for a press outside the rectangle and for drags and releases while another
    // control holds the mouse.
    None,
    Down,
    Drag,
    // The control held the mouse but the pointer had left its rectangle, so the press counts as
    // called off.
    Up,
    UpInside,
};

// What every pressable control shares: a press inside its rectangle takes
// the mouse (the hot control), drags go to it while it holds the mouse, the
// release gives it back; each of these uses its event.
Press TrackPress(int32_t id, const Rect& position)
{
    GUIState& state = State();
    InputEvent& event = CurrentEvent();
    const Vector2 m(event.mousePosition.x, event.mousePosition.y);
    // A reference into the global state: writing it takes or frees the mouse for all controls at
    // once.
    int32_t& hot = state.globalState->hotControl;
    switch (state.GetEventTypeForControl(event, id))
    {
    case kEventMouseDown:
        if (!Contains(position, m))
            return Press::None;
        // Taking the hot control on the press is what lets later drags and the release reach this
        // ID even when the pointer has left the rectangle.
        hot = id;
        event.Use();
        return Press::Down;
    case kEventMouseDrag:
        if (hot != id)
            return Press::None;
        event.Use();
        return Press::Drag;
    case kEventMouseUp:
        if (hot != id)
            return Press::None;
        // Freed before the inside test, so a release outside the rectangle gives the mouse back
        // too. Otherwise the control would keep it and the others would get no drags.
        hot = 0;
        event.Use();
        return Contains(position, m) ? Press::UpInside : Press::Up;
    default:
        return Press::None;
    }
}
} // namespace

namespace
{
// Now in local time, as ticks of 100 ns since 0001-01-01.
int64_t LocalNowTicks()
{
    // Whole seconds only, so the resulting tick count is a multiple of 10,000,000.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    constexpr int64_t kTicksPerSecond = 10000000;
    // 719,162 days of 86,400 seconds.
    constexpr int64_t kSecondsFromYearOneTo1970 = 62135596800;
    // The offset from UTC, daylight saving included, is added before scaling. Second 0 of 1970 in
    // a zone one hour ahead gives (0 + 3600 + 62135596800) * 10000000 = 621356004000000000, well
    // within 64 bits.
    return (int64_t(now) + int64_t(local.tm_gmtoff) + kSecondsFromYearOneTo1970) * kTicksPerSecond;
}

GenericStack* s_ScrollViewStates = nullptr;
} // namespace

float GUI::scrollStepSize = 10.0f;
int32_t GUI::scrollControlID = 0;
int32_t GUI::hotTextField = -1;
int32_t GUI::scrollTroughSide = 0;
// Read once, when the program's statics are initialised. LocalNowTicks uses no other static of
// this code, so the order of initialisation does not matter to it.
int64_t GUI::nextScrollStepTime = LocalNowTicks();

// Creates the stack at the first call instead of during static initialisation, since making it
// goes through the script runtime. Construct has to run on the new object before it is used as a
// stack.
GenericStack* GUI::ScrollViewStates()
{
    if (s_ScrollViewStates == nullptr)
    {
        s_ScrollViewStates = static_cast<GenericStack*>(Trellis::New<Trellis::ScriptStack>());
        s_ScrollViewStates->Construct();
    }
    return s_ScrollViewStates;
}

// The native material and the script Material are different types. What is returned is the script
// wrapper looked up for the native object, not the native pointer itself. DrawTexture uses the
// same native material when alpha blending is on.
Material* GUI::blendMaterial()
{
    return reinterpret_cast<Material*>(ScriptingWrapperFor(reinterpret_cast<::Object*>(GetGUIClipMaterial())));
}

Material* GUI::blitMaterial()
{
    return reinterpret_cast<Material*>(ScriptingWrapperFor(reinterpret_cast<::Object*>(GetGUIBlitMaterial())));
}
// Null until set_skin runs. Skin() throws in that state, while text fields and scroll views fall
// back to built-in colours and sizes.
GUISkin* GUI::s_Skin = nullptr;
Rect GUI::s_ToolTipRect;
// One hint for each kind of control, not for each control. Horizontal sliders, vertical sliders
// and scroll bars share sliderHash, and text fields and text areas share textFieldHash, including
// the GUILayout forms.
int32_t GUI::boxHash = StringHash("Box");
int32_t GUI::repeatButtonHash = StringHash("repeatButton");
int32_t GUI::toggleHash = StringHash("Toggle");
int32_t GUI::buttonGridHash = StringHash("ButtonGrid");
int32_t GUI::sliderHash = StringHash("Slider");
int32_t GUI::beginGroupHash = StringHash("BeginGroup");
int32_t GUI::scrollviewHash = StringHash("scrollView");
int32_t GUI::textFieldHash = StringHash("TextField");
int32_t GUI::windowHash = StringHash("Window");
int32_t GUI::dragWindowHash = StringHash("DragWindow");

// --- WindowFunction ---

WindowFunction* WindowFunction::New(Method method, Trellis::ScriptObject* target)
{
    // A new function is a chain of one link; Combine joins such chains and Invoke walks them.
    WindowFunction* f = Trellis::New<WindowFunction>();
    f->m_Target = target;
    f->m_Method = method;
    f->m_Next = nullptr;
    return f;
}

WindowFunction* WindowFunction::Combine(WindowFunction* a, WindowFunction* b)
{
    return CombineDelegateChains(a, b);
}

// Calls the links in chain order with the same window ID. A method that throws ends the walk, so
// the links behind it are not called. Callers test for a null function before calling this.
void WindowFunction::Invoke(int32_t windowID)
{
    for (WindowFunction* f = this; f != nullptr; f = f->m_Next)
        f->m_Method(f->m_Target, windowID);
}

// --- State ---

GUISkin* GUI::skin()
{
    // May return null, unlike the internal Skin(), which throws.
    GUIUtility::CheckOnGUI();
    return s_Skin;
}

void GUI::set_skin(GUISkin* value)
{
    GUIUtility::CheckOnGUI();
    // The wrapper of a destroyed skin can still be a non-null pointer, so both tests are needed.
    // Passing null is thus a way to go back to the default skin.
    if (value == nullptr || !IsAliveObject(value))
        value = GUIUtility::GetDefaultSkin();
    s_Skin = value;
    // The default skin may itself be null; s_Skin is then null and there is nothing to make
    // current.
    if (value != nullptr)
        value->MakeCurrent();
}

// Converts between the engine's colour type and the script's on each call. The colour is returned
// by value, so changing the result has no effect until it is passed to set_color.
Color GUI::color()
{
    const ColorRGBAf& c = State().color;
    return Color(c.r, c.g, c.b, c.a);
}
void GUI::set_color(const Color& v)
{
    State().color = ColorRGBAf(v.r, v.g, v.b, v.a);
}
Color GUI::backgroundColor()
{
    const ColorRGBAf& c = State().backgroundColor;
    return Color(c.r, c.g, c.b, c.a);
}
void GUI::set_backgroundColor(const Color& v)
{
    State().backgroundColor = ColorRGBAf(v.r, v.g, v.b, v.a);
}
Color GUI::contentColor()
{
    const ColorRGBAf& c = State().contentColor;
    return Color(c.r, c.g, c.b, c.a);
}
void GUI::set_contentColor(const Color& v)
{
    State().contentColor = ColorRGBAf(v.r, v.g, v.b, v.a);
}
// Toggles, sliders and text fields set this to true and do not clear it. To learn whether a
// certain stretch of controls changed something, set it to false before them and read it after
// them.
bool GUI::changed()
{
    return State().changed;
}
void GUI::set_changed(bool value)
{
    State().changed = value;
}
bool GUI::enabled()
{
    return State().enabled;
}
void GUI::set_enabled(bool value)
{
    State().enabled = value;
}
int32_t GUI::depth()
{
    return State().depth;
}
void GUI::set_depth(int32_t) {}

// --- Labels, boxes, buttons ---

void GUI::DoLabel(const Rect& position, GUIContent* content, void* style)
{
    // The untyped style must point to the engine's ::GUIStyle. Callers convert a script GUIStyle
    // with NativeStylePtr first; passing the script object directly would compile and be read as
    // the wrong type.
    DoGUILabel(ToRectf(position), NativeContent(content), *static_cast<::GUIStyle*>(style));
}

bool GUI::DoButton(const Rect& position, GUIContent* content, void* style)
{
    return DoGUIButton(ToRectf(position), NativeContent(content), *static_cast<::GUIStyle*>(style));
}

void GUI::Label(const Rect& position, ScriptString* text)
{
    Label(position, GUIContent::Temp(text), Skin()->m_label);
}
void GUI::Label(const Rect& position, ScriptString* text, GUIStyle* style)
{
    Label(position, GUIContent::Temp(text), style);
}
void GUI::Label(const Rect& position, GUIContent* content, GUIStyle* style)
{
    DoLabel(position, content, NativeStylePtr(style));
}
void GUI::Label(const Rect& position, Texture* image)
{
    Label(position, GUIContent::Temp(image), Skin()->m_label);
}

void GUI::Box(const Rect& position, ScriptString* text)
{
    Box(position, GUIContent::Temp(text), Skin()->m_box);
}
void GUI::Box(const Rect& position, ScriptString* text, GUIStyle* style)
{
    Box(position, GUIContent::Temp(text), style);
}
void GUI::Box(const Rect& position, GUIContent* content, GUIStyle* style)
{
    GUIUtility::CheckOnGUI();
    // The ID is taken on every event although only the repaint uses it. Taking it only when
    // drawing would shift the IDs of the controls that follow from one event to the next.
    const int32_t id = GUIUtility::GetControlID(boxHash, FocusType::Passive);
    if (CurrentEvent().GetType() == kEventRepaint)
        style->Draw(position, content, id);
}

bool GUI::Button(const Rect& position, ScriptString* text)
{
    return DoButton(position, GUIContent::Temp(text), NativeStylePtr(Skin()->m_button));
}
bool GUI::Button(const Rect& position, ScriptString* text, GUIStyle* style)
{
    return DoButton(position, GUIContent::Temp(text), NativeStylePtr(style));
}
bool GUI::Button(const Rect& position, Texture* image, GUIStyle* style)
{
    return DoButton(position, GUIContent::Temp(image), NativeStylePtr(style));
}
bool GUI::Button(const Rect& position, GUIContent* content, GUIStyle* style)
{
    return DoButton(position, content, NativeStylePtr(style));
}

// --- Toggle and sliders ---

bool GUI::Toggle(const Rect& position, bool value, ScriptString* text)
{
    return Toggle(position, value, GUIContent::Temp(text), Skin()->m_toggle);
}

// Answers the value the caller should store; the toggle keeps no state itself. It flips only when
// a press that began inside is also released inside, so sliding off before the release leaves the
// value alone.
bool GUI::Toggle(const Rect& position, bool value, GUIContent* content, GUIStyle* style)
{
    GUIUtility::CheckOnGUI();
    GUIState& state = State();
    const int32_t id = state.GetControlID(toggleHash, kFocusNative);
    if (TrackPress(id, position) == Press::UpInside)
    {
        // This event returns without drawing. The new look appears at the next repaint, when the
        // caller passes the flipped value back in.
        state.changed = true;
        return !value;
    }
    if (CurrentEvent().GetType() == kEventRepaint)
        style->Draw(position, content, id, value);
    return value;
}

float GUI::HorizontalSlider(const Rect& position, float value, float leftValue, float rightValue)
{
    return HorizontalSlider(position, value, leftValue, rightValue, Skin()->m_horizontalSlider, Skin()->m_horizontalSliderThumb);
}

float GUI::HorizontalSlider(const Rect& position, float value, float leftValue, float rightValue, GUIStyle* slider, GUIStyle* thumb)
{
    const int32_t id = GUIUtility::GetControlID(sliderHash, FocusType::Native);
    return Slider(position, value, 0.0f, leftValue, rightValue, slider, thumb, true, id);
}

float GUI::VerticalSlider(const Rect& position, float value, float topValue, float bottomValue)
{
    const int32_t id = GUIUtility::GetControlID(sliderHash, FocusType::Native);
    return Slider(position, value, 0.0f, topValue, bottomValue, Skin()->m_verticalSlider, Skin()->m_verticalSliderThumb, false, id);
}

// Shared by both directions. A press or drag returns the value under the pointer, and other events
// return the value as it was passed. The start may be larger than the end, in which case values
// fall along the track.
float GUI::Slider(const Rect& position, float value, float size, float start, float end, GUIStyle* slider, GUIStyle* thumb, bool horiz,
                  int32_t id)
{
    GUIUtility::CheckOnGUI();
    GUIState& state = State();
    InputEvent& event = CurrentEvent();
    const ::GUIStyle& thumbStyle = *NativeStylePtr(thumb);
    // The thumb's fixed size along the slider, or 12 where the style leaves it at 0.
    const float thumbSize = horiz ? (thumbStyle.m_FixedWidth != 0.0f ? thumbStyle.m_FixedWidth : 12.0f)
                                  : (thumbStyle.m_FixedHeight != 0.0f ? thumbStyle.m_FixedHeight : 12.0f);
    // The distance the thumb can travel, not the full length: a width of 112 with a thumb of 12
    // leaves 100.
    const float track = (horiz ? position.width() : position.height()) - thumbSize;
    const float range = end - start;
    auto valueAt = [&](const Vector2f& p)
    {
        // Half a thumb is taken off so that the thumb's middle lands under the pointer. With that
        // travel of 100, a pointer 56 from the left gives 50, so t is 0.5 and a range of 0 to 10
        // yields 5.
        const float along = (horiz ? p.x - position.x() : p.y - position.y()) - thumbSize * 0.5f;
        // A slider no longer than its thumb has no travel; it answers the start value instead of
        // dividing by zero.
        const float t = track > 0.0f ? std::clamp(along / track, 0.0f, 1.0f) : 0.0f;
        return start + t * range;
    };
    const Press press = TrackPress(id, position);
    if (press == Press::Down || press == Press::Drag)
    {
        // Set on each press and drag event, even if the value comes out the same as before.
        state.changed = true;
        return valueAt(event.mousePosition);
    }
    switch (event.GetType())
    {
    case kEventRepaint:
    {
        slider->Draw(position, GUIContent::none(), id);
        // An empty range puts the thumb at the start. A value outside the range is clamped for
        // drawing only, and is still returned unclamped. For a range of 10 down to 0, the value
        // 7.5 gives -2.5 / -10 = 0.25.
        const float t = range != 0.0f ? std::clamp((value - start) / range, 0.0f, 1.0f) : 0.0f;
        // The thumb is drawn as a square, centred across the slider.
        Rect thumbRect = horiz ? Rect(position.x() + t * track, position.y() + (position.height() - thumbSize) * 0.5f, thumbSize, thumbSize)
                               : Rect(position.x() + (position.width() - thumbSize) * 0.5f, position.y() + t * track, thumbSize, thumbSize);
        thumb->Draw(thumbRect, GUIContent::none(), id);
        break;
    }
    default:
        break;
    }
    (void)size;
    return value;
}

// --- Text fields ---

ScriptString* GUI::TextField(const Rect& position, ScriptString* text)
{
    // A maximum length of -1 means no limit.
    return TextField(position, text, -1, Skin()->m_textField);
}

ScriptString* GUI::TextField(const Rect& position, ScriptString* text, int32_t maxLength, GUIStyle* style)
{
    const int32_t id = GUIUtility::GetControlID(textFieldHash, FocusType::Keyboard);
    return DoTextField(position, id, GUIContent::Temp(text), false, maxLength, style);
}

ScriptString* GUI::TextArea(const Rect& position, ScriptString* text)
{
    const int32_t id = GUIUtility::GetControlID(textFieldHash, FocusType::Keyboard);
    return DoTextField(position, id, GUIContent::Temp(text), true, -1, Skin()->m_textArea);
}

// While a field has keyboard focus its editor owns the text: the editor's string is what is drawn
// and returned, and the text passed in is ignored. Without focus the editor is reset to the
// caller's text on each call. A script that wants to replace the text of a focused field must
// therefore take the focus away first.
ScriptString* GUI::DoTextField(const Rect& position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength, GUIStyle* style)
{
    GUIUtility::CheckOnGUI();
    GUIState& state = State();
    InputEvent& event = CurrentEvent();
    // A null text is treated as an empty string, so the result is never null for an unfocused
    // field.
    ScriptString* text = content->m_Text != nullptr ? content->m_Text : Trellis::NewString("");
    // Only the field that holds keyboard focus keeps an editor (a press
    // makes one for the field it focuses).
    EditorMap& editors = Editors().editors;
    // With focus on field 6, a call for field 7 drops the editor of field 5 and keeps 6 and 7.
    // Erasing returns the next position, because the erased iterator can no longer be advanced.
    for (auto i = editors.begin(); i != editors.end();)
        i = i->first != state.keyboardControl && i->first != id ? editors.erase(i) : std::next(i);
    // A reference to the map's own slot, so filling it below stores the new editor. A missing ID
    // first appears as a null pointer.
    TextEditor*& editor = editors[id];
    if (editor == nullptr)
        editor = TextEditor::New();
    // Refreshed on every call, since the caller may pass another rectangle or style for the same
    // ID at any event. The cursor placement below depends on the current values.
    editor->controlID = id;
    editor->style = style;
    editor->position = position;
    editor->multiline = multiline;
    // Must come before the press is handled: a press that moves the focus here then starts from
    // the caller's current text.
    if (state.keyboardControl != id)
    {
        editor->set_text(text);
        editor->m_HasFocus = false;
    }
    const Vector2 m(event.mousePosition.x, event.mousePosition.y);
    bool changedText = false;
    switch (TrackPress(id, position))
    {
    case Press::Down:
        if (state.keyboardControl != id)
        {
            state.keyboardControl = id;
            // Focusing a single-line field selects its text.
            editor->set_text(text);
            editor->OnFocus();
            // In a multi-line field the cursor goes to the pressed spot instead of leaving the
            // text selected.
            if (multiline)
                editor->MoveCursorToPosition(m);
        }
        else if ((event.modifiers & kModifierShift) != 0)
            editor->SelectToPosition(m);
        else
            editor->MoveCursorToPosition(m);
        break;
    // Arrives only while the field holds the mouse, so a selection can be extended with the
    // pointer outside the rectangle.
    case Press::Drag:
        editor->SelectToPosition(m);
        break;
    default:
        break;
    }
    // The event type is asked for again because TrackPress may have used the event in the
    // meantime.
    switch (state.GetEventTypeForControl(event, id))
    {
    case kEventKeyDown:
    {
        if (state.keyboardControl != id)
            break;
        // The editor gets the key first, so editing keys are not also inserted as characters.
        if (editor->HandleKeyEvent(event.keyCode, event.modifiers))
        {
            event.Use();
            changedText = true;
            break;
        }
        const char16_t c = char16_t(event.character);
        // These are not inserted, and the event stays unused so that other code can still react to
        // it.
        if (c == '\t' || c == 25 || c == 0)
            break;
        // A line break in a single-line field is left unused as well, for the script to handle.
        if ((c == '\n' || c == '\r') && !multiline)
            break;
        const int32_t length = Trellis::GetStringLength(editor->content->m_Text);
        // Selected characters are about to be replaced, so they do not count against the limit.
        const int32_t selected = std::abs(editor->pos - editor->selectPos);
        // With a limit of 5 and five characters, typing over a selection of two passes (3 is below
        // 5) and leaves four. Without a selection the character is dropped, but the event is still
        // used.
        if (maxLength >= 0 && length - selected >= maxLength)
        {
            event.Use();
            break;
        }
        // Has to precede the replacement, or the backup would hold the text after the edit.
        editor->SaveBackup();
        // Both kinds of return are stored as a line feed, so a text area's typed breaks are
        // uniform.
        const char16_t unit = c == '\r' ? u'\n' : c;
        editor->ReplaceSelection(Trellis::NewStringUTF16(&unit, 1));
        event.Use();
        changedText = true;
        break;
    }
    case kEventRepaint:
    {
        if (state.keyboardControl == id)
        {
            const GUISettings* settings = s_Skin != nullptr ? s_Skin->m_Settings : nullptr;
            const Color selection = settings != nullptr ? settings->m_SelectionColor : Color(0.5f, 0.5f, 1.0f, 1.0f);
            const Color cursor = settings != nullptr ? settings->m_CursorColor : Color(1, 1, 1, 1);
            GUITextSelection drawn;
            // The two ends are passed as the editor holds them; after selecting backwards the
            // start is larger than the end.
            drawn.start = editor->selectPos;
            drawn.end = editor->pos;
            drawn.cursor = editor->pos;
            drawn.selectionColor = ColorRGBAf(selection.r, selection.g, selection.b, selection.a);
            drawn.cursorColor = ColorRGBAf(cursor.r, cursor.g, cursor.b, cursor.a);
            // Draws the editor's content rather than the caller's, which may be older than the
            // last key press.
            DrawGUIStyleWithTextSelection(*NativeStylePtr(style), Rectf(position.x(), position.y(), position.width(), position.height()),
                                          NativeContent(editor->content), id, drawn);
        }
        else
            style->Draw(position, content, id, false);
        break;
    }
    default:
        break;
    }
    // Tested after the press was handled, so the call that gives the field its focus already
    // answers from the editor.
    if (state.keyboardControl == id)
    {
        if (changedText)
            state.changed = true;
        return editor->content->m_Text;
    }
    return text;
}

// --- Textures ---

void GUI::DrawTexture(const Rect& position, Texture* image)
{
    DrawTexture(position, image, ScaleMode::StretchToFill, true, 0.0f);
}

void GUI::DrawTexture(const Rect& position, Texture* image, ScaleMode scaleMode, bool alphaBlend, float imageAspect)
{
    // Other events return at once, so a null texture is reported only on a repaint.
    if (CurrentEvent().GetType() != kEventRepaint)
        return;
    ::Texture* texture = LiveObjectOf<::Texture>(image);
    // Covers a destroyed texture as well as a null one. The script gets a warning and carries on;
    // nothing is thrown.
    if (texture == nullptr)
    {
        ReportMessage("null texture passed to GUI.DrawTexture", 0, __FILE__, __LINE__, kScriptingWarning, 0);
        return;
    }
    // An aspect of 0 stands for the texture's own, for example 512 by 256 gives 2. The casts keep
    // the division from being done in integers.
    if (imageAspect == 0.0f)
        imageAspect = float(texture->GetDataWidth()) / float(texture->GetDataHeight());
    Velko::Material* material = alphaBlend ? GetGUIClipMaterial() : GetGUIBlitMaterial();
    const ColorRGBA32 color = GUIVertexColor(material, State().color);
    const float destAspect = position.width() / position.height();
    Rectf screen = ToRectf(position), source(0, 0, 1, 1);
    switch (scaleMode)
    {
    case ScaleMode::StretchToFill:
        break;
    case ScaleMode::ScaleToFit:
        // The image is relatively narrower than the target, so it keeps the full height and is
        // centred sideways. Aspect 1 in a 200 by 100 rectangle gives r = 0.5: 100 wide, starting
        // 50 in.
        if (imageAspect < destAspect)
        {
            const float r = imageAspect / destAspect;
            screen = Rectf(position.x() + (1 - r) * position.width() * 0.5f, position.y(), r * position.width(), position.height());
        }
        else
        {
            // The wider image keeps the full width. Aspect 4 in the same rectangle gives r = 2 / 4
            // = 0.5: 50 high, starting 25 down.
            const float r = destAspect / imageAspect;
            screen = Rectf(position.x(), position.y() + (1 - r) * position.height() * 0.5f, position.width(), r * position.height());
        }
        break;
    // The target stays filled and the part of the texture that is read shrinks instead, in
    // coordinates from 0 to 1. Aspect 1 into aspect 2 reads the middle half of the height, from
    // 0.25 to 0.75; aspect 4 into aspect 2 reads the middle half of the width.
    case ScaleMode::ScaleAndCrop:
        if (imageAspect < destAspect)
        {
            const float r = imageAspect / destAspect;
            source = Rectf(0, (1 - r) * 0.5f, 1, r);
        }
        else
        {
            const float r = destAspect / imageAspect;
            source = Rectf(0.5f - r * 0.5f, 0, r, 1);
        }
        break;
    // An unknown mode draws nothing.
    default:
        return;
    }
    InternalDrawTextureArguments arguments;
    arguments.screenRect = Rect(screen.x, screen.y, screen.width, screen.height);
    arguments.texture = image;
    arguments.sourceRect = Rect(source.x, source.y, source.width, source.height);
    arguments.color = Color32(color.r, color.g, color.b, color.a);
    arguments.mat = reinterpret_cast<Material*>(ScriptingWrapperFor(reinterpret_cast<::Object*>(material)));
    Graphics::DrawTexture(arguments);
}

// --- Groups and scroll views ---

void GUI::BeginGroup(const Rect& position)
{
    BeginGroup(position, GUIContent::none(), GUIStyle::none());
}

void GUI::BeginGroup(const Rect& position, GUIContent* content, GUIStyle* style)
{
    GUIUtility::CheckOnGUI();
    const int32_t id = GUIUtility::GetControlID(beginGroupHash, FocusType::Passive);
    // Comparing with the shared none objects tells whether the caller gave something to draw. The
    // background is drawn before the clip is pushed, because the position is in the outer
    // coordinates.
    if (CurrentEvent().GetType() == kEventRepaint && (content != GUIContent::none() || style != GUIStyle::none()))
        style->Draw(position, content, id);
    // Pushed on every event, not just the repaint, so that mouse positions and drawing inside the
    // group use the same coordinates.
    State().clip.Push(CurrentEvent(), ToRectf(position), Vector2f(0, 0), Vector2f(0, 0), false);
}

void GUI::EndGroup()
{
    GUIUtility::CheckOnGUI();
    // Takes off exactly one clip, so each BeginGroup needs one EndGroup on every event, including
    // when the script leaves early.
    State().clip.Pop(CurrentEvent());
}

namespace
{
// One scroll bar of a scroll view: its track and a thumb as long as the
// visible part of the content; pressing or dragging on the track moves the
// thumb's middle to the pointer. Answers the scroll along the bar.
float DoScrollBar(const Rect& bar, bool vertical, float scroll, float visible, float content, GUIStyle* track, GUIStyle* thumb)
{
    const int32_t id = GUIUtility::GetControlID(GUI::sliderHash, FocusType::Passive);
    const float length = vertical ? bar.height() : bar.width();
    // Never shorter than 12, so it can still be grabbed with very long content. A bar of 200
    // showing 100 of 400 gets a thumb of 50.
    const float thumbLength = std::max(12.0f, content > 0.0f ? length * visible / content : length);
    const float maxScroll = std::max(0.0f, content - visible);
    // At least 1, because it is a divisor below.
    const float travel = std::max(1.0f, length - thumbLength);
    const Press press = TrackPress(id, bar);
    if (press == Press::Down || press == Press::Drag)
    {
        const InputEvent& event = CurrentEvent();
        const float along = (vertical ? event.mousePosition.y - bar.y() : event.mousePosition.x - bar.x()) - thumbLength * 0.5f;
        // Continuing that example, scroll runs to 300 and travel is 150. A pointer 100 along the
        // bar gives (100 - 25) / 150 = 0.5, hence a scroll of 150.
        scroll = std::clamp(along / travel, 0.0f, 1.0f) * maxScroll;
    }
    // Without a skin the styles are null: the bar still reacts to presses but is not drawn.
    if (CurrentEvent().GetType() == kEventRepaint && track != nullptr && thumb != nullptr)
    {
        track->Draw(bar, GUIContent::none(), id);
        // The reverse of the press calculation: a scroll of 150 out of 300 puts the thumb 75
        // along.
        const float offset = maxScroll > 0.0f ? std::clamp(scroll / maxScroll, 0.0f, 1.0f) * travel : 0.0f;
        const Rect thumbRect = vertical ? Rect(bar.x(), bar.y() + offset, bar.width(), thumbLength)
                                        : Rect(bar.x() + offset, bar.y(), thumbLength, bar.height());
        thumb->Draw(thumbRect, GUIContent::none(), id);
    }
    return scroll;
}

// The room a bar takes from the view: its fixed size across plus the margin on the side facing the
// content. A fixed width of 15 with a left margin of 1 takes 16. Without a style the fallback is
// used alone.
float BarThickness(GUIStyle* style, bool vertical, float fallback)
{
    if (style == nullptr)
        return fallback;
    const ::GUIStyle& s = *NativeStylePtr(style);
    const float size = vertical ? s.m_FixedWidth : s.m_FixedHeight;
    return (size != 0.0f ? size : fallback) + float(vertical ? s.m_Margin.m_Left : s.m_Margin.m_Top);
}
} // namespace

// Answers the scroll position to pass in at the next call, as nothing is remembered here. Wheel,
// bars and content drags each adjust it, then it is clamped once and used as the clip's offset.
// EndScrollView must follow.
Vector2 GUI::BeginScrollView(const Rect& position, const Vector2& scrollPosition, const Rect& viewRect)
{
    GUIUtility::CheckOnGUI();
    GUIState& state = State();
    InputEvent& event = CurrentEvent();
    const int32_t id = GUIUtility::GetControlID(scrollviewHash, FocusType::Passive);
    Vector2 scroll = scrollPosition;
    // Bars where the content is larger than the view; each takes room from
    // the visible part.
    GUIStyle* vTrack = s_Skin != nullptr ? s_Skin->m_verticalScrollbar : nullptr;
    GUIStyle* hTrack = s_Skin != nullptr ? s_Skin->m_horizontalScrollbar : nullptr;
    // One bar can make the other necessary. With bars of 12 and a view of 100 by 100, content of
    // 150 by 95 needs the horizontal bar, which leaves 88 in height, so the vertical one is needed
    // too. No third pass is required: the vertical bar can only be added late when the horizontal
    // one is already there.
    bool needV = viewRect.height() > position.height();
    bool needH = viewRect.width() > position.width() - (needV ? BarThickness(vTrack, true, 12.0f) : 0.0f);
    needV = needV || viewRect.height() > position.height() - (needH ? BarThickness(hTrack, false, 12.0f) : 0.0f);
    const float barW = needV ? BarThickness(vTrack, true, 12.0f) : 0.0f;
    const float barH = needH ? BarThickness(hTrack, false, 12.0f) : 0.0f;
    // Held at 0 or more, since the bars may be thicker than a tiny view.
    const Rect visible(position.x(), position.y(), std::max(0.0f, position.width() - barW), std::max(0.0f, position.height() - barH));
    const float maxX = std::max(0.0f, viewRect.width() - visible.width());
    const float maxY = std::max(0.0f, viewRect.height() - visible.height());
    const Vector2 m(event.mousePosition.x, event.mousePosition.y);
    // The whole area counts, bars included.
    if (event.GetType() == kEventScrollWheel && Contains(position, m))
    {
        scroll.x += event.delta.x * 20.0f;
        scroll.y += event.delta.y * 20.0f;
        event.Use();
    }
    // The bars take their presses before the content does.
    if (needV)
        scroll.y = DoScrollBar(Rect(visible.xMax(), position.y(), barW, visible.height()), true, scroll.y, visible.height(),
                               viewRect.height(), vTrack, s_Skin != nullptr ? s_Skin->m_verticalScrollbarThumb : nullptr);
    if (needH)
        scroll.x = DoScrollBar(Rect(position.x(), visible.yMax(), visible.width(), barH), false, scroll.x, visible.width(),
                               viewRect.width(), hTrack, s_Skin != nullptr ? s_Skin->m_horizontalScrollbarThumb : nullptr);
    int32_t& hot = state.globalState->hotControl;
    // Dragging the content (a touch screen has no wheel).
    switch (state.GetEventTypeForControl(event, id))
    {
    case kEventMouseDrag:
        // A drag is taken over only when no control holds the mouse, so dragging a slider inside
        // the view does not scroll it. Once taken, the drag continues outside the visible part.
        if (hot == id || (hot == 0 && Contains(visible, m)))
        {
            hot = id;
            scroll.x -= event.delta.x;
            // The content follows the finger: moving up by 10 is a delta of -10 and raises the
            // scroll by 10.
            scroll.y -= event.delta.y;
            event.Use();
        }
        break;
    case kEventMouseUp:
        if (hot == id)
        {
            hot = 0;
            event.Use();
        }
        break;
    default:
        break;
    }
    // After all sources of movement, so none can leave the range. It also pulls back an old
    // position when the content has become smaller.
    scroll.x = std::clamp(scroll.x, 0.0f, maxX);
    scroll.y = std::clamp(scroll.y, 0.0f, maxY);
    if (event.GetType() == kEventRepaint && s_Skin != nullptr)
        s_Skin->m_ScrollView->Draw(visible, GUIContent::none(), id);
    // The negative offset moves the content so that the scrolled-to point sits at the view's top
    // left corner. With the view rectangle at 0 and a scroll of 30, content at y 30 appears at the
    // top edge. This must come after the bars and background, which use the outer coordinates.
    state.clip.Push(event, ToRectf(visible), Vector2f(-scroll.x - viewRect.x(), -scroll.y - viewRect.y()), Vector2f(0, 0), false);
    return scroll;
}

// The scroll view pushed a single clip, just as a group does.
void GUI::EndScrollView()
{
    EndGroup();
}

// --- Windows ---

Rect GUI::Window(int32_t id, const Rect& clientRect, WindowFunction* func, ScriptString* text)
{
    return Window(id, clientRect, func, GUIContent::Temp(text), Skin()->m_window);
}

namespace
{
Rect DeclareWindow(int32_t id, const Rect& clientRect, WindowFunction* func, GUIContent* title, GUIStyle* style, bool modal)
{
    GUIUtility::CheckOnGUI();
    GUIState& state = State();
    // Windows are declared on layout events only. On other events the state's rectangle is
    // returned, so a script that stores the result picks up a window that was dragged.
    if (CurrentEvent().GetType() != kEventLayout)
    {
        const Rectf r = state.GetWindowRect(id);
        // A stored rectangle with no width and no height counts as none, and the caller's own is
        // returned.
        return r.width != 0.0f || r.height != 0.0f ? Rect(r.x, r.y, r.width, r.height) : clientRect;
    }
    GUIWindowDeclaration d;
    d.id = id;
    d.rect = ToRectf(clientRect);
    d.function = func;
    d.skin = GUI::s_Skin;
    d.style = style;
    d.frameStyle = style != nullptr ? NativeStylePtr(style) : nullptr;
    if (title != nullptr && title->m_Text != nullptr)
    {
        // Points into the script string's characters with their count beside them; no copy is made
        // at this point. A null title leaves both fields at their defaults.
        d.title = Trellis::GetStringChars(title->m_Text);
        d.titleLength = Trellis::GetStringLength(title->m_Text);
    }
    d.modal = modal;
    // The window keeps the rectangle it was given; its layout fills it.
    d.forceRect = true;
    const Rectf r = state.DoWindow(d);
    return Rect(r.x, r.y, r.width, r.height);
}
} // namespace

Rect GUI::Window(int32_t id, const Rect& clientRect, WindowFunction* func, GUIContent* title, GUIStyle* style)
{
    return DeclareWindow(id, clientRect, func, title, style, false);
}

Rect GUI::ModalWindow(int32_t id, const Rect& clientRect, WindowFunction* func, ScriptString* text)
{
    return DeclareWindow(id, clientRect, func, GUIContent::Temp(text), Skin()->m_window, true);
}

void GUI::DragWindow()
{
    // Large enough to make the whole window a handle. TrackPress uses any press inside its
    // rectangle, so this call belongs after the window's other controls, which would otherwise get
    // no presses.
    DragWindow(Rect(0, 0, 10000, 10000));
}

void GUI::DragWindow(const Rect& position)
{
    GUIUtility::CheckOnGUI();
    GUIState& state = State();
    InputEvent& event = CurrentEvent();
    // There is a current window only while a window function runs. Outside one, the call reports
    // an error and takes no control ID.
    GUIWindow* window = state.windows != nullptr ? state.windows->currentWindow : nullptr;
    if (window == nullptr)
    {
        ReportMessage("Dragging is only possible from inside a window function", 0, __FILE__, __LINE__, kErrorMode, 0);
        return;
    }
    const int32_t id = GUIUtility::GetControlID(dragWindowHash, FocusType::Passive);
    // The press itself only takes the mouse; the window moves with the drags that follow, even
    // when the pointer leaves the handle.
    if (TrackPress(id, position) == Press::Drag)
    {
        // The event is local to the window, which moves with the drag: the
        // movement is the absolute one.
        Rectf r = window->rect;
        r.x += event.delta.x;
        r.y += event.delta.y;
        window->rect = r;
        window->moved = true;
    }
}

void GUI::FocusWindow(int32_t windowID)
{
    GUIUtility::CheckOnGUI();
    State().FocusWindow(windowID);
}

void GUI::BringWindowToFront(int32_t windowID)
{
    GUIUtility::CheckOnGUI();
    State().BringWindowToFront(windowID);
}

void GUI::SetNextControlName(ScriptString* name)
{
    State().SetNextControlName(Trellis::StringToUTF8(name).c_str());
}

// Runs one window's function between setting up and finishing its layout, with the window's skin
// in place.
void GUI::CallWindowDelegate(WindowFunction* func, int32_t id, GUISkin* skin, int32_t forceRect, float width, float height, GUIStyle* style)
{
    // First of all, so that the layout calls that follow work on this window's own list.
    GUILayoutUtility::SelectIDList(id, true);
    GUISkin* saved = GUI::skin();
    const bool layout = CurrentEvent().GetType() == kEventLayout;
    if (layout)
    {
        // The size is fixed only when asked for and only on layout events, where the options have
        // a use.
        GUILayoutOptions* options = forceRect != 0 ? GUILayout::Options(GUILayout::Width(width), GUILayout::Height(height)) : nullptr;
        GUILayoutUtility::BeginWindow(id, style, options);
    }
    else
        GUILayoutUtility::BeginWindow(id, style, nullptr);
    set_skin(skin);
    // A null function is allowed and gives an empty window.
    if (func != nullptr)
        func->Invoke(id);
    // Only after the function has run are all the window's controls known, so sizes can be worked
    // out no earlier.
    if (layout)
        GUILayoutUtility::Layout();
    // Goes through set_skin so that the saved skin is also made current again. If none was set
    // before, this leaves the default skin in place.
    set_skin(saved);
}

// --- GUILayout's controls ---

namespace
{
Rect LayoutRect(GUIContent* content, GUIStyle* style, GUILayoutOptions* options)
{
    return GUILayoutUtility::GetRect(content, style, options);
}
} // namespace

void GUILayout::Label(ScriptString* text, GUILayoutOptions* options)
{
    DoLabel(GUIContent::Temp(text), Skin()->m_label, options);
}
void GUILayout::Label(ScriptString* text, GUIStyle* style, GUILayoutOptions* options)
{
    DoLabel(GUIContent::Temp(text), style, options);
}
void GUILayout::Label(GUIContent* content, GUIStyle* style, GUILayoutOptions* options)
{
    DoLabel(content, style, options);
}
void GUILayout::DoLabel(GUIContent* content, GUIStyle* style, GUILayoutOptions* options)
{
    // The rectangle has to be asked for on every event, including those that draw nothing, so that
    // the calls match those of the layout event.
    GUI::Label(LayoutRect(content, style, options), content, style);
}
void GUILayout::Box(ScriptString* text, GUILayoutOptions* options)
{
    GUIContent* content = GUIContent::Temp(text);
    GUI::Box(LayoutRect(content, Skin()->m_box, options), content, Skin()->m_box);
}
bool GUILayout::Button(ScriptString* text, GUILayoutOptions* options)
{
    return Button(text, Skin()->m_button, options);
}
bool GUILayout::Button(ScriptString* text, GUIStyle* style, GUILayoutOptions* options)
{
    GUIContent* content = GUIContent::Temp(text);
    return GUI::Button(LayoutRect(content, style, options), content, style);
}
bool GUILayout::Toggle(bool value, ScriptString* text, GUILayoutOptions* options)
{
    GUIContent* content = GUIContent::Temp(text);
    return GUI::Toggle(LayoutRect(content, Skin()->m_toggle, options), value, content, Skin()->m_toggle);
}
float GUILayout::HorizontalSlider(float value, float leftValue, float rightValue, GUILayoutOptions* options)
{
    GUIStyle* slider = Skin()->m_horizontalSlider;
    // A slider has no text to measure, so a sample string gives the layout something to size it
    // by.
    const Rect r = GUILayoutUtility::GetRect(GUIContent::Temp(Trellis::NewString("mmmm")), slider, options);
    return GUI::HorizontalSlider(r, value, leftValue, rightValue, slider, Skin()->m_horizontalSliderThumb);
}
ScriptString* GUILayout::TextField(ScriptString* text, GUILayoutOptions* options)
{
    GUIStyle* style = Skin()->m_textField;
    // The ID is taken before the rectangle and passed on; DoTextField takes none itself. The
    // editor is looked up by it, so it must be the same on each event.
    const int32_t id = GUIUtility::GetControlID(GUI::textFieldHash, FocusType::Keyboard);
    GUIContent* content = GUIContent::Temp(text);
    const Rect r = GUILayoutUtility::GetRect(content, style, options);
    return GUI::DoTextField(r, id, GUIContent::Temp(text), false, -1, style);
}
ScriptString* GUILayout::TextArea(ScriptString* text, GUILayoutOptions* options)
{
    GUIStyle* style = Skin()->m_textArea;
    const int32_t id = GUIUtility::GetControlID(GUI::textFieldHash, FocusType::Keyboard);
    GUIContent* content = GUIContent::Temp(text);
    const Rect r = GUILayoutUtility::GetRect(content, style, options);
    return GUI::DoTextField(r, id, GUIContent::Temp(text), true, -1, style);
}
void GUILayout::Space(float pixels)
{
    GUIUtility::CheckOnGUI();
    // Width and height are both set, so the gap works in a row as well as in a column without
    // knowing which group it is in.
    GUILayoutOptions* options = Options(Width(pixels), Height(pixels));
    GUILayoutUtility::GetRect(pixels, pixels, GUILayoutUtility::spaceStyle(), options);
}
void GUILayout::FlexibleSpace()
{
    GUIUtility::CheckOnGUI();
    // Expands both ways for the same reason; its minimum size is 0, so it takes only room that is
    // left over.
    GUILayoutOptions* options = Options(ExpandWidth(true), ExpandHeight(true));
    GUILayoutUtility::GetRect(0, 0, GUILayoutUtility::spaceStyle(), options);
}
void GUILayout::BeginHorizontal(GUILayoutOptions* options)
{
    BeginHorizontal(GUIStyle::none(), options);
}
namespace
{
// A group that draws its style as a box behind its controls.
void BeginStyledGroup(GUIStyle* style, GUILayoutOptions* options, bool vertical)
{
    GUILayoutUtility::BeginLayoutGroup(style, options, vertical);
    // The box is drawn as soon as the group is open, before the group's controls, and therefore
    // ends up behind them. The shared none style means a group without a background.
    if (CurrentEvent().GetType() == kEventRepaint && style != GUIStyle::none())
        GUI::Box(GUILayoutUtility::GetLastRect(), GUIContent::none(), style);
}
} // namespace

void GUILayout::BeginHorizontal(GUIStyle* style, GUILayoutOptions* options)
{
    BeginStyledGroup(style, options, false);
}
void GUILayout::EndHorizontal()
{
    GUILayoutUtility::EndLayoutGroup();
}
void GUILayout::BeginVertical(GUILayoutOptions* options)
{
    BeginVertical(GUIStyle::none(), options);
}
void GUILayout::BeginVertical(GUIStyle* style, GUILayoutOptions* options)
{
    BeginStyledGroup(style, options, true);
}
void GUILayout::EndVertical()
{
    GUILayoutUtility::EndLayoutGroup();
}
Vector2 GUILayout::BeginScrollView(const Vector2& scrollPosition, GUILayoutOptions* options)
{
    // The layout group comes first because it supplies both rectangles: where the view sits and
    // how large its content is. The content starts at 0, 0, so the scroll position alone decides
    // the offset.
    GUIScrollGroup* group = GUILayoutUtility::BeginScrollGroup(Skin()->m_ScrollView, options);
    const Rect view(0, 0, group->clientWidth, group->clientHeight);
    return GUI::BeginScrollView(group->rect, scrollPosition, view);
}
void GUILayout::EndScrollView()
{
    // Closes in the reverse order of the beginning: first the clip, then the layout group.
    GUI::EndScrollView();
    GUILayoutUtility::EndLayoutGroup();
}
Rect GUILayout::Window(int32_t id, const Rect& screenRect, WindowFunction* func, ScriptString* text, GUILayoutOptions*)
{
    return GUI::Window(id, screenRect, func, text);
}
} // namespace VelkoEngine
