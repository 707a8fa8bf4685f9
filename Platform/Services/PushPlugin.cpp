// The push client on this machine. Its identity and tags are kept in the
// services kit's database, so they survive restarts; a push server named by
// the settings (nothing is built in) gets them as JSON posts and answers
// "<server>/notifications?app_id=..&player_id=.." with a JSON array of
// notifications {"id", "alert", "data"}, which arrive once each.
#include "Platform/Services/PushPlugin.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Platform/HttpKit/HttpKitTransfer.h"
#include "Platform/Services/ServicesKit.h"
#include "Platform/Services/ServicesStore.h"
#include "Platform/Shell/PlatformValueJson.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Misc/PluginMessageQueue.h"

namespace
{
constexpr uint64_t kMaxPushAnswerBytes = uint64_t(1) << 20;
constexpr size_t kMaxPushTags = 256;
constexpr size_t kMaxPushText = 4096;
constexpr size_t kMaxSeenNotifications = 1024;

struct PushState
{
    bool started = false;
    std::string listener;
    std::string appId;
    std::string userId;
    int32_t logLevel = 4;
    int32_t visualLogLevel = 0;
    double pollSeconds = 5.0;
    std::chrono::steady_clock::time_point nextPoll;
    std::unique_ptr<HttpKit::Transfer> poll;
    std::vector<std::unique_ptr<HttpKit::Transfer>> posts;
    std::set<std::string> seen;
};
PushState s_Push;

std::string PushText(const char* text)
{
    std::string value = text != nullptr ? text : "";
    if (value.size() > kMaxPushText)
        value.resize(kMaxPushText);
    return value;
}

// A JSON string: quotes, backslashes and control characters escaped.
std::string JsonQuoted(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text)
    {
        if (c == '"' || c == '\\')
            out += std::string("\\") + char(c);
        else if (c < 0x20)
        {
            char escape[8];
            snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        }
        else
            out += char(c);
    }
    return out + "\"";
}

std::string JsonValue(const PlatformValue& value)
{
    switch (value.kind)
    {
    case PlatformValue::kString:
        return JsonQuoted(value.text);
    case PlatformValue::kNumber:
        if (value.encoding == "c")
            return value.integer != 0 ? "true" : "false";
        return value.encoding == "d" || value.encoding == "f" ? std::to_string(value.real) : std::to_string(value.integer);
    case PlatformValue::kDictionary:
    {
        std::string out = "{";
        for (size_t i = 0; i < value.keys.size() && i < value.values.size(); ++i)
            out += (i == 0 ? "" : ",") + JsonQuoted(value.keys[i].text) + ":" + JsonValue(value.values[i]);
        return out + "}";
    }
    case PlatformValue::kArray:
    {
        std::string out = "[";
        for (size_t i = 0; i < value.values.size(); ++i)
            out += (i == 0 ? "" : ",") + JsonValue(value.values[i]);
        return out + "]";
    }
    default:
        return "null";
    }
}

void PushAnswer(const char* method, const std::string& json)
{
    if (!s_Push.listener.empty())
        PluginSendMessage(s_Push.listener.c_str(), method, json.c_str());
}

Services::ServicesStore* PushStore()
{
    std::string error;
    return Services::GetServicesStore(error);
}

std::string TagsKey()
{
    return "push.tags." + s_Push.appId;
}

// The stored tags as names and texts, in the order they were first set.
std::vector<std::pair<std::string, std::string>> StoredTags()
{
    std::vector<std::pair<std::string, std::string>> tags;
    std::string text, error;
    PlatformValue value;
    Services::ServicesStore* store = PushStore();
    if (store == nullptr || !store->GetCloudValue(TagsKey(), text) || !ParsePlatformValueJson(text, value, error) ||
        value.kind != PlatformValue::kDictionary)
        return tags;
    for (size_t i = 0; i < value.keys.size() && i < value.values.size(); ++i)
        if (value.values[i].kind == PlatformValue::kString)
            tags.emplace_back(value.keys[i].text, value.values[i].text);
    return tags;
}

std::string TagsJson(const std::vector<std::pair<std::string, std::string>>& tags)
{
    std::string out = "{";
    for (size_t i = 0; i < tags.size(); ++i)
        out += (i == 0 ? "" : ",") + JsonQuoted(tags[i].first) + ":" + JsonQuoted(tags[i].second);
    return out + "}";
}

