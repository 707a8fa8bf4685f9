/*
 * Builds the physics of a terrain from its TerrainData. Create is the centre: it tears down the
 * old state, makes the height-field shape, links the collider to the heightmap and, in a playing
 * world, adds the tree colliders. Changes of data, of the tree setting or of the heightmap all
 * lead back to Create, while a moved transform only goes through UpdatePose. Tree shapes are
 * grouped on static actors, one for each used cell of a square grid, and copy their filter data
 * and contact settings from the terrain shape, which must therefore exist first. Cleanup also runs
 * when the terrain data announces its destruction.
 */
#include "Runtime/Simulation/Terrain/TerrainCollider.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/HierarchyQueries.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Serialize/TypeTreeConversion.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Simulation/Physics/PhysicsManager.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "Runtime/Simulation/Terrain/TerrainData.h"

int TerrainTreeColliderGridSize(size_t treeCount)
{
    // Without this exit the result would be 1, since the search below never goes under one cell a
    // side.
    if (treeCount == 0)
        return 0;
    // An integer ceiling: the float sum sqrt(n / 64) + 0.99999994 rounds up
    // to 2 already at 64 trees.
    const size_t cells = (treeCount + 63) / 64;
    // The root is only a first guess that the two loops correct in whole numbers. For 300 trees,
    // cells is 5 and the guess 2; 2 * 2 is less than 5, so the side becomes 3. For 65 trees, cells
    // is 2 and the side goes from 1 to 2.
    size_t side = size_t(std::sqrt(double(cells)));
    while (side * side < cells)
        ++side;
    // Takes back a guess that was rounded too high, so the result is the smallest side whose
    // square holds all the cells.
    while (side > 1 && (side - 1) * (side - 1) >= cells)
        --side;
    return int(side);
}

namespace
{
void TerrainColliderChangedHandler(Component* receiver, int, MessageData& data)
{
    // Compares the whole value, not a bit, so other change flags pass without effect. TerrainData
    // sends this before it clears its databases, so Cleanup can still reach the heightmap to
    // unlink.
    if (data.GetInt() == kTerrainWillBeDestroyed)
        static_cast<TerrainCollider*>(receiver)->Cleanup();
}

// One usable collider of a tree prefab, gathered once per prototype and reused for every tree of
// that kind. It points at the prefab's collider, whose sizes are read later, so it must not
// outlive the CreateTreeColliders call.
struct TreeColliderDescriptor
{
    int32_t classID;
    Collider* collider;
    Quaternionf rotation;
    Vector3f center;
    uint32_t layer;
};

// The collider's centre and rotation relative to the prefab's root.
void TreeColliderPose(const Collider& collider, const Transform& root, Vector3f& center, Quaternionf& rotation)
{
    // Each collider class has its own GetCenter, hence the casts.
    Vector3f local;
    if (const BoxCollider* box = dynamic_cast<const BoxCollider*>(&collider))
        local = box->GetCenter();
    else if (const SphereCollider* sphere = dynamic_cast<const SphereCollider*>(&collider))
        local = sphere->GetCenter();
    else if (const CapsuleCollider* capsule = dynamic_cast<const CapsuleCollider*>(&collider))
        local = capsule->GetCenter();
    const Transform* transform = collider.GetGameObject().QueryComponent<Transform>();
    const Vector3f world = transform != nullptr ? transform->TransformPoint(local) : local;
    // Going through world space folds in every transform between the collider and the prefab's
    // root, so a collider on a nested child gets its proper offset.
    center = root.InverseTransformPoint(world);
    const Quaternionf rootRotation = root.GetRotation();
    // Negating x, y and z gives the inverse only for a quaternion of unit length, which a rotation
    // is.
    const Quaternionf inverse(-rootRotation.x, -rootRotation.y, -rootRotation.z, rootRotation.w);
    rotation = transform != nullptr ? inverse * transform->GetRotation() : Quaternionf();
}
} // namespace

TerrainCollider::TerrainCollider(MemLabelIdentifier label, ObjectCreationMode mode) : Collider(label, mode), m_TreeActors(kMemTerrainPhysics) {}

TerrainCollider::~TerrainCollider() = default;

VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(TerrainCollider, &TerrainCollider::InitializeClass, nullptr, nullptr)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(TerrainCollider)

