/*
 * Loads, checks, saves and frees the kit's binary data objects, and answers queries on them such
 * as debug points, albedo texture updates and light falloff. Four object types share one container
 * format: a ContainerKind describes the layout, ReadKitObject allocates the object, ReadContainer
 * fills its header and blocks, and a validator checks counts and indices before the caller gets
 * the pointer. Visibility data has a simpler layout of its own. Memory goes through one
 * replaceable global allocator, so an object must be released while the allocator that created it
 * is still set. Later functions index the blocks with few checks, relying on the validators having
 * run.
 */
#include "Platform/GIKit/GIKit.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace GIKit
{
namespace
{
AnsiAllocator s_GIKitAnsiAllocator;
// Holds a usable allocator at any time, because SetAllocator turns null into the built-in one.
// KitAllocate and KitFree therefore call through it without a check.
IAllocator* s_GIKitAllocator = &s_GIKitAnsiAllocator;

// One stored kind: its version, header size and each block's flag.
struct ContainerKind
{
    uint32_t version;
    // Headers are stored as raw struct bytes, so adding or resizing a header field changes the
    // stored format and shifts the blocks after it.
    size_t headerSize;
    const uint16_t* blockFlags;
    int blockCount;
};
// Entry i is the flag stored with block i. Flag 0 means the block is loaded whatever mask the
// caller passes; other blocks load only when the mask shares a bit with their flag.
const uint16_t kGIKitInputWorkspaceFlags[6] = {0, 1, 2, 4, 8, 16};
const uint16_t kGIKitSystemCoreFlags[3] = {0, 1, 2};
const uint16_t kGIKitAlbedoFlags[2] = {0, 1};
// The order 1, 8, 2, 4, 16 is part of the format: ReadContainer compares each stored flag with its
// position here, so sorting the list would reject existing data.
const uint16_t kGIKitProbeSetFlags[5] = {1, 8, 2, 4, 16};

// Asks for one item of `size` bytes, so a partial read counts as zero items and fails. Size 0
// succeeds without touching the stream, since MemoryStream::Read returns 0 for an empty request.
bool ReadExact(IGeoStream& stream, void* destination, uint64_t size)
{
    return size == 0 || (stream.Read(destination, size, 1) == 1 && stream.IsOk());
}

// Resetting each entry matters: after a failed ReadContainer, ReadKitObject calls DeleteKitObject,
// which frees the same blocks again, and a stale pointer would then be freed twice.
void FreeBlocks(DataBlock* blocks, int count)
{
    for (int i = 0; i < count; ++i)
    {
        KitFree(blocks[i].data, "GIKit block");
        blocks[i] = DataBlock();
    }
}

// Reads the container into the header and blocks; false (blocks freed) on
// a wrong magic or version, a block out of order, a length out of bounds or
// a short read.
bool ReadContainer(IGeoStream& stream, const ContainerKind& kind, void* header, DataBlock* blocks, uint32_t mask)
{
    uint32_t magicAndVersion[2] = {0, 0};
    if (!ReadExact(stream, magicAndVersion, sizeof(magicAndVersion)) || magicAndVersion[0] != kObjectMagic ||
        magicAndVersion[1] != kind.version)
        return false;
    if (!ReadExact(stream, header, kind.headerSize))
        return false;
    for (int i = 0; i < kind.blockCount; ++i)
    {
        uint16_t ids[2] = {0, 0};
        int32_t length = 0;
        // Each block starts with 8 bytes: a 1-based id, its flag and a signed length. The first
        // block of a probe set, for example, must carry id 1 and flag 1.
        if (!ReadExact(stream, ids, sizeof(ids)) || !ReadExact(stream, &length, sizeof(length)) || ids[0] != uint16_t(i + 1) ||
            ids[1] != kind.blockFlags[i] || length > kMaxBlockBytes)
        {
            FreeBlocks(blocks, kind.blockCount);
            return false;
        }
        const bool wanted = kind.blockFlags[i] == 0 || (kind.blockFlags[i] & mask) != 0;
        // A block without bytes keeps null data, which BlockHolds later counts as zero bytes.
        if (length < 1)
            continue;
        if (!wanted)
        {
            // Unwanted blocks still have to be stepped over, or the next block's id would be read
            // from the middle of this one's data.
            stream.SetStreamPosition(stream.GetStreamPosition() + uint64_t(length));
            continue;
        }
        blocks[i].data = KitAllocate(size_t(length), 16, "GIKit block");
        blocks[i].length = length;
        if (blocks[i].data == nullptr || !ReadExact(stream, blocks[i].data, uint64_t(length)))
        {
            FreeBlocks(blocks, kind.blockCount);
            return false;
        }
    }
    // If the last block was skipped, no read follows the seek, so this is where a stream that
    // reports trouble through IsOk is noticed.
    if (!stream.IsOk())
    {
        FreeBlocks(blocks, kind.blockCount);
        return false;
    }
    return true;
}

// Mirrors ReadContainer and stops at the first failed write, which can leave a partial container
// in the stream.
bool WriteContainer(IGeoStream& stream, const ContainerKind& kind, const void* header, const DataBlock* blocks)
{
    const uint32_t magicAndVersion[2] = {kObjectMagic, kind.version};
    bool ok = stream.Write(magicAndVersion, sizeof(magicAndVersion), 1) == 1 && stream.Write(header, kind.headerSize, 1) == 1;
    for (int i = 0; ok && i < kind.blockCount; ++i)
    {
        const uint16_t ids[2] = {uint16_t(i + 1), kind.blockFlags[i]};
        // A block that was never loaded is written with length 0. Saving an object that was read
        // with a narrow mask therefore drops the skipped blocks, while the header keeps its
        // counts.
        const int32_t length = blocks[i].data != nullptr ? blocks[i].length : 0;
        ok = stream.Write(ids, sizeof(ids), 1) == 1 && stream.Write(&length, sizeof(length), 1) == 1 &&
             (length == 0 || stream.Write(blocks[i].data, uint64_t(length), 1) == 1);
    }
    return ok && stream.IsOk();
}

// The block count must match the flag array, the type's blocks array and the number passed by the
// matching Release function (6, 3, 2 and 5).
const ContainerKind kGIKitInputWorkspaceKind{kInputWorkspaceVersion, sizeof(InputWorkspaceHeader), kGIKitInputWorkspaceFlags, 6};
const ContainerKind kGIKitSystemCoreKind{kSystemCoreVersion, sizeof(SystemCoreHeader), kGIKitSystemCoreFlags, 3};
const ContainerKind kGIKitAlbedoKind{kAlbedoWorkspaceVersion, sizeof(AlbedoWorkspaceHeader), kGIKitAlbedoFlags, 2};
const ContainerKind kGIKitProbeSetKind{kProbeSetCoreVersion, sizeof(ProbeSetCoreHeader), kGIKitProbeSetFlags, 5};

// Demands an exact size, not a minimum. Null data counts as 0 bytes, so an empty table passes
// without a block.
bool BlockHolds(const DataBlock& block, uint64_t bytes)
{
    return uint64_t(block.data != nullptr ? block.length : 0) == bytes;
}

bool InTexture(int32_t width, int32_t height)
{
    return width > 0 && height > 0 && width <= kMaxTextureEdge && height <= kMaxTextureEdge;
}

// Offsets of a CSR list: non-decreasing from 0 to `total`.
bool ValidOffsets(const uint32_t* offsets, int32_t count, uint32_t total)
{
    if (offsets[0] != 0 || offsets[count] != total)
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (offsets[i] > offsets[i + 1])
            return false;
    return true;
}

bool FiniteValues(const float* values, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

bool ValidInputWorkspace(const InputWorkspace& w, uint32_t flags)
{
    const InputWorkspaceHeader& h = w.header;
    if (h.clusterCount < 0 || h.clusterCount > kMaxClusters || !InTexture(h.albedoWidth, h.albedoHeight) || h.texelRefCount < 0 ||
        int64_t(h.texelRefCount) > int64_t(h.albedoWidth) * h.albedoHeight)
        return false;
    if (!BlockHolds(w.blocks[0], uint64_t(h.clusterCount) * sizeof(ClusterRecord)) ||
        !FiniteValues(static_cast<const float*>(w.blocks[0].data), size_t(h.clusterCount) * 7))
        return false;
    // Bit 4 selects block 3, the texel lists. Without it ReadContainer skipped that block, so
    // there is nothing more to check.
    if ((flags & 4) == 0)
        return true;
    // One block holds clusterCount + 1 offsets followed directly by the texel indices. With 2
    // clusters and 5 references that is (2 + 1 + 5) * 4 = 32 bytes, and the indices start at
    // element 3.
    if (!BlockHolds(w.blocks[3], (uint64_t(h.clusterCount) + 1 + uint64_t(h.texelRefCount)) * 4))
        return false;
    const uint32_t* offsets = static_cast<const uint32_t*>(w.blocks[3].data);
    if (!ValidOffsets(offsets, h.clusterCount, uint32_t(h.texelRefCount)))
        return false;
    const uint32_t texels = uint32_t(h.albedoWidth * h.albedoHeight);
    for (int32_t i = 0; i < h.texelRefCount; ++i)
        if (offsets[h.clusterCount + 1 + i] >= texels)
            return false;
    return true;
}

// Block 0 packs four arrays back to back: six floats per cluster, clusterCount + 1 offsets, the
// form factors, and one TexelWeights per output texel. With 2 clusters and 3 factors they start at
// bytes 0, 48, 60 and 84.
bool ValidSystemCore(const RadSystemCore& c)
{
    const SystemCoreHeader& h = c.header;
    if (h.clusterCount < 0 || h.clusterCount > kMaxClusters || !InTexture(h.outputWidth, h.outputHeight) ||
        !InTexture(h.albedoWidth, h.albedoHeight) || h.formFactorCount < 0 || h.environmentResolution < 1 ||
        int64_t(h.formFactorCount) > int64_t(h.clusterCount) * h.clusterCount)
        return false;
    const uint64_t n = uint64_t(h.clusterCount), texels = uint64_t(h.outputWidth) * uint64_t(h.outputHeight);
    // The exact size check must come before the pointers below are used, since they are computed
    // from header counts alone. The literal 8 in the weights offset has to stay equal to
    // sizeof(FormFactorEntry).
    if (!BlockHolds(c.blocks[0],
                    n * 6 * 4 + (n + 1) * 4 + uint64_t(h.formFactorCount) * sizeof(FormFactorEntry) + texels * sizeof(TexelWeights)))
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(c.blocks[0].data);
    const float* sky = reinterpret_cast<const float*>(bytes);
    const uint32_t* offsets = reinterpret_cast<const uint32_t*>(bytes + n * 24);
    const FormFactorEntry* factors = reinterpret_cast<const FormFactorEntry*>(bytes + n * 24 + (n + 1) * 4);
    const TexelWeights* weights = reinterpret_cast<const TexelWeights*>(bytes + n * 24 + (n + 1) * 4 + uint64_t(h.formFactorCount) * 8);
    if (!FiniteValues(sky, size_t(n * 6)) || !ValidOffsets(offsets, h.clusterCount, uint32_t(h.formFactorCount)))
        return false;
    for (int32_t i = 0; i < h.formFactorCount; ++i)
        if (factors[i].cluster >= n || !std::isfinite(factors[i].factor))
            return false;
    for (uint64_t t = 0; t < texels; ++t)
        for (int k = 0; k < 4; ++k)
            if ((weights[t].cluster[k] != kNoCluster && weights[t].cluster[k] >= n) || !std::isfinite(weights[t].weight[k]))
                return false;
    return true;
}

bool ValidAlbedoWorkspace(const TextureAlbedoWorkspaceMaterialData& d, uint32_t flags)
{
    const AlbedoWorkspaceHeader& h = d.header;
    if (!InTexture(h.width, h.height) || h.materialCount < 0 || h.materialCount > (1 << 16))
        return false;
    if (!BlockHolds(d.blocks[0], uint64_t(h.width) * uint64_t(h.height) * 4))
        return false;
    const uint32_t* materials = static_cast<const uint32_t*>(d.blocks[0].data);
    // Each texel stores a material index or kNoCluster for none. UpdateMaterialInAlbedoTextures
    // uses these values as array indices without checking them again.
    for (int64_t i = 0; i < int64_t(h.width) * h.height; ++i)
        if (materials[i] != kNoCluster && materials[i] >= uint32_t(h.materialCount))
            return false;
    // The GUID table is optional and is only required when bit 1 asked for it.
    return (flags & 1) == 0 || BlockHolds(d.blocks[1], uint64_t(h.materialCount) * sizeof(Guid));
}

bool ValidProbeSetCore(const RadProbeSetCore& p)
{
    const ProbeSetCoreHeader& h = p.header;
    // Capping entryCount at kMaxBlockBytes / 24 keeps entryCount * 24 within the limit for one
    // block.
    if (h.probeCount < 0 || h.probeCount > kMaxProbes || h.entryCount < 0 || h.entryCount > kMaxBlockBytes / 24 || h.systemCount < 0 ||
        h.systemCount > (1 << 16) || h.environmentResolution < 1)
        return false;
    const uint64_t probes = uint64_t(h.probeCount);
    // The check takes no flags, so a block left out by the mask fails unless its expected size is
    // 0. Block 1 holds at least one offset, so it is needed even with no probes.
    if (!BlockHolds(p.blocks[0], probes * 12) || !BlockHolds(p.blocks[1], (probes + 1) * 4) ||
        !BlockHolds(p.blocks[2], uint64_t(h.entryCount) * sizeof(ProbeTransferEntry)) ||
        !BlockHolds(p.blocks[3], uint64_t(h.systemCount) * sizeof(Guid)) || !BlockHolds(p.blocks[4], probes * 6 * 4 * 4))
        return false;
    if (h.probeCount > 0 && !ValidOffsets(static_cast<const uint32_t*>(p.blocks[1].data), h.probeCount, uint32_t(h.entryCount)))
        return false;
    // With no probes the offsets are not walked, so entries that no probe could own are refused
    // here.
    if (h.probeCount == 0 && h.entryCount != 0)
        return false;
    const ProbeTransferEntry* entries = static_cast<const ProbeTransferEntry*>(p.blocks[2].data);
    for (int32_t i = 0; i < h.entryCount; ++i)
        if (entries[i].system >= uint32_t(h.systemCount) || entries[i].cluster >= uint32_t(kMaxClusters) ||
            !FiniteValues(entries[i].weight, 4))
            return false;
    return FiniteValues(static_cast<const float*>(p.blocks[0].data), size_t(probes * 3)) &&
           FiniteValues(static_cast<const float*>(p.blocks[4].data), size_t(probes * 24));
}

// Constructs in memory from KitAllocate, with at least 16-byte alignment. Such objects must go
// back through DeleteKitObject or ReleaseVisibilityData, never plain delete.
template <class T> T* NewKitObject()
{
    void* memory = KitAllocate(sizeof(T), alignof(T) < 16 ? 16 : alignof(T), "GIKit object");
    return memory != nullptr ? new (memory) T() : nullptr;
}

// The order is fixed: blocks are freed while the object still holds their pointers, then the
// destructor runs, then the memory goes back. A blockCount that is too small leaks blocks, and one
// too large runs past the array.
template <class T> void DeleteKitObject(T* object, int blockCount)
{
    if (object == nullptr)
        return;
    FreeBlocks(object->blocks, blockCount);
    object->~T();
    KitFree(object, "GIKit object");
}

// The validator gets the same flags as the reader, so it can tell a block that was skipped on
// request from one that is absent. The result is either a fully checked object owned by the caller
// or null with nothing left allocated.
template <class T> T* ReadKitObject(IGeoStream& stream, const ContainerKind& kind, uint32_t flags, bool (*valid)(const T&, uint32_t))
{
    T* object = NewKitObject<T>();
    if (object == nullptr)
        return nullptr;
    if (!ReadContainer(stream, kind, &object->header, object->blocks, flags) || !valid(*object, flags))
    {
        DeleteKitObject(object, kind.blockCount);
        return nullptr;
    }
    return object;
}
} // namespace

// Writes the 16 bytes in memory order as 32 lowercase digits without dashes, high half first: byte
// 0x4f becomes "4f".
std::string GuidToString(const Guid& guid)
{
    static const char kDigits[] = "0123456789abcdef";
    uint8_t bytes[16];
    std::memcpy(bytes, &guid, 16);
    std::string text(32, '0');
    for (int i = 0; i < 16; ++i)
    {
        text[size_t(2 * i)] = kDigits[bytes[i] >> 4];
        text[size_t(2 * i + 1)] = kDigits[bytes[i] & 15];
    }
    return text;
}

void* AnsiAllocator::Allocate(size_t size, size_t alignment, const char*, int, const char*)
{
    if (alignment < sizeof(void*))
        alignment = sizeof(void*);
    // std::aligned_alloc expects a size that is a multiple of the alignment, so 20 bytes at
    // alignment 16 become 32. A request for 0 bytes gets one alignment unit.
    size = (size + alignment - 1) / alignment * alignment;
    return std::aligned_alloc(alignment, size == 0 ? alignment : size);
}

void AnsiAllocator::Free(void* memory, const char*, int, const char*)
{
    std::free(memory);
}

// Switch allocators only when no kit memory is outstanding, because KitFree hands a pointer to the
// current allocator, not to the one that supplied it.
void SetAllocator(IAllocator* allocator)
{
    s_GIKitAllocator = allocator != nullptr ? allocator : &s_GIKitAnsiAllocator;
}

IAllocator& GetAllocator()
{
    return *s_GIKitAllocator;
}

// The file and line passed on are those of this call, so the tag is what tells an allocator which
// kind of memory is requested.
void* KitAllocate(size_t size, size_t alignment, const char* tag)
{
    return s_GIKitAllocator->Allocate(size, alignment, __FILE__, __LINE__, tag);
}

void KitFree(void* memory, const char* tag)
{
    if (memory != nullptr)
        s_GIKitAllocator->Free(memory, __FILE__, __LINE__, tag);
}

// Copies the bytes into kit memory that the receiver of the block must free. Zero size, a size
// above kMaxBlockBytes and a failed allocation give the same empty block.
DataBlock MakeBlock(const void* bytes, size_t size)
{
    DataBlock block;
    if (size == 0 || size > size_t(kMaxBlockBytes))
        return block;
    block.data = KitAllocate(size, 16, "GIKit block");
    if (block.data == nullptr)
        return block;
    std::memcpy(block.data, bytes, size);
    block.length = int32_t(size);
    return block;
}

// Keeps the pointer without copying, so the bytes must outlive the stream. A stream with a source
// is read-only: Write fails on it.
MemoryStream::MemoryStream(const void* bytes, size_t size) : m_Source(static_cast<const uint8_t*>(bytes)), m_SourceSize(size) {}

uint64_t MemoryStream::Write(const void* source, uint64_t itemSize, uint64_t itemCount)
{
    const uint64_t n = itemSize * itemCount;
    // Dividing the product back detects overflow of itemSize * itemCount. An item size of 0 with a
    // non-zero count also fails, so the container and visibility writers skip empty payloads.
    if (m_Source != nullptr || n / (itemSize == 0 ? 1 : itemSize) != itemCount)
    {
        m_Ok = false;
        return 0;
    }
    // Grows only when the write passes the end, so writing after a seek back overwrites bytes in
    // place.
    if (m_Written.size() < m_Position + n)
        m_Written.resize(size_t(m_Position + n));
    if (n > 0)
        std::memcpy(m_Written.data() + m_Position, source, size_t(n));
    m_Position += n;
    return itemCount;
}

uint64_t MemoryStream::Read(void* destination, uint64_t itemSize, uint64_t itemCount)
{
    const uint64_t n = itemSize * itemCount;
    if (n == 0)
        return 0;
    const uint8_t* bytes = m_Source != nullptr ? m_Source : m_Written.data();
    const uint64_t size = Size();
    const uint64_t available = m_Position < size ? size - m_Position : 0;
    // A short read copies nothing and leaves the position alone; it only reports how many whole
    // items were available.
    if (n / itemSize != itemCount || available < n)
    {
        m_Ok = false;
        return available / itemSize;
    }
    std::memcpy(destination, bytes + m_Position, size_t(n));
    m_Position += n;
    return itemCount;
}

// Accepts positions past the end. A later non-empty Read then finds 0 bytes available and marks
// the stream as failed.
bool MemoryStream::SetStreamPosition(uint64_t position)
{
    m_Position = position;
    return true;
}

InputWorkspace* ReadInputWorkspace(IGeoStream& stream, uint32_t flags)
{
    return ReadKitObject<InputWorkspace>(stream, kGIKitInputWorkspaceKind, flags, &ValidInputWorkspace);
}

RadSystemCore* ReadRadSystemCore(IGeoStream& stream, uint32_t flags)
{
    return ReadKitObject<RadSystemCore>(stream, kGIKitSystemCoreKind, flags,
                                        [](const RadSystemCore& c, uint32_t) { return ValidSystemCore(c); });
}

TextureAlbedoWorkspaceMaterialData* ReadTextureAlbedoWorkspaceMaterialData(IGeoStream& stream, uint32_t flags)
{
    return ReadKitObject<TextureAlbedoWorkspaceMaterialData>(stream, kGIKitAlbedoKind, flags, &ValidAlbedoWorkspace);
}

// Needs mask 1 | 8 | 2 | 4 | 16 = 31 for a set whose blocks all hold data, because
// ValidProbeSetCore expects every block at full size.
RadProbeSetCore* ReadRadProbeSetCore(IGeoStream& stream, uint32_t flags)
{
    return ReadKitObject<RadProbeSetCore>(stream, kGIKitProbeSetKind, flags,
                                          [](const RadProbeSetCore& p, uint32_t) { return ValidProbeSetCore(p); });
}

VisibilityData* ReadVisibilityData(IGeoStream& stream)
{
    int32_t size = 0;
    // The minimum of 4 guarantees that the triangle count can be copied out of the buffer below.
    if (!ReadExact(stream, &size, 4) || size < 4 || size > kMaxBlockBytes)
        return nullptr;
    VisibilityData* data = NewKitObject<VisibilityData>();
    if (data == nullptr)
        return nullptr;
    data->bytes = KitAllocate(size_t(size), 16, "GIKit visibility");
    data->byteCount = size;
    uint32_t triangles = 0;
    if (data->bytes == nullptr || !ReadExact(stream, data->bytes, uint64_t(size)) ||
        (std::memcpy(&triangles, data->bytes, 4), uint64_t(size) != 4 + uint64_t(triangles) * 36) ||
        !FiniteValues(reinterpret_cast<const float*>(static_cast<const uint8_t*>(data->bytes) + 4), size_t(triangles) * 9))
    {
        ReleaseVisibilityData(data);
        return nullptr;
    }
    return data;
}

bool WriteInputWorkspace(const InputWorkspace& object, IGeoStream& stream)
{
    return WriteContainer(stream, kGIKitInputWorkspaceKind, &object.header, object.blocks);
}

bool WriteRadSystemCore(const RadSystemCore& object, IGeoStream& stream)
{
    return WriteContainer(stream, kGIKitSystemCoreKind, &object.header, object.blocks);
}

bool WriteTextureAlbedoWorkspaceMaterialData(const TextureAlbedoWorkspaceMaterialData& object, IGeoStream& stream)
{
    return WriteContainer(stream, kGIKitAlbedoKind, &object.header, object.blocks);
}

bool WriteRadProbeSetCore(const RadProbeSetCore& object, IGeoStream& stream)
{
    return WriteContainer(stream, kGIKitProbeSetKind, &object.header, object.blocks);
}

bool WriteVisibilityData(const VisibilityData& object, IGeoStream& stream)
{
    return stream.Write(&object.byteCount, 4, 1) == 1 &&
           (object.byteCount == 0 || stream.Write(object.bytes, uint64_t(object.byteCount), 1) == 1);
}

void ReleaseInputWorkspace(InputWorkspace* object)
{
    DeleteKitObject(object, 6);
}

void ReleaseRadSystemCore(RadSystemCore* object)
{
    DeleteKitObject(object, 3);
}

void ReleaseTextureAlbedoWorkspaceMaterialData(TextureAlbedoWorkspaceMaterialData* object)
{
    DeleteKitObject(object, 2);
}

void ReleaseRadProbeSetCore(RadProbeSetCore* object)
{
    DeleteKitObject(object, 5);
}

void ReleaseRadCubeMapCore(RadCubeMapCore* object)
{
    DeleteKitObject(object, 2);
}

void ReleaseVisibilityData(VisibilityData* object)
{
    if (object == nullptr)
        return;
    KitFree(object->bytes, "GIKit visibility");
    object->~VisibilityData();
    KitFree(object, "GIKit object");
}

// Leaves width and height untouched when it returns false.
bool GetTextureAlbedoSize(const RadSystemCore* core, int32_t& width, int32_t& height)
{
    if (core == nullptr || !InTexture(core->header.albedoWidth, core->header.albedoHeight))
        return false;
    width = core->header.albedoWidth;
    height = core->header.albedoHeight;
    return true;
}

// Gives the byte size of the scratch buffer for UpdateMaterialInAlbedoTextures, which uses 4 bytes
// per material: 3 materials give 16 + 12 = 28. It returns -1 if the GUID block is not loaded,
// which includes data with no materials.
int32_t CalcMaterialGuidsLookupWorkspaceSize(const TextureAlbedoWorkspaceMaterialData* data)
{
    if (data == nullptr || data->header.materialCount < 0 || data->blocks[1].data == nullptr)
        return -1;
    return 16 + data->header.materialCount * 4;
}

namespace
{
// Stores a shared multiplier in alpha and the colour divided by it in RGB. Colour (2, 1, 0) with
// range 8 has m = 0.25, raised to 64/255, and encodes as (254, 127, 0, 64). Peaks above the range
// clamp m to 1 and the channels to 255.
void EncodeRgbm(const float color[3], float range, uint8_t out[4])
{
    const float peak = std::fmax(std::fmax(color[0], color[1]), std::fmax(color[2], 1e-6f));
    float m = std::fmin(peak / range, 1.0f);
    // Rounding m up to a step of 1/255 makes it match the stored alpha and keeps color / (m *
    // range) at or below 1 for peaks within the range; rounding down would clip the brightest
    // channel.
    m = std::ceil(m * 255.0f) / 255.0f;
    for (int c = 0; c < 3; ++c)
    {
        const float v = m > 0 ? color[c] / (m * range) : 0.0f;
        out[c] = uint8_t(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f + 0.5f);
    }
    out[3] = uint8_t(m * 255.0f + 0.5f);
}
} // namespace

// Both textures hold 4 bytes per texel, and either may be null to leave it out. The workspace must
// have room for one uint32_t per material. False means either that the arguments did not fit or
// that no byte changed.
bool UpdateMaterialInAlbedoTextures(const TextureAlbedoWorkspaceMaterialData* data, uint8_t* albedo, uint8_t* emissive, int32_t width,
                                    int32_t height, const Guid& material, const uint32_t albedoMask[4], const uint32_t emissionMask[4],
                                    const float albedoRange[4], const float albedoColor[4], const float emissionColor[4],
                                    const float transparency[4], const float emissionRange[4], void* workspace)
{
    (void)albedoRange;
    (void)transparency;
    if (data == nullptr || workspace == nullptr || data->header.width != width || data->header.height != height ||
        data->blocks[1].data == nullptr)
        return false;
    const Guid* materials = static_cast<const Guid*>(data->blocks[1].data);
    // The workspace marks the material indices with that GUID.
    uint32_t* matches = static_cast<uint32_t*>(workspace);
    // Marking the indices first makes the texel loop a single lookup instead of a GUID comparison
    // per texel, and it covers a GUID that occurs more than once.
    for (int32_t m = 0; m < data->header.materialCount; ++m)
        matches[m] = materials[m] == material ? 1u : 0u;
    uint8_t emissionTexel[4];
    EncodeRgbm(emissionColor, emissionRange[0] > 0 ? emissionRange[0] : kEmissionRange, emissionTexel);
    uint8_t albedoTexel[4];
    for (int c = 0; c < 4; ++c)
        albedoTexel[c] = uint8_t(std::fmin(std::fmax(albedoColor[c], 0.0f), 1.0f) * 255.0f + 0.5f);
    const uint32_t* texels = static_cast<const uint32_t*>(data->blocks[0].data);
    bool changed = false;
    for (int64_t i = 0; i < int64_t(width) * height; ++i)
    {
        if (texels[i] == kNoCluster || matches[texels[i]] == 0)
            continue;
        for (int c = 0; c < 4; ++c)
        {
            // A mask value of 0 protects that channel. Comparing before writing keeps `changed`
            // false when the texture already holds the colour.
            if (emissive != nullptr && emissionMask[c] != 0 && emissive[i * 4 + c] != emissionTexel[c])
            {
                emissive[i * 4 + c] = emissionTexel[c];
                changed = true;
            }
            if (albedo != nullptr && albedoMask[c] != 0 && albedo[i * 4 + c] != albedoTexel[c])
            {
                albedo[i * 4 + c] = albedoTexel[c];
                changed = true;
            }
        }
    }
    return changed;
}

// A workspace read with zero clusters has no block data, so it gives -1 here, not 0.
int32_t GetNumberOfPointsInInputWorkspace(const InputWorkspace* workspace)
{
    return workspace != nullptr && workspace->blocks[0].data != nullptr ? workspace->header.clusterCount : -1;
}

bool GetInputWorkspaceDebugPoint(const InputWorkspace* workspace, int32_t index, InputDebugPoint& out)
{
    if (workspace == nullptr || workspace->blocks[0].data == nullptr || index < 0 || index >= workspace->header.clusterCount)
        return false;
    const ClusterRecord& c = static_cast<const ClusterRecord*>(workspace->blocks[0].data)[index];
    // The fourth component is 1 for the position and 0 for the normal, the usual homogeneous form
    // of a point and a direction.
    out = InputDebugPoint{
        {c.position[0], c.position[1], c.position[2], 1}, {c.normal[0], c.normal[1], c.normal[2], 0}, c.area, float(c.chart)};
    return true;
}

// The lighting buffer must hold four floats per cluster in cluster order; its size cannot be
// checked from the pointer.
bool GetInputWorkspaceLitDebugPoint(const InputWorkspace* workspace, const void* lightingBuffer, int32_t index, float color[4])
{
    if (workspace == nullptr || lightingBuffer == nullptr || index < 0 || index >= workspace->header.clusterCount)
        return false;
    std::memcpy(color, static_cast<const float*>(lightingBuffer) + size_t(index) * 4, 16);
    return true;
}

// Must stay in falling order, because EvaluateFalloff walks from 1 towards 0 and stops at the
// first distance not above x.
const float kFalloffDistances[13] = {0.68138516f, 0.53452247f, 0.44320264f, 0.37796447f, 0.32732683f, 0.2857143f, 0.25f,
                                     0.21821789f, 0.18898223f, 0.1611646f,  0.13363062f, 0.10482848f, 0.07142857f};

// Entries 0 and 1 are zeroed and not used by EvaluateFalloff; values[i + 2] belongs to
// kFalloffDistances[i], and values[15] to distance 0.
FalloffTable::FalloffTable()
{
    values[0] = values[1] = 0;
    // The default curve: inverse square, reaching 1 at the light.
    for (int i = 0; i < 13; ++i)
        values[i + 2] = 1.0f / (1.0f + 25.0f * kFalloffDistances[i] * kFalloffDistances[i]);
    values[15] = 1.0f;
}

// Interpolates linearly between table points, or evaluates the default curve directly when there
// is no table. For x = 0.8 with default values, the segment runs from (1, 0) to (0.681, 0.0793),
// so t = 0.2 / 0.319 = 0.628 and the result is about 0.050.
float EvaluateFalloff(const FalloffTable* table, float x)
{
    if (x >= 1.0f)
        return 0.0f;
    if (x < 0)
        x = 0;
    if (table == nullptr)
        return 1.0f / (1.0f + 25.0f * x * x);
    // Points (1, 0), (kFalloffDistances[i], values[i + 2]) ..., (0, values[15]).
    float x0 = 1.0f, v0 = 0.0f;
    for (int i = 0; i <= 13; ++i)
    {
        const float x1 = i < 13 ? kFalloffDistances[i] : 0.0f;
        const float v1 = table->values[i + 2];
        if (x >= x1)
        {
            const float t = x0 > x1 ? (x0 - x) / (x0 - x1) : 1.0f;
            return v0 + (v1 - v0) * t;
        }
        x0 = x1;
        v0 = v1;
    }
    // Only a NaN x gets this far, since the last step compares with 0 and x was already clamped to
    // at least 0.
    return table->values[15];
}

// Compares field by field, so padding bytes cannot make equal settings differ. A new field has to
// be added here, or a change to it will go unnoticed.
bool operator==(const WorkerProperties& a, const WorkerProperties& b)
{
    return a.version == b.version && a.indirectOutputScale == b.indirectOutputScale && a.bounceScale == b.bounceScale &&
           a.directionalityScale == b.directionalityScale && a.temporalCoherenceThreshold == b.temporalCoherenceThreshold &&
           a.minimumChange == b.minimumChange && a.environmentScale == b.environmentScale && std::memcmp(a.flags, b.flags, 5) == 0;
}
} // namespace GIKit
