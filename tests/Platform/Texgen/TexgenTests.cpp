/*
 * Tests package serialisation and noise directly, then the full path from package through linker
 * to computed pixels. In the fixture, Link writes packages, pushes them into a linker, declares
 * one shuffled output for each, and opens a runtime handle on the linked bytes. Starting a
 * computation makes the runtime call TestOutput, which fetches the image and stores a copy in the
 * running test's Received. The callbacks are free functions that reach that object through
 * s_Received, so the pointer must be set before a computation or a link runs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Platform/Texgen/ProctexLinkedFormat.h"
#include "Platform/Texgen/ProctexRuntime.h"
#include "Platform/Texgen/TexgenGraph.h"

namespace TexgenTestsFile
{
using namespace Texgen;

// The byte offsets, UIDs (11, 13, 100, 101) and sizes written into the tests hold for this sample:
// four inputs, five nodes, 16 x 16 output. A change to the sample must be followed in them.
Package FourNodePackage()
{
    return MakeSamplePackage(4);
}

TEST(TexgenPackage, WritesAndReadsBackTheSameGraph)
{
    const Package p = FourNodePackage();
    const std::vector<uint8_t> bytes = WritePackage(p);
    Package back;
    std::string error;
    ASSERT_TRUE(ReadPackage(bytes.data(), bytes.size(), back, error)) << error;
    // Comparing the rewritten bytes covers every field that is serialised. The spot checks after
    // it catch a reader and writer that agree with each other but put a value in the wrong field.
    EXPECT_EQ(WritePackage(back), bytes);
    ASSERT_EQ(back.nodes.size(), 5u);
    EXPECT_EQ(back.nodes[3].sources[1], 1u);
    EXPECT_EQ(back.outputs[1].uid, 101u);
}

// Each damage names what is wrong; none is read.
TEST(TexgenPackage, RefusesDamagedPackagesWithTheReason)
{
    // Offsets are sums of the sizes given below. Source 1 of node 3, for instance, is at 28 + 4 *
    // 28 + 3 * 96 + 8 = 436. Writing one byte is enough to set a small UID or type because the low
    // byte comes first.
    struct Case
    {
        const char* what;
        // The lambdas capture nothing, which is what lets them convert to a plain function
        // pointer.
        void (*damage)(std::vector<uint8_t>& bytes);
        // A part of the expected message, matched as a substring. The huge node count would also
        // disagree with the package length, so expecting "too many" requires the limit to be
        // reported ahead of the length mismatch.
        const char* reason;
    };
    // Offsets: header 28 bytes, inputs 28 each (4), nodes 96 each.
    const Case cases[] = {
        {"bad magic", [](std::vector<uint8_t>& b) { b[0] ^= 0xFF; }, "bad magic"},
        {"truncated", [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }, "its counts need"},
        {"trailing byte", [](std::vector<uint8_t>& b) { b.push_back(0); }, "its counts need"},
        {"huge node count", [](std::vector<uint8_t>& b) { b[20] = 0xFF; b[21] = 0xFF; }, "too many"},
        {"size above the limit", [](std::vector<uint8_t>& b) { b[8] = 30; }, "output size"},
        {"forward source", [](std::vector<uint8_t>& b) { b[28 + 4 * 28 + 96 + 4] = 3; }, "not an earlier node"},
        {"missing source", [](std::vector<uint8_t>& b) { std::memset(&b[28 + 4 * 28 + 3 * 96 + 8], 0xFF, 4); }, "without its source 1"},
        {"unknown kind", [](std::vector<uint8_t>& b) { b[28 + 4 * 28] = 77; }, "unknown kind"},
        {"binding past the inputs", [](std::vector<uint8_t>& b) { b[28 + 4 * 28 + 96 + 16] = 9; }, "binding to input 9"},
        {"output node out of range", [](std::vector<uint8_t>& b) { b[b.size() - 4] = 9; }, "node out of range"},
        {"duplicate input uid", [](std::vector<uint8_t>& b) { b[28 + 28] = 11; }, "two inputs with UID 11"},
        {"unknown input type", [](std::vector<uint8_t>& b) { b[28 + 4] = 6; }, "unknown type 6"},
    };
    for (const Case& c : cases)
    {
        // A fresh package for each case keeps one damage from hiding the next.
        std::vector<uint8_t> bytes = WritePackage(FourNodePackage());
        c.damage(bytes);
        Package out;
        std::string error;
        EXPECT_FALSE(ReadPackage(bytes.data(), bytes.size(), out, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(TexgenPackage, NoiseRepeatsAcrossItsLattice)
{
    for (float v : {0.1f, 0.5f, 0.93f})
    {
        // The two positions lie on either side of the seam, so tiling noise must nearly agree
        // there. The tolerance leaves room for the small step between 0.999999 and 1.
        EXPECT_NEAR(NoiseAt(0.0f, v, 4, 3, 0.5f, 7), NoiseAt(0.999999f, v, 4, 3, 0.5f, 7), 0.02f);
        const float n = NoiseAt(0.37f, v, 4, 3, 0.5f, 7);
        EXPECT_GE(n, 0.0f);
        EXPECT_LE(n, 1.0f);
    }
    // Only the last argument differs, so it alone must change the value.
    EXPECT_NE(NoiseAt(0.37f, 0.5f, 4, 3, 0.5f, 7), NoiseAt(0.37f, 0.5f, 4, 3, 0.5f, 8));
}

// What the engine's side of a computation sees.
struct Received
{
    std::vector<uint32_t> uids;
    std::vector<std::vector<uint8_t>> pixels;
    // Grows over all computations of a test, since Compute clears just pixels; the newest record
    // is at the back. Its pixels pointer has been freed by then, so read the image from the pixels
    // member above.
    std::vector<ProctexImageRecord> records;
    std::vector<std::pair<uint32_t, uint32_t>> collisions;
    int imageRequests = 0;
    // Stays null in the tests here, so a request for an input image fails the test.
    ProctexInputImageRecord* image = nullptr;
};
Received* s_Received = nullptr;

void* TestMalloc(size_t size, size_t)
{
    // Must stay malloc, because TestOutput hands the fetched pixels to std::free.
    return std::malloc(size);
}
void TestOutput(ProctexHandle* handle, uint32_t index)
{
    ProctexOutputDesc desc{};
    ASSERT_EQ(ProctexRuntime::DescribeOutput(handle, index, &desc), 0);
    ProctexImageRecord record{};
    ASSERT_EQ(ProctexRuntime::FetchOutput(handle, 2, desc.uid, 1, &record), 0);
    // Four bytes per pixel for a single level of width x height; smaller mips are not copied.
    const size_t bytes = size_t(record.width) * record.height * 4;
    const uint8_t* p = static_cast<const uint8_t*>(record.pixels);
    s_Received->uids.push_back(desc.uid);
    s_Received->pixels.emplace_back(p, p + bytes);
    s_Received->records.push_back(record);
    std::free(record.pixels);
}
void TestInputImage(ProctexContext*, ProctexHandle*, uint32_t, void*, ProctexInputImageRecord* request)
{
    ++s_Received->imageRequests;
    ASSERT_NE(s_Received->image, nullptr);
    EXPECT_EQ(request->requestedWidth, 16u);
}
void TestCollision(uint32_t kind, uint32_t previous, uint32_t replacement)
{
    // Link looks through these pairs for the UID that replaced 100; other kinds are dropped.
    if (kind == 0)
        s_Received->collisions.emplace_back(previous, replacement);
}

class TexgenHandleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Set ahead of the callbacks, which dereference it without a check.
        s_Received = &received;
        ASSERT_EQ(ProctexRuntime::InitContext(&context, this, 0x10004, 0), 0);
        // The cast drops the signature, so the compiler can't notice when a callback's parameters
        // stop matching what the runtime passes.
        ProctexRuntime::SetContextCallback(context, kProctexCallbackMalloc, reinterpret_cast<ProctexCallback>(&TestMalloc));
        ProctexRuntime::SetContextCallback(context, kProctexCallbackOutput, reinterpret_cast<ProctexCallback>(&TestOutput));
        ProctexRuntime::SetContextCallback(context, kProctexCallbackInputImage, reinterpret_cast<ProctexCallback>(&TestInputImage));
    }
    void TearDown() override
    {
        // The handle was opened on the context, so it goes first. It is null when a test never got
        // as far as opening one.
        if (handle != nullptr)
            ProctexRuntime::ReleaseHandle(handle);
        ProctexRuntime::ReleaseContext(context);
        s_Received = nullptr;
    }
    // Links `count` copies of the package, one shuffled output (RGBA of the
    // blend) for each, and opens a rendering handle on the result.
    std::vector<uint32_t> Link(int count, uint32_t mips = 1)
    {
        // Uses EXPECT throughout because ASSERT can't be used in a function that returns a value.
        // Call Link once per test: a second call overwrites handle, and TearDown releases only the
        // last.
        ProctexLinkerContext* lc = nullptr;
        ProctexLinkerHandle* lh = nullptr;
        EXPECT_EQ(ProctexLinker::CreateContext(&lc, 65537, 19), 0);
        ProctexLinker::SetCallback(lc, 4, &TestCollision);
        EXPECT_EQ(ProctexLinker::CreateHandle(&lh, lc), 0);
        const std::vector<uint8_t> package = WritePackage(FourNodePackage());
        std::vector<uint32_t> uids, sources;
        for (int i = 0; i < count; ++i)
        {
            const size_t before = received.collisions.size();
            EXPECT_EQ(proctexLinkerHandlePushAssemblyMemory(lh, package.data(), package.size()), 0);
            uint32_t source = 100;
            // Only collisions reported by this push count. With two copies, the first keeps source
            // 100; the second push reports 100 with its replacement, and that replacement becomes
            // its source.
            for (size_t c = before; c < received.collisions.size(); ++c)
                if (received.collisions[c].first == 100)
                    source = received.collisions[c].second;
            ProctexChannelMapping mapping{};
            for (uint32_t k = 0; k < 4; ++k)
                mapping.entries[k] = {source, k, 0, 0};
            uint32_t uid = 0;
            EXPECT_EQ(ProctexLinker::DeclareShuffledOutput(lh, &uid, 0, mips, 2, &mapping), 0);
            uids.push_back(uid);
            sources.push_back(source);
        }
        uint32_t refused = 0;
        ProctexChannelMapping mapping{};
        for (uint32_t k = 0; k < 4; ++k)
            mapping.entries[k] = {100, k, 0, 0};
        // The same declaration with 1 in place of 0 as third argument must be refused, and the
        // link below must still succeed after it.
        EXPECT_EQ(ProctexLinker::DeclareShuffledOutput(lh, &refused, 1, 1, 2, &mapping), kProctexUnsupported);
        EXPECT_EQ(proctexLinkerHandleSelectOutputs(lh, 2, 0), 0);
        for (uint32_t s : sources)
            EXPECT_EQ(proctexLinkerHandleSelectOutputs(lh, 1, s), 0);
        EXPECT_NE(proctexLinkerHandleSelectOutputs(lh, 1, 999), 0);
        const uint8_t* bytes = nullptr;
        size_t size = 0;
        EXPECT_EQ(proctexLinkerHandleLink(lh, &bytes, &size), 0);
        // Copied while the linker handle is still open, so nothing later depends on the linker's
        // buffer.
        linked.assign(bytes, bytes + size);
        ProctexLinker::ReleaseHandle(lh);
        ProctexLinker::ReleaseContext(lc);
        EXPECT_EQ(proctexHandleInit(&handle, context, linked.data(), linked.size(), 0), 0);
        return uids;
    }
    std::vector<uint8_t> Compute(uint32_t uid)
    {
        // Cleared so that the result can't be an image from an earlier call. If no output arrives
        // the caller gets an empty vector, which its size check catches.
        received.pixels.clear();
        EXPECT_EQ(ProctexRuntime::PushOutputs(handle, kProctexOutputsValue, &uid, 1, 0), 0);
        EXPECT_EQ(ProctexRuntime::StartComputation(handle, 0), 0);
        EXPECT_EQ(ProctexRuntime::EndPushes(handle), 0);
        return received.pixels.empty() ? std::vector<uint8_t>() : received.pixels.back();
    }

    Received received;
    ProctexContext* context = nullptr;
    ProctexHandle* handle = nullptr;
    std::vector<uint8_t> linked;
};

TEST_F(TexgenHandleTest, AnInputChangeChangesTheComputedPixels)
{
    const uint32_t uid = Link(1)[0];
    const float redColour[4] = {1, 0, 0, 1};
    ASSERT_EQ(ProctexRuntime::SetInput(handle, kProctexPushValue, 0, kInputFloat4, redColour, 0), 0);
    const std::vector<uint8_t> red = Compute(uid);
    ASSERT_EQ(red.size(), 16u * 16u * 4u);
    // The colour input (red) times the noise.
    EXPECT_EQ(red[1], 0);
    EXPECT_GT(red[0], 0);
    ProctexInputDesc desc{};
    ASSERT_EQ(ProctexRuntime::DescribeInput(handle, 0, &desc), 0);
    EXPECT_EQ(desc.uid, 11u);
    // Four inputs take indices 0 to 3, so 4 is the first one out of range.
    EXPECT_NE(ProctexRuntime::DescribeInput(handle, 4, &desc), 0);
    const float green[4] = {0, 1, 0, 1};
    ASSERT_EQ(ProctexRuntime::SetInput(handle, kProctexPushValue, 0, kInputFloat4, green, 0), 0);
    const std::vector<uint8_t> after = Compute(uid);
    ASSERT_EQ(after.size(), red.size());
    EXPECT_EQ(after[0], 0);
    // The noise factor is unchanged, so the value that was in the red channel must now appear
    // exactly in green.
    EXPECT_EQ(after[1], red[0]);
    // A wrong type or index is refused, a hint is taken.
    EXPECT_NE(ProctexRuntime::SetInput(handle, kProctexPushValue, 0, kInputFloat1, green, 0), 0);
    EXPECT_NE(ProctexRuntime::SetInput(handle, kProctexPushValue, 9, kInputFloat4, green, 0), 0);
    EXPECT_EQ(ProctexRuntime::SetInput(handle, kProctexPushHint, 0, kInputFloat4, nullptr, 0), 0);
    // The output size input: log2 of 8 x 32.
    const int32_t size[4] = {3, 5, 0, 0};
    ASSERT_EQ(ProctexRuntime::SetInput(handle, kProctexPushValue, 2, kInputInt2, size, 0), 0);
    Compute(uid);
    // 2^3 = 8 and 2^5 = 32. The unequal sides would reveal swapped width and height.
    EXPECT_EQ(received.records.back().width, 8);
    EXPECT_EQ(received.records.back().height, 32);
}

TEST_F(TexgenHandleTest, APackagePushedTwiceGetsFreshUIDsAndComputesBoth)
{
    const std::vector<uint32_t> uids = Link(2, 0);
    ASSERT_EQ(uids.size(), 2u);
    EXPECT_NE(uids[0], uids[1]);
    // The second copy's outputs and inputs collide with the first's.
    ASSERT_EQ(received.collisions.size(), 3u);
    EXPECT_EQ(received.collisions[0].first, 100u);
    // Eight inputs, each its own.
    ProctexInputDesc desc{};
    // The second copy's inputs follow the first four, so index 6 is its input 2 and must no longer
    // have UID 13.
    EXPECT_EQ(ProctexRuntime::DescribeInput(handle, 6, &desc), 0);
    EXPECT_NE(desc.uid, 13u);
    EXPECT_NE(ProctexRuntime::DescribeInput(handle, 8, &desc), 0);
    ASSERT_EQ(ProctexRuntime::PushOutputs(handle, kProctexOutputsValue, uids.data(), 2, 0), 0);
    ASSERT_EQ(ProctexRuntime::StartComputation(handle, 0), 0);
    // Read straight after StartComputation, so both output callbacks must have run before it
    // returns.
    ASSERT_EQ(received.uids.size(), 2u);
    // Mip setting 0: the whole chain, mip count 0 in the record.
    EXPECT_EQ(received.records[0].mipCount, 0);
    // Neither copy had an input set, so equal pixels show that renaming UIDs left the second
    // graph's result unchanged.
    EXPECT_EQ(received.pixels[0], received.pixels[1]);
    const uint32_t unknown = 4242;
    EXPECT_EQ(ProctexRuntime::PushOutputs(handle, kProctexOutputsValue, &unknown, 1, 0), kProctexUnknownUID);
}

TEST_F(TexgenHandleTest, DamagedLinkedBytesOpenNoHandle)
{
    // Opens a good handle on the undamaged bytes first, so the refusals below come from the
    // damage.
    Link(1);
    ProctexHandle* other = nullptr;
    for (size_t cut : {size_t(0), size_t(11), linked.size() - 1})
    {
        EXPECT_NE(proctexHandleInit(&other, context, linked.data(), cut, 0), 0) << cut;
        // A failed open must leave the caller's pointer null.
        EXPECT_EQ(other, nullptr);
    }
    std::vector<uint8_t> bad = linked;
    // The offset counts back from the end, so it must follow any change to what the linker writes
    // there.
    bad[bad.size() - 4 - 68 - 8] ^= 0x7F;  // the shuffled output's format
    EXPECT_NE(proctexHandleInit(&other, context, bad.data(), bad.size(), 0), 0);
}
} // namespace TexgenTestsFile
