/*
 * Stores the pixels of one or more equally sized images in a single aligned block and copies
 * levels between such blocks. An image and level pair is turned into an address by offset
 * arithmetic, and uncompressed levels can be wrapped as image views over that memory. Filling a
 * destination picks a source level, decodes it when it is compressed, and then blits it scaled or
 * unscaled. Copying between two blocks takes a shorter path when both hold the same compressed
 * format.
 */
#include "Runtime/Device/Textures/SharedTextureData.h"

#include <algorithm>
#include <cstring>

#include "Core/Allocator/MemoryManager.h"
#include "Runtime/Objects/Images/Bitmap.h"
#include "Runtime/Objects/Images/TextureDecompression.h"
#include "Runtime/Objects/Images/TextureFormat.h"

SharedTextureData::SharedTextureData(MemLabelIdentifier label, int width, int height, int format, uint32_t completeImageSize,
                                     int imageCount, bool hasMipMap, bool initialize)
    : m_Label(label), m_Width(width), m_Height(height), m_Format(format), m_CompleteImageSize(completeImageSize), m_ImageCount(imageCount),
      m_HasMipMap(hasMipMap)
{
    // The padding is added once, after the last image, not per image. The product is formed in
    // size_t so that large images do not wrap, and the request is at least one byte even for an
    // empty texture.
    const size_t bytes = size_t(completeImageSize) * size_t(imageCount) + GetTextureDataPadding(uint32_t(format));
    m_Data = static_cast<uint8_t*>(VELKO_MALLOC_ALIGNED(label, std::max<size_t>(bytes, 1), 32));
    // The fill pattern makes pixels nobody wrote recognisable. Without initialize the contents are
    // indeterminate and the caller must write them before reading.
    if (initialize)
        memset(m_Data, 0xCD, bytes);
}

SharedTextureData::~SharedTextureData()
{
    VELKO_FREE(m_Label, m_Data);
}

// Filling the new block is skipped because the copy overwrites it at once, trailing padding
// included. The caller owns the returned object.
SharedTextureData* SharedTextureData::Clone() const
{
    SharedTextureData* copy =
        VELKO_NEW(SharedTextureData, m_Label)(m_Label, m_Width, m_Height, m_Format, m_CompleteImageSize, m_ImageCount, m_HasMipMap, false);
    memcpy(copy->m_Data, m_Data, size_t(GetDataSize()) + GetTextureDataPadding(uint32_t(m_Format)));
    return copy;
}

int SharedTextureData::GetMipCount() const
{
    return m_HasMipMap ? CalculateMipMapCount3D(m_Width, m_Height, 1) : 1;
}

// Skips the whole images before this one, then the larger levels of the same image. Neither index
// is checked, so callers must keep both in range.
uint8_t* SharedTextureData::GetLevelData(int image, int level)
{
    return m_Data + size_t(m_CompleteImageSize) * image + CalculateImageMipMapSize(m_Width, m_Height, uint32_t(m_Format), level);
}

const uint8_t* SharedTextureData::GetLevelData(int image, int level) const
{
    return const_cast<SharedTextureData*>(this)->GetLevelData(image, level);
}

// The view points into this block and owns nothing, so it must not outlive it. Compressed formats
// are refused because their blocks cannot be addressed as rows of pixels.
bool SharedTextureData::GetImageReference(ImageReference& out, int image, int level) const
{
    if (IsCompressedTextureFormat(uint32_t(m_Format)) || image < 0 || image >= m_ImageCount || level < 0 || level >= GetMipCount())
        return false;
    // Halving stops at 1: level 3 of a 16x4 image is 2x1, as 4 >> 3 would give 0.
    const int w = std::max(1, m_Width >> level), h = std::max(1, m_Height >> level);
    out = ImageReference(w, h, int(GetRowBytesFromWidthAndFormat(uint32_t(w), uint32_t(m_Format))), m_Format,
                         const_cast<uint8_t*>(GetLevelData(image, level)));
    return out.IsValid();
}

