/*
 * Keeps a map from texture ids to reference-counted Metal textures with their sampler settings,
 * and fills, binds and destroys those textures. Uploads choose a pixel format, create and register
 * a texture when the id has none, convert texels where needed, then write them directly or through
 * a blit when the GPU still reads the target. Binding looks the id up, derives a sampler from the
 * settings stored with it and sets both on the current render encoder. Render surfaces own their
 * textures and share the main one with the map under their id. The device methods at the end wrap
 * these functions and keep the record of bound textures in step with the encoder.
 */
#include <algorithm>
#include <cstring>
#include <limits>

#include <sparsehash/dense_hash_map>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Misc/StaticInitialize.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Device/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/Device/GfxDevice/TextureCombiner.h"
#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Objects/Images/TextureFormat.h"

namespace
{
// 16-byte entries in blocks of 4096 bytes: 255 slots, then the link to the
// next block, the first free slot and the free count.
struct EntryPoolBlock
{
    // A free slot stores the index of the next free slot in its first byte, so the free list needs
    // no memory of its own.
    MetalTextureEntry slots[255];
    EntryPoolBlock* next;
    uint8_t firstFree;
    // Must be checked before firstFree is used: once all slots are taken, firstFree is 255, one
    // past the last slot.
    uint8_t freeCount;
};
static_assert(sizeof(MetalTextureEntry) == 16, "texture entries are 16 bytes");

// Allocates fixed-size entries from a linked list of blocks. Blocks do not move and are released
// only with the pool, so the entry pointers held by the registry stay valid while other entries
// come and go.
class MetalTextureEntryPool
{
public:
    ~MetalTextureEntryPool()
    {
        while (m_First != nullptr)
        {
            // The link lives inside the block, so it has to be read before the block is freed.
            EntryPoolBlock* next = m_First->next;
            VELKO_FREE(kMemGfxDevice, m_First);
            m_First = next;
        }
    }
    // Tries the block that served the last allocation, then the first block with room, and appends
    // a new block when all are full. The entry comes back freshly constructed, without a texture
    // reference taken for it.
    MetalTextureEntry* Allocate()
    {
        EntryPoolBlock* block = m_LastAllocated != nullptr && m_LastAllocated->freeCount > 0 ? m_LastAllocated : nullptr;
        for (EntryPoolBlock* b = m_First; block == nullptr && b != nullptr; b = b->next)
            if (b->freeCount > 0)
                block = b;
        if (block == nullptr)
        {
            block = static_cast<EntryPoolBlock*>(VELKO_MALLOC_ALIGNED(kMemGfxDevice, sizeof(EntryPoolBlock), 16));
            // Chains the slots in order: slot 0 links to 1, slot 1 to 2, and slot 254 to 255,
            // which marks the end of the list.
            for (int i = 0; i < 255; ++i)
                reinterpret_cast<uint8_t*>(&block->slots[i])[0] = uint8_t(i + 1);
            block->next = nullptr;
            block->firstFree = 0;
            block->freeCount = 255;
            // Walks the links themselves rather than the blocks, so an empty pool and a filled one
            // are appended to in the same way.
            EntryPoolBlock** tail = &m_First;
            while (*tail != nullptr)
                tail = &(*tail)->next;
            *tail = block;
        }
        m_LastAllocated = block;
        MetalTextureEntry* entry = &block->slots[block->firstFree];
        // The link byte must be read before the constructor below reuses the slot's memory.
        block->firstFree = reinterpret_cast<uint8_t*>(entry)[0];
        --block->freeCount;
        return new (entry) MetalTextureEntry();
    }
    // Finds the owning block by address range and pushes the slot on the front of its free list,
    // so the slot freed last in a block is the next one that block hands out. Null or a pointer
    // from outside the pool is ignored. The texture reference must already have been released,
    // since only the slot is handled here.
    void Free(MetalTextureEntry* entry)
    {
        EntryPoolBlock* block = Contains(m_LastFreed, entry) ? m_LastFreed : nullptr;
        for (EntryPoolBlock* b = m_First; block == nullptr && b != nullptr; b = b->next)
            if (Contains(b, entry))
                block = b;
        if (block == nullptr)
            return;
        const uint8_t index = uint8_t(entry - block->slots);
        // Overwrites the start of the entry with the link. With firstFree at 7, freeing slot 3
        // stores 7 in slot 3 and makes firstFree 3.
        reinterpret_cast<uint8_t*>(entry)[0] = block->firstFree;
        block->firstFree = index;
        ++block->freeCount;
        m_LastFreed = block;
    }

private:
    static bool Contains(const EntryPoolBlock* block, const MetalTextureEntry* entry)
    {
        return block != nullptr && entry >= block->slots && entry < block->slots + 255;
    }
    EntryPoolBlock* m_First = nullptr;
    EntryPoolBlock* m_LastAllocated = nullptr;
    EntryPoolBlock* m_LastFreed = nullptr;
};

// dense_hash_map needs two key values set aside before use, one for empty buckets and one for
// erased ones. The two largest ids serve for this and can therefore not name a texture.
struct MetalTextureMap : google::dense_hash_map<TextureID, MetalTextureEntry*>
{
    MetalTextureMap()
    {
        set_empty_key(std::numeric_limits<TextureID>::max());
        set_deleted_key(std::numeric_limits<TextureID>::max() - 1);
    }
};

// Created by the init callback or by the first call of EntryPool(), whichever runs first. It is
// reset to null on destruction, so a later request builds a new pool.
MetalTextureEntryPool* s_EntryPool = nullptr;
void CreateTextureEntryPoolMetal(void*)
{
    if (s_EntryPool == nullptr)
        s_EntryPool = VELKO_NEW(MetalTextureEntryPool, kMemGfxDevice)();
}
void DestroyTextureEntryPoolMetal(void*)
{
    if (s_EntryPool != nullptr)
        VELKO_DELETE(s_EntryPool, kMemGfxDevice);
    s_EntryPool = nullptr;
}
[[maybe_unused]] const int s_TextureEntryPoolMetalRegistered =
    RegisterStaticInitCallback(0, &CreateTextureEntryPoolMetal, &DestroyTextureEntryPoolMetal, 0, nullptr);
MetalTextureEntryPool& EntryPool()
{
    CreateTextureEntryPoolMetal(nullptr);
    return *s_EntryPool;
}

MetalTextureMap& Registry()
{
    static MetalTextureMap s_Map;
    return s_Map;
}

// Has to hold before an id reaches the map, because dense_hash_map does not accept its empty or
// deleted key in lookups and inserts.
bool IsRegistryKey(TextureID texture)
{
    return texture < std::numeric_limits<TextureID>::max() - 1;
}

// One texture shared by the ids that have no content of their own. This pointer keeps the creation
// reference, so unregistering such an id does not destroy it.
MetalStandin::Texture* s_DefaultTexture = nullptr;

int LevelCountForFull(int width, int height)
{
    return CalculateMipMapCount3D(width, height, 1);
}

// Relies on the four PVRTC values being contiguous in the enum, with RGB2 first and RGBA4 last.
bool IsPVRTC(int format)
{
    return format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4;
}

// The texel writes of one upload. A texture that a committed command buffer
// still reads is not written by the CPU (the frame in flight would sample the
// new texels, or half of them): its texels go into a staging buffer that a
// blit in the frame's command buffer copies, so what was encoded before reads
// the old texels and what is encoded after the new ones. The writes of one
// upload share one blit encoder.
class MetalTextureWrites
{
public:
    MetalTextureWrites() = default;
    // A copy would end the same blit encoder a second time in its destructor.
    MetalTextureWrites(const MetalTextureWrites&) = delete;
    MetalTextureWrites& operator=(const MetalTextureWrites&) = delete;
    ~MetalTextureWrites()
    {
        // Metal allows one open encoder per command buffer, so the blit has to be ended before
        // rendering can go on. The object should therefore live no longer than its upload.
        if (m_Blit != nullptr)
            m_Blit->endEncoding();
    }
    // `length` is the byte size of the region's texels as laid out by the
    // row and image strides (0 strides: tightly packed).
    void Write(MetalStandin::Texture& target, const MetalStandin::Region& region, int level, int slice, const uint8_t* bytes, size_t rowBytes,
               size_t imageBytes, size_t length)
    {
        MetalStandin::Device* device = GetMetalState().device;
        // The order of the tests matters: OpenBlit pauses the render pass, so it runs only when
        // the target is in flight and there is a device to make the staging buffer. If no blit can
        // be opened, the texels are written directly.
        if (!target.IsInFlight() || device == nullptr || !OpenBlit())
        {
            target.replaceRegion(region, level, slice, bytes, rowBytes, imageBytes);
            return;
        }
        // The buffer takes a copy of the bytes, so the caller may reuse or free its memory as soon
        // as Write returns.
        MetalStandin::Buffer* staging = device->newBufferWithBytes(bytes, length);
        staging->label = "TextureUpload";
        m_Blit->copyFromBuffer(staging, 0, rowBytes, imageBytes, &target, slice, level, region);
        // The command buffer keeps it until the copy is done.
        MetalStandin::Release(staging);
    }

private:
    // Opens the encoder on the first staged write and reuses it afterwards. The render pass has to
    // be paused first because a blit encoder cannot be opened beside a render encoder on the same
    // command buffer.
    bool OpenBlit()
    {
        if (m_Blit == nullptr)
            if (MetalStandin::CommandBuffer* commands = MetalPauseRenderPass())
                m_Blit = commands->blitCommandEncoder();
        return m_Blit != nullptr;
    }
    MetalStandin::BlitCommandEncoder* m_Blit = nullptr;
};
} // namespace

