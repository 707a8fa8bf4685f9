/*
 * Keeps the GI kit's update manager in step with the scene: loading fills a data store, and diffs
 * between what is loaded and what the kit holds become add and remove commands. Update repairs
 * that state, draws the requested albedo and queues it, runs the kit, then uploads the atlas
 * textures marked dirty. Objects go by two hashes, the key of their data in the store and the GUID
 * from the data's header by which the kit knows them; m_SystemKeys leads from GUID to key.
 * Commands are queued, so an object about to be replaced is removed and flushed first.
 */
#include "Runtime/Rendering/GI/GIRuntimeManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Rendering/Lightmaps/GISceneMapping.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Jobs/ProcessorCount.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/PathUtilities.h"
#include "Runtime/Rendering/GI/GIAlbedoRendering.h"
#include "Runtime/Rendering/GI/GIInput.h"
#include "Runtime/Rendering/GI/GISceneAccess.h"
#include "Runtime/Rendering/GI/HLRTManager.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Core/Math/Color.h"
#include "Runtime/Device/Hooks/ITerrainManager.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Textures/BuiltinTextures.h"
#include "Runtime/Device/Textures/Texture2D.h"

namespace
{
GIRuntimeManager* s_GIRuntimeManager = nullptr;

// The file and line are taken here, so errors sent through this helper all point at the same
// place; the message text has to tell them apart.
void ReportGIError(const std::string& message)
{
    ReportMessage(message.c_str(), 0, __FILE__, __LINE__, kErrorMode, 0);
}

// Keeps the vector sorted and free of duplicates, so a system asked for several times in one frame
// is handled once. The vector must already be sorted.
template <class T> void InsertSorted(std::vector<GIKey>& set, const T& key)
{
    auto at = std::lower_bound(set.begin(), set.end(), key);
    if (at == set.end() || *at != key)
        set.insert(at, key);
}

StoredHash128 ToStoredHash(const GIKey& key)
{
    StoredHash128 hash;
    std::memcpy(hash.bytes, &key, 16);
    return hash;
}

// The walk of two sorted sets: keys only requested are added, keys only
// current are removed.
template <class Current, class Requested, class Add, class Remove>
void DiffSorted(const std::vector<Current>& current, const std::vector<Requested>& requested, Add&& add, Remove&& remove)
{
    // Both inputs must be sorted by key. With current {A, C} and requested {B, C}, A is smaller
    // and is removed, B is smaller than C and is added, and C is in both, so both indices step
    // past it. When one side runs out, the rest of the other goes to its callback.
    size_t i = 0, j = 0;
    while (i < current.size() || j < requested.size())
    {
        if (i == current.size() || (j < requested.size() && requested[j].key < current[i].key))
            add(requested[j++]);
        else if (j == requested.size() || current[i].key < requested[j].key)
            remove(current[i++]);
        else
            ++i, ++j;
    }
}

// Removes an element's kit object when the keys map names exactly its key
// for the GUID, flushing before the maps forget it.
template <class Objects, class Element>
void ForgetKitObject(HLRTManager& manager, std::map<GIKey, GIKey>& keys, Objects& objects, const Element& element,
                     bool (GIKit::MultithreadCpuUpdateManager::*remove)(const GIKey&, int32_t))
{
    // The key test protects an object that took over the GUID: if the map now names a newer key,
    // removing the older element leaves the newer object alone.
    auto key = keys.find(element.guid);
    if (key == keys.end() || key->second != element.key)
        return;
    (manager.*remove)(element.guid, 0);
    // The removal is only queued until here. Flushing carries it out while the maps still describe
    // the object.
    manager.FlushCommands();
    keys.erase(element.guid);
    objects.erase(element.guid);
}
} // namespace

// --- creation --------------------------------------------------------------
GIRuntimeManager::GIRuntimeManager()
{
    if (IsGISceneManager())
        GetGISceneManager().AddClient(this);
    m_ProcessorCount = GetProcessorCount();
}

GIRuntimeManager::~GIRuntimeManager()
{
    if (IsGISceneManager())
        GetGISceneManager().RemoveClient(this);
    // The update manager holds a pointer to m_TextureAllocator and its systems use the atlases, so
    // it is released before the atlases and before the members go.
    ReleaseUpdateManager();
    if (m_EnvironmentBuffer != nullptr)
        VELKO_FREE(kMemGI, m_EnvironmentBuffer);
    // The scene was given a pointer into m_ProbeOutput, which dies with this object, so the
    // pointer is taken back.
    if (SceneHasLightProbes())
        SetSceneRealtimeProbeBuffer(nullptr, 0);
    ReleaseAllAtlases();
}

bool IsGIRuntimeManager()
{
    return s_GIRuntimeManager != nullptr;
}

GIRuntimeManager* GetGIRuntimeManager()
{
    return s_GIRuntimeManager;
}

void CreateGIRuntimeManager()
{
    if (s_GIRuntimeManager == nullptr)
        s_GIRuntimeManager = VELKO_NEW_ALIGNED(GIRuntimeManager, kMemGI, 16)();
}

void DestroyGIRuntimeManager()
{
    VELKO_DELETE(s_GIRuntimeManager, kMemGI);
    s_GIRuntimeManager = nullptr;
}

void GIFrameUpdate()
{
    if (IsGISceneManager())
        GetGISceneManager().Update();
}

void GISceneLoaded(const std::string& scenePath)
{
    if (IsGISceneManager())
        GetGISceneManager().BroadcastMessage(scenePath);
}

void GISceneCleared()
{
    if (IsGISceneManager())
        GetGISceneManager().ClearClients();
}

// --- the update manager ----------------------------------------------------
HLRTManager* GIRuntimeManager::GetUpdateManager()
{
    // Created on first use. If creation fails the pointer stays null and the next call tries
    // again, so callers have to test the result.
    if (m_UpdateManager == nullptr)
        RecreateUpdateManager();
    return m_UpdateManager;
}

// Forgets the kit objects without releasing them, since the maps hold plain pointers. Call it once
// the kit has let go of them, as RecreateUpdateManager and Clear do.
void GIRuntimeManager::ClearMaps()
{
    m_SystemKeys.clear();
    m_SystemObjects.clear();
    m_ProbeSetObjects.clear();
    m_CubeMapObjects.clear();
    m_CubeMapOwners.clear();
    m_CubeMapTextures.clear();
    m_CurrentSystems.Clear();
    m_CurrentProbeSets.Clear();
    m_CurrentCubeMaps.Clear();
}

void GIRuntimeManager::ReleaseUpdateManager()
{
    if (m_UpdateManager == nullptr)
        return;
    // Queued commands are finished and the workers' systems released before the destructor runs.
    // The member is set to null first, so nothing reached from the destructor finds a
    // half-destroyed manager through it.
    m_UpdateManager->FlushCommands();
    m_UpdateManager->ReleaseWorkerSystems();
    HLRTManager* manager = m_UpdateManager;
    m_UpdateManager = nullptr;
    // The manager's memory goes back through the kit's own free function, which runs no
    // destructor, so the destructor is called by hand.
    manager->~HLRTManager();
    GIKit::KitFree(manager, "HLRTManager");
}

// Replaces the update manager with a fresh one, at first use or when the worker count changes. The
// data store is left as it is, so the next Update finds loaded data with nothing current and adds
// it all again.
bool GIRuntimeManager::RecreateUpdateManager()
{
    ReleaseUpdateManager();
    ClearMaps();
    // A new manager has been given neither environment nor lights, so the records of what the old
    // one received are emptied along with it.
    m_EnvironmentHash = GIKey();
    m_LightSet.Clear();
    GIKit::UpdateManagerProperties properties;
    properties.textureAllocator = &m_TextureAllocator;
    m_WorkerCount = ComputeWorkerThreadCount(m_ProcessorCount);
    properties.threadGroup = CreateHLRTThreadGroup(m_WorkerCount);
    properties.updateBudget = -1;
    m_UpdateManager = CreateHLRTManager(properties);
    if (m_UpdateManager == nullptr)
    {
        // No manager was made to take over the thread group, so it is destroyed here; otherwise
        // its threads would be left behind.
        if (properties.threadGroup != nullptr)
            properties.threadGroup->Destroy();
        return false;
    }
    return UpdateWorkerProperties(true);
}

