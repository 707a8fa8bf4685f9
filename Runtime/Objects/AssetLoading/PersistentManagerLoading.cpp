// The persistent manager's object side: producing stored objects, reading
// their data, and integrating what was read into the running system.

#include <algorithm>
#include <climits>

#include "Runtime/Objects/AssetLoading/PersistentManagerInternal.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/ObjectLoadQueue.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"

namespace
{
const char kRecursiveSerializationMessage[] =
    "Recursive Serialization is not supported. You can't dereference a PPtr while loading. (Constructors of script classes may not "
    "load objects either: move such loads to OnEnable. See stacktrace.)";

// The scene file this thread is reading, or -1.
thread_local int32_t t_SceneFileRead = -1;

// Marks the calling thread as reading a scene file while the scope lives. The destructor puts back
// the earlier value rather than -1, so a nested load that ends leaves the outer scene's mark in
// place. Copying is deleted because a second destructor would restore the value at the wrong time.
struct SceneFileReadScope
{
    explicit SceneFileReadScope(int32_t fileIndex) : previous(t_SceneFileRead) { t_SceneFileRead = fileIndex; }
    ~SceneFileReadScope() { t_SceneFileRead = previous; }
    SceneFileReadScope(const SceneFileReadScope&) = delete;
    SceneFileReadScope& operator=(const SceneFileReadScope&) = delete;
    const int32_t previous;
};
} // namespace

// The lock has to let its owner take it again, since ReadQueued calls QueueObject while holding
// it. Methods here that hold the main lock as well take that one first; the reverse order could
// deadlock against them.
void PathNamePersistentManager::LockIntegration()
{
    m_IntegrationLock.Lock();
}

void PathNamePersistentManager::UnlockIntegration()
{
    m_IntegrationLock.Unlock();
}

// A true result must be paired with UnlockIntegration.
bool PathNamePersistentManager::TryLockIntegration()
{
    return m_IntegrationLock.TryLock();
}

// The count can be out of date as soon as it is returned, unless the caller keeps others from
// queueing, as IntegrateAllQueuedObjects does by holding the main lock.
size_t PathNamePersistentManager::GetActivationQueueSize()
{
    MutexAutoLock lock(m_IntegrationLock);
    return m_ActivationQueue->map.size();
}

Hook<void(Object& behaviour, int32_t scriptInstanceID, Object& script)> g_BindProducedScriptBehaviour("BindProducedScriptBehaviour");

// Creates the object without reading its data. The caller must hold the integration lock, because
// BindProducedBehaviour searches the activation queue without taking it. A pathID without produce
// data gives null silently, while a class that cannot be created is also logged.
Object* PathNamePersistentManager::ProduceObject(SerializedFile& file, int32_t fileIndex, int64_t pathID, int32_t instanceID)
{
    int32_t classID;
    ScriptTypeReference script;
    MemLabelIdentifier label;
    if (!file.GetProduceData(pathID, classID, script, label))
        return nullptr;
    // Not entered in the object table: the main thread registers it when it
    // integrates the object.
    Object* object = Object::Produce(classID, instanceID, label, kCreateObjectUnregistered);
    if (object == nullptr)
    {
        const std::string message = "Could not produce class with ID " + IntToString(classID);
        ErrorString(message.c_str());
        return nullptr;
    }
    if (script.pathID != 0 && Object::IsDerivedFrom(classID, ClassID::TrellisBehaviour))
        BindProducedBehaviour(*object, fileIndex, script);
    return object;
}

