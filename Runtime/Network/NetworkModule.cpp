#include "Runtime/Network/NetworkModule.h"

#include "Runtime/BaseClasses/ObjectsModule.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"

namespace
{
void RegisterNetworkClasses()
{
    RegisterClassCallbacks_NetworkManager();
    RegisterClassCallbacks_NetworkView();
}
} // namespace

const EngineModule* const kNetworkModuleNeeds[] = {&kObjectsModule};

const EngineModule kNetworkModule = {
    .name = "Network",
    .needs = kNetworkModuleNeeds,
    .registerClasses = &RegisterNetworkClasses,
};

void NetworkManagersUpdate()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->NetworkUpdate();
}

void NetworkShutdownOnQuit()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->NetworkOnApplicationQuit();
}
