/*
 * Keeps what the local services share: one settings object, one open database and the signed-in
 * player's identifier, with the text codings for answer records and match data. The store is made
 * by the first GetServicesStore that succeeds and stays until CloseServicesStore, so a
 * databasePath set in between has no effect. None of this state has a lock.
 */
#include "Platform/Services/ServicesKit.h"

#include <memory>

#include "Platform/Services/ServicesStore.h"
#include "Core/Files/ApplicationFolders.h"
#include "Core/Logging/LogAssert.h"

namespace Services
{
namespace
{
std::unique_ptr<ServicesStore> s_ServicesStore;
std::string s_ServicesPlayer;
} // namespace

Hook<void(const std::string& url)> g_ServicesOpenURL("ServicesOpenURL");

bool OpenServicesURL(const std::string& url)
{
    if (!g_ServicesOpenURL.IsFilled())
    {
        PrintConsole("Services: open %s\n", url.c_str());
        return false;
    }
    g_ServicesOpenURL(url);
    return true;
}

ServicesSettings& GetServicesSettings()
{
    static ServicesSettings s_ServicesSettings;
    return s_ServicesSettings;
}

// A failed open leaves s_ServicesStore null and only fills `error`, so the next call reads the
// settings again and makes a new attempt.
ServicesStore* GetServicesStore(std::string& error)
{
    if (s_ServicesStore != nullptr)
        return s_ServicesStore.get();
    std::string path = GetServicesSettings().databasePath;
    if (path.empty())
    {
        const std::string folder = GetPersistentDataPath();
        if (folder.empty())
        {
            error = "The services database has no folder: the persistent data folder is unknown";
            return nullptr;
        }
        path = folder + "/services.sqlite";
    }
    auto store = std::make_unique<ServicesStore>();
    if (!store->Open(path, error))
        return nullptr;
    s_ServicesStore = std::move(store);
    return s_ServicesStore.get();
}

void CloseServicesStore()
{
    s_ServicesStore.reset();
    s_ServicesPlayer.clear();
}

const std::string& GetSignedInPlayer()
{
    return s_ServicesPlayer;
}

void SetSignedInPlayer(const std::string& playerId)
{
    s_ServicesPlayer = playerId;
}

std::string EscapeAnswerField(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text)
    {
        // "%" must be escaped too: a text that holds "%2C" is written "%252C" and comes back as
        // "%2C"; left alone it would come back as a comma.
        if (c == '%')
            escaped += "%25";
        else if (c == ',')
            escaped += "%2C";
        else if (c == '|')
            escaped += "%7C";
        else if (c == '\0')
            escaped += "%00";
        else
            escaped += c;
    }
    return escaped;
}

std::string UnescapeAnswerField(std::string_view field)
{
    static const struct
    {
        std::string_view escape;
        char c;
    } kEscapes[] = {{"%25", '%'}, {"%2C", ','}, {"%7C", '|'}, {"%00", '\0'}};
    std::string text;
    text.reserve(field.size());
    for (size_t i = 0; i < field.size();)
    {
        bool replaced = false;
        // One pass from left to right, never over its own output: "%252C" gives "%" and then the
        // plain "2C". Near the end substr returns fewer than three characters, which match no
        // escape.
        for (const auto& e : kEscapes)
            if (field.substr(i, 3) == e.escape)
            {
                text += e.c;
                i += 3;
                replaced = true;
                break;
            }
        if (!replaced)
            text += field[i++];
    }
    return text;
}

bool IsAnswerIdentifier(const std::string& text)
{
    if (text.empty() || text.size() > 256 || text == "endofline")
        return false;
    // The cast keeps UTF-8 bytes from 0x80 up; where char is signed they would be negative and
    // count as control characters.
    for (const char c : text)
        if (c == ',' || c == '|' || c == '&' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

bool IsPlayerAlias(const std::string& alias)
{
    if (alias.empty() || alias.size() > 64)
        return false;
    for (const char c : alias)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.'))
            return false;
    return true;
}
namespace
{
int ServicesBase64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
} // namespace

// After a false return `bytes` can still hold what was decoded before the bad character.
bool Base64Decode(std::string_view text, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    uint32_t bits = 0;
    int held = 0;
    size_t symbols = 0;
    size_t padding = 0;
    for (const char c : text)
    {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        if (c == '=')
        {
            ++padding;
            ++symbols;
            continue;
        }
        const int value = ServicesBase64Value(c);
        if (value < 0 || padding != 0)
            return false;
        ++symbols;
        // Only the low `held` bits are still to be written; the cast to uint8_t drops the older
        // ones above them. For "TWE=", T and W give 1238 with 12 bits held, and 1238 >> 4 is 77,
        // "M"; E then completes 97, "a".
        bits = (bits << 6) | uint32_t(value);
        held += 6;
        if (held >= 8)
        {
            held -= 8;
            bytes.push_back(uint8_t(bits >> held));
        }
    }
    // Padding may be left out, so "TWE" passes as "TWE=" does, but where it is present it must
    // fill the group of four. A last group of one symbol has six bits, too few for a byte, and is
    // refused.
    return padding <= 2 && (padding == 0 || symbols % 4 == 0) && symbols % 4 != 1;
}

std::string Base64Encode(const uint8_t* data, size_t size)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((size + 2) / 3 * 4);
    for (size_t i = 0; i < size; i += 3)
    {
        // Bytes past the end count as zero here, and their symbols are written as "=" below.
        const uint32_t chunk = uint32_t(data[i]) << 16 | (i + 1 < size ? uint32_t(data[i + 1]) << 8 : 0) | (i + 2 < size ? data[i + 2] : 0);
        text += kAlphabet[(chunk >> 18) & 63];
        text += kAlphabet[(chunk >> 12) & 63];
        text += i + 1 < size ? kAlphabet[(chunk >> 6) & 63] : '=';
        text += i + 2 < size ? kAlphabet[chunk & 63] : '=';
    }
    return text;
}
} // namespace Services