void TerrainCollider::InitializeClass()
{
    // Lets data stored under the old name m_CreateTreeColliders load into m_EnableTreeColliders.
    RegisterAllowNameConversion("TerrainCollider", "m_CreateTreeColliders", "m_EnableTreeColliders");
    RegisterMessageHandler(ClassID::TerrainCollider, kOnTerrainChanged, &TerrainColliderChangedHandler, kMessageParameterInt);
}

void TerrainCollider::CleanupBeforeDestroy()
{
    // The heightmap holds a reference to this collider, so the link has to go before the object
    // does.
    Unlink();
    Super::CleanupBeforeDestroy();
}

void TerrainCollider::SetIsTrigger(bool)
{
    WarningStringObject("TerrainColliders can no longer act as triggers since Velko 5.0", GetInstanceID());
}

void TerrainCollider::Unlink()
{
    // Safe to repeat: the pointer is nulled after the first call, and a collider that was never
    // linked has nothing to remove.
    if (m_Heightmap != nullptr)
        m_Heightmap->RemoveCollider(*this);
    m_Heightmap = nullptr;
}

void TerrainCollider::DestroyTreeActors()
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    // Cells that no tree fell into hold null, so each entry is tested.
    for (PhysicsKit::RigidActor* actor : m_TreeActors)
        if (actor != nullptr && scene != nullptr)
            scene->ReleaseActor(actor);
    m_TreeActors.clear();
}

void TerrainCollider::Cleanup()
{
    // The base drops the terrain shape first; afterwards no tree actor or heightmap link remains,
    // which is the state Create starts from.
    Collider::Cleanup();
    DestroyTreeActors();
    Unlink();
}

PhysicsKit::Geometry TerrainCollider::ScaledGeometry() const
{
    TerrainData* data = m_TerrainData;
    ITerrainManager* manager = GetITerrainManager();
    if (data == nullptr || manager == nullptr)
        return PhysicsKit::Geometry();
    // An empty Geometry stands for failure here; Create recognises it by its null heightField.
    PhysicsKit::HeightField* field = manager->GetPhysicsHeightfield(data->m_Heightmap);
    if (field == nullptr)
        return PhysicsKit::Geometry();
    const Vector3f& scale = data->m_Heightmap.GetScale();
    // Stored heights are scaled so that a sample of kHeightmapFullHeight comes out scale.y high; x
    // and z are the spacing between samples.
    return PhysicsKit::Geometry::HeightFieldOf(field, scale.y / kHeightmapFullHeight, scale.x, scale.z);
}

void TerrainCollider::WorldPose(Vector3f& position, Quaternionf& rotation) const
{
    const Transform* transform = GetGameObject().QueryComponent<Transform>();
    position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    // Terrains never turn.
    rotation = Quaternionf();
}

void TerrainCollider::Create()
{
    // Runs before the data is tested, so setting a null TerrainData still removes the old shape,
    // tree actors and link.
    Cleanup();
    TerrainData* data = m_TerrainData;
    if (data == nullptr)
        return;
    const PhysicsKit::Geometry geometry = ScaledGeometry();
    if (geometry.heightField == nullptr)
        return;
    const Vector3f size = data->m_Heightmap.GetSize();
    // The reciprocal turns a terrain-local position into a 0 to 1 fraction by multiplying: a width
    // of 500 gives 0.002, and 250 * 0.002 is 0.5.
    m_InverseSize = Vector3f(1.0f / size.x, 1.0f / size.y, 1.0f / size.z);
    CreateShape(geometry);
    // The link is made only for a shape that exists, and Unlink later undoes exactly this
    // registration.
    if (GetShape() != nullptr)
    {
        m_Heightmap = &data->m_Heightmap;
        m_Heightmap->AddCollider(*this);
    }
    // Outside a playing world the terrain has only its height field. CreateTreeColliders checks
    // for the shape itself, so a failed CreateShape adds no trees.
    if (m_EnableTreeColliders && IsWorldPlaying())
        CreateTreeColliders();
}

