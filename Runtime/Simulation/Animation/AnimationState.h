#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Simulation/Animation/AnimationClip.h"

class Animation;

// One curve of a state's clip bound to a slot of its component's bound
// curves; which member of the union is set follows the curve group.
struct AnimationStateCurve
{
    enum Kind : uint8_t
    {
        kRotation,
        kVector3,
        kFloat,
    };
    void* curve = nullptr;
    Kind kind = kFloat;
};

// One playing instance of a legacy clip inside an Animation component: time,
// speed, weight and fade, wrap mode, layer and the event cursor.
class AnimationState
{
public:
    enum Flags : uint16_t
    {
        kFading = 0x1,
        kEnabled = 0x2,
        kStopWhenFaded = 0x4,
        kAutoCleanup = 0x8,
        kOwnsCurves = 0x10,
        kAutoFadeOutStarted = 0x20,
        kMarkedForDestruction = 0x40,
        kHasEvents = 0x80,
        kClone = 0x100,
        kCursorReseek = 0x200,
        kCursorNoEvent = 0x400,
        kCursorMask = 0x600,
    };
    enum DirtyBits : uint32_t
    {
        kDirtyRebind = 1,
        kDirtyResort = 2,
    };

    AnimationState() = default;
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void Init(const std::string& name, AnimationClip* clip, int wrapMode, bool clone, double now, Animation* owner);

    void SetTime(float time);
    float GetTime() const { return float(m_Time); }
    double GetTimeDouble() const { return m_Time; }
    float GetWrappedTime() const { return m_WrappedTime; }
    void SetSpeed(float speed);
    float GetSpeed() const { return m_Speed; }
    float GetLength() const { return m_Range.second; }
    int GetLayer() const { return m_Layer; }
    void SetLayer(int layer);
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return (m_Flags & kEnabled) != 0; }
    bool IsFading() const { return (m_Flags & kFading) != 0; }
    float GetWeight() const { return m_Weight; }
    void SetWeight(float weight, bool stopWhenFaded = false);
    void SetWeightDirect(float weight) { m_Weight = weight; }
    void SetWeightTarget(float target, float length, bool stopWhenFaded);
    float GetFadeOutLength() const { return m_FadeOutLength; }
    void SetFadeOutLength(float seconds) { m_FadeOutLength = seconds; }
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int wrapMode);
    void Stop();
    // Advances to the time manager time `now`; true when a completed fade
    // stopped the state.
    bool Update(double now);
    // Weight change for `dt`; true when the fade completed and stopped the state.
    bool ApplyFade(float dt, bool force);

    // A state that a fade-out just stopped takes part in one more blend at
    // the time at which it stopped.
    void TemporaryReenable();
    void RestoreAfterReenable();

    AnimationClip* GetClip() const { return m_Clip; }
    const std::string& GetName() const { return m_Name; }
    const std::string& GetParentName() const { return m_ParentName; }
    void SetParentName(const std::string& name) { m_ParentName = name; }
    uint16_t GetFlags() const { return m_Flags; }
    bool HasFlag(uint16_t flag) const { return (m_Flags & flag) != 0; }
    void SetFlag(uint16_t flag, bool on) { m_Flags = on ? uint16_t(m_Flags | flag) : uint16_t(m_Flags & ~flag); }
    uint32_t TakeDirtyBits()
    {
        uint32_t bits = m_Dirty;
        m_Dirty = 0;
        return bits;
    }
    void ClearDirtyBits() { m_Dirty = 0; }
    std::pair<float, float> GetRange() const { return m_Range; }

    // One slot per bound curve of the component; null where this state does
    // not animate the property.
    std::vector<AnimationStateCurve>* GetCurves() const { return m_Curves; }
    // Takes an array of its own, or shares another state's (queued clones).
    void SetCurves(std::vector<AnimationStateCurve>* curves, bool owned);

    // The refresh hook's work for one state: the clip reloaded (clip) or gone (null).
    void RefreshClip(AnimationClip* clip);

    int GetEventIndex() const { return m_EventIndex; }

    // The script object that stands for this state, held by a pinned handle
    // (0 when none), and its slot for the native pointer: a script that
    // keeps the object past the state finds the pointer cleared.
    uint32_t GetScriptWrapperHandle() const { return m_ScriptWrapperHandle; }
    void SetScriptWrapper(uint32_t handle, void** nativeSlot);

private:
    void RecomputeStopTime();
    void SetCursor(uint16_t cursor) { m_Flags = uint16_t((m_Flags & ~kCursorMask) | cursor); }
    uint16_t GetCursor() const { return uint16_t(m_Flags & kCursorMask); }
    // Walks the events towards `target`; false when a handler interrupted it.
    bool FireEvents(bool forward, float target);

    void ReleaseScriptWrapper();

    uint32_t m_ScriptWrapperHandle = 0;
    void** m_ScriptWrapperSlot = nullptr;
    Animation* m_Owner = nullptr;
    std::vector<AnimationStateCurve>* m_Curves = nullptr;
    float m_Weight = 0.0f;
    float m_WrappedTime = 0.0f;
    double m_Time = 0.0;
    double m_LastUpdateTime = 0.0;
    int32_t m_Layer = 0;
    float m_Speed = 1.0f;
    float m_StopTime = 0.0f;
    float m_FadeOutLength = 0.0f;
    float m_TargetWeight = 0.0f;
    uint16_t m_Flags = 0;
    int32_t m_EventIndex = -1;
    uint32_t m_Dirty = 0;
    int32_t m_WrapMode = 0;
    float m_FadeSpeed = 0.0f;
    float m_StoppedTime = 0.0f;
    float m_SavedWeight = 0.0f;
    std::pair<float, float> m_Range{0.0f, 0.0f};
    AnimationClip* m_Clip = nullptr;
    ClipStateListNode m_ClipLink;
    std::string m_Name;
    std::string m_ParentName;
};

// Installed on the clips by the animation module: the states of a clip
// follow its reload and its destruction.
void RefreshClipStates(AnimationClip* clip, ClipStateListNode& states);
