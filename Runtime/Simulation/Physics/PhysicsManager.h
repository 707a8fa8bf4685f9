#pragma once

#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Runtime/Objects/BaseClasses/ObjectScriptingHooks.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Containers/InsertionOrderedMap.h"
#include "Core/Math/Vector3.h"
#include "Runtime/Simulation/Physics/PhysicsFilter.h"

class Collider;
class Rigidbody;
class PhysicMaterial;
class Object;

// The hit record of scene queries and, field for field, the script struct.
struct RaycastHit
{
    Vector3f m_Point;
    Vector3f m_Normal;
    int32_t m_FaceID = -1;
    float m_Distance = 0.0f;
    float m_UV[2] = {0.0f, 0.0f};
    Collider* m_Collider = nullptr;
};

struct ContactPointNode
{
    Collider* colliders[2] = {nullptr, nullptr};
    Vector3f point;
    Vector3f normal;
};

// One touching shape pair reported by a step; the argument of the
// collision messages. The receiving side says whose view the script gets.
struct CollisionRecord
{
    uint32_t events = 0;
    uint8_t receivingSide = 0;
    Rigidbody* rigidbodies[2] = {nullptr, nullptr};
    Collider* colliders[2] = {nullptr, nullptr};
    Vector3f impulse;
    Vector3f relativeVelocity;
    std::vector<ContactPointNode> contacts;
};

struct TriggerEventRecord
{
    uint32_t status = 0;
    Collider* trigger = nullptr;
    Collider* other = nullptr;
};

// What a character controller reports of one hit during its move.
struct ControllerHitRecord
{
    Collider* controller = nullptr;
    Collider* other = nullptr;
    Vector3f point;
    Vector3f normal;
    Vector3f moveDirection;
    float moveLength = 0.0f;
};

// Turns a record into the script object a message carries; installed by the
// script API. Without one the record itself travels with the message.
typedef ScriptingObject* (*CollisionScriptConverter)(const CollisionRecord& record);
typedef ScriptingObject* (*ControllerHitScriptConverter)(const ControllerHitRecord& record);
void SetPhysicsScriptConverters(CollisionScriptConverter collision, ControllerHitScriptConverter controllerHit);

// A kit query hit as the engine's record: the hit shape's collider, and for
// a mesh the source triangle's index (-1 for every other shape).
void ConvertKitRaycastHit(const PhysicsKit::QueryHit& hit, RaycastHit& out);

// Project-wide 3D physics settings and the owner of the kit scene: layer
// matrix, pair ignoring, the fixed step with pose write-back and message
// delivery, and the scene queries.
class PhysicsManager : public GlobalGameManager, public PhysicsKit::SimulationEventCallback
{
    VELKO_DECLARE_OBJECT_CLASS(PhysicsManager, GlobalGameManager)
    VELKO_DECLARE_OBJECT_SERIALIZE(PhysicsManager)

    PhysicsManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~PhysicsManager() override;

    static void InitializeClass();
    static void CleanupClass();
    // After unused objects were unloaded: an empty scene is built anew from
    // the current settings.
    static void RebuildEmptySceneAfterUnload();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;

    // Settings.
    const Vector3f& GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector3f& gravity);
    float GetSleepThreshold() const { return m_SleepThreshold; }
    float GetDefaultContactOffset() const { return m_DefaultContactOffset; }
    void SetDefaultContactOffset(float offset);
    float GetBounceThreshold() const { return m_BounceThreshold; }
    void SetBounceThreshold(float threshold);
    int GetSolverIterationCount() const { return m_SolverIterationCount; }
    void SetSolverIterationCount(int count);
    bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }
    void SetRaycastsHitTriggers(bool hit) { m_RaycastsHitTriggers = hit; }
    double GetTotalSimulatedTime() const { return m_TotalSimulatedTime; }

    // Layers and pairs.
    bool GetIgnoreCollision(int layer1, int layer2) const;
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    void IgnoreCollision(Collider& collider1, Collider& collider2, bool ignore);
    bool IsPairIgnored(const PhysicsKit::FilterData& data1, const PhysicsKit::FilterData& data2) const;
    const PhysicsFilter::LayerCollisionMatrix& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }

    // Queries; a ray's direction is of unit length.
    bool Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t layerMask, RaycastHit* hit) const;
    bool RaycastTest(const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t layerMask) const;
    // Valid until the next call.
    const std::vector<RaycastHit>& RaycastAll(const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t layerMask);
    bool SphereCast(const Vector3f& origin, float radius, const Vector3f& direction, float maxDistance, uint32_t layerMask,
                    RaycastHit* hit) const;
    std::vector<Collider*> OverlapSphere(const Vector3f& centre, float radius, uint32_t layerMask) const;
    // The nearest non-trigger hit of each segment among the shapes that
    // overlap all of them (at most kMaxSegmentShapes, more are reported).
    int IntersectSegments(const std::vector<struct PhysicsSegment>& segments, std::vector<struct PhysicsSegmentHit>& hits,
                          uint32_t layerMask, bool staticOnly) const;
    static const size_t kMaxSegmentShapes = 256;
    // The script object of a collision record, when the script API is in.
    static ScriptingObject* ConvertCollisionToScript(const CollisionRecord& record);

    // The frame's steps.
    void FixedStep(float dt);
    void InterpolateRigidbodies();
    void RestorePhysicsPoses();
    bool GetColliderTransformMessagesEnabled() const { return m_ColliderTransformMessages; }
    bool GetRigidbodyTransformMessagesEnabled() const { return m_RigidbodyTransformMessages; }

    // Bookkeeping for components.
    void AddRigidbody(Rigidbody& body);
    void RemoveRigidbody(Rigidbody& body);
    // Poses are written back list by list, parents' depths first.
    static const int kRigidbodyDepthLists = 64;
    void SetRigidbodyDepth(int depth, Rigidbody& body);
    void RemoveFromOrderingList(Rigidbody& body);
    const std::vector<Rigidbody*>& GetRigidbodyDepthList(int depth) const { return m_DepthLists[depth]; }
    void AddTriggerStaysForRigidbody(Rigidbody& body);
    void AddTriggerStaysForCollider(Collider& collider);
    void ForgetTriggerPairsOfCollider(Collider& collider);
    void ForgetTriggerPairsOfRigidbody(Rigidbody& body);

    // Kit callbacks: records only; delivery happens after the step.
    void OnContact(const PhysicsKit::ContactPairHeader& header, const PhysicsKit::ContactPair* pairs, uint32_t count) override;
    void OnTrigger(const PhysicsKit::TriggerPair* pairs, uint32_t count) override;
    void OnConstraintBreak(PhysicsKit::Joint* const* joints, uint32_t count) override;

    static uint32_t SimulationFilterShader(uint32_t attributes0, const PhysicsKit::FilterData& data0, uint32_t attributes1,
                                           const PhysicsKit::FilterData& data1, uint32_t& pairFlags, void* userData);

    // Sends a controller hit to its game object as "OnControllerColliderHit".
    static void SendControllerHit(const ControllerHitRecord& record);

    // The material every collider without its own one gets, when set.
    PhysicMaterial* GetDefaultMaterial() const;
    void SetDefaultMaterial(PhysicMaterial* material);

