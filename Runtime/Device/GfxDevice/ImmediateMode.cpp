/*
 * Collects vertices emitted one at a time into chunks and draws each chunk through the device.
 * Begin opens a primitive and maps a chunk, the attribute setters alter one current vertex,
 * Vertex3 copies that vertex into the chunk, and End draws what is left. A chunk that fills up in
 * the middle of a primitive is drawn and replaced on the spot. Chunk memory comes from the
 * device's dynamic vertex buffer or, when the caps turn that off, from a vertex buffer owned here.
 * The GfxDevice immediate calls forward to this state.
 */
#include "Runtime/Device/GfxDevice/ImmediateMode.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <vector>

#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/DynamicVBO.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"

// Incomplete primitives are dropped by the integer division: 10 quad vertices give 10 / 4 * 2 = 4
// triangles. Strips subtract without a floor, so one vertex of a triangle strip gives -1; callers
// have to test for zero or less.
int PrimitiveCountForTopology(int topology, int n)
{
    switch (topology)
    {
    case kPrimitiveTriangles:
        return n / 3;
    case kPrimitiveTriangleStrip:
        return n - 2;
    case kPrimitiveQuads:
        return n / 4 * 2;
    case kPrimitiveLines:
        return n / 2;
    case kPrimitiveLineStrip:
        return n - 1;
    case kPrimitivePoints:
        return n;
    default:
        return 0;
    }
}

const VertexChannelLayout& ImmediateModeState::GetLayout()
{
    // Built once and shared. The offsets must follow the Vertex struct: position at 0, normal at
    // 12, colour at 24, then coordinates at 40, 52, 64 and 76, ending at the 88-byte stride.
    static const VertexChannelLayout layout = []
    {
        VertexChannelLayout l;
        l.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        l.channels[kShaderChannelNormal] = ChannelInfo{0, 12, kChannelFormatFloat, 3};
        l.channels[kShaderChannelColor] = ChannelInfo{0, 24, kChannelFormatFloat, 4};
        for (int unit = 0; unit < 4; ++unit)
            l.channels[kShaderChannelTexCoord0 + unit] = ChannelInfo{0, uint8_t(40 + 12 * unit), kChannelFormatFloat, 3};
        return l;
    }();
    return layout;
}

ImmediateModeState::ImmediateModeState(GfxDevice& device) : m_Device(device)
{
    m_DefaultChannels.Bind(kShaderChannelVertex, kVertexCompVertex);
    m_DefaultChannels.Bind(kShaderChannelNormal, kVertexCompNormal);
    m_DefaultChannels.Bind(kShaderChannelColor, kVertexCompColor);
    for (int unit = 0; unit < 4; ++unit)
        m_DefaultChannels.Bind(kShaderChannelTexCoord0 + unit, kVertexCompTexCoord0 + unit);
    // Read once here, so one collector keeps to the same source of chunk memory for its whole
    // life.
    m_UseDynamicVBO = gGraphicsCaps.useDynamicVBOForImmediate;
    ResetCurrentVertex();
}

ImmediateModeState::~ImmediateModeState()
{
    if (m_VertexBuffer != nullptr)
        m_Device.DeleteVertexBuffer(m_VertexBuffer);
    if (m_QuadIndices != nullptr)
        m_Device.DeleteIndexBuffer(m_QuadIndices);
}

void ImmediateModeState::ResetCurrentVertex()
{
    m_Current = Vertex();
    for (float& c : m_Current.color)
        c = 1.0f;
}

// Starts an empty chunk. A failed mapping leaves m_Write null, which makes Vertex3 and Flush do
// nothing until a later mapping succeeds.
void ImmediateModeState::MapChunk()
{
    void* vertices = nullptr;
    if (!m_UseDynamicVBO)
        vertices = m_VertexBuffer != nullptr ? m_Device.BeginVertexBufferWrite(m_VertexBuffer, 0, kVertexStride * kChunkVertices) : nullptr;
    else if (!m_Device.GetDynamicVBO().GetChunk(kVertexStride, kChunkVertices, 0, m_Topology, &vertices, nullptr))
        vertices = nullptr;
    m_Write = static_cast<uint8_t*>(vertices);
    m_VertexCount = 0;
}

