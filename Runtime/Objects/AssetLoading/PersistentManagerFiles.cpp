// The persistent manager's files, paths and instance IDs.

#include <algorithm>
#include <cstring>

#include "Runtime/Objects/AssetLoading/PersistentManagerInternal.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Files/AsyncReadManager.h"
#include "Core/Files/FileUtilities.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/FileCacherRead.h"
#include "Core/Serialize/ResourceImage.h"
#include "Core/Serialize/TypeTreeConversion.h"
#include "Core/Strings/StringUtilities.h"

namespace
{
// InitPersistentManager and CleanupPersistentManager set and clear it; other code gets it through
// GetPersistentManager.
PathNamePersistentManager* s_Manager = nullptr;

// Keeps the table sorted by key with one entry per key, which the binary search here relies on.
// With keys 0 and 2 present, setting 1 inserts between them, and setting 2 again overwrites its
// value.
void SetRemap(RemapTable& table, int32_t key, int32_t value)
{
    auto it = std::lower_bound(table.begin(), table.end(), key,
                               [](const std::pair<int32_t, int32_t>& entry, int32_t v) { return entry.first < v; });
    if (it != table.end() && it->first == key)
        it->second = value;
    else
        table.insert(it, std::make_pair(key, value));
}

// Compares the whole path as it was registered, ignoring case, so a remapped or absolute form of
// it does not match.
bool IsBuiltinResourcesPath(const std::string& path)
{
    return StrICmp(path.c_str(), "library/velko default resources") == 0 || StrICmp(path.c_str(), "library/velko editor resources") == 0;
}
} // namespace

PathNamePersistentManager* GetPersistentManager()
{
    return s_Manager;
}

void InitPersistentManager()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = VELKO_NEW(PathNamePersistentManager, kMemSerialization)();
    // The object model calls through its own pointer to the same instance, so the two are set
    // together here and cleared together in CleanupPersistentManager.
    SetPersistentManager(s_Manager);
}

void CleanupPersistentManager()
{
    if (s_Manager != nullptr)
    {
        // The object model loses its pointer before the manager is destroyed, so it cannot call
        // into it halfway through. GetPersistentManager still returns the manager while the
        // destructor runs.
        SetPersistentManager(nullptr);
        VELKO_DELETE(s_Manager, kMemSerialization);
        s_Manager = nullptr;
    }
    // Runs even when there was no manager, and otherwise after the manager has released its files.
    DestroyAsyncReadManager();
}

PathNamePersistentManager::PathNamePersistentManager()
    : m_InstanceIDs(new InstanceIDMap()), m_ActivationQueue(new ActivationQueue())
{
    RegisterValueConverters();
}

PathNamePersistentManager::~PathNamePersistentManager()
{
    {
        MutexAutoLock lock(m_MainLock);
        // Taking the main lock first and the integration lock second follows the class's lock
        // order. The destroyed lists go together with the files.
        for (size_t i = 0; i < m_Streams.size(); ++i)
            ReleaseStream(int32_t(i), true);
        // Objects read but never integrated were never registered.
        MutexAutoLock integration(m_IntegrationLock);
        for (auto& entry : m_ActivationQueue->map)
        {
            if (entry.second.object != nullptr)
                Object::DeleteObject(entry.second.object);
        }
        m_ActivationQueue->map.clear();
    }
    // Undoes the constructor's RegisterValueConverters, after the files and queued objects are
    // gone.
    ClearTypeConversions();
}

void PathNamePersistentManager::Lock()
{
    m_MainLock.Lock();
}

void PathNamePersistentManager::Unlock()
{
    m_MainLock.Unlock();
}

// --- Paths ---

int32_t PathNamePersistentManager::InsertPathName(const std::string& path, bool create)
{
    // The lower-cased path is the key and the position in m_Paths is the index. If "Level0" is
    // registered first as index 0, "level0" also yields 0, and PathIDToPathName(0) still reports
    // "Level0".
    MutexAutoLock lock(m_MainLock);
    const std::string key = ToLower(path);
    auto it = m_PathToIndex.find(key);
    if (it != m_PathToIndex.end())
        return it->second;
    if (!create)
        return -1;
    // The four vectors below grow together, so one index is valid in each of them. Growing can
    // move their elements: a reference into m_Streams, m_Paths or a remap table must not be used
    // after a call that may register a new path.
    const int32_t index = int32_t(m_Paths.size());
    m_PathToIndex.emplace(key, index);
    m_Paths.push_back(path);
    m_Streams.emplace_back();
    m_GlobalToLocal.emplace_back();
    m_LocalToGlobal.emplace_back();
    return index;
}

