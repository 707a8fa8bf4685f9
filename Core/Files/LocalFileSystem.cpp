/*
 * Carries out file operations on the local disk with stdio streams for sequential work and direct
 * POSIX calls for positioned reads and path queries. Open hangs a LocalOpenStream on the entry,
 * the stream operations find it there, and Close frees it, so the handler itself keeps nothing
 * between calls. Path operations turn the entry's path into a LocalPath first, so relative paths
 * resolve the same way throughout. A positioned read does not move the stream, so code that
 * depends on the stream's position must get it through StreamOf, which applies the postponed seek.
 * The last part builds the application folder paths on top of this.
 */
#include "Core/Files/LocalFileSystem.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <set>
#include <stdio_ext.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Files/FileAccessor.h"
#include "Core/Files/FileSystem.h"
#include "Core/Files/FileSystemEntry.h"
#include "Core/Files/FileUtilities.h"
#include "Core/Files/PlatformFolders.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/PathUtilities.h"

namespace
{
// The path the POSIX calls see: relative paths are taken from the file
// system's current directory when one is set. Built on the stack.
class LocalPath
{
public:
    // The path must not be null, and an absolute one is not copied: m_Text then points at the
    // caller's text, which has to outlive this object. Otherwise the two parts are joined in
    // m_Buffer, so "/data" and "a.txt" give "/data/a.txt".
    explicit LocalPath(const char* path)
    {
        const char* current = GetFileSystemCurrentDirectoryText();
        if (path[0] == '/' || current[0] == '\0')
        {
            m_Text = path;
            return;
        }
        const size_t currentLength = std::strlen(current);
        const size_t pathLength = std::strlen(path);
        std::memcpy(m_Buffer, current, currentLength);
        size_t length = currentLength;
        // The current directory is not empty here, so length - 1 is a valid index. An empty path
        // adds no separator and names the current directory itself.
        if (pathLength > 0 && m_Buffer[length - 1] != '/')
            m_Buffer[length++] = '/';
        // The extra byte copies the terminator along with the path.
        std::memcpy(m_Buffer + length, path, pathLength + 1);
        m_Text = m_Buffer;
    }
    explicit LocalPath(const FileSystemEntry& entry) : LocalPath(entry.Path()) {}

    const char* c_str() const { return m_Text; }

private:
    // Current directory, separator and path, each within the entry limit.
    char m_Buffer[2 * kFileSystemPathBufferSize + 1];
    // Points either at the caller's text or into this object's own m_Buffer, so pass a LocalPath
    // by reference rather than by value.
    const char* m_Text = nullptr;
};

// An open local file. Positioned reads leave the stream where they found
// it and note where it should be; the stream is moved there only when
// something uses its position, so a run of positioned reads costs no seeks.
struct LocalOpenStream
{
    // Owned by this record from Open until Close hands it to fclose.
    FILE* stream = nullptr;
    // Offset the stream still has to be moved to, or -1 when it already stands in the right place.
    // Zero is a real offset, which is why the test in StreamOf is >= 0.
    int64_t pendingPosition = -1;
};

// Gives the raw record without applying the pending position. Use it only where the stream's
// position does not matter, as in Read and Close; elsewhere go through StreamOf.
LocalOpenStream* OpenStreamOf(const FileSystemEntry& entry)
{
    return static_cast<LocalOpenStream*>(entry.OpenFile());
}

// The stream, at the position its last read or write left.
FILE* StreamOf(const FileSystemEntry& entry)
{
    LocalOpenStream* open = OpenStreamOf(entry);
    if (open == nullptr)
        return nullptr;
    if (open->pendingPosition >= 0)
    {
        ::fseeko(open->stream, static_cast<off_t>(open->pendingPosition), SEEK_SET);
        // Cleared so that the seek happens once; a later call would otherwise drag the stream back
        // over newer reads and writes.
        open->pendingPosition = -1;
    }
    return open->stream;
}

// An unknown origin counts from the start of the file.
int WhenceOf(int origin)
{
    switch (origin)
    {
    case kFileSeekCurrent:
        return SEEK_CUR;
    case kFileSeekEnd:
        return SEEK_END;
    default:
        return SEEK_SET;
    }
}

// Follows links, so a link whose target is missing fails here but succeeds in LstatPath.
bool StatPath(const char* path, struct stat& status)
{
    return ::stat(path, &status) == 0;
}

bool LstatPath(const char* path, struct stat& status)
{
    return ::lstat(path, &status) == 0;
}

// The real location of a path whose tail may not exist yet: the longest
// existing head resolved by the system, the rest resolved lexically.
std::string ResolveRealLocation(std::string path)
{
    // Trailing slashes go first, or the name split off below would be empty. A lone "/" is kept.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr)
        return resolved;
    if (path.empty() || path == "/")
        return path;
    const size_t slash = path.rfind('/');
    std::string parent;
    if (slash == std::string::npos)
        parent = ".";
    else if (slash == 0)
        parent = "/";
    else
        parent = path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Each level of recursion drops one name until realpath succeeds, then the names are added
    // back on the way out. If "/a/link" leads to "/b" and "new.txt" does not exist,
    // "/a/link/new.txt" fails, its parent resolves to "/b", and the result is "/b/new.txt".
    // Normalizing afterwards removes "." and ".." names that sat in the missing tail.
    return NormalizePathLexically(AppendPathName(ResolveRealLocation(parent), name));
}
} // namespace

