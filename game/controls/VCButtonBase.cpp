// The virtual button's component: its settings, its registry, and the press
// logic over the scene's touches.
#include "game/controls/VCButtonBase.h"

#include "game/GameScripts.h"

namespace VirtualControlScripts
{
VCButtonLogic* VCButtonBase::Logic()
{
    // Noted before LogicOf can fill the field, so that the relays below are added only on the call
    // that makes the logic. Adding them on each call would run a handler several times for one
    // press.
    const bool made = logic != nullptr;
    VCButtonLogic* button = LogicOf(this, static_cast<VCButtonSettings&>(*this), view, logic);
    if (button != nullptr && !made)
    {
        // The logic's lists run the script handlers as they stand then.
        const auto relay = [this](VCButtonDelegate* VCButtonBase::*handlers)
        {
            // The relay keeps a pointer to the member, not the handler list itself. add_OnPress
            // and its siblings replace the list with a combined one, so reading the member when
            // the event fires picks up handlers added or removed after the logic was made.
            return [this, handlers](VCButtonLogic&)
            {
                // Null while no handler has been added, or once the last one is removed; the event
                // then passes without effect.
                if (this->*handlers != nullptr)
                    (this->*handlers)->Invoke(this);
            };
        };
        button->OnHold.push_back(relay(&VCButtonBase::OnHold));
        button->OnPress.push_back(relay(&VCButtonBase::OnPress));
        button->OnRelease.push_back(relay(&VCButtonBase::OnRelease));
    }
    return button;
}

// Released graphics at the first update; no event, since it is released.
bool VCButtonBase::Init()
{
    EnsureTouchController(this);
    // Null once the button is gone: the start stops here and the button is not entered in the
    // registry. Otherwise the logic may be older than this start, made when a pad asked for it.
    if (Logic() == nullptr)
        return false;
    logic->Init();
    AddInstance();
    return true;
}

void VCButtonBase::Update()
{
    // Asks through Logic() instead of reading the field, so the logic is made if nothing has
    // needed it yet, and a button that is gone skips the frame.
    if (Logic() != nullptr)
        logic->Update(VelkoEngine::Time::deltaTime(), CurrentTouchPool());
}

const VCDelegateRegistration<VCButtonDelegate> s_VCButtonDelegate("VCButtonDelegate");

// The strings are the names script code sees, so they must stay as they are even if a C++ member
// is renamed. Fields come from two structs, the component and its settings base, hence the two
// aliases.
const GameScript<VCButtonBase, VCCollideableObject>
    s_VCButtonBase("VCButtonBase",
                   [](auto& c)
                   {
                       using B = VCButtonBase;
                       using S = VCButtonSettings;
                       c.Field("vcName", &B::vcName);
                       c.Field("touchMustBeginOnCollider", &S::touchMustBeginOnCollider);
                       c.Field("releaseOnMoveOut", &S::releaseOnMoveOut);
                       c.Field("anyTouchActivatesControl", &S::anyTouchActivatesControl);
                       c.Field("toggle", &S::toggle);
                       c.Field("skipCollisionDetection", &S::skipCollisionDetection);
                       c.Field("debugKeyEnabled", &B::debugKeyEnabled);
                       c.Field("debugTouchKey", &B::debugTouchKey);
                       c.Field("debugTouchKeyTogglesPress", &B::debugTouchKeyTogglesPress);
                       c.template Method<&B::Pressed>("get_Pressed");
                       c.template Method<&B::ForcePressed>("get_ForcePressed");
                       c.template Method<&B::set_ForcePressed>("set_ForcePressed");
                       c.template Method<&B::ForceRelease>("ForceRelease");
                       c.template Method<&B::PressEnded>("get_PressEnded");
                       c.template Method<&B::HoldTime>("get_HoldTime");
                       c.template Method<&B::PressBeganThisFrame>("get_PressBeganThisFrame");
                       c.template Method<&B::PressEndedThisFrame>("get_PressEndedThisFrame");
                       // The handler lists are not registered as fields; scripts reach them
                       // through these add and remove pairs, which keep the combining in one
                       // place.
                       c.template Method<&B::add_OnHold>("add_OnHold");
                       c.template Method<&B::remove_OnHold>("remove_OnHold");
                       c.template Method<&B::add_OnPress>("add_OnPress");
                       c.template Method<&B::remove_OnPress>("remove_OnPress");
                       c.template Method<&B::add_OnRelease>("add_OnRelease");
                       c.template Method<&B::remove_OnRelease>("remove_OnRelease");
                   });
} // namespace VirtualControlScripts
