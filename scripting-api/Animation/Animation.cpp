#include "scripting-api/Animation/Animation.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <string>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Simulation/Animation/AnimationEventFiring.h"
#include "Runtime/Simulation/Animation/AnimationState.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Math/AnimationCurve.h"
#include "Runtime/Simulation/Animation/Animation.h"
#include "Runtime/Simulation/Animation/AnimationClip.h"
#include "Runtime/Simulation/Animation/Animator.h"
#include "Runtime/Simulation/Animation/kinemo/NameHash.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/Serialization/NativeBackedScriptClasses.h"
#include "scripting-api/Object/ObjectNativeSupport.h"
#include "scripting-api/ScriptApi.h"

// Curves and states without engine side answer "GetRef".
VELKO_API_NULL_SELF(VelkoEngine::AnimationCurve, RaiseNullReferenceException("GetRef"))
VELKO_API_NULL_SELF(VelkoEngine::AnimationState, RaiseNullReferenceException("GetRef"))

namespace VelkoEngine
{
static_assert(sizeof(Keyframe) == sizeof(::AnimationCurve::Keyframe), "script keys and engine keys share one layout");
// The engine copies its record whole after the object header.
static_assert(sizeof(AnimationEvent) == sizeof(Trellis::ScriptObject) + sizeof(AnimationEventScriptRecord));

namespace
{
typedef bool (Animation::*PlayByName)(Trellis::ScriptString*, PlayMode);
typedef bool (Animation::*PlayByNameOnly)(Trellis::ScriptString*);
typedef bool (Animation::*PlayDefaultWithMode)(PlayMode);
typedef bool (Animation::*PlayDefault)();
typedef void (Animation::*CrossFadeFull)(Trellis::ScriptString*, float, PlayMode);
typedef void (Animation::*CrossFadeByName)(Trellis::ScriptString*);
typedef void (Animator::*PlayByHash)(int32_t, int32_t, float);
typedef void (Animator::*PlayByStateName)(Trellis::ScriptString*, int32_t, float);
typedef void (AnimationCurve::*CurveConstructWithKeys)(Trellis::ScriptArrayOf<Keyframe>*);
typedef void (AnimationCurve::*CurveConstructEmpty)();

::AnimationCurve& GetRef(AnimationCurve* self)
{
    if (self->m_Ptr == nullptr)
        RaiseNullReferenceException("GetRef");
    return *static_cast<::AnimationCurve*>(self->m_Ptr);
}

::AnimationState& GetRef(AnimationState* self)
{
    if (self->m_Ptr == nullptr)
        RaiseNullReferenceException("GetRef");
    return *static_cast<::AnimationState*>(self->m_Ptr);
}

Trellis::ScriptArrayOf<Keyframe>* NewKeyArray(size_t count)
{
    return static_cast<Trellis::ScriptArrayOf<Keyframe>*>(ScriptingArrayNew(Trellis::ClassOf<Keyframe>(), sizeof(Keyframe), intptr_t(count)));
}

// One script object per state, for as long as the state lives: the state
// clears its pointer when it goes.
AnimationState* StateReference(::AnimationState* state)
{
    if (state == nullptr)
        return nullptr;
    if (const ScriptingGCHandle handle = state->GetScriptWrapperHandle(); handle != 0)
        if (ScriptingObjectPtr wrapper = ScriptingGCHandleGetTarget(handle))
            return static_cast<AnimationState*>(wrapper);
    AnimationState* reference = Trellis::New<AnimationState>();
    reference->m_Ptr = state;
    state->SetScriptWrapper(ScriptingGCHandleNewPinned(reference), &reference->m_Ptr);
    return reference;
}

// The script string's hash: 31 times the hash so far plus each UTF-16 unit.
int32_t StringHash(const Trellis::ScriptString* text)
{
    uint32_t hash = 0;
    for (int32_t i = 0; i < text->m_Length; ++i)
        hash = hash * 31u + uint32_t(text->m_Chars[i]);
    return int32_t(hash);
}

// The internal calls whose checks come before the self check.
void CurveCleanup(ScriptingObjectPtr self)
{
    if (self != nullptr && static_cast<AnimationCurve*>(self)->m_Ptr != nullptr)
        static_cast<AnimationCurve*>(self)->Cleanup();
}

Keyframe CurveGetKey(ScriptingObjectPtr self, int32_t index)
{
    if (index < 0)
        RaiseIndexOutOfRangeException("GetKey");
    if (self == nullptr)
        RaiseNullReferenceException("GetRef");
    return static_cast<AnimationCurve*>(self)->GetKey_Internal(index);
}

void CurveInit(ScriptingObjectPtr self, Trellis::ScriptArrayOf<Keyframe>* keys)
{
    if (self == nullptr)
        RaiseNullReferenceException("GetRef");
    static_cast<AnimationCurve*>(self)->Init(keys);
}
} // namespace

VELKO_API_GET_CALL_AS(AnimationClip, float, length, float (*)(ScriptingObjectPtr))
{
    return NativeObjectFor<::AnimationClip>(this).GetLength();
}

VELKO_API_CALL_AS(Animation, "Play", (static_cast<PlayByName>(&Animation::Play)), bool (*)(ScriptingObjectPtr, ICallString, int32_t))
VELKO_API_ROW(Animation, "Play", (static_cast<PlayByName>(&Animation::Play)))
bool Animation::Play(Trellis::ScriptString* animation, PlayMode mode)
{
    // False when nothing plays: no state has the name.
    return NativeObjectFor<::Animation>(this).Play(ScriptingStringToUTF8(animation), int32_t(mode));
}

VELKO_API_ROW(Animation, "Play", (static_cast<PlayByNameOnly>(&Animation::Play)))
bool Animation::Play(Trellis::ScriptString* animation)
{
    return Play(animation, PlayMode::StopSameLayer);
}

VELKO_API_AS(Animation, bool, PlayDefaultAnimation, (PlayMode mode), bool (*)(ScriptingObjectPtr, int32_t))
{
    return NativeObjectFor<::Animation>(this).PlayDefaultAnimation(int32_t(mode));
}

VELKO_API_ROW(Animation, "Play", (static_cast<PlayDefaultWithMode>(&Animation::Play)))
bool Animation::Play(PlayMode mode)
{
    return PlayDefaultAnimation(mode);
}

VELKO_API_ROW(Animation, "Play", (static_cast<PlayDefault>(&Animation::Play)))
bool Animation::Play()
{
    return PlayDefaultAnimation(PlayMode::StopSameLayer);
}

VELKO_API_CALL_AS(Animation, "CrossFade", (static_cast<CrossFadeFull>(&Animation::CrossFade)), void (*)(ScriptingObjectPtr, ICallString, float, int32_t))
VELKO_API_ROW(Animation, "CrossFade", (static_cast<CrossFadeFull>(&Animation::CrossFade)))
void Animation::CrossFade(Trellis::ScriptString* animation, float fadeLength, PlayMode mode)
{
    NativeObjectFor<::Animation>(this).CrossFade(ScriptingStringToUTF8(animation), fadeLength, int32_t(mode));
}

VELKO_API_ROW(Animation, "CrossFade", (static_cast<CrossFadeByName>(&Animation::CrossFade)))
void Animation::CrossFade(Trellis::ScriptString* animation)
{
    CrossFade(animation, 0.3f, PlayMode::StopSameLayer);
}

VELKO_API_CALL_FORM_AS(Animation, void, Stop, (), void (*)(ScriptingObjectPtr))
{
    NativeObjectFor<::Animation>(this).Stop();
}

VELKO_API_CALL_FORM_AS(Animation, void, Sample, (), void (*)(ScriptingObjectPtr))
{
    NativeObjectFor<::Animation>(this).Sample();
}

VELKO_API_GET_CALL_AS(Animation, bool, isPlaying, bool (*)(ScriptingObjectPtr))
{
    return NativeObjectFor<::Animation>(this).IsPlaying();
}

VELKO_API_AS(Animation, bool, IsPlaying, (Trellis::ScriptString * name), bool (*)(ScriptingObjectPtr, ICallString))
{
    return NativeObjectFor<::Animation>(this).IsPlaying(ScriptingStringToUTF8(name));
}

VELKO_API_AS(Animation, int32_t, GetStateCount, (), int32_t (*)(ScriptingObjectPtr))
{
    return NativeObjectFor<::Animation>(this).GetStateCount();
}

VELKO_API_AS(Animation, AnimationState*, GetState, (Trellis::ScriptString * name), ScriptingObjectPtr (*)(ScriptingObjectPtr, ICallString))
{
    ::Animation& component = NativeObjectFor<::Animation>(this);
    const std::string wanted = ScriptingStringToUTF8(name);
    for (int i = 0; i < component.GetStateCount(); ++i)
        if (::AnimationState* state = component.GetStateAtIndex(i); state != nullptr && state->GetName() == wanted)
            return StateReference(state);
    return nullptr;
}
VELKO_API_ROW(Animation, "get_Item", &Animation::Item)

VELKO_API_AS(Animation, AnimationState*, GetStateAtIndex, (int32_t index), ScriptingObjectPtr (*)(ScriptingObjectPtr, int32_t))
{
    ::Animation& component = NativeObjectFor<::Animation>(this);
    if (index < 0 || index >= component.GetStateCount())
        RaiseVelkoException("Animation State out of bounds!");
    return StateReference(component.GetStateAtIndex(index));
}

VELKO_API(Animation, Animation::Enumerator*, GetEnumerator, (), "GetEnumerator")
{
    Enumerator* enumerator = Trellis::New<Enumerator>();
    enumerator->m_Outer = this;
    enumerator->m_CurrentIndex = -1;
    return enumerator;
}

VELKO_API(Animation::Enumerator, bool, MoveNext, (), "MoveNext")
{
    if (m_Outer == nullptr)
        throw Trellis::NullReferenceException();
    const int32_t count = m_Outer->GetStateCount();
    return ++m_CurrentIndex < count;
}

VELKO_API_GET(Animation::Enumerator, AnimationState*, Current)
{
    if (m_Outer == nullptr)
        throw Trellis::NullReferenceException();
    return m_Outer->GetStateAtIndex(m_CurrentIndex);
}
VELKO_API_ROW(Animation::Enumerator, "Reset", &Animation::Enumerator::Reset)

// ---- AnimationState ------------------------------------------------------------

VELKO_API_GET_CALL_AS(AnimationState, float, time, float (*)(ScriptingObjectPtr))
{
    // Held as a double; the unwrapped time.
    return GetRef(this).GetTime();
}

VELKO_API_SET_CALL_AS(AnimationState, float, time, void (*)(ScriptingObjectPtr, float))
{
    GetRef(this).SetTime(value);
}

VELKO_API_GET_CALL_AS(AnimationState, float, speed, float (*)(ScriptingObjectPtr))
{
    return GetRef(this).GetSpeed();
}

VELKO_API_SET_CALL_AS(AnimationState, float, speed, void (*)(ScriptingObjectPtr, float))
{
    GetRef(this).SetSpeed(value);
}

VELKO_API_GET_CALL_AS(AnimationState, float, length, float (*)(ScriptingObjectPtr))
{
    return GetRef(this).GetLength();
}

VELKO_API_SET_CALL_AS(AnimationState, int32_t, layer, void (*)(ScriptingObjectPtr, int32_t))
{
    GetRef(this).SetLayer(value);
}

VELKO_API_GET_CALL_AS(AnimationState, AnimationClip*, clip, ScriptingObjectPtr (*)(ScriptingObjectPtr))
{
    return static_cast<AnimationClip*>(ScriptingWrapperFor(GetRef(this).GetClip()));
}

VELKO_API_GET_CALL_AS(AnimationState, Trellis::ScriptString*, name, ScriptingStringPtr (*)(ScriptingObjectPtr))
{
    return ScriptingStringNew(GetRef(this).GetName().c_str());
}

// ---- AnimationCurve ------------------------------------------------------------

VELKO_API_INTERNAL_ROW(AnimationCurve, "Init", &CurveInit)
VELKO_API_ROW(AnimationCurve, "Init", &AnimationCurve::Init)
void AnimationCurve::Init(Trellis::ScriptArrayOf<Keyframe>* keys)
{
    // The script object's own construction already made a curve that its
    // finaliser frees: that one takes the keys, so none is lost. A curve made
    // here (an object made without its constructor) gets that finaliser too.
    ::AnimationCurve* curve = &GetScriptWrapperNative<::AnimationCurve>(this);
    const auto* first = keys != nullptr ? reinterpret_cast<const ::AnimationCurve::Keyframe*>(keys->Data()) : nullptr;
    curve->Assign(first, first + (keys != nullptr ? keys->Length() : 0));
    auto& stored = const_cast<dynamic_array<::AnimationCurve::Keyframe>&>(curve->GetKeys());
    std::sort(stored.begin(), stored.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    curve->InvalidateCache();
}

AnimationCurve* AnimationCurve::New(Trellis::ScriptArrayOf<Keyframe>* keys)
{
    auto* curve = static_cast<AnimationCurve*>(ScriptingObjectNew(GetNativeBackedScriptClass(kNativeAnimationCurve)));
    curve->Init(keys);
    return curve;
}

VELKO_API_ROW(AnimationCurve, ".ctor", (static_cast<CurveConstructWithKeys>(&AnimationCurve::Construct)))
void AnimationCurve::Construct(Trellis::ScriptArrayOf<Keyframe>* keys)
{
    Init(keys);
}

VELKO_API_ROW(AnimationCurve, ".ctor", (static_cast<CurveConstructEmpty>(&AnimationCurve::Construct)))
void AnimationCurve::Construct()
{
    Init(nullptr);
}

VELKO_API_INTERNAL_ROW(AnimationCurve, "Cleanup", &CurveCleanup)
VELKO_API_ROW(AnimationCurve, "Cleanup", &AnimationCurve::Cleanup)
void AnimationCurve::Cleanup()
{
    // Cleared, or the collector's finaliser would free the curve again.
    ::AnimationCurve* curve = static_cast<::AnimationCurve*>(m_Ptr);
    m_Ptr = nullptr;
    VELKO_DELETE(curve, kMemAnimation);
}

VELKO_API(AnimationCurve, void, Finalize, (), "Finalize")
{
    Cleanup();
}

VELKO_API_AS(AnimationCurve, float, Evaluate, (float time), float (*)(ScriptingObjectPtr, float))
{
    return GetRef(this).Evaluate(time);
}

VELKO_API_GET_CALL_AS(AnimationCurve, int32_t, length, int32_t (*)(ScriptingObjectPtr))
{
    return GetRef(this).GetKeyCount();
}

VELKO_API_AS(AnimationCurve, Trellis::ScriptArrayOf<Keyframe>*, GetKeys, (), ScriptingArrayPtr (*)(ScriptingObjectPtr))
{
    const ::AnimationCurve& curve = GetRef(this);
    Trellis::ScriptArrayOf<Keyframe>* array = NewKeyArray(size_t(curve.GetKeyCount()));
    if (curve.GetKeyCount() > 0)
        std::transform(curve.GetKeys().begin(), curve.GetKeys().end(), array->Data(),
                       [](const ::AnimationCurve::Keyframe& key) { return std::bit_cast<Keyframe>(key); });
    return array;
}
VELKO_API_ROW(AnimationCurve, "get_keys", &AnimationCurve::keys)

VELKO_API_INTERNAL_ROW(AnimationCurve, "GetKey_Internal", &CurveGetKey)
VELKO_API_ROW(AnimationCurve, "GetKey_Internal", &AnimationCurve::GetKey_Internal)
Keyframe AnimationCurve::GetKey_Internal(int32_t index)
{
    if (index < 0)
        RaiseIndexOutOfRangeException("GetKey");
    const ::AnimationCurve& curve = GetRef(this);
    if (index >= curve.GetKeyCount())
        RaiseIndexOutOfRangeException("GetKey");
    return std::bit_cast<Keyframe>(curve.GetKey(index));
}
VELKO_API_ROW(AnimationCurve, "get_Item", &AnimationCurve::Item)

// ---- AnimationEvent ------------------------------------------------------------

VELKO_API(AnimationEvent, void, Construct, (), ".ctor")
{
    m_Time = 0.0f;
    m_FunctionName = ScriptingStringNew("");
    m_StringParameter = ScriptingStringNew("");
    m_ObjectReferenceParameter = nullptr;
    m_FloatParameter = 0.0f;
    m_IntParameter = 0;
    m_MessageOptions = 0;
    m_Source = AnimationEventSource::NoSource;
    m_StateSender = nullptr;
}

VELKO_API_ROW(AnimationEvent, "get_time", &AnimationEvent::time)
VELKO_API_ROW(AnimationEvent, "set_time", &AnimationEvent::set_time)
VELKO_API_ROW(AnimationEvent, "get_functionName", &AnimationEvent::functionName)
VELKO_API_ROW(AnimationEvent, "set_functionName", &AnimationEvent::set_functionName)
VELKO_API_ROW(AnimationEvent, "get_stringParameter", &AnimationEvent::stringParameter)
VELKO_API_ROW(AnimationEvent, "set_stringParameter", &AnimationEvent::set_stringParameter)
VELKO_API_ROW(AnimationEvent, "get_data", &AnimationEvent::data)
VELKO_API_ROW(AnimationEvent, "set_data", &AnimationEvent::set_data)
VELKO_API_ROW(AnimationEvent, "get_objectReferenceParameter", &AnimationEvent::objectReferenceParameter)
VELKO_API_ROW(AnimationEvent, "set_objectReferenceParameter", &AnimationEvent::set_objectReferenceParameter)
VELKO_API_ROW(AnimationEvent, "get_floatParameter", &AnimationEvent::floatParameter)
VELKO_API_ROW(AnimationEvent, "set_floatParameter", &AnimationEvent::set_floatParameter)
VELKO_API_ROW(AnimationEvent, "get_intParameter", &AnimationEvent::intParameter)
VELKO_API_ROW(AnimationEvent, "set_intParameter", &AnimationEvent::set_intParameter)
VELKO_API_ROW(AnimationEvent, "get_messageOptions", &AnimationEvent::messageOptions)
VELKO_API_ROW(AnimationEvent, "set_messageOptions", &AnimationEvent::set_messageOptions)
VELKO_API_ROW(AnimationEvent, "get_isFiredByLegacy", &AnimationEvent::isFiredByLegacy)
VELKO_API_ROW(AnimationEvent, "get_isFiredByAnimator", &AnimationEvent::isFiredByAnimator)

VELKO_API(AnimationEvent, AnimationState*, animationState, (), "get_animationState")
{
    if (m_Source != AnimationEventSource::Legacy)
        ErrorString("AnimationEvent was not fired by Animation component, you shouldn't use AnimationEvent.animationState");
    return m_StateSender;
}

VELKO_API(AnimationEvent, AnimatorStateInfo, animatorStateInfo, (), "get_animatorStateInfo")
{
    if (m_Source != AnimationEventSource::Animator)
        ErrorString("AnimationEvent was not fired by Animator component, you shouldn't use AnimationEvent.animatorStateInfo");
    return m_AnimatorStateInfo;
}

VELKO_API(AnimationEvent, AnimatorClipInfo, animatorClipInfo, (), "get_animatorClipInfo")
{
    if (m_Source != AnimationEventSource::Animator)
        ErrorString("AnimationEvent was not fired by Animator component, you shouldn't use AnimationEvent.animatorClipInfo");
    return m_AnimatorClipInfo;
}

VELKO_API(AnimationEvent, int32_t, GetHash, (), "GetHash")
{
    if (m_FunctionName == nullptr)
        throw Trellis::NullReferenceException();
    return int32_t(uint32_t(StringHash(m_FunctionName)) * 33u + std::bit_cast<uint32_t>(m_Time));
}

// ---- Animator ------------------------------------------------------------------

bool AnimatorTransitionInfo::IsName(Trellis::ScriptString* name) const
{
    return Animator::StringToHash(name) == m_Name || Animator::StringToHash(name) == m_FullPath;
}

bool AnimatorTransitionInfo::IsUserName(Trellis::ScriptString* name) const
{
    return Animator::StringToHash(name) == m_UserName;
}

bool AnimatorStateInfo::IsName(Trellis::ScriptString* name) const
{
    const int32_t hash = Animator::StringToHash(name);
    return hash == m_FullPath || hash == m_Name || hash == m_Path;
}

bool AnimatorStateInfo::IsTag(Trellis::ScriptString* tag) const
{
    return Animator::StringToHash(tag) == m_Tag;
}

VELKO_API_ROW(AnimatorStateInfo, "IsName", &AnimatorStateInfo::IsName)
VELKO_API_ROW(AnimatorStateInfo, "IsTag", &AnimatorStateInfo::IsTag)
VELKO_API_ROW(AnimatorStateInfo, "get_fullPathHash", &AnimatorStateInfo::fullPathHash)
VELKO_API_ROW(AnimatorStateInfo, "get_nameHash", &AnimatorStateInfo::nameHash)
VELKO_API_ROW(AnimatorStateInfo, "get_shortNameHash", &AnimatorStateInfo::shortNameHash)
VELKO_API_ROW(AnimatorStateInfo, "get_normalizedTime", &AnimatorStateInfo::normalizedTime)
VELKO_API_ROW(AnimatorStateInfo, "get_length", &AnimatorStateInfo::length)
VELKO_API_ROW(AnimatorStateInfo, "get_tagHash", &AnimatorStateInfo::tagHash)
VELKO_API_ROW(AnimatorStateInfo, "get_loop", &AnimatorStateInfo::loop)
VELKO_API_ROW(AnimatorTransitionInfo, "IsName", &AnimatorTransitionInfo::IsName)
VELKO_API_ROW(AnimatorTransitionInfo, "IsUserName", &AnimatorTransitionInfo::IsUserName)
VELKO_API_ROW(AnimatorTransitionInfo, "get_fullPathHash", &AnimatorTransitionInfo::fullPathHash)
VELKO_API_ROW(AnimatorTransitionInfo, "get_nameHash", &AnimatorTransitionInfo::nameHash)
VELKO_API_ROW(AnimatorTransitionInfo, "get_userNameHash", &AnimatorTransitionInfo::userNameHash)
VELKO_API_ROW(AnimatorTransitionInfo, "get_normalizedTime", &AnimatorTransitionInfo::normalizedTime)
VELKO_API_ROW(AnimatorTransitionInfo, "get_anyState", &AnimatorTransitionInfo::anyState)
VELKO_API_ROW(AnimatorTransitionInfo, "get_entry", &AnimatorTransitionInfo::entry)
VELKO_API_ROW(AnimatorTransitionInfo, "get_exit", &AnimatorTransitionInfo::exit)
VELKO_API_ROW(Keyframe, "get_time", &Keyframe::time)
VELKO_API_ROW(HumanBone, "get_boneName", &HumanBone::boneName)
VELKO_API_ROW(HumanBone, "set_boneName", &HumanBone::set_boneName)
VELKO_API_ROW(HumanBone, "get_humanName", &HumanBone::humanName)
VELKO_API_ROW(HumanBone, "set_humanName", &HumanBone::set_humanName)

VELKO_API_STATIC_AS(Animator, int32_t, StringToHash, (Trellis::ScriptString * name), "StringToHash", "StringToHash", int32_t (*)(ICallString))
{
    if (name == nullptr)
        return 0;
    const std::string text = ScriptingStringToUTF8(name);
    return text.empty() ? 0 : int32_t(kinemo::ComputeCRC32(text));
}

VELKO_API_CALL_AS(Animator, "Play", (static_cast<PlayByHash>(&Animator::Play)), void (*)(ScriptingObjectPtr, int32_t, int32_t, float))
VELKO_API_ROW(Animator, "Play", (static_cast<PlayByHash>(&Animator::Play)))
void Animator::Play(int32_t stateNameHash, int32_t layer, float normalizedTime)
{
    NativeObjectFor<::Animator>(this).GotoState(layer, uint32_t(stateNameHash), normalizedTime, 0.0f, 0.0f);
}

VELKO_API_ROW(Animator, "Play", (static_cast<PlayByStateName>(&Animator::Play)))
void Animator::Play(Trellis::ScriptString* stateName, int32_t layer, float normalizedTime)
{
    Play(StringToHash(stateName), layer, normalizedTime);
}

VELKO_API_AS(Animator, AnimatorStateInfo, GetCurrentAnimatorStateInfo, (int32_t layerIndex),
             AnimatorStateInfo (*)(ScriptingObjectPtr, int32_t))
{
    const ::Animator::StateInfo native = NativeObjectFor<::Animator>(this).GetCurrentStateInfo(layerIndex);
    AnimatorStateInfo info;
    info.m_Name = native.name;
    info.m_Path = native.path;
    info.m_FullPath = native.fullPath;
    info.m_NormalizedTime = native.normalizedTime;
    info.m_Length = native.length;
    info.m_Tag = native.tag;
    info.m_Loop = native.loop;
    return info;
}

VELKO_API_AS(Animator, void, Update, (float deltaTime), void (*)(ScriptingObjectPtr, float))
{
    NativeObjectFor<::Animator>(this).Update(deltaTime);
}

namespace
{
// Assembly access (ECMA-335 FieldAttributes), which the runtime's flags do
// not name.
const uint32_t kFieldAttrInternal = 0x0003;

const Trellis::ClassRegistrationOf<PlayMode> s_PlayMode(kEngineImageName, "VelkoEngine", "PlayMode",
                                                        [](auto& c)
                                                        {
                                                            c.EnumValue("StopSameLayer", PlayMode::StopSameLayer);
                                                            c.EnumValue("StopAll", PlayMode::StopAll);
                                                        });
const Trellis::ClassRegistrationOf<AnimatorStateInfo> s_AnimatorStateInfo(kEngineImageName, "VelkoEngine", "AnimatorStateInfo",
                                                                           [](auto& c)
                                                                           {
                                                                               c.Field("m_Name", &AnimatorStateInfo::m_Name, Trellis::kFieldAttrPrivate);
                                                                               c.Field("m_Path", &AnimatorStateInfo::m_Path, Trellis::kFieldAttrPrivate);
                                                                               c.Field("m_FullPath", &AnimatorStateInfo::m_FullPath, Trellis::kFieldAttrPrivate);
                                                                               c.Field("m_NormalizedTime", &AnimatorStateInfo::m_NormalizedTime,
                                                                                       Trellis::kFieldAttrPrivate);
                                                                               c.Field("m_Length", &AnimatorStateInfo::m_Length, Trellis::kFieldAttrPrivate);
                                                                               c.Field("m_Tag", &AnimatorStateInfo::m_Tag, Trellis::kFieldAttrPrivate);
                                                                               c.Field("m_Loop", &AnimatorStateInfo::m_Loop, Trellis::kFieldAttrPrivate);
                                                                               AddScriptApiMethods<AnimatorStateInfo>(c);
                                                                           });
const Trellis::ClassRegistrationOf<AnimatorTransitionInfo> s_AnimatorTransitionInfo(
    kEngineImageName, "VelkoEngine", "AnimatorTransitionInfo",
    [](auto& c)
    {
        c.Field("m_FullPath", &AnimatorTransitionInfo::m_FullPath, Trellis::kFieldAttrPrivate);
        c.Field("m_UserName", &AnimatorTransitionInfo::m_UserName, Trellis::kFieldAttrPrivate);
        c.Field("m_Name", &AnimatorTransitionInfo::m_Name, Trellis::kFieldAttrPrivate);
        c.Field("m_NormalizedTime", &AnimatorTransitionInfo::m_NormalizedTime, Trellis::kFieldAttrPrivate);
        c.Field("m_AnyState", &AnimatorTransitionInfo::m_AnyState, Trellis::kFieldAttrPrivate);
        c.Field("m_TransitionType", &AnimatorTransitionInfo::m_TransitionType, Trellis::kFieldAttrPrivate);
        AddScriptApiMethods<AnimatorTransitionInfo>(c);
    });
const Trellis::ClassRegistrationOf<AnimatorClipInfo> s_AnimatorClipInfo(kEngineImageName, "VelkoEngine", "AnimatorClipInfo",
                                                                         [](auto& c)
                                                                         {
                                                                             c.Field("m_ClipInstanceID", &AnimatorClipInfo::m_ClipInstanceID,
                                                                                     Trellis::kFieldAttrPrivate);
                                                                             c.Field("m_Weight", &AnimatorClipInfo::m_Weight, Trellis::kFieldAttrPrivate);
                                                                         });
const Trellis::ClassRegistrationOf<Keyframe> s_Keyframe(kEngineImageName, "VelkoEngine", "Keyframe",
                                                        [](auto& c)
                                                        {
                                                            c.Field("m_Time", &Keyframe::m_Time, Trellis::kFieldAttrPrivate);
                                                            c.Field("m_Value", &Keyframe::m_Value, Trellis::kFieldAttrPrivate);
                                                            c.Field("m_InTangent", &Keyframe::m_InTangent, Trellis::kFieldAttrPrivate);
                                                            c.Field("m_OutTangent", &Keyframe::m_OutTangent, Trellis::kFieldAttrPrivate);
                                                            AddScriptApiMethods<Keyframe>(c);
                                                        });
const Trellis::ClassRegistrationOf<AnimationState> s_AnimationState(kEngineImageName, "VelkoEngine", "AnimationState",
                                                                    [](auto& c)
                                                                    {
                                                                        c.template Parent<TrackedReference>();
                                                                        AddScriptApiMethods<AnimationState>(c);
                                                                    });
const Trellis::ClassRegistrationOf<HumanLimit> s_HumanLimit(kEngineImageName, "VelkoEngine", "HumanLimit",
                                                            [](auto& c)
                                                            {
                                                                c.Field("m_Min", &HumanLimit::m_Min, Trellis::kFieldAttrPrivate);
                                                                c.Field("m_Max", &HumanLimit::m_Max, Trellis::kFieldAttrPrivate);
                                                                c.Field("m_Center", &HumanLimit::m_Center, Trellis::kFieldAttrPrivate);
                                                                c.Field("m_AxisLength", &HumanLimit::m_AxisLength, Trellis::kFieldAttrPrivate);
                                                                c.Field("m_UseDefaultValues", &HumanLimit::m_UseDefaultValues,
                                                                        Trellis::kFieldAttrPrivate);
                                                            });
const Trellis::ClassRegistrationOf<HumanBone> s_HumanBone(kEngineImageName, "VelkoEngine", "HumanBone",
                                                          [](auto& c)
                                                          {
                                                              c.Field("m_BoneName", &HumanBone::m_BoneName, Trellis::kFieldAttrPrivate);
                                                              c.Field("m_HumanName", &HumanBone::m_HumanName, Trellis::kFieldAttrPrivate);
                                                              c.Field("limit", &HumanBone::limit);
                                                              AddScriptApiMethods<HumanBone>(c);
                                                          });
const Trellis::ClassRegistrationOf<SkeletonBone> s_SkeletonBone(kEngineImageName, "VelkoEngine", "SkeletonBone",
                                                                [](auto& c)
                                                                {
                                                                    c.Field("name", &SkeletonBone::name);
                                                                    c.Field("position", &SkeletonBone::position);
                                                                    c.Field("rotation", &SkeletonBone::rotation);
                                                                    c.Field("scale", &SkeletonBone::scale);
                                                                    c.Field("transformModified", &SkeletonBone::transformModified);
                                                                });
const Trellis::ClassRegistrationOf<AnimationEventSource> s_AnimationEventSource(kEngineImageName, "VelkoEngine", "AnimationEventSource",
                                                                                [](auto& c)
                                                                                {
                                                                                    c.EnumValue("NoSource", AnimationEventSource::NoSource);
                                                                                    c.EnumValue("Legacy", AnimationEventSource::Legacy);
                                                                                    c.EnumValue("Animator", AnimationEventSource::Animator);
                                                                                });
const Trellis::ClassRegistrationOf<AnimationEvent> s_AnimationEvent(
    kEngineImageName, "VelkoEngine", "AnimationEvent",
    [](auto& c)
    {
        c.Field("m_Time", &AnimationEvent::m_Time, kFieldAttrInternal);
        c.Field("m_FunctionName", &AnimationEvent::m_FunctionName, kFieldAttrInternal);
        c.Field("m_StringParameter", &AnimationEvent::m_StringParameter, kFieldAttrInternal);
        c.Field("m_ObjectReferenceParameter", &AnimationEvent::m_ObjectReferenceParameter, kFieldAttrInternal);
        c.Field("m_FloatParameter", &AnimationEvent::m_FloatParameter, kFieldAttrInternal);
        c.Field("m_IntParameter", &AnimationEvent::m_IntParameter, kFieldAttrInternal);
        c.Field("m_MessageOptions", &AnimationEvent::m_MessageOptions, kFieldAttrInternal);
        c.Field("m_Source", &AnimationEvent::m_Source, kFieldAttrInternal);
        c.Field("m_StateSender", &AnimationEvent::m_StateSender, kFieldAttrInternal);
        c.Field("m_AnimatorStateInfo", &AnimationEvent::m_AnimatorStateInfo, kFieldAttrInternal);
        c.Field("m_AnimatorClipInfo", &AnimationEvent::m_AnimatorClipInfo, kFieldAttrInternal);
        AddScriptApiMethods<AnimationEvent>(c);
    });
const Trellis::ClassRegistrationOf<Animation::Enumerator> s_AnimationEnumerator(
    kEngineImageName, "VelkoEngine", "Animation/Enumerator",
    [](auto& c)
    {
        c.Field("m_Outer", &Animation::Enumerator::m_Outer, Trellis::kFieldAttrPrivate);
        c.Field("m_CurrentIndex", &Animation::Enumerator::m_CurrentIndex, Trellis::kFieldAttrPrivate);
        AddScriptApiMethods<Animation::Enumerator>(c);
    });
const Trellis::ClassRegistrationOf<AnimationClip> s_AnimationClipClass(kEngineImageName, "VelkoEngine", "AnimationClip",
                                                                       [](auto& c)
                                                                       {
                                                                           c.template Parent<Object>();
                                                                           AddScriptApiMethods<AnimationClip>(c);
                                                                       });
const Trellis::ClassRegistrationOf<Animation> s_AnimationClass(kEngineImageName, "VelkoEngine", "Animation",
                                                               [](auto& c)
                                                               {
                                                                   c.template Parent<Behaviour>();
                                                                   AddScriptApiMethods<Animation>(c);
                                                               });
const Trellis::ClassRegistrationOf<Animator> s_AnimatorClass(kEngineImageName, "VelkoEngine", "Animator",
                                                             [](auto& c)
                                                             {
                                                                 c.template Parent<Behaviour>();
                                                                 AddScriptApiMethods<Animator>(c);
                                                             });
} // namespace
} // namespace VelkoEngine

// Built at first use: the generated tables are complete only once every
// static row is.
const InternalCallTable* GetAnimationInternalCallTables(int& outCount)
{
    static const InternalCallTable tables[] = {
        ScriptApiInternalCalls<VelkoEngine::AnimationClip>("VelkoEngine.AnimationClip"),
        ScriptApiInternalCalls<VelkoEngine::Animation>("VelkoEngine.Animation"),
        ScriptApiInternalCalls<VelkoEngine::Animator>("VelkoEngine.Animator"),
        ScriptApiInternalCalls<VelkoEngine::AnimationState>("VelkoEngine.AnimationState"),
        ScriptApiInternalCalls<VelkoEngine::AnimationCurve>("VelkoEngine.AnimationCurve"),
    };
    outCount = static_cast<int>(std::size(tables));
    return tables;
}

void RegisterAnimationInternalCalls()
{
    RegisterInternalCallTables(&GetAnimationInternalCallTables);
}
