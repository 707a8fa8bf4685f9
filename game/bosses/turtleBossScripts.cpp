// The snapping turtle boss: `TurtleBossBrain` driving the character
// controller, with the fight's bar, song, hurt flash, touch damage and
// death; and its animator's frames (walk, lunge, the head into the shell).
#include <memory>

#include "game/GameScripts.h"
#include "game/bosses/BossScriptSupport.h"
#include "game/bosses/TurtleBossBrain.h"
#include "scripting-api/Application/Time.h"

namespace TurtleBossScripts
{
using namespace BossScriptSupport;
using VelkoEngine::CharacterController;
using VelkoEngine::Collider;

struct turtleBossBehavior;

struct TurtleBossScriptBody final : ControllerBody<TurtleBossBody, turtleBossBehavior>
{
    void Signal(Event event) override;
};

struct turtleBossBehavior : VelkoEngine::TrellisBehaviour
{
    int32_t health = 40;
    float speed = 6.0f;
    GameObject* bite = nullptr;
    GameObject* blood = nullptr;
    Object* hurtMaterial = nullptr;
    GameObject* deathAnimation = nullptr;
    GameObject* healthBar = nullptr;
    GameObject* reward = nullptr;

    CharacterController* controller = nullptr;
    GameObject* target = nullptr;
    VelkoEngine::Material* origMaterial = nullptr;
    GameObject* bossBar = nullptr;
    GameObject* music = nullptr;
    float origX = 1.0f;
    TurtleBossScriptBody body;
    std::unique_ptr<TurtleBossBrain> brain;

    TurtleBossBrain& Brain()
    {
        if (brain == nullptr)
        {
            body.owner = this;
            brain = std::make_unique<TurtleBossBrain>(health, speed, body);
        }
        return *brain;
    }

    float TargetX() { return TargetXOf(target); }

    void Start()
    {
        TakeBossParts(*this);
        Brain();
    }

    void Update() { RunBossFrame(*this, VelkoEngine::Time::deltaTime()); }

    void newTarget(GameObject* other)
    {
        if (!Exists(other) || VelkoEngine::Object::op_Equality(other, target))
            return;
        target = other;
        bossBar = StartFight(bossBar, healthBar, music, Brain().Health());
        brain->NewTarget();
    }

    void setupAttack() { Brain().SetupAttack(Exists(target), TargetX()); }
    void takeHealth(int32_t amount)
    {
        Brain().TakeHealth(amount, Exists(target), TargetX());
        health = brain->Health();
    }

    void OnTriggerEnter(Collider*) { Brain().TriggerEntered(Exists(target), TargetX()); }

    void OnTriggerStay(Collider* other)
    {
        if (!Exists(other) || !Brain().Touch(TagOf(other)))
            return;
        Broadcast(other->get_gameObject(), "OnDamage", Boxed<int32_t>(1));
        BloodBetween(this, other, blood);
    }
};

void TurtleBossScriptBody::Signal(Event event)
{
    turtleBossBehavior& self = *owner;
    GameObject* object = self.get_gameObject();
    switch (event)
    {
    case kDoAttack:
        Broadcast(object, "doAttack");
        break;
    case kBiteOn:
    case kBiteOff:
        SetColliderEnabled(self.bite, event == kBiteOn);
        break;
    case kBarUpdate:
        Broadcast(self.bossBar, "updateHealth", Boxed<int32_t>(self.brain->Health()));
        break;
    case kHurtFlash:
        self.StartCoroutine(
            HurtFlash(AnimalRenderer(&self), static_cast<VelkoEngine::Material*>(self.hurtMaterial), self.origMaterial, 0.05f, false));
        break;
    case kDoHide:
        Broadcast(object, "doHide");
        break;
    case kDefeated:
        PlayerPrefs::SetInt(Text("turtleDefeated"), 1);
        Send(Find("achievementManager"), "checkBossesAchieve");
        break;
    case kDeath:
    {
        Broadcast(self.bossBar, "deleteBar");
        const Vector3 position = self.get_transform()->position();
        InstantiateAt(self.deathAnimation, position);
        InstantiateAt(self.reward, position);
        Send(self.music, "stopBossSong");
        Object::Destroy(object);
        break;
    }
    case kGiveUp:
        self.target = nullptr;
        DropFight(self.bossBar, self.music);
        break;
    }
}

const GameScript<turtleBossBehavior> s_TurtleBossBehavior("turtleBossBehavior",
                                                          [](auto& c)
                                                          {
                                                              c.Field("health", &turtleBossBehavior::health);
                                                              c.Field("speed", &turtleBossBehavior::speed);
                                                              c.Field("bite", &turtleBossBehavior::bite);
                                                              c.Field("blood", &turtleBossBehavior::blood);
                                                              c.Field("hurtMaterial", &turtleBossBehavior::hurtMaterial);
                                                              c.Field("deathAnimation", &turtleBossBehavior::deathAnimation);
                                                              c.Field("healthBar", &turtleBossBehavior::healthBar);
                                                              c.Field("reward", &turtleBossBehavior::reward);
                                                              c.template Method<&turtleBossBehavior::newTarget>("newTarget");
                                                              c.template Method<&turtleBossBehavior::setupAttack>("setupAttack");
                                                              c.template Method<&turtleBossBehavior::takeHealth>("takeHealth");
                                                          });

struct turtleBossAnimator : VelkoEngine::TrellisBehaviour
{
    ObjectArray* walkTextures = nullptr;
    ObjectArray* hideTextures = nullptr;
    ObjectArray* attackTextures = nullptr;
    GameObject* headTrigger = nullptr;

