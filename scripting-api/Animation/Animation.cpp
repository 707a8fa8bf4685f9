/*
 * Backs the script-side animation classes with the engine's native objects: calls arrive through
 * the rows near the end, reach the engine by way of NativeObjectFor or GetRef, and results are
 * wrapped or copied back into script types. States and curves carry a raw native pointer in m_Ptr,
 * which their accessors check before use. States are found by name, index or enumerator, and these
 * paths meet in StateReference, which keeps one script object per state. Static objects register
 * the class layouts, and RegisterAnimationInternalCalls hands over a function that builds the call
 * tables on demand.
 */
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
template <> struct ScriptApiNullSelf<VelkoEngine::AnimationCurve>
{
    static void Answer() { RaiseNullReferenceException("GetRef"); }
};
template <> struct ScriptApiNullSelf<VelkoEngine::AnimationState>
{
    static void Answer() { RaiseNullReferenceException("GetRef"); }
};

namespace VelkoEngine
{
// Init reads a script array's storage directly as engine keys, and the getters bit_cast keys back,
// so both structs must agree in size and in field order. The assertion can check just the size;
// the order has to be kept by hand.
static_assert(sizeof(Keyframe) == sizeof(::AnimationCurve::Keyframe), "script keys and engine keys share one layout");
// The engine copies its record whole after the object header.
static_assert(sizeof(AnimationEvent) == sizeof(Trellis::ScriptObject) + sizeof(AnimationEventScriptRecord));

namespace
{
// Play, CrossFade and Construct are overloaded, and taking the address of an overloaded member
// needs an exact type to pick one. The rows near the end cast through these, so a changed
// parameter list has to be changed here as well.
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
    // The script object outlives its native curve once Cleanup has run, which leaves m_Ptr null; a
    // later use through here raises an error instead of reading freed memory.
    if (self->m_Ptr == nullptr)
        RaiseNullReferenceException("GetRef");
    return *static_cast<::AnimationCurve*>(self->m_Ptr);
}

::AnimationState& GetRef(AnimationState* self)
{
    // A state clears m_Ptr when it goes, so a script that kept the reference gets an error here
    // and not a dangling pointer.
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
    // A non-zero handle may still give no target, in which case a new wrapper is made below.
    // Reusing the live one is what makes two lookups of the same state return the same script
    // object.
    if (const ScriptingGCHandle handle = state->GetScriptWrapperHandle(); handle != 0)
        if (ScriptingObjectPtr wrapper = ScriptingGCHandleGetTarget(handle))
            return static_cast<AnimationState*>(wrapper);
    AnimationState* reference = Trellis::New<AnimationState>();
    reference->m_Ptr = state;
    // The state is given the address of the wrapper's m_Ptr so that it can clear it later. The
    // handle is pinned because that address has to stay valid: a collector that moved or freed the
    // wrapper would leave the state writing into other memory.
    state->SetScriptWrapper(ScriptingGCHandleNewPinned(reference), &reference->m_Ptr);
    return reference;
}

// The script string's hash: 31 times the hash so far plus each UTF-16 unit.
int32_t StringHash(const Trellis::ScriptString* text)
{
    // Unsigned, so that overflow wraps by definition where signed overflow would be undefined; the
    // bits become an int32_t at the end. For the text ab the steps are 97, then 97 * 31 + 98 =
    // 3105.
    uint32_t hash = 0;
    for (int32_t i = 0; i < text->m_Length; ++i)
        hash = hash * 31u + uint32_t(text->m_Chars[i]);
    return int32_t(hash);
}

// The internal calls whose checks come before the self check.
void CurveCleanup(ScriptingObjectPtr self)
{
    // A null object, or one whose curve is already freed, is ignored without an error, so a
    // repeated internal call does nothing.
    if (self != nullptr && static_cast<AnimationCurve*>(self)->m_Ptr != nullptr)
        static_cast<AnimationCurve*>(self)->Cleanup();
}

// Checks the sign of the index before the object: index -1 on a null curve raises the index error,
// index 0 on the same curve the null reference error. The upper bound needs the native key count
// and is left to GetKey_Internal.
Keyframe CurveGetKey(ScriptingObjectPtr self, int32_t index)
{
    if (index < 0)
        RaiseIndexOutOfRangeException("GetKey");
    if (self == nullptr)
        RaiseNullReferenceException("GetRef");
    return static_cast<AnimationCurve*>(self)->GetKey_Internal(index);
}

// Tests for a missing script object but lets a null m_Ptr through, since Init can attach a native
// curve to an object that has none. A null key array is accepted too and gives an empty curve.
void CurveInit(ScriptingObjectPtr self, Trellis::ScriptArrayOf<Keyframe>* keys)
{
    if (self == nullptr)
        RaiseNullReferenceException("GetRef");
    static_cast<AnimationCurve*>(self)->Init(keys);
}
} // namespace

