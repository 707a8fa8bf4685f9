#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/Math/Color.h"
#include "Core/Math/Vector2.h"
#include "Runtime/Interface/Text/TextLayout.h"

namespace TextRenderingPrivate
{
class Font;

// A caret position and the advance of the character after it.
struct TextCharInfo
{
    Vector2f cursorPos;
    float charWidth;
};
static_assert(sizeof(TextCharInfo) == 12);

struct TextLineInfo
{
    int32_t startCharIdx;
    int32_t height;
};
static_assert(sizeof(TextLineInfo) == 8);

// Everything one text generation takes.
struct TextGenerationRequest
{
    std::string text; // UTF-8
    Font* font = nullptr;
    ColorRGBA32 color{255, 255, 255, 255};
    int fontSize = 0;
    int fontStyle = 0;
    bool richText = false;
    bool bestFit = false;
    float scaleFactor = 1.0f;
    float lineSpacing = 1.0f;
    int bestFitMinSize = 0;
    int bestFitMaxSize = 0;
    int verticalOverflow = 0;   // 0 truncate, 1 overflow
    int horizontalOverflow = 0; // 0 wrap, 1 overflow
    bool updateBounds = false;
    int anchor = 0; // 0..8, upper left to lower right
    Vector2f extents;
    Vector2f pivot;
    bool generateOutOfBounds = false;
};

// The engine side of a script text generator: a text laid out in a box,
// optionally at the largest size that fits, delivered as vertices, caret
// positions and lines around a pivot with y growing upwards.
class NativeTextGenerator
{
public:
    // A vertex the layout leaves alone keeps these values.
    static TextVertex DefaultVertex();

    void Populate(const TextGenerationRequest& request);

    bool IsValid() const { return m_Valid; }
    const std::vector<TextVertex>& GetVertices() const { return m_Vertices; }
    const std::vector<TextCharInfo>& GetCharacters() const { return m_Characters; }
    const std::vector<TextLineInfo>& GetLines() const { return m_Lines; }
    float GetRectWidth() const { return m_RectWidth; }
    float GetRectHeight() const { return m_RectHeight; }
    int GetVertexCount() const { return m_VertexCount; }
    int GetFontSizeUsedForBestFit() const { return m_FontSizeUsedForBestFit; }

private:
    void Finish(const TextLayoutPass& pass, const TextGenerationRequest& request, int anchor, float boxWidth, float boxHeight,
                float layoutHeight);

    std::vector<TextVertex> m_Vertices;
    std::vector<TextCharInfo> m_Characters;
    std::vector<TextLineInfo> m_Lines;
    bool m_Valid = false;
    float m_RectWidth = 0.0f, m_RectHeight = 0.0f;
    int m_VertexCount = 0;
    int m_FontSizeUsedForBestFit = 0;
};
} // namespace TextRenderingPrivate