void ImmediateModeState::Begin(int topology, const ChannelAssigns* channels)
{
    if (m_Open)
        return;
    // The own buffer is created on first use, sized for one full chunk, and kept for later
    // primitives until the destructor deletes it.
    if (!m_UseDynamicVBO && m_VertexBuffer == nullptr)
    {
        m_VertexBuffer = m_Device.CreateVertexBuffer();
        if (m_VertexBuffer != nullptr)
            m_Device.UpdateVertexBuffer(m_VertexBuffer, 1, 0, kVertexStride * kChunkVertices, nullptr);
    }
    m_Channels = channels != nullptr ? *channels : m_DefaultChannels;
    // The topology must be stored before MapChunk, which passes it to the dynamic buffer.
    m_Topology = topology;
    m_Open = true;
    MapChunk();
    // Attributes go back to white and zero at each Begin, so a colour or normal set before Begin
    // has no effect on the primitive.
    ResetCurrentVertex();
}

// Emitting a position is what completes a vertex: the current normal, colour and coordinates are
// copied along with it and stay in force for the next one.
void ImmediateModeState::Vertex3(float x, float y, float z)
{
    if (!m_Open || m_Write == nullptr)
        return;
    m_Current.position[0] = x;
    m_Current.position[1] = y;
    m_Current.position[2] = z;
    memcpy(m_Write, &m_Current, kVertexStride);
    m_Write += kVertexStride;
    ++m_VertexCount;
    // Keeps the last but one vertex of a full strip chunk, index 766; the last one, index 767, is
    // still in m_Current when the chunk is drawn.
    if (m_VertexCount == kChunkVertices - 1 && m_Topology == kPrimitiveTriangleStrip)
        m_Saved = m_Current;
    if (m_VertexCount < kChunkVertices)
        return;
    // 768 divides by 2, 3 and 4, so separate lines, triangles and quads never straddle two chunks
    // and need nothing carried over.
    Flush();
    MapChunk();
    if (m_Topology == kPrimitiveTriangleStrip && m_Write != nullptr)
    {
        // The strip goes on from its last two vertices.
        memcpy(m_Write, &m_Saved, kVertexStride);
        // Vertices 766 and 767 open the new chunk, so vertex 768 completes the next triangle. The
        // carried strip starts at an even index, which keeps the alternating winding in step.
        memcpy(m_Write + kVertexStride, &m_Current, kVertexStride);
        m_Write += 2 * kVertexStride;
        m_VertexCount = 2;
    }
}

void ImmediateModeState::Normal(float x, float y, float z)
{
    m_Current.normal[0] = x;
    m_Current.normal[1] = y;
    m_Current.normal[2] = z;
}

void ImmediateModeState::Color(float r, float g, float b, float a)
{
    m_Current.color[0] = r;
    m_Current.color[1] = g;
    m_Current.color[2] = b;
    m_Current.color[3] = a;
}

void ImmediateModeState::TexCoordAll(float x, float y, float z)
{
    // One coordinate goes to all four units; a later TexCoord can still replace that of a single
    // unit.
    for (int unit = 0; unit < 4; ++unit)
        TexCoord(unit, x, y, z);
}

void ImmediateModeState::TexCoord(int unit, float x, float y, float z)
{
    if (unit < 0 || unit >= 4)
        return;
    m_Current.texCoords[unit][0] = x;
    m_Current.texCoords[unit][1] = y;
    m_Current.texCoords[unit][2] = z;
}

void ImmediateModeState::Flush()
{
    if (m_Write == nullptr)
        return;
    // Cleared before drawing to mark the chunk as handed back, so another Flush without a new
    // MapChunk does nothing.
    m_Write = nullptr;
    const int primitives = PrimitiveCountForTopology(m_Topology, m_VertexCount);
    if (!m_UseDynamicVBO)
    {
        DrawOwnChunk(primitives);
        return;
    }
    DynamicVBO& vbo = m_Device.GetDynamicVBO();
    // The chunk is released with the count really written, and before the primitive test, so a
    // chunk too short to draw is still given back.
    vbo.ReleaseChunk(uint32_t(m_VertexCount), 0);
    if (primitives <= 0)
        return;
    vbo.DrawChunk(m_Channels, ChunkDeclaration());
}

// Only channels named in the source mask are declared, but their offsets stay those of the full
// layout, because each written vertex occupies all 88 bytes whatever the channels are.
VertexDeclaration* ImmediateModeState::ChunkDeclaration()
{
    VertexChannelLayout layout;
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (m_Channels.sourceMask & (1u << c))
            layout.channels[c] = GetLayout().channels[c];
    return m_Device.GetVertexDeclaration(layout);
}

