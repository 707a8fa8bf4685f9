#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Device/Textures/Procedural/ProceduralMaterial.h"

// The output cache in the download cache: one folder per material (and per
// set of input values), one "%u.cache" file per output, and the folder's
// "__info" list.

// The folder the material folders go in; empty (the default) means the
// download cache, which keeps its size, its last uses and its "__info"
// files. Tests point it elsewhere.
void SetProceduralCacheRoot(const std::string& root);
std::string GetProceduralCacheRoot();
std::string ProceduralCacheFolderName(const ProceduralMaterial& material);
std::string GetCacheFileName(const ProceduralTexture& texture);

// Bytes before the pixels of a cache file: the output's record, its first
// eight bytes holding the package UID of the output, then the pixel bytes.
const size_t kProceduralCacheHeaderBytes = 20;

// Checks a cache file's header against the file and the texture it is for:
// the identifier, a size of at least 1 x 1, the format, the mip count, and
// a pixel count that is what the recorded size needs and what the file
// holds. False with the reason otherwise.
bool CheckProceduralCacheHeader(const uint8_t* header, uint64_t fileLength, uint32_t packageUID, int textureFormat,
                                OutputImageRecord& record, uint32_t& pixelBytes, std::string& error);
