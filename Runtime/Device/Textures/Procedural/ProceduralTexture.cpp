#include "Runtime/Device/Textures/Procedural/ProceduralTexture.h"

#include <cstdio>
#include <cstring>

#include "Runtime/Objects/AssetLoading/PathNamePersistentManager.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Textures/Procedural/ProctexSystem.h"

int GetProceduralOutputTextureFormat(int format)
{
    switch (format)
    {
    case 0:
        return kTexFormatPVRTC_RGBA4;
    case 2:
        return kTexFormatPVRTC_RGB4;
    default:
        return kTexFormatRGBA32;
    }
}

template <class TransferFunction> void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_ProctexMaterial);
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        uint64_t uid = GetProctexTextureUID();
        transfer.Transfer(uid, "m_ProctexTextureUID");
        if constexpr (TransferFunction::IsReading())
            SetProctexTextureUID(uid);
        transfer.Transfer(m_Type, "Type");
        transfer.Transfer(m_AlphaSource, "AlphaSource");
        TRANSFER(m_AlphaSourceUID);
        transfer.Transfer(m_AlphaSourceIsGrayscale, "AlphaSourceIsGrayscale");
        transfer.Align();
        TRANSFER(m_AlphaSourceIsInverted);
        transfer.Align();
        TRANSFER(m_Mipmaps);
        transfer.Transfer(m_Format, "Format");
        if (m_Format > 3 || m_Format < 0)
            m_Format = 0;
        TRANSFER(m_TextureSettings);
        TRANSFER(m_BakedData);
        transfer.Align();
        TRANSFER(m_BakedParameters);
        transfer.Transfer(m_UsageMode, "m_LightmapFormat");
        transfer.Transfer(m_ColorSpace, "m_ColorSpace");
        if constexpr (TransferFunction::IsReading())
        {
            // Baked pixels must be what their description says, or an
            // upload would read past them.
            const TextureParameters& p = m_BakedParameters;
            const bool valid = p.width > 0 && p.height > 0 && p.width <= 16384 && p.height <= 16384 && p.mipLevels >= 1 &&
                               p.mipLevels <= CalculateMipMapCount3D(p.width, p.height, 1) &&
                               IsValidTextureFormat(uint32_t(p.textureFormat)) &&
                               CalculateImageMipMapSize(p.width, p.height, uint32_t(p.textureFormat), p.mipLevels) <= m_BakedData.size();
            if (!m_BakedData.empty() && !valid)
            {
                ErrorStringObject(("ProceduralTexture '" + std::string(GetName()) + "' has baked data that does not match its size (" +
                                   std::to_string(p.width) + "x" + std::to_string(p.height) + ", " + std::to_string(m_BakedData.size()) +
                                   " bytes); the baked pixels were dropped")
                                      .c_str(),
                                  GetInstanceID());
                m_BakedData.clear();
                m_BakedParameters = TextureParameters();
            }
        }
    }
}

ProceduralTexture::ProceduralTexture(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

ProceduralTexture::~ProceduralTexture() = default;

ProceduralTexture* ProceduralTexture::CreateProceduralTextureObject(AwakeFromLoadMode mode, MemLabelIdentifier label)
{
    ProceduralTexture* texture = static_cast<ProceduralTexture*>(Object::Produce(ClassID::ProceduralTexture, 0, label));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->AwakeAfterLoad(mode);
    return texture;
}

ProceduralTexture* ProceduralTexture::CloneForMaterial(const ProceduralTexture& source, ProceduralMaterial* material)
{
    ProceduralTexture* t = CreateProceduralTextureObject(kAwakeCreatedFromCode, kMemTexture);
    if (t == nullptr)
        return nullptr;
    t->m_ProctexMaterial = PPtr<ProceduralMaterial>(material);
    t->m_Material = material;
    t->SetProctexTextureUID(source.GetProctexTextureUID());
    t->m_Type = source.m_Type;
    t->m_AlphaSource = source.m_AlphaSource;
    t->m_AlphaSourceUID = source.m_AlphaSourceUID;
    t->m_AlphaSourceIsGrayscale = source.m_AlphaSourceIsGrayscale;
    t->m_AlphaSourceIsInverted = source.m_AlphaSourceIsInverted;
    t->m_Mipmaps = source.m_Mipmaps;
    t->m_Format = source.m_Format;
    t->m_TextureFormat = source.m_TextureFormat;
    t->m_SourceTextureID = source.GetTextureID();
    t->SetName(source.GetName());
    t->m_StateFlags |= 4;
    t->SetUsageMode(source.GetUsageMode());
    t->SetStoredColorSpace(source.GetColorSpace());
    return t;
}

void ProceduralTexture::SetFormat(int format)
{
    m_Format = format > 3 || format < 0 ? 0 : format;
    ResolveTextureFormat();
}

void ProceduralTexture::SetOwnerMaterial(ProceduralMaterial* material)
{
    if (m_Material == nullptr)
        m_Material = material;
}

void ProceduralTexture::SetMaterialReference(ProceduralMaterial* material)
{
    m_ProctexMaterial = PPtr<ProceduralMaterial>(material);
}

void ProceduralTexture::SetBakedData(const std::vector<uint8_t>& data, const TextureParameters& parameters)
{
    m_BakedData = data;
    m_BakedParameters = parameters;
}

void ProceduralTexture::ForgetUploadedDescription()
{
    m_UploadedWidth.store(0, std::memory_order_release);
    m_UploadedHeight = 0;
    m_UploadedMipCount = 0;
    m_UploadedFormat = 60;
}

void ProceduralTexture::ResolveTextureFormat()
{
    m_TextureFormat = GetProceduralOutputTextureFormat(m_Format);
    if (GetUsageMode() == 3)
        SetUsageMode(4);
}

void ProceduralTexture::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if ((int(mode) & 2) == 0)
        m_ProctexMaterial.Get();
    const int state = GetUploadState();
    if (m_BakedParameters.width != 0 && !m_BakedData.empty())
    {
        if (state == kProctexUploadNone || state == kProctexUploadPlaceholder)
            UploadBakedData();
    }
    else if (state == kProctexUploadNone)
        UploadPlaceholder();
    ResolveTextureFormat();
}

