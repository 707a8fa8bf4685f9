#include <cmath>

#include "Platform/PhysicsKit/PhysicsKitInternal.h"

namespace PhysicsKit
{
namespace
{
// Decides one candidate of a query and keeps the closest block and the
// touches, the way every query of the kit does.
struct KitHitCollector
{
    const QueryFilter& filter;
    QueryHit* block;
    std::vector<QueryHit>* touches;
    bool hasBlock = false;

    bool AcceptsActor(const RigidActor* actor) const
    {
        if (actor == nullptr)
            return false;
        return actor->IsDynamic() ? (filter.flags & kQueryDynamic) != 0 : (filter.flags & kQueryStatic) != 0;
    }

    QueryHitType PreFilter(Shape* shape) const
    {
        if (shape == nullptr || !shape->IsQueryShape())
            return QueryHitType::None;
        if ((filter.flags & kQueryPreFilter) != 0 && filter.callback != nullptr)
            return filter.callback->PreFilter(filter.data, shape, shape->GetActor());
        return QueryHitType::Block;
    }

    // True when the hit became the closest block.
    bool Offer(QueryHitType type, const QueryHit& hit)
    {
        if ((filter.flags & kQueryPostFilter) != 0 && filter.callback != nullptr)
            type = filter.callback->PostFilter(filter.data, hit);
        if (type == QueryHitType::Touch)
        {
            if (touches != nullptr)
                touches->push_back(hit);
            return false;
        }
        if (type != QueryHitType::Block)
            return false;
        if (hasBlock && hit.distance >= block->distance)
            return false;
        *block = hit;
        hasBlock = true;
        return true;
    }

    // Touches beyond the closest block are not reported.
    void Finish()
    {
        if (touches == nullptr || !hasBlock)
            return;
        float limit = block->distance;
        touches->erase(std::remove_if(touches->begin(), touches->end(), [limit](const QueryHit& h) { return h.distance > limit; }),
                       touches->end());
    }
};

void KitBarycentric(const Shape* shape, const btTransform& world, QueryHit& hit)
{
    if (shape == nullptr)
        return;
    const Geometry& g = shape->GetGeometry();
    if (g.type != GeometryType::TriangleMesh || g.mesh == nullptr || hit.faceIndex < 0 ||
        static_cast<uint32_t>(hit.faceIndex) >= g.mesh->GetTriangleCount())
        return;
    const std::vector<uint32_t>& indices = g.mesh->GetIndices();
    const std::vector<Vector3f>& vertices = g.mesh->GetVertices();
    btVector3 scale = ToBt(g.meshScale);
    btVector3 corner[3];
    for (int i = 0; i < 3; ++i)
        corner[i] = ToBt(vertices[indices[hit.faceIndex * 3 + i]]) * scale;
    btVector3 p = world.invXform(ToBt(hit.position));
    btVector3 e1 = corner[1] - corner[0], e2 = corner[2] - corner[0], d = p - corner[0];
    float d11 = e1.dot(e1), d12 = e1.dot(e2), d22 = e2.dot(e2), dp1 = d.dot(e1), dp2 = d.dot(e2);
    float denominator = d11 * d22 - d12 * d12;
    if (std::fabs(denominator) < 1e-20f)
        return;
    hit.u = (d22 * dp1 - d12 * dp2) / denominator;
    hit.v = (d11 * dp2 - d12 * dp1) / denominator;
}

struct KitRayCallback : btCollisionWorld::RayResultCallback
{
    KitHitCollector& collector;
    btVector3 from, dir;
    float length;

    KitRayCallback(KitHitCollector& c, const btVector3& f, const btVector3& d, float l) : collector(c), from(f), dir(d), length(l) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return collector.AcceptsActor(ActorOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        ResultShape found = ShapeOfResult(result.m_collisionObject, result.m_localShapeInfo);
        QueryHitType type = collector.PreFilter(found.shape);
        if (type == QueryHitType::None)
            return m_closestHitFraction;
        QueryHit hit;
        hit.shape = found.shape;
        hit.actor = found.actor;
        hit.distance = result.m_hitFraction * length;
        hit.position = FromBt(from + dir * hit.distance);
        hit.normal = FromBt(WorldNormalOf(result.m_collisionObject, result.m_hitNormalLocal, normalInWorldSpace));
        hit.faceIndex = found.faceIndex;
        KitBarycentric(found.shape, result.m_collisionObject->getWorldTransform(), hit);
        if (collector.Offer(type, hit))
        {
            m_closestHitFraction = result.m_hitFraction;
            m_collisionObject = result.m_collisionObject;
            if ((collector.filter.flags & kQueryAnyHit) != 0)
                m_closestHitFraction = 0.0f;
        }
        return m_closestHitFraction;
    }
};

struct KitSweepCallback : btCollisionWorld::ConvexResultCallback
{
    KitHitCollector& collector;
    btVector3 dir;
    float length;

