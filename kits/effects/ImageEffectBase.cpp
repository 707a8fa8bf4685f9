/*
 * Gives the older effects their shared parts: a hidden material made on demand, a support test at
 * start and a rotated distortion draw. HiddenMaterial and DestroyMaterial work as a pair on a
 * pointer the effect holds. The first fills it; the second destroys the object but leaves the
 * pointer as it was, and the next HiddenMaterial call notices that and makes a new material.
 */
#include "kits/effects/ImageEffectBase.h"

#include "kits/effects/PostEffectsBase.h"
#include "scripting-api/Application/SystemInfo.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/Math/Matrix4x4.h"
#include "scripting-api/Math/Quaternion.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"

using namespace VelkoEngine;
using namespace Effects;

namespace Effects
{
// A live material is returned as it is, so a changed `shader` has no effect until the material has
// been destroyed. The reference lets a new material land in the caller's own field.
Material* HiddenMaterial(Material*& material, Shader* shader)
{
    if (!Exists(material))
    {
        material = Material::New(shader);
        if (Exists(material))
            material->set_hideFlags(HideFlags::HideAndDontSave);
    }
    return material;
}

void DestroyMaterial(Material* material)
{
    if (Exists(material))
        Object::DestroyImmediate(material);
}
} // namespace Effects

void ImageEffectBase::Start()
{
    if (!SystemInfo::supportsImageEffects())
    {
        set_enabled(false);
        return;
    }
    // Exists comes first so that isSupported is not called on a missing shader.
    if (!Exists(shader) || !shader->isSupported())
        set_enabled(false);
}

Material* ImageEffectBase::material()
{
    return HiddenMaterial(m_Material, shader);
}

void ImageEffectBase::OnDisable()
{
    DestroyMaterial(m_Material);
}

void ImageEffects::RenderDistortion(Material* material, RenderTexture* source, RenderTexture* destination, float angle, Vector2 center,
                                    Vector2 radius)
{
    // A negative texel height marks a vertically flipped source, so the centre and the turn are
    // mirrored: y 0.3 becomes 0.7 and 30 degrees becomes -30. This must come before the matrix is
    // built from the angle.
    if (source->texelSize().y < 0.0f)
    {
        center.y = 1.0f - center.y;
        angle = -angle;
    }
    const Matrix4x4 rotation = Matrix4x4::TRS(Vector3::zero(), Quaternion::Euler(0.0f, 0.0f, angle), Vector3::one());
    static const EffectProperty kRotationMatrix("_RotationMatrix");
    static const EffectProperty kCenterRadius("_CenterRadius");
    static const EffectProperty kAngle("_Angle");
    material->SetMatrix(kRotationMatrix.Id(), rotation);
    SetVector(material, kCenterRadius, Vector4(center.x, center.y, radius.x, radius.y));
    // Degrees to radians: 90 is sent as about 1.571.
    SetFloat(material, kAngle, angle * 0.017453292f);
    Graphics::Blit(source, destination, material);
}

void ImageEffects::Blit(RenderTexture* source, RenderTexture* dest)
{
    Graphics::Blit(source, dest);
}

void ImageEffects::BlitWithMaterial(Material* material, RenderTexture* source, RenderTexture* dest)
{
    Graphics::Blit(source, dest, material);
}

namespace
{
const EffectScript<ImageEffectBase, TrellisBehaviour> s_ImageEffectBase("ImageEffectBase",
                                                                         [](auto& c) { c.Field("shader", &ImageEffectBase::shader); });
const VelkoEngine::ClassAttributes<ImageEffectBase> s_ImageEffectBaseAttributes{VelkoEngine::RequiresComponents<VelkoEngine::Camera>()};
} // namespace