int32_t PathNamePersistentManager::InsertFileIdentifier(const FileIdentifier& identifier, bool create)
{
    return InsertPathName(identifier.pathName, create);
}

std::string PathNamePersistentManager::PathIDToPathName(int32_t fileIndex) const
{
    MutexAutoLock lock(m_MainLock);
    return fileIndex >= 0 && size_t(fileIndex) < m_Paths.size() ? m_Paths[size_t(fileIndex)] : std::string();
}

void PathNamePersistentManager::PathIDToPathName(int32_t fileIndex, CoreString& outPath) const
{
    const std::string path = PathIDToPathName(fileIndex);
    outPath.assign(path.c_str(), path.size());
}

// The list stays sorted by path ignoring case, which the binary search needs. To change an entry,
// remove it with an empty actual path first and then add the new one. GetStream reads the list
// when it opens a file, so a file already open is not affected.
void PathNamePersistentManager::SetPathRemap(const std::string& path, const std::string& actualPath)
{
    MutexAutoLock lock(m_MainLock);
    auto less = [](const std::pair<std::string, std::string>& entry, const std::string& name)
    { return StrICmp(entry.first.c_str(), name.c_str()) < 0; };
    auto it = std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), path, less);
    const bool present = it != m_PathRemap.end() && StrICmp(it->first.c_str(), path.c_str()) == 0;
    if (actualPath.empty())
    {
        if (present)
            m_PathRemap.erase(it);
    }
    else if (!present)
    {
        m_PathRemap.insert(it, std::make_pair(path, actualPath));
    }
}

// --- Files ---

SerializedFile* PathNamePersistentManager::GetStream(int32_t fileIndex)
{
    if (fileIndex < 0 || size_t(fileIndex) >= m_Streams.size())
        return nullptr;
    StreamEntry& entry = m_Streams[size_t(fileIndex)];
    if (entry.file != nullptr)
        return entry.file;
    const std::string& path = m_Paths[size_t(fileIndex)];
    if (path.empty())
        return nullptr;

    std::string actualPath;
    for (const auto& remap : m_PathRemap)
    {
        if (StrICmp(remap.first.c_str(), path.c_str()) == 0)
            actualPath = remap.second;
    }
    // Without a remap entry the registered path is made absolute; a remapped path is used just as
    // it was given.
    if (actualPath.empty())
        actualPath = PathToAbsolutePath(path.c_str());
    // A missing file returns before the load result and failure text are touched, so they keep
    // their earlier values.
    if (!IsFileCreated(actualPath))
        return nullptr;

    // Tests the registered path, not the actual one, so a built-in resource file keeps its option
    // when it is remapped.
    const int32_t options = IsBuiltinResourcesPath(path) ? int32_t(kSerializedFileIsBuiltinResources) : 0;
    ResourceImageGroup images;
    // The position in this array is the image's index in the group. The extension is added to the
    // full file name: "a.assets" looks for "a.assets.resG", "a.assets.res" and "a.assets.resS".
    // The image flag is true for the last one alone.
    static const char* const kImageExtensions[ResourceImageGroup::kResourceImageCount] = {"resG", "res", "resS"};
    for (int i = 0; i < ResourceImageGroup::kResourceImageCount; ++i)
    {
        const std::string imagePath = actualPath + "." + kImageExtensions[i];
        if (IsFileCreated(imagePath))
            images.resourceImages[i] = VELKO_NEW(ResourceImage, kMemResource)(imagePath.c_str(), i == 2);
    }

    SerializedFile* file = SerializedFile::Create();
    entry.loadResult = file->Open(actualPath, images, FileCacherRead::kSerializedFileCacheSize, options);
    // Copied before the file is released below, since GetLoadFailure needs the text when the file
    // object is gone.
    entry.loadFailure = file->GetOpenFailure();
    if (entry.loadResult != kSerializedFileRead)
    {
        file->Release();
        return nullptr;
    }
    // Must come before RegisterExternals, which can register new paths and so move the elements
    // that entry and path refer to. Neither is used after that call.
    entry.file = file;
    RegisterExternals(fileIndex, *file);
    return file;
}

