/*
 * Keeps a list of named sprites cut from one material's texture and lets an atlas stand in for
 * another through a replacement chain. The accessors for material, pixel size and sprites go to
 * Target(), the end of that chain, so the atlas a widget holds can differ from the one whose data
 * it draws. Entries in the fractional form are converted by Upgrade when the sprite list is needed
 * and found empty. MarkAsChanged pushes a change out to the sprites, fonts and labels that use a
 * related atlas, and the destructor detaches the sprites, fonts and popup lists that point at this
 * one.
 */
#include "kits/ui/UIAtlas.h"
#include "kits/ui/ReplacementChain.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Textures/Texture.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIFont.h"
#include "kits/ui/UIKitLog.h"
#include "kits/ui/UILabel.h"
#include "kits/ui/UIPopupList.h"
#include "kits/ui/UISprite.h"
#include "kits/ui/WexelMath.h"

namespace UI
{
Texture* MainTextureOf(const Velko::Material* material);

namespace
{

std::string AtlasLower(std::string text)
{
    // tolower is undefined for most negative values, and a plain char may be signed, so each byte
    // passes through unsigned char.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
} // namespace

UIAtlas::UIAtlas(std::string atlasName) : m_Name(std::move(atlasName))
{
    InstancesOf<UIAtlas>().push_back(this);
}

UIAtlas::~UIAtlas()
{
    ForgetInstance(InstancesOf<UIAtlas>(), this);
    // An atlas that is gone reads as none to the sprites, fonts and lists
    // that drew from it, as a destroyed engine object does.
    for (UISprite* sprite : UIBehaviour::FindAll<UISprite>())
        if (sprite->atlas() == this)
            sprite->set_atlas(nullptr);
    for (UIFont* font : InstancesOf<UIFont>())
        font->ForgetAtlas(this);
    for (UIPopupList* list : UIBehaviour::FindAll<UIPopupList>())
        if (list->atlas == this)
            list->atlas = nullptr;
}

// Hands out the live list, not a copy: creating or destroying an atlas while looping over it can
// break the iterators.
const std::vector<UIAtlas*>& UIAtlas::All()
{
    return InstancesOf<UIAtlas>();
}

const UIAtlas* UIAtlas::Target() const
{
    return const_cast<UIAtlas*>(this)->Target();
}

UIAtlas* UIAtlas::Target()
{
    return ReplacementEnd(this, kMaxReplacementDepth, m_LoopReported, "UIAtlas", "atlases");
}

Velko::Material* UIAtlas::spriteMaterial() const
{
    return Target()->material;
}

void UIAtlas::set_spriteMaterial(Velko::Material* value)
{
    UIAtlas* rep = Target();
    // A first material is stored without a refresh; swapping one refreshes the users both before
    // and after the change.
    if (rep->material == nullptr)
    {
        rep->mPMA = 0;
        rep->material = value;
        return;
    }
    MarkAsChanged();
    rep->mPMA = -1;
    rep->material = value;
    MarkAsChanged();
}

bool UIAtlas::premultipliedAlpha()
{
    UIAtlas* rep = Target();
    if (rep->mPMA == -1)
    {
        Velko::Material* mat = rep->spriteMaterial();
        Shader* shader = mat != nullptr ? mat->GetShader() : nullptr;
        rep->mPMA = shader != nullptr && std::string(shader->GetName()).find("Premultiplied") != std::string::npos ? 1 : 0;
    }
    return rep->mPMA == 1;
}

// The reference points into the target's own storage, so edits through it change the sprites of
// each atlas that resolves to that target.
std::vector<UISpriteData>& UIAtlas::spriteList()
{
    UIAtlas* rep = Target();
    if (rep->mSprites.empty())
        rep->Upgrade();
    return rep->mSprites;
}

void UIAtlas::set_spriteList(std::vector<UISpriteData> list)
{
    // Replaces the storage, so pointers from GetSprite go stale; Holds() tells whether one still
    // fits.
    Target()->mSprites = std::move(list);
}

Texture* UIAtlas::texture() const
{
    return MainTextureOf(spriteMaterial());
}

float UIAtlas::pixelSize() const
{
    return Target()->mPixelSize;
}

void UIAtlas::set_pixelSize(float value)
{
    UIAtlas* rep = Target();
    // Compared after clamping: setting 8 stores 4, and setting 8 again changes nothing and
    // refreshes nobody.
    const float val = Mathf::Clamp(value, 0.25f, 4.0f);
    if (rep->mPixelSize != val)
    {
        rep->mPixelSize = val;
        rep->MarkAsChanged();
    }
}

void UIAtlas::set_replacement(UIAtlas* value)
{
    SetReplacement(this, value);
}

// An exact, case-sensitive match; the first one wins. Do not keep the pointer across a change to
// the sprite list without asking Holds().
UISpriteData* UIAtlas::GetSprite(const std::string& spriteName)
{
    UIAtlas* rep = Target();
    if (spriteName.empty())
        return nullptr;
    if (rep->mSprites.empty())
        rep->Upgrade();
    for (UISpriteData& s : rep->mSprites)
        if (!s.name.empty() && s.name == spriteName)
            return &s;
    return nullptr;
}

bool UIAtlas::Holds(const UISpriteData* sprite, const std::string& name) const
{
    const std::vector<UISpriteData>& list = Target()->mSprites;
    // A total order: the pointer may be into storage since freed. An old
    // pointer inside the new list but between its entries is no entry: its
    // name would be read from the middle of one.
    const std::less<const UISpriteData*> before;
    // Taken as plain integers, since subtracting pointers into different arrays is undefined. With
    // entries of 100 bytes, an offset of 250 could lie in range yet between two entries.
    const auto offset = reinterpret_cast<std::uintptr_t>(sprite) - reinterpret_cast<std::uintptr_t>(list.data());
    // The name is read only after the position tests pass; it then catches a slot that now holds
    // another sprite.
    return sprite != nullptr && !list.empty() && !before(sprite, list.data()) && before(sprite, list.data() + list.size()) &&
           offset % sizeof(UISpriteData) == 0 && sprite->name == name;
}

// Sorts this atlas's own list, not the target's. Entries move, so a pointer taken earlier may now
// lead to another sprite.
void UIAtlas::SortAlphabetically()
{
    // Culture-aware, as a reader orders names: "walk1" before "Walk2".
    std::stable_sort(mSprites.begin(), mSprites.end(),
                     [](const UISpriteData& a, const UISpriteData& b) { return Trellis::CollatesBefore(a.name, b.name); });
}

BetterList<std::string> UIAtlas::GetListOfSprites()
{
    UIAtlas* rep = Target();
    if (rep->mSprites.empty())
        rep->Upgrade();
    BetterList<std::string> list;
    for (const UISpriteData& s : rep->mSprites)
        if (!s.name.empty())
            list.Add(s.name);
    return list;
}

// A full name, ignoring case, returns that sprite alone; otherwise each word must occur somewhere
// in the name, in whatever order, so "red btn" finds "Btn_Red".
BetterList<std::string> UIAtlas::GetListOfSprites(const std::string& match)
{
    UIAtlas* rep = Target();
    if (match.empty())
        return rep->GetListOfSprites();
    if (rep->mSprites.empty())
        rep->Upgrade();
    BetterList<std::string> list;
    const std::string lowerMatch = AtlasLower(match);
    for (const UISpriteData& s : rep->mSprites)
        if (!s.name.empty() && AtlasLower(s.name) == lowerMatch)
        {
            list.Add(s.name);
            return list;
        }
    std::vector<std::string> keywords;
    for (size_t at = 0; at < lowerMatch.size();)
    {
        const size_t end = std::min(lowerMatch.find(' ', at), lowerMatch.size());
        if (end > at)
            keywords.push_back(lowerMatch.substr(at, end - at));
        at = end + 1;
    }
    for (const UISpriteData& s : rep->mSprites)
    {
        if (s.name.empty())
            continue;
        const std::string lower = AtlasLower(s.name);
        size_t matches = 0;
        for (const std::string& k : keywords)
            if (lower.find(k) != std::string::npos)
                ++matches;
        // A match of spaces alone leaves no keywords here, so 0 equals 0 and all named sprites are
        // listed.
        if (matches == keywords.size())
            list.Add(s.name);
    }
    return list;
}

bool UIAtlas::References(UIAtlas* atlas)
{
    return ReplacementReaches(this, atlas, kMaxReplacementDepth);
}

bool UIAtlas::CheckIfRelated(UIAtlas* a, UIAtlas* b)
{
    if (a == nullptr || b == nullptr)
        return false;
    return a == b || a->References(b) || b->References(a);
}

void UIAtlas::MarkAsChanged()
{
    // Down the chain first, each atlas once (a loop ends).
    std::vector<UIAtlas*> chain;
    for (UIAtlas* a = this; a != nullptr && std::find(chain.begin(), chain.end(), a) == chain.end(); a = a->mReplacement)
        chain.push_back(a);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        UIAtlas* atlas = *it;
        for (UISprite* sp : UIBehaviour::FindActive<UISprite>())
            if (CheckIfRelated(atlas, sp->atlas()))
            {
                // Clearing and restoring the atlas gives the setter two real changes instead of
                // the same value again.
                UIAtlas* remembered = sp->atlas();
                sp->set_atlas(nullptr);
                sp->set_atlas(remembered);
            }
        // Fonts drawn from the atlas, loaded in a scene or not.
        const std::vector<UIFont*> fonts = InstancesOf<UIFont>();
        // Loops over a copy of the list, so a change to the registered fonts during the setters
        // cannot break the loop.
        for (UIFont* font : fonts)
            if (CheckIfRelated(atlas, font->atlas()))
            {
                UIAtlas* remembered = font->atlas();
                font->set_atlas(nullptr);
                font->set_atlas(remembered);
            }
        for (UILabel* label : UIBehaviour::FindActive<UILabel>())
            if (UIFont* font = label->bitmapFont(); font != nullptr && CheckIfRelated(atlas, font->atlas()))
            {
                label->set_bitmapFont(nullptr);
                label->set_bitmapFont(font);
            }
    }
}

bool UIAtlas::Upgrade()
{
    UIAtlas* rep = Target();
    if (rep != this)
        return rep->Upgrade();
    // Converts only when the sprite list is empty, there are entries to convert and a material is
    // set; otherwise nothing is touched.
    if (!mSprites.empty() || sprites.empty() || material == nullptr)
        return false;
    Texture* tex = MainTextureOf(material);
    const int width = tex != nullptr ? tex->GetDataWidth() : 512;
    const int height = tex != nullptr ? tex->GetDataHeight() : 512;
    for (const Sprite& old : sprites)
    {
        Rect outer = old.outer, inner = old.inner;
        if (mCoordinates == Coordinates::TexCoords)
        {
            outer = WexelMath::ConvertToPixels(outer, width, height, true);
            inner = WexelMath::ConvertToPixels(inner, width, height, true);
        }
        UISpriteData sd;
        sd.name = old.name;
        sd.x = Mathf::RoundToInt(outer.xMin());
        sd.y = Mathf::RoundToInt(outer.yMin());
        sd.width = Mathf::RoundToInt(outer.width());
        sd.height = Mathf::RoundToInt(outer.height());
        // Padding is stored as a fraction of the sprite: 0.125 of a width of 64 gives 8 pixels.
        sd.paddingLeft = Mathf::RoundToInt(old.paddingLeft * outer.width());
        sd.paddingRight = Mathf::RoundToInt(old.paddingRight * outer.width());
        sd.paddingBottom = Mathf::RoundToInt(old.paddingBottom * outer.height());
        sd.paddingTop = Mathf::RoundToInt(old.paddingTop * outer.height());
        // Borders are the gaps between the two rectangles: outer x from 10 to 74 and inner from 18
        // to 66 give 8 on each side. The top border is measured at yMin.
        sd.borderLeft = Mathf::RoundToInt(inner.xMin() - outer.xMin());
        sd.borderRight = Mathf::RoundToInt(outer.xMax() - inner.xMax());
        sd.borderBottom = Mathf::RoundToInt(outer.yMax() - inner.yMax());
        sd.borderTop = Mathf::RoundToInt(inner.yMin() - outer.yMin());
        mSprites.push_back(sd);
    }
    // With these entries gone, a later call has nothing to convert, even if the new list is
    // emptied.
    sprites.clear();
    return true;
}

namespace
{
const ClassAttributes<UIAtlas> s_UIAtlasClassAttributes{VelkoEngine::ComponentMenu("Wexel/UI/Atlas")};
} // namespace
} // namespace UI
