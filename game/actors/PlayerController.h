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
    GameObject* DashEffect = nullptr;
    int32_t layerMask = 0;
    GameObject* JumpEffect = nullptr;
    VelkoEngine::ParticleSystem* DustEffect = nullptr;

    Health* health = nullptr;
    CharacterController* _controller = nullptr;
    Transform* cachedTransform = nullptr;
    // The sprite kit's animator that plays the character's clips.
    VelkoEngine::Behaviour* _animator = nullptr;
    Vector3 _velocity;
    PlatformPlayerModel model;
    std::string lastClip;

    Transform* CachedTransform()
    {
        if (!Object::op_Implicit(cachedTransform))
            cachedTransform = get_transform();
        return cachedTransform;
    }
    Vector3 Position() { return CachedTransform()->position(); }
    Transform* get_CachedTransform() { return CachedTransform(); }
    Vector3 get_Position() { return Position(); }
    CharacterController* get_Controller() { return _controller; }
    void set_Controller(CharacterController* controller) { _controller = controller; }

    void Awake()
    {
        _animator = SpriteClips::Of(get_gameObject()).animator;
        _controller = ComponentOf<CharacterController>(get_gameObject(), "CharacterController");
        health = GameScriptOf<Health>(get_gameObject(), "Health");
        cachedTransform = get_transform();
    }

    void Play(const char* clip)
    {
        SpriteClips::Of(get_gameObject()).Play(clip);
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
        VelkoEngine::AudioSource* source = ComponentOf<VelkoEngine::AudioSource>(get_gameObject(), "AudioSource");
        if (name == "Jump" || name == "Idle")
        {
            if (Object::op_Implicit(DustEffect))
                DustEffect->Stop();
            if (Object::op_Implicit(source))
                source->Pause();
        }
        if (name == "Run")
        {
            if (Object::op_Implicit(DustEffect))
                DustEffect->Play();
            if (Object::op_Implicit(source))
                source->Play();
        }
    }

    void Update()
    {
        if (!Object::op_Implicit(_controller))
            return;
        InputManager* kitInput = InputManager::Instance();
        PlatformPlayerInput input;
        if (Object::op_Implicit(kitInput))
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
        if (step.jumped && Object::op_Implicit(JumpEffect) && Object::op_Implicit(DustEffect))
            InstantiateAt(JumpEffect, DustEffect->get_transform()->position());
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
        if (Object::op_Implicit(DashEffect))
            DashEffect->SetActive(true);
        Play("Attack");
        co_yield VelkoEngine::WaitForSeconds::New(dashDuration);
        model.EndDash(*this);
    }

    void OnTriggerEnter(Collider* other)
    {
        if (!Object::op_Implicit(other) || ToText(other->get_tag()) != "Enemy" || !model.dash)
            return;
        BroadcastTo(other, "gotHit", Boxed<int32_t>(1));
        if (Health* health = GameScriptOf<Health>(other->get_gameObject(), "Health"))
            health->OnDamage(1);
    }

    ScriptEnumerator* OnDamage()
    {
        VelkoEngine::Renderer* renderer = ComponentOf<VelkoEngine::Renderer>(get_gameObject(), "Renderer");
        if (Object::op_Implicit(renderer))
            renderer->material()->set_color(VelkoEngine::Color(1.0f, 0.0f, 0.0f, 1.0f));
        co_yield VelkoEngine::WaitForSeconds::New(0.1f);
        if (Object::op_Implicit(renderer))
            renderer->material()->set_color(VelkoEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    }

    void OnDeath() { Send(Find("GUI/Fader"), "doFade"); }
};
} // namespace ActorKitScripts
