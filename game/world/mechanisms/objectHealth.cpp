// A breakable prop or treasure block: hits wear it down, a break scatters a
// random handful of items (more with the deer's luck), and a prop looted on
// an earlier visit drops nothing.
#include "game/GameScripts.h"
#include "game/world/mechanisms/Breakables.h"
#include "game/world/HostCalls.h"
#include "game/world/SlotKeys.h"
#include "game/world/terrain/WorldGenerator.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace objectHealthFile
{
using namespace WorldScripts;

struct objectHealth : VelkoEngine::TrellisBehaviour
{
    int32_t health = 1;
    bool needsDash = true;
    bool needsRazorHoof = false;
    bool destroyOnTouch = false;
    float destroyDelay = 1.0f;
    GameObject* deathPrefab = nullptr;
    GameObjectArray* itemDrop = nullptr;
    float dropDelay = 0.0f;
    bool useDropLimit = true;
    bool exactLimit = false;
    int32_t dropLimit = 2;
    bool useCameraShake = false;
    bool cantUse = false;
    int32_t saveNum = 0;
    // Broken once: the hits that land in the same step as the breaking one
    // (the attack touches it as trigger and as collider) drop nothing more.
    bool broken = false;

    int32_t PoolLength() const { return itemDrop != nullptr ? int32_t(itemDrop->Length()) : 0; }

    void Start()
    {
        saveNum = CurrentSlot();
        // One drop per item of the pool: without a pool the start stops here
        // with a null-reference error and the count keeps its default.
        if (!useDropLimit && itemDrop == nullptr)
            throw Trellis::NullReferenceException();
        dropLimit = SettleDropLimit(useDropLimit, exactLimit, dropLimit, PoolLength(), GetScriptRandom());
    }

    void Hit(BreakableHit kind, int32_t amount)
    {
        BreakableNeeds needs{needsDash, needsRazorHoof};
        const bool counts = BreakableHitCounts(kind, needs, PlayerPrefs::GetInt(Text(SlotKey("dashPower", saveNum))) != 0);
        needsDash = needs.needsDash;
        if (counts)
            StartCoroutine(reduceHealth(amount));
    }
    void gotHit(int32_t amount) { Hit(BreakableHit::kGot, amount); }
    void networkHit(int32_t amount) { Hit(BreakableHit::kNetwork, amount); }
    void razorHit(int32_t amount) { Hit(BreakableHit::kRazor, amount); }
    void projectileHit(int32_t amount) { Hit(BreakableHit::kProjectile, amount); }
    void turtleBite() { Hit(BreakableHit::kTurtleBite, health); }
    void networkDamage() {}
    void alreadyUsed() { cantUse = true; }

    int32_t Luck() { return useDropLimit && !exactLimit ? PlayerPrefs::GetInt(Text(SlotKey("luck", saveNum))) : 0; }

    VelkoEngine::Collider* OwnCollider()
    {
        static Trellis::ScriptSystemType* type = EngineType("Collider");
        return EngineComponent<VelkoEngine::Collider>(this, type);
    }
    VelkoEngine::Renderer* OwnRenderer()
    {
        static Trellis::ScriptSystemType* type = EngineType("Renderer");
        return EngineComponent<VelkoEngine::Renderer>(this, type);
    }

    // The drops of a break: a shared prop's are the host's to make, for
    // every peer; `local` makes them here whatever the prop.
    void Drop(int32_t count, bool local)
    {
        const int32_t pool = PoolLength();
        const SharedObjectRole role = local ? SharedObjectRole::kLocal : SharedRoleOf(this);
        for (int32_t i = 0; i < count && pool > 0; ++i)
        {
            Ref<GameObject> drop = itemDrop->Data()[GetScriptRandom().RangeInt(0, pool)];
            if (role == SharedObjectRole::kLocal)
                InstantiateAt(drop, transform()->position());
            else if (role == SharedObjectRole::kHost && drop)
                VelkoEngine::Network::Instantiate(drop, transform()->position(), VelkoEngine::Quaternion::identity(), 0);
        }
    }

    // The shake is a step of the break: without the gameplay camera the
    // break stops there with a null-reference error, so the object is neither
    // counted as treasure nor deleted.
    void Shake()
    {
        if (!useCameraShake)
            return;
        GameObject* camera = Find("001 - Camera/Gameplay Camera");
        if (camera == nullptr)
            throw Trellis::NullReferenceException();
        Broadcast(camera, "startShaking", Boxed<float>(0.33f));
    }

    ScriptEnumerator* reduceHealth(int32_t amount)
    {
        health -= amount;
        if (health > 0 || broken)
        {
            co_yield nullptr;
            co_return;
        }
        broken = true;
        const int32_t count = BreakDropCount(dropLimit, Luck(), useDropLimit, exactLimit, cantUse);
        if (Ref<VelkoEngine::Collider> collider = OwnCollider())
            collider->set_enabled(false);
        if (Ref<VelkoEngine::Renderer> renderer = OwnRenderer())
            renderer->set_enabled(false);
        InstantiateAt(deathPrefab, transform()->position());
        co_yield VelkoEngine::WaitForSeconds::New(dropDelay);
        Drop(count, false);
        Shake();
        if (CountTreasureBlock(GetScriptPreferences(), saveNum, NameOf(gameObject())))
            checkTreasureAchieve();
        doDestroy();
        co_yield nullptr;
    }

    // A break that needs no damage.
    ScriptEnumerator* destroy()
    {
        if (broken)
            co_return;
        broken = true;
        const int32_t luck = Luck();
        if (Ref<VelkoEngine::Collider> collider = OwnCollider())
            collider->set_enabled(false);
        Shake();
        if (Ref<VelkoEngine::Renderer> renderer = OwnRenderer())
        {
            renderer->set_enabled(false);
            InstantiateAt(deathPrefab, transform()->position());
        }
        co_yield VelkoEngine::WaitForSeconds::New(dropDelay);
        Drop(dropLimit + luck, true);
        // A client asks the host to take a shared prop away.
        if (SharedRoleOf(this) != SharedObjectRole::kClient ||
            !CallOnView(gameObject(), "doDestroy", VelkoEngine::RPCMode::Server))
            doDestroy();
        co_yield nullptr;
    }

    ScriptEnumerator* delay()
    {
        co_yield VelkoEngine::WaitForSeconds::New(destroyDelay);
        StartCoroutine(reduceHealth(health));
    }

    void OnTriggerEnter(Ref<VelkoEngine::Collider> other)
    {
        if (!destroyOnTouch || !other)
            return;
        const std::string tag = ToText(other->gameObject()->tag());
        if (tag != "Player" && tag != "invisible")
            return;
        destroyOnTouch = false;
        // A shared prop breaks on every peer at the host's word.
        switch (SharedRoleOf(this))
        {
        case SharedObjectRole::kLocal:
            StartCoroutine(delay());
            break;
        case SharedObjectRole::kHost:
            if (!CallOnView(gameObject(), "delay", VelkoEngine::RPCMode::All))
                StartCoroutine(delay());
            break;
        case SharedObjectRole::kClient:
            break;
        }
    }

    void checkTreasureAchieve()
    {
        if (PlayerPrefs::GetInt(Text("treasureHunter")) != 0)
            return;
        Send(Find("achievementManager"), "completedAchievement", Text("treasureHunter"));
        PlayerPrefs::SetInt(Text("treasureHunter"), 1);
    }

    void doDestroy()
    {
        InstantiateAt(deathPrefab, transform()->position());
        Object::Destroy(gameObject());
    }
};

const GameScript<objectHealth> s_ObjectHealth("objectHealth", [](auto& c) {
    c.Field("health", &objectHealth::health);
    c.Field("needsDash", &objectHealth::needsDash);
    c.Field("needsRazorHoof", &objectHealth::needsRazorHoof);
    c.Field("destroyOnTouch", &objectHealth::destroyOnTouch);
    c.Field("destroyDelay", &objectHealth::destroyDelay);
    c.Field("deathPrefab", &objectHealth::deathPrefab);
    c.Field("itemDrop", &objectHealth::itemDrop);
    c.Field("dropDelay", &objectHealth::dropDelay);
    c.Field("useDropLimit", &objectHealth::useDropLimit);
    c.Field("exactLimit", &objectHealth::exactLimit);
    c.Field("dropLimit", &objectHealth::dropLimit);
    c.Field("useCameraShake", &objectHealth::useCameraShake);
    c.Field("cantUse", &objectHealth::cantUse);
    c.Field("saveNum", &objectHealth::saveNum);
    c.template Method<&objectHealth::gotHit>("gotHit");
    c.template Method<&objectHealth::networkHit>("networkHit").template Attribute<VelkoEngine::RPC>();
    c.template Method<&objectHealth::razorHit>("razorHit");
    c.template Method<&objectHealth::projectileHit>("projectileHit");
    c.template Method<&objectHealth::turtleBite>("turtleBite");
    c.template Method<&objectHealth::networkDamage>("networkDamage").template Attribute<VelkoEngine::RPC>();
    c.template Method<&objectHealth::alreadyUsed>("alreadyUsed");
    c.template Method<&objectHealth::delay>("delay").template Attribute<VelkoEngine::RPC>();
    c.template Method<&objectHealth::destroy>("destroy");
    c.template Method<&objectHealth::reduceHealth>("reduceHealth");
    c.template Method<&objectHealth::checkTreasureAchieve>("checkTreasureAchieve");
    c.template Method<&objectHealth::doDestroy>("doDestroy").template Attribute<VelkoEngine::RPC>();
});
} // namespace objectHealthFile
