#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Misc/Hook.h"

namespace Services
{
class ServicesStore;

// What the local services kit is told by the player's settings. Nothing is
// built in: an empty push server leaves push off, an empty picker folder
// leaves the pickers empty.
struct ServicesSettings
{
    // The player this process signs in as (made on first sign-in).
    std::string playerAlias = "Player";
    // The database; empty: "services.sqlite" in the persistent data folder.
    std::string databasePath;
    // The push server's base URL and the application's identifier there.
    std::string pushServer;
    std::string pushAppId;
    // The folder the image, media and video pickers take files from.
    std::string pickerFolder;
    // The local matchmaker's address ("127.0.0.1:port").
    std::string matchmaker;
};

ServicesSettings& GetServicesSettings();

// The kit's database, opened on first use at the settings' path; null (and
// `error` says why) when it cannot be opened. Main thread only.
ServicesStore* GetServicesStore(std::string& error);
// Closes the database and forgets the signed-in player (tests, shut-down).
void CloseServicesStore();

// The player this process signed in as, empty before sign-in.
const std::string& GetSignedInPlayer();
void SetSignedInPlayer(const std::string& playerId);

// A field of an answer record: the record's separators in it are written
// as "%2C" and "%7C", a NUL as "%00" (and "%" as "%25"), so a display text
// can never split its record, nor cut it short where the record goes on as
// a C string.
std::string EscapeAnswerField(const std::string& text);
// The text back from such a field, for the script side that reads it; any
// other "%" stays as it is.
std::string UnescapeAnswerField(std::string_view field);
// An identifier the records join unescaped: refused when it holds a
// separator, a "&" or a control character, or is empty or long.
bool IsAnswerIdentifier(const std::string& text);
// A player's name as this kit takes it: 1 to 64 letters, digits, "_", "-"
// or "."; the player's identifier is "G:" and the name.
bool IsPlayerAlias(const std::string& alias);

// Standard Base64; white space inside is skipped. False for any other
// character, or for a text whose length does not fit the alphabet.
bool Base64Decode(std::string_view text, std::vector<uint8_t>& bytes);
std::string Base64Encode(const uint8_t* data, size_t size);

// Opens an address through the desktop's opener (the hook the platform
// services' script module fills with the engine's URL opening); the address
// is only logged when nothing fills it. False when it was not handed on.
extern Hook<void(const std::string& url)> g_ServicesOpenURL;
bool OpenServicesURL(const std::string& url);

// Runs the real-time match client once: what the matchmaker sent becomes
// answers. Main thread, once a frame while a match is wanted.
void PumpRealTimeMatch();
// Leaves any match and closes the client (tests, shut-down).
void CloseRealTimeMatch();
// Once a frame: the local notifications whose time has come arrive.
void PumpNotifications();
// Once a frame while turn-based matches are held: tells of turns and ends
// that another process gave them (`force` looks without waiting for the
// database to change).
void PumpTurnBasedMatches(bool force = false);
// Once a frame after the cloud store's start: tells of changes another
// process made to it.
void PumpCloudChanges();
} // namespace Services
