#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Math/Color.h"
#include "Core/Math/Rect.h"
#include "Core/Math/Vector2.h"
#include "Runtime/Simulation/Scripting/GUIStyle.h"

// The engine side of GUI styles: how a control looks in each interaction
// state, drawing a style in a rectangle, the sizes automatic layout asks
// for, and the label and button the core draws itself.

class Texture;
class Texture2D;
namespace TextRenderingPrivate
{
class Font;
class TextMeshGenerator;
} // namespace TextRenderingPrivate

enum GUIImagePosition
{
    kImageLeft = 0,
    kImageAbove = 1,
    kImageOnly = 2,
    kTextOnly = 3,
};

// Offsets and states of the stored style record (Runtime/Simulation/Scripting/GUIStyle.h).
inline int32_t RectOffsetHorizontal(const RectOffset& o)
{
    return o.m_Left + o.m_Right;
}
inline int32_t RectOffsetVertical(const RectOffset& o)
{
    return o.m_Top + o.m_Bottom;
}
inline Rectf RectOffsetRemove(const RectOffset& o, const Rectf& r)
{
    return Rectf(r.x + float(o.m_Left), r.y + float(o.m_Top), r.width - float(o.m_Left + o.m_Right),
                 r.height - float(o.m_Top + o.m_Bottom));
}
inline Rectf RectOffsetAdd(const RectOffset& o, const Rectf& r)
{
    return Rectf(r.x - float(o.m_Left), r.y - float(o.m_Top), r.width + float(o.m_Left + o.m_Right),
                 r.height + float(o.m_Top + o.m_Bottom));
}

// The text, tooltip and image a control shows. Text and tooltip point at
// UTF-16 units the caller keeps alive for the call.
struct GUIContent
{
    const char16_t* text = nullptr;
    int32_t textLength = 0;
    const char16_t* tooltip = nullptr;
    int32_t tooltipLength = 0;
    int32_t image = 0; // instance ID of a live Texture, 0 = none
};

// The GUI core's operations on a style record. State indices: 0 normal,
// 1 hover, 2 active, 3 focused, 4-7 the same when on; offset indices: 0
// border, 1 margin, 2 padding, 3 overflow.
GUIStyleState* GetGUIStyleStatePtr(GUIStyle& style, int index);
RectOffset* GetGUIStyleRectOffsetPtr(GUIStyle& style, int index);
TextRenderingPrivate::Font* ResolveGUIStyleFont(const GUIStyle& style);
float ComputeGUIStyleLineHeight(const GUIStyle& style);
void DrawGUIStyleWithFlags(const GUIStyle& style, const Rectf& rect, const GUIContent& content, bool hover, bool active, bool on,
                           bool focused);
void DrawGUIStyleForControl(const GUIStyle& style, const Rectf& rect, const GUIContent& content, int32_t controlID, bool on);
// A focused text field: the selection between character indices start and
// end is filled in the selection colour at half strength under the text,
// and the cursor, one pixel wide, over it.
struct GUITextSelection
{
    int start = 0;
    int end = 0;
    int cursor = 0;
    ColorRGBAf selectionColor;
    ColorRGBAf cursorColor;
};
void DrawGUIStyleWithTextSelection(const GUIStyle& style, const Rectf& rect, const GUIContent& content, int32_t controlID,
                                   const GUITextSelection& selection);
Vector2f ComputeGUIStyleSize(const GUIStyle& style, const GUIContent& content);
float ComputeGUIStyleHeight(const GUIStyle& style, const GUIContent& content, float width);
void ComputeGUIStyleMinMaxWidth(const GUIStyle& style, const GUIContent& content, float& minWidth, float& maxWidth);
Vector2f ComputeGUIStyleCursorPixelPosition(const GUIStyle& style, const Rectf& rect, const GUIContent& content, int cursorIndex);
// The character index nearest a point inside the rectangle.
int ComputeGUIStyleCursorIndex(const GUIStyle& style, const Rectf& rect, const GUIContent& content, const Vector2f& position);

// The font used by styles that have none (null clears it).
void SetGUIDefaultFont(TextRenderingPrivate::Font* font);
TextRenderingPrivate::Font* GetGUIDefaultFont();

void DoGUILabel(const Rectf& rect, const GUIContent& content, const GUIStyle& style);
bool DoGUIButton(const Rectf& rect, const GUIContent& content, const GUIStyle& style);

// The copy buffer of the process (the desktop's while there is a window).
std::string GetGUISystemCopyBuffer();
void SetGUISystemCopyBuffer(const std::string& text);

// Counts of what the repaints drew, for tests and benchmarks.
struct GUIDrawCounters
{
    int backgrounds = 0;
    int texts = 0;
    int images = 0;
};
GUIDrawCounters& GetGUIDrawCounters();
