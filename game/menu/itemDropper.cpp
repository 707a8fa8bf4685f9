// On the deer: a carried item let go of outside the screen's slots falls
// into the world.
#include "game/GameScripts.h"
#include "game/menu/InventoryScreen.h"
#include "game/menu/MenuScriptSupport.h"
#include "scripting-api/Application/Debug.h"
#include "scripting-api/Network/Network.h"

namespace itemDropperFile {
using namespace MenuScripts;

// Turns a dropItem message carrying an item number into a new object at this object's position,
// then sends that object dropVelocity. The number is checked against the items list first, and the
// network state then decides which of two instantiate calls makes the object.
struct itemDropper : VelkoEngine::TrellisBehaviour
{
    Trellis::ScriptArrayOf<GameObject*>* items = nullptr;

    void dropItem(int32_t type)
    {
        VelkoEngine::Debug::Log(Text("received item to drop: " + std::to_string(type)));
        // Numbers below 1 end quietly, while a number past the end of the list is logged as an
        // error.
        if (type < 1)
            return;
        if (items == nullptr || type > int32_t(items->Length()))
        {
            VelkoEngine::Debug::LogError(Text("itemDropper: no item prefab for " + std::to_string(type)));
            return;
        }
        // Item numbers start at 1 and the array at 0: with five prefabs, type 5 takes entry 4, and
        // type 6 has already been turned away.
        GameObject* prefab = items->Data()[type - 1];
        const Vector3 at = transform()->position();
        GameObject* dropped = nullptr;
        // Every peer sees an item dropped in a network game.
        if (VelkoEngine::Network::isServer() || VelkoEngine::Network::isClient())
        {
            VelkoEngine::Debug::Log(Text("item should have dropped in multiplayer"));
            if (Alive(prefab))
                dropped = static_cast<GameObject*>(VelkoEngine::Network::Instantiate(prefab, at, VelkoEngine::Quaternion::Euler(0.0f, 0.0f, 0.0f), 0));
        }
        else
        {
            VelkoEngine::Debug::Log(Text("item should have dropped"));
            dropped = InstantiateAt(prefab, at);
        }
        Send(dropped, "dropVelocity");
    }
};

const GameScript<itemDropper> s_ItemDropper("itemDropper", [](auto& c) {
    c.Field("items", &itemDropper::items);
    c.template Method<&itemDropper::dropItem>("dropItem");
});
} // namespace itemDropperFile
