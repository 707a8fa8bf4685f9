#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKitFoundation.h"
#include "Core/Math/Quaternion.h"
#include "Core/Math/Vector3.h"

// Our 3D physics kit: scenes of static and dynamic actors made of shapes,
// a filter shader that decides per shape pair what is solved and reported,
// contact and trigger events collected at the end of a step, and ray, sweep
// and overlap queries. Bullet does the work underneath; nothing of it shows
// in this header.
namespace PhysicsKit
{
class Scene;
class RigidActor;
class Shape;
class Material;
class TriangleMesh;
class ConvexMesh;
class HeightField;
class Joint;
enum class JointType;

struct Pose
{
    Vector3f p;
    Quaternionf q;
};

// Four words per shape and purpose; the engine decides what they mean.
struct FilterData
{
    uint32_t word0 = 0, word1 = 0, word2 = 0, word3 = 0;
};

// What a shape pair does, as the filter shader answers it.
enum PairFlags : uint32_t
{
    kPairSolveContact = 1,
    kPairNotifyTouchFound = 4,
    kPairNotifyTouchPersists = 8,
    kPairNotifyTouchLost = 16,
    kPairNotifyContactPoints = 512,
    kPairDetectDiscreteContact = 1024,
    kPairDetectCCDContact = 2048,
};

enum FilterFlags : uint32_t
{
    kFilterDefault = 0,
    kFilterKill = 1,
    kFilterSuppress = 2,
};

// Attributes handed to the filter shader: the low bits say static (0) or
// dynamic (1); the flags below are or-ed in.
enum FilterObjectFlags : uint32_t
{
    kFilterObjectStatic = 0,
    kFilterObjectDynamic = 1,
    kFilterObjectKinematic = 16,
    kFilterObjectTrigger = 32,
};

typedef uint32_t (*FilterShader)(uint32_t attributes0, const FilterData& data0, uint32_t attributes1, const FilterData& data1,
                                 uint32_t& pairFlags, void* userData);

enum class GeometryType
{
    Sphere = 0,
    Capsule = 2,
    Box = 3,
    ConvexMesh = 4,
    TriangleMesh = 5,
    HeightField = 6,
    Invalid = -1,
};

// A capsule lies along its local X axis: radius, and half the length of its
// cylinder.
struct Geometry
{
    GeometryType type = GeometryType::Invalid;
    Vector3f halfExtents;
    float radius = 0.0f;
    float halfHeight = 0.0f;
    TriangleMesh* mesh = nullptr;
    ConvexMesh* convexMesh = nullptr;
    Vector3f meshScale{1.0f, 1.0f, 1.0f};
    // A height field: world height of one sample step, and the spacing of
    // its rows (along x) and columns (along z).
    HeightField* heightField = nullptr;
    float heightScale = 1.0f;
    float rowScale = 1.0f;
    float columnScale = 1.0f;

    static Geometry Box(const Vector3f& halfExtents);
    static Geometry Sphere(float radius);
    static Geometry Capsule(float radius, float halfHeight);
    static Geometry Mesh(TriangleMesh* mesh, const Vector3f& scale);
    static Geometry Convex(ConvexMesh* mesh, const Vector3f& scale);
    static Geometry HeightFieldOf(HeightField* field, float heightScale, float rowScale, float columnScale);
};

enum class CombineMode
{
    Average = 0,
    Min = 1,
    Multiply = 2,
    Max = 3,
};

// Materials made by CreateMaterial count against kMaxMaterials while they
// live; a material made otherwise (the engine's first one) does not.
const uint32_t kMaxMaterials = 65535;

class Material
{
public:
    float staticFriction = 0.6f;
    float dynamicFriction = 0.6f;
    float restitution = 0.0f;
    CombineMode frictionCombine = CombineMode::Average;
    CombineMode restitutionCombine = CombineMode::Average;
};

// Null, with an error reported, when kMaxMaterials already live.
Material* CreateMaterial();
void ReleaseMaterial(Material* material);
uint32_t GetMaterialCount();

// A collision mesh: vertices, triangles, and for each kept triangle the
// index of the source triangle it came from.
class TriangleMesh
{
public:
    ~TriangleMesh();
    const std::vector<Vector3f>& GetVertices() const { return m_Vertices; }
    const std::vector<uint32_t>& GetIndices() const { return m_Indices; }
    const std::vector<uint32_t>& GetTrianglesRemap() const { return m_Remap; }
    uint32_t GetTriangleCount() const { return static_cast<uint32_t>(m_Indices.size() / 3); }

