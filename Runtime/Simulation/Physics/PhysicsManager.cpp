/*
 * Owns the kit scene behind the engine's physics and advances it one fixed step at a time. The
 * scene, controllers and default material are file statics shared with the free accessors;
 * InitializeClass makes them and CleanupClass ends the scene. Queries use CastFilter for layers,
 * triggers and ignored pairs. During a step the kit's callbacks record contacts, triggers and
 * broken joints; FixedStep afterwards writes body poses back and sends messages from those
 * records. InterpolateRigidbodies moves transforms between steps, and RestorePhysicsPoses returns
 * them to the simulated poses.
 */
#include "Runtime/Simulation/Physics/PhysicsManager.h"
#include "Runtime/Simulation/Physics/SegmentBounds.h"

#include "Runtime/Simulation/Physics/IPhysics.h"
#include "Runtime/Simulation/Physics/MeshCollider.h"
#include "Runtime/Simulation/Physics/PhysicsJobDispatch.h"
#include "Runtime/Simulation/Physics/PhysicsModuleInterfaces.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Serialize/TypeTreeConversion.h"
#include "Core/Strings/StringUtilities.h"
#include "Core/Math/Rotation.h"
#include "Platform/PhysicsKit/PhysicsKitJoint.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Simulation/Physics/CharacterController.h"
#include "Runtime/Simulation/Physics/Joints.h"
#include "Runtime/Simulation/Physics/VehicleRegistry.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"

namespace
{
// Null before InitializeClass, after CleanupClass and when the kit's foundation could not be
// created, so code has to test it before use.
std::unique_ptr<PhysicsKit::Scene> s_PhysicsScene;
// One task reused by each step, which works because SimulateAndFetch returns only after the task
// has finished and released itself.
CompletionTask s_DynamicsCompletionTask;
std::unique_ptr<PhysicsKit::ControllerManager> s_PhysicsControllers;
// Held by value and changed in place, so a pointer from GetDefaultKitMaterial stays good when the
// scene is rebuilt.
PhysicsKit::Material s_PhysicsDefaultMaterial;
bool s_PhysicsFoundationOwned = false;
// While a converter is null, receivers get a pointer to the native record instead of a script
// object.
CollisionScriptConverter s_CollisionConverter = nullptr;
ControllerHitScriptConverter s_ControllerHitConverter = nullptr;

const int kPhysicsMaxLayer = 31;

// Used for the first scene and for rebuilt ones, so both get the same filter shader and job
// dispatcher.
PhysicsKit::SceneDesc PhysicsSceneDesc()
{
    PhysicsKit::SceneDesc desc;
    desc.filterShader = &PhysicsManager::SimulationFilterShader;
    desc.cpuDispatcher = &GetPhysicsKitJobDispatcher();
    return desc;
}

// The layer-mask and trigger filter of the manager's queries.
class CastFilter : public PhysicsKit::QueryFilterCallback
{
public:
    // Blocking filters serve queries that want one hit; non-blocking ones report touches, so a
    // query can collect several shapes.
    CastFilter(const PhysicsManager& manager, uint32_t layerMask, bool blocking)
        : m_Manager(manager), m_LayerMask(layerMask), m_Blocking(blocking)
    {
    }

    // For a shape on layer 8 and a mask of 0x100, the shift gives 1 and the shape stays in. The
    // ignore test matters just when the query's own data names a collider.
    PhysicsKit::QueryHitType PreFilter(const PhysicsKit::FilterData& query, PhysicsKit::Shape* shape, PhysicsKit::RigidActor*) override
    {
        if (!m_Manager.GetRaycastsHitTriggers() && shape->IsTrigger())
            return PhysicsKit::QueryHitType::None;
        const PhysicsKit::FilterData& data = shape->GetQueryFilterData();
        bool ignored = m_Manager.IsPairIgnored(query, data);
        if (((m_LayerMask >> (data.word0 & 31)) & 1u) == 0 || ignored)
            return PhysicsKit::QueryHitType::None;
        return m_Blocking ? PhysicsKit::QueryHitType::Block : PhysicsKit::QueryHitType::Touch;
    }

    // A query that starts inside a shape never reports that shape.
    PhysicsKit::QueryHitType PostFilter(const PhysicsKit::FilterData&, const PhysicsKit::QueryHit& hit) override
    {
        // Written as a negated comparison so that a NaN distance is dropped too. Sweeps that
        // already touch a shape at distance 0 lose that shape in the same way.
        if (!(hit.distance > 0.0f))
            return PhysicsKit::QueryHitType::None;
        return m_Blocking ? PhysicsKit::QueryHitType::Block : PhysicsKit::QueryHitType::Touch;
    }

private:
    const PhysicsManager& m_Manager;
    uint32_t m_LayerMask;
    bool m_Blocking;
};

// Callers may pass infinity for an unlimited query; the kit gets the largest finite float instead.
float KitDistance(float maxDistance)
{
    return maxDistance == std::numeric_limits<float>::infinity() ? std::numeric_limits<float>::max() : maxDistance;
}

// The query keeps a pointer to the filter, so the filter must live until the query has run; the
// callers hold it as a local.
PhysicsKit::QueryFilter CastQuery(CastFilter& filter)
{
    PhysicsKit::QueryFilter query;
    query.flags = PhysicsKit::kQueryStatic | PhysicsKit::kQueryDynamic | PhysicsKit::kQueryPreFilter | PhysicsKit::kQueryPostFilter;
    query.callback = &filter;
    return query;
}

// The user data must have been stored as a Collider pointer, since a cast from void cannot adjust
// for another type.
Collider* ColliderOfShape(const PhysicsKit::Shape* shape)
{
    return shape != nullptr ? static_cast<Collider*>(shape->userData) : nullptr;
}

// Static actors give null, and their user data is not read as a Rigidbody.
Rigidbody* RigidbodyOfActor(const PhysicsKit::RigidActor* actor)
{
    return actor != nullptr && actor->IsDynamic() ? static_cast<Rigidbody*>(actor->userData) : nullptr;
}

} // namespace

