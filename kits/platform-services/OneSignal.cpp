/*
 * Forwards push requests to the PushClient and hands its JSON answers to the game's handlers. Init
 * creates the platform object and the receiver game object; after that the static methods go
 * through PushBinding to the platform. Answers come back as messages on the receiver, which pass
 * their text to HandleAnswer, and Update pumps the client. The handlers and the platform are
 * static, so the facade and the receiver share them.
 */
#include "kits/platform-services/OneSignal.h"

#include "Platform/Services/PushPlugin.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "kits/platform-services/Pavrel.h"
#include "kits/platform-services/PushJson.h"
#include "scripting-api/Object/GameObject.h"

namespace
{
// Keeps null as null instead of turning it into an empty text. The returned pointer belongs to the
// caller's string and lasts no longer than it.
const char* PushArgument(const std::string* text)
{
    return text != nullptr ? text->c_str() : nullptr;
}

// Requests reach the platform through here, so one made before Init raises a script exception
// rather than dereferencing null.
OneSignalPlatform& PushBinding()
{
    if (OneSignal::oneSignalPlatform == nullptr)
        RaiseNullReferenceException("%s", "");
    return *OneSignal::oneSignalPlatform;
}

// The answer's text as a JSON object; a text that is none raises the
// script's cast error.
PlatformValue PushObject(const std::string& json)
{
    PlatformValue value;
    std::string error;
    // Valid JSON of another kind, such as an array, is refused as well; the parser's error text is
    // added when there is one.
    if (!PushJson::Deserialize(&json, value, error) || value.kind != PlatformValue::kDictionary)
        RaiseManagedException("System", "InvalidCastException", "The push answer is no JSON object%s%s", error.empty() ? "" : ": ",
                              error.c_str());
    return value;
}

// The member's index, or -1.
int PushMember(const PlatformValue& object, const char* name)
{
    // Keys and values are parallel vectors, and the loop stops at the shorter one. With a repeated
    // key the first wins.
    for (size_t i = 0; i < object.keys.size() && i < object.values.size(); ++i)
        if (object.keys[i].text == name)
            return int(i);
    return -1;
}

// A string member, null for a JSON null; absent or another kind raises.
std::unique_ptr<std::string> PushString(const PlatformValue& object, const char* name)
{
    const int index = PushMember(object, name);
    if (index < 0)
        RaiseManagedException("System.Collections.Generic", "KeyNotFoundException", "The push answer has no \"%s\"", name);
    const PlatformValue& value = object.values[size_t(index)];
    if (value.kind == PlatformValue::kNull)
        return nullptr;
    if (value.kind != PlatformValue::kString)
        RaiseManagedException("System", "InvalidCastException", "The push answer's \"%s\" is no text", name);
    // A copy, so the text stays valid after the member is removed from the object.
    return std::make_unique<std::string>(value.text);
}

// Erases the same position in both vectors to keep keys and values paired. The index must be a
// found one, not -1, and later members move down by one, so indexes taken earlier go stale.
void RemovePushMember(PlatformValue& object, int index)
{
    object.keys.erase(object.keys.begin() + index);
    object.values.erase(object.values.begin() + index);
}

// Builds a JSON array of strings in the given order; no keys give an empty array.
std::string PushJsonText(const std::vector<std::string>& keys)
{
    PlatformValue list;
    list.kind = PlatformValue::kArray;
    for (const std::string& key : keys)
    {
        PlatformValue text;
        text.kind = PlatformValue::kString;
        text.text = key;
        list.values.push_back(text);
    }
    return PushJson::Serialize(list);
}
} // namespace

OneSignalIOS::OneSignalIOS(const std::string& gameObjectName, const std::string& appId, bool autoRegister, LOG_LEVEL logLevel,
                           LOG_LEVEL visualLevel)
{
    // Constructing the object is what starts the push client. The levels cross over as their plain
    // enum numbers.
    PushClient::_init(gameObjectName.c_str(), appId.c_str(), autoRegister, int32_t(logLevel), int32_t(visualLevel));
}

void OneSignalIOS::SetLogLevel(LOG_LEVEL logLevel, LOG_LEVEL visualLevel)
{
    PushClient::_setLogLevel(int32_t(logLevel), int32_t(visualLevel));
}

void OneSignalIOS::RegisterForPushNotifications()
{
    PushClient::_registerForPushNotifications();
}

void OneSignalIOS::SendTag(const std::string* tagName, const std::string* tagValue)
{
    PushClient::_sendTag(PushArgument(tagName), PushArgument(tagValue));
}

