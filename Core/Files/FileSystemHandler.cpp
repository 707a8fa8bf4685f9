/*
 * Supplies the fallback behaviour of handlers and the path comparisons that guard copying. Most
 * defaults report failure or an empty value, so a handler works through the operations it
 * overrides. The overlap test makes both paths absolute, normalizes their text and then checks
 * containment in both directions. The flag filter stands apart from this and judges one
 * enumeration item from its attributes and name.
 */
#include "Core/Files/FileSystemHandler.h"

#include <cstring>

#include "Core/Files/FileSystemEntry.h"
#include "Core/Strings/PathUtilities.h"

bool FileEntryPassesFlags(const FileEntryInfo& item, const char* name, uint32_t flags)
{
    if (flags == 0)
        return true;
    if (item.isDirectory)
    {
        // Hidden and visible items have separate bits, so this one leaves hidden directories in.
        // Removing all directories takes 0x10 and 0x04 together, 0x14; for files it is 0x08 and
        // 0x02, 0x0A.
        if ((flags & kEnumerateSkipDirectories) && !item.isHidden)
            return false;
        if ((flags & kEnumerateSkipHiddenDirectories) && item.isHidden)
            return false;
    }
    else
    {
        if ((flags & kEnumerateSkipFiles) && !item.isHidden)
            return false;
        if ((flags & kEnumerateSkipHiddenFiles) && item.isHidden)
            return false;
    }
    // Goes by the name alone, for files and directories alike and whatever isHidden says. A null
    // name passes.
    if ((flags & kEnumerateSkipDotNames) && name != nullptr && name[0] == '.')
        return false;
    return true;
}

bool FileAccessorHandler::Open(FileSystemEntry&, int, int)
{
    return false;
}

bool FileAccessorHandler::Read(FileSystemEntry&, uint64_t, uint64_t, void*, uint64_t* bytesRead)
{
    // The count is cleared even on failure, so a caller that adds it up does not use a stale
    // value.
    if (bytesRead != nullptr)
        *bytesRead = 0;
    return false;
}

bool FileAccessorHandler::ReadAtCurrent(FileSystemEntry&, uint64_t, void*, uint64_t* bytesRead)
{
    if (bytesRead != nullptr)
        *bytesRead = 0;
    return false;
}

bool FileAccessorHandler::Write(FileSystemEntry&, uint64_t, uint64_t, const void*, uint64_t* bytesWritten)
{
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    return false;
}

bool FileAccessorHandler::WriteAtCurrent(FileSystemEntry&, uint64_t, const void*, uint64_t* bytesWritten)
{
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    return false;
}

bool FileAccessorHandler::Close(FileSystemEntry&)
{
    return false;
}

bool FileAccessorHandler::Seek(FileSystemEntry&, uint64_t, int)
{
    return false;
}

uint64_t FileAccessorHandler::Position(FileSystemEntry&)
{
    return 0;
}

bool FileAccessorHandler::SetLength(FileSystemEntry&, uint64_t)
{
    return false;
}

uint64_t FileAccessorHandler::Size(FileSystemEntry&)
{
    return 0;
}

std::string FileSystemHandler::ToAbsolutePath(const char* path) const
{
    return path != nullptr ? std::string(path) : std::string();
}

bool FileSystemHandler::IsAbsolutePath(const char*) const
{
    return false;
}

void FileSystemHandler::BindEntry(FileSystemEntry& entry)
{
    // A handler is its own accessor by default, so it takes both roles. One that overrides this
    // may name a different accessor, which is why copies and moves compare the two separately.
    entry.SetHandlers(this, this);
}

void FileSystemHandler::ReleaseEntry(FileSystemEntry&) {}

bool FileSystemHandler::GetParent(const char*, std::string&) const
{
    return false;
}

const char* FileSystemHandler::LastPathComponent(const char* path) const
{
    if (path == nullptr)
        return nullptr;
    const char* slash = std::strrchr(path, '/');
    // A backslash counts only when there is no slash at all. The result points into the caller's
    // text and lives as long as that does; "a/" gives an empty name.
    if (slash == nullptr)
        slash = std::strrchr(path, '\\');
    return slash != nullptr ? slash + 1 : path;
}

