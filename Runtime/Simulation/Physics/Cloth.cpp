/*
 * Simulates a skinned mesh as cloth and writes the result back into the renderer's vertex buffers.
 * CreateCloth welds the mesh into particles and builds a kit fabric and cloth in one shared scene,
 * which is made on first need. Each StepClothScene has the renderers skin and pass their vertices
 * to SetSkinnedInput, which sets the limits around the skinned pose; then the scene is simulated
 * and WriteSkinnedOutput stores positions and normals. LateUpdate feeds accelerations and the
 * blend weight. Setters keep their value without a kit cloth, and ApplySettings passes them all on
 * after a build.
 */
#include "Runtime/Simulation/Physics/Cloth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "Platform/PhysicsKit/PhysicsKitCloth.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/SkinnedMesh/SkinnedMeshRenderer.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Math/Matrix4x4.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Simulation/Physics/ColliderGeometry.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Physics/IPhysics.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "Runtime/Simulation/Physics/MeshCollider.h"
#include "Runtime/Simulation/Physics/PhysicsManager.h"

namespace
{
// The largest finite float serves as "no limit" for the distances in the coefficients, so code
// compares with it before scaling.
const float kClothLargest = 3.4028235e38f;

// One scene for all cloths, made by CreateClothScene and dropped by StepClothScene when neither
// kit cloths nor attached components remain.
std::unique_ptr<PhysicsKit::ClothScene> s_ClothScene;
// Holds plain pointers without owning them, so a cloth must take itself out before it dies.
std::vector<Velko::Cloth*> s_AttachedCloths;

// The shared xorshift generator of the cloths' random acceleration.
uint32_t s_ClothRandom[4];

// The first word is 1, so the state is never all zero; from that state the generator would return
// 0 forever. Seeding again repeats the same sequence.
void SeedClothRandom()
{
    s_ClothRandom[0] = 1;
    for (int i = 1; i < 4; ++i)
        s_ClothRandom[i] = s_ClothRandom[i - 1] * 1812433253u + 1u;
}

// Seeds during static initialisation, before any cloth draws a number.
struct ClothRandomSeeder
{
    ClothRandomSeeder() { SeedClothRandom(); }
} s_ClothRandomSeeder;

// The range checks of the settings: the value kept and its report.
float ClothAtLeast(float value, float low, const char* message)
{
    if (value < low)
    {
        ErrorString(message);
        return low;
    }
    return value;
}

float ClothAtMost(float value, float high)
{
    if (value > high)
    {
        ErrorString("value must be smaller than or equal to 1");
        return high;
    }
    return value;
}

float ClothUnit(float value)
{
    // The lower bound is tested first: -0.2 is reported and becomes 0, 1.5 is reported and becomes
    // 1.
    return ClothAtMost(ClothAtLeast(value, 0.0f, "value must be greater than or equal to 0"), 1.0f);
}

Vector3f ClothRotate(const Quaternionf& q, const Vector3f& v)
{
    return ColliderGeometry::Rotate(q, v);
}

Vector3f ClothMultiply(const Matrix3x3f& m, const Vector3f& v)
{
    return m.MultiplyVector3(v);
}

Vector3f ClothAt(const uint8_t* base, int stride, size_t i)
{
    Vector3f v;
    // Vertices are interleaved with other data, so each one is found by its byte stride: with a
    // stride of 24, vertex 2 starts at byte 48. Copying bytes makes no demand on the buffer's
    // alignment.
    std::memcpy(&v, base + i * size_t(stride), sizeof(Vector3f));
    return v;
}

void ClothPut(uint8_t* base, int stride, size_t i, const Vector3f& v)
{
    std::memcpy(base + i * size_t(stride), &v, sizeof(Vector3f));
}
} // namespace

