/*
 * Gives realtime GI systems their output memory as rectangles inside shared atlas textures, and
 * wraps cube maps for the kit. AllocateOutput asks GetAtlasRegion, which finds the system in the
 * scene mapping, checks that it fits, makes or reuses the atlas record and returns a pointer into
 * the texture's pixels. Written outputs are noted first and become dirty flags on the record in
 * OnOutputsWritten. Every output held counts as one use of the record, and ReleaseAtlas refuses to
 * destroy textures while uses remain. Cube maps take a separate path, from the allocator to an
 * updater that owns the texture.
 */
#include "Runtime/Rendering/GI/GIAtlases.h"

#include <cstring>

#include "Runtime/Rendering/Lightmaps/GISceneMapping.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Rendering/GI/GIRuntimeManager.h"
#include "Runtime/Rendering/GI/GISceneAccess.h"
#include "Runtime/Device/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/TexEnv.h"
#include "Runtime/Device/Textures/BuiltinTextures.h"
#include "Runtime/Device/Textures/Cubemap.h"
#include "Runtime/Device/Textures/Texture2D.h"

namespace
{
// Returns a hidden, unsaved texture with zeroed pixels, or null when the object or its storage
// cannot be made. The caller owns the result.
template <class T>
T* MakeGITexture(const char* name, int32_t width, int32_t height, int32_t format, int32_t lightmapFormat, int imageCount, bool mipmap)
{
    T* texture = static_cast<T*>(Object::Produce(T::GetClassIDStatic()));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->SetHideFlags(Object::kHideAndDontSave);
    // The object already exists when its storage fails, so it has to be destroyed here and not
    // merely dropped.
    if (!texture->CreateStorage(width, height, format, mipmap ? kTexCreateMipMap : 0, imageCount))
    {
        ObjectDestroyAndUnregister(texture);
        return nullptr;
    }
    texture->SetName(name);
    texture->SetUsageMode(lightmapFormat);
    // Unsharing comes before the pixel pointer is fetched, so the zero fill goes to this texture's
    // own data. Texels that no system covers stay zero.
    texture->UnshareTextureData();
    if (SharedTextureData* data = texture->GetSharedData())
        std::memset(data->GetData(), 0, data->GetDataSize());
    texture->Apply(false, false);
    return texture;
}

// Records hold instance IDs and not pointers, so a texture that is gone shows up as null and
// GetAtlasRegion makes a new one.
Texture2D* AtlasTexture(const GIAtlasRecord& record, int index)
{
    return record.textures[index] != 0 ? dynamic_cast<Texture2D*>(Object::IDToPointer(record.textures[index])) : nullptr;
}
} // namespace

Texture2D* CreateGITexture2D(int32_t width, int32_t height, int32_t format, int32_t lightmapFormat, const char* name)
{
    return MakeGITexture<Texture2D>(name, width, height, format, lightmapFormat, 1, false);
}

Cubemap* CreateGICubemap(int32_t size, int32_t format, int32_t lightmapFormat, bool mipmap)
{
    Cubemap* cube = MakeGITexture<Cubemap>("Velko GI cubemap", size, size, format, lightmapFormat, 6, mipmap);
    if (cube != nullptr)
        cube->SetFilterMode(2);
    return cube;
}

// The pitch is that of the whole atlas, not of the system's rectangle: 1024 texels at four bytes
// give 4096. Adding it to an output pointer moves down one row in the same column. The format must
// stay the one GetAtlasRegion creates its textures with.
int32_t GetAtlasPitch(const GIKey& systemGuid)
{
    const GISceneMapping* mapping = GetSceneGIMapping();
    StoredHash128 hash;
    std::memcpy(hash.bytes, &systemGuid, 16);
    const GISystemInformation* system = mapping != nullptr ? mapping->FindSystemByInputHash(hash) : nullptr;
    const GISystemAtlasInformation* atlas = system != nullptr ? mapping->GetSystemAtlas(system) : nullptr;
    if (atlas == nullptr || atlas->atlasSize <= 0)
        return 0;
    return int32_t(GetRowBytesFromWidthAndFormat(uint32_t(atlas->atlasSize), kTexFormatRGBA32));
}