// Builds the two tables that translate between a file's own reference IDs and the manager's file
// indices. If file 4 has externals with indices 7 and 2, local to global becomes 0→4, 1→7, 2→2,
// and global to local becomes 2→2, 4→0, 7→1.
void PathNamePersistentManager::RegisterExternals(int32_t fileIndex, SerializedFile& file)
{
    const std::deque<FileIdentifier>& externals = file.GetExternalReferences();
    for (size_t n = 1; n <= externals.size(); ++n)
    {
        // Fetched into a local before the tables are indexed, because registering the external can
        // move them.
        const int32_t global = InsertFileIdentifier(externals[n - 1], true);
        SetRemap(m_GlobalToLocal[size_t(fileIndex)], global, int32_t(n));
        SetRemap(m_LocalToGlobal[size_t(fileIndex)], int32_t(n), global);
    }
    // Written after the externals, so ID 0 wins for the file itself even if it also appears among
    // its own externals.
    SetRemap(m_GlobalToLocal[size_t(fileIndex)], fileIndex, 0);
    SetRemap(m_LocalToGlobal[size_t(fileIndex)], 0, fileIndex);
}

// Closes the file but keeps its index, load result and instance IDs, so a later GetStream can
// reopen it under the same IDs. The remap tables are emptied and filled again by RegisterExternals
// on reopening. A destroyed list that is kept still hides its objects then.
void PathNamePersistentManager::ReleaseStream(int32_t fileIndex, bool freeDestroyedList)
{
    StreamEntry& entry = m_Streams[size_t(fileIndex)];
    if (entry.file != nullptr)
    {
        entry.file->Release();
        entry.file = nullptr;
    }
    if (freeDestroyedList)
        entry.destroyed.reset();
    m_GlobalToLocal[size_t(fileIndex)].clear();
    m_LocalToGlobal[size_t(fileIndex)].clear();
}

std::string PathNamePersistentManager::GetLoadError(const std::string& path)
{
    MutexAutoLock lock(m_MainLock);
    const int32_t fileIndex = InsertPathName(path, true);
    // Called for its effect on the entry. The entry is indexed afresh afterwards, since opening
    // may have moved m_Streams.
    GetStream(fileIndex);
    const int32_t result = fileIndex >= 0 ? m_Streams[size_t(fileIndex)].loadResult : kSerializedFileFailed;
    if (result == kSerializedFileRead)
        return std::string();
    if (result == kSerializedFileNewerVersion)
        return FormatString("Failed to load '%s' because its serialized file version is higher than what this version of Velko supports.",
                            path.c_str());
    return FormatString("Unknown error occurred while loading '%s'.", path.c_str());
}

std::string PathNamePersistentManager::GetLoadFailure(const std::string& path)
{
    MutexAutoLock lock(m_MainLock);
    const int32_t fileIndex = InsertPathName(path, true);
    GetStream(fileIndex);
    return fileIndex >= 0 ? m_Streams[size_t(fileIndex)].loadFailure : std::string();
}

