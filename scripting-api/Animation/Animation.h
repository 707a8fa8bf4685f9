#pragma once

#include <cstdint>

#include "Platform/Trellis/TrellisObject.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "scripting-api/Math/Quaternion.h"
#include "scripting-api/Math/Vector.h"
#include "scripting-api/Object/TrackedReference.h"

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

// One key of a curve; the engine's keys have this layout.
struct Keyframe
{
    float m_Time = 0.0f;
    float m_Value = 0.0f;
    float m_InTangent = 0.0f;
    float m_OutTangent = 0.0f;

    Keyframe() = default;
    Keyframe(float time, float value) : m_Time(time), m_Value(value) {}
    Keyframe(float time, float value, float inTangent, float outTangent)
        : m_Time(time), m_Value(value), m_InTangent(inTangent), m_OutTangent(outTangent)
    {
    }
    float time() const { return m_Time; }
};

// A curve of keys the engine owns from construction to finalisation. Members
// of a curve without engine side raise the null-reference error "GetRef".
// The script class is the bridge's (script fields of this type are stored
// through it); these are its members, in its layout.
struct AnimationCurve : Trellis::ScriptObject
{
    void* m_Ptr;

    // A new script curve (the bridge's class) with the keys.
    static AnimationCurve* New(Trellis::ScriptArrayOf<Keyframe>* keys);
    // The constructors: the engine curve takes the keys (none for null),
    // sorted by time.
    void Init(Trellis::ScriptArrayOf<Keyframe>* keys);
    void Construct(Trellis::ScriptArrayOf<Keyframe>* keys);
    void Construct();
    // Frees the engine curve; later members raise "GetRef".
    void Cleanup();
    void Finalize();
    float Evaluate(float time);
    int32_t length();
    // A copy of every key; a new array each time.
    Trellis::ScriptArrayOf<Keyframe>* GetKeys();
    Trellis::ScriptArrayOf<Keyframe>* keys() { return GetKeys(); }
    // "GetKey" index errors, an index below 0 before anything else.
    Keyframe GetKey_Internal(int32_t index);
    Keyframe Item(int32_t index) { return GetKey_Internal(index); }
};

// A legacy animation state, owned by its Animation component.
struct AnimationState : TrackedReference
{
    float time();
    void set_time(float time);
    float speed();
    void set_speed(float speed);
    float length();
    void set_layer(int32_t layer);
    AnimationClip* clip();
    Trellis::ScriptString* name();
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
    // Null when no state has exactly the name.
    AnimationState* GetState(Trellis::ScriptString* name);
    AnimationState* Item(Trellis::ScriptString* name) { return GetState(name); }
    // "Animation State out of bounds!" for an index outside the states.
    AnimationState* GetStateAtIndex(int32_t index);

    // Steps through the states by index; the count is read at every step.
    struct Enumerator : Trellis::ScriptObject
    {
        Animation* m_Outer;
        int32_t m_CurrentIndex;

        bool MoveNext();
        AnimationState* Current();
        void Reset() { m_CurrentIndex = -1; }
    };
    Enumerator* GetEnumerator();
};

// The clip an animator event comes from and its weight in the blend.
struct AnimatorClipInfo
{
    int32_t m_ClipInstanceID = 0;
    float m_Weight = 0.0f;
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

// A layer's transition as scripts see it.
struct AnimatorTransitionInfo
{
    int32_t m_FullPath = 0;
    int32_t m_UserName = 0;
    int32_t m_Name = 0;
    float m_NormalizedTime = 0.0f;
    bool m_AnyState = false;
    int32_t m_TransitionType = 0;

    bool IsName(Trellis::ScriptString* name) const;
    bool IsUserName(Trellis::ScriptString* name) const;
    int32_t fullPathHash() const { return m_FullPath; }
    int32_t nameHash() const { return m_Name; }
    int32_t userNameHash() const { return m_UserName; }
    float normalizedTime() const { return m_NormalizedTime; }
    bool anyState() const { return m_AnyState; }
    bool entry() const { return (m_TransitionType & 2) != 0; }
    bool exit() const { return (m_TransitionType & 4) != 0; }
};

enum class AnimationEventSource : int32_t
{
    NoSource = 0,
    Legacy = 1,
    Animator = 2,
};

// A fired event as a script method taking the whole event gets it; the
// engine fills the fields in this order and width.
struct AnimationEvent : Trellis::ScriptObject
{
    float m_Time;
    Trellis::ScriptString* m_FunctionName;
    Trellis::ScriptString* m_StringParameter;
    Object* m_ObjectReferenceParameter;
    float m_FloatParameter;
    int32_t m_IntParameter;
    int32_t m_MessageOptions;
    AnimationEventSource m_Source;
    AnimationState* m_StateSender;
    AnimatorStateInfo m_AnimatorStateInfo;
    AnimatorClipInfo m_AnimatorClipInfo;

    void Construct();
    float time() { return m_Time; }
    void set_time(float value) { m_Time = value; }
    Trellis::ScriptString* functionName() { return m_FunctionName; }
    void set_functionName(Trellis::ScriptString* value) { m_FunctionName = value; }
    Trellis::ScriptString* stringParameter() { return m_StringParameter; }
    void set_stringParameter(Trellis::ScriptString* value) { m_StringParameter = value; }
    Trellis::ScriptString* data() { return m_StringParameter; }
    void set_data(Trellis::ScriptString* value) { m_StringParameter = value; }
    Object* objectReferenceParameter() { return m_ObjectReferenceParameter; }
    void set_objectReferenceParameter(Object* value) { m_ObjectReferenceParameter = value; }
    float floatParameter() { return m_FloatParameter; }
    void set_floatParameter(float value) { m_FloatParameter = value; }
    int32_t intParameter() { return m_IntParameter; }
    void set_intParameter(int32_t value) { m_IntParameter = value; }
    int32_t messageOptions() { return m_MessageOptions; }
    void set_messageOptions(int32_t value) { m_MessageOptions = value; }
    bool isFiredByLegacy() { return m_Source == AnimationEventSource::Legacy; }
    bool isFiredByAnimator() { return m_Source == AnimationEventSource::Animator; }
    // Each logs an error when the event came from elsewhere, and answers the
    // stored value all the same.
    AnimationState* animationState();
    AnimatorStateInfo animatorStateInfo();
    AnimatorClipInfo animatorClipInfo();
    // The function name's hash times 33 plus the time's bits.
    int32_t GetHash();
};

// The limits of a human bone's muscles.
struct HumanLimit
{
    Vector3 m_Min;
    Vector3 m_Max;
    Vector3 m_Center;
    float m_AxisLength = 0.0f;
    int32_t m_UseDefaultValues = 0;
};

// A bone of the model and the human bone it stands for.
struct HumanBone
{
    Trellis::ScriptString* m_BoneName = nullptr;
    Trellis::ScriptString* m_HumanName = nullptr;
    HumanLimit limit;

    Trellis::ScriptString* boneName() { return m_BoneName; }
    void set_boneName(Trellis::ScriptString* value) { m_BoneName = value; }
    Trellis::ScriptString* humanName() { return m_HumanName; }
    void set_humanName(Trellis::ScriptString* value) { m_HumanName = value; }
};

// A bone of the skeleton with its rest pose.
struct SkeletonBone
{
    Trellis::ScriptString* name = nullptr;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    int32_t transformModified = 0;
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