// Gives a new behaviour its script before its data is read, provided the script is already at
// hand. Each failure just returns, leaving the behaviour unbound for now.
void PathNamePersistentManager::BindProducedBehaviour(Object& behaviour, int32_t fileIndex, const ScriptTypeReference& script)
{
    if (!g_BindProducedScriptBehaviour)
        return;
    // The reference is resolved against the behaviour's own file.
    int32_t scriptFile = fileIndex;
    // File index 0 means the behaviour's own file. Any other value is local to that file and goes
    // through its remap table: for a behaviour in file 7 and a script index of 2, an entry (2, 12)
    // in table 7 makes the script's file 12. Without an entry nothing is bound.
    if (script.fileIndex != 0)
    {
        const int32_t* global = fileIndex >= 0 && size_t(fileIndex) < m_LocalToGlobal.size() ? FindRemap(m_LocalToGlobal[size_t(fileIndex)], script.fileIndex)
                                                                                           : nullptr;
        if (global == nullptr)
            return;
        scriptFile = *global;
    }
    const int32_t scriptID = LocationToInstanceID(scriptFile, script.pathID);
    Object* asset = nullptr;
    // A queued script takes precedence over the object table, as it is not registered yet. If its
    // read has not been requested it counts as not loaded, and the object table is not asked.
    if (QueuedObject* queued = m_ActivationQueue->Find(scriptID))
        asset = queued->readRequested ? queued->object : nullptr;
    else
        asset = FindRegisteredObject(scriptID);
    // A script not loaded yet is bound by the behaviour's own read, which can
    // still load it.
    if (asset != nullptr)
        g_BindProducedScriptBehaviour(behaviour, scriptID, *asset);
}

// Finds or creates the queue entry for an object. The returned pointer is good only until the map
// changes, so callers use it under the lock or copy the object out at once.
PathNamePersistentManager::QueuedObject* PathNamePersistentManager::QueueObject(SerializedFile& file, int32_t fileIndex, int64_t pathID,
                                                                                int32_t instanceID, bool markRead)
{
    MutexAutoLock lock(m_IntegrationLock);
    if (QueuedObject* queued = m_ActivationQueue->Find(instanceID))
    {
        // Or-ing keeps an earlier read request: a later call with markRead false cannot clear it
        // and cause a second read.
        queued->readRequested |= markRead;
        return queued;
    }
    Object* object = ProduceObject(file, fileIndex, pathID, instanceID);
    if (object == nullptr)
        return nullptr;
    QueuedObject entry;
    entry.instanceID = instanceID;
    entry.object = object;
    entry.readRequested = markRead;
    // For a dense_hash_map, resize is a request for room and not a change of the element count, so
    // no blank entries appear. It may rehash and so move the existing entries.
    m_ActivationQueue->map.resize(m_ActivationQueue->map.size() + 1);
    // The ID must not be -1 or -2, which the map reserves as its empty and deleted keys.
    return &m_ActivationQueue->map.insert(std::make_pair(instanceID, entry)).first->second;
}

// Publishes a finished read. The entry is looked up again because the read ran without the
// integration lock, and the map may have changed meanwhile. Setting threadedAwakeDone is what lets
// FinishQueuedObject take the object out of the queue.
void PathNamePersistentManager::FinishThreadedAwake(int32_t instanceID, const TypeTree* tree, bool typeTreeChanged)
{
    MutexAutoLock lock(m_IntegrationLock);
    QueuedObject* queued = m_ActivationQueue->Find(instanceID);
    if (queued == nullptr)
        return;
    queued->object->AwakeAfterLoadThreaded();
    queued->tree = tree;
    queued->typeTreeChanged = typeTreeChanged;
    queued->threadedAwakeDone = true;
}

// Queues the object, reads its data and publishes the result. The callers hold the main lock
// throughout, but the integration lock is released during the read, so other threads can still use
// the queue. Callers also filter out objects already read, since this method reads
// unconditionally.
Object* PathNamePersistentManager::ReadQueued(SerializedFile& file, int32_t fileIndex, int64_t pathID, int32_t instanceID, bool persistent)
{
    Object* object;
    {
        MutexAutoLock lock(m_IntegrationLock);
        QueuedObject* queued = QueueObject(file, fileIndex, pathID, instanceID, true);
        if (queued == nullptr)
            return nullptr;
        // Entries move when the table grows: keep the object, not the entry.
        object = queued->object;
    }
    // Reads can nest, so the outer file's index is restored afterwards. While the value is not -1,
    // LoadObjectByInstanceID refuses to start a full load.
    const int32_t previousReadFile = m_ActiveReadFile;
    m_ActiveReadFile = fileIndex;
    const TypeTree* tree = nullptr;
    bool changed = false;
    file.ReadObject(pathID, true, persistent, &tree, &changed, *object);
    m_ActiveReadFile = previousReadFile;
    FinishThreadedAwake(instanceID, tree, changed);
    return object;
}

