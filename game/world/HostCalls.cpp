/*
 * Guards host-only remote calls and passes the lobby's session requests to the network manager,
 * which is looked up anew on each call. Without a manager, Host and Join return -3, while Leave
 * and SetMessageQueueRunning do nothing.
 */
#include "game/world/HostCalls.h"

#include "Runtime/Media/Network/NetworkManager.h"

bool CalledByHost(const VelkoEngine::NetworkMessageInfo& info, const char* call)
{
    // Only a server can refuse, and only when the sender's number is not its own; without a
    // manager, or on a client, the call is let through.
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr || !manager->IsServer() || info.m_Sender.index == manager->GetPlayerID())
        return true;
    manager->Refuse("%s from player %d, which only the host may call; refused.", call, int(info.m_Sender.index));
    return false;
}

namespace MultiplayerSession
{
int Host(uint16_t port)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->InitializeServer(1, port, nullptr) : -3;
}

int Join(const std::string& host, uint16_t port)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->ClientConnect(host.c_str(), port, std::string()) : -3;
}

void SetMessageQueueRunning(bool running)
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->SetMessageQueueRunning(running);
}

void Leave()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->Disconnect(100, true);
}
} // namespace MultiplayerSession
