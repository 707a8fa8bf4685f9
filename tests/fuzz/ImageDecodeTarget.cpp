// Image files (PNG and JPEG) loaded into a texture, as a script's texture
// load and the player's pictures do. What loads must be whole: as many
// bytes as the texture's size asks for. The seeds are the content builder's
// pictures, written in the kinds of PNG libpng reads (colour, alpha, grey,
// palette, 16 bits, interlaced, with text) and as JPEG.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <png.h>
#include <string>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/EngineStartup.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Objects/Images/ImagePixels.h"
#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Textures/ImageDecoding.h"
#include "Runtime/Device/Textures/SharedTextureData.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "Runtime/Device/Textures/TexturesModule.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/content/ContentTextures.h"

namespace
{
// Gathers the encoded file in memory. WritePng owns it and hands libpng its address, so it has to
// live until png_write_end has returned.
struct PngOutput
{
    std::vector<uint8_t> bytes;
};

// libpng calls this whenever it has encoded bytes ready, so one picture arrives in many pieces.
// They are appended in call order, and copied because the buffer belongs to libpng.
void WriteToVector(png_structp png, png_bytep data, png_size_t length)
{
    auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
    output->bytes.insert(output->bytes.end(), data, data + length);
}

// The picture (RGBA, top row first) as a PNG of the given kind.
std::vector<uint8_t> WritePng(const TextureRecipeImage& image, int colorType, int bitDepth, int interlace, bool withText)
{
    PngOutput output;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports a fatal error by jumping back to this point, where setjmp then returns
    // non-zero. The picture is given up and an empty vector returned.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &output, &WriteToVector, nullptr);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), bitDepth, colorType, interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    if (colorType == PNG_COLOR_TYPE_PALETTE)
    {
        // Entry i is (i, 255 - i, i / 2), so index 100 shows as (100, 155, 50). With all 256
        // entries present, no 8-bit index can fall outside the palette.
        for (int i = 0; i < 256; ++i)
            palette.push_back(png_color{png_byte(i), png_byte(255 - i), png_byte(i / 2)});
        // The palette and the text have to be set before png_write_info, which writes the chunks
        // that come ahead of the pixels.
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    }
    if (withText)
    {
        png_text text{};
        text.compression = PNG_TEXT_COMPRESSION_NONE;
        text.key = const_cast<char*>("Comment");
        text.text = const_cast<char*>("made by the content builder");
        png_set_text(png, info, &text, 1);
    }
    png_write_info(png, info);
    // Grey and palette pictures both end up with one channel; for a palette that single sample is
    // an index, not a brightness.
    const int channels = colorType == PNG_COLOR_TYPE_RGBA ? 4 : colorType == PNG_COLOR_TYPE_RGB ? 3 : colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
    const int bytesPerSample = bitDepth == 16 ? 2 : 1;
    // A row 16 pixels wide in RGB at 16 bits takes 16 * 3 * 2 = 96 bytes. Depths below 8 still get
    // one byte a sample here, more than libpng's packed rows need.
    std::vector<std::vector<png_byte>> rows(size_t(image.height), std::vector<png_byte>(size_t(image.width * channels * bytesPerSample)));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const uint8_t* p = &image.rgba[size_t(y * image.width + x) * 4];
            // The weights add up to 10, so the result stays within 255: (100, 200, 50) gives (300
            // + 1200 + 50) / 10 = 155.
            const uint8_t grey = uint8_t((p[0] * 3 + p[1] * 6 + p[2]) / 10);
            uint8_t samples[4] = {p[0], p[1], p[2], p[3]};
            // The grey kinds take brightness and then alpha. With one channel only the first
            // sample is copied, so a palette picture uses the grey value as its index.
            if (channels <= 2)
            {
                samples[0] = grey;
                samples[1] = p[3];
            }
            // At 16 bits the same byte fills both halves of a sample: 0x80 becomes 0x8080 and 0xFF
            // becomes 0xFFFF. The full range is kept and the byte order makes no difference.
            for (int c = 0; c < channels; ++c)
                for (int b = 0; b < bytesPerSample; ++b)
                    rows[size_t(y)][size_t((x * channels + c) * bytesPerSample + b)] = samples[c];
        }
    // Adam7 takes seven passes, a plain picture one. Every pass is given all the full rows, and
    // libpng picks the pixels that belong to it.
    for (int pass = png_set_interlace_handling(png); pass > 0; --pass)
        for (auto& row : rows)
            png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return output.bytes;
}

