/*
 * Turns PNG and JPEG bytes into texture pixels and images back into files, using libpng and
 * libjpeg. Handing a decoder its input parses the header at once and fixes the size; a single
 * Decode call then writes the rows and frees the library state. Library errors come back by
 * longjmp, so the functions that drive a library arm their own setjmp and clean up there. Texture
 * loading picks a decoder by the first byte, makes storage to fit and decodes bottom row first;
 * encoding converts to a plain format where needed and collects the output in a vector.
 */
#include "Runtime/Device/Textures/ImageDecoding.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Textures/Texture2D.h"

// --- Shared input ---

namespace
{
const uint32_t kMaxImageEdge = 16384;
const uint64_t kDeflateMaxRatio = 1032;
// Huffman-coded JPEG needs at least one bit per 8x8 block and component:
// at most 1536 bytes of RGB out per byte in. A file beyond this bound is
// almost all missing data, which libjpeg would fill with grey.
const uint64_t kJpegMaxRatio = 2048;
// No chunk the engine reads (the header, palette, gamma and transparency)
// comes near this; text and profile chunks past it are skipped unread.
const size_t kPngChunkLimit = 8u << 20;
// libjpeg's working memory (a progressive file keeps every coefficient).
const long kJpegMemoryLimit = 256l << 20;
} // namespace

void ImageDecoder::SetData(const uint8_t* bytes, size_t size)
{
    if (bytes == nullptr)
    {
        Fail();
        return;
    }
    // The read callback gets a pointer to m_Memory, so the decoder must stay in place, and the
    // bytes must stay alive, until Decode is done.
    m_Memory.bytes = bytes;
    m_Memory.remaining = size;
    // Set before SetReadCallback, which parses the header at once and tests the declared size
    // against this. Input through a caller's own callback leaves it at SIZE_MAX, and the ratio
    // tests then pass.
    m_InputSize = size;
    SetReadCallback(&ReadFromMemory, &m_Memory);
}

void ImageDecoder::SetReadCallback(ReadCallback callback, void* source)
{
    m_Read = callback;
    m_ReadSource = source;
    ReadHeader();
}

size_t ImageDecoder::ReadFromMemory(void* source, uint8_t* buffer, size_t size)
{
    MemorySource* memory = static_cast<MemorySource*>(source);
    // Past the end the count falls short: with 10 bytes left, a request for 16 returns 10 and the
    // next one 0. PngRead takes that as an error, JpegFill as the end of the file.
    const size_t n = size < memory->remaining ? size : memory->remaining;
    memcpy(buffer, memory->bytes, n);
    memory->bytes += n;
    memory->remaining -= n;
    return n;
}

uint32_t GetMaxDecodedImageSize()
{
    return kMaxImageEdge;
}

bool PngInputCanHoldImage(size_t inputSize, uint32_t width, uint32_t height)
{
    // The smallest raw scanline: one filter byte and one bit per pixel.
    const uint64_t raw = uint64_t(height) * (1 + (uint64_t(width) + 7) / 8);
    // 1000 x 1000 pixels need at least 1000 * (1 + 125) = 126000 raw bytes, so an input under 123
    // bytes is refused.
    return inputSize == SIZE_MAX || raw <= uint64_t(inputSize) * kDeflateMaxRatio;
}

bool JpegInputCanHoldImage(size_t inputSize, uint32_t width, uint32_t height)
{
    return inputSize == SIZE_MAX || uint64_t(width) * height * 3 <= uint64_t(inputSize) * kJpegMaxRatio;
}

// Only marks the decoder; callers that hold library state release it with Destroy first. Nothing
// clears the mark, so a failed decoder cannot be used again.
void ImageDecoder::Fail()
{
    m_Failed = true;
    m_Width = m_Height = 0;
}

// --- PNG ---

namespace
{
struct PngReadContext
{
    ImageDecoder::ReadCallback read;
    void* source;
};
} // namespace

