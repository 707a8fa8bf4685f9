#pragma once

struct GlobalShaderState;

namespace Tintwork
{
class Pass;
class PropertySheet;
struct ChannelBindings;

// Sets a pass on the current device: the program variants for the enabled
// keywords, the fixed-function values when there is no vertex program, and
// blend, depth, raster and stencil state evaluated against the sheet and
// the global values. Returns the selected vertex variant's channels, the
// pass's own for a pass without programs, or null for grab passes.
const ChannelBindings* ApplyPass(Pass& pass, const PropertySheet* sheet, const GlobalShaderState& state);
} // namespace Tintwork
