#pragma once

// The sprite animator's callbacks for scripts that hold only the game object
// (the game's actors): plain functions, so they include none of the kit's
// script classes.
namespace VelkoEngine
{
struct GameObject;
}

namespace VexoScripts
{
// The end of a clip, and each frame event of a clip, with the clip's name.
using SpriteClipCompleted = void (*)(void* user, const char* clipName);
using SpriteClipFrameEvent = void (*)(void* user, const char* clipName, int frame);

// On the object's sprite animator: the callback with its user, replacing
// any other (a null callback clears it). False when the object has no
// sprite animator.
bool SetSpriteClipCompleted(VelkoEngine::GameObject* object, SpriteClipCompleted callback, void* user);
bool SetSpriteClipFrameEvent(VelkoEngine::GameObject* object, SpriteClipFrameEvent callback, void* user);
} // namespace VexoScripts
