/*
 * Fetches the box of a game object's renderer, either in the object's own space or in the world's.
 * Both queries zero the output first and fill it only on success, so a caller that ignores the
 * answer still reads a zero box.
 */
#include "Runtime/Rendering/Renderers/RendererBounds.h"

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Renderers/Renderer.h"

namespace
{
bool HasZeroExtent(const AABB& box)
{
    // Exact zeros on all three axes: a flat box with extent (1, 1, 0) still counts.
    return box.m_Extent.x == 0.0f && box.m_Extent.y == 0.0f && box.m_Extent.z == 0.0f;
}
} // namespace

bool GetRendererAABBOfGameObject(const GameObject& gameObject, AABB& out)
{
    out = AABB(Vector3f::zero, Vector3f::zero);
    Renderer* renderer = gameObject.QueryComponent<Renderer>();
    if (renderer == nullptr)
        return false;
    const TransformInfo& info = renderer->GetTransformInfo();
    if (HasZeroExtent(info.localAABB))
        return false;
    const Transform* transform = static_cast<const Transform*>(gameObject.GetTransform());
    // Without a transform the box goes through the world matrix alone and comes out in world
    // space.
    Matrix4x4f toObject = info.worldMatrix;
    if (transform != nullptr)
        MultiplyMatrices4x4(transform->GetWorldToLocalMatrix(), info.worldMatrix, toObject);
    TransformAABB(info.localAABB, toObject, out);
    return true;
}

bool GetRendererWorldAABBOfGameObject(const GameObject& gameObject, AABB& out)
{
    out = AABB(Vector3f::zero, Vector3f::zero);
    Renderer* renderer = gameObject.QueryComponent<Renderer>();
    if (renderer == nullptr)
        return false;
    const AABB& world = renderer->GetWorldAABB();
    if (HasZeroExtent(world))
        return false;
    out = world;
    return true;
}

AABB GetRendererBounds(const GameObject& gameObject)
{
    AABB bounds;
    GetRendererWorldAABBOfGameObject(gameObject, bounds);
    return bounds;
}