namespace Velko
{
Cloth::Cloth(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

// Its game object may be gone by now: only the cloth's own things go.
Cloth::~Cloth()
{
    // The remembered scene is compared with the current one before it is used, so a scene that is
    // already gone is never called.
    if (m_Cloth != nullptr && m_ClothScene != nullptr && m_ClothScene == GetClothScene())
    {
        // The fabric is fetched first, because the cloth can't be asked for it after its release.
        PhysicsKit::ClothFabric* fabric = m_Cloth->GetFabric();
        m_ClothScene->ReleaseCloth(m_Cloth);
        fabric->Release();
    }
    s_AttachedCloths.erase(std::remove(s_AttachedCloths.begin(), s_AttachedCloths.end(), this), s_AttachedCloths.end());
}

void Cloth::CleanupBeforeDestroy()
{
    // Runs while the game object can still be reached, so the renderer can be told to let go of
    // this cloth; the destructor can't do that any more.
    DestroyCloth();
    Super::CleanupBeforeDestroy();
}

const std::vector<Cloth*>& Cloth::GetAttachedCloths()
{
    return s_AttachedCloths;
}

float Cloth::RandomValue()
{
    uint32_t* r = s_ClothRandom;
    uint32_t t = r[0] ^ (r[0] << 11);
    r[0] = r[1];
    r[1] = r[2];
    r[2] = r[3];
    r[3] = r[3] ^ (r[3] >> 19) ^ t ^ (t >> 8);
    // Keeps the low 23 bits and scales them by about 2 to the power of -23, which gives values
    // from 0 to 1.
    return float(r[3] & 0x7FFFFF) * 1.1920930e-7f;
}

void Cloth::ResetRandom()
{
    SeedClothRandom();
}

SkinnedMeshRenderer* Cloth::GetRenderer() const
{
    // The renderer is looked up on each call and never cached, so adding or removing the component
    // needs no bookkeeping here.
    if (GetGameObjectPtr() == nullptr)
        return nullptr;
    Component* component = GetGameObject().QueryComponentDerived(ClassID::SkinnedMeshRenderer);
    return static_cast<SkinnedMeshRenderer*>(component);
}

Transform* Cloth::RootTransform() const
{
    // The simulation's frame is the renderer's actual root bone, or the cloth's own transform when
    // there is no renderer or bone. The fallback needs a game object.
    SkinnedMeshRenderer* renderer = GetRenderer();
    Transform* root = renderer != nullptr ? renderer->GetActualRootBone() : nullptr;
    return root != nullptr ? root : static_cast<Transform*>(GetGameObject().GetTransform());
}

void Cloth::AttachRenderer(bool attach)
{
    SkinnedMeshRenderer* renderer = GetRenderer();
    if (renderer != nullptr)
    {
        // On detaching, the renderer is cleared only if it still points at this cloth, so a link
        // to another cloth survives.
        if (attach)
            renderer->SetCloth(this);
        else if (renderer->GetCloth() == this)
            renderer->SetCloth(nullptr);
    }
    auto it = std::find(s_AttachedCloths.begin(), s_AttachedCloths.end(), this);
    // Joining the list needs a renderer and happens once, while leaving works without one, so a
    // removed renderer can't keep the cloth listed.
    if (attach && renderer != nullptr && it == s_AttachedCloths.end())
        s_AttachedCloths.push_back(this);
    else if (!attach && it != s_AttachedCloths.end())
        s_AttachedCloths.erase(it);
}

void Cloth::Reset()
{
    Super::Reset();
    m_BendingStiffness = 0.0f;
    m_StretchingStiffness = 1.0f;
    m_UseTethers = true;
    m_UseGravity = true;
    m_Damping = 0.0f;
    m_ExternalAcceleration = m_RandomAcceleration = Vector3f();
    m_WorldVelocityScale = 0.5f;
    m_WorldAccelerationScale = 1.0f;
    m_Friction = 0.5f;
    m_CollisionMassScale = 0.0f;
    m_UseContinuousCollision = true;
    m_UseVirtualParticles = true;
    m_SolverFrequency = 120;
    m_SleepThreshold = 0.1f;
}

void Cloth::AddToManager()
{
    GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, -1);
}

void Cloth::RemoveFromManager()
{
    GetLateBehaviourManager().RemoveBehaviour(m_LateUpdateNode);
}

// Settings

void Cloth::SetBendingStiffness(float value)
{
    // The value is stored whether or not a kit cloth exists; a later build picks it up through
    // ApplySettings.
    m_BendingStiffness = ClothUnit(value);
    if (m_Cloth == nullptr)
        return;
    // The configuration is read, changed and written back so that its other fields keep their
    // values.
    PhysicsKit::ClothStretchConfig config = m_Cloth->GetStretchConfig(PhysicsKit::ClothPhaseType::Bending);
    config.stiffness = m_BendingStiffness;
    m_Cloth->SetStretchConfig(PhysicsKit::ClothPhaseType::Bending, config);
}

void Cloth::SetStretchingStiffness(float value)
{
    // Without stiffness the cloth would not hold together: the smallest
    // stiffness the kit still takes stands in for 0 and below.
    if (value <= 0.0f)
    {
        ErrorString("value must be greater than 0");
        value = 1e-6f;
    }
    m_StretchingStiffness = ClothAtMost(value, 1.0f);
    if (m_Cloth == nullptr)
        return;
    // Stretching is held by two separate phases of the fabric, and both get the same stiffness so
    // the cloth doesn't give more one way than the other.
    for (PhysicsKit::ClothPhaseType type : {PhysicsKit::ClothPhaseType::Vertical, PhysicsKit::ClothPhaseType::Horizontal})
    {
        PhysicsKit::ClothStretchConfig config = m_Cloth->GetStretchConfig(type);
        config.stiffness = m_StretchingStiffness;
        m_Cloth->SetStretchConfig(type, config);
    }
}

void Cloth::SetUseTethers(bool value)
{
    m_UseTethers = value;
    // Tethers hold free particles to fixed ones, so without a fixed particle the strength is 0
    // although the setting stays on. CreateCloth therefore has to find the fixed particles before
    // the settings are applied.
    if (m_Cloth != nullptr)
        m_Cloth->SetTetherConfig(value && m_HasFixedParticles ? 1.0f : 0.0f, 1.0f);
}

void Cloth::SetDamping(float value)
{
    m_Damping = ClothUnit(value);
    if (m_Cloth != nullptr)
        m_Cloth->SetDampingCoefficient(Vector3f(m_Damping, m_Damping, m_Damping));
}

void Cloth::SetFriction(float value)
{
    m_Friction = ClothUnit(value);
    if (m_Cloth != nullptr)
        m_Cloth->SetFrictionCoefficient(m_Friction);
}

void Cloth::SetCollisionMassScale(float value)
{
    m_CollisionMassScale = ClothAtLeast(value, 0.0f, "value must be greater than or equal to 0");
    if (m_Cloth != nullptr)
        m_Cloth->SetCollisionMassScale(m_CollisionMassScale);
}

void Cloth::SetUseVirtualParticles(bool value)
{
    m_UseVirtualParticles = value;
    if (m_Cloth == nullptr)
        return;
    // One extra collision point sits at the centre of each triangle, as the three corners weigh a
    // third each.
    const Vector3f weight(1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f);
    if (!value)
    {
        // A count of 0 takes away the virtual particles set earlier.
        m_Cloth->SetVirtualParticles(0, nullptr, 1, &weight);
        return;
    }
    std::vector<uint32_t> indices;
    indices.reserve(m_Triangles.size() / 3 * 4);
    for (size_t t = 0; t + 2 < m_Triangles.size(); t += 3)
    {
        indices.push_back(m_Triangles[t]);
        indices.push_back(m_Triangles[t + 1]);
        indices.push_back(m_Triangles[t + 2]);
        // Each entry has four numbers: three particles and the index into the weight table, which
        // has a single row. Triangle 4, 7, 9 becomes 4, 7, 9, 0.
        indices.push_back(0);
    }
    m_Cloth->SetVirtualParticles(uint32_t(indices.size() / 4), indices.data(), 1, &weight);
}

void Cloth::SetSolverFrequency(uint32_t value)
{
    if (value == 0)
    {
        ErrorString("value must be greater than or equal to 1");
        value = 1;
    }
    m_SolverFrequency = value;
    if (m_Cloth != nullptr)
        m_Cloth->SetSolverFrequency(float(value));
}

void Cloth::SetSleepThreshold(float value)
{
    m_SleepThreshold = ClothAtLeast(value, 0.0f, "value must be greater than or equal to 0");
    if (m_Cloth != nullptr)
        m_Cloth->SetSleepLinearVelocity(m_SleepThreshold);
}

// Sends every stored setting through its setter, which also brings loaded values into range even
// when there is no kit cloth. Gravity, inertia scale and swept contact are passed on directly and
// need the cloth to exist.
void Cloth::ApplySettings()
{
    SetBendingStiffness(m_BendingStiffness);
    SetStretchingStiffness(m_StretchingStiffness);
    SetUseTethers(m_UseTethers);
    if (m_Cloth != nullptr)
        m_Cloth->SetGravityEnabled(m_UseGravity);
    SetDamping(m_Damping);
    if (m_Cloth != nullptr)
        m_Cloth->SetInertiaScale(m_WorldAccelerationScale);
    SetFriction(m_Friction);
    SetCollisionMassScale(m_CollisionMassScale);
    if (m_Cloth != nullptr)
        m_Cloth->SetClothFlag(PhysicsKit::kClothSweptContact, m_UseContinuousCollision);
    SetUseVirtualParticles(m_UseVirtualParticles);
    SetSolverFrequency(m_SolverFrequency);
    SetSleepThreshold(m_SleepThreshold);
}

void Cloth::SetPaused(bool pause)
{
    m_PauseCount += pause ? 1 : -1;
    if (m_Cloth == nullptr)
        return;
    if (m_PauseCount != 0 && !m_Cloth->IsSleeping())
    {
        // Remembers that the pause, and not the solver, put the cloth to sleep. A cloth that was
        // already asleep isn't marked, so resuming leaves it asleep.
        m_SleepingByPause = true;
        m_Cloth->PutToSleep();
    }
    else if (m_SleepingByPause)
    {
        m_SleepingByPause = false;
        m_Cloth->WakeUp();
    }
}

// Life cycle

void Cloth::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Comes before the build, so that loaded values are already in range and a cloth that is
    // already live takes them without being rebuilt.
    ApplySettings();
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy())
    {
        if (m_Cloth != nullptr)
            m_WakePending = true;
        else
            CreateCloth();
    }
    else
        DestroyCloth();
    m_PauseCount = 0;
    if (!GetEnabled())
        SetPaused(true);
}