// NativeObjectFor finds the engine object behind a script object; AnimationClip, Animation and
// Animator reach the engine through it, where curves and states use GetRef.
float AnimationClip::length()
{
    return NativeObjectFor<::AnimationClip>(this).GetLength();
}

bool Animation::Play(Trellis::ScriptString* animation, PlayMode mode)
{
    // False when nothing plays: no state has the name.
    return NativeObjectFor<::Animation>(this).Play(ScriptingStringToUTF8(animation), int32_t(mode));
}

bool Animation::Play(Trellis::ScriptString* animation)
{
    return Play(animation, PlayMode::StopSameLayer);
}

// The Play overloads without a name arrive here and leave the choice of clip to the component.
bool Animation::PlayDefaultAnimation(PlayMode mode)
{
    return NativeObjectFor<::Animation>(this).PlayDefaultAnimation(int32_t(mode));
}

bool Animation::Play(PlayMode mode)
{
    return PlayDefaultAnimation(mode);
}

bool Animation::Play()
{
    return PlayDefaultAnimation(PlayMode::StopSameLayer);
}

// The mode crosses to the engine as a plain integer, so the numbers of PlayMode have to agree with
// the ones the engine expects; the same holds for Play and PlayDefaultAnimation.
void Animation::CrossFade(Trellis::ScriptString* animation, float fadeLength, PlayMode mode)
{
    NativeObjectFor<::Animation>(this).CrossFade(ScriptingStringToUTF8(animation), fadeLength, int32_t(mode));
}

void Animation::CrossFade(Trellis::ScriptString* animation)
{
    CrossFade(animation, 0.3f, PlayMode::StopSameLayer);
}

void Animation::Stop()
{
    NativeObjectFor<::Animation>(this).Stop();
}

void Animation::Sample()
{
    NativeObjectFor<::Animation>(this).Sample();
}

// Differs from IsPlaying below by case alone: this one asks about the component as a whole, that
// one about a single name.
bool Animation::isPlaying()
{
    return NativeObjectFor<::Animation>(this).IsPlaying();
}

bool Animation::IsPlaying(Trellis::ScriptString* name)
{
    return NativeObjectFor<::Animation>(this).IsPlaying(ScriptingStringToUTF8(name));
}

int32_t Animation::GetStateCount()
{
    return NativeObjectFor<::Animation>(this).GetStateCount();
}

AnimationState* Animation::GetState(Trellis::ScriptString* name)
{
    ::Animation& component = NativeObjectFor<::Animation>(this);
    const std::string wanted = ScriptingStringToUTF8(name);
    // A linear search in index order: if two states share the name, the one with the lower index
    // is returned. Null entries are skipped, and the comparison is exact, so letter case counts.
    for (int i = 0; i < component.GetStateCount(); ++i)
        if (::AnimationState* state = component.GetStateAtIndex(i); state != nullptr && state->GetName() == wanted)
            return StateReference(state);
    return nullptr;
}

AnimationState* Animation::GetStateAtIndex(int32_t index)
{
    ::Animation& component = NativeObjectFor<::Animation>(this);
    // Valid indices run from 0 to the count less one; with 3 states, -1 and 3 both raise the
    // error. GetState, by contrast, answers a miss with null.
    if (index < 0 || index >= component.GetStateCount())
        RaiseVelkoException("Animation State out of bounds!");
    return StateReference(component.GetStateAtIndex(index));
}

// Starts one place before the first state, so MoveNext has to be called before Current. The
// enumerator refers to the component and holds no copy of its states, so changes made during a
// loop show up in it.
Animation::Enumerator* Animation::GetEnumerator()
{
    Enumerator* enumerator = Trellis::New<Enumerator>();
    enumerator->m_Outer = this;
    enumerator->m_CurrentIndex = -1;
    return enumerator;
}

bool Animation::Enumerator::MoveNext()
{
    if (m_Outer == nullptr)
        throw Trellis::NullReferenceException();
    const int32_t count = m_Outer->GetStateCount();
    // Advances first and compares after: with 2 states successive calls leave the index at 0, 1
    // and 2 and return true, true and false. The count is read afresh each time, so states added
    // or removed meanwhile are taken into account.
    return ++m_CurrentIndex < count;
}

// Before the first MoveNext, or after one that returned false, the index lies outside the range
// and GetStateAtIndex raises its bounds error.
AnimationState* Animation::Enumerator::Current()
{
    if (m_Outer == nullptr)
        throw Trellis::NullReferenceException();
    return m_Outer->GetStateAtIndex(m_CurrentIndex);
}

// ---- AnimationState ------------------------------------------------------------

float AnimationState::time()
{
    // Held as a double; the unwrapped time.
    return GetRef(this).GetTime();
}

// The value goes straight to the native state and nothing is cached in the wrapper, so script and
// engine work on the same time; speed and layer are set in the same way.
void AnimationState::set_time(float value)
{
    GetRef(this).SetTime(value);
}

