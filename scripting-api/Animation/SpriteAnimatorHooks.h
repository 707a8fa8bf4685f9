#pragma once

// The 2D sprite kit's animator callbacks for scripts that cannot include the
// kit (the game's): the kit's module fills them in every program.
#include "Core/Misc/Hook.h"

namespace VelkoEngine
{
struct GameObject;
}

struct SpriteAnimatorHooks
{
    // The end of a clip, and each frame event of a clip, with the clip's name.
    using Completed = void (*)(void* user, const char* clipName);
    using FrameEvent = void (*)(void* user, const char* clipName, int frame);
    // On the object's sprite animator: the callback with its user, replacing
    // any other (a null callback clears it). False when the object has no
    // sprite animator.
    Hook<bool(VelkoEngine::GameObject* object, Completed callback, void* user)> setCompleted{"SpriteAnimatorHooks.setCompleted"};
    Hook<bool(VelkoEngine::GameObject* object, FrameEvent callback, void* user)> setFrameEvent{"SpriteAnimatorHooks.setFrameEvent"};
};
SpriteAnimatorHooks& GetSpriteAnimatorHooks();