void PostPlayer()
{
    const std::string server = Services::GetServicesSettings().pushServer;
    if (server.empty() || !s_Push.started)
        return;
    const std::string body = "{\"app_id\":" + JsonQuoted(s_Push.appId) + ",\"player_id\":" + JsonQuoted(s_Push.userId) +
                             ",\"tags\":" + TagsJson(StoredTags()) + "}";
    HttpKit::Transfer::Options options;
    options.maxBytes = kMaxPushAnswerBytes;
    options.totalTimeoutSeconds = 30;
    s_Push.posts.push_back(std::make_unique<HttpKit::Transfer>(server + "/players", std::map<std::string, std::string>{{"Content-Type", "application/json"}},
                                                               std::vector<uint8_t>(body.begin(), body.end()), options));
}

void StoreTags(const std::vector<std::pair<std::string, std::string>>& tags)
{
    if (Services::ServicesStore* store = PushStore())
        store->SetCloudValue(TagsKey(), TagsJson(tags));
    PostPlayer();
}

void SetTag(std::vector<std::pair<std::string, std::string>>& tags, const std::string& name, const std::string& value)
{
    for (auto& tag : tags)
        if (tag.first == name)
        {
            tag.second = value;
            return;
        }
    if (tags.size() < kMaxPushTags)
        tags.emplace_back(name, value);
}

void RemoveTag(std::vector<std::pair<std::string, std::string>>& tags, const std::string& name)
{
    for (size_t i = 0; i < tags.size(); ++i)
        if (tags[i].first == name)
        {
            tags.erase(tags.begin() + std::ptrdiff_t(i));
            return;
        }
}

// Each new notification of the server's answer, as the wrapper reads it.
void ReadNotifications(const std::string& text)
{
    PlatformValue list;
    std::string error;
    if (!ParsePlatformValueJson(text, list, error) || list.kind != PlatformValue::kArray)
    {
        WarningString(("Push: the server's notifications are refused: " + (error.empty() ? std::string("not an array") : error)).c_str());
        return;
    }
    for (const PlatformValue& item : list.values)
    {
        if (item.kind != PlatformValue::kDictionary)
            continue;
        std::string id, alert;
        const PlatformValue* data = nullptr;
        for (size_t i = 0; i < item.keys.size() && i < item.values.size(); ++i)
        {
            if (item.keys[i].text == "id" && item.values[i].kind == PlatformValue::kString)
                id = item.values[i].text;
            else if (item.keys[i].text == "alert" && item.values[i].kind == PlatformValue::kString)
                alert = item.values[i].text;
            else if (item.keys[i].text == "data" && item.values[i].kind == PlatformValue::kDictionary)
                data = &item.values[i];
        }
        if (id.empty() || s_Push.seen.count(id) != 0)
            continue;
        if (s_Push.seen.size() >= kMaxSeenNotifications)
            s_Push.seen.erase(s_Push.seen.begin());
        s_Push.seen.insert(id);
        std::string json = "{";
        bool first = true;
        for (size_t i = 0; data != nullptr && i < data->keys.size() && i < data->values.size(); ++i)
        {
            if (data->keys[i].text == "alertMessage" || data->keys[i].text == "isActive")
                continue;
            json += (first ? "" : ",") + JsonQuoted(data->keys[i].text) + ":" + JsonValue(data->values[i]);
            first = false;
        }
        json += std::string(first ? "" : ",") + "\"alertMessage\":" + JsonQuoted(alert) + ",\"isActive\":true}";
        PushAnswer("onPushNotificationReceived", json);
    }
}

// A text for a query part: anything but letters, digits and "-_." escaped.
std::string QueryPart(const std::string& text)
{
    std::string out;
    for (unsigned char c : text)
    {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.')
            out += char(c);
        else
        {
            char escape[4];
            snprintf(escape, sizeof escape, "%%%02X", c);
            out += escape;
        }
    }
    return out;
}

std::string NewPushUserId()
{
    std::random_device device;
    char text[40];
    snprintf(text, sizeof text, "local-%08x%08x", unsigned(device()), unsigned(device()));
    return text;
}
} // namespace

