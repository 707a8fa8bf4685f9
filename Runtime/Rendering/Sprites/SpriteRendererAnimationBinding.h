#pragma once

#include "Runtime/Rendering/Renderers/RendererAnimationBinding.h"

// Lets animation clips switch a sprite renderer's sprite (sprite-sheet
// animation): object-reference curves on "m_Sprite" only.
class SpriteRendererAnimationBinding : public ObjectReferenceAnimationBinding
{
public:
    void SetPPtrValue(const AnimationBoundCurve& bound, int32_t instanceID) const override;
    int32_t GetPPtrValue(const AnimationBoundCurve& bound) const override;
    bool GenerateBinding(const std::string& attribute, bool isObjectReferenceCurve, AnimationGenericBinding& out) const override;
    int32_t BindValue(Object& target, const AnimationGenericBinding& binding, AnimationBoundCurve& out) const override;
};

const SpriteRendererAnimationBinding& GetSpriteRendererAnimationBinding();

// Registers the binding for class SpriteRenderer with the animation module;
// nothing without one.
void InitializeSpriteRendererAnimationBinding();