// Passes the lightmap settings to the kit when one of them has changed, or unconditionally with
// force, which a newly made manager needs because it has received none yet. Scenes without
// lightmap settings use 1 for all three values.
bool GIRuntimeManager::UpdateWorkerProperties(bool force)
{
    const GIRuntimeSettings settings = ReadGIRuntimeSettings();
    const float bounce = settings.hasLightmapSettings ? settings.bounceScale : 1.0f;
    const float indirect = settings.hasLightmapSettings ? settings.indirectOutputScale : 1.0f;
    const float coherence = settings.hasLightmapSettings ? settings.temporalCoherenceThreshold : 1.0f;
    // Exact float comparison is enough here: the stored values are copies of earlier settings, not
    // results of arithmetic.
    if (!force && bounce == m_WorkerProperties.bounceScale && indirect == m_WorkerProperties.indirectOutputScale &&
        coherence == m_WorkerProperties.temporalCoherenceThreshold)
        return true;
    m_WorkerProperties.bounceScale = bounce;
    m_WorkerProperties.indirectOutputScale = indirect;
    m_WorkerProperties.temporalCoherenceThreshold = coherence;
    m_WorkerProperties.minimumChange = 0.2f;
    m_WorkerProperties.flags[0] = 0;
    if (m_UpdateManager == nullptr || !m_UpdateManager->SetWorkerProperties(m_WorkerProperties))
        return false;
    m_UpdateManager->SetUpdateCounters(-1);
    return true;
}

// --- client operations -----------------------------------------------------
uint32_t GIRuntimeManager::GetUpdatePasses() const
{
    // With realtime lightmaps off the mask is empty, so none of the four passes is asked for.
    return ReadGIRuntimeSettings().enableRealtimeLightmaps ? (kGIPassLights | kGIPassEnvironment | kGIPassPreUpdate | kGIPassUpdate) : 0;
}

// Without baked lightmaps the mask is 7, all three low bits, so realtime GI takes lights of each
// of those bake types. With both kinds enabled it is 4, and with baked ones alone it is 0.
int32_t GIRuntimeManager::GetLightBakeTypeMask() const
{
    const GIRuntimeSettings settings = ReadGIRuntimeSettings();
    if (!settings.enableBakedLightmaps)
        return 7;
    return settings.enableRealtimeLightmaps ? 4 : 0;
}

GIKey GIRuntimeManager::GetEnvironmentHash() const
{
    const GIRuntimeSettings settings = ReadGIRuntimeSettings();
    // The real hash is used when baked lightmaps are off, or when realtime ones are on and the
    // lighting mode is 0. In other cases the zero hash tells UpdateEnvironment to skip the
    // capture.
    if ((settings.environmentLightingMode == 0 && settings.enableRealtimeLightmaps) || !settings.enableBakedLightmaps)
        return GISceneManagerClient::GetEnvironmentHash();
    return GIKey();
}

// Applies a light diff to the kit. Removals go first, so that a light listed in both parts ends up
// present with its new data instead of being deleted after its update.
void GIRuntimeManager::UpdateLights(const GILightChanges& changes)
{
    HLRTManager* manager = GetUpdateManager();
    if (manager == nullptr)
        return;
    bool changed = false;
    for (const GILightElement& removed : changes.removed)
    {
        manager->EnqueueRemoveLight(removed.key);
        m_LightSet.Erase(removed.key);
        changed = true;
    }
    for (const GILightElement& added : changes.added)
    {
        // Recorded even if the conversion below fails, so the set mirrors the scene's lights and
        // not just those the kit accepted.
        m_LightSet.Push(added);
        // An ID that no longer names a Light gives null here, and the light is then passed over.
        const Light* light = dynamic_cast<const Light*>(Object::IDToPointer(int32_t(added.instanceID)));
        GIKit::InputLight input;
        if (light != nullptr && ConvertLightToInputLight(*light, input) && manager->EnqueueUpdateLight(added.key, input, 1, 0, 0, 1))
            changed = true;
    }
    if (changed)
        manager->SetUpdateCounters(-1);
}

// Loaded data counts as well as current objects, because a system may be loaded before an Update
// has handed it to the kit. Without that, its first environment would be put off needlessly.
bool GIRuntimeManager::EnvironmentHasReaders() const
{
    return m_DataStore.GetLoadedSystems().Size() != 0 || m_DataStore.GetLoadedProbeSets().Size() != 0 ||
           m_DataStore.GetLoadedCubeMaps().Size() != 0 || m_CurrentSystems.Size() != 0 || !m_ProbeSetObjects.empty() ||
           m_CurrentCubeMaps.Size() != 0;
}

// Sends the environment to the kit for a non-zero hash, or just marks it as changed for a zero
// one. Either way everything lit by it is invalidated.
void GIRuntimeManager::UpdateEnvironment(const GIKey& hash)
{
    HLRTManager* manager = GetUpdateManager();
    if (manager == nullptr)
        return;
    // Capturing a sky reads its six faces back from the device, each read
    // waiting for every frame queued before it: with nothing loaded to read
    // the environment it is left unmarked, to be captured once a reader is.
    if (!IsZeroKey(hash) && !EnvironmentHasReaders())
        return;
    if (!IsZeroKey(hash))
    {
        // Bytes for six faces of four floats per texel: 6 x 4 x 4 = 96 per unit of squared
        // resolution. At resolution 8 that is 96 x 64 = 6144 bytes.
        const int32_t size = 96 * m_EnvironmentResolution * m_EnvironmentResolution;
        if (size != m_EnvironmentBufferSize)
        {
            // The kit copies what it is given, so the old buffer may go now.
            if (m_EnvironmentBuffer != nullptr)
                VELKO_FREE(kMemGI, m_EnvironmentBuffer);
            m_EnvironmentBuffer = static_cast<float*>(VELKO_MALLOC_ALIGNED(kMemGI, size_t(size), 16));
            // A failed allocation leaves the size at 0, so the capture below gets a null buffer
            // and the next call tries to allocate again.
            m_EnvironmentBufferSize = m_EnvironmentBuffer != nullptr ? size : 0;
        }
        if (CaptureEnvironment(m_EnvironmentResolution, m_EnvironmentBufferSize > 0 ? m_EnvironmentBuffer : nullptr))
            manager->EnqueueUpdateEnvironment(m_EnvironmentGuid, m_EnvironmentResolution, m_EnvironmentBuffer);
        else
            manager->EnqueueEnvironmentChanged(m_EnvironmentGuid);
        manager->EnqueueInvalidateAll();
        manager->SetUpdateCounters(-1);
    }
    else
    {
        manager->EnqueueEnvironmentChanged(m_EnvironmentGuid);
        manager->EnqueueInvalidateAll();
    }
    // Reached only when the environment was handled. The early return for a missing reader skips
    // this, which is what keeps the hash unmarked.
    m_EnvironmentHash = hash;
}

