#pragma once

#include <cstdint>

#include "Core/Containers/dynamic_array.h"

// The 16 triangulations of a 17 x 17 terrain patch, one per edge mask (bit
// 0 left, 1 right, 2 top, 3 bottom; a clear bit stitches that side to a
// coarser neighbour). Built once each, shared by every terrain.

// The mask's triangle list (only the low 4 bits count).
dynamic_array<uint32_t> BuildPatchTriangles(uint32_t mask);
// The mask's cached single strip; the count is its number of indices (0
// when the list could not be made one strip).
const uint16_t* GetPatchIndexStrip(uint32_t mask, int& count);
