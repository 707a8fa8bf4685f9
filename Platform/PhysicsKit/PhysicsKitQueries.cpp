/*
 * Answers a scene's ray, sweep and overlap queries through Bullet and reports the results as
 * blocks and touches. Each query wraps the caller's filter and outputs in a KitHitCollector, which
 * a Bullet callback consults for every candidate: first the actor's kind, then the pre-filter,
 * then, for casts, the post-filter. An accepted block shortens the rest of a cast, while a touch
 * leaves its length alone. Casts are first cut to the reach of the world's bounds, and Finish must
 * run after them because touches are gathered before the closest block is known. Overlaps have no
 * distance, so they append to the caller's list directly and use neither Offer nor Finish.
 */
#include <algorithm>
#include <cmath>
#include <limits>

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
    // Written only when a block is accepted, so the caller's hit stays as it was if the query
    // finds none.
    QueryHit* block;
    // May be null for casts, and touches are then dropped. The overlap callback writes through it
    // unchecked, so an overlap must supply a list.
    std::vector<QueryHit>* touches;
    bool hasBlock = false;

    bool AcceptsActor(const RigidActor* actor) const
    {
        // A collision object with no actor behind it can never be a hit.
        if (actor == nullptr)
            return false;
        return actor->IsDynamic() ? (filter.flags & kQueryDynamic) != 0 : (filter.flags & kQueryStatic) != 0;
    }

    QueryHitType PreFilter(Shape* shape) const
    {
        if (shape == nullptr || !shape->IsQueryShape())
            return QueryHitType::None;
        // Both the flag and a callback are needed to ask the host; with either absent, every query
        // shape counts as a block.
        if ((filter.flags & kQueryPreFilter) != 0 && filter.callback != nullptr)
            return filter.callback->PreFilter(filter.data, shape, shape->GetActor());
        return QueryHitType::Block;
    }

    // True when the hit became the closest block.
    bool Offer(QueryHitType type, const QueryHit& hit)
    {
        // The post-filter's answer replaces the pre-filter's, so it can turn a block into a touch
        // or drop the hit altogether.
        if ((filter.flags & kQueryPostFilter) != 0 && filter.callback != nullptr)
            type = filter.callback->PostFilter(filter.data, hit);
        if (type == QueryHitType::Touch)
        {
            if (touches != nullptr)
                touches->push_back(hit);
            // False keeps the cast at its present length, so shapes behind a touch are still
            // found.
            return false;
        }
        if (type != QueryHitType::Block)
            return false;
        // hasBlock is tested first because the caller's hit holds no distance of this query until
        // a block is stored. At equal distances the earlier block stays.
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
        // Only strictly greater distances go: with the block at 5, a touch at 5 stays and one at
        // 5.1 is removed. The whole list is trimmed, including entries it held before the query.
        touches->erase(std::remove_if(touches->begin(), touches->end(), [limit](const QueryHit& h) { return h.distance > limit; }),
                       touches->end());
    }
};

// Fills u and v, the weights of the triangle's second and third corners at the hit point; the
// first corner weighs 1 - u - v. Other geometry, or a face index out of range, leaves the hit's u
// and v as they were.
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
    // The hit point goes into the object's frame, where the scaled corners are.
    btVector3 p = world.invXform(ToBt(hit.position));
    btVector3 e1 = corner[1] - corner[0], e2 = corner[2] - corner[0], d = p - corner[0];
    // Solves d = u e1 + v e2 by dot products. With e1 = (2, 0, 0), e2 = (0, 0, 2) and d = (1, 0,
    // 0.5), d11 and d22 are 4, d12 is 0, dp1 is 2 and dp2 is 1; the denominator is 16, so u = 8/16
    // = 0.5 and v = 4/16 = 0.25.
    float d11 = e1.dot(e1), d12 = e1.dot(e2), d22 = e2.dot(e2), dp1 = d.dot(e1), dp2 = d.dot(e2);
    float denominator = d11 * d22 - d12 * d12;
    // A triangle squeezed to a line or a point has no unique weights, and dividing would give huge
    // or undefined ones.
    if (std::fabs(denominator) < 1e-20f)
        return;
    hit.u = (d22 * dp1 - d12 * dp2) / denominator;
    hit.v = (d11 * dp2 - d12 * dp1) / denominator;
}