void ConvertKitRaycastHit(const PhysicsKit::QueryHit& hit, RaycastHit& out)
{
    out.m_Point = hit.position;
    out.m_Normal = hit.normal;
    out.m_Distance = hit.distance;
    out.m_Collider = ColliderOfShape(hit.shape);
    out.m_UV[0] = hit.u;
    out.m_UV[1] = hit.v;
    // Stays -1 unless the shape has a triangle mesh whose remap table covers the face. With a
    // table of {2, 0, 1}, kit face 1 becomes face 0.
    out.m_FaceID = -1;
    if (hit.faceIndex >= 0 && hit.shape != nullptr && hit.shape->GetGeometry().mesh != nullptr)
    {
        const std::vector<uint32_t>& remap = hit.shape->GetGeometry().mesh->GetTrianglesRemap();
        if (static_cast<size_t>(hit.faceIndex) < remap.size())
            out.m_FaceID = static_cast<int32_t>(remap[hit.faceIndex]);
    }
}

void SetPhysicsScriptConverters(CollisionScriptConverter collision, ControllerHitScriptConverter controllerHit)
{
    s_CollisionConverter = collision;
    s_ControllerHitConverter = controllerHit;
}

PhysicsKit::Scene* GetDynamicsScene()
{
    return s_PhysicsScene.get();
}

PhysicsKit::ControllerManager* GetControllerManager()
{
    return s_PhysicsControllers.get();
}

// Null without a scene, so nobody takes up the static material before the kit is running.
PhysicsKit::Material* GetDefaultKitMaterial()
{
    return s_PhysicsScene != nullptr ? &s_PhysicsDefaultMaterial : nullptr;
}

PhysicsManager* GetPhysicsManagerPtr()
{
    return static_cast<PhysicsManager*>(GetManagerFromContext(ManagerContext::kPhysicsManager));
}

// Requires a registered manager, because the pointer is dereferenced without a test; code that may
// run earlier uses GetPhysicsManagerPtr.
PhysicsManager& GetPhysicsManager()
{
    return *GetPhysicsManagerPtr();
}

PhysicsManager::PhysicsManager(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    m_RaycastResults.reserve(128);
    // The scene is older than the manager when the class was initialised first. AwakeAfterLoad
    // sets the callback again.
    if (s_PhysicsScene != nullptr)
        s_PhysicsScene->SetSimulationEventCallback(this);
}

// The scene can outlive the manager, so it must stop reporting events to it.
PhysicsManager::~PhysicsManager()
{
    if (s_PhysicsScene != nullptr)
        s_PhysicsScene->SetSimulationEventCallback(nullptr);
}

namespace
{
// Components keep no kit objects of a scene that goes.
void ForgetDynamicsSceneObjects()
{
    // Joint components hold kit joints that die with the scene. They have to be told while the
    // scene can still list them, so this runs before the scene is replaced or reset.
    if (s_PhysicsScene == nullptr)
        return;
    for (PhysicsKit::Joint* joint : s_PhysicsScene->GetJoints())
        if (Joint* component = static_cast<Joint*>(joint->userData))
            component->ForgetKitJoint();
    VehicleRegistry::Release();
}
} // namespace

void PhysicsManager::InitializeClass()
{
    // Stored data that spells the field m_BounceTreshold is read into m_BounceThreshold.
    RegisterAllowNameConversion("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    InstallPhysicsRaycast();
    GetGlobalCallbackLists().unloadUnusedAssets.Register(&PhysicsManager::RebuildEmptySceneAfterUnload);
    // Without the kit every physics call finds no scene and does nothing.
    if (!PhysicsKit::CreateFoundation(&GetNovodexAllocator(), &GetPhysicsErrorStream()))
    {
        ReportMessage("Couldn't load physics", 0, __FILE__, __LINE__, 0x8011, 0);
        return;
    }
    s_PhysicsFoundationOwned = true;
    s_PhysicsScene = std::make_unique<PhysicsKit::Scene>(PhysicsSceneDesc());
    VehicleRegistry::SetUp();
    s_PhysicsDefaultMaterial = PhysicsKit::Material();
    // Starting values only: SetupDefaultMaterial overwrites them when the registered manager
    // awakes with a scene present.
    s_PhysicsDefaultMaterial.staticFriction = 1.0f;
    s_PhysicsDefaultMaterial.dynamicFriction = 1.0f;
    s_PhysicsDefaultMaterial.restitution = 0.01f;
    s_PhysicsControllers = std::make_unique<PhysicsKit::ControllerManager>(*s_PhysicsScene);
}

// The order follows the dependencies: the controller manager refers to the scene and goes first,
// joints are told to forget before the scene goes, and the foundation is released last.
void PhysicsManager::CleanupClass()
{
    GetGlobalCallbackLists().unloadUnusedAssets.Unregister(&PhysicsManager::RebuildEmptySceneAfterUnload);
    RemovePhysicsRaycast();
    ReleaseAllSharedCollisionMeshes();
    s_PhysicsControllers.reset();
    PhysicMaterial::ReleaseAllKitMaterials();
    ForgetDynamicsSceneObjects();
    s_PhysicsScene.reset();
    // The flag keeps a foundation that failed to start from being released.
    if (s_PhysicsFoundationOwned)
        PhysicsKit::ReleaseFoundation();
    s_PhysicsFoundationOwned = false;
}

// Registered for the unloading of unused assets. Results are fetched before the actors are
// counted, and a single actor of either kind keeps the current scene.
void PhysicsManager::RebuildEmptySceneAfterUnload()
{
    if (s_PhysicsScene == nullptr)
        return;
    s_PhysicsScene->FetchResults();
    // A scene in use is never rebuilt.
    if (s_PhysicsScene->GetActorCount(true, true) != 0)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // The old scene must not report to the manager while it is taken apart, and the controllers go
    // first because they refer to it.
    s_PhysicsScene->SetSimulationEventCallback(nullptr);
    s_PhysicsControllers.reset();
    ForgetDynamicsSceneObjects();
    // The new scene is constructed before the assignment destroys the old one, so both exist for a
    // moment.
    s_PhysicsScene = std::make_unique<PhysicsKit::Scene>(PhysicsSceneDesc());
    VehicleRegistry::SetUp();
    s_PhysicsControllers = std::make_unique<PhysicsKit::ControllerManager>(*s_PhysicsScene);
    if (manager != nullptr)
    {
        s_PhysicsScene->SetSimulationEventCallback(manager);
        // A new scene starts with the kit's own settings; this call sends it the manager's
        // gravity, bounce threshold and default material.
        manager->AwakeAfterLoad(kAwakeDefault);
    }
}

PhysicMaterial* PhysicsManager::GetDefaultMaterial() const
{
    return m_DefaultMaterial;
}

// Passing null is allowed and returns to the built-in values in SetupDefaultMaterial.
void PhysicsManager::SetDefaultMaterial(PhysicMaterial* material)
{
    m_DefaultMaterial = material;
    SetupDefaultMaterial();
}

// Writes into the shared kit material. Without an asset both frictions are 0.6 and restitution is
// 0.
void PhysicsManager::SetupDefaultMaterial()
{
    PhysicMaterial* material = m_DefaultMaterial;
    if (material != nullptr)
        material->CopyTo(s_PhysicsDefaultMaterial);
    else
    {
        s_PhysicsDefaultMaterial.dynamicFriction = 0.6f;
        s_PhysicsDefaultMaterial.staticFriction = 0.6f;
        s_PhysicsDefaultMaterial.restitution = 0.0f;
    }
}

void PhysicsManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (s_PhysicsScene == nullptr)
        return;
    s_PhysicsScene->SetSimulationEventCallback(this);
    s_PhysicsScene->SetGravity(m_Gravity);
    s_PhysicsScene->SetBounceThresholdVelocity(m_BounceThreshold);
    // The kit material is shared by the whole process, so a second manager object must not
    // overwrite it with its own setting.
    if (GetPhysicsManagerPtr() == this)
        SetupDefaultMaterial();
}