float AnimationState::speed()
{
    return GetRef(this).GetSpeed();
}

void AnimationState::set_speed(float value)
{
    GetRef(this).SetSpeed(value);
}

float AnimationState::length()
{
    return GetRef(this).GetLength();
}

void AnimationState::set_layer(int32_t value)
{
    GetRef(this).SetLayer(value);
}

AnimationClip* AnimationState::clip()
{
    return static_cast<AnimationClip*>(ScriptingWrapperFor(GetRef(this).GetClip()));
}

// Builds a new script string from the native name on each call, so two calls give separate objects
// with equal text.
Trellis::ScriptString* AnimationState::name()
{
    return ScriptingStringNew(GetRef(this).GetName().c_str());
}

// ---- AnimationCurve ------------------------------------------------------------

void AnimationCurve::Init(Trellis::ScriptArrayOf<Keyframe>* keys)
{
    // The script object's own construction already made a curve that its
    // finaliser frees: that one takes the keys, so none is lost. A curve made
    // here (an object made without its constructor) gets that finaliser too.
    ::AnimationCurve* curve = &GetScriptWrapperNative<::AnimationCurve>(this);
    // The cast relies on the layout match asserted above. With a null array first is null and the
    // range runs from null to null + 0, which is empty, so the curve ends up without keys.
    const auto* first = keys != nullptr ? reinterpret_cast<const ::AnimationCurve::Keyframe*>(keys->Data()) : nullptr;
    curve->Assign(first, first + (keys != nullptr ? keys->Length() : 0));
    // Sorting works on the curve's own storage and leaves the script's array in its order. The
    // const_cast is needed because the keys are to be changed through a getter meant for reading.
    auto& stored = const_cast<dynamic_array<::AnimationCurve::Keyframe>&>(curve->GetKeys());
    // Keys may come in any order: times 1, 0 and 0.5 end up as 0, 0.5 and 1. The sort isn't
    // stable, so keys with equal times may change places.
    std::sort(stored.begin(), stored.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    // The keys were rearranged without the curve's knowledge, so whatever it has cached from them
    // must be dropped, and this has to follow the sort.
    curve->InvalidateCache();
}

// Makes a script curve from native code. ScriptingObjectNew allocates without running the script
// constructor, so Init is called by hand and obtains the native curve through
// GetScriptWrapperNative.
AnimationCurve* AnimationCurve::New(Trellis::ScriptArrayOf<Keyframe>* keys)
{
    auto* curve = static_cast<AnimationCurve*>(ScriptingObjectNew(GetNativeBackedScriptClass(kNativeAnimationCurve)));
    curve->Init(keys);
    return curve;
}

void AnimationCurve::Construct(Trellis::ScriptArrayOf<Keyframe>* keys)
{
    Init(keys);
}

// Takes the null branch of Init, which leaves a valid curve with no keys.
void AnimationCurve::Construct()
{
    Init(nullptr);
}

// After this the wrapper lives on with a null m_Ptr, and GetRef rejects any further evaluation or
// key access.
void AnimationCurve::Cleanup()
{
    // Cleared, or the collector's finaliser would free the curve again.
    ::AnimationCurve* curve = static_cast<::AnimationCurve*>(m_Ptr);
    m_Ptr = nullptr;
    VELKO_DELETE(curve, kMemAnimation);
}

void AnimationCurve::Finalize()
{
    Cleanup();
}

float AnimationCurve::Evaluate(float time)
{
    return GetRef(this).Evaluate(time);
}

// Counts keys, and is not a duration as the length of a clip or state is; an empty curve gives 0.
int32_t AnimationCurve::length()
{
    return GetRef(this).GetKeyCount();
}

// Returns a fresh copy each time. Editing an element changes the copy and not the curve, until the
// array is handed back through Init.
Trellis::ScriptArrayOf<Keyframe>* AnimationCurve::GetKeys()
{
    const ::AnimationCurve& curve = GetRef(this);
    Trellis::ScriptArrayOf<Keyframe>* array = NewKeyArray(size_t(curve.GetKeyCount()));
    // Each key is converted by copying its bits, which bit_cast permits because the sizes match.
    // An empty curve skips the loop and returns an array of length 0 and not null.
    if (curve.GetKeyCount() > 0)
        std::transform(curve.GetKeys().begin(), curve.GetKeys().end(), array->Data(),
                       [](const ::AnimationCurve::Keyframe& key) { return std::bit_cast<Keyframe>(key); });
    return array;
}

// The sign is tested before m_Ptr, so -1 gives the index error even on a curve that was cleaned
// up. With 3 keys, index 2 is the last one accepted and 3 raises the error.
Keyframe AnimationCurve::GetKey_Internal(int32_t index)
{
    if (index < 0)
        RaiseIndexOutOfRangeException("GetKey");
    const ::AnimationCurve& curve = GetRef(this);
    if (index >= curve.GetKeyCount())
        RaiseIndexOutOfRangeException("GetKey");
    return std::bit_cast<Keyframe>(curve.GetKey(index));
}

// ---- AnimationEvent ------------------------------------------------------------

void AnimationEvent::Construct()
{
    m_Time = 0.0f;
    // The texts start as string objects and not as null, which GetHash depends on: it throws for a
    // null function name.
    m_FunctionName = ScriptingStringNew("");
    m_StringParameter = ScriptingStringNew("");
    m_ObjectReferenceParameter = nullptr;
    m_FloatParameter = 0.0f;
    m_IntParameter = 0;
    m_MessageOptions = 0;
    // A newly constructed event counts as fired by nobody, so the three sender getters below log
    // an error for it.
    m_Source = AnimationEventSource::NoSource;
    m_StateSender = nullptr;
}

AnimationState* AnimationEvent::animationState()
{
    // The wrong source is reported but does not stop the call: the stored sender is still
    // returned, and it is null for an event fresh from Construct.
    if (m_Source != AnimationEventSource::Legacy)
        ErrorString("AnimationEvent was not fired by Animation component, you shouldn't use AnimationEvent.animationState");
    return m_StateSender;
}

AnimatorStateInfo AnimationEvent::animatorStateInfo()
{
    // Logs and goes on as animationState does, returning the struct as it stands, so the result
    // means something just for events whose source is Animator.
    if (m_Source != AnimationEventSource::Animator)
        ErrorString("AnimationEvent was not fired by Animator component, you shouldn't use AnimationEvent.animatorStateInfo");
    return m_AnimatorStateInfo;
}

AnimatorClipInfo AnimationEvent::animatorClipInfo()
{
    if (m_Source != AnimationEventSource::Animator)
        ErrorString("AnimationEvent was not fired by Animator component, you shouldn't use AnimationEvent.animatorClipInfo");
    return m_AnimatorClipInfo;
}

int32_t AnimationEvent::GetHash()
{
    if (m_FunctionName == nullptr)
        throw Trellis::NullReferenceException();
    // Mixes the name's hash times 33 with the raw bits of the time, in wrapping unsigned
    // arithmetic. For the name ab at time 0 this is 3105 * 33 = 102465; at time 1, whose bits are
    // 0x3F800000, it is 1065455681. Other fields play no part, so events that differ in their
    // parameters alone share a hash.
    return int32_t(uint32_t(StringHash(m_FunctionName)) * 33u + std::bit_cast<uint32_t>(m_Time));
}

// ---- Animator ------------------------------------------------------------------

bool AnimatorTransitionInfo::IsName(Trellis::ScriptString* name) const
{
    // Accepts text whose hash equals either stored value, so both the name and the full path will
    // do; the user name has its own test below.
    return Animator::StringToHash(name) == m_Name || Animator::StringToHash(name) == m_FullPath;
}

bool AnimatorTransitionInfo::IsUserName(Trellis::ScriptString* name) const
{
    return Animator::StringToHash(name) == m_UserName;
}

bool AnimatorStateInfo::IsName(Trellis::ScriptString* name) const
{
    // Hashed once and tested against three stored values, so a script may give whichever form of
    // the name was hashed into one of them. Since hashes are compared, two different texts with
    // equal CRCs can't be told apart.
    const int32_t hash = Animator::StringToHash(name);
    return hash == m_FullPath || hash == m_Name || hash == m_Path;
}

// Null or empty text hashes to 0 and therefore matches a state whose stored tag hash is 0.
bool AnimatorStateInfo::IsTag(Trellis::ScriptString* tag) const
{
    return Animator::StringToHash(tag) == m_Tag;
}

// Null and empty text give 0 without running the CRC. The CRC is unsigned and scripts see it as a
// signed number, so one with the top bit set comes out negative: 0xFFFFFFFF becomes -1. The bits
// are unchanged, and Play casts them back.
int32_t Animator::StringToHash(Trellis::ScriptString* name)
{
    if (name == nullptr)
        return 0;
    const std::string text = ScriptingStringToUTF8(name);
    return text.empty() ? 0 : int32_t(kinemo::ComputeCRC32(text));
}

// The native call takes the layer before the hash, the reverse of this signature, and both are
// integers, so a swap would compile without complaint. The cast to unsigned undoes the one in
// StringToHash.
void Animator::Play(int32_t stateNameHash, int32_t layer, float normalizedTime)
{
    NativeObjectFor<::Animator>(this).GotoState(layer, uint32_t(stateNameHash), normalizedTime, 0.0f, 0.0f);
}

// Hashes the name on each call, so a script that plays the same state often can keep the hash and
// use the overload above.
void Animator::Play(Trellis::ScriptString* stateName, int32_t layer, float normalizedTime)
{
    Play(StringToHash(stateName), layer, normalizedTime);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int32_t layerIndex)
{
    // The result is a snapshot by value: it doesn't follow the animator, and a later reading needs
    // another call.
    const ::Animator::StateInfo native = NativeObjectFor<::Animator>(this).GetCurrentStateInfo(layerIndex);
    AnimatorStateInfo info;
    // Copied field by field, as no shared layout is asserted for these two structs. A field added
    // to both needs a line here and one in the registration below.
    info.m_Name = native.name;
    info.m_Path = native.path;
    info.m_FullPath = native.fullPath;
    info.m_NormalizedTime = native.normalizedTime;
    info.m_Length = native.length;
    info.m_Tag = native.tag;
    info.m_Loop = native.loop;
    return info;
}

void Animator::Update(float deltaTime)
{
    NativeObjectFor<::Animator>(this).Update(deltaTime);
}

namespace
{
// Assembly access (ECMA-335 FieldAttributes), which the runtime's flags do
// not name.
const uint32_t kFieldAttrInternal = 0x0003;

// Each registration gives the runtime an image, a namespace and a name, then a lambda that lists
// the members. The strings are what the type is known by on the script side, so renaming a C++
// member must leave its string alone unless the scripts change too.
const Trellis::ClassRegistrationOf<PlayMode> s_PlayMode(kEngineImageName, "VelkoEngine", "PlayMode",
                                                        [](auto& c)
                                                        {
                                                            c.EnumValue("StopSameLayer", PlayMode::StopSameLayer);
                                                            c.EnumValue("StopAll", PlayMode::StopAll);
                                                        });
// These seven fields are the ones GetCurrentAnimatorStateInfo fills. They are private to scripts,
// which read them through the methods that AddScriptApiMethods attaches.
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
// Scripts get entry and exit getters although no field registered here bears either name; what is
// stored is m_AnyState and m_TransitionType.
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
                                                                             // The clip is held as an instance ID and not as an
                                                                             // object reference, so this struct alone doesn't
                                                                             // keep a script clip object alive.
                                                                             c.Field("m_ClipInstanceID", &AnimatorClipInfo::m_ClipInstanceID,
                                                                                     Trellis::kFieldAttrPrivate);
                                                                             c.Field("m_Weight", &AnimatorClipInfo::m_Weight, Trellis::kFieldAttrPrivate);
                                                                         });
