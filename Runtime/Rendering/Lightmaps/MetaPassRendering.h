#pragma once

#include <cstdint>

#include "Core/Misc/Hook.h"

class Image;

// The lighting's meta pass drawn for a set of objects into an image on the
// CPU: mode 0 their albedo, mode 1 the meta pass's second output. The image
// comes back width x height, four bytes a pixel in red, green, blue, alpha
// order (its format field reads ARGB32). True when the pixels were read
// back. The device's matrices and its active target are as they were; a
// frame is opened and closed only when none was open. Main thread.
bool RenderMetaPassToImage(int mode, int width, int height, const void* objects, uint32_t flags, Image& image);

// The drawing itself belongs to the global illumination, which fills it:
// the objects (its own list) with their meta pass into the active target
// over the unit square. Empty, nothing is drawn.
extern Hook<void(uint32_t flags, const void* objects, int mode)> g_DrawObjectsMetaPass;

// Moves the first byte of every four-byte pixel to its end (ARGB to RGBA).
void RotatePixelsARGBToRGBA(uint8_t* pixels, int width, int height, int rowBytes);
