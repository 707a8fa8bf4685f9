// The virtual button's component: its settings, its registry, and the press
// logic over the scene's touches.
#include "game/controls/VCButtonBase.h"

#include "game/GameScripts.h"

namespace VirtualControlScripts
{
VCButtonLogic* VCButtonBase::Logic()
{
    return LogicOf(this, static_cast<VCButtonSettings&>(*this), view, logic);
}

// Released graphics at the first update; no event, since it is released.
bool VCButtonBase::Init()
{
    EnsureTouchController(this);
    if (Logic() == nullptr)
        return false;
    logic->Init();
    AddInstance();
    return true;
}

void VCButtonBase::Update()
{
    if (Logic() != nullptr)
        logic->Update(VelkoEngine::Time::deltaTime(), CurrentTouchPool());
}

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
                   });
} // namespace VirtualControlScripts
