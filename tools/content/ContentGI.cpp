/*
 * Precomputes realtime GI for each scene whose lightmap settings ask for it and writes the results
 * both into the scene's objects and into files. BakeSceneGI gathers the renderers that take part,
 * gives each a square cell of one shared lightmap, and hands their world-space triangles and the
 * scene's probe positions to GIKit::Precompute. The scene mapping stored in the settings and the
 * file names are built from the same hashes of the scene path, which is how the two are matched
 * later, so both sides must keep using the same text and salt.
 */
#include "tools/content/ContentGI.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Platform/GIKit/GIKit.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Lightmaps/LightmapSettings.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Core/Hash/SpookyHash.h"
#include "Runtime/Rendering/GI/RadiosityData.h"
#include "Runtime/Device/Lighting/LightProbes.h"
#include "Core/Math/Matrix4x4.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"

namespace
{
// Edge of a scene's system lightmap, in texels.
constexpr int32_t kContentGILightmapSize = 64;
// Texels between neighbouring charts, so bilinear reads never mix them.
constexpr int32_t kContentGIChartPadding = 2;

// The salt sets the starting values of the pair, so one path can give several unrelated keys: 1 is
// the system, 2 the radiosity data, 3 a renderer instance and 4 the atlas. Salt 2, for example,
// starts from 2 and 69. The same text and salt give the same key in each run.
GIKit::Guid HashOf(const std::string& text, uint64_t salt)
{
    GIKit::Guid guid{salt, salt * 31 + 7};
    ComputeHash128(text.data(), text.size(), &guid.a, &guid.b);
    return guid;
}

StoredHash128 Stored(const GIKit::Guid& guid)
{
    // A plain copy of the guid's 16 bytes in memory order. The probe set code below copies the
    // other way, so the two layouts must stay the same size.
    StoredHash128 hash;
    std::memcpy(hash.bytes, &guid, 16);
    return hash;
}

bool WriteBytes(const std::filesystem::path& path, const void* bytes, size_t size, std::string& error)
{
    // A folder that cannot be made shows up as a failed open below, so its own error is dropped.
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(bytes), std::streamsize(size));
    // One test covers both steps, since a stream that failed to open also fails the write.
    if (!out)
    {
        error = "cannot write the GI file " + path.string();
        return false;
    }
    return true;
}

struct ContentGIRenderer
{
    // Not const, because the bake writes the lightmap placement and index back into the renderer.
    Renderer* renderer = nullptr;
    // Tells renderers of one scene apart in the instance hash.
    int64_t pathID = 0;
    const Mesh* mesh = nullptr;
    Matrix4x4f localToWorld;
};
} // namespace

