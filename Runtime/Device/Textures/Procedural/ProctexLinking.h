#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Device/Textures/Procedural/ProceduralMaterial.h"

class ProceduralMaterial;
class ProceduralTexture;
struct ProctexInput;

// Links a batch of materials into one linked package and one rendering
// handle; afterwards each material of the list is linked, broken, or was
// skipped. Calls must not overlap.
void PackProctexes(const std::vector<ProceduralMaterial*>& materials);
int ShuffleOutputs(ProctexLinkerHandle* handle, const std::vector<ProceduralTexture*>& textures, std::vector<ProctexInput>& inputs);
void OnLinkerUIDCollision(uint32_t kind, uint32_t previous, uint32_t replacement);
// The channel mapping a texture's output is declared with.
ChannelMappingRecord MakeChannelMapping(const ProceduralTexture& texture);
