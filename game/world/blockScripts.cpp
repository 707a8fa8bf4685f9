// The block chain at run time: each block knows its number and keeps the
// chain three blocks around the player; the player's location tells the
// block it stands on; a block fills its markers with content by chance.
#include <iterator>

#include "game/GameScripts.h"
#include "game/world/HostCalls.h"
#include "game/world/WorldGenerator.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Random.h"
#include "scripting-api/Network/Network.h"
#include "scripting-api/Physics/Physics.h"

namespace
{
using namespace WorldScripts;

// The scripts here talk through named messages and share the player's block number through
// PlayerPrefs, under keys made from the save slot. Roughly ten times a second playerLocation finds
// the block below the player and sends it a check that depends on whether this peer plays alone,
// hosts or is a client. That block asks the generator for a neighbour when one is needed, saves
// its own number and then tells its siblings to remove themselves if they are far. The spawner,
// scenery, elder and spinner scripts run on their own beside this chain.
bool InNetworkGame()
{
    return VelkoEngine::Network::isServer() || VelkoEngine::Network::isClient();
}

// Read from the preferences on each call, so every block sees the number that the entered block
// has just saved.
int32_t PlayerBlock(int32_t slot)
{
    return PlayerPrefs::GetInt(Text(SlotKey("playerBlock", slot)));
}

// One block of the chain. It holds no list of the others: it reaches them through their common
// parent and measures its distance from the player by block numbers alone.
struct blockId : VelkoEngine::TrellisBehaviour
{
    int32_t blockId = 0;
    GameObject* generator = nullptr;
    int32_t playerBlockId = 0;
    int32_t clientId = 0;
    int32_t saveNum = 0;

    // Both values are fetched once, and the handlers below rely on them: the generator receives
    // their requests and saveNum picks the preference keys.
    void Awake()
    {
        generator = Find("Generators/MainTerrain");
        saveNum = CurrentSlot();
    }

    // The number must arrive before the checks below mean anything, since they all compare against
    // it. Until then it is 0.
    void receiveId(int32_t id) { blockId = id; }

    // Asks the world file for the block `request` names; false for none.
    bool Ask(const BlockRequest& request)
    {
        // False tells the caller that the chain needs no change, so it neither saves a new number
        // nor sends the destroy message.
        if (request.kind == BlockRequest::kNone)
            return false;
        Broadcast(generator, request.kind == BlockRequest::kAhead ? "checkBlock" : "checkPreviousBlock", Boxed<int32_t>(request.number));
        return true;
    }

    // Sent through the parent, so that the sibling blocks hear it as well as this one. A block
    // without a parent tells nobody.
    void BroadcastToBlocks(const char* message)
    {
        if (Transform* parent = get_transform()->parent(); Object::op_Implicit(parent))
            Broadcast(parent->get_gameObject(), message);
    }

    // The check for a player alone. It runs again and again while the player stands here, and goes
    // past the first test only when RequestOnEnter names a block to ask for.
    void checkId()
    {
        if (!Ask(RequestOnEnter(PlayerBlock(saveNum), blockId)))
            return;
        // Save before the broadcast: checkForDestroy reads this number back, and with the old one
        // the blocks would measure their distance from where the player was.
        PlayerPrefs::SetInt(Text(SlotKey("playerBlock", saveNum)), blockId);
        BroadcastToBlocks("checkForDestroy");
    }

    // A client's player entered this block: the host hears it through the
    // block's view, which names the same block on both peers.
    void checkClientId() { CallOnView(get_gameObject(), "checkNetworkId", VelkoEngine::RPCMode::Server, {Boxed(true)}); }

    // Runs on the host for both players. The host's own playerLocation sends false, and a client's
    // call through the view brings true.
    void checkNetworkId(bool isClient)
    {
        if (!VelkoEngine::Network::isServer())
            return;
        // Each player's block is kept under its own key, so one player's move does not overwrite
        // the other's place.
        const char* const key = isClient ? "clientId" : "playerBlock";
        const int32_t was = PlayerPrefs::GetInt(Text(SlotKey(key, saveNum)));
        if (!Ask(isClient ? ClientRequestOnEnter(was, blockId) : RequestOnEnter(was, blockId)))
            return;
        PlayerPrefs::SetInt(Text(SlotKey(key, saveNum)), blockId);
        // The network variant is needed here because a block may go only when it is far from both
        // players.
        BroadcastToBlocks("networkDestroy");
    }

