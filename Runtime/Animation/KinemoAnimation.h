#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Runtime/Camera/RendererAnimationBinding.h"

namespace kinemo
{
struct AvatarConstant;
}

// The animation module's face to other areas (published as IAnimation):
// the registry of custom animation bindings that other areas register at
// start-up.
class KinemoAnimation : public IAnimation
{
public:
    struct CustomBinding
    {
        int32_t classID = 0;
        const IAnimationBinding* binding = nullptr;
    };

    // A later registration of the same type replaces the earlier one.
    void RegisterCustomBinding(int32_t classID, int32_t bindingType, const IAnimationBinding& binding) override;
    // Null when no area registered the type.
    const CustomBinding* FindCustomBinding(int32_t bindingType) const;
    // The type of the registered binding that takes a curve of the attribute
    // on that class (filling its binding), or 0 when none does.
    int32_t GenerateCustomBinding(int32_t classID, const std::string& attribute, bool isObjectReferenceCurve, AnimationGenericBinding& out) const;

private:
    std::map<int32_t, CustomBinding> m_Bindings;
};

// The module's instance; null before the module starts and after it stops.
KinemoAnimation* GetKinemoAnimation();
void CreateKinemoAnimation();
void DestroyKinemoAnimation();

// Skeleton node indices of bone path hashes for a skinned mesh. False, with
// "The input bones do not match the skeleton of the Avatar(<name>)..."
// reported once for the first hash the skeleton lacks (its index 65535).
bool BoneIndicesFromHashes(const kinemo::AvatarConstant* avatar, const char* avatarName, int32_t avatarInstanceID, const uint32_t* hashes,
                           uint32_t count, uint16_t* outIndices);
