/*
 * Checks light probe lookup from the geometry up to the stored asset. Most tests build a small
 * asset of five probes and two cells, then walk to the cell around a position, blend the probes by
 * their weights, and add a realtime part where a buffer is attached. Other tests look probe sets
 * up by hash, write the asset to bytes and read it back, and feed it damaged cells, which must be
 * refused on load. The last one follows the global list of enabled probe groups, which has to be
 * empty before and after.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/Lighting/LightProbeGroup.h"
#include "Runtime/Device/Lighting/LightProbes.h"
#include "tests/Runtime/Device/Lighting/LightingTestSupport.h"

namespace LightProbesTestsFile
{
// An inner cell of probes i0..i3: the rows of the inverse of the edge matrix.
Tetrahedron InnerCell(const dynamic_array<Vector3f>& positions, int i0, int i1, int i2, int i3)
{
    // Multiplying the matrix by (position - probe i3) gives the first three weights, and the
    // fourth is 1 minus their sum. The four probes must not lie in one plane, since det would be
    // 0. Neighbours are left for the caller to link.
    Tetrahedron cell;
    const int indices[4] = {i0, i1, i2, i3};
    std::memcpy(cell.indices, indices, sizeof(indices));
    const Vector3f a = positions[size_t(i0)] - positions[size_t(i3)];
    const Vector3f b = positions[size_t(i1)] - positions[size_t(i3)];
    const Vector3f c = positions[size_t(i2)] - positions[size_t(i3)];
    const float det = Dot(a, Cross(b, c));
    const Vector3f rows[3] = {Cross(b, c) / det, Cross(c, a) / det, Cross(a, b) / det};
    for (int r = 0; r < 3; ++r)
    {
        cell.matrix.Get(r, 0) = rows[r].x;
        cell.matrix.Get(r, 1) = rows[r].y;
        cell.matrix.Get(r, 2) = rows[r].z;
    }
    return cell;
}

ProbeSetHash Hash(uint8_t low, uint8_t high = 0)
{
    ProbeSetHash hash;
    // Byte 8 lets two hashes agree in their first eight bytes and still differ.
    hash.bytes[0] = low;
    hash.bytes[8] = high;
    return hash;
}

SphericalHarmonicsL2 Constant(float r, float g, float b)
{
    SphericalHarmonicsL2 sh;
    // Sets coefficient 0 of the three channels. In the flat array of 27 floats a channel takes
    // nine entries, so red starts at 0 and green at 9.
    sh.Get(0, 0) = r;
    sh.Get(1, 0) = g;
    sh.Get(2, 0) = b;
    return sh;
}

class LightProbesTest : public LightingTest
{
protected:
    void TearDown() override
    {
        // The probes are held by raw pointers and have to be destroyed here, before the base
        // fixture is taken down.
        for (LightProbes* probes : m_Probes)
            DestroyObjectWithChecks(probes, true);
        m_Probes.clear();
        LightingTest::TearDown();
    }

    // Two cells sharing the face (1, 2, 3): the corner tetrahedron at the
    // origin and the one reaching (1, 1, 1). Probe k is lit k + 1 in red.
    LightProbes& MakeTwoCells()
    {
        LightProbes& probes = MakeProbes();
        probes.m_Data.m_Positions = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(1, 1, 1)};
        Tetrahedron first = InnerCell(probes.m_Data.m_Positions, 1, 2, 3, 0);
        // neighbors[k] is the cell across the face opposite indices[k]. Both cells keep the probe
        // that is not shared in slot 3, so both links to the common face are in slot 3 as well.
        first.neighbors[3] = 1;
        Tetrahedron second = InnerCell(probes.m_Data.m_Positions, 1, 2, 3, 4);
        second.neighbors[3] = 0;
        probes.m_Data.m_Tetrahedralization.m_Tetrahedra = {first, second};
        for (int k = 0; k < 5; ++k)
            probes.m_BakedCoefficients.push_back(Constant(float(k + 1), 0, 0));
        return probes;
    }

    LightProbes& MakeProbes()
    {
        // Building the object takes three steps: produce it, give it an instance ID, name it. The
        // name turns up in the damage report tested below. The object is recorded in m_Probes so
        // that TearDown destroys it.
        LightProbes* probes = static_cast<LightProbes*>(Object::Produce(ClassID::LightProbes));
        Object::AllocateInstanceID(probes);
        probes->SetName("probes");
        m_Probes.push_back(probes);
        return *probes;
    }

    std::vector<LightProbes*> m_Probes;
};

TEST(LightProbeBarycentric, PicksThePlaneOfTheLargestNormalComponent)
{
    struct Case
    {
        float triangle[9];
        float point[3];
        // Three vertex weights, which sum to 1, and then one over twice the projected area: 1 for
        // a right triangle with legs of 1, and 1/4 for legs of 2.
        float expected[4];
    } cases[] = {
        // In the (x, y) plane; the point's height does not count.
        {{0, 0, 0, 1, 0, 0, 0, 1, 0}, {0.25f, 0.25f, 5}, {0.5f, 0.25f, 0.25f, 1}},
        // In the plane x = 0: (y, z) is used.
        {{0, 0, 0, 0, 1, 0, 0, 0, 1}, {3, 0.25f, 0.5f}, {0.25f, 0.25f, 0.5f, 1}},
        // In the plane y = 0: (x, z) with the normal's sign turned.
        {{0, 0, 0, 1, 0, 0, 0, 0, 1}, {0.25f, 7, 0.5f}, {0.25f, 0.25f, 0.5f, 1}},
        // Outside the triangle: a negative weight; twice the size: s = 1/4.
        {{0, 0, 0, 2, 0, 0, 0, 2, 0}, {3, 0, 0}, {-0.5f, 1.5f, 0, 0.25f}},
    };
    for (const Case& c : cases)
    {
        float out[4];
        CalculateBarycentricCoordinates(c.triangle, c.point, out);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(c.expected[i], out[i]) << i;
    }
}

TEST_F(LightProbesTest, APositionInsideTheHintedCellIsFoundWithoutAMove)
{
    LightProbes& probes = MakeTwoCells();
    // -1 and 7 name no cell of the two, and the search then starts at cell 0. The edges of cell 0
    // are the unit axes, so the first three weights equal the position and the fourth is 1 - 0.6 =
    // 0.4.
    for (int hint : {-1, 0, 7})
    {
        int cell = hint;
        float weights[4];
        float extra = 42.0f;
        // Starts at a value the search cannot return, so the 0 checked below must have been
        // written by the call.
        int steps = -1;
        probes.FindCell(Vector3f(0.1f, 0.2f, 0.3f), cell, weights, extra, steps);
        EXPECT_EQ(0, cell) << hint;
        EXPECT_EQ(0, steps);
        EXPECT_FLOAT_EQ(0.1f, weights[0]);
        EXPECT_FLOAT_EQ(0.2f, weights[1]);
        EXPECT_FLOAT_EQ(0.3f, weights[2]);
        EXPECT_NEAR(0.4f, weights[3], 1e-6f);
        EXPECT_EQ(42.0f, extra) << "inner cells leave the extra value";
    }
}

TEST_F(LightProbesTest, TheWalkCrossesTheFaceOppositeTheSmallestWeightAndBlendsThatCell)
{
    LightProbes& probes = MakeTwoCells();
    int cell = 0;
    float weights[4];
    float extra = 0;
    int steps = 0;
    // In cell 0 the weights are (0.6, 0.6, 0.6, -0.8). The last is the smallest, so the walk
    // crosses face 3 into cell 1, where they are (0.2, 0.2, 0.2, 0.4).
    probes.FindCell(Vector3f(0.6f, 0.6f, 0.6f), cell, weights, extra, steps);
    EXPECT_EQ(1, cell);
    EXPECT_EQ(1, steps);
    float sum = 0;
    for (float w : weights)
    {
        EXPECT_GE(w, -1e-6f);
        sum += w;
    }
    EXPECT_NEAR(1.0f, sum, 1e-5f);

    // The blend: red = sum of weight k times (probe + 1).
    float sh[27];
    // Reset, so that the interpolation has to walk by itself. It leaves the cell it found in the
    // same variable.
    cell = 0;
    probes.GetInterpolatedSH(Vector3f(0.6f, 0.6f, 0.6f), cell, weights, extra, sh, 1.0f);
    // Cell 1 holds probes 1, 2, 3 and 4, lit 2 to 5: 0.4 + 0.6 + 0.8 + 2 = 3.8.
    const float expected = weights[0] * 2 + weights[1] * 3 + weights[2] * 4 + weights[3] * 5;
    EXPECT_NEAR(expected, sh[0], 1e-5f);
    EXPECT_EQ(0.0f, sh[9]);

    // From the far cell back into the corner one.
    probes.FindCell(Vector3f(0.05f, 0.05f, 0.05f), cell, weights, extra, steps);
    // The walk started in cell 1, left there by the interpolation. Its weight 3 is -0.425 at this
    // point, which leads over the shared face.
    EXPECT_EQ(0, cell);
    EXPECT_EQ(1, steps);
}

TEST_F(LightProbesTest, APositionOutsideEveryCellStopsWhereTheWalkWouldGoRound)
{
    LightProbes& probes = MakeTwoCells();
    int cell = 0;
    float weights[4];
    float extra = 0;
    int steps = 0;
    // Beyond the corner cell's face x = 0, which has no neighbour.
    probes.FindCell(Vector3f(-1, 0.1f, 0.1f), cell, weights, extra, steps);
    EXPECT_EQ(0, cell);
    EXPECT_EQ(0, steps);
    // The weights are (-1, 0.1, 0.1, 1.8). A negative weight tells the caller that the position
    // lies outside the cell returned.
    EXPECT_LT(weights[0] < weights[3] ? weights[0] : weights[3], 0.0f);
}

TEST_F(LightProbesTest, EqualSmallestWeightsTakeTheLaterFaceUnlessTheEarlierIsStrictlySmaller)
{
    // Cell 0's weights at (-0.2, -0.2, 0.1) are (-0.2, -0.2, 0.1, 1.3): w0
    // is not strictly below w1, so face 1 is crossed.
    LightProbes& probes = MakeTwoCells();
    // Only face 1 leads on. If the tie went to face 0, the walk would find no neighbour and stop
    // with 0 steps.
    probes.m_Data.m_Tetrahedralization.m_Tetrahedra[0].neighbors[0] = -1;
    probes.m_Data.m_Tetrahedralization.m_Tetrahedra[0].neighbors[1] = 1;
    int cell = 0;
    float weights[4];
    float extra = 0;
    int steps = 0;
    probes.FindCell(Vector3f(-0.2f, -0.2f, 0.1f), cell, weights, extra, steps);
    // Only the first step matters. In cell 1 the weights are (0.45, 0.45, 0.75, -0.65), whose
    // smallest points back to cell 0, so the final count is left open.
    EXPECT_GE(steps, 1);
}

TEST_F(LightProbesTest, NoCellsOrNoPositionsGiveNoLightAndClearTheHint)
{
    LightProbes& probes = MakeTwoCells();
    probes.m_Data.m_Tetrahedralization.m_Tetrahedra.clear();
    float sh[27];
    // Filled with a value that is not zero, like the weights below, so the zeros checked
    // afterwards must have been written by the call.
    std::fill(sh, sh + 27, 9.0f);
    float weights[4] = {1, 1, 1, 1};
    float extra = 0;
    int hint = 1;
    probes.GetInterpolatedSH(Vector3f(0.1f, 0.1f, 0.1f), hint, weights, extra, sh, 1.0f);
    EXPECT_EQ(-1, hint);
    for (float value : sh)
        EXPECT_EQ(0.0f, value);
    for (float w : weights)
        EXPECT_EQ(0.0f, w);
    LightProbes& empty = MakeProbes();
    EXPECT_EQ(0, empty.GetProbeCount());
}

TEST_F(LightProbesTest, AProbesLightIsItsBakedPartPlusTheScaledRealtimePart)
{
    LightProbes& probes = MakeTwoCells();
    RealtimeProbeRecord records[5];
    // Red: constant 1, x 2, y 3, z 4.
    records[2].values[0] = 1;
    records[2].values[1] = 2;
    records[2].values[2] = 3;
    records[2].values[3] = 4;
    // The asset has five probes, so a buffer that claims four does not fit and is ignored, whether
    // or not another is attached.
    RealtimeProbeBuffer wrongCount{records, 4};
    probes.SetRealtimeProbeBuffer(&wrongCount);
    EXPECT_EQ(nullptr, probes.GetRealtimeProbeBuffer()) << "a buffer of another length is not attached";
    RealtimeProbeBuffer buffer{records, 5};
    probes.SetRealtimeProbeBuffer(&buffer);
    // The asset keeps the pointer and not a copy, so the buffer has to live for as long as it is
    // attached.
    ASSERT_EQ(&buffer, probes.GetRealtimeProbeBuffer());
    probes.SetRealtimeProbeBuffer(&wrongCount);
    EXPECT_EQ(&buffer, probes.GetRealtimeProbeBuffer()) << "the previous attachment stays";

    float sh[27];
    EXPECT_TRUE(probes.GetProbeSH(2, sh, 0.5f));
    // Probe 2 has baked red 3, and the realtime constant 1 is scaled by 0.5.
    EXPECT_FLOAT_EQ(3.0f + 0.5f, sh[0]);
    EXPECT_FLOAT_EQ(0.5f * 3, sh[1]) << "coefficient 1 takes the y term";
    EXPECT_FLOAT_EQ(0.5f * 4, sh[2]) << "coefficient 2 takes the z term";
    EXPECT_FLOAT_EQ(0.5f * 2, sh[3]) << "coefficient 3 takes the x term";
    EXPECT_EQ(0.0f, sh[4]);

    // Past the baked coefficients only the realtime part is left.
    probes.m_BakedCoefficients.resize(2);
    EXPECT_TRUE(probes.GetProbeSH(2, sh, 1.0f));
    EXPECT_FLOAT_EQ(1.0f, sh[0]);
    probes.SetRealtimeProbeBuffer(nullptr);
    EXPECT_EQ(nullptr, probes.GetRealtimeProbeBuffer());
    // The call succeeds with neither part present and gives black.
    EXPECT_TRUE(probes.GetProbeSH(2, sh, 1.0f));
    EXPECT_EQ(0.0f, sh[0]);
}

TEST_F(LightProbesTest, ProbeSetsAreFoundByHashFirstOfDuplicatesAndAbsentOnesAnswerMinusOne)
{
    LightProbes& probes = MakeTwoCells();
    // Ordered by the first word first: hash (1, 0) < (2, 0) < (0, 1).
    probes.m_Data.m_ProbeSets = {{Hash(0, 1), 0, 2}, {Hash(2), 2, 1}, {Hash(1), 3, 2}, {Hash(2), 4, 1}};
    // An entry maps a hash to an index into the probe sets. Hash(1) names set 2, which starts at
    // probe 3 and has 2 probes; index 9 is past the four sets.
    probes.m_Data.m_NonTetrahedralizedProbeSetIndexMap.entries = {{Hash(1), 2}, {Hash(5), 9}};
    // The sets were assigned directly, so the lookup has to be rebuilt before searching by hash.
    probes.RebuildProbeSetLookup();
    EXPECT_EQ(2, probes.GetProbeSetOffset(Hash(2))) << "the first of two equal hashes";
    EXPECT_EQ(0, probes.GetProbeSetOffset(Hash(0, 1)));
    EXPECT_TRUE(probes.FindProbeSet(Hash(7)) == probes.ProbeSetLookupEnd());
    // The start sits in the low 32 bits and the count in the high ones. An answer of 0xFFFFFFFF is
    // therefore a start of -1 with a count of 0.
    EXPECT_EQ(uint64_t(3) | uint64_t(2) << 32, probes.GetNonTetrahedralizedProbeSet(Hash(1)));
    EXPECT_EQ(uint64_t(0xFFFFFFFFu), probes.GetNonTetrahedralizedProbeSet(Hash(3)));
    EXPECT_EQ(uint64_t(0xFFFFFFFFu), probes.GetNonTetrahedralizedProbeSet(Hash(5))) << "an index past the sets";
}

TEST_F(LightProbesTest, TheStoredFormKeepsEveryArrayAndTheMatrixInRowOrder)
{
    LightProbes& probes = MakeTwoCells();
    probes.m_Data.m_Tetrahedralization.m_HullRays = {Vector3f(-1, 0, 0)};
    probes.m_Data.m_ProbeSets = {{Hash(3), 0, 5}};
    probes.m_Data.m_NonTetrahedralizedProbeSetIndexMap.entries = {{Hash(4), 0}};
    // The value equals its own storage index, so any change of order shows up.
    for (int i = 0; i < 12; ++i)
        probes.m_Data.m_Tetrahedralization.m_Tetrahedra[1].matrix.m_Data[i] = float(i);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(probes), bytes, 0));
    LightProbes& copy = MakeProbes();
    ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(copy), bytes, 0));
    EXPECT_EQ(5, copy.GetProbeCount());
    ASSERT_EQ(2, copy.GetTetrahedronCount());
    const Tetrahedron& cell = copy.m_Data.m_Tetrahedralization.m_Tetrahedra[1];
    EXPECT_EQ(4, cell.indices[3]);
    EXPECT_EQ(0, cell.neighbors[3]);
    // This alone would also pass if writing and reading shared the same wrong order, which is why
    // the raw bytes are searched below.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(float(i), cell.matrix.m_Data[i]);
    EXPECT_EQ(1u, copy.m_Data.m_Tetrahedralization.m_HullRays.size());
    EXPECT_EQ(5u, copy.m_BakedCoefficients.size());
    EXPECT_EQ(4.0f, copy.m_BakedCoefficients[3].sh[0]);
    ASSERT_EQ(1u, copy.m_Data.m_NonTetrahedralizedProbeSetIndexMap.entries.size());

    // Column storage written row by row: e00 (index 0), e01 (index 3), e02
    // (index 6), e03 (index 9), then e10 (index 1).
    float stored[12];
    const float* data = cell.matrix.m_Data;
    // A 3 by 4 matrix stored by columns has row r, column c at index r + 3 * c. Row 0 is therefore
    // 0, 3, 6, 9.
    const int order[12] = {0, 3, 6, 9, 1, 4, 7, 10, 2, 5, 8, 11};
    for (int i = 0; i < 12; ++i)
        stored[i] = data[order[i]];
    // The twelve floats have to appear in the stream as one unbroken run.
    const uint8_t* found = std::search(bytes.begin(), bytes.end(), reinterpret_cast<const uint8_t*>(stored),
                                       reinterpret_cast<const uint8_t*>(stored) + sizeof(stored));
    EXPECT_NE(bytes.end(), found);
}

TEST_F(LightProbesTest, StoredCellsThatNameWhatIsNotThereAreRefusedWithTheAssetsName)
{
    struct Case
    {
        // Fields 0 to 3 are the cell's probe indices, 4 to 7 its neighbours. With five probes
        // index 5 is one too many, and with two cells neighbour 2 is. An index of -1 in slot 3
        // makes cell 1 an outer cell, which needs a hull ray for its first probe, and this asset
        // has none.
        int cell, field, value;
        const char* message;
    } cases[] = {
        {0, 0, 5, "cell 0 names probe 5 of 5"},
        {1, 3, -1, "cell 1 needs the hull ray of probe 1 of 0"},
        {1, 4 + 2, 2, "cell 1 names neighbour 2 of 2 cells"},
        {0, 4 + 0, -3, "cell 0 names neighbour -3 of 2 cells"},
    };
    for (const Case& c : cases)
    {
        LightProbes& probes = MakeTwoCells();
        Tetrahedron& cell = probes.m_Data.m_Tetrahedralization.m_Tetrahedra[size_t(c.cell)];
        (c.field < 4 ? cell.indices[c.field] : cell.neighbors[c.field - 4]) = c.value;
        dynamic_array<uint8_t> bytes;
        ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(probes), bytes, 0));
        LightProbes& copy = MakeProbes();
        // Created before the read so that it catches the message. Reading itself still succeeds.
        ReportCollector reports;
        ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(copy), bytes, 0));
        ASSERT_EQ(1u, ReportCollector::Messages().size());
        EXPECT_EQ(std::string("The light probes 'probes' are damaged (") + c.message + "); they light nothing",
                  ReportCollector::Messages()[0]);
        // Refusal drops the cells but keeps the probes, so later lookups take the path without
        // cells and clear the hint.
        EXPECT_EQ(0, copy.GetTetrahedronCount());
        EXPECT_EQ(5, copy.GetProbeCount());
        int hint = 0;
        float sh[27];
        copy.GetInterpolatedSH(Vector3f(0.1f, 0.1f, 0.1f), hint, sh, 1.0f);
        EXPECT_EQ(-1, hint);
    }
}

TEST_F(LightProbesTest, EnabledGroupsAreListedLatestFirst)
{
    LightProbeGroupList& list = GetLightProbeGroupList();
    // The list is a ring with a head entry that has no group, so an empty list points to itself.
    // The checks below count on no other group being linked.
    ASSERT_EQ(&list, list.next) << "no group is enabled before the test";
    LightProbeGroup& first = *MakeGameObject("first", "LightProbeGroup").QueryComponent<LightProbeGroup>();
    LightProbeGroup& second = *MakeGameObject("second", "LightProbeGroup").QueryComponent<LightProbeGroup>();
    ASSERT_TRUE(first.IsInEnabledList());
    // A group is linked at the head when it becomes enabled, so the one made last comes first.
    EXPECT_EQ(&second, list.next->owner);
    EXPECT_EQ(&first, list.next->next->owner);
    first.SetEnabled(false);
    EXPECT_FALSE(first.IsInEnabledList());
    EXPECT_EQ(&second, list.next->owner);
    // After the second group the ring is back at the head, so the first was taken out without
    // breaking the links.
    EXPECT_EQ(&list, list.next->next);
    first.RemoveFromManager();
    EXPECT_EQ(&second, list.next->owner) << "removing an unlinked group changes nothing";
    // Leaves the list empty, as the assertion at the start needs it.
    second.SetEnabled(false);
    EXPECT_EQ(&list, list.next);
}
} // namespace LightProbesTestsFile
