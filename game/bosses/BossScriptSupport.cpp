/*
 * Carries out a boss fight's outward effects: bar, song, remains, messages and touch damage. The
 * functions that send or spawn first pick a route: a networked boss in a network game uses remote
 * calls and shared spawns, while any other boss acts on local objects, even inside a network game.
 * StartFight hands back the bar, which the caller keeps and later passes to SendBarHealth,
 * DropFight or LeaveRemains.
 */
#include "game/bosses/BossScriptSupport.h"

#include "game/world/HostCalls.h"
#include "scripting-api/Network/Network.h"

namespace BossScriptSupport
{
namespace
{
// The host's remote call to every peer through `object`'s view; false when
// it has none.
bool CallAll(GameObject* object, const char* name, std::initializer_list<Trellis::ScriptObject*> arguments = {})
{
    return Exists(object) && CallOnView(object, name, VelkoEngine::RPCMode::All, arguments);
}
} // namespace

bool BossDecides(bool networked)
{
    // False just for a networked boss on a client; with `networked` false the connection is not
    // even asked.
    return !(networked && VelkoEngine::Network::isClient());
}

GameObject* StartFight(GameObject* bar, GameObject* barPrefab, GameObject* music, int32_t health, GameObject* boss, bool networked)
{
    // A second call during a fight ends here, so the song is not started again and the bar's
    // health is not sent again.
    if (Exists(bar))
        return bar;
    const Vector3 at(0.5f, 0.95f, 0.0f);
    if (networked && InNetworkGame())
    {
        // A client's bar is the host's to make.
        if (!VelkoEngine::Network::isServer() || !Exists(barPrefab))
            return bar;
        bar = static_cast<GameObject*>(VelkoEngine::Network::Instantiate(barPrefab, at, VelkoEngine::Quaternion::identity(), 0));
        CallAll(bar, "getBossHealth", {Boxed<int32_t>(health)});
        Broadcast(bar, "getBoss", boss);
        CallAll(music, "startBossSong");
        return bar;
    }
    bar = InstantiateAt(barPrefab, at);
    Broadcast(bar, "getBossHealth", Boxed<int32_t>(health));
    Broadcast(bar, "getBoss", boss);
    Send(music, "startBossSong");
    return bar;
}

void DropFight(GameObject*& bar, GameObject* music, bool networked)
{
    const bool network = networked && InNetworkGame();
    if (Exists(bar))
    {
        // The host tells every peer to delete the bar; a client, or a boss playing locally,
        // destroys the object it holds.
        if (network && VelkoEngine::Network::isServer())
            CallAll(bar, "deleteBar");
        else
            Object::Destroy(bar);
    }
    // `bar` is the caller's own variable: once cleared, the next StartFight can make a new bar
    // even if the old one is still waiting to go.
    bar = nullptr;
    if (network)
        CallAll(music, "stopBossSong");
    else
        Send(music, "stopBossSong");
}

void SpawnRemainsEffect(VelkoEngine::Component* boss, GameObject* deathAnimation, bool networked)
{
    const Vector3 position = boss->transform()->position();
    if (!(networked && InNetworkGame()))
        InstantiateAt(deathAnimation, position);
    else if (VelkoEngine::Network::isServer())
        SpawnShared(deathAnimation, position);
}

bool LeaveRemains(VelkoEngine::Component* boss, GameObject* deathAnimation, GameObject* const* rewards, size_t count, GameObject* bar,
                  GameObject* music, bool networked, bool needsViews)
{
    const Vector3 position = boss->transform()->position();
    SpawnRemainsEffect(boss, deathAnimation, networked);
    if (!(networked && InNetworkGame()))
    {
        // With `count` 0 the loop never reads `rewards`, so the pointer may be null then.
        for (size_t i = 0; i < count; ++i)
            InstantiateAt(rewards[i], position);
        Broadcast(bar, "deleteBar");
        Send(music, "stopBossSong");
        return true;
    }
    // The host makes the remains for every peer; a client makes none.
    if (VelkoEngine::Network::isServer())
        for (size_t i = 0; i < count; ++i)
            SpawnShared(rewards[i], position);
    Print("bar should have been deleted");
    // The order matters when a view is missing and `needsViews` is set: without music, the bar has
    // already been told to go, but the throw comes before `doDestroy` is sent. With `needsViews`
    // false a failed call is passed over and the rest still go out.
    for (const auto& [object, call] : {std::pair{bar, "deleteBar"}, std::pair{music, "stopBossSong"}, std::pair{boss->gameObject(), "doDestroy"}})
        if (!CallAll(object, call) && needsViews)
            throw Trellis::NullReferenceException();
    return false;
}

void SendBarHealth(GameObject* bar, int32_t health, bool networked)
{
    if (networked && InNetworkGame())
        CallAll(bar, "updateHealth", {Boxed<int32_t>(health)});
    else
        Broadcast(bar, "updateHealth", Boxed<int32_t>(health));
}

void TellParts(VelkoEngine::Component* boss, const char* message, bool networked)
{
    if (networked && InNetworkGame())
        CallAll(boss->gameObject(), message);
    else
        Broadcast(boss->gameObject(), message);
}

void HurtToucher(VelkoEngine::Component* boss, VelkoEngine::Collider* other, GameObject* blood, int32_t damage, bool networked)
{
    GameObject* touched = other->gameObject();
    const bool network = networked && InNetworkGame();
    // ViewIsMine is worked out on this peer before sending, so every receiver gets the sender's
    // answer.
    if (network)
        CallAll(touched, "networkDamage", {Boxed(ViewIsMine(touched)), Boxed<int32_t>(damage)});
    else
        Broadcast(touched, "OnDamage", Boxed<int32_t>(damage));
    const Vector3 own = boss->transform()->position();
    const Vector3 theirs = other->transform()->position();
    // The midpoint on each axis: x 2 and x 5 put the blood at x 3.5.
    const Vector3 between((own.x + theirs.x) * 0.5f, (own.y + theirs.y) * 0.5f, (own.z + theirs.z) * 0.5f);
    if (network)
        SpawnShared(blood, between);
    else
        InstantiateAt(blood, between);
}

Vector3 BossVelocity(VelkoEngine::Component* boss, VelkoEngine::CharacterController* controller)
{
    Vector3 velocity;
    bool grounded = false;
    // When this returns true it has filled `velocity`; `grounded` is passed because the call needs
    // it and is then dropped.
    if (NetworkCopyMotion(boss, velocity, grounded))
        return velocity;
    return ControllerVelocity(controller);
}
} // namespace BossScriptSupport
