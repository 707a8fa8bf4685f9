// Owns this peer's deer and, on the host, the level's shared objects; ends
// the game when no deer is left.
#include "game/GameScripts.h"
#include "game/world/MultiplayerScriptSupport.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Network/Network.h"

namespace multiplayerGameManagerFile
{
using namespace WorldScripts;
using MultiplayerScripts::ViewOf;

struct multiplayerGameManager : VelkoEngine::TrellisBehaviour
{
    GameObject* playerToSpawn = nullptr;
    GameObjectArray* spawnOnStart = nullptr;
    GameObject* targetPlayer = nullptr;
    GameObject* clientPlayer = nullptr;
    int32_t saveNum = 0;

    void OnNetworkLoadedLevel()
    {
        spawnPlayer(Vector3(-20.0f, 10.0f, 0.0f));
        if (VelkoEngine::Network::isServer() && spawnOnStart != nullptr)
            for (size_t i = 0; i < spawnOnStart->Length(); ++i)
                if (GameObject* entry = spawnOnStart->Data()[i]; Object::op_Implicit(entry))
                    VelkoEngine::Network::Instantiate(entry, entry->get_transform()->position(),
                                                      VelkoEngine::Quaternion::Euler(0.0f, 0.0f, 0.0f), 1);
        acquirePlayers();
    }

    void spawnPlayer(Vector3 position) { Spawn(position, false); }

    void mateRespawn(Vector3 position) { Spawn(position, true); }

    void acquirePlayers()
    {
        for (const char* tag : {"Player", "invisible"})
        {
            GameObjectArray* found = GameObject::FindGameObjectsWithTag(Text(tag));
            for (size_t i = 0; found != nullptr && i < found->Length(); ++i)
            {
                GameObject* deer = found->Data()[i];
                VelkoEngine::NetworkView* view = ViewOf(deer);
                if (!Object::op_Implicit(view))
                    continue;
                if (view->isMine())
                    targetPlayer = deer;
                else
                    clientPlayer = deer;
            }
        }
        // The game ends once: the fade goes out a single time, not every frame
        // the watch finds no deer.
        if (!Object::op_Implicit(targetPlayer) && !Object::op_Implicit(clientPlayer) && !fadeSent)
        {
            VelkoEngine::NetworkView* fader = ViewOf(GameObject::Find(Text("GUI/Fader")));
            if (Object::op_Implicit(fader))
            {
                fader->RPC(Text("networkFade"), VelkoEngine::RPCMode::All, nullptr);
                fadeSent = true;
            }
        }
    }

    void Update()
    {
        if (VelkoEngine::Time::time() > 10.0f && VelkoEngine::Network::isServer() && !Object::op_Implicit(targetPlayer) &&
            !Object::op_Implicit(clientPlayer))
            acquirePlayers();
    }

private:
    bool fadeSent = false;

    void Spawn(const Vector3& position, bool asFawn)
    {
        if (Object::op_Implicit(targetPlayer))
            return;
        auto* deer = static_cast<GameObject*>(
            VelkoEngine::Network::Instantiate(playerToSpawn, position, VelkoEngine::Quaternion::Euler(0.0f, 0.0f, 0.0f), 1));
        if (!Object::op_Implicit(deer))
            return;
        if (asFawn)
            PlayerPrefs::SetInt(Text(SlotKey("deerType", saveNum)), 0);
        deer->set_name(Text("Player"));
        targetPlayer = deer;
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
