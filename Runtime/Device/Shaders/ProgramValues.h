#pragma once

#include <cstdint>

class GpuProgramParameters;
struct GlobalShaderState;
struct PatchInfo;
namespace Tintwork
{
class PropertySheet;
struct FloatVal;
struct VectorVal;
} // namespace Tintwork

// Whether a value found at this lookup source (PropertySheet::Source) is
// looked up again at every play of a recorded list: values from outside the
// material's own sheet.
bool ShouldPatchProgramValue(int source);

// Render-state values for the recording forms of the fixed-function state:
// a literal as it is, a property's value found in the sheets; a value from
// outside the material's own sheet is recorded in `patches` (when given) at
// its offset from `bufferStart`, so that a replay can write it again.
void ResolveFloatVal(PatchInfo* patches, const Tintwork::FloatVal& value, float* destination, const void* bufferStart,
                     const Tintwork::PropertySheet* sheet, const GlobalShaderState& global);
void ResolveVectorVal(PatchInfo* patches, const Tintwork::VectorVal& value, float* destination, const void* bufferStart,
                      const Tintwork::PropertySheet* sheet, const GlobalShaderState& global);
