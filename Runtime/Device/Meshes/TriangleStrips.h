#pragma once

#include <cstdint>

#include "Core/Containers/dynamic_array.h"

// Conversions between triangle strips (16-bit indices) and triangle lists.
// Triangle i of a strip is (s[i], s[i+1], s[i+2]); a triangle with two equal
// indices joins strip pieces and is dropped. Odd positions swap their first
// two indices so every triangle keeps the strip's winding; the parity is that
// of the position in the strip, not of the triangles emitted so far.

// Number of non-degenerate triangles; 0 when count < 3.
unsigned CountStripTriangles(const uint16_t* strip, unsigned count);

// Writes 3 * CountStripTriangles(strip, count) indices at out.
void StripToTriangles(const uint16_t* strip, unsigned count, uint16_t* out);
void StripToTriangles(const uint16_t* strip, unsigned count, uint32_t* out);

// Appends the strip's triangles after the array's current content.
void AppendStripAsTriangles(const uint16_t* strip, unsigned count, dynamic_array<uint16_t>& triangles);
void AppendStripAsTriangles(const uint16_t* strip, unsigned count, dynamic_array<uint32_t>& triangles);

// Turns a triangle list into one strip (pieces joined by repeated vertices).
// False, with an empty strip, when the list has no triangle with three
// different indices or an edge is shared by more than two triangles. On
// success the strip's capacity is exactly its length.
bool Stripify(const uint32_t* indices, unsigned indexCount, dynamic_array<uint32_t>& strip);