void Cloth::SetEnabled(bool enabled)
{
    // An unchanged state must not reach SetPaused, or the pause count would drift away from the
    // enabled flag.
    if (enabled == GetEnabled())
        return;
    Super::SetEnabled(enabled);
    SetPaused(!enabled);
    if (enabled)
    {
        // After enabling, the cloth starts fully on the skinned pose and fades to the simulation
        // over 0.1 seconds. The pending teleport puts the particles on that pose first.
        m_BlendWeight = 0.0f;
        m_TargetWeight = 1.0f;
        m_BlendTime = 0.1f;
        m_TeleportPending = true;
        AttachRenderer(true);
        // Distance covered while disabled must not count as one frame's movement, which would blow
        // the cloth away in the next LateUpdate.
        m_LastPosition = RootTransform()->GetPosition();
    }
    else
        AttachRenderer(false);
}

void Cloth::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    DestroyCloth();
}

void Cloth::LateUpdate()
{
    const TimeManager* time = GetTimeManagerPtr();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    if (m_Cloth != nullptr)
    {
        Vector3f a = m_ExternalAcceleration;
        const Vector3f& m = m_RandomAcceleration;
        float r1 = RandomValue(), r2 = RandomValue(), r3 = RandomValue();
        // Each axis gets m * (1 - 2r), a value between -m and m: a strength of 4 with a random
        // 0.25 gives 2. A fresh value is drawn every frame.
        a = a + Vector3f(m.x * (1.0f - r1) - m.x * r1, m.y * (1.0f - r2) - m.y * r2, m.z * (1.0f - r3) - m.z * r3);
        Vector3f p = RootTransform()->GetPosition();
        if (m_HasFixedParticles)
        {
            // The difference is taken backwards, from the new position to the old, so it acts as
            // air drag that grows with the square of the speed. Moving 0.1 along x in 0.02 seconds
            // gives v.x = -5, and with a scale of 0.5 adds -12.5. It applies only if fixed
            // particles tie the cloth to the root.
            Vector3f v = (m_LastPosition - p) * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);
            a = a + v * (Magnitude(v) * m_WorldVelocityScale);
        }
        // Updated even without fixed particles, so the next difference spans one frame only.
        m_LastPosition = p;
        m_Cloth->SetExternalAcceleration(a);
    }
    if (m_BlendWeight != m_TargetWeight)
    {
        // A blend time of 0 jumps to the target and avoids dividing by zero below.
        if (m_BlendTime == 0.0f)
            m_BlendWeight = m_TargetWeight;
        else
        {
            // A frame of 0.02 seconds with a blend time of 0.1 moves the weight by 0.2, so a full
            // fade takes five frames. The clamp against the target keeps it from overshooting.
            float step = dt / m_BlendTime;
            m_BlendWeight = m_BlendWeight > m_TargetWeight ? std::max(m_TargetWeight, m_BlendWeight - step)
                                                           : std::min(m_TargetWeight, m_BlendWeight + step);
        }
    }
    // A wake asked for by AwakeAfterLoad is carried out here, unless a pause holds the cloth
    // asleep; the request is dropped either way.
    if (m_Cloth != nullptr && m_WakePending && !m_SleepingByPause)
        m_Cloth->WakeUp();
    m_WakePending = false;
}

