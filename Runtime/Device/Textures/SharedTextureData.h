#pragma once

#include "Core/Threads/ThreadSharedObject.h"
#include "Runtime/Objects/Images/ImageReference.h"

// The reference-counted pixel storage of 2D textures and cube maps: images
// one after another, each with its mip levels from the largest.
class SharedTextureData : public ThreadSharedObject
{
public:
    SharedTextureData(MemLabelIdentifier label, int width, int height, int format, uint32_t completeImageSize, int imageCount,
                      bool hasMipMap, bool initialize);
    ~SharedTextureData() override;

    // A private copy of the whole block (copy on write).
    SharedTextureData* Clone() const;

    uint8_t* GetData() { return m_Data; }
    const uint8_t* GetData() const { return m_Data; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetFormat() const { return m_Format; }
    uint32_t GetCompleteImageSize() const { return m_CompleteImageSize; }
    int GetImageCount() const { return m_ImageCount; }
    bool HasMipMap() const { return m_HasMipMap; }
    int GetMipCount() const;
    MemLabelIdentifier GetLabel() const { return m_Label; }
    uint32_t GetDataSize() const { return m_CompleteImageSize * uint32_t(m_ImageCount); }
    uint8_t* GetLevelData(int image, int level);
    const uint8_t* GetLevelData(int image, int level) const;
    // A view of one level of an uncompressed format; false otherwise.
    bool GetImageReference(ImageReference& out, int image, int level) const;

    // Draws the level that best matches the destination's size (or the
    // given level) into it, decoding compressed formats: scaled, or copied
    // at the origin with its last column and row repeated to the edges.
    // False when decoding fails (the destination is left alone).
    static bool FillImageFromLevel(const SharedTextureData& source, ImageReference& destination, bool scaled, int image,
                                   int sourceLevel = -1);
    // Fills level `level` of image `image` of `destination` from `source`:
    // compressed blocks copied with zero-filled borders when copyBlocks is
    // set (same format), else through FillImageFromLevel; scaled from the
    // best matching level, or unscaled from the same level.
    static void CopyLevelInto(const SharedTextureData& source, SharedTextureData& destination, int image, int level, bool copyBlocks,
                          bool scaled);
    // The image drawn into `destination` from its best matching level.
    bool ExtractImage(ImageReference& destination, bool scaled, int image) const;

private:
    MemLabelIdentifier m_Label;
    uint8_t* m_Data = nullptr;
    int32_t m_Width, m_Height, m_Format;
    uint32_t m_CompleteImageSize;
    int32_t m_ImageCount;
    bool m_HasMipMap;
};
