#pragma once

#include <string>

#include "kits/ui/BetterList.h"
#include "kits/ui/UITypes.h"

namespace TextRenderingPrivate
{
class Font;
}

namespace UI
{
class BMSymbol;
class UIFont;
using DynamicFont = TextRenderingPrivate::Font;
using WString = std::u16string;

// The dynamic font styles (the engine's FontStyle values).
enum class FontStyle : int32_t
{
    Normal = 0,
    Bold = 1,
    Italic = 2,
    BoldAndItalic = 3,
};

// UTF-8 text in the UTF-16 units the layout indexes characters by, and back.
WString ToWString(const std::string& text);
std::string ToUTF8(const WString& text);

// The kit's one text layout context: a caller sets the public settings,
// calls Update, then wraps, measures, fits or prints. Everything is static,
// so one caller at a time (main thread); glyph lookups share one record.
class WexelText
{
public:
    enum class Alignment : int32_t
    {
        Automatic = 0,
        Left = 1,
        Center = 2,
        Right = 3,
        Justified = 4,
    };
    enum class SymbolStyle : int32_t
    {
        None = 0,
        Normal = 1,
        Colored = 2,
    };
    struct GlyphInfo
    {
        Vector2 v0, v1, u0, u1;
        float advance = 0.0f;
        int channel = 0;
        bool rotatedUVs = false;
    };

    static UIFont* bitmapFont;
    static DynamicFont* dynamicFont;
    static GlyphInfo glyph;
    static int fontSize;
    static float fontScale;
    static float pixelDensity;
    static FontStyle fontStyle;
    static Alignment alignment;
    static Color tint;
    static int rectWidth;
    static int rectHeight;
    static int maxLines;
    static bool gradient;
    static Color gradientBottom;
    static Color gradientTop;
    static bool encoding;
    static float spacingX;
    static float spacingY;
    static bool premultiply;
    static SymbolStyle symbolStyle;

    static int finalSize;
    static float finalSpacingX;
    static float finalLineHeight;
    static float baseline;
    static bool useSymbols;

    static void Update() { Update(true); }
    static void Update(bool request);
    static void Prepare(const WString& text);
    static BMSymbol* GetSymbol(const WString& text, int index, int textLength);
    static float GetGlyphWidth(int ch, int prev);
    static GlyphInfo* GetGlyph(int ch, int prev);
    static Color ParseColor(const WString& text, int offset);
    static std::string EncodeColor(const Color& c);
    static bool ParseSymbol(const WString& text, int& index);
    static bool ParseSymbol(const WString& text, int& index, BetterList<Color>* colors, bool premultiply, int& sub, bool& bold,
                            bool& italic, bool& underline, bool& strike);
    static WString StripSymbols(const WString& text);
    static bool WrapText(const WString& text, WString& finalText) { return WrapText(text, finalText, false); }
    static bool WrapText(const WString& text, WString& finalText, bool keepCharCount);
    static Vector2 CalculatePrintedSize(const WString& text);
    static int CalculateOffsetToFit(const WString& text);
    static WString GetEndOfLineThatFits(const WString& text);
    static void EndLine(WString& s);

    static void Print(const WString& text, BetterList<Vector3>& verts, BetterList<Vector2>& uvs, BetterList<Color32>& cols);
    // Texture coordinates or colours left out where a list is null.
    static void Print(const WString& text, BetterList<Vector3>& verts, BetterList<Vector2>* uvs, BetterList<Color32>* cols);
    static void PrintCharacterPositions(const WString& text, BetterList<Vector3>& verts, BetterList<int>& indices);
    static int GetClosestCharacter(const BetterList<Vector3>& verts, const Vector2& pos);
    // Either list may be null: that part is then not printed.
    static void PrintCaretAndSelection(const WString& text, int start, int end, BetterList<Vector3>* caret,
                                       BetterList<Vector3>* highlight);

    // Every setting back to its first value (tests leave no state behind).
    static void ResetSettings();

private:
    static void ReplaceSpaceWithNewline(WString& s);
    static void Align(BetterList<Vector3>& verts, int indexOffset, float printedWidth);
    static bool QueryDynamic(int ch);
    // A quad that does not fit moves to the start of the next line.
    static void ShiftToNextLine(float& v0x, float& v1x, float& v0y, float& v1y, float& x, float& y);
    // The pen step of the symbol or glyph at i with the spacing; 0 for a
    // glyph the font lacks.
    static float SpacedWidth(const WString& text, int i, int length, int prev, BMSymbol*& symbol);
    // A line feed: the finished line aligned, the pen at the next line's start.
    static void NextLine(BetterList<Vector3>& verts, int& indexOffset, float& x, float& y, int& prev);
    // A control character or, with encoding, a tag (i moves to its last
    // character): no position or caret step of its own.
    static bool SkipControlOrTag(const WString& text, int& i, int& prev);

    static BetterList<Color> mColors;
    static BetterList<float> mSizes;
    static Color32 s_c0;
    static Color32 s_c1;
};
} // namespace UI
