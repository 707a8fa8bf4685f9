// The eagle: `EagleBrain` driving the character controller, with the grab and
// the carry of the deer, the dive's strike, its bar and song, the hurt flash
// and the death's flicker.
#include <memory>

#include "game/GameScripts.h"
#include "game/bosses/BossScriptSupport.h"
#include "game/bosses/EagleBrain.h"
#include "game/world/terrain/WorldGenerator.h"
#include "scripting-api/Application/Time.h"

namespace eagleBehaviorFile {
using namespace BossScriptSupport;

// Connects `EagleBrain` to the scene. Each Update hands the brain the time passed and a fresh
// `EagleSight`, then copies its health and speed back; messages and triggers are passed on to it
// as they come. The brain answers with events, which `EagleScriptBody::Signal` turns into sounds,
// messages to the deer, material swaps and coroutines that run the brain's own routines. Defeat
// ends the bar and the song first; the eagle itself goes only at `kDeathEnd`.
struct eagleBehavior;

// Its `owner` must be set before the brain can raise an event, as `Signal` uses it unchecked.
struct EagleScriptBody final : ControllerMotion<EagleBody, eagleBehavior>
{
    void Signal(Event event) override;
};

// A missing transform gives a default vector, which a caller can't tell from a real point, so
// whoever needs to know must test the transform as well.
EnemyVector PointOf(Transform* transform)
{
    if (!Exists(transform))
        return EnemyVector{};
    const Vector3 p = transform->position();
    return EnemyVector{p.x, p.y, p.z};
}

struct eagleBehavior : VelkoEngine::TrellisBehaviour
{
    // The eagle plays the same on every peer.
    static constexpr bool kNetworked = false;
    Transform* nestPointOne = nullptr;
    Transform* nestPointTwo = nullptr;
    float speed = 12.0f;
    VelkoEngine::AudioClip* eagleSound = nullptr;
    int32_t health = 20;
    Object* hurtMaterial = nullptr;
    GameObject* rewardItem = nullptr;
    GameObject* deathAnim = nullptr;
    GameObject* healthBar = nullptr;

    GameObject* target = nullptr;
    CharacterController* controller = nullptr;
    // The scale's x at the start; `Update` writes it or its negative to turn the eagle.
    float origX = 1.0f;
    VelkoEngine::Material* origMaterial = nullptr;
    GameObject* bossBar = nullptr;
    GameObject* music = nullptr;
    EagleScriptBody body;
    std::unique_ptr<EagleBrain> brain;

    // Made on first use, because a message such as `newTarget` may come before `Start`. The owner
    // is set before the brain is built, as the constructor already receives the body. The point
    // passed in is where the eagle stands at that moment.
    EagleBrain& Brain()
    {
        if (brain == nullptr)
        {
            body.owner = this;
            brain = std::make_unique<EagleBrain>(health, speed, PointOf(transform()), body, GetScriptRandom());
        }
        return *brain;
    }

    // Built anew for each call, so the brain sees current positions. Only the target has a flag
    // for being there; a missing nest point reads as a default vector.
    EagleSight Sight()
    {
        EagleSight sight;
        sight.hasTarget = Exists(target);
        if (sight.hasTarget)
            sight.target = PointOf(target->transform());
        sight.nestOne = PointOf(nestPointOne);
        sight.nestTwo = PointOf(nestPointTwo);
        return sight;
    }

    void Start()
    {
        body.owner = this;
        origX = transform()->localScale().x;
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        VelkoEngine::Renderer* picture = AnimalRenderer(this);
        if (Exists(picture))
            origMaterial = picture->material();
        music = Find("Music");
        Brain();
    }

    void Update()
    {
        // Slow or no sideways motion faces the negative side.
        const float vx = ControllerVelocity(controller).x;
        // With `origX` 1, a sideways speed of 3 gives scale 1, and 0.2 or -3 gives -1. Exactly 0.5
        // leaves the facing as it was. The speed is read before the brain's step, so it comes from
        // an earlier move.
        if (vx > 0.5f)
            SetScaleX(transform(), origX);
        else if (vx < 0.5f)
            SetScaleX(transform(), -origX);
        Brain().Update(VelkoEngine::Time::deltaTime(), Sight());
        health = brain->Health();
        speed = brain->Speed();
        // This way out bypasses `DeathEnd`, so no reward is left, and the bar and the song have to
        // be ended here.
        if (FellOut(this))
        {
            if (Exists(bossBar))
                Object::Destroy(bossBar);
            Send(music, "stopBossSong");
            Object::Destroy(gameObject());
        }
    }

    void newTarget(GameObject* other)
    {
        // The brain is asked only when `other` exists, and its refusal leaves the target and the
        // bar untouched.
        if (!Exists(other) || !Brain().NewTarget())
            return;
        target = other;
        bossBar = StartFight(bossBar, healthBar, music, brain->Health(), gameObject());
    }

    void getPlayer(GameObject* other)
    {
        // Sent by the trigger under the perch. Once the brain reports the babies gone, entering it
        // no longer changes the target. Calling `Brain()` in this test also makes sure `brain` is
        // set for the direct use below.
        if (!Exists(other) || Brain().BabiesGone())
            return;
        target = other;
        brain->GetPlayer();
    }

