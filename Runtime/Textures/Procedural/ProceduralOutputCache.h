#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Textures/Procedural/ProceduralMaterial.h"

// The output cache on disk: one folder per material (and per set of input
// values), one "%u.cache" file per output, and the folder's "__info" list.

// The folder the material folders go in; empty means the player's cache
// folder. Tests point it elsewhere.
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

// The "__info" file: a time, then the files of the folder one a line. Names
// that are not cache file names are dropped.
bool ParseProceduralCacheInfo(const std::string& text, std::vector<std::string>& files, int64_t& time);
std::string FormatProceduralCacheInfo(const std::vector<std::string>& files, int64_t time);
