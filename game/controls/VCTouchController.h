#pragma once

// The scene's touch tracker: it copies the platform's touches into its own
// records every frame, and only one may be in a scene.
#include "game/controls/VirtualControlScriptSupport.h"

namespace VirtualControlScripts
{
struct VCTouchController : VelkoEngine::TrellisBehaviour
{
    static constexpr int kMaxTouches = VCTouchPool::kMaxTouches;
    bool multitouch = true;
    // The records, made in Awake and reused for the tracker's life.
    std::unique_ptr<VCTouchPool> pool;

    // The records in slot order; the Began, Moved and Stationary ones
    // (refilled after each update, empty before the first); the first with
    // a finger id (-1: the first free one), or null.
    std::array<VCTouchWrapper, kMaxTouches>& touches() { return Pool().Records(); }
    const std::vector<VCTouchWrapper*>& ActiveTouches() { return Pool().ActiveTouches(); }
    VCTouchWrapper* GetTouch(int32_t fingerId) { return Pool().GetTouch(fingerId); }
    VCTouchPool& Pool()
    {
        if (pool == nullptr)
            pool = std::make_unique<VCTouchPool>();
        return *pool;
    }

    // A tracker of an earlier scene that is gone reads as none.
    static VCTouchController* Instance() { return ScriptInstanceSlot<VCTouchController>::Get(); }
    static void ResetInstance() { ScriptInstanceSlot<VCTouchController>::Set(nullptr); }

    void Awake()
    {
        set_useGUILayout(false);
        if (Instance() != nullptr && Instance() != this)
        {
            DestroyWithError(gameObject(), "Only one VCTouchController can be in a scene!  Destroying the gameObject with this component.");
            return;
        }
        ScriptInstanceSlot<VCTouchController>::Set(this);
        pool = std::make_unique<VCTouchPool>();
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
        Pool().Update(touches, [](const char* warning) { VelkoEngine::Debug::LogWarning(Text(warning)); });
    }
};
} // namespace VirtualControlScripts
