// The shared health of ordinary animals on their root object: the hit
// points of `EnemyHealthModel` on the engine's clock, its actions made into
// messages to the HUD, the achievement keeper and the animal's target.
#include <memory>

#include "game/GameScripts.h"
#include "game/enemies/EnemyHealthModel.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/world/HostCalls.h"
#include "game/world/SlotKeys.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Audio/Audio.h"
#include "scripting-api/Network/Network.h"

namespace enemyHealthFile {
using namespace EnemyScripts;

// Stands between the messages an animal receives and the EnemyHealthModel that decides what they
// do. A handler passes its message on with what the model is not told otherwise, such as identity
// or network play. The model answers with actions, and Act turns these into bar changes,
// coroutines, effects and messages. All handlers reach the model through Model(), which makes it
// on first need and records in `other` whom the answer concerns. The model holds the working
// health, and the fields are copied from it.
struct enemyHealth;

// The model's actions as the animal answers them: one sink per animal, held
// by it.
struct EnemyHealthScriptEvents final : EnemyHealthEvents
{
    // Only binds the reference, because it runs while the enemyHealth that holds it is still being
    // built.
    explicit EnemyHealthScriptEvents(enemyHealth& owner) : owner(owner) {}
    void Act(const EnemyHealthAction& action) override;
    enemyHealth& owner;
};

// The model's settings are the script's own fields.
struct enemyHealth : VelkoEngine::TrellisBehaviour, EnemyHealthSettings
{
    GameObject* deathAnimation = nullptr;
    GameObject* bloodAnimation = nullptr;
    GameObject* healthBar = nullptr;
    bool attackEnemies = false;
    ObjectArray* barTextures = nullptr;
    Object* hurtMaterial = nullptr;
    GameObject* saveParticle = nullptr;
    VelkoEngine::AudioClip* saveSound = nullptr;

    GameObject* target = nullptr;
    float barXScale = 1.0f;
    VelkoEngine::Renderer* picture = nullptr;
    // The material worn at Start, which the end of the hurt flash puts back.
    VelkoEngine::Material* mainMaterial = nullptr;
    // The eater or the one touching, while the model answers it.
    GameObject* other = nullptr;
    // Declared ahead of the model that is handed it, so it is destroyed after the model.
    EnemyHealthScriptEvents events{*this};
    // Made on first need, as messages may come before Start.
    std::unique_ptr<EnemyHealthModel> model;

    // The argument is the object that Act will feed or hurt. A call without one sets `other` to
    // null, even when it comes while the model is still answering an earlier call, as the
    // coroutine methods below do.
    EnemyHealthModel& Model(GameObject* answering = nullptr)
    {
        if (!model)
        {
            // These two settings come from the object's own references and are not registered as
            // fields, so they have to be worked out before the model is given the settings.
            hasHealthBar = Exists(healthBar);
            barTextureCount = barTextures != nullptr ? barTextures->Length() : 0;
            model = std::make_unique<EnemyHealthModel>(*this, GetScriptPreferences(), events);
        }
        other = answering;
        return *model;
    }

    EnemyIdentity Identity()
    {
        // Built anew for each call, so it has the present name and tag. The last value is true
        // while the animal has no target or its target is gone.
        return EnemyIdentity{NameOf(gameObject()), TagOf(gameObject()), !Exists(target)};
    }

    void Start()
    {
        picture = AnimalRenderer(this);
        mainMaterial = Exists(picture) ? picture->material() : nullptr;
        if (Exists(healthBar))
            barXScale = healthBar->transform()->localScale().x;
        // Comes last so that an action raised by the model's start finds the picture, the main
        // material and the bar's scale filled in.
        Model().Start();
    }

    void Update()
    {
        if (Exists(healthBar))
        {
            // The bar keeps reading left to right when the animal turns.
            const float facing = transform()->localScale().x;
            Transform* bar = healthBar->transform();
            Vector3 scale = bar->localScale();
            // For a bar under the animal the two signs cancel: at a facing of -1 a bar of 0.5 is
            // set to -0.5 and shows as 0.5 again. A facing of 0 leaves the bar as it was.
            if (facing > 0.0f)
                scale.x = barXScale;
            else if (facing < 0.0f)
                scale.x = -barXScale;
            bar->set_localScale(scale);
        }
        Model().Update(VelkoEngine::Time::deltaTime());
        // Keeps the registered fields in step with the model, including changes made by its timed
        // routines since the last frame.
        canHurt = model->CanHurt();
        healthAmount = model->Health();
    }