// Registers the file under `path` while its bytes come from `actualPath`, bypassing the remap list
// and the resource images. Once it is open, GetStream returns it for that path without looking on
// disk.
bool PathNamePersistentManager::LoadExternalStream(const std::string& path, const std::string& actualPath, int32_t flags, uint32_t offset,
                                                   int64_t size)
{
    MutexAutoLock lock(m_MainLock);
    const int32_t fileIndex = InsertPathName(path, true);
    StreamEntry& entry = m_Streams[size_t(fileIndex)];
    if (entry.file != nullptr)
    {
        ErrorString("Tryng to load a stream which is already loaded.");
        return false;
    }
    if (!IsFileCreated(actualPath))
        return false;
    SerializedFile* file = SerializedFile::Create();
    entry.loadResult = file->Open(actualPath, ResourceImageGroup(), FileCacherRead::kSerializedFileCacheSize, flags, offset, size);
    entry.loadFailure = file->GetOpenFailure();
    if (entry.loadResult != kSerializedFileRead)
    {
        file->Release();
        return false;
    }
    // The mark makes UnloadNonDirtyStreams keep the file: GetStream knows neither the actual path
    // nor the offset and size given here, so it could not open the same data again.
    file->SetIsExternalStream(true);
    entry.file = file;
    RegisterExternals(fileIndex, *file);
    // Taken while the main lock is held, in the class's lock order. The set has its own lock so
    // that IsFileLoaded need not wait for the main lock, which is held while files are opened.
    MutexAutoLock pathLock(m_PathSetLock);
    m_ExternalStreamPaths.insert(path);
    return true;
}

// An unknown path or a closed file changes nothing, and its destroyed list is then kept whatever
// the flag says. Instance IDs of the file's objects remain valid.
void PathNamePersistentManager::UnloadStream(const std::string& path, bool freeDestroyedList)
{
    MutexAutoLock lock(m_MainLock);
    const int32_t fileIndex = InsertPathName(path, false);
    if (fileIndex < 0 || m_Streams[size_t(fileIndex)].file == nullptr)
        return;
    ReleaseStream(fileIndex, freeDestroyedList);
    MutexAutoLock pathLock(m_PathSetLock);
    m_ExternalStreamPaths.erase(path);
}

// Neither registers the path nor opens the file, unlike GetLoadError.
bool PathNamePersistentManager::IsStreamLoaded(const std::string& path)
{
    MutexAutoLock lock(m_MainLock);
    const int32_t fileIndex = InsertPathName(path, false);
    return fileIndex >= 0 && m_Streams[size_t(fileIndex)].file != nullptr;
}

// Answers for files opened by LoadExternalStream, not for those GetStream opened itself. The path
// must be spelled as it was there, letter case included.
bool PathNamePersistentManager::IsFileLoaded(const std::string& path)
{
    MutexAutoLock pathLock(m_PathSetLock);
    return m_ExternalStreamPaths.count(path) != 0;
}

void PathNamePersistentManager::UnloadNonDirtyStreams()
{
    MutexAutoLock lock(m_MainLock);
    int released = 0;
    int stillOpen = 0;
    for (size_t i = 0; i < m_Streams.size(); ++i)
    {
        StreamEntry& entry = m_Streams[i];
        if (entry.file == nullptr)
            continue;
        // A file counts as dirty when objects were removed from its object list by
        // MakeObjectUnpersistent.
        const bool dirty = entry.destroyed != nullptr && !entry.destroyed->empty();
        if (entry.file->IsExternalStream() || dirty)
        {
            ++stillOpen;
            continue;
        }
        ReleaseStream(int32_t(i), false);
        ++released;
    }
    // With five files open, one of them external and one dirty, this reports 3 unloaded and 2
    // still loaded.
    PrintConsole("Unloading %d Unused Serialized files (Serialized files now loaded: %d)\n", released, stillOpen);
}

std::vector<std::string> PathNamePersistentManager::GetReferencedPaths(int32_t fileIndex)
{
    MutexAutoLock lock(m_MainLock);
    std::vector<std::string> paths;
    if (fileIndex < 0 || size_t(fileIndex) >= m_LocalToGlobal.size())
        return paths;
    // The table is sorted by reference ID, so the path of ID n lands at position n - 1; ID 0, the
    // file itself, is skipped. The file is not opened, and a closed file's table is empty unless
    // writing added references to it.
    for (const std::pair<int32_t, int32_t>& entry : m_LocalToGlobal[size_t(fileIndex)])
    {
        if (entry.first > 0)
            paths.push_back(m_Paths[size_t(entry.second)]);
    }
    return paths;
}

// --- Instance IDs ---

