#pragma once

// A button with an up and a pressed graphic: the component switched on for
// each state, and the touch area's collider.
#include "game/controls/VCButtonBase.h"

namespace VirtualControlScripts
{
struct VCButtonWithBehaviours;

// Shows the state by enabling the state's component, and tests hits against
// the collider; a subclass that finds other components gives its own.
struct VCButtonBehaviourView : VCButtonView
{
    explicit VCButtonBehaviourView(VCButtonWithBehaviours& owner) : owner(owner) {}
    bool Colliding(const VCTouchWrapper& touch) override;
    void ShowPressedState(bool pressed) override;
    // Finds the state's components (none here).
    virtual void InitBehaviours() {}
    VCButtonWithBehaviours& owner;
};

struct VCButtonWithBehaviours : VCButtonBase
{
    Ref<GameObject> upStateObject = nullptr;
    Ref<GameObject> pressedStateObject = nullptr;
    Ref<GameObject> colliderObject = nullptr;
    Ref<VelkoEngine::Behaviour> _upBehaviour = nullptr;
    Ref<VelkoEngine::Behaviour> _pressedBehavior = nullptr;
    bool _requireCollider = true;

    VCButtonBehaviourView behaviours{*this};
    VCButtonBehaviourView* behaviourView = nullptr;

    VCButtonWithBehaviours() { UseView(behaviours); }
    // A subclass's graphics in place of these.
    void UseView(VCButtonBehaviourView& shown)
    {
        view = &shown;
        behaviourView = &shown;
    }

    bool Init();
    void Start() { Init(); }
};
} // namespace VirtualControlScripts
