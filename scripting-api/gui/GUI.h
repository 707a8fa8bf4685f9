#pragma once

#include <cstdint>

#include "Platform/Trellis/TrellisObject.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Math/Rect.h"
#include "scripting-api/Math/Vector.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/Text/TextTypes.h"

// The script face of the immediate-mode GUI: what OnGUI code draws and
// handles (GUI at explicit rectangles, GUILayout placed automatically), the
// styles and skins it draws with, the current event and the GUI utilities.
// Called outside OnGUI the calls that need a GUI pass raise the argument
// error "You can only call GUI functions from inside OnGUI.". Main thread.
namespace VelkoEngine
{
struct Font;

enum class EventType : int32_t
{
    MouseDown = 0,
    MouseUp = 1,
    MouseMove = 2,
    MouseDrag = 3,
    KeyDown = 4,
    KeyUp = 5,
    ScrollWheel = 6,
    Repaint = 7,
    Layout = 8,
    DragUpdated = 9,
    DragPerform = 10,
    Ignore = 11,
    Used = 12,
    ValidateCommand = 13,
    ExecuteCommand = 14,
    DragExited = 15,
    ContextClick = 16,
};

enum class EventModifiers : int32_t
{
    None = 0,
    Shift = 1,
    Control = 2,
    Alt = 4,
    Command = 8,
    Numeric = 16,
    CapsLock = 32,
    FunctionKey = 64,
};

enum class FocusType : int32_t
{
    Native = 0,
    Keyboard = 1,
    Passive = 2,
};

enum class ImagePosition : int32_t
{
    ImageLeft = 0,
    ImageAbove = 1,
    ImageOnly = 2,
    TextOnly = 3,
};

enum class ScaleMode : int32_t
{
    StretchToFill = 0,
    ScaleAndCrop = 1,
    ScaleToFit = 2,
};

// The event being processed; scripts see one shared object.
struct Event : Trellis::ScriptObject
{
    void* m_Ptr;
    static Event* s_Current;
    static Event* s_MasterEvent;

    static Event* New();
    static Event* current() { return s_Current; }
    EventType type();
    EventType rawType();
    Vector2 mousePosition();
    Vector2 delta();
    int32_t button();
    int32_t clickCount();
    EventModifiers modifiers();
    bool shift();
    bool control();
    char16_t character();
    Trellis::ScriptString* commandName();
    int32_t keyCode();
    bool isKey();
    bool isMouse();
    // The event becomes Used.
    void Use();
    int32_t GetHashCode();
    bool Equals(Trellis::ScriptObject* other);
    Trellis::ScriptString* ToString();
    void Finalize();
    static void Internal_SetNativeEvent(void* nativeEvent);
    static void Internal_MakeMasterEventCurrent();
};

// Raised by GUI code to end the current pass early without an error.
struct ExitGUIException : Trellis::ScriptExceptionObject
{
};

struct GUIStyle;

// A control's text, image and tooltip.
struct GUIContent : Trellis::ScriptObject
{
    Trellis::ScriptString* m_Text;
    Texture* m_Image;
    Trellis::ScriptString* m_Tooltip;

    static GUIContent* s_None;
    static GUIContent* s_Text;
    static GUIContent* s_Image;
    static GUIContent* s_TextImage;

    static GUIContent* New();
    static GUIContent* New(Trellis::ScriptString* text);
    static GUIContent* New(Trellis::ScriptString* text, Texture* image);
    static GUIContent* New(GUIContent* source);
    Trellis::ScriptString* text() { return m_Text; }
    void set_text(Trellis::ScriptString* value) { m_Text = value; }
    Texture* image() { return m_Image; }
    void set_image(Texture* value) { m_Image = value; }
    Trellis::ScriptString* tooltip() { return m_Tooltip; }
    void set_tooltip(Trellis::ScriptString* value) { m_Tooltip = value; }
    static GUIContent* none();
    // Shared temporaries: valid until the next Temp call.
    static GUIContent* Temp(Trellis::ScriptString* text);
    static GUIContent* Temp(Texture* image);
    static void ClearStaticCache();
};

// One visual state of a style: background and text colour.
struct GUIStyleState : Trellis::ScriptObject
{
    void* m_Ptr;
    GUIStyle* m_SourceStyle;
    Texture2D* m_Background;

