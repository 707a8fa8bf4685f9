#pragma once

#include <set>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Objects/BaseClasses/Component.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Math/Quaternion.h"
#include "Core/Math/Vector3.h"

class GameObject;
class Rigidbody;
class Transform;

// Friction and bounciness shared by colliders; its kit material is made
// when it wakes and released with it.
class PhysicMaterial : public NamedObject
{
    VELKO_DECLARE_OBJECT_CLASS(PhysicMaterial, NamedObject)
    VELKO_DECLARE_OBJECT_SERIALIZE(PhysicMaterial)

    PhysicMaterial(MemLabelIdentifier label, ObjectCreationMode mode);
    ~PhysicMaterial() override;

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    PhysicsKit::Material* GetKitMaterial();
    void CopyTo(PhysicsKit::Material& material) const;
    void ReleaseKitMaterial();
    // At physics shutdown: no kit material outlives the kit.
    static void ReleaseAllKitMaterials();

    float m_DynamicFriction = 0.6f;
    float m_StaticFriction = 0.6f;
    float m_Bounciness = 0.0f;
    int32_t m_FrictionCombine = 0;
    int32_t m_BounceCombine = 0;
    // A second friction direction: carried through loading and saving, not
    // given to the kit.
    Vector3f m_FrictionDirection2 = Vector3f(0.0f, 0.0f, 0.0f);
    float m_DynamicFriction2 = 0.0f;
    float m_StaticFriction2 = 0.0f;

    static void InitializeClass();

private:
    PhysicsKit::Material* m_Material = nullptr;
};

// The bounds (centre and extents, in the game object's own space) of the
// first renderer on a game object; false when it has none. Set by the area
// that owns renderers; unset, colliders size themselves by their defaults.
typedef bool (*RendererBoundsFunction)(GameObject& gameObject, Vector3f& center, Vector3f& extents);
void SetRendererBoundsFunction(RendererBoundsFunction function);
RendererBoundsFunction GetRendererBoundsFunction();
bool GetRendererBoundsOfGameObject(GameObject* gameObject, Vector3f& center, Vector3f& extents);

// The base of every 3D collider: one kit shape, on the attached rigidbody's
// actor or on a static actor of its own.
class Collider : public Component
{
    VELKO_DECLARE_OBJECT_CLASS(Collider, Component)
    VELKO_DECLARE_OBJECT_SERIALIZE(Collider)

    Collider(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Collider() override;
    void CleanupBeforeDestroy() override;

    static void InitializeClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;
    void SupportedMessagesDidChange(uint32_t mask) override;

    bool GetEnabled() const { return m_Enabled; }
    virtual void SetEnabled(bool enabled);
    bool GetIsTrigger() const { return m_IsTrigger; }
    virtual void SetIsTrigger(bool trigger);
    PhysicMaterial* GetMaterial() const { return m_Material; }
    void SetMaterial(PhysicMaterial* material);
    // Whether the class takes a material; setting one anyway is reported.
    virtual bool SupportsMaterial() const { return true; }

    // Null when the shape sits on a static actor or there is no shape.
    Rigidbody* GetRigidbody() const;
    PhysicsKit::Shape* GetShape() const { return m_Shape; }
    bool IsIgnoring(const Collider* other) const { return m_IgnoredColliders.count(const_cast<Collider*>(other)) != 0; }
    void SetIgnoring(Collider& other, bool ignore);
    void ClearIgnores();

    bool Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, struct RaycastHit& hit) const;
    // The axis-aligned world box; without a shape, a zero-size box at the
    // transform's position.
    virtual void GetBounds(Vector3f& center, Vector3f& extents) const;
    // Sizes the collider to fit the object's renderer. Only an authoring
    // tool asks for it: components added at run time or by the content
    // builder keep their reset values.
    virtual void SmartReset() {}

    // Builds the shape again (after a rigidbody came or went).
    void Recreate();
    virtual void Cleanup();
    // The transform moved; mask bits 1 position, 2 rotation, 8 scale.
    virtual void TransformChanged(int mask);
    void UpdateFilterData();

protected:
    virtual PhysicsKit::Geometry ScaledGeometry() const = 0;
    // The shape's world placement.
    virtual void WorldPose(Vector3f& position, Quaternionf& rotation) const;
    virtual void Create();
    void CreateShape(const PhysicsKit::Geometry& geometry);
    bool RelativePose(const PhysicsKit::Pose& bodyPose, PhysicsKit::Pose& local) const;
    Transform& GetTransform() const;
    Rigidbody* FindRigidbody() const;
    void SetGeometry(const PhysicsKit::Geometry& geometry);
    PhysicsKit::Material* KitMaterial() const;