    void checkForDestroy()
    {
        if (!IsFarBlock(PlayerBlock(saveNum), blockId))
            return;
        // The generator is told the number so that it can drop it from its records along with the
        // block.
        Broadcast(generator, "removeBlockId", Boxed<int32_t>(blockId));
        Object::Destroy(get_gameObject());
    }

    // Reached through checkNetworkId, which returns early on any peer but the host. Both saved
    // numbers are read again here, so the one just written counts.
    void networkDestroy()
    {
        const int32_t client = PlayerPrefs::GetInt(Text(SlotKey("clientId", saveNum)));
        if (!IsFarFromBoth(PlayerBlock(saveNum), client, blockId))
            return;
        Broadcast(generator, "removeBlockId", Boxed<int32_t>(blockId));
        auto* view = ComponentOf<VelkoEngine::NetworkView>(get_gameObject(), "NetworkView");
        // The view's buffered calls are dropped while its ID can still be read. After that the
        // object is destroyed across the network, not just on this peer.
        if (Object::op_Implicit(view))
            VelkoEngine::Network::RemoveRPCs(view->viewID());
        VelkoEngine::Network::Destroy(get_gameObject());
    }

    // The asker passes itself and gets the number back as a message, because a message has no
    // return value to carry it.
    void returnId(GameObject* other) { Send(other, "receiveId", Boxed<int32_t>(blockId)); }
    void returnBabyId(GameObject* other) { Send(other, "setDeathId", Boxed<int32_t>(blockId)); }

    void returnMatchId(int32_t tempId)
    {
        // Meant to be asked of many blocks at once: only the one whose number matches answers,
        // with its position.
        if (tempId == blockId)
            Broadcast(Find("Generators"), "matchedId", Boxed<Vector3>(get_transform()->position()));
    }
};

const GameScript<blockId> s_BlockId("blockId",
                                    [](auto& c)
                                    {
                                        c.Field("blockId", &blockId::blockId);
                                        c.template Method<&blockId::receiveId>("receiveId");
                                        c.template Method<&blockId::checkId>("checkId");
                                        c.template Method<&blockId::checkClientId>("checkClientId");
                                        // The attribute marks the method as callable over the
                                        // network, which checkClientId needs to reach it on the
                                        // host.
                                        c.template Method<&blockId::checkNetworkId>("checkNetworkId").template Attribute<VelkoEngine::RPC>();
                                        c.template Method<&blockId::checkForDestroy>("checkForDestroy");
                                        c.template Method<&blockId::networkDestroy>("networkDestroy");
                                        c.template Method<&blockId::returnId>("returnId");
                                        c.template Method<&blockId::returnBabyId>("returnBabyId");
                                        c.template Method<&blockId::returnMatchId>("returnMatchId");
                                    });

// The block whose ground is under `position`: the parent of the first
// collider a ray straight down meets, if that collider has a parent.
GameObject* BlockUnder(Transform* player)
{
    VelkoEngine::RaycastHit hit;
    // The ray follows the player's own down direction, so it tilts when the player does.
    if (!VelkoEngine::Physics::Raycast(player->position(), player->up() * -1.0f, hit))
        return nullptr;
    VelkoEngine::Collider* collider = hit.collider();
    if (!Object::op_Implicit(collider))
        return nullptr;
    // Only one step up is taken, so the ground collider has to be a direct child of its block.
    Transform* parent = collider->get_transform()->parent();
    return Object::op_Implicit(parent) ? parent->get_gameObject() : nullptr;
}

// Reports the player's place to the block below and saves it for the next start. In a network game
// only the peer that owns the deer keeps this script enabled.
struct playerLocation : VelkoEngine::TrellisBehaviour
{
    GameObject* generator = nullptr;
    GameObject* terrain = nullptr;
    // Seconds since the last report. Update sets it back to 0 after each one.
    float counter = 0.0f;
    bool isDead = false;
    int32_t saveNum = 0;
    // Keeps the distance check to one call in this object's life. The saved flag in
    // checkDistAchieve covers later runs.
    bool checkedDist = false;

