/*
 * Keeps the older combined "animated sprite" component working by forwarding its playback calls to
 * a separate vexoSpriteAnimator on the same game object. Animator() is the hub: it returns the
 * known animator, finds one, or adds one configured from this component's fields, and nearly all
 * the methods go through it. Events travel the other way: OnEnable hooks two static handlers into
 * the animator, and these turn its callbacks into this component's script delegates until
 * OnDisable unhooks them. Since the animator owns the playback state, this component's own clip
 * settings matter only when an animator is created.
 */
#include "kits/sprite/components/vexoAnimatedSprite.h"

#include "kits/sprite/components/vexoSpriteScriptSupport.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/ScriptApi.h"

namespace VexoScripts
{
// Adds the component and gives it a first image, so it has a sprite before playback starts.
// Returns null when the game object has no native side or the component could not be added.
vexoAnimatedSprite* vexoAnimatedSprite::AddComponent(VelkoEngine::GameObject* gameObject, vexoSpriteAnimation* library, int32_t clipId)
{
    ::GameObject* native = NativeGameObject(gameObject);
    auto* sprite =
        native != nullptr ? static_cast<vexoAnimatedSprite*>(AddKitComponent(*native, Trellis::ClassOf<vexoAnimatedSprite>())) : nullptr;
    if (sprite == nullptr)
        return nullptr;
    // Without a first frame for this clip the sprite is left unset, but the component is still
    // returned with its library. The library is dereferenced only when a frame was found in it.
    if (const VexoKit::vexoSpriteAnimationFrame* frame = FirstFrameOf(library, clipId))
        sprite->SetSprite(library->ComponentOf(frame->spriteCollection), frame->spriteId);
    sprite->anim = library;
    return sprite;
}

// ---- legacy animated sprite ---------------------------------------------------

void vexoAnimatedSprite::Awake()
{
    // Has to come before the base Awake, so that the base set-up already finds the collider choice
    // in the model.
    m_Model.createCollider = createCollider;
    vexoSprite::Awake();
}

// Returns the animator that does the real work, adding one to the game object if needed. Callers
// must accept null, which is returned when there is no native game object or adding fails. Failure
// is not remembered, so the next call tries again.
vexoSpriteAnimator* vexoAnimatedSprite::Animator()
{
    // Checks the native object as well, so a reference to a destroyed animator is dropped and
    // looked up afresh.
    if (NativeOf<::Object>(_animator) != nullptr)
        return _animator;
    _animator = nullptr;
    ::TrellisBehaviour* self = NativeOf<::TrellisBehaviour>(this);
    GameObject* gameObject = self != nullptr ? self->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr)
        return nullptr;
    // Takes the first animator script in component order and ignores later ones.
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
    // A one-time copy: changing anim, clipId or playAutomatically on this component afterwards
    // does not reach the animator. Use set_Library and set_DefaultClipId for that.
    _animator->library = anim;
    _animator->defaultClipId = clipId;
    _animator->playAutomatically = playAutomatically;
    return _animator;
}

// Registers this object as the user pointer that the static handlers cast back. Going through
// Animator() means that enabling the component can add the animator.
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
    // Uses the stored reference instead of Animator(), because disabling should not search for or
    // create an animator. Clearing both the handler and the user pointer stops callbacks from
    // reaching this object after it is disabled.
    if (NativeOf<::Object>(_animator) != nullptr)
    {
        _animator->SetAnimationCompleted(nullptr, nullptr);
        _animator->SetAnimationEventTriggered(nullptr, nullptr);
    }
}

// Translates the animator's completion callback into the older delegate form, which passes a clip
// id instead of a clip. The user pointer must be the one given in OnEnable.
void vexoAnimatedSprite::ProxyCompletedHandler(void* user, VexoKit::vexoSpriteAnimator& animator, VexoKit::vexoSpriteAnimationClip* clip)
{
    auto* self = static_cast<vexoAnimatedSprite*>(user);
    if (self->animationCompleteDelegate == nullptr)
        return;
    // The id is looked up in the library of the animator that finished, not in this component's
    // anim field, as the two can differ. With no library the delegate is still invoked, with -1.
    const int32_t id = animator.library != nullptr ? animator.library->GetClipIdByName(clip) : -1;
    self->animationCompleteDelegate->Invoke(self, id);
}

