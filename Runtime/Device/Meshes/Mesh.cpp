/*
 * Holds editable mesh geometry and keeps what is derived from it in step. Vertex, index and skin
 * data sit in a reference-counted SharedMeshData that several meshes can point at, so the geometry
 * setters call MakeSharedDataUnique before they write. A typical edit then reshapes the storage,
 * copies the caller's array in, refreshes bounds where needed, raises the dirty flags and notifies
 * users. Bone bounds and the narrower bone influence forms are built on demand, and edits such as
 * Clear drop them. Renderers know a mesh by a handle taken when it awakes and given back at
 * clean-up.
 */
#include "Runtime/Device/Meshes/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "Runtime/Objects/BaseClasses/Component.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/ObjectTransferUtility.h"
#include "Core/Containers/HandleAllocator.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Misc/StaticInitialize.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Device/Meshes/BoneBoundsCorners.h"
#include "Runtime/Device/Meshes/MeshTriangles.h"

namespace
{
const char* const kMeshVerticesTooLarge = "Mesh.vertices is too large. A mesh may not have more than 65000 vertices.";
const char* const kMeshVerticesTooSmall =
    "Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the triangles array.";
// Indices are stored as 16-bit values, so the highest vertex index at this limit, 65534, still
// fits.
const uint32_t kMaxMeshVertices = 65535;

// Guards the allocator pointer and the handles it gives out; allocation, freeing and both static
// callbacks take it.
std::mutex s_MeshHandleMutex;
// Versioned handles (24-bit index, 8-bit generation): a renderer keeping the
// handle of a destroyed mesh never names the mesh that reuses its slot.
HandleAllocator* s_MeshHandleAllocator = nullptr;

// Creates the allocator on first use, so a mesh made before the static callback has run can still
// get a handle. The caller must hold s_MeshHandleMutex: there is no lock here, and two threads
// could otherwise both see null and each create one.
HandleAllocator& MeshHandleAllocator()
{
    if (s_MeshHandleAllocator == nullptr)
        s_MeshHandleAllocator = VELKO_NEW(HandleAllocator, kMemGeometry)(kMemGeometry);
    return *s_MeshHandleAllocator;
}
// Goes through the lazy getter, so an allocator that an early mesh has already created is kept.
void CreateMeshHandleAllocator(void*)
{
    std::lock_guard<std::mutex> lock(s_MeshHandleMutex);
    MeshHandleAllocator();
}
void DestroyMeshHandleAllocator(void*)
{
    std::lock_guard<std::mutex> lock(s_MeshHandleMutex);
    VELKO_DELETE(s_MeshHandleAllocator, kMemGeometry);
}
// Only the initialiser matters: it registers both callbacks during static initialisation. Nothing
// reads the int itself.
[[maybe_unused]] const int s_MeshHandleAllocatorRegistered =
    RegisterStaticInitCallback(0, &CreateMeshHandleAllocator, &DestroyMeshHandleAllocator, 0, nullptr);

void ReportOutOfBounds(const char* name)
{
    ErrorString(
        FormatString("Mesh.%s is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.", name).c_str());
}

// Here n is an index count, and indices left over after the last whole primitive are dropped. A
// quad counts as two triangles, so 10 quad indices give 10 / 4 = 2 quads and 4 primitives. The
// strips test n first because subtracting from a smaller unsigned value would wrap around.
int PrimitiveCount(int topology, uint32_t n)
{
    switch (topology)
    {
    case kMeshTopologyTriangles:
        return int(n / 3);
    case kMeshTopologyTriangleStrip:
        return n >= 2 ? int(n - 2) : 0;
    case kMeshTopologyQuads:
        return int(n / 4) * 2;
    case kMeshTopologyLines:
        return int(n / 2);
    case kMeshTopologyLineStrip:
        return n >= 1 ? int(n - 1) : 0;
    case kMeshTopologyPoints:
        return int(n);
    default:
        return 0;
    }
}

} // namespace

uint32_t AllocateMeshHandle()
{
    std::lock_guard<std::mutex> lock(s_MeshHandleMutex);
    return MeshHandleAllocator().Allocate();
}

// Zero means no handle and is ignored, so CleanupBeforeDestroy and the destructor can both call
// this for the same mesh.
void FreeMeshHandle(uint32_t handle)
{
    std::lock_guard<std::mutex> lock(s_MeshHandleMutex);
    // Meshes may outlive the runtime's clean-up in a test; their handles go nowhere.
    if (handle != 0 && s_MeshHandleAllocator != nullptr)
        s_MeshHandleAllocator->Free(handle);
}

// A deep copy for MakeSharedDataUnique. The derived skin2 and skin1 travel too, so the copy need
// not build them again.
SharedMeshData* SharedMeshData::Clone() const
{
    SharedMeshData* copy = new SharedMeshData();
    // Zero vertices with a channel mask is still a layout worth copying, hence the second test.
    if (vertexData.GetVertexCount() != 0 || vertexData.GetChannelMask() != 0)
        copy->vertexData.CopyWithChannels(vertexData, vertexData.GetChannelMask());
    copy->indexBuffer = indexBuffer;
    copy->bindPoses = bindPoses;
    copy->skin = skin;
    copy->skin2 = skin2;
    copy->skin1 = skin1;
    return copy;
}

// Starts with one submesh and shared data of its own. The handle comes later, in AwakeAfterLoad.
Mesh::Mesh(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_Shared(new SharedMeshData()), m_SubMeshes(1), m_Users(this)
{
    m_CollisionData.ClearMeshCollisionData();
}

// Repeats the releases of CleanupBeforeDestroy for a mesh destroyed without that call. The shared
// data only loses this mesh's reference, as other meshes may still use it.
Mesh::~Mesh()
{
    m_CollisionData.ReleaseMeshCollisionData();
    ReleaseDeviceBuffers();
    if (m_Shared != nullptr)
        m_Shared->Release();
    FreeMeshHandle(m_MeshHandle);
}

void Mesh::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    UploadMeshData(!m_IsReadable);
    // A mesh that awakes again keeps its handle, so renderers that hold it stay valid and no slot
    // is lost.
    if (m_MeshHandle == 0)
        m_MeshHandle = AllocateMeshHandle();
    CreatePhysicsMeshes();
}

