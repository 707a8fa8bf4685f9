#pragma once

#include <string>
#include <unordered_map>

#include "Core/Allocator/STLAllocator.h"
#include "Core/Files/FileSystemHandler.h"
#include "Core/Threads/Mutex.h"

// Serves paths beginning "archive:/" by rebinding each entry to the real path
// registered for its name (a memory file or a file on disk), so bundle
// contents open by name through the ordinary file API. Names are
// case-sensitive; separators right after the prefix are ignored.
//
// Redirects are added by the reader of downloaded bundles while other threads
// bind archive paths, so the table is guarded by a lock.
class AssetBundleFileSystem : public FileSystemHandler
{
public:
    explicit AssetBundleFileSystem(const char* prefix = "archive:/");
    // Unmounts itself, so the file system keeps no dangling handler.
    ~AssetBundleFileSystem() override;

    // Mounts the handler on the first call; a later redirect of the same name
    // replaces the target.
    void AddRedirect(const char* path, const char* target);

    bool HandlesPath(const char* path) const override;
    std::string ToAbsolutePath(const char* path) const override;
    bool IsAbsolutePath(const char* path) const override;
    // A redirected entry takes the target path and is bound by the target's
    // handler; any other entry goes to the local handler unchanged. A chain
    // of archive targets that does not end leaves the entry unbound.
    void BindEntry(FileSystemEntry& entry) override;
    const char* Name() const override { return "ArchiveRedirect"; }

    std::string KeyOf(const char* path) const;

private:
    void BindEntryAtDepth(FileSystemEntry& entry, int depth);

    typedef std::unordered_map<std::string, std::string, std::hash<std::string>, std::equal_to<std::string>,
                               stl_allocator<std::pair<const std::string, std::string>, kMemFile>>
        RedirectMap;

    RedirectMap m_Redirects;
    // Serves names without a redirect; never set, so the local handler does.
    FileSystemHandler* m_Fallback = nullptr;
    std::string m_Prefix;
    bool m_Mounted = false;
    mutable Mutex m_Lock;
};

// The process's instance, created on the first call and destroyed by the
// static clean-up.
AssetBundleFileSystem& GetArchiveFileSystem();
