// A block of the chain at run time: knows its number and keeps the chain
// three blocks around the player.
#include "game/GameScripts.h"
#include "game/world/HostCalls.h"
#include "game/world/terrain/WorldGenerator.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Network/Network.h"

namespace blockIdFile
{
using namespace WorldScripts;

// Read from the preferences on each call, so a block sees the number that another block has just
// stored.
int32_t PlayerBlock(int32_t slot)
{
    return PlayerPrefs::GetInt(Text(SlotKey("playerBlock", slot)));
}

// Blocks do not know each other. What they share is the slot's stored player numbers: the block
// that is entered asks for its neighbours, stores its own number and tells its siblings, and each
// of them decides for itself whether it is now too far away.
struct blockId : VelkoEngine::TrellisBehaviour
{
    // Stays 0 until the generator, having made the block, broadcasts "receiveId" to it.
    int32_t blockId = 0;
    GameObject* generator = nullptr;
    int32_t playerBlockId = 0;
    int32_t clientId = 0;
    int32_t saveNum = 0;

    void Awake()
    {
        generator = Find("Generators/MainTerrain");
        // The slot is taken once; the keys used later all follow this value.
        saveNum = CurrentSlot();
    }

    void receiveId(int32_t id) { blockId = id; }

    // Asks the world file for the block `request` names; false for none.
    bool Ask(const BlockRequest& request)
    {
        // False tells the callers that nothing changes, so they neither store a number nor send
        // the siblings a message.
        if (request.kind == BlockRequest::kNone)
            return false;
        Broadcast(generator, request.kind == BlockRequest::kAhead ? "checkBlock" : "checkPreviousBlock", Boxed<int32_t>(request.number));
        return true;
    }

    void BroadcastToBlocks(const char* message)
    {
        if (Ref<Transform> parent = transform()->parent())
            Broadcast(parent->gameObject(), message);
    }

    void checkId()
    {
        // The request compares the old stored block with this one, so it must be made before the
        // number is overwritten below.
        if (!Ask(RequestOnEnter(PlayerBlock(saveNum), blockId)))
            return;
        PlayerPrefs::SetInt(Text(SlotKey("playerBlock", saveNum)), blockId);
        // Sent after the number is stored, because each sibling measures its distance from the
        // stored one.
        BroadcastToBlocks("checkForDestroy");
    }

    // A client's player entered this block: the host hears it through the
    // block's view, which names the same block on both peers.
    void checkClientId() { CallOnView(gameObject(), "checkNetworkId", VelkoEngine::RPCMode::Server, {Boxed(true)}); }

    void checkNetworkId(bool isClient)
    {
        if (!VelkoEngine::Network::isServer())
            return;
        // The host keeps both numbers in its own preferences: a client's block under "clientId",
        // its own under "playerBlock". networkDestroy needs the two together.
        const char* const key = isClient ? "clientId" : "playerBlock";
        const int32_t was = PlayerPrefs::GetInt(Text(SlotKey(key, saveNum)));
        if (!Ask(isClient ? ClientRequestOnEnter(was, blockId) : RequestOnEnter(was, blockId)))
            return;
        PlayerPrefs::SetInt(Text(SlotKey(key, saveNum)), blockId);
        BroadcastToBlocks("networkDestroy");
    }

    void checkForDestroy()
    {
        if (!IsFarBlock(PlayerBlock(saveNum), blockId))
            return;
        // The generator hears of the removal before the object goes; loadBlock passes over a
        // number that still counts as used.
        Broadcast(generator, "removeBlockId", Boxed<int32_t>(blockId));
        Object::Destroy(gameObject());
    }

    void networkDestroy()
    {
        const int32_t client = PlayerPrefs::GetInt(Text(SlotKey("clientId", saveNum)));
        // A block near either player stays, so the host's walking on does not take the ground from
        // under the client.
        if (!IsFarFromBoth(PlayerBlock(saveNum), client, blockId))
            return;
        Broadcast(generator, "removeBlockId", Boxed<int32_t>(blockId));
        Ref view = ComponentOf<VelkoEngine::NetworkView>(gameObject(), "NetworkView");
        // The view's id has to be read while the block still exists, so this comes before the
        // destruction.
        if (view)
            VelkoEngine::Network::RemoveRPCs(view->viewID());
        VelkoEngine::Network::Destroy(gameObject());
    }

    void returnId(GameObject* other) { Send(other, "receiveId", Boxed<int32_t>(blockId)); }
    void returnBabyId(GameObject* other) { Send(other, "setDeathId", Boxed<int32_t>(blockId)); }

    void returnMatchId(int32_t tempId)
    {
        // The question reaches all blocks under the terrain, and only the one with this number
        // answers, with its position. If none matches, no answer comes and the player stays put.
        if (tempId == blockId)
            Broadcast(Find("Generators"), "matchedId", Boxed<Vector3>(transform()->position()));
    }
};

const GameScript<blockId> s_BlockId("blockId",
                                    [](auto& c)
                                    {
                                        c.Field("blockId", &blockId::blockId);
                                        c.template Method<&blockId::receiveId>("receiveId");
                                        c.template Method<&blockId::checkId>("checkId");
                                        c.template Method<&blockId::checkClientId>("checkClientId");
                                        // checkClientId calls this method by name from another
                                        // peer, hence the attribute that the other methods lack.
                                        c.template Method<&blockId::checkNetworkId>("checkNetworkId").template Attribute<VelkoEngine::RPC>();
                                        c.template Method<&blockId::checkForDestroy>("checkForDestroy");
                                        c.template Method<&blockId::networkDestroy>("networkDestroy");
                                        c.template Method<&blockId::returnId>("returnId");
                                        c.template Method<&blockId::returnBabyId>("returnBabyId");
                                        c.template Method<&blockId::returnMatchId>("returnMatchId");
                                    });
} // namespace blockIdFile
