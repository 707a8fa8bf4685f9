#include "Runtime/Device/GfxDevice/GLES/ProgramBinaryCacheGLES.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "Core/Files/ApplicationFolders.h"
#include "Core/Utilities/Checksum.h"

#ifndef GL_PROGRAM_BINARY_LENGTH
#define GL_PROGRAM_BINARY_LENGTH 0x8741
#endif
#ifndef GL_NUM_PROGRAM_BINARY_FORMATS
#define GL_NUM_PROGRAM_BINARY_FORMATS 0x87FE
#endif

namespace ProgramBinaryCacheGLES
{
namespace
{
struct EntryHeader
{
    char magic[4];
    uint32_t version;
    uint32_t driverChecksum;
    uint32_t binaryFormat;
    uint32_t binaryLength;
    uint32_t binaryChecksum;
};
static_assert(sizeof(EntryHeader) == 24, "the entry header is written as it is laid out");

const char kEntryMagic[4] = {'V', 'K', 'P', 'B'};
const uint32_t kEntryVersion = 1;
// Binaries larger than this are not believed.
const uint32_t kMaxBinaryLength = 64u << 20;

std::string s_ProgramCacheFolder;
uint32_t s_ProgramCacheDriver = 0;
Counters s_ProgramCacheCounters;

uint32_t ProgramCacheChecksum(const void* data, size_t length)
{
    return CRCDone(CRCFeed(CRCBegin(), data, length));
}
} // namespace

bool Init(ApiLayerGLES& api, const std::string& folder)
{
    Shutdown();
    if (folder.empty() || api.glGetProgramBinary == nullptr || api.glProgramBinary == nullptr)
        return false;
    GLint formats = 0;
    api.glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats <= 0 || !CreateDirectoryRecursive(folder))
        return false;
    // The driver's identity: a binary is only good for the driver that made it.
    std::string identity;
    for (GLenum which : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION})
    {
        const char* text = api.GetString(which);
        identity += text != nullptr ? text : "";
        identity += '\n';
    }
    s_ProgramCacheDriver = ProgramCacheChecksum(identity.data(), identity.size());
    s_ProgramCacheFolder = folder.back() == '/' ? folder : folder + "/";
    return true;
}

bool IsAllowed(int level, bool hasBinaryExtension, const std::string& renderer, bool isVivante)
{
    if (level == kGLLevelES20 ? !hasBinaryExtension : !IsGLESLevel(level))
        return false;
    return renderer.find("Immersion") == std::string::npos && !isVivante;
}

bool InitProgramBinaryCache(ApiLayerGLES& api, const std::string& cachesFolder)
{
    GfxDeviceCapsGLES& caps = gGraphicsCaps.gles;
    caps.hasProgramBinary = false;
    if (cachesFolder.empty() ||
        !IsAllowed(api.GetLevel(), api.HasExtension("GL_OES_get_program_binary"), api.GetString(GL_RENDERER), caps.isVivante))
        return false;
    caps.hasProgramBinary = Init(api, cachesFolder + "/VelkoShaderCache/");
    return caps.hasProgramBinary;
}

void Shutdown()
{
    s_ProgramCacheFolder.clear();
    s_ProgramCacheDriver = 0;
    s_ProgramCacheCounters = Counters();
}

bool IsEnabled()
{
    return !s_ProgramCacheFolder.empty();
}

const std::string& GetFolder()
{
    return s_ProgramCacheFolder;
}

std::string EntryPath(const std::string& vertexSource, const std::string& fragmentSource)
{
    uint32_t crc = CRCFeed(CRCBegin(), vertexSource.data(), vertexSource.size());
    const uint32_t separator = 0xFFFFFFFFu;
    crc = CRCFeed(crc, &separator, sizeof separator);
    crc = CRCDone(CRCFeed(crc, fragmentSource.data(), fragmentSource.size()));
    char name[48];
    std::snprintf(name, sizeof name, "%08x%08zx%08zx.bin", crc, vertexSource.size(), fragmentSource.size());
    return s_ProgramCacheFolder + name;
}

GLuint Load(ApiLayerGLES& api, const std::string& path, const std::function<void(GLuint)>& bindAttributes)
{
    if (!IsEnabled())
        return 0;
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
    {
        ++s_ProgramCacheCounters.misses;
        return 0;
    }
    EntryHeader header{};
    stream.read(reinterpret_cast<char*>(&header), sizeof header);
    // Outside data: every field is checked before the binary is believed.
    bool valid = stream.gcount() == static_cast<std::streamsize>(sizeof header) && std::memcmp(header.magic, kEntryMagic, 4) == 0 &&
                 header.version == kEntryVersion && header.driverChecksum == s_ProgramCacheDriver && header.binaryLength > 0 &&
                 header.binaryLength <= kMaxBinaryLength;
    std::vector<char> binary;
    if (valid)
    {
        binary.resize(header.binaryLength);
        stream.read(binary.data(), header.binaryLength);
        valid = stream.gcount() == static_cast<std::streamsize>(header.binaryLength) && stream.peek() == std::char_traits<char>::eof() &&
                ProgramCacheChecksum(binary.data(), binary.size()) == header.binaryChecksum;
    }
    if (!valid)
    {
        ++s_ProgramCacheCounters.rejected;
        return 0;
    }
    const GLuint program = api.glCreateProgram();
    if (bindAttributes)
        bindAttributes(program);
    api.glProgramBinary(program, header.binaryFormat, binary.data(), static_cast<GLsizei>(binary.size()));
    GLint linked = 0;
    api.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == 0)
    {
        api.glDeleteProgram(program);
        ++s_ProgramCacheCounters.rejected;
        return 0;
    }
    ++s_ProgramCacheCounters.hits;
    return program;
}

bool Store(ApiLayerGLES& api, GLuint program, const std::string& path)
{
    if (!IsEnabled() || program == 0)
        return false;
    GLint length = 0;
    api.glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || static_cast<uint32_t>(length) > kMaxBinaryLength)
        return false;
    std::vector<char> binary(static_cast<size_t>(length));
    GLsizei written = 0;
    GLenum format = 0;
    api.glGetProgramBinary(program, length, &written, &format, binary.data());
    if (written <= 0)
        return false;
    binary.resize(static_cast<size_t>(written));
    EntryHeader header{};
    std::memcpy(header.magic, kEntryMagic, 4);
    header.version = kEntryVersion;
    header.driverChecksum = s_ProgramCacheDriver;
    header.binaryFormat = format;
    header.binaryLength = static_cast<uint32_t>(binary.size());
    header.binaryChecksum = ProgramCacheChecksum(binary.data(), binary.size());
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(binary.data(), static_cast<std::streamsize>(binary.size()));
        if (!out)
        {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    ++s_ProgramCacheCounters.stored;
    return true;
}

const Counters& GetCounters()
{
    return s_ProgramCacheCounters;
}
} // namespace ProgramBinaryCacheGLES
