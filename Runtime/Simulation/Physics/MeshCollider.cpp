/*
 * Turns render meshes into cooked kit meshes and keeps one collider's shape in step with its mesh,
 * convexity and world scale. Create and ScaleChanged ask ExtractMeshAndScale for a kit mesh, which
 * is either the cached one shared by the mesh's colliders or a private copy with the scale baked
 * in. The shape points into that kit mesh, so m_KitMesh has to outlive the shape's use of it.
 * Setups that Create refuses leave a message in a queue, which ReportQueuedMeshColliderMessages
 * empties.
 */
#include "Runtime/Simulation/Physics/MeshCollider.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/HierarchyQueries.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Objects/Geometry/VertexWelding.h"
#include "Runtime/Device/Meshes/TriangleStrips.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Simulation/Physics/PhysicsManager.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"

namespace
{
// Raised at once by the setters. The two longer texts below go through the queue, so repeated
// Create calls between two reports give one message per collider.
const char* const kConcaveTriggerError = "Triggers on concave MeshColliders are not supported";
const char* const kNonKinematicMessage =
    "Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Velko 5.\n"
    "If you want to use a non-convex mesh either make the Rigidbody kinematic or remove the Rigidbody component.";
const char* const kConcaveTriggerMessage =
    "Non-convex MeshCollider cannot be used as a trigger in Velko 5.\n"
    "If you want to use this mesh as a trigger you have to make the MeshCollider convex.";

// A mesh's shared kit meshes, with a fingerprint of the geometry they were
// cooked from so that a later edit of the mesh shows.
struct SharedCollisionEntry
{
    // Indexed by the convex flag: the two forms are cooked separately, and each slot has its own
    // fingerprint.
    CollisionMeshPtr meshes[2]; // triangles, convex
    uint64_t fingerprint[2] = {0, 0};
};
// Keyed by mesh instance ID. Erasing an entry drops just the cache's reference; a collider still
// holding the shared pointer keeps its kit mesh alive.
std::unordered_map<int32_t, SharedCollisionEntry> s_SharedCollisionMeshes;

struct QueuedMeshColliderMessage
{
    // A raw pointer, so the destructor, CleanupBeforeDestroy and Cleanup take the collider out of
    // the queue. The text is not copied either and must point at lasting storage, such as the
    // constants above.
    MeshCollider* collider;
    const char* text;
};
std::vector<QueuedMeshColliderMessage> s_QueuedMeshColliderMessages;

void ForgetQueuedMeshColliderMessage(MeshCollider* collider)
{
    auto& queue = s_QueuedMeshColliderMessages;
    queue.erase(std::remove_if(queue.begin(), queue.end(), [collider](const QueuedMeshColliderMessage& m) { return m.collider == collider; }),
                queue.end());
}

// Covers positions, the raw index buffer and each submesh's topology and index count. Other vertex
// data, such as normals, is left out, so changing it does not make a cooked mesh stale.
uint64_t MeshGeometryFingerprint(const Mesh& mesh)
{
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](const void* data, size_t size) {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        // With size 0 the loop never reads data, which may be null for an empty vector.
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    std::vector<Vector3f> positions(mesh.GetVertexCount());
    if (!positions.empty())
        mesh.GetVertices(positions.data());
    mix(positions.data(), positions.size() * sizeof(Vector3f));
    mix(mesh.GetIndexBuffer().data(), mesh.GetIndexBuffer().size());
    for (uint32_t s = 0; s < mesh.GetSubMeshCount(); ++s)
    {
        const SubMesh& sub = mesh.GetSubMesh(s);
        // The same index bytes can be read as a list or as a strip, so the topology and count have
        // to enter the hash too.
        mix(&sub.topology, sizeof(sub.topology));
        mix(&sub.indexCount, sizeof(sub.indexCount));
    }
    return hash;
}

// ", Mesh asset path \"\" Mesh name \"<name>\"" after the owner's hierarchy path.
std::string DescribeMesh(const Object* described, const Mesh* mesh)
{
    std::string text = GetHierarchyPathMessage(described).c_str();
    text += ", Mesh asset path \"\" Mesh name \"";
    text += mesh != nullptr ? mesh->GetName() : "";
    text += "\"";
    return text;
}

std::string DescribeMeshOfOwner(const Mesh& mesh)
{
    Object* owner = mesh.GetOwnerInstanceID() != 0 ? Object::IDToPointer(mesh.GetOwnerInstanceID()) : nullptr;
    return DescribeMesh(owner, &mesh);
}

const char* TopologyName(int topology)
{
    static const char* const names[] = {"Triangles", "TriangleStrip", "Quads", "Lines", "LineStrip", "Points"};
    return topology >= 0 && topology <= 5 ? names[topology] : "Unknown type";
}

// The cast holds because InitializeClass registers this handler for MeshCollider. The cache entry
// goes first, yet the collider's own reference keeps the kit mesh until Cleanup has released the
// shape. When several colliders use the mesh, the later erases find no entry and do nothing.
void MeshColliderDeleteHandler(Component* receiver, int, MessageData&)
{
    MeshCollider& collider = static_cast<MeshCollider&>(*receiver);
    ReleaseSharedCollisionMeshes(collider.GetSharedMesh().GetInstanceID());
    collider.Cleanup();
}
} // namespace

