/*
 * Keeps a sprite's physics components in step with its definition and scale, working through the
 * host and holding no state. Create first gets the missing 3D components and then hands over to
 * Update, which sets sizes, points and enabled flags; in 2D, Update also makes what is missing.
 * Unneeded 2D components are disabled and kept for reuse, while an unneeded 3D box is shrunk to
 * nothing and moved far away. Presence is asked again after a step that may have added something.
 */
#include "kits/sprite/vexoSpriteColliders.h"

#include <cmath>

#include "kits/sprite/vexoKitLog.h"

namespace VexoKit
{
namespace
{
using Physics = vexoSpriteDefinition::PhysicsEngine;
using Type = vexoSpriteDefinition::ColliderType;

// Leaves entries below `from` alone; 0 switches off the whole kind. Absent entries are skipped
// because there is no component to ask.
void DisableOutlines(vexoColliderHost& host, vexoColliderHost::OutlineKind kind, int from)
{
    for (int i = from; i < host.OutlineCount(kind); ++i)
        if (host.OutlinePresent(kind, i) && host.OutlineEnabled(kind, i))
            host.SetOutlineEnabled(kind, i, false);
}

// One outline per entry: absent entries refilled, the list grown, the rest disabled.
void MatchOutlines(vexoColliderHost& host, vexoColliderHost::OutlineKind kind, const std::vector<vexoCollider2DData>& outlines,
                   const Vector3& s)
{
    const int k = static_cast<int>(outlines.size());
    // Refills gaps along the whole list, even past `k`, so the loops below can address an entry by
    // index. With three entries, the second absent, and two outlines: the second is refilled, the
    // first two get points, the third ends up disabled.
    for (int i = 0; i < host.OutlineCount(kind); ++i)
        if (!host.OutlinePresent(kind, i))
            host.AddOutline(kind, i);
    // Adding at index == count appends, so the count is read afresh each round. The loop ends only
    // if the host's list really grows.
    while (host.OutlineCount(kind) < k)
        host.AddOutline(kind, host.OutlineCount(kind));
    for (int j = 0; j < k; ++j)
    {
        if (!host.OutlineEnabled(kind, j))
            host.SetOutlineEnabled(kind, j, true);
        const std::vector<Vector2>& points = outlines[static_cast<size_t>(j)].points;
        // At unit scale the definition's points go straight to the host without a temporary copy.
        // The z scale has no part in 2D.
        if (s.x != 1.0f || s.y != 1.0f)
        {
            std::vector<Vector2> scaled(points.size());
            for (size_t p = 0; p < points.size(); ++p)
                scaled[p] = Vector2(points[p].x * s.x, points[p].y * s.y);
            host.SetOutlinePoints(kind, j, scaled);
        }
        else
            host.SetOutlinePoints(kind, j, points);
    }
    DisableOutlines(host, kind, k);
}

Vector3 ColliderVertex(const vexoSpriteDefinition& def, size_t i)
{
    // A definition with too few vertices reads as zero, so a box without data becomes a point at
    // the origin instead of reading past the end.
    return i < def.colliderVertices.size() ? def.colliderVertices[i] : Vector3();
}
} // namespace

void vexoSpriteColliders::Update(vexoColliderHost& host, const vexoSpriteDefinition& def, const Vector3& s)
{
    if (def.physicsEngine == Physics::Physics2D)
    {
        switch (def.colliderType)
        {
        case Type::None:
            if (host.Box2DPresent() && host.Box2DEnabled())
                host.SetBox2DEnabled(false);
            DisableOutlines(host, vexoColliderHost::kPolygons, 0);
            DisableOutlines(host, vexoColliderHost::kEdges, 0);
            break;
        case Type::Box:
        {
            if (!host.Box2DPresent())
                host.TakeOrAddBox2D();
            DisableOutlines(host, vexoColliderHost::kPolygons, 0);
            DisableOutlines(host, vexoColliderHost::kEdges, 0);
            if (!host.Box2DEnabled())
                host.SetBox2DEnabled(true);
            const Vector3 c = ColliderVertex(def, 0), e = ColliderVertex(def, 1);
            // Entry 0 is the centre and entry 1 the half size, hence the doubling. The absolute
            // value keeps the size positive under a mirroring scale: half size 3 at scale -2 gives
            // 12.
            host.SetBox2D(Vector2(c.x * s.x, c.y * s.y), Vector2(std::fabs(2 * e.x * s.x), std::fabs(2 * e.y * s.y)));
            break;
        }
        case Type::Mesh:
            if (host.Box2DPresent() && host.Box2DEnabled())
                host.SetBox2DEnabled(false);
            MatchOutlines(host, vexoColliderHost::kPolygons, def.polygonCollider2D, s);
            MatchOutlines(host, vexoColliderHost::kEdges, def.edgeCollider2D, s);
            break;
        case Type::Unset:
            break;
        }
        return;
    }
    // A box is the one 3D collider made during an update; mesh colliders come from Create.
    if (def.colliderType == Type::Box && !host.Box3DPresent())
        host.TakeOrAddBox3D();
    if (!host.Box3DPresent() || def.colliderType == Type::Unset)
        return;
    // For None and Mesh the box that is still present gets zero size and a far position instead of
    // being removed.
    if (def.colliderType == Type::Box)
    {
        const Vector3 c = ColliderVertex(def, 0), e = ColliderVertex(def, 1);
        host.SetBox3D(Vector3(c.x * s.x, c.y * s.y, c.z * s.z), Vector3(2 * e.x * s.x, 2 * e.y * s.y, 2 * e.z * s.z));
    }
    else
        host.SetBox3D(Vector3(0, 0, -100000), Vector3(0, 0, 0));
}

void vexoSpriteColliders::Create(vexoColliderHost& host, const vexoSpriteDefinition& def, const Vector3& s, bool needBox,
                                 std::vector<Vector3>& meshPositions)
{
    if (def.colliderType == Type::Unset)
        return;
    // Update adds missing 2D components itself, so there is nothing to prepare.
    if (def.physicsEngine == Physics::Physics2D)
    {
        Update(host, def, s);
        return;
    }
    // Must come before the presence tests below, or a collider already on the object would be
    // overlooked and a second one added.
    if (host.HasAnyCollider3D())
        host.TakeObjectColliders3D();
    // With `needBox` the box is made whatever the type, but Update still parks it unless the type
    // is Box.
    if ((needBox || def.colliderType == Type::Box) && !host.Mesh3DPresent())
    {
        if (!host.Box3DPresent())
            host.AddBox3D();
        Update(host, def, s);
        return;
    }
    if (def.colliderType == Type::Mesh && !host.Box3DPresent())
    {
        if (!host.Mesh3DPresent())
            host.AddMesh3D();
        meshPositions.resize(def.colliderVertices.size());
        for (size_t i = 0; i < meshPositions.size(); ++i)
            meshPositions[i] = Vector3::Scale(def.colliderVertices[i], s);
        // A scale with an odd number of negative axes mirrors the mesh and turns its triangles
        // inside out, so the reversed list is used. (-1, 1, 1) gives -1 and takes the back list;
        // (-1, -1, 1) gives 1 and keeps the forward one.
        host.SetMesh3D(meshPositions, s.x * s.y * s.z >= 0.0f ? def.colliderIndicesFwd : def.colliderIndicesBack, def.colliderConvex,
                       def.colliderSmoothSphereCollisions);
        host.ZeroRigidbodyCentreOfMass();
    }
    else
    {
        // Reached by None, by a mesh that meets an existing box, and by a box that meets an
        // existing mesh. None is a normal case and stays silent.
        if (def.colliderType != Type::None && host.ApplicationPlaying())
            VexoLogError("Invalid mesh collider on sprite '" + host.ObjectName() + "', please remove and try again.");
        // A box wanted beside a mesh collider: the update would add one next
        // to it; the two are left as they are instead.
        if (def.colliderType == Type::Box && host.Mesh3DPresent() && !host.Box3DPresent())
            return;
    }
    Update(host, def, s);
}

void vexoSpriteColliders::CreateSimpleBox(vexoColliderHost& host, const vexoSpriteDefinition& def)
{
    if (def.physicsEngine == Physics::Physics3D)
    {
        host.DestroyBox2D();
        host.TakeOrAddBox3D();
    }
    else
    {
        host.DestroyBox3D();
        host.TakeOrAddBox2D();
    }
}

// Centre and extents are used as given, without a scale, so they must already contain it. Extents
// are half sizes: 1.5 becomes a box side of 3.
void vexoSpriteColliders::UpdateRectBox(vexoColliderHost& host, const vexoSpriteDefinition& def, const Vector3& c, const Vector3& e)
{
    if (def.physicsEngine == Physics::Physics3D)
    {
        if (host.Box3DPresent())
            host.SetBox3D(c, Vector3(2 * e.x, 2 * e.y, 2 * e.z));
    }
    else if (host.Box2DPresent())
        host.SetBox2D(Vector2(c.x, c.y), Vector2(2 * e.x, 2 * e.y));
}
} // namespace VexoKit