// Sends the pairs as one JSON object, in the given order. A repeated name is appended again, not
// merged.
void OneSignalIOS::SendTags(const std::vector<std::pair<std::string, std::string>>& tags)
{
    PlatformValue object;
    object.kind = PlatformValue::kDictionary;
    for (const auto& [name, value] : tags)
    {
        PlatformValue key, text;
        key.kind = text.kind = PlatformValue::kString;
        key.text = name;
        text.text = value;
        object.keys.push_back(key);
        object.values.push_back(text);
    }
    PushClient::_sendTags(PushJson::Serialize(object).c_str());
}

void OneSignalIOS::GetTags()
{
    PushClient::_getTags();
}

void OneSignalIOS::DeleteTag(const std::string* key)
{
    PushClient::_deleteTag(PushArgument(key));
}

void OneSignalIOS::DeleteTags(const std::vector<std::string>& keys)
{
    PushClient::_deleteTags(PushJsonText(keys).c_str());
}

// Pausing needs no action here; the override exists because the interface demands it.
void OneSignalIOS::OnApplicationPause(bool)
{
}

void OneSignalIOS::IdsAvailable()
{
    PushClient::_idsAvailable();
}

// Takes "alertMessage" and "isActive" out of the answer and passes the remaining members on as
// additional data. The checks run even without a handler, so a malformed answer raises either way.
void OneSignalIOS::FireNotificationReceivedEvent(const std::string& jsonString, const NotificationReceived& notificationReceived)
{
    PlatformValue data = PushObject(jsonString);
    const std::unique_ptr<std::string> message = PushString(data, "alertMessage");
    // PushString has already raised if the member is absent, so the index is valid here.
    RemovePushMember(data, PushMember(data, "alertMessage"));
    // Looked up after the removal because positions have shifted: with "alertMessage" at 0 and
    // "isActive" at 1, the flag is now at 0.
    const int active = PushMember(data, "isActive");
    if (active < 0)
        RaiseManagedException("System.Collections.Generic", "KeyNotFoundException", "The push answer has no \"isActive\"");
    const PlatformValue& flag = data.values[size_t(active)];
    // A truth value is a number node whose encoding is "c"; a number with another encoding is
    // refused.
    if (flag.kind != PlatformValue::kNumber || flag.encoding != "c")
        RaiseManagedException("System", "InvalidCastException", "The push answer's \"isActive\" is no truth value");
    // Read before the removal, since flag refers into the vector that is about to change.
    const bool isActive = flag.integer != 0;
    RemovePushMember(data, active);
    // The message pointer is owned by this call, so a handler that needs the text later must copy
    // it.
    if (notificationReceived)
        notificationReceived(message.get(), data, isActive);
}

void OneSignal::Init(const std::string& appId, const std::string&, NotificationReceived inNotificationDelegate, bool autoRegister)
{
    // A repeated Init is ignored as a whole, including its application id and its handler.
    if (initialized)
        return;
    oneSignalPlatform = std::make_unique<OneSignalIOS>(gameObjectName, appId, autoRegister, logLevel, visualLogLevel);
    notificationDelegate = std::move(inNotificationDelegate);
    // The receiver bears the same name that was given to the client, and it outlives scene loads
    // so that answers still have a target.
    VelkoEngine::GameObject* receiver = VelkoEngine::GameObject::New(Trellis::NewString(gameObjectName));
    receiver->AddComponent(Trellis::GetSystemType(Trellis::ClassOf<OneSignal>()));
    VelkoEngine::Object::DontDestroyOnLoad(receiver);
    // Set last: if an earlier step raises, the flag stays false and Init can run again.
    initialized = true;
}

void OneSignal::Init(const std::string& appId, const std::string& googleProjectNumber, NotificationReceived inNotificationDelegate)
{
    Init(appId, googleProjectNumber, std::move(inNotificationDelegate), true);
}

void OneSignal::Init(const std::string& appId, const std::string& googleProjectNumber)
{
    // No handler is given, so notifications are dropped in HandleAnswer without being parsed.
    Init(appId, googleProjectNumber, nullptr, true);
}

void OneSignal::Init(const std::string& appId)
{
    Init(appId, "", nullptr, true);
}

// Stores the levels without calling the platform; Init reads them, so they have to be set before
// it.
void OneSignal::SetLogLevel(LOG_LEVEL inLogLevel, LOG_LEVEL inVisualLevel)
{
    logLevel = inLogLevel;
    visualLogLevel = inVisualLevel;
}

void OneSignal::SendTag(const std::string* tagName, const std::string* tagValue)
{
    PushBinding().SendTag(tagName, tagValue);
}

