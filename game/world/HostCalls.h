#pragma once

#include <cstdint>
#include <string>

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