bool FileSystemHandler::IsDirectory(const FileSystemEntry&) const
{
    return false;
}

bool FileSystemHandler::IsSymLink(const FileSystemEntry&) const
{
    return false;
}

DateTime FileSystemHandler::LastModified(const FileSystemEntry&) const
{
    return DateTime();
}

bool FileSystemHandler::IsLocked(const FileSystemEntry&) const
{
    return false;
}

bool FileSystemHandler::SetFlags(const FileSystemEntry&, uint32_t, uint32_t)
{
    return false;
}

bool FileSystemHandler::CreateAsFile(const FileSystemEntry&)
{
    return false;
}

bool FileSystemHandler::CreateAsDirectory(const FileSystemEntry&)
{
    return false;
}

bool FileSystemHandler::Delete(const FileSystemEntry&, bool)
{
    return false;
}

bool FileSystemHandler::DeleteRecursively(const FileSystemEntry& entry)
{
    Delete(entry, true);
    return true;
}

bool FileSystemHandler::ResolveSymLink(const FileSystemEntry&, FileSystemEntry&) const
{
    return false;
}

bool FileSystemHandler::Copy(const FileSystemEntry&, const FileSystemEntry&)
{
    return false;
}

bool FileSystemHandler::Move(const FileSystemEntry&, const FileSystemEntry&)
{
    return false;
}

bool FileSystemHandler::Enumerate(const FileSystemEntry&, FileEntryInfoList&, bool, uint32_t)
{
    return false;
}

bool FileSystemHandler::Exists(const FileSystemEntry&) const
{
    return false;
}

std::string NormalizePathLexically(const std::string& path)
{
    const bool absolute = !path.empty() && path[0] == '/';
    std::vector<std::string> kept;
    for (std::string& piece : SplitString(path, '/'))
    {
        if (piece == ".")
            continue;
        // A ".." cancels the name before it but not another "..", which has to stay in a relative
        // path: "a/../../b" drops "a", keeps the second ".." and gives "../b".
        if (piece == ".." && !kept.empty() && kept.back() != "..")
        {
            kept.pop_back();
            continue;
        }
        // Reached when nothing is left to cancel. The root has no parent, so "/../b" becomes "/b".
        if (piece == ".." && absolute)
            continue;
        kept.push_back(std::move(piece));
    }
    // A relative path that cancels out, such as "a/..", ends up empty, and PathIsSameOrInside
    // reads that as the working folder. An absolute one still keeps its "/".
    std::string result = absolute ? "/" : "";
    for (size_t i = 0; i < kept.size(); ++i)
    {
        if (i > 0)
            result.push_back('/');
        result.append(kept[i]);
    }
    return result;
}

bool FileSystemHandler::EntriesOverlap(const FileSystemEntry& a, const FileSystemEntry& b) const
{
    // The default ToAbsolutePath returns the text unchanged, so a handler with relative paths must
    // override it, or "x" and "/dir/x" will not be seen as the same item.
    const std::string pathA = NormalizePathLexically(ToAbsolutePath(a.Path()));
    const std::string pathB = NormalizePathLexically(ToAbsolutePath(b.Path()));
    // Both directions matter, because replacing a parent destroys the child and a tree cannot be
    // copied into itself. "/a" and "/a/b" overlap, "/a/b" and "/a/c" do not.
    return PathIsSameOrInside(pathA, pathB) || PathIsSameOrInside(pathB, pathA);
}

bool PathIsSameOrInside(const std::string& inner, const std::string& outer)
{
    // An empty relative path is the working folder, which holds every relative path.
    if (outer.empty())
        return inner.empty() || inner[0] != '/';
    // An inner path shorter than the outer one also fails here, since compare then sees fewer
    // characters.
    if (inner.compare(0, outer.size(), outer) != 0)
        return false;
    // Past this point inner is longer than outer, so reading inner at outer's size is in range.
    // The root needs the trailing-slash case: for "/a" in "/" the character at 1 is "a", not a
    // slash.
    if (inner.size() == outer.size())
        return true;
    // A prefix only counts on a component boundary ("/a/bc" is not inside "/a/b").
    return (!outer.empty() && outer.back() == '/') || inner[outer.size()] == '/';
}
