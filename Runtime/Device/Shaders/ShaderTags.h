#pragma once

#include <cstdint>
#include <map>
#include <string>

// Tag names and values interned into one registry (letter case ignored), so
// that tag maps compare integers. The first twelve ids are fixed.
enum BuiltinShaderTagID : int32_t
{
    kLightModeTagID = 0,
    kShadowCasterTagID = 1,
    kShadowCollectorTagID = 2,
    kVertexTagID = 3,
    kVertexLMTagID = 4,
    kVertexLMRGBMTagID = 5,
    kTrueTagID = 6,
    kQueueTagID = 7,
    kRequireOptionsTagID = 8,
    kForceNoShadowCastingTagID = 9,
    kIgnoreProjectorTagID = 10,
    kShadowSupportTagID = 11,
};

using ShaderTagMap = std::map<int32_t, int32_t>;

// The id of a tag text, registering it when new.
int32_t ShaderTagID(const std::string& name);
// The text an id was first registered with ("<unknown tag>" for an unknown id).
std::string ShaderTagName(int32_t id);
// The value id of a map's tag, or -1.
int32_t FindShaderTag(const ShaderTagMap& tags, int32_t tag);