void Mesh::CleanupBeforeDestroy()
{
    // Sent before the list is cleared and before anything is released, so the receivers exist and
    // can still look at the mesh.
    NotifyUsers(kOnDidModifyMeshDelete);
    m_Users.Clear();
    NotifyIntermediateRenderers(kIntermediateMeshDeleted);
    m_CollisionData.ReleaseMeshCollisionData();
    ReleaseDeviceBuffers();
    // The device buffers are gone, so both halves count as not uploaded.
    m_VerticesDirty = m_IndicesDirty = true;
    FreeMeshHandle(m_MeshHandle);
    // Zeroed so that the destructor does not free the same handle a second time.
    m_MeshHandle = 0;
    Super::CleanupBeforeDestroy();
}

void Mesh::NotifyUsers(const MessageIdentifier& message)
{
    MessageData data;
    data.SetPointer(this, ClassID::Mesh);
    m_Users.SendMessage(message, data);
}

// The flags accumulate, so a later call cannot cancel a change still waiting for upload. Only
// positions and indices touch the collision data and the bone bounds; a texture coordinate edit
// keeps both.
void Mesh::SetChannelsDirty(uint32_t channelMask, bool indicesChanged)
{
    m_VerticesDirty |= channelMask != 0;
    m_IndicesDirty |= indicesChanged;
    if ((channelMask & kMaskPosition) || indicesChanged)
    {
        m_CollisionData.MarkMeshCollisionDataChanged();
        // Swapping with an empty vector also gives the memory back, which clear() would not. The
        // size then no longer matches the bind pose count, and GetCachedBoneBounds rebuilds.
        std::vector<MinMaxAABB>().swap(m_CachedBoneBounds);
    }
    NotifyUsers(kOnDidModifyMesh);
}

// Two audiences are told: users through a message, intermediate renderers through a direct call on
// the linked list.
void Mesh::AnnounceBoundsChanged()
{
    NotifyUsers(kOnDidModifyMeshBounds);
    NotifyIntermediateRenderers(kIntermediateMeshBoundsChanged);
}

// Pushes this user at the head of the mesh's list in constant time. It leaves its old list first,
// so it is in one list at most, and passing null simply detaches it.
void MeshIntermediateUser::LinkToMesh(Mesh* mesh)
{
    UnlinkFromMesh();
    if (mesh == nullptr)
        return;
    m_LinkedMesh = mesh;
    m_Next = mesh->m_IntermediateUsers;
    if (m_Next != nullptr)
        m_Next->m_Prev = this;
    mesh->m_IntermediateUsers = this;
}

// A null m_Prev marks the head of the list; then the mesh's own pointer has to move on to the next
// user. Calling this on a user that is not linked does nothing.
void MeshIntermediateUser::UnlinkFromMesh()
{
    if (m_LinkedMesh == nullptr)
        return;
    if (m_Prev != nullptr)
        m_Prev->m_Next = m_Next;
    else
        m_LinkedMesh->m_IntermediateUsers = m_Next;
    if (m_Next != nullptr)
        m_Next->m_Prev = m_Prev;
    // Clearing the links makes a second call return at the first test and lets LinkToMesh start
    // afresh.
    m_LinkedMesh = nullptr;
    m_Prev = m_Next = nullptr;
}

size_t Mesh::GetIntermediateUserCount() const
{
    size_t count = 0;
    for (const MeshIntermediateUser* user = m_IntermediateUsers; user != nullptr; user = user->m_Next)
        ++count;
    return count;
}

void Mesh::NotifyIntermediateRenderers(IntermediateNotification kind)
{
    MeshIntermediateUser* user = m_IntermediateUsers;
    while (user != nullptr)
    {
        // Taken first: the receiver may unlink itself.
        MeshIntermediateUser* next = user->m_Next;
        if (kind == kIntermediateMeshDeleted)
        {
            // Unlinked before the callback, so the receiver no longer points at the dying mesh and
            // is free to link itself to another one.
            user->UnlinkFromMesh();
            user->MeshDeleted();
        }
        else
            user->MeshBoundsChanged();
        user = next;
    }
}

// Copy on write: a sole owner edits in place, otherwise this mesh moves to a clone and gives up
// its reference to the old data. References and pointers into m_Shared taken before the call may
// still show the old data, so take them afterwards.
void Mesh::MakeSharedDataUnique()
{
    if (m_Shared->GetRefCount() == 1)
        return;
    SharedMeshData* copy = m_Shared->Clone();
    m_Shared->Release();
    m_Shared = copy;
}

// Unshares first, so writes through the returned reference do not reach other meshes.
std::vector<BoneInfluence>& Mesh::GetSkinForWriting()
{
    MakeSharedDataUnique();
    return m_Shared->skin;
}

// Picks how channels are divided over the vertex streams. Skinned and blend-shaped meshes get the
// fixed split; others keep the streams they have.
StreamMasks Mesh::GetStreamsLayout() const
{
    if (!m_Shared->skin.empty() || !m_Shapes.channels.empty())
        return kSplitStreamMasks;
    StreamMasks masks = m_Shared->vertexData.GetStreamMasks();
    // Stream 0 takes whatever streams 1 to 3 do not claim, so a channel the mesh does not have yet
    // already has a place. If stream 1 holds only bit 3, stream 0 gets all channels except that
    // one.
    masks.masks[0] = kMaskAllChannels & ~(masks.masks[1] | masks.masks[2] | masks.masks[3]);
    return masks;
}

// Changes vertex count, channel set and formats in one step. A request that changes nothing
// returns before the shared data would be copied. Channels in reformatMask are rebuilt even if
// they already exist. It raises m_VerticesDirty but notifies nobody; that is left to the caller.
void Mesh::FormatVertices(uint32_t count, uint32_t channelMask, uint32_t reformatMask, const ChannelFormats& formats)
{
    VertexData& data = m_Shared->vertexData;
    if (count == data.GetVertexCount() && reformatMask == 0 && channelMask == data.GetChannelMask())
        return;
    MakeSharedDataUnique();
    // Fetched again because MakeSharedDataUnique may have replaced m_Shared, and data would then
    // be the block other meshes use.
    VertexData& unique = m_Shared->vertexData;
    const uint32_t current = unique.GetChannelMask();
    // The bit sets give what to add and what to drop. With current 0b0011 and channelMask 0b0110,
    // 0b0100 is added, 0b0001 is removed and 0b0010 stays.
    unique.Resize(count, reformatMask | (channelMask & ~current), current & ~channelMask, GetStreamsLayout(), formats);
    // The skin keeps one entry per vertex. An empty skin stays empty, since that is what marks a
    // mesh as not skinned.
    if (!m_Shared->skin.empty())
        m_Shared->skin.resize(count);
    m_VerticesDirty = true;
}

