#pragma once

#include <cstdint>

// Screen reading: allowed from start-up until a downloaded texture failed its
// cross-domain check; nothing allows it again (tests excepted).
void ForbidScreenReading();
bool IsScreenReadingAllowed();
void AllowScreenReadingForTests();

namespace TextureBindings
{
// The depth format for a number of depth bits: below 1 none, up to 16 a
// 16-bit one, more 24 bits with stencil.
int32_t DepthFormatForBits(int32_t bits);
} // namespace TextureBindings
