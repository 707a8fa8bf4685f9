/*
 * Turns the screen heights of LOD levels into switch distances, then picks the active levels for a
 * camera as a bit mask with a fade value. AddLODGroup derives a record per group, and ComputeLODs
 * reads those records with the camera's parameters and the current time. Its results are kept per
 * camera key, so a repeated call with the same key gives a new choice only when the time has moved
 * on by more than a millisecond. Purging, removing and resizing act on the same per-camera states.
 */
#include <gtest/gtest.h>

#include "Runtime/Rendering/Renderers/LODGroup.h"
#include "Runtime/Rendering/Renderers/LODGroupSet.h"

namespace
{
// The same width applies to all three levels. The defaults give no fade, so exactly one level is
// active at a time.
LODGroupDesc ThreeLevels(float width = 0.0f, int fadeMode = kLODFadeNone)
{
    LODGroupDesc desc;
    desc.fadeMode = fadeMode;
    desc.levels = {{0.6f, width}, {0.3f, width}, {0.1f, width}};
    return desc;
}

// The camera at distance d from the group at the origin, looking at it.
LODCameraParameters CameraAt(float d)
{
    LODCameraParameters params;
    params.position = Vector3f(0, 0, -d);
    return params;
}

// Only its address matters: it stands for one camera when the states are looked up.
int s_LODCameraKey = 0;
} // namespace

TEST(LODGroupSet, SwitchDistancesAndLevelChoiceFollowTheScreenHeights)
{
    LODGroupSet set;
    const int group = set.AddLODGroup(ThreeLevels());
    const LODGroupRecord& record = set.GetRecord(group);
    // Each distance is 1 divided by the level's height: 1 / 0.6 = 1.6667, 1 / 0.3 = 3.3333 and 1 /
    // 0.1 = 10.
    EXPECT_NEAR(record.switchDistances[0], 1.6667f, 1e-3f);
    EXPECT_NEAR(record.switchDistances[1], 3.3333f, 1e-3f);
    EXPECT_NEAR(record.switchDistances[2], 10.0f, 1e-4f);

    // The distance is scaled by 2 * tan(30 degrees), about 1.155, before it is compared. So 1.0
    // becomes 1.15 (level 0), 2.5 becomes 2.89 (level 1), 5.0 becomes 5.77 (level 2), and 9.0
    // becomes 10.39, past the last switch at 10, which sets the bit after the last level.
    const struct
    {
        float distance;
        uint8_t mask;
    } cases[] = {{1.0f, 0b001}, {2.5f, 0b010}, {5.0f, 0b100}, {9.0f, 0b1000}};
    double now = 1.0;
    for (const auto& c : cases)
    {
        // All cases share one camera key, so the time must advance or the first mask would be
        // kept.
        now += 1.0;
        const LODDataArray data = set.ComputeLODs(&s_LODCameraKey, CameraAt(c.distance), 0.016f, now);
        EXPECT_EQ(data.activeMasks[group], c.mask) << c.distance;
    }
}

TEST(LODGroupSet, TheMaximumLevelSkipsFinerLevels)
{
    LODGroupSet set;
    set.m_MaximumLODLevel = 1;
    const int group = set.AddLODGroup(ThreeLevels());
    // At 0.5 the scaled distance is about 0.58, which would choose level 0. The maximum of 1 moves
    // the choice to level 1.
    const LODDataArray data = set.ComputeLODs(&s_LODCameraKey, CameraAt(0.5f), 0.016f, 10.0);
    EXPECT_EQ(data.activeMasks[group], 0b010);

    // A maximum above the group's levels shows none of them, near or far.
    set.m_MaximumLODLevel = 5;
    double now = 10.0;
    for (const bool orthographic : {false, true})
        for (const float distance : {0.5f, 50.0f})
        {
            LODCameraParameters params = CameraAt(distance);
            params.orthographic = orthographic;
            params.orthographicSize = distance;
            now += 1.0;
            const LODDataArray shown = set.ComputeLODs(&s_LODCameraKey, params, 0.016f, now);
            // Only the three real levels are tested; the bit above them is left open.
            EXPECT_EQ(shown.activeMasks[group] & 0b111, 0) << distance << (orthographic ? " orthographic" : "");
        }
}