// A non-null atlasOut means that one use has been counted for the caller, even if the returned
// pointer is null; the caller then has to give that use back. When atlasOut is null nothing was
// counted.
uint8_t* GetAtlasRegion(const GIKey& systemGuid, int32_t outputIndex, GIAtlasRecord*& atlasOut)
{
    atlasOut = nullptr;
    GIRuntimeManager* manager = GetGIRuntimeManager();
    const GISceneMapping* mapping = GetSceneGIMapping();
    if (manager == nullptr || mapping == nullptr)
        return nullptr;
    StoredHash128 hash;
    std::memcpy(hash.bytes, &systemGuid, 16);
    const GISystemInformation* system = mapping->FindSystemByInputHash(hash);
    const GISystemAtlasInformation* atlas = system != nullptr ? mapping->GetSystemAtlas(system) : nullptr;
    if (atlas == nullptr)
        return nullptr;
    const int32_t size = atlas->atlasSize;
    // The system's output and normal texture must lie inside the atlas: the
    // kit writes every row of the region straight into the texture's memory.
    const SystemRadiosityData* data = manager->GetDataStore().FindSystem(ToGIKey(system->radiositySystemHash));
    const int32_t width = data != nullptr && data->systemCore != nullptr ? data->systemCore->header.outputWidth : 0;
    const int32_t height = data != nullptr && data->systemCore != nullptr ? data->systemCore->header.outputHeight : 0;
    const RadiosityNormalTexture* normal = data != nullptr ? data->normalTexture : nullptr;
    // The sums are made in 64 bits so that a large offset cannot wrap past the test. Touching the
    // edge is allowed: in a 1024 atlas, offset 768 with width 256 fits and offset 769 does not.
    auto fits = [&](int64_t w, int64_t h)
    {
        return system->atlasOffsetX >= 0 && system->atlasOffsetY >= 0 && int64_t(system->atlasOffsetX) + w <= size &&
               int64_t(system->atlasOffsetY) + h <= size;
    };
    // A system without data has width 0 and is refused here. The normal texture matters only for
    // output 1, the one output that copies it below.
    if (size <= 0 || size > GIKit::kMaxTextureEdge || width <= 0 || !fits(width, height) ||
        (outputIndex == 1 && normal != nullptr && !fits(normal->width, normal->height)))
    {
        char message[256];
        std::snprintf(message, sizeof(message),
                      "GI system 0x%s: its %dx%d region at (%d, %d) does not fit its %d-texel atlas; it gets no output.",
                      KeyToHex(systemGuid).c_str(), width, height, system->atlasOffsetX, system->atlasOffsetY, size);
        ReportMessage(message, 0, __FILE__, __LINE__, kErrorMode, 0);
        return nullptr;
    }
    // Held by reference, so that a record made for a new atlas hash is stored in the map. A new
    // record starts with a use count of 1, which is this call's use; only an existing one is
    // incremented.
    GIAtlasRecord*& record = manager->GetAtlasMap()[ToGIKey(atlas->atlasHash)];
    if (record == nullptr)
        record = VELKO_NEW_ALIGNED(GIAtlasRecord, kMemGI, 16)();
    else
        record->useCount.fetch_add(1);
    atlasOut = record;
    const int t = GIOutputTextureIndex(outputIndex);
    if (AtlasTexture(*record, t) == nullptr)
    {
        Texture2D* texture = CreateGITexture2D(size, size, kTexFormatRGBA32, 2, "Velko GI SystemTex RGBM");
        // A failed creation stores 0, so the next request for this atlas tries again.
        record->textures[t] = texture != nullptr ? texture->GetInstanceID() : 0;
        record->dirty[t] = 1;
    }
    // The directionality output brings the normals along: texture 2 is made when needed and this
    // system's rectangle is filled from its precomputed data.
    if (outputIndex == 1)
    {
        if (AtlasTexture(*record, 2) == nullptr)
        {
            Texture2D* texture = CreateGITexture2D(size, size, kTexFormatRGBA32, 0, "Velko GI SystemTex Directionality");
            record->textures[2] = texture != nullptr ? texture->GetInstanceID() : 0;
        }
        Texture2D* normals = AtlasTexture(*record, 2);
        if (normals != nullptr && normal != nullptr && normals->GetSharedData() != nullptr)
        {
            normals->UnshareTextureData();
            uint8_t* pixels = normals->GetSharedData()->GetData();
            // Source rows are normal->width texels apart, target rows a whole atlas width. At
            // offset (64, 32) in a 1024 atlas, row 0 starts at (32 * 1024 + 64) * 4 = 131328
            // bytes.
            for (int32_t row = 0; row < normal->height; ++row)
                std::memcpy(pixels + (size_t(system->atlasOffsetY + row) * size_t(size) + size_t(system->atlasOffsetX)) * 4,
                            normal->texels + size_t(row) * size_t(normal->width) * 4, size_t(normal->width) * 4);
            record->dirty[2] = 1;
        }
    }
    Texture2D* texture = AtlasTexture(*record, t);
    // Reached with atlasOut set and its use counted, which is the case AllocateOutput has to undo.
    if (texture == nullptr || texture->GetSharedData() == nullptr)
        return nullptr;
    // AtlasedSystem keeps the returned address, so the texture's pixel storage must not be
    // replaced while a system holds it.
    texture->UnshareTextureData();
    return texture->GetSharedData()->GetData() + size_t(system->atlasOffsetX) * 4 + size_t(system->atlasOffsetY) * size_t(size) * 4;
}

