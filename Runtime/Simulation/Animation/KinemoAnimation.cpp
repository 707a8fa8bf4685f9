/*
 * Owns the animation module's single instance and offers two services around it: passing custom
 * bindings on to the generic binding cache, and turning bone hashes into skeleton indices.
 * Creation builds the instance once and publishes it through SetIAnimation; destruction ends it
 * and publishes null. The bone lookup uses neither the instance nor the cache.
 */
#include "Runtime/Simulation/Animation/KinemoAnimation.h"

#include "Runtime/Simulation/Animation/GenericBindingCache.h"

#include "Runtime/Simulation/Animation/kinemo/AvatarConstant.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"

namespace
{
KinemoAnimation* s_Instance = nullptr;
}

void KinemoAnimation::RegisterCustomBinding(int32_t classID, int32_t bindingType, const IAnimationBinding& binding)
{
    // Without a cache the registration is dropped silently, so the cache must exist before areas
    // register.
    if (GenericBindingCache* cache = GetGenericBindingCache())
        cache->RegisterCustomBinding(classID, bindingType, binding);
}

KinemoAnimation* GetKinemoAnimation()
{
    return s_Instance;
}

void CreateKinemoAnimation()
{
    if (s_Instance == nullptr)
    {
        void* memory = AllocateWithLabelDefaultOptions(sizeof(KinemoAnimation), kMemAnimation, false, 16, __FILE__, __LINE__);
        s_Instance = new (memory) KinemoAnimation();
    }
    // Outside the check, so a second call publishes the existing instance again instead of
    // building another.
    SetIAnimation(s_Instance);
}

void DestroyKinemoAnimation()
{
    if (s_Instance != nullptr)
    {
        // The instance was built by placement new, so its destructor is run by hand before the
        // memory goes back under the same label.
        s_Instance->~KinemoAnimation();
        FreeWithLabel(s_Instance, kMemAnimation);
    }
    s_Instance = nullptr;
    SetIAnimation(nullptr);
}

bool BoneIndicesFromHashes(const kinemo::AvatarConstant* avatar, const char* avatarName, int32_t avatarInstanceID, const uint32_t* hashes,
                           uint32_t count, uint16_t* outIndices)
{
    if (count == 0)
        return true;
    if (avatar == nullptr || avatar->m_AvatarSkeleton.IsNull())
        return false;
    const kinemo::Skeleton& skeleton = *avatar->m_AvatarSkeleton;
    for (uint32_t i = 0; i < count; ++i)
    {
        const int32_t node = kinemo::FindSkeletonNode(skeleton, hashes[i]);
        // Stored before the check: a missing bone leaves 65535 here, and the entries after it stay
        // unwritten.
        outIndices[i] = uint16_t(node);
        if (node < 0)
        {
            const std::string message = std::string("The input bones do not match the skeleton of the Avatar(") + (avatarName != nullptr ? avatarName : "NULL") +
                                        ").\nPlease check if the Avatar is generated in optimized mode, or if the Avatar is valid for the attached "
                                        "SkinnedMeshRenderer.";
            ErrorStringObject(message.c_str(), avatarInstanceID);
            return false;
        }
    }
    return true;
}
