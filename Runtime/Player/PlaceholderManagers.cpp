#include "Runtime/Player/PlaceholderManagers.h"

#include "Runtime/Core/Serialize/TransferKinds.h"
#include "Runtime/Input/InputManager.h"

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
    RegisterClassCallbacks_InputManager();
    RegisterClassCallbacks_GraphicsSettings();
    RegisterClassCallbacks_CloudWebServicesManager();
}