// Packs the eight bytes that start at `reserved` into one integer. GetSamplerStateMetal unpacks
// bytes 4, 5 and 6 as filter, wrap and anisotropy, so the order of the entry's fields and that
// function must change together.
uint64_t MetalTextureEntry::SamplerKey() const
{
    uint64_t key = 0;
    std::memcpy(&key, reserved, 8);
    return key;
}

// Returns null for an unknown id and for the two ids reserved by the map. The pointer is valid
// until the id is unregistered, after which its slot may serve another texture.
MetalTextureEntry* FindTextureMetal(TextureID texture)
{
    if (!IsRegistryKey(texture))
        return nullptr;
    auto found = Registry().find(texture);
    return found != Registry().end() ? found->second : nullptr;
}

// The registry takes its own reference, so the caller keeps and must still release the one it
// holds. An id that is already known gets the new texture in its existing entry and keeps its
// sampler settings.
void RegisterNativeTextureMetal(TextureID texture, MetalStandin::Texture* metalTexture)
{
    if (!IsRegistryKey(texture))
        return;
    // Retaining before the old texture is released matters when both are the same object: the
    // other order could drop its last reference and destroy it.
    MetalStandin::Retain(metalTexture);
    if (MetalTextureEntry* entry = FindTextureMetal(texture))
    {
        MetalStandin::Release(entry->texture);
        entry->texture = metalTexture;
        return;
    }
    MetalTextureEntry* entry = EntryPool().Allocate();
    entry->texture = metalTexture;
    Registry()[texture] = entry;
}

