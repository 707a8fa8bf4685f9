/*
 * Keeps downloaded items as folders on disk, within a size limit and an expiry time. The one
 * CachingManager owns a Cache, whose index of items, byte count and in-use set are guarded by
 * m_Lock and filled by a background scan. The index stays sorted oldest first, so FreeSpace evicts
 * from the front. The free functions make working folders, write item info files and move finished
 * folders, while CacheLockFile marks a folder as held through a lock the system drops when its
 * process ends.
 */
#include "Runtime/Objects/AssetLoading/CachingManager.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <nettle/sha1.h>
#include <sys/file.h>
#include <unistd.h>

#include "Core/Files/ApplicationFolders.h"
#include "Core/Files/FileOperations.h"
#include "Core/Files/FileUtilities.h"
#include "Core/Files/PlatformFolders.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/PathUtilities.h"
#include "Core/Utilities/GUID.h"

namespace
{
const char kCacheRootName[] = "VelkoCache";
const char kSharedCacheName[] = "Shared";
const char kWorkingFoldersName[] = "Temp";
const char kInfoFileName[] = "__info";
const char kLockFileName[] = "__lock";
// Item "__info" files hold a few names; a longer one is not ours.
const size_t kMaxInfoFileBytes = 16u << 20;


int64_t CacheNow()
{
    return int64_t(std::time(nullptr));
}

// The lines of a text file, empty ones dropped; false when it cannot be read.
bool ReadCacheLines(const std::string& path, std::vector<std::string>& lines)
{
    lines.clear();
    // The length is checked first, so an oversized file is never read into memory.
    const uint64_t length = GetFileLength(path.c_str());
    if (length > kMaxInfoFileBytes)
        return false;
    std::string text;
    if (!ReadStringFromFile(&text, path.c_str()))
        return false;
    size_t position = 0;
    while (position < text.size())
    {
        // A last line without a newline still counts: "-1\n17" gives "-1" and "17".
        size_t stop = text.find('\n', position);
        if (stop == std::string::npos)
            stop = text.size();
        if (stop > position)
            lines.push_back(text.substr(position, stop - position));
        position = stop + 1;
    }
    return true;
}

// Opens with the file layer's retries (five tries 0.2 s apart), writes, gives
// the file the do-not-back-up flags.
bool WriteCacheTextFile(const std::string& path, const std::string& text)
{
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        if (WriteBytesToFile(text.data(), text.size(), path.c_str()))
        {
            SetFileFlags(path.c_str(), 10, 10);
            return true;
        }
        Thread::Sleep(0.2);
    }
    return false;
}

// Adds up file lengths through all subfolders; the folders themselves add nothing.
int64_t FolderSize(const std::string& folder)
{
    std::set<std::string> items;
    GetFolderContents(folder.c_str(), items);
    int64_t size = 0;
    for (const std::string& item : items)
    {
        if (IsDirectoryCreated(item))
            size += FolderSize(item);
        else
            size += int64_t(GetFileLength(item.c_str()));
    }
    return size;
}

// Guards the creation and replacement of the manager pointer, not the manager's own data.
std::mutex s_CachingManagerLock;
std::unique_ptr<CachingManager> s_CachingManager;
} // namespace

std::string GetCacheRootFolder(const std::string& name, bool create)
{
    const std::string caches = GetCachesPath();
    const std::string root = caches.empty() ? std::string() : AppendPathName(caches, kCacheRootName);
    const std::string folder = AppendPathName(root, name);
    // The name may hold several levels, as the one from NewCacheWorkingFolder does, so the whole
    // chain is created. Failure gives an empty string.
    if (create && !folder.empty() && !CreateDirectoryRecursive(folder))
        return std::string();
    return folder;
}

// ---- Cache ------------------------------------------------------------------

Cache::Cache(const std::string& path) : m_Path(path)
{
    m_IndexThread.SetName("ReadCacheIndex");
}

Cache::~Cache()
{
    // ScanIndex checks this flag before each item, so the join waits at most for the folder being
    // measured.
    m_IndexDone.store(true, std::memory_order_release);
    // Joined even when it has finished: a thread never joined keeps its resources.
    m_IndexThread.WaitForExit(true);
}

std::string Cache::GetFolder(const std::string& name, bool create) const
{
    const std::string folder = AppendPathName(GetCacheRootFolder(m_Path, false), name);
    if (create && (folder.empty() || !CreateDirectoryRecursive(folder)))
        return std::string();
    return folder;
}

