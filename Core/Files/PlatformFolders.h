#pragma once

#include <cstdint>
#include <string>

// The application's folders as the platform gives them. On Linux: the bundle
// (application contents) folder is the folder of the running executable; the
// documents and caches folders follow XDG ($XDG_DATA_HOME/velko, default
// ~/.local/share/velko; $XDG_CACHE_HOME/velko, default ~/.cache/velko).
// Each is looked up once and kept for the process. The folders the start-up
// gives (SetGivenFolders) win over the platform's; an override set here wins
// over both.
std::string GetBundlePath();
std::string GetDocumentsPath();
std::string GetCachesPath();
// The library folder: the application's state folder under XDG
// ($XDG_STATE_HOME/velko, default ~/.local/state/velko); empty without a home.
std::string GetLibraryPath();

// Overrides for tests and for the player's own use. An empty text removes the
// override, and the folder is looked up again on next use.
void SetBundlePathOverride(const char* path);
void SetDataPathOverride(const char* path);
void SetDocumentsPathOverride(const char* path);
void SetCachesPathOverride(const char* path);
// The folders the player's start-up was given (its -dataPath,
// -persistentDataPath and -cachePath); an empty one leaves the platform's.
// Relative folders are taken from the folder the process is in when they are
// set (the one it started in). The documents and caches folders are looked
// up again on next use.
struct GivenFolders
{
    std::string data;
    std::string persistentData;
    std::string cache;
};
void SetGivenFolders(const GivenFolders& folders);
// The data folder override, else the given data folder; empty when neither.
std::string GetDataPathOverride();
// `path` made absolute against the process's working folder; an absolute or
// empty path as it is.
std::string ResolveAgainstStartFolder(const std::string& path);

// The XDG rule: `xdgValue` when it is an absolute path, else `home` joined
// with `homeDefault`; then joined with "velko". Empty when neither is usable.
std::string ResolveXDGApplicationFolder(const char* xdgValue, const char* home, const char* homeDefault);
// The folders as the environment gives them now, without keeping them.
std::string LookUpDocumentsPath();
std::string LookUpCachesPath();

// The do-not-back-up attribute, an extended attribute of one byte 1 on the
// file or folder: with bit 0x1 or 0x8 in the mask it is set (value has either
// bit) or removed; otherwise nothing is done and the call succeeds. False
// when the file system refuses, also for removing an attribute not there.
bool SetFileNoBackupIfNeeded(const char* path, uint32_t mask, uint32_t value);
bool SetNoBackupFlag(const char* path, bool on);
