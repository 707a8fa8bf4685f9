/*
 * Registers the network classes and offers two entry points, one for the regular update and one
 * for quitting, which pass the call on to the network manager and then to the master server
 * interface.
 */
#include "Runtime/Network/NetworkModule.h"

#include "Runtime/BaseClasses/ObjectsModule.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"

namespace
{
void RegisterNetworkClasses()
{
    RegisterClassCallbacks_NetworkManager();
    RegisterClassCallbacks_NetworkView();
    RegisterClassCallbacks_MasterServerInterface();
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
    // Either object may be absent. Each is checked on its own, so a missing manager does not hold
    // up the other.
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->NetworkUpdate();
    if (MasterServerInterface* master = GetMasterServerInterfacePtr())
        master->Update();
}

void NetworkShutdownOnQuit()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->NetworkOnApplicationQuit();
    if (MasterServerInterface* master = GetMasterServerInterfacePtr())
        master->ShutdownOnQuit();
}
