/*
 * Keeps a table from archive names to real paths and uses it when an entry is bound: the name is
 * looked up, the entry takes the target path, and the handler for that path finishes the binding.
 * A target that is itself an archive name goes round again, up to a fixed depth. The handler
 * mounts itself when the first redirect is added, and one shared instance is created on demand.
 */
#include "Core/Files/ArchiveRedirectFileSystem.h"

#include <atomic>
#include <cstring>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Files/FileSystem.h"
#include "Core/Files/FileSystemEntry.h"
#include "Core/Files/LocalFileSystem.h"
#include "Core/Misc/StaticInitialize.h"
#include "Core/Strings/PathUtilities.h"

namespace
{
// Redirects pointing at further archive names are followed this far.
const int kMaxRedirectDepth = 16;

std::atomic<AssetBundleFileSystem*> s_ArchiveFileSystem{nullptr};

Mutex& CreationLock()
{
    // Built on first use, so it is ready even when a static initialiser in another file asks for
    // the instance.
    static Mutex lock;
    return lock;
}

void DestroyArchiveFileSystem(void*)
{
    AssetBundleFileSystem* fileSystem = s_ArchiveFileSystem.exchange(nullptr);
    VELKO_DELETE(fileSystem, kMemFile);
}

[[maybe_unused]] const int s_ArchiveFileSystemRegistered = RegisterStaticInitCallback(0, nullptr, &DestroyArchiveFileSystem, 0, nullptr);
} // namespace

AssetBundleFileSystem::AssetBundleFileSystem(const char* prefix) : m_Prefix(prefix != nullptr ? prefix : "") {}

AssetBundleFileSystem::~AssetBundleFileSystem()
{
    // Without a successful mount in AddRedirect there is nothing to take out of the file system.
    if (m_Mounted)
    {
        if (FileSystem* fileSystem = GetFileSystemPtr())
            fileSystem->Unmount(this);
    }
    VELKO_DELETE(m_Fallback, kMemFile);
}

std::string AssetBundleFileSystem::KeyOf(const char* path) const
{
    if (path == nullptr)
        return std::string();
    return SkipPathPrefix(path, m_Prefix.c_str(), m_Prefix.size(), true);
}

void AssetBundleFileSystem::AddRedirect(const char* path, const char* target)
{
    if (path == nullptr || target == nullptr)
        return;
    const std::string key = KeyOf(path);
    MutexAutoLock lock(m_Lock);
    if (!m_Mounted)
    {
        // Without a file system the redirect is still stored and the flag stays false, so the next
        // call tries to mount again.
        if (FileSystem* fileSystem = GetFileSystemPtr())
        {
            fileSystem->Mount(this);
            m_Mounted = true;
        }
    }
    m_Redirects[key] = target;
}

bool AssetBundleFileSystem::HandlesPath(const char* path) const
{
    return IsAbsolutePath(path);
}

bool AssetBundleFileSystem::IsAbsolutePath(const char* path) const
{
    return path != nullptr && std::strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

std::string AssetBundleFileSystem::ToAbsolutePath(const char* path) const
{
    if (path == nullptr)
        return m_Prefix;
    if (IsAbsolutePath(path))
        return path;
    return AppendPathName(m_Prefix, path);
}

void AssetBundleFileSystem::BindEntry(FileSystemEntry& entry)
{
    BindEntryAtDepth(entry, 0);
}

void AssetBundleFileSystem::BindEntryAtDepth(FileSystemEntry& entry, int depth)
{
    FileSystem* fileSystem = GetFileSystemPtr();
    std::string target;
    bool found = false;
    {
        // The target is copied out so that the lock is released before another handler runs or the
        // recursion below takes it again.
        MutexAutoLock lock(m_Lock);
        auto it = m_Redirects.find(KeyOf(entry.Path()));
        if (it != m_Redirects.end())
        {
            target = it->second;
            found = true;
        }
    }

    if (!found)
    {
        FileSystemHandler* handler = m_Fallback;
        if (handler == nullptr && fileSystem != nullptr)
            handler = fileSystem->GetLocalFileSystem();
        if (handler != nullptr)
            handler->BindEntry(entry);
        else
            entry.SetHandlers(nullptr, nullptr);
        return;
    }

    // A target too long for an entry leaves it unbound.
    if (!entry.AssignPath(target.c_str()) || fileSystem == nullptr)
    {
        entry.SetHandlers(nullptr, nullptr);
        return;
    }
    FileSystemHandler* handler = fileSystem->HandlerForPath(target.c_str());
    if (handler == this)
    {
        // The entry now holds the target, so the next call looks that name up. Calls run at depths
        // 0 to 16: two names that point at each other cost 17 lookups and then leave the entry
        // unbound.
        if (depth >= kMaxRedirectDepth)
        {
            entry.SetHandlers(nullptr, nullptr);
            return;
        }
        BindEntryAtDepth(entry, depth + 1);
        return;
    }
    handler->BindEntry(entry);
}

AssetBundleFileSystem& GetArchiveFileSystem()
{
    AssetBundleFileSystem* fileSystem = s_ArchiveFileSystem.load();
    if (fileSystem != nullptr)
        return *fileSystem;
    MutexAutoLock lock(CreationLock());
    // Another thread may have created the instance while this one waited for the lock, so the
    // pointer is read again.
    fileSystem = s_ArchiveFileSystem.load();
    if (fileSystem == nullptr)
    {
        fileSystem = VELKO_NEW(AssetBundleFileSystem, kMemFile)("archive:/");
        s_ArchiveFileSystem.store(fileSystem);
    }
    return *fileSystem;
}
