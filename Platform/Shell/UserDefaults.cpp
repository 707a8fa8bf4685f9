#include "Platform/Shell/UserDefaults.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unistd.h>

#include "Platform/Shell/AtomicFile.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Files/PlatformFolders.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/PathUtilities.h"
#include "Runtime/Core/Utilities/Checksum.h"

namespace
{
const char kSignature[4] = {'V', 'K', 'U', 'D'};
const uint32_t kFormatVersion = 1;
const size_t kHeaderSize = 12;
const size_t kChecksumSize = 4;
// Key length, empty key, type byte and the shortest value (a text length).
const size_t kSmallestEntrySize = 4 + 1 + 4;

const char kTagInteger = 'q';
const char kTagDouble = 'd';
const char kTagText = 's';

const char kStandardFileName[] = "player.prefs";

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
    Reader(const std::string& bytes, size_t end) : m_Bytes(bytes), m_End(end) {}

    size_t Remaining() const { return m_End - m_Position; }

    bool UInt32(uint32_t& value)
    {
        if (Remaining() < 4)
            return false;
        value = 0;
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
        if (!UInt32(length) || Remaining() < length)
            return false;
        value.assign(m_Bytes, m_Position, length);
        m_Position += length;
        return true;
    }

private:
    const std::string& m_Bytes;
    size_t m_End;
    size_t m_Position = kHeaderSize;
};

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

std::mutex s_InstalledLock;
UserDefaults* s_Installed = nullptr;
} // namespace

std::string EncodeUserDefaults(const UserDefaults::Values& values)
{
    std::string out(kSignature, sizeof(kSignature));
    PutUInt32(out, kFormatVersion);
    PutUInt32(out, static_cast<uint32_t>(values.size()));
    for (const auto& [key, value] : values)
    {
        PutUInt32(out, static_cast<uint32_t>(key.size()));
        out += key;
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
    PutUInt32(out, Checksum(out.data(), out.size()));
    return out;
}

bool DecodeUserDefaults(const std::string& bytes, UserDefaults::Values& values, std::string& reason)
{
    values.clear();
    if (bytes.size() < kHeaderSize + kChecksumSize)
    {
        reason = bytes.empty() ? "the file is empty" : "the file is shorter than its header";
        return false;
    }
    if (std::memcmp(bytes.data(), kSignature, sizeof(kSignature)) != 0)
    {
        reason = "the file does not start with the user-defaults signature";
        return false;
    }
    const size_t end = bytes.size() - kChecksumSize;
    uint32_t stored = 0;
    for (int i = 0; i < 4; ++i)
        stored |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[end + i])) << (8 * i);
    if (stored != Checksum(bytes.data(), end))
    {
        reason = "the checksum does not match (the file is truncated or damaged)";
        return false;
    }

    uint32_t version = 0;
    uint32_t count = 0;
    for (int i = 0; i < 4; ++i)
    {
        version |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[4 + i])) << (8 * i);
        count |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[8 + i])) << (8 * i);
    }
    if (version != kFormatVersion)
    {
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "unsupported format version %u", static_cast<unsigned>(version));
        reason = buffer;
        return false;
    }
    Reader reader(bytes, end);
    if (count > reader.Remaining() / kSmallestEntrySize)
    {
        reason = "the entry count exceeds what the file holds";
        return false;
    }

    UserDefaults::Values read;
    for (uint32_t i = 0; i < count; ++i)
    {
        std::string key;
        if (!reader.Text(key))
        {
            reason = EntryProblem(i, "the key runs past the end of the data");
            return false;
        }
        char tag = 0;
        if (!reader.Byte(tag))
        {
            reason = EntryProblem(i, "the type byte is missing");
            return false;
        }
        PlayerPrefsValue value;
        uint64_t bits = 0;
        switch (tag)
        {
        case kTagInteger:
            if (!reader.UInt64(bits))
            {
                reason = EntryProblem(i, "the integer runs past the end of the data");
                return false;
            }
            value = PlayerPrefsValue::Integer(static_cast<int64_t>(bits));
            break;
        case kTagDouble:
        {
            if (!reader.UInt64(bits))
            {
                reason = EntryProblem(i, "the number runs past the end of the data");
                return false;
            }
            double real = 0.0;
            std::memcpy(&real, &bits, sizeof(real));
            value = PlayerPrefsValue::Double(real);
            break;
        }
        case kTagText:
            value.kind = PlayerPrefsValue::kText;
            if (!reader.Text(value.text))
            {
                reason = EntryProblem(i, "the text runs past the end of the data");
                return false;
            }
            break;
        default:
            reason = EntryProblem(i, "unknown type byte");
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

UserDefaults::UserDefaults(std::string path) : m_Path(std::move(path))
{
    if (m_Path.empty())
        return;
    // A temporary file left next to ours is a write that never finished; the
    // file itself still holds the last complete write.
    ::unlink(GetAtomicWriteTempPath(m_Path).c_str());

    std::string bytes;
    std::string error;
    switch (ReadWholeFile(m_Path, bytes, &error))
    {
    case kReadWholeFileMissing:
        return;
    case kReadWholeFileFailed:
        ErrorString(("The preferences file could not be read (" + error + "); the preferences start empty.").c_str());
        return;
    case kReadWholeFileOK:
        break;
    }
    std::string reason;
    if (!DecodeUserDefaults(bytes, m_Values, reason))
        ErrorString(("The preferences file '" + m_Path + "' is corrupted (" + reason + "); it is ignored and the preferences start empty.")
                        .c_str());
}

size_t UserDefaults::GetCount() const
{
    MutexAutoLock lock(m_Mutex);
    return m_Values.size();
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

bool UserDefaults::SetValue(const std::string& key, const PlayerPrefsValue& value)
{
    if (!IsStorable(value))
        return false;
    MutexAutoLock lock(m_Mutex);
    m_Values[key] = value;
    m_Changed = true;
    return true;
}

void UserDefaults::RemoveValue(const std::string& key)
{
    MutexAutoLock lock(m_Mutex);
    if (m_Values.erase(key) != 0)
        m_Changed = true;
}

bool UserDefaults::Synchronize()
{
    MutexAutoLock lock(m_Mutex);
    if (!m_Changed)
        return true;
    if (m_Path.empty())
        return false;
    const std::string bytes = EncodeUserDefaults(m_Values);
    std::string error;
    if (!WriteFileAtomically(m_Path, bytes.data(), bytes.size(), &error))
    {
        ErrorString(("The preferences could not be saved (" + error + ").").c_str());
        return false;
    }
    m_Changed = false;
    return true;
}

std::string GetUserConfigPath()
{
    return ResolveXDGApplicationFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), ".config");
}

std::string GetStandardUserDefaultsPath()
{
    const std::string folder = GetUserConfigPath();
    return folder.empty() ? std::string() : AppendPathName(folder, kStandardFileName);
}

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

UserDefaults* GetInstalledUserDefaults()
{
    std::lock_guard<std::mutex> lock(s_InstalledLock);
    return s_Installed;
}