// Gives back the registry's reference, then the slot, then the key. Releasing comes first because
// Free overwrites part of the entry. Unknown ids are ignored, so calling it twice for one id is
// harmless.
void UnregisterNativeTextureMetal(TextureID texture)
{
    MetalTextureEntry* entry = FindTextureMetal(texture);
    if (entry == nullptr)
        return;
    MetalStandin::Release(entry->texture);
    entry->texture = nullptr;
    EntryPool().Free(entry);
    Registry().erase(texture);
}

// The returned pointer is borrowed: no reference is added, so a caller that keeps it beyond the
// registration must retain it.
MetalStandin::Texture* GetNativeTextureMetal(TextureID texture)
{
    MetalTextureEntry* entry = FindTextureMetal(texture);
    return entry != nullptr ? entry->texture : nullptr;
}

// Only stores the settings; the sampler object is looked up at the next bind. An unknown id is
// ignored, so the texture has to be registered before its settings can stick.
void SetTextureSamplerParamsMetal(TextureID texture, int filter, int wrap, int anisotropy, bool hasMipMaps)
{
    MetalTextureEntry* entry = FindTextureMetal(texture);
    if (entry == nullptr)
        return;
    entry->filter = uint8_t(filter);
    entry->wrap = uint8_t(wrap);
    // The field is one byte, so a request of 300 is stored as 255 instead of wrapping to 44. The
    // sampler later lowers it to 16.
    entry->anisotropy = uint8_t(std::clamp(anisotropy, 0, 255));
    entry->flags = hasMipMaps ? 1 : 0;
}

// Creates the shared 4x4 texture on first use, once a device exists, and registers it under the
// id. Settings follow registration because they are dropped for an id without an entry.
void BindDefaultTextureMetal(TextureID texture)
{
    if (s_DefaultTexture == nullptr && GetMetalState().device != nullptr)
    {
        MetalStandin::TextureDescriptor d;
        d.width = d.height = 4;
        d.pixelFormat = MetalStandin::kPixelFormatBGRA8Unorm;
        s_DefaultTexture = GetMetalState().device->newTextureWithDescriptor(d);
        if (s_DefaultTexture != nullptr)
            s_DefaultTexture->label = "DefaultTexture";
    }
    RegisterNativeTextureMetal(texture, s_DefaultTexture);
    SetTextureSamplerParamsMetal(texture, 1, 1, 1, false);
}

// Returns the sampler for a packed key, creating it on the first request. The cache owns the
// state, so callers must not release it. A null state is stored like any other and is returned for
// that key until the cache is cleared.
MetalStandin::SamplerState* GetSamplerStateMetal(SamplerCacheMetal& cache, uint64_t key)
{
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    uint8_t bytes[8];
    std::memcpy(bytes, &key, 8);
    const int filter = bytes[4], wrap = bytes[5], anisotropy = bytes[6];
    MetalStandin::SamplerDescriptor d;
    // Filter 0 gives 0 for min and mag and 1 for mip, filter 1 gives 1 and 1, and filter 2 gives 1
    // and 2. The values thus differ between 1 and 2 only in the mip filter.
    d.minFilter = d.magFilter = filter == 0 ? 0 : 1;
    d.mipFilter = filter == 2 ? 2 : 1;
    d.sAddressMode = d.tAddressMode = d.rAddressMode = wrap == 0 ? 2 : 0;
    // Metal accepts 1 to 16 here, so zero leaves the descriptor's default and larger values are
    // cut to 16.
    if (anisotropy != 0)
        d.maxAnisotropy = std::min(anisotropy, 16);
    d.label = FormatString("Sampler_flt%i_wrap%i", filter, wrap);
    MetalStandin::SamplerState* state = GetMetalState().device != nullptr ? GetMetalState().device->newSamplerStateWithDescriptor(d) : nullptr;
    cache.emplace(key, state);
    return state;
}

// Releases the states and then empties the map, so the next bind creates its sampler afresh.
void ClearSamplerCacheMetal(SamplerCacheMetal& cache)
{
    for (auto& entry : cache)
        MetalStandin::Release(entry.second);
    cache.clear();
}

// Returns false when the id is unknown or no render encoder is open, which lets SetTexture try
// again later. Stages other than vertex and fragment set nothing but still count as success.
bool BindTextureMetal(SamplerCacheMetal& cache, int stage, int textureIndex, int samplerIndex, TextureID texture)
{
    MetalTextureEntry* entry = FindTextureMetal(texture);
    if (entry == nullptr)
        return false;
    MetalStandin::SamplerState* sampler = GetSamplerStateMetal(cache, entry->SamplerKey());
    MetalStandin::RenderCommandEncoder* encoder = GetMetalState().encoder;
    if (encoder == nullptr)
        return false;
    if (stage == kShaderFragment)
    {
        encoder->setFragmentTexture(entry->texture, textureIndex);
        encoder->setFragmentSamplerState(sampler, samplerIndex);
    }
    else if (stage == kShaderVertex)
    {
        encoder->setVertexTexture(entry->texture, textureIndex);
        encoder->setVertexSamplerState(sampler, samplerIndex);
    }
    return true;
}

