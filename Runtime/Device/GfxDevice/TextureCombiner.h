#pragma once

#include <cstdint>

#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"

// One operand of a texture-combiner stage: where the value comes from
// (0 previous stage, 1 texture, 2 constant colour, 3 vertex colour) and how
// it is taken (0 colour, 1 alpha, 2 one minus colour, 3 one minus alpha).
struct TextureCombinerOperand
{
    int source = 0;
    int modifier = 0;
};

enum TextureCombinerOperation
{
    kCombinerReplace = 0,
    kCombinerModulate = 1,
    kCombinerAdd = 2,
    kCombinerSubtract = 4,
    kCombinerInterpolate = 5,
    kCombinerMultiplyAdd = 8,
};

struct DecodedTextureCombiner
{
    int operation = kCombinerReplace;
    TextureCombinerOperand a, b, c;
    int scale = 1;
};

// Unpacks a combiner word as the shader parser writes it: A in bits 16-23,
// B in bits 0-7, scale in bits 24-31; with bit 15 set the stage has a third
// operand C in bits 8-12 (interpolate, or multiply-add when bits 13-14 are
// not both 0), otherwise bits 8-15 are the operation.
DecodedTextureCombiner DecodeTextureCombiner(uint32_t word);

// The combiner record every device makes and frees (null for a negative
// count or missing stages); freeing nulls the pointer.
GfxTextureCombiners* NewTextureCombiners(int stageCount, const GfxTextureStage* stages);
void FreeTextureCombiners(GfxTextureCombiners*& combiners);
