#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "game/world/multiplayer/MultiplayerRules.h"
#include "scripting-api/Network/Network.h"

// Remote calls that start or end the game or set its shared score are the
// host's to make. The host hears its own with its own number; a client's
// call of one reaching the host is a forgery of the host's word, refused
// (warned of and counted with the network's refused messages) and not run.
// A client hears every call through its one connection, the host's.
bool CalledByHost(const VelkoEngine::NetworkMessageInfo& info, const char* call);

// Whether `component`'s object is another peer's copy in a network game:
// its network view is not this peer's. Such a copy is not driven from here.
bool IsNetworkCopy(VelkoEngine::Component* component);

// How such a copy moves: the velocity and grounded flag its owner last sent
// through the object's synchroniser (`objectNetUpdate`). False, and both left
// as they are, when `component`'s object is no copy or has no synchroniser.
bool NetworkCopyMotion(VelkoEngine::Component* component, VelkoEngine::Vector3& velocity, bool& grounded);

// In a network game, `deer`'s collider and every other player's deer's
// (tagged "Player" or "invisible", with a network view) stop colliding:
// the players' deer start in one place and pass through each other.
void KeepPlayersApart(VelkoEngine::Component* deer);

// A remote call on `object`'s network view with these arguments; false,
// and nothing sent, when the object has no network view.
bool CallOnView(VelkoEngine::GameObject* object, const char* name, VelkoEngine::RPCMode mode,
                std::initializer_list<Trellis::ScriptObject*> arguments = {});
// Whether `object` has a network view and it is this peer's.
bool ViewIsMine(VelkoEngine::GameObject* object);
// Who decides `component`'s object, shared in the world.
SharedObjectRole SharedRoleOf(VelkoEngine::Component* component);

// The session the lobby starts on the project's network manager: hosting on
// a port (any interface) or joining a host; 0 on success, else the network
// layer's error, which it has reported.
namespace MultiplayerSession
{
int Host(uint16_t port);
int Join(const std::string& host, uint16_t port);
// Received messages wait while a level loads.
void SetMessageQueueRunning(bool running);
void Leave();
} // namespace MultiplayerSession
