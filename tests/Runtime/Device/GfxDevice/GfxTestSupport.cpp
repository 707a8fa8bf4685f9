/*
 * Supplies the shared parts of the graphics device tests: capture of reports and console text, a
 * real OpenGL ES device on a headless surface, a count of GL calls, and small drawing helpers. The
 * capture and the counter keep their data in file-level variables, because the hooks and wrappers
 * that fill them are plain functions without an object. A test creates the harness, may wrap its
 * API layer for counting, then draws between BeginVertexColorDrawing and EndVertexColorDrawing.
 * The captured lists last until the next capture is constructed, the call count until it is reset.
 */
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <type_traits>

#include "Platform/GL/GLSurface.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GpuProgram.h"

namespace
{
std::vector<std::string> s_Reports;
std::vector<int> s_ReportModes;
std::string s_Console;
int s_GLCalls = 0;

// Text and mode are pushed together, so index i in one list belongs to index i in the other.
void RecordReport(const char* message, std::string&, std::string&, int, std::string&, int&, int mode, int32_t)
{
    s_Reports.push_back(message);
    s_ReportModes.push_back(mode);
}

int RecordConsole(int, const char* format, va_list args)
{
    // Longer console text is cut to 4095 characters, since vsnprintf keeps one byte for the
    // terminator.
    char buffer[4096];
    vsnprintf(buffer, sizeof(buffer), format, args);
    s_Console += buffer;
    return 0;
}

// `F` works out the slot's function pointer type from the member itself; the specialization below
// then splits it into result and arguments. As `Slot` is a template argument, two slots with the
// same signature still get separate wrappers and separate saved pointers.
template <auto Slot, typename F = std::remove_reference_t<decltype(std::declval<ApiLayerGLES&>().*Slot)>> struct CountingSlot;

template <auto Slot, typename R, typename... A> struct CountingSlot<Slot, R (*)(A...)>
{
    static inline R (*s_Real)(A...) = nullptr;
    static R Call(A... arguments)
    {
        ++s_GLCalls;
        // Returning the call's result directly also compiles for slots that return void.
        return s_Real(arguments...);
    }
    static void Install(ApiLayerGLES& api)
    {
        // A null slot stays null, so no wrapper ends up calling a null pointer. A slot already
        // wrapped is skipped: saving `Call` as the real function would make it call itself without
        // end.
        if (api.*Slot == nullptr || api.*Slot == &Call)
            return;
        s_Real = api.*Slot;
        api.*Slot = &Call;
    }
};
} // namespace

// The lists are shared, so constructing a second capture empties what the first collected, and the
// first one destroyed removes the hooks for both. Use one at a time.
GfxReportCapture::GfxReportCapture()
{
    s_Reports.clear();
    s_ReportModes.clear();
    s_Console.clear();
    SetReportPreprocessHook(&RecordReport);
    SetConsoleHook(&RecordConsole);
}

GfxReportCapture::~GfxReportCapture()
{
    SetReportPreprocessHook(nullptr);
    SetConsoleHook(nullptr);
}

int GfxReportCapture::Count(const std::string& message) const
{
    int count = 0;
    for (const std::string& report : s_Reports)
        count += report == message ? 1 : 0;
    return count;
}

const std::vector<std::string>& GfxReportCapture::Reports() const
{
    return s_Reports;
}

const std::vector<int>& GfxReportCapture::Modes() const
{
    return s_ReportModes;
}

const std::string& GfxReportCapture::Console() const
{
    return s_Console;
}

// Gives false with `error` set when the device cannot be made; the surface then stays in the
// harness until Destroy or the destructor takes it.
bool GLESDeviceHarness::Create(int width, int height, std::string& error)
{
    // A fixture set up again within its test makes a second device: the first goes.
    Destroy();
    surface = CreateHeadlessGLSurface(width, height, 3, error);
    if (surface == nullptr)
        return false;
    SetMainGLSurface(surface);
    device = static_cast<GfxDeviceGLES*>(CreateRealGfxDevice(kGfxRendererOpenGLES3x));
    if (device == nullptr)
    {
        error = "the OpenGL ES device could not be created";
        return false;
    }
    SetGfxDevice(device);
    return true;
}

// The device goes before the surface it was created on, and is uninstalled before it is deleted.
// Both pointers are cleared, so the destructor may call this again after an explicit Destroy.
void GLESDeviceHarness::Destroy()
{
    if (device != nullptr)
    {
        SetGfxDevice(nullptr);
        VELKO_DELETE(device, kMemGfxDevice);
        device = nullptr;
    }
    if (surface != nullptr)
    {
        DestroyGLSurface(surface);
        surface = nullptr;
    }
    gGraphicsCaps.Reset();
}

void InstallGLCallCounter(ApiLayerGLES& api)
{
// The listed type is ignored; CountingSlot takes the signature from the member.
#define VELKO_COUNT_SLOT(name, type) CountingSlot<&ApiLayerGLES::name>::Install(api);
    GLES_CORE_FUNCTIONS(VELKO_COUNT_SLOT)
    GLES3_FUNCTIONS(VELKO_COUNT_SLOT)
#undef VELKO_COUNT_SLOT
}

int GetGLCallCount()
{
    return s_GLCalls;
}

void ResetGLCallCount()
{
    s_GLCalls = 0;
}

