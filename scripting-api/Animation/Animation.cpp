#include "scripting-api/Animation/Animation.h"

#include <iterator>
#include <string>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/kinemo/NameHash.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"
#include "scripting-api/Object/ObjectNativeSupport.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
namespace
{
std::string Text(Trellis::ScriptString* text)
{
    return ScriptingStringArgToUTF8(ICallString{text});
}

typedef bool (Animation::*PlayByName)(Trellis::ScriptString*, PlayMode);
typedef bool (Animation::*PlayByNameOnly)(Trellis::ScriptString*);
typedef bool (Animation::*PlayDefaultWithMode)(PlayMode);
typedef bool (Animation::*PlayDefault)();
typedef void (Animation::*CrossFadeFull)(Trellis::ScriptString*, float, PlayMode);
typedef void (Animation::*CrossFadeByName)(Trellis::ScriptString*);
typedef void (Animator::*PlayByHash)(int32_t, int32_t, float);
typedef void (Animator::*PlayByStateName)(Trellis::ScriptString*, int32_t, float);
} // namespace

VELKO_API_GET_CALL_AS(AnimationClip, float, length, float (*)(ScriptingObjectPtr))
{
    return NativeObjectFor<::AnimationClip>(this).GetLength();
}

VELKO_API_CALL_AS(Animation, "Play", (static_cast<PlayByName>(&Animation::Play)), bool (*)(ScriptingObjectPtr, ICallString, int32_t))
VELKO_API_ROW(Animation, "Play", (static_cast<PlayByName>(&Animation::Play)))
bool Animation::Play(Trellis::ScriptString* animation, PlayMode mode)
{
    ::Animation& component = NativeObjectFor<::Animation>(this);
    const std::string name = Text(animation);
    if (int32_t(mode) == 1)
    {
        component.QueueCrossFade(name, 0.0f, false, int32_t(PlayMode::StopSameLayer));
        return true;
    }
    component.CrossFade(name, 0.0f, int32_t(mode));
    return true;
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
    NativeObjectFor<::Animation>(this).CrossFade(Text(animation), fadeLength, int32_t(mode));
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
    return NativeObjectFor<::Animation>(this).IsPlaying(Text(name));
}

VELKO_API_AS(Animation, int32_t, GetStateCount, (), int32_t (*)(ScriptingObjectPtr))
{
    return NativeObjectFor<::Animation>(this).GetStateCount();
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

VELKO_API_STATIC_AS(Animator, int32_t, StringToHash, (Trellis::ScriptString * name), "StringToHash", "StringToHash", int32_t (*)(ICallString))
{
    if (name == nullptr)
        return 0;
    const std::string text = Text(name);
    return text.empty() ? 0 : int32_t(kinemo::ComputeCRC32(text));
}

VELKO_API_CALL_AS(Animator, "Play", (static_cast<PlayByHash>(&Animator::Play)), void (*)(ScriptingObjectPtr, int32_t, int32_t, float))
VELKO_API_ROW(Animator, "Play", (static_cast<PlayByHash>(&Animator::Play)))
void Animator::Play(int32_t stateNameHash, int32_t layer, float normalizedTime)
{
    NativeObjectFor<::Animator>(this).GotoState(uint32_t(stateNameHash), layer, normalizedTime);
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
    };
    outCount = static_cast<int>(std::size(tables));
    return tables;
}

void RegisterAnimationInternalCalls()
{
    RegisterInternalCallTables(&GetAnimationInternalCallTables);
}
