#pragma once

#include "Core/Math/Vector2.h"
#include "Core/Math/Vector3.h"

class Collider2D;
class GameObject;
struct ContactRecord2D;
namespace Trellis
{
struct ScriptObject;
}
typedef Trellis::ScriptObject ScriptingObject;

// One hit of a 2D line or ray query.
struct RaycastHit2D
{
    Vector2f m_Centroid;
    Vector2f m_Point;
    Vector2f m_Normal;
    float m_Distance = 0.0f;
    float m_Fraction = 0.0f;
    Collider2D* m_Collider = nullptr;
};

// The 2D physics service other areas reach through GetIPhysics2D(); null
// when the 2D physics module is absent.
class IPhysics2D
{
public:
    virtual ~IPhysics2D() = default;
    // One fixed step of the 2D world.
    virtual void Simulate() = 0;
    // Moves interpolated bodies' transforms between fixed steps.
    virtual void Interpolate() = 0;
    // The script object of a collision message's argument.
    virtual ScriptingObject* CreateCollision2D(const ContactRecord2D& record) = 0;
    // The first 2D collider a 3D ray meets (a camera's pick ray).
    virtual bool GetRayIntersection(const Vector3f& origin, const Vector3f& direction, int layerMask, RaycastHit2D& hit,
                                    float distance) = 0;
    virtual GameObject* GetRayHitGameObject(const RaycastHit2D& hit) = 0;
};