// The frame's work, in an order that matters: kit objects are brought in line with the loaded data
// first, then albedo is drawn and queued for them, then the kit runs, and last its output is
// uploaded and unused atlases are freed. Albedo drawn here therefore reaches the kit in the same
// frame.
void GIRuntimeManager::Update()
{
    HLRTManager* manager = GetUpdateManager();
    if (manager == nullptr)
        return;
    if (m_WorkerCount != ComputeWorkerThreadCount(m_ProcessorCount))
    {
        if (!RecreateUpdateManager())
            return;
        // The old manager has been destroyed by the call above, so the local pointer has to be
        // fetched again. The maps are empty too, and the repairs below refill them.
        manager = m_UpdateManager;
    }
    const GIRuntimeSettings settings = ReadGIRuntimeSettings();
    // Stays empty when realtime lightmaps are off, so the diff then lists all current systems for
    // removal.
    SortedHashVector<GIKeyElement> requested;
    if (settings.enableRealtimeLightmaps)
        for (const GIKeyElement& element : m_DataStore.GetLoadedSystems().Sorted())
            requested.Push(element);
    int32_t changes = 0;
    RepairSystemState(requested, changes);
    if (changes != 0)
        manager->SetUpdateCounters(-1);
    // The probe table is read afresh, since it says where each set's probes start in the output
    // buffer. Without it no set can be placed.
    if (SceneHasLightProbes())
    {
        std::vector<GIProbeSetEntry> table;
        GetSceneProbeSets(table);
        SortedHashVector<GIKeyElement> probeSets;
        for (const GIKeyElement& element : m_DataStore.GetLoadedProbeSets().Sorted())
            probeSets.Push(element);
        RepairProbeSetState(probeSets, changes, table);
        if (changes != 0)
            manager->SetUpdateCounters(-1);
    }
    UpdateCubeMaps();
    // Works on a copy, so the list being walked cannot change while renderers draw.
    const std::vector<GIKey> requests = m_AlbedoRequests;
    for (const GIKey& guid : requests)
        RenderSystemAlbedo(guid);
    m_AlbedoRequests.clear();
    if (!UpdateWorkerProperties(false))
        ReportGIError("GIRuntimeManager: Failed to set worker properties.\n");
    // Holds systems redrawn above or in earlier calls, and those whose emission was patched by
    // SetRendererEmission. The list has no duplicates, so a system touched both ways is sent once.
    // The count rises once per batch and feeds the version of the debug textures.
    if (!m_PendingAlbedo.empty())
    {
        for (const GIKey& guid : m_PendingAlbedo)
            SendSystemAlbedo(guid);
        ++m_AlbedoUpdateCount;
        m_PendingAlbedo.clear();
    }
    manager->Update();
    ++m_UpdateCounter;
    bool uploaded = false;
    for (auto& entry : m_Atlases)
        for (int t = 0; t < 3; ++t)
        {
            if (entry.second->dirty[t] == 0)
                continue;
            // The flag is cleared even if the texture object is gone, so a lost texture is not
            // looked up again each frame.
            entry.second->dirty[t] = 0;
            if (Texture2D* texture =
                    entry.second->textures[t] != 0 ? dynamic_cast<Texture2D*>(Object::IDToPointer(entry.second->textures[t])) : nullptr)
            {
                texture->Apply(false, false);
                uploaded = true;
            }
        }
    if (uploaded)
        ++m_OutputTextureCount;
    for (const auto& entry : m_ProbeSetObjects)
        manager->IsProbeSetOutputUpdated(entry.first, true);
    // Keys are gathered first because erasing the current entry of a map inside a range-for would
    // invalidate the loop's iterator. An atlas goes once no system counts as using it.
    std::vector<GIKey> unused;
    for (const auto& entry : m_Atlases)
        if (entry.second->useCount.load() == 0)
            unused.push_back(entry.first);
    for (const GIKey& key : unused)
    {
        GIAtlasRecord* record = m_Atlases[key];
        ReleaseAtlas(*record);
        VELKO_DELETE(record, kMemGI);
        m_Atlases.erase(key);
    }
}

// Empties the manager between scenes while keeping the update manager itself alive. Kit objects go
// first, then the precomputed data they were made from, then the atlases they wrote to.
void GIRuntimeManager::Clear()
{
    GISceneManagerClient::Clear();
    m_AlbedoRequests.clear();
    m_PendingAlbedo.clear();
    m_AlbedoUpdateCount = m_OutputTextureCount = 0;
    if (m_UpdateManager != nullptr)
    {
        for (const GISystemElement& system : m_CurrentSystems.Sorted())
            m_UpdateManager->EnqueueRemoveSystem(system.guid, 0);
        RemoveAllProbeSets();
        for (const GICubeMapElement& cubeMap : m_CurrentCubeMaps.Sorted())
            m_UpdateManager->EnqueueRemoveCubeMap(cubeMap.guid, 0);
        // The removals must have been carried out before ClearAll frees the data, or queued
        // commands could still reach freed memory.
        m_UpdateManager->FlushCommands();
        m_UpdateManager->ReleaseAllObjects();
    }
    m_DataStore.ClearAll();
    m_WorkerProperties = GIKit::WorkerProperties();
    ReleaseAllAtlases();
    // Systems, probe sets and cube maps are refused unless their own environment resolution is 8,
    // so this value and those checks belong together.
    m_EnvironmentResolution = 8;
    if (m_EnvironmentBuffer != nullptr)
        VELKO_FREE(kMemGI, m_EnvironmentBuffer);
    m_EnvironmentBuffer = nullptr;
    m_EnvironmentBufferSize = 0;
    m_EnvironmentGuid = {~0ull, ~0ull};
    m_UpdateCounter = 0;
    ClearMaps();
}

void GIRuntimeManager::ReleaseAllAtlases()
{
    for (auto& entry : m_Atlases)
    {
        ReleaseAtlas(*entry.second);
        VELKO_DELETE(entry.second, kMemGI);
    }
    m_Atlases.clear();
}

// --- scene loading ---------------------------------------------------------
std::string GIRuntimeManager::GetGIFolder(const std::string& scenePath)
{
    // The data lies in a folder named after the scene, inside a "GI" folder beside it:
    // "Maps/Town.scene" gives "Maps/GI/Town".
    return AppendPathName(AppendPathName(DeleteLastPathNameComponent(scenePath), "GI"),
                          DeletePathNameExtension(GetLastPathNameComponent(scenePath)));
}

void GIRuntimeManager::LoadSystemData(const std::string& folder, const std::vector<GIKey>& keys)
{
    for (const GIKey& key : keys)
    {
        // Every load runs; any failure names the key.
        bool ok = m_DataStore.LoadSystemInputWorkspace(folder, key);
        // The load stands left of &&, so it runs even when an earlier one has failed.
        ok = m_DataStore.LoadSystemVisibility(folder, key) && ok;
        ok = m_DataStore.LoadSystemCore(folder, key) && ok;
        ok = m_DataStore.LoadSystemAlbedoWorkspace(folder, key) && ok;
        if (!ok)
        {
            // Without all of its data a system is left out whole: lit
            // without its occluders or albedo it would be wrong, not dim.
            m_DataStore.RemoveSystem(key);
            ReportGIError("Failed loading system data for hash: 0x" + KeyToHex(key));
        }
    }
}

void GIRuntimeManager::LoadProbeSetData(const std::string& folder, const std::vector<GIProbeSetEntry>& table)
{
    for (const GIProbeSetEntry& entry : table)
    {
        GIKey key;
        std::memcpy(&key, entry.key, 16);
        m_DataStore.LoadProbeSet(folder, key);
    }
    // Sized for all of the scene's probes and not just the sets that loaded, because sets are
    // placed by their position in the whole scene.
    ResizeProbeOutputBuffer(GetSceneProbeCount());
}

// The kit writes straight into this buffer through pointers given to it by AddProbeSet. Assigning
// may move the storage, so the probe sets have to be removed first and added again afterwards.
// There are 12 floats per probe, so 100 probes take 1200; a negative count is treated as 0.
void GIRuntimeManager::ResizeProbeOutputBuffer(int32_t count)
{
    if (m_UpdateManager != nullptr)
        RemoveAllProbeSets();
    m_ProbeOutput.assign(size_t(std::max(count, 0)) * 12, 0.0f);
}

void GIRuntimeManager::RemoveAllProbeSets()
{
    if (m_UpdateManager == nullptr)
        return;
    for (const GIProbeSetElement& probeSet : m_CurrentProbeSets.Sorted())
    {
        m_UpdateManager->EnqueueRemoveProbeSet(probeSet.guid, 0);
        m_SystemKeys.erase(probeSet.guid);
        m_ProbeSetObjects.erase(probeSet.guid);
    }
    m_CurrentProbeSets.Clear();
    // Once flushed, no removed set can write to the output buffer any more, which
    // ResizeProbeOutputBuffer relies on.
    m_UpdateManager->FlushCommands();
}