TEST(LODGroupSet, CrossFadeBandsHoldTwoLevelsAndSplitTheFade)
{
    LODGroupSet set;
    const int group = set.AddLODGroup(ThreeLevels(0.1f, kLODFadeCrossFade));
    const float p = set.GetRecord(group).fadeParams[1];
    ASSERT_GT(p, 0.0f);
    // Just inside level 1's far edge: r below the band width.
    const float scaled = set.GetRecord(group).switchDistances[1] - p * 0.5f;
    // Undoes the scaling by 2 * tan(30 degrees) to get the camera distance that lands in the
    // middle of the band.
    const float distance = scaled / (2.0f * std::tan(3.1415927f / 6.0f));
    const LODDataArray data = set.ComputeLODs(&s_LODCameraKey, CameraAt(distance), 0.016f, 20.0);
    // Levels 1 and 2 are both active inside the band, and halfway through it the fade is 0.5.
    EXPECT_EQ(data.activeMasks[group], 0b110);
    const float f = data.fadeValues[group];
    EXPECT_NEAR(f, 0.5f, 0.01f);
    const float finer = ComputeLODFade(group, 0b010, data.activeMasks, data.fadeValues);
    const float coarser = ComputeLODFade(group, 0b100, data.activeMasks, data.fadeValues);
    EXPECT_NEAR(finer + coarser, 1.0f, 0.01f);
    // A fade belongs to a renderer in just one of the two levels. One that is in both, or in none,
    // gets 0.
    EXPECT_EQ(ComputeLODFade(group, 0b110, data.activeMasks, data.fadeValues), 0.0f);
    EXPECT_EQ(ComputeLODFade(group, 0, data.activeMasks, data.fadeValues), 0.0f);
}

TEST(LODGroupSet, UpdatesWithinAMillisecondKeepTheMasks)
{
    LODGroupSet set;
    const int group = set.AddLODGroup(ThreeLevels());
    set.ComputeLODs(&s_LODCameraKey, CameraAt(1.0f), 0.016f, 30.0);
    // Half a millisecond later the camera is far enough away for 0b1000, but the mask from
    // distance 1.0 stays.
    const LODDataArray data = set.ComputeLODs(&s_LODCameraKey, CameraAt(9.0f), 0.016f, 30.0005);
    EXPECT_EQ(data.activeMasks[group], 0b001);
}

TEST(LODGroupSet, RemovingAGroupMovesTheLastIntoItsPlace)
{
    LODGroupSet set;
    const int a = set.AddLODGroup(ThreeLevels());
    LODGroupDesc far = ThreeLevels();
    far.worldReferencePoint = Vector3f(0, 0, 100);
    set.AddLODGroup(far);
    set.RemoveLODGroup(a);
    // The count includes an entry that is no added group: two groups make 3, and removing one
    // leaves 2. The index a now refers to the group that was last.
    EXPECT_EQ(set.GetGroupCount(), 2);
    EXPECT_EQ(set.GetRecord(a).worldReferencePoint.z, 100.0f);
}

TEST(LODGroupSet, CameraStatesNotUpdatedWithinTheCrossFadeDurationArePurged)
{
    LODGroupSet set;
    set.AddLODGroup(ThreeLevels());
    int otherCamera = 0;
    set.ComputeLODs(&s_LODCameraKey, CameraAt(1.0f), 0.016f, 10.0);
    set.ComputeLODs(&otherCamera, CameraAt(1.0f), 0.016f, 10.4);
    EXPECT_EQ(set.GetCameraStateCount(), 2);
    set.PurgeStaleCameras(10.45);
    EXPECT_EQ(set.GetCameraStateCount(), 2) << "0.45 s is within the 0.5 s cross-fade";
    // The first state is now 0.6 s old and goes; the other is 0.2 s old and stays.
    set.PurgeStaleCameras(10.6);
    EXPECT_EQ(set.GetCameraStateCount(), 1) << "the first camera went stale";
    set.RemoveCamera(&otherCamera);
    EXPECT_EQ(set.GetCameraStateCount(), 0);
}

TEST(LODGroupSet, SetsTakeFreeManagerIndicesAndResizeTheirRecords)
{
    EXPECT_EQ(GetLODGroupManager().GetManagerIndex(), 0);
    std::vector<LODGroupSet*> managers;
    // This expects no other set to be alive, so a set left over from another test would show up in
    // the list.
    CollectLODGroupManagers(&s_LODCameraKey, managers, 0);
    EXPECT_EQ(managers, (std::vector<LODGroupSet*>{&GetLODGroupManager()}));
    int first = 0;
    {
        LODGroupSet a;
        LODGroupSet b;
        first = a.GetManagerIndex();
        EXPECT_GE(first, 1);
        EXPECT_NE(b.GetManagerIndex(), first);

        a.ComputeLODs(&s_LODCameraKey, CameraAt(1.0f), 0.016f, 1.0);
        a.Resize(4);
        EXPECT_EQ(a.GetGroupCount(), 4);
        // The time is the same as in the first call, so no new choice is due, yet the camera's
        // arrays must still grow to 4 entries.
        const LODDataArray data = a.ComputeLODs(&s_LODCameraKey, CameraAt(1.0f), 0.016f, 1.0);
        EXPECT_EQ(data.count, 4) << "camera states follow the new count";
        a.Clear();
        EXPECT_EQ(a.GetGroupCount(), 1);
    }
    // Both sets ended with the scope, b before a, so two indices are free and the new set gets the
    // one a had.
    LODGroupSet again;
    EXPECT_EQ(again.GetManagerIndex(), first) << "a freed index is taken again";
}
