#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Runtime/Device/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Device/Textures/Texture.h"

// The description of baked pixels.
struct TextureParameters
{
    int32_t width = 0, height = 0, mipLevels = 0, textureFormat = 60;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(width);
        TRANSFER(height);
        TRANSFER(mipLevels);
        TRANSFER(textureFormat);
    }
    static const char* GetTypeString() { return "TextureParameters"; }
};

// The upload states of a procedural texture.
enum ProceduralUploadState : int32_t
{
    kProctexUploadNone = 0,
    kProctexUploadPlaceholder = 1,
    kProctexUploadBaked = 3,
    kProctexUploadGenerated = 4,
};

// One output texture of a procedural material.
class ProceduralTexture : public Texture
{
    VELKO_DECLARE_OBJECT_CLASS(ProceduralTexture, Texture)
    VELKO_DECLARE_OBJECT_SERIALIZE(ProceduralTexture)

public:
    ProceduralTexture(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ProceduralTexture() override;

    void CleanupBeforeDestroy() override;  // PrepareForDestroy
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeAfterLoadThreaded() override { ResolveTextureFormat(); }

    int GetDimension() const override { return kTexDim2D; }
    bool CopyIntoImage(ImageReference& destination, int imageIndex) const override;
    int GetWidth() const override { return m_UploadedWidth.load(std::memory_order_acquire); }
    int GetHeight() const override { return m_UploadedHeight; }
    bool HasMipMap() const override { return m_UploadedMipCount != 1; }
    int CountMipmaps() const override { return m_UploadedMipCount; }
    void UnloadFromDevice(bool force) override;
    void ReloadToDevice() override;

    static ProceduralTexture* CreateProceduralTextureObject(AwakeFromLoadMode mode, MemLabelIdentifier label);
    static ProceduralTexture* CloneForMaterial(const ProceduralTexture& source, ProceduralMaterial* material);

    void SetProctexTextureUID(uint64_t uid) { m_ProctexTextureUID.store(uid, std::memory_order_release); }
    uint64_t GetProctexTextureUID() const { return m_ProctexTextureUID.load(std::memory_order_acquire); }
    uint32_t GetPackageUID() const { return uint32_t(GetProctexTextureUID() >> 32); }
    uint32_t GetLinkedUID() const { return uint32_t(GetProctexTextureUID()); }
    void SetLinkedUID(uint32_t uid) { SetProctexTextureUID((GetProctexTextureUID() & 0xFFFFFFFF00000000ull) | uid); }
    uint32_t GetPreShuffleUID() const { return m_PreShuffleUID; }
    void SetPreShuffleUID(uint32_t uid) { m_PreShuffleUID = uid; }
    void SetOwnerMaterial(ProceduralMaterial* material);
    ProceduralMaterial* GetMaterial() const { return m_Material; }
    // The owner is going: the texture no longer points at it.
    void ForgetMaterial(const ProceduralMaterial* material)
    {
        if (m_Material == material)
            m_Material = nullptr;
    }
    void SetMaterialReference(ProceduralMaterial* material);
    void ForgetUploadedDescription();
    void UploadProctexOutput(OutputImageRecord& record);
    bool CopyReadableData(uint8_t* destination) const;
    void RefreshMaterialBindings();

    int GetType() const { return m_Type; }
    void SetType(int type) { m_Type = type; }
    int GetAlphaSource() const { return m_AlphaSource; }
    void SetAlphaSource(int source) { m_AlphaSource = source; }
    uint64_t GetAlphaSourceUID() const { return m_AlphaSourceUID; }
    void SetAlphaSourceUID(uint64_t uid) { m_AlphaSourceUID = uid; }
    bool GetAlphaSourceIsGrayscale() const { return m_AlphaSourceIsGrayscale; }
    bool GetAlphaSourceIsInverted() const { return m_AlphaSourceIsInverted; }
    void SetAlphaSourceIsInverted(bool inverted) { m_AlphaSourceIsInverted = inverted; }
    int GetMipmaps() const { return m_Mipmaps; }
    void SetMipmaps(int mipmaps) { m_Mipmaps = mipmaps; }
    int GetFormat() const { return m_Format; }
    void SetFormat(int format);
    int GetTextureFormat() const { return m_TextureFormat; }
    int GetUploadState() const { return m_UploadState.load(std::memory_order_acquire); }
    uint32_t GetStateFlags() const { return m_StateFlags; }
    const std::vector<uint8_t>& GetBakedData() const { return m_BakedData; }
    const TextureParameters& GetBakedParameters() const { return m_BakedParameters; }
    void SetBakedData(const std::vector<uint8_t>& data, const TextureParameters& parameters);
    void ResolveTextureFormat();
    void UploadPlaceholder();
    void UploadBakedData();

private:
    PPtr<ProceduralMaterial> m_ProctexMaterial;
    ProceduralMaterial* m_Material = nullptr;
    std::atomic<uint64_t> m_ProctexTextureUID{0};
    uint32_t m_PreShuffleUID = 0;
    int32_t m_Type = 0;
    int32_t m_AlphaSource = 0;
    uint64_t m_AlphaSourceUID = 0;
    bool m_AlphaSourceIsGrayscale = true;
    bool m_AlphaSourceIsInverted = false;
    int32_t m_Mipmaps = 0;
    uint32_t m_StateFlags = 0;
    std::atomic<int32_t> m_UploadState{0};
    int32_t m_Format = 0;
    int32_t m_TextureFormat = 4;
    std::atomic<int32_t> m_UploadedWidth{0};
    int32_t m_UploadedHeight = 0, m_UploadedMipCount = 0, m_UploadedFormat = 60;
    std::vector<uint8_t> m_BakedData;
    TextureParameters m_BakedParameters;
    TextureID m_SourceTextureID = 0;
};

VELKO_DECLARE_CLASS_CALLBACKS(ProceduralTexture)

// The TextureFormat a procedural texture generates for its Format setting.
int GetProceduralOutputTextureFormat(int format);
