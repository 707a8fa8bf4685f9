#pragma once

class Mesh;
#include <cstdint>
#include <vector>

namespace VexoKit
{
struct vexoTileMeshData;
struct vexoTileMeshStream;
} // namespace VexoKit

namespace VexoScripts
{
// Writes one chunk's built render mesh into the engine mesh its renderer
// draws: vertices, uvs, colours, a sub-mesh per material, bounds.
void WriteTileMapMesh(Mesh& mesh, const VexoKit::vexoTileMeshData& data);
// The same mesh written in place: emptied, with room for the vertices
// (position, uv, colour) and each sub-mesh's 16-bit indices, which the
// builder writes through `stream`; false (the mesh left empty) when the
// chunk needs the checks of `WriteTileMapMesh`. Then its bounds, ranges and
// users from what was written.
bool BeginTileMapMesh(Mesh& mesh, uint32_t vertexCount, const std::vector<uint32_t>& indexCounts, VexoKit::vexoTileMeshStream& stream);
void EndTileMapMesh(Mesh& mesh, const VexoKit::vexoTileMeshStream& stream);
} // namespace VexoScripts