// Returns a pointer that may refer to an object without its data yet. Because nothing is read
// here, circular references end: if reading A asks for B, and reading B later asks for A, the
// second request finds A already queued or registered.
Object* PathNamePersistentManager::ReadObjectQueued(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    if (Object* registered = FindRegisteredObject(instanceID))
        return registered;
    {
        MutexAutoLock lock(m_IntegrationLock);
        if (QueuedObject* queued = m_ActivationQueue->Find(instanceID))
            return queued->object;
    }
    // Its data is read later, by LoadRemainingQueuedObjects.
    MutexAutoLock lock(m_MainLock);
    int32_t fileIndex;
    int64_t pathID;
    SerializedFile* file = GetAvailableObject(instanceID, fileIndex, pathID);
    if (file == nullptr)
        return nullptr;
    QueuedObject* queued = QueueObject(*file, fileIndex, pathID, instanceID, false);
    return queued != nullptr ? queued->object : nullptr;
}

// The caller must hold the integration lock, and this method releases it on every path. Null means
// that the object is not queued, that its threaded awake is not done, or that it could not be
// registered.
Object* PathNamePersistentManager::FinishQueuedObject(int32_t instanceID)
{
    QueuedObject* queued = m_ActivationQueue->Find(instanceID);
    if (queued == nullptr || !queued->threadedAwakeDone)
    {
        UnlockIntegration();
        return nullptr;
    }
    // The pointer is copied before the erase, after which the entry must not be used.
    Object* object = queued->object;
    m_ActivationQueue->map.erase(instanceID);
    if (object != nullptr && !Object::RegisterInstanceID(object))
    {
        Object::DeleteObject(object);
        object = nullptr;
    }
    // Released before the awake, which may run for long or load further objects, so other threads
    // are not kept from the queue.
    UnlockIntegration();
    if (object != nullptr)
    {
        // Integrated on its own: checked as the load queue checks its objects.
        object->CheckConsistency();
        object->AwakeAfterLoad(kAwakeLoadedFromFile);
    }
    return object;
}

// Returns a fully integrated object, trying the cheapest source first: the object table, then a
// finished queue entry, then a read from file. Loading from file also integrates whatever else is
// queued, so other objects may wake during this call.
Object* PathNamePersistentManager::LoadObjectByInstanceID(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    if (Object* registered = FindRegisteredObject(instanceID))
        return registered;
    // The mark is per thread, so a scene being read on the loading thread does not stop the main
    // thread here. Objects from other files also pass this test.
    if (t_SceneFileRead != -1)
    {
        // A scene's objects wait for its activation, which wakes them together
        // once the current scene is gone. One finished on its own while the
        // scene is read (a damaged reference naming it) would join the current
        // scene instead, and go with it, along with the components it lists
        // that the activation still holds.
        MutexAutoLock lock(m_MainLock);
        int32_t fileIndex;
        int64_t pathID;
        if (InstanceIDToLocation(instanceID, fileIndex, pathID) && fileIndex == t_SceneFileRead)
        {
            ErrorString(kRecursiveSerializationMessage);
            return nullptr;
        }
    }
    // Not paired with an unlock here: FinishQueuedObject releases the lock whether or not it finds
    // the object.
    LockIntegration();
    if (Object* finished = FinishQueuedObject(instanceID))
        return finished;

    MutexAutoLock lock(m_MainLock);
    // The reads in this file set m_ActiveReadFile under the main lock. With that lock now held, a
    // value other than -1 means this same thread is inside a read, and integrating now would wake
    // half-read objects.
    if (m_ActiveReadFile != -1)
    {
        ErrorString(kRecursiveSerializationMessage);
        return nullptr;
    }
    Object* object = ReadAndQueueObject(instanceID);
    if (object != nullptr)
        IntegrateAllQueuedObjects();
    return object;
}