// The four fields belong to the struct whose size is checked against the engine's key at the top;
// adding one to the struct without an engine counterpart fails that check and the conversions that
// rest on it.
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
                                                                        // The template keyword is needed because c has a
                                                                        // deduced type: without it the compiler would read
                                                                        // the angle bracket as a less-than sign.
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
                                                              // Passed without an access flag, unlike the two
                                                              // names, which are private and reached through
                                                              // getters and setters.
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
// The event getters compare m_Source with these values, so the numbers scripts see and the ones
// the engine writes have to stay the same.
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
        // Internal access lets script code in the same assembly use the fields directly, while
        // other code goes through the properties. The engine copies its record over these members
        // in one piece, so their order and types must follow AnimationEventScriptRecord.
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
// The slash marks a nested type, Enumerator inside Animation. The two fields are the whole state
// of a loop: the component and the place reached.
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

// The rows bind script names to methods. CallAs states the function pointer type of the internal
// call, with the script object as a plain first argument, while Method exposes the member itself;
// a method that needs both forms therefore has two rows.
static const ScriptApiRows<AnimationClip> s_AnimationClipRows{
    ScriptApiRow::CallAs<&AnimationClip::length, float (*)(ScriptingObjectPtr)>("get_length"),
    ScriptApiRow::Method<&AnimationClip::length>("get_length"),
};

