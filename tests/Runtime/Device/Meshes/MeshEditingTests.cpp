/*
 * Checks the editing side of a mesh through its public calls: refused input, channel formats,
 * packed submesh indices, bounds, derived triangles and normals, bone weights, and the life of a
 * mesh and its users. Most tests make a mesh, edit it and read the result back, with a recorder
 * catching the messages it reports. Two mechanisms recur. Mesh data sits in a counted block that
 * is copied before an edit while someone else holds it, and values derived from the skin are
 * cached until they are cleared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Device/Meshes/BoneBoundsCorners.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "tests/Runtime/Device/Meshes/MeshTestSupport.h"
#include "tests/Support/ShellTestSupport.h"

namespace
{
// One edit that a four-vertex quad with a single submesh must refuse, with the exact text it has
// to report. The name goes into the failure trace.
struct RefusalCase
{
    const char* name;
    std::function<void(Mesh&)> edit;
    std::string message;
};

// Gives vertices whose x is their own index, so that positions stay distinct and the bounds in x
// follow the count.
std::vector<Vector3f> Points(size_t count)
{
    std::vector<Vector3f> points(count);
    for (size_t i = 0; i < count; ++i)
        points[i] = Vector3f(float(i), 1.0f, 2.0f);
    return points;
}

// Built once, on the first call, and handed out by reference. In the cases that pass
// Points(...).data() the temporary vector lives until the whole call has returned, so the pointer
// stays valid.
const std::vector<RefusalCase>& RefusalCases()
{
    static const std::vector<RefusalCase> cases = {
        {"too many vertices", [](Mesh& m) { m.SetVertices(Points(65536).data(), 65536); },
         "Mesh.vertices is too large. A mesh may not have more than 65000 vertices."},
        {"fewer vertices than the triangles use", [](Mesh& m) { m.SetVertices(Points(3).data(), 3); },
         "Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the triangles array."},
        {"normals of another length", [](Mesh& m) { m.SetNormals(Points(3).data(), 3); },
         "Mesh.normals is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array."},
        {"tangents of another length",
         [](Mesh& m)
         {
             // Longer than the four vertices, where the normals above are shorter. A length that
             // differs either way is refused.
             std::vector<Vector4f> t(5);
             m.SetTangents(t.data(), 5);
         },
         "Mesh.tangents is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array."},
        {"second uv set of another length",
         [](Mesh& m)
         {
             // Set 1 appears in the message as uv2, counted from one, whereas set 2 below reports
             // plain uv. The texts are compared letter by letter.
             std::vector<Vector2f> uv(2);
             m.SetUV(1, uv.data(), 2);
         },
         "Mesh.uv2 is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array."},
        {"third uv set of another length",
         [](Mesh& m)
         {
             std::vector<Vector2f> uv(2);
             m.SetUV(2, uv.data(), 2);
         },
         "Mesh.uv is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array."},
        {"colours of another length",
         [](Mesh& m)
         {
             std::vector<ColorRGBA32> c(7);
             m.SetColors32(c.data(), 7);
         },
         "Mesh.colors is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array."},
        {"null triangles", [](Mesh& m) { m.SetTriangles(nullptr, 3, 0); }, "failed setting triangles. triangles is NULL"},
        {"submesh out of range",
         [](Mesh& m)
         {
             // The quad has one submesh, so 1 is the first index out of range. The triangle itself
             // is valid, which leaves the submesh as the sole reason to refuse.
             const uint32_t t[3] = {0, 1, 2};
             m.SetTriangles(t, 3, 1);
         },
         "Failed setting triangles. Submesh index is out of bounds."},
        {"triangle count not a multiple of three",
         [](Mesh& m)
         {
             // These four indices all name existing vertices; just the count is wrong.
             const uint32_t t[4] = {0, 1, 2, 3};
             m.SetTriangles(t, 4, 0);
         },
         "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."},
        {"index past the vertices",
         [](Mesh& m)
         {
             // Index 4 is the first one past four vertices, and it stands last, so the check has
             // to read the whole array.
             const uint32_t t[6] = {0, 1, 2, 0, 2, 4};
             m.SetTriangles(t, 6, 0);
         },
         "Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: 6, VertexCount: 4"},
        {"16-bit index past the vertices",
         [](Mesh& m)
         {
             // The 16-bit setter makes the same check, here with the bad index in the middle.
             const uint16_t t[3] = {0, 9, 2};
             m.SetTriangles16(t, 3, 0);
         },
         "Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: 3, VertexCount: 4"},
    };
    return cases;
}
} // namespace

TEST(MeshEditing, RefusalsReportTheirMessageAndLeaveTheMeshAsItWas)
{
    for (const RefusalCase& c : RefusalCases())
    {
        SCOPED_TRACE(c.name);
        ScopedMesh mesh;
        FillQuad(*mesh);
        // Copied by value, since a reference would follow the mesh and compare it with itself.
        const std::vector<uint8_t> indicesBefore = mesh->GetIndexBuffer();
        const uint32_t maskBefore = mesh->GetChannelMask();
        const AABB boundsBefore = mesh->GetBounds();
        {
            // The inner scope keeps the recorder to the edit alone. Comparing with a list of one
            // text also fails when the edit reports twice or not at all.
            ReportRecorder recorder;
            c.edit(*mesh);
            EXPECT_EQ(recorder.GetMessages(), std::vector<std::string>{c.message});
        }
        EXPECT_EQ(mesh->GetVertexCount(), 4u);
        EXPECT_EQ(mesh->GetChannelMask(), maskBefore);
        EXPECT_EQ(mesh->GetIndexBuffer(), indicesBefore);
        EXPECT_EQ(mesh->GetSubMeshCount(), 1u);
        EXPECT_EQ(mesh->GetBounds().m_Extent.x, boundsBefore.m_Extent.x);
    }
}

// The submesh that a new mesh starts with has no topology yet. Both dirty flags are set from the
// start, so the first draw will upload.
TEST(MeshEditing, NewMeshHasOneUnsetSubmesh)
{
    ScopedMesh mesh;
    EXPECT_EQ(mesh->GetSubMeshCount(), 1u);
    EXPECT_EQ(mesh->GetSubMesh(0).topology, kMeshTopologyUnset);
    EXPECT_EQ(mesh->GetTotalIndexCount(), 0u);
    EXPECT_EQ(mesh->GetPrimitiveCount(), 0);
    EXPECT_TRUE(mesh->AreVerticesDirty());
    EXPECT_TRUE(mesh->AreIndicesDirty());
}

TEST(MeshEditing, VertexLimitIs65535AndBoundsFollowTheCount)
{
    ScopedMesh mesh;
    ReportRecorder recorder;
    // 65535 is the largest count accepted; the refusal cases above use 65536, one more.
    mesh->SetVertices(Points(65535).data(), 65535);
    EXPECT_EQ(mesh->GetVertexCount(), 65535u);
    EXPECT_TRUE(recorder.GetMessages().empty());

    ScopedMesh small;
    const Vector3f first[2] = {{0, 0, 0}, {2, 2, 2}};
    small->SetVertices(first, 2);
    EXPECT_EQ(small->GetBounds().m_Center.x, 1.0f);
    // Same count, new values: the box stays.
    const Vector3f second[2] = {{0, 0, 0}, {4, 4, 4}};
    // The new positions would put the centre at 2, yet it stays at 1. Code that moves vertices
    // without changing their number therefore has to renew the box by itself.
    small->SetVertices(second, 2);
    EXPECT_EQ(small->GetBounds().m_Center.x, 1.0f);
    // A new count recomputes it.
    const Vector3f third[3] = {{0, 0, 0}, {4, 4, 4}, {6, 0, 0}};
    small->SetVertices(third, 3);
    // With three vertices x runs from 0 to 6, so the centre is 3, and y runs from 0 to 4, so the
    // half size is 2.
    EXPECT_EQ(small->GetBounds().m_Center.x, 3.0f);
    EXPECT_EQ(small->GetBounds().m_Extent.y, 2.0f);
}

TEST(MeshEditing, GrowingFillsWhiteColoursAndZeroOtherChannels)
{
    ScopedMesh mesh;
    FillQuad(*mesh);
    const ColorRGBA32 colors[4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    mesh->SetColors32(colors, 4);
    const Vector2f uv[4] = {{0.5f, 0.5f}, {1, 1}, {1, 1}, {1, 1}};
    mesh->SetUV(0, uv, 4);
    // Growing from four to six vertices resizes the other channels too. The first four entries
    // keep their values; entries 4 and 5 are filled in, with white for colours and zero for
    // coordinates.
    mesh->SetVertices(Points(6).data(), 6);
    std::vector<ColorRGBA32> out(6);
    mesh->GetColors32(out.data());
    EXPECT_EQ(out[1].GetUInt32(), colors[1].GetUInt32());
    EXPECT_EQ(out[5].GetUInt32(), 0xFFFFFFFFu);
    std::vector<Vector2f> uvOut(6);
    mesh->GetUV(0, uvOut.data());
    EXPECT_EQ(uvOut[0].x, 0.5f);
    EXPECT_EQ(uvOut[4].x, 0.0f);
}

TEST(MeshEditing, ChannelSettersAddConvertAndRemove)
{
    ScopedMesh mesh;
    FillQuad(*mesh);
    const Vector3f normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    mesh->SetNormals(normals, 4);
    EXPECT_TRUE(mesh->GetVertexData().HasChannel(kVertexChannelNormal));
    // A null array with a count of zero removes the channel, where a wrong length that isn't zero
    // would be refused.
    mesh->SetNormals(nullptr, 0);
    EXPECT_FALSE(mesh->GetVertexData().HasChannel(kVertexChannelNormal));
    const ColorRGBAf colors[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0}};
    // The setter decides the stored format: float colours turn the channel into floats, and byte
    // colours further down turn it back. Reading bytes from the float channel converts, so 1.0
    // becomes 255.
    mesh->SetColors(colors, 4);
    EXPECT_EQ(mesh->GetVertexData().GetChannel(kVertexChannelColor).format, kChannelFormatFloat32);
    std::vector<ColorRGBA32> bytes(4);
    mesh->GetColors32(bytes.data());
    EXPECT_EQ(bytes[1].GetUInt32(), ColorRGBA32(0, 255, 0, 255).GetUInt32());
    const ColorRGBA32 colors32[4] = {};
    mesh->SetColors32(colors32, 4);
    EXPECT_EQ(mesh->GetVertexData().GetChannel(kVertexChannelColor).format, kChannelFormatUNorm8);
    // Invalid sets and dimensions are ignored silently.
    ReportRecorder recorder;
    // Set 4 and dimension 5 are both out of range. Unlike the refusals above, these calls report
    // nothing.
    mesh->SetUVChannel(4, nullptr, 2, 0);
    mesh->SetUVChannel(0, nullptr, 5, 0);
    EXPECT_TRUE(recorder.GetMessages().empty());
}

TEST(MeshEditing, IndexEditsKeepSubmeshesPacked)
{
    ScopedMesh mesh;
    mesh->SetVertices(Points(6).data(), 6);
    mesh->SetSubMeshCount(2);
    const uint32_t first[3] = {0, 1, 2};
    const uint32_t second[3] = {3, 4, 5};
    ASSERT_TRUE(mesh->SetTriangles(first, 3, 0));
    ASSERT_TRUE(mesh->SetTriangles(second, 3, 1));
    // Indices are stored in 16 bits, so the three of submesh 0 take bytes 0 to 5 and submesh 1
    // follows directly.
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 6u);
    const uint32_t six[6] = {0, 1, 2, 2, 1, 0};
    // Submesh 0 grows from 6 to 12 bytes, which pushes submesh 1 from byte 6 to byte 12. Its
    // indices and vertex range must come through the move unchanged.
    ASSERT_TRUE(mesh->SetTriangles(six, 6, 0));
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 12u);
    const uint16_t* moved = mesh->GetSubMeshBuffer16(1);
    EXPECT_EQ(moved[0], 3);
    EXPECT_EQ(moved[2], 5);
    EXPECT_EQ(mesh->GetSubMesh(1).firstVertex, 3u);
    EXPECT_EQ(mesh->GetSubMesh(1).vertexCount, 3u);
    // Lines accept an odd count; triangles do not.
    const uint32_t line[3] = {0, 1, 2};
    EXPECT_TRUE(mesh->SetIndices(line, 3, 1, kMeshTopologyLines, 0));
    // Added submeshes are empty and start at the end of the data, 12 + 6 = 18 bytes. Their
    // topology is triangles, not the unset one of a new mesh.
    mesh->SetSubMeshCount(4);
    EXPECT_EQ(mesh->GetSubMesh(3).firstByte, 18u);
    EXPECT_EQ(mesh->GetSubMesh(3).topology, kMeshTopologyTriangles);
    // Cutting the count drops the indices of the removed submeshes, so the 12 bytes of submesh 0
    // remain.
    mesh->SetSubMeshCount(1);
    EXPECT_EQ(mesh->GetIndexBuffer().size(), 12u);
}

TEST(MeshEditing, VertexRangeOfASubmesh)
{
    ScopedMesh mesh;
    mesh->SetVertices(Points(10).data(), 10);
    const uint32_t indices[3] = {7, 3, 9};
    ASSERT_TRUE(mesh->SetTriangles(indices, 3, 0));
    EXPECT_EQ(mesh->GetSubMesh(0).firstVertex, 3u);
    // The range runs from the lowest index to the highest, 9 - 3 + 1 = 7, and so includes vertices
    // in between that no triangle uses.
    EXPECT_EQ(mesh->GetSubMesh(0).vertexCount, 7u);
}

TEST(MeshEditing, ClearKeepsOrDropsTheLayout)
{
    ScopedMesh mesh;
    FillQuad(*mesh);
    const ColorRGBA32 colors[4] = {};
    mesh->SetColors32(colors, 4);
    // Passing true empties the vertices and submeshes but keeps the channel layout, ready to be
    // filled again.
    mesh->Clear(true);
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
    EXPECT_EQ(mesh->GetChannelMask(), kMaskPosition | kMaskColor);
    EXPECT_EQ(mesh->GetSubMeshCount(), 1u);
    EXPECT_EQ(mesh->GetSubMesh(0).topology, kMeshTopologyUnset);
    // The mesh has no vertices by now, and in that state even false leaves the layout alone. The
    // second mesh still holds its quad, so there the same call drops the channels.
    mesh->Clear(false);
    EXPECT_EQ(mesh->GetChannelMask(), kMaskPosition | kMaskColor);
    ScopedMesh other;
    FillQuad(*other);
    other->Clear(false);
    EXPECT_EQ(other->GetChannelMask(), 0u);
}

TEST(MeshGeometry, TrianglesOfStripsAndQuads)
{
    ScopedMesh mesh;
    mesh->SetVertices(Points(4).data(), 4);
    mesh->SetSubMeshCount(3);
    const uint32_t strip[4] = {0, 1, 2, 3};
    // Both triangles of this strip, 0, 1, 1 and 1, 1, 2, repeat a vertex.
    const uint32_t degenerate[4] = {0, 1, 1, 2};
    ASSERT_TRUE(mesh->SetIndices(strip, 4, 0, kMeshTopologyTriangleStrip, 0));
    ASSERT_TRUE(mesh->SetIndices(degenerate, 4, 1, kMeshTopologyTriangleStrip, 0));
    ASSERT_TRUE(mesh->SetIndices(strip, 4, 2, kMeshTopologyQuads, 0));
    std::vector<uint32_t> triangles;
    mesh->GetTriangles(triangles);
    // The second triangle of a strip has its first two corners swapped, 2, 1, 3, to keep the
    // winding. The degenerate strip adds nothing, and the quad ends the list as 0, 1, 2 and 0, 2,
    // 3.
    EXPECT_EQ(triangles, (std::vector<uint32_t>{0, 1, 2, 2, 1, 3, 0, 1, 2, 0, 2, 3}));
    // The primitive count comes from the index counts: a strip of four gives 4 - 2 = 2 even when
    // it is degenerate. It can therefore exceed the number of triangles listed, here six against
    // four.
    EXPECT_EQ(mesh->GetPrimitiveCount(), 2 + 2 + 2);

    ReportRecorder recorder;
    // Lines can't be turned into triangles, so this submesh brings one report. Submesh 7 brings
    // the other, as the mesh has three.
    ASSERT_TRUE(mesh->SetIndices(strip, 4, 1, kMeshTopologyLines, 0));
    mesh->GetTriangles(triangles);
    mesh->AppendSubMeshTriangles(triangles, 7);
    EXPECT_EQ(recorder.GetMessages(), (std::vector<std::string>{"Failed getting triangles. Submesh topology is lines or points.",
                                                                "Failed getting triangles. Submesh index is out of bounds."}));
}

TEST(MeshGeometry, NormalsOfAQuadAndOfAMeshWithoutTriangles)
{
    ScopedMesh mesh;
    FillQuad(*mesh);
    mesh->RecalculateNormals();
    const StrideIterator normals = mesh->GetChannelIterator(kVertexChannelNormal, kChannelFormatFloat32, 3);
    ASSERT_NE(normals.pointer, nullptr);
    for (uint32_t v = 0; v < 4; ++v)
        EXPECT_EQ(normals.At<Vector3f>(v).z, 1.0f);

    ScopedMesh bare;
    // No indices are set, so the one submesh has an unset topology, which is reported with the
    // text for lines and points. The normal channel is created all the same and holds zeros.
    bare->SetVertices(Points(3).data(), 3);
    ReportRecorder recorder;
    bare->RecalculateNormals();
    EXPECT_EQ(recorder.GetMessages(), std::vector<std::string>{"Failed getting triangles. Submesh topology is lines or points."});
    const StrideIterator zero = bare->GetChannelIterator(kVertexChannelNormal, kChannelFormatFloat32, 3);
    ASSERT_NE(zero.pointer, nullptr);
    EXPECT_EQ(zero.At<Vector3f>(1).x, 0.0f);
}

// With a single point the lowest and highest corner coincide: the centre is the point itself and
// the size is zero.
TEST(MeshGeometry, OneVertexGivesAZeroExtentBox)
{
    ScopedMesh mesh;
    const Vector3f single[1] = {{1, 2, 3}};
    mesh->SetVertices(single, 1);
    EXPECT_EQ(mesh->GetBounds().m_Center.y, 2.0f);
    EXPECT_EQ(mesh->GetBounds().m_Extent.y, 0.0f);
}

TEST(MeshEditing, CopyTransformedMovesPositionsAndNormalisesNormals)
{
    ScopedMesh source;
    FillQuad(*source);
    const Vector3f normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    source->SetNormals(normals, 4);
    Matrix4x4f scale;
    // The uneven scale would leave a z normal with a length other than 1, so the result below
    // shows that it was brought back to unit length. The indices are copied as they are.
    scale.SetScale(Vector3f(2, 2, 4));
    ScopedMesh copy;
    copy->CopyTransformed(*source, scale);
    std::vector<Vector3f> positions(4);
    copy->GetVertices(positions.data());
    EXPECT_EQ(positions[2].x, 2.0f);
    const StrideIterator out = copy->GetChannelIterator(kVertexChannelNormal, kChannelFormatFloat32, 3);
    EXPECT_FLOAT_EQ(out.At<Vector3f>(0).z, 1.0f);
    EXPECT_EQ(copy->GetIndexBuffer(), source->GetIndexBuffer());
}

TEST(MeshEditing, EditsAfterAnotherReaderCopyTheSharedBlock)
{
    ScopedMesh mesh;
    FillQuad(*mesh);
    // Takes a reference of its own on the data block, as a second reader would. The edit below
    // then has to go to a copy, and the reference is given back at the end of the test.
    SharedMeshData* held = mesh->RetainSharedData();
    const Vector3f moved[4] = {{9, 9, 9}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh->SetVertices(moved, 4);
    EXPECT_NE(&mesh->GetSharedData(), held);
    // The reader still sees the first vertex at x = 0, although the mesh now has it at 9.
    const StrideIterator it = held->vertexData.GetChannelIterator(kVertexChannelPosition);
    EXPECT_EQ(it.At<Vector3f>(0).x, 0.0f);
    held->Release();
}

TEST(MeshBones, IndexCheckBoundsAndDerivedWeightForms)
{
    ScopedMesh mesh;
    const Vector3f positions[2] = {{1, 0, 0}, {0, 2, 0}};
    mesh->SetVertices(positions, 2);
    std::vector<BoneInfluence>& skin = mesh->GetSkinForWriting();
    skin.resize(2);
    // Vertex 0 hangs on bones 5, 0 and 1. The highest index, 5, needs at least six bones, which is
    // why the check fails for 5 and passes for 6.
    skin[0] = BoneInfluence{{0.6f, 0.2f, 0.2f, 0.0f}, {5, 0, 1, 0}};
    skin[1] = BoneInfluence{{1.0f, 0.0f, 0.0f, 0.0f}, {0, 0, 0, 0}};
    EXPECT_FALSE(mesh->CheckBoneIndices(5));
    EXPECT_TRUE(mesh->CheckBoneIndices(6));

    const BoneInfluence2* two = static_cast<const BoneInfluence2*>(mesh->GetBoneInfluences(2));
    ASSERT_NE(two, nullptr);
    // The two-bone form keeps the weights 0.6 and 0.2 and divides them by their sum: 0.6 / 0.8 =
    // 0.75 and 0.2 / 0.8 = 0.25. The one-bone form is a plain list of bone indices without
    // weights, and three bones have no form.
    EXPECT_FLOAT_EQ(two[0].weight[0], 0.75f);
    EXPECT_FLOAT_EQ(two[0].weight[1], 0.25f);
    EXPECT_EQ(two[0].boneIndex[0], 5);
    EXPECT_EQ(static_cast<const int32_t*>(mesh->GetBoneInfluences(1))[0], 5);
    EXPECT_EQ(mesh->GetBoneInfluences(3), nullptr);

    // Five bind poses: bone 5 is out of range.
    std::vector<Matrix4x4f> poses(5);
    mesh->SetBindPoses(poses.data(), 5);
    {
        ReportRecorder recorder;
        EXPECT_TRUE(mesh->GetCachedBoneBounds().empty());
        EXPECT_EQ(recorder.GetMessages(), std::vector<std::string>{"Bone influences index is not within the number of bones."});
    }
    poses.resize(6);
    poses[0].Get(0, 3) = 10.0f; // bone 0 moves its vertices by +10 in x
    mesh->SetBindPoses(poses.data(), 6);
    // Bone bounds are cached, so the caches are cleared after the bind poses change and before the
    // bounds are asked for again.
    mesh->ClearSkinCaches();
    const std::vector<MinMaxAABB>& bounds = mesh->GetCachedBoneBounds();
    ASSERT_EQ(bounds.size(), 6u);
    EXPECT_EQ(bounds[0].m_Min.x, 10.0f); // vertex 1 through bone 0
    EXPECT_EQ(bounds[0].m_Max.y, 2.0f);
    EXPECT_EQ(bounds[5].m_Min.x, 1.0f);                 // vertex 0 through bone 5
    EXPECT_TRUE(bounds[3].m_Min.x > bounds[3].m_Max.x); // no vertex: empty
    // A negative index fails for every count until the caches are cleared.
    mesh->GetSkinForWriting()[1].boneIndex[0] = -1;
    mesh->ClearSkinCaches();
    EXPECT_FALSE(mesh->CheckBoneIndices(100));
    // Writing the right index doesn't undo the stored failure; the next check still returns false.
    // Whoever edits the skin through this reference has to clear the caches afterwards.
    mesh->GetSkinForWriting()[1].boneIndex[0] = 0;
    EXPECT_FALSE(mesh->CheckBoneIndices(100));
    mesh->ClearSkinCaches();
    EXPECT_TRUE(mesh->CheckBoneIndices(100));
}

TEST(MeshBones, BoneBoundsWidenByBlendShapeCorners)
{
    Vector3f positions[2] = {{0, 0, 0}, {1, 1, 1}};
    // The iterator points straight into the local array, which has to stay in place while the
    // bounds are computed.
    StrideIterator it;
    it.pointer = reinterpret_cast<uint8_t*>(positions);
    it.stride = sizeof(Vector3f);
    MeshBindPose poses[2];
    poses[1].matrix.Get(1, 3) = 5.0f; // bone 1 lifts by +5 in y
    const BoneInfluence weights[2] = {BoneInfluence{{1, 0, 0, 0}, {0, 0, 0, 0}},
                                      BoneInfluence{{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}}};
    BlendShapeData shapes;
    BlendShapeVertex delta;
    delta.vertex = Vector3f(-3, 0, 0);
    // The delta belongs to vertex 1 and can carry it from x = 1 to 1 - 3 = -2.
    delta.index = 1;
    shapes.vertices = {delta};

    MinMaxAABB plain[2];
    // The fourth argument counts vertices, not bones, so the poses and the output boxes must cover
    // the highest bone index in the weights. Vertex 1 enters both boxes at its full position under
    // either bone, not halfway: (1, 1, 1) through bone 0 and (1, 6, 1) through bone 1.
    ComputeBoneBounds(poses, it, weights, 2, BlendShapeData(), plain);
    EXPECT_EQ(plain[0].m_Min, Vector3f(0, 0, 0));
    EXPECT_EQ(plain[0].m_Max, Vector3f(1, 1, 1));
    EXPECT_EQ(plain[1].m_Min, Vector3f(1, 6, 1));
    EXPECT_EQ(plain[1].m_Max, Vector3f(1, 6, 1));

    MinMaxAABB moving[2];
    ComputeBoneBounds(poses, it, weights, 2, shapes, moving);
    EXPECT_EQ(moving[0].m_Min, Vector3f(-2, 0, 0)); // vertex 1 may move to x = -2
    EXPECT_EQ(moving[1].m_Min, Vector3f(-2, 6, 1));
    // The upper corner stays at x = 1, because the shape may also be off. The box has to hold both
    // the resting and the moved position.
    EXPECT_EQ(moving[1].m_Max, Vector3f(1, 6, 1));
}

TEST(MeshBones, BoneBoundsCornersLeaveTheStackAt2000Bytes)
{
    // 165 vertices need 165 x 12 + 15 = 1995 bytes per corner array: the
    // stack; 166 need 2007: the temporary allocator. Both give the same boxes.
    struct Case
    {
        uint32_t count;
        bool onStack;
    };
    for (const Case& c : {Case{165, true}, Case{166, false}})
    {
        SCOPED_TRACE(c.count);
        {
            BoneBoundsCorners corners(c.count);
            // If both arrays lie between the start and the end of the object itself, they are on
            // the stack with it. Otherwise they came from elsewhere.
            const uintptr_t begin = reinterpret_cast<uintptr_t>(&corners);
            const uintptr_t end = begin + sizeof(corners);
            const uintptr_t lo = reinterpret_cast<uintptr_t>(corners.lo);
            const uintptr_t hi = reinterpret_cast<uintptr_t>(corners.hi + c.count);
            EXPECT_EQ(lo >= begin && hi <= end, c.onStack);
            // Writes the last element of both arrays, so an array that is too short shows up in a
            // memory checker.
            corners.lo[c.count - 1] = corners.hi[c.count - 1] = Vector3f(1, 2, 3);
        }

        // Vertices along x, all on bone 0; a shape lifts the last one by 10.
        std::vector<Vector3f> positions(c.count);
        std::vector<BoneInfluence> weights(c.count, BoneInfluence{{1, 0, 0, 0}, {0, 0, 0, 0}});
        for (uint32_t v = 0; v < c.count; ++v)
            positions[v] = Vector3f(float(v), 0, 0);
        StrideIterator it;
        it.pointer = reinterpret_cast<uint8_t*>(positions.data());
        it.stride = sizeof(Vector3f);
        // One pose and one box are enough, since the weights name bone 0 alone.
        MeshBindPose pose;
        BlendShapeData shapes;
        BlendShapeVertex lift;
        lift.vertex = Vector3f(0, 10, 0);
        lift.index = c.count - 1;
        shapes.vertices = {lift};
        MinMaxAABB box;
        ComputeBoneBounds(&pose, it, weights.data(), c.count, shapes, &box);
        EXPECT_EQ(box.m_Min, Vector3f(0, 0, 0));
        // For 165 vertices the box reaches (164, 10, 0): x from the row of vertices, y from the
        // lifted last one.
        EXPECT_EQ(box.m_Max, Vector3f(float(c.count - 1), 10, 0));
    }
}

namespace
{
// A mesh user that counts its callbacks. When asked, it unlinks from inside the bounds callback,
// which changes the mesh's list of users while the mesh is going through it.
struct CountingDraw : MeshIntermediateUser
{
    int boundsChanges = 0;
    int deletions = 0;
    bool unlinkOnBounds = false;
    void MeshBoundsChanged() override
    {
        ++boundsChanges;
        if (unlinkOnBounds)
            UnlinkFromMesh();
    }
    void MeshDeleted() override { ++deletions; }
};
} // namespace

TEST(MeshLifecycle, OneFrameDrawsHearOfBoundsAndForgetADestroyedMesh)
{
    CountingDraw first, second, leaving;
    leaving.unlinkOnBounds = true;
    // Made by hand rather than in a ScopedMesh, because the test itself destroys the mesh halfway.
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    first.LinkToMesh(mesh);
    second.LinkToMesh(mesh);
    leaving.LinkToMesh(mesh);
    EXPECT_EQ(mesh->GetIntermediateUserCount(), 3u);

    mesh->SetBounds(AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1)));
    EXPECT_EQ(first.boundsChanges, 1);
    EXPECT_EQ(second.boundsChanges, 1);
    // The leaving user still hears of the change once and is off the list afterwards; the other
    // two hear of it in the same pass.
    EXPECT_EQ(leaving.boundsChanges, 1);
    EXPECT_EQ(leaving.GetLinkedMesh(), nullptr);
    EXPECT_EQ(mesh->GetIntermediateUserCount(), 2u);

    // Relinking to the same mesh leaves one link.
    first.LinkToMesh(mesh);
    EXPECT_EQ(mesh->GetIntermediateUserCount(), 2u);

    DeleteObjectUnderLock(mesh);
    EXPECT_EQ(first.deletions, 1);
    EXPECT_EQ(second.deletions, 1);
    // It had unlinked before the mesh was destroyed, so no notice reaches it. The two that were
    // still linked get one notice and lose their pointer, so they don't hold on to a mesh that is
    // gone.
    EXPECT_EQ(leaving.deletions, 0);
    EXPECT_EQ(first.GetLinkedMesh(), nullptr);
    EXPECT_EQ(second.GetLinkedMesh(), nullptr);
}

TEST(MeshLifecycle, EngineMadeMeshIsRegisteredResetAndAwake)
{
    // Both modes must give the same result: a registered object that can be found by its ID,
    // empty, readable and with a handle.
    for (AwakeFromLoadMode mode : {kAwakeDefault, kAwakeCreatedFromCode})
    {
        Mesh* mesh = NewMeshObject(mode);
        ASSERT_NE(mesh, nullptr);
        EXPECT_NE(mesh->GetInstanceID(), 0);
        EXPECT_EQ(Object::IDToPointer(mesh->GetInstanceID()), mesh);
        EXPECT_EQ(mesh->GetVertexCount(), 0u);
        EXPECT_TRUE(mesh->GetIsReadable());
        // The awake gives the mesh its handle.
        EXPECT_NE(mesh->GetMeshHandle(), 0u);
        DeleteObjectUnderLock(mesh);
    }
}

TEST(MeshLifecycle, FloatColoursOfByteAndFloatChannels)
{
    ScopedMesh mesh;
    FillQuad(*mesh);
    const ColorRGBA32 bytes[4] = {{255, 0, 51, 255}, {0, 255, 0, 0}, {102, 102, 102, 102}, {0, 0, 0, 255}};
    mesh->SetColors32(bytes, 4);
    ColorRGBAf out[4];
    mesh->GetColors(out);
    EXPECT_FLOAT_EQ(out[0].r, 1.0f);
    // Bytes are divided by 255 on reading: 51 / 255 = 0.2 and 102 / 255 = 0.4.
    EXPECT_FLOAT_EQ(out[0].b, 0.2f);
    EXPECT_FLOAT_EQ(out[1].a, 0.0f);
    EXPECT_FLOAT_EQ(out[2].g, 0.4f);

    const ColorRGBAf floats[4] = {{0.25f, 0.5f, 0.75f, 1.0f}, {}, {}, {}};
    // Changes the channel to floats, so the values come back without a trip through bytes, which
    // can't hold 0.25 exactly.
    mesh->SetColors(floats, 4);
    mesh->GetColors(out);
    EXPECT_FLOAT_EQ(out[0].r, 0.25f);
    EXPECT_FLOAT_EQ(out[0].b, 0.75f);
}

// A copy made for an edit carries the derived weight forms; the reader's
// record keeps its own when the writer clears the mesh's caches.
TEST(MeshBones, DerivedWeightFormsFollowTheWeightsThroughCopies)
{
    ScopedMesh mesh;
    const Vector3f positions[1] = {{1, 0, 0}};
    mesh->SetVertices(positions, 1);
    mesh->GetSkinForWriting().assign(1, BoneInfluence{{0.5f, 0.5f, 0.0f, 0.0f}, {1, 2, 0, 0}});
    // Asking for the two-bone form is what builds it. It has to exist before the block is cloned,
    // or the copy would have nothing to carry.
    ASSERT_NE(mesh->GetBoneInfluences(2), nullptr);
    SharedMeshData* held = mesh->RetainSharedData();
    // The clone has a reference count of its own and is released separately from the block it was
    // made from.
    SharedMeshData* copy = held->Clone();
    ASSERT_EQ(copy->skin2.size(), 1u);
    EXPECT_EQ(copy->skin2[0].boneIndex[1], 2);
    copy->Release();

    // The block is held by the reader, so asking for the skin to write first gives the mesh a
    // copy. That copy brings along the old forms for bones 1 and 2, and clearing the caches makes
    // the next request build them again for bone 3.
    mesh->GetSkinForWriting()[0] = BoneInfluence{{1.0f, 0.0f, 0.0f, 0.0f}, {3, 0, 0, 0}};
    mesh->ClearSkinCaches();
    EXPECT_NE(&mesh->GetSharedData(), held);
    EXPECT_EQ(static_cast<const BoneInfluence2*>(mesh->GetBoneInfluences(2))[0].boneIndex[0], 3);
    EXPECT_EQ(static_cast<const int32_t*>(mesh->GetBoneInfluences(1))[0], 3);
    EXPECT_EQ(held->skin2[0].boneIndex[0], 1) << "the reader's record keeps its forms";
    held->Release();
}
