#include "Runtime/Device/Hooks/AnimatorSkinning.h"

namespace
{
AnimatorSkinningHooks s_AnimatorSkinningHooks;
} // namespace

AnimatorSkinningHooks& GetAnimatorSkinningHooks()
{
    return s_AnimatorSkinningHooks;
}

