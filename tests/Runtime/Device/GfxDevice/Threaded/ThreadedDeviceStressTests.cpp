// The threaded client over a render thread against the device called
// directly: the same random run of creations, updates, writes, draws,
// fences and deletions leaves the same calls, contents and statistics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Device/GfxDevice/DynamicVBO.h"
#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Device/GfxDevice/Threaded/GfxDeviceClient.h"

namespace ThreadedDeviceStressTestsFile
{
// The recording device, with a hash of every byte it was given.
class HashingDevice : public GfxDeviceRecording
{
public:
    HashingDevice() : GfxDeviceRecording(true) {}
    void UpdateVertexBuffer(VertexBuffer* buffer, int usage, int value, int size, const void* data) override
    {
        GfxDeviceRecording::UpdateVertexBuffer(buffer, usage, value, size, data);
        Mix(data, size);
    }
    void* BeginVertexBufferWrite(VertexBuffer* buffer, int offset, int size) override
    {
        m_Writing = static_cast<uint8_t*>(GfxDeviceRecording::BeginVertexBufferWrite(buffer, offset, size));
        return m_Writing;
    }
    void EndVertexBufferWrite(VertexBuffer* buffer, int bytesWritten) override
    {
        Mix(m_Writing, bytesWritten);
        GfxDeviceRecording::EndVertexBufferWrite(buffer, bytesWritten);
    }
    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, int dataSize, int width, int height,
                         int format, int mipCount, uint32_t flags, int usage, int colorSpace) override
    {
        GfxDeviceRecording::UploadTexture2D(texture, dimension, data, dataSize, width, height, format, mipCount, flags, usage, colorSpace);
        Mix(data, dataSize);
    }
    uint64_t hash = 1469598103934665603ull;

private:
    void Mix(const void* data, int size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        for (int i = 0; bytes != nullptr && i < size; ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    uint8_t* m_Writing = nullptr;
};

struct RunResult
{
    std::vector<std::string> log;
    uint64_t hash = 0;
    uint32_t drawCalls = 0;
};

// One seeded run of operations on `device`.
void RunOperations(GfxDevice& device, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<VertexBuffer*> buffers;
    VertexChannelLayout layout;
    layout.channels[0].dimension = 3;
    VertexDeclaration* declaration = device.GetVertexDeclaration(layout);
    std::vector<uint8_t> noise(140000);
    for (uint8_t& b : noise)
        b = uint8_t(random());
    for (int step = 0; step < 1500; ++step)
    {
        const uint8_t* bytes = noise.data() + random() % 70000;
        switch (random() % 8)
        {
        case 0:
            buffers.push_back(device.CreateVertexBuffer());
            break;
        case 1:
            if (!buffers.empty())
            {
                // Small and large contents: the large ones pass the ring in pieces.
                const int size = random() % 4 == 0 ? 60000 : int(12 + random() % 600);
                device.UpdateVertexBuffer(buffers[random() % buffers.size()], 1, 0, size, bytes);
            }
            break;
        case 2:
            if (!buffers.empty())
            {
                VertexBuffer* buffer = buffers[random() % buffers.size()];
                if (buffer->size >= 24)
                {
                    const int size = 12 + int(random() % uint32_t(buffer->size - 12));
                    if (void* memory = device.BeginVertexBufferWrite(buffer, 0, size))
                    {
                        std::memcpy(memory, bytes + 7, size_t(size));
                        device.EndVertexBufferWrite(buffer, size);
                    }
                }
            }
            break;
        case 3:
            if (!buffers.empty())
            {
                VertexStreamSource stream;
                stream.buffer = buffers[random() % buffers.size()];
                stream.stride = 12;
                DrawBuffersRange range;
                range.vertexCount = 3;
                device.DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, ChannelAssigns());
            }
            break;
        case 4:
            device.WaitOnCPUFence(device.InsertCPUFence());
            break;
        case 5:
            if (!buffers.empty())
            {
                const size_t index = random() % buffers.size();
                device.DeleteVertexBuffer(buffers[index]);
                buffers.erase(buffers.begin() + long(index));
            }
            break;
        case 6:
        {
            const int side = random() % 3 == 0 ? 200 : 4;
            device.UploadTexture2D(TextureID(1 + random() % 5), kTexDim2D, bytes, side * side, side, side, 1, 1, 0, 0, 0);
            break;
        }
        case 7:
        {
            DynamicVBO& vbo = device.GetDynamicVBO();
            void* vertices = nullptr;
            uint16_t* indices = nullptr;
            if (vbo.GetChunk(12, 4, 6, kPrimitiveTriangles, &vertices, &indices))
            {
                std::memcpy(vertices, bytes, 48);
                for (int i = 0; i < 6; ++i)
                    indices[i] = uint16_t(i % 4);
                vbo.ReleaseChunk(4, 6);
                vbo.DrawChunk(ChannelAssigns(), declaration);
            }
            break;
        }
        }
    }
    for (VertexBuffer* buffer : buffers)
        device.DeleteVertexBuffer(buffer);
}

RunResult RunDirect(uint32_t seed)
{
    HashingDevice device;
    SetGfxDevice(&device);
    RunOperations(device, seed);
    SetGfxDevice(nullptr);
    return {device.GetLog(), device.hash, device.GetFrameStats().GetCounters().drawCalls};
}

RunResult RunThreaded(uint32_t seed)
{
    RunResult result;
    HashingDevice* device = new HashingDevice();
    {
        GfxDeviceClient client(true, false);
        SetRealGfxDevice(device);
        SetGfxDevice(&client);
        EXPECT_TRUE(client.StartWorkerWith(device, true));
        RunOperations(client, seed);
        client.FinishRendering();
        // The render thread is waiting now; what it did can be read.
        result = {device->GetLog(), device->hash, device->GetFrameStats().GetCounters().drawCalls};
        if (!result.log.empty() && result.log.back() == "FinishRendering")
            result.log.pop_back();
    }
    SetRealGfxDevice(nullptr);
    SetGfxDevice(nullptr);
    return result;
}

TEST(ThreadedDeviceStress, ARandomRunThroughTheRenderThreadMatchesTheDirectDevice)
{
    for (uint32_t seed : {1u, 2u, 3u})
    {
        const RunResult direct = RunDirect(seed);
        const RunResult threaded = RunThreaded(seed);
        EXPECT_EQ(direct.hash, threaded.hash) << "seed " << seed;
        EXPECT_EQ(direct.drawCalls, threaded.drawCalls) << "seed " << seed;
        EXPECT_GT(direct.drawCalls, 0u);
        // The direct log also holds the final deletions, which the threaded
        // one (read before the client went) may not.
        ASSERT_LE(threaded.log.size(), direct.log.size()) << "seed " << seed;
        for (size_t i = 0; i < threaded.log.size(); ++i)
            ASSERT_EQ(direct.log[i], threaded.log[i]) << "seed " << seed << ", call " << i;
    }
}
} // namespace ThreadedDeviceStressTestsFile

