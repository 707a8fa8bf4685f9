/*
 * Backs the script-side Event and GUIUtility classes with the GUI core's state and registers the
 * GUI script classes. An Event holds a pointer to an InputEvent record, and its accessors read
 * that record at each call, so scripts and core see the same data. GUIUtility brackets a pass: the
 * master event is made current, BeginGUI stores the mode and ID and resets skin and change flag,
 * and EndGUI or EndGUIFromException closes the pass. The core reaches these functions through a
 * callback table that InstallGUIScriptCallbacks hands over. Much of the code works on the one GUI
 * state, and some calls accept that it does not exist yet.
 */
#include <cstring>
#include <string>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Interface/imgui/GUIState.h"
#include "scripting-api/Input/KeyCode.h"
#include "scripting-api/Text/Text.h"
#include "scripting-api/gui/GUIContentNative.h"
#include "scripting-api/gui/GUILayout.h"

namespace VelkoEngine
{
using Trellis::ScriptString;

namespace
{
// The one way from an Event to its record, used by the accessors below. A null event, or one whose
// record Finalize has let go, raises the script null-reference error instead of being
// dereferenced.
InputEvent& NativeEvent(Event* event)
{
    if (event == nullptr || event->m_Ptr == nullptr)
        RaiseNullReferenceException("%s", "GetRef");
    return *static_cast<InputEvent*>(event->m_Ptr);
}

// Indexed by the EventType value, so the order must follow that enumeration: index 0 is MouseDown
// and index 16 is ContextClick.
const char* const kEventTypeNames[] = {"MouseDown",   "MouseUp",         "MouseMove",      "MouseDrag",   "KeyDown",     "KeyUp",
                                       "ScrollWheel", "Repaint",         "Layout",         "DragUpdated", "DragPerform", "Ignore",
                                       "Used",        "ValidateCommand", "ExecuteCommand", "DragExited",  "ContextClick"};

} // namespace

std::string EventTypeName(int type)
{
    // The range check guards the table on both sides: 7 gives "Repaint", while -1 and 17 come back
    // as "-1" and "17".
    return type >= 0 && type < int(std::size(kEventTypeNames)) ? kEventTypeNames[type] : std::to_string(type);
}

// --- Event ---

Event* Event::s_Current = nullptr;
// Null until Internal_MakeMasterEventCurrent runs for the first time, which creates the object.
Event* Event::s_MasterEvent = nullptr;

Event* Event::New()
{
    Event* event = Trellis::New<Event>();
    // The Event owns this record; Finalize is where it is deleted.
    event->m_Ptr = new InputEvent();
    return event;
}

EventType Event::type()
{
    // The GUI state has a say in the reported type, so this can differ from rawType() for the same
    // record. Without a state the record's own type is returned.
    GUIState* state = GetGUIStatePtr();
    const InputEvent& e = NativeEvent(this);
    return EventType(state != nullptr ? state->GetEventType(e) : e.GetType());
}

EventType Event::rawType()
{
    return EventType(NativeEvent(this).GetType());
}

Vector2 Event::mousePosition()
{
    const Vector2f& p = NativeEvent(this).mousePosition;
    return Vector2(p.x, p.y);
}

Vector2 Event::delta()
{
    const Vector2f& d = NativeEvent(this).delta;
    return Vector2(d.x, d.y);
}

int32_t Event::button()
{
    return NativeEvent(this).button;
}

int32_t Event::clickCount()
{
    return NativeEvent(this).clickCount;
}

EventModifiers Event::modifiers()
{
    return EventModifiers(NativeEvent(this).modifiers);
}

bool Event::shift()
{
    return (NativeEvent(this).modifiers & kModifierShift) != 0;
}

bool Event::control()
{
    return (NativeEvent(this).modifiers & kModifierControl) != 0;
}

char16_t Event::character()
{
    // Narrowed to a single UTF-16 unit; 0 stands for no character, as ToString relies on.
    return char16_t(NativeEvent(this).character);
}

ScriptString* Event::commandName()
{
    const char* name = NativeEvent(this).commandName;
    // A record without a command yields an empty string rather than null, so callers can convert
    // or compare the result without a check. Each call makes a new string.
    return Trellis::NewString(name != nullptr ? name : "");
}

int32_t Event::keyCode()
{
    return NativeEvent(this).keyCode;
}

bool Event::isKey()
{
    // Goes by type(), not rawType(), so a key event that has been used no longer counts as a key
    // event. GetHashCode, Equals and ToString choose their branch through this test and isMouse().
    const EventType t = type();
    return t == EventType::KeyDown || t == EventType::KeyUp;
}

bool Event::isMouse()
{
    // Scroll wheel, drag-and-drop and context click events are not counted, so they are hashed,
    // compared and printed without their position.
    const EventType t = type();
    return t == EventType::MouseDown || t == EventType::MouseUp || t == EventType::MouseMove || t == EventType::MouseDrag;
}

void Event::Use()
{
    // Changes the shared record, so every holder of this Event sees it as Used from here on, and
    // its hash and text change with it.
    NativeEvent(this).Use();
}

int32_t Event::GetHashCode()
{
    // Events that are neither key nor mouse start from 1, so such events differ in hash by their
    // modifiers alone: a Repaint gives 37, and with Control held 37 | 2 = 39.
    uint32_t h = 1;
    // Key code 97 without modifiers gives 97 * 37 = 3589; with Control it gives 3589 | 2 = 3591.
    // The code is cut to 16 bits first.
    if (isKey())
        h = uint32_t(uint16_t(keyCode()));
    else if (isMouse())
    {
        const Vector2 p = mousePosition();
        uint32_t x = 0, y = 0;
        // Copies the bits of the floats, not their rounded values, so positions within the same
        // pixel still hash apart. memcpy does this without breaking the aliasing rules.
        std::memcpy(&x, &p.x, 4);
        std::memcpy(&y, &p.y, 4);
        // The shift keeps equal coordinates from cancelling out: x ^ x would be 0 for every point
        // on the diagonal.
        h = x ^ (y << 2);
    }
    // Unsigned arithmetic lets the multiplication wrap, where signed overflow would be undefined.
    return int32_t((h * 37u) | uint32_t(modifiers()));
}

bool Event::Equals(Trellis::ScriptObject* other)
{
    // Must come before the cast below, since scripts may pass any object.
    if (other == nullptr || !Trellis::IsInstanceOf(other, Trellis::ClassOf<Event>()))
        return false;
    if (other == this)
        return true;
    // IsInstanceOf also accepts derived classes; this asks for exactly the same class on both
    // sides.
    if (Trellis::GetObjectClass(other) != Trellis::GetObjectClass(this))
        return false;
    Event* e = static_cast<Event*>(other);
    if (type() != e->type())
        return false;
    // XOR leaves the bits in which the two sets differ, and the mask drops Caps Lock: Shift
    // against Shift plus Caps Lock is equal, Shift against Control is not.
    if (((int32_t(modifiers()) ^ int32_t(e->modifiers())) & ~kModifierCapsLock) != 0)
        return false;
    if (isKey())
        return keyCode() == e->keyCode();
    if (isMouse())
    {
        const Vector2 a = mousePosition(), b = e->mousePosition();
        const float dx = a.x - b.x, dy = a.y - b.y;
        // Compares the squared distance, which saves a square root; the limit corresponds to about
        // 0.00001 units. Points half a unit apart give 0.25 and are different.
        return dx * dx + dy * dy < 9.99999944e-11f;
    }
    // Other kinds, such as Repaint or Layout, are equal only to themselves, which the identity
    // test above has already answered.
    return false;
}

namespace
{
// Enumeration values as scripts print them: by name.
std::string KeyCodeText(int32_t code)
{
    // The key list macro expands to one row per key, so a key added to that list gets its name
    // here without another edit.
    static const struct
    {
        const char* name;
        int32_t value;
    } kKeys[] = {
#define VELKO_KEY_CODE_ROW(name, value) {#name, value},
        VELKO_KEY_CODES(VELKO_KEY_CODE_ROW)
#undef VELKO_KEY_CODE_ROW
    };
    // The first match wins when several names share one value, so the order of the list decides
    // which name is printed.
    for (const auto& key : kKeys)
        if (key.value == code)
            return key.name;
    return std::to_string(code);
}

// A flag set: its flags' names joined by ", ", "None" for none.
std::string ModifiersText(int32_t modifiers)
{
    // Position is the bit number: Shift is bit 0 and FunctionKey is bit 6, matching the
    // EventModifiers values 1 to 64.
    static const char* const kNames[] = {"Shift", "Control", "Alt", "Command", "Numeric", "CapsLock", "FunctionKey"};
    if (modifiers == 0)
        return "None";
    // Seven known flags fill 0x7F. One unknown bit makes the whole value print as a number, so 129
    // gives "129" and not "Shift".
    if ((modifiers & ~0x7F) != 0)
        return std::to_string(modifiers);
    std::string text;
    // Names come out from the lowest bit up: 5 has bits 0 and 2 set and gives "Shift, Alt".
    for (int bit = 0; bit < 7; ++bit)
    {
        if ((modifiers & (1 << bit)) == 0)
            continue;
        if (!text.empty())
            text += ", ";
        text += kNames[bit];
    }
    return text;
}
} // namespace

ScriptString* Event::ToString()
{
    // Each kind of event has its own layout, and the spacing differs between them. A key's
    // character is printed as its decimal code, or as a backslash and a zero when there is none;
    // commands show their name in quotes, and the remaining types print just the type name.
    const int t = int(type());
    std::string text;
    if (isKey())
    {
        if (character() == 0)
            text = "Event:" + EventTypeName(t) + "   Character:\\0   Modifiers:" + ModifiersText(int32_t(modifiers())) +
                   "   KeyCode:" + KeyCodeText(keyCode());
        else
            text = "Event:" + EventTypeName(t) + "   Character:" + std::to_string(int(character())) +
                   "   Modifiers:" + ModifiersText(int32_t(modifiers())) + "   KeyCode:" + KeyCodeText(keyCode());
    }
    else if (isMouse())
    {
        const Vector2 p = mousePosition();
        text = "Event: " + EventTypeName(t) + "   Position: " + Trellis::StringToUTF8(p.ToString()) +
               " Modifiers: " + ModifiersText(int32_t(modifiers()));
    }
    else if (t == kEventExecuteCommand || t == kEventValidateCommand)
        text = "Event: " + EventTypeName(t) + "  \"" + Trellis::StringToUTF8(commandName()) + "\"";
    else
        text = EventTypeName(t);
    return Trellis::NewString(text.c_str());
}

void Event::Finalize()
{
    // The master event's record may be the GUI state's current event.
    if (m_Ptr != nullptr)
    {
        // A record that the GUI state still points at is left allocated, since deleting it would
        // leave the state with a dangling current event.
        GUIState* state = GetGUIStatePtr();
        if (state == nullptr || state->currentEvent != m_Ptr)
            delete static_cast<InputEvent*>(m_Ptr);
    }
    // Makes a second call harmless and turns later use of the event into a null-reference error.
    m_Ptr = nullptr;
}

void Event::Internal_SetNativeEvent(void* nativeEvent)
{
    // Without a GUI state there is nowhere to store the event and the call does nothing.
    if (GUIState* state = GetGUIStatePtr())
        state->SetCurrentEvent(static_cast<InputEvent*>(nativeEvent));
}

namespace
{
// Pinned handle that keeps the master event alive and in place between passes.
uint32_t s_MasterEventHandle = 0;
}

void Event::Internal_MakeMasterEventCurrent()
{
    // Created once and reused, so scripts can keep the object, but its contents change with the
    // events that pass through it.
    if (s_MasterEvent == nullptr)
    {
        s_MasterEvent = New();
        s_MasterEventHandle = Trellis::NewPinnedHandle(s_MasterEvent);
    }
    s_Current = s_MasterEvent;
    // Script side and core now share one record, so a Use() in a script is visible to the core at
    // once.
    Internal_SetNativeEvent(s_MasterEvent->m_Ptr);
}

// --- GUIUtility ---

int32_t GUIUtility::s_SkinMode = 0;
// Set by BeginGUI and read by EndGUI to select the layout list of the same script again.
int32_t GUIUtility::s_OriginalID = 0;
Vector2 GUIUtility::s_EditorScreenPointOffset;
bool GUIUtility::s_HasKeyboardFocus = false;

int32_t GUIUtility::GetControlID(int32_t hint, FocusType focus)
{
    return GetGUIState().GetControlID(hint, int(focus));
}

void GUIUtility::CheckOnGUI()
{
    // Depth counts the passes now open; 0 means that no GUI pass is running.
    if (Internal_GetGUIDepth() <= 0)
        throw Trellis::ArgumentException("You can only call GUI functions from inside OnGUI.");
}

GUISkin* GUIUtility::GetDefaultSkin()
{
    return Internal_GetDefaultSkin(s_SkinMode);
}

GUISkin* GUIUtility::Internal_GetDefaultSkin(int32_t)
{
    // The mode is ignored: every skin mode gets the same built-in skin.
    return DefaultGUISkin();
}

ScriptString* GUIUtility::systemCopyBuffer()
{
    const std::string text = GetGUISystemCopyBuffer();
    // Passing the length keeps text after an embedded zero byte.
    return Trellis::NewStringLen(text.data(), text.size());
}

void GUIUtility::set_systemCopyBuffer(ScriptString* value)
{
    SetGUISystemCopyBuffer(Trellis::StringToUTF8(value));
}

int32_t GUIUtility::Internal_GetGUIDepth()
{
    GUIState* state = GetGUIStatePtr();
    // Reports 0 when there is no GUI state, so CheckOnGUI raises its error instead of reading a
    // missing state.
    return state != nullptr ? state->guiDepth : 0;
}

void GUIUtility::Internal_ExitGUI() {}

int32_t GUIUtility::hotControl()
{
    // The hot control lives in the record behind globalState, while the keyboard control is a
    // member of the state itself.
    return GetGUIState().globalState->hotControl;
}

void GUIUtility::set_hotControl(int32_t value)
{
    GetGUIState().globalState->hotControl = value;
}

int32_t GUIUtility::keyboardControl()
{
    return GetGUIState().keyboardControl;
}

void GUIUtility::set_keyboardControl(int32_t value)
{
    GetGUIState().keyboardControl = value;
}

Vector2 GUIUtility::GUIToScreenPoint(const Vector2& guiPoint)
{
    // The answer depends on the clip in force at the time of the call, so a point must be
    // converted while the clip it belongs to is still current. The same holds for
    // ScreenToGUIPoint.
    const Vector2f p = GetGUIState().clip.Clip(Vector2f(guiPoint.x, guiPoint.y));
    return Vector2(p.x, p.y);
}

Vector2 GUIUtility::ScreenToGUIPoint(const Vector2& screenPoint)
{
    const Vector2f p = GetGUIState().clip.Unclip(Vector2f(screenPoint.x, screenPoint.y));
    return Vector2(p.x, p.y);
}

void GUIUtility::ExitGUI()
{
    // Unwinds out of the script's GUI code as an exception; EndGUIFromException later recognises
    // the class and treats it as a normal end of the pass.
    throw Trellis::ScriptException(Trellis::MakeException(Trellis::ClassOf<ExitGUIException>(), ""));
}

void GUIUtility::BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout)
{
    // Mode and ID are stored before anything else because GetDefaultSkin reads the first and
    // EndGUI the second.
    s_SkinMode = skinMode;
    s_OriginalID = instanceID;
    GUI::set_skin(nullptr);
    // Scripts that do without automatic layout pass 0 and skip this work. The ID list is selected
    // before Begin is called for the same ID.
    if (useGUILayout != 0)
    {
        GUILayoutUtility::SelectIDList(instanceID, false);
        GUILayoutUtility::Begin(instanceID);
    }
    // Each pass starts with the flag clear, so a change made in an earlier pass is not taken for
    // one of this pass.
    GUI::set_changed(false);
}