// Building

void Cloth::CreateCloth()
{
    // Any earlier build goes first, so this also serves as a rebuild. Each early return below
    // leaves m_Cloth null, which the other methods take as having nothing to simulate.
    DestroyCloth();
    SkinnedMeshRenderer* renderer = GetRenderer();
    if (renderer == nullptr)
    {
        ErrorStringObject("Cannot initialize Cloth: Missing SkinnedMeshRenderer component", GetInstanceID());
        return;
    }
    // The link to the renderer is made before the mesh is checked and stays when a later step
    // gives up.
    AttachRenderer(true);
    Mesh* mesh = renderer->GetMesh();
    if (mesh == nullptr)
        return;
    Transform& root = *RootTransform();
    m_LastPosition = root.GetPosition();
    Object* built = Object::IDToPointer(m_BuiltFromMesh);
    // Coefficients belong to particle indices of one mesh, so those made for another mesh are
    // thrown away. If the earlier mesh can't be found they are kept.
    if (built != nullptr && built->GetClassID() == ClassID::Mesh &&
        (built != mesh || (m_VertexCount != 0 && m_VertexCount != mesh->GetVertexCount())))
        m_Coefficients.clear();
    m_BuiltFromMesh = mesh->GetInstanceID();
    if (!ExtractCollisionData(*mesh, m_ParticlePositions, m_Triangles, m_VertexToParticle))
    {
        ErrorStringObject("Cannot initialize Cloth: Unable to extract collision mesh", GetInstanceID());
        return;
    }
    m_ParticleCount = uint32_t(m_ParticlePositions.size());
    m_VertexCount = uint32_t(m_VertexToParticle.size());
    // Triangles that use a particle twice have no area. Such a triangle is overwritten by the last
    // one and the list shrinks by three; t stays put, so the triangle moved in is tested as well.
    // The order of triangles isn't kept.
    for (size_t t = 0; t + 2 < m_Triangles.size();)
    {
        uint16_t a = m_Triangles[t], b = m_Triangles[t + 1], c = m_Triangles[t + 2];
        if (a == b || b == c || a == c)
        {
            size_t last = m_Triangles.size() - 3;
            std::copy(m_Triangles.begin() + long(last), m_Triangles.end(), m_Triangles.begin() + long(t));
            m_Triangles.resize(last);
            continue;
        }
        t += 3;
    }
    ComputeNormals();

    PhysicsKit::ClothScene* scene = CreateClothScene();
    m_ClothScene = scene;
    const Vector3f gravity = scene->GetGravity();
    const Quaternionf q = root.GetRotation();
    // Particles without a stored coefficient get a default one, and surplus entries are cut, so
    // the loops can index by particle.
    m_Coefficients.resize(m_ParticleCount);
    m_HasFixedParticles = false;
    // Only the scale is worked into the particles. Rotation and position reach the kit later as a
    // pose.
    const Matrix3x3f scale = root.GetWorldScale();
    for (Vector3f& position : m_ParticlePositions)
        position = ClothMultiply(scale, position);
    std::vector<PhysicsKit::ClothParticle> particles(m_ParticleCount);
    bool anyFree = false;
    for (uint32_t i = 0; i < m_ParticleCount; ++i)
    {
        particles[i].position = m_ParticlePositions[i];
        // A particle that may not leave its skinned place gets inverse weight 0, which makes it
        // immovable; any positive distance makes it free.
        particles[i].invWeight = m_Coefficients[i].maxDistance > 0.0f ? 1.0f : 0.0f;
        m_HasFixedParticles = m_HasFixedParticles || particles[i].invWeight == 0.0f;
        anyFree = anyFree || particles[i].invWeight == 1.0f;
    }
    if (!anyFree)
    {
        ReportMessage("All cloth particles are fixed so the Cloth component is not initialized", 0, __FILE__, __LINE__, kLogMode,
                      GetInstanceID());
        return;
    }
    // Negating x, y and z inverts a unit rotation, which turns world gravity into the cloth's own
    // frame. For a root turned half way round z, gravity of (0, -9.81, 0) becomes (0, 9.81, 0).
    const Vector3f gravityInCloth = ClothRotate(Quaternionf(-q.x, -q.y, -q.z, q.w), gravity);
    PhysicsKit::ClothFabric* fabric = PhysicsKit::ClothFabric::Create(particles.data(), m_ParticleCount, m_Triangles.data(),
                                                                       uint32_t(m_Triangles.size() / 3), gravityInCloth, true);
    if (fabric == nullptr)
    {
        ErrorStringObject("Cannot initialize Cloth: Could not create the physics kit's cloth fabric", GetInstanceID());
        return;
    }
    m_Cloth = scene->CreateCloth(PhysicsKit::Pose(), *fabric, particles.data());
    SetupColliders();
    m_Cloth->userData = this;
    // Buffers from an earlier build are forgotten, so WriteSkinnedOutput does nothing until
    // SetSkinnedInput supplies new ones.
    m_OutputPositions = m_OutputNormals = nullptr;
    m_OutputStride = 0;
    Vector3f minimum, maximum;
    m_Cloth->GetWorldBounds(minimum, maximum, 1.0f);
    m_BoundsCenter = (minimum + maximum) * 0.5f;
    m_BoundsExtent = (maximum - minimum) * 0.5f;
    // Comes last, because the setters need the kit cloth, the triangle list and the knowledge of
    // fixed particles.
    ApplySettings();
}

