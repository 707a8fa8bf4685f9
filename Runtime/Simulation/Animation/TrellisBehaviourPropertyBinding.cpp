/*
 * Lets an animation curve drive the enabled state of a script component. GenerateBinding turns the
 * attribute name into a hash, BindValue later recognises that hash and reports a boolean, and the
 * float getter and setter then work on the bound target.
 */
#include "Runtime/Simulation/Animation/TrellisBehaviourPropertyBinding.h"

#include "Runtime/Simulation/Animation/KinemoAnimation.h"
#include "Runtime/Simulation/Animation/kinemo/NameHash.h"
#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"

namespace
{
uint32_t EnabledAttribute()
{
    // Hashed on the first call and kept, so generating and binding compare the same value.
    static const uint32_t s_Hash = kinemo::ComputeCRC32("m_Enabled");
    return s_Hash;
}
} // namespace

float TrellisBehaviourPropertyBinding::GetFloatValue(const AnimationBoundCurve& bound) const
{
    // The cast is unchecked: the bound target has to be a Behaviour, which registering for the
    // script component class relies on.
    return static_cast<const Behaviour*>(bound.target)->GetEnabled() ? 1.0f : 0.0f;
}

void TrellisBehaviourPropertyBinding::SetFloatValue(const AnimationBoundCurve& bound, float value) const
{
    // A blended value of 0.3 still enables; only values within 0.001 of zero disable.
    static_cast<Behaviour*>(bound.target)->SetEnabled(value > 0.001f || value < -0.001f);
}

bool TrellisBehaviourPropertyBinding::GenerateBinding(const std::string& attribute, bool isObjectReferenceCurve,
                                                      AnimationGenericBinding& out) const
{
    if (isObjectReferenceCurve || attribute != "m_Enabled")
        return false;
    out.attribute = EnabledAttribute();
    return true;
}

int32_t TrellisBehaviourPropertyBinding::BindValue(Object&, const AnimationGenericBinding& binding, AnimationBoundCurve&) const
{
    return binding.attribute == EnabledAttribute() ? kAnimationBindBoolValue : kAnimationBindFailed;
}

const TrellisBehaviourPropertyBinding& GetTrellisBehaviourPropertyBinding()
{
    static const TrellisBehaviourPropertyBinding s_Binding;
    return s_Binding;
}

void RegisterTrellisBehaviourPropertyBinding()
{
    // Does nothing while there is no module instance, so call it after CreateKinemoAnimation.
    if (KinemoAnimation* animation = GetKinemoAnimation())
        animation->RegisterCustomBinding(int32_t(ClassID::TrellisBehaviour), kBindTrellisBehaviourProperty, GetTrellisBehaviourPropertyBinding());
}
