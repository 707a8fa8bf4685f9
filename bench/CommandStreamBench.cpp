// One producer hands 16-byte commands to one consumer: through the threaded
// command stream's ring, and through a mutex-guarded std::deque.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "Core/Threads/Thread.h"
#include "Core/Threads/ThreadedCommandStream.h"

namespace
{
// Measures how fast one producer thread hands fixed-size commands to one consumer thread over two
// transports that carry the same command mix. Each timed iteration queues a run of work commands
// and then a sync command with a fresh sequence number, and waits until the consumer has stored
// that number back. The work commands feed a checksum that only the consumer's thread writes. A
// stop command sent after the timed loop ends that thread, and the benchmark joins it before
// reading the checksum.
struct Command16
{
    uint32_t id;
    uint32_t a;
    uint32_t b;
    uint32_t c;
};
static_assert(sizeof(Command16) == 16, "16-byte commands");

// Zero must stay unused as an id, because DequeConsumer::Run uses it to mean an empty queue. Both
// consumers leave their loop on any id they do not handle, so a new command needs a branch in
// each.
enum : uint32_t
{
    kCommandWork = 1,
    kCommandSync = 2,
    kCommandStop = 3,
};

const uint32_t kCommandsPerIteration = 65536; // 1 MB
// 65536 commands of 16 bytes fill exactly 1048576 bytes, so with its sync command an iteration
// writes 16 bytes more than the ring's size and relies on the consumer releasing space meanwhile.
const uint32_t kRingSize = 1024 * 1024;

// The consumer acknowledges each iteration's last command, so that every
// iteration measures delivery, not only queueing.
void WaitForAck(const std::atomic<uint32_t>& acked, uint32_t sequence)
{
    // The acquire load pairs with the consumer's release store. Equality is enough because only
    // one sync is outstanding at a time, and the first sequence is 1 while acked starts at 0.
    while (acked.load(std::memory_order_acquire) != sequence)
        std::this_thread::yield();
}

struct StreamConsumer
{
    ThreadedCommandStream stream{ThreadedCommandStream::kModeThreaded, kRingSize};
    std::atomic<uint32_t> acked{0};
    uint64_t checksum = 0;
    // Set before the thread starts and only read afterwards, so it needs no atomic.
    uint32_t releaseEvery = 1;

    static void* Run(void* self)
    {
        StreamConsumer& consumer = *static_cast<StreamConsumer*>(self);
        ThreadedCommandStream& stream = consumer.stream;
        uint32_t unreleased = 0;
        for (;;)
        {
            Command16 command = stream.ReadValueType<Command16>();
            // With 64, space goes back on every 64th work command; a sync or stop releases at
            // once, whatever the count. The command is a local copy, so it stays readable after
            // the release.
            if (++unreleased >= consumer.releaseEvery || command.id != kCommandWork)
            {
                stream.ReadReleaseData();
                unreleased = 0;
            }
            if (command.id == kCommandWork)
                consumer.checksum += command.a ^ command.c;
            else if (command.id == kCommandSync)
                consumer.acked.store(command.a, std::memory_order_release);
            else
                break;
        }
        return nullptr;
    }
};

// range(0): commands per publication on both sides.
void BM_CommandStream16(benchmark::State& state)
{
    const uint32_t batch = static_cast<uint32_t>(state.range(0));
    StreamConsumer consumer;
    consumer.releaseEvery = batch;
    ThreadedCommandStream& stream = consumer.stream;
    Thread thread;
    thread.SetName("BenchConsumer");
    thread.Run(StreamConsumer::Run, &consumer);

    uint32_t sequence = 0;
    for (auto _ : state)
    {
        for (uint32_t i = 0; i < kCommandsPerIteration; ++i)
        {
            stream.WriteValueType(Command16{kCommandWork, i, sequence, i * 3});
            // With a batch of 64 this publishes at i = 63, 127 and so on up to 65535, which leaves
            // only the sync command to submit below.
            if ((i + 1) % batch == 0)
                stream.WriteSubmitData();
        }
        ++sequence;
        stream.WriteValueType(Command16{kCommandSync, sequence, 0, 0});
        stream.WriteSubmitData();
        WaitForAck(consumer.acked, sequence);
    }
    stream.WriteValueType(Command16{kCommandStop, 0, 0, 0});
    stream.WriteSubmitData();
    // The consumer's thread works on this stack object, so it must have ended before the checksum
    // is read and the object goes.
    thread.WaitForExit();
    benchmark::DoNotOptimize(consumer.checksum);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kCommandsPerIteration * sizeof(Command16));
}
// Wall time is used because the consumer's work runs on another thread, outside the main thread's
// processor time.
BENCHMARK(BM_CommandStream16)->Arg(1)->Arg(64)->UseRealTime();

struct DequeConsumer
{
    std::mutex mutex;
    std::deque<Command16> queue;
    std::atomic<uint32_t> acked{0};
    uint64_t checksum = 0;

    void Run()
    {
        for (;;)
        {
            Command16 command;
            {
                std::lock_guard<std::mutex> lock(mutex);
                // The marker id lets the thread leave the lock before it yields, so the producer
                // can get in.
                if (queue.empty())
                    command.id = 0;
                else
                {
                    command = queue.front();
                    queue.pop_front();
                }
            }
            if (command.id == 0)
                std::this_thread::yield();
            else if (command.id == kCommandWork)
                checksum += command.a ^ command.c;
            else if (command.id == kCommandSync)
                acked.store(command.a, std::memory_order_release);
            else
                break;
        }
    }
};

// The lock is taken per command on both sides, so the nearest ring figure is the one with a batch
// of 1.
void BM_MutexDeque16(benchmark::State& state)
{
    DequeConsumer consumer;
    std::thread thread([&consumer] { consumer.Run(); });

    uint32_t sequence = 0;
    for (auto _ : state)
    {
        for (uint32_t i = 0; i < kCommandsPerIteration; ++i)
        {
            std::lock_guard<std::mutex> lock(consumer.mutex);
            consumer.queue.push_back(Command16{kCommandWork, i, sequence, i * 3});
        }
        ++sequence;
        {
            std::lock_guard<std::mutex> lock(consumer.mutex);
            consumer.queue.push_back(Command16{kCommandSync, sequence, 0, 0});
        }
        WaitForAck(consumer.acked, sequence);
    }
    {
        std::lock_guard<std::mutex> lock(consumer.mutex);
        consumer.queue.push_back(Command16{kCommandStop, 0, 0, 0});
    }
    thread.join();
    benchmark::DoNotOptimize(consumer.checksum);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kCommandsPerIteration * sizeof(Command16));
}
BENCHMARK(BM_MutexDeque16)->UseRealTime();
} // namespace