void Mesh::ResizeVertices(uint32_t count, uint32_t channelMask)
{
    FormatVertices(count, channelMask, 0, kDefaultChannelFormats);
}

void Mesh::ResizeVerticesWithFormats(uint32_t count, uint32_t channelMask, uint32_t reformatMask, const ChannelFormats& formats)
{
    FormatVertices(count, channelMask, reformatMask, formats);
}

void Mesh::SetChannelFormat(int channel, uint8_t format, uint8_t dimension)
{
    const VertexData& data = m_Shared->vertexData;
    const ChannelInfo& info = data.GetChannel(channel);
    if (info.dimension == dimension && info.format == format)
        return;
    // Starting from the present formats changes this channel's entry alone. Passing its bit as
    // reformatMask gets FormatVertices past its early return when the count and the channel set
    // stay the same.
    ChannelFormats formats = data.GetChannelFormats();
    formats.Set(channel, format, dimension);
    FormatVertices(data.GetVertexCount(), data.GetChannelMask() | (1u << channel), 1u << channel, formats);
}

void Mesh::RemoveChannel(int channel)
{
    const VertexData& data = m_Shared->vertexData;
    if (!data.HasChannel(channel))
        return;
    FormatVertices(data.GetVertexCount(), data.GetChannelMask() & ~(1u << channel), 0, kDefaultChannelFormats);
}

// Replaces the positions and, when count differs, resizes the whole mesh. Too many vertices, or
// too few for the indices in use, are refused before anything has changed.
void Mesh::SetVertices(const Vector3f* positions, uint32_t count)
{
    if (count > kMaxMeshVertices)
    {
        ErrorStringObject(kMeshVerticesTooLarge, GetInstanceID());
        return;
    }
    const uint32_t old = GetVertexCount();
    if (count < old)
    {
        // The scan covers the whole index buffer, so all submeshes count: shrinking to 3 vertices
        // fails at the first index of 3 or more. The memcpy reads a 16-bit value out of a byte
        // array without aliasing or alignment trouble.
        const std::vector<uint8_t>& indices = m_Shared->indexBuffer;
        for (size_t i = 0; i + 1 < indices.size(); i += 2)
        {
            uint16_t index;
            memcpy(&index, &indices[i], 2);
            if (index >= count)
            {
                ErrorStringObject(kMeshVerticesTooSmall, GetInstanceID());
                return;
            }
        }
    }
    MakeSharedDataUnique();
    if (count != old)
    {
        FormatVertices(count, GetChannelMask() | kMaskPosition, 0, kDefaultChannelFormats);
        const uint32_t others = GetChannelMask() & ~kMaskPosition;
        // After growth the other channels have no data for the new vertices: going from 4 to 6
        // fills 2 vertices starting at 4. Positions are left out because the copy below writes
        // them.
        if (old != 0 && old < count && others != 0)
            m_Shared->vertexData.FillDefaultValues(old, count - old, others);
    }
    VertexData& data = m_Shared->vertexData;
    // Also runs when the count is unchanged and FormatVertices was skipped, so the position
    // channel is there in its default format before 12-byte elements are copied in.
    data.Resize(count, kMaskPosition, 0, GetStreamsLayout(), kDefaultChannelFormats);
    const uint32_t n = std::min(data.GetVertexCount(), count);
    const StrideIterator it = data.GetChannelIterator(kVertexChannelPosition);
    if (it.pointer != nullptr && positions != nullptr)
        CopyStridedElements(it.pointer, it.stride, reinterpret_cast<const uint8_t*>(positions), 12, 12, n);
    SetChannelsDirty(kMaskPosition, false);
    // Bounds are recomputed only when the count changed. After an update of the same size they
    // stay as they were until RecalculateBounds is called.
    if (old != n)
        RecalculateBounds();
}

// The common body of the normal, tangent, texture coordinate and colour setters. A null or empty
// array removes the channel and counts as success. An array of the wrong length is reported and
// returns false with the channels untouched. Raising the dirty flag and notifying users is the
// caller's part, done only on true.
bool Mesh::SetChannelArray(int channel, uint8_t format, uint8_t dimension, const void* values, uint32_t count, const char* name)
{
    MakeSharedDataUnique();
    if (values != nullptr && count != 0)
    {
        if (count != GetVertexCount())
        {
            ReportOutOfBounds(name);
            return false;
        }
        // The channel takes on the source's format first, because the copy below moves raw bytes
        // and converts nothing. Three 32-bit floats, for instance, are copied as 12 bytes per
        // vertex.
        SetChannelFormat(channel, format, dimension);
        const StrideIterator it = m_Shared->vertexData.GetChannelIterator(channel);
        const size_t bytes = size_t(GetChannelFormatSize(format)) * dimension;
        if (it.pointer != nullptr)
            CopyStridedElements(it.pointer, it.stride, static_cast<const uint8_t*>(values), bytes, bytes, count);
    }
    else
        RemoveChannel(channel);
    return true;
}

void Mesh::SetNormals(const Vector3f* normals, uint32_t count)
{
    if (!SetChannelArray(kVertexChannelNormal, kChannelFormatFloat32, 3, normals, count, "normals"))
        return;
    // Set directly instead of through SetChannelsDirty: normals affect neither the collision data
    // nor the bone bounds.
    m_VerticesDirty = true;
    NotifyUsers(kOnDidModifyMesh);
}

void Mesh::SetTangents(const Vector4f* tangents, uint32_t count)
{
    if (!SetChannelArray(kVertexChannelTangent, kChannelFormatFloat32, 4, tangents, count, "tangents"))
        return;
    m_VerticesDirty = true;
    NotifyUsers(kOnDidModifyMesh);
}

// Accepts sets 0 to 3 with 1 to 4 components and silently ignores anything else. The channel is
// stored with exactly the given number of components.
void Mesh::SetUVChannel(int set, const float* values, int dimension, uint32_t count)
{
    if (set < 0 || set > 3 || dimension < 1 || dimension > 4)
        return;
    const int channel = kVertexChannelTexCoord0 + set;
    if (!SetChannelArray(channel, kChannelFormatFloat32, uint8_t(dimension), values, count, set == 1 ? "uv2" : "uv"))
        return;
    SetChannelsDirty(1u << channel, false);
}

