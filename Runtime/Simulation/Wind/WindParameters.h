#pragma once

class PropertyBlock;
class TreeWind;
struct WindPhaseRecord;

// The tree shaders' wind: "_WindEnabled" and the fifteen wind vectors in a
// renderer's property block, or in the billboards' reduced form the first,
// the second and the seventh of them.
void BuildWindParameterBlock(PropertyBlock& block, bool reduced);
// Builds the block when `built` is false, then writes the wind's table with
// the renderer's own phases (all 0 without a wind) and rehashes the block.
void FillWindParameterBlock(PropertyBlock& block, bool built, bool reduced, const TreeWind* wind, const WindPhaseRecord& record);
// The reduced form of a full-form block; its hash is left as it was.
void CopyWindParameterBlockToSimple(PropertyBlock& destination, const PropertyBlock& source);
