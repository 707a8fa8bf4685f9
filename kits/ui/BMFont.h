#pragma once

#include <map>
#include <string>
#include <vector>

#include "kits/ui/UIAtlas.h"
#include "kits/ui/UITypes.h"

namespace UI
{
// One character of a bitmap font: its rectangle in the glyph sheet (pixels,
// y counted down from the top), placement, advance, colour channel, and the
// kerning pairs after earlier characters (flat: character, amount, ...).
struct BMGlyph
{
    int index = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int offsetX = 0, offsetY = 0;
    int advance = 0;
    int channel = 0;
    std::vector<int> kerning;

    int GetKerning(int previousChar) const;
    void SetKerning(int previousChar, int amount);
    // Clips the rectangle; the offsets keep the visible part in place.
    void Trim(int xMin, int yMin, int xMax, int yMax);
};

// A bitmap font's glyph table and metrics.
class BMFont
{
public:
    bool isValid() const { return !mSaved.empty(); }
    int charSize() const { return mSize; }
    void set_charSize(int value) { mSize = value; }
    int baseOffset() const { return mBase; }
    void set_baseOffset(int value) { mBase = value; }
    int texWidth() const { return mWidth; }
    void set_texWidth(int value) { mWidth = value; }
    int texHeight() const { return mHeight; }
    void set_texHeight(int value) { mHeight = value; }
    const std::string& spriteName() const { return mSpriteName; }
    void set_spriteName(const std::string& value) { mSpriteName = value; }
    int glyphCount() const { return isValid() ? int(mSaved.size()) : 0; }
    std::vector<BMGlyph>& glyphs() { return mSaved; }

    BMGlyph* GetGlyph(int index) { return GetGlyph(index, false); }
    BMGlyph* GetGlyph(int index, bool createIfMissing);
    void Clear();
    void Trim(int xMin, int yMin, int xMax, int yMax);

    // Stored fields.
    int mSize = 16;
    int mBase = 0;
    int mWidth = 0;
    int mHeight = 0;
    std::string mSpriteName;
    std::vector<BMGlyph> mSaved;

private:
    // Indices into mSaved by character code; rebuilt when empty.
    std::map<int, size_t> mDict;
};

// A character sequence drawn as an atlas sprite (an emoticon, a key icon).
class BMSymbol
{
public:
    std::string sequence;
    std::string spriteName;

    int length();
    int offsetX() const { return mOffsetX; }
    int offsetY() const { return mOffsetY; }
    int width() const { return mWidth; }
    int height() const { return mHeight; }
    int advance() const { return mAdvance; }
    const Rect& uvRect() const { return mUV; }
    void MarkAsChanged() { mIsValid = false; }
    bool Validate(UIAtlas* atlas);

private:
    UISpriteData* mSprite = nullptr;
    bool mIsValid = false;
    int mLength = 0;
    int mOffsetX = 0, mOffsetY = 0, mWidth = 0, mHeight = 0, mAdvance = 0;
    Rect mUV;
};
} // namespace UI
