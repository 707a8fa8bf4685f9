#pragma once

#include <cstdint>

#include "Platform/GIKit/GIKit.h"

class Light;
struct ColorRGBAf;

// Lights and the ambient environment as the GI kit takes them, in linear
// colour.
bool ConvertLightToInputLight(const Light& light, GIKit::InputLight& record);
const GIKit::FalloffTable* GetInputLightFalloffTable();
// The engine's light falloff at a squared normalised distance.
float GILightFalloff(float squaredDistance);
// Six faces (+X, -X, +Y, -Y, +Z, -Z) of resolution^2 float RGBA texels from
// the render settings' ambient; false when nothing usable was written.
// A skybox ambient is drawn into six faces and read back, through a hidden
// camera made on the first capture and destroyed by the release.
bool CaptureEnvironment(int32_t resolution, float* buffer);
void ReleaseGICaptureCamera();
// All four channels times s.
ColorRGBAf ScaleGIColor(const ColorRGBAf& c, float s);
// sRGB to linear, the curve of the render settings.
float GIGammaToLinear(float value);

// Albedo images: holes between charts filled by dilation passes (mixing only
// texels of one chart with a chart map), then halved `downsample` times by
// 2 x 2 averages; the result (width >> downsample) x (height >> downsample)
// x 4 bytes goes to `output`.
void DilateAndDownsample(const uint8_t* image, int32_t width, int32_t height, int32_t downsample, int32_t dilationPasses, uint8_t* output,
                         const int32_t* chartMap);
// One dilation pass from source to destination.
void DilateGIImage(const uint8_t* source, uint8_t* destination, int32_t width, int32_t height, const int32_t* chartMap);