    void gotHit(int32_t amount)
    {
        Model().GotHit(amount, Identity(), InNetworkGame());
        healthAmount = model->Health();
    }
    // Registered as an RPC, so a hit sent by another peer takes the same path as a local one.
    void networkHit(int32_t amount)
    {
        Print("ENEMY RECEIVED HIT");
        gotHit(amount);
    }
    // The flag that DamageTarget sends along is not used here: the animal takes the amount on
    // whichever peer the call runs.
    void networkDamage(bool, int32_t amount) { gotHit(amount); }
    void enemyHit(int32_t amount)
    {
        Model().EnemyHit(amount, InNetworkGame());
        healthAmount = model->Health();
    }
    // The amount sent is ignored and the model settles the hurt. healthAmount catches up in the
    // next Update.
    void spikeHit(int32_t) { Model().SpikeHit(InNetworkGame()); }
    ScriptEnumerator* hitWithFire() { return RunRoutine(Model().HitWithFire()); }
    void gotHealed()
    {
        Model().GotHealed(Identity());
        healthAmount = model->Health();
    }
    void addHealth(int32_t amount)
    {
        Model().AddHealth(amount);
        healthAmount = model->Health();
    }
    void eatMeat(GameObject* eater)
    {
        // The eater is passed through Model so that the feeding action raised inside EatMeat sends
        // gotFood to it.
        Model(eater).EatMeat();
    }
    void gotFrozen(float seconds) { Model().GotFrozen(seconds); }
    void networkFrozen(float seconds)
    {
        // Broadcast instead of called directly, so other scripts on the animal that have a
        // gotFrozen get it as well.
        gameObject()->BroadcastMessage(Text("gotFrozen"), Boxed(seconds), VelkoEngine::SendMessageOptions::RequireReceiver);
    }
    void startAggro(GameObject* newTarget)
    {
        // Set before the model is told, so that anything it raises in answer already sees the new
        // target.
        target = newTarget;
        Model().StartAggro();
    }
    // Only the model is told. The target pointer stays, so Identity and OnTriggerStay still see
    // the last target.
    void endAggro() { Model().EndAggro(); }
    void gotTamed() { Model().GotTamed(); }
    void healthOn() { Model().HealthOn(); }
    void healthOff() { Model().HealthOff(); }
    void networkTarget() {}
    // In single play DamageTarget sends its victim both OnDamage and enemyHit. An animal with this
    // script takes its hurt from enemyHit, so this one does nothing.
    void OnDamage(int32_t) {}

    // The hit window, the hurt flash, the bar shown after a heal and the
    // contact window.
    ScriptEnumerator* resetCanHurt() { return RunRoutine(Model().ResetCanHurt()); }
    ScriptEnumerator* hurtFlash() { return RunRoutine(Model().HurtFlash()); }
    ScriptEnumerator* showHideBar() { return RunRoutine(Model().ShowHideBar()); }
    ScriptEnumerator* resetDamage() { return RunRoutine(Model().ResetDamage()); }

    void OnTriggerStay(VelkoEngine::Collider* other)
    {
        if (!Exists(other))
            return;
        GameObject* touched = other->gameObject();
        // The target may have been destroyed since startAggro, so it is checked before it is
        // compared.
        const bool isTarget = Exists(target) && VelkoEngine::Object::op_Equality(touched, target);
        // The parameter hides the field of the same name. Passing touched through Model sets the
        // field, which is where the contact damage finds its victim.
        Model(touched).TouchStay(isTarget, InNetworkGame());
    }

    void OnTriggerEnter(VelkoEngine::Collider* other)
    {
        if (!Exists(other))
            return;
        // No object is passed, so `other` is null while the model answers an enter. It has only
        // the tag and the identity to go by.
        Model().TouchEnter(TagOf(other), Identity());
    }

    VelkoEngine::Renderer* BarRenderer()
    {
        // Looked up on each call and null without a bar, so both callers check the result.
        return Exists(healthBar) ? EngineComponent<VelkoEngine::Renderer>(healthBar->transform(), "Renderer") : nullptr;
    }

    void ShowBar(int32_t index)
    {
        VelkoEngine::Renderer* bar = BarRenderer();
        if (!Exists(bar))
            return;
        // The sign is tested before the cast, since -1 would become a huge size_t. With 5 pictures
        // index 4 is the last; an index of 5 keeps the old picture, but the bar is still turned on
        // below.
        if (index >= 0 && barTextures != nullptr && static_cast<size_t>(index) < barTextures->Length())
            bar->material()->set_mainTexture(static_cast<VelkoEngine::Texture*>(barTextures->Data()[index]));
        bar->set_enabled(true);
    }

