#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>

#include "Runtime/Device/GfxDevice/GLES/ApiLayerGLES.h"
#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"

class DataBufferGLES;

// Which GPU writes still need a glMemoryBarrier before a later operation
// reads their results. A resource written by a shader carries a marker (the
// counter value after the write); a barrier of one kind covers every write
// whose marker is not newer than the counter at which it was issued.
class MemoryBarrierTrackerGLES
{
public:
    enum
    {
        kIndexCount = 13,
        kTextureFetch = 3,
        kShaderImageAccess = 4,
        kCommand = 5,
        kTextureUpdate = 7,
        kBufferUpdate = 8,
        kFramebuffer = 9,
        kShaderStorage = 12,
    };
    static constexpr GLbitfield kDrawBits = 0x3C2F;
    static constexpr GLbitfield kDispatchBits = 0x382C;
    // An indirect draw also reads its arguments as commands.
    static constexpr GLbitfield kDrawIndirectBits = kDrawBits | GL_COMMAND_BARRIER_BIT;

    static GLbitfield IndexBit(int index);
    // The marker of a resource bound for writing now.
    uint64_t WriteMarker() const { return m_Counter + 1; }
    uint64_t GetCounter() const { return m_Counter; }
    GLbitfield GetPending() const { return m_Pending; }
    uint64_t GetLastBarrier(int index) const { return m_LastBarrier[index]; }
    // CPU access and copies: the barrier at once when the write is not covered.
    void CheckNow(ApiLayerGLES& api, int index, uint64_t marker);
    // A later read: the barrier waits for the next draw or dispatch.
    void Require(int index, uint64_t marker);
    void SetRelevant(GLbitfield bits) { m_Relevant = bits; }
    // Before a draw or dispatch: the pending barriers the operation can observe.
    void Issue(ApiLayerGLES& api);

private:
    uint64_t m_LastBarrier[kIndexCount] = {};
    uint64_t m_Counter = 1;
    GLbitfield m_Pending = 0;
    GLbitfield m_Relevant = 0;
};

// A compute buffer: a storage buffer with an optional 4-byte atomic counter.
struct ComputeBufferGLES
{
    DataBufferGLES* data = nullptr;
    DataBufferGLES* counter = nullptr;
    int64_t count = 0;
    int64_t stride = 0;
    uint32_t flags = 0;
    uint64_t marker = 0;
};

struct ComputeProgramGLES
{
    GLuint program = kGLInvalidName;
};

// The OpenGL ES device's compute state.
struct ComputeStateGLES
{
    MemoryBarrierTrackerGLES barriers;
    std::map<ComputeBufferID, ComputeBufferGLES> buffers;
    // Textures written as images, with their markers.
    std::unordered_map<TextureID, uint64_t> writtenTextures;
    // The draws' random-write targets by index: a texture wins over a buffer.
    struct RandomWriteTarget
    {
        TextureID texture = 0;
        ComputeBufferID buffer = 0;
    };
    static constexpr int kRandomWriteTargetCount = 8;
    RandomWriteTarget randomWrites[kRandomWriteTargetCount];
    int highestRandomWrite = -1;

    ~ComputeStateGLES();
    ComputeBufferGLES* FindBuffer(ComputeBufferID id);
};

// Whether a GL internal format can be bound as an image unit (the formats
// OpenGL ES 3.1 allows for image load and store).
bool IsImageUnitFormatGLES(GLenum internalFormat);
