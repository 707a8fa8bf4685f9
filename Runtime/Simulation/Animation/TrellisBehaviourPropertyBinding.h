#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Rendering/Renderers/RendererAnimationBinding.h"

// The binding kind of script components' own properties.
constexpr int32_t kBindTrellisBehaviourProperty = 24;

// The enabled state of a script component ("m_Enabled") as an animated
// boolean: set through the behaviour, so that enabling and disabling run
// its callbacks and move it in and out of the update lists.
class TrellisBehaviourPropertyBinding : public FloatValueAnimationBinding
{
public:
    // 1 when enabled, else 0.
    float GetFloatValue(const AnimationBoundCurve& bound) const override;
    // Enabled when the value lies above 0.001 or below -0.001.
    void SetFloatValue(const AnimationBoundCurve& bound, float value) const override;
    // "m_Enabled" only, and not as an object-reference curve.
    bool GenerateBinding(const std::string& attribute, bool isObjectReferenceCurve, AnimationGenericBinding& out) const override;
    // A boolean value (kAnimationBindBoolValue) for "m_Enabled".
    int32_t BindValue(Object& target, const AnimationGenericBinding& binding, AnimationBoundCurve& out) const override;
};

const TrellisBehaviourPropertyBinding& GetTrellisBehaviourPropertyBinding();
// Registers the binding for the script component class with the animation
// module (when it runs).
void RegisterTrellisBehaviourPropertyBinding();