bool LocalFileSystemPosix::Open(FileSystemEntry& entry, int mode, int)
{
    // "e": the stream is not inherited by child processes.
    static const char* const kModes[] = {"rbe", "wbe", "r+be", "abe"};
    // The handlers are set and the open file cleared before anything can fail, so a failed Open
    // leaves the entry with no stream and the other operations see it as closed.
    entry.SetHandlers(this, this);
    entry.SetOpenFile(nullptr);
    // The mode indexes kModes directly, so this range check protects the lookup and the table's
    // order must follow the values of the mode constants.
    if (mode < kFileOpenRead || mode > kFileOpenAppend)
        return false;

    const LocalPath path(entry);
    FILE* stream = std::fopen(path.c_str(), kModes[mode]);
    // "r+" keeps existing contents but does not create a file, so a failed attempt is followed by
    // "w+", which does. If both fail, the error kept is that of the second.
    if (stream == nullptr && mode == kFileOpenReadWrite)
        stream = std::fopen(path.c_str(), "w+be");
    if (stream == nullptr)
    {
        entry.SetError(errno);
        return false;
    }
    // A directory opens as a stream on Linux but cannot be read: refuse it.
    struct stat status;
    if (::fstat(fileno(stream), &status) == 0 && S_ISDIR(status.st_mode))
    {
        std::fclose(stream);
        entry.SetError(EISDIR);
        return false;
    }
    // Puts the reported position at the end at once, so that Position gives the file's length
    // before the first write.
    if (mode == kFileOpenAppend)
        ::fseeko(stream, 0, SEEK_END);
    // Close must release this with the same kMemFile label.
    LocalOpenStream* open = VELKO_NEW(LocalOpenStream, kMemFile);
    open->stream = stream;
    entry.SetOpenFile(open);
    return true;
}

namespace
{
// For streams without positioned reads (pipes and the like).
bool ReadThroughStream(FileSystemEntry& entry, FILE* stream, uint64_t position, uint64_t size, void* buffer,
                       uint64_t* bytesRead)
{
    if (::fseeko(stream, static_cast<off_t>(position), SEEK_SET) != 0)
    {
        entry.SetError(errno);
        return false;
    }
    const size_t count = std::fread(buffer, 1, static_cast<size_t>(size), stream);
    if (bytesRead != nullptr)
        *bytesRead = count;
    entry.SetError(std::ferror(stream));
    return entry.Error() == 0;
}
} // namespace

