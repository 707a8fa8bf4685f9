#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Rendering/GI/GIHash.h"

class Cubemap;
class Texture2D;

// One lightmap atlas of realtime GI: irradiance, directionality and the
// systems' normal textures, shared by the systems the scene mapping places
// in it.
struct GIAtlasRecord
{
    int32_t textures[3] = {0, 0, 0};
    uint8_t dirty[3] = {0, 0, 0};
    std::atomic<int32_t> useCount{1};
};

// The engine's system: its outputs are rectangles of its atlas textures'
// pixel memory, so the kit writes the textures directly.
class AtlasedSystem : public GIKit::CpuSystem
{
public:
    ~AtlasedSystem() override;
    void AllocateOutput(int32_t index) override;
    uint8_t* GetOutputPointer(int32_t index) const override;
    int32_t GetOutputPitch(int32_t index) const override;
    void SetOutputWritten(int32_t index, bool written) override;
    void OnOutputsWritten() override;
    GIAtlasRecord* GetAtlas() const { return m_Atlas; }

private:
    GIAtlasRecord* m_Atlas = nullptr;
    uint8_t* m_Outputs[GIKit::kOutputCount] = {};
    int32_t m_Pitches[GIKit::kOutputCount] = {};
    bool m_Written[GIKit::kOutputCount] = {};
};

// Outputs 0 and 1 go to textures 0 and 1, every other one to texture 0.
inline int GIOutputTextureIndex(int32_t output)
{
    return output == 1 ? 1 : 0;
}

Texture2D* CreateGITexture2D(int32_t width, int32_t height, int32_t format, int32_t lightmapFormat, const char* name);
Cubemap* CreateGICubemap(int32_t size, int32_t format, int32_t lightmapFormat, bool mipmap);
// Row bytes of the system's atlas; 0 for a system the mapping does not hold.
int32_t GetAtlasPitch(const GIKey& systemGuid);
// Where the system's output starts in its atlas texture's pixels; null (and
// no atlas) when the mapping does not place it or the region does not fit.
uint8_t* GetAtlasRegion(const GIKey& systemGuid, int32_t outputIndex, GIAtlasRecord*& atlas);
// The realtime lightmap shaders sample ("velko_DynamicLightmap"); null
// puts the black default back. The scene's first atlas stands for all
// until renderers bind their own.
void BindRealtimeLightmapTexture(Texture2D* texture);
// Destroys the textures of an atlas no system uses any more.
void ReleaseAtlas(GIAtlasRecord& record);

// The kit's texture interfaces: cube maps only.
class VelkoGPUCubeMapTextureUpdater : public GIKit::IGpuTextureUpdater
{
public:
    VelkoGPUCubeMapTextureUpdater(Cubemap* texture, int32_t kitFormat);
    ~VelkoGPUCubeMapTextureUpdater() override;
    void Release() override { delete this; }
    uint8_t* GetFacePixels(int32_t face) override { return face >= 0 && face < 6 ? m_FacePixels[face] : nullptr; }
    int32_t GetRowBytes() const override { return m_RowBytes; }
    int32_t GetSlicePitch() const override { return -1; }
    int32_t GetMipCount() const override { return m_MipCount; }
    void UploadTexture() override;
    void BeginUpdate() override {}
    void EndUpdate() override {}
    void Invalidate() override {}
    bool HasKitFormat(int32_t format) const override { return format == m_KitFormat; }
    int32_t GetTextureInstanceID() const { return m_Texture; }

private:
    int32_t m_Texture = 0;
    uint8_t* m_FacePixels[6] = {};
    int32_t m_RowBytes = 0;
    int32_t m_MipCount = 1;
    int32_t m_KitFormat = 0;
};

class VelkoGPUTexture : public GIKit::IGpuTexture
{
public:
    explicit VelkoGPUTexture(GIKit::IGpuTextureUpdater* updater) : m_Updater(updater) {}
    ~VelkoGPUTexture() override
    {
        if (m_Updater != nullptr)
            m_Updater->Release();
    }
    void Release() override { delete this; }
    GIKit::IGpuTextureUpdater* GetUpdater() override { return m_Updater; }

private:
    GIKit::IGpuTextureUpdater* m_Updater = nullptr;
};

class VelkoGPUTextureAllocator : public GIKit::IGpuTextureAllocator
{
public:
    GIKit::IGpuTexture* Allocate2DTexture(int32_t, int32_t, int32_t) override { return nullptr; }
    GIKit::IGpuTexture* Allocate3DTexture(int32_t, int32_t, int32_t, int32_t) override { return nullptr; }
    GIKit::IGpuTexture* AllocateCubeMapTexture(int32_t size, int32_t format) override;
    GIKit::IGpuTexture* AllocateTextureArray(int32_t, int32_t, int32_t, int32_t) override { return nullptr; }
};
