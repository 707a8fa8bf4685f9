#pragma once

#include <cstdint>

#include "Runtime/Scripting/ScriptBehaviourClasses.h"

namespace Trellis
{
struct ScriptString;
}

// The script face of animation: clips' lengths, the legacy Animation
// component (play, cross-fade, stop, sample, what plays) and the Animator
// (state hashes, jumps to a state, its current state, a step of its own).
// Called on a null or dead component, members raise the null-reference
// error (empty message) and change nothing.
namespace VelkoEngine
{
enum class PlayMode : int32_t
{
    StopSameLayer = 0,
    StopAll = 4,
};

struct AnimationClip : Object
{
    float length();
};

struct Animation : Behaviour
{
    // Mode 1 queues the state after those of its layer and answers true
    // even when no state has the name.
    bool Play(Trellis::ScriptString* animation, PlayMode mode);
    bool Play(Trellis::ScriptString* animation);
    bool PlayDefaultAnimation(PlayMode mode);
    bool Play(PlayMode mode);
    bool Play();
    void CrossFade(Trellis::ScriptString* animation, float fadeLength, PlayMode mode);
    void CrossFade(Trellis::ScriptString* animation);
    void Stop();
    void Sample();
    bool isPlaying();
    bool IsPlaying(Trellis::ScriptString* name);
    int32_t GetStateCount();
};

// The current state of an animator layer; hashes are StringToHash's.
struct AnimatorStateInfo
{
    int32_t m_Name = 0;
    int32_t m_Path = 0;
    int32_t m_FullPath = 0;
    float m_NormalizedTime = 0.0f;
    float m_Length = 0.0f;
    int32_t m_Tag = 0;
    int32_t m_Loop = 0;

    bool IsName(Trellis::ScriptString* name) const;
    int32_t fullPathHash() const { return m_FullPath; }
    int32_t nameHash() const { return m_Path; }
    int32_t shortNameHash() const { return m_Name; }
    float normalizedTime() const { return m_NormalizedTime; }
    float length() const { return m_Length; }
    int32_t tagHash() const { return m_Tag; }
    bool IsTag(Trellis::ScriptString* tag) const;
    bool loop() const { return m_Loop != 0; }
};

struct Animator : Behaviour
{
    // The CRC-32 of the name's UTF-8 bytes; 0 for null or empty.
    static int32_t StringToHash(Trellis::ScriptString* name);
    void Play(int32_t stateNameHash, int32_t layer, float normalizedTime);
    void Play(Trellis::ScriptString* stateName, int32_t layer, float normalizedTime);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int32_t layerIndex);
    // One step of this animator alone, now.
    void Update(float deltaTime);
};
} // namespace VelkoEngine

struct InternalCallTable;
// The animation classes' tables and their registration (before the script
// runtime starts).
const InternalCallTable* GetAnimationInternalCallTables(int& outCount);
void RegisterAnimationInternalCalls();
