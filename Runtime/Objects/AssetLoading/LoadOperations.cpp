/*
 * Runs loads and unloads in stages: Perform reads objects and queues instance IDs,
 * IntegrateTimeSliced finishes queued objects within a time budget, and IntegrateMainThread
 * completes the operation and drops what is left of the queue. A scene load also gathers the
 * objects that must awake in its own load queue, which a replaceable activation function receives
 * at the end. The stages share the persistent manager, whose locks they take, and the activation
 * function and the record of an unreadable scene file are global. The factories create operations
 * and add them to the preload manager's queue.
 */
#include "Runtime/Objects/AssetLoading/LoadOperations.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "Runtime/Objects/AssetLoading/AssetBundle.h"
#include "Runtime/Objects/AssetLoading/PathNamePersistentManager.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/BaseClasses/DelayedCallManager.h"
#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/UnloadUnusedAssets.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Serialize/TransferKinds.h"

// --- PreloadData ---

PreloadData::PreloadData(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
PreloadData::~PreloadData() = default;

VELKO_IMPLEMENT_OBJECT_SERIALIZE(PreloadData)
VELKO_IMPLEMENT_CLASS(PreloadData)

// --- Class tests ---

bool IsSceneAssetClass(int32_t classID)
{
    // These classes are still loaded with a scene, but LoadSceneOperation::Perform leaves them off
    // the list of objects it hands to the load queue for awaking.
    return Object::IsDerivedFrom(classID, ClassID::Material) || Object::IsDerivedFrom(classID, ClassID::Sprite) ||
           IsTimeSlicedIntegrationClass(classID);
}

// --- LoadOperation ---

LoadOperation::LoadOperation() : m_IntegrationQueue(kMemSerialization) {}

LoadOperation::~LoadOperation()
{
    // Matters when the operation goes away before IntegrateMainThread ran; otherwise the chunks
    // are already gone and this does nothing.
    m_IntegrationQueue.FreeChunks();
}

void LoadOperation::Perform()
{
    GetLoadingThreadServices().beginProceduralLoad.CallIfFilled();
    PathNamePersistentManager& manager = *GetPersistentManager();
    // The progress object also carries the integration queue as user data, so each texture, mesh
    // or clip read is pushed while the rest are still loading. Four IDs raise the progress by
    // 0.225 each, up to 0.9.
    LoadProgress progress(&ProgressTarget(), 0.9f, int(m_InstanceIDs.size()), &m_IntegrationQueue, &QueueForTimeSlicedIntegration);
    {
        PersistentManagerAutoLock lock(manager);
        manager.LoadObjectsThreaded(m_InstanceIDs.data(), int(m_InstanceIDs.size()), &progress);
        manager.PushQueuedInstanceIDs(m_IntegrationQueue);
    }
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<int32_t>().swap(m_InstanceIDs);
    SetProgress(1.0f);
}

// Returns true only when nothing is left to integrate; false means call again, whether the budget
// ran out, the lock was taken or the queue was just emptied.
bool LoadOperation::IntegrateTimeSliced(int32_t budgetMilliseconds)
{
    // Done once every object is in and the load's procedural materials
    // have their textures.
    if (m_IntegrationQueue.QueuedBytes() == 0)
        return GetLoadingThreadServices().proceduralLoadDone.CallOr(true);
    PathNamePersistentManager& manager = *GetPersistentManager();
    // Only tries the lock, so the calling thread gives up this turn instead of waiting for the
    // loader.
    if (!manager.TryLockIntegration())
        return false;
    const auto start = std::chrono::steady_clock::now();
    // The budget is tested before each object, never during one, and milliseconds are truncated.
    // With a budget of 2 and objects of 1.5 ms, the second starts at 1 ms and the loop ends after
    // 3 ms. A budget of 0 pops nothing.
    while (std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count() < budgetMilliseconds)
    {
        int32_t instanceID;
        if (!m_IntegrationQueue.Pop(instanceID))
            break;
        // Releases the integration lock before the object's own awake work.
        manager.FinishQueuedObject(instanceID);
        // Take the lock again for the next round. On failure it is not held, so this path must
        // return without the unlock below.
        if (!manager.TryLockIntegration())
            return false;
    }
    // Both ways out of the loop, an empty queue and a spent budget, arrive here with the lock
    // held.
    manager.UnlockIntegration();
    // Finished only once a later call finds the queue empty.
    return false;
}

void LoadOperation::IntegrateMainThread()
{
    UploadPendingThreadedTextures();
    // Any ID still queued is discarded here, so IntegrateTimeSliced should have returned true
    // first.
    m_IntegrationQueue.FreeChunks();
}

// --- LoadSceneOperation ---

LoadSceneOperation::LoadSceneOperation(const std::string& scenePath, const std::string& sharedAssetsPath, int32_t levelIndex,
                                       int32_t mode, bool mustCompleteNextFrame)
    : m_LevelIndex(levelIndex), m_ScenePath(scenePath), m_SharedAssetsPath(sharedAssetsPath), m_LoadMode(mode),
      m_MustCompleteNextFrame(mustCompleteNextFrame), m_LoadQueue(kMemSerialization)
{
    m_LoadQueue.SetSourceName(scenePath);
}

LoadSceneOperation::~LoadSceneOperation() = default;

void LoadSceneOperation::CollectPreloadList()
{
    PathNamePersistentManager& manager = *GetPersistentManager();
    // The preload list is expected as the object with file ID 1 in the shared assets file.
    const int32_t preloadID = manager.GetInstanceIDFromPathAndFileID(m_SharedAssetsPath, 1);
    Object* object = nullptr;
    {
        // The creation lock covers just the table lookup and is released before the object is read
        // from the file.
        ObjectCreationAutoLock lock;
        object = Object::IDToPointer(preloadID);
    }
    if (object == nullptr)
        object = manager.ReadAndQueueObject(preloadID);
    // An object of another class leaves the preload list as it was, and the check makes the cast
    // below valid.
    if (object == nullptr || !Object::IsDerivedFrom(object->GetClassID(), ClassID::PreloadData))
        return;
    const PreloadData& preload = static_cast<const PreloadData&>(*object);
    m_PreloadInstanceIDs.clear();
    for (const PPtr<Object>& asset : preload.m_Assets)
        m_PreloadInstanceIDs.push_back(asset.GetInstanceID());
    // Script assets first, then by file, then by position in the file,
    // following the preload slices of the loaded bundles the scene names.
    CollectPreloadDependencies(GetLoadedSceneBundleRegistry(), preload.m_Dependencies, m_PreloadInstanceIDs, false);
}

void LoadSceneOperation::Perform()
{
    GetLoadingThreadServices().beginProceduralLoad.CallIfFilled();
    PathNamePersistentManager& manager = *GetPersistentManager();
    // A scene whose file or shared assets are there and cannot be read loads
    // nothing: its objects would name assets and scripts that are not there.
    for (const std::string* path : {&m_SharedAssetsPath, &m_ScenePath})
    {
        // Both files are checked and each error is logged, but only the first failure is kept, so
        // the shared assets win over the scene when both fail.
        const std::string error = path->empty() ? std::string() : manager.GetLoadError(*path);
        if (error.empty())
            continue;
        ErrorString(error.c_str());
        if (m_Unreadable.path.empty())
            m_Unreadable = {*path, manager.GetLoadFailure(*path)};
    }
    if (!m_Unreadable.path.empty())
    {
        // Stops with an empty load queue; IntegrateMainThread still runs later, publishes the
        // failure and brings the progress to 1.
        SetProgress(0.9f);
        return;
    }
    if (!m_SharedAssetsPath.empty())
        CollectPreloadList();

    std::vector<int64_t> loadList;
    // Holds indices into loadList, not IDs, because instance IDs exist only after the load. If the
    // file lists a global manager, a mesh, a plain object and a material, loadList gets the last
    // three and awakePositions gets just 1.
    std::vector<size_t> awakePositions;
    if (!m_ScenePath.empty())
    {
        PersistentManagerAutoLock lock(manager);
        std::vector<int64_t> pathIDs;
        std::vector<int32_t> classIDs;
        manager.GetAllFileIDsAndClassIDs(m_ScenePath, pathIDs, classIDs);
        const bool additive = m_LoadMode == kSceneLoadAdditive || m_LoadMode == kSceneLoadAdditiveOther;
        for (size_t i = 0; i < pathIDs.size(); ++i)
        {
            const int32_t classID = classIDs[i];
            if (Object::IsDerivedFrom(classID, ClassID::GlobalGameManager))
                continue;
            // An additive load skips the level managers, except for lightmap and nav mesh
            // settings; global managers are skipped in every mode.
            if (additive && Object::IsDerivedFrom(classID, ClassID::LevelGameManager) && classID != ClassID::LightmapSettings &&
                classID != ClassID::NavMeshSettings)
                continue;
            if (!IsSceneAssetClass(classID))
                awakePositions.push_back(loadList.size());
            loadList.push_back(pathIDs[i]);
        }
    }

    // The preload list has to be complete by now, since its size is part of the total.
    LoadProgress progress(&ProgressTarget(), 0.9f, int(loadList.size() + m_PreloadInstanceIDs.size()), &m_IntegrationQueue,
                          &QueueForTimeSlicedIntegration);
    manager.LoadObjectsThreaded(m_PreloadInstanceIDs.data(), int(m_PreloadInstanceIDs.size()), &progress);
    if (!m_SharedAssetsPath.empty())
    {
        std::vector<int64_t> sharedPathIDs;
        std::vector<int32_t> sharedInstanceIDs;
        manager.LoadFileCompletelyThreaded(m_SharedAssetsPath, sharedPathIDs, sharedInstanceIDs, -1, false, &progress);
    }
    // Hands over what is ready before the scene file is read, so time-sliced integration need not
    // wait for it.
    manager.PushQueuedInstanceIDs(m_IntegrationQueue);

    if (!m_ScenePath.empty())
    {
        PersistentManagerAutoLock lock(manager);
        manager.SetLoadOnResolve(false);
        std::vector<int32_t> instanceIDs;
        manager.LoadFileCompletelyThreaded(m_ScenePath, loadList, instanceIDs, int(loadList.size()), true, &progress);
        manager.SetLoadOnResolve(false);
        std::vector<int32_t> awakeIDs;
        awakeIDs.reserve(awakePositions.size());
        for (size_t position : awakePositions)
        {
            // The returned instance IDs are matched to loadList by position; an ID of 0 or a
            // position past the end has no object to awake.
            if (position < instanceIDs.size() && instanceIDs[position] != 0)
                awakeIDs.push_back(instanceIDs[position]);
        }
        manager.IntegrateQueuedObjects(awakeIDs.data(), int(awakeIDs.size()), m_LoadQueue);
        manager.PushQueuedInstanceIDs(m_IntegrationQueue);
        for (const std::string* path : {&m_ScenePath, &m_SharedAssetsPath})
        {
            if (!path->empty() && !manager.IsFileLoaded(*path))
                manager.UnloadStream(*path, true);
        }
    }
    SetProgress(0.9f);
}

// --- Scene activation ---

namespace
{
// Without a scene layer a loaded scene's objects join the object table and
// awake, and nothing else happens.
void RegisterAndAwakeScene(const std::string&, int32_t, int32_t mode, ObjectLoadQueue& loadQueue)
{
    if (mode == kSceneLoadNoActivation || mode == kSceneLoadNoActivationKeep)
        return;
    // All objects are registered before the first one awakes, so awake code can find the others by
    // ID.
    loadQueue.RegisterAll();
    loadQueue.AwakeAllSortedByID();
}

SceneActivationFunction s_SceneActivation = &RegisterAndAwakeScene;
} // namespace

void SetSceneActivation(SceneActivationFunction function)
{
    // Null restores the default, so the pointer is never null and IntegrateMainThread calls it
    // unchecked.
    s_SceneActivation = function != nullptr ? function : &RegisterAndAwakeScene;
}

namespace
{
std::optional<UnreadableSceneFile> s_UnreadableSceneFile;
} // namespace

const UnreadableSceneFile* GetUnreadableSceneFile()
{
    // The pointer refers to the shared record and must not be used after ClearUnreadableSceneFile.
    return s_UnreadableSceneFile ? &*s_UnreadableSceneFile : nullptr;
}

void ClearUnreadableSceneFile()
{
    s_UnreadableSceneFile.reset();
}

void LoadSceneOperation::IntegrateMainThread()
{
    // The first failure stays until it is cleared; those of later loads are not recorded
    // meanwhile.
    if (!m_Unreadable.path.empty() && !s_UnreadableSceneFile)
        s_UnreadableSceneFile = m_Unreadable;
    // The base step comes first so that pending texture uploads are done before the scene's
    // objects awake.
    LoadOperation::IntegrateMainThread();
    s_SceneActivation(m_ScenePath, m_LevelIndex, m_LoadMode, m_LoadQueue);
    // What a load that activates nothing read never joined the object table,
    // and nothing else holds it.
    if (m_LoadMode == kSceneLoadNoActivation || m_LoadMode == kSceneLoadNoActivationKeep)
        m_LoadQueue.DeleteAll();
    std::vector<int32_t>().swap(m_PreloadInstanceIDs);
    m_LoadQueue.Clear();
    m_IntegrationQueue.FreeChunks();
    SetProgress(1.0f);
}

// --- UnloadUnusedAssetsOperation ---

void UnloadUnusedAssetsOperation::Perform()
{
    GetPersistentManager()->UnloadNonDirtyStreams();
}

void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    // The argument only brackets the marking with memory hooks that do
    // nothing here; script references always count.
    (void)m_Argument;
    // Perform only lets go of file streams; the objects themselves are unloaded here, in the
    // integration step.
    UnloadUnusedAssets(true);
    SetProgress(1.0f);
}

// --- Factories ---

LoadSceneOperation* CreateLoadSceneOperation(const std::string& scenePath, const std::string& sharedAssetsPath, int32_t levelIndex,
                                             int32_t mode, bool mustCompleteNextFrame)
{
    LoadSceneOperation* operation = new LoadSceneOperation(scenePath, sharedAssetsPath, levelIndex, mode, mustCompleteNextFrame);
    GetPreloadManager().AddToQueue(operation);
    // These two modes queue an unload behind the scene load, so it follows the load in the queue.
    // Nobody here waits for it, so the returned reference is released at once; the scene
    // operation's reference goes to the caller.
    if (mode == kSceneLoadReplace || mode == kSceneLoadNoActivation)
        CreateUnloadUnusedAssetsOperation(1)->Release();
    return operation;
}

UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation(int32_t argument)
{
    UnloadUnusedAssetsOperation* operation = new UnloadUnusedAssetsOperation(argument);
    GetPreloadManager().AddToQueue(operation);
    return operation;
}
