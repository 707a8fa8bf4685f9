#pragma once

#include <cstdint>

#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"

// Window rectangles for drawing a draw in pieces, each under its scissor.
namespace rects
{
RectInt Intersect(const RectInt& a, const RectInt& b);
int64_t Area(const RectInt& r);
// The smallest rectangle holding both.
RectInt Hull(const RectInt& a, const RectInt& b);
// Joins neighbouring pieces (they lie in a row or a column, in order, each
// apart from the others) whose joint rectangle adds the least, while there
// are more than `maxPieces` or a join adds fewer than `minSaving` pixels;
// the pieces stay apart. Returns how many are left.
int JoinPieces(RectInt* pieces, int n, int maxPieces, int64_t minSaving);
} // namespace rects