void GUIUtility::EndGUI(int32_t layoutType)
{
    // Acts as a finally block: its destructor runs after the layout step, also when that step
    // throws. What it calls must not let an exception out, because destructors are noexcept by
    // default and the process would end.
    struct ExitOnLeave
    {
        ~ExitOnLeave()
        {
            GUILayoutUtility::SelectIDList(s_OriginalID, false);
            GUIContent::ClearStaticCache();
            Internal_ExitGUI();
        }
    } exitOnLeave;
    // Sizes and positions are worked out in the Layout event only. layoutType 1 selects the normal
    // layout and 2 the editor window's; other values do none.
    if (GetGUIState().GetCurrentEvent().GetType() == kEventLayout)
    {
        if (layoutType == 1)
            GUILayoutUtility::Layout();
        else if (layoutType == 2)
            GUILayoutUtility::LayoutFromEditorWindow();
    }
}

bool GUIUtility::EndGUIFromException(Trellis::ScriptObject* exception)
{
    if (exception == nullptr)
        return false;
    ScriptingClassPtr exit = Trellis::ClassOf<ExitGUIException>();
    // The cast is unchecked, so the caller must pass an exception object.
    const auto* e = static_cast<const Trellis::ScriptExceptionObject*>(exception);
    // Looks one level deep, because a call made through another layer may wrap the exit. An
    // ExitGUIException inside one wrapper counts, inside two it does not.
    const bool isExit =
        Trellis::IsInstanceOf(exception, exit) || (e->_innerException != nullptr && Trellis::IsInstanceOf(e->_innerException, exit));
    // False tells the caller that this is a real error which it still has to deal with.
    if (!isExit)
        return false;
    Internal_ExitGUI();
    return true;
}