// Gives the Metal pixel format and, through uploadFormat, the texel layout the data must have when
// it is written. The two differ from the source when the function picks another layout: ARGB32
// becomes RGBA32, for example, and the uploader then converts each image. Formats without a case
// give kPixelFormatInvalid.
uint64_t TextureFormatToMetal(int format, bool sRGB, int& uploadFormat)
{
    using namespace MetalStandin;
    uploadFormat = format;
    switch (format)
    {
    case kTexFormatAlpha8:
        return kPixelFormatA8Unorm;
    case kTexFormatARGB4444:
        uploadFormat = kTexFormatRGBA4444;
        return kPixelFormatABGR4Unorm;
    case kTexFormatRGBA4444:
        return kPixelFormatABGR4Unorm;
    // Metal has no 24-bit colour format, so RGB24 and BGR24 grow from three to four bytes per
    // texel.
    case kTexFormatRGB24:
    case kTexFormatARGB32:
    case kTexFormatBGR24:
        uploadFormat = kTexFormatRGBA32;
        return sRGB ? kPixelFormatRGBA8Unorm_sRGB : kPixelFormatRGBA8Unorm;
    case kTexFormatRGBA32:
        return sRGB ? kPixelFormatRGBA8Unorm_sRGB : kPixelFormatRGBA8Unorm;
    case kTexFormatBGRA32:
        return sRGB ? kPixelFormatBGRA8Unorm_sRGB : kPixelFormatBGRA8Unorm;
    case kTexFormatRGB565:
        return kPixelFormatB5G6R5Unorm;
    case kTexFormatR16:
        return kPixelFormatR16Unorm;
    case kTexFormatRHalf:
        return kPixelFormatR16Float;
    case kTexFormatRGHalf:
        return kPixelFormatRG16Float;
    case kTexFormatRGBAHalf:
        return kPixelFormatRGBA16Float;
    case kTexFormatRFloat:
        return kPixelFormatR32Float;
    case kTexFormatRGFloat:
        return kPixelFormatRG32Float;
    case kTexFormatARGBFloat:
    case kTexFormatRGBAFloat:
        return kPixelFormatRGBA32Float;
    case kTexFormatPVRTC_RGB2:
        return sRGB ? kPixelFormatPVRTC_RGB_2BPP_sRGB : kPixelFormatPVRTC_RGB_2BPP;
    case kTexFormatPVRTC_RGBA2:
        return sRGB ? kPixelFormatPVRTC_RGBA_2BPP_sRGB : kPixelFormatPVRTC_RGBA_2BPP;
    case kTexFormatPVRTC_RGB4:
        return sRGB ? kPixelFormatPVRTC_RGB_4BPP_sRGB : kPixelFormatPVRTC_RGB_4BPP;
    case kTexFormatPVRTC_RGBA4:
        return sRGB ? kPixelFormatPVRTC_RGBA_4BPP_sRGB : kPixelFormatPVRTC_RGBA_4BPP;
    case kTexFormatEAC_R:
        return kPixelFormatEAC_R11Unorm;
    case kTexFormatEAC_R_SIGNED:
        return kPixelFormatEAC_R11Snorm;
    case kTexFormatEAC_RG:
        return kPixelFormatEAC_RG11Unorm;
    case kTexFormatEAC_RG_SIGNED:
        return kPixelFormatEAC_RG11Snorm;
    case kTexFormatETC2_RGB:
        return sRGB ? kPixelFormatETC2_RGB8_sRGB : kPixelFormatETC2_RGB8;
    case kTexFormatETC2_RGBA1:
        return sRGB ? kPixelFormatETC2_RGB8A1_sRGB : kPixelFormatETC2_RGB8A1;
    case kTexFormatETC2_RGBA8:
        return sRGB ? kPixelFormatEAC_RGBA8_sRGB : kPixelFormatEAC_RGBA8;
    default:
        return kPixelFormatInvalid;
    }
}