// Repairs loaded values: an iteration count of 0 becomes 1 and 500 becomes 100. The negated test
// replaces a NaN offset as well as zero or a negative one.
void PhysicsManager::CheckConsistency()
{
    Super::CheckConsistency();
    m_SolverIterationCount = std::clamp(m_SolverIterationCount, 1, 100);
    if (!(m_DefaultContactOffset > 0.0f))
    {
        ErrorStringObject("The default contact offset must be greater than zero", GetInstanceID());
        m_DefaultContactOffset = 0.01f;
    }
}

// Changes just the manager's own fields; the scene receives gravity and bounce threshold later,
// through AwakeAfterLoad or the setters.
void PhysicsManager::Reset()
{
    Super::Reset();
    m_Gravity = Vector3f(0.0f, -9.81f, 0.0f);
    m_BounceThreshold = 2.0f;
    m_LayerCollisionMatrix.Reset();
    m_SolverIterationCount = 6;
    m_TriggerStays.clear();
    m_TriggerTouches.clear();
}

// The value is kept even without a scene, so a scene made later gets it from AwakeAfterLoad.
void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    m_Gravity = gravity;
    if (s_PhysicsScene != nullptr)
        s_PhysicsScene->SetGravity(gravity);
}

void PhysicsManager::SetDefaultContactOffset(float offset)
{
    if (s_PhysicsScene == nullptr)
        return;
    // Unlike CheckConsistency, a bad value is refused here and the previous offset stays.
    if (!(offset > 0.0f))
    {
        ErrorStringObject("The default contact offset must be greater than zero", GetInstanceID());
        return;
    }
    m_DefaultContactOffset = offset;
}

void PhysicsManager::SetBounceThreshold(float threshold)
{
    m_BounceThreshold = threshold;
    if (s_PhysicsScene != nullptr)
        s_PhysicsScene->SetBounceThresholdVelocity(threshold);
}

void PhysicsManager::SetSolverIterationCount(int count)
{
    m_SolverIterationCount = std::clamp(count, 1, 100);
}

// The range check comes first because the matrix wraps its indices: layer 32 would otherwise be
// answered as layer 0. Out-of-range layers log an error and count as not ignored.
bool PhysicsManager::GetIgnoreCollision(int layer1, int layer2) const
{
    if (layer1 < 0 || layer1 > kPhysicsMaxLayer || layer2 < 0 || layer2 > kPhysicsMaxLayer)
    {
        ErrorString(FormatString("layer numbers must be between 0 and %d", kPhysicsMaxLayer).c_str());
        return false;
    }
    return !m_LayerCollisionMatrix.Collide(layer1, layer2);
}

void PhysicsManager::IgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    if (layer1 < 0 || layer1 > kPhysicsMaxLayer || layer2 < 0 || layer2 > kPhysicsMaxLayer)
    {
        ErrorString(FormatString("layer numbers must be between 0 and %d", kPhysicsMaxLayer).c_str());
        return;
    }
    // Nothing is refiltered when the setting already holds. The negation applies to the Collide
    // result before the comparison.
    if (!m_LayerCollisionMatrix.Collide(layer1, layer2) == ignore)
        return;
    m_LayerCollisionMatrix.Set(layer1, layer2, !ignore);
    if (s_PhysicsScene == nullptr)
        return;
    for (PhysicsKit::RigidActor* actor : s_PhysicsScene->GetActors(false, true))
    {
        for (PhysicsKit::Shape* shape : actor->GetShapes())
        {
            // The layer sits in the low byte of word0. One shape on either layer is enough to
            // reset the actor, and the break avoids resetting it again for its other shapes.
            int layer = static_cast<int>(shape->GetSimulationFilterData().word0 & 0xFF);
            if (layer == layer1 || layer == layer2)
            {
                s_PhysicsScene->ResetFiltering(actor);
                break;
            }
        }
    }
}

// Needs live shapes on both sides, because filtering is reset through their actors. Repeating the
// current setting, or passing the same collider twice, does nothing.
void PhysicsManager::IgnoreCollision(Collider& collider1, Collider& collider2, bool ignore)
{
    if (collider1.GetShape() == nullptr || collider2.GetShape() == nullptr)
    {
        ErrorString("Ignore collision failed. Both colliders need to be activated when calling IgnoreCollision");
        return;
    }
    if (&collider1 == &collider2 || collider1.IsIgnoring(&collider2) == ignore)
        return;
    if (s_PhysicsScene != nullptr)
    {
        // Pairs that already exist keep their earlier filter decision until their actors are
        // reset.
        s_PhysicsScene->ResetFiltering(collider1.GetShape()->GetActor());
        s_PhysicsScene->ResetFiltering(collider2.GetShape()->GetActor());
    }
    // Recorded on both colliders, because IsPairIgnored asks only the first one and the pair can
    // arrive in either order.
    collider1.SetIgnoring(collider2, ignore);
    collider2.SetIgnoring(collider1, ignore);
}