    struct Impl;
    Impl* GetImpl() const { return m_Impl; }

private:
    friend class Cooking;
    TriangleMesh() = default;
    std::vector<Vector3f> m_Vertices;
    std::vector<uint32_t> m_Indices;
    std::vector<uint32_t> m_Remap;
    Impl* m_Impl = nullptr;
};

// The convex hull of a point set: its corners and its volume (at scale 1).
class ConvexMesh
{
public:
    ~ConvexMesh();
    const std::vector<Vector3f>& GetVertices() const { return m_Vertices; }
    float GetVolume() const { return m_Volume; }

    struct Impl;
    Impl* GetImpl() const { return m_Impl; }

private:
    friend class Cooking;
    ConvexMesh() = default;
    std::vector<Vector3f> m_Vertices;
    float m_Volume = 0.0f;
    Impl* m_Impl = nullptr;
};

// Builds collision meshes. Degenerate triangles (repeated or collinear
// corners) and out-of-range indices are dropped; null when nothing is left.
class Cooking
{
public:
    static std::unique_ptr<TriangleMesh> CookTriangleMesh(const Vector3f* vertices, uint32_t vertexCount, const uint32_t* indices,
                                                          uint32_t indexCount);
    // The hull of the points, at most vertexLimit corners; null when the
    // points span no volume.
    static std::unique_ptr<ConvexMesh> CookConvexMesh(const Vector3f* points, uint32_t pointCount, uint32_t vertexLimit = 256);
};

// How a height field's samples are given: a 16-bit signed height in the low
// half of each 32-bit sample, two material bytes above it.
enum class HeightFieldFormat : uint32_t
{
    S16TwoMaterials = 1,
};

struct HeightFieldDesc
{
    uint32_t rows = 0;    // samples along x
    uint32_t columns = 0; // samples along z
    HeightFieldFormat format = HeightFieldFormat::S16TwoMaterials;
    // rows * columns samples, sample (row, column) at row * columns + column.
    const uint32_t* samples = nullptr;
    // Negative: the solid lies below the surface. Kept, not simulated: a
    // body that passes the surface in one step is not pushed back up.
    float thickness = -1.0f;
    float convexEdgeThreshold = 4.0f;
    uint32_t flags = 0;
};

// A grid of heights. The kit copies the samples: the caller may free its
// buffer at once, and shapes made over the field keep the heights alive
// after the field is released. The surface is cut into triangles along the
// diagonal from (row, column) to (row + 1, column + 1); sample (0, 0) sits
// at the shape's origin.
class HeightField
{
public:
    ~HeightField();
    uint32_t GetRows() const { return m_Rows; }
    uint32_t GetColumns() const { return m_Columns; }
    // The height of a sample, indices clamped to the grid.
    int16_t GetHeight(int32_t row, int32_t column) const;
    float GetThickness() const { return m_Thickness; }
    float GetConvexEdgeThreshold() const { return m_ConvexEdgeThreshold; }
    uint32_t GetFlags() const { return m_Flags; }
    int16_t GetMinHeight() const { return m_Min; }
    int16_t GetMaxHeight() const { return m_Max; }

    // Null, with an error reported, for fewer than 2 rows or columns, no
    // samples, a format it does not know or more samples than it can hold.
    static std::unique_ptr<HeightField> Create(const HeightFieldDesc& desc);

