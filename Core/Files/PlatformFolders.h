#pragma once

#include <cstdint>
#include <string>

// The application's folders as the platform gives them. On Linux: the bundle
// (application contents) folder is the folder of the running executable; the
// documents and caches folders follow XDG ($XDG_DATA_HOME/velko, default
// ~/.local/share/velko; $XDG_CACHE_HOME/velko, default ~/.cache/velko).
// Each is looked up once and kept for the process. The command-line switches
// -persistentDataPath, -cachePath and -dataPath (read when the folder is looked
// up) give a folder of their own; an override set here wins over both.
std::string GetBundlePath();
std::string GetDocumentsPath();
std::string GetCachesPath();
// The library folder: the application's state folder under XDG
// ($XDG_STATE_HOME/velko, default ~/.local/state/velko); empty without a home.
std::string GetLibraryPath();

// Overrides for tests and for the player's command-line switches. An empty
// text removes the override, and the folder is looked up again on next use.
void SetBundlePathOverride(const char* path);
void SetDataPathOverride(const char* path);
void SetDocumentsPathOverride(const char* path);
void SetCachesPathOverride(const char* path);
// The data folder override, else the -dataPath switch; empty when neither.
// The folder switches' relative values are taken from the folder the process
// started in.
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