// Reads an object unless its read was already requested. An entry queued only by reference passes
// the test and gets its data now, into the object that references already point to.
Object* PathNamePersistentManager::ReadAndQueueObject(int32_t instanceID)
{
    MutexAutoLock lock(m_MainLock);
    {
        MutexAutoLock integration(m_IntegrationLock);
        QueuedObject* queued = m_ActivationQueue->Find(instanceID);
        if (queued != nullptr && queued->readRequested)
            return queued->object;
    }
    int32_t fileIndex;
    int64_t pathID;
    SerializedFile* file = GetAvailableObject(instanceID, fileIndex, pathID);
    if (file == nullptr)
        return nullptr;
    return ReadQueued(*file, fileIndex, pathID, instanceID, true);
}

// Reads entries that were queued only by reference until none is left. Reading can queue more: if
// A refers to B and B to C, three passes read A, B and C, and a fourth finds nothing. IDs are
// collected first because reading inserts into the map and would invalidate its iterators.
void PathNamePersistentManager::LoadRemainingQueuedObjects()
{
    std::vector<int32_t> unread;
    for (;;)
    {
        unread.clear();
        unread.reserve(100);
        {
            MutexAutoLock lock(m_IntegrationLock);
            for (const auto& entry : m_ActivationQueue->map)
            {
                if (!entry.second.readRequested)
                    unread.push_back(entry.first);
            }
        }
        if (unread.empty())
            return;
        for (int32_t instanceID : unread)
        {
            if (ReadAndQueueObject(instanceID) == nullptr)
            {
                // An object that cannot be read any more is dropped, so the loop ends.
                MutexAutoLock lock(m_IntegrationLock);
                QueuedObject* queued = m_ActivationQueue->Find(instanceID);
                if (queued != nullptr && !queued->readRequested)
                    queued->readRequested = true;
            }
        }
    }
}

// Repeats because waking objects can queue new ones. Registering the whole batch before waking any
// of it lets an awake find the others in the object table.
void PathNamePersistentManager::IntegrateAllQueuedObjects()
{
    MutexAutoLock lock(m_MainLock);
    for (;;)
    {
        LoadRemainingQueuedObjects();
        if (GetActivationQueueSize() == 0)
            return;
        ObjectLoadQueue loadQueue(kMemTempAlloc);
        CopyAllQueuedObjectsToLoadQueue(loadQueue);
        loadQueue.RegisterAll();
        loadQueue.AwakeAllSortedByID();
    }
}

// Sets the IDs of queued or registered objects to 0 instead of removing them, so the array stays
// parallel to the caller's pathIDs. With 14 queued, {12, 14, 16} becomes {12, 0, 16}.
void PathNamePersistentManager::FilterQueuedAndLoaded(std::vector<int32_t>& instanceIDs)
{
    {
        MutexAutoLock lock(m_IntegrationLock);
        for (int32_t& instanceID : instanceIDs)
        {
            if (m_ActivationQueue->Find(instanceID) != nullptr)
                instanceID = 0;
        }
    }
    if (!instanceIDs.empty())
        Object::ClearRegisteredInstanceIDs(instanceIDs.data(), instanceIDs.size());
}

// Reads the listed objects and what they refer to, leaving them queued for a later integration.
// Progress steps once per listed ID, with null for those skipped or not found, so the total is
// still reached.
void PathNamePersistentManager::LoadObjectsThreaded(const int32_t* instanceIDs, int count, LoadProgress* progress)
{
    MutexAutoLock lock(m_MainLock);
    std::vector<int32_t> ids(instanceIDs, instanceIDs + std::max(count, 0));
    FilterQueuedAndLoaded(ids);
    for (int32_t instanceID : ids)
    {
        Object* object = nullptr;
        int32_t fileIndex;
        int64_t pathID;
        // For an ID of 0 the location variables stay unset; they are used only when a file was
        // found.
        SerializedFile* file = instanceID != 0 ? GetAvailableObject(instanceID, fileIndex, pathID) : nullptr;
        if (file != nullptr)
            object = ReadQueued(*file, fileIndex, pathID, instanceID, true);
        if (progress != nullptr)
            progress->Step(object);
    }
    LoadRemainingQueuedObjects();
}