// Of the Play and CrossFade overloads, just the ones that take every argument have a CallAs row;
// the shorter ones forward to them in C++ and have a Method row alone. Stop and Sample use another
// name for the internal call, INTERNAL_CALL_Stop and INTERNAL_CALL_Sample, so the two rows of a
// pair must not be given one name.
static const ScriptApiRows<Animation> s_AnimationRows{
    ScriptApiRow::CallAs<static_cast<PlayByName>(&Animation::Play), bool (*)(ScriptingObjectPtr, ICallString, int32_t)>("Play"),
    ScriptApiRow::Method<static_cast<PlayByName>(&Animation::Play)>("Play"),
    ScriptApiRow::Method<static_cast<PlayByNameOnly>(&Animation::Play)>("Play"),
    ScriptApiRow::CallAs<&Animation::PlayDefaultAnimation, bool (*)(ScriptingObjectPtr, int32_t)>("PlayDefaultAnimation"),
    ScriptApiRow::Method<&Animation::PlayDefaultAnimation>("PlayDefaultAnimation"),
    ScriptApiRow::Method<static_cast<PlayDefaultWithMode>(&Animation::Play)>("Play"),
    ScriptApiRow::Method<static_cast<PlayDefault>(&Animation::Play)>("Play"),
    ScriptApiRow::CallAs<static_cast<CrossFadeFull>(&Animation::CrossFade), void (*)(ScriptingObjectPtr, ICallString, float, int32_t)>(
        "CrossFade"),
    ScriptApiRow::Method<static_cast<CrossFadeFull>(&Animation::CrossFade)>("CrossFade"),
    ScriptApiRow::Method<static_cast<CrossFadeByName>(&Animation::CrossFade)>("CrossFade"),
    ScriptApiRow::CallAs<&Animation::Stop, void (*)(ScriptingObjectPtr)>("INTERNAL_CALL_Stop"),
    ScriptApiRow::Method<&Animation::Stop>("Stop"),
    ScriptApiRow::CallAs<&Animation::Sample, void (*)(ScriptingObjectPtr)>("INTERNAL_CALL_Sample"),
    ScriptApiRow::Method<&Animation::Sample>("Sample"),
    ScriptApiRow::CallAs<&Animation::isPlaying, bool (*)(ScriptingObjectPtr)>("get_isPlaying"),
    ScriptApiRow::Method<&Animation::isPlaying>("get_isPlaying"),
    ScriptApiRow::CallAs<&Animation::IsPlaying, bool (*)(ScriptingObjectPtr, ICallString)>("IsPlaying"),
    ScriptApiRow::Method<&Animation::IsPlaying>("IsPlaying"),
    ScriptApiRow::CallAs<&Animation::GetStateCount, int32_t (*)(ScriptingObjectPtr)>("GetStateCount"),
    ScriptApiRow::Method<&Animation::GetStateCount>("GetStateCount"),
    ScriptApiRow::CallAs<&Animation::GetState, ScriptingObjectPtr (*)(ScriptingObjectPtr, ICallString)>("GetState"),
    ScriptApiRow::Method<&Animation::GetState>("GetState"),
    ScriptApiRow::Method<&Animation::Item>("get_Item"),
    ScriptApiRow::CallAs<&Animation::GetStateAtIndex, ScriptingObjectPtr (*)(ScriptingObjectPtr, int32_t)>("GetStateAtIndex"),
    ScriptApiRow::Method<&Animation::GetStateAtIndex>("GetStateAtIndex"),
    ScriptApiRow::Method<&Animation::GetEnumerator>("GetEnumerator"),
};

