#include "kits/ui/UITexture.h"

#include <typeinfo>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Textures/Texture.h"
#include "kits/ui/UIClassAttributes.h"

namespace UI
{
namespace
{
// A destroyed object counts as none (the caller's object is alive to ask).
template <class T> T* TextureLive(T* object)
{
    return object != nullptr && Object::IDToPointer(object->GetInstanceID()) != nullptr ? object : nullptr;
}
} // namespace

UIBehaviour* UITexture::CopyOnto(GameObject& target) const
{
    if (typeid(*this) != typeid(UITexture))
        return nullptr;
    UITexture* copy = UIBehaviour::Add<UITexture>(target);
    copy->set_material(mMat.Get());
    copy->set_mainTexture(mTexture.Get());
    if (Shader* shader = mShader.Get())
        copy->set_shader(shader);
    copy->set_uvRect(mRect);
    CopyWidgetTo(*copy);
    return copy;
}

Texture* UITexture::mainTexture() const
{
    return mTexture.Get();
}

void UITexture::set_mainTexture(Texture* value)
{
    if (mainTexture() == TextureLive(value))
        return;
    RemoveFromPanel();
    mTexture = value;
    MarkAsChanged();
}

void UITexture::set_material(Material* value)
{
    if (mMat == PPtr<Material>(value))
        return;
    RemoveFromPanel();
    mMat = value;
    mPMA = -1;
    MarkAsChanged();
}

Shader* UITexture::shader() const
{
    if (Material* mat = mMat.Get())
        return mat->GetShader();
    if (mShader.Get() == nullptr)
        mShader = Shader::Find("Unlit/Transparent Colored");
    return mShader.Get();
}

void UITexture::set_shader(Shader* value)
{
    if (mShader == PPtr<Shader>(value))
        return;
    mShader = value;
    if (mMat.Get() == nullptr)
    {
        mPMA = -1;
        MarkAsChanged();
    }
}

bool UITexture::premultipliedAlpha()
{
    if (mPMA == -1)
    {
        Material* mat = mMat.Get();
        mPMA = mat != nullptr && mat->GetShader() != nullptr && std::string(mat->GetShader()->GetName()).find("Premultiplied") != std::string::npos ? 1 : 0;
    }
    return mPMA == 1;
}

void UITexture::set_uvRect(const Rect& value)
{
    if (mRect == value)
        return;
    mRect = value;
    MarkAsChanged();
}

Vector4 UITexture::drawingDimensions()
{
    Texture* tex = mainTexture();
    return tex != nullptr ? DrawingDimensionsOfSource(tex->GetDataWidth(), tex->GetDataHeight()) : DrawingDimensionsOfSource(mWidth, mHeight);
}

void UITexture::MakePixelPerfect()
{
    if (Texture* tex = mainTexture())
        SetEvenSize(tex->GetDataWidth(), tex->GetDataHeight());
    UIWidget::MakePixelPerfect();
}

void UITexture::OnFill(BetterList<Vector3>& verts, BetterList<Vector2>& uvs, BetterList<Color32>& cols)
{
    FillOneQuad(verts, uvs, cols, mRect, premultipliedAlpha());
}

namespace
{
const ClassAttributes<UITexture> s_UITextureClassAttributes{VelkoEngine::RunsInEditMode(),
                                                            VelkoEngine::ComponentMenu("Wexel/UI/Wexel Texture")};
} // namespace
} // namespace UI
