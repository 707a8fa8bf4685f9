#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Objects/AssetLoading/IntegrationQueue.h"
#include "Runtime/Objects/AssetLoading/SerializedFileFormat.h"
#include "Runtime/Objects/BaseClasses/PersistentManager.h"
#include "Core/Misc/Hook.h"
#include "Core/Strings/TempString.h"
#include "Core/Threads/Mutex.h"

class ObjectLoadQueue;
class SerializedFile;
class TypeTree;

// The persistent manager: owns every open serialized file and the mapping
// between instance IDs and stored objects. A stored object is named by (file
// index, pathID); each pair gets one positive, even instance ID for the life
// of the process. File indices are given to paths compared ignoring ASCII
// case; the path reported back is the one first given.
//
// Objects are loaded on the main thread when a reference is dereferenced, or
// in bulk on the loading thread; those wait in the activation queue, not yet
// visible in the object table, until the main thread integrates them.
//
// Locks, in this order: the main lock (files, streams, instance IDs), the
// integration lock (the activation queue), the object table's lock; the main
// lock before the path-set lock. All are recursive.
class PathNamePersistentManager : public PersistentManager
{
public:
    PathNamePersistentManager();
    ~PathNamePersistentManager() override;

    // --- Files and paths ---

    // The file index of a path, created when asked; -1 when absent.
    virtual int32_t InsertPathName(const std::string& path, bool create);
    // Only the identifier's path counts.
    virtual int32_t InsertFileIdentifier(const FileIdentifier& identifier, bool create);
    // The path as first given; empty for an unknown index.
    virtual std::string PathIDToPathName(int32_t fileIndex) const;
    // The same in the engine's string type.
    virtual void PathIDToPathName(int32_t fileIndex, CoreString& outPath) const;
    // Files named in `path` are opened at `actualPath` instead; an empty
    // actual path removes the entry. An existing entry is kept.
    void SetPathRemap(const std::string& path, const std::string& actualPath);
    // Empty when the file loaded or was never tried.
    std::string GetLoadError(const std::string& path);
    // What is wrong with a file that exists and cannot be read, as the end
    // of a sentence about the file ("is empty"), the file opened if needed;
    // empty when it loaded or is missing.
    std::string GetLoadFailure(const std::string& path);

    // Opens a file inside another (or a whole file) as an external stream.
    bool LoadExternalStream(const std::string& path, const std::string& actualPath, int32_t flags, uint32_t offset, int64_t size);
    void UnloadStream(const std::string& path, bool freeDestroyedList);
    bool IsStreamLoaded(const std::string& path);
    bool IsFileLoaded(const std::string& path);
    void UnloadNonDirtyStreams();

    // --- Instance IDs ---

    int32_t GetInstanceIDFromPathAndFileID(const std::string& path, int64_t pathID);
    bool InstanceIDToSerializedObjectIdentifier(int32_t instanceID, int32_t& outFileIndex, int64_t& outPathID);
    // A reference read from the active read file; 0 for none or unknown.
    int32_t PersistentIdentifierToInstanceID(int32_t fileID, int64_t pathID);
    // An instance ID as a reference from the active write file; the
    // referenced file becomes an external of it when it is not one yet.
    PersistentFileLocation InstanceIDToPersistentIdentifier(int32_t instanceID);
    int32_t GetSerializedClassID(int32_t instanceID);
    bool IsObjectAvailable(int32_t instanceID);
    void GetAllFileIDs(const std::string& path, std::vector<int64_t>& outPathIDs);
    void GetAllFileIDsAndClassIDs(const std::string& path, std::vector<int64_t>& outPathIDs, std::vector<int32_t>& outClassIDs);
    void SuggestHighestInstanceID();

    // The file references are resolved against while an object is read, and
    // the one they are written against; -1 for none.
    int32_t GetActiveReadFile() const { return m_ActiveReadFile; }
    void SetActiveWriteFile(int32_t fileIndex) { m_ActiveWriteFile = fileIndex; }
    // Paths of the files a file refers to, by reference file ID 1..n.
    std::vector<std::string> GetReferencedPaths(int32_t fileIndex);
    // Resolving a reference also loads the referenced object.
    void SetLoadOnResolve(bool load) { m_LoadOnResolve = load; }

    // --- Object loading ---

    Object* ReadObjectQueued(int32_t instanceID);
    Object* LoadObjectByInstanceID(int32_t instanceID);
    Object* ReadAndQueueObject(int32_t instanceID);
    // Main lock held.
    void IntegrateAllQueuedObjects();
    void LoadRemainingQueuedObjects();
    // The caller holds the integration lock; it is released on return.
    Object* FinishQueuedObject(int32_t instanceID);
    void LoadObjectsThreaded(const int32_t* instanceIDs, int count, LoadProgress* progress);
    // True when the file could not be opened. count -1 loads every object of
    // the file (`pathIDs` and `instanceIDs` are then filled here).
    bool LoadFileCompletelyThreaded(const std::string& path, std::vector<int64_t>& pathIDs, std::vector<int32_t>& instanceIDs, int count,
                                    bool preallocateIDs, LoadProgress* progress);
    // Move queued objects into a load queue, out of the activation queue; the
    // caller registers them (ObjectLoadQueue::RegisterAll) and wakes them.
    void IntegrateQueuedObjects(const int32_t* instanceIDs, int count, ObjectLoadQueue& loadQueue);
    void CopyAllQueuedObjectsToLoadQueue(ObjectLoadQueue& loadQueue);
    // Hands every object waiting in the activation queue to the main
    // thread's time-sliced integration (loading thread).
    void PushQueuedInstanceIDs(IntegrationQueue& queue);
    bool ReloadFromDisk(Object& object);
    size_t GetActivationQueueSize();

