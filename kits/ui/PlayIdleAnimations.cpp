/*
 * Loops the "idle" clip and now and then fades in another clip whose name begins with "idle".
 * Start sorts the clips into loop and breaks; Update plays a break once mNextBreak has passed,
 * then sets the next time.
 */
#include "kits/ui/PlayIdleAnimations.h"

#include "Runtime/Simulation/Animation/Animation.h"
#include "kits/ui/UIActiveAnimation.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIKitLog.h"
#include "kits/ui/WexelTools.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Random.h"

namespace UI
{
void PlayIdleAnimations::Start()
{
    mAnim = FindAnimationAtOrBelow(transform());
    if (mAnim == nullptr)
    {
        UIKitWarning(WexelTools::GetHierarchy(gameObject()) + " has no Animation component");
        UIBehaviour::Destroy(this);
        return;
    }
    for (int i = 0, n = mAnim->GetStateCount(); i < n; ++i)
    {
        AnimationState* state = mAnim->GetStateAtIndex(i);
        if (state == nullptr)
            continue;
        const std::string& clip = state->GetName();
        // The exact name is the loop; "idle2" would be a break, as rfind from position 0 matches
        // only a prefix.
        if (clip == "idle")
        {
            state->SetLayer(0);
            mIdle = state;
            mAnim->Play(*state, Animation::kStopSameLayer);
        }
        else if (clip.rfind("idle", 0) == 0)
        {
            // A layer of their own lets breaks stop one another without stopping the loop on layer
            // 0.
            state->SetLayer(1);
            mBreaks.push_back(state);
        }
    }
    if (mBreaks.empty())
        UIBehaviour::Destroy(this);
}

void PlayIdleAnimations::Update()
{
    const float now = VelkoEngine::Time::time();
    if (mNextBreak >= now || mBreaks.empty())
        return;
    AnimationState* next = mBreaks[0];
    float rest = VelkoEngine::Random::Range(5.0f, 15.0f);
    if (mBreaks.size() > 1)
    {
        int index = VelkoEngine::Random::Range(0, int(mBreaks.size()) - 1);
        // Avoids repeating the last break: with three breaks, drawing 1 after 1 gives 2.
        if (index == mLastIndex)
            index = (index + 1) % int(mBreaks.size());
        mLastIndex = index;
        next = mBreaks[size_t(index)];
        rest = VelkoEngine::Random::Range(2.0f, 8.0f);
    }
    mAnim->CrossFade(*next, Animation::kStopSameLayer, 0.3f, true);
    // The rest counts from the clip's end: at 10 s, a 3 s clip and a rest of 5 give 18 s.
    mNextBreak = now + next->GetLength() + rest;
}

namespace
{
const ClassAttributes<PlayIdleAnimations> s_PlayIdleAnimationsClassAttributes{
    VelkoEngine::ComponentMenu("Wexel/Examples/Play Idle Animations")};
} // namespace
} // namespace UI
