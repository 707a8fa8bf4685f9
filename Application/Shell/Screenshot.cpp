#include "Application/Shell/Screenshot.h"

#include "Platform/Shell/AtomicFile.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Textures/ImageDecoding.h"

FrameScreenshot::FrameScreenshot(std::string path, long frame, long lastFrame) : m_Path(std::move(path)), m_Target(frame > 0 ? frame : lastFrame) {}

void FrameScreenshot::BeforePresent(GfxDevice* device, long frameBody, int width, int height)
{
    if (!IsWanted() || device == nullptr || width <= 0 || height <= 0)
        return;
    // A run until quit keeps the newest frame; otherwise only the one asked for.
    if (m_Target > 0 && frameBody != m_Target)
        return;
    // A read inside the target writes every byte, so the buffer is left
    // unfilled (8 MB at 1920x1080); one reaching past it starts from zeros,
    // which the pixels outside keep.
    const size_t bytes = size_t(width) * size_t(height) * 4;
    const bool inside = width <= device->GetCurrentTargetWidth() && height <= device->GetCurrentTargetHeight();
    std::unique_ptr<uint8_t[]> pixels = inside ? std::make_unique_for_overwrite<uint8_t[]>(bytes) : std::make_unique<uint8_t[]>(bytes);
    if (!device->CaptureScreenshot(0, 0, width, height, pixels.get()))
        return;
    m_Pixels = std::move(pixels);
    m_Width = width;
    m_Height = height;
    m_CapturedFrame = frameBody;
}

bool EncodeScreenshotPNG(const uint8_t* rgba, int width, int height, std::vector<uint8_t>& png)
{
    // What the frame's alpha holds is no part of the picture the window
    // shows: saved with it, viewers would show the frame washed out.
    const ImageReference image(width, height, width * 4, kTexFormatRGBA32, const_cast<uint8_t*>(rgba));
    Image rgb(width, height, kTexFormatRGB24);
    image.BlitImage(rgb, 0);
    return EncodeImageToPNG(rgb, png);
}

bool FrameScreenshot::Finish()
{
    if (!IsWanted())
        return true;
    if (m_Pixels == nullptr)
    {
        ErrorString(m_Target > 0 ? FormatString("-screenshot: frame %ld was never shown; '%s' not written", m_Target, m_Path.c_str()).c_str()
                                 : FormatString("-screenshot: no frame was shown; '%s' not written", m_Path.c_str()).c_str());
        return false;
    }
    std::vector<uint8_t> png;
    if (!EncodeScreenshotPNG(m_Pixels.get(), m_Width, m_Height, png))
    {
        ErrorString(FormatString("-screenshot: the PNG of frame %ld could not be encoded", m_CapturedFrame).c_str());
        return false;
    }
    std::string error;
    if (!WriteFileAtomically(m_Path, png.data(), png.size(), &error))
    {
        ErrorString(FormatString("-screenshot: cannot write '%s': %s", m_Path.c_str(), error.c_str()).c_str());
        return false;
    }
    PrintConsole("screenshot of frame %ld (%dx%d) written to %s\n", m_CapturedFrame, m_Width, m_Height, m_Path.c_str());
    return true;
}
