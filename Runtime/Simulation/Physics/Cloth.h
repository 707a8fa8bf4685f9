#pragma once

#include <vector>

#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Objects/BaseClasses/BehaviourManager.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Math/Vector3.h"

namespace PhysicsKit
{
class Cloth;
class ClothScene;
} // namespace PhysicsKit
class CapsuleCollider;
class SphereCollider;
class SkinnedMeshRenderer;
class Transform;

// How far a particle may leave its skinned place (0 or less pins it), and
// how far behind the skinned surface its separation sphere sits.
struct ClothConstrainCoefficients
{
    float maxDistance = 3.4028235e38f;
    float collisionSphereDistance = 3.4028235e38f;

    static const char* GetTypeString() { return "ClothConstrainCoefficients"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(maxDistance, "maxDistance");
        transfer.Transfer(collisionSphereDistance, "collisionSphereDistance");
    }
};

namespace Velko
{
// Turns the mesh of the SkinnedMeshRenderer beside it into simulated cloth:
// the skinned pose is the particles' target each frame, and the simulated
// positions and normals go back into the renderer's skinned vertices.
class Cloth : public Behaviour
{
    VELKO_DECLARE_OBJECT_CLASS(Cloth, Behaviour)
    VELKO_DECLARE_OBJECT_SERIALIZE(Cloth)

public:
    Cloth(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Cloth() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;
    void LateUpdate() override;
    void SetEnabled(bool enabled) override;

    void SetBendingStiffness(float value);
    void SetStretchingStiffness(float value);
    void SetUseTethers(bool value);
    void SetDamping(float value);
    void SetFriction(float value);
    void SetCollisionMassScale(float value);
    void SetUseVirtualParticles(bool value);
    void SetSolverFrequency(uint32_t value);
    void SetSleepThreshold(float value);
    void ApplySettings();
    void SetPaused(bool pause);

    void CreateCloth();
    void DestroyCloth();
    // The cloth scene goes: the kit cloth with it.
    void ForgetKitCloth();
    void ComputeNormals();
    void SetupColliders();
    void UpdateColliderSpheres();
    // The renderer's freshly skinned vertices: the input half of the frame's
    // exchange, and the output half into the same buffers.
    void SetSkinnedInput(uint8_t* positions, uint8_t* normals, uint8_t* tangents, int stride);
    void WriteSkinnedOutput();

    PhysicsKit::Cloth* GetKitCloth() const { return m_Cloth; }
    SkinnedMeshRenderer* GetRenderer() const;
    const std::vector<Vector3f>& GetParticlePositions() const { return m_ParticlePositions; }
    const std::vector<Vector3f>& GetParticleNormals() const { return m_ParticleNormals; }
    const std::vector<uint16_t>& GetVertexToParticle() const { return m_VertexToParticle; }
    const std::vector<uint16_t>& GetTriangles() const { return m_Triangles; }
    float GetBlendWeight() const { return m_BlendWeight; }
    void GetBounds(Vector3f& center, Vector3f& extent) const
    {
        center = m_BoundsCenter;
        extent = m_BoundsExtent;
    }
    // The cloths whose renderer skins through them, for the frame's step.
    static const std::vector<Cloth*>& GetAttachedCloths();
    // The random acceleration's generator, shared by all cloths.
    static float RandomValue();
    static void ResetRandom();

    float m_BendingStiffness = 0.0f;
    float m_StretchingStiffness = 1.0f;
    bool m_UseTethers = true;
    bool m_UseGravity = true;
    float m_Damping = 0.0f;
    Vector3f m_ExternalAcceleration;
    Vector3f m_RandomAcceleration;
    float m_WorldVelocityScale = 0.5f;
    float m_WorldAccelerationScale = 1.0f;
    float m_Friction = 0.5f;
    float m_CollisionMassScale = 0.0f;
    bool m_UseContinuousCollision = true;
    bool m_UseVirtualParticles = true;
    uint32_t m_SolverFrequency = 120;
    float m_SleepThreshold = 0.1f;
    std::vector<ClothConstrainCoefficients> m_Coefficients;
    std::vector<PPtr<CapsuleCollider>> m_CapsuleColliders;
    std::vector<std::pair<PPtr<SphereCollider>, PPtr<SphereCollider>>> m_SphereColliders;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    Transform* RootTransform() const;
    void AttachRenderer(bool attach);

    Vector3f m_BoundsCenter, m_BoundsExtent;
    std::vector<int32_t> m_SphereColliderList;
    std::vector<std::pair<uint32_t, uint32_t>> m_CapsulePairs;
    std::vector<float> m_CollisionSpheres; // x, y, z, radius
    PhysicsKit::Cloth* m_Cloth = nullptr;
    PhysicsKit::ClothScene* m_ClothScene = nullptr;
    int32_t m_BuiltFromMesh = 0;
    uint32_t m_ParticleCount = 0, m_VertexCount = 0;
    std::vector<uint16_t> m_VertexToParticle;
    std::vector<uint16_t> m_Triangles;
    std::vector<Vector3f> m_ParticlePositions;
    std::vector<Vector3f> m_ParticleNormals;
    uint8_t* m_OutputPositions = nullptr;
    uint8_t* m_OutputNormals = nullptr;
    int m_OutputStride = 0;
    float m_BlendWeight = 0.0f, m_TargetWeight = 1.0f, m_BlendTime = 0.1f;
    int32_t m_PauseCount = 0;
    bool m_SleepingByPause = false;
    bool m_WakePending = false;
    bool m_TeleportPending = true;
    bool m_HasFixedParticles = false;
    Vector3f m_LastPosition;
    BehaviourListNode m_LateUpdateNode{this};
};

VELKO_DECLARE_CLASS_CALLBACKS(Cloth)
} // namespace Velko

// The frame's cloth step after the late update: skinned input, one step of
// the cloth scene (only when asked to simulate and time runs), output into
// the renderers.
void StepClothScene(float dt, bool simulate = true);
PhysicsKit::ClothScene* GetClothScene();
PhysicsKit::ClothScene* CreateClothScene();
void ReleaseClothScene();

template <class TransferFunction> void Velko::Cloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_StretchingStiffness, "m_StretchingStiffness");
    transfer.Transfer(m_BendingStiffness, "m_BendingStiffness");
    transfer.Transfer(m_UseTethers, "m_UseTethers");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    transfer.Align();
    transfer.Transfer(m_Damping, "m_Damping");
    transfer.Transfer(m_ExternalAcceleration, "m_ExternalAcceleration", kCompoundValueMetaFlag);
    transfer.Transfer(m_RandomAcceleration, "m_RandomAcceleration", kCompoundValueMetaFlag);
    transfer.Transfer(m_WorldVelocityScale, "m_WorldVelocityScale");
    transfer.Transfer(m_WorldAccelerationScale, "m_WorldAccelerationScale");
    transfer.Transfer(m_Friction, "m_Friction");
    transfer.Transfer(m_CollisionMassScale, "m_CollisionMassScale");
    transfer.Transfer(m_UseContinuousCollision, "m_UseContinuousCollision");
    transfer.Transfer(m_UseVirtualParticles, "m_UseVirtualParticles");
    transfer.Align();
    transfer.Transfer(m_SolverFrequency, "m_SolverFrequency");
    transfer.Transfer(m_SleepThreshold, "m_SleepThreshold");
    transfer.Transfer(m_Coefficients, "m_Coefficients", TransferMetaFlags(1));
    transfer.Align();
    transfer.Transfer(m_CapsuleColliders, "m_CapsuleColliders");
    transfer.Transfer(m_SphereColliders, "m_SphereColliders");
}
