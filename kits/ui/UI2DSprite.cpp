/*
 * Feeds an engine sprite's texture, or a material's when no sprite is set, into the widget system
 * as a single quad. Setters that change what is drawn take the widget off its panel, store the
 * value and mark it changed, in that order. The premultiplied flag is worked out from the shader's
 * name on demand and cached until a material or shader change resets it.
 */
#include "kits/ui/UI2DSprite.h"

#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Rendering/Sprites/Sprite.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/WexelMath.h"

namespace UI
{
Texture* MainTextureOf(const Velko::Material* material);

namespace
{
Rectf SpriteTextureRect(const Sprite& sprite)
{
    return sprite.GetRenderData().textureRect;
}

Texture2D* SpriteTexture(const Sprite& sprite)
{
    return sprite.GetRenderData().texture.Get();
}
} // namespace

void UI2DSprite::set_sprite2D(Sprite* value)
{
    if (mSprite == value)
        return;
    // Done while mSprite still holds the old value, so whatever the removal reads through
    // mainTexture() is the old texture.
    RemoveFromPanel();
    mSprite = value;
    // Drops a queued frame, which would otherwise replace this sprite at the next OnUpdate.
    nextSprite = nullptr;
    MarkAsChanged();
}

void UI2DSprite::set_material(Material* value)
{
    if (mMat == value)
        return;
    RemoveFromPanel();
    mMat = value;
    mPMA = -1;
    MarkAsChanged();
}

Shader* UI2DSprite::shader() const
{
    if (mMat != nullptr)
        return mMat->GetShader();
    if (mShader == nullptr)
        mShader = Shader::Find("Unlit/Transparent Colored");
    return mShader;
}

void UI2DSprite::set_shader(Shader* value)
{
    if (mShader == value)
        return;
    RemoveFromPanel();
    mShader = value;
    // With a material set, shader() answers from the material, so the stored shader changes
    // nothing drawn yet.
    if (mMat == nullptr)
    {
        mPMA = -1;
        MarkAsChanged();
    }
}

Texture* UI2DSprite::mainTexture() const
{
    if (mSprite != nullptr)
        return SpriteTexture(*mSprite);
    return mMat != nullptr ? MainTextureOf(mMat) : nullptr;
}

bool UI2DSprite::premultipliedAlpha()
{
    // -1 means not yet worked out; 0 and 1 are cached answers.
    if (mPMA == -1)
    {
        Shader* sh = shader();
        mPMA = sh != nullptr && std::string(sh->GetName()).find("Premultiplied") != std::string::npos ? 1 : 0;
    }
    return mPMA == 1;
}

Vector4 UI2DSprite::drawingDimensions()
{
    if (mSprite == nullptr)
        return DrawingDimensionsOfSource(mWidth, mHeight);
    const Rectf r = SpriteTextureRect(*mSprite);
    return DrawingDimensionsOfSource(Mathf::RoundToInt(r.width), Mathf::RoundToInt(r.height));
}

Rect UI2DSprite::uvRect() const
{
    Texture* tex = mainTexture();
    if (mSprite == nullptr || tex == nullptr)
        return Rect(0, 0, 1, 1);
    const Rectf r = SpriteTextureRect(*mSprite);
    const float tw = float(tex->GetDataWidth()), th = float(tex->GetDataHeight());
    // Texels become fractions of the texture: a sprite at (64, 0) sized 32 by 32 in a 128 by 64
    // texture gives (0.5, 0, 0.25, 0.5).
    return Rect(r.x / tw, r.y / th, r.width / tw, r.height / th);
}

void UI2DSprite::OnUpdate()
{
    if (nextSprite != nullptr)
    {
        if (nextSprite != mSprite)
            set_sprite2D(nextSprite);
        nextSprite = nullptr;
    }
    UIWidget::OnUpdate();
}

void UI2DSprite::MakePixelPerfect()
{
    if (mSprite != nullptr)
    {
        const Rectf r = SpriteTextureRect(*mSprite);
        SetEvenSize(Mathf::RoundToInt(r.width), Mathf::RoundToInt(r.height));
    }
    UIWidget::MakePixelPerfect();
}

void UI2DSprite::OnFill(BetterList<Vector3>& verts, BetterList<Vector2>& uvs, BetterList<Color32>& cols)
{
    FillOneQuad(verts, uvs, cols, uvRect(), premultipliedAlpha());
}

namespace
{
const ClassAttributes<UI2DSprite> s_UI2DSpriteClassAttributes{VelkoEngine::ComponentMenu("Wexel/UI/Wexel Velko2D Sprite"),
                                                              VelkoEngine::RunsInEditMode()};
} // namespace
} // namespace UI