namespace ThreadedDeviceStressTestsFile
{
// Lists recorded on the main thread, played on the render thread while the
// main thread lets go of them.
TEST(ThreadedDeviceStress, DisplayListsPlayOnTheRenderThreadAfterTheMainThreadLetsGo)
{
    HashingDevice* device = new HashingDevice();
    {
        GfxDeviceClient client(true, false);
        SetRealGfxDevice(device);
        SetGfxDevice(&client);
        ASSERT_TRUE(client.StartWorkerWith(device, true));
        for (int round = 0; round < 50; ++round)
        {
            ASSERT_TRUE(client.BeginRecording());
            client.Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, round);
            GfxDisplayList* inner = nullptr;
            ASSERT_TRUE(client.EndRecording(&inner, nullptr));
            ASSERT_TRUE(client.BeginRecording());
            inner->Call(nullptr);
            GfxDisplayList* outer = nullptr;
            ASSERT_TRUE(client.EndRecording(&outer, nullptr));
            for (int i = 0; i < 10; ++i)
                outer->Call(nullptr);
            SharedObjectRelease(inner, kMemGfxThread);
            SharedObjectRelease(outer, kMemGfxThread);
        }
        client.FinishRendering();
        // Each round: the inner list at its end, the outer at its end and ten times.
        EXPECT_EQ(device->CountLogged("Clear"), 50 * 12);
    }
    SetRealGfxDevice(nullptr);
    SetGfxDevice(nullptr);
}
} // namespace ThreadedDeviceStressTestsFile