void ImmediateModeState::DrawOwnChunk(int primitives)
{
    // The write has to be ended even when too few vertices arrived for a primitive, as the buffer
    // was opened for writing in MapChunk.
    m_Device.EndVertexBufferWrite(m_VertexBuffer, m_VertexCount * kVertexStride);
    if (primitives <= 0)
        return;
    VertexStreamSource stream;
    stream.buffer = m_VertexBuffer;
    stream.stride = kVertexStride;
    DrawBuffersRange range;
    range.topology = m_Topology;
    range.vertexCount = m_VertexCount;
    IndexBuffer* indices = nullptr;
    if (m_Topology == kPrimitiveQuads && !gGraphicsCaps.hasNativeQuads)
    {
        // Per quad starting at vertex c: c+1, c+2, c, c+2, c+3, c.
        if (m_QuadIndices == nullptr && (m_QuadIndices = m_Device.CreateIndexBuffer()) != nullptr)
        {
            // Covers a full chunk once: 768 / 4 = 192 quads, 1152 indices. Shorter chunks use just
            // the front part, so the contents never need rebuilding.
            std::vector<uint16_t> quads(kChunkVertices / 4 * 6);
            for (int q = 0; q < kChunkVertices / 4; ++q)
            {
                const uint16_t c = uint16_t(q * 4);
                const uint16_t six[6] = {uint16_t(c + 1), uint16_t(c + 2), c, uint16_t(c + 2), uint16_t(c + 3), c};
                std::copy(six, six + 6, quads.begin() + q * 6);
            }
            m_Device.UpdateIndexBuffer(m_QuadIndices, 0, 0, int(quads.size() * sizeof(uint16_t)), quads.data());
        }
        if (m_QuadIndices == nullptr)
            return;
        indices = m_QuadIndices;
        range.topology = kPrimitiveTriangles;
        // Eight vertices give 12 indices, which are two quads or four triangles; leftover vertices
        // of an unfinished quad are not indexed.
        range.indexCount = m_VertexCount / 4 * 6;
    }
    m_Device.DrawBuffers(indices, &stream, 1, &range, 1, ChunkDeclaration(), m_Channels);
}

void ImmediateModeState::End()
{
    if (!m_Open)
        return;
    // A strip that ended exactly on a chunk boundary holds only its two carried vertices here,
    // which count as zero triangles and draw nothing.
    Flush();
    m_Open = false;
    m_VertexCount = 0;
}

namespace
{
// The twelve pentagons of the dodecahedron over the given vertex directions,
// each wound counter-clockwise seen from outside: walk the edges (vertices at
// the shortest distance), always turning the same way.
std::vector<std::array<int, 5>> DodecahedronFaces(const float (&d)[20][3])
{
    auto dot = [&](int a, int b) { return d[a][0] * d[b][0] + d[a][1] * d[b][1] + d[a][2] * d[b][2]; };
    // Directions are about unit length, so the dot product is the cosine between them. Neighbours
    // give about 0.745 and the next nearest about 0.333; 0.6 separates the two groups and leaves
    // three neighbours per vertex.
    auto adjacent = [&](int a, int b) { return a != b && dot(a, b) > 0.6f; };
    std::vector<std::array<int, 5>> faces;
    std::set<std::vector<int>> seen;
    for (int a = 0; a < 20; ++a)
        for (int b = 0; b < 20; ++b)
        {
            if (!adjacent(a, b))
                continue;
            std::array<int, 5> cycle = {a, b, 0, 0, 0};
            bool closed = true;
            for (int k = 2; k < 5 && closed; ++k)
            {
                const int prev = cycle[k - 2], cur = cycle[k - 1];
                int next = -1;
                for (int c = 0; c < 20; ++c)
                {
                    if (c == prev || !adjacent(cur, c))
                        continue;
                    const float e[3] = {d[cur][0] - d[prev][0], d[cur][1] - d[prev][1], d[cur][2] - d[prev][2]};
                    const float f[3] = {d[c][0] - d[cur][0], d[c][1] - d[cur][1], d[c][2] - d[cur][2]};
                    const float turn[3] = {e[1] * f[2] - e[2] * f[1], e[2] * f[0] - e[0] * f[2], e[0] * f[1] - e[1] * f[0]};
                    // The turn from the incoming edge to the outgoing one is compared with the
                    // outward direction at the corner. A positive value is a left turn seen from
                    // outside, which of the two ways on selects the one around the same face.
                    if (turn[0] * d[cur][0] + turn[1] * d[cur][1] + turn[2] * d[cur][2] > 0.0f)
                        next = c;
                }
                closed = next >= 0;
                cycle[size_t(k)] = next;
            }
            if (!closed || !adjacent(cycle[4], a))
                continue;
            // Each face is reached from all five of its directed edges. The sorted corner numbers
            // are the same for each of them, so only the first walk is kept.
            std::vector<int> key(cycle.begin(), cycle.end());
            std::sort(key.begin(), key.end());
            if (seen.insert(key).second)
                faces.push_back(cycle);
        }
    return faces;
}
} // namespace