// ---- Cooking -----------------------------------------------------------------

bool ExtractCollisionData(const Mesh& mesh, std::vector<Vector3f>& positions, std::vector<uint16_t>& indices, std::vector<uint16_t>& remap)
{
    // An empty mesh is refused without a message, unlike the unreadable, missing-index and
    // topology cases below.
    if (mesh.GetVertexCount() == 0)
        return false;
    if (!mesh.GetIsReadable())
    {
        std::string text = "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible. " + DescribeMeshOfOwner(mesh);
        ErrorStringObject(text.c_str(), mesh.GetInstanceID());
        return false;
    }
    std::vector<Vector3f> source(mesh.GetVertexCount());
    mesh.GetVertices(source.data());
    indices.clear();
    for (uint32_t s = 0; s < mesh.GetSubMeshCount(); ++s)
    {
        const SubMesh& sub = mesh.GetSubMesh(s);
        const uint16_t* buffer = mesh.GetSubMeshBuffer16(s);
        // A null buffer is accepted for a submesh without indices, which then adds no triangles.
        if (buffer == nullptr && sub.indexCount != 0)
        {
            std::string text = FormatString("Failed getting triangles. Submesh %u has no indices. ", s) + DescribeMeshOfOwner(mesh);
            ErrorStringObject(text.c_str(), mesh.GetInstanceID());
            return false;
        }
        if (sub.topology == kMeshTopologyTriangles)
            indices.insert(indices.end(), buffer, buffer + sub.indexCount);
        else if (sub.topology == kMeshTopologyTriangleStrip)
        {
            // Three indices per counted triangle are appended after those of earlier submeshes.
            // CountStripTriangles and StripToTriangles must agree on the count, or the output
            // would not fit the space made here.
            size_t at = indices.size();
            indices.resize(at + 3 * CountStripTriangles(buffer, sub.indexCount));
            StripToTriangles(buffer, sub.indexCount, indices.data() + at);
        }
        else
        {
            std::string text = FormatString("Failed to extract collision data: Submesh %u uses unsupported primitive type \"%s\". Please use either "
                                      "\"%s\" or \"%s\".",
                                      s, TopologyName(sub.topology), "TriangleStrip", "Triangles");
            if (sub.topology == kMeshTopologyQuads)
                text += " Please make sure you have unchecked \"Keep Quads\" on your model's Import Settings.";
            text += " " + DescribeMeshOfOwner(mesh);
            ErrorStringObject(text.c_str(), mesh.GetInstanceID());
            return false;
        }
    }
    // Equal positions merge, first occurrence first; an index past the last
    // vertex is refused with its error rather than handed to cooking.
    dynamic_array<Vector3f> welded(kMemTempAlloc);
    welded.assign(source.begin(), source.end());
    dynamic_array<uint16_t> weldedIndices(kMemTempAlloc);
    weldedIndices.assign(indices.begin(), indices.end());
    dynamic_array<uint16_t> weldedRemap(kMemTempAlloc);
    WeldVertices(welded, weldedIndices, weldedRemap);
    // A successful weld gives one remap entry per source vertex, so a different size is the sign
    // that it was refused.
    if (weldedRemap.size() != source.size())
    {
        positions.clear();
        indices.clear();
        remap.clear();
        return false;
    }
    positions.assign(welded.begin(), welded.end());
    indices.assign(weldedIndices.begin(), weldedIndices.end());
    remap.assign(weldedRemap.begin(), weldedRemap.end());
    return true;
}

