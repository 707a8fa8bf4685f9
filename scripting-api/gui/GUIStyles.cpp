/*
 * Backs script-side GUI styling with native records: a style, state or offset object holds a
 * pointer to its native counterpart, and the accessors read and write through it. State and offset
 * wrappers obtained from a style are made on first use and borrow part of that style's record,
 * while ones made directly own theirs. A skin keeps styles in fields and indexes them by
 * lower-case name, so Apply has to run after a field changes for lookups to match. DefaultGUISkin
 * takes the skin from the built-in resources or builds one in code, and holds it through a pinned
 * handle.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisGCAllocator.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Objects/AssetLoading/ResourceManager.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/Serialization/NativeBackedScriptClasses.h"
#include "Runtime/Interface/Text/Font.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "Runtime/Interface/imgui/GUIState.h"
#include "Runtime/Interface/imgui/GUIStyle.h"
#include "scripting-api/Generics/GenericMethods.h"
#include "scripting-api/Rendering/RenderingBindingSupport.h"
#include "scripting-api/Text/Text.h"
#include "scripting-api/gui/GUIContentNative.h"
#include "scripting-api/gui/GUILayout.h"

namespace VelkoEngine
{
using RenderingBindings::LiveObjectOf;
using Trellis::ScriptString;

namespace
{
::GUIStyle& NativeStyle(GUIStyle* style)
{
    // A null wrapper and a wrapper without a record both raise the script null reference
    // exception, so callers use the returned reference without a check of their own.
    if (style == nullptr || style->m_Ptr == nullptr)
        RaiseNullReferenceException("%s", "GetRef");
    return *static_cast<::GUIStyle*>(style->m_Ptr);
}

::GUIStyleState& NativeState(GUIStyleState* state)
{
    if (state == nullptr || state->m_Ptr == nullptr)
        RaiseNullReferenceException("%s", "GetRef");
    return *static_cast<::GUIStyleState*>(state->m_Ptr);
}

::RectOffset& NativeOffset(RectOffset* offset)
{
    if (offset == nullptr || offset->m_Ptr == nullptr)
        RaiseNullReferenceException("%s", "GetRef");
    return *static_cast<::RectOffset*>(offset->m_Ptr);
}

// Makes the wrapper for one state of a style on the first request and stores it in the given
// field, so later calls answer the same object. The index picks the state inside the native style,
// from 0 for normal to 7 for onFocused.
GUIStyleState* StateWrapper(GUIStyle* style, GUIStyleState*& cache, int index)
{
    if (cache == nullptr)
    {
        cache = Trellis::New<GUIStyleState>();
        // The source style marks the state as borrowed: m_Ptr points into the style's record and
        // must not be deleted by itself.
        cache->m_SourceStyle = style;
        cache->m_Ptr = GetGUIStyleStatePtr(NativeStyle(style), index);
        // Has to follow the m_Ptr assignment, because background() reads the native record and
        // raises while the pointer is null.
        cache->m_Background = cache->background();
    }
    return cache;
}

// Does for the offsets what StateWrapper does for the states. Index 0 is border, 1 margin, 2
// padding and 3 overflow.
RectOffset* OffsetWrapper(GUIStyle* style, RectOffset*& cache, int index)
{
    if (cache == nullptr)
    {
        // No record of its own, so no finaliser frees it.
        cache = static_cast<RectOffset*>(Trellis::NewObject(GetNativeBackedScriptClass(kNativeRectOffset)));
        cache->m_SourceStyle = style;
        // Points into the style's record, so setting the left margin through this wrapper changes
        // the style at once, with no copy back.
        cache->m_Ptr = GetGUIStyleRectOffsetPtr(NativeStyle(style), index);
    }
    return cache;
}

ScriptString* Empty()
{
    return Trellis::NewString("");
}

// Skin lookups ignore case because both sides are lowered: BuildStyleCache lowers the names it
// stores and FindStyle lowers the name it is given. The cast to unsigned char is required, since
// std::tolower is undefined for negative values other than EOF and a plain char may be negative
// for bytes above 127.
std::string Lowered(ScriptString* s)
{
    std::string text = Trellis::StringToUTF8(s);
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

using StyleMap = std::map<std::string, GUIStyle*, std::less<>, Trellis::gc_allocator<std::pair<const std::string, GUIStyle*>>>;

// The skin's name map lives in traced memory, so the styles it holds stay.
struct GUISkinStyleMap
{
    static void* operator new(size_t bytes) { return Trellis::AllocateTraced(bytes); }
    static void operator delete(void* memory) { Trellis::FreeTraced(memory); }
    StyleMap styles;
};

// m_Styles is declared as a script object pointer but really holds the GUISkinStyleMap that
// BuildStyleCache puts there. Read it through this cast and never treat it as a script object. The
// result is null until the cache is first built.
GUISkinStyleMap* StylesOf(GUISkin* skin)
{
    return reinterpret_cast<GUISkinStyleMap*>(skin->m_Styles);
}

// Pinned handle to the skin that DefaultGUISkin last settled on; 0 means none is held.
uint32_t s_DefaultSkinHandle = 0;
// The code-made skin is told of once a process.
bool s_CodeMadeSkinLogged = false;
} // namespace

// --- GUIContent ---

GUIContent* GUIContent::s_None = nullptr;
// The Temp overloads refill these shared objects, so drawing plain text or an image on each event
// allocates no new content.
GUIContent* GUIContent::s_Text = nullptr;
GUIContent* GUIContent::s_Image = nullptr;
GUIContent* GUIContent::s_TextImage = nullptr;

// Text and tooltip start as empty strings rather than null, so a script that reads them from a new
// content gets a usable string.
GUIContent* GUIContent::New()
{
    GUIContent* c = Trellis::New<GUIContent>();
    c->m_Text = Empty();
    c->m_Tooltip = Empty();
    return c;
}

// The text is stored as given, so null replaces the empty string; NativeContent then treats it as
// no text.
GUIContent* GUIContent::New(ScriptString* text)
{
    GUIContent* c = New();
    c->m_Text = text;
    return c;
}

GUIContent* GUIContent::New(ScriptString* text, Texture* image)
{
    GUIContent* c = New(text);
    c->m_Image = image;
    return c;
}

// Copies the references, so both contents share the same strings and texture. A null source gives
// an empty content instead of raising.
GUIContent* GUIContent::New(GUIContent* source)
{
    GUIContent* c = New();
    if (source != nullptr)
    {
        c->m_Text = source->m_Text;
        c->m_Image = source->m_Image;
        c->m_Tooltip = source->m_Tooltip;
    }
    return c;
}

namespace
{
// Makes all four shared contents together, which is why testing s_Text is enough to know that the
// others exist. Code that touches any of them has to call this first or check s_Text itself.
void EnsureTemporaryContents()
{
    if (GUIContent::s_Text != nullptr)
        return;
    GUIContent::s_None = GUIContent::New();
    GUIContent::s_Text = GUIContent::New();
    GUIContent::s_Image = GUIContent::New();
    GUIContent::s_TextImage = GUIContent::New();
}
} // namespace

// Every caller gets the same object, so text or an image written to it would show up wherever none
// is used.
GUIContent* GUIContent::none()
{
    EnsureTemporaryContents();
    return s_None;
}

// Refills and answers the one shared text content, so the result is good only until the next call.
// After a = Temp("A") and b = Temp("B"), a and b are the same object and both read "B". Copy it
// with New(source) if it has to last.
GUIContent* GUIContent::Temp(ScriptString* text)
{
    EnsureTemporaryContents();
    s_Text->m_Text = text;
    // Removes a tooltip that an earlier user of the shared object may have left.
    s_Text->m_Tooltip = nullptr;
    return s_Text;
}

// Uses another object than the text overload, so one temporary text and one temporary image can be
// in use side by side.
GUIContent* GUIContent::Temp(Texture* image)
{
    EnsureTemporaryContents();
    s_Image->m_Image = image;
    s_Image->m_Tooltip = nullptr;
    return s_Image;
}

// Drops the references but keeps the content objects, so the statics do not hold on to the last
// text or texture drawn. The next Temp call fills them again.
void GUIContent::ClearStaticCache()
{
    if (s_Text == nullptr)
        return;
    s_Text->m_Text = nullptr;
    s_Text->m_Tooltip = nullptr;
    s_Image->m_Image = nullptr;
    s_Image->m_Tooltip = nullptr;
    s_TextImage->m_Text = nullptr;
    s_TextImage->m_Image = nullptr;
}

::GUIContent NativeContent(GUIContent* content)
{
    ::GUIContent out;
    // A null content is reported as a warning and becomes an empty native content, so the
    // measuring calls that go through here still get an answer.
    if (content == nullptr)
    {
        ReportMessage("GUIContent is null. Use GUIContent.none.", 0, __FILE__, __LINE__, kScriptingWarning, 0);
        return out;
    }
    // A null string leaves the native fields at their defaults, which is the same as having no
    // text; the tooltip is treated alike.
    if (content->m_Text != nullptr)
    {
        out.text = Trellis::GetStringChars(content->m_Text);
        out.textLength = Trellis::GetStringLength(content->m_Text);
    }
    if (content->m_Tooltip != nullptr)
    {
        out.tooltip = Trellis::GetStringChars(content->m_Tooltip);
        out.tooltipLength = Trellis::GetStringLength(content->m_Tooltip);
    }
    // The image crosses over as an instance ID. A null or destroyed texture leaves the default, so
    // no dead object is named.
    if (::Texture* image = LiveObjectOf<::Texture>(content->m_Image))
        out.image = image->GetInstanceID();
    return out;
}

::GUIStyle* NativeStylePtr(GUIStyle* style)
{
    return &NativeStyle(style);
}

// --- GUIStyleState and RectOffset ---

namespace
{
// Finaliser for states made by GUIStyleState::New. It deletes the record only when there is no
// source style, because otherwise the memory is part of a style that still owns it.
void FreeOwnedStyleState(Trellis::ScriptObject* object)
{
    GUIStyleState* state = static_cast<GUIStyleState*>(object);
    if (state->m_SourceStyle == nullptr)
        delete static_cast<::GUIStyleState*>(state->m_Ptr);
    // With the pointer cleared, a late access raises in NativeState rather than reading freed
    // memory.
    state->m_Ptr = nullptr;
}
} // namespace

GUIStyleState* GUIStyleState::New()
{
    GUIStyleState* state = Trellis::New<GUIStyleState>();
    // This state has no source style and so owns its record; without the finaliser registered
    // below, nothing here would free it.
    state->m_Ptr = new ::GUIStyleState();
    Trellis::DestroyWhenCollected(state, &FreeOwnedStyleState);
    return state;
}

// Resolves the stored instance ID on every call, so the answer follows the native record. An ID
// that names no object, or an object that is not a 2D texture, gives null.
Texture2D* GUIStyleState::background()
{
    ::Texture2D* texture = dynamic_cast<::Texture2D*>(InstanceIDToObject(NativeState(this).m_Background.m_InstanceID));
    return texture != nullptr ? static_cast<Texture2D*>(ScriptingWrapperFor(texture)) : nullptr;
}

// The native record receives only the ID, 0 for a null or destroyed texture, while m_Background
// keeps the script reference that was passed in.
void GUIStyleState::set_background(Texture2D* value)
{
    ::Texture2D* texture = LiveObjectOf<::Texture2D>(value);
    NativeState(this).m_Background.m_InstanceID = texture != nullptr ? texture->GetInstanceID() : 0;
    m_Background = value;
}

Color GUIStyleState::textColor()
{
    const ColorRGBAf& c = NativeState(this).m_TextColor.m_Value;
    return Color(c.r, c.g, c.b, c.a);
}

void GUIStyleState::set_textColor(const Color& value)
{
    NativeState(this).m_TextColor.m_Value = ColorRGBAf(value.r, value.g, value.b, value.a);
}

Trellis::ScriptClass* GUIStyleScriptClass()
{
    return GetNativeBackedScriptClass(kNativeGUIStyle);
}

Trellis::ScriptClass* RectOffsetScriptClass()
{
    return GetNativeBackedScriptClass(kNativeRectOffset);
}

// RectOffset and GUIStyle are the native-backed classes of the script
// field serialization: made empty, then given their record (which their
// finaliser frees).
RectOffset* RectOffset::New()
{
    ScriptingObjectPtr object = Trellis::NewObject(GetNativeBackedScriptClass(kNativeRectOffset));
    GetScriptWrapperNative<::RectOffset>(object);
    return static_cast<RectOffset*>(object);
}

// The order is left, right, top, bottom: New(1, 2, 3, 4) prints as "RectOffset (l:1 r:2 t:3 b:4)".
RectOffset* RectOffset::New(int32_t l, int32_t r, int32_t t, int32_t b)
{
    RectOffset* offset = New();
    offset->set_left(l);
    offset->set_right(r);
    offset->set_top(t);
    offset->set_bottom(b);
    return offset;
}

int32_t RectOffset::left()
{
    return NativeOffset(this).m_Left;
}
void RectOffset::set_left(int32_t value)
{
    NativeOffset(this).m_Left = value;
}
int32_t RectOffset::right()
{
    return NativeOffset(this).m_Right;
}
void RectOffset::set_right(int32_t value)
{
    NativeOffset(this).m_Right = value;
}
int32_t RectOffset::top()
{
    return NativeOffset(this).m_Top;
}
void RectOffset::set_top(int32_t value)
{
    NativeOffset(this).m_Top = value;
}
int32_t RectOffset::bottom()
{
    return NativeOffset(this).m_Bottom;
}
void RectOffset::set_bottom(int32_t value)
{
    NativeOffset(this).m_Bottom = value;
}
int32_t RectOffset::horizontal()
{
    return RectOffsetHorizontal(NativeOffset(this));
}
int32_t RectOffset::vertical()
{
    return RectOffsetVertical(NativeOffset(this));
}

// Converts to the native rectangle and back and answers a new one; the rectangle passed in stays
// as it was.
Rect RectOffset::Remove(const Rect& rect)
{
    const Rectf r = RectOffsetRemove(NativeOffset(this), Rectf(rect.x(), rect.y(), rect.width(), rect.height()));
    return Rect(r.x, r.y, r.width, r.height);
}

ScriptString* RectOffset::ToString()
{
    const ::RectOffset& o = NativeOffset(this);
    const std::string text = "RectOffset (l:" + std::to_string(o.m_Left) + " r:" + std::to_string(o.m_Right) +
                             " t:" + std::to_string(o.m_Top) + " b:" + std::to_string(o.m_Bottom) + ")";
    return Trellis::NewString(text.c_str());
}

// --- GUIStyle ---

bool GUIStyle::showKeyboardFocus = true;
GUIStyle* GUIStyle::s_None = nullptr;

GUIStyle* GUIStyle::New()
{
    ScriptingObjectPtr object = Trellis::NewObject(GetNativeBackedScriptClass(kNativeGUIStyle));
    GetScriptWrapperNative<::GUIStyle>(object);
    return static_cast<GUIStyle*>(object);
}

// Copies the whole native record by value. The new style makes its own state and offset wrappers
// on demand, pointing into its own record, so later edits to one style do not reach the other.
GUIStyle* GUIStyle::New(GUIStyle* other)
{
    // Read before the new style is made, so a null source raises without leaving a half-made
    // style.
    const ::GUIStyle& source = NativeStyle(other);
    GUIStyle* style = New();
    NativeStyle(style) = source;
    return style;
}

// Made on first use and shared by all callers, so a change to it affects every control drawn with
// it.
GUIStyle* GUIStyle::none()
{
    if (s_None == nullptr)
        s_None = New();
    return s_None;
}

// Answers a style even when the lookup fails: without a usable current skin it reports an error
// and gives the shared error style, and GetStyle does the same for an unknown name, with a
// warning.
GUIStyle* GUIStyle::FromName(ScriptString* name)
{
    GUISkin* skin = GUISkin::current;
    // The static can still point at a skin whose native object has been destroyed, so the null
    // test alone is not enough.
    if (skin == nullptr || !IsAliveObject(skin))
    {
        ReportMessage("Unable to use a named GUIStyle without a current skin. Most likely you need to move your GUIStyle initialization "
                      "code to OnGUI",
                      0, __FILE__, __LINE__, kErrorMode, 0);
        return GUISkin::error();
    }
    return skin->GetStyle(name);
}

ScriptString* GUIStyle::name()
{
    return Trellis::NewString(NativeStyle(this).m_Name.c_str());
}
// Changes the native name only. A skin that holds this style still finds it under the old key
// until its next Apply, and for a built-in style that Apply puts the fixed name back.
void GUIStyle::set_name(ScriptString* value)
{
    NativeStyle(this).m_Name = Trellis::StringToUTF8(value);
}
// The state accessors differ only in their field and index. The numbers 0 to 7 have to follow the
// order of the native state array, which SetStyle further down also relies on.
GUIStyleState* GUIStyle::normal()
{
    return StateWrapper(this, m_Normal, 0);
}
GUIStyleState* GUIStyle::hover()
{
    return StateWrapper(this, m_Hover, 1);
}
GUIStyleState* GUIStyle::active()
{
    return StateWrapper(this, m_Active, 2);
}
GUIStyleState* GUIStyle::focused()
{
    return StateWrapper(this, m_Focused, 3);
}
GUIStyleState* GUIStyle::onNormal()
{
    return StateWrapper(this, m_OnNormal, 4);
}
GUIStyleState* GUIStyle::onHover()
{
    return StateWrapper(this, m_OnHover, 5);
}
GUIStyleState* GUIStyle::onActive()
{
    return StateWrapper(this, m_OnActive, 6);
}
GUIStyleState* GUIStyle::onFocused()
{
    return StateWrapper(this, m_OnFocused, 7);
}
RectOffset* GUIStyle::border()
{
    return OffsetWrapper(this, m_Border, 0);
}
RectOffset* GUIStyle::margin()
{
    return OffsetWrapper(this, m_Margin, 1);
}
RectOffset* GUIStyle::padding()
{
    return OffsetWrapper(this, m_Padding, 2);
}
RectOffset* GUIStyle::overflow()
{
    return OffsetWrapper(this, m_Overflow, 3);
}
// The native record stores a plain integer, and this accessor casts without mapping or range
// check, so the enum has to keep the native numbering. Alignment and font style work the same way.
ImagePosition GUIStyle::imagePosition()
{
    return ImagePosition(NativeStyle(this).m_ImagePosition);
}
void GUIStyle::set_imagePosition(ImagePosition value)
{
    NativeStyle(this).m_ImagePosition = int32_t(value);
}
TextAnchor GUIStyle::alignment()
{
    return TextAnchor(NativeStyle(this).m_Alignment);
}
void GUIStyle::set_alignment(TextAnchor value)
{
    NativeStyle(this).m_Alignment = int32_t(value);
}
bool GUIStyle::wordWrap()
{
    return NativeStyle(this).m_WordWrap;
}
void GUIStyle::set_wordWrap(bool value)
{
    NativeStyle(this).m_WordWrap = value;
}
bool GUIStyle::richText()
{
    return NativeStyle(this).m_RichText;
}
void GUIStyle::set_richText(bool value)
{
    NativeStyle(this).m_RichText = value;
}
// Narrows an integer mode to a bool: any value but 0 reads as true, and setting true stores 1. A
// stored 2 that is read and written back therefore becomes 1.
bool GUIStyle::clipping()
{
    return NativeStyle(this).m_TextClipping != 0;
}
void GUIStyle::set_clipping(bool value)
{
    NativeStyle(this).m_TextClipping = value ? 1 : 0;
}
Vector2 GUIStyle::contentOffset()
{
    return Vector2(NativeStyle(this).m_ContentOffset.x, NativeStyle(this).m_ContentOffset.y);
}
void GUIStyle::set_contentOffset(const Vector2& value)
{
    NativeStyle(this).m_ContentOffset = Vector2f(value.x, value.y);
}
float GUIStyle::fixedWidth()
{
    return NativeStyle(this).m_FixedWidth;
}
void GUIStyle::set_fixedWidth(float value)
{
    NativeStyle(this).m_FixedWidth = value;
}
float GUIStyle::fixedHeight()
{
    return NativeStyle(this).m_FixedHeight;
}
void GUIStyle::set_fixedHeight(float value)
{
    NativeStyle(this).m_FixedHeight = value;
}
bool GUIStyle::stretchWidth()
{
    return NativeStyle(this).m_StretchWidth;
}
void GUIStyle::set_stretchWidth(bool value)
{
    NativeStyle(this).m_StretchWidth = value;
}
bool GUIStyle::stretchHeight()
{
    return NativeStyle(this).m_StretchHeight;
}
void GUIStyle::set_stretchHeight(bool value)
{
    NativeStyle(this).m_StretchHeight = value;
}
int32_t GUIStyle::fontSize()
{
    return NativeStyle(this).m_FontSize;
}
void GUIStyle::set_fontSize(int32_t value)
{
    NativeStyle(this).m_FontSize = value;
}
FontStyle GUIStyle::fontStyle()
{
    return FontStyle(NativeStyle(this).m_FontStyle);
}
void GUIStyle::set_fontStyle(FontStyle value)
{
    NativeStyle(this).m_FontStyle = int32_t(value);
}
// Answers the script reference kept by set_font, not the font that the native instance ID names.
Font* GUIStyle::font()
{
    return m_FontInternal;
}
void GUIStyle::set_font(Font* value)
{
    ::TextRenderingPrivate::Font* font = LiveObjectOf<::TextRenderingPrivate::Font>(value);
    // A null or destroyed font is stored as ID 0.
    NativeStyle(this).m_Font.m_InstanceID = font != nullptr ? font->GetInstanceID() : 0;
    m_FontInternal = value;
}

// Rounded to whole pixels, halves away from zero: 15.5 becomes 16.
float GUIStyle::lineHeight()
{
    return std::round(ComputeGUIStyleLineHeight(NativeStyle(this)));
}

// True when narrowing the control can make it taller: the text wraps, no fixed height overrides
// the result (0 means none is set), and the style shows more than just the image.
bool GUIStyle::isHeightDependantOnWidth()
{
    const ::GUIStyle& s = NativeStyle(this);
    return s.m_FixedHeight == 0.0f && s.m_WordWrap && s.m_ImagePosition != ::kImageOnly;
}

void GUIStyle::Draw(const Rect& position, GUIContent* content, int32_t controlID)
{
    Draw(position, content, controlID, false);
}

void GUIStyle::Draw(const Rect& position, GUIContent* content, int32_t controlID, bool on)
{
    // Checked before NativeContent, which would turn null into an empty content; here a null
    // content is an error and nothing is drawn, not even the background.
    if (content == nullptr)
    {
        ReportMessage("Style.Draw may not be called with GUIContent that is null.", 0, __FILE__, __LINE__, kErrorMode, 0);
        return;
    }
    DrawGUIStyleForControl(NativeStyle(this), Rectf(position.x(), position.y(), position.width(), position.height()),
                           NativeContent(content), controlID, on);
}

// The caller states hover, active, on and focus itself instead of passing a control ID. A null
// content is drawn as an empty one, with the warning from NativeContent, unlike in the overload
// above.
void GUIStyle::Draw(const Rect& position, GUIContent* content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    DrawGUIStyleWithFlags(NativeStyle(this), Rectf(position.x(), position.y(), position.width(), position.height()), NativeContent(content),
                          isHover, isActive, on, hasKeyboardFocus);
}

// Goes from a character index to a position; GetCursorStringIndex goes the other way. Both need
// the same rectangle and content to agree with each other.
Vector2 GUIStyle::GetCursorPixelPosition(const Rect& position, GUIContent* content, int32_t cursorStringIndex)
{
    const Vector2f p =
        ComputeGUIStyleCursorPixelPosition(NativeStyle(this), Rectf(position.x(), position.y(), position.width(), position.height()),
                                           NativeContent(content), cursorStringIndex);
    return Vector2(p.x, p.y);
}

int32_t GUIStyle::GetCursorStringIndex(const Rect& position, GUIContent* content, const Vector2& point)
{
    return ComputeGUIStyleCursorIndex(NativeStyle(this), Rectf(position.x(), position.y(), position.width(), position.height()),
                                      NativeContent(content), Vector2f(point.x, point.y));
}

Vector2 GUIStyle::CalcSize(GUIContent* content)
{
    const Vector2f size = ComputeGUIStyleSize(NativeStyle(this), NativeContent(content));
    return Vector2(size.x, size.y);
}

float GUIStyle::CalcHeight(GUIContent* content, float width)
{
    return ComputeGUIStyleHeight(NativeStyle(this), NativeContent(content), width);
}

void GUIStyle::CalcMinMaxWidth(GUIContent* content, float& minWidth, float& maxWidth)
{
    ComputeGUIStyleMinMaxWidth(NativeStyle(this), NativeContent(content), minWidth, maxWidth);
}

// A null or destroyed font is passed on as null.
void GUIStyle::SetDefaultFont(Font* font)
{
    SetGUIDefaultFont(LiveObjectOf<::TextRenderingPrivate::Font>(font));
}

ScriptString* GUIStyle::ToString()
{
    return Trellis::NewString(("GUIStyle '" + NativeStyle(this).m_Name + "'").c_str());
}

// --- GUISkin ---

GUIStyle* GUISkin::ms_Error = nullptr;
GUISkin* GUISkin::current = nullptr;
GUISkin::SkinChangedDelegate GUISkin::m_SkinChanged = nullptr;

GUISettings* GUISettings::New()
{
    GUISettings* s = Trellis::New<GUISettings>();
    s->m_DoubleClickSelectsWord = true;
    s->m_TripleClickSelectsLine = true;
    s->m_CursorColor = Color(1, 1, 1, 1);
    s->m_CursorFlashSpeed = -1.0f;
    s->m_SelectionColor = Color(0.5f, 0.5f, 1.0f, 1.0f);
    return s;
}

// Creates the settings and a one-slot custom style array, but no name map; that is built by Apply
// or by the first lookup.
GUISkin::GUISkin()
{
    m_Settings = GUISettings::New();
    m_CustomStyles = static_cast<Trellis::ScriptArrayOf<GUIStyle*>*>(Trellis::NewArray(GUIStyleScriptClass(), 1));
}

GUISkin::~GUISkin()
{
    // Traced memory is never freed by the collector: the map, left alone,
    // would keep every style it names alive with it.
    delete StylesOf(this);
    m_Styles = nullptr;
}

void GUISkin::OnEnable()
{
    Apply();
}

// Has to run after any change to the style fields or the custom list. It restores missing settings
// and then rebuilds the name map. A missing custom array is only logged, because BuildStyleCache
// passes over it.
void GUISkin::Apply()
{
    if (m_Settings == nullptr)
        m_Settings = GUISettings::New();
    if (m_CustomStyles == nullptr)
        ReportMessage("custom styles is null", 0, __FILE__, __LINE__, kLog, 0);
    BuildStyleCache();
}

// One style shared by all skins. It is blank when first made; BuildStyleCache then gives it red
// text and lets it stretch in height, so a failed lookup is visible on screen.
GUIStyle* GUISkin::error()
{
    if (ms_Error == nullptr)
        ms_Error = GUIStyle::New();
    return ms_Error;
}

// Rebuilds the name map from nothing: first the built-in fields, with blanks put in for missing
// ones, then the custom styles, which may take over a built-in key. The error style is prepared at
// the end.
void GUISkin::BuildStyleCache()
{
    // This array and kKeys run in parallel: entry 3 pairs m_label with "label". A new built-in
    // style needs a line at the same position in both, or every style after it is stored under the
    // wrong name.
    GUIStyle** fields[] = {&m_box,
                           &m_button,
                           &m_toggle,
                           &m_label,
                           &m_window,
                           &m_textField,
                           &m_textArea,
                           &m_horizontalSlider,
                           &m_horizontalSliderThumb,
                           &m_verticalSlider,
                           &m_verticalSliderThumb,
                           &m_horizontalScrollbar,
                           &m_horizontalScrollbarThumb,
                           &m_horizontalScrollbarLeftButton,
                           &m_horizontalScrollbarRightButton,
                           &m_verticalScrollbar,
                           &m_verticalScrollbarThumb,
                           &m_verticalScrollbarUpButton,
                           &m_verticalScrollbarDownButton,
                           &m_ScrollView};
    static const char* const kKeys[] = {"box",
                                        "button",
                                        "toggle",
                                        "label",
                                        "window",
                                        "textfield",
                                        "textarea",
                                        "horizontalslider",
                                        "horizontalsliderthumb",
                                        "verticalslider",
                                        "verticalsliderthumb",
                                        "horizontalscrollbar",
                                        "horizontalscrollbarthumb",
                                        "horizontalscrollbarleftbutton",
                                        "horizontalscrollbarrightbutton",
                                        "verticalscrollbar",
                                        "verticalscrollbarthumb",
                                        "verticalscrollbarupbutton",
                                        "verticalscrollbardownbutton",
                                        "scrollview"};
    if (m_Styles == nullptr)
        m_Styles = reinterpret_cast<Trellis::ScriptObject*>(new GUISkinStyleMap());
    StyleMap& styles = StylesOf(this)->styles;
    // Emptied first, so names of replaced or removed styles stop resolving. The map object itself
    // is kept and reused.
    styles.clear();
    for (size_t i = 0; i < std::size(kKeys); ++i)
    {
        // After this loop no built-in field is null, which BuildDefaultSkin depends on when it
        // writes to them.
        if (*fields[i] == nullptr)
            *fields[i] = GUIStyle::New();
        styles[kKeys[i]] = *fields[i];
        // The key replaces whatever name the style had. If one style object sits in two fields,
        // the later field wins: shared by m_button and m_label, it ends up named "label".
        NativeStyle(*fields[i]).m_Name = kKeys[i];
    }
    if (m_CustomStyles != nullptr)
    {
        for (size_t i = 0; i < m_CustomStyles->Length(); ++i)
        {
            GUIStyle* custom = m_CustomStyles->Data()[i];
            // Empty slots in the array are normal and are passed over.
            if (custom == nullptr)
                continue;
            // Only this copy is lowered; the custom style keeps the case of its own name.
            std::string key = NativeStyle(custom).m_Name;
            for (char& c : key)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            // Overwrites an existing key. A custom style named "Button" is what FindStyle answers
            // for "button" from now on, while m_button still holds the built-in one. Of two custom
            // styles with the same lowered name, the later in the array wins.
            styles[key] = custom;
        }
    }
    GUIStyle* errorStyle = error();
    // Set again on every build, so changes that scripts made to these two properties of the shared
    // style do not last.
    NativeStyle(errorStyle).m_StretchHeight = true;
    NativeStyle(errorStyle).m_States[0].m_TextColor.m_Value = ColorRGBAf(1, 0, 0, 1);
}

void GUISkin::set_font(Font* value)
{
    m_Font = value;
    // The default font follows the current skin. Any other skin only stores its font, and
    // MakeCurrent passes it on later.
    if (current == this)
        GUIStyle::SetDefaultFont(value);
    Apply();
}

// Each style setter rebuilds the name cache.
#define VELKO_GUISKIN_SETTER(accessor, field)                                                                                \
    void GUISkin::set_##accessor(GUIStyle* value)                                                                               \
    {                                                                                                                          \
        field = value;                                                                                                         \
        Apply();                                                                                                               \
    }
// Null may be passed to any of these: BuildStyleCache, reached through Apply, puts a blank style
// in its place. The new style also takes on the built-in name of its field.
VELKO_GUISKIN_SETTER(box, m_box)
VELKO_GUISKIN_SETTER(button, m_button)
VELKO_GUISKIN_SETTER(toggle, m_toggle)
VELKO_GUISKIN_SETTER(label, m_label)
VELKO_GUISKIN_SETTER(textField, m_textField)
VELKO_GUISKIN_SETTER(textArea, m_textArea)
VELKO_GUISKIN_SETTER(window, m_window)
VELKO_GUISKIN_SETTER(horizontalSlider, m_horizontalSlider)
VELKO_GUISKIN_SETTER(horizontalSliderThumb, m_horizontalSliderThumb)
VELKO_GUISKIN_SETTER(verticalSlider, m_verticalSlider)
VELKO_GUISKIN_SETTER(verticalSliderThumb, m_verticalSliderThumb)
VELKO_GUISKIN_SETTER(horizontalScrollbar, m_horizontalScrollbar)
VELKO_GUISKIN_SETTER(horizontalScrollbarThumb, m_horizontalScrollbarThumb)
VELKO_GUISKIN_SETTER(horizontalScrollbarLeftButton, m_horizontalScrollbarLeftButton)
VELKO_GUISKIN_SETTER(horizontalScrollbarRightButton, m_horizontalScrollbarRightButton)
VELKO_GUISKIN_SETTER(verticalScrollbar, m_verticalScrollbar)
VELKO_GUISKIN_SETTER(verticalScrollbarThumb, m_verticalScrollbarThumb)
VELKO_GUISKIN_SETTER(verticalScrollbarUpButton, m_verticalScrollbarUpButton)
VELKO_GUISKIN_SETTER(verticalScrollbarDownButton, m_verticalScrollbarDownButton)
VELKO_GUISKIN_SETTER(scrollView, m_ScrollView)
#undef VELKO_GUISKIN_SETTER
void GUISkin::set_customStyles(Trellis::ScriptArrayOf<GUIStyle*>* value)
{
    m_CustomStyles = value;
    // Makes the new names resolve and the old ones stop. Elements written into the array
    // afterwards are not seen until Apply runs again.
    Apply();
}

// Answers null for an unknown name without reporting it; GetStyle is the variant that warns and
// falls back to the error style.
GUIStyle* GUISkin::FindStyle(ScriptString* styleName)
{
    if (!IsAliveObject(this))
    {
        ReportMessage("GUISkin is NULL", 0, __FILE__, __LINE__, kErrorMode, 0);
        return nullptr;
    }
    // Lets a lookup work on a skin whose map has not been built yet.
    if (m_Styles == nullptr)
        BuildStyleCache();
    StyleMap& styles = StylesOf(this)->styles;
    auto found = styles.find(Lowered(styleName));
    return found != styles.end() ? found->second : nullptr;
}

// Copies the styles into an array first, so a rebuild of the map during the loop does not disturb
// it. The order is that of the map, sorted by lower-case name, and a custom style that took a
// built-in key appears in its place.
GUISkin::Enumerator* GUISkin::GetEnumerator()
{
    if (m_Styles == nullptr)
        BuildStyleCache();
    const StyleMap& styles = StylesOf(this)->styles;
    auto* snapshot = static_cast<Trellis::ScriptArrayOf<GUIStyle*>*>(Trellis::NewArray(GUIStyleScriptClass(), intptr_t(styles.size())));
    size_t i = 0;
    for (const auto& entry : styles)
        snapshot->Data()[i++] = entry.second;
    Enumerator* enumerator = Trellis::New<Enumerator>();
    enumerator->m_Styles = snapshot;
    enumerator->m_CurrentIndex = -1;
    return enumerator;
}

// Starts from -1. With two styles, the calls move to 0 and 1 and answer true, then to 2 and answer
// false. The index stops at the count, so further calls go on answering false.
bool GUISkin::Enumerator::MoveNext()
{
    const auto count = int32_t(m_Styles->Length());
    if (m_CurrentIndex < count)
        ++m_CurrentIndex;
    return m_CurrentIndex < count;
}

// Meaningful only after MoveNext has answered true: before the first call, -1 converts to a huge
// index, and after the end the index equals the length.
GUIStyle* GUISkin::Enumerator::Current()
{
    return m_Styles->At(size_t(m_CurrentIndex));
}

// Unlike FindStyle, it gives the shared error style for an unknown name, so the control still
// draws. The warning names the style, the skin and, when there is a GUI state, the type of the
// current event.
GUIStyle* GUISkin::GetStyle(ScriptString* styleName)
{
    GUIStyle* style = FindStyle(styleName);
    if (style != nullptr)
        return style;
    std::string message =
        "Unable to find style '" + Trellis::StringToUTF8(styleName) + "' in skin '" + ScriptingStringToUTF8(name()) + "' ";
    GUIState* state = GetGUIStatePtr();
    if (state != nullptr)
        message += EventTypeName(state->GetCurrentEvent().GetType());
    ReportMessage(message.c_str(), 0, __FILE__, __LINE__, kScriptingWarning, 0);
    return error();
}

// The skin and its font are in place before the delegate runs, so a listener that reads the
// current skin sees the new one. The delegate is called even if this skin was current already.
void GUISkin::MakeCurrent()
{
    current = this;
    GUIStyle::SetDefaultFont(m_Font);
    if (m_SkinChanged != nullptr)
        m_SkinChanged();
}

// --- The built-in skin ---

namespace
{
// A small texture of the given colours: a fill, a one-texel edge and a
// lighter top row, so controls read as raised panels.
::Texture2D* MakeSkinTexture(const char* name, ColorRGBA32 fill, ColorRGBA32 edge, ColorRGBA32 highlight)
{
    ::Texture2D* texture = static_cast<::Texture2D*>(::Object::Produce(ClassID::Texture2D));
    texture->SetName(name);
    texture->SetHideFlags(::Object::kHideAndDontSave);
    constexpr int kSize = 12;
    // Null here becomes ID 0 in IDOf, so the styles that use this texture are left without a
    // background.
    if (!texture->CreateStorage(kSize, kSize, kTexFormatRGBA32, 0, 1))
        return nullptr;
    uint8_t* data = texture->GetSharedData()->GetData();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            // With a side of 12 the edge lies at 0 and 11 and the highlight in row 10. The four
            // corner texels keep the edge colour but lose their alpha, which makes the panel look
            // slightly rounded.
            const bool corner = (x == 0 || x == kSize - 1) && (y == 0 || y == kSize - 1);
            ColorRGBA32 c = fill;
            if (x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1)
                c = edge;
            else if (y == kSize - 2)
                c = highlight;
            if (corner)
                c.a = 0;
            // Rows are packed with four bytes a texel: x = 1, y = 2 starts at (2 * 12 + 1) * 4 =
            // 100.
            uint8_t* texel = data + (y * kSize + x) * 4;
            texel[0] = c.r, texel[1] = c.g, texel[2] = c.b, texel[3] = c.a;
        }
    texture->SetFilterMode(1);
    texture->SetWrapMode(1);
    // Comes after the texel loop, because the pixels were written to the CPU-side data and still
    // have to be uploaded.
    texture->Apply(false, false);
    return texture;
}

int32_t IDOf(::Texture2D* texture)
{
    return texture != nullptr ? texture->GetInstanceID() : 0;
}

// Fills backgrounds and text colour for all states and replaces border, padding, margin and
// alignment whole. Adjustments to a single style, such as another left padding, therefore have to
// come after the call. Fixed sizes, stretching, wrapping and font size are not touched.
void SetStyle(GUIStyle* style, int32_t normal, int32_t hover, int32_t active, int32_t onNormal, int border, int padX, int padY, int margin,
              int alignment, ColorRGBAf text)
{
    ::GUIStyle& s = NativeStyle(style);
    // Same order as the state accessors. Focused reuses the hover texture, onHover and onFocused
    // reuse onNormal, and onActive looks like active, so four textures cover eight states.
    const int32_t backgrounds[::GUIStyle::kStateCount] = {normal, hover, active, hover, onNormal, onNormal, active, onNormal};
    for (int i = 0; i < ::GUIStyle::kStateCount; ++i)
    {
        s.m_States[i].m_Background.m_InstanceID = backgrounds[i];
        s.m_States[i].m_TextColor.m_Value = text;
    }
    s.m_Border = {border, border, border, border};
    // padX goes to the first pair and padY to the second: the button's 6 and 3 give 6 left and
    // right, 3 top and bottom.
    s.m_Padding = {padX, padX, padY, padY};
    s.m_Margin = {margin, margin, margin, margin};
    s.m_Alignment = alignment;
}

// Builds the fallback skin: the textures first, then the blank styles through Apply, then the look
// of each style. Answers null if the skin object cannot be created.
GUISkin* BuildDefaultSkin()
{
    GUISkin* skin = CreateInstance<GUISkin>();
    if (skin == nullptr)
        return nullptr;
    skin->set_name(Trellis::NewString("GameSkin"));
    const ColorRGBA32 edge(20, 24, 30, 230);
    const int32_t box = IDOf(MakeSkinTexture("GUIBox", ColorRGBA32(40, 46, 56, 200), edge, ColorRGBA32(56, 64, 76, 200)));
    const int32_t button = IDOf(MakeSkinTexture("GUIButton", ColorRGBA32(78, 88, 104, 255), edge, ColorRGBA32(110, 122, 140, 255)));
    const int32_t buttonHover =
        IDOf(MakeSkinTexture("GUIButtonHover", ColorRGBA32(96, 110, 130, 255), edge, ColorRGBA32(130, 144, 164, 255)));
    const int32_t buttonActive = IDOf(MakeSkinTexture("GUIButtonActive", ColorRGBA32(52, 60, 72, 255), edge, ColorRGBA32(64, 72, 86, 255)));
    const int32_t on = IDOf(MakeSkinTexture("GUIOn", ColorRGBA32(70, 140, 90, 255), edge, ColorRGBA32(96, 170, 116, 255)));
    // Highlight and fill are the same colour, so text fields lack the lighter row and look flat;
    // the slider track does the same.
    const int32_t field =
        IDOf(MakeSkinTexture("GUIField", ColorRGBA32(22, 26, 32, 255), ColorRGBA32(90, 100, 116, 255), ColorRGBA32(22, 26, 32, 255)));
    const int32_t track = IDOf(MakeSkinTexture("GUITrack", ColorRGBA32(30, 34, 40, 255), edge, ColorRGBA32(30, 34, 40, 255)));
    const int32_t window =
        IDOf(MakeSkinTexture("GUIWindow", ColorRGBA32(34, 40, 50, 235), ColorRGBA32(120, 132, 150, 255), ColorRGBA32(60, 70, 86, 235)));
    const ColorRGBAf white(0.92f, 0.94f, 0.96f, 1.0f);
    // Has to come before the SetStyle calls: it makes sure that every built-in field holds a
    // style, and NativeStyle would raise on a null one.
    skin->Apply();
    SetStyle(skin->m_box, box, box, box, box, 4, 4, 4, 4, 1, white);
    SetStyle(skin->m_button, button, buttonHover, buttonActive, on, 4, 6, 3, 4, 4, white);
    SetStyle(skin->m_toggle, button, buttonHover, buttonActive, on, 4, 6, 3, 4, 3, white);
    // Replaces the 6 that SetStyle has just written.
    NativeStyle(skin->m_toggle).m_Padding.m_Left = 20;
    // Zeros for the textures mean that a label draws text with no background.
    SetStyle(skin->m_label, 0, 0, 0, 0, 0, 2, 3, 4, 0, white);
    NativeStyle(skin->m_label).m_WordWrap = true;
    SetStyle(skin->m_textField, field, field, field, field, 3, 3, 3, 4, 0, white);
    NativeStyle(skin->m_textField).m_TextClipping = 1;
    SetStyle(skin->m_textArea, field, field, field, field, 3, 3, 3, 4, 0, white);
    NativeStyle(skin->m_textArea).m_WordWrap = true;
    NativeStyle(skin->m_textArea).m_TextClipping = 1;
    SetStyle(skin->m_window, window, window, window, window, 8, 8, 4, 0, 1, white);
    // Keeps the contents 20 below the frame's top. The title is lifted by the offset of -18 set
    // next, which puts it 20 - 18 = 2 below the edge.
    NativeStyle(skin->m_window).m_Padding.m_Top = 20;
    // The title sits in the frame's top strip, above the contents.
    NativeStyle(skin->m_window).m_ContentOffset = Vector2f(0.0f, -18.0f);
    NativeStyle(skin->m_window).m_StretchWidth = true;
    SetStyle(skin->m_horizontalSlider, track, track, track, track, 3, 0, 0, 4, 0, white);
    NativeStyle(skin->m_horizontalSlider).m_FixedHeight = 12;
    // Negative overflow draws the background smaller than the control: of the 12 high slider, 3
    // above and 3 below are left out, so the visible track is 12 - 3 - 3 = 6 high.
    NativeStyle(skin->m_horizontalSlider).m_Overflow = {-1, -1, -3, -3};
    SetStyle(skin->m_horizontalSliderThumb, button, buttonHover, buttonActive, button, 4, 6, 0, 0, 0, white);
    NativeStyle(skin->m_horizontalSliderThumb).m_FixedWidth = 12;
    NativeStyle(skin->m_horizontalSliderThumb).m_FixedHeight = 12;
    SetStyle(skin->m_verticalSlider, track, track, track, track, 3, 0, 0, 4, 0, white);
    NativeStyle(skin->m_verticalSlider).m_FixedWidth = 12;
    // Keeps the slider at its fixed width of 12 while the next line lets it fill the height it is
    // offered.
    NativeStyle(skin->m_verticalSlider).m_StretchWidth = false;
    NativeStyle(skin->m_verticalSlider).m_StretchHeight = true;
    SetStyle(skin->m_verticalSliderThumb, button, buttonHover, buttonActive, button, 4, 0, 6, 0, 0, white);
    NativeStyle(skin->m_verticalSliderThumb).m_FixedWidth = 12;
    NativeStyle(skin->m_verticalSliderThumb).m_FixedHeight = 12;
    SetStyle(skin->m_horizontalScrollbar, track, track, track, track, 3, 0, 0, 1, 0, white);
    NativeStyle(skin->m_horizontalScrollbar).m_FixedHeight = 12;
    // Only the height is fixed, unlike for the slider thumb, so the length of this thumb can vary;
    // the vertical one fixes only its width.
    SetStyle(skin->m_horizontalScrollbarThumb, button, buttonHover, buttonActive, button, 4, 6, 0, 0, 0, white);
    NativeStyle(skin->m_horizontalScrollbarThumb).m_FixedHeight = 12;
    SetStyle(skin->m_verticalScrollbar, track, track, track, track, 3, 0, 0, 1, 0, white);
    NativeStyle(skin->m_verticalScrollbar).m_FixedWidth = 12;
    NativeStyle(skin->m_verticalScrollbar).m_StretchWidth = false;
    NativeStyle(skin->m_verticalScrollbar).m_StretchHeight = true;
    SetStyle(skin->m_verticalScrollbarThumb, button, buttonHover, buttonActive, button, 4, 0, 6, 0, 0, white);
    NativeStyle(skin->m_verticalScrollbarThumb).m_FixedWidth = 12;
    // The scrollbar end buttons get no texture, padding or margin and so draw nothing.
    for (GUIStyle* style : {skin->m_horizontalScrollbarLeftButton, skin->m_horizontalScrollbarRightButton,
                            skin->m_verticalScrollbarUpButton, skin->m_verticalScrollbarDownButton})
        SetStyle(style, 0, 0, 0, 0, 0, 0, 0, 0, 0, white);
    SetStyle(skin->m_ScrollView, 0, 0, 0, 0, 0, 1, 1, 0, 0, white);
    for (GUIStyle* style :
         {skin->m_box, skin->m_button, skin->m_toggle, skin->m_label, skin->m_textField, skin->m_textArea, skin->m_window})
        NativeStyle(style).m_FontSize = 14;
    return skin;
}
} // namespace

// Lets go of the held skin, so the next DefaultGUISkin call looks it up or builds it again. It
// does not change GUISkin::current, and calling it with nothing held has no effect.
void ForgetDefaultGUISkin()
{
    if (s_DefaultSkinHandle != 0)
        Trellis::FreeHandle(s_DefaultSkinHandle);
    s_DefaultSkinHandle = 0;
}

// Answers the held skin while it is alive, then tries the built-in resource file, and finally
// builds one in code. The result is null only if that last step fails; nothing is held then, and
// the next call tries again.
GUISkin* DefaultGUISkin()
{
    if (s_DefaultSkinHandle != 0)
    {
        ScriptingObjectPtr held = Trellis::GetHandleTarget(s_DefaultSkinHandle);
        // The handle may still yield a wrapper whose native object was destroyed. Such a skin is
        // dropped and its handle freed before a new one is looked for, so handles do not pile up.
        if (held != nullptr && IsAliveObject(held))
            return static_cast<GUISkin*>(held);
        Trellis::FreeHandle(s_DefaultSkinHandle);
        s_DefaultSkinHandle = 0;
    }
    GUISkin* skin = nullptr;
    BuiltinResourceManager& resources = GetBuiltinResourceManager();
    const int32_t storedID = resources.GetResourceInstanceID(ClassID::TrellisBehaviour, "GameSkin/GameSkin.guiskin");
    // Its script asset first: a behaviour read while its script is not yet
    // awake would load without its class, and so without its styles.
    const int32_t scriptID = storedID != 0 ? resources.GetResourceInstanceID(ClassID::TrellisScript, "GUISkin") : 0;
    // The result is ignored on purpose; resolving the reference is what loads the script.
    if (scriptID != 0)
        PPtr<::Object>::FromInstanceID(scriptID).Get();
    ::Object* stored = storedID != 0 ? PPtr<::Object>::FromInstanceID(storedID).Get() : nullptr;
    if (stored != nullptr)
    {
        ScriptingObjectPtr wrapper = ScriptingWrapperFor(stored);
        // The wrapper's class is checked before the cast, since a behaviour loaded without its
        // script would not be a GUISkin. In that case the skin made in code is used.
        if (wrapper != nullptr && Trellis::IsInstanceOf(wrapper, Trellis::ClassOf<GUISkin>()))
            skin = static_cast<GUISkin*>(wrapper);
    }
    if (skin == nullptr)
    {
        // A resource file without the skin (an older build, a test's
        // engine) still gets a GUI that draws: the same skin made in code.
        if (!s_CodeMadeSkinLogged)
            ReportMessage("The built-in resource file holds no GUI skin (\"GameSkin/GameSkin.guiskin\"): the GUI draws with the skin "
                          "made in code.",
                          0, __FILE__, __LINE__, kLog, 0);
        s_CodeMadeSkinLogged = true;
        skin = BuildDefaultSkin();
    }
    // The handle keeps the skin reachable for later calls even when no script refers to it.
    if (skin != nullptr)
        s_DefaultSkinHandle = Trellis::NewPinnedHandle(skin);
    return skin;
}
} // namespace VelkoEngine
