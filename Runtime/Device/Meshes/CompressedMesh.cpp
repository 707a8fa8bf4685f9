/*
 * Packs a mesh's vertex channels, indices and skin into bit vectors, and rebuilds the mesh from
 * them. Compress gathers channels as plain floats and quantises them; normals and tangents keep
 * only x and y plus sign bits, and bone weights become whole 31sts. Decompress checks the counts
 * and every index before it changes the mesh, then resizes the vertices and decodes into them.
 * Both directions depend on the same texture set order, sign layout and rule for where a vertex's
 * weights end, so they must change together.
 */
#include "Runtime/Device/Meshes/CompressedMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/Meshes/Mesh.h"

namespace
{
// One row per level; from row 1 to row 3 no column gains bits, and row 0 is -1 throughout.
const MeshCompressionSettings kMeshCompressionSettings[4] = {{-1, -1, -1, -1}, {20, 8, 16, 8}, {16, 8, 10, 6}, {10, 6, 8, 4}};

// One channel of every vertex as plain floats, converted from its format.
std::vector<float> GatherFloats(const VertexData& data, int channel, int dimension)
{
    const uint32_t n = data.GetVertexCount();
    std::vector<float> values(size_t(n) * dimension);
    if (n == 0)
        return values;
    // The view lies over the vector's own memory, so the copy below writes its converted floats
    // straight into values, tightly packed.
    VertexData view;
    view.InitSingleChannel(values.data(), n, channel, kChannelFormatFloat32, uint8_t(dimension));
    CopyVertexChannels(n, 1u << channel, data, view);
    return values;
}

// No count is stored per vertex: its weights end when their total reaches 31 or after the third,
// and DecodeBoneWeights finds the boundaries by the same rule. Weights 0.5 and 0.5 become 15 and
// 15, the missing 1 is added to the last, and the stored 15 and 16 decode to about 0.484 and
// 0.516.
void EncodeBoneWeights(const std::vector<BoneInfluence>& skin, std::vector<uint32_t>& weights, std::vector<uint32_t>& bones)
{
    for (const BoneInfluence& influence : skin)
    {
        const float* w = influence.weight;
        // The highest slot in use. Zero weights below it are still stored, because a value's slot
        // follows from its position alone. A vertex with no weight at all keeps last at 0 and ends
        // up with the full 31 on its first bone.
        int last = 0;
        for (int k = 3; k >= 1; --k)
            if (w[k] != 0.0f)
            {
                last = k;
                break;
            }
        uint32_t total = 0;
        for (int k = 0; k <= last && total <= 30 && k < 3; ++k)
        {
            // Rounding down keeps weights that sum to 1 from totalling more than 31.
            const uint32_t q = uint32_t(w[k] * 31.0f);
            weights.push_back(q);
            bones.push_back(uint32_t(influence.boneIndex[k]));
            total += q;
        }
        if (last == 3)
        {
            // The fourth weight itself is not stored, only its bone, since it is whatever the
            // first three leave. For 0.4, 0.3, 0.2 and 0.1 the stored values are 12, 9 and 6, so
            // the fourth decodes as 4/31, about 0.129.
            if (total <= 30)
                bones.push_back(uint32_t(influence.boneIndex[3]));
        }
        else if (total <= 30 && !weights.empty())
            weights.back() += 31 - total;
    }
}

void DecodeBoneWeights(const std::vector<uint32_t>& weights, const std::vector<uint32_t>& bones, std::vector<BoneInfluence>& skin)
{
    size_t vertex = 0, bone = 0;
    int slot = 0;
    uint32_t total = 0;
    // A bone list that runs out early yields bone 0 instead of a read past its end.
    auto nextBone = [&]() { return bone < bones.size() ? int32_t(bones[bone++]) : 0; };
    for (size_t i = 0; i < weights.size() && vertex < skin.size(); ++i)
    {
        BoneInfluence& influence = skin[vertex];
        const uint32_t q = weights[i];
        influence.weight[slot] = float(q / 31.0);
        influence.boneIndex[slot] = nextBone();
        total += q;
        if (total >= 31)
        {
            // The vertex is complete at 31, so its remaining slots are cleared and take no bones
            // from the list.
            for (int k = slot + 1; k < 4; ++k)
            {
                influence.weight[k] = 0.0f;
                influence.boneIndex[k] = 0;
            }
        }
        else if (slot == 2)
        {
            influence.weight[3] = float((31 - total) / 31.0);
            influence.boneIndex[3] = nextBone();
        }
        else
        {
            ++slot;
            continue;
        }
        ++vertex;
        slot = 0;
        total = 0;
    }
}
} // namespace