    CharacterController* controller = nullptr;
    VelkoEngine::Renderer* picture = nullptr;
    bool isAttacking = false;
    bool isHiding = false;
    int32_t i = 0;
    float counter = 0.0f;

    void Start()
    {
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        picture = AnimalRenderer(this);
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        const float s = std::abs(ControllerVelocity(controller).x);
        if (!isAttacking && !isHiding)
        {
            if (s > 0.25f)
            {
                counter += s * 2.0f * dt;
                if (counter > static_cast<float>(FrameCount(walkTextures)))
                    i = 0, counter = 0.0f;
                else if (counter > static_cast<float>(i))
                    ShowFrame(picture, FrameAt(walkTextures, static_cast<size_t>(i++)), false);
            }
            else if (s < 0.25f)
            {
                ShowFrame(picture, FrameAt(walkTextures, 0), true);
            }
        }
        if (isAttacking)
        {
            counter += dt * 12.0f;
            const float length = static_cast<float>(FrameCount(attackTextures));
            if (counter > static_cast<float>(i))
            {
                if (counter <= length)
                    ShowFrame(picture, FrameAt(attackTextures, static_cast<size_t>(i)), false);
                ++i;
                if (counter > length)
                    isAttacking = false, i = 0, counter = 0.0f;
            }
        }
    }

    ScriptEnumerator* doAttack()
    {
        isAttacking = true;
        i = 0;
        counter = 0.0f;
        co_yield VelkoEngine::WaitForSeconds::New(1.0f);
        isAttacking = false;
    }

    void HeadIsTrigger(bool trigger)
    {
        auto* collider = Exists(headTrigger) ? EngineComponent<Collider>(headTrigger->get_transform(), "Collider") : nullptr;
        if (Exists(collider))
            collider->set_isTrigger(trigger);
    }

    // The head into the shell and out again, 1.7 s in all.
    ScriptEnumerator* doHide()
    {
        isAttacking = false;
        isHiding = true;
        HeadIsTrigger(true);
        static constexpr struct
        {
            size_t frame;
            float seconds;
        } kSteps[] = {{0, 0.05f}, {1, 0.05f}, {2, 0.05f}, {3, 1.5f}, {2, 0.025f}, {1, 0.025f}};
        for (const auto& step : kSteps)
        {
            ShowFrame(picture, FrameAt(hideTextures, step.frame), false);
            co_yield VelkoEngine::WaitForSeconds::New(step.seconds);
        }
        ShowFrame(picture, FrameAt(hideTextures, 0), false);
        HeadIsTrigger(false);
        isHiding = false;
    }
};

const GameScript<turtleBossAnimator> s_TurtleBossAnimator("turtleBossAnimator",
                                                          [](auto& c)
                                                          {
                                                              c.Field("walkTextures", &turtleBossAnimator::walkTextures);
                                                              c.Field("hideTextures", &turtleBossAnimator::hideTextures);
                                                              c.Field("attackTextures", &turtleBossAnimator::attackTextures);
                                                              c.Field("headTrigger", &turtleBossAnimator::headTrigger);
                                                              c.template Method<&turtleBossAnimator::doAttack>("doAttack");
                                                              c.template Method<&turtleBossAnimator::doHide>("doHide");
                                                          });
} // namespace TurtleBossScripts