    void Start()
    {
        // Each peer's own deer tells where it is; the other's copy does not.
        if (InNetworkGame() && !ViewIsMine(get_gameObject()))
            set_enabled(false);
        saveNum = CurrentSlot();
        generator = Find("Generators/MainTerrain");
        terrain = Find("Terrain");
        // A network game leaves the deer where it was placed and restores no saved position.
        if (InNetworkGame())
            return;
        // Game mode 1 resumes from the saveX and saveY keys. Other modes resume from playerX and
        // playerY, which Update writes as the player moves.
        const bool normal = PlayerPrefs::GetInt(Text(SlotKey("gameMode", saveNum))) == 1;
        const float x = PlayerPrefs::GetFloat(Text(SlotKey(normal ? "saveX" : "playerX", saveNum)));
        const float y = PlayerPrefs::GetFloat(Text(SlotKey(normal ? "saveY" : "playerY", saveNum)));
        // An x of exactly 0 is taken as no saved place. Otherwise a saved (120, 4) puts the player
        // at (120, 5, 0.5), one unit above the saved height.
        if (x != 0.0f)
            get_transform()->set_position(Vector3(x, y + 1.0f, 0.5f));
    }

    void Update()
    {
        counter += VelkoEngine::Time::deltaTime();
        // Holds the ray cast and the preference writes to about ten a second instead of one a
        // frame.
        if (counter <= 0.1f || isDead)
            return;
        const Vector3 position = get_transform()->position();
        GameObject* block = BlockUnder(get_transform());
        // The host can run the network check directly. A client has to go through checkClientId,
        // which passes it to the host, and a player alone uses the plain check.
        if (VelkoEngine::Network::isServer())
            Send(block, "checkNetworkId", Boxed(false));
        else
            Send(block, VelkoEngine::Network::isClient() ? "checkClientId" : "checkId");
        PlayerPrefs::SetFloat(Text(SlotKey("playerX", saveNum)), position.x);
        PlayerPrefs::SetFloat(Text(SlotKey("playerY", saveNum)), position.y);
        if (position.x > 50020.0f && !checkedDist)
        {
            checkedDist = true;
            checkDistAchieve();
        }
        counter = 0.0f;
    }

    void checkDistAchieve()
    {
        // The key carries no slot number, so the achievement is given once for all saves together.
        if (PlayerPrefs::GetInt(Text("longJohnSilver")) != 0)
            return;
        GameObject* achievements = Find("achievementManager");
        if (Object::op_Implicit(achievements))
            achievements->SendMessage(Text("completedAchievement"), Text("longJohnSilver"),
                                      VelkoEngine::SendMessageOptions::RequireReceiver);
        PlayerPrefs::SetInt(Text("longJohnSilver"), 1);
    }

    // Stops the reports, so the saved position stays at the last one made before death.
    void died()
    {
        isDead = true;
        set_enabled(false);
    }
};

const GameScript<playerLocation> s_PlayerLocation("playerLocation",
                                                  [](auto& c)
                                                  {
                                                      c.Field("counter", &playerLocation::counter);
                                                      c.Field("isDead", &playerLocation::isDead);
                                                      c.template Method<&playerLocation::died>("died");
                                                  });

// Walks its child markers in a coroutine, and for each known marker name draws once against a
// chance and then picks one prefab at random. Each marker handled is switched off whether or not
// it got content.
struct contentSpawner : VelkoEngine::TrellisBehaviour
{
    // Chances are percentages, compared with a draw between 0 and 100.
    float foodChance = 25.0f;
    GameObjectArray* food = nullptr;
    float food2Chance = 25.0f;
    GameObjectArray* food2 = nullptr;
    float enemyChance = 50.0f;
    GameObjectArray* enemies = nullptr;
    float enemy2Chance = 50.0f;
    GameObjectArray* enemies2 = nullptr;
    float containerChance = 50.0f;
    GameObjectArray* lootContainers = nullptr;
    // Seconds to wait after each marker, which spreads the creation of content over several
    // frames.
    float yieldTime = 0.025f;
    // When set, everything made from then on is told that the block was used before.
    bool sendUsedMessages = false;

    // The candidates and chance of a marker by its name; none for others.
    GameObjectArray* CandidatesFor(Trellis::ScriptString* name, float& outChance)
    {
        const std::string marker = ToText(name);
        const struct
        {
            const char* name;
            GameObjectArray* candidates;
            float chance;
        } kinds[] = {{"Food", food, foodChance},
                     {"Food2", food2, food2Chance},
                     {"Enemy", enemies, enemyChance},
                     {"Enemy2", enemies2, enemy2Chance},
                     {"LootContainer", lootContainers, containerChance}};
        for (const auto& kind : kinds)
        {
            // The whole name must match: "Food" does not take a marker called "Food2", and a name
            // with anything added finds no candidates.
            if (marker == kind.name)
            {
                outChance = kind.chance;
                return kind.candidates;
            }
        }
        // outChance keeps the caller's value here, so the caller must test the returned array
        // first.
        return nullptr;
    }