// Can be called without a kit cloth, in which case it still detaches the renderer and resets the
// counts. Copying the fabric pointer first matters, as it is read from the cloth.
void Cloth::DestroyCloth()
{
    if (m_Cloth != nullptr)
    {
        PhysicsKit::ClothFabric* fabric = m_Cloth->GetFabric();
        if (m_ClothScene != nullptr && m_ClothScene == GetClothScene())
            m_ClothScene->ReleaseCloth(m_Cloth);
        fabric->Release();
        m_Cloth = nullptr;
    }
    m_ClothScene = nullptr;
    AttachRenderer(false);
    m_ParticleCount = 0;
    m_VertexCount = 0;
}

// For a scene that is about to be destroyed together with its cloths: only the fabric is released
// here. The renderer stays attached and the component stays listed.
void Cloth::ForgetKitCloth()
{
    if (m_Cloth != nullptr)
        m_Cloth->GetFabric()->Release();
    m_Cloth = nullptr;
    m_ClothScene = nullptr;
}

void Cloth::ComputeNormals()
{
    m_ParticleNormals.assign(m_ParticlePositions.size(), Vector3f());
    for (size_t t = 0; t + 2 < m_Triangles.size(); t += 3)
    {
        uint16_t a = m_Triangles[t], b = m_Triangles[t + 1], c = m_Triangles[t + 2];
        if (a >= m_ParticlePositions.size() || b >= m_ParticlePositions.size() || c >= m_ParticlePositions.size())
            continue;
        // The cross product's length is twice the triangle's area, so larger triangles pull the
        // shared normals more strongly. Corners (0,0,0), (1,0,0) and (0,1,0) give (0,0,1).
        Vector3f n = Cross(m_ParticlePositions[b] - m_ParticlePositions[a], m_ParticlePositions[c] - m_ParticlePositions[a]);
        m_ParticleNormals[a] = m_ParticleNormals[a] + n;
        m_ParticleNormals[b] = m_ParticleNormals[b] + n;
        m_ParticleNormals[c] = m_ParticleNormals[c] + n;
    }
    for (Vector3f& n : m_ParticleNormals)
    {
        float length = Magnitude(n);
        // A sum close to zero, from an unused particle or faces that cancel out, becomes a zero
        // vector instead of being divided by almost nothing.
        n = length > 1e-5f ? n / length : Vector3f();
    }
}