// Makes the picture from a recipe in the content folder. A file that cannot be opened reads as
// empty text, which leaves the verdict to RunTextureRecipe; its error text is dropped.
bool RunRecipe(const char* name, TextureRecipeImage& image)
{
    const std::string path = std::string(VELKO_CONTENT_FOLDER) + "/textures/" + name + ".texture";
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    return RunTextureRecipe(text, path, image, error);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The runtime and the two modules are started before any input runs, as each input produces a
    // Texture2D object.
    StartFuzzRuntime();
    static const EngineModule* const kModules[] = {&kObjectsModule, &kTexturesModule};
    StartEngine(kModules);
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

// All three recipes must succeed before the first seed is added; if one fails the list is returned
// empty. The encoders' results are added only on success, and push_back copies them, so one buffer
// serves all three calls.
FuzzSeeds VelkoFuzzSeeds()
{
    FuzzSeeds seeds;
    TextureRecipeImage bush, bubble, bar;
    if (!RunRecipe("berry_bush", bush) || !RunRecipe("bubble", bubble) || !RunRecipe("enemy_bar0", bar))
        return seeds;
    // The builder's own encoders: RGBA and RGB PNG, JPEG.
    ImageReference bushImage(bush.width, bush.height, bush.width * 4, kTexFormatRGBA32, bush.rgba.data());
    std::vector<uint8_t> bytes;
    if (EncodeImageToPNG(bushImage, bytes))
        seeds.push_back(bytes);
    if (EncodeImageToJPG(bushImage, bytes, 75))
        seeds.push_back(bytes);
    // Every kind of PNG libpng reads, from the smaller pictures.
    seeds.push_back(WritePng(bubble, PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_NONE, true));
    seeds.push_back(WritePng(bubble, PNG_COLOR_TYPE_RGB, 16, PNG_INTERLACE_ADAM7, false));
    seeds.push_back(WritePng(bubble, PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE, false));
    seeds.push_back(WritePng(bubble, PNG_COLOR_TYPE_GRAY_ALPHA, 16, PNG_INTERLACE_NONE, true));
    seeds.push_back(WritePng(bar, PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_ADAM7, false));
    seeds.push_back(WritePng(bar, PNG_COLOR_TYPE_GRAY, 1, PNG_INTERLACE_NONE, false));
    ImageReference barImage(bar.width, bar.height, bar.width * 4, kTexFormatRGBA32, bar.rgba.data());
    if (EncodeImageToJPG(barImage, bytes, 30))
        seeds.push_back(bytes);
    return seeds;
}

// Each input gets a texture of its own, destroyed on both paths so that nothing builds up over a
// long run. A refused image is a normal outcome; only a load that claims success is checked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic()));
    Object::AllocateInstanceID(texture);
    texture->Reset();
    if (LoadImageIntoTexture(*texture, data, size, false))
    {
        const SharedTextureData* shared = texture->GetSharedData();
        // The size is checked before it is used below, since a negative width cast to size_t would
        // ask for an enormous vector.
        if (shared == nullptr || texture->GetWidth() <= 0 || texture->GetHeight() <= 0)
            std::abort();
        // Reading every pixel back touches the whole storage.
        std::vector<ImageColor32> pixels(size_t(texture->GetWidth()) * size_t(texture->GetHeight()));
        if (!texture->GetPixels32(0, pixels.data(), int(pixels.size())))
            std::abort();
    }
    DestroyObjectWithChecks(texture, true);
    return 0;
}
