#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Utilities/PlayerPrefsBackend.h"

// The user defaults of the application: one flat dictionary of integer, float
// and text values, kept in memory and written to one file by Synchronize.
//
// The file ("player.prefs" in the application's XDG config folder,
// $XDG_CONFIG_HOME/velko, default ~/.config/velko) is binary, little-endian:
//   "VKUD", uint32 version (1), uint32 entry count,
//   per entry: uint32 key length, key bytes, one type byte and the value:
//     'q' int64 | 'd' IEEE double | 's' uint32 length and the bytes,
//   uint32 checksum (CRCFeed) of everything before it.
// Floats are stored as doubles and read back with type code "d". The file is
// replaced atomically (WriteFileAtomically). A file that fails any check is
// reported, naming the file, and the store starts empty.
//
// Safe to use from any thread.
class UserDefaults final : public PlayerPrefsBackend
{
public:
    typedef std::map<std::string, PlayerPrefsValue> Values;

    // Reads the file at `path`; a missing file gives an empty store. Without a
    // path the values stay in memory and Synchronize fails.
    explicit UserDefaults(std::string path);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    const std::string& GetPath() const { return m_Path; }
    size_t GetCount() const;

    bool GetValue(const std::string& key, PlayerPrefsValue& value) override;
    // Accepts numbers of type code "q", "f" or "d" and text.
    bool SetValue(const std::string& key, const PlayerPrefsValue& value) override;
    void RemoveValue(const std::string& key) override;
    // Writes the file when anything changed since the last write. A failure is
    // reported; the values stay in memory and the next call tries again.
    bool Synchronize() override;

private:
    mutable Mutex m_Mutex;
    std::string m_Path;
    Values m_Values;
    bool m_Changed = false;
};

// The file form of a set of values, and back. Decoding checks every size,
// count and type byte against the data; on failure `reason` says what is wrong
// and `values` is left empty.
std::string EncodeUserDefaults(const UserDefaults::Values& values);
bool DecodeUserDefaults(const std::string& bytes, UserDefaults::Values& values, std::string& reason);

// $XDG_CONFIG_HOME/velko, else ~/.config/velko; empty when neither is known.
std::string GetUserConfigPath();
// The file of the application's user defaults in that folder.
std::string GetStandardUserDefaultsPath();

// Start-up and shut-down of the shell's preference store. Installing opens the
// user defaults at the path and makes them the store of the PlayerPrefs
// functions (replacing user defaults installed before, which are written
// first). Removing writes them, hands the preferences back to the store in
// memory and closes them. Both run inside the runtime's lifetime; installing
// answers false outside it or without a path. The process entry installs the
// standard user defaults after the runtime initialisation and removes them
// before the runtime clean-up.
bool InstallUserDefaults(const std::string& path);
bool InstallStandardUserDefaults();
void RemoveUserDefaults();
// The installed user defaults, or null.
UserDefaults* GetInstalledUserDefaults();
