#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/BaseClasses/ObjectUserList.h"
#include "Core/Math/Color.h"
#include "Core/Math/Matrix4x4.h"
#include "Core/Math/Vector2.h"
#include "Core/Math/Vector4.h"
#include "Runtime/Device/Meshes/AABB.h"
#include "Runtime/Device/Meshes/MeshCollisionData.h"
#include "Runtime/Device/Meshes/VertexData.h"

class GfxDevice;
class CompressedMesh;
class Mesh;
class VertexFormat;
struct MeshBuffers;
struct VertexBuffer;
struct IndexBuffer;

enum MeshTopology : int32_t
{
    kMeshTopologyUnset = -1,
    kMeshTopologyTriangles = 0,
    kMeshTopologyTriangleStrip = 1,
    kMeshTopologyQuads = 2,
    kMeshTopologyLines = 3,
    kMeshTopologyLineStrip = 4,
    kMeshTopologyPoints = 5,
};

struct BoneInfluence
{
    float weight[4] = {};
    int32_t boneIndex[4] = {};

    static const char* GetTypeString() { return "BoneInfluence"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static const char* const kWeights[4] = {"weight[0]", "weight[1]", "weight[2]", "weight[3]"};
        static const char* const kIndices[4] = {"boneIndex[0]", "boneIndex[1]", "boneIndex[2]", "boneIndex[3]"};
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(weight[i], kWeights[i]);
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(boneIndex[i], kIndices[i]);
    }
};

// A bind pose as stored: row by row, while the matrix in memory is column-major.
struct MeshBindPose
{
    Matrix4x4f matrix;

    static const char* GetTypeString() { return "Matrix4x4f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(matrix.Get(row, column), kNames[row * 4 + column]);
    }
};

struct SubMesh
{
    int32_t topology = kMeshTopologyUnset;
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    int32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    int32_t reserved = 0;
    uint32_t convertedFirstByte = 0;
    uint32_t convertedIndexCount = 0;
    AABB localAABB;

    static const char* GetTypeString() { return "SubMesh"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(firstByte, "firstByte");
        transfer.Transfer(indexCount, "indexCount");
        if (transfer.IsOldVersion(1))
        {
            uint32_t isTriStrip = 0;
            transfer.Transfer(isTriStrip, "isTriStrip");
            topology = isTriStrip != 0 ? kMeshTopologyTriangleStrip : kMeshTopologyTriangles;
        }
        else
            transfer.Transfer(topology, "topology");
        transfer.Transfer(firstVertex, "firstVertex");
        transfer.Transfer(vertexCount, "vertexCount");
        transfer.Transfer(localAABB, "localAABB");
    }
};

struct BlendShapeVertex
{
    Vector3f vertex;
    Vector3f normal;
    Vector3f tangent;
    uint32_t index = 0;

    static const char* GetTypeString() { return "BlendShapeVertex"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(vertex, "vertex", kCompoundValueMetaFlag);
        transfer.Transfer(normal, "normal", kCompoundValueMetaFlag);
        transfer.Transfer(tangent, "tangent", kCompoundValueMetaFlag);
        transfer.Transfer(index, "index");
    }
};

struct MeshBlendShape
{
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool hasNormals = false;
    bool hasTangents = false;

    static const char* GetTypeString() { return "MeshBlendShape"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(firstVertex, "firstVertex");
        transfer.Transfer(vertexCount, "vertexCount");
        transfer.Transfer(hasNormals, "hasNormals");
        transfer.Transfer(hasTangents, "hasTangents");
        transfer.Align();
    }
};

struct MeshBlendShapeChannel
{
    std::string name;
    uint32_t nameHash = 0;
    int32_t frameIndex = 0;
    int32_t frameCount = 0;

    static const char* GetTypeString() { return "MeshBlendShapeChannel"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name", kMetaFlag0x1);
        transfer.Transfer(nameHash, "nameHash");
        transfer.Transfer(frameIndex, "frameIndex");
        transfer.Transfer(frameCount, "frameCount");
    }
};

struct BlendShapeData
{
    std::vector<BlendShapeVertex> vertices;
    std::vector<MeshBlendShape> shapes;
    std::vector<MeshBlendShapeChannel> channels;
    std::vector<float> fullWeights;

    void Clear()
    {
        vertices.clear();
        shapes.clear();
        channels.clear();
        fullWeights.clear();
    }

