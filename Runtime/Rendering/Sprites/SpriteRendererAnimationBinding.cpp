/*
 * Connects object-reference curves to a sprite renderer: GenerateBinding accepts the attribute,
 * BindValue reports the kind of object the curve holds, and the two PPtr methods read and write
 * the sprite by instance ID.
 */
#include "Runtime/Rendering/Sprites/SpriteRendererAnimationBinding.h"

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "Runtime/Rendering/Sprites/Sprite.h"
#include "Runtime/Rendering/Sprites/SpriteRenderer.h"

namespace
{
SpriteRenderer* BoundSpriteRenderer(const AnimationBoundCurve& bound)
{
    // The type is checked before the cast, so a missing target or one of another class gives null,
    // which both callers handle.
    return bound.target != nullptr && bound.target->IsDerivedFrom<SpriteRenderer>() ? static_cast<SpriteRenderer*>(bound.target) : nullptr;
}
} // namespace

void SpriteRendererAnimationBinding::SetPPtrValue(const AnimationBoundCurve& bound, int32_t instanceID) const
{
    SpriteRenderer* renderer = BoundSpriteRenderer(bound);
    if (renderer == nullptr)
        return;
    PPtr<Sprite> sprite;
    sprite.SetInstanceID(instanceID);
    // Going through SetSprite keeps the bounds and texture values in step with the curve.
    renderer->SetSprite(sprite);
}

int32_t SpriteRendererAnimationBinding::GetPPtrValue(const AnimationBoundCurve& bound) const
{
    const SpriteRenderer* renderer = BoundSpriteRenderer(bound);
    return renderer != nullptr ? renderer->GetSprite().GetInstanceID() : 0;
}

bool SpriteRendererAnimationBinding::GenerateBinding(const std::string& attribute, bool isObjectReferenceCurve,
                                                     AnimationGenericBinding& out) const
{
    if (!isObjectReferenceCurve || attribute != "m_Sprite")
        return false;
    // One attribute is accepted, so no number is needed to tell several apart.
    out.attribute = 0;
    return true;
}

int32_t SpriteRendererAnimationBinding::BindValue(Object&, const AnimationGenericBinding&, AnimationBoundCurve&) const
{
    return int32_t(ClassID::Sprite);
}

const SpriteRendererAnimationBinding& GetSpriteRendererAnimationBinding()
{
    // Built on first use and kept for the program's life, so the reference given to the animation
    // module stays valid.
    static const SpriteRendererAnimationBinding s_Binding;
    return s_Binding;
}

void InitializeSpriteRendererAnimationBinding()
{
    if (IAnimation* animation = GetIAnimation())
        animation->RegisterCustomBinding(int32_t(ClassID::SpriteRenderer), kBindSpriteRendererSprite, GetSpriteRendererAnimationBinding());
}
