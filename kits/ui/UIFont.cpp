/*
 * Makes one drawable font out of an atlas sprite, a material or a dynamic font, and redraws the
 * labels when any of these changes. A font may stand in for another through a chain of
 * replacements, so most getters and setters first go to the font at the chain's end and work on
 * its fields. The sprite, its texture rectangle and the shader flags are found on first use and
 * then cached. Setters end in MarkAsChanged, which drops the cached sprite and makes related
 * labels take their font again. Symbols are the exception to the chain: they are matched and
 * edited on the font that was asked.
 */
#include "kits/ui/UIFont.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Interface/Text/Font.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "kits/ui/ReplacementChain.h"
#include "kits/ui/UIAtlas.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIKitLog.h"
#include "kits/ui/UILabel.h"
#include "kits/ui/UIPopupList.h"
#include "kits/ui/WexelMath.h"

namespace UI
{
Texture* MainTextureOf(const Velko::Material* material);

UIFont::UIFont(std::string fontName) : m_Name(std::move(fontName))
{
    InstancesOf<UIFont>().push_back(this);
}

UIFont::~UIFont()
{
    ForgetInstance(InstancesOf<UIFont>(), this);
    // A font that is gone reads as none to whatever drew with it, as a
    // destroyed engine object does; its labels rebuild without it.
    for (UILabel* label : UIBehaviour::FindAll<UILabel>())
        if (label->bitmapFont() == this)
            label->set_bitmapFont(nullptr);
    for (UIPopupList* list : UIBehaviour::FindAll<UIPopupList>())
    {
        if (list->bitmapFont == this)
            list->bitmapFont = nullptr;
        if (list->font == this)
            list->font = nullptr;
    }
    if (WexelText::bitmapFont == this)
        WexelText::bitmapFont = nullptr;
}

// Compares this font's own field and doesn't follow the chain. Nothing is read from the atlas
// here, unlike set_atlas, which takes over the old atlas's material.
void UIFont::ForgetAtlas(const UIAtlas* gone)
{
    if (mAtlas != gone)
        return;
    mAtlas = nullptr;
    mPMA = -1;
    MarkAsChanged();
}

// Callers dereference the result unchecked, so this must return a font even where nothing replaces
// this one.
UIFont* UIFont::Target()
{
    return ReplacementEnd(this, kMaxReplacementDepth, m_LoopReported, "UIFont", "fonts");
}

bool UIFont::References(UIFont* font)
{
    return ReplacementReaches(this, font, kMaxReplacementDepth);
}

int UIFont::texWidth()
{
    return Target()->mFont.texWidth();
}

int UIFont::texHeight()
{
    return Target()->mFont.texHeight();
}

void UIFont::set_atlas(UIAtlas* value)
{
    UIFont* rep = Target();
    if (rep->mAtlas == value)
        return;
    if (value == nullptr)
    {
        // The old atlas's material is kept so that material() still has one to return once the
        // atlas is unset. It must be read before mAtlas is overwritten below.
        if (rep->mAtlas != nullptr)
            rep->mMat = rep->mAtlas->spriteMaterial();
        if (rep->sprite() != nullptr)
            rep->mUVRect = rep->uvRect();
    }
    rep->mPMA = -1;
    rep->mAtlas = value;
    rep->MarkAsChanged();
}

// Order of choice: the atlas's material, then the one set on the font, then the dynamic font's
// default. The result may be null.
Velko::Material* UIFont::material()
{
    UIFont* rep = Target();
    if (rep->mAtlas != nullptr)
        return rep->mAtlas->spriteMaterial();
    Velko::Material* fontMat = rep->mDynamicFont != nullptr ? rep->mDynamicFont->m_DefaultMaterial.Get() : nullptr;
    if (rep->mMat != nullptr)
    {
        // A custom material on a dynamic font has to show that font's glyphs, so the glyph texture
        // is copied into it on each call.
        if (rep->mDynamicFont != nullptr && rep->mMat != fontMat && fontMat != nullptr)
            rep->mMat->SetTexture(ShaderPropertyID("_MainTex"), MainTextureOf(fontMat));
        return rep->mMat;
    }
    return fontMat;
}

void UIFont::set_material(Velko::Material* value)
{
    UIFont* rep = Target();
    if (rep->mMat == value)
        return;
    rep->mPMA = -1;
    rep->mMat = value;
    rep->MarkAsChanged();
}

bool UIFont::ShaderNameHas(const char* word)
{
    Velko::Material* mat = material();
    return mat != nullptr && mat->GetShader() != nullptr && std::string(mat->GetShader()->GetName()).find(word) != std::string::npos;
}

bool UIFont::premultipliedAlphaShader()
{
    UIFont* rep = Target();
    if (rep->mAtlas != nullptr)
        return rep->mAtlas->premultipliedAlpha();
    // -1 means not yet worked out. The shader's name is searched once and the answer kept as 0 or
    // 1 until a change of atlas or material resets it.
    if (rep->mPMA == -1)
        rep->mPMA = rep->ShaderNameHas("Premultiplied") ? 1 : 0;
    return rep->mPMA == 1;
}

bool UIFont::packedFontShader()
{
    UIFont* rep = Target();
    if (rep->mAtlas != nullptr)
        return false;
    if (rep->mPacked == -1)
        rep->mPacked = rep->ShaderNameHas("Packed") ? 1 : 0;
    return rep->mPacked == 1;
}

Texture* UIFont::texture()
{
    return MainTextureOf(material());
}

Rect UIFont::uvRect()
{
    UIFont* rep = Target();
    // The call to sprite() does more than test: on a fresh lookup it also recomputes mUVRect, so
    // it has to come before the read.
    return rep->mAtlas != nullptr && rep->sprite() != nullptr ? rep->mUVRect : Rect(0, 0, 1, 1);
}

void UIFont::set_uvRect(const Rect& value)
{
    UIFont* rep = Target();
    // While there is a sprite the rectangle is derived from it, so a value set by hand is ignored.
    if (rep->sprite() != nullptr || rep->mUVRect == value)
        return;
    rep->mUVRect = value;
    rep->MarkAsChanged();
}

void UIFont::set_spriteName(const std::string& value)
{
    UIFont* rep = Target();
    if (rep->mFont.spriteName() == value)
        return;
    rep->mFont.set_spriteName(value);
    // This also clears the cached sprite, so the next sprite() call looks up the new name.
    rep->MarkAsChanged();
}

int UIFont::defaultSize()
{
    UIFont* rep = Target();
    return rep->mDynamicFont != nullptr ? rep->mDynamicFontSize : rep->mFont.charSize();
}

void UIFont::ForgetMovedSprite()
{
    // Both names are checked because sprite() may have found the entry under either one. This runs
    // before the cached pointer is used, as the atlas may no longer hold that entry.
    if (mSprite != nullptr &&
        (mAtlas == nullptr || (!mAtlas->Holds(mSprite, mFont.spriteName()) && !mAtlas->Holds(mSprite, m_Name))))
        mSprite = nullptr;
}

UISpriteData* UIFont::sprite()
{
    UIFont* rep = Target();
    rep->ForgetMovedSprite();
    if (rep->mSprite != nullptr)
        return rep->mSprite;
    if (rep->mAtlas == nullptr || rep->mFont.spriteName().empty())
        return nullptr;
    rep->mSprite = rep->mAtlas->GetSprite(rep->mFont.spriteName());
    if (rep->mSprite == nullptr)
        rep->mSprite = rep->mAtlas->GetSprite(rep->m_Name);
    // With neither name found, the sprite name is cleared, so later calls stop at the empty test
    // above instead of searching again.
    if (rep->mSprite == nullptr)
        rep->mFont.set_spriteName(std::string());
    if (rep->mSprite != nullptr)
        rep->UpdateUVRect();
    for (BMSymbol& symbol : rep->mSymbols)
        symbol.MarkAsChanged();
    return rep->mSprite;
}

void UIFont::UpdateUVRect()
{
    ForgetMovedSprite();
    if (mAtlas == nullptr || mSprite == nullptr)
        return;
    Texture* tex = mAtlas->texture();
    if (tex == nullptr)
        return;
    const UISpriteData& s = *mSprite;
    // The rectangle is widened by the padding to cover the untrimmed image. With x 10, width 30,
    // left padding 2 and right padding 3, it starts at 8 and is 35 wide.
    const Rect padded(float(s.x - s.paddingLeft), float(s.y - s.paddingTop), float(s.width + s.paddingLeft + s.paddingRight),
                      float(s.height + s.paddingTop + s.paddingBottom));
    mUVRect = WexelMath::ConvertToTexCoords(padded, tex->GetDataWidth(), tex->GetDataHeight());
    if (s.hasPadding())
        Trim();
}

void UIFont::Trim()
{
    Texture* tex = mAtlas != nullptr ? mAtlas->texture() : nullptr;
    if (tex == nullptr || mSprite == nullptr)
        return;
    const Rect full = WexelMath::ConvertToPixels(mUVRect, tex->GetDataWidth(), tex->GetDataHeight(), true);
    const Rect trimmed(float(mSprite->x), float(mSprite->y), float(mSprite->width), float(mSprite->height));
    // Bounds are taken relative to the padded rectangle. If that starts at 8 and the sprite spans
    // 10 to 40, xMin is 2 and xMax is 32.
    const int xMin = Mathf::RoundToInt(trimmed.xMin() - full.xMin());
    const int yMin = Mathf::RoundToInt(trimmed.yMin() - full.yMin());
    const int xMax = Mathf::RoundToInt(trimmed.xMax() - full.xMin());
    const int yMax = Mathf::RoundToInt(trimmed.yMax() - full.yMin());
    mFont.Trim(xMin, yMin, xMax, yMax);
}

void UIFont::set_replacement(UIFont* value)
{
    // The link is set on this font itself, not at the chain's end, because the link is what forms
    // the chain.
    SetReplacement(this, value);
}

void UIFont::set_dynamicFont(DynamicFont* value)
{
    UIFont* rep = Target();
    if (rep->mDynamicFont == value)
        return;
    // A material set for the previous dynamic font is dropped, so material() falls back to the new
    // font's default.
    if (rep->mDynamicFont != nullptr)
        rep->set_material(nullptr);
    rep->mDynamicFont = value;
    rep->MarkAsChanged();
}

void UIFont::set_dynamicFontStyle(FontStyle value)
{
    UIFont* rep = Target();
    if (rep->mDynamicFontStyle == value)
        return;
    rep->mDynamicFontStyle = value;
    rep->MarkAsChanged();
}

void UIFont::MarkAsChanged()
{
    // The chain is notified front to end; a loop of replacements stops at
    // the bound like every other walk.
    UIFont* chain[kMaxReplacementDepth + 1];
    int count = 0;
    // The count runs from 0 to the bound inclusive, which is why the array has one extra slot.
    for (UIFont* f = this; f != nullptr && count <= kMaxReplacementDepth; f = f->mReplacement)
    {
        if (std::find(chain, chain + count, f) != chain + count)
            break;
        chain[count++] = f;
    }
    for (int i = count - 1; i >= 0; --i)
    {
        UIFont* f = chain[i];
        f->mSprite = nullptr;
        for (UILabel* label : UIBehaviour::FindActive<UILabel>())
            if (label->enabled() && CheckIfRelated(f, label->bitmapFont()))
            {
                // The font is saved, removed and put back so that the label's setter gets a
                // different value each time.
                UIFont* fnt = label->bitmapFont();
                label->set_bitmapFont(nullptr);
                label->set_bitmapFont(fnt);
            }
        for (BMSymbol& symbol : f->mSymbols)
            symbol.MarkAsChanged();
    }
}

bool UIFont::CheckIfRelated(UIFont* a, UIFont* b)
{
    if (a == nullptr || b == nullptr)
        return false;
    // Two dynamic fonts also count as related when their first font names are equal, even with no
    // replacement linking them.
    if (a->isDynamic() && b->isDynamic())
    {
        const std::vector<std::string>& an = a->dynamicFont()->m_FontNames;
        const std::vector<std::string>& bn = b->dynamicFont()->m_FontNames;
        if (!an.empty() && !bn.empty() && an[0] == bn[0])
            return true;
    }
    return a == b || a->References(b) || b->References(a);
}

BMSymbol* UIFont::MatchSymbol(const WString& text, int offset, int textLength)
{
    // This font's own symbols, drawn from the atlas at the chain's end.
    if (mSymbols.empty())
        return nullptr;
    UIAtlas* sprites = atlas();
    // The first match in list order wins, not the longest: a symbol ":-" listed before ":-)" is
    // returned for both. One that fails Validate is passed over and the search goes on.
    for (BMSymbol& symbol : mSymbols)
    {
        const int length = symbol.length();
        // With textLength 10 and offset 8 only two characters remain, so a three-character symbol
        // is skipped.
        if (length == 0 || length > textLength - offset)
            continue;
        const WString sequence = ToWString(symbol.sequence);
        bool match = true;
        for (int i = 0; i < length && match; ++i)
            match = size_t(offset + i) < text.size() && text[size_t(offset + i)] == sequence[size_t(i)];
        if (match && symbol.Validate(sprites))
            return &symbol;
    }
    return nullptr;
}

BMSymbol* UIFont::GetSymbol(const std::string& sequence, bool createIfMissing)
{
    for (BMSymbol& symbol : mSymbols)
        if (symbol.sequence == sequence)
            return &symbol;
    if (!createIfMissing)
        return nullptr;
    BMSymbol symbol;
    symbol.sequence = sequence;
    mSymbols.push_back(symbol);
    // Points at the stored entry, not a copy, so use it before the symbol list changes again.
    return &mSymbols.back();
}

void UIFont::AddSymbol(const std::string& sequence, const std::string& spriteName)
{
    // An existing sequence keeps its entry and only gets the new sprite name.
    GetSymbol(sequence, true)->spriteName = spriteName;
    MarkAsChanged();
}

void UIFont::RemoveSymbol(const std::string& sequence)
{
    auto it = std::find_if(mSymbols.begin(), mSymbols.end(), [&](const BMSymbol& s) { return s.sequence == sequence; });
    if (it != mSymbols.end())
        mSymbols.erase(it);
    MarkAsChanged();
}

void UIFont::RenameSymbol(const std::string& before, const std::string& after)
{
    if (BMSymbol* symbol = GetSymbol(before, false))
        symbol->sequence = after;
    MarkAsChanged();
}

bool UIFont::UsesSprite(const std::string& s)
{
    if (s.empty())
        return false;
    if (s == spriteName())
        return true;
    for (const BMSymbol& symbol : symbols())
        if (symbol.spriteName == s)
            return true;
    return false;
}

namespace
{
const ClassAttributes<UIFont> s_UIFontClassAttributes{VelkoEngine::RunsInEditMode(), VelkoEngine::ComponentMenu("Wexel/UI/Wexel Font")};
} // namespace
} // namespace UI
