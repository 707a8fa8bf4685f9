#pragma once

#include <cstdint>

#include "scripting-api/Math/Color.h"
#include "scripting-api/Math/Rect.h"
#include "scripting-api/Math/Vector.h"

// The value types of the script text API, laid out as scripts store them.
namespace VelkoEngine
{
struct Font;

enum class FontStyle : int32_t
{
    Normal = 0,
    Bold = 1,
    Italic = 2,
    BoldAndItalic = 3,
};

enum class TextAnchor : int32_t
{
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

enum class HorizontalWrapMode : int32_t
{
    Wrap = 0,
    Overflow = 1,
};

enum class VerticalWrapMode : int32_t
{
    Truncate = 0,
    Overflow = 1,
};

// One glyph of a font: vert is the quad relative to the pen (height negative
// downwards), width the advance. The getters truncate towards zero.
struct CharacterInfo
{
    int32_t index = 0;
    Rect uv;
    Rect vert;
    float width = 0.0f;
    int32_t size = 0;
    FontStyle style = FontStyle::Normal;
    bool flipped = false;
    int32_t ascent = 0;

    // The script's read-only properties ("get_advance", ...).
    int32_t advance() const;
    int32_t glyphWidth() const;
    int32_t glyphHeight() const;
    int32_t bearing() const;
    int32_t minX() const;
    int32_t maxX() const;
    int32_t minY() const;
    int32_t maxY() const;
    Vector2 uvBottomLeftUnFlipped() const;
    Vector2 uvBottomRightUnFlipped() const;
    Vector2 uvTopRightUnFlipped() const;
    Vector2 uvTopLeftUnFlipped() const;
    Vector2 uvBottomLeft() const;
    Vector2 uvBottomRight() const;
    Vector2 uvTopRight() const;
    Vector2 uvTopLeft() const;
};

// The vertex of generated text, 60 bytes, as the engine's text vertices.
struct UIVertex
{
    Vector3 position;
    Vector3 normal;
    Color32 color;
    Vector2 uv0;
    Vector2 uv1;
    Vector4 tangent;

    static Color32 s_DefaultColor;
    static Vector4 s_DefaultTangent;
    static UIVertex simpleVert;
};
static_assert(sizeof(UIVertex) == 60, "the engine's text vertex");

struct UICharInfo
{
    Vector2 cursorPos;
    float charWidth = 0.0f;
};
static_assert(sizeof(UICharInfo) == 12);

struct UILineInfo
{
    int32_t startCharIdx = 0;
    int32_t height = 0;
};
static_assert(sizeof(UILineInfo) == 8);

struct TextGenerationSettings
{
    Font* font = nullptr;
    Color color;
    int32_t fontSize = 0;
    float lineSpacing = 0.0f;
    bool richText = false;
    float scaleFactor = 0.0f;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor textAnchor = TextAnchor::UpperLeft;
    bool resizeTextForBestFit = false;
    int32_t resizeTextMinSize = 0;
    int32_t resizeTextMaxSize = 0;
    bool updateBounds = false;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    Vector2 generationExtents;
    Vector2 pivot;
    bool generateOutOfBounds = false;

    // Colours compare as 8-bit values, floats approximately, the font as an
    // object; generateOutOfBounds takes no part.
    bool Equals(const TextGenerationSettings& other) const;
    static bool CompareColors(const Color& left, const Color& right);
    static bool CompareVector2(const Vector2& left, const Vector2& right);
};
static_assert(sizeof(TextGenerationSettings) == 96);
} // namespace VelkoEngine