    void HideBar()
    {
        VelkoEngine::Renderer* bar = BarRenderer();
        if (Exists(bar))
            bar->set_enabled(false);
    }

    // An effect at the animal: every peer's to see in a network game.
    void SpawnEffect(GameObject* prefab, bool networked)
    {
        const Vector3 at = transform()->position();
        if (!networked)
            InstantiateAt(prefab, at);
        else if (Exists(prefab))
            VelkoEngine::Network::Instantiate(prefab, at, VelkoEngine::Quaternion::identity(), 0);
    }

    // The bite reaches the target; in a network game through the target's
    // view, with its owner as this peer reads it, so that only the owner's
    // deer takes the hurt.
    void DamageTarget(GameObject* victim, int32_t power)
    {
        if (!InNetworkGame())
            Broadcast(victim, "OnDamage", Boxed(power));
        else if (Exists(ComponentOf<VelkoEngine::NetworkView>(victim, "NetworkView")))
        {
            const bool mine = ViewIsMine(victim);
            Print(mine ? "True" : "False");
            CallOnView(victim, "networkDamage", VelkoEngine::RPCMode::AllBuffered, {Boxed(mine), Boxed(power)});
        }
        // Sent in single play and network play alike. enemyHit hurts a victim that has this
        // script, and hitByTarget tells it which animal did it.
        Broadcast(victim, "enemyHit", Boxed(power));
        Broadcast(victim, "hitByTarget", gameObject());
    }

