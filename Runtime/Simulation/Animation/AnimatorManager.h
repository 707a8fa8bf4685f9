#pragma once

#include <vector>

class Animator;

// The animators to update, in two lists by update mode: those that move with
// the physics step (evaluated before it, written after it, every fixed step)
// and all others (evaluated and written once a frame after the scripts'
// Update). Each animator keeps its own position in its list, so adding and
// removing are constant time; the lists keep no order.
class AnimatorManager
{
public:
    virtual void FixedUpdateEvaluate();
    virtual void FixedUpdateWrite();
    virtual void UpdateEvaluate();
    virtual void UpdateWrite();

    // Refuses a disabled or inactive animator and one without a controller.
    void AddAnimator(Animator& animator);
    // Swaps the last animator of its list into its place.
    void RemoveAnimator(Animator& animator);

    const std::vector<Animator*>& GetAnimators() const { return m_Animators; }
    const std::vector<Animator*>& GetFixedAnimators() const { return m_FixedAnimators; }

protected:
    ~AnimatorManager() = default;

private:
    friend void CleanupAnimatorManager();
    std::vector<Animator*> m_Animators;
    std::vector<Animator*> m_FixedAnimators;
};

// Made with the animator class at start-up, which also fills the four
// player-loop hooks; gone at shutdown.
void InitializeAnimatorManager();
void CleanupAnimatorManager();
AnimatorManager* GetAnimatorManager();
