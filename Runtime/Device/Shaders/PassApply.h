#pragma once

#include <cstdint>

#include "Core/Misc/Hook.h"

struct GlobalShaderState;
struct ShaderKeywordSet;
class TexEnv;

namespace Tintwork
{
class Pass;
class PropertySheet;
struct FloatVal;
struct VectorVal;
struct ChannelBindings;
struct ParserTextureStage;

// The texture environment a combiner stage reads: its texture property in
// the sheet, else the global values, any dimension.
TexEnv* TextureCombinerGetTexture(const ParserTextureStage& stage, const PropertySheet* sheet, const GlobalShaderState& global);
// Lets the devices resolve combiner stages through the function above.

// Sets a pass on the current device: the program variants for the enabled
// keywords, the fixed-function values when there is no vertex program, and
// blend, depth, raster and stencil state evaluated against the sheet and
// the global values. Returns the selected vertex variant's channels, the
// pass's own for a pass without programs, or null for grab passes.
// A key of the pass's resolved state for the keywords: the pass, the
// keywords and the parameter values of each program variant they select.
uint32_t ComputePassStateKey(const Pass& pass, const ShaderKeywordSet& keywords, const PropertySheet* sheet, const GlobalShaderState& global);

// Grab passes copy the frame through the area that knows the current camera
// and the temporary textures; the id names the texture property, -1 for
// "_GrabTexture". The camera area fills the hook "GrabPassHandler" through
// the setter.
using GrabPassHandler = void (*)(int grabTextureName);
void SetGrabPassHandler(GrabPassHandler handler);

// A variant that fails on the device is replaced by the next best one; when
// none can run the error shader's programs draw and the owning shader asset
// (when given) is queued for repair or for the error shader.
const ChannelBindings* ApplyPass(Pass& pass, const PropertySheet* sheet, const GlobalShaderState& state, int32_t ownerShaderInstanceID = 0);

// Whether the pass, applied with the sheet, replaces the colour of every
// pixel it draws in every channel: a normal pass, no blending, all channels
// written. With `fillsClearedDepth` it also draws wherever the depth still
// holds a far clear (depth test less-or-equal or always, no stencil test,
// no alpha test, no program variant that may discard).
bool PassReplacesColour(const Pass& pass, const PropertySheet* sheet, const GlobalShaderState& global, bool fillsClearedDepth);

// Whether applying a pass sets its stencil state (on at start); render loops
// that manage the stencil themselves turn it off, and the pass then only
// gives its reference value.
void SetPassStencilEnabled(bool enabled);
bool IsPassStencilEnabled();

// False only for volume textures on a device without them.
bool IsTextureDimensionSupported(int dimension);
} // namespace Tintwork

struct ChannelAssigns;
struct DeviceBlendState;
class GfxDevice;

// The scene's fog mode, for passes that leave it to the scene (mode -1); the
// lighting area fills it. Without it such a pass draws without fog.
extern Hook<int()> g_SceneFogMode;

// The fixed-function values and the blend state of a pass on the device:
// evaluated against the sheets, or, while a display list is recorded, with
// the values found outside the material's own sheet named so that each play
// reads them again.
namespace GraphicsHelper
{
void SetBlendState(GfxDevice& device, const DeviceBlendState* state, const Tintwork::FloatVal& alphaRef, const Tintwork::PropertySheet* sheet,
                   const GlobalShaderState& global);
void SetMaterial(GfxDevice& device, const Tintwork::VectorVal& ambient, const Tintwork::VectorVal& diffuse, const Tintwork::VectorVal& specular,
                 const Tintwork::VectorVal& emission, const Tintwork::FloatVal& shininess, const Tintwork::PropertySheet* sheet,
                 const GlobalShaderState& global);
void SetColor(GfxDevice& device, const Tintwork::VectorVal& color, const Tintwork::PropertySheet* sheet, const GlobalShaderState& global);
void EnableFog(GfxDevice& device, int mode, const Tintwork::FloatVal& start, const Tintwork::FloatVal& end, const Tintwork::FloatVal& density,
               const Tintwork::VectorVal& color, const Tintwork::PropertySheet* sheet, const GlobalShaderState& global);
} // namespace GraphicsHelper

// A pass's vertex channel bindings as the device takes them.
void ChannelAssignsFromBindings(const Tintwork::ChannelBindings& bindings, ChannelAssigns& out);
