#pragma once

#include <cstddef>
#include <cstdint>

// One renderer of a GI system as the meta pass draws it: a mesh renderer or
// a terrain, its placement in the system's lightmap, and a terrain's texture
// scale and offset.
struct GIRendererEntry
{
    int32_t instanceID = 0;
    float lightmapST[4] = {1, 1, 0, 0};
    float terrainTextureScale[2] = {1, 1};
    float terrainTextureOffset[2] = {0, 0};
};
static_assert(sizeof(GIRendererEntry) == 36, "the renderer entry is 36 bytes");

enum GIMetaPassFlags
{
    kGIMetaAlbedoInEmission = 1,
    kGIMetaRealtimeEmission = 2,
    kGIMetaBakedEmission = 4,
    kGIMetaBakedLightmapUVs = 8,
};

// A system's surface colour (albedo) or emitted light (emission) drawn with
// its renderers' meta passes into a width x height image, four bytes a texel
// (RGBA); with postProcess the image is dilated and downsampled (only within
// one chart of the chart map when there is one) before it goes to the output.
// False when nothing could be drawn. Main thread.
bool RenderGIAlbedo(int32_t width, int32_t height, const GIRendererEntry* entries, size_t count, uint8_t* output, int32_t downsample,
                    int32_t dilationPasses, uint32_t flags, bool postProcess, const int32_t* chartMap);
bool RenderGIEmission(int32_t width, int32_t height, const GIRendererEntry* entries, size_t count, uint8_t* output, int32_t downsample,
                      int32_t dilationPasses, uint32_t flags, bool postProcess, const int32_t* chartMap);

// Emission mode draws a material only where the flags ask for its kind of
// emission: realtime (lightmap flag 1) or baked (2), never one marked 4.
bool GIMaterialEmitsForFlags(uint32_t lightmapFlags, uint32_t flags);
// The entries with their materials' meta passes (the default material's
// where a material has none) into the active target over the unit square;
// mode 0 albedo, 1 emission.
void DrawMetaPass(int mode, const GIRendererEntry* entries, size_t count, uint32_t flags);
// What the GI module puts in the camera's meta-pass slot: `objects` is a
// GIRendererEntryList.
struct GIRendererEntryList
{
    const GIRendererEntry* entries = nullptr;
    size_t count = 0;
};
void DrawGIObjectsMetaPass(uint32_t flags, const void* objects, int mode);
