#include "kits/sprite/components/vexoAnimatedSprite.h"

#include "kits/sprite/components/vexoSpriteScriptSupport.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/ScriptApi.h"

namespace VexoScripts
{
VELKO_API_METHOD_ROW(vexoAnimatedSprite, "AddComponent", &vexoAnimatedSprite::AddComponent)
vexoAnimatedSprite* vexoAnimatedSprite::AddComponent(VelkoEngine::GameObject* gameObject, vexoSpriteAnimation* library, int32_t clipId)
{
    ::GameObject* native = NativeGameObject(gameObject);
    auto* sprite =
        native != nullptr ? static_cast<vexoAnimatedSprite*>(AddKitComponent(*native, Trellis::ClassOf<vexoAnimatedSprite>())) : nullptr;
    if (sprite == nullptr)
        return nullptr;
    if (const VexoKit::vexoSpriteAnimationFrame* frame = FirstFrameOf(library, clipId))
        sprite->SetSprite(library->ComponentOf(frame->spriteCollection), frame->spriteId);
    sprite->anim = library;
    return sprite;
}

// ---- legacy animated sprite ---------------------------------------------------

void vexoAnimatedSprite::Awake()
{
    m_Model.createCollider = createCollider;
    vexoSprite::Awake();
}

VELKO_API(vexoAnimatedSprite, vexoSpriteAnimator*, Animator, (), "get_Animator")
{
    if (NativeOf<::Object>(_animator) != nullptr)
        return _animator;
    _animator = nullptr;
    ::TrellisBehaviour* self = NativeOf<::TrellisBehaviour>(this);
    GameObject* gameObject = self != nullptr ? self->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject->GetComponentCount() && _animator == nullptr; ++i)
        if (auto* behaviour = dynamic_cast<::TrellisBehaviour*>(&gameObject->GetComponentAtIndex(i)))
            if (ScriptingObjectPtr instance = behaviour->GetInstance())
                if (Trellis::IsInstanceOf(instance, Trellis::ClassOf<vexoSpriteAnimator>()))
                    _animator = static_cast<vexoSpriteAnimator*>(instance);
    if (_animator != nullptr)
        return _animator;
    // Made from this sprite's settings; one found is used as it stands.
    _animator = static_cast<vexoSpriteAnimator*>(AddKitComponent(*gameObject, Trellis::ClassOf<vexoSpriteAnimator>()));
    if (_animator == nullptr)
        return nullptr;
    _animator->library = anim;
    _animator->defaultClipId = clipId;
    _animator->playAutomatically = playAutomatically;
    return _animator;
}

void vexoAnimatedSprite::OnEnable()
{
    if (vexoSpriteAnimator* animator = Animator())
    {
        animator->SetAnimationCompleted(&vexoAnimatedSprite::ProxyCompletedHandler, this);
        animator->SetAnimationEventTriggered(&vexoAnimatedSprite::ProxyEventTriggeredHandler, this);
    }
}

void vexoAnimatedSprite::OnDisable()
{
    if (NativeOf<::Object>(_animator) != nullptr)
    {
        _animator->SetAnimationCompleted(nullptr, nullptr);
        _animator->SetAnimationEventTriggered(nullptr, nullptr);
    }
}

void vexoAnimatedSprite::ProxyCompletedHandler(void* user, VexoKit::vexoSpriteAnimator& animator, VexoKit::vexoSpriteAnimationClip* clip)
{
    auto* self = static_cast<vexoAnimatedSprite*>(user);
    if (self->animationCompleteDelegate == nullptr)
        return;
    const int32_t id = animator.library != nullptr ? animator.library->GetClipIdByName(clip) : -1;
    self->animationCompleteDelegate->Invoke(self, id);
}

void vexoAnimatedSprite::ProxyEventTriggeredHandler(void* user, VexoKit::vexoSpriteAnimator&, VexoKit::vexoSpriteAnimationClip* clip,
                                                    int frame)
{
    auto* self = static_cast<vexoAnimatedSprite*>(user);
    if (self->animationEventDelegate == nullptr || self->_animator == nullptr)
        return;
    vexoSpriteAnimationClip* record = RecordIn(self->_animator->library, clip);
    if (record != nullptr && frame >= 0 && static_cast<size_t>(frame) < Trellis::ScriptArrayLength(record->frames))
        self->animationEventDelegate->Invoke(self, record, record->frames->At(static_cast<size_t>(frame)), frame);
}

VELKO_API_ROW(vexoAnimatedSprite, "Play", (static_cast<void (vexoAnimatedSprite::*)()>(&vexoAnimatedSprite::Play)))
void vexoAnimatedSprite::Play()
{
    if (vexoSpriteAnimator* animator = Animator())
        if (VexoKit::vexoSpriteAnimationClip* clip = animator->DefaultClip())
            animator->Play(clip);
}