// Must be called with no primitive open: the inner Begin would be ignored and the inner End would
// close the caller's primitive.
void ImmediateModeState::Shape(float x, float y, float z, float size, int kind)
{
    if (kind == 0)
    {
        const float s = size;
        // Per face: which axis is fixed, its sign, then the four corners of the other two.
        static const float kFaces[6][4][3] = {
            {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}}, {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
            {{-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}}, {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},
            {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}, {{1, 1, -1}, {-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}},
        };
        // Corners run counter-clockwise seen from outside. With x = 2 and size 0.5 the box spans
        // 1.5 to 2.5 along x.
        Begin(kPrimitiveQuads);
        Normal(0, 0, 0);
        for (const auto& face : kFaces)
            for (const auto& corner : face)
                Vertex3(x + corner[0] * s, y + corner[1] * s, z + corner[2] * s);
        End();
        return;
    }
    if (kind == 1)
    {
        static const float kTop[10][3] = {{0.607f, 0, 0.795f},       {0.188f, 0.577f, 0.795f},   {0.188f, -0.577f, 0.795f},
                                          {-0.491f, 0.357f, 0.795f}, {-0.491f, -0.357f, 0.795f}, {0.982f, 0, 0.188f},
                                          {0.304f, 0.934f, 0.188f},  {0.304f, -0.934f, 0.188f},  {-0.795f, 0.577f, 0.188f},
                                          {-0.795f, -0.577f, 0.188f}};
        // The solid is symmetric about its centre, so the other ten corners are the negated first
        // ten.
        float directions[20][3];
        for (int i = 0; i < 10; ++i)
            for (int k = 0; k < 3; ++k)
            {
                directions[i][k] = kTop[i][k];
                directions[i + 10][k] = -kTop[i][k];
            }
        // Faces are corner numbers and do not depend on position or size, so the search runs on
        // the first call only.
        static const std::vector<std::array<int, 5>> faces = DodecahedronFaces(directions);
        // Ratio of the corner distance to the face distance of a regular dodecahedron: corners at
        // 1.258408 times size put the face centres at size, touching the sphere.
        const float r = size * 1.258408f;
        Begin(kPrimitiveTriangles);
        Normal(0, 0, 0);
        for (const auto& face : faces)
            for (int t = 0; t < 3; ++t)
            {
                // Each pentagon becomes a fan from its first corner: 0 1 2, 0 2 3, 0 3 4. Twelve
                // faces give 108 vertices, well within one chunk.
                const int corners[3] = {face[0], face[t + 1], face[t + 2]};
                for (int corner : corners)
                    Vertex3(x + directions[corner][0] * r, y + directions[corner][1] * r, z + directions[corner][2] * r);
            }
        End();
        return;
    }
    ErrorString("Unknown ImmediateShape");
}

void GfxDevice::ImmediateBegin(int topology, const ChannelAssigns* channels)
{
    GetImmediateMode().Begin(topology, channels);
}

void GfxDevice::ImmediateVertex(float x, float y, float z)
{
    GetImmediateMode().Vertex3(x, y, z);
}

void GfxDevice::ImmediateNormal(float x, float y, float z)
{
    GetImmediateMode().Normal(x, y, z);
}

void GfxDevice::ImmediateColor(float r, float g, float b, float a)
{
    GetImmediateMode().Color(r, g, b, a);
}

void GfxDevice::ImmediateTexCoordAll(float x, float y, float z)
{
    GetImmediateMode().TexCoordAll(x, y, z);
}

void GfxDevice::ImmediateTexCoord(int unit, float x, float y, float z)
{
    GetImmediateMode().TexCoord(unit, x, y, z);
}

void GfxDevice::ImmediateEnd()
{
    GetImmediateMode().End();
}

void GfxDevice::ImmediateShape(float x, float y, float z, float size, int kind)
{
    GetImmediateMode().Shape(x, y, z, size, kind);
}
