/*
 * Declares the widget that draws an atlas sprite. Its saved state is an atlas pointer, a sprite
 * name and the drawing options, while the cached sprite data and the two UV rectangles are working
 * state. OnFill is the hook that hands out vertices, UVs and colours, and there is one private
 * fill method for each value of Type. UIStoredForm is a friend so that it can write the saved
 * fields directly, without going through the setters.
 */
#pragma once

#include <string>

#include "kits/ui/UIWidget.h"

namespace UI
{
class UIAtlas;
struct UISpriteData;

// Draws one named sprite of an atlas: simple, nine-sliced, tiled, partly
// filled (linear or radial) or nine-sliced with each part drawn its own way.
class UISprite : public UIWidget
{
public:
    // The numbers are part of the saved form: UIStoredForm casts the stored integer straight to
    // this enum, so a saved 2 becomes Tiled. Renumbering would change how existing scenes draw.
    enum class Type : int32_t
    {
        Simple = 0,
        Sliced = 1,
        Tiled = 2,
        Filled = 3,
        Advanced = 4,
    };
    enum class FillDirection : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
        Radial90 = 2,
        Radial180 = 3,
        Radial360 = 4,
    };
    // Chosen separately for the centre and the four sides. Invisible on the centre is also what
    // makes fillCenter() answer false.
    enum class AdvancedType : int32_t
    {
        Invisible = 0,
        Sliced = 1,
        Tiled = 2,
    };
    enum class Flip : int32_t
    {
        Nothing = 0,
        Horizontally = 1,
        Vertically = 2,
        Both = 3,
    };

    AdvancedType centerType = AdvancedType::Sliced;
    AdvancedType leftType = AdvancedType::Sliced;
    AdvancedType rightType = AdvancedType::Sliced;
    AdvancedType bottomType = AdvancedType::Sliced;
    AdvancedType topType = AdvancedType::Sliced;
    // Stored with the widget; no accessor.
    Flip mFlip = Flip::Nothing;
    // Loaded from the stored field of the same name. fillCenter() does not read it but takes its
    // answer from centerType.
    bool mFillCenter = true;

    UIAtlas* atlas() const { return mAtlas; }
    UIBehaviour* CopyOnto(GameObject& target) const override;
    void set_atlas(UIAtlas* value);
    const std::string& spriteName() const { return mSpriteName; }
    void set_spriteName(const std::string& value);
    Type type() const { return mType; }
    void set_type(Type value);
    FillDirection fillDirection() const { return mFillDirection; }
    void set_fillDirection(FillDirection value);
    float fillAmount() const { return mFillAmount; }
    void set_fillAmount(float value);
    bool invert() const { return mInvert; }
    void set_invert(bool value);
    bool fillCenter() const { return centerType != AdvancedType::Invisible; }
    void set_fillCenter(bool value);
    bool isValid() { return GetAtlasSprite() != nullptr; }
    UISpriteData* GetAtlasSprite();

    Material* material() const override;
    Vector4 drawingDimensions() override;
    Vector4 drawingUVs() const;
    void MakePixelPerfect() override;
    int minWidth() const override;
    int minHeight() const override;
    Vector4 border() const override;
    const char* typeName() const override { return "UISprite"; }

protected:
    void OnInit() override;
    void OnUpdate() override;
    void OnFill(BetterList<Vector3>& verts, BetterList<Vector2>& uvs, BetterList<Color32>& cols) override;
    void SetAtlasSprite(UISpriteData* sp);
    // The cached sprite is dropped once the atlas's list no longer holds it.
    void ForgetMovedSprite();

private:
    // Stored fields are put in place before Awake by the loader.
    friend struct UIStoredForm;
    Color32 FillColor() const;
    void SimpleFill(BetterList<Vector3>& verts, BetterList<Vector2>& uvs, BetterList<Color32>& cols);
    void SlicedFill(BetterList<Vector3>& verts, BetterList<Vector2>& uvs, BetterList<Color32>& cols);
    void TiledFill(BetterList<Vector3>& verts, BetterList<Vector2>& uvs, BetterList<Color32>& cols);
    void FilledFill(BetterList<Vector3>& verts, BetterList<Vector2>& uvs, BetterList<Color32>& cols);
    void AdvancedFill(BetterList<Vector3>& verts, BetterList<Vector2>& uvs, BetterList<Color32>& cols);
    void SliceGrid();
    Vector2 TileSize() const;

    UIAtlas* mAtlas = nullptr;
    std::string mSpriteName;
    Type mType = Type::Simple;
    FillDirection mFillDirection = FillDirection::Radial360;
    float mFillAmount = 1.0f;
    bool mInvert = false;
    // Points at an entry of the atlas's sprite list and does not own it, which is why
    // ForgetMovedSprite() has to drop it when the list changes.
    UISpriteData* mSprite = nullptr;
    Rect mInnerUV;
    Rect mOuterUV;
    bool mSpriteSet = false;
};
} // namespace UI