    static const char* GetTypeString() { return "BlendShapeData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(vertices, "vertices");
        transfer.Transfer(shapes, "shapes");
        transfer.Transfer(channels, "channels");
        transfer.Transfer(fullWeights, "fullWeights");
    }
};

// The copy-on-write block of a mesh: vertices, indices, bind poses and bone
// weights. Readers on other threads hold a counted reference; the mesh makes
// a private copy before changing a block that someone else still holds.
// A vertex's weights in the 2-bone form.
struct BoneInfluence2
{
    float weight[2];
    int32_t boneIndex[2];
};

class SharedMeshData
{
public:
    SharedMeshData() = default;
    SharedMeshData(const SharedMeshData&) = delete;
    SharedMeshData& operator=(const SharedMeshData&) = delete;

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    int GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }
    SharedMeshData* Clone() const;

    VertexData vertexData;
    std::vector<uint8_t> indexBuffer; // 16-bit indices as bytes
    std::vector<MeshBindPose> bindPoses;
    std::vector<BoneInfluence> skin;
    // Derived from the skin on first request.
    std::vector<BoneInfluence2> skin2;
    std::vector<int32_t> skin1;

private:
    std::atomic<int> m_RefCount{1};
};

// The device buffers of an uploaded mesh: one index buffer and one vertex
// buffer per used stream.
struct MeshBufferSet
{
    struct Stream
    {
        VertexBuffer* buffer = nullptr;
        uint32_t stride = 0;
    };
    IndexBuffer* indexBuffer = nullptr;
    Stream streams[kMaxVertexStreams];

    void ReleaseVertexBuffer(GfxDevice* device, int stream);
    void ReleaseIndexBuffer(GfxDevice* device);
    void ReleaseAll(GfxDevice* device);
};

// Grows boxes[bone] by every vertex that bone influences (weight > 0), in
// bind-pose space; with blend shapes, by the vertex's corners over all shapes.
void ComputeBoneBounds(const MeshBindPose* bindPoses, const StrideIterator& positions, const BoneInfluence* weights,
                       uint32_t vertexCount, const BlendShapeData& shapes, MinMaxAABB* boxes);

// The skin in the 4-, 2- or 1-bone form (the two smaller ones are built on
// first request and kept in the shared data); null without weights or for
// another bone count.
const void* GetBoneInfluencesForm(SharedMeshData& shared, int bonesPerVertex);

// A draw of a mesh that lives outside the object model (a one-frame
// renderer): the mesh tells it when its bounds change and when it goes away,
// so it never draws a destroyed mesh.
class MeshIntermediateUser
{
public:
    MeshIntermediateUser() = default;
    MeshIntermediateUser(const MeshIntermediateUser&) = delete;
    MeshIntermediateUser& operator=(const MeshIntermediateUser&) = delete;

    // Moves the link to the mesh's list (null: just unlinks).
    void LinkToMesh(Mesh* mesh);
    void UnlinkFromMesh();
    Mesh* GetLinkedMesh() const { return m_LinkedMesh; }

    virtual void MeshBoundsChanged() {}
    // The mesh is being destroyed; the link is already gone.
    virtual void MeshDeleted() = 0;

protected:
    virtual ~MeshIntermediateUser() { UnlinkFromMesh(); }

private:
    friend class Mesh;
    Mesh* m_LinkedMesh = nullptr;
    MeshIntermediateUser* m_Prev = nullptr;
    MeshIntermediateUser* m_Next = nullptr;
};

enum IntermediateNotification
{
    kIntermediateMeshDeleted = 0,
    kIntermediateMeshBoundsChanged = 1,
};

// The engine's geometry asset: vertex channels, 16-bit indices cut into
// submeshes, blend shapes, bones, bounds, and the device buffers made from
// them. Editing, drawing and lifetime run on the main thread.
class Mesh : public NamedObject
{
    VELKO_DECLARE_OBJECT_CLASS(Mesh, NamedObject)
    VELKO_DECLARE_OBJECT_SERIALIZE(Mesh)

