/*
 * Builds file-system entries from path text, checks the present state through them and then lets
 * the bound handlers make the change. Ensuring and deleting look at what exists before acting,
 * while moving first tests the destination's parent and kind. Nothing is kept between calls, so
 * each answer reflects the disk or memory store at that moment.
 */
#include "Core/Files/FileOperations.h"

#include <strings.h>

#include "Core/Files/FileSystem.h"
#include "Core/Files/FileSystemEntry.h"
#include "Core/Files/FileUtilities.h"

bool EnsureDirectory(const char* path)
{
    const FileSystemEntry entry(path);
    if (entry.Exists())
        return entry.IsDirectory();
    return entry.CreateAsDirectory();
}

bool EnsureFile(const char* path)
{
    const FileSystemEntry entry(path);
    if (entry.Exists())
        return !entry.IsDirectory();
    return entry.CreateAsFile();
}

bool DeleteEntry(const char* path, bool recursive)
{
    const FileSystemEntry entry(path);
    if (!entry.Exists())
        return false;
    return entry.Delete(recursive);
}

bool MoveEntry(const char* from, const char* to)
{
    if (from == nullptr || to == nullptr)
        return false;
    const std::string destination(to);
    const size_t slash = destination.rfind('/');
    // A bare name such as "b.txt" has no slash and skips the parent test. For "/a/b.txt" the last
    // slash is at 2, which gives the parent "/a".
    if (slash != std::string::npos)
    {
        // A destination directly under the root has the root as its parent.
        const std::string parent = slash == 0 ? std::string("/") : destination.substr(0, slash);
        const FileSystemEntry parentEntry(parent.c_str());
        if (!parentEntry.IsExistingDirectory())
            return false;
    }

    const FileSystemEntry source(from);
    const FileSystemEntry target(to);
    bool renameOfItself = false;
    if (strcasecmp(from, to) == 0)
    {
        // On a case-sensitive disk the other spelling may be a different item:
        // only a destination that is missing or is the source itself counts.
        renameOfItself = !target.Exists() || (source.Handler() != nullptr && source.Handler() == target.Handler() &&
                                              source.Handler()->EntriesOverlap(source, target));
    }
    // Move can fall back to a copy that deletes the destination tree first, so an existing
    // directory has to be stopped here.
    if (!renameOfItself && IsDirectoryCreated(to))
        return false;
    return source.Move(target);
}

std::string GetApplicationContentsPath()
{
    FileSystem* fileSystem = GetFileSystemPtr();
    return fileSystem != nullptr ? fileSystem->GetApplicationContentsPath() : std::string();
}
