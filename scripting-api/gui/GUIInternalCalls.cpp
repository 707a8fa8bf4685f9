// The GUI core's internal calls by their script-side names: the GUI state
// and controls, control IDs and the default skin, the style, style-state,
// offset and event records. Each one forwards to the script class's member
// (or the core) that C++ scripts call directly.
#include <cmath>
#include <iterator>

#include "Runtime/Simulation/Scripting/ScriptApi.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/Serialization/NativeBackedScriptClasses.h"
#include "Runtime/Interface/imgui/GUIState.h"
#include "scripting-api/Text/Text.h"
#include "scripting-api/gui/GUIContentNative.h"
#include "scripting-api/gui/GUILayout.h"

namespace VelkoEngine
{
using Trellis::ScriptString;

// One holder of static rows per script class.
struct GUIInternalCalls
{
    static void GetColor(Color& value) { value = GUI::color(); }
    static void SetColor(const Color& value) { GUI::set_color(value); }
    static void SetChanged(bool value) { GUI::set_changed(value); }
    static void SetEnabled(bool value) { GUI::set_enabled(value); }
    static void DoLabel(const Rect& position, GUIContent* content, void* style) { GUI::DoLabel(position, content, style); }
    static bool DoButton(const Rect& position, GUIContent* content, void* style) { return GUI::DoButton(position, content, style); }
    static ScriptingObjectPtr BlendMaterial() { return ScriptingWrapperFor(reinterpret_cast<::Object*>(GetGUIClipMaterial())); }
    static ScriptingObjectPtr BlitMaterial() { return ScriptingWrapperFor(reinterpret_cast<::Object*>(GetGUIBlitMaterial())); }
};

struct GUILayoutUtilityInternalCalls
{
    static Rect GetWindowRect(int32_t windowID) { return GUILayoutUtility::Internal_GetWindowRect(windowID); }
    static void MoveWindow(int32_t windowID, const Rect& rect) { GUILayoutUtility::Internal_MoveWindow(windowID, rect); }
};

struct GUIUtilityInternalCalls
{
    static int32_t GetControlID(int32_t hint, int32_t focus) { return GUIUtility::GetControlID(hint, FocusType(focus)); }
    static ScriptString* GetCopyBuffer() { return GUIUtility::systemCopyBuffer(); }
    static void SetCopyBuffer(ScriptString* value) { GUIUtility::set_systemCopyBuffer(value); }
    static ScriptingObjectPtr DefaultSkin(int32_t skinMode) { return GUIUtility::Internal_GetDefaultSkin(skinMode); }
    static void ExitGUI() { GUIUtility::Internal_ExitGUI(); }
    static int32_t GUIDepth() { return GUIUtility::Internal_GetGUIDepth(); }
};

namespace
{
template <class Wrapper> Wrapper* Checked(Wrapper* self)
{
    if (self == nullptr || self->m_Ptr == nullptr)
        RaiseNullReferenceException("%s", "GetRef");
    return self;
}
} // namespace

struct RectOffsetInternalCalls
{
    static void Init(RectOffset* self)
    {
        RectOffset* made = RectOffset::New();
        self->m_Ptr = made->m_Ptr;
        // The new record is the caller's now; its own wrapper forgets it.
        made->m_Ptr = nullptr;
    }
    static void Cleanup(RectOffset* self)
    {
        if (self != nullptr && self->m_Ptr != nullptr && self->m_SourceStyle == nullptr)
        {
            delete static_cast<::RectOffset*>(self->m_Ptr);
            self->m_Ptr = nullptr;
        }
    }
    static int32_t Left(RectOffset* self) { return Checked(self)->left(); }
    static int32_t Right(RectOffset* self) { return Checked(self)->right(); }
    static int32_t Top(RectOffset* self) { return Checked(self)->top(); }
    static int32_t Bottom(RectOffset* self) { return Checked(self)->bottom(); }
    static void SetLeft(RectOffset* self, int32_t v) { Checked(self)->set_left(v); }
    static void SetRight(RectOffset* self, int32_t v) { Checked(self)->set_right(v); }
    static void SetTop(RectOffset* self, int32_t v) { Checked(self)->set_top(v); }
    static void SetBottom(RectOffset* self, int32_t v) { Checked(self)->set_bottom(v); }
    static int32_t Horizontal(RectOffset* self) { return Checked(self)->horizontal(); }
    static int32_t Vertical(RectOffset* self) { return Checked(self)->vertical(); }
    static Rect Remove(RectOffset* self, const Rect& rect) { return Checked(self)->Remove(rect); }
};

struct GUIStyleStateInternalCalls
{
    static void Init(GUIStyleState* self) { self->m_Ptr = new ::GUIStyleState(); }
    static void Cleanup(GUIStyleState* self)
    {
        if (self != nullptr && self->m_Ptr != nullptr && self->m_SourceStyle == nullptr)
        {
            delete static_cast<::GUIStyleState*>(self->m_Ptr);
            self->m_Ptr = nullptr;
        }
    }
    static ScriptingObjectPtr Background(GUIStyleState* self) { return Checked(self)->background(); }
    static void SetTextColor(GUIStyleState* self, const Color& value) { Checked(self)->set_textColor(value); }
};

struct GUIStyleInternalCalls
{
    static ::GUIStyle& Native(void* style)
    {
        if (style == nullptr)
            RaiseNullReferenceException("%s", "GetRef");
        return *static_cast<::GUIStyle*>(style);
    }
    // A wrapper's record exists from its construction: a second Init
    // resets it to the defaults rather than leaving the state and offset
    // wrappers that view it pointing at a lost record.
    static void Init(GUIStyle* self)
    {
        if (self->m_Ptr != nullptr)
            *static_cast<::GUIStyle*>(self->m_Ptr) = ::GUIStyle();
        else
            GetScriptWrapperNative<::GUIStyle>(self);
    }
    static void InitCopy(GUIStyle* self, GUIStyle* other)
    {
        const ::GUIStyle source = *static_cast<::GUIStyle*>(Checked(other)->m_Ptr);
        Init(self);
        *static_cast<::GUIStyle*>(self->m_Ptr) = source;
    }
    static void Cleanup(GUIStyle* self)
    {
        if (self == nullptr || self->m_Ptr == nullptr)
            return;
        // The state and offset wrappers viewing the record lose it with it.
        for (GUIStyleState* state : {self->m_Normal, self->m_Hover, self->m_Active, self->m_Focused, self->m_OnNormal, self->m_OnHover,
                                     self->m_OnActive, self->m_OnFocused})
            if (state != nullptr)
                state->m_Ptr = nullptr;
        for (RectOffset* offset : {self->m_Border, self->m_Padding, self->m_Margin, self->m_Overflow})
            if (offset != nullptr)
                offset->m_Ptr = nullptr;
        FreeScriptWrapperNative<::GUIStyle>(self);
    }
    static ScriptString* Name(GUIStyle* self) { return Checked(self)->name(); }
    static void SetName(GUIStyle* self, ScriptString* value) { Checked(self)->set_name(value); }
    static void* StateAt(GUIStyle* self, int32_t i) { return GetGUIStyleStatePtr(*static_cast<::GUIStyle*>(Checked(self)->m_Ptr), i); }
    static void* OffsetAt(GUIStyle* self, int32_t i)
    {
        return GetGUIStyleRectOffsetPtr(*static_cast<::GUIStyle*>(Checked(self)->m_Ptr), i);
    }
    static int32_t ImagePositionOf(GUIStyle* self) { return int32_t(Checked(self)->imagePosition()); }
    static void SetAlignment(GUIStyle* self, int32_t value) { Checked(self)->set_alignment(TextAnchor(value)); }
    static bool WordWrap(GUIStyle* self) { return Checked(self)->wordWrap(); }
    static void SetWordWrap(GUIStyle* self, bool value) { Checked(self)->set_wordWrap(value); }
    static float FixedWidth(GUIStyle* self) { return Checked(self)->fixedWidth(); }
    static float FixedHeight(GUIStyle* self) { return Checked(self)->fixedHeight(); }
    static bool StretchWidth(GUIStyle* self) { return Checked(self)->stretchWidth(); }
    static void SetStretchWidth(GUIStyle* self, bool value) { Checked(self)->set_stretchWidth(value); }
    static bool StretchHeight(GUIStyle* self) { return Checked(self)->stretchHeight(); }
    static void SetStretchHeight(GUIStyle* self, bool value) { Checked(self)->set_stretchHeight(value); }
    static void SetFontSize(GUIStyle* self, int32_t value) { Checked(self)->set_fontSize(value); }
    static void SetFontStyle(GUIStyle* self, int32_t value) { Checked(self)->set_fontStyle(FontStyle(value)); }
    static float LineHeight(void* style) { return ComputeGUIStyleLineHeight(Native(style)); }
    static void Draw2(void* style, const Rect& r, GUIContent* content, int32_t controlID, bool on)
    {
        DrawGUIStyleForControl(Native(style), Rectf(r.x(), r.y(), r.width(), r.height()), NativeContent(content), controlID, on);
    }
    static void SetDefaultFont(Font* font) { GUIStyle::SetDefaultFont(font); }
    static void CursorPixelPosition(void* style, const Rect& r, GUIContent* content, int32_t index, Vector2& out)
    {
        const Vector2f p =
            ComputeGUIStyleCursorPixelPosition(Native(style), Rectf(r.x(), r.y(), r.width(), r.height()), NativeContent(content), index);
        out = Vector2(p.x, p.y);
    }
    static void CalcSize(void* style, GUIContent* content, Vector2& out)
    {
        const Vector2f size = ComputeGUIStyleSize(Native(style), NativeContent(content));
        out = Vector2(size.x, size.y);
    }
    static float CalcHeight(void* style, GUIContent* content, float width)
    {
        return ComputeGUIStyleHeight(Native(style), NativeContent(content), width);
    }
    static void CalcMinMaxWidth(void* style, GUIContent* content, float& minWidth, float& maxWidth)
    {
        ComputeGUIStyleMinMaxWidth(Native(style), NativeContent(content), minWidth, maxWidth);
    }
};

struct EventInternalCalls
{
    static void Init(Event* self) { self->m_Ptr = new InputEvent(); }
    static void Cleanup(Event* self)
    {
        if (self != nullptr && self->m_Ptr != nullptr)
            self->Finalize();
    }
    static int32_t RawType(Event* self) { return int32_t(Checked(self)->rawType()); }
    static int32_t Type(Event* self) { return int32_t(Checked(self)->type()); }
    static void MousePosition(Event* self, Vector2& out) { out = Checked(self)->mousePosition(); }
    static int32_t Modifiers(Event* self) { return int32_t(Checked(self)->modifiers()); }
    static char16_t Character(Event* self) { return Checked(self)->character(); }
    static ScriptString* CommandName(Event* self) { return Checked(self)->commandName(); }
    static int32_t KeyCode(Event* self) { return Checked(self)->keyCode(); }
    static void SetNativeEvent(void* nativeEvent) { Event::Internal_SetNativeEvent(nativeEvent); }
};

const InternalCallTable* GetGUIInternalCallTables(int& outCount)
{
    static const InternalCallTable tables[] = {
        ScriptApiInternalCalls<EventInternalCalls>("VelkoEngine.Event"),
        ScriptApiInternalCalls<GUIInternalCalls>("VelkoEngine.GUI"),
        ScriptApiInternalCalls<GUILayoutUtilityInternalCalls>("VelkoEngine.GUILayoutUtility"),
        ScriptApiInternalCalls<GUIStyleInternalCalls>("VelkoEngine.GUIStyle"),
        ScriptApiInternalCalls<GUIStyleStateInternalCalls>("VelkoEngine.GUIStyleState"),
        ScriptApiInternalCalls<GUIUtilityInternalCalls>("VelkoEngine.GUIUtility"),
        ScriptApiInternalCalls<RectOffsetInternalCalls>("VelkoEngine.RectOffset"),
    };
    outCount = int(std::size(tables));
    return tables;
}

void RegisterGUIInternalCalls()
{
    RegisterInternalCallTables(&GetGUIInternalCallTables);
}

static const ScriptApiRows<GUIInternalCalls> s_GUIInternalCallsRows{
    ScriptApiRow::Internal<&GUIInternalCalls::GetColor>("INTERNAL_get_color"),
    ScriptApiRow::Internal<&GUIInternalCalls::SetColor>("INTERNAL_set_color"),
    ScriptApiRow::Internal<&GUIInternalCalls::SetChanged>("set_changed"),
    ScriptApiRow::Internal<&GUIInternalCalls::SetEnabled>("set_enabled"),
    ScriptApiRow::Internal<&GUIInternalCalls::DoLabel>("INTERNAL_CALL_DoLabel"),
    ScriptApiRow::Internal<&GUIInternalCalls::DoButton>("INTERNAL_CALL_DoButton"),
    ScriptApiRow::Internal<&GUIInternalCalls::BlendMaterial>("get_blendMaterial"),
    ScriptApiRow::Internal<&GUIInternalCalls::BlitMaterial>("get_blitMaterial"),
};

static const ScriptApiRows<GUILayoutUtilityInternalCalls> s_GUILayoutUtilityInternalCallsRows{
    ScriptApiRow::Internal<&GUILayoutUtilityInternalCalls::GetWindowRect>("Internal_GetWindowRect"),
    ScriptApiRow::Internal<&GUILayoutUtilityInternalCalls::MoveWindow>("INTERNAL_CALL_Internal_MoveWindow"),
};

static const ScriptApiRows<GUIUtilityInternalCalls> s_GUIUtilityInternalCallsRows{
    ScriptApiRow::Internal<&GUIUtilityInternalCalls::GetControlID>("GetControlID"),
    ScriptApiRow::Internal<&GUIUtilityInternalCalls::GetCopyBuffer>("get_systemCopyBuffer"),
    ScriptApiRow::Internal<&GUIUtilityInternalCalls::SetCopyBuffer>("set_systemCopyBuffer"),
    ScriptApiRow::Internal<&GUIUtilityInternalCalls::DefaultSkin>("Internal_GetDefaultSkin"),
    ScriptApiRow::Internal<&GUIUtilityInternalCalls::ExitGUI>("Internal_ExitGUI"),
    ScriptApiRow::Internal<&GUIUtilityInternalCalls::GUIDepth>("Internal_GetGUIDepth"),
};

static const ScriptApiRows<GUIStyleStateInternalCalls> s_GUIStyleStateInternalCallsRows{
    ScriptApiRow::Internal<&GUIStyleStateInternalCalls::Init>("Init"),
    ScriptApiRow::Internal<&GUIStyleStateInternalCalls::Cleanup>("Cleanup"),
    ScriptApiRow::Internal<&GUIStyleStateInternalCalls::Background>("GetBackgroundInternal"),
    ScriptApiRow::Internal<&GUIStyleStateInternalCalls::SetTextColor>("INTERNAL_set_textColor"),
};

static const ScriptApiRows<RectOffsetInternalCalls> s_RectOffsetInternalCallsRows{
    ScriptApiRow::Internal<&RectOffsetInternalCalls::Init>("Init"),
    ScriptApiRow::Internal<&RectOffsetInternalCalls::Cleanup>("Cleanup"),
    ScriptApiRow::Internal<&RectOffsetInternalCalls::Left>("get_left"),
    ScriptApiRow::Internal<&RectOffsetInternalCalls::Right>("get_right"),
    ScriptApiRow::Internal<&RectOffsetInternalCalls::Top>("get_top"),
    ScriptApiRow::Internal<&RectOffsetInternalCalls::Bottom>("get_bottom"),
    ScriptApiRow::Internal<&RectOffsetInternalCalls::SetLeft>("set_left"),
    ScriptApiRow::Internal<&RectOffsetInternalCalls::SetRight>("set_right"),
    ScriptApiRow::Internal<&RectOffsetInternalCalls::SetTop>("set_top"),
    ScriptApiRow::Internal<&RectOffsetInternalCalls::SetBottom>("set_bottom"),
    ScriptApiRow::Internal<&RectOffsetInternalCalls::Horizontal>("get_horizontal"),
    ScriptApiRow::Internal<&RectOffsetInternalCalls::Vertical>("get_vertical"),
    ScriptApiRow::Internal<&RectOffsetInternalCalls::Remove>("INTERNAL_CALL_Remove"),
};

static const ScriptApiRows<GUIStyleInternalCalls> s_GUIStyleInternalCallsRows{
    ScriptApiRow::Internal<&GUIStyleInternalCalls::Init>("Init"),
    ScriptApiRow::Internal<&GUIStyleInternalCalls::InitCopy>("InitCopy"),
    ScriptApiRow::Internal<&GUIStyleInternalCalls::Cleanup>("Cleanup"),
    ScriptApiRow::Internal<&GUIStyleInternalCalls::Name>("get_name"),
    ScriptApiRow::Internal<&GUIStyleInternalCalls::SetName>("set_name"),
    ScriptApiRow::Internal<&GUIStyleInternalCalls::StateAt>("GetStyleStatePtr"),
    ScriptApiRow::Internal<&GUIStyleInternalCalls::OffsetAt>("GetRectOffsetPtr"),
    ScriptApiRow::Internal<&GUIStyleInternalCalls::ImagePositionOf>("get_imagePosition"),
    ScriptApiRow::Internal<&GUIStyleInternalCalls::SetAlignment>("set_alignment"),
    ScriptApiRow::Internal<&GUIStyleInternalCalls::WordWrap>("get_wordWrap"),
    ScriptApiRow::Internal<&GUIStyleInternalCalls::SetWordWrap>("set_wordWrap"),
    ScriptApiRow::Internal<&GUIStyleInternalCalls::FixedWidth>("get_fixedWidth"),
    ScriptApiRow::Internal<&GUIStyleInternalCalls::FixedHeight>("get_fixedHeight"),
    ScriptApiRow::Internal<&GUIStyleInternalCalls::StretchWidth>("get_stretchWidth"),
    ScriptApiRow::Internal<&GUIStyleInternalCalls::SetStretchWidth>("set_stretchWidth"),
    ScriptApiRow::Internal<&GUIStyleInternalCalls::StretchHeight>("get_stretchHeight"),
    ScriptApiRow::Internal<&GUIStyleInternalCalls::SetStretchHeight>("set_stretchHeight"),
    ScriptApiRow::Internal<&GUIStyleInternalCalls::SetFontSize>("set_fontSize"),
    ScriptApiRow::Internal<&GUIStyleInternalCalls::SetFontStyle>("set_fontStyle"),
    ScriptApiRow::Internal<&GUIStyleInternalCalls::LineHeight>("Internal_GetLineHeight"),
    ScriptApiRow::Internal<&GUIStyleInternalCalls::Draw2>("INTERNAL_CALL_Internal_Draw2"),
    ScriptApiRow::Internal<&GUIStyleInternalCalls::SetDefaultFont>("SetDefaultFont"),
    ScriptApiRow::Internal<&GUIStyleInternalCalls::CursorPixelPosition>("INTERNAL_CALL_Internal_GetCursorPixelPosition"),
    ScriptApiRow::Internal<&GUIStyleInternalCalls::CalcSize>("Internal_CalcSize"),
    ScriptApiRow::Internal<&GUIStyleInternalCalls::CalcHeight>("Internal_CalcHeight"),
    ScriptApiRow::Internal<&GUIStyleInternalCalls::CalcMinMaxWidth>("Internal_CalcMinMaxWidth"),
};

static const ScriptApiRows<EventInternalCalls> s_EventInternalCallsRows{
    ScriptApiRow::Internal<&EventInternalCalls::Init>("Init"),
    ScriptApiRow::Internal<&EventInternalCalls::Cleanup>("Cleanup"),
    ScriptApiRow::Internal<&EventInternalCalls::RawType>("get_rawType"),
    ScriptApiRow::Internal<&EventInternalCalls::Type>("get_type"),
    ScriptApiRow::Internal<&EventInternalCalls::MousePosition>("Internal_GetMousePosition"),
    ScriptApiRow::Internal<&EventInternalCalls::Modifiers>("get_modifiers"),
    ScriptApiRow::Internal<&EventInternalCalls::Character>("get_character"),
    ScriptApiRow::Internal<&EventInternalCalls::CommandName>("get_commandName"),
    ScriptApiRow::Internal<&EventInternalCalls::KeyCode>("get_keyCode"),
    ScriptApiRow::Internal<&EventInternalCalls::SetNativeEvent>("Internal_SetNativeEvent"),
};

} // namespace VelkoEngine
