#pragma once

#include <cmath>
#include <vector>

#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Math/Matrix4x4.h"
#include "Core/Math/Vector2.h"
#include "Core/Math/Vector3.h"
#include "Runtime/Simulation/Physics2D/Physics2DSettings.h"

class b2Body;
class b2Fixture;
class b2Shape;
class b2PolygonShape;
struct b2FixtureDef;
class Effector2D;
class Rigidbody2D;

// How much of a body's inertia about its origin its own (central) inertia
// keeps at least: Box2D subtracts m·|c|² from the one to get the other in
// float and asserts on a result that is not positive.
constexpr double kMassMargin2D = 1.0 / 262144.0; // 2^-18

// The base of the 2D colliders: fixtures on the nearest Rigidbody2D's body up
// the hierarchy, else on the world's ground body. A change that shapes the
// fixtures throws them away and builds them again.
class Collider2D : public Behaviour
{
    VELKO_DECLARE_OBJECT_CLASS(Collider2D, Behaviour)
    VELKO_DECLARE_OBJECT_SERIALIZE(Collider2D)

    Collider2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Collider2D() override;

    static void InitializeClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    // Fits the shape to the object's renderer (a hand-made reset).
    virtual void SmartReset() {}
    void Deactivate(DeactivateOperation operation) override;

    void ReCreate(bool keepContacts, Rigidbody2D* ignoredBody);
    void Cleanup(bool keepContacts);
    void SetOffset(const Vector2f& offset);
    const Vector2f& GetOffset() const { return m_Offset; }
    void SetMaterial(int32_t instanceID);
    int32_t GetMaterialInstanceID() const { return m_Material.GetInstanceID(); }
    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger);
    bool GetUsedByEffector() const { return m_UsedByEffector; }
    void SetUsedByEffector(bool used);
    Effector2D* GetAttachedEffector() const { return m_AttachedEffector; }
    void SetAttachedEffector(Effector2D* effector);
    // Whether any collider has an effector: contacts ask effectors nothing otherwise.
    static bool AnyHasEffector() { return s_WithEffectorCount > 0; }

    Rigidbody2D* GetAttachedRigidbody() const;
    b2Body* GetBody() const;
    const std::vector<b2Fixture*>& GetShapes() const { return m_Shapes; }
    bool OverlapPoint(const Vector2f& point) const;
    void RefilterFixtures();
    void TransformChanged(int mask);
    void SupportedMessagesDidChange(uint32_t mask) override;
    // Whether a receiver of this collider's collision messages (its own
    // object or its rigid body's) has a script taking them; contacts of
    // colliders nobody listens to carry no collision data.
    bool WantsCollisionMessages() const { return m_WantsCollisionMessages; }
    void UpdateCollisionListening();
    // The transform z the queries sort and filter by.
    float GetDepth() const;

    static Rigidbody2D* FindAttachedRigidbody(GameObject& gameObject, Rigidbody2D* ignored);
    // The body that receives the fixtures and the matrix from the collider's
    // local frame to that body's frame.
    b2Body* FindBodyAndRelativeMatrix(Rigidbody2D* ignored, Matrix4x4f& matrix) const;
    // Whether Box2D accepts the convex polygon as it stands.
    static bool IsValidPolygon(const Vector2f* points, int count);

    PPtr<PhysicsMaterial2D> m_Material;
    bool m_IsTrigger = false;
    bool m_UsedByEffector = false;
    Vector2f m_Offset;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;
    virtual void Create(Rigidbody2D* ignoredBody) = 0;
    // One fixture per shape; shapes in the body's frame.
    void CreateFixtures(const Matrix4x4f& matrix, b2Body* body, const b2Shape* const* shapes, int count);
    template <class TransferFunction> void TransferOldCenter(TransferFunction& transfer);
    static Vector2f Apply(const Matrix4x4f& m, const Vector2f& p)
    {
        return Vector2f(m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 3), m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 3));
    }

private:
    Vector3f BodyScaleOf(b2Body* body) const;

    std::vector<b2Fixture*> m_Shapes;
    Matrix4x4f m_ShapeMatrix;
    Vector3f m_BodyScale{1.0f, 1.0f, 1.0f};
    Effector2D* m_AttachedEffector = nullptr;
    static int s_WithEffectorCount;
    bool m_WantsCollisionMessages = false;
};

// The supported-message bit of objects with a script taking 2D collisions.
const uint32_t kSupportsCollision2DMessages = 256;

class BoxCollider2D : public Collider2D
{
    VELKO_DECLARE_OBJECT_CLASS(BoxCollider2D, Collider2D)
    VELKO_DECLARE_OBJECT_SERIALIZE(BoxCollider2D)

    BoxCollider2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~BoxCollider2D() override;
    void Reset() override;
    void SmartReset() override;
    void CheckConsistency() override;
    void SetSize(const Vector2f& size);
    const Vector2f& GetSize() const { return m_Size; }

    Vector2f m_Size{1.0f, 1.0f};

protected:
    void Create(Rigidbody2D* ignoredBody) override;
};

