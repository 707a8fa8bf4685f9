/*
 * Writes meshes to byte buffers and reads them back through the streamed reader, the byte-swapping
 * reader and SafeBinaryRead with a type tree, then compares channels, indices and submeshes. Most
 * tests start from one small fixture whose stored layout is known, so that single words in the
 * stream can be found and overwritten to see how bad counts are handled. Compressed data is tested
 * both through the stream and directly on CompressedMesh. The last tests store records with other
 * field sets than the current mesh writes and load them into a mesh by way of the records' own
 * type trees.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Serialize/SafeBinaryRead.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Core/Serialize/TypeTree.h"
#include "Runtime/Device/Meshes/CompressedMesh.h"
#include "tests/Runtime/Device/Meshes/MeshTestSupport.h"
#include "tests/Support/ShellTestSupport.h"

namespace
{
// A failed write is reported as a test failure, but the bytes are still returned, so the caller
// goes on with whatever was written.
dynamic_array<uint8_t> Write(Mesh& mesh, uint32_t flags = 0)
{
    dynamic_array<uint8_t> bytes;
    EXPECT_TRUE(WriteObjectToBuffer(static_cast<Object&>(mesh), bytes, flags));
    return bytes;
}

// Sets up by hand the reader that swaps every multi-byte value. It expects bytes written with
// kSwapEndianess, and the caller has to check the result, since a read error is only returned and
// not reported here.
bool ReadSwapped(Mesh& mesh, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<true> transfer(kSwapEndianess);
    transfer.GetCachedReader().InitRead(cacher, 0, bytes.size());
    static_cast<Object&>(mesh).VirtualRedirectTransfer(transfer);
    transfer.GetCachedReader().End();
    return !transfer.HasReadError();
}

uint32_t ReadU32(const dynamic_array<uint8_t>& bytes, size_t at)
{
    uint32_t value;
    // Copied with memcpy because the offset need not be aligned for a uint32_t. The caller keeps
    // at + 4 within the buffer; nothing is checked here.
    memcpy(&value, bytes.data() + at, 4);
    return value;
}

// The fixture: 4 vertices with positions and one uv set, 6 indices.
void FillFixture(Mesh& mesh)
{
    mesh.SetName("fixture");
    // A size of 2 puts corner 2 at (2, 2, 0) and the centre at x 1, values that the tests compare
    // with. With the uv set added a vertex takes 12 + 8 = 20 bytes, 80 for all four.
    FillQuad(mesh, 2.0f);
    const Vector2f uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh.SetUV(0, uv, 4);
}

// Finds the vertex data record in the stream: the mask, the count and the
// eight channel records sit right after the 12 index bytes and the skin.
size_t FindVertexData(const dynamic_array<uint8_t>& bytes)
{
    // Three neighbouring words must match: mask 0x9 for positions and the first uv set, 4
    // vertices, 8 channels. A mesh with normals or colours has another mask and would not be
    // found. The bound at + 12 keeps all three reads inside the buffer.
    for (size_t at = 0; at + 12 <= bytes.size(); at += 4)
        if (ReadU32(bytes, at) == 0x9 && ReadU32(bytes, at + 4) == 4 && ReadU32(bytes, at + 8) == 8)
            return at;
    // No valid offset has this value. Callers must assert against it before they add to or
    // subtract from the result.
    return size_t(-1);
}
} // namespace

TEST(MeshSerialization, StoredFixtureLayoutAndRoundTrip)
{
    ScopedMesh mesh;
    FillFixture(*mesh);
    const dynamic_array<uint8_t> bytes = Write(*mesh);
    const size_t at = FindVertexData(bytes);
    ASSERT_NE(at, size_t(-1));
    // Index buffer of 12 bytes, empty skin, then the vertex data.
    EXPECT_EQ(ReadU32(bytes, at - 20), 12u);
    // Counting back from the mask: 4 bytes for the skin's count, 12 index bytes, and 4 bytes for
    // the index buffer's size, which is why that size is at 20 before it.
    EXPECT_EQ(ReadU32(bytes, at - 4), 0u);
    // In these records the second byte is the offset within the vertex and the last the number of
    // components: positions are 3 floats at 0, the uv set 2 floats at 12, right behind them.
    const uint8_t position[4] = {0, 0, 0, 3};
    const uint8_t uv[4] = {0, 12, 0, 2};
    EXPECT_EQ(memcmp(bytes.data() + at + 12, position, 4), 0);
    // The records start 12 bytes after the mask and take 4 bytes each. Channel 1 is absent and
    // stored as zeros; the uv set is channel 3, hence 12 + 3 * 4 = 24.
    EXPECT_EQ(ReadU32(bytes, at + 16), 0u);
    EXPECT_EQ(memcmp(bytes.data() + at + 24, uv, 4), 0);
    // Eight records of 4 bytes end at 12 + 32, where the size of the vertex bytes follows: 4 * 20
    // = 80.
    EXPECT_EQ(ReadU32(bytes, at + 12 + 32), 80u);

    ScopedMesh copy;
    ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(*copy), bytes, 0));
    EXPECT_STREQ(copy->GetName(), "fixture");
    EXPECT_EQ(copy->GetVertexCount(), 4u);
    EXPECT_EQ(copy->GetChannelMask(), kMaskPosition | kMaskTexCoord0);
    EXPECT_EQ(copy->GetIndexBuffer(), mesh->GetIndexBuffer());
    EXPECT_EQ(memcmp(copy->GetVertexData().GetDataPtr(), mesh->GetVertexData().GetDataPtr(), 80), 0);
    EXPECT_EQ(copy->GetSubMesh(0).indexCount, 6u);
    EXPECT_EQ(copy->GetSubMesh(0).topology, kMeshTopologyTriangles);
    EXPECT_EQ(copy->GetBounds().m_Center.x, 1.0f);
    // Writing the copy again must give the same length, so nothing was added or lost on the way
    // in.
    EXPECT_EQ(Write(*copy).size(), bytes.size());
}

TEST(MeshSerialization, OtherByteOrderSwapsIndicesAndFloats)
{
    ScopedMesh mesh;
    FillFixture(*mesh);
    // The four bytes of each colour differ, so a reader that reversed them as if they were one
    // 32-bit number would fail the comparison below.
    const ColorRGBA32 colors[4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    mesh->SetColors32(colors, 4);
    const dynamic_array<uint8_t> swapped = Write(*mesh, kSwapEndianess);
    ScopedMesh copy;
    {
        ReportRecorder recorder;
        ASSERT_TRUE(ReadSwapped(*copy, swapped));
        // The message is only evaluated when the expectation fails, and then the list has at least
        // one entry to index.
        EXPECT_TRUE(recorder.GetMessages().empty()) << recorder.GetMessages()[0];
    }
    // Indices take two bytes each, so an index 1 left unswapped would come back as 256.
    EXPECT_EQ(copy->GetIndexBuffer(), mesh->GetIndexBuffer());
    std::vector<Vector3f> positions(4);
    copy->GetVertices(positions.data());
    EXPECT_EQ(positions[2].x, 2.0f);
    EXPECT_EQ(positions[2].y, 2.0f);
    std::vector<ColorRGBA32> readColors(4);
    copy->GetColors32(readColors.data());
    EXPECT_EQ(readColors[3].GetUInt32(), colors[3].GetUInt32());
    std::vector<Vector2f> uv(4);
    copy->GetUV(0, uv.data());
    EXPECT_EQ(uv[1].x, 1.0f);
}

TEST(MeshSerialization, SafeReadThroughTheTypeTree)
{
    ScopedMesh mesh;
    FillFixture(*mesh);
    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, 0, nullptr, 0);
    // Running the mesh's own transfer through the generator describes its fields in the order in
    // which Write stores them, so the tree and the bytes agree.
    static_cast<Object&>(*mesh).VirtualRedirectTransfer(generate);
    const dynamic_array<uint8_t> bytes = Write(*mesh);
    ScopedMesh copy;
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead read(tree.Root(), 0, bytes.size(), 0, copy->GetMemoryLabel());
    read.GetCachedReader().InitRead(cacher, 0, bytes.size());
    static_cast<Object&>(*copy).VirtualRedirectTransfer(read);
    read.GetCachedReader().End();
    EXPECT_FALSE(read.HasReadError());
    EXPECT_EQ(copy->GetVertexCount(), 4u);
    EXPECT_EQ(copy->GetIndexBuffer(), mesh->GetIndexBuffer());
    EXPECT_EQ(memcmp(copy->GetVertexData().GetDataPtr(), mesh->GetVertexData().GetDataPtr(), 80), 0);
}

TEST(MeshSerialization, CompressedRoundTripWithinTheLevelsPrecision)
{
    ScopedMesh mesh;
    FillFixture(*mesh);
    // These are unit vectors, and a compressed normal keeps only two values. The third follows
    // from the length except for its sign, so the z of -0.8 in the first normal shows whether the
    // sign survives.
    const Vector3f normals[4] = {{0.6f, 0, -0.8f}, {0, 0, 1}, {0, 1, 0}, {0.6f, 0.8f, 0}};
    mesh->SetNormals(normals, 4);
    const ColorRGBA32 colors[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {10, 20, 30, 40}};
    mesh->SetColors32(colors, 4);
    mesh->SetMeshCompression(1);
    const dynamic_array<uint8_t> compressed = Write(*mesh);
    // The plain fields are written empty.
    mesh->SetMeshCompression(0);
    // The same mesh at level 0 gives the plain size to compare with.
    EXPECT_LT(compressed.size(), Write(*mesh).size());
    mesh->SetMeshCompression(1);

    ScopedMesh copy;
    ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(*copy), compressed, 0));
    EXPECT_EQ(copy->GetMeshCompression(), 1);
    EXPECT_EQ(copy->GetVertexCount(), 4u);
    EXPECT_EQ(copy->GetIndexBuffer(), mesh->GetIndexBuffer());
    EXPECT_EQ(copy->GetChannelMask(), kMaskPosition | kMaskNormal | kMaskColor | kMaskTexCoord0);
    std::vector<Vector3f> positions(4);
    copy->GetVertices(positions.data());
    // Level 1 is held to 20 bits per position here: a range of 2 split into 2^20 - 1 steps, about
    // 0.000002 each.
    EXPECT_NEAR(positions[2].x, 2.0f, 2.0f / ((1 << 20) - 1));
    const StrideIterator n = copy->GetChannelIterator(kVertexChannelNormal, kChannelFormatFloat32, 3);
    // Must stay an assert, since the reads below go through this pointer.
    ASSERT_NE(n.pointer, nullptr);
    EXPECT_NEAR(n.At<Vector3f>(0).x, 0.6f, 0.01f);
    EXPECT_NEAR(n.At<Vector3f>(0).z, -0.8f, 0.01f);
    EXPECT_NEAR(n.At<Vector3f>(1).z, 1.0f, 0.01f);
    std::vector<ColorRGBA32> readColors(4);
    copy->GetColors32(readColors.data());
    EXPECT_EQ(copy->GetVertexData().GetChannel(kVertexChannelColor).format, kChannelFormatUNorm8);
    // Colours may be off by one in a byte, so 19 to 21 passes.
    EXPECT_NEAR(readColors[3].g, 20, 1);
    std::vector<Vector2f> uv(4);
    copy->GetUV(0, uv.data());
    // One step of a 16-bit value over the uv range 0 to 1, about 0.000015.
    EXPECT_NEAR(uv[2].y, 1.0f, 1.0f / 65535);
}

TEST(MeshSerialization, CorruptCompressedMeshIsRefused)
{
    ScopedMesh target;
    FillFixture(*target);
    CompressedMesh corrupt;
    const float seven[7] = {1, 2, 3, 4, 5, 6, 7};
    // Seven floats in one group of 28 bytes: 7 is not a multiple of 3, so they make no whole
    // number of vertices.
    corrupt.m_Vertices.Encode(seven, 7, 28, 1, 16, false);
    {
        ReportRecorder recorder;
        EXPECT_FALSE(corrupt.Decompress(*target));
        EXPECT_EQ(recorder.GetMessages(), std::vector<std::string>{"Corrupt compressed mesh"});
    }
    // Refusal has to come before the target is touched, so it still has the fixture's four
    // vertices.
    EXPECT_EQ(target->GetVertexCount(), 4u);

    // Consistent counts but data shorter than the bits they announce.
    CompressedMesh shortData;
    const float six[6] = {1, 2, 3, 4, 5, 6};
    shortData.m_Vertices.Encode(six, 3, 12, 2, 16, false);
    // Two groups of 3 floats at 16 bits need 96 bits, or 12 bytes. Only 3 are left, while the item
    // count still says 6.
    shortData.m_Vertices.m_Data.resize(3);
    {
        ReportRecorder recorder;
        EXPECT_FALSE(shortData.Decompress(*target));
        EXPECT_EQ(recorder.GetMessages(), std::vector<std::string>{"Corrupt compressed mesh"});
    }
    // Indices past the compressed vertices.
    CompressedMesh badIndex;
    badIndex.m_Vertices.Encode(six, 3, 12, 2, 16, false);
    // The six floats make two vertices, 0 and 1, so index 2 is the first one out of range.
    const uint16_t indices[3] = {0, 1, 2};
    badIndex.m_Triangles.Encode(indices, 3);
    {
        ReportRecorder recorder;
        EXPECT_FALSE(badIndex.Decompress(*target));
    }
    // An index list with no bits per index stores nothing behind its count:
    // four billion indices from a few bytes are refused before allocating.
    CompressedMesh noBitIndices;
    noBitIndices.m_Vertices.Encode(six, 3, 12, 2, 16, false);
    // This count is divisible by 3, so a test for whole triangles would not stop it, and zero bits
    // per index need zero bytes, so a test of the data's length would not either. At two bytes an
    // index it would ask for about 8.6 billion bytes.
    noBitIndices.m_Triangles.m_NumItems = 0xFFFFFFFFu;
    noBitIndices.m_Triangles.m_BitSize = 0;
    {
        ReportRecorder recorder;
        EXPECT_FALSE(noBitIndices.Decompress(*target));
        EXPECT_EQ(recorder.GetMessages(), std::vector<std::string>{"Corrupt compressed mesh"});
    }
    // Zero indices (every one vertex 0) within the bound still read.
    CompressedMesh zeroIndices;
    zeroIndices.m_Vertices.Encode(six, 3, 12, 2, 16, false);
    const uint16_t zeros[6] = {};
    zeroIndices.m_Triangles.Encode(zeros, 6);
    // Makes sure the case is the intended one: a highest index of 0 needs no bits, so this list
    // has the same bit size as the refused one and differs in its count of 6.
    ASSERT_EQ(zeroIndices.m_Triangles.m_BitSize, 0);
    {
        // A target of its own, because this read succeeds and replaces the mesh; the shared target
        // must keep its four vertices for the last check.
        ScopedMesh zeroTarget;
        EXPECT_TRUE(zeroIndices.Decompress(*zeroTarget));
        EXPECT_EQ(zeroTarget->GetVertexCount(), 2u);
    }
    // Normals whose count is not twice the vertex count.
    CompressedMesh badNormals;
    badNormals.m_Vertices.Encode(six, 3, 12, 2, 16, false);
    // Two vertices need 2 * 2 = 4 normal values, and this stores 3.
    badNormals.m_Normals.Encode(six, 3, 12, 1, 8, false);
    EXPECT_FALSE(badNormals.IsValid());
    EXPECT_EQ(target->GetVertexCount(), 4u);
}

TEST(MeshSerialization, CountsThatDisagreeWithTheDataAreRefused)
{
    ScopedMesh mesh;
    FillFixture(*mesh);
    dynamic_array<uint8_t> bytes = Write(*mesh);
    const size_t at = FindVertexData(bytes);
    ASSERT_NE(at, size_t(-1));

    struct Case
    {
        const char* name;
        size_t offset;
        // Overwrites the four bytes at the offset; the rest of the stream stays as it was written.
        uint32_t value;
        // Null where some message must be reported but its text is not compared.
        const char* expected;
    };
    // Five vertices of 20 bytes need 100 where 80 are stored. With three vertices, index 3 of the
    // quad points past the end. An index buffer of 10 bytes holds five 2-byte indices, while the
    // submesh still counts six.
    const Case cases[] = {
        {"more vertices than the stored bytes", at + 4, 5,
         "Mesh 'fixture': refused vertex data: 80 bytes stored where its channels need 100"},
        {"fewer vertices than the indices use", at + 4, 3, nullptr},
        {"a channel count of five", at + 8, 5, "Unknown shader channel count"},
        {"an index count past the index buffer", at - 20, 10, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case damages a fresh copy, so that no case carries over the change of the one
        // before.
        dynamic_array<uint8_t> bad = bytes;
        memcpy(bad.data() + c.offset, &c.value, 4);
        ScopedMesh copy;
        ReportRecorder recorder;
        // The result is not looked at, as the checks below hold whether the mesh was kept or
        // dropped.
        ReadObjectFromBuffer(static_cast<Object&>(*copy), bad, 0);
        const std::vector<std::string> messages = recorder.GetMessages();
        ASSERT_FALSE(messages.empty());
        if (c.expected != nullptr)
        {
            // Other messages may come along; it is enough that the expected one is among them.
            EXPECT_NE(std::find(messages.begin(), messages.end(), std::string(c.expected)), messages.end()) << messages[0];
        }
        // Whatever was kept, no index addresses a missing vertex.
        std::vector<uint32_t> triangles;
        for (uint32_t s = 0; s < copy->GetSubMeshCount(); ++s)
            if (copy->GetSubMesh(s).topology == kMeshTopologyTriangles)
                copy->AppendSubMeshTriangles(triangles, s);
        // If the mesh was dropped to zero vertices, this passes only when no triangle indices are
        // left either.
        for (uint32_t index : triangles)
            EXPECT_LT(index, copy->GetVertexCount());
        const VertexData& data = copy->GetVertexData();
        // Either there is no vertex data at all or its size matches the vertex count exactly, at
        // 12 bytes of position and 8 of uv per vertex.
        EXPECT_TRUE(data.GetDataPtr() == nullptr || data.GetDataSize() == data.GetVertexCount() * 20u);
    }
}

// A submesh's stored vertex range sizes the default streams drawn for the
// channels the mesh lacks: one past the vertices is reported and made again
// from the submesh's (checked) indices; the mesh is kept.
TEST(MeshSerialization, SubMeshVertexRangesPastTheVerticesAreRecomputed)
{
    ScopedMesh mesh;
    FillFixture(*mesh);
    const SubMesh& sub = mesh->GetSubMesh(0);
    ASSERT_EQ(sub.firstVertex, 0u);
    ASSERT_EQ(sub.vertexCount, 4u);
    dynamic_array<uint8_t> bytes = Write(*mesh);
    // firstByte, indexCount, topology, firstVertex, vertexCount as stored.
    const uint32_t record[5] = {sub.firstByte, sub.indexCount, uint32_t(sub.topology), sub.firstVertex, sub.vertexCount};
    size_t at = size_t(-1);
    // Looks for the five values as one run of 20 bytes. The loop does not stop at a match, so the
    // last one found counts.
    for (size_t i = 0; i + sizeof(record) <= bytes.size(); i += 4)
        if (memcmp(bytes.data() + i, record, sizeof(record)) == 0)
            at = i;
    ASSERT_NE(at, size_t(-1));
    struct Case
    {
        const char* name;
        uint32_t firstVertex;
        uint32_t vertexCount;
    };
    // The second case keeps the right count of 4, so looking at the count alone would miss it. Its
    // sum, 0xFFFFFFF4, does not wrap around in 32 bits.
    const Case cases[] = {{"a count of 200 million", 0, 200000000u}, {"a first vertex past the end", 0xFFFFFFF0u, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dynamic_array<uint8_t> bad = bytes;
        // firstVertex and vertexCount are the fourth and fifth words of the record, at 3 * 4 = 12
        // and 4 * 4 = 16.
        memcpy(bad.data() + at + 12, &c.firstVertex, 4);
        memcpy(bad.data() + at + 16, &c.vertexCount, 4);
        ScopedMesh copy;
        ReportRecorder recorder;
        ReadObjectFromBuffer(static_cast<Object&>(*copy), bad, 0);
        EXPECT_EQ(recorder.GetMessages(),
                  std::vector<std::string>{"Mesh 'fixture': submesh 0's vertex range lies past the 4 vertices; made again from its indices"});
        EXPECT_EQ(copy->GetVertexCount(), 4u);
        EXPECT_EQ(copy->GetIndexBuffer(), mesh->GetIndexBuffer());
        EXPECT_EQ(copy->GetSubMesh(0).firstVertex, 0u);
        // Made again from the quad's indices, which run from 0 to 3: first vertex 0, count 3 - 0 +
        // 1 = 4.
        EXPECT_EQ(copy->GetSubMesh(0).vertexCount, 4u);
    }
}

namespace
{
// Writes a stand-in record of a mesh with its own type tree and reads it
// into the mesh through that tree; false on a read error.
template <class Record> bool SafeReadRecordInto(Mesh& mesh, Record& record)
{
    // The tree is generated from the record, not from the mesh, so it tells the reader which
    // fields the bytes really hold. Record needs a Transfer template that both the generator and
    // the writer can call.
    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, 0, &record, int32_t(sizeof(record)));
    generate.TransferRoot(record, "Mesh");
    dynamic_array<uint8_t> bytes;
    // A failed write also ends in false, so callers can't tell it from a read error.
    if (!WriteObjectToBuffer(record, bytes, 0))
        return false;
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead read(tree.Root(), 0, bytes.size(), 0, mesh.GetMemoryLabel());
    read.GetCachedReader().InitRead(cacher, 0, bytes.size());
    // The mesh's own transfer asks for its fields and the reader looks them up in the record's
    // tree. This is how a mesh can load from a record with older or fewer fields.
    static_cast<Object&>(mesh).VirtualRedirectTransfer(read);
    read.GetCachedReader().End();
    return !read.HasReadError();
}
} // namespace

namespace
{
// A mesh as files of version 5 stored it: one array per channel.
struct LegacyMesh
{
    std::string m_Name = "legacy";
    std::vector<SubMesh> m_SubMeshes;
    std::vector<uint8_t> m_IndexBuffer;
    std::vector<Vector3f> m_Vertices;
    std::vector<Vector2f> m_UV;
    std::vector<Vector3f> m_Normals;
    std::vector<ColorRGBA32> m_Colors;
    AABB m_LocalAABB;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version goes in ahead of the fields, and the order of the calls below is the order
        // in which the fields are stored.
        transfer.SetVersion(5);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_SubMeshes, "m_SubMeshes");
        transfer.Transfer(m_IndexBuffer, "m_IndexBuffer");
        // The index buffer is a run of bytes of any length; with the 6 bytes used below, 2 bytes
        // of padding bring the next field to a multiple of 4.
        transfer.Align();
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_UV, "m_UV");
        transfer.Transfer(m_Normals, "m_Normals");
        transfer.Transfer(m_Colors, "m_Colors");
        transfer.Transfer(m_LocalAABB, "m_LocalAABB");
    }
};
} // namespace

TEST(MeshSerialization, VersionFiveArraysFillTheChannels)
{
    LegacyMesh legacy;
    legacy.m_Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    legacy.m_UV = {{0.25f, 0.5f}, {1, 0}}; // shorter than the vertices
    legacy.m_Normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    legacy.m_Colors = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255), ColorRGBA32(0, 0, 255, 255)};
    const uint16_t indices[3] = {0, 1, 2};
    // Three 16-bit indices become 6 raw bytes in the machine's own byte order.
    legacy.m_IndexBuffer.assign(reinterpret_cast<const uint8_t*>(indices), reinterpret_cast<const uint8_t*>(indices) + 6);
    SubMesh sub;
    sub.topology = 0;
    sub.indexCount = 3;
    sub.vertexCount = 3;
    legacy.m_SubMeshes = {sub};

    ScopedMesh mesh;
    EXPECT_TRUE(SafeReadRecordInto(*mesh, legacy));
    ASSERT_EQ(mesh->GetVertexCount(), 3u);
    // The uv channel has to exist although its array is one entry short; channels without a stored
    // array must not appear.
    EXPECT_EQ(mesh->GetChannelMask(), (1u << kVertexChannelPosition) | (1u << kVertexChannelNormal) | (1u << kVertexChannelColor) |
                                          (1u << kVertexChannelTexCoord0));
    EXPECT_EQ(mesh->GetIndexBuffer().size(), 6u);
    const VertexData& data = mesh->GetVertexData();
    // Steps by the channel's stride, not by its element size, because channels can lie interleaved
    // within a vertex. It returns a byte address, so callers copy the value out with memcpy.
    auto at = [&](int channel, uint32_t v) { return data.GetChannelIterator(channel).pointer + v * data.GetChannelIterator(channel).stride; };
    Vector3f position;
    memcpy(&position, at(kVertexChannelPosition, 2), 12);
    EXPECT_EQ(position.y, 1.0f);
    Vector2f uv;
    memcpy(&uv, at(kVertexChannelTexCoord0, 0), 8);
    EXPECT_EQ(uv.x, 0.25f);
    memcpy(&uv, at(kVertexChannelTexCoord0, 2), 8);
    EXPECT_EQ(uv.x, 0.0f); // past the stored array: left at its default
    // The second byte of vertex 1's colour is green, 255 in (0, 255, 0, 255).
    EXPECT_EQ(at(kVertexChannelColor, 1)[1], 255);
    Vector3f normal;
    memcpy(&normal, at(kVertexChannelNormal, 1), 12);
    EXPECT_EQ(normal.z, -1.0f);
}

namespace
{
// A compressed mesh's record from a writer that left the compressed field out.
struct CompressedWithoutField
{
    std::string m_Name = "compressed";
    // Says that the mesh is compressed, though this record has no compressed field to go with it.
    uint8_t m_MeshCompression = 2;
    std::vector<uint8_t> m_IndexBuffer;
    AABB m_LocalAABB;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(8);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_MeshCompression, "m_MeshCompression");
        // Pads the single byte before it up to four, so the index buffer's size starts aligned.
        transfer.Align();
        transfer.Transfer(m_IndexBuffer, "m_IndexBuffer");
        transfer.Align();
        transfer.Transfer(m_LocalAABB, "m_LocalAABB");
    }
};
} // namespace

// Nothing stored to decompress: the safe reader keeps the mesh it had.
TEST(MeshSerialization, ASafeReadWithoutTheCompressedFieldKeepsTheMesh)
{
    CompressedWithoutField stored;
    ScopedMesh mesh;
    FillFixture(*mesh);
    // Taken by value before the read, so a change to the mesh's own buffer would show up in the
    // comparison.
    const std::vector<uint8_t> indices = mesh->GetIndexBuffer();
    // A field missing from the tree does not count as a read error.
    EXPECT_TRUE(SafeReadRecordInto(*mesh, stored));
    EXPECT_EQ(mesh->GetMeshCompression(), 2);
    EXPECT_EQ(mesh->GetVertexCount(), 4u);
    // The record's index buffer is empty, yet it must not replace the fixture's indices, or they
    // would be lost with nothing to decompress in their place. The name and the compression level
    // are taken over from the record all the same.
    EXPECT_EQ(mesh->GetIndexBuffer(), indices);
    EXPECT_EQ(mesh->GetName(), std::string("compressed"));
}