// Method rows alone, so the enumerator needs no entry in the internal call tables built at the
// end.
static const ScriptApiRows<Animation::Enumerator> s_AnimationEnumeratorRows{
    ScriptApiRow::Method<&Animation::Enumerator::MoveNext>("MoveNext"),
    ScriptApiRow::Method<&Animation::Enumerator::Current>("get_Current"),
    ScriptApiRow::Method<&Animation::Enumerator::Reset>("Reset"),
};

// Each accessor comes as a pair. The internal call form uses untyped script pointers where the
// member uses typed ones, for example ScriptingObjectPtr against AnimationClip for the clip.
static const ScriptApiRows<AnimationState> s_AnimationStateRows{
    ScriptApiRow::CallAs<&AnimationState::time, float (*)(ScriptingObjectPtr)>("get_time"),
    ScriptApiRow::Method<&AnimationState::time>("get_time"),
    ScriptApiRow::CallAs<&AnimationState::set_time, void (*)(ScriptingObjectPtr, float)>("set_time"),
    ScriptApiRow::Method<&AnimationState::set_time>("set_time"),
    ScriptApiRow::CallAs<&AnimationState::speed, float (*)(ScriptingObjectPtr)>("get_speed"),
    ScriptApiRow::Method<&AnimationState::speed>("get_speed"),
    ScriptApiRow::CallAs<&AnimationState::set_speed, void (*)(ScriptingObjectPtr, float)>("set_speed"),
    ScriptApiRow::Method<&AnimationState::set_speed>("set_speed"),
    ScriptApiRow::CallAs<&AnimationState::length, float (*)(ScriptingObjectPtr)>("get_length"),
    ScriptApiRow::Method<&AnimationState::length>("get_length"),
    ScriptApiRow::CallAs<&AnimationState::set_layer, void (*)(ScriptingObjectPtr, int32_t)>("set_layer"),
    ScriptApiRow::Method<&AnimationState::set_layer>("set_layer"),
    ScriptApiRow::CallAs<&AnimationState::clip, ScriptingObjectPtr (*)(ScriptingObjectPtr)>("get_clip"),
    ScriptApiRow::Method<&AnimationState::clip>("get_clip"),
    ScriptApiRow::CallAs<&AnimationState::name, ScriptingStringPtr (*)(ScriptingObjectPtr)>("get_name"),
    ScriptApiRow::Method<&AnimationState::name>("get_name"),
};