void Mesh::SetColors32(const ColorRGBA32* colors, uint32_t count)
{
    if (!SetChannelArray(kVertexChannelColor, kChannelFormatUNorm8, 4, colors, count, "colors"))
        return;
    m_VerticesDirty = true;
    NotifyUsers(kOnDidModifyMesh);
}

// Stores four floats per vertex where SetColors32 stores four bytes. The last setter called
// decides the channel's format, and the getters convert.
void Mesh::SetColors(const ColorRGBAf* colors, uint32_t count)
{
    if (!SetChannelArray(kVertexChannelColor, kChannelFormatFloat32, 4, colors, count, "colors"))
        return;
    m_VerticesDirty = true;
    NotifyUsers(kOnDidModifyMesh);
}

// Replaces one submesh's indices after checking them all. kIndices16 gives the width of the
// source; kReserveRange only makes room, so indices may be null; kFullVertexRange takes vertex
// range and bounds from the whole mesh; kKeepBounds leaves the submesh bounds alone.
bool Mesh::SetIndices(const void* indices, uint32_t count, uint32_t submesh, int topology, int flags)
{
    MakeSharedDataUnique();
    if (indices == nullptr && count != 0 && !(flags & kReserveRange))
    {
        ErrorStringObject("failed setting triangles. triangles is NULL", GetInstanceID());
        return false;
    }
    if (submesh >= GetSubMeshCount())
    {
        ErrorStringObject("Failed setting triangles. Submesh index is out of bounds.", GetInstanceID());
        return false;
    }
    if (topology == kMeshTopologyTriangles && count % 3 != 0)
    {
        ErrorStringObject("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.", GetInstanceID());
        return false;
    }
    // The smallest and largest index, in a loop of one form each: the check
    // below, and the submesh's vertex range.
    uint32_t smallest = 0xFFFFFFFFu, largest = 0;
    const bool checked = !(flags & kReserveRange);
    if (checked)
    {
        const uint32_t vertexCount = GetVertexCount();
        if (flags & kIndices16)
            for (uint32_t i = 0; i < count; ++i)
            {
                const uint32_t index = static_cast<const uint16_t*>(indices)[i];
                smallest = std::min(smallest, index);
                largest = std::max(largest, index);
            }
        else
            for (uint32_t i = 0; i < count; ++i)
            {
                const uint32_t index = static_cast<const uint32_t*>(indices)[i];
                smallest = std::min(smallest, index);
                largest = std::max(largest, index);
            }
        // For an empty list largest is still 0, so without the count test a mesh with no vertices
        // could not be given one.
        if (count != 0 && largest >= vertexCount)
        {
            ErrorStringObject(FormatString("Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: %d, "
                                           "VertexCount: %d",
                                           int(count), int(vertexCount))
                                  .c_str(),
                              GetInstanceID());
            return false;
        }
    }
    ResizeSubMeshIndices(submesh, count, indices, topology, flags);
    SubMesh& sub = m_SubMeshes[submesh];
    if (flags & kFullVertexRange)
    {
        sub.firstVertex = 0;
        sub.vertexCount = GetVertexCount();
        sub.localAABB = m_LocalAABB;
    }
    else
    {
        // Nothing was scanned for a reserved range, so the vertex range is read back from the
        // buffer.
        if (!checked)
            RecalculateSubMeshVertexRange(submesh);
        else if (count == 0)
            sub.firstVertex = sub.vertexCount = 0;
        else
        {
            // Indices 4, 9 and 6 give firstVertex 4 and vertexCount 9 + 1 - 4 = 6.
            sub.firstVertex = smallest;
            sub.vertexCount = largest + 1 - smallest;
        }
        if (!(flags & kKeepBounds))
        {
            RecalculateSubMeshBounds(submesh);
            AnnounceBoundsChanged();
        }
    }
    if (flags & kInvalidatePhysicsMesh)
        m_CollisionData.MarkMeshCollisionDataChanged();
    SetChannelsDirty(0, true);
    return true;
}

// Submeshes lie back to back in one buffer, two bytes per index, so resizing one shifts those
// after it. Growing the first from 6 to 9 indices inserts 6 zero bytes at its end and moves the
// second's firstByte from 12 to 18. The submesh must exist and the data must be unshared, which
// SetIndices sees to.
void Mesh::ResizeSubMeshIndices(uint32_t submesh, uint32_t count, const void* source, int topology, int flags)
{
    std::vector<uint8_t>& buffer = m_Shared->indexBuffer;
    SubMesh& sub = m_SubMeshes[submesh];
    const size_t oldBytes = size_t(sub.indexCount) * 2;
    const size_t newBytes = size_t(count) * 2;
    // Clamped so that a firstByte past the end cannot produce an iterator outside the buffer.
    const size_t at = std::min<size_t>(sub.firstByte, buffer.size());
    if (newBytes > oldBytes)
        buffer.insert(buffer.begin() + std::min(at + oldBytes, buffer.size()), newBytes - oldBytes, 0);
    else if (newBytes < oldBytes)
        buffer.erase(buffer.begin() + at, buffer.begin() + std::min(at + (oldBytes - newBytes), buffer.size()));
    sub.indexCount = count;
    sub.topology = topology;
    // Runs upwards, since each offset is built from the one before it, already corrected.
    for (size_t i = submesh + 1; i < m_SubMeshes.size(); ++i)
        m_SubMeshes[i].firstByte = m_SubMeshes[i - 1].firstByte + 2 * m_SubMeshes[i - 1].indexCount;
    // A reserved range has its size and topology by now; its bytes are left for someone else to
    // fill.
    if (flags & kReserveRange)
        return;
    uint8_t* out = buffer.data() + at;
    if (flags & kIndices16)
    {
        if (count != 0)
            memcpy(out, source, size_t(count) * 2);
        return;
    }
    const uint32_t* wide = static_cast<const uint32_t*>(source);
    for (uint32_t i = 0; i < count; ++i)
    {
        // SetIndices has checked each index against the vertex count, so nothing is lost in
        // narrowing while that count fits 16 bits.
        const uint16_t index = uint16_t(wide[i]);
        memcpy(out + size_t(i) * 2, &index, 2);
    }
}

