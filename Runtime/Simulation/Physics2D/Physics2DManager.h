#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "Runtime/Simulation/Physics2D/IPhysics2D.h"

class b2Body;
class b2World;
class Collider2D;
class CollisionListener2D;
class Effector2D;
class Rigidbody2D;

// The 2D physics service: the fixed step with pose write-back and contact
// delivery, interpolation, queries, and the step's bookkeeping (bodies by
// hierarchy depth, the interpolation list, effectors with contacts, ignored
// collider pairs). One per process, published as IPhysics2D.
class Physics2DManager : public IPhysics2D
{
public:
    Physics2DManager();
    ~Physics2DManager() override;

    void Simulate() override;
    void Interpolate() override;
    ScriptingObject* CreateCollision2D(const ContactRecord2D& record) override;
    bool GetRayIntersection(const Vector3f& origin, const Vector3f& direction, int layerMask, RaycastHit2D& hit, float distance) override;
    GameObject* GetRayHitGameObject(const RaycastHit2D& hit) override;

    // Bodies are written back bucket by bucket, parents' depths first.
    static const int kDepthBuckets = 64;
    void AddRigidbody(Rigidbody2D& body);
    void RemoveRigidbody(Rigidbody2D& body);
    const std::vector<Rigidbody2D*>& GetDepthBucket(int depth) const { return m_Buckets[depth]; }
    const std::vector<Rigidbody2D*>& GetInterpolationList() const { return m_Interpolated; }

    void AddEffector(Effector2D& effector);
    void RemoveEffector(Effector2D& effector);

    bool IsIgnoredPair(const Collider2D* a, const Collider2D* b) const;
    void IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore);
    void RemoveIgnoredPairs(const Collider2D& collider);

    // Whether "OnTransformChanged" reaches the 2D components now; off while
    // the step writes poses back.
    bool GetTransformMessagesEnabled() const { return m_TransformMessages; }
    bool GetRigidbodyTransformMessagesEnabled() const { return m_RigidbodyTransformMessages; }

    // Queries. Depths bound the colliders' transform z.
    Collider2D* QueryOverlapPoint(const Vector2f& point, int layerMask, float minDepth, float maxDepth) const;
    int QueryOverlapPointAll(const Vector2f& point, int layerMask, float minDepth, float maxDepth, std::vector<Collider2D*>& results) const;
    int QueryLinecast(const Vector2f& start, const Vector2f& end, int layerMask, std::vector<RaycastHit2D>& results, float minDepth,
                      float maxDepth) const;
    int QueryRayIntersectionAll(const Vector3f& origin, const Vector3f& direction, int layerMask, std::vector<RaycastHit2D>& results,
                                float distance) const;

    // Simulate with a given time step (the hook passes the fixed one).
    void Step(float dt);

private:
    typedef std::pair<const Collider2D*, const Collider2D*> ColliderPair;
    static ColliderPair OrderedPair(const Collider2D* a, const Collider2D* b);

    std::set<ColliderPair> m_IgnoredPairs;
    std::vector<Rigidbody2D*> m_Buckets[kDepthBuckets];
    std::vector<Rigidbody2D*> m_Interpolated;
    std::vector<Effector2D*> m_Effectors;
    bool m_TransformMessages = true;
    bool m_RigidbodyTransformMessages = true;
    bool m_InterpolationDirty = true;
};

// Turns a contact record into the script object a collision message
// carries; installed by the script API. Without one the record itself
// travels with the message.
typedef ScriptingObject* (*CollisionScript2DConverter)(const ContactRecord2D& record);
void SetCollisionScript2DConverter(CollisionScript2DConverter converter);
CollisionScript2DConverter GetCollisionScript2DConverter();

// The world record: one Box2D world with its static ground body, contact
// listener and filter, from the settings' class start to its clean-up.
b2World* GetWorld2D();
b2Body* GetGroundBody2D();
CollisionListener2D* GetCollisionListener2D();
// The published service, or null when the module is absent.
Physics2DManager* GetPhysics2DManager();

void CreatePhysicsWorld2D(const Vector2f& gravity);
void DestroyPhysicsWorld2D();
// After unreferenced assets were unloaded: a world holding nothing but its
// ground body is made anew with the settings' gravity.
void RecreateEmptyWorld2D();
