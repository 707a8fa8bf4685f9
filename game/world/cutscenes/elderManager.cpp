// Places the elder who teaches the skill the quest has reached.
#include <iterator>

#include "game/GameScripts.h"
#include "game/world/multiplayer/MultiplayerScriptSupport.h"
#include "game/world/terrain/WorldGenerator.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Network/Network.h"

namespace elderManagerFile
{
using namespace WorldScripts;
using MultiplayerScripts::NetworkGame;

// Places at most one elder at spawnPoint for each call of doSpawn. Outside a network game the
// slot's quest number and stage select an entry of elders; in a network game SpawnForNetwork
// selects from multiplayerElders by the skills the slot still lacks. Both ways build their keys
// from saveNum, so Start reads the slot before it calls doSpawn.
struct elderManager : VelkoEngine::TrellisBehaviour
{
    GameObjectArray* elders = nullptr;
    GameObjectArray* multiplayerElders = nullptr;
    Ref<GameObject> spawnPoint = nullptr;
    int32_t saveNum = 0;

    void Start()
    {
        saveNum = CurrentSlot();
        // Disabling does not end Start, so doSpawn still runs on a client; the server test in
        // SpawnForNetwork is what stops it from placing an elder.
        if (VelkoEngine::Network::isClient())
            set_enabled(false);
        doSpawn();
    }

    void doSpawn()
    {
        if (NetworkGame())
        {
            SpawnForNetwork();
            return;
        }
        const int32_t quest = PlayerPrefs::GetInt(Text(SlotKey("questNum", saveNum)));
        const int32_t stage = PlayerPrefs::GetInt(Text(SlotKey("questStage", saveNum)));
        // -1 means that no elder is due. Quest 11 at stage 2 gives elder 3, as does quest 12 at
        // stage 1, while quest 11 at stage 1 matches nothing and leaves -1.
        int32_t elder = -1;
        if (quest == 2 && stage == 3)
            elder = 0;
        else if (quest == 6 && stage == 3)
            elder = 1;
        else if (quest == 8 && stage == 1)
            elder = 2;
        else if ((quest == 11 && stage == 2) || (quest == 12 && stage == 1))
            elder = 3;
        // The negative test has to come first: cast to size_t, -1 would become a huge index. A
        // list that is too short or a missing spawnPoint means no elder.
        if (elder < 0 || elders == nullptr || size_t(elder) >= elders->Length() || !spawnPoint)
            return;
        InstantiateAt(elders->Data()[elder], spawnPoint->transform()->position());
    }

    // In a network game the host places the elder of the first skill not yet
    // learned, for every peer; a client places none.
    void SpawnForNetwork()
    {
        if (!VelkoEngine::Network::isServer())
            return;
        // The order matters twice: it is the order in which skills are looked for, and each
        // position is also the index into multiplayerElders. With jumpPower learned and dashPower
        // at 0, entry 1 is placed. With all four learned, the loop ends and nobody is.
        const char* const skills[] = {"jumpPower", "dashPower", "razorPower", "antlerPower"};
        for (size_t i = 0; i < std::size(skills); ++i)
        {
            if (PlayerPrefs::GetInt(Text(SlotKey(skills[i], saveNum))) != 0)
                continue;
            // Returns and does not go on to the next skill, so a missing entry never brings the
            // elder of a later one.
            if (multiplayerElders == nullptr || i >= multiplayerElders->Length() || !spawnPoint)
                return;
            // Network::Instantiate creates the object on the connected peers too, which is why
            // just the server gets this far.
            VelkoEngine::Network::Instantiate(multiplayerElders->Data()[i], spawnPoint->transform()->position(),
                                              VelkoEngine::Quaternion::identity(), 0);
            Print("spawned elder");
            return;
        }
    }

    // In a network game a block brought back keeps no elder manager.
    void alreadyUsed()
    {
        // Destroys this component alone; the object it sits on stays.
        if (NetworkGame())
            Object::Destroy(this);
    }
};

const GameScript<elderManager> s_ElderManager("elderManager",
                                              [](auto& c)
                                              {
                                                  c.Field("elders", &elderManager::elders);
                                                  c.Field("multiplayerElders", &elderManager::multiplayerElders);
                                                  c.Field("spawnPoint", &elderManager::spawnPoint);
                                                  c.template Method<&elderManager::doSpawn>("doSpawn");
                                                  c.template Method<&elderManager::alreadyUsed>("alreadyUsed");
                                              });
} // namespace elderManagerFile