void ProceduralTexture::UploadPlaceholder()
{
    UnloadFromDevice(false);
    static const uint8_t kPlaceholder[4] = {0xFF, 0x00, 0x00, 0xFF};
    if (IsGfxDevice())
    {
        GetGfxDevice().UploadTexture2D(m_TexID, TextureDimension(GetDimension()), kPlaceholder, 4, 1, 1, kTexFormatARGB32, 1, 1,
                                       GetUsageMode(), 0);
        TextureDeviceMemory::SetUploaded(m_TexID, 4);
    }
    TextureIdRegistry::Register(m_TexID, this);
    m_StateFlags |= 2;
    m_UploadState.store(kProctexUploadPlaceholder, std::memory_order_release);
    m_TextureSettings.Apply(m_TexID, GetDimension(), false, 0);
}

void ProceduralTexture::UploadBakedData()
{
    UnloadFromDevice(false);
    const TextureParameters& p = m_BakedParameters;
    const int colorSpace = GetUploadColorSpace();
    Texture::UploadMipChainWithLimit(m_TexID, m_BakedData.data(), uint32_t(m_BakedData.size()), p.width, p.height, p.mipLevels,
                                     p.textureFormat, 2, GetUsageMode(), colorSpace, Texture::GetMasterTextureLimit());
    TextureIdRegistry::Register(m_TexID, this);
    m_StateFlags |= 2;
    m_UploadState.store(kProctexUploadBaked, std::memory_order_release);
    m_TextureSettings.Apply(m_TexID, GetDimension(), p.mipLevels != 1, colorSpace);
    m_UploadedHeight = p.height;
    m_UploadedMipCount = p.mipLevels;
    m_UploadedFormat = p.textureFormat;
    m_UploadedWidth.store(p.width, std::memory_order_release);
    m_BakedData.clear();
}

void ProceduralTexture::UploadProctexOutput(OutputImageRecord& record)
{
    int mips = record.mipCount;
    if (mips == 0)
    {
        mips = CalculateMipMapCount3D(record.width, record.height, 1);
        record.mipCount = uint8_t(mips);
    }
    uint32_t flags = 0;
    if (record.width != GetWidth() || record.height != m_UploadedHeight || mips != m_UploadedMipCount || m_TextureFormat != m_UploadedFormat)
    {
        UnloadFromDevice(false);
        flags = 2;
    }
    const int colorSpace = GetUploadColorSpace();
    const uint32_t size = CalculateImageMipMapSize(record.width, record.height, uint32_t(m_TextureFormat), mips);
    Texture::UploadMipChainWithLimit(m_TexID, static_cast<const uint8_t*>(record.pixels), size, record.width, record.height, mips,
                                     m_TextureFormat, flags, GetUsageMode(), colorSpace, Texture::GetMasterTextureLimit());
    TextureIdRegistry::Register(m_TexID, this);
    m_StateFlags |= 2;
    m_UploadedHeight = record.height;
    m_UploadedMipCount = mips;
    m_UploadedFormat = m_TextureFormat;
    m_UploadedWidth.store(record.width, std::memory_order_release);
    if (m_Material != nullptr && m_Material->HasFlag(kProctexFlagReadable) &&
        (m_TextureFormat == kTexFormatRGBA32 || m_TextureFormat == kTexFormatARGB32) && record.pixels != nullptr)
    {
        const uint8_t* p = static_cast<const uint8_t*>(record.pixels);
        m_BakedData.assign(p, p + size_t(record.width) * record.height * 4);
        m_BakedParameters = {record.width, record.height, mips, m_TextureFormat};
    }
    if ((m_StateFlags & 4) != 0)
        RefreshMaterialBindings();
    m_TextureSettings.Apply(m_TexID, GetDimension(), mips != 1, colorSpace);
    m_UploadState.store(kProctexUploadGenerated, std::memory_order_release);
}

