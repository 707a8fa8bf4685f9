#pragma once

#include <string>

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "kits/sprite/SpriteAnimatorCallbacks.h"
#include "kits/sprite/animation/vexoSpriteAnimation.h"
#include "kits/sprite/components/vexoKitEvents.h"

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

// The animator as a script component (see vexoSpriteComponents.h).
namespace VexoScripts
{
struct vexoBaseSprite;
struct vexoSpriteCollectionData;

// The animator shows its frames on the sprite of its game object.
struct vexoAnimatorTarget final : VexoKit::vexoAnimatorSpriteTarget
{
    struct vexoSpriteAnimator* owner = nullptr;
    void SetSprite(VexoKit::vexoSpriteCollectionData* collection, int spriteId) override;
};

struct vexoSpriteAnimator : VelkoEngine::TrellisBehaviour
{
    vexoSpriteAnimation* library = nullptr;
    int32_t defaultClipId = 0;
    bool playAutomatically = false;

    void Play();
    void Play(Trellis::ScriptString* name);
    void PlayFromFrame(Trellis::ScriptString* name, int32_t frame);
    void Stop();
    void StopAndResetFrame();
    void Pause();
    void Resume();
    bool Playing();
    bool IsPlaying(Trellis::ScriptString* name);
    int32_t CurrentFrame();
    void SetFrame(int32_t frame);

    vexoSpriteAnimation* Library() { return library; }
    void set_Library(vexoSpriteAnimation* value) { library = value; }
    int32_t DefaultClipId() { return defaultClipId; }
    void set_DefaultClipId(int32_t value) { defaultClipId = value; }
    int32_t GetClipIdByName(Trellis::ScriptString* name);
    static void ClipNameError(Trellis::ScriptString* name);
    static void ClipIdError(int32_t id);
    static float DefaultFps() { return VexoKit::vexoSpriteAnimator::DefaultFps(); }
    void PlayFrom(float clipStartTime);
    void PlayFrom(Trellis::ScriptString* name, float clipStartTime);
    void PlayFromFrame(int32_t frame);
    bool Paused();
    void set_Paused(bool value);
    static bool g_Paused();
    static void set_g_Paused(bool value);
    float ClipTimeSeconds();
    float ClipFps();
    void set_ClipFps(float value);
    void SetFrame(int32_t frame, bool triggerEvent);
    void UpdateAnimation(float deltaTime);

    // Clips are the library's own records: C++ callers use them directly.
    VexoKit::vexoSpriteAnimationClip* DefaultClip();
    VexoKit::vexoSpriteAnimationClip* GetClipById(int32_t id);
    VexoKit::vexoSpriteAnimationClip* GetClipByName(const std::string& name);
    VexoKit::vexoSpriteAnimationClip* GetClipByNameVerbose(const std::string& name);
    VexoKit::vexoSpriteAnimationClip* CurrentClip() { return m_Model.CurrentClip(); }
    void Play(VexoKit::vexoSpriteAnimationClip* clip);
    void Play(VexoKit::vexoSpriteAnimationClip* clip, float clipStartTime, float overrideFps);
    void PlayFrom(VexoKit::vexoSpriteAnimationClip* clip, float clipStartTime);
    void PlayFromFrame(VexoKit::vexoSpriteAnimationClip* clip, int32_t frame);
    bool IsPlaying(const VexoKit::vexoSpriteAnimationClip* clip) { return m_Model.IsPlaying(clip); }
    // The same for scripts, with the library's stored clips: a clip that is
    // not one of the library's plays as no clip.
    vexoSpriteAnimationClip* DefaultClipRecord();
    vexoSpriteAnimationClip* CurrentClipRecord();
    vexoSpriteAnimationClip* ClipRecordById(int32_t id);
    vexoSpriteAnimationClip* ClipRecordByName(Trellis::ScriptString* name);
    vexoSpriteAnimationClip* ClipRecordByNameVerbose(Trellis::ScriptString* name);
    void Play(vexoSpriteAnimationClip* clip);
    void Play(vexoSpriteAnimationClip* clip, float clipStartTime, float overrideFps);
    void PlayFrom(vexoSpriteAnimationClip* clip, float clipStartTime);
    void PlayFromFrame(vexoSpriteAnimationClip* clip, int32_t frame);
    bool IsPlaying(vexoSpriteAnimationClip* clip);
    // The frame's sprite on the object's sprite.
    void SetSprite(vexoSpriteCollectionData* collection, int32_t spriteId);
    // The model's callbacks, one of each (the last set wins).
    void SetAnimationCompleted(VexoKit::vexoSpriteAnimator::CompletedCallback callback, void* user);
    void SetAnimationEventTriggered(VexoKit::vexoSpriteAnimator::EventCallback callback, void* user);
    // The same as script delegates: completion with (animator, clip), frame
    // events with (animator, clip, frame index); setting one replaces the
    // model's callback of its kind, and another set there clears it.
    using CompletedHandler = vexoKitEvent<vexoSpriteAnimator*, vexoSpriteAnimationClip*>;
    using EventHandler = vexoKitEvent<vexoSpriteAnimator*, vexoSpriteAnimationClip*, int32_t>;
    CompletedHandler* AnimationCompleted = nullptr;
    EventHandler* AnimationEventTriggered = nullptr;
    CompletedHandler* get_AnimationCompleted() { return AnimationCompleted; }
    void set_AnimationCompleted(CompletedHandler* value);
    EventHandler* get_AnimationEventTriggered() { return AnimationEventTriggered; }
    void set_AnimationEventTriggered(EventHandler* value);
    static void RelayCompleted(void* user, VexoKit::vexoSpriteAnimator& animator, VexoKit::vexoSpriteAnimationClip* clip);
    static void RelayEvent(void* user, VexoKit::vexoSpriteAnimator& animator, VexoKit::vexoSpriteAnimationClip* clip, int frame);
    // The callbacks of scripts that hold only the game object
    // (SpriteAnimatorCallbacks.h), relayed from the model's; set there, they
    // replace the model's others as these do.
    SpriteClipCompleted m_HookCompleted = nullptr;
    void* m_HookCompletedUser = nullptr;
    SpriteClipFrameEvent m_HookFrameEvent = nullptr;
    void* m_HookFrameEventUser = nullptr;

    void Awake();
    void OnEnable();
    void Start();
    void LateUpdate();

    vexoAnimatorTarget m_Target;
    VexoKit::vexoSpriteAnimator m_Model{&m_Target};
    vexoBaseSprite* m_Sprite = nullptr;

    vexoBaseSprite* Sprite();
    // Sprite, with the error said when there is none.
    vexoBaseSprite* RequireSprite();
    bool Bind();
    // Added to a game object that holds a sprite, showing the first frame
    // of the clip without playing.
    static vexoSpriteAnimator* AddComponent(VelkoEngine::GameObject* gameObject, vexoSpriteAnimation* library, int32_t clipId);
};
} // namespace VexoScripts