namespace
{
SphereCollider* LiveSphere(const PPtr<SphereCollider>& collider)
{
    return collider;
}

// A sphere collider's centre and radius in the world.
void ClothSphereOf(const SphereCollider& sphere, Vector3f& centre, float& radius)
{
    const Transform& transform = *static_cast<const Transform*>(sphere.GetGameObject().GetTransform());
    centre = transform.TransformPoint(sphere.GetCenter());
    radius = ColliderGeometry::ScaledSphere(sphere.GetRadius(), transform.GetWorldScaleLossy()).radius;
}
} // namespace

// Fixes the numbering of collision spheres that the capsule pairs refer to: distinct sphere
// colliders first, then two end spheres for each live capsule collider. UpdateColliderSpheres must
// fill its array in this same order.
void Cloth::SetupColliders()
{
    if (m_Cloth == nullptr)
        return;
    m_SphereColliderList.clear();
    m_SphereColliderList.reserve(2 * (m_SphereColliders.size() + m_CapsuleColliders.size()));
    m_CapsulePairs.clear();
    auto listed = [&](int32_t id) -> int
    {
        // A sphere used in several pairs gets one index, so a chain of A with B and B with C gives
        // spheres 0, 1, 2 and pairs (0,1) and (1,2).
        auto it = std::find(m_SphereColliderList.begin(), m_SphereColliderList.end(), id);
        if (it != m_SphereColliderList.end())
            return int(it - m_SphereColliderList.begin());
        m_SphereColliderList.push_back(id);
        return int(m_SphereColliderList.size() - 1);
    };
    for (const auto& [first, second] : m_SphereColliders)
    {
        SphereCollider* a = LiveSphere(first);
        SphereCollider* b = LiveSphere(second);
        int ia = a != nullptr ? listed(a->GetInstanceID()) : -1;
        int ib = b != nullptr ? listed(b->GetInstanceID()) : -1;
        // A pair with only one live sphere, or the same sphere twice, adds that sphere but no
        // capsule.
        if (a != nullptr && b != nullptr && a != b)
            m_CapsulePairs.emplace_back(uint32_t(ia), uint32_t(ib));
    }
    uint32_t k = uint32_t(m_SphereColliderList.size());
    for (const PPtr<CapsuleCollider>& capsule : m_CapsuleColliders)
        if (static_cast<CapsuleCollider*>(capsule) != nullptr)
        {
            // Capsule ends are numbered after the spheres: with three spheres listed, the first
            // capsule joins spheres 3 and 4.
            m_CapsulePairs.emplace_back(k, k + 1);
            k += 2;
        }
    UpdateColliderSpheres();
    // The float array is read as kit spheres, so it depends on each being exactly x, y, z and
    // radius. The spheres are set before the capsules that refer to them.
    m_Cloth->SetCollisionSpheres(reinterpret_cast<const PhysicsKit::ClothCollisionSphere*>(m_CollisionSpheres.data()),
                                 uint32_t(m_CollisionSpheres.size() / 4));
    for (const auto& [first, second] : m_CapsulePairs)
        m_Cloth->AddCollisionCapsule(first, second);
}

void Cloth::UpdateColliderSpheres()
{
    m_CollisionSpheres.clear();
    // The matrix leaves scale out because the particles already carry it; including it would scale
    // the colliders a second time.
    const Matrix4x4f toLocal = RootTransform()->GetWorldToLocalMatrixNoScale();
    auto add = [&](const Vector3f& world, float radius)
    {
        Vector3f local = toLocal.MultiplyPoint3(world);
        m_CollisionSpheres.insert(m_CollisionSpheres.end(), {local.x, local.y, local.z, radius});
    };
    for (int32_t id : m_SphereColliderList)
    {
        Object* object = Object::IDToPointer(id);
        if (object == nullptr || object->GetClassID() != ClassID::SphereCollider)
            continue;
        Vector3f centre;
        float radius;
        ClothSphereOf(*static_cast<SphereCollider*>(object), centre, radius);
        add(centre, radius);
    }
    for (const PPtr<CapsuleCollider>& pointer : m_CapsuleColliders)
    {
        CapsuleCollider* capsule = pointer;
        if (capsule == nullptr)
            continue;
        const Transform& transform = *static_cast<const Transform*>(capsule->GetGameObject().GetTransform());
        PhysicsKit::Geometry geometry =
            ColliderGeometry::ScaledCapsule(capsule->GetRadius(), capsule->GetHeight(), capsule->GetDirection(), transform.GetWorldScaleLossy());
        Vector3f centre = transform.TransformPoint(capsule->GetCenter());
        Quaternionf rotation = transform.GetRotation() * ColliderGeometry::CapsuleDirectionRotation(capsule->GetDirection());
        // The kit's capsule runs along x, so its half length is turned into the world from there.
        // An upright capsule centred at (0, 1, 0) with a half height of 0.5 gives end spheres at y
        // 1.5 and 0.5.
        Vector3f axis = ColliderGeometry::Rotate(rotation, Vector3f(geometry.halfHeight, 0.0f, 0.0f));
        add(centre + axis, geometry.radius);
        add(centre - axis, geometry.radius);
    }
}