// Reads the collider addresses back from the filter words; a side without a collider is not
// ignored.
bool PhysicsManager::IsPairIgnored(const PhysicsKit::FilterData& data1, const PhysicsKit::FilterData& data2) const
{
    const Collider* first = static_cast<const Collider*>(PhysicsFilter::ColliderOfWords(data1));
    const Collider* second = static_cast<const Collider*>(PhysicsFilter::ColliderOfWords(data2));
    return first != nullptr && second != nullptr && first->IsIgnoring(second);
}

// Static because the scene takes a plain function pointer, so the manager is looked up on each
// call. Without one, neither layers nor collider pairs are ignored, and DecidePair works from the
// filter words alone.
uint32_t PhysicsManager::SimulationFilterShader(uint32_t attributes0, const PhysicsKit::FilterData& data0, uint32_t attributes1,
                                                const PhysicsKit::FilterData& data1, uint32_t& pairFlags, void*)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    bool layersIgnored = false;
    bool pairIgnored = false;
    if (manager != nullptr)
    {
        layersIgnored = !manager->m_LayerCollisionMatrix.Collide(data0.word0 & 0xFF, data1.word0 & 0xFF);
        pairIgnored = manager->IsPairIgnored(data0, data1);
    }
    return PhysicsFilter::DecidePair(attributes0, data0, attributes1, data1, layersIgnored, pairIgnored, pairFlags);
}

// On a miss the hit output is left untouched, so callers have to check the result first. A null
// hit is allowed.
bool PhysicsManager::Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t layerMask,
                             RaycastHit* hit) const
{
    if (s_PhysicsScene == nullptr)
        return false;
    CastFilter filter(*this, layerMask, true);
    PhysicsKit::QueryHit block;
    if (!s_PhysicsScene->Raycast(origin, direction, KitDistance(maxDistance), CastQuery(filter), block))
        return false;
    if (hit != nullptr)
        ConvertKitRaycastHit(block, *hit);
    return true;
}

bool PhysicsManager::RaycastTest(const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t layerMask) const
{
    if (s_PhysicsScene == nullptr)
        return false;
    CastFilter filter(*this, layerMask, true);
    PhysicsKit::QueryFilter query = CastQuery(filter);
    // Asks whether anything blocks at all, so the hit found need not be the nearest; that is why
    // it is not returned.
    query.flags |= PhysicsKit::kQueryAnyHit;
    PhysicsKit::QueryHit block;
    return s_PhysicsScene->Raycast(origin, direction, KitDistance(maxDistance), query, block);
}

// The returned reference is to a member that the next call clears, so callers must copy what they
// want to keep. Hits come in the order in which the kit listed them.
const std::vector<RaycastHit>& PhysicsManager::RaycastAll(const Vector3f& origin, const Vector3f& direction, float maxDistance,
                                                          uint32_t layerMask)
{
    m_RaycastResults.clear();
    if (s_PhysicsScene == nullptr)
        return m_RaycastResults;
    CastFilter filter(*this, layerMask, false);
    PhysicsKit::QueryHit block;
    std::vector<PhysicsKit::QueryHit> touches;
    // The filter answers Touch, so results arrive in touches and block is not read.
    s_PhysicsScene->Raycast(origin, direction, KitDistance(maxDistance), CastQuery(filter), block, &touches);
    m_RaycastResults.resize(touches.size());
    for (size_t i = 0; i < touches.size(); ++i)
        ConvertKitRaycastHit(touches[i], m_RaycastResults[i]);
    return m_RaycastResults;
}

ScriptingObject* PhysicsManager::ConvertCollisionToScript(const CollisionRecord& record)
{
    return s_CollisionConverter != nullptr ? s_CollisionConverter(record) : nullptr;
}

