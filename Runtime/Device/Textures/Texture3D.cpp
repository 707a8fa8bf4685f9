#include "Runtime/Device/Textures/Texture3D.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Objects/Images/ImagePixels.h"
#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Objects/Images/TextureFormat.h"

namespace
{
bool IsPowerOfTwoOrZeroVolumeEdge(int v)
{
    return v >= 0 && (v & (v - 1)) == 0;
}
const int kMaxVolumeEdge = 1024;
const uint32_t kVolumeDataAlignment = 32;
} // namespace

bool CalculateVolumeDataSize(int width, int height, int depth, int format, bool mipMap, uint32_t& outSize)
{
    outSize = 0;
    if (width < 0 || height < 0 || depth < 0 || !IsValidTextureFormat(uint32_t(format)))
        return false;
    const int levels = mipMap ? CalculateMipMapCount3D(width, height, depth) : 1;
    uint64_t total = 0;
    for (int level = 0; level < levels; ++level)
    {
        const int w = std::max(1, width >> level), h = std::max(1, height >> level), d = std::max(1, depth >> level);
        total += uint64_t(CalculateImageSize(w, h, uint32_t(format))) * uint64_t(d);
        if (total > 0xFFFFFFFFull - 16)
            return false;
    }
    if (width == 0 || height == 0 || depth == 0)
        total = 0;
    outSize = uint32_t(total);
    return true;
}

template <class TransferFunction> void Texture3D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width", kMetaFlag0x10);
    transfer.Transfer(m_Height, "m_Height", kMetaFlag0x10);
    transfer.Transfer(m_Depth, "m_Depth", kMetaFlag0x10);
    transfer.Transfer(m_Format, "m_Format");
    transfer.Transfer(m_MipMap, "m_MipMap", kMetaFlag0x10);
    transfer.Align();
    uint32_t dataSize = m_DataSize;
    transfer.Transfer(dataSize, "m_DataSize", kMetaFlag0x10);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    if constexpr (!TransferFunction::IsReading())
    {
        uint32_t count = m_Data != nullptr ? m_DataSize : 0;
        transfer.TransferTypelessSize(count, "image data", kMetaFlag0x1);
        transfer.TransferTypelessData(count, m_Data);
    }
    else
    {
        uint32_t count = 0;
        transfer.TransferTypelessSize(count, "image data", kMetaFlag0x1);
        FreeData();
        DeleteDeviceTexture();
        // The stored sizes must describe exactly the stored bytes, or the
        // upload and the pixel calls would read past the buffer.
        uint32_t expected = 0;
        const bool sizesValid = m_Width >= 0 && m_Width <= kMaxVolumeEdge && m_Height >= 0 && m_Height <= kMaxVolumeEdge &&
                                m_Depth >= 0 && m_Depth <= kMaxVolumeEdge &&
                                CalculateVolumeDataSize(m_Width, m_Height, m_Depth, m_Format, m_MipMap, expected);
        if (!sizesValid || expected != count)
        {
            ErrorStringObject(("Texture3D '" + std::string(GetName()) + "' has corrupt image data (" + std::to_string(m_Width) + "x" +
                               std::to_string(m_Height) + "x" + std::to_string(m_Depth) + ", format " + std::to_string(m_Format) +
                               ", " + std::to_string(dataSize) + " bytes declared, " + std::to_string(count) +
                               " bytes stored); its pixels were not read")
                                  .c_str(),
                              GetInstanceID());
            transfer.TransferTypelessData(count, nullptr);
            m_Width = m_Height = m_Depth = 0;
            m_MipMap = false;
        }
        else if (count > 0 && AllocateData(count, m_Format))
            transfer.TransferTypelessData(count, m_Data);
        else
            transfer.TransferTypelessData(count, nullptr);
        m_TexelSizeX = m_Width > 0 ? 1.0f / float(m_Width) : 1.0f;
        m_TexelSizeY = m_Height > 0 ? 1.0f / float(m_Height) : 1.0f;
    }
}