// No upload layout is reported as in TextureFormatToMetal, since only the pixel format is chosen
// here. The sRGB request takes effect for the 8-bit formats that have such a variant and is
// ignored for the rest.
uint64_t RenderTextureFormatToMetal(int format, bool sRGB)
{
    using namespace MetalStandin;
    switch (format)
    {
    case kRTFormatARGB32:
    case kRTFormatBGRA32:
        return sRGB ? kPixelFormatBGRA8Unorm_sRGB : kPixelFormatBGRA8Unorm;
    case kRTFormatARGBHalf:
        return kPixelFormatRGBA16Float;
    case kRTFormatRGB565:
        return kPixelFormatB5G6R5Unorm;
    case kRTFormatARGB4444:
        return kPixelFormatABGR4Unorm;
    case kRTFormatARGB1555:
        return kPixelFormatA1BGR5Unorm;
    case kRTFormatDefault:
        return sRGB ? kPixelFormatRGBA8Unorm_sRGB : kPixelFormatRGBA8Unorm;
    case kRTFormatARGB2101010:
        return kPixelFormatRGB10A2Unorm;
    case kRTFormatDefaultHDR:
        return kPixelFormatRG11B10Float;
    case kRTFormatARGBFloat:
        return kPixelFormatRGBA32Float;
    case kRTFormatRGFloat:
        return kPixelFormatRG32Float;
    case kRTFormatRGHalf:
        return kPixelFormatRG16Float;
    case kRTFormatRFloat:
        return kPixelFormatR32Float;
    case kRTFormatRHalf:
        return kPixelFormatR16Float;
    case kRTFormatR8:
        return sRGB ? kPixelFormatR8Unorm_sRGB : kPixelFormatR8Unorm;
    case kRTFormatARGBInt:
        return kPixelFormatRGBA32Uint;
    case kRTFormatRGInt:
        return kPixelFormatRG32Uint;
    case kRTFormatRInt:
        return kPixelFormatR32Uint;
    default:
        return kPixelFormatInvalid;
    }
}

// Not a full inverse of TextureFormatToMetal: only three layouts are told apart, and everything
// else is reported as BGRA32. The sRGB property is lost.
int TextureFormatFromMetalPixelFormat(uint64_t format)
{
    using namespace MetalStandin;
    if (format == kPixelFormatRGBA8Unorm || format == kPixelFormatRGBA8Unorm_sRGB)
        return kTexFormatRGBA32;
    if (format == kPixelFormatRGBA16Float)
        return kTexFormatRGBAHalf;
    if (format == kPixelFormatRGBA32Float)
        return kTexFormatRGBAFloat;
    return kTexFormatBGRA32;
}

// Drops the smallest levels, those below the format's minimum size, but keeps at least one. With a
// minimum of 4, whose chain 4, 2, 1 has three levels, a request for 9 gives 9 - 2 = 7, so a 256
// texture ends at 4x4.
int MetalUploadLevelCount(int format, int dimension, int requested)
{
    int minimum = GetMinTextureSizeForFormat(uint32_t(format));
    // Raises the limit for these cubes: with a chain of five levels for 16, a request for 9 gives
    // 5, which ends a 256 cube at 16x16.
    if (dimension == kTexDimCube && (format == kTexFormatPVRTC_RGB4 || format == kTexFormatPVRTC_RGBA4))
        minimum = 16;
    const int m = CalculateMipMapCount3D(minimum, minimum, 1);
    return requested > m - 1 ? requested - (m - 1) : 1;
}

// Creates the texture if the id has none, then writes every face, level and slice that fits. The
// data holds, per face, the levels from largest to smallest, tightly packed, and for volumes all
// slices of a level together. Null data creates the texture without filling it.
void UploadTextureMetal(TextureID texture, int dimension, int sourceFormat, const uint8_t* data, size_t faceStride, int width, int height,
                        int depth, int mipCount, int colorSpace)
{
    MetalStandin::Device* device = GetMetalState().device;
    if (device == nullptr || !IsRegistryKey(texture))
        return;
    int uploadFormat = sourceFormat;
    const uint64_t pixelFormat = TextureFormatToMetal(sourceFormat, colorSpace == 1, uploadFormat);
    // Never more levels than the size has.
    const int levels = std::min(MetalUploadLevelCount(uploadFormat, dimension, mipCount), CalculateMipMapCount3D(width, height, dimension == 3 ? depth : 1));
    MetalTextureEntry* entry = FindTextureMetal(texture);
    // An id that already has a texture keeps it, whatever size or format this upload has.
    if (entry == nullptr || entry->texture == nullptr)
    {
        MetalStandin::TextureDescriptor d;
        d.width = width;
        d.height = height;
        d.depth = dimension == 3 ? depth : 1;
        d.pixelFormat = pixelFormat;
        d.arrayLength = 1;
        d.mipmapLevelCount = levels;
        d.textureType = dimension == 3 ? MetalStandin::kTextureType3D : dimension == 4 ? MetalStandin::kTextureTypeCube : MetalStandin::kTextureType2D;
        MetalStandin::Texture* created = device->newTextureWithDescriptor(d);
        if (created == nullptr)
        {
            // Removes an entry that was present with a null texture, so a failed creation leaves
            // the id unregistered.
            UnregisterNativeTextureMetal(texture);
            return;
        }
        RegisterNativeTextureMetal(texture, created);
        // The registry now holds its own reference, so the creation reference is given up here.
        MetalStandin::Release(created);
        entry = FindTextureMetal(texture);
    }
    if (data == nullptr || (dimension != 2 && dimension != 3 && dimension != 4))
        return;
    MetalStandin::Texture* target = entry->texture;
    MetalTextureWrites writes;
    const int faces = dimension == 4 ? 6 : 1;
    // Writes stay inside the texture the id has (an upload of another size
    // to an existing id is clipped to it).
    const int writeLevels = std::min(levels, target->mipmapLevelCount());
    for (int face = 0; face < faces; ++face)
    {
        const uint8_t* source = data + size_t(face) * faceStride;
        uint8_t* converted = nullptr;
        // Sized for one slice of the largest level and reused for the smaller ones. That works
        // because Write has consumed or copied the bytes by the time it returns.
        if (uploadFormat != sourceFormat)
            converted = static_cast<uint8_t*>(VELKO_MALLOC_ALIGNED(kMemGfxDevice, CalculateImageSize(width, height, uint32_t(uploadFormat)), 16));
        // Runs over the levels in the data rather than those of the target, so the source pointer
        // passes over the skipped ones.
        for (int level = 0; level < levels; ++level)
        {
            const int w = std::max(1, width >> level), h = std::max(1, height >> level), d = std::max(1, depth >> level);
            // Metal expects zero strides for PVRTC data. For other formats the size of an image
            // one row high serves as the row stride.
            const size_t rowBytes = IsPVRTC(uploadFormat) ? 0 : CalculateImageSize(w, 1, uint32_t(uploadFormat));
            const size_t imageBytes = IsPVRTC(uploadFormat) ? 0 : CalculateImageSize(w, h, uint32_t(uploadFormat));
            for (int z = 0; z < d; ++z)
            {
                const uint8_t* bytes = source;
                if (converted != nullptr)
                {
                    ImageReference from(w, h, int(GetRowBytesFromWidthAndFormat(uint32_t(w), uint32_t(sourceFormat))), sourceFormat,
                                        const_cast<uint8_t*>(source));
                    ImageReference to(w, h, int(GetRowBytesFromWidthAndFormat(uint32_t(w), uint32_t(uploadFormat))), uploadFormat, converted);
                    from.BlitImage(to, 0);
                    bytes = converted;
                }
                // Tests each level by itself. For an 8x8 upload into a 4x16 texture, levels 0 to 2
                // are too wide, but level 3 is 1x1 and fits.
                if (level < writeLevels && w <= std::max(1, target->width() >> level) && h <= std::max(1, target->height() >> level))
                {
                    MetalStandin::Region region;
                    region.z = dimension == 3 ? z : 0;
                    region.width = w;
                    region.height = h;
                    writes.Write(*target, region, level, dimension == 4 ? face : 0, bytes, rowBytes, imageBytes,
                                 CalculateImageSize(w, h, uint32_t(uploadFormat)));
                }
                // Advances by the size in the source format, not the converted one, and also when
                // the write was skipped, so that later levels read from their own offset.
                source += CalculateImageSize(w, h, uint32_t(sourceFormat));
            }
        }
        if (converted != nullptr)
            VELKO_FREE(kMemGfxDevice, converted);
    }
}

