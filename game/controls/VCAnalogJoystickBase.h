#pragma once

// The analog joystick's component: its settings (a second base), its
// registry, and the logic that follows the captured finger; the subclass
// draws it and tests its hits (the view it hands over when made).
#include "game/controls/VCCollideableObject.h"
#include "game/controls/VCControlDelegates.h"

namespace VirtualControlScripts
{
struct VCAnalogJoystickBase;
using VCJoystickDelegate = VCControlDelegate<VCAnalogJoystickBase>;

struct VCAnalogJoystickBase : VCCollideableObject, VCAnalogJoystickSettings
{
    static inline VCRegistry<VCAnalogJoystickBase>* _instancesByVcName = nullptr;
    Trellis::ScriptString* vcName = nullptr;
    Ref<GameObject> movingPart = nullptr;
    Ref<GameObject> basePart = nullptr;
    Ref<GameObject> colliderObject = nullptr;
    // Keyboard emulation: stored with the control, no behaviour on a device.
    bool debugKeysEnabled = false;
    float debugTouchMovementSpeedPixels = 100.0f;
    int32_t debugTouchKey = int32_t(VelkoEngine::KeyCode::LeftControl);
    bool debugTouchKeyTogglesTouch = false;
    int32_t debugLeftKey = int32_t(VelkoEngine::KeyCode::LeftArrow);
    int32_t debugRightKey = int32_t(VelkoEngine::KeyCode::RightArrow);
    int32_t debugUpKey = int32_t(VelkoEngine::KeyCode::UpArrow);
    int32_t debugDownKey = int32_t(VelkoEngine::KeyCode::DownArrow);

    // The subclass's drawing, set when it is made.
    VCJoystickView* view = nullptr;
    std::unique_ptr<VCAnalogJoystickLogic> logic;
    bool initialised = false;
    // Run on every second tap.
    VCJoystickDelegate* OnDoubleTap = nullptr;
    void add_OnDoubleTap(VCJoystickDelegate* handler) { OnDoubleTap = VCJoystickDelegate::Combine(OnDoubleTap, handler); }
    void remove_OnDoubleTap(VCJoystickDelegate* handler) { OnDoubleTap = VCJoystickDelegate::Remove(OnDoubleTap, handler); }

    static VCAnalogJoystickBase* GetInstance(const char* name) { return VirtualControlScripts::GetInstance<VCAnalogJoystickBase>(name); }
    void AddInstance() { VirtualControlScripts::AddInstance(this, vcName); }
    // Made on first need, so a pad can ask a stick that has not started;
    // null once the stick is gone.
    VCAnalogJoystickLogic* Logic();

    // The base part of the start; false when the stick was destroyed.
    bool Init();
    void PerformUpdate();
    void Update();
    void LateUpdate();
    // A stick that goes lets go of its finger.
    void OnDestroy() { logic.reset(); }

    // What other code reads.
    float AxisX() { return Logic() != nullptr ? logic->AxisX() : 0.0f; }
    float AxisY() { return Logic() != nullptr ? logic->AxisY() : 0.0f; }
    float AxisXRaw() { return Logic() != nullptr ? logic->AxisXRaw() : 0.0f; }
    float AxisYRaw() { return Logic() != nullptr ? logic->AxisYRaw() : 0.0f; }
    float MagnitudeSqr() { return Logic() != nullptr ? logic->MagnitudeSqr() : 0.0f; }
    float AngleRadians() { return Logic() != nullptr ? logic->AngleRadians() : 0.0f; }
    float AngleDegrees() { return Logic() != nullptr ? logic->AngleDegrees() : 0.0f; }
    float RangeX() { return rangeMax.x - rangeMin.x; }
    float RangeY() { return rangeMax.y - rangeMin.y; }
    bool Dragging() { return Logic() != nullptr && logic->Dragging(); }
    int32_t TapCount() { return Logic() != nullptr ? logic->TapCount : 0; }
    void set_TapCount(int32_t value)
    {
        if (Logic() != nullptr)
            logic->TapCount = value;
    }
    static float RangeAdjust(float value, float min, float max) { return VirtualControls::RangeAdjust(value, min, max); }
};

// The fields and members every joystick registers.
template <class C> void DescribeJoystick(C& c)
{
    using J = VCAnalogJoystickBase;
    using S = VCAnalogJoystickSettings;
    c.Field("vcName", &J::vcName);
    c.Field("movingPart", &J::movingPart);
    c.Field("basePart", &J::basePart);
    c.Field("colliderObject", &J::colliderObject);
    c.Field("visibleWhenNotActive", &S::visibleWhenNotActive);
    c.Field("positionAtTouchLocation", &S::positionAtTouchLocation);
    c.Field("positionAtTouchLocationAreaMin", &S::positionAtTouchLocationAreaMin);
    c.Field("positionAtTouchLocationAreaMax", &S::positionAtTouchLocationAreaMax);
    c.Field("stopDraggingOnMoveOut", &S::stopDraggingOnMoveOut);
    c.Field("anyTouchActivatesControl", &S::anyTouchActivatesControl);
    c.Field("measureDeltaRelativeToCenter", &S::measureDeltaRelativeToCenter);
    c.Field("hideMovingPart", &S::hideMovingPart);
    c.Field("useLateUpdate", &S::useLateUpdate);
    c.Field("requireExclusiveTouch", &S::requireExclusiveTouch);
    c.Field("dragDeltaMagnitudeMaxPixels", &S::dragDeltaMagnitudeMaxPixels);
    c.Field("tapCountResetTime", &S::tapCountResetTime);
    c.Field("dragScaleFactor", &S::dragScaleFactor);
    c.Field("rangeMin", &S::rangeMin);
    c.Field("rangeMax", &S::rangeMax);
    c.Field("debugKeysEnabled", &J::debugKeysEnabled);
    c.Field("debugTouchMovementSpeedPixels", &J::debugTouchMovementSpeedPixels);
    c.Field("debugTouchKey", &J::debugTouchKey);
    c.Field("debugTouchKeyTogglesTouch", &J::debugTouchKeyTogglesTouch);
    c.Field("debugLeftKey", &J::debugLeftKey);
    c.Field("debugRightKey", &J::debugRightKey);
    c.Field("debugUpKey", &J::debugUpKey);
    c.Field("debugDownKey", &J::debugDownKey);
}
} // namespace VirtualControlScripts
