/*
 * Unpacks a 32-bit combiner word into operands, operation and scale, and makes and deletes the
 * small record that ties a stage array to its length.
 */
#include "Runtime/Device/GfxDevice/TextureCombiner.h"

DecodedTextureCombiner DecodeTextureCombiner(uint32_t word)
{
    DecodedTextureCombiner out;
    out.a.source = static_cast<int>((word >> 16) & 3u);
    out.a.modifier = static_cast<int>((word >> 18) & 0x3Fu);
    out.b.source = static_cast<int>(word & 3u);
    out.b.modifier = static_cast<int>((word >> 2) & 0x3Fu);
    out.scale = static_cast<int>((word >> 24) & 0xFFu);
    if ((word & 0x8000u) != 0)
    {
        out.operation = ((word >> 13) & 3u) != 0 ? kCombinerMultiplyAdd : kCombinerInterpolate;
        out.c.source = static_cast<int>((word >> 8) & 3u);
        // Bit 0 is forced on, so C is taken as alpha: a field of 0 gives 1, and 2 gives 3, one
        // minus alpha.
        out.c.modifier = static_cast<int>((((word >> 10) & 0x3Fu) & 6u) | 1u);
    }
    else
        out.operation = static_cast<int>((word >> 8) & 0xFFu);
    return out;
}

GfxTextureCombiners* NewTextureCombiners(int stageCount, const GfxTextureStage* stages)
{
    if (stageCount < 0 || (stageCount > 0 && stages == nullptr))
        return nullptr;
    GfxTextureCombiners* combiners = new GfxTextureCombiners();
    combiners->stageCount = stageCount;
    // Only the pointer is kept, so the array must outlive the record.
    combiners->stages = stages;
    return combiners;
}

void FreeTextureCombiners(GfxTextureCombiners*& combiners)
{
    delete combiners;
    combiners = nullptr;
}
