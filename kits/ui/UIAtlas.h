#pragma once

#include <string>
#include <vector>

#include "kits/ui/BetterList.h"
#include "kits/ui/UITypes.h"

class Texture;
namespace Velko
{
class Material;
}

namespace UI
{
// One named rectangle of an atlas texture, in texels (y counted down from
// the texture's top), with nine-slice borders and trimmed padding.
struct UISpriteData
{
    std::string name = "Sprite";
    int x = 0, y = 0, width = 0, height = 0;
    int borderLeft = 0, borderRight = 0, borderTop = 0, borderBottom = 0;
    int paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;

    bool hasBorder() const { return (borderLeft | borderRight | borderTop | borderBottom) != 0; }
    bool hasPadding() const { return (paddingLeft | paddingRight | paddingTop | paddingBottom) != 0; }
    void SetRect(int inX, int inY, int inWidth, int inHeight)
    {
        x = inX;
        y = inY;
        width = inWidth;
        height = inHeight;
    }
    void SetPadding(int left, int bottom, int right, int top)
    {
        paddingLeft = left;
        paddingBottom = bottom;
        paddingRight = right;
        paddingTop = top;
    }
    void SetBorder(int left, int bottom, int right, int top)
    {
        borderLeft = left;
        borderBottom = bottom;
        borderRight = right;
        borderTop = top;
    }
    void CopyFrom(const UISpriteData& sd) { *this = sd; }
    void CopyBorderFrom(const UISpriteData& sd)
    {
        borderLeft = sd.borderLeft;
        borderRight = sd.borderRight;
        borderTop = sd.borderTop;
        borderBottom = sd.borderBottom;
    }
};

// A material whose texture holds many small images, and the named sprites on
// it. An atlas may hand everything to a replacement atlas; every read walks
// that chain, bounded so that a loop of replacements ends (and is reported).
class UIAtlas
{
public:
    // The older stored sprite list, converted once by the upgrade.
    enum class Coordinates : int32_t
    {
        Pixels = 0,
        TexCoords = 1,
    };
    struct Sprite
    {
        std::string name = "Velko Bug";
        Rect outer = Rect(0, 0, 1, 1);
        Rect inner = Rect(0, 0, 1, 1);
        bool rotated = false;
        float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
        bool hasPadding() const { return paddingLeft != 0 || paddingRight != 0 || paddingTop != 0 || paddingBottom != 0; }
    };
    // The longest replacement chain followed.
    static constexpr int kMaxReplacementDepth = 64;

    explicit UIAtlas(std::string atlasName = "Atlas");
    ~UIAtlas();
    UIAtlas(const UIAtlas&) = delete;
    UIAtlas& operator=(const UIAtlas&) = delete;

    const std::string& name() const { return m_Name; }
    Velko::Material* spriteMaterial() const;
    void set_spriteMaterial(Velko::Material* value);
    bool premultipliedAlpha();
    std::vector<UISpriteData>& spriteList();
    void set_spriteList(std::vector<UISpriteData> list);
    Texture* texture() const;
    float pixelSize() const;
    void set_pixelSize(float value);
    UIAtlas* replacement() const { return mReplacement; }
    void set_replacement(UIAtlas* value);
    UISpriteData* GetSprite(const std::string& spriteName);
    // Whether `sprite` is still the entry named `name` of the list reads go
    // to: a list replaced, grown or sorted moves its entries, so a cached
    // entry is checked before it is read.
    bool Holds(const UISpriteData* sprite, const std::string& name) const;
    void SortAlphabetically();
    BetterList<std::string> GetListOfSprites();
    BetterList<std::string> GetListOfSprites(const std::string& match);
    static bool CheckIfRelated(UIAtlas* a, UIAtlas* b);
    void MarkAsChanged();

    // Stored fields as a loader fills them.
    Velko::Material* material = nullptr;
    std::vector<UISpriteData> mSprites;
    float mPixelSize = 1.0f;
    Coordinates mCoordinates = Coordinates::Pixels;
    std::vector<Sprite> sprites;

    // Every atlas alive.
    static const std::vector<UIAtlas*>& All();

private:
    UIAtlas* Target();
    const UIAtlas* Target() const;
    bool References(UIAtlas* atlas);
    bool Upgrade();

    template <class T> friend void ForgetInstance(std::vector<T*>& all, T* self);
    template <class T> friend void SetReplacement(T* self, T* value);

    std::string m_Name;
    UIAtlas* mReplacement = nullptr;
    int mPMA = -1;
    mutable bool m_LoopReported = false;
};
} // namespace UI
