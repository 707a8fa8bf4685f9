// Skinning: 500 characters of 30 bones and 1,000 vertices (position,
// normal and tangent, four influences a vertex) deformed once a frame on the
// CPU, against a plain matrix-palette loop over the same data.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/Skinning.h"

namespace
{
// One iteration deforms 500 x 1,000 = 500,000 vertices. The registered benchmark names spell these
// counts out as text, so they have to be edited along with the constants.
const int kCharacters = 500;
const int kBones = 30;
const int kVertices = 1000;

// Ten packed floats, 40 bytes: position at 0, normal at 12, tangent at 24. `BM_SkinCharacters`
// passes those offsets as plain numbers, so reordering or adding fields means changing them too.
struct Vertex
{
    float position[3];
    float normal[3];
    float tangent[4];
};

// The source vertices and influences are shared by all characters; each character has its own
// palette and output. The contents are computed without randomness, so the two benchmarks, which
// each build a copy, work on equal data.
struct Characters
{
    std::vector<Vertex> source;
    std::vector<BoneInfluence> influences;
    std::vector<std::vector<Matrix4x4f>> palettes;
    std::vector<std::vector<Vertex>> outputs;

    Characters()
    {
        for (int v = 0; v < kVertices; ++v)
        {
            // The vertices wind round a unit cylinder while climbing 0.002 a step, the normal
            // pointing outwards and the tangent at right angles to it.
            const float a = 0.01f * float(v);
            source.push_back({{std::sin(a), float(v) * 0.002f, std::cos(a)}, {std::sin(a), 0.0f, std::cos(a)}, {std::cos(a), 0.0f, -std::sin(a), 1.0f}});
            BoneInfluence influence;
            for (int k = 0; k < 4; ++k)
            {
                // Forty vertices in a row share the same four bones: vertices 0 to 39 use bones 0
                // to 3, and vertex 999 uses 24 to 27. The remainder keeps the index inside the
                // palette if the counts change.
                influence.boneIndex[k] = (v / 40 + k) % kBones;
                // 0.4 + 3 x 0.2 = 1, so the blended matrix neither scales the vertex nor shrinks
                // its translation.
                influence.weight[k] = k == 0 ? 0.4f : 0.2f;
            }
            influences.push_back(influence);
        }
        for (int c = 0; c < kCharacters; ++c)
        {
            std::vector<Matrix4x4f> palette(kBones);
            for (int b = 0; b < kBones; ++b)
            {
                // Sine and cosine of one angle make a unit quaternion, turning about y by twice
                // that angle: character 10, bone 5 gives 0.15, a turn of 0.3 radians. With unit
                // scale as well, normals can go through the same matrix as positions.
                const float angle = 0.01f * float(c + b);
                palette[size_t(b)].SetTRS(Vector3f(float(c), float(b) * 0.1f, 0.0f), Quaternionf(0.0f, std::sin(angle), 0.0f, std::cos(angle)),
                                          Vector3f(1.0f, 1.0f, 1.0f));
            }
            palettes.push_back(palette);
            // Makes a whole vector of `kVertices` zeroed vertices, so no output is allocated
            // during the timed frames.
            outputs.emplace_back(kVertices);
        }
    }
};

void BM_SkinCharacters(benchmark::State& state)
{
    Characters characters;
    for (auto _ : state)
    {
        for (int c = 0; c < kCharacters; ++c)
        {
            SkinMeshInfo info;
            info.bonesPerVertex = 4;
            info.influences = characters.influences.data();
            info.boneCount = kBones;
            info.boneMatrices = characters.palettes[size_t(c)].data();
            info.source = reinterpret_cast<const uint8_t*>(characters.source.data());
            info.destination = reinterpret_cast<uint8_t*>(characters.outputs[size_t(c)].data());
            info.sourceStride = info.destinationStride = sizeof(Vertex);
            info.normalOffset = 12;
            info.tangentOffset = 24;
            info.hasNormals = info.hasTangents = true;
            info.vertexCount = kVertices;
            DeformSkinnedMesh(info);
        }
        // Makes the compiler treat the outputs as read, so the writes of a frame cannot be
        // dropped.
        benchmark::ClobberMemory();
    }
    // The iteration count is 64-bit and comes first, so the whole product is computed in 64 bits.
    state.SetItemsProcessed(state.iterations() * kCharacters * kVertices);
}

// The same blend written out directly on the vertex structs.
void BM_PlainMatrixPalette(benchmark::State& state)
{
    Characters characters;
    for (auto _ : state)
    {
        for (int c = 0; c < kCharacters; ++c)
        {
            const Matrix4x4f* palette = characters.palettes[size_t(c)].data();
            Vertex* out = characters.outputs[size_t(c)].data();
            for (int v = 0; v < kVertices; ++v)
            {
                const BoneInfluence& influence = characters.influences[size_t(v)];
                // The four bone matrices are blended first and the vertex is transformed once by
                // the result, instead of four times.
                float m[16] = {};
                for (int k = 0; k < 4; ++k)
                    for (int i = 0; i < 16; ++i)
                        m[i] += influence.weight[k] * palette[influence.boneIndex[k]].m_Data[i];
                const Vertex& in = characters.source[size_t(v)];
                Vertex& o = out[v];
                for (int r = 0; r < 3; ++r)
                {
                    // The matrices are stored column by column, so row `r` is found at `r`, `4 +
                    // r` and `8 + r`, with the translation at `12 + r`. Only the position adds the
                    // translation; normal and tangent are directions.
                    o.position[r] = m[r] * in.position[0] + m[4 + r] * in.position[1] + m[8 + r] * in.position[2] + m[12 + r];
                    o.normal[r] = m[r] * in.normal[0] + m[4 + r] * in.normal[1] + m[8 + r] * in.normal[2];
                    o.tangent[r] = m[r] * in.tangent[0] + m[4 + r] * in.tangent[1] + m[8 + r] * in.tangent[2];
                }
                // The fourth tangent component is a sign, not part of the direction, so it is
                // copied unchanged.
                o.tangent[3] = in.tangent[3];
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCharacters * kVertices);
}

// The goal: the CPU skinning within 1.5x of the plain loop; one iteration is one frame.
BENCHMARK(BM_PlainMatrixPalette)->Name("Skinning/500Characters30Bones1000Vertices/PlainPalette")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinCharacters)->Name("Skinning/500Characters30Bones1000Vertices/DeformSkinnedMesh")->Unit(benchmark::kMillisecond);
} // namespace