int32_t PathNamePersistentManager::LocationToInstanceID(int32_t fileIndex, int64_t pathID)
{
    if (fileIndex == -1)
        return 0;
    InstanceIDMap& ids = *m_InstanceIDs;
    // Only the range's own pathIDs take its IDs: any other one (a reference to
    // an object the load does not list) would land on an ID that belongs, or
    // will belong, to another object.
    if (fileIndex == ids.rangeFile && pathID > 0 && pathID <= (int64_t(ids.rangeEnd) - ids.rangeStart) / 2)
        return int32_t(int64_t(ids.rangeStart) + 2 * pathID);
    const std::pair<int32_t, int64_t> location(fileIndex, pathID);
    auto it = ids.locationToID.find(location);
    if (it != ids.locationToID.end())
        return it->second;
    // Steps by two so that stored objects keep even IDs. The two maps are exact inverses and must
    // change together, as they also do in RemoveInstanceID.
    ids.highestInstanceID += 2;
    ids.locationToID.emplace(location, ids.highestInstanceID);
    ids.idToLocation.emplace(ids.highestInstanceID, location);
    return ids.highestInstanceID;
}

bool PathNamePersistentManager::InstanceIDToLocation(int32_t instanceID, int32_t& outFileIndex, int64_t& outPathID) const
{
    const InstanceIDMap& ids = *m_InstanceIDs;
    // The inverse of the range rule in LocationToInstanceID: with a range starting at 1000, ID
    // 1006 gives pathID 3. These IDs are answered without the maps.
    if (ids.rangeFile != -1 && instanceID >= ids.rangeStart && instanceID <= ids.rangeEnd)
    {
        outFileIndex = ids.rangeFile;
        outPathID = (int64_t(instanceID) - ids.rangeStart) / 2;
        return true;
    }
    auto it = ids.idToLocation.find(instanceID);
    if (it == ids.idToLocation.end())
    {
        // Callers may read the outputs after a failure, so they are set to no file and no object.
        outFileIndex = -1;
        outPathID = 0;
        return false;
    }
    outFileIndex = it->second.first;
    outPathID = it->second.second;
    return true;
}

void PathNamePersistentManager::RemoveInstanceID(int32_t instanceID)
{
    InstanceIDMap& ids = *m_InstanceIDs;
    auto it = ids.idToLocation.find(instanceID);
    if (it == ids.idToLocation.end())
        return;
    // The location is read through the iterator, so this erase has to come before the one that
    // invalidates it.
    ids.locationToID.erase(it->second);
    ids.idToLocation.erase(it);
}

int32_t PathNamePersistentManager::GetInstanceIDFromPathAndFileID(const std::string& path, int64_t pathID)
{
    MutexAutoLock lock(m_MainLock);
    return LocationToInstanceID(InsertPathName(path, true), pathID);
}

bool PathNamePersistentManager::InstanceIDToSerializedObjectIdentifier(int32_t instanceID, int32_t& outFileIndex, int64_t& outPathID)
{
    MutexAutoLock lock(m_MainLock);
    return InstanceIDToLocation(instanceID, outFileIndex, outPathID);
}

// File ID 0 means the active read file; other IDs go through that file's table. If it maps 1 to
// file 7, the reference (1, 12) gives the instance ID of object 12 in file 7. PathID 0 is a null
// reference.
int32_t PathNamePersistentManager::PersistentIdentifierToInstanceID(int32_t fileID, int64_t pathID)
{
    if (pathID == 0 || m_ActiveReadFile < 0)
        return 0;
    int32_t fileIndex = m_ActiveReadFile;
    if (fileID != 0)
    {
        const int32_t* global = FindRemap(m_LocalToGlobal[size_t(m_ActiveReadFile)], fileID);
        if (global == nullptr)
            return 0;
        fileIndex = *global;
    }
    const int32_t instanceID = LocationToInstanceID(fileIndex, pathID);
    // The ID is returned whether or not the load yields an object.
    if (m_LoadOnResolve && instanceID != 0)
        InstanceIDToObjectThreadSafe(instanceID, true);
    return instanceID;
}