// Init, Cleanup and GetKey_Internal have Internal rows bound to the free functions above, because
// those receive the script object unchecked and apply their own order of tests. Binding the
// members through CallAs would lose that order, for example the index error that comes before the
// null one.
static const ScriptApiRows<AnimationCurve> s_AnimationCurveRows{
    ScriptApiRow::Internal<&CurveInit>("Init"),
    ScriptApiRow::Method<&AnimationCurve::Init>("Init"),
    ScriptApiRow::Method<static_cast<CurveConstructWithKeys>(&AnimationCurve::Construct)>(".ctor"),
    ScriptApiRow::Method<static_cast<CurveConstructEmpty>(&AnimationCurve::Construct)>(".ctor"),
    ScriptApiRow::Internal<&CurveCleanup>("Cleanup"),
    ScriptApiRow::Method<&AnimationCurve::Cleanup>("Cleanup"),
    ScriptApiRow::Method<&AnimationCurve::Finalize>("Finalize"),
    ScriptApiRow::CallAs<&AnimationCurve::Evaluate, float (*)(ScriptingObjectPtr, float)>("Evaluate"),
    ScriptApiRow::Method<&AnimationCurve::Evaluate>("Evaluate"),
    ScriptApiRow::CallAs<&AnimationCurve::length, int32_t (*)(ScriptingObjectPtr)>("get_length"),
    ScriptApiRow::Method<&AnimationCurve::length>("get_length"),
    ScriptApiRow::CallAs<&AnimationCurve::GetKeys, ScriptingArrayPtr (*)(ScriptingObjectPtr)>("GetKeys"),
    ScriptApiRow::Method<&AnimationCurve::GetKeys>("GetKeys"),
    ScriptApiRow::Method<&AnimationCurve::keys>("get_keys"),
    ScriptApiRow::Internal<&CurveGetKey>("GetKey_Internal"),
    ScriptApiRow::Method<&AnimationCurve::GetKey_Internal>("GetKey_Internal"),
    ScriptApiRow::Method<&AnimationCurve::Item>("get_Item"),
};

// Nothing in this list is an internal call, so AnimationEvent is absent from the tables below. The
// .ctor row ties Construct to script construction, which is what gives a new event its defaults.
static const ScriptApiRows<AnimationEvent> s_AnimationEventRows{
    ScriptApiRow::Method<&AnimationEvent::Construct>(".ctor"),
    ScriptApiRow::Method<&AnimationEvent::time>("get_time"),
    ScriptApiRow::Method<&AnimationEvent::set_time>("set_time"),
    ScriptApiRow::Method<&AnimationEvent::functionName>("get_functionName"),
    ScriptApiRow::Method<&AnimationEvent::set_functionName>("set_functionName"),
    ScriptApiRow::Method<&AnimationEvent::stringParameter>("get_stringParameter"),
    ScriptApiRow::Method<&AnimationEvent::set_stringParameter>("set_stringParameter"),
    ScriptApiRow::Method<&AnimationEvent::data>("get_data"),
    ScriptApiRow::Method<&AnimationEvent::set_data>("set_data"),
    ScriptApiRow::Method<&AnimationEvent::objectReferenceParameter>("get_objectReferenceParameter"),
    ScriptApiRow::Method<&AnimationEvent::set_objectReferenceParameter>("set_objectReferenceParameter"),
    ScriptApiRow::Method<&AnimationEvent::floatParameter>("get_floatParameter"),
    ScriptApiRow::Method<&AnimationEvent::set_floatParameter>("set_floatParameter"),
    ScriptApiRow::Method<&AnimationEvent::intParameter>("get_intParameter"),
    ScriptApiRow::Method<&AnimationEvent::set_intParameter>("set_intParameter"),
    ScriptApiRow::Method<&AnimationEvent::messageOptions>("get_messageOptions"),
    ScriptApiRow::Method<&AnimationEvent::set_messageOptions>("set_messageOptions"),
    ScriptApiRow::Method<&AnimationEvent::isFiredByLegacy>("get_isFiredByLegacy"),
    ScriptApiRow::Method<&AnimationEvent::isFiredByAnimator>("get_isFiredByAnimator"),
    ScriptApiRow::Method<&AnimationEvent::animationState>("get_animationState"),
    ScriptApiRow::Method<&AnimationEvent::animatorStateInfo>("get_animatorStateInfo"),
    ScriptApiRow::Method<&AnimationEvent::animatorClipInfo>("get_animatorClipInfo"),
    ScriptApiRow::Method<&AnimationEvent::GetHash>("GetHash"),
};

// The name getters hand out hashes and not texts, since the struct keeps no strings; scripts
// compare them with results of StringToHash.
static const ScriptApiRows<AnimatorStateInfo> s_AnimatorStateInfoRows{
    ScriptApiRow::Method<&AnimatorStateInfo::IsName>("IsName"),
    ScriptApiRow::Method<&AnimatorStateInfo::IsTag>("IsTag"),
    ScriptApiRow::Method<&AnimatorStateInfo::fullPathHash>("get_fullPathHash"),
    ScriptApiRow::Method<&AnimatorStateInfo::nameHash>("get_nameHash"),
    ScriptApiRow::Method<&AnimatorStateInfo::shortNameHash>("get_shortNameHash"),
    ScriptApiRow::Method<&AnimatorStateInfo::normalizedTime>("get_normalizedTime"),
    ScriptApiRow::Method<&AnimatorStateInfo::length>("get_length"),
    ScriptApiRow::Method<&AnimatorStateInfo::tagHash>("get_tagHash"),
    ScriptApiRow::Method<&AnimatorStateInfo::loop>("get_loop"),
};

