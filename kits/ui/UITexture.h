#pragma once

#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "kits/ui/UIWidget.h"

namespace UI
{
// Draws a whole texture, or a part of it, as one quad: with its own
// material, or with a texture and a shader its panel makes a material of.
class UITexture : public UIWidget
{
public:
    Texture* mainTexture() const override;
    void set_mainTexture(Texture* value) override;
    Material* material() const override { return mMat.Get(); }
    void set_material(Material* value) override;
    Shader* shader() const override;
    void set_shader(Shader* value) override;
    bool premultipliedAlpha();
    const Rect& uvRect() const { return mRect; }
    void set_uvRect(const Rect& value);
    Vector4 drawingDimensions() override;
    void MakePixelPerfect() override;
    const char* typeName() const override { return "UITexture"; }
    UIBehaviour* CopyOnto(GameObject& target) const override;

protected:
    void OnFill(BetterList<Vector3>& verts, BetterList<Vector2>& uvs, BetterList<Color32>& cols) override;

private:
    // Stored fields are put in place before Awake by the loader.
    friend struct UIStoredForm;
    Rect mRect = Rect(0, 0, 1, 1);
    // By instance ID: one destroyed under the texture reads as none.
    PPtr<Texture> mTexture;
    PPtr<Material> mMat;
    mutable PPtr<Shader> mShader;
    int mPMA = -1;
};
} // namespace UI
