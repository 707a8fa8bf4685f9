/*
 * Lets other engine code use physics without knowing its classes: one object implements IPhysics
 * by forwarding to bodies, colliders, cloth and the manager, and free functions wrap the scene
 * queries. The object holds no data; it is created on install, deleted on removal, and null is
 * handed out at other times. Collision meshes leave as raw pointers that the caller owns and gives
 * back through ReleaseCollisionMesh. CookCollisionMesh writes the bytes that
 * CreateMeshFromCookedData reads, so the two must change together. The queries fetch the manager
 * at each call and find nothing without one.
 */
#include "Runtime/Simulation/Physics/PhysicsModuleInterfaces.h"

#include <cstring>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Rendering/Drawers/LensFlare.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Simulation/Physics/Cloth.h"
#include "Runtime/Simulation/Physics/IPhysics.h"
#include "Runtime/Simulation/Physics/MeshCollider.h"
#include "Runtime/Simulation/Physics/PhysicsManager.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"

namespace
{
// Cooked bytes: "VCM1", convex flag, vertex count, index count (all 32-bit),
// the vertices as float triples, then the 32-bit indices (none for a hull).
const char kCookedMeshMagic[4] = {'V', 'C', 'M', '1'};

void AppendWord(std::vector<uint8_t>& bytes, uint32_t value)
{
    // Copies the value in the machine's own byte order; the reader copies it back the same way, so
    // cooked data fits machines of one byte order.
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + 4);
}

class PhysicsModuleInterface final : public IPhysics
{
public:
    void SetRigidbodyState(Rigidbody& body, const RigidbodyState& state) override
    {
        // Without an actor the two pose calls change nothing, while both velocities are kept for
        // the next actor. The setters also zero velocity on frozen axes, so a state read back may
        // differ from the one given.
        body.SetPosition(state.position);
        body.SetRotation(state.rotation);
        body.SetVelocity(state.velocity);
        body.SetAngularVelocity(state.angularVelocity);
    }

    void GetRigidbodyState(const Rigidbody& body, RigidbodyState& state) override
    {
        state.position = body.GetPosition();
        state.rotation = body.GetRotation();
        state.velocity = body.GetVelocity();
        state.angularVelocity = body.GetAngularVelocity();
    }

    Vector3f GetRigidbodyVelocity(const Rigidbody& body) override { return body.GetVelocity(); }

    Vector3f GetGravity() override
    {
        PhysicsManager* manager = GetPhysicsManagerPtr();
        return manager != nullptr ? manager->GetGravity() : Vector3f();
    }

    void SetCapsuleHeight(CapsuleCollider& capsule, float height) override { capsule.SetHeight(height); }

    ScriptingObject* CreateCollisionObject(const CollisionRecord& record) override
    {
        return PhysicsManager::ConvertCollisionToScript(record);
    }

    int32_t GetColliderMaterialID(const Collider& collider) override
    {
        PhysicMaterial* material = collider.GetMaterial();
        // 0 stands for a collider without a material.
        return material != nullptr ? material->GetInstanceID() : 0;
    }

    int32_t GetMeshColliderMeshID(const MeshCollider& collider) override { return collider.GetSharedMesh().GetInstanceID(); }

    CollisionMesh* CreateCollisionMesh(const Mesh& mesh, bool convex, const Matrix4x4f& matrix, uint8_t scaleKind) override
    {
        // The leading colons pick the free function; without them the name would find this method,
        // which would call itself.
        return Hold(::CreateCollisionMesh(mesh, convex, matrix, scaleKind));
    }