// Reaching the end of the file is not an error: asking for 100 bytes at 50 in a file of 120 gets
// 70, then 0, and returns true with bytesRead 70 and a pending position of 120. Callers that need
// all the bytes must compare the count, as ReadFromFile does.
bool LocalFileSystemPosix::Read(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    if (bytesRead != nullptr)
        *bytesRead = 0;
    LocalOpenStream* open = OpenStreamOf(entry);
    if (open == nullptr)
        return false;
    FILE* stream = open->stream;
    std::clearerr(stream);
    // A positioned read goes straight to the descriptor: through the stream
    // it costs a seek plus a buffered read of the odd tail, three calls for
    // one. Written bytes still in the stream's buffer must reach the file
    // first.
    if (__fpending(stream) != 0)
        std::fflush(stream);
    const int descriptor = ::fileno(stream);
    size_t done = 0;
    // pread may deliver less than asked, so the loop goes on from what has arrived until the
    // request is filled or a call returns 0.
    while (done < size)
    {
        const ssize_t got = ::pread(descriptor, static_cast<char*>(buffer) + done, static_cast<size_t>(size) - done,
                                    static_cast<off_t>(position + done));
        if (got > 0)
            done += static_cast<size_t>(got);
        else if (got == 0)
            break;
        else if (errno == EINTR)
            continue;
        else if (errno == ESPIPE && done == 0)
            return ReadThroughStream(entry, StreamOf(entry), position, size, buffer, bytesRead);
        else
        {
            entry.SetError(errno);
            return false;
        }
    }
    if (bytesRead != nullptr)
        *bytesRead = done;
    // Later sequential calls must carry on after these bytes, as if the stream itself had been
    // read. Setting this only on success leaves the earlier position in force after an error.
    open->pendingPosition = static_cast<int64_t>(position + done);
    entry.SetError(0);
    return true;
}

// Unlike Read, this returns false when no bytes arrive, so both the end of the file and a request
// of size 0 count as failure. A short read still returns true with the smaller count.
bool LocalFileSystemPosix::ReadAtCurrent(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    if (bytesRead != nullptr)
        *bytesRead = 0;
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    // Drops an old error or end-of-file mark, so that ferror below speaks only for this read.
    std::clearerr(stream);
    const size_t count = std::fread(buffer, 1, static_cast<size_t>(size), stream);
    if (bytesRead != nullptr)
        *bytesRead = count;
    entry.SetError(std::ferror(stream));
    return count > 0 && entry.Error() == 0;
}

bool LocalFileSystemPosix::Write(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    if (::fseeko(stream, static_cast<off_t>(position), SEEK_SET) != 0)
    {
        entry.SetError(errno);
        return false;
    }
    // StreamOf has already cleared the pending position, so the second StreamOf call inside
    // WriteAtCurrent does not undo this seek.
    return WriteAtCurrent(entry, size, data, bytesWritten);
}

bool LocalFileSystemPosix::WriteAtCurrent(FileSystemEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    std::clearerr(stream);
    // A write of size 0 never touches data, which may then be null, and it succeeds. For other
    // sizes the bytes may stay in the stream's buffer, so a full disk can show up as late as
    // Close.
    const size_t count = size > 0 ? std::fwrite(data, 1, static_cast<size_t>(size), stream) : 0;
    if (bytesWritten != nullptr)
        *bytesWritten = count;
    entry.SetError(std::ferror(stream));
    return entry.Error() == 0;
}

bool LocalFileSystemPosix::Close(FileSystemEntry& entry)
{
    LocalOpenStream* open = OpenStreamOf(entry);
    // Closing an entry with nothing open succeeds, which makes a second Close harmless.
    if (open == nullptr)
        return true;
    // The stream pointer is taken out before the record that holds it is freed.
    FILE* stream = open->stream;
    VELKO_DELETE(open, kMemFile);
    entry.SetError(0);
    entry.SetOpenFile(nullptr);
    // fclose writes out what is still buffered and can fail doing so. The stream is gone even
    // then, so the entry is already detached and only the error remains to be reported.
    if (std::fclose(stream) != 0)
        entry.SetError(errno);
    return entry.Error() == 0;
}

bool LocalFileSystemPosix::Seek(FileSystemEntry& entry, uint64_t offset, int origin)
{
    // The pending position has to be applied first, because a seek from the current position would
    // otherwise count from where the stream stood before the last positioned read.
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    return ::fseeko(stream, static_cast<off_t>(offset), WhenceOf(origin)) == 0;
}

uint64_t LocalFileSystemPosix::Position(FileSystemEntry& entry)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return 0;
    const off_t position = ::ftello(stream);
    // ftello gives -1 on failure; without this test the cast would turn it into a huge offset.
    return position < 0 ? 0 : static_cast<uint64_t>(position);
}

