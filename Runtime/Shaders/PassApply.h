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
// Grab passes copy the frame through the area that knows the current camera
// and the temporary textures; the id names the texture property, -1 for
// "_GrabTexture".
using GrabPassHandler = void (*)(int grabTextureName);
void SetGrabPassHandler(GrabPassHandler handler);

const ChannelBindings* ApplyPass(Pass& pass, const PropertySheet* sheet, const GlobalShaderState& state);
} // namespace Tintwork
