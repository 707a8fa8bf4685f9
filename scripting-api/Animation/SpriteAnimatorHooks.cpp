/*
 * Keeps the single hook table that all callers share by reference.
 */
#include "scripting-api/Animation/SpriteAnimatorHooks.h"

namespace
{
SpriteAnimatorHooks s_SpriteAnimatorHooks;
} // namespace

SpriteAnimatorHooks& GetSpriteAnimatorHooks()
{
    return s_SpriteAnimatorHooks;
}
