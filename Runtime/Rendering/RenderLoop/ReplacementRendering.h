#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Shader;
struct GlobalShaderState;
struct QueuedObject;
struct VisibleItem;
namespace Velko
{
class Material;
}

// A shader and tag to draw with instead of the materials' own: null shader
// for none, tag -1 for none.
struct ReplacementShaderInfo
{
    Shader* shader = nullptr;
    int32_t tag = -1;
};

// One object and material slot of a replacement or depth-pass draw.
struct ReplacementQueueEntry
{
    // Subshader (5 bits), static batch (8), coarse view depth (10: sign,
    // exponent and the top mantissa bit), 5 bits of the material's id, 0000.
    uint32_t sortKey = 0;
    int32_t subShaderIndex = 0;
    Velko::Material* material = nullptr;
    const VisibleItem* visibleNode = nullptr;
    // The shader drawn with: the replacement, or the material's own.
    Shader* shader = nullptr;
    int32_t materialIndex = 0;
    uint32_t globalLayeringData = 0x80008000u;
    // Replacement rendering only.
    uint16_t distanceSortingOrder = 0;
};

uint32_t ReplacementSortKey(int subShader, int32_t staticBatch, float viewZ, int32_t materialID);
// LOD fades that may share a batch: signs agree and, from 0 up, the
// sixteenths too (below 0, within 0.000001).
bool SameLODFadeBatch(float a, float b);

// Every object with the subshader of `shader` the tag's value picks (an
// empty tag name: the first subshader), pass by pass, not batched.
void RenderWithReplacement(const std::vector<VisibleItem>& visibleNodes, Shader* shader, const std::string& tagName,
                           GlobalShaderState& keywords);
void RenderObjectsWithReplacement(const std::vector<QueuedObject>& queue, Shader* shader, const std::string& tagName,
                                  GlobalShaderState& keywords);
// The opaque objects' shadow-caster passes (of the replacement's chosen
// subshader when there is one) into the bound depth target, batched;
// `noDynamicBatching` draws each object that is not statically batched alone.
void RenderDepthPasses(const std::vector<VisibleItem>& visibleNodes, const ReplacementShaderInfo& replacement, bool noDynamicBatching,
                       GlobalShaderState& keywords);
void RenderObjectsDepthPasses(const std::vector<QueuedObject>& queue, const ReplacementShaderInfo& replacement, bool noDynamicBatching,
                              GlobalShaderState& keywords);
// The same passes from the view and with the values the caller set (a
// light's shadow map).
void RenderShadowCasterPasses(const std::vector<VisibleItem>& visibleNodes, GlobalShaderState& keywords);