// Writes a rectangle of one level without converting it, so the data must already have the layout
// of the texture. The format only supplies the bytes per texel: at 4 bytes, a 64x32 rectangle has
// rows of 256 bytes and 8192 bytes in all.
void UploadTextureSubData2DMetal(TextureID texture, const uint8_t* data, int mipLevel, int x, int y, int width, int height, int format)
{
    MetalStandin::Texture* target = GetNativeTextureMetal(texture);
    if (target == nullptr || data == nullptr)
        return;
    MetalStandin::Region region;
    region.x = x;
    region.y = y;
    region.width = width;
    region.height = height;
    const size_t rowBytes = size_t(std::max(0, width)) * GetBytesFromTextureFormat(uint32_t(format));
    // The temporary dies at the end of this statement, which ends its blit encoder, if one was
    // opened, before the function returns.
    MetalTextureWrites().Write(*target, region, mipLevel, 0, data, rowBytes, 0, rowBytes * size_t(std::max(0, height)));
}

void DeleteTextureMetal(TextureID texture)
{
    UnregisterNativeTextureMetal(texture);
}

// ---------------------------------------------------------------------------
// Render surfaces

bool IsBackbufferSurfaceMetal(const RenderSurfaceMetal* surface)
{
    return surface != nullptr && (surface->flags & 0x40) != 0;
}

uint64_t GetSurfacePixelFormatMetal(const RenderSurfaceMetal* surface)
{
    if (surface == nullptr || IsBackbufferSurfaceMetal(surface) || surface->texture == nullptr)
        return 0;
    return surface->texture->pixelFormat();
}

// Only depth surfaces have a stencil texture. In colour surfaces secondTexture holds the resolve
// target, hence the test of colorSurface.
uint64_t GetSurfaceStencilPixelFormatMetal(const RenderSurfaceMetal* surface)
{
    if (surface == nullptr || IsBackbufferSurfaceMetal(surface) || surface->colorSurface != 0 || surface->secondTexture == nullptr)
        return 0;
    return surface->secondTexture->pixelFormat();
}

// Allocates a surface when given null, otherwise resets the given one in place. The texture
// pointers are not touched here, so a reused surface keeps the ones it had.
RenderSurfaceMetal* InitRenderSurfaceMetal(RenderSurfaceMetal* surface, bool color, TextureID texture, const RenderSurfaceDescMetal& desc,
                                           uint32_t flags)
{
    if (surface == nullptr)
        surface = VELKO_NEW_ALIGNED(RenderSurfaceMetal, kMemGfxDevice, 16)();
    surface->textureID = texture;
    surface->width = desc.width;
    surface->height = desc.height;
    surface->samples = std::clamp(desc.samples, 1, 4);
    surface->flags = flags;
    surface->colorSurface = color ? 1 : 0;
    surface->isColor = color ? 1 : 0;
    surface->external = desc.external != 0 ? 1 : 0;
    surface->loadAction = 0;
    surface->storeAction = 0;
    // A backbuffer surface has no texture of its own: the id is cleared so that nothing is
    // registered for it, and other flags and the sample count are dropped.
    if ((flags & 0x40) != 0)
    {
        surface->samples = 1;
        surface->flags = 0x40;
        surface->textureID = 0;
    }
    return surface;
}

