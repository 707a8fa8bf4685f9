/*
 * Tests compute shaders and compute buffers from the stored variant to the dispatched kernel. Most
 * tests put a variant into a shader, wake it with AwakeAfterLoad and then compare the kernel
 * states with what a counting device saw; others write a shader out and read it back, or run a
 * kernel on a real OpenGL ES device. The device pointer and the graphics level are global and
 * steer which variant is chosen, so a test sets them before waking the shader. Device objects are
 * released while the device that made them is still current.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/MemoryCacheWriter.h"
#include "Core/Serialize/SafeBinaryRead.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Device/Shaders/ComputeShader.h"
#include "Runtime/Device/Shaders/ShaderSystem.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"

namespace ComputeShaderTestsFile
{
// A recording device of a chosen renderer that counts the compute calls.
class ComputeSpyDevice : public GfxDeviceRecording
{
public:
    // The renderer is set here so that one class can stand for any of the renderers in the variant
    // table.
    explicit ComputeSpyDevice(int renderer) : GfxDeviceRecording(false) { m_Renderer = renderer; }
    void* CreateComputeProgram(const uint8_t*, size_t) override
    {
        ++livePrograms;
        // The address of the counter serves as a handle that is not null. All programs share it,
        // so a test can tell how many are alive but not which ones.
        return &livePrograms;
    }
    void DestroyComputeProgram(void*& program) override
    {
        // Null is not counted, and the caller's pointer is cleared through the reference, so
        // destroying the same program twice lowers the count once.
        if (program != nullptr)
            --livePrograms;
        program = nullptr;
    }
    void CreateComputeConstantBuffers(unsigned count, const uint32_t* sizes, void** buffers) override
    {
        // Each call replaces the list, so it holds the sizes of the latest creation and stays
        // empty if none was asked for.
        createdSizes.assign(sizes, sizes + count);
        for (unsigned i = 0; i < count; ++i)
            buffers[i] = &livePrograms;
    }
    // Creation and destruction move the same counter, so 0 at the end of a test means that they
    // balanced.
    void CreateComputeBuffer(ComputeBufferID, int, int, uint32_t) override { ++buffers; }
    void DestroyComputeBuffer(ComputeBufferID) override { --buffers; }
    // Records the byte count that reaches the device, which can be smaller than the one the caller
    // passed.
    void SetComputeBufferData(ComputeBufferID, const void*, size_t size) override { uploads.push_back(size); }
    void CopyComputeBufferCount(ComputeBufferID, ComputeBufferID, uint32_t) override { ++countCopies; }
    int livePrograms = 0;
    int buffers = 0;
    int countCopies = 0;
    std::vector<uint32_t> createdSizes;
    std::vector<size_t> uploads;
};

// Makes a variant without kernels or buffers. It is marked as resolved, and the stored form test
// expects that mark to come back.
ComputeShaderVariant Variant(int renderer, int level)
{
    ComputeShaderVariant variant;
    variant.targetRenderer = renderer;
    variant.targetLevel = level;
    variant.resourcesResolved = true;
    return variant;
}

class ComputeShaderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitializeShaderSystem();
        // Tests overwrite the global level, so the old one is kept for TearDown.
        m_SavedLevel = gGraphicsCaps.gles.level;
    }
    void TearDown() override
    {
        // The shaders are destroyed while the shader system is still up. Tests that made GPU
        // objects have released them by now, because their device is local to the test and already
        // gone.
        for (Object* o : m_Objects)
            DestroyObjectWithChecks(o, true);
        SetGfxDevice(nullptr);
        gGraphicsCaps.gles.level = m_SavedLevel;
        CleanupShaderSystem();
    }
    // The fixture owns the returned shader and destroys it in TearDown, so a test must not destroy
    // it itself.
    ComputeShader* NewComputeShader()
    {
        auto* shader = static_cast<ComputeShader*>(Object::Produce(ClassID::ComputeShader));
        m_Objects.push_back(shader);
        return shader;
    }
    std::vector<Object*> m_Objects;
    int m_SavedLevel = 0;
};

TEST_F(ComputeShaderTest, TheVariantIsChosenByRendererAndLevelWithinItsFamily)
{
    struct Case
    {
        std::vector<std::pair<int, int>> variants;
        int renderer;
        int level;
        int chosen; // index, or -1 for a new empty variant
    };
    // The first column lists renderer and level pairs, followed by the running renderer, the
    // running level and the expected index. For renderer 8 at level 5 with stored levels 1 and 2,
    // level 2 is the highest that does not exceed 5, so index 1 is chosen.
    const Case cases[] = {
        {{{8, 1}, {8, 2}}, 11, 3, -1},                                   // no variant of the renderer: an empty one is added
        {{{8, 1}, {8, 2}}, 8, 5, 1},                                     // the highest level below, in the ES family
        {{{8, 1}, {8, 2}}, 8, 2, 1},                                     // the exact one
        {{{8, 1}, {8, 1}}, 8, 3, 0},                                     // equal levels: the earlier one
        {{{17, 9}}, 17, 3, -1},                                          // a desktop level for an ES level: never
        {{{8, 2}}, 17, 12, -1},                                          // and the reverse (another renderer anyway)
        {{{17, 7}, {17, 9}}, 17, 12, 1}, {{{16, 4}, {16, 0}}, 16, 0, 0}, // Metal: the first of the renderer, whatever its level
    };
    for (const Case& c : cases)
    {
        // The renderer is fixed when the device is made, so each case needs a device of its own.
        ComputeSpyDevice device(c.renderer);
        SetGfxDevice(&device);
        gGraphicsCaps.gles.level = c.level;
        ComputeShader* shader = NewComputeShader();
        for (const auto& [renderer, level] : c.variants)
            shader->variants.push_back(Variant(renderer, level));
        // The lookup can add a variant, so the size is taken before it to tell an added variant
        // from a stored one.
        const size_t before = shader->variants.size();
        ComputeShaderVariant* chosen = shader->FindVariantForDevice(kComputeRendererRunningDevice, 0);
        if (c.chosen < 0)
        {
            ASSERT_EQ(shader->variants.size(), before + 1) << c.renderer << "/" << c.level;
            // The result points into the vector, so the comparison is made after any growth, with
            // the element where it now lies.
            EXPECT_EQ(chosen, &shader->variants.back());
            EXPECT_EQ(chosen->targetRenderer, c.renderer);
            EXPECT_TRUE(chosen->kernels.empty());
        }
        else
            EXPECT_EQ(chosen, &shader->variants[size_t(c.chosen)]) << c.renderer << "/" << c.level;
        // The device goes out of scope with this iteration, so the global pointer must not keep
        // it.
        SetGfxDevice(nullptr);
    }
}

TEST_F(ComputeShaderTest, ConstantBuffersLieOneAfterAnotherAndUnknownNamesBindNothing)
{
    ComputeSpyDevice device(kGfxRendererOpenGLES3x);
    SetGfxDevice(&device);
    gGraphicsCaps.gles.level = 3;
    ComputeShader* shader = NewComputeShader();
    ComputeShaderVariant variant = Variant(kGfxRendererOpenGLES3x, 3);
    // The buffers are packed in order: 16 bytes at 0, 32 at 16 and 64 at 48, which makes 112 bytes
    // in all.
    const int sizes[] = {16, 32, 64};
    for (int i = 0; i < 3; ++i)
    {
        ComputeShaderCB cb;
        cb.name = 100 + i;
        cb.byteSize = sizes[i];
        variant.constantBuffers.push_back(cb);
    }
    // One kernel binds a buffer that the variant declares, and the other names one that it does
    // not.
    ComputeShaderKernel known, unknown;
    ComputeShaderResource second;
    second.name = 101;
    second.bindPoint = 7;
    known.cbs.push_back(second);
    ComputeShaderResource missing;
    missing.name = 999;
    missing.bindPoint = 3;
    unknown.cbs.push_back(missing);
    variant.kernels = {known, unknown};
    shader->variants.push_back(variant);
    shader->AwakeAfterLoad(kAwakeLoadedFromFile);
    ASSERT_EQ(shader->GetKernelStateCount(), 2);
    EXPECT_EQ(shader->GetConstantBufferOffsets()[0], 0);
    EXPECT_EQ(shader->GetConstantBufferOffsets()[1], 16);
    EXPECT_EQ(shader->GetConstantBufferOffsets()[2], 48);
    EXPECT_EQ(shader->GetConstantBufferDataSize(), 112);
    for (int i = 0; i < 112; ++i)
        ASSERT_EQ(shader->GetConstantBufferData()[i], 0) << i;
    EXPECT_EQ(device.createdSizes, (std::vector<uint32_t>{16, 32, 64}));
    const ComputeKernelState* states = shader->GetKernelStates();
    // The table is indexed by the variant's buffers, not by the kernel's own list. The kernel's
    // single entry names buffer 101, the second one declared, so its bind point 7 lands at index 1
    // and index 0 stays at -1.
    EXPECT_EQ(states[0].cbBindPoints[0], -1);
    EXPECT_EQ(states[0].cbBindPoints[1], 7);
    for (int j = 0; j < kMaxComputeConstantBuffers; ++j)
        EXPECT_EQ(states[1].cbBindPoints[j], -1) << j;
    // Awake again: still one program per kernel.
    shader->AwakeAfterLoad(kAwakeLoadedFromFile);
    // The count is of programs still alive, so 2 after the second awake means that the first two
    // were not left behind.
    EXPECT_EQ(device.livePrograms, 2);
    shader->ReleaseGpuResources();
    EXPECT_EQ(device.livePrograms, 0);
    SetGfxDevice(nullptr);
}

TEST_F(ComputeShaderTest, AVariantBeyondTheFixedTablesIsRefusedWithAnError)
{
    struct Case
    {
        int constantBuffers;
        int kernels;
        int textures;
        // Null marks a case that must be accepted without any report.
        const char* message;
    };
    // The rows sit on both sides of the limit of 16: 17 is refused and 16 is accepted. The quotes
    // in the messages are empty because these shaders have no name.
    const Case cases[] = {
        {17, 1, 0, "Compute shader '': the variant declares 17 constant buffers, more than 16; its kernels are not made"},
        {1, 1, 17, "Compute shader '': a kernel's textures list has more than 16 entries; its kernels are not made"},
        {16, 16, 16, nullptr},
        // Only the tables are bounded, not how many kernels a variant has.
        {1, 17, 0, nullptr},
        {1, 40, 16, nullptr},
    };
    for (const Case& c : cases)
    {
        GfxReportCapture reports;
        ComputeSpyDevice device(kGfxRendererOpenGLES3x);
        SetGfxDevice(&device);
        gGraphicsCaps.gles.level = 3;
        ComputeShader* shader = NewComputeShader();
        ComputeShaderVariant variant = Variant(kGfxRendererOpenGLES3x, 3);
        variant.constantBuffers.resize(size_t(c.constantBuffers));
        variant.kernels.resize(size_t(c.kernels));
        // The textures go into the first kernel alone, so one oversized list is enough to refuse
        // the whole variant. Each case has at least one kernel, so index 0 exists.
        variant.kernels[0].textures.resize(size_t(c.textures));
        shader->variants.push_back(variant);
        shader->AwakeAfterLoad(kAwakeLoadedFromFile);
        if (c.message != nullptr)
        {
            EXPECT_EQ(reports.Count(c.message), 1) << c.message;
            EXPECT_TRUE(shader->IsActiveVariantRefused());
            EXPECT_EQ(shader->GetKernelStateCount(), 0);
            // A refused variant must leave no program alive, not even for the kernels whose own
            // lists fit.
            EXPECT_EQ(device.livePrograms, 0);
        }
        else
        {
            EXPECT_TRUE(reports.Reports().empty());
            EXPECT_EQ(shader->GetKernelStateCount(), c.kernels);
            EXPECT_EQ(device.livePrograms, c.kernels);
        }
        shader->ReleaseGpuResources();
        SetGfxDevice(nullptr);
    }
}

// The stored constant buffers size the memory a shader takes when the device
// keeps the stored lists (it has no program to rebuild them from): each is
// bounded by what a kernel binds, and so is every value in it.
TEST_F(ComputeShaderTest, StoredConstantBufferSizesBeyondWhatAKernelBindsAreRefused)
{
    struct Value
    {
        int32_t offset, arraySize, rows, columns;
    };
    struct Case
    {
        const char* name;
        std::vector<int32_t> sizes;
        // Offsets are in bytes, and each component takes 4 bytes.
        std::vector<Value> values; // in the last buffer
        int refused;               // the buffer named in the error, or -1
    };
    // A value of 4 rows at offset 60 ends at 60 + 16 = 76, past a buffer of 64 bytes. In the
    // accepted row one value ends at 65520 + 16 = 65536 and the other fills 1024 * 4 * 4 * 4 =
    // 65536, so both stop exactly at the end. The array of 0x7FFFFFFF matrices needs far more than
    // 32 bits can count, so a wrapped product must not make it look small.
    const Case cases[] = {
        {"below zero", {-16}, {}, 0},
        {"one byte past 64 KiB", {16, 65537}, {}, 1},
        {"a value past the end", {64}, {{60, 1, 4, 1}}, 0},
        {"more rows than a vector has", {64}, {{0, 1, 5, 1}}, 0},
        {"a value before the start", {64}, {{-4, 1, 1, 1}}, 0},
        {"an array whose room overflows 32 bits", {64}, {{0, 0x7FFFFFFF, 4, 4}}, 0},
        {"2 GiB", {0x7FFFFFFF}, {}, 0},
        {"two whose sum overflows", {0x7FFFFFF0, 0x7FFFFFF0}, {}, 0},
        {"at the bounds", {16, 65536}, {{65520, 1, 4, 1}, {0, 1024, 4, 4}}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GfxReportCapture reports;
        ComputeSpyDevice device(kGfxRendererOpenGLES3x);
        SetGfxDevice(&device);
        gGraphicsCaps.gles.level = 3;
        ComputeShader* shader = NewComputeShader();
        ComputeShaderVariant variant = Variant(kGfxRendererOpenGLES3x, 3);
        for (int32_t size : c.sizes)
        {
            ComputeShaderCB cb;
            cb.byteSize = size;
            variant.constantBuffers.push_back(cb);
        }
        for (const Value& v : c.values)
        {
            ComputeShaderParam param;
            param.offset = v.offset;
            param.arraySize = v.arraySize;
            param.rowCount = v.rows;
            param.colCount = v.columns;
            // Each case lists at least one size, so there is a last buffer to take the values.
            variant.constantBuffers.back().params.push_back(param);
        }
        variant.kernels.resize(1);
        shader->variants.push_back(variant);
        shader->AwakeAfterLoad(kAwakeLoadedFromFile);
        if (c.refused >= 0)
        {
            // The message gives the index and the stored size of the refused buffer. For sizes 16
            // and 65537 that is buffer 1, as the first one is within the limit.
            const int32_t size = c.sizes[size_t(c.refused)];
            EXPECT_EQ(reports.Count("Compute shader '': constant buffer " + std::to_string(c.refused) + " is " + std::to_string(size) +
                                    " bytes or has values past its end, and a kernel binds at most 65536; its kernels are not made"),
                      1);
            EXPECT_TRUE(shader->IsActiveVariantRefused());
            EXPECT_EQ(shader->GetKernelStateCount(), 0);
            EXPECT_EQ(shader->GetConstantBufferDataSize(), 0);
            // The refusal has to come before the device is asked for buffers, so no size may have
            // been recorded.
            EXPECT_TRUE(device.createdSizes.empty());
        }
        else
        {
            EXPECT_TRUE(reports.Reports().empty());
            // The limit holds for each buffer and not for their sum: the total here is 65552 bytes
            // and is still accepted.
            EXPECT_EQ(shader->GetConstantBufferDataSize(), 16 + 65536);
            EXPECT_EQ(device.createdSizes, (std::vector<uint32_t>{16, 65536}));
        }
        shader->ReleaseGpuResources();
        SetGfxDevice(nullptr);
    }
}

// On the device: a kernel whose program the driver refuses keeps the stored
// lists, and a stored buffer of 2 GiB is refused instead of taken.
TEST_F(ComputeShaderTest, OnTheDeviceAStoredBufferOf2GiBIsRefused)
{
    GLESDeviceHarness harness;
    std::string error;
    ASSERT_TRUE(harness.Create(16, 16, error)) << error;
    GfxReportCapture reports;
    ComputeShader* shader = NewComputeShader();
    ComputeShaderVariant variant;
    // Renderer and level are copied from the running device so that this variant is the one chosen
    // for it.
    variant.targetRenderer = harness.device->GetRenderer();
    variant.targetLevel = gGraphicsCaps.gles.level;
    ComputeShaderKernel kernel;
    // The text is not valid shader code on purpose, so the driver cannot make a program from it
    // and the stored buffer list stays in use.
    const char code[] = "#version 310 es\nno kernel here";
    kernel.code.assign(code, code + sizeof(code) - 1);
    variant.kernels.push_back(kernel);
    ComputeShaderCB cb;
    cb.byteSize = 0x7FFFFFFF;
    variant.constantBuffers.push_back(cb);
    shader->variants.push_back(variant);
    shader->AwakeAfterLoad(kAwakeLoadedFromFile);
    // The size in the message is 0x7FFFFFFF in decimal. The refusal must happen before any memory
    // of that size is taken, hence the data size of 0 below.
    EXPECT_EQ(reports.Count("Compute shader '': constant buffer 0 is 2147483647 bytes or has values past its end, and a kernel binds at "
                            "most 65536; its kernels are not made"),
              1);
    EXPECT_EQ(shader->GetKernelStateCount(), 0);
    EXPECT_EQ(shader->GetConstantBufferDataSize(), 0);
    shader->ReleaseGpuResources();
}

TEST_F(ComputeShaderTest, TheStoredFormReadsBackWithNamesAndCode)
{
    ComputeSpyDevice device(kGfxRendererOpenGLES3x);
    SetGfxDevice(&device);
    gGraphicsCaps.gles.level = 3;
    ComputeShader* shader = NewComputeShader();
    ComputeShaderVariant variant = Variant(kGfxRendererOpenGLES3x, 3);
    ComputeShaderKernel kernel;
    kernel.name = FastPropertyName::FindOrCreate("CSMain");
    // Three bytes are not a multiple of four, so the size check after writing also covers the
    // padding behind the code.
    kernel.code = {'a', 'b', 'c'};
    ComputeShaderResource out;
    out.name = FastPropertyName::FindOrCreate("_Result");
    out.bindPoint = 3;
    kernel.outBuffers.push_back(out);
    variant.kernels.push_back(kernel);
    ComputeShaderCB cb;
    cb.name = FastPropertyName::FindOrCreate("Params");
    cb.byteSize = 16;
    variant.constantBuffers.push_back(cb);
    shader->variants.push_back(variant);

    StreamedBinaryWrite writer;
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter cacheWriter(bytes);
    writer.GetCachedWriter().InitWrite(cacheWriter);
    shader->VirtualRedirectTransfer(writer);
    // The cached writer has to be completed before the byte array is measured or read.
    writer.GetCachedWriter().CompleteWriting();
    EXPECT_EQ(bytes.size() % 4, 0u);

    ComputeShader* copy = NewComputeShader();
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<false> reader(0, kMemDefault);
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    copy->VirtualRedirectTransfer(reader);
    // The reader has to end at the full size, so a field that is written but not read, or read
    // with another width, is noticed.
    EXPECT_EQ(reader.GetCachedReader().End(), bytes.size());
    copy->AwakeAfterLoad(kAwakeLoadedFromFile);
    ASSERT_EQ(copy->variants.size(), 1u);
    const ComputeShaderVariant& read = copy->variants[0];
    EXPECT_EQ(read.targetRenderer, kGfxRendererOpenGLES3x);
    EXPECT_TRUE(read.resourcesResolved);
    ASSERT_EQ(read.kernels.size(), 1u);
    // Both names were registered in this process, so reading the text back must lead to the same
    // property name.
    EXPECT_EQ(read.kernels[0].name, kernel.name);
    EXPECT_EQ(read.kernels[0].code, kernel.code);
    EXPECT_EQ(read.kernels[0].outBuffers[0].bindPoint, 3);
    EXPECT_EQ(read.constantBuffers[0].byteSize, 16);
    // Waking the copy shows that the read bind point also reaches the kernel state, where the
    // first output buffer takes index 0.
    EXPECT_EQ(copy->GetKernelStates()[0].outBindPoints[0], 3);
    copy->ReleaseGpuResources();
    SetGfxDevice(nullptr);
}

TEST_F(ComputeShaderTest, BuffersUploadWholeElementsAndCopyCountsOnlyFromCounters)
{
    ComputeSpyDevice device(kGfxRendererOpenGLES3x);
    SetGfxDevice(&device);
    {
        // Ten elements of 12 bytes make 120 bytes. An upload of 100 bytes is cut to 8 whole
        // elements, or 96 bytes, one of 500 is cut to the buffer's 120, and a null source uploads
        // nothing.
        ComputeBuffer buffer(10, 12, kComputeBufferDefault);
        EXPECT_NE(buffer.handle, 0);
        EXPECT_EQ(device.buffers, 1);
        const std::vector<uint8_t> data(500);
        buffer.SetData(data.data(), 100);
        buffer.SetData(data.data(), 500);
        buffer.SetData(nullptr, 100);
        EXPECT_EQ(device.uploads, (std::vector<size_t>{96, 120}));
        ComputeBuffer zeroStride(10, 0, kComputeBufferDefault);
        zeroStride.SetData(data.data(), 100);
        EXPECT_EQ(device.uploads.size(), 2u) << "no whole element of stride 0";

        ComputeBuffer append(4, 4, kComputeBufferAppend);
        // Neither call may reach the device: the first source is a default buffer without a
        // counter, and the second has no destination.
        ComputeBuffer::CopyCount(&buffer, &append, 0);
        ComputeBuffer::CopyCount(&append, nullptr, 0);
        EXPECT_EQ(device.countCopies, 0);
        ComputeBuffer::CopyCount(&append, &buffer, 4);
        EXPECT_EQ(device.countCopies, 1);
        // After its device buffer is released the append buffer can no longer be a source, so the
        // count stays at 1.
        append.ReleaseDeviceBuffer();
        ComputeBuffer::CopyCount(&append, &buffer, 4);
        EXPECT_EQ(device.countCopies, 1);
    }
    // The buffers went out of scope while the device was still set. A count of 0 also shows that
    // the append buffer, released by hand above, was not destroyed a second time by its
    // destructor.
    EXPECT_EQ(device.buffers, 0);
    SetGfxDevice(nullptr);
}

// A kernel the content builder would store: a saxpy over a storage buffer
// with an append counter, compiled and run by Mesa.
const char kSaxpyKernel[] = R"(#version 310 es
layout(local_size_x = 64) in;
uniform float _A;
layout(std430, binding = 0) buffer X { float x[]; };
layout(std430, binding = 1) buffer Y { float y[]; };
layout(binding = 0, offset = 0) uniform atomic_uint _Written;
void main()
{
    uint i = gl_GlobalInvocationID.x;
    y[i] = _A * x[i] + y[i];
    atomicCounterIncrement(_Written);
}
)";

TEST_F(ComputeShaderTest, AKernelOfTheAssetRunsOnTheDeviceAndIsReadBack)
{
    GLESDeviceHarness harness;
    std::string error;
    ASSERT_TRUE(harness.Create(16, 16, error)) << error;
    ComputeShader* shader = NewComputeShader();
    ComputeShaderVariant variant;
    variant.targetRenderer = harness.device->GetRenderer();
    variant.targetLevel = gGraphicsCaps.gles.level;
    ComputeShaderKernel kernel;
    kernel.name = FastPropertyName::FindOrCreate("CSMain");
    // The closing zero of the literal is left out, as the stored code is the text alone.
    kernel.code.assign(kSaxpyKernel, kSaxpyKernel + sizeof(kSaxpyKernel) - 1);
    variant.kernels.push_back(kernel);
    shader->variants.push_back(variant);
    shader->AwakeAfterLoad(kAwakeLoadedFromFile);
    ASSERT_EQ(shader->GetKernelStateCount(), 1);
    ComputeKernelState& state = shader->GetKernelStates()[0];
    ASSERT_NE(state.program, nullptr);

    GfxDevice& device = GetGfxDevice();
    // Only y is made with a counter, because the kernel's atomic counter is tied to it below. The
    // third buffer holds a single 4-byte element to receive the count.
    ComputeBuffer x(256, 4, kComputeBufferDefault), y(256, 4, kComputeBufferCounter), count(1, 4, kComputeBufferDefault);
    std::vector<float> xs(256), ys(256);
    for (int i = 0; i < 256; ++i)
    {
        xs[size_t(i)] = float(i);
        ys[size_t(i)] = 1.0f;
    }
    x.SetData(xs.data(), xs.size() * 4);
    y.SetData(ys.data(), ys.size() * 4);
    // The uniform _A lies outside any constant buffer, so it is looked up by name among the loose
    // parameters of the kernel state. If it were not there nothing would be set, the factor would
    // stay 0, and the result check would fail at index 1.
    for (const ComputeShaderParam& param : state.looseParams)
        if (param.name == FastPropertyName::FindOrCreate("_A"))
        {
            const float a = 2.0f;
            device.SetComputeUniform(state.program, param, sizeof(a), &a);
        }
    ComputeBufferBinding bindings[2];
    bindings[0].resource = x.handle;
    bindings[0].bindPoint = 0;
    bindings[1].resource = y.handle;
    bindings[1].bindPoint = 1;
    // The counter binding is separate from the storage binding: y is storage buffer 1 but counter
    // 0, as the kernel declares them.
    bindings[1].counterBindPoint = 0;
    device.UpdateComputeResources(0, nullptr, 0, nullptr, 0, nullptr, 2, bindings);
    // Four groups of 64 invocations cover the 256 elements exactly once.
    device.DispatchComputeProgram(state.program, 4, 1, 1);
    std::vector<float> result(256);
    device.GetComputeBufferData(y.handle, result.data(), result.size() * 4);
    // Each y starts at 1 and gains twice its index, so element 3 becomes 7 and element 255 becomes
    // 511.
    for (int i = 0; i < 256; ++i)
        ASSERT_FLOAT_EQ(result[size_t(i)], 2.0f * float(i) + 1.0f) << i;
    // The counter cannot be read from y's data, so it is copied to offset 0 of a plain buffer and
    // read from there.
    ComputeBuffer::CopyCount(&y, &count, 0);
    uint32_t written = 0;
    device.GetComputeBufferData(count.handle, &written, 4);
    EXPECT_EQ(written, 256u) << "every invocation counted";
    // The kernel and the buffers belong to the harness's device and are released before it goes at
    // the end of the test.
    shader->ReleaseGpuResources();
    x.ReleaseDeviceBuffer();
    y.ReleaseDeviceBuffer();
    count.ReleaseDeviceBuffer();
}
} // namespace ComputeShaderTestsFile


namespace ComputeShaderTestsFile
{
// Reads the bytes with the help of a type tree instead of in fixed order. No device is set and the
// copy is not woken, so the test covers the transfer alone.
TEST_F(ComputeShaderTest, TheSafeReadFindsEveryFieldByItsTypeTree)
{
    ComputeShader* shader = NewComputeShader();
    ComputeShaderVariant variant = Variant(kGfxRendererOpenGLES3x, 3);
    ComputeShaderKernel kernel;
    kernel.name = FastPropertyName::FindOrCreate("CSMain");
    kernel.code = {'x', 'y'};
    ComputeShaderResource out;
    out.bindPoint = 5;
    kernel.outBuffers.push_back(out);
    variant.kernels.push_back(kernel);
    shader->variants.push_back(variant);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(*shader, bytes, 0));
    TypeTree tree;
    // The tree is made from the same shader that wrote the bytes, so it describes exactly the
    // layout in the buffer.
    GenerateTypeTreeTransfer generate(tree, 0, shader, int32_t(sizeof(ComputeShader)));
    shader->VirtualRedirectTransfer(generate);
    ComputeShader* copy = NewComputeShader();
    MemoryCacheReader reader(bytes);
    SafeBinaryRead transfer(tree.Root(), 0, bytes.size(), 0, kMemDefault);
    transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
    copy->VirtualRedirectTransfer(transfer);
    // A read error could leave the copy half filled, so the test stops here before it looks into
    // the variants.
    ASSERT_FALSE(transfer.HasReadError());
    ASSERT_EQ(copy->variants.size(), 1u);
    ASSERT_EQ(copy->variants[0].kernels.size(), 1u);
    EXPECT_EQ(copy->variants[0].kernels[0].code, kernel.code);
    // A value from the innermost list is compared because it is right only if each level above it
    // was matched in the tree.
    EXPECT_EQ(copy->variants[0].kernels[0].outBuffers[0].bindPoint, 5);
}
} // namespace ComputeShaderTestsFile