// Positions go through the upper 3x3 part of the matrix, without translation. With scaleKind 0 the
// matrix is ignored, which is how the shared mesh is cooked unscaled.
CollisionMeshPtr CreateCollisionMesh(const Mesh& mesh, bool convex, const Matrix4x4f& matrix, uint8_t scaleKind)
{
    std::vector<Vector3f> positions;
    std::vector<uint16_t> indices, remap;
    if (!ExtractCollisionData(mesh, positions, indices, remap))
        return nullptr;
    if (scaleKind != 0)
        for (Vector3f& p : positions)
            p = Vector3f(matrix(0, 0) * p.x + matrix(0, 1) * p.y + matrix(0, 2) * p.z, matrix(1, 0) * p.x + matrix(1, 1) * p.y + matrix(1, 2) * p.z,
                         matrix(2, 0) * p.x + matrix(2, 1) * p.y + matrix(2, 2) * p.z);
    CollisionMeshPtr result = std::make_shared<CollisionMesh>();
    // The hull is built from positions alone, so indices and winding matter just for the triangle
    // branch.
    if (convex)
        result->convex = PhysicsKit::Cooking::CookConvexMesh(positions.data(), uint32_t(positions.size()), 256);
    else
    {
        // The cooker takes 32-bit indices. Under a mirrored scale a triangle (0, 1, 2) is passed
        // on as (0, 2, 1).
        std::vector<uint32_t> wide(indices.begin(), indices.end());
        // Mirrored vertices turn the triangles inside out: swap two corners back.
        if (scaleKind & kOddNegativeScale)
            for (size_t t = 0; t + 2 < wide.size(); t += 3)
                std::swap(wide[t + 1], wide[t + 2]);
        result->triangles =
            PhysicsKit::Cooking::CookTriangleMesh(positions.data(), uint32_t(positions.size()), wide.data(), uint32_t(wide.size()));
    }
    if (result->convex == nullptr && result->triangles == nullptr)
        return nullptr;
    return result;
}

// The geometry is hashed on each call, cached or not, so the cost grows with the mesh. A failed
// cook leaves the slot null and is tried again next time. A stale entry is still returned as it
// is; ExtractMeshAndScale reacts by cooking a private copy.
CollisionMeshPtr GetSharedCollisionMesh(const Mesh& mesh, bool convex, bool* stale)
{
    SharedCollisionEntry& entry = s_SharedCollisionMeshes[mesh.GetInstanceID()];
    const int slot = convex ? 1 : 0;
    const uint64_t fingerprint = MeshGeometryFingerprint(mesh);
    if (entry.meshes[slot] == nullptr)
    {
        entry.meshes[slot] = CreateCollisionMesh(mesh, convex, Matrix4x4f(), 0);
        entry.fingerprint[slot] = fingerprint;
    }
    if (stale != nullptr)
        *stale = entry.meshes[slot] != nullptr && entry.fingerprint[slot] != fingerprint;
    return entry.meshes[slot];
}

void ReleaseSharedCollisionMeshes(int32_t meshInstanceID)
{
    s_SharedCollisionMeshes.erase(meshInstanceID);
}

void ReleaseAllSharedCollisionMeshes()
{
    s_SharedCollisionMeshes.clear();
    s_QueuedMeshColliderMessages.clear();
}

// Swapping the queue out first means a message queued while errors are being logged waits for the
// next report.
void ReportQueuedMeshColliderMessages()
{
    std::vector<QueuedMeshColliderMessage> queue;
    queue.swap(s_QueuedMeshColliderMessages);
    for (const QueuedMeshColliderMessage& queued : queue)
    {
        Mesh* mesh = queued.collider->GetSharedMesh();
        std::string text = std::string(queued.text) + " " + DescribeMesh(queued.collider, mesh);
        ErrorStringObject(text.c_str(), queued.collider->GetInstanceID());
    }
}

// ---- MeshCollider ------------------------------------------------------------

MeshCollider::MeshCollider(MemLabelIdentifier label, ObjectCreationMode mode) : Collider(label, mode) {}

// Members are destroyed before the base destructor runs, so the shape has to be released in this
// body; left to the base, it would outlive m_KitMesh.
MeshCollider::~MeshCollider()
{
    ForgetQueuedMeshColliderMessage(this);
    // The shape goes before the kit mesh it points at.
    Collider::Cleanup();
}

void MeshCollider::InitializeClass()
{
    RegisterMessageHandler(ClassID::MeshCollider, kOnDidModifyMeshDelete, &MeshColliderDeleteHandler, ClassID::Mesh);
}

