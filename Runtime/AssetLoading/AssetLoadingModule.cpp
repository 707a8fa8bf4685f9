#include "Runtime/AssetLoading/AssetLoadingModule.h"

#include "Runtime/AssetLoading/LoadOperations.h"
#include "Runtime/AssetLoading/ResourceManager.h"

namespace
{
void RegisterAssetLoadingClasses()
{
    RegisterClassCallbacks_PreloadData();
    RegisterClassCallbacks_ResourceManager();
}
} // namespace

const EngineModule kAssetLoadingModule = {.name = "AssetLoading", .registerClasses = &RegisterAssetLoadingClasses};
