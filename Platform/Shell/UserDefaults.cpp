/*
 * Keeps the preferences in a map and saves them to a checksummed binary file, with one installed
 * store serving as the preferences backend. Opening decodes the file entry by entry; when part of
 * it is damaged, key groups (the number at a key's end) are restored from the backup file or
 * remembered as lost. Setters change memory only, under the store's mutex, and Synchronize encodes
 * and writes the map when something changed. Installing and removing a store run under a second
 * lock and write the outgoing store before deleting it.
 */
#include "Platform/Shell/UserDefaults.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <mutex>
#include <string_view>
#include <vector>
#include <unistd.h>

#include "Platform/Shell/AtomicFile.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Files/ApplicationFolders.h"
#include "Core/Files/PlatformFolders.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/PathUtilities.h"
#include "Core/Utilities/Checksum.h"
#include "Core/Utilities/CommandLine.h"

namespace
{
const char kSignature[4] = {'V', 'K', 'U', 'D'};
const uint32_t kFirstFormatVersion = 1;
const uint32_t kFormatVersion = 2;
// Signature, version and entry count, four bytes each. Version 2 adds a checksum of the header, so
// its entries start at byte 16, those of version 1 at byte 12.
const size_t kHeaderSize = 12;
const size_t kChecksumSize = 4;
const size_t kCheckedHeaderSize = kHeaderSize + kChecksumSize;
// Stands before each version 2 entry, so that RecoverUserDefaults can find the next one after
// damage.
const char kEntryMarker[4] = {'V', 'K', 'E', '\x1E'};
// Marker, body length, the smallest body (index, group, key length, type
// byte and a text length) and the checksum.
const size_t kSmallestCheckedEntrySize = 4 + 4 + (4 + 4 + 4 + 1 + 4) + 4;
// Key length, empty key, type byte and the shortest value (a text length).
const size_t kSmallestEntrySize = 4 + 1 + 4;

const char kTagInteger = 'q';
const char kTagDouble = 'd';
const char kTagText = 's';

const char kStandardFileName[] = "player.prefs";

// Least significant byte first, whatever the machine's own order: 258 is written as 02 01 00 00.
void PutUInt32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutUInt64(std::string& out, uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint32_t Checksum(const char* data, size_t size)
{
    return CRCDone(CRCFeed(CRCBegin(), data, size));
}

// Reads fixed-size values and runs of bytes from the data before the
// checksum, refusing any read that would pass its end.
class Reader
{
public:
    // `start` must not lie past `end`, or Remaining would wrap to a huge size; both users check
    // the lengths first. The bytes are borrowed, not copied.
    Reader(const std::string& bytes, size_t end, size_t start = kHeaderSize) : m_Bytes(bytes), m_End(end), m_Position(start) {}

    size_t Remaining() const { return m_End - m_Position; }

    bool UInt32(uint32_t& value)
    {
        if (Remaining() < 4)
            return false;
        value = 0;
        // The step through unsigned char matters: where char is signed, a byte of 0x80 or more
        // would widen with its upper bits set and spoil the other bytes.
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(static_cast<unsigned char>(m_Bytes[m_Position + i])) << (8 * i);
        m_Position += 4;
        return true;
    }

    bool UInt64(uint64_t& value)
    {
        if (Remaining() < 8)
            return false;
        value = 0;
        for (int i = 0; i < 8; ++i)
            value |= static_cast<uint64_t>(static_cast<unsigned char>(m_Bytes[m_Position + i])) << (8 * i);
        m_Position += 8;
        return true;
    }

    bool Byte(char& value)
    {
        if (Remaining() < 1)
            return false;
        value = m_Bytes[m_Position++];
        return true;
    }

    bool Text(std::string& value)
    {
        uint32_t length = 0;
        // The length is compared with what remains, not added to the position, so a huge damaged
        // length is refused before anything is copied.
        if (!UInt32(length) || Remaining() < length)
            return false;
        value.assign(m_Bytes, m_Position, length);
        m_Position += length;
        return true;
    }

private:
    const std::string& m_Bytes;
    size_t m_End;
    size_t m_Position;
};

uint32_t UInt32At(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// One value after its key: the type byte and what follows it. False with
// what is wrong in `problem`.
bool ReadValue(Reader& reader, PlayerPrefsValue& value, const char*& problem)
{
    char tag = 0;
    if (!reader.Byte(tag))
    {
        problem = "the type byte is missing";
        return false;
    }
    uint64_t bits = 0;
    switch (tag)
    {
    case kTagInteger:
        if (!reader.UInt64(bits))
        {
            problem = "the integer runs past the end of the data";
            return false;
        }
        value = PlayerPrefsValue::Integer(static_cast<int64_t>(bits));
        return true;
    case kTagDouble:
    {
        if (!reader.UInt64(bits))
        {
            problem = "the number runs past the end of the data";
            return false;
        }
        double real = 0.0;
        // Copies the bits, not the number, so a double comes back exactly as it was saved.
        std::memcpy(&real, &bits, sizeof(real));
        value = PlayerPrefsValue::Double(real);
        return true;
    }
    case kTagText:
        value = PlayerPrefsValue();
        value.kind = PlayerPrefsValue::kText;
        if (!reader.Text(value.text))
        {
            problem = "the text runs past the end of the data";
            return false;
        }
        return true;
    default:
        problem = "unknown type byte";
        return false;
    }
}

// Must mirror ReadValue. A float ("f") is written as a double, so its type code is not kept and it
// reads back through PlayerPrefsValue::Double. Numbers with another code go out as integers;
// IsStorable lets only "q" get that far.
void PutValue(std::string& out, const PlayerPrefsValue& value)
{
    if (value.kind == PlayerPrefsValue::kText)
    {
        out.push_back(kTagText);
        PutUInt32(out, static_cast<uint32_t>(value.text.size()));
        out += value.text;
    }
    else if (value.typeCode == "f" || value.typeCode == "d")
    {
        uint64_t bits = 0;
        std::memcpy(&bits, &value.real, sizeof(bits));
        out.push_back(kTagDouble);
        PutUInt64(out, bits);
    }
    else
    {
        out.push_back(kTagInteger);
        PutUInt64(out, static_cast<uint64_t>(value.integer));
    }
}

// The checked entry at `at`: true with its key, value and group when its
// marker, length and checksum hold and its body reads whole; `next` is
// where the entry after it starts.
bool TakeCheckedEntry(const std::string& bytes, size_t at, size_t& next, std::string& key, PlayerPrefsValue& value, uint32_t& index,
                      uint32_t& group)
{
    if (bytes.size() - at < kSmallestCheckedEntrySize || std::memcmp(bytes.data() + at, kEntryMarker, sizeof(kEntryMarker)) != 0)
        return false;
    const uint32_t length = UInt32At(bytes, at + 4);
    const size_t bodyStart = at + 8;
    // The first test keeps the second subtraction from wrapping when the length is damaged.
    if (length > bytes.size() - bodyStart || bytes.size() - bodyStart - length < kChecksumSize)
        return false;
    const size_t bodyEnd = bodyStart + length;
    // Covers the length and the body but not the marker, just as EncodeUserDefaults writes it.
    if (UInt32At(bytes, bodyEnd) != Checksum(bytes.data() + at + 4, 4 + length))
        return false;
    Reader reader(bytes, bodyEnd, bodyStart);
    const char* problem = nullptr;
    // The body must be used up exactly, and the stored group must be the one its key gives. On
    // false the outputs may be partly filled, so the caller must not use them.
    if (!reader.UInt32(index) || !reader.UInt32(group) || !reader.Text(key) || !ReadValue(reader, value, problem) || reader.Remaining() != 0 ||
        group != UserDefaultsKeyGroup(key))
        return false;
    next = bodyEnd + kChecksumSize;
    return true;
}

std::string GroupList(const std::set<uint32_t>& groups)
{
    std::string list;
    for (uint32_t group : groups)
        list += (list.empty() ? "" : ", ") + std::to_string(group);
    return list;
}

std::string EntryProblem(uint32_t index, const char* what)
{
    char buffer[96];
    std::snprintf(buffer, sizeof(buffer), "entry %u: %s", static_cast<unsigned>(index), what);
    return buffer;
}

bool IsStorable(const PlayerPrefsValue& value)
{
    if (value.kind == PlayerPrefsValue::kText)
        return true;
    return value.typeCode == "q" || value.typeCode == "f" || value.typeCode == "d";
}

// Guards s_Installed, the store that InstallUserDefaults creates and owns.
std::mutex s_InstalledLock;
UserDefaults* s_Installed = nullptr;
} // namespace

// Takes the number at the key's end, at most nine digits, so it fits 32 bits: "slot12" gives 12,
// "level007" gives 7, a key without digits 0. No group can reach UINT32_MAX, which Open uses for
// "no open range lost". The group is stored with its entry and checked on reading, so under a
// changed rule existing entries would fail.
uint32_t UserDefaultsKeyGroup(const std::string& key)
{
    size_t digits = 0;
    while (digits < key.size() && digits < 9 && key[key.size() - 1 - digits] >= '0' && key[key.size() - 1 - digits] <= '9')
        ++digits;
    uint32_t group = 0;
    for (size_t i = key.size() - digits; i < key.size(); ++i)
        group = group * 10 + uint32_t(key[i] - '0');
    return group;
}

// Lays the file out as header, header checksum, then one self-contained entry per value. The order
// by group carries meaning: RecoverUserDefaults relies on it to tell which groups a cut-off end
// can have held.
std::string EncodeUserDefaults(const UserDefaults::Values& values)
{
    std::string out(kSignature, sizeof(kSignature));
    PutUInt32(out, kFormatVersion);
    PutUInt32(out, static_cast<uint32_t>(values.size()));
    // Taken over the twelve header bytes alone, so damage in an entry does not put the count in
    // doubt.
    PutUInt32(out, Checksum(out.data(), out.size()));

    // Holds pointers into `values`, so sorting copies no preference.
    std::vector<std::pair<uint32_t, const UserDefaults::Values::value_type*>> ordered;
    ordered.reserve(values.size());
    for (const auto& entry : values)
        ordered.emplace_back(UserDefaultsKeyGroup(entry.first), &entry);
    // Stable: within a group the map's key order stays.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string body;
    uint32_t index = 0;
    for (const auto& [group, entry] : ordered)
    {
        body.clear();
        // Indexes run from 0 without a gap, which lets the reader notice an entry that vanished
        // whole.
        PutUInt32(body, index++);
        PutUInt32(body, group);
        PutUInt32(body, static_cast<uint32_t>(entry->first.size()));
        body += entry->first;
        PutValue(body, entry->second);
        out.append(kEntryMarker, sizeof(kEntryMarker));
        const size_t checked = out.size();
        PutUInt32(out, static_cast<uint32_t>(body.size()));
        out += body;
        PutUInt32(out, Checksum(out.data() + checked, out.size() - checked));
    }
    return out;
}

namespace
{
// Version 1: one checksum over the whole file; damage anywhere refuses it.
bool DecodeFirstFormat(const std::string& bytes, UserDefaults::Values& values, std::string& reason)
{
    values.clear();
    if (bytes.size() < kHeaderSize + kChecksumSize)
    {
        reason = "the file is shorter than its header";
        return false;
    }
    const size_t end = bytes.size() - kChecksumSize;
    if (UInt32At(bytes, end) != Checksum(bytes.data(), end))
    {
        reason = "the checksum does not match (the file is truncated or damaged)";
        return false;
    }

    const uint32_t count = UInt32At(bytes, 8);
    Reader reader(bytes, end);
    // Refuses a wild count before the loop: a 100-byte file has 84 bytes of entries, room for at
    // most 9 of the smallest size, 9 bytes.
    if (count > reader.Remaining() / kSmallestEntrySize)
    {
        reason = "the entry count exceeds what the file holds";
        return false;
    }

    // Filled aside and swapped in at the end, so a refusal halfway leaves `values` empty.
    UserDefaults::Values read;
    for (uint32_t i = 0; i < count; ++i)
    {
        std::string key;
        if (!reader.Text(key))
        {
            reason = EntryProblem(i, "the key runs past the end of the data");
            return false;
        }
        PlayerPrefsValue value;
        const char* problem = nullptr;
        if (!ReadValue(reader, value, problem))
        {
            reason = EntryProblem(i, problem);
            return false;
        }
        if (!read.emplace(std::move(key), std::move(value)).second)
        {
            reason = EntryProblem(i, "the key appears twice");
            return false;
        }
    }
    if (reader.Remaining() != 0)
    {
        reason = "unexpected bytes after the last entry";
        return false;
    }
    values.swap(read);
    return true;
}

} // namespace

// Puts the entries that hold into `values` and returns what was wrong, with the first reason
// found. A file without the signature, with an unsupported version, or of version 1 with any fault
// is lost whole; in version 2 each entry stands or falls by its own checksum.
UserDefaultsDamage RecoverUserDefaults(const std::string& bytes, UserDefaults::Values& values)
{
    values.clear();
    UserDefaultsDamage damage;
    // Zero as the lowest lost group puts all groups in doubt.
    auto lostWhole = [&](std::string reason)
    {
        damage.damaged = true;
        damage.reason = std::move(reason);
        damage.lostFrom = 0;
        return damage;
    };
    if (bytes.size() < kHeaderSize)
        return lostWhole(bytes.empty() ? "the file is empty" : "the file is shorter than its header");
    if (std::memcmp(bytes.data(), kSignature, sizeof(kSignature)) != 0)
        return lostWhole("the file does not start with the user-defaults signature");
    const uint32_t version = UInt32At(bytes, 4);
    if (version == kFirstFormatVersion)
    {
        std::string reason;
        return DecodeFirstFormat(bytes, values, reason) ? damage : lostWhole(reason);
    }
    // A damaged version number is a damaged header: the entries may be fine.
    const bool headerHolds = bytes.size() >= kCheckedHeaderSize && UInt32At(bytes, kHeaderSize) == Checksum(bytes.data(), kHeaderSize);
    // The version is believed only when the header's checksum holds; otherwise reading goes on as
    // version 2 and the entries' own checksums decide.
    if (headerHolds && version != kFormatVersion)
    {
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "unsupported format version %u", static_cast<unsigned>(version));
        return lostWhole(buffer);
    }
    // Later problems are often consequences of the first, so only the first reason is kept.
    auto note = [&](std::string reason)
    {
        if (!damage.damaged)
            damage.reason = std::move(reason);
        damage.damaged = true;
    };
    if (!headerHolds)
        note("the header does not check out");

    // A file cut inside the header's checksum is shorter than 16 bytes; the loop then does not
    // run.
    size_t at = std::min(bytes.size(), kCheckedHeaderSize);
    bool gap = false;
    bool haveLast = false;
    uint32_t lastGroup = 0;
    uint32_t nextIndex = 0;
    while (at < bytes.size())
    {
        std::string key;
        PlayerPrefsValue value;
        uint32_t index = 0;
        uint32_t group = 0;
        size_t next = 0;
        if (!TakeCheckedEntry(bytes, at, next, key, value, index, group))
        {
            if (!gap)
                note("the entry at byte " + std::to_string(at) + " does not check out");
            gap = true;
            // Entries after the damage are found by their marker.
            const size_t marker = bytes.find(std::string_view(kEntryMarker, sizeof(kEntryMarker)), at + 1);
            // The search began one byte further on, so a failed try moves forward and the loop
            // ends. Marker bytes that merely occur inside a text are tried too and have to pass
            // the same checks.
            at = marker == std::string::npos ? bytes.size() : marker;
            continue;
        }
        // Entries are numbered: one that went missing whole leaves a gap too.
        if (index != nextIndex)
        {
            note("entries " + std::to_string(nextIndex) + " to " + std::to_string(index) + " are missing");
            gap = true;
        }
        if (gap)
        {
            // What the gap held lies between the groups on either side.
            if (haveLast)
                damage.groups.insert(lastGroup);
            else
                for (uint32_t g = 0; g <= group && g < 1000; ++g)
                    damage.groups.insert(g);
            damage.groups.insert(group);
            gap = false;
        }
        // The first entry with a key stays; emplace does not replace it.
        if (!values.emplace(std::move(key), std::move(value)).second)
        {
            note("a key appears twice");
            damage.groups.insert(group);
        }
        // Counting goes on from the entry just read, so one missing stretch is noticed once.
        nextIndex = index + 1;
        lastGroup = group;
        haveLast = true;
        at = next;
    }
    const uint32_t count = UInt32At(bytes, 8);
    // The count is used only when the header's checksum holds. With a count of 10 and index 6,
    // group 3, as the last whole entry, nextIndex is 7, the end is cut and lostFrom becomes 3: the
    // entries are sorted, so what followed cannot belong to a lower group.
    const bool endCut = headerHolds && nextIndex < count;
    if (gap || !headerHolds || endCut)
    {
        // The end of the file is gone, or may be: so are the groups from the
        // last whole entry on.
        if (endCut && !gap)
            note("the file ends before its last entries");
        damage.lostFrom = haveLast ? lastGroup : 0;
    }
    else if (nextIndex > count)
        note("the file holds more entries than its header counts");
    return damage;
}

// The strict reading: any damage empties `values`, even when RecoverUserDefaults got part of them.
bool DecodeUserDefaults(const std::string& bytes, UserDefaults::Values& values, std::string& reason)
{
    const UserDefaultsDamage damage = RecoverUserDefaults(bytes, values);
    if (!damage.damaged)
        return true;
    values.clear();
    reason = damage.reason;
    return false;
}

// An empty path gives a store in memory only: nothing is read, and Synchronize returns false once
// a value has changed.
UserDefaults::UserDefaults(std::string path) : m_Path(std::move(path))
{
    if (!m_Path.empty())
        Open();
}

// Runs from the constructor, so it uses the members without taking m_Mutex. The stages build on
// each other: read the file, move a damaged one aside, bring whole groups back from the backup,
// record the others as lost, then fill in single keys. It returns early when the file is sound, or
// when it is missing and no backup can be read.
void UserDefaults::Open()
{
    const std::string backupPath = GetBackupPath(m_Path);
    // A temporary file left next to ours is a write that never finished; the
    // file itself still holds the last complete write.
    ::unlink(GetAtomicWriteTempPath(m_Path).c_str());
    ::unlink(GetAtomicWriteTempPath(backupPath).c_str());

    std::string bytes;
    std::string error;
    UserDefaultsDamage damage;
    // With the file missing, its backup is the whole of the last write but one.
    bool backupIsWhole = false;
    switch (ReadWholeFile(m_Path, bytes, &error))
    {
    case kReadWholeFileMissing:
        // A write that died between keeping the backup and the rename; or
        // the file was removed while its backup stayed.
        if (ReadWholeFile(backupPath, bytes, nullptr) != kReadWholeFileOK)
            return;
        // The bytes just read are not decoded here: m_Values stays empty and lostFrom is 0, so the
        // group loop further down takes the values when the backup is read again.
        damage.damaged = true;
        damage.lostFrom = 0;
        backupIsWhole = true;
        WarningString(("The preferences file '" + m_Path + "' is missing; its backup '" + backupPath + "' is read.").c_str());
        break;
    case kReadWholeFileFailed:
        damage.damaged = true;
        damage.lostFrom = 0;
        damage.reason = error;
        ErrorString(("The preferences file could not be read (" + error + ").").c_str());
        break;
    case kReadWholeFileOK:
        damage = RecoverUserDefaults(bytes, m_Values);
        if (damage.damaged)
            ErrorString(("The preferences file '" + m_Path + "' is corrupted (" + damage.reason + "); " +
                         (m_Values.empty() ? std::string("no entry of it could be read.") : "the entries that check out are kept."))
                            .c_str());
        break;
    }
    if (!damage.damaged)
        return;

    // The damaged file stays for whoever wants to look at it, under a name
    // that no later write replaces.
    if (ReadWholeFile(m_Path, bytes, nullptr) != kReadWholeFileMissing)
    {
        std::string keptAs;
        if (KeepDamagedFile(m_Path, keptAs, &error))
            WarningString(("The damaged preferences file is kept as '" + keptAs + "'.").c_str());
        else
        {
            // With the damaged file still in place a write would replace it, so Synchronize
            // refuses from here on and reports the error number kept here.
            m_WriteRefused = true;
            m_RefusedError = errno;
            ErrorString(("The damaged preferences file could not be moved aside (" + error +
                         "); it is left in place and the preferences are not saved.")
                            .c_str());
        }
    }

    // Each group the damage cost comes back whole from the backup when the
    // backup holds it intact.
    Values backup;
    // Starts as wholly lost, which stands when the backup cannot be read.
    UserDefaultsDamage backupDamage;
    backupDamage.damaged = true;
    backupDamage.lostFrom = 0;
    if (ReadWholeFile(backupPath, bytes, nullptr) == kReadWholeFileOK)
        backupDamage = RecoverUserDefaults(bytes, backup);
    // The damage can cover an open range of groups, so the candidates come from what is known:
    // survivors, backup entries and groups the damage names. Unknown ones past the cut are left to
    // m_LostFrom.
    std::set<uint32_t> groups;
    for (const auto& entry : m_Values)
        groups.insert(UserDefaultsKeyGroup(entry.first));
    for (const auto& entry : backup)
        groups.insert(UserDefaultsKeyGroup(entry.first));
    groups.insert(damage.groups.begin(), damage.groups.end());
    std::set<uint32_t> restored;
    for (uint32_t group : groups)
    {
        if (!damage.Covers(group))
            continue;
        // A backup older than the group holds none of it, or another state
        // of it (a slot's keys from before its game began): that is no
        // recovery either. Every entry of the group that survived must say
        // the same in the backup.
        const bool inBackup =
            std::any_of(backup.begin(), backup.end(), [group](const auto& entry) { return UserDefaultsKeyGroup(entry.first) == group; });
        // If "gold3" survived as 20 and the backup has 15, group 3 is not restored. A group
        // without survivors passes this test.
        const bool backupAgrees = std::all_of(m_Values.begin(), m_Values.end(),
                                              [&backup, group](const auto& entry)
                                              {
                                                  if (UserDefaultsKeyGroup(entry.first) != group)
                                                      return true;
                                                  const auto kept = backup.find(entry.first);
                                                  return kept != backup.end() && kept->second == entry.second;
                                              });
        if (backupDamage.Covers(group) || !inBackup || !backupAgrees)
        {
            m_LostGroups.insert(group);
            continue;
        }
        // The survivors equal the backup's entries by now, so clearing them loses nothing and the
        // group ends as exactly what the backup holds.
        std::erase_if(m_Values, [group](const auto& entry) { return UserDefaultsKeyGroup(entry.first) == group; });
        for (const auto& entry : backup)
            if (UserDefaultsKeyGroup(entry.first) == group)
                m_Values.insert(entry);
        restored.insert(group);
    }
    // Groups past the cut that the backup did not give back may have been
    // there: they count as lost.
    m_LostFrom = backupIsWhole ? UINT32_MAX : damage.lostFrom;
    // Restored groups are exempt from the open range: with m_LostFrom at 3 and group 5 restored,
    // GroupLost is true for 4 and false for 5.
    m_KeptGroups = restored;
    if (!restored.empty())
        WarningString(("The preferences of key groups " + GroupList(restored) + " are taken from the backup '" + backupPath + "'.").c_str());
    // Groups at or past m_LostFrom are already lost through the range, so they leave the set and
    // the last message alone reports them.
    if (m_LostFrom != UINT32_MAX)
        std::erase_if(m_LostGroups, [this](uint32_t group) { return group >= m_LostFrom; });
    if (!m_LostGroups.empty())
        ErrorString(("The preferences of key groups " + GroupList(m_LostGroups) + " could not be recovered.").c_str());
    // A lost group keeps what survived of it; what it lost comes from the
    // backup where the backup has it, an older value being closer than none.
    std::set<uint32_t> filled;
    for (const auto& entry : backup)
    {
        const uint32_t group = UserDefaultsKeyGroup(entry.first);
        // insert leaves a survivor alone, so only missing keys are filled. IsKeyLost goes on
        // calling these keys lost until they are set again or their group is forgotten.
        if (GroupLost(group) && m_Values.insert(entry).second)
        {
            m_FromBackup.insert(entry.first);
            filled.insert(group);
        }
    }
    if (!filled.empty())
        WarningString((std::to_string(m_FromBackup.size()) + " preferences of key groups " + GroupList(filled) +
                       " that the file lost are taken from the backup '" + backupPath + "' as they were a write before.")
                          .c_str());
    if (m_LostFrom != UINT32_MAX)
        ErrorString(("Any key group from " + std::to_string(m_LostFrom) + " on that " +
                     (restored.empty() ? std::string("the file lost") : "the backup did not give back") + " could not be recovered.")
                        .c_str());
    // The next write gives a whole file again.
    m_Changed = true;
}

// Takes no lock itself: callers hold m_Mutex, except Open during construction. m_KeptGroups
// exempts a group from the open range, not from m_LostGroups.
bool UserDefaults::GroupLost(uint32_t group) const
{
    return m_LostGroups.count(group) != 0 || (group >= m_LostFrom && m_KeptGroups.count(group) == 0);
}

bool UserDefaults::IsKeyGroupLost(uint32_t group) const
{
    MutexAutoLock lock(m_Mutex);
    return GroupLost(group);
}

// Within a lost group, a key is lost when it is absent or holds an older value from the backup.
// One that survived in the file, or was set since, is not.
bool UserDefaults::IsKeyLost(const std::string& key) const
{
    MutexAutoLock lock(m_Mutex);
    return GroupLost(UserDefaultsKeyGroup(key)) && (m_Values.count(key) == 0 || m_FromBackup.count(key) != 0);
}

// Erasing the group from the set is not enough, as it may also lie past m_LostFrom; entering it in
// m_KeptGroups takes it out of that range. Values filled in from the backup stay and now count as
// ordinary ones.
void UserDefaults::ForgetLostKeyGroup(uint32_t group)
{
    MutexAutoLock lock(m_Mutex);
    m_LostGroups.erase(group);
    m_KeptGroups.insert(group);
    std::erase_if(m_FromBackup, [group](const std::string& key) { return UserDefaultsKeyGroup(key) == group; });
}

size_t UserDefaults::GetCount() const
{
    MutexAutoLock lock(m_Mutex);
    return m_Values.size();
}

// A copy made under the lock, so the caller can walk it while other threads set values.
UserDefaults::Values UserDefaults::GetValues() const
{
    MutexAutoLock lock(m_Mutex);
    return m_Values;
}

bool UserDefaults::GetValue(const std::string& key, PlayerPrefsValue& value)
{
    MutexAutoLock lock(m_Mutex);
    auto it = m_Values.find(key);
    if (it == m_Values.end())
        return false;
    value = it->second;
    return true;
}

// Marks the store changed even when the value is the same as before. A value set here is current,
// so its key no longer counts as taken from the backup.
bool UserDefaults::SetValue(const std::string& key, const PlayerPrefsValue& value)
{
    if (!IsStorable(value))
        return false;
    MutexAutoLock lock(m_Mutex);
    m_Values[key] = value;
    m_FromBackup.erase(key);
    m_Changed = true;
    return true;
}

void UserDefaults::RemoveValue(const std::string& key)
{
    MutexAutoLock lock(m_Mutex);
    if (m_Values.erase(key) != 0)
        m_Changed = true;
}

// Writes the whole map, not just the changes, and holds the lock meanwhile, so other calls wait.
// True can also mean that nothing had changed. After a failure m_Changed stays set and the next
// call tries again; a store that refuses writes counts the attempt but leaves the file alone.
bool UserDefaults::Synchronize()
{
    MutexAutoLock lock(m_Mutex);
    if (!m_Changed)
        return true;
    if (m_Path.empty())
        return false;
    ++m_LastWrite.writes;
    if (m_WriteRefused)
    {
        m_LastWrite.error = m_RefusedError != 0 ? m_RefusedError : EIO;
        return false;
    }
    const std::string bytes = EncodeUserDefaults(m_Values);
    std::string error;
    if (!WriteFileKeepingBackup(m_Path, bytes.data(), bytes.size(), &error))
    {
        // errno is read before the message is logged, which could change it. Zero becomes EIO,
        // because 0 in m_LastWrite.error means success.
        m_LastWrite.error = errno != 0 ? errno : EIO;
        ErrorString(("The preferences could not be saved (" + error + ").").c_str());
        return false;
    }
    m_LastWrite.error = 0;
    m_Changed = false;
    return true;
}

UserDefaults::WriteOutcome UserDefaults::GetLastWriteOutcome() const
{
    MutexAutoLock lock(m_Mutex);
    return m_LastWrite;
}

std::string GetUserConfigPath()
{
    return ResolveXDGApplicationFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), ".config");
}

