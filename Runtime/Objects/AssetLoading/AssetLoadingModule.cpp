/*
 * Describes asset loading to the engine as a table of callbacks. Registration covers four classes,
 * start sets up the web streams, and clean-up ends those streams before it releases the shared
 * decoder buffer. The needs list names the objects module, whose class system the registered
 * classes build on.
 */
#include "Runtime/Objects/AssetLoading/AssetLoadingModule.h"

#include "Runtime/Objects/AssetLoading/AssetBundle.h"
#include "Runtime/Objects/AssetLoading/FileStream.h"
#include "Runtime/Objects/AssetLoading/LoadOperations.h"
#include "Runtime/Objects/AssetLoading/ResourceManager.h"
#include "Runtime/Objects/AssetLoading/WebStream.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"

namespace
{
void RegisterAssetLoadingClasses()
{
    RegisterClassCallbacks_PreloadData();
    RegisterClassCallbacks_AssetBundle();
    RegisterClassCallbacks_AssetBundleManifest();
    RegisterClassCallbacks_ResourceManager();
}

void CleanupAssetLoading()
{
    CleanupWebStreams();
    ReleaseSharedDecoderBuffer();
}
} // namespace

const EngineModule* const kAssetLoadingModuleNeeds[] = {&kObjectsModule};

const EngineModule kAssetLoadingModule = {
    .name = "AssetLoading", .needs = kAssetLoadingModuleNeeds, .registerClasses = &RegisterAssetLoadingClasses,
    .start = &InitializeWebStreams,
    .cleanup = &CleanupAssetLoading};
