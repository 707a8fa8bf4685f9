#pragma once

#include "Runtime/Device/Meshes/AABB.h"

class GameObject;

// Bounds of the first renderer of a game object. Without a renderer, or
// for one of zero extent, the box is zero and the answer false.
// In the game object's own space (its transform's world-to-local matrix).
bool GetRendererAABBOfGameObject(const GameObject& gameObject, AABB& out);
// In world space.
bool GetRendererWorldAABBOfGameObject(const GameObject& gameObject, AABB& out);
AABB GetRendererBounds(const GameObject& gameObject);