    // The heights in the order Bullet reads them: column by column, rows fastest.
    const std::shared_ptr<const std::vector<int16_t>>& GetSamples() const { return m_Samples; }

private:
    HeightField() = default;
    uint32_t m_Rows = 0, m_Columns = 0;
    float m_Thickness = -1.0f;
    float m_ConvexEdgeThreshold = 4.0f;
    uint32_t m_Flags = 0;
    int16_t m_Min = 0, m_Max = 0;
    std::shared_ptr<const std::vector<int16_t>> m_Samples;
};

class Shape
{
public:
    const Geometry& GetGeometry() const { return m_Geometry; }
    void SetGeometry(const Geometry& geometry);
    const Pose& GetLocalPose() const { return m_LocalPose; }
    void SetLocalPose(const Pose& pose);
    // The axis-aligned world box of the shape at its actor's pose.
    void GetWorldBounds(Vector3f& minimum, Vector3f& maximum) const;

    bool IsTrigger() const { return m_Trigger; }
    void SetTrigger(bool trigger);
    bool IsQueryShape() const { return m_Query; }
    void SetQueryShape(bool query) { m_Query = query; }

    const FilterData& GetSimulationFilterData() const { return m_SimulationFilter; }
    void SetSimulationFilterData(const FilterData& data) { m_SimulationFilter = data; }
    const FilterData& GetQueryFilterData() const { return m_QueryFilter; }
    void SetQueryFilterData(const FilterData& data) { m_QueryFilter = data; }

    Material* GetMaterial() const { return m_Material; }
    void SetMaterial(Material* material);
    float GetContactOffset() const { return m_ContactOffset; }
    void SetContactOffset(float offset) { m_ContactOffset = offset; }

    void* userData = nullptr;
    RigidActor* GetActor() const { return m_Actor; }

private:
    friend class RigidActor;
    friend class Scene;
    Shape() = default;
    RigidActor* m_Actor = nullptr;
    Geometry m_Geometry;
    Pose m_LocalPose;
    bool m_Trigger = false;
    bool m_Query = true;
    FilterData m_SimulationFilter;
    FilterData m_QueryFilter;
    Material* m_Material = nullptr;
    float m_ContactOffset = 0.01f;
    void* m_Native = nullptr; // the shape's Bullet collision shape
};

enum class ForceMode
{
    Force = 0,
    Impulse = 1,
    VelocityChange = 2,
    Acceleration = 5,
};

// Axes a dynamic actor may not move or turn along (world axes).
enum LockFlags : uint32_t
{
    kLockLinearX = 1,
    kLockLinearY = 2,
    kLockLinearZ = 4,
    kLockAngularX = 8,
    kLockAngularY = 16,
    kLockAngularZ = 32,
};

class RigidActor
{
public:
    ~RigidActor();
    bool IsDynamic() const { return m_Dynamic; }
    Scene* GetScene() const { return m_Scene; }

    // Shapes: the actor owns them.
    Shape* CreateShape(const Geometry& geometry, Material* material, const Pose& localPose = Pose());
    void ReleaseShape(Shape* shape);
    const std::vector<Shape*>& GetShapes() const { return m_Shapes; }

    Pose GetGlobalPose() const;
    void SetGlobalPose(const Pose& pose, bool wake = true);

    // Dynamic actors only (static actors ignore these and answer zero).
    float GetMass() const;
    void SetMass(float mass);
    // The mass frame in the actor: where the centre of mass sits and how the
    // inertia's principal axes turn. Forces and turning act about it.
    const Pose& GetCMassLocalPose() const { return m_CMass; }
    void SetCMassLocalPose(const Pose& pose);
    // Inertia about the mass frame's axes. A zero component locks turning
    // about that axis. Until one is given, it follows the shapes.
    Vector3f GetMassSpaceInertiaTensor() const { return m_Inertia; }
    void SetMassSpaceInertiaTensor(const Vector3f& inertia);
    // The mass, with the inertia taken from the shapes that are not triggers
    // again.
    void SetMassAndUpdateInertia(float mass);
    // Mass and inertia from the shapes' volumes at a density.
    void UpdateMassAndInertia(float density);
    Vector3f GetLinearVelocity() const;
    void SetLinearVelocity(const Vector3f& v, bool wake = true);
    Vector3f GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3f& v, bool wake = true);
    void AddForce(const Vector3f& force, ForceMode mode, bool wake = true);
    void AddTorque(const Vector3f& torque, ForceMode mode, bool wake = true);
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, ForceMode mode, bool wake = true);
    void SetDamping(float linear, float angular);
    bool IsKinematic() const { return m_Kinematic; }
    void SetKinematic(bool kinematic);
    void SetKinematicTarget(const Pose& pose);
    // The target set for the next step, or false when there is none.
    bool GetKinematicTarget(Pose& pose) const;
    void SetGravityEnabled(bool enabled);
    bool IsGravityEnabled() const { return m_Gravity; }
    bool IsSleeping() const;
    void WakeUp();
    void PutToSleep();
    void SetSleepThreshold(float energy);
    // Bullet solves a whole world with one iteration count: each step uses
    // the largest count its awake dynamic bodies ask for.
    void SetSolverIterationCount(int count);
    int GetSolverIterationCount() const { return m_SolverIterations; }
    void SetContinuousDetection(bool enabled);
    void SetLockFlags(uint32_t lock);
    uint32_t GetLockFlags() const { return m_Lock; }

    void* userData = nullptr;

    struct Impl;
    Impl* GetImpl() const { return m_Impl; }