// Passes frame events on to scripts. The callback carries a model clip, while the delegate expects
// script objects, so the clip's script record is found first in the animator's library.
void vexoAnimatedSprite::ProxyEventTriggeredHandler(void* user, VexoKit::vexoSpriteAnimator&, VexoKit::vexoSpriteAnimationClip* clip,
                                                    int frame)
{
    auto* self = static_cast<vexoAnimatedSprite*>(user);
    if (self->animationEventDelegate == nullptr || self->_animator == nullptr)
        return;
    vexoSpriteAnimationClip* record = RecordIn(self->_animator->library, clip);
    // The event is dropped when no record matches or the frame is out of range. For a clip with 4
    // frames, 0 to 3 are passed on and 4 or -1 are not.
    if (record != nullptr && frame >= 0 && static_cast<size_t>(frame) < Trellis::ScriptArrayLength(record->frames))
        self->animationEventDelegate->Invoke(self, record, record->frames->At(static_cast<size_t>(frame)), frame);
}

// Starts the animator's default clip, which is not necessarily this component's clipId. Does
// nothing when the animator has no default clip.
void vexoAnimatedSprite::Play()
{
    if (vexoSpriteAnimator* animator = Animator())
        if (VexoKit::vexoSpriteAnimationClip* clip = animator->DefaultClip())
            animator->Play(clip);
}

// A float argument is a start time, while PlayFromFrame takes a frame index; both also use the
// default clip.
void vexoAnimatedSprite::Play(float clipStartTime)
{
    if (vexoSpriteAnimator* animator = Animator())
        if (VexoKit::vexoSpriteAnimationClip* clip = animator->DefaultClip())
            animator->PlayFrom(clip, clipStartTime);
}

void vexoAnimatedSprite::PlayFromFrame(int32_t frame)
{
    if (vexoSpriteAnimator* animator = Animator())
        if (VexoKit::vexoSpriteAnimationClip* clip = animator->DefaultClip())
            animator->PlayFromFrame(clip, frame);
}

// Even a plain query like this goes through Animator(), so it can add the component as a side
// effect. False means either not paused or no animator.
bool vexoAnimatedSprite::Paused()
{
    vexoSpriteAnimator* animator = Animator();
    return animator != nullptr && animator->Paused();
}

void vexoAnimatedSprite::set_Paused(bool value)
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->set_Paused(value);
}

// Reads 0 when there is no animator, which a caller cannot tell from a clip at its start.
float vexoAnimatedSprite::ClipTimeSeconds()
{
    vexoSpriteAnimator* animator = Animator();
    return animator != nullptr ? animator->ClipTimeSeconds() : 0.0f;
}

float vexoAnimatedSprite::ClipFps()
{
    vexoSpriteAnimator* animator = Animator();
    return animator != nullptr ? animator->ClipFps() : 0.0f;
}

// The rate is written to the animator and not kept here, so it is lost if no animator can be
// obtained.
void vexoAnimatedSprite::set_ClipFps(float value)
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->set_ClipFps(value);
}

// The -1 fallback matches the id that ProxyCompletedHandler reports without a library.
int32_t vexoAnimatedSprite::GetClipIdByName(Trellis::ScriptString* name)
{
    vexoSpriteAnimator* animator = Animator();
    return animator != nullptr ? animator->GetClipIdByName(name) : -1;
}

// The caller decides here whether the frame's event fires; the overload with one argument leaves
// that to the animator.
void vexoAnimatedSprite::SetFrame(int32_t frame, bool triggerEvent)
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->SetFrame(frame, triggerEvent);
}

// Advances the animator by hand with the caller's time step.
void vexoAnimatedSprite::UpdateAnimation(float deltaTime)
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->UpdateAnimation(deltaTime);
}

// The name is resolved by the animator, so the clip comes from its library and not from this
// component's anim field.
void vexoAnimatedSprite::Play(Trellis::ScriptString* name)
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->Play(name);
}

void vexoAnimatedSprite::PlayFromFrame(Trellis::ScriptString* name, int32_t frame)
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->PlayFromFrame(name, frame);
}

void vexoAnimatedSprite::Stop()
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->Stop();
}

void vexoAnimatedSprite::StopAndResetFrame()
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->StopAndResetFrame();
}

void vexoAnimatedSprite::Pause()
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->Pause();
}

void vexoAnimatedSprite::Resume()
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->Resume();
}

bool vexoAnimatedSprite::Playing()
{
    vexoSpriteAnimator* animator = Animator();
    return animator != nullptr && animator->Playing();
}

bool vexoAnimatedSprite::IsPlaying(Trellis::ScriptString* name)
{
    vexoSpriteAnimator* animator = Animator();
    return animator != nullptr && animator->IsPlaying(name);
}

void vexoAnimatedSprite::SetFrame(int32_t frame)
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->SetFrame(frame);
}

// Reads the animator's library, which can differ from anim when an existing animator was found or
// set_Library was used.
vexoSpriteAnimation* vexoAnimatedSprite::Library()
{
    vexoSpriteAnimator* animator = Animator();
    return animator != nullptr ? animator->Library() : nullptr;
}

// Changes the animator alone; anim keeps its old value and would be used again if the animator
// were destroyed and a new one created.
void vexoAnimatedSprite::set_Library(vexoSpriteAnimation* value)
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->set_Library(value);
}

