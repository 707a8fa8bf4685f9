// Owns this peer's deer and, on the host, the level's shared objects; ends
// the game when no deer is left.
#include "game/GameScripts.h"
#include "game/world/multiplayer/MultiplayerScriptSupport.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Network/Network.h"

namespace multiplayerGameManagerFile
{
using namespace WorldScripts;
using MultiplayerScripts::ViewOf;

// On the level-loaded message, spawns this peer's deer, lets the host create the shared objects,
// then sorts the deer found into targetPlayer for its own and clientPlayer for the other peer's.
// After that the host's Update searches again once neither is left, and a search that still finds
// none sends the fade. Every spawn goes through Spawn, which allows one deer per peer.
struct multiplayerGameManager : VelkoEngine::TrellisBehaviour
{
    GameObject* playerToSpawn = nullptr;
    GameObjectArray* spawnOnStart = nullptr;
    Ref<GameObject> targetPlayer = nullptr;
    Ref<GameObject> clientPlayer = nullptr;
    int32_t saveNum = 0;

    void OnNetworkLoadedLevel()
    {
        // The spawn comes before the search below: a spawned deer sets targetPlayer, so the search
        // cannot take a level still without deer for the end of the game.
        spawnPlayer(Vector3(-20.0f, 10.0f, 0.0f));
        // Network::Instantiate creates the object on every peer, so if each peer ran this loop,
        // two players would get everything twice. Empty entries are skipped.
        if (VelkoEngine::Network::isServer() && spawnOnStart != nullptr)
            for (size_t i = 0; i < spawnOnStart->Length(); ++i)
                if (Ref<GameObject> entry = spawnOnStart->Data()[i])
                    VelkoEngine::Network::Instantiate(entry, entry->transform()->position(),
                                                      VelkoEngine::Quaternion::Euler(0.0f, 0.0f, 0.0f), 1);
        acquirePlayers();
    }

    void spawnPlayer(Vector3 position) { Spawn(position, false); }

    // Runs as a network call on the peer that receives it, and does nothing while that peer still
    // has a deer.
    void mateRespawn(Vector3 position) { Spawn(position, true); }

    void acquirePlayers()
    {
        // Both tags are searched, so a deer tagged "invisible" still counts and does not end the
        // game.
        for (const char* tag : {"Player", "invisible"})
        {
            GameObjectArray* found = GameObject::FindGameObjectsWithTag(Text(tag));
            for (size_t i = 0; found != nullptr && i < found->Length(); ++i)
            {
                GameObject* deer = found->Data()[i];
                Ref<VelkoEngine::NetworkView> view = ViewOf(deer);
                if (!view)
                    continue;
                // The view's owner decides which field is set; if several match, the last wins. A
                // search that finds nothing leaves both fields as they were.
                if (view->isMine())
                    targetPlayer = deer;
                else
                    clientPlayer = deer;
            }
        }
        // The game ends once: the fade goes out a single time, not every frame
        // the watch finds no deer.
        if (!targetPlayer && !clientPlayer && !fadeSent)
        {
            Ref<VelkoEngine::NetworkView> fader = ViewOf(GameObject::Find(Text("GUI/Fader")));
            // If the fader is missing, fadeSent stays false and a later search tries again.
            if (fader)
            {
                fader->RPC(Text("networkFade"), VelkoEngine::RPCMode::All, nullptr);
                fadeSent = true;
            }
        }
    }

    void Update()
    {
        // Only the host watches, so a single peer sends the fade. The search by tag is costly and
        // runs only while both deer are missing.
        if (VelkoEngine::Time::time() > 10.0f && VelkoEngine::Network::isServer() && !targetPlayer &&
            !clientPlayer)
            acquirePlayers();
    }

private:
    bool fadeSent = false;

    void Spawn(const Vector3& position, bool asFawn)
    {
        if (targetPlayer)
            return;
        Ref deer = static_cast<GameObject*>(
            VelkoEngine::Network::Instantiate(playerToSpawn, position, VelkoEngine::Quaternion::Euler(0.0f, 0.0f, 0.0f), 1));
        // Nothing has been stored yet, so a failed spawn can be tried again and leaves the saved
        // deer type alone.
        if (!deer)
            return;
        if (asFawn)
            PlayerPrefs::SetInt(Text(SlotKey("deerType", saveNum)), 0);
        deer->set_name(Text("Player"));
        targetPlayer = deer;
        // The GUI is told last, when the deer has its name and targetPlayer is set.
        Broadcast(GameObject::Find(Text("GUI")), "getPlayer", deer);
    }
};

const GameScript<multiplayerGameManager> s_MultiplayerGameManager(
    "multiplayerGameManager",
    [](auto& c)
    {
        c.Field("playerToSpawn", &multiplayerGameManager::playerToSpawn);
        c.Field("spawnOnStart", &multiplayerGameManager::spawnOnStart);
        c.Field("targetPlayer", &multiplayerGameManager::targetPlayer);
        c.Field("clientPlayer", &multiplayerGameManager::clientPlayer);
        c.Field("saveNum", &multiplayerGameManager::saveNum);
        c.template Method<&multiplayerGameManager::OnNetworkLoadedLevel>("OnNetworkLoadedLevel");
        c.template Method<&multiplayerGameManager::spawnPlayer>("spawnPlayer");
        c.template Method<&multiplayerGameManager::mateRespawn>("mateRespawn").template Attribute<VelkoEngine::RPC>();
        c.template Method<&multiplayerGameManager::acquirePlayers>("acquirePlayers");
    });
} // namespace multiplayerGameManagerFile