private:
    friend class Scene;
    friend class Shape;
    RigidActor(Scene* scene, bool dynamic, const Pose& pose);
    void RebuildCollisionShape();
    Scene* m_Scene;
    bool m_Dynamic;
    bool m_Kinematic = false;
    bool m_Gravity = true;
    uint32_t m_Lock = 0;
    float m_Mass = 1.0f;
    Pose m_CMass;
    bool m_CMassIsIdentity = true;
    bool m_AutoInertia = true;
    Vector3f m_Inertia{1.0f, 1.0f, 1.0f};
    int m_SolverIterations = 4;
    std::vector<Shape*> m_Shapes;
    Impl* m_Impl = nullptr;
    // The actor's Bullet object, also in m_Impl: the engine asks every body
    // for its sleep and pose after each step, and reading them through one
    // pointer less is one cache line less per body.
    void* m_Native = nullptr;
};

// Simulation events, delivered from inside Scene::FetchResults.
struct ContactPoint
{
    Vector3f position;
    Vector3f normal; // from shape 1 towards shape 0
    float separation = 0.0f;
    Vector3f impulse;
};

struct ContactPair
{
    Shape* shapes[2] = {nullptr, nullptr};
    uint32_t events = 0; // kPairNotifyTouchFound / Persists / Lost
    std::vector<ContactPoint> points;
};

struct ContactPairHeader
{
    RigidActor* actors[2] = {nullptr, nullptr};
};

struct TriggerPair
{
    Shape* triggerShape = nullptr;
    Shape* otherShape = nullptr;
    uint32_t status = 0; // kPairNotifyTouchFound or kPairNotifyTouchLost
    // One of the shapes left the scene: both addresses are then only keys
    // and must not be followed.
    bool removedShape = false;
};

class SimulationEventCallback
{
public:
    virtual ~SimulationEventCallback() = default;
    virtual void OnContact(const ContactPairHeader& header, const ContactPair* pairs, uint32_t count) = 0;
    virtual void OnTrigger(const TriggerPair* pairs, uint32_t count) = 0;
    // Joints that broke in the step: they hold no more, and stay until
    // released.
    virtual void OnConstraintBreak(Joint* const* joints, uint32_t count)
    {
        (void)joints;
        (void)count;
    }
};

// Queries. PreFilter sees each candidate shape: none, touch (reported, the
// query goes on) or block (the closest one wins).
enum class QueryHitType
{
    None = 0,
    Touch = 1,
    Block = 2,
};

struct QueryHit
{
    Shape* shape = nullptr;
    RigidActor* actor = nullptr;
    Vector3f position;
    Vector3f normal;
    float distance = 0.0f;
    int32_t faceIndex = -1; // triangle of a mesh shape (cooked order), else -1
    float u = 0.0f, v = 0.0f;
};

class QueryFilterCallback
{
public:
    virtual ~QueryFilterCallback() = default;
    virtual QueryHitType PreFilter(const FilterData& queryData, Shape* shape, RigidActor* actor) = 0;
    virtual QueryHitType PostFilter(const FilterData& queryData, const QueryHit& hit) = 0;
};