class CircleCollider2D : public Collider2D
{
    VELKO_DECLARE_OBJECT_CLASS(CircleCollider2D, Collider2D)
    VELKO_DECLARE_OBJECT_SERIALIZE(CircleCollider2D)

    CircleCollider2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~CircleCollider2D() override;
    void Reset() override;
    void SmartReset() override;
    void CheckConsistency() override;
    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }

    float m_Radius = 0.5f;

protected:
    void Create(Rigidbody2D* ignoredBody) override;
};

class EdgeCollider2D : public Collider2D
{
    VELKO_DECLARE_OBJECT_CLASS(EdgeCollider2D, Collider2D)
    VELKO_DECLARE_OBJECT_SERIALIZE(EdgeCollider2D)

    EdgeCollider2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~EdgeCollider2D() override;
    void Reset() override;
    void SmartReset() override;
    // False, changing nothing, with fewer than 2 points.
    bool SetPoints(const Vector2f* points, int count);
    const std::vector<Vector2f>& GetPoints() const { return m_Points; }

    std::vector<Vector2f> m_Points;

protected:
    void Create(Rigidbody2D* ignoredBody) override;
};

class Sprite;

// A list of closed paths of points.
struct PolygonPathList
{
    // One path: the square (-1, -1), (-1, 1), (1, 1), (1, -1).
    PolygonPathList();

    std::vector<std::vector<Vector2f>> m_Paths;

    // Exactly one path, a copy of the points.
    void SetPoints(const Vector2f* points, int count);
    int GetPathCount() const { return int(m_Paths.size()); }
    // New paths are empty; surplus paths go.
    void SetPathCount(int count);
    // Copies the points into path `index`. An index outside the paths reports
    // "Failed setting path. Index is out of bounds." and changes nothing,
    // except index 0 on an empty list, which makes the one path first.
    void SetPath(int index, const std::vector<Vector2f>& path);
    // The sprite's traced outline (alpha tolerance, hole detection, no
    // extrusion, detail), every point moved by the offset.
    void GenerateFromSprite(const Sprite& sprite, const Vector2f& offset, int alphaTolerance, int holeDetection, float detail);

    static const char* GetTypeString() { return "Polygon2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.Transfer(m_Paths, "m_Paths"); }
};

// Closed paths, possibly concave or with holes, cut into convex pieces.
class PolygonCollider2D : public Collider2D
{
    VELKO_DECLARE_OBJECT_CLASS(PolygonCollider2D, Collider2D)
    VELKO_DECLARE_OBJECT_SERIALIZE(PolygonCollider2D)

    PolygonCollider2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~PolygonCollider2D() override;
    static void InitializeClass();
    void Reset() override;
    void SmartReset() override;
    void CreatePrimitive(int sides, const Vector2f& scale, const Vector2f& offset);
    // One path of the given points, then the fixtures anew.
    void SetPoints(const Vector2f* points, int count);
    const std::vector<std::vector<Vector2f>>& GetPaths() const { return m_Points.m_Paths; }
    void SetPaths(const std::vector<std::vector<Vector2f>>& paths);
    virtual const PolygonPathList& GetPoly() const { return m_Points; }
    // The paths cut into convex Box2D pieces in the body's frame; returns how
    // many paths were left out for a non-finite or huge point.
    int Tessellate(const Matrix4x4f& matrix, std::vector<b2PolygonShape>& shapes) const;

    PolygonPathList m_Points;

protected:
    void Create(Rigidbody2D* ignoredBody) override;
};

VELKO_DECLARE_CLASS_CALLBACKS(Collider2D)
VELKO_DECLARE_CLASS_CALLBACKS(BoxCollider2D)
VELKO_DECLARE_CLASS_CALLBACKS(CircleCollider2D)
VELKO_DECLARE_CLASS_CALLBACKS(EdgeCollider2D)
VELKO_DECLARE_CLASS_CALLBACKS(PolygonCollider2D)

template <class TransferFunction> void Collider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Transfer(m_UsedByEffector, "m_UsedByEffector");
    transfer.Align();
    transfer.Transfer(m_Offset, "m_Offset", kCompoundValueMetaFlag);
}

// The first form of the box and circle named the offset the centre.
template <class TransferFunction> void Collider2D::TransferOldCenter(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            Vector2f center;
            transfer.Transfer(center, "m_Center");
            if (transfer.DidReadLastProperty())
                m_Offset = std::isfinite(center.x) && std::isfinite(center.y) ? center : Vector2f();
        }
    }
}

template <class TransferFunction> void BoxCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    TransferOldCenter(transfer);
    transfer.Transfer(m_Size, "m_Size", kCompoundValueMetaFlag);
}

template <class TransferFunction> void CircleCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    TransferOldCenter(transfer);
    transfer.Transfer(m_Radius, "m_Radius");
}

template <class TransferFunction> void EdgeCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Points, "m_Points", kMetaFlag0x10);
}

template <class TransferFunction> void PolygonCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Points, "m_Points", kMetaFlag0x10);
}
