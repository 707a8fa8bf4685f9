/*
 * Checks a recorder that stores timestamped frames and plays them back by time. The tests push
 * frames carrying one recognisable int, then compare the indices, the times and the int read back.
 * A frame count of 0 keeps every frame these tests record, while a positive count makes a ring
 * with that many slots. SetFrameCount comes before recording, since without it nothing is stored.
 * Recording and seeking both move the cursor, and the next recording goes on from there.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Simulation/Animation/AvatarPlayback.h"

namespace
{
// Records one int per frame so each snapshot says which frame it was.
void Record(AvatarPlayback& playback, int value, float deltaTime)
{
    // The address is that of a parameter that ends with this call, so the tests that read values
    // back later rely on RecordFrame keeping the bytes themselves.
    playback.RecordFrame(&value, sizeof(value), deltaTime);
}

int ValueOf(const void* snapshot)
{
    // No test records -1, so a missing snapshot can't pass for a recorded frame.
    return snapshot != nullptr ? *static_cast<const int*>(snapshot) : -1;
}
} // namespace

TEST(AvatarPlaybackTest, WithoutStorageNothingIsRecordedAndEveryQueryIsEmpty)
{
    AvatarPlayback playback;
    EXPECT_EQ(playback.GetFrameCount(), -1);
    testing::internal::CaptureStdout();
    Record(playback, 1, 0.1f);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("Could not record Animator. Frame allocation has failed."), std::string::npos) << output;
    // An arbitrary marker: a seek that finds no frame must leave the caller's time as it was.
    float frameTime = 42.0f;
    EXPECT_EQ(playback.SeekFrame(1.0f, frameTime), nullptr);
    EXPECT_EQ(frameTime, 42.0f);
    EXPECT_EQ(playback.GetCursorTime(), -1.0f);
    EXPECT_EQ(playback.GetStopTime(), -1.0f);
    EXPECT_EQ(playback.GetStartIndex(), -1);
    EXPECT_EQ(playback.GetStopIndex(), -1);
    EXPECT_EQ(playback.GetCursorIndex(), -1);
}

TEST(AvatarPlaybackTest, TheFirstFrameIsAtZeroAndLaterOnesAddTheirDeltas)
{
    for (int32_t frameCount : {0, 4})
    {
        SCOPED_TRACE(frameCount);
        AvatarPlayback playback;
        playback.SetFrameCount(frameCount);
        // The first delta is ignored: 0.5 still gives time 0. The next two add 0.25 and 0.5, which
        // makes 0.75.
        Record(playback, 10, 0.5f);
        EXPECT_EQ(playback.GetStartIndex(), 0);
        EXPECT_EQ(playback.GetStopIndex(), 0);
        EXPECT_EQ(playback.GetCursorIndex(), 0);
        EXPECT_EQ(playback.GetCursorTime(), 0.0f);
        Record(playback, 11, 0.25f);
        Record(playback, 12, 0.5f);
        EXPECT_EQ(playback.GetStopIndex(), 2);
        EXPECT_FLOAT_EQ(playback.GetStopTime(), 0.75f);
        EXPECT_FLOAT_EQ(playback.GetCursorTime(), 0.75f);
    }
}

TEST(AvatarPlaybackTest, ARingOverwritesItsOldestFrame)
{
    AvatarPlayback playback;
    playback.SetFrameCount(3);
    // The frames get times 0, 1, 2 and 3. The fourth wraps into slot 0, so the oldest one left is
    // in slot 1, and times are not shifted back when a frame drops out.
    for (int frame = 0; frame < 4; ++frame)
        Record(playback, 100 + frame, 1.0f);
    EXPECT_EQ(playback.GetStartIndex(), 1);
    EXPECT_EQ(playback.GetStopIndex(), 0);
    EXPECT_EQ(playback.GetCursorIndex(), 0);
    EXPECT_EQ(playback.GetStoredFrameCount(), 3u);
    // Slot 0 now holds the fourth frame; the first one's snapshot was freed.
    EXPECT_EQ(ValueOf(playback.GetSnapshot(0)), 103);
    EXPECT_FLOAT_EQ(playback.GetStopTime(), 3.0f);
}

TEST(AvatarPlaybackTest, SeekingFindsTheLastFrameAtOrBeforeTheTime)
{
    struct Case
    {
        int32_t frameCount;
        int recordings;
        float time;
        int expectedValue;
        float expectedTime;
    };
    // Frames at 0, 1, 2, ...; the ring of 3 after 5 recordings keeps 2, 3, 4.
    const Case cases[] = {
        {0, 4, -5.0f, 100, 0.0f}, {0, 4, 0.0f, 100, 0.0f}, {0, 4, 1.5f, 101, 1.0f},
        {0, 4, 2.0f, 102, 2.0f},  {0, 4, 9.0f, 103, 3.0f}, {3, 5, 0.5f, 102, 2.0f},
        {3, 5, 3.5f, 103, 3.0f},  {3, 5, 4.0f, 104, 4.0f}, {3, 5, 7.0f, 104, 4.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "ring " << c.frameCount << " time " << c.time);
        AvatarPlayback playback;
        playback.SetFrameCount(c.frameCount);
        for (int frame = 0; frame < c.recordings; ++frame)
            Record(playback, 100 + frame, 1.0f);
        // No case expects -1, so a seek that never writes the time fails below.
        float frameTime = -1.0f;
        EXPECT_EQ(ValueOf(playback.SeekFrame(c.time, frameTime)), c.expectedValue);
        EXPECT_FLOAT_EQ(frameTime, c.expectedTime);
        EXPECT_FLOAT_EQ(playback.GetCursorTime(), c.expectedTime);
    }
}

TEST(AvatarPlaybackTest, ARingRecordsOnAfterTheSoughtFrame)
{
    AvatarPlayback playback;
    playback.SetFrameCount(4);
    // Slots 0 to 3 hold times 0 to 3. Seeking to 1 puts the cursor on slot 1, so the next frame
    // lands in slot 2 at 1 + 0.5 = 1.5 and becomes the last one, dropping the old frames at 2 and
    // 3 from the recording.
    for (int frame = 0; frame < 4; ++frame)
        Record(playback, 100 + frame, 1.0f);
    float frameTime = 0.0f;
    playback.SeekFrame(1.0f, frameTime);
    Record(playback, 200, 0.5f);
    EXPECT_EQ(playback.GetCursorIndex(), 2);
    EXPECT_EQ(playback.GetStopIndex(), 2);
    EXPECT_FLOAT_EQ(playback.GetStopTime(), 1.5f);
    EXPECT_EQ(ValueOf(playback.GetSnapshot(2)), 200);
}

TEST(AvatarPlaybackTest, RecordingAfterAClearStartsAfresh)
{
    for (int32_t frameCount : {0, 2})
    {
        SCOPED_TRACE(frameCount);
        AvatarPlayback playback;
        playback.SetFrameCount(frameCount);
        Record(playback, 1, 1.0f);
        Record(playback, 2, 1.0f);
        // In the ring of 2 this third frame wraps into slot 0 and moves the start to slot 1, so
        // the start index of 0 checked after the clear shows a real restart.
        Record(playback, 3, 1.0f);
        playback.Clear();
        // The indices stay but name nothing: no query reads a freed frame.
        EXPECT_EQ(playback.GetStoredFrameCount(), 0u);
        EXPECT_EQ(playback.GetCursorTime(), -1.0f);
        float frameTime = 0.0f;
        EXPECT_EQ(playback.SeekFrame(1.0f, frameTime), nullptr);
        Record(playback, 4, 1.0f);
        EXPECT_EQ(playback.GetStartIndex(), 0);
        EXPECT_EQ(playback.GetCursorTime(), 0.0f);
        EXPECT_EQ(ValueOf(playback.GetSnapshot(0)), 4);
    }
}