void Mesh::SetSubMeshCount(uint32_t count, bool recalculateBounds)
{
    MakeSharedDataUnique();
    const uint32_t current = GetSubMeshCount();
    if (count == 0)
    {
        m_Shared->indexBuffer.clear();
        m_SubMeshes.clear();
    }
    else if (count < current)
    {
        // The first submesh to go marks where the kept index data ends, because submeshes follow
        // each other in the buffer.
        m_Shared->indexBuffer.resize(std::min<size_t>(m_SubMeshes[count].firstByte, m_Shared->indexBuffer.size()));
        m_SubMeshes.resize(count);
    }
    else if (count > current)
    {
        SubMesh added;
        added.topology = kMeshTopologyTriangles;
        // All added submeshes start at the end of the buffer; ResizeSubMeshIndices moves the later
        // ones along once an earlier one gets indices.
        added.firstByte = uint32_t(m_Shared->indexBuffer.size());
        m_SubMeshes.resize(count, added);
        if (recalculateBounds)
        {
            ComputeBounds();
            AnnounceBoundsChanged();
        }
    }
}

// Leaves one fresh submesh, as the constructor does. With keepVertexLayout the channels survive at
// zero vertices; otherwise they go too.
void Mesh::Clear(bool keepVertexLayout)
{
    MakeSharedDataUnique();
    m_SubMeshes.assign(1, SubMesh());
    m_Shapes.Clear();
    m_Shared->indexBuffer.clear();
    // Read before the vertex data is emptied, so SetChannelsDirty at the end still reports the
    // channels that were there.
    const uint32_t mask = GetChannelMask();
    if (GetVertexCount() != 0)
    {
        if (keepVertexLayout)
            FormatVertices(0, mask, 0, kDefaultChannelFormats);
        else
        {
            VertexData empty;
            m_Shared->vertexData.Swap(empty);
            m_VerticesDirty = true;
        }
    }
    m_Shared->skin.clear();
    ClearSkinCaches();
    SetChannelsDirty(mask, true);
}

// Shapes widen the bone bounds, so the cached ones go. The mesh bounds are not recomputed here;
// ComputeBounds takes the new shapes in when it next runs.
void Mesh::SetBlendShapes(const BlendShapeData& shapes)
{
    m_Shapes = shapes;
    ClearSkinCaches();
    NotifyUsers(kOnDidModifyMesh);
}

void Mesh::SetBounds(const AABB& box)
{
    m_LocalAABB = box;
    AnnounceBoundsChanged();
}

// Turns this mesh into a transformed copy of source. The two may be the same mesh: the storage is
// then kept, and each vertex is read before it is overwritten.
void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix)
{
    MakeSharedDataUnique();
    // Taken after MakeSharedDataUnique. If source is this mesh, an earlier reference could point
    // at data it no longer uses.
    const VertexData& from = source.GetVertexData();
    const uint32_t mask = from.GetChannelMask();
    const uint32_t n = from.GetVertexCount();
    VertexData& to = m_Shared->vertexData;
    if (&from != &to)
        to.Resize(n, mask, ~mask, from.GetStreamMasks(), from.GetChannelFormats());
    Matrix4x4f inverse;
    Matrix4x4f normalMatrix = matrix;
    // The inverse transpose keeps normals perpendicular to the surface under uneven scale: scaling
    // x by 2 multiplies a normal's x by 0.5 before it is normalised. A matrix without an inverse
    // is used as it is.
    if (InvertMatrix4x4Full(matrix, inverse))
        normalMatrix = inverse.Transpose();
    auto normalized = [](Vector3f v)
    {
        const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        // A vector of length 1e-5 or less becomes zero, which avoids dividing by almost nothing.
        return length > 1e-5f ? v / length : Vector3f();
    };
    const StrideIterator fromPos = source.GetChannelIterator(kVertexChannelPosition, kChannelFormatFloat32, 3);
    const StrideIterator toPos = to.GetChannelIterator(kVertexChannelPosition);
    if (fromPos.pointer != nullptr && toPos.pointer != nullptr)
        for (uint32_t v = 0; v < n; ++v)
            toPos.At<Vector3f>(v) = matrix.MultiplyPoint3(fromPos.At<Vector3f>(v));
    const StrideIterator fromNormal = source.GetChannelIterator(kVertexChannelNormal, kChannelFormatFloat32, 3);
    const StrideIterator toNormal = to.GetChannelIterator(kVertexChannelNormal);
    if (fromNormal.pointer != nullptr && toNormal.pointer != nullptr)
        for (uint32_t v = 0; v < n; ++v)
            toNormal.At<Vector3f>(v) = normalized(normalMatrix.MultiplyVector3(fromNormal.At<Vector3f>(v)));
    const StrideIterator fromTangent = source.GetChannelIterator(kVertexChannelTangent, kChannelFormatFloat32, 4);
    const StrideIterator toTangent = to.GetChannelIterator(kVertexChannelTangent);
    if (fromTangent.pointer != nullptr && toTangent.pointer != nullptr)
        for (uint32_t v = 0; v < n; ++v)
        {
            const Vector4f t = fromTangent.At<Vector4f>(v);
            // Tangents lie in the surface, so they follow the matrix itself and not its inverse
            // transpose. Their w is carried over unchanged.
            const Vector3f xyz = normalized(matrix.MultiplyVector3(Vector3f(t.x, t.y, t.z)));
            toTangent.At<Vector4f>(v) = Vector4f(xyz.x, xyz.y, xyz.z, t.w);
        }
    if (source.m_Shared != m_Shared)
    {
        m_Shared->indexBuffer = source.m_Shared->indexBuffer;
        m_Shared->skin = source.m_Shared->skin;
    }
    if (&source != this)
    {
        m_SubMeshes = source.m_SubMeshes;
        CopyVertexChannels(n, mask & 0x7C, from, to);
    }
    m_LocalAABB = source.m_LocalAABB;
    m_CollisionData.MarkMeshCollisionDataChanged();
    SetChannelsDirty(mask, true);
    ClearSkinCaches();
}

// Drops what is derived from the skin: the skin buffers, the bone bounds, both narrower influence
// forms and the result of the index check. The -1 makes CheckBoneIndices scan again.
void Mesh::ClearSkinCaches()
{
    ReleaseSkinBuffers();
    std::vector<MinMaxAABB>().swap(m_CachedBoneBounds);
    std::vector<BoneInfluence2>().swap(m_Shared->skin2);
    std::vector<int32_t>().swap(m_Shared->skin1);
    m_MaxBoneIndex = -1;
}

// The bone bounds are measured in bind pose space, so new poses make the cached ones worthless.
void Mesh::SetBindPoses(const Matrix4x4f* poses, uint32_t count)
{
    MakeSharedDataUnique();
    m_Shared->bindPoses.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        m_Shared->bindPoses[i].matrix = poses[i];
    std::vector<MinMaxAABB>().swap(m_CachedBoneBounds);
}