    void CookCollisionMesh(const Mesh& mesh, bool convex, std::vector<uint8_t>& bytes) override
    {
        // Cleared before the mesh is made, so an empty result tells the caller that cooking
        // failed.
        bytes.clear();
        CollisionMeshPtr cooked = ::CreateCollisionMesh(mesh, convex, Matrix4x4f(), 0);
        if (cooked == nullptr)
            return;
        // Taken from the cooked mesh, not the source mesh, whose vertices may differ in number and
        // order.
        const std::vector<Vector3f>& vertices = convex ? cooked->convex->GetVertices() : cooked->triangles->GetVertices();
        static const std::vector<uint32_t> kNoIndices;
        const std::vector<uint32_t>& indices = convex ? kNoIndices : cooked->triangles->GetIndices();
        bytes.insert(bytes.end(), kCookedMeshMagic, kCookedMeshMagic + 4);
        AppendWord(bytes, convex ? 1u : 0u);
        AppendWord(bytes, uint32_t(vertices.size()));
        AppendWord(bytes, uint32_t(indices.size()));
        const uint8_t* v = reinterpret_cast<const uint8_t*>(vertices.data());
        bytes.insert(bytes.end(), v, v + vertices.size() * sizeof(Vector3f));
        const uint8_t* i = reinterpret_cast<const uint8_t*>(indices.data());
        bytes.insert(bytes.end(), i, i + indices.size() * sizeof(uint32_t));
    }

    void ReleaseCollisionMesh(CollisionMesh* mesh) override { delete mesh; }

    CollisionMesh* CreateMeshFromCookedData(bool convex, const void* data, uint32_t size) override
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        // The tests run left to right: the magic is compared only once the pointer is known to be
        // set and the 16 header bytes to be there.
        if (bytes == nullptr || size < 16 || std::memcmp(bytes, kCookedMeshMagic, 4) != 0)
            return nullptr;
        // Copied out rather than read in place, as the data may not be aligned for 32-bit reads.
        uint32_t words[3];
        std::memcpy(words, bytes + 4, sizeof(words));
        // Data cooked for the other kind is refused, and so is a hull that claims indices.
        if ((words[0] != 0) != convex || (convex && words[2] != 0))
            return nullptr;
        // The sum is 64-bit so that large counts cannot wrap to a small size. It must match
        // exactly, which refuses both truncated data and trailing bytes, and it bounds the
        // allocations below by the real size. Four vertices and two triangles need 16 + 4 * 12 + 6
        // * 4 = 88 bytes.
        const uint64_t need = 16ull + uint64_t(words[1]) * sizeof(Vector3f) + uint64_t(words[2]) * sizeof(uint32_t);
        if (need != size)
            return nullptr;
        std::vector<Vector3f> vertices(words[1]);
        std::vector<uint32_t> indices(words[2]);
        // An empty vector's data may be null, which memcpy may not be given.
        if (!vertices.empty())
            std::memcpy(vertices.data(), bytes + 16, vertices.size() * sizeof(Vector3f));
        if (!indices.empty())
            std::memcpy(indices.data(), bytes + 16 + vertices.size() * sizeof(Vector3f), indices.size() * sizeof(uint32_t));
        CollisionMeshPtr mesh = std::make_shared<CollisionMesh>();
        if (convex)
            mesh->convex = PhysicsKit::Cooking::CookConvexMesh(vertices.data(), uint32_t(vertices.size()), 256);
        else
            mesh->triangles =
                PhysicsKit::Cooking::CookTriangleMesh(vertices.data(), uint32_t(vertices.size()), indices.data(), uint32_t(indices.size()));
        // The kit refused to build the one kind asked for.
        if (mesh->convex == nullptr && mesh->triangles == nullptr)
            return nullptr;
        return Hold(mesh);
    }

    Rigidbody* FindRigidbody(const GameObject& gameObject) override { return gameObject.QueryComponent<Rigidbody>(); }
    void UpdateClothFromSkinnedMesh(Component& component, uint8_t* positions, uint8_t* normals, uint8_t* tangents, int stride,
                                    bool writeBack) override
    {
        // Other components are ignored; the class test makes the cast below valid.
        if (component.GetClassID() != ClassID::Cloth)
            return;
        Velko::Cloth& cloth = static_cast<Velko::Cloth&>(component);
        cloth.SetSkinnedInput(positions, normals, tangents, stride);
        if (writeBack)
            cloth.WriteSkinnedOutput();
    }

    void ReleaseKitObject(PhysicsKit::HeightField* object) override { delete object; }

    PhysicsKit::HeightField* CreateHeightField(const PhysicsKit::HeightFieldDesc& desc) override
    {
        // The caller becomes the owner and gives the field back through ReleaseKitObject, which
        // deletes it.
        return PhysicsKit::HeightField::Create(desc).release();
    }

    void FreeMemory(void* pointer) override
    {
        if (pointer != nullptr)
            ::operator delete(pointer);
    }