MeshCompressionSettings GetMeshCompressionSettings(int level)
{
    // Levels outside the table use the nearest row: -1 gives row 0 and 7 gives row 3.
    return kMeshCompressionSettings[std::clamp(level, 0, 3)];
}

// Begins from an empty object, so a channel the mesh lacks leaves its vector without items, which
// is how Decompress recognises it as absent.
void CompressedMesh::Compress(const Mesh& mesh, const MeshCompressionSettings& settings)
{
    *this = CompressedMesh();
    const VertexData& data = mesh.GetVertexData();
    const int n = int(data.GetVertexCount());

    if (data.HasChannel(kVertexChannelPosition))
    {
        const std::vector<float> positions = GatherFloats(data, kVertexChannelPosition, 3);
        m_Vertices.Encode(positions.data(), 3, 12, n, settings.positionBits, false);
    }

    const std::vector<uint8_t>& indexBytes = mesh.GetIndexBuffer();
    std::vector<uint16_t> indices(indexBytes.size() / 2);
    memcpy(indices.data(), indexBytes.data(), indices.size() * 2);
    m_Triangles.Encode(indices.data(), uint32_t(indices.size()));

    std::vector<float> uv;
    for (int set = 0; set < 4; ++set)
    {
        const int channel = kVertexChannelTexCoord0 + set;
        const int d = data.GetChannel(channel).dimension;
        if (d == 0)
            continue;
        // Four bits per set: the low two hold the dimension less one and the third marks the set
        // as present. A two-component set 1 contributes 5 << 4, or 0x50.
        m_UVInfo |= uint32_t((d - 1) | 4) << (4 * set);
        const std::vector<float> values = GatherFloats(data, channel, d);
        uv.insert(uv.end(), values.begin(), values.end());
    }
    // All sets go in as one run, set after set and not interleaved by vertex.
    if (!uv.empty())
        m_UV.Encode(uv.data(), int(uv.size()), int(uv.size() * 4), 1, settings.uvBits, true);

    if (data.HasChannel(kVertexChannelNormal))
    {
        const std::vector<float> normals = GatherFloats(data, kVertexChannelNormal, 3);
        // Two components are taken at a stride of three floats, so z is left out; it follows from
        // unit length except for its sign, which is kept separately below.
        m_Normals.Encode(normals.data(), 2, 12, n, settings.normalBits, false);
        std::vector<uint32_t> signs(n);
        for (int v = 0; v < n; ++v)
            signs[v] = normals[size_t(v) * 3 + 2] > 0.0f ? 1 : 0;
        m_NormalSigns.Encode(signs.data(), uint32_t(n));
    }
    if (data.HasChannel(kVertexChannelTangent))
    {
        const std::vector<float> tangents = GatherFloats(data, kVertexChannelTangent, 4);
        m_Tangents.Encode(tangents.data(), 2, 16, n, settings.normalBits, false);
        // Two flags per tangent, the sign of z and then the sign of w.
        std::vector<uint32_t> signs(size_t(n) * 2);
        for (int v = 0; v < n; ++v)
        {
            signs[size_t(v) * 2] = tangents[size_t(v) * 4 + 2] > 0.0f ? 1 : 0;
            signs[size_t(v) * 2 + 1] = tangents[size_t(v) * 4 + 3] > 0.0f ? 1 : 0;
        }
        m_TangentSigns.Encode(signs.data(), uint32_t(signs.size()));
    }
    if (data.HasChannel(kVertexChannelColor))
    {
        const std::vector<float> colors = GatherFloats(data, kVertexChannelColor, 4);
        m_FloatColors.Encode(colors.data(), 4, 16, n, settings.colorBits, false);
    }
    if (!mesh.GetSkin().empty())
    {
        std::vector<uint32_t> weights, bones;
        EncodeBoneWeights(mesh.GetSkin(), weights, bones);
        m_Weights.Encode(weights.data(), uint32_t(weights.size()));
        m_BoneIndices.Encode(bones.data(), uint32_t(bones.size()));
    }
}

// Compares item counts only, against the vertex count implied by the positions: 12 position items
// mean 4 vertices, so normals need 8 items and 4 signs. Absent channels pass.
bool CompressedMesh::IsValid() const
{
    const uint32_t a = m_Vertices.m_NumItems;
    if (a % 3 != 0)
        return false;
    const uint32_t n = a / 3;
    if (m_Normals.m_NumItems != 0 && (m_Normals.m_NumItems != 2 * n || m_NormalSigns.m_NumItems != n))
        return false;
    if (m_Tangents.m_NumItems != 0 && (m_Tangents.m_NumItems != 2 * n || m_TangentSigns.m_NumItems != m_Tangents.m_NumItems))
        return false;
    if (m_FloatColors.m_NumItems != 0 && m_FloatColors.m_NumItems != 4 * n)
        return false;
    return true;
}

