#pragma once

class Mesh;
namespace VexoKit
{
struct vexoTileMeshData;
}

namespace VexoScripts
{
// Writes one chunk's built render mesh into the engine mesh its renderer
// draws: vertices, uvs, colours, a sub-mesh per material, bounds.
void WriteTileMapMesh(Mesh& mesh, const VexoKit::vexoTileMeshData& data);
} // namespace VexoScripts
