// The program-binary cache: an entry file read back and its binary handed
// to the driver (Mesa's, on a surfaceless OpenGL ES 3 context). Each input
// is tried as it is and again with its driver and binary checksums made
// right, so that the fuzzer gets past the header into the driver's load.
// The seeds are the entries the built-in shaders leave in the cache.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Core/Utilities/Checksum.h"
#include "Runtime/Device/GfxDevice/GLES/ApiLayerGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GLES/ProgramBinaryCacheGLES.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GpuProgram.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "Runtime/Device/Shaders/ShaderErrors.h"
#include "Runtime/Device/Shaders/ShaderSystem.h"
#include "tests/fuzz/FuzzGLDevice.h"
#include "tests/fuzz/FuzzSupport.h"

namespace
{
std::string s_Folder;
std::string s_EntryPath;
// The driver checksum the cache writes into its entries here.
uint32_t s_Driver = 0;

const size_t kHeaderSize = 24;
const size_t kDriverAt = 8, kLengthAt = 16, kChecksumAt = 20;

void FillCacheFromBuiltinShaders()
{
    for (const std::string& path : ContentFilesOf("shaders", ".shader"))
    {
        const std::vector<uint8_t> text = ReadFuzzFile(path);
        ShaderErrors errors;
        auto shader = Tintwork::CreateShaderFromText(reinterpret_cast<const char*>(text.data()), text.size(), nullptr, nullptr, errors,
                                                     kGfxRendererOpenGLES3x);
        if (shader == nullptr)
            continue;
        for (const auto& sub : shader->m_SubShaders)
            for (const auto& pass : sub->m_Passes)
                for (const auto& program : pass->m_State.programs)
                    for (int i = 0; program != nullptr && i < program->GetSubProgramCount(); ++i)
                        program->GetSubProgram(i)->EnsureGpuProgram();
    }
}

std::vector<std::filesystem::path> CacheEntries()
{
    std::vector<std::filesystem::path> entries;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(s_Folder, error))
        entries.push_back(entry.path());
    std::sort(entries.begin(), entries.end());
    return entries;
}

void LoadEntry(const std::string& bytes)
{
    {
        std::ofstream out(s_EntryPath, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    ApiLayerGLES& api = *GetCurrentApiLayerGLES();
    if (const GLuint program = ProgramBinaryCacheGLES::Load(api, s_EntryPath, nullptr))
        api.glDeleteProgram(program);
    std::remove(s_EntryPath.c_str());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    StartFuzzGLESDevice();
    InitializeShaderSystem();
    s_Folder = std::filesystem::temp_directory_path() / ("velko-fuzz-programs-" + std::to_string(getpid()));
    std::filesystem::remove_all(s_Folder);
    std::atexit([] {
        std::error_code error;
        std::filesystem::remove_all(s_Folder, error);
    });
    if (!ProgramBinaryCacheGLES::Init(*GetCurrentApiLayerGLES(), s_Folder))
    {
        std::fprintf(stderr, "the driver keeps no program binaries\n");
        std::exit(1);
    }
    // The driver's checksum, from an entry the cache wrote itself.
    FillCacheFromBuiltinShaders();
    const std::vector<std::filesystem::path> entries = CacheEntries();
    if (!entries.empty())
    {
        const std::vector<uint8_t> bytes = ReadFuzzFile(entries.front().string());
        if (bytes.size() >= kHeaderSize)
            std::memcpy(&s_Driver, bytes.data() + kDriverAt, 4);
    }
    s_EntryPath = s_Folder + "/fuzz.bin";
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

FuzzSeeds VelkoFuzzSeeds()
{
    // A few small entries are enough: the rest differ only in the program.
    std::vector<std::filesystem::path> entries = CacheEntries();
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return std::filesystem::file_size(a) < std::filesystem::file_size(b); });
    FuzzSeeds seeds;
    for (size_t i = 0; i < entries.size() && i < 3; ++i)
        seeds.push_back(ReadFuzzFile(entries[i].string()));
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    LoadEntry(bytes);
    if (bytes.size() >= kHeaderSize)
    {
        const uint32_t length = uint32_t(bytes.size() - kHeaderSize);
        const uint32_t checksum = CRCDone(CRCFeed(CRCBegin(), bytes.data() + kHeaderSize, length));
        std::memcpy(&bytes[kDriverAt], &s_Driver, 4);
        std::memcpy(&bytes[kLengthAt], &length, 4);
        std::memcpy(&bytes[kChecksumAt], &checksum, 4);
        LoadEntry(bytes);
    }
    return 0;
}