// Sets the texture in two places, the built-in texture slot with its texel size and decode
// vectors, and the global property sheet.
void BindRealtimeLightmapTexture(Texture2D* texture)
{
    if (texture == nullptr)
        texture = GetBlackTexture();
    const char* const slot = "velko_DynamicLightmap";
    int builtin = -1, texelSize = -1, decode = -1;
    if (IsBuiltinTextureName(slot, &builtin))
    {
        IsBuiltinVectorName("velko_DynamicLightmap_TexelSize", &texelSize);
        IsBuiltinVectorName("velko_DynamicLightmap_HDR", &decode);
        GetBuiltinTexEnv(builtin).SetFromTexture(texture, nullptr, texelSize, nullptr, decode);
    }
    const int id = FastPropertyName::FindOrCreate(slot);
    // Tested again because the black default may be missing as well; the texel size below divides
    // by the texture's width and height.
    if (texture == nullptr)
        GetGlobalProperties().SetTextureByID(id, 0, 0, 0, 0, 0, 1, 1);
    else
        GetGlobalProperties().SetTextureByID(id, texture->GetTextureID(), texture->GetWidth(), texture->GetHeight(),
                                             1.0f / float(texture->GetWidth()), 1.0f / float(texture->GetHeight()), 1, 1);
}

// Destroys the textures but not the record. Cleared IDs make a second call harmless and let
// GetAtlasRegion create textures anew.
void ReleaseAtlas(GIAtlasRecord& record)
{
    if (record.useCount.load() > 0)
    {
        ReportMessage("Attempting to release atlas texture that is in use. Cannot release texture.", 0, __FILE__, __LINE__, kErrorMode, 0);
        return;
    }
    for (int32_t& id : record.textures)
    {
        if (Object* texture = id != 0 ? Object::IDToPointer(id) : nullptr)
            ObjectDestroyAndUnregister(texture);
        id = 0;
    }
}

AtlasedSystem::~AtlasedSystem()
{
    for (int i = 0; i < GIKit::kOutputCount; ++i)
    {
        // One use is given back for each output that has a pointer, matching what AllocateOutput
        // kept. The textures themselves stay until ReleaseAtlas.
        if (m_Atlas != nullptr && m_Outputs[i] != nullptr)
            m_Atlas->useCount.fetch_sub(1);
        m_Outputs[i] = nullptr;
        m_Pitches[i] = 0;
        m_Written[i] = false;
    }
}

