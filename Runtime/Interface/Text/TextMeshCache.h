#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/Math/Color.h"
#include "Core/Math/Rect.h"

class Mesh;
namespace Velko
{
class Material;
}

namespace TextRenderingPrivate
{
class Font;

// The finished mesh of one text with one set of settings, kept while it is
// requested every few frames.
class TextMeshGenerator
{
public:
    ~TextMeshGenerator();

    Mesh* GetMesh() const { return m_Mesh; }
    const Rectf& GetRect() const { return m_Rect; }
    int GetAnchor() const { return m_Anchor; }
    int GetAlignment() const { return m_Alignment; }
    const std::u16string& GetText() const { return m_Text; }
    int GetLastUsedFrame() const { return m_LastUsedFrame; }
    int32_t GetFontID() const { return m_Font; }
    const std::vector<float>& CursorX() const { return m_CursorX; }
    const std::vector<float>& CursorY() const { return m_CursorY; }

    void GetTextOffset(const Rectf& rect, float& x, float& y) const;
    void GetCursorPosition(const Rectf& rect, int index, float& x, float& y) const;
    int GetCursorIndexAtPosition(const Rectf& rect, float px, float py) const;

private:
    friend TextMeshGenerator* GetTextMeshGenerator(const std::u16string&, Font*, int, int, bool, bool, ColorRGBA32, int, float, float,
                                                   float, int);
    void Generate();
    void BuildMesh(const struct TextVertex* vertices, size_t vertexCount, const class TextLayoutPass& pass);

    Mesh* m_Mesh = nullptr;
    // The mesh is destroyed by its ID: the engine's stop may have destroyed
    // it before the cache is flushed.
    int32_t m_MeshID = 0;
    int32_t m_Font = 0;
    Rectf m_Rect;
    int32_t m_Anchor = 0;
    bool m_PixelCorrect = false;
    float m_WrapWidth = 0.0f;
    int32_t m_Alignment = 0;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    bool m_RichText = false;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    ColorRGBA32 m_Color;
    std::u16string m_Text;
    std::vector<float> m_CursorX, m_CursorY;
    int32_t m_LastUsedFrame = 0;
    // Creation order in the cache.
    uint64_t m_Sequence = 0;
};

// Null only when no font is given and there is no built-in font.
TextMeshGenerator* GetTextMeshGenerator(const std::u16string& text, Font* font, int anchor, int alignment, bool richText, bool pixelCorrect,
                                        ColorRGBA32 color, int fontSize, float wrapWidth, float tabSize, float lineSpacing, int fontStyle);
void CleanupTextMeshGenerators();
// Every cached generator goes and every text mesh is laid out again (after a
// font texture was rebuilt or a font loaded).
void RefreshAllTextMeshes();
// After a graphics-device reset: every dynamic font's texture is cleared (its
// characters come back on demand) and every text mesh is laid out again.
void RebuildAllDynamicFontTextures();
// Draws the text mesh with every pass of the material, with the device's
// matrices as they are.
void DrawTextMeshAllPasses(Mesh& mesh, Velko::Material& material);
// A mesh owned by text code: never saved, never shown in a hierarchy.
Mesh* CreateHiddenTextMesh();
void FlushTextMeshGenerators();
size_t GetTextMeshGeneratorCount();

// Characters of the text whose advances fit the width completely; -1 when a
// character the font cannot provide comes first.
int CountCharactersFittingWidth(Font& font, const std::u16string& text, int size, int style, float width);
} // namespace TextRenderingPrivate
