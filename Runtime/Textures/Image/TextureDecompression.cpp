/*
 * Answers false for each format, so the destination is never written.
 */
#include "Runtime/Textures/Image/TextureDecompression.h"

bool HasSoftwareDecoder(int)
{
    return false;
}

bool DecompressNativeTextureFormat(int, int, int, const uint32_t*, int, int, uint32_t*)
{
    return false;
}
