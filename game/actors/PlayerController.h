#pragma once

// The actor kit's platform player: its run, jump and dash by the platform
// player's model, its clips, dust and steps.
#include <string>

#include "game/actors/ActorKitSupport.h"
#include "game/actors/Health.h"
#include "game/actors/InputManager.h"
#include "game/actors/PlatformPlayer.h"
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
    Ref<GameObject> DashEffect = nullptr;
    int32_t layerMask = 0;
    Ref<GameObject> JumpEffect = nullptr;
    Ref<VelkoEngine::ParticleSystem> DustEffect = nullptr;

    Health* health = nullptr;
    Ref<CharacterController> _controller = nullptr;
    Ref<Transform> cachedTransform = nullptr;
    // The sprite kit's animator that plays the character's clips.
    VelkoEngine::Behaviour* _animator = nullptr;
    Vector3 _velocity;
    PlatformPlayerModel model;
    std::string lastClip;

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
    }

    void Play(const char* clip)
    {
        SpriteClips::Of(gameObject()).Play(clip);
        // The sprite kit keeps its frame events to itself: the clip's
        // change stands for them.
        if (clip == lastClip)
            return;
        lastClip = clip;
        HandleAnimationEvent(clip);
    }

    // The dust and the steps follow the clip: they run with "Run".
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
            DashEffect->SetActive(true);
        Play("Attack");
        co_yield VelkoEngine::WaitForSeconds::New(dashDuration);
        model.EndDash(*this);
    }

    void OnTriggerEnter(Ref<Collider> other)
    {
        if (!other || ToText(other->tag()) != "Enemy" || !model.dash)
            return;
        BroadcastTo(other, "gotHit", Boxed<int32_t>(1));
        if (Health* health = GameScriptOf<Health>(other->gameObject(), "Health"))
            health->OnDamage(1);
    }

    ScriptEnumerator* OnDamage()
    {
        Ref<VelkoEngine::Renderer> renderer = ComponentOf<VelkoEngine::Renderer>(gameObject(), "Renderer");
        if (renderer)
            renderer->material()->set_color(VelkoEngine::Color(1.0f, 0.0f, 0.0f, 1.0f));
        co_yield VelkoEngine::WaitForSeconds::New(0.1f);
        if (renderer)
            renderer->material()->set_color(VelkoEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    }

    void OnDeath() { Send(Find("GUI/Fader"), "doFade"); }
};
} // namespace ActorKitScripts
