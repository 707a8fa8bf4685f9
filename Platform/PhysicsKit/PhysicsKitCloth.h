#pragma once

#include <cstdint>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"

// Cloth of the kit: particles tied by the edges and bends of a triangle
// mesh, moved by gravity and acceleration, held by motion and separation
// constraints around target positions and pushed out of collision spheres
// and capsules. Particles live in the cloth's frame, which follows its pose.
// A cloth scene steps its cloths on the caller's thread.
namespace PhysicsKit
{
struct ClothParticle
{
    Vector3f position;
    float invWeight = 1.0f; // 0 fixes the particle
};

// The particle stays within radius of position.
struct ClothParticleMotionConstraint
{
    Vector3f position;
    float radius = 0.0f;
};

// The particle stays outside the sphere.
struct ClothParticleSeparationConstraint
{
    Vector3f position;
    float radius = 0.0f;
};

struct ClothCollisionSphere
{
    Vector3f position;
    float radius = 0.0f;
};

enum class ClothPhaseType
{
    Vertical = 1,
    Horizontal = 2,
    Bending = 3,
    Shearing = 4,
};

struct ClothStretchConfig
{
    float stiffness = 1.0f;
    float stiffnessMultiplier = 1.0f;
    float compressionLimit = 1.0f;
    float stretchLimit = 1.0f;
};

enum ClothFlags : uint32_t
{
    kClothSweptContact = 2,
};

// The constraints a mesh gives: its edges (stretching), the far corners of
// two triangles sharing an edge (bending), and for every free particle its
// nearest fixed one (tethers).
class ClothFabric
{
public:
    // Null when there is no triangle or an index is out of range.
    static ClothFabric* Create(const ClothParticle* particles, uint32_t particleCount, const uint16_t* triangles, uint32_t triangleCount,
                               const Vector3f& gravityDirection, bool tethers);
    void Release() { delete this; }
    uint32_t GetParticleCount() const { return m_ParticleCount; }
    uint32_t GetEdgeCount() const { return static_cast<uint32_t>(m_Stretch.size()); }
    uint32_t GetBendCount() const { return static_cast<uint32_t>(m_Bend.size()); }

private:
    friend class Cloth;
    friend struct ClothSolver;
    struct Link
    {
        uint32_t a, b;
        float rest;
    };
    uint32_t m_ParticleCount = 0;
    std::vector<Link> m_Stretch;
    std::vector<Link> m_Bend;
    std::vector<Link> m_Tethers;
};

class ClothScene;

class Cloth
{
public:
    ClothFabric* GetFabric() const { return m_Fabric; }
    ClothScene* GetScene() const { return m_Scene; }
    uint32_t GetNbParticles() const { return static_cast<uint32_t>(m_Particles.size()); }

    // The particles as the last step left them (the cloth's frame).
    const std::vector<ClothParticle>& GetParticles() const { return m_Particles; }
    void SetParticles(const std::vector<ClothParticle>& current, const std::vector<ClothParticle>& previous);

    const Pose& GetGlobalPose() const { return m_Pose; }
    // Moves the frame at once: the particles come along.
    void SetGlobalPose(const Pose& pose);
    // The frame's pose at the end of the next step.
    void SetTargetPose(const Pose& pose);
    // The next step starts from rest.
    void ClearInterpolation();

    void SetMotionConstraints(const ClothParticleMotionConstraint* constraints);
    uint32_t GetNbMotionConstraints() const { return static_cast<uint32_t>(m_Motion.size()); }
    const std::vector<ClothParticleMotionConstraint>& GetMotionConstraints() const { return m_Motion; }
    void SetSeparationConstraints(const ClothParticleSeparationConstraint* constraints);
    uint32_t GetNbSeparationConstraints() const { return static_cast<uint32_t>(m_Separation.size()); }
    void SetCollisionSpheres(const ClothCollisionSphere* spheres, uint32_t count);
    uint32_t GetNbCollisionSpheres() const { return static_cast<uint32_t>(m_Spheres.size()); }
    const std::vector<ClothCollisionSphere>& GetCollisionSpheres() const { return m_Spheres; }
    void AddCollisionCapsule(uint32_t first, uint32_t second);
    uint32_t GetNbCollisionCapsules() const { return static_cast<uint32_t>(m_Capsules.size() / 2); }
    // Sphere index pairs, two entries per capsule.
    const std::vector<uint32_t>& GetCollisionCapsules() const { return m_Capsules; }

