/*
 * Wraps pixel memory as views and owned buffers, and passes blits, flips and clears to the bitmap
 * functions by way of ToBitmap. Null m_Data is the shared failure state: unusable sizes and
 * formats leave it so, and the image operations then return early. Image adds a buffer that it
 * allocates and frees itself. The free functions build mip chains, move compressed blocks between
 * row pitches and fill borders.
 */
#include "Runtime/Objects/Images/ImageReference.h"

#include <algorithm>
#include <cstring>

#include "Core/Allocator/MemoryManager.h"
#include "Runtime/Objects/Images/Bitmap.h"
#include "Runtime/Objects/Images/TextureFormat.h"

bool ImageReference::IsImageFormat(int format)
{
    return (format >= 1 && format <= 8) || (format >= 13 && format <= 21) || format == kTexFormatABGR32;
}

// The size, pitch and format are kept even when the pointer is refused, so test the data, not the
// width, to learn whether a view is usable.
ImageReference::ImageReference(int width, int height, int rowBytes, int format, void* data)
    : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes)
{
    if (data != nullptr && width > 0 && height > 0 && IsImageFormat(format))
        m_Data = static_cast<uint8_t*>(data);
}

Bitmap ImageReference::ToBitmap() const
{
    if (m_Data == nullptr)
        return Bitmap();
    return Bitmap(uint64_t(m_Width), uint64_t(m_Height), m_RowBytes, GetPixelFormatDesc(m_Format), m_Data);
}

void ImageReference::BlitImage(ImageReference& destination, int mode) const
{
    if (m_Data == nullptr || destination.m_Data == nullptr)
        return;
    BlitBitmap(destination.ToBitmap(), ToBitmap(), mode >= 0 && mode <= 2 ? mode : 0);
}

void ImageReference::BlitImageAt(ImageReference& destination, int x, int y) const
{
    if (m_Data == nullptr || destination.m_Data == nullptr)
        return;
    BlitBitmapAt(destination.ToBitmap(), x, y, ToBitmap());
}

void ImageReference::FlipImageY()
{
    if (m_Data != nullptr)
        FlipBitmapY(ToBitmap());
}

void ImageReference::ClearImage(uint8_t r, uint8_t g, uint8_t b, uint8_t a, ClearMask mask)
{
    // The colour is packed in the layout of kBGRA32Desc, whatever this image's own format: r=0x11,
    // g=0x22, b=0x33, a=0x44 gives 0x44112233.
    if (m_Data != nullptr)
        ClearBitmap(ToBitmap(), uint32_t(b) | uint32_t(g) << 8 | uint32_t(r) << 16 | uint32_t(a) << 24, mask);
}

// The result shares this image's pixels, so it must not outlive them, and its rows stay m_RowBytes
// apart.
ImageReference ImageReference::ClipImage(int x, int y, int width, int height) const
{
    if (m_Data == nullptr)
        return ImageReference(0, 0, 0, m_Format, nullptr);
    const int cx = std::clamp(x, 0, m_Width), cy = std::clamp(y, 0, m_Height);
    // The far edges are cut at the image: x=6 with width 5 in an 8-pixel row gives w = min(11, 8)
    // - 6 = 2. A rectangle starting past the edge gets size 0, which the constructor turns into a
    // view without data.
    const int w = std::max(0, std::min(cx + width, m_Width) - cx), h = std::max(0, std::min(cy + height, m_Height) - cy);
    return ImageReference(w, h, m_RowBytes, m_Format,
                          m_Data + int64_t(cy) * m_RowBytes +
                              int64_t(cx) * GetBytesFromTextureFormat(m_Format == kTexFormatABGR32 ? 4 : m_Format));
}

namespace
{
uint32_t ImageBytesPerPixel(int format)
{
    return format == kTexFormatABGR32 ? 4 : GetBytesFromTextureFormat(uint32_t(format));
}
} // namespace

Image::Image(int width, int height, int format)
{
    SetImage(width, height, format, true);
}

Image::~Image()
{
    Free();
}

void Image::Free()
{
    if (m_Data != nullptr)
        VELKO_FREE(kMemTexture, m_Data);
    m_Data = nullptr;
    m_AllocatedBytes = 0;
}