// Works in narrowing passes: one overlap with the box around all segments finds candidate shapes,
// a box test per segment skips needless rays, and a ray then finds the actual hit. Hits are
// appended without clearing the vector, and the return value counts those added by this call.
int PhysicsManager::IntersectSegments(const std::vector<PhysicsSegment>& segments, std::vector<PhysicsSegmentHit>& hits,
                                      uint32_t layerMask, bool staticOnly) const
{
    if (s_PhysicsScene == nullptr || segments.empty())
        return 0;
    const MinMaxAABB bounds = CalculateSegmentsBounds(segments);
    const Vector3f low = bounds.m_Min, high = bounds.m_Max;
    const float grow = 1e-5f;
    PhysicsKit::Pose box;
    // Segments (0,0,0)-(2,0,0) and (0,0,0)-(0,4,0) give centre (1, 2, 0) and half size (1, 2, 0)
    // plus the margin, which keeps the flat axis from having no thickness.
    box.p = Vector3f((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f);
    const Vector3f half((high.x - low.x) * 0.5f + grow, (high.y - low.y) * 0.5f + grow, (high.z - low.z) * 0.5f + grow);
    CastFilter filter(*this, layerMask, false);
    PhysicsKit::QueryFilter query;
    // No post filter is requested: CastFilter would drop an overlap reported with a distance of 0.
    query.flags = PhysicsKit::kQueryStatic | PhysicsKit::kQueryPreFilter | (staticOnly ? 0u : uint32_t(PhysicsKit::kQueryDynamic));
    query.callback = &filter;
    std::vector<PhysicsKit::QueryHit> touched;
    s_PhysicsScene->Overlap(PhysicsKit::Geometry::Box(half), box, query, touched);
    if (touched.empty())
        return 0;
    // The cap bounds the work per ray, since TouchedOnly searches the list linearly. Shapes past
    // it are not tested, and the warning is given once.
    if (touched.size() > kMaxSegmentShapes)
    {
        ReportMessageOnce(FormatString("Segment test: %u colliders overlap the segments; only the first %u are tested.",
                                       unsigned(touched.size()), unsigned(kMaxSegmentShapes)),
                          kWarningMode, 0);
        touched.resize(kMaxSegmentShapes);
    }
    // Each segment is a ray that may block only on the touched shapes.
    struct TouchedOnly : PhysicsKit::QueryFilterCallback
    {
        const std::vector<PhysicsKit::QueryHit>* touched;
        PhysicsKit::QueryHitType PreFilter(const PhysicsKit::FilterData&, PhysicsKit::Shape* shape, PhysicsKit::RigidActor*) override
        {
            // Triggers are skipped here even when the manager lets raycasts hit them.
            if (shape->IsTrigger())
                return PhysicsKit::QueryHitType::None;
            for (const PhysicsKit::QueryHit& hit : *touched)
                if (hit.shape == shape)
                    return PhysicsKit::QueryHitType::Block;
            return PhysicsKit::QueryHitType::None;
        }
        PhysicsKit::QueryHitType PostFilter(const PhysicsKit::FilterData&, const PhysicsKit::QueryHit&) override
        {
            return PhysicsKit::QueryHitType::Block;
        }
    } only;
    only.touched = &touched;
    PhysicsKit::QueryFilter rayQuery;
    // Keeps the static-only choice, and again no post filter, so a ray that starts inside a shape
    // is not refused for its distance.
    rayQuery.flags = query.flags;
    rayQuery.callback = &only;
    // A segment whose box meets none of the touched shapes' boxes casts no ray.
    std::vector<AABB> shapeBoxes;
    shapeBoxes.reserve(touched.size());
    for (const PhysicsKit::QueryHit& shape : touched)
    {
        MinMaxAABB box;
        shape.shape->GetWorldBounds(box.m_Min, box.m_Max);
        shapeBoxes.push_back(box.ToAABB());
    }
    int written = 0;
    for (size_t i = 0; i < segments.size(); ++i)
    {
        if (!SegmentBoundsIntersectAny(segments[i], shapeBoxes.data(), int(shapeBoxes.size())))
            continue;
        const Vector3f d(segments[i].end.x - segments[i].start.x, segments[i].end.y - segments[i].start.y,
                         segments[i].end.z - segments[i].start.z);
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // Protects the division by length below. A segment that is practically a point, or has a
        // NaN length, gives no hit.
        if (!(length > 1e-6f))
            continue;
        PhysicsKit::QueryHit block;
        if (!s_PhysicsScene->Raycast(segments[i].start, Vector3f(d.x / length, d.y / length, d.z / length), length, rayQuery, block))
            continue;
        Collider* collider = ColliderOfShape(block.shape);
        PhysicsSegmentHit hit;
        // Skipped segments leave gaps, so this index is what ties a hit to its input.
        hit.segmentIndex = int32_t(i);
        hit.point = block.position;
        hit.normal = block.normal;
        hit.colliderInstanceID = collider != nullptr ? collider->GetInstanceID() : 0;
        Rigidbody* body = RigidbodyOfActor(block.actor);
        // Without a rigidbody the collider's ID is used, so the field still identifies what was
        // hit.
        hit.bodyInstanceID = body != nullptr ? body->GetInstanceID() : hit.colliderInstanceID;
        hits.push_back(hit);
        ++written;
    }
    return written;
}

bool PhysicsManager::SphereCast(const Vector3f& origin, float radius, const Vector3f& direction, float maxDistance, uint32_t layerMask,
                                RaycastHit* hit) const
{
    if (s_PhysicsScene == nullptr)
        return false;
    CastFilter filter(*this, layerMask, true);
    PhysicsKit::QueryHit block;
    PhysicsKit::Pose pose;
    pose.p = origin;
    // Follows the same rules as Raycast; the post filter drops shapes the sphere already touches
    // at distance 0.
    if (!s_PhysicsScene->Sweep(PhysicsKit::Geometry::Sphere(radius), pose, direction, KitDistance(maxDistance), CastQuery(filter), block))
        return false;
    if (hit != nullptr)
        ConvertKitRaycastHit(block, *hit);
    return true;
}

std::vector<Collider*> PhysicsManager::OverlapSphere(const Vector3f& centre, float radius, uint32_t layerMask) const
{
    std::vector<Collider*> result;
    if (s_PhysicsScene == nullptr)
        return result;
    CastFilter filter(*this, layerMask, false);
    PhysicsKit::QueryFilter query;
    // Without the post filter for the same reason as in IntersectSegments: an overlap has no
    // travelled distance to judge.
    query.flags = PhysicsKit::kQueryStatic | PhysicsKit::kQueryDynamic | PhysicsKit::kQueryPreFilter;
    query.callback = &filter;
    PhysicsKit::Pose pose;
    pose.p = centre;
    std::vector<PhysicsKit::QueryHit> hits;
    s_PhysicsScene->Overlap(PhysicsKit::Geometry::Sphere(radius), pose, query, hits);
    for (const PhysicsKit::QueryHit& hit : hits)
        if (Collider* collider = ColliderOfShape(hit.shape))
            result.push_back(collider);
    return result;
}

// Adding a body twice keeps one entry. The interpolation count is invalidated here and in
// RemoveRigidbody because it is a count over this list.
void PhysicsManager::AddRigidbody(Rigidbody& body)
{
    if (std::find(m_Rigidbodies.begin(), m_Rigidbodies.end(), &body) == m_Rigidbodies.end())
        m_Rigidbodies.push_back(&body);
    m_InterpolationCountValid = false;
}

void PhysicsManager::RemoveRigidbody(Rigidbody& body)
{
    m_Rigidbodies.erase(std::remove(m_Rigidbodies.begin(), m_Rigidbodies.end(), &body), m_Rigidbodies.end());
    m_InterpolationCountValid = false;
}

// Recounts only after the list has changed or Rigidbody's change counter has moved. Comparing for
// inequality, not order, still works if the counter wraps.
bool PhysicsManager::AnyBodyInterpolates()
{
    const uint32_t changes = Rigidbody::GetInterpolationChanges();
    if (!m_InterpolationCountValid || changes != m_InterpolationChangesCounted)
    {
        m_InterpolatingBodies = 0;
        for (const Rigidbody* body : m_Rigidbodies)
            if (body->GetInterpolation() != Rigidbody::kNoInterpolation)
                ++m_InterpolatingBodies;
        m_InterpolationChangesCounted = changes;
        m_InterpolationCountValid = true;
    }
    return m_InterpolatingBodies > 0;
}

// Puts the body in exactly one list, which FixedStep walks from index 0 upwards. Negative depths
// go to list 0 and deep ones to the last list.
void PhysicsManager::SetRigidbodyDepth(int depth, Rigidbody& body)
{
    if (depth >= kRigidbodyDepthLists - 1)
    {
        ErrorString("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
        depth = kRigidbodyDepthLists - 1;
    }
    RemoveFromOrderingList(body);
    m_DepthLists[std::max(depth, 0)].push_back(&body);
    body.m_OrderingList = std::max(depth, 0);
}

void PhysicsManager::RemoveFromOrderingList(Rigidbody& body)
{
    // -1 means the body is in no list, so removing it twice is harmless.
    if (body.m_OrderingList < 0)
        return;
    std::vector<Rigidbody*>& list = m_DepthLists[body.m_OrderingList];
    list.erase(std::remove(list.begin(), list.end(), &body), list.end());
    body.m_OrderingList = -1;
}

// ProcessTriggerEvents picks a pair's list once, when the touch begins. This lets pairs already
// touching receive stay messages too; the entry in m_TriggerTouches remains, and the end of the
// touch clears both.
void PhysicsManager::AddTriggerStaysForCollider(Collider& collider)
{
    for (auto& [key, pair] : m_TriggerTouches)
        if (pair.first == &collider || pair.second == &collider)
            m_TriggerStays[key] = pair;
}

void PhysicsManager::AddTriggerStaysForRigidbody(Rigidbody& body)
{
    for (auto& [key, pair] : m_TriggerTouches)
        if (pair.first->GetRigidbody() == &body || pair.second->GetRigidbody() == &body)
            m_TriggerStays[key] = pair;
}

// Both lists: a pair that stays holds the same colliders, which must not be
// read once they are gone.
void PhysicsManager::ForgetTriggerPairsOfCollider(Collider& collider)
{
    for (auto* pairs : {&m_TriggerTouches, &m_TriggerStays})
        pairs->EraseIf([&](const auto& entry) { return entry.second.first == &collider || entry.second.second == &collider; });
}

void PhysicsManager::ForgetTriggerPairsOfRigidbody(Rigidbody& body)
{
    for (auto* pairs : {&m_TriggerTouches, &m_TriggerStays})
        pairs->EraseIf([&](const auto& entry)
                       { return entry.second.first->GetRigidbody() == &body || entry.second.second->GetRigidbody() == &body; });
}

// Called by the kit with the contacts of a step. Nothing is sent from here; ProcessCollisions does
// that after the poses have been written back.
void PhysicsManager::OnContact(const PhysicsKit::ContactPairHeader& header, const PhysicsKit::ContactPair* pairs, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const PhysicsKit::ContactPair& pair = pairs[i];
        CollisionRecord record;
        record.events = pair.events;
        record.rigidbodies[0] = RigidbodyOfActor(header.actors[0]);
        record.rigidbodies[1] = RigidbodyOfActor(header.actors[1]);
        record.colliders[0] = ColliderOfShape(pair.shapes[0]);
        record.colliders[1] = ColliderOfShape(pair.shapes[1]);
        // Shapes without a collider have no one to tell, so the pair is dropped.
        if (record.colliders[0] == nullptr || record.colliders[1] == nullptr)
            continue;
        // At most 16 points are kept, and the impulse is the sum over those: (0, 2, 0) and (0, 3,
        // 0) give (0, 5, 0).
        for (size_t p = 0; p < pair.points.size() && p < 16; ++p)
        {
            ContactPointNode node;
            node.colliders[0] = record.colliders[0];
            node.colliders[1] = record.colliders[1];
            node.point = pair.points[p].position;
            node.normal = pair.points[p].normal;
            record.contacts.push_back(node);
            record.impulse += pair.points[p].impulse;
        }
        // A static actor counts as standing still: a body moving at (0, -3, 0) against a static
        // floor on side 1 gives a relative velocity of (0, -3, 0).
        Vector3f v0 = header.actors[0]->IsDynamic() ? header.actors[0]->GetLinearVelocity() : Vector3f();
        Vector3f v1 = header.actors[1]->IsDynamic() ? header.actors[1]->GetLinearVelocity() : Vector3f();
        record.relativeVelocity = Vector3f(v0.x - v1.x, v0.y - v1.y, v0.z - v1.z);
        m_Collisions.push_back(std::move(record));
    }
}

void PhysicsManager::OnTrigger(const PhysicsKit::TriggerPair* pairs, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const PhysicsKit::TriggerPair& pair = pairs[i];
        TriggerPairKey key(pair.triggerShape, pair.otherShape);
        // A removed shape ends the pair without an exit message, and its collider is not looked
        // up.
        if (pair.removedShape)
        {
            m_TriggerStays.Erase(key);
            m_TriggerTouches.Erase(key);
            continue;
        }
        TriggerEventRecord record;
        record.status = pair.status;
        record.trigger = ColliderOfShape(pair.triggerShape);
        record.other = ColliderOfShape(pair.otherShape);
        m_TriggerEvents.push_back(record);
    }
}