bool SharedTextureData::FillImageFromLevel(const SharedTextureData& source, ImageReference& destination, bool scaled, int image,
                                           int sourceLevel)
{
    // An explicit level past the end falls back to the smallest one, and a negative level asks for
    // the best match to the destination's size.
    const int lastLevel = source.GetMipCount() - 1;
    const int level =
        sourceLevel >= 0
            ? std::min(sourceLevel, lastLevel)
            : std::min(CalculateMipSkipForSize(source.GetWidth(), source.GetHeight(), destination.GetWidth(), destination.GetHeight()),
                       lastLevel);
    const int w = std::max(1, source.GetWidth() >> level), h = std::max(1, source.GetHeight() >> level);
    const int format = source.GetFormat();
    // Declared outside the branch because the view taken from it below is still read by the blit.
    Image decoded;
    ImageReference from;
    if (IsCompressedTextureFormat(uint32_t(format)))
    {
        // Decoding yields whole 4x4 blocks, so the buffer edges round up: 6 becomes 8 and 1
        // becomes 4. The clip afterwards drops the surplus columns and rows.
        const int bw = std::max(4, (w + 3) & ~3), bh = std::max(4, (h + 3) & ~3);
        decoded.SetImage(bw, bh, kTexFormatRGBA32, true);
        if (!DecompressNativeTextureFormat(format, w, h, reinterpret_cast<const uint32_t*>(source.GetLevelData(image, level)), bw, bh,
                                           reinterpret_cast<uint32_t*>(decoded.GetImageData())))
            return false;
        from = decoded.ClipImage(0, 0, w, h);
    }
    else if (!source.GetImageReference(from, image, level))
        return false;
    if (scaled)
    {
        from.BlitImage(destination, kImageBlitBilinearScale);
        return true;
    }
    from.BlitImage(destination, kImageBlitCopy);
    // A 6 pixel wide level copied into an 8 pixel wide destination leaves columns 6 and 7 to be
    // filled from column 5. The minimum covers a source larger than the destination.
    PadImageBorder(destination, std::min(w, destination.GetWidth()), std::min(h, destination.GetHeight()));
    return true;
}

void SharedTextureData::CopyLevelInto(const SharedTextureData& source, SharedTextureData& destination, int image, int level, bool copyBlocks,
                                  bool scaled)
{
    if (source.GetWidth() == 0 || source.GetHeight() == 0)
        return;
    const int dw = std::max(1, destination.GetWidth() >> level), dh = std::max(1, destination.GetHeight() >> level);
    const int lastLevel = source.GetMipCount() - 1;
    // Unscaled copies pair equal levels, so a source without mips supplies level 0 for every
    // destination level. Scaled copies instead start from the source level suited to the
    // destination level's size.
    const int sourceLevel = scaled ? std::min(CalculateMipSkipForSize(source.GetWidth(), source.GetHeight(), dw, dh), lastLevel)
                                   : std::min(level, lastLevel);
    const int format = destination.GetFormat();
    // Blocks are copied without decoding, which avoids the loss of compressing again and is
    // possible only when the formats are identical.
    if (copyBlocks && IsCompressedTextureFormat(uint32_t(format)) && source.GetFormat() == format)
    {
        const int sw = std::max(1, source.GetWidth() >> sourceLevel), sh = std::max(1, source.GetHeight() >> sourceLevel);
        CopyCompressedBlockRows(format, source.GetLevelData(image, sourceLevel), sw, sh, destination.GetLevelData(image, level), dw, dh,
                                true);
        return;
    }
    ImageReference view(dw, dh, int(GetRowBytesFromWidthAndFormat(uint32_t(dw), uint32_t(format))), format,
                        destination.GetLevelData(image, level));
    FillImageFromLevel(source, view, scaled, image, sourceLevel);
}

bool SharedTextureData::ExtractImage(ImageReference& destination, bool scaled, int image) const
{
    return FillImageFromLevel(*this, destination, scaled, image);
}
