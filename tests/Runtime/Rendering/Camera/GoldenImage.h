#pragma once

#include <cstdint>
#include <string>
#include <vector>

class GfxDevice;

// Compares a frame with the reference PNG "<folder>/<name>.png" channel by
// channel: at most `tolerance` apart everywhere but `allowedOff` pixels.
// With VELKO_WRITE_GOLDEN set, writes the reference instead. The frame is
// also written beside the test binary as "<name>.actual.png".
void ExpectMatchesGoldenIn(const char* folder, const std::vector<uint8_t>& pixels, int width, int height, const char* name,
                           int tolerance, int allowedOff);

// The same in the binary's reference folder (VELKO_GOLDEN_FOLDER, which
// each binary's tests compile with): the comparison itself is compiled
// once, for every binary.
#ifndef VELKO_GOLDEN_FOLDER
#define VELKO_GOLDEN_FOLDER "tests/Runtime/Rendering/Camera/golden"
#endif
inline void ExpectMatchesGolden(const std::vector<uint8_t>& pixels, int width, int height, const char* name, int tolerance, int allowedOff)
{
    ExpectMatchesGoldenIn(VELKO_GOLDEN_FOLDER, pixels, width, height, name, tolerance, allowedOff);
}

// A frame (bottom row first, RGBA) as a PNG file.
bool WriteFramePng(const std::string& path, const std::vector<uint8_t>& pixels, int width, int height);
// A PNG file as a frame (bottom row first, RGBA); false when it cannot be read.
bool ReadFramePng(const std::string& path, std::vector<uint8_t>& pixels, int& width, int& height);
// Culls and renders every screen camera into a fresh frame; the pixels,
// bottom row first, four bytes each.
std::vector<uint8_t> RenderCamerasFrame(GfxDevice& device, int width, int height);
