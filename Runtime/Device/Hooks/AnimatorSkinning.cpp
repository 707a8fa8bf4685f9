/*
 * Holds one program-wide instance of each hook record; the getters return references, so a filled
 * hook is seen by every caller.
 */
#include "Runtime/Device/Hooks/AnimatorSkinning.h"

namespace
{
AnimatorSkinningHooks s_AnimatorSkinningHooks;
AnimatedRendererHooks s_AnimatedRendererHooks;
} // namespace

AnimatorSkinningHooks& GetAnimatorSkinningHooks()
{
    return s_AnimatorSkinningHooks;
}

AnimatedRendererHooks& GetAnimatedRendererHooks()
{
    return s_AnimatedRendererHooks;
}
