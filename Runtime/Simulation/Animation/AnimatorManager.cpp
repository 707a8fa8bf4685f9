#include "Runtime/Simulation/Animation/AnimatorManager.h"

#include <cmath>

#include "Runtime/Simulation/Animation/Animator.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"

namespace
{
AnimatorManager* s_Manager = nullptr;

// Only the cleanup ends the manager.
class OwnedAnimatorManager final : public AnimatorManager
{
};

// The last animator takes the removed one's place and learns its new index;
// the removed one's index is cleared after, so removing the last leaves -1.
void RemoveFrom(std::vector<Animator*>& list, Animator& animator, int32_t Animator::*index)
{
    const int32_t at = animator.*index;
    if (at == -1)
        return;
    Animator* last = list.back();
    list[size_t(at)] = last;
    last->*index = at;
    animator.*index = -1;
    list.pop_back();
}

struct PassTimes
{
    float delta = 0.0f;
    float unscaled = 0.0f;
};

// The fixed passes run with a non-zero fixed step.
bool FixedStepTimes(PassTimes& times)
{
    TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr || time->GetFixedDeltaTime() == 0.0f)
        return false;
    times.delta = time->GetFixedDeltaTime();
    times.unscaled = 0.0f;
    return true;
}

// The frame passes run while time advances, and while the world is paused
// (time scale 0) as long as real time does, so unscaled animators go on.
bool FrameTimes(PassTimes& times)
{
    TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
        return false;
    times.delta = time->GetDeltaTime();
    times.unscaled = time->GetUnscaledDeltaTime();
    return times.delta > 0.0f || (std::fabs(time->GetTimeScale()) <= 1e-6f && times.unscaled > 0.0f);
}

// An empty list returns at once, without reading the time.
void RunPass(const std::vector<Animator*>& list, bool (*times)(PassTimes&), int pass)
{
    PassTimes step;
    if (!list.empty() && times(step))
        Animator::UpdateAnimators(list.data(), int(list.size()), pass, step.delta, step.unscaled);
}
} // namespace

void AnimatorManager::AddAnimator(Animator& animator)
{
    if (!animator.GetEnabled() || animator.GetGameObjectPtr() == nullptr || !animator.GetGameObject().IsActiveInHierarchy())
        return;
    if (!animator.HasController())
        return;
    if (animator.m_UpdateMode == Animator::kUpdateAnimatePhysics)
    {
        animator.m_FixedManagerIndex = int32_t(m_FixedAnimators.size());
        m_FixedAnimators.push_back(&animator);
    }
    else
    {
        animator.m_ManagerIndex = int32_t(m_Animators.size());
        m_Animators.push_back(&animator);
    }
}

void AnimatorManager::RemoveAnimator(Animator& animator)
{
    RemoveFrom(m_Animators, animator, &Animator::m_ManagerIndex);
    RemoveFrom(m_FixedAnimators, animator, &Animator::m_FixedManagerIndex);
}

void AnimatorManager::FixedUpdateEvaluate()
{
    RunPass(m_FixedAnimators, &FixedStepTimes, Animator::kFirstPass);
}

void AnimatorManager::FixedUpdateWrite()
{
    RunPass(m_FixedAnimators, &FixedStepTimes, Animator::kSecondPass);
}

void AnimatorManager::UpdateEvaluate()
{
    RunPass(m_Animators, &FrameTimes, Animator::kFirstPass);
}

void AnimatorManager::UpdateWrite()
{
    RunPass(m_Animators, &FrameTimes, Animator::kSecondPass);
}

void InitializeAnimatorManager()
{
    s_Manager = new OwnedAnimatorManager();
}

void CleanupAnimatorManager()
{
    delete static_cast<OwnedAnimatorManager*>(s_Manager);
    s_Manager = nullptr;
}

AnimatorManager* GetAnimatorManager()
{
    return s_Manager;
}
