#pragma once

#include <string>

#include "kits/sprite/animation/vexoSpriteAnimation.h"

namespace VexoKit
{
class vexoSpriteAnimator;

// What an animator shows its frames on: the sprite of its game object.
class vexoAnimatorSpriteTarget
{
public:
    virtual ~vexoAnimatorSpriteTarget() = default;
    virtual void SetSprite(vexoSpriteCollectionData* collection, int spriteId) = 0;
};

// Plays the clips of a library on a sprite: a clip clock in frames, folded
// by the wrap mode into a frame index, with frame events and completion.
class vexoSpriteAnimator
{
public:
    using CompletedCallback = void (*)(void* user, vexoSpriteAnimator& animator, vexoSpriteAnimationClip* clip);
    using EventCallback = void (*)(void* user, vexoSpriteAnimator& animator, vexoSpriteAnimationClip* clip, int frame);
    // A uniform draw from 0 .. count - 1 (the engine's random range).
    using RandomRange = int (*)(int count);

    vexoSpriteAnimation* library = nullptr;
    int32_t defaultClipId = 0;
    bool playAutomatically = false;

    // Callbacks: one of each, with a user pointer.
    CompletedCallback AnimationCompleted = nullptr;
    void* animationCompletedUser = nullptr;
    EventCallback AnimationEventTriggered = nullptr;
    void* animationEventUser = nullptr;

    explicit vexoSpriteAnimator(vexoAnimatorSpriteTarget* sprite = nullptr) : m_Sprite(sprite) {}

    vexoAnimatorSpriteTarget* Sprite() const { return m_Sprite; }
    void SetTarget(vexoAnimatorSpriteTarget* sprite) { m_Sprite = sprite; }
    static void SetRandomRange(RandomRange range);

    vexoSpriteAnimationClip* DefaultClip() const { return GetClipById(defaultClipId); }
    vexoSpriteAnimationClip* GetClipById(int id) const { return library ? library->GetClipById(id) : nullptr; }
    vexoSpriteAnimationClip* GetClipByName(const std::string& name) const { return library ? library->GetClipByName(name) : nullptr; }
    int GetClipIdByName(const std::string& name) const { return library ? library->GetClipIdByName(name) : -1; }
    vexoSpriteAnimationClip* GetClipByNameVerbose(const std::string& name) const;
    static void ClipNameError(const std::string& name);
    static void ClipIdError(int id);

    static constexpr float DefaultFps() { return 0.0f; }
    void Play();
    void Play(const std::string& name);
    void Play(vexoSpriteAnimationClip* clip) { Play(clip, 0.0f, DefaultFps()); }
    void Play(vexoSpriteAnimationClip* clip, float clipStartTime, float overrideFps);
    void PlayFrom(float clipStartTime);
    void PlayFrom(vexoSpriteAnimationClip* clip, float clipStartTime) { Play(clip, clipStartTime, DefaultFps()); }
    void PlayFrom(const std::string& name, float clipStartTime);
    void PlayFromFrame(int frame);
    void PlayFromFrame(vexoSpriteAnimationClip* clip, int frame);
    void PlayFromFrame(const std::string& name, int frame) { PlayFromFrame(GetClipByNameVerbose(name), frame); }

    void Stop() { m_State &= ~kPlaying; }
    void StopAndResetFrame();
    void Pause() { m_State |= kPaused; }
    void Resume() { m_State &= ~kPaused; }
    bool Paused() const { return (m_State & kPaused) != 0; }
    void SetPaused(bool paused) { paused ? Pause() : Resume(); }
    bool Playing() const { return (m_State & kPlaying) != 0; }
    bool IsPlaying(const vexoSpriteAnimationClip* clip) const { return Playing() && m_CurrentClip == clip; }
    bool IsPlaying(const std::string& name) const { return Playing() && m_CurrentClip && m_CurrentClip->name == name; }
    static bool g_Paused() { return (s_GlobalState & kPaused) != 0; }
    static void set_g_Paused(bool paused) { s_GlobalState = paused ? kPaused : kInit; }

    vexoSpriteAnimationClip* CurrentClip() const { return m_CurrentClip; }
    float ClipTimeSeconds() const;
    float ClipFps() const { return m_ClipFps; }
    void SetClipFps(float fps);
    float ClipTime() const { return m_ClipTime; }
    int CurrentFrame() const;
    int PreviousFrame() const { return m_PreviousFrame; }
    void SetFrame(int frame) { SetFrame(frame, true); }
    void SetFrame(int frame, bool triggerEvent);
    void UpdateAnimation(float deltaTime);

    // The component's messages: `Start` plays the default clip when asked.
    void Start();

private:
    enum : int
    {
        kInit = 0,
        kPlaying = 1,
        kPaused = 2,
    };

    void ShowFrame(int frame);
    void WarpClipToLocalTime(vexoSpriteAnimationClip* clip, float time);
    void SetFrameInternal(int frame);
    void ProcessEvents(int start, int last, int direction);
    void OnAnimationCompleted();
    int FoldFrame(int t, bool& backwards) const;

    static int s_GlobalState;
    vexoAnimatorSpriteTarget* m_Sprite = nullptr;
    vexoSpriteAnimationClip* m_CurrentClip = nullptr;
    float m_ClipTime = 0.0f;
    float m_ClipFps = -1.0f;
    int m_PreviousFrame = -1;
    int m_State = kInit;
};
} // namespace VexoKit
