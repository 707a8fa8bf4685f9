#pragma once

#include <vector>

#include "kits/ui/UI2DSpriteAnimation.h"
#include "kits/ui/UIBehaviour.h"
#include "kits/ui/UIWidget.h"

class Sprite;

namespace UI
{
// Draws one of the engine's own sprites (a rectangle of a texture) as one
// quad, instead of a sprite of a UI atlas.
class UI2DSprite : public UIWidget
{
public:
    Sprite* nextSprite = nullptr;

    Sprite* sprite2D() const { return mSprite; }
    void set_sprite2D(Sprite* value);
    Material* material() const override { return mMat; }
    void set_material(Material* value) override;
    Shader* shader() const override;
    void set_shader(Shader* value) override;
    Texture* mainTexture() const override;
    bool premultipliedAlpha();
    Vector4 drawingDimensions() override;
    Rect uvRect() const;
    void MakePixelPerfect() override;
    const char* typeName() const override { return "UI2DSprite"; }

protected:
    void OnUpdate() override;
    void OnFill(BetterList<Vector3>& verts, BetterList<Vector2>& uvs, BetterList<Color32>& cols) override;

private:
    // Stored fields are put in place before Awake by the loader.
    friend struct UIStoredForm;
    Sprite* mSprite = nullptr;
    Material* mMat = nullptr;
    mutable Shader* mShader = nullptr;
    int mPMA = -1;
};
} // namespace UI