VELKO_API_ROW(vexoAnimatedSprite, "Play", (static_cast<void (vexoAnimatedSprite::*)(float)>(&vexoAnimatedSprite::Play)))
void vexoAnimatedSprite::Play(float clipStartTime)
{
    if (vexoSpriteAnimator* animator = Animator())
        if (VexoKit::vexoSpriteAnimationClip* clip = animator->DefaultClip())
            animator->PlayFrom(clip, clipStartTime);
}

VELKO_API_ROW(vexoAnimatedSprite, "PlayFromFrame", (static_cast<void (vexoAnimatedSprite::*)(int32_t)>(&vexoAnimatedSprite::PlayFromFrame)))
void vexoAnimatedSprite::PlayFromFrame(int32_t frame)
{
    if (vexoSpriteAnimator* animator = Animator())
        if (VexoKit::vexoSpriteAnimationClip* clip = animator->DefaultClip())
            animator->PlayFromFrame(clip, frame);
}

VELKO_API_ROW(vexoAnimatedSprite, "get_g_paused", &vexoAnimatedSprite::g_paused)
VELKO_API_ROW(vexoAnimatedSprite, "set_g_paused", &vexoAnimatedSprite::set_g_paused)
VELKO_API_ROW(vexoAnimatedSprite, "get_DefaultFps", &vexoAnimatedSprite::DefaultFps)

VELKO_API_GET(vexoAnimatedSprite, bool, Paused)
{
    vexoSpriteAnimator* animator = Animator();
    return animator != nullptr && animator->Paused();
}

VELKO_API(vexoAnimatedSprite, void, set_Paused, (bool value), "set_Paused")
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->set_Paused(value);
}

VELKO_API_GET(vexoAnimatedSprite, float, ClipTimeSeconds)
{
    vexoSpriteAnimator* animator = Animator();
    return animator != nullptr ? animator->ClipTimeSeconds() : 0.0f;
}

VELKO_API_GET(vexoAnimatedSprite, float, ClipFps)
{
    vexoSpriteAnimator* animator = Animator();
    return animator != nullptr ? animator->ClipFps() : 0.0f;
}

VELKO_API(vexoAnimatedSprite, void, set_ClipFps, (float value), "set_ClipFps")
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->set_ClipFps(value);
}

VELKO_API(vexoAnimatedSprite, int32_t, GetClipIdByName, (Trellis::ScriptString * name), "GetClipIdByName")
{
    vexoSpriteAnimator* animator = Animator();
    return animator != nullptr ? animator->GetClipIdByName(name) : -1;
}

VELKO_API_ROW(vexoAnimatedSprite, "SetFrame", (static_cast<void (vexoAnimatedSprite::*)(int32_t, bool)>(&vexoAnimatedSprite::SetFrame)))
void vexoAnimatedSprite::SetFrame(int32_t frame, bool triggerEvent)
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->SetFrame(frame, triggerEvent);
}

VELKO_API(vexoAnimatedSprite, void, UpdateAnimation, (float deltaTime), "UpdateAnimation")
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->UpdateAnimation(deltaTime);
}

VELKO_API_ROW(vexoAnimatedSprite, "Play", (static_cast<void (vexoAnimatedSprite::*)(Trellis::ScriptString*)>(&vexoAnimatedSprite::Play)))
void vexoAnimatedSprite::Play(Trellis::ScriptString* name)
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->Play(name);
}

VELKO_API_ROW(vexoAnimatedSprite, "PlayFromFrame",
              (static_cast<void (vexoAnimatedSprite::*)(Trellis::ScriptString*, int32_t)>(&vexoAnimatedSprite::PlayFromFrame)))
void vexoAnimatedSprite::PlayFromFrame(Trellis::ScriptString* name, int32_t frame)
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->PlayFromFrame(name, frame);
}

VELKO_API(vexoAnimatedSprite, void, Stop, (), "Stop")
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->Stop();
}

VELKO_API(vexoAnimatedSprite, void, StopAndResetFrame, (), "StopAndResetFrame")
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->StopAndResetFrame();
}

VELKO_API(vexoAnimatedSprite, void, Pause, (), "Pause")
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->Pause();
}

VELKO_API(vexoAnimatedSprite, void, Resume, (), "Resume")
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->Resume();
}

VELKO_API(vexoAnimatedSprite, bool, Playing, (), "get_Playing")
{
    vexoSpriteAnimator* animator = Animator();
    return animator != nullptr && animator->Playing();
}

VELKO_API_OVERLOAD(vexoAnimatedSprite, bool, IsPlaying, (Trellis::ScriptString * name), "IsPlaying")
{
    vexoSpriteAnimator* animator = Animator();
    return animator != nullptr && animator->IsPlaying(name);
}