bool CompressedMesh::Decompress(Mesh& mesh) const
{
    const uint32_t n = m_Vertices.m_NumItems / 3;
    // Beyond the item counts agreeing, every vector must hold the bits it
    // announces, the vertex count must fit 16-bit indices and the texture
    // coordinates must cover exactly the sets they claim.
    bool valid = IsValid() && n <= 65535 && m_Vertices.IsConsistent() && m_UV.IsConsistent() && m_Normals.IsConsistent() &&
                 m_Tangents.IsConsistent() && m_Weights.IsConsistent() && m_NormalSigns.IsConsistent() && m_TangentSigns.IsConsistent() &&
                 m_FloatColors.IsConsistent() && m_BoneIndices.IsConsistent() && m_Triangles.IsConsistent() &&
                 m_Weights.m_NumItems <= 4 * n && m_BoneIndices.m_NumItems <= 4 * n;
    // With no bits per index no data stands behind the index count (every
    // index is vertex 0, every triangle empty): bound it by the vertices so a
    // few bytes cannot ask for gigabytes of indices.
    if (m_Triangles.m_BitSize == 0 && m_Triangles.m_NumItems > 3 * std::max<uint32_t>(n, 1))
        valid = false;

    ChannelFormats formats = kDefaultChannelFormats;
    uint32_t mask = 0;
    if (n > 0)
        mask |= kMaskPosition;
    if (m_Normals.m_NumItems != 0)
        mask |= kMaskNormal;
    uint32_t uvItems = 0;
    if (m_UVInfo != 0)
    {
        for (int set = 0; set < 4; ++set)
        {
            const uint32_t bits = (m_UVInfo >> (4 * set)) & 0xF;
            if ((bits & 4) == 0)
                continue;
            const int channel = kVertexChannelTexCoord0 + set;
            mask |= 1u << channel;
            formats.Set(channel, kChannelFormatFloat32, uint8_t((bits & 3) + 1));
            uvItems += n * ((bits & 3) + 1);
        }
    }
    else if (m_UV.m_NumItems != 0)
    {
        // Without set descriptions the layout is deduced from the count: for 100 vertices, 200
        // items are one two-component set and 400 are two.
        mask |= kMaskTexCoord0;
        uvItems = 2 * n;
        if (m_UV.m_NumItems == 4 * n)
        {
            mask |= kMaskTexCoord1;
            uvItems = 4 * n;
        }
    }
    valid = valid && m_UV.m_NumItems == uvItems;
    if (m_Tangents.m_NumItems != 0)
        mask |= kMaskTangent;
    if (m_FloatColors.m_NumItems != 0)
    {
        mask |= kMaskColor;
        // Colours fit 8 bits only if their whole range lies in [0, 1]; a start of 0.2 with a range
        // of 1.5 reaches 1.7 and needs floats.
        const bool outside = m_FloatColors.m_Start < 0.0f || m_FloatColors.m_Start + m_FloatColors.m_Range > 1.0f;
        formats.Set(kVertexChannelColor, outside ? kChannelFormatFloat32 : kChannelFormatUNorm8, 4);
    }

    // Left empty for rejected data, so that a bad count is never allocated.
    std::vector<uint16_t> indices(valid ? m_Triangles.m_NumItems : 0);
    if (valid)
    {
        m_Triangles.Decode(indices.data());
        for (uint16_t index : indices)
            if (index >= n)
                valid = false;
    }
    if (!valid)
    {
        ErrorStringObject("Corrupt compressed mesh", mesh.GetInstanceID());
        return false;
    }

    // Nothing before this point alters the mesh, so rejected data leaves it as it was.
    mesh.MakeSharedDataUnique();
    SharedMeshData& shared = *mesh.m_Shared;
    shared.indexBuffer.resize(indices.size() * 2);
    if (!indices.empty())
        memcpy(shared.indexBuffer.data(), indices.data(), indices.size() * 2);
    mesh.ResizeVerticesWithFormats(n, mask, mask, formats);
    // The colours decoded below are in canonical order.
    mesh.RestoreCanonicalColorOrder(false);
    VertexData& data = shared.vertexData;

    // Channel pointers are fetched only after the resize, which sets the vertex count and formats
    // they depend on.
    const StrideIterator positions = data.GetChannelIterator(kVertexChannelPosition);
    if (positions.pointer != nullptr)
        m_Vertices.Decode(reinterpret_cast<float*>(positions.pointer), 3, int(positions.stride), 0, int(n));

    // Each set starts where the previous one ended: with 100 vertices and a two-component set 0,
    // set 1 begins at item 200.
    int firstItem = 0;
    for (int set = 0; set < 4; ++set)
    {
        const int channel = kVertexChannelTexCoord0 + set;
        if ((mask & (1u << channel)) == 0)
            continue;
        const int d = data.GetChannel(channel).dimension;
        const StrideIterator it = data.GetChannelIterator(channel);
        m_UV.Decode(reinterpret_cast<float*>(it.pointer), d, int(it.stride), firstItem, int(n));
        firstItem += int(n) * d;
    }

    auto decodeUnitXY = [n](const PackedBitVectorFloat& xy, std::vector<float>& out)
    {
        out.resize(size_t(n) * 2);
        xy.Decode(out.data(), 2, 8, 0, int(n));
    };
    // Quantised x and y can lie slightly outside the unit circle, where the square root would be
    // NaN. They are then scaled back onto it with z = 0: (0.8, 0.61) becomes about (0.795, 0.606).
    // As x and y may change, callers must build their vector after this call.
    auto rebuildZ = [](float& x, float& y, bool positive)
    {
        const float z2 = 1.0f - x * x - y * y;
        float z = 0.0f;
        if (z2 >= 0.0f)
            z = std::sqrt(z2);
        else
        {
            const float length = std::sqrt(x * x + y * y);
            x /= length;
            y /= length;
        }
        return positive ? z : -z;
    };
    if (m_Normals.m_NumItems != 0 && n > 0)
    {
        std::vector<float> xy;
        decodeUnitXY(m_Normals, xy);
        std::vector<uint32_t> signs(n);
        m_NormalSigns.Decode(signs.data());
        const StrideIterator it = data.GetChannelIterator(kVertexChannelNormal);
        for (uint32_t v = 0; v < n; ++v)
        {
            float x = xy[v * 2], y = xy[v * 2 + 1];
            const float z = rebuildZ(x, y, signs[v] != 0);
            it.At<Vector3f>(v) = Vector3f(x, y, z);
        }
    }
    if (m_Tangents.m_NumItems != 0 && n > 0)
    {
        std::vector<float> xy;
        decodeUnitXY(m_Tangents, xy);
        std::vector<uint32_t> signs(size_t(n) * 2);
        m_TangentSigns.Decode(signs.data());
        const StrideIterator it = data.GetChannelIterator(kVertexChannelTangent);
        for (uint32_t v = 0; v < n; ++v)
        {
            float x = xy[v * 2], y = xy[v * 2 + 1];
            const float z = rebuildZ(x, y, signs[v * 2] != 0);
            // Only the sign of w survives compression, so it comes back as exactly 1 or -1.
            it.At<Vector4f>(v) = Vector4f(x, y, z, signs[v * 2 + 1] != 0 ? 1.0f : -1.0f);
        }
    }
    if (m_FloatColors.m_NumItems != 0 && n > 0)
    {
        std::vector<float> colors(size_t(n) * 4);
        m_FloatColors.Decode(colors.data(), 4, 16, 0, int(n));
        VertexData view;
        view.InitSingleChannel(colors.data(), n, kVertexChannelColor, kChannelFormatFloat32, 4);
        // Clamped before the conversion to 8 bits, so that no value outside [0, 1] reaches it.
        if (data.GetChannel(kVertexChannelColor).format == kChannelFormatUNorm8)
            for (float& c : colors)
                c = std::clamp(c, 0.0f, 1.0f);
        CopyVertexChannels(n, kMaskColor, view, data);
        if (data.GetChannel(kVertexChannelColor).format == kChannelFormatUNorm8)
            mesh.ApplyDeviceColorOrder(true);
    }
    if (m_Weights.m_NumItems != 0)
    {
        std::vector<uint32_t> weights(m_Weights.m_NumItems), bones(m_BoneIndices.m_NumItems);
        m_Weights.Decode(weights.data());
        m_BoneIndices.Decode(bones.data());
        // Every vertex gets a default influence first, so those beyond the end of a short weight
        // list still have an entry.
        shared.skin.assign(n, BoneInfluence());
        DecodeBoneWeights(weights, bones, shared.skin);
    }
    return true;
}
