#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct BlendShapeData;

// Channel lookups: -1 (or "") for a channel that is not there.
const std::string& GetBlendShapeChannelName(const BlendShapeData& shapes, int index);
int FindBlendShapeChannelByName(const BlendShapeData& shapes, const std::string& name);
int FindBlendShapeChannelByHash(const BlendShapeData& shapes, uint32_t hash);

// What the deformation reads: the vertices, where normals and tangents lie in
// them, and one weight per channel (in the units of the full weights).
struct BlendShapeDeformation
{
    const uint8_t* source = nullptr;
    uint8_t* destination = nullptr;
    uint32_t vertexCount = 0;
    uint32_t stride = 0;
    uint32_t normalOffset = 0;
    uint32_t tangentOffset = 0;
    bool hasNormals = false;
    bool hasTangents = false;
    const BlendShapeData* shapes = nullptr;
    // One per channel, up to weightCount; channels past it have no weight.
    const float* weights = nullptr;
    uint32_t weightCount = 0;
};

// Copies the source and adds each channel's frames, blended by weight.
void ApplyBlendShapes(const BlendShapeDeformation& job);

// Adds one frame's deltas, scaled by weight (clamped to 1), into the
// destination; weights of 0.0001 or less change nothing.
void ApplyBlendShapeFrame(const BlendShapeDeformation& job, size_t frame, float weight);