struct PngDecoder::State
{
    // libpng keeps a pointer to this from ReadHeader until Decode ends, so it lives in the state
    // and not on a stack.
    PngReadContext context = {};
    png_structp png = nullptr;
    png_infop info = nullptr;
};

namespace
{
// Never returns, as libpng requires of an error function: it jumps to the setjmp armed last for
// this png, in ReadHeader, Decode or WritePng. The message is dropped.
void PngDecodingError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}
void PngDecodingWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep data, size_t size)
{
    PngReadContext* context = static_cast<PngReadContext*>(png_get_io_ptr(png));
    if (context->read(context->source, data, size) != size)
        png_error(png, "Read Error");
}
} // namespace

PngDecoder::PngDecoder() : m_State(new State()) {}

PngDecoder::~PngDecoder()
{
    Destroy();
    delete m_State;
}

// The nulls make a repeated call do nothing. The destructor needs that, because a finished or
// failed decode has already been through here.
void PngDecoder::Destroy()
{
    if (m_State->png != nullptr)
        png_destroy_read_struct(&m_State->png, m_State->info != nullptr ? &m_State->info : nullptr, nullptr);
    m_State->png = nullptr;
    m_State->info = nullptr;
}

void PngDecoder::ReadHeader()
{
    if (m_Failed || m_Read == nullptr)
        return;
    m_State->context = {m_Read, m_ReadSource};
    m_State->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, PngDecodingError, PngDecodingWarning);
    if (m_State->png == nullptr)
    {
        Fail();
        return;
    }
    m_State->info = png_create_info_struct(m_State->png);
    if (m_State->info == nullptr || setjmp(png_jmpbuf(m_State->png)))
    {
        Destroy();
        Fail();
        return;
    }
    png_set_read_fn(m_State->png, &m_State->context, PngRead);
    // By default data with a wrong checksum is used without complaint. A strict setting has to be
    // made before SetData, which already runs this method.
    if (!m_StrictChecksums)
        png_set_crc_action(m_State->png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    // Sizes come from the file: no chunk may ask for more than the input
    // holds, nor the image for more than a texture can be.
    // libpng buffers a text or profile chunk whole at the length it claims:
    // the chunks the loader has no use for are skipped unread instead.
    static const png_byte kSkippedChunks[] = "bKGD\0cHRM\0eXIf\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";
    png_set_keep_unknown_chunks(m_State->png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    // Each name takes five bytes, four letters and a zero, with the literal's own terminator
    // closing the last: 80 / 5 = 16 names.
    png_set_keep_unknown_chunks(m_State->png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, int(sizeof(kSkippedChunks) / 5));
    png_set_chunk_malloc_max(m_State->png, std::min(kPngChunkLimit, m_InputSize));
    png_set_chunk_cache_max(m_State->png, 1000);
    png_set_user_limits(m_State->png, GetMaxDecodedImageSize(), GetMaxDecodedImageSize());
    png_read_info(m_State->png, m_State->info);
    const uint32_t width = png_get_image_width(m_State->png, m_State->info);
    const uint32_t height = png_get_image_height(m_State->png, m_State->info);
    if (!PngInputCanHoldImage(m_InputSize, width, height))
    {
        Destroy();
        Fail();
        return;
    }
    m_Width = width;
    m_Height = height;
}

// Queues conversions that bring the file's layout to four 8-bit channels, then has libpng write
// the rows straight into the destination. That needs m_Height rows of rowBytes each, with at least
// four bytes per pixel. The state is destroyed on success and failure alike, so a second call
// returns false.
bool PngDecoder::Decode(uint8_t* destination, int rowBytes, bool flip, int format)
{
    if (m_Failed || m_State->png == nullptr)
        return false;
    if (format != kTexFormatRGBA32 && format != kTexFormatARGB32 && format != kTexFormatBGRA32)
    {
        Destroy();
        Fail();
        return false;
    }
    png_structp png = m_State->png;
    png_infop info = m_State->info;
    // A longjmp runs no destructors, so the row table is plain memory, freed by hand on both ways
    // out.
    png_bytep* volatile rows = static_cast<png_bytep*>(malloc(sizeof(png_bytep) * (m_Height > 0 ? m_Height : 1)));
    // Armed again because the jump buffer still points into ReadHeader, which has returned.
    if (rows == nullptr || setjmp(png_jmpbuf(png)))
    {
        free(rows);
        Destroy();
        Fail();
        return false;
    }
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // A tRNS entry becomes a real alpha channel below, so such a file must not get a filler byte
    // as well.
    const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || hasTransparency;
    // A 2-bit grey file, for example, is widened to 8 bits, then copied to three channels and
    // given a filler byte, ending at four bytes per pixel.
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (hasTransparency)
        png_set_tRNS_to_alpha(png);
    if (bitDepth == 16)
        png_set_strip_16(png);
    if (bitDepth < 8)
        png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    double fileGamma = 0.0;
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, 2.0, fileGamma);
    // An opaque pixel of 10, 20, 30 is stored as 30, 20, 10, 255 for BGRA32, as 255, 10, 20, 30
    // for ARGB32 and as 10, 20, 30, 255 for RGBA32.
    if (format == kTexFormatBGRA32)
    {
        png_set_bgr(png);
        if (!hasAlpha)
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    else if (format == kTexFormatARGB32)
    {
        if (hasAlpha)
            png_set_swap_alpha(png);
        else
            png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    }
    else if (!hasAlpha)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Interlaced files visit the rows in several passes, which is why the table lists the whole
    // image. This must come before png_read_update_info, which settles the conversions.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    for (uint32_t i = 0; i < m_Height; ++i)
        rows[i] = destination + size_t(rowBytes) * (flip ? m_Height - 1 - i : i);
    png_read_image(png, rows);
    // Reads on to the end of the file, so a file cut off after the last row still fails the decode
    // although the destination is already filled.
    png_read_end(png, nullptr);
    free(rows);
    Destroy();
    return true;
}

// --- JPEG ---

namespace
{
const size_t kJpegChunk = 65536;

// manager has to stay the first member: libjpeg knows only that part, and JpegErrorExit casts its
// pointer back to the whole struct.
struct JpegError
{
    jpeg_error_mgr manager;
    jmp_buf jump;
};

struct JpegSource
{
    jpeg_source_mgr manager;
    ImageDecoder::ReadCallback read;
    void* source;
    JOCTET buffer[kJpegChunk + 2];
};

// The library's own message, then back to the caller, which fails.
void JpegErrorExit(j_common_ptr info)
{
    (*info->err->output_message)(info);
    longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}
// Warnings about damaged data are swallowed, so they do not fail a decode; only error_exit does.
void JpegQuiet(j_common_ptr, int) {}

void JpegInitSource(j_decompress_ptr) {}
// A 70000-byte file arrives as 65536 bytes, then 4464 plus the two marker bytes. Past the end each
// call yields the marker alone, so libjpeg meets an end instead of waiting for data.
boolean JpegFill(j_decompress_ptr info)
{
    JpegSource* src = reinterpret_cast<JpegSource*>(info->src);
    size_t n = src->read(src->source, src->buffer, kJpegChunk);
    // A cut-short file ends with an end-of-image marker of ours.
    if (n < kJpegChunk)
    {
        src->buffer[n++] = 0xFF;
        src->buffer[n++] = JPEG_EOI;
    }
    src->manager.next_input_byte = src->buffer;
    src->manager.bytes_in_buffer = n;
    return TRUE;
}
void JpegSkip(j_decompress_ptr info, long count)
{
    JpegSource* src = reinterpret_cast<JpegSource*>(info->src);
    // Skipping 100000 bytes with 30000 buffered leaves 70000, then 4464 after a full chunk, which
    // the final step takes from the next one. Beyond the end each fill still brings two bytes, so
    // the loop finishes.
    while (count > long(src->manager.bytes_in_buffer))
    {
        count -= long(src->manager.bytes_in_buffer);
        JpegFill(info);
    }
    if (count > 0)
    {
        src->manager.next_input_byte += count;
        src->manager.bytes_in_buffer -= size_t(count);
    }
}
void JpegTerm(j_decompress_ptr) {}
} // namespace

struct JpegDecoder::State
{
    jpeg_decompress_struct info;
    JpegError error;
    JpegSource source;
    bool created = false;
};

JpegDecoder::JpegDecoder() : m_State(new State()) {}

JpegDecoder::~JpegDecoder()
{
    Destroy();
    delete m_State;
}

void JpegDecoder::Destroy()
{
    if (m_State->created)
        jpeg_destroy_decompress(&m_State->info);
    m_State->created = false;
}

void JpegDecoder::ReadHeader()
{
    if (m_Failed || m_Read == nullptr)
        return;
    State& s = *m_State;
    s.info.err = jpeg_std_error(&s.error.manager);
    s.error.manager.error_exit = JpegErrorExit;
    s.error.manager.emit_message = JpegQuiet;
    // Armed before jpeg_create_decompress, which can raise errors too; created is then still false
    // and Destroy leaves info alone.
    if (setjmp(s.error.jump))
    {
        Destroy();
        Fail();
        return;
    }
    // Creation clears the struct apart from the error manager, so the source and the memory limit
    // can only be set after it.
    jpeg_create_decompress(&s.info);
    s.created = true;
    s.source.manager.init_source = JpegInitSource;
    s.source.manager.fill_input_buffer = JpegFill;
    s.source.manager.skip_input_data = JpegSkip;
    s.source.manager.resync_to_restart = jpeg_resync_to_restart;
    s.source.manager.term_source = JpegTerm;
    s.source.manager.bytes_in_buffer = 0;
    s.source.manager.next_input_byte = nullptr;
    s.source.read = m_Read;
    s.source.source = m_ReadSource;
    s.info.src = &s.source.manager;
    s.info.mem->max_memory_to_use = kJpegMemoryLimit;
    if (jpeg_read_header(&s.info, TRUE) != JPEG_HEADER_OK || s.info.image_height == 0 || s.info.image_width == 0 ||
        s.info.image_width > GetMaxDecodedImageSize() || s.info.image_height > GetMaxDecodedImageSize() ||
        !JpegInputCanHoldImage(m_InputSize, s.info.image_width, s.info.image_height))
    {
        Destroy();
        Fail();
        return;
    }
    m_Width = s.info.image_width;
    m_Height = s.info.image_height;
}

// Unlike the PNG side this offers three-byte formats as well, and it writes each row directly,
// without a row table. An unknown format destroys the state, so the decoder cannot be retried with
// another one.
bool JpegDecoder::Decode(uint8_t* destination, int rowBytes, bool flip, int format)
{
    if (m_Failed || !m_State->created)
        return false;
    State& s = *m_State;
    J_COLOR_SPACE space;
    switch (format)
    {
    case kTexFormatRGB24:
        space = JCS_RGB;
        break;
    case kTexFormatRGBA32:
        space = JCS_EXT_RGBA;
        break;
    case kTexFormatARGB32:
        space = JCS_EXT_ARGB;
        break;
    case kTexFormatBGR24:
        space = JCS_EXT_BGR;
        break;
    case kTexFormatBGRA32:
        space = JCS_EXT_BGRA;
        break;
    default:
        Destroy();
        Fail();
        return false;
    }
    if (setjmp(s.error.jump))
    {
        Destroy();
        Fail();
        return false;
    }
    s.info.out_color_space = space;
    jpeg_start_decompress(&s.info);
    while (s.info.output_scanline < s.info.output_height)
    {
        const uint32_t i = s.info.output_scanline;
        JSAMPROW row = destination + size_t(rowBytes) * (flip ? m_Height - 1 - i : i);
        jpeg_read_scanlines(&s.info, &row, 1);
    }
    jpeg_finish_decompress(&s.info);
    Destroy();
    return true;
}

// --- Loading into textures ---

namespace
{
// Listed bottom row first like the texture: the dot comes first and the top of the curve last.
const char* const kQuestionMarkRows[8] = {"...RR...", "...RR...", "........", "...RR...", "....RR..", ".RR..RR.", ".RR..RR.", "..RRRR.."};

// A bad header returns before the texture is touched. A failure in Decode can leave rows half
// written, which LoadImageIntoTexture covers by building the question mark over them.
bool TryDecodeInto(Texture2D& texture, ImageDecoder& decoder, const uint8_t* bytes, size_t size, int format)
{
    decoder.SetData(bytes, size);
    if (decoder.Failed())
        return false;
    const int w = int(decoder.GetWidth()), h = int(decoder.GetHeight());
    // The decoders refuse larger images; this guards storage whatever decoder.
    if (w <= 0 || h <= 0 || uint32_t(w) > GetMaxDecodedImageSize() || uint32_t(h) > GetMaxDecodedImageSize())
        return false;
    if (w != texture.GetWidth() || h != texture.GetHeight() || format != texture.GetTextureFormat() || texture.GetSharedData() == nullptr)
    {
        if (!ImageSizeFitsIn32Bits(w, h, format, texture.HasMipMap()) ||
            !texture.CreateStorage(w, h, format, texture.HasMipMap() ? kTexCreateMipMap : 0, 1))
            return false;
    }
    return decoder.Decode(texture.GetSharedData()->GetData(), int(GetRowBytesFromWidthAndFormat(uint32_t(w), uint32_t(format))), true,
                          format);
}
} // namespace

bool LoadImageIntoTexture(Texture2D& texture, const uint8_t* bytes, size_t size, bool markNonReadable)
{
    texture.UnshareTextureData();
    bool decoded = false;
    // 0xFF opens a JPEG start marker and 0x89 the PNG signature. Other first bytes, or no bytes,
    // go straight to the question mark.
    if (bytes != nullptr && size > 0 && bytes[0] == 0xFF)
    {
        JpegDecoder jpeg;
        decoded = TryDecodeInto(texture, jpeg, bytes, size, kTexFormatRGB24);
    }
    else if (bytes != nullptr && size > 0 && bytes[0] == 0x89)
    {
        PngDecoder png;
        decoded = TryDecodeInto(texture, png, bytes, size, kTexFormatARGB32);
    }
    if (!decoded)
    {
        // The question mark shows that the bytes were not an image; the
        // result still says the load failed.
        if (!texture.CreateStorage(8, 8, kTexFormatRGB24, texture.HasMipMap() ? kTexCreateMipMap : 0, 1))
            return false;
        uint8_t* pixels = texture.GetSharedData()->GetData();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
            {
                uint8_t* p = pixels + (y * 8 + x) * 3;
                const bool red = kQuestionMarkRows[y][x] == 'R';
                p[0] = 255;
                p[1] = p[2] = red ? 0 : 255;
            }
    }
    texture.Apply(true, markNonReadable);
    return decoded;
}

// --- Encoding ---

namespace
{
void PngAppend(png_structp png, png_bytep data, size_t size)
{
    std::vector<uint8_t>* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    // Growing by half keeps copying rare: a full 4096-byte vector asked for 100 more grows to
    // 6144, not 4196.
    if (out->size() + size > out->capacity())
        out->reserve(std::max(out->size() + size, out->capacity() * 3 / 2));
    out->insert(out->end(), data, data + size);
}
void PngFlush(png_structp) {}

bool WritePng(const ImageReference& image, std::vector<uint8_t>* output)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngDecodingError, PngDecodingWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, output, PngAppend, PngFlush);
    png_set_compression_level(png, 1);
    const bool rgb = image.GetFormat() == kTexFormatRGB24;
    png_set_IHDR(png, info, uint32_t(image.GetWidth()), uint32_t(image.GetHeight()), 8, rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = image.GetHeight() - 1; y >= 0; --y)
        png_write_row(png, image.GetRowPtr(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

struct JpegDestination
{
    jpeg_destination_mgr manager;
    std::vector<uint8_t>* output;
    JOCTET buffer[65535];
};
void JpegInitDestination(j_compress_ptr info)
{
    JpegDestination* d = reinterpret_cast<JpegDestination*>(info->dest);
    d->manager.next_output_byte = d->buffer;
    d->manager.free_in_buffer = sizeof(d->buffer);
}
boolean JpegEmpty(j_compress_ptr info)
{
    JpegDestination* d = reinterpret_cast<JpegDestination*>(info->dest);
    // By libjpeg's rules the whole buffer is written here, whatever free_in_buffer says.
    d->output->insert(d->output->end(), d->buffer, d->buffer + sizeof(d->buffer));
    JpegInitDestination(info);
    return TRUE;
}
void JpegTermDestination(j_compress_ptr info)
{
    JpegDestination* d = reinterpret_cast<JpegDestination*>(info->dest);
    d->output->insert(d->output->end(), d->buffer, d->buffer + (sizeof(d->buffer) - d->manager.free_in_buffer));
}

// The destination belongs to the caller, so the error path has only the compressor to destroy.
bool WriteJpeg(const ImageReference& image, std::vector<uint8_t>* output, int quality, JpegDestination* destination)
{
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    error.manager.emit_message = JpegQuiet;
    if (setjmp(error.jump))
    {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    destination->output = output;
    destination->manager.init_destination = JpegInitDestination;
    destination->manager.empty_output_buffer = JpegEmpty;
    destination->manager.term_destination = JpegTermDestination;
    info.dest = &destination->manager;
    info.image_width = JDIMENSION(image.GetWidth());
    info.image_height = JDIMENSION(image.GetHeight());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // FALSE lets quantiser steps exceed 255 at low quality, which leaves baseline JPEG.
    jpeg_set_quality(&info, quality, FALSE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW row = image.GetRowPtr(image.GetHeight() - 1 - int(info.next_scanline));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}
} // namespace

bool EncodeImageToPNG(const ImageReference& image, std::vector<uint8_t>& output)
{
    if (!image.IsValid())
        return false;
    const int format = HasAlphaTextureFormat(uint32_t(image.GetFormat())) ? kTexFormatRGBA32 : kTexFormatRGB24;
    Image converted;
    const ImageReference* source = &image;
    if (image.GetFormat() != format)
    {
        converted.SetImage(image.GetWidth(), image.GetHeight(), format, true);
        image.BlitImage(converted, 0);
        source = &converted;
    }
    // An invalid image leaves output as it was, while a failed encode may leave part of a file in
    // it, so the result has to be checked.
    output.clear();
    output.reserve(4096);
    return WritePng(*source, &output) && !output.empty();
}

bool EncodeImageToJPG(const ImageReference& image, std::vector<uint8_t>& output, int quality)
{
    if (!image.IsValid())
        return false;
    Image converted;
    const ImageReference* source = &image;
    if (image.GetFormat() != kTexFormatRGB24)
    {
        converted.SetImage(image.GetWidth(), image.GetHeight(), kTexFormatRGB24, true);
        image.BlitImage(converted, 0);
        source = &converted;
    }
    output.clear();
    JpegDestination* destination = new JpegDestination();
    const bool ok = WriteJpeg(*source, &output, quality, destination);
    delete destination;
    return ok && !output.empty();
}