// The exchange with the renderer

void Cloth::SetSkinnedInput(uint8_t* positions, uint8_t* normals, uint8_t* tangents, int stride)
{
    (void)tangents;
    SkinnedMeshRenderer* renderer = GetRenderer();
    Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    Object* built = Object::IDToPointer(m_BuiltFromMesh);
    // A changed mesh or vertex count would make the vertex mapping wrong, so the cloth is rebuilt
    // before any vertex is read.
    if (mesh != built || (mesh != nullptr && mesh->GetVertexCount() != m_VertexCount))
        CreateCloth();
    if (m_Cloth == nullptr || positions == nullptr)
        return;
    Transform& root = *RootTransform();
    PhysicsKit::Pose pose;
    root.GetPositionAndRotation(pose.p, pose.q);
    m_Cloth->SetTargetPose(pose);
    const size_t vertexCount = std::min<size_t>(m_VertexToParticle.size(), mesh->GetVertexCount());
    // Puts the particles and the pose straight onto the skinned mesh and clears interpolation, so
    // a jump isn't simulated as fast movement. Outside play this happens on each call, which is
    // how the cloth follows its skin there. Working on a copy keeps the inverse weights.
    if (m_TeleportPending || !IsWorldPlaying())
    {
        m_TeleportPending = false;
        std::vector<PhysicsKit::ClothParticle> copy = m_Cloth->GetParticles();
        for (size_t i = 0; i < vertexCount; ++i)
            copy[m_VertexToParticle[i]].position = ClothAt(positions, stride, i);
        m_Cloth->SetParticles(copy, copy);
        m_Cloth->SetGlobalPose(pose);
        m_Cloth->ClearInterpolation();
    }
    Vector3f lossy = root.GetWorldScaleLossy();
    // Distances are stored without scale and one radius can't differ by axis, so the mean is used:
    // a scale of (1, 2, 3) counts as 2.
    float s = (lossy.x + lossy.y + lossy.z) / 3.0f;

    std::vector<PhysicsKit::ClothParticleMotionConstraint> motion(m_ParticleCount);
    bool limited = false;
    for (size_t i = 0; i < vertexCount; ++i)
    {
        uint16_t p = m_VertexToParticle[i];
        float maxDistance = m_Coefficients[p].maxDistance;
        motion[p].position = ClothAt(positions, stride, i);
        // An unlimited distance is passed on unscaled, since multiplying the largest float by more
        // than 1 would overflow to infinity. A limit of 0.5 at scale 2 becomes 1.
        motion[p].radius = maxDistance < kClothLargest ? maxDistance * s : kClothLargest;
        limited = limited || maxDistance < kClothLargest;
    }
    // The constraints are also needed while the weight is not 1, even when none limits anything,
    // because WriteSkinnedOutput takes the skinned positions for its blend from them.
    if (limited || m_BlendWeight != 1.0f)
        m_Cloth->SetMotionConstraints(motion.data());
    else if (m_Cloth->GetNbMotionConstraints() != 0)
        m_Cloth->SetMotionConstraints(nullptr);

    if (normals != nullptr)
    {
        const AABB& bounds = mesh->GetBounds();
        float e = Magnitude(bounds.m_Extent);
        std::vector<PhysicsKit::ClothParticleSeparationConstraint> separation(m_ParticleCount);
        bool separated = false;
        for (size_t i = 0; i < vertexCount; ++i)
        {
            uint16_t p = m_VertexToParticle[i];
            // The doubled distance is capped by the mesh's extent, which also catches an unlimited
            // one that overflows to infinity.
            float c = std::min(e, 2.0f * m_Coefficients[p].maxDistance);
            float d = m_Coefficients[p].collisionSphereDistance + c;
            // Places a sphere behind the skin that the particle must stay out of. With a
            // maxDistance of 0.1 and a collisionSphereDistance of 0.02, c is 0.2 and d is 0.22, so
            // at scale 1 the sphere ends 0.02 behind the vertex.
            separation[p].position = ClothAt(positions, stride, i) - ClothAt(normals, stride, i) * d;
            separation[p].radius = d < kClothLargest ? c * s : c;
            separated = separated || d < kClothLargest;
        }
        if (separated)
            m_Cloth->SetSeparationConstraints(separation.data());
        else if (m_Cloth->GetNbSeparationConstraints() != 0)
            m_Cloth->SetSeparationConstraints(nullptr);
    }
    // The renderer's buffers are only remembered here and must stay alive until WriteSkinnedOutput
    // fills them later in the same step.
    m_OutputPositions = positions;
    m_OutputNormals = normals;
    m_OutputStride = stride;
    // Colliders move between steps, so their spheres are computed anew for each skinned input.
    UpdateColliderSpheres();
    if (!m_CollisionSpheres.empty())
        m_Cloth->SetCollisionSpheres(reinterpret_cast<const PhysicsKit::ClothCollisionSphere*>(m_CollisionSpheres.data()),
                                     uint32_t(m_CollisionSpheres.size() / 4));
}

