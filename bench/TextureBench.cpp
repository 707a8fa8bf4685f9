// Image coding and texture upload against the libraries' own loops: PNG and
// JPEG decoding of a 2048x2048 image through the engine's decoders against a
// plain libpng / libjpeg decode, and a 2048x2048 RGBA32 upload with mips
// through Texture2D against raw glTexImage2D calls on the same context.
#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "Platform/GL/GLSurface.h"
#include "bench/BenchGLDevice.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Textures/ImageDecoding.h"
#include "Runtime/Device/Textures/Texture2D.h"

namespace
{
// Times each job as a pair, an engine version and a library or raw GL version, so the two results
// can be compared. The decode pairs read the same encoded bytes, which one shared image supplies,
// and write to buffers allocated before the timed loop. Decoder setup and teardown stay inside the
// loop on both sides, so an iteration pays for a whole decode. The upload pair shares one GL
// device, and without it both report an error and skip.
const int kImageEdge = 2048;

// Smooth gradients with a little noise: compresses like real art.
struct EncodedImages
{
    std::vector<uint8_t> png, jpg;
    EncodedImages()
    {
        Image image(kImageEdge, kImageEdge, kTexFormatRGBA32);
        uint32_t seed = 12345;
        for (int y = 0; y < kImageEdge; ++y)
            for (int x = 0; x < kImageEdge; ++x)
            {
                uint8_t* p = image.GetRowPtr(y) + x * 4;
                seed = seed * 1664525u + 1013904223u;
                // The generator's top three bits add 0 to 7 to red, and the fixed seed repeats the
                // same noise in every run. The cast wraps: at x = 2047 the gradient gives 255, and
                // noise of 7 makes 262, stored as 6.
                p[0] = uint8_t(x / 8 + (seed >> 29));
                p[1] = uint8_t(y / 8);
                p[2] = uint8_t((x + y) / 16);
                p[3] = 255;
            }
        EncodeImageToPNG(image, png);
        EncodeImageToJPG(image, jpg, 90);
    }
};
const EncodedImages& Encoded()
{
    // Built on the first call and kept for later ones. The benchmarks call this before their timed
    // loops, so generating and encoding the image is not measured.
    static EncodedImages images;
    return images;
}

void BM_TextureDecodePNG_Engine(benchmark::State& state)
{
    const std::vector<uint8_t>& png = Encoded().png;
    std::vector<uint8_t> pixels(size_t(kImageEdge) * kImageEdge * 4);
    for (auto _ : state)
    {
        PngDecoder decoder;
        decoder.SetData(png.data(), png.size());
        benchmark::DoNotOptimize(decoder.Decode(pixels.data(), kImageEdge * 4, true, kTexFormatARGB32));
    }
}
BENCHMARK(BM_TextureDecodePNG_Engine)->Unit(benchmark::kMillisecond);

void BM_TextureDecodePNG_Library(benchmark::State& state)
{
    const std::vector<uint8_t>& png = Encoded().png;
    std::vector<uint8_t> pixels(size_t(kImageEdge) * kImageEdge * 4);
    for (auto _ : state)
    {
        png_image image;
        memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, png.data(), png.size());
        // Set after the begin call, which fills in format from the file's header and would
        // overwrite an earlier choice.
        image.format = PNG_FORMAT_ARGB;
        // A negative stride makes libpng store the rows bottom-up while the pointer stays at the
        // buffer's lowest address: image row 0 lands 2047 * 8192 bytes in. This call also frees
        // what the begin call allocated.
        png_image_finish_read(&image, nullptr, pixels.data(), -kImageEdge * 4, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_TextureDecodePNG_Library)->Unit(benchmark::kMillisecond);

void BM_TextureDecodeJPEG_Engine(benchmark::State& state)
{
    const std::vector<uint8_t>& jpg = Encoded().jpg;
    std::vector<uint8_t> pixels(size_t(kImageEdge) * kImageEdge * 3);
    for (auto _ : state)
    {
        JpegDecoder decoder;
        decoder.SetData(jpg.data(), jpg.size());
        benchmark::DoNotOptimize(decoder.Decode(pixels.data(), kImageEdge * 3, true, kTexFormatRGB24));
    }
}
BENCHMARK(BM_TextureDecodeJPEG_Engine)->Unit(benchmark::kMillisecond);

void BM_TextureDecodeJPEG_Library(benchmark::State& state)
{
    const std::vector<uint8_t>& jpg = Encoded().jpg;
    std::vector<uint8_t> pixels(size_t(kImageEdge) * kImageEdge * 3);
    for (auto _ : state)
    {
        jpeg_decompress_struct info;
        jpeg_error_mgr error;
        info.err = jpeg_std_error(&error);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, jpg.data(), jpg.size());
        jpeg_read_header(&info, TRUE);
        // Reading the header picks a default output colour space, so RGB has to be chosen after it
        // and before decompression starts.
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height)
        {
            // Fills the buffer from its last row up, as the PNG baseline does: scanline 0 goes to
            // row 2047, scanline 2047 to row 0. The row is worked out before the read because
            // jpeg_read_scanlines advances output_scanline.
            JSAMPROW row = pixels.data() + size_t(kImageEdge - 1 - info.output_scanline) * kImageEdge * 3;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_TextureDecodeJPEG_Library)->Unit(benchmark::kMillisecond);

// The device already made by an earlier benchmark, or one of our own.
GfxDeviceGLES* UploadDevice()
{
    return SharedBenchGLESDevice();
}

void BM_TextureUploadRGBA32Mips_Engine(benchmark::State& state)
{
    GfxDeviceGLES* device = UploadDevice();
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
    Object::AllocateInstanceID(texture);
    texture->Reset();
    texture->CreateStorage(kImageEdge, kImageEdge, kTexFormatRGBA32, kTexCreateMipMap, 1);
    for (auto _ : state)
    {
        texture->UploadToDevice(true);
        // GL may return before the upload is done; waiting here charges the whole cost to this
        // iteration.
        device->GetApi().glFinish();
    }
    DestroyObjectWithChecks(texture, true);
}
BENCHMARK(BM_TextureUploadRGBA32Mips_Engine)->Unit(benchmark::kMillisecond);

void BM_TextureUploadRGBA32Mips_RawGL(benchmark::State& state)
{
    GfxDeviceGLES* device = UploadDevice();
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    ApiLayerGLES& gl = device->GetApi();
    std::vector<uint8_t> pixels(CalculateImageSizeWithMips(kImageEdge, kImageEdge, kTexFormatRGBA32), 0xCD);
    GLuint name = 0;
    gl.glGenTextures(1, &name);
    gl.BindTexture(0, name, GL_TEXTURE_2D);
    const int levels = CalculateMipMapCount3D(kImageEdge, kImageEdge, 1);
    for (auto _ : state)
    {
        size_t offset = 0;
        for (int level = 0; level < levels; ++level)
        {
            // The edge halves per level and stops at 1, so 2048 down to 1 makes 12 levels. They
            // lie tightly packed: level 1 starts at 2048 * 2048 * 4 = 16777216 bytes.
            const int edge = std::max(1, kImageEdge >> level);
            gl.glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, edge, edge, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data() + offset);
            offset += size_t(edge) * edge * 4;
        }
        gl.glFinish();
    }
    gl.glDeleteTextures(1, &name);
    // The texture was filled and deleted with direct GL calls, so the device is told not to rely
    // on the state it remembers.
    device->InvalidateState();
}
BENCHMARK(BM_TextureUploadRGBA32Mips_RawGL)->Unit(benchmark::kMillisecond);
} // namespace