VELKO_API_ROW(vexoAnimatedSprite, "SetFrame", (static_cast<void (vexoAnimatedSprite::*)(int32_t)>(&vexoAnimatedSprite::SetFrame)))
void vexoAnimatedSprite::SetFrame(int32_t frame)
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->SetFrame(frame);
}

VELKO_API(vexoAnimatedSprite, vexoSpriteAnimation*, Library, (), "get_Library")
{
    vexoSpriteAnimator* animator = Animator();
    return animator != nullptr ? animator->Library() : nullptr;
}

VELKO_API(vexoAnimatedSprite, void, set_Library, (vexoSpriteAnimation * value), "set_Library")
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->set_Library(value);
}

VELKO_API(vexoAnimatedSprite, int32_t, DefaultClipId, (), "get_DefaultClipId")
{
    vexoSpriteAnimator* animator = Animator();
    return animator != nullptr ? animator->DefaultClipId() : 0;
}

VELKO_API(vexoAnimatedSprite, void, set_DefaultClipId, (int32_t value), "set_DefaultClipId")
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->set_DefaultClipId(value);
}

VELKO_API_OVERLOAD(vexoAnimatedSprite, void, Play, (Trellis::ScriptString * name, float clipStartTime), "Play")
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->PlayFrom(name, clipStartTime);
}

VELKO_API_OVERLOAD(vexoAnimatedSprite, void, Play, (vexoSpriteAnimationClip * clip, float clipStartTime), "Play")
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->PlayFrom(clip, clipStartTime);
}

VELKO_API_OVERLOAD(vexoAnimatedSprite, void, Play, (vexoSpriteAnimationClip * clip, float clipStartTime, float overrideFps), "Play")
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->Play(clip, clipStartTime, overrideFps);
}

VELKO_API(vexoAnimatedSprite, vexoSpriteAnimationClip*, CurrentClip, (), "get_CurrentClip")
{
    vexoSpriteAnimator* animator = Animator();
    return animator != nullptr ? animator->CurrentClipRecord() : nullptr;
}

VELKO_API_ROW(vexoAnimatedSprite, "get_isPlaying", &vexoAnimatedSprite::Playing)

VELKO_API_OVERLOAD(vexoAnimatedSprite, bool, IsPlaying, (vexoSpriteAnimationClip * clip), "IsPlaying")
{
    vexoSpriteAnimator* animator = Animator();
    return animator != nullptr && animator->IsPlaying(clip);
}

VELKO_API(vexoAnimatedSprite, vexoSpriteAnimationClip*, GetClipByName, (Trellis::ScriptString * name), "GetClipByName")
{
    vexoSpriteAnimator* animator = Animator();
    return animator != nullptr ? animator->ClipRecordByName(name) : nullptr;
}

namespace
{
VEXO_KIT_EVENT_CLASS(s_VexoAnimatedCompleteScript, "vexoAnimatedSprite/AnimationCompleteDelegate", vexoAnimatedSprite*, int32_t)
VEXO_KIT_EVENT_CLASS(s_VexoAnimatedEventScript, "vexoAnimatedSprite/AnimationEventDelegate", vexoAnimatedSprite*, vexoSpriteAnimationClip*,
                     vexoSpriteAnimationFrame*, int32_t)

const KitScript<vexoAnimatedSprite, vexoSprite>
    s_VexoAnimatedSpriteScript(kVexoAssemblyName, "", "vexoAnimatedSprite",
                               [](auto& c)
                               {
                                   c.Field("_animator", &vexoAnimatedSprite::_animator);
                                   c.Field("anim", &vexoAnimatedSprite::anim);
                                   c.Field("clipId", &vexoAnimatedSprite::clipId);
                                   c.Field("playAutomatically", &vexoAnimatedSprite::playAutomatically);
                                   c.Field("createCollider", &vexoAnimatedSprite::createCollider);
                                   c.Field("animationCompleteDelegate", &vexoAnimatedSprite::animationCompleteDelegate,
                                           Trellis::kFieldAttrPublic | Trellis::kFieldAttrNotSerialized);
                                   c.Field("animationEventDelegate", &vexoAnimatedSprite::animationEventDelegate,
                                           Trellis::kFieldAttrPublic | Trellis::kFieldAttrNotSerialized);
                                   AddScriptApiMethods<vexoAnimatedSprite>(c);
                               });
const VelkoEngine::ClassAttributes<vexoAnimatedSprite> s_VexoAnimatedSpriteScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/Sprite/vexoAnimatedSprite (Obsolete)")};
} // namespace

void RegisterAnimatedSpriteKitScript() {}
} // namespace VexoScripts
