#pragma once

#include <cstdint>

// PVRTC (version 1) blocks of 2 or 4 bits per pixel into RGBA32, written
// clipped to the destination; the block grid is at least 2 x 2.
void DecodePvrtc(bool twoBitsPerPixel, int width, int height, const uint8_t* blocks, int destinationWidth, int destinationHeight,
                 uint8_t* destination);
