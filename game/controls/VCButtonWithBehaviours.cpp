// A button with an up and a pressed graphic: the component switched on for
// each state, and the touch area's collider.
#include "game/controls/VCButtonWithBehaviours.h"

#include "game/GameScripts.h"

namespace VirtualControlScripts
{
bool VCButtonBehaviourView::Colliding(const VCTouchWrapper& touch)
{
    return owner.AABBContains(touch.position.x, touch.position.y);
}

// The two graphics get opposite states, so one goes off as the other comes on. Either may be null,
// as with a button that has just one graphic, and is then skipped. The UI kit's view calls this
// first and then switches its sprites.
void VCButtonBehaviourView::ShowPressedState(bool pressed)
{
    if (owner._upBehaviour)
        owner._upBehaviour->set_enabled(!pressed);
    if (owner._pressedBehavior)
        owner._pressedBehavior->set_enabled(pressed);
}

bool VCButtonWithBehaviours::Init()
{
    VCButtonBase::Init();
    // Only when both are missing: a button with just a pressed graphic keeps upStateObject null.
    if (!upStateObject && !pressedStateObject)
    {
        VelkoEngine::Debug::LogWarning(Text("No up or pressed state GameObjects specified! Setting upStateObject to this.gameObject."));
        upStateObject = gameObject();
    }
    // An assigned collider object wins; otherwise the up graphic serves as the touch area, then
    // the pressed one. With only pressedStateObject set, that object takes the touches.
    if (!colliderObject)
        colliderObject = upStateObject ? upStateObject.get() : pressedStateObject ? pressedStateObject.get() : gameObject();
    // Also finds the camera for that object, which the hit test needs as much as the collider.
    InitCollider(colliderObject);
    // The object goes at the end of the frame; the start goes on.
    if (_requireCollider && !_collider)
        DestroyWithError(gameObject(), "colliderObject must have a Collider component!  Destroying this control.");
    // Runs after the fallback above, since the views look up their components from upStateObject
    // and pressedStateObject. The call goes through the view given to UseView, so a subclass finds
    // its own kind of graphic.
    behaviourView->InitBehaviours();
    return true;
}

const GameScript<VCButtonWithBehaviours, VCButtonBase> s_VCButtonWithBehaviours("VCButtonWithBehaviours",
                                                                                [](auto& c)
                                                                                {
                                                                                    using B = VCButtonWithBehaviours;
                                                                                    // Just the three object references are registered;
                                                                                    // the behaviours are found again from them at each
                                                                                    // start, and _requireCollider is set by the
                                                                                    // constructor.
                                                                                    c.Field("upStateObject", &B::upStateObject);
                                                                                    c.Field("pressedStateObject", &B::pressedStateObject);
                                                                                    c.Field("colliderObject", &B::colliderObject);
                                                                                });
} // namespace VirtualControlScripts
