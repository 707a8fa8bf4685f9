#pragma once

// The virtual button's component: its settings (a second base), its
// registry, and the press logic over the scene's touches; the subclass shows
// the states and tests its hits (the view it hands over when made).
#include "game/controls/VCCollideableObject.h"
#include "game/controls/VCControlDelegates.h"

namespace VirtualControlScripts
{
struct VCButtonBase;
using VCButtonDelegate = VCControlDelegate<VCButtonBase>;

struct VCButtonBase : VCCollideableObject, VCButtonSettings
{
    static inline VCRegistry<VCButtonBase>* _instancesByVcName = nullptr;
    Trellis::ScriptString* vcName = nullptr;
    // Keyboard emulation: stored with the control, no behaviour on a device.
    bool debugKeyEnabled = false;
    int32_t debugTouchKey = int32_t(VelkoEngine::KeyCode::A);
    bool debugTouchKeyTogglesPress = false;
    // Kept with the control; nothing here reads it.
    bool _visible = false;

    // The subclass's graphics, set when it is made.
    VCButtonView* view = nullptr;
    std::unique_ptr<VCButtonLogic> logic;
    // Each run with the button.
    VCButtonDelegate* OnHold = nullptr;
    VCButtonDelegate* OnPress = nullptr;
    VCButtonDelegate* OnRelease = nullptr;
    void add_OnHold(VCButtonDelegate* handler) { OnHold = VCButtonDelegate::Combine(OnHold, handler); }
    void remove_OnHold(VCButtonDelegate* handler) { OnHold = VCButtonDelegate::Remove(OnHold, handler); }
    void add_OnPress(VCButtonDelegate* handler) { OnPress = VCButtonDelegate::Combine(OnPress, handler); }
    void remove_OnPress(VCButtonDelegate* handler) { OnPress = VCButtonDelegate::Remove(OnPress, handler); }
    void add_OnRelease(VCButtonDelegate* handler) { OnRelease = VCButtonDelegate::Combine(OnRelease, handler); }
    void remove_OnRelease(VCButtonDelegate* handler) { OnRelease = VCButtonDelegate::Remove(OnRelease, handler); }

    static VCButtonBase* GetInstance(const char* name) { return VirtualControlScripts::GetInstance<VCButtonBase>(name); }
    void AddInstance() { VirtualControlScripts::AddInstance(this, vcName); }
    // Made on first need, so a pad can reach its buttons before they start;
    // null once the button is gone.
    VCButtonLogic* Logic();

    bool Init();
    void Start() { Init(); }
    void Update();
    void OnDestroy() { logic.reset(); }

    bool Pressed() { return Logic() != nullptr && logic->Pressed(); }
    bool ForcePressed() { return Logic() != nullptr && logic->ForcePressed(); }
    void set_ForcePressed(bool value)
    {
        if (Logic() != nullptr)
            logic->SetForcePressed(value);
    }
    void ForceRelease()
    {
        if (Logic() != nullptr)
            logic->ForceRelease();
    }
    bool PressEnded() { return Logic() == nullptr || logic->PressEnded(); }
    float HoldTime() { return Logic() != nullptr ? logic->HoldTime() : 0.0f; }
    bool PressBeganThisFrame() { return Logic() != nullptr && logic->PressBeganThisFrame(); }
    bool PressEndedThisFrame() { return Logic() != nullptr && logic->PressEndedThisFrame(); }
};
} // namespace VirtualControlScripts
