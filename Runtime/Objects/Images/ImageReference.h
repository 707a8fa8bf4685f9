#pragma once

#include <cstdint>

#include "Runtime/Objects/Images/Bitmap.h"

struct Bitmap;

// A non-owning view of one image of a blitter-capable format; a view of an
// unusable format or size holds no data and every operation on it does nothing.
class ImageReference
{
public:
    ImageReference() = default;
    ImageReference(int width, int height, int rowBytes, int format, void* data);

    int GetFormat() const { return m_Format; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetImageData() const { return m_Data; }
    uint8_t* GetRowPtr(int y) const { return m_Data + int64_t(y) * m_RowBytes; }
    bool IsValid() const { return m_Data != nullptr; }

    // Copies (and for modes 1 and 2 scales) this image into `destination`.
    void BlitImage(ImageReference& destination, int mode) const;
    void BlitImageAt(ImageReference& destination, int x, int y) const;
    void FlipImageY();
    void ClearImage(uint8_t r, uint8_t g, uint8_t b, uint8_t a, ClearMask mask = kClearMaskAll);
    ImageReference ClipImage(int x, int y, int width, int height) const;
    Bitmap ToBitmap() const;

    static bool IsImageFormat(int format);

protected:
    int32_t m_Format = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_RowBytes = 0;
    uint8_t* m_Data = nullptr;
};

// An image owning its pixels (16 spare bytes, 16-byte aligned).
class Image : public ImageReference
{
public:
    Image() = default;
    Image(int width, int height, int format);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    void SetImage(int width, int height, int format, bool exact);
    void ReformatImage(const ImageReference& source, bool exact);
    void ReformatImage(int width, int height, int format, int blitMode);

private:
    void Free();
    uint32_t m_AllocatedBytes = 0;
};

// Fills levels 1.. after level 0 (each level halved, at least 1) with
// bilinear half-size blits; 3D images average two slices per output slice.
void CreateMipMap(uint8_t* data, int width, int height, int depth, int format);

// Copies each row of 4x4 blocks of a compressed image into a destination of
// its own width (row pitch); with zero-fill the rest of every destination
// block row and the block rows below the source's are cleared.
void CopyCompressedBlockRows(int format, const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* destination,
                             int destinationWidth, int destinationHeight, bool zeroFill);
// Writes each DXT1 block of a width x height image as a DXT5 block into a
// destination `destinationWidth` pixels wide: an alpha block that is opaque
// except where a three-colour block is transparent, then the colour block.
void ExpandDXT1ToDXT5(const uint8_t* source, int width, int height, uint8_t* destination, int destinationWidth);
// Repeats the last valid pixel of each of the first `validHeight` rows to the
// row's end, then fills the rows below with the last valid row.
void PadImageBorder(ImageReference& image, int validWidth, int validHeight);