bool LocalFileSystemPosix::SetLength(FileSystemEntry& entry, uint64_t length)
{
    // Buffered bytes of an open stream must reach the file before it is cut.
    if (FILE* stream = StreamOf(entry))
        std::fflush(stream);
    const LocalPath path(entry);
    return ::truncate(path.c_str(), static_cast<off_t>(length)) == 0;
}

// Buffered writes are flushed first because stat sees only what has reached the file. The result
// is 0 both for an empty file and for a path that cannot be examined.
uint64_t LocalFileSystemPosix::Size(FileSystemEntry& entry)
{
    if (FILE* stream = StreamOf(entry))
        std::fflush(stream);
    const LocalPath path(entry);
    struct stat status;
    if (!StatPath(path.c_str(), status))
        return 0;
    return static_cast<uint64_t>(status.st_size);
}

bool LocalFileSystemPosix::HandlesPath(const char*) const
{
    return true;
}

// Pure text work: the path need not exist, and links and ".." stay as they are.
// ResolveRealLocation is the one that follows them.
std::string LocalFileSystemPosix::ToAbsolutePath(const char* path) const
{
    if (path == nullptr)
        return std::string();
    if (path[0] == '/')
        return path;
    return AppendPathName(GetFileSystemCurrentDirectoryText(), path);
}

bool LocalFileSystemPosix::IsAbsolutePath(const char* path) const
{
    return path != nullptr && path[0] == '/';
}

// Works on the text alone, with backslashes read as separators. "a\b/" gives "a", "/a" gives an
// empty parent with true, and "a" or "/" returns false and leaves parent unchanged.
bool LocalFileSystemPosix::GetParent(const char* path, std::string& parent) const
{
    if (path == nullptr)
        return false;
    std::string text(path);
    for (char& c : text)
    {
        if (c == '\\')
            c = '/';
    }
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    const size_t slash = text.rfind('/');
    if (slash == std::string::npos)
        return false;
    parent = text.substr(0, slash);
    return true;
}

// Follows links, so a link to a directory counts as a directory here; IsSymLink looks at the link
// itself.
bool LocalFileSystemPosix::IsDirectory(const FileSystemEntry& entry) const
{
    const LocalPath path(entry);
    struct stat status;
    return StatPath(path.c_str(), status) && S_ISDIR(status.st_mode);
}

bool LocalFileSystemPosix::IsSymLink(const FileSystemEntry& entry) const
{
    const LocalPath path(entry);
    struct stat status;
    return LstatPath(path.c_str(), status) && S_ISLNK(status.st_mode);
}

DateTime LocalFileSystemPosix::LastModified(const FileSystemEntry& entry) const
{
    const LocalPath path(entry);
    struct stat status;
    if (!StatPath(path.c_str(), status))
        return DateTime();
    return DateTime::FromSeconds(static_cast<uint32_t>(status.st_mtime));
}

// Finds out by trying: it asks for an exclusive flock without waiting and gives it back at once.
// flock is advisory, so only holders that use flock themselves are noticed. A directory is locked
// as soon as one of its items is.
bool LocalFileSystemPosix::IsLocked(const FileSystemEntry& entry) const
{
    if (entry.IsExistingDirectory())
    {
        std::set<std::string> items;
        GetFolderContents(entry.Path(), items);
        for (const std::string& item : items)
        {
            if (IsFileLocked(item.c_str()))
                return true;
        }
        return false;
    }
    if (!entry.Exists())
        return false;

    const LocalPath path(entry);
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // The file exists but cannot be opened for reading, for example for lack of permission; this
    // is reported as locked.
    if (descriptor < 0)
        return true;
    const bool locked = ::flock(descriptor, LOCK_EX | LOCK_NB) != 0;
    if (!locked)
        ::flock(descriptor, LOCK_UN);
    ::close(descriptor);
    return locked;
}

bool LocalFileSystemPosix::SetFlags(const FileSystemEntry& entry, uint32_t mask, uint32_t value)
{
    const LocalPath path(entry);
    return SetFileNoBackupIfNeeded(path.c_str(), mask, value);
}