// Compares the scene's systems and probe sets with what is loaded, and reloads everything only if
// they differ and realtime lightmaps are on. Then it redraws the albedo and publishes the lightmap
// textures in either case, since the renderers may be new even when the data is the same.
void GIRuntimeManager::LoadScene(const std::string& scenePath)
{
    const std::string folder = GetGIFolder(scenePath);
    const GIRuntimeSettings settings = ReadGIRuntimeSettings();
    SortedHashVector<GIKeyElement> requestedSystems;
    std::vector<GIKey> systemKeys;
    if (const GISceneMapping* mapping = GetSceneGIMapping())
    {
        std::vector<GIHash128> hashes;
        mapping->GetRadiositySystemHashes(hashes);
        for (const GIHash128& hash : hashes)
            requestedSystems.Push({ToGIKey(hash)});
    }
    for (const GIKeyElement& element : requestedSystems.Sorted())
        systemKeys.push_back(element.key);
    std::vector<GIProbeSetEntry> table;
    GetSceneProbeSets(table);
    SortedHashVector<GIKeyElement> requestedProbeSets;
    for (const GIProbeSetEntry& entry : table)
    {
        GIKey key;
        std::memcpy(&key, entry.key, 16);
        requestedProbeSets.Push({key});
    }
    // A system that failed to load is missing from the loaded set, so the hashes differ and
    // loading the scene again retries it.
    const bool same = requestedSystems.GetHash() == m_DataStore.GetLoadedSystems().GetHash() &&
                      requestedProbeSets.GetHash() == m_DataStore.GetLoadedProbeSets().GetHash();
    if (same || !settings.enableRealtimeLightmaps)
    {
        // Nothing is reloaded, but the scene's probes still have to be pointed at the output
        // buffer.
        if (SceneHasLightProbes())
            SetSceneRealtimeProbeBuffer(m_ProbeOutput.data(), int32_t(m_ProbeOutput.size() / 12));
    }
    else
    {
        Clear();
        LoadSystemData(folder, systemKeys);
        int32_t changes = 0;
        // Runs before the textures are published, because adding a system is what places its
        // output in an atlas.
        RepairSystemState(requestedSystems, changes);
        if (SceneHasLightProbes())
        {
            // This sizes the output buffer, so it has to come before the repair that hands out
            // pointers into it, and before the scene is given its address.
            LoadProbeSetData(folder, table);
            m_DataStore.CommitProbeSets();
            // What loaded is what the kit gets: a set without data was named
            // by its loader already.
            SortedHashVector<GIKeyElement> loadedProbeSets;
            for (const GIKeyElement& element : m_DataStore.GetLoadedProbeSets().Sorted())
                loadedProbeSets.Push(element);
            RepairProbeSetState(loadedProbeSets, changes, table);
            SetSceneRealtimeProbeBuffer(m_ProbeOutput.data(), int32_t(m_ProbeOutput.size() / 12));
        }
    }
    // Leaves no record of an earlier capture; UpdateEnvironment stores a new hash once it has sent
    // an environment.
    m_EnvironmentHash = GIKey();
    RenderAllSystemAlbedo();
    PublishRealtimeLightmaps();
}

// Gives the zero key for an unknown GUID.
GIKey GIRuntimeManager::GetSystemKey(const GIKey& guid) const
{
    auto found = m_SystemKeys.find(guid);
    return found != m_SystemKeys.end() ? found->second : GIKey();
}

// Follows the chain from radiosity key to GUID, kit object, atlas and texture ID. Null comes back
// if a link is missing, as for a system that is current but has no kit object because the mapping
// does not list it.
Texture2D* GIRuntimeManager::GetSystemOutputTexture(const GIKey& radiosityKey, int textureIndex)
{
    const GISystemElement* system = m_CurrentSystems.Find(radiosityKey);
    if (system == nullptr || textureIndex < 0 || textureIndex > 2)
        return nullptr;
    auto found = m_SystemObjects.find(system->guid);
    // The map stores the kit's base type, but the atlas is known only to AtlasedSystem; the cast
    // relies on the manager creating its systems as that type.
    const AtlasedSystem* object = found != m_SystemObjects.end() ? static_cast<const AtlasedSystem*>(found->second) : nullptr;
    const GIAtlasRecord* atlas = object != nullptr ? object->GetAtlas() : nullptr;
    const int32_t id = atlas != nullptr ? atlas->textures[textureIndex] : 0;
    return id != 0 ? dynamic_cast<Texture2D*>(Object::IDToPointer(id)) : nullptr;
}

// Hands the renderers one set of three textures per atlas of the mapping, then binds the first
// atlas's irradiance on its own.
void GIRuntimeManager::PublishRealtimeLightmaps()
{
    std::vector<GIRealtimeLightmap> lightmaps;
    const GISceneMapping* mapping = GetSceneGIMapping();
    const Texture2D* black = GetBlackTexture();
    const TextureID none = black != nullptr ? black->GetTextureID() : 0;
    if (mapping != nullptr)
        for (const GISystemAtlasInformation& atlas : mapping->m_SystemAtlases)
        {
            // Slots without a texture keep the black one. An atlas with no usable system still
            // adds its entry, so positions in the list keep matching the atlas indices of the
            // mapping.
            GIRealtimeLightmap triple{none, none, none};
            if (atlas.firstSystemId >= 0 && size_t(atlas.firstSystemId) < mapping->m_Systems.size())
            {
                // Systems in one atlas share its textures, so asking the first of them is enough.
                const GIKey key = ToGIKey(mapping->m_Systems[size_t(atlas.firstSystemId)].radiositySystemHash);
                TextureID* slots[3] = {&triple.irradiance, &triple.directionality, &triple.normal};
                for (int t = 0; t < 3; ++t)
                    if (const Texture2D* texture = GetSystemOutputTexture(key, t))
                        *slots[t] = texture->GetTextureID();
            }
            lightmaps.push_back(triple);
        }
    PublishRealtimeLightmapTextures(lightmaps);
    Texture2D* first = nullptr;
    if (mapping != nullptr && !mapping->m_SystemAtlases.empty())
    {
        const int32_t system = mapping->m_SystemAtlases[0].firstSystemId;
        if (system >= 0 && size_t(system) < mapping->m_Systems.size())
            first = GetSystemOutputTexture(ToGIKey(mapping->m_Systems[size_t(system)].radiositySystemHash), 0);
    }
    BindRealtimeLightmapTexture(first);
}