    static GUIStyleState* New();
    Texture2D* background();
    void set_background(Texture2D* value);
    Color textColor();
    void set_textColor(const Color& value);
};

// Four int edges: margins, paddings, borders. The object is the script
// field serialization's native-backed offset (its layout).
struct RectOffset : Trellis::ScriptObject
{
    void* m_Ptr;
    GUIStyle* m_SourceStyle;

    static RectOffset* New();
    static RectOffset* New(int32_t left, int32_t right, int32_t top, int32_t bottom);
    int32_t left();
    void set_left(int32_t value);
    int32_t right();
    void set_right(int32_t value);
    int32_t top();
    void set_top(int32_t value);
    int32_t bottom();
    void set_bottom(int32_t value);
    int32_t horizontal();
    int32_t vertical();
    Rect Remove(const Rect& rect);
    Trellis::ScriptString* ToString();
};

// How a control looks; wraps the GUI core's style record. The object is the
// script field serialization's native-backed style (its layout).
struct GUIStyle : Trellis::ScriptObject
{
    void* m_Ptr;
    GUIStyleState* m_Normal;
    GUIStyleState* m_Hover;
    GUIStyleState* m_Active;
    GUIStyleState* m_Focused;
    GUIStyleState* m_OnNormal;
    GUIStyleState* m_OnHover;
    GUIStyleState* m_OnActive;
    GUIStyleState* m_OnFocused;
    RectOffset* m_Border;
    RectOffset* m_Padding;
    RectOffset* m_Margin;
    RectOffset* m_Overflow;
    Font* m_FontInternal;

    static bool showKeyboardFocus;
    static GUIStyle* s_None;

    static GUIStyle* New();
    static GUIStyle* New(GUIStyle* other);
    // The current skin's style of that name (the error style when missing).
    static GUIStyle* FromName(Trellis::ScriptString* name);
    static GUIStyle* none();

    Trellis::ScriptString* name();
    void set_name(Trellis::ScriptString* value);
    GUIStyleState* normal();
    GUIStyleState* hover();
    GUIStyleState* active();
    GUIStyleState* focused();
    GUIStyleState* onNormal();
    GUIStyleState* onHover();
    GUIStyleState* onActive();
    GUIStyleState* onFocused();
    RectOffset* border();
    RectOffset* margin();
    RectOffset* padding();
    RectOffset* overflow();
    ImagePosition imagePosition();
    void set_imagePosition(ImagePosition value);
    TextAnchor alignment();
    void set_alignment(TextAnchor value);
    bool wordWrap();
    void set_wordWrap(bool value);
    bool richText();
    void set_richText(bool value);
    bool clipping();
    void set_clipping(bool value);
    Vector2 contentOffset();
    void set_contentOffset(const Vector2& value);
    float fixedWidth();
    void set_fixedWidth(float value);
    float fixedHeight();
    void set_fixedHeight(float value);
    bool stretchWidth();
    void set_stretchWidth(bool value);
    bool stretchHeight();
    void set_stretchHeight(bool value);
    int32_t fontSize();
    void set_fontSize(int32_t value);
    FontStyle fontStyle();
    void set_fontStyle(FontStyle value);
    Font* font();
    void set_font(Font* value);
    float lineHeight();
    bool isHeightDependantOnWidth();

    void Draw(const Rect& position, GUIContent* content, int32_t controlID);
    void Draw(const Rect& position, GUIContent* content, int32_t controlID, bool on);
    // Draws as a control would that is hovered, active, on or focused.
    void Draw(const Rect& position, GUIContent* content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
    Vector2 GetCursorPixelPosition(const Rect& position, GUIContent* content, int32_t cursorStringIndex);
    int32_t GetCursorStringIndex(const Rect& position, GUIContent* content, const Vector2& cursorPixelPosition);
    Vector2 CalcSize(GUIContent* content);
    float CalcHeight(GUIContent* content, float width);
    void CalcMinMaxWidth(GUIContent* content, float& minWidth, float& maxWidth);
    static void SetDefaultFont(Font* font);
    Trellis::ScriptString* ToString();
};

// Text-editing settings of a skin.
struct GUISettings : Trellis::ScriptObject
{
    bool m_DoubleClickSelectsWord;
    bool m_TripleClickSelectsLine;
    Color m_CursorColor;
    float m_CursorFlashSpeed;
    Color m_SelectionColor;
    static GUISettings* New();
    Color cursorColor() { return m_CursorColor; }
    Color selectionColor() { return m_SelectionColor; }
};

// The styles of the controls, a list of custom styles and a font.
struct GUISkin : ScriptableObject
{
    Font* m_Font;
    GUIStyle* m_box;
    GUIStyle* m_button;
    GUIStyle* m_toggle;
    GUIStyle* m_label;
    GUIStyle* m_textField;
    GUIStyle* m_textArea;
    GUIStyle* m_window;
    GUIStyle* m_horizontalSlider;
    GUIStyle* m_horizontalSliderThumb;
    GUIStyle* m_verticalSlider;
    GUIStyle* m_verticalSliderThumb;
    GUIStyle* m_horizontalScrollbar;
    GUIStyle* m_horizontalScrollbarThumb;
    GUIStyle* m_horizontalScrollbarLeftButton;
    GUIStyle* m_horizontalScrollbarRightButton;
    GUIStyle* m_verticalScrollbar;
    GUIStyle* m_verticalScrollbarThumb;
    GUIStyle* m_verticalScrollbarUpButton;
    GUIStyle* m_verticalScrollbarDownButton;
    GUIStyle* m_ScrollView;
    Trellis::ScriptArrayOf<GUIStyle*>* m_CustomStyles;
    GUISettings* m_Settings;
    // Name (lower case) to style, built on demand.
    Trellis::ScriptObject* m_Styles;

