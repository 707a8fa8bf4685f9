/*
 * Finds the application's bundle, documents, caches and library folders and keeps the answers for
 * later calls. The getters hand a KeptFolder and a look-up function to GetKept, which prefers an
 * override, then a kept value, and runs the look-up last. The look-ups for documents and caches
 * try the command line before the environment. s_FoldersLock guards the kept folders and the data
 * override, which is held apart from them and has no platform default. The no-backup functions at
 * the end use none of this state.
 */
#include "Core/Files/PlatformFolders.h"

#include <climits>
#include <cstdlib>
#include <mutex>
#include <sys/xattr.h>
#include <unistd.h>

#include "Core/Files/FileSystemHandler.h"
#include "Core/Strings/PathUtilities.h"
#include "Core/Utilities/CommandLine.h"

namespace
{
const char kApplicationFolderName[] = "velko";
const char kDataPathSwitch[] = "dataPath";
const char kPersistentDataPathSwitch[] = "persistentDataPath";
const char kCachePathSwitch[] = "cachePath";

// `resolved` is kept apart from `value` because a look-up may yield an empty text; that answer is
// kept too and not looked up again.
struct KeptFolder
{
    std::string value;
    std::string override;
    bool resolved = false;
};

std::mutex s_FoldersLock;
KeptFolder s_Bundle;
KeptFolder s_Documents;
KeptFolder s_Caches;
KeptFolder s_Library;
std::string s_DataOverride;

std::string LookUpExecutableFolder()
{
    char buffer[PATH_MAX];
    // readlink writes no terminating zero, so one byte is held back for the one added below.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return std::string();
    buffer[length] = '\0';
    std::string folder = DeleteLastPathNameComponent(buffer);
    // An empty result becomes the root, so it cannot be confused with the empty text that means a
    // failed look-up.
    return folder.empty() ? std::string("/") : folder;
}

// A folder the command line gives. The start-up makes the data folder the
// file system's current one, so a relative value is made absolute against the
// folder the process started in (which the process itself never leaves).
std::string CommandLineFolder(const char* name)
{
    return ResolveAgainstStartFolder(GetFirstCommandLineValue(name));
}

// A folder given on the command line wins over the platform's.
std::string LookUpDocumentsFolder()
{
    const std::string given = CommandLineFolder(kPersistentDataPathSwitch);
    return !given.empty() ? given : LookUpDocumentsPath();
}

std::string LookUpCachesFolder()
{
    const std::string given = CommandLineFolder(kCachePathSwitch);
    return !given.empty() ? given : LookUpCachesPath();
}

std::string GetKept(KeptFolder& folder, std::string (*lookUp)())
{
    // The look-up runs with the lock held, so threads asking at the same time share one result. It
    // must not call the getters or setters of these folders: std::mutex is not recursive.
    std::lock_guard<std::mutex> lock(s_FoldersLock);
    if (!folder.override.empty())
        return folder.override;
    if (!folder.resolved)
    {
        folder.value = lookUp();
        folder.resolved = true;
    }
    return folder.value;
}

void SetOverride(KeptFolder& folder, const char* path)
{
    std::lock_guard<std::mutex> lock(s_FoldersLock);
    // Null counts as empty, since a std::string cannot be assigned a null pointer. Clearing
    // `resolved` makes the next use without an override look the folder up again.
    folder.override = path != nullptr ? path : "";
    folder.resolved = false;
}
} // namespace

std::string ResolveAgainstStartFolder(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    char buffer[PATH_MAX];
    if (getcwd(buffer, sizeof(buffer)) == nullptr)
        return path;
    // Started in /opt/game, "././saves" loses both "./" and gives /opt/game/saves, while "." gives
    // /opt/game itself. The size test stops the loop before the text could become empty.
    std::string folder = path;
    while (folder.size() > 2 && folder.compare(0, 2, "./") == 0)
        folder.erase(0, 2);
    return folder == "." ? std::string(buffer) : AppendPathName(buffer, folder);
}

std::string ResolveXDGApplicationFolder(const char* xdgValue, const char* home, const char* homeDefault)
{
    // The XDG rule ignores relative values.
    if (xdgValue != nullptr && xdgValue[0] == '/')
        return AppendPathName(xdgValue, kApplicationFolderName);
    // An unset, empty or relative XDG value ends up here: with home /home/u and default ".cache"
    // the result is /home/u/.cache/velko.
    if (home != nullptr && home[0] != '\0')
        return AppendPathName(AppendPathName(home, homeDefault), kApplicationFolderName);
    return std::string();
}

std::string LookUpDocumentsPath()
{
    return ResolveXDGApplicationFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), ".local/share");
}

std::string LookUpCachesPath()
{
    return ResolveXDGApplicationFolder(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"), ".cache");
}

static std::string LookUpLibraryPath()
{
    return ResolveXDGApplicationFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"), ".local/state");
}

std::string GetLibraryPath()
{
    return GetKept(s_Library, LookUpLibraryPath);
}

std::string GetBundlePath()
{
    return GetKept(s_Bundle, LookUpExecutableFolder);
}

std::string GetDocumentsPath()
{
    return GetKept(s_Documents, LookUpDocumentsFolder);
}

std::string GetCachesPath()
{
    return GetKept(s_Caches, LookUpCachesFolder);
}

void SetBundlePathOverride(const char* path)
{
    SetOverride(s_Bundle, path);
}

void SetDocumentsPathOverride(const char* path)
{
    SetOverride(s_Documents, path);
}

void SetCachesPathOverride(const char* path)
{
    SetOverride(s_Caches, path);
}

void SetDataPathOverride(const char* path)
{
    std::lock_guard<std::mutex> lock(s_FoldersLock);
    s_DataOverride = path != nullptr ? path : "";
}

std::string GetDataPathOverride()
{
    {
        std::lock_guard<std::mutex> lock(s_FoldersLock);
        if (!s_DataOverride.empty())
            return s_DataOverride;
    }
    // The lock is already released here. Unlike the kept folders, the switch is read again on
    // every call that finds no override.
    return CommandLineFolder(kDataPathSwitch);
}

bool SetFileNoBackupIfNeeded(const char* path, uint32_t mask, uint32_t value)
{
    const uint32_t backupBits = kFileFlagDontBackup | kFileFlagDontBackupAlt;
    // A mask of 0x2 leaves the file untouched and succeeds; mask 0x1 with value 0x1 sets the
    // attribute, and with value 0 removes it.
    if ((mask & backupBits) == 0)
        return true;
    return SetNoBackupFlag(path, (value & backupBits) != 0);
}

bool SetNoBackupFlag(const char* path, bool on)
{
    if (path == nullptr)
        return false;
    // Linux lets a user set extended attributes only in its "user." space.
    static const char kNoBackupAttribute[] = "user.com.apple.MobileBackup";
    if (on)
    {
        const unsigned char one = 1;
        // Flags of 0 create the attribute or replace it, so setting it twice succeeds.
        return ::setxattr(path, kNoBackupAttribute, &one, 1, 0) == 0;
    }
    return ::removexattr(path, kNoBackupAttribute) == 0;
}
