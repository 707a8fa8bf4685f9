#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Core/Threads/Mutex.h"
#include "Core/Threads/Thread.h"

// The download cache: items that need not be downloaded again, each a folder
// named by a hash under "<caches folder>/VelkoCache/Shared", holding the
// item's files and "__info" (its last use and its file list). Downloads in
// progress write into "Temp/<GUID>" beside it, holding "__lock" with an
// exclusive flock, and move the folder into place when they are complete.

// The root of every cache: the caches folder (-cachePath, else the XDG cache
// folder) joined with "VelkoCache"; `name` joined below it, made when asked
// (the empty path when that fails).
std::string GetCacheRootFolder(const std::string& name, bool create);

class Cache
{
public:
    struct Entry
    {
        std::string path;
        int64_t size = 0;
        int64_t time = 0;
    };

    static constexpr int64_t kDefaultExpirationDelay = 12960000; // 150 days
    static constexpr int64_t kUnboundedBytes = INT64_MAX;

    explicit Cache(const std::string& path);
    ~Cache();
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    // Root + the cache's path + name; made (with its parents) when asked.
    std::string GetFolder(const std::string& name, bool create) const;
    // The hash that names an item: of the URL without its query or fragment
    // (scheme, host and path, so two sites' files of one name stay apart) and
    // the version hash when it is not zero.
    static std::string GetItemFolderName(const std::string& url, const uint64_t versionHash[2]);

    bool FreeSpace(int64_t bytes);
    void AddItem(const std::string& path, int64_t size);
    void Touch(const std::string& path, int64_t time);
    void RemoveItem(const std::string& path);
    void AddInUse(const std::string& path);
    void RemoveInUse(const std::string& path);
    bool IsInUse(const std::string& path) const;

    // Sets the expiry, reads the cache-wide "__info", empties the index and,
    // when asked, starts the scan that fills it again ("ReadCacheIndex").
    void ReadIndex(bool scan);
    // Waits for the scan to end.
    void WaitForIndex();
    bool IsIndexDone() const { return m_IndexDone.load(std::memory_order_acquire); }
    // The cache-wide "__info", when the cache's folder exists.
    void WriteCacheInfo(bool renew);

    int64_t GetUsedBytes() const;
    int64_t GetMaximumBytes() const;
    void SetMaximumBytes(int64_t bytes);
    int64_t GetExpiry() const;
    int64_t GetExpirationDelay() const { return m_ExpirationDelay; }
    void SetExpirationDelay(int64_t seconds) { m_ExpirationDelay = seconds; }
    std::vector<Entry> GetIndex() const;
    const std::string& GetPath() const { return m_Path; }

private:
    static void* ScanIndexThread(void* self);
    void ScanIndex();
    void InsertByTime(Entry entry);

    std::string m_Path;
    int64_t m_Expiry = 0x7FFFFFFF;
    int64_t m_ExpirationDelay = kDefaultExpirationDelay;
    int64_t m_UsedBytes = 0;
    int64_t m_MaximumBytes = kUnboundedBytes;
    std::vector<Entry> m_Index;
    std::set<std::string> m_InUse;
    Thread m_IndexThread;
    std::atomic<bool> m_IndexDone{false};
    mutable Mutex m_Lock;
};

class CachingManager
{
public:
    CachingManager();
    ~CachingManager();

    Cache& GetCurrentCache() { return *m_Cache; }
    bool IsReady() const { return m_Ready; }

    // Reads an item's "__info": a first line below zero, the last use, the
    // count and that many names. Either output may be null.
    static bool ReadInfoFile(const std::string& folder, int32_t* outTime, std::vector<std::string>* outNames);

    // Removes the working folders under "Temp" that no download holds locked.
    static void CleanWorkingFolders();

private:
    std::unique_ptr<Cache> m_Cache;
    bool m_Ready = false;
};

// Made on first use (and its index scan started); lives to the end of the
// process unless a test starts it again.
CachingManager& GetCachingManager();
// Starts the manager again over the current root (tests, a new -cachePath).
void RestartCachingManager();

// Writes the item's "__info" with the current time; the bytes written, 0 on
// failure.
size_t WriteCacheInfoFile(const std::string& folder, const std::vector<std::string>& names);
// A new, made "Temp/<GUID>" under the root; empty when it cannot be made.
std::string NewCacheWorkingFolder();
// Moves a working folder into its place in the cache.
bool MoveCacheFolder(const std::string& from, const std::string& to);

// An exclusive flock on "<folder>/__lock", held while a download writes the
// folder or a bundle reads it; closing it deletes the file.
class CacheLockFile
{
public:
    CacheLockFile() = default;
    ~CacheLockFile() { Release(); }
    CacheLockFile(const CacheLockFile&) = delete;
    CacheLockFile& operator=(const CacheLockFile&) = delete;
    bool Acquire(const std::string& folder);
    // Closes the file and deletes it.
    void Release();
    bool IsHeld() const { return m_Descriptor >= 0; }

private:
    int m_Descriptor = -1;
    std::string m_Path;
};

// What a bundle read from the cache holds on its item: the item's names, its
// folder and the lock file. Destroying it releases the lock.
struct CacheFolderLock
{
    std::vector<std::string> names;
    std::string folder;
    CacheLockFile lock;
};
