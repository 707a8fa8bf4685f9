#pragma once

// The scene's touch tracker: it reads the platform's touches into the
// shared records every frame, and only one may be in a scene.
#include "game/controls/VirtualControlScriptSupport.h"

namespace VirtualControlScripts
{
struct VCTouchController : VelkoEngine::TrellisBehaviour
{
    static constexpr int kMaxTouches = VCTouchPool::kMaxTouches;
    bool multitouch = true;

    // The pool's records in slot order; the Began, Moved and Stationary ones
    // (refilled after each update, empty before the first); the first with
    // a finger id (-1: the first free one), or null.
    std::array<VCTouchWrapper, kMaxTouches>& touches() { return SharedTouchPool().Records(); }
    const std::vector<VCTouchWrapper*>& ActiveTouches() { return SharedTouchPool().ActiveTouches(); }
    VCTouchWrapper* GetTouch(int32_t fingerId) { return SharedTouchPool().GetTouch(fingerId); }

    static VCTouchController* Instance() { return ScriptInstanceSlot<VCTouchController>::Get(); }
    static void ResetInstance() { ScriptInstanceSlot<VCTouchController>::Set(nullptr); }

    void Awake()
    {
        if (Instance() != nullptr && Instance() != this)
        {
            DestroyWithError(gameObject(), "Only one VCTouchController can be in a scene!  Destroying the gameObject with this component.");
            return;
        }
        ScriptInstanceSlot<VCTouchController>::Set(this);
        SharedTouchPool() = VCTouchPool();
        VCAnalogJoystickBase::TouchesInUse().clear();
    }

    void Update()
    {
        Input::set_multiTouchEnabled(multitouch);
        std::vector<VCPlatformTouch> touches;
        const int32_t count = Input::touchCount();
        for (int32_t i = 0; i < count; ++i)
        {
            const VelkoEngine::Touch touch = Input::GetTouch(i);
            touches.push_back(VCPlatformTouch{touch.fingerId(), int32_t(touch.phase()), touch.position(), touch.deltaPosition()});
        }
        SharedTouchPool().Update(touches, [](const char* warning) { VelkoEngine::Debug::LogWarning(Text(warning)); });
    }
};
} // namespace VirtualControlScripts
