#pragma once

#include <cstdint>

namespace TextureBindings
{
// The depth format for a number of depth bits: below 1 none, up to 16 a
// 16-bit one, more 24 bits with stencil.
int32_t DepthFormatForBits(int32_t bits);
} // namespace TextureBindings
