/*
 * Checks the protocol between the device client, which writes graphics calls as commands into a
 * ring buffer, and the worker, which reads them back and calls the real device. A spy device at
 * the far end notes the arguments it receives as text lines. Most tests write through the client
 * without a render thread, look at the raw bytes in the ring, then run the worker on the test's
 * own thread and search the notes and the log. Tables of cases cover byte layouts, wrapping at the
 * ring's end, display lists with patched values, and the rows of the command list, both plain and
 * hand-written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Threads/ThreadedCommandStream.h"
#include "Runtime/Device/GfxDevice/DynamicBatching.h"
#include "Runtime/Device/GfxDevice/DynamicVBO.h"
#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Device/GfxDevice/GpuProgram.h"
#include "Runtime/Device/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Device/GfxDevice/GraphicsResourceReload.h"
#include "Runtime/Device/GfxDevice/PropertyBlock.h"
#include "Runtime/Device/GfxDevice/Threaded/GfxCommands.h"
#include "Runtime/Device/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/Device/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"

namespace GfxCommandProtocolTestsFile
{
// The recording device, noting the arguments the protocol carries.
class SpyDevice : public GfxDeviceRecording
{
public:
    // The overrides below come in two kinds: those that also call GfxDeviceRecording keep its log
    // and behaviour, the others only add a note. Tests that look in GetLog depend on the first
    // kind.
    SpyDevice() : GfxDeviceRecording(true) {}
    int GetDeviceQueryValue() const override { return queryValue; }
    // Set directly by a test; the client only sees it when it refreshes its own copy.
    int queryValue = 0;
    void Clear(uint32_t flags, const ColorRGBAf& color, float depth, int stencil) override
    {
        GfxDeviceRecording::Clear(flags, color, depth, stencil);
        // std::to_string prints six decimals, so green 0.5, depth 0.5 and stencil 3 become "clear
        // 0.500000 0.500000 3". Only green is noted of the colour.
        Note("clear " + std::to_string(color.g) + " " + std::to_string(depth) + " " + std::to_string(stencil));
    }
    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, int dataSize, int width, int height,
                         int format, int mipCount, uint32_t flags, int usage, int colorSpace) override
    {
        GfxDeviceRecording::UploadTexture2D(texture, dimension, data, dataSize, width, height, format, mipCount, flags, usage, colorSpace);
        // A running sum that depends on order and wraps at 32 bits: bytes 1, 2, 3 give (1 * 31 +
        // 2) * 31 + 3 = 1026. Swapped or missing pieces of a streamed upload therefore change it.
        uint32_t sum = 0;
        for (int i = 0; i < dataSize; ++i)
            sum = sum * 31 + data[i];
        Note("upload bytes=" + std::to_string(dataSize) + " sum=" + std::to_string(sum));
    }
    void SetLighting(bool on, bool separateSpecular, int colorMaterial) override
    {
        Note("lighting " + std::to_string(on) + std::to_string(separateSpecular) + " " + std::to_string(colorMaterial));
    }
    void CreateComputeBuffer(ComputeBufferID id, int count, int stride, uint32_t flags) override
    {
        Note("compute buffer " + std::to_string(id) + " " + std::to_string(count) + "x" + std::to_string(stride) + " " +
             std::to_string(flags));
    }
    void DispatchComputeProgram(void* program, int x, int y, int z) override
    {
        // Only whether there is a program is noted, since a pointer's value could not be written
        // in an expected line.
        Note("dispatch " + std::to_string(program != nullptr) + " " + std::to_string(x) + "," + std::to_string(y) + "," +
             std::to_string(z));
    }
    void ImmediateBegin(int topology, const ChannelAssigns* channels) override
    {
        // -1 marks a call without a channel record, which differs from a record that binds nothing
        // and has mask 0.
        Note("immediate " + std::to_string(topology) + " " + std::to_string(channels != nullptr ? int(channels->targetMask) : -1));
    }
    void SetTextureName(TextureID texture, const char* name) override
    {
        // The long names that fill the ring are not kept.
        if (std::strlen(name) < 64)
            Note("name " + std::to_string(texture) + " " + name);
    }
    void SetTextureParams(TextureID texture, TextureDimension, int filter, int wrap, int anisoLevel, bool hasMipMaps,
                          int colorSpace) override
    {
        Note("texture params " + std::to_string(texture) + " " + std::to_string(filter) + " " + std::to_string(wrap) + " " +
             std::to_string(anisoLevel) + " " + std::to_string(hasMipMaps) + " colour " + std::to_string(colorSpace));
    }
    void SetColor(const ColorRGBAf& color) override { Note("color " + Rgb(color)); }
    void SetMaterial(const GfxMaterialParams& params) override
    {
        Note("material " + Rgb(params.diffuse) + " " + std::to_string(params.shininess));
    }
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override
    {
        // The base call adds the "SetBlendState" log line that one layout case looks for; the note
        // adds the alpha reference, which patched lists check.
        GfxDeviceRecording::SetBlendState(state, alphaRef);
        Note("alpha ref " + std::to_string(alphaRef));
    }
    void EnableFog(const GfxFogParams& fog) override
    {
        GfxDeviceRecording::EnableFog(fog);
        Note("fog " + std::to_string(fog.mode) + " " + std::to_string(fog.density));
    }
    void SetTextureCombiners(GfxTextureCombiners* combiners, const TextureBinding* textures, const Vector4f* scaleOffsets,
                             const ColorRGBAf* colors) override
    {
        GfxDeviceRecording::SetTextureCombiners(combiners, textures, scaleOffsets, colors);
        // The first binding is read before the stage count is looked at, so callers must pass at
        // least one texture.
        Note("combiner texture " + std::to_string(textures[0].texture));
        // Each stage adds its texture, the x and w of its scale and offset, and its colour.
        // Texture 41 with (2, 1, 0, 3) and colour 0.25, 0.5, 0.75 gives "stages 41 2,3 25,50,75".
        // Null combiners count as no stages.
        std::string stages = "stages";
        for (int i = 0; i < (combiners != nullptr ? combiners->stageCount : 0); ++i)
            stages += " " + std::to_string(textures[i].texture) + " " + std::to_string(int(scaleOffsets[i].x)) + "," +
                      std::to_string(int(scaleOffsets[i].w)) + " " + Rgb(colors[i]);
        Note(stages);
    }
    // The tails' contents as the device receives them.
    void ApplyPropertyBlock(const PropertyBlock& block) override
    {
        GfxDeviceRecording::ApplyPropertyBlock(block);
        // Property names come first, then all values cut to integers: float 3 under name 7 and a
        // vector 4 to 7 under name 9 give "property block 7 9 3 4 5 6 7". An empty block leaves
        // just the two words.
        std::string line = "property block";
        for (int i = 0; i < block.GetPropertyCount(); ++i)
            line += " " + std::to_string(block.GetProperties()[i].name);
        for (const float value : block.GetValues())
            line += " " + std::to_string(int(value));
        Note(line);
    }
    void DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                     int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels) override
    {
        GfxDeviceRecording::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration, channels);
        // A stream shows stride+offset and whether it has a device buffer, a range shows first
        // vertex+count, as in "draw stream 12+4 real range 5+6 range 0+9". "none" would mean that
        // the client's buffer was not turned into the device's.
        std::string line = "draw";
        for (int i = 0; i < streamCount; ++i)
            line += " stream " + std::to_string(streams[i].stride) + "+" + std::to_string(streams[i].offset) +
                    (streams[i].buffer != nullptr ? " real" : " none");
        for (int i = 0; i < rangeCount; ++i)
            line += " range " + std::to_string(ranges[i].firstVertex) + "+" + std::to_string(ranges[i].vertexCount);
        Note(line);
    }
    bool DynamicBatchSprite(const DynamicBatchSpriteRequest& request) override
    {
        // A non-null user is read as an int, so a case that sets one must point it at an int that
        // still exists when the worker runs.
        Note(std::string("sprite writer") + (request.write != nullptr ? " given" : " none") +
             (request.user != nullptr ? " with " + std::to_string(*static_cast<const int*>(request.user)) : ""));
        return GfxDeviceRecording::DynamicBatchSprite(request);
    }
    // Builds lines such as "surface name real colour". The word "real" proves that the worker
    // passed on a device object for the client's handle.
    void NoteName(const char* kind, bool real, const char* name)
    {
        std::string line = kind;
        line += real ? " name real " : " name none ";
        line += name;
        Note(line);
    }
    void SetRenderSurfaceName(RenderSurfaceHandle surface, const char* name) override { NoteName("surface", surface != nullptr, name); }
    void SetIndexBufferName(IndexBuffer* buffer, const char* name) override { NoteName("index", buffer != nullptr, name); }
    void SetVertexBufferName(VertexBuffer* buffer, const char* name) override { NoteName("vertex", buffer != nullptr, name); }
    // The program is not looked at, so this kind of line says "none" whatever was passed.
    void SetGpuProgramName(GpuProgram*, const char* name) override { NoteName("program", false, name); }
    static std::string Bytes(const void* data, size_t size)
    {
        std::string line;
        for (size_t i = 0; i < size; ++i)
            line += " " + std::to_string(static_cast<const uint8_t*>(data)[i]);
        return line;
    }
    void SetComputeBufferData(ComputeBufferID id, const void* data, size_t size) override
    {
        Note("compute data " + std::to_string(id) + Bytes(data, size));
    }
    // Constant buffers are handed out as this device's one.
    uint32_t constantBuffer = 0;
    void CreateComputeConstantBuffers(unsigned count, const uint32_t* sizes, void** buffers) override
    {
        std::string line = "constant buffers";
        for (unsigned i = 0; i < count; ++i)
        {
            line += " " + std::to_string(sizes[i]);
            // Every buffer gets the same address. The update and destroy calls compare against it,
            // which shows that what the client holds leads back to what the device created.
            buffers[i] = &constantBuffer;
        }
        Note(line);
    }
    void DestroyComputeConstantBuffers(unsigned count, void** buffers) override
    {
        for (unsigned i = 0; i < count; ++i)
            Note(buffers[i] == &constantBuffer ? "constant buffer destroyed" : "unknown constant buffer destroyed");
    }
    // Notes the first four bytes of each buffer's data at its own offset, so each buffer needs at
    // least four. One 16-byte buffer at offset 0 gives "constant update 1 mine 16+0 at 0 1 2 3 4".
    void UpdateComputeConstantBuffers(unsigned count, void** buffers, uint32_t dirtyMask, const uint8_t* data, const uint32_t* sizes,
                                      const uint32_t* offsets, const int32_t* bindPoints) override
    {
        std::string line = "constant update " + std::to_string(dirtyMask);
        for (unsigned i = 0; i < count; ++i)
            line += std::string(buffers[i] == &constantBuffer ? " mine " : " unknown ") + std::to_string(sizes[i]) + "+" +
                    std::to_string(offsets[i]) + " at " + std::to_string(bindPoints[i]) + Bytes(data + offsets[i], 4);
        Note(line);
    }
    void UpdateComputeResources(unsigned textureCount, const ComputeTextureBinding* textures, unsigned samplerCount,
                                const uint32_t* samplers, unsigned inBufferCount, const ComputeBufferBinding* inBuffers, unsigned outCount,
                                const ComputeBufferBinding* outs) override
    {
        std::string line = "compute resources";
        for (unsigned i = 0; i < textureCount; ++i)
            line += " texture " + std::to_string(textures[i].texture) + "@" + std::to_string(textures[i].bindPoint);
        for (unsigned i = 0; i < samplerCount; ++i)
            line += " sampler " + std::to_string(samplers[i]);
        for (unsigned i = 0; i < inBufferCount; ++i)
            line += " in " + std::to_string(inBuffers[i].resource) + "@" + std::to_string(inBuffers[i].bindPoint);
        // Outputs show their counter bind point, not the ordinary one that inputs show.
        for (unsigned i = 0; i < outCount; ++i)
            line += " out " + std::to_string(outs[i].resource) + "@" + std::to_string(outs[i].counterBindPoint);
        Note(line);
    }
    void* CreateComputeProgram(const uint8_t* code, size_t size) override
    {
        Note("compute program" + Bytes(code, size));
        // The device makes no program, so later calls carry null for it.
        return nullptr;
    }
    // Dynamic batching is noted only, unless the batches are to be built.
    bool BeginDynamicBatching(const ChannelAssigns& channels, uint32_t channelMask, uint32_t stride, VertexDeclaration* declaration,
                              uint32_t vertexCapacity, uint32_t indexCapacity, int topology) override
    {
        Note("begin batch " + std::to_string(channels.targetMask) + " " + std::to_string(channelMask) + " " + std::to_string(stride) + " " +
             std::to_string(vertexCapacity) + " " + std::to_string(indexCapacity) + " " + std::to_string(topology));
        // Without buildBatches the base is skipped and success is reported, so cases can pass null
        // declarations and indices that real batching could not use.
        return !buildBatches || GfxDeviceRecording::BeginDynamicBatching(channels, channelMask, stride, declaration, vertexCapacity,
                                                                         indexCapacity, topology);
    }
    bool DynamicBatchMesh(const Matrix4x4f& matrix, const VertexStreamsInfo& vertices, uint32_t firstVertex, uint32_t vertexCount,
                          const uint16_t* indices, uint32_t indexCount, uint32_t transformFlags) override
    {
        // Element (0, 3) is the x translation, enough to tell which matrix arrived.
        Note("batch mesh " + std::to_string(int(matrix.Get(0, 3))) + " " + std::to_string(vertices.streamStrides[0]) + " " +
             std::to_string(firstVertex) + " " + std::to_string(vertexCount) + " " + std::to_string(indexCount) + " " +
             std::to_string(transformFlags));
        return !buildBatches ||
               GfxDeviceRecording::DynamicBatchMesh(matrix, vertices, firstVertex, vertexCount, indices, indexCount, transformFlags);
    }
    bool buildBatches = false;
    // Vertex-write jobs run as the device would run them, and are noted.
    void ScheduleGeometryJobs(JobFunc job, SkinWriteRecord* records, int count) override
    {
        std::string handles, sizes;
        for (int i = 0; i < count; ++i)
        {
            // One digit per record: two records of which only the first has a write handle give
            // "geometry jobs 2 10".
            handles += records[i].writeHandle != 0 ? "1" : "0";
            sizes += " " + std::to_string(records[i].size);
        }
        Note("geometry jobs " + std::to_string(count) + " " + handles);
        Note("geometry sizes" + sizes);
        GfxDeviceRecording::ScheduleGeometryJobs(job, records, count);
    }
    void EndGeometryJob(uint32_t fence) override
    {
        // Liveness is asked before the base call, because that call ends the job. A handle that
        // was never started or already ended adds " not live", and the exact match in the layout
        // test then fails.
        Note(std::string("end geometry job") + (IsSkinWriteLive(fence) ? "" : " not live"));
        GfxDeviceRecording::EndGeometryJob(fence);
    }
    void EndGeometryJobs() override
    {
        Note("end geometry jobs");
        GfxDeviceRecording::EndGeometryJobs();
    }
    static std::string Rgb(const ColorRGBAf& c)
    {
        // Components are cut to whole hundredths, so the tests use colours like 0.25 and 0.75 that
        // a float holds exactly.
        return std::to_string(int(c.r * 100)) + "," + std::to_string(int(c.g * 100)) + "," + std::to_string(int(c.b * 100));
    }
    void Note(const std::string& line) { notes.push_back(line); }
    // In order of arrival and separate from the recording device's own log. With a real render
    // thread it is filled on that thread, so it may be read only after a wait such as
    // FinishRendering.
    std::vector<std::string> notes;
};

// A threaded client without a render thread: the test plays the render
// thread by running the worker on the ring.
struct ClientOverSpy
{
    // Both global device pointers are set before the worker starts, so code that asks for the
    // current or the real device finds these two. renderThread starts a real thread for tests that
    // need waiting or streaming; such tests must not call RunAll.
    explicit ClientOverSpy(bool renderThread = false)
    {
        client = std::make_unique<GfxDeviceClient>(true, false);
        spy = new SpyDevice();
        // Devices count their statistics on the real device.
        SetRealGfxDevice(spy);
        SetGfxDevice(client.get());
        EXPECT_TRUE(client->StartWorkerWith(spy, renderThread));
    }
    ~ClientOverSpy()
    {
        // The client goes first, while the globals still name both devices, because its shutdown
        // still sends and waits for a last command. spy must not be used after this.
        client.reset();
        SetRealGfxDevice(nullptr);
        SetGfxDevice(nullptr);
    }
    // Offsets in the tables count from here. They hold only while the ring has not wrapped, which
    // is why each layout case gets a new client.
    const uint8_t* Ring() { return static_cast<const uint8_t*>(client->GetCommandStream().GetBuffer()); }
    uint32_t U32(uint32_t offset)
    {
        // Copying avoids reading through a cast pointer, so any byte offset can be checked
        // whatever its alignment.
        uint32_t v;
        std::memcpy(&v, Ring() + offset, 4);
        return v;
    }
    uint64_t U64(uint32_t offset)
    {
        uint64_t v;
        std::memcpy(&v, Ring() + offset, 8);
        return v;
    }
    float F32(uint32_t offset)
    {
        float v;
        std::memcpy(&v, Ring() + offset, 4);
        return v;
    }
    void RunAll()
    {
        // Written commands become visible to the reader only once submitted. The loop then runs
        // them one at a time on this thread until the ring is empty.
        client->GetCommandStream().WriteSubmitData();
        while (client->GetWorker()->RunPendingCommand(client->GetCommandStream()))
        {
        }
    }
    std::unique_ptr<GfxDeviceClient> client;
    SpyDevice* spy = nullptr;
};

// One expected value in the ring. With bytes 4 only the low 32 bits of value are compared, so ids,
// integers and float bit patterns fit the same table.
struct FieldAt
{
    uint32_t offset;
    uint64_t value;
    int bytes; // 4 or 8
};

// A buffer a case made, given back once the case has been read.
VertexBuffer* s_CaseBuffer = nullptr;

// Does nothing when no case made a buffer. The deletion is itself a command, so the ring has to be
// run again afterwards.
void ReleaseCaseBuffer(GfxDeviceClient& client)
{
    if (s_CaseBuffer != nullptr)
        client.DeleteVertexBuffer(s_CaseBuffer);
    s_CaseBuffer = nullptr;
}

// One row of the layout table: what to call, which bytes must appear where, and which line the
// device must have noted or logged. received has to equal a whole line, not just its start.
struct CommandCase
{
    const char* name;
    std::function<void(GfxDeviceClient&)> write;
    // The fields written, at their byte offsets from the start of the ring.
    std::vector<FieldAt> fields;
    // Where the next command starts.
    uint32_t end;
    // What the device received when the worker read it back.
    const char* received;
};

// Does no work; its address is what the layout case looks for in the ring.
void NoGeometryJob(void*) {}

// One client write handle with its job started.
uint32_t StartOneGeometryJob(GfxDeviceClient& d)
{
    SkinWriteRecord record;
    // The job is started here and not ended: the caller either ends it or leaves it to the worker.
    // The command takes 56 bytes for one record: the id and padding up to 8, the job pointer up to
    // 16, the count and padding up to 24, then 32 bytes of record.
    record.writeHandle = d.CreateSkinWriteHandle();
    d.ScheduleGeometryJobs(&NoGeometryJob, &record, 1);
    return record.writeHandle;
}

uint64_t FloatBits(float value)
{
    // Gives the bits as they lie in the ring, for example 1.0f as 0x3F800000, widened to the
    // table's value type.
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// The back buffer as the target, at cube face 2 (a change the device sees).
void SetBackBufferCubeFace(GfxDeviceClient& d)
{
    RenderTargetSetup setup;
    setup.color[0] = d.GetBackBufferColorSurface();
    setup.depth = d.GetBackBufferDepthSurface();
    setup.colorCount = 1;
    setup.cubeFace = 2;
    d.SetRenderTargets(setup);
}

class GfxCommandLayout : public testing::TestWithParam<CommandCase>
{
};

// Checks the same command from both ends. First the bytes in the ring are compared, before any of
// them is consumed; then a marker command is added and everything is run. If the worker took a
// byte too many or too few, the marker would not be read as a command and would not be the last
// line in the log.
TEST_P(GfxCommandLayout, WriterPlacesEveryFieldAndTheReaderTakesTheSameBlocks)
{
    // Made before the client, so it is destroyed after it and also captures what is reported
    // during shutdown.
    GfxReportCapture reports;
    const CommandCase& c = GetParam();
    ClientOverSpy s;
    c.write(*s.client);
    for (const FieldAt& f : c.fields)
    {
        if (f.bytes == 8)
            EXPECT_EQ(s.U64(f.offset), f.value) << c.name << " at byte " << f.offset;
        else
            EXPECT_EQ(s.U32(f.offset), uint32_t(f.value)) << c.name << " at byte " << f.offset;
    }
    // A marker command right after: it sits where the table says the command
    // ends, and the reader, having taken the same blocks, arrives there too.
    s.client->SetForcedCullMode(2);
    // Relies on the marker directly following: its id needs only 4-byte alignment, so no padding
    // can come in between.
    EXPECT_EQ(s.U32(c.end), uint32_t(kGfxCmdSetForceCullMode)) << c.name;
    s.RunAll();
    EXPECT_FALSE(s.client->GetCommandStream().HasUnreadData());
    // Stops here on an empty log, because the next line takes its last entry.
    ASSERT_FALSE(s.spy->GetLog().empty()) << c.name;
    EXPECT_EQ(s.spy->GetLog().back(), "SetForcedCullMode 2") << c.name;
    // The expected line may come from the spy's note or from the recording device's log, so both
    // are searched.
    bool found = false;
    for (const std::string& line : s.spy->notes)
        found = found || line == c.received;
    for (const std::string& line : s.spy->GetLog())
        found = found || line == c.received;
    EXPECT_TRUE(found) << c.name << ": " << c.received;
    EXPECT_TRUE(reports.Reports().empty()) << c.name << ": " << (reports.Reports().empty() ? "" : reports.Reports()[0]);
    // Deleted only now: the worker had to read the draw while the buffer still existed.
    ReleaseCaseBuffer(*s.client);
    s.RunAll();
}

// Each byte differs, so the expected words show position and order: bytes 1 to 4 read as a
// little-endian word give 0x04030201.
const uint8_t kSixteenBytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

const std::vector<CommandCase>& LayoutCases()
{
    // Offsets follow from alignment. Clear needs 4 bytes, so its block starts right after the id
    // and ends at 4 + 28 = 32. A block with a pointer or a 64-bit field starts at the next
    // multiple of 8. SetBlendState has its id at 16, the pointer at 24 instead of 20, the float at
    // 32 and ends at 36. For SetTextureName the length 4 counts the terminating zero of "sky".
    static const std::vector<CommandCase> s_Cases = {
        CommandCase{"Clear: 28 bytes after the id",
                    [](GfxDeviceClient& d) { d.Clear(kGfxClearColor, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 0.5f, 3); },
                    {{0, kGfxCmdClear, 4},
                     {4, kGfxClearColor, 4},
                     {8, FloatBits(0.25f), 4},
                     {12, FloatBits(0.5f), 4},
                     {24, FloatBits(0.5f), 4},
                     {28, 3, 4}},
                    32,
                    "clear 0.500000 0.500000 3"},
        CommandCase{"a pointer after the id is padded to 8, a float follows it",
                    [](GfxDeviceClient& d) { d.SetBlendState(d.CreateBlendState(GfxBlendDesc()), 0.5f); },
                    {{0, kGfxCmdCreateBlendState, 4}, {16, kGfxCmdSetBlendState, 4}, {32, FloatBits(0.5f), 4}},
                    36,
                    "SetBlendState"},
        CommandCase{"SetTexture: one 8-aligned 32-byte group",
                    [](GfxDeviceClient& d) { d.SetTexture(kShaderFragment, 2, 3, TextureID(77), kTexDim2D, 0.0f); },
                    {{0, kGfxCmdSetTexture, 4}, {8, uint64_t(kShaderFragment), 4}, {12, 2, 4}, {16, 3, 4}, {24, 77, 8}, {32, kTexDim2D, 4}},
                    40,
                    "SetTexture 2 2 77"},
        CommandCase{
            "SetTextureParams: one 8-aligned 32-byte group, the colour space last",
            [](GfxDeviceClient& d) { d.SetTextureParams(TextureID(78), kTexDim2D, 2, 1, 4, true, 1); },
            {{0, kGfxCmdSetTextureParams, 4}, {8, 78, 8}, {16, kTexDim2D, 4}, {20, 2, 4}, {24, 1, 4}, {28, 4, 4}, {32, 1, 4}, {36, 1, 4}},
            40,
            "texture params 78 2 1 4 1 colour 1"},
        CommandCase{"SetLightingFlags: two bytes, two unused, a word",
                    [](GfxDeviceClient& d) { d.SetLighting(true, false, 5); },
                    {{0, kGfxCmdSetLightingFlags, 4}, {4, 1, 4}, {8, 5, 4}},
                    12,
                    "lighting 10 5"},
        CommandCase{"SetViewport: 16 bytes",
                    [](GfxDeviceClient& d)
                    {
                        // Four integers need no padding after the id: 4 + 16 = 20.
                        RectInt r;
                        r.x = 1, r.y = 2, r.width = 30, r.height = 40;
                        d.SetViewport(r);
                    },
                    {{0, kGfxCmdSetViewport, 4}, {4, 1, 4}, {8, 2, 4}, {12, 30, 4}, {16, 40, 4}},
                    20,
                    "SetViewport"},
        CommandCase{"SetWorldMatrix: 64 bytes",
                    [](GfxDeviceClient& d)
                    {
                        // Floats need only 4-byte alignment, so the matrix starts right after the
                        // id and ends at 4 + 64 = 68. The first two words, 1 and 0, belong to the
                        // identity.
                        Matrix4x4f m;
                        m.SetIdentity();
                        d.SetWorldMatrix(m);
                    },
                    {{0, kGfxCmdSetWorldMatrix, 4}, {4, FloatBits(1.0f), 4}, {8, 0, 4}},
                    68,
                    "SetWorldMatrix"},
        CommandCase{"UploadTexture2D: a 48-byte group, then the data inline",
                    [](GfxDeviceClient& d) { d.UploadTexture2D(TextureID(9), kTexDim2D, kSixteenBytes, 16, 2, 2, 4, 1, 0, 0, 0); },
                    {{0, kGfxCmdUploadTexture2D, 4}, {8, 9, 8}, {20, 16, 4}, {24, 2, 4}, {56, 0x04030201u, 4}, {68, 0x100F0E0Du, 4}},
                    72,
                    "upload bytes=16 sum=3024457992"},
        CommandCase{"PresentFrame: signal flag, number",
                    [](GfxDeviceClient& d) { d.PresentFrame(); },
                    {{0, kGfxCmdPresentFrame, 4}, {4, 1, 4}, {8, 1, 4}},
                    12,
                    "PresentFrame"},
        CommandCase{"SetTextureName: 16-byte group, the name padded to 4",
                    [](GfxDeviceClient& d) { d.SetTextureName(TextureID(5), "sky"); },
                    {{0, kGfxCmdSetTextureName, 4}, {8, 5, 8}, {16, 4, 4}, {24, 0x00796B73u, 4}},
                    28,
                    "name 5 sky"},
        CommandCase{"CreateComputeBuffer: three 64-bit fields, then a word",
                    [](GfxDeviceClient& d) { d.CreateComputeBuffer(ComputeBufferID(3), 100, 16, 2); },
                    {{0, kGfxCmdCreateComputeBuffer, 4}, {8, 3, 8}, {16, 100, 8}, {24, 16, 8}, {32, 2, 4}},
                    36,
                    "compute buffer 3 100x16 2"},
        CommandCase{"DispatchComputeProgram: a pointer, three words",
                    [](GfxDeviceClient& d) { d.DispatchComputeProgram(nullptr, 4, 5, 6); },
                    {{0, kGfxCmdDispatchComputeProgram, 4}, {8, 0, 8}, {16, 4, 4}, {20, 5, 4}, {24, 6, 4}},
                    28,
                    "dispatch 0 4,5,6"},
        CommandCase{"ImmediateBegin with its channel record",
                    [](GfxDeviceClient& d)
                    {
                        // The channel record fills bytes 12 to 48, 36 bytes, and begins with its
                        // target mask, which is 1 after this single binding.
                        ChannelAssigns channels;
                        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
                        d.ImmediateBegin(kPrimitiveTriangles, &channels);
                    },
                    {{0, kGfxCmdImmediateBegin, 4}, {4, kPrimitiveTriangles, 4}, {8, 1, 4}, {12, 1, 4}},
                    48,
                    "immediate 0 1"},
        CommandCase{"SetRenderTargets: one 8-aligned 112-byte group",
                    [](GfxDeviceClient& d) { SetBackBufferCubeFace(d); },
                    {{0, kGfxCmdSetRenderTargets, 4}, {80, 1, 4}, {88, 2, 4}},
                    120,
                    "SetRenderTargets"},
        CommandCase{"BeginDynamicBatching: one 8-aligned 80-byte group",
                    [](GfxDeviceClient& d)
                    {
                        // The group starts at 8 with the 36-byte channel record, which puts the
                        // channel mask at 44 and the stride at 48. The null declaration needs
                        // 8-byte alignment and so moves from 52 to 56. The capacities travel as
                        // 64-bit values, and the group is padded to 88 after the topology.
                        ChannelAssigns channels;
                        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
                        d.BeginDynamicBatching(channels, 1, 12, nullptr, 300, 600, kPrimitiveTriangles);
                    },
                    {{0, kGfxCmdBeginDynamicBatching, 4},
                     {8, 1, 4},
                     {44, 1, 4},
                     {48, 12, 4},
                     {56, 0, 8},
                     {64, 300, 8},
                     {72, 600, 8},
                     {80, kPrimitiveTriangles, 4}},
                    88,
                    "begin batch 1 1 12 300 600 0"},
        CommandCase{"DynamicBatchMesh: one 8-aligned 184-byte group, the matrix first",
                    [](GfxDeviceClient& d)
                    {
                        // A new matrix is the identity, hence the 1.0 at byte 8. Columns are
                        // stored one after the other, so element (0, 3) is the thirteenth float
                        // and lies at 8 + 12 * 4 = 56.
                        Matrix4x4f matrix;
                        matrix.Get(0, 3) = 5.0f;
                        VertexStreamsInfo streams;
                        streams.streamStrides[0] = 12;
                        // Static because the command carries only the pointer, at bytes 176 to
                        // 184. The worker reads it after this function has returned.
                        static const uint16_t s_Indices[3] = {0, 1, 2};
                        d.DynamicBatchMesh(matrix, streams, 4, 3, s_Indices, 3, 0x10);
                    },
                    {{0, kGfxCmdDynamicBatchMesh, 4},
                     {8, FloatBits(1.0f), 4},
                     {8 + 12 * 4, FloatBits(5.0f), 4},
                     {168, 4, 4},
                     {172, 3, 4},
                     {184, 3, 4},
                     {188, 0x10, 4}},
                    192,
                    "batch mesh 5 12 4 3 3 16"},
        CommandCase{"DispatchVertexWriteJobs: the job, the count, then the 32-byte records 8-aligned",
                    [](GfxDeviceClient& d)
                    {
                        // The records themselves are copied into the ring, so they may be local
                        // here.
                        SkinWriteRecord records[2];
                        records[0].writeHandle = d.CreateSkinWriteHandle();
                        // The second record starts at 24 + 32 = 56. It has no handle, so its first
                        // word is 0, and its size lies 28 bytes in.
                        records[1].size = 7;
                        d.ScheduleGeometryJobs(&NoGeometryJob, records, 2);
                    },
                    {{0, kGfxCmdDispatchVertexWriteJobs, 4},
                     {8, uint64_t(reinterpret_cast<uintptr_t>(&NoGeometryJob)), 8},
                     {16, 2, 4},
                     {56, 0, 4},
                     {56 + 28, 7, 4}},
                    88,
                    "geometry jobs 2 10"},
        CommandCase{"WaitVertexWriteJob: the handle's index",
                    [](GfxDeviceClient& d) { d.EndGeometryJob(StartOneGeometryJob(d)); },
                    {{56, kGfxCmdWaitVertexWriteJob, 4}, {60, 0, 4}},
                    64,
                    "end geometry job"},
        CommandCase{"WaitAllVertexWriteJobs: no payload",
                    [](GfxDeviceClient& d) { d.EndGeometryJobs(); },
                    {{0, kGfxCmdWaitAllVertexWriteJobs, 4}},
                    4,
                    "end geometry jobs"},
        CommandCase{"DrawBuffers: 64-byte group, 16-byte streams, 28-byte ranges",
                    [](GfxDeviceClient& d)
                    {
                        // Three commands: the buffer takes bytes 0 to 16 and the declaration 16 to
                        // 64. The draw's id is at 64, its group at 72 to 136, one stream up to 152
                        // and one range up to 180.
                        VertexBuffer* vb = d.CreateVertexBuffer();
                        // Kept for ReleaseCaseBuffer. Deleting it here would add a command before
                        // the marker.
                        s_CaseBuffer = vb;
                        VertexStreamSource stream;
                        stream.buffer = vb;
                        stream.stride = 12;
                        DrawBuffersRange range;
                        range.vertexCount = 3;
                        VertexChannelLayout layout;
                        // The dimension is the fourth byte of a channel, so a 3 there reads as the
                        // word 0x03000000 at byte 32.
                        layout.channels[0].dimension = 3;
                        VertexDeclaration* declaration = d.GetVertexDeclaration(layout);
                        d.DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, ChannelAssigns());
                    },
                    {{0, kGfxCmdCreateVertexBuffer, 4},
                     {16, kGfxCmdGetVertexDeclaration, 4},
                     {32, 0x03000000u, 4},
                     {64, kGfxCmdDrawBuffers, 4},
                     {72, 0, 8},
                     {80, 1, 4},
                     {84, 1, 4},
                     {144, 12, 4},
                     {152 + 20, 3, 4}},
                    180,
                    "DrawBuffers ranges=1"}};
    return s_Cases;
}

INSTANTIATE_TEST_SUITE_P(Commands, GfxCommandLayout, testing::ValuesIn(LayoutCases()));

// Each shape of the table written where the ring's end comes in the middle
// of it, at several distances from the end: the blocks that do not fit move
// to offset 0 on both sides and the device still receives the command.
// Through the threaded client a dynamic batch is built on the render
// thread, into the real device's dynamic buffer, and drawn there in world
// space; the client's copy of the world matrix says so too.
TEST(GfxCommandProtocol, ADynamicBatchIsBuiltAndDrawnByTheRealDevice)
{
    GfxReportCapture reports;
    ClientOverSpy s;
    // Otherwise the spy would only note the calls and the counters below would stay at zero.
    s.spy->buildBatches = true;
    GfxDeviceClient& d = *s.client;
    VertexChannelLayout layout;
    // Stream 0, offset 0, three floats: the 12-byte stride used for both the batch and the source
    // mesh.
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    VertexDeclaration* declaration = d.GetVertexDeclaration(layout);
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    // Room for exactly the two triangles added below, six vertices and six indices.
    ASSERT_TRUE(d.BeginDynamicBatching(channels, 1u << kShaderChannelVertex, 12, declaration, 6, 6, kPrimitiveTriangles));
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const uint16_t indices[3] = {0, 1, 2};
    VertexStreamsInfo streams;
    streams.channels[kShaderChannelVertex] = layout.channels[kShaderChannelVertex];
    streams.streamStrides[0] = 12;
    // Vertices and indices are read when the worker runs, so both arrays have to live until
    // RunAll.
    streams.data = reinterpret_cast<const uint8_t*>(positions);
    Matrix4x4f moved;
    moved.Get(0, 3) = 2.0f;
    // Sets a world matrix other than the identity, so the later check shows that ending the batch
    // changed the client's copy.
    d.SetWorldMatrix(moved);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(d.DynamicBatchMesh(moved, streams, 0, 3, indices, 3, 0));
    d.EndDynamicBatching(0);
    // The vertices are already moved to world space, so the client's world matrix is the identity
    // again, even before the worker has run.
    EXPECT_EQ(d.GetWorldMatrix().Get(0, 3), 0.0f);
    // Counted before the run, so only draws made by the batch enter the difference.
    const int draws = s.spy->CountLogged("DrawBuffers");
    EXPECT_EQ(s.spy->GetFrameStats().GetCounters().dynamicBatches, 0u) << "nothing is built before the render thread reads";
    s.RunAll();
    EXPECT_EQ(s.spy->CountLogged("DrawBuffers") - draws, 1);
    EXPECT_EQ(s.spy->GetFrameStats().GetCounters().dynamicBatches, 1u);
    // Two meshes of three vertices each went into one draw: 2 objects, 6 vertices.
    EXPECT_EQ(s.spy->GetFrameStats().GetCounters().dynamicBatchedObjects, 2u);
    EXPECT_EQ(s.spy->GetFrameStats().GetCounters().dynamicBatchedVertices, 6u);
    EXPECT_TRUE(reports.Reports().empty()) << (reports.Reports().empty() ? "" : reports.Reports()[0]);
}

TEST(GfxCommandProtocol, EveryShapeCrossesTheRingsEndIntact)
{
    // The gaps end the ring at different places: with 4 bytes left only the id fits and its block
    // moves to the start, while 60 bytes hold a whole Clear and break only longer commands.
    for (const uint32_t gap : {4u, 12u, 28u, 60u})
        for (const CommandCase& c : LayoutCases())
        {
            GfxReportCapture reports;
            ClientOverSpy s;
            // Two long names bring the write position to `gap` bytes before
            // the end (a name command: id, padding, a 16-byte group, the name).
            const uint32_t half = kGfxClientRingSize / 2;
            // 24 bytes of header, half - 25 letters and the terminating zero make exactly half a
            // ring. One name for the whole distance would be longer than half the ring and would
            // not be written inline.
            s.client->SetTextureName(TextureID(1), std::string(half - 24 - 1, 'a').c_str());
            // Running the worker frees the first half, so the second name has room.
            s.RunAll();
            // This command takes ring - gap - half bytes, which puts the next write exactly gap
            // bytes before the end.
            s.client->SetTextureName(TextureID(1), std::string(kGfxClientRingSize - gap - half - 24 - 1, 'b').c_str());
            s.RunAll();
            c.write(*s.client);
            // Byte offsets are not compared here because they shift with the gap. The marker being
            // read last is what shows that writer and reader moved to the start at the same block.
            s.client->SetForcedCullMode(2);
            s.RunAll();
            EXPECT_FALSE(s.client->GetCommandStream().HasUnreadData());
            ASSERT_FALSE(s.spy->GetLog().empty());
            EXPECT_EQ(s.spy->GetLog().back(), "SetForcedCullMode 2") << c.name << ", " << gap << " bytes before the end";
            bool found = false;
            for (const std::string& line : s.spy->notes)
                found = found || line == c.received;
            for (const std::string& line : s.spy->GetLog())
                found = found || line == c.received;
            EXPECT_TRUE(found) << c.name << ", " << gap << " bytes before the end: " << c.received;
            EXPECT_TRUE(reports.Reports().empty()) << c.name << ", " << gap;
            ReleaseCaseBuffer(*s.client);
            // Runs the deletion before the client goes at the end of this round.
            s.RunAll();
        }
}

// Each case writes a bare id with no payload between two good commands. The reader must report it,
// naming the id of the command before it, and take nothing beyond the id, or the second good
// command would be lost.
TEST(GfxCommandProtocol, UnknownIdsAreReportedWithTheLastCommandAndConsumeNothingMore)
{
    struct Case
    {
        uint32_t id;
        const char* message;
    };
    const Case cases[] = {{10002, "Gfx command not handled: 10002 (Last command: 10006)"},
                          {10169, "Gfx command not handled: 10169 (Last command: 10006)"},
                          {10000, "Gfx command not handled: 10000 (Last command: 10006)"}};
    for (const Case& c : cases)
    {
        GfxReportCapture reports;
        ClientOverSpy s;
        s.client->SetForcedCullMode(1);
        // Written straight to the stream, since no client method produces these ids.
        s.client->GetCommandStream().WriteValueType<uint32_t>(c.id);
        s.client->SetForcedCullMode(2);
        s.RunAll();
        EXPECT_EQ(reports.Count(c.message), 1) << c.id;
        // The next id is read as a command again.
        EXPECT_EQ(s.spy->CountLogged("SetForcedCullMode 2"), 1) << c.id;
    }
}

// Checks how a data form is chosen. With a 4096-byte ring 2048 bytes still go inline and 2049 are
// streamed. While recording even 2049 go inline, and when a pointer may be passed the size does
// not matter.
TEST(GfxCommandProtocol, DataAtHalfTheRingGoesInlineAndOneByteMoreStreams)
{
    ThreadedCommandStream ring(ThreadedCommandStream::kModeThreaded, 4096);
    // A growable stream has no fixed end; the one case for it is a recording and goes inline.
    ThreadedCommandStream growable(ThreadedCommandStream::kModeGrowable, 0);
    struct Case
    {
        ThreadedCommandStream* stream;
        size_t size;
        bool pointer;
        bool recording;
        GfxDataForm form;
    };
    const Case cases[] = {{&ring, 2048, false, false, kGfxDataInline},    {&ring, 2049, false, false, kGfxDataStreamed},
                          {&ring, 2049, false, true, kGfxDataInline},     {&ring, 10, true, false, kGfxDataPointer},
                          {&ring, 1 << 20, true, false, kGfxDataPointer}, {&growable, 1, false, true, kGfxDataInline}};
    for (const Case& c : cases)
        EXPECT_EQ(ChooseGfxDataForm(*c.stream, c.size, c.pointer, c.recording), c.form) << c.size;
}

TEST(GfxCommandProtocol, AClearThatDoesNotFitBeforeTheRingsEndStartsAtZeroOnBothSides)
{
    // A small ring so the end comes soon: every block shape written after a
    // filler that leaves a few bytes at the end, read back whole.
    for (uint32_t filler = 4; filler <= 60; filler += 4)
    {
        ThreadedCommandStream ring(ThreadedCommandStream::kModeThreaded, 256);
        // Runs from 196 to 252. The id and the 28-byte block need 32 bytes, so they fit up to 224,
        // a filler of 32; from 36 on the block moves to the start.
        const uint32_t skip = 256 - 64 + filler;
        // Reserving, submitting, reading and releasing the same number of bytes brings writer and
        // reader to the same position with the ring empty again.
        ring.GetWriteDataPointer(skip, 4);
        ring.WriteSubmitData();
        ring.GetReadDataPointer(skip, 4);
        ring.ReadReleaseData();
        ring.WriteValueType<uint32_t>(kGfxCmdClear);
        // Allocate returns the place inside the ring itself, so the block's address tells whether
        // it wrapped.
        GfxCmdClear* block = ring.Allocate<GfxCmdClear>();
        *block = GfxCmdClear{7, {0.1f, 0.2f, 0.3f, 0.4f}, 0.9f, 5};
        // Written after the block to show that both sides also agree on the position behind it.
        ring.WriteValueType<const void*>(block);
        ring.WriteSubmitData();
        const uint32_t id = ring.ReadValueType<uint32_t>();
        const GfxCmdClear read = ring.ReadValueType<GfxCmdClear>();
        const void* pointer = ring.ReadValueType<const void*>();
        EXPECT_EQ(id, uint32_t(kGfxCmdClear)) << filler;
        EXPECT_EQ(read.flags, 7u) << filler;
        EXPECT_FLOAT_EQ(read.color[2], 0.3f) << filler;
        EXPECT_FLOAT_EQ(read.depth, 0.9f) << filler;
        EXPECT_EQ(read.stencil, 5) << filler;
        EXPECT_EQ(pointer, block) << filler;
        // For a filler of 36, skip is 228 and 228 + 4 + 28 = 260, past the end, so the block must
        // start at offset 0.
        const bool wrapped = skip + 4 + 28 > 256;
        if (wrapped)
        {
            EXPECT_EQ(reinterpret_cast<const uint8_t*>(block), static_cast<const uint8_t*>(ring.GetBuffer())) << filler;
        }
    }
}

TEST(GfxCommandProtocol, AnUploadLargerThanTheRingPassesInPieces)
{
    // A real render thread, a 64 KiB ring and a 200 KiB texture.
    GfxReportCapture reports;
    // Needs the real thread: the pieces only pass if someone empties the ring while this thread is
    // still writing.
    ClientOverSpy s(true);
    GfxDeviceClient& client = *s.client;
    SpyDevice* spy = s.spy;
    // 256 x 200 pixels of 4 bytes, 204800 in all, far above half the ring, so the data is
    // streamed.
    std::vector<uint8_t> pixels(200 * 1024);
    uint32_t sum = 0;
    for (size_t i = 0; i < pixels.size(); ++i)
    {
        // i * 7 alone repeats every 256 bytes. Adding i >> 9 changes the pattern every 512 bytes,
        // so exchanged pieces show up in the sum.
        pixels[i] = uint8_t(i * 7 + (i >> 9));
        sum = sum * 31 + pixels[i];
    }
    client.UploadTexture2D(TextureID(4), kTexDim2D, pixels.data(), int(pixels.size()), 256, 200, 4, 1, 0, 0, 0);
    // Waits until the render thread has run everything. Only then may this thread read the spy's
    // notes.
    client.FinishRendering();
    EXPECT_EQ(spy->notes.back(), "upload bytes=204800 sum=" + std::to_string(sum));
    EXPECT_EQ(client.GetWorker()->GetScratchCapacity(), 0u) << "a texture upload frees the scratch array";
}

TEST(GfxCommandProtocol, APresentWhileOneIsPendingSendsNoSignal)
{
    ClientOverSpy s;
    s.client->PresentFrame();
    // A present takes 12 bytes (id, signal flag, number), so the second starts here. Nothing is
    // run in between, which keeps the first one pending.
    const uint32_t second = 12;
    s.client->PresentFrame();
    EXPECT_EQ(s.U32(4), 1u);
    EXPECT_EQ(s.U32(second), uint32_t(kGfxCmdPresentFrame));
    EXPECT_EQ(s.U32(second + 4), 0u) << "the second present does not signal";
    // The number still goes up although the flag is 0.
    EXPECT_EQ(s.U32(second + 8), 2u);
}

// The buffer holds 64 bytes. 32 + 32 ends exactly at its end and is accepted; 33 + 32 = 65 is one
// byte too far and is refused with a report.
TEST(GfxCommandProtocol, AVertexBufferWriteBeyondTheBufferIsRefusedAndAtItsEndCopies)
{
    struct Case
    {
        int offset;
        int size;
        bool refused;
    };
    const Case cases[] = {{0, 64, false}, {32, 32, false}, {33, 32, true}, {0, 65, true}};
    for (const Case& c : cases)
    {
        GfxReportCapture reports;
        ClientOverSpy s;
        VertexBuffer* buffer = s.client->CreateVertexBuffer();
        // Null data only gives the buffer its size of 64 bytes.
        s.client->UpdateVertexBuffer(buffer, 0, 0, 64, nullptr);
        void* staging = s.client->BeginVertexBufferWrite(buffer, c.offset, c.size);
        // Staging memory is handed out in the refused cases too, so filling it below has somewhere
        // to write.
        ASSERT_NE(staging, nullptr);
        std::memset(staging, 0x5A, size_t(c.size));
        s.client->EndVertexBufferWrite(buffer, c.size);
        s.RunAll();
        EXPECT_EQ(reports.Count("Illegal offset/size in BeginWriteVertices()"), c.refused ? 1 : 0) << c.offset << "+" << c.size;
        s.client->DeleteVertexBuffer(buffer);
        s.RunAll();
    }
}

// A chunk needs vertices to be sent, and if indices were asked for it needs those as well: 3
// vertices with 0 indices are sent without an index request but not with one.
TEST(GfxCommandProtocol, DynamicChunksReleasedWithoutVerticesSendNothing)
{
    struct Case
    {
        uint32_t vertices;
        uint32_t indices;
        bool wantIndices;
        bool sent;
    };
    const Case cases[] = {{0, 0, false, false},
                          {3, 0, true, false},
                          {3, 0, false, true},
                          {4, 6, true, true},
                          // Counts above the reservation are clamped to it.
                          {100000, 6, true, true}};
    for (const Case& c : cases)
    {
        ClientOverSpy s;
        DynamicVBO& vbo = s.client->GetDynamicVBO();
        void* vertices = nullptr;
        uint16_t* indices = nullptr;
        // Reserves 4 vertices of 12 bytes and 6 indices of 2 bytes, the 48 and 12 bytes cleared
        // below. In the last case 100000 vertices count as 4.
        ASSERT_TRUE(vbo.GetChunk(12, 4, 6, kPrimitiveTriangles, &vertices, c.wantIndices ? &indices : nullptr));
        std::memset(vertices, 0, 48);
        if (indices != nullptr)
            std::memset(indices, 0, 12);
        vbo.ReleaseChunk(c.vertices, c.indices);
        // Called in every case: after a release that sent nothing, drawing must not write a
        // command either.
        vbo.DrawChunk(ChannelAssigns(), nullptr);
        // Asked before the run, while whatever the client wrote is still unread.
        const bool wrote = s.client->GetCommandStream().HasUnreadData();
        EXPECT_EQ(wrote, c.sent) << c.vertices << "/" << c.indices;
        s.RunAll();
    }
}

TEST(GfxCommandProtocol, AStateDescriptionSeenBeforeWritesNoCommand)
{
    ClientOverSpy s;
    GfxBlendDesc desc;
    desc.dstBlend = kBlendOne;
    DeviceBlendState* first = s.client->CreateBlendState(desc);
    // Creating a state takes 16 bytes: the id, 4 bytes of padding and a pointer. The marker found
    // right there shows that the second creation wrote nothing.
    const uint32_t after = 16;
    DeviceBlendState* second = s.client->CreateBlendState(desc);
    EXPECT_EQ(first, second);
    s.client->SetForcedCullMode(1);
    EXPECT_EQ(s.U32(after), uint32_t(kGfxCmdSetForceCullMode));
}

// Fence numbers start at 1 and go up by one. Waiting on 2 when only 1 was inserted would never
// end, so that wait is reported and returns.
TEST(GfxCommandProtocol, CPUFencesWaitForTheirNumberAndRefuseOneAhead)
{
    GfxReportCapture reports;
    ClientOverSpy s(true);
    GfxDeviceClient& client = *s.client;
    EXPECT_EQ(client.GetNextCPUFence(), 1);
    const int fence = client.InsertCPUFence();
    EXPECT_EQ(fence, 1);
    client.WaitOnCPUFence(fence);
    // Read without a further wait: the wait above returns only once the worker has passed the
    // fence.
    EXPECT_GE(client.GetWorker()->GetCompletedFences(), 1);
    client.WaitOnCPUFence(fence + 1);
    EXPECT_EQ(reports.Count("CPU fence is invalid or very old!"), 1);
}

TEST(GfxCommandProtocol, OwnershipIsHandedOverOnceForNestedCalls)
{
    ClientOverSpy s(true);
    GfxDeviceClient& client = *s.client;
    SpyDevice* spy = s.spy;
    client.AcquireThreadOwnership();
    // The nested call only counts. The device stays with the main thread until the second of the
    // two releases.
    client.AcquireThreadOwnership();
    EXPECT_FALSE(client.GetWorker()->OwnsDevice());
    EXPECT_FALSE(client.IsSerializing());
    // While the main thread owns the device the client calls it directly.
    client.SetForcedCullMode(3);
    // Found without any wait, because the call went straight to the device instead of through the
    // ring.
    EXPECT_EQ(spy->CountLogged("SetForcedCullMode 3"), 1);
    client.ReleaseThreadOwnership();
    EXPECT_FALSE(client.IsSerializing());
    client.ReleaseThreadOwnership();
    EXPECT_TRUE(client.IsSerializing());
    EXPECT_TRUE(client.GetWorker()->OwnsDevice());
}

// A lost context is the real device's own affair: the client sends nothing
// for it.
TEST(GfxCommandProtocol, ReloadingResourcesSendsNothingToTheRealDevice)
{
    ClientOverSpy s;
    // Clears out whatever creating the client wrote, so the log's length changes only through the
    // reload.
    s.RunAll();
    const size_t logged = s.spy->GetLog().size();
    s.client->ReloadResources();
    s.RunAll();
    EXPECT_EQ(s.spy->GetLog().size(), logged);
    EXPECT_EQ(s.spy->CountLogged("ReloadResources"), 0);
    s.spy->ReloadResources();
    EXPECT_EQ(s.spy->CountLogged("ReloadResources"), 1) << "the recording device notes it when called itself";
}

// Recovering from an invalid state lets go of the render textures first;
// a valid device is left alone.
int s_RenderTextureReleases = 0;
// Installed as the release callback, to show whether recovery called it.
void CountRenderTextureRelease()
{
    ++s_RenderTextureReleases;
}

// The client answers the device's query value from its copy, taken at
// creation and again at each frame's start.
TEST(GfxCommandProtocol, TheQueryValueIsRefreshedWhenAFrameBegins)
{
    ClientOverSpy s;
    // Changed after the client was made, so its copy still holds the 0 from creation.
    s.spy->queryValue = 5;
    EXPECT_EQ(s.client->GetDeviceQueryValue(), 0) << "the copy from creation";
    s.client->BeginFrame();
    EXPECT_EQ(s.client->GetDeviceQueryValue(), 5);
    s.client->EndFrame();
    s.RunAll();
}

TEST(GfxCommandProtocol, RecoveringReleasesRenderTexturesFirst)
{
    ClientOverSpy s;
    // The counter lives for the whole program, so it starts from 0 explicitly.
    s_RenderTextureReleases = 0;
    SetGraphicsResourceReleaser(&CountRenderTextureRelease);
    // Returns true for a valid device and does nothing else: no release is counted.
    EXPECT_TRUE(s.client->HandleInvalidState());
    EXPECT_EQ(s_RenderTextureReleases, 0);
    s.spy->SetValid(false);
    // The frame is open when the recovery starts, which lets the test check that it is open again
    // afterwards.
    s.client->BeginFrame();
    EXPECT_TRUE(s.client->HandleInvalidState());
    EXPECT_EQ(s_RenderTextureReleases, 1);
    EXPECT_EQ(s.spy->CountLogged("HandleInvalidState"), 1);
    EXPECT_TRUE(s.client->IsInsideFrame()) << "the frame opens again after the recovery";
    // The callback is global and would otherwise be called from later tests.
    SetGraphicsResourceReleaser(nullptr);
    s.client->EndFrame();
    s.RunAll();
}

// The mismatch is reported once and the targets are still set: the current size becomes the colour
// surface's 64 x 32, not the depth surface's 16 x 16.
TEST(GfxCommandProtocol, RenderTargetsOfDifferentSizesAreReportedAndTheColourSizeUsed)
{
    GfxReportCapture reports;
    ClientOverSpy s;
    RenderSurfaceHandle color = s.client->CreateRenderColorSurface(TextureID(1), 64, 32, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle depth = s.client->CreateRenderDepthSurface(TextureID(2), 16, 16, 1, kTexDim2D, 2, 0);
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.depth = depth;
    setup.colorCount = 1;
    s.client->SetRenderTargets(setup);
    EXPECT_EQ(reports.Count("Dimensions of color surface does not match dimensions of depth surface"), 1);
    EXPECT_EQ(s.client->GetCurrentTargetWidth(), 64);
    EXPECT_EQ(s.client->GetCurrentTargetHeight(), 32);
    EXPECT_EQ(s.client->GetActiveRenderColorSurface(0), color);
    s.client->DestroyRenderSurface(color);
    s.client->DestroyRenderSurface(depth);
    s.RunAll();
}

TEST(GfxCommandProtocol, CreatingTheRealDeviceDirectlyLogsNothing)
{
    GfxReportCapture reports;
    // Asking for the real device only with the null renderer yields no device, and the line about
    // creating a client must not appear.
    GfxDevice* device = CreateClientGfxDevice(kGfxRendererNull, kGfxClientRealDeviceOnly);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(reports.Console().find("creating device client"), std::string::npos);
    GfxDevice* noWorker = CreateClientGfxDevice(kGfxRendererNull, kGfxClientNoWorker);
    ASSERT_NE(noWorker, nullptr);
    // Without a worker there is still a client, and its line says threaded=0.
    EXPECT_NE(reports.Console().find("GfxDevice: creating device client; threaded=0"), std::string::npos);
    EXPECT_TRUE(noWorker->IsValidState());
    VELKO_DELETE(noWorker, kMemGfxDevice);
    SetGfxThreadingMode(0);
}
// Patched values: looked up by name in the block a list plays with, or read
// through the recorder's pointer, on both the ring (a render thread's) path
// and the direct one.
struct PatchedListCase
{
    const char* name;
    // Chooses between commands going through the ring and calls going straight to the device. Both
    // must give the same notes.
    bool threaded;
};
// googletest finds this by its name and prints the case's name instead of its raw bytes.
void PrintTo(const PatchedListCase& c, std::ostream* os)
{
    *os << c.name;
}

// Runs each patched-list test on both paths. The tests call RunAll wherever the ring path needs
// it; on the direct path it returns at once because the calls have already happened.
class GfxPatchedLists : public ::testing::TestWithParam<PatchedListCase>
{
protected:
    GfxPatchedLists()
    {
        client = std::make_unique<GfxDeviceClient>(GetParam().threaded, false);
        spy = new SpyDevice();
        SetRealGfxDevice(spy);
        SetGfxDevice(client.get());
        EXPECT_TRUE(client->StartWorkerWith(spy, false));
    }
    ~GfxPatchedLists() override
    {
        client.reset();
        SetRealGfxDevice(nullptr);
        SetGfxDevice(nullptr);
    }
    void RunAll()
    {
        if (!client->IsThreaded())
            return;
        client->GetCommandStream().WriteSubmitData();
        while (client->GetWorker()->RunPendingCommand(client->GetCommandStream()))
        {
        }
    }
    std::vector<std::string> Notes(const std::string& prefix)
    {
        std::vector<std::string> found;
        // rfind from position 0 matches only at the start of a line, so a prefix inside another
        // note does not count.
        for (const std::string& line : spy->notes)
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        return found;
    }
    std::unique_ptr<GfxDeviceClient> client;
    SpyDevice* spy = nullptr;
};

TEST_P(GfxPatchedLists, AColourFoundByNameDrawsWithEachBlocksColour)
{
    constexpr int kTint = 41;
    PropertyBlock green, blue;
    const float g[4] = {0, 1, 0, 1}, b[4] = {0, 0, 1, 1};
    green.AddVector(kTint, g);
    blue.AddVector(kTint, b);
    ASSERT_TRUE(client->BeginRecording());
    GfxPatchSource byName;
    // With a name the recorded red is only a placeholder: each play looks the colour up in the
    // block it is given.
    byName.nameId = kTint;
    client->RecordSetColor(ColorRGBAf(1, 0, 0, 1), byName);
    GfxDisplayList* list = nullptr;
    // Ending the recording plays the list once, here with the green block, so three plays follow
    // from two calls.
    ASSERT_TRUE(client->EndRecording(&list, &green));
    list->Call(&blue);
    list->Call(nullptr);
    RunAll();
    EXPECT_EQ(Notes("color"), (std::vector<std::string>{"color 0,100,0", "color 0,0,100", "color 0,0,0"}))
        << "a colour missing from the block plays as zero";
    // Gives back the test's own reference, after RunAll, when every play has finished.
    SharedObjectRelease(list, kMemGfxThread);
}

TEST_P(GfxPatchedLists, AValueThroughThePointerIsReadAtEveryPlayAndFixedOnesStay)
{
    GfxMaterialParams material;
    material.diffuse = ColorRGBAf(0.5f, 0.5f, 0.5f, 1);
    material.shininess = 8;
    ColorRGBAf liveDiffuse(0.25f, 0, 0, 1);
    GfxPatchSource sources[5];
    // Entry 1 is the diffuse colour. Entries with neither a pointer nor a name keep the recorded
    // value, which is why the shininess stays 8 in both plays.
    sources[1].value = &liveDiffuse;
    ASSERT_TRUE(client->BeginRecording());
    client->RecordSetMaterial(material, sources);
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(client->EndRecording(&list, nullptr));
    RunAll();
    // Changing the variable is enough: the list keeps its address, so it must outlive every play.
    liveDiffuse = ColorRGBAf(0.75f, 0, 0, 1);
    list->Call(nullptr);
    RunAll();
    EXPECT_EQ(Notes("material"), (std::vector<std::string>{"material 25,0,0 8.000000", "material 75,0,0 8.000000"}));
    SharedObjectRelease(list, kMemGfxThread);
}

// Played first with a block that holds 0.5, then without a block, where the missing value becomes
// 0 just like a missing colour.
TEST_P(GfxPatchedLists, TheAlphaReferenceComesByItsPropertyAtEveryPlay)
{
    constexpr int kCutoff = 12;
    PropertyBlock half;
    half.AddFloat(kCutoff, 0.5f);
    DeviceBlendState* blend = client->CreateBlendState(GfxBlendDesc());
    ASSERT_TRUE(client->BeginRecording());
    client->RecordSetBlendState(blend, kCutoff);
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(client->EndRecording(&list, &half));
    list->Call(nullptr);
    RunAll();
    EXPECT_EQ(Notes("alpha ref"), (std::vector<std::string>{"alpha ref 0.500000", "alpha ref 0.000000"}));
    SharedObjectRelease(list, kMemGfxThread);
}

TEST_P(GfxPatchedLists, TheListsFogAndStencilBitsBecomeTheClients)
{
    constexpr int kDensity = 5;
    PropertyBlock thick;
    thick.AddFloat(kDensity, 0.75f);
    GfxFogParams fog;
    fog.mode = 2;
    fog.density = 0.1f;
    GfxPatchSource sources[4];
    // Entry 3 is the density. The recorded 0.1 never reaches the device: both plays use 0.75 from
    // the block.
    sources[3].nameId = kDensity;

    ASSERT_TRUE(client->BeginRecording());
    client->RecordEnableFog(fog, sources);
    client->SetStencilRefBits(4);
    GfxDisplayList* foggy = nullptr;
    ASSERT_TRUE(client->EndRecording(&foggy, &thick));
    // This second list is played right after the first, so its disabled fog is the state the
    // client ends up with.
    ASSERT_TRUE(client->BeginRecording());
    client->DisableFog();
    GfxDisplayList* clear = nullptr;
    ASSERT_TRUE(client->EndRecording(&clear, nullptr));
    RunAll();
    EXPECT_EQ(client->GetFogParams().mode, 0) << "a list that disabled fog leaves it off";
    EXPECT_EQ(client->GetStencilRefBits(), 0);

    // A different value from the list's 4, so the check below shows that playing the list replaced
    // it.
    client->SetStencilRefBits(1);
    foggy->Call(&thick);
    RunAll();
    EXPECT_EQ(client->GetFogParams().mode, 2);
    // The client keeps its own fog parameters and must hold the patched density, not the recorded
    // one.
    EXPECT_FLOAT_EQ(client->GetFogParams().density, 0.75f) << "the fog record's patches apply to the client's copy";
    EXPECT_EQ(client->GetStencilRefBits(), 4);
    EXPECT_EQ(Notes("fog"), (std::vector<std::string>{"fog 2 0.750000", "fog 2 0.750000"}));
    SharedObjectRelease(foggy, kMemGfxThread);
    SharedObjectRelease(clear, kMemGfxThread);
}

TEST_P(GfxPatchedLists, ATextureBindingIsPatchedThroughItsSourceButNotByNameAlone)
{
    GfxTextureStage stage;
    GfxTextureCombiners* combiners = client->CreateTextureCombiners(1, &stage, false, false);
    ASSERT_NE(combiners, nullptr);
    TextureBinding recorded, live;
    recorded.texture = TextureID(3);
    // The recorded texture 3 must never be seen; both plays read this variable instead.
    live.texture = TextureID(9);
    const Vector4f scaleOffset(1, 1, 0, 0);
    const ColorRGBAf white(1, 1, 1, 1);
    GfxPatchSource source;
    source.value = &live;
    ASSERT_TRUE(client->BeginRecording());
    client->RecordSetTextureCombiners(combiners, &recorded, &scaleOffset, &white, &source);
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(client->EndRecording(&list, nullptr));
    // Changed before RunAll, yet the first play still expects 9 on the ring path too: the value is
    // taken when the play is written, not when the worker reaches it.
    live.texture = TextureID(11);
    list->Call(nullptr);
    RunAll();
    EXPECT_EQ(Notes("combiner"), (std::vector<std::string>{"combiner texture 9", "combiner texture 11"}));
    SharedObjectRelease(list, kMemGfxThread);

    GfxPatchSource byNameOnly;
    byNameOnly.nameId = 2;
    ASSERT_TRUE(client->BeginRecording());
    client->RecordSetTextureCombiners(combiners, &recorded, &scaleOffset, &white, &byNameOnly);
    // Starts as some non-null pointer, so the null below shows that a refused recording writes its
    // result.
    GfxDisplayList* refused = reinterpret_cast<GfxDisplayList*>(this);
    EXPECT_FALSE(client->EndRecording(&refused, nullptr));
    EXPECT_EQ(refused, nullptr);
    client->DeleteTextureCombiners(combiners);
    RunAll();
}

TEST_P(GfxPatchedLists, AProgramValueFromOutsideTheMaterialIsFoundAgainAtEveryPlay)
{
    GpuProgramParameters parameters;
    parameters.AddVectorParam("_PatchedTint", 0, 0, 4, -1, nullptr);
    parameters.MakeReady();
    // The parameter's name id exists only once the parameters are ready, and both the blocks and
    // the patch use it.
    const int tint = parameters.GetValueParams()[0].nameId;
    std::vector<uint8_t> values(size_t(parameters.GetValuesSize()), 0);
    PatchInfo info;
    // The null source pointer leaves only the name, so the value has to be looked up in each
    // play's block.
    info.vectors.push_back({tint, nullptr, 0});
    // No programs at all: the test is about the values recorded with them, which are filled for
    // the vertex type only.
    GpuProgram* programs[kShaderTypeCount] = {};
    const GpuProgramParameters* perType[kShaderTypeCount] = {};
    const uint8_t* valuesPerType[kShaderTypeCount] = {};
    const PatchInfo* patches[kShaderTypeCount] = {};
    perType[kShaderVertex] = &parameters;
    valuesPerType[kShaderVertex] = values.data();
    patches[kShaderVertex] = &info;
    PropertyBlock green, blue;
    const float g[4] = {0, 1, 0, 1}, b[4] = {0, 0, 1, 1};
    green.AddVector(tint, g);
    blue.AddVector(tint, b);

    ASSERT_TRUE(client->BeginRecording());
    client->RecordApplyShaderPrograms(programs, perType, valuesPerType, patches, nullptr, false);
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(client->EndRecording(&list, &green));
    ThreadedDisplayList* recorded = static_cast<ThreadedDisplayList*>(list);
    ASSERT_EQ(recorded->GetPatches().values[kGfxPatchVector].size(), 1u);
    // Where the vector lies within the list's own bytes. Each play writes the patched value there,
    // so reading the place after a run shows what that play used.
    const uint32_t at = recorded->GetPatches().values[kGfxPatchVector][0].offset;
    RunAll();
    float played[4];
    std::memcpy(played, recorded->GetBytes() + at, 16);
    EXPECT_EQ(played[1], 1.0f) << "the first play took the green block's value";
    list->Call(&blue);
    RunAll();
    std::memcpy(played, recorded->GetBytes() + at, 16);
    // Component 2 is blue and component 1 is green, so the two blocks cannot be mixed up.
    EXPECT_EQ(played[2], 1.0f) << "the second play took the blue block's";
    SharedObjectRelease(list, kMemGfxThread);

    // A program texture found nowhere cannot be found again at a play.
    ASSERT_TRUE(client->BeginRecording());
    // The last argument is the only change from the recording above, and it makes the list one
    // that cannot be repeated.
    client->RecordApplyShaderPrograms(programs, perType, valuesPerType, patches, nullptr, true);
    EXPECT_FALSE(client->EndRecording(&list, nullptr));
    // The refused list still played once and lets go of it then.
    RunAll();
}

INSTANTIATE_TEST_SUITE_P(Paths, GfxPatchedLists, ::testing::Values(PatchedListCase{"Ring", true}, PatchedListCase{"Direct", false}),
                         [](const ::testing::TestParamInfo<PatchedListCase>& info) { return std::string(info.param.name); });

// The matrix patch covers bytes 0 to 64 and the pointer bytes 64 to 72. The block is empty, so
// both must get their default: the identity and null.
TEST(GfxPatchValues, AMissingMatrixIsTheIdentityAndAMissingPointerNull)
{
    PropertyBlock empty;
    GfxPatchArrays patches;
    GfxPatch matrix;
    matrix.nameId = 3;
    matrix.offset = 0;
    patches.values[kGfxPatchMatrix].push_back(matrix);
    GfxPatch pointer;
    pointer.nameId = 4;
    pointer.offset = 64;
    patches.values[kGfxPatchPointer].push_back(pointer);
    alignas(16) uint8_t buffer[72];
    // Filled with a pattern that is neither default, so bytes left unwritten would fail the
    // comparisons.
    std::memset(buffer, 0xAB, sizeof buffer);
    WriteGfxPatchValues(patches, &empty, nullptr, buffer);
    Matrix4x4f written;
    std::memcpy(&written, buffer, 64);
    Matrix4x4f identity;
    identity.SetIdentity();
    EXPECT_EQ(std::memcmp(&written, &identity, 64), 0);
    // Starts non-null, so a null afterwards can only come from the buffer.
    void* written_pointer = reinterpret_cast<void*>(1);
    std::memcpy(&written_pointer, buffer + 64, sizeof written_pointer);
    EXPECT_EQ(written_pointer, nullptr);
    EXPECT_EQ(patches.StreamedSize(), 64u + sizeof(void*));
}
} // namespace GfxCommandProtocolTestsFile

namespace GfxCommandProtocolTestsFile
{
TEST(GfxCommandProtocol, ADeclarationIsMadeOnceAndASkinBufferWithoutDeviceBufferGoesQuietly)
{
    GfxReportCapture reports;
    ClientOverSpy s;
    VertexChannelLayout layout;
    layout.channels[0].dimension = 3;
    VertexDeclaration* first = s.client->GetVertexDeclaration(layout);
    // The declaration takes 48 bytes: the id and padding, the pointer up to 16 and the 32-byte
    // layout. The marker follows there.
    s.client->SetForcedCullMode(1);
    EXPECT_EQ(s.client->GetVertexDeclaration(layout), first);
    // The second ask wrote nothing: the marker follows the one declaration.
    EXPECT_EQ(s.U32(48), uint32_t(kGfxCmdSetForceCullMode));
    // The recording device skins nothing: the proxy's device buffer stays
    // null and its deletion frees it without a device call.
    void* pose = s.client->CreateGPUSkinningPoseBuffer();
    ASSERT_NE(pose, nullptr);
    const Matrix4x4f bones[2];
    // The bones are local and stay alive until RunAll below.
    s.client->UpdateSkinPoseBuffer(pose, bones, 2);
    s.client->DeleteGPUSkinningPoseBuffer(pose);
    s.RunAll();
    EXPECT_TRUE(reports.Reports().empty());
    // The pose buffer's commands come after the marker in the ring. The marker still being last
    // shows that they left nothing in the log.
    EXPECT_EQ(s.spy->GetLog().back(), "SetForcedCullMode 1");
}
} // namespace GfxCommandProtocolTestsFile

namespace GfxCommandProtocolTestsFile
{
TEST(GfxDisplayLists, ARecordedListRunsAtItsEndAndAtEveryCall)
{
    GfxReportCapture reports;
    ClientOverSpy s;
    ASSERT_TRUE(s.client->BeginRecording());
    EXPECT_FALSE(s.client->BeginRecording()) << "one recording at a time";
    // While recording, calls go into the list; nothing has to be run before EndRecording.
    s.client->SetForcedCullMode(5);
    s.client->Clear(kGfxClearColor, ColorRGBAf(0, 0.25f, 0, 1), 1.0f, 0);
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(s.client->EndRecording(&list, nullptr));
    ASSERT_NE(list, nullptr);
    s.RunAll();
    EXPECT_EQ(s.spy->CountLogged("SetForcedCullMode 5"), 1);
    EXPECT_EQ(s.spy->CountLogged("Clear"), 1);
    list->Call(nullptr);
    list->Call(nullptr);
    s.RunAll();
    // One play when the recording ended and two calls.
    EXPECT_EQ(s.spy->CountLogged("Clear"), 3);
    EXPECT_EQ(s.client->GetWorker()->GetDisplayListDepth(), 0);
    // Checked after the run, because a play still waiting in the ring holds a reference.
    EXPECT_EQ(list->GetRefCount(), 1) << "each play released its reference";
    SharedObjectRelease(list, kMemGfxThread);
    EXPECT_TRUE(reports.Reports().empty());
}

// An upload cannot be replayed, so the recording yields no list. What was recorded must still take
// effect once, or the texture would be lost.
TEST(GfxDisplayLists, AListWithAnUploadIsRefusedButTheUploadRanOnce)
{
    ClientOverSpy s;
    ASSERT_TRUE(s.client->BeginRecording());
    s.client->UploadTexture2D(TextureID(3), kTexDim2D, kSixteenBytes, 16, 2, 2, 4, 1, 0, 0, 0);
    GfxDisplayList* list = reinterpret_cast<GfxDisplayList*>(&s);
    EXPECT_FALSE(s.client->EndRecording(&list, nullptr));
    EXPECT_EQ(list, nullptr);
    s.RunAll();
    EXPECT_EQ(s.spy->CountLogged("UploadTexture2D 3 2x2"), 1);
}

// Each level's list holds one Clear and a call of the list below. Levels 1 to 4 play whole; at
// level 5 the call of level 1 would be the fifth deep and is reported and left out.
TEST(GfxDisplayLists, ListsNestFourDeepAndAFifthLevelIsRefused)
{
    GfxReportCapture reports;
    ClientOverSpy s;
    std::vector<GfxDisplayList*> lists;
    for (int level = 1; level <= 5; ++level)
    {
        ASSERT_TRUE(s.client->BeginRecording());
        s.client->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, float(level)), 1.0f, level);
        if (!lists.empty())
            lists.back()->Call(nullptr);
        GfxDisplayList* list = nullptr;
        ASSERT_TRUE(s.client->EndRecording(&list, nullptr));
        lists.push_back(list);
        // Run in each round, so a report can be tied to the level that caused it.
        s.RunAll();
        EXPECT_EQ(reports.Count("A display list nested deeper than 4 levels is not played"), level == 5 ? 1 : 0) << level;
    }
    // Level 1 ran at its own end and in each of the four lists above it
    // (the fifth refused only its deepest call).
    EXPECT_EQ(s.spy->notes.size(), 1u + 2u + 3u + 4u + 4u);
    EXPECT_EQ(s.client->GetWorker()->GetDisplayListDepth(), 0);
    // Released only at the end, since each list is called by the one above it.
    for (GfxDisplayList* list : lists)
        SharedObjectRelease(list, kMemGfxThread);
}
// --- Every plain row of the command list through the client and back ---

template <class Method> struct DeviceParameters;
// Takes a method's parameter types from its pointer and drops references and const, so Clear
// becomes a tuple of uint32_t, ColorRGBAf, float and int that can hold the values. Only non-const
// methods match.
template <class R, class... P> struct DeviceParameters<R (GfxDevice::*)(P...)>
{
    using Values = std::tuple<std::decay_t<P>...>;
};

// A value for the argument at `position`, told apart from the others:
// pointers null (records the reader would look into), structures filled
// word by word.
template <class T> T ArgumentValue(int position)
{
    // bool is tested first because it also counts as an integral type. At position 1 an integer
    // becomes 10, a float 1.25 and an enum 2, so two exchanged arguments do not go unnoticed.
    if constexpr (std::is_same_v<T, bool>)
        return true;
    else if constexpr (std::is_pointer_v<T>)
        return nullptr;
    else if constexpr (std::is_enum_v<T>)
        return T(position + 1);
    else if constexpr (std::is_floating_point_v<T>)
        return T(0.25f + float(position));
    else if constexpr (std::is_integral_v<T>)
        return T(3 + 7 * position);
    else
    {
        // The loop below fills whole 4-byte words by copying, so the type must be made of them and
        // allow it.
        static_assert(sizeof(T) % 4 == 0 && std::is_trivially_copyable_v<T>);
        T value{};
        for (size_t i = 0; i < sizeof(T) / 4; ++i)
        {
            // Position 1 starts at 101.25 and goes up by one per word, so a shifted or exchanged
            // word shows.
            const float word = 1.25f + float(i) + 100.0f * float(position);
            std::memcpy(reinterpret_cast<uint8_t*>(&value) + 4 * i, &word, 4);
        }
        return value;
    }
}

template <class Values, size_t... I> Values ArgumentValues(std::index_sequence<I...>)
{
    // The index sequence gives each element its own position, which is what makes the values
    // differ.
    return Values{ArgumentValue<std::tuple_element_t<I, Values>>(int(I))...};
}

template <class Values> bool SameBytes(const Values& a, const Values& b)
{
    // Two nested applies unpack both tuples, so their elements are compared in pairs, byte by
    // byte, and the argument types need no operator==. The first difference ends the comparison.
    return std::apply([&](const auto&... x)
                      { return std::apply([&](const auto&... y) { return ((std::memcmp(&x, &y, sizeof(x)) == 0) && ...); }, b); },
                      a);
}

// What a client method may write before its command: plain rows only.
bool SkipPlainCommand(ThreadedCommandStream& stream, uint32_t id)
{
// Expands to one switch case per plain row. Reading the block in place moves the stream past the
// payload, so the next value read is the following id.
#define VELKO_SKIP_PLAIN(name, id, ...)                                                                                                    \
    case kGfxCmd##name:                                                                                                                    \
        GfxCommandRow<kGfxCmd##name>::ReadInPlace(stream);                                                                                 \
        return true;
// Hand-written rows expand to nothing and end up in the default branch, which reads nothing and
// returns false.
#define VELKO_NOT_PLAIN(...)
    switch (id)
    {
        VELKO_GFX_COMMANDS(VELKO_SKIP_PLAIN, VELKO_NOT_PLAIN)
    default:
        return false;
    }
#undef VELKO_SKIP_PLAIN
#undef VELKO_NOT_PLAIN
}

// Sends one plain command through the client twice over: once its bytes are decoded here and
// compared with the arguments given, then the worker itself runs the ring. The Method value serves
// only to deduce the parameter types.
template <uint32_t Id, class Method, class Call> void ExpectRoundTrip(const char* name, Method, Call callClient)
{
    using Values = typename DeviceParameters<Method>::Values;
    const Values given = ArgumentValues<Values>(std::make_index_sequence<std::tuple_size_v<Values>>());
    GfxReportCapture reports;
    ClientOverSpy s;
    // Ending a frame needs an open one. The command this writes first is passed over by the loop
    // below.
    if constexpr (Id == kGfxCmdEndFrame)
        s.client->BeginFrame();
    std::apply([&](const auto&... arguments) { callClient(*s.client, arguments...); }, given);
    // The ring as written, read the way the worker reads the row.
    ThreadedCommandStream written;
    // A second stream over the same memory has its own read position, so decoding here leaves the
    // client's ring unread for the worker.
    written.CreateFromMemory(s.Ring(), s.client->GetCommandStream().GetAllocatedSize());
    uint32_t id = written.ReadValueType<uint32_t>();
    // The client may write up to three plain commands ahead of the one asked for. A hand-written
    // one ends the search, because its length is not known here.
    for (int before = 0; id != Id && before < 3 && SkipPlainCommand(written, id); ++before)
        id = written.ReadValueType<uint32_t>();
    ASSERT_EQ(id, Id) << name << ": the client wrote no such command";
    // Set in the callback, so a reader that never calls it fails instead of passing without a
    // comparison.
    bool read = false;
    RunPlainGfxCommand<Id>(written,
                           [&](const auto&... received)
                           {
                               read = true;
                               EXPECT_TRUE(SameBytes(given, Values(received...))) << name;
                           });
    EXPECT_TRUE(read) << name;
    // The worker takes exactly what was written: the next command is its own.
    s.client->SetForcedCullMode(2);
    s.RunAll();
    EXPECT_FALSE(s.client->GetCommandStream().HasUnreadData()) << name;
    ASSERT_FALSE(s.spy->GetLog().empty()) << name;
    EXPECT_EQ(s.spy->GetLog().back(), "SetForcedCullMode 2") << name;
    EXPECT_TRUE(reports.Reports().empty()) << name << ": " << (reports.Reports().empty() ? "" : reports.Reports()[0]);
}

// The command list macro creates one check per plain row, so a row added there is covered without
// a change here. Hand-written rows are left to the cases further down.
TEST(GfxCommandList, EveryPlainRowIsReadWithTheArgumentsTheClientWasGivenAndTakenWhole)
{
#define VELKO_ROUND_TRIP(name, id, method, ...)                                                                                            \
    ExpectRoundTrip<kGfxCmd##name>(#name, &GfxDevice::method, [](GfxDevice& d, const auto&... arguments) { d.method(arguments...); });
#define VELKO_NOT_PLAIN(...)
    VELKO_GFX_COMMANDS(VELKO_ROUND_TRIP, VELKO_NOT_PLAIN)
#undef VELKO_ROUND_TRIP
#undef VELKO_NOT_PLAIN
}
// --- Every hand-written row of the command list through the client and the worker ---

struct HandCase
{
    // The rows the case writes; a command the client waits for has a case
    // of its own, as the ones before it would run unseen while it waits.
    std::vector<uint32_t> ids;
    // Returns before the worker reads the commands, so data passed by pointer must outlive it,
    // hence the statics in some cases.
    std::function<void(GfxDeviceClient&)> write;
    // The starts of lines the device logged or noted with what it received.
    std::vector<const char*> received;
    // What the client writes once the case's commands were read (a pair's
    // other half).
    std::function<void(GfxDeviceClient&)> finish = nullptr;
    // What the device holds once everything was read.
    std::function<void(SpyDevice&)> check = nullptr;
};

// Returns an empty result, as no vertices are written; the case only needs a function to pass.
DynamicBatchWritten WriteNoSprite(const DynamicBatchChunk&, void*)
{
    return {};
}

// The table for commands with their own reading code. An empty received list means that only the
// reading itself is checked: each id was run, the marker came last and nothing was reported.
const std::vector<HandCase>& HandCases()
{
    // Eight counted bytes and zeros after them, long enough for the largest block any case passes,
    // 36 bytes.
    static const uint8_t kBytes[64] = {1, 2, 3, 4, 5, 6, 7, 8};
    static const Matrix4x4f kBones[2];
    static const std::vector<HandCase> s_Cases = {
        {{kGfxCmdCreateBlendState, kGfxCmdCreateDepthState, kGfxCmdCreateStencilState, kGfxCmdCreateRasterState},
         [](GfxDeviceClient& d)
         {
             d.SetBlendState(d.CreateBlendState(GfxBlendDesc()), 0.5f);
             d.SetDepthState(d.CreateDepthState(GfxDepthDesc()));
             d.SetStencilState(d.CreateStencilState(GfxStencilDesc()), 1);
             d.SetRasterState(d.CreateRasterState(GfxRasterDesc()));
         },
         {"alpha ref 0.5", "SetDepthState", "SetStencilState"}},
        {{kGfxCmdCreateTextureCombiners, kGfxCmdSetTextureCombiners, kGfxCmdDeleteTextureCombiners},
         [](GfxDeviceClient& d)
         {
             // The deletion follows the use in the ring, so the worker still has the combiners
             // when it sets them.
             GfxTextureStage stage;
             GfxTextureCombiners* combiners = d.CreateTextureCombiners(1, &stage, false, false);
             TextureBinding binding;
             binding.texture = TextureID(41);
             const Vector4f scaleOffset(2, 1, 0, 3);
             const ColorRGBAf color(0.25f, 0.5f, 0.75f, 1);
             d.SetTextureCombiners(combiners, &binding, &scaleOffset, &color);
             d.DeleteTextureCombiners(combiners);
         },
         {"CreateTextureCombiners stages=1", "combiner texture 41", "stages 41 2,3 25,50,75", "DeleteTextureCombiners"}},
        {{kGfxCmdSetShaderPropertyBlock, kGfxCmdSetShaders},
         [](GfxDeviceClient& d)
         {
             // An empty block first, then one with a float and a vector, so the variable tail is
             // read both with no length and with some.
             d.ApplyPropertyBlock(PropertyBlock());
             PropertyBlock block;
             block.AddFloat(7, 3.0f);
             const float vector[4] = {4, 5, 6, 7};
             block.AddVector(9, vector);
             d.ApplyPropertyBlock(block);
             GpuProgram* programs[kShaderTypeCount] = {};
             const GpuProgramParameters* parameters[kShaderTypeCount] = {};
             const uint8_t* values[kShaderTypeCount] = {};
             d.ApplyShaderPrograms(programs, parameters, values);
         },
         {"ApplyPropertyBlock", "property block 7 9 3 4 5 6 7"}},
        {{kGfxCmdCreateGpuProgram},
         [](GfxDeviceClient& d)
         {
             // A kind of program no device makes: null, without a report.
             CreateGpuProgramOutput output;
             d.CreateGpuProgram("!!GLSL", output);
         },
         {}},
        {{kGfxCmdDispatchVertexWriteJobs, kGfxCmdWaitVertexWriteJob, kGfxCmdWaitAllVertexWriteJobs},
         [](GfxDeviceClient& d)
         {
             d.EndGeometryJob(StartOneGeometryJob(d));
             // Comes after the single job has ended, so waiting for all of them is also checked
             // with none left.
             d.EndGeometryJobs();
         },
         {"geometry jobs 1 1", "geometry sizes 0", "end geometry job", "end geometry jobs"}},
        {{kGfxCmdBeginDynamicBatching, kGfxCmdDynamicBatchMesh},
         [](GfxDeviceClient& d)
         {
             d.BeginDynamicBatching(ChannelAssigns(), 1, 12, nullptr, 30, 60, kPrimitiveTriangles);
             // Null indices are fine here, as the spy only notes the mesh and builds nothing.
             d.DynamicBatchMesh(Matrix4x4f(), VertexStreamsInfo(), 1, 2, nullptr, 3, 4);
         },
         {"begin batch 0 1 12 30 60 0", "batch mesh 0 0 1 2 3 4"}},
        {{kGfxCmdDynamicBatchSprite},
         [](GfxDeviceClient& d)
         {
             // Static, because the worker reads the number after this function has returned.
             static int s_User = 12;
             DynamicBatchSpriteRequest request;
             request.write = &WriteNoSprite;
             request.user = &s_User;
             d.DynamicBatchSprite(request);
         },
         {"sprite writer given with 12"}},
        {{kGfxCmdCreateGPUSkinPoseBuffer, kGfxCmdUpdateSkinPoseBuffer, kGfxCmdSkinOnGPU, kGfxCmdDeleteGPUSkinPoseBuffer},
         [](GfxDeviceClient& d)
         {
             // The pose buffer is made, filled, used and deleted in this order; the recording
             // device leaves no line for it.
             void* pose = d.CreateGPUSkinningPoseBuffer();
             d.UpdateSkinPoseBuffer(pose, kBones, 2);
             d.SkinOnGPU(VertexStreamSource(), nullptr, pose, nullptr, 0, 2, 1, true);
             d.DeleteGPUSkinningPoseBuffer(pose);
         },
         {}},
        {{kGfxCmdCreateRenderColorSurface, kGfxCmdCreateRenderDepthSurface, kGfxCmdDiscardContents, kGfxCmdSetRenderSurfaceName,
          kGfxCmdDestroyRenderSurface, kGfxCmdSetRenderTargets},
         [](GfxDeviceClient& d)
         {
             RenderSurfaceHandle color = d.CreateRenderColorSurface(TextureID(7), 8, 8, 1, 1, kTexDim2D, 0, 0);
             RenderSurfaceHandle depth = d.CreateRenderDepthSurface(TextureID(7), 8, 8, 1, kTexDim2D, 0, 0);
             // Discarding and naming have to come before the destruction, as the worker looks up
             // the surface for each of them.
             d.DiscardContents(color);
             d.SetRenderSurfaceName(color, "colour");
             d.DestroyRenderSurface(color);
             d.DestroyRenderSurface(depth);
             SetBackBufferCubeFace(d);
         },
         {"CreateRenderColorSurface", "CreateRenderDepthSurface", "DiscardContents", "surface name real colour", "DestroyRenderSurface",
          "SetRenderTargets"}},
        {{kGfxCmdUploadTexture2D, kGfxCmdUploadTextureSubData2D, kGfxCmdUploadTextureCube, kGfxCmdUploadTexture3D,
          kGfxCmdUploadTextureSubDataCube},
         [](GfxDeviceClient& d)
         {
             // Sizes match the dimensions at 4 bytes a pixel: 2 x 2 gives 16, six cube faces of
             // one pixel give 24 and 2 x 2 x 2 gives 32.
             d.UploadTexture2D(TextureID(9), kTexDim2D, kBytes, 16, 2, 2, 4, 1, 0, 0, 0);
             d.UploadTextureSubData2D(TextureID(9), kBytes, 16, 0, 1, 1, 2, 2, 4, 0);
             d.UploadTextureCube(TextureID(10), kBytes, 24, 4, 1, 4, 1, 0, 0);
             d.UploadTexture3D(TextureID(11), kBytes, 32, 2, 2, 2, 4, 1, 0);
             d.UploadTextureSubDataCube(TextureID(10), kBytes, 4, 1, 0, 0, 0, 1, 1, 4, 0);
         },
         {"UploadTexture2D 9 2x2", "UploadTextureSubData2D 9 0 1,1"}},
        {{kGfxCmdGetTextureUploadGranularity},
         [](GfxDeviceClient& d)
         {
             // The results go into local variables, so the client has to wait for the worker, and
             // the command stands alone in its case.
             int x = 0, y = 0;
             d.GetTextureUploadGranularity(TextureID(9), 4, 16, 16, 0, x, y);
         },
         {}},
        {{kGfxCmdImmediateBegin},
         [](GfxDeviceClient& d)
         {
             // Once without and once with a channel record, as the command's length differs.
             d.ImmediateBegin(kPrimitiveTriangles, nullptr);
             ChannelAssigns channels;
             channels.Bind(kShaderChannelVertex, kVertexCompVertex);
             d.ImmediateBegin(kPrimitiveTriangles, &channels);
         },
         {"immediate 0 -1", "immediate 0 1"}},
        {{kGfxCmdPresentFrame}, [](GfxDeviceClient& d) { d.PresentFrame(); }, {"PresentFrame"}},
        {{kGfxCmdFinishRendering}, [](GfxDeviceClient& d) { d.FinishRendering(); }, {}},
        {{kGfxCmdInsertCPUFence}, [](GfxDeviceClient& d) { d.WaitOnCPUFence(d.InsertCPUFence()); }, {}},
        {{kGfxCmdCaptureScreenshot},
         [](GfxDeviceClient& d)
         {
             // One pixel of 4 bytes, written by the worker while the client waits.
             uint8_t pixels[4] = {};
             d.CaptureScreenshot(0, 0, 1, 1, pixels);
         },
         {}},
        {{kGfxCmdReadbackImage},
         [](GfxDeviceClient& d)
         {
             uint8_t pixels[4] = {};
             ImageReference image(1, 1, 4, kTexFormatRGBA32, pixels);
             d.ReadbackImage(image, 0, 0, 1, 1, 0, 0);
         },
         {}},
        {{kGfxCmdSetActiveContext}, [](GfxDeviceClient& d) { d.SetActiveContext(nullptr); }, {}},
        {{kGfxCmdBeginStatsTiming, kGfxCmdEndStatsTiming, kGfxCmdSynchronizeStats, kGfxCmdSetBuiltinValues},
         [](GfxDeviceClient& d)
         {
             d.BeginStatsTimer();
             d.EndStatsTimer();
             d.SynchronizeStats();
             // Assigning through these references writes no command by itself. The Clear below
             // gives the client an occasion to send the values ahead of it.
             d.GetBuiltinVector(0) = Vector4f(1, 2, 3, 4);
             d.GetBuiltinVector(7) = Vector4f(5, 6, 7, 8);
             d.GetBuiltinMatrix(2).Get(0, 3) = 9.0f;
             d.Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
         },
         {},
         nullptr,
         [](SpyDevice& device)
         {
             // Checks the first and last components of separate entries on the device, so both the
             // position and the length of what was sent are covered.
             EXPECT_EQ(device.GetBuiltinVector(0).w, 4.0f);
             EXPECT_EQ(device.GetBuiltinVector(7).x, 5.0f);
             EXPECT_EQ(device.GetBuiltinVector(7).w, 8.0f);
             EXPECT_EQ(device.GetBuiltinMatrix(2).Get(0, 3), 9.0f);
         }},
        {{kGfxCmdCreateIndexBuffer, kGfxCmdUpdateIndexBuffer, kGfxCmdEndIndexBufferWrite, kGfxCmdSetIndexBufferName,
          kGfxCmdDeleteIndexBuffer, kGfxCmdCreateVertexBuffer, kGfxCmdUpdateVertexBuffer, kGfxCmdEndVertexBufferWrite,
          kGfxCmdSetVertexBufferName, kGfxCmdDeleteVertexBuffer},
         [](GfxDeviceClient& d)
         {
             IndexBuffer* indices = d.CreateIndexBuffer();
             d.UpdateIndexBuffer(indices, 0, 0, 16, kBytes);
             // The staging memory has to be filled between Begin and End; End writes the command
             // that carries it.
             std::memcpy(d.BeginIndexBufferWrite(indices, 0, 8), kBytes, 8);
             d.EndIndexBufferWrite(indices, 8);
             // Named before the deletion, so the worker still finds the device's buffer and the
             // note says "real".
             d.SetIndexBufferName(indices, "indices");
             d.DeleteIndexBuffer(indices);
             VertexBuffer* vertices = d.CreateVertexBuffer();
             d.UpdateVertexBuffer(vertices, 0, 0, 16, kBytes);
             std::memcpy(d.BeginVertexBufferWrite(vertices, 0, 8), kBytes, 8);
             d.EndVertexBufferWrite(vertices, 8);
             d.SetVertexBufferName(vertices, "vertices");
             d.DeleteVertexBuffer(vertices);
         },
         {"index name real indices", "vertex name real vertices"}},
        {{kGfxCmdGetVertexDeclaration, kGfxCmdDrawBuffers, kGfxCmdDynamicVBOReleaseChunk, kGfxCmdDynamicVBODrawChunk},
         [](GfxDeviceClient& d)
         {
             VertexChannelLayout layout;
             layout.channels[0].dimension = 2;
             VertexDeclaration* declaration = d.GetVertexDeclaration(layout);
             DrawBuffersRange range;
             range.vertexCount = 3;
             // No streams at all, which checks that an empty array in the middle of the command is
             // read correctly.
             d.DrawBuffers(nullptr, nullptr, 0, &range, 1, declaration, ChannelAssigns());
             VertexStreamSource stream;
             stream.buffer = d.CreateVertexBuffer();
             stream.stride = 12;
             stream.offset = 4;
             DrawBuffersRange ranges[2];
             ranges[0].firstVertex = 5;
             ranges[0].vertexCount = 6;
             // firstVertex stays at its default, so this range is noted as "0+9".
             ranges[1].vertexCount = 9;
             d.DrawBuffers(nullptr, &stream, 1, ranges, 2, declaration, ChannelAssigns());
             // May follow the draw at once: the commands are read in order, so the buffer still
             // exists when it is drawn.
             d.DeleteVertexBuffer(stream.buffer);
             void* vertices = nullptr;
             uint16_t* indices = nullptr;
             ASSERT_TRUE(d.GetDynamicVBO().GetChunk(12, 3, 3, kPrimitiveTriangles, &vertices, &indices));
             // Three vertices of 12 bytes; the three indices below take 6.
             std::memcpy(vertices, kBytes, 36);
             std::memset(indices, 0, 6);
             // The release has to come first: it says how much of the chunk was filled, and the
             // draw uses that.
             d.GetDynamicVBO().ReleaseChunk(3, 3);
             d.GetDynamicVBO().DrawChunk(ChannelAssigns(), declaration);
         },
         {"draw range 0+3", "draw stream 12+4 real range 5+6 range 0+9"}},
        {{kGfxCmdCallDisplayList, kGfxCmdEndOfDisplayList},
         [](GfxDeviceClient& d)
         {
             GfxDisplayList* list = nullptr;
             d.BeginRecording();
             d.SetWireframe(true);
             ASSERT_TRUE(d.EndRecording(&list, nullptr));
             list->Call(nullptr);
             // Released while both plays are still waiting in the ring. Each play holds its own
             // reference, so the list lives until the worker has run it.
             SharedObjectRelease(list, kMemGfxThread);
         },
         {}},
        {{kGfxCmdAcquireThreadOwnership, kGfxCmdReleaseThreadOwnership},
         [](GfxDeviceClient& d) { d.AcquireThreadOwnership(); },
         {},
         [](GfxDeviceClient& d) { d.ReleaseThreadOwnership(); }},
        {{kGfxCmdSetComputeBufferData, kGfxCmdCreateComputeProgram, kGfxCmdDestroyComputeProgram, kGfxCmdCreateComputeConstantBuffers,
          kGfxCmdUpdateComputeConstantBuffers, kGfxCmdDestroyComputeConstantBuffers, kGfxCmdUpdateComputeResources},
         [](GfxDeviceClient& d)
         {
             // 16 bytes of the table: the eight counted ones and eight zeros, as the expected line
             // shows.
             d.SetComputeBufferData(ComputeBufferID(3), kBytes, 16);
             void* program = d.CreateComputeProgram(kBytes, 8);
             d.DestroyComputeProgram(program);
             const uint32_t size = 16, offset = 0;
             const int32_t bind = 0;
             void* buffer = nullptr;
             d.CreateComputeConstantBuffers(1, &size, &buffer);
             // Passes the client's handle from the creation above. "mine" in the expected line
             // shows that the worker exchanged it for the device's buffer.
             d.UpdateComputeConstantBuffers(1, &buffer, 1, kBytes, &size, &offset, &bind);
             d.DestroyComputeConstantBuffers(1, &buffer);
             ComputeTextureBinding texture;
             texture.texture = TextureID(21);
             texture.bindPoint = 3;
             const uint32_t samplers[2] = {2, 5};
             ComputeBufferBinding in;
             in.resource = 31;
             in.bindPoint = 1;
             // The first output keeps its defaults and is noted as "0@-1".
             ComputeBufferBinding outs[2];
             outs[1].resource = 33;
             outs[1].counterBindPoint = 4;
             d.UpdateComputeResources(1, &texture, 2, samplers, 1, &in, 2, outs);
         },
         {"compute data 3 1 2 3 4 5 6 7 8 0 0 0 0 0 0 0 0", "compute program 1 2 3 4 5 6 7 8", "constant buffers 16",
          "constant update 1 mine 16+0 at 0 1 2 3 4", "constant buffer destroyed",
          "compute resources texture 21@3 sampler 2 sampler 5 in 31@1 out 0@-1 out 33@4"}},
        {{kGfxCmdGetComputeBufferData},
         [](GfxDeviceClient& d)
         {
             uint8_t out[16] = {};
             d.GetComputeBufferData(ComputeBufferID(3), out, 16);
         },
         {}},
        {{kGfxCmdSetTextureName, kGfxCmdSetGpuProgramName},
         [](GfxDeviceClient& d)
         {
             d.SetTextureName(TextureID(5), "sky");
             // Without a program there is nothing to look up, but the name must still be read from
             // the ring.
             d.SetGpuProgramName(nullptr, "program");
         },
         {"name 5 sky", "program name none program"}}};
    return s_Cases;
}

TEST(GfxCommandList, EveryHandWrittenRowIsReadByTheWorkerAndTakenWhole)
{
    // Quit is read at every client's end: its destructor waits for it.
#define VELKO_HAND_ID(name, ...) kGfxCmd##name,
#define VELKO_NOT_HAND(...)
    // The same list that builds the commands builds this array, so a new hand-written row without
    // a case fails the check below.
    const uint32_t handRows[] = {VELKO_GFX_COMMANDS(VELKO_NOT_HAND, VELKO_HAND_ID)};
#undef VELKO_HAND_ID
#undef VELKO_NOT_HAND
    auto covered = [](uint32_t row)
    {
        for (const HandCase& c : HandCases())
            if (std::find(c.ids.begin(), c.ids.end(), row) != c.ids.end())
                return true;
        return row == kGfxCmdQuit;
    };
    for (const uint32_t row : handRows)
        EXPECT_TRUE(covered(row)) << row << " has no case";
    for (const HandCase& c : HandCases())
    {
        GfxReportCapture reports;
        ClientOverSpy s;
        GfxDeviceWorker& worker = *s.client->GetWorker();
        const uint32_t first = c.ids.front();
        // What the client waited for ran already; the rest runs one by one.
        std::vector<uint32_t> ran;
        c.write(*s.client);
        // With no render thread, a command the client waits for has already run inside write and
        // will not show up in the loop below. The worker's last command is how it gets counted.
        ran.push_back(worker.GetLastCommand());
        // The pair's second half is written only now: ownership, for example, is taken in write
        // and given back here, and each of the two is the last command at its own moment.
        if (c.finish)
        {
            c.finish(*s.client);
            ran.push_back(worker.GetLastCommand());
        }
        // Added after the case's own commands; being read last proves that the worker took each of
        // them whole.
        s.client->SetForcedCullMode(2);
        s.client->GetCommandStream().WriteSubmitData();
        // Notes the id after each single step, since the worker remembers only the latest one.
        while (worker.RunPendingCommand(s.client->GetCommandStream()))
            ran.push_back(worker.GetLastCommand());
        // Checks presence and not order, because a case may write further commands that it does
        // not list.
        for (const uint32_t id : c.ids)
            EXPECT_NE(std::find(ran.begin(), ran.end(), id), ran.end()) << id << " was not read";
        EXPECT_FALSE(s.client->GetCommandStream().HasUnreadData()) << first;
        ASSERT_FALSE(s.spy->GetLog().empty()) << first;
        EXPECT_EQ(s.spy->GetLog().back(), "SetForcedCullMode 2") << first;
        const std::vector<std::string>* logs[] = {&s.spy->notes, &s.spy->GetLog()};
        for (const char* received : c.received)
        {
            bool found = false;
            // Only the start of a line has to match, so "alpha ref 0.5" finds "alpha ref
            // 0.500000".
            for (const std::vector<std::string>* lines : logs)
                for (const std::string& line : *lines)
                    found = found || line.rfind(received, 0) == 0;
            EXPECT_TRUE(found) << first << ": " << received;
        }
        // Runs last, when everything has been read and the device holds its final values.
        if (c.check)
            c.check(*s.spy);
        EXPECT_TRUE(reports.Reports().empty()) << first << ": " << (reports.Reports().empty() ? "" : reports.Reports()[0]);
    }
}
} // namespace GfxCommandProtocolTestsFile