// Leaves the mesh's user list and the queue before the base teardown, so neither can still reach
// this collider.
void MeshCollider::CleanupBeforeDestroy()
{
    m_MeshUser.Clear();
    ForgetQueuedMeshColliderMessage(this);
    Super::CleanupBeforeDestroy();
}

void MeshCollider::Reset()
{
    Super::Reset();
    // A mesh is adopted from the MeshFilter just when none is set. The previous reference is
    // therefore empty, and the comparison below asks whether the filter really supplied one.
    if (GetGameObjectPtr() != nullptr && m_Mesh.GetInstanceID() == 0)
        if (MeshFilter* filter = GetGameObject().QueryComponent<MeshFilter>())
        {
            PPtr<Mesh> previous = m_Mesh;
            m_Mesh = filter->GetSharedMesh();
            if (!(m_Mesh == previous) && IsActive())
                Create();
        }
    m_Convex = false;
}

// Loading writes m_Convex and m_Mesh directly, so both can disagree with the live shape. If
// SetConvex rebuilds, it already uses the new mesh and records it, and SetSharedMesh then returns
// early instead of cooking twice.
void MeshCollider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    if (m_Shape != nullptr && m_Convex != (m_Shape->GetGeometry().type == PhysicsKit::GeometryType::ConvexMesh))
        SetConvex(m_Convex);
    if (m_Shape != nullptr)
        SetSharedMesh(m_Mesh);
    Super::AwakeAfterLoad(mode);
}

void MeshCollider::SetSharedMesh(PPtr<Mesh> mesh)
{
    // Compared with the mesh last built from, because after loading m_Mesh already holds the new
    // value.
    if (mesh.GetInstanceID() == m_BuiltFromMesh)
        return;
    m_Mesh = mesh;
    if (GetGameObjectPtr() != nullptr && IsActive())
        Create();
}

void MeshCollider::SetConvex(bool convex)
{
    // Refused before anything changes: a trigger has to stop being one before it can become
    // concave, and in SetIsTrigger a collider has to be convex first.
    if (m_IsTrigger && !convex)
    {
        ErrorStringObject(kConcaveTriggerError, GetInstanceID());
        return;
    }
    m_Convex = convex;
    if (GetGameObjectPtr() != nullptr && IsActive())
        Create();
}

void MeshCollider::SetIsTrigger(bool trigger)
{
    if (trigger && !m_Convex)
    {
        ErrorStringObject(kConcaveTriggerError, GetInstanceID());
        return;
    }
    Collider::SetIsTrigger(trigger);
}

// Sharing works when the scale fits three non-negative factors: (2, 1, 1) along the mesh's own
// axes returns the shared mesh with that scale. A scale of (-1, 1, 1) has a negative diagonal
// entry, and a rotated child of a stretched parent may have an off-diagonal 0.3; both are cooked
// through the matrix. Null means no mesh, an empty one or a failed cook. Past the first check,
// m_SharedMesh is updated as a side effect.
CollisionMeshPtr MeshCollider::ExtractMeshAndScale(Vector3f& scale)
{
    Mesh* mesh = m_Mesh;
    if (mesh == nullptr || mesh->GetVertexCount() == 0 || mesh->GetPrimitiveCount() == 0)
        return nullptr;
    Matrix4x4f matrix;
    const uint8_t kind = GetTransform().GetWorldScaleMatrix(matrix);
    bool bake = false;
    if (kind & kNonUniformScale)
        for (int r = 0; r < 3 && !bake; ++r)
            for (int c = 0; c < 3 && !bake; ++c)
            {
                const float value = matrix(r, c);
                // Off-diagonal values up to 0.01 count as no shear. The negated comparison also
                // bakes when the value is NaN.
                bake = r == c ? value < 0.0f : !(std::fabs(value) <= 0.01f);
            }
    // A negative uniform scale mirrors too; the kit's mesh scale cannot.
    if ((kind & kUniformScale) && matrix(0, 0) < 0.0f)
        bake = true;
    bool stale = false;
    CollisionMeshPtr shared;
    if (!bake)
    {
        shared = GetSharedCollisionMesh(*mesh, m_Convex, &stale);
        bake = stale;
    }
    if (bake)
    {
        m_SharedMesh = false;
        // The vertices already contain the scale; handing it on would apply it twice.
        scale = Vector3f(1.0f, 1.0f, 1.0f);
        return CreateCollisionMesh(*mesh, m_Convex, matrix, kind);
    }
    m_SharedMesh = true;
    scale = Vector3f(matrix(0, 0), matrix(1, 1), matrix(2, 2));
    return shared;
}