// m_MaxBoneIndex remembers the scan: -1 is not scanned, -2 is a negative index found, anything
// else is the largest index. Keeping the maximum and not the verdict lets later calls use another
// boneCount: a largest index of 5 passes for 6 bones and fails for 5.
bool Mesh::CheckBoneIndices(int boneCount)
{
    if (m_MaxBoneIndex == -2)
        return false;
    if (m_MaxBoneIndex >= 0)
        return m_MaxBoneIndex < boneCount;
    // Stored before the scan so that the early return on a negative index leaves the failure
    // cached.
    m_MaxBoneIndex = -2;
    int32_t largest = 0;
    for (const BoneInfluence& influence : m_Shared->skin)
        for (int32_t index : influence.boneIndex)
        {
            if (index < 0)
                return false;
            largest = std::max(largest, index);
        }
    m_MaxBoneIndex = largest;
    return largest < boneCount;
}

// Gives one box per bind pose, built on first request and kept while the sizes match. When the
// bone indices are bad it reports that and returns an empty vector, so check the size before
// looking up a bone.
const std::vector<MinMaxAABB>& Mesh::GetCachedBoneBounds()
{
    const uint32_t bones = GetBindPoseCount();
    if (m_CachedBoneBounds.size() == bones)
        return m_CachedBoneBounds;
    // Has to pass before ComputeBoneBounds runs, because that function uses the bone indices as
    // array positions without checking them.
    if (!CheckBoneIndices(int(bones)))
    {
        ErrorStringObject("Bone influences index is not within the number of bones.", GetInstanceID());
        std::vector<MinMaxAABB>().swap(m_CachedBoneBounds);
        return m_CachedBoneBounds;
    }
    m_CachedBoneBounds.resize(bones);
    const StrideIterator positions = GetChannelIterator(kVertexChannelPosition, kChannelFormatFloat32, 3);
    const std::vector<BoneInfluence>& skin = m_Shared->skin;
    // The smaller count, so neither the positions nor the skin is read past its end.
    const uint32_t n = std::min<uint32_t>(GetVertexCount(), uint32_t(skin.size()));
    if (positions.pointer == nullptr)
        return m_CachedBoneBounds;
    ComputeBoneBounds(bones != 0 ? m_Shared->bindPoses.data() : nullptr, positions, skin.data(), n, m_Shapes, m_CachedBoneBounds.data());
    return m_CachedBoneBounds;
}

// Provides two arrays of count corners. Small counts use the storage inside the object; larger
// ones share a single temporary allocation, with hi starting right after the last lo. Neither
// branch writes any values, so fill both arrays before reading them.
BoneBoundsCorners::BoneBoundsCorners(uint32_t count)
{
    if (count <= kMaxStackCount)
    {
        lo = reinterpret_cast<Vector3f*>(m_Stack[0]);
        hi = reinterpret_cast<Vector3f*>(m_Stack[1]);
        return;
    }
    m_Allocated = VELKO_MALLOC(kMemTempAlloc, size_t(count) * 2 * sizeof(Vector3f));
    lo = static_cast<Vector3f*>(m_Allocated);
    hi = lo + count;
}

BoneBoundsCorners::~BoneBoundsCorners()
{
    if (m_Allocated != nullptr)
        VELKO_FREE(kMemTempAlloc, m_Allocated);
}

// Adds each vertex, moved by the bind pose, to the box of every bone that has a positive weight on
// it. The boxes accumulate, so the caller passes fresh ones, enough for the largest bone index in
// weights.
void ComputeBoneBounds(const MeshBindPose* bindPoses, const StrideIterator& positions, const BoneInfluence* weights, uint32_t vertexCount,
                       const BlendShapeData& shapes, MinMaxAABB* boxes)
{
    const uint32_t n = vertexCount;
    if (shapes.vertices.empty())
    {
        for (uint32_t v = 0; v < n; ++v)
            for (int k = 0; k < 4; ++k)
                if (weights[v].weight[k] > 0.0f)
                {
                    const int32_t bone = weights[v].boneIndex[k];
                    boxes[bone].Encapsulate(bindPoses[bone].matrix.MultiplyPoint3(positions.At<Vector3f>(v)));
                }
        return;
    }
    // With blend shapes each vertex may move: its box corners over all shapes.
    BoneBoundsCorners corners(n);
    Vector3f* lo = corners.lo;
    Vector3f* hi = corners.hi;
    for (uint32_t v = 0; v < n; ++v)
        lo[v] = hi[v] = positions.At<Vector3f>(v);
    for (const BlendShapeVertex& shape : shapes.vertices)
        if (shape.index < n)
        {
            // Each shape's offset is applied to the base position, not on top of other shapes. A
            // vertex at x = 1 with offsets -2 and +3 ends with lo.x = -1 and hi.x = 4.
            const Vector3f moved = positions.At<Vector3f>(shape.index) + shape.vertex;
            MinMaxAABB box(lo[shape.index], hi[shape.index]);
            box.Encapsulate(moved);
            lo[shape.index] = box.m_Min;
            hi[shape.index] = box.m_Max;
        }
    for (uint32_t v = 0; v < n; ++v)
        for (int k = 0; k < 4; ++k)
            if (weights[v].weight[k] > 0.0f)
            {
                const int32_t bone = weights[v].boneIndex[k];
                const Matrix4x4f& pose = bindPoses[bone].matrix;
                boxes[bone].Encapsulate(pose.MultiplyPoint3(lo[v]));
                boxes[bone].Encapsulate(pose.MultiplyPoint3(hi[v]));
            }
}

const void* Mesh::GetBoneInfluences(int bonesPerVertex)
{
    return GetBoneInfluencesForm(*m_Shared, bonesPerVertex);
}

// Returns the skin in the width asked for: the full form for 4, two rescaled weights for 2, bare
// bone indices for 1. The narrower forms are built once and kept in the shared data, so meshes
// sharing it share them. No skin or another width gives null.
const void* GetBoneInfluencesForm(SharedMeshData& shared, int bonesPerVertex)
{
    const std::vector<BoneInfluence>& skin = shared.skin;
    if (skin.empty())
        return nullptr;
    switch (bonesPerVertex)
    {
    case 4:
        return skin.data();
    case 2:
        if (shared.skin2.empty())
            for (const BoneInfluence& influence : skin)
            {
                // Two zero weights stay zero rather than dividing by nothing.
                const float sum = influence.weight[0] + influence.weight[1];
                // Makes the two kept weights add up to 1: 0.6 and 0.2 become 0.75 and 0.25. The
                // first two influences are taken in stored order, with no search for the heaviest.
                const float scale = sum != 0.0f ? 1.0f / sum : 0.0f;
                shared.skin2.push_back(BoneInfluence2{{influence.weight[0] * scale, influence.weight[1] * scale},
                                                      {influence.boneIndex[0], influence.boneIndex[1]}});
            }
        return shared.skin2.data();
    case 1:
        if (shared.skin1.empty())
            for (const BoneInfluence& influence : skin)
                shared.skin1.push_back(influence.boneIndex[0]);
        return shared.skin1.data();
    default:
        return nullptr;
    }
}

