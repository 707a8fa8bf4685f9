/*
 * Describes asset loading to the engine as a constant record of callbacks that register its
 * classes, start the web streams and clean up, with the objects module named as its one need.
 */
#include "Runtime/AssetLoading/AssetLoadingModule.h"

#include "Runtime/AssetLoading/AssetBundle.h"
#include "Runtime/AssetLoading/FileStream.h"
#include "Runtime/AssetLoading/LoadOperations.h"
#include "Runtime/AssetLoading/ResourceManager.h"
#include "Runtime/AssetLoading/WebStream.h"
#include "Runtime/BaseClasses/ObjectsModule.h"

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
    // Pairs with InitializeWebStreams, which the record below runs as the start step.
    CleanupWebStreams();
    ReleaseSharedDecoderBuffer();
}
} // namespace

const EngineModule* const kAssetLoadingModuleNeeds[] = {&kObjectsModule};

const EngineModule kAssetLoadingModule = {
    .name = "AssetLoading", .needs = kAssetLoadingModuleNeeds, .registerClasses = &RegisterAssetLoadingClasses,
    .start = &InitializeWebStreams,
    .cleanup = &CleanupAssetLoading};
