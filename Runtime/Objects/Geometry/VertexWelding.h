#pragma once

#include <cstdint>

#include "Core/Containers/dynamic_array.h"
#include "Core/Math/Vector3.h"

// Merges vertices whose positions compare exactly equal, keeping the first
// occurrence of each position in input order, and rewrites the indices to
// the kept vertices. remap is resized to the input vertex count and maps
// every input vertex to its kept one. Returns true when something merged;
// false when every position was unique (remap is then the identity and
// nothing else changes). Input the arrays cannot describe (more vertices
// than 16-bit indices reach, or an index past the last vertex) is reported
// as an error: false, nothing changed and remap left empty.
bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices, dynamic_array<uint16_t>& remap);