PersistentFileLocation PathNamePersistentManager::InstanceIDToPersistentIdentifier(int32_t instanceID)
{
    int32_t global;
    int64_t pathID;
    if (instanceID == 0 || m_ActiveWriteFile < 0 || !InstanceIDToLocation(instanceID, global, pathID))
        return PersistentFileLocation();
    // The written file itself, also before it was ever opened.
    if (global == m_ActiveWriteFile)
        return PersistentFileLocation{0, pathID};
    RemapTable& globalToLocal = m_GlobalToLocal[size_t(m_ActiveWriteFile)];
    if (const int32_t* local = FindRemap(globalToLocal, global))
        return PersistentFileLocation{*local, pathID};

    // The written file references one more file.
    FileIdentifier external;
    CoreString path;
    PathIDToPathName(global, path);
    external.pathName.assign(path.c_str(), path.size());
    RemapTable& localToGlobal = m_LocalToGlobal[size_t(m_ActiveWriteFile)];
    int32_t fileID = 1;
    // In an open file the new external is last in its list, and IDs count from 1, so the list's
    // size is its ID. Without an open file the next ID is one above the highest in the table: 1
    // and 2 present give 3, an empty table gives 1.
    if (SerializedFile* file = m_Streams[size_t(m_ActiveWriteFile)].file)
    {
        file->AddExternalRef(external);
        fileID = int32_t(file->GetExternalReferences().size());
    }
    else
    {
        for (const std::pair<int32_t, int32_t>& entry : localToGlobal)
            fileID = std::max(fileID, entry.first + 1);
    }
    // Recording both directions lets the next reference to this file find its ID above instead of
    // adding a second external.
    SetRemap(globalToLocal, global, fileID);
    SetRemap(localToGlobal, fileID, global);
    return PersistentFileLocation{fileID, pathID};
}

bool PathNamePersistentManager::IsDestroyed(int32_t fileIndex, int64_t pathID) const
{
    const StreamEntry& entry = m_Streams[size_t(fileIndex)];
    return entry.destroyed != nullptr && std::find(entry.destroyed->begin(), entry.destroyed->end(), pathID) != entry.destroyed->end();
}

// Opens the object's file if needed. The null check has to precede IsDestroyed, which indexes
// m_Streams without a range check. The outputs are filled even when null is returned for a known
// ID.
SerializedFile* PathNamePersistentManager::GetAvailableObject(int32_t instanceID, int32_t& outFileIndex, int64_t& outPathID)
{
    if (!InstanceIDToLocation(instanceID, outFileIndex, outPathID))
        return nullptr;
    SerializedFile* file = GetStream(outFileIndex);
    if (file == nullptr || !file->IsAvailable(outPathID) || IsDestroyed(outFileIndex, outPathID))
        return nullptr;
    return file;
}

int32_t PathNamePersistentManager::GetSerializedClassID(int32_t instanceID)
{
    MutexAutoLock lock(m_MainLock);
    int32_t fileIndex;
    int64_t pathID;
    SerializedFile* file = GetAvailableObject(instanceID, fileIndex, pathID);
    return file != nullptr ? file->GetClassID(pathID) : -1;
}

// An object whose stored class is unknown to this program, or abstract, counts as unavailable,
// since no instance could be produced from it.
bool PathNamePersistentManager::IsObjectAvailable(int32_t instanceID)
{
    const int32_t classID = GetSerializedClassID(instanceID);
    const Object::RTTI* rtti = classID >= 0 ? Object::ClassIDToRTTI(classID) : nullptr;
    return rtti != nullptr && !rtti->isAbstract;
}

// Appends to both lists without clearing them, keeping each pathID and its class ID at matching
// positions. Destroyed objects are left out, and a file that cannot be opened adds nothing.
void PathNamePersistentManager::GetAllFileIDsAndClassIDs(const std::string& path, std::vector<int64_t>& outPathIDs,
                                                         std::vector<int32_t>& outClassIDs)
{
    MutexAutoLock lock(m_MainLock);
    const int32_t fileIndex = InsertPathName(path, true);
    SerializedFile* file = GetStream(fileIndex);
    if (file == nullptr)
        return;
    std::vector<int64_t> pathIDs;
    file->GetAllFileIDs(pathIDs);
    for (int64_t pathID : pathIDs)
    {
        if (IsDestroyed(fileIndex, pathID))
            continue;
        outPathIDs.push_back(pathID);
        outClassIDs.push_back(file->GetClassID(pathID));
    }
}