    Mesh(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Mesh() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // The mesh is being destroyed: users told, device buffers and handle released.
    void CleanupBeforeDestroy() override;

    // --- Editing ---
    void SetVertices(const Vector3f* positions, uint32_t count);
    void SetNormals(const Vector3f* normals, uint32_t count);
    void SetTangents(const Vector4f* tangents, uint32_t count);
    void SetUVChannel(int set, const float* values, int dimension, uint32_t count);
    void SetUV(int set, const Vector2f* uv, uint32_t count) { SetUVChannel(set, reinterpret_cast<const float*>(uv), 2, count); }
    void SetColors32(const ColorRGBA32* colors, uint32_t count);
    void SetColors(const ColorRGBAf* colors, uint32_t count);

    enum SetIndicesFlags
    {
        kIndices16 = 1,
        kInvalidatePhysicsMesh = 4,
        kReserveRange = 8,
        kFullVertexRange = 16,
        kKeepBounds = 32,
    };
    bool SetIndices(const void* indices, uint32_t count, uint32_t submesh, int topology, int flags);
    bool SetTriangles(const uint32_t* indices, uint32_t count, uint32_t submesh, int topology = kMeshTopologyTriangles)
    {
        return SetIndices(indices, count, submesh, topology, kInvalidatePhysicsMesh);
    }
    bool SetTriangles16(const uint16_t* indices, uint32_t count, uint32_t submesh, int topology = kMeshTopologyTriangles)
    {
        return SetIndices(indices, count, submesh, topology, kIndices16 | kInvalidatePhysicsMesh);
    }
    void SetSubMeshCount(uint32_t count, bool recalculateBounds = true);
    void Clear(bool keepVertexLayout);
    void SetBounds(const AABB& box);
    void MarkDynamic() { m_DynamicHint = true; }
    void CopyTransformed(const Mesh& source, const Matrix4x4f& matrix);
    void ResizeVertices(uint32_t count, uint32_t channelMask);
    void ResizeVerticesWithFormats(uint32_t count, uint32_t channelMask, uint32_t reformatMask, const ChannelFormats& formats);
    void SetChannelFormat(int channel, uint8_t format, uint8_t dimension);
    void RemoveChannel(int channel);

    // --- Geometry ---
    void ComputeBounds();
    void RecalculateBounds();
    void RecalculateSubMeshBounds(uint32_t submesh);
    void RecalculateSubMeshVertexRange(uint32_t submesh);
    void RecalculateNormals();
    void GetTriangles(std::vector<uint32_t>& out) const;
    void AppendSubMeshTriangles(std::vector<uint32_t>& out, uint32_t submesh) const;

    // --- Bones ---
    // True when every bone index is in [0, boneCount); the verdict on the
    // largest index is cached until the skin caches are cleared.
    bool CheckBoneIndices(int boneCount);
    // One box per bind pose of the bind-posed vertices each bone moves;
    // empty (with an error) when a bone index is out of range.
    const std::vector<MinMaxAABB>& GetCachedBoneBounds();
    // The weights in 4-, 2- or 1-bone form (records of 32, 16 or 4 bytes);
    // null without weights or for another count.
    const void* GetBoneInfluences(int bonesPerVertex);
    void SetBindPoses(const Matrix4x4f* poses, uint32_t count);
    uint32_t GetBindPoseCount() const { return uint32_t(m_Shared->bindPoses.size()); }
    // Path hashes of the bones (and the root bone) below an animator's avatar
    // root: a renderer without bone transforms finds its skeleton nodes by them.
    const std::vector<uint32_t>& GetBoneNameHashes() const { return m_BoneNameHashes; }
    void SetBoneNameHashes(const std::vector<uint32_t>& hashes) { m_BoneNameHashes = hashes; }
    uint32_t GetRootBoneNameHash() const { return m_RootBoneNameHash; }
    void SetRootBoneNameHash(uint32_t hash) { m_RootBoneNameHash = hash; }
    void ClearSkinCaches();

    // --- Queries ---
    uint32_t GetVertexCount() const { return m_Shared->vertexData.GetVertexCount(); }
    uint32_t GetChannelMask() const { return m_Shared->vertexData.GetChannelMask(); }
    uint32_t GetSubMeshCount() const { return uint32_t(m_SubMeshes.size()); }
    const SubMesh& GetSubMesh(uint32_t index) const { return m_SubMeshes[index]; }
    uint32_t GetTotalIndexCount() const { return uint32_t(m_Shared->indexBuffer.size() / 2); }
    int GetPrimitiveCount() const;
    const uint16_t* GetSubMeshBuffer16(uint32_t submesh) const;
    uint16_t* GetSubMeshBuffer16(uint32_t submesh);
    const AABB& GetBounds() const { return m_LocalAABB; }
    const VertexData& GetVertexData() const { return m_Shared->vertexData; }
    const std::vector<uint8_t>& GetIndexBuffer() const { return m_Shared->indexBuffer; }
    const SharedMeshData& GetSharedData() const { return *m_Shared; }
    SharedMeshData* RetainSharedData() const
    {
        m_Shared->AddRef();
        return m_Shared;
    }
    StrideIterator GetChannelIterator(int channel, uint8_t format, int minDimension) const;
    // One channel copied out, converted to the named form.
    void GetVertices(Vector3f* out) const;
    // Zero vectors when the mesh has no float normals.
    void GetNormals(Vector3f* out) const;
    void GetColors32(ColorRGBA32* out) const;
    // Float colours; 8-bit ones are divided by 255.
    void GetColors(ColorRGBAf* out) const;
    void GetUV(int set, Vector2f* out) const;
    bool GetIsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    uint8_t GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(uint8_t level) { m_MeshCompression = level; }
    uint32_t GetMeshHandle() const { return m_MeshHandle; }
    const BlendShapeData& GetBlendShapes() const { return m_Shapes; }
    // Set before the vertices: a mesh with blend shapes keeps the channels
    // they move in a stream of their own.
    void SetBlendShapes(const BlendShapeData& shapes);
    const std::vector<BoneInfluence>& GetSkin() const { return m_Shared->skin; }
    std::vector<BoneInfluence>& GetSkinForWriting();
    bool AreVerticesDirty() const { return m_VerticesDirty; }
    bool AreIndicesDirty() const { return m_IndicesDirty; }
    bool IsPhysicsMeshStale() const { return m_CollisionData.IsChanged(); }
    // The cached physics meshes, made from the mesh on first request.
    CollisionMesh* GetPhysicsTriangleMesh() { return m_CollisionData.GetTriangleCollisionMesh(*this); }
    CollisionMesh* GetPhysicsConvexMesh() { return m_CollisionData.GetConvexCollisionMesh(*this); }
    // Builds the physics meshes the usage flags ask for (after a load).
    void CreatePhysicsMeshes() { m_CollisionData.PrepareCollisionMeshes(*this, m_MeshUsageFlags); }
    int32_t GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    void SetMeshUsageFlags(int32_t flags) { m_MeshUsageFlags = flags; }
    const MeshCollisionData& GetCollisionData() const { return m_CollisionData; }

    // The users told of every change (renderers, colliders).
    UserList& GetUserList() { return m_Users; }
    // One-frame draws of this mesh.
    size_t GetIntermediateUserCount() const;
    // Deleted: each user forgets the mesh and the list empties; bounds
    // changed: each user is told. A user may unlink itself while told.
    void NotifyIntermediateRenderers(IntermediateNotification kind);
    void NotifyUsers(const struct MessageIdentifier& message);
    void SetChannelsDirty(uint32_t channelMask, bool indicesChanged);

    // --- Device buffers ---
    // Uploads what changed since the last upload; false when the device
    // makes no buffers.
    bool UploadBuffers(GfxDevice& device);
    // Converts to what the device reads, uploads and, for an unreadable
    // mesh without bone weights, drops the CPU copy.
    void UploadMeshData(bool markNoLongerReadable);
    // Fills a draw record; flags bit 0 appends to a record already filled
    // and builds no declaration. False when there is nothing to draw.
    bool GetMeshBuffers(MeshBuffers& buffers, uint32_t requiredChannels, const Mesh* additional = nullptr, int flags = 0);
    const MeshBufferSet& GetBufferSet() const { return m_Buffers; }
    const VertexFormat* GetVertexFormat() const { return m_VertexFormat; }
    // The range to hand the device for a submesh: a strip drawn as its
    // triangle list when asked, quads as theirs unless asked.
    struct DrawBuffersRange GetSubMeshDrawInfo(uint32_t submesh, bool convertStrips) const;
    void ReleaseDeviceBuffers();
    // Draws one submesh with the current shader; the channels bind the
    // mesh's channels to the program's inputs.
    // `additional` supplies extra vertex streams drawn with the mesh's own.
    void DrawSubMesh(GfxDevice& device, uint32_t submesh, const struct ChannelAssigns& channels, const Mesh* additional = nullptr);
    // The same from buffers already asked for; a submesh with nothing to draw draws nothing.
    void DrawSubMeshBuffers(GfxDevice& device, const MeshBuffers& buffers, uint32_t submesh, const struct ChannelAssigns& channels);
    // Where the channels lie in the CPU copy, for drawing code that reads it.
    struct VertexStreamsInfo GetVertexStreamsInfo() const;
    // Half and signed-byte channels the device cannot read become floats.
    void ConvertToDeviceFormats();
    // 8-bit colours in the byte order the device prefers, or back.
    void ApplyDeviceColorOrder(bool convert);
    void RestoreCanonicalColorOrder(bool convert);
    bool IsInDeviceColorOrder() const { return m_DeviceColorOrder; }
    bool GetDynamicHint() const { return m_DynamicHint; }
    // Handed unchanged to the device's buffer updates.
    bool GetUpdateHint() const { return m_UpdateHint; }
    void SetUpdateHint(bool hint) { m_UpdateHint = hint; }
    // The bone weights as a vertex buffer of the 1-, 2- or 4-bone form, made
    // on first request after each upload; null without weights.
    VertexBuffer* GetSkinBuffer(int bonesPerVertex);
    void ReleaseSkinBuffers();
    void SetKeepVertices(bool keep) { m_KeepVertices = keep; }
    void SetKeepIndices(bool keep) { m_KeepIndices = keep; }

    void MakeSharedDataUnique();

    // The component this mesh is a private copy for (0: a shared asset).
    int32_t GetOwnerInstanceID() const { return m_OwnerInstanceID; }
    void SetOwnerInstanceID(int32_t owner) { m_OwnerInstanceID = owner; }

private:
    template <class TransferFunction> void TransferVertexData(VertexData& data, TransferFunction& transfer);
    void FormatVertices(uint32_t count, uint32_t channelMask, uint32_t reformatMask, const ChannelFormats& formats);
    StreamMasks GetStreamsLayout() const;
    void AnnounceBoundsChanged();
    void ResizeSubMeshIndices(uint32_t submesh, uint32_t count, const void* source, int topology, int flags);
    bool SetChannelArray(int channel, uint8_t format, uint8_t dimension, const void* data, uint32_t count, const char* name);
    // After a read: refuses data whose counts disagree with each other.
    bool ValidateLoadedData();
    friend class CompressedMesh;
    friend class MeshIntermediateUser;

    SharedMeshData* m_Shared;
    uint8_t m_MeshCompression = 0;
    bool m_IsReadable = true;
    bool m_KeepVertices = false;
    bool m_KeepIndices = false;
    uint32_t m_MeshHandle = 0;
    int32_t m_MeshUsageFlags = 0;
    std::vector<SubMesh> m_SubMeshes;
    BlendShapeData m_Shapes;
    std::vector<uint32_t> m_BoneNameHashes;
    uint32_t m_RootBoneNameHash = 0;
    std::vector<MinMaxAABB> m_CachedBoneBounds;
    int32_t m_MaxBoneIndex = -1;
    AABB m_LocalAABB;
    MeshCollisionData m_CollisionData;
    int32_t m_OwnerInstanceID = 0;
    UserList m_Users;
    MeshIntermediateUser* m_IntermediateUsers = nullptr;
    MeshBufferSet m_Buffers;
    VertexFormat* m_VertexFormat = nullptr;
    // 4-, 2- and 1-bone weights.
    VertexBuffer* m_SkinBuffers[3] = {};
    bool m_VerticesDirty = true;
    bool m_IndicesDirty = true;
    bool m_DynamicHint = false;
    bool m_UpdateHint = false;
    bool m_DeviceColorOrder = false;
};

VELKO_DECLARE_CLASS_CALLBACKS(Mesh)

// A mesh engine code makes for itself: produced with a fresh instance ID,
// reset, then awoken with the given mode (no script wrapper).
Mesh* NewMeshObject(AwakeFromLoadMode mode);

class Component;
// A mesh private to the owner component: the mesh itself when the owner
// already owns it, a copy named "<name> Instance" when it has vertices, else
// the mesh (or a new one) reset and named after the owner's game object.
Mesh* InstantiateMeshForOwner(Mesh* mesh, Component& owner);

// Handles of live meshes, reported by renderers; 0 is never a handle.
uint32_t AllocateMeshHandle();
void FreeMeshHandle(uint32_t handle);
