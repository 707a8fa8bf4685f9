/*
 * Draws small shapes through the dynamic vertex buffer, the immediate mode and dynamic batching,
 * and checks the outcome by single pixels, frame counters or the raw bytes written. The fixture
 * sets up an OpenGL ES device with a 64 by 32 target and a vertex colour program. Other tests need
 * no graphics device: they compare the vertex transform kernels with the general loops, read a
 * batch from plain memory, or check quad indices. Batches follow one order throughout: begin, add
 * meshes, vertices or sprites, end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Device/GfxDevice/DynamicBatching.h"
#include "Runtime/Device/GfxDevice/DynamicVBO.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Device/GfxDevice/GpuProgram.h"
#include "Runtime/Device/GfxDevice/ImmediateMode.h"
#include "Runtime/Device/GfxDevice/TransformVertices.h"
#include "Core/Math/Matrix4x4.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"

namespace
{

// The layouts in the tests rely on this order and size: position at byte 0, colour at byte 12, 16
// bytes in all. A change here needs the same change in each ChannelInfo and stride.
struct BatchVertex
{
    float x, y, z;
    uint8_t r, g, b, a;
};

// Immediate and batched geometry drawn by the OpenGL ES device on Mesa.
class DynamicGeometryTest : public testing::Test
{
protected:
    // The asserts stop the set-up at the first failure, so no test body runs without a device and
    // a program.
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_Harness.Create(64, 32, error)) << error;
        m_Device = m_Harness.device;
        m_Program = BeginVertexColorDrawing(*m_Device);
        ASSERT_NE(m_Program, nullptr);
    }
    void TearDown() override { EndVertexColorDrawing(*m_Device, m_Program); }
    // Coordinates count from the lower left corner. Column x has its centre at clip position (x +
    // 0.5) / 32 - 1, so x = 8 lies at about -0.73.
    void Pixel(int x, int y, uint8_t out[4]) { ASSERT_TRUE(m_Device->CaptureScreenshot(x, y, 1, 1, out)); }
    // The counters go on adding up within a test, so a later check includes what was drawn before
    // it.
    const GfxDeviceStats::Counters& Stats() { return m_Device->GetFrameStats().GetCounters(); }

    GLESDeviceHarness m_Harness;
    // Borrowed from the harness, which has to stay alive as long as the pointer is used.
    GfxDeviceGLES* m_Device = nullptr;
    GpuProgram* m_Program = nullptr;
};

// The lower-left half of the target as one immediate triangle, then the end.
void EmitLowerLeftTriangle(GfxDevice& device)
{
    // The caller must already have begun a triangle primitive and set its colour; this adds the
    // corners and closes the primitive.
    device.ImmediateVertex(-1, -1, 0);
    device.ImmediateVertex(1, -1, 0);
    device.ImmediateVertex(-1, 1, 0);
    device.ImmediateEnd();
}

ChannelAssigns PositionColor()
{
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelColor, kVertexCompColor);
    return channels;
}
} // namespace

TEST_F(DynamicGeometryTest, ChunkOfNoVerticesMapsNothing)
{
    // Starts as something other than null, so that the null found afterwards must have been
    // written by the refused call.
    void* vertices = reinterpret_cast<void*>(1);
    uint16_t* indices = nullptr;
    EXPECT_FALSE(m_Device->GetDynamicVBO().GetChunk(16, 0, 6, kPrimitiveTriangles, &vertices, &indices));
    EXPECT_EQ(vertices, nullptr);
}

TEST_F(DynamicGeometryTest, QuadsWithoutIndicesDrawAsIndexedTriangles)
{
    // Where a device draws quads natively the chunk would not be turned into triangles, and the
    // index count and render mode checked below would not apply.
    ASSERT_FALSE(gGraphicsCaps.hasNativeQuads);
    DynamicVBO& vbo = m_Device->GetDynamicVBO();
    void* memory = nullptr;
    // Asks for no indices and passes no pointer for them. The buffer has to supply the quad
    // indices itself when it draws.
    ASSERT_TRUE(vbo.GetChunk(sizeof(BatchVertex), 8, 0, kPrimitiveQuads, &memory, nullptr));
    BatchVertex* v = static_cast<BatchVertex*>(memory);
    // Two quads: the left half and a square at the right edge.
    const BatchVertex quads[8] = {{-1, -1, 0, 255, 0, 0, 255}, {0, -1, 0, 255, 0, 0, 255},    {0, 1, 0, 255, 0, 0, 255},
                                  {-1, 1, 0, 255, 0, 0, 255},  {0.5f, -1, 0, 0, 255, 0, 255}, {1, -1, 0, 0, 255, 0, 255},
                                  {1, 1, 0, 0, 255, 0, 255},   {0.5f, 1, 0, 0, 255, 0, 255}};
    memcpy(v, quads, sizeof(quads));
    vbo.ReleaseChunk(8, 0);
    VertexChannelLayout layout;
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    layout.channels[kShaderChannelColor] = ChannelInfo{0, 12, kChannelFormatColor, 4};
    vbo.DrawChunk(PositionColor(), m_Device->GetVertexDeclaration(layout));
    // Each quad of four corners becomes two triangles with six indices, so 8 vertices give 2 * 6 =
    // 12 indices and 4 primitives.
    EXPECT_EQ(static_cast<GenericDynamicVBO&>(vbo).GetChunkIndexCount(), 12u);
    EXPECT_EQ(static_cast<GenericDynamicVBO&>(vbo).GetRenderMode(), kPrimitiveTriangles);
    uint8_t left[4], middle[4], right[4];
    // The three columns lie at about -0.73, 0.27 and 0.89 in clip space: inside the left quad, in
    // the gap between 0 and 0.5, and inside the right square.
    Pixel(8, 16, left);
    Pixel(40, 16, middle);
    Pixel(60, 16, right);
    EXPECT_EQ(left[0], 255);
    EXPECT_EQ(middle[0] | middle[1], 0);
    EXPECT_EQ(right[1], 255);
    EXPECT_EQ(Stats().primitives, 4u);
}

TEST_F(DynamicGeometryTest, BufferModeOneResizesOnlyWhenTheSizeChanges)
{
    // In mode 1 the buffer has exactly the size of the chunk: 16 * 10 = 160 bytes, then 16 * 4 =
    // 64. It shrinks as well as grows.
    GenericDynamicVBO vbo(*m_Device, 1, 0, 0);
    void* memory = nullptr;
    ASSERT_TRUE(vbo.GetChunk(16, 10, 0, kPrimitiveTriangles, &memory, nullptr));
    // Nothing was written, but the chunk still has to be given back before the next one is asked
    // for.
    vbo.ReleaseChunk(0, 0);
    EXPECT_EQ(vbo.GetVertexBufferSize(), 160u);
    ASSERT_TRUE(vbo.GetChunk(16, 4, 0, kPrimitiveTriangles, &memory, nullptr));
    vbo.ReleaseChunk(0, 0);
    EXPECT_EQ(vbo.GetVertexBufferSize(), 64u);
    // Ring mode grows to powers of two.
    GenericDynamicVBO ring(*m_Device, 2, 0x2000, 0x100);
    // The chunk asked for next is 512 vertices of 24 bytes, or 0x3000 bytes. That is more than
    // 0x2000, so the ring grows to the next power of two, 0x4000.
    EXPECT_EQ(ring.GetVertexBufferSize(), 0x2000u);
    ASSERT_TRUE(ring.GetChunk(24, 0x3000 / 24, 0, kPrimitiveTriangles, &memory, nullptr));
    ring.ReleaseChunk(0, 0);
    EXPECT_EQ(ring.GetVertexBufferSize(), 0x4000u);
}

TEST_F(DynamicGeometryTest, RingChunksFollowEachOtherThenStartOverDiscarded)
{
    GenericDynamicVBO ring(*m_Device, 2, 0x4000, 0x100);
    void* memory = nullptr;
    // 0x3800 bytes of 16-byte vertices, then a chunk of 24-byte vertices.
    ASSERT_TRUE(ring.GetChunk(16, 0x380, 0, kPrimitiveTriangles, &memory, nullptr));
    // The write offset moves by the vertices reported as used: 0x380 * 16 = 0x3800.
    ring.ReleaseChunk(0x380, 0);
    EXPECT_EQ(ring.GetVertexWriteOffset(), 0x3800u);
    ASSERT_TRUE(ring.GetChunk(24, 1, 0, kPrimitiveTriangles, &memory, nullptr));
    ring.ReleaseChunk(1, 0);
    // A chunk has to start at a multiple of its own stride so that it can be addressed by a first
    // vertex number. 0x3800 is 14336, and the next multiple of 24 is 598 * 24 = 14352, or 0x3810;
    // the one vertex adds 24.
    EXPECT_EQ(ring.GetVertexWriteOffset(), 0x3810u + 24u);
    EXPECT_EQ(ring.GetDiscardCount(), 0u);
    // One that would reach the end gives the contents up and starts at 0.
    ASSERT_TRUE(ring.GetChunk(24, 0x100, 0, kPrimitiveTriangles, &memory, nullptr));
    // The chunk of 6144 bytes would have ended at 14376 + 6144 = 20520, past the 16384 bytes of
    // the ring. Starting over at 0 leaves the write offset at 6144.
    ring.ReleaseChunk(0x100, 0);
    EXPECT_EQ(ring.GetVertexWriteOffset(), 24u * 0x100);
    EXPECT_GE(ring.GetDiscardCount(), 1u);
}

TEST_F(DynamicGeometryTest, ImmediateTrianglesFlushEvery768Vertices)
{
    GfxDevice& device = *m_Device;
    device.ImmediateBegin(kPrimitiveTriangles);
    device.ImmediateColor(0, 0, 1, 1);
    // Each group of three gives the same triangle over the left half. Because 768 is a multiple of
    // 3, the flush falls between two triangles and cuts none apart.
    for (int i = 0; i < 769; ++i)
    {
        const float x = (i % 3 == 1) ? 0.0f : -1.0f;
        const float y = (i % 3 == 2) ? 1.0f : -1.0f;
        device.ImmediateVertex(x, y, 0);
    }
    device.ImmediateEnd();
    // 768 vertices drawn, the last one alone makes no primitive.
    EXPECT_EQ(Stats().drawCalls, 1u);
    // The 769th vertex reached the collector but must not show up in the counters.
    EXPECT_EQ(Stats().vertices, 768u);
    uint8_t pixel[4];
    Pixel(4, 4, pixel);
    EXPECT_EQ(pixel[2], 255);
}

TEST_F(DynamicGeometryTest, ImmediateStripContinuesAcrossChunks)
{
    GfxDevice& device = *m_Device;
    device.ImmediateBegin(kPrimitiveTriangleStrip);
    // The corners zigzag between x = 0 and 1 while climbing, two to a row. What counts here is how
    // many are drawn, not where they land.
    for (int i = 0; i < 1000; ++i)
        device.ImmediateVertex(float(i % 2), float(i / 2), 0);
    device.ImmediateEnd();
    EXPECT_EQ(Stats().drawCalls, 2u);
    // 768 + (1000 - 768 + 2) vertices: every triangle of the strip drawn once.
    EXPECT_EQ(Stats().vertices, 768u + 234u);
    // A strip of n vertices has n - 2 triangles. The second chunk begins with the last two
    // vertices of the first, so 766 + 232 = 998 triangles come out, as many as one strip of 1000
    // would give. Without the repeat, two would be missing at the seam.
    EXPECT_EQ(Stats().primitives, 766u + 232u);
}

TEST_F(DynamicGeometryTest, ImmediateShapesAndUnknownKinds)
{
    GfxDevice& device = *m_Device;
    device.ImmediateShape(0, 0, 0.5f, 0.25f, 0);
    EXPECT_EQ(Stats().primitives, 12u);
    device.ImmediateShape(0, 0, 0, 0.25f, 1);
    EXPECT_EQ(Stats().primitives, 12u + 36u);
    // Has to exist before the call whose report it counts.
    GfxReportCapture capture;
    device.ImmediateShape(0, 0, 0, 1, 7);
    EXPECT_EQ(capture.Count("Unknown ImmediateShape"), 1);
}

TEST_F(DynamicGeometryTest, BatchedObjectsDrawWithOneCall)
{
    // Two unit squares moved into place by their matrices, batched.
    const BatchVertex square[4] = {
        {0, 0, 0, 255, 255, 0, 255}, {1, 0, 0, 255, 255, 0, 255}, {1, 1, 0, 255, 255, 0, 255}, {0, 1, 0, 255, 255, 0, 255}};
    // The indices count from the mesh's own first vertex. The batch must shift them for each
    // object after the first, or the second square would be drawn with the corners of the first.
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    VertexStreamsInfo info;
    info.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    info.channels[kShaderChannelColor] = ChannelInfo{0, 12, kChannelFormatColor, 4};
    info.streamStrides[0] = sizeof(BatchVertex);
    // Points at the local array without owning it, so the array has to live until the meshes have
    // been added.
    info.data = reinterpret_cast<const uint8_t*>(square);
    VertexChannelLayout layout;
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    layout.channels[kShaderChannelColor] = ChannelInfo{0, 12, kChannelFormatColor, 4};
    // Through the device's own batching operations.
    ASSERT_TRUE(m_Device->BeginDynamicBatching(PositionColor(), 0x5, 16, m_Device->GetVertexDeclaration(layout), 8, 12, kPrimitiveTriangles));
    // Scaled to half a unit in width and two in height and moved by -1 both ways, the unit square
    // covers x from -1 to -0.5 over the full height. The other matrix puts it at 0.5 to 1.
    Matrix4x4f left;
    left.SetScale(Vector3f(0.5f, 2.0f, 1.0f));
    // Get returns a reference to the element at row and column, and column 3 holds the
    // translation.
    left.Get(0, 3) = -1.0f;
    left.Get(1, 3) = -1.0f;
    Matrix4x4f right = left;
    right.Get(0, 3) = 0.5f;
    // The batch was opened with room for 8 vertices and 12 indices, which two squares of 4 and 6
    // fill exactly. The third is refused without harm to the first two, as the counts of two
    // objects and four primitives show.
    EXPECT_TRUE(m_Device->DynamicBatchMesh(left, info, 0, 4, indices, 6, 0));
    EXPECT_TRUE(m_Device->DynamicBatchMesh(right, info, 0, 4, indices, 6, 0));
    EXPECT_FALSE(m_Device->DynamicBatchMesh(right, info, 0, 4, indices, 6, 0)); // no room left
    m_Device->EndDynamicBatching(0);
    EXPECT_EQ(Stats().drawCalls, 1u);
    EXPECT_EQ(Stats().dynamicBatches, 1u);
    EXPECT_EQ(Stats().dynamicBatchedObjects, 2u);
    EXPECT_EQ(Stats().dynamicBatchedPrimitives, 4u);
    uint8_t a[4], gap[4], b[4];
    // Column 4 falls in the left square, column 32 in the gap around the centre and column 60 in
    // the right square.
    Pixel(4, 16, a);
    Pixel(32, 16, gap);
    Pixel(60, 16, b);
    EXPECT_EQ(a[0] & a[1], 255);
    EXPECT_EQ(gap[0], 0);
    EXPECT_EQ(b[0] & b[1], 255);
}

TEST(TransformVertices, KernelsAndGeneralLoopsAgree)
{
    // 48 bytes with the normal at 12, the extras at 24 and the tangent at 32. The offsets passed
    // to the transform calls below are these numbers.
    struct Vertex
    {
        float position[3], normal[3];
        uint8_t extra[8];
        float tangent[4];
    };
    std::vector<Vertex> source(5);
    for (size_t i = 0; i < source.size(); ++i)
    {
        Vertex& v = source[i];
        for (int k = 0; k < 3; ++k)
        {
            v.position[k] = float(i + k);
            v.normal[k] = k == 2 ? 1.0f : 0.0f;
        }
        for (int k = 0; k < 8; ++k)
            v.extra[k] = uint8_t(i * 8 + k);
        v.tangent[0] = 1.0f;
        v.tangent[1] = v.tangent[2] = 0.0f;
        v.tangent[3] = -1.0f;
    }
    // Doubles x and moves y by 3. The first vertex, at (0, 1, 2), therefore ends at (0, 4, 2).
    Matrix4x4f m;
    m.SetScale(Vector3f(2, 1, 1));
    m.Get(1, 3) = 3.0f;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(source.data());
    // The output is packed without gaps as position, normal, extras and tangent: 12 + 12 + 8 + 16
    // = 48 bytes for each of the 5 vertices.
    std::vector<uint8_t> fast(5 * 48), general(5 * 48);
    EXPECT_EQ(TransformVertices(fast.data(), m, 5, bytes, 12, 32, sizeof(Vertex), bytes + 24, 8, sizeof(Vertex), 0), 5u * 48u);
    EXPECT_EQ(TransformVerticesGeneral(general.data(), m, 5, bytes, 12, 32, sizeof(Vertex), bytes + 24, 8, sizeof(Vertex), 0), 5u * 48u);
    EXPECT_EQ(fast, general);
    float first[12];
    memcpy(first, fast.data(), sizeof(first));
    EXPECT_EQ(first[0], 0.0f);
    EXPECT_EQ(first[1], 4.0f);
    EXPECT_EQ(fast[24 + 1], 1); // extras copied
    float tangent[4];
    memcpy(tangent, fast.data() + 32, 16);
    // The tangent is a direction: it takes the scale but not the translation and is not brought
    // back to length 1. Its fourth component passes through unchanged.
    EXPECT_EQ(tangent[0], 2.0f);
    EXPECT_EQ(tangent[3], -1.0f);

    // Non-uniform scale: normals by the inverse transpose, not renormalised.
    source[0].normal[0] = 1.0f;
    source[0].normal[2] = 0.0f;
    std::vector<uint8_t> scaled(5 * 48);
    // The flag changes the normals alone. A normal along x under a scale of 2 is multiplied by
    // 1/2, while the tangent still goes through the matrix itself and doubles.
    TransformVertices(scaled.data(), m, 5, bytes, 12, 32, sizeof(Vertex), bytes + 24, 8, sizeof(Vertex), kTransformVerticesNonUniformScale);
    float normal[3];
    memcpy(normal, scaled.data() + 12, 12);
    EXPECT_FLOAT_EQ(normal[0], 0.5f);
    memcpy(tangent, scaled.data() + 32, 16);
    EXPECT_EQ(tangent[0], 2.0f);
    // A tangent without a normal: position, extras, tangent.
    std::vector<uint8_t> noNormal(5 * 36);
    // An offset of -1 means the source has no normal. The output then shrinks to 12 + 8 + 16 = 36
    // bytes a vertex, with the tangent at byte 20.
    EXPECT_EQ(TransformVertices(noNormal.data(), m, 5, bytes, -1, 32, sizeof(Vertex), bytes + 24, 8, sizeof(Vertex), 0), 5u * 36u);
    memcpy(tangent, noNormal.data() + 20, 16);
    EXPECT_EQ(tangent[0], 2.0f);
}

TEST(TransformVertices, EachGeneralLoopMatchesItsKernelTable)
{
    // 48-byte vertices: position, normal, 8 extra bytes, tangent; the extras
    // are taken 0 to 20 bytes long so every kernel of every table is compared.
    // Once with exact values, once with values whose sums round, so that the
    // kernels must add the terms in the same order as the general loops.
    struct Values
    {
        const char* name;
        float sourceScale, sourceBias;
        float scale[3], m01, m10, m12, m02, translation[3];
    };
    const Values values[] = {{"exact", 0.25f, -1.0f, {1.5f, -2.0f, 0.5f}, 0.25f, 0.0f, 0.0f, 0.0f, {0.0f, 0.0f, 4.0f}},
                             {"rounding", 0.1f, -0.77f, {1.1f, -2.3f, 0.7f}, 0.3f, 0.13f, -0.6f, 0.45f, {10.1f, -0.37f, 4.1f}}};
    for (const Values& v : values)
    {
        std::vector<float> source(7 * 12);
        // The values repeat every 13 floats while a vertex has 12, so neighbouring vertices differ
        // and a wrong stride or offset gives other results.
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = float(i % 13) * v.sourceScale + v.sourceBias;
        Matrix4x4f m;
        m.SetScale(Vector3f(v.scale[0], v.scale[1], v.scale[2]));
        m.Get(0, 1) = v.m01;
        m.Get(1, 0) = v.m10;
        m.Get(1, 2) = v.m12;
        m.Get(0, 2) = v.m02;
        for (int r = 0; r < 3; ++r)
            m.Get(r, 3) = v.translation[r];
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(source.data());
        struct Form
        {
            const char* name;
            int normalOffset, tangentOffset;
        };
        const Form forms[] = {{"positions", -1, -1}, {"normals", 12, -1}, {"normals and tangents", 12, 32}};
        for (const Form& form : forms)
            for (int extra = 0; extra <= 20; extra += 4)
            {
                SCOPED_TRACE(std::string(v.name) + " " + form.name + " extra " + std::to_string(extra));
                // Both outputs start with the same filler and are compared whole, so a write past
                // the end by one of the two is caught as well. The longest vertex takes 12 + 12 +
                // 20 + 16 = 60 bytes and fits the 64 set aside.
                std::vector<uint8_t> fast(7 * 64, 0xAB), general(7 * 64, 0xAB);
                // The extras are copied as plain bytes from behind the position or behind the
                // normal. In the longest case they run from byte 24 to 44 and overlap the tangent,
                // which does not matter for a copy and stays within the 48-byte vertex.
                const int extraStart = form.tangentOffset >= 0 ? 24 : (form.normalOffset >= 0 ? 24 : 12);
                const size_t a = TransformVertices(fast.data(), m, 7, bytes, form.normalOffset, form.tangentOffset, 48, bytes + extraStart,
                                                   extra, 48, 0);
                const size_t b = TransformVerticesGeneral(general.data(), m, 7, bytes, form.normalOffset, form.tangentOffset, 48,
                                                          bytes + extraStart, extra, 48, 0);
                EXPECT_EQ(a, b);
                EXPECT_EQ(fast, general);
            }
    }
}

TEST_F(DynamicGeometryTest, RawVerticesAndSpriteWritersJoinTheBatch)
{
    // Position and one texture coordinate: the batch holds exactly those.
    struct RawVertex
    {
        float x, y, z, u, v;
    };
    const RawVertex quad[4] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {1, 1, 0, 1, 1}, {0, 1, 0, 0, 1}};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
    VertexChannelLayout layout;
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 12, kChannelFormatFloat, 2};
    // Opened with room for 12 vertices and 18 indices, enough for three quads. The mask names the
    // channels by bit, here bit 0 for the position and bit 3 for the texture coordinate, and the
    // stride of 20 is the size of RawVertex.
    ASSERT_TRUE(BeginDynamicBatching(*m_Device, channels, 0x9, 20, m_Device->GetVertexDeclaration(layout), 12, 18, kPrimitiveTriangles));
    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(10, 0, 0));
    EXPECT_TRUE(DynamicBatchVertices(moved, reinterpret_cast<const uint8_t*>(quad), 4, indices, 6, 0));

    // A sprite writer gets the batch's position and room and reports back.
    struct Writer
    {
        // Keeps a copy of the chunk for the checks and reports how much it wrote. The indices
        // count from the start of the whole batch, so firstVertex is added: with 4 vertices
        // already there they are 4, 5, 6, 7, 4, 5.
        static DynamicBatchWritten Write(const DynamicBatchChunk& chunk, void* user)
        {
            *static_cast<DynamicBatchChunk*>(user) = chunk;
            DynamicBatchWritten written;
            written.vertices = 4;
            written.indices = 6;
            written.objects = 1;
            std::memset(chunk.vertices, 0, 4 * 20);
            for (int i = 0; i < 6; ++i)
                chunk.indices[i] = uint16_t(chunk.firstVertex + i % 4);
            return written;
        }
        // Claims one vertex more than there is room for, without writing any, to show that the
        // reported numbers are checked.
        static DynamicBatchWritten Overrun(const DynamicBatchChunk& chunk, void*)
        {
            DynamicBatchWritten written;
            written.vertices = chunk.vertexRoom + 1;
            return written;
        }
    };
    DynamicBatchChunk seen;
    EXPECT_TRUE(DynamicBatchSprite(DynamicBatchSpriteRequest{&Writer::Write, &seen}));
    // The quad before took 4 of the 12 vertices and 6 of the 18 indices, which leaves 8 and 12.
    EXPECT_EQ(seen.firstVertex, 4u);
    EXPECT_EQ(seen.vertexRoom, 8u);
    EXPECT_EQ(seen.indexRoom, 12u);
    EXPECT_EQ(seen.stride, 20u);
    EXPECT_FALSE(DynamicBatchSprite(DynamicBatchSpriteRequest{&Writer::Overrun, nullptr}));
    EndDynamicBatching(*m_Device, 0);
    EXPECT_EQ(Stats().dynamicBatches, 1u);
    // The quad and the first sprite count; the writer that overran adds neither an object nor
    // vertices.
    EXPECT_EQ(Stats().dynamicBatchedObjects, 2u);
    EXPECT_EQ(Stats().dynamicBatchedVertices, 8u);
    EXPECT_EQ(Stats().dynamicBatchedPrimitives, 4u);
    EXPECT_GT(Stats().batchingTime, 0);

    // Without an open batch nothing goes; a batch of other channels takes
    // them in its own layout.
    EXPECT_FALSE(DynamicBatchVertices(moved, reinterpret_cast<const uint8_t*>(quad), 4, indices, 6, 0));
    EXPECT_FALSE(DynamicBatchSprite(DynamicBatchSpriteRequest{&Writer::Write, &seen}));
    VertexChannelLayout colored;
    colored.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    colored.channels[kShaderChannelColor] = ChannelInfo{0, 12, kChannelFormatColor, 4};
    ASSERT_TRUE(
        BeginDynamicBatching(*m_Device, PositionColor(), 0x5, 16, m_Device->GetVertexDeclaration(colored), 8, 12, kPrimitiveTriangles));
    // The source has no colour and the batch no texture coordinate. The shared position is enough
    // for the vertices to be accepted.
    EXPECT_TRUE(DynamicBatchVertices(moved, reinterpret_cast<const uint8_t*>(quad), 4, indices, 6, 0));
    EndDynamicBatching(*m_Device, 0);
}

// Raw vertices go into a batch of another layout in that layout: position
// where the batch keeps it, the texture coordinate at its own offset, the
// colour they lack left zero (black over the white clear).
TEST_F(DynamicGeometryTest, RawVerticesAreCopiedIntoTheBatchsOwnLayout)
{
    struct RawVertex
    {
        float x, y, z, u, v;
    };
    const RawVertex half[4] = {{0, -1, 0, 0, 0}, {1, -1, 0, 1, 0}, {1, 1, 0, 1, 1}, {0, 1, 0, 0, 1}};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    // A white background sets the black of the missing colour apart from pixels that were never
    // drawn.
    m_Device->Clear(kGfxClearAll, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    VertexChannelLayout layout;
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    layout.channels[kShaderChannelColor] = ChannelInfo{0, 12, kChannelFormatColor, 4};
    layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 16, kChannelFormatFloat, 2};
    ChannelAssigns channels = PositionColor();
    channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
    ASSERT_TRUE(BeginDynamicBatching(*m_Device, channels, 0xD, 24, m_Device->GetVertexDeclaration(layout), 8, 12, kPrimitiveTriangles));
    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(-1, 0, 0));
    EXPECT_TRUE(DynamicBatchVertices(moved, reinterpret_cast<const uint8_t*>(half), 4, indices, 6, 0));
    EndDynamicBatching(*m_Device, 0);
    EXPECT_EQ(Stats().dynamicBatchedVertices, 4u);
    uint8_t covered[4], open[4];
    // The quad spans x from 0 to 1 and is moved by -1, so it covers the left half. Column 8 must
    // be black, and column 56 keeps the white of the clear.
    Pixel(8, 16, covered);
    Pixel(56, 16, open);
    EXPECT_EQ(covered[0] | covered[1] | covered[2], 0);
    EXPECT_EQ(open[0] & open[1] & open[2], 255);

    // A batch whose position is not three floats takes none.
    VertexChannelLayout packed;
    packed.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat16, 4};
    packed.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 8, kChannelFormatFloat, 2};
    ChannelAssigns uvOnly;
    uvOnly.Bind(kShaderChannelVertex, kVertexCompVertex);
    uvOnly.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
    ASSERT_TRUE(BeginDynamicBatching(*m_Device, uvOnly, 0x9, 16, m_Device->GetVertexDeclaration(packed), 8, 12, kPrimitiveTriangles));
    EXPECT_FALSE(DynamicBatchVertices(moved, reinterpret_cast<const uint8_t*>(half), 4, indices, 6, 0));
    // A refused object leaves the batch open, so it still has to be ended.
    EndDynamicBatching(*m_Device, 0);
}

namespace
{
// A dynamic VBO in plain memory: what a batch writes stays to be read.
class MemoryDynamicVBO : public DynamicVBO
{
public:
    // Each call fills the vertices with 0xEE and the indices with 0, so bytes that a batch leaves
    // untouched can be told from zeros it wrote. Both out pointers must be given. They stay valid
    // until the next call, which may move the memory.
    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int, void** outVertices, uint16_t** outIndices) override
    {
        vertices.assign(size_t(stride) * maxVertices, 0xEE);
        indices.assign(maxIndices, 0);
        *outVertices = vertices.data();
        *outIndices = indices.data();
        return true;
    }
    // Keeps the contents, so that a test can read them after the batch has ended.
    void ReleaseChunk(uint32_t, uint32_t) override {}
    void DrawChunk(const ChannelAssigns&, VertexDeclaration*) override {}
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
};

// Hands the batching code the memory buffer in place of a real one, so no drawing device is
// needed.
class MemoryVBODevice : public GfxDeviceNull
{
public:
    DynamicVBO& GetDynamicVBO() override { return vbo; }
    MemoryDynamicVBO vbo;
};
} // namespace

// Raw vertices into a batch of the sprite layout (position, [normal], colour,
// uv, [tangent]) take the sprite transform: the normal is the matrix's
// negated third column, the tangent its first column with w -1, and the
// colour they lack stays zero.
TEST(DynamicBatchVerticesTest, ASpriteLayoutBatchGetsTheSpriteNormalAndTangent)
{
    MemoryVBODevice device;
    // The position (1, 2, 3) doubled and moved by 10 in x gives the (12, 4, 6) that each expected
    // row begins with.
    const float raw[5] = {1, 2, 3, 0.25f, 0.75f};
    // One vertex used three times makes a triangle without area, which is enough because just the
    // vertex bytes are read.
    const uint16_t indices[3] = {0, 0, 0};
    Matrix4x4f matrix;
    matrix.SetScale(Vector3f(2, 2, 2));
    matrix.Get(0, 3) = 10.0f;
    struct Case
    {
        uint32_t mask, stride;
        int normal, colour, uv, tangent; // offsets, -1 for none
        std::vector<float> expected;     // the colour word as the float of its bits, 0
    };
    // The mask has bit 0 for position, 1 for normal, 2 for colour, 3 for texture coordinate and 7
    // for tangent. The widest row adds up to 12 + 12 + 4 + 8 + 16 = 52 bytes. The third column is
    // (0, 0, 2), so the normal is (-0, -0, -2); the comparison treats -0 and 0 as equal.
    const Case cases[] = {
        {0x0D, 24, -1, 12, 16, -1, {12, 4, 6, 0, 0.25f, 0.75f}},
        {0x0F, 36, 12, 24, 28, -1, {12, 4, 6, -0.0f, -0.0f, -2, 0, 0.25f, 0.75f}},
        {0x8F, 52, 12, 24, 28, 36, {12, 4, 6, -0.0f, -0.0f, -2, 0, 0.25f, 0.75f, 2, 0, 0, -1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mask);
        VertexChannelLayout layout;
        layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        if (c.normal >= 0)
            layout.channels[kShaderChannelNormal] = ChannelInfo{0, uint8_t(c.normal), kChannelFormatFloat, 3};
        layout.channels[kShaderChannelColor] = ChannelInfo{0, uint8_t(c.colour), kChannelFormatColor, 4};
        layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, uint8_t(c.uv), kChannelFormatFloat, 2};
        if (c.tangent >= 0)
            layout.channels[kShaderChannelTangent] = ChannelInfo{0, uint8_t(c.tangent), kChannelFormatFloat, 4};
        ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        ASSERT_TRUE(BeginDynamicBatching(device, channels, c.mask, c.stride, device.GetVertexDeclaration(layout), 1, 3, kPrimitiveTriangles));
        EXPECT_TRUE(DynamicBatchVertices(matrix, reinterpret_cast<const uint8_t*>(raw), 1, indices, 3, 0));
        EndDynamicBatching(device, 0);
        // The colour is compared as one float whose bits are all zero. Had the batch left it
        // alone, the 0xEE filler would show up here instead.
        std::vector<float> written(c.expected.size());
        std::memcpy(written.data(), device.vbo.vertices.data(), written.size() * 4);
        EXPECT_EQ(written, c.expected);
    }
}

TEST(FillQuadIndicesTest, SplitsEachQuadIntoTwoTriangles)
{
    std::vector<uint16_t> out(12, 0xFFFF);
    // Without a corner list, quad q takes the vertices 4q to 4q + 3 in order.
    FillQuadIndices(out.data(), 2, nullptr);
    EXPECT_EQ(out, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));

    // With a list, the corners a, b, c, d of a quad become the triangles a, b, c and a, c, d, so
    // 9, 8, 7, 6 gives 9, 8, 7 and 9, 7, 6.
    const uint16_t corners[8] = {9, 8, 7, 6, 20, 21, 22, 23};
    // Wipes the first result, so that entries left unwritten cannot pass for new ones.
    std::fill(out.begin(), out.end(), uint16_t(0xFFFF));
    FillQuadIndices(out.data(), 2, corners);
    EXPECT_EQ(out, (std::vector<uint16_t>{9, 8, 7, 9, 7, 6, 20, 21, 22, 20, 22, 23}));

    // No quads writes nothing.
    std::fill(out.begin(), out.end(), uint16_t(0xFFFF));
    FillQuadIndices(out.data(), 0, corners);
    EXPECT_EQ(out[0], 0xFFFF);
}

// Invalidating the device's state forgets the current vertex attributes but
// not an open primitive: its vertices go on, white again.
TEST_F(DynamicGeometryTest, InvalidatingStateResetsTheCurrentAttributes)
{
    GfxDevice& device = *m_Device;
    device.ImmediateBegin(kPrimitiveTriangles);
    device.ImmediateColor(0, 0, 1, 1);
    device.InvalidateState();
    // The device has forgotten its shaders and raster state too, so both are set again before the
    // primitive is drawn.
    m_Device->SetShadersThreadable(m_Program, nullptr, nullptr);
    // With culling off the triangle is drawn whichever way its corners turn.
    GfxRasterDesc noCull;
    noCull.cullMode = kCullOff;
    m_Device->SetRasterState(m_Device->CreateRasterState(noCull));
    EmitLowerLeftTriangle(device);
    EXPECT_EQ(Stats().drawCalls, 1u);
    uint8_t pixel[4];
    Pixel(4, 4, pixel);
    EXPECT_EQ(pixel[0], 255) << "white, not the blue set before";
    EXPECT_EQ(pixel[2], 255);
}

// Without the dynamic buffer for immediate drawing the collector draws from
// its own vertex buffer; quads go through its quad index buffer as triangles
// where the device has no quads.
TEST_F(DynamicGeometryTest, ImmediateDrawingWithoutTheDynamicBufferUsesItsOwnBuffers)
{
    // The capability flag is global and shared with the other tests, so its value is kept and put
    // back on the last line.
    const bool before = gGraphicsCaps.useDynamicVBOForImmediate;
    ASSERT_FALSE(gGraphicsCaps.hasNativeQuads);
    // Drops the geometry buffers made so far, so that the count taken next does not include them.
    m_Device->ReleaseDynamicGeometry();
    gGraphicsCaps.useDynamicVBOForImmediate = false;
    GfxDevice& device = *m_Device;
    const int buffersBefore = device.CountLiveBuffers(false);
    device.ImmediateBegin(kPrimitiveQuads);
    device.ImmediateColor(0, 1, 0, 1);
    device.ImmediateVertex(-1, -1, 0);
    device.ImmediateVertex(1, -1, 0);
    device.ImmediateVertex(1, 1, 0);
    device.ImmediateVertex(-1, 1, 0);
    device.ImmediateEnd();
    EXPECT_EQ(Stats().drawCalls, 1u);
    EXPECT_EQ(Stats().primitives, 2u) << "one quad, two triangles";
    // Its own vertex buffer only: the dynamic buffer would bring another.
    EXPECT_EQ(device.CountLiveBuffers(false), buffersBefore + 1);
    // The two columns at this height lie on opposite sides of the quad's diagonal. A quad drawn as
    // just one of its two triangles would fail one of them.
    for (const int x : {4, 60})
    {
        uint8_t pixel[4];
        Pixel(x, 28, pixel);
        EXPECT_EQ(pixel[1], 255) << x;
        EXPECT_EQ(pixel[0], 0) << x;
    }
    // A triangle list draws its vertices as they are.
    device.ImmediateBegin(kPrimitiveTriangles);
    device.ImmediateColor(1, 0, 0, 1);
    EmitLowerLeftTriangle(device);
    EXPECT_EQ(Stats().drawCalls, 2u);
    uint8_t pixel[4];
    Pixel(4, 4, pixel);
    // Red over the green drawn before shows that the second primitive reached the target with its
    // own colour.
    EXPECT_EQ(pixel[0], 255);
    m_Device->ReleaseDynamicGeometry();
    EXPECT_EQ(device.CountLiveBuffers(false), buffersBefore) << "let go with the collector";
    gGraphicsCaps.useDynamicVBOForImmediate = before;
}
