#pragma once

#include <string>

#include "scripting-api/Network/Network.h"

// What the network library calls in the script API through its hooks: the
// state passes of observed components and the remote calls. Apart from
// Network.h, which scripts include, because these take the engine's own
// classes, whose names the script API's classes share.
class Component;
class NetworkManager;
class NetworkView;
struct NetworkMessageInfo;

namespace VelkoEngine
{
// Runs a script behaviour's "OnSerializeNetworkView" for a view's state
// pass; what the network library calls for an observed script.
bool SerializeScriptNetworkState(::NetworkView& view, ::Component& observed, NetworkBitstreamPacker& packer,
                                 const ::NetworkMessageInfo& info);

// A rigid body's position, rotation, velocity and angular velocity through
// the physics module; a legacy animation's states (enabled, weight, time;
// their count is not sent) through the animation module's provider.
bool SerializeRigidbodyNetworkState(::NetworkView& view, ::Component& observed, NetworkBitstreamPacker& packer,
                                    const ::NetworkMessageInfo& info);
bool SerializeAnimationNetworkState(::NetworkView& view, ::Component& observed, NetworkBitstreamPacker& packer,
                                    const ::NetworkMessageInfo& info);

// Remote calls of scripts. The arguments travel as a count (at most 9), then
// per argument its kind's byte and its value: int, float, bool, Vector3,
// Quaternion, text (at most 4096 bytes of UTF-8), view identifier, player.
// Another kind leaves `problem` said and nothing packed.
bool PackScriptRPCArguments(NetKit::BitStream& payload, Trellis::ScriptArrayOf<Trellis::ScriptObject*>* args,
                            std::string& problem);
// Runs a received call on every script of the view's object whose method of
// that name is marked [RPC] and takes exactly these arguments (the message
// info may follow); unmarked methods are never run from the network.
bool InvokeScriptRPC(::NetworkView& view, const std::string& name, NetKit::BitStream& arguments,
                     const ::NetworkMessageInfo& info);
// Makes every marked method's name known to the manager.
void RegisterScriptRPCNames(NetworkManager& manager);
} // namespace VelkoEngine