    static GUIStyle* ms_Error;
    static GUISkin* current;
    using SkinChangedDelegate = void (*)();
    static SkinChangedDelegate m_SkinChanged;

    // New settings and one empty custom-style slot.
    GUISkin();
    // The collector frees the skin: its name map goes with it.
    ~GUISkin();
    void OnEnable();
    void Apply();
    Font* font() { return m_Font; }
    void set_font(Font* value);
    GUIStyle* box() { return m_box; }
    GUIStyle* button() { return m_button; }
    GUIStyle* toggle() { return m_toggle; }
    GUIStyle* label() { return m_label; }
    GUIStyle* textField() { return m_textField; }
    GUIStyle* textArea() { return m_textArea; }
    GUIStyle* window() { return m_window; }
    GUIStyle* horizontalSlider() { return m_horizontalSlider; }
    GUIStyle* horizontalSliderThumb() { return m_horizontalSliderThumb; }
    GUIStyle* verticalSlider() { return m_verticalSlider; }
    GUIStyle* verticalSliderThumb() { return m_verticalSliderThumb; }
    GUIStyle* horizontalScrollbar() { return m_horizontalScrollbar; }
    GUIStyle* horizontalScrollbarThumb() { return m_horizontalScrollbarThumb; }
    GUIStyle* verticalScrollbar() { return m_verticalScrollbar; }
    GUIStyle* horizontalScrollbarLeftButton() { return m_horizontalScrollbarLeftButton; }
    GUIStyle* horizontalScrollbarRightButton() { return m_horizontalScrollbarRightButton; }
    GUIStyle* verticalScrollbarThumb() { return m_verticalScrollbarThumb; }
    GUIStyle* verticalScrollbarUpButton() { return m_verticalScrollbarUpButton; }
    GUIStyle* verticalScrollbarDownButton() { return m_verticalScrollbarDownButton; }
    GUIStyle* scrollView() { return m_ScrollView; }
    // Each setter stores the style and rebuilds the name cache.
    void set_box(GUIStyle* value);
    void set_button(GUIStyle* value);
    void set_toggle(GUIStyle* value);
    void set_label(GUIStyle* value);
    void set_textField(GUIStyle* value);
    void set_textArea(GUIStyle* value);
    void set_window(GUIStyle* value);
    void set_horizontalSlider(GUIStyle* value);
    void set_horizontalSliderThumb(GUIStyle* value);
    void set_verticalSlider(GUIStyle* value);
    void set_verticalSliderThumb(GUIStyle* value);
    void set_horizontalScrollbar(GUIStyle* value);
    void set_horizontalScrollbarThumb(GUIStyle* value);
    void set_horizontalScrollbarLeftButton(GUIStyle* value);
    void set_horizontalScrollbarRightButton(GUIStyle* value);
    void set_verticalScrollbar(GUIStyle* value);
    void set_verticalScrollbarThumb(GUIStyle* value);
    void set_verticalScrollbarUpButton(GUIStyle* value);
    void set_verticalScrollbarDownButton(GUIStyle* value);
    void set_scrollView(GUIStyle* value);
    Trellis::ScriptArrayOf<GUIStyle*>* customStyles() { return m_CustomStyles; }
    void set_customStyles(Trellis::ScriptArrayOf<GUIStyle*>* value);
    GUISettings* settings() { return m_Settings; }
    static GUIStyle* error();
    GUIStyle* FindStyle(Trellis::ScriptString* styleName);
    GUIStyle* GetStyle(Trellis::ScriptString* styleName);
    void MakeCurrent();
    void BuildStyleCache();