// Bullet's hit fractions run from 0 to 1 over `length`, the cut reach and not the caller's
// distance, so every conversion between fraction and distance must use this same value.
struct KitRayCallback : btCollisionWorld::RayResultCallback
{
    KitHitCollector& collector;
    btVector3 from, dir;
    float length;

    KitRayCallback(KitHitCollector& c, const btVector3& f, const btVector3& d, float l) : collector(c), from(f), dir(d), length(l) {}

    // A lone box is met here, exactly: Bullet's ray against a convex shape
    // is an iterative cast that gives up on a long box (a block's ground,
    // hundreds of units wide) and misses some rays altogether.
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const btCollisionObject* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!collector.AcceptsActor(ActorOf(object)))
            return false;
        const int type = object->getCollisionShape()->getShapeType();
        // True means the field was fully dealt with, hit or miss, so Bullet must not test it
        // again. An unreadable field falls through to the next test, which hands it to Bullet.
        if (type == TERRAIN_SHAPE_PROXYTYPE && MeetHeightField(object))
            return false;
        if (type != BOX_SHAPE_PROXYTYPE)
            return true;
        MeetBox(object);
        return false;
    }

    // A lone height field is met here, cell by cell along the ray over the
    // samples the field reads, with Bullet's own triangles (the kit's field
    // flips its quad edges: each cell is split from sample (x, z) to
    // (x + 1, z + 1)); Bullet's walk builds and tests every triangle through
    // its generic callbacks. False for a field it cannot read.
    bool MeetHeightField(const btCollisionObject* object) const
    {
        const KitHeightFieldData& field = HeightFieldDataOf(*object->getCollisionShape());
        const int rows = field.rows, columns = field.columns;
        const int16_t* samples = field.samples;
        const float rs = field.rowScale, hs = field.heightScale, cs = field.columnScale;
        // Written as !(x > 0) so that a NaN scale is refused along with zero and negative ones.
        if (samples == nullptr || rows < 2 || columns < 2 || !(rs > 0.0f) || !(cs > 0.0f))
            return false;
        // Into the frame where sample (x, z) of height h lies at (x rs, h hs, z cs).
        const btTransform& pose = object->getWorldTransform();
        const float middle = 0.5f * (float(field.minHeight) + float(field.maxHeight));
        // Bullet centres a height field on its own origin, so half the extent is added to put
        // sample (0, 0) at the corner. Five rows spaced 2 apart span 8, and local x = -4 becomes
        // 0.
        const btVector3 shift(0.5f * float(rows - 1) * rs, middle * hs, 0.5f * float(columns - 1) * cs);
        const btVector3 o = pose.invXform(from) + shift;
        // The transpose undoes the rotation without changing the length, so distances along the
        // local ray equal those in the world.
        const btVector3 d = pose.getBasis().transpose() * dir;
        const float lowY = std::min(float(field.minHeight) * hs, float(field.maxHeight) * hs);
        const float highY = std::max(float(field.minHeight) * hs, float(field.maxHeight) * hs);
        const float low[3] = {0.0f, lowY, 0.0f}, high[3] = {float(rows - 1) * rs, highY, float(columns - 1) * cs};
        // Starting from the closest block so far keeps the walk from visiting cells behind it.
        float enter = 0.0f, leave = length * m_closestHitFraction;
        for (int axis = 0; axis < 3; ++axis)
        {
            if (std::fabs(d[axis]) < 1e-12f)
            {
                // A ray parallel to this pair of planes is either outside them for good or not
                // limited by them. The small slack keeps a ray running along the field's border.
                if (o[axis] < low[axis] - 1e-4f || o[axis] > high[axis] + 1e-4f)
                    return true;
                continue;
            }
            float t1 = (low[axis] - o[axis]) / d[axis], t2 = (high[axis] - o[axis]) / d[axis];
            if (t1 > t2)
                std::swap(t1, t2);
            enter = std::max(enter, t1);
            leave = std::min(leave, t2);
        }
        if (enter > leave)
            return true;
        auto vertex = [&](int x, int z) {
            // Samples are stored with x running fastest, so one step in z skips `rows` entries.
            return btVector3(float(x) * rs, float(samples[size_t(z) * size_t(rows) + size_t(x)]) * hs, float(z) * cs);
        };
        // The cell walk over [enter, leave].
        const btVector3 start = o + d * enter;
        // A start on the far border would floor to a cell that does not exist. With 5 rows spaced
        // 2 apart, x = 8 gives 4 and is clamped to 3, the last cell.
        int cx = std::clamp(int(std::floor(start.x() / rs)), 0, rows - 2);
        int cz = std::clamp(int(std::floor(start.z() / cs)), 0, columns - 2);
        const int stepX = d.x() > 0.0f ? 1 : -1, stepZ = d.z() > 0.0f ? 1 : -1;
        const float inf = std::numeric_limits<float>::infinity();
        const float deltaX = std::fabs(d.x()) > 1e-12f ? rs / std::fabs(d.x()) : inf;
        const float deltaZ = std::fabs(d.z()) > 1e-12f ? cs / std::fabs(d.z()) : inf;
        // nextX and nextZ are ray distances to the next grid line, and the deltas are the
        // distances between lines. With rs = 2, o.x = 3 and d.x = 0.5 from cell 1, the line at x =
        // 4 is met at 2 and the following one 4 later, at 6. Infinity marks an axis the ray does
        // not move along, so it is never the one stepped.
        float nextX = std::fabs(d.x()) > 1e-12f ? (float(cx + (stepX > 0 ? 1 : 0)) * rs - o.x()) / d.x() : inf;
        float nextZ = std::fabs(d.z()) > 1e-12f ? (float(cz + (stepZ > 0 ? 1 : 0)) * cs - o.z()) / d.z() : inf;
        float best = leave;
        btVector3 bestNormal(0.0f, 1.0f, 0.0f);
        bool found = false;
        // A straight line crosses fewer than rows + columns cells, so this count does not cut a
        // real walk short; it only bounds the loop.
        for (int guard = rows + columns + 2; guard > 0; --guard)
        {
            const btVector3 v00 = vertex(cx, cz), v10 = vertex(cx + 1, cz), v01 = vertex(cx, cz + 1), v11 = vertex(cx + 1, cz + 1);
            const btVector3* triangles[2][3] = {{&v00, &v10, &v11}, {&v00, &v11, &v01}};
            for (const auto& t : triangles)
            {
                const btVector3 e1 = *t[1] - *t[0], e2 = *t[2] - *t[0];
                const btVector3 p = d.cross(e2);
                const float det = e1.dot(p);
                // Only the size of the determinant matters, not its sign, so triangles are met
                // from both sides. Near zero the ray lies in the triangle's plane.
                if (std::fabs(det) < 1e-12f)
                    continue;
                const float inv = 1.0f / det;
                const btVector3 q = o - *t[0];
                const float u = q.dot(p) * inv;
                // The slack lets neighbouring triangles overlap slightly, so a ray through a
                // shared edge does not slip between them.
                if (u < -1e-5f || u > 1.0f + 1e-5f)
                    continue;
                const btVector3 r = q.cross(e1);
                const float v = d.dot(r) * inv;
                if (v < -1e-5f || u + v > 1.0f + 1e-5f)
                    continue;
                const float hitT = e2.dot(r) * inv;
                // `best` begins at the end of the span and shrinks with each hit, so the nearer of
                // the cell's two triangles wins.
                if (hitT < enter - 1e-4f || hitT > best)
                    continue;
                btVector3 n = e1.cross(e2);
                // The normal is turned against the ray, so a hit from below reports one pointing
                // down.
                if (n.dot(d) > 0.0f)
                    n = -n;
                best = hitT;
                bestNormal = n;
                found = true;
            }
            // Cells are visited in order along the ray, so no later cell can hold a nearer hit.
            // The test waits until both triangles of the cell have been tried.
            if (found)
                break;
            // Where the ray leaves this cell. A vertical ray has infinity here and stops after its
            // single cell.
            const float exit = std::min(nextX, nextZ);
            if (exit > leave)
                break;
            if (nextX < nextZ)
            {
                cx += stepX;
                nextX += deltaX;
            }
            else
            {
                cz += stepZ;
                nextZ += deltaZ;
            }
            if (cx < 0 || cx > rows - 2 || cz < 0 || cz > columns - 2)
                break;
        }
        if (found)
        {
            // A hit may lie up to 1e-4 before `enter`, hence the clamp to 0 before the distance
            // becomes a fraction.
            btCollisionWorld::LocalRayResult result(object, nullptr, (pose.getBasis() * bestNormal).normalized(), std::max(0.0f, best) / length);
            const_cast<KitRayCallback*>(this)->addSingleResult(result, true);
        }
        return true;
    }

    // Slab test in the box's frame: the ray is inside the box between the last entry and the first
    // exit over the three axes. With half extent 1, a start at x = -5 and direction +x, it enters
    // at 4 and leaves at 6; the entry face is the negative one, so the normal is (-1, 0, 0).
    void MeetBox(const btCollisionObject* object) const
    {
        const btBoxShape* box = static_cast<const btBoxShape*>(object->getCollisionShape());
        const btTransform& pose = object->getWorldTransform();
        const btVector3 localFrom = pose.invXform(from);
        const btVector3 localDir = pose.getBasis().transpose() * dir;
        const btVector3 half = box->getHalfExtentsWithMargin();
        float enter = 0.0f, leave = length;
        int enterAxis = -1;
        float enterSign = 0.0f;
        for (int axis = 0; axis < 3; ++axis)
        {
            if (std::fabs(localDir[axis]) < 1e-12f)
            {
                if (std::fabs(localFrom[axis]) > half[axis])
                    return;
                continue;
            }
            float near = (-half[axis] - localFrom[axis]) / localDir[axis];
            float far = (half[axis] - localFrom[axis]) / localDir[axis];
            float sign = -1.0f;
            if (near > far)
            {
                // Moving towards the negative side meets the positive face first, so the distances
                // swap and the normal's sign flips.
                std::swap(near, far);
                sign = 1.0f;
            }
            if (near > enter)
            {
                enter = near;
                enterAxis = axis;
                enterSign = sign;
            }
            leave = std::min(leave, far);
            if (enter > leave)
                return;
        }
        // A ray that starts inside the box does not meet it.
        if (enterAxis < 0)
            return;
        btVector3 localNormal(0.0f, 0.0f, 0.0f);
        localNormal[enterAxis] = enterSign;
        btCollisionWorld::LocalRayResult result(object, nullptr, pose.getBasis() * localNormal, enter / length);
        // Bullet calls the result callback as a non-const one.
        const_cast<KitRayCallback*>(this)->addSingleResult(result, true);
    }

    // Shared by Bullet's own hits and the boxes and height fields met above, so all of them pass
    // the same filters. The returned fraction limits what is tested afterwards.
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
            // Any block will do, so a fraction of 0 leaves no ray to test. The stored hit already
            // has its true distance.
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
        // Despite its name, Bullet gives this point in world space for a convex sweep.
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
    // Bullet reports several contact points per pair, and each shape must be listed once.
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
        // A positive distance means the shapes are merely near each other and do not touch.
        if (point.getDistance() > 0.0f || blocked)
            return 0.0f;
        // Bullet may put the query object on either side of the pair, and the child index must
        // come from the other side.
        bool queryFirst = w0->getCollisionObject() == query;
        const btCollisionObject* other = queryFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        RigidActor* actor = ActorOf(other);
        bool compound = actor != nullptr && actor->GetImpl()->compound != nullptr;
        Shape* shape = ShapeOf(actor, compound ? (queryFirst ? index1 : index0) : 0);
        if (shape == nullptr || std::find(seen.begin(), seen.end(), shape) != seen.end())
            return 0.0f;
        // Recorded before the filter is asked, so a refused shape is not put to the host again at
        // its next contact point.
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