enum QueryFlags : uint32_t
{
    kQueryStatic = 1,
    kQueryDynamic = 2,
    kQueryPreFilter = 4,
    kQueryPostFilter = 8,
    kQueryAnyHit = 16,
};

struct QueryFilter
{
    FilterData data;
    uint32_t flags = kQueryStatic | kQueryDynamic;
    QueryFilterCallback* callback = nullptr;
};

struct SceneDesc
{
    Vector3f gravity{0.0f, -9.81f, 0.0f};
    FilterShader filterShader = nullptr;
    void* filterShaderData = nullptr;
    float bounceThreshold = 2.0f;
    // Runs the scene's step; without one the step runs inside Simulate.
    CpuDispatcher* cpuDispatcher = nullptr;
};

class Scene
{
public:
    explicit Scene(const SceneDesc& desc);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    void SetGravity(const Vector3f& gravity);
    Vector3f GetGravity() const;
    void SetBounceThresholdVelocity(float velocity) { m_BounceThreshold = velocity; }
    float GetBounceThresholdVelocity() const { return m_BounceThreshold; }
    void SetSimulationEventCallback(SimulationEventCallback* callback) { m_Events = callback; }
    SimulationEventCallback* GetSimulationEventCallback() const { return m_Events; }

    // Null, with an error reported, for a pose that is not finite.
    RigidActor* CreateStaticActor(const Pose& pose);
    RigidActor* CreateDynamicActor(const Pose& pose);
    // Releases the actor and its shapes; trigger pairs it was in are
    // reported lost (with removedShape) at the next FetchResults.
    void ReleaseActor(RigidActor* actor);
    uint32_t GetActorCount(bool statics, bool dynamics) const;
    std::vector<RigidActor*> GetActors(bool statics, bool dynamics) const;

    // Joints between two actors, or an actor and the world (null). An actor
    // released while joined leaves its joints holding to the world.
    Joint* CreateJoint(JointType type, RigidActor* actor0, const Pose& frame0, RigidActor* actor1, const Pose& frame1);
    void ReleaseJoint(Joint* joint);
    uint32_t GetJointCount() const;
    const std::vector<Joint*>& GetJoints() const;

    // Makes the filter shader see the actor's pairs again.
    void ResetFiltering(RigidActor* actor);

    // One step of dt, run as a task through the scene's dispatcher. The
    // completion task, when given, becomes runnable once the step is done.
    // Events are collected and delivered by FetchResults.
    void Simulate(float dt, BaseTask* completionTask = nullptr);
    // Whether the last step's task has finished.
    bool CheckResults() const;
    TaskManager* GetTaskManager() const;
    // The iteration count the world's solver ran with at the last step.
    int GetSolverIterationCount() const;
    // Waits for the step (as a spin: with no dispatcher threads the caller
    // must have run the step's task first), then delivers its events.
    void FetchResults();

    bool Raycast(const Vector3f& origin, const Vector3f& unitDir, float maxDistance, const QueryFilter& filter, QueryHit& block,
                 std::vector<QueryHit>* touches = nullptr);
    bool Sweep(const Geometry& geometry, const Pose& pose, const Vector3f& unitDir, float distance, const QueryFilter& filter,
               QueryHit& block, std::vector<QueryHit>* touches = nullptr);
    // Shapes overlapping the geometry at the pose; block hits end the query.
    uint32_t Overlap(const Geometry& geometry, const Pose& pose, const QueryFilter& filter, std::vector<QueryHit>& hits);

    struct Impl;
    Impl* GetImpl() const { return m_Impl; }

private:
    friend class RigidActor;
    friend class Shape;
    Impl* m_Impl;
    SimulationEventCallback* m_Events = nullptr;
    float m_BounceThreshold = 2.0f;
};

// Character controllers: upright capsules moved by collide-and-slide.
enum ControllerCollisionFlags : uint32_t
{
    kControllerCollisionSides = 1,
    kControllerCollisionUp = 2,
    kControllerCollisionDown = 4,
};

class CapsuleController;

struct ControllerShapeHit
{
    CapsuleController* controller = nullptr;
    Shape* shape = nullptr;
    RigidActor* actor = nullptr;
    Vector3f worldPos;
    Vector3f worldNormal;
    Vector3f dir;
    float length = 0.0f;
};

