/*
 * Declares the layers between the game and the push client: handler types, an abstract platform,
 * its iOS implementation and the static facade that owns one platform object. Requests run from
 * the facade through the platform to the client, and answers return through the receiver's
 * messages to the stored handlers. Init has to come before any request, because it creates the
 * platform.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Shell/PlatformValue.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"

// The push-notification service's wrapper: a static facade that starts the
// push client once and forwards tags, identity and registration requests to
// it, and the receiver component whose messages turn the client's JSON
// answers into calls of the handlers the game gave.
enum class LOG_LEVEL : int32_t
{
    // The numbers are cast to int32_t and given to the client, so renumbering an entry changes
    // what the client is told.
    NONE = 0,
    FATAL = 1,
    ERROR = 2,
    WARN = 3,
    INFO = 4,
    DEBUG = 5,
    VERBOSE = 6,
};

// `message` is null for a JSON null.
typedef std::function<void(const std::string* message, const PlatformValue& additionalData, bool isActive)> NotificationReceived;
// Either pointer is null for a JSON null. Both point to strings that live only for the duration of
// the call.
typedef std::function<void(const std::string* playerID, const std::string* pushToken)> IdsAvailable;
// `tags` is null when the answer is no JSON object.
typedef std::function<void(const PlatformValue* tags)> TagsReceived;

// What the facade needs from a push client. It holds the implementation through this type, so a
// second one could stand in without changes to the request methods.
class OneSignalPlatform
{
public:
    // Virtual because the facade's unique_ptr deletes the implementation through this base.
    virtual ~OneSignalPlatform() = default;
    virtual void SetLogLevel(LOG_LEVEL logLevel, LOG_LEVEL visualLevel) = 0;
    virtual void RegisterForPushNotifications() = 0;
    // Both texts may be null, and null is passed on as such.
    virtual void SendTag(const std::string* tagName, const std::string* tagValue) = 0;
    virtual void SendTags(const std::vector<std::pair<std::string, std::string>>& tags) = 0;
    virtual void GetTags() = 0;
    virtual void DeleteTag(const std::string* key) = 0;
    virtual void DeleteTags(const std::vector<std::string>& keys) = 0;
    virtual void OnApplicationPause(bool paused) = 0;
    virtual void IdsAvailable() = 0;
    // The handler comes in as an argument, so the platform keeps none itself. An empty one is
    // allowed.
    virtual void FireNotificationReceivedEvent(const std::string& jsonString, const NotificationReceived& notificationReceived) = 0;
};

// Keeps no state of its own: the constructor starts the client, and the requests turn their
// arguments into C strings or JSON for it.
class OneSignalIOS : public OneSignalPlatform
{
public:
    OneSignalIOS(const std::string& gameObjectName, const std::string& appId, bool autoRegister, LOG_LEVEL logLevel, LOG_LEVEL visualLevel);
    void SetLogLevel(LOG_LEVEL logLevel, LOG_LEVEL visualLevel) override;
    void RegisterForPushNotifications() override;
    void SendTag(const std::string* tagName, const std::string* tagValue) override;
    void SendTags(const std::vector<std::pair<std::string, std::string>>& tags) override;
    void GetTags() override;
    void DeleteTag(const std::string* key) override;
    void DeleteTags(const std::vector<std::string>& keys) override;
    void OnApplicationPause(bool paused) override;
    void IdsAvailable() override;
    void FireNotificationReceivedEvent(const std::string& jsonString, const NotificationReceived& notificationReceived) override;
};

// Facade and receiver in one type. Its data is static, so the component that Init adds to the game
// object works on the same handlers and platform as the static calls.
struct OneSignal : VelkoEngine::TrellisBehaviour
{
    // Used both for the game object and for the name given to the client; the two must agree.
    static constexpr const char* gameObjectName = "OneSignalRuntimeObject_KEEP";
    // Each kind of answer has a single handler slot, so setting a handler replaces the one before.
    static inline IdsAvailable idsAvailableDelegate;
    static inline TagsReceived tagsReceivedDelegate;
    static inline LOG_LEVEL logLevel = LOG_LEVEL::INFO;
    static inline LOG_LEVEL visualLogLevel = LOG_LEVEL::NONE;
    // Null until Init and again after ResetForTests; a request made meanwhile raises.
    static inline std::unique_ptr<OneSignalPlatform> oneSignalPlatform;
    static inline bool initialized = false;
    static inline NotificationReceived notificationDelegate;

    static void Init(const std::string& appId, const std::string& googleProjectNumber, NotificationReceived inNotificationDelegate,
                     bool autoRegister);
    static void Init(const std::string& appId, const std::string& googleProjectNumber, NotificationReceived inNotificationDelegate);
    static void Init(const std::string& appId, const std::string& googleProjectNumber);
    static void Init(const std::string& appId);
    static void SetLogLevel(LOG_LEVEL inLogLevel, LOG_LEVEL inVisualLevel);
    static void SendTag(const std::string* tagName, const std::string* tagValue);
    static void SendTags(const std::vector<std::pair<std::string, std::string>>& tags);
    static void GetTags(TagsReceived inTagsReceivedDelegate);
    static void GetTags();
    static void DeleteTag(const std::string* key);
    static void DeleteTags(const std::vector<std::string>& keys);
    static void RegisterForPushNotifications();
    static void GetIdsAvailable(IdsAvailable inIdsAvailableDelegate);
    static void GetIdsAvailable();
    // Accepted without effect, as is the sound switch below.
    static void EnableVibrate(bool) {}
    static void EnableSound(bool) {}

    // The client's answers, by message.
    void onPushNotificationReceived(Trellis::ScriptString* jsonString);
    // Expects an object with "userId" and "pushToken".
    void onIdsAvailable(Trellis::ScriptString* jsonString);
    void onTagsReceived(Trellis::ScriptString* jsonString);
    void OnApplicationPause(bool paused);
    // The client answers once a frame.
    void Update();

    // Takes plain strings, so an answer can be handled without a script string.
    void HandleAnswer(const std::string& method, const std::string& json);
    static void ResetForTests();
};

