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

#define GUI_ICALL(Holder, icallName, member) VELKO_API_INTERNAL_ROW(Holder, icallName, &Holder::member)
GUI_ICALL(GUIInternalCalls, "INTERNAL_get_color", GetColor)
GUI_ICALL(GUIInternalCalls, "INTERNAL_set_color", SetColor)
GUI_ICALL(GUIInternalCalls, "set_changed", SetChanged)
GUI_ICALL(GUIInternalCalls, "set_enabled", SetEnabled)
GUI_ICALL(GUIInternalCalls, "INTERNAL_CALL_DoLabel", DoLabel)
GUI_ICALL(GUIInternalCalls, "INTERNAL_CALL_DoButton", DoButton)
GUI_ICALL(GUIInternalCalls, "get_blendMaterial", BlendMaterial)
GUI_ICALL(GUIInternalCalls, "get_blitMaterial", BlitMaterial)
GUI_ICALL(GUILayoutUtilityInternalCalls, "Internal_GetWindowRect", GetWindowRect)
GUI_ICALL(GUILayoutUtilityInternalCalls, "INTERNAL_CALL_Internal_MoveWindow", MoveWindow)
GUI_ICALL(GUIUtilityInternalCalls, "GetControlID", GetControlID)
GUI_ICALL(GUIUtilityInternalCalls, "get_systemCopyBuffer", GetCopyBuffer)
GUI_ICALL(GUIUtilityInternalCalls, "set_systemCopyBuffer", SetCopyBuffer)
GUI_ICALL(GUIUtilityInternalCalls, "Internal_GetDefaultSkin", DefaultSkin)
GUI_ICALL(GUIUtilityInternalCalls, "Internal_ExitGUI", ExitGUI)
GUI_ICALL(GUIUtilityInternalCalls, "Internal_GetGUIDepth", GUIDepth)
GUI_ICALL(GUIStyleStateInternalCalls, "Init", Init)
GUI_ICALL(GUIStyleStateInternalCalls, "Cleanup", Cleanup)
GUI_ICALL(GUIStyleStateInternalCalls, "GetBackgroundInternal", Background)
GUI_ICALL(GUIStyleStateInternalCalls, "INTERNAL_set_textColor", SetTextColor)
GUI_ICALL(RectOffsetInternalCalls, "Init", Init)
GUI_ICALL(RectOffsetInternalCalls, "Cleanup", Cleanup)
GUI_ICALL(RectOffsetInternalCalls, "get_left", Left)
GUI_ICALL(RectOffsetInternalCalls, "get_right", Right)
GUI_ICALL(RectOffsetInternalCalls, "get_top", Top)
GUI_ICALL(RectOffsetInternalCalls, "get_bottom", Bottom)
GUI_ICALL(RectOffsetInternalCalls, "set_left", SetLeft)
GUI_ICALL(RectOffsetInternalCalls, "set_right", SetRight)
GUI_ICALL(RectOffsetInternalCalls, "set_top", SetTop)
GUI_ICALL(RectOffsetInternalCalls, "set_bottom", SetBottom)
GUI_ICALL(RectOffsetInternalCalls, "get_horizontal", Horizontal)
GUI_ICALL(RectOffsetInternalCalls, "get_vertical", Vertical)
GUI_ICALL(RectOffsetInternalCalls, "INTERNAL_CALL_Remove", Remove)
GUI_ICALL(GUIStyleInternalCalls, "Init", Init)
GUI_ICALL(GUIStyleInternalCalls, "InitCopy", InitCopy)
GUI_ICALL(GUIStyleInternalCalls, "Cleanup", Cleanup)
GUI_ICALL(GUIStyleInternalCalls, "get_name", Name)
GUI_ICALL(GUIStyleInternalCalls, "set_name", SetName)
GUI_ICALL(GUIStyleInternalCalls, "GetStyleStatePtr", StateAt)
GUI_ICALL(GUIStyleInternalCalls, "GetRectOffsetPtr", OffsetAt)
GUI_ICALL(GUIStyleInternalCalls, "get_imagePosition", ImagePositionOf)
GUI_ICALL(GUIStyleInternalCalls, "set_alignment", SetAlignment)
GUI_ICALL(GUIStyleInternalCalls, "get_wordWrap", WordWrap)
GUI_ICALL(GUIStyleInternalCalls, "set_wordWrap", SetWordWrap)
GUI_ICALL(GUIStyleInternalCalls, "get_fixedWidth", FixedWidth)
GUI_ICALL(GUIStyleInternalCalls, "get_fixedHeight", FixedHeight)
GUI_ICALL(GUIStyleInternalCalls, "get_stretchWidth", StretchWidth)
GUI_ICALL(GUIStyleInternalCalls, "set_stretchWidth", SetStretchWidth)
GUI_ICALL(GUIStyleInternalCalls, "get_stretchHeight", StretchHeight)
GUI_ICALL(GUIStyleInternalCalls, "set_stretchHeight", SetStretchHeight)
GUI_ICALL(GUIStyleInternalCalls, "set_fontSize", SetFontSize)
GUI_ICALL(GUIStyleInternalCalls, "set_fontStyle", SetFontStyle)
GUI_ICALL(GUIStyleInternalCalls, "Internal_GetLineHeight", LineHeight)
GUI_ICALL(GUIStyleInternalCalls, "INTERNAL_CALL_Internal_Draw2", Draw2)
GUI_ICALL(GUIStyleInternalCalls, "SetDefaultFont", SetDefaultFont)
GUI_ICALL(GUIStyleInternalCalls, "INTERNAL_CALL_Internal_GetCursorPixelPosition", CursorPixelPosition)
GUI_ICALL(GUIStyleInternalCalls, "Internal_CalcSize", CalcSize)
GUI_ICALL(GUIStyleInternalCalls, "Internal_CalcHeight", CalcHeight)
GUI_ICALL(GUIStyleInternalCalls, "Internal_CalcMinMaxWidth", CalcMinMaxWidth)
GUI_ICALL(EventInternalCalls, "Init", Init)
GUI_ICALL(EventInternalCalls, "Cleanup", Cleanup)
GUI_ICALL(EventInternalCalls, "get_rawType", RawType)
GUI_ICALL(EventInternalCalls, "get_type", Type)
GUI_ICALL(EventInternalCalls, "Internal_GetMousePosition", MousePosition)
GUI_ICALL(EventInternalCalls, "get_modifiers", Modifiers)
GUI_ICALL(EventInternalCalls, "get_character", Character)
GUI_ICALL(EventInternalCalls, "get_commandName", CommandName)
GUI_ICALL(EventInternalCalls, "get_keyCode", KeyCode)
GUI_ICALL(EventInternalCalls, "Internal_SetNativeEvent", SetNativeEvent)
#undef GUI_ICALL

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
} // namespace VelkoEngine