// --- debug textures --------------------------------------------------------
// The albedo (1), emission (2) or input lighting (7) of one system as RGBA8
// texels.
bool GIRuntimeManager::FetchDebugTexels(const GISystemInformation& system, int32_t type, int32_t& width, int32_t& height,
                                        std::vector<uint8_t>& texels)
{
    SystemRadiosityData* data = m_DataStore.FindSystem(ToGIKey(system.radiositySystemHash));
    if (data == nullptr || data->systemCore == nullptr)
        return false;
    if (type == 7)
    {
        const int32_t n = GIKit::GetNumberOfPointsInInputWorkspace(data->inputWorkspace);
        if (n <= 0 || m_UpdateManager == nullptr)
            return false;
        std::vector<float> lighting(size_t(n) * 4, 0.0f);
        bool copied = false;
        // The queued command writes into two local variables, so it has to be flushed before they
        // are read and before they go out of scope.
        m_UpdateManager->EnqueueCopyInputLighting(ToGIKey(system.inputSystemHash), lighting.data(), int32_t(lighting.size()), &copied);
        m_UpdateManager->FlushCommands();
        if (!copied)
            return false;
        // Packs the points into a nearly square image with room for all of them. For n = 10 the
        // width is 3 and the height is int(3.33 + 1) = 4, giving 12 texels; the last two stay
        // zero.
        width = std::max(1, int32_t(std::sqrt(double(n))));
        height = int32_t(double(n) / double(width) + 1.0);
        texels.assign(size_t(width) * size_t(height) * 4, 0);
        for (int32_t i = 0; i < n; ++i)
        {
            float color[4];
            if (!GIKit::GetInputWorkspaceLitDebugPoint(data->inputWorkspace, lighting.data(), i, color))
                return false;
            const ColorRGBA32 c = ColorRGBA32::FromColorRGBAf(ColorRGBAf(color[0], color[1], color[2], color[3]));
            const uint8_t bytes[4] = {c.r, c.g, c.b, c.a};
            std::memcpy(&texels[size_t(i) * 4], bytes, 4);
        }
        return true;
    }
    const uint8_t* buffer = type == 1 ? RadiosityDataStore::GetAlbedoBuffer(*data) : RadiosityDataStore::GetEmissiveBuffer(*data);
    if (buffer == nullptr || !RadiosityDataStore::GetAlbedoSize(*data, width, height))
        return false;
    // Copies the store's buffer, so the caller's texels are not affected by a later redraw.
    texels.assign(buffer, buffer + size_t(width) * size_t(height) * 4);
    return true;
}

// A terrain's chunk systems, from its first one on, each at its place in
// one picture of nx x ny chunks.
bool GIRuntimeManager::FetchTerrainDebugTexels(const GISceneMapping& mapping, const GISystemInformation& first, int32_t type, int nx,
                                               int ny, int32_t& width, int32_t& height, std::vector<uint8_t>& texels)
{
    // The reference must point into mapping.m_Systems, since its index is worked out from its
    // address. The chunks are expected to follow it there without gaps.
    const int firstIndex = int(&first - mapping.m_Systems.data());
    const GIRendererInformation* terrain = mapping.GetRendererOfSystem(firstIndex);
    // The sum is taken in 64 bits, so large chunk counts cannot wrap round and pass the test.
    if (terrain == nullptr || nx <= 0 || ny <= 0 || int64_t(firstIndex) + int64_t(nx) * ny > int64_t(mapping.m_Systems.size()))
        return false;
    int32_t chunkWidth = 0, chunkHeight = 0;
    std::vector<uint8_t> chunk;
    for (int j = 0; j < nx * ny; ++j)
    {
        const GISystemInformation& system = mapping.m_Systems[size_t(firstIndex + j)];
        int32_t w = 0, h = 0;
        Vector4f uvst;
        if (!FetchDebugTexels(system, type, w, h, chunk) ||
            !mapping.GetTerrainChunkUVST(terrain->renderer.GetInstanceID(), system.inputSystemHash, uvst) || uvst.x == 0.0f ||
            uvst.y == 0.0f)
            return false;
        // The first chunk sets the size of the whole picture, and later ones must match it or
        // their places would not line up.
        if (j == 0)
        {
            chunkWidth = w;
            chunkHeight = h;
            width = nx * w;
            height = ny * h;
            texels.assign(size_t(width) * size_t(height) * 4, 0);
        }
        else if (w != chunkWidth || h != chunkHeight)
            return false;
        // Offset divided by scale is the chunk's column, with 0.5 added so that rounding errors do
        // not drop it by one. Among four columns the scale is 0.25, so an offset of 0.5 gives 2,
        // and with chunks 32 texels wide the copy starts at texel 64.
        const int64_t column = int64_t(std::floor(uvst.z / uvst.x + 0.5f)) * w;
        const int64_t row = int64_t(std::floor(uvst.w / uvst.y + 0.5f)) * h;
        if (column < 0 || row < 0 || column + w > width || row + h > height)
            return false;
        for (int32_t y = 0; y < h; ++y)
            std::memcpy(&texels[(size_t(row + y) * size_t(width) + size_t(column)) * 4], &chunk[size_t(y) * size_t(w) * 4], size_t(w) * 4);
    }
    return true;
}

// Builds a new texture for the debug view. Types 3 and 4 are cut from the atlas textures the kit
// writes; 1, 2 and 7 come from the system's own data. The caller gets null if the type is unknown
// or the data is not there.
Texture2D* GIRuntimeManager::GetGIDebugTexture(const GIKey& systemGuid, int32_t type)
{
    const GISceneMapping* mapping = GetSceneGIMapping();
    const GISystemInformation* system = mapping != nullptr ? mapping->FindSystemByInputHash(ToStoredHash(systemGuid)) : nullptr;
    if (system == nullptr || (type != 1 && type != 2 && type != 3 && type != 4 && type != 7))
        return nullptr;
    SystemRadiosityData* data = m_DataStore.FindSystem(ToGIKey(system->radiositySystemHash));
    if (data == nullptr || data->systemCore == nullptr)
        return nullptr;
    int32_t width = 0, height = 0;
    std::vector<uint8_t> texels;
    if (type == 3 || type == 4)
    {
        const GISystemAtlasInformation* atlas = mapping->GetSystemAtlas(system);
        // Type 3 picks texture 0, the irradiance, and type 4 picks texture 1, the directionality.
        Texture2D* source = GetSystemOutputTexture(ToGIKey(system->radiositySystemHash), type - 3);
        width = data->systemCore->header.outputWidth;
        height = data->systemCore->header.outputHeight;
        int nx = 1, ny = 1;
        if (mapping->GetTerrainChunkCounts(ToStoredHash(systemGuid), nx, ny))
        {
            // Neighbouring chunks share their border texels in the atlas, so each further chunk
            // adds one less than its width. Four chunks of 17 texels cover 4 x 16 + 1 = 65.
            width = nx * (width - 1) + 1;
            height = ny * (height - 1) + 1;
        }
        // The rectangle must lie wholly inside the atlas, as the copy below does no checks of its
        // own.
        if (atlas == nullptr || source == nullptr || source->GetSharedData() == nullptr || system->atlasOffsetX < 0 ||
            system->atlasOffsetY < 0 || system->atlasOffsetX + width > atlas->atlasSize || system->atlasOffsetY + height > atlas->atlasSize)
            return nullptr;
        texels.resize(size_t(width) * size_t(height) * 4);
        const uint8_t* pixels = source->GetSharedData()->GetData();
        for (int32_t row = 0; row < height; ++row)
            std::memcpy(&texels[size_t(row) * size_t(width) * 4],
                        pixels + (size_t(system->atlasOffsetY + row) * size_t(atlas->atlasSize) + size_t(system->atlasOffsetX)) * 4,
                        size_t(width) * 4);
    }
    else
    {
        int nx = 1, ny = 1;
        if (!mapping->GetTerrainChunkCounts(ToStoredHash(systemGuid), nx, ny))
        {
            if (!FetchDebugTexels(*system, type, width, height, texels))
                return nullptr;
        }
        else if (!FetchTerrainDebugTexels(*mapping, *system, type, nx, ny, width, height, texels))
            return nullptr;
    }
    char name[64];
    std::snprintf(name, sizeof(name), "Velko GI textype:%d (%dx%d)", type, width, height);
    Texture2D* texture = CreateGITexture2D(width, height, kTexFormatRGBA32, type == 2 || type == 3 ? 2 : 0, name);
    if (texture == nullptr || texture->GetSharedData() == nullptr)
        return nullptr;
    if (type != 2 && type != 3)
        texture->SetStoredColorSpace(1);
    std::memcpy(texture->GetSharedData()->GetData(), texels.data(), texels.size());
    texture->Apply(false, false);
    if (type == 1 || type == 2 || type == 7)
        texture->SetFilterMode(0);
    return texture;
}

