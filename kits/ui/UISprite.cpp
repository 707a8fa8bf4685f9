/*
 * Turns an atlas sprite into quads of positions, texture points and colours. OnFill finds the
 * sprite, converts its outer and inner rectangles to texture coordinates and hands over to the
 * fill for mType. The fills take their rectangle from drawingDimensions and their colour from
 * FillColor, and some build their shape in the shared scratch arrays. Setters drop the cached
 * sprite or mark a change, and the sprite is looked up again by name later. Rectangles held in a
 * Vector4 are ordered left, bottom, right, top.
 */
#include "kits/ui/UISprite.h"

#include <typeinfo>

#include <cmath>

#include "Runtime/Device/Textures/Texture.h"
#include "kits/ui/UIAtlas.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIPanel.h"
#include "kits/ui/WexelMath.h"
#include "kits/ui/WexelTools.h"

namespace UI
{
namespace
{
// The shared scratch quad of every fill (main thread only): positions and
// texture points, or the four grid lines of a nine-slice.
Vector2 s_SpriteTempPos[4];
// Entry i belongs to entry i of s_SpriteTempPos, so a fill has to write both arrays before it
// reads them.
Vector2 s_SpriteTempUVs[4];

float SpriteLerp(float a, float b, float t)
{
    return a + (b - a) * Mathf::Clamp01(t);
}

// Corners go in the order bottom left, top left, top right, bottom right. The three lists grow by
// four entries together, which keeps each vertex matched with its texture point and colour.
void AddSpriteQuad(BetterList<Vector3>& verts, BetterList<Vector2>& uvs, BetterList<Color32>& cols, float x0, float x1, float y0, float y1,
                   float u0, float u1, float v0, float v1, const Color32& c)
{
    verts.Add(Vector3(x0, y0, 0));
    verts.Add(Vector3(x0, y1, 0));
    verts.Add(Vector3(x1, y1, 0));
    verts.Add(Vector3(x1, y0, 0));
    uvs.Add(Vector2(u0, v0));
    uvs.Add(Vector2(u0, v1));
    uvs.Add(Vector2(u1, v1));
    uvs.Add(Vector2(u1, v0));
    cols.Add(c);
    cols.Add(c);
    cols.Add(c);
    cols.Add(c);
}

// Expects the scratch arrays to hold four corners in AddSpriteQuad's order, not the grid lines
// that SliceGrid leaves there.
void AddSpriteScratch(BetterList<Vector3>& verts, BetterList<Vector2>& uvs, BetterList<Color32>& cols, const Color32& c)
{
    for (int i = 0; i < 4; ++i)
    {
        verts.Add(Vector3(s_SpriteTempPos[i].x, s_SpriteTempPos[i].y, 0));
        uvs.Add(s_SpriteTempUVs[i]);
        cols.Add(c);
    }
}

// Cuts a quad along a ray from the given corner by moving other corners onto the ray's end. The
// larger of cos and sin is scaled to 1, so the end lies on the quad's border. For corner 0 at 30
// degrees, sin becomes 0.5 / 0.866 = 0.577 and the ray meets the right side 57.7% of the way up.
// Without invert the part below that ray stays, with invert the part above it.
void SpriteRadialCut(Vector2 (&xy)[4], float cos, float sin, bool invert, int corner)
{
    const int i0 = corner;
    const int i1 = WexelMath::RepeatIndex(corner + 1, 4);
    const int i2 = WexelMath::RepeatIndex(corner + 2, 4);
    const int i3 = WexelMath::RepeatIndex(corner + 3, 4);
    // At odd corners x and y swap roles, because the next corner lies along the other axis.
    if ((corner & 1) == 1)
    {
        if (sin > cos)
        {
            cos /= sin;
            sin = 1.0f;
            if (invert)
            {
                xy[i1].x = Mathf::Lerp(xy[i0].x, xy[i2].x, cos);
                xy[i2].x = xy[i1].x;
            }
        }
        else if (cos > sin)
        {
            sin /= cos;
            cos = 1.0f;
            if (!invert)
            {
                xy[i2].y = Mathf::Lerp(xy[i0].y, xy[i2].y, sin);
                xy[i3].y = xy[i2].y;
            }
        }
        else
        {
            // The ray hits the opposite corner exactly, so the quad collapses to half of itself.
            cos = 1.0f;
            sin = 1.0f;
        }
        // Reads the axis that the branches above left unchanged for this case, so the corners
        // moved there do not disturb it.
        if (invert)
            xy[i1].y = Mathf::Lerp(xy[i0].y, xy[i2].y, sin);
        else
            xy[i3].x = Mathf::Lerp(xy[i0].x, xy[i2].x, cos);
    }
    else
    {
        if (cos > sin)
        {
            sin /= cos;
            cos = 1.0f;
            if (!invert)
            {
                xy[i1].y = Mathf::Lerp(xy[i0].y, xy[i2].y, sin);
                xy[i2].y = xy[i1].y;
            }
        }
        else if (sin > cos)
        {
            cos /= sin;
            sin = 1.0f;
            if (invert)
            {
                xy[i2].x = Mathf::Lerp(xy[i0].x, xy[i2].x, cos);
                xy[i3].x = xy[i2].x;
            }
        }
        else
        {
            cos = 1.0f;
            sin = 1.0f;
        }
        if (invert)
            xy[i3].y = Mathf::Lerp(xy[i0].y, xy[i2].y, sin);
        else
            xy[i1].x = Mathf::Lerp(xy[i0].x, xy[i2].x, cos);
    }
}

// Returns false when there is nothing to draw, and true when the quad, cut or whole, is to be
// added. It changes both arrays in place, so the caller has to refill them before the next piece.
bool SpriteRadialCut(Vector2 (&xy)[4], Vector2 (&uv)[4], float fill, bool invert, int corner)
{
    if (fill < 0.001f)
        return false;
    // Neighbouring corners measure their angle from different axes; flipping here keeps one sense
    // of rotation for all four.
    if ((corner & 1) == 1)
        invert = !invert;
    // A nearly full piece is left uncut. The inverted case goes on, where a full fill gives angle
    // 0 and moves no corner.
    if (!invert && fill > 0.999f)
        return true;
    float angle = Mathf::Clamp01(fill);
    // The inverted cut keeps what lies beyond the ray, so a fill of 0.25 needs the ray at 0.75 of
    // the quarter turn.
    if (invert)
        angle = 1.0f - angle;
    // Scales the fraction to a quarter turn in radians.
    angle *= 1.5707964f;
    const float cos = Mathf::Cos(angle);
    const float sin = Mathf::Sin(angle);
    SpriteRadialCut(xy, cos, sin, invert, corner);
    // The same cut on the texture points keeps the image in place instead of squeezing it into the
    // remaining shape.
    SpriteRadialCut(uv, cos, sin, invert, corner);
    return true;
}
} // namespace

// Copies exact UISprite objects only. A derived type yields null, since the copy would lack
// whatever that type adds.
UIBehaviour* UISprite::CopyOnto(GameObject& target) const
{
    if (typeid(*this) != typeid(UISprite))
        return nullptr;
    UISprite* copy = UIBehaviour::Add<UISprite>(target);
    copy->centerType = centerType;
    copy->leftType = leftType;
    copy->rightType = rightType;
    copy->bottomType = bottomType;
    copy->topType = topType;
    copy->mFlip = mFlip;
    copy->set_atlas(atlas());
    // Follows set_atlas, which picks the atlas's first sprite for a nameless copy; the name set
    // here replaces that choice.
    copy->set_spriteName(spriteName());
    copy->set_type(type());
    copy->set_fillDirection(fillDirection());
    copy->set_fillAmount(fillAmount());
    copy->set_invert(invert());
    CopyWidgetTo(*copy);
    return copy;
}

void UISprite::set_atlas(UIAtlas* value)
{
    if (mAtlas == value)
        return;
    // Comes before mAtlas changes, because material() reads its material from the atlas.
    RemoveFromPanel();
    mAtlas = value;
    mSpriteSet = false;
    mSprite = nullptr;
    // A nameless sprite takes the first one of the new atlas; a sprite with a name keeps it and
    // looks it up there.
    if (mSpriteName.empty() && mAtlas != nullptr && !mAtlas->spriteList().empty())
    {
        SetAtlasSprite(&mAtlas->spriteList().front());
        mSpriteName = mSprite != nullptr ? mSprite->name : "";
    }
    if (!mSpriteName.empty())
    {
        // set_spriteName returns early on an equal name, so the member is cleared first. The local
        // copy is needed because the setter takes a reference, which would otherwise refer to the
        // cleared string.
        const std::string name = mSpriteName;
        mSpriteName.clear();
        set_spriteName(name);
        MarkAsChanged();
    }
}

// Only stores the name and drops the cached sprite; the lookup waits for GetAtlasSprite or OnFill.
// An unchanged name does nothing.
void UISprite::set_spriteName(const std::string& value)
{
    if (value.empty())
    {
        if (mSpriteName.empty())
            return;
        mSpriteName.clear();
    }
    else if (mSpriteName != value)
        mSpriteName = value;
    else
        return;
    mSprite = nullptr;
    mChanged = true;
    mSpriteSet = false;
}

void UISprite::set_type(Type value)
{
    if (mType != value)
    {
        mType = value;
        MarkAsChanged();
    }
}

void UISprite::set_fillDirection(FillDirection value)
{
    if (mFillDirection != value)
    {
        mFillDirection = value;
        mChanged = true;
    }
}

void UISprite::set_fillAmount(float value)
{
    // Clamped before the comparison, so setting 1.5 on a full sprite counts as no change.
    const float val = Mathf::Clamp01(value);
    if (mFillAmount != val)
    {
        mFillAmount = val;
        mChanged = true;
    }
}

void UISprite::set_invert(bool value)
{
    if (mInvert != value)
    {
        mInvert = value;
        mChanged = true;
    }
}

void UISprite::set_fillCenter(bool value)
{
    if (value != fillCenter())
    {
        // Showing the centre writes Sliced, so a tiled centre that was hidden this way comes back
        // stretched.
        centerType = value ? AdvancedType::Sliced : AdvancedType::Invisible;
        MarkAsChanged();
    }
}

// mSprite points into the atlas's own sprite list, so it may go stale when that list changes. Call
// this before reading through a cached pointer; it clears the pointer unless the atlas still holds
// it under the current name.
void UISprite::ForgetMovedSprite()
{
    if (mSprite != nullptr && (mAtlas == nullptr || !mAtlas->Holds(mSprite, mSpriteName)))
        mSprite = nullptr;
}

// Returns the cached sprite or finds it by name, and may change mSprite, mSpriteName and mChanged
// on the way. The result is null without an atlas, with an empty one, or when the name is unknown.
UISpriteData* UISprite::GetAtlasSprite()
{
    ForgetMovedSprite();
    if (!mSpriteSet)
        mSprite = nullptr;
    if (mSprite == nullptr && mAtlas != nullptr)
    {
        if (!mSpriteName.empty())
        {
            UISpriteData* sp = mAtlas->GetSprite(mSpriteName);
            // An unknown name does not fall back to the first sprite, and the name is kept.
            if (sp == nullptr)
                return nullptr;
            SetAtlasSprite(sp);
        }
        // Reached with mSprite still null only when the sprite has no name.
        if (mSprite == nullptr && !mAtlas->spriteList().empty())
        {
            UISpriteData* first = &mAtlas->spriteList().front();
            SetAtlasSprite(first);
            mSpriteName = first->name;
        }
    }
    return mSprite;
}

void UISprite::SetAtlasSprite(UISpriteData* sp)
{
    mChanged = true;
    mSpriteSet = true;
    if (sp != nullptr)
    {
        mSprite = sp;
        mSpriteName = sp->name;
    }
    else
    {
        // Has to run before the name is read, as mSprite may no longer point to a live entry. The
        // name outlives the pointer, which is dropped just below.
        ForgetMovedSprite();
        mSpriteName = mSprite != nullptr ? mSprite->name : "";
        mSprite = nullptr;
    }
}

Material* UISprite::material() const
{
    return mAtlas != nullptr ? mAtlas->spriteMaterial() : nullptr;
}

// Gives the border in atlas pixels as left, bottom, right, top. Callers that need widget units
// multiply it by the atlas's pixelSize.
Vector4 UISprite::border() const
{
    if (mType == Type::Sliced || mType == Type::Advanced)
    {
        // The cast is needed because the lookup caches its result in the object.
        UISpriteData* sp = const_cast<UISprite*>(this)->GetAtlasSprite();
        if (sp == nullptr)
            return Vector4(0, 0, 0, 0);
        return Vector4(float(sp->borderLeft), float(sp->borderBottom), float(sp->borderRight), float(sp->borderTop));
    }
    return UIWidget::border();
}

// A bordered sprite must be wide enough for both side borders and its padding. Odd sums go up to
// the next even number: borders of 10 and 11 at pixel size 1 without padding give 21, so 22.
int UISprite::minWidth() const
{
    if (mType == Type::Sliced || mType == Type::Advanced)
    {
        Vector4 b = border();
        if (mAtlas != nullptr)
            b = b * mAtlas->pixelSize();
        int min = Mathf::RoundToInt(b.x + b.z);
        if (UISpriteData* sp = const_cast<UISprite*>(this)->GetAtlasSprite())
            min += sp->paddingLeft + sp->paddingRight;
        return std::max(UIWidget::minWidth(), (min & 1) == 1 ? min + 1 : min);
    }
    return UIWidget::minWidth();
}

int UISprite::minHeight() const
{
    if (mType == Type::Sliced || mType == Type::Advanced)
    {
        Vector4 b = border();
        if (mAtlas != nullptr)
            b = b * mAtlas->pixelSize();
        // In the border vector y is the bottom and w the top.
        int min = Mathf::RoundToInt(b.y + b.w);
        if (UISpriteData* sp = const_cast<UISprite*>(this)->GetAtlasSprite())
            min += sp->paddingTop + sp->paddingBottom;
        return std::max(UIWidget::minHeight(), (min & 1) == 1 ? min + 1 : min);
    }
    return UIWidget::minHeight();
}

// Gives the drawn rectangle relative to the pivot: at width 100 and a pivot offset of 0.5 it
// starts as -50 to 50. The sprite's padding then shrinks it, and mDrawRegion picks a part of what
// is left.
Vector4 UISprite::drawingDimensions()
{
    const Vector2 offset = pivotOffset();
    float x0 = -offset.x * float(mWidth);
    float y0 = -offset.y * float(mHeight);
    float x1 = x0 + float(mWidth);
    float y1 = y0 + float(mHeight);
    if (UISpriteData* sp = GetAtlasSprite(); sp != nullptr && mType != Type::Tiled)
    {
        int padLeft = sp->paddingLeft, padBottom = sp->paddingBottom, padRight = sp->paddingRight, padTop = sp->paddingTop;
        const int w = sp->width + padLeft + padRight;
        const int h = sp->height + padBottom + padTop;
        // These stay 1 for sliced and advanced sprites, whose padding counts in widget units;
        // simple and filled ones stretch it along with the image.
        float px = 1.0f, py = 1.0f;
        if (w > 0 && h > 0 && (mType == Type::Simple || mType == Type::Filled))
        {
            // Grows the right padding after w was taken, so the scale still uses the old width.
            // With width 29, left padding 2 and a widget of 62, w is 31 and px is 2; the left edge
            // moves by 4 and the right by 2, leaving 56.
            if ((w & 1) != 0)
                ++padRight;
            if ((h & 1) != 0)
                ++padTop;
            px = (1.0f / float(w)) * float(mWidth);
            py = (1.0f / float(h)) * float(mHeight);
        }
        // A mirrored sprite has its empty margins mirrored too, so left and right padding change
        // places.
        if (mFlip == Flip::Horizontally || mFlip == Flip::Both)
        {
            x0 += float(padRight) * px;
            x1 -= float(padLeft) * px;
        }
        else
        {
            x0 += float(padLeft) * px;
            x1 -= float(padRight) * px;
        }
        if (mFlip == Flip::Vertically || mFlip == Flip::Both)
        {
            y0 += float(padTop) * py;
            y1 -= float(padBottom) * py;
        }
        else
        {
            y0 += float(padBottom) * py;
            y1 -= float(padTop) * py;
        }
    }
    // A sprite without an atlas counts its pixel size as 1.
    const Vector4 br = mAtlas != nullptr ? border() * mAtlas->pixelSize() : border();
    // Leaves room for both borders however small the region is. From 0 to 100 with borders of 10
    // each, a right end of 0.5 lies halfway between 20 and 100, at 60; an end of 0 still leaves
    // 20.
    const float fw = br.x + br.z;
    const float fh = br.y + br.w;
    return Vector4(SpriteLerp(x0, x1 - fw, mDrawRegion.x), SpriteLerp(y0, y1 - fh, mDrawRegion.y), SpriteLerp(x0 + fw, x1, mDrawRegion.z),
                   SpriteLerp(y0 + fh, y1, mDrawRegion.w));
}

// Mirrors by swapping the ends of the texture rectangle, while the positions stay as they are. It
// reads mOuterUV, which OnFill has to set first.
Vector4 UISprite::drawingUVs() const
{
    switch (mFlip)
    {
    case Flip::Horizontally:
        return Vector4(mOuterUV.xMax(), mOuterUV.yMin(), mOuterUV.xMin(), mOuterUV.yMax());
    case Flip::Vertically:
        return Vector4(mOuterUV.xMin(), mOuterUV.yMax(), mOuterUV.xMax(), mOuterUV.yMin());
    case Flip::Both:
        return Vector4(mOuterUV.xMax(), mOuterUV.yMax(), mOuterUV.xMin(), mOuterUV.yMin());
    default:
        return Vector4(mOuterUV.xMin(), mOuterUV.yMin(), mOuterUV.xMax(), mOuterUV.yMax());
    }
}

void UISprite::MakePixelPerfect()
{
    UISpriteData* sp = GetAtlasSprite();
    if (sp == nullptr)
        return;
    // The base class goes first, because the size set below is meant to replace its result.
    // Sliced, tiled and advanced sprites with a border keep the base result.
    UIWidget::MakePixelPerfect();
    if ((mType == Type::Simple || mType == Type::Filled || !sp->hasBorder()) && mainTexture() != nullptr)
    {
        // mAtlas needs no check: GetAtlasSprite returns a sprite only when there is an atlas.
        const float s = mAtlas->pixelSize();
        int x = Mathf::RoundToInt(s * float(sp->width + sp->paddingLeft + sp->paddingRight));
        int y = Mathf::RoundToInt(s * float(sp->height + sp->paddingTop + sp->paddingBottom));
        // Sizes are kept even, so 33 becomes 34.
        if ((x & 1) == 1)
            ++x;
        if ((y & 1) == 1)
            ++y;
        set_width(x);
        set_height(y);
    }
}

void UISprite::OnInit()
{
    // Folds the flag into centerType once. Setting it back to true stops a later OnInit from
    // hiding a centre that was shown since.
    if (!mFillCenter)
    {
        mFillCenter = true;
        centerType = AdvancedType::Invisible;
    }
    UIWidget::OnInit();
}

void UISprite::OnUpdate()
{
    UIWidget::OnUpdate();
    // Drops the cached pointer so that the next use looks the sprite up by name, and marks a
    // change even if only mSpriteSet was false.
    if (mChanged || !mSpriteSet)
    {
        mSpriteSet = true;
        mSprite = nullptr;
        mChanged = true;
    }
}

Color32 UISprite::FillColor() const
{
    Color c = mColor;
    // The alpha comes from finalAlpha, not mColor, and has to be in place before ApplyPMA uses the
    // colour.
    c.a = finalAlpha;
    if (mAtlas != nullptr && mAtlas->premultipliedAlpha())
        c = WexelTools::ApplyPMA(c);
    // Clamping keeps the product within a byte, as converting a larger float would be undefined.
    // The cast cuts off the fraction: 0.5 gives 127.
    auto channel = [](float v) { return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f); };
    return Color32(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

void UISprite::OnFill(BetterList<Vector3>& verts, BetterList<Vector2>& uvs, BetterList<Color32>& cols)
{
    Texture* tex = mainTexture();
    if (tex != nullptr)
    {
        // Looks the sprite up again if the cached pointer went stale, since its fields are read
        // just below.
        ForgetMovedSprite();
        if (mSprite == nullptr)
            mSprite = mAtlas != nullptr ? mAtlas->GetSprite(mSpriteName) : nullptr;
        // Adds no vertices when the name is not in the atlas.
        if (mSprite == nullptr)
            return;
        const UISpriteData& sp = *mSprite;
        // Both rectangles start in atlas pixels, with y counted from the top, hence borderTop in
        // the inner one. With x 10, width 50 and side borders of 5 and 8, the inner one starts at
        // 15 and is 37 wide. They must be converted before a fill runs, because drawingUVs,
        // SliceGrid and TileSize read them.
        mOuterUV = Rect(float(sp.x), float(sp.y), float(sp.width), float(sp.height));
        mInnerUV = Rect(float(sp.x + sp.borderLeft), float(sp.y + sp.borderTop), float(sp.width - sp.borderLeft - sp.borderRight),
                        float(sp.height - sp.borderBottom - sp.borderTop));
        mOuterUV = WexelMath::ConvertToTexCoords(mOuterUV, tex->GetDataWidth(), tex->GetDataHeight());
        mInnerUV = WexelMath::ConvertToTexCoords(mInnerUV, tex->GetDataWidth(), tex->GetDataHeight());
    }
    switch (mType)
    {
    case Type::Simple:
        SimpleFill(verts, uvs, cols);
        break;
    case Type::Sliced:
        SlicedFill(verts, uvs, cols);
        break;
    case Type::Tiled:
        TiledFill(verts, uvs, cols);
        break;
    case Type::Filled:
        FilledFill(verts, uvs, cols);
        break;
    case Type::Advanced:
        AdvancedFill(verts, uvs, cols);
        break;
    }
}

void UISprite::SimpleFill(BetterList<Vector3>& verts, BetterList<Vector2>& uvs, BetterList<Color32>& cols)
{
    const Vector4 v = drawingDimensions();
    const Vector4 u = drawingUVs();
    // The vectors hold left, bottom, right, top, but the quad takes both x values first, hence the
    // order x, z, y, w.
    AddSpriteQuad(verts, uvs, cols, v.x, v.z, v.y, v.w, u.x, u.z, u.y, u.w, FillColor());
}

namespace
{
// One axis of the nine-slice grid: its lines from the borders and its
// texture columns (or rows), both reversed when the sprite is flipped on it.
void SliceGridAxis(float Vector2::*axis, float nearBorder, float farBorder, const float (&tex)[4], bool flipped)
{
    // Needs entries 0 and 3 already set. From 0 to 100 with a near border of 4 and a far one of
    // 10, the lines are 0, 4, 90, 100; flipped they are 0, 10, 96, 100, so each border keeps its
    // own width when mirrored.
    s_SpriteTempPos[1].*axis = s_SpriteTempPos[0].*axis + (flipped ? farBorder : nearBorder);
    s_SpriteTempPos[2].*axis = s_SpriteTempPos[3].*axis - (flipped ? nearBorder : farBorder);
    for (int i = 0; i < 4; ++i)
        s_SpriteTempUVs[i].*axis = tex[flipped ? 3 - i : i];
}
} // namespace

// Leaves four column lines in the x parts and four row lines in the y parts of the scratch arrays;
// an entry is not a corner here. The grid lasts until the next fill that uses those arrays.
void UISprite::SliceGrid()
{
    const Vector4 br = border() * (mAtlas != nullptr ? mAtlas->pixelSize() : 1.0f);
    const Vector4 v = drawingDimensions();
    s_SpriteTempPos[0] = Vector2(v.x, v.y);
    s_SpriteTempPos[3] = Vector2(v.z, v.w);
    const float columns[4] = {mOuterUV.xMin(), mInnerUV.xMin(), mInnerUV.xMax(), mOuterUV.xMax()};
    const float rows[4] = {mOuterUV.yMin(), mInnerUV.yMin(), mInnerUV.yMax(), mOuterUV.yMax()};
    SliceGridAxis(&Vector2::x, br.x, br.z, columns, mFlip == Flip::Horizontally || mFlip == Flip::Both);
    SliceGridAxis(&Vector2::y, br.y, br.w, rows, mFlip == Flip::Vertically || mFlip == Flip::Both);
}

void UISprite::SlicedFill(BetterList<Vector3>& verts, BetterList<Vector2>& uvs, BetterList<Color32>& cols)
{
    // Without a border there is no grid to build, so one quad does.
    if (mSprite == nullptr || !mSprite->hasBorder())
    {
        SimpleFill(verts, uvs, cols);
        return;
    }
    SliceGrid();
    const Color32 c = FillColor();
    // Cell x, y lies between lines x and x + 1 and lines y and y + 1. Nine quads give 36 vertices,
    // or 32 with the centre hidden.
    for (int x = 0; x < 3; ++x)
    {
        const int x2 = x + 1;
        for (int y = 0; y < 3; ++y)
        {
            // Here only Invisible matters; a centre of another type is stretched.
            if (centerType == AdvancedType::Invisible && x == 1 && y == 1)
                continue;
            const int y2 = y + 1;
            AddSpriteQuad(verts, uvs, cols, s_SpriteTempPos[x].x, s_SpriteTempPos[x2].x, s_SpriteTempPos[y].y, s_SpriteTempPos[y2].y,
                          s_SpriteTempUVs[x].x, s_SpriteTempUVs[x2].x, s_SpriteTempUVs[y].y, s_SpriteTempUVs[y2].y, c);
        }
    }
}

// Multiplying the inner texture share by the texture size brings back pixels: 0.25 of 256 is 64,
// or 32 units at pixel size 0.5. The texture must not be null, which both callers check
// beforehand.
Vector2 UISprite::TileSize() const
{
    Texture* tex = mainTexture();
    const float s = mAtlas != nullptr ? mAtlas->pixelSize() : 1.0f;
    Vector2 size(mInnerUV.width() * float(tex->GetDataWidth()) * s, mInnerUV.height() * float(tex->GetDataHeight()) * s);
    // Callers step by this size in loops, and a step of zero would not end.
    if (size.x < 1.0f)
        size.x = 1.0f;
    if (size.y < 1.0f)
        size.y = 1.0f;
    return size;
}

void UISprite::TiledFill(BetterList<Vector3>& verts, BetterList<Vector2>& uvs, BetterList<Color32>& cols)
{
    if (mainTexture() == nullptr)
        return;
    const Vector2 size = TileSize();
    const Vector4 v = drawingDimensions();
    Vector4 u;
    // Each tile is mirrored on its own; tiling still starts at the left and bottom edges.
    if (mFlip == Flip::Horizontally || mFlip == Flip::Both)
    {
        u.x = mInnerUV.xMax();
        u.z = mInnerUV.xMin();
    }
    else
    {
        u.x = mInnerUV.xMin();
        u.z = mInnerUV.xMax();
    }
    if (mFlip == Flip::Vertically || mFlip == Flip::Both)
    {
        u.y = mInnerUV.yMax();
        u.w = mInnerUV.yMin();
    }
    else
    {
        u.y = mInnerUV.yMin();
        u.w = mInnerUV.yMax();
    }
    const Color32 c = FillColor();
    // Each tile is a quad, so the count grows with the area: 100 by 100 units with tiles of 32
    // need 4 rows of 4, or 16 quads.
    for (float y0 = v.y; y0 < v.w; y0 += size.y)
    {
        float y1 = y0 + size.y;
        float v1 = u.w;
        // The last row is cut at the edge along with its texture. Over 100 units with tiles of 32
        // it starts at 96, is 4 high and shows 4 / 32 = 0.125 of the tile.
        if (y1 > v.w)
        {
            v1 = Mathf::Lerp(u.y, u.w, (v.w - y0) / size.y);
            y1 = v.w;
        }
        for (float x0 = v.x; x0 < v.z; x0 += size.x)
        {
            float x1 = x0 + size.x;
            float u1 = u.z;
            if (x1 > v.z)
            {
                u1 = Mathf::Lerp(u.x, u.z, (v.z - x0) / size.x);
                x1 = v.z;
            }
            AddSpriteQuad(verts, uvs, cols, x0, x1, y0, y1, u.x, u1, u.y, v1, c);
        }
    }
}

void UISprite::FilledFill(BetterList<Vector3>& verts, BetterList<Vector2>& uvs, BetterList<Color32>& cols)
{
    if (mFillAmount < 0.001f)
        return;
    Vector4 v = drawingDimensions();
    Vector4 u = drawingUVs();
    const Color32 c = FillColor();
    if (mFillDirection == FillDirection::Horizontal || mFillDirection == FillDirection::Vertical)
    {
        // Position and texture shrink by the same share, so the image is cut off, not squeezed.
        // From 0 to 80 at 0.25 the quad spans 0 to 20, or 60 to 80 inverted, as the inverted fill
        // holds the far edge. A flipped sprite works too, its texture span being negative.
        if (mFillDirection == FillDirection::Horizontal)
        {
            const float fill = (u.z - u.x) * mFillAmount;
            if (mInvert)
            {
                v.x = v.z - (v.z - v.x) * mFillAmount;
                u.x = u.z - fill;
            }
            else
            {
                v.z = v.x + (v.z - v.x) * mFillAmount;
                u.z = u.x + fill;
            }
        }
        else
        {
            const float fill = (u.w - u.y) * mFillAmount;
            if (mInvert)
            {
                v.y = v.w - (v.w - v.y) * mFillAmount;
                u.y = u.w - fill;
            }
            else
            {
                v.w = v.y + (v.w - v.y) * mFillAmount;
                u.w = u.y + fill;
            }
        }
    }
    // Same corner order as AddSpriteQuad, which SpriteRadialCut relies on for finding neighbours.
    s_SpriteTempPos[0] = Vector2(v.x, v.y);
    s_SpriteTempPos[1] = Vector2(v.x, v.w);
    s_SpriteTempPos[2] = Vector2(v.z, v.w);
    s_SpriteTempPos[3] = Vector2(v.z, v.y);
    s_SpriteTempUVs[0] = Vector2(u.x, u.y);
    s_SpriteTempUVs[1] = Vector2(u.x, u.w);
    s_SpriteTempUVs[2] = Vector2(u.z, u.w);
    s_SpriteTempUVs[3] = Vector2(u.z, u.y);

    // A full sprite skips the cuts and is drawn as one quad, whatever its direction.
    if (mFillAmount < 1.0f)
    {
        if (mFillDirection == FillDirection::Radial90)
        {
            // Turns around the bottom left corner.
            if (SpriteRadialCut(s_SpriteTempPos, s_SpriteTempUVs, mFillAmount, mInvert, 0))
                AddSpriteScratch(verts, uvs, cols, c);
            return;
        }
        // Refills the scratch corners with a part of the whole rectangle, given in fractions. Each
        // piece needs this afresh because the cut before it moved corners; v and u stay unchanged.
        auto setPiece = [&](float fx0, float fx1, float fy0, float fy1) {
            s_SpriteTempPos[0].x = s_SpriteTempPos[1].x = Mathf::Lerp(v.x, v.z, fx0);
            s_SpriteTempPos[2].x = s_SpriteTempPos[3].x = Mathf::Lerp(v.x, v.z, fx1);
            s_SpriteTempPos[0].y = s_SpriteTempPos[3].y = Mathf::Lerp(v.y, v.w, fy0);
            s_SpriteTempPos[1].y = s_SpriteTempPos[2].y = Mathf::Lerp(v.y, v.w, fy1);
            s_SpriteTempUVs[0].x = s_SpriteTempUVs[1].x = Mathf::Lerp(u.x, u.z, fx0);
            s_SpriteTempUVs[2].x = s_SpriteTempUVs[3].x = Mathf::Lerp(u.x, u.z, fx1);
            s_SpriteTempUVs[0].y = s_SpriteTempUVs[3].y = Mathf::Lerp(u.y, u.w, fy0);
            s_SpriteTempUVs[1].y = s_SpriteTempUVs[2].y = Mathf::Lerp(u.y, u.w, fy1);
        };
        if (mFillDirection == FillDirection::Radial180)
        {
            // Two halves turn around the middle of the bottom edge, which is corner 3 of the left
            // half and corner 0 of the right.
            for (int side = 0; side < 2; ++side)
            {
                setPiece(side == 0 ? 0.0f : 0.5f, side == 0 ? 0.5f : 1.0f, 0.0f, 1.0f);
                // Each half covers half of the amount. At 0.75 the left gets 1.5, clamped to 1,
                // and the right 0.5; inverted, the right half fills first.
                const float val = Mathf::Clamp01(mInvert ? mFillAmount * 2.0f - float(1 - side) : mFillAmount * 2.0f - float(side));
                if (SpriteRadialCut(s_SpriteTempPos, s_SpriteTempUVs, val, !mInvert, WexelMath::RepeatIndex(side + 3, 4)))
                    AddSpriteScratch(verts, uvs, cols, c);
            }
            return;
        }
        if (mFillDirection == FillDirection::Radial360)
        {
            // Four quarters go round from the bottom left by way of the top left, and each turns
            // around the corner that touches the sprite's centre, r.
            for (int corner = 0; corner < 4; ++corner)
            {
                const float fx0 = corner < 2 ? 0.0f : 0.5f;
                const float fx1 = corner < 2 ? 0.5f : 1.0f;
                const float fy0 = (corner == 0 || corner == 3) ? 0.0f : 0.5f;
                const float fy1 = (corner == 0 || corner == 3) ? 0.5f : 1.0f;
                setPiece(fx0, fx1, fy0, fy1);
                const int r = WexelMath::RepeatIndex(corner + 2, 4);
                // Each quarter takes a fourth of the amount, anticlockwise from the top, or
                // clockwise when inverted. At 0.6 the top left and bottom left get 1, the bottom
                // right 0.4 and the top right 0, so that one is skipped.
                const float val = mInvert ? Mathf::Clamp01(mFillAmount * 4.0f - float(r)) : Mathf::Clamp01(mFillAmount * 4.0f - float(3 - r));
                if (SpriteRadialCut(s_SpriteTempPos, s_SpriteTempUVs, val, mInvert, r))
                    AddSpriteScratch(verts, uvs, cols, c);
            }
            return;
        }
    }
    // Horizontal and vertical fills, already cut above, end here together with full ones.
    AddSpriteScratch(verts, uvs, cols, c);
}

// Draws the nine-slice grid with a type for each side and the centre, where Tiled repeats the
// inner part instead of stretching it. The corners are drawn as single quads whatever the types
// are.
void UISprite::AdvancedFill(BetterList<Vector3>& verts, BetterList<Vector2>& uvs, BetterList<Color32>& cols)
{
    if (mSprite == nullptr || !mSprite->hasBorder())
    {
        SimpleFill(verts, uvs, cols);
        return;
    }
    // Has to come before TileSize, which reads the texture's size.
    if (mainTexture() == nullptr)
        return;
    const Vector2 tile = TileSize();
    SliceGrid();
    const Color32 c = FillColor();
    // These point into the shared scratch arrays, so the grid has to stay unchanged until the
    // loops below end.
    const Vector2* xy = s_SpriteTempPos;
    const Vector2* uv = s_SpriteTempUVs;
    // Tiles along x from x[1] to x[2], rows y0..y1 of texture rows v0..v1.
    auto tileAcross = [&](float y0, float y1, float v0, float v1) {
        for (float x0 = xy[1].x; x0 < xy[2].x; x0 += tile.x)
        {
            float x1 = x0 + tile.x;
            float u1 = uv[2].x;
            if (x1 > xy[2].x)
            {
                u1 = Mathf::Lerp(uv[1].x, uv[2].x, (xy[2].x - x0) / tile.x);
                x1 = xy[2].x;
            }
            AddSpriteQuad(verts, uvs, cols, x0, x1, y0, y1, uv[1].x, u1, v0, v1, c);
        }
    };
    // The upright counterpart of tileAcross: columns x0 to x1 repeat from the lower to the upper
    // inner line, and the last tile is cut together with its texture.
    auto tileUp = [&](float x0, float x1, float u0, float u1) {
        for (float y0 = xy[1].y; y0 < xy[2].y; y0 += tile.y)
        {
            float y1 = y0 + tile.y;
            float v1 = uv[2].y;
            if (y1 > xy[2].y)
            {
                v1 = Mathf::Lerp(uv[1].y, uv[2].y, (xy[2].y - y0) / tile.y);
                y1 = xy[2].y;
            }
            AddSpriteQuad(verts, uvs, cols, x0, x1, y0, y1, u0, u1, uv[1].y, v1, c);
        }
    };
    for (int x = 0; x < 3; ++x)
    {
        const int x2 = x + 1;
        for (int y = 0; y < 3; ++y)
        {
            const int y2 = y + 1;
            const bool middleX = x == 1, middleY = y == 1;
            if (middleX && middleY)
            {
                if (centerType == AdvancedType::Invisible)
                    continue;
                if (centerType == AdvancedType::Tiled)
                {
                    // Goes up row by row and shortens the last row here, while tileAcross cuts the
                    // last tile of each row.
                    for (float y0 = xy[1].y; y0 < xy[2].y; y0 += tile.y)
                    {
                        float y1 = y0 + tile.y;
                        float v1 = uv[2].y;
                        if (y1 > xy[2].y)
                        {
                            v1 = Mathf::Lerp(uv[1].y, uv[2].y, (xy[2].y - y0) / tile.y);
                            y1 = xy[2].y;
                        }
                        tileAcross(y0, y1, uv[1].y, v1);
                    }
                }
                else
                    AddSpriteQuad(verts, uvs, cols, xy[1].x, xy[2].x, xy[1].y, xy[2].y, uv[1].x, uv[2].x, uv[1].y, uv[2].y, c);
            }
            else if (middleX)
            {
                // y is 0 or 2 here, so the choice is between bottom and top. An edge that is
                // neither Tiled nor Sliced adds no quads.
                const AdvancedType kind = y == 0 ? bottomType : topType;
                if (kind == AdvancedType::Tiled)
                    tileAcross(xy[y].y, xy[y2].y, uv[y].y, uv[y2].y);
                else if (kind == AdvancedType::Sliced)
                    AddSpriteQuad(verts, uvs, cols, xy[1].x, xy[2].x, xy[y].y, xy[y2].y, uv[1].x, uv[2].x, uv[y].y, uv[y2].y, c);
            }
            else if (middleY)
            {
                // The same choice for the sides, with x at 0 or 2.
                const AdvancedType kind = x == 0 ? leftType : rightType;
                if (kind == AdvancedType::Tiled)
                    tileUp(xy[x].x, xy[x2].x, uv[x].x, uv[x2].x);
                else if (kind == AdvancedType::Sliced)
                    AddSpriteQuad(verts, uvs, cols, xy[x].x, xy[x2].x, xy[1].y, xy[2].y, uv[x].x, uv[x2].x, uv[1].y, uv[2].y, c);
            }
            else
                AddSpriteQuad(verts, uvs, cols, xy[x].x, xy[x2].x, xy[y].y, xy[y2].y, uv[x].x, uv[x2].x, uv[y].y, uv[y2].y, c);
        }
    }
}

namespace
{
const ClassAttributes<UISprite> s_UISpriteClassAttributes{VelkoEngine::RunsInEditMode(),
                                                          VelkoEngine::ComponentMenu("Wexel/UI/Wexel Sprite")};
} // namespace
} // namespace UI