struct ControllersHit
{
    CapsuleController* controller = nullptr;
    CapsuleController* other = nullptr;
    Vector3f worldPos;
    Vector3f worldNormal;
    Vector3f dir;
    float length = 0.0f;
};

class UserControllerHitReport
{
public:
    virtual ~UserControllerHitReport() = default;
    virtual void OnShapeHit(const ControllerShapeHit& hit) = 0;
    virtual void OnControllerHit(const ControllersHit& hit) = 0;
};

class ControllerFilterCallback
{
public:
    virtual ~ControllerFilterCallback() = default;
    virtual bool Filter(const CapsuleController& a, const CapsuleController& b) = 0;
};

struct ControllerFilters
{
    const FilterData* filterData = nullptr;
    QueryFilterCallback* filterCallback = nullptr;
    uint32_t filterFlags = kQueryStatic | kQueryDynamic | kQueryPreFilter;
    ControllerFilterCallback* controllerFilter = nullptr;
};

struct CapsuleControllerDesc
{
    Vector3f position; // centre of the capsule
    Vector3f upDirection{0.0f, 1.0f, 0.0f};
    float slopeLimit = 0.707f; // cosine of the steepest walkable slope
    float contactOffset = 0.1f;
    float stepOffset = 0.5f;
    float density = 10.0f;
    float scaleCoeff = 0.8f;
    float volumeGrowth = 1.5f;
    float radius = 0.0f;
    float height = 0.0f; // cylinder length, hemispheres excluded
    Material* material = nullptr;
    UserControllerHitReport* reportCallback = nullptr;
    void* userData = nullptr;

    // The checks a controller must pass to be made.
    bool IsValid() const;
};

class CapsuleController
{
public:
    ~CapsuleController();
    Vector3f GetPosition() const { return m_Position; }
    // Teleports without collision.
    void SetPosition(const Vector3f& position);
    uint32_t Move(const Vector3f& displacement, float minDistance, float elapsedTime, const ControllerFilters& filters);
    void InvalidateCache() {}
    float GetRadius() const { return m_Radius; }
    float GetHeight() const { return m_Height; }
    void SetRadius(float radius);
    void SetHeight(float height);
    float GetSlopeLimit() const { return m_SlopeLimit; }
    float GetStepOffset() const { return m_StepOffset; }
    float GetContactOffset() const { return m_ContactOffset; }
    RigidActor* GetActor() const { return m_Actor; }
    Shape* GetShape() const { return m_Actor->GetShapes()[0]; }
    void* GetUserData() const { return m_UserData; }

private:
    friend class ControllerManager;
    CapsuleController(class ControllerManager* manager, const CapsuleControllerDesc& desc);
    bool SweepCapsule(const Vector3f& from, const Vector3f& delta, const ControllerFilters& filters, QueryHit& hit,
                      CapsuleController** hitController);
    uint32_t SlideMove(Vector3f& position, const Vector3f& motion, bool walkableOnly, const ControllerFilters& filters,
                       const Vector3f& moveDir, float moveLength);
    void ReportHit(const QueryHit& hit, CapsuleController* other, const Vector3f& dir, float length);
    void SyncShape();
    class ControllerManager* m_Manager;
    RigidActor* m_Actor = nullptr;
    Vector3f m_Position;
    float m_Radius, m_Height, m_SlopeLimit, m_StepOffset, m_ContactOffset;
    UserControllerHitReport* m_Report;
    void* m_UserData;
};

class ControllerManager
{
public:
    explicit ControllerManager(Scene& scene) : m_Scene(scene) {}
    ~ControllerManager();
    Scene& GetScene() const { return m_Scene; }
    // Null when the descriptor is invalid.
    CapsuleController* CreateController(const CapsuleControllerDesc& desc);
    void ReleaseController(CapsuleController* controller);
    uint32_t GetControllerCount() const { return static_cast<uint32_t>(m_Controllers.size()); }
    CapsuleController* FindController(const RigidActor* actor) const;

private:
    Scene& m_Scene;
    std::vector<CapsuleController*> m_Controllers;
};
} // namespace PhysicsKit