// A hash that changes when the debug texture for this system and type may have changed, so a
// holder can tell whether to fetch it again. Albedo and emission follow the count of albedo
// batches sent; the other known types follow the count of atlas uploads.
GIKey GIRuntimeManager::GetGIDebugTextureVersion(const GIKey& systemGuid, int32_t type) const
{
    GIKey version = systemGuid;
    HashInto(version, &type, sizeof(type));
    if (type == 1 || type == 2)
        HashInto(version, &m_AlbedoUpdateCount, sizeof(m_AlbedoUpdateCount));
    else if (type == 3 || type == 4 || type == 7)
        HashInto(version, &m_OutputTextureCount, sizeof(m_OutputTextureCount));
    return version;
}

// --- albedo ----------------------------------------------------------------
bool GIRuntimeManager::RenderAllSystemAlbedo()
{
    bool all = true;
    std::vector<GIKey> guids;
    for (const auto& entry : m_SystemObjects)
        guids.push_back(entry.first);
    for (const GIKey& guid : guids)
        all = RenderSystemAlbedo(guid) && all;
    return all;
}

// Draws into the store's buffers and queues the system for sending in the next Update. After a
// failed draw nothing is queued. Emission meant for baking is included only when there are no
// baked lightmaps to carry it.
bool GIRuntimeManager::RenderSystemAlbedo(const GIKey& guid)
{
    const GIRuntimeSettings settings = ReadGIRuntimeSettings();
    if (!RenderSystemAlbedoAndEmission(guid, settings.enableRealtimeLightmaps, !settings.enableBakedLightmaps))
        return false;
    InsertSorted(m_PendingAlbedo, guid);
    return true;
}

// Gives the kit the buffers as they are now. A system removed since it was queued is no longer in
// the maps and is passed over.
bool GIRuntimeManager::SendSystemAlbedo(const GIKey& guid)
{
    auto key = m_SystemKeys.find(guid);
    SystemRadiosityData* data = key != m_SystemKeys.end() ? m_DataStore.FindSystem(key->second) : nullptr;
    if (data == nullptr || m_UpdateManager == nullptr)
        return false;
    GIKit::SystemAlbedoData albedo;
    albedo.albedo = RadiosityDataStore::GetAlbedoBuffer(*data);
    albedo.emission = RadiosityDataStore::GetEmissiveBuffer(*data);
    // The same 97 is used as the range in UpdateMaterialEmission, which writes to the same
    // emissive buffer, so the two values must change together.
    albedo.emissionRange = 97.0f;
    return m_UpdateManager->EnqueueSetSystemAlbedo(guid, albedo);
}

// The system's albedo and emission, drawn with its renderers' meta passes
// at twice the albedo size and reduced once, so each texel averages four
// samples; dilation mixes only texels of one chart.
bool GIRuntimeManager::RenderSystemAlbedoAndEmission(const GIKey& guid, bool emission, bool bakedEmission)
{
    auto key = m_SystemKeys.find(guid);
    SystemRadiosityData* data = key != m_SystemKeys.end() ? m_DataStore.FindSystem(key->second) : nullptr;
    if (data == nullptr)
        return false;
    uint8_t* albedo = RadiosityDataStore::GetAlbedoBuffer(*data);
    uint8_t* emissive = RadiosityDataStore::GetEmissiveBuffer(*data);
    int32_t width = 0, height = 0;
    if (albedo == nullptr || emissive == nullptr || !RadiosityDataStore::GetAlbedoSize(*data, width, height))
        return false;
    // A chart image of another size than the render would be read past its end.
    const ChartImage* charts = data->chartImage;
    const int32_t* chartMap = charts != nullptr && charts->pixels != nullptr && charts->width == 2 * width && charts->height == 2 * height
                                  ? charts->pixels
                                  : nullptr;
    const size_t bytes = size_t(width) * size_t(height) * 4;
    // A scratch image of the final size, not of the doubled one: a 64 x 32 system is drawn at 128
    // x 64 but returned as 64 x 32 x 4 = 8192 bytes. The store's buffers are written only after a
    // draw succeeds, so a failed one leaves the previous content.
    std::vector<uint8_t> image(bytes, 0);
    std::vector<GIRendererEntry> entries;
    BuildSystemRendererEntries(guid, entries);
    if (!RenderGIAlbedo(2 * width, 2 * height, entries.data(), entries.size(), image.data(), 1, 1, kGIMetaAlbedoInEmission, true, chartMap))
        return false;
    std::memcpy(albedo, image.data(), bytes);
    if (!emission)
    {
        // Clears what an earlier draw may have left, so no old emission goes on lighting the
        // scene.
        std::memset(emissive, 0, bytes);
        return true;
    }
    const uint32_t emissionFlags = bakedEmission ? kGIMetaRealtimeEmission | kGIMetaBakedEmission : kGIMetaRealtimeEmission;
    if (!RenderGIEmission(2 * width, 2 * height, entries.data(), entries.size(), image.data(), 1, 1, emissionFlags, true, chartMap))
        return false;
    std::memcpy(emissive, image.data(), bytes);
    return true;
}

// Lists the renderers of one system with their placement in its albedo image, ready for the meta
// passes. The list is empty if there is no mapping or the system is unknown.
void BuildSystemRendererEntries(const GIKey& systemGuid, std::vector<GIRendererEntry>& entries)
{
    entries.clear();
    const GISceneMapping* mapping = GetSceneGIMapping();
    const int systemIndex = mapping != nullptr ? mapping->FindSystemIndexByInputHash(ToStoredHash(systemGuid)) : -1;
    const GIRendererInformation* first = mapping != nullptr ? mapping->GetRendererOfSystem(systemIndex) : nullptr;
    // A zero count here is also what keeps the loop from touching a null mapping.
    const uint32_t count = first != nullptr ? mapping->GetRendererCountOfSystem(systemIndex) : 0;
    ITerrainManager* terrains = GetITerrainManager();
    for (uint32_t r = 0; r < count; ++r)
    {
        // The system's renderers lie one after another in m_Renderers. The index is checked so
        // that a count too large for the array ends the list early.
        const size_t index = size_t(first - mapping->m_Renderers.data()) + r;
        if (index >= mapping->m_Renderers.size())
            break;
        const GIRendererInformation& record = mapping->m_Renderers[index];
        GIRendererEntry entry;
        entry.instanceID = record.renderer.GetInstanceID();
        Object* object = record.renderer.Get();
        // The meshes keep their lightmap coordinates in the renderer's own
        // unit square, so the meta pass draws at the record's placement
        // itself, not at one relative to the renderer's atlas placement.
        const Vector4f st = mapping->GetDynamicLightmapST(nullptr, record);
        entry.lightmapST[0] = st.x;
        entry.lightmapST[1] = st.y;
        entry.lightmapST[2] = st.z;
        entry.lightmapST[3] = st.w;
        Vector4f chunk(1, 1, 0, 0);
        // The class ID test is what makes the cast to Terrain below valid.
        if (object != nullptr && object->GetClassID() == ClassID::Terrain && terrains != nullptr &&
            mapping->GetTerrainChunkUVST(entry.instanceID, ToStoredHash(systemGuid), chunk))
        {
            entry.terrainTextureScale[0] = chunk.x;
            entry.terrainTextureScale[1] = chunk.y;
            entry.terrainTextureOffset[0] = chunk.z;
            entry.terrainTextureOffset[1] = chunk.w;
            float d[4];
            terrains->GetTerrainLightmapST(reinterpret_cast<Terrain*>(object), 2, d);
            // Joins two placements, the terrain's own d first and then st. In one direction, d
            // maps u to 4u - 1 and st maps v to 0.5v + 0.25; together that is 2u - 0.25, which
            // matches scale 0.5 x 4 and offset 0.25 + 0.5 x -1.
            entry.lightmapST[0] = st.x * d[0];
            entry.lightmapST[1] = st.y * d[1];
            entry.lightmapST[2] = st.z + st.x * d[2];
            entry.lightmapST[3] = st.w + st.y * d[3];
        }
        entries.push_back(entry);
    }
}

