/*
 * Exercises a command stream in which one side writes blocks and submits them while the other
 * reads the same blocks and releases them. Each side derives positions from size and alignment, so
 * the reads here repeat the writer's calls with the same values in the same order. The first tests
 * run both sides on one thread, over threaded, growable and from-memory streams, to pin down exact
 * offsets, sizes and refusals. The later ones put the writer or the reader on a second thread and
 * compare what arrives with deterministic contents.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Core/Threads/Thread.h"
#include "Core/Threads/ThreadedCommandStream.h"
#include "tests/Core/Threads/ThreadTestUtilities.h"

namespace
{
// Gives the byte distance from the start of the stream's buffer. The pointer must lie in that
// buffer, so a null block has to be ruled out before the call.
uint32_t OffsetIn(const ThreadedCommandStream& stream, const void* pointer)
{
    return static_cast<uint32_t>(static_cast<const char*>(pointer) - static_cast<const char*>(stream.GetBuffer()));
}

// The first block starts at offset 0 and the second goes behind it if it fits. With 40 and 32
// bytes the second would cover 40 to 72 in a ring of 64, so it moves to 0; with 60 and an
// alignment of 8 the start itself rounds up to 64.
struct WrapCase
{
    uint32_t ringSize;
    uint32_t firstSize;
    uint32_t secondSize;
    uint32_t secondAlignment;
    uint32_t expectedOffset;
};

TEST(ThreadedCommandStream, BlockCrossingTheEndIsPlacedAtOffsetZeroOnBothSides)
{
    const WrapCase cases[] = {
        {64, 40, 32, 4, 0},  // would end at 72: moved to the start
        {64, 32, 32, 4, 32}, // ends exactly at the end: stays
        {64, 60, 4, 4, 60},  // the last word
        {64, 60, 4, 8, 0},   // alignment pushes it to the end: moved
        {100, 96, 8, 16, 0}, // ring size not a multiple of the alignment
    };
    for (const WrapCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "ring " << c.ringSize << ", blocks " << c.firstSize << " and " << c.secondSize << "@"
                                        << c.secondAlignment);
        ThreadedCommandStream stream(ThreadedCommandStream::kModeThreaded, c.ringSize);
        void* first = stream.GetWriteDataPointer(c.firstSize, 4);
        ASSERT_EQ(first, stream.GetBuffer());
        std::memset(first, 0xAA, c.firstSize);
        stream.WriteSubmitData();
        ASSERT_EQ(stream.GetReadDataPointer(c.firstSize, 4), stream.GetBuffer());
        // A second block moved to offset 0 overlaps the first one's bytes. They must be released
        // here, or the write below would wait for room on the only thread that could free it.
        stream.ReadReleaseData();

        void* second = stream.GetWriteDataPointer(c.secondSize, c.secondAlignment);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(OffsetIn(stream, second), c.expectedOffset);
        std::memset(second, 0x5B, c.secondSize);
        stream.WriteSubmitData();

        const void* read = stream.GetReadDataPointer(c.secondSize, c.secondAlignment);
        ASSERT_EQ(read, second);
        EXPECT_EQ(static_cast<const unsigned char*>(read)[c.secondSize - 1], 0x5B);
        stream.ReadReleaseData();

        // Both sides go on in step after the wrap.
        stream.WriteValueType<uint32_t>(0xC0FFEE);
        stream.WriteSubmitData();
        EXPECT_EQ(stream.ReadValueType<uint32_t>(), 0xC0FFEEu);
        stream.ReadReleaseData();
    }
}

TEST(ThreadedCommandStream, BlockLargerThanTheRingIsRefusedInsteadOfWaitingForever)
{
    ThreadedCommandStream stream(ThreadedCommandStream::kModeThreaded, 128);
    // 129 bytes do not fit in 128 even when the ring is empty, so no release could ever help. The
    // refusal is a null block plus a message on standard output, hence the capture around the
    // call.
    testing::internal::CaptureStdout();
    void* block = stream.GetWriteDataPointer(129, 4);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(block, nullptr);
    EXPECT_NE(output.find("does not fit"), std::string::npos) << output;
    // The stream is still usable.
    stream.WriteValueType<uint32_t>(5);
    stream.WriteSubmitData();
    EXPECT_EQ(stream.ReadValueType<uint32_t>(), 5u);
}

// Both expected values are totals after the step: the buffer's capacity, and the end of the last
// block with alignment gaps counted in. The block of 8 starts at 17188 rounded up to 17192 and
// ends at 17200.
struct GrowthStep
{
    uint32_t size;
    uint32_t alignment;
    uint32_t expectedBufferSize;
    uint32_t expectedAllocatedSize;
};

unsigned char GrowthByte(size_t step, uint32_t offset)
{
    return static_cast<unsigned char>(offset * 7u + step * 29u);
}

// The buffer grows by at least 8192 bytes and at least the block's size, and by more when
// alignment puts the start past the old end. The last block starts at 25380 rounded up to 25392
// and ends at 34392, which is 9008 beyond the capacity of 25384.
TEST(ThreadedCommandStream, GrowableStreamGrowsByAtLeastTheStepAndKeepsItsBytes)
{
    // clang-format off
    const GrowthStep steps[] = {
        {100, 4, 8192, 100},              // the first block allocates one step
        {9000, 4, 8192 + 9000, 9100},     // larger than the step: grows by the block
        {8088, 4, 17192, 17188},          // fits: no growth
        {8, 8, 17192 + 8192, 17200},      // aligned to the old end: one more step
        {8180, 4, 25384, 25380},
        {9000, 16, 25384 + 9008, 34392},  // starts past the old end: grows to cover it
    };
    // clang-format on
    ThreadedCommandStream stream(ThreadedCommandStream::kModeGrowable, 0);
    EXPECT_EQ(stream.GetBuffer(), nullptr);
    EXPECT_EQ(stream.GetAllocatedSize(), 0u);
    for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i)
    {
        unsigned char* block = static_cast<unsigned char*>(stream.GetWriteDataPointer(steps[i].size, steps[i].alignment));
        ASSERT_NE(block, nullptr) << "step " << i;
        for (uint32_t k = 0; k < steps[i].size; ++k)
            block[k] = GrowthByte(i, k);
        // The limit for unstreamed blocks is half the buffer, so it reveals the capacity: 17192
        // gives 8596.
        EXPECT_EQ(stream.GetMaxNonStreamedSize(), steps[i].expectedBufferSize / 2) << "step " << i;
        EXPECT_EQ(stream.GetAllocatedSize(), steps[i].expectedAllocatedSize) << "step " << i;
    }
    stream.WriteSubmitData();

    for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i)
    {
        const unsigned char* block = static_cast<const unsigned char*>(stream.GetReadDataPointer(steps[i].size, steps[i].alignment));
        ASSERT_NE(block, nullptr) << "step " << i;
        for (uint32_t k = 0; k < steps[i].size; ++k)
            ASSERT_EQ(block[k], GrowthByte(i, k)) << "step " << i << " byte " << k;
    }

    // Reuse keeps the memory.
    void* buffer = stream.GetBuffer();
    // The reset takes the write position back to the start but keeps the buffer and its grown
    // capacity. Destroy, further down, is what gives the buffer up.
    stream.ResetGrowable();
    EXPECT_EQ(stream.GetAllocatedSize(), 0u);
    EXPECT_EQ(stream.GetBuffer(), buffer);
    EXPECT_EQ(stream.GetWriteDataPointer(16, 4), buffer);
    EXPECT_EQ(stream.GetMaxNonStreamedSize(), 34392u / 2);

    stream.Destroy();
    EXPECT_EQ(stream.GetBuffer(), nullptr);
    EXPECT_EQ(stream.GetAllocatedSize(), 0u);
}

TEST(ThreadedCommandStream, StreamFromMemoryReadsExactlyItsBytesWithoutWaiting)
{
    // 25 words make the 100 bytes expected below. The last one holds 24 * 3 + 1 = 73, checked
    // again after Destroy to show that the array was left alone.
    uint32_t memory[25];
    for (uint32_t i = 0; i < 25; ++i)
        memory[i] = i * 3 + 1;
    ThreadedCommandStream stream;
    stream.CreateFromMemory(memory, sizeof(memory));
    EXPECT_EQ(stream.GetBuffer(), memory);
    EXPECT_EQ(stream.GetAllocatedSize(), 100u);
    for (uint32_t i = 0; i < 25; ++i)
        ASSERT_EQ(stream.ReadValueType<uint32_t>(), i * 3 + 1);

    // Past the end there is no writer to wait for.
    testing::internal::CaptureStdout();
    const void* past = stream.GetReadDataPointer(4, 4);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(past, nullptr);
    EXPECT_NE(output.find("past the end"), std::string::npos) << output;

    // The memory is the caller's.
    stream.Destroy();
    EXPECT_EQ(memory[24], 73u);
}

// totalSize covers the length word, gaps, chunks and markers, but not the word written after them.
// With alignment 8 and chunks of 4, the length is at 0, the first chunk at 8 and its marker at 16;
// the end at 20 rounds up to 24 for the next chunk. The last marker, at 48, ends at 52.
struct LayoutCase
{
    uint32_t alignment;
    uint32_t chunkSize;
    std::vector<uint32_t> chunkOffsets; // each chunk's marker follows its rounded length
    uint32_t totalSize;
};

TEST(ThreadedCommandStream, StreamingFormIsLengthThenAlignedChunksWithMarkers)
{
    const unsigned char data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const LayoutCase cases[] = {
        {4, 4096, {4}, 20},      // 10 bytes take 12
        {8, 4, {8, 24, 40}, 52}, // chunks of 4 at multiples of 8, each 8 long
        {4, 4, {4, 12, 20}, 28}, // chunks of 4, 4, 2
        {16, 4096, {16}, 36},
    };
    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "alignment " << c.alignment << ", chunks of " << c.chunkSize);
        ThreadedCommandStream stream(ThreadedCommandStream::kModeGrowable, 0);
        stream.WriteStreamingData(data, sizeof(data), c.alignment, c.chunkSize);
        stream.WriteValueType<uint32_t>(77);
        stream.WriteSubmitData();
        ASSERT_EQ(stream.GetAllocatedSize(), c.totalSize + 4);

        const unsigned char* bytes = static_cast<const unsigned char*>(stream.GetBuffer());
        uint32_t length;
        std::memcpy(&length, bytes, 4);
        EXPECT_EQ(length, sizeof(data));
        // Chunk lengths round up to at least 4, which keeps the markers on word boundaries
        // whatever the alignment.
        const uint32_t step = c.alignment > 4 ? c.alignment : 4;
        uint32_t copied = 0;
        for (uint32_t offset : c.chunkOffsets)
        {
            uint32_t chunk = std::min<uint32_t>(c.chunkSize, sizeof(data) - copied);
            EXPECT_EQ(std::memcmp(bytes + offset, data + copied, chunk), 0) << "chunk at " << offset;
            uint32_t marker;
            // With chunks of 4 the last one holds the 2 bytes left over. For a step of 8 it rounds
            // to (2 + 7) / 8 * 8 = 8, so its marker sits 8 bytes after its start.
            std::memcpy(&marker, bytes + offset + (chunk + step - 1) / step * step, 4);
            EXPECT_EQ(marker, 1234u) << "chunk at " << offset;
            copied += chunk;
        }
        EXPECT_EQ(copied, sizeof(data));

        unsigned char readBack[10] = {};
        stream.ReadStreamingData(readBack, sizeof(readBack), c.alignment, c.chunkSize);
        EXPECT_EQ(std::memcmp(readBack, data, sizeof(data)), 0);
        // Reading 77 shows that the reader consumed the last marker too and stopped exactly where
        // the writer did.
        EXPECT_EQ(stream.ReadValueType<uint32_t>(), 77u);
    }
}

// Deterministic contents of command `index`.
uint32_t PayloadSize(uint32_t index)
{
    // Sizes run from 0 to 96: commands 0, 1, 2 and 3 carry 0, 37, 74 and 14 bytes, so empty
    // payloads and odd lengths both occur.
    return (index * 37u) % 97u;
}

unsigned char PayloadByte(uint32_t index, uint32_t offset)
{
    return static_cast<unsigned char>(index * 13u + offset);
}

uint64_t WideValue(uint32_t index)
{
    return index * 0x9E3779B97F4A7C15ull;
}

struct TrafficCase
{
    uint32_t ringSize;
    uint32_t commandsPerSubmit;
    uint32_t commandCount;
};

class ThreadedCommandStreamTraffic : public testing::TestWithParam<TrafficCase>
{
};

// Variable-size commands (some with 8-aligned fields, some with sizes that
// are not whole words) wrap around a small ring many times while both sides
// spin and sleep.
TEST_P(ThreadedCommandStreamTraffic, CommandsArriveIntactAndInOrder)
{
    const TrafficCase c = GetParam();
    ThreadedCommandStream stream(ThreadedCommandStream::kModeThreaded, c.ringSize);

    auto writer = [&]
    {
        for (uint32_t i = 0; i < c.commandCount; ++i)
        {
            // The order is index, payload size, payload, then an 8-byte value in every third
            // command. The reader loop must follow it step for step, as nothing in the stream
            // marks where a command ends.
            stream.WriteValueType<uint32_t>(i);
            const uint32_t size = PayloadSize(i);
            stream.WriteValueType<uint32_t>(size);
            unsigned char* payload = static_cast<unsigned char*>(stream.GetWriteDataPointer(size, 1));
            for (uint32_t k = 0; k < size; ++k)
                payload[k] = PayloadByte(i, k);
            // Allocate returns room inside the ring to be filled in place, so the value has to be
            // stored before the stream is touched again or submitted.
            if (i % 3 == 0)
                *stream.Allocate<uint64_t>() = WideValue(i);
            if ((i + 1) % c.commandsPerSubmit == 0)
                stream.WriteSubmitData();
        }
        // Publishes what an unfinished batch leaves over: 20000 commands in threes leave 2.
        stream.WriteSubmitData();
    };
    Thread writerThread;
    writerThread.SetName("StreamWriter");
    RunOnThread(writerThread, writer);

    uint32_t mismatches = 0;
    for (uint32_t i = 0; i < c.commandCount && mismatches == 0; ++i)
    {
        if (stream.ReadValueType<uint32_t>() != i)
            ++mismatches;
        const uint32_t size = stream.ReadValueType<uint32_t>();
        if (size != PayloadSize(i))
        {
            ++mismatches;
            // The size steers the reads that follow, so a wrong one must not be used to walk the
            // payload.
            break;
        }
        const unsigned char* payload = static_cast<const unsigned char*>(stream.GetReadDataPointer(size, 1));
        for (uint32_t k = 0; k < size; ++k)
            mismatches += payload[k] != PayloadByte(i, k);
        if (i % 3 == 0)
            mismatches += stream.ReadValueType<uint64_t>() != WideValue(i);
        // Comes after the comparison because payload points into the ring, and the writer may
        // reuse those bytes once they are released.
        stream.ReadReleaseData();
        if (mismatches != 0)
            ADD_FAILURE() << "command " << i << " corrupted";
    }
    writerThread.WaitForExit();
    EXPECT_EQ(mismatches, 0u);
}

// 1012 is 126 * 8 + 4, so an 8-byte value at offset 1008 would end at 1016 and has to move to the
// start. Ring and batch together form the case name, such as Ring1024Batch3, and must stay
// distinct because gtest rejects duplicate names.
INSTANTIATE_TEST_SUITE_P(Rings, ThreadedCommandStreamTraffic,
                         testing::Values(TrafficCase{1012, 1, 20000}, // not a multiple of 8: aligned blocks land on the end
                                         TrafficCase{1024, 3, 20000}, // several commands per publication
                                         TrafficCase{4096, 1, 20000},
                                         // A writer that publishes only at its end: it publishes
                                         // by itself when it waits for room, or both sides would wait.
                                         TrafficCase{1024, 1000000, 5000}),
                         [](const testing::TestParamInfo<TrafficCase>& info)
                         { return "Ring" + std::to_string(info.param.ringSize) + "Batch" + std::to_string(info.param.commandsPerSubmit); });

struct StreamingCase
{
    uint32_t ringSize;
    uint32_t payloadSize;
    uint32_t alignment;
    uint32_t chunkSize;
};

class ThreadedCommandStreamStreaming : public testing::TestWithParam<StreamingCase>
{
};

// A payload above half the ring travels in chunks while the reader keeps up;
// commands before and after it stay in step, also when the reader skips one.
TEST_P(ThreadedCommandStreamStreaming, PayloadLargerThanHalfTheRingArrivesIntact)
{
    const StreamingCase c = GetParam();
    ThreadedCommandStream stream(ThreadedCommandStream::kModeThreaded, c.ringSize);
    // Guards the parameters: a payload of half the ring or less would not cover this case. 9000
    // passes just above 16384 / 2 = 8192.
    ASSERT_GT(c.payloadSize, stream.GetMaxNonStreamedSize());

    std::vector<unsigned char> payload(c.payloadSize);
    // The product alone repeats every 256 bytes and would make all 4096-byte chunks alike. The
    // shifted part changes every 2048 bytes, so swapped neighbouring chunks are noticed.
    for (uint32_t i = 0; i < c.payloadSize; ++i)
        payload[i] = static_cast<unsigned char>((i * 31u) ^ (i >> 11));

    auto writer = [&]
    {
        stream.WriteValueType<uint32_t>(1);
        stream.WriteStreamingData(payload.data(), c.payloadSize, c.alignment, c.chunkSize);
        stream.WriteValueType<uint32_t>(2);
        stream.WriteStreamingData(payload.data(), c.payloadSize, c.alignment, c.chunkSize);
        stream.WriteValueType<uint32_t>(3);
        // Without this submit the reader could wait forever for the 3.
        stream.WriteSubmitData();
    };
    Thread writerThread;
    RunOnThread(writerThread, writer);

    std::vector<unsigned char> received(c.payloadSize);
    EXPECT_EQ(stream.ReadValueType<uint32_t>(), 1u);
    stream.ReadStreamingData(received.data(), c.payloadSize, c.alignment, c.chunkSize);
    EXPECT_EQ(stream.ReadValueType<uint32_t>(), 2u);
    // A null destination drops the bytes but still walks the length, chunks and markers, so
    // alignment and chunk size must match the writer's here too. The 3 read next proves that the
    // position is right.
    stream.ReadStreamingData(nullptr, c.payloadSize, c.alignment, c.chunkSize);
    EXPECT_EQ(stream.ReadValueType<uint32_t>(), 3u);
    stream.ReadReleaseData();
    writerThread.WaitForExit();
    EXPECT_TRUE(received == payload);
}

INSTANTIATE_TEST_SUITE_P(Payloads, ThreadedCommandStreamStreaming,
                         testing::Values(StreamingCase{8 * 1024 * 1024, 5 * 1024 * 1024, 4, 4096}, // a texture upload
                                         StreamingCase{16 * 1024, 5 * 1024 * 1024 + 3, 4, 4096},   // far larger than the ring
                                         StreamingCase{16 * 1024, 9000, 16, 4096},                 // just above half
                                         StreamingCase{4100, 100001, 8, 1000}),
                         [](const testing::TestParamInfo<StreamingCase>& info)
                         {
                             return "Ring" + std::to_string(info.param.ringSize) + "Payload" + std::to_string(info.param.payloadSize) +
                                    "Align" + std::to_string(info.param.alignment);
                         });

TEST(ThreadedCommandStream, ReaderStartingFirstSleepsAndWakesOnFirstSubmit)
{
    ThreadedCommandStream stream(ThreadedCommandStream::kModeThreaded, 1024);
    uint32_t received = 0;
    auto reader = [&]
    {
        received = stream.ReadValueType<uint32_t>();
        stream.ReadReleaseData();
    };
    Thread readerThread;
    RunOnThread(readerThread, reader);
    // Nothing is submitted yet, so the reader has to end up waiting. Going on only then ensures
    // that the submit below is what wakes it.
    while (!stream.IsReaderWaiting())
        Thread::Sleep(0.0005);

    stream.WriteValueType<uint32_t>(42);
    stream.WriteSubmitData();
    readerThread.WaitForExit();
    EXPECT_EQ(received, 42u);
    EXPECT_FALSE(stream.IsReaderWaiting());
    EXPECT_GT(stream.GetReaderWaitTime(), 0.0);
    EXPECT_EQ(stream.GetWriterWaitTime(), 0.0);
}

TEST(ThreadedCommandStream, WriterFindingTheRingFullSleepsUntilReaderReleases)
{
    const uint32_t kValues = 200; // the ring holds 64
    ThreadedCommandStream stream(ThreadedCommandStream::kModeThreaded, 256);
    auto writer = [&]
    {
        for (uint32_t i = 0; i < kValues; ++i)
        {
            stream.WriteValueType<uint32_t>(i);
            stream.WriteSubmitData();
        }
    };
    Thread writerThread;
    RunOnThread(writerThread, writer);
    // No value is read before the writer waits, so it is certain that the full ring stopped it.
    while (!stream.IsWriterWaiting())
        Thread::Sleep(0.0005);

    for (uint32_t i = 0; i < kValues; ++i)
    {
        ASSERT_EQ(stream.ReadValueType<uint32_t>(), i);
        // Each release frees room for the waiting writer. Without it both sides would be stuck
        // once the first 64 values were read.
        stream.ReadReleaseData();
    }
    writerThread.WaitForExit();
    EXPECT_FALSE(stream.IsWriterWaiting());
    EXPECT_GT(stream.GetWriterWaitTime(), 0.0);
}
} // namespace
