#pragma once

#include <cstdint>

#include "scripting-api/gui/GUI.h"

// Automatic layout: in the layout event every control records an entry
// with its size limits; the layout is solved (all widths, then all heights)
// when the pass ends, and later events hand the rectangles out in the same
// order.
namespace VelkoEngine
{
struct GUILayoutOption : Trellis::ScriptObject
{
    enum class Type : int32_t
    {
        fixedWidth = 0,
        fixedHeight = 1,
        minWidth = 2,
        maxWidth = 3,
        minHeight = 4,
        maxHeight = 5,
        stretchWidth = 6,
        stretchHeight = 7,
        alignStart = 8,
        alignMiddle = 9,
        alignEnd = 10,
        alignJustify = 11,
        equalSize = 12,
        spacing = 13,
    };
    Type type;
    // A float for the size kinds, an int for the stretch kinds and spacing.
    float floatValue;
    int32_t intValue;
    bool isInt;
    static GUILayoutOption* New(Type type, float value);
    static GUILayoutOption* NewInt(Type type, int32_t value);
};

using GUILayoutOptions = Trellis::ScriptArrayOf<GUILayoutOption*>;

struct GUILayoutEntry;
struct GUILayoutGroup;

struct GUILayout
{
    static void Label(Trellis::ScriptString* text, GUILayoutOptions* options = nullptr);
    static void Label(Trellis::ScriptString* text, GUIStyle* style, GUILayoutOptions* options = nullptr);
    static void Label(GUIContent* content, GUIStyle* style, GUILayoutOptions* options = nullptr);
    static void DoLabel(GUIContent* content, GUIStyle* style, GUILayoutOptions* options);
    static void Box(Trellis::ScriptString* text, GUILayoutOptions* options = nullptr);
    static bool Button(Trellis::ScriptString* text, GUILayoutOptions* options = nullptr);
    static bool Button(Trellis::ScriptString* text, GUIStyle* style, GUILayoutOptions* options = nullptr);
    static bool Toggle(bool value, Trellis::ScriptString* text, GUILayoutOptions* options = nullptr);
    static float HorizontalSlider(float value, float leftValue, float rightValue, GUILayoutOptions* options = nullptr);
    static Trellis::ScriptString* TextField(Trellis::ScriptString* text, GUILayoutOptions* options = nullptr);
    static Trellis::ScriptString* TextArea(Trellis::ScriptString* text, GUILayoutOptions* options = nullptr);
    static void Space(float pixels);
    static void FlexibleSpace();
    static void BeginHorizontal(GUILayoutOptions* options = nullptr);
    static void BeginHorizontal(GUIStyle* style, GUILayoutOptions* options = nullptr);
    static void EndHorizontal();
    static void BeginVertical(GUILayoutOptions* options = nullptr);
    static void BeginVertical(GUIStyle* style, GUILayoutOptions* options = nullptr);
    static void EndVertical();
    // A scrolled view of the controls up to EndScrollView; answers the
    // scroll position (dragging or the wheel moves it).
    static Vector2 BeginScrollView(const Vector2& scrollPosition, GUILayoutOptions* options = nullptr);
    static void EndScrollView();
    static Rect Window(int32_t id, const Rect& screenRect, WindowFunction* func, Trellis::ScriptString* text,
                       GUILayoutOptions* options = nullptr);

    static GUILayoutOption* Width(float width);
    static GUILayoutOption* Height(float height);
    static GUILayoutOption* MinWidth(float minWidth);
    static GUILayoutOption* MaxWidth(float maxWidth);
    static GUILayoutOption* MinHeight(float minHeight);
    static GUILayoutOption* MaxHeight(float maxHeight);
    static GUILayoutOption* ExpandWidth(bool expand);
    static GUILayoutOption* ExpandHeight(bool expand);
    // Builds the options array of a call.
    template <class... Option> static GUILayoutOptions* Options(Option*... options)
    {
        GUILayoutOptions* array = NewOptions(int32_t(sizeof...(options)));
        int32_t i = 0;
        ((SetOption(array, i++, options)), ...);
        return array;
    }
    static GUILayoutOptions* NewOptions(int32_t count);
    static void SetOption(GUILayoutOptions* array, int32_t index, GUILayoutOption* option);
};

struct GUILayoutUtility
{
    static Rect GetRect(GUIContent* content, GUIStyle* style, GUILayoutOptions* options = nullptr);
    static Rect GetRect(float width, float height, GUIStyle* style = nullptr, GUILayoutOptions* options = nullptr);
    static Rect GetLastRect();
    static void SelectIDList(int32_t id, bool isWindow);
    static void Begin(int32_t instanceID);
    static void BeginWindow(int32_t windowID, GUIStyle* style, GUILayoutOptions* options);
    static void Layout();
    static void LayoutFromEditorWindow();
    static GUIStyle* spaceStyle();
    static Rect Internal_GetWindowRect(int32_t windowID);
    static void Internal_MoveWindow(int32_t windowID, const Rect& r);
    // A group opened with these options and style (null: none); 'vertical'
    // picks the direction.
    static void BeginLayoutGroup(GUIStyle* style, GUILayoutOptions* options, bool vertical);
    // A vertical group whose contents may be larger than its area.
    static struct GUIScrollGroup* BeginScrollGroup(GUIStyle* style, GUILayoutOptions* options);
    static GUILayoutGroup* BeginGroupOfKind(GUIStyle* style, GUILayoutOptions* options, bool vertical, bool scroll);
    static void EndLayoutGroup();
    // The root group of the current cache: its entries' rectangles as
    // solved, for tests ("x y w h" of each entry, depth first).
    static GUILayoutGroup* TopLevel();
};

// The solved rectangle of a layout entry and its children, for tests.
struct GUILayoutEntryView
{
    Rect rect;
    float minWidth, maxWidth, minHeight, maxHeight;
    int32_t stretchWidth, stretchHeight;
    int32_t childCount;
};
GUILayoutEntryView ViewLayoutEntry(const GUILayoutGroup* group, int32_t childIndex);
int32_t LayoutGroupChildCount(const GUILayoutGroup* group);
const GUILayoutGroup* LayoutGroupChild(const GUILayoutGroup* group, int32_t childIndex);
} // namespace VelkoEngine
