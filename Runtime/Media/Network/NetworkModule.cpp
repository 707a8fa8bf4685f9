/*
 * Registers the network classes as a module that needs the objects module, and passes the frame
 * step and the quit step on to the network manager and the master server interface. Either of the
 * two may be absent, so each pointer is tested before its call.
 */
#include "Runtime/Media/Network/NetworkModule.h"

#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Media/Network/MasterServerInterface.h"
#include "Runtime/Media/Network/NetworkManager.h"
#include "Runtime/Media/Network/NetworkView.h"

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

// The manager takes its step before the master server interface, here and at quit.
void NetworkManagersUpdate()
{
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