void ProceduralTexture::RefreshMaterialBindings()
{
    if (m_Material != nullptr)
    {
        // Copied: setting a texture may touch the saved sheet.
        const std::map<int, VelkoTexEnv> envs = m_Material->GetSavedProperties().m_TexEnvs;
        for (const auto& [id, env] : envs)
        {
            Texture* bound = dynamic_cast<Texture*>(env.m_Texture.Get());
            if (bound != nullptr && bound != this && bound->GetTextureID() == m_SourceTextureID)
                m_Material->SetTexture(id, this);
        }
    }
    m_StateFlags &= ~4u;
}

void ProceduralTexture::UnloadFromDevice(bool)
{
    if ((m_StateFlags & 2) == 0)
        return;
    if (IsGfxDevice())
        GetGfxDevice().DeleteTexture(m_TexID);
    TextureDeviceMemory::Forget(m_TexID);
    m_StateFlags &= ~2u;
    m_UploadState.store(kProctexUploadNone, std::memory_order_release);
}

void ProceduralTexture::ReloadToDevice()
{
    if (m_BakedParameters.width == 0)
        return;
    if (m_BakedData.empty())
    {
        if (PathNamePersistentManager* manager = GetPersistentManager())
            manager->ReloadFromDisk(*this);
    }
    else
        UploadBakedData();
}

void ProceduralTexture::CleanupBeforeDestroy()
{
    if (m_Material == nullptr)
    {
        Object* owner = Object::IDToPointerLocked(m_ProctexMaterial.GetInstanceID(), 1);
        if (owner != nullptr && owner->IsDerivedFrom<ProceduralMaterial>())
            m_Material = static_cast<ProceduralMaterial*>(owner);
    }
    // The worker may look objects up while this waits for it.
    UnlockObjectCreation();
    if (ProctexSystem* system = GetProctexSystem())
        system->RemoveTextureMaterial(this);
    LockObjectCreation();
    // The material outlives this texture: it must not reach it afterwards.
    if (m_Material != nullptr)
        m_Material->ForgetTexture(this);
    UnloadFromDevice(false);
    Super::CleanupBeforeDestroy();
}

bool ProceduralTexture::CopyReadableData(uint8_t* destination) const
{
    // Without a material the texture's own name stands in.
    const char* name = m_Material != nullptr ? m_Material->GetName() : GetName();
    char text[512];
    if (m_Format != 1)
    {
        std::snprintf(text, sizeof(text), "Proctex %s should be set to RAW in order to use GetPixels32 on its texture outputs.", name);
        WarningStringObject(text, GetInstanceID());
        return false;
    }
    if (m_Material != nullptr && !m_Material->HasFlag(kProctexFlagReadable))
    {
        std::snprintf(text, sizeof(text),
                      "The isReadable property of Proctex %s should be set to true in order to use GetPixels32 on its texture outputs.", name);
        WarningStringObject(text, GetInstanceID());
        return false;
    }
    const TextureParameters& p = m_BakedParameters;
    if (m_BakedData.empty() || (p.textureFormat != kTexFormatRGBA32 && p.textureFormat != kTexFormatARGB32))
        return false;
    if (m_BakedData.size() < size_t(p.width) * p.height * 4)
        return false;
    ImageReference source(p.width, p.height, p.width * 4, p.textureFormat, const_cast<uint8_t*>(m_BakedData.data()));
    ImageReference target(p.width, p.height, p.width * 4, kTexFormatRGBA32, destination);
    source.BlitImage(target, 0);
    return true;
}

bool ProceduralTexture::CopyIntoImage(ImageReference& destination, int) const
{
    const TextureParameters& p = m_BakedParameters;
    if (destination.GetFormat() == kTexFormatRGBA32)
    {
        // The destination must hold the baked size, or the copy would run past it.
        if (destination.GetImageData() == nullptr || destination.GetWidth() < p.width || destination.GetHeight() < p.height ||
            destination.GetRowBytes() != destination.GetWidth() * 4)
            return false;
        if (!CopyReadableData(destination.GetImageData()))
        {
            ErrorStringObject("Texture data not accessible.", GetInstanceID());
            return false;
        }
        return true;
    }
    if (p.width <= 0 || p.height <= 0)
        return false;
    std::vector<uint8_t> temporary(size_t(p.width) * p.height * 4);
    if (!CopyReadableData(temporary.data()))
    {
        ErrorStringObject("Texture data not accessible.", GetInstanceID());
        return false;
    }
    ImageReference source(p.width, p.height, p.width * 4, kTexFormatRGBA32, temporary.data());
    source.BlitImage(destination, 2);
    return true;
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(ProceduralTexture)
VELKO_IMPLEMENT_CLASS(ProceduralTexture)