void Image::SetImage(int width, int height, int format, bool exact)
{
    const uint32_t bpp = ImageBytesPerPixel(format);
    const bool valid = width > 0 && height > 0 && IsImageFormat(format);
    // A 4 x 4 image at 4 bytes a pixel needs 64 + 16 = 80 bytes. With `exact` only an 80-byte
    // buffer is kept; otherwise a larger one is too, and m_AllocatedBytes goes on recording its
    // real size.
    const uint32_t needed = valid ? uint32_t(height) * uint32_t(width) * bpp + 16 : 0;
    const bool keep = m_Data != nullptr && valid && (exact ? m_AllocatedBytes == needed : m_AllocatedBytes >= needed);
    if (!keep)
    {
        Free();
        if (valid)
        {
            m_Data = static_cast<uint8_t*>(VELKO_MALLOC_ALIGNED(kMemTexture, needed, 16));
            m_AllocatedBytes = needed;
        }
    }
    m_Width = width;
    m_Height = height;
    m_Format = format;
    m_RowBytes = int32_t(uint32_t(width) * bpp);
}

void Image::ReformatImage(const ImageReference& source, bool exact)
{
    // Without this, SetImage could free the very pixels that are about to be copied.
    if (&source == this)
        return;
    SetImage(source.GetWidth(), source.GetHeight(), source.GetFormat(), exact);
    source.BlitImage(*this, kImageBlitCopy);
}

void Image::ReformatImage(int width, int height, int format, int blitMode)
{
    if (width == m_Width && height == m_Height && format == m_Format)
        return;
    // The new image is filled while the old pixels still exist. After the swap, the destructor of
    // `fresh` releases the old buffer. m_AllocatedBytes must move with its buffer, or SetImage
    // would misjudge the capacity.
    Image fresh(width, height, format);
    BlitImage(fresh, blitMode);
    std::swap(m_Data, fresh.m_Data);
    std::swap(m_AllocatedBytes, fresh.m_AllocatedBytes);
    m_Width = width;
    m_Height = height;
    m_Format = format;
    m_RowBytes = fresh.m_RowBytes;
}

// Levels lie back to back without row padding, and `data` must already have room for them all. An
// 8 x 4 image at 4 bytes a pixel puts level 1 at byte 128 and level 2 at 128 + 32 = 160.
void CreateMipMap(uint8_t* data, int width, int height, int depth, int format)
{
    const uint32_t bpp = ImageBytesPerPixel(format);
    const int levels = CalculateMipMapCount3D(width, height, depth);
    uint8_t* scratch = nullptr;
    uint8_t* level = data;
    for (int i = 1; i < levels; ++i)
    {
        const int w = std::max(width / 2, 1), h = std::max(height / 2, 1), d = std::max(depth / 2, 1);
        uint8_t* next = level + size_t(width) * height * std::max(depth, 1) * bpp;
        if (depth < 2)
        {
            ImageReference src(width, height, int(width * bpp), format, level);
            ImageReference dst(w, h, int(w * bpp), format, next);
            src.BlitImage(dst, kImageBlitBilinearScale);
        }
        else
        {
            const size_t sliceBytes = size_t(w) * h * bpp;
            // Allocated once, at the first 3D level: later slices are never larger, so they fit
            // too.
            if (scratch == nullptr)
                scratch = static_cast<uint8_t*>(VELKO_MALLOC_ALIGNED(kMemTexture, sliceBytes + 16, 16));
            // Output slice j blends input slices 2j and 2j + 1. Depth 5 gives two outputs, from
            // slices 0 and 1 and from 2 and 3; slice 4 isn't used.
            for (int j = 0; j < d; ++j)
            {
                const size_t inSlice = size_t(width) * height * bpp;
                ImageReference a(width, height, int(width * bpp), format, level + inSlice * (2 * j));
                ImageReference b(width, height, int(width * bpp), format, level + inSlice * std::min(2 * j + 1, depth - 1));
                ImageReference out(w, h, int(w * bpp), format, next + sliceBytes * j);
                ImageReference tmp(w, h, int(w * bpp), format, scratch);
                a.BlitImage(out, kImageBlitBilinearScale);
                b.BlitImage(tmp, kImageBlitBilinearScale);
                uint8_t* o = next + sliceBytes * j;
                for (size_t k = 0; k < sliceBytes; ++k)
                    o[k] = uint8_t((o[k] + scratch[k]) >> 1);
            }
        }
        level = next;
        width = w;
        height = h;
        depth = d;
    }
    if (scratch != nullptr)
        VELKO_FREE(kMemTexture, scratch);
}