// Callers read the elements as raw values of one type, so a channel with another format or too few
// components yields an empty iterator. Test its pointer before use.
StrideIterator Mesh::GetChannelIterator(int channel, uint8_t format, int minDimension) const
{
    const ChannelInfo& info = m_Shared->vertexData.GetChannel(channel);
    if (info.format != format || info.dimension < minDimension)
        return StrideIterator();
    return m_Shared->vertexData.GetChannelIterator(channel);
}

// The array needs room for GetVertexCount() elements. If the positions cannot be read as three
// floats, it is filled with zeros.
void Mesh::GetVertices(Vector3f* out) const
{
    const StrideIterator it = GetChannelIterator(kVertexChannelPosition, kChannelFormatFloat32, 3);
    for (uint32_t v = 0; v < GetVertexCount(); ++v)
        out[v] = it.pointer != nullptr ? it.At<Vector3f>(v) : Vector3f();
}

void Mesh::GetNormals(Vector3f* out) const
{
    const StrideIterator it = GetChannelIterator(kVertexChannelNormal, kChannelFormatFloat32, 3);
    for (uint32_t v = 0; v < GetVertexCount(); ++v)
        out[v] = it.pointer != nullptr ? it.At<Vector3f>(v) : Vector3f();
}

// Leaves out untouched when the mesh has no colours, unlike GetVertices and GetNormals, which
// write zeros.
void Mesh::GetColors32(ColorRGBA32* out) const
{
    const uint32_t n = GetVertexCount();
    if (!m_Shared->vertexData.HasChannel(kVertexChannelColor))
        return;
    // Presenting the caller's array as vertex data with a single channel lets CopyVertexChannels
    // fill it, whichever format the mesh stores.
    VertexData view;
    view.InitSingleChannel(out, n, kVertexChannelColor, kChannelFormatUNorm8, 4);
    CopyVertexChannels(n, kMaskColor, m_Shared->vertexData, view);
}

void Mesh::GetColors(ColorRGBAf* out) const
{
    const VertexData& data = m_Shared->vertexData;
    const uint32_t n = GetVertexCount();
    if (!data.HasChannel(kVertexChannelColor))
        return;
    // Byte colours go through GetColors32 and are scaled by 1/255, so 51 comes back as 0.2 and 255
    // as 1.
    if (data.GetChannel(kVertexChannelColor).format == kChannelFormatUNorm8)
    {
        std::vector<ColorRGBA32> bytes(n);
        GetColors32(bytes.data());
        for (uint32_t i = 0; i < n; ++i)
            out[i] = ColorRGBAf(bytes[i].r / 255.0f, bytes[i].g / 255.0f, bytes[i].b / 255.0f, bytes[i].a / 255.0f);
        return;
    }
    VertexData view;
    view.InitSingleChannel(out, n, kVertexChannelColor, kChannelFormatFloat32, 4);
    CopyVertexChannels(n, kMaskColor, data, view);
}

void Mesh::GetUV(int set, Vector2f* out) const
{
    const int channel = kVertexChannelTexCoord0 + set;
    const uint32_t n = GetVertexCount();
    if (set < 0 || set > 3 || !m_Shared->vertexData.HasChannel(channel))
        return;
    VertexData view;
    view.InitSingleChannel(out, n, channel, kChannelFormatFloat32, 2);
    CopyVertexChannels(n, 1u << channel, m_Shared->vertexData, view);
}

int Mesh::GetPrimitiveCount() const
{
    int total = 0;
    for (const SubMesh& sub : m_SubMeshes)
        total += PrimitiveCount(sub.topology, sub.indexCount);
    return total;
}

// Null means there is no such submesh or no data at its start. A pointer does not promise
// indexCount entries behind it; AvailableIndexCount tells how many there are.
const uint16_t* Mesh::GetSubMeshBuffer16(uint32_t submesh) const
{
    const std::vector<uint8_t>& buffer = m_Shared->indexBuffer;
    if (submesh >= m_SubMeshes.size() || buffer.empty() || m_SubMeshes[submesh].firstByte >= buffer.size())
        return nullptr;
    return reinterpret_cast<const uint16_t*>(buffer.data() + m_SubMeshes[submesh].firstByte);
}

uint16_t* Mesh::GetSubMeshBuffer16(uint32_t submesh)
{
    // Unshares before taking the address, as the caller may write through the pointer.
    MakeSharedDataUnique();
    return const_cast<uint16_t*>(static_cast<const Mesh*>(this)->GetSubMeshBuffer16(submesh));
}

// --- Geometry ---

namespace
{
// The indices a submesh really has: none past the end of the index buffer.
uint32_t AvailableIndexCount(const SubMesh& sub, const std::vector<uint8_t>& buffer)
{
    // This test comes first because the unsigned subtraction below would wrap. With firstByte 8 in
    // a 20-byte buffer, 6 indices are available even if indexCount says 10.
    if (sub.firstByte >= buffer.size())
        return 0;
    return uint32_t(std::min<size_t>(sub.indexCount, (buffer.size() - sub.firstByte) / 2));
}
} // namespace

// Recomputes the mesh box, including vertices moved by blend shapes, and then each submesh's box.
// It tells nobody, so callers choose when to announce; RecalculateBounds does both.
void Mesh::ComputeBounds()
{
    MinMaxAABB box;
    const StrideIterator it = GetChannelIterator(kVertexChannelPosition, kChannelFormatFloat32, 3);
    const uint32_t n = GetVertexCount();
    if (it.pointer != nullptr)
    {
        for (uint32_t v = 0; v < n; ++v)
            box.Encapsulate(it.At<Vector3f>(v));
        for (const BlendShapeVertex& shape : m_Shapes.vertices)
            if (shape.index < n)
                box.Encapsulate(it.At<Vector3f>(shape.index) + shape.vertex);
    }
    // Without vertices or readable positions box was never extended, so a default AABB is used and
    // the empty box is not converted.
    m_LocalAABB = n != 0 && it.pointer != nullptr ? box.ToAABB() : AABB();
    for (uint32_t s = 0; s < GetSubMeshCount(); ++s)
        RecalculateSubMeshBounds(s);
}

