// What the world drops: items that pop out, fall and are collected into the
// inventory with a notice on the screen; life essence for the deer; a
// friendly bee swarm that stings enemies; a skunk cabbage that scares them;
// a vine that grows with a rising platform. Pickups move by their character
// controller, not by physics.
#include "game/GameScripts.h"
#include "game/world/HostCalls.h"
#include "game/world/Pickups.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Random.h"
#include "scripting-api/ParticleSystem/ParticleSystem.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace PickupScripts
{
using namespace WorldScripts;
using VelkoEngine::CharacterController;
using VelkoEngine::Collider;

Trellis::ScriptSystemType* ColliderType()
{
    static Trellis::ScriptSystemType* type = EngineType("Collider");
    return type;
}

Collider* FirstCollider(GameObject* object)
{
    return Object::op_Implicit(object) && ColliderType() != nullptr ? static_cast<Collider*>(object->GetComponent(ColliderType())) : nullptr;
}

std::string TagOf(Collider* other)
{
    return Object::op_Implicit(other) ? ToText(other->get_gameObject()->get_tag()) : std::string();
}

bool IsDeer(const std::string& tag)
{
    // The deer goes by either tag, so a test for "Player" alone would miss it while it is tagged
    // "invisible".
    return tag == "Player" || tag == "invisible";
}

// Collisions between `self` and another object are switched off.
void IgnoreCollisionsWith(Collider* self, GameObject* other)
{
    Collider* theirs = FirstCollider(other);
    // A search by tag can return the caller's own object, as when a pickup looks for "pickup"; the
    // last test keeps a collider from being paired with itself.
    if (Object::op_Implicit(self) && Object::op_Implicit(theirs) && theirs != self)
        VelkoEngine::Physics::IgnoreCollision(self, theirs);
}

void IgnoreTagged(Collider* self, const char* tag)
{
    Trellis::ScriptArrayOf<GameObject*>* tagged = GameObject::FindGameObjectsWithTag(Text(tag));
    if (tagged == nullptr)
        return;
    for (size_t i = 0; i < tagged->Length(); ++i)
        IgnoreCollisionsWith(self, tagged->Data()[i]);
}

// What both pickups share: the pop-out, the flight, the fall out of the
// world and the half second before they can be taken.
struct pickupBase : VelkoEngine::TrellisBehaviour
{
    GameObject* cam = nullptr;
    // False until Start's half second has passed, and false again from the first accepted touch,
    // so that one pickup is not collected twice.
    bool canPickup = false;
    CharacterController* controller = nullptr;
    Vector3 vel;
    float goTime = 0.0f;

    // Who flies this pickup and decides who collects it.
    SharedObjectRole Role() { return SharedRoleOf(this); }

    void PopOut()
    {
        // A client leaves before the random throw is drawn. A draw of its own would send its copy
        // along another path than the host's.
        if (Role() == SharedObjectRole::kClient)
            return;
        controller = EngineComponent<CharacterController>(this, ControllerType());
        // The upward speed sets the height: against a fall of 40 units/s^2, 10 tops out after 0.25
        // s about 1.25 units up, 17 after 0.43 s about 3.6 units up.
        vel = Vector3(VelkoEngine::Random::Range(-9.0f, 9.0f), VelkoEngine::Random::Range(10.0f, 17.0f), 0.0f);
    }

    void Update()
    {
        const SharedObjectRole role = Role();
        if (role != SharedObjectRole::kClient)
        {
            const float dt = VelkoEngine::Time::deltaTime();
            // Step works on a copy, so what it changes, velY and goTime, must be written back or
            // the pickup would not gain speed in its fall. vel.x stays as thrown, because Step
            // scales it down by goTime instead of wearing it away.
            PickupFlight flight{vel.x, vel.y, goTime};
            const PickupMove move = flight.Step(dt);
            vel.y = flight.velY;
            goTime = flight.goTime;
            if (Object::op_Implicit(controller))
                controller->Move(Vector3(move.x, move.y, 0.0f));
        }
        // Nothing under it: it fell out of the world. The host removes it
        // for every peer; a client waits for that.
        Transform* transform = get_transform();
        if (VelkoEngine::Physics::Raycast(transform->position(), transform->up() * -1.0f))
            return;
        if (role == SharedObjectRole::kHost)
            VelkoEngine::Network::Destroy(get_gameObject());
        else if (role == SharedObjectRole::kLocal)
            Object::Destroy(get_gameObject());
    }

    // The touch of a deer that may take it: collected here at once, or, on
    // the host, given to the machine whose deer touched it (`mine`: the
    // host's). A client's touch waits for the host's word.
    template <class Pickup> void Touched(Pickup& pickup, Collider* other)
    {
        // The template takes the pickup by its concrete type and so reaches that type's own
        // pickupItem without a virtual call. The caller must pass *this from the class whose
        // version should run.
        const SharedObjectRole role = Role();
        if (role == SharedObjectRole::kLocal)
        {
            pickup.pickupItem();
            return;
        }
        if (role != SharedObjectRole::kHost)
            return;
        Transform* root = other->get_transform()->root();
        // The touched collider may sit on a child of the deer, so ownership is asked of the
        // topmost object.
        const bool mine = Object::op_Implicit(root) && ViewIsMine(root->get_gameObject());
        CallOnView(get_gameObject(), "networkPickup", VelkoEngine::RPCMode::AllBuffered, {Boxed(mine)});
    }

    // The host's word: the machine of the deer that touched it collects it,
    // the other drops its copy.
    template <class Pickup> void Given(Pickup& pickup, bool mine)
    {
        // isServer is true on the host and false on a client. With `mine` true the host collects
        // and a client drops its copy; with false the client collects and the host drops its own.
        // canPickup is not tested, since a client's own touch may already have cleared it.
        if (mine == VelkoEngine::Network::isServer())
            pickup.pickupItem();
        else
            Object::Destroy(get_gameObject());
    }

    // Whether the deer takes the pickup now; enemies and friendly animals
    // pass through it from now on.
    bool TakenBy(Collider* other)
    {
        const std::string tag = TagOf(other);
        const bool taken = IsDeer(tag) && canPickup;
        // Cleared at once, because Destroy works only at the end of the frame and a second
        // collider of the deer could still enter before that.
        if (taken)
            canPickup = false;
        if (tag == "Enemy" || tag == "Friendly")
            VelkoEngine::Physics::IgnoreCollision(FirstCollider(get_gameObject()), other);
        return taken;
    }

    void Taken(GameObject* takeParticle)
    {
        InstantiateAt(takeParticle, get_transform()->position());
        Object::Destroy(get_gameObject());
    }

    void alreadyUsed() { Object::Destroy(get_gameObject()); }
    // Pickups take no damage.
    void networkHit(int32_t) {}
};

const GameScript<pickupBase> s_PickupBase("pickupBase", [](auto& c) {
    c.template Method<&pickupBase::alreadyUsed>("alreadyUsed");
    c.template Method<&pickupBase::networkHit>("networkHit");
});

struct itemPickup : pickupBase
{
    int32_t itemId = 0;
    VelkoEngine::Texture* guiTxtr = nullptr;
    GameObject* guiAnimation = nullptr;
    GameObject* takeParticle = nullptr;

    ScriptEnumerator* Start()
    {
        PopOut();
        const std::string name = NameOf(get_gameObject());
        // Copies made at run time get "(Clone)" added to their name, so each item is listed both
        // ways. These two go as soon as they start, before they can be taken.
        if (name == "itemDeerhead" || name == "itemDeerhead(Clone)" || name == "itemLavender" || name == "itemLavender(Clone)")
        {
            Object::Destroy(get_gameObject());
            co_return;
        }
        Collider* self = FirstCollider(get_gameObject());
        // Done before the wait, so the item does not bump into the deer or other pickups while it
        // pops out.
        IgnoreTagged(self, "pickup");
        IgnoreTagged(self, "Player");
        IgnoreTagged(self, "invisible");
        cam = Find("001 - Camera/Gameplay Camera");
        // The half second matches the flight: goTime grows by 2 a second and reaches 1 after 0.5
        // s, so the item stops drifting sideways about when it can be taken.
        co_yield VelkoEngine::WaitForSeconds::New(0.5f);
        canPickup = true;
    }

    void OnTriggerEnter(Collider* other)
    {
        if (TakenBy(other))
            Touched(*this, other);
    }

    void networkPickup(bool mine) { Given(*this, mine); }

    void pickupItem()
    {
        Broadcast(Find("GUI"), "checkForExisting", Boxed<int32_t>(itemId));
        ShowNotice();
        Taken(takeParticle);
    }

    // The notice starts where the item is on the screen.
    void ShowNotice()
    {
        static Trellis::ScriptSystemType* cameraType = EngineType("Camera");
        auto* camera = Object::op_Implicit(cam) && cameraType != nullptr ? static_cast<VelkoEngine::Camera*>(cam->GetComponent(cameraType)) : nullptr;
        if (!Object::op_Implicit(camera))
        {
            PrintError("itemPickup: no gameplay camera to place the item's notice");
            return;
        }
        const Vector3 screen = camera->WorldToScreenPoint(get_transform()->position());
        const float width = float(VelkoEngine::Screen::width());
        const float height = float(VelkoEngine::Screen::height());
        if (width <= 0.0f || height <= 0.0f)
            return;
        // Screen pixels become fractions of the screen: x 960 on a width of 1920 gives 0.5, the
        // middle. The size test above keeps the divisions from meeting zero.
        GameObject* notice = InstantiateAt(guiAnimation, Vector3(screen.x / width, screen.y / height, 0.0f));
        static Trellis::ScriptSystemType* guiTextureType = EngineType("GUITexture");
        auto* picture = Object::op_Implicit(notice) && guiTextureType != nullptr
                            ? static_cast<VelkoEngine::GUITexture*>(notice->GetComponent(guiTextureType))
                            : nullptr;
        if (Object::op_Implicit(picture))
            picture->set_texture(guiTxtr);
    }

    // Dropped from the inventory: it flies off to the upper right.
    ScriptEnumerator* dropVelocity()
    {
        // PopOut, called from Start, sets a random velocity. Waiting a frame lets it run first on
        // an item just made, so that it does not overwrite this one.
        co_yield nullptr;
        // goTime is not set back, so the 9 to the side counts only in the first half second of
        // flight.
        vel = Vector3(9.0f, 9.0f, 0.0f);
    }
};

const GameScript<itemPickup, pickupBase> s_ItemPickup("itemPickup", [](auto& c) {
    c.Field("itemId", &itemPickup::itemId);
    c.Field("guiTxtr", &itemPickup::guiTxtr);
    c.Field("guiAnimation", &itemPickup::guiAnimation);
    c.Field("takeParticle", &itemPickup::takeParticle);
    c.template Method<&itemPickup::networkPickup>("networkPickup").template Attribute<VelkoEngine::RPC>();
    c.template Method<&itemPickup::pickupItem>("pickupItem");
    c.template Method<&itemPickup::dropVelocity>("dropVelocity");
});

// The matches: popped out like an item, taken once; the slot remembers.
struct matchesPickup : itemPickup
{
    int32_t saveNum = 0;

    // The item's start (pop out, pass through the deer and the other
    // pickups, ready after half a second), for this slot.
    ScriptEnumerator* Start()
    {
        // This Start is not a coroutine itself: the slot is stored right away and the item's
        // coroutine is handed back to be run.
        saveNum = CurrentSlot();
        return itemPickup::Start();
    }

    void OnTriggerEnter(Collider* other)
    {
        // The same text as the item's, but *this is a matchesPickup here, so Touched and Given
        // call the pickupItem that marks the slot.
        if (TakenBy(other))
            Touched(*this, other);
    }

    void networkPickup(bool mine) { Given(*this, mine); }

    void pickupItem()
    {
        // The mark in the slot takes the place of the item's checkForExisting message. In a
        // network game Given has it written on the machine that collects, not on the one that
        // drops its copy.
        PlayerPrefs::SetInt(Text(SlotKey("matchesPickup", saveNum)), 1);
        ShowNotice();
        Taken(takeParticle);
    }
};

const GameScript<matchesPickup, itemPickup> s_MatchesPickup("matchesPickup", [](auto& c) {
    c.Field("saveNum", &matchesPickup::saveNum);
    c.template Method<&matchesPickup::networkPickup>("networkPickup").template Attribute<VelkoEngine::RPC>();
    c.template Method<&matchesPickup::pickupItem>("pickupItem");
});

struct essencePickup : pickupBase
{
    GameObject* takeParticle = nullptr;
    GameObject* target = nullptr;

    ScriptEnumerator* Start()
    {
        PopOut();
        target = GameObject::FindGameObjectWithTag(Text("Player"));
        if (!Object::op_Implicit(target))
            target = GameObject::FindGameObjectWithTag(Text("invisible"));
        Collider* self = FirstCollider(get_gameObject());
        IgnoreTagged(self, "pickup");
        IgnoreCollisionsWith(self, target);
        cam = Find("001 - Camera/Gameplay Camera");
        co_yield VelkoEngine::WaitForSeconds::New(0.5f);
        canPickup = true;
    }

    void OnTriggerEnter(Collider* other)
    {
        if (!TakenBy(other))
            return;
        // No word from the host is awaited here: the peer that sees the touch feeds the deer it
        // saw and drops its own copy.
        Broadcast(other->get_gameObject(), "doEssence", Boxed(VelkoEngine::Vector2(16.0f, 16.0f)));
        Taken(takeParticle);
    }
};

const GameScript<essencePickup, pickupBase> s_EssencePickup("essencePickup", [](auto& c) {
    c.Field("takeParticle", &essencePickup::takeParticle);
});

// The fields hold the swarm's state between frames; a step loads them into a BeeSwarm, lets it
// decide and stores them back. The trigger radius is 10 when the swarm turns idle, to notice an
// enemy from afar, and 0.4 in attack, so that it stings what it has reached.
struct friendlyBees : VelkoEngine::TrellisBehaviour
{
    GameObject* beeParticle = nullptr;
    GameObject* target = nullptr;
    bool isAggro = false;
    VelkoEngine::SphereCollider* col = nullptr;
    float hurtCounter = 0.0f;
    bool canHurt = true;
    int32_t damageCounter = 0;
    CharacterController* controller = nullptr;
    // Seconds spent idle. Aggro sets it back to 0, so a swarm that outlives its enemy has a full
    // ten seconds again.
    float deathCounter = 0.0f;
    GameObject* player = nullptr;

    void Start()
    {
        static Trellis::ScriptSystemType* sphereType = EngineType("SphereCollider");
        col = EngineComponent<VelkoEngine::SphereCollider>(this, sphereType);
        controller = EngineComponent<CharacterController>(this, ControllerType());
        player = Find("Player");
        IgnoreCollisionsWith(FirstCollider(get_gameObject()), player);
    }

    // A field of the rules must be copied both here and in Keep; one left out would lose its
    // change after the step.
    BeeSwarm Swarm() const
    {
        BeeSwarm swarm;
        swarm.isAggro = isAggro;
        swarm.hurtCounter = hurtCounter;
        swarm.canHurt = canHurt;
        swarm.damageCounter = damageCounter;
        swarm.deathCounter = deathCounter;
        return swarm;
    }

    void Keep(const BeeSwarm& swarm)
    {
        isAggro = swarm.isAggro;
        hurtCounter = swarm.hurtCounter;
        canHurt = swarm.canHurt;
        damageCounter = swarm.damageCounter;
        deathCounter = swarm.deathCounter;
    }

    void Fly(const PickupMove& move)
    {
        if (Object::op_Implicit(controller))
            controller->Move(Vector3(move.x, move.y, 0.0f));
    }

    void Update()
    {
        // In a network game only the swarm's owner flies it.
        if (IsNetworkCopy(this))
            return;
        const float dt = VelkoEngine::Time::deltaTime();
        BeeSwarm swarm = Swarm();
        const Vector3 here = get_transform()->position();
        // A destroyed target tests as false, which ends the attack. This must stay ahead of the
        // read of the target's position below.
        if (isAggro && !Object::op_Implicit(target))
        {
            swarm.isAggro = false;
            SetRadius(BeeSwarm::kIdleRadius);
        }
        if (!swarm.isAggro)
        {
            bool dies = false;
            // Without a player the swarm compares its height with itself and flies level.
            const float playerY = Object::op_Implicit(player) ? player->get_transform()->position().y : here.y;
            Fly(swarm.Idle(dt, here.y, playerY, dies));
            Keep(swarm);
            if (dies)
                StartCoroutine(setupDeath());
            return;
        }
        const Vector3 there = target->get_transform()->position();
        Fly(swarm.Attack(dt, there.x - here.x, there.y - here.y));
        Keep(swarm);
    }

    void OnTriggerEnter(Collider* other)
    {
        // A swarm that already attacks keeps its target when other enemies enter.
        if (isAggro || TagOf(other) != "Enemy")
            return;
        BeeSwarm swarm = Swarm();
        swarm.Aggro();
        Keep(swarm);
        target = other->get_gameObject();
        SetRadius(BeeSwarm::kAttackRadius);
    }

    void OnTriggerStay(Collider* other)
    {
        if (TagOf(other) != "Enemy")
            return;
        BeeSwarm swarm = Swarm();
        // The trigger reports an enemy for as long as it stays inside, so Sting sets the pace. A
        // refused sting changes nothing and needs no Keep.
        if (!swarm.Sting())
            return;
        Keep(swarm);
        Broadcast(other->get_gameObject(), "gotHit", Boxed<int32_t>(1));
        // Spent is true from the eleventh sting. With more than half a second between stings, that
        // comes at least five seconds after the first.
        if (swarm.Spent())
            StartCoroutine(setupDeath());
    }

    void SetRadius(float radius)
    {
        if (Object::op_Implicit(col))
            col->set_radius(radius);
    }

    ScriptEnumerator* setupDeath()
    {
        // The swarm's particles stop; a swarm drawn without a particle
        // system hides its picture instead.
        static Trellis::ScriptSystemType* particleType = EngineType("ParticleSystem");
        auto* particles = Object::op_Implicit(beeParticle) && particleType != nullptr
                              ? static_cast<VelkoEngine::ParticleSystem*>(beeParticle->GetComponent(particleType))
                              : nullptr;
        if (Object::op_Implicit(particles))
            particles->Stop();
        else if (Object::op_Implicit(beeParticle))
            beeParticle->SetActive(false);
        // Stop only ends the making of new particles; the second lets those in the air fade before
        // the object goes.
        co_yield VelkoEngine::WaitForSeconds::New(1.0f);
        Object::Destroy(get_gameObject());
    }
};

const GameScript<friendlyBees> s_FriendlyBees("friendlyBees", [](auto& c) {
    c.Field("beeParticle", &friendlyBees::beeParticle);
    c.template Method<&friendlyBees::setupDeath>("setupDeath");
});

// Whatever touches the cabbage is told it is scared away.
struct skunkcabbage : VelkoEngine::TrellisBehaviour
{
    void OnTriggerEnter(Collider* other)
    {
        if (Object::op_Implicit(other))
            Broadcast(other->get_gameObject(), "scaredAway");
    }
};

const GameScript<skunkcabbage> s_Skunkcabbage("skunkcabbage");

// Start puts up three vine pieces, 2 units apart, at 0, 1.7 and 3.4 s, while Update lifts the
// platform for 5.1 s. The platform starts 0.75 below the spawner and ends 5.75 above it, higher
// than the third piece's origin at 4.
struct vineSpawner : VelkoEngine::TrellisBehaviour
{
    GameObject* vine = nullptr;
    GameObject* platform = nullptr;
    float goTime = 0.0f;
    GameObject* plat = nullptr;
    float origY = 0.0f;

    ScriptEnumerator* Start()
    {
        const Vector3 at = get_transform()->position();
        plat = InstantiateAt(platform, at - Vector3(0.0f, 0.75f, 0.0f));
        // The start height is kept because VinePlatformY works from it and the time; feeding in
        // the current height each frame would make the platform run away upwards.
        if (Object::op_Implicit(plat))
            origY = plat->get_transform()->position().y;
        InstantiateAt(vine, at);
        co_yield VelkoEngine::WaitForSeconds::New(1.7f);
        InstantiateAt(vine, at + Vector3(0.0f, 2.0f, 0.0f));
        co_yield VelkoEngine::WaitForSeconds::New(1.7f);
        InstantiateAt(vine, at + Vector3(0.0f, 4.0f, 0.0f));
    }

    void Update()
    {
        // A fraction of the rise: 1.7 s gives 0.33, so about 2.17 of the 6.5 units. It goes on
        // past 1, where VinePlatformY holds the top.
        goTime += VelkoEngine::Time::deltaTime() / 5.1f;
        if (!Object::op_Implicit(plat))
            return;
        Transform* transform = plat->get_transform();
        Vector3 position = transform->position();
        position.y = VinePlatformY(origY, goTime);
        transform->set_position(position);
    }
};

const GameScript<vineSpawner> s_VineSpawner("vineSpawner", [](auto& c) {
    c.Field("vine", &vineSpawner::vine);
    c.Field("platform", &vineSpawner::platform);
});
} // namespace PickupScripts
