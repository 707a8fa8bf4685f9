/*
 * Holds the pixels of several equally sized images in one aligned block, each image with its mip
 * levels behind it. An image starts at a multiple of m_CompleteImageSize, and a level at an offset
 * computed from the size and format, so no table of pointers is kept. GetLevelData does this
 * arithmetic unchecked, while GetImageReference tests the ranges first.
 */
#include "Runtime/Textures/SharedTextureData.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Textures/Image/TextureFormat.h"

SharedTextureData::SharedTextureData(MemLabelIdentifier label, int width, int height, int format, uint32_t completeImageSize,
                                     int imageCount, bool hasMipMap, bool initialize)
    : m_Label(label), m_Width(width), m_Height(height), m_Format(format), m_CompleteImageSize(completeImageSize), m_ImageCount(imageCount),
      m_HasMipMap(hasMipMap)
{
    // Widened before multiplying, so many large images cannot wrap at 32 bits. The padding comes
    // once, after the last image.
    const size_t bytes = size_t(completeImageSize) * size_t(imageCount) + GetTextureDataPadding(uint32_t(format));
    // At least one byte is requested, even when the images and padding come to nothing.
    m_Data = static_cast<uint8_t*>(VELKO_MALLOC_ALIGNED(label, std::max<size_t>(bytes, 1), 32));
    if (initialize)
        memset(m_Data, 0xCD, bytes);
}

SharedTextureData::~SharedTextureData()
{
    VELKO_FREE(m_Label, m_Data);
}

SharedTextureData* SharedTextureData::Clone() const
{
    // The copy skips the 0xCD fill, since the memcpy below overwrites the block.
    SharedTextureData* copy =
        VELKO_NEW(SharedTextureData, m_Label)(m_Label, m_Width, m_Height, m_Format, m_CompleteImageSize, m_ImageCount, m_HasMipMap, false);
    memcpy(copy->m_Data, m_Data, size_t(GetDataSize()) + GetTextureDataPadding(uint32_t(m_Format)));
    return copy;
}

int SharedTextureData::GetMipCount() const
{
    return m_HasMipMap ? CalculateMipMapCount3D(m_Width, m_Height, 1) : 1;
}

uint8_t* SharedTextureData::GetLevelData(int image, int level)
{
    return m_Data + size_t(m_CompleteImageSize) * image + CalculateImageMipMapSize(m_Width, m_Height, uint32_t(m_Format), level);
}

const uint8_t* SharedTextureData::GetLevelData(int image, int level) const
{
    return const_cast<SharedTextureData*>(this)->GetLevelData(image, level);
}

bool SharedTextureData::GetImageReference(ImageReference& out, int image, int level) const
{
    if (IsCompressedTextureFormat(uint32_t(m_Format)) || image < 0 || image >= m_ImageCount || level < 0 || level >= GetMipCount())
        return false;
    // Each side stops at 1: a 256 x 64 image at level 7 gives 2 x 1, not 2 x 0.
    const int w = std::max(1, m_Width >> level), h = std::max(1, m_Height >> level);
    out = ImageReference(w, h, int(GetRowBytesFromWidthAndFormat(uint32_t(w), uint32_t(m_Format))), m_Format,
                         const_cast<uint8_t*>(GetLevelData(image, level)));
    return out.IsValid();
}