// How far along `dir` from `from` a cast of `length` can meet anything: to
// where it leaves the box around every shape in the world (grown by `grow`),
// 0 when it never enters it. A cast as long as "no limit" (up to 1e18) loses
// all precision against the shapes it meets, and misses some of them.
float KitReachInWorld(btBroadphaseInterface& broadphase, const btVector3& from, const btVector3& dir, float length, float grow)
{
    btVector3 low, high;
    broadphase.getBroadphaseAabb(low, high);
    // The extra unit keeps a cast from ending right on the surface of a shape at the edge of the
    // bounds.
    const btVector3 margin(grow + 1.0f, grow + 1.0f, grow + 1.0f);
    low -= margin;
    high += margin;
    float enter = 0.0f, leave = length;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (std::fabs(dir[axis]) < 1e-12f)
        {
            if (from[axis] < low[axis] || from[axis] > high[axis])
                return 0.0f;
            continue;
        }
        float t1 = (low[axis] - from[axis]) / dir[axis];
        float t2 = (high[axis] - from[axis]) / dir[axis];
        if (t1 > t2)
            std::swap(t1, t2);
        enter = std::max(enter, t1);
        leave = std::min(leave, t2);
    }
    // With grown bounds from -11 to 11 on x, a cast along +x from -100 enters at 89 and leaves at
    // 111, so 1e18 becomes 111. A cast of length 50 ends before 89 and gives 0.
    return enter > leave ? 0.0f : leave;
}
} // namespace