// The fallback is 0, not -1, so a missing animator looks the same as a default clip id of 0.
int32_t vexoAnimatedSprite::DefaultClipId()
{
    vexoSpriteAnimator* animator = Animator();
    return animator != nullptr ? animator->DefaultClipId() : 0;
}

void vexoAnimatedSprite::set_DefaultClipId(int32_t value)
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->set_DefaultClipId(value);
}

// Overloads with a start time map to the animator's PlayFrom, whereas the one that also overrides
// the frame rate maps to a three-argument Play.
void vexoAnimatedSprite::Play(Trellis::ScriptString* name, float clipStartTime)
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->PlayFrom(name, clipStartTime);
}

void vexoAnimatedSprite::Play(vexoSpriteAnimationClip* clip, float clipStartTime)
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->PlayFrom(clip, clipStartTime);
}

void vexoAnimatedSprite::Play(vexoSpriteAnimationClip* clip, float clipStartTime, float overrideFps)
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->Play(clip, clipStartTime, overrideFps);
}

// Returns the script-side record, the type scripts can hold, and not the model clip that
// DefaultClip() hands to the parameterless Play.
vexoSpriteAnimationClip* vexoAnimatedSprite::CurrentClip()
{
    vexoSpriteAnimator* animator = Animator();
    return animator != nullptr ? animator->CurrentClipRecord() : nullptr;
}

bool vexoAnimatedSprite::IsPlaying(vexoSpriteAnimationClip* clip)
{
    vexoSpriteAnimator* animator = Animator();
    return animator != nullptr && animator->IsPlaying(clip);
}

// Returns the script record as well, or null without an animator.
vexoSpriteAnimationClip* vexoAnimatedSprite::GetClipByName(Trellis::ScriptString* name)
{
    vexoSpriteAnimator* animator = Animator();
    return animator != nullptr ? animator->ClipRecordByName(name) : nullptr;
}

namespace
{
// The argument types listed here have to match the Invoke calls in the two proxy handlers: sprite
// and clip id for completion; sprite, clip, frame and frame index for events.
VEXO_KIT_EVENT_CLASS(s_VexoAnimatedCompleteScript, "vexoAnimatedSprite/AnimationCompleteDelegate", vexoAnimatedSprite*, int32_t)
VEXO_KIT_EVENT_CLASS(s_VexoAnimatedEventScript, "vexoAnimatedSprite/AnimationEventDelegate", vexoAnimatedSprite*, vexoSpriteAnimationClip*,
                     vexoSpriteAnimationFrame*, int32_t)

const KitScript<vexoAnimatedSprite, vexoSprite>
    s_VexoAnimatedSpriteScript(kVexoAssemblyName, "", "vexoAnimatedSprite",
                               [](auto& c)
                               {
                                   // Registered without the not-serialized flag that the delegates
                                   // below carry. Animator() still checks the reference before
                                   // using it.
                                   c.Field("_animator", &vexoAnimatedSprite::_animator);
                                   c.Field("anim", &vexoAnimatedSprite::anim);
                                   c.Field("clipId", &vexoAnimatedSprite::clipId);
                                   c.Field("playAutomatically", &vexoAnimatedSprite::playAutomatically);
                                   c.Field("createCollider", &vexoAnimatedSprite::createCollider);
                                   // Delegates are set by scripts at run time, so they are public
                                   // but marked as not serialized.
                                   c.Field("animationCompleteDelegate", &vexoAnimatedSprite::animationCompleteDelegate,
                                           Trellis::kFieldAttrPublic | Trellis::kFieldAttrNotSerialized);
                                   c.Field("animationEventDelegate", &vexoAnimatedSprite::animationEventDelegate,
                                           Trellis::kFieldAttrPublic | Trellis::kFieldAttrNotSerialized);
                                   AddScriptApiMethods<vexoAnimatedSprite>(c);
                               });
const VelkoEngine::ClassAttributes<vexoAnimatedSprite> s_VexoAnimatedSpriteScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/Sprite/vexoAnimatedSprite (Obsolete)")};
} // namespace

// Empty body; referring to it from elsewhere lets the linker keep this object file, and with it
// the static registrations.
void RegisterAnimatedSpriteKitScript() {}