    // The host makes content on every peer; a client makes none, it gets
    // the host's.
    static GameObject* MakeContent(GameObject* prefab, const Vector3& at)
    {
        if (VelkoEngine::Network::isClient())
            return nullptr;
        // Outside a network game the content is an ordinary local object.
        if (!VelkoEngine::Network::isServer())
            return InstantiateAt(prefab, at);
        if (!Object::op_Implicit(prefab))
            return nullptr;
        return static_cast<GameObject*>(VelkoEngine::Network::Instantiate(prefab, at, VelkoEngine::Quaternion::identity(), 0));
    }

    ScriptEnumerator* Start()
    {
        Transform* self = get_transform();
        // Only the spawner's own children are markers; the walk visits the
        // children as they stand, so a marker's own content is not walked.
        const int32_t count = self->childCount();
        // The count taken at the start leaves out children added during the walk. The second test
        // guards against children removed while the coroutine was waiting.
        for (int32_t i = 0; i < count && i < self->childCount(); ++i)
        {
            Transform* marker = self->GetChild(i);
            float chance = 0.0f;
            GameObjectArray* candidates = CandidatesFor(marker->get_name(), chance);
            // A child that is no marker, or one with an empty list, stays active and costs no
            // wait.
            if (candidates == nullptr || candidates->Length() == 0)
                continue;
            // With a chance of 25, a draw of 24.9 makes content and one of 25 does not. A chance
            // of 0 makes none.
            if (VelkoEngine::Random::Range(0.0f, 100.0f) < chance)
            {
                // The integer Range leaves out its upper end, so three candidates give 0, 1 or 2,
                // always a valid index.
                const int32_t pick = VelkoEngine::Random::Range(0, static_cast<int32_t>(candidates->Length()));
                GameObject* made = MakeContent(candidates->Data()[pick], marker->position());
                // A client gets null from MakeContent and so sends nothing; its marker is still
                // switched off below.
                if (made != nullptr && sendUsedMessages)
                    Broadcast(made, "alreadyUsed");
            }
            marker->get_gameObject()->SetActive(false);
            co_yield VelkoEngine::WaitForSeconds::New(yieldTime);
        }
    }

    // Affects only content made after it arrives, so it has to come before Start reaches the
    // markers.
    void alreadyUsed() { sendUsedMessages = true; }
};

const GameScript<contentSpawner> s_ContentSpawner("contentSpawner",
                                                  [](auto& c)
                                                  {
                                                      c.Field("foodChance", &contentSpawner::foodChance);
                                                      c.Field("food", &contentSpawner::food);
                                                      c.Field("food2Chance", &contentSpawner::food2Chance);
                                                      c.Field("food2", &contentSpawner::food2);
                                                      c.Field("enemyChance", &contentSpawner::enemyChance);
                                                      c.Field("enemies", &contentSpawner::enemies);
                                                      c.Field("enemy2Chance", &contentSpawner::enemy2Chance);
                                                      c.Field("enemies2", &contentSpawner::enemies2);
                                                      c.Field("containerChance", &contentSpawner::containerChance);
                                                      c.Field("lootContainers", &contentSpawner::lootContainers);
                                                      c.Field("yieldTime", &contentSpawner::yieldTime);
                                                      c.Field("sendUsedMessages", &contentSpawner::sendUsedMessages);
                                                      c.template Method<&contentSpawner::alreadyUsed>("alreadyUsed");
                                                  });

// Hides two pieces of the starting area's scenery once the player has
// passed it, and shows them again when the player comes back.
struct firstTerrain : VelkoEngine::TrellisBehaviour
{
    GameObject* first = nullptr;
    GameObject* second = nullptr;
    GameObject* player = nullptr;
    // Starting at 4.75 brings the first check after about a quarter of a second. Later checks are
    // five seconds apart.
    float checkCounter = 4.75f;
    // Holds what Show last set. The scenery must start out visible for this first value to be
    // right.
    bool isActive = true;

    void Start()
    {
        // Two deer share the starting area in a network game: its scenery stays.
        if (InNetworkGame())
            set_enabled(false);
        player = GameObject::FindGameObjectWithTag(Text("Player"));
    }

