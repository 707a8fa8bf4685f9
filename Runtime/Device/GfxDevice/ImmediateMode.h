#pragma once

#include <cstdint>

#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;

// Vertices emitted one by one between a begin and an end (low-level script
// drawing, debug shapes, the GUI), collected 768 at a time into the device's
// dynamic vertex buffer and drawn in chunks. One per device.
class ImmediateModeState
{
public:
    enum
    {
        kVertexStride = 88,
        kChunkVertices = 768,
    };
    struct Vertex
    {
        float position[3];
        float normal[3];
        float color[4];
        float texCoords[4][3];
    };
    static_assert(sizeof(Vertex) == kVertexStride, "immediate vertices are 88 bytes");

    explicit ImmediateModeState(GfxDevice& device);
    // Deletes its own buffers through the device.
    ~ImmediateModeState();
    ImmediateModeState(const ImmediateModeState&) = delete;
    ImmediateModeState& operator=(const ImmediateModeState&) = delete;

    // Opens a primitive (nothing when one is open); null channels bind every
    // channel to its usual input.
    void Begin(int topology, const ChannelAssigns* channels = nullptr);
    void Vertex3(float x, float y, float z);
    void Normal(float x, float y, float z);
    void Color(float r, float g, float b, float a);
    void TexCoordAll(float x, float y, float z);
    void TexCoord(int unit, float x, float y, float z);
    void End();
    // Kind 0: a box of half-size `size`; kind 1: a dodecahedron around the
    // sphere of radius `size`.
    void Shape(float x, float y, float z, float size, int kind);
    // The current attributes back to their defaults.
    void ResetCurrentVertex();

    static const VertexChannelLayout& GetLayout();

private:
    void MapChunk();
    // Releases and draws the chunk written so far.
    void Flush();
    // Without the dynamic buffer: the chunk drawn from the collector's own
    // vertex buffer (quads through its quad index buffer where the device
    // has no quads).
    void DrawOwnChunk(int primitives);
    // The declaration of the channels the open primitive uses.
    VertexDeclaration* ChunkDeclaration();

    GfxDevice& m_Device;
    ChannelAssigns m_Channels;
    ChannelAssigns m_DefaultChannels;
    uint8_t* m_Write = nullptr;
    Vertex m_Current = {};
    Vertex m_Saved = {};
    int m_Topology = kPrimitiveTriangles;
    int m_VertexCount = 0;
    bool m_Open = false;
    bool m_UseDynamicVBO = true;
    VertexBuffer* m_VertexBuffer = nullptr;
    IndexBuffer* m_QuadIndices = nullptr;
};

// Primitives a topology draws from n vertices or indices.
int PrimitiveCountForTopology(int topology, int count);