    void OnTriggerEnter(Collider* other)
    {
        if (Exists(other))
            Brain().TriggerEntered(TagOf(other), Sight());
    }

    void gotHit(int32_t damage) { Brain().GotHit(damage, Sight()); }
    // The chicks' death, the hurt flash and the death's flicker.
    ScriptEnumerator* babiesDied() { return RunRoutine(Brain().BabiesDied()); }
    ScriptEnumerator* resetHurt() { return RunRoutine(Brain().ResetHurt()); }
    ScriptEnumerator* deathAnimation() { return RunRoutine(Brain().DeathAnimation()); }
    void updateOldVel() { Brain().UpdateOldVel(); }
    void resetAttack(bool struck) { Brain().ResetAttack(struck, Sight()); }

    void Carry(bool hold)
    {
        if (!Exists(target))
            return;
        Transform* deer = target->transform();
        if (hold)
        {
            // The parent comes first, since the local position is measured from it: 0.1 to the
            // side and 0.175 below the eagle's origin.
            deer->set_parent(transform());
            deer->set_localPosition(Vector3(-0.1f, -0.175f, 0.0f));
        }
        else
        {
            deer->set_parent(nullptr);
        }
    }

    void DeathEnd()
    {
        // Read once, so the reward and the death effect appear at the same spot.
        const Vector3 position = transform()->position();
        InstantiateAt(rewardItem, position);
        InstantiateAt(deathAnim, position);
        // The stored flag lets the achievement be sent on the first kill only: it is 0 then, and 1
        // on later ones.
        if (PlayerPrefs::GetInt(Text("eagleEye")) == 0)
        {
            GameObject* manager = Find("achievementManager");
            if (Exists(manager))
                manager->SendMessage(Text("completedAchievement"), Text("eagleEye"), VelkoEngine::SendMessageOptions::RequireReceiver);
            PlayerPrefs::SetInt(Text("eagleEye"), 1);
        }
        Object::Destroy(gameObject());
    }
};

void EagleScriptBody::Signal(Event event)
{
    eagleBehavior& self = *owner;
    VelkoEngine::Renderer* picture = AnimalRenderer(&self);
    auto* hurt = static_cast<VelkoEngine::Material*>(self.hurtMaterial);
    switch (event)
    {
    case kScream: PlayOnce(&self, self.eagleSound); break;
    case kGrab:
        Broadcast(self.target, "grabbedByEagle");
        self.Carry(true);
        break;
    // The grab in reverse: there the deer is told and then attached, here it is detached and then
    // told.
    case kLetGo:
        self.Carry(false);
        Broadcast(self.target, "eagleLetGo");
        break;
    // The strike's damage of 3 travels boxed, as the message's argument is an object.
    case kStrike: Broadcast(self.target, "OnDamage", Boxed<int32_t>(3)); break;
    case kBarUpdate: UpdateBar(self); break;
    // The eagle stays in the scene here, so that the death's flicker can still play on it.
    case kDefeated:
        Send(Find("achievementManager"), "checkBossesAchieve");
        Broadcast(self.bossBar, "deleteBar");
        Send(self.music, "stopBossSong");
        break;
    case kResetHurt: self.StartCoroutine(self.resetHurt()); break;
    case kDeathAnimation: self.StartCoroutine(self.deathAnimation()); break;
    case kHurtOn: SwapMaterialKeepingFrame(picture, hurt); break;
    case kHurtOff: SwapMaterialKeepingFrame(picture, self.origMaterial); break;
    case kFlicker:
        // Swaps to the other material each time: the original becomes the hurt one, and whatever
        // else is showing becomes the original, so two flickers end where they began.
        if (Exists(picture))
            SwapMaterialKeepingFrame(picture, VelkoEngine::Object::op_Equality(picture->sharedMaterial(), self.origMaterial) ? hurt : self.origMaterial);
        break;
    case kDeathEnd: self.DeathEnd(); break;
    }
}

// `health` and `speed` set through these fields count as starting values, because the brain takes
// them when it is first made.
const GameScript<eagleBehavior> s_EagleBehavior("eagleBehavior", [](auto& c) {
    c.Field("nestPointOne", &eagleBehavior::nestPointOne);
    c.Field("nestPointTwo", &eagleBehavior::nestPointTwo);
    c.Field("speed", &eagleBehavior::speed);
    c.Field("eagleSound", &eagleBehavior::eagleSound);
    c.Field("health", &eagleBehavior::health);
    c.Field("hurtMaterial", &eagleBehavior::hurtMaterial);
    c.Field("rewardItem", &eagleBehavior::rewardItem);
    c.Field("deathAnim", &eagleBehavior::deathAnim);
    c.Field("healthBar", &eagleBehavior::healthBar);
    c.template Method<&eagleBehavior::newTarget>("newTarget");
    c.template Method<&eagleBehavior::getPlayer>("getPlayer");
    c.template Method<&eagleBehavior::gotHit>("gotHit");
    c.template Method<&eagleBehavior::babiesDied>("babiesDied");
    c.template Method<&eagleBehavior::resetAttack>("resetAttack");
    c.template Method<&eagleBehavior::updateOldVel>("updateOldVel");
    c.template Method<&eagleBehavior::resetHurt>("resetHurt");
    c.template Method<&eagleBehavior::deathAnimation>("deathAnimation");
});
} // namespace eagleBehaviorFile
