#pragma once

#include <cstdint>

#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Device/GfxDevice/VertexDeclarationCache.h"

// Main-thread stand-ins for device objects the render thread makes later.
// Each holds the device object once its creation command has run; only the
// render thread reads that field while the client writes commands.

struct ClientBlendState : DeviceBlendState
{
    const DeviceBlendState* device = nullptr;
};
struct ClientDepthState : DeviceDepthState
{
    const DeviceDepthState* device = nullptr;
};
struct ClientStencilState : DeviceStencilState
{
    const DeviceStencilState* device = nullptr;
};
struct ClientRasterState : DeviceRasterState
{
    const DeviceRasterState* device = nullptr;
};

// A render surface: the main thread's copy of its size and kind.
struct ClientSurface : RenderSurfaceBase
{
    RenderSurfaceHandle device = nullptr;
    uint8_t backBuffer = 0;
    // With surface tracking: 0 nothing to keep, 1 cleared, 2 drawn into,
    // 3 unbound while holding contents.
    uint8_t contents = 0;
};

struct ClientCombiners : GfxTextureCombiners
{
    GfxTextureCombiners* device = nullptr;
    GfxTextureStage copy[kMaxAppliedTextureStages] = {};
};

// A vertex or index buffer: the staging block of a pending write (its
// offset and size) and the device buffer (null until created).
template <class Base> class ThreadedBuffer : public Base
{
public:
    using DeviceBuffer = Base;
    void DiscardContents() override {}
    uint8_t* staging = nullptr;
    int32_t stagingOffset = 0;
    int32_t stagingSize = 0;
    Base* device = nullptr;
};

class ThreadedVertexBuffer : public ThreadedBuffer<VertexBuffer>
{
};

class ThreadedIndexBuffer : public ThreadedBuffer<IndexBuffer>
{
};

class ThreadedGPUSkinPoseBuffer : public GPUSkinPoseBuffer
{
public:
    uint32_t GetBoneCount() const override { return boneCount; }
    uint32_t boneCount = 0;
    void* device = nullptr;
};

struct ThreadedVertexDeclaration : VertexDeclaration
{
    VertexDeclaration* device = nullptr;
    bool written = false;
};

class ThreadedVertexDeclarationCache : public VertexDeclarationCache
{
public:
    ~ThreadedVertexDeclarationCache() override { Clear(); }

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelLayout& layout) override
    {
        ThreadedVertexDeclaration* declaration = new ThreadedVertexDeclaration();
        declaration->layout = layout;
        return declaration;
    }
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override { delete static_cast<ThreadedVertexDeclaration*>(declaration); }
};