// Returns true when the file cannot be opened and false when the load ran, even if single objects
// failed. A count of -1 means the whole file and replaces pathIDs. On success instanceIDs matches
// the first count entries of pathIDs, with 0 for objects that were skipped.
bool PathNamePersistentManager::LoadFileCompletelyThreaded(const std::string& path, std::vector<int64_t>& pathIDs,
                                                           std::vector<int32_t>& instanceIDs, int count, bool preallocateIDs,
                                                           LoadProgress* progress)
{
    MutexAutoLock lock(m_MainLock);
    const int32_t fileIndex = InsertPathName(path, true);
    SerializedFile* file = GetStream(fileIndex);
    if (file == nullptr)
        return true;
    // Preallocated IDs are a scene's, read for its activation.
    SceneFileReadScope sceneRead(preallocateIDs ? fileIndex : t_SceneFileRead);

    if (count == -1)
    {
        pathIDs.clear();
        file->GetAllFileIDs(pathIDs);
        count = int(pathIDs.size());
        if (progress != nullptr)
            progress->AddTotal(count);
    }
    // Keeps the loops inside pathIDs: a count of 5 with three pathIDs becomes 3, and -2 becomes 0.
    count = std::max(0, std::min(count, int(pathIDs.size())));
    instanceIDs.assign(size_t(count), 0);

    InstanceIDMap& ids = *m_InstanceIDs;
    int64_t highestPathID = 0;
    for (int i = 0; i < count; ++i)
        highestPathID = std::max(highestPathID, pathIDs[size_t(i)]);
    // A range too large for 32-bit IDs falls back to IDs of their own; the
    // bound is divided, not multiplied, so a hostile 64-bit pathID cannot
    // overflow the test.
    const bool preallocate = preallocateIDs && highestPathID <= (int64_t(INT32_MAX) - 2 - int64_t(ids.highestInstanceID)) / 2;
    if (preallocate)
    {
        // With a highest ID of 1000 and pathIDs 1 to 3, the range starts at 1002, the objects get
        // 1004, 1006 and 1008, and the highest ID becomes 1008. Raising it at once makes the next
        // range start at 1010, clear of this one.
        ids.rangeStart = ids.highestInstanceID + 2;
        ids.highestInstanceID = ids.rangeEnd = int32_t(ids.rangeStart + 2 * highestPathID);
        ids.rangeFile = fileIndex;
        // A pathID below 1 has no place in the range: its object gets an ID of
        // its own (as references to it do) instead of being left out.
        bool ownIDs = false;
        for (int i = 0; i < count; ++i)
        {
            ownIDs |= pathIDs[size_t(i)] <= 0;
            instanceIDs[size_t(i)] = LocationToInstanceID(fileIndex, pathIDs[size_t(i)]);
        }
        // IDs from the new range cannot be in use yet, but an object's own ID may already be
        // queued or loaded.
        if (ownIDs)
            FilterQueuedAndLoaded(instanceIDs);
    }
    else
    {
        for (int i = 0; i < count; ++i)
            instanceIDs[size_t(i)] = LocationToInstanceID(fileIndex, pathIDs[size_t(i)]);
        FilterQueuedAndLoaded(instanceIDs);
    }

    for (int i = 0; i < count; ++i)
    {
        const int32_t instanceID = instanceIDs[size_t(i)];
        // Scene objects are not persistent.
        Object* object = instanceID != 0 ? ReadQueued(*file, fileIndex, pathIDs[size_t(i)], instanceID, !preallocate) : nullptr;
        if (progress != nullptr)
            progress->Step(object);
    }

    // Must run before the range is cleared: IDs in it are not stored, so a queued reference could
    // no longer be traced back to its place in the file.
    LoadRemainingQueuedObjects();
    if (preallocate)
    {
        ids.rangeStart = 0;
        ids.rangeEnd = 0;
        ids.rangeFile = -1;
    }
    return false;
}

