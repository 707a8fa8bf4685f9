#pragma once

#include <vector>

#include "Runtime/Objects/BaseClasses/BaseObject.h"

class Renderer;
class Transform;

// The renderers that tell an animating component whether it is seen: the
// first renderer of each game object at and below the root, depth first in
// child order, each given the component's event callback.
void AttachCullingRenderers(Transform& root, ObjectEventCallback callback, void* userData, std::vector<Renderer*>& renderers);
// Takes the callback off every listed renderer and empties the list.
void DetachCullingRenderers(std::vector<Renderer*>& renderers, ObjectEventCallback callback, void* userData);
bool AnyCullingRendererVisible(const std::vector<Renderer*>& renderers);
// A listed renderer going away: the last entry takes its place.
void ForgetCullingRenderer(std::vector<Renderer*>& renderers, const Object* renderer);
