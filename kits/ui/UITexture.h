#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/BaseObject.h"
#include "kits/ui/UIWidget.h"

namespace UI
{
// An engine object the texture names, which may be destroyed under it: the
// pointer counts only while its instance ID still names it.
template <class T> class UILiveObject
{
public:
    UILiveObject& operator=(T* value)
    {
        m_Object = value;
        m_ID = value != nullptr ? value->GetInstanceID() : 0;
        return *this;
    }
    T* Get() const { return m_Object != nullptr && Object::IDToPointer(m_ID) == m_Object ? m_Object : nullptr; }
    bool Is(const T* value) const { return m_Object == value; }

private:
    T* m_Object = nullptr;
    int32_t m_ID = 0;
};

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
    Rect mRect = Rect(0, 0, 1, 1);
    UILiveObject<Texture> mTexture;
    UILiveObject<Material> mMat;
    mutable UILiveObject<Shader> mShader;
    int mPMA = -1;
};
} // namespace UI
