/*
 * Binds a path to its handler and forwards operations to it, with copying and moving built on top.
 * Setting a path stores it, asks the file system for a handler and lets that handler bind the
 * entry; copies are bound afresh by the same handler. Copying a tree alternates between a checking
 * step, which clears the destination, and a content step, which goes back to the checking step for
 * each child. Moving tries the handler's own move first and otherwise copies and then deletes the
 * source.
 */
#include "Core/Files/FileSystemEntry.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Core/Files/FileAccessor.h"
#include "Core/Files/FileSystem.h"
#include "Core/Strings/PathUtilities.h"

namespace
{
// Copies at most the entry limit and terminates; answers whether the whole
// path fit.
bool StorePath(char (&buffer)[kFileSystemPathBufferSize], const char* path)
{
    if (path == nullptr)
    {
        buffer[0] = '\0';
        return true;
    }
    const size_t length = std::strlen(path);
    // A longer path is cut to 1039 characters, so 1040 characters store 1039 and make the answer
    // false. Callers must then leave the entry unbound, since the cut text can name a different
    // item.
    const size_t kept = std::min<size_t>(length, kFileSystemMaxPathLength);
    std::memcpy(buffer, path, kept);
    buffer[kept] = '\0';
    ConvertSeparatorsToSlashes(buffer);
    return length <= kFileSystemMaxPathLength;
}
} // namespace

FileSystemEntry::FileSystemEntry(const char* path)
{
    Set(path);
}

FileSystemEntry::FileSystemEntry(const FileSystemEntry& other)
{
    CopyFrom(other);
}

FileSystemEntry& FileSystemEntry::operator=(const FileSystemEntry& other)
{
    if (this != &other)
    {
        // The old handler is told first, while the entry still has the path and file it was bound
        // with; CopyFrom overwrites them.
        if (m_Handler != nullptr)
            m_Handler->ReleaseEntry(*this);
        CopyFrom(other);
    }
    return *this;
}

FileSystemEntry::~FileSystemEntry()
{
    if (m_Handler != nullptr)
        m_Handler->ReleaseEntry(*this);
}

void FileSystemEntry::CopyFrom(const FileSystemEntry& other)
{
    std::memcpy(m_Path, other.m_Path, sizeof(m_Path));
    m_Handler = other.m_Handler;
    m_Accessor = other.m_Accessor;
    // An open file stays with the entry that opened it. Sharing the pointer would let two entries
    // refer to one open file.
    m_File = nullptr;
    m_Error = 0;
    // Binding comes last because a redirecting handler may rewrite the path and replace both
    // handler pointers, so they have to be filled in before.
    if (m_Handler != nullptr)
        m_Handler->BindEntry(*this);
}

void FileSystemEntry::Reset()
{
    m_Path[0] = '\0';
    m_Handler = nullptr;
    m_Accessor = nullptr;
    m_File = nullptr;
    m_Error = 0;
}

void FileSystemEntry::Set(const char* path)
{
    Reset();
    if (!StorePath(m_Path, path))
        return;
    FileSystem* fileSystem = GetFileSystemPtr();
    if (fileSystem == nullptr || path == nullptr)
        return;
    // Routing looks at the text as the caller gave it.
    FileSystemHandler* handler = fileSystem->HandlerForPath(path);
    if (handler != nullptr)
        handler->BindEntry(*this);
}

bool FileSystemEntry::AssignPath(const char* path)
{
    if (StorePath(m_Path, path))
        return true;
    // Without this the entry would stay bound while holding the cut text, and operations would act
    // on the wrong path.
    m_Handler = nullptr;
    m_Accessor = nullptr;
    return false;
}

const char* FileSystemEntry::LastPathComponent() const
{
    const char* slash = std::strrchr(m_Path, '/');
    if (slash == nullptr)
        slash = std::strrchr(m_Path, '\\');
    return slash != nullptr ? slash + 1 : m_Path;
}

bool FileSystemEntry::Exists() const
{
    return m_Handler != nullptr && m_Handler->Exists(*this);
}

bool FileSystemEntry::IsDirectory() const
{
    return m_Handler != nullptr && m_Handler->IsDirectory(*this);
}

