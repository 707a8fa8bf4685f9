/*
 * Declares the text settings and the static generator that turns them, together with a font, into
 * vertex and index arrays. Data has to fill the record before it is passed on, because the layout
 * methods follow its two pointers without testing them. The static colour and gradient members are
 * working state of the layout pass, not settings.
 */
#pragma once

#include <string>

#include "kits/sprite/text/vexoFontData.h"
#include "scripting-api/Text/TextTypes.h"

namespace VexoKit
{
using VelkoEngine::TextAnchor;

// The settings of a text mesh.
struct vexoTextMeshData
{
    int32_t version = 0;
    vexoFontData* font = nullptr;
    std::u16string text;
    Color color = Color(1, 1, 1, 1);
    Color color2 = Color(1, 1, 1, 1);
    // When off, color tints all four corners; when on, color2 tints the bottom two.
    bool useGradient = false;
    int32_t textureGradient = 0;
    TextAnchor anchor = TextAnchor::LowerLeft;
    int32_t renderLayer = 0;
    Vector3 scale = Vector3(1, 1, 1);
    bool kerning = false;
    // Counts quads to reserve; characters beyond it are not drawn.
    int32_t maxChars = 16;
    bool inlineStyling = false;
    bool formatting = false;
    // Measured in font texels: the width limit is this times the font's texelSize.x. Zero turns
    // wrapping off, and formatting must also be on.
    int32_t wordWrapWidth = 0;
    // Added to each glyph's advance before scale.x is applied, so it grows with the text.
    float spacing = 0.0f;
    float lineSpacing = 0.0f;
};

// Lays a formatted string out as one quad per character into the caller's
// arrays. Main thread only: one shared record and colour state.
class vexoTextGeomGen
{
public:
    // More slots than one mesh can index are not laid out.
    static constexpr int kMaxCharsPerMesh = 16383;

    // The pointers are borrowed and only the text is owned.
    struct GeomData
    {
        const vexoTextMeshData* textMeshData = nullptr;
        const vexoFontData* fontInst = nullptr;
        std::u16string formattedText;
    };

    // The one record `Data` fills and returns.
    static GeomData tmpData;
    static const Color32 channelSelectColors[4];
    static const Color32 errorColor;
    // Caret colour commands replace this pair for the characters that follow.
    static Color32 meshTopColor;
    static Color32 meshBottomColor;
    static float meshGradientTexU;
    static int curGradientCount;

    static GeomData& Data(const vexoTextMeshData& textMeshData, const vexoFontData& fontInst, const std::u16string& formattedText);
    static int MaxChars(const GeomData& geomData);
    static void GetTextMeshGeomDesc(int& numVertices, int& numIndices, const GeomData& geomData);
    static int SetTextMeshGeom(std::span<Vector3> pos, std::span<Vector2> uv, std::span<Vector2> uv2, std::span<Color32> color, int offset,
                               const GeomData& geomData);
    static void SetTextMeshIndices(std::span<int32_t> indices, int offset, int vStart, const GeomData& geomData, int target);
    static Vector2 GetMeshDimensionsForString(const std::u16string& str, const GeomData& geomData);
    static float GetYAnchorForHeight(const GeomData& geomData, float textOffsetY);
    static float GetXAnchorForWidth(const GeomData& geomData, float lineWidth);
    static void PostAlignTextData(std::span<Vector3> pos, int offset, int targetStart, int targetEnd, float offsetX);
    static int GetInlineStyleCommandLength(char16_t commandChar);
    static int HandleStyleCommand(std::u16string_view command);
    static int SetColorsFromStyleCommand(std::u16string_view args, bool twoColors, bool fullHex);
    static void SetGradientTexUFromStyleCommand(char16_t digit);
    static bool GetStyleHexColor(std::u16string_view str, bool fullHex, Color32& color);
    static int GetFullHexColorComponent(char16_t c1, char16_t c2);
    static int GetCompactHexColorComponent(char16_t c);
};
} // namespace VexoKit