Texture3D::Texture3D(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

Texture3D::~Texture3D()
{
    FreeData();
    DeleteDeviceTexture();
}

void Texture3D::FreeData()
{
    if (m_Data != nullptr)
        VELKO_FREE(kMemTexture, m_Data);
    m_Data = nullptr;
    m_DataSize = 0;
}

bool Texture3D::AllocateData(uint32_t dataSize, int format)
{
    const size_t bytes = size_t(dataSize) + GetBytesFromTextureFormat(uint32_t(format));
    uint8_t* data = static_cast<uint8_t*>(
        AllocateWithLabel(bytes, kVolumeDataAlignment, kMemTexture, kAllocateOptionsAllowFailure, __FILE__, __LINE__));
    if (data == nullptr)
        return false;
    std::memset(data, 0xCD, bytes);
    FreeData();
    m_Data = data;
    m_DataSize = dataSize;
    return true;
}

void Texture3D::CleanupBeforeDestroy()
{
    DeleteDeviceTexture();
    Super::CleanupBeforeDestroy();
}

void Texture3D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

int Texture3D::CountMipmaps() const
{
    return m_MipMap ? CalculateMipMapCount3D(m_Width, m_Height, m_Depth) : 1;
}

uint32_t Texture3D::GetLevelOffset(int mipLevel) const
{
    uint32_t offset = 0;
    for (int level = 0; level < mipLevel; ++level)
    {
        const int w = std::max(1, m_Width >> level), h = std::max(1, m_Height >> level), d = std::max(1, m_Depth >> level);
        offset += CalculateImageSize(w, h, uint32_t(m_Format)) * uint32_t(d);
    }
    return offset;
}

bool Texture3D::Create(int width, int height, int depth, int format, bool mipMap)
{
    if (!IsPowerOfTwoOrZeroVolumeEdge(width) || !IsPowerOfTwoOrZeroVolumeEdge(height) || !IsPowerOfTwoOrZeroVolumeEdge(depth))
    {
        ErrorStringObject("Texture3D has non-power of two size", GetInstanceID());
        return false;
    }
    if (format > kTexFormatR16 || !IsValidTextureFormat(uint32_t(format)))
    {
        ErrorStringObject("Invalid texture format for Texture3D", GetInstanceID());
        return false;
    }
    if (uint32_t(width) > uint32_t(kMaxVolumeEdge) || height < 0 || height > kMaxVolumeEdge || depth < 0 || depth > kMaxVolumeEdge)
    {
        ErrorStringObject("Texture3D has out of range width / height / depth", GetInstanceID());
        return false;
    }
    uint32_t size = 0;
    if (!CalculateVolumeDataSize(width, height, depth, format, mipMap, size))
        return false;
    // Allocated before the old buffer goes, and the sizes taken only once it
    // is there: a failure leaves the pixels under the sizes they were made
    // for, never the old buffer under larger sizes.
    uint8_t* old = m_Data;
    m_Data = nullptr;
    if (!AllocateData(size, format))
    {
        m_Data = old;
        return false;
    }
    if (old != nullptr)
        VELKO_FREE(kMemTexture, old);
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_MipMap = mipMap;
    DeleteDeviceTexture();
    m_TexelSizeX = width > 0 ? 1.0f / float(width) : 1.0f;
    m_TexelSizeY = height > 0 ? 1.0f / float(height) : 1.0f;
    return true;
}

void Texture3D::DeleteDeviceTexture()
{
    if (m_Uploaded && IsGfxDevice())
        GetGfxDevice().DeleteTexture(m_TexID);
    TextureDeviceMemory::Forget(m_TexID);
    m_Uploaded = false;
}

void Texture3D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if ((mode == kAwakeDefault || mode == kAwakeCreatedFromCode) && m_Data == nullptr)
        return;
    UploadToDevice(false);
}

void Texture3D::UploadToDevice(bool full)
{
    if (!IsGfxDevice() || !gGraphicsCaps.has3DTextures || m_Data == nullptr)
        return;
    const uint32_t flags = (full || !m_Uploaded) ? 2u : 0u;
    GetGfxDevice().UploadTexture3D(m_TexID, m_Data, int(m_DataSize), m_Width, m_Height, m_Depth, m_Format, CountMipmaps(), flags);
    TextureDeviceMemory::SetUploaded(m_TexID, int64_t(m_DataSize));
    TextureIdRegistry::Register(m_TexID, this);
    ApplySettings();
    GetGfxDevice().SetTextureName(m_TexID, GetName());
    m_Uploaded = true;
}

void Texture3D::UnloadFromDevice(bool)
{
    DeleteDeviceTexture();
}

void Texture3D::ReloadToDevice()
{
    UploadToDevice(true);
}

bool Texture3D::SetPixels(int colorCount, const ColorRGBAf* colors, int mipLevel)
{
    if (colorCount == 0 || colors == nullptr)
        return false;
    if (m_Data == nullptr)
    {
        ErrorStringObject("Texture has no data", GetInstanceID());
        return false;
    }
    if (mipLevel < 0 || mipLevel >= CountMipmaps())
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return false;
    }
    // The level is written as one image of its slices stacked.
    const int w = std::max(1, m_Width >> mipLevel), h = std::max(1, m_Height >> mipLevel), d = std::max(1, m_Depth >> mipLevel);
    static_assert(sizeof(ColorRGBAf) == sizeof(ImageColorF));
    return SetImagePixels(m_Data + GetLevelOffset(mipLevel), w, h * d, m_Format, 0, 0, w, h * d, colorCount,
                          reinterpret_cast<const ImageColorF*>(colors));
}

void Texture3D::Apply(bool updateMipmaps)
{
    if (updateMipmaps)
        RebuildMipLevels();
    UploadToDevice(false);
}

void Texture3D::RebuildMipLevels()
{
    if (!m_MipMap || m_Data == nullptr)
        return;
    if (IsCompressedTextureFormat(uint32_t(m_Format)))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    CreateMipMap(m_Data, m_Width, m_Height, m_Depth, m_Format);
}

bool Texture3D::CopyIntoImage(ImageReference& destination, int) const
{
    if (m_Data == nullptr)
        return false;
    const ImageReference slice(m_Width, m_Height, int(GetRowBytesFromWidthAndFormat(uint32_t(m_Width), uint32_t(m_Format))), m_Format,
                               m_Data);
    slice.BlitImage(destination, 2);
    return true;
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(Texture3D)
VELKO_IMPLEMENT_CLASS(Texture3D)