// The current m_Convex picks which pointer is read, so the mesh must have been cooked with the
// same setting. The geometry receives a raw pointer, and the caller has to keep the shared one.
PhysicsKit::Geometry MeshCollider::GeometryFor(const CollisionMeshPtr& mesh, const Vector3f& scale) const
{
    if (mesh == nullptr)
        return PhysicsKit::Geometry();
    return m_Convex ? PhysicsKit::Geometry::Convex(mesh->convex.get(), scale) : PhysicsKit::Geometry::Mesh(mesh->triangles.get(), scale);
}

PhysicsKit::Geometry MeshCollider::ScaledGeometry() const
{
    return GeometryFor(m_KitMesh, m_MeshScale);
}

void MeshCollider::QueueMessage(const char* text)
{
    // A new message replaces the collider's earlier one. Inserting at the front reports the latest
    // first.
    ForgetQueuedMeshColliderMessage(this);
    s_QueuedMeshColliderMessages.insert(s_QueuedMeshColliderMessages.begin(), QueuedMeshColliderMessage{this, text});
}

void MeshCollider::Create()
{
    if (m_Shape != nullptr)
        Cleanup();
    // Recorded before cooking, so setting the same mesh again does not retry one that could not be
    // cooked.
    m_BuiltFromMesh = m_Mesh.GetInstanceID();
    Vector3f scale;
    CollisionMeshPtr kitMesh = ExtractMeshAndScale(scale);
    if (kitMesh == nullptr)
        return;
    ForgetQueuedMeshColliderMessage(this);
    Rigidbody* body = m_Convex ? nullptr : FindRigidbody();
    if (!m_Convex && body != nullptr && !body->GetIsKinematic())
        QueueMessage(kNonKinematicMessage);
    else if (!m_Convex && m_IsTrigger)
        QueueMessage(kConcaveTriggerMessage);
    else
    {
        // Stored before the shape is made, because the geometry points into it.
        m_KitMesh = kitMesh;
        m_MeshScale = scale;
        CreateShape(GeometryFor(m_KitMesh, m_MeshScale));
    }
    // After the shape: making it cleans up, which leaves the list.
    if (Mesh* mesh = m_Mesh)
        mesh->GetUserList().AddUser(m_MeshUser);
}

// With a shared kit mesh a new scale just passes new factors; a baked one is cooked again on each
// change. On failure the shape keeps its old geometry.
void MeshCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    Vector3f scale;
    CollisionMeshPtr kitMesh = ExtractMeshAndScale(scale);
    if (kitMesh == nullptr)
    {
        WarningStringObject("Setting scale failed, ignoring request. Please check all scaling axes are non-zero.", GetInstanceID());
        return;
    }
    // The shape lets go of the old kit mesh before it may be released.
    CollisionMeshPtr previous = m_KitMesh;
    m_KitMesh = kitMesh;
    m_MeshScale = scale;
    SetGeometry(GeometryFor(m_KitMesh, m_MeshScale));
}

void MeshCollider::TransformChanged(int mask)
{
    // Without a shape, a transform change is another chance to build one, for instance after a
    // scale that could not be cooked.
    if (m_Shape == nullptr)
    {
        if (m_Enabled && GetGameObjectPtr() != nullptr && IsActive())
            Create();
        return;
    }
    // The scale bit is handled here and masked out, so the base class does not see it as well.
    if (mask & 8)
        ScaleChanged();
    Collider::TransformChanged(mask & ~8);
}

void MeshCollider::Cleanup()
{
    // Done even without a shape, since a refused Create still joins the user list and the queue.
    m_MeshUser.Clear();
    ForgetQueuedMeshColliderMessage(this);
    // Returning here also leaves m_KitMesh alone when Create has stored it but the shape does not
    // exist yet.
    if (m_Shape == nullptr)
        return;
    Collider::Cleanup();
    // A shared kit mesh stays with the mesh's entry; an own one goes here.
    m_KitMesh.reset();
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(MeshCollider)
VELKO_IMPLEMENT_CLASS_FULL(MeshCollider, &ProduceObjectHelper<MeshCollider>, false, &MeshCollider::InitializeClass, nullptr, nullptr)