// Works in two passes: first it describes the colliders of every prototype, then it places a
// scaled copy of them at each tree. A failure in the second pass removes all tree actors but
// leaves the terrain shape in place.
void TerrainCollider::CreateTreeColliders()
{
    TerrainData* data = m_TerrainData;
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (data == nullptr || scene == nullptr || GetShape() == nullptr)
        return;
    const TerrainTreeDatabase& trees = data->m_TreeDatabase;
    // Sized to all prototypes, even those without a prefab, because tree.index addresses this list
    // directly.
    std::vector<std::vector<TreeColliderDescriptor>> descriptors(trees.m_TreePrototypes.size());
    bool any = false;
    for (size_t p = 0; p < trees.m_TreePrototypes.size(); ++p)
    {
        GameObject* prefab = trees.m_TreePrototypes[p].prefab;
        if (prefab == nullptr)
            continue;
        const Transform* root = prefab->QueryComponent<Transform>();
        std::vector<Component*> colliders;
        GetComponentsInChildren(*prefab, true, ClassID::Collider, colliders);
        for (Component* component : colliders)
        {
            Collider* collider = static_cast<Collider*>(component);
            if (!collider->GetEnabled() || !collider->GetGameObject().IsSelfActive())
                continue;
            const int32_t classID = collider->GetClassID();
            // Other collider kinds are skipped with a warning, which lets the placing code below
            // treat whatever is not a capsule or sphere as a box.
            if (classID != ClassID::SphereCollider && classID != ClassID::CapsuleCollider && classID != ClassID::BoxCollider)
            {
                WarningStringObject(
                    FormatString("TerrainCollider: %s is not supported on terrain at the moment.", collider->GetClassName()).c_str(),
                    prefab->GetInstanceID());
                continue;
            }
            TreeColliderDescriptor d{classID, collider, Quaternionf(), Vector3f(), collider->GetGameObject().GetLayer()};
            if (root != nullptr)
                TreeColliderPose(*collider, *root, d.center, d.rotation);
            descriptors[p].push_back(d);
            any = true;
        }
    }
    // With no usable collider on any prototype, no grid or actor is made.
    if (!any)
        return;
    const int d = TerrainTreeColliderGridSize(trees.m_TreeInstances.size());
    // Actors are made on demand below; null marks a cell that has had no tree yet. With no trees
    // the grid is empty and the placing loop does not run.
    m_TreeActors.assign(size_t(d) * size_t(d), nullptr);
    PhysicsKit::Pose actorPose;
    // Every actor sits at the terrain's own pose, so shape positions are terrain-local and
    // UpdatePose can give all actors the same pose.
    WorldPose(actorPose.p, actorPose.q);
    PhysicsKit::Material* material = KitMaterial();
    if (material == nullptr)
        material = GetDefaultKitMaterial();
    const Vector3f size = data->m_Heightmap.GetSize();
    PhysicsKit::Shape* terrainShape = GetShape();
    for (const TreeInstance& tree : trees.m_TreeInstances)
    {
        // A tree may name a prototype that the list does not hold; such trees get no collider.
        if (tree.index < 0 || size_t(tree.index) >= descriptors.size())
            continue;
        // Tree positions are fractions of the terrain size. With d = 3, x = 0.5 and z = 0.9 give 1
        // + 3 * 2 = cell 7. At x = z = 1 the sum is 12, which the clamp brings to 8. The cell only
        // chooses the actor; the shape's place comes from the tree position itself.
        int cell = int(float(d) * tree.position.x) + d * int(float(d) * tree.position.z);
        cell = std::clamp(cell, 0, d * d - 1);
        // A reference into the array, so assigning to it fills the cell. It must not be used after
        // DestroyTreeActors, which empties the array.
        PhysicsKit::RigidActor*& actor = m_TreeActors[size_t(cell)];
        if (actor == nullptr)
        {
            actor = scene->CreateStaticActor(actorPose);
            if (actor == nullptr)
            {
                ErrorStringObject("Could not create tree colliders. Maybe there are more trees than the physics kit can handle?", GetInstanceID());
                DestroyTreeActors();
                return;
            }
        }
        // Width scales x and z, height scales y, for offsets and sizes alike.
        const float w = tree.widthScale, h = tree.heightScale;
        for (const TreeColliderDescriptor& desc : descriptors[size_t(tree.index)])
        {
            PhysicsKit::Pose local;
            local.q = desc.rotation;
            local.p = Vector3f(size.x * tree.position.x + w * desc.center.x, size.y * tree.position.y + h * desc.center.y,
                               size.z * tree.position.z + w * desc.center.z);
            PhysicsKit::Geometry geometry;
            if (desc.classID == ClassID::CapsuleCollider)
            {
                const CapsuleCollider* capsule = static_cast<const CapsuleCollider*>(desc.collider);
                const float radius = capsule->GetRadius() * w;
                // The kit wants half the length between the cap centres. Radius 0.5 and height 2
                // give 1 - 0.5 = 0.5; a capsule shorter than its two caps would go negative, so it
                // is held at 0 and acts as a sphere.
                geometry = PhysicsKit::Geometry::Capsule(radius, std::max(0.0f, capsule->GetHeight() * h * 0.5f - radius));
                // The kit's capsule lies along x; tree capsules stand up.
                local.q = local.q * Quaternionf(0.0f, 0.0f, 0.70710678f, 0.70710678f);
            }
            else if (desc.classID == ClassID::SphereCollider)
                geometry = PhysicsKit::Geometry::Sphere(static_cast<const SphereCollider*>(desc.collider)->GetRadius() * w);
            else
            {
                const Vector3f boxSize = static_cast<const BoxCollider*>(desc.collider)->GetSize();
                // The kit takes half extents, hence the factor 0.5 on each side.
                geometry = PhysicsKit::Geometry::Box(Vector3f(boxSize.x * w * 0.5f, boxSize.y * h * 0.5f, boxSize.z * w * 0.5f));
            }
            PhysicsKit::Shape* shape = actor->CreateShape(geometry, material, local);
            if (shape == nullptr)
            {
                ErrorStringObject("Could not create tree colliders. Maybe there are more Trees than the physics kit can handle?", GetInstanceID());
                DestroyTreeActors();
                return;
            }
            shape->SetQueryShape(terrainShape->IsQueryShape());
            shape->SetContactOffset(terrainShape->GetContactOffset());
            // Sharing the terrain shape's userData makes a hit on a tree lead to the same owner as
            // a hit on the ground.
            shape->userData = terrainShape->userData;
            PhysicsKit::FilterData simulation = terrainShape->GetSimulationFilterData();
            // The low eight bits carry the layer. Only they change, to the layer of the prefab's
            // collider: 0x305 with layer 9 becomes 0x309. The query filter below gets the same
            // treatment.
            simulation.word0 = (simulation.word0 & ~0xFFu) | (desc.layer & 0xFFu);
            shape->SetSimulationFilterData(simulation);
            PhysicsKit::FilterData query = terrainShape->GetQueryFilterData();
            query.word0 = (query.word0 & ~0xFFu) | (desc.layer & 0xFFu);
            shape->SetQueryFilterData(query);
        }
    }
}

