#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Rendering/Renderers/RendererAnimationBinding.h"

namespace kinemo
{
struct AvatarConstant;
}

// The animation module's face to other areas (published as IAnimation):
// the custom animation bindings that other areas register at start-up go to
// the generic binding cache.
class KinemoAnimation : public IAnimation
{
public:
    void RegisterCustomBinding(int32_t classID, int32_t bindingType, const IAnimationBinding& binding) override;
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