    void Update()
    {
        checkCounter += VelkoEngine::Time::deltaTime();
        if (checkCounter <= 5.0f)
            return;
        checkCounter = 0.0f;
        if (!Object::op_Implicit(player))
            return;
        const float playerX = player->get_transform()->position().x;
        const float ownX = get_transform()->position().x;
        // Testing isActive as well means the pieces are switched only on a crossing, not at every
        // check. At equal x nothing changes.
        if (playerX > ownX && isActive)
            Show(false);
        else if (playerX < ownX && !isActive)
            Show(true);
    }

    void Show(bool shown)
    {
        for (GameObject* piece : {first, second})
        {
            if (Object::op_Implicit(piece))
                piece->SetActive(shown);
        }
        isActive = shown;
    }
};

const GameScript<firstTerrain> s_FirstTerrain("firstTerrain",
                                              [](auto& c)
                                              {
                                                  c.Field("first", &firstTerrain::first);
                                                  c.Field("second", &firstTerrain::second);
                                              });
} // namespace

namespace
{
// Places the elder who teaches the skill the quest has reached.
struct elderManager : VelkoEngine::TrellisBehaviour
{
    // Indexed by the elder number that doSpawn works out, so the order of the array matters and
    // four entries serve every case.
    GameObjectArray* elders = nullptr;
    GameObjectArray* multiplayerElders = nullptr;
    GameObject* spawnPoint = nullptr;
    int32_t saveNum = 0;

    void Start()
    {
        saveNum = CurrentSlot();
        if (VelkoEngine::Network::isClient())
            set_enabled(false);
        // This call is made on a client too, where SpawnForNetwork returns without placing anyone.
        doSpawn();
    }

    void doSpawn()
    {
        if (InNetworkGame())
        {
            SpawnForNetwork();
            return;
        }
        const int32_t quest = PlayerPrefs::GetInt(Text(SlotKey("questNum", saveNum)));
        const int32_t stage = PlayerPrefs::GetInt(Text(SlotKey("questStage", saveNum)));
        // -1 stands for no elder. Quest 12 at stage 1 gives elder 3, while quest 6 at stage 2
        // matches no case and nothing is placed.
        int32_t elder = -1;
        if (quest == 2 && stage == 3)
            elder = 0;
        else if (quest == 6 && stage == 3)
            elder = 1;
        else if (quest == 8 && stage == 1)
            elder = 2;
        else if ((quest == 11 && stage == 2) || (quest == 12 && stage == 1))
            elder = 3;
        // The sign is tested before the cast to size_t, which would turn -1 into a huge index.
        if (elder < 0 || elders == nullptr || size_t(elder) >= elders->Length() || !Object::op_Implicit(spawnPoint))
            return;
        InstantiateAt(elders->Data()[elder], spawnPoint->get_transform()->position());
    }

    // In a network game the host places the elder of the first skill not yet
    // learned, for every peer; a client places none.
    void SpawnForNetwork()
    {
        if (!VelkoEngine::Network::isServer())
            return;
        // The order must match multiplayerElders, because the index of the first unlearned skill
        // also picks the elder.
        const char* const skills[] = {"jumpPower", "dashPower", "razorPower", "antlerPower"};
        for (size_t i = 0; i < std::size(skills); ++i)
        {
            // With jumpPower and dashPower learned, the loop passes 0 and 1 and places elder 2.
            // With all four learned it ends without placing one.
            if (PlayerPrefs::GetInt(Text(SlotKey(skills[i], saveNum))) != 0)
                continue;
            if (multiplayerElders == nullptr || i >= multiplayerElders->Length() || !Object::op_Implicit(spawnPoint))
                return;
            VelkoEngine::Network::Instantiate(multiplayerElders->Data()[i], spawnPoint->get_transform()->position(),
                                              VelkoEngine::Quaternion::identity(), 0);
            Print("spawned elder");
            return;
        }
    }

    // In a network game a block brought back keeps no elder manager.
    void alreadyUsed()
    {
        // Destroys only this component; the object it sits on stays. A player alone keeps the
        // manager.
        if (InNetworkGame())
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

// A decoration that turns half a circle a second about the vertical axis,
// each copy starting at its own angle.
struct itemSpinner : VelkoEngine::TrellisBehaviour
{
    // The start angle is a whole number of degrees from 0 to 179, and the local x and z angles are
    // set to 0.
    void Start() { get_transform()->set_localEulerAngles(Vector3(0.0f, float(VelkoEngine::Random::Range(0, 180)), 0.0f)); }
    void Update() { get_transform()->Rotate(0.0f, 180.0f * VelkoEngine::Time::deltaTime(), 0.0f); }
};

const GameScript<itemSpinner> s_ItemSpinner("itemSpinner");
} // namespace