static const ScriptApiRows<AnimatorTransitionInfo> s_AnimatorTransitionInfoRows{
    ScriptApiRow::Method<&AnimatorTransitionInfo::IsName>("IsName"),
    ScriptApiRow::Method<&AnimatorTransitionInfo::IsUserName>("IsUserName"),
    ScriptApiRow::Method<&AnimatorTransitionInfo::fullPathHash>("get_fullPathHash"),
    ScriptApiRow::Method<&AnimatorTransitionInfo::nameHash>("get_nameHash"),
    ScriptApiRow::Method<&AnimatorTransitionInfo::userNameHash>("get_userNameHash"),
    ScriptApiRow::Method<&AnimatorTransitionInfo::normalizedTime>("get_normalizedTime"),
    ScriptApiRow::Method<&AnimatorTransitionInfo::anyState>("get_anyState"),
    ScriptApiRow::Method<&AnimatorTransitionInfo::entry>("get_entry"),
    ScriptApiRow::Method<&AnimatorTransitionInfo::exit>("get_exit"),
};

// Time is the one getter offered here; the value and the tangents are registered as private fields
// and have no row.
static const ScriptApiRows<Keyframe> s_KeyframeRows{
    ScriptApiRow::Method<&Keyframe::time>("get_time"),
};

static const ScriptApiRows<HumanBone> s_HumanBoneRows{
    ScriptApiRow::Method<&HumanBone::boneName>("get_boneName"),
    ScriptApiRow::Method<&HumanBone::set_boneName>("set_boneName"),
    ScriptApiRow::Method<&HumanBone::humanName>("get_humanName"),
    ScriptApiRow::Method<&HumanBone::set_humanName>("set_humanName"),
};

// StringToHash is static, so its StaticCallAs signature has no script object in front. Play by
// state name has no internal call of its own, because it hashes the name and forwards to the
// overload that has one.
static const ScriptApiRows<Animator> s_AnimatorRows{
    ScriptApiRow::StaticCallAs<&Animator::StringToHash, int32_t (*)(ICallString)>("StringToHash"),
    ScriptApiRow::MethodOnly<&Animator::StringToHash>("StringToHash"),
    ScriptApiRow::CallAs<static_cast<PlayByHash>(&Animator::Play), void (*)(ScriptingObjectPtr, int32_t, int32_t, float)>("Play"),
    ScriptApiRow::Method<static_cast<PlayByHash>(&Animator::Play)>("Play"),
    ScriptApiRow::Method<static_cast<PlayByStateName>(&Animator::Play)>("Play"),
    ScriptApiRow::CallAs<&Animator::GetCurrentAnimatorStateInfo, AnimatorStateInfo (*)(ScriptingObjectPtr, int32_t)>(
        "GetCurrentAnimatorStateInfo"),
    ScriptApiRow::Method<&Animator::GetCurrentAnimatorStateInfo>("GetCurrentAnimatorStateInfo"),
    ScriptApiRow::CallAs<&Animator::Update, void (*)(ScriptingObjectPtr, float)>("Update"),
    ScriptApiRow::Method<&Animator::Update>("Update"),
};

} // namespace VelkoEngine

// Built at first use: the generated tables are complete only once every
// static row is.
const InternalCallTable* GetAnimationInternalCallTables(int& outCount)
{
    // Built on the first call and then reused. A class needs an entry here as soon as one of its
    // rows is CallAs, StaticCallAs or Internal, and the five listed are the ones above with such
    // rows.
    static const InternalCallTable tables[] = {
        ScriptApiInternalCalls<VelkoEngine::AnimationClip>("VelkoEngine.AnimationClip"),
        ScriptApiInternalCalls<VelkoEngine::Animation>("VelkoEngine.Animation"),
        ScriptApiInternalCalls<VelkoEngine::Animator>("VelkoEngine.Animator"),
        ScriptApiInternalCalls<VelkoEngine::AnimationState>("VelkoEngine.AnimationState"),
        ScriptApiInternalCalls<VelkoEngine::AnimationCurve>("VelkoEngine.AnimationCurve"),
    };
    // Taken from the array itself, so adding an entry can't leave the count behind.
    outCount = static_cast<int>(std::size(tables));
    return tables;
}

void RegisterAnimationInternalCalls()
{
    // Hands over the function and not its result, so the tables need not exist yet at this moment.
    RegisterInternalCallTables(&GetAnimationInternalCallTables);
}
