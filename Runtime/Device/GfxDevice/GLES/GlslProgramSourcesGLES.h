#pragma once

#include <string>
#include <vector>

#include "Runtime/Device/GfxDevice/GLES/ApiLayerGLES.h"

struct ChannelAssigns;

// The five stage texts of one GLSL program text. Each stage's code stands in
// "#ifdef VERTEX" (FRAGMENT, GEOMETRY, DOMAIN, HULL) blocks; the code outside
// them is shared by every stage.
struct GlslStageSources
{
    std::string vertex, fragment, geometry, hull, domain;
};
GlslStageSources SplitGlslStages(const std::string& text);

// Inserts the device's default precision line after the leading "#" lines of
// a fragment source that states a float precision of its own. `always`
// inserts it even when the source states none (the other stages' rule is
// the reverse: they skip it when both precisions are stated).
std::string InsertPrecisionLine(const std::string& source, bool highp);
// The OpenGL ES 2.0 rule for fragment sources.
std::string PatchFragmentPrecision(const std::string& source, bool highp);
// The rule for geometry and tessellation sources.
std::string PatchStagePrecision(const std::string& source, bool highp);

// Rewrites textureCubeLodEXT to textureCubeLod and textureCubeGradEXT to
// textureCubeGradARB in place (the letters are overwritten, so lengths
// stay). True when the source used either.
bool PatchTextureCubeLod(std::string& source);

// Binds the engine's and the cross-compiler's vertex attribute names that
// the vertex source uses to their fixed locations, and records which mesh
// channel feeds each vertex component. False (with a report) when a
// location is at or above `maxVertexAttributes`.
bool BindAttributeLocations(ApiLayerGLES& api, const std::string& vertexSource, ChannelAssigns* channels, GLuint program,
                            int maxVertexAttributes);
// The same decisions without GL: each name bound with its location, for tests
// and the recording device.
struct AttributeBinding
{
    std::string name;
    int location;
};
bool CollectAttributeBindings(const std::string& vertexSource, ChannelAssigns* channels, int maxVertexAttributes,
                              std::vector<AttributeBinding>& out);

// The 2D samplers a program samples only at the mesh's first texture
// coordinates, passed on unchanged or scaled and offset by the sampler's
// "_ST" vector (`scaled`), in a program that places vertices by the
// model-view-projection matrix alone: a draw's texels per pixel then follow
// from its triangles.
struct MeshMappedSamplerSource
{
    std::string sampler;
    bool scaled;
    bool operator==(const MeshMappedSamplerSource& o) const { return sampler == o.sampler && scaled == o.scaled; }
};
std::vector<MeshMappedSamplerSource> FindMeshMappedSamplers(const GlslStageSources& sources);

// A fragment stage whose first two statements discard the pixel where one
// of the `mapped` samplers' alpha is below a float uniform:
//     vec4 c = texture(S, uv);
//     if (c.a < U) discard;
// Nothing is drawn where every texel that sample may read is below U.
// Empty names when the stage does not begin so.
struct AlphaCutoffSource
{
    std::string sampler, cutoff;
};
AlphaCutoffSource FindAlphaCutoff(const GlslStageSources& sources, const std::vector<MeshMappedSamplerSource>& mapped);