const char* const kVertexColorProgram =
    "!!GLES3#version 300 es\n"
    "#ifdef VERTEX\n"
    "in vec4 _glesVertex;\nin vec4 _glesColor;\nuniform mat4 glstate_matrix_mvp;\nout vec4 vColor;\n"
    "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; vColor = _glesColor; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision mediump float;\nin vec4 vColor;\nout vec4 fragColor;\nvoid main() { fragColor = vColor; }\n"
    "#endif\n";

// Positions pass through without a matrix, unlike the program above. Levels of 1.0 leave the patch
// as one triangle, and the domain stage takes corner 0's colour for the whole of it.
const char* const kTessellatingColorProgram =
    "!!GLES3#version 320 es\n"
    "#ifdef VERTEX\n"
    "in vec4 _glesVertex;\nin vec4 _glesColor;\nout vec4 vColor;\n"
    "void main() { gl_Position = _glesVertex; vColor = _glesColor; }\n"
    "#endif\n"
    "#ifdef HULL\n"
    "layout(vertices = 3) out;\nin vec4 vColor[];\nout vec4 tColor[];\n"
    "void main() { gl_out[gl_InvocationID].gl_Position = gl_in[gl_InvocationID].gl_Position;\n"
    "  tColor[gl_InvocationID] = vColor[gl_InvocationID];\n"
    "  gl_TessLevelOuter[0] = gl_TessLevelOuter[1] = gl_TessLevelOuter[2] = 1.0; gl_TessLevelInner[0] = 1.0; }\n"
    "#endif\n"
    "#ifdef DOMAIN\n"
    "layout(triangles) in;\nin vec4 tColor[];\nout vec4 vColor;\n"
    "void main() { gl_Position = gl_TessCoord.x * gl_in[0].gl_Position + gl_TessCoord.y * gl_in[1].gl_Position\n"
    "  + gl_TessCoord.z * gl_in[2].gl_Position; vColor = tColor[0]; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision mediump float;\nin vec4 vColor;\nout vec4 fragColor;\nvoid main() { fragColor = vColor; }\n"
    "#endif\n";

GpuProgram* BeginVertexColorDrawing(GfxDeviceGLES& device)
{
    CreateGpuProgramOutput output;
    GpuProgram* program = device.CreateGpuProgram(kVertexColorProgram, output);
    EXPECT_NE(program, nullptr);
    if (program == nullptr)
        return nullptr;
    device.SetShadersThreadable(program, nullptr, nullptr);
    device.BeginFrame();
    device.Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    device.SetViewMatrix(Matrix4x4f());
    device.SetProjectionMatrix(Matrix4x4f());
    device.SetWorldMatrix(Matrix4x4f());
    GfxRasterDesc noCull;
    noCull.cullMode = kCullOff;
    device.SetRasterState(device.CreateRasterState(noCull));
    // Reset last, so the clear and the state setup above do not show in the statistics a test
    // reads.
    device.ResetFrameStats();
    return program;
}

void EndVertexColorDrawing(GfxDeviceGLES& device, GpuProgram* program)
{
    // With no program BeginVertexColorDrawing returned before BeginFrame, so there is no frame to
    // end.
    if (program == nullptr)
        return;
    device.EndFrame();
    device.SetShadersThreadable(nullptr, nullptr, nullptr);
    device.DestroyGpuProgram(program);
}

void DrawIndexedQuad(GfxDeviceGLES& device, const void* vertices, int stride, const VertexChannelLayout& layout, const ChannelAssigns& channels)
{
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    VertexBuffer* vb = device.CreateVertexBuffer();
    IndexBuffer* ib = device.CreateIndexBuffer();
    // `vertices` must hold at least four strides of data.
    device.UpdateVertexBuffer(vb, 0, 0, 4 * stride, vertices);
    device.UpdateIndexBuffer(ib, 0, 0, sizeof(indices), indices);
    VertexStreamSource stream;
    stream.buffer = vb;
    stream.stride = stride;
    DrawBuffersRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    device.DrawBuffers(ib, &stream, 1, &range, 1, device.GetVertexDeclaration(layout), channels);
    device.DeleteVertexBuffer(vb);
    device.DeleteIndexBuffer(ib);
}

void DrawLitQuad(GfxDeviceGLES& device, float z, const ChannelAssigns* channels)
{
    struct Vertex
    {
        float x, y, z, nx, ny, nz, u, v;
    };
    const Vertex vertices[4] = {{-1, -1, z, 0, 0, 1, 0, 0}, {1, -1, z, 0, 0, 1, 1, 0}, {1, 1, z, 0, 0, 1, 1, 1}, {-1, 1, z, 0, 0, 1, 0, 1}};
    VertexChannelLayout layout;
    // Offsets follow the struct: position at 0, normal at 12 after three floats, texture
    // coordinate at 24 after six, 32 bytes in total.
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    layout.channels[kShaderChannelNormal] = ChannelInfo{0, 12, kChannelFormatFloat, 3};
    layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 24, kChannelFormatFloat, 2};
    ChannelAssigns all;
    all.Bind(kShaderChannelVertex, kVertexCompVertex);
    all.Bind(kShaderChannelNormal, kVertexCompNormal);
    all.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
    DrawIndexedQuad(device, vertices, sizeof(Vertex), layout, channels != nullptr ? *channels : all);
}
