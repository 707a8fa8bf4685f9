#pragma once

class ReflectionProbe;
class RenderTexture;
class Texture;
struct ReflectionProbeCaptureContext;

// What a realtime reflection probe sees, and the mip chain made from it in
// which each smaller level holds a blurrier reflection. The drawing goes
// through three hidden materials of "Hidden/CubeBlur", "Hidden/CubeCopy" and
// "Hidden/CubeBlend", made on first use and kept.

// Renders the faces in the mask into the cube render texture from the probe's
// position, with the probe's clip planes, clear, background, culling mask and
// shadow distance.
void CaptureCubeFaces(ReflectionProbe& probe, RenderTexture& capture, int faceMask, bool occlusionCulling);
// Renders a planar probe orthographically into the 2D render texture.
void CapturePlanarProbe(ReflectionProbe& probe, RenderTexture& capture);
// Blurs the levels from `firstLevel` to `lastLevel` (compared unsigned: the
// largest value means all), odd levels into B and even ones into A, and with
// `final` resamples the chain into A. 1 when the chain was completed with the
// last face (bit 5 of the mask), 0 when not, -1 when a shader is missing.
int FilterMipChain(ReflectionProbeCaptureContext& context, int faceMask, unsigned firstLevel, unsigned lastLevel, bool final);
// lerp(A, B, factor) into every face of every mip level of the destination;
// false when "Hidden/CubeBlend" is missing.
bool BlendCubeMaps(Texture* a, Texture* b, RenderTexture* destination, float factor);

// The level of detail of B's blur chain that level k (1..levels) of the
// final chain samples, for a capture of width `width`.
float CubeFilterLevelOfDetail(int k, int levels, int width);
// Above zero while a cube probe is being captured: the sky sees no sun then.
int GetReflectionProbeCaptureCount();
