#include "Platform/Shell/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Core/Files/ApplicationFolders.h"
#include "Core/Strings/PathUtilities.h"

namespace
{
// Also leaves the cause in errno, for callers that tell it in their own words.
void SetError(std::string* error, const char* step, const std::string& path, int number)
{
    if (error != nullptr)
        *error = std::string(step) + " '" + path + "': " + std::strerror(number);
    errno = number;
}

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0)
        {
            errno = EIO;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Makes the rename itself durable. Some file systems refuse fsync on a
// folder; the new contents are in place either way.
void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}
} // namespace

std::string GetAtomicWriteTempPath(const std::string& path)
{
    return path + ".tmp";
}

std::string GetBackupPath(const std::string& path)
{
    return path + ".bak";
}

namespace
{
bool ReplaceFile(const std::string& path, const void* data, size_t size, std::string* error, bool keepBackup)
{
    const std::string folder = DeleteLastPathNameComponent(path);
    errno = 0;
    if (!folder.empty() && !CreateDirectoryRecursive(folder))
    {
        SetError(error, "Could not create the folder of", path, errno != 0 ? errno : EACCES);
        return false;
    }

    const std::string temp = GetAtomicWriteTempPath(path);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        SetError(error, "Could not create", temp, errno);
        return false;
    }

    const char* step = nullptr;
    int failure = 0;
    if (!WriteAll(fd, static_cast<const char*>(data), size))
        step = "Could not write";
    else if (::fsync(fd) != 0)
        step = "Could not flush";
    if (step != nullptr)
        failure = errno;
    if (::close(fd) != 0 && step == nullptr)
    {
        step = "Could not close";
        failure = errno;
    }
    if (step != nullptr)
    {
        ::unlink(temp.c_str());
        SetError(error, step, temp, failure);
        return false;
    }

    if (keepBackup)
    {
        // The old file gets a second name, which then replaces the backup.
        const std::string backup = GetBackupPath(path);
        const std::string backupTemp = GetAtomicWriteTempPath(backup);
        ::unlink(backupTemp.c_str());
        // When the backup is already the old file (a write killed after
        // keeping its backup and before its own rename), the rename of one
        // name onto another of the same file does nothing: the second name
        // goes here either way.
        if (::link(path.c_str(), backupTemp.c_str()) == 0)
            ::rename(backupTemp.c_str(), backup.c_str());
        ::unlink(backupTemp.c_str());
    }
    if (::rename(temp.c_str(), path.c_str()) != 0)
    {
        const int failure = errno;
        ::unlink(temp.c_str());
        SetError(error, "Could not replace", path, failure);
        return false;
    }
    SyncFolder(folder);
    return true;
}
} // namespace

bool WriteFileAtomically(const std::string& path, const void* data, size_t size, std::string* error)
{
    return ReplaceFile(path, data, size, error, false);
}

bool WriteFileKeepingBackup(const std::string& path, const void* data, size_t size, std::string* error)
{
    return ReplaceFile(path, data, size, error, true);
}

bool KeepDamagedFile(const std::string& path, std::string& outKeptAs, std::string* error)
{
    for (int attempt = 1; attempt <= 100; ++attempt)
    {
        const std::string kept = path + ".damaged" + (attempt == 1 ? std::string() : "-" + std::to_string(attempt));
        // A hard link never replaces a file that is there already.
        if (::link(path.c_str(), kept.c_str()) == 0)
        {
            ::unlink(path.c_str());
            SyncFolder(DeleteLastPathNameComponent(path));
            outKeptAs = kept;
            return true;
        }
        if (errno == EEXIST)
            continue;
        // No hard links here: a rename, after checking the name is free.
        if (::access(kept.c_str(), F_OK) != 0 && ::rename(path.c_str(), kept.c_str()) == 0)
        {
            outKeptAs = kept;
            return true;
        }
        SetError(error, "Could not move aside", path, errno);
        return false;
    }
    SetError(error, "Could not move aside", path, EEXIST);
    return false;
}

ReadWholeFileResult ReadWholeFile(const std::string& path, std::string& contents, std::string* error)
{
    contents.clear();
    // Non-blocking, so that a pipe in the file's place cannot stall the open;
    // it has no effect on reading a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        if (errno == ENOENT)
            return kReadWholeFileMissing;
        SetError(error, "Could not open", path, errno);
        return kReadWholeFileFailed;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0)
    {
        SetError(error, "Could not examine", path, errno);
        ::close(fd);
        return kReadWholeFileFailed;
    }
    if (!S_ISREG(info.st_mode))
    {
        if (error != nullptr)
            *error = "'" + path + "' is not a regular file";
        ::close(fd);
        return kReadWholeFileFailed;
    }
    // The size is only a hint: read to the end.
    contents.reserve(static_cast<size_t>(info.st_size));
    char buffer[16384];
    for (;;)
    {
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            SetError(error, "Could not read", path, errno);
            ::close(fd);
            contents.clear();
            return kReadWholeFileFailed;
        }
        if (got == 0)
            break;
        contents.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return kReadWholeFileOK;
}