// "w" also empties a file that is already there, so this is not a test for a new name.
bool LocalFileSystemPosix::CreateAsFile(const FileSystemEntry& entry)
{
    const LocalPath path(entry);
    FILE* stream = std::fopen(path.c_str(), "wbe");
    if (stream == nullptr)
        return false;
    std::fclose(stream);
    return true;
}

// mkdir fails when the name exists or a parent is missing, and the process umask can take bits
// away from 0755.
bool LocalFileSystemPosix::CreateAsDirectory(const FileSystemEntry& entry)
{
    const LocalPath path(entry);
    return ::mkdir(path.c_str(), 0755) == 0;
}

bool LocalFileSystemPosix::Delete(const FileSystemEntry& entry, bool recursive)
{
    const LocalPath path(entry);
    struct stat status;
    // Files and links with a missing target both end up here: stat fails for the latter, and
    // unlink removes the link itself.
    if (!StatPath(path.c_str(), status) || !S_ISDIR(status.st_mode))
        return ::unlink(path.c_str()) == 0;

    // A link to a directory goes by itself; its target is left alone.
    struct stat linkStatus;
    const bool isLink = LstatPath(path.c_str(), linkStatus) && S_ISLNK(linkStatus.st_mode);
    if (isLink)
        return ::unlink(path.c_str()) == 0;

    if (recursive)
    {
        FileEntryInfoList items;
        // Listed without recursion, since each child deletes its own contents. A linked directory
        // among the children is thus met by the link test above and is not entered.
        Enumerate(entry, items, false, 0);
        for (const FileEntryInfo& item : items)
        {
            const FileSystemEntry child(item.path);
            child.Delete(true);
        }
    }
    // rmdir accepts only an empty directory, so a child that could not be deleted makes the whole
    // call fail here even though the children's results are not checked.
    return ::rmdir(path.c_str()) == 0;
}

// Follows one link only: a link to another link gives that second link. An entry that is no link,
// or does not exist, is its own target.
bool LocalFileSystemPosix::ResolveSymLink(const FileSystemEntry& entry, FileSystemEntry& target) const
{
    const LocalPath path(entry);
    struct stat status;
    if (!LstatPath(path.c_str(), status) || !S_ISLNK(status.st_mode))
    {
        target.Set(entry.Path());
        return true;
    }
    char buffer[1024];
    const ssize_t length = ::readlink(path.c_str(), buffer, sizeof(buffer));
    // readlink cuts long targets without saying so and adds no terminator. A result of all 1024
    // bytes may be cut and leaves no room for the zero, so 1023 is the longest accepted.
    if (length < 0 || static_cast<size_t>(length) >= sizeof(buffer))
        return false;
    buffer[length] = '\0';
    target.Set(buffer);
    return true;
}

bool LocalFileSystemPosix::Copy(const FileSystemEntry& source, const FileSystemEntry& destination)
{
    // Opening the destination truncates it: never when it is the source.
    if (EntriesOverlap(source, destination))
        return false;
    return CopyFileBytes(source, destination);
}