void Mesh::RecalculateBounds()
{
    ComputeBounds();
    AnnounceBoundsChanged();
}

void Mesh::RecalculateSubMeshBounds(uint32_t submesh)
{
    SubMesh& sub = m_SubMeshes[submesh];
    const uint32_t count = AvailableIndexCount(sub, m_Shared->indexBuffer);
    const StrideIterator it = GetChannelIterator(kVertexChannelPosition, kChannelFormatFloat32, 3);
    if (count == 0 || it.pointer == nullptr)
    {
        sub.localAABB = AABB();
        return;
    }
    MinMaxAABB box;
    const uint16_t* indices = GetSubMeshBuffer16(submesh);
    const uint32_t n = GetVertexCount();
    // Skips indices past the vertex count; a reserved range may hold values that SetIndices never
    // checked.
    for (uint32_t i = 0; i < count; ++i)
        if (indices[i] < n)
            box.Encapsulate(it.At<Vector3f>(indices[i]));
    sub.localAABB = box.ToAABB();
}

void Mesh::RecalculateSubMeshVertexRange(uint32_t submesh)
{
    SubMesh& sub = m_SubMeshes[submesh];
    const uint32_t count = AvailableIndexCount(sub, m_Shared->indexBuffer);
    if (count == 0)
    {
        sub.firstVertex = sub.vertexCount = 0;
        return;
    }
    const uint16_t* indices = GetSubMeshBuffer16(submesh);
    uint16_t lo = 0xFFFF, hi = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        lo = std::min(lo, indices[i]);
        hi = std::max(hi, indices[i]);
    }
    sub.firstVertex = lo;
    // Widened to 32 bits before the addition, so an index of 65535 does not wrap to 0.
    sub.vertexCount = uint32_t(hi) + 1 - lo;
}

// Appends without clearing, which lets GetTriangles gather all submeshes in one list. Quads and
// strips are turned into plain triangles; lines and points report an error and add nothing.
void Mesh::AppendSubMeshTriangles(std::vector<uint32_t>& out, uint32_t submesh) const
{
    if (submesh >= GetSubMeshCount())
    {
        ErrorStringObject("Failed getting triangles. Submesh index is out of bounds.", GetInstanceID());
        return;
    }
    const SubMesh& sub = m_SubMeshes[submesh];
    const uint32_t count = AvailableIndexCount(sub, m_Shared->indexBuffer);
    // With no indices the null pointer and zero count form an empty range, which the insert below
    // accepts.
    const uint16_t* indices = count != 0 ? GetSubMeshBuffer16(submesh) : nullptr;
    switch (sub.topology)
    {
    case kMeshTopologyTriangles:
        out.insert(out.end(), indices, indices + count);
        break;
    case kMeshTopologyQuads:
        AppendQuadTriangles(indices, count, out);
        break;
    case kMeshTopologyTriangleStrip:
        AppendStripTriangles(indices, count, out);
        break;
    default:
        ErrorStringObject("Failed getting triangles. Submesh topology is lines or points.", GetInstanceID());
        break;
    }
}

void Mesh::GetTriangles(std::vector<uint32_t>& out) const
{
    out.clear();
    for (uint32_t s = 0; s < GetSubMeshCount(); ++s)
        AppendSubMeshTriangles(out, s);
}

void Mesh::RecalculateNormals()
{
    MakeSharedDataUnique();
    const uint32_t n = GetVertexCount();
    if (n != 0)
    {
        VertexData& data = m_Shared->vertexData;
        // Makes sure the normal channel exists before the iterators are taken, since a resize can
        // move the storage they point into.
        data.Resize(n, kMaskPosition | kMaskNormal, 0, GetStreamsLayout(), kDefaultChannelFormats);
        std::vector<uint32_t> triangles;
        GetTriangles(triangles);
        const StrideIterator positions = data.GetChannelIterator(kVertexChannelPosition);
        const StrideIterator normals = data.GetChannelIterator(kVertexChannelNormal);
        CalculateVertexNormals(positions.pointer, positions.stride, triangles.data(), n, uint32_t(triangles.size() / 3), normals.pointer,
                               normals.stride);
    }
    m_VerticesDirty = true;
    NotifyUsers(kOnDidModifyMesh);
}

// Reset comes before AwakeAfterLoad because awaking already reads fields such as m_IsReadable.
Mesh* NewMeshObject(AwakeFromLoadMode mode)
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    mesh->Reset();
    mesh->AwakeAfterLoad(mode);
    return mesh;
}

// Gives the owner a mesh it can change without affecting others. A mesh it already owns is
// returned as it is, one with vertices is copied, an empty one is claimed and null yields a new
// one. The owner ID stored on the result makes the next call return that same mesh.
Mesh* InstantiateMeshForOwner(Mesh* mesh, Component& owner)
{
    const int32_t ownerID = owner.GetInstanceID();
    if (mesh != nullptr && mesh->GetOwnerInstanceID() == ownerID)
        return mesh;
    if (!IsWorldPlaying())
        ErrorStringObject("Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will leak meshes. Please use "
                          "MeshFilter.sharedMesh instead.",
                          ownerID);
    if (mesh != nullptr && mesh->GetVertexCount() != 0)
    {
        // Every saved field travels, not only the geometry: the copy keeps the
        // source's compression, readability and what it keeps after upload.
        Mesh* copy = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
        CopyObjectData(*mesh, *copy);
        copy->SetName((std::string(mesh->GetName()) + " Instance").c_str());
        copy->SetOwnerInstanceID(ownerID);
        return copy;
    }
    // A mesh without vertices is claimed in place, as it is.
    if (mesh == nullptr)
        mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    // A claimed or new mesh is named after the owner's GameObject, or gets an empty name if there
    // is none.
    GameObject* gameObject = owner.GetGameObjectPtr();
    mesh->SetName(gameObject != nullptr ? gameObject->GetName() : "");
    mesh->SetOwnerInstanceID(ownerID);
    mesh->AwakeAfterLoad(kAwakeCreatedFromCode);
    return mesh;
}

VELKO_IMPLEMENT_CLASS(Mesh)
