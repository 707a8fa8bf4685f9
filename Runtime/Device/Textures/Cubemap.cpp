/*
 * Stores a cube map as a square texture with six images and checks that shape at the steps that
 * depend on it. Creation refuses odd sizes before storage is requested, the upload checks the face
 * count and edges again before the device reads the data, and mip levels are rebuilt face by face.
 * The source texture references are only serialized here.
 */
#include "Runtime/Device/Textures/Cubemap.h"

#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Device/Textures/Texture2DTransfer.h"

namespace
{
bool IsPowerOfTwoOrZeroEdge(int v)
{
    // Clearing the lowest set bit leaves zero only for a power of two: 256 & 255 is 0, 96 & 95 is
    // 64. Zero passes too, negatives do not.
    return v >= 0 && (v & (v - 1)) == 0;
}
const int kCubeFaceCount = 6;
} // namespace

template <class TransferFunction> void Cubemap::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SourceTextures, "m_SourceTextures");
    transfer.Align();
}

Cubemap::Cubemap(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode), m_SourceTextures(kCubeFaceCount) {}

Cubemap::~Cubemap() = default;

bool Cubemap::CreateStorage(int width, int height, int format, uint32_t flags, int, intptr_t platformTexture)
{
    if (!IsPowerOfTwoOrZeroEdge(width) || !IsPowerOfTwoOrZeroEdge(height))
    {
        ErrorStringObject("Texture has non-power of two size", GetInstanceID());
        return false;
    }
    if (width != height)
    {
        ErrorStringObject("Cubemap faces must be square", GetInstanceID());
        return false;
    }
    // The caller's image count is ignored: a cube has six, the number UploadToDevice and
    // RebuildMipLevels insist on.
    return Super::CreateStorage(width, width, format, flags, kCubeFaceCount, platformTexture);
}

void Cubemap::UploadToDevice(bool full)
{
    const bool consistent = m_Data != nullptr && GetGLWidth() == GetGLHeight() && m_Data->GetImageCount() == kCubeFaceCount;
    if (!consistent)
        ErrorString("GetGLWidth() != GetGLHeight() || GetImageCount() != 6");
    // Fewer than six faces would make the device read past the storage.
    if (!consistent || !IsGfxDevice())
        return;
    UnshareTextureData();
    const uint32_t flags = (full || !m_Uploaded) ? 3 : 1;
    GetGfxDevice().UploadTextureCube(m_TexID, m_Data->GetData(), int(m_Data->GetDataSize()), int(m_Data->GetCompleteImageSize()),
                                     GetGLWidth(), m_Data->GetFormat(), CountMipmaps(), flags, GetUploadColorSpace());
    TextureDeviceMemory::SetUploaded(m_TexID, int64_t(m_Data->GetDataSize()));
    TextureIdRegistry::Register(m_TexID, this);
    m_TextureSettings.m_WrapMode = 1;
    ApplySettings();
    m_Uploaded = true;
    GetGfxDevice().SetTextureName(m_TexID, GetName());
    // Must stay last, since the upload and the size record above read m_Data.
    if (!m_IsReadable)
        ReleaseStorage();
}

void Cubemap::RebuildMipLevels()
{
    if (!HasMipMap())
        return;
    if (m_Data != nullptr && IsCompressedTextureFormat(uint32_t(m_Data->GetFormat())))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    // Missing data also ends up here, as the compression test above skips a null m_Data.
    if (m_Data == nullptr || m_Data->GetImageCount() != kCubeFaceCount)
    {
        ErrorStringObject("Cubemap must have 6 faces", GetInstanceID());
        return;
    }
    UnshareTextureData();
    // Each face gets its own chain from its level 0, so no texel mixes with a neighbouring face.
    for (int face = 0; face < kCubeFaceCount; ++face)
        CreateMipMap(m_Data->GetLevelData(face, 0), m_Data->GetWidth(), m_Data->GetHeight(), 1, m_Data->GetFormat());
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(Cubemap)
VELKO_IMPLEMENT_CLASS(Cubemap)