    // Steps through the styles the cache held when it was asked for; a later
    // rebuild of the cache leaves what it steps through as it was.
    struct Enumerator : Trellis::ScriptObject
    {
        Trellis::ScriptArrayOf<GUIStyle*>* m_Styles;
        // -1 before the first step.
        int32_t m_CurrentIndex;

        bool MoveNext();
        // System.IndexOutOfRangeException before the first step and after the last.
        GUIStyle* Current();
        void Reset() { m_CurrentIndex = -1; }
    };
    // Builds the cache when it is missing.
    Enumerator* GetEnumerator();
};

// The bracket around every OnGUI pass, control IDs, focus and the copy
// buffer.
struct GUIUtility
{
    static int32_t s_SkinMode;
    static int32_t s_OriginalID;
    static Vector2 s_EditorScreenPointOffset;
    static bool s_HasKeyboardFocus;

    static int32_t GetControlID(int32_t hint, FocusType focus);
    static int32_t GetControlID(FocusType focus) { return GetControlID(0, focus); }
    static void CheckOnGUI();
    static GUISkin* GetDefaultSkin();
    static GUISkin* Internal_GetDefaultSkin(int32_t skinMode);
    static Trellis::ScriptString* systemCopyBuffer();
    static void set_systemCopyBuffer(Trellis::ScriptString* value);
    static int32_t Internal_GetGUIDepth();
    static void Internal_ExitGUI();
    static int32_t hotControl();
    static void set_hotControl(int32_t value);
    static int32_t keyboardControl();
    static void set_keyboardControl(int32_t value);
    // Absolute GUI coordinates and the current clip's local ones.
    static Vector2 GUIToScreenPoint(const Vector2& guiPoint);
    static Vector2 ScreenToGUIPoint(const Vector2& screenPoint);
    // Raises ExitGUIException.
    [[noreturn]] static void ExitGUI();
    static void BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout);
    static void EndGUI(int32_t layoutType);
    static bool EndGUIFromException(Trellis::ScriptObject* exception);
};

// A window's contents: called with the window's ID.
struct WindowFunction : Trellis::ScriptObject
{
    typedef void (*Method)(Trellis::ScriptObject* target, int32_t windowID);
    Trellis::ScriptObject* m_Target;
    Method m_Method;
    WindowFunction* m_Next;

    static WindowFunction* New(Method method, Trellis::ScriptObject* target);
    static WindowFunction* Combine(WindowFunction* a, WindowFunction* b);
    // A member function of the target as the callback.
    template <class T, void (T::*Member)(int32_t)> static WindowFunction* Of(T* target)
    {
        return New([](Trellis::ScriptObject* t, int32_t id) { (static_cast<T*>(t)->*Member)(id); }, target);
    }
    void Invoke(int32_t windowID);
};

struct GUILayoutOption;

struct GenericStack;

// Controls at explicit rectangles.
struct GUI
{
    // One open scroll view.
    struct ScrollViewState : Trellis::ScriptObject
    {
        Rect position;
        Rect visibleRect;
        Rect viewRect;
        Vector2 scrollPosition;
        bool apply = false;
        bool hasScrollTo = false;
    };

    static float scrollStepSize;
    static int32_t scrollControlID;
    static int32_t hotTextField;
    static int32_t scrollTroughSide;
    // Local time of the next scroll step, in ticks of 100 ns since the year 1.
    static int64_t nextScrollStepTime;
    static void set_nextScrollStepTime(int64_t value) { nextScrollStepTime = value; }
    // The stack of open scroll views, made on first use.
    static GenericStack* ScrollViewStates();
    static Material* blendMaterial();
    static Material* blitMaterial();
    static GUISkin* s_Skin;
    static Rect s_ToolTipRect;
    static int32_t boxHash, repeatButtonHash, toggleHash, buttonGridHash, sliderHash, beginGroupHash, scrollviewHash;
    static int32_t textFieldHash, windowHash, dragWindowHash;