bool FileSystemEntry::IsExistingDirectory() const
{
    return IsDirectory() && Exists();
}

bool FileSystemEntry::IsLocked() const
{
    return m_Handler != nullptr && m_Handler->IsLocked(*this);
}

bool FileSystemEntry::CreateAsFile() const
{
    return m_Handler != nullptr && m_Handler->CreateAsFile(*this);
}

bool FileSystemEntry::CreateAsDirectory() const
{
    return m_Handler != nullptr && m_Handler->CreateAsDirectory(*this);
}

bool FileSystemEntry::SetFlags(uint32_t mask, uint32_t value) const
{
    return m_Handler != nullptr && m_Handler->SetFlags(*this, mask, value);
}

uint64_t FileSystemEntry::Size()
{
    return m_Accessor != nullptr ? m_Accessor->Size(*this) : 0;
}

bool FileSystemEntry::Delete(bool recursive) const
{
    if (m_Handler == nullptr)
        return false;
    const bool result = m_Handler->Delete(*this, recursive);
    FileSystem* fileSystem = GetFileSystemPtr();
    // Runs whether or not the delete succeeded, as the test is whether the memory store is empty.
    // The entry's own handler pointer stays usable after the unmount.
    if (fileSystem != nullptr && m_Handler == fileSystem->GetMemoryFileSystem())
        fileSystem->UnmountMemoryFileSystemIfEmpty();
    return result;
}

namespace
{
bool CopyEntryContents(const FileSystemEntry& source, const FileSystemEntry& destination);

bool CopyChecked(const FileSystemEntry& source, const FileSystemEntry& destination)
{
    if (source.Handler() == nullptr || destination.Handler() == nullptr)
        return false;
    // The destination is replaced: refuse before deleting anything when there
    // is nothing to copy, or when deleting it would delete the source.
    if (!source.Exists())
        return false;
    // Overlap is tested just within one handler, because its comparison expects both entries to be
    // its own. It refuses "/a" to "/a/b" as well as "/a/b" to "/a".
    if (source.Handler() == destination.Handler() && source.Handler()->EntriesOverlap(source, destination))
        return false;
    // The result is not checked: a missing destination is a normal case and may answer false.
    destination.Handler()->Delete(destination, true);
    return CopyEntryContents(source, destination);
}

bool CopyEntryContents(const FileSystemEntry& source, const FileSystemEntry& destination)
{
    if (source.IsDirectory())
    {
        destination.CreateAsDirectory();
        FileEntryInfoList items;
        // One level is listed at a time, since each subdirectory is entered through CopyChecked
        // below. Flags of 0 filter nothing, so hidden items are copied too.
        if (!source.Handler()->Enumerate(source, items, false, 0))
            return false;
        for (const FileEntryInfo& item : items)
        {
            const FileSystemEntry itemSource(item.path);
            // Keeps the item's name under the new parent: with "/b" as destination, "/a/x.txt"
            // becomes "/b/x.txt".
            const std::string target = std::string(destination.Path()) + "/" + itemSource.LastPathComponent();
            const FileSystemEntry itemDestination(target.c_str());
            // The first failure ends the whole copy and nothing is rolled back, so false can leave
            // a partly filled destination.
            if (!CopyChecked(itemSource, itemDestination))
                return false;
        }
        return true;
    }
    // The handler's own copy needs both ends to share handler and accessor; any other pairing is
    // streamed as bytes.
    if (source.Handler() == destination.Handler() && source.Accessor() == destination.Accessor())
        return source.Handler()->Copy(source, destination);
    return CopyFileBytes(source, destination);
}
} // namespace

bool FileSystemEntry::Copy(const FileSystemEntry& destination) const
{
    return CopyChecked(*this, destination);
}

bool FileSystemEntry::Move(const FileSystemEntry& destination) const
{
    if (m_Handler == nullptr || destination.m_Handler == nullptr)
        return false;
    if (m_Handler == destination.m_Handler && m_Accessor == destination.m_Accessor && m_Handler->Move(*this, destination))
        return true;
    // The source is deleted only after the whole copy succeeded, so a failed copy leaves it in
    // place. A false from the delete means both may exist.
    if (!Copy(destination))
        return false;
    return Delete(true);
}