namespace
{
template <class T> using Reg = Trellis::ClassRegistrationOf<T>;
// GUIUtility and GUI have only static members and no ScriptObject base, so empty tag types stand
// for such classes in the registrations.
struct GUIUtilityTag : Trellis::ScriptObject
{
};
struct GUITag : Trellis::ScriptObject
{
};
struct GUILayoutTag : Trellis::ScriptObject
{
};
struct GUILayoutUtilityTag : Trellis::ScriptObject
{
};

// These constants register their classes while static objects are initialised. GUIStyle and
// RectOffset have no entry because TypeOf in GUI.h maps them to the serialization's classes. Names
// in quotes are what the script side sees, so renaming a C++ member must not change them.
const Reg<Event> s_EventClass(kEngineImageName, "VelkoEngine", "Event",
                              [](auto& c)
                              {
                                  c.Sealed();
                                  c.Field("m_Ptr", &Event::m_Ptr, Trellis::kFieldAttrPrivate);
                              });
const Reg<ExitGUIException> s_ExitGUIClass(kEngineImageName, "VelkoEngine", "ExitGUIException",
                                           [](auto& c) { c.template Parent<Trellis::ScriptExceptionObject>(); });
const Reg<GUIContent> s_GUIContentClass(kEngineImageName, "VelkoEngine", "GUIContent",
                                        [](auto& c)
                                        {
                                            c.Field("m_Text", &GUIContent::m_Text, Trellis::kFieldAttrPrivate);
                                            c.Field("m_Image", &GUIContent::m_Image, Trellis::kFieldAttrPrivate);
                                            c.Field("m_Tooltip", &GUIContent::m_Tooltip, Trellis::kFieldAttrPrivate);
                                        });
const Reg<GUIStyleState> s_GUIStyleStateClass(kEngineImageName, "VelkoEngine", "GUIStyleState",
                                              [](auto& c)
                                              {
                                                  c.Field("m_Ptr", &GUIStyleState::m_Ptr, Trellis::kFieldAttrPrivate);
                                                  c.Field("m_SourceStyle", &GUIStyleState::m_SourceStyle, Trellis::kFieldAttrPrivate);
                                                  c.Field("m_Background", &GUIStyleState::m_Background, Trellis::kFieldAttrPrivate);
                                              });
const Reg<GUISettings> s_GUISettingsClass(kEngineImageName, "VelkoEngine", "GUISettings",
                                          [](auto& c)
                                          {
                                              c.Field("m_DoubleClickSelectsWord", &GUISettings::m_DoubleClickSelectsWord);
                                              c.Field("m_TripleClickSelectsLine", &GUISettings::m_TripleClickSelectsLine);
                                              c.Field("m_CursorFlashSpeed", &GUISettings::m_CursorFlashSpeed);
                                          });
// m_Styles is left out: it is a lookup map that BuildStyleCache can make again from the styles.
const Reg<GUISkin> s_GUISkinClass(kEngineImageName, "VelkoEngine", "GUISkin",
                                  [](auto& c)
                                  {
                                      c.template Parent<ScriptableObject>();
                                      c.Field("m_Font", &GUISkin::m_Font);
                                      c.Field("m_box", &GUISkin::m_box);
                                      c.Field("m_button", &GUISkin::m_button);
                                      c.Field("m_toggle", &GUISkin::m_toggle);
                                      c.Field("m_label", &GUISkin::m_label);
                                      c.Field("m_textField", &GUISkin::m_textField);
                                      c.Field("m_textArea", &GUISkin::m_textArea);
                                      c.Field("m_window", &GUISkin::m_window);
                                      c.Field("m_horizontalSlider", &GUISkin::m_horizontalSlider);
                                      c.Field("m_horizontalSliderThumb", &GUISkin::m_horizontalSliderThumb);
                                      c.Field("m_verticalSlider", &GUISkin::m_verticalSlider);
                                      c.Field("m_verticalSliderThumb", &GUISkin::m_verticalSliderThumb);
                                      c.Field("m_horizontalScrollbar", &GUISkin::m_horizontalScrollbar);
                                      c.Field("m_horizontalScrollbarThumb", &GUISkin::m_horizontalScrollbarThumb);
                                      c.Field("m_horizontalScrollbarLeftButton", &GUISkin::m_horizontalScrollbarLeftButton);
                                      c.Field("m_horizontalScrollbarRightButton", &GUISkin::m_horizontalScrollbarRightButton);
                                      c.Field("m_verticalScrollbar", &GUISkin::m_verticalScrollbar);
                                      c.Field("m_verticalScrollbarThumb", &GUISkin::m_verticalScrollbarThumb);
                                      c.Field("m_verticalScrollbarUpButton", &GUISkin::m_verticalScrollbarUpButton);
                                      c.Field("m_verticalScrollbarDownButton", &GUISkin::m_verticalScrollbarDownButton);
                                      c.Field("m_ScrollView", &GUISkin::m_ScrollView);
                                      c.Field("m_CustomStyles", &GUISkin::m_CustomStyles);
                                      c.Field("m_Settings", &GUISkin::m_Settings);
                                      c.template Method<&GUISkin::OnEnable>("OnEnable");
                                      c.template Method<&GUISkin::GetEnumerator>("GetEnumerator");
                                  });
// The slash marks a nested class, and get_Current is the accessor name of a property called
// Current.
const Reg<GUISkin::Enumerator> s_GUISkinEnumeratorClass(kEngineImageName, "VelkoEngine", "GUISkin/Enumerator",
                                                        [](auto& c)
                                                        {
                                                            c.Sealed();
                                                            c.Field("m_Styles", &GUISkin::Enumerator::m_Styles, Trellis::kFieldAttrPrivate);
                                                            c.Field("m_CurrentIndex", &GUISkin::Enumerator::m_CurrentIndex,
                                                                    Trellis::kFieldAttrPrivate);
                                                            c.template Method<&GUISkin::Enumerator::MoveNext>("MoveNext");
                                                            c.template Method<&GUISkin::Enumerator::Current>("get_Current");
                                                            c.template Method<&GUISkin::Enumerator::Reset>("Reset");
                                                        });
const Reg<WindowFunction> s_WindowFunctionClass(kEngineImageName, "VelkoEngine", "WindowFunction", [](auto&) {});
const Reg<GUILayoutOption> s_GUILayoutOptionClass(kEngineImageName, "VelkoEngine", "GUILayoutOption", [](auto&) {});
const Reg<GUIUtilityTag> s_GUIUtilityClass(kEngineImageName, "VelkoEngine", "GUIUtility", [](auto& c) { c.Sealed(); });
const Reg<GUITag> s_GUIClass(kEngineImageName, "VelkoEngine", "GUI", [](auto& c) { c.Sealed(); });
const Reg<GUILayoutTag> s_GUILayoutClass(kEngineImageName, "VelkoEngine", "GUILayout", [](auto& c) { c.Sealed(); });
const Reg<GUILayoutUtilityTag> s_GUILayoutUtilityClass(kEngineImageName, "VelkoEngine", "GUILayoutUtility", [](auto& c) { c.Sealed(); });

void MakeMasterEventCurrent()
{
    Event::Internal_MakeMasterEventCurrent();
}

void CallWindowDelegateFromCore(ScriptingObjectPtr function, int32_t id, ScriptingObjectPtr skin, int32_t forceRect, float width,
                                float height, ScriptingObjectPtr style)
{
    // The core knows these only as plain script objects. The casts are unchecked, so it must hand
    // back a WindowFunction, a GUISkin and a GUIStyle in these places.
    GUI::CallWindowDelegate(static_cast<WindowFunction*>(function), id, static_cast<GUISkin*>(skin), forceRect, width, height,
                            static_cast<GUIStyle*>(style));
}

// Needed because the callback returns the general object pointer, and a function returning
// GUISkin* has a different pointer type.
ScriptingObjectPtr DefaultSkinObject()
{
    return DefaultGUISkin();
}

// Filled by position, so the order must match the members of GUIScriptCallbacks.
const GUIScriptCallbacks kGUIScriptCallbacks = {
    &MakeMasterEventCurrent,          &GUIUtility::BeginGUI,       &GUIUtility::EndGUI,
    &GUIUtility::EndGUIFromException, &CallWindowDelegateFromCore, &DefaultSkinObject,
};
} // namespace

void InstallGUIScriptCallbacks(bool install)
{
    // The table has static lifetime, so the pointer stays valid for as long as the core holds it.
    SetGUIScriptCallbacks(install ? &kGUIScriptCallbacks : nullptr);
}
} // namespace VelkoEngine