// Overloaded methods need the static_cast to pick one signature, because the bare name would be
// ambiguous as a template argument. Several rows share one script name and differ by parameters,
// while Playing is exposed under two names, get_Playing and get_isPlaying. A new overload needs
// its own row here.
static const ScriptApiRows<vexoAnimatedSprite> s_VexoAnimatedSpriteRows{
    ScriptApiRow::MethodOnly<&vexoAnimatedSprite::AddComponent>("AddComponent"),
    ScriptApiRow::Method<&vexoAnimatedSprite::Animator>("get_Animator"),
    ScriptApiRow::Method<static_cast<void (vexoAnimatedSprite::*)()>(&vexoAnimatedSprite::Play)>("Play"),
    ScriptApiRow::Method<static_cast<void (vexoAnimatedSprite::*)(float)>(&vexoAnimatedSprite::Play)>("Play"),
    ScriptApiRow::Method<static_cast<void (vexoAnimatedSprite::*)(int32_t)>(&vexoAnimatedSprite::PlayFromFrame)>("PlayFromFrame"),
    ScriptApiRow::Method<&vexoAnimatedSprite::g_paused>("get_g_paused"),
    ScriptApiRow::Method<&vexoAnimatedSprite::set_g_paused>("set_g_paused"),
    ScriptApiRow::Method<&vexoAnimatedSprite::DefaultFps>("get_DefaultFps"),
    ScriptApiRow::Method<&vexoAnimatedSprite::Paused>("get_Paused"),
    ScriptApiRow::Method<&vexoAnimatedSprite::set_Paused>("set_Paused"),
    ScriptApiRow::Method<&vexoAnimatedSprite::ClipTimeSeconds>("get_ClipTimeSeconds"),
    ScriptApiRow::Method<&vexoAnimatedSprite::ClipFps>("get_ClipFps"),
    ScriptApiRow::Method<&vexoAnimatedSprite::set_ClipFps>("set_ClipFps"),
    ScriptApiRow::Method<&vexoAnimatedSprite::GetClipIdByName>("GetClipIdByName"),
    ScriptApiRow::Method<static_cast<void (vexoAnimatedSprite::*)(int32_t, bool)>(&vexoAnimatedSprite::SetFrame)>("SetFrame"),
    ScriptApiRow::Method<&vexoAnimatedSprite::UpdateAnimation>("UpdateAnimation"),
    ScriptApiRow::Method<static_cast<void (vexoAnimatedSprite::*)(Trellis::ScriptString*)>(&vexoAnimatedSprite::Play)>("Play"),
    ScriptApiRow::Method<static_cast<void (vexoAnimatedSprite::*)(Trellis::ScriptString*, int32_t)>(&vexoAnimatedSprite::PlayFromFrame)>(
        "PlayFromFrame"),
    ScriptApiRow::Method<&vexoAnimatedSprite::Stop>("Stop"),
    ScriptApiRow::Method<&vexoAnimatedSprite::StopAndResetFrame>("StopAndResetFrame"),
    ScriptApiRow::Method<&vexoAnimatedSprite::Pause>("Pause"),
    ScriptApiRow::Method<&vexoAnimatedSprite::Resume>("Resume"),
    ScriptApiRow::Method<&vexoAnimatedSprite::Playing>("get_Playing"),
    ScriptApiRow::Method<static_cast<bool (vexoAnimatedSprite::*)(Trellis::ScriptString*)>(&vexoAnimatedSprite::IsPlaying)>("IsPlaying"),
    ScriptApiRow::Method<static_cast<void (vexoAnimatedSprite::*)(int32_t)>(&vexoAnimatedSprite::SetFrame)>("SetFrame"),
    ScriptApiRow::Method<&vexoAnimatedSprite::Library>("get_Library"),
    ScriptApiRow::Method<&vexoAnimatedSprite::set_Library>("set_Library"),
    ScriptApiRow::Method<&vexoAnimatedSprite::DefaultClipId>("get_DefaultClipId"),
    ScriptApiRow::Method<&vexoAnimatedSprite::set_DefaultClipId>("set_DefaultClipId"),
    ScriptApiRow::Method<static_cast<void (vexoAnimatedSprite::*)(Trellis::ScriptString*, float)>(&vexoAnimatedSprite::Play)>("Play"),
    ScriptApiRow::Method<static_cast<void (vexoAnimatedSprite::*)(vexoSpriteAnimationClip*, float)>(&vexoAnimatedSprite::Play)>("Play"),
    ScriptApiRow::Method<static_cast<void (vexoAnimatedSprite::*)(vexoSpriteAnimationClip*, float, float)>(&vexoAnimatedSprite::Play)>(
        "Play"),
    ScriptApiRow::Method<&vexoAnimatedSprite::CurrentClip>("get_CurrentClip"),
    ScriptApiRow::Method<&vexoAnimatedSprite::Playing>("get_isPlaying"),
    ScriptApiRow::Method<static_cast<bool (vexoAnimatedSprite::*)(vexoSpriteAnimationClip*)>(&vexoAnimatedSprite::IsPlaying)>("IsPlaying"),
    ScriptApiRow::Method<&vexoAnimatedSprite::GetClipByName>("GetClipByName"),
};

} // namespace VexoScripts
