#pragma once

#include <cstdint>
#include <string>

class GpuProgramParameters;
struct ChannelAssigns;

// A compiled program of a shader variant. Creation never fails with null
// from a program class: a program it could not build is marked unsupported.
class GpuProgram
{
public:
    virtual ~GpuProgram() = default;
    virtual void Apply(const GpuProgramParameters* parameters, const uint8_t* values) = 0;
    virtual bool IsSupported() const { return !m_NotSupported; }

    int32_t m_ProgramKind = -1; // 6: an OpenGL ES program holding all stages
    bool m_NotSupported = false;
    int32_t m_ImplementationType = 0;
    // The device whose context holds the program (0: none); its GL names mean
    // nothing once that device is gone.
    uint32_t m_DeviceSerial = 0;
};

// What program creation hands back besides the program; owned by the caller.
struct CreateGpuProgramOutput
{
    CreateGpuProgramOutput() = default;
    ~CreateGpuProgramOutput();
    CreateGpuProgramOutput(const CreateGpuProgramOutput&) = delete;
    CreateGpuProgramOutput& operator=(const CreateGpuProgramOutput&) = delete;

    // Defined with the program parameters, in the shader library.
    GpuProgramParameters* CreateParameters();
    ChannelAssigns* CreateChannelAssigns();

    GpuProgramParameters* m_Parameters = nullptr;
    ChannelAssigns* m_ChannelAssigns = nullptr;
    // Set by CreateParameters (the parameters live in the shader library).
    void (*m_DestroyParameters)(GpuProgramParameters*) = nullptr;
    int32_t m_ProgramData = 0;
    const std::string* m_ShaderName = nullptr;
};

void DeleteGpuProgramObject(GpuProgram* program);

// True when the running device cannot use a program text at all (shader
// construction drops such sub-programs).
bool IsGpuProgramTextUnsupported(const std::string& text);
// The same decision for a renderer code and context level, with the three
// compatibility flags of the capability record.
bool IsGpuProgramTextUnsupportedFor(const std::string& text, int renderer, int level, bool es2Compatible, bool es3Compatible,
                                    bool es31Compatible);

// Cuts the sections that open with "#ifdef <name>" and end at the matching
// "#endif" out of a source; the text outside them goes to `remainder`.
std::string ExtractDefineBlocks(const char* defineName, const std::string& source, std::string* remainder);

// Builds an OpenGL ES program from a text without its tag (the OpenGL ES
// back end; compiles on the current GL context when one exists).
GpuProgram* CreateGLSLProgramGLES(const std::string& text, CreateGpuProgramOutput& output);
