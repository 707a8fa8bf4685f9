/*
 * Defines a global manager whose constructor only forwards to its base, the macros that implement
 * its class and serialization, and the function that registers its callbacks.
 */
#include "Runtime/Player/PlaceholderManagers.h"

#include "Runtime/Core/Serialize/TransferKinds.h"

CloudWebServicesManager::CloudWebServicesManager(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
CloudWebServicesManager::~CloudWebServicesManager() = default;

VELKO_IMPLEMENT_OBJECT_SERIALIZE(CloudWebServicesManager)
VELKO_IMPLEMENT_CLASS(CloudWebServicesManager)

void RegisterPlaceholderManagerClasses()
{
    RegisterClassCallbacks_CloudWebServicesManager();
}