    PPtr<PhysicMaterial> m_Material;
    bool m_IsTrigger = false;
    bool m_Enabled = true;
    PhysicsKit::Shape* m_Shape = nullptr;
    PhysicsKit::RigidActor* m_StaticActor = nullptr;
    std::set<Collider*> m_IgnoredColliders;
};

class BoxCollider : public Collider
{
    VELKO_DECLARE_OBJECT_CLASS(BoxCollider, Collider)
    VELKO_DECLARE_OBJECT_SERIALIZE(BoxCollider)

    BoxCollider(MemLabelIdentifier label, ObjectCreationMode mode);
    ~BoxCollider() override;
    void Reset() override;
    const Vector3f& GetSize() const { return m_Size; }
    void SetSize(const Vector3f& size);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    void SmartReset() override;

    Vector3f m_Size{1.0f, 1.0f, 1.0f};
    Vector3f m_Center;

protected:
    PhysicsKit::Geometry ScaledGeometry() const override;
    void WorldPose(Vector3f& position, Quaternionf& rotation) const override;
};

class SphereCollider : public Collider
{
    VELKO_DECLARE_OBJECT_CLASS(SphereCollider, Collider)
    VELKO_DECLARE_OBJECT_SERIALIZE(SphereCollider)

    SphereCollider(MemLabelIdentifier label, ObjectCreationMode mode);
    ~SphereCollider() override;
    void Reset() override;
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    void SmartReset() override;
    void GetBounds(Vector3f& center, Vector3f& extents) const override;

    float m_Radius = 0.5f;
    Vector3f m_Center;

protected:
    PhysicsKit::Geometry ScaledGeometry() const override;
    void WorldPose(Vector3f& position, Quaternionf& rotation) const override;
};

class CapsuleCollider : public Collider
{
    VELKO_DECLARE_OBJECT_CLASS(CapsuleCollider, Collider)
    VELKO_DECLARE_OBJECT_SERIALIZE(CapsuleCollider)

    CapsuleCollider(MemLabelIdentifier label, ObjectCreationMode mode);
    ~CapsuleCollider() override;
    void Reset() override;
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    int GetDirection() const { return m_Direction; }
    void SetDirection(int direction);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    void SmartReset() override;
    void GetBounds(Vector3f& center, Vector3f& extents) const override;

    float m_Radius = 0.5f;
    float m_Height = 1.0f;
    int32_t m_Direction = 1;
    Vector3f m_Center;

protected:
    PhysicsKit::Geometry ScaledGeometry() const override;
    void WorldPose(Vector3f& position, Quaternionf& rotation) const override;
};

VELKO_DECLARE_CLASS_CALLBACKS(PhysicMaterial)
VELKO_DECLARE_CLASS_CALLBACKS(Collider)
VELKO_DECLARE_CLASS_CALLBACKS(BoxCollider)
VELKO_DECLARE_CLASS_CALLBACKS(SphereCollider)
VELKO_DECLARE_CLASS_CALLBACKS(CapsuleCollider)

template <class TransferFunction> void PhysicMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DynamicFriction, "dynamicFriction", kMetaFlag0x800);
    transfer.Transfer(m_StaticFriction, "staticFriction", kMetaFlag0x800);
    transfer.Transfer(m_Bounciness, "bounciness", kMetaFlag0x800);
    transfer.Transfer(m_FrictionCombine, "frictionCombine");
    transfer.Transfer(m_BounceCombine, "bounceCombine");
    transfer.Transfer(m_FrictionDirection2, "frictionDirection2", kCompoundValueMetaFlag);
    transfer.Transfer(m_DynamicFriction2, "dynamicFriction2");
    transfer.Transfer(m_StaticFriction2, "staticFriction2");
}

template <class TransferFunction> void Collider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Material, "m_Material", kMetaFlag0x800);
    transfer.Transfer(m_IsTrigger, "m_IsTrigger", kMetaFlag0x800);
    transfer.Transfer(m_Enabled, "m_Enabled", TransferMetaFlags(0x101));
    transfer.Align();
}

template <class TransferFunction> void BoxCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Size, "m_Size", TransferMetaFlags(2048));
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        // Older boxes kept half the edge lengths.
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            Vector3f extents;
            transfer.Transfer(extents, "m_Extents");
            if (transfer.DidReadLastProperty())
                m_Size = Vector3f(extents.x * 2.0f, extents.y * 2.0f, extents.z * 2.0f);
        }
    }
    transfer.Transfer(m_Center, "m_Center");
}

template <class TransferFunction> void SphereCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Radius, "m_Radius", TransferMetaFlags(2048));
    transfer.Transfer(m_Center, "m_Center");
}

template <class TransferFunction> void CapsuleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius", TransferMetaFlags(2048));
    transfer.Transfer(m_Height, "m_Height", TransferMetaFlags(2048));
    transfer.Transfer(m_Direction, "m_Direction");
    transfer.Transfer(m_Center, "m_Center");
}
