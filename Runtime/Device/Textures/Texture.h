#pragma once

#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Core/Misc/Hook.h"
#include "Core/Serialize/SerializeTraits.h"
#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Device/Shaders/TexEnv.h"

class ImageReference;

// Sampler settings; stored as "m_TextureSettings" by every texture class.
struct GLTextureSettings
{
    DECLARE_SERIALIZE(GLTextureSettings)

    int32_t m_FilterMode = 1; // 0 point, 1 bilinear, 2 trilinear
    int32_t m_Aniso = 1;
    float m_MipBias = 0.0f;
    int32_t m_WrapMode = 0; // 0 repeat, 1 clamp

    void Reset() { *this = GLTextureSettings(); }
    void CheckConsistency();
    // The anisotropy the device gets under the global limits.
    int EffectiveAniso() const;
    void Apply(TextureID texture, int dimension, bool hasMipMap, int colorSpace) const;
};

template <class TransferFunction> void GLTextureSettings::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_FilterMode);
    TRANSFER(m_Aniso);
    TRANSFER(m_MipBias);
    TRANSFER(m_WrapMode);
}

enum TextureUsageMode
{
    kTexUsageNone = 0,
    TextureUsageModeAlwaysPadded = 6,
};

// The abstract base of every texture: its device id, sampler settings,
// usage mode and colour space, and the material bindings that show it.
class Texture : public NamedObject, public ShaderTextureSource
{
    VELKO_DECLARE_OBJECT_CLASS(Texture, NamedObject)
    VELKO_DECLARE_OBJECT_SERIALIZE(Texture)

public:
    Texture(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Texture() override;

    void CleanupBeforeDestroy() override;
    void CheckConsistency() override { m_TextureSettings.CheckConsistency(); }
    void Reset() override;

    virtual int GetDimension() const override = 0;
    virtual bool CopyIntoImage(ImageReference& destination, int imageIndex) const = 0;
    virtual TextureID GetPaddedTextureID() const { return m_TexID; }
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual bool AllowsNonPowerOfTwo() const { return false; }
    virtual int GetGLWidth() const { return GetWidth(); }
    virtual int GetGLHeight() const { return GetHeight(); }
    virtual bool HasMipMap() const { return m_MipMap; }
    virtual int CountMipmaps() const = 0;
    virtual void ApplySettings();
    virtual void UnloadFromDevice(bool force) = 0;
    virtual void ReloadToDevice() = 0;

    // ShaderTextureSource
    TextureID GetTextureID() const override { return m_TexID; }
    float GetTexelSizeX() const override { return m_TexelSizeX; }
    float GetTexelSizeY() const override { return m_TexelSizeY; }
    int GetDataWidth() const override { return GetWidth(); }
    int GetDataHeight() const override { return GetHeight(); }
    float GetUVScaleX() const override { return m_UVScaleX; }
    float GetUVScaleY() const override { return m_UVScaleY; }
    float GetMipBias() const override { return m_TextureSettings.m_MipBias; }
    int GetLightmapFormat() const override { return m_UsageMode; }
    int GetColorSpace() const override { return m_ColorSpace; }

    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    GLTextureSettings& GetSettingsForEdit() { return m_TextureSettings; }
    void SetFilterMode(int mode);
    void SetAnisoLevel(int level);
    void SetMipMapBias(float bias);
    void SetWrapMode(int mode);
    void SetUsageMode(int mode);
    int GetUsageMode() const { return m_UsageMode; }
    void SetStoredColorSpace(int colorSpace);
    void SetStoredColorSpaceNoApply(int colorSpace) { m_ColorSpace = colorSpace; }
    int GetMipCountOrOne() const;
    void NotifyMipBiasChanged() { NotifyMipBias(m_TextureSettings.m_MipBias); }
    void NotifyUVScaleChanged() { NotifyUVScale(m_UVScaleX, m_UVScaleY); }
    // The colour space sent to the device: the stored one in linear rendering.
    int GetUploadColorSpace() const;

    // Process-wide settings.
    static void SetAnisotropicFilteringMode(int mode, bool force);
    static int GetAnisotropicFilteringMode();
    static void SetGlobalAnisoLimits(int minimum, int maximum);
    static void GetGlobalAnisoLimits(int& minimum, int& maximum);
    static void SetMasterTextureLimit(int limit, bool reloadTextures);
    static int GetMasterTextureLimit();
    // Unloads and/or reloads every texture but procedural ones; unloading
    // without `keepUsers` also detaches the material bindings.
    static void ReloadAll(bool unload, bool load, bool force, bool keepUsers);
    // Uploads a mip chain skipping up to `skip` top levels (never below 8
    // pixels) and any level above the device's maximum size.
    static void UploadMipChainWithLimit(TextureID texture, const uint8_t* data, uint32_t dataSize, int width, int height, int mipCount,
                                        int format, uint32_t uploadFlags, int usageMode, int colorSpace, int skip);

protected:
    GLTextureSettings m_TextureSettings;
    TextureID m_TexID = 0;
    int32_t m_UsageMode = 0;
    int32_t m_ColorSpace = 0;
    float m_UVScaleX = 1.0f, m_UVScaleY = 1.0f;
    float m_TexelSizeX = 1.0f, m_TexelSizeY = 1.0f;
    bool m_MipMap = false;
};

VELKO_DECLARE_CLASS_CALLBACKS(Texture)

// After every texture was reloaded (a new master texture limit, a device
// reset) the loaded sprites are marked to derive their texture coordinates
// again from the sizes the textures now have. The sprite module fills it.
extern Hook<void()> g_MarkSpriteUVsDirty;

template <class TransferFunction> void Texture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

// Texture ids back to their objects (the device looks textures up by id).
namespace TextureIdRegistry
{
void Register(TextureID id, Texture* texture);
bool Unregister(TextureID id);
Texture* Find(TextureID id);
} // namespace TextureIdRegistry

// What the device holds for uploaded textures (render textures count apart),
// one entry per texture id: an upload replaces its id's bytes, a delete
// forgets them.
namespace TextureDeviceMemory
{
void SetUploaded(TextureID id, int64_t bytes);
void Forget(TextureID id);
int64_t GetBytesInUse();
} // namespace TextureDeviceMemory

// Non-power-of-two support of the device for a texture with or without mips.
bool DeviceSupportsNPOT(bool hasMipMap);
