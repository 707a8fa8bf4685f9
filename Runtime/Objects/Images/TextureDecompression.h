#pragma once

#include <cstddef>
#include <cstdint>

// Decodes compressed blocks into RGBA32 (bytes R, G, B, A), destination
// row pitch destinationWidth x 4. False (destination untouched) for formats
// without a software decoder. At most `sourceBytes` are read (by default the
// stored size of a width x height level); ETC blocks past them read as zeros.
bool DecompressNativeTextureFormat(int format, int width, int height, const uint32_t* source, int destinationWidth, int destinationHeight,
                                   uint32_t* destination, size_t sourceBytes = SIZE_MAX);
bool HasSoftwareDecoder(int format);