// Moves the listed objects from the activation queue to the load queue, which the caller then has
// to register and wake. IDs that are not queued are skipped, so a duplicate is added once. The
// read state is not checked; the IDs must come from a load that has finished.
void PathNamePersistentManager::IntegrateQueuedObjects(const int32_t* instanceIDs, int count, ObjectLoadQueue& loadQueue)
{
    MutexAutoLock lock(m_IntegrationLock);
    loadQueue.Reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
    {
        QueuedObject* queued = m_ActivationQueue->Find(instanceIDs[i]);
        if (queued == nullptr)
            continue;
        Object* object = queued->object;
        m_ActivationQueue->map.erase(instanceIDs[i]);
        if (object != nullptr)
            loadQueue.Add(*object);
    }
}

// Empties the activation queue as well as copying it, so from here on the load queue holds the
// sole list of these objects.
void PathNamePersistentManager::CopyAllQueuedObjectsToLoadQueue(ObjectLoadQueue& loadQueue)
{
    MutexAutoLock lock(m_IntegrationLock);
    for (const auto& entry : m_ActivationQueue->map)
    {
        if (entry.second.object != nullptr)
            loadQueue.Add(*entry.second.object);
    }
    m_ActivationQueue->map.clear();
}

// The IDs arrive in hash order, not sorted, and the entries stay queued.
void PathNamePersistentManager::PushQueuedInstanceIDs(IntegrationQueue& queue)
{
    MutexAutoLock lock(m_IntegrationLock);
    for (const auto& entry : m_ActivationQueue->map)
        queue.Push(entry.first);
}

// Reads stored data into an existing object, bypassing the activation queue. The two lookups tell
// apart an object that never had a stored location from one whose data is no longer available.
bool PathNamePersistentManager::ReloadFromDisk(Object& object)
{
    MutexAutoLock lock(m_MainLock);
    int32_t fileIndex;
    int64_t pathID;
    if (!InstanceIDToLocation(object.GetInstanceID(), fileIndex, pathID))
    {
        ErrorString("Trying to reload asset from disk that is not stored on disk");
        return false;
    }
    SerializedFile* file = GetAvailableObject(object.GetInstanceID(), fileIndex, pathID);
    if (file == nullptr)
    {
        ErrorString("Trying to reload asset but can't find object on disk");
        return false;
    }
    const int32_t previousReadFile = m_ActiveReadFile;
    m_ActiveReadFile = fileIndex;
    file->ReadObject(pathID, true, true, nullptr, nullptr, object);
    object.AwakeAfterLoadThreaded();
    // Restored before AwakeAfterLoad, which may load other objects; LoadObjectByInstanceID would
    // refuse them while a read is marked active.
    m_ActiveReadFile = previousReadFile;
    object.AwakeAfterLoad(kAwakeLoadedFromFile);
    // Picks up objects that the new data refers to and that were queued during the read.
    IntegrateAllQueuedObjects();
    return true;
}

// --- The object model's interface ---

Object* PathNamePersistentManager::LoadObject(int32_t instanceID)
{
    return LoadObjectByInstanceID(instanceID);
}

// Unlike LoadObject, may return an object that is neither read nor registered yet.
Object* PathNamePersistentManager::ReadObject(int32_t instanceID)
{
    return ReadObjectQueued(instanceID);
}

// Sees objects only while they are queued, whether or not their data is read; after integration
// the result is null.
Object* PathNamePersistentManager::FindProducedObject(int32_t instanceID)
{
    MutexAutoLock lock(m_IntegrationLock);
    QueuedObject* queued = m_ActivationQueue->Find(instanceID);
    return queued != nullptr ? queued->object : nullptr;
}