// Writes a new colour into the emissive texels that carry the given GUID, without drawing
// anything. The albedo is passed as null and so left out. SetRendererEmission passes a renderer's
// instance hash as the GUID, so the change is limited to that instance.
bool UpdateMaterialEmission(const GIKey& materialGuid, SystemRadiosityData* record, const ColorRGBAf& color)
{
    int32_t width = 0, height = 0;
    if (record == nullptr || !RadiosityDataStore::GetAlbedoSize(*record, width, height))
        return false;
    uint8_t* emissive = RadiosityDataStore::GetEmissiveBuffer(*record);
    if (emissive == nullptr || record->albedoWorkspace == nullptr)
        return false;
    // The colour channels go from sRGB to linear; alpha is not a colour and passes through
    // unchanged.
    const float linear[4] = {GIGammaToLinear(color.r), GIGammaToLinear(color.g), GIGammaToLinear(color.b), color.a};
    // The kit says how much scratch memory the lookup needs; zero or less means there is nothing
    // to work with.
    const int32_t size = GIKit::CalcMaterialGuidsLookupWorkspaceSize(record->albedoWorkspace);
    if (size <= 0)
        return false;
    std::vector<uint8_t> workspace(static_cast<size_t>(size));
    const uint32_t all[4] = {~0u, ~0u, ~0u, ~0u};
    const float range[4] = {97, 97, 97, 97}, zero[4] = {0, 0, 0, 0};
    return GIKit::UpdateMaterialInAlbedoTextures(record->albedoWorkspace, nullptr, emissive, width, height, materialGuid, all, all, range,
                                                 zero, linear, zero, range, workspace.data());
}

// A cheap way to change one renderer's emission, as no meta pass runs. The next full draw of the
// system overwrites the patch with what the materials say.
bool GIRuntimeManager::SetRendererEmission(Renderer& renderer, const ColorRGBAf& color)
{
    const GISceneMapping* mapping = GetSceneGIMapping();
    const GIRendererInformation* record = mapping != nullptr ? mapping->FindRendererInformation(renderer.GetInstanceID()) : nullptr;
    if (record == nullptr || record->systemId < 0 || size_t(record->systemId) >= mapping->m_Systems.size())
        return false;
    const GISystemInformation& system = mapping->m_Systems[size_t(record->systemId)];
    if (!UpdateMaterialEmission(ToGIKey(record->instanceHash), m_DataStore.FindSystem(ToGIKey(system.radiositySystemHash)), color))
        return false;
    // The input system hash serves as the system's GUID, which is what SendSystemAlbedo looks up.
    InsertSorted(m_PendingAlbedo, ToGIKey(system.inputSystemHash));
    return true;
}

// Only notes the request; the drawing waits for Update, so several renderers of one system cost
// one draw. It returns false for a renderer that belongs to no system.
bool GIRuntimeManager::RequestAlbedoUpdate(int32_t rendererInstanceID)
{
    const GISceneMapping* mapping = GetSceneGIMapping();
    const GIKey guid = mapping != nullptr ? ToGIKey(mapping->GetInputSystemHashOfRenderer(rendererInstanceID)) : GIKey();
    if (IsZeroKey(guid))
        return false;
    InsertSorted(m_AlbedoRequests, guid);
    return true;
}

// --- reconciliation --------------------------------------------------------
void GIRuntimeManager::RepairSystemState(const SortedHashVector<GIKeyElement>& requested, int32_t& changes)
{
    changes = 0;
    if (m_CurrentSystems.GetHash() == requested.GetHash())
        return;
    std::vector<GIKey> add;
    std::vector<GISystemElement> remove;
    DiffSorted(
        m_CurrentSystems.Sorted(), requested.Sorted(), [&](const GIKeyElement& e) { add.push_back(e.key); },
        [&](const GISystemElement& e) { remove.push_back(e); });
    if ((!add.empty() || !remove.empty()) && !UpdateSystems(add, remove))
        ReportGIError("GIRuntimeManager::RepairSystemState - Failed to update GI systems.");
    changes = int32_t(add.size() + remove.size());
}

// Removes first, then adds. A failure on one system is reported and skips just that system, so the
// rest still get added.
bool GIRuntimeManager::UpdateSystems(const std::vector<GIKey>& add, const std::vector<GISystemElement>& remove)
{
    HLRTManager* manager = GetUpdateManager();
    if (manager == nullptr)
        return false;
    const GISceneMapping* mapping = GetSceneGIMapping();
    for (const GISystemElement& element : remove)
    {
        if (mapping != nullptr && mapping->HasRadiositySystem(ToStoredHash(element.key)) && m_CurrentSystems.Find(element.key) != nullptr)
        {
            ForgetKitObject(*manager, m_SystemKeys, m_SystemObjects, element, &HLRTManager::EnqueueRemoveSystem);
        }
        m_CurrentSystems.Erase(element.key);
    }
    bool ok = true;
    for (const GIKey& key : add)
    {
        SystemRadiosityData* data = m_DataStore.FindSystem(key);
        if (data == nullptr || data->systemCore == nullptr)
        {
            ReportGIError("Error adding system: No precomputed data present.");
            ok = false;
            continue;
        }
        // The kit goes by the GUID in the data's header, while the store goes by the key; both are
        // kept in m_CurrentSystems.
        const GIKey guid = data->systemCore->header.guid;
        if (mapping == nullptr || !mapping->HasRadiositySystem(ToStoredHash(key)))
        {
            // A system the scene's mapping does not list gets no kit object, but it is recorded as
            // current so that the hashes agree and the diff does not bring it up again each frame.
            m_CurrentSystems.Push({key, guid});
            continue;
        }
        if (data->systemCore->header.environmentResolution != 8)
        {
            ReportGIError("Error adding system: Environment resolution is not matching.");
            ok = false;
            continue;
        }
        // The GUID may still belong to an object made from other data. It has to be gone before a
        // new one with the same GUID is queued.
        if (manager->HasSystem(guid))
        {
            manager->EnqueueRemoveSystem(guid, 0);
            manager->FlushCommands();
            m_SystemKeys.erase(guid);
            m_SystemObjects.erase(guid);
        }
        // The system keys map names the key before the outputs are placed.
        m_SystemKeys[guid] = key;
        GIKit::BaseSystem* system = manager->AllocateSystem(data->systemCore, data->inputWorkspace, data->visibility, 1);
        if (system == nullptr)
        {
            m_SystemKeys.erase(guid);
            ReportGIError("Error adding system: Failed to allocate system.");
            ok = false;
            continue;
        }
        if (!manager->EnqueueAddSystem(system))
        {
            manager->EnqueueRemoveSystem(guid, 0);
            m_SystemKeys.erase(guid);
            ReportGIError("Error adding system: Failed to add system to manager.");
            ok = false;
            continue;
        }
        manager->EnqueueSetSystemEnvironment(guid, m_EnvironmentGuid);
        m_CurrentSystems.Push({key, guid});
        m_SystemObjects[guid] = system;
        // Comes last, because drawing finds the system's data through m_SystemKeys.
        RenderSystemAlbedo(guid);
    }
    return ok;
}

// The same repair for probe sets, with one more condition: all requested sets must be in the
// scene's table, which gives their place in the output buffer. If one is missing, nothing is
// touched and the change count stays 0.
void GIRuntimeManager::RepairProbeSetState(const SortedHashVector<GIKeyElement>& requested, int32_t& changes,
                                           const std::vector<GIProbeSetEntry>& table)
{
    changes = 0;
    if (m_CurrentProbeSets.GetHash() == requested.GetHash())
        return;
    std::vector<GIKey> add;
    std::vector<GIProbeSetElement> remove;
    DiffSorted(
        m_CurrentProbeSets.Sorted(), requested.Sorted(), [&](const GIKeyElement& e) { add.push_back(e.key); },
        [&](const GIProbeSetElement& e) { remove.push_back(e); });
    for (const GIKeyElement& element : requested.Sorted())
    {
        const bool listed =
            std::any_of(table.begin(), table.end(), [&](const GIProbeSetEntry& e) { return std::memcmp(e.key, &element.key, 16) == 0; });
        if (!listed)
            return;
    }
    if ((!add.empty() || !remove.empty()) && !UpdateProbeSets(add, remove, table))
        ReportGIError("GIRuntimeManager::RepairProbeSetState - Failed to update light probes.");
    changes = int32_t(add.size() + remove.size());
}

