#pragma once

#include <string>
#include <vector>

#include "kits/ui/BMFont.h"
#include "kits/ui/WexelText.h"

namespace Velko
{
class Material;
}
class Texture;

namespace UI
{
class UIAtlas;

// The kit's font: a bitmap glyph table on a material's texture or an atlas
// sprite, or an engine font whose glyphs are rendered on demand. A font may
// forward everything to a replacement; every read walks that chain, bounded
// so that a loop of replacements ends (and is reported).
class UIFont
{
public:
    static constexpr int kMaxReplacementDepth = 64;

    explicit UIFont(std::string fontName = "Font");
    ~UIFont();
    UIFont(const UIFont&) = delete;
    UIFont& operator=(const UIFont&) = delete;

    const std::string& name() const { return m_Name; }
    BMFont* bmFont() { return &Target()->mFont; }
    void set_bmFont(const BMFont& value) { Target()->mFont = value; }
    int texWidth();
    void set_texWidth(int value) { Target()->mFont.set_texWidth(value); }
    int texHeight();
    void set_texHeight(int value) { Target()->mFont.set_texHeight(value); }
    bool hasSymbols() { return !Target()->mSymbols.empty(); }
    std::vector<BMSymbol>& symbols() { return Target()->mSymbols; }
    UIAtlas* atlas() { return Target()->mAtlas; }
    void set_atlas(UIAtlas* value);
    Velko::Material* material();
    void set_material(Velko::Material* value);
    bool premultipliedAlphaShader();
    bool packedFontShader();
    Texture* texture();
    Rect uvRect();
    void set_uvRect(const Rect& value);
    const std::string& spriteName() { return Target()->mFont.spriteName(); }
    void set_spriteName(const std::string& value);
    bool isValid() const { return mDynamicFont != nullptr || mFont.isValid(); }
    int defaultSize();
    int size() { return defaultSize(); }
    void set_defaultSize(int value) { Target()->mDynamicFontSize = value; }
    void set_size(int value) { set_defaultSize(value); }
    UISpriteData* sprite();
    UIFont* replacement() const { return mReplacement; }
    void set_replacement(UIFont* value);
    bool isDynamic() { return Target()->mDynamicFont != nullptr; }
    DynamicFont* dynamicFont() { return Target()->mDynamicFont; }
    void set_dynamicFont(DynamicFont* value);
    FontStyle dynamicFontStyle() { return Target()->mDynamicFontStyle; }
    void set_dynamicFontStyle(FontStyle value);

    void MarkAsChanged();
    void UpdateUVRect();
    static bool CheckIfRelated(UIFont* a, UIFont* b);
    BMSymbol* MatchSymbol(const WString& text, int offset, int textLength);
    void AddSymbol(const std::string& sequence, const std::string& spriteName);
    void RemoveSymbol(const std::string& sequence);
    void RenameSymbol(const std::string& before, const std::string& after);
    bool UsesSprite(const std::string& s);
    // The atlas is being destroyed: a font drawing from it has none.
    void ForgetAtlas(const UIAtlas* gone);

    // Stored fields as a loader fills them.
    Velko::Material* mMat = nullptr;
    Rect mUVRect = Rect(0, 0, 1, 1);
    BMFont mFont;
    UIAtlas* mAtlas = nullptr;
    std::vector<BMSymbol> mSymbols;
    DynamicFont* mDynamicFont = nullptr;
    int mDynamicFontSize = 16;
    FontStyle mDynamicFontStyle = FontStyle::Normal;

private:
    UIFont* Target();
    bool References(UIFont* font);
    BMSymbol* GetSymbol(const std::string& sequence, bool createIfMissing);
    void Trim();
    // The cached sprite is dropped once the atlas's list no longer holds it.
    void ForgetMovedSprite();
    bool ShaderNameHas(const char* word);

    template <class T> friend void ForgetInstance(std::vector<T*>& all, T* self);
    template <class T> friend void SetReplacement(T* self, T* value);

    std::string m_Name;
    UIFont* mReplacement = nullptr;
    UISpriteData* mSprite = nullptr;
    int mPMA = -1;
    int mPacked = -1;
    bool m_LoopReported = false;
};
} // namespace UI