void OneSignal::SendTags(const std::vector<std::pair<std::string, std::string>>& tags)
{
    PushBinding().SendTags(tags);
}

void OneSignal::GetTags(TagsReceived inTagsReceivedDelegate)
{
    // Stored before the request goes out, so the answer finds it. It replaces the former handler
    // and stays for later answers.
    tagsReceivedDelegate = std::move(inTagsReceivedDelegate);
    PushBinding().GetTags();
}

// Asks again with whichever handler was stored last; with none, the answer is dropped.
void OneSignal::GetTags()
{
    PushBinding().GetTags();
}

void OneSignal::DeleteTag(const std::string* key)
{
    PushBinding().DeleteTag(key);
}

void OneSignal::DeleteTags(const std::vector<std::string>& keys)
{
    PushBinding().DeleteTags(keys);
}

void OneSignal::RegisterForPushNotifications()
{
    PushBinding().RegisterForPushNotifications();
}

void OneSignal::GetIdsAvailable(IdsAvailable inIdsAvailableDelegate)
{
    // Stored first for the same reason as in GetTags, and kept for the overload without an
    // argument.
    idsAvailableDelegate = std::move(inIdsAvailableDelegate);
    PushBinding().IdsAvailable();
}

void OneSignal::GetIdsAvailable()
{
    PushBinding().IdsAvailable();
}

// Picks the handler by message name; an unknown name does nothing. An answer nobody listens for is
// not parsed, so bad JSON raises only when a handler is set.
void OneSignal::HandleAnswer(const std::string& method, const std::string& json)
{
    if (method == "onPushNotificationReceived")
    {
        if (notificationDelegate)
            PushBinding().FireNotificationReceivedEvent(json, notificationDelegate);
    }
    else if (method == "onIdsAvailable")
    {
        if (!idsAvailableDelegate)
            return;
        const PlatformValue ids = PushObject(json);
        // Both members must be present, though either may be a JSON null, which reaches the
        // handler as a null pointer.
        const std::unique_ptr<std::string> user = PushString(ids, "userId");
        const std::unique_ptr<std::string> token = PushString(ids, "pushToken");
        idsAvailableDelegate(user.get(), token.get());
    }
    else if (method == "onTagsReceived")
    {
        if (!tagsReceivedDelegate)
            return;
        PlatformValue tags;
        std::string error;
        // Unlike the other two answers, a malformed one does not raise here: the handler is called
        // with null and can tell the failure from an empty set of tags.
        const bool isObject = PushJson::Deserialize(&json, tags, error) && tags.kind == PlatformValue::kDictionary;
        tagsReceivedDelegate(isObject ? &tags : nullptr);
    }
}

void OneSignal::onPushNotificationReceived(Trellis::ScriptString* jsonString)
{
    HandleAnswer("onPushNotificationReceived", Pavrel::AnswerText(jsonString));
}

void OneSignal::onIdsAvailable(Trellis::ScriptString* jsonString)
{
    HandleAnswer("onIdsAvailable", Pavrel::AnswerText(jsonString));
}

void OneSignal::onTagsReceived(Trellis::ScriptString* jsonString)
{
    HandleAnswer("onTagsReceived", Pavrel::AnswerText(jsonString));
}

void OneSignal::OnApplicationPause(bool paused)
{
    PushBinding().OnApplicationPause(paused);
}

void OneSignal::Update()
{
    Services::PumpPush();
}

void OneSignal::ResetForTests()
{
    // The client is closed first, then the handlers, levels and platform return to their starting
    // values. With initialized false, the next Init runs in full.
    Services::ClosePush();
    idsAvailableDelegate = nullptr;
    tagsReceivedDelegate = nullptr;
    logLevel = LOG_LEVEL::INFO;
    visualLogLevel = LOG_LEVEL::NONE;
    oneSignalPlatform.reset();
    initialized = false;
    notificationDelegate = nullptr;
}

namespace
{
const ScriptBehaviourRegistration<OneSignal> s_OneSignalScript("KitScripts.dll", "", "OneSignal",
                                                               [](auto& c)
                                                               {
                                                                   // These three names are the ones HandleAnswer
                                                                   // compares against.
                                                                   c.template Method<&OneSignal::onPushNotificationReceived>(
                                                                       "onPushNotificationReceived");
                                                                   c.template Method<&OneSignal::onIdsAvailable>("onIdsAvailable");
                                                                   c.template Method<&OneSignal::onTagsReceived>("onTagsReceived");
                                                               });
} // namespace
