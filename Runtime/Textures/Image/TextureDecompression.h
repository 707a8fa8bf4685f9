#pragma once

#include <cstdint>

// Decodes compressed blocks into RGBA32 (bytes R, G, B, A), destination
// row pitch destinationWidth x 4. False (destination untouched) for formats
// without a software decoder.
bool DecompressNativeTextureFormat(int format, int width, int height, const uint32_t* source, int destinationWidth, int destinationHeight,
                                   uint32_t* destination);
bool HasSoftwareDecoder(int format);