    KitSweepCallback(KitHitCollector& c, const btVector3& d, float l) : collector(c), dir(d), length(l) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return collector.AcceptsActor(ActorOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        ResultShape found = ShapeOfResult(result.m_hitCollisionObject, result.m_localShapeInfo);
        btVector3 normal = WorldNormalOf(result.m_hitCollisionObject, result.m_hitNormalLocal, normalInWorldSpace);
        // A surface the sweep moves along or away from does not stop it.
        if (normal.dot(dir) > -1e-4f)
            return m_closestHitFraction;
        QueryHitType type = collector.PreFilter(found.shape);
        if (type == QueryHitType::None)
            return m_closestHitFraction;
        QueryHit hit;
        hit.shape = found.shape;
        hit.actor = found.actor;
        hit.distance = result.m_hitFraction * length;
        hit.position = FromBt(result.m_hitPointLocal);
        hit.normal = FromBt(normal);
        hit.faceIndex = found.faceIndex;
        if (collector.Offer(type, hit))
            m_closestHitFraction = result.m_hitFraction;
        return m_closestHitFraction;
    }
};

struct KitOverlapCallback : btCollisionWorld::ContactResultCallback
{
    KitHitCollector& collector;
    const btCollisionObject* query;
    std::vector<Shape*> seen;
    bool blocked = false;

    KitOverlapCallback(KitHitCollector& c, const btCollisionObject* q) : collector(c), query(q) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return !blocked && collector.AcceptsActor(ActorOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override
    {
        if (point.getDistance() > 0.0f || blocked)
            return 0.0f;
        bool queryFirst = w0->getCollisionObject() == query;
        const btCollisionObject* other = queryFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        RigidActor* actor = ActorOf(other);
        bool compound = actor != nullptr && actor->GetImpl()->compound != nullptr;
        Shape* shape = ShapeOf(actor, compound ? (queryFirst ? index1 : index0) : 0);
        if (shape == nullptr || std::find(seen.begin(), seen.end(), shape) != seen.end())
            return 0.0f;
        seen.push_back(shape);
        QueryHitType type = collector.PreFilter(shape);
        if (type == QueryHitType::None)
            return 0.0f;
        QueryHit hit;
        hit.shape = shape;
        hit.actor = actor;
        // An overlap has no distance, so no post-filter: every accepted shape
        // is listed and the first block ends the query.
        collector.touches->push_back(hit);
        blocked = type == QueryHitType::Block;
        return 0.0f;
    }
};

} // namespace

bool Scene::Raycast(const Vector3f& origin, const Vector3f& unitDir, float maxDistance, const QueryFilter& filter, QueryHit& block,
                    std::vector<QueryHit>* touches)
{
    KitHitCollector collector{filter, &block, touches};
    float length = std::min(maxDistance, 1e18f);
    btVector3 from = ToBt(origin), dir = ToBt(unitDir);
    KitRayCallback callback(collector, from, dir, length);
    m_Impl->world->rayTest(from, from + dir * length, callback);
    collector.Finish();
    return collector.hasBlock;
}

bool Scene::Sweep(const Geometry& geometry, const Pose& pose, const Vector3f& unitDir, float distance, const QueryFilter& filter,
                  QueryHit& block, std::vector<QueryHit>* touches)
{
    btCollisionShape* shape = CreateBulletShape(geometry);
    if (shape == nullptr || !shape->isConvex())
    {
        delete shape;
        return false;
    }
    btConvexShape* convex = static_cast<btConvexShape*>(shape);
    KitHitCollector collector{filter, &block, touches};
    float length = std::min(distance, 1e18f);
    btVector3 dir = ToBt(unitDir);
    KitSweepCallback callback(collector, dir, length);
    btTransform from = ToBt(pose);
    btTransform to = from;
    to.setOrigin(from.getOrigin() + dir * length);
    m_Impl->world->convexSweepTest(convex, from, to, callback);
    delete shape;
    collector.Finish();
    return collector.hasBlock;
}

uint32_t Scene::Overlap(const Geometry& geometry, const Pose& pose, const QueryFilter& filter, std::vector<QueryHit>& hits)
{
    btCollisionShape* shape = CreateBulletShape(geometry);
    if (shape == nullptr)
        return 0;
    btCollisionObject query;
    query.setCollisionShape(shape);
    query.setWorldTransform(ToBt(pose));
    QueryHit unused;
    KitHitCollector collector{filter, &unused, &hits};
    KitOverlapCallback callback(collector, &query);
    size_t before = hits.size();
    m_Impl->world->contactTest(&query, callback);
    delete shape;
    return static_cast<uint32_t>(hits.size() - before);
}
} // namespace PhysicsKit
