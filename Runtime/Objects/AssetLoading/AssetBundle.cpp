/*
 * Finds assets in loaded bundles, keeps a registry of those bundles and works out what to load
 * with an asset and in which order. OpenAssetBundleFromWebStream finds the bundle object in a
 * finished container, ties it to the stream and to a cache folder if there is one, and registers
 * it with its scenes. FindInContainer turns a name into table entries; LoadPreloadSet takes an
 * entry's slice, widens it through the registered dependencies, sorts it and loads it. The
 * registry holds plain pointers, so a bundle's destructor gives back its sources and then takes
 * itself out.
 */
#include "Runtime/Objects/AssetLoading/AssetBundle.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "Runtime/Objects/AssetLoading/CachingManager.h"
#include "Runtime/Objects/AssetLoading/FileStream.h"
#include "Runtime/Objects/AssetLoading/PathNamePersistentManager.h"
#include "Runtime/Objects/AssetLoading/WebStream.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Core/Misc/StaticInitialize.h"
#include "Core/Strings/PathUtilities.h"
#include "Core/Serialize/TransferKinds.h"

// --- The bundle ---

AssetBundle::AssetBundle(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    SetHideFlags(kHideAndDontSave);
}

AssetBundle::~AssetBundle()
{
    if (m_WebStream != nullptr)
    {
        m_WebStream->Release();
        m_WebStream = nullptr;
    }
    if (m_CacheFolderLock != nullptr)
    {
        // The folder name lives in the lock object, so the in-use mark is cleared before the
        // reset. Until then Cache::FreeSpace passes this folder over.
        GetCachingManager().GetCurrentCache().RemoveInUse(m_CacheFolderLock->folder);
        m_CacheFolderLock.reset();
    }
    // A pointer left in the registry would dangle at the next lookup. After the engine's clean-up
    // there is no registry left to update.
    if (AssetBundleManager* manager = GetLoadedSceneBundleRegistry())
        manager->RemoveBundle(*this);
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(AssetBundle)
VELKO_IMPLEMENT_CLASS(AssetBundle)

void AssetBundle::SetWebStreamSource(WebStream* stream)
{
    // The new stream is retained before the old one is released, so setting the stream already
    // held can't drop its last reference in between.
    if (stream != nullptr)
        stream->Retain();
    if (m_WebStream != nullptr)
        m_WebStream->Release();
    m_WebStream = stream;
}

void AssetBundle::SetCacheFolderLock(std::unique_ptr<CacheFolderLock> lock)
{
    // Unmark first, mark second: when both locks name the same folder, the other order would leave
    // it unmarked while still held.
    if (m_CacheFolderLock != nullptr)
        GetCachingManager().GetCurrentCache().RemoveInUse(m_CacheFolderLock->folder);
    m_CacheFolderLock = std::move(lock);
    if (m_CacheFolderLock != nullptr)
        GetCachingManager().GetCurrentCache().AddInUse(m_CacheFolderLock->folder);
}

// The result is a range because several entries may share a key; an unknown name gives an empty
// one. Only the wanted name is folded, and only its ASCII letters, so a key has to be stored in
// lower case with forward slashes to be found.
AssetBundle::Range AssetBundle::FindInContainer(const std::string& name) const
{
    std::string wanted = name;
    for (char& c : wanted)
    {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        else if (c == '\\')
            c = '/';
    }
    // A bare name is swapped for the first full key, in key order, whose last component matches.
    // "Hero" becomes "hero"; the key "assets/units/hero.prefab" loses its extension and folders,
    // matches, and is then looked up whole. A name with a slash skips this scan and must equal a
    // complete key.
    if (wanted.find('/') == std::string::npos)
    {
        const size_t dot = wanted.rfind('.');
        const bool hasExtension = dot != std::string::npos && dot + 1 < wanted.size();
        for (const auto& entry : m_Container)
        {
            std::string candidate = entry.first;
            if (!hasExtension)
            {
                const size_t keyDot = candidate.rfind('.');
                const size_t keySlash = candidate.rfind('/');
                // A dot before the last slash belongs to a folder: "assets/v1.2/hero" keeps its
                // full text, since cutting there would lose the file name.
                if (keyDot != std::string::npos && (keySlash == std::string::npos || keyDot > keySlash))
                    candidate.erase(keyDot);
            }
            const size_t slash = candidate.rfind('/');
            const std::string component = slash == std::string::npos ? candidate : candidate.substr(slash + 1);
            if (component == wanted)
            {
                wanted = entry.first;
                break;
            }
        }
    }
    return m_Container.equal_range(wanted);
}

void AssetBundle::GetPreloadSlice(const AssetInfo& info, std::vector<int32_t>& outInstanceIDs) const
{
    outInstanceIDs.clear();
    // The sum is taken in 64 bits, so a large stored index plus size can't wrap. With a table of
    // 10, index 8 and size 5 give 8 to 10, two IDs; index 12 gives 10 to 10, none; a negative size
    // counts as 0.
    const int64_t table = int64_t(m_PreloadTable.size());
    const int64_t begin = std::clamp<int64_t>(info.preloadIndex, 0, table);
    const int64_t end = std::clamp<int64_t>(int64_t(info.preloadIndex) + std::max<int64_t>(info.preloadSize, 0), begin, table);
    for (int64_t i = begin; i < end; ++i)
        outInstanceIDs.push_back(m_PreloadTable[size_t(i)].GetInstanceID());
}

// --- The manager ---

namespace
{
constinit StaticGlobal<AssetBundleManager> s_AssetBundleManager("AssetBundleManager", kMemFile);
// The variable exists for its initialiser, which registers the global before the engine starts;
// the manager itself is created later, at initialisation.
[[maybe_unused]] int s_AssetBundleManagerRegistered = s_AssetBundleManager.Register(kStaticGlobalCreateOnInitialize, 1);
} // namespace

AssetBundleManager* GetLoadedSceneBundleRegistry()
{
    return s_AssetBundleManager.Get();
}

// The pointer returned points into the sorted vector, so it holds only until the next AddBundle or
// RemoveBundle.
const AssetBundleManager::BundleEntry* AssetBundleManager::FindBundleByName(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    auto at = std::lower_bound(m_Bundles.begin(), m_Bundles.end(), name,
                               [](const BundleEntry& entry, const char* wanted) { return std::strcmp(entry.name.c_str(), wanted) < 0; });
    // lower_bound stops at the first name not below the wanted one, which need not be equal. With
    // "a" and "c" stored, "b" lands on "c" and is turned down here.
    if (at == m_Bundles.end() || std::strcmp(name, at->name.c_str()) < 0)
        return nullptr;
    return &*at;
}

AssetBundle* AssetBundleManager::FindSceneBundle(const std::string& sceneName) const
{
    auto found = m_Scenes.find(sceneName);
    return found != m_Scenes.end() ? found->second : nullptr;
}

void AssetBundleManager::AddBundle(const std::string& name, AssetBundle& bundle, const std::vector<std::string>& sceneNames)
{
    // Inserting at the lower bound keeps the vector in strcmp order, which the binary search in
    // FindBundleByName depends on.
    auto at = std::lower_bound(m_Bundles.begin(), m_Bundles.end(), name,
                               [](const BundleEntry& entry, const std::string& wanted) { return std::strcmp(entry.name.c_str(), wanted.c_str()) < 0; });
    if (at != m_Bundles.end() && at->name == name)
        at->bundle = &bundle;
    else
        m_Bundles.insert(at, BundleEntry{name, &bundle});
    // When two bundles carry the same scene, the one added last answers for it.
    for (const std::string& scene : sceneNames)
        m_Scenes[scene] = &bundle;
}

// Entries are matched by address, not by name, so a bundle is taken out under every name and scene
// it holds. remove_if keeps the order of the rest, and the vector stays sorted.
void AssetBundleManager::RemoveBundle(const AssetBundle& bundle)
{
    m_Bundles.erase(std::remove_if(m_Bundles.begin(), m_Bundles.end(), [&](const BundleEntry& entry) { return entry.bundle == &bundle; }),
                    m_Bundles.end());
    for (auto it = m_Scenes.begin(); it != m_Scenes.end();)
        it = it->second == &bundle ? m_Scenes.erase(it) : std::next(it);
}

// --- Paths ---

std::string GetArchiveFolderName(const std::string& name)
{
    // rfind with position 0 tests the prefix alone. "CAB-12" gives "CAB-12/".
    if (name.rfind("CustomAssetBundle", 0) == 0 || name.rfind("CAB", 0) == 0)
        return name + "/";
    if (name.rfind("BuildPlayer", 0) == 0)
    {
        // Here the folders and the last extension go: "BuildPlayer-Main.sharedAssets" gives
        // "BuildPlayer-Main/", the same folder as "BuildPlayer-Main". Names with none of these
        // prefixes give an empty string, which GetContainerFileRegisteredName takes as having no
        // archive folder.
        const size_t slash = name.rfind('/');
        std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
        const size_t dot = last.rfind('.');
        if (dot != std::string::npos)
            last.erase(dot);
        return last + "/";
    }
    return std::string();
}

std::string GetArchiveFolderPath(const std::string& name)
{
    return "archive:/" + GetArchiveFolderName(name);
}

namespace
{

// Gives the name of the container's first file, from which the archive folder is named. An
// in-memory stream answers from its entries, a cached download from the names kept with its folder
// lock, and other bundles from the file name set on them.
std::string ContainerFileNameOf(const AssetBundle& bundle)
{
    if (WebStream* stream = bundle.GetWebStreamSource())
    {
        FileStream* fileStream = stream->GetFileStream();
        if (fileStream != nullptr && fileStream->IsInMemory())
        {
            // The entry lock is held until the name has been copied into the result.
            MutexAutoLock lock(fileStream->GetEntryLock());
            return fileStream->GetEntries().empty() ? std::string() : fileStream->GetEntries().front().name;
        }
    }
    if (const CacheFolderLock* lock = bundle.GetCacheFolderLock())
        return lock->names.empty() ? std::string() : lock->names.front();
    return bundle.GetContainerFileName();
}
} // namespace

std::string GetStreamedScenePathName(const AssetBundleManager* manager, const std::string& sceneName)
{
    const AssetBundle* bundle = manager != nullptr ? manager->FindSceneBundle(sceneName) : nullptr;
    if (bundle == nullptr)
        return std::string();
    // The path has to agree with the one the file was registered under. For scene "Main" in a
    // container whose first file is "BuildPlayer-Main", the file "BuildPlayer-Main" is sought in
    // "archive:/BuildPlayer-Main/".
    return AppendPathName(GetArchiveFolderPath(ContainerFileNameOf(*bundle)), "BuildPlayer-" + sceneName);
}

bool IsSerializedFileName(const std::string& path)
{
    // Only the last component is examined, so "v1.2/data" has no extension and counts. The
    // comparison is case-sensitive.
    const size_t slash = path.rfind('/');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = last.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : last.substr(dot + 1);
    return extension.empty() || extension == "assets" || extension == "sharedAssets";
}

std::string GetContainerFileRegisteredName(const std::string& firstFileName, const std::string& name)
{
    // With first file "CAB-12", "CAB-12.sharedAssets" becomes
    // "archive:/CAB-12/CAB-12.sharedAssets"; with first file "data", names stay as they are.
    return GetArchiveFolderName(firstFileName).empty() ? name : GetArchiveFolderPath(firstFileName) + name;
}

AssetBundle* OpenAssetBundleFromWebStream(WebStream& stream, std::string& outError)
{
    outError.clear();
    if (stream.IsFailed())
    {
        outError = stream.GetError();
        return nullptr;
    }
    FileStream* fileStream = stream.GetFileStream();
    // A missing file stream gives an empty list and so fails the check below, which is why
    // fileStream is used further down without another null test.
    const std::vector<FileStreamEntry> entries = fileStream != nullptr ? fileStream->CopyEntries() : std::vector<FileStreamEntry>();
    PathNamePersistentManager* persistent = GetPersistentManager();
    if (entries.empty() || persistent == nullptr)
    {
        outError = "The downloaded container holds no files.";
        return nullptr;
    }
    AssetBundle* bundle = nullptr;
    std::vector<std::string> scenes;
    for (const FileStreamEntry& entry : entries)
    {
        if (!IsSerializedFileName(entry.name))
            continue;
        // "BuildPlayer-Main" yields the scene "Main", 12 being the length of the prefix. A dot
        // marks a companion file such as "BuildPlayer-Main.sharedAssets", not a scene.
        if (entry.name.rfind("BuildPlayer-", 0) == 0 && entry.name.find('.') == std::string::npos)
            scenes.push_back(entry.name.substr(12));
        const std::string path = GetContainerFileRegisteredName(entries.front().name, entry.name);
        // The loop runs on after the bundle is found, because later entries may still name scenes.
        // Files the persistent manager has not loaded can't be searched.
        if (bundle != nullptr || !persistent->IsFileLoaded(path))
            continue;
        std::vector<int64_t> fileIDs;
        std::vector<int32_t> classIDs;
        persistent->GetAllFileIDsAndClassIDs(path, fileIDs, classIDs);
        // The two lists are parallel, and the shorter one sets the limit. An object that doesn't
        // resolve leaves bundle null, and the search goes on.
        for (size_t i = 0; i < fileIDs.size() && i < classIDs.size() && bundle == nullptr; ++i)
        {
            if (classIDs[i] == ClassID::AssetBundle)
                bundle = PPtr<AssetBundle>::FromInstanceID(persistent->GetInstanceIDFromPathAndFileID(path, fileIDs[i])).Get();
        }
    }
    if (bundle == nullptr)
    {
        outError = "The downloaded container holds no asset bundle.";
        return nullptr;
    }
    // Sources are attached only after the last failure return, so no error path has to undo them.
    // The bundle takes its own reference to the stream.
    bundle->SetWebStreamSource(&stream);
    if (!fileStream->IsInMemory() && !fileStream->GetCommittedPath().empty())
    {
        auto lock = std::make_unique<CacheFolderLock>();
        lock->folder = fileStream->GetCommittedPath();
        // The names keep the container's order, since ContainerFileNameOf relies on the first one.
        for (const FileStreamEntry& entry : entries)
            lock->names.push_back(entry.name);
        lock->lock.Acquire(lock->folder);
        bundle->SetCacheFolderLock(std::move(lock));
    }
    if (AssetBundleManager* manager = GetLoadedSceneBundleRegistry())
        manager->AddBundle(bundle->m_AssetBundleName.empty() ? bundle->GetName() : bundle->m_AssetBundleName, *bundle, scenes);
    return bundle;
}

// --- Preload order ---

namespace
{
// The sort key of one object. Scripts have priority -1 and the rest 0; an object without a file
// identity has fileIndex -1 and pathID 0.
struct PreloadRecord
{
    int32_t instanceID;
    int32_t fileIndex;
    int64_t pathID;
    int32_t priority;
};

// Gathers into seen the given IDs and what they need. Each ID is looked up in the named bundles in
// order, and the first that holds it supplies its slices, followed through that bundle's own
// dependencies. If A holds 10 with slice {10, 20}, and its dependency B holds 20 with slice {20,
// 30}, starting from 10 in A gives {10, 20, 30}.
void WalkPreloadDependencies(const AssetBundleManager* manager, const std::vector<int32_t>& ids, const std::vector<std::string>& names,
                             std::set<int32_t>& seen, int depth)
{
    for (int32_t id : ids)
    {
        // The ID is recorded before the depth test, so one reached too deep is still collected,
        // only not followed. Skipping repeats also ends cycles between assets.
        if (!seen.insert(id).second)
            continue;
        // Bundles that name each other end at the depth a real chain never reaches.
        if (depth > 64 || manager == nullptr)
            continue;
        for (const std::string& name : names)
        {
            const AssetBundleManager::BundleEntry* entry = manager->FindBundleByName(name.c_str());
            if (entry == nullptr)
                continue;
            std::vector<int32_t> slice, all;
            bool holds = false;
            // An asset may be listed under several keys with different slices, so the whole table
            // is scanned and the slices are joined.
            for (const auto& item : entry->bundle->m_Container)
            {
                if (item.second.asset.GetInstanceID() != id)
                    continue;
                holds = true;
                entry->bundle->GetPreloadSlice(item.second, slice);
                all.insert(all.end(), slice.begin(), slice.end());
            }
            if (holds)
            {
                WalkPreloadDependencies(manager, all, entry->bundle->m_Dependencies, seen, depth + 1);
                break;
            }
        }
    }
}
} // namespace

void CollectPreloadDependencies(const AssetBundleManager* manager, const std::vector<std::string>& bundleNames,
                                std::vector<int32_t>& instanceIDs, bool scriptsOnly)
{
    if (instanceIDs.empty())
        return;
    PathNamePersistentManager* persistent = GetPersistentManager();
    auto classOf = [&](int32_t id) { return persistent != nullptr ? persistent->GetSerializedClassID(id) : 0; };
    std::vector<int32_t> ids;
    // With no bundles named, the list is taken as given, duplicates included; the walk below
    // yields each ID once.
    if (bundleNames.empty())
    {
        for (int32_t id : instanceIDs)
        {
            if (!scriptsOnly || classOf(id) == ClassID::TrellisScript)
                ids.push_back(id);
        }
    }
    else
    {
        std::set<int32_t> seen;
        WalkPreloadDependencies(manager, instanceIDs, bundleNames, seen, 0);
        // Scripts are picked after the walk, not during it, so one reachable only through a
        // non-script asset is still found.
        for (int32_t id : seen)
        {
            if (!scriptsOnly || classOf(id) == ClassID::TrellisScript)
                ids.push_back(id);
        }
    }
    std::vector<PreloadRecord> records;
    records.reserve(ids.size());
    for (int32_t id : ids)
    {
        PreloadRecord record{id, -1, 0, classOf(id) == ClassID::TrellisScript ? -1 : 0};
        if (persistent == nullptr || !persistent->InstanceIDToSerializedObjectIdentifier(id, record.fileIndex, record.pathID))
        {
            // Reset because a failed lookup may have left values in the out arguments, which would
            // place the record at random.
            record.fileIndex = -1;
            record.pathID = 0;
        }
        records.push_back(record);
    }
    // A script in file 2 comes before objects 3 and 9 of file 0, which follow in that order.
    // Records with equal keys may come out in either order, since std::sort is not stable.
    std::sort(records.begin(), records.end(),
              [](const PreloadRecord& a, const PreloadRecord& b)
              {
                  if (a.priority != b.priority)
                      return a.priority < b.priority;
                  if (a.fileIndex != b.fileIndex)
                      return a.fileIndex < b.fileIndex;
                  return a.pathID < b.pathID;
              });
    instanceIDs.clear();
    for (const PreloadRecord& record : records)
        instanceIDs.push_back(record.instanceID);
}

// Objects are loaded by resolving their references in the sorted order and dropping the results.
// The entry's own asset is requested only if its slice lists it.
void LoadPreloadSet(const AssetBundle& bundle, const AssetInfo& info, bool scriptsOnly)
{
    std::vector<int32_t> ids;
    bundle.GetPreloadSlice(info, ids);
    CollectPreloadDependencies(GetLoadedSceneBundleRegistry(), bundle.m_Dependencies, ids, scriptsOnly);
    for (int32_t id : ids)
        (void)PPtr<Object>::FromInstanceID(id).Get();
}

// --- The manifest ---

AssetBundleManifest::AssetBundleManifest(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    SetHideFlags(kHideAndDontSave);
}

AssetBundleManifest::~AssetBundleManifest() = default;

VELKO_IMPLEMENT_OBJECT_SERIALIZE(AssetBundleManifest)
VELKO_IMPLEMENT_CLASS(AssetBundleManifest)