// rename replaces an existing destination file and does not work across file systems; no copy is
// tried in that case.
bool LocalFileSystemPosix::Move(const FileSystemEntry& source, const FileSystemEntry& destination)
{
    const std::string from = ToAbsolutePath(source.Path());
    const std::string to = ToAbsolutePath(destination.Path());
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// Appends to items without clearing it, so results gathered before a failure stay in the list.
// Recursion puts a directory before its contents.
bool LocalFileSystemPosix::Enumerate(const FileSystemEntry& entry, FileEntryInfoList& items, bool recursive, uint32_t flags)
{
    const LocalPath path(entry);
    DIR* directory = ::opendir(path.c_str());
    if (directory == nullptr)
        return false;

    // Two prefixes are kept: items are named under the path as the caller wrote it, while the
    // status calls need the one resolved against the current directory. A listing of "maps"
    // therefore yields "maps/x" even when a current directory is set.
    std::string directoryText = entry.Path();
    if (directoryText.empty() || directoryText.back() != '/')
        directoryText.push_back('/');
    std::string resolvedText = path.c_str();
    if (resolvedText.empty() || resolvedText.back() != '/')
        resolvedText.push_back('/');

    bool result = true;
    while (const dirent* item = ::readdir(directory))
    {
        const char* name = item->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        const std::string itemPath = directoryText + name;
        // An item whose path does not fit an entry cannot be named: fail
        // rather than hand out a cut path that names something else.
        if (itemPath.size() > kFileSystemMaxPathLength)
        {
            result = false;
            break;
        }

        FileEntryInfo info;
        std::memcpy(info.path, itemPath.c_str(), itemPath.size() + 1);
        const std::string resolvedItem = resolvedText + name;
        struct stat status;
        // When this fails, as for a link without a target, the item is still listed with the
        // directory flag and time that FileEntryInfo starts with.
        if (StatPath(resolvedItem.c_str(), status))
        {
            info.isDirectory = S_ISDIR(status.st_mode);
            info.lastModified = DateTime::FromSeconds(static_cast<uint32_t>(status.st_mtime));
        }
        // The followed status above never says link, so the link bit comes
        // from the item's own status.
        struct stat linkStatus;
        info.isSymLink = LstatPath(resolvedItem.c_str(), linkStatus) && S_ISLNK(linkStatus.st_mode);
        info.isHidden = name[0] == '.';

        // The filter comes before the descent, so a directory that is filtered out hides
        // everything below it as well.
        if (!FileEntryPassesFlags(info, name, flags))
            continue;
        items.push_back(info);

        if (recursive && info.isDirectory)
        {
            const FileSystemEntry child(itemPath.c_str());
            if (!Enumerate(child, items, true, flags))
            {
                result = false;
                break;
            }
        }
    }
    ::closedir(directory);
    return result;
}

// Looks at the item itself without following it, so a link whose target is missing still exists.
// Delete and Enumerate treat such links as items too.
bool LocalFileSystemPosix::Exists(const FileSystemEntry& entry) const
{
    const LocalPath path(entry);
    struct stat status;
    return LstatPath(path.c_str(), status);
}

// Asks in both directions, since either path may contain the other: "/a" and "/a/b.txt" overlap
// whichever comes first. Resolving first makes two routes to one file through a link compare as
// equal, and it works for a destination that has not been created yet.
bool LocalFileSystemPosix::EntriesOverlap(const FileSystemEntry& a, const FileSystemEntry& b) const
{
    const std::string pathA = ResolveRealLocation(ToAbsolutePath(a.Path()));
    const std::string pathB = ResolveRealLocation(ToAbsolutePath(b.Path()));
    return PathIsSameOrInside(pathA, pathB) || PathIsSameOrInside(pathB, pathA);
}

std::string LocalFileSystemiPhone::GetApplicationBundlePath() const
{
    return GetBundlePath();
}

std::string LocalFileSystemiPhone::GetApplicationContentsPath() const
{
    return GetApplicationBundlePath();
}

// Built on GetDataFolderPath, so a data path override moves this folder too.
std::string LocalFileSystemiPhone::GetManagedFolderPath() const
{
    return AppendPathName(GetDataFolderPath(), "Managed");
}

std::string LocalFileSystemiPhone::GetDataFolderPath() const
{
    // A non-empty override replaces the whole path and nothing is appended to it.
    const std::string dataOverride = GetDataPathOverride();
    if (!dataOverride.empty())
        return dataOverride;
    return AppendPathName(GetApplicationContentsPath(), "Data");
}

std::string LocalFileSystemiPhone::GetCachesFolderPath() const
{
    return GetCachesPath();
}

// Not a plain query: it creates the folder when it is missing.
std::string LocalFileSystemiPhone::GetUserConfigFolder()
{
    return CreateUserConfigFolder();
}

std::string LocalFileSystemiPhone::CreateUserConfigFolder()
{
    const char* home = std::getenv("HOME");
    // An unset or empty HOME stops here; joining it would otherwise produce a path unrelated to
    // any home folder.
    if (home == nullptr || home[0] == '\0')
        return std::string();
    const std::string folder = AppendPathName(home, ".config/velko3d");
    if (!IsDirectoryCreated(folder.c_str()))
    {
        PrintConsole("Creating user config folder: %s\n", folder.c_str());
        ::mkdir(folder.c_str(), 0700);
    }
    return folder;
}
