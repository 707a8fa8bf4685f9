/*
 * Checks the frame statistics, both on their own and as a device updates them. Draws and batch
 * calls add to a set of counters, which can be reset, or saved and later restored, while the
 * screen settings and the timer survive a reset. The expected numbers can be worked out by hand
 * from the arguments passed in.
 */
#include <gtest/gtest.h>

#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"

TEST(GfxDeviceStats, ScreenMemoryEstimate)
{
    GfxDeviceStats stats;
    EXPECT_EQ(stats.GetScreenBytes(), 49152);
    stats.SetScreenParams(1024, 768, 4, 4, 4, 0);
    // 1024 * 768 = 786432 pixels at 4 + 4 + 4 = 12 bytes each. A sample count of 0 is treated as
    // 1.
    EXPECT_EQ(stats.GetScreenBytes(), 9437184);
    stats.SetScreenParams(1024, 768, 4, 4, 4, 4);
    // With four samples, two of the three parts are multiplied: 4 * 4 + 4 * 4 + 4 = 36 bytes per
    // pixel.
    EXPECT_EQ(stats.GetScreenBytes(), 28311552);
    // Negative sizes keep the stored ones.
    stats.SetScreenParams(1024, 768, -1, -1, -1, -1);
    EXPECT_EQ(stats.GetScreenBytes(), 28311552);
}

TEST(GfxDeviceStats, PrimitiveCountsByTopology)
{
    // A quad counts as two triangles, so 8 vertices give 4. A strip gives its count minus 2, and a
    // single vertex must give 0, because the unsigned subtraction would wrap to a huge number. An
    // unknown topology gives 0.
    const struct
    {
        int topology;
        uint32_t count, primitives;
    } cases[] = {{kPrimitiveTriangles, 9, 3},
                 {kPrimitiveTriangleStrip, 3, 1},
                 {kPrimitiveQuads, 8, 4},
                 {kPrimitiveLines, 6, 3},
                 {kPrimitiveLineStrip, 5, 4},
                 {kPrimitivePoints, 7, 7},
                 {7, 30, 0},
                 {kPrimitiveTriangleStrip, 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(GetPrimitiveCount(c.topology, c.count), c.primitives) << c.topology;
}

TEST(GfxDeviceStats, ResetKeepsTheTimerAndScreen)
{
    GfxDeviceRecording device(false);
    device.GetFrameStats().SetScreenParams(10, 10, 4, 4, 4, 0);
    device.BeginStatsTimer();
    device.AddSetPassCall();
    device.ResetFrameStats();
    // The reset happens in the middle of a running measurement, so it must clear the counters
    // without stopping the timer.
    EXPECT_TRUE(device.GetFrameStats().IsTimerRunning());
    EXPECT_EQ(device.GetFrameStats().GetCounters().setPassCalls, 0u);
    EXPECT_EQ(device.GetFrameStats().GetScreenWidth(), 10);
}

TEST(GfxDeviceStats, SaveAndRestoreUndoADynamicBatch)
{
    GfxDeviceRecording device(false);
    device.AddDynamicBatchStats(10, 30, 2);
    device.SaveStats();
    device.AddDynamicBatchStats(5, 6, 1);
    EXPECT_EQ(device.GetFrameStats().GetCounters().dynamicBatches, 2u);
    // Restoring brings back the whole snapshot, so the batch of 5 primitives and 6 vertices
    // vanishes from all four counters, not just from the batch count.
    device.RestoreStats();
    const GfxDeviceStats::Counters& c = device.GetFrameStats().GetCounters();
    EXPECT_EQ(c.dynamicBatches, 1u);
    EXPECT_EQ(c.dynamicBatchedObjects, 2u);
    EXPECT_EQ(c.dynamicBatchedPrimitives, 10u);
    EXPECT_EQ(c.dynamicBatchedVertices, 30u);
    // Counting goes on normally after a restore, and static batches have counters of their own.
    device.AddStaticBatchStats(4, 8, 3);
    EXPECT_EQ(device.GetFrameStats().GetCounters().staticBatchedObjects, 3u);
}

TEST(GfxDeviceStats, DrawBuffersCountsOperationsAndRanges)
{
    GfxDeviceRecording device(false);
    VertexDeclaration* declaration = device.GetVertexDeclaration(VertexChannelLayout());
    DrawBuffersRange ranges[2];
    ranges[0].topology = kPrimitiveTriangles;
    ranges[0].vertexCount = 6;
    ranges[1].topology = kPrimitiveLines;
    ranges[1].vertexCount = 4;
    device.DrawBuffers(nullptr, nullptr, 0, ranges, 2, declaration, ChannelAssigns());
    const GfxDeviceStats::Counters& c = device.GetFrameStats().GetCounters();
    // One call is one operation, but each range counts as a draw call. The primitives are 6 / 3 =
    // 2 triangles plus 4 / 2 = 2 lines, and the vertices 6 + 4 = 10.
    EXPECT_EQ(c.drawOperations, 1u);
    EXPECT_EQ(c.drawCalls, 2u);
    EXPECT_EQ(c.primitives, 4u);
    EXPECT_EQ(c.primitivesSecond, 4u);
    EXPECT_EQ(c.vertices, 10u);
    // Without a declaration nothing is drawn.
    device.DrawBuffers(nullptr, nullptr, 0, ranges, 2, nullptr, ChannelAssigns());
    EXPECT_EQ(device.GetFrameStats().GetCounters().drawCalls, 2u);
}