void PathNamePersistentManager::GetAllFileIDs(const std::string& path, std::vector<int64_t>& outPathIDs)
{
    std::vector<int32_t> classIDs;
    GetAllFileIDsAndClassIDs(path, outPathIDs, classIDs);
}

// An object that is loaded and already not persistent is left as it is. One that is not loaded
// still loses its mapping.
void PathNamePersistentManager::MakeObjectUnpersistent(int32_t instanceID, MakeUnpersistentMode mode)
{
    Object* object = FindRegisteredObject(instanceID);
    if (object != nullptr && !object->IsPersistent())
        return;
    MutexAutoLock lock(m_MainLock);
    int32_t fileIndex;
    int64_t pathID;
    // The location must be read before RemoveInstanceID forgets it. The entry is fetched after
    // GetStream, which may move m_Streams.
    if (mode == kRemoveFromFileObjectList && InstanceIDToLocation(instanceID, fileIndex, pathID) && GetStream(fileIndex) != nullptr)
    {
        StreamEntry& entry = m_Streams[size_t(fileIndex)];
        if (entry.destroyed == nullptr)
            entry.destroyed.reset(new std::vector<int64_t>());
        entry.destroyed->push_back(pathID);
    }
    // Asking for the same location later through the maps creates a new instance ID.
    RemoveInstanceID(instanceID);
    if (object != nullptr)
        object->SetIsPersistent(false);
}

void PathNamePersistentManager::SuggestHighestInstanceID()
{
    {
        // The lock is released before the object counter is reset. A counter of 9998 becomes
        // 10000, so the next stored object gets 10002; one already at 12000 stays.
        MutexAutoLock lock(m_MainLock);
        if (m_InstanceIDs->highestInstanceID <= 9999)
            m_InstanceIDs->highestInstanceID = 10000;
    }
    Object::ResetInstanceIDCounter();
}

// --- The object model's interface ---

bool PathNamePersistentManager::GetFileOfObject(int32_t instanceID, std::string& outPath, int64_t& outPathID)
{
    MutexAutoLock lock(m_MainLock);
    int32_t fileIndex = -1;
    if (!InstanceIDToLocation(instanceID, fileIndex, outPathID))
        return false;
    // This is the path as first given, not a remapped one. On failure outPath is left unchanged,
    // while outPathID is set to 0.
    outPath = PathIDToPathName(fileIndex);
    return true;
}

PersistentFileLocation PathNamePersistentManager::InstanceIDToFileLocation(int32_t instanceID)
{
    MutexAutoLock lock(m_MainLock);
    // The file ID returned is relative to the active write file, and the call may add an external
    // to that file.
    return InstanceIDToPersistentIdentifier(instanceID);
}

int32_t PathNamePersistentManager::FileLocationToInstanceID(const PersistentFileLocation& location)
{
    MutexAutoLock lock(m_MainLock);
    // Resolved against the active read file. The lock is taken here because the called method does
    // not take it.
    return PersistentIdentifierToInstanceID(location.fileID, location.pathID);
}

bool PathNamePersistentManager::IsObjectLoadable(int32_t instanceID)
{
    return IsObjectAvailable(instanceID);
}

void PathNamePersistentManager::RaiseInstanceIDCounter()
{
    SuggestHighestInstanceID();
}

void PathNamePersistentManager::GetFileObjects(const std::string& filePath, std::vector<PersistentFileObject>& outObjects)
{
    std::vector<int64_t> pathIDs;
    std::vector<int32_t> classIDs;
    GetAllFileIDsAndClassIDs(filePath, pathIDs, classIDs);
    // Pairs the two lists by position and appends to what outObjects already holds.
    for (size_t i = 0; i < pathIDs.size(); ++i)
        outObjects.push_back(PersistentFileObject{pathIDs[i], classIDs[i]});
}

int32_t PathNamePersistentManager::GetInstanceIDForFileLocation(const std::string& filePath, int64_t localIdentifier)
{
    return GetInstanceIDFromPathAndFileID(filePath, localIdentifier);
}
