// The player's location: tells the block it stands on, keeps the slot's
// position and earns the distance achievement.
#include "game/GameScripts.h"
#include "game/world/HostCalls.h"
#include "game/world/multiplayer/MultiplayerScriptSupport.h"
#include "game/world/terrain/WorldGenerator.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Network/Network.h"
#include "scripting-api/Physics/Physics.h"

namespace playerLocationFile
{
using namespace WorldScripts;
using MultiplayerScripts::NetworkGame;

// The block whose ground is under `position`: the parent of the first
// collider a ray straight down meets, if that collider has a parent.
GameObject* BlockUnder(Transform* player)
{
    VelkoEngine::RaycastHit hit;
    // The ray runs against the transform's own up, so a tilted player probes along its tilt rather
    // than along the world's down.
    if (!VelkoEngine::Physics::Raycast(player->position(), player->up() * -1.0f, hit))
        return nullptr;
    Ref<VelkoEngine::Collider> collider = hit.collider();
    if (!collider)
        return nullptr;
    Ref<Transform> parent = collider->transform()->parent();
    return parent ? parent->gameObject() : nullptr;
}

// Start puts an offline player back at its slot's stored position. Update then repeats in short
// intervals, telling the block below and storing the position, until died() stops it.
struct playerLocation : VelkoEngine::TrellisBehaviour
{
    GameObject* generator = nullptr;
    GameObject* terrain = nullptr;
    float counter = 0.0f;
    bool isDead = false;
    int32_t saveNum = 0;
    bool checkedDist = false;

    void Start()
    {
        // Each peer's own deer tells where it is; the other's copy does not.
        if (NetworkGame() && !ViewIsMine(gameObject()))
            set_enabled(false);
        // Set before the network return below, because Update builds its slot keys from it in
        // network games too.
        saveNum = CurrentSlot();
        generator = Find("Generators/MainTerrain");
        terrain = Find("Terrain");
        if (NetworkGame())
            return;
        // With gameMode 1 the player resumes from the saveX/saveY pair, which Update leaves alone;
        // other modes resume from playerX/playerY, which Update keeps rewriting.
        const bool normal = PlayerPrefs::GetInt(Text(SlotKey("gameMode", saveNum))) == 1;
        const float x = PlayerPrefs::GetFloat(Text(SlotKey(normal ? "saveX" : "playerX", saveNum)));
        const float y = PlayerPrefs::GetFloat(Text(SlotKey(normal ? "saveY" : "playerY", saveNum)));
        // An x of exactly 0 counts as nothing stored and leaves the player where the scene put it.
        // Otherwise it starts one unit above the stored height: a stored y of 12 gives 13.
        if (x != 0.0f)
            transform()->set_position(Vector3(x, y + 1.0f, 0.5f));
    }

    void Update()
    {
        counter += VelkoEngine::Time::deltaTime();
        // With frames of 0.03 s the counter reads 0.03, 0.06, 0.09, then 0.12, so the fourth frame
        // does the work. The reset to zero drops the extra 0.02.
        if (counter <= 0.1f || isDead)
            return;
        const Vector3 position = transform()->position();
        GameObject* block = BlockUnder(transform());
        if (VelkoEngine::Network::isServer())
            Send(block, "checkNetworkId", Boxed(false));
        else
            Send(block, VelkoEngine::Network::isClient() ? "checkClientId" : "checkId");
        PlayerPrefs::SetFloat(Text(SlotKey("playerX", saveNum)), position.x);
        PlayerPrefs::SetFloat(Text(SlotKey("playerY", saveNum)), position.y);
        // checkedDist limits this to one call per component; the stored flag read in
        // checkDistAchieve covers later runs.
        if (position.x > 50020.0f && !checkedDist)
        {
            checkedDist = true;
            checkDistAchieve();
        }
        counter = 0.0f;
    }

    void checkDistAchieve()
    {
        // This key carries no slot number, so earning it in one slot counts for all of them.
        if (PlayerPrefs::GetInt(Text("longJohnSilver")) != 0)
            return;
        Ref<GameObject> achievements = Find("achievementManager");
        if (achievements)
            achievements->SendMessage(Text("completedAchievement"), Text("longJohnSilver"),
                                      VelkoEngine::SendMessageOptions::RequireReceiver);
        PlayerPrefs::SetInt(Text("longJohnSilver"), 1);
    }

    void died()
    {
        // Even if the component is enabled again, this flag still makes Update return early, so
        // the last stored position stays.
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
} // namespace playerLocationFile
