#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The messages the game's scripts, kits and effects send each other by name
// across their areas, with the one argument each carries. A message reaches
// the script components of active game objects, enabled or not; a receiver
// without a handler ignores it and nothing is reported.

enum class MessageArgument : uint8_t
{
    kNone,
    kInt,
    kFloat,
    kBool,
    kString,
    kVector2,
    kVector3,
    kGameObject,
    kStringArray,
    // Two parameters, sent only as a remote call.
    kBoolAndInt,
};

struct GameMessage
{
    const char* name;
    MessageArgument argument;
};

// Sorted by name as the ordinal comparison orders them.
std::span<const GameMessage> GetGameMessages();
// Case-sensitive; null for a name that is not in the vocabulary.
const GameMessage* FindGameMessage(std::string_view name);