    // The frame shown stays: it moves to the material put on.
    void SwapMaterial(VelkoEngine::Material* material) { SwapMaterialKeepingFrame(picture, material); }
};

void EnemyHealthScriptEvents::Act(const EnemyHealthAction& action)
{
    enemyHealth& self = owner;
    // Null unless the model was entered through eatMeat or OnTriggerStay and Model() has not been
    // called without an object since.
    GameObject* other = owner.other;
    GameObject* object = self.gameObject();
    // What action.value means depends on the kind: a picture index for the bar, an amount for
    // karma, damage and food, and a yes or no for the death effect.
    switch (action.kind)
    {
    case EnemyHealthAction::kShowBar: self.ShowBar(static_cast<int32_t>(action.value)); break;
    case EnemyHealthAction::kHideBar: self.HideBar(); break;
    case EnemyHealthAction::kHurtFlashOn: self.SwapMaterial(static_cast<VelkoEngine::Material*>(self.hurtMaterial)); break;
    case EnemyHealthAction::kHurtFlashOff: self.SwapMaterial(self.mainMaterial); break;
    // Each timed part is an action of its own. The coroutine started here runs the model's routine
    // for it, so the waits are laid down in the model and not here.
    case EnemyHealthAction::kResetCanHurt: self.StartCoroutine(self.resetCanHurt()); break;
    case EnemyHealthAction::kHurtFlash: self.StartCoroutine(self.hurtFlash()); break;
    case EnemyHealthAction::kShowHideBar: self.StartCoroutine(self.showHideBar()); break;
    case EnemyHealthAction::kResetDamage: self.StartCoroutine(self.resetDamage()); break;
    case EnemyHealthAction::kResetDaysCounter: Send(Find("achievementManager"), "resetDaysCounter"); break;
    case EnemyHealthAction::kRemoveObject: SendUpwards(&self, "removeObject"); break;
    case EnemyHealthAction::kAddDarkKarma:
    case EnemyHealthAction::kAddLightKarma:
    {
        GameObject* gui = Find("GUI");
        // The message goes straight through the pointer, so a scene without this object has to be
        // caught here.
        if (Exists(gui))
            gui->BroadcastMessage(Text(action.kind == EnemyHealthAction::kAddDarkKarma ? "addDarkKarma" : "addLightKarma"),
                                  Boxed(action.value), VelkoEngine::SendMessageOptions::RequireReceiver);
        break;
    }
    case EnemyHealthAction::kCompletedAchievement:
    {
        GameObject* manager = Find("achievementManager");
        if (Exists(manager))
            manager->SendMessage(Text("completedAchievement"), Text(action.text), VelkoEngine::SendMessageOptions::RequireReceiver);
        break;
    }
    // Here the model says whether every peer should see the effect: 0 spawns it locally, any other
    // value over the network. The blood asks InNetworkGame itself.
    case EnemyHealthAction::kDeathEffect: self.SpawnEffect(self.deathAnimation, action.value != 0.0f); break;
    // Only the picture goes. The object and its coroutines live on until kDestroy.
    case EnemyHealthAction::kHideRenderer:
        if (Exists(self.picture))
            self.picture->set_enabled(false);
        break;
    case EnemyHealthAction::kDestroy: Object::Destroy(object); break;
    case EnemyHealthAction::kContactDamage: self.DamageTarget(other, static_cast<int32_t>(action.value)); break;
    case EnemyHealthAction::kBlood: self.SpawnEffect(self.bloodAnimation, InNetworkGame()); break;
    case EnemyHealthAction::kFeedEater: Broadcast(other, "gotFood", Boxed(action.value)); break;
    case EnemyHealthAction::kCheckRideAchievement: Broadcast(object, "checkForRideAchievement"); break;
    case EnemyHealthAction::kSaved:
        SetParticles(self.saveParticle, true);
        PlayOnce(&self, self.saveSound);
        break;
    }
}

const GameScript<enemyHealth> s_EnemyHealth("enemyHealth", [](auto& c) {
    c.Field("canHurt", &EnemyHealthSettings::canHurt);
    c.Field("canBeEaten", &EnemyHealthSettings::canBeEaten);
    c.Field("damageOnTouch", &EnemyHealthSettings::damageOnTouch);
    c.Field("spikesDontHurt", &EnemyHealthSettings::spikesDontHurt);
    c.Field("healthAmount", &EnemyHealthSettings::healthAmount);
    c.Field("deathAnimation", &enemyHealth::deathAnimation);
    c.Field("attackPower", &EnemyHealthSettings::attackPower);
    c.Field("bloodAnimation", &enemyHealth::bloodAnimation);
    c.Field("healthBar", &enemyHealth::healthBar);
    c.Field("attackEnemies", &enemyHealth::attackEnemies);
    c.Field("barTextures", &enemyHealth::barTextures);
    c.Field("reincarnationType", &EnemyHealthSettings::reincarnationType);
    c.Field("hurtMaterial", &enemyHealth::hurtMaterial);
    c.Field("useForQuest", &EnemyHealthSettings::useForQuest);
    c.Field("saveParticle", &enemyHealth::saveParticle);
    c.Field("saveSound", &enemyHealth::saveSound);
    // Messages and network calls find these methods by the text given here, so a renamed method
    // must keep its string or its senders must change with it.
    c.template Method<&enemyHealth::gotHit>("gotHit");
    c.template Method<&enemyHealth::networkHit>("networkHit").template Attribute<VelkoEngine::RPC>();
    c.template Method<&enemyHealth::networkDamage>("networkDamage").template Attribute<VelkoEngine::RPC>();
    c.template Method<&enemyHealth::enemyHit>("enemyHit");
    c.template Method<&enemyHealth::spikeHit>("spikeHit");
    c.template Method<&enemyHealth::hitWithFire>("hitWithFire");
    c.template Method<&enemyHealth::gotHealed>("gotHealed");
    c.template Method<&enemyHealth::addHealth>("addHealth");
    c.template Method<&enemyHealth::eatMeat>("eatMeat");
    c.template Method<&enemyHealth::gotFrozen>("gotFrozen");
    c.template Method<&enemyHealth::networkFrozen>("networkFrozen").template Attribute<VelkoEngine::RPC>();
    c.template Method<&enemyHealth::startAggro>("startAggro");
    c.template Method<&enemyHealth::endAggro>("endAggro");
    c.template Method<&enemyHealth::gotTamed>("gotTamed");
    c.template Method<&enemyHealth::healthOn>("healthOn");
    c.template Method<&enemyHealth::healthOff>("healthOff");
    c.template Method<&enemyHealth::networkTarget>("networkTarget").template Attribute<VelkoEngine::RPC>();
    c.template Method<&enemyHealth::OnDamage>("OnDamage");
    c.template Method<&enemyHealth::resetCanHurt>("resetCanHurt");
    c.template Method<&enemyHealth::hurtFlash>("hurtFlash");
    c.template Method<&enemyHealth::showHideBar>("showHideBar");
    c.template Method<&enemyHealth::resetDamage>("resetDamage");
});
} // namespace enemyHealthFile
