// The analog joystick's component: its settings (a second base), its
// registry, and the logic that follows the captured finger; the subclass
// draws it and tests its hits.
#include "game/controls/VCAnalogJoystickBase.h"

#include "game/GameScripts.h"

namespace VirtualControlScripts
{
// Joins the joystick's engine component to VCAnalogJoystickLogic, which does the work. Init checks
// the parts, fills in defaults and prepares the logic; after that Update or LateUpdate, as
// useLateUpdate selects, feeds it time, touches and screen size through PerformUpdate. Logic hands
// out the logic object and, when it is first made, connects its double taps to the component's
// delegate.
VCAnalogJoystickLogic* VCAnalogJoystickBase::Logic()
{
    // Has to be read before LogicOf fills in logic. The handler is then added only on the call
    // that makes the object; adding it on each call would raise one double tap many times.
    const bool made = logic != nullptr;
    VCAnalogJoystickLogic* stick = LogicOf(this, static_cast<VCAnalogJoystickSettings&>(*this), view, logic);
    if (stick != nullptr && !made)
        stick->OnDoubleTap.push_back(
            [this](VCAnalogJoystickLogic&)
            {
                // The delegate is looked up at the moment of the tap, so subscribers added after
                // the logic was made are heard too.
                if (OnDoubleTap != nullptr)
                    OnDoubleTap->Invoke(this);
            });
    return stick;
}

bool VCAnalogJoystickBase::Init()
{
    EnsureTouchController(this);
    if (!movingPart)
    {
        DestroyWithError(gameObject(),
                         "movingPart is null, VCAnalogJoystick requires it to be assigned to a gameObject! Destroying this control.");
        return false;
    }
    // Both axes need a positive width: -1 to 1 gives 2 and passes, while equal ends give 0 and
    // destroy the control.
    if (rangeMax.x - rangeMin.x <= 0.0f || rangeMax.y - rangeMin.y <= 0.0f)
    {
        DestroyWithError(gameObject(), VCAnalogJoystickLogic::kInvertedRangeError);
        return false;
    }
    if (!basePart)
        basePart = gameObject();
    // Has to come after the check of movingPart, which is the fallback here, and before
    // InitCollider uses the result.
    if (!colliderObject)
        colliderObject = movingPart;
    InitCollider(colliderObject);
    // Calling Logic makes the object if needed, which is why logic can be used directly below.
    if (Logic() == nullptr)
        return false;
    logic->Init();
    AddInstance();
    // Set only after every check has passed, so PerformUpdate does nothing for a control whose
    // Init failed.
    initialised = true;
    return true;
}

void VCAnalogJoystickBase::PerformUpdate()
{
    if (initialised && Logic() != nullptr)
        logic->PerformUpdate(VelkoEngine::Time::time(), CurrentTouchPool(), ScreenSize());
}

void VCAnalogJoystickBase::Update()
{
    // The opposite test in LateUpdate means the logic advances once a frame, not twice.
    if (!useLateUpdate)
        PerformUpdate();
}

void VCAnalogJoystickBase::LateUpdate()
{
    if (useLateUpdate)
        PerformUpdate();
}

const VCDelegateRegistration<VCJoystickDelegate> s_VCJoystickDelegate("VCJoystickDelegate");

const GameScript<VCAnalogJoystickBase, VCCollideableObject>
    s_VCAnalogJoystickBase("VCAnalogJoystickBase",
                           [](auto& c)
                           {
                               using J = VCAnalogJoystickBase;
                               DescribeJoystick(c);
                               // The getters are registered under get_ names, the form in which
                               // scripts look up properties.
                               c.template Method<&J::AxisX>("get_AxisX");
                               c.template Method<&J::AxisY>("get_AxisY");
                               c.template Method<&J::AxisXRaw>("get_AxisXRaw");
                               c.template Method<&J::AxisYRaw>("get_AxisYRaw");
                               c.template Method<&J::MagnitudeSqr>("get_MagnitudeSqr");
                               c.template Method<&J::AngleRadians>("get_AngleRadians");
                               c.template Method<&J::AngleDegrees>("get_AngleDegrees");
                               c.template Method<&J::RangeX>("get_RangeX");
                               c.template Method<&J::RangeY>("get_RangeY");
                               c.template Method<&J::Dragging>("get_Dragging");
                               c.template Method<&J::TapCount>("get_TapCount");
                               c.template Method<&J::set_TapCount>("set_TapCount");
                               c.template Method<&J::RangeAdjust>("RangeAdjust");
                               c.template Method<&J::add_OnDoubleTap>("add_OnDoubleTap");
                               c.template Method<&J::remove_OnDoubleTap>("remove_OnDoubleTap");
                           });
} // namespace VirtualControlScripts