// The folder name is the SHA-1 of the address up to its query or fragment, in 40 hex digits.
// "hero?x=1" and "hero#a" share one folder; a non-zero version hash is appended first and gives
// each version its own. A null hash and an all-zero one give the same name.
std::string Cache::GetItemFolderName(const std::string& url, const uint64_t versionHash[2])
{
    std::string text = url.substr(0, url.find_first_of("?#"));
    if (versionHash != nullptr && (versionHash[0] != 0 || versionHash[1] != 0))
        text += BytesToHexString(versionHash);
    sha1_ctx context;
    sha1_init(&context);
    sha1_update(&context, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
    uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_digest(&context, sizeof(digest), digest);
    static const char kHex[] = "0123456789abcdef";
    std::string name;
    for (uint8_t byte : digest)
    {
        name += kHex[byte >> 4];
        name += kHex[byte & 15];
    }
    return name;
}

void Cache::InsertByTime(Entry entry)
{
    // upper_bound puts a new entry after those of the same time: 20 added to 10, 20, 30 lands
    // before 30. The caller must hold m_Lock.
    auto at = std::upper_bound(m_Index.begin(), m_Index.end(), entry.time, [](int64_t time, const Entry& e) { return time < e.time; });
    m_Index.insert(at, std::move(entry));
}

bool Cache::FreeSpace(int64_t bytes)
{
    MutexAutoLock lock(m_Lock);
    // With a maximum of 100 and 90 used, a request for 30 deletes the oldest items until 30 are
    // free; if the first two hold 15 and 10, it stops at 35. The index moves on only past an item
    // that can't go, since an erase brings the next one to the same place.
    for (size_t i = 0; i < m_Index.size() && m_MaximumBytes - m_UsedBytes < bytes;)
    {
        const Entry& entry = m_Index[i];
        const bool evictable = IsDirectoryCreated(entry.path) && !IsFileLocked(entry.path.c_str()) && m_InUse.count(entry.path) == 0;
        if (evictable && DeleteFileOrDirectory(entry.path.c_str()))
        {
            // entry refers into the vector, so its size is read before the erase ends it.
            m_UsedBytes -= entry.size;
            m_Index.erase(m_Index.begin() + ptrdiff_t(i));
        }
        else
            ++i;
    }
    return m_MaximumBytes - m_UsedBytes >= bytes;
}

void Cache::AddItem(const std::string& path, int64_t size)
{
    int32_t time = 0;
    // ReadInfoFile can store a time and still fail on a later line, so the time is reset. Items
    // with time 0 don't expire here, but they sort first and are evicted first.
    if (!CachingManager::ReadInfoFile(path, &time, nullptr))
        time = 0;
    // With a delay of 100 at time 1000, an item from 899 is deleted and one from 900 stays. A
    // deleted item never enters the byte count.
    if (time > 0 && time < CacheNow() - m_ExpirationDelay)
    {
        DeleteFileOrDirectory(path.c_str());
        return;
    }
    MutexAutoLock lock(m_Lock);
    // The path is not looked up first, so an item already in the index must be removed before it
    // is added again, or its size counts twice.
    m_UsedBytes += size;
    InsertByTime(Entry{path, size, time});
}

void Cache::Touch(const std::string& path, int64_t time)
{
    MutexAutoLock lock(m_Lock);
    for (size_t i = 0; i < m_Index.size(); ++i)
    {
        if (m_Index[i].path == path)
        {
            // Changing the time in place would break the sort order, so the entry is taken out and
            // inserted anew. The byte count is unaffected, and an unknown path changes nothing.
            Entry entry = m_Index[i];
            m_Index.erase(m_Index.begin() + ptrdiff_t(i));
            entry.time = time;
            InsertByTime(std::move(entry));
            return;
        }
    }
}

// Forgets the item and its bytes only; its folder on disk is left to the caller.
void Cache::RemoveItem(const std::string& path)
{
    MutexAutoLock lock(m_Lock);
    for (size_t i = 0; i < m_Index.size(); ++i)
    {
        if (m_Index[i].path == path)
        {
            m_UsedBytes -= m_Index[i].size;
            m_Index.erase(m_Index.begin() + ptrdiff_t(i));
            return;
        }
    }
}

void Cache::AddInUse(const std::string& path)
{
    MutexAutoLock lock(m_Lock);
    m_InUse.insert(path);
}

void Cache::RemoveInUse(const std::string& path)
{
    MutexAutoLock lock(m_Lock);
    // The marks are not counted: one removal clears the path however often it was added.
    m_InUse.erase(path);
}

bool Cache::IsInUse(const std::string& path) const
{
    MutexAutoLock lock(m_Lock);
    return m_InUse.count(path) != 0;
}

void Cache::ReadIndex(bool scan)
{
    // An earlier scan still running would go on adding items to the index cleared below.
    WaitForIndex();
    m_Expiry = CacheNow() + m_ExpirationDelay;
    std::vector<std::string> lines;
    // Stored expiry is used only when a second line holds a positive number, as WriteCacheInfo
    // writes it; otherwise the fresh default stands.
    if (ReadCacheLines(AppendPathName(GetFolder("", false), kInfoFileName), lines) && lines.size() >= 2 &&
        std::strtoll(lines[1].c_str(), nullptr, 10) > 0)
        m_Expiry = int32_t(std::strtoll(lines[0].c_str(), nullptr, 10));
    {
        MutexAutoLock lock(m_Lock);
        m_UsedBytes = 0;
        m_Index.clear();
    }
    // The flag must be false before the thread starts, or ScanIndex would stop at its first item.
    m_IndexDone.store(!scan, std::memory_order_release);
    if (scan)
        m_IndexThread.Run(&Cache::ScanIndexThread, this);
}

void Cache::WaitForIndex()
{
    m_IndexThread.WaitForExit(false);
}

void* Cache::ScanIndexThread(void* self)
{
    static_cast<Cache*>(self)->ScanIndex();
    return nullptr;
}

void Cache::ScanIndex()
{
    std::set<std::string> items;
    GetFolderContents(GetFolder("", false).c_str(), items);
    for (const std::string& item : items)
    {
        if (m_IndexDone.load(std::memory_order_acquire) || m_IndexThread.IsQuitSignaled())
            break;
        // Sizes are measured without the lock, and AddItem takes it per item, so other callers get
        // their turn during a long scan.
        if (IsDirectoryCreated(item))
            AddItem(item, FolderSize(item));
    }
    // WriteCacheInfo takes the same lock again on this thread, so m_Lock has to be re-entrant. The
    // done flag is set last, so whoever sees it finds the scan's entries in place.
    MutexAutoLock lock(m_Lock);
    WriteCacheInfo(false);
    m_IndexDone.store(true, std::memory_order_release);
}

void Cache::WriteCacheInfo(bool renew)
{
    MutexAutoLock lock(m_Lock);
    const std::string folder = GetFolder("", false);
    // The cache folder is never created just to hold this file.
    if (folder.empty() || !IsDirectoryCreated(folder))
        return;
    if (renew)
        m_Expiry = CacheNow() + m_ExpirationDelay;
    char text[96];
    std::snprintf(text, sizeof(text), "%llu\n%d\n%llu\n", (unsigned long long)m_Expiry, 1,
                  (unsigned long long)(m_Index.empty() ? 0 : m_Index.front().time));
    WriteCacheTextFile(AppendPathName(folder, kInfoFileName), text);
}

int64_t Cache::GetUsedBytes() const
{
    MutexAutoLock lock(m_Lock);
    return m_UsedBytes;
}

int64_t Cache::GetMaximumBytes() const
{
    MutexAutoLock lock(m_Lock);
    return m_MaximumBytes;
}

void Cache::SetMaximumBytes(int64_t bytes)
{
    MutexAutoLock lock(m_Lock);
    m_MaximumBytes = bytes;
}

int64_t Cache::GetExpiry() const
{
    MutexAutoLock lock(m_Lock);
    return m_Expiry;
}

std::vector<Cache::Entry> Cache::GetIndex() const
{
    MutexAutoLock lock(m_Lock);
    // Returns a copy, so callers can go through it without the lock while the index changes.
    return m_Index;
}

// ---- The manager --------------------------------------------------------------

CachingManager::CachingManager()
{
    m_Cache = std::make_unique<Cache>(kSharedCacheName);
    m_Cache->ReadIndex(true);
    CleanWorkingFolders();
    // Ready does not mean indexed: the scan started above may still be running.
    m_Ready = true;
}

CachingManager::~CachingManager() = default;

void CachingManager::CleanWorkingFolders()
{
    const std::string temp = GetCacheRootFolder(kWorkingFoldersName, false);
    if (temp.empty())
        return;
    std::set<std::string> items;
    GetFolderContents(temp.c_str(), items);
    for (const std::string& item : items)
    {
        // A lock file left by a process that has ended holds no lock, so its working folder is
        // deleted like the unlocked ones.
        const bool held = IsFileCreated(AppendPathName(item, kLockFileName)) && IsFileLocked(item.c_str());
        if (!held)
            DeleteFileOrDirectory(item.c_str());
    }
}

// Reads the lines -1, time, count, then the names. The time is stored as soon as it is read, so it
// can be set even when the result is false.
bool CachingManager::ReadInfoFile(const std::string& folder, int32_t* outTime, std::vector<std::string>* outNames)
{
    std::vector<std::string> lines;
    if (!ReadCacheLines(AppendPathName(folder, kInfoFileName), lines) || lines.empty())
        return false;
    // The cache's own info file starts with its expiry, not a negative number, and so isn't taken
    // for an item's.
    if (std::strtoll(lines[0].c_str(), nullptr, 10) >= 0)
        return false;
    if (lines.size() < 2)
        return false;
    if (outTime != nullptr)
        *outTime = int32_t(std::strtoll(lines[1].c_str(), nullptr, 10));
    if (lines.size() < 3)
        return false;
    if (outNames == nullptr)
        return true;
    const long long count = std::strtoll(lines[2].c_str(), nullptr, 10);
    // The count read from disk never sizes anything beyond the lines present.
    const size_t present = lines.size() - 3;
    // A count of 1 with names "a" and "b" present gives just "a"; a count of 3 fails.
    if (count < 0 || uint64_t(count) > present || present == 0)
        return false;
    outNames->assign(lines.begin() + 3, lines.begin() + 3 + ptrdiff_t(count));
    return true;
}

CachingManager& GetCachingManager()
{
    // The constructor runs under this mutex, which is not recursive, so it must not call
    // GetCachingManager itself.
    std::lock_guard<std::mutex> lock(s_CachingManagerLock);
    if (s_CachingManager == nullptr)
        s_CachingManager = std::make_unique<CachingManager>();
    return *s_CachingManager;
}

void RestartCachingManager()
{
    std::lock_guard<std::mutex> lock(s_CachingManagerLock);
    // The old manager goes first, so its scan thread is joined before a new one walks the same
    // folder. References obtained earlier end here.
    s_CachingManager.reset();
    s_CachingManager = std::make_unique<CachingManager>();
}

size_t WriteCacheInfoFile(const std::string& folder, const std::vector<std::string>& names)
{
    // Names are stored one per line, so a name must not contain a newline. The result is the
    // number of bytes written, or 0 on failure.
    std::string text = "-1\n" + std::to_string(int32_t(CacheNow())) + "\n" + std::to_string(names.size()) + "\n";
    for (const std::string& name : names)
        text += name + "\n";
    return WriteCacheTextFile(AppendPathName(folder, kInfoFileName), text) ? text.size() : 0;
}

std::string NewCacheWorkingFolder()
{
    // A new GUID keeps downloads that run at once in separate folders. CleanWorkingFolders deletes
    // the folder at the next start unless its lock is held.
    uint32_t guid[4];
    GenerateGUID(guid);
    const std::string folder = GetCacheRootFolder(AppendPathName(kWorkingFoldersName, GUIDToString(guid)), true);
    return folder;
}

bool MoveCacheFolder(const std::string& from, const std::string& to)
{
    if (!MoveEntry(from.c_str(), to.c_str()))
        return false;
    SetFileFlags(to.c_str(), 1, 0);
    return true;
}

bool CacheLockFile::Acquire(const std::string& folder)
{
    // One object holds one lock, so the previous folder is given up first, even if the new one
    // then can't be locked.
    Release();
    m_Path = AppendPathName(folder, kLockFileName);
    m_Descriptor = ::open(m_Path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (m_Descriptor < 0)
        return false;
    // LOCK_NB fails at once instead of waiting for another holder. O_CLOEXEC above keeps a started
    // program from inheriting the descriptor and with it the lock.
    if (::flock(m_Descriptor, LOCK_EX | LOCK_NB) != 0)
    {
        ::close(m_Descriptor);
        // Back to -1, so that Release does not unlink a lock file that belongs to another holder.
        m_Descriptor = -1;
        return false;
    }
    return true;
}

void CacheLockFile::Release()
{
    // Makes a second call harmless and limits the unlink to an object that took the lock.
    if (m_Descriptor < 0)
        return;
    ::close(m_Descriptor);
    m_Descriptor = -1;
    ::unlink(m_Path.c_str());
}