// Only sets that AddProbeSet accepted become current. It reports its own failures, and these do
// not change the result returned here.
bool GIRuntimeManager::UpdateProbeSets(const std::vector<GIKey>& add, const std::vector<GIProbeSetElement>& remove,
                                       const std::vector<GIProbeSetEntry>& table)
{
    HLRTManager* manager = GetUpdateManager();
    if (manager == nullptr)
        return false;
    for (const GIProbeSetElement& element : remove)
    {
        ForgetKitObject(*manager, m_SystemKeys, m_ProbeSetObjects, element, &HLRTManager::EnqueueRemoveProbeSet);
        m_CurrentProbeSets.Erase(element.key);
    }
    bool ok = true;
    for (const GIKey& key : add)
    {
        GIKit::RadProbeSetCore** slot = m_DataStore.FindProbeSet(key);
        if (slot == nullptr || *slot == nullptr)
        {
            ReportGIError("Error adding probeSet: No precomputed data present.");
            ok = false;
            continue;
        }
        const GIKey guid = (*slot)->header.guid;
        if (manager->HasProbeSet(guid))
        {
            manager->EnqueueRemoveProbeSet(guid, 0);
            manager->FlushCommands();
        }
        if (AddProbeSet(key, *slot, table))
            m_CurrentProbeSets.Push({key, guid});
    }
    return ok;
}

// Creates a probe set that writes its results directly into m_ProbeOutput, starting at its first
// probe. The buffer must already have its final size.
bool GIRuntimeManager::AddProbeSet(const GIKey& key, GIKit::RadProbeSetCore* core, const std::vector<GIProbeSetEntry>& table)
{
    HLRTManager* manager = GetUpdateManager();
    int32_t first = -1;
    for (const GIProbeSetEntry& entry : table)
        if (std::memcmp(entry.key, &key, 16) == 0)
            first = entry.firstProbe;
    // The set's probes must lie inside the output buffer the kit writes.
    const bool fits = first >= 0 && int64_t(first) + core->header.probeCount <= int64_t(m_ProbeOutput.size() / 12);
    GIKit::BaseProbeSet* probeSet = manager != nullptr && fits
                                        ? manager->AllocateProbeSet(core, nullptr, nullptr, 4, m_ProbeOutput.data() + size_t(first) * 12)
                                        : nullptr;
    if (probeSet == nullptr)
    {
        ReportGIError("Error adding probe set: Failed to allocate probe set.");
        return false;
    }
    if (core->header.environmentResolution != 8)
    {
        // Until the manager has accepted the set it is still this method's to release; from then
        // on the manager holds it.
        probeSet->Release();
        ReportGIError("Error adding probe set: Environment resolution is not matching.");
        return false;
    }
    if (!manager->EnqueueAddProbeSet(probeSet))
    {
        probeSet->Release();
        ReportGIError("Error adding probe set: Failed to add probe set to manager.");
        return false;
    }
    manager->EnqueueSetProbeSetEnvironment(core->header.guid, m_EnvironmentGuid);
    // The maps are filled only after the add went through, so a failed set leaves no entry behind.
    m_ProbeSetObjects[core->header.guid] = probeSet;
    m_SystemKeys[core->header.guid] = key;
    return true;
}

// Makes the kit's cube maps match the store's. The requested set is a reference into the store,
// but the removals below touch only keys that it no longer holds, and the additions are copies.
void GIRuntimeManager::UpdateCubeMaps()
{
    const SortedHashVector<GICubeMapKeyElement>& requested = m_DataStore.GetLoadedCubeMaps();
    if (requested.GetHash() == m_CurrentCubeMaps.GetHash())
        return;
    std::vector<GICubeMapKeyElement> add;
    std::vector<GICubeMapElement> remove;
    DiffSorted(
        m_CurrentCubeMaps.Sorted(), requested.Sorted(), [&](const GICubeMapKeyElement& e) { add.push_back(e); },
        [&](const GICubeMapElement& e) { remove.push_back(e); });
    if (add.empty() && remove.empty())
        return;
    HLRTManager* manager = GetUpdateManager();
    if (manager == nullptr)
        return;
    bool ok = true;
    for (const GICubeMapElement& element : remove)
    {
        // The kit's object is flushed out before the store drops the data it was made from.
        if (manager->HasCubeMap(element.guid))
        {
            manager->EnqueueRemoveCubeMap(element.guid, 0);
            manager->FlushCommands();
        }
        m_DataStore.RemoveCubeMap(element.key);
        m_CubeMapObjects.erase(element.guid);
        m_CurrentCubeMaps.Erase(element.key);
        m_CubeMapTextures.erase(element.key);
        auto owner = m_CubeMapOwners.find(int32_t(element.instanceID));
        // The instance may already belong to a newer cube map, so the entry goes only if it still
        // names the key being removed.
        if (owner != m_CubeMapOwners.end() && owner->second == element.key)
            m_CubeMapOwners.erase(owner);
    }
    for (const GICubeMapKeyElement& request : add)
    {
        CubeMapRadiosityData* data = m_DataStore.FindCubeMap(request.key);
        if (data == nullptr || data->core == nullptr)
        {
            ReportGIError("Error adding cubeMap: No precomputed data present.");
            ok = false;
            continue;
        }
        const GIKey guid = data->core->guid;
        if (manager->HasCubeMap(guid))
        {
            manager->EnqueueRemoveCubeMap(guid, 0);
            manager->FlushCommands();
            const std::string message = "GIRuntimeManager: Cube map already present, removing Guid: " + KeyToHex(guid) + "\n";
            ReportMessage(message.c_str(), 0, __FILE__, __LINE__, kLogMode, 0);
        }
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        GIKit::BaseCubeMap* cubeMap = manager->AllocateCubeMap(data->core, nullptr, 1, identity);
        if (cubeMap == nullptr)
        {
            ReportGIError("Error adding cube map: Failed to allocate cube map.");
            ok = false;
            continue;
        }
        if (data->core->environmentResolution != 8)
        {
            cubeMap->Release();
            ReportGIError("Error adding cube map: Environment resolution is not matching.");
            ok = false;
            continue;
        }
        if (!manager->EnqueueAddCubeMap(cubeMap))
        {
            cubeMap->Release();
            ReportGIError("Error adding cube map: Failed to add cube map to manager.");
            ok = false;
            continue;
        }
        manager->EnqueueSetCubeMapEnvironment(guid, m_EnvironmentGuid);
        m_CurrentCubeMaps.Push({request.key, guid, request.value});
        m_CubeMapObjects[guid] = cubeMap;
        GIKit::IGpuTexture* texture = cubeMap->GetGpuTexture();
        const VelkoGPUCubeMapTextureUpdater* updater =
            texture != nullptr ? static_cast<const VelkoGPUCubeMapTextureUpdater*>(texture->GetUpdater()) : nullptr;
        if (updater != nullptr)
        {
            GICubeMapTexture record;
            // If the texture object no longer exists the record holds 0 instead of a dead ID.
            record.instanceID = Object::IDToPointer(updater->GetTextureInstanceID()) != nullptr ? updater->GetTextureInstanceID() : 0;
            std::memcpy(record.placement, data->placement, 64);
            m_CubeMapTextures.emplace(request.key, record);
            m_CubeMapOwners[int32_t(request.value)] = request.key;
        }
        else
            ReportGIError("Failed to allocate texture for cube map: 0x" + KeyToHex(request.key));
        m_SystemKeys[guid] = request.key;
    }
    if (ok)
        manager->SetUpdateCounters(-1);
    else
        ReportGIError("GIRuntimeManager::UpdateCubeMaps - Failed to update cube maps.");
}