namespace PushClient
{
void _init(const char* listenerName, const char* appId, bool autoRegister, int32_t logLevel, int32_t visualLogLevel)
{
    s_Push.listener = PushText(listenerName);
    const std::string configured = Services::GetServicesSettings().pushAppId;
    s_Push.appId = configured.empty() ? PushText(appId) : configured;
    s_Push.logLevel = logLevel;
    s_Push.visualLogLevel = visualLogLevel;
    Services::ServicesStore* store = PushStore();
    const std::string userKey = "push.user." + s_Push.appId;
    if (store == nullptr || !store->GetCloudValue(userKey, s_Push.userId) || s_Push.userId.empty())
    {
        s_Push.userId = NewPushUserId();
        if (store != nullptr)
            store->SetCloudValue(userKey, s_Push.userId);
    }
    s_Push.started = true;
    s_Push.nextPoll = std::chrono::steady_clock::now();
    if (s_Push.logLevel >= 4)
        PrintConsole("Push: started for application '%s' as %s%s\n", s_Push.appId.c_str(), s_Push.userId.c_str(),
                     Services::GetServicesSettings().pushServer.empty() ? " (no push server set)" : "");
    if (autoRegister)
        _registerForPushNotifications();
}

void _setLogLevel(int32_t logLevel, int32_t visualLogLevel)
{
    s_Push.logLevel = logLevel;
    s_Push.visualLogLevel = visualLogLevel;
}

void _registerForPushNotifications()
{
    PostPlayer();
}

void _sendTag(const char* tagName, const char* tagValue)
{
    std::vector<std::pair<std::string, std::string>> tags = StoredTags();
    SetTag(tags, PushText(tagName), PushText(tagValue));
    StoreTags(tags);
}

void _sendTags(const char* tags)
{
    PlatformValue value;
    std::string error;
    if (!ParsePlatformValueJson(PushText(tags), value, error) || value.kind != PlatformValue::kDictionary)
        return WarningString(("Push: the tags to send are refused: " + (error.empty() ? std::string("not an object") : error)).c_str());
    std::vector<std::pair<std::string, std::string>> stored = StoredTags();
    for (size_t i = 0; i < value.keys.size() && i < value.values.size(); ++i)
        if (value.values[i].kind == PlatformValue::kString)
            SetTag(stored, value.keys[i].text, value.values[i].text);
    StoreTags(stored);
}

void _getTags()
{
    PushAnswer("onTagsReceived", TagsJson(StoredTags()));
}

void _deleteTag(const char* key)
{
    std::vector<std::pair<std::string, std::string>> tags = StoredTags();
    RemoveTag(tags, PushText(key));
    StoreTags(tags);
}

void _deleteTags(const char* keys)
{
    PlatformValue value;
    std::string error;
    if (!ParsePlatformValueJson(PushText(keys), value, error) || value.kind != PlatformValue::kArray)
        return WarningString(("Push: the tags to delete are refused: " + (error.empty() ? std::string("not an array") : error)).c_str());
    std::vector<std::pair<std::string, std::string>> tags = StoredTags();
    for (const PlatformValue& key : value.values)
        if (key.kind == PlatformValue::kString)
            RemoveTag(tags, key.text);
    StoreTags(tags);
}

void _idsAvailable()
{
    // No push token is issued on this machine.
    PushAnswer("onIdsAvailable", "{\"userId\":" + JsonQuoted(s_Push.userId) + ",\"pushToken\":\"\"}");
}
} // namespace PushClient

namespace Services
{
void PumpPush()
{
    for (size_t i = 0; i < s_Push.posts.size();)
        if (s_Push.posts[i]->IsDone())
            s_Push.posts.erase(s_Push.posts.begin() + std::ptrdiff_t(i));
        else
            ++i;
    const std::string server = GetServicesSettings().pushServer;
    if (!s_Push.started || server.empty())
        return;
    if (s_Push.poll != nullptr)
    {
        if (!s_Push.poll->IsDone())
            return;
        const std::string error = s_Push.poll->GetError();
        if (error.empty())
        {
            s_Push.poll->Lock();
            const std::string text(reinterpret_cast<const char*>(s_Push.poll->GetData()), s_Push.poll->GetSize());
            s_Push.poll->Unlock();
            ReadNotifications(text);
        }
        else if (s_Push.logLevel >= 2)
            WarningString(("Push: the server did not answer: " + error).c_str());
        s_Push.poll.reset();
    }
    const auto now = std::chrono::steady_clock::now();
    if (now < s_Push.nextPoll)
        return;
    s_Push.nextPoll = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s_Push.pollSeconds));
    HttpKit::Transfer::Options options;
    options.maxBytes = kMaxPushAnswerBytes;
    options.totalTimeoutSeconds = 30;
    s_Push.poll = std::make_unique<HttpKit::Transfer>(server + "/notifications?app_id=" + QueryPart(s_Push.appId) + "&player_id=" + QueryPart(s_Push.userId),
                                                      std::map<std::string, std::string>{}, std::vector<uint8_t>{}, options);
}

void ClosePush()
{
    for (auto& post : s_Push.posts)
        post->Cancel();
    if (s_Push.poll != nullptr)
        s_Push.poll->Cancel();
    s_Push = PushState();
}

void SetPushPollSeconds(double seconds)
{
    s_Push.pollSeconds = seconds;
}
} // namespace Services