// The direction must have unit length, since distances are taken as fractions of the reach along
// it. True means `block` holds the closest block; touches alone return false.
bool Scene::Raycast(const Vector3f& origin, const Vector3f& unitDir, float maxDistance, const QueryFilter& filter, QueryHit& block,
                    std::vector<QueryHit>* touches)
{
    KitHitCollector collector{filter, &block, touches};
    btVector3 from = ToBt(origin), dir = ToBt(unitDir);
    const float length = KitReachInWorld(*m_Impl->broadphase, from, dir, std::min(maxDistance, 1e18f), 0.0f);
    if (length > 0.0f)
    {
        KitRayCallback callback(collector, from, dir, length);
        m_Impl->world->rayTest(from, from + dir * length, callback);
    }
    collector.Finish();
    return collector.hasBlock;
}

bool Scene::Sweep(const Geometry& geometry, const Pose& pose, const Vector3f& unitDir, float distance, const QueryFilter& filter,
                  QueryHit& block, std::vector<QueryHit>* touches)
{
    btCollisionShape* shape = CreateBulletShape(geometry);
    // Bullet sweeps only convex shapes, so other geometry reports no hit. The temporary shape
    // belongs to this function and is deleted on each way out.
    if (shape == nullptr || !shape->isConvex())
    {
        delete shape;
        return false;
    }
    btConvexShape* convex = static_cast<btConvexShape*>(shape);
    KitHitCollector collector{filter, &block, touches};
    btVector3 dir = ToBt(unitDir);
    btTransform from = ToBt(pose);
    btVector3 center;
    btScalar radius = 0.0f;
    convex->getBoundingSphere(center, radius);
    // The bounding sphere may sit off the shape's origin, so its offset is added to its radius: a
    // centre 1 away with radius 2 grows the bounds by 3, enough for any rotation.
    const float length = KitReachInWorld(*m_Impl->broadphase, from.getOrigin(), dir, std::min(distance, 1e18f), radius + center.length());
    if (length > 0.0f)
    {
        KitSweepCallback callback(collector, dir, length);
        btTransform to = from;
        // Only the origin moves; with the same rotation at both ends the sweep is a pure
        // translation.
        to.setOrigin(from.getOrigin() + dir * length);
        m_Impl->world->convexSweepTest(convex, from, to, callback);
    }
    delete shape;
    collector.Finish();
    return collector.hasBlock;
}

// Appends to `hits` without clearing it and returns just the number added. Touches and the ending
// block are listed alike.
uint32_t Scene::Overlap(const Geometry& geometry, const Pose& pose, const QueryFilter& filter, std::vector<QueryHit>& hits)
{
    btCollisionShape* shape = CreateBulletShape(geometry);
    if (shape == nullptr)
        return 0;
    // A temporary object that is never added to the world; contactTest takes it directly.
    btCollisionObject query;
    query.setCollisionShape(shape);
    query.setWorldTransform(ToBt(pose));
    // Fills the collector's block pointer only; the overlap callback never calls Offer, so nothing
    // is written here.
    QueryHit unused;
    KitHitCollector collector{filter, &unused, &hits};
    KitOverlapCallback callback(collector, &query);
    size_t before = hits.size();
    m_Impl->world->contactTest(&query, callback);
    delete shape;
    return static_cast<uint32_t>(hits.size() - before);
}
} // namespace PhysicsKit