void TerrainCollider::UpdatePose()
{
    PhysicsKit::Pose pose;
    WorldPose(pose.p, pose.q);
    // Moves the existing actors rather than rebuilding. The tree actors must follow, or the trees
    // would stay behind the ground.
    if (GetShape() != nullptr && GetShape()->GetActor() != nullptr)
        GetShape()->GetActor()->SetGlobalPose(pose, true);
    for (PhysicsKit::RigidActor* actor : m_TreeActors)
        if (actor != nullptr)
            actor->SetGlobalPose(pose, true);
}

void TerrainCollider::TransformChanged(int mask)
{
    // A new scale changes nothing: the heightmap gives the size.
    Collider::TransformChanged(mask & ~8);
    if (GetShape() != nullptr)
        UpdatePose();
}

void TerrainCollider::SetTerrainData(PPtr<TerrainData> data)
{
    if (data == m_TerrainData)
        return;
    // Stored before Create, which reads its data from this field.
    m_TerrainData = data;
    Create();
}

void TerrainCollider::SetEnableTreeColliders(bool enable)
{
    if (enable == m_EnableTreeColliders)
        return;
    m_EnableTreeColliders = enable;
    // Without a shape there is nothing to rebuild; the new setting then takes effect at the next
    // Create.
    if (GetShape() != nullptr)
        Create();
}

void TerrainCollider::RecreateFromHeightmap()
{
    // The shape still refers to the former height field, so everything is built anew, trees
    // included.
    Create();
}

void TerrainPhysicsModule::CreateTerrainCollider(GameObject& gameObject, TerrainData* data)
{
    Component* component = AddComponentByName(gameObject, "TerrainCollider", nullptr);
    // The cast also covers a component that could not be added: null stays null and the data is
    // not set. For a new collider, SetTerrainData with real data goes straight on to Create.
    if (TerrainCollider* collider = dynamic_cast<TerrainCollider*>(component))
        collider->SetTerrainData(PPtr<TerrainData>(data));
}