void PhysicsManager::OnConstraintBreak(PhysicsKit::Joint* const* joints, uint32_t count)
{
    // Stores instance IDs rather than pointers, since a joint can be destroyed before
    // ProcessJointBreaks runs.
    for (uint32_t i = 0; i < count; ++i)
        if (Joint* joint = static_cast<Joint*>(joints[i]->userData))
            m_BrokenJoints.push_back(joint->GetInstanceID());
}

namespace
{
// Null when the object is gone or is not a joint, so the downcast is made only after the class has
// been checked.
Joint* LiveJointOfID(int32_t id)
{
    Object* object = Object::IDToPointer(id);
    return object != nullptr && Object::IsDerivedFrom(object->GetClassID(), ClassID::Joint) ? static_cast<Joint*>(object) : nullptr;
}
} // namespace

// A broken joint tells its game object how hard it was pulled, then goes.
void PhysicsManager::ProcessJointBreaks()
{
    std::vector<int32_t> broken;
    broken.swap(m_BrokenJoints);
    for (int32_t id : broken)
    {
        Joint* joint = LiveJointOfID(id);
        if (joint == nullptr)
            continue;
        if (joint->GetGameObjectPtr() != nullptr && joint->GetGameObject().IsActiveInHierarchy())
        {
            Vector3f force, torque;
            joint->GetConstraintForce(force, torque);
            MessageData data;
            data.SetFloat(Magnitude(force));
            joint->GetGameObject().SendMessageAny(kOnJointBreak, data);
        }
        // Looked up again because a handler of the message may have destroyed the joint.
        joint = LiveJointOfID(id);
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr)
        {
            // FixedStep forbids immediate destruction while messages run. It is allowed for this
            // one call and forbidden again, so this method must be called from inside that
            // section.
            SetDisableImmediateDestruction(false);
            DestroyObjectWithChecks(joint, true);
            SetDisableImmediateDestruction(true);
        }
    }
}