void AtlasedSystem::AllocateOutput(int32_t index)
{
    if (index < 0 || index >= GIKit::kOutputCount)
        return;
    m_Pitches[index] = GetAtlasPitch(m_Guid);
    GIAtlasRecord* atlas = nullptr;
    m_Outputs[index] = GetAtlasRegion(m_Guid, index, atlas);
    // The destructor counts only outputs with a pointer, so the use taken for a failed one is
    // returned right away; otherwise the atlas could never be released.
    if (atlas != nullptr && m_Outputs[index] == nullptr)
        atlas->useCount.fetch_sub(1);
    if (atlas != nullptr)
        m_Atlas = atlas;
}

uint8_t* AtlasedSystem::GetOutputPointer(int32_t index) const
{
    return index >= 0 && index < GIKit::kOutputCount ? m_Outputs[index] : nullptr;
}

int32_t AtlasedSystem::GetOutputPitch(int32_t index) const
{
    return index >= 0 && index < GIKit::kOutputCount ? m_Pitches[index] : 0;
}

// Only notes the write. The atlas is not marked dirty until OnOutputsWritten runs.
void AtlasedSystem::SetOutputWritten(int32_t index, bool written)
{
    if (index >= 0 && index < GIKit::kOutputCount)
        m_Written[index] = written;
}

void AtlasedSystem::OnOutputsWritten()
{
    for (int i = 0; i < GIKit::kOutputCount; ++i)
        if (m_Written[i])
        {
            // Cleared even without an atlas, so an old write is not reported in a later round.
            // Outputs 0 and 2 would both mark texture 0.
            m_Written[i] = false;
            if (m_Atlas != nullptr)
                m_Atlas->dirty[GIOutputTextureIndex(i)] = 1;
        }
}

// Takes over the cube map: the destructor destroys it. Without a texture or its data the face
// pointers stay null and the row size is computed for width 0.
VelkoGPUCubeMapTextureUpdater::VelkoGPUCubeMapTextureUpdater(Cubemap* texture, int32_t kitFormat) : m_KitFormat(kitFormat)
{
    m_Texture = texture != nullptr ? texture->GetInstanceID() : 0;
    SharedTextureData* data = texture != nullptr ? texture->GetSharedData() : nullptr;
    for (int face = 0; face < 6; ++face)
    {
        if (data == nullptr)
            break;
        texture->UnshareTextureData();
        data = texture->GetSharedData();
        // The faces lie one after another, a complete image apart, so face 3 starts three image
        // sizes in. The addresses are kept, so the storage must not move during the updater's
        // life.
        m_FacePixels[face] = data->GetData() + size_t(face) * data->GetCompleteImageSize();
    }
    const int format = data != nullptr ? data->GetFormat() : kTexFormatARGB32;
    m_RowBytes = int32_t(GetRowBytesFromWidthAndFormat(uint32_t(data != nullptr ? data->GetWidth() : 0), uint32_t(format)));
    m_MipCount = texture != nullptr ? texture->GetMipCountOrOne() : 1;
}

VelkoGPUCubeMapTextureUpdater::~VelkoGPUCubeMapTextureUpdater()
{
    if (Object* texture = m_Texture != 0 ? Object::IDToPointer(m_Texture) : nullptr)
        ObjectDestroyAndUnregister(texture);
}

void VelkoGPUCubeMapTextureUpdater::UploadTexture()
{
    // Resolved from the ID at each upload, so a texture destroyed in the meantime is skipped.
    if (Cubemap* texture = m_Texture != 0 ? dynamic_cast<Cubemap*>(Object::IDToPointer(m_Texture)) : nullptr)
        texture->Apply(false, false);
}

// The texture is RGBA32 whatever format is asked for; the kit's format is only remembered for
// HasKitFormat. Releasing the returned object releases the updater, which destroys the cube map.
GIKit::IGpuTexture* VelkoGPUTextureAllocator::AllocateCubeMapTexture(int32_t size, int32_t format)
{
    Cubemap* texture = CreateGICubemap(size, kTexFormatRGBA32, 2, true);
    if (texture == nullptr)
    {
        ReportMessage("Error allocating texture for dynamic cubemap.", 0, __FILE__, __LINE__, kErrorMode, 0);
        return nullptr;
    }
    return new VelkoGPUTexture(new VelkoGPUCubeMapTextureUpdater(texture, format));
}