std::string GetStandardUserDefaultsPath()
{
    // A data folder given on the command line keeps the preferences beside the
    // saved worlds: a fresh folder is a fresh game, never old keys without
    // their world.
    const std::string given = GetFirstCommandLineValue("persistentDataPath");
    // When the given folder cannot be created the path is empty; the user's config folder does not
    // step in for it.
    if (!given.empty())
        return CreateDirectoryRecursive(given) ? AppendPathName(given, kStandardFileName) : std::string();
    const std::string folder = GetUserConfigPath();
    return folder.empty() ? std::string() : AppendPathName(folder, kStandardFileName);
}

// An empty path changes nothing. Any other path retires the old store first, so when the backend
// refuses the new one, none is left installed.
bool InstallUserDefaults(const std::string& path)
{
    if (path.empty())
        return false;
    std::lock_guard<std::mutex> lock(s_InstalledLock);
    // The old store is taken out of use and written first, so that a store
    // opened again on the same file sees its values.
    UserDefaults* previous = s_Installed;
    s_Installed = nullptr;
    if (previous != nullptr)
    {
        // Another backend may have been set since; only this store is taken out.
        if (GetPlayerPrefsBackend() == previous)
            SetPlayerPrefsBackend(nullptr);
        previous->Synchronize();
        VELKO_DELETE(previous, kMemUtility);
    }
    UserDefaults* opened = VELKO_NEW(UserDefaults, kMemUtility)(path);
    if (!SetPlayerPrefsBackend(opened))
    {
        VELKO_DELETE(opened, kMemUtility);
        return false;
    }
    s_Installed = opened;
    return true;
}

bool InstallStandardUserDefaults()
{
    const std::string path = GetStandardUserDefaultsPath();
    if (path.empty())
    {
        ErrorString("Neither XDG_CONFIG_HOME nor HOME is set; the preferences are kept in memory only.");
        return false;
    }
    return InstallUserDefaults(path);
}

// Holds the lock through the last write, so an install or a lookup from another thread waits until
// the store is gone.
void RemoveUserDefaults()
{
    std::lock_guard<std::mutex> lock(s_InstalledLock);
    if (s_Installed == nullptr)
        return;
    // Out of use first, so that no value set meanwhile misses the last write.
    if (GetPlayerPrefsBackend() == s_Installed)
        SetPlayerPrefsBackend(nullptr);
    s_Installed->Synchronize();
    VELKO_DELETE(s_Installed, kMemUtility);
}

// The lock covers only reading the pointer. The next install or removal deletes the store, so the
// caller must not keep the pointer past either.
UserDefaults* GetInstalledUserDefaults()
{
    std::lock_guard<std::mutex> lock(s_InstalledLock);
    return s_Installed;
}
