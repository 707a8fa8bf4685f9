#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Runtime/Device/GfxDevice/GLES/ApiLayerGLES.h"

// Linked program binaries kept on disk so that a later run skips compiling.
// Each file starts with a header naming the driver that made the binary
// and a checksum of the binary; a file from another driver, a damaged file
// or one the driver refuses is ignored and the program is compiled again.
namespace ProgramBinaryCacheGLES
{
// Turns the cache on in `folder` (created when missing) when the context
// can hand out and take back program binaries; false leaves it off.
bool Init(ApiLayerGLES& api, const std::string& folder);
void Shutdown();

// Whether a context may keep program binaries at all: every OpenGL ES 3
// level, OpenGL ES 2.0 only with "GL_OES_get_program_binary", never a
// desktop context, nor drivers known to mishandle them.
bool IsAllowed(int level, bool hasBinaryExtension, const std::string& renderer, bool isVivante);
// The device's start: the cache in "<caches>/VelkoShaderCache/" when the
// context allows it; the result is also the capability flag.
bool InitProgramBinaryCache(ApiLayerGLES& api, const std::string& cachesFolder);
bool IsEnabled();
const std::string& GetFolder();

// The file of a program: named by a hash of its stage sources (the
// attribute bindings follow from the vertex source).
std::string EntryPath(const std::string& vertexSource, const std::string& fragmentSource);

// A new program from the entry, or 0. `bindAttributes` runs on the program
// before the binary is given to the driver.
GLuint Load(ApiLayerGLES& api, const std::string& path, const std::function<void(GLuint)>& bindAttributes);
// Writes the linked program's binary (through a temporary file, so a crash
// never leaves half an entry); false when it cannot.
bool Store(ApiLayerGLES& api, GLuint program, const std::string& path);

// Loads and stores counted since the cache was turned on (tests).
struct Counters
{
    int hits = 0, misses = 0, rejected = 0, stored = 0;
};
const Counters& GetCounters();
} // namespace ProgramBinaryCacheGLES