namespace
{
// Returns a new texture whose reference belongs to the caller, or null without a device. With
// `resolve` set, the sample count is taken as 1, so the result can receive the resolved image of a
// multisampled surface.
MetalStandin::Texture* NewSurfaceTexture(const RenderSurfaceMetal& surface, int dimension, uint64_t format, bool resolve)
{
    MetalStandin::Device* device = GetMetalState().device;
    if (device == nullptr)
        return nullptr;
    MetalStandin::TextureDescriptor d;
    const int samples = resolve ? 1 : std::min(surface.samples, 4);
    d.textureType = dimension == kTexDimCube ? MetalStandin::kTextureTypeCube
                    : samples < 2              ? MetalStandin::kTextureType2D
                                               : MetalStandin::kTextureType2DMultisample;
    d.width = std::max(1, surface.width);
    d.height = std::max(1, surface.height);
    d.pixelFormat = format;
    // Multisampled textures cannot have mip levels in Metal. A 4-sample surface with flag 2
    // therefore gets one level in its main texture and the full chain in its resolve texture.
    d.mipmapLevelCount = (surface.flags & 2) != 0 && samples < 2 ? LevelCountForFull(d.width, d.height) : 1;
    d.sampleCount = samples;
    return device->newTextureWithDescriptor(d);
}
} // namespace

// Flag 4 selects sRGB and flag 0x40 returns early with no texture. The main texture ends up with
// two references, one for the surface and one for the registry, and DestroyRenderSurfaceMetal
// gives both back.
RenderSurfaceMetal* CreateRenderColorSurfaceMetal(int format, TextureID texture, int dimension, uint32_t flags, const RenderSurfaceDescMetal& desc)
{
    const uint64_t pixelFormat = RenderTextureFormatToMetal(format, (flags & 4) != 0);
    RenderSurfaceMetal* surface = InitRenderSurfaceMetal(nullptr, true, texture, desc, flags);
    if ((flags & 0x40) != 0)
        return surface;
    surface->texture = NewSurfaceTexture(*surface, dimension, pixelFormat, false);
    if (surface->texture != nullptr && surface->textureID != 0)
        RegisterNativeTextureMetal(surface->textureID, surface->texture);
    if (surface->samples > 1)
        surface->secondTexture = NewSurfaceTexture(*surface, kTexDim2D, pixelFormat, true);
    return surface;
}

// Any depthFormat other than 0 gets the same 32-bit float depth texture, and 2 adds a separate
// stencil texture of equal size and sample count. Only the depth texture is registered under the
// id.
RenderSurfaceMetal* CreateRenderDepthSurfaceMetal(int depthFormat, TextureID texture, int dimension, uint32_t flags,
                                                  const RenderSurfaceDescMetal& desc)
{
    RenderSurfaceMetal* surface = InitRenderSurfaceMetal(nullptr, false, texture, desc, flags);
    if ((flags & 0x40) != 0 || depthFormat == 0)
        return surface;
    surface->texture = NewSurfaceTexture(*surface, dimension, MetalStandin::kPixelFormatDepth32Float, false);
    if (surface->texture != nullptr && surface->textureID != 0)
        RegisterNativeTextureMetal(surface->textureID, surface->texture);
    if (depthFormat == 2)
        surface->secondTexture = NewSurfaceTexture(*surface, dimension, MetalStandin::kPixelFormatStencil8, false);
    return surface;
}

// Drops the registry's reference first and the surface's own after it. External surfaces are left
// entirely alone, including their memory.
void DestroyRenderSurfaceMetal(RenderSurfaceMetal* surface)
{
    if (surface == nullptr || surface->external != 0)
        return;
    if (surface->textureID != 0)
    {
        // Through the device, so no stage keeps the id bound.
        if (IsGfxDevice() && GetGfxDevice().GetRenderer() == kGfxRendererMetal)
            GetGfxDevice().DeleteTexture(surface->textureID);
        // Does the work when the active device is not Metal or none exists. After the device's
        // DeleteTexture the id is already gone and this call has no effect.
        UnregisterNativeTextureMetal(surface->textureID);
    }
    FreeRenderSurfaceMetal(surface);
}

// Releases the surface's own references and its memory without looking at the registry or the
// external flag. A texture still registered under an id lives on through the registry's reference.
void FreeRenderSurfaceMetal(RenderSurfaceMetal* surface)
{
    if (surface == nullptr)
        return;
    MetalStandin::Release(surface->texture);
    MetalStandin::Release(surface->secondTexture);
    VELKO_DELETE(surface, kMemGfxDevice);
}

// Registers the texture under the surface's id, or under a new one when it has none. The id is
// returned but not written to the surface, and the surface's own texture pointer stays as it was.
TextureID SetSurfaceNativeTextureMetal(RenderSurfaceMetal* surface, MetalStandin::Texture* texture)
{
    if (surface == nullptr)
        return 0;
    TextureID id = surface->textureID;
    if (id == 0 && IsGfxDevice())
        id = GetGfxDevice().CreateTextureID();
    RegisterNativeTextureMetal(id, texture);
    return id;
}