    void LockIntegration();
    void UnlockIntegration();
    bool TryLockIntegration();

    // --- The object model's interface ---

    void Lock() override;
    void Unlock() override;
    PersistentFileLocation InstanceIDToFileLocation(int32_t instanceID) override;
    int32_t FileLocationToInstanceID(const PersistentFileLocation& location) override;
    Object* LoadObject(int32_t instanceID) override;
    Object* ReadObject(int32_t instanceID) override;
    Object* FindProducedObject(int32_t instanceID) override;
    bool IsObjectLoadable(int32_t instanceID) override;
    void MakeObjectUnpersistent(int32_t instanceID, MakeUnpersistentMode mode) override;
    void RaiseInstanceIDCounter() override;
    void GetFileObjects(const std::string& filePath, std::vector<PersistentFileObject>& outObjects) override;
    int32_t GetInstanceIDForFileLocation(const std::string& filePath, int64_t localIdentifier) override;
    bool GetFileOfObject(int32_t instanceID, std::string& outPath, int64_t& outPathID) override;

private:
    struct StreamEntry;
    struct InstanceIDMap;
    struct ActivationQueue;
    struct QueuedObject;

    // (file index, pathID) -> instance ID, created when new; 0 for file -1.
    int32_t LocationToInstanceID(int32_t fileIndex, int64_t pathID);
    bool InstanceIDToLocation(int32_t instanceID, int32_t& outFileIndex, int64_t& outPathID) const;
    void RemoveInstanceID(int32_t instanceID);
    // The open file of an index, opening it on first use; null when none.
    SerializedFile* GetStream(int32_t fileIndex);
    void RegisterExternals(int32_t fileIndex, SerializedFile& file);
    void ReleaseStream(int32_t fileIndex, bool freeDestroyedList);
    bool IsDestroyed(int32_t fileIndex, int64_t pathID) const;
    // The file and entry of an available object.
    SerializedFile* GetAvailableObject(int32_t instanceID, int32_t& outFileIndex, int64_t& outPathID);

    Object* ProduceObject(SerializedFile& file, int32_t fileIndex, int64_t pathID, int32_t instanceID);
    // A produced script behaviour is bound to its script before its data is
    // read, so its layout compares with the stored one (integration lock held).
    void BindProducedBehaviour(Object& behaviour, int32_t fileIndex, const ScriptTypeReference& script);
    QueuedObject* QueueObject(SerializedFile& file, int32_t fileIndex, int64_t pathID, int32_t instanceID, bool markRead);
    void FinishThreadedAwake(int32_t instanceID, const TypeTree* tree, bool typeTreeChanged);
    // Reads one queued object's data with the persistent mark as given.
    Object* ReadQueued(SerializedFile& file, int32_t fileIndex, int64_t pathID, int32_t instanceID, bool persistent);
    void FilterQueuedAndLoaded(std::vector<int32_t>& instanceIDs);

    std::vector<StreamEntry> m_Streams;
    std::vector<std::vector<std::pair<int32_t, int32_t>>> m_GlobalToLocal;
    std::vector<std::vector<std::pair<int32_t, int32_t>>> m_LocalToGlobal;
    std::unique_ptr<InstanceIDMap> m_InstanceIDs;
    std::vector<std::pair<std::string, std::string>> m_PathRemap;
    std::set<std::string> m_ExternalStreamPaths;
    mutable Mutex m_MainLock;
    Mutex m_IntegrationLock;
    Mutex m_PathSetLock;
    bool m_LoadOnResolve = false;
    std::unique_ptr<ActivationQueue> m_ActivationQueue;
    int32_t m_ActiveReadFile = -1;
    int32_t m_ActiveWriteFile = -1;

    // Lower-cased path -> file index, and the paths as first given.
    std::map<std::string, int32_t> m_PathToIndex;
    std::vector<std::string> m_Paths;
};

// Binds a produced script behaviour to its loaded script asset (its script
// reference, its instance of the script's class) before the behaviour's data
// is read. The scripting module fills it.
extern Hook<void(Object& behaviour, int32_t scriptInstanceID, Object& script)> g_BindProducedScriptBehaviour;

// The one persistent manager, or null outside InitPersistentManager /
// CleanupPersistentManager.
PathNamePersistentManager* GetPersistentManager();
void InitPersistentManager();
void CleanupPersistentManager();
