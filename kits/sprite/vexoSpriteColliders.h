#pragma once

#include <string>
#include <vector>

#include "kits/sprite/vexoSpriteDefinition.h"

namespace VexoKit
{
// The physics components of a sprite's game object, as the sprite keeps
// them in step with what it shows. The engine binding gives the real
// components; tests give a record. "Present" is the sprite's field being
// set; outline lists (kind 0: polygons, 1: edges) keep their entries, some
// possibly absent.
class vexoColliderHost
{
public:
    enum OutlineKind
    {
        kPolygons = 0,
        kEdges = 1,
    };

    virtual ~vexoColliderHost() = default;

    // 2D box: the field, else the object's component, else a new one.
    virtual bool Box2DPresent() = 0;
    virtual void TakeOrAddBox2D() = 0;
    virtual bool Box2DEnabled() = 0;
    virtual void SetBox2DEnabled(bool enabled) = 0;
    virtual void SetBox2D(const Vector2& offset, const Vector2& size) = 0;
    virtual void DestroyBox2D() = 0;

    virtual int OutlineCount(OutlineKind kind) = 0;
    virtual bool OutlinePresent(OutlineKind kind, int index) = 0;
    // A new component into entry `index` (== count appends).
    virtual void AddOutline(OutlineKind kind, int index) = 0;
    virtual bool OutlineEnabled(OutlineKind kind, int index) = 0;
    virtual void SetOutlineEnabled(OutlineKind kind, int index, bool enabled) = 0;
    virtual void SetOutlinePoints(OutlineKind kind, int index, const std::vector<Vector2>& points) = 0;

    // 3D: the box and mesh fields; the object's own colliders.
    virtual bool Box3DPresent() = 0;
    virtual bool Mesh3DPresent() = 0;
    virtual bool HasAnyCollider3D() = 0;
    // The fields become the object's BoxCollider and MeshCollider (either may be none).
    virtual void TakeObjectColliders3D() = 0;
    virtual void TakeOrAddBox3D() = 0;
    virtual void AddBox3D() = 0;
    virtual Vector3 Box3DCenter() = 0;
    virtual Vector3 Box3DSize() = 0;
    virtual void SetBox3D(const Vector3& center, const Vector3& size) = 0;
    virtual void DestroyBox3D() = 0;
    virtual void AddMesh3D() = 0;
    // The sprite's own collider mesh (made when absent), handed to the mesh collider.
    virtual void SetMesh3D(const std::vector<Vector3>& vertices, const std::vector<int32_t>& triangles, bool convex,
                           bool smoothSphereCollisions) = 0;
    virtual void ZeroRigidbodyCentreOfMass() = 0;

    // The box fields still empty become the object's own boxes (none added).
    virtual void TakeObjectBoxes() = 0;

    virtual bool ApplicationPlaying() = 0;
    virtual std::string ObjectName() = 0;
};

// The base sprite's collider operations over a definition and a scale.
namespace vexoSpriteColliders
{
// Brings the existing components in line with the definition and scale.
void Update(vexoColliderHost& host, const vexoSpriteDefinition& def, const Vector3& scale);
// Makes what the definition needs, then Update. `needBox`: the kind wants a
// 3D box whatever the definition says. Mesh collider vertices are kept in
// `meshPositions`.
void Create(vexoColliderHost& host, const vexoSpriteDefinition& def, const Vector3& scale, bool needBox,
            std::vector<Vector3>& meshPositions);
// Replaces the other physics' box by a box of the definition's physics.
void CreateSimpleBox(vexoColliderHost& host, const vexoSpriteDefinition& def);
// The rectangle kinds' box sized to their rectangle (when they keep one):
// only components already found, none added.
void UpdateRectBox(vexoColliderHost& host, const vexoSpriteDefinition& def, const Vector3& boundsCenter, const Vector3& boundsExtents);
} // namespace vexoSpriteColliders
} // namespace VexoKit
