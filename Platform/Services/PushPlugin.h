#pragma once

#include <cstdint>

// The push client's entry points, as the push wrapper calls them (in a
// namespace of their own: "_init" is a name the program's loader keeps).
// The local kit keeps the player's push identity and tags in its database;
// with a push server in the settings it posts them there and, once a frame
// (PumpPush), asks it for this player's notifications, each told once.
// Answers go to the listener named at _init. Main thread only.
namespace PushClient
{
void _init(const char* listenerName, const char* appId, bool autoRegister, int32_t logLevel, int32_t visualLogLevel);
void _setLogLevel(int32_t logLevel, int32_t visualLogLevel);
void _registerForPushNotifications();
void _sendTag(const char* tagName, const char* tagValue);
// A JSON object of names to texts.
void _sendTags(const char* tags);
void _getTags();
void _deleteTag(const char* key);
// A JSON array of names.
void _deleteTags(const char* keys);
void _idsAvailable();
} // namespace PushClient

namespace Services
{
// Once a frame after _init: the server's answers.
void PumpPush();
// Stops the client and waits for its transfers (tests, shut-down).
void ClosePush();
// Seconds between two questions to the server (tests ask sooner).
void SetPushPollSeconds(double seconds);
} // namespace Services