void CopyCompressedBlockRows(int format, const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* destination,
                             int destinationWidth, int destinationHeight, bool zeroFill)
{
    // The size of an image 4 pixels high is the size of one block row, so this relies on blocks
    // being 4 pixels high.
    const uint32_t sourceRow = CalculateImageSize(sourceWidth, 4, uint32_t(format));
    const uint32_t destinationRow = CalculateImageSize(destinationWidth, 4, uint32_t(format));
    const int sourceRows = (sourceHeight + 3) / 4, destinationRows = (destinationHeight + 3) / 4;
    // The shorter row bounds the copy, so a narrower destination loses the blocks on the right.
    const uint32_t copied = std::min(sourceRow, destinationRow);
    for (int r = 0; r < destinationRows; ++r)
    {
        uint8_t* row = destination + size_t(r) * destinationRow;
        if (r < sourceRows)
        {
            memcpy(row, source + size_t(r) * sourceRow, copied);
            if (zeroFill)
                memset(row + copied, 0, destinationRow - copied);
        }
        else if (zeroFill)
            memset(row, 0, destinationRow);
    }
}

void ExpandDXT1ToDXT5(const uint8_t* source, int width, int height, uint8_t* destination, int destinationWidth)
{
    const int blocksWide = std::max(1, (width + 3) / 4), blocksHigh = std::max(1, (height + 3) / 4);
    // A DXT5 block takes 16 bytes against DXT1's 8. The destination must span at least as many
    // blocks as the source, or each row would overwrite the end of the one before.
    const size_t pitch = size_t(std::max(1, (destinationWidth + 3) / 4)) * 16;
    for (int by = 0; by < blocksHigh; ++by)
        for (int bx = 0; bx < blocksWide; ++bx)
        {
            const uint8_t* in = source + (size_t(by) * blocksWide + bx) * 8;
            uint8_t* out = destination + size_t(by) * pitch + size_t(bx) * 16;
            // A three-colour block (c0 <= c1) makes index 3 transparent: alpha
            // index 1 (alpha1 = 0) there, index 0 (alpha0 = 255) elsewhere.
            const uint16_t c0 = uint16_t(in[0] | (in[1] << 8)), c1 = uint16_t(in[2] | (in[3] << 8));
            uint64_t alphaBits = 0;
            // Colour indices take 2 bits, four to a byte, and alpha indices 3 bits. Pixel 5 is
            // read from in[5] at shift 2 and, if its index is 3, sets bit 15 of alphaBits.
            if (c0 <= c1)
                for (int pixel = 0; pixel < 16; ++pixel)
                    if (((in[4 + pixel / 4] >> ((pixel % 4) * 2)) & 3) == 3)
                        alphaBits |= uint64_t(1) << (pixel * 3);
            out[0] = 255;
            out[1] = 0;
            for (int i = 0; i < 6; ++i)
                out[2 + i] = uint8_t(alphaBits >> (8 * i));
            memcpy(out + 8, in, 8);
        }
}

void PadImageBorder(ImageReference& image, int validWidth, int validHeight)
{
    const int width = image.GetWidth(), height = image.GetHeight();
    if (validWidth <= 0 || validHeight <= 0 || image.GetImageData() == nullptr)
        return;
    const int w = std::min(validWidth, width), h = std::min(validHeight, height);
    const int bpp = int(GetBytesFromTextureFormat(uint32_t(image.GetFormat())));
    // Columns come first because the rows below copy the whole width of row h - 1, including the
    // pixels just repeated into it.
    for (int y = 0; y < h; ++y)
    {
        uint8_t* row = image.GetRowPtr(y);
        for (int x = w; x < width; ++x)
            memcpy(row + size_t(x) * bpp, row + size_t(w - 1) * bpp, size_t(bpp));
    }
    for (int y = h; y < height; ++y)
        memcpy(image.GetRowPtr(y), image.GetRowPtr(h - 1), size_t(width) * bpp);
}