// A face stride of 0 is enough here because a 2D texture has a single face.
void UploadTexture2DMetal(TextureID texture, int dimension, const uint8_t* data, int width, int height, int format, int mipCount, int colorSpace)
{
    if (width == 0 || height == 0)
        return;
    UploadTextureMetal(texture, dimension, format, data, 0, width, height, 1, mipCount, colorSpace);
}

void UploadTextureCubeMetal(TextureID texture, const uint8_t* data, int bytesPerFace, int size, int format, int mipCount, int colorSpace)
{
    UploadTextureMetal(texture, kTexDimCube, format, data, size_t(bytesPerFace), size, size, 1, mipCount, colorSpace);
}

// Volumes are uploaded with colour space 0, so they do not get an sRGB pixel format.
void UploadTexture3DMetal(TextureID texture, const uint8_t* data, int width, int height, int depth, int format, int mipCount)
{
    UploadTextureMetal(texture, kTexDim3D, format, data, 0, width, height, depth, mipCount, 0);
}

// The stages are read at draw time, when the fixed-function state is made.
GfxTextureCombiners* CreateTextureCombinersMetal(int stageCount, const GfxTextureStage* stages)
{
    return NewTextureCombiners(stageCount, stages);
}

// ---------------------------------------------------------------------------
// The device's texture operations

GfxTextureCombiners* GfxDeviceMetal::CreateTextureCombiners(int stageCount, const GfxTextureStage* stages, bool, bool)
{
    return CreateTextureCombinersMetal(stageCount, stages);
}

void GfxDeviceMetal::DeleteTextureCombiners(GfxTextureCombiners*& combiners)
{
    FreeTextureCombiners(combiners);
}

// Skips the encoder call when the unit already holds the id. The record changes only after a
// successful bind, so a texture that was not registered yet, or a missing encoder, leads to
// another attempt at the next call.
void GfxDeviceMetal::SetTexture(ShaderType shaderType, int unit, int samplerUnit, TextureID texture, TextureDimension, float)
{
    if (shaderType < 0 || shaderType >= 6 || unit < 0 || unit >= 32)
        return;
    if (m_BoundTextures[shaderType][unit] == texture)
        return;
    if (BindTextureMetal(m_Samplers, shaderType, unit, samplerUnit, texture))
        m_BoundTextures[shaderType][unit] = texture;
}

// The colour space decides the texture's pixel format at upload; the sampler
// does not depend on it.
void GfxDeviceMetal::SetTextureParams(TextureID texture, TextureDimension, int filter, int wrap, int anisoLevel, bool hasMipMaps, int)
{
    SetTextureSamplerParamsMetal(texture, filter, wrap, anisoLevel, hasMipMaps);
}

// An upload to a texture in flight can end the current render encoder. A new encoder starts with
// no textures or samplers set, so the remembered bindings have to go too, or SetTexture would skip
// binds that the new encoder needs. Uploads that leave the encoder open keep the bindings.
template <class Upload>
void GfxDeviceMetal::UploadBetweenDraws(const Upload& upload)
{
    const bool encoding = GetMetalState().encoder != nullptr;
    upload();
    if (encoding && GetMetalState().encoder == nullptr)
        ForgetEncoderBindings();
}

void GfxDeviceMetal::UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, int, int width, int height, int format,
                                     int mipCount, uint32_t, int, int colorSpace)
{
    UploadBetweenDraws([&] { UploadTexture2DMetal(texture, dimension, data, width, height, format, mipCount, colorSpace); });
}

void GfxDeviceMetal::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int, int mipLevel, int x, int y, int width, int height,
                                            int format, int)
{
    UploadBetweenDraws([&] { UploadTextureSubData2DMetal(texture, data, mipLevel, x, y, width, height, format); });
}

void GfxDeviceMetal::UploadTextureCube(TextureID texture, const uint8_t* data, int, int faceDataSize, int size, int format, int mipCount,
                                       uint32_t, int colorSpace)
{
    UploadBetweenDraws([&] { UploadTextureCubeMetal(texture, data, faceDataSize, size, format, mipCount, colorSpace); });
}

void GfxDeviceMetal::UploadTexture3D(TextureID texture, const uint8_t* data, int, int width, int height, int depth, int format, int mipCount,
                                     uint32_t)
{
    UploadBetweenDraws([&] { UploadTexture3DMetal(texture, data, width, height, depth, format, mipCount); });
}

// Clears the id from the binding record before the texture goes, using -1 for an empty unit.
// Otherwise a new texture given the same id would look bound already, and SetTexture would skip
// it.
void GfxDeviceMetal::DeleteTexture(TextureID texture)
{
    for (auto& stage : m_BoundTextures)
        for (TextureID& id : stage)
            if (id == texture)
                id = -1;
    DeleteTextureMetal(texture);
}

// The integer must be a MetalStandin::Texture pointer. The registry adds its own reference, so the
// caller's stays its own to release.
void GfxDeviceMetal::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture)
{
    RegisterNativeTextureMetal(texture, reinterpret_cast<MetalStandin::Texture*>(nativeTexture));
}

void GfxDeviceMetal::UnregisterNativeTexture(TextureID texture)
{
    UnregisterNativeTextureMetal(texture);
}

void* GfxDeviceMetal::GetNativeTexturePointer(TextureID texture)
{
    return GetNativeTextureMetal(texture);
}
