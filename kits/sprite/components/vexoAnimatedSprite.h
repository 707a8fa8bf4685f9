#pragma once

#include <cstdint>

#include "kits/sprite/components/vexoSpriteComponents.h"

namespace VexoScripts
{
// Older scenes' sprite that held its own animation settings: it forwards
// to an animator on its game object, made from those settings when the
// object has none.
struct vexoAnimatedSprite : vexoSprite
{
    vexoSpriteAnimator* _animator = nullptr;
    vexoSpriteAnimation* anim = nullptr;
    int32_t clipId = 0;
    bool playAutomatically = false;
    bool createCollider = false;

    // The older callbacks, script delegates: completion with the clip's id
    // in the library, frame events with the library's stored clip, its
    // frame and the frame's index.
    using AnimationCompleteDelegate = vexoKitEvent<vexoAnimatedSprite*, int32_t>;
    using AnimationEventDelegate = vexoKitEvent<vexoAnimatedSprite*, vexoSpriteAnimationClip*, vexoSpriteAnimationFrame*, int32_t>;
    AnimationCompleteDelegate* animationCompleteDelegate = nullptr;
    AnimationEventDelegate* animationEventDelegate = nullptr;
    static void ProxyCompletedHandler(void* user, VexoKit::vexoSpriteAnimator& animator, VexoKit::vexoSpriteAnimationClip* clip);
    static void ProxyEventTriggeredHandler(void* user, VexoKit::vexoSpriteAnimator& animator, VexoKit::vexoSpriteAnimationClip* clip,
                                           int frame);

    void Awake();
    void Start() { Animator(); }
    // The animator's callbacks become the relays above, replacing others.
    void OnEnable();
    void OnDisable();
    static bool g_paused() { return VexoKit::vexoSpriteAnimator::g_Paused(); }
    static void set_g_paused(bool value) { VexoKit::vexoSpriteAnimator::set_g_Paused(value); }
    static float DefaultFps() { return VexoKit::vexoSpriteAnimator::DefaultFps(); }
    // The default clip's forms: nothing without a default clip.
    void Play(float clipStartTime);
    void PlayFromFrame(int32_t frame);
    bool Paused();
    void set_Paused(bool value);
    float ClipTimeSeconds();
    float ClipFps();
    void set_ClipFps(float value);
    int32_t GetClipIdByName(Trellis::ScriptString* name);
    void SetFrame(int32_t frame, bool triggerEvent);
    void UpdateAnimation(float deltaTime);
    // The animator it forwards to, found or made first.
    vexoSpriteAnimator* Animator();
    // Added to the game object showing the first frame of the clip; the
    // library is kept for the animator it makes.
    static vexoAnimatedSprite* AddComponent(VelkoEngine::GameObject* gameObject, vexoSpriteAnimation* library, int32_t clipId);
    void Play();
    void Play(Trellis::ScriptString* name);
    void PlayFromFrame(Trellis::ScriptString* name, int32_t frame);
    void Stop();
    void StopAndResetFrame();
    void Pause();
    void Resume();
    bool Playing();
    bool IsPlaying(Trellis::ScriptString* name);
    void SetFrame(int32_t frame);
    vexoSpriteAnimation* Library();
    void set_Library(vexoSpriteAnimation* value);
    int32_t DefaultClipId();
    void set_DefaultClipId(int32_t value);
    void Play(Trellis::ScriptString* name, float clipStartTime);
    void Play(vexoSpriteAnimationClip* clip, float clipStartTime);
    void Play(vexoSpriteAnimationClip* clip, float clipStartTime, float overrideFps);
    vexoSpriteAnimationClip* CurrentClip();
    bool IsPlaying(vexoSpriteAnimationClip* clip);
    vexoSpriteAnimationClip* GetClipByName(Trellis::ScriptString* name);
};
} // namespace VexoScripts
