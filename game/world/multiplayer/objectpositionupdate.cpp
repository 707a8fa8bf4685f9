// An object of another peer that only needs its position.
#include "game/GameScripts.h"
#include "game/world/multiplayer/MultiplayerScriptSupport.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Network/Network.h"

namespace objectpositionupdateFile
{
using namespace WorldScripts;
using MultiplayerScripts::OwnedElsewhere;
using MultiplayerScripts::GlidingBehaviour;
using MultiplayerScripts::AddGlideFields;

struct objectpositionupdate : GlidingBehaviour
{

    void Start() { syncStartPosition = syncEndPosition = transform()->position(); }

    void Update()
    {
        if (OwnedElsewhere(this))
            SyncedMovement();
    }

    void OnSerializeNetworkView(VelkoEngine::BitStream* stream, VelkoEngine::NetworkMessageInfo)
    {
        Vector3 position = transform()->position();
        stream->Serialize(position);
        if (!stream->isWriting())
            GlideReceived(position, nullptr);
    }
};

const GameScript<objectpositionupdate> s_ObjectPositionUpdate("objectpositionupdate",
                                                              [](auto& c)
                                                              {
                                                                  AddGlideFields<objectpositionupdate>(c);
                                                                  c.template Method<&GlidingBehaviour::SyncedMovement>(
                                                                      "SyncedMovement");
                                                              });
} // namespace objectpositionupdateFile
