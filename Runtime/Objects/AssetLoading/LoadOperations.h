#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Objects/AssetLoading/IntegrationQueue.h"
#include "Runtime/Objects/AssetLoading/PreloadManager.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/BaseClasses/ObjectLoadQueue.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"

// A scene's list of assets to load before its objects, stored as the first
// object of its shared-assets file.
class PreloadData : public NamedObject
{
    VELKO_DECLARE_OBJECT_CLASS(PreloadData, NamedObject)
    VELKO_DECLARE_OBJECT_SERIALIZE(PreloadData)

    PreloadData(MemLabelIdentifier label, ObjectCreationMode mode);
    ~PreloadData() override;

    std::vector<PPtr<Object>> m_Assets;
    // Names of the asset bundles the scene depends on.
    std::vector<std::string> m_Dependencies;
};

template <class TransferFunction> void PreloadData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Assets);
    TRANSFER(m_Dependencies);
}
VELKO_DECLARE_CLASS_CALLBACKS(PreloadData)

// Loads a list of objects on the loading thread; textures, meshes and clips
// among them are integrated time-sliced on the main thread.
class LoadOperation : public PreloadManagerOperation
{
public:
    LoadOperation();
    ~LoadOperation() override;

    void Perform() override;
    bool IntegrateTimeSliced(int32_t budgetMilliseconds) override;
    void IntegrateMainThread() override;

    std::vector<int32_t>& GetInstanceIDs() { return m_InstanceIDs; }
    IntegrationQueue& GetIntegrationQueue() { return m_IntegrationQueue; }

protected:
    std::vector<int32_t> m_InstanceIDs;
    IntegrationQueue m_IntegrationQueue;
};

enum SceneLoadMode
{
    kSceneLoadReplace = 0,
    kSceneLoadAdditive = 1,
    kSceneLoadMainData = 2,
    kSceneLoadNoActivation = 3,
    kSceneLoadNoActivationKeep = 4,
    kSceneLoadAdditiveOther = 5,
};

// A scene or shared-asset file that a scene load found and could not read:
// its path as the load named it, and what is wrong with it as the end of a
// sentence about the file (PathNamePersistentManager::GetLoadFailure).
struct UnreadableSceneFile
{
    std::string path;
    std::string failure;
};

// Reads a scene file and its shared-assets file on the loading thread, then
// activates the scene on the main thread as its mode says.
class LoadSceneOperation : public LoadOperation
{
public:
    LoadSceneOperation(const std::string& scenePath, const std::string& sharedAssetsPath, int32_t levelIndex, int32_t mode,
                       bool mustCompleteNextFrame);
    ~LoadSceneOperation() override;

    bool GetAllowSceneActivation() override { return m_AllowSceneActivation.load(); }
    void SetAllowSceneActivation(bool allow) override { m_AllowSceneActivation.store(allow); }
    void Perform() override;
    void IntegrateMainThread() override;
    bool MustCompleteNextFrame() override { return m_MustCompleteNextFrame; }

    const std::string& GetScenePath() const { return m_ScenePath; }
    int32_t GetLoadMode() const { return m_LoadMode; }

private:
    void CollectPreloadList();

    // Set on the loading thread, published when the load is integrated.
    UnreadableSceneFile m_Unreadable;

    std::atomic<bool> m_AllowSceneActivation{true};
    std::vector<int32_t> m_PreloadInstanceIDs;
    int32_t m_LevelIndex = -1;
    std::string m_ScenePath;
    std::string m_SharedAssetsPath;
    int32_t m_LoadMode = kSceneLoadReplace;
    bool m_MustCompleteNextFrame = false;
    ObjectLoadQueue m_LoadQueue;
};

// Closes unused serialized files on the loading thread, then collects the
// unreferenced assets on the main thread; the loading thread waits for that.
class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    explicit UnloadUnusedAssetsOperation(int32_t argument) : m_Argument(argument) {}

    void Perform() override;
    void IntegrateMainThread() override;
    bool AllowLoadingThreadToContinue() override { return false; }

private:
    int32_t m_Argument;
};

// Queued with the preload manager; the caller owns the returned reference.
// Modes 0 and 3 queue an unload of unused assets behind the scene.
LoadSceneOperation* CreateLoadSceneOperation(const std::string& scenePath, const std::string& sharedAssetsPath, int32_t levelIndex,
                                             int32_t mode, bool mustCompleteNextFrame);
UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation(int32_t argument);

// The first file that an integrated scene load could not read since the
// last clear; null while every one was read. The player ends its run on it.
// Main thread.
const UnreadableSceneFile* GetUnreadableSceneFile();
void ClearUnreadableSceneFile();

bool IsSceneAssetClass(int32_t classID);

// Asset loading ends with a scene's objects read and integrated through its
// load queue; the layer above activates the scene (level managers, scene
// events, the player's level state). That layer installs its activation
// here; null puts back the default, which registers and awakes the queued
// objects unless the mode asks for no activation. Main thread only.
typedef void (*SceneActivationFunction)(const std::string& scenePath, int32_t levelIndex, int32_t mode, ObjectLoadQueue& loadQueue);
void SetSceneActivation(SceneActivationFunction function);