    ClothStretchConfig GetStretchConfig(ClothPhaseType type) const { return m_Stretch[int(type) & 3]; }
    void SetStretchConfig(ClothPhaseType type, const ClothStretchConfig& config) { m_Stretch[int(type) & 3] = config; }
    void SetTetherConfig(float stiffness, float stretchLimit);
    float GetTetherStiffness() const { return m_TetherStiffness; }
    void SetDampingCoefficient(const Vector3f& damping) { m_Damping = damping; }
    const Vector3f& GetDampingCoefficient() const { return m_Damping; }
    void SetFrictionCoefficient(float friction) { m_Friction = friction; }
    float GetFrictionCoefficient() const { return m_Friction; }
    void SetCollisionMassScale(float scale) { m_CollisionMassScale = scale; }
    float GetCollisionMassScale() const { return m_CollisionMassScale; }
    // Each virtual particle: three particle indices and a weight index.
    void SetVirtualParticles(uint32_t count, const uint32_t* indices, uint32_t weightCount, const Vector3f* weights);
    uint32_t GetNbVirtualParticles() const { return static_cast<uint32_t>(m_VirtualParticles.size() / 4); }
    void SetSolverFrequency(float frequency) { m_SolverFrequency = frequency; }
    float GetSolverFrequency() const { return m_SolverFrequency; }
    void SetSleepLinearVelocity(float velocity) { m_SleepVelocity = velocity; }
    float GetSleepLinearVelocity() const { return m_SleepVelocity; }
    void SetExternalAcceleration(const Vector3f& acceleration) { m_ExternalAcceleration = acceleration; }
    const Vector3f& GetExternalAcceleration() const { return m_ExternalAcceleration; }
    void SetInertiaScale(float scale) { m_InertiaScale = scale; }
    float GetInertiaScale() const { return m_InertiaScale; }
    void SetClothFlag(uint32_t flag, bool value) { m_Flags = value ? (m_Flags | flag) : (m_Flags & ~flag); }
    uint32_t GetClothFlags() const { return m_Flags; }
    void SetGravityEnabled(bool enabled) { m_Gravity = enabled; }
    bool IsGravityEnabled() const { return m_Gravity; }

    bool IsSleeping() const { return m_Sleeping; }
    void PutToSleep() { m_Sleeping = true; }
    void WakeUp();

    // The world box of the particles; inflation scales its half sizes.
    void GetWorldBounds(Vector3f& minimum, Vector3f& maximum, float inflation = 1.0f) const;

    void* userData = nullptr;

private:
    friend class ClothScene;
    friend struct ClothSolver;
    Cloth(ClothFabric& fabric, const Pose& pose, const ClothParticle* particles);
    ~Cloth() = default;

    ClothScene* m_Scene = nullptr;
    ClothFabric* m_Fabric;
    Pose m_Pose, m_TargetPose;
    std::vector<ClothParticle> m_Particles;
    std::vector<Vector3f> m_Previous;
    std::vector<ClothParticleMotionConstraint> m_Motion;
    std::vector<ClothParticleSeparationConstraint> m_Separation;
    std::vector<ClothCollisionSphere> m_Spheres;
    std::vector<uint32_t> m_Capsules;
    std::vector<uint32_t> m_VirtualParticles;
    std::vector<Vector3f> m_VirtualWeights;
    ClothStretchConfig m_Stretch[4];
    float m_TetherStiffness = 1.0f, m_TetherLimit = 1.0f;
    Vector3f m_Damping;
    float m_Friction = 0.0f, m_CollisionMassScale = 0.0f;
    float m_SolverFrequency = 60.0f, m_SleepVelocity = 0.0f, m_InertiaScale = 1.0f;
    Vector3f m_ExternalAcceleration;
    uint32_t m_Flags = 0;
    bool m_Gravity = true;
    bool m_Sleeping = false;
    float m_SlowTime = 0.0f;
};

class ClothScene
{
public:
    explicit ClothScene(const Vector3f& gravity) : m_Gravity(gravity) {}
    ~ClothScene();
    ClothScene(const ClothScene&) = delete;
    ClothScene& operator=(const ClothScene&) = delete;

    const Vector3f& GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector3f& gravity) { m_Gravity = gravity; }
    // A cloth from a fabric at a pose; it is in the scene until released.
    Cloth* CreateCloth(const Pose& pose, ClothFabric& fabric, const ClothParticle* particles);
    void ReleaseCloth(Cloth* cloth);
    const std::vector<Cloth*>& GetCloths() const { return m_Cloths; }
    // One step of every awake cloth.
    void Simulate(float dt);

private:
    Vector3f m_Gravity;
    std::vector<Cloth*> m_Cloths;
};
} // namespace PhysicsKit