bool BakeSceneGI(const std::map<std::string, std::map<int64_t, Object*>>& objectsByFile, const std::string& outputFolder,
                 std::string& error)
{
    for (const auto& [path, objects] : objectsByFile)
        for (const auto& [settingsID, object] : objects)
        {
            LightmapSettings* settings = dynamic_cast<LightmapSettings*>(object);
            if (settings == nullptr || !settings->GetGISettings().m_EnableRealtimeLightmaps)
                continue;
            // The renderers that take part: a realtime lightmap index below the
            // "none" values, a mesh of triangles with a first UV set.
            std::vector<ContentGIRenderer> renderers;
            for (const auto& [pathID, other] : objects)
            {
                Renderer* renderer = dynamic_cast<Renderer*>(other);
                if (renderer == nullptr || renderer->GetLightmapIndex(1) < 0 || renderer->GetLightmapIndex(1) >= 0xFFFE)
                    continue;
                const GameObject* gameObject = renderer->GetGameObjectPtr();
                const MeshFilter* filter = gameObject != nullptr ? gameObject->QueryComponent<MeshFilter>() : nullptr;
                const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
                const Mesh* mesh = filter != nullptr ? filter->GetSharedMesh().Get() : nullptr;
                if (mesh == nullptr || transform == nullptr || mesh->GetVertexCount() == 0)
                    continue;
                renderers.push_back({renderer, pathID, mesh, transform->GetLocalToWorldMatrix()});
            }
            // A scene with nothing to light is no error; its mapping is left as it was.
            if (renderers.empty())
                continue;
            // One system, alone in one atlas; each renderer's first UV set is
            // one chart in a cell of a square grid.
            const int32_t size = kContentGILightmapSize;
            // The smallest square grid that holds them all: 5 renderers give 3 columns and cells
            // of 64 / 3 = 21 texels.
            const int32_t columns = int32_t(std::ceil(std::sqrt(double(renderers.size()))));
            const int32_t cell = size / columns;
            // A cell must keep more than two texels after its padding on both sides. 81 renderers
            // still fit, with 9 columns of 7 texels; the 82nd makes 10 columns of 6 and is
            // refused.
            if (cell <= 2 * kContentGIChartPadding + 2)
            {
                error = path + ": too many renderers for one realtime GI lightmap";
                return false;
            }
            GIKit::PrecomputeScene scene;
            scene.raysPerCluster = 256;
            scene.raysPerProbe = 64;
            GIKit::PrecomputeSystem system;
            system.guid = HashOf(path, 1);
            system.outputWidth = system.outputHeight = size;
            GISceneMapping& mapping = settings->GetGISceneMapping();
            // Cleared first so that a repeated bake does not append to the records of an earlier
            // one.
            mapping = GISceneMapping();
            double worldArea = 0.0, texelArea = 0.0;
            for (size_t r = 0; r < renderers.size(); ++r)
            {
                ContentGIRenderer& entry = renderers[r];
                // In a grid of 3 columns, renderer 4 sits in column 1 and row 1, so its chart
                // starts at texel 21 + 2 = 23 on both axes. Its extent is 17 / 64, which ends the
                // chart at texel 40, two short of the next cell.
                const int32_t x0 = int32_t(r % size_t(columns)) * cell + kContentGIChartPadding;
                const int32_t y0 = int32_t(r / size_t(columns)) * cell + kContentGIChartPadding;
                const float extent = float(cell - 2 * kContentGIChartPadding) / float(size);
                const Vector4f st(extent, extent, float(x0) / float(size), float(y0) / float(size));
                entry.renderer->SetLightmapST(st, 1);
                // Index 0 is the scene's only atlas; slot 1 is the realtime one tested above.
                entry.renderer->SetLightmapIndex(0, 1);
                std::vector<Vector3f> positions(entry.mesh->GetVertexCount());
                std::vector<Vector2f> uvs(entry.mesh->GetVertexCount());
                entry.mesh->GetVertices(positions.data());
                entry.mesh->GetUV(0, uvs.data());
                std::vector<uint32_t> indices;
                entry.mesh->GetTriangles(indices);
                for (size_t t = 0; t + 2 < indices.size(); t += 3)
                {
                    GIKit::PrecomputeTriangle tri;
                    Vector3f world[3];
                    for (int k = 0; k < 3; ++k)
                    {
                        const uint32_t v = indices[t + size_t(k)];
                        // Checked before either array is read, as positions and uvs have the same
                        // length.
                        if (v >= positions.size())
                        {
                            error = path + ": a renderer's mesh names a vertex past its end";
                            return false;
                        }
                        world[k] = entry.localToWorld.MultiplyPoint3(positions[v]);
                        tri.position[k][0] = world[k].x;
                        tri.position[k][1] = world[k].y;
                        tri.position[k][2] = world[k].z;
                        // Clamped because a tiling UV outside 0 to 1 would land in another
                        // renderer's cell.
                        tri.uv[k][0] = std::clamp(uvs[v].x, 0.0f, 1.0f) * st.x + st.z;
                        tri.uv[k][1] = std::clamp(uvs[v].y, 0.0f, 1.0f) * st.y + st.w;
                    }
                    // Half the cross product's length is the triangle's area. The UV area is
                    // scaled by size twice to count texels, so the two sums can be compared.
                    const Vector3f cross = Cross(world[1] - world[0], world[2] - world[0]);
                    worldArea += 0.5 * double(Magnitude(cross));
                    texelArea += 0.5 *
                                 std::fabs(double((tri.uv[1][0] - tri.uv[0][0]) * (tri.uv[2][1] - tri.uv[0][1]) -
                                                  (tri.uv[2][0] - tri.uv[0][0]) * (tri.uv[1][1] - tri.uv[0][1]))) *
                                 double(size) * double(size);
                    // Chart and material are both the renderer's position in the list.
                    // system.materials therefore gets exactly one entry per renderer, in the same
                    // order, even for a mesh without triangles.
                    tri.chart = uint32_t(r);
                    tri.material = uint32_t(r);
                    system.triangles.push_back(tri);
                }
                GIRendererInformation record;
                record.renderer.SetInstanceID(entry.renderer->GetInstanceID());
                // The whole system's lightmap is the renderer's atlas placement.
                record.dynamicLightmapSTInSystem = st;
                record.systemId = 0;
                const GIKit::Guid instance = HashOf(path + "#" + std::to_string(entry.pathID), 3);
                record.instanceHash = Stored(instance);
                system.materials.push_back(instance);
                mapping.m_Renderers.push_back(record);
            }
            // Clusters of about three by three texels.
            system.clusterSize = texelArea > 0 ? float(3.0 * std::sqrt(worldArea / texelArea)) : 1.0f;
            scene.systems.push_back(system);
            // The scene's probe sets see the system's clusters and the sky.
            if (const LightProbes* probes = settings->GetLightProbes())
                for (const ProbeSetIndex& set : probes->m_Data.m_ProbeSets)
                {
                    GIKit::PrecomputeProbeSet probeSet;
                    std::memcpy(&probeSet.guid, set.m_Hash.bytes, 16);
                    // A negative offset takes no probes, and a range running past the last
                    // position is cut there.
                    for (int32_t i = set.m_Offset; i >= 0 && i < set.m_Offset + set.m_Size && size_t(i) < probes->m_Data.m_Positions.size();
                         ++i)
                    {
                        const Vector3f& position = probes->m_Data.m_Positions[size_t(i)];
                        probeSet.positions.insert(probeSet.positions.end(), {position.x, position.y, position.z});
                    }
                    scene.probeSets.push_back(probeSet);
                }
            GIKit::PrecomputeResult result;
            if (!GIKit::Precompute(scene, result, error))
            {
                error = path + ": " + error;
                return false;
            }
            // This key goes into the mapping and also names the system's files, so the two must
            // not drift apart.
            const GIKit::Guid radiosityKey = HashOf(path, 2);
            GISystemInformation info;
            info.rendererIndex = 0;
            info.rendererSize = uint32_t(renderers.size());
            info.atlasIndex = 0;
            info.atlasOffsetX = info.atlasOffsetY = 0;
            info.inputSystemHash = Stored(system.guid);
            info.radiositySystemHash = Stored(radiosityKey);
            mapping.m_Systems.push_back(info);
            GISystemAtlasInformation atlas;
            atlas.atlasSize = size;
            atlas.atlasHash = Stored(HashOf(path, 4));
            atlas.firstSystemId = 0;
            mapping.m_SystemAtlases.push_back(atlas);
            // Called once the renderer, system and atlas records are all in place.
            mapping.BuildRendererIndex();
            // The files, where the runtime looks for the level's: GI/<level>/.
            const GIKit::PrecomputedSystem& files = result.systems[0];
            // The folder uses the path's stem: "scenes/cave.level" would write to GI/cave.
            const std::filesystem::path folder = std::filesystem::path(outputFolder) / "GI" / std::filesystem::path(path).stem();
            const std::pair<const char*, std::vector<uint8_t>> kinds[] = {
                {"iws.neo", files.inputWorkspace},
                {"vis", files.visibility},
                {"rsc.neo", files.core},
                {"taw", files.albedoWorkspace},
                {"rnt", WriteRadiosityNormalTexture(files.normalWidth, files.normalHeight, files.normalTexels)},
                {"ecm", WriteChartImage(files.chartWidth, files.chartHeight, files.charts)},
            };
            for (const auto& [extension, bytes] : kinds)
                if (!WriteBytes(folder / GetGIFileName(radiosityKey, extension), bytes.data(), bytes.size(), error))
                    return false;
            // Results are paired with the probe sets by position; each file is named by its set's
            // own hash.
            for (size_t p = 0; p < result.probeSets.size(); ++p)
            {
                GIKit::Guid key;
                std::memcpy(&key, &scene.probeSets[p].guid, 16);
                if (!WriteBytes(folder / GetGIFileName(key, "rpc.neo"), result.probeSets[p].data(), result.probeSets[p].size(), error))
                    return false;
            }
        }
    return true;
}
