/*
 * Routes paths to the handlers that serve them and holds the process-wide instance. Lookups walk
 * the mounted handlers and end at the local one, and operations by path build an entry, which
 * comes back here for its handler. The current directory sits in a static buffer outside the
 * object, so it can be read while no instance exists. CreateFileSystem has to run before
 * GetFileSystem is used, since that dereferences the pointer unchecked.
 */
#include "Core/Files/FileSystem.h"

#include <algorithm>
#include <cstring>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Files/FileSystemEntry.h"
#include "Core/Files/LocalFileSystem.h"
#include "Core/Files/MemoryFileSystem.h"
#include "Core/Strings/PathUtilities.h"

namespace
{
FileSystem* s_FileSystem = nullptr;
// Process-wide, read by the local handler to make relative paths absolute.
char s_CurrentDirectory[kFileSystemPathBufferSize] = {};

// The in-memory handler plugs in through these three points.
FileSystemHandler* CreateMemoryHandler()
{
    return VELKO_NEW(MemoryFileSystem, kMemFile)("mem:/");
}

void DestroyMemoryHandler(FileSystemHandler* handler)
{
    MemoryFileSystem* memory = static_cast<MemoryFileSystem*>(handler);
    VELKO_DELETE(memory, kMemFile);
}

bool MemoryHandlerIsEmpty(FileSystemHandler* handler)
{
    return static_cast<MemoryFileSystem*>(handler)->IsEmpty();
}
} // namespace

FileSystem::FileSystem()
{
    m_Local = VELKO_NEW(LocalFileSystemiPhone, kMemFile)();
    // The in-memory handler exists from the start but is not in the mounted list, so no path
    // reaches it until MountMemoryFileSystem runs.
    m_Memory = CreateMemoryHandler();
}

FileSystem::~FileSystem()
{
    VELKO_DELETE(m_Local, kMemFile);
    DestroyMemoryHandler(m_Memory);
    m_Memory = nullptr;
    // The list holds borrowed pointers: handlers mounted by callers are dropped here, not deleted.
    // Swapping with a temporary also frees the list's storage at once.
    HandlerList().swap(m_Mounted);
}

void FileSystem::Mount(FileSystemHandler* handler)
{
    if (handler != nullptr)
        m_Mounted.push_back(handler);
}

void FileSystem::Unmount(FileSystemHandler* handler)
{
    m_Mounted.erase(std::remove(m_Mounted.begin(), m_Mounted.end(), handler), m_Mounted.end());
}

bool FileSystem::IsMounted(const FileSystemHandler* handler) const
{
    return std::find(m_Mounted.begin(), m_Mounted.end(), handler) != m_Mounted.end();
}

void FileSystem::MountMemoryFileSystem()
{
    if (m_Memory != nullptr && !IsMounted(m_Memory))
        Mount(m_Memory);
}

void FileSystem::UnmountMemoryFileSystemIfEmpty()
{
    // Unmounting removes the handler from routing without destroying it, so entries still bound to
    // it keep a valid pointer and it can be mounted again later.
    if (m_Memory != nullptr && MemoryHandlerIsEmpty(m_Memory))
        Unmount(m_Memory);
}

FileSystemHandler* FileSystem::HandlerForPath(const char* path) const
{
    if (path != nullptr)
    {
        // Walking backwards lets a later mount shadow an earlier one: with A mounted before B and
        // both accepting the path, B is returned.
        for (auto it = m_Mounted.rbegin(); it != m_Mounted.rend(); ++it)
        {
            if ((*it)->HandlesPath(path))
                return *it;
        }
    }
    return m_Local;
}

std::string FileSystem::ToAbsolutePath(const char* path) const
{
    if (path == nullptr)
        return std::string();
    for (auto it = m_Mounted.rbegin(); it != m_Mounted.rend(); ++it)
    {
        // A path that a mounted handler already calls absolute is returned unchanged; the local
        // handler would otherwise treat it as one of its own.
        if ((*it)->IsAbsolutePath(path))
            return path;
    }
    return m_Local->ToAbsolutePath(path);
}

bool FileSystem::IsAbsolutePath(const char* path) const
{
    if (path == nullptr)
        return false;
    for (FileSystemHandler* handler : m_Mounted)
    {
        if (handler->IsAbsolutePath(path))
            return true;
    }
    return m_Local->IsAbsolutePath(path);
}

std::string FileSystem::GetCurrentDirectory() const
{
    return s_CurrentDirectory;
}

const char* GetFileSystemCurrentDirectoryText()
{
    return s_CurrentDirectory;
}

std::string FileSystem::SetCurrentDirectory(const char* path)
{
    // Copied before the buffer is overwritten, because the buffer is the sole holder of the old
    // text.
    std::string previous = s_CurrentDirectory;
    const char* text = path != nullptr ? path : "";
    const size_t length = std::strlen(text);
    // The terminator is copied too, so the longest accepted text of 1039 characters fills the
    // 1040-byte buffer exactly.
    if (length <= kFileSystemMaxPathLength)
        std::memcpy(s_CurrentDirectory, text, length + 1);
    return previous;
}

bool FileSystem::Enumerate(const char* path, FileEntryInfoList& items, bool recursive, uint32_t flags)
{
    const FileSystemEntry entry(path);
    // A null path or one over the length limit leaves the entry without a handler, which ends the
    // call here with nothing added to the items.
    if (entry.Handler() == nullptr)
        return false;
    return entry.Handler()->Enumerate(entry, items, recursive, flags);
}

bool FileSystem::Delete(const char* path, bool recursive)
{
    const FileSystemEntry entry(path);
    return entry.Delete(recursive);
}

bool FileSystem::CreateDirectoryPath(const char* path)
{
    if (path == nullptr)
        return true;
    std::vector<std::string> components = SplitString(path, '/');
    if (IsAbsolutePath(path))
    {
        const FileSystemEntry whole(path);
        if (whole.CreateAsDirectory())
            return true;
        // The split loses the leading slash, so the root is put back as the first level: "/a/b" is
        // built up as "/", "/a" and "/a/b", while "a/b" gives "a" and "a/b".
        components.insert(components.begin(), "/");
    }
    std::string text;
    for (const std::string& component : components)
    {
        if (!text.empty() && text.back() != '/')
            text.push_back('/');
        text.append(component);
        const FileSystemEntry level(text.c_str());
        // The result is ignored because a level may exist already, and the deeper levels still
        // have to be tried. Callers who need to know whether the folder is there must test it
        // afterwards.
        level.CreateAsDirectory();
    }
    return true;
}

std::string FileSystem::GetApplicationContentsPath() const
{
    return m_Local->GetApplicationContentsPath();
}

std::string FileSystem::LastErrorText() const
{
    return m_Local->LastErrorText();
}

void CreateFileSystem()
{
    if (s_FileSystem == nullptr)
        s_FileSystem = VELKO_NEW(FileSystem, kMemFile)();
}

void DestroyFileSystem()
{
    // Unpublish first: entries built from here on bind no handler.
    FileSystem* fileSystem = s_FileSystem;
    s_FileSystem = nullptr;
    VELKO_DELETE(fileSystem, kMemFile);
}

FileSystem& GetFileSystem()
{
    return *s_FileSystem;
}

FileSystem* GetFileSystemPtr()
{
    return s_FileSystem;
}
