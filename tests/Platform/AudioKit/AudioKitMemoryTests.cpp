/*
 * Checks where the kit's memory comes from and that it all goes back. Counted supplies the three
 * memory callbacks and tallies blocks and bytes per memory type in static counters, while
 * CountedMemory installs them for a scope and puts standard memory back when it ends. The helpers
 * make a tone, a played user stream and a mix, which the tests use to make the kit take memory of
 * a given type. The callbacks can only change while no System exists, so a CountedMemory has to be
 * built before the System it serves and outlive it. The counters are never reset, so the tests
 * compare them with values read earlier in the same case.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"

namespace AudioKitMemoryTestsFile
{
using namespace AudioKit;

// Named, tests too: the kit's test files build as one unit.
namespace KitMemoryTests
{
// Memory callbacks that count, per kit memory type, the blocks asked for and
// the bytes held. Each block carries its size ahead of it.
struct Counted
{
    // One slot for each type that Index names, plus slot 0 for the rest. The counters are atomic,
    // so callbacks arriving on different threads do not lose counts.
    static constexpr int kTypes = 5;
    static inline std::atomic<int64_t> live[kTypes];
    static inline std::atomic<int64_t> calls[kTypes];
    static inline std::atomic<int64_t> misaligned{0};

    // A type without a case of its own is counted in slot 0, together with kMemoryNormal. A new
    // memory type needs its own case and a larger kTypes to be told apart.
    static int Index(MemoryType type)
    {
        switch (type)
        {
        case kMemoryStreamFile: return 1;
        case kMemoryStreamDecode: return 2;
        case kMemorySampleData: return 3;
        case kMemoryDSPBuffer: return 4;
        default: return 0;
        }
    }
    // Expects raw to have room for size + 16 bytes. The size goes into the first 8 of them and the
    // caller gets the address 16 bytes in. A null from a failed allocation passes through without
    // being counted.
    static void* Wrap(void* raw, unsigned int size, MemoryType type)
    {
        if (raw == nullptr)
            return nullptr;
        *static_cast<uint64_t*>(raw) = size;
        live[Index(type)] += size;
        calls[Index(type)] += 1;
        // The header takes 16 bytes although the size needs only 8: a raw block on a 16-byte
        // boundary then gives a caller's block on one too.
        void* block = static_cast<char*>(raw) + 16;
        if (reinterpret_cast<uintptr_t>(block) % 16 != 0)
            ++misaligned;
        return block;
    }
    // Steps back to the address malloc gave and takes the stored size off the tally. The type must
    // be the one the block was wrapped with, or one slot stays too high and another goes too low.
    static void* Unwrap(void* block, MemoryType type)
    {
        void* raw = static_cast<char*>(block) - 16;
        live[Index(type)] -= int64_t(*static_cast<uint64_t*>(raw));
        return raw;
    }
    static void* Alloc(unsigned int size, MemoryType type, const char*) { return Wrap(std::malloc(size + 16u), size, type); }
    static void* Realloc(void* block, unsigned int size, MemoryType type, const char*)
    {
        // Unwrap runs first, as the old size has to be read before realloc may move or free the
        // block. Growing 100 bytes to 70000 takes 100 off the tally and then adds 70000, and the
        // block counts as a further call.
        return Wrap(std::realloc(Unwrap(block, type), size + 16u), size, type);
    }
    static void Free(void* block, MemoryType type, const char*) { std::free(Unwrap(block, type)); }
};

// The counting callbacks for the kit while it lives, standard memory after.
class CountedMemory
{
public:
    // The types argument is a set of memory type bits, and only those types are sent through the
    // callbacks.
    explicit CountedMemory(unsigned int types = kMemoryAll)
    {
        result = Memory_Initialize(nullptr, 0, &Counted::Alloc, &Counted::Realloc, &Counted::Free, types);
    }
    // Nothing is done about blocks still held, so a test frees them or destroys their System
    // before this runs.
    ~CountedMemory() { Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr); }
    CountedMemory(const CountedMemory&) = delete;
    CountedMemory& operator=(const CountedMemory&) = delete;

    // Bytes held now, which fall as blocks are freed. Calls only rises, so it still shows a type
    // was used after everything has been freed.
    static int64_t Live(MemoryType type) { return Counted::live[Counted::Index(type)].load(); }
    static int64_t Calls(MemoryType type) { return Counted::calls[Counted::Index(type)].load(); }
    // The answer from Memory_Initialize, kept because a constructor cannot return it. Tests check
    // it before relying on the counts.
    Result result = kOK;
};

// Mono 16-bit WAV at 48000 Hz, so 4800 frames last a tenth of a second.
std::vector<uint8_t> ToneWav(int frames)
{
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[size_t(i)] = 0.25f * std::sin(float(i) * 0.05f);
    return EncodeWav16(samples.data(), frames, 1, 48000);
}

Sound* ToneSound(System& system, const std::vector<uint8_t>& wav, uint32_t mode = kModeLoopNormal)
{
    CreateSoundInfo info;
    info.memory = wav.data();
    info.memoryLength = wav.size();
    Sound* sound = nullptr;
    // A failure is recorded but does not stop the test, and the pointer is returned as createSound
    // left it.
    EXPECT_EQ(kOK, system.createSound("tone", mode, &info, &sound));
    return sound;
}

// Length is in bytes, and zero bytes are silence in the 16-bit format PlayedStream asks for.
Result SilentRead(Sound*, void* data, unsigned int length)
{
    std::memset(data, 0, length);
    return kOK;
}

// A played user stream: its read bytes and its window of decoded frames.
Sound* PlayedStream(System& system)
{
    CreateSoundInfo info;
    info.numChannels = 1;
    info.defaultFrequency = 48000;
    info.format = SoundFormat::kPCM16;
    // Two bytes for each of 48000 mono 16-bit frames, which is one second of sound.
    info.length = 48000 * 2;
    info.pcmReadCallback = &SilentRead;
    Sound* sound = nullptr;
    EXPECT_EQ(kOK, system.createSound("stream", kModeOpenUser | kModeCreateStream, &info, &sound));
    Channel* channel = nullptr;
    system.playSound(sound, false, &channel);
    return sound;
}

// Output is interleaved stereo, so 1024 frames need 2048 floats.
std::vector<float> Mixed(System& system, int frames)
{
    std::vector<float> out(size_t(frames) * 2);
    system.Pump(out.data(), frames);
    return out;
}

// Every kind of memory the kit holds reaches the callbacks under its type
// while what holds it lives, and goes back when it goes.
TEST(AudioKitMemory, EveryTypeReachesTheCallbacksWhileItsHolderLives)
{
    // Each row pairs a memory type with a function that makes something holding it and returns
    // another function that lets it go. The test can so measure between the two without knowing
    // what was made.
    struct Case
    {
        const char* what;
        MemoryType type;
        // Makes the holder on a started system; the answer releases it.
        std::function<std::function<void()>(System&)> make;
    };
    const std::vector<uint8_t> wav = ToneWav(4800);
    const Case cases[] = {
        {"a stream's read bytes", kMemoryStreamFile,
         [](System& system) {
             Sound* sound = PlayedStream(system);
             // Mixing comes before the measurement, so that memory taken while the stream plays is
             // counted as well.
             Mixed(system, 1024);
             return std::function<void()>([sound] { sound->release(); });
         }},
        {"a stream's decoded frames", kMemoryStreamDecode,
         [](System& system) {
             Sound* sound = PlayedStream(system);
             Mixed(system, 1024);
             return std::function<void()>([sound] { sound->release(); });
         }},
        {"a sound's samples", kMemorySampleData,
         [&wav](System& system) {
             Sound* sound = ToneSound(system, wav);
             return std::function<void()>([sound] { sound->release(); });
         }},
        {"the units' buffers", kMemoryDSPBuffer,
         [](System& system) {
             DSP* echo = nullptr;
             system.createDSPByType(DSPType::kEcho, &echo);
             ChannelGroup* master = nullptr;
             system.getMasterChannelGroup(&master);
             master->addDSP(echo);
             Mixed(system, 1024);
             // The unit is taken out of the master group before it is released.
             return std::function<void()>([echo] { echo->remove(), echo->release(); });
         }},
        {"the kit's objects", kMemoryNormal,
         [](System& system) {
             ChannelGroup* group = nullptr;
             system.createChannelGroup("held", &group);
             return std::function<void()>([group] { group->release(); });
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Built before the System and so destroyed after it. The other way round, the
        // Memory_Initialize calls would meet a living System and be refused.
        CountedMemory memory;
        ASSERT_EQ(kOK, memory.result);
        // Read before the System exists, as the baseline for the final check that nothing is left
        // over.
        const int64_t before = CountedMemory::Live(c.type);
        {
            System system;
            ASSERT_EQ(kOK, system.init(OutputType::kManual));
            // A second baseline after init, since starting the system may take blocks of the same
            // type. Only what the holder adds may satisfy the check below.
            const int64_t held = CountedMemory::Live(c.type);
            std::function<void()> release = c.make(system);
            EXPECT_GT(CountedMemory::Live(c.type), held);
            release();
        }
        // Compared after the System is gone, so memory the system took for itself has to be back
        // as well as the holder's.
        EXPECT_EQ(before, CountedMemory::Live(c.type)) << "every block went back";
        // Misaligned is shared by all tests and never cleared, so one badly aligned block makes
        // each later row fail too.
        EXPECT_EQ(0, Counted::misaligned.load());
    }
}

// Types left out of the callbacks' set, and a kit given no callbacks at all,
// take standard memory and mix the same sound.
TEST(AudioKitMemory, MemoryLeftToTheKitMixesTheSame)
{
    struct Case
    {
        const char* what;
        bool callbacks;
        unsigned int types;
        // Whether sample data goes through the callbacks.
        bool samplesCounted;
    };
    const Case cases[] = {
        {"no callbacks", false, 0, false},
        {"every type", true, kMemoryAll, true},
        {"all but sample data", true, kMemoryAll & ~unsigned(kMemorySampleData), false},
    };
    const std::vector<uint8_t> wav = ToneWav(4800);
    // Mixed with standard memory before any callbacks are set, as the sound every row has to
    // match.
    std::vector<float> reference;
    {
        System system;
        ASSERT_EQ(kOK, system.init(OutputType::kManual));
        Channel* channel = nullptr;
        system.playSound(ToneSound(system, wav), false, &channel);
        reference = Mixed(system, 2048);
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Held by pointer because one row installs no callbacks, and declared outside the inner
        // scope so that it outlives the System.
        std::unique_ptr<CountedMemory> memory;
        if (c.callbacks)
            memory = std::make_unique<CountedMemory>(c.types);
        // Calls rather than Live, because the comparison comes after the System has freed its
        // blocks and Live would have dropped again.
        const int64_t samples = CountedMemory::Calls(kMemorySampleData);
        const int64_t objects = CountedMemory::Calls(kMemoryNormal);
        {
            System system;
            ASSERT_EQ(kOK, system.init(OutputType::kManual));
            Channel* channel = nullptr;
            system.playSound(ToneSound(system, wav), false, &channel);
            // Exact equality of all 4096 floats: where the memory comes from may not change even
            // the last bit of the mix.
            EXPECT_EQ(reference, Mixed(system, 2048));
        }
        EXPECT_EQ(c.samplesCounted, CountedMemory::Calls(kMemorySampleData) > samples);
        // In the row without sample data the first count stays still while this one rises, which
        // shows the type set is applied type by type.
        EXPECT_EQ(c.callbacks, CountedMemory::Calls(kMemoryNormal) > objects) << "the kit's objects follow any callbacks";
    }
}

// The memory is set only before any system exists, without a pool, with all
// three callbacks or none.
TEST(AudioKitMemory, InitializeAnswers)
{
    // Each row describes one call to Memory_Initialize by which arguments are given and whether a
    // System is alive.
    struct Case
    {
        const char* what;
        bool systemAlive;
        bool pool;
        bool alloc, realloc, free;
        Result expected;
    };
    const Case cases[] = {
        {"all three", false, false, true, true, true, kOK},
        {"none", false, false, false, false, false, kOK},
        {"a system exists", true, false, true, true, true, kErrInitialized},
        {"a pool", false, true, true, true, true, kErrUnsupported},
        {"no free", false, false, true, true, false, kErrInvalidParam},
        {"only allocate", false, false, true, false, false, kErrInvalidParam},
    };
    // Aligned and of a real size, so the refusal in the pool row is about having a pool, not about
    // a malformed one.
    alignas(16) static char pool[256];
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A constructed System is enough for kErrInitialized, and init is never called here.
        std::unique_ptr<System> system = c.systemAlive ? std::make_unique<System>() : nullptr;
        EXPECT_EQ(c.expected, Memory_Initialize(c.pool ? pool : nullptr, c.pool ? int(sizeof(pool)) : 0, c.alloc ? &Counted::Alloc : nullptr,
                                                c.realloc ? &Counted::Realloc : nullptr, c.free ? &Counted::Free : nullptr));
        // The system must go first, as the resetting call below would otherwise be refused too.
        system.reset();
        // Leaves standard memory in place for the next row, also after the row that installed the
        // callbacks.
        EXPECT_EQ(kOK, Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr));
    }
}

// Reallocating keeps the block's bytes up to the smaller size, within one
// memory or moving between standard memory and the callbacks' blocks; every
// block is 16-byte aligned.
TEST(AudioKitMemory, ReallocateKeepsContents)
{
    // The two flags say which memory is installed at the allocation and which at the reallocation.
    // Where they differ, the block has to move between the two.
    struct Case
    {
        const char* what;
        bool madeWithCallbacks;
        bool grownWithCallbacks;
        size_t from, to;
    };
    const Case cases[] = {
        {"standard, grown", false, false, 24, 4096},
        {"standard, shrunk", false, false, 4096, 40},
        {"callbacks, grown", true, true, 100, 70000},
        {"callbacks, shrunk", true, true, 70000, 100},
        {"standard into the callbacks", false, true, 300, 900},
        {"the callbacks' into standard", true, false, 900, 300},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CountedMemory> memory = c.madeWithCallbacks ? std::make_unique<CountedMemory>() : nullptr;
        // Read once the callbacks are in place but before the block is made, so the block's own
        // bytes are the only change.
        const int64_t before = CountedMemory::Live(kMemorySampleData);
        auto* block = static_cast<uint8_t*>(MemoryAlloc(c.from, kMemorySampleData));
        ASSERT_NE(nullptr, block);
        // The pattern steps by 7 and wraps at 256: byte 0 holds 1, byte 1 holds 8 and byte 37
        // holds 4. Bytes shifted by a small distance do not match it.
        for (size_t i = 0; i < c.from; ++i)
            block[i] = uint8_t(i * 7 + 1);
        // Swaps the memory while the block is still held, which is allowed because no System
        // exists. Assigning null destroys the CountedMemory and brings standard memory back.
        if (c.madeWithCallbacks != c.grownWithCallbacks)
            memory = c.grownWithCallbacks ? std::make_unique<CountedMemory>() : nullptr;
        auto* grown = static_cast<uint8_t*>(MemoryRealloc(block, c.to, kMemorySampleData));
        ASSERT_NE(nullptr, grown);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(grown) % 16);
        // Matching bytes are counted and compared once, so a lost block gives one failure, not
        // thousands. From 300 to 900 bytes, the first 300 must match.
        size_t same = 0;
        for (size_t i = 0; i < std::min(c.from, c.to); ++i)
            same += grown[i] == uint8_t(i * 7 + 1) ? 1 : 0;
        EXPECT_EQ(std::min(c.from, c.to), same);
        if (c.grownWithCallbacks)
        {
            EXPECT_GT(CountedMemory::Live(kMemorySampleData), before);
        }
        // Freed before the callbacks are taken away, while the memory that made the block is still
        // the installed one.
        MemoryFree(grown, kMemorySampleData);
        memory.reset();
        // In the last row the 900-byte block came from the callbacks, which were gone by the time
        // it was reallocated. Its bytes must still have been given back through them.
        EXPECT_EQ(before, CountedMemory::Live(kMemorySampleData));
    }
}

// Decoded samples move into a sound: the container keeps its block.
TEST(AudioKitMemory, DecodedSamplesMoveWithoutACopy)
{
    const std::vector<uint8_t> wav = ToneWav(4800);
    DecodedAudio decoded;
    ASSERT_EQ(kOK, DecodeAudio(wav.data(), wav.size(), decoded));
    const float* block = decoded.samples.data();
    // Starts with another memory type than the decoded samples have. The last check then shows
    // that the allocator came along with the block, which is what lets the move keep the same
    // address.
    SampleBuffer moved{KitAllocator<float>(kMemoryStreamDecode)};
    moved = std::move(decoded.samples);
    EXPECT_EQ(block, moved.data());
    EXPECT_EQ(kMemorySampleData, moved.get_allocator().type());
}
} // namespace KitMemoryTests
} // namespace AudioKitMemoryTestsFile
