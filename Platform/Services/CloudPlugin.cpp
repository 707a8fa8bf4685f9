/*
 * Stores and reads key-value pairs in the services store and reports changes made elsewhere. The
 * setters turn their values into text and share one write path, which logs a failure and sends no
 * answer. The flag and version below tie the parts together: _initCloud starts the watch and
 * records the current version, each successful write moves it on, and PumpCloudChanges reports
 * when the store's version differs. Writes and reads do not need _initCloud first; change messages
 * do.
 */
#include "Platform/Services/CloudPlugin.h"

#include <charconv>
#include <string>

#include "Platform/Services/ServicesKit.h"
#include "Platform/Services/ServicesStore.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Misc/PluginMessageQueue.h"

using namespace Services;

namespace
{
// Set once _initCloud has found a store; until then PumpCloudChanges does nothing.
bool s_CloudWatching = false;
// The store's data version this process last took note of.
int64_t s_CloudVersion = 0;

std::string CloudText(const char* text)
{
    return text != nullptr ? text : "";
}

// A key the answers can carry: no "|" (the field separator), no control
// characters, at most 256 bytes.
bool IsCloudKey(const std::string& key)
{
    if (key.empty() || key.size() > 256)
        return false;
    // The cast matters where char is signed: UTF-8 bytes above 0x7F would be negative there and be
    // taken for control characters.
    for (const char c : key)
        if (c == '|' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

void StoreCloudValue(const std::string& key, const std::string& value)
{
    // Receives the reason when there is no store. Once a store exists, its own last error is the
    // one logged.
    std::string error;
    ServicesStore* store = GetServicesStore(error);
    if (!IsCloudKey(key))
        return WarningString(("Services: the cloud key '" + key + "' is empty, too long or holds a '|': nothing stored").c_str());
    if (store == nullptr || !store->SetCloudValue(key, value))
        return WarningString(
            ("Services: the cloud key '" + key + "' was not stored: " + (store != nullptr ? store->GetLastError() : error)).c_str());
    // Our own write is no change from outside.
    s_CloudVersion = store->GetDataVersion();
}
} // namespace

namespace Services
{
void PumpCloudChanges()
{
    std::string error;
    ServicesStore* store = s_CloudWatching ? GetServicesStore(error) : nullptr;
    if (store == nullptr)
        return;
    const int64_t version = store->GetDataVersion();
    if (version != s_CloudVersion)
    {
        // Recorded before the message is sent, so several changes between two pumps, say from
        // version 5 to 8, give one message.
        s_CloudVersion = version;
        PluginSendMessage("iCloudManager", "OnCloudDataChanged", "");
    }
}
} // namespace Services

extern "C"
{
    void _initCloud()
    {
        std::string error;
        ServicesStore* store = GetServicesStore(error);
        if (store == nullptr)
        {
            WarningString(error.c_str());
            PluginSendMessage("iCloudManager", "OnCloudInitFail", "");
            return;
        }
        s_CloudWatching = true;
        // Takes the present state as the baseline, so data stored before the start is not reported
        // as a change.
        s_CloudVersion = store->GetDataVersion();
        PluginSendMessage("iCloudManager", "OnCloudInit", "");
    }

    void _setString(const char* key, const char* value)
    {
        StoreCloudValue(CloudText(key), CloudText(value));
    }

    void _setDouble(const char* key, double value)
    {
        char text[32];
        // Writes the shortest text that reads back as the same double, with a point in any locale:
        // 0.1 gives "0.1". to_chars adds no terminator, so the end pointer sets the length.
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        StoreCloudValue(CloudText(key), std::string(text, end));
    }

    void _setData(const char* key, const char* byteText)
    {
        // The byte text is stored as it comes, with no decoding, just like a string value.
        StoreCloudValue(CloudText(key), CloudText(byteText));
    }

    void _requestDataForKey(const char* key)
    {
        const std::string name = CloudText(key);
        std::string error, value;
        ServicesStore* store = GetServicesStore(error);
        // Only keys are barred from holding "|". A value may contain one, so the key ends at the
        // first "|" of the answer. A missing key "a" is answered as "a|null".
        if (IsCloudKey(name) && store != nullptr && store->GetCloudValue(name, value))
            PluginSendMessage("iCloudManager", "OnCloudData", (name + "|" + value).c_str());
        else
            PluginSendMessage("iCloudManager", "OnCloudDataEmpty", (name + "|null").c_str());
    }
}