private:
    typedef std::pair<PhysicsKit::Shape*, PhysicsKit::Shape*> TriggerPairKey;
    typedef std::pair<Collider*, Collider*> TriggerPairColliders;

    void SetupDefaultMaterial();
    void ProcessTriggerEvents();
    void ProcessTriggerStays();
    void ProcessCollisions();
    void ProcessJointBreaks();
    void SendTriggerMessage(Collider& trigger, Collider& other, const struct MessageIdentifier& message);
    void SendCollisionMessage(CollisionRecord& record, int side, const struct MessageIdentifier& message);

    Vector3f m_Gravity{0.0f, -9.81f, 0.0f};
    float m_SleepThreshold = 0.005f;
    float m_DefaultContactOffset = 0.01f;
    float m_BounceThreshold = 2.0f;
    bool m_RaycastsHitTriggers = true;
    bool m_EnableAdaptiveForce = false;
    bool m_ColliderTransformMessages = true;
    bool m_RigidbodyTransformMessages = true;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    int m_SolverIterationCount = 6;
    PhysicsFilter::LayerCollisionMatrix m_LayerCollisionMatrix;
    std::vector<uint32_t> m_StoredMatrix;
    double m_TotalSimulatedTime = 0.0;
    // How many bodies interpolate or extrapolate, counted again when bodies
    // come or go or any body's mode changes: with none, no step or frame
    // walks every body for it.
    bool AnyBodyInterpolates();
    int m_InterpolatingBodies = 0;
    uint32_t m_InterpolationChangesCounted = 0;
    bool m_InterpolationCountValid = false;

    std::vector<TriggerEventRecord> m_TriggerEvents;
    std::vector<CollisionRecord> m_Collisions;
    std::vector<int32_t> m_BrokenJoints;
    // In the order the pairs began: their messages go in that order, the
    // same in every run (the shapes' addresses are not).
    InsertionOrderedMap<TriggerPairKey, TriggerPairColliders, PointerPairHash> m_TriggerStays;
    InsertionOrderedMap<TriggerPairKey, TriggerPairColliders, PointerPairHash> m_TriggerTouches;
    std::vector<Rigidbody*> m_Rigidbodies;
    std::vector<Rigidbody*> m_DepthLists[kRigidbodyDepthLists];
    std::vector<RaycastHit> m_RaycastResults;
};

VELKO_DECLARE_CLASS_CALLBACKS(PhysicsManager)

// The kit objects of the process (null when physics could not start).
PhysicsKit::Scene* GetDynamicsScene();
PhysicsKit::ControllerManager* GetControllerManager();
PhysicsKit::Material* GetDefaultKitMaterial();

// The manager of slot 9, or null.
PhysicsManager* GetPhysicsManagerPtr();
PhysicsManager& GetPhysicsManager();

template <class TransferFunction> void PhysicsManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Gravity, "m_Gravity", TransferMetaFlags(2048));
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", TransferMetaFlags(2048));
    transfer.Transfer(m_BounceThreshold, "m_BounceThreshold", TransferMetaFlags(2048));
    transfer.Transfer(m_SleepThreshold, "m_SleepThreshold");
    transfer.Transfer(m_DefaultContactOffset, "m_DefaultContactOffset");
    transfer.Transfer(m_SolverIterationCount, "m_SolverIterationCount");
    transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
    transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
    transfer.Align();
    m_StoredMatrix = m_LayerCollisionMatrix.Rows();
    transfer.Transfer(m_StoredMatrix, "m_LayerCollisionMatrix");
    if (transfer.IsReading())
        m_LayerCollisionMatrix.Load(m_StoredMatrix);
}
