#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/Math/Color.h"
#include "Core/Math/Rect.h"

namespace TextRenderingPrivate
{
class Font;

// The vertex layout scripts see: position, normal, colour, two uv sets, tangent.
struct TextVertex
{
    float position[3];
    float normal[3];
    ColorRGBA32 color;
    float uv0[2];
    float uv1[2];
    float tangent[4];
};
static_assert(sizeof(TextVertex) == 60);

enum TextFormatFlags
{
    kFormatBold = 0x1,
    kFormatItalic = 0x2,
    kFormatColor = 0x4,
    kFormatSize = 0x8,
    kFormatMaterial = 0x10,
    kFormatQuad = 0x20,
    kFormatClosing = 0x8000,
};

struct TextFormatChange
{
    int32_t start = 0;
    int32_t length = 0;
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t size = 0;
    int32_t material = 0;
    float x = 0.0f, y = 0.0f, width = 1.0f, height = 1.0f;
    int32_t flags = 0;
};

struct TextFormat
{
    int32_t style = 0;
    ColorRGBA32 color;
    int32_t size = 0;
    int32_t material = 0;
};

// Pushes the format a markup record opens, or pops for a closing record
// (the first entry stays).
void ApplyTextFormatChange(std::vector<TextFormat>& stack, const TextFormatChange& change);

// Markup of a text, or an empty list when the tags do not nest.
std::vector<TextFormatChange> ParseTextMarkup(const std::u16string& text);
ColorRGBA32 ParseMarkupColor(const std::string& value);

struct TextLayoutSettings
{
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t fontSize = 0;
    float wrapWidth = 0.0f;
    float maxHeight = 1e30f;
    bool richText = false;
    int32_t style = 0;
    float sizeScale = 1.0f;
    float lineSpacing = 1.0f;
    float sizeFactor = 1.0f;
    int32_t alignment = 0;
    int32_t tabSize = 4;
    bool pixelCorrect = false;
    bool continueWhenFull = false;
};

// One layout of a text: a quad per character into the caller's vertices
// (4 per character plus 4), with y growing downwards from the first line's top.
class TextLayoutPass
{
public:
    TextLayoutPass(const std::u16string& text, Font& font, const TextLayoutSettings& settings, TextVertex* vertices,
                   size_t vertexCount);

    bool Initialise();
    bool Run();
    Rectf GetTextRect() const;

    int CharCount() const { return m_CharCount; }
    int MaterialCount() const { return m_MaterialCount; }
    size_t VertexCount() const { return m_VertexPos; }
    const std::vector<uint16_t>& Indices(int material) const { return m_IndexLists[material]; }
    const std::vector<float>& CursorX() const { return m_CursorX; }
    const std::vector<float>& CursorY() const { return m_CursorY; }
    const std::vector<float>& Advances() const { return m_Advances; }
    const std::vector<int>& LineStarts() const { return m_LineStarts; }
    const std::vector<float>& LineHeights() const { return m_LineHeights; }
    float MaxLineWidth() const { return m_MaxLineWidth; }
    float TotalHeight() const { return m_PenY; }
    // The height of the line the run ended on (the base line height when it
    // ended between lines).
    float CurrentLineHeight() const { return m_LineHeight; }
    const std::vector<TextFormatChange>& FormatChanges() const { return m_Changes; }

private:
    float Snap(float v) const;
    float FormatLineHeight(int size) const;
    const TextFormat& Current() const { return m_Stack.back(); }
    int CurrentSize() const;
    void ApplyChange(const TextFormatChange& change);
    void ApplyMarkup();
    void EmptyQuad();
    bool Space();
    bool Glyph(uint16_t ch);
    bool Wrap();
    bool Tab();
    bool LineBreak();
    bool FinishLine();
    void Move(int first, int last, float dx, float dy);
    void Align(int first, int count, float width);
    float BaselineShift(float h) const;
    void AddIndices(int slot, int material);

    std::u16string m_Text;
    Font& m_Font;
    TextLayoutSettings m_Settings;
    TextVertex* m_Vertices;
    size_t m_VertexCapacity;

    std::vector<TextFormatChange> m_Changes;
    std::vector<uint16_t> m_IndexLists[8];
    int m_MaterialCount = 1;
    int m_FontSize = 0;
    int m_CharCount = 0;
    int m_Index = 0;
    size_t m_NextChange = 0;
    std::vector<TextFormat> m_Stack;
    int m_PrevChar = -1;
    float m_PenX = 0.0f, m_PenY = 0.0f;
    int m_LineStart = 0, m_WordStart = 0;
    float m_LineWidth = 0.0f, m_WordWidth = 0.0f, m_SpaceStartX = 0.0f, m_WordStartX = 0.0f;
    float m_PendingSpace = 0.0f;
    int m_PendingSpaceCount = 0;
    float m_LineHeight = 0.0f, m_BaseLineHeight = 0.0f, m_MaxLineWidth = 0.0f;
    int m_TabWidth = 0;
    bool m_Fits = true;
    std::vector<float> m_CharLineHeights;
    std::vector<float> m_CursorX, m_CursorY, m_Advances;
    std::vector<int> m_LineStarts;
    std::vector<float> m_LineHeights;
    size_t m_VertexPos = 0;
};
} // namespace TextRenderingPrivate
