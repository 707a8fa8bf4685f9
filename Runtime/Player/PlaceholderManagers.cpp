#include "Runtime/Player/PlaceholderManagers.h"

#include "Runtime/Core/Serialize/TransferKinds.h"

GraphicsSettings::GraphicsSettings(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
GraphicsSettings::~GraphicsSettings() = default;

CloudWebServicesManager::CloudWebServicesManager(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
CloudWebServicesManager::~CloudWebServicesManager() = default;

VELKO_IMPLEMENT_OBJECT_SERIALIZE(GraphicsSettings)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(CloudWebServicesManager)
VELKO_IMPLEMENT_CLASS(GraphicsSettings)
VELKO_IMPLEMENT_CLASS(CloudWebServicesManager)

void RegisterPlaceholderManagerClasses()
{
    RegisterClassCallbacks_GraphicsSettings();
    RegisterClassCallbacks_CloudWebServicesManager();
}
