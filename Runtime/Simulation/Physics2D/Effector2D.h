/*
 * Declares the effector family, the contact record it works on and the entry points for the
 * contact filter and listener. The base class holds the contact list, the random source and the
 * hooks; each derived class overrides those it needs and says through UsesContactList whether it
 * works over time. Those that do are added to the physics manager and collect records, while the
 * others act only on contact events. The Transfer templates below fix the order in which the
 * settings are stored.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Device/Lighting/RenderTypesSerialize.h"

class b2Body;
class b2Contact;
class b2Fixture;
class Collider2D;

// One begun contact between a collider an effector uses and another one.
struct EffectorContact
{
    // None of the pointers here is owned; they hold good only while the contact exists.
    b2Body* effectorBody = nullptr;
    Collider2D* effectorCollider = nullptr;
    b2Fixture* effectorFixture = nullptr;
    // Which part of the fixture's shape touches; needed to compute that part's bounds.
    int32_t effectorChild = 0;
    b2Body* otherBody = nullptr;
    Collider2D* otherCollider = nullptr;
    b2Fixture* otherFixture = nullptr;
    int32_t otherChild = 0;
    // Identifies the record: EffectorEndContact finds it in the list by this pointer.
    b2Contact* contact = nullptr;
    // The contact normal points from the effector to the other body.
    bool effectorIsFixtureA = true;
};

// A xorshift128 source, seeded as the effectors always are.
struct EffectorRandom
{
    // Fixed seeds make each effector repeat the same sequence every run. The four words must not
    // all be zero, or Next would return 0 for ever.
    uint32_t x = 0, y = 1, z = 1812433254u, w = 1900727103u;
    // Returns a value from 0 to 1 and advances the state.
    float Next();
};

// Acts on whatever touches the colliders of its game object that are marked
// as used by an effector.
class Effector2D : public Behaviour
{
    VELKO_DECLARE_OBJECT_CLASS(Effector2D, Behaviour)
    VELKO_DECLARE_OBJECT_SERIALIZE(Effector2D)

    Effector2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Effector2D() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void CleanupBeforeDestroy() override;

    // Called once per contact and side, while the effector is enabled. The record is a temporary,
    // so its address must not be kept.
    virtual void OnBeginContact(EffectorContact&) {}
    // Gets a record built anew on each call, not the one in the contact list.
    virtual void OnPreSolve(EffectorContact&) {}
    // Gets the time step and acts on the bodies in m_Contacts.
    virtual void ApplyEffect(float) {}
    // Must give a constant answer: it decides on both adding to and removing from the manager, and
    // on whether new contacts are listed.
    virtual bool UsesContactList() const = 0;
    // Returning true makes the filter refuse the pair whatever the mask says.
    virtual bool IgnoresCollider(const Collider2D*) const { return false; }
    // Call after changing the mask, or pairs already touching keep the old answer. Does nothing
    // while the effector is disabled.
    void RefilterColliders();

    std::vector<EffectorContact>& GetContacts() { return m_Contacts; }

    bool m_UseColliderMask = true;
    // One bit per layer of the other collider; a clear bit keeps that layer from touching.
    BitField m_ColliderMask;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

    // One entry per contact and side, so a body can appear several times. Filled even while the
    // effector is disabled.
    std::vector<EffectorContact> m_Contacts;
    EffectorRandom m_Random;
};

// Pushes everything inside it in one direction, with drag.
class AreaEffector2D : public Effector2D
{
    VELKO_DECLARE_OBJECT_CLASS(AreaEffector2D, Effector2D)
    VELKO_DECLARE_OBJECT_SERIALIZE(AreaEffector2D)

    AreaEffector2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AreaEffector2D() override;
    static void InitializeClass();
    void Reset() override;
    void CheckConsistency() override;
    void ApplyEffect(float dt) override;
    bool UsesContactList() const override { return true; }

    bool m_UseGlobalAngle = false;
    // Degrees, counter-clockwise from +x; relative to the object's own rotation unless
    // m_UseGlobalAngle is set.
    float m_ForceAngle = 0.0f;
    float m_ForceMagnitude = 10.0f;
    // Scaled by a random value from 0 to 1 and added: magnitude 10 with variation 5 gives 10 to
    // 15, with -5 it gives 5 to 10.
    float m_ForceVariation = 0.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.0f;
    // 1 pushes at the bounds centre of the touching shape, anything else at the centre of mass.
    uint8_t m_ForceTarget = 0;
};

// Attracts or repels from a point with a distance law, with drag.
class PointEffector2D : public Effector2D
{
    VELKO_DECLARE_OBJECT_CLASS(PointEffector2D, Effector2D)
    VELKO_DECLARE_OBJECT_SERIALIZE(PointEffector2D)

    PointEffector2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~PointEffector2D() override;
    void Reset() override;
    void CheckConsistency() override;
    void ApplyEffect(float dt) override;
    bool UsesContactList() const override { return true; }

    // Negative attracts, positive repels.
    float m_ForceMagnitude = -10.0f;
    float m_ForceVariation = 0.0f;
    // Multiplies the distance before the force is divided; the result counts as at least 1, so
    // scale 0.5 keeps full force up to distance 2.
    float m_DistanceScale = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.0f;
    // 1 takes the bounds centre of the effector's shape, anything else the position of its body or
    // transform.
    uint8_t m_ForceSource = 0;
    uint8_t m_ForceTarget = 0;
    // 0 is constant, 1 divides by the scaled distance, 2 by its square.
    uint8_t m_ForceMode = 0;
};

// One-way platforms, with side friction and bounce taken away.
class PlatformEffector2D : public Effector2D
{
    VELKO_DECLARE_OBJECT_CLASS(PlatformEffector2D, Effector2D)
    VELKO_DECLARE_OBJECT_SERIALIZE(PlatformEffector2D)

    PlatformEffector2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~PlatformEffector2D() override;
    static void InitializeClass();
    void Reset() override;
    void CheckConsistency() override;
    void OnBeginContact(EffectorContact& record) override;
    // All its work is done in OnBeginContact, so it needs neither records nor the manager.
    bool UsesContactList() const override { return false; }

    bool m_UseOneWay = true;
    // True keeps the friction on the sides; false sets it to zero there. m_UseSideBounce does the
    // same for restitution.
    bool m_UseSideFriction = false;
    bool m_UseSideBounce = false;
    // Degrees either side of a plain side contact that still count as a side.
    float m_SideAngleVariance = 0.0f;
};

// Conveyor surfaces: drives touching bodies along the surface.
class SurfaceEffector2D : public Effector2D
{
    VELKO_DECLARE_OBJECT_CLASS(SurfaceEffector2D, Effector2D)
    VELKO_DECLARE_OBJECT_SERIALIZE(SurfaceEffector2D)

    SurfaceEffector2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~SurfaceEffector2D() override;
    void Reset() override;
    void CheckConsistency() override;
    void OnBeginContact(EffectorContact& record) override;
    void ApplyEffect(float dt) override;
    bool UsesContactList() const override { return true; }

    float m_Speed = 1.0f;
    float m_SpeedVariation = 0.0f;
    // Share of the missing speed made up per step, from 0 to 1; at 0 the surface does not drive at
    // all.
    float m_ForceScale = 0.1f;
    // Applies the impulse at the first contact point, which can spin the body, instead of at its
    // centre of mass.
    bool m_UseContactForce = false;
    // Read when a contact begins, as is m_UseBounce; a change does not reach contacts already in
    // progress.
    bool m_UseFriction = true;
    bool m_UseBounce = true;
};

// Entry points of the contact filter and listener.
bool EffectorShouldCollide(const Collider2D& a, const Collider2D& b);
void EffectorBeginContact(b2Contact* contact);
void EffectorPreSolve(b2Contact* contact);
// Must be called for every contact that ends, or the list keeps a dangling pointer that
// ApplyEffect would follow.
void EffectorEndContact(b2Contact* contact);

VELKO_DECLARE_CLASS_CALLBACKS(Effector2D)
VELKO_DECLARE_CLASS_CALLBACKS(AreaEffector2D)
VELKO_DECLARE_CLASS_CALLBACKS(PointEffector2D)
VELKO_DECLARE_CLASS_CALLBACKS(PlatformEffector2D)
VELKO_DECLARE_CLASS_CALLBACKS(SurfaceEffector2D)

template <class TransferFunction> void Effector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_UseColliderMask, "m_UseColliderMask", kMetaFlag0x1);
    // Pads after the bool so the next field starts aligned; moving it changes the stored layout.
    transfer.Align();
    transfer.Transfer(m_ColliderMask, "m_ColliderMask", kMetaFlag0x1);
}

template <class TransferFunction> void AreaEffector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Version 2 stores angles that may be local; the check at the end relies on this number.
    transfer.SetVersion(2);
    transfer.Transfer(m_UseGlobalAngle, "m_UseGlobalAngle");
    transfer.Align();
    transfer.Transfer(m_ForceAngle, "m_ForceAngle");
    transfer.Transfer(m_ForceMagnitude, "m_ForceMagnitude");
    transfer.Transfer(m_ForceVariation, "m_ForceVariation");
    transfer.Transfer(m_Drag, "m_Drag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_ForceTarget, "m_ForceTarget");
    transfer.Align();
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        // The first form always pushed in world space.
        if (transfer.IsVersionSmallerOrEqual(1))
            m_UseGlobalAngle = true;
    }
}

template <class TransferFunction> void PointEffector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_ForceMagnitude, "m_ForceMagnitude");
    transfer.Transfer(m_ForceVariation, "m_ForceVariation");
    transfer.Transfer(m_DistanceScale, "m_DistanceScale");
    transfer.Transfer(m_Drag, "m_Drag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_ForceSource, "m_ForceSource");
    transfer.Transfer(m_ForceTarget, "m_ForceTarget");
    transfer.Transfer(m_ForceMode, "m_ForceMode");
    transfer.Align();
}

template <class TransferFunction> void PlatformEffector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_UseOneWay, "m_UseOneWay");
    transfer.Transfer(m_UseSideFriction, "m_UseSideFriction");
    transfer.Transfer(m_UseSideBounce, "m_UseSideBounce");
    transfer.Align();
    transfer.Transfer(m_SideAngleVariance, "m_SideAngleVariance");
}

template <class TransferFunction> void SurfaceEffector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_SpeedVariation, "m_SpeedVariation");
    transfer.Transfer(m_ForceScale, "m_ForceScale");
    transfer.Transfer(m_UseContactForce, "m_UseContactForce");
    transfer.Transfer(m_UseFriction, "m_UseFriction");
    transfer.Transfer(m_UseBounce, "m_UseBounce");
    transfer.Align();
}
