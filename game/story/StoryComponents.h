#pragma once

#include <cstdint>

#include "game/story/StoryScriptSupport.h"

// The components on the story's objects that several of its scripts look
// up or drive: the renderer and its picture, the sky's lights, colliders.
namespace StoryComponents
{
using namespace StoryScripts;

VelkoEngine::Renderer* OwnRenderer(VelkoEngine::Component* self);

// The material's main texture, set only when it changes.
void ShowTexture(VelkoEngine::Component* self, VelkoEngine::Texture* texture);

VelkoEngine::Collider* FirstColliderOf(GameObject* object);

VelkoEngine::Light* OwnLight(VelkoEngine::Component* self);

// On the two lowest qualities a light and its animator stay off.
void SwitchOffOnLowQuality(VelkoEngine::Behaviour* self, VelkoEngine::Light* light);

float StoredTimeOfDay(int32_t slot);
} // namespace StoryComponents