void PhysicsManager::FixedStep(float dt)
{
    // Comes before the scene test, so refused mesh colliders are reported even when the kit is not
    // running.
    ReportQueuedMeshColliderMessages();
    if (s_PhysicsScene == nullptr)
        return;
    // Only interpolation reads the flags reset here, and only of bodies
    // that interpolate: with none, the flags wait for the first one.
    if (AnyBodyInterpolates())
        for (Rigidbody* body : m_Rigidbodies)
        {
            body->m_SkipInterpolation = false;
            if (body->GetInterpolation() == Rigidbody::kInterpolate && body->GetActor() != nullptr)
            {
                // Taken before simulating: this pose is the start point from which
                // InterpolateRigidbodies blends towards the new one.
                PhysicsKit::Pose pose = body->GetActor()->GetGlobalPose();
                body->m_PreviousPosition = pose.p;
                body->m_PreviousRotation = pose.q;
            }
        }
    // Vehicles are updated before the simulation, so that this step includes their effect on the
    // bodies.
    VehicleRegistry::UpdateVehicles(dt);
    SimulateAndFetch(*s_PhysicsScene, s_DynamicsCompletionTask, dt);
    m_TotalSimulatedTime += dt;

    // Parents before children, so a child's pose lands on its parent's new
    // one. Shapes and moving bodies must not follow their own motion back
    // into the kit; bodies that were not simulated still follow transforms
    // moved with their parents.
    m_ColliderTransformMessages = false;
    for (const std::vector<Rigidbody*>& list : m_DepthLists)
        for (Rigidbody* body : list)
        {
            // Sleeping bodies have not moved, so their constraints need no correction. Awake ones
            // are corrected first, so that the pose written back already obeys them.
            if (body->GetConstraints() != 0 && body->GetActor() != nullptr && !body->GetActor()->IsSleeping())
                body->ApplyConstraints();
            body->WriteBackPose();
        }
    m_ColliderTransformMessages = true;

    SetDisableImmediateDestruction(true);
    // Events come before stays, so a pair that starts touching with a stay receiver gets enter and
    // then stay in the same step, while a pair that ended gets exit and no stay.
    ProcessTriggerEvents();
    ProcessTriggerStays();
    ProcessCollisions();
    ProcessJointBreaks();
    SetDisableImmediateDestruction(false);
}

// Undoes what InterpolateRigidbodies displayed by putting the kit's pose back into the transform.
// No notification is sent, as the kit already has this pose.
void PhysicsManager::RestorePhysicsPoses()
{
    for (Rigidbody* body : m_Rigidbodies)
    {
        if (body->GetInterpolation() == Rigidbody::kNoInterpolation || body->GetActor() == nullptr || body->IsSleeping())
            continue;
        PhysicsKit::Pose pose = body->GetActor()->GetGlobalPose();
        body->GetTransform().SetPositionAndRotationWithoutNotification(pose.p, pose.q);
    }
}

void PhysicsManager::InterpolateRigidbodies()
{
    TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr || !AnyBodyInterpolates())
        return;
    // Both flags stay down while displayed poses are set, so they are not taken for user moves and
    // sent to the kit. The loop has no early return, so they are raised again below.
    m_ColliderTransformMessages = false;
    m_RigidbodyTransformMessages = false;
    float delta = float(time->GetCurFrameTime()) - float(time->GetCurFixedTime());
    float fixed = time->GetFixedDeltaTime();
    // With frame time 1.03, fixed time 1.02 and a step of 0.02, delta is 0.01 and t is 0.5. A step
    // of 0 gives t = 1, the newest pose.
    float t = std::clamp(fixed > 0.0f ? delta / fixed : 1.0f, 0.0f, 1.0f);
    for (Rigidbody* body : m_Rigidbodies)
    {
        if (body->m_SkipInterpolation || body->GetActor() == nullptr || body->IsSleeping())
            continue;
        PhysicsKit::Pose pose = body->GetActor()->GetGlobalPose();
        Vector3f position;
        Quaternionf rotation;
        if (body->GetInterpolation() == Rigidbody::kExtrapolate)
        {
            Vector3f v = body->GetActor()->GetLinearVelocity();
            // Extrapolation uses delta itself, without the clamp: at speed 5 and delta 0.01 the
            // body is shown 0.05 ahead.
            position = Vector3f(pose.p.x + delta * v.x, pose.p.y + delta * v.y, pose.p.z + delta * v.z);
            Vector3f w = body->GetActor()->GetAngularVelocity();
            float speed = std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z);
            rotation = pose.q;
            // Avoids dividing by a speed near zero; such a body keeps the simulated rotation.
            if (speed > 1e-5f)
            {
                // Dividing by speed here turns w into a unit axis times the sine of half the
                // angle. For w = (0, 2, 0) and delta 0.01 the half angle is 0.01, so q is about
                // (0, 0.01, 0, 0.99995).
                float s = std::sin(speed * delta * 0.5f) / speed;
                Quaternionf q(w.x * s, w.y * s, w.z * s, std::cos(speed * delta * 0.5f));
                float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
                q = length < 1e-5f ? Quaternionf() : Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
                // The spin is multiplied on the left, so it turns about world axes after the
                // body's own rotation.
                rotation = q * pose.q;
            }
        }
        else if (body->GetInterpolation() == Rigidbody::kInterpolate)
        {
            const Vector3f& p0 = body->m_PreviousPosition;
            // With t = 0.25, a previous x of 0 and a current x of 4, the body is shown at 1.
            position = Vector3f(t * pose.p.x + (1 - t) * p0.x, t * pose.p.y + (1 - t) * p0.y, t * pose.p.z + (1 - t) * p0.z);
            rotation = QuaternionSlerp(body->m_PreviousRotation, pose.q, t);
        }
        else
            continue;
        body->GetTransform().SetPositionAndRotation(position, rotation);
    }
    m_ColliderTransformMessages = true;
    m_RigidbodyTransformMessages = true;
}

namespace
{
MessageData PhysicsColliderArgument(Collider& collider)
{
    MessageData data;
    data.SetPointer(&collider, ClassID::Collider);
    return data;
}

// Where a collider's messages go: its rigidbody, or itself without one.
Component& PhysicsReceiverOf(Collider& collider)
{
    Rigidbody* body = collider.GetRigidbody();
    return body != nullptr ? static_cast<Component&>(*body) : static_cast<Component&>(collider);
}
} // namespace

