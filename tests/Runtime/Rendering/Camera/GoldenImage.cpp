/*
 * Stores rendered frames as PNG files and compares them with reference images. Pixels from
 * RenderCamerasFrame go to ExpectMatchesGoldenIn, which writes them out with WriteFramePng and
 * loads the reference with ReadFramePng. Both sides thus share one layout, four bytes per pixel
 * with no padding between rows. An environment variable decides whether a run compares or replaces
 * the reference.
 */
#include "tests/Runtime/Rendering/Camera/GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Textures/ImageDecoding.h"
#include "tests/Support/FileBytes.h"

bool WriteFramePng(const std::string& path, const std::vector<uint8_t>& pixels, int width, int height)
{
    std::vector<uint8_t> png;
    const ImageReference image(width, height, width * 4, kTexFormatRGBA32, const_cast<uint8_t*>(pixels.data()));
    if (!EncodeImageToPNG(image, png))
        return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return bool(out);
}

bool ReadFramePng(const std::string& path, std::vector<uint8_t>& pixels, int& width, int& height)
{
    const std::vector<uint8_t> bytes = ReadWholeFile<std::vector<uint8_t>>(path);
    if (bytes.empty())
        return false;
    PngDecoder decoder;
    // Reads the header too.
    decoder.SetData(bytes.data(), bytes.size());
    width = int(decoder.GetWidth());
    height = int(decoder.GetHeight());
    // Width and height are already overwritten when this returns false, so a caller must not use
    // them after a failure.
    if (decoder.Failed() || width <= 0 || height <= 0)
        return false;
    pixels.assign(size_t(width * height * 4), 0);
    // Files are top row first, frames bottom row first.
    return decoder.Decode(pixels.data(), width * 4, true, kTexFormatRGBA32);
}

void ExpectMatchesGoldenIn(const char* folder, const std::vector<uint8_t>& pixels, int width, int height, const char* name,
                           int tolerance, int allowedOff)
{
    // Appended piece by piece: g++ 12 warns falsely on chained concatenation.
    std::string reference = folder;
    reference.append("/").append(name).append(".png");
    std::string actual = name;
    actual.append(".actual.png");
    // Comes before the mode check and the assertions, so a failing comparison still leaves an
    // image to look at.
    WriteFramePng(actual, pixels, width, height);
    if (std::getenv("VELKO_WRITE_GOLDEN") != nullptr)
    {
        ASSERT_TRUE(WriteFramePng(reference, pixels, width, height)) << reference;
        return;
    }
    std::vector<uint8_t> expected;
    int w = 0, h = 0;
    ASSERT_TRUE(ReadFramePng(reference, expected, w, h)) << "the reference image " << reference;
    // The loop below indexes both buffers with the same offset, so the sizes have to agree first.
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
    int off = 0, worst = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        // A pixel's distance is its largest difference in red, green or blue; alpha is not
        // compared. With tolerance 2, differences of 1, 3 and 0 give 3, and the pixel counts once
        // in off.
        int d = 0;
        for (size_t c = 0; c < 3; ++c)
            d = std::max(d, std::abs(int(pixels[i + c]) - int(expected[i + c])));
        worst = std::max(worst, d);
        off += d > tolerance ? 1 : 0;
    }
    EXPECT_LE(off, allowedOff) << name << ": pixels further than " << tolerance << " from the reference (worst " << worst << ")";
}

std::vector<uint8_t> RenderCamerasFrame(GfxDevice& device, int width, int height)
{
    device.BeginFrame();
    GetRenderManager().RenderCameras();
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    // EXPECT rather than ASSERT: gtest's fatal checks need a void function, and the frame must
    // still be ended after a failed capture.
    EXPECT_TRUE(device.CaptureScreenshot(0, 0, width, height, pixels.data()));
    device.EndFrame();
    return pixels;
}
