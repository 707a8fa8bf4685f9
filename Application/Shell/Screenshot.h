#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GfxDevice;

// -screenshot FILE with -screenshot-frame N: the frame body N (counted from
// 1, the start's frames included) is read back from the device just before it
// is presented and written as a PNG when the run ends. Without N the last
// frame shown is written.
class FrameScreenshot
{
public:
    // `lastFrame` is the run's frame limit, 0 for a run until quit.
    FrameScreenshot(std::string path, long frame, long lastFrame);

    bool IsWanted() const { return !m_Path.empty(); }
    // Called with the frame body count before each present.
    void BeforePresent(GfxDevice* device, long frameBody, int width, int height);
    // Writes the PNG; false (with the reason reported) when no frame was read
    // or the file cannot be written.
    bool Finish();

    long GetTargetFrame() const { return m_Target; }
    bool HasPixels() const { return m_Pixels != nullptr; }

private:
    std::string m_Path;
    long m_Target = 0;
    long m_CapturedFrame = 0;
    int m_Width = 0;
    int m_Height = 0;
    std::unique_ptr<uint8_t[]> m_Pixels;
};

// RGBA rows, bottom row first as the device reads them, as the bytes of an
// RGB PNG (the alpha left out: a window's picture has none).
bool EncodeScreenshotPNG(const uint8_t* rgba, int width, int height, std::vector<uint8_t>& png);
