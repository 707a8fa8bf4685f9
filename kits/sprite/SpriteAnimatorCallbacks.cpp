/*
 * Bridges a sprite animator's clip events to plain function callbacks that receive the clip's
 * name. Each setter finds the animator on the object, stores the caller's callback and user
 * pointer in the animator's hook fields, and then installs a relay. When the event comes, the
 * relay reads those fields back and calls the hook.
 */
#include "kits/sprite/SpriteAnimatorCallbacks.h"

#include "kits/sprite/components/vexoSpriteComponents.h"

namespace
{
using VexoScripts::vexoSpriteAnimator;

vexoSpriteAnimator* SpriteAnimatorOn(VelkoEngine::GameObject* object)
{
    if (!VelkoEngine::Object::op_Implicit(object))
        return nullptr;
    VelkoEngine::Ref<vexoSpriteAnimator> animator = object->GetComponent<vexoSpriteAnimator>();
    return animator ? animator.get() : nullptr;
}

const char* ClipName(const VexoKit::vexoSpriteAnimationClip* clip)
{
    // The pointer is borrowed from the clip's own name, so a callback that needs the text later
    // must copy it. A null clip is reported as an empty name.
    return clip != nullptr ? clip->name.c_str() : "";
}

void RelayCompleted(void* user, VexoKit::vexoSpriteAnimator&, VexoKit::vexoSpriteAnimationClip* clip)
{
    auto* animator = static_cast<vexoSpriteAnimator*>(user);
    if (animator->m_HookCompleted != nullptr)
        animator->m_HookCompleted(animator->m_HookCompletedUser, ClipName(clip));
}

void RelayFrameEvent(void* user, VexoKit::vexoSpriteAnimator&, VexoKit::vexoSpriteAnimationClip* clip, int frame)
{
    auto* animator = static_cast<vexoSpriteAnimator*>(user);
    if (animator->m_HookFrameEvent != nullptr)
        animator->m_HookFrameEvent(animator->m_HookFrameEventUser, ClipName(clip), frame);
}
} // namespace

bool VexoScripts::SetSpriteClipCompleted(VelkoEngine::GameObject* object, SpriteClipCompleted callback, void* user)
{
    vexoSpriteAnimator* animator = SpriteAnimatorOn(object);
    if (animator == nullptr)
        return false;
    animator->m_HookCompleted = callback;
    animator->m_HookCompletedUser = user;
    // The animator is passed as the relay's user pointer because the relay casts it straight back
    // to this type. A null callback removes the relay too.
    animator->SetAnimationCompleted(callback != nullptr ? &RelayCompleted : nullptr, callback != nullptr ? animator : nullptr);
    return true;
}

bool VexoScripts::SetSpriteClipFrameEvent(VelkoEngine::GameObject* object, SpriteClipFrameEvent callback, void* user)
{
    vexoSpriteAnimator* animator = SpriteAnimatorOn(object);
    if (animator == nullptr)
        return false;
    animator->m_HookFrameEvent = callback;
    animator->m_HookFrameEventUser = user;
    animator->SetAnimationEventTriggered(callback != nullptr ? &RelayFrameEvent : nullptr, callback != nullptr ? animator : nullptr);
    return true;
}