    static GUISkin* skin();
    static void set_skin(GUISkin* value);
    static Color color();
    static void set_color(const Color& value);
    static Color backgroundColor();
    static void set_backgroundColor(const Color& value);
    static Color contentColor();
    static void set_contentColor(const Color& value);
    static bool changed();
    static void set_changed(bool value);
    static bool enabled();
    static void set_enabled(bool value);
    static int32_t depth();
    static void set_depth(int32_t value);

    static void Label(const Rect& position, Trellis::ScriptString* text);
    static void Label(const Rect& position, Trellis::ScriptString* text, GUIStyle* style);
    static void Label(const Rect& position, GUIContent* content, GUIStyle* style);
    static void Label(const Rect& position, Texture* image);
    static void Box(const Rect& position, Trellis::ScriptString* text);
    static void Box(const Rect& position, Trellis::ScriptString* text, GUIStyle* style);
    static void Box(const Rect& position, GUIContent* content, GUIStyle* style);
    static bool Button(const Rect& position, Trellis::ScriptString* text);
    static bool Button(const Rect& position, Trellis::ScriptString* text, GUIStyle* style);
    static bool Button(const Rect& position, Texture* image, GUIStyle* style);
    static bool Button(const Rect& position, GUIContent* content, GUIStyle* style);
    static bool Toggle(const Rect& position, bool value, Trellis::ScriptString* text);
    static bool Toggle(const Rect& position, bool value, GUIContent* content, GUIStyle* style);
    static float HorizontalSlider(const Rect& position, float value, float leftValue, float rightValue);
    static float HorizontalSlider(const Rect& position, float value, float leftValue, float rightValue, GUIStyle* slider, GUIStyle* thumb);
    static float VerticalSlider(const Rect& position, float value, float topValue, float bottomValue);
    static float Slider(const Rect& position, float value, float size, float start, float end, GUIStyle* slider, GUIStyle* thumb,
                        bool horiz, int32_t id);
    static Trellis::ScriptString* TextField(const Rect& position, Trellis::ScriptString* text);
    static Trellis::ScriptString* TextField(const Rect& position, Trellis::ScriptString* text, int32_t maxLength, GUIStyle* style);
    static Trellis::ScriptString* TextArea(const Rect& position, Trellis::ScriptString* text);
    static Trellis::ScriptString* DoTextField(const Rect& position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength,
                                              GUIStyle* style);
    static void DrawTexture(const Rect& position, Texture* image);
    static void DrawTexture(const Rect& position, Texture* image, ScaleMode scaleMode, bool alphaBlend, float imageAspect);
    static void BeginGroup(const Rect& position);
    static void BeginGroup(const Rect& position, GUIContent* content, GUIStyle* style);
    static void EndGroup();
    static Vector2 BeginScrollView(const Rect& position, const Vector2& scrollPosition, const Rect& viewRect);
    static void EndScrollView();
    static Rect Window(int32_t id, const Rect& clientRect, WindowFunction* func, Trellis::ScriptString* text);
    static Rect Window(int32_t id, const Rect& clientRect, WindowFunction* func, GUIContent* title, GUIStyle* style);
    static Rect ModalWindow(int32_t id, const Rect& clientRect, WindowFunction* func, Trellis::ScriptString* text);
    static void DragWindow(const Rect& position);
    static void DragWindow();
    static void FocusWindow(int32_t windowID);
    static void BringWindowToFront(int32_t windowID);
    static void SetNextControlName(Trellis::ScriptString* name);
    static void CallWindowDelegate(WindowFunction* func, int32_t id, GUISkin* skin, int32_t forceRect, float width, float height,
                                   GUIStyle* style);
    static void DoLabel(const Rect& position, GUIContent* content, void* style);
    static bool DoButton(const Rect& position, GUIContent* content, void* style);
};
// The script classes of GUIStyle and RectOffset: the script field
// serialization's native-backed classes, whose layouts these structs have.
Trellis::ScriptClass* GUIStyleScriptClass();
Trellis::ScriptClass* RectOffsetScriptClass();
} // namespace VelkoEngine

namespace Trellis
{
template <class T> struct TypeOf;
template <> struct TypeOf<VelkoEngine::GUIStyle>
{
    static ScriptClass* Class() { return VelkoEngine::GUIStyleScriptClass(); }
};
template <> struct TypeOf<VelkoEngine::RectOffset>
{
    static ScriptClass* Class() { return VelkoEngine::RectOffsetScriptClass(); }
};
} // namespace Trellis