private:
    // Hands the caller a mesh of its own to release.
    static CollisionMesh* Hold(const CollisionMeshPtr& mesh)
    {
        if (mesh == nullptr)
            return nullptr;
        // The parts are moved, not copied, so the mesh behind the shared pointer is left with
        // neither. It must be one that nothing else goes on using, as the freshly made ones passed
        // in here are.
        CollisionMesh* held = new CollisionMesh();
        held->triangles = std::move(mesh->triangles);
        held->convex = std::move(mesh->convex);
        return held;
    }
};

} // namespace

int IntersectPhysicsSegments(const std::vector<PhysicsSegment>& segments, std::vector<PhysicsSegmentHit>& hits, uint32_t layerMask,
                             bool staticOnly)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // Without a manager the count is 0 and hits is not touched.
    return manager != nullptr ? manager->IntersectSegments(segments, hits, layerMask, staticOnly) : 0;
}

bool RaycastPhysicsScene(const PhysicsRay& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr && manager->Raycast(ray.origin, ray.direction, maxDistance, layerMask, &hit);
}

void RaycastAllPhysicsScene(const PhysicsRay& ray, float maxDistance, uint32_t layerMask, std::vector<RaycastHit>& hits)
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
    {
        // This refers to the manager's own result list, which its next RaycastAll overwrites,
        // hence the copy. The hits are appended: what the caller already had in the vector stays
        // in front.
        const std::vector<RaycastHit>& found = manager->RaycastAll(ray.origin, ray.direction, maxDistance, layerMask);
        hits.insert(hits.end(), found.begin(), found.end());
    }
}

GameObject* GetPhysicsHitGameObject(const RaycastHit& hit)
{
    if (hit.m_Collider == nullptr)
        return nullptr;
    // A collider that belongs to a body answers with the body's game object, even when it sits on
    // a child; a collider without one answers with its own.
    Rigidbody* body = hit.m_Collider->GetRigidbody();
    return body != nullptr ? body->GetGameObjectPtr() : hit.m_Collider->GetGameObjectPtr();
}

namespace
{
PhysicsModuleInterface* s_PhysicsInterface = nullptr;
}

IPhysics* GetPhysicsInterface()
{
    return s_PhysicsInterface;
}

void InstallPhysicsInterface()
{
    // A second install keeps the first object, so pointers already handed out stay valid.
    if (s_PhysicsInterface == nullptr)
        s_PhysicsInterface = new PhysicsModuleInterface();
}

void RemovePhysicsInterface()
{
    delete s_PhysicsInterface;
    // Set to null so that callers, who test the pointer before use, see the removal; removing
    // twice then does no harm.
    s_PhysicsInterface = nullptr;
}

namespace
{
// Lens flares are hidden by any collider on the line to their source.
bool FlareSegmentBlocked(const Vector3f& origin, const Vector3f& direction, float distance, uint32_t layerMask)
{
    // Filled by the query but not used further: a flare needs just the yes or no.
    RaycastHit hit;
    return RaycastPhysicsScene(PhysicsRay{origin, direction}, distance, layerMask, hit);
}
} // namespace

void InstallPhysicsRaycast()
{
    g_FlareRaycast.Fill(&FlareSegmentBlocked);
}

void RemovePhysicsRaycast()
{
    g_FlareRaycast.Fill(nullptr);
}
