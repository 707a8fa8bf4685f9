#pragma once

#include <string>

#include "Core/Math/Color.h"
#include "Core/Math/Rect.h"
#include "Core/Math/Vector2.h"

namespace TextRenderingPrivate
{
class Font;
class TextMeshGenerator;
} // namespace TextRenderingPrivate

namespace TextRendering
{
// The text module's service for areas that reach text without linking it.
// The module publishes one with SetITextRendering (ModuleInterfaces.h) from
// its start to its clean-up. Main thread only.
class ITextRendering
{
public:
    // The cached generator of a text with these settings.
    virtual TextRenderingPrivate::TextMeshGenerator* GetTextMeshGenerator(const std::u16string& text, TextRenderingPrivate::Font* font,
                                                                         int anchor, int alignment, bool richText, bool pixelCorrect,
                                                                         ColorRGBA32 color, int fontSize, float wrapWidth, float tabSize,
                                                                         float lineSpacing, int fontStyle) = 0;
    // Where the cursor stands before a character.
    virtual Vector2f GetCursorPosition(const TextRenderingPrivate::TextMeshGenerator& generator, const Rectf& rect, int index) = 0;
    virtual int GetCursorIndexAtPosition(const TextRenderingPrivate::TextMeshGenerator& generator, const Rectf& rect, const Vector2f& point) = 0;
    // Destroys every cached generator.
    virtual void FlushTextMeshGenerators() = 0;
    // Characters that fit the width completely; -1 when one without advance
    // comes first. A size of 0 is the font's own.
    virtual int CountCharactersFittingWidth(TextRenderingPrivate::Font& font, const std::u16string& text, int fontSize, int fontStyle,
                                            float width) = 0;

protected:
    ~ITextRendering() = default;
};
} // namespace TextRendering
