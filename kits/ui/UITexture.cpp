#include "kits/ui/UITexture.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture.h"

namespace UI
{
namespace
{
// A destroyed object counts as none.
template <class T> T* TextureLive(T* object)
{
    return object != nullptr && Object::IDToPointer(object->GetInstanceID()) != nullptr ? object : nullptr;
}
} // namespace

Texture* UITexture::mainTexture() const
{
    return TextureLive(mTexture);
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
    if (mMat == value)
        return;
    RemoveFromPanel();
    mMat = value;
    mPMA = -1;
    MarkAsChanged();
}

Shader* UITexture::shader() const
{
    if (Material* mat = TextureLive(mMat))
        return mat->GetShader();
    if (TextureLive(mShader) == nullptr)
        mShader = Shader::Find("Unlit/Transparent Colored");
    return mShader;
}

void UITexture::set_shader(Shader* value)
{
    if (mShader == value)
        return;
    mShader = value;
    if (TextureLive(mMat) == nullptr)
    {
        mPMA = -1;
        MarkAsChanged();
    }
}

bool UITexture::premultipliedAlpha()
{
    if (mPMA == -1)
    {
        Material* mat = TextureLive(mMat);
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
    const Vector2 offset = pivotOffset();
    const float W = float(mWidth), H = float(mHeight);
    const float x0 = -offset.x * W;
    const float y0 = -offset.y * H;
    float x1 = x0 + W;
    float y1 = y0 + H;
    Texture* tex = mainTexture();
    const int w = tex != nullptr ? tex->GetDataWidth() : mWidth;
    const int h = tex != nullptr ? tex->GetDataHeight() : mHeight;
    if ((w & 1) != 0)
        x1 -= W / float(w);
    if ((h & 1) != 0)
        y1 -= H / float(h);
    const Vector4& d = mDrawRegion;
    return Vector4(d.x == 0.0f ? x0 : Mathf::Lerp(x0, x1, d.x), d.y == 0.0f ? y0 : Mathf::Lerp(y0, y1, d.y),
                   d.z == 1.0f ? x1 : Mathf::Lerp(x0, x1, d.z), d.w == 1.0f ? y1 : Mathf::Lerp(y0, y1, d.w));
}

void UITexture::MakePixelPerfect()
{
    if (Texture* tex = mainTexture())
    {
        int w = tex->GetDataWidth(), h = tex->GetDataHeight();
        if ((w & 1) == 1)
            ++w;
        if ((h & 1) == 1)
            ++h;
        set_width(w);
        set_height(h);
    }
    UIWidget::MakePixelPerfect();
}

void UITexture::OnFill(BetterList<Vector3>& verts, BetterList<Vector2>& uvs, BetterList<Color32>& cols)
{
    Color colF = mColor;
    colF.a = finalAlpha;
    if (premultipliedAlpha() && colF.a != 1.0f)
    {
        colF.r *= colF.a;
        colF.g *= colF.a;
        colF.b *= colF.a;
    }
    const Color32 col(colF);
    const Vector4 v = drawingDimensions();
    verts.Add(Vector3(v.x, v.y, 0));
    verts.Add(Vector3(v.x, v.w, 0));
    verts.Add(Vector3(v.z, v.w, 0));
    verts.Add(Vector3(v.z, v.y, 0));
    uvs.Add(Vector2(mRect.xMin(), mRect.yMin()));
    uvs.Add(Vector2(mRect.xMin(), mRect.yMax()));
    uvs.Add(Vector2(mRect.xMax(), mRect.yMax()));
    uvs.Add(Vector2(mRect.xMax(), mRect.yMin()));
    for (int i = 0; i < 4; ++i)
        cols.Add(col);
}
} // namespace UI
