/*
 * Looks up the data, writable and cache folders from the platform's paths. The last two go through
 * a helper that creates the folder and turns a failed creation into an empty string.
 */
#include "Core/Files/ApplicationFolders.h"

#include "Core/Files/FileOperations.h"
#include "Core/Files/FileUtilities.h"
#include "Core/Files/PlatformFolders.h"
#include "Core/Strings/PathUtilities.h"

namespace
{
std::string CreatedOrEmpty(const std::string& folder)
{
    if (folder.empty() || !CreateDirectoryRecursive(folder))
        return std::string();
    return folder;
}
} // namespace

std::string GetDataPath()
{
    const std::string dataOverride = GetDataPathOverride();
    if (!dataOverride.empty())
        return dataOverride;
    return AppendPathName(GetApplicationContentsPath(), "Data");
}

std::string GetPersistentDataPath()
{
    return CreatedOrEmpty(GetDocumentsPath());
}

std::string GetTemporaryCachePath()
{
    return CreatedOrEmpty(GetCachesPath());
}

bool CreateDirectoryRecursive(const std::string& path)
{
    if (IsDirectoryCreated(path))
        return true;
    const std::string parent = DeleteLastPathNameComponent(path);
    if (IsDirectoryCreated(parent))
    {
        if (IsFileCreated(path))
            return false;
        return CreateDirectory(path);
    }
    if (path.find('/') == std::string::npos)
        return true;
    // With only "a" present, "a/b/c" makes "a/b" here and then itself. A parent name without a
    // slash reports success but creates nothing, so it is checked again; otherwise the call on the
    // same path would recurse without end.
    if (CreateDirectoryRecursive(parent) && IsDirectoryCreated(parent))
        return CreateDirectoryRecursive(path);
    return false;
}