// Sends to the trigger's object first, then to the other side's receiver. Two more sends cover
// bodies on a different object: a child trigger under a rigidbody parent informs both child and
// parent, and another trigger under its own body is told as well as that body.
void PhysicsManager::SendTriggerMessage(Collider& trigger, Collider& other, const MessageIdentifier& message)
{
    MessageData withOther = PhysicsColliderArgument(other);
    MessageData withTrigger = PhysicsColliderArgument(trigger);
    trigger.GetGameObject().SendMessageAny(message, withOther);
    Component& otherReceiver = PhysicsReceiverOf(other);
    otherReceiver.SendMessageAny(message, withTrigger);
    // The object comparison avoids a second delivery when the body and the collider share a game
    // object.
    if (&otherReceiver != &other && otherReceiver.GetGameObjectPtr() != other.GetGameObjectPtr() && other.GetIsTrigger())
        other.SendMessageAny(message, withTrigger);
    Rigidbody* triggerBody = trigger.GetRigidbody();
    if (triggerBody != nullptr && triggerBody->GetGameObjectPtr() != trigger.GetGameObjectPtr())
        triggerBody->SendMessageAny(message, withOther);
}

void PhysicsManager::ProcessTriggerEvents()
{
    // Handlers may cause new events; these go to the emptied member list and are not mixed into
    // this loop.
    std::vector<TriggerEventRecord> events;
    events.swap(m_TriggerEvents);
    for (const TriggerEventRecord& record : events)
    {
        // A collider may have lost its shape since the event was recorded, for example in an
        // earlier handler. Its pair can no longer be keyed, so it is passed over.
        if (record.trigger == nullptr || record.other == nullptr || record.trigger->GetShape() == nullptr ||
            record.other->GetShape() == nullptr)
            continue;
        TriggerPairKey key(record.trigger->GetShape(), record.other->GetShape());
        if (record.status == PhysicsKit::kPairNotifyTouchLost)
        {
            m_TriggerStays.Erase(key);
            m_TriggerTouches.Erase(key);
            SendTriggerMessage(*record.trigger, *record.other, kOnTriggerExit);
        }
        else if (record.status == PhysicsKit::kPairNotifyTouchFound)
        {
            // One side listening for stay is enough. The pair goes into exactly one list, so later
            // stay messages cost nothing for pairs without a listener.
            bool stay = (record.trigger->GetGameObject().GetSupportedMessages() | record.other->GetGameObject().GetSupportedMessages()) &
                        PhysicsFilter::kMessageTriggerStayBit;
            (stay ? m_TriggerStays : m_TriggerTouches)[key] = TriggerPairColliders(record.trigger, record.other);
            SendTriggerMessage(*record.trigger, *record.other, kOnTriggerEnter);
        }
    }
}

// Works on a copy of the keys, because handlers can add or erase pairs while messages go out. Each
// pair is looked up again just before its message.
void PhysicsManager::ProcessTriggerStays()
{
    std::vector<TriggerPairKey> keys;
    for (auto& [key, pair] : m_TriggerStays)
        keys.push_back(key);
    for (const TriggerPairKey& key : keys)
    {
        const TriggerPairColliders* pair = m_TriggerStays.Find(key);
        if (pair == nullptr)
            continue;
        Collider* trigger = pair->first;
        Collider* other = pair->second;
        // A collider that rebuilt its shape no longer matches the key, so the old entry is dropped
        // without a message.
        if (trigger->GetShape() != key.first || other->GetShape() != key.second)
        {
            m_TriggerStays.Erase(key);
            continue;
        }
        SendTriggerMessage(*trigger, *other, kOnTriggerStay);
    }
}

// Side 0 or 1 chooses the receiver, a rigidbody before its collider. The side is written into the
// shared record before each send, so the receiver can tell which half is its own.
void PhysicsManager::SendCollisionMessage(CollisionRecord& record, int side, const MessageIdentifier& message)
{
    record.receivingSide = uint8_t(side);
    Component* receiver = record.rigidbodies[side] != nullptr ? static_cast<Component*>(record.rigidbodies[side])
                                                              : static_cast<Component*>(record.colliders[side]);
    if (receiver == nullptr || receiver->GetGameObjectPtr() == nullptr)
        return;
    MessageData data;
    if (s_CollisionConverter != nullptr)
    {
        // Checked first so that no script object is made for a receiver without a handler.
        if (!receiver->GetGameObject().WillHandleMessage(message))
            return;
        data.SetScriptObject(s_CollisionConverter(record));
    }
    else
        data.SetPointer(&record, kMessageParameterCollision);
    receiver->SendMessageAny(message, data);
}

// One record can carry several event bits, which are delivered as enter, exit, then stay, with
// side 0 before side 1.
void PhysicsManager::ProcessCollisions()
{
    std::vector<CollisionRecord> records;
    records.swap(m_Collisions);
    for (CollisionRecord& record : records)
    {
        if (record.events & PhysicsKit::kPairNotifyTouchFound)
        {
            SendCollisionMessage(record, 0, kOnCollisionEnter);
            SendCollisionMessage(record, 1, kOnCollisionEnter);
        }
        if (record.events & PhysicsKit::kPairNotifyTouchLost)
        {
            SendCollisionMessage(record, 0, kOnCollisionExit);
            SendCollisionMessage(record, 1, kOnCollisionExit);
        }
        if (record.events & PhysicsKit::kPairNotifyTouchPersists)
        {
            SendCollisionMessage(record, 0, kOnCollisionStay);
            SendCollisionMessage(record, 1, kOnCollisionStay);
        }
    }
}

// Sent straight from the given record, without a queue. Without a converter the receiver gets a
// pointer to the caller's record, which it should not keep after the call.
void PhysicsManager::SendControllerHit(const ControllerHitRecord& record)
{
    if (record.controller == nullptr || record.controller->GetGameObjectPtr() == nullptr)
        return;
    MessageData data;
    if (s_ControllerHitConverter != nullptr)
        data.SetScriptObject(s_ControllerHitConverter(record));
    else
        data.SetPointer(&record, kOnControllerColliderHit.parameterType);
    record.controller->SendMessageAny(kOnControllerColliderHit, data);
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(PhysicsManager)
VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(PhysicsManager, &PhysicsManager::InitializeClass, nullptr, &PhysicsManager::CleanupClass)
