#pragma once

// Kept apart from Network.h: game scripts see that header with the script
// namespace opened, where the engine's GameObject would clash with theirs.
class GameObject;
struct NetworkMessageInfo;

namespace VelkoEngine
{
// Tells the scripts of a networked instantiation's clone, in hierarchy walk
// order, through their "OnNetworkInstantiate"; a script behaviour that lost
// its script is reported.
void NotifyNetworkInstantiated(::GameObject& clone, const ::NetworkMessageInfo& info);
} // namespace VelkoEngine
