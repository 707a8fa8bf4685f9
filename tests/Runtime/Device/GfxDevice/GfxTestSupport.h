#pragma once

#include <string>
#include <vector>

#include "Runtime/Device/GfxDevice/GLES/ApiLayerGLES.h"
#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Device/GfxDevice/GpuProgram.h"

class GLSurface;
class GfxDeviceGLES;

// Collects reports and console text while it lives, off standard output.
class GfxReportCapture
{
public:
    GfxReportCapture();
    ~GfxReportCapture();
    GfxReportCapture(const GfxReportCapture&) = delete;
    GfxReportCapture& operator=(const GfxReportCapture&) = delete;

    // Reports with exactly this text.
    int Count(const std::string& message) const;
    const std::vector<std::string>& Reports() const;
    // The mode flags of each report, in the same order.
    const std::vector<int>& Modes() const;
    const std::string& Console() const;
};

// An OpenGL ES device on a headless Mesa context, installed as the current
// device. Fails the test (never skips) when EGL cannot make the context.
class GLESDeviceHarness
{
public:
    bool Create(int width, int height, std::string& error);
    // Uninstalls and deletes the device and its surface; Create may follow.
    void Destroy();
    ~GLESDeviceHarness() { Destroy(); }
    GfxDeviceGLES* device = nullptr;
    GLSurface* surface = nullptr;
};

// Puts a counting wrapper in front of every core GL entry point of a layer.
void InstallGLCallCounter(ApiLayerGLES& api);
// GL calls made through the counted entry points so far.
int GetGLCallCount();
void ResetGLCallCount();

class GpuProgram;
// A program drawing position and vertex colour, made current, and a frame
// begun on a black target with identity matrices and no culling; statistics
// start from zero. Null (with a test failure) when the program fails.
// A program drawing vertex colours through the model-view-projection matrix.
extern const char* const kVertexColorProgram;
// The same colours through hull and domain stages: triangles as patches of three.
extern const char* const kTessellatingColorProgram;
GpuProgram* BeginVertexColorDrawing(GfxDeviceGLES& device);
void EndVertexColorDrawing(GfxDeviceGLES& device, GpuProgram* program);

struct ChannelAssigns;
struct VertexChannelLayout;
// Four vertices drawn as an indexed quad (0 1 2, 0 2 3) from buffers made
// for the draw.
void DrawIndexedQuad(GfxDeviceGLES& device, const void* vertices, int stride, const VertexChannelLayout& layout, const ChannelAssigns& channels);
// A quad over the whole target at clip depth `z`, facing +z, with normals
// and texture coordinates 0..1; `channels` null binds all three.
void DrawLitQuad(GfxDeviceGLES& device, float z, const ChannelAssigns* channels = nullptr);

// A device that makes plain program objects and counts what it is asked to
// destroy.
class ProgramCountingDevice : public GfxDeviceRecording
{
public:
    struct PlainProgram : GpuProgram
    {
        void Apply(const GpuProgramParameters*, const uint8_t*) override {}
    };
    GpuProgram* CreateGpuProgram(const std::string&, CreateGpuProgramOutput&) override
    {
        GpuProgram* program = new PlainProgram();
        program->m_DeviceSerial = GetDeviceSerial();
        return program;
    }
    void DestroyGpuProgram(GpuProgram* program) override
    {
        ++destroyedPrograms;
        GfxDeviceRecording::DestroyGpuProgram(program);
    }
    int destroyedPrograms = 0;
};
