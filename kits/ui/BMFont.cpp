/*
 * Keeps a bitmap font's glyphs in a list with a lookup by character, and ties symbols to atlas
 * sprites. The list holds the data and the map only indexes it, so GetGlyph rebuilds the map when
 * their sizes differ. BMSymbol::Validate fills the symbol's UVs and metrics, so the getters hold
 * sprite data only after it has returned true.
 */
#include "kits/ui/BMFont.h"

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Device/Textures/Texture.h"
#include "kits/ui/WexelMath.h"

namespace UI
{
int BMGlyph::GetKerning(int previousChar) const
{
    if (previousChar == 0)
        return 0;
    for (size_t i = 0; i + 1 < kerning.size(); i += 2)
        if (kerning[i] == previousChar)
            return kerning[i + 1];
    return 0;
}

void BMGlyph::SetKerning(int previousChar, int amount)
{
    for (size_t i = 0; i + 1 < kerning.size(); i += 2)
        if (kerning[i] == previousChar)
        {
            kerning[i + 1] = amount;
            return;
        }
    kerning.push_back(previousChar);
    kerning.push_back(amount);
}

void BMGlyph::Trim(int xMin, int yMin, int xMax, int yMax)
{
    // The far edges are taken before x and y move: x 2, width 10 and limits 4 to 10 give x 4,
    // width 8 and offsetX raised by 2, then the old edge 12 cuts the width to 6.
    const int x1 = x + width;
    const int y1 = y + height;
    if (x < xMin)
    {
        const int d = xMin - x;
        x += d;
        width -= d;
        offsetX += d;
    }
    if (y < yMin)
    {
        const int d = yMin - y;
        y += d;
        height -= d;
        offsetY += d;
    }
    if (x1 > xMax)
        width -= x1 - xMax;
    if (y1 > yMax)
        height -= y1 - yMax;
}

BMGlyph* BMFont::GetGlyph(int index, bool createIfMissing)
{
    if (mDict.size() != mSaved.size())
    {
        mDict.clear();
        for (size_t i = 0; i < mSaved.size(); ++i)
            mDict.emplace(mSaved[i].index, i);
    }
    auto found = mDict.find(index);
    if (found != mDict.end())
        return &mSaved[found->second];
    if (!createIfMissing)
        return nullptr;
    BMGlyph glyph;
    glyph.index = index;
    mSaved.push_back(glyph);
    mDict.emplace(index, mSaved.size() - 1);
    // The pointer leads into mSaved, so a later call that adds a glyph may leave it dangling.
    return &mSaved.back();
}

void BMFont::Clear()
{
    mDict.clear();
    mSaved.clear();
}

void BMFont::Trim(int xMin, int yMin, int xMax, int yMax)
{
    if (!isValid())
        return;
    for (BMGlyph& glyph : mSaved)
        glyph.Trim(xMin, yMin, xMax, yMax);
}

int BMSymbol::length()
{
    // Zero means not counted yet. The count is in UTF-16 units, so a character outside the basic
    // plane counts as two.
    if (mLength == 0)
        mLength = int(Trellis::UTF8ToUTF16(sequence.data(), sequence.size()).size());
    return mLength;
}

bool BMSymbol::Validate(UIAtlas* atlas)
{
    if (atlas == nullptr)
        return false;
    // A list replaced or grown since moves the entry: validated again.
    if (mIsValid && mSprite != nullptr && !atlas->Holds(mSprite, spriteName))
        mIsValid = false;
    if (mIsValid)
        return mSprite != nullptr;
    if (spriteName.empty())
        return false;
    mSprite = atlas->GetSprite(spriteName);
    if (mSprite == nullptr)
        return false;
    Texture* tex = atlas->texture();
    if (tex == nullptr)
    {
        mSprite = nullptr;
        return false;
    }
    mUV = WexelMath::ConvertToTexCoords(Rect(float(mSprite->x), float(mSprite->y), float(mSprite->width), float(mSprite->height)),
                                        tex->GetDataWidth(), tex->GetDataHeight());
    mOffsetX = mSprite->paddingLeft;
    mOffsetY = mSprite->paddingTop;
    mWidth = mSprite->width;
    mHeight = mSprite->height;
    // Padding on both sides counts: 2 left, 20 wide and 3 right advance by 25.
    mAdvance = mSprite->paddingLeft + mSprite->width + mSprite->paddingRight;
    mIsValid = true;
    return true;
}
} // namespace UI
