#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "Core/Threads/Mutex.h"
#include "Core/Utilities/PlayerPrefsBackend.h"

// The user defaults of the application: one flat dictionary of integer, float
// and text values, kept in memory and written to one file by Synchronize.
//
// The file ("player.prefs" in the application's XDG config folder,
// $XDG_CONFIG_HOME/velko, default ~/.config/velko, or in the folder
// -persistentDataPath names) is binary, little-endian.
// Each entry carries its own checksum, so that damage costs only the entries
// it touches:
//   header: "VKUD", uint32 version (2), uint32 entry count, uint32 checksum
//     (CRCFeed) of those 12 bytes;
//   per entry: "VKE" 0x1E, uint32 length of the body, the body, uint32
//     checksum of the length and the body; the body is uint32 index (0, 1,
//     ... in file order), uint32 key group, uint32 key length, key bytes, one
//     type byte and the value:
//     'q' int64 | 'd' IEEE double | 's' uint32 length and the bytes.
// Entries are ordered by key group, then key. A key's group is the number
// its name ends with (0 for none): a game that ends each save slot's keys
// with the slot's number finds each slot's entries together, so a truncated
// or damaged stretch of the file names the groups it may have cost.
// Version 1 files (the same header less its checksum, the entries without
// marker, length, group or checksum, one checksum of everything at the end)
// are still read.
// Floats are stored as doubles and read back with type code "d".
//
// Writes replace the file atomically and keep the file they replace as
// "<file>.bak". A damaged file is reported, naming it, moved aside to
// "<file>.damaged" (never overwritten) and every entry that still checks out
// is kept; each group it lost is taken whole from the backup when the backup
// holds it intact. Groups that neither could give are reported as lost
// (IsKeyGroupLost), so that the game can say so before it writes over them;
// they keep every entry that survived, and each entry they lost is taken
// from the backup where it has one (IsKeyLost tells which).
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
    // A copy of every key and value.
    Values GetValues() const;

    bool GetValue(const std::string& key, PlayerPrefsValue& value) override;
    // Accepts numbers of type code "q", "f" or "d" and text.
    bool SetValue(const std::string& key, const PlayerPrefsValue& value) override;
    void RemoveValue(const std::string& key) override;
    // Writes the file when anything changed since the last write. A failure is
    // reported; the values stay in memory and the next call tries again.
    bool Synchronize() override;

    // The writes Synchronize attempted (each write of changes, and each one
    // refused because a damaged file is in the way), and the cause (an errno
    // value) of the last one, 0 when it succeeded: what the game tells the
    // player when saving fails.
    struct WriteOutcome
    {
        uint32_t writes = 0;
        int error = 0;
    };
    WriteOutcome GetLastWriteOutcome() const;

    // Whether the file was damaged and key group `group` lost entries that
    // no backup could give back. Stays so until ForgetLostKeyGroup.
    bool IsKeyGroupLost(uint32_t group) const;
    // The group was written anew (a new game in the slot).
    void ForgetLostKeyGroup(uint32_t group);
    // Whether the damage cost the key's last written value: its group is
    // lost and the key is absent or holds the backup's older value. A key
    // set since is no longer lost.
    bool IsKeyLost(const std::string& key) const;

private:
    void Open();
    bool GroupLost(uint32_t group) const;

    mutable Mutex m_Mutex;
    std::string m_Path;
    Values m_Values;
    bool m_Changed = false;
    // A file that could be neither read nor moved aside is never replaced.
    bool m_WriteRefused = false;
    int m_RefusedError = 0;
    WriteOutcome m_LastWrite;
    std::set<uint32_t> m_LostGroups;
    // Every group from here on lost, but those written anew since.
    uint32_t m_LostFrom = UINT32_MAX;
    std::set<uint32_t> m_KeptGroups;
    // Keys of lost groups whose value is the backup's.
    std::set<std::string> m_FromBackup;
};

// What a damaged file cost: the key groups that lost entries (or may have),
// every group from `lostFrom` on when the end of the file is gone.
struct UserDefaultsDamage
{
    bool damaged = false;
    std::string reason;
    std::set<uint32_t> groups;
    uint32_t lostFrom = UINT32_MAX;

    bool Covers(uint32_t group) const { return group >= lostFrom || groups.count(group) != 0; }
};

// The group of a key: the number its name ends with (at most nine digits),
// else 0.
uint32_t UserDefaultsKeyGroup(const std::string& key);

// The file form of a set of values, and back. Decoding checks every size,
// count and type byte against the data; DecodeUserDefaults accepts only an
// undamaged file (on failure `reason` says what is wrong and `values` is left
// empty); RecoverUserDefaults keeps every entry that checks out and says
// what the rest cost.
std::string EncodeUserDefaults(const UserDefaults::Values& values);
bool DecodeUserDefaults(const std::string& bytes, UserDefaults::Values& values, std::string& reason);
UserDefaultsDamage RecoverUserDefaults(const std::string& bytes, UserDefaults::Values& values);

// $XDG_CONFIG_HOME/velko, else ~/.config/velko; empty when neither is known.
std::string GetUserConfigPath();
// The file of the application's user defaults: in the folder -persistentDataPath
// names (made when missing) when the command line gives one, else in that one.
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
