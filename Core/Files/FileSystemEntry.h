#pragma once

#include <cstdint>

#include "Core/Files/FileSystemHandler.h"

// One path bound to the handler that serves it. A fixed-size value with the
// path inline, so building one allocates nothing.
//
// A path longer than kFileSystemMaxPathLength is refused: the entry keeps the
// cut text for messages but binds no handler, so every operation on it fails
// instead of acting on a different (shorter) path.
class FileSystemEntry
{
public:
    FileSystemEntry() = default;
    explicit FileSystemEntry(const char* path);
    // Copies path and binding, not the open file; the handler binds the copy.
    FileSystemEntry(const FileSystemEntry& other);
    FileSystemEntry& operator=(const FileSystemEntry& other);
    ~FileSystemEntry();

    // Stores the path and routes it to its handler (see FileSystem).
    void Set(const char* path);
    // Replaces the stored path without routing; for redirecting handlers in
    // BindEntry. False (and the entry unbound) when the path is too long.
    bool AssignPath(const char* path);
    // Drops path, binding, file and error without ReleaseEntry.
    void Reset();

    const char* Path() const { return m_Path; }
    // The text after the last '/', else after the last backslash, else the path.
    const char* LastPathComponent() const;

    FileSystemHandler* Handler() const { return m_Handler; }
    FileAccessorHandler* Accessor() const { return m_Accessor; }
    void SetHandlers(FileSystemHandler* handler, FileAccessorHandler* accessor)
    {
        m_Handler = handler;
        m_Accessor = accessor;
    }

    // The open platform file while a FileAccessor holds the entry open.
    void* OpenFile() const { return m_File; }
    void SetOpenFile(void* file) { m_File = file; }
    // Last platform error of the entry's I/O; 0 for none.
    int32_t Error() const { return m_Error; }
    void SetError(int32_t error) { m_Error = error; }

    // Forwarders; each answers false (or 0) when no handler is bound.
    bool Exists() const;
    bool IsDirectory() const;
    bool IsExistingDirectory() const;
    bool IsLocked() const;
    bool CreateAsFile() const;
    bool CreateAsDirectory() const;
    bool SetFlags(uint32_t mask, uint32_t value) const;
    uint64_t Size();

    bool Delete(bool recursive) const;
    // Replaces the destination with a copy of this entry (file or tree). The
    // source must exist and must not overlap the destination: nothing is
    // deleted otherwise.
    bool Copy(const FileSystemEntry& destination) const;
    bool Move(const FileSystemEntry& destination) const;

private:
    void CopyFrom(const FileSystemEntry& other);

    char m_Path[kFileSystemPathBufferSize] = {};
    FileSystemHandler* m_Handler = nullptr;
    FileAccessorHandler* m_Accessor = nullptr;
    void* m_File = nullptr;
    int32_t m_Error = 0;
};