void Cloth::WriteSkinnedOutput()
{
    if (m_OutputPositions == nullptr || m_Cloth == nullptr)
        return;
    const std::vector<PhysicsKit::ClothParticle>& particles = m_Cloth->GetParticles();
    if (particles.empty())
        return;
    const float w = m_BlendWeight;
    // Without motion constraints there are no skinned positions to blend with, so the simulated
    // ones are written as they are.
    const bool blend = w != 1.0f && m_Cloth->GetNbMotionConstraints() != 0;
    const std::vector<PhysicsKit::ClothParticleMotionConstraint>& motion = m_Cloth->GetMotionConstraints();
    for (size_t i = 0; i < m_VertexToParticle.size(); ++i)
    {
        uint16_t p = m_VertexToParticle[i];
        Vector3f position = particles[p].position;
        // A weight of 0.25 takes a quarter of the simulated position and three quarters of the
        // skinned one.
        if (blend)
            position = position * w + motion[p].position * (1.0f - w);
        // Stored as well as written out, because ComputeNormals works from this array. All
        // vertices that share a particle get the same position.
        m_ParticlePositions[p] = position;
        ClothPut(m_OutputPositions, m_OutputStride, i, position);
    }
    if (m_OutputNormals != nullptr)
    {
        // Must follow the loop above, since a normal depends on the final positions of
        // neighbouring particles.
        ComputeNormals();
        for (size_t i = 0; i < m_VertexToParticle.size(); ++i)
            ClothPut(m_OutputNormals, m_OutputStride, i, m_ParticleNormals[m_VertexToParticle[i]]);
    }
    Vector3f minimum, maximum;
    m_Cloth->GetWorldBounds(minimum, maximum, 1.0f);
    m_BoundsCenter = (minimum + maximum) * 0.5f;
    m_BoundsExtent = (maximum - minimum) * 0.5f;
}
} // namespace Velko

// The cloth scene

PhysicsKit::ClothScene* GetClothScene()
{
    return s_ClothScene.get();
}

PhysicsKit::ClothScene* CreateClothScene()
{
    if (s_ClothScene == nullptr)
    {
        PhysicsManager* manager = GetPhysicsManagerPtr();
        // Without a physics manager the scene starts with ordinary downward gravity;
        // StepClothScene sets the manager's value on each step once there is one.
        s_ClothScene = std::make_unique<PhysicsKit::ClothScene>(manager != nullptr ? manager->GetGravity() : Vector3f(0.0f, -9.81f, 0.0f));
    }
    return s_ClothScene.get();
}

void ReleaseClothScene()
{
    if (s_ClothScene == nullptr)
        return;
    // Each component must drop its kit pointers before the scene goes, or it would keep using a
    // destroyed cloth.
    for (PhysicsKit::Cloth* kit : s_ClothScene->GetCloths())
        if (Velko::Cloth* cloth = static_cast<Velko::Cloth*>(kit->userData))
            cloth->ForgetKitCloth();
    s_ClothScene.reset();
}

// The order is fixed: skinning supplies targets and buffers, the simulation moves the particles,
// the results are written into those buffers, and the renderers then copy them on.
void StepClothScene(float dt, bool simulate)
{
    PhysicsKit::ClothScene* scene = GetClothScene();
    if (scene == nullptr)
        return;
    // A scene left without cloth goes.
    if (scene->GetCloths().empty() && s_AttachedCloths.empty())
    {
        ReleaseClothScene();
        return;
    }
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        scene->SetGravity(manager->GetGravity());
    // The renderers skin into their CPU buffers and hand them to their cloths.
    std::vector<SkinnedMeshRenderer*> skinned;
    // Also collects the renderers that took part, so that the copy at the end covers the same
    // ones.
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(kSkinClothRenderers, &skinned);
    if (GetClothScene() == nullptr)
        return;
    // Outside play, or in a frame without time, the cloth holds still but
    // still follows its skinned vertices and hands its particles back.
    if (simulate && dt > 0.0f)
        scene->Simulate(dt);
    for (PhysicsKit::Cloth* kit : scene->GetCloths())
        if (Velko::Cloth* cloth = static_cast<Velko::Cloth*>(kit->userData))
            cloth->WriteSkinnedOutput();
    // Waits until all cloths have written, as it passes on the buffers they have just filled.
    SkinnedMeshRenderer::CopyClothResults(skinned);
}

namespace Velko
{
VELKO_IMPLEMENT_OBJECT_SERIALIZE(Cloth)
VELKO_IMPLEMENT_CLASS(Cloth)
} // namespace Velko
