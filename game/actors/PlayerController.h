#pragma once

// The actor kit's platform player: its run, jump and dash by the platform
// player's model, its clips, dust and steps.
#include <string>

#include "game/actors/ActorKitSupport.h"
#include "game/actors/Health.h"
#include "game/actors/InputManager.h"
#include "game/actors/PlatformPlayer.h"
#include "kits/sprite/SpriteAnimatorCallbacks.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Audio/Audio.h"
#include "scripting-api/ParticleSystem/ParticleSystem.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace ActorKitScripts
{
using namespace ActorKitSupport;

// The frame's rules are the model's; its settings are the component's fields.
struct PlayerController : VelkoEngine::TrellisBehaviour, PlatformPlayerSettings
{
    // The sprite kit's animator of the dash's effect; its object is
    // switched on when a dash starts.
    Ref<VelkoEngine::Behaviour> DashEffect = nullptr;
    int32_t layerMask = 0;
    Ref<GameObject> JumpEffect = nullptr;
    Ref<VelkoEngine::ParticleSystem> DustEffect = nullptr;

    // Stored as "Health"; found on wake.
    Ref<Health> health = nullptr;
    Ref<CharacterController> _controller = nullptr;
    Ref<Transform> cachedTransform = nullptr;
    // The sprite kit's animator that plays the character's clips.
    VelkoEngine::Behaviour* _animator = nullptr;
    Vector3 _velocity;
    PlatformPlayerModel model;

    Transform* CachedTransform()
    {
        if (!cachedTransform)
            cachedTransform = transform();
        return cachedTransform;
    }
    Vector3 Position() { return CachedTransform()->position(); }
    Transform* get_CachedTransform() { return CachedTransform(); }
    Vector3 get_Position() { return Position(); }
    CharacterController* get_Controller() { return _controller; }
    void set_Controller(CharacterController* controller) { _controller = controller; }

    void Awake()
    {
        _animator = SpriteClips::Of(gameObject()).animator;
        _controller = ComponentOf<CharacterController>(gameObject(), "CharacterController");
        health = GameScriptOf<Health>(gameObject(), "Health");
        cachedTransform = transform();
        VexoScripts::SetSpriteClipFrameEvent(gameObject(), &ClipFrameEvent, static_cast<void*>(this));
    }
    void OnDestroy() { VexoScripts::SetSpriteClipFrameEvent(gameObject(), nullptr, nullptr); }

    void Play(const char* clip) { SpriteClips::Of(gameObject()).Play(clip); }

    // The sprite animator's frame-event callback.
    static void ClipFrameEvent(void* user, const char* clip, int)
    {
        auto* player = static_cast<PlayerController*>(user);
        if (Ref(player))
            player->HandleAnimationEvent(clip);
    }

    // On each frame event of the clips: the dust and the steps run with
    // "Run" and stop with "Jump" and "Idle".
    void HandleAnimationEvent(const std::string& name)
    {
        Ref<VelkoEngine::AudioSource> source = ComponentOf<VelkoEngine::AudioSource>(gameObject(), "AudioSource");
        if (name == "Jump" || name == "Idle")
        {
            if (DustEffect)
                DustEffect->Stop();
            if (source)
                source->Pause();
        }
        if (name == "Run")
        {
            if (DustEffect)
                DustEffect->Play();
            if (source)
                source->Play();
        }
    }

    void Update()
    {
        if (!_controller)
            return;
        Ref<InputManager> kitInput = InputManager::Instance();
        PlatformPlayerInput input;
        if (kitInput)
            input = {kitInput->jump, kitInput->left, kitInput->right, kitInput->dash};
        _velocity = _controller->velocity();
        if (model.MayDash(input, VelkoEngine::Time::time()))
            StartCoroutine(DashAttack());
        Transform* transform = CachedTransform();
        const Vector3 scale = transform->localScale();
        const float dt = VelkoEngine::Time::deltaTime();
        const PlatformPlayerModel::Step step =
            model.Frame(*this, input, _controller->isGrounded(), _velocity.x, _velocity.y, scale.x >= 0.0f, dt,
                        [&] { return VelkoEngine::Physics::Raycast(Position(), Vector3(0.0f, -1.0f, 0.0f), 2.0f, layerMask); });
        if (step.jumped && JumpEffect && DustEffect)
            InstantiateAt(JumpEffect, DustEffect->transform()->position());
        if (step.flip)
            transform->set_localScale(Vector3(-scale.x, scale.y, scale.z));
        if (!model.dash)
            UpdateAnimations();
        _velocity = Vector3(step.velocityX, step.velocityY, 0.0f);
        _controller->Move(_velocity * dt);
    }

    void UpdateAnimations()
    {
        if (const char* clip = model.Animation(_controller->isGrounded()))
            Play(clip);
    }

    // Faster by its factor for its duration, with the attack's clip.
    ScriptEnumerator* DashAttack()
    {
        model.BeginDash(*this, VelkoEngine::Time::time());
        if (DashEffect)
            DashEffect->gameObject()->SetActive(true);
        Play("Attack");
        co_yield VelkoEngine::WaitForSeconds::New(dashDuration);
        model.EndDash(*this);
    }

    void OnTriggerEnter(Ref<Collider> other)
    {
        if (!other || ToText(other->tag()) != "Enemy" || !model.dash)
            return;
        BroadcastTo(other, "gotHit", Boxed<int32_t>(1));
        if (Health* hit = GameScriptOf<Health>(other->gameObject(), "Health"))
            hit->OnDamage(1);
    }

    // Red for a tenth of a second: the sprite's colour, or, on a character
    // drawn without the sprite kit, its material's.
    void Tint(VelkoEngine::Color color)
    {
        if (SpriteClips::SetSpriteColor(gameObject(), color))
            return;
        if (Ref<VelkoEngine::Renderer> renderer = ComponentOf<VelkoEngine::Renderer>(gameObject(), "Renderer"))
            renderer->material()->set_color(color);
    }
    ScriptEnumerator* OnDamage()
    {
        Tint(VelkoEngine::Color(1.0f, 0.0f, 0.0f, 1.0f));
        co_yield VelkoEngine::WaitForSeconds::New(0.1f);
        Tint(VelkoEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    }

    void OnDeath() { Send(Find("GUI/Fader"), "doFade"); }
};
} // namespace ActorKitScripts
